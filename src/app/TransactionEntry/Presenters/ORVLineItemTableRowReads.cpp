/*
 * Reads line items for the rows of a register, fills their row objects, and makes the small model
 * changes that start from a row. A band of line items can be loaded at once with readRowsTogether;
 * fillRow then derives one row's values, sets them on its row object and returns which picture to
 * show as a description, not an image. Edits work through a context: makeEditingChildContext gives
 * a child, objects are found in it by ID, and commitIntoParent commits it. The functions keep no
 * state between calls, so what must stay alive is held by the caller through the returned
 * pointers.
 */
#include "TransactionEntry/Presenters/ORVLineItemTableRowReads.h"

#include "Settings/Public/ORVCAccountingAccountBase_Display.h"
#include "Shell/Public/ORVApplicationLogCategory.h"
#include "TransactionEntry/Presenters/ORVLineItemExport.h"
#include "TransactionEntry/Presenters/ORVLineItemTableRepresentedObject.h"

#include "Accounting/Core/Attachments/ORVCAccountingTransaction_ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

namespace {

// "#name #name" of the tags in the given order; empty without tags.
QString rowReadsTagText(const QList<orv::ManagedObjectRef>& tags)
{
    // Objects that are not tags are passed over, so tags named food and trip give "#food #trip"
    // whatever else the list holds.
    QStringList words;
    for (const auto& object : tags)
        if (const auto tag = std::dynamic_pointer_cast<ORVCAccountingTag>(object))
            words.append(QStringLiteral("#%1").arg(tag->name()));
    return words.join(QLatin1Char(' '));
}

// The security of a security line item; none for others or an unknown security.
std::shared_ptr<ORVCAccountingSecurity> rowReadsSecurity(const ORVCAccountingLineItem& lineItem)
{
    // An object of another class becomes null in the cast, so callers test the result before use.
    return std::dynamic_pointer_cast<ORVCAccountingSecurity>(
        orv::objectFromVariant(lineItem.valueForKeyPath(QStringLiteral("pSecurityLineItem.pSecurity"))));
}

} // namespace

namespace ORVLineItemTableRowReads {

// The account's own picture wins. Without one, an adjustment has no picture and everything else
// gets the uncategorized image, also a line item that has neither account nor transaction.
QImage pictureOfLineItem(const ORVCAccountingLineItem& lineItem)
{
    if (const auto account = lineItem.account()) {
        // Not const: handed on without a copy (every row asks this).
        QImage picture = image(*account);
        // An account without a picture falls through to the same rules as a missing account.
        if (!picture.isNull())
            return picture;
    }
    const auto transaction = lineItem.transaction();
    if (transaction && transaction->adjustment())
        return {};
    return uncategorizedCategoryImage();
}

QString lineItemID(const LineItemRef& lineItem)
{
    return lineItem ? lineItem->uniqueID() : QString();
}

bool isSplit(const LineItemRef& lineItem)
{
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    return transaction && transaction->isSplit();
}

// Returns the objects that keep the loaded data in memory: the caller must hold the list for as
// long as the rows are to profit from the loading. The addresses put into `members` stand for line
// items only that long, too. Entries already in `members` stay.
QList<orv::ManagedObjectRef> readRowsTogether(const QList<LineItemRef>& candidates, QSet<const void*>* members,
                                              const LineItemRef& sameContextAs)
{
    // A row reads its line item's import sources, its transaction's line items and their tags:
    // to-many sets of their own, a few reads a row when each new row reads them alone. It also
    // reads the accounts of its line item and of the other side (amounts round by the account's
    // currency; the category's name and kind are shown) and its transaction's type, which the
    // context lets go as soon as nobody holds them, so that every row read them back one by one.
    // Read for many rows at once, each is one read per relationship; what is loaded already is
    // not read again.
    static const QStringList rowRelationships{
        QStringLiteral("pSources"), QStringLiteral("pAccount"), QStringLiteral("pTransaction.pTransactionType"),
        QStringLiteral("pTransaction.lineItems.pTags"), QStringLiteral("pTransaction.lineItems.pAccount")};
    // One call serves one context. It is the context of `sameContextAs`, or without that the
    // context of the first candidate that has one.
    std::shared_ptr<orv::ManagedObjectContext> context = sameContextAs ? sameContextAs->managedObjectContext() : nullptr;
    if (sameContextAs && !context)
        return {};
    QList<orv::ManagedObjectRef> band;
    band.reserve(candidates.size());
    for (const LineItemRef& item : candidates) {
        const auto itemContext = item ? item->managedObjectContext() : nullptr;
        // Without `sameContextAs`, candidates A and C of one context and B of another give the
        // band A, C: B is skipped, as are null candidates and those without a context.
        if (!itemContext || (context && itemContext != context))
            continue;
        // This changes `context` only for the first line item taken; later ones have passed the
        // comparison above.
        context = itemContext;
        if (members)
            members->insert(item.get());
        band.append(item);
    }
    QList<orv::ManagedObjectRef> objects =
        context && !band.isEmpty() ? context->prefetchRelationships(band, rowRelationships) : QList<orv::ManagedObjectRef>();
    objects += band; // held, so that no other line item takes an address of the set
    return objects;
}

// The result shares ownership, so the line item lives while it is held. Null stays null.
orv::ManagedObjectRef heldObject(const LineItemRef& lineItem)
{
    return lineItem;
}

// No value means no transaction, which differs from a transaction whose line item has no siblings.
// The two values read here fit the `isSplitRead` and `siblingsRead` arguments of fillRow, which
// then need not read them again.
std::optional<EnteringRow> readEnteringRow(const LineItemRef& lineItem)
{
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    if (!transaction)
        return std::nullopt;
    return EnteringRow{transaction->isSplit(), lineItem->orderedSiblingLineItems()};
}

bool isTransferToBankAccount(const EnteringRow& row)
{
    // value(0) gives null for an empty list, so a row without siblings answers false. The split
    // value of the row is not looked at here.
    const auto other = row.siblings.value(0);
    const auto account = other ? other->account() : nullptr;
    return account && account->accountKind() == 1;
}

// Tells from the model alone which optional parts a row needs, as bits that can be combined: a
// split transaction with a tagged other line gives RowContentTagLine | RowContentSplitButton.
quint8 rowContent(const LineItemRef& lineItem)
{
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    if (!transaction)
        return 0;
    quint8 content = 0;
    const QList<LineItemRef> lines = transaction->lineItems();
    LineItemRef other;
    for (const LineItemRef& line : lines) {
        // The line item's own tags do not count, in keeping with fillRow, which gathers tags from
        // the siblings only.
        if (!line || line == lineItem)
            continue;
        if (!other)
            other = line;
        if (!line->tags().isEmpty())
            content |= RowContentTagLine;
    }
    // The two buttons exclude each other: a split transaction gets the split button even when the
    // first other line item is in an account of kind 1.
    if (transaction->isSplit())
        content |= RowContentSplitButton;
    else if (const auto account = other ? other->account() : nullptr; account && account->accountKind() == 1)
        content |= RowContentTransferButton;
    return content;
}

QString checkNumberText(const LineItemRef& lineItem)
{
    return lineItem ? ORVLineItemTableText::checkNumberText(lineItem->transaction()) : QString();
}

// Goes from the tags to the rows rather than asking each row, so transactions without tags are not
// visited. The result is in the order found, not in a register's order.
QList<LineItemRef> lineItemsShowingTags(const LineItemRef& sameContextAs)
{
    const auto context = sameContextAs ? sameContextAs->managedObjectContext() : nullptr;
    if (!context)
        return {};
    // A row shows the tags of its transaction's other line items (fillRow): each tagged line
    // item's tags show on the rows of its siblings.
    QList<LineItemRef> shown;
    // These addresses stay valid because `shown` holds each line item entered here.
    QSet<const void*> added;
    // Addresses stand for objects only while the objects are held: the tagged line items are.
    QList<LineItemRef> taggedHeld;
    QSet<const void*> taggedSeen;
    for (const auto& tag : ORVCAccountingTag::orderedTagsForManagedObjectContext(*context))
        for (const auto& object : tag->lineItems()) {
            const auto tagged = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
            const auto transaction = tagged ? tagged->transaction() : nullptr;
            // A line item with two tags is reached once through each; the second time it is
            // skipped.
            if (!transaction || taggedSeen.contains(tagged.get()))
                continue;
            taggedHeld.append(tagged);
            taggedSeen.insert(tagged.get());
            // With lines A, B, C and tags on A and B, A reached first: A adds B and C, then B adds
            // only A, as C is in already. With a tag on A alone, A is not in the result.
            for (const LineItemRef& lineItem : transaction->lineItems())
                if (lineItem && lineItem != tagged && !added.contains(lineItem.get())) {
                    added.insert(lineItem.get());
                    shown.append(lineItem);
                }
        }
    return shown;
}

// The row object must have a line item, which is used without a test. Values the caller has read
// already can be passed in `siblingsRead` and `isSplitRead`; they must belong to this same line
// item, as they are not checked against it.
RowPicture fillRow(ORVLineItemTableRepresentedObject& rowObject, const orv::Date& now, bool withPicture,
                   const QList<LineItemRef>* siblingsRead, std::optional<bool> isSplitRead)
{
    const auto& lineItem = rowObject.lineItem();
    // Asked of the row object rather than the line item, so that inside showLineItem the one read
    // also serves the computed keys.
    const auto transaction = rowObject.lineItemTransaction();
    const quint64 kind = ORVLineItemTableStatus::statusKindForLineItem(*lineItem, now);
    const QList<LineItemRef> siblings = siblingsRead ? *siblingsRead : lineItem->orderedSiblingLineItems();
    // Has an effect only inside showLineItem. Elsewhere the value is dropped and
    // transactionIsSplit below reads the model.
    if (isSplitRead)
        rowObject.keepTransactionIsSplit(*isSplitRead);

    LineItemRef firstSibling = siblings.value(0);
    const auto type = transaction ? transaction->transactionType() : nullptr;
    if (type && type->securityIncomeTransactionType()) {
        const auto income = transaction->securityIncomeCategoryLineItem();
        firstSibling = (income && income != lineItem) ? income : siblings.value(0);
    }

    QList<ORVLineItemTableSplitItemRef> splitItems;
    QList<orv::ManagedObjectRef> allTags;
    // The split objects are made anew on each call, in sibling order, each with its own tag text.
    // `allTags` collects the tags for the whole row once each: siblings tagged a, b and b, c give
    // a, b, c.
    for (const auto& sibling : siblings) {
        auto item = std::make_shared<ORVLineItemTableSplitItemRepresentedObject>();
        item->setLineItem(sibling);
        item->setTagString(rowReadsTagText(sibling->orderedTagsByName()));
        splitItems.append(item);
        for (const auto& tag : sibling->tags())
            if (!allTags.contains(tag))
                allTags.append(tag);
    }
    // Tags with equal canonical names keep the order in which they were found. An object that is
    // not a tag sorts as an empty name and is left out of the text later.
    std::stable_sort(allTags.begin(), allTags.end(), [](const orv::ManagedObjectRef& a, const orv::ManagedObjectRef& b) {
        const auto left = std::dynamic_pointer_cast<ORVCAccountingTag>(a);
        const auto right = std::dynamic_pointer_cast<ORVCAccountingTag>(b);
        return (left ? left->canonicalName() : QString()) < (right ? right->canonicalName() : QString());
    });

    rowObject.setFirstSiblingLineItem(firstSibling);
    rowObject.setSplitLineItems(splitItems);
    rowObject.setTagString(rowReadsTagText(allTags));
    rowObject.setStatusKind(kind);
    RowPicture picture;
    // The row object is complete at this point; only the picture's description is left at its
    // defaults.
    if (!withPicture)
        return picture;
    // The order of these tests is the precedence: a split transaction with an attachment shows the
    // attachment, and a split security line item shows the security. When none applies, the kind
    // stays at its default.
    if (transaction && transaction->transactionFileAttachment()) {
        picture.kind = RowPicture::Kind::Attachment;
    } else if (lineItem->securityLineItem()) {
        picture.kind = RowPicture::Kind::Security;
        // An unknown security keeps the Security kind, with the type left at its default.
        if (const auto security = rowReadsSecurity(*lineItem))
            picture.securityType = security->securityType();
    } else if (rowObject.transactionIsSplit()) {
        picture.kind = RowPicture::Kind::Composite;
        // At most four siblings take part: six give the first four, two give both.
        picture.lineItems = siblings.mid(0, 4);
    } else if (firstSibling) {
        picture.kind = RowPicture::Kind::LineItem;
        // This is the other side chosen above, so for security income it is the income line item.
        picture.lineItems = {firstSibling};
    }
    return picture;
}

// The block hands its url out through `file`, which stays an empty QUrl when the row has no line
// item, transaction or attachment.
QUrl attachmentFileOfRow(const ORVLineItemTableRepresentedObject& rowObject)
{
    const auto transaction = rowObject.lineItem() ? rowObject.lineItem()->transaction() : nullptr;
    QUrl file;
    if (transaction && transaction->transactionFileAttachment())
        accessFileAttachmentUsingBlock(*transaction, [&file](const QUrl& url) { file = url; });
    return file;
}

LineItemRef transferLineItemWithRegister(const ORVLineItemTableRepresentedObject& rowObject)
{
    // This is the first sibling stored in the row object, so the answer is as current as the last
    // fillRow.
    const auto& transfer = rowObject.transferToAccountLineItem();
    const auto account = transfer ? transfer->account() : nullptr;
    return account && ORVLineItemExport::isPrimaryAccount(*account) ? transfer : nullptr;
}

// The result tells whether the line item was found in `context`, not whether the flag changed: a
// refused change is logged and still gives true. Nothing is committed here.
bool toggleCleared(ORVCAccountingContext& context, const LineItemRef& lineItem)
{
    if (!lineItem)
        return false;
    bool found = false;
    // The new value is the opposite of what the passed line item shows, not of what its
    // counterpart in `context` holds. Both values are read before the block, which then works only
    // on the object found by ID.
    const bool wasCleared = lineItem->cleared();
    const QString lineItemID = lineItem->uniqueID();
    // The call waits for the block, so the local variables captured by reference are still there
    // and `found` is set before it is returned.
    context.managedObjectContext()->performAndWait([&] {
        const auto editable = lineItemForId(context, lineItemID);
        if (!editable)
            return;
        found = true;
        orv::Error error;
        // A line item on a statement is never un-cleared here.
        const bool cleared = editable->statement() ? true : !wasCleared;
        // The setter is skipped when the value is right already, as for a cleared line item on a
        // statement.
        if (editable->cleared() != cleared && !editable->setCleared(cleared, &error))
            qCWarning(orvApplicationLog, "The cleared flag could not be changed: %s", qPrintable(error.localizedDescription()));
    });
    return found;
}

std::shared_ptr<ORVCAccountingContext> makeEditingChildContext(const std::shared_ptr<ORVCAccountingContext>& parent)
{
    if (!parent)
        return nullptr;
    orv::Error error;
    auto child = parent->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error);
    if (!child) {
        qCWarning(orvApplicationLog, "No context to edit in: %s", qPrintable(error.localizedDescription()));
        return nullptr;
    }
    // Set before the child is handed out, so that it applies to all the work done in it.
    child->setDeferObtainingPermanentIDs(true);
    return child;
}

std::shared_ptr<ORVCAccountingContext> parentContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    return context ? context->parentAccountingContext() : nullptr;
}

// `context` must not be null, unlike in parentContext. The outcome reaches the caller only through
// `done`.
void commitIntoParent(const std::shared_ptr<ORVCAccountingContext>& context, const std::function<void(bool, const orv::Error&)>& done)
{
    context->commitChangesAndContinue(done);
}

bool hasPrimaryAccount(ORVCAccountingContext& context, const QString& accountID)
{
    return bool(context.primaryAccountForId(accountID));
}

LineItemRef lineItemInContext(ORVCAccountingContext& context, const QString& lineItemID)
{
    return lineItemForId(context, lineItemID);
}

// Gives null and inserts nothing when the account or a requested type is not found in `context`.
LineItemRef insertNewTransaction(ORVCAccountingContext& context, const QString& accountID, const QString& transactionTypeID,
                                 const orv::Date& date)
{
    const auto account = context.primaryAccountForId(accountID);
    // The chosen type (the account's default without one) and a zero amount.
    const auto type = transactionTypeID.isEmpty()
        ? nullptr
        : std::dynamic_pointer_cast<ORVCAccountingTransactionType>(context.transactionTypeForID(transactionTypeID));
    // Keeps "no type asked for" apart from "type not found", both of which leave `type` null: an
    // empty ID goes on with the default type, while an unknown ID stops the insertion instead of
    // quietly using the default.
    const bool typeFound = transactionTypeID.isEmpty() || type;
    return account && typeFound ? account->insertNewTransactionOfType(type, date, std::nullopt, nullptr) : nullptr;
}

bool canEditLineItem(const LineItemRef& lineItem)
{
    return lineItem && ORVCAccountingTransactionEditor::canEditLineItem(lineItem);
}

EditElsewhere editElsewhere(const LineItemRef& lineItem)
{
    EditElsewhere answer;
    if (!lineItem)
        return answer;
    const auto account = lineItem->account();
    const auto transaction = lineItem->transaction();
    const auto mainLineItem = transaction ? transaction->mainLineItem() : nullptr;
    const auto mainAccount = mainLineItem ? mainLineItem->account() : nullptr;
    // This flag is about the line item's own account; the other fields describe the transaction's
    // main line item, which may be in a different account.
    answer.fromBalanceSheetAccount = account && account->accountKind() == ORVCAccountKindBalanceSheet;
    answer.mainAccountName = mainAccount ? mainAccount->name() : QString();
    answer.mainLineItemID = mainLineItem ? mainLineItem->uniqueID() : QString();
    // Null when the main account is not a primary account, though its name is still filled in
    // above.
    answer.mainAccount = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(mainAccount);
    return answer;
}

// The line item is looked up afresh by ID in `context`, so the answer reflects that context's
// state. When it is not found, the date has no value and the account ID is empty.
EditedTransaction editedTransaction(ORVCAccountingContext& context, const QString& lineItemID)
{
    const LineItemRef lineItem = lineItemForId(context, lineItemID);
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    const auto account = lineItem ? lineItem->account() : nullptr;
    return {transaction ? transaction->date() : std::nullopt, account ? account->uniqueID() : QString()};
}

} // namespace ORVLineItemTableRowReads
