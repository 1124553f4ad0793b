/*
 * Hosts the goal overview graph as a native widget inside the layout and builds that element from
 * its XML attributes. The wrapped widget in m_view is the single shared state: setting a data
 * source or asking for the native view creates it, and a null data source drops it. The data
 * source itself is kept by the graph, so dropping the graph also forgets the source. The builder
 * makes an empty primitive first and then applies the sizes it can read.
 */
#include "Dashboards/Views/ORVGoalOverviewGraphPrimitive.h"

#include "Layout/Host/ORVCLayoutRootHost.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"

#include <QStringList>

#include <algorithm>

namespace {

constexpr double ORVGoalOverviewGraphUnboundedExtent = 1000;

// With a maximum of 200, an offer of 300 gives 200. With a maximum of 0, an offer of 300 stays 300
// and one of 5,000 gives 1,000.
double goalOverviewGraphExtent(double constraint, double maximum)
{
    return std::min(constraint, maximum > 0 ? maximum : ORVGoalOverviewGraphUnboundedExtent);
}

} // namespace

ORVGoalOverviewGraphPrimitive::ORVGoalOverviewGraphPrimitive()
{
    setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
}

ORVGoalOverviewGraphPrimitive::~ORVGoalOverviewGraphPrimitive() = default;

ORVGoalOverviewGraphView* ORVGoalOverviewGraphPrimitive::graphView() const
{
    return m_view ? qobject_cast<ORVGoalOverviewGraphView*>(m_view->widget()) : nullptr;
}

ORVGoalOverviewGraphView* ORVGoalOverviewGraphPrimitive::createGraphViewIfNeeded()
{
    // Made once; later calls return the same graph until dropGraphView lets it go.
    if (!m_view)
        m_view = std::make_shared<ORVMLayoutWidgetView>(new ORVGoalOverviewGraphView);
    return graphView();
}

std::shared_ptr<ORVGoalOverviewGraphViewDataSource> ORVGoalOverviewGraphPrimitive::dataSource() const
{
    const ORVGoalOverviewGraphView* graph = graphView();
    return graph ? graph->dataSource() : nullptr;
}

void ORVGoalOverviewGraphPrimitive::setDataSource(const std::shared_ptr<ORVGoalOverviewGraphViewDataSource>& dataSource)
{
    if (!dataSource) {
        dropGraphView();
        return;
    }
    createGraphViewIfNeeded()->setDataSource(dataSource);
}

void ORVGoalOverviewGraphPrimitive::dropGraphView()
{
    if (!m_view)
        return;
    // Moving the view out first makes graphView() null during the removal, while the local
    // reference keeps the view alive for the comparison below.
    const std::shared_ptr<ORVMLayoutWidgetView> old = std::move(m_view);
    if (old->superview())
        old->removeFromSuperview();
    // Cleared only when it is still this view, so another native view set there is left alone.
    if (viewInfo() && viewInfo()->nativeView() == old)
        viewInfo()->setNativeView(nullptr);
}

void ORVGoalOverviewGraphPrimitive::reloadData()
{
    if (ORVGoalOverviewGraphView* graph = graphView())
        graph->reloadData();
}

void ORVGoalOverviewGraphPrimitive::setMaxSize(QSizeF size)
{
    // An unchanged size asks for no new measuring. The minimum size has no such request, since
    // measuring does not read it.
    if (size == m_maxSize)
        return;
    m_maxSize = size;
    setNeedsResizing(true);
}

void ORVGoalOverviewGraphPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    const double width = goalOverviewGraphExtent(constraint.width(), m_maxSize.width());
    const double height = goalOverviewGraphExtent(constraint.height(), m_maxSize.height());
    metrics.size = QSizeF(width, height);
    metrics.topBaseline = 0;
    // A graph of 300 by 200 has its bottom baseline at 200 and its centers at 150 and 100.
    metrics.bottomBaseline = height;
    metrics.weightedHorizontalCenter = width / 2;
    metrics.weightedVerticalCenter = height / 2;
}

ORVCLayoutNativeViewPtr ORVGoalOverviewGraphPrimitive::useNSViewFromCache()
{
    // Makes the graph even when no data source has been set.
    createGraphViewIfNeeded();
    return m_view;
}

void ORVGoalOverviewGraphPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    auto& graph = static_cast<ORVGoalOverviewGraphPrimitive&>(copy);
    // Only the sizes are carried over here, not the graph or its data source. The cast relies on
    // the copy coming from makeEmptyCopy.
    graph.m_maxSize = m_maxSize;
    graph.m_minSize = m_minSize;
}

QVariant ORVLayoutXMLGoalOverviewGraphBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVGoalOverviewGraphPrimitive>());
}

void ORVLayoutXMLGoalOverviewGraphBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const auto graph = std::dynamic_pointer_cast<ORVGoalOverviewGraphPrimitive>(builtPrimitive());
    if (!graph)
        return;
    // A missing or unreadable attribute leaves the size as it was.
    if (const std::optional<QSizeF> size = sizeFromAttribute(attributes.value(QStringLiteral("max-size"))))
        graph->setMaxSize(*size);
    if (const std::optional<QSizeF> size = sizeFromAttribute(attributes.value(QStringLiteral("min-size"))))
        graph->setMinSize(*size);
}

std::optional<QSizeF> ORVLayoutXMLGoalOverviewGraphBuilder::sizeFromAttribute(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    // "300:200" is read as 300 by 200; "300" and "1:2:3" give none. Spaces around either number
    // are allowed.
    if (parts.size() != 2)
        return std::nullopt;
    bool widthRead = false;
    bool heightRead = false;
    const double width = parts.at(0).trimmed().toDouble(&widthRead);
    const double height = parts.at(1).trimmed().toDouble(&heightRead);
    if (!widthRead || !heightRead)
        return std::nullopt;
    return QSizeF(width, height);
}
