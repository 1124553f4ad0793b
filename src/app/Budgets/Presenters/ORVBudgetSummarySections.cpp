/*
 * Keeps the latest published results together with two lists per section: the top-level rows as
 * the run delivered them, and the rows derived from them for display. A publish or a toggle
 * changes the rows' expansion first and then derives the visible list again, so that list is not
 * edited in place. The ids of expanded rows live apart from the results, which lets a new run's
 * row objects pick up the state of the ones they replace. Totals and goal sentences are computed
 * from the stored results on each call.
 */
#include "Budgets/Presenters/ORVBudgetSummarySections.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

namespace {

// An absent amount is not read as zero: 40 plus none gives none, so a partly known total never
// passes for a complete one.
std::optional<orv::Decimal> budgetSectionsPlus(const std::optional<orv::Decimal>& first, const std::optional<orv::Decimal>& second)
{
    return first && second ? std::optional(first->adding(*second)) : std::nullopt;
}

std::optional<orv::Decimal> budgetSectionsMinus(const std::optional<orv::Decimal>& first, const std::optional<orv::Decimal>& second)
{
    return first && second ? std::optional(first->subtracting(*second)) : std::nullopt;
}

} // namespace

void ORVBudgetSummarySections::publish(const ORVBudgetSummaryPublished& published, const QString& intervalName)
{
    m_published = published;
    // This has to come before the layout below, which turns the expansion state into visible rows.
    // Rows without an account id are skipped because the set could not tell them apart.
    for (const auto& row : m_published.allRows)
        if (!row->accountID.isNull() && m_expandedAccountIDs.contains(row->accountID))
            row->showChildren = true;
    m_topLevel[BudgetedExpenses] = m_published.budgetedExpenses;
    m_topLevel[UnbudgetedExpenses] = m_published.unbudgetedExpenses;
    m_topLevel[BudgetedIncome] = m_published.budgetedIncome;
    m_topLevel[UnbudgetedIncome] = m_published.unbudgetedIncome;
    for (const Section section : {BudgetedExpenses, UnbudgetedExpenses, BudgetedIncome, UnbudgetedIncome})
        layOut(section);
    // The goal sentences further down read the period's name from the last goal, so it has to be
    // set on the goals before those are asked for.
    for (const auto& goal : m_published.goalSummaries)
        goal->intervalName = intervalName;
}

void ORVBudgetSummarySections::layOut(Section section)
{
    m_visible[section] = orvBudgetFlattenedRows(m_topLevel[section], 0, false);
}

void ORVBudgetSummarySections::toggleSubAccounts(bool show, const ORVBudgetDestinationAccountSummaryRef& row, bool deep)
{
    if (!row)
        return;
    // Held in a named std::function because the lambda calls itself for the children. Each row
    // changes together with its entry in the set; changing only one of them would make the next
    // publish bring back the wrong state.
    const std::function<void(const ORVBudgetDestinationAccountSummaryRef&)> apply = [&](const ORVBudgetDestinationAccountSummaryRef& one) {
        one->setShowChildren(show);
        if (show)
            m_expandedAccountIDs.insert(one->accountID);
        else
            m_expandedAccountIDs.remove(one->accountID);
        if (deep)
            for (const auto& child : one->children)
                apply(child);
    };
    apply(row);
    // The row is looked up in the lists as they were before this change. A row hidden under a
    // collapsed parent is in none of them, so nothing is laid out, but its new state is kept for
    // the next layout.
    for (const Section section : {BudgetedExpenses, BudgetedIncome, UnbudgetedExpenses, UnbudgetedIncome}) {
        if (m_visible[section].contains(row)) {
            layOut(section);
            break;
        }
    }
}

bool ORVBudgetSummarySections::toggleDisclosure(const ORVBudgetDestinationAccountSummaryRef& row, bool allTopLevel)
{
    if (!row)
        return false;
    // Read once, before any toggling: the clicked row is itself among the rows changed below, and
    // the others must follow its original state, not the flipped one.
    const bool show = !row->showChildren;
    const QList<Section> sections = {BudgetedExpenses, BudgetedIncome, UnbudgetedExpenses, UnbudgetedIncome};
    const bool topLevelRow =
        std::any_of(sections.begin(), sections.end(), [&](Section section) { return m_topLevel[section].contains(row); });
    if (allTopLevel && topLevelRow) {
        for (const Section section : sections)
            for (const auto& each : Rows(m_topLevel[section]))
                if (!each->accountID.isNull())
                    toggleSubAccounts(show, each, true);
        return true;
    }
    // A row without an account id cannot be remembered in the expansion set, so it is refused
    // here.
    if (row->accountID.isNull())
        return false;
    toggleSubAccounts(show, row, allTopLevel);
    return true;
}

std::optional<orv::Decimal> ORVBudgetSummarySections::grandTotalActualExpenses() const
{
    return budgetSectionsPlus(m_published.totalUnbudgetedExpenses, m_published.totalActualExpenses);
}

std::optional<orv::Decimal> ORVBudgetSummarySections::grandTotalActualIncome() const
{
    return budgetSectionsPlus(m_published.totalUnbudgetedIncome, m_published.totalActualIncome);
}

std::optional<orv::Decimal> ORVBudgetSummarySections::actualIncomeMinusBudgeted() const
{
    return budgetSectionsMinus(grandTotalActualIncome(), m_published.totalBudgetedIncome);
}

bool ORVBudgetSummarySections::incomeIsOverBudget() const
{
    const auto difference = actualIncomeMinusBudgeted();
    // Meeting the budget exactly counts for income: with 500 budgeted and 500 received the
    // difference is 0 and the answer is true. An unknown difference answers false.
    return difference && difference->sign() >= 0;
}

std::optional<orv::Decimal> ORVBudgetSummarySections::budgetedMinusActualExpenses() const
{
    return budgetSectionsMinus(m_published.totalBudgetedExpenses, grandTotalActualExpenses());
}

bool ORVBudgetSummarySections::expenseIsOverBudget() const
{
    const auto difference = budgetedMinusActualExpenses();
    // Strict, unlike income: 500 budgeted and 500 spent leaves 0 and is not over, while 520 spent
    // leaves -20 and is.
    return difference && difference->sign() < 0;
}

std::optional<ORVMStyledText> ORVBudgetSummarySections::noEnvelopesGoalsSummaryDescription() const
{
    const auto formatter = m_published.currencyInfo ? m_published.currencyInfo->formatter() : nullptr;
    if (!formatter || m_published.goalSummaries.isEmpty())
        return std::nullopt;
    orv::Decimal expected;
    for (const auto& goal : m_published.goalSummaries)
        if (goal->expectedAmount)
            expected = expected.adding(*goal->expectedAmount);
    const QString text = formatter->stringFromNumber(expected);
    // The same text fills both amounts and the state is fixed, since no envelope balance is
    // considered here.
    return ORVBudgetGoalSummary::goalActionDescription(text, text, m_published.goalSummaries.last()->intervalName,
                                                       ORVBudgetGoalSummary::Unfunded, false);
}

std::optional<ORVMStyledText> ORVBudgetSummarySections::goalsSummaryDescription() const
{
    const auto formatter = m_published.currencyInfo ? m_published.currencyInfo->formatter() : nullptr;
    if (!formatter || m_published.goalSummaries.isEmpty())
        return std::nullopt;
    orv::Decimal required;
    orv::Decimal expected;
    for (const auto& goal : m_published.goalSummaries) {
        // The sign is turned so that a negative amount adds to what is still required. Amounts of
        // -50 and 20 give 50 - 20 = 30, which is above zero and selects the unfunded wording; a
        // sum of zero or less selects the funded one.
        if (goal->requiredEnvelopeAmount)
            required = required.adding(goal->requiredEnvelopeAmount->negated());
        if (goal->expectedAmount)
            expected = expected.adding(*goal->expectedAmount);
    }
    return ORVBudgetGoalSummary::goalActionDescription(
        formatter->stringFromNumber(required), formatter->stringFromNumber(expected), m_published.goalSummaries.last()->intervalName,
        required.sign() > 0 ? ORVBudgetGoalSummary::Unfunded : ORVBudgetGoalSummary::Funded, false);
}
