#include "Layout/Columns/ORVCLayoutColumnGroup.h"

#include <QHash>

#include <algorithm>
#include <cmath>

ORVCLayoutColumnGroupParticipant::~ORVCLayoutColumnGroupParticipant() = default;

// ---- Column ----

qint32 ORVCLayoutColumn::typeForName(const QString& name)
{
    if (name == QLatin1String("percent"))
        return Percent;
    if (name == QLatin1String("fit"))
        return Fit;
    return Fixed;
}

void ORVCLayoutColumn::invalidateGroup()
{
    if (m_columnGroup)
        m_columnGroup->setNeedsWidthLayout();
}

void ORVCLayoutColumn::setWidth(double width)
{
    if (width == m_width)
        return;
    m_width = width;
    invalidateGroup();
}

void ORVCLayoutColumn::setMinWidth(double width)
{
    if (width == m_minWidth)
        return;
    m_minWidth = width;
    invalidateGroup();
}

void ORVCLayoutColumn::setMaxWidth(double width)
{
    if (width == m_maxWidth)
        return;
    m_maxWidth = width;
    invalidateGroup();
}

// ---- Group ----

ORVCLayoutColumnGroup::~ORVCLayoutColumnGroup()
{
    for (const ORVCLayoutColumnPtr& column : m_columns)
        if (column->columnGroup() == this)
            column->setColumnGroup(nullptr);
}

std::shared_ptr<ORVCLayoutColumnGroup> ORVCLayoutColumnGroup::newColumnGroupFromColumnGroup(const ORVCLayoutColumnGroup& group)
{
    auto copy = std::make_shared<ORVCLayoutColumnGroup>();
    copy->m_columnPadding = group.m_columnPadding;
    QList<ORVCLayoutColumnPtr> columns;
    for (const ORVCLayoutColumnPtr& column : group.m_columns) {
        auto fresh = std::make_shared<ORVCLayoutColumn>(column->type(), column->width());
        fresh->setMaxWidth(column->maxWidth());
        fresh->setMinWidth(column->minWidth());
        columns.append(fresh);
    }
    copy->setColumns(columns);
    return copy;
}

void ORVCLayoutColumnGroup::setColumns(const QList<ORVCLayoutColumnPtr>& columns)
{
    if (columns.constData() == m_columns.constData() && columns.size() == m_columns.size())
        return;
    for (const ORVCLayoutColumnPtr& column : m_columns)
        column->setColumnGroup(nullptr);
    m_columns = columns;
    m_fitColumns.clear();
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        m_columns[i]->setColumnGroup(this);
        if (m_columns[i]->type() == ORVCLayoutColumn::Fit)
            m_fitColumns.insert(quint64(i));
    }
    setNeedsWidthLayout();
}

void ORVCLayoutColumnGroup::setColumnPadding(double padding)
{
    if (padding == m_columnPadding)
        return;
    m_columnPadding = padding;
    setNeedsWidthLayout();
}

void ORVCLayoutColumnGroup::setNeedsWidthLayout()
{
    if (m_needsWidthLayout)
        return;
    m_needsWidthLayout = true;
    const QList<ORVCLayoutColumnGroupParticipant*> participants = m_allParticipants;
    for (ORVCLayoutColumnGroupParticipant* participant : participants)
        participant->columnGroupDidInvalidateColumnWidths(this);
}

double ORVCLayoutColumnGroup::totalColumnPadding() const
{
    return m_columns.isEmpty() ? 0 : m_columnPadding * double(m_columns.size() - 1);
}

void ORVCLayoutColumnGroup::addParticipant(ORVCLayoutColumnGroupParticipant* participant)
{
    if (!participant || m_allParticipants.contains(participant))
        return;
    m_allParticipants.append(participant);
    participant->columnGroupDidInvalidateColumnWidths(this);
    if (participant->reportsUsedWidths()) {
        m_activeParticipants.append(participant);
        if (!m_fitColumns.empty())
            setNeedsWidthLayout();
        else
            widenForParticipant(participant, {0, quint64(m_columns.size())});
    }
}

void ORVCLayoutColumnGroup::removeParticipant(ORVCLayoutColumnGroupParticipant* participant)
{
    if (!participant || !m_allParticipants.removeOne(participant))
        return;
    participant->columnGroupDidInvalidateColumnWidths(this);
    if (m_activeParticipants.removeOne(participant) && !m_fitColumns.empty())
        setNeedsWidthLayout();
}

void ORVCLayoutColumnGroup::participantDidChangeForColumnRange(ORVCLayoutColumnGroupParticipant* participant, ORVCLayoutColumnRange range)
{
    for (quint64 i = range.location; i < range.end(); ++i)
        if (!m_fitColumns.count(i)) {
            if (participant)
                widenForParticipant(participant, range);
            return;
        }
    setNeedsWidthLayout();
}

void ORVCLayoutColumnGroup::participantWillMeasure(ORVCLayoutColumnGroupParticipant* participant)
{
    if (participant && m_activeParticipants.contains(participant))
        widenForParticipant(participant, {0, quint64(m_columns.size())});
}

double ORVCLayoutColumnGroup::paddingForColumnAtIndex(quint64 index) const
{
    return index >= 1 && index < quint64(m_columns.size()) ? m_columnPadding : 0;
}

void ORVCLayoutColumnGroup::computeWidthsForGroupWidth(double columnGroupWidth)
{
    const double width = columnGroupWidth - totalColumnPadding();
    if (m_needsWidthLayout || width != m_layoutWidth || !m_everComputed) {
        recomputeColumnWidthsForWidth(width);
        m_layoutWidth = width;
    }
}

double ORVCLayoutColumnGroup::widthForColumnIndex(quint64 index, double columnGroupWidth)
{
    computeWidthsForGroupWidth(columnGroupWidth);
    return index < quint64(m_columns.size()) ? m_columns[qsizetype(index)]->computedWidth() : 0;
}

double ORVCLayoutColumnGroup::widthForColumnRange(ORVCLayoutColumnRange range, double columnGroupWidth)
{
    const quint64 end = std::min<quint64>(range.end(), quint64(m_columns.size()));
    if (range.location >= end)
        return 0;
    double width = 0;
    for (quint64 i = range.location; i < end; ++i) {
        width += widthForColumnIndex(i, columnGroupWidth);
        if (i + 1 < end)
            width += m_columnPadding;
    }
    return width;
}

double ORVCLayoutColumnGroup::startOfColumnAtIndex(quint64 index, double columnGroupWidth)
{
    computeWidthsForGroupWidth(columnGroupWidth);
    const quint64 clamped = std::min<quint64>(index, quint64(m_columns.size()));
    return clamped < quint64(m_columnStarts.size()) ? m_columnStarts[qsizetype(clamped)] : 0;
}

bool ORVCLayoutColumnGroup::isVisibleColumnAtIndex(quint64 index, double columnGroupWidth)
{
    return index < quint64(m_columns.size()) && widthForColumnIndex(index, columnGroupWidth) > 0;
}

double ORVCLayoutColumnGroup::wholeWidthOfParticipant(ORVCLayoutColumnGroupParticipant* participant, quint64 index)
{
    if (!participant->reportsUsedWidths())
        return 0;
    return std::ceil(participant->columnGroupWholeWidthForColumnAtIndex(this, index));
}

// Whether a participant's content in the columns would show whole no longer: its amounts are then
// given their width at the next layout.
void ORVCLayoutColumnGroup::widenForParticipant(ORVCLayoutColumnGroupParticipant* participant, ORVCLayoutColumnRange range)
{
    if (m_needsWidthLayout || !m_everComputed)
        return;
    const quint64 end = std::min<quint64>(range.end(), quint64(m_columns.size()));
    for (quint64 i = range.location; i < end; ++i) {
        const ORVCLayoutColumn& column = *m_columns[qsizetype(i)];
        if (column.type() == ORVCLayoutColumn::Fit || (column.type() == ORVCLayoutColumn::Fixed && column.width() <= 0))
            continue;
        if (wholeWidthOfParticipant(participant, i) > column.computedWidth()) {
            setNeedsWidthLayout();
            return;
        }
    }
}

void ORVCLayoutColumnGroup::recomputeColumnWidthsForWidth(double width)
{
    m_everComputed = true;
    double remaining = width;
    double totalWeight = 0;
    QList<ORVCLayoutColumn*> percent;
    bool hasFit = false;
    // What each column's participants in view need to show their amounts whole: a fixed column
    // grows to it and a shared column takes it as its least, so that names give way instead.
    QHash<const ORVCLayoutColumn*, double> whole;
    for (qsizetype index = 0; index < m_columns.size(); ++index) {
        double widest = 0;
        for (ORVCLayoutColumnGroupParticipant* participant : std::as_const(m_activeParticipants))
            widest = std::max(widest, wholeWidthOfParticipant(participant, quint64(index)));
        if (widest > 0)
            whole.insert(m_columns[index].get(), widest);
    }
    for (const ORVCLayoutColumnPtr& column : m_columns) {
        column->setComputedWidth(0);
        if (column->type() == ORVCLayoutColumn::Fixed) {
            // A column of no width is one hidden on purpose.
            const double given = column->width() > 0 ? std::max(column->width(), whole.value(column.get())) : column->width();
            column->setComputedWidth(given);
            remaining -= given;
        } else if (column->type() == ORVCLayoutColumn::Percent) {
            totalWeight += column->width();
            percent.append(column.get());
        } else if (column->type() == ORVCLayoutColumn::Fit) {
            hasFit = true;
        }
    }
    if (remaining > 0 && hasFit) {
        for (qsizetype index = 0; index < m_columns.size(); ++index) {
            ORVCLayoutColumn& column = *m_columns[index];
            if (column.type() == ORVCLayoutColumn::Fit) {
                double bound = remaining;
                if (column.width() > 0)
                    bound = std::min(remaining, column.width());
                if (column.minWidth() > 0)
                    bound = std::max(column.minWidth(), bound);
                if (column.maxWidth() > 0)
                    bound = std::min(bound, column.maxWidth());
                double used = 0;
                for (ORVCLayoutColumnGroupParticipant* participant : QList(m_activeParticipants))
                    if (participant->columnGroupColumSpanForColumnAtIndex(this, quint64(index)).length == 1)
                        used = std::max(used, std::ceil(participant->columnGroupUsedWidthForColumnAtIndex(this, quint64(index), bound)));
                if (column.minWidth() > 0)
                    used = std::max(column.minWidth(), used);
                if (column.maxWidth() > 0)
                    used = std::min(used, column.maxWidth());
                column.setComputedWidth(used);
                remaining -= used;
            }
            if (remaining < 0)
                break;
        }
    }
    while (!percent.isEmpty()) {
        const QList<ORVCLayoutColumn*> round = percent;
        bool clamped = false;
        double roundRemaining = remaining;
        double roundWeight = totalWeight;
        for (ORVCLayoutColumn* column : round) {
            const double weight = column->width();
            // The last column of a round takes all that is left; a zero weight left shares nothing.
            const double share =
                weight == roundWeight ? roundRemaining : (roundWeight == 0 ? 0 : std::round(weight / roundWeight * roundRemaining));
            double clamp = 0;
            bool isClamped = false;
            const double least = std::max(column->minWidth(), whole.value(column));
            const double most = column->maxWidth() > 0 ? std::max(column->maxWidth(), least) : 0;
            if (most > 0 && share > most) {
                clamp = most;
                isClamped = true;
            } else if (least > 0 && least > share) {
                clamp = least;
                isClamped = true;
            }
            if (isClamped) {
                percent.removeOne(column);
                column->setComputedWidth(clamp);
                remaining -= clamp;
                totalWeight -= weight;
                clamped = true;
            } else {
                column->setComputedWidth(share);
            }
            roundRemaining -= share;
            roundWeight -= weight;
        }
        if (!clamped)
            break;
    }
    // Every row asks where each of its cells starts, several times a layout pass: the starts are
    // summed once per computed set of widths, in the order a cell's start is summed.
    m_columnStarts.resize(m_columns.size() + 1);
    double start = 0;
    m_columnStarts[0] = start;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        start += m_columns[i]->computedWidth();
        if (i + 1 < m_columns.size())
            start += m_columnPadding;
        m_columnStarts[i + 1] = start;
    }
    m_needsWidthLayout = false;
}
