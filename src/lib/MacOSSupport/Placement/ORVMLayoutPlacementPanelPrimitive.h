#pragma once
// A layout container whose children are not stacked but placed at stored rectangles: each child
// sits in a cell (ORVMLayoutPlacementPanelCell). The panel measures its size plus its margins, lays
// its children out at their cells (following a drag in progress in its editing view), draws them
// over an optional background picture at half strength, and, when its delegate says it mirrors
// another panel, shows that panel's content ghosted instead of its own. Its native view is always
// its own editing view (ORVMLayoutPlacementPanelView), which is not pooled. Resizing the panel is
// undoable and moves cells that no longer fit back inside.
//
// The children live in the editing view's space: the panel answers its bounds at the origin and
// its content area inside the margins.

#include "MacOSSupport/ORVMacOSSupportExport.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelCell.h"

#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"

#include <QImage>
#include <QMarginsF>

#include <optional>

class ORVMLayoutPlacementPanelPrimitive;
class ORVMLayoutWidgetView;
using ORVMLayoutPlacementPanelPrimitivePtr = std::shared_ptr<ORVMLayoutPlacementPanelPrimitive>;

// The owner that knows how panels relate (a check layout editor); every operation is required.
class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutPlacementPanelPrimitiveDelegate {
public:
    virtual ~ORVMLayoutPlacementPanelPrimitiveDelegate();
    // The panels edited together with this one, asked at every press in its view.
    virtual QList<ORVMLayoutPlacementPanelPrimitivePtr> placementPanelSiblingsOfPanel(ORVMLayoutPlacementPanelPrimitive* panel) = 0;
    // The panel whose content this one shows instead of its own, or null.
    virtual ORVMLayoutPlacementPanelPrimitivePtr placementPanelMirroredByPanel(ORVMLayoutPlacementPanelPrimitive* panel) = 0;
    // The panels that show this panel's content (repainted with it).
    virtual QList<ORVMLayoutPlacementPanelPrimitivePtr> placementPanelMirrorsOfPanel(ORVMLayoutPlacementPanelPrimitive* panel) = 0;
    virtual void placementPanelDidSelectCell(ORVMLayoutPlacementPanelPrimitive* panel, ORVMLayoutPlacementPanelCell* cell) = 0;
    virtual void placementPanelDidDeselectCell(ORVMLayoutPlacementPanelPrimitive* panel, ORVMLayoutPlacementPanelCell* cell) = 0;
    // A cell's displayed rectangle was repainted (with it), or, with no cell, the mouse was dragged.
    virtual void placementPanelDidChangeCellFrame(ORVMLayoutPlacementPanelPrimitive* panel, ORVMLayoutPlacementPanelCell* cell,
                                                  const QRectF& rect) = 0;
};

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutPlacementPanelPrimitive : public ORVCLayoutContainerPrimitive,
                                                                   public ORVCLayoutConfigurablePrimitive {
public:
    ORVMLayoutPlacementPanelPrimitive();
    ~ORVMLayoutPlacementPanelPrimitive() override;
    QString className() const override { return QStringLiteral("ORVMLayoutPlacementPanelPrimitive"); }

    // YES while drawn for printing: no background, no mirror, no editing decoration.
    bool isPrinting = false;
    QImage backgroundImage;
    // The edges of the picture that keep their size when it is stretched over the panel.
    std::optional<QMarginsF> backgroundCapInsets;

    std::shared_ptr<ORVMLayoutPlacementPanelPrimitiveDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::weak_ptr<ORVMLayoutPlacementPanelPrimitiveDelegate>& delegate) { m_delegate = delegate; }

    // The editing view, made on first request with the panel's measured size; it becomes the host
    // view of every cell present at that moment.
    ORVMLayoutPlacementPanelView* placementPanelView();
    // The view if it has been made, without making it.
    ORVMLayoutPlacementPanelView* existingPlacementPanelView() const;

    QSizeF size() const { return m_size; }
    // Undoable ("Resize"); cells that no longer fit are moved back inside.
    void setSize(QSizeF size);
    void setSizeValue(const QVariant& value);
    QMarginsF margin() const { return m_margin; }
    void setMargin(const QMarginsF& margin) { m_margin = margin; }

    // The cells in the order they were added.
    QList<ORVMLayoutPlacementPanelCellPtr> cells() const { return m_cells; }
    // Replaces the cells (child primitives are not touched).
    void setCells(const QList<ORVMLayoutPlacementPanelCellPtr>& cells);
    ORVMLayoutPlacementPanelCellPtr cellWithIdentifier(const QString& identifier) const;
    // Adds the cell (once) and its primitive as a child.
    void addPlacementPanelCell(const ORVMLayoutPlacementPanelCellPtr& cell);
    // Makes the cell the only selected cell of the view (the delegate is not told).
    void setSelectedCell(ORVMLayoutPlacementPanelCell* cell);

    // Forwarded to the editing view (the owner's steppers use them).
    void moveCell(ORVMLayoutPlacementPanelCell* cell, QPointF offset, bool snapToGrid);
    void resizeCell(ORVMLayoutPlacementPanelCell* cell, QPointF offset, bool snapToGrid);

    // The content area of a rectangle: the rectangle less the margins.
    QRectF applyMargins(const QRectF& rect) const;

    // ---- Layout ----
    QSizeF canonicalSize() const override;
    ORVCLayoutRect bounds() const override;
    ORVCLayoutRect contentBounds() override { return contentArea(); }
    // The area inside the margins, at (left margin, top margin) and of the panel's size.
    ORVCLayoutRect contentArea() const;
    void subPrimtivesLayoutAtFramePoint(QPointF point) override;
    void primitiveNeedsViewResizing(ORVCLayoutPrimitive* primitive) override;
    void setNilValueForKey(const QString& key) override;

    // ---- Drawing ----
    // Draws nothing: all drawing goes through drawContentWithRect.
    void drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options) override;
    void drawContentWithRect(const QRectF& rect, QPainter* painter, const QVariantMap& options);

    // ---- Native views ----
    ORVCLayoutNativeViewPtr useNSViewFromCache() override;
    void returnNSViewToCache(const ORVCLayoutNativeViewPtr&) override {}
    bool subPrimtivesAddPlatformViewToSuperview(ORVCLayoutRootHost* superview, const ORVCLayoutRect& visibleRect, bool animated) override;
    bool subPrimtivesPositionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible, const ORVCLayoutRect& visibleRect,
                                                     ORVCLayoutInsetMetrics chromeInsets) override;
    bool subPrimtivesPrunePlatformViewFromSuperview(ORVCLayoutRootHost* superview) override;
    bool subPrimtivesRemovePlatformViewFromSuperview(ORVCLayoutRootHost* superview, bool animated) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVMLayoutPlacementPanelPrimitive>(); }
    // The same size and margins, copies of the cells (each with a copy of its primitive) whose
    // primitives become the children, the background shared.
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    void markViewForDisplay();

    std::weak_ptr<ORVMLayoutPlacementPanelPrimitiveDelegate> m_delegate;
    QList<ORVMLayoutPlacementPanelCellPtr> m_cells;
    std::shared_ptr<ORVMLayoutWidgetView> m_view;
    QSizeF m_size{0, 0};
    QMarginsF m_margin;
};
