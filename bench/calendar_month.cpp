// One refresh of the month calendar on the shared large document (AccountingBenchDocument.h:
// 100,000 transactions, opened with every extension) with 200 recurring transactions added once
// per process (monthly and weekly in turn, on the 12 bank accounts, every other pair in the
// reminders), for August 2026: a six-week grid (26 July – 5 September, 43 boundary dates) in the
// middle of the document's dates, "now" pinned to 15 August 2026. In the same run:
//
//   CalendarMonth            a fresh read-only context runs ORVCalendarViewSummaryOperation into the
//                            page's own run collector (ORVCalendarSummaryRun), the summaries made,
//                            until the last day's copy has reached the main thread
//   CalendarMonth_baseline   in a fresh context, the model's reads of the same data by hand: each
//                            bank account's line items of the grid with their dates, balanceByDates
//                            at the 43 boundary dates, each recurring transaction's events of the grid
//                            (the unprocessed ones from a year back for those in the reminders)
//   CalendarMonthScale            the same refresh on the 1,000,000-transaction document
//   CalendarMonthScale_baseline   the refresh on the 100,000-transaction document
//
// Targets: within 2x of the model's reads; within 1.5x across the two sizes.

#include "BenchWait.h"
#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "RatioReporter.h"
#include "ScheduledBenchDocument.h"

#include "Schedules/Presenters/Calendar/ORVCalendarSummaryRun.h"
#include "Schedules/Presenters/Calendar/ORVCalendarViewSummaryOperation.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::ScheduledBenchDocument;

constexpr int kRecurringTransactions = 200;
// Six weeks of seven days. The grid check expects one boundary more than this, and the timed
// refresh waits for this many published days, so the value must change together with the dates in
// calendarBenchGrid.
constexpr int kGridDays = 42;
constexpr int kLargeTransactions = 1000000;

orv::Date utcDay(int year, int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(0, 0), QTimeZone::utc()));
}

// Noon UTC, so "now" falls inside a day and not on a grid boundary; the baseline rounds it down to
// the start of its day before using it.
const orv::Date calendarBenchNow = utcDay(2026, 8, 15).addingTimeInterval(12 * 3600.0);

// Every field follows from i alone, so each document gets the same set. For i = 5: amount -15.25,
// start 6 September 2025, weekly, in the reminders.
orvbench::BenchRecurring calendarBenchRecurring(int i)
{
    orvbench::BenchRecurring made;
    made.title = QStringLiteral("Scheduled %1").arg(i);
    made.amount = orv::Decimal::fromString(QStringLiteral("-%1.25").arg(10 + i));
    // The start day stays within 1 to 28 (i = 27 gives 28, i = 28 wraps to 1), so a monthly repeat
    // never lands on a day that a short month lacks.
    made.start = utcDay(2025, 9, 1 + i % 28);
    made.interval = i % 2 == 0 ? orv::CalendarUnitMonth : orv::CalendarUnitWeekOfYear;
    // The interval turns on i % 2 and this flag on i % 4, so the four combinations of monthly or
    // weekly, with or without reminders, come up equally often: 50 times each in 200.
    made.inReminders = i % 4 < 2;
    return made;
}

// The documents are function statics, built on first use and kept until the process ends, so the
// recurring transactions are added once to each and callers may hold the reference.
ScheduledBenchDocument& calendarBenchDocument(int transactions)
{
    if (transactions == AccountingBenchDocument::kTransactions) {
        static ScheduledBenchDocument document(orvbench::accountingBenchDocument(), kRecurringTransactions, calendarBenchRecurring);
        return document;
    }
    // This static takes its size from the first call that gets here and ignores later sizes, so a
    // process can use one size besides the standard one. That first call comes ahead of the
    // benchmark loop, which keeps the building out of the timing.
    static ScheduledBenchDocument large(orvbench::accountingBenchDocumentOfSize(transactions), kRecurringTransactions,
                                        calendarBenchRecurring);
    return large;
}

struct CalendarGrid {
    orv::Calendar calendar;
    orv::Date start;
    orv::Date end;
    QList<orv::Date> boundaries;
    QString currencyID;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo;
};

// Reads the model inside the context's block and hands back plain values, so callers can use the
// grid outside it. Both benchmarks call it while timing is paused, so they start with the same
// objects already read.
CalendarGrid calendarBenchGrid(const std::shared_ptr<ORVCAccountingContext>& context)
{
    CalendarGrid grid;
    context->performBlockAndWait([&] {
        grid.calendar = context->contextCalendar();
        // Both ends pass through startOfDay, which puts them on day starts of the context's own
        // calendar even where that is not UTC midnight.
        grid.start = grid.calendar.startOfDay(utcDay(2026, 7, 26));
        grid.end = grid.calendar.startOfDay(utcDay(2026, 9, 6));
        // Includes both ends: 6 days of July, 31 of August and 6 of September make 43 dates. If a
        // day cannot be added, the step falls back to the end date, and the break there stops the
        // loop from appending that date forever.
        for (orv::Date day = grid.start; day <= grid.end;
             day = grid.calendar.startOfDay(grid.calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, day).value_or(grid.end)))
            if (grid.boundaries.append(day); day == grid.end)
                break;
        // An empty account list gives a null account here, which ends in the currency check below
        // and not in a null dereference.
        const auto source = context->orderedActiveSourceAccounts().value(0);
        const auto currency = source ? source->currency() : nullptr;
        requireSuccess(bool(currency), "the bank accounts' currency");
        grid.currencyID = currency->uniqueId();
        grid.currencyInfo = currency->currencyInfo();
    });
    requireSuccess(grid.boundaries.size() == kGridDays + 1, "43 boundary dates");
    return grid;
}

// Counts what reaches the main thread.
class CalendarBenchPublisher : public ORVCalendarSummaryPublisher {
public:
    // Counts calls of publishDay, not distinct dates; the refresh takes this count as its sign
    // that the month is complete.
    int days = 0;
    qsizetype summaries = 0;
    void publishTransactionSummaries(const ORVCalendarTransactionSummariesByDate& all) override
    {
        for (const auto& day : all)
            summaries += day.size();
    }
    void publishDay(const ORVCalendarSupplementalAmountsByDate& totals, const ORVCalendarTransactionSummariesByDate&,
                    const ORVCalendarInvestmentSummariesByDate&, const orv::Date&) override
    {
        ++days;
        benchmark::DoNotOptimize(totals.size());
    }
};

// Times one refresh from the operation's start until the last day is published. Making the
// context, the grid and the operation, and resetting the context afterwards, happen while the
// clock is paused.
void calendarBenchRefresh(benchmark::State& state, int transactions)
{
    const ScheduledBenchDocument& document = calendarBenchDocument(transactions);
    qsizetype summaries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = document.newContext();
        const CalendarGrid grid = calendarBenchGrid(context);
        // A new publisher for each iteration starts its day count at zero; a reused one would
        // satisfy the wait at once from the second iteration on.
        CalendarBenchPublisher publisher;
        const auto run = std::make_shared<ORVCalendarSummaryRun>();
        run->setPublisher(&publisher);
        run->setCurrencyInfo(grid.currencyInfo);
        const auto operation = std::make_shared<ORVCalendarViewSummaryOperation>(std::nullopt, grid.start, grid.end, 1, grid.currencyID);
        operation->setConsumer(run);
        // A fixed clock keeps the split between past and upcoming days the same whatever day the
        // benchmark runs.
        operation->setClock([] { return calendarBenchNow; });
        operation->setParentContext(context);
        state.ResumeTiming();
        operation->start();
        // Results are delivered through the main thread's event loop, so it has to be run here,
        // and the delivery is part of the measured time.
        orvbench::processEventsUntil([&] { return publisher.days >= kGridDays; }, "the month's days");
        state.PauseTiming();
        summaries = publisher.summaries;
        // The run was given the address of a local publisher, so it is retired before that
        // publisher goes out of scope at the end of the iteration.
        run->retire();
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["summaries"] = double(summaries);
    // A refresh that produced nothing would look very fast, so it is reported as an error and not
    // as a time.
    if (summaries == 0)
        state.SkipWithError("the refresh made no summaries");
}

void CalendarMonth(benchmark::State& state)
{
    calendarBenchRefresh(state, AccountingBenchDocument::kTransactions);
}

void CalendarMonthScale(benchmark::State& state)
{
    calendarBenchRefresh(state, kLargeTransactions);
}

// The baseline is the same refresh on the smaller document, so the ratio shows how the cost grows
// when the transactions increase tenfold.
void CalendarMonthScale_baseline(benchmark::State& state)
{
    calendarBenchRefresh(state, AccountingBenchDocument::kTransactions);
}

void CalendarMonth_baseline(benchmark::State& state)
{
    const ScheduledBenchDocument& document = calendarBenchDocument(AccountingBenchDocument::kTransactions);
    qsizetype lineItems = 0;
    qsizetype events = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = document.newContext();
        const CalendarGrid grid = calendarBenchGrid(context);
        // Cleared in each iteration, so the counters report a single pass and do not grow with the
        // iteration count.
        lineItems = 0;
        events = 0;
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            for (const auto& account : context->orderedActiveSourceAccounts()) {
                for (const auto& lineItem : orderedLineItemsBetweenStartDate(*account, grid.start, grid.end, std::nullopt, true)) {
                    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
                    benchmark::DoNotOptimize(transaction ? transaction->date() : std::nullopt);
                    ++lineItems;
                }
                // All 43 balances are asked for in one call per account, not one call per date.
                benchmark::DoNotOptimize(balanceByDates(*account, grid.boundaries));
            }
            const orv::Date today = grid.calendar.startOfDay(calendarBenchNow);
            // Gives 15 August 2025, before the earliest recurring start of 1 September 2025, so
            // the reminder range reaches back past the first event of every recurring transaction.
            const orv::Date yearBack = grid.calendar.dateByAddingUnit(orv::CalendarUnitYear, -1, today).value_or(today);
            for (const auto& recurring : templateContextExtension(*context)->orderedRecurringTransactions()) {
                const ORVCAccountingRecurringEvents recurringEvents(recurring);
                // Reminder items count unprocessed events from a year back, with a missing result
                // counted as zero; the others count from today, so they add nothing for the grid's
                // days before 15 August.
                if (recurring->includeInReminders())
                    events += recurringEvents.unprocessedScheduledEventsFromDate(yearBack, grid.end)
                                  .value_or(ORVCAccountingScheduledEvents())
                                  .size();
                else
                    events += recurringEvents.allScheduledEventsFromDate(today, grid.end).size();
            }
        });
        state.PauseTiming();
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["lineItems"] = double(lineItems);
    state.counters["events"] = double(events);
    if (lineItems == 0 || events == 0)
        state.SkipWithError("no line items or no events in the grid");
}

} // namespace

int main(int argc, char** argv)
{
    // The refresh benchmarks process events on this thread, which needs the application object to
    // exist first.
    QCoreApplication application(argc, argv);
    calendarBenchDocument(AccountingBenchDocument::kTransactions); // made before anything is timed
    orvbench::describePath("CalendarMonth", "one calendar refresh vs the model's reads of the grid by hand", 2);
    orvbench::describePath("CalendarMonthScale", "the refresh on 1,000,000 transactions vs on 100,000", 1.5);
    // Each benchmark runs three times and reports the aggregates, such as mean and median, in
    // milliseconds.
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("CalendarMonth", CalendarMonth);
    add("CalendarMonth_baseline", CalendarMonth_baseline);
    add("CalendarMonthScale", CalendarMonthScale);
    add("CalendarMonthScale_baseline", CalendarMonthScale_baseline);
    return orvbench::runWithRatios(argc, argv);
}
