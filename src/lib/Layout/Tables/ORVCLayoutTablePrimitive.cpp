#include "Layout/Tables/ORVCLayoutTablePrimitive.h"

#include "Layout/Primitives/ORVCLayoutContainer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <vector>

ORVCLayoutTablePrimitiveDataSource::~ORVCLayoutTablePrimitiveDataSource() = default;
ORVCLayoutTablePrimitiveDelegate::~ORVCLayoutTablePrimitiveDelegate() = default;

namespace {

double heightOf(const ORVCLayoutPrimitivePtr& primitive)
{
    return primitive ? primitive->frameSizeMetrics().height() : 0;
}

// Sets a flag for the duration of a scope.
class TableSuppression {
public:
    explicit TableSuppression(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~TableSuppression() { m_flag = m_previous; }
    TableSuppression(const TableSuppression&) = delete;
    TableSuppression& operator=(const TableSuppression&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

} // namespace

ORVCLayoutTablePrimitive::ORVCLayoutTablePrimitive() = default;

ORVCLayoutTablePrimitive::~ORVCLayoutTablePrimitive()
{
    if (m_templatePrimitive)
        m_templatePrimitive->setContainer(nullptr);
}

// ---- Configuration ----

void ORVCLayoutTablePrimitive::setTemplatePrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    if (primitive == m_templatePrimitive)
        return;
    if (m_templatePrimitive)
        m_templatePrimitive->setContainer(nullptr);
    m_templatePrimitive = primitive ? primitive->copy() : nullptr;
    if (m_templatePrimitive)
        m_templatePrimitive->setContainer(asContainer());
    m_spareRows.clear(); // copies of the old template
}

void ORVCLayoutTablePrimitive::setDataSource(const std::shared_ptr<ORVCLayoutTablePrimitiveDataSource>& dataSource)
{
    if (dataSource == m_dataSource.lock() && (dataSource || m_dataSource.expired()))
        return;
    m_dataSource = dataSource;
    setPrimitives({});
    m_rowReuseKinds.clear();
    m_spareRows.clear();
    m_laidoutIndexPaths.clear();
    m_visibleSecionIndexes.clear();
    reloadData();
}

void ORVCLayoutTablePrimitive::reloadData()
{
    m_rowTracker = nullptr;
    m_changedRows.clear();
    setNeedsResizing(true);
}

void ORVCLayoutTablePrimitive::reloadRowsAtIndexPaths(const QList<ORVCLayoutRowIndexPath>& paths)
{
    for (const ORVCLayoutRowIndexPath& path : paths)
        m_changedRows.insert(path);
    for (qsizetype i = 0; i < m_laidoutIndexPaths.size(); ++i)
        if (m_changedRows.count(m_laidoutIndexPaths[i]))
            primitives()[i]->setNeedsResizing(true);
    setNeedsResizing(true);
}

// ---- Tracker ----

ORVCLayoutTableRowTrackerPtr ORVCLayoutTablePrimitive::rowTracker()
{
    if (m_rowTracker)
        return m_rowTracker;
    const auto source = dataSource();
    if (!source)
        return nullptr;
    // The constraining content size is already less the insets; they are not taken off again.
    const QSizeF size = constrainingContentSize();
    m_rowTracker = std::make_shared<ORVCLayoutTableRowTracker>();
    m_changedRows.clear();
    const qint64 sectionCount = std::max<qint64>(0, source->numberOfSectionsInTablePrimitive(this).value_or(1));
    QList<ORVCLayoutTableSectionTrackerPtr> sections;
    sections.reserve(sectionCount);
    for (qint64 i = 0; i < sectionCount; ++i) {
        auto section = std::make_shared<ORVCLayoutTableSectionTracker>();
        section->setRowCount(std::max<qint64>(0, source->tablePrimitiveNumberOfRowsInSection(this, i)));
        sections.append(section);
    }
    m_rowTracker->setSections(sections);
    updateRowTracker(*m_rowTracker, size);
    const auto tableDelegate = delegate();
    if (tableDelegate) {
        for (qint64 i = 0; i < sectionCount; ++i)
            if (const auto show = tableDelegate->tablePrimitiveShouldShowEmptySection(this, i))
                sections[i]->setShowEmptySection(*show);
        if (tableDelegate->implementsHeightForRow())
            askRowHeights(*tableDelegate);
    }
    return m_rowTracker;
}

void ORVCLayoutTablePrimitive::askRowHeights(ORVCLayoutTablePrimitiveDelegate& tableDelegate)
{
    if (const auto listed = tableDelegate.tablePrimitiveIndexPathsOfRowsWithOwnHeights(this)) {
        for (const ORVCLayoutRowIndexPath& path : std::set<ORVCLayoutRowIndexPath>(listed->cbegin(), listed->cend()))
            if (m_rowTracker->isValidRowAtIndexPath(path))
                askRowHeight(tableDelegate, path);
        return;
    }
    const qint64 sectionCount = m_rowTracker->sectionCount();
    for (qint64 section = 0; section < sectionCount; ++section) {
        const qint64 rowCount = m_rowTracker->rowCountForSection(section);
        for (qint64 row = 0; row < rowCount; ++row)
            askRowHeight(tableDelegate, {quint64(section), quint64(row)});
    }
}

void ORVCLayoutTablePrimitive::askRowHeight(ORVCLayoutTablePrimitiveDelegate& tableDelegate, const ORVCLayoutRowIndexPath& path)
{
    ORVCLayoutTableSectionTracker& section = *m_rowTracker->sections()[qsizetype(path.section)];
    const double height = tableDelegate.tablePrimitiveHeightForRowAtIndexPath(this, path, section.defaultRowHeight());
    const qint64 row = qint64(path.row);
    if (height != ORVCLayoutTablePrimitiveDefaultRowHeight)
        section.setHeight(height, row);
    else if (section.heightForRow(row) != section.defaultRowHeight())
        section.setHeight(section.defaultRowHeight(), row);
}

void ORVCLayoutTablePrimitive::updateRowTracker(ORVCLayoutTableRowTracker& tracker, QSizeF size)
{
    const auto measure = [&](const ORVCLayoutPrimitivePtr& model, const ORVCLayoutTransientPrimitiveContainerPtr& copies) {
        if (!model)
            return 0.0;
        if (copies)
            for (const ORVCLayoutPrimitivePtr& copy : copies->primitives())
                copy->setConstrainingFrameSize(size);
        model->setConstrainingFrameSize(size);
        return model->frameSizeMetrics().height();
    };
    const double rowHeight = measure(m_templatePrimitive, nullptr);
    const double separatorHeight = measure(separatorPrimitive(), separatorContainer());
    const double headerHeight = measure(headerPrimitive(), headerContainer());
    const double footerHeight = measure(footerPrimitive(), footerContainer());
    for (const ORVCLayoutTableSectionTrackerPtr& section : tracker.sections()) {
        section->setDefaultRowHeight(rowHeight);
        section->setSeperatorHeight(separatorHeight);
        section->setHeaderHeight(headerHeight);
        section->setFooterHeight(footerHeight);
    }
}

void ORVCLayoutTablePrimitive::applyChangedRowHeights()
{
    const auto tableDelegate = delegate();
    if (!m_rowTracker || m_changedRows.empty())
        return;
    if (tableDelegate && tableDelegate->implementsHeightForRow())
        for (const ORVCLayoutRowIndexPath& path : m_changedRows)
            if (m_rowTracker->isValidRowAtIndexPath(path))
                askRowHeight(*tableDelegate, path);
    m_changedRows.clear();
}

// ---- Geometry and conversion ----

quint64 ORVCLayoutTablePrimitive::numberOfRows()
{
    const auto tracker = rowTracker();
    return tracker ? quint64(tracker->rowCount()) : 0;
}

qint64 ORVCLayoutTablePrimitive::rowCountForSection(qint64 section)
{
    const auto tracker = rowTracker();
    return tracker ? tracker->rowCountForSection(section) : 0;
}

ORVCLayoutOptionalIndexPath ORVCLayoutTablePrimitive::indexPathForRowIndex(quint64 row)
{
    const auto tracker = rowTracker();
    if (!tracker || row == ORVCLayoutNotFound)
        return std::nullopt;
    quint64 first = 0;
    for (qint64 s = 0; s < tracker->sectionCount(); ++s) {
        const quint64 count = quint64(tracker->rowCountForSection(s));
        if (row < first + count)
            return ORVCLayoutRowIndexPath{quint64(s), row - first};
        first += count;
    }
    return std::nullopt;
}

quint64 ORVCLayoutTablePrimitive::rowIndexForIndexPath(const ORVCLayoutOptionalIndexPath& path)
{
    const auto tracker = rowTracker();
    if (!path || !tracker || path->section >= quint64(tracker->sectionCount()))
        return ORVCLayoutNotFound;
    quint64 index = path->row;
    for (quint64 s = 0; s < path->section; ++s)
        index += quint64(tracker->rowCountForSection(qint64(s)));
    return index;
}

ORVCLayoutOptionalIndexPath ORVCLayoutTablePrimitive::indexPathForRowWithVerticalPoistion(double y, bool pinToRow, bool above)
{
    const auto tracker = rowTracker();
    return tracker ? tracker->rowWithVerticalPoistion(y - contentTop(), pinToRow, above) : std::nullopt;
}

std::set<quint64> ORVCLayoutTablePrimitive::visibleSectionsBetweenVerticalPoistions(double top, double bottom)
{
    const auto tracker = rowTracker();
    const double origin = contentTop();
    return tracker ? tracker->visibleSectionsBetweenVerticalPoistions(top - origin, bottom - origin) : std::set<quint64>();
}

quint64 ORVCLayoutTablePrimitive::sectionIndexForHeaderWithVerticalPoistion(double y)
{
    const auto tracker = rowTracker();
    return tracker ? tracker->sectionHeaderWithVerticalPoistion(y - contentTop()) : ORVCLayoutNotFound;
}

quint64 ORVCLayoutTablePrimitive::sectionIndexForFooterWithVerticalPoistion(double y)
{
    const auto tracker = rowTracker();
    return tracker ? tracker->sectionFooterWithVerticalPoistion(y - contentTop()) : ORVCLayoutNotFound;
}

ORVCLayoutOptionalIndexPath ORVCLayoutTablePrimitive::indexPathForPoint(QPointF point)
{
    const ORVCLayoutOptionalIndexPath path = indexPathForRowWithVerticalPoistion(point.y(), false, false);
    if (!path)
        return std::nullopt;
    if (sectionIndexForHeaderWithVerticalPoistion(point.y()) != ORVCLayoutNotFound
        || sectionIndexForFooterWithVerticalPoistion(point.y()) != ORVCLayoutNotFound)
        return std::nullopt;
    return path;
}

quint64 ORVCLayoutTablePrimitive::rowIndexForPoint(QPointF point)
{
    return rowIndexForIndexPath(indexPathForPoint(point));
}

QList<ORVCLayoutRowIndexPath> ORVCLayoutTablePrimitive::indexPathsForRowsInRect(const ORVCLayoutRect& rect)
{
    if (!rect.intersects(contentBounds()))
        return {};
    const auto start = indexPathForRowWithVerticalPoistion(rect.minY(), true, true);
    const auto end = indexPathForRowWithVerticalPoistion(rect.maxY(), true, false);
    if (!start || !end)
        return {};
    return indexPathsForIndexPathRange(*start, *end, true, true);
}

// The container's answer looks the bottom edge up without pinning to a row, and a table's row lookup
// finds none past the last row: a table wholly in view (its visible rectangle ends at its last row's
// bottom) answered no rows at all, so it outlined nothing for its row menu or a drop.
ORVCLayoutIndexSet ORVCLayoutTablePrimitive::rowIndexesForRect(const ORVCLayoutRect& rect)
{
    ORVCLayoutIndexSet rows;
    if (rect.isNull())
        return rows;
    for (const ORVCLayoutRowIndexPath& path : indexPathsForRowsInRect(rect))
        rows.insert(rowIndexForIndexPath(path));
    return rows;
}

QList<ORVCLayoutRowIndexPath> ORVCLayoutTablePrimitive::indexPathsForIndexPathRange(const ORVCLayoutRowIndexPath& start,
                                                                                    const ORVCLayoutRowIndexPath& end, bool includeStart,
                                                                                    bool includeEnd)
{
    QList<ORVCLayoutRowIndexPath> paths;
    const auto tracker = rowTracker();
    if (!tracker)
        return paths;
    const quint64 lastSection = std::min<quint64>(end.section, quint64(std::max<qint64>(0, tracker->sectionCount() - 1)));
    for (quint64 s = start.section; s <= lastSection && s < quint64(tracker->sectionCount()); ++s) {
        const quint64 count = quint64(tracker->rowCountForSection(qint64(s)));
        if (count == 0)
            continue;
        const quint64 from = s == start.section ? start.row : 0;
        const quint64 to = s == end.section ? std::min(end.row, count - 1) : count - 1;
        for (quint64 r = from; r <= to; ++r) {
            const ORVCLayoutRowIndexPath path{s, r};
            if ((path == start && !includeStart) || (path == end && !includeEnd))
                continue;
            paths.append(path);
        }
    }
    return paths;
}

quint64 ORVCLayoutTablePrimitive::rowIndexForPrimitve(ORVCLayoutPrimitive* primitive)
{
    const quint64 position = ORVCLayoutVerticalContainerPrimitive::rowIndexForPrimitve(primitive);
    if (position == ORVCLayoutNotFound || position >= quint64(m_laidoutIndexPaths.size()))
        return ORVCLayoutNotFound;
    return rowIndexForIndexPath(m_laidoutIndexPaths[qsizetype(position)]);
}

ORVCLayoutPrimitivePtr ORVCLayoutTablePrimitive::primitiveForRowIndex(quint64 row)
{
    const ORVCLayoutOptionalIndexPath path = indexPathForRowIndex(row);
    if (!path)
        return nullptr;
    const auto found = std::lower_bound(m_laidoutIndexPaths.cbegin(), m_laidoutIndexPaths.cend(), *path);
    if (found == m_laidoutIndexPaths.cend() || *found != *path)
        return nullptr;
    const qsizetype position = found - m_laidoutIndexPaths.cbegin();
    const QList<ORVCLayoutPrimitivePtr> rows = primitives();
    return position < rows.size() ? rows[position] : nullptr;
}

ORVCLayoutRect ORVCLayoutTablePrimitive::frameForRowIndex(quint64 row)
{
    const ORVCLayoutOptionalIndexPath path = indexPathForRowIndex(row);
    const auto tracker = rowTracker();
    if (!path || !tracker)
        return ORVCLayoutRect::nullRect();
    // Rows span the content, not the frame: with insets the frame's width reaches past the rows (and past
    // the table's widget, which covers only the content).
    const ORVCLayoutRect content = contentBounds();
    return ORVCLayoutRect(content.x, content.minY() + tracker->topOfRowForIndexPath(*path), content.width,
                          tracker->heightOfRowForIndexPath(*path));
}

QVariant ORVCLayoutTablePrimitive::representedObjectForSectionHeader(quint64 section)
{
    const auto source = dataSource();
    return source ? source->tablePrimitiveRepresentedObjectForSectionHeader(this, section) : QVariant();
}

QVariant ORVCLayoutTablePrimitive::representedObjectForSectionFooter(quint64 section)
{
    const auto source = dataSource();
    return source ? source->tablePrimitiveRepresentedObjectForSectionFooter(this, section) : QVariant();
}

QPointF ORVCLayoutTablePrimitive::primtiveLocationForIndexPath(const ORVCLayoutRowIndexPath& path)
{
    const auto tracker = rowTracker();
    const ORVCLayoutRect content = contentBounds();
    return QPointF(content.minX(), content.minY() + (tracker ? tracker->topOfRowForIndexPath(path) : 0));
}

QPointF ORVCLayoutTablePrimitive::layoutPointForPrimitive(ORVCLayoutPrimitive* primitive, QPointF origin, double center, double right)
{
    qint32 code = primitive ? primitive->horizontalAlignmentForPrimitive(primitive) : 0;
    if (code < 1 || code > 4)
        code = horizontalAligment();
    const ORVCLayoutSizeMetrics m = primitive ? primitive->frameSizeMetrics() : ORVCLayoutSizeMetrics();
    switch (code) {
    case 2:
        return QPointF(origin.x() + center - m.width() * 0.5, origin.y());
    case 3:
        return QPointF(origin.x() + right - m.width(), origin.y());
    case 4:
        return QPointF(origin.x() + center - m.weightedHorizontalCenter, origin.y());
    default:
        return origin;
    }
}

QPointF ORVCLayoutTablePrimitive::placeAligned(ORVCLayoutPrimitive& primitive, QPointF origin)
{
    const ORVCLayoutRect content = contentBounds();
    const QPointF point = layoutPointForPrimitive(&primitive, origin, content.midX() - content.minX(), content.maxX() - content.minX());
    primitive.layoutAtFramePoint(point);
    return point;
}

// ---- Rows to build ----

qint32 ORVCLayoutTablePrimitive::highlightFor(const ORVCLayoutRowIndexPath& path)
{
    return selectedRowIndexes().count(rowIndexForIndexPath(path)) ? rowHilightStyle() : 0;
}

ORVCLayoutPrimitivePtr ORVCLayoutTablePrimitive::makeRowPrimitive(const ORVCLayoutRowIndexPath& path)
{
    if (const auto tableDelegate = delegate())
        if (ORVCLayoutPrimitivePtr custom = tableDelegate->tablePrimitivePrimitiveForRowAtIndexPath(this, path)) {
            custom->setConstrainingFrameSize(constrainingContentSize());
            m_customPrimitiveIndexPaths.insert(path);
            return custom;
        }
    m_customPrimitiveIndexPaths.erase(path);
    return m_templatePrimitive ? m_templatePrimitive->copy() : std::make_shared<ORVCLayoutPrimitive>();
}

QList<ORVCLayoutPrimitivePtr> ORVCLayoutTablePrimitive::insertPrimitivesForIndexPaths(const QList<ORVCLayoutRowIndexPath>& paths,
                                                                                      const QList<qsizetype>& positions)
{
    const auto source = dataSource();
    QList<ORVCLayoutPrimitivePtr> made;
    made.reserve(paths.size());
    for (const ORVCLayoutRowIndexPath& path : paths) {
        ORVCLayoutPrimitivePtr row = makeRowPrimitive(path);
        if (source)
            row->setRepresentedObject(source->tablePrimitiveRepresentedObjectForRowAtIndexPath(this, path));
        row->setHighlightStyle(highlightFor(path));
        if (m_reusesRowPrimitives && !m_customPrimitiveIndexPaths.count(path))
            m_rowReuseKinds.insert(row.get(), reuseKindFor(path));
        made.append(row);
    }
    insertPrimitivesAtIndexes(made, positions);
    if (m_rowReuseKinds.size() > 2 * primitives().size() + 16) { // rows dropped without a rebuild
        QHash<const ORVCLayoutPrimitive*, qint64> kept;
        for (const ORVCLayoutPrimitivePtr& row : primitives())
            if (const auto kind = m_rowReuseKinds.constFind(row.get()); kind != m_rowReuseKinds.constEnd())
                kept.insert(row.get(), *kind);
        m_rowReuseKinds = std::move(kept);
    }
    return made;
}

bool ORVCLayoutTablePrimitive::buildPrimitivesForStartIndexPath(const ORVCLayoutOptionalIndexPath& start,
                                                                const ORVCLayoutOptionalIndexPath& end)
{
    if (!start || !end)
        return false;
    const QList<ORVCLayoutRowIndexPath> wanted = indexPathsForIndexPathRange(*start, *end, true, true);
    const QList<ORVCLayoutRowIndexPath>& current = m_laidoutIndexPaths;
    QList<qsizetype> removals;
    QList<ORVCLayoutRowIndexPath> insertedPaths;
    QList<qsizetype> insertedPositions;
    qsizetype j = 0;
    qsizetype i = 0;
    while (j < current.size() && i < wanted.size()) {
        if (current[j] == wanted[i]) {
            ++j;
            ++i;
        } else if (current[j] < wanted[i]) {
            removals.append(j++);
        } else {
            insertedPaths.append(wanted[i]);
            insertedPositions.append(i++);
        }
    }
    for (; j < current.size(); ++j)
        removals.append(j);
    for (; i < wanted.size(); ++i) {
        insertedPaths.append(wanted[i]);
        insertedPositions.append(i);
    }
    if (removals.isEmpty() && insertedPaths.isEmpty())
        return false;
    if (!insertedPaths.isEmpty())
        if (const auto source = dataSource())
            source->tablePrimitiveWillLayOutRowsAtIndexPaths(this, wanted);
    TableSuppression suppress(m_supressResize);
    if (m_reusesRowPrimitives && !removals.isEmpty() && !insertedPaths.isEmpty()) {
        rebuildReusingRows(wanted, removals, insertedPaths, insertedPositions);
        return true;
    }
    removePrimitivesAtIndexes(removals);
    // The kept rows are in order after the removals, so inserting at the wanted positions merges.
    m_laidoutIndexPaths = wanted;
    (void)insertPrimitivesForIndexPaths(insertedPaths, insertedPositions); // the new rows are in the container now
    return true;
}

qint64 ORVCLayoutTablePrimitive::reuseKindFor(const ORVCLayoutRowIndexPath& path)
{
    const auto tableDelegate = delegate();
    return tableDelegate ? tableDelegate->tablePrimitiveReuseKindForRowAtIndexPath(this, path) : 0;
}

void ORVCLayoutTablePrimitive::rebuildReusingRows(const QList<ORVCLayoutRowIndexPath>& wanted, const QList<qsizetype>& removals,
                                                  const QList<ORVCLayoutRowIndexPath>& insertedPaths,
                                                  const QList<qsizetype>& insertedPositions)
{
    const auto source = dataSource();
    const auto tableDelegate = delegate();
    // The entering rows the delegate gives primitives of their own; the others take the template.
    QList<ORVCLayoutPrimitivePtr> custom;
    QList<qint64> kinds; // of the entering template rows, by entering position
    custom.reserve(insertedPaths.size());
    kinds.reserve(insertedPaths.size());
    qsizetype templateRows = 0;
    for (const ORVCLayoutRowIndexPath& path : insertedPaths) {
        custom.append(tableDelegate ? tableDelegate->tablePrimitivePrimitiveForRowAtIndexPath(this, path) : nullptr);
        kinds.append(custom.constLast() ? 0 : reuseKindFor(path));
        if (!custom.constLast())
            ++templateRows;
    }
    // The leaving template rows can show entering ones; the rest go.
    const QList<ORVCLayoutPrimitivePtr> rows = primitives();
    std::set<qsizetype> leaving(removals.cbegin(), removals.cend());
    QList<ORVCLayoutPrimitivePtr> candidates;
    QList<qsizetype> dropped;
    for (const qsizetype position : removals) {
        const bool templateRow = position < rows.size() && position < m_laidoutIndexPaths.size()
            && !m_customPrimitiveIndexPaths.count(m_laidoutIndexPaths[position]);
        if (templateRow)
            candidates.append(rows[position]);
        else
            dropped.append(position);
    }
    // Each entering template row takes a leaving row of its kind first, in order; the ones left
    // over take the remaining leaving rows in order. Leaving rows nobody takes go.
    QList<qsizetype> taken(insertedPaths.size(), -1); // candidate index by entering position
    std::vector<bool> used(size_t(candidates.size()), false);
    qsizetype unmatched = 0;
    for (qsizetype e = 0; e < insertedPaths.size(); ++e) {
        if (custom[e])
            continue;
        for (qsizetype c = 0; c < candidates.size(); ++c)
            if (!used[size_t(c)] && m_rowReuseKinds.value(candidates[c].get(), 0) == kinds[e]) {
                taken[e] = c;
                used[size_t(c)] = true;
                break;
            }
        if (taken[e] < 0)
            ++unmatched;
    }
    for (qsizetype e = 0, c = 0; unmatched > 0 && e < insertedPaths.size(); ++e) {
        if (custom[e] || taken[e] >= 0)
            continue;
        while (c < candidates.size() && used[size_t(c)])
            ++c;
        if (c == candidates.size())
            break;
        taken[e] = c;
        used[size_t(c)] = true;
        --unmatched;
    }
    // Leaving template rows nobody takes go, and a few of them are kept aside (out of the table,
    // showing nothing once removed) for a longer band to come: a band a row longer than the last
    // one (the first screen under the header, a short last screen) then takes one of them instead
    // of copying the template again.
    QList<ORVCLayoutPrimitivePtr> spares;
    for (qsizetype c = 0; c < candidates.size(); ++c)
        if (!used[size_t(c)]) {
            dropped.append(rows.indexOf(candidates[c]));
            if (m_spareRows.size() + spares.size() < kSpareRowCount)
                spares.append(candidates[c]);
        }
    std::sort(dropped.begin(), dropped.end());
    // The rows in the band's order: the staying ones as they were, the reused ones where entering
    // template rows go; rows made anew are inserted after.
    QList<ORVCLayoutPrimitivePtr> ordered;
    ordered.reserve(wanted.size());
    QList<ORVCLayoutPrimitivePtr> reused;
    QList<ORVCLayoutRowIndexPath> reusedPaths;
    QList<ORVCLayoutPrimitivePtr> made;
    QList<qsizetype> madePositions;
    QHash<const ORVCLayoutPrimitive*, qint64> reuseKinds;
    qsizetype staying = 0;
    qsizetype entering = 0;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        if (entering < insertedPositions.size() && insertedPositions[entering] == i) {
            const qsizetype e = entering++;
            const ORVCLayoutRowIndexPath& path = insertedPaths[e];
            ORVCLayoutPrimitivePtr row = custom[e];
            if (row) {
                row->setConstrainingFrameSize(constrainingContentSize());
                m_customPrimitiveIndexPaths.insert(path);
            } else {
                m_customPrimitiveIndexPaths.erase(path);
                if (taken[e] >= 0) {
                    const ORVCLayoutPrimitivePtr& spare = candidates[taken[e]];
                    ordered.append(spare);
                    reused.append(spare);
                    reusedPaths.append(path);
                    reuseKinds.insert(spare.get(), kinds[e]);
                    continue;
                }
                // A row kept from an earlier, longer band before a new copy of the template.
                if (!m_spareRows.isEmpty())
                    row = m_spareRows.takeLast();
                else
                    row = m_templatePrimitive ? m_templatePrimitive->copy() : std::make_shared<ORVCLayoutPrimitive>();
                reuseKinds.insert(row.get(), kinds[e]);
            }
            if (source)
                row->setRepresentedObject(source->tablePrimitiveRepresentedObjectForRowAtIndexPath(this, path));
            row->setHighlightStyle(highlightFor(path));
            made.append(row);
            madePositions.append(i);
            continue;
        }
        while (staying < rows.size() && leaving.count(staying))
            ++staying;
        if (staying < rows.size()) {
            const ORVCLayoutPrimitivePtr& row = rows[staying++];
            if (const auto kind = m_rowReuseKinds.constFind(row.get()); kind != m_rowReuseKinds.constEnd())
                reuseKinds.insert(row.get(), *kind);
            ordered.append(row);
        }
    }
    removePrimitivesAtIndexes(dropped);
    m_spareRows += spares;
    setPrimitivesPrivate(ordered);
    m_laidoutIndexPaths = wanted;
    m_rowReuseKinds = std::move(reuseKinds); // the band's rows only
    for (qsizetype i = 0; i < reused.size(); ++i) {
        if (source) {
            // The row's own object itself, not a copy: a source can tell whether anything but the row holds it.
            const QVariant& shown = reused[i]->ownRepresentedObject();
            reused[i]->setRepresentedObject(source->tablePrimitiveRepresentedObjectForReusedRowAtIndexPath(this, reusedPaths[i], shown));
        }
        reused[i]->setHighlightStyle(highlightFor(reusedPaths[i]));
    }
    insertPrimitivesAtIndexes(made, madePositions);
}

// ---- Selection hooks ----

bool ORVCLayoutTablePrimitive::selectionShouldChange()
{
    const auto tableDelegate = delegate();
    return !tableDelegate || tableDelegate->selectionShouldChangeInTablePrimitive(this).value_or(true);
}

ORVCLayoutIndexSet ORVCLayoutTablePrimitive::selectionIndexesForProposedSelection(const ORVCLayoutIndexSet& proposal)
{
    const auto tableDelegate = delegate();
    if (!tableDelegate)
        return proposal;
    return tableDelegate->tablePrimitiveSelectionRowIndexesForProposedSelection(this, proposal).value_or(proposal);
}

void ORVCLayoutTablePrimitive::selectionDidChange()
{
    if (const auto tableDelegate = delegate())
        tableDelegate->selectionDidChangeInTablePrimitive(this);
}

bool ORVCLayoutTablePrimitive::shouldTrackPrimitiveForPoint(QPointF point, quint64 row)
{
    const auto tableDelegate = delegate();
    const ORVCLayoutOptionalIndexPath path = indexPathForRowIndex(row);
    const ORVCLayoutPrimitivePtr rowPrimitive = primitiveForRowIndex(row);
    if (!tableDelegate || !path || !rowPrimitive)
        return false;
    return tableDelegate->tablePrimitiveShouldTrackPrimitive(this, rowPrimitive->primitiveForFramePoint(point), *path).value_or(false);
}

// ---- Machinery ----

bool ORVCLayoutTablePrimitive::containerWillChangeRepresentedObject()
{
    const bool result = ORVCLayoutVerticalContainerPrimitive::containerWillChangeRepresentedObject();
    if (result && m_templatePrimitive)
        m_templatePrimitive->containerWillChangeRepresentedObject();
    return result;
}

bool ORVCLayoutTablePrimitive::containerDidChangeRepresentedObject()
{
    const bool result = ORVCLayoutVerticalContainerPrimitive::containerDidChangeRepresentedObject();
    if (result && m_templatePrimitive)
        m_templatePrimitive->containerDidChangeRepresentedObject();
    return result;
}

void ORVCLayoutTablePrimitive::containerWillChangePrimitiveOwner()
{
    ORVCLayoutVerticalContainerPrimitive::containerWillChangePrimitiveOwner();
    if (m_templatePrimitive)
        m_templatePrimitive->containerWillChangePrimitiveOwner();
}

void ORVCLayoutTablePrimitive::containerDidChangePrimitiveOwner()
{
    ORVCLayoutVerticalContainerPrimitive::containerDidChangePrimitiveOwner();
    if (m_templatePrimitive)
        m_templatePrimitive->containerDidChangePrimitiveOwner();
}

void ORVCLayoutTablePrimitive::primitivesRemoved(const QList<ORVCLayoutPrimitivePtr>& removed)
{
    ORVCLayoutVerticalContainerPrimitive::primitivesRemoved(removed);
    for (const ORVCLayoutPrimitivePtr& row : removed)
        row->setRepresentedObject(QVariant());
}

void ORVCLayoutTablePrimitive::removePrimitiveFromLayout(ORVCLayoutPrimitive* primitive)
{
    if (m_supressResize) {
        if (primitive)
            (void)primitive->removePlatformViewFromSuperview(nullptr, false); // always answers true
        return;
    }
    ORVCLayoutVerticalContainerPrimitive::removePrimitiveFromLayout(primitive);
}

void ORVCLayoutTablePrimitive::setNeedsResizing(bool flag)
{
    if (!m_supressResize)
        ORVCLayoutVerticalContainerPrimitive::setNeedsResizing(flag);
}

void ORVCLayoutTablePrimitive::primitiveNeedsViewAdded(ORVCLayoutPrimitive* primitive)
{
    if (!m_supressResize)
        ORVCLayoutVerticalContainerPrimitive::primitiveNeedsViewAdded(primitive);
}

void ORVCLayoutTablePrimitive::primitiveNeedsViewPositioning(ORVCLayoutPrimitive* primitive)
{
    if (!m_supressResize)
        ORVCLayoutVerticalContainerPrimitive::primitiveNeedsViewPositioning(primitive);
}

bool ORVCLayoutTablePrimitive::isRowPrimitive(const ORVCLayoutPrimitive* primitive)
{
    for (const ORVCLayoutPrimitivePtr& row : primitives())
        if (row.get() == primitive)
            return true;
    return false;
}

void ORVCLayoutTablePrimitive::primitiveNeedsViewResizing(ORVCLayoutPrimitive* primitive)
{
    if (m_supressResize)
        return;
    if (primitive && primitive == m_templatePrimitive.get()) {
        m_rowTracker = nullptr; // every row takes the template's height
    } else if (primitive && isRowPrimitive(primitive)) {
        // Only this row is asked again; the tracker keeps every other row's height.
        const qsizetype position = primitives().indexOf(primitive->sharedPrimitive());
        if (position >= 0 && position < m_laidoutIndexPaths.size())
            m_changedRows.insert(m_laidoutIndexPaths[position]);
    }
    ORVCLayoutVerticalContainerPrimitive::primitiveNeedsViewResizing(primitive);
}

void ORVCLayoutTablePrimitive::updateHeaderPositions()
{
    const auto tracker = rowTracker();
    if (!tracker)
        return;
    const ORVCLayoutRect content = contentBounds();
    quint64 position = 0;
    for (quint64 section : m_visibleSecionIndexes) {
        const auto header = headerPrimitiveForIndex(position, false);
        if (!header)
            break;
        placeAligned(*header, QPointF(content.minX(), content.minY() + tracker->topEdgeForHeaderOfSection(qint64(section))));
        ++position;
    }
    removeHeadersAfterIndex(position);
}

void ORVCLayoutTablePrimitive::updateFooterPositions()
{
    const auto tracker = rowTracker();
    if (!tracker)
        return;
    const ORVCLayoutRect content = contentBounds();
    quint64 position = 0;
    for (quint64 section : m_visibleSecionIndexes) {
        const auto footer = footerPrimitiveForIndex(position, false);
        if (!footer)
            break;
        placeAligned(*footer, QPointF(content.minX(), content.minY() + tracker->topEdgeForFooterOfSection(qint64(section))));
        ++position;
    }
    removeFootersAfterIndex(position);
}

bool ORVCLayoutTablePrimitive::positionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible,
                                                               const ORVCLayoutRect& visibleRect, ORVCLayoutInsetMetrics chromeInsets)
{
    if (!usingContainerLayout()) {
        const ORVCLayoutRect band = adjustRectForSubPanelPrimitives(visibleRect);
        if (band.intersects(contentBounds())) {
            const auto start = indexPathForRowWithVerticalPoistion(band.minY(), true, true);
            const auto end = indexPathForRowWithVerticalPoistion(band.maxY(), true, false);
            m_visibleSecionIndexes = visibleSectionsBetweenVerticalPoistions(band.minY(), band.maxY());
            const bool changed = buildPrimitivesForStartIndexPath(start, end);
            if (changed || !m_visibleSecionIndexes.empty()) {
                subPrimtivesLayoutAtFramePoint(contentBounds().origin());
                (void)subPrimtivesAddPlatformViewToSuperview(superview, visibleRect, false); // visibility comes from the positioning
            }
        }
    }
    return ORVCLayoutVerticalContainerPrimitive::positionPlatformViewInSuperview(superview, possiblyVisible, visibleRect, chromeInsets);
}

void ORVCLayoutTablePrimitive::subPrimtivesLayoutAtFramePoint(QPointF)
{
    const auto tracker = rowTracker();
    const ORVCLayoutRect content = contentBounds();
    quint64 headerPosition = 0;
    quint64 footerPosition = 0;
    quint64 separatorPosition = 0;
    if (tracker) {
        for (quint64 section : m_visibleSecionIndexes) {
            if (const auto header = headerPrimitiveForIndex(headerPosition, true)) {
                header->setRepresentedObject(representedObjectForSectionHeader(section));
                placeAligned(*header, QPointF(content.minX(), content.minY() + tracker->topEdgeForHeaderOfSection(qint64(section))));
                ++headerPosition;
            }
            if (const auto footer = footerPrimitiveForIndex(footerPosition, true)) {
                footer->setRepresentedObject(representedObjectForSectionFooter(section));
                placeAligned(*footer, QPointF(content.minX(), content.minY() + tracker->topEdgeForFooterOfSection(qint64(section))));
                ++footerPosition;
            }
        }
        const QList<ORVCLayoutPrimitivePtr> rows = primitives();
        for (qsizetype i = 0; i < std::min(rows.size(), m_laidoutIndexPaths.size()); ++i) {
            const ORVCLayoutRowIndexPath& path = m_laidoutIndexPaths[i];
            const QPointF rowPoint = placeAligned(*rows[i], primtiveLocationForIndexPath(path));
            if (path.row + 1 < quint64(tracker->rowCountForSection(qint64(path.section))))
                if (const auto separator = separatorPrimitiveForIndex(separatorPosition, true)) {
                    placeAligned(*separator, QPointF(content.minX(), rowPoint.y() + tracker->heightOfRowForIndexPath(path)));
                    ++separatorPosition;
                }
        }
    }
    removeHeadersAfterIndex(headerPosition);
    removeFootersAfterIndex(footerPosition);
    removeSeparatorsAfterIndex(separatorPosition);
}

void ORVCLayoutTablePrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    const auto source = dataSource();
    ORVCLayoutTableRowTrackerPtr tracker;
    if (!source) {
        setPrimitives({});
        m_laidoutIndexPaths.clear();
        m_visibleSecionIndexes.clear();
    } else {
        // The constraining content size is already less the insets; they are not taken off again.
        const QSizeF rowSize(std::max(0.0, constraint.width()), std::max(0.0, constraint.height()));
        TableSuppression suppress(m_supressResize);
        tracker = rowTracker();
        updateRowTracker(*tracker, rowSize);
        applyChangedRowHeights();
        QList<ORVCLayoutRowIndexPath> paths = m_laidoutIndexPaths;
        QList<ORVCLayoutPrimitivePtr> rows = primitives();
        QList<ORVCLayoutRowIndexPath> valid;
        valid.reserve(paths.size());
        std::copy_if(paths.cbegin(), paths.cend(), std::back_inserter(valid),
                     [&](const ORVCLayoutRowIndexPath& path) { return tracker->isValidRowAtIndexPath(path); });
        if (!valid.isEmpty())
            source->tablePrimitiveWillLayOutRowsAtIndexPaths(this, valid);
        std::set<quint64> sections;
        bool dropped = false;
        qsizetype k = 0;
        for (const ORVCLayoutRowIndexPath& path : QList(m_laidoutIndexPaths)) {
            if (k >= rows.size())
                break;
            if (!tracker->isValidRowAtIndexPath(path)) {
                paths.removeOne(path);
                const ORVCLayoutPrimitivePtr gone = rows.takeAt(k);
                removePrimitive(gone);
                gone->setRepresentedObject(QVariant());
                dropped = true;
                continue;
            }
            sections.insert(path.section);
            ORVCLayoutPrimitivePtr row = rows[k];
            const auto tableDelegate = delegate();
            ORVCLayoutPrimitivePtr custom = tableDelegate ? tableDelegate->tablePrimitivePrimitiveForRowAtIndexPath(this, path) : nullptr;
            if (custom) {
                m_customPrimitiveIndexPaths.insert(path);
                row = custom;
            } else if (m_customPrimitiveIndexPaths.erase(path)) {
                row = m_templatePrimitive ? m_templatePrimitive->copy() : std::make_shared<ORVCLayoutPrimitive>();
            }
            row->setRepresentedObject(source->tablePrimitiveRepresentedObjectForRowAtIndexPath(this, path));
            row->setConstrainingFrameSize(rowSize);
            row->setHighlightStyle(highlightFor(path));
            if (row != rows[k]) {
                replacePrimitivesAtIndexes({k}, {row});
                rows[k] = row;
                if (const auto holder = container())
                    holder->primitiveNeedsViewAdded(row.get());
            }
            ++k;
        }
        if (dropped)
            m_laidoutIndexPaths = paths;
        m_visibleSecionIndexes = sections;
        for (const ORVCLayoutPrimitivePtr& row : rows)
            (void)row->frameSizeMetrics();
    }
    const double height = tracker ? tracker->totalHeight() : 0;
    metrics.size = QSizeF(constraint.width(), height);
    metrics.topBaseline = 0;
    metrics.bottomBaseline = 0;
    metrics.weightedHorizontalCenter = constraint.width() * 0.5;
    metrics.weightedVerticalCenter = height * 0.5;
}

// ---- Paged layout ----

double ORVCLayoutTablePrimitive::minimumHeightNeededForContainerLayout()
{
    const auto tracker = rowTracker();
    if (!tracker)
        return ORVCLayoutVerticalContainerPrimitive::minimumHeightNeededForContainerLayout();
    return tracker->minimumHeightNeededForContainerLayout() + heightOf(headerPrimitive()) + heightOf(footerPrimitive());
}

ORVCLayoutRect ORVCLayoutTablePrimitive::layoutFrameForLayoutContainer(const ORVCLayoutContainerPtr& page)
{
    ORVCLayoutRect frame = ORVCLayoutVerticalContainerPrimitive::layoutFrameForLayoutContainer(page);
    const double headerHeight = heightOf(headerPrimitive());
    frame.y += headerHeight;
    frame.height -= headerHeight + heightOf(footerPrimitive());
    return frame;
}

ORVCLayoutContainerPtr ORVCLayoutTablePrimitive::subPrimtivesLayoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page)
{
    const QPointF start = point;
    const ORVCLayoutContainerPtr firstPage = page;
    const auto tracker = rowTracker();
    const auto holder = container();
    const auto frameOf = [&](const ORVCLayoutContainerPtr& c) {
        return holder ? holder->layoutFrameForLayoutContainer(c) : ORVCLayoutRect();
    };
    const auto convertedX = [&](const ORVCLayoutContainerPtr& into) {
        return into ? into->convertPointFromContainer(start, firstPage.get()).x() : start.x();
    };
    double originX = start.x();
    QPointF cursor = start;
    const double width = contentSizeMetrics().width();
    const double center = width * 0.5;
    const auto place = [&](ORVCLayoutPrimitive& primitive, QPointF origin) {
        const QPointF at = layoutPointForPrimitive(&primitive, origin, center, width);
        primitive.layoutAtFramePoint(at);
        return at;
    };
    ORVCLayoutContainerPtr current = page;
    ORVCLayoutContainerPtr first;
    quint64 headerPosition = 0, footerPosition = 0, separatorPosition = 0;
    bool sectionOpen = false;
    bool footerDue = false;
    quint64 footerSection = 0;
    quint64 currentSection = 0;
    const auto finish = [&] {
        point = QPointF(cursor.x(), cursor.y() - frameSizeMetrics().height());
        page = current;
    };
    if (!tracker || tracker->sectionCount() == 0) {
        finish();
        return nullptr;
    }
    {
        TableSuppression suppress(m_supressResize);
        const qint64 lastSection = tracker->sectionCount() - 1;
        (void)buildPrimitivesForStartIndexPath(
            ORVCLayoutRowIndexPath{0, 0},
            tracker->rowBeforeRowAtIndexPath({quint64(lastSection), quint64(tracker->rowCountForSection(lastSection))}));
    }
    const QList<ORVCLayoutPrimitivePtr> rows = primitives();
    bool firstRow = true;
    for (qsizetype i = 0; i < std::min(rows.size(), m_laidoutIndexPaths.size()); ++i) {
        const ORVCLayoutPrimitivePtr& row = rows[i];
        const ORVCLayoutRowIndexPath path = m_laidoutIndexPaths[i];
        double need = row->minimumHeightNeededForContainerLayout();
        bool headerRow = false;
        if (firstRow || path.section != currentSection) {
            if (!firstRow && sectionOpen)
                footerDue = true;
            currentSection = path.section;
            headerRow = true;
            need += heightOf(headerPrimitiveForIndex(headerPosition, true));
        } else {
            need += heightOf(separatorPrimitiveForIndex(separatorPosition, true));
        }
        firstRow = false;
        const ORVCLayoutPrimitivePtr footer = footerPrimitiveForIndex(footerPosition, true);
        const double footerHeight = heightOf(footer);
        need += footerHeight;
        const double bottom = cursor.y() + need;
        const double pageBottom = frameOf(current).maxY();
        const bool overflow = footerDue || bottom > pageBottom;
        const bool fits = bottom <= pageBottom;
        if (footer && overflow) {
            const double footerY = floatFooter() && !fits ? pageBottom - footerHeight : cursor.y();
            footer->setRepresentedObject(representedObjectForSectionFooter(footerSection));
            const QPointF at = place(*footer, QPointF(cursor.x(), footerY));
            cursor = QPointF(originX, at.y() + footerHeight);
            if (current)
                current->setNextLayoutPoint(cursor);
            ++footerPosition;
            sectionOpen = false;
            footerDue = false;
        } else {
            footerDue = overflow;
        }
        if (!headerRow && fits) {
            if (const auto separator = separatorPrimitiveForIndex(separatorPosition, true)) {
                const QPointF at = place(*separator, cursor);
                cursor = QPointF(originX, at.y() + heightOf(separator));
                if (current)
                    current->setNextLayoutPoint(cursor);
                ++separatorPosition;
            }
        } else {
            sectionOpen = true;
            if (const auto header = headerPrimitiveForIndex(headerPosition, true)) {
                if (bottom > pageBottom && holder) {
                    current = holder->layoutContainerAfter(current);
                    originX = convertedX(current);
                    cursor = QPointF(originX, frameOf(current).minY());
                }
                header->setRepresentedObject(representedObjectForSectionHeader(path.section));
                const QPointF at = place(*header, cursor);
                cursor = QPointF(originX, at.y() + heightOf(header));
                if (current)
                    current->setNextLayoutPoint(cursor);
                ++headerPosition;
                footerSection = path.section;
            }
        }
        QPointF rowPoint = cursor;
        ORVCLayoutContainerPtr ended = current;
        const ORVCLayoutContainerPtr began = row->layoutAtFramePointInContainer(rowPoint, ended);
        if (!first)
            first = began;
        if (began != ended) {
            const QPointF inEnded = ended ? ended->convertPointFromContainer(start, firstPage.get()) : start;
            const QPointF inBegan = began ? began->convertPointFromContainer(inEnded, ended.get()) : inEnded;
            headerPosition = layoutExtraHeaders(inBegan, began, ended, headerPosition);
            footerPosition = layoutExtraFooters(inBegan, began, ended, footerPosition);
        }
        originX = convertedX(ended);
        cursor = QPointF(originX, rowPoint.y() + tracker->heightOfRowForIndexPath(path));
        current = ended;
    }
    if (sectionOpen) {
        const auto footer = footerPrimitiveForIndex(footerPosition, true);
        double footerHeight = 0;
        if (footer) {
            footer->setRepresentedObject(representedObjectForSectionFooter(quint64(tracker->sectionCount() - 1)));
            place(*footer, cursor);
            footerHeight = heightOf(footer);
        }
        cursor = QPointF(originX, cursor.y() + footerHeight);
        if (current)
            current->setNextLayoutPoint(cursor);
        ++footerPosition;
    }
    removeSeparatorsAfterIndex(separatorPosition);
    removeHeadersAfterIndex(headerPosition);
    removeFootersAfterIndex(footerPosition);
    finish();
    return first;
}

quint64 ORVCLayoutTablePrimitive::layoutExtraHeaders(QPointF startPoint, const ORVCLayoutContainerPtr& from,
                                                     const ORVCLayoutContainerPtr& to, quint64 index)
{
    const auto holder = container();
    if (from == to || !headerPrimitive() || !holder)
        return index;
    const ORVCLayoutRect content = contentBounds();
    ORVCLayoutContainerPtr current = from;
    while (current && current != to) {
        const ORVCLayoutContainerPtr next = holder->layoutContainerAfter(current);
        if (!next)
            break;
        if (const auto header = headerPrimitiveForIndex(index, true)) {
            const QPointF origin(next->convertPointFromContainer(startPoint, from.get()).x(),
                                 holder->layoutFrameForLayoutContainer(next).minY());
            header->layoutAtFramePoint(layoutPointForPrimitive(header.get(), origin, content.width * 0.5, content.width));
        }
        ++index;
        current = next;
    }
    return index;
}

quint64 ORVCLayoutTablePrimitive::layoutExtraFooters(QPointF startPoint, const ORVCLayoutContainerPtr& from,
                                                     const ORVCLayoutContainerPtr& to, quint64 index)
{
    const auto holder = container();
    if (from == to || !footerPrimitive() || !holder)
        return index;
    const ORVCLayoutRect content = contentBounds();
    ORVCLayoutContainerPtr current = from;
    while (current && current != to) {
        if (const auto footer = footerPrimitiveForIndex(index, true)) {
            const double y =
                floatFooter() ? holder->layoutFrameForLayoutContainer(current).maxY() - heightOf(footer) : current->layoutMaxY();
            const QPointF origin(current->convertPointFromContainer(startPoint, from.get()).x(), y);
            footer->layoutAtFramePoint(layoutPointForPrimitive(footer.get(), origin, content.width * 0.5, content.width));
        }
        ++index;
        current = holder->layoutContainerAfter(current);
    }
    return index;
}

void ORVCLayoutTablePrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutVerticalContainerPrimitive::copyPropertiesTo(copy);
    auto& target = static_cast<ORVCLayoutTablePrimitive&>(copy);
    // Rows belong to a data source and to laid-out paths that the copy does not have: it starts empty.
    target.setPrimitives({});
    target.setTemplatePrimitive(m_templatePrimitive);
    target.m_reusesRowPrimitives = m_reusesRowPrimitives;
}
