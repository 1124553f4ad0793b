#pragma once
// A loan's remaining payment schedule: one stacked bar per payment (additional principal,
// principal, interest, fees from the bottom up), a legend column on the left labelling the parts of
// the next payment with its total, the remaining totals above the bars and time marks below. Every
// number and text comes from the data source at each paint.
//
// The geometry follows the chart's own frame, y growing upward from the widget's bottom edge
// (`ORVLoanPaymentChartGeometry::toWidget` turns a rectangle into widget coordinates).
#include "Reports/Charts/ORVChartSupport.h"

#include <QPainterPath>
#include <QWidget>

#include <memory>
#include <optional>

struct ORVLoanChartPainter;

class ORVLoanPaymentChartView;

class ORVLoanPaymentChartViewDataSource {
public:
    virtual ~ORVLoanPaymentChartViewDataSource() = default;
    virtual qint64 numberOfPayments(ORVLoanPaymentChartView* view) = 0;
    // Each series holds one value per payment (missing values count as 0).
    virtual QList<double> principalData(ORVLoanPaymentChartView* view, qint64 count) = 0;
    virtual QList<double> interestData(ORVLoanPaymentChartView* view, qint64 count) = 0;
    virtual QList<double> balanceData(ORVLoanPaymentChartView* view, qint64 count) = 0;
    virtual QList<double> extraPrincipalData(ORVLoanPaymentChartView* view, qint64 count) = 0;
    virtual QList<double> feesData(ORVLoanPaymentChartView* view, qint64 count) = 0;
    virtual std::optional<QString> currentFees(ORVLoanPaymentChartView* view) = 0;
    virtual std::optional<QString> currentInterest(ORVLoanPaymentChartView* view) = 0;
    virtual std::optional<QString> currentPrincipal(ORVLoanPaymentChartView* view) = 0;
    virtual std::optional<QString> currentAdditionalPrincipal(ORVLoanPaymentChartView* view) = 0;
    virtual std::optional<QString> currentPaymentTotal(ORVLoanPaymentChartView* view) = 0;
    virtual std::optional<QString> totalRemainingInterest(ORVLoanPaymentChartView* view) = 0;
    virtual std::optional<QString> totalRemainingPrincipal(ORVLoanPaymentChartView* view) = 0;
    virtual std::optional<QString> totalRemainingFees(ORVLoanPaymentChartView* view) = 0;
    virtual std::optional<QString> legendHeader(ORVLoanPaymentChartView* view) = 0;
    virtual qint64 numberOfXAxisMarks(ORVLoanPaymentChartView* view) = 0;
    // Where mark j stands, as a fraction of the plot's width.
    virtual double locationForXAxisMark(ORVLoanPaymentChartView* view, qint64 mark) = 0;
    virtual QString labelForXAxisMark(ORVLoanPaymentChartView* view, qint64 mark) = 0;
};

// The bars' part of a paint, in the chart's frame (y up).
struct ORVLoanPaymentChartGeometry {
    enum Series {
        extraPrincipal,
        principal,
        interest,
        fees,
        seriesCount
    };
    QRectF bounds;
    QRectF plot;
    QRectF legend;
    double hairline = 1;
    double barWidth = 0;
    double scale = 0;
    QList<QRectF> segments[seriesCount]; // pixel-aligned, one per payment
    // The tops of the first bar's aligned segments (0 without payments).
    double firstBarTops[seriesCount] = {0, 0, 0, 0};
    // The segments the remaining totals point at (empty when no bar reaches 100, 300, 500 points).
    QRectF principalAnchor;
    QRectF interestAnchor;
    QRectF feesAnchor;
    // Legend boxes of the next payment's parts.
    QRectF feesBox;
    QRectF interestBox;
    QRectF principalBox;
    QRectF extraBox;
    double principalBoxHeightBeforeAlignment = 0;

    // Where a legend entry's value and caption go in its box (the chart's frame): the value right
    // of the box's middle, the caption ending 30 points before it, right-aligned. A caption wider
    // than its room starts at the box's left edge instead of running past it, and never reaches
    // closer than 4 points to the value; what still does not fit is drawn smaller.
    struct LegendEntryRects {
        QRectF value;
        QRectF caption;
    };
    static LegendEntryRects legendEntryRects(const QRectF& box, double textHeight, double captionWidth, double shift);
    // Where a remaining total's value and caption (the wider of the two `textWidth`) go: 8 points
    // right of its stem; when they would pass the view's right edge there, ending 8 points left of
    // the stem if that clears `minLeft` (the end of the total drawn before); else right of the
    // stem up to the edge, drawn smaller by `scale` to fit whole.
    struct RemainingTotalPlacement {
        double left = 0;
        double width = 0;
        double scale = 1;
    };
    static RemainingTotalPlacement remainingTotalPlacement(double stemX, double textWidth, double viewWidth, double minLeft);

    QRectF toWidget(const QRectF& rect) const
    {
        return QRectF(rect.x(), bounds.height() - rect.y() - rect.height(), rect.width(), rect.height());
    }
    QPointF toWidget(const QPointF& point) const { return QPointF(point.x(), bounds.height() - point.y()); }
};

class ORVLoanPaymentChartView : public QWidget {
    Q_OBJECT
public:
    explicit ORVLoanPaymentChartView(QWidget* parent = nullptr);
    ~ORVLoanPaymentChartView() override;

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    // 1 (the default) uses the larger caption sizes.
    int style() const { return m_style; }
    void setStyle(int style);
    std::shared_ptr<ORVLoanPaymentChartViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(const std::shared_ptr<ORVLoanPaymentChartViewDataSource>& dataSource);

    // The bars, anchors and legend boxes for the current size at a pixel ratio, without painting.
    // Asks the data source for the payment count and the five series only.
    ORVLoanPaymentChartGeometry computeGeometry(qreal devicePixelRatio = 1);

    QSize sizeHint() const override { return QSize(600, 400); }
    QSize minimumSizeHint() const override { return QSize(420, 240); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ORVLoanPaymentChartGeometry computeGeometry(ORVLoanPaymentChartViewDataSource* source, qreal devicePixelRatio);
    void paintChart(QPainter& painter, ORVLoanPaymentChartViewDataSource& source, qreal ratio);
    // The parts of the picture, in the order they are drawn over the bars.
    void paintLegend(const ORVLoanChartPainter& drawing, ORVLoanPaymentChartViewDataSource& source);
    void paintRemainingTotals(const ORVLoanChartPainter& drawing, ORVLoanPaymentChartViewDataSource& source);
    void paintTimeMarks(const ORVLoanChartPainter& drawing, ORVLoanPaymentChartViewDataSource& source, qreal ratio);

    QString m_identifier;
    int m_style = 1;
    std::weak_ptr<ORVLoanPaymentChartViewDataSource> m_dataSource;
};
