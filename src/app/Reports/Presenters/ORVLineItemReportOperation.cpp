/*
 * Runs the transaction report in one pass: works out currency and period, builds the fetch
 * predicate, collects one line per admitted transaction, sorts the lines and hands them to the
 * consumer, then the totals. Two paths do the collecting, one over stored values and one over
 * managed objects; the first can decline before it has reported anything, and the second then does
 * the whole job. Both fill the same kind of line record and share the sorting and reporting step.
 * Cancellation is polled between steps and inside the loops, and the consumer is locked anew from
 * its weak pointer for each stage.
 */
#include "Reports/Presenters/ORVLineItemReportOperation.h"

#include "Reports/Presenters/ORVLineItemReportStoredLines.h"
#include "Reports/Presenters/ORVReportHeldObjects.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

// Report accounts of real accounts and categories alike (the accounts type of the transaction report).
constexpr qint64 lineItemReportAccountsType = 1;

// Wraps the accounts as the value list of an IN %@ predicate; null entries are dropped, so the
// result can be shorter than the input.
QVariantList lineItemReportObjects(const ORVCAccountingReportAccountList& accounts)
{
    QVariantList objects;
    for (const auto& account : accounts)
        if (account)
            objects.append(orv::variantFromObject(account));
    return objects;
}

// Callers either pass the result through a lambda that skips an empty one, or dereference it at
// once; the latter rely on their fixed format string being a valid predicate.
std::optional<orv::Predicate> lineItemReportPredicate(const QString& format, const QVariantList& arguments = {})
{
    return orv::Predicate::predicateWithFormat(format, arguments);
}

// Called for the fetch predicate and again when lines are picked, so both work from the same
// accounts type. An empty list results from a missing configuration or source selection as well as
// from a selection that resolves to no accounts.
ORVCAccountingReportAccountList lineItemReportSourceAccounts(const ORVLineItemReportOperation::Configuration& configuration,
                                                             ORVCAccountingContext& context)
{
    const auto& sources = configuration ? configuration->sourceAccounts() : nullptr;
    return sources ? sources->workingSourceAccountsForAccountingContext(context, lineItemReportAccountsType)
                   : ORVCAccountingReportAccountList();
}

// The currency of the report: the one asked for, else (an unknown id) the document's last active
// currency, so that mixed currencies are still converted rather than summed as they are.
std::shared_ptr<ORVCAccountingCurrency> lineItemReportCurrency(ORVCAccountingContext& context, const QString& currencyID)
{
    // An empty id skips the lookup and takes the same fallback as an unknown one. The result is
    // null only when there are no active currencies either.
    if (const auto currency = currencyID.isEmpty() ? nullptr : context.currencyForId(currencyID))
        return currency;
    const auto active = context.orderedActiveCurrencies();
    return active.isEmpty() ? nullptr : active.last();
}

} // namespace

// Sorts the caller's list in place, then makes one consumer call per line. Returns early, without
// saying so, when the run is cancelled or the consumer is gone; callers have to ask isCancelled()
// themselves afterwards.
void ORVLineItemReportOperation::reportInRegisterOrder(QList<ReportedLine>& lines)
{
    // Newest first by the register's own keys, so that each account's lines come in the order its
    // table shows them; lines equal in every key keep the fetch's order.
    static const QList<orv::SortDescriptor> newestFirst = [] {
        // The register's descriptors in their own sequence, each with its direction flipped: an
        // ascending key becomes descending and the other way round. Built once, on the first call,
        // and shared by later runs.
        QList<orv::SortDescriptor> descriptors;
        for (const orv::SortDescriptor& descriptor : orderedLineItemSortDescriptors())
            descriptors.append(orv::SortDescriptor(descriptor.key(), !descriptor.ascending()));
        return descriptors;
    }();
    // The first key that differs decides, and later keys count only on a tie. Full equality must
    // answer false, as the standard sort algorithms require. Keys are matched by position, so each
    // line needs one value per descriptor, in descriptor order.
    const auto before = [](const ReportedLine& left, const ReportedLine& right) {
        for (qsizetype key = 0; key < newestFirst.size(); ++key)
            if (const int order = newestFirst.at(key).compare(left.registerKeys[key], right.registerKeys[key]))
                return order < 0;
        return false;
    };
    // The fetch gives them newest first already: mostly only a day's lines change places.
    if (!std::is_sorted(lines.begin(), lines.end(), before))
        std::stable_sort(lines.begin(), lines.end(), before);
    // Holding the strong pointer through the loop keeps the consumer alive until the last line is
    // told.
    const auto heard = consumer();
    for (const ReportedLine& line : lines) {
        if (!heard || isCancelled())
            return;
        // Each call carries a single identifier, so an account is named again for each of its
        // lines: lines of accounts A, B, A give three calls in that order, not two grouped ones.
        heard->lineItemReportOperationProcessAccount(this, line.accountName, line.accountID, {line.lineItemID});
    }
}

ORVLineItemReportOperationConsumer::~ORVLineItemReportOperationConsumer() = default;

ORVLineItemReportOperation::ORVLineItemReportOperation(Configuration configuration, qint64 periodIndex, QString currencyID,
                                                       std::weak_ptr<ORVLineItemReportOperationConsumer> consumer)
    : ORVCAccountingOperation(QStringLiteral("ORVLineItemReportOperation")), m_configuration(std::move(configuration)),
      m_periodIndex(periodIndex), m_currencyID(std::move(currencyID)), m_consumer(std::move(consumer))
{
}

// Turns the included tag ids into tag objects by walking the document's tags, so ids without a tag
// simply drop out. No result means that the caller adds no tag condition at all.
std::optional<orv::Predicate>
ORVLineItemReportOperation::tagPredicateForTagConfiguration(const std::shared_ptr<ORVCAccountingReportTagConfiguration>& tags,
                                                            ORVCAccountingContext& context)
{
    if (!tags || !tags->includedTagIDs() || tags->includedTagIDs()->isEmpty())
        return std::nullopt;
    QVariantList matching;
    for (const auto& tag : orderedTags(context))
        if (tag && tags->includedTagIDs()->contains(tag->uniqueID()))
            matching.append(orv::variantFromObject(tag));
    if (matching.isEmpty())
        return std::nullopt;
    // Admits a transaction when at least one of its line items carries at least one of the tags.
    // The tagged line item need not be the one the report later picks for the transaction.
    return lineItemReportPredicate(QStringLiteral("SUBQUERY(lineItems, $oneLineItem, ANY $oneLineItem.pTags IN %@).@count > 0"),
                                   {QVariant(matching)});
}

// Joins the conditions with AND: source accounts, destinations, tags, period, and no adjustments.
// A condition that does not apply is left out rather than replaced by one that is true for
// everything.
orv::Predicate ORVLineItemReportOperation::transactionPredicateForStartDate(const std::optional<orv::Date>& startDate,
                                                                            const std::optional<orv::Date>& endDate,
                                                                            ORVCAccountingContext& context) const
{
    QList<orv::Predicate> parts;
    const auto append = [&parts](const std::optional<orv::Predicate>& part) {
        if (part)
            parts.append(*part);
    };
    const ORVCAccountingReportAccountList sources = lineItemReportSourceAccounts(m_configuration, context);
    if (!sources.isEmpty())
        append(lineItemReportPredicate(QStringLiteral("ANY lineItems.pAccount IN %@"), {QVariant(lineItemReportObjects(sources))}));

    // Destination accounts and uncategorized line items are alternatives: one match is enough, so
    // they are gathered separately and joined with OR before entering the AND list.
    if (const auto destinations = m_configuration ? m_configuration->destinationAccounts() : nullptr) {
        const auto working = destinations->workingDestinationAccountsForSourceAccounts(sources, lineItemReportAccountsType, context);
        QList<orv::Predicate> either;
        if (!working.isEmpty())
            either.append(
                *lineItemReportPredicate(QStringLiteral("ANY lineItems.pAccount IN %@"), {QVariant(lineItemReportObjects(working))}));
        // An uncategorized line item has no account, and its sign tells the kind: -50 counts as
        // income, 50 as expense. With both kinds wanted the sign is not tested, so an amount of 0
        // matches too, which it does under neither single choice.
        const bool income = destinations->includeUncategorizedIncome();
        const bool expense = destinations->includeUncategorizedExpense();
        if (income && expense)
            either.append(
                *lineItemReportPredicate(QStringLiteral("SUBQUERY(lineItems, $oneLineItem, $oneLineItem.pAccount == nil).@count > 0")));
        else if (income)
            either.append(*lineItemReportPredicate(QStringLiteral(
                "SUBQUERY(lineItems, $oneLineItem, ($oneLineItem.pAccount == nil && $oneLineItem.pTransactionAmount < 0)).@count > 0")));
        else if (expense)
            either.append(*lineItemReportPredicate(QStringLiteral(
                "SUBQUERY(lineItems, $oneLineItem, ($oneLineItem.pAccount == nil && $oneLineItem.pTransactionAmount > 0)).@count > 0")));
        // A single alternative goes in as it is; with none, no destination condition is added.
        if (either.size() == 1)
            parts.append(either.first());
        else if (either.size() > 1)
            parts.append(orv::Predicate::orPredicateWithSubpredicates(either));
    }
    append(tagPredicateForTagConfiguration(m_configuration ? m_configuration->tagConfiguration() : nullptr, context));
    // With a period from 1 January to 1 February, a transaction dated exactly 1 February falls
    // outside it, so adjoining periods do not count it twice.
    if (startDate && endDate)
        append(lineItemReportPredicate(QStringLiteral("pDate >= %@ && pDate < %@"),
                                       {QVariant::fromValue(*startDate), QVariant::fromValue(*endDate)}));
    // A flag that was never set counts as no adjustment, hence the separate nil test.
    append(lineItemReportPredicate(QStringLiteral("pAdjustment == NO || pAdjustment == nil")));
    return orv::Predicate::andPredicateWithSubpredicates(parts);
}

QVariant ORVLineItemReportOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                           orv::Error*)
{
    // Every exit below goes through this lambda, so a consumer that still exists hears the finish
    // once, with the same value the operation returns.
    const auto finish = [this](bool finished) {
        if (const auto heard = consumer())
            heard->lineItemReportOperationDidFinishProcessing(this, finished);
        return QVariant(finished);
    };
    // Leaving here means that the consumer hears a finish without a preceding begin.
    if (!context || !m_configuration || isCancelled())
        return finish(false);

    const auto currency = lineItemReportCurrency(*context, m_currencyID);
    std::optional<orv::Date> startDate;
    std::optional<orv::Date> endDate;
    // The dates stay empty for the entire range, and also when there is no date range or it yields
    // no dates; the fetch then has no period condition.
    if (!m_configuration->reportAcrossEntireDateRange()) {
        const auto range = m_configuration->reportDateRange();
        const QList<orv::Date> dates =
            range ? range->reportDatesForStartIndex(m_periodIndex, 1, context->contextCalendar()) : QList<orv::Date>();
        // The first and last dates returned bound the one period asked for. A list of a single
        // date would give equal bounds, which no transaction date can satisfy.
        if (!dates.isEmpty()) {
            startDate = dates.first();
            endDate = dates.last();
        }
    }
    if (isCancelled())
        return finish(false);
    if (const auto heard = consumer())
        heard->lineItemReportOperationDidBegin(this, startDate, endDate, currency ? currency->currencyInfo() : nullptr);

    // The accounts and currencies every line item asks for, read once and held for the run.
    const QList<orv::ManagedObjectRef> held = ORVReportHeldObjects::accountsAndCurrencies(*context->managedObjectContext());
    orv::FetchRequest request(ORVCAccountingTransaction::EntityName);
    request.setPredicate(transactionPredicateForStartDate(startDate, endDate, *context));
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pDate"), false)});
    const auto rule = m_configuration->transactionPredicateConfiguration();
    const std::optional<orv::Predicate> lineFilter = rule ? rule->lineItemPredicate() : std::nullopt;
    // Reset for each run, and set again only once the stored values have actually been obtained.
    m_didReadStoredValues = false;
    // A rule on the line items is judged on their objects.
    if (m_readsStoredValues && !lineFilter)
        if (const std::optional<bool> reported = reportStoredLines(request, currency, *context))
            return finish(*reported);
    // Reached when stored values are switched off, a line item rule exists, or the stored read
    // declined. A cancelled stored read answers false instead and has already returned above, so
    // it does not start this second path.
    return finish(reportObjects(request, lineFilter, currency, *context));
}

// Declining is possible only before the first consumer call, so the object path can start afresh
// without any line being reported twice. From the point where the lines are in hand, the answer is
// true or false.
std::optional<bool> ORVLineItemReportOperation::reportStoredLines(const orv::FetchRequest& request,
                                                                  const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                                                  ORVCAccountingContext& context)
{
    const ORVCAccountingPayeeMatchSet& payees = m_configuration->payeeSpecifiers();
    ORVLineItemReportStoredRead read;
    read.transactions = request;
    read.sourceAccounts = lineItemReportSourceAccounts(m_configuration, context);
    read.reportCurrency = currency;
    // Titles serve only the payee test below, so they are requested only when there is a payee
    // set.
    read.readsTitles = bool(payees);
    read.isCancelled = [this] { return isCancelled(); };
    bool cancelled = false;
    const auto lines = readLineItemReportStoredLines(*context.managedObjectContext(), read, &cancelled);
    // Tested before the missing result: a cancelled read must end the run, not fall back to
    // objects.
    if (cancelled)
        return false;
    if (!lines)
        return std::nullopt;
    m_didReadStoredValues = true;
    QList<ORVReportCurrencyConversion::LineAmount> withdrawals;
    QList<ORVReportCurrencyConversion::LineAmount> deposits;
    QList<ReportedLine> reported;
    reported.reserve(lines->size());
    for (const ORVLineItemReportStoredLine& line : *lines) {
        if (isCancelled())
            return false;
        // The title is turned into a specifier in two ways, and the line is dropped only if the
        // set contains neither. Without a payee set every line passes.
        if (payees && !payees->contains(ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(line.transactionTitle, 1))
            && !payees->contains(ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(line.transactionTitle, 0)))
            continue;
        // A line without an account is still reported, with an empty name and id.
        reported.append({line.account ? line.account->fullName() : QString(), line.account ? line.account->uniqueID() : QString(),
                         line.lineItemID, line.registerKeys});
        // Of the amounts -20, 0 and 35, the first joins the withdrawals and the last the deposits;
        // the zero line is in neither total but stays in the reported list.
        const int sign = line.amount.accountAmount.sign();
        if (sign < 0)
            withdrawals.append(line.amount);
        else if (sign > 0)
            deposits.append(line.amount);
    }
    reportInRegisterOrder(reported);
    // The reporting step may have stopped halfway, and totals must not follow a cancelled run.
    if (isCancelled())
        return false;
    const ORVReportAmount totalWithdrawals = ORVReportCurrencyConversion::totalForLineAmounts(withdrawals, currency);
    const ORVReportAmount totalDeposits = ORVReportCurrencyConversion::totalForLineAmounts(deposits, currency);
    if (const auto heard = consumer())
        heard->lineItemReportOperationProcessTotals(this, totalWithdrawals, totalDeposits);
    return true;
}

// The object path: fetches the transactions, loads their line items in chunks, then picks, filters
// and reports. Unlike the stored path it has no way to decline.
bool ORVLineItemReportOperation::reportObjects(const orv::FetchRequest& request, const std::optional<orv::Predicate>& lineFilter,
                                               const std::shared_ptr<ORVCAccountingCurrency>& currency, ORVCAccountingContext& context)
{
    // A fetch without a result counts as an empty list; unless cancelled, the run then goes on to
    // totals over no lines and answers true.
    const auto transactions = context.managedObjectContext()->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>());

    // Every fetched transaction's line items, read in a few reads and held for the run: finding a
    // transaction's main line item reads all of them.
    QList<orv::ManagedObjectRef> heldLineItems;
    // For 2500 transactions this makes three reads, of 1000, 1000 and 500, with a chance to cancel
    // before each.
    constexpr qsizetype lineItemReportChunk = 1000;
    for (qsizetype first = 0; first < transactions.size(); first += lineItemReportChunk) {
        if (isCancelled())
            return false;
        QVariantList chunk;
        for (qsizetype index = first; index < std::min(transactions.size(), first + lineItemReportChunk); ++index)
            chunk.append(orv::variantFromObject(transactions.at(index)));
        orv::FetchRequest siblings(ORVCAccountingLineItem::EntityName);
        siblings.setPredicate(lineItemReportPredicate(QStringLiteral("pTransaction IN %@"), {QVariant(chunk)}));
        heldLineItems += context.managedObjectContext()->executeFetchRequest(siblings).value_or(QList<orv::ManagedObjectRef>());
    }
    const ORVCAccountingReportAccountList sources = lineItemReportSourceAccounts(m_configuration, context);
    // The payees of a payee report shown as a transaction report (none: every payee).
    const ORVCAccountingPayeeMatchSet& payees = m_configuration->payeeSpecifiers();

    ORVCAccountingLineItemList withdrawals;
    ORVCAccountingLineItemList deposits;
    QList<ReportedLine> reported;
    for (const auto& object : transactions) {
        if (isCancelled())
            return false;
        const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object);
        // At most one line item stands for a transaction, chosen with the report's source
        // accounts; a transaction that offers none is left out of both lines and totals.
        const auto lineItem = transaction ? transaction->bestLineItemForSourceAccounts(sources) : nullptr;
        if (!lineItem)
            continue;
        if (payees && !payees->contains(ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(transaction->title(), 1))
            && !payees->contains(ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(transaction->title(), 0)))
            continue;
        // The rule judges only the picked line item; a sibling that would satisfy it does not
        // bring the transaction in.
        if (lineFilter && !lineFilter->evaluateWithObject(orv::variantFromObject(lineItem)))
            continue;
        const auto account = lineItem->account();
        // Added only after all filters have passed, so no half-filled line can remain. The
        // reference is valid only until the list next grows, which is in a later iteration.
        ReportedLine& line = reported.emplace_back();
        line.accountName = account ? account->fullName() : QString();
        line.accountID = account ? account->uniqueID() : QString();
        line.lineItemID = lineItem->objectID();
        // Appended in descriptor order because the sort compares these values by position.
        for (const orv::SortDescriptor& key : orderedLineItemSortDescriptors())
            line.registerKeys.append(lineItem->valueForKeyPath(key.key()));
        const int sign = lineItem->accountAmount().sign();
        if (sign < 0)
            withdrawals.append(lineItem);
        else if (sign > 0)
            deposits.append(lineItem);
    }
    reportInRegisterOrder(reported);
    if (isCancelled())
        return false;
    const ORVReportAmount totalWithdrawals = ORVReportCurrencyConversion::totalForLineItems(withdrawals, currency);
    const ORVReportAmount totalDeposits = ORVReportCurrencyConversion::totalForLineItems(deposits, currency);
    // A consumer that has gone away only misses the totals; the run still counts as complete.
    if (const auto heard = consumer())
        heard->lineItemReportOperationProcessTotals(this, totalWithdrawals, totalDeposits);
    return true;
}
