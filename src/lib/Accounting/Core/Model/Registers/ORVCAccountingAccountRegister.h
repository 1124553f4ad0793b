#pragma once
// An account's register (the category of the account base): its line items in register order,
// filtered lists, the dates of its transactions, the next free check number, balances at given
// dates, its statements and the order of line items within one day. Balances are read from the
// running balances primary accounts store on their line items
// (ORVCAccountingPrimaryAccountRunningBalances.cpp). Free functions taking the account first;
// call on its context's queue. Every list is one batched read (ORVCAccountingRegisterFetch.h).

#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QList>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingLineItem;
class ORVCAccountingStatement;
class ORVCAccountingTransactionType;

using ORVCAccountingLineItemRefs = QList<std::shared_ptr<ORVCAccountingLineItem>>;

// ---- Lists (register order) ----
ORV_ACCOUNTING_EXPORT ORVCAccountingLineItemRefs orderedLineItems(const ORVCAccountingAccountBase& account);
ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingLineItemRefs orderedUnreconciledLineItems(const ORVCAccountingAccountBase& account);
// Start inclusive, end exclusive; a state of 0 (not cleared), 1 (cleared, not reconciled) or 2
// (reconciled) filters, any other none; adjustments left out on request. Empty when the fetch fails.
ORV_ACCOUNTING_EXPORT ORVCAccountingLineItemRefs orderedLineItemsBetweenStartDate(const ORVCAccountingAccountBase& account,
                                                                                  const std::optional<orv::Date>& startDate,
                                                                                  const std::optional<orv::Date>& endDate,
                                                                                  const std::optional<qint64>& state,
                                                                                  bool excludingAdjustments);
// The same as rows that hold their transactions loaded (for long registers and repeated use).
ORV_ACCOUNTING_EXPORT std::optional<ORVCAccountingRegisterRows>
orderedRegisterRows(const ORVCAccountingAccountBase& account, const ORVCAccountingRegisterQuery& query, orv::Error* error = nullptr);
// The rows dated from `start` on, the same rows in the same order as orderedRegisterRows reads
// them, unsaved changes of the context included, found through the transactions' date index
// where the line items of every account dated from there on are no more than the account holds
// (the account's own index would read every row of a long register to test its date): the rows
// of an entry or an import near the register's end. None where more are (or the store cannot
// answer: a parent context with unsaved changes); the caller then reads orderedRegisterRows.
ORV_ACCOUNTING_TESTS_EXPORT std::optional<ORVCAccountingRegisterRows>
orderedRegisterRowsFromRecentDate(const ORVCAccountingAccountBase& account, const orv::Date& start);
ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingLineItemRefs orderedLineItemsForTransactionNumber(const ORVCAccountingAccountBase& account,
                                                                                            qint64 number);
// Line items with security data of the security (null: of any security).
ORV_ACCOUNTING_EXPORT ORVCAccountingLineItemRefs orderedSecurityLineItemsForSecurity(const ORVCAccountingAccountBase& account,
                                                                                     const orv::ManagedObjectRef& security);
inline ORVCAccountingLineItemRefs orderedSecurityLineItems(const ORVCAccountingAccountBase& account)
{
    return orderedSecurityLineItemsForSecurity(account, nullptr);
}

// ---- Statements ----
ORV_ACCOUNTING_EXPORT QList<std::shared_ptr<ORVCAccountingStatement>> orderedStatements(const ORVCAccountingAccountBase& account);
// Primary accounts only; any other account fails with model error 1036.
[[nodiscard]] ORV_ACCOUNTING_TESTS_EXPORT std::shared_ptr<ORVCAccountingStatement>
insertNewStatementWithStartDate(ORVCAccountingAccountBase& account, const std::optional<orv::Date>& startDate,
                                const std::optional<orv::Date>& endDate, const QString& uniqueID, orv::Error* error = nullptr);

// ---- Dates ----
// The latest (before) or earliest (after) transaction date of the account relative to the
// reference date (none: of all), with or without the reference itself; one row read.
ORV_ACCOUNTING_TESTS_EXPORT std::optional<orv::Date> transactionDateForDate(const ORVCAccountingAccountBase& account, bool before,
                                                                            const std::optional<orv::Date>& referenceDate, bool inclusive);
ORV_ACCOUNTING_EXPORT std::optional<orv::Date> oldestTransactionDate(const ORVCAccountingAccountBase& account);
ORV_ACCOUNTING_EXPORT std::optional<orv::Date> newestTransactionDate(const ORVCAccountingAccountBase& account);

// The transaction date of the first line item in register order without a running balance,
// none when every line item has one (or the read fails, with its error). Once computed, every line
// item of a primary account has a balance: one without shows where a recomputation is still due
// (a bulk writer saved while its balances waited, and the program stopped before they were
// computed; see ORVCAccountingPrimaryAccount::markPendingBalanceRecalc).
ORV_ACCOUNTING_TESTS_EXPORT std::optional<orv::Date> firstDateWithoutRunningBalance(const ORVCAccountingAccountBase& account,
                                                                                    orv::Error* error = nullptr);

// ---- Check numbers ----
// The check number of the latest line item in register order that has one; none without checks.
ORV_ACCOUNTING_TESTS_EXPORT std::optional<qint64> lastTransactionNumber(const ORVCAccountingAccountBase& account);
// The first number after the start that no check of the account uses: the start is the given
// number, or (none) the most recent check's number, or 0. None only past the largest number.
ORV_ACCOUNTING_EXPORT std::optional<qint64> nextTransactionNumberAvailableAfter(const ORVCAccountingAccountBase& account,
                                                                                const std::optional<qint64>& number);
inline std::optional<qint64> nextTransactionNumber(const ORVCAccountingAccountBase& account)
{
    return nextTransactionNumberAvailableAfter(account, std::nullopt);
}

// ---- Balances ----
// The balance in effect just before the instant: the running balance of the last line item dated
// strictly before it, zero when there is none.
ORV_ACCOUNTING_EXPORT orv::Decimal balanceByDate(const ORVCAccountingAccountBase& account, const orv::Date& date);
// The same for ascending dates, with one read and one pass.
ORV_ACCOUNTING_EXPORT QList<orv::Decimal> balanceByDates(const ORVCAccountingAccountBase& account, const QList<orv::Date>& dates);
// What balanceByDate answers for each account at the one instant, in the accounts' order, read
// together: one read per batch of accounts rather than two reads an account (for lists and
// sidebars of many accounts). Null entries answer zero. None with the store's error when a read
// fails.
ORV_ACCOUNTING_EXPORT std::optional<QList<orv::Decimal>>
balancesOfAccountsByDate(const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts, const orv::Date& date,
                         orv::Error* error = nullptr);

// ---- Quick insertion ----
// A transaction of the type (none: the account's usual one) on the date (none: now) for the
// amount (none: zero); the account's new line item. Only primary accounts take one; any other
// account fails with model error 1036.
[[nodiscard]] ORV_ACCOUNTING_EXPORT std::shared_ptr<ORVCAccountingLineItem>
insertNewTransactionOfType(ORVCAccountingAccountBase& account, const std::shared_ptr<ORVCAccountingTransactionType>& type,
                           const std::optional<orv::Date>& date, const std::optional<orv::Decimal>& amount, orv::Error* error = nullptr);

// ---- Order within a day ----
// Moves the line item before or after the target within the moved line item's day: the day's
// line items are numbered 0, 1, 2, … in their new order, their transactions dated the start of
// the day, and the balances recomputed from it. Undoable with the context's undo manager.
ORV_ACCOUNTING_EXPORT void moveLineItem(ORVCAccountingAccountBase& account, const std::shared_ptr<ORVCAccountingLineItem>& lineItem,
                                        const std::shared_ptr<ORVCAccountingLineItem>& target, bool before);
