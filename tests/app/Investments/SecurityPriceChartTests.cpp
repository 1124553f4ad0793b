// The price chart: its columns from the data points, the geometry and the vertical scale asked
// without painting, what a paint draws into an image, and choosing a day by mouse and keyboard
// with the delegate told. Pictures of the chart go to the build folder.
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "Investments/Presenters/ORVSecurityPriceChartDataPoint.h"
#include "Investments/Views/ORVSecurityPriceChartRulerView.h"
#include "Investments/Views/ORVSecurityPriceChartView.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Column = ORVSecurityPriceChartView::Column;
using Price = std::optional<orv::Decimal>;

// Wraps a plain number as a present price. Passing {} in the same position gives an empty optional
// instead, which is how the tests leave out an open, close, high or low.
Price price(double value)
{
    return orv::Decimal::fromDouble(value);
}

// Noon keeps a date well inside its day. Tests step through a year by adding 86400 seconds, and
// where a clock change shifts the result to 11:00 or 13:00 it still falls on the next calendar
// day; starting at midnight, the same shift could land on the wrong one.
orv::Date noon(const orv::Calendar& calendar, int year, int month, int day)
{
    orv::DateComponents parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    parts.hour = 12;
    return calendar.dateFromComponents(parts).value();
}

// Hands out references into its own vector, so adding or inserting points can invalidate what was
// handed out before. Tests therefore fill the vector before loading the chart, or call
// reloadData() right after changing it.
struct Source : ORVSecurityPriceChartViewDataSource {
    qsizetype numberOfDataPointsInPriceChart(const ORVSecurityPriceChartView*) const override { return qsizetype(points.size()); }
    const ORVSecurityPriceChartViewDataPoint& priceChartDataPointAtIndex(const ORVSecurityPriceChartView*, qsizetype index) const override
    {
        return points[size_t(index)];
    }
    std::vector<ORVSecurityPriceChartDataPoint> points;
};

// One notification, kept by value so that it can be read after the callback has ended. A priced
// column gives both dates, an empty column gives a date with hadPoint false, and a cleared
// selection gives no date at all.
struct Heard {
    std::optional<orv::Date> date;
    std::optional<orv::Date> pointDate;
    bool hadPoint = false;
};

struct Delegate : ORVSecurityPriceChartViewDelegate {
    void priceChartDidChangeSelectedDate(ORVSecurityPriceChartView*, const std::optional<orv::Date>& date,
                                         const ORVSecurityPriceChartViewDataPoint* point) override
    {
        // The point is only borrowed for the call, so its trading date is copied out here and the
        // pointer is not kept.
        heard.push_back({date, point ? std::optional<orv::Date>(point->tradingDate()) : std::nullopt, point != nullptr});
    }
    std::vector<Heard> heard;
};

// A chart with its own clock and data points.
struct Chart {
    // Fixing the current day fixes the last column, so expectations do not depend on the day the
    // tests run. The view's own calendar builds the date, which keeps the test and the chart
    // agreed on where a day begins.
    Chart(int year, int month, int day) { view.setNow(noon(view.calendar(), year, month, day)); }
    orv::Date date(int year, int month, int day) const { return noon(view.calendar(), year, month, day); }
    // The close comes first because many tests give nothing else. The data point's constructor
    // takes open, close, high, low, so the first two change places on the way through; a call such
    // as add(y, m, d, {}, price(12)) makes a point with only an open.
    void add(int year, int month, int day, Price close, Price open = {}, Price high = {}, Price low = {})
    {
        source.points.emplace_back(date(year, month, day), open, close, high, low);
    }
    void load()
    {
        // Detaching first makes the next line a real change of source even on a second load,
        // whatever the chart does when handed the source it already has.
        view.setDataSource(nullptr);
        view.setDataSource(&source);
    }
    // The columns as "9p 12 13": the day of the month, "p" for a priced one.
    QString columnText() const
    {
        QStringList days;
        // A column without a price has a negative dataPointIndex. It still has a day, so it is
        // listed by its number alone.
        for (const Column& column : view.orderedChartIntervals())
            days << QString::number(column.day) + (column.dataPointIndex >= 0 ? QStringLiteral("p") : QString());
        return days.join(QLatin1Char(' '));
    }

    // Declared before the view so that it is destroyed after it: the view holds a pointer to this
    // source for its whole life.
    Source source;
    ORVSecurityPriceChartView view;
};

// A chart in its scroll area, shown, as the securities page places it.
struct ScrollingChart : Chart {
    // The chart under test here is the separate one in the scroll area. The inherited view only
    // lends its calendar to date(), and the inherited load() would fill that view, so these tests
    // call loadInto() instead.
    ScrollingChart(int year, int month, int day, int width = 400) : Chart(year, month, day)
    {
        window.resize(width, 220);
        auto* layout = new QVBoxLayout(&window);
        // Without margins the scroll area gets the whole window width, on which the column width
        // and the scroll range depend.
        layout->setContentsMargins(0, 0, 0, 0);
        scrollArea = new ORVSecurityPriceChartScrollArea(&window);
        layout->addWidget(scrollArea);
        chart = new ORVSecurityPriceChartView;
        chart->setNow(noon(chart->calendar(), year, month, day));
        chart->attachToScrollArea(scrollArea);
        window.show();
        // Showing a window posts layout and resize events. Until they have run, the sizes the
        // tests measure are not settled.
        EXPECT_TRUE(apptest::waitForPostedEvents());
    }
    // Returns void because ASSERT_TRUE needs it. The wait lets the chart take its new width and
    // scroll range before a test reads them.
    void loadInto()
    {
        chart->setDataSource(&source);
        ASSERT_TRUE(apptest::waitForPostedEvents());
    }
    // The middle of a column, using the current width because columns widen in a roomy area. At 6
    // pixels, index 3 gives x = 21. The index is not checked against the column count, so a large
    // one gives a point past the last column.
    QPoint columnPoint(qsizetype index) const { return QPoint(int(index) * chart->columnWidth() + chart->columnWidth() / 2, 60); }

    QWidget window;
    ORVSecurityPriceChartScrollArea* scrollArea = nullptr;
    ORVSecurityPriceChartView* chart = nullptr;
};

// Delivers the event at once, with the button state spelled out. A move has no button of its own:
// a drag passes NoButton with LeftButton held, a hover passes NoButton twice. The global position
// is mapped from the same point so that both agree.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// Accepts slightly blended reds but not faint edges: red drawn at half strength over white is
// about (255, 128, 128), and its green is above the limit of 90.
bool isTick(const QColor& color)
{
    return color.red() > 150 && color.green() < 90 && color.blue() < 90;
}

// The chart's bars in pure red while a test looks at the pixels.
struct RedTicks {
    // Members are initialised before this body runs, so the colour in use has already been saved
    // when red replaces it. The destructor puts it back, since the registry is shared with the
    // other tests.
    RedTicks() { ORVMAssets::registerColor(name, QColor(Qt::red)); }
    ~RedTicks() { ORVMAssets::registerColor(name, before); }
    // Has to stay above the next member, whose initialiser looks the colour up by this name;
    // members are initialised in the order they are declared.
    const QString name = QStringLiteral("security-price-chart-tickmark-color");
    QColor before = ORVMAssets::colorNamed(name).value_or(QColor(0x4a, 0x4a, 0x4a));
};

// Renders only the given rectangle, whose top left corner becomes pixel (0, 0) of the image. With
// a source starting at x = 314, image pixel 10 is the chart's x = 324. The pixel ratio of 1 makes
// one image pixel one widget unit on every screen.
QImage paint(ORVSecurityPriceChartView& view, QRect source = QRect(0, 0, 300, 200))
{
    QImage image(source.size(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(1);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(source));
    return image;
}

// Counts over the full height, and both toX and fromX are included, so equal bounds look at a
// single pixel column.
int tickPixels(const QImage& image, int fromX, int toX)
{
    int count = 0;
    for (int x = fromX; x <= toX; ++x)
        for (int y = 0; y < image.height(); ++y)
            count += isTick(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

} // namespace

// Today is Wednesday 21 January 2026. Weekdays get a column whether priced or not, a weekend day
// only when it has a price: with prices on the 16th and Saturday the 17th, Sunday the 18th is
// skipped and the weekdays 19 to 21 follow. A lone usable price is the exception, as its chart
// does not run on to today.
TEST(SecurityPriceChart, ColumnsRunFromTheFirstPriceToTodayOverWeekdaysAndPricedDays)
{
    const struct {
        const char* what;
        std::vector<std::array<int, 3>> days;
        const char* columns;
    } cases[] = {
        {"Friday and Monday are adjacent", {{2026, 1, 9}, {2026, 1, 12}}, "9p 12p 13 14 15 16 19 20 21"},
        {"an unpriced Tuesday is an empty column", {{2026, 1, 12}, {2026, 1, 14}}, "12p 13 14p 15 16 19 20 21"},
        {"a priced Saturday has a column", {{2026, 1, 16}, {2026, 1, 17}}, "16p 17p 19 20 21"},
        {"a second price on a day is dropped", {{2026, 1, 9}, {2026, 1, 9}, {2026, 1, 12}}, "9p 12p 13 14 15 16 19 20 21"},
        {"the weekdays up to today follow the newest price", {{2026, 1, 15}, {2026, 1, 16}}, "15p 16p 19 20 21"},
        {"a single price is a single column", {{2026, 1, 14}}, "14p"},
        {"a price two years ahead is left out", {{2026, 1, 19}, {2026, 1, 20}, {2028, 1, 20}}, "19p 20p 21"},
        {"only a price two years ahead after the first: a single column", {{2026, 1, 20}, {2028, 1, 20}}, "20p"},
        {"a first price in the year 26 is left out", {{26, 1, 5}, {2026, 1, 19}, {2026, 1, 20}}, "19p 20p 21"},
    };
    for (const auto& c : cases) {
        // A fresh chart for each case, so that no points or columns carry over. The price is the
        // same throughout because only the days decide the columns.
        Chart chart(2026, 1, 21);
        for (const auto& day : c.days)
            chart.add(day[0], day[1], day[2], price(10));
        chart.load();
        EXPECT_EQ(chart.columnText(), QString::fromLatin1(c.columns)) << c.what;
    }
    // The column text shows that a day is priced but not by which point, so the index into the
    // source is checked here: of the points 0 and 1 on one day, the column keeps 0.
    Chart twice(2026, 1, 21);
    twice.add(2026, 1, 9, price(10));
    twice.add(2026, 1, 9, price(11));
    twice.load();
    // Fatal on purpose, since front() on an empty list in the next check would be undefined.
    ASSERT_GE(twice.view.orderedChartIntervals().size(), 1) << "a column for the day priced twice";
    EXPECT_EQ(twice.view.orderedChartIntervals().front().dataPointIndex, 0) << "the first price of the day";
    Chart none(2026, 1, 21);
    none.load();
    EXPECT_TRUE(none.view.orderedChartIntervals().empty());
    EXPECT_FALSE(none.view.verticalAxis()) << "no points, no axis";
}

// Outside a scroll area a column is 6 pixels wide, so nine columns fill 54 pixels. Each owns its
// left edge but not its right: 5.9 is in column 0, 6 in column 1, and 54 already in none.
TEST(SecurityPriceChart, TheGeometryFindsColumnsRectanglesAndDates)
{
    Chart chart(2026, 1, 21);
    chart.add(2026, 1, 9, price(10));
    chart.add(2026, 1, 12, price(11));
    chart.load(); // 9 columns, 9 to 21 January
    chart.view.resize(54, 200);
    ASSERT_EQ(chart.view.numberOfColumns(), 9);
    const struct {
        double x;
        qsizetype index;
    } points[] = {{-1, -1}, {0, 0}, {5.9, 0}, {6, 1}, {53.9, 8}, {54, -1}};
    for (const auto& p : points)
        EXPECT_EQ(chart.view.indexForChartIntervalAtPoint(QPointF(p.x, 10)), p.index) << p.x;
    // A range is a location and a length, not two ends. Location 2 starts at 2 * 6 = 12, and 3
    // columns are 18 wide.
    EXPECT_EQ(chart.view.rectForChartIntervalsInRange({2, 3}), QRect(12, 0, 18, 200));
    chart.view.resize(25, 200);
    // Columns 2 to 4 would reach x = 30, but the view ends at 25, leaving 25 - 12 = 13.
    EXPECT_EQ(chart.view.rectForChartIntervalsInRange({2, 3}), QRect(12, 0, 13, 200)) << "cut at the bounds' width";
    EXPECT_EQ(chart.view.rectForChartIntervalsInRange({20, 3}), QRect());
    // The rectangle from 7 to 17 touches columns 1 and 2, yet the length is 3: the range may take
    // in one column beyond the strict overlap, so its length is not an exact count of the columns
    // touched.
    EXPECT_EQ(chart.view.rangeOfChartIntervalsInRect(QRectF(7, 0, 10, 10)), (ORVSecurityPriceChartView::Range{1, 3}));
    // This range counts data points, not columns. Columns 0 and 1 carry points 0 and 1, hence a
    // length of 2; the stretch from 18 in the next check holds unpriced columns only and gives an
    // empty range.
    EXPECT_EQ(chart.view.rangeOfDataPointsInRect(QRectF(0, 0, 12, 10)), (ORVSecurityPriceChartView::Range{0, 2}));
    EXPECT_EQ(chart.view.rangeOfDataPointsInRect(QRectF(18, 0, 12, 10)), (ORVSecurityPriceChartView::Range{}));
    EXPECT_EQ(chart.view.indexForChartIntervalAtDate(chart.date(2026, 1, 13)), 2);
    // The 10th lies between the first and last column but is a Saturday without a price. It gets
    // -1 rather than the index of a neighbouring day.
    EXPECT_EQ(chart.view.indexForChartIntervalAtDate(chart.date(2026, 1, 10)), -1) << "a weekend day without a price";
    EXPECT_EQ(chart.view.indexForChartIntervalAtDate(chart.date(2026, 1, 22)), -1) << "a day outside";
    EXPECT_EQ(chart.view.indexForChartIntervalAtDate(std::nullopt), -1);
}

// The axis rounds outward to whole steps: prices from 10 to 23 give steps of 5 from 10 to 25, and
// (25 - 10) / 5 = 3 steps. The lowest price already sits on a step, so nothing is added below it.
TEST(SecurityPriceChart, TheAxisFitsTheVisiblePrices)
{
    Chart chart(2026, 1, 21);
    chart.add(2026, 1, 12, price(10));
    chart.add(2026, 1, 13, price(17));
    chart.add(2026, 1, 14, price(23));
    chart.load();
    chart.view.resize(200, 200);
    // This view is neither shown nor in a scroll area, so the axis is asked for directly, after
    // the resize because the visible columns decide what it has to fit.
    chart.view.updateVerticalAxis();
    ASSERT_TRUE(chart.view.verticalAxis());
    EXPECT_EQ(chart.view.verticalAxis()->axisMin(), 10);
    EXPECT_EQ(chart.view.verticalAxis()->axisMax(), 25);
    EXPECT_EQ(chart.view.verticalAxis()->stepCount(), 3u);
    EXPECT_EQ(chart.view.verticalAxis()->stepSize(), 5);

    Chart low(2026, 1, 21);
    // The arguments are close 7, open 6, high 8, low 5. The range has to come from the low and the
    // high; open and close alone would give 6 to 7.
    low.add(2026, 1, 12, price(7), price(6), price(8), price(5));
    low.load();
    EXPECT_EQ(low.view.priceRangeOfDataPoints({0, 1}), (std::pair<double, double>(5, 8)));
    // An empty range has no lowest or highest price and gives 0 to 0.
    EXPECT_EQ(low.view.priceRangeOfDataPoints({}), (std::pair<double, double>(0, 0)));

    // A visible stretch without prices: 0 to 10.
    ScrollingChart gap(2026, 6, 30, 300);
    gap.add(2025, 1, 2, price(40));
    gap.add(2026, 6, 30, price(42));
    gap.loadInto();
    gap.scrollArea->horizontalScrollBar()->setValue(gap.scrollArea->horizontalScrollBar()->maximum() / 2);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    ASSERT_TRUE(gap.chart->verticalAxis());
    EXPECT_EQ(gap.chart->verticalAxis()->axisMin(), 0);
    EXPECT_EQ(gap.chart->verticalAxis()->axisMax(), 10);
    gap.scrollArea->horizontalScrollBar()->setValue(gap.scrollArea->horizontalScrollBar()->maximum());
    // The refit follows the scroll through the event loop, so the test waits for its result
    // instead of assuming that a single pass is enough.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return gap.chart->verticalAxis()->axisMax() > 40; }));
    EXPECT_GT(gap.chart->verticalAxis()->axisMax(), 40) << "scrolling refits the axis";
}

// Rendering here goes to plain images with known column positions, so each expectation can name a
// pixel. At 6 pixels a column, the middle of column n is at 6n + 3.
TEST(SecurityPriceChart, APaintDrawsTheTicksBarsAndMonthsOfTheExposedColumns)
{
    // Created before the charts so that red is registered when they paint, and destroyed after
    // them at the end of the test.
    RedTicks red;
    {
        Chart chart(2026, 1, 21);
        chart.add(2026, 1, 12, price(10));
        // Close left out and open given, so this column, from x = 6 to 11, should show a tick on
        // its left side only.
        chart.add(2026, 1, 13, {}, price(12));
        chart.add(2026, 1, 14, price(20), price(11));
        chart.load();
        chart.view.resize(300, 200);
        chart.view.updateVerticalAxis();
        EXPECT_EQ(chart.view.plotHeight(), 173);
        const QImage image = paint(chart.view);
        EXPECT_GT(tickPixels(image, 4, 6), 0) << "only a close: the right tick";
        EXPECT_EQ(tickPixels(image, 0, 2), 0);
        EXPECT_GT(tickPixels(image, 6, 8), 0) << "only an open: the left tick";
        EXPECT_EQ(tickPixels(image, 10, 11), 0);
        // x = 15 is the middle of the third column, 12 + 3. Ticks alone would colour only a few
        // pixels there; at least 20 requires the vertical bar from 11 to 20.
        EXPECT_GE(tickPixels(image, 15, 15), 20) << "open and close without high and low: a bar between them";
    }
    {
        // Columns from 29 January to 30 April; the first 300 pixels cover January to early April.
        Chart chart(2026, 4, 30);
        chart.add(2026, 1, 29, price(10));
        chart.add(2026, 2, 2, price(11));
        chart.load();
        chart.view.resize(int(chart.view.numberOfColumns()) * 6, 200);
        chart.view.updateVerticalAxis();
        const QColor base = chart.view.palette().color(QPalette::Base);
        const QImage image = paint(chart.view);
        // January has 2 weekday columns here, February 20 and March 22, so the months begin at x =
        // 12, 132 and 264. The extra 20 pixels step past the separator and the priced columns near
        // each start, giving 32, 152 and 284.
        const int febX = 2 * 6 + 20, marX = (2 + 20) * 6 + 20, aprX = (2 + 20 + 22) * 6 + 20;
        EXPECT_EQ(image.pixelColor(3, 100), base) << "January is not shaded";
        EXPECT_NE(image.pixelColor(febX, 100), base) << "February is";
        EXPECT_EQ(image.pixelColor(marX, 100), base) << "March is not";
        EXPECT_NE(image.pixelColor(aprX, 100), base) << "April is";
        EXPECT_EQ(image.pixelColor(0, 100), base) << "no separator at the first month's left edge";
        EXPECT_NE(image.pixelColor(12, 100), image.pixelColor(febX, 100)) << "a separator where February begins";
        // January's two columns are too narrow for its label: no cut fragment of it is drawn.
        const int stripTop = image.height() - ORVSecurityPriceChartView::MonthLabelHeight;
        int januaryLabelPixels = 0;
        for (int x = 1; x < 12; ++x)
            for (int y = stripTop; y < image.height(); ++y)
                januaryLabelPixels += image.pixelColor(x, y) != base;
        EXPECT_EQ(januaryLabelPixels, 0) << "a month too narrow for its label shows none of it";
        // A repaint of a stretch inside April finds the month's start before it.
        const QImage april = paint(chart.view, QRect(aprX + 30, 0, 60, 200));
        EXPECT_EQ(april.pixelColor(10, 100), image.pixelColor(aprX, 100)) << "shaded as April";
        apptest::renderWidget(&chart.view, QStringLiteral("Investments/security-price-chart-months"));
    }
    {
        // A month that begins on the last column.
        Chart chart(2026, 4, 1);
        chart.add(2026, 3, 30, price(10));
        chart.add(2026, 3, 31, price(11));
        chart.load();
        chart.view.resize(300, 200);
        chart.view.updateVerticalAxis();
        ASSERT_EQ(chart.view.numberOfColumns(), 3);
        const QImage image = paint(chart.view);
        // The columns are 30 March, 31 March and 1 April, so April covers only x = 12 to 17. A
        // month ended only by the start of the next one would be missed here.
        EXPECT_NE(image.pixelColor(15, 100), chart.view.palette().color(QPalette::Base)) << "April's one column is shaded";
        EXPECT_EQ(image.pixelColor(5, 100), chart.view.palette().color(QPalette::Base));
    }
    {
        // No prices: a note in the middle of the empty chart, nothing at its edges.
        Chart chart(2026, 4, 1);
        chart.load();
        chart.view.resize(300, 200);
        ASSERT_EQ(chart.view.numberOfColumns(), 0);
        const QImage image = paint(chart.view);
        const QColor base = chart.view.palette().color(QPalette::Base);
        // Looks at the band around the middle of the 200 pixel height. Requiring more than 50
        // differing pixels asks for real text and not a stray mark, while leaving the wording and
        // the font open.
        int written = 0;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 90; y < 110; ++y)
                written += image.pixelColor(x, y) != base ? 1 : 0;
        EXPECT_GT(written, 50) << "the note's text";
        EXPECT_EQ(image.pixelColor(2, 2), base);
        EXPECT_EQ(image.pixelColor(297, 197), base);
        apptest::renderWidget(&chart.view, QStringLiteral("Investments/security-price-chart-empty"));
    }
}

TEST(SecurityPriceChart, AShadedMonthOnAPictureIsTheMonthMultipliedWithItsFill)
{
    // On a picture the shaded months are drawn in colours worked out ahead; recorded for another
    // device they are multiplied over the base and the bars. Both give the same pixels.
    Chart chart(2026, 5, 29);
    // Every calendar day for 120 days from 2 February is priced, weekends too, so bars cross both
    // shaded and unshaded months. The sine moves the close between 16 and 24, which puts bars at
    // many heights under the shading.
    for (int day = 0; day < 120; ++day) {
        const orv::Date date = chart.date(2026, 2, 2).addingTimeInterval(day * 86400.0);
        const double close = 20 + std::sin(day / 9.0) * 4;
        chart.source.points.emplace_back(date, price(close - 0.5), price(close), price(close + 1), price(close - 1.5));
    }
    chart.load();
    chart.view.resize(int(chart.view.numberOfColumns()) * ORVSecurityPriceChartView::ColumnWidth, 200);
    chart.view.updateVerticalAxis();
    const QRect all = chart.view.rect();
    // These formats store colour and alpha differently, so the blending may take different paths
    // and round differently. Each one has to match exactly, without tolerance.
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        QImage direct(all.size(), format);
        direct.fill(Qt::white);
        chart.view.render(&direct, QPoint(), QRegion(all));
        QPicture recorded;
        {
            // The block ends the painter, which completes the recording; the picture has to be
            // finished before it is replayed below.
            QPainter painter(&recorded);
            chart.view.render(&painter, QPoint(), QRegion(all));
        }
        QImage replayed(all.size(), format);
        replayed.fill(Qt::white);
        {
            // Ended by its block too, so that all drawing has reached the image before its pixels
            // are read.
            QPainter painter(&replayed);
            painter.drawPicture(0, 0, recorded);
        }
        // Above the month labels, whose text a recording may place apart.
        const int stripTop = all.height() - ORVSecurityPriceChartView::MonthLabelHeight;
        int differing = 0;
        int shaded = 0;
        const QColor base = chart.view.palette().color(QPalette::Base);
        for (int y = 0; y < stripTop; ++y)
            for (int x = 0; x < all.width(); ++x) {
                differing += direct.pixel(x, y) != replayed.pixel(x, y) ? 1 : 0;
                shaded += direct.pixelColor(x, y).rgb() != base.rgb() ? 1 : 0;
            }
        EXPECT_EQ(differing, 0) << "format " << int(format);
        // Equality alone would also hold if neither way drew any shading. Alternate months take up
        // roughly half the area, so a quarter is a bound that does not depend on where the months
        // fall.
        EXPECT_GT(shaded, all.width() * stripTop / 4) << "the shaded months are drawn";
    }
}

TEST(SecurityPriceChart, TheSelectionLineAndTheHoverLineAreDrawnApart)
{
    ScrollingChart chart(2026, 1, 21, 300);
    chart.add(2026, 1, 12, price(10));
    chart.add(2026, 1, 13, price(14));
    chart.add(2026, 1, 14, price(12));
    chart.loadInto();
    ORVSecurityPriceChartView& view = *chart.chart;
    const QImage plain = paint(view, view.rect());
    view.setSelectedIndex(1);
    const QImage selected = paint(view, view.rect());
    const QColor highlight = view.palette().color(QPalette::Highlight);
    bool line = false;
    // Index 1 is the second column, so its middle is one and a half widths in. The loop tries four
    // pixels around it because halving an odd width and placing a line can each round by a pixel.
    const int middle = view.columnWidth() + view.columnWidth() / 2; // of the second column
    for (int x = middle - 2; x <= middle + 1; ++x)
        line = line || selected.pixelColor(x, 40) == highlight;
    EXPECT_TRUE(line) << "the selection line";
    EXPECT_NE(plain, selected);
    view.moveTrackingIndexToDestination(1);
    // Compared with the image taken before hovering: an exact match shows that the hover adds
    // nothing on top of the selection line.
    EXPECT_EQ(paint(view, view.rect()), selected) << "hovering the selected column: no dashed line and no dot";
    view.moveTrackingIndexToDestination(2);
    EXPECT_NE(paint(view, view.rect()), selected) << "another column shows its dashed line";
}

TEST(SecurityPriceChart, ClicksDragsAndKeysChooseTheDayAndTellTheDelegate)
{
    ScrollingChart chart(2026, 1, 21, 300);
    chart.add(2026, 1, 9, price(10));
    chart.add(2026, 1, 12, price(11));
    chart.add(2026, 1, 14, price(12));
    chart.add(2026, 1, 15, price(13));
    chart.loadInto(); // 9, 12, 13, 14, 15, 16, 19, 20, 21
    ORVSecurityPriceChartView& view = *chart.chart;
    Delegate delegate;
    view.setDelegate(&delegate);
    // The later click past the last column needs empty space inside the view; if the columns
    // filled it, there would be nothing to click there.
    ASSERT_GT(view.width(), int(view.numberOfColumns()) * view.columnWidth()) << "room past the last column";

    QTest::mouseClick(&view, Qt::LeftButton, {}, chart.columnPoint(3));
    ASSERT_EQ(delegate.heard.size(), 1u);
    EXPECT_EQ(delegate.heard.back().date, chart.date(2026, 1, 14));
    EXPECT_EQ(delegate.heard.back().pointDate, chart.date(2026, 1, 14));
    // Clicks the column that is already selected. The delegate is still told, with neither a date
    // nor a point, so it can clear what it shows.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, chart.columnPoint(3));
    EXPECT_FALSE(delegate.heard.back().date) << "Ctrl-click deselects";
    EXPECT_FALSE(delegate.heard.back().hadPoint);
    QTest::mouseClick(&view, Qt::LeftButton, {}, chart.columnPoint(2));
    EXPECT_EQ(delegate.heard.back().date, chart.date(2026, 1, 13)) << "an empty column has its day";
    EXPECT_FALSE(delegate.heard.back().hadPoint);
    // Index 20 is beyond the nine columns, so the point hits none of them and the selection of
    // column 2 is dropped.
    QTest::mouseClick(&view, Qt::LeftButton, {}, chart.columnPoint(20));
    EXPECT_EQ(view.selectedIndex(), -1) << "a click past the last column clears the selection";

    // Compares the count, not just the selection, since a needless notification would leave the
    // selected index unchanged.
    const size_t heardBefore = delegate.heard.size();
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(delegate.heard.size(), heardBefore) << "Up without a selection does nothing";
    view.setSelectedIndex(4);
    // Up jumps to the first column and Down to the last, while Left and Right move by one and stop
    // at the ends. With nine columns the last index is 8.
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(view.selectedIndex(), 0);
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_EQ(view.selectedIndex(), 0) << "Left at the first column";
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(view.selectedIndex(), 1);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.selectedIndex(), 8);
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(view.selectedIndex(), 8) << "Right at the last column";

    sendMouse(&view, QEvent::MouseButtonPress, chart.columnPoint(2), Qt::LeftButton, Qt::LeftButton);
    // The button is held through both moves, which makes them a drag. Each passes over a column,
    // and the selection ends on index 6, the 19th, where the button is released.
    sendMouse(&view, QEvent::MouseMove, chart.columnPoint(4), Qt::NoButton, Qt::LeftButton);
    sendMouse(&view, QEvent::MouseMove, chart.columnPoint(6), Qt::NoButton, Qt::LeftButton);
    sendMouse(&view, QEvent::MouseButtonRelease, chart.columnPoint(6), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(view.selectedIndex(), 6) << "dragging selects the column under the mouse";
    EXPECT_EQ(delegate.heard.back().date, chart.date(2026, 1, 19));

    // Index 6 is still selected from the drag. A day that has no column clears it instead of
    // choosing the nearest day or leaving the old one.
    view.setSelectedDate(chart.date(2026, 1, 18));
    EXPECT_EQ(view.selectedIndex(), -1) << "a Sunday without a price";

    // A price before the selected day moves the day's column; the same day stays selected.
    view.setSelectedDate(chart.date(2026, 1, 14));
    ASSERT_EQ(view.selectedIndex(), 3);
    // Wednesday the 7th adds columns for the 7th and the 8th ahead of the 9th, so the 14th moves
    // from index 3 to 5. Keeping the index would silently select another day, so the selection has
    // to follow the date.
    chart.source.points.insert(chart.source.points.begin(), ORVSecurityPriceChartDataPoint(chart.date(2026, 1, 7), {}, price(9), {}, {}));
    // Emptied so that the count below covers the reload alone: one notification, with the same
    // date as before.
    delegate.heard.clear();
    view.reloadData(); // 7, 8, 9, 12, 13, 14, ...
    EXPECT_EQ(view.selectedIndex(), 5);
    ASSERT_EQ(delegate.heard.size(), 1u);
    EXPECT_EQ(delegate.heard.back().date, chart.date(2026, 1, 14));
    // The delegate is declared after the chart and so destroyed before it. Detaching it keeps the
    // chart from calling a dead object while it is torn down.
    view.setDelegate(nullptr);
}

TEST(SecurityPriceChart, HoveringShowsTheDayOnAButtonUnderItsColumn)
{
    ScrollingChart chart(2026, 1, 21, 300);
    chart.add(2026, 1, 9, price(10));
    chart.add(2026, 1, 12, price(11));
    chart.loadInto();
    ORVSecurityPriceChartView& view = *chart.chart;
    // No button is held, so this is a hover and not a drag. Column 5 is Friday the 16th, an
    // unpriced day, which gets its date button all the same.
    sendMouse(&view, QEvent::MouseMove, chart.columnPoint(5), Qt::NoButton, Qt::NoButton);
    QToolButton* button = view.trackingButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(view.trackingIndex(), 5);
    EXPECT_TRUE(button->isVisible());
    // The expected text comes from the same formatter, so the check holds whatever the locale's
    // short date looks like.
    EXPECT_EQ(button->text(),
              ORVFDateFormatter::localizedStringFromDate(chart.date(2026, 1, 16), orv::DateFormatter::Style::Short,
                                                         orv::DateFormatter::Style::None));
    // The button lives in another widget than the chart, so the column's middle is mapped into
    // that parent before the two are compared. One pixel of difference is allowed below for
    // halving odd and even widths.
    const QPoint centre = view.mapTo(button->parentWidget(), QPoint(5 * view.columnWidth() + view.columnWidth() / 2, 0));
    EXPECT_LE(std::abs(button->geometry().center().x() - centre.x()), 1) << "centred under the column";
    // QRect::bottom() is the last row inside the rectangle, not the one after it, hence height -
    // 1.
    EXPECT_EQ(button->geometry().bottom(), view.mapTo(button->parentWidget(), QPoint(0, view.height() - 1)).y());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(view.trackingIndex(), -1);
}

TEST(SecurityPriceChart, ScrollingToADayAndPictures)
{
    ScrollingChart chart(2026, 12, 31, 480);
    // A year of weekday prices with a gap in August and a priced Saturday.
    const orv::Calendar& calendar = chart.chart->calendar();
    double close = 40;
    // Walks day by day from noon, which keeps each step on the next date across clock changes. The
    // loop stops before the 31st, which is the chart's current day.
    for (orv::Date date = noon(calendar, 2026, 1, 2); date < noon(calendar, 2026, 12, 31); date = date.addingTimeInterval(86400)) {
        const qint64 month = calendar.component(orv::CalendarUnitMonth, date);
        const qint64 day = calendar.component(orv::CalendarUnitDay, date);
        const bool saturday = month == 6 && day == 13;
        // Skips weekends except Saturday 13 June, and the first 19 days of August. The August
        // weekdays keep their columns and show as a gap, while the priced Saturday adds a column
        // that a plain weekday count would miss.
        if ((calendar.isDateInWeekend(date) && !saturday) || (month == 8 && day < 20))
            continue;
        close += std::sin(double(chart.source.points.size()) / 9.0) * 0.8;
        chart.source.points.emplace_back(date, price(close - 0.4), price(close), price(close + 1.1), price(close - 1.3));
    }
    chart.loadInto();
    ORVSecurityPriceChartView& view = *chart.chart;
    QScrollBar* bar = chart.scrollArea->horizontalScrollBar();
    EXPECT_EQ(bar->value(), 0);
    view.scrollDateToVisible(std::nullopt);
    // Loading left the bar at 0, so reaching the maximum is the work of the call with no date.
    EXPECT_EQ(bar->value(), bar->maximum()) << "no date: the last column";
    EXPECT_FALSE(view.rulerView()->isHidden()) << "the ruler shows with the axis";
    // The viewport gives up this much on its left for the ruler, so that the ruler does not cover
    // the first columns.
    EXPECT_EQ(chart.scrollArea->viewportMargins().left(), ORVSecurityPriceChartView::RulerThickness);
    // The chart stands at its right end by now, so June can only come into view by scrolling back.
    view.scrollDateToVisible(noon(calendar, 2026, 6, 13));
    const qsizetype saturday = view.indexForChartIntervalAtDate(noon(calendar, 2026, 6, 13));
    ASSERT_GE(saturday, 0);
    EXPECT_TRUE(view.visibleChartRect().contains(view.rectForChartIntervalsInRange({saturday, 1}).center()));
    view.setSelectedIndex(saturday);
    // Hovers six columns past the selected one, so the picture shows both the selection line and
    // the hover line with its button.
    sendMouse(&view, QEvent::MouseMove, chart.columnPoint(saturday + 6), Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    apptest::renderWidget(&chart.window, QStringLiteral("Investments/security-price-chart-year"));

    ScrollingChart empty(2026, 12, 31, 480);
    empty.loadInto();
    EXPECT_TRUE(empty.chart->rulerView()->isHidden()) << "no axis, no ruler";
    EXPECT_EQ(empty.chart->selectedIndex(), -1);
    apptest::renderWidget(&empty.window, QStringLiteral("Investments/security-price-chart-empty"));
}

// Three weeks of prices in a wide area: the columns share its width rather than crowd its left
// edge (a new security's chart stood squashed in its first few pixels); a year of prices keeps the
// narrow columns and scrolls.
TEST(SecurityPriceChart, AFewWeeksOfPricesFillTheAreaWidth)
{
    // Fifteen weekdays from 2 to 20 March would take only 15 * 6 = 90 pixels of the 400 at the
    // narrow width.
    ScrollingChart chart(2026, 3, 20, 400);
    for (int day = 2; day <= 20; ++day)
        if (!chart.chart->calendar().isDateInWeekend(chart.date(2026, 3, day)))
            chart.add(2026, 3, day, price(40 + day * 0.5), price(40 + day * 0.5 - 0.3), price(41 + day * 0.5), price(39 + day * 0.5));
    chart.loadInto();
    ORVSecurityPriceChartView& view = *chart.chart;
    ASSERT_EQ(view.numberOfColumns(), 15);
    // Measured at the viewport and not the window, because the ruler's margin is not available to
    // columns.
    const int shown = chart.scrollArea->viewport()->width();
    EXPECT_GT(view.columnWidth(), ORVSecurityPriceChartView::ColumnWidth);
    EXPECT_LE(view.columnWidth(), ORVSecurityPriceChartView::MaximumColumnWidth);
    const QRect last = view.rectForChartIntervalsInRange({view.numberOfColumns() - 1, 1});
    // Columns are whole pixels wide, so a remainder can stay free at the right. If 350 pixels were
    // shown, 15 columns of 23 would end at pixel 344. One column of slack covers this.
    EXPECT_GE(last.right(), shown - view.columnWidth() - 1) << "the last day stands at the right, " << last.right() << " of " << shown;
    // Drawing and hit testing have to use the same widened width. With one of them still at the
    // narrow width, the last column's own middle would be found in another column or in none.
    EXPECT_EQ(view.indexForChartIntervalAtPoint(last.center()), view.numberOfColumns() - 1);
    apptest::renderWidget(&chart.window, QStringLiteral("Investments/security-price-chart-few-weeks"));
}

TEST(SecurityPriceChart, TheRulerLabelsTheAxisStepsAtThePricesHeights)
{
    ScrollingChart chart(2026, 1, 21, 300);
    chart.add(2026, 1, 12, price(10));
    chart.add(2026, 1, 13, price(17));
    chart.add(2026, 1, 14, price(23));
    chart.loadInto();
    const ORVSecurityPriceChartRulerView* ruler = chart.chart->rulerView();
    ASSERT_TRUE(ruler);
    EXPECT_EQ(ruler->width(), ORVSecurityPriceChartView::RulerThickness);
    // Equal heights let the ruler and the chart share their y positions without mapping between
    // them.
    EXPECT_EQ(ruler->height(), chart.chart->height());
    // Three steps have four marks, counting both ends, so the labels and heights are asked for
    // steps 0 to 3: 10, 15, 20 and 25.
    ASSERT_EQ(chart.chart->verticalAxis()->stepCount(), 3u);
    const QStringList labels{ruler->labelForStepIndex(0), ruler->labelForStepIndex(1), ruler->labelForStepIndex(2),
                             ruler->labelForStepIndex(3)};
    EXPECT_EQ(labels,
              (QStringList{QLocale().toString(10.0, 'f', 2), QLocale().toString(15.0, 'f', 2), QLocale().toString(20.0, 'f', 2),
                           QLocale().toString(25.0, 'f', 2)}));
    // Each tick at the height the chart draws its step's price.
    for (unsigned step = 0; step <= 3; ++step)
        EXPECT_DOUBLE_EQ(ruler->yForStepIndex(step), chart.chart->yForValue(10 + 5.0 * step) - 0.5) << step;
    // The lowest price is drawn 20 pixels above the bottom edge, and the ruler's mark sits half a
    // pixel higher, as for the other steps.
    EXPECT_DOUBLE_EQ(ruler->yForStepIndex(0), chart.chart->height() - 20.5) << "the lowest step on the plot's bottom";
}

TEST(SecurityPriceChart, TheDateButtonHidesWhileTheScrollBarIsDraggedAndDraggingPastTheEdgeScrolls)
{
    ScrollingChart chart(2026, 12, 31, 300);
    const orv::Calendar& calendar = chart.chart->calendar();
    for (orv::Date date = noon(calendar, 2026, 1, 2); date < noon(calendar, 2026, 12, 31); date = date.addingTimeInterval(86400))
        if (!calendar.isDateInWeekend(date))
            chart.source.points.emplace_back(date, std::nullopt, price(30), std::nullopt, std::nullopt);
    chart.loadInto();
    ORVSecurityPriceChartView& view = *chart.chart;
    QScrollBar* bar = chart.scrollArea->horizontalScrollBar();
    // Without a scroll range the autoscroll further down could not move anything, so the test
    // stops here if the year fits the window.
    ASSERT_GT(bar->maximum(), 0);
    sendMouse(&view, QEvent::MouseMove, chart.columnPoint(5), Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(view.trackingButton()->isVisible());
    // Emitting the bar's signals stands in for a user's drag without moving the bar. The column
    // under the mouse is still known, so the release can bring the button back without a new mouse
    // move.
    emit bar->sliderPressed();
    EXPECT_FALSE(view.trackingButton()->isVisible()) << "hidden while the scroll bar is dragged";
    emit bar->sliderReleased();
    EXPECT_TRUE(view.trackingButton()->isVisible());

    // Dragging beyond the visible band's right edge selects its last column and scrolls on.
    const QRect visible = view.visibleChartRect();
    sendMouse(&view, QEvent::MouseButtonPress, chart.columnPoint(3), Qt::LeftButton, Qt::LeftButton);
    // Set up before the move that starts the scrolling, so that no change of the bar goes
    // unrecorded.
    QSignalSpy scrolled(bar, &QScrollBar::valueChanged);
    sendMouse(&view, QEvent::MouseMove, QPoint(visible.right() + 30, 60), Qt::NoButton, Qt::LeftButton);
    const auto lastVisible = view.rangeOfChartIntervalsInRect(visible);
    // Location plus length is one past the range, so the last visible column is one less. The
    // mouse itself is 30 pixels beyond the edge, and the selection is held to what can be seen.
    EXPECT_EQ(view.selectedIndex(), lastVisible.location + lastVisible.length - 1);
    // The scrolling goes on by itself through the event loop, with no further mouse move sent. The
    // selection has to follow the columns as they pass under a mouse that stands still.
    ASSERT_TRUE(scrolled.wait(2000)) << "the autoscroll moves the chart";
    EXPECT_GT(bar->value(), 0);
    EXPECT_GT(view.selectedIndex(), lastVisible.location + lastVisible.length - 1) << "and the selection follows";
    sendMouse(&view, QEvent::MouseButtonRelease, QPoint(visible.right() + 30, 60), Qt::LeftButton, Qt::NoButton);
}
