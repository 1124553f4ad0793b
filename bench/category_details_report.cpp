// The category details report of the busiest expense category of the shared large document
// (AccountingBenchDocument.h: 100,000 transactions, 12 bank accounts as sources) for 2025 with
// its comparison year 2024 and monthly bars, in one run:
//
//   CategoryDetailsReport             a fresh read-only context runs both calculations of the
//                                     page's refresh as the page queues them (the payee spending
//                                     calculation, then the category spending calculation with
//                                     its line items), consumed by the page's two runs: the
//                                     payee rows and their filter, the category tree, totals and
//                                     bars, the transaction sections by account
//   _baseline                         the model doing the same reads by hand: the budget report
//                                     engine loaded over both years for that category with its
//                                     own totals per year and month and its line items per year
//                                     (each with its transaction's main line item), and the payee
//                                     report model's load over both years and its two period
//                                     queries
//
// Target: within 3x of the baseline.
//
//   CategoryDetailsTable              the transaction table's first screen over the report's
//                                     biggest section (the year with its comparison year, as the
//                                     page publishes it): its count, then the rows in view newest
//                                     first, read by place a page at a time in a fresh main-queue
//                                     reading context, each row's date, payee and amount read
//   _baseline                         the model fetching the same section's line items by id by
//                                     hand in such a context, with the same values of each
//
// Target: within 2x of the baseline.
//
//   CategoryDetailsTableInView        the same first screen
//   _baseline                         the model fetching by id by hand only the 40 line items that
//                                     screen shows, with the same values: what reading a page of
//                                     rows at a time costs over reading exactly the rows in view
//                                     (reported, not judged)

#include "BenchWait.h"
#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"

#include "SpendingReports/Presenters/ORVCategorySpendingDetailsPageReads.h"
#include "SpendingReports/Presenters/ORVCategorySpendingDetailsRuns.h"

#include "Reports/Public/ORVReportSectionRows.h"
#include "Reports/Public/ORVReportTimelineController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportDestinationAccount.h"
#include "Accounting/Reports/Payees/ORVCAccountingPayeeReport.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::accountingBenchDocument;

orv::Date detailsBenchDate(int year, int month = 1)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, 1), QTime(0, 0), QTimeZone::utc()));
}

struct DetailsBenchChoice {
    QSet<QString> sourceIDs;
    QString categoryID;
    qsizetype lineItems = 0;
};

// The bank accounts and the expense category with the most line items in 2025.
const DetailsBenchChoice& detailsBenchChoice()
{
    static const DetailsBenchChoice choice = [] {
        DetailsBenchChoice chosen;
        const auto context = orvbench::openLargeDocument().newContext();
        context->performBlockAndWait([&] {
            QList<std::shared_ptr<ORVCAccountingAccountBase>> sources;
            for (const auto& source : context->orderedAllSourceAccounts()) {
                chosen.sourceIDs.insert(source->uniqueID());
                sources.append(source);
            }
            const auto destinations = context->defaultDestinationAccountsForExpenseReportingWithSourceAccounts(sources);
            ORVCAccountingBudgetReport report(context, nullptr, sources, destinations);
            report.loadBudgetDataFromDate(detailsBenchDate(2025), detailsBenchDate(2026));
            for (const auto& node : report.deepDestinationAccountReports()) {
                const qsizetype count = node->lineItemsFromStartDate(detailsBenchDate(2025), detailsBenchDate(2026)).size();
                if (node->account() && count > chosen.lineItems) {
                    chosen.lineItems = count;
                    chosen.categoryID = node->account()->uniqueID();
                }
            }
        });
        requireSuccess(chosen.sourceIDs.size() == AccountingBenchDocument::kBankAccounts, "the bank accounts");
        requireSuccess(!chosen.categoryID.isEmpty(), "a category with line items");
        return chosen;
    }();
    return choice;
}

const ORVCAccountingReportDefinitionRef& detailsBenchDefinition()
{
    static const auto definition = [] {
        const DetailsBenchChoice& choice = detailsBenchChoice();
        auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
        auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        sources->setIncludedAccountIDs(choice.sourceIDs);
        configuration->setSourceAccounts(sources);
        auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        destinations->setIncludedAccountIDs(QSet<QString>{choice.categoryID});
        destinations->setIncludeUncategorizedExpense(false);
        destinations->setIncludeUncategorizedIncome(false);
        configuration->setDestinationAccounts(destinations);
        auto year = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        year->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
        year->setReferenceDate(detailsBenchDate(2025));
        configuration->setReportDateRange(year);
        auto months = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        months->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
        configuration->setBarDateRange(months);
        auto periods = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
        periods->setHasComparisonPeriod(true);
        periods->setComparisonPeriodIndex(-1);
        configuration->setDatePeriodIndexConfiguration(periods);
        return ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowDetailsConfiguration(configuration);
    }();
    return definition;
}

struct DetailsBenchOutcome {
    qsizetype payees = 0;
    qsizetype sectionRows = 0;
    qsizetype reportLineItems = 0;
    qsizetype rows = 0;
    QList<ORVReportLineItemAccountContainer> sections;
};

// One refresh's two calculations as the page runs them, on a fresh context; timed in `state` when
// there is one.
DetailsBenchOutcome detailsBenchRun(benchmark::State* state, const std::shared_ptr<ORVCAccountingContext>& calculation)
{
    const auto& definition = detailsBenchDefinition();
    const auto timeline = std::make_shared<ORVReportTimelineController>(definition, nullptr, ORVCAccountingFiscalBoundary(),
                                                                        orv::Calendar(QStringLiteral("UTC")));
    const auto categoryRun = std::make_shared<ORVCategorySpendingDetailsCategoryRun>();
    const auto payeeRun = std::make_shared<ORVCategorySpendingDetailsPayeeRun>();
    categoryRun->calculateComparisonAmounts = true;
    payeeRun->calculateComparisonAmounts = true;
    const auto timelineRun = timeline->startRun();
    categoryRun->bars = {[timelineRun](const orv::Date& start, const orv::Date& end) { timelineRun->beginProcessingTimeline(start, end); },
                         [timelineRun](const std::optional<orv::Decimal>& income, const std::optional<orv::Decimal>& expense,
                                       const orv::Date& from, const orv::Date& to,
                                       bool comparison) { timelineRun->processIncome(income, expense, from, to, comparison); },
                         [timelineRun] { timelineRun->finishTimelineProcessing(); }};
    DetailsBenchOutcome outcome;
    bool categoriesDone = false;
    bool payeesDone = false;
    categoryRun->didFinish = [&](const ORVCategorySpendingDetailsResults& results) {
        for (const auto& section : results.lineItemContainers)
            outcome.sectionRows += section.lineItemObjectIDs.size();
        outcome.reportLineItems = results.lineItemsForReport.size();
        outcome.rows = results.topLevelExpenseAccounts.size();
        outcome.sections = results.lineItemContainers;
        categoriesDone = true;
    };
    payeeRun->didFinish = [&](const QList<ORVCategorySpendingDetailsPayeeItem::Ref>& payees) {
        outcome.payees = payees.size();
        payeesDone = true;
    };
    const auto runs = ORVCategorySpendingDetailsPageReads::makeRuns(definition, nullptr, categoryRun, payeeRun);
    requireSuccess(runs.has_value(), "the runs");
    const auto payeeOperation = std::dynamic_pointer_cast<ORVCAccountingOperation>(runs->payeeOperation);
    const auto categoryOperation = std::dynamic_pointer_cast<ORVCAccountingOperation>(runs->categoryOperation);
    payeeOperation->setParentContext(calculation);
    categoryOperation->setParentContext(calculation);
    if (state)
        state->ResumeTiming();
    payeeOperation->start();
    categoryOperation->start();
    // The published blocks reach the main thread here.
    orvbench::processEventsUntil([&] { return categoriesDone && payeesDone; }, "the categories' and payees' blocks");
    if (state)
        state->PauseTiming();
    QCoreApplication::processEvents();
    return outcome;
}

void CategoryDetailsReport(benchmark::State& state)
{
    DetailsBenchOutcome outcome;
    for (auto _ : state) {
        state.PauseTiming();
        const auto calculation = orvbench::openLargeDocument().newContext();
        outcome = detailsBenchRun(&state, calculation);
        calculation->performBlockAndWait([&] { calculation->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["payees"] = double(outcome.payees);
    state.counters["sectionRows"] = double(outcome.sectionRows);
    state.counters["lineItems"] = double(outcome.reportLineItems);
    if (outcome.rows != 1 || outcome.payees == 0 || outcome.sectionRows == 0)
        state.SkipWithError("the report does not hold its category, payees and transactions");
}

void CategoryDetailsReport_baseline(benchmark::State& state)
{
    const orv::Date comparisonStart = detailsBenchDate(2024);
    const orv::Date start = detailsBenchDate(2025);
    const orv::Date end = detailsBenchDate(2026);
    const DetailsBenchChoice& choice = detailsBenchChoice();
    qsizetype lineItems = 0;
    qsizetype groups = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = orvbench::openLargeDocument().newContext();
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            QList<std::shared_ptr<ORVCAccountingAccountBase>> sources;
            for (const auto& account : context->orderedAllSourceAccounts())
                sources.append(account);
            const QList<std::shared_ptr<ORVCAccountingAccountBase>> category{context->accountBaseForId(choice.categoryID)};
            ORVCAccountingBudgetReport report(context, nullptr, sources, category);
            report.loadBudgetDataFromDate(comparisonStart, end);
            const auto calendar = context->contextCalendar();
            lineItems = 0;
            for (const auto& node : report.deepDestinationAccountReports()) {
                benchmark::DoNotOptimize(node->totalActualAmountFromStartDate(comparisonStart, start, nullptr));
                benchmark::DoNotOptimize(node->totalActualAmountFromStartDate(start, end, nullptr));
                orv::Date month = comparisonStart;
                for (int i = 0; i < 24; ++i) {
                    const orv::Date next = calendar.dateByAddingUnit(orv::CalendarUnitMonth, 1, month).value_or(end);
                    benchmark::DoNotOptimize(node->totalActualAmountFromStartDate(month, next, nullptr));
                    month = next;
                }
                for (const auto& [from, to] : {std::pair{comparisonStart, start}, std::pair{start, end}})
                    for (const auto& lineItem : node->lineItemsFromStartDate(from, to)) {
                        const auto transaction = lineItem->transaction();
                        benchmark::DoNotOptimize(transaction ? transaction->mainLineItem() : nullptr);
                        ++lineItems;
                    }
            }
            auto payees = std::make_shared<ORVCAccountingPayeeReport>(context, nullptr, sources, category,
                                                                      QList<std::shared_ptr<ORVCAccountingTag>>(), false, false);
            payees->loadPayeeDataFromDate(comparisonStart, end);
            groups = payees->transactionTitlesFromStartDate(start, end, 1).size();
            groups += payees->transactionTitlesFromStartDate(comparisonStart, start, 1).size();
        });
        state.PauseTiming();
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["lineItems"] = double(lineItems);
    state.counters["groups"] = double(groups);
    if (lineItems == 0 || groups == 0)
        state.SkipWithError("the model read nothing");
}

// The rows the report's window shows of its transaction table at once.
constexpr qsizetype kDetailsTableRowsInView = 40;

// The biggest section of the page's published table, newest first in the register's order.
const QList<orv::ManagedObjectID>& detailsBenchTableSection()
{
    static const QList<orv::ManagedObjectID> section = [] {
        QList<orv::ManagedObjectID> biggest;
        const auto calculation = orvbench::openLargeDocument().newContext();
        const DetailsBenchOutcome outcome = detailsBenchRun(nullptr, calculation);
        for (const auto& shown : outcome.sections)
            if (shown.lineItemObjectIDs.size() > biggest.size())
                biggest = shown.lineItemObjectIDs;
        calculation->performBlockAndWait([&] { calculation->managedObjectContext()->reset(); });
        requireSuccess(biggest.size() > kDetailsTableRowsInView, "a section bigger than a screen");
        return biggest;
    }();
    return section;
}

// One row as the table shows it.
void detailsBenchReadRow(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    const auto transaction = lineItem->transaction();
    benchmark::DoNotOptimize(transaction ? transaction->date() : orv::Date());
    benchmark::DoNotOptimize(transaction ? transaction->title() : QString());
    benchmark::DoNotOptimize(lineItem->accountAmount());
}

void CategoryDetailsTable(benchmark::State& state)
{
    const QList<orv::ManagedObjectID>& ids = detailsBenchTableSection();
    qsizetype shownRows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto shown = orvbench::openLargeDocument().newContext();
        state.ResumeTiming();
        shown->performBlockAndWait([&] {
            ORVReportSectionRows section(ids);
            const qsizetype count = section.count();
            shownRows = 0;
            for (qsizetype row = 0; row < std::min(kDetailsTableRowsInView, count); ++row)
                if (const auto lineItem = section.lineItemAtPlace(*shown, count - 1 - row)) {
                    detailsBenchReadRow(lineItem);
                    ++shownRows;
                }
        });
        state.PauseTiming();
        shown->performBlockAndWait([&] { shown->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["sectionRows"] = double(ids.size());
    state.counters["shown"] = double(shownRows);
    if (shownRows != kDetailsTableRowsInView)
        state.SkipWithError("the table could not show its first rows");
}

// The model fetching `ids` by id by hand in a fresh main-queue context, reading each row's values.
void detailsBenchFetchByID(benchmark::State& state, const QList<orv::ManagedObjectID>& ids)
{
    qsizetype fetched = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = orvbench::openLargeDocument().newContext();
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            fetched = 0;
            for (const auto& object : context->managedObjectContext()->objectsWithIDs(ids))
                if (const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object)) {
                    detailsBenchReadRow(lineItem);
                    ++fetched;
                }
        });
        state.PauseTiming();
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["lineItems"] = double(fetched);
    if (fetched != ids.size())
        state.SkipWithError("the model did not fetch every line item asked for");
}

void CategoryDetailsTable_baseline(benchmark::State& state)
{
    detailsBenchFetchByID(state, detailsBenchTableSection());
}

void CategoryDetailsTableInView_baseline(benchmark::State& state)
{
    detailsBenchFetchByID(state, detailsBenchTableSection().mid(0, kDetailsTableRowsInView));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    accountingBenchDocument(); // made before anything is timed
    detailsBenchDefinition();
    orvbench::describePath("CategoryDetailsReport", "category details year vs comparison year, both calculations, page's runs vs the model",
                           3);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("CategoryDetailsReport", CategoryDetailsReport);
    add("CategoryDetailsReport_baseline", CategoryDetailsReport_baseline);
    detailsBenchTableSection();
    orvbench::describePath("CategoryDetailsTable", "its transaction table's first screen vs the model fetching the section by id", 2);
    add("CategoryDetailsTable", CategoryDetailsTable);
    add("CategoryDetailsTable_baseline", CategoryDetailsTable_baseline);
    orvbench::describePath("CategoryDetailsTableInView", "the same first screen vs the model fetching only its 40 rows by id", 0);
    add("CategoryDetailsTableInView", CategoryDetailsTable);
    add("CategoryDetailsTableInView_baseline", CategoryDetailsTableInView_baseline);
    return orvbench::runWithRatios(argc, argv);
}
