/*
 * Finishes and exports what the debt calculation collected. finishRows turns payment counts into
 * payoff texts, derives the interest saved and adds the totals; the account summary export then
 * prints those texts, so it has to run on finished rows. additionalPayments takes the typed
 * amounts back out of the rows for the next run, which closes the loop between page and
 * calculation. configurationForBar is independent of the rows and works on a copy of the shown
 * configuration. No state is kept between calls.
 */
#include "Reports/Presenters/ORVDebtLiabilityReportValues.h"

#include "Reports/Public/ORVReportCalendar.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The texts are looked up under the view controller's translation context, so a new text here has
// to be added to that context. Without a translation Qt returns the source text itself.
QString debtValuesText(const char* text)
{
    return QCoreApplication::translate("ORVDebtLiabilityReportViewController", text);
}

// The number of payment days in one period of the rule (two for twice a month, say).
qsizetype debtValuesPaymentDaysPerPeriod(const ORVFDateRecurrenceRule& rule)
{
    // Takes the longest of the lists, not their product, and never less than 1. A weekly rule on
    // Monday and Thursday gives 2. Months count only for a yearly rule, where each listed month
    // stands for a payment.
    qsizetype days = 1;
    if (rule.daysOfTheWeek())
        days = std::max(days, rule.daysOfTheWeek()->size());
    if (rule.daysOfTheMonth())
        days = std::max(days, rule.daysOfTheMonth()->size());
    if (rule.daysOfTheYear())
        days = std::max(days, rule.daysOfTheYear()->size());
    if (rule.frequency() == orv::CalendarUnitYear && rule.monthsOfTheYear())
        days = std::max(days, rule.monthsOfTheYear()->size());
    return days;
}

// How far `count` payments reach: a calendar unit and how many of it.
std::optional<std::pair<orv::CalendarUnit, qint64>> debtValuesSpan(const ORVFDateRecurrenceRule& rule, quint64 count)
{
    // An interval of zero would make every span empty, so it counts as 1.
    const qint64 interval = std::max<qint64>(1, rule.interval());
    const auto payments = qint64(count);
    if (debtValuesPaymentDaysPerPeriod(rule) > 1) {
        // Several payments per period: months from the payments a year makes.
        const qint64 perYear = numberOfPaymentPeriodsPerYear(rule);
        if (perYear <= 0)
            return std::nullopt;
        // Multiplying before dividing keeps the precision, and the integer division drops part
        // months: 30 payments at 24 a year give 360 / 24 = 15 months, 5 payments give 60 / 24 = 2.
        return std::make_pair(orv::CalendarUnitMonth, payments * 12 / perYear);
    }
    switch (rule.frequency()) {
    case orv::CalendarUnitDay:
        return std::make_pair(orv::CalendarUnitDay, payments * interval);
    case orv::CalendarUnitWeek:
    case orv::CalendarUnitWeekOfYear:
    case orv::CalendarUnitWeekOfMonth:
        // Weeks are counted as days: 26 payments every 2 weeks reach 26 * 2 * 7 = 364 days.
        return std::make_pair(orv::CalendarUnitDay, payments * interval * 7);
    case orv::CalendarUnitMonth:
        return std::make_pair(orv::CalendarUnitMonth, payments * interval);
    case orv::CalendarUnitQuarter:
        return std::make_pair(orv::CalendarUnitMonth, payments * interval * 3);
    case orv::CalendarUnitYear:
        return std::make_pair(orv::CalendarUnitYear, payments * interval);
    default:
        return std::nullopt;
    }
}

// A missing amount becomes an empty text, which keeps it distinct from a zero. Without a currency
// formatter the plain decimal is written.
QString debtValuesAmount(const std::optional<orv::Decimal>& amount, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    if (!amount)
        return QString();
    const auto formatter = currency ? currency->formatter() : nullptr;
    return formatter ? formatter->stringFromNumber(*amount) : amount->toString();
}

} // namespace

bool ORVDebtLiabilityReportAccountSummary::usesRevolvingCredit() const
{
    // Tests a numeric range, so the result depends on the order of the class values: a class
    // numbered between these two counts as revolving credit as well.
    return accountClass >= qint64(ORVCAccountClassRevolvingDebt) && accountClass <= qint64(ORVCAccountClassHomeEquityLineOfCredit);
}

ORVDebtLiabilityReportAccountSummary::Amount ORVDebtLiabilityReportAccountSummary::totalAdjustedPaymentAmount() const
{
    // Both amounts are required because a partial sum would look like a complete payment. With 500
    // required, 100 typed and 15 in fees the total is 615; without fees it is 600.
    if (!principalPlusInterestPaymentAmount || !variableAdditionalPrincipal)
        return std::nullopt;
    orv::Decimal total = *principalPlusInterestPaymentAmount + *variableAdditionalPrincipal;
    if (additionalFees)
        total = total + *additionalFees;
    return total;
}

bool ORVDebtLiabilityReportAccountSummary::extraPrincipalEnteredAmountDifferentFromExistingAmount() const
{
    // With an extra principal of 50 and nothing typed this is true, since a set optional differs
    // from an empty one. Without an extra principal of its own the loan gives false whatever is
    // typed.
    return extraPrincipalAmount && extraPrincipalAmount != variableAdditionalPrincipal;
}

bool ORVDebtLiabilityReportAccountSummary::canStoreAdditionalPrincipal() const
{
    const bool loan = accountClass >= qint64(ORVCAccountClassLoan) && accountClass <= qint64(ORVCAccountClassAutoLoan);
    // The typed amount is compared without its sign, as additionalPayments also drops it: -50
    // typed against an existing 50 leaves nothing to store, and neither does 0 against none.
    return loan && variableAdditionalPrincipal && variableAdditionalPrincipal->absolute() != extraPrincipalAmount.value_or(orv::Decimal());
}

namespace ORVDebtLiabilityReportValues {

QString payoffLength(const std::optional<ORVFDateRecurrenceRule>& rule, quint64 count, const orv::Calendar& calendar, const orv::Date& date)
{
    if (!rule || count == 0)
        return QString();
    const auto span = debtValuesSpan(*rule, count);
    // A short span can round down to zero: one payment at 24 a year gives 12 / 24 = 0 months,
    // which is shown as no text.
    if (!span || span->second <= 0)
        return QString();
    const std::optional<orv::Date> end = calendar.dateByAddingUnit(span->first, span->second, date);
    if (!end)
        return QString();
    // Going through a real end date lets the calendar turn days into years and months: 60 weekly
    // payments are 420 days, which reads "1 year 1 month". Days left over are dropped.
    const orv::DateComponents between = calendar.components(orv::CalendarUnitYear | orv::CalendarUnitMonth, date, *end);
    // An unset component carries a marker value, which must not be printed as a number.
    const qint64 years = between.year == orv::DateComponents::Undefined ? 0 : between.year;
    const qint64 months = between.month == orv::DateComponents::Undefined ? 0 : between.month;
    QStringList parts;
    if (years != 0)
        parts << (years == 1 ? debtValuesText("%1 year") : debtValuesText("%1 years")).arg(years);
    if (months != 0)
        parts << (months == 1 ? debtValuesText("%1 month") : debtValuesText("%1 months")).arg(months);
    return parts.join(QLatin1Char(' '));
}

QList<ORVDebtLiabilityReportAccountSummary> finishRows(QList<ORVDebtLiabilityReportAccountSummary> rows, const orv::Calendar& calendar,
                                                       const orv::Date& endDate, ORVDebtLiabilityReportTotals* totals)
{
    ORVDebtLiabilityReportTotals sums;
    for (auto& row : rows) {
        // Both payoff texts have to be set before the missing-data flag below, which reads the
        // second one.
        row.maxPayoffTime = payoffLength(row.paymentInterval, row.maxRequiredNumberOfPayments, calendar, endDate);
        row.variablePayoffTime = payoffLength(row.paymentInterval, row.variableRequiredNumberOfPayments, calendar, endDate);
        // Needs both runs: 12000 of interest without the extra amount and 9500 with it give 2500
        // saved.
        if (row.maxOutOfPocketInterest && row.variableMaxOutOfPocketInterest)
            row.interestSaved = *row.maxOutOfPocketInterest - *row.variableMaxOutOfPocketInterest;
        // Set when a non-zero extra amount was typed but its run left no payoff text. A typed zero
        // does not set it.
        row.missingVariableData =
            row.variableAdditionalPrincipal && !row.variableAdditionalPrincipal->isZero() && row.variablePayoffTime.isEmpty();
        // A row without a balance adds zero, and a class outside the three groups joins no total.
        const orv::Decimal balance = row.remainingBalance.value_or(orv::Decimal());
        if (row.usesRevolvingCredit())
            sums.totalCreditCards = sums.totalCreditCards + balance;
        else if (row.accountClass >= qint64(ORVCAccountClassLoan) && row.accountClass <= qint64(ORVCAccountClassAutoLoan))
            sums.totalLoans = sums.totalLoans + balance;
        else if (row.accountClass == qint64(ORVCAccountClassLiability))
            sums.totalLiabilities = sums.totalLiabilities + balance;
    }
    // The stable sort keeps accounts with equal names in the order they came in, so they don't
    // swap places between refreshes that deliver the same order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& left, const auto& right) { return QString::compare(left.name, right.name, Qt::CaseInsensitive) < 0; });
    // The totals are optional for the caller and are replaced, not added to.
    if (totals)
        *totals = sums;
    return rows;
}

ORVDebtLiabilityReportAdditionalPayments additionalPayments(const QList<ORVDebtLiabilityReportAccountSummary>& rows)
{
    ORVDebtLiabilityReportAdditionalPayments payments;
    // A row with nothing typed gets no entry, while a typed zero is passed on as zero.
    for (const auto& row : rows)
        if (row.variableAdditionalPrincipal)
            payments.insert(row.accountID,
                            row.variableAdditionalPrincipal->isNegative() ? -*row.variableAdditionalPrincipal
                                                                          : *row.variableAdditionalPrincipal);
    return payments;
}

std::shared_ptr<ORVCAccountingReportAccountValueConfiguration>
configurationForBar(const ORVCAccountingReportAccountValueConfiguration& shown, const orv::Date& startDate, const orv::Date& endDate,
                    const orv::Calendar& calendar)
{
    // Everything not replaced below carries over from this copy, and the shown report stays as it
    // is.
    auto narrower = shown.copy();
    const auto shownBars = shown.barDateRange();
    const std::optional<ORVFDateRecurrenceRule> shownRule = shownBars ? shownBars->recurrenceRule() : std::nullopt;
    // The period: the bar rule's period before the one the bar's end begins, at fixed dates.
    auto period = shownBars ? shownBars->copy() : std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    period->setUseFixedStartEndDates(true);
    period->setReferenceDate(endDate);
    auto index = shown.datePeriodIndexConfiguration() ? shown.datePeriodIndexConfiguration()->copy()
                                                      : std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    index->setPeriodIndex(-1);
    narrower->setDatePeriodIndexConfiguration(index);
    // The bars: the unit the period's length suits.
    const qint64 unit = bestDisplayUnitBetweenStartDate(calendar, startDate, endDate);
    const auto list = [](const std::optional<ORVFDateRecurrenceRule::NumberList>& numbers) {
        return numbers.value_or(ORVFDateRecurrenceRule::NumberList());
    };
    auto bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    // The shown rule's day, month and position lists are kept, and only its unit and interval
    // change. Absent lists are passed as empty ones.
    bars->setRecurrenceRule(shownRule ? ORVFDateRecurrenceRule(
                                unit, 1, 0, false, shownRule->daysOfTheWeek().value_or(ORVFDateRecurrenceRule::DayList()),
                                list(shownRule->daysOfTheMonth()), list(shownRule->monthsOfTheYear()), list(shownRule->weeksOfTheYear()),
                                list(shownRule->daysOfTheYear()), list(shownRule->setPositions()))
                                      : ORVFDateRecurrenceRule(unit, 1));
    const auto shownRange = shown.reportDateRange();
    // Both ranges must match before the bar counts as the report already shown; the same period
    // cut into other bars is still a report worth opening.
    if (shownRange && *shownRange == *period && shownBars && *shownBars == *bars)
        return nullptr;
    narrower->setReportDateRange(period);
    narrower->setBarDateRange(bars);
    return narrower;
}

void writeBarChart(const QList<ORVDebtLiabilityReportBar>& bars, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency,
                   ORVFTabularDataWriter& writer)
{
    // Separates this section from one written earlier to the same writer; the first section starts
    // without a gap.
    if (writer.string() && !writer.string()->isEmpty())
        writer.writeNewRow(2);
    for (const char* header : {"Start Date", "End Date", "Debt", "Asset"})
        writer.writeColumnValue(debtValuesText(header), 1);
    const auto date = [](const orv::Date& day) {
        return ORVFDateFormatter::localizedStringFromDate(day, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None);
    };
    for (const auto& bar : bars) {
        // The break comes before each row, so none is left behind the last one.
        writer.writeNewRow(1);
        writer.writeColumnValue(date(bar.startDate), 1);
        writer.writeColumnValue(date(bar.endDate), 1);
        writer.writeColumnValue(debtValuesAmount(bar.debt, currency), 1);
        writer.writeColumnValue(debtValuesAmount(bar.assets, currency), 1);
    }
}

void writeAccountSummaries(const QList<ORVDebtLiabilityReportAccountSummary>& rows,
                           const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency, ORVFTabularDataWriter& writer)
{
    if (writer.string() && !writer.string()->isEmpty())
        writer.writeNewRow(2);
    orv::NumberFormatter percent;
    percent.setNumberStyle(orv::NumberFormatter::Style::Percent);
    // The rate is a fraction and the percent style scales it: 0.045 is written as 4.5 percent,
    // with up to six decimals so that fine rates aren't rounded away.
    percent.setMaximumFractionDigits(6);
    for (const char* header : {"Account", "Rate", "Balance", "Payoff time", "Total interest"})
        writer.writeColumnValue(debtValuesText(header), 1);
    for (const auto& row : rows) {
        writer.writeNewRow(1);
        writer.writeColumnValue(row.name, 1);
        writer.writeColumnValue(row.interestRate ? percent.stringFromNumber(*row.interestRate) : QString(), 1);
        writer.writeColumnValue(debtValuesAmount(row.remainingBalance, currency), 1);
        // Payoff time and interest come from the run with the required payment alone; the what-if
        // results are not exported.
        writer.writeColumnValue(row.maxPayoffTime, 1);
        writer.writeColumnValue(debtValuesAmount(row.maxOutOfPocketInterest, currency), 1);
    }
}

} // namespace ORVDebtLiabilityReportValues
