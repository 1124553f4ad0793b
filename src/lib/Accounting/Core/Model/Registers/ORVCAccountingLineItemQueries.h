#pragma once
// The read side over line items and transactions that registers, reports, budgets, imports and
// sync share: the fetches of the line-item and transaction classes, the standard register order
// and the per-column orders, and the context's calculations (line items of an account in a
// period, grouping by period, totals in a currency). Nothing here changes the model; call on
// the context's queue. A failed fetch reads as no objects.

#include "Accounting/ORVAccountingExport.h"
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
ORV_ACCOUNTING_EXPORT const QList<orv::SortDescriptor>& orderedLineItemSortDescriptors();
ORV_ACCOUNTING_TESTS_EXPORT orv::SortDescriptor sortDescriptorForDateAscending(bool ascending);
ORV_ACCOUNTING_EXPORT orv::SortDescriptor sortDescriptorForTitleAscending(bool ascending);
ORV_ACCOUNTING_EXPORT orv::SortDescriptor sortDescriptorForTypeAscending(bool ascending);
ORV_ACCOUNTING_EXPORT orv::SortDescriptor sortDescriptorForNoteAscending(bool ascending);
ORV_ACCOUNTING_EXPORT orv::SortDescriptor sortDescriptorForBalanceAscending(bool ascending);
ORV_ACCOUNTING_EXPORT orv::SortDescriptor sortDescriptorForAccountAmountAscending(bool ascending);
ORV_ACCOUNTING_EXPORT orv::SortDescriptor sortDescriptorForReconciledStateAscending(bool ascending);
ORV_ACCOUNTING_EXPORT orv::SortDescriptor sortDescriptorForExchangeRateAscending(bool ascending);
ORV_ACCOUNTING_EXPORT orv::SortDescriptor sortDescriptorForTransactionNumberAscending(bool ascending);
ORV_ACCOUNTING_EXPORT orv::SortDescriptor sortDescriptorForSecurityAscending(bool ascending);
ORV_ACCOUNTING_EXPORT orv::SortDescriptor sortDescriptorForSecuritySharesAscending(bool ascending);
ORV_ACCOUNTING_EXPORT orv::SortDescriptor sortDescriptorForSecurityPricePerShareAscending(bool ascending);
ORV_ACCOUNTING_EXPORT orv::SortDescriptor sortDescriptorForSecurityCommissionAscending(bool ascending);
ORV_ACCOUNTING_EXPORT orv::SortDescriptor sortDescriptorForSecurityIncomeAscending(bool ascending);
// By the account name of the largest sibling (by absolute account amount) of each line item.
ORV_ACCOUNTING_EXPORT orv::SortDescriptor sortDescriptorForCategoryAscending(bool ascending);
// The comparison behind it, over two sibling lists: −1, 0 or 1.
ORV_ACCOUNTING_EXPORT int orvcCompareCategorySiblings(const ORVCAccountingLineItemList& left, const ORVCAccountingLineItemList& right);
// Sorts loaded line items in that order (stable), reading each one's siblings once; for
// registers until line items answer the key "orderedSiblingLineItems" themselves.
ORV_ACCOUNTING_TESTS_EXPORT void orvcSortLineItemsByCategory(ORVCAccountingLineItemList& lineItems, bool ascending);

// ---- Line-item queries ----
// Line items whose transaction amount equals the amount, unsorted; start inclusive, end exclusive.
ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingLineItemList lineItemsWithTransactionAmount(const orv::Decimal& amount,
                                                                                      const std::optional<orv::Date>& startDate,
                                                                                      const std::optional<orv::Date>& endDate,
                                                                                      orv::ManagedObjectContext& context);
// Line items without an account, in the standard order.
ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingLineItemList orderedUncategorizedLineItems(orv::ManagedObjectContext& context);
// The account's line items without a statement, in the standard order.
ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingLineItemList orderedUnreconciledLineItemsForAccount(const ORVCAccountingAccountBase& account,
                                                                                              orv::ManagedObjectContext& context);

// ---- Transaction queries ----
// The date of the earliest transaction that is no adjustment and whose type's base type is
// below 100; none in an empty document.
ORV_ACCOUNTING_TESTS_EXPORT std::optional<orv::Date> earliestValidDataStartDate(orv::ManagedObjectContext& context);
// Transactions with at least one line item without an account, by date; types (none: any),
// start inclusive, end exclusive.
ORV_ACCOUNTING_EXPORT QList<std::shared_ptr<ORVCAccountingTransaction>>
orderedUncategorizedTransactionsOfTypes(ORVCAccountingContext& context,
                                        const std::optional<QList<std::shared_ptr<ORVCAccountingTransactionType>>>& types,
                                        const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate);

// ---- Calculations of the context ----
// The account's register rows of the period and state (see ORVCAccountingAccountRegister.h); with
// source accounts, only those whose transaction has a line item in one of them.
ORV_ACCOUNTING_EXPORT ORVCAccountingLineItemList
lineItemsForAccount(ORVCAccountingContext& context, const ORVCAccountingAccountBase& account, const std::optional<orv::Date>& startDate,
                    const std::optional<orv::Date>& endDate, const std::optional<qint64>& reconciliationState,
                    const std::optional<QList<std::shared_ptr<ORVCAccountingAccountBase>>>& sourceAccounts, bool excludingAdjustments);
// Boundary date → the line items dated from it up to the next boundary, in input order. Fewer
// than two boundaries, or a date before the first or on or after the last, group nothing.
ORV_ACCOUNTING_TESTS_EXPORT QHash<orv::Date, ORVCAccountingLineItemList> lineItemsGroupedByDate(const ORVCAccountingLineItemList& lineItems,
                                                                                                const QList<orv::Date>& dates);

// Sum types.
enum ORVCAccountingSumType : qint32 {
    ORVCAccountingSumAll = 0,
    ORVCAccountingSumDecreases = 1,
    ORVCAccountingSumIncreases = 2
};
// (from currency, to currency, date) → the rate, or none.
using ORVCAccountingExchangeRateHandler = std::function<std::optional<orv::Decimal>(
    const std::shared_ptr<ORVCAccountingCurrency>&, const std::shared_ptr<ORVCAccountingCurrency>&, const std::optional<orv::Date>&)>;
// The sum of the account amounts the sum type keeps. With a currency, amounts of other currencies
// are converted (the line item's own rate, else the handler's, each product rounded by the target
// currency). An amount for which neither gives a rate is never added unconverted: the total is
// then none (an incomplete figure would look like a right one).
ORV_ACCOUNTING_EXPORT std::optional<orv::Decimal> totalForLineItems(const ORVCAccountingLineItemList& lineItems,
                                                                    const std::shared_ptr<ORVCAccountingCurrency>& currency, qint32 sumType,
                                                                    const ORVCAccountingExchangeRateHandler& exchangeRateHandler);
