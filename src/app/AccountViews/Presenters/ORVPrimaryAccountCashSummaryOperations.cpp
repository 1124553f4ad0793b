/*
 * Calculates a bank or card summary on the calculation thread and hands each finding to a consumer
 * as soon as it is ready. The base operation fixes the order: month bars, totals, upcoming
 * reminders, spending, then the finishing call. The bank and card operations supply the bars and
 * pass on the totals, the card adding its own figures to those computed by the base. Goal plans
 * are read once, for the same list of month dates that the bars use, so one index addresses both.
 * Cancellation is polled between steps and inside loops, so a consumer may hold partial findings
 * when it is told that the run did not finish.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryOperations.h"

#include "AccountViews/Presenters/ORVAccountAmounts.h"
#include "AccountViews/Presenters/ORVAccountExchangeRates.h"

#include "Reports/Public/ORVReportCalendar.h"
#include "Schedules/Public/ORVCAccountingTransactionTemplate_Display.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Import/ORVCAccountingAccountBase_ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Posting/ORVCAccountingSchedulePosting.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceEnd.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

namespace {

using ORVCashSummaryPlans = QList<QList<std::optional<orv::Decimal>>>;

// Answers no rounding behaviour without a currency. The pointer is borrowed from the currency,
// which has to stay alive while it is used.
const orv::DecimalBehavior* cashSummaryRounding(const ORVCAccountingCurrency* currency)
{
    return currency ? currency->behavior().get() : nullptr;
}

// The uncleared and the future totals both go through here, so they convert foreign amounts with
// the same exchange rate handler. The result may be none, which callers keep apart from zero.
std::optional<orv::Decimal> cashSummaryTotal(const ORVCAccountingLineItemRefs& lineItems,
                                             const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    return totalForLineItems(lineItems, currency, ORVCAccountingSumAll, orvAccountExchangeRateHandler());
}

} // namespace

ORVPrimaryAccountCashSummaryAspectOperationConsumer::~ORVPrimaryAccountCashSummaryAspectOperationConsumer() = default;

// The reminders cut-off is the end of a look ahead, while the spending and tags cut-offs are the
// starts of periods that run up to now. An absent set of excluded accounts works like an empty
// one: nothing is left out.
ORVPrimaryAccountCashSummaryAspectOperationBase::ORVPrimaryAccountCashSummaryAspectOperationBase(
    const QString& className, QString accountID, orv::Date remindersCutoffDate, std::optional<QSet<QString>> spendingExcludedAccountIDs,
    orv::Date spendingCutoffDate, orv::Date tagsCutoffDate)
    : ORVCAccountingOperation(className), m_accountID(std::move(accountID)), m_remindersCutoffDate(remindersCutoffDate),
      m_excludedAccountIDs(std::move(spendingExcludedAccountIDs)), m_spendingCutoffDate(spendingCutoffDate),
      m_tagsCutoffDate(tagsCutoffDate)
{
}

QList<orv::Date> ORVPrimaryAccountCashSummaryAspectOperationBase::monthDates(const orv::Calendar& calendar)
{
    // The months after the first boundary: each month's figures are read at its end.
    return monthBoundariesOfTwoYearsTo(calendar, now(), [this] { return isCancelled(); }).mid(1);
}

// Adds up what the goals plan for one month date. Entries of 100, none and 50 give 150, while only
// empty entries give none rather than zero, so that no goal is drawn for that month. A plan
// shorter than the index counts as an empty entry.
std::optional<orv::Decimal> ORVPrimaryAccountCashSummaryAspectOperationBase::plannedSumAtIndex(const ORVCashSummaryPlans& plans,
                                                                                               qsizetype index,
                                                                                               const ORVCAccountingCurrency* currency)
{
    std::optional<orv::Decimal> sum;
    for (const auto& plan : plans) {
        const auto& entry = plan.value(index);
        if (entry)
            sum = sum.value_or(orv::Decimal()).adding(*entry, cashSummaryRounding(currency));
    }
    return sum;
}

QVariant ORVPrimaryAccountCashSummaryAspectOperationBase::performOperationWithAccountingContext(
    const std::shared_ptr<ORVCAccountingContext>& context, orv::Error*)
{
    // Every way out of this method goes through here, so a consumer that still exists is told of
    // the end exactly once per run.
    const auto finish = [this](bool finished) {
        if (const auto consumer = cashConsumer())
            consumer->didFinish(this, finished);
        return QVariant(finished);
    };
    const auto account = context ? context->primaryAccountForId(m_accountID) : nullptr;
    // An account that cannot be found counts as a finished run without findings, not as a failure:
    // the consumer hears only didFinish.
    if (!account)
        return finish(true);

    const orv::Calendar calendar = context->contextCalendar();
    const QList<orv::Date> dates = monthDates(calendar);
    ORVCashSummaryPlans plans;
    if (const auto goals = goalContextExtension(*context)) {
        // Each plan is indexed like the dates. A goal that has no plan for this account adds an
        // empty list, which the sums below skip.
        for (const auto& goal : goals->orderedGoalsForAccount(account))
            if (goal)
                plans.append(goal->plannedBalancesForAccount(account, dates).value_or(QList<std::optional<orv::Decimal>>()));
    }
    // The bars return early when cancelled, yet totals and reminders are still attempted; only the
    // spending, which loads a whole report, is skipped. A consumer therefore has to accept
    // findings that arrive after a cancellation and rely on didFinish to learn whether they are
    // complete.
    sendMonthBars(*context, *account, dates, plans);
    sendTotals(*context, *account, computeTotals(*context, *account, plans));
    sendUpcomingReminders(*context, *account);
    if (!isCancelled())
        sendSpending(context, *account);
    return finish(!isCancelled());
}

ORVPrimaryAccountBankSummaryTotals ORVPrimaryAccountCashSummaryAspectOperationBase::computeTotals(ORVCAccountingContext& context,
                                                                                                  ORVCAccountingPrimaryAccount& account,
                                                                                                  const ORVCashSummaryPlans& goalPlans)
{
    const orv::Calendar calendar = context.contextCalendar();
    const auto currency = account.currency();
    // The start of the next day serves as the limit for today's balance and as the start of the
    // future transactions, so the two figures meet at the same moment. Should the rounding fail,
    // the current time takes its place.
    const orv::Date tomorrow = orvfDateByRoundingDateUpToCalendarUnit(calendar, now(), orv::CalendarUnitDay).value_or(now());
    ORVPrimaryAccountBankSummaryTotals totals;
    // A limit in the distant future makes this the balance with the transactions dated ahead
    // included.
    totals.finalBalance = balanceByDate(account, orv::Date::distantFuture());
    totals.todaysBalance = balanceByDate(account, tomorrow);
    const auto uncleared = orderedLineItemsBetweenStartDate(account, std::nullopt, std::nullopt, qint64(0), true);
    totals.unclearedBalance = cashSummaryTotal(uncleared, currency);
    totals.numberOfUnclearedLineItems = quint64(uncleared.size());
    // The cleared balance is derived rather than summed: a final balance of 1000 with -200
    // uncleared leaves 1200 cleared. Without an uncleared total it stays none.
    if (totals.unclearedBalance)
        totals.clearedBalance = totals.finalBalance.subtracting(*totals.unclearedBalance);
    totals.futureTransactionAmount =
        cashSummaryTotal(orderedLineItemsBetweenStartDate(account, tomorrow, std::nullopt, std::nullopt, true), currency);
    // The reserve is the sum of each plan's last entry, the one for the latest month date. Unlike
    // a bar's goal it starts at zero, so an account without goals reports zero and not none.
    for (const auto& plan : goalPlans)
        if (!plan.isEmpty() && plan.last())
            totals.goalReserve = totals.goalReserve.adding(*plan.last(), cashSummaryRounding(currency.get()));
    totals.thresholdBalance = account.thresholdBalance();
    return totals;
}

void ORVPrimaryAccountCashSummaryAspectOperationBase::sendUpcomingReminders(ORVCAccountingContext& context,
                                                                            ORVCAccountingPrimaryAccount& account)
{
    const auto extension = templateContextExtension(context);
    if (!extension)
        return;
    const orv::Calendar calendar = context.contextCalendar();
    const orv::Date tomorrow = orvfDateByRoundingDateUpToCalendarUnit(calendar, now(), orv::CalendarUnitDay).value_or(now());
    // No start date is given, so overdue events that were never processed are included along with
    // those up to the cut-off.
    const ORVCAccountingScheduledEvents events =
        ORVCAccountingSchedulePosting(*extension).unprocessedScheduledEventsFromDate(std::nullopt, m_remindersCutoffDate);
    for (const ORVCAccountingScheduledEvent& event : events) {
        // An event whose schedule or template cannot be found is skipped, since title, amount and
        // currency are all read from the template.
        const auto schedule = extension->scheduledTemplateSelectorForId(event.scheduleID());
        const auto recurring = schedule ? schedule->recurringTransaction() : nullptr;
        const auto transactionTemplate = schedule ? schedule->transactionTemplate() : nullptr;
        if (!schedule || !transactionTemplate)
            continue;
        // Overdue events of schedules kept out of the reminders are not listed; their future ones are.
        if (!(recurring && recurring->includeInReminders()) && event.date() < tomorrow)
            continue;
        // A schedule that belongs to another account still concerns this one when a line of its
        // template points here, as with a transfer into this account. Schedules that do not touch
        // this account are dropped.
        bool throughSplit = false;
        if (schedule->accountId() != m_accountID) {
            const auto lines = transactionTemplate->orderedLineItems();
            throughSplit =
                std::any_of(lines.begin(), lines.end(), [this](const auto& line) { return line && line->accountID() == m_accountID; });
            if (!throughSplit)
                continue;
        }
        qint64 type = cashFlowTypeForAccount(*transactionTemplate, account, context);
        // The template's amount is seen from the schedule's own account, so a transfer reached
        // through a split changes sign: -100 leaving the other account becomes 100 arriving here.
        std::optional<orv::Decimal> amount = transactionTemplate->amount();
        if (amount && throughSplit && type == ORVPrimaryAccountCashFlowTransfer)
            amount = amount->negated();
        // This has to follow the sign change above, because the sign decides how the transfer is
        // listed: the 100 arriving here becomes income, and -100 on the schedule's own account
        // becomes an expense. Only a transfer with a zero or absent amount stays a transfer.
        if (type == ORVPrimaryAccountCashFlowTransfer) {
            const int sign = amount ? amount->sign() : 0;
            type = sign < 0 ? ORVPrimaryAccountCashFlowExpense
                : sign > 0  ? ORVPrimaryAccountCashFlowIncome
                            : ORVPrimaryAccountCashFlowTransfer;
        }
        const auto currency = transactionTemplate->currency();
        if (const auto consumer = cashConsumer())
            consumer->processUpcomingReminder(this, transactionTemplate->title(), event.date(), amount,
                                              currency ? currency->currencyInfo() : nullptr, type, schedule->uniqueID());
        // The check comes after the delivery, so the event in hand is still sent, and it applies
        // only where the operation asks for it. Skipped events do not reach it.
        if (checksCancellationBetweenReminders() && isCancelled())
            return;
    }
}

void ORVPrimaryAccountCashSummaryAspectOperationBase::sendSpending(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                   ORVCAccountingPrimaryAccount& account)
{
    // The categories whose spending is reported. The account itself is left out because it is the
    // source of the report.
    QList<ORVCAccountingBudgetReport::AccountRef> destinations;
    for (const auto& category : context->orderedAllCategories()) {
        if (!category || category->uniqueID() == m_accountID)
            continue;
        if (m_excludedAccountIDs && m_excludedAccountIDs->contains(category->uniqueID()))
            continue;
        destinations.append(category);
    }
    const auto source = context->accountBaseForId(m_accountID);
    ORVCAccountingBudgetReport report(context, nullptr, {source}, destinations, {}, true, true);
    const orv::Date end = now();
    // One load serves both periods: the earlier cut-off starts it.
    const orv::Date loadStart = m_spendingCutoffDate.earlierDate(m_tagsCutoffDate);
    report.loadBudgetDataFromDate(loadStart, end, [this] { return isCancelled(); });
    // A cancelled load may have left the report incomplete, so nothing is sent from it.
    if (isCancelled())
        return;
    const auto currency = account.currency();
    for (const auto& node : report.deepDestinationAccountReports()) {
        if (!node)
            continue;
        const auto consumer = cashConsumer();
        // Only categories that count as an expense in the spending period are sent; the tag
        // summaries below are not bound by this test and use the tags' period.
        if (node->account() && node->shouldReportAsExpenseFromStartDate(m_spendingCutoffDate, end, currency) && consumer)
            consumer->processCategorySpending(this, node->totalActualAmountFromStartDate(m_spendingCutoffDate, end, currency),
                                              node->account()->fullName(), node->account()->uniqueID());
        for (const auto& summary : node->tagSummariesFromStartDate(m_tagsCutoffDate, end, true, currency)) {
            if (!summary || !consumer)
                continue;
            // Each tag of a summary receives the summary's full total: 40 under two tags sends 40
            // to both. The tag amounts can thus add up to more than was spent and must not be read
            // as parts of one whole.
            for (const auto& tag : summary->tags())
                if (tag)
                    consumer->processTagSpending(this, summary->total(), tag->name(), tag->uniqueID());
        }
        // Checked after each category, so a cancelled run may have sent the spending of some
        // categories and not of others.
        if (isCancelled())
            return;
    }
}

// ---- Bank ----

ORVPrimaryAccountBankSummaryAspectOperation::ORVPrimaryAccountBankSummaryAspectOperation(
    QString accountID, orv::Date remindersCutoffDate, std::optional<QSet<QString>> spendingExcludedAccountIDs, orv::Date spendingCutoffDate,
    orv::Date tagsCutoffDate, std::weak_ptr<ORVPrimaryAccountBankSummaryAspectOperationConsumer> consumer)
    : ORVPrimaryAccountCashSummaryAspectOperationBase(QStringLiteral("ORVPrimaryAccountBankSummaryAspectOperation"), std::move(accountID),
                                                      remindersCutoffDate, std::move(spendingExcludedAccountIDs), spendingCutoffDate,
                                                      tagsCutoffDate),
      m_consumer(std::move(consumer))
{
}

void ORVPrimaryAccountBankSummaryAspectOperation::sendMonthBars(ORVCAccountingContext&, ORVCAccountingPrimaryAccount& account,
                                                                const QList<orv::Date>& dates, const ORVCashSummaryPlans& goalPlans)
{
    // The balances are read at the end dates only, so their list is one shorter than the dates.
    // For 1 January, 1 February and 1 March, index 1 is the bar from January to February with
    // balance 0 of the list, while the goal plans cover all dates and are read at index 1 itself.
    const QList<orv::Date> ends = dates.mid(1);
    const QList<orv::Decimal> balances = balanceByDates(account, ends);
    const auto currency = account.currency();
    // Starts at 1 because a bar needs two neighbouring dates; an empty list or a single date gives
    // no bars.
    for (qsizetype index = 1; index < dates.size(); ++index) {
        if (isCancelled())
            return;
        const ORVPrimaryAccountBankAspectBarItem bar{dates.at(index - 1), dates.at(index), balances.value(index - 1),
                                                     plannedSumAtIndex(goalPlans, index, currency.get())};
        // The consumer is held weakly and locked for each bar, so it can go away during the run;
        // later bars are then dropped.
        if (const auto consumer = m_consumer.lock())
            consumer->processAccountBalance(this, bar);
    }
}

void ORVPrimaryAccountBankSummaryAspectOperation::sendTotals(ORVCAccountingContext&, ORVCAccountingPrimaryAccount&,
                                                             const ORVPrimaryAccountBankSummaryTotals& totals)
{
    if (const auto consumer = m_consumer.lock())
        consumer->processTotals(this, totals);
}

// ---- Card ----

ORVPrimaryAccountCreditCardSummaryAspectOperation::ORVPrimaryAccountCreditCardSummaryAspectOperation(
    QString accountID, orv::Date remindersCutoffDate, std::optional<QSet<QString>> spendingExcludedAccountIDs, orv::Date spendingCutoffDate,
    orv::Date tagsCutoffDate, std::weak_ptr<ORVPrimaryAccountCreditCardSummaryAspectOperationConsumer> consumer)
    : ORVPrimaryAccountCashSummaryAspectOperationBase(QStringLiteral("ORVPrimaryAccountCreditCardSummaryAspectOperation"),
                                                      std::move(accountID), remindersCutoffDate, std::move(spendingExcludedAccountIDs),
                                                      spendingCutoffDate, tagsCutoffDate),
      m_consumer(std::move(consumer))
{
}

// Debts are negative, so the high balance is the smallest number. An opening of -100 followed by
// -350 and -50 answers -350 as high and -50 as low. The opening takes part because that debt
// stands until the first line item; without line items it is both high and low.
std::pair<orv::Decimal, orv::Decimal>
ORVPrimaryAccountCreditCardSummaryAspectOperation::highAndLowBalance(const orv::Decimal& opening,
                                                                     const QList<orv::Decimal>& runningBalances)
{
    orv::Decimal high = opening;
    orv::Decimal low = opening;
    for (const orv::Decimal& balance : runningBalances) {
        if (balance < high)
            high = balance;
        if (low < balance)
            low = balance;
    }
    return {high, low};
}

void ORVPrimaryAccountCreditCardSummaryAspectOperation::sendMonthBars(ORVCAccountingContext& context, ORVCAccountingPrimaryAccount& account,
                                                                      const QList<orv::Date>& dates, const ORVCashSummaryPlans& goalPlans)
{
    const auto currency = account.currency();
    // The closing balance of one month opens the next, so only the first bar has to ask for a
    // balance. This holds because neighbouring bars share a date and no month is skipped.
    std::optional<orv::Decimal> carried;
    for (qsizetype index = 1; index < dates.size(); ++index) {
        const ORVCAccountingLineItemList lineItems =
            lineItemsForAccount(context, account, dates.at(index - 1), dates.at(index), std::nullopt, std::nullopt, true);
        const orv::Decimal opening = carried ? *carried : balanceByDate(account, dates.at(index - 1));
        QList<orv::Decimal> running;
        // A line item without a running balance counts as zero, which for a card means no debt.
        for (const auto& lineItem : lineItems)
            if (lineItem)
                running.append(lineItem->runningBalance().value_or(orv::Decimal()));
        // The last running balance is taken as the month's closing one, so the line items have to
        // arrive in register order. A quiet month passes its opening balance on unchanged.
        carried = running.isEmpty() ? opening : running.last();
        const auto [high, low] = highAndLowBalance(opening, running);
        // Checked before the delivery, so a month whose reading was interrupted is not sent, and
        // again after it, before the next month is read.
        if (isCancelled())
            return;
        const ORVPrimaryAccountCreditCardAspectBarItem bar{dates.at(index - 1), dates.at(index), high, low,
                                                           plannedSumAtIndex(goalPlans, index, currency.get())};
        if (const auto consumer = m_consumer.lock())
            consumer->processAccountHighBalance(this, bar);
        if (isCancelled())
            return;
    }
}

void ORVPrimaryAccountCreditCardSummaryAspectOperation::sendTotals(ORVCAccountingContext&, ORVCAccountingPrimaryAccount& account,
                                                                   const ORVPrimaryAccountBankSummaryTotals& totals)
{
    ORVPrimaryAccountCreditCardSummaryTotals card;
    card.balances = totals;
    card.interestRate = account.interestRate();
    card.nextPaymentDate = nextPaymentDate(account);
    card.minimumPaymentAmount = nextPaymentMinimum(account);
    card.creditLimit = account.thresholdBalance();
    // Both figures are negative for a card in debt: a final balance of -300 against a limit of
    // -1000 leaves 700. Without a limit the credit left stays none, which is not the same as zero.
    if (card.creditLimit)
        card.availableCredit = totals.finalBalance.subtracting(*card.creditLimit);
    if (const auto consumer = m_consumer.lock())
        consumer->processCreditCardTotals(this, card);
}
