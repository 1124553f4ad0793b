#include "Search/Presenters/ORVSearchOperation.h"

#include "Shell/Public/ORVMainThread.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Search/ORVCAccountingTransactionSearch.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_DateSeries.h"
#include "platform/CalendarUnit.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QHash>
#include <QSemaphore>

#include <algorithm>

ORVSearchOperationDelegate::~ORVSearchOperationDelegate() = default;

ORVSearchOperations::Made ORVSearchOperations::make(const ORVSearchRequest& request, QObject* delegateObject,
                                                    ORVSearchOperationDelegate* delegate)
{
    auto specification = std::make_shared<ORVCAccountingTransactionSearchSpecification>();
    specification->setText(request.text);
    specification->setMinimumAmount(request.minimumAmount);
    specification->setMaximumAmount(request.maximumAmount);
    auto operation = std::make_shared<ORVSearchOperation>(std::move(specification));
    operation->setDelegate(delegateObject, delegate);
    return {operation, operation.get()};
}

void ORVSearchOperations::clearDelegate(ORVSearchOperation* search)
{
    if (search)
        search->setDelegate(nullptr, nullptr);
}

// The deliveries one run queued: each signals once it ran on the main thread, delivered or not.
// Shared with the queued blocks so that a block running after the operation stopped waiting
// still has something to signal.
struct ORVSearchOperation::Delivery {
    QSemaphore ran;
    int pending = 0; // changed only on the operation's thread
};

ORVSearchOperation::ORVSearchOperation(std::shared_ptr<ORVCAccountingTransactionSearchSpecification> specification)
    : m_specification(std::move(specification))
{
}

ORVSearchOperation::~ORVSearchOperation() = default;

QList<orv::Date> ORVSearchOperation::intervalBoundaries(const orv::Calendar& calendar, const orv::Date& oldest, const orv::Date& newest)
{
    const orv::Date end = newest.addingTimeInterval(1);
    QList<orv::Date> dates = orvfDatesAtInterval(calendar, 1, true, orv::CalendarUnitQuarter, end, oldest, true, false);
    // The series starts at the end itself; a list without an earlier date still makes one interval.
    if (dates.isEmpty() || dates.first() != end)
        dates.prepend(end);
    if (dates.size() < 2)
        dates.append(oldest);
    return dates;
}

std::shared_ptr<ORVCAccountingLineItem>
ORVSearchOperation::lineItemToDisplayForTransaction(const ORVCAccountingTransaction& transaction,
                                                    const QSet<const ORVCAccountingAccountBase*>& accounts)
{
    QList<std::shared_ptr<ORVCAccountingLineItem>> candidates;
    for (const auto& lineItem : transaction.orderedLineItems()) {
        if (!lineItem)
            continue;
        if (!accounts.isEmpty() && !accounts.contains(lineItem->account().get()))
            continue;
        if (lineItem->securityLineItem())
            return lineItem;
        candidates.append(lineItem);
    }
    if (candidates.size() <= 1)
        return candidates.isEmpty() ? nullptr : candidates.first();
    const auto type = transaction.transactionType();
    const bool outflow = type && type->accountDebit();
    const auto amount = [](const std::shared_ptr<ORVCAccountingLineItem>& lineItem) {
        return lineItem->transactionAmount().value_or(orv::Decimal::zero());
    };
    std::stable_sort(candidates.begin(), candidates.end(), [&](const auto& left, const auto& right) {
        return outflow ? amount(left) < amount(right) : amount(right) < amount(left);
    });
    return candidates.first();
}

namespace {

// The searched accounts: those the search names, or every active source account.
QList<std::shared_ptr<ORVCAccountingAccountBase>> searchOperationAccounts(const ORVCAccountingTransactionSearchSpecification& specification,
                                                                          ORVCAccountingContext& context)
{
    if (!specification.accountIDs().isEmpty())
        return specification.accountsInContext(context);
    QList<std::shared_ptr<ORVCAccountingAccountBase>> accounts;
    for (const auto& account : context.orderedActiveSourceAccounts())
        if (account)
            accounts.append(account);
    return accounts;
}

// The date of the oldest (or newest) dated transaction with a line in any of the accounts, when
// it is among the few transactions at that end of the date index: one short walk for all the
// accounts, where asked account by account each walk goes on to that account's own edge, through
// the whole history for a rarely used one. None (outer) when those few leave it open.
std::optional<std::optional<orv::Date>>
searchOperationEdgeDateNearTheEnd(ORVCAccountingContext& context, const QSet<const ORVCAccountingAccountBase*>& accounts, bool oldest)
{
    constexpr int firstLook = 64;
    orv::FetchRequest request(ORVCAccountingTransaction::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pDate != nil"), {}));
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pDate"), oldest)});
    request.setFetchLimit(firstLook);
    const auto found = orvcExecuteFetchRequest(*context.managedObjectContext(), request);
    if (!found)
        return std::nullopt;
    for (const auto& object : *found) {
        const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object);
        if (!transaction)
            continue;
        for (const auto& lineItem : transaction->lineItems())
            if (lineItem && !lineItem->isDeleted() && accounts.contains(lineItem->account().get()))
                return transaction->date();
    }
    if (found->size() < firstLook)
        return std::optional<orv::Date>(); // every dated transaction looked at
    return std::nullopt;
}

// The span of the accounts' transactions: from the oldest to the newest of any of them.
std::pair<std::optional<orv::Date>, std::optional<orv::Date>>
searchOperationSpan(ORVCAccountingContext& context, const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts,
                    const QSet<const ORVCAccountingAccountBase*>& accountSet)
{
    std::optional<std::optional<orv::Date>> oldest = searchOperationEdgeDateNearTheEnd(context, accountSet, true);
    std::optional<std::optional<orv::Date>> newest = searchOperationEdgeDateNearTheEnd(context, accountSet, false);
    if (oldest && newest)
        return {*oldest, *newest};
    std::optional<orv::Date> eachOldest;
    std::optional<orv::Date> eachNewest;
    for (const auto& account : accounts) {
        if (const auto date = oldest ? std::nullopt : oldestTransactionDate(*account))
            eachOldest = eachOldest ? eachOldest->earlierDate(*date) : *date;
        if (const auto date = newest ? std::nullopt : newestTransactionDate(*account))
            eachNewest = eachNewest ? eachNewest->laterDate(*date) : *date;
    }
    return {oldest ? *oldest : eachOldest, newest ? *newest : eachNewest};
}

// Whether the bounds the user gave both stand on the same side of zero (or are both zero).
bool searchBoundsOnOneSide(const orv::Decimal& minimum, const orv::Decimal& maximum)
{
    return orv::Decimal::zero().compare(minimum) == orv::Decimal::zero().compare(maximum);
}

} // namespace

bool ORVSearchOperation::amountIsInSearchRange(const orv::Decimal& amount, const std::optional<orv::Decimal>& minimum,
                                               const std::optional<orv::Decimal>& maximum)
{
    // Ranges are taken by magnitude, so a range finds deposits and withdrawals alike.
    const orv::Decimal magnitude = amount.absolute();
    if (minimum && maximum) {
        const orv::Decimal low = std::min(minimum->absolute(), maximum->absolute());
        const orv::Decimal high = std::max(minimum->absolute(), maximum->absolute());
        if (!searchBoundsOnOneSide(*minimum, *maximum))
            return magnitude <= high;
        return low <= magnitude && magnitude <= high;
    }
    if (minimum)
        return minimum->absolute() <= magnitude;
    if (maximum)
        return magnitude <= maximum->absolute();
    return true;
}

bool ORVSearchOperation::transactionAmountMatches(const ORVCAccountingLineItem& shown) const
{
    if (!m_specification || (!m_specification->minimumAmount() && !m_specification->maximumAmount()))
        return true;
    // An investment line matched by its shares, price or commission, which the search looks at.
    if (shown.securityLineItem())
        return true;
    const std::optional<orv::Decimal> amount = shown.transactionAmount();
    return amount && amountIsInSearchRange(*amount, m_specification->minimumAmount(), m_specification->maximumAmount());
}

QVariant ORVSearchOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error*)
{
    if (!context || !m_specification || isCancelled())
        return {};
    const QList<std::shared_ptr<ORVCAccountingAccountBase>> accounts = searchOperationAccounts(*m_specification, *context);
    QSet<const ORVCAccountingAccountBase*> accountSet;
    for (const auto& account : accounts)
        accountSet.insert(account.get());
    const auto [oldest, newest] = searchOperationSpan(*context, accounts, accountSet);
    if (!oldest || !newest)
        return {};

    const QList<orv::Date> boundaries = intervalBoundaries(context->contextCalendar(), *oldest, *newest);
    // One search over the whole span, newest first, handed out quarter by quarter: a search of
    // each quarter on its own reads the searched accounts' transactions again for every quarter,
    // which grows with the square of a long history.
    const ORVCAccountingTransactionSearch search(m_specification);
    const QList<orv::ManagedObjectRef> found =
        search.resultsInContext(*context, boundaries.last(), boundaries.first()).value_or(QList<orv::ManagedObjectRef>());
    const auto delivery = std::make_shared<Delivery>();
    qsizetype next = 0;
    for (qsizetype index = 0; index + 1 < boundaries.size(); ++index) {
        if (isCancelled())
            break;
        const orv::Date& later = boundaries.at(index);
        const orv::Date& earlier = boundaries.at(index + 1);
        QList<ORVSearchOperationAccountResult> results;
        QHash<const ORVCAccountingAccountBase*, qsizetype> resultIndex;
        for (const auto& account : accounts) {
            resultIndex.insert(account.get(), results.size());
            results.append({account->name(), account->uniqueID(), {}});
        }
        for (; next < found.size(); ++next) {
            const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(found.at(next));
            const std::optional<orv::Date> date = transaction ? transaction->date() : std::nullopt;
            if (date && *date < earlier)
                break; // the next quarter's
            const auto lineItem = transaction ? lineItemToDisplayForTransaction(*transaction, accountSet) : nullptr;
            // The store's amount range holds when any line of the transaction is in it, a split's
            // category line too; the transaction's own amount (its line in the account it stands
            // under) is what an amount range asks about. A number typed into the text still finds a
            // split line by its amount.
            if (!lineItem || lineItem->objectID().isNull() || !transactionAmountMatches(*lineItem))
                continue;
            if (const auto account = resultIndex.constFind(lineItem->account().get()); account != resultIndex.constEnd())
                results[*account].resultIDs.append(lineItem->objectID());
        }
        if (isCancelled())
            break;
        deliver(std::move(results), earlier, later, delivery);
    }
    // Ends once the main thread ran every queued delivery. A cancelled run stops waiting: its
    // remaining blocks deliver nothing, and a main thread that waits for the queue is not stalled.
    while (delivery->pending > 0) {
        if (delivery->ran.tryAcquire(1, isCancelled() ? 0 : 100)) {
            --delivery->pending;
        } else if (isCancelled()) {
            break;
        }
    }
    return {};
}

void ORVSearchOperation::deliver(QList<ORVSearchOperationAccountResult> results, const orv::Date& startDate, const orv::Date& endDate,
                                 const std::shared_ptr<Delivery>& delivery)
{
    ++delivery->pending;
    const auto self = std::static_pointer_cast<ORVSearchOperation>(shared_from_this());
    orvDispatchToMainThread([self, results = std::move(results), startDate, endDate, delivery] {
        if (!self->isCancelled())
            if (ORVSearchOperationDelegate* heard = self->delegate())
                heard->searchOperationDidFindResults(self.get(), results, startDate, endDate);
        delivery->ran.release();
    });
}
