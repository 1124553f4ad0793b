#pragma once
// The forecast report's balance over time: a step line with one point per reported day (a
// horizontal run at each day's balance, a vertical jump at the next day), a small bar at each
// day whose balance changed (the positive colour for a rise, the negative colour for a fall), a
// value axis with abbreviated amounts, date labels below, and the selected day with a marker line,
// a selection ring and a boxed hover text. A day is selected by clicking or dragging over the
// chart, or with the left and right arrow keys. Everything is asked of the data source at each
// paint; only the hit rectangles of the last paint are kept.
//
// The geometry follows the chart's own frame, y growing upward from the widget's bottom edge
// (`ORVForecastBalanceChartGeometry::toWidget` turns it into widget coordinates).
#include "Foundation/Axis/ORVFMathematicalAxis.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <limits>
#include <memory>
#include <optional>

class ORVForecastBalanceChartView;

class ORVForecastBalanceChartViewDataSource {
public:
    virtual ~ORVForecastBalanceChartViewDataSource() = default;
    virtual qint64 seriesCountForForecastBalanceChartView(ORVForecastBalanceChartView* view) = 0;
    virtual qint64 dataPointCountForSeries(ORVForecastBalanceChartView* view, qint64 series) = 0;
    // The series' first `count` points (x, y); only y is drawn. Fewer points than asked: no data.
    virtual QList<QPointF> dataForSeries(ORVForecastBalanceChartView* view, qint64 series, qint64 count) = 0;
    // The boxed hover text of a point, one line per row.
    virtual QString labelDetailsForSeries(ORVForecastBalanceChartView* view, qint64 series, qint64 dataPoint) = 0;
    virtual qint64 numberOfXAxisLabels(ORVForecastBalanceChartView* view) = 0;
    // Label `location`'s text; its horizontal position as a fraction of the graph width goes to
    // `positionFraction` (0 the left edge, 1 the right edge).
    virtual QString xAxisLabelForLocation(ORVForecastBalanceChartView* view, qint64 location, double* positionFraction) = 0;
};

// One paint's shapes, in the chart's frame (y up); bars and points pixel-aligned.
struct ORVForecastBalanceChartGeometry {
    QRectF bounds;
    QRectF graph;
    ORVFMathematicalAxis axis{0, 100, 6};
    double columnWidth = 0;
    // The step line's vertices, in order, and the two dots (first and last point).
    QList<QPointF> line;
    QList<QRectF> dots;
    // One per point of the first series.
    QList<QRectF> hitRects;
    QList<QRectF> riseBars;
    QList<QRectF> fallBars;
    // The selection: its ring (none without one), whether the ring surrounds a change bar, and
    // the rectangle the hover text points at.
    std::optional<QRectF> selectionRing;
    bool ringBelongsToBar = false;
    std::optional<QRectF> hoverAnchor;
    // The hover box and its leader line (from, to); none without a selection.
    std::optional<QRectF> hoverBox;
    QPointF leaderFrom;
    QPointF leaderTo;
    // The selection after the paint (a stale one turned into none).
    qint64 selectedIndex = 0;

    QRectF toWidget(const QRectF& rect) const
    {
        return QRectF(rect.x(), bounds.height() - rect.y() - rect.height(), rect.width(), rect.height());
    }
    QPointF toWidget(const QPointF& point) const { return QPointF(point.x(), bounds.height() - point.y()); }
};

class ORVForecastBalanceChartView : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 NotFound = std::numeric_limits<qint64>::max();

    explicit ORVForecastBalanceChartView(QWidget* parent = nullptr);
    ~ORVForecastBalanceChartView() override;

    std::shared_ptr<ORVForecastBalanceChartViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(const std::shared_ptr<ORVForecastBalanceChartViewDataSource>& dataSource);

    // The selected point; NotFound for none. A fresh chart has day 0 selected. Setting only
    // stores the value: callers ask for a repaint.
    qint64 selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(qint64 index) { m_selectedIndex = index; }
    const QList<QRectF>& selectionHitRects() const { return m_selectionHitRects; }

    // Left margin 50, right 10, top and bottom 40 (chart frame).
    QRectF graphRect() const;
    // The shapes of a paint at the current size and pixel ratio, without painting; keeps the hit
    // rectangles and clears a stale selection as a paint does.
    ORVForecastBalanceChartGeometry computeGeometry(qreal devicePixelRatio = 1);
    // The first column holding the point (widget coordinates); NotFound when none does.
    qint64 dataPointSectionForPoint(const QPointF& widgetPoint) const;

    void moveLeft();
    void moveRight();
    // Whether this view has the resize cursor pushed.
    bool showsResizeCursor() const { return m_activeCursor; }

    QSize sizeHint() const override { return QSize(600, 300); }
    QSize minimumSizeHint() const override { return QSize(240, 160); }

signals:
    void selectionChanged(qint64 index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void selectAt(const QPointF& widgetPoint);
    void updateCursorAt(const QPointF& widgetPoint);
    void showResizeCursor(bool show);
    void paintChart(QPainter& painter, const ORVForecastBalanceChartGeometry& geometry, ORVForecastBalanceChartViewDataSource* source,
                    qreal ratio);
    void paintAxis(QPainter& painter, const ORVForecastBalanceChartGeometry& geometry, ORVForecastBalanceChartViewDataSource* source,
                   qreal ratio);

    std::weak_ptr<ORVForecastBalanceChartViewDataSource> m_dataSource;
    qint64 m_selectedIndex = 0;
    QList<QRectF> m_selectionHitRects;
    bool m_activeCursor = false;
};
