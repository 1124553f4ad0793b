#pragma once
// The lines of the scheduled transactions that move money between a budget's source accounts and
// what it plans, as the budget assistant lists them for one side on an effective date. For each
// recurring transaction the schedule active on the date gives a template; each schedule of that
// template then counts as outgoing when it posts in a source account, as incoming when one of its
// lines names a source account, and only when it or one of its lines touches a destination. Its
// lines are taken by sign (a line without an account touches what the budget plans when the budget
// counts uncategorized line items, as its totals do): on the expense side the positive lines of an outgoing schedule and the
// negative ones of an incoming one, on the income side the other way round; a zero or missing
// amount never counts. A template with several such schedules gives its lines once for each.
// Reads only; call on the budget's context's queue.
#include "platform/Date.h"

#include <QList>

#include <memory>

class ORVCAccountingBudget;
class ORVCAccountingLineItemTemplate;

using ORVBudgetScheduledLines = QList<std::shared_ptr<ORVCAccountingLineItemTemplate>>;

ORVBudgetScheduledLines orvScheduledTemplateLineItems(const ORVCAccountingBudget& budget, const orv::Date& effectiveDate, bool expenses);
inline ORVBudgetScheduledLines orvScheduledIncomeTemplateLineItems(const ORVCAccountingBudget& budget, const orv::Date& effectiveDate)
{
    return orvScheduledTemplateLineItems(budget, effectiveDate, false);
}
inline ORVBudgetScheduledLines orvScheduledExpensesTemplateLineItems(const ORVCAccountingBudget& budget, const orv::Date& effectiveDate)
{
    return orvScheduledTemplateLineItems(budget, effectiveDate, true);
}
