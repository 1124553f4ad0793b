// The security price chart over 30 years of daily prices (about 7,800 data points): a reload
// that builds the columns, the axis of a visible band of 1,000 columns and one paint of that band
// into an image, at the start and after scrolling to the end; beside a plain loop over the same
// points that finds each day's start and weekday and the band's minimum and maximum (the least the
// columns and the axis need), in the same run.
#include "RatioReporter.h"

#include "Investments/Presenters/ORVSecurityPriceChartDataPoint.h"
#include "Investments/Views/ORVSecurityPriceChartRulerView.h"
#include "Investments/Views/ORVSecurityPriceChartView.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <cmath>
#include <vector>

namespace {

// The year count only sets the first day: 2026 - 30 gives 1 July 1996, and the series runs from
// there to 30 June 2026.
constexpr int PriceChartYears = 30;
// This sizes the window, the image and the baseline's loops alike, so both sides cover the same
// number of columns. The baseline also subtracts it from the point count, so the series must hold
// at least this many points.
constexpr int PriceChartBandColumns = 1000;

// Noon leaves twelve hours of slack on either side, so stepping on by 86,400 seconds stays on the
// intended day even where a clock change moves the time by an hour.
orv::Date priceChartNoon(const orv::Calendar& calendar, int year, int month, int day)
{
    orv::DateComponents parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    parts.hour = 12;
    return calendar.dateFromComponents(parts).value();
}

struct PriceChartSource : ORVSecurityPriceChartViewDataSource {
    qsizetype numberOfDataPointsInPriceChart(const ORVSecurityPriceChartView*) const override { return qsizetype(points.size()); }
    // Hands out a reference into the vector, so points must not grow or shrink while a chart reads
    // from this source.
    const ORVSecurityPriceChartViewDataPoint& priceChartDataPointAtIndex(const ORVSecurityPriceChartView*, qsizetype index) const override
    {
        return points[size_t(index)];
    }
    std::vector<ORVSecurityPriceChartDataPoint> points;
};

const orv::Calendar& priceChartCalendar()
{
    static const orv::Calendar calendar;
    return calendar;
}

// A fixed today keeps the number of points and the painted band the same on whatever day the
// benchmark runs.
orv::Date priceChartNow()
{
    return priceChartNoon(priceChartCalendar(), 2026, 6, 30);
}

// Weekday closes of 30 years, oldest first, ending on the chart's today.
const PriceChartSource& priceChartSource()
{
    // Built once, on the first call, and kept until the program ends, so the pointer given to a
    // chart stays valid and both benchmarks read the same points.
    static const PriceChartSource source = [] {
        PriceChartSource made;
        const orv::Calendar& calendar = priceChartCalendar();
        double close = 20;
        orv::Date date = priceChartNoon(calendar, 2026 - PriceChartYears, 7, 1);
        const orv::Date end = priceChartNow();
        // The test lets date equal end, so the last day is included.
        while (!(end < date)) {
            if (!calendar.isDateInWeekend(date)) {
                // The close drifts along a sine of the points made so far. The first step adds
                // sin(0) = 0 and keeps 20; the second adds sin(1/11) * 0.6, about 0.054. The floor
                // of 1.0 keeps even close - 0.9 above zero.
                close = std::max(1.0, close + std::sin(double(made.points.size()) / 11.0) * 0.6);
                // Only the stored price is rounded to two decimals: a running close of 20.054 is
                // stored as 20.05, while the next step goes on from the unrounded value.
                const auto price = [](double value) {
                    return std::optional<orv::Decimal>(orv::Decimal::fromDouble(std::round(value * 100) / 100));
                };
                made.points.emplace_back(date, price(close - 0.2), price(close), price(close + 0.7), price(close - 0.9));
            }
            date = date.addingTimeInterval(86400);
        }
        return made;
    }();
    return source;
}

struct PriceChartWindow {
    PriceChartWindow()
    {
        window.resize(PriceChartBandColumns * ORVSecurityPriceChartView::ColumnWidth + ORVSecurityPriceChartView::RulerThickness + 2, 240);
        scrollArea = new ORVSecurityPriceChartScrollArea(&window);
        scrollArea->setGeometry(window.rect());
        chart = new ORVSecurityPriceChartView;
        chart->setNow(priceChartNow());
        chart->attachToScrollArea(scrollArea);
        // Showing the window and draining the event queue settles the layout before the benchmark
        // reads the chart's height and starts timing.
        window.show();
        QApplication::processEvents();
    }
    QWidget window;
    // The window is this object's Qt parent and deletes it; the pointer here does not own it.
    ORVSecurityPriceChartScrollArea* scrollArea = nullptr;
    ORVSecurityPriceChartView* chart = nullptr;
};

void paintBand(ORVSecurityPriceChartView& chart, QImage& image)
{
    const QRect band = chart.visibleChartRect();
    // Rendering places the top left of the region at the given offset, so the band lands at the
    // image's origin even when the chart is scrolled to its end.
    chart.render(&image, QPoint(), QRegion(band));
}

void PriceChartReloadAxisPaint(benchmark::State& state)
{
    PriceChartWindow view;
    const PriceChartSource& source = priceChartSource();
    QImage image(PriceChartBandColumns * ORVSecurityPriceChartView::ColumnWidth, view.chart->height(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    QScrollBar* bar = view.scrollArea->horizontalScrollBar();
    for (auto _ : state) {
        // The previous iteration left the bar at its maximum, so each one has to go back to the
        // start first.
        bar->setValue(0);
        // Each iteration uses the same source object. Detaching it first means the next call meets
        // a chart without a source, so it has to load anew.
        view.chart->setDataSource(nullptr);
        view.chart->setDataSource(&source); // the columns and the axis of the first band
        paintBand(*view.chart, image);
        bar->setValue(bar->maximum()); // the axis of the last band
        paintBand(*view.chart, image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["columns"] = double(view.chart->numberOfColumns());
    state.counters["points"] = double(source.points.size());
}

void PriceChartReloadAxisPaint_baseline(benchmark::State& state)
{
    const PriceChartSource& source = priceChartSource();
    const orv::Calendar& calendar = priceChartCalendar();
    for (auto _ : state) {
        double starts = 0;
        qint64 weekdays = 0;
        for (const auto& point : source.points) {
            starts += calendar.startOfDay(point.tradingDate()).timeIntervalSinceReferenceDate();
            weekdays += calendar.component(orv::CalendarUnitWeekday, point.tradingDate());
        }
        // The first close seeds min, which would otherwise stay at 0. Max may start at 0 because
        // closes are never below 1.
        const auto band = [&source](size_t first) {
            double min = 0, max = 0;
            for (size_t index = first; index < std::min(source.points.size(), first + PriceChartBandColumns); ++index) {
                const double close = source.points[index].close()->toDouble();
                min = index == first ? close : std::min(min, close);
                max = std::max(max, close);
            }
            return min + max;
        };
        // Adding every result into one value that is kept stops the compiler from dropping the
        // loops.
        benchmark::DoNotOptimize(starts + double(weekdays) + band(0) + band(source.points.size() - PriceChartBandColumns));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    priceChartSource(); // made before anything is timed
    orvbench::describePath(
        "PriceChartReloadAxisPaint",
        "30 years of prices: columns, axis and paint of a 1,000-column band at both ends vs day starts, weekdays and band min/max", 2);
    benchmark::RegisterBenchmark("PriceChartReloadAxisPaint", PriceChartReloadAxisPaint)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("PriceChartReloadAxisPaint_baseline", PriceChartReloadAxisPaint_baseline)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    return orvbench::runWithRatios(argc, argv);
}
