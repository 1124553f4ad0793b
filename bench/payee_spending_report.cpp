// The payee reports over the shared large document (AccountingBenchDocument.h: 100,000
// transactions, 12 bank accounts as sources) for 2025 with its comparison year 2024, every
// category, in one run:
//
//   PayeeSpendingReport               a fresh read-only context runs the payee spending
//                                     calculation of the page's refresh, consumed by the page's
//                                     run: one row per payee by its identity, the totals, the
//                                     rows without transactions dropped
//   _baseline                         the payee report model's own load over both years and its
//                                     two period queries, by hand (the work of payee_report.cpp)
//
// Target: within 3x of the baseline.
//
//   PayeeCategoryReport               the payee-by-category calculation of the page's refresh,
//                                     consumed by the page's run: the category rows with their
//                                     payees, the listing rule and the totals
//   _baseline                         the budget report engine's load over both years with each
//                                     node's own total and the payee grouping of its line items
//                                     per period called by hand
//
// Target: within 3x of the baseline.

#include "BenchWait.h"
#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"

#include "SpendingReports/Presenters/ORVPayeeCategorySpendingRun.h"
#include "SpendingReports/Presenters/ORVPayeeSpendingPageReads.h"
#include "SpendingReports/Presenters/ORVPayeeSpendingRun.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportDestinationAccount.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Payees/ORVCAccountingPayeeReport.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::accountingBenchDocument;

// Times the two payee report calculations, by payee and by category, against the same kind of work
// done directly on the report models. The page-side benchmarks turn one shared configuration into
// a definition, make a run and its operation with the timer paused, and let payeeBenchRunOperation
// start it and process events until the run's didFinish sets a flag. The baselines load both years
// in one go inside a context block and query the periods themselves. Both sides rest on the same
// account and currency choice, read once from the document, and on 1 January boundaries in UTC,
// which give the leap year 2024 its 366 days.
orv::Date payeeBenchDate(int year)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, 1, 1), QTime(0, 0), QTimeZone::utc()));
}

// Holds identifiers and no model objects, so the choice does not depend on the context it was read
// in and can go into a report configuration.
struct PayeeBenchChoice {
    QSet<QString> sourceIDs;
    QString currencyID;
};

// Reads the document on the first call and returns the same object from then on. The context is
// local to the initialiser; just the copied strings stay.
const PayeeBenchChoice& payeeBenchChoice()
{
    static const PayeeBenchChoice choice = [] {
        PayeeBenchChoice chosen;
        const auto context = orvbench::openLargeDocument().newContext();
        context->performBlockAndWait([&] {
            for (const auto& source : context->orderedAllSourceAccounts())
                chosen.sourceIDs.insert(source->uniqueID());
            const auto currency = context->orderedAllSourceAccounts().first()->currency();
            // A first account without a currency leaves the ID empty instead of being
            // dereferenced.
            chosen.currencyID = currency ? currency->uniqueId() : QString();
        });
        // The IDs form a set, so two accounts sharing one would make the count fall short, just as
        // a missing account would.
        requireSuccess(chosen.sourceIDs.size() == AccountingBenchDocument::kBankAccounts, "the bank accounts");
        return chosen;
    }();
    return choice;
}

// The year 2025 compared with 2024 over the bank accounts and every category.
std::shared_ptr<ORVCAccountingReportPayeeSpendingConfiguration> payeeBenchConfiguration()
{
    // Builds new objects on each call, so the two reports do not share a configuration that one of
    // them could change for the other.
    const PayeeBenchChoice& choice = payeeBenchChoice();
    auto configuration = std::make_shared<ORVCAccountingReportPayeeSpendingConfiguration>();
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    sources->setIncludedAccountIDs(choice.sourceIDs);
    configuration->setSourceAccounts(sources);
    auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // Line items without a category are left out on both the expense and the income side. No
    // category IDs are set, so the destinations are otherwise as constructed.
    destinations->setIncludeUncategorizedExpense(false);
    destinations->setIncludeUncategorizedIncome(false);
    configuration->setDestinationAccounts(destinations);
    auto year = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    // A yearly rule with interval 1, anchored at 1 January 2025 by the reference date below, makes
    // the calendar year 2025 the shown period.
    year->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
    year->setReferenceDate(payeeBenchDate(2025));
    configuration->setReportDateRange(year);
    auto periods = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    periods->setHasComparisonPeriod(true);
    // Counted in periods of the yearly rule, relative to the shown one: -1 from 2025 is 2024, the
    // year the baselines load as comparisonStart.
    periods->setComparisonPeriodIndex(-1);
    configuration->setDatePeriodIndexConfiguration(periods);
    configuration->setCurrencyID(choice.currencyID);
    return configuration;
}

// Starts the operation on the context and waits, on the main thread, until `done` says the run
// published.
void payeeBenchRunOperation(const std::shared_ptr<orv::Operation>& made, const std::shared_ptr<ORVCAccountingContext>& calculation,
                            const bool& done)
{
    // The parent context can be set through ORVCAccountingOperation, not through the general
    // operation type. The cast gives null for another kind of operation, so it is checked before
    // use.
    const auto operation = std::dynamic_pointer_cast<ORVCAccountingOperation>(made);
    requireSuccess(operation != nullptr, "the calculation");
    // Set before start(), so that the calculation has its context from its first step.
    operation->setParentContext(calculation);
    operation->start();
    orvbench::processEventsUntil([&] { return done; }, "the report's run");
}

// Times the run from start() until its result has been published. Making the context, the run and
// the operation is left out of the time.
void PayeeSpendingReport(benchmark::State& state)
{
    // Made once and used by all iterations; the run and its operation are made anew for each,
    // since they carry the state of one calculation.
    const auto definition = ORVCAccountingReportPayeeSpendingConfiguration::payeeSpendingReportForConfiguration(payeeBenchConfiguration());
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto calculation = orvbench::openLargeDocument().newContext();
        const auto run = std::make_shared<ORVPayeeSpendingRun>();
        // Asks for the 2024 amounts as well. Without them the run would do less than the baseline,
        // which queries both years.
        run->calculateComparisonAmounts = true;
        bool done = false;
        // Captures locals of this iteration by reference. That holds because the wait does not end
        // before done is set here, while they still exist.
        run->didFinish = [&](const ORVPayeeSpendingResults& results) {
            rows = results.rows.size();
            done = true;
        };
        const auto started = ORVPayeeSpendingPageReads::makePayeeRun(definition, nullptr, run);
        requireSuccess(started.has_value(), "the run");
        state.ResumeTiming();
        payeeBenchRunOperation(started->operation, calculation, done);
        state.PauseTiming();
        // Empties the context while the timer is paused; its own release at the closing brace
        // comes after ResumeTiming and would otherwise include the loaded objects.
        calculation->performBlockAndWait([&] { calculation->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    // Guards against timing an empty report. The exact number of rows is not fixed here, it is
    // shown as a counter.
    if (rows == 0)
        state.SkipWithError("the report holds no payee");
}

// Finding the accounts and building the report count towards the time here, since they happen
// inside the timed block.
void PayeeSpendingReport_baseline(benchmark::State& state)
{
    const orv::Date comparisonStart = payeeBenchDate(2024);
    const orv::Date start = payeeBenchDate(2025);
    const orv::Date end = payeeBenchDate(2026);
    qsizetype groups = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = orvbench::openLargeDocument().newContext();
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            QList<std::shared_ptr<ORVCAccountingAccountBase>> sources;
            for (const auto& account : context->orderedAllSourceAccounts())
                sources.append(account);
            const auto destinations = context->defaultDestinationAccountsForExpenseReportingWithSourceAccounts(sources);
            const auto currency = context->orderedAllSourceAccounts().first()->currency();
            const auto report = std::make_shared<ORVCAccountingPayeeReport>(context, currency, sources, destinations,
                                                                            ORVCAccountingPayeeReport::TagList(), false, false);
            // One load from 1 January 2024 to 1 January 2026 serves both queries below, which
            // split it at 1 January 2025.
            report->loadPayeeDataFromDate(comparisonStart, end, [] { return false; });
            // The counter keeps the groups of 2025; the size for 2024 goes to DoNotOptimize, so
            // that its query is not dropped as unused.
            groups = report->transactionTitlesFromStartDate(start, end, 1).size();
            benchmark::DoNotOptimize(report->transactionTitlesFromStartDate(comparisonStart, start, 1).size());
        });
        state.PauseTiming();
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["groups"] = double(groups);
    if (groups == 0)
        state.SkipWithError("the model read nothing");
}

// Follows the same steps as PayeeSpendingReport, with the category definition and run; the result
// counted is the number of categories.
void PayeeCategoryReport(benchmark::State& state)
{
    const auto definition =
        ORVCAccountingReportPayeeSpendingConfiguration::payeeCategorySpendingReportForConfiguration(payeeBenchConfiguration());
    qsizetype categories = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto calculation = orvbench::openLargeDocument().newContext();
        const auto run = std::make_shared<ORVPayeeCategorySpendingRun>();
        run->calculateComparisonAmounts = true;
        bool done = false;
        run->didFinish = [&](const ORVPayeeCategorySpendingResults& results) {
            categories = results.categories.size();
            done = true;
        };
        // Takes the run with didFinish already set, so the callback is in place before the
        // operation can start.
        const auto started = ORVPayeeSpendingPageReads::makeCategoryRun(definition, nullptr, run);
        requireSuccess(started.has_value(), "the run");
        state.ResumeTiming();
        payeeBenchRunOperation(started->operation, calculation, done);
        state.PauseTiming();
        calculation->performBlockAndWait([&] { calculation->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["categories"] = double(categories);
    if (categories == 0)
        state.SkipWithError("the report holds no category");
}

// Does by hand what the category report needs from the model: a total per node and period, then
// the payees behind it.
void PayeeCategoryReport_baseline(benchmark::State& state)
{
    const orv::Date comparisonStart = payeeBenchDate(2024);
    const orv::Date start = payeeBenchDate(2025);
    const orv::Date end = payeeBenchDate(2026);
    qsizetype groups = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = orvbench::openLargeDocument().newContext();
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            QList<std::shared_ptr<ORVCAccountingAccountBase>> sources;
            for (const auto& account : context->orderedAllSourceAccounts())
                sources.append(account);
            const auto destinations = context->defaultDestinationAccountsForExpenseReportingWithSourceAccounts(sources);
            const auto currency = context->orderedAllSourceAccounts().first()->currency();
            ORVCAccountingBudgetReport engine(context, nullptr, sources, destinations);
            engine.loadBudgetDataFromDate(comparisonStart, end);
            // Cleared per iteration because the loop below adds to it; otherwise the counter would
            // grow with the number of iterations.
            groups = 0;
            // Visits 2025 and then 2024 for a node before moving to the next one.
            for (const auto& node : engine.deepDestinationAccountReports())
                for (const auto& [from, to] : {std::pair{start, end}, std::pair{comparisonStart, start}}) {
                    benchmark::DoNotOptimize(node->totalActualAmountFromStartDate(from, to, currency));
                    // Adds up groups over nodes and periods, so a payee found in three categories
                    // in both years counts six times. The counter shows that work was done and is
                    // not a number of distinct payees.
                    groups += ORVCAccountingPayeeReport::transactionTitlesForLineItems(node->lineItemsFromStartDate(from, to), 1, currency)
                                  .size();
                }
        });
        state.PauseTiming();
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["groups"] = double(groups);
    if (groups == 0)
        state.SkipWithError("the model read nothing");
}

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before the benchmarks run, as payeeBenchRunOperation processes Qt events while
    // it waits.
    QCoreApplication application(argc, argv);
    accountingBenchDocument(); // made before anything is timed
    // Reads the accounts here, so that the configurations built later find the choice ready.
    payeeBenchChoice();
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        // Repeats a benchmark three times and reports the aggregates, which makes the compared
        // times less dependent on one slow run.
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    orvbench::describePath("PayeeSpendingReport", "payee report year vs comparison year, page's run vs the payee report model", 3);
    add("PayeeSpendingReport", PayeeSpendingReport);
    add("PayeeSpendingReport_baseline", PayeeSpendingReport_baseline);
    orvbench::describePath("PayeeCategoryReport", "payee-by-category year vs comparison year, page's run vs engine and grouping", 3);
    add("PayeeCategoryReport", PayeeCategoryReport);
    add("PayeeCategoryReport_baseline", PayeeCategoryReport_baseline);
    // Comes last, when the four benchmarks and the two descriptions with their limit of 3 are in
    // place.
    return orvbench::runWithRatios(argc, argv);
}
