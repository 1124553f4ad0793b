#pragma once
// What the payoff of a loan account (ORVPrimaryAccountLoanPayoffOperation) tells its consumer on
// the calculation thread, and the models the loan summary builds from the payments: a row per
// payment (`ORVLoanPaymentData`), the payments grouped by calendar year
// (`ORVLoanAmortizationCollectionInfo`) and the payment chart's answers.
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVCAccountingLoanPayment;
class ORVPrimaryAccountLoanPayoffOperation;

class ORVPrimaryAccountLoanPayoffOperationConsumer {
public:
    virtual ~ORVPrimaryAccountLoanPayoffOperationConsumer();
    virtual void processLoanPayment(ORVPrimaryAccountLoanPayoffOperation* operation, const ORVCAccountingLoanPayment& payment) = 0;
    // The description is none for a frequency without a name.
    virtual void processTotals(ORVPrimaryAccountLoanPayoffOperation* operation, const orv::Decimal& totalInterest,
                               const orv::Decimal& totalFees, const std::optional<orv::Decimal>& remainingPrincipal,
                               const std::optional<QString>& paymentDescription) = 0;
    virtual void didFinish(ORVPrimaryAccountLoanPayoffOperation* operation, bool finished) = 0;
};

// One row of the amortization table.
struct ORVLoanPaymentData {
    // The payment's own number in the schedule (1 for the first payment).
    quint64 paymentNumber = 0;
    std::optional<orv::Date> paymentDate;
    // Owed after the payment: owed before less principal and extra principal.
    std::optional<orv::Decimal> remainingBalance;
    std::optional<orv::Decimal> principalAmount;
    std::optional<orv::Decimal> interestAmount;
    std::optional<orv::Decimal> extraPrincipalAmount;
    std::optional<orv::Decimal> feesAmount;
    std::optional<orv::Decimal> totalPaymentAmount;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currency;

    static ORVLoanPaymentData fromPayment(const ORVCAccountingLoanPayment& payment,
                                          const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);
    // Principal and extra principal, a missing one counting as zero.
    orv::Decimal totalPrincipal() const;
    // The same row for a table: equal payment dates (or both missing).
    bool isEquivalentForLayout(const ORVLoanPaymentData& other) const { return paymentDate == other.paymentDate; }
};

// One calendar year of the table.
struct ORVLoanAmortizationCollectionInfo {
    std::optional<orv::Date> date;
    QList<ORVLoanPaymentData> amortizationPayments;
    QString title;
    orv::Decimal principal;
    orv::Decimal interest;
    orv::Decimal fees;
    quint64 paymentsPerYear = 12;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currency;

    quint64 paymentsDivisor() const { return paymentsPerYear / 2; }
    // The first `paymentsDivisor` rows when there are more, else all.
    QList<ORVLoanPaymentData> firstHalfOfPayments() const;
    // The rows after the first `paymentsDivisor`; none when there are no more.
    std::optional<QList<ORVLoanPaymentData>> secondHalfOfPayments() const;
    bool isEquivalentForLayout(const ORVLoanAmortizationCollectionInfo& other) const { return date == other.date; }

    // The rows grouped by the calendar year of their dates, in order; titled with the year of the
    // group's first date in the calendar's locale and zone.
    static QList<ORVLoanAmortizationCollectionInfo> groupsForPayments(const QList<ORVLoanPaymentData>& rows, const orv::Calendar& calendar,
                                                                      const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);
    // The calendar year of the date ("yyyy"), by one shared formatter. Main thread.
    static QString yearTitle(const orv::Date& date, const orv::Calendar& calendar);
};

// What the loan summary's payment chart is told, from the rows of the last finished run: the
// series, the next payment's parts, the remaining totals and at most six x-axis marks spread over
// the schedule. Main thread.
struct ORVLoanPaymentChartAnswers {
    QList<ORVLoanPaymentData> rows;
    std::optional<orv::Decimal> totalInterest;
    std::optional<orv::Decimal> totalPrincipal;
    std::optional<orv::Decimal> totalFees;
    std::optional<QString> paymentDescription;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currency;
    orv::Calendar calendar;

    enum class Series {
        Principal,
        Interest,
        Balance,
        ExtraPrincipal,
        Fees
    };
    // Each row's amount of the series (missing as 0), at most `count` values, through single precision.
    QList<double> data(Series series, qsizetype count) const;
    // The next payment's parts, formatted; fees and extra principal none when missing or zero.
    std::optional<QString> currentPrincipal() const;
    std::optional<QString> currentInterest() const;
    std::optional<QString> currentFees() const;
    std::optional<QString> currentAdditionalPrincipal() const;
    std::optional<QString> currentPaymentTotal() const;
    std::optional<QString> totalRemainingInterest() const;
    std::optional<QString> totalRemainingPrincipal() const;
    // None when missing or zero.
    std::optional<QString> totalRemainingFees() const;
    QString legendHeader() const { return paymentDescription.value_or(QString()).toUpper(); }

    // 6 with more than five rows, else one per row.
    qint64 numberOfXAxisMarks() const;
    // The row a mark stands for.
    qsizetype rowForXAxisMark(qint64 mark) const;
    // The mark's date: its row's payment date, moved to 1 January of its year over a span of five
    // years or more, or to the first of its month over a span of half a year to a year.
    std::optional<orv::Date> dateForXAxis(qint64 mark) const;
    // Where the mark lies between the first and the last payment (0 for a span of nothing).
    double locationForXAxis(qint64 mark) const;
    // "MMM yy" under five years, else "yyyy"; upper case.
    QString labelForXAxis(qint64 mark) const;

private:
    // Seconds from the first to the last payment.
    double spanSeconds() const;
    QString formatted(const std::optional<orv::Decimal>& amount) const;
};
