#pragma once
// A horizontally scrolling chart of one security's daily prices. Each day from the first price to
// today that is a weekday or has a price is a column 6 pixels wide: a priced day shows its
// open-high-low-close bar, a weekday without a price stays empty, a weekend day without one has
// no column. Months are alternating shaded bands with separators and centred labels along the
// bottom. The vertical scale fits the prices visible now and is drawn by the ruler in the scroll
// area's left margin. Hovering shows a dashed line and a small button with the day's date;
// clicking, dragging or the arrow keys choose a day, and the delegate hears it. No zoom: the chart
// grows to the right with the days and its scroll area scrolls it.
//
// The chart is the widget of a horizontally scrolling QScrollArea (`attachToScrollArea`). Its
// geometry (columns, rectangles, the axis) is computed without painting, so it can be asked
// directly; painting walks only the exposed columns.
#include "Investments/Views/ORVSecurityPriceChartRulerView.h"
#include "Investments/Views/ORVSecurityPriceChartViewDataSource.h"

#include "Foundation/Axis/ORVFMathematicalAxis.h"
#include "platform/Calendar.h"

#include <QLineF>
#include <QPointer>
#include <QToolButton>
#include <QVarLengthArray>
#include <QWidget>

#include <optional>
#include <vector>

class QTimer;

class ORVSecurityPriceChartView : public QWidget {
public:
    static constexpr int ColumnWidth = 6;
    static constexpr int MaximumColumnWidth = 32;
    static constexpr int BottomMargin = 20;
    static constexpr int TopMargin = 7;
    static constexpr int MonthLabelHeight = 13;
    static constexpr int TickLength = 3;
    static constexpr int RulerThickness = 40;
    static constexpr unsigned RequestedStepCount = 5;
    static constexpr qsizetype NotFound = -1;

    // A column: a day with its data point, or a weekday without a price.
    struct Column {
        qint32 year = 0;
        qint8 month = 0;
        qint8 day = 0;
        qsizetype dataPointIndex = NotFound;
    };
    // A range of columns or data points; empty when `length` is 0.
    struct Range {
        qsizetype location = 0;
        qsizetype length = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };

    explicit ORVSecurityPriceChartView(QWidget* parent = nullptr);
    ~ORVSecurityPriceChartView() override;

    // Not owned; a different source reloads.
    void setDataSource(const ORVSecurityPriceChartViewDataSource* dataSource);
    const ORVSecurityPriceChartViewDataSource* dataSource() const { return m_dataSource; }
    void setDelegate(ORVSecurityPriceChartViewDelegate* delegate) { m_delegate = delegate; }

    // The calendar of every day, month and weekend test; its "now" is the chart's clock (the end
    // of the columns), which the owner may set.
    const orv::Calendar& calendar() const { return m_calendar; }
    void setNow(std::optional<orv::Date> now);

    // Makes the chart the widget of a horizontally scrolling area and puts the ruler in the area's
    // left margin while an axis exists.
    void attachToScrollArea(ORVSecurityPriceChartScrollArea* scrollArea);
    ORVSecurityPriceChartScrollArea* scrollArea() const { return m_scrollArea; }
    ORVSecurityPriceChartRulerView* rulerView() const { return m_ruler; }

    // Reads the data points again, keeping the selected day when it still has a column.
    void reloadData();
    qsizetype numberOfDataPoints() const { return m_dataPointCount; }
    const ORVSecurityPriceChartViewDataPoint* dataPointAtIndex(qsizetype index) const;

    // ---- Geometry ----
    // The columns, made once per reload.
    const std::vector<Column>& orderedChartIntervals() const;
    qsizetype numberOfColumns() const { return qsizetype(orderedChartIntervals().size()); }
    // A column's width: `ColumnWidth`, or in a scroll area wider than the columns need, their share
    // of its width (at most `MaximumColumnWidth`).
    int columnWidth() const;
    orv::Date dateOfColumn(qsizetype index) const;
    const ORVSecurityPriceChartViewDataPoint* dataPointOfColumn(qsizetype index) const;
    qsizetype indexForChartIntervalAtPoint(QPointF point) const;
    qsizetype indexForChartIntervalAtDate(const std::optional<orv::Date>& date) const;
    QRect rectForChartIntervalsInRange(Range range) const;
    Range rangeOfChartIntervalsInRect(const QRectF& rect) const;
    Range rangeOfDataPointsInRect(const QRectF& rect) const;
    // The part of the chart its scroll area shows (the whole chart without one).
    QRect visibleChartRect() const;
    QSize sizeHint() const override;

    // ---- Vertical scale ----
    // The price range of the points in the range: minimum and maximum.
    std::pair<double, double> priceRangeOfDataPoints(Range dataPoints) const;
    const std::optional<ORVFMathematicalAxis>& verticalAxis() const { return m_axis; }
    // Fits the axis to the prices in the visible rectangle (none without data points).
    void updateVerticalAxis();
    int plotHeight() const { return height() - BottomMargin - TopMargin; }
    // The widget's y of a price (rounded as the chart rounds it).
    double yForValue(double value) const;

    // ---- Selection and hovering ----
    qsizetype selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(qsizetype index);
    std::optional<orv::Date> selectedDate() const;
    void setSelectedDate(const std::optional<orv::Date>& date);
    void scrollDateToVisible(const std::optional<orv::Date>& date);
    qsizetype trackingIndex() const { return m_trackingIndex; }
    void moveTrackingIndexToDestination(qsizetype index);
    QToolButton* trackingButton() const { return m_trackingButton; }
    void moveUp();
    void moveDown();
    void moveLeft();
    void moveRight();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildColumns() const;
    void updateColumn(qsizetype index);
    void viewDidScroll();
    void layOutInScrollArea();
    void setTrackingButtonHidden(bool hidden);
    void selectByKey(qsizetype index, Range scrolledColumns);
    void autoscrollStep();
    void dragTo(QPointF point);
    struct MonthShading;
    void drawDataPoints(QPainter& painter, const QRect& area) const;
    void drawDataPointLines(QPainter& painter, const QRectF& area, qsizetype first, qsizetype last, const QColor& color) const;
    void addDataPointLines(QVarLengthArray<QLineF, 1024>& lines, const QRectF& area, const ORVSecurityPriceChartViewDataPoint& point,
                           double x) const;
    void shadeMonthRun(QPainter& painter, const QRect& area, const MonthShading& shading, qsizetype first, qsizetype last) const;
    void drawMonthRun(QPainter& painter, const QRect& area, const Column& month, double startX, double width, bool first) const;
    void drawSelectedInterval(QPainter& painter, const QRect& area) const;
    void drawTrackingLine(QPainter& painter, const QRect& area) const;

    const ORVSecurityPriceChartViewDataSource* m_dataSource = nullptr;
    ORVSecurityPriceChartViewDelegate* m_delegate = nullptr;
    orv::Calendar m_calendar;
    qsizetype m_dataPointCount = 0;
    std::vector<const ORVSecurityPriceChartViewDataPoint*> m_dataPoints;
    mutable std::optional<std::vector<Column>> m_columns;
    // The time of day of the first point, given to the dates of empty columns.
    mutable double m_columnTimeOfDay = 0;
    std::optional<ORVFMathematicalAxis> m_axis;
    qsizetype m_selectedIndex = NotFound;
    std::optional<orv::Date> m_selectedDate; // the day of the selected column when it was chosen
    qsizetype m_trackingIndex = NotFound;
    QPointer<ORVSecurityPriceChartScrollArea> m_scrollArea;
    QPointer<ORVSecurityPriceChartRulerView> m_ruler;
    QPointer<QToolButton> m_trackingButton;
    QTimer* m_autoscrollTimer = nullptr;
    QPointF m_dragPoint;
    bool m_dragging = false;
    bool m_scrollBarDragged = false;
};
