#pragma once
// What the account pages' registers read of the model for their tables: the line items' ids and
// days, the selection's total, the asset register's rows and remembered selection, and what a drop
// onto the asset register is (rows of one day to move, or an imported line item to merge), and the
// copies a paste makes in the account. Each read waits for the context's queue (a null context
// reads in place where it says so); main thread only. The copies are left uncommitted: the page's
// table answers commit them through the document's door.
#include "platform/Calendar.h"
#include "platform/Date.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVLineItemDescriptor;

namespace ORVPrimaryAccountRegisterReads {

using LineItems = QList<std::shared_ptr<ORVCAccountingLineItem>>;

// The unique ids of the line items in their order (null ones left out), read on the context's
// queue, in place without a context.
QStringList uniqueIDs(const std::shared_ptr<ORVCAccountingContext>& context, const LineItems& lineItems);
// The line item's id, and the day of its transaction (none without one), read the same way.
QString uniqueID(const std::shared_ptr<ORVCAccountingContext>& context, const std::shared_ptr<ORVCAccountingLineItem>& lineItem);
std::optional<orv::Date> transactionDay(const std::shared_ptr<ORVCAccountingContext>& context,
                                        const std::shared_ptr<ORVCAccountingLineItem>& lineItem);
// The line items of the ids that are in the context, in the ids' order.
LineItems lineItemsWithIDs(const std::shared_ptr<ORVCAccountingContext>& context, const QStringList& ids);
// The context's calendar (the user's without a context).
orv::Calendar calendar(const std::shared_ptr<ORVCAccountingContext>& context);

// The selection of an account's register: its ids, and "3 of 10 selected: total" in the account's
// currency (empty for an empty selection). None when the account is not there (or, with
// `deletedIsGone`, is deleted).
struct Selection {
    QStringList ids;
    QString totalText;
};
std::optional<Selection> readSelection(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                                       const LineItems& selection, std::optional<qint64> shownCount, bool deletedIsGone);

// ---- The asset register ----

// Every line item of the account in register order, with what holds their transactions and
// currencies loaded while shown, and the line items of `idsToSelect` (when given) that are there.
struct AssetRows {
    LineItems lineItems;
    std::shared_ptr<const void> held; // null when the account is not there
    LineItems toSelect;
};
AssetRows readAssetRegister(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                            const std::optional<QStringList>& idsToSelect);

// Copies of the described transactions in the account, in `context`, with the account's running
// balances held for all of them; the copies' ids, or none (the first copy that cannot be made
// ends the paste) when the account is not there or a copy could not be made.
std::optional<QStringList> insertCopies(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                                        const QList<std::shared_ptr<ORVLineItemDescriptor>>& descriptors);

// What is dragged: the first described line item found in the context, and whether all the
// descriptions are of one day.
struct Drag {
    std::shared_ptr<ORVCAccountingLineItem> lineItem;
    bool oneDay = true;
    orv::Calendar calendar;
};
Drag readDrag(const std::shared_ptr<ORVCAccountingContext>& context, const QList<std::shared_ptr<ORVLineItemDescriptor>>& descriptors);
// Whether exactly one of the two line items has a source of one of the registered import kinds.
bool offersMerge(const std::shared_ptr<ORVCAccountingContext>& context, const std::shared_ptr<ORVCAccountingLineItem>& dragged,
                 const std::shared_ptr<ORVCAccountingLineItem>& target);
// The run of rows of the section on the line item's day around it: [first, pastLast); none when
// the line item is not in the section.
struct DayRun {
    qsizetype first = -1;
    qsizetype pastLast = -1;
};
DayRun dayRunAround(const std::shared_ptr<ORVCAccountingContext>& context, const LineItems& section,
                    const std::shared_ptr<ORVCAccountingLineItem>& lineItem, const orv::Calendar& calendar);
// The ids of the described line items found in `context`, and the day of the first one's
// transaction.
struct Moved {
    QStringList ids;
    std::optional<orv::Date> firstDay;
    orv::Calendar calendar;
};
Moved readMoved(const std::shared_ptr<ORVCAccountingContext>& context, const QList<std::shared_ptr<ORVLineItemDescriptor>>& descriptors);
// How a merge question names a line item: a trade as its trade ("10 shares XYZ @ 12.50 per share"),
// other lines by title; empty when it is not there.
QString mergeTitle(const std::shared_ptr<ORVCAccountingContext>& context, const QString& lineItemID);

} // namespace ORVPrimaryAccountRegisterReads
