#pragma once
// Every node of a layout tree. The base class is a leaf: it keeps its identity, represented
// object and owner (inherited from the container chain when not set), layout properties and a
// style that absorbs every key the class does not define; it measures itself for a constraining
// size and caches the result, is placed at a point (also across pages), asks its container chain
// to add, position, prune and remove its native view, and draws, hit-tests and scrolls through
// its container.
//
// Primitives live in std::shared_ptr (make them with std::make_shared): containers hold their
// children strongly and every child holds its container weakly. All frames of a tree are absolute
// in the host's space, y growing downward. Main thread only.

#include "Layout/Geometry/ORVCLayoutGeometry.h"
#include "Layout/ORVLayoutExport.h"
#include "Layout/Primitives/ORVCLayoutNativeViewInfo.h"
#include "Layout/Primitives/ORVCLayoutPrimitiveContainer.h"
#include "Layout/Styles/ORVCLayoutXMLStyle.h"

#include "platform/KeyValueCoding.h"

#include <QList>
#include <QMap>
#include <QVariantMap>

#include <functional>
#include <memory>

class QPainter;
class ORVCLayoutRootHost;
class ORVCLayoutBinder;
class ORVCLayoutValueTransformer;

// Options of enumeratePrimitives: the platform's concurrent (1) and reverse (2) bits apply to each
// child list; this bit restricts every container to its included children.
inline constexpr quint64 ORVCLayoutEnumerationIncludedPrimitivesOnly = 0x40000000;
inline constexpr quint64 ORVCLayoutEnumerationReverse = 2;
// The drawing option that holds whether the primitive is drawn in hover state.
inline const QString ORVCLayoutDrawingOptionHoverStateKey = QStringLiteral("ORVCLayoutDrawingOptionHoverStateKey");

using ORVCLayoutIndexPath = QList<quint64>;
using ORVCLayoutEnumerationBlock = std::function<void(ORVCLayoutPrimitive*, const ORVCLayoutIndexPath&, bool* stop)>;

class ORV_LAYOUT_EXPORT ORVCLayoutPrimitive : public orv::KeyValueCoding, public ORVCLayoutPrimitiveContainer {
public:
    ORVCLayoutPrimitive();
    // Takes the native view out of the host.
    ~ORVCLayoutPrimitive() override;
    ORVCLayoutPrimitive(const ORVCLayoutPrimitive&) = delete;
    ORVCLayoutPrimitive& operator=(const ORVCLayoutPrimitive&) = delete;

    QString className() const override { return QStringLiteral("ORVCLayoutPrimitive"); }
    ORVCLayoutPrimitivePtr sharedPrimitive();
    // The primitive as the container of what it holds.
    ORVCLayoutPrimitiveContainerPtr asContainer();

    // ---- Identity and tree ----
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    virtual ORVCLayoutPrimitive* primitiveWithIdentifier(const QString& identifier);
    ORVCLayoutPrimitiveContainerPtr container() const { return m_container.lock(); }
    void setContainer(const ORVCLayoutPrimitiveContainerPtr& container);
    // Its own represented object when set, else what the container chain supplies.
    QVariant representedObject();
    bool hasOwnRepresentedObject() const { return m_representedObject.isValid(); }
    // The primitive's own represented object (invalid when it shows its container's).
    const QVariant& ownRepresentedObject() const { return m_representedObject; }
    void setRepresentedObject(const QVariant& object);
    virtual bool containerWillChangeRepresentedObject();
    virtual bool containerDidChangeRepresentedObject();
    orv::ObjectRef primitiveOwner();
    virtual void containerWillChangePrimitiveOwner();
    virtual void containerDidChangePrimitiveOwner();
    void enumeratePrimitives(quint64 options, const ORVCLayoutEnumerationBlock& block);
    virtual void enumeratePrimitives(quint64 options, const ORVCLayoutIndexPath& indexPath, bool* stop,
                                     const ORVCLayoutEnumerationBlock& block);
    QString description();
    virtual QString layoutPropertyDescription();

    // ---- Properties and style ----
    ORVCLayoutXMLStylePtr style() const { return m_style; }
    void setStyle(const ORVCLayoutXMLStylePtr& style);
    void applyLayoutStyle(const ORVCLayoutXMLStylePtr& style) { setStyle(style); }
    qint32 highlightStyle() const { return m_highlightStyle; }
    virtual void setHighlightStyle(qint32 style) { m_highlightStyle = style; }
    qint32 horizontalAligment() const { return m_horizontalAligment; }
    void setHorizontalAligment(qint32 code)
    {
        if (code == m_horizontalAligment)
            return;
        m_horizontalAligment = code;
        setNeedsResizing(true); // the children's places follow it
    }
    qint32 verticalAligment() const { return m_verticalAligment; }
    void setVerticalAligment(qint32 code)
    {
        if (code == m_verticalAligment)
            return;
        m_verticalAligment = code;
        setNeedsResizing(true); // the children's places follow it
    }
    qint32 level() const { return m_level; }
    virtual void setLevel(qint32 level) { m_level = level; }

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    // Unknown keys are style attributes: read from the style, written to the primitive's own
    // mutable copy of it.
    QVariant valueForUndefinedKey(const QString& key) const override;
    [[nodiscard]] bool setValueForUndefinedKey(const QVariant& value, const QString& key, orv::Error* error) override;
    // Nil for "insetMetrics" zeroes the insets (and marks the measurement stale when they were not).
    virtual void setNilValueForKey(const QString& key);

    // ---- Bindings: key paths are evaluated on the primitive ("representedObject.…", "primitiveOwner.…") ----
    void bindLayoutProperty(const QString& name, const QString& keyPath,
                            const std::shared_ptr<ORVCLayoutValueTransformer>& transformer = nullptr);
    // Through the property's binder when it has one, else set on the primitive by key.
    [[nodiscard]] bool updateBoundLayoutProperty(const QString& name, const QVariant& value, orv::Error* error);
    void bindAll();
    void unbindAll();
    const QMap<QString, std::shared_ptr<ORVCLayoutBinder>>& layoutBindings() const { return m_layoutBindings; }

    // ---- Measuring and geometry ----
    virtual QSizeF canonicalSize() const { return QSizeF(0, 0); }
    QSizeF constrainingFrameSize() const { return m_constrainingFrameSize; }
    void setConstrainingFrameSize(QSizeF size);
    QSizeF constrainingContentSize() const;
    virtual void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize);
    ORVCLayoutSizeMetrics contentSizeMetrics();
    ORVCLayoutSizeMetrics frameSizeMetrics();
    bool needsContentSizeMetricsCalculated() const { return m_needsContentSizeMetricsCalculated; }
    // Every change that can move or resize anything inside a primitive comes through here with
    // true (its own size, a child's resizing, a new constraint), so it also forgets that the
    // children stand where the last layout put them.
    void setNeedsContentSizeMetricsCalculated(bool flag)
    {
        m_needsContentSizeMetricsCalculated = flag;
        if (flag)
            m_childrenPlacedForCurrentSize = false;
    }
    ORVCLayoutInsetMetrics insetMetrics() const { return m_insetMetrics; }
    void setInsetMetrics(const ORVCLayoutInsetMetrics& insets) { m_insetMetrics = insets; }
    virtual void setNeedsResizing(bool flag);
    void setNeedsPositioning(bool flag);

    ORVCLayoutRect frame() const { return m_frame; }
    void setFrame(const ORVCLayoutRect& frame);
    virtual ORVCLayoutRect bounds() const { return m_frame; }
    QPointF frameLocation() const { return m_frame.origin(); }
    void setFrameLocation(QPointF point);
    ORVCLayoutRect contentRect();
    // A primitive with a view space of its own (the widget side's table) answers its content at the origin.
    virtual ORVCLayoutRect contentBounds() { return contentRect(); }
    ORVCLayoutRect contentRectFromFrame(const ORVCLayoutRect& frame) const;
    ORVCLayoutRect frameFromContentRect(const ORVCLayoutRect& content) const;

    // ---- Layout ----
    virtual void layoutAtFramePoint(QPointF point);
    // Paged placement from `point` on `page`: both come back as where the primitive was placed;
    // the page is also the answer.
    virtual ORVCLayoutContainerPtr layoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page);
    virtual double minimumHeightNeededForContainerLayout() { return frameSizeMetrics().height(); }
    virtual bool contentCanCrossContainers() const { return false; }

    // ---- Native views (the host does the work) ----
    ORVCLayoutNativeViewInfo* viewInfo() const { return m_viewInfo.get(); }
    void setViewInfo(std::unique_ptr<ORVCLayoutNativeViewInfo> info) { m_viewInfo = std::move(info); }
    bool needsViewPositioning() const { return m_needsViewPositioning; }
    void setNeedsViewPositioning(bool flag) { m_needsViewPositioning = flag; }
    bool isVisible() const { return m_isVisible; }
    void setIsVisible(bool flag) { m_isVisible = flag; }
    virtual bool allowsViewPruning() const { return true; }
    virtual bool wantsFirstResponder() const { return false; }
    // The rectangle kept in sight while the primitive has the focus (in its own space).
    virtual ORVCLayoutRect fristResponderFrame() { return contentBounds(); }

    // Where the native view goes; the content rectangle unless a primitive has its own geometry.
    virtual ORVCLayoutRect nativeViewFrame() { return contentRect(); }
    // A view for the primitive (none in the base class) and where a view goes when unloaded.
    virtual ORVCLayoutNativeViewPtr useNSViewFromCache() { return nullptr; }
    virtual void returnNSViewToCache(const ORVCLayoutNativeViewPtr&) {}
    ORVCLayoutNativeView* loadViewIfNeeded();
    void unloadViewIfNeeded();
    virtual bool addPlatformViewToSuperview(ORVCLayoutRootHost* superview, const ORVCLayoutRect& visibleRect, bool animated);
    virtual bool positionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible, const ORVCLayoutRect& visibleRect,
                                                 ORVCLayoutInsetMetrics chromeInsets);
    virtual bool prunePlatformViewFromSuperview(ORVCLayoutRootHost* superview);
    virtual bool removePlatformViewFromSuperview(ORVCLayoutRootHost* superview, bool animated);

    // ---- Drawing and hit testing ----
    virtual void drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options);
    bool shouldDrawContentWithOptions(const QVariantMap& options) const;
    void drawLayoutGuidesInRect(const ORVCLayoutRect& rect, QPainter* painter, const QVariantMap& options);
    virtual ORVCLayoutPrimitive* primitiveForFramePoint(QPointF point);
    // The alternating row colour for a primitive: asked of the container when it is a primitive
    // (so a primitive inside a row takes its row's colour); empty otherwise.
    virtual std::optional<QColor> stackIndexColorForPrimitive(ORVCLayoutPrimitive* primitive);

    // ---- Copying: a fresh primitive of the same class with the properties of this one ----
    ORVCLayoutPrimitivePtr copy() const;

    // ---- The container protocol, answered for what the primitive holds ----
    ORVCLayoutPrimitivePtr rootPrimitive() override;
    void removePrimitiveFromLayout(ORVCLayoutPrimitive* primitive) override;
    void primitiveNeedsViewAdded(ORVCLayoutPrimitive* primitive) override;
    void primitiveNeedsViewPositioning(ORVCLayoutPrimitive* primitive) override;
    void primitiveNeedsViewPruning(ORVCLayoutPrimitive* primitive) override;
    void cancelPrimitiveNeedsViewPruning(ORVCLayoutPrimitive* primitive) override;
    void primitiveNeedsViewRemoved(ORVCLayoutPrimitive* primitive) override;
    void primitiveNeedsViewResizing(ORVCLayoutPrimitive* primitive) override;
    qint32 horizontalAlignmentForPrimitive(ORVCLayoutPrimitive* primitive) override;
    qint32 verticalAlignmentForPrimitive(ORVCLayoutPrimitive* primitive) override;
    void platformViewDidBeginEditing(ORVCLayoutNativeView* view) override;
    void platformViewDidEndEditing(ORVCLayoutNativeView* view) override;
    QVariant representedObjectForPrimitive(ORVCLayoutPrimitive* primitive) override;
    orv::ObjectRef ownerForPrimitive(ORVCLayoutPrimitive* primitive) override;
    ORVCLayoutRect convertRectToContainerPrimitive(const ORVCLayoutRect& rect, ORVCLayoutPrimitive* target) override;
    bool subPrimitiveIsIncludedInLayout(ORVCLayoutPrimitive* primitive) override;
    ORVCLayoutContainerPtr layoutContainerAfter(const ORVCLayoutContainerPtr& page) override;
    ORVCLayoutRect layoutFrameForLayoutContainer(const ORVCLayoutContainerPtr& page) override;
    void scrollPrimitiveRectToVisible(const ORVCLayoutRect& rect) override;

    // Layout equivalence of the object a row shows (a) and a new arranged object (b): the same
    // object; else what a shown object implementing ORVCLayoutRepresentedObjectEquivalence answers;
    // else equal values (two other objects are never equivalent).
    static bool isEquivalentForLayout(const QVariant& a, const QVariant& b);
    static bool isSameObject(const QVariant& a, const QVariant& b);

protected:
    // The container while it lives, without taking a share of it: for the reads that walk up the
    // chain many times a layout (alignments, the inherited represented object), which the walk
    // itself cannot end.
    ORVCLayoutPrimitiveContainer* livingContainer() const { return m_container.expired() ? nullptr : m_containerAddress; }
    // Whether the children still stand where the last layout at the current size put them: set by
    // a container that places its children, cleared by every resizing of the primitive.
    bool childrenPlacedForCurrentSize() const { return m_childrenPlacedForCurrentSize; }
    void setChildrenPlacedForCurrentSize(bool flag) { m_childrenPlacedForCurrentSize = flag; }
    // A new, empty primitive of the receiver's class.
    virtual ORVCLayoutPrimitivePtr makeEmptyCopy() const { return std::make_shared<ORVCLayoutPrimitive>(); }
    // Copies the receiver's properties into a fresh primitive of its class; subclasses copy their
    // own fields after calling the base.
    virtual void copyPropertiesTo(ORVCLayoutPrimitive& copy) const;

private:
    QString m_identifier;
    QMap<QString, std::shared_ptr<ORVCLayoutBinder>> m_layoutBindings;
    ORVCLayoutPrimitiveContainerWeak m_container;
    ORVCLayoutPrimitiveContainer* m_containerAddress = nullptr; // of m_container, read only while it lives
    QVariant m_representedObject;
    ORVCLayoutXMLStylePtr m_style;
    std::unique_ptr<ORVCLayoutNativeViewInfo> m_viewInfo;
    ORVCLayoutRect m_frame;
    ORVCLayoutInsetMetrics m_insetMetrics;
    QSizeF m_constrainingFrameSize{0, 0};
    ORVCLayoutSizeMetrics m_contentSizeMetrics;
    bool m_needsContentSizeMetricsCalculated = true;
    bool m_childrenPlacedForCurrentSize = false;
    bool m_needsViewPositioning = false;
    bool m_isVisible = false;
    qint32 m_highlightStyle = 0;
    qint32 m_horizontalAligment = 0;
    qint32 m_verticalAligment = 0;
    qint32 m_level = 0;
};
