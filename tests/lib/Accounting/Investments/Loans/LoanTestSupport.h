/*
 * Gives loan tests a fixture in which dates, text and schedules all go through one UTC calendar,
 * so results do not depend on the machine's time zone. The free functions turn text into amounts
 * and currencies; the fixture builds a sample mortgage from them and collects the payments its
 * schedule yields.
 */
#pragma once
// Shared helpers of the loan tests: a UTC calendar, dates from ISO text, amounts from text and
// schedules in a currency.

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanSchedule.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"
#include "platform/Calendar.h"

#include <QDate>
#include <QString>

#include <memory>
#include <string>

#include "support/TestDates.h"
#include <gtest/gtest.h>

namespace loantest {

inline ORVFAmount amount(const char* text)
{
    return orvfDecimalNumberWithString(QString::fromLatin1(text));
}

// "absent" or the decimal's text, for readable comparisons.
inline std::string text(const ORVFAmount& value)
{
    return value ? value->toString().toStdString() : std::string("absent");
}

// One code fills the first three arguments, which spares the tests from naming a currency in full.
inline std::shared_ptr<ORVCAccountingCurrencyInfo> currency(const char* code)
{
    const QString isoCode = QString::fromLatin1(code);
    return std::make_shared<ORVCAccountingCurrencyInfo>(isoCode, isoCode, isoCode, QString(), QStringLiteral("en_US"));
}

class LoanTest : public ::testing::Test {
protected:
    orv::Calendar calendar{QStringLiteral("UTC"), QStringLiteral("en_US")};

    orv::Date day(const char* iso) const
    {
        // Expects a valid date such as 2026-03-15; the QDate only splits the text into the fields
        // for the calendar.
        const QDate date = QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
        return orvtest::dateFromFields(calendar, date.year(), date.month(), date.day());
    }

    std::string iso(const orv::Date& date) const
    {
        // Reads the fields in the calendar that day() used, so text turned into a date comes back
        // the same.
        const orv::DateComponents c = calendar.components(orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay, date);
        return QDate(int(c.year), int(c.month), int(c.day)).toString(Qt::ISODate).toStdString();
    }

    // 100,000 at 6 % a year, paid monthly on the 15th with 599.55 from 15 March 2026, in USD.
    ORVCAccountingLoanSchedule mortgage(const char* code = "USD") const
    {
        ORVCAccountingLoanSchedule schedule(currency(code), calendar);
        schedule.setRemainingBalance(amount("100000"));
        schedule.setInterestRate(amount("0.06"));
        // A month's interest at 6 % a year on 100,000 is 500, which leaves 99.55 of this payment
        // for principal.
        schedule.setPrincipalAndInterestAmount(amount("599.55"));
        schedule.setPaymentInterval(scheduleForMonthlyPayments(15));
        schedule.setReferenceDate(day("2026-03-15"));
        return schedule;
    }

    QList<ORVCAccountingLoanPayment> allPayments(const ORVCAccountingLoanSchedule& schedule) const
    {
        QList<ORVCAccountingLoanPayment> payments;
        // The callback leaves its bool untouched and ignores the disposition, so the list holds
        // each payment the enumeration reports.
        schedule.enumerateLoanSchedule([&payments](const ORVCAccountingLoanPayment& payment, const ORVCAccountingLoanDisposition&, bool&) {
            payments.append(payment);
        });
        return payments;
    }
};

} // namespace loantest
