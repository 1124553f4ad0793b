#pragma once
// The read side over line items and transactions that registers, reports, budgets, imports and
// sync share: the fetches of the line-item and transaction classes, the standard register order
// and the per-column orders, and the context's calculations (line items of an account in a
// period, grouping by period, totals in a currency). Nothing here changes the model; call on
// the context's queue. A failed fetch reads as no objects.

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/SortDescriptor.h"

#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCAccountingCurrency;
class ORVCAccountingLineItem;
class ORVCAccountingTransaction;
class ORVCAccountingTransactionType;

namespace orv {
class ManagedObjectContext;
}

using ORVCAccountingLineItemList = QList<std::shared_ptr<ORVCAccountingLineItem>>;

// ---- Orders ----
// Transaction date, then intra-day sort index, then creation time; made once per process.
const QList<orv::SortDescriptor>& orderedLineItemSortDescriptors();
orv::SortDescriptor sortDescriptorForDateAscending(bool ascending);
orv::SortDescriptor sortDescriptorForTitleAscending(bool ascending);
orv::SortDescriptor sortDescriptorForTypeAscending(bool ascending);
orv::SortDescriptor sortDescriptorForNoteAscending(bool ascending);
orv::SortDescriptor sortDescriptorForBalanceAscending(bool ascending);
orv::SortDescriptor sortDescriptorForAccountAmountAscending(bool ascending);
orv::SortDescriptor sortDescriptorForReconciledStateAscending(bool ascending);
orv::SortDescriptor sortDescriptorForExchangeRateAscending(bool ascending);
orv::SortDescriptor sortDescriptorForTransactionNumberAscending(bool ascending);
orv::SortDescriptor sortDescriptorForSecurityAscending(bool ascending);
orv::SortDescriptor sortDescriptorForSecuritySharesAscending(bool ascending);
orv::SortDescriptor sortDescriptorForSecurityPricePerShareAscending(bool ascending);
orv::SortDescriptor sortDescriptorForSecurityCommissionAscending(bool ascending);
orv::SortDescriptor sortDescriptorForSecurityIncomeAscending(bool ascending);
// By the account name of the largest sibling (by absolute account amount) of each line item.
orv::SortDescriptor sortDescriptorForCategoryAscending(bool ascending);
// The comparison behind it, over two sibling lists: −1, 0 or 1.
int orvcCompareCategorySiblings(const ORVCAccountingLineItemList& left, const ORVCAccountingLineItemList& right);

// ---- Line-item queries ----
// Line items whose transaction amount equals the amount, unsorted; start inclusive, end exclusive.
ORVCAccountingLineItemList lineItemsWithTransactionAmount(const orv::Decimal& amount, const std::optional<orv::Date>& startDate,
                                                          const std::optional<orv::Date>& endDate, orv::ManagedObjectContext& context);
// Line items without an account, in the standard order.
ORVCAccountingLineItemList orderedUncategorizedLineItems(orv::ManagedObjectContext& context);
// The account's line items without a statement, in the standard order.
ORVCAccountingLineItemList orderedUnreconciledLineItemsForAccount(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context);

// ---- Transaction queries ----
// The date of the earliest transaction that is no adjustment and whose type's base type is
// below 100; none in an empty document.
std::optional<orv::Date> earliestValidDataStartDate(orv::ManagedObjectContext& context);
// Transactions with at least one line item without an account, by date; types (none: any),
// start inclusive, end exclusive.
QList<std::shared_ptr<ORVCAccountingTransaction>> orderedUncategorizedTransactionsOfTypes(
    ORVCAccountingContext& context, const std::optional<QList<std::shared_ptr<ORVCAccountingTransactionType>>>& types,
    const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate);

// ---- Calculations of the context ----
// The account's register rows of the period and state (see ORVCAccountingAccountRegister.h); with
// source accounts, only those whose transaction has a line item in one of them.
ORVCAccountingLineItemList lineItemsForAccount(ORVCAccountingContext& context, const ORVCAccountingAccountBase& account,
                                               const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                                               const std::optional<qint64>& reconciliationState,
                                               const std::optional<QList<std::shared_ptr<ORVCAccountingAccountBase>>>& sourceAccounts,
                                               bool excludingAdjustments);
// Boundary date → the line items dated from it up to the next boundary, in input order. Fewer
// than two boundaries, or a date before the first or on or after the last, group nothing.
QHash<orv::Date, ORVCAccountingLineItemList> lineItemsGroupedByDate(const ORVCAccountingLineItemList& lineItems,
                                                                    const QList<orv::Date>& dates);

// Sum types.
enum ORVCAccountingSumType : qint32 { ORVCAccountingSumAll = 0, ORVCAccountingSumDecreases = 1, ORVCAccountingSumIncreases = 2 };
// (from currency, to currency, date) → the rate, or none.
using ORVCAccountingExchangeRateHandler = std::function<std::optional<orv::Decimal>(
    const std::shared_ptr<ORVCAccountingCurrency>&, const std::shared_ptr<ORVCAccountingCurrency>&, const std::optional<orv::Date>&)>;
// The sum of the account amounts the sum type keeps. With a currency, amounts of other currencies
// are converted (the line item's own rate, else the handler's, each product rounded by the target
// currency). An amount for which neither gives a rate is never added unconverted: the total is
// then none (an incomplete figure would look like a right one).
std::optional<orv::Decimal> totalForLineItems(const ORVCAccountingLineItemList& lineItems,
                                              const std::shared_ptr<ORVCAccountingCurrency>& currency, qint32 sumType,
                                              const ORVCAccountingExchangeRateHandler& exchangeRateHandler);
