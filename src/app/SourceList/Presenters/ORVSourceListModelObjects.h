#pragma once
// What the model objects of the sidebar answer: groups, primary accounts, budgets and reports make
// their displayable items and their tree nodes, and groups and accounts compute the values the
// rows show. Everything here runs on the queue of the objects' accounting context.
#include "SourceList/Presenters/ORVDocumentSourceListNode.h"

#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"

#include "platform/Decimal.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectID.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <optional>
#include <utility>

class ORVCAccountingContext;
class ORVCAccountingCurrency;
class ORVCAccountingCurrencyInfo;
class ORVCAccountingLoanCollateral;
class ORVCAccountingPrimaryAccount;
class ORVFNumberFormatter;

namespace ORVSourceListModelObjects {

// The item of an account, budget or report (a report without a definition has none); a null item
// for groups and any other object.
ORVDisplayableItem makeNewDisplayableItem(const orv::ManagedObjectRef& object);

// A primary account as the store holds it, read as plain values without making its object.
struct StoredAccount {
    // Read for the values.
    orv::ManagedObjectID objectID;
    QString uniqueID;
    qint64 accountClass = 0;
    // Read for the rows.
    QString name;
    bool hidden = false;
    // Read for the values: the object id of its currency; null without one.
    orv::ManagedObjectID currency;
};
// What a read of the stored accounts is for: the rows (with names and hidden flags; no currency,
// no object id), the values (with the object id and the currency; no name, not hidden) or both
// (a build whose read the value update takes over). All in the store's order.
enum class StoredAccountRead {
    Rows,
    Values,
    RowsAndValues
};
// Every primary account in one read of the store's values; none where only objects can answer
// (unsaved changes in the context or its parents), and the caller then reads objects.
std::optional<QList<StoredAccount>> readStoredAccounts(ORVCAccountingContext& context, StoredAccountRead read);

// What one build has already made, so that each is made once a build: the row icons by icon kind
// and base name (rows of one kind share one icon), and the objects' items as makeNewDisplayableItem
// makes them (the entry holds its object, so that the address stays its key). Only for one build
// on one context: nothing here is kept up to date.
struct NodeCache {
    QHash<std::pair<qint64, QString>, QIcon> icons;
    // The icons of account rows by icon kind and account class.
    QHash<std::pair<qint64, qint64>, QIcon> accountIcons;
    QHash<const orv::ManagedObject*, std::pair<orv::ManagedObjectRef, ORVDisplayableItem>> items;
    // The accounts read as stored values (by place in StoredAccountGroups::accounts) that have
    // rows: those the section's groups place.
    std::vector<bool> placedStoredAccounts;
};
// makeNewDisplayableItem, made once a build for each object.
ORVDisplayableItem displayableItemForObject(NodeCache& cache, const orv::ManagedObjectRef& object);

// The row of the object for the item, or none: only for an item of the object's kind whose
// identifier is the object's unique id. Hidden accounts have no row. With a cache, what the rows
// of one build share is made once.
ORVDocumentSourceListNodeRef makeNewSourceListNode(const orv::ManagedObjectRef& object, quint64 style, const ORVDisplayableItem& item,
                                                   const std::shared_ptr<ORVCAccountingContext>& context, NodeCache* cache = nullptr);

// The accounts section as the store holds it, read without making account or group objects:
// every primary account (readStoredAccounts), every group (ORVCAccountingGroup::readStoredGroups),
// and the members of the top-level group and of every group inside it, in their order, as the
// groups resolve them (arrangedGroupableObjects): groups and accounts by their places in `groups`
// and `accounts`; items that name nothing are left out.
struct StoredAccountGroups {
    struct Member {
        qsizetype group = -1;
        qsizetype account = -1;
    };
    QList<StoredAccount> accounts;
    QList<ORVCAccountingGroup::StoredGroup> groups;
    // By place in `groups`; empty for the groups the top-level group does not reach.
    QList<QList<Member>> members;
    // Whether the top-level group reaches the group (by place in `groups`).
    QList<bool> reached;
    // The top-level group's place in `groups`; -1 when the document has none.
    qsizetype topLevel = -1;
    // The places of the accounts and groups by unique id.
    QHash<QString, qsizetype> accountPlaces;
    QHash<QString, qsizetype> groupPlaces;
    // What the accounts were read for.
    StoredAccountRead read = StoredAccountRead::Rows;
};
// None where only objects can answer (unsaved changes), where an account has no unique id or
// shares it, where two groups share a unique id, or where a group holds members of other kinds:
// the caller then reads objects. The accounts are read for the rows or for the values.
std::optional<StoredAccountGroups> readStoredAccountGroups(const QString& topLevelID, ORVCAccountingContext& context,
                                                           StoredAccountRead read = StoredAccountRead::Rows);
// The accounts (places in `stored.accounts`) in name order, as the store orders them (ties by
// key): one read of the few the sidebar lists outside groups, rather than ordering every account.
// None when the store cannot answer.
std::optional<QList<qsizetype>> orderStoredAccountsByName(const StoredAccountGroups& stored, const QList<qsizetype>& accounts,
                                                          ORVCAccountingContext& context);
// makeNewSourceListNode for the account (its place in `stored.accounts`) read as stored values,
// with the item makeNewDisplayableItem makes for its object; notes the account as placed in the
// cache when it has a row.
ORVDocumentSourceListNodeRef makeNewSourceListNodeForStoredAccount(const StoredAccountGroups& stored, qsizetype account, quint64 style,
                                                                   const std::shared_ptr<ORVCAccountingContext>& context, NodeCache& cache);
// The row of a member of the group whose item is `groupItem`, as makeNewSourceListNode makes it
// for the member's object: a group with the rows of its members, or an account.
ORVDocumentSourceListNodeRef makeNewSourceListNodeForStoredMember(const StoredAccountGroups& stored,
                                                                  const StoredAccountGroups::Member& member, quint64 style,
                                                                  const ORVDisplayableItem& groupItem,
                                                                  const std::shared_ptr<ORVCAccountingContext>& context, NodeCache& cache);

// Folds the members' badges into a group's: any update, else any error, else the sum of new items.
void applyGroupBadge(ORVDocumentSourceListNode& group, const ORVDocumentSourceListNodes& members);

// What one pass over a tree has already computed and read, so that nothing is computed twice: a
// group's total reuses its members' values and its parents reuse its total. Only for one pass on
// one context: nothing here is kept up to date.
struct ValueCache {
    // Read ahead by prepareValueCache (absent entries are read one at a time): each group's
    // members that have values (accounts and groups, in the group's order, hidden ones included),
    // the loans on each asset by position (and each account's balance, in its entry below).
    QHash<QString, QList<orv::ManagedObjectRef>> groupMembers;
    std::optional<QHash<QString, QList<std::shared_ptr<ORVCAccountingLoanCollateral>>>> collateralsByAsset;
    QHash<QString, orv::ManagedObjectRef> accountsByID;
    // The currencies met during the pass, by unique id. The context keeps an object only while
    // someone holds it; held here, each currency keeps its description and the description its
    // formatter for the whole pass instead of being read and made again for every row.
    QHash<QString, std::shared_ptr<ORVCAccountingCurrency>> currencies;
    // The currencies of accounts read as stored values, by the currency's object id: the held
    // currency of its unique id, and that id (none for a currency without a unique id).
    struct HeldCurrency {
        std::shared_ptr<ORVCAccountingCurrency> currency;
        QString uniqueID;
    };
    QHash<orv::ManagedObjectID, HeldCurrency> currenciesByObjectID;

    // What the pass has read of an account, at its first use: its unique id, its currency (and
    // the currency of that id the pass holds), and its own value (balance plus holdings, in its
    // own currency) once computed. The entry holds the account, so that its address stays its key.
    struct Account {
        orv::ManagedObjectRef object;
        QString uniqueID;
        std::shared_ptr<ORVCAccountingCurrency> currency;
        QString currencyID;
        std::shared_ptr<ORVCAccountingCurrency> heldCurrency;
        std::optional<orv::Decimal> ownValue;
        // The balance after its last line item, when prepareValueCache read it ahead.
        std::optional<orv::Decimal> balance;
        // Whether the account holds securities, when it was read from the store's values (the
        // object is then a fault that is not loaded for it); otherwise the object is asked.
        std::optional<bool> holdsSecurities;
    };
    QHash<const orv::ManagedObject*, Account> accounts;
    // A group's total in a currency (by the currency's id), computed once a pass. The entry holds
    // the group. `state`: 0 no value, 1 an amount, 2 no rate for a member.
    struct GroupTotal {
        orv::ManagedObjectRef group;
        int state = 0;
        orv::Decimal amount;
    };
    QHash<std::pair<const orv::ManagedObject*, QString>, GroupTotal> groupTotals;
    // Texts already formatted, by formatter (held) and value: equal values format alike.
    struct Texts {
        std::shared_ptr<ORVFNumberFormatter> formatter;
        QHash<orv::Decimal, QString> texts;
    };
    QHash<const ORVFNumberFormatter*, Texts> formatted;
};

// The currency, held by the cache for the rest of its pass (the one already held when another
// object of the same currency comes).
std::shared_ptr<ORVCAccountingCurrency> holdCurrency(ValueCache& cache, const std::shared_ptr<ORVCAccountingCurrency>& currency);
// The currency of the unique id, read once a pass.
std::shared_ptr<ORVCAccountingCurrency> currencyForID(ValueCache& cache, const QString& uniqueID, ORVCAccountingContext& context);
// Tells the cache the account's unique id, just read, so that the pass does not read it again.
void noteAccount(ValueCache& cache, const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, const QString& uniqueID);

// The held currency of the currency with the object id, read once a pass; none for a null id, a
// currency that is gone, or one without a unique id.
const ValueCache::HeldCurrency& currencyForObjectID(ValueCache& cache, const orv::ManagedObjectID& objectID,
                                                    ORVCAccountingContext& context);
// Tells the cache what the store holds of the account, whose object may be a fault that stays
// unloaded: the pass takes its unique id, currency (currencyForObjectID) and whether it holds
// securities from here.
void noteStoredAccount(ValueCache& cache, const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, const StoredAccount& stored,
                       ORVCAccountingContext& context);
// The account's currency as holdCurrency answers it, read once a pass.
std::shared_ptr<ORVCAccountingCurrency> heldCurrencyOfAccount(ValueCache& cache,
                                                              const std::shared_ptr<ORVCAccountingPrimaryAccount>& account);
// The value as the formatter writes it, formatted once a pass for equal values.
QString formattedValue(ValueCache& cache, const std::shared_ptr<ORVFNumberFormatter>& formatter, const orv::Decimal& value);

// The value update's pass over the accounts section read as stored values (the accounts, their
// groups and the groups' members, as readStoredAccountGroups reads them for the values), computing
// what the pass over objects computes without making an object of an account or a group, except
// for an account that holds securities (its holdings) and a loan's account the read does not hold.
struct StoredValuePass {
    // Held, not copied: the build's read may be shared with the pass.
    std::shared_ptr<const StoredAccountGroups> read;
    const StoredAccountGroups& stored() const { return *read; }
    // By place in `stored.accounts`: the held currency, the balance after the last line item and
    // the own value (balance plus holdings, in its own currency) once computed.
    struct Account {
        ValueCache::HeldCurrency currency;
        orv::Decimal balance;
        std::optional<orv::Decimal> ownValue;
    };
    QList<Account> accounts;
    // By place in `stored.groups`: the group's total in the currency of the id it was last asked
    // in (the groups' rows all ask in the display currency). `state` as in ValueCache::GroupTotal;
    // -1 not computed.
    struct GroupTotal {
        QString currencyID;
        int state = -1;
        orv::Decimal amount;
    };
    QList<GroupTotal> groupTotals;
};
// The pass's reads: the accounts and groups, the loans of all assets and the balances of all the
// accounts in one read by their object ids. None where the pass is left to objects: where
// readStoredAccountGroups answers none, where an account's currency is not named by the values
// (none, or one without a unique id) or where the store cannot answer the balances (unsaved
// changes among them). `built`, the accounts section as the build of the tree read it with the
// values, stands in for the read of the accounts and groups; the balances are read all the same.
std::optional<StoredValuePass> readStoredValuePass(ValueCache& cache, ORVCAccountingContext& context,
                                                   const std::shared_ptr<const StoredAccountGroups>& built = nullptr);
// The value and collapsed value of the account (its place) in the currency, as
// valueOfSourceListNodeInCurrency and collapsedValueOfSourceListNodeInCurrency answer them for its
// object.
struct StoredAccountValues {
    std::optional<orv::Decimal> value;
    std::optional<orv::Decimal> collapsed;
};
StoredAccountValues storedAccountValues(StoredValuePass& pass, ValueCache& cache, qsizetype account,
                                        const ORVCAccountingCurrencyInfo& currency, ORVCAccountingContext& context);
// The same for a group the top-level group reaches (its place): both are its total.
std::optional<orv::Decimal> storedGroupValue(StoredValuePass& pass, ValueCache& cache, qsizetype group,
                                             const ORVCAccountingCurrencyInfo& currency, ORVCAccountingContext& context);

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
                                                                     const ORVCAccountingCurrencyInfo& currency,
                                                                     ORVCAccountingContext& context, ValueCache* cache = nullptr);

// The model object an item stands for: the account, budget, report or group; none otherwise.
orv::ManagedObjectRef objectForDisplayableItem(const ORVDisplayableItem& item, ORVCAccountingContext& context);

} // namespace ORVSourceListModelObjects
