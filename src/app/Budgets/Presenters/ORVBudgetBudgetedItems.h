#pragma once
// What the budget assistant lists on one side, income or expense, for the month that starts at the
// session's effective date: a heading, the lines of the scheduled transactions, another heading,
// then the unscheduled budget items of that side; and the side's expected total for that month.
// Everything is read in the session's accounting context; the rows carry their texts so the view
// never touches the model.
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingBudgetItem;
class ORVCAccountingLineItemTemplate;
class ORVMAssistantSession;

// The period word of a budget item's amount interval ("per month"); empty for an interval that has none.
QString orvBudgetItemRepeatDescription(const ORVCAccountingBudgetItem& item);
// "Various" for twelve monthly amounts, else the amount in the budget's currency.
QString orvBudgetItemDisplayAmountDescription(const ORVCAccountingBudgetItem& item);
// What the item budgets for the month of its effective date: "$400.00 for March 2026".
QString orvBudgetItemMonthAmountDescription(const ORVCAccountingBudgetItem& item);

namespace ORVBudgetBudgetedItems {

struct Row {
    enum class Kind {
        Separator,
        ScheduledLine,
        BudgetItem
    };
    Kind kind = Kind::Separator;
    // A heading's title; a scheduled line's template title; a budget item's account's full name.
    QString title;
    // A scheduled line: the full name of the account its last schedule posts in.
    QString accountName;
    // A scheduled line: its amount in the template's currency, negative on the expense side and
    // positive on the income side as the budget items are; a budget item: its display amount.
    QString amountText;
    QString repeatText; // a budget item only
    QString monthAmountText; // a budget item only
    std::shared_ptr<ORVCAccountingLineItemTemplate> line;
    std::shared_ptr<ORVCAccountingBudgetItem> item;

    bool isSeparator() const { return kind == Kind::Separator; }
};

// The rows of the side for the session's budget on its effective date.
QList<Row> rows(ORVMAssistantSession& session, bool isExpense);
// True when the side has a scheduled line or a budget item of its sign (or with monthly amounts)
// effective on the date; a side without any starts by adding one.
bool sideHasItems(ORVMAssistantSession& session, bool isExpense);
// The side's expected total from the effective date to a month later, through the budget report.
// None without a budget or an effective date.
std::optional<orv::Decimal> total(ORVMAssistantSession& session, bool isExpense);
// "Expected for March 2026: $1,780.00"; empty without a total.
QString totalDescription(ORVMAssistantSession& session, const std::optional<orv::Decimal>& total);
// The ids of the budget's destinations that belong to the side: real accounts always, categories
// whose expense flag matches.
QStringList destinationIdsForTotal(ORVMAssistantSession& session, bool isExpense);

// Adding starts without an item editor: the next detail step makes a new item.
void clearItemEditor(ORVMAssistantSession& session);

// Deletes the rows: a scheduled line's whole template goes; a budget item budgets nothing from the
// effective date on; a heading is only a row. Answers the first failure in words (and goes on with
// the others); the caller rebuilds the rows and the total from the context afterwards.
orv::Error deleteRows(ORVMAssistantSession& session, const QList<Row>& rows);

} // namespace ORVBudgetBudgetedItems
