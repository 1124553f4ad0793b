#pragma once
// What the model objects of the sidebar answer: groups, primary accounts, budgets and reports make
// their displayable items and their tree nodes, and groups and accounts compute the values the
// rows show. Everything here runs on the queue of the objects' accounting context.
#include "SourceList/Presenters/ORVDocumentSourceListNode.h"

#include "platform/Decimal.h"
#include "platform/store/ManagedObject.h"

#include <QHash>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingCurrency;
class ORVCAccountingCurrencyInfo;
class ORVCAccountingGroup;
class ORVCAccountingLoanCollateral;
class ORVCAccountingPrimaryAccount;

namespace ORVSourceListModelObjects {

// The item of an account, budget or report (a report without a definition has none); a null item
// for groups and any other object.
ORVDisplayableItem makeNewDisplayableItem(const orv::ManagedObjectRef& object);
// A group's item for members of the kind (Account, Budget or Report).
ORVDisplayableItem makeNewDisplayableItemForGroup(const ORVCAccountingGroup& group, ORVDocumentSourceListNodeType kind);
// The row of the object for the item, or none: only for an item of the object's kind whose
// identifier is the object's unique id. Hidden accounts have no row.
ORVDocumentSourceListNodeRef makeNewSourceListNode(const orv::ManagedObjectRef& object, quint64 style, const ORVDisplayableItem& item,
                                                   const std::shared_ptr<ORVCAccountingContext>& context);

// Folds the members' badges into a group's: any update, else any error, else the sum of new items.
void applyGroupBadge(ORVDocumentSourceListNode& group, const ORVDocumentSourceListNodes& members);

// Account values (balance plus holdings, in the account's own currency) already computed during one
// pass over a tree, by account unique id: a group's total then reuses its members' values. Only for
// one pass on one context: the values are not kept up to date.
struct ValueCache {
    QHash<QString, orv::Decimal> accountValues;
    // Read ahead by prepareValueCache (absent entries are read one at a time): each account's
    // balance after its last line item, each group's members that have values (accounts and
    // groups, in the group's order, hidden ones included), the loans on each asset by position.
    QHash<QString, orv::Decimal> balances;
    QHash<QString, QList<orv::ManagedObjectRef>> groupMembers;
    std::optional<QHash<QString, QList<std::shared_ptr<ORVCAccountingLoanCollateral>>>> collateralsByAsset;
    QHash<QString, orv::ManagedObjectRef> accountsByID;
    // The currencies met during the pass, by unique id. The context keeps an object only while
    // someone holds it; held here, each currency keeps its description and the description its
    // formatter for the whole pass instead of being read and made again for every row.
    QHash<QString, std::shared_ptr<ORVCAccountingCurrency>> currencies;
};

// The currency, held by the cache for the rest of its pass (the one already held when another
// object of the same currency comes).
std::shared_ptr<ORVCAccountingCurrency> holdCurrency(ValueCache& cache, const std::shared_ptr<ORVCAccountingCurrency>& currency);
// The currency of the unique id, read once a pass.
std::shared_ptr<ORVCAccountingCurrency> currencyForID(ValueCache& cache, const QString& uniqueID, ORVCAccountingContext& context);

// Reads what the values of the accounts and groups (and of every group and account inside them)
// need in a few batched reads: the members of all the groups level by level, the loans of all
// assets, the balances of all the accounts together.
void prepareValueCache(ValueCache& cache, const QList<orv::ManagedObjectRef>& objects, ORVCAccountingContext& context);

// Whether the object has source-list values (accounts and groups).
bool hasSourceListValue(const orv::ManagedObjectRef& object);
// An account's balance (plus its holdings) converted into the currency; a group's total of its
// members (hidden ones included). None for other objects, for a group without valued members, and
// for a total a member of which cannot be converted for want of a rate.
std::optional<orv::Decimal> valueOfSourceListNodeInCurrency(const orv::ManagedObjectRef& object, const ORVCAccountingCurrencyInfo& currency,
                                                            ORVCAccountingContext& context, ValueCache* cache = nullptr);
// A real-estate asset's value together with its collateralised loans; a group's value; none
// otherwise (and when a loan's account is gone).
std::optional<orv::Decimal> collapsedValueOfSourceListNodeInCurrency(const orv::ManagedObjectRef& object,
                                                                     const ORVCAccountingCurrencyInfo& currency, ORVCAccountingContext& context,
                                                                     ValueCache* cache = nullptr);

// The model object an item stands for: the account, budget, report or group; none otherwise.
orv::ManagedObjectRef objectForDisplayableItem(const ORVDisplayableItem& item, ORVCAccountingContext& context);

} // namespace ORVSourceListModelObjects
