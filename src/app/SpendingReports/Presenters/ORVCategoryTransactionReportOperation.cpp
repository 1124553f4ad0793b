/*
 * Streams the line items behind each spending category of one period to a consumer. The run
 * resolves currency, sources, destinations and dates, loads the budget engine once, then walks its
 * nodes recursively: each node's line items are selected first, because the total sent with its
 * begin is computed from that selection. The consumer is held weakly and locked anew for each
 * call, so a run whose consumer is gone goes on without output. Cancellation is polled throughout,
 * and each way out of the run passes through one finish step.
 */
#include "SpendingReports/Presenters/ORVCategoryTransactionReportOperation.h"

#include "Reports/Public/ORVReportCurrencyConversion.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"

namespace {

// Spending reports read the accounts of spending (expense-reporting defaults).
constexpr qint64 categoryTransactionAccountsType = 0;

// The currency asked for, else the document's last active currency by name.
std::shared_ptr<ORVCAccountingCurrency> categoryTransactionCurrency(ORVCAccountingContext& context, const QString& currencyID)
{
    // An id that is empty or unknown to the context falls through to the active currencies; the
    // result is null when there are none of those either.
    if (auto currency = currencyID.isEmpty() ? nullptr : context.currencyForId(currencyID))
        return currency;
    const auto active = context.orderedActiveCurrencies();
    return active.isEmpty() ? nullptr : active.last();
}

// A security transaction counts only through its income category (a dividend, not a purchase).
bool categoryTransactionCountsSecurity(const ORVCAccountingTransaction& transaction)
{
    const auto main = transaction.mainLineItem();
    const auto security = main ? std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(main->securityLineItem()) : nullptr;
    // Without a main line item or a security line item the transaction is an ordinary one and
    // counts. A security line item of another type than the cast expects yields null and does not
    // count.
    if (!main || !main->securityLineItem())
        return true;
    return security && security->incomeCategoryLineItem();
}

// One shared tag is enough: with the limit {A, B}, a line item tagged B and C passes and one
// tagged only C does not.
bool categoryTransactionCarriesTag(const ORVCAccountingLineItem& lineItem, const QSet<QString>& tagIDs)
{
    for (const auto& object : lineItem.orderedTags())
        if (const auto tag = std::dynamic_pointer_cast<ORVCAccountingTag>(object); tag && tagIDs.contains(tag->uniqueID()))
            return true;
    return false;
}

} // namespace

// Defined out of line so that the otherwise abstract interface has one source file that holds its
// destructor.
ORVCategoryTransactionReportOperationConsumer::~ORVCategoryTransactionReportOperationConsumer() = default;

// Works on its own copy of the configuration, so changes the caller makes to the original object
// do not reach a waiting or running operation.
ORVCategoryTransactionReportOperation::ORVCategoryTransactionReportOperation(
    const Configuration& configuration, qint64 periodIndex, QString currencyID,
    std::weak_ptr<ORVCategoryTransactionReportOperationConsumer> consumer)
    : ORVCAccountingOperation(QStringLiteral("ORVCategoryTransactionReportOperation")),
      m_configuration(orvcCopyReportConfiguration(configuration)), m_periodIndex(periodIndex), m_currencyID(std::move(currencyID)),
      m_consumer(std::move(consumer))
{
}

QSet<QString> ORVCategoryTransactionReportOperation::limitLineItemsToTagIDs() const
{
    // The lock covers the copy being returned; the caller then reads its own set without holding
    // the mutex.
    const std::lock_guard lock(m_tagMutex);
    return m_limitLineItemsToTagIDs;
}

void ORVCategoryTransactionReportOperation::setLimitLineItemsToTagIDs(const QSet<QString>& tagIDs)
{
    const std::lock_guard lock(m_tagMutex);
    m_limitLineItemsToTagIDs = tagIDs;
}

QVariant ORVCategoryTransactionReportOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                      orv::Error*)
{
    const auto finish = [this] {
        // Read once, so that the flag the consumer hears and the returned value agree even if a
        // cancellation arrives between the two.
        const bool cancelled = isCancelled();
        if (const auto heard = consumer())
            heard->transactionReportOperationDidFinishProcessing(this, !cancelled);
        return cancelled ? QVariant(true) : QVariant();
    };
    // With nothing to work on, the consumer hears the finish alone, without a period or nodes
    // before it.
    if (!context || !m_configuration)
        return finish();
    const auto currency = categoryTransactionCurrency(*context, m_currencyID);
    const auto sourceConfiguration = m_configuration->sourceAccounts();
    const auto destinationConfiguration = m_configuration->destinationAccounts();
    const AccountList sources = sourceConfiguration
        ? sourceConfiguration->workingSourceAccountsForAccountingContext(*context, categoryTransactionAccountsType)
        : AccountList();
    // Destinations are resolved against the sources, so the source list has to be complete first.
    AccountList destinations = destinationConfiguration
        ? destinationConfiguration->workingDestinationAccountsForSourceAccounts(sources, categoryTransactionAccountsType, *context)
        : AccountList();
    // A destination that is also a source is a transfer between reported accounts, not spending.
    destinations.removeIf([&sources](const auto& account) { return sources.contains(account); });
    const bool includeUncategorizedIncome = destinationConfiguration && destinationConfiguration->includeUncategorizedIncome();
    const bool includeUncategorizedExpense = destinationConfiguration && destinationConfiguration->includeUncategorizedExpense();

    const auto range = m_configuration->reportDateRange();
    const QList<orv::Date> dates =
        range ? range->reportDatesForStartIndex(m_periodIndex, 1, context->contextCalendar()) : QList<orv::Date>();
    // A configuration without a period has nothing to report.
    if (dates.isEmpty())
        return finish();
    const orv::Date start = dates.first();
    const orv::Date end = dates.last();

    // The engine is given no tags; a tag limit takes effect only later, in selectedLineItems.
    ORVCAccountingBudgetReport engine(context, nullptr, sources, destinations, {}, includeUncategorizedIncome, includeUncategorizedExpense);
    engine.loadBudgetDataFromDate(start, end, [this] { return isCancelled(); });
    // A cancelled load may be incomplete, so nothing of it is reported: the consumer gets the
    // finish with false and never hears the period.
    if (isCancelled())
        return finish();

    if (const auto heard = consumer())
        heard->transactionReportOperationWillProcessData(this, start, end, currency ? currency->currencyInfo() : nullptr);
    // Only the engine's own list is walked here; reportOnBudgetReportDestinationAccount descends
    // into the children itself.
    for (const auto& node : engine.destinationAccountReports()) {
        if (isCancelled())
            break;
        if (node)
            reportOnBudgetReportDestinationAccount(node, start, end, currency, engine.sourceAccounts());
    }
    // Reached after a break as well. The cancellation is looked at again here, so one that arrives
    // after the last node still finishes with false.
    return finish();
}

QList<std::shared_ptr<ORVCAccountingLineItem>> ORVCategoryTransactionReportOperation::selectedLineItems(const Node& node,
                                                                                                        const orv::Date& startDate,
                                                                                                        const orv::Date& endDate,
                                                                                                        const QSet<QString>& tagIDs)
{
    QList<std::shared_ptr<ORVCAccountingLineItem>> selected;
    for (const auto& lineItem : node->lineItemsFromStartDate(startDate, endDate)) {
        // A cancellation ends the selection: the node is reported with what was taken so far.
        if (isCancelled())
            break;
        const auto transaction = lineItem ? lineItem->transaction() : nullptr;
        if (!transaction || !categoryTransactionCountsSecurity(*transaction))
            continue;
        if (!tagIDs.isEmpty() && !categoryTransactionCarriesTag(*lineItem, tagIDs))
            continue;
        // Compares pointers, so the same line item object met twice is taken once, at its first
        // position. A duplicate would otherwise count twice in the total.
        if (!selected.contains(lineItem))
            selected.append(lineItem);
    }
    return selected;
}

void ORVCategoryTransactionReportOperation::reportOnBudgetReportDestinationAccount(const Node& node, const orv::Date& startDate,
                                                                                   const orv::Date& endDate, const Currency& currency,
                                                                                   const AccountList& sourceAccounts)
{
    if (!node)
        return;
    // Decided once for the node over the whole period, then handed to each of its line items, so
    // they agree with the flag sent at the begin.
    const bool expense = node->shouldReportAsExpenseFromStartDate(startDate, endDate, currency);
    const auto account = node->account();
    const QString accountID = account ? account->uniqueId() : QString();
    const QString name = account ? account->fullName() : QString();
    // The limit is read anew for each node. One changed during a run would apply from the next
    // node on and mix two limits in one report.
    const auto selected = selectedLineItems(node, startDate, endDate, limitLineItemsToTagIDs());
    // No selected line items make a known zero without missing rates, not an unavailable total.
    const ORVReportAmount total = selected.isEmpty()
        ? ORVReportAmount{orv::Decimal(), {}}
        : ORVReportCurrencyConversion::totalForLineItems(selected, currency, ORVCAccountingSumAll);
    if (const auto heard = consumer())
        heard->transactionReportOperationBeginProcessDestinationAccount(this, accountID, name, total, expense);
    for (const auto& lineItem : selected) {
        // The total has already been sent, so after a cancellation here the line items delivered
        // may add up to less than it.
        if (isCancelled())
            break;
        const auto transaction = lineItem->transaction();
        // Looks for the other side of the booking among the source accounts. When there is none,
        // the line item is still reported, with null main ids and account name.
        const auto best = transaction ? transaction->bestLineItemForSourceAccounts(sourceAccounts) : nullptr;
        const auto bestAccount = best ? best->account() : nullptr;
        ORVCategoryTransactionReportLineItemValues values;
        values.lineItemID = lineItem->uniqueID();
        values.mainLineItemID = best ? best->uniqueID() : QString();
        values.destinationAccountID = accountID;
        values.expenseAccount = expense;
        values.date = transaction ? transaction->date() : std::nullopt;
        values.title = transaction ? transaction->title() : QString();
        values.number = transaction ? transaction->checkNumber() : std::nullopt;
        values.note = transaction ? transaction->note() : QString();
        values.memo = lineItem->memo();
        // Converted on its own, so a missing rate makes this amount unavailable without touching
        // those of the other line items.
        values.amount = ORVReportCurrencyConversion::totalForLineItems({lineItem}, currency, ORVCAccountingSumAll);
        values.mainLineItemAccountName = bestAccount ? bestAccount->name() : QString();
        values.mainLineItemAccountID = bestAccount ? bestAccount->uniqueId() : QString();
        if (const auto heard = consumer())
            heard->transactionReportOperationProcessLineItem(this, values);
    }
    // Stands outside the loop so that a break above still closes the node that was begun.
    if (const auto heard = consumer())
        heard->transactionReportOperationEndProcessDestinationAccount(this, accountID);
    // Children follow after their parent's end, so the pairs never nest: for P with child C the
    // calls run begin P, end P, begin C, end C. A consumer cannot read the parent off the call
    // order.
    for (const auto& child : node->childReportDestinationAccounts()) {
        if (isCancelled())
            return;
        reportOnBudgetReportDestinationAccount(child, startDate, endDate, currency, sourceAccounts);
    }
}
