#pragma once
// The layout table with a widget of its own (ORVMLayoutTableView): the widgets of its rows,
// headers, footers and separators live in that widget, whose coordinates start at the table's
// content corner; selected rows are painted in the widget's selection colour; double clicks and
// Return go to the delegate when it takes them. Laid out over pages (printing) the table has no
// widget: each row, header, footer and separator without a widget of its own then gets one that
// draws it where it lies, so that rows from the template and rows the delegate makes print alike.

#include "MacOSSupport/ORVMacOSSupportExport.h"
#include "MacOSSupport/Tables/ORVMLayoutTableDragging.h"

#include "Layout/Tables/ORVCLayoutTablePrimitive.h"

#include <QMenu>
#include <QPointer>

#include <memory>
#include <set>

class ORVMLayoutTableView;

// What a table delegate may also answer (optional; a delegate that derives from it takes part).
class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutTablePrimitiveActions {
public:
    virtual ~ORVMLayoutTablePrimitiveActions();
    virtual bool handleDoubleClickInTablePrimitive(ORVCLayoutTablePrimitive*) { return false; }
    virtual bool handleReturnKeyInTablePrimitive(ORVCLayoutTablePrimitive*) { return false; }
    // The left and right arrows, Return, Enter and Escape, asked before the table acts on them (the
    // arrows and Escape doing nothing, Return going to handleReturnKeyInTablePrimitive); true when
    // the delegate took the key. Tab stays the focus loop's.
    virtual bool handleKeyInTablePrimitive(ORVCLayoutTablePrimitive*, int /*key*/, Qt::KeyboardModifiers) { return false; }
};

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutTablePrimitive : public ORVCLayoutTablePrimitive {
public:
    QString className() const override { return QStringLiteral("ORVMLayoutTablePrimitive"); }

    ORVMLayoutTableView* tableView() const;
    bool handleDoubleClick();
    bool handleReturnKey();
    // The delegate's answer for a key it may take (see ORVMLayoutTablePrimitiveActions).
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    // The menu of the table's rows (not owned); the widget shows it for a row.
    QMenu* contextualMenu() const { return m_contextualMenu; }
    void setContextualMenu(QMenu* menu);
    // Makes `menu` the row menu and takes it over (a layout file's menu): it lives while this
    // table or a copy of it still uses it.
    void adoptContextualMenu(QMenu* menu);
    // Set while the widget renders a dragged row: rows then draw without the selection colour.
    bool buildingDragImage() const { return m_buildingDragImage; }
    void setBuildingDragImage(bool flag) { m_buildingDragImage = flag; }
    // The row a click or a menu was last on; empty without a widget or such a row.
    ORVCLayoutOptionalIndexPath clickedRowIndexPath();
    // Retargets the drop under way (no path: the whole table, on it).
    void setDropRowIndexPath(const ORVCLayoutOptionalIndexPath& path, quint64 location);

    // Drags and drops through the data source (else the delegate) when it derives from
    // ORVMLayoutTablePrimitiveDragging; without it drags carry nothing and drops are refused.
    ORVMLayoutTablePrimitiveDragging* dragging() const;
    QStringList draggedTypes() const;
    std::optional<ORVMPasteboardItem> pasteboardItemForRowIndex(quint64 row);
    Qt::DropAction validateDrop(const ORVMLayoutTableDraggingInfo& info, quint64 row, quint64 location);
    bool performDragOperation(const ORVMLayoutTableDraggingInfo& info, quint64 row, quint64 location);

    ORVCLayoutRect bounds() const override;
    ORVCLayoutRect contentBounds() override;
    void layoutAtFramePoint(QPointF point) override;
    ORVCLayoutContainerPtr layoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page) override;
    ORVCLayoutRect convertRectToContainerPrimitive(const ORVCLayoutRect& rect, ORVCLayoutPrimitive* target) override;
    ORVCLayoutRect adjustRectForSubPanelPrimitives(const ORVCLayoutRect& rect) override;
    std::optional<QColor> stackIndexColorForPrimitive(ORVCLayoutPrimitive* primitive) override;
    bool wantsFirstResponder() const override;
    // The row the focus keeps in sight: the last selected row, else the first; the whole table
    // while it has no such row.
    ORVCLayoutRect fristResponderFrame() override;
    ORVCLayoutNativeViewPtr useNSViewFromCache() override;
    void returnNSViewToCache(const ORVCLayoutNativeViewPtr& view) override;
    bool subPrimtivesAddPlatformViewToSuperview(ORVCLayoutRootHost* superview, const ORVCLayoutRect& visibleRect, bool animated) override;
    bool subPrimtivesPositionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible, const ORVCLayoutRect& visibleRect,
                                                     ORVCLayoutInsetMetrics chromeInsets) override;
    bool subPrimtivesPrunePlatformViewFromSuperview(ORVCLayoutRootHost* superview) override;
    bool subPrimtivesRemovePlatformViewFromSuperview(ORVCLayoutRootHost* superview, bool animated) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVMLayoutTablePrimitive>(); }

    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    ORVCLayoutRootHost* viewHost() const;
    // Over pages: every primitive the table places that draws without a widget of its own gets a
    // view record before the engine places views, and a widget that draws it, placed in the
    // host, once it is in sight (again after the engine pruned it).
    void givePagedPrimitivesWidgets();
    void givePagedPrimitiveWidget(const ORVCLayoutPrimitivePtr& primitive);
    void placePagedPrimitiveWidgets(ORVCLayoutRootHost* superview);
    // Back on screen: the table's widget draws them again.
    void takePagedPrimitiveWidgets();
    // The index path a drop at (row, location) goes to: after the last row of the row before for a
    // drop above the row past the end.
    ORVCLayoutOptionalIndexPath dropIndexPath(quint64 row, quint64 location);

    QPointer<QMenu> m_contextualMenu;
    std::shared_ptr<QMenu> m_ownedMenu; // shared with copies
    bool m_buildingDragImage = false;
    bool m_laidOutOverPages = false;
    // The primitives that draw in a widget the table gave them while laid out over pages.
    std::set<std::weak_ptr<ORVCLayoutPrimitive>, std::owner_less<std::weak_ptr<ORVCLayoutPrimitive>>> m_pagedPrimitives;
};
