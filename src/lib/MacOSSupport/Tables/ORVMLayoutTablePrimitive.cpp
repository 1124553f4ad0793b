#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

ORVMLayoutTablePrimitiveActions::~ORVMLayoutTablePrimitiveActions() = default;

ORVMLayoutTableView* ORVMLayoutTablePrimitive::tableView() const
{
    const ORVCLayoutNativeViewPtr& view = viewInfo() ? viewInfo()->nativeView() : ORVCLayoutNativeViewPtr();
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view.get());
    return widgetView ? qobject_cast<ORVMLayoutTableView*>(widgetView->widget()) : nullptr;
}

ORVCLayoutRootHost* ORVMLayoutTablePrimitive::viewHost() const
{
    ORVMLayoutTableView* view = tableView();
    return view ? &view->childHost() : nullptr;
}

bool ORVMLayoutTablePrimitive::handleDoubleClick()
{
    auto* actions = dynamic_cast<ORVMLayoutTablePrimitiveActions*>(delegate().get());
    return actions && actions->handleDoubleClickInTablePrimitive(this);
}

bool ORVMLayoutTablePrimitive::handleReturnKey()
{
    auto* actions = dynamic_cast<ORVMLayoutTablePrimitiveActions*>(delegate().get());
    return actions && actions->handleReturnKeyInTablePrimitive(this);
}

ORVCLayoutRect ORVMLayoutTablePrimitive::bounds() const
{
    if (viewInfo() && !usingContainerLayout())
        return ORVCLayoutRect(0, 0, frame().width, frame().height);
    return ORVCLayoutTablePrimitive::bounds();
}

ORVCLayoutRect ORVMLayoutTablePrimitive::contentBounds()
{
    // With its widget the table's space is the widget's: the content starts at the origin.
    if (viewInfo() && !usingContainerLayout()) {
        const ORVCLayoutRect content = contentRect();
        return ORVCLayoutRect(0, 0, content.width, content.height);
    }
    return ORVCLayoutTablePrimitive::contentBounds();
}

void ORVMLayoutTablePrimitive::layoutAtFramePoint(QPointF point)
{
    if (!viewInfo())
        setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
    ORVCLayoutTablePrimitive::layoutAtFramePoint(point);
}

ORVCLayoutContainerPtr ORVMLayoutTablePrimitive::layoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page)
{
    // Laid out over pages the table has no widget.
    if (viewInfo()) {
        unloadViewIfNeeded();
        setViewInfo(nullptr);
    }
    return ORVCLayoutTablePrimitive::layoutAtFramePointInContainer(point, page);
}

ORVCLayoutRect ORVMLayoutTablePrimitive::convertRectToContainerPrimitive(const ORVCLayoutRect& rect, ORVCLayoutPrimitive* target)
{
    if (!viewInfo())
        return ORVCLayoutTablePrimitive::convertRectToContainerPrimitive(rect, target);
    // Out of the widget's space, whose origin is the content corner.
    const ORVCLayoutRect content = contentRect();
    ORVCLayoutRect moved = rect;
    moved.x += content.x;
    moved.y += content.y;
    if (target == this)
        return moved;
    const ORVCLayoutPrimitiveContainerPtr holder = container();
    return holder ? holder->convertRectToContainerPrimitive(moved, target) : ORVCLayoutRect();
}

ORVCLayoutRect ORVMLayoutTablePrimitive::adjustRectForSubPanelPrimitives(const ORVCLayoutRect& rect)
{
    if (!viewInfo())
        return rect;
    const ORVCLayoutRect content = contentRect();
    ORVCLayoutRect moved = rect;
    moved.x -= content.x;
    moved.y -= content.y;
    return moved;
}

std::optional<QColor> ORVMLayoutTablePrimitive::stackIndexColorForPrimitive(ORVCLayoutPrimitive* primitive)
{
    const quint64 row = rowIndexForPrimitve(primitive);
    if (row != ORVCLayoutNotFound && selectedRowIndexes().count(row) > 0) {
        if (ORVMLayoutTableView* view = tableView())
            return view->rowSelectionColor();
    }
    return ORVCLayoutTablePrimitive::stackIndexColorForPrimitive(primitive);
}

bool ORVMLayoutTablePrimitive::wantsFirstResponder() const
{
    // A table whose delegate forbids selection changes never takes the focus.
    auto* self = const_cast<ORVMLayoutTablePrimitive*>(this);
    return dataSource() && self->selectionShouldChange();
}

ORVCLayoutNativeViewPtr ORVMLayoutTablePrimitive::useNSViewFromCache()
{
    return std::make_shared<ORVMLayoutWidgetView>(new ORVMLayoutTableView(this));
}

void ORVMLayoutTablePrimitive::returnNSViewToCache(const ORVCLayoutNativeViewPtr& view)
{
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view.get());
    if (auto* tableWidget = widgetView ? qobject_cast<ORVMLayoutTableView*>(widgetView->widget()) : nullptr)
        tableWidget->setTable(nullptr); // a fresh widget is made at the next load
}

bool ORVMLayoutTablePrimitive::subPrimtivesAddPlatformViewToSuperview(ORVCLayoutRootHost* superview, const ORVCLayoutRect& visibleRect,
                                                                      bool animated)
{
    if (!viewInfo())
        return ORVCLayoutTablePrimitive::subPrimtivesAddPlatformViewToSuperview(superview, visibleRect, animated);
    ORVCLayoutRootHost* host = viewHost();
    return host ? ORVCLayoutTablePrimitive::subPrimtivesAddPlatformViewToSuperview(host, adjustRectForSubPanelPrimitives(visibleRect), animated)
                : false;
}

bool ORVMLayoutTablePrimitive::subPrimtivesPositionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible,
                                                                           const ORVCLayoutRect& visibleRect, ORVCLayoutInsetMetrics chromeInsets)
{
    if (!viewInfo())
        return ORVCLayoutTablePrimitive::subPrimtivesPositionPlatformViewInSuperview(superview, possiblyVisible, visibleRect, chromeInsets);
    ORVCLayoutRootHost* host = viewHost();
    return host ? ORVCLayoutTablePrimitive::subPrimtivesPositionPlatformViewInSuperview(
                      host, possiblyVisible, adjustRectForSubPanelPrimitives(visibleRect), chromeInsets)
                : false;
}

bool ORVMLayoutTablePrimitive::subPrimtivesPrunePlatformViewFromSuperview(ORVCLayoutRootHost* superview)
{
    if (!viewInfo())
        return ORVCLayoutTablePrimitive::subPrimtivesPrunePlatformViewFromSuperview(superview);
    ORVCLayoutRootHost* host = viewHost();
    return host ? ORVCLayoutTablePrimitive::subPrimtivesPrunePlatformViewFromSuperview(host) : false;
}

bool ORVMLayoutTablePrimitive::subPrimtivesRemovePlatformViewFromSuperview(ORVCLayoutRootHost* superview, bool animated)
{
    if (!viewInfo())
        return ORVCLayoutTablePrimitive::subPrimtivesRemovePlatformViewFromSuperview(superview, animated);
    ORVCLayoutRootHost* host = viewHost();
    return host ? ORVCLayoutTablePrimitive::subPrimtivesRemovePlatformViewFromSuperview(host, animated) : false;
}
