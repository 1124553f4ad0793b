#pragma once
// "goal-overview-graph": a layout area that hosts the goal overview graph, a widget the primitive
// keeps for itself (there is no shared cache). Giving it a data source makes the graph (it reloads
// when its source changes); taking the source away drops the graph, and the next source makes a
// new one. It measures each axis as the offered extent capped by "max-size" (an axis of zero or
// less has no maximum of its own: 1,000 points); "min-size" is kept and plays no part. The graph
// is a stop of the page's Tab order.
#include "Reports/Public/ORVReportChartViews.h"

#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "Layout/Primitives/ORVCLayoutPrimitiveContainer.h"
#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"

#include <QSizeF>

#include <memory>

class ORVMLayoutWidgetView;

class ORVGoalOverviewGraphPrimitive : public ORVCLayoutPrimitive, public ORVCLayoutConfigurablePrimitive {
public:
    inline static const QString elementName = QStringLiteral("goal-overview-graph");

    ORVGoalOverviewGraphPrimitive();
    ~ORVGoalOverviewGraphPrimitive() override;
    QString className() const override { return QStringLiteral("ORVGoalOverviewGraphPrimitive"); }

    // The graph now; none before a data source and after it was taken away.
    ORVGoalOverviewGraphView* graphView() const;
    ORVGoalOverviewGraphView* createGraphViewIfNeeded();

    std::shared_ptr<ORVGoalOverviewGraphViewDataSource> dataSource() const;
    void setDataSource(const std::shared_ptr<ORVGoalOverviewGraphViewDataSource>& dataSource);
    void reloadData();

    QSizeF maxSize() const { return m_maxSize; }
    void setMaxSize(QSizeF size);
    QSizeF minSize() const { return m_minSize; }
    void setMinSize(QSizeF size) { m_minSize = size; }

    // The graph is a stop of the page's Tab order: its keys walk its points.
    bool wantsFirstResponder() const override { return graphView() != nullptr; }
    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    ORVCLayoutNativeViewPtr useNSViewFromCache() override;
    void returnNSViewToCache(const ORVCLayoutNativeViewPtr&) override {}

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVGoalOverviewGraphPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    void dropGraphView();

    std::shared_ptr<ORVMLayoutWidgetView> m_view;
    QSizeF m_maxSize{0, 0};
    QSizeF m_minSize{0, 0};
};

class ORVLayoutXMLGoalOverviewGraphBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;

    // "width:height" as exactly two numbers; none otherwise.
    static std::optional<QSizeF> sizeFromAttribute(const QString& text);
};
