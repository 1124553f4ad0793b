#pragma once
// A budget's expected spending against its actual spending over a period, as cumulative lines:
// series 0 (expected) dashed over a shaded area, the other series (actual) solid over a translucent
// area, a marker at today's position and the sub-periods named along the bottom. The full display
// mode (0) adds a title, a label pair per series joined to the end of its line by a leader, and a
// summary line at the right; the compact mode (1) labels the marker instead. Everything comes from
// the data source at each paint.
//
// Geometry is in the widget's coordinates (y down); data x values start at 0 and are scaled
// without shifting, y = 0 lies on the graph's bottom edge.
#include "Reports/Charts/ORVChartSupport.h"

#include <QPolygonF>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

class ORVBudgetComparisonLineGraphView;

class ORVBudgetComparisonLineGraphViewDataSource {
public:
    virtual ~ORVBudgetComparisonLineGraphViewDataSource() = default;
    virtual QString title(ORVBudgetComparisonLineGraphView* view) = 0;
    // Series 0 is the expected line.
    virtual qint64 seriesCount(ORVBudgetComparisonLineGraphView* view) = 0;
    virtual QList<QPointF> pointsInSeries(ORVBudgetComparisonLineGraphView* view, qint64 series) = 0;
    // The marker's x value; none draws no marker.
    virtual std::optional<qint64> markerLocation(ORVBudgetComparisonLineGraphView* view) = 0;
    virtual qint64 numberOfXAxisLabels(ORVBudgetComparisonLineGraphView* view) = 0;
    // The text of x label i, and through `xValue` the x value it stands at.
    virtual QString xAxisLabel(ORVBudgetComparisonLineGraphView* view, qint64 index, double* xValue) = 0;
    // The full mode's texts: a series' name and amount, the summary's name and amount.
    virtual QString label1ForSeries(ORVBudgetComparisonLineGraphView* view, qint64 series) = 0;
    virtual QString label2ForSeries(ORVBudgetComparisonLineGraphView* view, qint64 series) = 0;
    virtual QString summaryLabel1(ORVBudgetComparisonLineGraphView* view) = 0;
    virtual QString summaryLabel2(ORVBudgetComparisonLineGraphView* view) = 0;
    // X labels drawn on a highlight; none by default.
    virtual QSet<qint64> emphasizedXAxisLabelIndexes(ORVBudgetComparisonLineGraphView*) { return {}; }
};

struct ORVBudgetComparisonLineGraphGeometry {
    struct Series {
        qint64 index = 0;
        QPolygonF line; // the transformed points
        QPolygonF area; // the line closed down to y = 0
        int row = 0; // the label row (full mode)
        QRectF label1Rect;
        QRectF label2Rect;
        QPolygonF leader; // empty when the values add up to nothing
        QRectF dot;
    };
    struct XLabel {
        QString text;
        QRectF rect;
        bool enabled = true;
        bool emphasized = false;
        QRectF highlight;
    };
    QRectF bounds;
    QRectF graph;
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;
    double verticalRange = 1;
    qint64 topEndingSeries = 0;
    QList<Series> series; // those with points, in series order
    std::optional<double> markerX;
    // Compact mode: the marker's rotated labels as the rectangles they cover on screen.
    std::optional<QRectF> actualLabelRect;
    std::optional<QRectF> expectedLabelRect;
    bool expectedRaised = false;
    // The x labels drawn: all of them, or every stride-th from the first where they would touch.
    QList<XLabel> xLabels;
    // Full mode: the separator over the summary and the summary's two rectangles (none when the
    // values add up to nothing).
    std::optional<QLineF> separator;
    QRectF summaryLabel1Rect;
    QRectF summaryLabel2Rect;
    QRectF titleRect;

    QPointF transform(const QPointF& point) const;
    // Whether the leaders, the summary and the marker labels are drawn.
    bool hasValues() const { return maxY + minY != 0; }
};

class ORVBudgetComparisonLineGraphView : public QWidget {
    Q_OBJECT
public:
    static QColor seriesColor() { return QColor::fromRgbF(0.6039215686f, 0.8431372549f, 0.9372549019f); }

    explicit ORVBudgetComparisonLineGraphView(QWidget* parent = nullptr);
    ~ORVBudgetComparisonLineGraphView() override;

    std::shared_ptr<ORVBudgetComparisonLineGraphViewDataSource> dataSource() const { return m_dataSource.lock(); }
    // Held weakly; the owner redraws the view when it changes it.
    void setDataSource(const std::shared_ptr<ORVBudgetComparisonLineGraphViewDataSource>& dataSource) { m_dataSource = dataSource; }
    // 0 full (default), 1 compact; any other value takes the compact geometry without marker labels.
    int displayMode() const { return m_displayMode; }
    void setDisplayMode(int mode) { m_displayMode = mode; }

    QRectF graphRect() const;
    ORVBudgetComparisonLineGraphGeometry computeGeometry();

    QFont labelFont() const;
    QFont amountFont() const;
    QFont xAxisLabelFont() const;
    static QFont markerLabelFont();

    QSize sizeHint() const override { return m_displayMode == 0 ? QSize(640, 260) : QSize(320, 160); }
    QSize minimumSizeHint() const override { return m_displayMode == 0 ? QSize(420, 160) : QSize(160, 100); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The steps of computeGeometry after the points' extents.
    void layOutSeries(ORVBudgetComparisonLineGraphGeometry& geometry, ORVBudgetComparisonLineGraphViewDataSource& source,
                      const QList<QList<QPointF>>& points);
    void layOutTitleAndSummary(ORVBudgetComparisonLineGraphGeometry& geometry, ORVBudgetComparisonLineGraphViewDataSource& source,
                               qint64 seriesCount);
    void layOutMarker(ORVBudgetComparisonLineGraphGeometry& geometry, qint64 marker);
    void layOutXAxisLabels(ORVBudgetComparisonLineGraphGeometry& geometry, ORVBudgetComparisonLineGraphViewDataSource& source,
                           const std::optional<qint64>& marker);

    // The parts of the picture, in the order paintEvent draws them.
    void paintSeries(QPainter& painter, const ORVBudgetComparisonLineGraphGeometry& geometry,
                     const ORVBudgetComparisonLineGraphGeometry::Series& series);
    void paintSeriesLabels(QPainter& painter, const ORVBudgetComparisonLineGraphGeometry& geometry,
                           ORVBudgetComparisonLineGraphViewDataSource& source, const ORVBudgetComparisonLineGraphGeometry::Series& series,
                           bool lastSeries);
    void paintMarker(QPainter& painter, const ORVBudgetComparisonLineGraphGeometry& geometry);
    void paintXAxisLabels(QPainter& painter, const ORVBudgetComparisonLineGraphGeometry& geometry);

    std::weak_ptr<ORVBudgetComparisonLineGraphViewDataSource> m_dataSource;
    int m_displayMode = 0;
};
