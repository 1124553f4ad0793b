/*
 * Connects a layout table to Qt widgets in one of two ways. Laid out at a point, the table has a
 * view record and one ORVMLayoutTableView, whose child host takes the rows' views, so rectangles
 * are shifted between layout space and widget space. Laid out over pages, it gives up that record,
 * and its primitives get drawing widgets tracked in m_pagedPrimitives until the next layout at a
 * point takes them back. viewInfo() and m_laidOutOverPages choose the path. Menus, keys, clicks
 * and drops go through the same class to the delegate or data source.
 */
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include "Layout/Containers/ORVCLayoutTransientPrimitiveContainer.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// Draws one primitive of a table laid out over pages. It lies where the primitive's content lies
// in its host, whose space is the layout's, so the primitive draws in its own coordinates.
class ORVMLayoutTablePagedPrimitiveWidget : public QWidget {
public:
    explicit ORVMLayoutTablePagedPrimitiveWidget(const ORVCLayoutPrimitivePtr& primitive) : m_primitive(primitive)
    {
        // This widget only draws, so mouse events go on to what lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The widget can outlast its primitive; it then paints nothing.
        const ORVCLayoutPrimitivePtr primitive = m_primitive.lock();
        if (!primitive)
            return;
        QPainter painter(this);
        const QPoint origin = pos();
        // With the widget at (40, 300), the primitive's point (40, 300) lands on the widget's (0,
        // 0), and a dirty rectangle at (0, 0) is passed on as (40, 300).
        painter.translate(-origin);
        const QRect dirty = event->rect().translated(origin);
        primitive->drawRect(ORVCLayoutRect(dirty.x(), dirty.y(), dirty.width(), dirty.height()), &painter, {});
    }

private:
    // Weak, because the primitive's own view record leads to this widget: a strong pointer here
    // could keep the primitive alive through itself.
    std::weak_ptr<ORVCLayoutPrimitive> m_primitive;
};

} // namespace

ORVMLayoutTablePrimitiveActions::~ORVMLayoutTablePrimitiveActions() = default;

// Null without a view record, before the view is loaded, or when the native view holds another
// kind of widget. Callers have to test for it.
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

void ORVMLayoutTablePrimitive::setContextualMenu(QMenu* menu)
{
    // Setting the owned menu again keeps the ownership; any other pointer, null included, gives up
    // this table's share. The menu set here is not owned unless adoptContextualMenu takes it.
    if (m_ownedMenu && m_ownedMenu.get() != menu)
        m_ownedMenu.reset(); // copies that still show it keep it
    m_contextualMenu = menu;
    if (ORVMLayoutTableView* view = tableView())
        view->setContextualMenu(menu);
}

void ORVMLayoutTablePrimitive::adoptContextualMenu(QMenu* menu)
{
    setContextualMenu(menu); // lets go of a menu taken before
    // For a menu already owned, stop here: a second shared_ptr made from the same raw pointer
    // would delete the menu twice.
    if (!menu || m_ownedMenu.get() == menu)
        return;
    // A menu that is open when its last table goes is deleted once it has closed.
    m_ownedMenu = std::shared_ptr<QMenu>(menu, [](QMenu* gone) {
        if (gone->isVisible())
            gone->deleteLater();
        else
            delete gone;
    });
}

ORVCLayoutOptionalIndexPath ORVMLayoutTablePrimitive::clickedRowIndexPath()
{
    ORVMLayoutTableView* view = tableView();
    if (!view || view->clickedRow() == ORVCLayoutNotFound)
        return std::nullopt;
    return indexPathForRowIndex(view->clickedRow());
}

void ORVMLayoutTablePrimitive::setDropRowIndexPath(const ORVCLayoutOptionalIndexPath& path, quint64 location)
{
    ORVMLayoutTableView* view = tableView();
    if (!view)
        return;
    // Without a path the given location is ignored, and the view is told "on" with no row.
    if (path)
        view->setDropRow(rowIndexForIndexPath(path), location);
    else
        view->setDropRow(ORVCLayoutNotFound, ORVMLayoutTableDropOn);
}

ORVMLayoutTablePrimitiveDragging* ORVMLayoutTablePrimitive::dragging() const
{
    // The data source wins whenever it implements the interface, even if it then accepts no types
    // or refuses the drop. The delegate is asked only when the source does not implement it.
    if (auto* fromSource = dynamic_cast<ORVMLayoutTablePrimitiveDragging*>(dataSource().get()))
        return fromSource;
    return dynamic_cast<ORVMLayoutTablePrimitiveDragging*>(delegate().get());
}

QStringList ORVMLayoutTablePrimitive::draggedTypes() const
{
    ORVMLayoutTablePrimitiveDragging* handler = dragging();
    // The handler's interface takes a non-const table, hence the cast in this const method.
    return handler ? handler->draggedTypesForTablePrimitive(const_cast<ORVMLayoutTablePrimitive*>(this)) : QStringList();
}

std::optional<ORVMPasteboardItem> ORVMLayoutTablePrimitive::pasteboardItemForRowIndex(quint64 row)
{
    ORVMLayoutTablePrimitiveDragging* handler = dragging();
    // ORVCLayoutNotFound is sorted out before the lookup, which is meant for real row indexes.
    const ORVCLayoutOptionalIndexPath path = row == ORVCLayoutNotFound ? std::nullopt : indexPathForRowIndex(row);
    if (!handler || !path)
        return std::nullopt;
    return handler->tablePrimitivePasteboardItemForRowAtIndexPath(this, *path);
}

// Turns a drop position into an index path. The position after the last row has no path of its
// own, so it is derived from the row before: if row 4 is the last and has path {1, 1}, a drop
// above row 5 gives {1, 2}. A row further out, such as 6, has no such neighbour and gives nothing.
ORVCLayoutOptionalIndexPath ORVMLayoutTablePrimitive::dropIndexPath(quint64 row, quint64 location)
{
    if (row == ORVCLayoutNotFound)
        return std::nullopt;
    if (const ORVCLayoutOptionalIndexPath path = indexPathForRowIndex(row))
        return path;
    // Row 0 has no row before it, and the unsigned row - 1 would wrap round to a huge index.
    if (location != ORVMLayoutTableDropAbove || row == 0)
        return std::nullopt;
    const ORVCLayoutOptionalIndexPath before = indexPathForRowIndex(row - 1);
    if (!before)
        return std::nullopt;
    return ORVCLayoutRowIndexPath{before->section, before->row + 1};
}

Qt::DropAction ORVMLayoutTablePrimitive::validateDrop(const ORVMLayoutTableDraggingInfo& info, quint64 row, quint64 location)
{
    ORVMLayoutTablePrimitiveDragging* handler = dragging();
    const ORVCLayoutOptionalIndexPath path = dropIndexPath(row, location);
    // The handler is never called without a path, so its overrides can rely on getting one.
    if (!handler || !path)
        return Qt::IgnoreAction;
    return handler->tablePrimitiveValidateDrop(this, info, *path, location);
}

bool ORVMLayoutTablePrimitive::performDragOperation(const ORVMLayoutTableDraggingInfo& info, quint64 row, quint64 location)
{
    ORVMLayoutTablePrimitiveDragging* handler = dragging();
    // Resolved by the same function as in validateDrop, so the same row and location name the same
    // target in both steps, provided the rows have not changed in between.
    const ORVCLayoutOptionalIndexPath path = dropIndexPath(row, location);
    return handler && path && handler->tablePrimitivePerformDragOperation(this, info, *path, location);
}

void ORVMLayoutTablePrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutTablePrimitive::copyPropertiesTo(copy);
    // The cast requires the copy to be an ORVMLayoutTablePrimitive too; the caller has to see to
    // that.
    auto& table = static_cast<ORVMLayoutTablePrimitive&>(copy);
    table.m_contextualMenu = m_contextualMenu;
    // Sharing the pointer keeps an adopted menu alive until the last table holding it lets go.
    // View and paging state are not copied here.
    table.m_ownedMenu = m_ownedMenu;
}

bool ORVMLayoutTablePrimitive::handleDoubleClick()
{
    auto* actions = dynamic_cast<ORVMLayoutTablePrimitiveActions*>(delegate().get());
    // False means either that the delegate does not implement the actions or that it declined; the
    // caller cannot tell which. The two key handlers below work the same way.
    return actions && actions->handleDoubleClickInTablePrimitive(this);
}

bool ORVMLayoutTablePrimitive::handleReturnKey()
{
    auto* actions = dynamic_cast<ORVMLayoutTablePrimitiveActions*>(delegate().get());
    return actions && actions->handleReturnKeyInTablePrimitive(this);
}

bool ORVMLayoutTablePrimitive::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    auto* actions = dynamic_cast<ORVMLayoutTablePrimitiveActions*>(delegate().get());
    return actions && actions->handleKeyInTablePrimitive(this, key, modifiers);
}

ORVCLayoutRect ORVMLayoutTablePrimitive::bounds() const
{
    // With its own widget the table's bounds start at the origin: a frame at (20, 50) sized 300 by
    // 200 gives (0, 0, 300, 200).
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
    // The paged widgets go first: primitives still holding a paged record would keep their
    // separate widgets although the table is about to have one of its own.
    if (m_laidOutOverPages)
        takePagedPrimitiveWidgets();
    // The record has to exist before the base class lays out, because bounds() and contentBounds()
    // choose their coordinate space by it.
    if (!viewInfo())
        setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
    ORVCLayoutTablePrimitive::layoutAtFramePoint(point);
}

ORVCLayoutContainerPtr ORVMLayoutTablePrimitive::layoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page)
{
    // Laid out over pages the table has no widget: its primitives get widgets of their own when
    // their views are added.
    if (viewInfo()) {
        // The view is unloaded while the record that holds it still exists; only then is the
        // record dropped.
        unloadViewIfNeeded();
        setViewInfo(nullptr);
    }
    // Tells a paged table from one that merely has no record, since viewInfo() is null in both
    // cases. takePagedPrimitiveWidgets clears it.
    m_laidOutOverPages = true;
    return ORVCLayoutTablePrimitive::layoutAtFramePointInContainer(point, page);
}

namespace {

// Whether a container's children lie outside its frame: laid out over pages, it ran on from one
// page to the next, and no one widget can draw it.
bool ORVMLayoutTableCrossesPages(ORVCLayoutPrimitive& primitive)
{
    auto* container = dynamic_cast<ORVCLayoutContainerPrimitive*>(&primitive);
    if (!container)
        return false;
    const ORVCLayoutRect frame = primitive.frame();
    // Leaves room for rounding: in a frame ending at 100, a child ending at 100.4 still fits,
    // while one ending at 100.6 counts as crossing. Only direct children are compared.
    constexpr double slack = 0.5;
    for (const ORVCLayoutPrimitivePtr& child : container->primitives()) {
        const ORVCLayoutRect inner = child->frame();
        if (inner.minY() < frame.minY() - slack || inner.maxY() > frame.maxY() + slack || inner.minX() < frame.minX() - slack
            || inner.maxX() > frame.maxX() + slack)
            return true;
    }
    return false;
}

} // namespace

void ORVMLayoutTablePrimitive::givePagedPrimitiveWidget(const ORVCLayoutPrimitivePtr& primitive)
{
    // A primitive with a view record of its own draws in its own widget; the others get a record
    // here, and their widget once they are in sight (placePagedPrimitiveWidgets). A row that ran
    // on to the next page is drawn piece by piece: each of its children that lies on one page.
    if (!primitive || primitive->viewInfo())
        return;
    // The recursion goes down until a piece fits its own frame. A container that crosses pages
    // gets no record itself, only its pieces do. The static_cast holds because the test returns
    // true for containers alone.
    if (ORVMLayoutTableCrossesPages(*primitive)) {
        for (const ORVCLayoutPrimitivePtr& child : static_cast<ORVCLayoutContainerPrimitive&>(*primitive).primitives())
            givePagedPrimitiveWidget(child);
        return;
    }
    primitive->setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
    // Remembers which records were made here, so that takePagedPrimitiveWidgets removes those and
    // leaves a primitive's own record alone.
    m_pagedPrimitives.insert(primitive);
}

// Runs at every add and position pass. Primitives that already have a record are skipped, so
// repeated calls only pick up new ones, both rows and those in transient containers.
void ORVMLayoutTablePrimitive::givePagedPrimitivesWidgets()
{
    for (const ORVCLayoutPrimitivePtr& row : primitives())
        givePagedPrimitiveWidget(row);
    for (const ORVCLayoutTransientPrimitiveContainerPtr& transient : transientContainers())
        for (const ORVCLayoutPrimitivePtr& primitive : transient->primitives())
            givePagedPrimitiveWidget(primitive);
}

void ORVMLayoutTablePrimitive::placePagedPrimitiveWidgets(ORVCLayoutRootHost* superview)
{
    // The loop has no step of its own because erase already returns the next entry.
    for (auto given = m_pagedPrimitives.begin(); given != m_pagedPrimitives.end();) {
        const ORVCLayoutPrimitivePtr primitive = given->lock();
        if (!primitive) {
            given = m_pagedPrimitives.erase(given);
            continue;
        }
        // Moves on before the checks below, so that their `continue` does not visit the same entry
        // again.
        ++given;
        ORVCLayoutNativeViewInfo* info = primitive->viewInfo();
        // A primitive out of sight gets no widget yet; it stays in the set and is looked at again
        // in the next pass.
        if (!info || !primitive->isVisible())
            continue;
        // The engine asked the primitive's own class for a widget and it had none: this one draws it.
        if (!info->nativeView()) {
            auto view = std::make_shared<ORVMLayoutWidgetView>(new ORVMLayoutTablePagedPrimitiveWidget(primitive));
            view->setPrimitive(primitive.get());
            info->setNativeView(view);
        }
        ORVCLayoutNativeView* view = info->nativeView().get();
        // Set on every pass, for existing widgets too, so they follow a primitive that has moved.
        view->setFrame(primitive->nativeViewFrame());
        // A view that already has a superview stays where it is. With a null superview the view is
        // made and sized but not inserted.
        if (!view->superview() && superview)
            superview->insertView(info->nativeView(), primitive->level());
        info->setLastLaidOutFrame(primitive->nativeViewFrame());
    }
}

void ORVMLayoutTablePrimitive::takePagedPrimitiveWidgets()
{
    // Primitives that are gone are passed over. For the others the view is unloaded before its
    // record is dropped, as in layoutAtFramePointInContainer.
    for (const std::weak_ptr<ORVCLayoutPrimitive>& given : m_pagedPrimitives) {
        if (const ORVCLayoutPrimitivePtr primitive = given.lock()) {
            primitive->unloadViewIfNeeded();
            primitive->setViewInfo(nullptr);
        }
    }
    m_pagedPrimitives.clear();
    m_laidOutOverPages = false;
}

ORVCLayoutRect ORVMLayoutTablePrimitive::convertRectToContainerPrimitive(const ORVCLayoutRect& rect, ORVCLayoutPrimitive* target)
{
    if (!viewInfo())
        return ORVCLayoutTablePrimitive::convertRectToContainerPrimitive(rect, target);
    // Out of the widget's space, whose origin is the content corner.
    const ORVCLayoutRect content = contentRect();
    // With the content corner at (20, 50), a widget rectangle at (5, 10) becomes (25, 60) in
    // layout space; the size stays the same.
    ORVCLayoutRect moved = rect;
    moved.x += content.x;
    moved.y += content.y;
    // The shifted rectangle is already in the table's layout space. For any other target the
    // container carries on from there, and without a container the result is an empty rectangle.
    if (target == this)
        return moved;
    const ORVCLayoutPrimitiveContainerPtr holder = container();
    return holder ? holder->convertRectToContainerPrimitive(moved, target) : ORVCLayoutRect();
}

ORVCLayoutRect ORVMLayoutTablePrimitive::adjustRectForSubPanelPrimitives(const ORVCLayoutRect& rect)
{
    if (!viewInfo())
        return rect;
    // The reverse of convertRectToContainerPrimitive: with the content corner at (20, 50), a
    // rectangle at (25, 60) becomes (5, 10). Without a record both spaces are the same and the
    // rectangle is returned as it came.
    const ORVCLayoutRect content = contentRect();
    ORVCLayoutRect moved = rect;
    moved.x -= content.x;
    moved.y -= content.y;
    return moved;
}

std::optional<QColor> ORVMLayoutTablePrimitive::stackIndexColorForPrimitive(ORVCLayoutPrimitive* primitive)
{
    // Comes before the selection test, so that even selected rows go into a drag image without
    // their highlight.
    if (m_buildingDragImage)
        return QColor(Qt::transparent);
    const quint64 row = rowIndexForPrimitve(primitive);
    if (row != ORVCLayoutNotFound && selectedRowIndexes().count(row) > 0) {
        // The selection color belongs to the widget; a selected row in a table without one falls
        // through to the base class color.
        if (ORVMLayoutTableView* view = tableView())
            return view->rowSelectionColor();
    }
    return ORVCLayoutTablePrimitive::stackIndexColorForPrimitive(primitive);
}

bool ORVMLayoutTablePrimitive::wantsFirstResponder() const
{
    // A table whose delegate forbids selection changes never takes the focus.
    auto* self = const_cast<ORVMLayoutTablePrimitive*>(this);
    // Without a data source the answer is no, and the delegate is not asked. The cast is there
    // because selectionShouldChange is not const.
    return dataSource() && self->selectionShouldChange();
}

ORVCLayoutRect ORVMLayoutTablePrimitive::fristResponderFrame()
{
    const quint64 last = lastSelectedRowIndex();
    // With nothing selected the first row stands in. If that gives a null rectangle, as when there
    // is no row to show, the base class decides.
    const ORVCLayoutRect row = frameForRowIndex(last == ORVCLayoutNotFound ? 0 : last);
    return row.isNull() ? ORVCLayoutTablePrimitive::fristResponderFrame() : row;
}

// Makes a new widget at each call, despite the name. A menu set while no widget existed reaches it
// here.
ORVCLayoutNativeViewPtr ORVMLayoutTablePrimitive::useNSViewFromCache()
{
    auto* view = new ORVMLayoutTableView(this);
    view->setContextualMenu(m_contextualMenu);
    // Decided from the types accepted at this moment; nothing here updates the widget if the
    // handler's answer changes later.
    view->setAcceptDrops(!draggedTypes().isEmpty());
    return std::make_shared<ORVMLayoutWidgetView>(view);
}

void ORVMLayoutTablePrimitive::returnNSViewToCache(const ORVCLayoutNativeViewPtr& view)
{
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view.get());
    if (auto* tableWidget = widgetView ? qobject_cast<ORVMLayoutTableView*>(widgetView->widget()) : nullptr) {
        // A fresh widget is made at the next load.
        tableWidget->setAcceptDrops(false);
        tableWidget->setContextualMenu(nullptr);
        // Cuts the link back to the table, as the widget can live on while someone still holds the
        // view.
        tableWidget->setTable(nullptr);
    }
}

bool ORVMLayoutTablePrimitive::subPrimtivesAddPlatformViewToSuperview(ORVCLayoutRootHost* superview, const ORVCLayoutRect& visibleRect,
                                                                      bool animated)
{
    if (!viewInfo()) {
        if (!m_laidOutOverPages)
            return ORVCLayoutTablePrimitive::subPrimtivesAddPlatformViewToSuperview(superview, visibleRect, animated);
        // Order matters: the records must be there before the base class pass, which asks each
        // primitive for its own widget. The pass after it fills in drawing widgets for those that
        // had none.
        givePagedPrimitivesWidgets();
        const bool any = ORVCLayoutTablePrimitive::subPrimtivesAddPlatformViewToSuperview(superview, visibleRect, animated);
        placePagedPrimitiveWidgets(superview);
        return any;
    }
    // The rows' views go into the table widget's child host, not into the superview, so the
    // visible rectangle is shifted into that widget's space. While the widget is not loaded there
    // is nowhere to put them, and the result is false.
    ORVCLayoutRootHost* host = viewHost();
    return host
        ? ORVCLayoutTablePrimitive::subPrimtivesAddPlatformViewToSuperview(host, adjustRectForSubPanelPrimitives(visibleRect), animated)
        : false;
}

bool ORVMLayoutTablePrimitive::subPrimtivesPositionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible,
                                                                           const ORVCLayoutRect& visibleRect,
                                                                           ORVCLayoutInsetMetrics chromeInsets)
{
    if (!viewInfo()) {
        if (!m_laidOutOverPages)
            return ORVCLayoutTablePrimitive::subPrimtivesPositionPlatformViewInSuperview(superview, possiblyVisible, visibleRect,
                                                                                         chromeInsets);
        // Repeated here because positioning can bring primitives into sight that had no widget at
        // the last add.
        givePagedPrimitivesWidgets();
        const bool any =
            ORVCLayoutTablePrimitive::subPrimtivesPositionPlatformViewInSuperview(superview, possiblyVisible, visibleRect, chromeInsets);
        placePagedPrimitiveWidgets(superview);
        return any;
    }
    ORVCLayoutRootHost* host = viewHost();
    return host ? ORVCLayoutTablePrimitive::subPrimtivesPositionPlatformViewInSuperview(
               host, possiblyVisible, adjustRectForSubPanelPrimitives(visibleRect), chromeInsets)
                : false;
}

bool ORVMLayoutTablePrimitive::subPrimtivesPrunePlatformViewFromSuperview(ORVCLayoutRootHost* superview)
{
    // Covers the paged case too, where the views sit directly in the superview. Their records stay
    // in m_pagedPrimitives, so a later pass can place them again.
    if (!viewInfo())
        return ORVCLayoutTablePrimitive::subPrimtivesPrunePlatformViewFromSuperview(superview);
    ORVCLayoutRootHost* host = viewHost();
    return host ? ORVCLayoutTablePrimitive::subPrimtivesPrunePlatformViewFromSuperview(host) : false;
}

bool ORVMLayoutTablePrimitive::subPrimtivesRemovePlatformViewFromSuperview(ORVCLayoutRootHost* superview, bool animated)
{
    if (!viewInfo())
        return ORVCLayoutTablePrimitive::subPrimtivesRemovePlatformViewFromSuperview(superview, animated);
    // Removes from the host the add pass used; the superview passed in holds the table's widget,
    // not the rows' views.
    ORVCLayoutRootHost* host = viewHost();
    return host ? ORVCLayoutTablePrimitive::subPrimtivesRemovePlatformViewFromSuperview(host, animated) : false;
}
