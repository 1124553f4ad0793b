#pragma once
// A short list of horizontal bars, one per item (bar 0 lowest): a name left of each bar, an
// optional detail text at its end, a value axis along the bottom with amount labels (K, M) and
// vertical grid lines, and the zero line. One data source supplies the bars and takes clicks.
// Geometry is in the widget's coordinates (y down); bars stack up from the bottom of the area.
#include "Reports/Charts/ORVChartAxis.h"
#include "Reports/Charts/ORVChartSupport.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <optional>

class ORVHorizontalBarChartView;

class ORVHorizontalBarChartViewDataSource {
public:
    virtual ~ORVHorizontalBarChartViewDataSource() = default;
    virtual qint64 numberOfBars(ORVHorizontalBarChartView* view) = 0;
    virtual double valueForBar(ORVHorizontalBarChartView* view, qint64 bar) = 0;
    virtual QColor colorForBar(ORVHorizontalBarChartView* view, qint64 bar) = 0;
    // No name draws neither name nor detail.
    virtual std::optional<QString> labelForBar(ORVHorizontalBarChartView* view, qint64 bar) = 0;
    virtual std::optional<QString> detailLabelForBar(ORVHorizontalBarChartView*, qint64) { return std::nullopt; }
    virtual std::optional<QString> toolTipForBar(ORVHorizontalBarChartView*, qint64) { return std::nullopt; }
    // Whether clicks are taken at all; without them the chart tracks no presses.
    virtual bool handlesBarClicks() const { return false; }
    virtual void didClickBar(ORVHorizontalBarChartView*, qint64) {}
};

struct ORVHorizontalBarChartGeometry {
    QRectF area;
    ORVChartAxis axis{0, 0, 6};
    double barHeight = 0;
    double zeroX = 0;
    QList<QRectF> barRects; // device-aligned, in bar order
    QList<QRectF> nameRects; // empty where a bar has no name
    QList<QRectF> detailRects; // empty where a bar has no detail
    orvchart::ToolTipRects toolTips;

    double xForValue(double value) const { return area.left() + axis.scaledValue(value) * area.width(); }
};

class ORVHorizontalBarChartView : public QWidget {
    Q_OBJECT
public:
    explicit ORVHorizontalBarChartView(QWidget* parent = nullptr);
    ~ORVHorizontalBarChartView() override;

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }

    std::shared_ptr<ORVHorizontalBarChartViewDataSource> dataSource() const { return m_dataSource.lock(); }
    // Held weakly; the view does not redraw by itself.
    void setDataSource(const std::shared_ptr<ORVHorizontalBarChartViewDataSource>& dataSource);
    bool respondsToMouseEvents() const { return m_respondsToMouseEvents; }
    qint64 selectedBarIndex() const { return m_selectedBarIndex; }

    QRectF barChartAreaRect() const;
    // The geometry of a paint at the current size and pixel ratio, without painting.
    ORVHorizontalBarChartGeometry computeGeometry(qreal devicePixelRatio = 1);
    const QList<QRectF>& barRectValues() const { return m_geometry.barRects; }
    const orvchart::ToolTipRects& toolTips() const { return m_geometry.toolTips; }
    // The first bar of the last paint holding the point, or −1.
    qint64 barGroupIndexForPoint(const QPointF& point) const;

    QSize sizeHint() const override { return QSize(420, 240); }
    QSize minimumSizeHint() const override { return QSize(240, 80); }

    static QFont labelFont();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_identifier;
    std::weak_ptr<ORVHorizontalBarChartViewDataSource> m_dataSource;
    bool m_respondsToMouseEvents = false;
    qint64 m_selectedBarIndex = -1;
    ORVHorizontalBarChartGeometry m_geometry;
};
