// The Find page's search over the whole history of the shared bench document (100,000
// transactions, AccountingBenchDocument.h) and of its scale document (1,000,000 by default,
// --transactions=N for another size), for a payee word and an amount range, in one run:
//
//   Search_<size>           the page's path: the search operation on a thread of its own, quarter by
//                           quarter, each quarter's ids delivered on the main thread and merged into
//                           the page's sections (line items read by id in the page's context)
//   Search_<size>_baseline  the model's own search of the same specification over the whole range
//                           in one resultsInContext call
//
// Target: within 2x of the single search at both sizes.

#include "AccountingBenchDocument.h"
#include "BenchWait.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"

#include "Search/Presenters/ORVSearchOperation.h"
#include "Search/Presenters/ORVSearchResults.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Search/ORVCAccountingTransactionSearch.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr int searchBenchSmall = orvbench::AccountingBenchDocument::kTransactions;

std::shared_ptr<ORVCAccountingTransactionSearchSpecification> searchBenchSpecification()
{
    auto specification = std::make_shared<ORVCAccountingTransactionSearchSpecification>();
    specification->setText(QStringLiteral("Payee"));
    specification->setMinimumAmount(orv::Decimal::fromString(u"40"));
    specification->setMaximumAmount(orv::Decimal::fromString(u"45"));
    return specification;
}

// The page's side: every delivery merged into the sections.
class SearchBenchPage : public QObject, public ORVSearchOperationDelegate {
public:
    explicit SearchBenchPage(std::shared_ptr<ORVCAccountingContext> context) : results(std::move(context)) {}
    void searchOperationDidFindResults(ORVSearchOperation*, const QList<ORVSearchOperationAccountResult>& delivered,
                                       const orv::Date& startDate, const orv::Date& endDate) override
    {
        QElapsedTimer merging;
        merging.start();
        results.mergeDelivery(delivered, startDate, endDate);
        mergeNanoseconds += merging.nsecsElapsed();
        ++deliveries;
    }
    ORVSearchResults results;
    int deliveries = 0;
    qint64 mergeNanoseconds = 0;
};

void searchBenchQuarters(benchmark::State& state, int size)
{
    qint64 found = 0;
    int deliveries = 0;
    double mergeMilliseconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto calculation = orvbench::openLargeDocumentOfSize(size).newContext();
        const auto shown = orvbench::openLargeDocumentOfSize(size).newContext();
        SearchBenchPage page(shown);
        const auto operation = std::make_shared<ORVSearchOperation>(searchBenchSpecification());
        operation->setDelegate(&page, &page);
        operation->setParentContext(calculation);
        state.ResumeTiming();
        // The main thread runs the deliveries as the page's window does, idle in between.
        QEventLoop mainLoop;
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, &mainLoop, [&mainLoop] { mainLoop.exit(1); });
        giveUp.start(orvbench::kBenchWaitLimit);
        std::thread worker([&] {
            operation->start();
            QMetaObject::invokeMethod(&mainLoop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        if (mainLoop.exec() != 0)
            orvbench::benchWaitFailed("the end of the page's search", orvbench::kBenchWaitLimit);
        worker.join();
        QCoreApplication::processEvents();
        found = page.results.resultCount();
        deliveries = page.deliveries;
        mergeMilliseconds = double(page.mergeNanoseconds) / 1e6;
        state.PauseTiming();
        calculation->performBlockAndWait([&] { calculation->managedObjectContext()->reset(); });
        shown->performBlockAndWait([&] { shown->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["results"] = double(found);
    state.counters["quarters"] = double(deliveries);
    // Of the time, what the merges on the main thread took.
    state.counters["merge_ms"] = mergeMilliseconds;
    if (found == 0)
        state.SkipWithError("the search found nothing");
}

void searchBenchWholeRange(benchmark::State& state, int size)
{
    qint64 found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = orvbench::openLargeDocumentOfSize(size).newContext();
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            const ORVCAccountingTransactionSearch search(searchBenchSpecification());
            found = search.resultsInContext(*context, std::nullopt, std::nullopt).value_or(QList<orv::ManagedObjectRef>()).size();
        });
        state.PauseTiming();
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["results"] = double(found);
}

int searchBenchTakeSize(int& argc, char** argv)
{
    int size = 1000000;
    const char* flag = "--transactions=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            size = std::atoi(argv[i] + std::strlen(flag));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    requireSuccess(size >= 1000 && size != searchBenchSmall, "--transactions= names a size of at least 1,000 other than 100,000");
    return size;
}

} // namespace

int main(int argc, char** argv)
{
    const int large = searchBenchTakeSize(argc, argv);
    QCoreApplication application(argc, argv);
    for (const int size : {searchBenchSmall, large}) {
        orvbench::accountingBenchDocumentOfSize(size); // made and opened before anything is timed
        orvbench::openLargeDocumentOfSize(size);
        const std::string name = "Search_" + std::to_string(size);
        orvbench::describePath(name, "payee word and amount range, quarter by quarter and merged vs one whole-range search", 2);
        benchmark::RegisterBenchmark(name.c_str(), [size](benchmark::State& state) { searchBenchQuarters(state, size); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark((name + "_baseline").c_str(), [size](benchmark::State& state) { searchBenchWholeRange(state, size); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    }
    return orvbench::runWithRatios(argc, argv);
}
