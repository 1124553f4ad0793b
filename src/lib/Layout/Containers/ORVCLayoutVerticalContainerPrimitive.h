#pragma once
// The base of containers whose children are rows stacked from top to bottom (stacks, tables).
// It keeps three templates (separator, header, footer) multiplied into per-index copies held in
// transient containers, floats the current header and footer while the host scrolls, looks rows
// up by index, point, rectangle and primitive, keeps a selection with an anchor row, scrolls
// clear of floating parts and hands out alternating row colours. Subclasses measure and place.

#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"
#include "Layout/ORVLayoutExport.h"

#include <QColor>

#include <optional>
#include <set>

using ORVCLayoutIndexSet = std::set<quint64>;

class ORV_LAYOUT_EXPORT ORVCLayoutVerticalContainerPrimitive : public ORVCLayoutContainerPrimitive {
public:
    ORVCLayoutVerticalContainerPrimitive();
    ~ORVCLayoutVerticalContainerPrimitive() override;
    QString className() const override { return QStringLiteral("ORVCLayoutVerticalContainerPrimitive"); }

    // ---- Templates and their per-index copies ----
    ORVCLayoutPrimitivePtr separatorPrimitive() const { return m_separatorPrimitive; }
    ORVCLayoutPrimitivePtr headerPrimitive() const { return m_headerPrimitive; }
    ORVCLayoutPrimitivePtr footerPrimitive() const { return m_footerPrimitive; }
    void setSeparatorPrimitive(const ORVCLayoutPrimitivePtr& primitive);
    void setHeaderPrimitive(const ORVCLayoutPrimitivePtr& primitive);
    void setFooterPrimitive(const ORVCLayoutPrimitivePtr& primitive);
    ORVCLayoutTransientPrimitiveContainerPtr separatorContainer() const { return m_separatorContainer; }
    ORVCLayoutTransientPrimitiveContainerPtr headerContainer() const { return m_headerContainer; }
    ORVCLayoutTransientPrimitiveContainerPtr footerContainer() const { return m_footerContainer; }
    void setSeparatorContainer(const ORVCLayoutTransientPrimitiveContainerPtr& container);
    void setHeaderContainer(const ORVCLayoutTransientPrimitiveContainerPtr& container);
    void setFooterContainer(const ORVCLayoutTransientPrimitiveContainerPtr& container);
    ORVCLayoutPrimitivePtr separatorPrimitiveForIndex(quint64 index, bool createIfNeeded);
    ORVCLayoutPrimitivePtr headerPrimitiveForIndex(quint64 index, bool createIfNeeded);
    ORVCLayoutPrimitivePtr footerPrimitiveForIndex(quint64 index, bool createIfNeeded);
    // Keep copies 0 to index − 1.
    void removeSeparatorsAfterIndex(quint64 index);
    void removeHeadersAfterIndex(quint64 index);
    void removeFootersAfterIndex(quint64 index);
    // Place header and footer copies at their natural positions (subclasses).
    virtual void updateHeaderPositions() {}
    virtual void updateFooterPositions() {}

    // ---- Floating ----
    bool floatHeader() const { return m_floatHeader; }
    void setFloatHeader(bool flag);
    bool floatFooter() const { return m_floatFooter; }
    void setFloatFooter(bool flag);
    bool subPrimtivesPositionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible, const ORVCLayoutRect& visibleRect,
                                                     ORVCLayoutInsetMetrics chromeInsets) override;
    void setLevel(qint32 level) override;

    // ---- Rows ----
    virtual quint64 numberOfRows() { return quint64(primitiveCount()); }
    virtual ORVCLayoutPrimitivePtr primitiveForRowIndex(quint64 index);
    virtual ORVCLayoutRect frameForRowIndex(quint64 index);
    // The last row whose top is at or above the point; not found above the first row.
    virtual quint64 rowIndexForPoint(QPointF point);
    // Rows from the one at the top-left corner to the one at the bottom-left corner; empty for a
    // rectangle that ends above the first row.
    virtual ORVCLayoutIndexSet rowIndexesForRect(const ORVCLayoutRect& rect);
    virtual quint64 rowIndexForPrimitve(ORVCLayoutPrimitive* primitive);

    // ---- Selection (modes: 0 replace, 1 extend from the anchor, 2 toggle one row) ----
    const ORVCLayoutIndexSet& selectedRowIndexes() const { return m_selectedRowIndexes; }
    void setSelectedRowIndexes(const ORVCLayoutIndexSet& indexes);
    quint64 lastSelectedRowIndex() const { return m_lastSelectedRowIndex; }
    void setLastSelectedRowIndex(quint64 index) { m_lastSelectedRowIndex = index; }
    void selectRowIndex(quint64 row, qint64 mode);
    void deselectRowIndex(quint64 row);
    void toggleSelectedRowsToIndex(quint64 row, qint64 mode);
    quint64 toggleSelectedRowsToIndex(quint64 row, quint64 anchor, qint64 mode);
    // Directions: 0 up, 1 down, 2 first row, 3 last row.
    void moveSelection(quint64 direction, qint64 mode);
    ORVCLayoutIndexSet updateSelectedRowIndexsWithProposedSelectedRowIndexs(const ORVCLayoutIndexSet& proposal);
    void invalidateSelectedPrimitives();
    qint32 rowHilightStyle() const { return m_rowHilightStyle; }
    void setRowHilightStyle(qint32 style) { m_rowHilightStyle = style; }
    virtual bool selectionShouldChange() { return true; }
    virtual ORVCLayoutIndexSet selectionIndexesForProposedSelection(const ORVCLayoutIndexSet& proposal) { return proposal; }
    virtual void selectionDidChange() {}
    virtual bool shouldTrackPrimitiveForPoint(QPointF, quint64) { return false; }

    // ---- Scrolling and colours ----
    void scrollPrimitiveRectToVisible(const ORVCLayoutRect& rect) override;
    void scrollRowIndexToVisible(quint64 index);
    const std::optional<QList<QColor>>& stackIndexColors() const { return m_stackIndexColors; }
    void setStackIndexColors(const std::optional<QList<QColor>>& colors) { m_stackIndexColors = colors; }
    std::optional<QColor> stackIndexColorForPrimitive(ORVCLayoutPrimitive* primitive) override;

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

    bool containerWillChangeRepresentedObject() override;
    bool containerDidChangeRepresentedObject() override;
    void containerWillChangePrimitiveOwner() override;
    void containerDidChangePrimitiveOwner() override;
    QVariant representedObjectForPrimitive(ORVCLayoutPrimitive* primitive) override;

protected:
    bool transientContainerFloatsOverContent(const ORVCLayoutTransientPrimitiveContainer& transient) const override
    {
        return (m_floatHeader && &transient == m_headerContainer.get()) || (m_floatFooter && &transient == m_footerContainer.get());
    }
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVCLayoutVerticalContainerPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    enum class Part {
        Separator,
        Header,
        Footer
    };
    ORVCLayoutPrimitivePtr& templateFor(Part part);
    ORVCLayoutTransientPrimitiveContainerPtr& transientFor(Part part);
    void setTemplate(Part part, const ORVCLayoutPrimitivePtr& primitive);
    void setTransient(Part part, const ORVCLayoutTransientPrimitiveContainerPtr& container);
    qint32 transientLevel(Part part) const;
    ORVCLayoutPrimitivePtr copyForIndex(Part part, quint64 index, bool createIfNeeded);
    void removeCopiesAfterIndex(Part part, quint64 index);
    bool isTemplate(ORVCLayoutPrimitive* primitive) const;
    void forEachTemplate(const std::function<void(ORVCLayoutPrimitive&)>& action) const;

    ORVCLayoutPrimitivePtr m_separatorPrimitive;
    ORVCLayoutPrimitivePtr m_headerPrimitive;
    ORVCLayoutPrimitivePtr m_footerPrimitive;
    ORVCLayoutTransientPrimitiveContainerPtr m_separatorContainer;
    ORVCLayoutTransientPrimitiveContainerPtr m_headerContainer;
    ORVCLayoutTransientPrimitiveContainerPtr m_footerContainer;
    bool m_floatHeader = false;
    bool m_floatFooter = false;
    qint32 m_rowHilightStyle = 0;
    std::optional<QList<QColor>> m_stackIndexColors;
    ORVCLayoutIndexSet m_selectedRowIndexes;
    quint64 m_lastSelectedRowIndex = ORVCLayoutNotFound;
};
using ORVCLayoutVerticalContainerPrimitivePtr = std::shared_ptr<ORVCLayoutVerticalContainerPrimitive>;
