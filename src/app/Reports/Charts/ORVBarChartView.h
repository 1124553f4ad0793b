#pragma once
// The vertical bar chart of reports, account pages, budgets and dashboards: right-aligned groups
// of side-by-side bars (one group per period, oldest left), each bar of stacked sections (positive
// up from the zero line, negative down), with a y axis of amount labels and grid lines, x labels
// with optional shaded backgrounds, labelled separators, an optional stepped background graph and
// net line, and the origin line. It owns no data: every paint asks the data source again and keeps
// only the rectangles that hit testing and tooltips need. Clicks go to the delegate.
//
// All geometry is in the widget's own coordinates (y grows downward): the chart's "bottom" is the
// widget's bottom edge.
#include "Reports/Charts/ORVChartSupport.h"

#include "Foundation/Axis/ORVFMathematicalAxis.h"

#include <QColor>
#include <QPainterPath>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

class ORVBarChartView;

struct ORVBarChartViewBarSelection {
    qint64 barGroup = -1;
    qint64 bar = -1;
    qint64 section = -1;
    static ORVBarChartViewBarSelection none() { return {}; }
    bool isNone() const { return barGroup < 0; }
    friend bool operator==(const ORVBarChartViewBarSelection&, const ORVBarChartViewBarSelection&) = default;
};

// Everything the chart shows. The optional operations answer nothing (std::nullopt / false) by
// default, which turns their feature off.
class ORVBarChartViewDataSource {
public:
    virtual ~ORVBarChartViewDataSource() = default;
    virtual qint64 numberOfBarGroups(ORVBarChartView* view) = 0;
    virtual qint64 numberOfBarsPerBarGroup(ORVBarChartView* view) = 0;
    // Asked once per bar with the group index, so every bar of a group has the same sections.
    virtual qint64 numberOfSectionsForBar(ORVBarChartView* view, qint64 barGroup) = 0;
    virtual double valueForBarGroup(ORVBarChartView* view, qint64 barGroup, qint64 bar, qint64 section) = 0;
    virtual QColor colorForBarGroup(ORVBarChartView* view, qint64 barGroup, qint64 bar, qint64 section) = 0;
    virtual QString xAxisLabelForBarGroup(ORVBarChartView* view, qint64 barGroup) = 0;
    // 1 draws the section striped, anything else solid.
    virtual int barKindForBarGroup(ORVBarChartView* view, qint64 barGroup, qint64 bar, qint64 section) = 0;

    virtual std::optional<QString> tooltipForBarGroup(ORVBarChartView*, qint64, qint64, qint64) { return std::nullopt; }
    virtual std::optional<QString> labelPrefixForYAxis(ORVBarChartView*) { return std::nullopt; }
    virtual std::optional<QSet<qint64>> indicesForBackgroundSectionsBreaks(ORVBarChartView*) { return std::nullopt; }
    virtual std::optional<QSet<qint64>> indicesForXLabelsBackgrounds(ORVBarChartView*) { return std::nullopt; }
    virtual QString labelForBackgroundSectionIndex(ORVBarChartView*, qint64) { return {}; }
    virtual bool displayNetValueLine(ORVBarChartView*) { return false; }
    // The background graph is drawn only when the data source provides it; a value of nullopt
    // leaves a hole in the graph.
    virtual bool providesBackgroundGraph(ORVBarChartView*) { return false; }
    virtual std::optional<double> backgroundGraphValueForBarGroup(ORVBarChartView*, qint64, qint64) { return std::nullopt; }
    virtual std::optional<QColor> backgroundGraphColor(ORVBarChartView*) { return std::nullopt; }
};

class ORVBarChartViewDelegate {
public:
    virtual ~ORVBarChartViewDelegate() = default;
    // Whether the delegate takes clicks at all; without them the chart tracks no presses.
    virtual bool handlesBarClicks() const { return true; }
    virtual void didClickBarGroup(ORVBarChartView* view, qint64 barGroup, qint64 bar, qint64 section) = 0;
};

// What one paint computes: the plotting area, the group layout, the axis, the rectangles of every
// section (nullopt for a group that did not fit), the paths and the tooltips.
struct ORVBarChartGeometry {
    QRectF area;
    double groupWidth = 0;
    qint64 groupCount = 0;
    qint64 visibleGroupCount = 0;
    qint64 barsPerGroup = 0;
    ORVFMathematicalAxis axis{0, 0, 6};
    QList<double> groupLeftEdges; // drawn groups, left to right
    QList<std::optional<QList<QList<QRectF>>>> barRects; // one entry per group
    QList<QRectF> barOutlines; // the drawn bars, left to right, bar by bar
    QPainterPath netPath;
    bool drawsNetLine = false;
    bool drawsBackgroundGraph = false;
    QPainterPath backgroundFillPath;
    QPainterPath backgroundLinePath;
    std::optional<QColor> backgroundColor;
    // The chart's empty message is drawn: it has one and no drawn bar has a value.
    bool showsEmptyMessage = false;
    QList<qint64> separatorIndexes;
    QList<double> separatorPositions;
    orvchart::ToolTipRects toolTips;

    // The y of a value on the axis.
    double yForValue(double value) const;
};

class ORVBarChartView : public QWidget {
    Q_OBJECT
public:
    explicit ORVBarChartView(QWidget* parent = nullptr);
    ~ORVBarChartView() override;

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }

    // Held weakly; setting the same one again does nothing, another clears the kept rectangles.
    std::shared_ptr<ORVBarChartViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(const std::shared_ptr<ORVBarChartViewDataSource>& dataSource);
    std::shared_ptr<ORVBarChartViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<ORVBarChartViewDelegate>& delegate);

    bool limitDynamicBarWidthResizing() const { return m_limitDynamicBarWidthResizing; }
    void setLimitDynamicBarWidthResizing(bool flag);
    // Off: the groups stand right-aligned side by side. On: when every group is drawn and they
    // leave room to spare, each group stands in the middle of an equal share of the area's width,
    // so that a few periods use the whole chart instead of its right end.
    bool spreadsBarGroups() const { return m_spreadsBarGroups; }
    void setSpreadsBarGroups(bool flag);
    bool drawYAxis() const { return m_drawYAxis; }
    void setDrawYAxis(bool flag);
    // 1 selects the compact vertical margin of 14 points; any other value the standard 30.
    int xAxisLabelsPosition() const { return m_xAxisLabelsPosition; }
    void setXAxisLabelsPosition(int position);
    double xAxisLineWidth() const { return m_xAxisLineWidth; }
    void setXAxisLineWidth(double width);
    // What the chart says in the middle of its plotting area while none of its drawn bars has a
    // value (every section zero, or no group at all), so that an empty period reads as such
    // rather than as a blank block; empty (the default) says nothing.
    const QString& emptyMessage() const { return m_emptyMessage; }
    void setEmptyMessage(const QString& message);
    double barInterspaceWidth() const { return m_barInterspaceWidth; }
    void setBarInterspaceWidth(double width);
    bool respondsToMouseEvents() const { return m_respondsToMouseEvents; }
    void setRespondsToMouseEvents(bool flag) { m_respondsToMouseEvents = flag; }
    ORVBarChartViewBarSelection selectedBar() const { return m_selectedBar; }

    QRectF barChartAreaRect() const;
    double maxBarWidthForBars(qint64 count) const;
    double barGroupWidth() const;
    qint64 numberOfVisibleBarGroupsForWidth(double width) const;

    // The geometry of a paint at the current size, without painting (asks the data source).
    ORVBarChartGeometry computeGeometry();
    void placeSeparators(ORVBarChartGeometry& geometry, ORVBarChartViewDataSource& source, bool spread, double step);
    // The rectangles of the last paint, one entry per group (nullopt for a dropped group).
    const QList<std::optional<QList<QList<QRectF>>>>& barRectValues() const { return m_geometry.barRects; }
    const orvchart::ToolTipRects& toolTips() const { return m_geometry.toolTips; }
    // Where the x-axis labels of the drawn groups go, left to right (an empty rectangle for a group
    // without a label, and for the leftmost group when only part of it is in view: its label
    // would run into the y axis or off the view).
    QList<QRectF> xAxisLabelRects(const ORVBarChartGeometry& geometry);
    // The section under a point of the last paint; the last hit in group, bar, section order wins.
    ORVBarChartViewBarSelection barGroupIndexForPoint(const QPointF& point) const;

    QSize sizeHint() const override { return QSize(420, 300); }
    QSize minimumSizeHint() const override { return QSize(160, 120); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintChart(QPainter& painter, const ORVBarChartGeometry& geometry);
    // The band of the plotting area from the chart's top to its bottom: bars, graphs and lines stay in it.
    QRectF columnsOf(const ORVBarChartGeometry& geometry) const;
    void drawYAxisLabelsAndGrid(QPainter& painter, const ORVBarChartGeometry& geometry);
    void drawXAxis(QPainter& painter, const ORVBarChartGeometry& geometry, ORVBarChartViewDataSource& source);
    void drawSectionSeparators(QPainter& painter, const ORVBarChartGeometry& geometry, ORVBarChartViewDataSource& source);
    void drawBarGroups(QPainter& painter, const ORVBarChartGeometry& geometry, ORVBarChartViewDataSource& source);
    void drawOriginLine(QPainter& painter, const ORVBarChartGeometry& geometry);
    void drawEmptyMessage(QPainter& painter, const ORVBarChartGeometry& geometry);

    QString m_identifier;
    std::weak_ptr<ORVBarChartViewDataSource> m_dataSource;
    std::weak_ptr<ORVBarChartViewDelegate> m_delegate;
    bool m_limitDynamicBarWidthResizing = false;
    bool m_spreadsBarGroups = false;
    bool m_drawYAxis = true;
    int m_xAxisLabelsPosition = 0;
    double m_xAxisLineWidth = 2.0;
    double m_barInterspaceWidth = 8.0;
    QString m_emptyMessage;
    bool m_respondsToMouseEvents = false;
    ORVBarChartViewBarSelection m_selectedBar;
    std::optional<QPointF> m_pointer; // while a bar is pressed
    ORVBarChartGeometry m_geometry;
};
