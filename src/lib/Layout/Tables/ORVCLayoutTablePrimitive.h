#pragma once
// The sectioned list behind every register, statement list and report. The data source counts
// sections and rows and hands out represented objects; the delegate may give rows their own
// heights or primitives and decide on selection. The table keeps the geometry of every row in a
// row tracker and builds row primitives only for the rows in the visible band; headers, footers and
// separators are copies of their templates reused by position. On paper (paged layout) every row is
// built and sections split between rows with repeated headers and closing footers.

#include "Layout/Containers/ORVCLayoutVerticalContainerPrimitive.h"
#include "Layout/ORVLayoutExport.h"
#include "Layout/Tables/ORVCLayoutTableRowTracker.h"

#include <QHash>

class ORVCLayoutTablePrimitive;

// A delegate answers it for a row that takes the template's height.
inline constexpr double ORVCLayoutTablePrimitiveDefaultRowHeight = -1.0;

class ORV_LAYOUT_EXPORT ORVCLayoutTablePrimitiveDataSource {
public:
    virtual ~ORVCLayoutTablePrimitiveDataSource();
    virtual qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive* table, qint64 section) = 0;
    virtual QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive* table,
                                                                      const ORVCLayoutRowIndexPath& path) = 0;
    // Empty when the data source does not count sections (one section).
    virtual std::optional<qint64> numberOfSectionsInTablePrimitive(ORVCLayoutTablePrimitive*) { return std::nullopt; }
    virtual QVariant tablePrimitiveRepresentedObjectForSectionHeader(ORVCLayoutTablePrimitive*, quint64) { return {}; }
    virtual QVariant tablePrimitiveRepresentedObjectForSectionFooter(ORVCLayoutTablePrimitive*, quint64) { return {}; }
    // The rows the table is about to lay out, in order, told before it asks for the represented
    // object of any of them (and again whenever the rows in view change), so that a data source
    // can read what those rows show together instead of row by row.
    virtual void tablePrimitiveWillLayOutRowsAtIndexPaths(ORVCLayoutTablePrimitive*, const QList<ORVCLayoutRowIndexPath>&) {}
    // The represented object of a reused row, which showed `shown` until now and is to show the
    // row at `path` (`shown` is the row's own value, not a copy). A data source may answer `shown`
    // itself, pointed at the row's new item (an object that announces its keys when it is), so
    // that the row's bindings keep their observations; by default the row gets the object any row
    // at `path` gets.
    virtual QVariant tablePrimitiveRepresentedObjectForReusedRowAtIndexPath(ORVCLayoutTablePrimitive* table,
                                                                            const ORVCLayoutRowIndexPath& path, const QVariant& shown)
    {
        (void)shown;
        return tablePrimitiveRepresentedObjectForRowAtIndexPath(table, path);
    }
};

// Every operation is optional: a delegate that does not answer one returns an empty value, and the
// table falls back to its own default.
class ORV_LAYOUT_EXPORT ORVCLayoutTablePrimitiveDelegate {
public:
    virtual ~ORVCLayoutTablePrimitiveDelegate();
    // Whether the delegate gives rows heights of their own (asked per row at each rebuild of the
    // row tracker: of the rows the next operation lists, or of every row).
    virtual bool implementsHeightForRow() const { return false; }
    virtual double tablePrimitiveHeightForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath&, double)
    {
        return ORVCLayoutTablePrimitiveDefaultRowHeight;
    }
    // The only rows whose height may differ from the template's, of every section, so that a
    // rebuild of a long table asks the heights of a few rows instead of all of them. Every row
    // not listed takes the template's height, so the list must hold each row the height operation
    // could answer another height for (listing more costs only their questions). Rows may come in
    // any order and more than once; rows outside the table are passed over. Empty (the default)
    // when the delegate cannot tell: the table asks every row of every section.
    virtual std::optional<QList<ORVCLayoutRowIndexPath>> tablePrimitiveIndexPathsOfRowsWithOwnHeights(ORVCLayoutTablePrimitive*)
    {
        return std::nullopt;
    }
    virtual ORVCLayoutPrimitivePtr tablePrimitivePrimitiveForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath&)
    {
        return nullptr;
    }
    virtual std::optional<bool> tablePrimitiveShouldShowEmptySection(ORVCLayoutTablePrimitive*, qint64) { return std::nullopt; }
    virtual std::optional<bool> tablePrimitiveShouldTrackPrimitive(ORVCLayoutTablePrimitive*, ORVCLayoutPrimitive*,
                                                                   const ORVCLayoutRowIndexPath&)
    {
        return std::nullopt;
    }
    virtual std::optional<bool> selectionShouldChangeInTablePrimitive(ORVCLayoutTablePrimitive*) { return std::nullopt; }
    virtual std::optional<ORVCLayoutIndexSet> tablePrimitiveSelectionRowIndexesForProposedSelection(ORVCLayoutTablePrimitive*,
                                                                                                    const ORVCLayoutIndexSet&)
    {
        return std::nullopt;
    }
    virtual void selectionDidChangeInTablePrimitive(ORVCLayoutTablePrimitive*) {}
    // With reused rows: the kind of a row (asked for the rows entering the band). A row leaving
    // the band shows an entering row of the kind it showed where there is one, so that less
    // changes inside it (a row whose controls come and go with what it shows keeps them).
    virtual qint64 tablePrimitiveReuseKindForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath&) { return 0; }
};

class ORV_LAYOUT_EXPORT ORVCLayoutTablePrimitive : public ORVCLayoutVerticalContainerPrimitive, public ORVCLayoutConfigurablePrimitive {
public:
    ORVCLayoutTablePrimitive();
    ~ORVCLayoutTablePrimitive() override;
    QString className() const override { return QStringLiteral("ORVCLayoutTablePrimitive"); }

    // ---- Configuration ----
    ORVCLayoutPrimitivePtr templatePrimitive() const { return m_templatePrimitive; }
    void setTemplatePrimitive(const ORVCLayoutPrimitivePtr& primitive);
    std::shared_ptr<ORVCLayoutTablePrimitiveDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(const std::shared_ptr<ORVCLayoutTablePrimitiveDataSource>& dataSource);
    std::shared_ptr<ORVCLayoutTablePrimitiveDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<ORVCLayoutTablePrimitiveDelegate>& delegate) { m_delegate = delegate; }
    // Counts, heights and empty-section flags are asked again at the next measurement.
    void reloadData();
    // Those rows changed (object or height): only they are asked again and re-measured; the other
    // rows keep their tracked heights and primitives.
    void reloadRowsAtIndexPaths(const QList<ORVCLayoutRowIndexPath>& paths);
    // Whether a row made from the template that leaves the visible band shows a row entering it
    // (given that row's represented object, its widgets kept and moved) instead of being dropped
    // while the entering row is copied from the template again. Off by default: only for tables
    // whose template rows keep nothing of their own but what their bindings show (no text being
    // typed, for one), as a kept row then shows another object.
    bool reusesRowPrimitives() const { return m_reusesRowPrimitives; }
    void setReusesRowPrimitives(bool flag)
    {
        m_reusesRowPrimitives = flag;
        if (!flag)
            m_spareRows.clear();
    }
    // The template rows kept aside for a longer band (for tests).
    qsizetype spareRowCount() const { return m_spareRows.size(); }

    // ---- Tracker ----
    // Built at first use from the data source (and the delegate's heights); empty without one.
    ORVCLayoutTableRowTrackerPtr rowTracker();
    void setRowTracker(const ORVCLayoutTableRowTrackerPtr& tracker) { m_rowTracker = tracker; }
    void updateRowTracker(ORVCLayoutTableRowTracker& tracker, QSizeF constrainingContentSize);
    const std::set<quint64>& visibleSecionIndexes() const { return m_visibleSecionIndexes; }
    const QList<ORVCLayoutRowIndexPath>& laidoutIndexPaths() const { return m_laidoutIndexPaths; }
    const std::set<ORVCLayoutRowIndexPath>& customPrimitiveIndexPaths() const { return m_customPrimitiveIndexPaths; }
    bool supressResize() const { return m_supressResize; }

    // ---- Geometry and conversion (table positions) ----
    quint64 numberOfRows() override;
    qint64 rowCountForSection(qint64 section);
    ORVCLayoutOptionalIndexPath indexPathForRowIndex(quint64 row);
    quint64 rowIndexForIndexPath(const ORVCLayoutOptionalIndexPath& path);
    ORVCLayoutOptionalIndexPath indexPathForRowWithVerticalPoistion(double y, bool pinToRow, bool above);
    std::set<quint64> visibleSectionsBetweenVerticalPoistions(double top, double bottom);
    quint64 sectionIndexForHeaderWithVerticalPoistion(double y);
    quint64 sectionIndexForFooterWithVerticalPoistion(double y);
    ORVCLayoutOptionalIndexPath indexPathForPoint(QPointF point);
    quint64 rowIndexForPoint(QPointF point) override;
    QList<ORVCLayoutRowIndexPath> indexPathsForRowsInRect(const ORVCLayoutRect& rect);
    ORVCLayoutIndexSet rowIndexesForRect(const ORVCLayoutRect& rect) override;
    QList<ORVCLayoutRowIndexPath> indexPathsForIndexPathRange(const ORVCLayoutRowIndexPath& start, const ORVCLayoutRowIndexPath& end,
                                                              bool includeStart, bool includeEnd);
    quint64 rowIndexForPrimitve(ORVCLayoutPrimitive* primitive) override;
    ORVCLayoutPrimitivePtr primitiveForRowIndex(quint64 row) override;
    ORVCLayoutRect frameForRowIndex(quint64 row) override;
    QVariant representedObjectForSectionHeader(quint64 section);
    QVariant representedObjectForSectionFooter(quint64 section);
    QPointF primtiveLocationForIndexPath(const ORVCLayoutRowIndexPath& path);
    QPointF layoutPointForPrimitive(ORVCLayoutPrimitive* primitive, QPointF origin, double center, double right);

    // ---- Rows to build ----
    bool buildPrimitivesForStartIndexPath(const ORVCLayoutOptionalIndexPath& start, const ORVCLayoutOptionalIndexPath& end);
    QList<ORVCLayoutPrimitivePtr> insertPrimitivesForIndexPaths(const QList<ORVCLayoutRowIndexPath>& paths,
                                                                const QList<qsizetype>& positions);
    virtual ORVCLayoutRect adjustRectForSubPanelPrimitives(const ORVCLayoutRect& rect) { return rect; }

    // ---- Selection hooks ----
    bool selectionShouldChange() override;
    ORVCLayoutIndexSet selectionIndexesForProposedSelection(const ORVCLayoutIndexSet& proposal) override;
    void selectionDidChange() override;
    bool shouldTrackPrimitiveForPoint(QPointF point, quint64 row) override;

    // ---- Primitive and container machinery ----
    bool childGetsRepresentedObject() const override { return false; }
    bool containerWillChangeRepresentedObject() override;
    bool containerDidChangeRepresentedObject() override;
    void containerWillChangePrimitiveOwner() override;
    void containerDidChangePrimitiveOwner() override;
    bool contentCanCrossContainers() const override { return true; }
    void primitivesRemoved(const QList<ORVCLayoutPrimitivePtr>& primitives) override;
    void removePrimitiveFromLayout(ORVCLayoutPrimitive* primitive) override;
    void setNeedsResizing(bool flag) override;
    void primitiveNeedsViewAdded(ORVCLayoutPrimitive* primitive) override;
    void primitiveNeedsViewPositioning(ORVCLayoutPrimitive* primitive) override;
    void primitiveNeedsViewResizing(ORVCLayoutPrimitive* primitive) override;
    void updateHeaderPositions() override;
    void updateFooterPositions() override;
    bool positionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible, const ORVCLayoutRect& visibleRect,
                                         ORVCLayoutInsetMetrics chromeInsets) override;
    void subPrimtivesLayoutAtFramePoint(QPointF point) override;
    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;

    // ---- Paged layout ----
    double minimumHeightNeededForContainerLayout() override;
    ORVCLayoutRect layoutFrameForLayoutContainer(const ORVCLayoutContainerPtr& page) override;
    ORVCLayoutContainerPtr subPrimtivesLayoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page) override;
    quint64 layoutExtraHeaders(QPointF startPoint, const ORVCLayoutContainerPtr& from, const ORVCLayoutContainerPtr& to, quint64 index);
    quint64 layoutExtraFooters(QPointF startPoint, const ORVCLayoutContainerPtr& from, const ORVCLayoutContainerPtr& to, quint64 index);

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVCLayoutTablePrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    // The content top, which the tracker's positions are relative to.
    double contentTop() { return contentBounds().minY(); }
    QPointF placeAligned(ORVCLayoutPrimitive& primitive, QPointF origin);
    qint32 highlightFor(const ORVCLayoutRowIndexPath& path);
    // The row primitive for a path: the delegate's, or a template copy.
    ORVCLayoutPrimitivePtr makeRowPrimitive(const ORVCLayoutRowIndexPath& path);
    void applyChangedRowHeights();
    // The delegate's heights at a tracker rebuild: of the rows it lists, or of every row.
    void askRowHeights(ORVCLayoutTablePrimitiveDelegate& tableDelegate);
    // Stores the delegate's height of a row of the tracker (a row that goes back to the
    // template's height is stored with it, as entries are never removed).
    void askRowHeight(ORVCLayoutTablePrimitiveDelegate& tableDelegate, const ORVCLayoutRowIndexPath& path);
    // The band's rows from `removals` (positions of the laid-out rows that leave it) and the
    // entering paths at their positions, template rows that leave showing entering ones.
    void rebuildReusingRows(const QList<ORVCLayoutRowIndexPath>& wanted, const QList<qsizetype>& removals,
                            const QList<ORVCLayoutRowIndexPath>& insertedPaths, const QList<qsizetype>& insertedPositions);
    bool isRowPrimitive(const ORVCLayoutPrimitive* primitive);

    ORVCLayoutPrimitivePtr m_templatePrimitive;
    std::weak_ptr<ORVCLayoutTablePrimitiveDataSource> m_dataSource;
    std::weak_ptr<ORVCLayoutTablePrimitiveDelegate> m_delegate;
    ORVCLayoutTableRowTrackerPtr m_rowTracker;
    std::set<quint64> m_visibleSecionIndexes;
    QList<ORVCLayoutRowIndexPath> m_laidoutIndexPaths;
    std::set<ORVCLayoutRowIndexPath> m_customPrimitiveIndexPaths;
    std::set<ORVCLayoutRowIndexPath> m_changedRows;
    bool m_supressResize = false;
    bool m_reusesRowPrimitives = false;
    // With reused rows: the kind each template row in the band was last given a row of.
    QHash<const ORVCLayoutPrimitive*, qint64> m_rowReuseKinds;
    qint64 reuseKindFor(const ORVCLayoutRowIndexPath& path);
    // With reused rows: template rows that left a longer band, out of the table and showing
    // nothing, taken before the template is copied again.
    static constexpr qsizetype kSpareRowCount = 4;
    QList<ORVCLayoutPrimitivePtr> m_spareRows;
};
using ORVCLayoutTablePrimitivePtr = std::shared_ptr<ORVCLayoutTablePrimitive>;
