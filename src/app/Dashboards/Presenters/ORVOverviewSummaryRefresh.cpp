/*
 * Collects what an overview refresh needs from the document and turns it into an operation. read
 * copies settings, display currency, calendar and budgets into a snapshot within one block on its
 * own reading context. The caller then settles ids and dates, with cutoffDate reducing a
 * recurrence rule to a single boundary date. makeOperation joins snapshot and inputs and returns
 * the operation without starting it.
 */
#include "Dashboards/Presenters/ORVOverviewSummaryRefresh.h"

#include "Dashboards/Presenters/ORVOverviewSummaryOperation.h"

#include "Reports/Public/ORVReportCurrencyConversion.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVPageWriteAccess.h"
#include "Shell/Public/ORVPersistedReportSettings.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceEnd.h"

ORVOverviewSummaryRefreshSnapshot ORVOverviewSummaryRefresh::read(ORVCalculationEnvironment* environment)
{
    ORVOverviewSummaryRefreshSnapshot snapshot;
    snapshot.context = ORVPageWriteAccess(nullptr, environment).makeReadingContext();
    // Callers test context first: after this return the other fields hold only defaults, such as
    // fiscalBoundaryDay 1 and no budgets, which a real document could have too.
    if (!snapshot.context)
        return snapshot;
    auto& context = *snapshot.context;
    // The block fills a local by reference, which works only because the call waits; run
    // asynchronously, it would write after the snapshot was returned.
    context.performBlockAndWait([&] {
        const auto settings = ORVAccountingContextUIState::persistedReportSettings(context)->overviewSettings();
        snapshot.remindersRecurrenceRule = settings->remindersRecurrenceRule();
        snapshot.investmentsRecurrenceRule = settings->investmentsRecurrenceRule();
        snapshot.spendingRecurrenceRule = settings->spendingRecurrenceRule();
        snapshot.tagsRecurrenceRule = settings->tagsRecurrenceRule();
        snapshot.selectedBudgetID = settings->selectedBudgetID();
        snapshot.excludedSourceAccountIDs = settings->excludedSourceAccountIDs();
        snapshot.netWorthSourceAccountConfiguration = settings->netWorthSourceAccountConfiguration();
        snapshot.spendingSourceAccountConfiguration = settings->spendingSourceAccountConfiguration();
        snapshot.spendingDestinationAccountConfiguration = settings->spendingDestinationAccountConfiguration();
        snapshot.calendar = context.contextCalendar();
        snapshot.fiscalBoundaryDay = ORVAccountingContextUIState::fiscalBoundary(context).day();
        // Each level may be absent on its own: without a currency id and code stay null, while a
        // currency without info still gives both but no formatter.
        if (const auto currency = ORVAccountingContextUIState::displayCurrency(context)) {
            snapshot.displayCurrencyID = currency->uniqueId();
            snapshot.displayCurrencyCode = currency->code();
            if (const auto info = currency->currencyInfo())
                snapshot.amountFormatter = info->formatter();
        }
        // Null entries are skipped, so a position in snapshot.budgets need not match one in
        // orderedBudgets; identify a budget by its uniqueID.
        if (const auto budgets = budgetContextExtension(context))
            for (const auto& budget : budgets->orderedBudgets())
                if (budget)
                    snapshot.budgets.append({budget->uniqueID(), budget->name()});
    });
    return snapshot;
}

std::shared_ptr<orv::Operation> ORVOverviewSummaryRefresh::makeOperation(const ORVOverviewSummaryRefreshSnapshot& snapshot,
                                                                         const ORVOverviewSummaryCalculationInputs& inputs,
                                                                         const std::shared_ptr<ORVOverviewSummaryRun>& run,
                                                                         std::function<orv::Date()> clock)
{
    // The operation thus never receives a null configuration from here. Each call makes a new
    // object, so two missing configurations do not share one.
    const auto orEmpty = [](const ORVOverviewSummaryRefreshSnapshot::ConfigurationRef& configuration) {
        return configuration ? configuration : std::make_shared<ORVCAccountingReportAccountConfiguration>();
    };
    auto operation = std::make_shared<ORVOverviewSummaryOperation>();
    // The operation holds the run weakly, so the caller has to keep it alive until the results are
    // in.
    operation->setConsumer(run);
    operation->setClock(std::move(clock));
    operation->currencyID = inputs.currencyID;
    operation->budgetStartDate = inputs.budgetStartDate;
    operation->budgetEndDate = inputs.budgetEndDate;
    operation->budgetID = inputs.budgetID;
    operation->netWorthSourceAccountConfiguration = orEmpty(snapshot.netWorthSourceAccountConfiguration);
    operation->spendingSourceAccountConfiguration = orEmpty(snapshot.spendingSourceAccountConfiguration);
    operation->spendingDestinationAccountConfiguration = orEmpty(snapshot.spendingDestinationAccountConfiguration);
    operation->remindersCutoffDate = inputs.remindersCutoffDate;
    operation->investmentCutoffDate = inputs.investmentCutoffDate;
    operation->tagsCutoffDate = inputs.tagsCutoffDate;
    return operation;
}

// Each date the rule hands over replaces the one before, so the result is the date visited last,
// not the greatest: visits to 1 May, 1 April and 1 March give 1 March. If no date is visited, the
// reference itself comes back.
orv::Date ORVOverviewSummaryRefresh::cutoffDate(const ORVFDateRecurrenceRule& rule, const orv::Calendar& calendar,
                                                const orv::Date& reference, quint64 count, bool backwards)
{
    orv::Date last = reference;
    const ORVFDateRecurrenceEnd end = ORVFDateRecurrenceEnd::withOccurrenceCount(count);
    rule.enumerateDatesForCalendar(calendar, reference, &end, backwards, [&](orv::Date date, quint64, bool&) { last = date; });
    return last;
}

QString ORVOverviewSummaryRefresh::unavailableReason(const QStringList& missingCurrencyPairs)
{
    if (missingCurrencyPairs.isEmpty())
        return {};
    // The wording is ORVReportAmount's own, obtained from an amount without a value, so a change
    // of text there shows here too.
    return ORVReportAmount{std::nullopt, missingCurrencyPairs}.unavailableReason();
}
