/*
 * Turns dated prices into a row of equally wide day columns and a vertical axis fitted to the
 * prices in view. reloadData fetches the points, drops the cached columns and restores the
 * selected day; the columns are built again on demand and relate days, pixels and data points to
 * each other. Scrolling, resizing and reloading lead to updateVerticalAxis, which rescales to the
 * visible columns and shows or hides the ruler. The columns depend on the points and on the
 * calendar's present moment, so a change to either has to reset them.
 */
#include "Investments/Views/ORVSecurityPriceChartView.h"

#include "Investments/Views/ORVSecurityPriceChartRulerView.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

const QString TickmarkColorName = QStringLiteral("security-price-chart-tickmark-color");
const QString BackgroundFillColorName = QStringLiteral("security-price-chart-background-fill-color");

void registerChartColors()
{
    ORVMAssets::registerColorUnlessNamed(TickmarkColorName, QColor(0x4a, 0x4a, 0x4a));
    ORVMAssets::registerColorUnlessNamed(BackgroundFillColorName, QColor(0xf0, 0xf0, 0xf0));
}

// Gregorian days, counted without the calendar while the columns are walked.
bool isLeapYear(qint64 year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(qint64 year, qint64 month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// A calendar day that can step forward by plain arithmetic. The key puts the date into one number
// that sorts in date order, 5 March 2024 being 20240305; differences between keys are not numbers
// of days.
struct CivilDay {
    qint64 year = 0;
    qint64 month = 0;
    qint64 day = 0;
    qint64 weekday = 1; // 1 is Sunday
    qint64 key() const { return year * 10000 + month * 100 + day; }
    bool isWeekend() const { return weekday == 1 || weekday == 7; }
    void advance()
    {
        // Saturday, 7, wraps to 7 % 7 + 1 = 1, Sunday. The day rolls over month and year as well:
        // 31 December 2023 becomes 1 January 2024.
        weekday = weekday % 7 + 1;
        if (++day > daysInMonth(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
};

// Without withWeekday the weekday is just the placeholder 1, so isWeekend means nothing on the
// result, nor after advancing it.
CivilDay civilDay(const orv::Calendar& calendar, orv::Date date, bool withWeekday = false)
{
    orv::CalendarUnits units = orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay;
    if (withWeekday)
        units |= orv::CalendarUnitWeekday;
    const orv::DateComponents parts = calendar.components(units, date);
    return {parts.year, parts.month, parts.day, withWeekday ? parts.weekday : 1};
}

// Must stay the same formula as CivilDay::key, because the date lookup compares the two.
qint64 columnKey(const ORVSecurityPriceChartView::Column& column)
{
    return qint64(column.year) * 10000 + column.month * 100 + column.day;
}

} // namespace

ORVSecurityPriceChartView::ORVSecurityPriceChartView(QWidget* parent) : QWidget(parent)
{
    registerChartColors();
    setObjectName(QStringLiteral("securityPriceChart"));
    // Qt does not clear the background of an opaque widget, so painting has to cover the whole
    // exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Made without a parent, as it goes into the scroll area's viewport once the chart is
    // attached; there it stays put while the chart moves beneath it.
    m_trackingButton = new QToolButton;
    m_trackingButton->setObjectName(QStringLiteral("trackingButton"));
    m_trackingButton->setAutoRaise(false);
    // It only shows the day under the pointer, over the month's label (the arrows choose a day).
    m_trackingButton->setFocusPolicy(Qt::NoFocus);
    m_trackingButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_trackingButton->setProperty("orvOutOfTabOrderByDesign", true);
    m_trackingButton->setProperty("orvDrawsOverByDesign", true);
    QFont small = m_trackingButton->font();
    small.setPointSizeF(9);
    m_trackingButton->setFont(small);
    m_trackingButton->resize(55, 17);
    m_trackingButton->hide();
    m_autoscrollTimer = new QTimer(this);
    m_autoscrollTimer->setInterval(50);
    connect(m_autoscrollTimer, &QTimer::timeout, this, &ORVSecurityPriceChartView::autoscrollStep);
}

ORVSecurityPriceChartView::~ORVSecurityPriceChartView()
{
    delete m_trackingButton;
}

void ORVSecurityPriceChartView::setDataSource(const ORVSecurityPriceChartViewDataSource* dataSource)
{
    // Setting the same source again does nothing; when its contents have changed, reloadData has
    // to be called instead.
    if (dataSource == m_dataSource)
        return;
    m_dataSource = dataSource;
    reloadData();
}

void ORVSecurityPriceChartView::setNow(std::optional<orv::Date> now)
{
    m_calendar.setNow(now);
    // The window of accepted dates and the empty weekdays at the end are both reckoned from the
    // present moment, so the columns have to be built anew.
    m_columns.reset();
}

// Meant to be called once for a chart, since each call adds connections. The scroll area takes
// ownership of the chart as its widget; the ruler is a child of the scroll area rather than of the
// viewport, so it does not scroll along.
void ORVSecurityPriceChartView::attachToScrollArea(ORVSecurityPriceChartScrollArea* scrollArea)
{
    m_scrollArea = scrollArea;
    scrollArea->setWidget(this);
    // The chart sets its own size in layOutInScrollArea, which lets it grow wider than the
    // viewport and scroll.
    scrollArea->setWidgetResizable(false);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->viewport()->installEventFilter(this);
    QScrollBar* bar = scrollArea->horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &ORVSecurityPriceChartView::viewDidScroll);
    connect(bar, &QScrollBar::sliderPressed, this, [this] { setTrackingButtonHidden(true); });
    connect(bar, &QScrollBar::sliderReleased, this, [this] { setTrackingButtonHidden(false); });
    m_trackingButton->setParent(scrollArea->viewport());
    m_trackingButton->hide();
    m_ruler = new ORVSecurityPriceChartRulerView(scrollArea);
    m_ruler->setChartView(this);
    m_ruler->hide();
    scrollArea->installEventFilter(this);
    reloadData();
}

bool ORVSecurityPriceChartView::eventFilter(QObject* watched, QEvent* event)
{
    // The chart fills its scroll area's height; the ruler sits in the left margin.
    if (m_scrollArea && (watched == m_scrollArea->viewport() || watched == m_scrollArea) && event->type() == QEvent::Resize)
        layOutInScrollArea();
    return QWidget::eventFilter(watched, event);
}

void ORVSecurityPriceChartView::layOutInScrollArea()
{
    if (!m_scrollArea)
        return;
    const QWidget* viewport = m_scrollArea->viewport();
    // At least as wide as the viewport, so a short history fills it; a longer one keeps its
    // minimum column width and scrolls.
    resize(std::max(sizeHint().width(), viewport->width()), viewport->height());
    if (m_ruler)
        m_ruler->setGeometry(m_scrollArea->frameWidth(), m_scrollArea->frameWidth(), RulerThickness, viewport->height());
    updateVerticalAxis();
}

int ORVSecurityPriceChartView::columnWidth() const
{
    const qsizetype count = numberOfColumns();
    // The test for zero columns also guards the division below. Spare width is shared out in whole
    // pixels between the two limits, so a few pixels may stay free at the right.
    if (!m_scrollArea || count == 0)
        return ColumnWidth;
    return int(std::clamp<qsizetype>(width() / count, ColumnWidth, MaximumColumnWidth));
}

QSize ORVSecurityPriceChartView::sizeHint() const
{
    // Uses the minimum width, not columnWidth(), which depends on the present size and would keep
    // a stretched chart from shrinking again.
    return QSize(int(numberOfColumns()) * ColumnWidth, 120);
}

void ORVSecurityPriceChartView::reloadData()
{
    // Taken before anything is cleared: an index may mean another day once the columns are
    // rebuilt, while the date can be looked up again.
    const std::optional<orv::Date> remembered = selectedDate();
    m_dataPointCount = m_dataSource ? m_dataSource->numberOfDataPointsInPriceChart(this) : 0;
    m_dataPoints.clear();
    m_dataPoints.reserve(size_t(m_dataPointCount));
    // Only the addresses are kept, so the data source's points must stay in place until the next
    // reload.
    for (qsizetype index = 0; index < m_dataPointCount; ++index)
        m_dataPoints.push_back(&m_dataSource->priceChartDataPointAtIndex(this, index));
    m_columns.reset();
    m_trackingIndex = NotFound;
    m_trackingButton->hide();
    updateGeometry();
    if (m_scrollArea)
        layOutInScrollArea();
    else
        updateVerticalAxis();
    // The same day, at its new column.
    if (m_dataPointCount > 0)
        setSelectedDate(remembered);
    else
        setSelectedIndex(NotFound);
    update();
}

const ORVSecurityPriceChartViewDataPoint* ORVSecurityPriceChartView::dataPointAtIndex(qsizetype index) const
{
    return index >= 0 && index < qsizetype(m_dataPoints.size()) ? m_dataPoints[size_t(index)] : nullptr;
}

// ---- Columns ----

const std::vector<ORVSecurityPriceChartView::Column>& ORVSecurityPriceChartView::orderedChartIntervals() const
{
    if (!m_columns)
        buildColumns();
    return *m_columns;
}

// Walks day by day from the first accepted point and adds a column for each weekday, priced or
// not, and for a weekend day only when it has a price. Prices on Friday 5 and Tuesday 9 January
// 2024 give three columns: Friday, an empty Monday, Tuesday. The walk only goes forward, so the
// columns are in ascending order with one per day, as the search by date requires.
void ORVSecurityPriceChartView::buildColumns() const
{
    // Filled before the early returns, so that an empty result is cached too.
    m_columns.emplace();
    std::vector<Column>& columns = *m_columns;
    if (m_dataPoints.empty())
        return;
    // Every point, the first among them, is held to a window of 200 years back and one ahead.
    const orv::Date now = m_calendar.now();
    const orv::Date earliest = m_calendar.dateByAddingUnit(orv::CalendarUnitYear, -200, now).value_or(orv::Date::distantPast());
    const orv::Date latest = m_calendar.dateByAddingUnit(orv::CalendarUnitYear, 1, now).value_or(orv::Date::distantFuture());
    const auto inWindow = [&](const ORVSecurityPriceChartViewDataPoint* point) {
        const orv::Date date = point->tradingDate();
        return !(date < earliest) && !(latest < date);
    };
    size_t first = 0;
    while (first < m_dataPoints.size() && !inWindow(m_dataPoints[first]))
        ++first;
    if (first == m_dataPoints.size())
        return;
    const orv::Date startDate = m_dataPoints[first]->tradingDate();
    // Seconds since midnight of the first point, lent to the empty columns in dateOfColumn: a
    // first price at 16:00 gives 57600.
    m_columnTimeOfDay = startDate.timeIntervalSinceReferenceDate() - m_calendar.startOfDay(startDate).timeIntervalSinceReferenceDate();
    CivilDay day = civilDay(m_calendar, startDate, true);
    columns.push_back({qint32(day.year), qint8(day.month), qint8(day.day), qsizetype(first)});
    // The remaining points by their day; those on the start's day are left out.
    std::vector<std::pair<qint64, size_t>> remaining;
    remaining.reserve(m_dataPoints.size() - first);
    for (size_t index = first + 1; index < m_dataPoints.size(); ++index) {
        if (!inWindow(m_dataPoints[index]))
            continue;
        const qint64 key = civilDay(m_calendar, m_dataPoints[index]->tradingDate()).key();
        // The start's day already has its column, and the walk below begins on the day after it.
        if (key != day.key())
            remaining.emplace_back(key, index);
    }
    const qint64 today = civilDay(m_calendar, now).key();
    size_t next = 0;
    while (next < remaining.size()) {
        day.advance();
        const qint64 key = day.key();
        // Points out of order (before this day) cannot be placed any more.
        while (next < remaining.size() && remaining[next].first < key)
            ++next;
        bool priced = false;
        while (next < remaining.size() && remaining[next].first == key) {
            if (!priced)
                columns.push_back({qint32(day.year), qint8(day.month), qint8(day.day), qsizetype(remaining[next].second)});
            priced = true;
            ++next; // a second price on the day is dropped
        }
        if (!priced && !day.isWeekend())
            columns.push_back({qint32(day.year), qint8(day.month), qint8(day.day), NotFound});
    }
    // The weekdays up to today, when the prices stop earlier.
    if (!remaining.empty()) {
        while (day.key() < today) {
            day.advance();
            if (!day.isWeekend())
                columns.push_back({qint32(day.year), qint8(day.month), qint8(day.day), NotFound});
        }
    }
}

orv::Date ORVSecurityPriceChartView::dateOfColumn(qsizetype index) const
{
    const auto& columns = orderedChartIntervals();
    if (index < 0 || index >= qsizetype(columns.size()))
        return orv::Date();
    const Column& column = columns[size_t(index)];
    // A priced column answers with its point's exact date; an empty one is put together from its
    // day and the first point's time of day.
    if (const auto* point = dataPointAtIndex(column.dataPointIndex))
        return point->tradingDate();
    orv::DateComponents parts;
    parts.year = column.year;
    parts.month = column.month;
    parts.day = column.day;
    const orv::Date start = m_calendar.dateFromComponents(parts).value_or(orv::Date());
    return orv::Date(start.timeIntervalSinceReferenceDate() + m_columnTimeOfDay);
}

const ORVSecurityPriceChartViewDataPoint* ORVSecurityPriceChartView::dataPointOfColumn(qsizetype index) const
{
    const auto& columns = orderedChartIntervals();
    return index >= 0 && index < qsizetype(columns.size()) ? dataPointAtIndex(columns[size_t(index)].dataPointIndex) : nullptr;
}

// ---- Geometry ----

qsizetype ORVSecurityPriceChartView::indexForChartIntervalAtPoint(QPointF point) const
{
    if (point.x() < 0)
        return NotFound;
    const qsizetype index = qsizetype(std::floor(point.x() / columnWidth()));
    return index < numberOfColumns() ? index : NotFound;
}

qsizetype ORVSecurityPriceChartView::indexForChartIntervalAtDate(const std::optional<orv::Date>& date) const
{
    const auto& columns = orderedChartIntervals();
    if (!date || columns.empty())
        return NotFound;
    const qint64 key = civilDay(m_calendar, *date).key();
    const auto found = std::lower_bound(columns.begin(), columns.end(), key,
                                        [](const Column& column, qint64 wanted) { return columnKey(column) < wanted; });
    // lower_bound gives the first column not before the day, so the key is compared once more: a
    // weekend without a price yields NotFound, not the Monday after it.
    return found != columns.end() && columnKey(*found) == key ? qsizetype(found - columns.begin()) : NotFound;
}

QRect ORVSecurityPriceChartView::rectForChartIntervalsInRange(Range range) const
{
    const qsizetype count = numberOfColumns();
    const qsizetype first = std::clamp<qsizetype>(range.location, 0, count);
    // A range reaching outside is cut to the columns that exist: location -2 with length 5 becomes
    // columns 0 to 2, if there are that many.
    const qsizetype end = std::clamp<qsizetype>(range.location + range.length, first, count);
    if (end <= first)
        return QRect();
    QRect rect(int(first) * columnWidth(), 0, int(end - first) * columnWidth(), height());
    if (rect.right() >= width())
        rect.setRight(width() - 1);
    return rect;
}

ORVSecurityPriceChartView::Range ORVSecurityPriceChartView::rangeOfChartIntervalsInRect(const QRectF& rect) const
{
    const qsizetype count = numberOfColumns();
    if (count == 0)
        return {};
    const qsizetype first = rect.x() < 0 ? 0 : qsizetype(std::floor(rect.x() / columnWidth()));
    if (first >= count)
        return {};
    const double end = rect.x() + rect.width();
    // Rounding up takes in one column beyond the right edge where there is one: a rectangle from 0
    // to exactly two column widths gives last = 2, hence three columns.
    const qsizetype last = end < 0 ? 0 : std::min<qsizetype>(qsizetype(std::ceil(end / columnWidth())), count - 1);
    return {first, std::max<qsizetype>(0, last - first + 1)};
}

// Empty columns are passed over: columns holding point 4, no point and point 5 give location 4 and
// length 2.
ORVSecurityPriceChartView::Range ORVSecurityPriceChartView::rangeOfDataPointsInRect(const QRectF& rect) const
{
    const Range columnsInRect = rangeOfChartIntervalsInRect(rect);
    const auto& columns = orderedChartIntervals();
    Range points;
    bool found = false;
    for (qsizetype index = columnsInRect.location; index < columnsInRect.location + columnsInRect.length; ++index) {
        const qsizetype point = columns[size_t(index)].dataPointIndex;
        if (point == NotFound)
            continue;
        if (!found)
            points.location = point;
        found = true;
        ++points.length;
    }
    return found ? points : Range{};
}

QRect ORVSecurityPriceChartView::visibleChartRect() const
{
    if (!m_scrollArea)
        return rect();
    const QWidget* viewport = m_scrollArea->viewport();
    // Scrolling moves the chart to a negative x inside the viewport: at x -300 the visible part
    // starts at 300. The intersection keeps it within the chart.
    return QRect(-pos().x(), 0, viewport->width(), height()).intersected(rect());
}

// ---- Vertical scale ----

std::pair<double, double> ORVSecurityPriceChartView::priceRangeOfDataPoints(Range dataPoints) const
{
    // The prices are compared as they are and only the two ends made doubles: the nearest double
    // keeps their order, so this is the range their doubles give, without a conversion a price.
    // Not-a-number compares with nothing, as its double would not.
    const auto isNumber = [](const std::optional<orv::Decimal>& price) { return price && !price->isNaN(); };
    orv::Decimal min;
    orv::Decimal max;
    for (qsizetype index = dataPoints.location; index < dataPoints.location + dataPoints.length; ++index) {
        const auto* point = dataPointAtIndex(index);
        if (!point)
            continue;
        const std::optional<orv::Decimal> prices[] = {point->open(), point->close(), point->high(), point->low()};
        for (const auto& price : prices)
            if (isNumber(price) && *price > max)
                max = *price;
        // A zero min counts as not yet set and is raised to the highest price so far, so that the
        // loop below can lower it. A first point with open 10, high 12 and low 9 gives max 12,
        // then min 12, then min 9.
        if (min.isZero())
            min = max;
        for (const auto& price : prices)
            if (isNumber(price) && *price < min)
                min = *price;
    }
    return {min.toDouble(), max.toDouble()};
}

void ORVSecurityPriceChartView::updateVerticalAxis()
{
    std::optional<ORVFMathematicalAxis> axis;
    if (m_dataPointCount > 0) {
        const auto [min, max] = priceRangeOfDataPoints(rangeOfDataPointsInRect(visibleChartRect()));
        axis.emplace(min, max, RequestedStepCount);
    }
    // The two axes are compared only when both exist, since the first test has already caught one
    // appearing or vanishing.
    const bool changed = axis.has_value() != m_axis.has_value() || (axis && !(*axis == *m_axis));
    m_axis = axis;
    // True when the ruler's state disagrees with the axis. isHidden is asked because isVisible
    // would also be false while the window itself is not shown. New margins resize the viewport,
    // which can bring the event filter back into this method before the call returns, so m_axis is
    // stored beforehand.
    if (m_ruler && m_ruler->isHidden() == m_axis.has_value()) {
        m_scrollArea->setViewportMargins(m_axis ? RulerThickness : 0, 0, 0, 0);
        m_ruler->setVisible(m_axis.has_value());
    }
    if (!changed)
        return;
    update();
    if (m_ruler)
        m_ruler->update();
}

double ORVSecurityPriceChartView::yForValue(double value) const
{
    const double scaled = m_axis ? m_axis->scaledValue(value) : 0;
    // Rounded down to a whole pixel and measured up from the bottom margin; without an axis every
    // value lands on the plot's base line.
    return height() - (std::floor(scaled * plotHeight()) + BottomMargin);
}

void ORVSecurityPriceChartView::viewDidScroll()
{
    // Other columns are in view now, so the scale is fitted again; the tracked column has moved
    // away from under the pointer, so its index is sent to NotFound.
    updateVerticalAxis();
    if (m_trackingIndex != NotFound)
        moveTrackingIndexToDestination(NotFound);
}
