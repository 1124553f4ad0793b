// The securities page's two reads, each beside the model's plain fetch of the same objects in the
// same run:
// (1) the list of a document of 2,000 securities, 200 of them held across four investment accounts
//     (the lot engine's bench document with four accounts, enlarged by 1,800 securities nobody
//     holds): the page's list operation in a fresh read-only context and its published rows,
//     against fetching every security and the held securities in one fresh context;
// (2) choosing a security with 30 years of daily prices: the price history operation, the chart's
//     reload and its first paint, against fetching the same prices sorted by date in a fresh
//     context.
#include "LotEngineBenchDocument.h"
#include "RatioReporter.h"

#include "Investments/Presenters/ORVSecuritySettingsPresenter.h"
#include "Investments/Views/ORVSecurityPriceChartRulerView.h"
#include "Investments/Views/ORVSecurityPriceChartView.h"
#include "Shell/Public/ORVCalculationEnvironment.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingContext_ORVCAccountingHeldSecurities.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "platform/Operation.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/SortDescriptor.h"

#include <QApplication>
#include <QImage>

namespace {

// Times two reads of the securities page against plain fetches of the same objects. The main
// function builds one enlarged document before timing starts, and the benchmarks read it through
// contexts made by settingsContext. BenchEnvironment runs a presenter operation and its completion
// on the spot, so a result is ready as soon as the call returns. The price benchmark also hands
// the points to a chart in a hidden-platform window and renders it into an image. enlargeDocument
// must run first, because it stores the ID of the security whose prices are read.
constexpr int kListedSecurities = 2000;
constexpr int kHistoryYears = 30;
// Sizes both the window and the image, so the painted area holds this many columns however many
// prices there are.
constexpr int kChartColumns = 1000;
// Noon UTC of 1 January 1997, seconds since the reference date.
constexpr double kFirstHistoryDay = -126316800.0 + 12 * 3600.0;

// The account count is fixed here in one place, so the set-up and the timed reads ask for the same
// document.
orvbench::LotEngineDocument& settingsDocument()
{
    return orvbench::lotEngineDocument(4);
}

// A fresh context of the bench document with the securities' context extension, as the window's
// environment makes one.
ORVCAccountingContextRef settingsContext()
{
    auto context = orvbench::lotEngineContext(settingsDocument());
    // Only a temporary holds the extension here, so after this line it lives as long as the
    // context's side keeps it. The price lookups below ask the context for this extension.
    std::make_shared<ORVCAccountingSecuritiesExtension>()->addContextExtenstionToAccountingContext(context);
    return context;
}

// The window's calculation environment, reduced to what the page's operations use.
class BenchEnvironment : public ORVCalculationEnvironment {
public:
    // Runs the operation on the calling thread and calls the completion before returning. Callers
    // can therefore capture their locals by reference and use the result on the next line. The
    // owner is ignored, and the completion's flag is false for a cancelled operation.
    void addCalculationOperation(const OperationPtr& operation, const ORVCalculationOwner&, Completion completion) override
    {
        operation->start();
        if (completion)
            completion(operation, !operation->isCancelled());
    }
    // Nothing is ever queued here, so there is nothing to cancel, and a pause can simply run its
    // block at once.
    void cancelAllCalculationOperationsForOwner(const ORVCalculationOwner&) override {}
    void pauseCalculationQueueWithBlock(std::function<void()> block) override { block(); }
    std::shared_ptr<ORVCAccountingContext> makeNewAccountingContext(orv::ConcurrencyType, bool) override { return settingsContext(); }
};

// Empty until enlargeDocument has run; both price benchmarks look their security up by it.
QString historySecurityID;

// The 1,800 unheld securities and one more with 30 years of weekday prices, added once.
void enlargeDocument()
{
    const auto context = settingsContext();
    context->performBlockAndWait([&] {
        orv::Error error;
        const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
        // Counting what is there first makes the total come out at 2,000. With 200 existing
        // securities the loop runs from 200 to 1999 and inserts 1,800.
        const int existing = int(orderedAllSecurities(*context).size());
        for (int index = existing; index < kListedSecurities; ++index) {
            const auto security = insertNewSecurity(*context, QStringLiteral("Listed %1").arg(index), QStringLiteral("LST%1").arg(index),
                                                    QString(), usd, false, QString(), &error);
            requireSuccess(bool(security), "security", error);
            // The last one inserted, "Listed 1999", gets the price history. It is new and so
            // belongs to the unheld ones.
            if (index == kListedSecurities - 1)
                historySecurityID = security->uniqueID();
        }
        const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*context);
        // A missing extension also gives a null item, so the one check below covers both lookups.
        const auto item = securities ? securities->findSecurityPriceItemForId(historySecurityID, true) : nullptr;
        requireSuccess(bool(item), "price history");
        // The calendar is in UTC like the dates, so the weekend test does not depend on the time
        // zone of the machine.
        const orv::Calendar calendar(QStringLiteral("UTC"), QStringLiteral("en_US"));
        // This counts 10,950 calendar days, without leap days. Dropping the weekends leaves about
        // 7,820 prices.
        for (int day = 0; day < kHistoryYears * 365; ++day) {
            // Steps of 86,400 seconds from noon stay at noon, since UTC has no daylight saving
            // shifts.
            const orv::Date date(kFirstHistoryDay + day * 86400.0);
            if (calendar.isDateInWeekend(date))
                continue;
            // The price cycles between 10 and 49 with padded cents: day 125 gives 15.25 and day
            // 205 gives 15.05. Without the padding, day 205 would read 15.5.
            const orv::Decimal close =
                orv::Decimal::fromString(QStringLiteral("%1.%2").arg(10 + day % 40).arg(day % 100, 2, 10, QLatin1Char('0')));
            const ORVCAccountingPriceValue value{ORVFAmount(close)};
            item->setSecurityPrice(ORVCAccountingSecurityPriceSourceHistory, value, value, ORVCAccountingPriceUnchanged, value, value,
                                   value, ORVCAccountingPriceUnchanged, date);
        }
        // The timed reads use contexts of their own, so the additions must be committed to be
        // visible there.
        requireSuccess(context->commitChanges(&error), "commit", error);
    });
}

// BenchEnvironment ignores the owner, so the constant group ID only satisfies the interface.
struct BenchOwner : ORVCalculationOwner {
    QString calculationOperationGroupID() const override { return QStringLiteral("bench"); }
};

void SecurityList(benchmark::State& state)
{
    BenchEnvironment environment;
    BenchOwner owner;
    QList<ORVSecurityListViewInfoRef> published;
    for (auto _ : state) {
        // A new result for each iteration keeps rows of an earlier run out of this one. The
        // operation fills it and the completion reads it.
        const auto result = std::make_shared<ORVSecuritySettingsPresenter::ListResult>();
        const auto operation = ORVSecuritySettingsPresenter::makeListOperation(&environment, QString(), false, result);
        environment.addCalculationOperation(operation, owner, [&](const auto&, bool finished) {
            if (finished)
                published = result->rows;
        });
        benchmark::DoNotOptimize(published.size());
    }
    state.counters["rows"] = double(published.size());
    // The held rows are counted after the loop, outside the measured time.
    qsizetype held = 0;
    for (const auto& row : published)
        held += row->held ? 1 : 0;
    state.counters["held"] = double(held);
}

void SecurityList_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        const auto context = settingsContext();
        qsizetype count = 0;
        // Held securities are counted in both lists, so the sum is about 2,200. It only gives the
        // compiler a value it must keep.
        context->performBlockAndWait([&] { count = orderedAllSecurities(*context).size() + orvcOrderedHeldSecurities(*context).size(); });
        benchmark::DoNotOptimize(count);
    }
}

// The page's price area: the chart in its scroll area, a band of 1,000 columns wide.
struct ChartWindow : ORVSecurityPriceChartViewDataSource {
    ChartWindow()
    {
        window.resize(kChartColumns * ORVSecurityPriceChartView::ColumnWidth + ORVSecurityPriceChartView::RulerThickness + 2, 240);
        // The window is the parent and deletes the scroll area.
        scrollArea = new ORVSecurityPriceChartScrollArea(&window);
        scrollArea->setGeometry(window.rect());
        chart = new ORVSecurityPriceChartView;
        chart->attachToScrollArea(scrollArea);
        window.show();
        // Delivers the pending show and resize events now, so the chart has its final geometry
        // before it is read and the timed loop does not pay for it.
        QApplication::processEvents();
    }
    qsizetype numberOfDataPointsInPriceChart(const ORVSecurityPriceChartView*) const override { return points.size(); }
    // Returns a reference into the points, which goes stale when the list is replaced. That is why
    // a reload follows the assignment.
    const ORVSecurityPriceChartViewDataPoint& priceChartDataPointAtIndex(const ORVSecurityPriceChartView*, qsizetype index) const override
    {
        return points.at(index);
    }
    // Declared before the window and so destroyed after it: the chart's data is still there while
    // the window's children are deleted.
    QList<ORVSecurityPriceChartDataPoint> points;
    QWidget window;
    ORVSecurityPriceChartScrollArea* scrollArea = nullptr;
    ORVSecurityPriceChartView* chart = nullptr;
};

void ChoosingASecurity(benchmark::State& state)
{
    BenchEnvironment environment;
    BenchOwner owner;
    ChartWindow shown;
    shown.chart->setDataSource(&shown);
    // Allocated once outside the loop, so that only painting is timed. Its width is that of the
    // columns without the ruler.
    QImage image(kChartColumns * ORVSecurityPriceChartView::ColumnWidth, 240, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const auto result = std::make_shared<ORVSecuritySettingsPresenter::HistoryResult>();
        const auto operation = ORVSecuritySettingsPresenter::makeHistoryOperation(&environment, historySecurityID, result);
        environment.addCalculationOperation(operation, owner, [&](const auto&, bool finished) {
            // A failed or cancelled operation leaves the earlier points in place, and the reload
            // then shows those again.
            if (finished && !result->failed)
                shown.points = result->points;
            shown.chart->reloadData();
        });
        shown.chart->scrollDateToVisible(std::nullopt);
        // Painting straight into the image happens here and now, where an update request would
        // wait for the event loop. The visible rectangle is read after scrolling, which can move
        // it.
        shown.chart->render(&image, QPoint(), QRegion(shown.chart->visibleChartRect()));
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["points"] = double(shown.points.size());
}

void ChoosingASecurity_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        const auto context = settingsContext();
        qsizetype count = 0;
        context->performBlockAndWait([&] {
            const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*context);
            // Needs the price item that enlargeDocument made and committed.
            const auto item = securities->findSecurityPriceItemForId(historySecurityID, false);
            orv::FetchRequest request(ORVCAccountingSecurityPrice::EntityName);
            request.setPredicate(
                orv::Predicate::predicateWithFormat(QStringLiteral("pSecurityPriceItem == %@"), {orv::variantFromObject(item)}));
            request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pDate"), true)});
            const auto found = item->managedObjectContext()->executeFetchRequest(request);
            // A fetch without a result counts as no prices.
            count = found ? found->size() : 0;
        });
        benchmark::DoNotOptimize(count);
    }
}

// The second benchmark takes the first one's name with "_baseline" added, and 2.0 is the target
// ratio. With three repetitions, only the aggregates such as mean and median are reported.
void registerPair(const char* name, void (*measured)(benchmark::State&), void (*baseline)(benchmark::State&), const char* path)
{
    orvbench::describePath(name, path, 2.0);
    benchmark::RegisterBenchmark(name, measured)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark((std::string(name) + "_baseline").c_str(), baseline)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform plugin when constructed. It replaces
    // any value already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The document is made before anything is timed.
    settingsDocument();
    // Adds to the document made above; both benchmarks depend on what it commits.
    enlargeDocument();
    orvbench::measuredColumnName() = "page";
    registerPair("SecurityList", SecurityList, SecurityList_baseline,
                 "2,000 securities, 200 held in four accounts: the list operation and its rows");
    registerPair("ChoosingASecurity", ChoosingASecurity, ChoosingASecurity_baseline,
                 "30 years of daily prices: the history operation, the chart's reload and first paint");
    return orvbench::runWithRatios(argc, argv);
}
