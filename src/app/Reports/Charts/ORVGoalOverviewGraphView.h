#pragma once
// The goal overview: for a number of goals and columns (points in time), each goal's value per
// column stacked on the goals before it, each goal a translucent area from the baseline up to its
// stacked line, under a value axis with grid lines and amount labels (K, M) on the left. All
// numbers come from the data source; the axis and the column count are taken at the first paint
// after `reloadData` and kept until the next one.
//
// Geometry is in the widget's coordinates (y down): larger values lie higher.
#include "Reports/Charts/ORVChartAxis.h"
#include "Reports/Charts/ORVChartSupport.h"

#include <QPainterPath>
#include <QPolygonF>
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
};

struct ORVGoalOverviewGraphGeometry {
    struct Tick {
        double y = 0;
        QString label;
        bool origin = false;
    };
    QRectF area;
    QList<QPolygonF> goalLines; // goal g runs along the stacked total of goals 0 to g
    QList<QPainterPath> goalAreas; // each from its line down to the baseline
    QList<Tick> ticks;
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

    QSize sizeHint() const override { return QSize(420, 220); }
    QSize minimumSizeHint() const override { return QSize(160, 80); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void recomputeGraphIfNeeded();
    double labelMarginForAxis() const;

    std::weak_ptr<ORVGoalOverviewGraphViewDataSource> m_dataSource;
    std::optional<ORVChartAxis> m_yAxis;
    qint64 m_numberOfColumns = 0;
    double m_labelMargin = 30; // taken with the axis
};
