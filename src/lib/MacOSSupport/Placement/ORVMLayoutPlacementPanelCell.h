#pragma once
// One cell of a placement panel: an identified rectangle (in the panel view's coordinates,
// margins included) that holds exactly one child primitive. Changing the frame lays the child out
// there, repaints the old and the new place in the editing view and, when that view is in a window
// with an undo manager, records the change ("Move" or "Resize") as one undoable step.
//
// A cell without flexible height takes its height from its content. frameX and frameY are the
// position inside the margins, the form in which owners show and edit it; setting them keeps the
// whole cell inside the content area. Cells are equal by identifier; when both carry a primitive
// or an editing view, those must be the same objects too, and a bare cell made from an identifier
// alone matches the panel's cell of that identifier either way round.

#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include "platform/KeyValueCoding.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

class ORVMLayoutPlacementPanelView;
class ORVMLayoutPlacementPanelCell;
using ORVMLayoutPlacementPanelCellPtr = std::shared_ptr<ORVMLayoutPlacementPanelCell>;

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutPlacementPanelCell : public orv::KeyValueCoding {
public:
    QString className() const override { return QStringLiteral("ORVMLayoutPlacementPanelCell"); }
    // A new cell with that identifier: every flag off, a zero frame, no primitive.
    static ORVMLayoutPlacementPanelCellPtr cellWithIdentifier(const QString& identifier);
    // A new cell with a copy of the primitive and the same frame, identifier, name and flags; the
    // editing view is not copied.
    ORVMLayoutPlacementPanelCellPtr copy() const;

    bool isEqual(const ORVMLayoutPlacementPanelCell* other) const;
    size_t hash() const;

    bool fontLocked = false;
    bool optional = false;
    bool flexibleHeight = false;
    QString cellIdentifier;
    QString name;
    ORVCLayoutPrimitivePtr primitive;

    bool hidden() const { return m_hidden; }
    void setHidden(bool hidden);
    ORVMLayoutPlacementPanelView* hostView() const;
    void setHostView(ORVMLayoutPlacementPanelView* view);

    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame);
    // The undo target: the same as setFrame (nil counts as the zero rectangle).
    void setFrameValue(const QVariant& value);
    double frameX() const;
    double frameY() const;
    double frameWidth() const { return m_frame.width(); }
    double frameHeight() const { return m_frame.height(); }
    void setFrameX(double value);
    void setFrameY(double value);
    void setFrameWidth(double value);
    void setFrameHeight(double value);

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    bool automaticallyNotifiesObserversForKey(const QString& key) const override;

private:
    // The common order of every frame change: undo, repaint the old place, store, lay the child
    // out, repaint the new place.
    void commitFrame(const QRectF& frame, const QString& actionName, bool fitContentHeight);
    void registerUndo(const QString& actionName);
    void refresh();
    QMarginsF panelMargins() const;
    void willChangeFrame();
    void didChangeFrame();

    bool m_hidden = false;
    QPointer<QWidget> m_hostView; // the editing view, weakly
    QRectF m_frame;
};
