/*
 * Projects account balances over a period and tells a consumer about them day by day. The run
 * first gathers the unprocessed scheduled events of the period, then builds per account a list of
 * day summaries, and finally merges each list with the recorded line items while reporting. Loan
 * accounts pass through the middle step first, because they fill the payoff dates that the event
 * filter reads for later accounts. Currency pairs without a rate are also collected there and
 * handed over in the reporting step. Day summaries are matched to dates by index, so both steps
 * must use the same date list.
 */
#include "Reports/Presenters/ORVForecastReportOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"
#include "Reports/Public/ORVReportCurrencyConversion.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountSchedule.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// A loan payment counts for an occurrence dated within this many seconds of it, either way.
constexpr double forecastLoanPaymentMatchWindow = 97200;

// Addition where none counts as zero.
std::optional<orv::Decimal> forecastSum(const std::optional<orv::Decimal>& a, const std::optional<orv::Decimal>& b)
{
    // None comes back only when both are none: none and 5 give 5. Callers for whom a missing value
    // must stay missing have to test for it before adding.
    if (!a)
        return b;
    if (!b)
        return a;
    return *a + *b;
}

// The amount times the rate, rounded the way the currency rounds (unrounded without a currency).
std::optional<orv::Decimal> forecastConverted(const std::optional<orv::Decimal>& amount, const orv::Decimal& rate,
                                              const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    if (!amount)
        return std::nullopt;
    // The shared pointer stays in a local because the multiplication takes only a raw pointer to
    // the rounding rules.
    const auto behavior = currency ? currency->behavior() : nullptr;
    return amount->multiplying(rate, behavior.get());
}

// The rate from the currency to the report currency: 1 for the same currency or when either is
// unknown (nothing to convert), else the stored rate; none without one, and the pair is recorded.
// An amount is never counted at a rate of 1 for want of a rate.
std::optional<orv::Decimal> forecastRate(const std::shared_ptr<ORVCAccountingCurrency>& from,
                                         const std::shared_ptr<ORVCAccountingCurrency>& to,
                                         const std::shared_ptr<QStringList>& missingPairs)
{
    if (!from || !to)
        return orv::Decimal(1);
    return ORVReportCurrencyConversion::exchangeRateHandler(missingPairs)(from, to, std::nullopt);
}

std::optional<orv::Decimal> forecastConverted(const std::optional<orv::Decimal>& amount, const std::optional<orv::Decimal>& rate,
                                              const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    // A missing rate makes the amount none, so an unconverted figure can't slip into a sum in the
    // report currency. Dereferencing the rate selects the overload above; passing the optional on
    // would call this one again.
    return rate ? forecastConverted(amount, *rate, currency) : std::nullopt;
}

QString forecastLoanPrincipalTitle()
{
    return QCoreApplication::translate("ORVForecastReportOperation", "Loan payment applied to principal");
}

} // namespace

ORVForecastReportOperationConsumer::~ORVForecastReportOperationConsumer() = default;

// The source accounts and both date ranges are copied, so later edits to the caller's objects
// don't reach a run in progress. A missing period index means 0. The consumer is held weakly and
// may disappear while the operation runs.
ORVForecastReportOperation::ORVForecastReportOperation(const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& sourceAccounts,
                                                       const ORVCAccountingReportDatePeriodConfigurationProtocol& dateConfiguration,
                                                       const ORVCAccountingReportDateRangeConfigurationRef& barDateRange,
                                                       QString currencyID, std::weak_ptr<ORVForecastReportOperationConsumer> consumer)
    : m_sourceAccounts(sourceAccounts ? sourceAccounts->copy() : nullptr),
      m_reportDateRange(dateConfiguration.reportDateRange() ? dateConfiguration.reportDateRange()->copy() : nullptr),
      m_periodIndex(dateConfiguration.datePeriodIndexConfiguration() ? dateConfiguration.datePeriodIndexConfiguration()->periodIndex() : 0),
      m_barDateRange(barDateRange ? barDateRange->copy() : nullptr), m_currencyID(std::move(currencyID)), m_consumer(std::move(consumer))
{
    setName(QStringLiteral("ORVForecastReportOperation"));
}

orv::Calendar ORVForecastReportOperation::calendarFor(ORVCAccountingContext& context) const
{
    return m_reportCalendar ? *m_reportCalendar : context.contextCalendar();
}

ORVForecastReportOperation::Events ORVForecastReportOperation::filterScheduledEventsForAccount(const ORVCAccountingAccountBase& account,
                                                                                               const Events& events,
                                                                                               ORVCAccountingContext& context) const
{
    // Keeps the events in their incoming order. An event concerns the account when its schedule
    // belongs to the account or when one of the template's lines posts to it, so a transfer is
    // kept for both of its sides.
    Events kept;
    const auto templates = templateContextExtension(context);
    if (!templates)
        return kept;
    const QString accountID = account.uniqueID();
    for (const auto& event : events) {
        const auto schedule = templates->scheduledTemplateSelectorForId(event.scheduleID());
        const auto posted = schedule ? schedule->transactionTemplate() : nullptr;
        // Without a template or an amount there is nothing to project, and
        // onDateSummariesForAccount applies the same test when it looks the schedule up again.
        if (!posted || !posted->amount())
            continue;
        const auto scheduleAccount = schedule->account();
        const QString scheduleAccountID = scheduleAccount ? scheduleAccount->uniqueID() : QString();
        // The test uses the schedule's own account, not the one being filtered for, so that the
        // other side of a loan's schedule stops as well. The stored date is one day after a loan's
        // last counted payment: with a payment on 10 March, an event at or after the same time on
        // 11 March is dropped.
        if (!scheduleAccountID.isEmpty() && m_loanPayoffDates.contains(scheduleAccountID)
            && !(event.date() < m_loanPayoffDates.value(scheduleAccountID)))
            continue;
        // An empty schedule account id can't match here, since the caller skips accounts without
        // an id.
        bool concerns = scheduleAccountID == accountID;
        if (!concerns) {
            for (const auto& line : posted->orderedLineItems()) {
                const auto lineAccount = line ? line->account() : nullptr;
                if (lineAccount && lineAccount->uniqueID() == accountID) {
                    concerns = true;
                    break;
                }
            }
        }
        if (concerns)
            kept.append(event);
    }
    return kept;
}

QList<ORVForecastOperationAccountOnDateSummary>
ORVForecastReportOperation::onDateSummariesForAccount(const ORVCAccountingAccountBase& account, const QList<orv::Date>& dates,
                                                      const Events& accountEvents, const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                                      ORVCAccountingContext& context)
{
    // Builds one summary for each pair of neighbouring dates, in order and even when the day has
    // no entries, because reportAccount finds a day's summary by its index. For a loan it also
    // records the payoff date as a side effect.
    const QString accountID = account.uniqueID();
    const auto loans = loanContextExtension(context);
    const auto loanInfo = loans ? loans->findLoanAccountInfo(accountID, QString(), false) : nullptr;

    // The loan payments the schedule will make that match an occurrence, each occurrence once.
    QList<ORVCAccountingLoanPayment> payments;
    // Tries the dates in turn until one gives a schedule that can be amortized; that schedule
    // supplies the payments and the search ends. Going on would add the same payments again from a
    // later date.
    if (loanInfo) {
        for (const auto& boundary : dates) {
            const ORVCAccountingLoanSchedule schedule = orvcLoanScheduleForAccount(account, boundary);
            if (!schedule.isLoanScheduleAmortizable())
                continue;
            // Works on a copy that shrinks with each match, so that two payments can't claim the
            // same occurrence. A payment without an occurrence left near it isn't projected.
            Events unmatched = accountEvents;
            schedule.enumerateLoanSchedule([&](const ORVCAccountingLoanPayment& payment, const ORVCAccountingLoanDisposition&, bool& stop) {
                stop = isCancelled();
                for (qsizetype i = 0; i < unmatched.size(); ++i) {
                    const double apart = std::abs(unmatched.at(i).date().timeIntervalSince(payment.paymentDate));
                    // The window is 97200 / 3600 = 27 hours to either side, limits included: a
                    // payment at midnight on the 10th still matches an occurrence at 03:00 on the
                    // 11th. Removing an element shifts the indexes, so the inner loop has to end
                    // right after it.
                    if (apart <= forecastLoanPaymentMatchWindow) {
                        unmatched.removeAt(i);
                        payments.append(payment);
                        break;
                    }
                }
            });
            break;
        }
    }

    const auto templates = templateContextExtension(context);
    const orv::Calendar calendar = calendarFor(context);
    // Shared by the rate lookups of this account, which add to it each pair they find no rate for.
    const auto missing = std::make_shared<QStringList>();
    const std::optional<orv::Decimal> accountRate = forecastRate(account.currency(), currency, missing);
    QList<ORVForecastOperationAccountOnDateSummary> summaries;
    // Neighbouring dates form the days, so n dates give n - 1 summaries and fewer than two give
    // none.
    for (qsizetype k = 0; k + 1 < dates.size(); ++k) {
        const orv::Date from = dates.at(k);
        const orv::Date to = dates.at(k + 1);
        ORVForecastOperationAccountOnDateSummary summary;
        summary.startDate = from;
        summary.endDate = to;
        orv::Decimal dayTotal;
        for (const auto& event : accountEvents) {
            // The day is half-open: an event exactly at `to` belongs to the next day, so no event
            // is counted twice.
            if (event.date() < from || !(event.date() < to) || !templates)
                continue;
            const auto schedule = templates->scheduledTemplateSelectorForId(event.scheduleID());
            const auto posted = schedule ? schedule->transactionTemplate() : nullptr;
            if (!posted || !posted->amount())
                continue;
            const auto scheduleAccount = schedule->account();
            // The template's amounts are converted from the currency of the schedule's account,
            // also when the entry lands on another account. A schedule without an account is taken
            // at 1.
            const std::optional<orv::Decimal> rate = scheduleAccount ? forecastRate(scheduleAccount->currency(), currency, missing)
                                                                     : std::optional<orv::Decimal>(orv::Decimal(1));
            // A loan's own payment and interest schedules are left out here because the principal
            // entries below stand for them; keeping both would lower the debt twice. The id is
            // checked for being empty first, so that it can't equal an unset id in the loan info.
            if (loanInfo) {
                const auto recurring = schedule->recurringTransaction();
                const QString recurringID = recurring ? recurring->uniqueID() : QString();
                if (!recurringID.isEmpty()
                    && (recurringID == loanInfo->paymentRecurringTransactionID()
                        || recurringID == loanInfo->interestAndFeesRecurringTransactionID()))
                    continue;
            }
            std::optional<orv::Decimal> amount;
            if (scheduleAccount && scheduleAccount->uniqueID() == accountID) {
                amount = posted->amount();
            } else {
                // On the other side of the schedule, the lines that post to this account are added
                // into one entry: lines of -30 and -20 give -50. A line without an amount counts
                // as zero.
                orv::Decimal lines;
                for (const auto& line : posted->orderedLineItems()) {
                    const auto lineAccount = line ? line->account() : nullptr;
                    if (lineAccount && lineAccount->uniqueID() == accountID)
                        lines = lines + line->transactionAmount().value_or(orv::Decimal());
                }
                amount = lines;
            }
            const auto converted = forecastConverted(amount, rate, currency);
            ORVForecastOperationTransactionSummary entry;
            entry.scheduleID = schedule->uniqueID();
            entry.amount = converted;
            entry.date = event.date();
            entry.title = posted->title();
            summary.scheduledTransactionSummaries.append(entry);
            dayTotal = forecastSum(dayTotal, converted).value_or(dayTotal);
        }
        for (const auto& payment : payments) {
            if (payment.paymentDate < from || !(payment.paymentDate < to))
                continue;
            // Only the part that reduces the loan is counted: 400 of principal and 100 extra give
            // 500, and interest is left out. The rate is that of the loan account itself.
            const auto principal = forecastSum(payment.principalAmount, payment.extraPrincipalAmount);
            const auto converted = forecastConverted(principal, accountRate, currency);
            dayTotal = forecastSum(dayTotal, converted).value_or(dayTotal);
            ORVForecastOperationTransactionSummary entry;
            entry.amount = converted;
            entry.date = payment.paymentDate;
            entry.title = forecastLoanPrincipalTitle();
            summary.scheduledTransactionSummaries.append(entry);
            // Each later payment replaces the date before it, so after the loop it is the day
            // after the last payment inside the reported dates. filterScheduledEventsForAccount
            // reads it for the accounts that follow.
            if (const auto payoff = orvfDateByAddingInterval(calendar, 1, orv::CalendarUnitDay, payment.paymentDate))
                m_loanPayoffDates.insert(accountID, *payoff);
        }
        summary.scheduledSelectorsAmountTotals = dayTotal;
        summaries.append(summary);
    }
    // Kept by account until reportAccount, which passes the pairs to the consumer once the opening
    // balance is known.
    if (!missing->isEmpty())
        m_missingCurrencyPairs[accountID] += *missing;
    return summaries;
}

QVariant ORVForecastReportOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                           orv::Error*)
{
    // Each way out of this method goes through here, so the consumer hears the end once, also on
    // the early exits taken before anything was announced. The result is 1 for a completed run and
    // 0 for a cancelled one.
    const auto finish = [this]() {
        const bool finished = !isCancelled();
        if (const auto heard = consumer())
            heard->forecastReportOperationDidFinishProcessing(this, finished);
        return QVariant(finished ? 1 : 0);
    };
    if (!context)
        return finish();
    const orv::Calendar calendar = calendarFor(*context);
    // Without a report currency the amounts keep their own figures: rates count as 1 and nothing
    // is rounded.
    const auto currency = m_currencyID.isEmpty() ? nullptr : context->currencyForId(m_currencyID);
    const ORVCAccountingReportAccountList accounts =
        m_sourceAccounts ? m_sourceAccounts->workingSourceAccountsForAccountingContext(*context, 1) : ORVCAccountingReportAccountList();

    const QList<orv::Date> period =
        m_reportDateRange ? m_reportDateRange->reportDatesForStartIndex(m_periodIndex, 1, calendar) : QList<orv::Date>();
    // A period needs a start and an end date.
    if (period.size() < 2)
        return finish();
    // A forecast starts today: a period that begins later (next month, next year) is reported from
    // today to its end, so nothing between today and its first day is hidden in an opening balance.
    const orv::Date periodEnd = period.last();
    orv::Date periodStart = period.first();
    // Rounded down to midnight so that entries dated earlier today stay inside the range: on 14
    // May at 15:00, a period starting 1 June is reported from 14 May 00:00. A period that has
    // already begun keeps its own first day.
    if (periodStart > calendar.now())
        periodStart = orvfDateByRoundingDateDownToCalendarUnit(calendar, calendar.now(), orv::CalendarUnitDay).value_or(periodStart);

    if (const auto heard = consumer())
        heard->forecastReportOperationBeginProcessing(this, periodStart, periodEnd);

    // Without a bar range there are no days, and the consumer hears only the beginning and the
    // end.
    const QList<orv::Date> dates =
        m_barDateRange ? m_barDateRange->reportDatesForStartDate(periodStart, periodEnd, calendar, true) : QList<orv::Date>();

    // Collected once for the whole period and filtered per account below, so the schedules aren't
    // expanded again for each account.
    Events events;
    if (const auto templates = templateContextExtension(*context)) {
        for (const auto& recurring : templates->orderedRecurringTransactions())
            events +=
                ORVCAccountingRecurringEvents(recurring).unprocessedScheduledEventsFromDate(periodStart, periodEnd).value_or(Events());
    }

    // Loans first, so that the accounts after them leave out what a paid-off loan would post.
    ORVCAccountingReportAccountList scheduledOrder;
    for (const auto& account : accounts)
        if (account && account->accountSubType() == ORVCAccountSubTypeLoan)
            scheduledOrder.append(account);
    // The second pass takes the remaining accounts, and each group keeps its original order. This
    // order serves the scheduled pass only; reporting follows the budget report's.
    for (const auto& account : accounts)
        if (account && account->accountSubType() != ORVCAccountSubTypeLoan)
            scheduledOrder.append(account);

    QHash<QString, QList<ORVForecastOperationAccountOnDateSummary>> summariesByAccount;
    for (const auto& account : scheduledOrder) {
        // Leaves the loop without returning, so that the consumer still gets its finish call, then
        // with false.
        if (isCancelled())
            break;
        const QString accountID = account->uniqueID();
        // An account without an id is left without scheduled entries; the others keep theirs.
        if (accountID.isEmpty())
            continue;
        const Events accountEvents = filterScheduledEventsForAccount(*account, events, *context);
        summariesByAccount.insert(accountID, onDateSummariesForAccount(*account, dates, accountEvents, currency, *context));
    }

    // Only the accounts of its nodes are used here: they decide which accounts are reported and in
    // what order.
    ORVCAccountingBudgetReport budgetReport(context, nullptr, {}, accounts);
    budgetReport.loadBudgetDataFromDate(periodStart, periodEnd, [this] { return isCancelled(); });
    for (const auto& node : budgetReport.destinationAccountReports()) {
        const auto account = node ? node->account() : nullptr;
        if (!account)
            continue;
        // An account that was skipped above gets an empty list and is reported from its recorded
        // line items.
        reportAccount(account, dates, periodStart, summariesByAccount.value(account->uniqueID()), currency, *context);
    }
    return finish();
}

// Walks the days of one account, joins recorded and scheduled amounts, and sends the opening
// balance ahead of the first reported day. An account whose days all start at or before
// `periodStart` is never announced.
void ORVForecastReportOperation::reportAccount(const std::shared_ptr<ORVCAccountingAccountBase>& account, const QList<orv::Date>& dates,
                                               orv::Date periodStart, const QList<ORVForecastOperationAccountOnDateSummary>& summaries,
                                               const std::shared_ptr<ORVCAccountingCurrency>& currency, ORVCAccountingContext& context)
{
    // The first and last date are read below without a further check.
    if (dates.isEmpty())
        return;
    const QString accountID = account->uniqueID();
    // Starts from the pairs found in the scheduled pass, so the consumer receives them together
    // with those found here.
    const auto missing = std::make_shared<QStringList>(m_missingCurrencyPairs.value(accountID));
    const std::optional<orv::Decimal> rate = forecastRate(account->currency(), currency, missing);
    const ORVCAccountingExchangeRateHandler rates = ORVReportCurrencyConversion::exchangeRateHandler(missing);
    // One query covers the whole range; the cursor below then spreads the result over the days
    // instead of querying for each day.
    const ORVCAccountingLineItemRefs lineItems =
        orderedLineItemsBetweenStartDate(*account, dates.first(), dates.last(), std::nullopt, false);
    // The line items come in date order: one pass hands each day its own.
    qsizetype nextLineItem = 0;
    std::optional<orv::Decimal> pending;
    bool firstDay = true;
    for (qsizetype k = 0; k + 1 < dates.size(); ++k) {
        const orv::Date from = dates.at(k);
        const orv::Date to = dates.at(k + 1);
        ORVForecastOperationAccountOnDateSummary summary;
        // The index is the only link between a day and its summary, which holds as long as both
        // lists come from the same dates. A day without a summary has no scheduled total, which
        // differs from a total of zero.
        if (k < summaries.size())
            summary = summaries.at(k);
        else
            summary.scheduledSelectorsAmountTotals = std::nullopt;
        ORVFSoftAssert(summary.startDate == from, "dates should be the exact same");

        ORVCAccountingLineItemList dayLineItems;
        while (nextLineItem < lineItems.size()) {
            const auto& lineItem = lineItems.at(nextLineItem);
            const auto transaction = lineItem ? lineItem->transaction() : nullptr;
            const std::optional<orv::Date> date = transaction ? transaction->date() : std::nullopt;
            // A line item at or after the day's end stays under the cursor for a later day, so the
            // loop must stop before advancing. This relies on the date order: one late item out of
            // place would hold back the ones behind it.
            if (date && !(*date < from) && !(*date < to))
                break;
            ++nextLineItem;
            // Passed over for good, since no later day could take it either.
            if (!date || *date < from)
                continue;
            dayLineItems.append(lineItem);
            ORVForecastOperationTransactionSummary entry;
            entry.date = *date;
            // The entry is totalled by the same function and rates as the day below, so the single
            // figures and the day's change are converted in the same way.
            entry.amount = totalForLineItems({lineItem}, currency, ORVCAccountingSumAll, rates);
            entry.title = transaction->title();
            entry.lineItemID = lineItem->uniqueID();
            summary.scheduledTransactionSummaries.append(entry);
        }
        const auto recorded = totalForLineItems(dayLineItems, currency, ORVCAccountingSumAll, rates);
        // Recorded -20 and scheduled -50 give a change of -70. The change is none only when both
        // parts are.
        const auto change = forecastSum(recorded, summary.scheduledSelectorsAmountTotals);

        // A day that doesn't start after `periodStart` is not sent as a day of its own; its change
        // waits for the opening balance. With dates on 1, 2 and 3 May and a start on 1 May, the
        // day from the 1st is held back and the one from the 2nd is the first reported.
        if (!(from > periodStart)) {
            pending = forecastSum(pending, change);
        } else {
            if (firstDay) {
                auto opening = forecastConverted(balanceByDate(*account, dates.first()), rate, currency);
                // A balance of 1000 and a held change of -70 open the account at 930. When the
                // balance can't be computed it has to stay none: adding would return the held
                // change alone and present -70 as the balance.
                if (opening) {
                    opening = forecastSum(opening, pending);
                    pending.reset();
                }
                if (const auto heard = consumer()) {
                    heard->forecastReportOperationBeginProcessingAccount(this, account->name(), accountID, opening);
                    if (!missing->isEmpty()) {
                        // Sorted and freed of duplicates on a copy, because the rate lookups for
                        // the following days still write to the shared list.
                        QStringList pairs = *missing;
                        pairs.removeDuplicates();
                        pairs.sort();
                        heard->forecastReportOperationMissingExchangeRates(this, accountID, pairs);
                    }
                }
            }
            // The consumer is looked up again for each call, since it can go away between two
            // days; the pass then runs on without a listener. The entries arrive as scheduled
            // ones, loan principal and recorded items, not sorted by date.
            if (const auto heard = consumer())
                heard->forecastReportOperationProcessBalanceChange(this, change, from, to, summary.scheduledTransactionSummaries,
                                                                   accountID);
            firstDay = false;
        }
        // Checked after the day is complete, so the consumer never receives half a day. The finish
        // call that follows in the caller then reports the run as cancelled.
        if (isCancelled())
            return;
    }
}
