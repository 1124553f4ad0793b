#pragma once
// The one batched read behind every register list: an account's line items in register order
// (transaction date, intra-day sort index, creation time), with their transactions loaded and
// held. The context keeps fetched objects only weakly, so a register that let go of its
// transactions would fault each one back with a read of its own; the rows keep them instead.
// Two statements whatever the length of the register; call on the context's queue.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectID.h"

#include <QList>
#include <QVariantList>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingLineItem;

namespace orv {
class ManagedObjectContext;
}

struct ORVCAccountingRegisterQuery {
    std::optional<orv::Date> startDate; // inclusive
    std::optional<orv::Date> endDate; // exclusive
    std::optional<qint64> reconciledState;
    bool excludingAdjustments = false;
    // The newest rows first (the end of the register, as a register window opens on it).
    bool newestFirst = false;
    // At most this many rows (0: all); the store limits in SQL when it alone decides the order.
    int fetchLimit = 0;
    // A further condition on the line item, with its arguments (fixed text of the caller's).
    QString condition;
    QVariantList conditionArguments;
};

class ORVCAccountingRegisterRows {
public:
    QList<std::shared_ptr<ORVCAccountingLineItem>> lineItems;
    // The transactions of the line items, held so that they stay loaded while the rows live.
    QList<orv::ManagedObjectRef> transactions;
    // The currencies the rows' amounts round by (the account's, or for a category the
    // transactions'), held for the same reason: a currency let go is read again, and its
    // rounding description made again, by the next amount that needs it.
    QList<orv::ManagedObjectRef> currencies;
};

// Null with the store's error when a fetch fails. The newest rows of the whole register with a
// limit (a first screen), without unsaved changes, are found by walking the transactions' date
// index from the newest end where the account holds enough of the line items for the walk to
// stop early; otherwise the store sorts every row of the account and cuts at the limit.
[[nodiscard]] ORV_ACCOUNTING_EXPORT std::optional<ORVCAccountingRegisterRows>
orvcFetchRegisterRows(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context,
                      const ORVCAccountingRegisterQuery& query, orv::Error* error = nullptr);

// The number of rows of the account's whole register (what orvcFetchRegisterRows reads with an
// empty query), unsaved changes included. Without them it is counted on the store's index of the
// account's line items, making no objects. Null with the store's error when the read fails.
[[nodiscard]] ORV_ACCOUNTING_EXPORT std::optional<qsizetype>
orvcCountRegisterRows(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context, orv::Error* error = nullptr);

// Rows [first, first + count) of the account's whole register, the same rows in the same order
// as orvcFetchRegisterRows with an empty query reads them (ties of one instant by intra-day
// index, creation time, then row key), held as it holds them; a range past the end is cut
// short. Without unsaved changes only the page's rows become objects, and a page near the
// newest end costs the same however long the register is (see orvcFetchRegisterRows). With
// unsaved changes the whole register is read and cut to the page.
[[nodiscard]] ORV_ACCOUNTING_TESTS_EXPORT std::optional<ORVCAccountingRegisterRows>
orvcFetchRegisterPage(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context, qsizetype first, qsizetype count,
                      orv::Error* error = nullptr);

// The same page of a register whose length the caller counted (orvcCountRegisterRows) with no
// change since, so the page need not count it again; a negative length reads as not counted
// (the whole register is read and cut, as with unsaved changes).
[[nodiscard]] ORV_ACCOUNTING_EXPORT std::optional<ORVCAccountingRegisterRows>
orvcFetchRegisterPageOfLength(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context, qsizetype accountRows,
                              qsizetype first, qsizetype count, orv::Error* error = nullptr);

// The keys of every row of the account's whole register in register order, read from the store
// without making objects (the store sorts the account's rows). Null where the store alone cannot
// answer (unsaved changes) or the read fails (the error set then).
[[nodiscard]] ORV_ACCOUNTING_EXPORT std::optional<QList<orv::ManagedObjectID>>
orvcFetchStoredRegisterKeys(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context, orv::Error* error = nullptr);

// The rows of those keys (line items of the account, in register order as orvcFetchStoredRegisterKeys
// gives them), held as orvcFetchRegisterRows holds them; keys of rows no longer stored are skipped.
[[nodiscard]] ORV_ACCOUNTING_EXPORT std::optional<ORVCAccountingRegisterRows>
orvcFetchRegisterRowsOfKeys(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context,
                            const QList<orv::ManagedObjectID>& keys, orv::Error* error = nullptr);

// The rows the query selects among the line items of the keys (of any account, in any order,
// listed more than once or no longer stored), in register order, held as orvcFetchRegisterRows
// holds them: the same rows as orvcFetchRegisterRows reads for the query where the keys hold every
// row it selects. The context judges each row as it is now, unsaved changes included; the keys
// are read a batch at a time, so a long list costs a read per batch and not a read per row.
[[nodiscard]] ORV_ACCOUNTING_TESTS_EXPORT std::optional<ORVCAccountingRegisterRows>
orvcFetchRegisterRowsAmongKeys(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context,
                               const ORVCAccountingRegisterQuery& query, const QList<orv::ManagedObjectID>& keys,
                               orv::Error* error = nullptr);

// The keys of at least `needed` of the account's newest rows (every row of the account from a
// date on), in register order or newest first, found by walking the transactions' date index
// from its newest end, without making objects: what the page and newest-rows reads use where
// the account holds a large enough share of the line items. Declined where the walk would visit
// more than half as many transactions as the account has rows (`accountRows`, counted when not
// given and needed), where the rows still needed are undated, or where the store alone cannot
// answer (unsaved changes); the caller then sorts the account's rows.
struct ORVCAccountingNewestRegisterKeys {
    enum class Outcome {
        Walked,
        Declined,
        Failed
    };
    Outcome outcome = Outcome::Declined;
    QList<orv::ManagedObjectID> keys;
};
[[nodiscard]] ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingNewestRegisterKeys
orvcWalkNewestRegisterKeys(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context, qsizetype needed,
                           std::optional<qsizetype> accountRows, bool newestFirst, orv::Error* error = nullptr);

// The last line item in register order of each account (null for an account without one) among
// those the query selects, in the accounts' order: one read per batch of accounts rather than one
// an account. The query's order and limit do not apply. Accounts of the context only.
[[nodiscard]] ORV_ACCOUNTING_TESTS_EXPORT std::optional<QList<std::shared_ptr<ORVCAccountingLineItem>>>
orvcFetchLastRegisterLineItems(const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts, orv::ManagedObjectContext& context,
                               const ORVCAccountingRegisterQuery& query, orv::Error* error = nullptr);

// The stored running balance of each account's last line item in register order among those the
// query selects (0 for an account without one, or whose last row has none), in the accounts'
// order, making no objects (orv::fetchLastStoredValuesOfOwners): a query bounded by dates alone
// reads the newest line items first, through the transactions' date index, until every account's
// last one is known (accounts it does not reach soon enough are searched by their own line items);
// any other query searches each account's line items, one statement for all of them. The query's
// order and limit do not apply. Null where the store alone cannot answer (unsaved changes: see orv::fetchStoredValues);
// the caller then reads the line items (orvcFetchLastRegisterLineItems).
[[nodiscard]] ORV_ACCOUNTING_EXPORT std::optional<QList<orv::Decimal>>
orvcFetchStoredLastRunningBalances(const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts, orv::ManagedObjectContext& context,
                                   const ORVCAccountingRegisterQuery& query);
// The same for accounts given by their object ids (null ids answer 0), for callers that read the
// accounts as stored values and make no objects of them.
[[nodiscard]] ORV_ACCOUNTING_EXPORT std::optional<QList<orv::Decimal>>
orvcFetchStoredLastRunningBalances(const QList<orv::ManagedObjectID>& accounts, orv::ManagedObjectContext& context,
                                   const ORVCAccountingRegisterQuery& query);

// The account's stored line item whose transaction is the latest dated before `date` (`before`)
// or the earliest after it, `inclusive` of the date itself or not: the line item's and its
// transaction's ids and the date, read from what the store holds without making objects, the
// context's own unsaved changes left out for the caller to lay over it
// (orv::OwnUnsavedChanges::LeftToTheCaller). The newest rows before the date are walked through
// the transactions' date index and, when the account's rows lie far from the date, the account's
// own rows are searched, so the read costs the same however much of the document lies between.
// A null line item: the account has no such row. Null where the store cannot answer (a parent
// context with unsaved changes, an account not saved yet, a failed read).
struct ORVCAccountingStoredRegisterEdge {
    orv::ManagedObjectID lineItem;
    orv::ManagedObjectID transaction;
    std::optional<orv::Date> date;
};
[[nodiscard]] ORV_ACCOUNTING_TESTS_EXPORT std::optional<ORVCAccountingStoredRegisterEdge>
orvcFetchStoredRegisterEdge(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context, bool before,
                            const orv::Date& date, bool inclusive);

// One register row as plain stored values: its transaction's date and its running balance.
struct ORVCAccountingRegisterBalanceRow {
    std::optional<orv::Date> date;
    std::optional<orv::Decimal> runningBalance;
};

// The rows the query selects in register order as plain values read from the store, making no
// objects: only where the store alone decides them (the context without unsaved changes, see
// orv::fetchStoredValues). Null when it cannot answer or the read fails; the caller then reads
// the rows as objects (orvcFetchRegisterRows), which also sees unsaved changes.
[[nodiscard]] ORV_ACCOUNTING_TESTS_EXPORT std::optional<QList<ORVCAccountingRegisterBalanceRow>>
orvcFetchStoredRegisterBalances(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context,
                                const ORVCAccountingRegisterQuery& query);
