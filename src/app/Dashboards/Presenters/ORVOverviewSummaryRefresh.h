#pragma once
// What a refresh of the overview reads of the document, as values: the overview's settings, the
// display currency (its id, code and amount formatter), the context's calendar, the fiscal
// boundary's day and the budgets;
// and the calculation it starts from them. Read on the main thread in a new read-only main-queue
// context of the window's calculation environment; the configurations travel on untouched.
#include "Dashboards/Presenters/ORVOverviewSummaryRun.h"

#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/Calendar.h"

#include <functional>

class ORVCAccountingContext;
class ORVCAccountingReportAccountConfiguration;
class ORVCalculationEnvironment;

namespace orv {
class Operation;
}

struct ORVOverviewSummaryBudgetChoice {
    QString uniqueID;
    QString name;
};

struct ORVOverviewSummaryRefreshSnapshot {
    using ConfigurationRef = std::shared_ptr<ORVCAccountingReportAccountConfiguration>;

    // The read-only context of the refresh; none without a calculation environment.
    std::shared_ptr<ORVCAccountingContext> context;
    // The overview's settings (none where they hold no value).
    std::optional<ORVFDateRecurrenceRule> remindersRecurrenceRule;
    std::optional<ORVFDateRecurrenceRule> investmentsRecurrenceRule;
    std::optional<ORVFDateRecurrenceRule> spendingRecurrenceRule;
    std::optional<ORVFDateRecurrenceRule> tagsRecurrenceRule;
    QString selectedBudgetID;
    std::optional<QStringList> excludedSourceAccountIDs;
    ConfigurationRef netWorthSourceAccountConfiguration;
    ConfigurationRef spendingSourceAccountConfiguration;
    ConfigurationRef spendingDestinationAccountConfiguration;
    // The display currency; a null id without one.
    QString displayCurrencyID;
    QString displayCurrencyCode;
    std::shared_ptr<orv::NumberFormatter> amountFormatter;
    orv::Calendar calendar;
    // The day of the month the document's fiscal months start on.
    qint64 fiscalBoundaryDay = 1;
    // In the document's order.
    QList<ORVOverviewSummaryBudgetChoice> budgets;
};

// The inputs of one calculation, as the page settled them.
struct ORVOverviewSummaryCalculationInputs {
    QString currencyID;
    QString budgetID;
    orv::Date budgetStartDate;
    orv::Date budgetEndDate;
    orv::Date remindersCutoffDate;
    orv::Date tagsCutoffDate;
    orv::Date investmentCutoffDate;
};

namespace ORVOverviewSummaryRefresh {

// Main thread. Without an environment the snapshot has no context and nothing else.
ORVOverviewSummaryRefreshSnapshot read(ORVCalculationEnvironment* environment);
// The calculation of the snapshot's configurations (new empty ones where it has none) with the
// inputs, reporting to the run, "now" from the clock.
std::shared_ptr<orv::Operation> makeOperation(const ORVOverviewSummaryRefreshSnapshot& snapshot,
                                              const ORVOverviewSummaryCalculationInputs& inputs,
                                              const std::shared_ptr<ORVOverviewSummaryRun>& run, std::function<orv::Date()> clock);
// The last date of enumerating the rule from the reference over `count` occurrences.
orv::Date cutoffDate(const ORVFDateRecurrenceRule& rule, const orv::Calendar& calendar, const orv::Date& reference, quint64 count,
                     bool backwards);
// "No exchange rate from EUR to USD", one line a pair; empty for none.
QString unavailableReason(const QStringList& missingCurrencyPairs);

} // namespace ORVOverviewSummaryRefresh
