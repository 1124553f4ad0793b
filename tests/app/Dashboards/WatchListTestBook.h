#pragma once
// The watch list's test book, on the export tests' book (USD "Checking" and "Brokerage", a euro
// current account), with "now" pinned at 15 March 2024, 14:00 local time:
// - "Brokerage" (USD): XYZ ("Example Fund", ETF, growth) bought 10 @ 50 on 14 March 2023 and 5 @ 60
//   on 15 March 2023; the bond BND ("Example Bond", bond, income) bought 10 @ 97 on 1 June 2023;
//   ABC ("Alpha Corp", stock, speculation) bought 20 @ 10 on 2 January 2024, sold 20 @ 12 on
//   15 February 2024.
// - "Euro Brokerage" (EUR, stored rate 1.1 into USD): XYZ bought 4 @ 45 on 3 July 2023.
// - "Hidden Brokerage" (USD, hidden): XYZ bought 1 @ 50 on 3 July 2023.
// - "Pound Brokerage" (GBP, no rate): GLT ("Gilt Fund", mutual fund, income, in pounds) bought
//   10 @ 10 on 1 February 2024 (only in the runs that include it).
// - Prices: XYZ 55 on 15 March 2024 (54 on 14 March); BND 98.5 on 13 March 2024 only; GLT 11 on
//   14 March 2024.
#include "Dashboards/Presenters/ORVPortfolioSummaryOperation.h"
#include "app/ImportExport/ExportTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <QDateTime>

namespace watchlisttest {

using exporttest::AccountRef;
using SecurityRef = std::shared_ptr<ORVCAccountingSecurity>;

// A time of a day in the local zone, which the documents' calendar uses.
inline orv::Date local(int year, int month, int day, int hour = 0)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0)));
}

inline orv::Decimal dec(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

inline QString amountText(const std::optional<orv::Decimal>& amount)
{
    return amount ? amount->toString() : QStringLiteral("none");
}

inline const orv::Date pinnedNow = local(2024, 3, 15, 14);
inline const orv::Date selectedDay = local(2024, 3, 15);

class Book : public exporttest::QIFExportBook {
protected:
    void SetUp() override;
    void TearDown() override;

    // A security trade in the account's currency.
    void trade(const AccountRef& account, const SecurityRef& security, qint64 baseType, const orv::Date& date, const char* shares,
               const char* price);
    void price(const SecurityRef& security, const orv::Date& date, const char* close);
    SecurityRef security(const char* name, const char* symbol, const std::shared_ptr<ORVCAccountingCurrency>& currency, qint64 type,
                         qint64 risk);
    // The pound account with its holding.
    void addPoundBrokerage();
    void save();
    QString idOf(const std::shared_ptr<ORVCAccountingStampedObject>& object);

    // A configuration in the currency (USD when null) over the accounts (every account of asset
    // reporting when none), of the securities (every one when none).
    std::shared_ptr<ORVCAccountingReportPortfolioConfiguration>
    configuration(const QList<AccountRef>& accounts = {}, const QList<SecurityRef>& securities = {},
                  const std::shared_ptr<ORVCAccountingCurrency>& currency = nullptr);
    // Runs the calculation of the selected day to its end on the test thread.
    QVariant run(const std::shared_ptr<ORVPortfolioSummaryOperationConsumer>& consumer,
                 const std::shared_ptr<ORVCAccountingReportPortfolioConfiguration>& configuration);

    std::shared_ptr<ORVCAccountingCurrency> gbp;
    AccountRef euroBrokerage, hiddenBrokerage, poundBrokerage;
    SecurityRef xyz, bond, abc, gilt;
    QString brokerageID, euroBrokerageID, hiddenBrokerageID, checkingID, xyzID, bondID, abcID;
};

} // namespace watchlisttest
