#pragma once
// What the account page's register reads of the model: a reload (the account's rows by pages while
// it shows the whole account, else every row once, kept by the page's filter and search and split
// by the resolve grouping, with the remembered selection and splits to expand looked up), the rows
// of a paged register by place, the copies a paste or drop makes in the account, and the export's
// rows. Each read waits for the context's queue; main thread only. The copies are left
// uncommitted: the page's table answers commit them through the document's door.
#include "platform/Date.h"
#include "platform/store/ManagedObject.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVCAccountingPrimaryAccount;
class ORVFTabularDataWriter;
class ORVLineItemDescriptor;
class ORVPagedAccountRegister;
class ORVPrimaryAccountLineItemFilter;

namespace ORVPrimaryAccountRegisterGrouping {
// The mark date of the import badges: one day before now.
orv::Date dateForImportBadging(orv::Date now);
// Whether the line item goes into "New and Uncleared" (its attributes at the mark date, whether it
// is in a statement and whether it is cleared): uncleared outside statements always; otherwise
// only when imported with a source of match type 1, 2 or 3 since the mark.
bool isEmphasized(quint64 attributes, bool inStatement, bool cleared);
} // namespace ORVPrimaryAccountRegisterGrouping

namespace ORVPrimaryAccountTransactionListReads {

using LineItems = QList<std::shared_ptr<ORVCAccountingLineItem>>;

struct ReloadRequest {
    std::shared_ptr<ORVCAccountingContext> context;
    QString accountID;
    QString search;
    orv::Date now;
    // No filter, no search and no grouping: the register may read by pages.
    bool wholeAccount = false;
    const ORVPrimaryAccountLineItemFilter* filter = nullptr;
    bool grouping = false;
    // Whether the remembered selection must end up visible (the filter goes when it hides it all).
    bool makeVisible = false;
    std::optional<QStringList> idsToSelect;
    std::optional<QStringList> idsToExpand;
};

struct Reloaded {
    // Whether the paged register was opened (the rows are then read by place).
    bool paged = false;
    // Whether the account has no rows at all (the register's empty text).
    bool accountEmpty = true;
    LineItems shown;
    std::optional<LineItems> emphasized;
    LineItems toSelect;
    LineItems toExpand;
    // The filter would hide every remembered row: the page should clear its filters (nothing else
    // read is to be shown).
    bool clearFilters = false;
    // The register fetch (its transactions and currencies loaded while shown); null when none.
    std::shared_ptr<const void> heldRows;
    // The shown rows' import sources read in one go for the grouping; none to keep what is held.
    std::optional<QList<orv::ManagedObjectRef>> heldSources;
    // How often every row of the account was read.
    int wholeReads = 0;
};
// Opens or closes `pagedRows` as the request allows.
Reloaded reload(const ReloadRequest& request, ORVPagedAccountRegister& pagedRows);

// Every row of the paged register's account, and what holds them; none when it cannot be read.
struct WholeRegister {
    LineItems lineItems;
    std::shared_ptr<const void> held;
};
std::optional<WholeRegister> readWholeRegister(const std::shared_ptr<ORVCAccountingContext>& context, ORVPagedAccountRegister& pagedRows);
// The paged register's row at the place, and a row's place.
std::shared_ptr<ORVCAccountingLineItem> lineItemAt(const std::shared_ptr<ORVCAccountingContext>& context,
                                                   ORVPagedAccountRegister& pagedRows, qint64 place);
std::optional<qint64> placeOf(const std::shared_ptr<ORVCAccountingContext>& context, ORVPagedAccountRegister& pagedRows,
                              const std::shared_ptr<ORVCAccountingLineItem>& lineItem);
// The paged register's rows with those ids.
LineItems pagedLineItemsWithIDs(const std::shared_ptr<ORVCAccountingContext>& context, const ORVPagedAccountRegister& pagedRows,
                                const QStringList& ids);
// The line items among `lineItems` with those ids, in `lineItems`' order.
LineItems lineItemsWithIDsAmong(const std::shared_ptr<ORVCAccountingContext>& context, const LineItems& lineItems, const QStringList& ids);

// Whether the described line item is a row of the account already.
bool isDescribedInAccount(const std::shared_ptr<ORVCAccountingContext>& context, const ORVLineItemDescriptor& descriptor,
                          const QString& accountID);
// Copies of the described transactions in the account in `context`; their ids.
QStringList insertCopies(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                         const QList<std::shared_ptr<ORVLineItemDescriptor>>& descriptors);
// Calls `show` on the context's queue with the transfer's other account (a primary account) and
// the transfer's id; not at all for a transfer into another kind of account.
void readTransferAccount(const std::shared_ptr<ORVCAccountingContext>& context, const std::shared_ptr<ORVCAccountingLineItem>& transfer,
                         const std::function<void(ORVCAccountingPrimaryAccount* account, const QString& transferID)>& show);
// The register's rows of the line items, with their header row, read where they live.
void writeRows(const std::shared_ptr<ORVCAccountingContext>& context, const LineItems& lineItems, ORVFTabularDataWriter& writer);

} // namespace ORVPrimaryAccountTransactionListReads
