/*
 * Works out, for a grid of days, what the calendar shows and hands it to a consumer piece by
 * piece. A run first loads accounts, day boundaries, posted line items and scheduled events into
 * one shared state, then sends the transactions and occurrences of each day, then reads balances
 * and sends one total per day. The phases depend on that order: sending the occurrences records
 * the amounts which the totals add up later. Cancellation is checked between steps, and the
 * consumer is looked up again at each point of use because there may be none.
 */
#include "Schedules/Presenters/Calendar/ORVCalendarViewSummaryOperation.h"

#include "Reports/Public/ORVReportCurrencyConversion.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;
using CurrencyRef = std::shared_ptr<ORVCAccountingCurrency>;

QString calendarOperationText(const char* text)
{
    return QCoreApplication::translate("ORVCalendarViewSummaryOperation", text);
}

// Merges without duplicates and sorts, so the resulting list does not depend on the order in which
// the amounts were converted.
void calendarOperationNotePairs(QStringList& into, const QStringList& pairs)
{
    for (const QString& pair : pairs)
        if (!into.contains(pair))
            into.append(pair);
    into.sort();
}

// The amount in the report currency: as it is in the same currency (or without one), else at the
// document's stored rate, rounded by the report currency; none (the pair noted) without a rate.
std::optional<orv::Decimal> calendarOperationConvert(const orv::Decimal& amount, const CurrencyRef& from, const CurrencyRef& to,
                                                     QStringList& missingPairs)
{
    // A zero amount is returned before any rate is looked up, so an empty account in a foreign
    // currency cannot make a total unavailable.
    if (!from || !to || from->uniqueId() == to->uniqueId() || amount.isZero())
        return amount;
    // The handler notes pairs in this shared list while it runs. They are merged before the rate
    // is tested, as the early return below would otherwise lose them.
    const auto pairs = std::make_shared<QStringList>();
    const auto rate = ORVReportCurrencyConversion::exchangeRateHandler(pairs)(from, to, std::nullopt);
    calendarOperationNotePairs(missingPairs, *pairs);
    if (!rate)
        return std::nullopt;
    return amount.multiplying(*rate, to->behavior().get());
}

// The index of the day (D, next) of the boundaries that holds the date; -1 outside the grid.
int calendarOperationDayIndex(const QList<orv::Date>& boundaries, const orv::Date& date)
{
    // Needs ascending boundaries. upper_bound finds the first boundary after the date, and the one
    // before it starts the date's day. With boundaries d0, d1, d2, the date d1 gives 2 - 1 = 1, a
    // date before d0 gives -1, and d2 gives 2, which is rejected because the last boundary only
    // closes the grid.
    const auto after = std::upper_bound(boundaries.begin(), boundaries.end(), date);
    const int index = int(after - boundaries.begin()) - 1;
    return index >= 0 && index < boundaries.size() - 1 ? index : -1;
}

// An account as the category field names it: a real account as "•" and its name, a category by
// its full name. (The category field's header is not usable without the widgets it edits, which a
// calculation must not include; the rule is the field's.)
QString calendarOperationDisplayName(const ORVCAccountingAccountBase& account)
{
    if (account.accountKind() == ORVCAccountKindBalanceSheet)
        return QStringLiteral("\u2022") + account.name();
    return account.fullName();
}

// The category text of a transaction line: the other line's account when there is exactly one,
// else "split".
QString calendarOperationCategoryOfSiblings(const QList<AccountRef>& siblingAccounts)
{
    // No sibling at all, or a single one without an account, also ends up as "split".
    if (siblingAccounts.size() == 1 && siblingAccounts.first())
        return calendarOperationDisplayName(*siblingAccounts.first());
    return calendarOperationText("split");
}

} // namespace

ORVCalendarViewSummaryOperationConsumer::~ORVCalendarViewSummaryOperationConsumer() = default;

// What one run keeps while it works (all discarded at its end).
struct ORVCalendarViewSummaryOperation::Run {
    std::shared_ptr<ORVCAccountingContext> context;
    orv::Calendar calendar;
    // The report currency; when it is null, calendarOperationConvert leaves the amounts
    // unconverted.
    CurrencyRef currency;
    QList<AccountRef> accounts;
    // The ids of `accounts`, for quick tests of whether a line belongs to the report.
    QSet<QString> accountIDs;
    QList<std::shared_ptr<ORVCAccountingRecurringTransaction>> recurringTransactions;
    // Ascending, one entry more than there are days: day i runs from entry i up to, but not
    // including, entry i + 1.
    QList<orv::Date> boundaries;
    orv::Date today;
    // Per account, per day index: the account's line items of that day in register order.
    QHash<QString, QHash<int, QList<std::shared_ptr<ORVCAccountingLineItem>>>> lineItemsByDay;
    // Both value lists run parallel to `boundaries`, so the value at the end of day i is at index
    // i + 1.
    QHash<QString, QList<orv::Decimal>> balances;
    QHash<QString, QList<orv::Decimal>> portfolioValues;
    // The main line item stands for its transaction here, so a transaction that touches several
    // included accounts is sent once.
    QSet<const ORVCAccountingLineItem*> reportedMainLineItems;
    // The day of each reported event and its amounts.
    struct ReportedEvent {
        int day = 0;
        EventAmounts amounts;
    };
    // Filled while the occurrences are sent and read again for the daily totals.
    QList<ReportedEvent> reportedEvents;
    // The reminders still due from before the grid; the daily totals start from this sum.
    ORVReportAmount startingScheduledSum{orv::Decimal(), {}};
    // Per day index: the scheduled occurrences shown on that day, in the order of the recurring
    // transactions and then of their events. Read once for the whole grid.
    struct DayEvent {
        std::shared_ptr<ORVCAccountingRecurringTransaction> recurring;
        ORVCAccountingScheduledEvent event;
    };
    QHash<int, QList<DayEvent>> eventsByDay;
    // The schedules of the recurring transactions, and the accounts their lines name, by id: read
    // once, as every event of a schedule asks for the same ones.
    QHash<QString, std::shared_ptr<ORVCAccountingScheduledTemplateSelector>> schedulesByID;
    QHash<QString, AccountRef> lineAccountsByID;
    // The amounts of an event of each schedule (none: the schedule touches no included account);
    // the same for every event of the schedule.
    QHash<QString, std::optional<EventAmounts>> amountsBySchedule;
    QList<orv::ManagedObjectRef> prefetched;
    const std::optional<EventAmounts>& amountsOfSchedule(const QString& id)
    {
        // A schedule that touches no included account is stored as well, so it is not calculated
        // again. The returned reference points into the hash: do not hold it across a call for
        // another schedule, since an insertion may move the entries.
        auto known = amountsBySchedule.find(id);
        if (known == amountsBySchedule.end()) {
            EventAmounts amounts;
            const bool touches = amountsForSchedule(schedule(id), accountIDs, currency, &amounts);
            known = amountsBySchedule.insert(id, touches ? std::optional<EventAmounts>(amounts) : std::nullopt);
        }
        return known.value();
    }
    // The plain pointer stays valid because schedulesByID keeps its owner; an id that was not read
    // gives null.
    const ORVCAccountingScheduledTemplateSelector* schedule(const QString& id) const { return schedulesByID.value(id).get(); }
    AccountRef lineAccount(const QString& id)
    {
        const auto known = lineAccountsByID.constFind(id);
        if (known != lineAccountsByID.cend())
            return known.value();
        // An id without an account gives null, and that null is remembered too, so the store is
        // asked once per id.
        const AccountRef account = context->accountBasesForIDs({id}).value(0);
        lineAccountsByID.insert(id, account);
        return account;
    }
};

ORVCalendarViewSummaryOperation::ORVCalendarViewSummaryOperation(std::optional<QStringList> sourceAccountIDs, orv::Date startDate,
                                                                 orv::Date endDate, quint64 startOfWeek, QString currencyID)
    : ORVCAccountingOperation(QStringLiteral("ORVCalendarViewSummaryOperation")), m_sourceAccountIDs(std::move(sourceAccountIDs)),
      m_startDate(startDate), m_endDate(endDate), m_startOfWeek(startOfWeek), m_currencyID(std::move(currencyID))
{
}

ORVCalendarViewSummaryOperation::~ORVCalendarViewSummaryOperation() = default;

// Does for a single event, outside a run, what Run::amountsOfSchedule does with its cached
// schedules: it finds the schedule through the context, collects the account ids and leaves the
// arithmetic to amountsForSchedule.
bool ORVCalendarViewSummaryOperation::getAmountsForScheduleEvent(const ORVCAccountingScheduledEvent& event, ORVCAccountingContext& context,
                                                                 const QList<AccountRef>& accounts, const CurrencyRef& currency,
                                                                 EventAmounts* amounts) const
{
    const auto extension = templateContextExtension(context);
    const auto schedule = extension ? extension->scheduledTemplateSelectorForId(event.scheduleID()) : nullptr;
    QSet<QString> accountIDs;
    for (const auto& account : accounts)
        if (account)
            accountIDs.insert(account->uniqueID());
    return amountsForSchedule(schedule.get(), accountIDs, currency, amounts);
}

// False means that the schedule has no usable template or touches none of the accounts, and
// `amounts` is left untouched. True does not promise amounts: when a rate is missing, both stay
// unset and missingCurrencyPairs names the pair.
bool ORVCalendarViewSummaryOperation::amountsForSchedule(const ORVCAccountingScheduledTemplateSelector* schedule,
                                                         const QSet<QString>& accountIDs, const CurrencyRef& currency,
                                                         EventAmounts* amounts)
{
    const auto transactionTemplate = schedule ? schedule->transactionTemplate() : nullptr;
    // A non-null template implies a non-null schedule, which is why the second test may
    // dereference it.
    if (!transactionTemplate || schedule->accountId().isEmpty())
        return false;
    const bool scheduleAccountIncluded = accountIDs.contains(schedule->accountId());
    const auto lines = transactionTemplate->orderedLineItems();
    if (!scheduleAccountIncluded
        && std::none_of(lines.begin(), lines.end(), [&](const auto& line) { return line && accountIDs.contains(line->accountID()); }))
        return false;

    // Every amount of the template is in the template's currency, converted into the report's.
    const CurrencyRef templateCurrency = transactionTemplate->currency();
    // The sums start at zero and are copied into the result together, so a caller gets either both
    // amounts, perhaps with a zero, or neither.
    EventAmounts result;
    orv::Decimal positive;
    orv::Decimal negative;
    bool available = true;
    // The sign is taken from the amount before conversion, and zero goes to the positive side. One
    // failed conversion withholds both sums, so a partial sum is not presented as the whole
    // amount.
    const auto add = [&](const orv::Decimal& amount) {
        const auto converted = calendarOperationConvert(amount, templateCurrency, currency, result.missingCurrencyPairs);
        if (!converted) {
            available = false;
            return;
        }
        if (amount.sign() >= 0)
            positive = positive.adding(*converted);
        else
            negative = negative.adding(*converted);
    };
    // The schedule's own account contributes the template's amount, and each line on an included
    // account adds its own. A template amount of -100 with an included line of 100 gives a
    // positive sum of 100 and a negative sum of -100, not a net of zero.
    if (scheduleAccountIncluded)
        add(transactionTemplate->amount().value_or(orv::Decimal()));
    for (const auto& line : lines)
        if (line && accountIDs.contains(line->accountID()))
            add(line->transactionAmount().value_or(orv::Decimal()));
    if (available) {
        result.positiveAmount = positive;
        result.negativeAmount = negative;
    }
    if (amounts)
        *amounts = result;
    return true;
}

// Each way out of the run passes through here once, so the consumer hears the end of a cancelled
// run too.
QVariant ORVCalendarViewSummaryOperation::finish(bool finished)
{
    if (const auto heard = consumer())
        heard->didFinishProcessing(this, finished);
    return QVariant(finished ? 1 : 0);
}

// sendTransactions must come before sendDailyTotals, which adds the events it records.
// readBalances returns nothing when it is cancelled; sendDailyTotals checks for cancellation
// before it uses the values, so half-filled balances are not reported.
QVariant ORVCalendarViewSummaryOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                orv::Error*)
{
    Run run;
    run.context = context;
    if (!setUp(run) || !sendTransactions(run))
        return finish(false);
    readBalances(run);
    return finish(sendDailyTotals(run));
}

// Fills the run in dependent steps: accounts before their line items, and boundaries before
// anything is sorted into days. Returns false when cancelled.
bool ORVCalendarViewSummaryOperation::setUp(Run& run)
{
    ORVCAccountingContext& context = *run.context;
    run.currency = context.currencyForId(m_currencyID);
    if (const auto heard = consumer())
        heard->calendarViewSummaryOperationWillBeginProcessing(this);
    run.calendar = context.contextCalendar();
    // Only an unset list falls back to the active source accounts; a given list is looked up even
    // when it is empty.
    if (m_sourceAccountIDs) {
        run.accounts = context.accountBasesForIDs(*m_sourceAccountIDs);
    } else {
        for (const auto& account : context.orderedActiveSourceAccounts())
            run.accounts.append(account);
    }
    // The later loops dereference every account without a test and rely on this.
    run.accounts.removeAll(nullptr);
    for (const auto& account : run.accounts)
        run.accountIDs.insert(account->uniqueID());
    if (const auto extension = templateContextExtension(context))
        run.recurringTransactions = extension->orderedRecurringTransactions();

    // The start, then the start of every following day up to the first on or after the end.
    run.boundaries.append(m_startDate);
    // Stepping begins at midnight even when the start lies within a day. From Monday 10:00 to
    // Wednesday 00:00 the boundaries are Monday 10:00, Tuesday 00:00 and Wednesday 00:00, which
    // makes two days. An end that is not after the first midnight leaves a single boundary and no
    // days.
    orv::Date day = run.calendar.startOfDay(m_startDate);
    while (day < m_endDate) {
        const auto next = run.calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, day);
        // Without this test a calendar that cannot step forward would keep the loop running for
        // ever.
        if (!next || *next <= day)
            break;
        // A day added by the calendar need not land on a day's first moment, for example around a
        // clock change, so it is aligned again.
        day = run.calendar.startOfDay(*next);
        run.boundaries.append(day);
    }
    // An injected clock takes the place of the system time when one is set.
    const orv::Date now = m_clock ? m_clock() : orv::Date::now();
    run.today = run.calendar.startOfDay(now);
    // If the calendar cannot go back a year, the look-back shrinks to today.
    const orv::Date yearBack = run.calendar.dateByAddingUnit(orv::CalendarUnitYear, -1, run.today).value_or(run.today);

    // The line items of all accounts are collected before any transaction is looked at, so that
    // the one prefetch below covers them all.
    QList<std::pair<QString, ORVCAccountingLineItemRefs>> gridLineItems;
    QList<orv::ManagedObjectRef> allGridLineItems;
    for (const auto& account : run.accounts) {
        gridLineItems.append({account->uniqueID(), orderedLineItemsBetweenStartDate(*account, m_startDate, m_endDate, std::nullopt, true)});
        for (const auto& lineItem : gridLineItems.last().second)
            if (lineItem)
                allGridLineItems.append(lineItem);
        if (isCancelled())
            return false;
    }
    // What every day's summaries read of the grid's transactions (their lines with the lines'
    // accounts and security lines, their types), loaded in one read per relationship instead of one
    // per transaction; held for the run.
    run.prefetched = context.managedObjectContext()->prefetchRelationships(allGridLineItems,
                                                                           {QStringLiteral("pTransaction.lineItems.pAccount"),
                                                                            QStringLiteral("pTransaction.lineItems.pSecurityLineItem"),
                                                                            QStringLiteral("pTransaction.pTransactionType")});
    // Sorts the line items into days. Those without a transaction, without a date or outside the
    // grid are dropped, and appending keeps the register order within a day.
    for (const auto& [accountID, lineItems] : gridLineItems) {
        auto& byDay = run.lineItemsByDay[accountID];
        for (const auto& lineItem : lineItems) {
            const auto transaction = lineItem ? lineItem->transaction() : nullptr;
            const int index = transaction && transaction->date() ? calendarOperationDayIndex(run.boundaries, *transaction->date()) : -1;
            if (index >= 0)
                byDay[index].append(lineItem);
        }
    }
    return readScheduledEvents(run, yearBack);
}

// One read of every recurring transaction's events for the whole grid: the unprocessed events of
// those in the reminders (from a year back, as the ones still due before the grid begins count in
// every total), and the events from today on of the others. Reading day by day would ask each
// recurring transaction once per day of the grid.
bool ORVCalendarViewSummaryOperation::readScheduledEvents(Run& run, const orv::Date& yearBack)
{
    // setUp has put at least the start date into the boundaries, so first() and last() are valid.
    const orv::Date gridStart = run.boundaries.first();
    const orv::Date gridEnd = run.boundaries.last();
    // Reminders are read from the earlier of the two dates, the others from the later. With today
    // 15 June and a grid starting on 1 June, reminders are read from 15 June of the year before
    // and the others from 15 June.
    const orv::Date remindersFrom = yearBack < gridStart ? yearBack : gridStart;
    const orv::Date othersFrom = run.today < gridStart ? gridStart : run.today;
    for (const auto& recurring : run.recurringTransactions) {
        if (isCancelled())
            return false;
        if (!recurring)
            continue;
        // The schedules must be registered before the events are handled:
        // addToStartingScheduledSum looks them up by id, and a missing one would be remembered as
        // touching no account.
        for (const auto& schedule : recurring->scheduledTemplateSelectors())
            if (schedule)
                run.schedulesByID.insert(schedule->uniqueID(), schedule);
        const ORVCAccountingRecurringEvents events(recurring);
        const bool inReminders = recurring->includeInReminders();
        ORVCAccountingScheduledEvents read;
        if (inReminders)
            read = events.unprocessedScheduledEventsFromDate(remindersFrom, gridEnd).value_or(ORVCAccountingScheduledEvents());
        else if (othersFrom < gridEnd)
            read = events.allScheduledEventsFromDate(othersFrom, gridEnd);
        for (const auto& event : read) {
            // A reminder due before the grid belongs to no visible day. It goes into the opening
            // sum instead, unless it is more than a year old.
            if (event.date() < gridStart) {
                if (inReminders && !(event.date() < yearBack))
                    addToStartingScheduledSum(run, event);
                continue;
            }
            const int day = calendarOperationDayIndex(run.boundaries, event.date());
            // Reminders may sit on past days because they are still unprocessed; other events need
            // a day that starts today or later.
            if (day >= 0 && (inReminders || !(run.boundaries.at(day) < run.today)))
                run.eventsByDay[day].append({recurring, event});
        }
    }
    return !isCancelled();
}

// An unset amount is passed on together with its missing pairs and a set one without any, so the
// sum can name the rates it lacks.
void ORVCalendarViewSummaryOperation::addToStartingScheduledSum(Run& run, const ORVCAccountingScheduledEvent& event) const
{
    const std::optional<EventAmounts>& known = run.amountsOfSchedule(event.scheduleID());
    if (!known)
        return;
    const EventAmounts& amounts = *known;
    const ORVReportAmount positive{amounts.positiveAmount, amounts.positiveAmount ? QStringList() : amounts.missingCurrencyPairs};
    const ORVReportAmount negative{amounts.negativeAmount, amounts.negativeAmount ? QStringList() : amounts.missingCurrencyPairs};
    run.startingScheduledSum = run.startingScheduledSum.adding(positive).adding(negative);
}

// Sends the posted transactions of a day before its scheduled occurrences, day by day. The
// consumer is told about the end of this phase whether it was completed or cancelled, and a false
// result keeps the balances from being read.
bool ORVCalendarViewSummaryOperation::sendTransactions(Run& run)
{
    const int days = int(run.boundaries.size()) - 1;
    bool finished = true;
    for (int day = 0; day < days; ++day) {
        sendTransactionsOfDay(run, day);
        sendScheduledEventsOfDay(run, day);
        if (isCancelled()) {
            finished = false;
            break;
        }
    }
    if (const auto heard = consumer())
        heard->didFinishProcessingTransactions(this, finished);
    return finished;
}

// The first included account with a line of the transaction on that day supplies the identifier
// and the category. For a transfer of 100 between two included accounts, the first account's line
// is sent with 100 and -100, and the second account's line is skipped.
void ORVCalendarViewSummaryOperation::sendTransactionsOfDay(Run& run, int day)
{
    const orv::Date forDate = run.boundaries.at(day);
    for (const auto& account : run.accounts) {
        for (const auto& lineItem : run.lineItemsByDay.value(account->uniqueID()).value(day)) {
            const auto transaction = lineItem->transaction();
            const auto main = transaction ? transaction->mainLineItem() : nullptr;
            if (!transaction || !main || run.reportedMainLineItems.contains(main.get()))
                continue;
            run.reportedMainLineItems.insert(main.get());
            ORVCAccountingLineItemList inflows;
            ORVCAccountingLineItemList outflows;
            const auto lines = transaction->orderedLineItems();
            // Gathers the lines of the whole transaction on included accounts, not just the line
            // at hand; a line of zero counts as an inflow.
            for (const auto& line : lines) {
                const auto lineAccount = line ? line->account() : nullptr;
                if (!lineAccount || !run.accountIDs.contains(lineAccount->uniqueID()))
                    continue;
                (line->accountAmount().sign() >= 0 ? inflows : outflows).append(line);
            }
            const ORVReportAmount positive = ORVReportCurrencyConversion::totalForLineItems(inflows, run.currency);
            const ORVReportAmount negative = ORVReportCurrencyConversion::totalForLineItems(outflows, run.currency);
            // A sibling without an account is kept as null, so two siblings, one of them without
            // an account, still count as two and read "split".
            QList<AccountRef> siblingAccounts;
            for (const auto& sibling : lines)
                if (sibling != lineItem)
                    siblingAccounts.append(sibling ? sibling->account() : nullptr);
            const auto heard = consumer();
            if (!heard)
                continue;
            // The presence of a security line decides which of the two consumer calls is made, so
            // each transaction is sent as one kind only.
            const auto security = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem());
            if (security) {
                ORVCalendarViewSummarySecurityTransaction item;
                const auto held = security->security();
                item.securityName = held ? held->displayNameShort() : QString();
                const auto type = transaction->transactionType();
                item.transactionType = type ? type->baseType() : 0;
                item.transactionTypeName = type ? type->shortName() : QString();
                item.positiveAmount = positive.amount;
                item.negativeAmount = negative.amount;
                item.numberOfShares = security->shares();
                item.lineItemIdentifier = lineItem->uniqueID();
                item.forDate = forDate;
                heard->processSecurityTransaction(this, item);
            } else {
                ORVCalendarViewSummaryLineItem item;
                // A null title is sent as an empty, non-null string.
                item.title = transaction->title().isNull() ? QString(QLatin1String("")) : transaction->title();
                item.categoryDescription = calendarOperationCategoryOfSiblings(siblingAccounts);
                item.positiveAmount = positive.amount;
                item.negativeAmount = negative.amount;
                item.lineItemIdentifier = lineItem->uniqueID();
                item.forDate = forDate;
                heard->processLineItem(this, item);
            }
        }
    }
}

// Skips events whose schedule touches no included account, using the amounts cached per schedule.
// `known` refers into that cache and stays valid here because nothing else is added to it before
// the next event.
void ORVCalendarViewSummaryOperation::sendScheduledEventsOfDay(Run& run, int day)
{
    const orv::Date from = run.boundaries.at(day);
    for (const auto& [recurring, event] : run.eventsByDay.value(day)) {
        const ORVCAccountingScheduledTemplateSelector* schedule = run.schedule(event.scheduleID());
        const std::optional<EventAmounts>& known = run.amountsOfSchedule(event.scheduleID());
        if (!known)
            continue;
        const EventAmounts& amounts = *known;
        const auto transactionTemplate = schedule ? schedule->transactionTemplate() : nullptr;
        if (!transactionTemplate)
            continue;
        // Kept for sendDailyTotals, so the totals count the same occurrences that the days show.
        run.reportedEvents.append({day, amounts});
        ORVCalendarViewSummaryRecurringTransaction item;
        item.title = transactionTemplate->title().isNull() ? QString(QLatin1String("")) : transactionTemplate->title();
        const auto lines = transactionTemplate->orderedLineItems();
        item.categoryDescription = calendarOperationText("split");
        // Only a template with exactly one line, whose account can be found, names that account;
        // any other keeps "split".
        if (lines.size() == 1 && lines.first())
            if (const auto account = run.lineAccount(lines.first()->accountID()))
                item.categoryDescription = calendarOperationDisplayName(*account);
        item.positiveAmount = amounts.positiveAmount;
        item.negativeAmount = amounts.negativeAmount;
        const auto templateCurrency = transactionTemplate->currency();
        // Without a report currency the amounts stay in the template's currency, and so does this
        // description.
        item.currencyInfo = templateCurrency ? templateCurrency->currencyInfo() : nullptr;
        // Shown in the report currency when the amounts were converted into it.
        if (run.currency && templateCurrency && templateCurrency->uniqueId() != run.currency->uniqueId())
            item.currencyInfo = run.currency->currencyInfo();
        // The item gets its own copy, which can outlive the run's list of events.
        item.scheduledEvent = std::make_shared<ORVCAccountingScheduledEvent>(event);
        item.includeInReminders = recurring->includeInReminders();
        item.forDate = from;
        item.missingCurrencyPairs = amounts.missingCurrencyPairs;
        if (const auto heard = consumer())
            heard->processRecurringTransaction(this, item);
    }
}

// Reads one value per boundary for each account. Accounts that can hold securities also get a
// series of portfolio values, which is separate from the balance; the daily total adds the two.
void ORVCalendarViewSummaryOperation::readBalances(Run& run)
{
    for (const auto& account : run.accounts) {
        if (isCancelled())
            return;
        run.balances.insert(account->uniqueID(), balanceByDates(*account, run.boundaries));
        if (account->supportsSecurityLineItems()) {
            const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
            // The portfolio has to load its data before it is asked for values. If it returns
            // none, the empty list is later read as zeros.
            portfolio->reloadData();
            run.portfolioValues.insert(account->uniqueID(),
                                       portfolio->portfolioValuesForDates(run.boundaries, 0).value_or(QList<orv::Decimal>()));
        }
    }
}

// Walks the days in order because the scheduled sum carries over from one to the next. With -50
// overdue, -100 on the first day and 30 on the second, the sums are -150 and -120, each added to
// that day's account total.
bool ORVCalendarViewSummaryOperation::sendDailyTotals(Run& run)
{
    ORVReportAmount scheduledSum = run.startingScheduledSum;
    const int days = int(run.boundaries.size()) - 1;
    for (int day = 0; day < days; ++day) {
        if (isCancelled())
            return false;
        const orv::Date from = run.boundaries.at(day);
        const orv::Date next = run.boundaries.at(day + 1);
        const bool lastDayOfWeek = run.calendar.component(orv::CalendarUnitWeekday, from) == qint64(m_startOfWeek) + 6;
        // Seven days back from the end of the day. If that date is not a boundary, indexOf gives
        // -1, which valueAt reads as zero.
        const orv::Date weekStart = run.calendar.dateByAddingUnit(orv::CalendarUnitDay, -7, next).value_or(next);
        const int weekStartIndex = int(run.boundaries.indexOf(weekStart));
        ORVReportAmount total{orv::Decimal(), {}};
        orv::Decimal weekStartValue;
        orv::Decimal currentValue;
        for (const auto& account : run.accounts) {
            const auto currency = account->currency();
            // An index outside the list reads as zero; a value without a rate comes back unset
            // with its missing pair.
            const auto valueAt = [&](const QList<orv::Decimal>& values, int index) {
                QStringList pairs;
                const orv::Decimal value = index >= 0 && index < values.size() ? values.at(index) : orv::Decimal();
                const auto converted = calendarOperationConvert(value, currency, run.currency, pairs);
                return ORVReportAmount{converted, converted ? QStringList() : pairs};
            };
            // Index day + 1 is the day's closing boundary, so the total is the one at the end of
            // the day.
            total = total.adding(valueAt(run.balances.value(account->uniqueID()), day + 1));
            if (account->supportsSecurityLineItems()) {
                const auto& values = run.portfolioValues[account->uniqueID()];
                const ORVReportAmount current = valueAt(values, day + 1);
                // In the week's change a value without a rate counts as zero, whereas the total
                // receives it as unset.
                if (lastDayOfWeek) {
                    weekStartValue = weekStartValue.adding(valueAt(values, weekStartIndex).amount.value_or(orv::Decimal()));
                    currentValue = currentValue.adding(current.amount.value_or(orv::Decimal()));
                }
                total = total.adding(current);
            }
        }
        const auto heard = consumer();
        if (lastDayOfWeek && heard) {
            const orv::Decimal change = currentValue.subtracting(weekStartValue);
            // From 1000 to 1050 the change is 50 and the fraction 0.05; a start of zero has no
            // fraction, which also avoids dividing by zero.
            const std::optional<orv::Decimal> fraction =
                weekStartValue.isZero() ? std::nullopt : std::optional<orv::Decimal>(change.dividing(weekStartValue));
            heard->investmentValueChange(this, change, fraction, from);
        }
        // Added even when there is no consumer at the moment, since later days build on this sum.
        for (const auto& reported : run.reportedEvents) {
            if (reported.day != day)
                continue;
            const auto& amounts = reported.amounts;
            const ORVReportAmount positive{amounts.positiveAmount, amounts.positiveAmount ? QStringList() : amounts.missingCurrencyPairs};
            const ORVReportAmount negative{amounts.negativeAmount, amounts.negativeAmount ? QStringList() : amounts.missingCurrencyPairs};
            scheduledSum = scheduledSum.adding(positive).adding(negative);
        }
        if (heard) {
            // Within this block `day` is the amount and hides the loop's index.
            const ORVReportAmount day = scheduledSum.adding(total);
            heard->totalBalance(this, ORVCalendarTotal{day.amount, day.missingCurrencyPairs}, from);
        }
        // A run cancelled at this point has sent the day's total but does not report the day as
        // finished.
        if (isCancelled())
            return false;
        if (heard)
            heard->didFinishProcessingDataFrom(this, from, next);
    }
    return !isCancelled();
}
