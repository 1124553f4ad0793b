#pragma once
// What the register's table controller reads of the model for its rows and its in-place edit,
// so that the controller itself handles line items only as handles: ids, split state, the
// relationships read for a band of rows at once, what a row shows (siblings, tags, status and
// which picture), the cleared toggle, the edit's context and its new transaction, and the commit
// of an edit into the register's context. Main thread, in the line items' context.
#include "platform/Date.h"
#include "platform/Error.h"
#include "platform/store/ManagedObject.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVCAccountingPrimaryAccount;
class ORVLineItemTableRepresentedObject;

namespace ORVLineItemTableRowReads {
using LineItemRef = std::shared_ptr<ORVCAccountingLineItem>;

// ---- Line items as handles ----
QString lineItemID(const LineItemRef& lineItem);
// Whether the line item's transaction is split.
bool isSplit(const LineItemRef& lineItem);
// The picture of a line item's row: its account's (or category's) picture; none in an adjustment
// without an account, else the uncategorized picture.
QImage pictureOfLineItem(const ORVCAccountingLineItem& lineItem);

// ---- Reading rows together ----
// The line items of `candidates` (nulls skipped) that share the first one's context, read with
// the relationships every row reads (its import sources, account, transaction type, the
// transaction's line items with their tags and accounts) in one read each; answers the objects
// to hold while the rows show (the line items among them) and puts the members' addresses in
// `members`. `sameContextAs`, when given, is the line item whose context the rows must share.
QList<orv::ManagedObjectRef> readRowsTogether(const QList<LineItemRef>& candidates, QSet<const void*>* members,
                                              const LineItemRef& sameContextAs = nullptr);
// The line item as an object to hold beside the rows' (the controller sees line items as opaque).
orv::ManagedObjectRef heldObject(const LineItemRef& lineItem);

// What the reuse kind of an entering row read: its transaction's split state and its siblings
// (kept for the refresh of the row shown for it). None without a transaction.
struct EnteringRow {
    bool isSplit = false;
    QList<LineItemRef> siblings;
};
std::optional<EnteringRow> readEnteringRow(const LineItemRef& lineItem);
// Whether the row's other side is a bank account (the row shows the transfer button).
bool isTransferToBankAccount(const EnteringRow& row);

// What a line item's row shows beyond the row template measured without a row, as flags: a tag
// line (one of its transaction's other line items has a tag), the split button, the transfer
// button (its other side is a bank account). Read from the relationships the rows read together.
enum RowContent : quint8 {
    RowContentTagLine = 1,
    RowContentSplitButton = 2,
    RowContentTransferButton = 4
};
quint8 rowContent(const LineItemRef& lineItem);
// The check number a line item's row shows ("" for none).
QString checkNumberText(const LineItemRef& lineItem);

// The line items, in the context of `sameContextAs`, whose rows show a tag line: the other line
// items of each tagged line item's transaction. Read from the tags' side (a fetch of the tags
// and their line items), so its cost follows the tagged line items, not the rows.
QList<LineItemRef> lineItemsShowingTags(const LineItemRef& sameContextAs);

// ---- What a row shows ----
// The picture a row shows, as the controller draws it.
struct RowPicture {
    enum class Kind {
        None,
        Attachment, // the thumbnail of the transaction's attachment
        Security, // the security's type badge (`securityType`; none when the security is unknown)
        LineItem, // the picture of one line item (`lineItems`, its account's)
        Composite // a split: the pictures of its first four line items (`lineItems`)
    };
    Kind kind = Kind::None;
    std::optional<qint64> securityType;
    QList<LineItemRef> lineItems;
};
// Fills the row's first sibling, split items with their tags, the tag text of the whole
// transaction and the status kind at `now`; `siblings`, when given, are the siblings read
// already (with the split flag `isSplit`). Answers the picture the row shows when `withPicture`
// (none otherwise: nothing is read for it).
RowPicture fillRow(ORVLineItemTableRepresentedObject& rowObject, const orv::Date& now, bool withPicture,
                   const QList<LineItemRef>* siblings = nullptr, std::optional<bool> isSplit = std::nullopt);
// The file of the row's transaction attachment; empty without one.
QUrl attachmentFileOfRow(const ORVLineItemTableRepresentedObject& rowObject);

// The row's other side when it is a real account with a register to go to; else none.
LineItemRef transferLineItemWithRegister(const ORVLineItemTableRepresentedObject& rowObject);

// ---- Changes ----
// Flips the cleared flag of the line item in `context` (a line item on a statement stays
// cleared); false when the line item is not in that context.
bool toggleCleared(ORVCAccountingContext& context, const LineItemRef& lineItem);

// A main-queue child of `parent` to edit in, deferring permanent ids of what it inserts; none
// (the reason logged) when the context makes none.
std::shared_ptr<ORVCAccountingContext> makeEditingChildContext(const std::shared_ptr<ORVCAccountingContext>& parent);
// The context the edit's context commits into.
std::shared_ptr<ORVCAccountingContext> parentContext(const std::shared_ptr<ORVCAccountingContext>& context);
// Commits the edit's context into its parent and calls `done` with the outcome and the reason.
void commitIntoParent(const std::shared_ptr<ORVCAccountingContext>& context, const std::function<void(bool, const orv::Error&)>& done);

bool hasPrimaryAccount(ORVCAccountingContext& context, const QString& accountID);
// The line item of that id in `context`; none when it is not there.
LineItemRef lineItemInContext(ORVCAccountingContext& context, const QString& lineItemID);
// A new transaction of the type (the account's default type when empty) and no amount in the
// account on `date`; none when the account or the type is not there.
LineItemRef insertNewTransaction(ORVCAccountingContext& context, const QString& accountID, const QString& transactionTypeID,
                                 const orv::Date& date);
bool canEditLineItem(const LineItemRef& lineItem);

// Why a line item cannot be edited here and where it can: a line item of a balance-sheet account
// is edited from its transaction's main account, a category's only there too.
struct EditElsewhere {
    bool fromBalanceSheetAccount = false;
    QString mainAccountName;
    QString mainLineItemID;
    std::shared_ptr<ORVCAccountingPrimaryAccount> mainAccount; // none when it is no primary account
};
EditElsewhere editElsewhere(const LineItemRef& lineItem);

// The date and account of the edited line item's transaction, for the next new transaction's date.
struct EditedTransaction {
    std::optional<orv::Date> date;
    QString accountID;
};
EditedTransaction editedTransaction(ORVCAccountingContext& context, const QString& lineItemID);
} // namespace ORVLineItemTableRowReads
