#pragma once
// A pie of items (the inner pie) and, optionally, a ring of other items around it (the outer ring).
// Each ring shows at most `maxNumberOfSlices` slices: the items beyond merge into one last slice,
// as do items narrower than `minRadiansPerSlice`. Slices are shaded from the rim to the centre and
// outlined; the slice under the pointer (hovered or pressed) is darkened; a tooltip names the slice
// under the pointer; a press and release on the same slice of the same ring is a click reported
// with the items the slice stands for. Each ring may carry a title on a leader line. Without any
// items the view says "No data".
//
// Geometry is in the widget's coordinates (y down); angles are degrees counter-clockwise from the
// positive x axis as seen on screen, which is how QPainterPath counts its arcs.
#include "Reports/Charts/ORVChartSupport.h"

#include <QColor>
#include <QMap>
#include <QPainterPath>
#include <QPolygonF>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <optional>

class ORVPieChartView;

class ORVPieChartViewDataSource {
public:
    virtual ~ORVPieChartViewDataSource() = default;
    virtual bool showOuterRing(ORVPieChartView* view) = 0;
    // Items 0 to count − 1 of a ring, in slice order (`innerRing` false is the outer ring).
    virtual qint64 numberOfItems(ORVPieChartView* view, bool innerRing) = 0;
    virtual double valueForItem(ORVPieChartView* view, qint64 item, bool innerRing) = 0;
    // The colour of the slice standing for these items (one for an own slice, all merged items
    // for the merged slice).
    virtual QColor colorForItemIndexes(ORVPieChartView* view, const QList<qint64>& items, bool innerRing) = 0;
    // Asked only for a legend, which this view does not draw.
    virtual QString labelForItemIndexes(ORVPieChartView*, const QList<qint64>&, bool) { return {}; }
    // Whether clicks are taken at all; without them the chart tracks no presses.
    virtual bool handlesSliceClicks() const { return false; }
    virtual void didClickSlice(ORVPieChartView*, qint64 /*slice*/, const QList<qint64>& /*items*/, bool /*innerRing*/) {}
    // No text: no tooltip for the slice.
    virtual std::optional<QString> toolTipForSlice(ORVPieChartView*, qint64, bool) { return std::nullopt; }
};

struct ORVPieChartSlice {
    double startAngle = 0; // degrees
    double spanAngle = 0; // degrees, never negative
    QList<qint64> items; // one item, or every merged item for the merged slice
    bool merged = false;
    QPainterPath path; // the slice's outline (a ring segment on the outer ring)
};

struct ORVPieChartRing {
    QRectF rect;
    qint64 itemCount = 0;
    double total = 0; // Σ |value|
    QList<ORVPieChartSlice> slices;
    // The items of each slice; the key after the own slices holds the merged items (possibly none).
    QMap<qint64, QList<qint64>> itemIndexesBySlice;
};

struct ORVPieChartTitleLabel {
    QPolygonF leader; // from the rim outwards, then down (inner) or up (outer)
    QRectF textRect;
};

struct ORVPieChartGeometry {
    QRectF baseRect;
    QRectF pieRect;
    QRectF outerRect;
    bool showsOuterRing = false;
    ORVPieChartRing inner;
    ORVPieChartRing outer;
    std::optional<ORVPieChartTitleLabel> innerTitle;
    std::optional<ORVPieChartTitleLabel> outerTitle;
    bool showsNoData = false;
};

class ORVPieChartView : public QWidget {
    Q_OBJECT
public:
    static constexpr double outerPieRingWidth = 22;
    static constexpr double outerPieRingGap = 8;

    explicit ORVPieChartView(QWidget* parent = nullptr);
    ~ORVPieChartView() override;

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    std::shared_ptr<ORVPieChartViewDataSource> dataSource() const { return m_dataSource.lock(); }
    // Held weakly; the view does not redraw by itself.
    void setDataSource(const std::shared_ptr<ORVPieChartViewDataSource>& dataSource);
    bool respondsToMouseEvents() const { return m_respondsToMouseEvents; }

    double labelFontSize() const { return m_labelFontSize; }
    void setLabelFontSize(double size) { m_labelFontSize = size; }
    qint64 maxNumberOfSlices() const { return m_maxNumberOfSlices; }
    // Below 1 counts as 1.
    void setMaxNumberOfSlices(qint64 count) { m_maxNumberOfSlices = std::max<qint64>(1, count); }
    double minRadiansPerSlice() const { return m_minRadiansPerSlice; }
    void setMinRadiansPerSlice(double radians) { m_minRadiansPerSlice = radians; }
    QString outerPieGraphTitle() const { return m_outerTitle; }
    void setOuterPieGraphTitle(const QString& title) { m_outerTitle = title; }
    QString innerPieGraphTitle() const { return m_innerTitle; }
    void setInnerPieGraphTitle(const QString& title) { m_innerTitle = title; }

    // The slice under the pointer or being pressed; −1 for none.
    qint64 selectedSlice() const { return m_selectedSlice; }

    // The rectangles of the current size and data source.
    QRectF baseRect();
    QRectF pieChartRect();
    QRectF outerPieChartRect() { return baseRect(); }
    // The geometry of a paint at the current size, without painting. Asks the data source for the
    // ring, the counts and the values (never the colours).
    ORVPieChartGeometry computeGeometry();
    // The last paint's slice outlines, in slice order.
    QList<QPainterPath> slicePaths() const;
    QList<QPainterPath> outerSlicePaths() const;
    // The items of each slice of a ring at the last paint.
    QMap<qint64, QList<qint64>> slicesItemIndexes(bool innerRing) const;
    // The slice of the last paint holding the point (the inner pie first) and its ring; −1 for none.
    qint64 sliceIndexForPoint(const QPointF& point, bool* innerRing = nullptr) const;
    // The data source's tooltip of the slice under the point; empty for none.
    QString toolTipForPoint(const QPointF& point) const;

    QFont labelFont() const;
    // The height of `count` slice labels: count × (two lines + 5) + 4.
    double requiredHeightForSlicesCount(qint64 count) const;
    // Grows the view's height to fit the inner pie's slices; a taller view keeps its height.
    void sizeToFit();

    QSize sizeHint() const override { return QSize(320, 320); }
    QSize minimumSizeHint() const override { return QSize(120, 120); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct SliceMerge {
        QList<qint64> ownItems;
        QList<qint64> mergedItems;
    };
    SliceMerge mergeItems(const QList<double>& values, double total) const;
    QRectF baseRect(bool showsOuterRing) const;
    ORVPieChartRing computeRing(ORVPieChartViewDataSource& source, const QRectF& rect, bool innerRing);
    std::optional<ORVPieChartTitleLabel> titleLabel(const QString& title, const ORVPieChartGeometry& geometry, bool innerPie) const;
    void paintRing(QPainter& painter, ORVPieChartViewDataSource& source, const ORVPieChartRing& ring, bool innerRing);
    void paintTitle(QPainter& painter, const ORVPieChartTitleLabel& label, const QString& title);

    QString m_identifier;
    std::weak_ptr<ORVPieChartViewDataSource> m_dataSource;
    bool m_respondsToMouseEvents = false;
    double m_labelFontSize = 14;
    qint64 m_maxNumberOfSlices = 8;
    double m_minRadiansPerSlice = 0;
    QString m_outerTitle;
    QString m_innerTitle;
    qint64 m_selectedSlice = -1;
    bool m_pressedInnerRing = true;
    std::optional<QPointF> m_pointer;
    ORVPieChartGeometry m_geometry;
};
