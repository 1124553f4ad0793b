/*
 * Collects the lines of scheduled transactions that a budget plans for one side, expenses or
 * income. The entry function resolves the budget's accounts to ID sets, gathers the templates
 * whose schedules are active on the date, then judges each schedule of those templates against the
 * sets and takes lines by sign. The two helpers do the resolving and the sign test; nothing is
 * kept between calls.
 */
#include "Budgets/Presenters/ORVBudgetScheduledLines.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"

#include <QSet>

namespace {

// Goes through the context instead of trusting the raw IDs: a null account is dropped, and what is
// stored is the resolved account's own ID. As a set, a duplicate counts once.
QSet<QString> budgetScheduledLinesResolvedIDs(ORVCAccountingContext& context, const QStringList& ids)
{
    QSet<QString> resolved;
    for (const auto& account : context.accountBasesForIDs(ids))
        if (account)
            resolved.insert(account->uniqueID());
    return resolved;
}

// With outgoing and expenses both true, 50 counts and -50 doesn't; with outgoing true and expenses
// false it is the reverse. So a nonzero line falls on exactly one side for a given schedule.
bool budgetScheduledLineCounts(const std::optional<orv::Decimal>& amount, bool outgoing, bool expenses)
{
    if (!amount || amount->sign() == 0)
        return false;
    const bool positive = amount->sign() > 0;
    // Money leaving a source through a positive line is spent; coming in through one, earned.
    return outgoing == expenses ? positive : !positive;
}

} // namespace

ORVBudgetScheduledLines orvScheduledTemplateLineItems(const ORVCAccountingBudget& budget, const orv::Date& effectiveDate, bool expenses)
{
    ORVBudgetScheduledLines lines;
    const auto context = accountingContext(budget);
    const auto templates = context ? templateContextExtension(*context) : nullptr;
    if (!templates)
        return lines;
    const QSet<QString> sources = budgetScheduledLinesResolvedIDs(*context, budget.sourceAccountIDs());
    const QSet<QString> destinations = budgetScheduledLinesResolvedIDs(*context, budget.destinationAccountIDs());
    // Without a source neither test below could hold for a schedule, so the walk is skipped.
    if (sources.isEmpty())
        return lines;
    // A budget that counts uncategorized line items plans them as it plans a destination: its
    // totals include a scheduled line without an account, so the list shows it too.
    const bool uncategorizedPlanned = budget.includeUncategorizedLineItems();
    QList<std::shared_ptr<ORVCAccountingTransactionTemplate>> active;
    for (const auto& recurring : templates->orderedRecurringTransactions())
        if (const auto schedule = ORVCAccountingRecurringEvents(recurring).activeScheduledTemplateSelectorForDate(effectiveDate))
            if (const auto made = schedule->transactionTemplate())
                active.append(made);
    // A missing account becomes an empty ID, which the uncategorized test below relies on.
    const auto accountID = [](const auto& account) { return account ? account->uniqueID() : QString(); };
    for (const auto& made : active) {
        const auto templateLines = made->orderedLineItems();
        for (const auto& schedule : made->orderedScheduledTemplateSelectors()) {
            const QString postedIn = accountID(schedule->account());
            bool linesTouchSource = false, linesTouchDestination = false;
            // The template is scanned whole before a line is taken, since one line may name the
            // source and another the destination.
            for (const auto& line : templateLines) {
                const QString lineAccount = accountID(line->account());
                linesTouchSource = linesTouchSource || sources.contains(lineAccount);
                linesTouchDestination =
                    linesTouchDestination || destinations.contains(lineAccount) || (uncategorizedPlanned && lineAccount.isEmpty());
            }
            // Posting in a source decides the direction even when a line names a source as well.
            const bool outgoing = !postedIn.isEmpty() && sources.contains(postedIn);
            if (!outgoing && !linesTouchSource)
                continue;
            if (!destinations.contains(postedIn) && !linesTouchDestination)
                continue;
            // Lines are taken whichever account they name: an outgoing schedule with 80 and -20
            // gives 80 as expense and -20 as income.
            for (const auto& line : templateLines)
                if (budgetScheduledLineCounts(line->transactionAmount(), outgoing, expenses))
                    lines.append(line);
        }
    }
    return lines;
}
