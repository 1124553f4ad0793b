/*
 * Answers questions about line items and transactions either by a predicate fetch or by a pass
 * over objects already loaded. The fetching functions grow a format string and an argument list
 * side by side, because the nth %@ takes the nth argument, and then cast the generic objects that
 * come back. Most orders only name a key path for the store or a list to sort by; the category
 * order compares in code, through the largest sibling of each row. Register rows, date groups and
 * totals are worked out in memory. The one thing kept between calls is the fixed list of standard
 * sort descriptors.
 */
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemAmountValidation.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingPlainAmounts.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"

#include <QSet>

#include <algorithm>

namespace {

// Folds a fetch without a result into an empty list and drops objects of another class, so callers
// can't tell a failed fetch from one that matched nothing.
ORVCAccountingLineItemList lineItemQueriesCast(const std::optional<QList<orv::ManagedObjectRef>>& objects)
{
    ORVCAccountingLineItemList items;
    // value_or returns a new list by value; the range-for keeps that temporary alive until the
    // loop ends.
    for (const orv::ManagedObjectRef& object : objects.value_or(QList<orv::ManagedObjectRef>()))
        if (auto item = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
            items.append(std::move(item));
    return items;
}

// Shared path of the line-item fetches. The arguments must stand in the order of the placeholders
// in the format. Without `ordered` the request has no sort descriptors, so callers must not rely
// on the sequence of the result.
ORVCAccountingLineItemList lineItemQueriesFetch(orv::ManagedObjectContext& context, const QString& format, const QVariantList& arguments,
                                                bool ordered)
{
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(format, arguments));
    if (ordered)
        request.setSortDescriptors(orderedLineItemSortDescriptors());
    // The store sorts through the transaction itself (in SQL when it can), so the fetch goes to
    // the context directly rather than through the sort-in-memory path.
    return lineItemQueriesCast(context.executeFetchRequest(request));
}

// The sibling with the largest absolute account amount (the earliest among equals).
std::shared_ptr<ORVCAccountingLineItem> lineItemQueriesLargest(const ORVCAccountingLineItemList& siblings)
{
    std::shared_ptr<ORVCAccountingLineItem> largest;
    orv::Decimal largestMagnitude;
    for (const auto& sibling : siblings) {
        // Compares without the sign: −80 outranks 50, because 80 > 50.
        orv::Decimal magnitude = sibling->accountAmount();
        if (magnitude.sign() < 0)
            magnitude = magnitude.negated();
        // The null test lets the first sibling in even when its amount is zero, so only an empty
        // list gives null. The strict > keeps the earlier one on a tie: of −50, 50 and 20, the −50
        // is returned.
        if (!largest || magnitude > largestMagnitude) {
            largest = sibling;
            largestMagnitude = magnitude;
        }
    }
    return largest;
}

// Unpacks the sibling list that a sort descriptor hands over as a variant. A value that can't be
// read as a list gives an empty one, which then sorts like a row without a category.
ORVCAccountingLineItemList lineItemQueriesList(const QVariant& value)
{
    ORVCAccountingLineItemList items;
    for (const QVariant& element : value.toList())
        if (auto item = std::dynamic_pointer_cast<ORVCAccountingLineItem>(orv::objectFromVariant(element)))
            items.append(std::move(item));
    return items;
}

} // namespace

const QList<orv::SortDescriptor>& orderedLineItemSortDescriptors()
{
    // A function-local static is built on first use and lives until the process ends, so the
    // returned reference stays valid. Each descriptor decides only between rows that tie on the
    // ones before it.
    static const QList<orv::SortDescriptor> descriptors{orv::SortDescriptor(QStringLiteral("pTransaction.pDate"), true),
                                                        orv::SortDescriptor(QStringLiteral("pIntraDaySortIndex"), true),
                                                        orv::SortDescriptor(QStringLiteral("pCreationTime"), true)};
    return descriptors;
}

// Compares the date alone; rows of one day stay tied, unlike in the standard order, which goes on
// to the intra-day index and creation time.
orv::SortDescriptor sortDescriptorForDateAscending(bool ascending)
{
    return orv::SortDescriptor(QStringLiteral("pTransaction.pDate"), ascending);
}

// Title, type and note compare by locale and without case, so "rent" and "Rent" tie.
orv::SortDescriptor sortDescriptorForTitleAscending(bool ascending)
{
    return orv::SortDescriptor::localizedCaseInsensitive(QStringLiteral("pTransaction.pTitle"), ascending);
}

orv::SortDescriptor sortDescriptorForTypeAscending(bool ascending)
{
    return orv::SortDescriptor::localizedCaseInsensitive(QStringLiteral("pTransaction.pTransactionType.pName"), ascending);
}

orv::SortDescriptor sortDescriptorForNoteAscending(bool ascending)
{
    return orv::SortDescriptor::localizedCaseInsensitive(QStringLiteral("pTransaction.pNote"), ascending);
}

// Sorts by the balance as it is stored; nothing is summed here, so the order is only as current as
// the last recalculation.
orv::SortDescriptor sortDescriptorForBalanceAscending(bool ascending)
{
    return orv::SortDescriptor(QStringLiteral("pRunningBalance"), ascending);
}

orv::SortDescriptor sortDescriptorForAccountAmountAscending(bool ascending)
{
    return orv::SortDescriptor(QStringLiteral("accountAmount"), ascending);
}

orv::SortDescriptor sortDescriptorForReconciledStateAscending(bool ascending)
{
    return orv::SortDescriptor(QStringLiteral("reconciledState"), ascending);
}

orv::SortDescriptor sortDescriptorForExchangeRateAscending(bool ascending)
{
    return orv::SortDescriptor(QStringLiteral("pExchangeRate"), ascending);
}

orv::SortDescriptor sortDescriptorForTransactionNumberAscending(bool ascending)
{
    return orv::SortDescriptor(QStringLiteral("pTransaction.pCheckNumber"), ascending);
}

// This order and the four after it reach their value through pSecurityLineItem, so they can only
// tell apart rows that have one.
orv::SortDescriptor sortDescriptorForSecurityAscending(bool ascending)
{
    return orv::SortDescriptor(QStringLiteral("pSecurityLineItem.pSecurity.displayNameShort"), ascending);
}

orv::SortDescriptor sortDescriptorForSecuritySharesAscending(bool ascending)
{
    return orv::SortDescriptor(QStringLiteral("pSecurityLineItem.pShares"), ascending);
}

orv::SortDescriptor sortDescriptorForSecurityPricePerShareAscending(bool ascending)
{
    return orv::SortDescriptor(QStringLiteral("pSecurityLineItem.pPricePerShare"), ascending);
}

orv::SortDescriptor sortDescriptorForSecurityCommissionAscending(bool ascending)
{
    return orv::SortDescriptor(QStringLiteral("pSecurityLineItem.pCommission"), ascending);
}

orv::SortDescriptor sortDescriptorForSecurityIncomeAscending(bool ascending)
{
    return orv::SortDescriptor(QStringLiteral("pSecurityLineItem.pIncome"), ascending);
}

// Finds the largest sibling on each side and compares the names of their accounts. The largest
// sibling alone decides: if it has no account, the side counts as having none, even when smaller
// siblings do.
int orvcCompareCategorySiblings(const ORVCAccountingLineItemList& left, const ORVCAccountingLineItemList& right)
{
    const auto leftLargest = lineItemQueriesLargest(left);
    const auto rightLargest = lineItemQueriesLargest(right);
    const auto leftAccount = leftLargest ? leftLargest->account() : nullptr;
    const auto rightAccount = rightLargest ? rightLargest->account() : nullptr;
    if (leftAccount && rightAccount) {
        // Plain QString comparison goes by character code and case, so "Zoo" comes before "apple",
        // unlike in the localized title order.
        const int order = QString::compare(leftAccount->name(), rightAccount->name());
        // QString::compare promises only the sign of its result, so it is reduced to −1, 0 or 1.
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    // A side with an account goes before one without, and two sides without tie. Ascending order
    // therefore puts such rows last, descending order first, and the comparison stays consistent
    // as sorting requires.
    if (leftAccount)
        return -1;
    if (rightAccount)
        return 1;
    return 0;
}

// Pairs each line item with its sibling list, sorts the pairs and writes the items back. Reading
// the siblings beforehand matters because the sort calls its comparison many times per element.
void orvcSortLineItemsByCategory(ORVCAccountingLineItemList& lineItems, bool ascending)
{
    QList<std::pair<ORVCAccountingLineItemList, std::shared_ptr<ORVCAccountingLineItem>>> keyed;
    keyed.reserve(lineItems.size());
    // Braced initialisers are evaluated from left to right, so the siblings are read before the
    // pointer is moved out. Afterwards the input list holds only empty pointers until it is
    // refilled below.
    for (auto& lineItem : lineItems)
        keyed.append({lineItem->orderedSiblingLineItems(), std::move(lineItem)});
    // Descending order turns the test round instead of reversing the result, so rows of equal
    // category keep their input order in both directions.
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
        const int order = orvcCompareCategorySiblings(a.first, b.first);
        return ascending ? order < 0 : order > 0;
    });
    lineItems.clear();
    for (auto& entry : keyed)
        lineItems.append(std::move(entry.second));
}

// The comparator always answers in ascending terms and leaves the direction to the descriptor. It
// unpacks both sibling lists at every comparison, work that orvcSortLineItemsByCategory avoids for
// loaded rows.
orv::SortDescriptor sortDescriptorForCategoryAscending(bool ascending)
{
    return orv::SortDescriptor::withComparator(
        QStringLiteral("orderedSiblingLineItems"), ascending, [](const QVariant& left, const QVariant& right) {
            return orvcCompareCategorySiblings(lineItemQueriesList(left), lineItemQueriesList(right));
        });
}

ORVCAccountingLineItemList lineItemsWithTransactionAmount(const orv::Decimal& amount, const std::optional<orv::Date>& startDate,
                                                          const std::optional<orv::Date>& endDate, orv::ManagedObjectContext& context)
{
    // The match is exact and includes the sign: 12.50 does not find −12.50. With both dates the
    // format holds three placeholders, filled by amount, start and end in that order.
    QString format = QStringLiteral("pTransactionAmount == %@");
    QVariantList arguments{QVariant::fromValue(amount)};
    if (startDate) {
        format += QStringLiteral(" AND pTransaction.pDate >= %@");
        arguments.append(QVariant::fromValue(*startDate));
    }
    if (endDate) {
        format += QStringLiteral(" AND pTransaction.pDate < %@");
        arguments.append(QVariant::fromValue(*endDate));
    }
    return lineItemQueriesFetch(context, format, arguments, false);
}

ORVCAccountingLineItemList orderedUncategorizedLineItems(orv::ManagedObjectContext& context)
{
    // The nil test is written into the format, so there is no placeholder and the argument list
    // stays empty. No account or date limits the search.
    return lineItemQueriesFetch(context, QStringLiteral("(pAccount = nil)"), {}, true);
}

ORVCAccountingLineItemList orderedUnreconciledLineItemsForAccount(const ORVCAccountingAccountBase& account,
                                                                  orv::ManagedObjectContext& context)
{
    // shared_from_this requires that a shared_ptr already owns the account. On a const account it
    // yields a pointer to const, and the cast only meets the variant's parameter type; the account
    // is not changed.
    const QVariant accountValue = orv::variantFromObject(std::const_pointer_cast<orv::KeyValueCoding>(account.shared_from_this()));
    // Unreconciled here means that no statement is set; the reconciled state of the line item is
    // not looked at.
    return lineItemQueriesFetch(context, QStringLiteral("(pAccount = %@) AND (pStatement = nil)"), {accountValue}, true);
}

std::optional<orv::Date> earliestValidDataStartDate(orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(ORVCAccountingTransaction::EntityName);
    // An unset pAdjustment counts as no adjustment. It needs its own nil test because in SQL a
    // comparison with NULL is never true. The base type limit is exclusive: 99 passes, 100 does
    // not.
    request.setPredicate(orv::Predicate::predicateWithFormat(
        QStringLiteral("(pAdjustment!=YES || pAdjustment==nil) && (pTransactionType.pBaseType < %@)"), {100}));
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pDate"), true)});
    // Together with the ascending date order, a limit of one makes the store return just the
    // earliest match.
    request.setFetchLimit(1);
    request.setRelationshipKeyPathsForPrefetching({QStringLiteral("pTransactionType")});
    const auto found = orvcExecuteFetchRequest(context, request);
    // Must come before first(), which may not be called on an empty list. A failed fetch and an
    // empty one both end as no date.
    if (!found || found->isEmpty())
        return std::nullopt;
    const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(found->first());
    return transaction ? transaction->date() : std::nullopt;
}

QList<std::shared_ptr<ORVCAccountingTransaction>>
orderedUncategorizedTransactionsOfTypes(ORVCAccountingContext& context,
                                        const std::optional<QList<std::shared_ptr<ORVCAccountingTransactionType>>>& types,
                                        const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate)
{
    QString format = QStringLiteral("(ANY lineItems.pAccount = nil)");
    QVariantList arguments;
    // No list means no restriction, whereas a given but empty list matches no transaction.
    if (types) {
        QVariantList typeValues;
        for (const auto& type : *types)
            typeValues.append(orv::variantFromObject(type));
        format += QStringLiteral(" AND (pTransactionType IN %@)");
        // The explicit QVariant wraps the whole list as one argument. Appending the bare list
        // would add its elements one by one and shift the arguments behind it against their
        // placeholders.
        arguments.append(QVariant(typeValues));
    }
    // Without either date no clause is added, so transactions without a date can match too.
    if (startDate && endDate) {
        format += QStringLiteral(" AND (pDate >= %@ AND pDate < %@)");
        arguments << QVariant::fromValue(*startDate) << QVariant::fromValue(*endDate);
    } else if (startDate) {
        format += QStringLiteral(" AND (pDate >= %@)");
        arguments << QVariant::fromValue(*startDate);
    } else if (endDate) {
        format += QStringLiteral(" AND (pDate < %@)");
        arguments << QVariant::fromValue(*endDate);
    }
    orv::FetchRequest request(ORVCAccountingTransaction::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(format, arguments));
    // Sorted by date only; the order within one day is left open.
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pDate"), true)});
    QList<std::shared_ptr<ORVCAccountingTransaction>> transactions;
    for (const orv::ManagedObjectRef& object :
         orvcExecuteFetchRequest(*context.managedObjectContext(), request).value_or(QList<orv::ManagedObjectRef>()))
        if (auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object))
            transactions.append(std::move(transaction));
    return transactions;
}

ORVCAccountingLineItemList lineItemsForAccount(ORVCAccountingContext&, const ORVCAccountingAccountBase& account,
                                               const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                                               const std::optional<qint64>& reconciliationState,
                                               const std::optional<QList<std::shared_ptr<ORVCAccountingAccountBase>>>& sourceAccounts,
                                               bool excludingAdjustments)
{
    ORVCAccountingLineItemList lineItems =
        orderedLineItemsBetweenStartDate(account, startDate, endDate, reconciliationState, excludingAdjustments);
    // No source list means no filter. A given but empty list removes every row, since nothing can
    // match it.
    if (!sourceAccounts)
        return lineItems;
    // Accounts are compared by address, not by name. The raw pointers stay valid because the
    // caller's list owns the accounts during the call.
    QSet<const ORVCAccountingAccountBase*> wanted;
    for (const auto& source : *sourceAccounts)
        wanted.insert(source.get());
    lineItems.removeIf([&wanted](const std::shared_ptr<ORVCAccountingLineItem>& lineItem) {
        const auto transaction = lineItem->transaction();
        if (!transaction)
            return true;
        // The row itself is not skipped, so listing the register's own account among the sources
        // keeps its rows. The null test on itemAccount keeps an uncategorized line item from
        // matching a null entry in the list.
        for (const auto& item : transaction->lineItems())
            if (const auto itemAccount = item->account(); itemAccount && wanted.contains(itemAccount.get()))
                return false;
        return true;
    });
    return lineItems;
}

// The boundaries must be in ascending order, because the search stops at the first one that lies
// after the date. Line items without a transaction or date are left out.
QHash<orv::Date, ORVCAccountingLineItemList> lineItemsGroupedByDate(const ORVCAccountingLineItemList& lineItems,
                                                                    const QList<orv::Date>& dates)
{
    QHash<orv::Date, ORVCAccountingLineItemList> groups;
    if (dates.size() < 2)
        return groups;
    for (const auto& lineItem : lineItems) {
        const auto transaction = lineItem->transaction();
        const auto date = transaction ? transaction->date() : std::nullopt;
        if (!date)
            continue;
        // Checks each pair of neighbouring boundaries. With 1 Jan, 1 Feb and 1 Mar, an item of 1
        // Feb fails the first pair, since it is not before 1 Feb, and lands in the group of 1 Feb;
        // an item of 1 Mar finds no pair.
        for (qsizetype i = 0; i + 1 < dates.size(); ++i) {
            // Ends the search only at the first boundary; for later ones the test below has
            // already shown that the date is not before them.
            if (*date < dates[i])
                break;
            if (*date < dates[i + 1]) {
                // The index operator creates the group with its first item, so a period without
                // items has no entry in the hash.
                groups[dates[i]].append(lineItem);
                break;
            }
        }
    }
    return groups;
}

std::optional<orv::Decimal> totalForLineItems(const ORVCAccountingLineItemList& lineItems,
                                              const std::shared_ptr<ORVCAccountingCurrency>& currency, qint32 sumType,
                                              const ORVCAccountingExchangeRateHandler& exchangeRateHandler)
{
    orv::Decimal total;
    orv::Error failure;
    for (const auto& lineItem : lineItems) {
        orv::Decimal amount = lineItem->accountAmount();
        // For 100, −30 and 0 the three sum types give 70, −30 and 100. Zero amounts drop out here,
        // before the rate lookup, so a zero without a rate can't void the total. An unknown sum
        // type keeps nothing.
        const bool kept = (sumType == ORVCAccountingSumAll && !amount.isZero())
            || (sumType == ORVCAccountingSumDecreases && amount.sign() < 0) || (sumType == ORVCAccountingSumIncreases && amount.sign() > 0);
        if (!kept)
            continue;
        const auto accountCurrency = lineItem->accountCurrency();
        // Currencies are compared by object identity. Without a target currency all amounts are
        // added as they stand, even when their currencies differ.
        if (currency && accountCurrency != currency) {
            std::optional<orv::Decimal> factor = lineItem->accountAmountExchangeRateForCurrency(currency);
            // The handler is asked only when the line item has no rate of its own. It may be
            // empty, and calling an empty std::function would throw.
            if (!factor && exchangeRateHandler) {
                const auto transaction = lineItem->transaction();
                factor = exchangeRateHandler(accountCurrency, currency, transaction ? transaction->date() : std::nullopt);
            }
            if (!factor)
                return std::nullopt; // never added unconverted
            // Rounding comes before adding: in a currency of two decimals, three amounts of 1.00
            // at 0.3333 add 0.33 each and give 0.99, not 1.00.
            amount = orvcConvertedAmount(amount, *factor, currency);
        }
        total = total.adding(amount, nullptr, &failure);
    }
    // An empty list, or one from which nothing is kept, gives zero, which callers must tell apart
    // from no total.
    return total;
}
