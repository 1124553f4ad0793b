#pragma once
// What the budget page shows of one published run, on the main thread: the four sections as laid
// out (top-level rows with their expanded sub-categories), whether each shows its total line, the
// totals and what follows from them (grand totals, over or under budget), the goals' summary
// sentences, and the rows' expansion, which survives refreshes as a set of account ids.
#include "Budgets/Presenters/ORVBudgetSummaryResults.h"

#include <QSet>

class ORVBudgetSummarySections {
public:
    using Rows = QList<ORVBudgetDestinationAccountSummaryRef>;
    enum Section {
        BudgetedExpenses,
        BudgetedIncome,
        UnbudgetedExpenses,
        UnbudgetedIncome
    };

    // Takes a run's results: expands the rows whose ids are in the expansion set, lays the
    // sections out and gives every goal the period's name ("week", "month", "quarter" or "year").
    void publish(const ORVBudgetSummaryPublished& published, const QString& intervalName);
    const ORVBudgetSummaryPublished& published() const { return m_published; }

    const Rows& topLevel(Section section) const { return m_topLevel[section]; }
    const Rows& visible(Section section) const { return m_visible[section]; }
    bool showsTotal(Section section) const { return orvBudgetSectionShowsTotal(m_visible[section]); }

    const QSet<QString>& expandedAccountIDs() const { return m_expandedAccountIDs; }
    void setExpandedAccountIDs(const QSet<QString>& ids) { m_expandedAccountIDs = ids; }
    // Expands or collapses the row (and, deeply, its descendants), keeping the expansion set, and
    // lays out again the first section that shows it.
    void toggleSubAccounts(bool show, const ORVBudgetDestinationAccountSummaryRef& row, bool deep);
    // The disclosure: with `allTopLevel` (the Option key) on a top-level row, every top-level row
    // of the four sections with an account id takes the row's new state, deeply; otherwise the row
    // alone, deeply with `allTopLevel`. Answers whether anything changed.
    bool toggleDisclosure(const ORVBudgetDestinationAccountSummaryRef& row, bool allTopLevel);

    // Unbudgeted plus budgeted actual amounts; none when either is none.
    std::optional<orv::Decimal> grandTotalActualExpenses() const;
    std::optional<orv::Decimal> grandTotalActualIncome() const;
    std::optional<orv::Decimal> actualIncomeMinusBudgeted() const;
    bool incomeIsOverBudget() const;
    std::optional<orv::Decimal> budgetedMinusActualExpenses() const;
    bool expenseIsOverBudget() const;

    // The goals' sentence for a budget without envelopes ("Set aside <planned> this <period>") and
    // with envelopes (what the goals' envelopes still require, or what was set aside); none without
    // goals or a currency.
    std::optional<ORVMStyledText> noEnvelopesGoalsSummaryDescription() const;
    std::optional<ORVMStyledText> goalsSummaryDescription() const;

private:
    void layOut(Section section);

    ORVBudgetSummaryPublished m_published;
    Rows m_topLevel[4];
    Rows m_visible[4];
    QSet<QString> m_expandedAccountIDs;
};
