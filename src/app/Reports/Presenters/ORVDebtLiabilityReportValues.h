#pragma once
// What the loan and debt page shows of one run: a row per liability account (its balance as a
// positive debt, the loan's terms, the two schedule runs with and without additional principal and
// their payoff times), the totals for loans, credit cards, other liabilities and all debt, the
// report a bar opens, and the two export sections. The rows are collected from ORVDebtLiabilityReportOperation and
// finished here; nothing is read from the document.
#include "Reports/Presenters/ORVDebtLiabilityReportFindings.h"

#include "platform/Calendar.h"

#include <QHash>
#include <QStringList>

#include <memory>

class ORVCAccountingCurrencyInfo;
class ORVCAccountingReportAccountValueConfiguration;
class ORVFTabularDataWriter;

struct ORVDebtLiabilityReportAccountSummary {
    using Amount = std::optional<orv::Decimal>;

    QString name;
    QString accountID;
    // The balance at the period end in the report currency, a debt as a positive amount.
    Amount remainingBalance;
    qint64 accountClass = 0;
    Amount interestRate; // a fraction
    Amount principalPlusInterestPaymentAmount;
    Amount extraPrincipalAmount; // the loan's own, per payment
    Amount additionalFees; // none when the loan has no fees
    std::optional<ORVFDateRecurrenceRule> paymentInterval;
    // The what-if run.
    Amount variableAdditionalPrincipal;
    Amount variableMaxOutOfPocketInterest;
    quint64 variableRequiredNumberOfPayments = 0;
    QString variablePayoffTime;
    Amount interestSaved;
    bool missingVariableData = false;
    // The run with the required payment alone.
    Amount maxOutOfPocketInterest;
    quint64 maxRequiredNumberOfPayments = 0;
    QString maxPayoffTime;
    Amount lastPaymentAmount;
    std::optional<orv::Date> lastPaymentDate;
    std::optional<orv::Date> nextPaymentDueDate;
    Amount minimumCCPayment;

    // Credit cards (classes 5000 to 5003).
    bool usesRevolvingCredit() const;
    // The required payment plus the what-if amount (plus fees when there are any); none unless
    // both are set.
    Amount totalAdjustedPaymentAmount() const;
    // The loan has an extra principal of its own that differs from the typed amount.
    bool extraPrincipalEnteredAmountDifferentFromExistingAmount() const;
    // Whether the typed amount can be stored as the loan's extra principal: a loan (classes 4000
    // to 4003) with an amount typed that differs from its own (none counting as zero). A loan
    // without extra principal of its own can take one too.
    bool canStoreAdditionalPrincipal() const;
};

// One bar of the chart: a bar period [startDate, endDate) with its debt as a positive amount and
// its assets (none in this report).
struct ORVDebtLiabilityReportBar {
    orv::Date startDate;
    orv::Date endDate;
    std::optional<orv::Decimal> debt;
    std::optional<orv::Decimal> assets;
};

struct ORVDebtLiabilityReportTotals {
    orv::Decimal totalLoans; // classes 4000 to 4003 (student loans among them)
    orv::Decimal totalCreditCards; // classes 5000 to 5003
    orv::Decimal totalLiabilities; // class 3000
    orv::Decimal totalDebt() const { return totalLoans + totalCreditCards + totalLiabilities; }
};

namespace ORVDebtLiabilityReportValues {

// The time `count` payments of the rule take from `date`, as "2 years 6 months", "1 year" or
// "1 month": payments count in the rule's own period with its interval (days, weeks, months,
// quarters, years); a rule with several payment days in its period counts its payments per year.
// Empty for no payment, no rule, or less than a month.
QString payoffLength(const std::optional<ORVFDateRecurrenceRule>& rule, quint64 count, const orv::Calendar& calendar,
                     const orv::Date& date);

// Finishes the rows of a run: payoff texts from `endDate`, interest saved, the missing-data flag;
// sorted by name ignoring case. The totals are added by account class.
QList<ORVDebtLiabilityReportAccountSummary> finishRows(QList<ORVDebtLiabilityReportAccountSummary> rows, const orv::Calendar& calendar,
                                                       const orv::Date& endDate, ORVDebtLiabilityReportTotals* totals);

// The amounts typed in the rows shown, for the next run (negative amounts as their absolute value).
ORVDebtLiabilityReportAdditionalPayments additionalPayments(const QList<ORVDebtLiabilityReportAccountSummary>& rows);

// The same report over one bar period [startDate, endDate): a fixed period, the one before the
// bar's end, cut into bars of the unit its length suits (days under 32 days, months up to 730
// days, else years) that keep the shown bar rule's days, months and positions. None when that is
// the report shown.
std::shared_ptr<ORVCAccountingReportAccountValueConfiguration>
configurationForBar(const ORVCAccountingReportAccountValueConfiguration& shown, const orv::Date& startDate, const orv::Date& endDate,
                    const orv::Calendar& calendar);

// The "barChart" export section: "Start Date", "End Date", "Debt", "Asset", then one row per bar.
void writeBarChart(const QList<ORVDebtLiabilityReportBar>& bars, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency,
                   ORVFTabularDataWriter& writer);

// The "accountSummaries" export section: "Account", "Rate", "Balance", "Payoff time", "Total
// interest", then the rows in their order with the rate as a percentage.
void writeAccountSummaries(const QList<ORVDebtLiabilityReportAccountSummary>& rows,
                           const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency, ORVFTabularDataWriter& writer);

} // namespace ORVDebtLiabilityReportValues
