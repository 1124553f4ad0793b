/*
 * Maps the rows of a split onto the accounting line items behind a payment and applies edits to
 * them. A row number is an index into the ordered siblings of the record's paying line, looked up
 * again on each call, so a row kept from before an insertion or removal may mean another line.
 * Access to the model goes through splitPerform, which runs it in the session's accounting
 * context. Amount, rate and removal edits sit between beginEditing and
 * endEditingWithFixupLineItem, with the paying line taking up the difference. The record's
 * editedSplit mark is set by adding and removing and cleared in validate.
 */
#include "OnlineBanking/Presenters/ORVPaymentSplit.h"

#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <algorithm>

namespace {

using LineItemRef = std::shared_ptr<ORVCAccountingLineItem>;

// Blocks until the work is done, so the callers' lambdas can write to locals by reference. Without
// a context the work never runs, and the caller returns the value it started with: an empty list,
// -1, none or false.
template <typename Work>
void splitPerform(ORVMAssistantSession& session, Work&& work)
{
    const auto context = orvSessionAccountingContext(session);
    if (context)
        context->performBlockAndWait([&] { work(*context); });
}

// Null when the account currency or its info is missing, so users of the result need a fallback.
std::shared_ptr<ORVFNumberFormatter> splitFormatter(const ORVCAccountingLineItem& lineItem)
{
    const auto currency = lineItem.accountCurrency();
    const auto info = currency ? currency->currencyInfo() : nullptr;
    return info ? info->formatter() : nullptr;
}

// Once the paying line is deleted there are no rows at all, which turns the row-based edits into
// no-ops instead of touching a dead transaction.
QList<LineItemRef> splitLineItems(const ORVPaymentSessionRecord& record)
{
    return record.paymentLineItem && !record.paymentLineItem->isDeleted() ? record.paymentLineItem->orderedSiblingLineItems()
                                                                          : QList<LineItemRef>();
}

// With three lines, rows 0 to 2 give a line; -1 and 3 give null. Table selections can therefore be
// passed in unchecked.
LineItemRef splitLineItem(const ORVPaymentSessionRecord& record, int row)
{
    const QList<LineItemRef> items = splitLineItems(record);
    return row >= 0 && row < items.size() ? items.at(row) : nullptr;
}

// Sets the line's account amount (rate kept) with the transaction rebalanced on the paying line.
void splitSetAmount(ORVPaymentSessionRecord& record, int row, const orv::Decimal& amount)
{
    const LineItemRef line = splitLineItem(record, row);
    if (!line)
        return;
    const auto transaction = line->transaction();
    orv::Error error;
    // The closing call below runs after a refusal too, so that each beginEditing has its end; a
    // refused amount is only logged.
    transaction->beginEditing();
    if (!line->setTransactionAmount(std::nullopt, line->exchangeRate(), amount, &error))
        ORVFLog("A split line's amount was refused: %1", error.localizedDescription());
    transaction->endEditingWithFixupLineItem(record.paymentLineItem);
}

} // namespace

namespace ORVPaymentSplit {

QList<Line> lines(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record)
{
    // The lines are value snapshots: changing one does nothing to the model, and edits go back
    // through the setters by row.
    QList<Line> shown;
    splitPerform(session, [&](ORVCAccountingContext&) {
        for (const LineItemRef& item : splitLineItems(record)) {
            Line line;
            const auto account = item->account();
            line.category = account ? account->name() : QString();
            line.decrease = item->decreasedBalanceAmount();
            line.increase = item->increasedBalanceAmount();
            line.exchangeRate = item->exchangeRate();
            line.canVaryExchangeRate = item->canVaryExchangeRate();
            line.formatter = splitFormatter(*item);
            shown.append(line);
        }
    });
    return shown;
}

QString totalPaymentAmount(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record)
{
    QString text;
    splitPerform(session, [&](ORVCAccountingContext&) {
        if (!record.paymentLineItem)
            return;
        // A payment lowers the paying account, so its line holds a negative amount: -120 is shown
        // as 120.
        const orv::Decimal amount = -record.paymentLineItem->accountAmount();
        const auto formatter = splitFormatter(*record.paymentLineItem);
        text = formatter ? formatter->stringFromNumber(amount) : amount.toString();
    });
    return text;
}

int addLine(ORVMAssistantSession& session, ORVPaymentSessionRecord& record)
{
    int row = -1;
    splitPerform(session, [&](ORVCAccountingContext&) {
        if (!record.paymentLineItem)
            return;
        const LineItemRef added = record.paymentLineItem->transaction()->insertNewLineItem();
        // The row is looked up in the ordered list after the insertion, because the order decides
        // where the new line stands, not the moment it was added.
        row = int(splitLineItems(record).indexOf(added));
    });
    record.editedSplit = true;
    return row;
}

std::optional<int> removeLines(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, const QList<int>& rows)
{
    std::optional<int> selected;
    splitPerform(session, [&](ORVCAccountingContext&) {
        // The list is taken once, before anything is deleted, so every row keeps its meaning
        // during the loop: rows 1 and 2 of four lines are the second and third line even after the
        // first deletion.
        const QList<LineItemRef> items = splitLineItems(record);
        if (items.size() < 2 || rows.isEmpty())
            return;
        const int last = *std::max_element(rows.begin(), rows.end());
        const auto transaction = record.paymentLineItem->transaction();
        transaction->beginEditing();
        // Rows outside the list are skipped, and a line that refuses deletion is logged while the
        // others still go.
        for (const int row : rows) {
            orv::Error error;
            if (row >= 0 && row < items.size() && !transaction->deleteLineItem(items.at(row), &error))
                ORVFLog("A split line stayed: %1", error.localizedDescription());
        }
        record.editedSplit = true;
        transaction->endEditingWithFixupLineItem(record.paymentLineItem);
        // Uses the count after the removal. Of five lines, removing rows 3 and 4 leaves three, so
        // min(4, 2) selects row 2; removing rows 1 and 2 also gives min(2, 2). The lower bound of
        // 0 covers an empty list, where the count minus one is -1.
        selected = std::max(0, std::min(last, int(splitLineItems(record).size()) - 1));
    });
    return selected;
}

bool setCategory(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, int row, const AccountRef& category)
{
    bool set = false;
    splitPerform(session, [&](ORVCAccountingContext&) {
        // Amounts stay as they are, so there is no rebalancing here. The result tells only that
        // the row had a line.
        if (const LineItemRef line = splitLineItem(record, row)) {
            line->setAccount(category);
            set = true;
        }
    });
    return set;
}

void setDecrease(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, int row, const std::optional<orv::Decimal>& amount)
{
    // The sign is simply turned: 25 is stored as -25, and a typed -25 becomes an increase of 25.
    splitPerform(session, [&](ORVCAccountingContext&) { splitSetAmount(record, row, amount ? -*amount : orv::Decimal()); });
}

void setIncrease(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, int row, const std::optional<orv::Decimal>& amount)
{
    splitPerform(session, [&](ORVCAccountingContext&) { splitSetAmount(record, row, amount ? *amount : orv::Decimal()); });
}

void setExchangeRate(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, int row, const std::optional<orv::Decimal>& rate)
{
    splitPerform(session, [&](ORVCAccountingContext&) {
        const LineItemRef line = splitLineItem(record, row);
        if (!line)
            return;
        const auto transaction = line->transaction();
        orv::Error error;
        transaction->beginEditing();
        // The account amount is handed back unchanged, so the rate is the only new value; the
        // paying line then takes up what this changes in the transaction.
        if (!line->setTransactionAmount(std::nullopt, rate ? *rate : orv::Decimal(1), line->accountAmount(), &error))
            ORVFLog("A split line's rate was refused: %1", error.localizedDescription());
        transaction->endEditingWithFixupLineItem(record.paymentLineItem);
    });
}

bool validate(ORVMAssistantSession& session, ORVPaymentSessionRecord& record)
{
    bool valid = false;
    splitPerform(session, [&](ORVCAccountingContext&) {
        if (!record.paymentLineItem)
            return;
        // Negative means that money leaves the paying account.
        const orv::Decimal amount = record.paymentLineItem->accountAmount();
        const auto transaction = record.paymentLineItem->transaction();
        // A real split needs a negative total: -50 passes, 0 and 10 do not. The edited mark stays
        // as it is on this path.
        if (transaction->isSplit()) {
            valid = amount.isNegative();
            return;
        }
        // With a single receiving line zero is allowed as well, since the amount can still be
        // missing: -50 and 0 pass, 10 does not.
        valid = !(amount > orv::Decimal());
        const QList<LineItemRef> items = splitLineItems(record);
        const LineItemRef first = items.isEmpty() ? nullptr : items.first();
        // Untouched means all three at once: zero amount, empty memo and no category. Any one of
        // them filled in keeps the mark, so that the user's entry still counts as an edit.
        if (valid && first && first->accountAmount().isZero() && first->memo().isEmpty() && !first->account())
            record.editedSplit = false;
    });
    return valid;
}

} // namespace ORVPaymentSplit
