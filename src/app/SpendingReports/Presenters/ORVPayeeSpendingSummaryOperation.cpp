/*
 * Computes spending per payee for a report period and its comparison period, and delivers it to a
 * weakly held consumer. The configuration is resolved first into currency, accounts, tags and
 * dates; a payee report model is then built and loaded once. Each period gets a start call, one
 * call per payee group and, if the consumer wants them, the line items behind the groups. A finish
 * call closes the delivery. Cancellation is polled between steps: before delivery it ends the
 * operation silently, afterwards the finish call reports it.
 */
#include "SpendingReports/Presenters/ORVPayeeSpendingSummaryOperation.h"

#include "Reports/Public/ORVReportCurrencyConversion.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Reports/Payees/ORVCAccountingPayeeReport.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"

namespace {

// Spending reports read the accounts of spending (expense-reporting defaults).
constexpr qint64 payeeSpendingAccountsType = 0;
// Titles matched normalised: case, spacing, punctuation and symbols do not tell payees apart.
constexpr qint64 payeeSpendingMatchType = 1;

// The currency asked for, else the document's last active currency by name.
std::shared_ptr<ORVCAccountingCurrency> payeeSpendingCurrency(ORVCAccountingContext& context, const QString& currencyID)
{
    // An id the context does not know falls through to the same fallback as an empty one. The
    // result is null when no currency is active, so users of m_currency must allow for that.
    if (auto currency = currencyID.isEmpty() ? nullptr : context.currencyForId(currencyID))
        return currency;
    const auto active = context.orderedActiveCurrencies();
    return active.isEmpty() ? nullptr : active.last();
}

// The period of the rule at `index`: its first and last dates; none when the rule yields none.
std::optional<std::pair<orv::Date, orv::Date>> payeeSpendingPeriod(const ORVCAccountingReportDateRangeConfigurationRef& range, qint64 index,
                                                                   const orv::Calendar& calendar)
{
    // A missing range gives an empty list and so no period. A list with a single date gives a
    // period that starts and ends on it.
    const QList<orv::Date> dates = range ? range->reportDatesForStartIndex(index, 1, calendar) : QList<orv::Date>();
    if (dates.isEmpty())
        return std::nullopt;
    return std::pair{dates.first(), dates.last()};
}

} // namespace

// Defined out of line so that the interface's virtual table has one home on the usual ABIs.
ORVPayeeSpendingSummaryOperationConsumer::~ORVPayeeSpendingSummaryOperationConsumer() = default;

ORVReportAmount ORVPayeeSpendingSummaryOperation::groupAmount(const ORVCAccountingPayeeReportTransactionTitle& group,
                                                              const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    // A group that has its own amount is taken at its word, with no missing pairs.
    if (group.amount())
        return {group.amount(), {}};
    // The total is formed here for its list of pairs without a rate. Its amount is cleared
    // whatever it came to, since the group itself had none and a partial sum must not pass for a
    // real one.
    ORVReportAmount missing = ORVReportCurrencyConversion::totalForLineItems(group.lineItems(), currency);
    missing.amount.reset();
    return missing;
}

// The consumer is held weakly, so a running operation does not keep an abandoned run alive; each
// delivery therefore has to check that it is still there.
ORVPayeeSpendingSummaryOperation::ORVPayeeSpendingSummaryOperation(const Configuration& configuration, QString currencyID,
                                                                   std::weak_ptr<ORVPayeeSpendingSummaryOperationConsumer> consumer)
    : ORVCAccountingOperation(QStringLiteral("ORVPayeeSpendingSummaryOperation")),
      m_configuration(orvcCopyReportConfiguration(configuration)), m_currencyID(std::move(currencyID)), m_consumer(std::move(consumer))
{
}

QVariant ORVPayeeSpendingSummaryOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                 orv::Error*)
{
    // Without a context or a configuration the consumer gets no call, not even the finish; only
    // the return value tells the outcome.
    if (!context || !m_configuration)
        return QVariant(!isCancelled());
    // Kept in a member because processLineItemsForPayeeReport needs the same currency for the
    // groups' amounts.
    m_currency = payeeSpendingCurrency(*context, m_currencyID);
    const auto sourceConfiguration = m_configuration->sourceAccounts();
    const auto destinationConfiguration = m_configuration->destinationAccounts();
    const ORVCAccountingReportAccountList sources = sourceConfiguration
        ? sourceConfiguration->workingSourceAccountsForAccountingContext(*context, payeeSpendingAccountsType)
        : ORVCAccountingReportAccountList();
    // Worked out from the sources, which therefore have to be resolved first.
    ORVCAccountingReportAccountList destinations = destinationConfiguration
        ? destinationConfiguration->workingDestinationAccountsForSourceAccounts(sources, payeeSpendingAccountsType, *context)
        : ORVCAccountingReportAccountList();
    // A transfer between two reported accounts is not spending.
    destinations.removeIf([&sources](const auto& account) { return sources.contains(account); });
    const auto tagConfiguration = m_configuration->tagConfiguration();
    const QList<std::shared_ptr<ORVCAccountingTag>> tags =
        tagConfiguration ? tagConfiguration->workingTagsForAccountingContext(*context) : QList<std::shared_ptr<ORVCAccountingTag>>();

    const orv::Calendar calendar = context->contextCalendar();
    const auto periods = m_configuration->datePeriodIndexConfiguration();
    // Without a period configuration both indexes are 0.
    const qint64 periodIndex = periods ? periods->periodIndex() : 0;
    const qint64 comparisonIndex = periods ? periods->comparisonPeriodIndex() : 0;
    const auto report = payeeSpendingPeriod(m_configuration->reportDateRange(), periodIndex, calendar);
    if (!report) {
        // A configuration without a period has nothing to report.
        if (const auto heard = consumer())
            heard->payeeSpendingDetailsPayeeSummaryOperationDidFinishProcessing(this, !isCancelled());
        return QVariant(!isCancelled());
    }
    // The comparison index is an offset from the report period, not an index of its own: period
    // index -1 with comparison index -1 asks the rule for -2. An offset of 0 makes the second pass
    // cover the report period again.
    const auto comparison = payeeSpendingPeriod(m_configuration->reportDateRange(), periodIndex + comparisonIndex, calendar);

    auto model =
        std::make_shared<ORVCAccountingPayeeReport>(context, m_currency, sources, destinations, tags,
                                                    destinationConfiguration && destinationConfiguration->includeUncategorizedIncome(),
                                                    destinationConfiguration && destinationConfiguration->includeUncategorizedExpense());
    // The configuration's set is optional; an unset one reaches the model as an empty set.
    const auto& specifiers = m_configuration->payeeSpecifiers();
    model->setIncludedPayeeSpecifiers(specifiers.value_or(QSet<ORVCAccountingPayeeMatch>()));
    // One load serves both periods whenever the comparison comes first (the usual case); a period
    // outside the loaded range is fetched by the model.
    const orv::Date loadStart = comparison ? std::min(comparison->first, report->first) : report->first;
    // For a report on April compared with March this loads 1 March to 30 April. The end is the
    // report period's own, and the callback lets a cancellation reach the load while it runs.
    model->loadPayeeDataFromDate(loadStart, report->second, [this] { return isCancelled(); });
    // Cancelled before delivery began: the consumer hears nothing at all.
    if (isCancelled())
        return QVariant(false);

    // Null without a currency; both start calls pass on the same pointer.
    const auto currencyInfo = m_currency ? m_currency->currencyInfo() : nullptr;
    if (const auto heard = consumer())
        heard->payeeSpendingDetailsPayeeSummaryOperationDidStart(this, report->first, report->second, false, currencyInfo);
    // Has to follow the load, since the groups are read from the model, and comes before the
    // comparison pass because the consumer expects the report period first.
    processLineItemsForPayeeReport(*model, report->first, report->second, false);
    // A cancellation during the first pass does not skip this block: the second start is still
    // announced, and its pass stops at the first group.
    if (comparison) {
        if (const auto heard = consumer())
            heard->payeeSpendingDetailsPayeeSummaryOperationDidStart(this, comparison->first, comparison->second, true, currencyInfo);
        processLineItemsForPayeeReport(*model, comparison->first, comparison->second, true);
    }
    // Read once, so that the consumer and the caller are told the same outcome even if a
    // cancellation arrives between the two.
    const bool finished = !isCancelled();
    if (const auto heard = consumer())
        heard->payeeSpendingDetailsPayeeSummaryOperationDidFinishProcessing(this, finished);
    return QVariant(finished);
}

void ORVPayeeSpendingSummaryOperation::processLineItemsForPayeeReport(ORVCAccountingPayeeReport& report, const orv::Date& startDate,
                                                                      const orv::Date& endDate, bool comparison)
{
    const QList<ORVCAccountingTransaction::AccountRef> sources = report.sourceAccounts().value_or(ORVCAccountingPayeeReport::AccountList());
    const auto groups = report.transactionTitlesFromStartDate(startDate, endDate, payeeSpendingMatchType);
    // Both questions are settled before the loop, so the answers hold for the whole pass.
    const auto asked = consumer();
    const bool takesLineItems = asked && asked->payeeSpendingDetailsPayeeSummaryOperationTakesLineItems();
    // Taking line items implies looking them up, even if the consumer declines the identifiers.
    const bool readsBestLineItems = takesLineItems || (asked && asked->payeeSpendingDetailsPayeeSummaryOperationTakesLineItemIDs());
    // Gathered across the groups, so that the line items are delivered only after every payee of
    // the period.
    ORVCAccountingLineItemList passLineItems;
    for (const auto& group : groups) {
        if (!group)
            continue;
        QList<orv::ManagedObjectID> lineItemIDs;
        if (readsBestLineItems)
            for (const auto& transaction : group->transactions()) {
                const auto best = transaction ? transaction->bestLineItemForSourceAccounts(sources) : nullptr;
                // A transaction without a line item for the sources adds no identifier but still
                // counts in the group's transaction count: three transactions, one of them without
                // a match, give two identifiers and a count of 3.
                if (!best)
                    continue;
                lineItemIDs.append(best->objectID());
                passLineItems.append(best);
            }
        // Checked after the lookup, which can be long for a large group, and before the delivery,
        // so a cancelled pass hands over no further payee.
        if (isCancelled())
            return;
        if (const auto heard = consumer())
            heard->payeeSpendingDetailsPayeeSummaryOperationProcessPayee(this, group->payeeSpecifier(), group->canonicalTitle(),
                                                                         lineItemIDs, groupAmount(*group, m_currency),
                                                                         group->transactionCount(), comparison);
    }
    if (!takesLineItems)
        return;
    for (const auto& lineItem : passLineItems) {
        if (isCancelled())
            return;
        // A line item without an account is still delivered, with an empty name and id; the
        // consumer has to decide what to do with it.
        const auto account = lineItem->account();
        if (const auto heard = consumer())
            heard->payeeSpendingDetailsPayeeSummaryOperationProcessLineItem(this, lineItem->objectID(),
                                                                            account ? account->fullName() : QString(),
                                                                            account ? account->uniqueId() : QString(), comparison);
    }
}
