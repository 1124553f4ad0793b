#pragma once
// The goal overview: for a number of goals and columns (points in time), each goal's value per
// column stacked on the goals before it, each goal a translucent band of its own colour between
// the stacked line below it and its own, under a value axis with grid lines and amount labels (K,
// M) on the left. When the data source names them, the columns' dates stand under the columns
// (thinned to those that fit) and a legend of the goals' names in their colours below the dates.
// Hovering a band shows a tool tip naming the goal, the column's date and the amount; the
// keyboard reaches the same text: Tab focuses the graph, the arrow keys (Home, End) move between
// columns and goals, and the chosen point's text is the view's accessible description and its tool
// tip. All numbers come from the data source; the axis and the column count are taken at the
// first paint after `reloadData` and kept until the next one.
//
// Geometry is in the widget's coordinates (y down): larger values lie higher.
#include "Reports/Charts/ORVChartAxis.h"
#include "Reports/Charts/ORVChartSupport.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class ORVGoalOverviewGraphView;

class ORVGoalOverviewGraphViewDataSource {
public:
    virtual ~ORVGoalOverviewGraphViewDataSource() = default;
    virtual qint64 numberOfGoals(ORVGoalOverviewGraphView* view) = 0;
    virtual qint64 numberOfColumns(ORVGoalOverviewGraphView* view) = 0;
    virtual double valueForGoal(ORVGoalOverviewGraphView* view, qint64 goal, qint64 column) = 0;

    // ---- Optional: the words of the legend, the date labels and the tool tips ----
    // The goal's name; empty gives the goal no legend entry and its tool tip no name.
    virtual QString nameForGoal(ORVGoalOverviewGraphView*, qint64) { return {}; }
    // The column's date as its label reads ("Mar 2027"); empty leaves the column unlabelled.
    virtual QString dateLabelForColumn(ORVGoalOverviewGraphView*, qint64) { return {}; }
    // The goal's amount at the column as a person reads it ("$1,250.00"); by default the value in
    // the locale's decimal style.
    virtual QString amountTextForGoal(ORVGoalOverviewGraphView* view, qint64 goal, qint64 column);
};

struct ORVGoalOverviewGraphGeometry {
    struct Tick {
        double y = 0;
        QString label;
        bool origin = false;
    };
    struct Label {
        QRectF rect;
        QString text;
    };
    struct LegendEntry {
        qint64 goal = 0;
        QRectF swatch;
        QRectF text;
        QString name; // elided to the text's width
    };
    QRectF area;
    QList<QPolygonF> goalLines; // goal g runs along the stacked total of goals 0 to g
    QList<QPainterPath> goalAreas; // goal g's band: from the line below it (or the baseline) up to its line
    QList<Tick> ticks;
    QList<Label> dateLabels; // under the columns, none overlapping
    QList<LegendEntry> legend; // below the dates, in goal order, wrapping into rows
};

class ORVGoalOverviewGraphView : public QWidget {
    Q_OBJECT
public:
    explicit ORVGoalOverviewGraphView(QWidget* parent = nullptr);
    ~ORVGoalOverviewGraphView() override;

    std::shared_ptr<ORVGoalOverviewGraphViewDataSource> dataSource() const { return m_dataSource.lock(); }
    // Held weakly; a different data source reloads.
    void setDataSource(const std::shared_ptr<ORVGoalOverviewGraphViewDataSource>& dataSource);
    // Forgets the axis, so the next paint asks the data source again.
    void reloadData();

    // The axis of the last computation; none until the first paint after a reload.
    const std::optional<ORVChartAxis>& yAxis() const { return m_yAxis; }
    qint64 numberOfColumns() const { return m_numberOfColumns; }

    QRectF graphAreaRect() const;
    double xValueForColumnIndex(qint64 column) const;
    double yValueForGoalValue(double value) const;
    // Computes the axis when it is missing (as a paint does), then the lines, areas and ticks.
    ORVGoalOverviewGraphGeometry computeGeometry(qreal devicePixelRatio = 1);

    static QFont yAxisLabelFont();
    // Goal g's colour: a palette of distinct named colours, repeating after its last.
    static QColor colorForGoal(qint64 goal);

    // ---- Tool tips and the keyboard's point ----
    struct Point {
        qint64 goal = 0;
        qint64 column = 0;
        bool operator==(const Point&) const = default;
    };
    // The band under a point of the view, at the column nearest it; none outside every band.
    std::optional<Point> pointAt(const QPointF& position);
    // "Goal\nMar 2027: $1,250.00": the goal's name (when it has one), the column's date (when it
    // has one) and the amount; empty outside the data.
    QString toolTipText(const Point& point);
    QString toolTipTextAt(const QPointF& position);
    // The point the keyboard chose (the first goal's first column until keys move it); none
    // without data.
    std::optional<Point> selectedPoint();
    void setSelectedPoint(const Point& point);
    // Where the selected point stands on its goal's line; none without one.
    std::optional<QPointF> selectedPosition();

    QSize sizeHint() const override { return QSize(420, 260); }
    QSize minimumSizeHint() const override { return QSize(160, 80); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Words {
        QStringList names; // one per goal
        QStringList dates; // one per column
    };
    void recomputeGraphIfNeeded();
    double labelMarginForAxis() const;
    // The names and dates the data source gives, asked when the axis is computed.
    void readWords(ORVGoalOverviewGraphViewDataSource& source, qint64 goals);
    // Height below the area taken by the date labels and the legend at this width.
    double bottomReserve() const;
    QList<ORVGoalOverviewGraphGeometry::LegendEntry> legendEntries(const QRectF& area) const;
    QList<ORVGoalOverviewGraphGeometry::Label> dateLabels(const QRectF& area) const;
    void moveSelection(qint64 goalStep, qint64 columnStep, bool toEnd = false, bool toStart = false);
    void showSelection();
    void paintSelection(QPainter& painter, const ORVGoalOverviewGraphGeometry& geometry);

    std::weak_ptr<ORVGoalOverviewGraphViewDataSource> m_dataSource;
    std::optional<ORVChartAxis> m_yAxis;
    qint64 m_numberOfColumns = 0;
    double m_labelMargin = 30; // taken with the axis
    qint64 m_numberOfGoals = 0; // taken with the axis
    Words m_words; // taken with the axis
    struct BottomReserve {
        int width = 0;
        double labelMargin = 0;
        double reserve = 0;
    };
    mutable std::optional<BottomReserve> m_bottomReserve;
    std::optional<Point> m_selected;
};
