/*
 * Builds the definitions of narrower reports opened from a bar, a chart group, a row or a group of
 * the shown report, and of the capital gains report for the same settings. The functions share one
 * path: copy the shown portfolio configuration, change dates, accounts or securities on the copy,
 * and have the portfolio class wrap it in a definition. Nested configurations are copied or newly
 * made before a change and then set back, so the shown report's objects are not edited. A null
 * result means that there is nothing to open, because the report is of another kind, the target
 * has no identifiers, or the result would equal what is shown.
 */
#include "Investments/Presenters/ORVInvestmentSummaryReportDrillDowns.h"

#include "Reports/Public/ORVReportCalendar.h"

#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

namespace {

using Portfolio = ORVCAccountingReportPortfolioConfiguration;
using Group = ORVInvestmentSummaryReportROIContainer;

// A copy of the shown report's portfolio configuration; none for another kind of report.
std::shared_ptr<Portfolio> drillDownCopy(const ORVCAccountingReportDefinitionRef& shown)
{
    const auto portfolio = std::dynamic_pointer_cast<Portfolio>(shown ? shown->configuration() : nullptr);
    return portfolio ? portfolio->copy() : nullptr;
}

ORVCAccountingReportDefinitionRef drillDownSummary(const std::shared_ptr<Portfolio>& configuration)
{
    return configuration ? Portfolio::securitySummaryReportForConfiguration(configuration) : nullptr;
}

// Rows that repeat a security collapse into one entry, and a group without rows gives an empty
// set, which the callers treat as nothing to open.
QSet<QString> drillDownSecurityIDs(const Group& group)
{
    QSet<QString> ids;
    for (const auto& row : group.securitySummaries())
        ids.insert(row->securityID());
    return ids;
}

// Replaces the included securities, not intersects them, so the caller's set has to lie within
// what is shown. Other settings of the security configuration carry over through its copy; without
// one, a new configuration holds the set alone.
void drillDownLimitSecurities(Portfolio& configuration, const QSet<QString>& ids)
{
    const auto shown = configuration.securityConfiguration();
    auto securities = shown ? std::dynamic_pointer_cast<ORVCAccountingReportSecurityConfiguration>(shown->copyConfiguration())
                            : std::make_shared<ORVCAccountingReportSecurityConfiguration>();
    securities->setIncludedSecurityIDs(ids);
    configuration.setSecurityConfiguration(securities);
}

// The copy's source accounts limited to the one account; with `dropRule`, without an account rule.
void drillDownLimitAccount(Portfolio& configuration, const QString& accountID, bool dropRule)
{
    const auto shown = configuration.sourceAccounts();
    auto accounts = shown ? shown->copy() : std::make_shared<ORVCAccountingReportAccountConfiguration>();
    accounts->setIncludedAccountIDs(QSet<QString>{accountID});
    if (dropRule)
        accounts->setAccountPredicateConfiguration(nullptr);
    configuration.setSourceAccounts(accounts);
}

// The bars of the narrower report: the unit best suited to the bar's span, every one of it,
// with the lists of the shown bar rule.
ORVFDateRecurrenceRule drillDownBarRule(const std::optional<ORVFDateRecurrenceRule>& shownRule, qint64 frequency)
{
    if (!shownRule)
        return ORVFDateRecurrenceRule(frequency, 1, 0, false, {}, {}, {}, {}, {}, {});
    // A list the shown rule leaves unset becomes an empty list, the same value the branch without
    // a rule passes.
    return ORVFDateRecurrenceRule(frequency, 1, 0, false, shownRule->daysOfTheWeek().value_or(ORVFDateRecurrenceRule::DayList()),
                                  shownRule->daysOfTheMonth().value_or(ORVFDateRecurrenceRule::NumberList()),
                                  shownRule->monthsOfTheYear().value_or(ORVFDateRecurrenceRule::NumberList()),
                                  shownRule->weeksOfTheYear().value_or(ORVFDateRecurrenceRule::NumberList()),
                                  shownRule->daysOfTheYear().value_or(ORVFDateRecurrenceRule::NumberList()),
                                  shownRule->setPositions().value_or(ORVFDateRecurrenceRule::NumberList()));
}

} // namespace

namespace ORVInvestmentSummaryReportDrillDowns {

// Turns the bar's span into a fixed period of whole days tied to the bar's end. A bar from 1 March
// to 1 April gives a rule of 31 days, the reference date 1 April and the period index -1. Period,
// index and bar rule are set together, since values left over from the shown report would describe
// its own dates.
ORVCAccountingReportDefinitionRef summaryForBar(const ORVCAccountingReportDefinitionRef& shown,
                                                const ORVInvestmentSummaryAccountValueReportTimelineItem& bar,
                                                const orv::Calendar& calendar)
{
    const auto copy = drillDownCopy(shown);
    if (!copy)
        return nullptr;
    const qint64 counted = calendar.components(orv::CalendarUnitDay, bar.startDate(), bar.endDate()).day;
    // The rule's interval must be at least 1. A bar shorter than a day counts 0 days and an
    // undefined count has no usable number; both become 1.
    const qint64 days = counted == orv::DateComponents::Undefined ? 1 : std::max<qint64>(1, counted);
    const auto shownRange = copy->reportDateRange();
    auto period = shownRange ? shownRange->copy() : std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    period->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitDay, days));
    period->setUseFixedStartEndDates(true);
    period->setReferenceDate(bar.endDate());
    copy->setReportDateRange(period);
    const auto shownIndex = copy->datePeriodIndexConfiguration();
    auto index = shownIndex ? shownIndex->copy() : std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    index->setPeriodIndex(-1);
    copy->setDatePeriodIndexConfiguration(index);
    const auto shownBars = copy->barDateRange();
    // Made new, not copied as the period above is: only the lists of the shown bar rule are
    // carried over, and its frequency gives way to the unit that suits the shorter span.
    auto bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    bars->setRecurrenceRule(drillDownBarRule(shownBars ? shownBars->recurrenceRule() : std::nullopt,
                                             qint64(bestDisplayUnitBetweenStartDate(calendar, bar.startDate(), bar.endDate()))));
    copy->setBarDateRange(bars);
    // A shown report over its entire date range hands this flag on to the copy, where it would
    // contradict the single period just set.
    copy->setReportAcrossEntireDateRange(false);
    return drillDownSummary(copy);
}

// Works by comparing sets. With groups {A, B} and {C}, a click on the second limits the report to
// C. With one group alone, or a group that holds every security of the others, the clicked set
// equals the union and there is nothing narrower to show.
ORVCAccountingReportDefinitionRef summaryForChartGroup(const ORVCAccountingReportDefinitionRef& shown, const GroupList& chartGroups,
                                                       qint64 index)
{
    if (index < 0 || index >= chartGroups.size())
        return nullptr;
    QSet<QString> all;
    for (const auto& group : chartGroups)
        all += drillDownSecurityIDs(*group);
    const QSet<QString> clicked = drillDownSecurityIDs(*chartGroups.at(index));
    if (clicked.isEmpty() || clicked == all)
        return nullptr;
    const auto copy = drillDownCopy(shown);
    if (!copy)
        return nullptr;
    drillDownLimitSecurities(*copy, clicked);
    return drillDownSummary(copy);
}

// Limits the copy to the row's security, and also to its account when the row sits in an account
// group. In any other group the accounts stay as shown.
ORVCAccountingReportDefinitionRef securityDetailsForRow(const ORVCAccountingReportDefinitionRef& shown,
                                                        const ORVInvestmentSummaryReportSecuritySummary& row)
{
    const auto copy = drillDownCopy(shown);
    if (!copy || row.securityID().isEmpty())
        return nullptr;
    // The container may be null, hence the test before its type is read. Passing false keeps the
    // shown account rule beside the one account, unlike summaryForGroup, which drops it.
    if (const auto group = row.roiContainer(); group && group->containerType() == Group::AccountContainer && !group->identifier().isEmpty())
        drillDownLimitAccount(*copy, group->identifier(), false);
    drillDownLimitSecurities(*copy, {row.securityID()});
    return Portfolio::securityDetailsReportForConfiguration(copy);
}

ORVCAccountingReportDefinitionRef summaryForGroup(const ORVCAccountingReportDefinitionRef& shown, const Group& group)
{
    const auto copy = drillDownCopy(shown);
    if (!copy)
        return nullptr;
    if (group.containerType() == Group::AccountContainer) {
        if (group.identifier().isEmpty())
            return nullptr;
        const auto sources = copy->sourceAccounts();
        const auto included = sources ? sources->includedAccountIDs() : std::nullopt;
        // The report already shows just this account, so opening it again would change nothing. An
        // unset list does not count as a match, even if the report happens to hold a single
        // account.
        if (included && included->size() == 1 && included->contains(group.identifier()))
            return nullptr;
        drillDownLimitAccount(*copy, group.identifier(), true);
        return drillDownSummary(copy);
    }
    const QSet<QString> ids = drillDownSecurityIDs(group);
    const auto securities = copy->securityConfiguration();
    // Sets compare without regard to order. An unset list of included securities is unequal to any
    // set of identifiers, so a report without a security limit can still be narrowed.
    if (ids.isEmpty() || (securities && securities->includedSecurityIDs() == std::optional<QSet<QString>>(ids)))
        return nullptr;
    drillDownLimitSecurities(*copy, ids);
    return drillDownSummary(copy);
}

// Nothing is narrowed here: dates, accounts and securities go over as the copy has them.
ORVCAccountingReportDefinitionRef capitalGainsForReport(const ORVCAccountingReportDefinitionRef& shown)
{
    const auto copy = drillDownCopy(shown);
    if (!copy)
        return nullptr;
    // Named "Capital Gains" by the empty configuration it is made for, then given the copy.
    auto definition = Portfolio::securityCapitalGainsReportForConfiguration(std::make_shared<Portfolio>());
    if (definition)
        definition->setConfiguration(copy);
    return definition;
}

} // namespace ORVInvestmentSummaryReportDrillDowns
