// Applying a template to a line item: the chosen fields go into the line item's transaction,
// the line-item templates become its other line items, scaled so that the transaction still
// balances. The template itself does not change.

#include "Accounting/Templates/Model/ORVCAccountingTemplateModelSupport.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

namespace {

using TemplateApplicationLineItemRef = std::shared_ptr<ORVCAccountingLineItem>;

// Logs a refused setter and lets applying go on with the next field. The error has to stay a
// reference: callers fill it in the other argument of the same call, and a copy could be made
// before the setter has run.
void templateApplicationReport(bool done, const orv::Error& failure)
{
    // Amounts are not written: the error names the field, not the money.
    if (!done)
        ORVFLog("Applying a template could not set a field: %1", orvcTemplateFailureSummary(failure));
}

bool templateApplicationAllowsType(const ORVCAccountingAccountBase& account, const ORVCAccountingTransactionType& type)
{
    const QList<quint64> allowed = ORVCAccountingAccountBaseClassTables::validTransactionBaseTypesForAccountClass(account.accountClass());
    return allowed.contains(quint64(type.baseType()));
}

void templateApplicationSetTransactionNumber(ORVCAccountingTransaction& transaction, const ORVCAccountingPrimaryAccount& account)
{
    orv::Error failure;
    // Reads the type the transaction has now, not the template's, so a type refused for the
    // account has no say. A check keeps a number it already has, else takes the account's next one
    // if there is one; with another type, or none, the number is cleared.
    const auto type = transaction.transactionType();
    if (type && type->baseType() == ORVCAccountingBaseTypeCheck) {
        if (!transaction.checkNumber())
            if (const auto next = nextTransactionNumber(account))
                templateApplicationReport(transaction.setCheckNumber(*next, &failure), failure);
        return;
    }
    templateApplicationReport(transaction.setCheckNumber(QVariant(), &failure), failure);
}

} // namespace

// Refused fields are only logged, so the caller gets no sign of them. The type is set before the
// number, which depends on it, and the line item's amount before its siblings, which are scaled to
// it.
void ORVCAccountingTransactionTemplate::applyToLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem,
                                                        ORVCAccountingTransactionFieldOptions options)
{
    if (!lineItem)
        return;
    const auto transaction = lineItem->transaction();
    if (!transaction)
        return;
    orv::Error failure;
    const auto account = lineItem->account();
    // Taken before anything changes: without the amount option this is the line item's own amount,
    // and it is set again at the end whatever the edits between did to it.
    const std::optional<orv::Decimal> newAmount =
        (options & ORVCAccountingTransactionFieldAmount) ? amount() : lineItem->transactionAmount();

    if (options & ORVCAccountingTransactionFieldTransactionType) {
        const auto type = transactionType();
        if (type && account && templateApplicationAllowsType(*account, *type))
            templateApplicationReport(transaction->setTransactionType(type, &failure), failure);
    }
    if (options & ORVCAccountingTransactionFieldTitle)
        templateApplicationReport(transaction->setTitle(title(), &failure), failure);
    if (options & ORVCAccountingTransactionFieldNote)
        templateApplicationReport(transaction->setNote(note(), &failure), failure);
    if (options & ORVCAccountingTransactionFieldTransactionNumber)
        if (const auto primary = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account))
            templateApplicationSetTransactionNumber(*transaction, *primary);

    // A return between here and endEditingWithFixupLineItem would leave the edit open.
    transaction->beginEditing();
    if (options & ORVCAccountingTransactionFieldAmount)
        templateApplicationReport(lineItem->setTransactionAmount(amount(), &failure), failure);

    TemplateApplicationLineItemRef fixupLineItem;
    if (options & ORVCAccountingTransactionFieldLineItems) {
        const auto heldBehavior = orvcRoundingBehavior(transaction->currency()); // kept alive for the arithmetic below
        const orv::DecimalBehavior* behavior = heldBehavior.get();
        QList<TemplateApplicationLineItemRef> siblings = lineItem->orderedSiblingLineItems();
        const QList<LineRef> lines = orderedLineItems();
        orv::Decimal fixedTotal;
        for (const auto& line : lines)
            if (line->fixedAmount() && line->transactionAmount())
                fixedTotal = fixedTotal.adding(*line->transactionAmount(), behavior);
        // Each side is the negated sum that the lines that are not fixed must cover. Template -100
        // with lines of 20 fixed and 80 free, applied to a line item of -180: -100 + 20 = -80 and
        // -180 + 20 = -160, so the ratio is 2, the free line becomes 160, and 20 + 160 balances
        // -180.
        const std::optional<orv::Decimal> templateSide =
            amount() ? std::optional<orv::Decimal>(amount()->adding(fixedTotal, behavior)) : std::nullopt;
        const std::optional<orv::Decimal> lineItemSide = lineItem->transactionAmount()
            ? std::optional<orv::Decimal>(lineItem->transactionAmount()->adding(fixedTotal, behavior))
            : std::nullopt;
        // With no amount on the line item the ratio stays one and the template's amounts are
        // copied as they are. Zero avoids a division by zero when the template has no free part;
        // the free lines then get zero and the rest is left to the fixup line.
        orv::Decimal ratio = orv::Decimal::one();
        if (lineItemSide)
            ratio = (!templateSide || templateSide->isZero()) ? orv::Decimal() : lineItemSide->dividing(*templateSide);

        for (const auto& line : lines) {
            // Existing siblings are reused in order before new ones are inserted: with three
            // siblings and two lines, the first two are rewritten and the third is deleted after
            // the loop.
            TemplateApplicationLineItemRef sibling = siblings.isEmpty() ? transaction->insertNewLineItem() : siblings.takeFirst();
            if (!sibling)
                continue;
            const auto lineAccount = line->account();
            // A line that names the line item's own account leaves the sibling's account alone,
            // which keeps both sides from landing in one account.
            if (!(account && lineAccount == account))
                sibling->setAccount(lineAccount);
            templateApplicationReport(sibling->setMemo(line->memo(), &failure), failure);
            // A fixed line keeps its amount unless it is the only other side, which must take
            // whatever balances: 80 for a line item of -80, though the template says 50. Otherwise
            // the last free line is the fixup line; with several lines, all fixed, there is none.
            if (line->fixedAmount()) {
                if (lines.size() != 1)
                    templateApplicationReport(sibling->setTransactionAmount(line->transactionAmount(), &failure), failure);
                else
                    fixupLineItem = sibling;
            } else {
                const auto value = line->transactionAmount();
                templateApplicationReport(
                    sibling->setTransactionAmount(value ? std::optional<orv::Decimal>(value->multiplying(ratio, behavior)) : std::nullopt,
                                                  &failure),
                    failure);
                fixupLineItem = sibling;
            }
        }
        for (const auto& leftOver : siblings)
            (void)transaction->deleteLineItem(leftOver); // a line that cannot go stays; balancing absorbs it
    }

    if (lineItem->transactionAmount() != newAmount)
        ORVFLog("amounts not equal before fix up");
    templateApplicationReport(lineItem->setTransactionAmount(newAmount, &failure), failure);
    (void)transaction->endEditingWithFixupLineItem(fixupLineItem); // balancing reports its own problems
    ORVFSoftAssert(lineItem->transactionAmount() == newAmount, "At this point the amounts should be equal");
}
