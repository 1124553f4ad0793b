/*
 * Answers geometry and row lookups for a table by walking its sections in order and adding up
 * their heights; no running total is kept here, so each answer reflects what the section trackers
 * report at that moment. Positions count down from the top of the first section. Lookups by
 * position subtract the height of each section passed, so that what remains is relative to the
 * section being tested, while edge lookups sum the sections before the one asked for.
 */
#include "Layout/Tables/ORVCLayoutTableRowTracker.h"

#include <algorithm>
#include <cmath>

qint64 ORVCLayoutTableRowTracker::rowCount() const
{
    qint64 count = 0;
    for (const auto& section : m_sections)
        count += section->rowCount();
    return count;
}

qint64 ORVCLayoutTableRowTracker::rowCountForSection(qint64 section) const
{
    return section >= 0 && section < sectionCount() ? m_sections[section]->rowCount() : 0;
}

// The section is tested first because the row test indexes the list with it. A negative row count
// is raised to 0, as it would otherwise turn into a huge unsigned number and accept nearly any
// row.
bool ORVCLayoutTableRowTracker::isValidRowAtIndexPath(const ORVCLayoutRowIndexPath& path) const
{
    return path.section < quint64(sectionCount())
        && path.row < quint64(std::max<qint64>(0, m_sections[qsizetype(path.section)]->rowCount()));
}

ORVCLayoutOptionalIndexPath ORVCLayoutTableRowTracker::rowBeforeRowAtIndexPath(const ORVCLayoutRowIndexPath& path) const
{
    if (m_sections.isEmpty())
        return std::nullopt;
    // The inner minimum is taken unsigned, before the conversion, so a huge section number becomes
    // the last section and not a negative index.
    const qint64 section = std::min<qint64>(qint64(std::min<quint64>(path.section, quint64(sectionCount()))), sectionCount() - 1);
    const qint64 rows = m_sections[section]->rowCount();
    if (path.row > 0 && rows > 0) {
        const quint64 before = path.row - 1;
        // A row past the end is pulled back to the last one: with 3 rows, row 10 gives 9 and then
        // row 2.
        return ORVCLayoutRowIndexPath{quint64(section), before < quint64(rows) ? before : quint64(rows - 1)};
    }
    // Reached for row 0 or a section without rows. Empty sections are skipped: from section 2, row
    // 0, with section 1 empty and 4 rows in section 0, the answer is section 0, row 3.
    for (qint64 n = section - 1; n >= 0; --n)
        if (m_sections[n]->rowCount() > 0)
            return ORVCLayoutRowIndexPath{quint64(n), quint64(m_sections[n]->rowCount() - 1)};
    return std::nullopt;
}

// Only the first section is looked at: without rows there the answer is 0, even if later sections
// have some.
double ORVCLayoutTableRowTracker::minimumHeightNeededForContainerLayout() const
{
    if (m_sections.isEmpty() || m_sections[0]->rowCount() <= 0)
        return 0;
    return m_sections[0]->heightForRow(0);
}

double ORVCLayoutTableRowTracker::topOfRowForIndexPath(const ORVCLayoutRowIndexPath& path) const
{
    // A section past the end is placed at the bottom of the content, whereas its row height is 0.
    if (path.section >= quint64(sectionCount()))
        return totalHeight();
    double top = 0;
    for (quint64 i = 0; i < path.section; ++i)
        top += m_sections[qsizetype(i)]->totalHeight();
    return top + m_sections[qsizetype(path.section)]->topEdgeForRow(qint64(std::min<quint64>(path.row, quint64(INT64_MAX))));
}

double ORVCLayoutTableRowTracker::heightOfRowForIndexPath(const ORVCLayoutRowIndexPath& path) const
{
    if (path.section >= quint64(sectionCount()))
        return 0;
    return m_sections[qsizetype(path.section)]->heightForRow(qint64(std::min<quint64>(path.row, quint64(INT64_MAX))));
}

// Sections touching the band's edges count as visible: with shown heights 100, 50 and 80, a band
// from 100 to 150 gives sections 0 and 1. Indexes still count the sections that are not shown.
std::set<quint64> ORVCLayoutTableRowTracker::visibleSectionsBetweenVerticalPoistions(double top, double bottom) const
{
    std::set<quint64> visible;
    double sum = 0;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (!m_sections[i]->showSection())
            continue;
        sum += m_sections[i]->totalHeight();
        if (top <= sum)
            visible.insert(quint64(i));
        if (sum >= bottom)
            break;
    }
    return visible;
}

quint64 ORVCLayoutTableRowTracker::sectionHeaderWithVerticalPoistion(double y) const
{
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const double height = m_sections[i]->totalHeight();
        // The first shown section reaching down to y decides the answer, so a point below its
        // header ends the search. With section 0 of height 100 and a header of 20 in section 1, y
        // = 110 leaves 10 and finds header 1; y = 100 still belongs to section 0.
        if (y <= height && m_sections[i]->showSection())
            return y <= m_sections[i]->headerHeight() ? quint64(i) : ORVCLayoutNotFound;
        y -= height;
    }
    return ORVCLayoutNotFound;
}

quint64 ORVCLayoutTableRowTracker::sectionFooterWithVerticalPoistion(double y) const
{
    // Sections that are not shown take no space and have no footer (the header lookup's rule).
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const double height = m_sections[i]->totalHeight();
        // With height 100 and a footer of 15, a remaining y from 85 to 100 is in the footer.
        if (y <= height && m_sections[i]->showSection())
            return y >= height - m_sections[i]->footerHeight() ? quint64(i) : ORVCLayoutNotFound;
        y -= height;
    }
    return ORVCLayoutNotFound;
}

ORVCLayoutOptionalIndexPath ORVCLayoutTableRowTracker::rowWithVerticalPoistion(double y, bool pinToRow, bool above) const
{
    const quint64 count = quint64(sectionCount());
    // The section count is never a valid index, so it stands for "no row passed yet".
    quint64 rememberedSection = count;
    quint64 rememberedRow = 0;
    for (quint64 i = 0; i < count; ++i) {
        const ORVCLayoutTableSectionTracker& section = *m_sections[qsizetype(i)];
        double height = section.totalHeight();
        if (pinToRow && !above && height > 0)
            height -= section.footerHeight();
        if (height > 0 && height >= y) {
            const quint64 row = section.rowWithVerticalPoistion(y);
            if (row != ORVCLayoutNotFound)
                return ORVCLayoutRowIndexPath{i, row};
            // Without pinning, a point in a section but on none of its rows has no answer.
            if (!pinToRow)
                return std::nullopt;
            const bool remembered = rememberedSection < count;
            if (section.rowCount() > 0) {
                if (above && remembered)
                    return ORVCLayoutRowIndexPath{rememberedSection, rememberedRow};
                return ORVCLayoutRowIndexPath{i, 0};
            }
            // A shown section without rows has no row 0: pin to the last row before it, or (for
            // the top of a band) go on to the first row after it.
            if (remembered)
                return ORVCLayoutRowIndexPath{rememberedSection, rememberedRow};
            // Otherwise the subtraction below leaves y at zero or less, so the next section with
            // any height takes the point.
            if (!above)
                return std::nullopt;
        }
        if (section.rowCount() > 0) {
            rememberedSection = i;
            rememberedRow = quint64(section.rowCount() - 1);
        }
        y -= height;
    }
    // A point below everything pins to the last row of the last section that has rows.
    if (pinToRow && rememberedSection < count)
        return ORVCLayoutRowIndexPath{rememberedSection, rememberedRow};
    return std::nullopt;
}

double ORVCLayoutTableRowTracker::topEdgeForHeaderOfSection(qint64 section) const
{
    if (section <= 0 || m_sections.isEmpty())
        return 0;
    double top = 0;
    for (qint64 i = 0; i < std::min(section, sectionCount()); ++i)
        top += m_sections[i]->totalHeight();
    return top;
}

double ORVCLayoutTableRowTracker::topEdgeForFooterOfSection(qint64 section) const
{
    if (section < 0 || m_sections.isEmpty())
        return 0;
    // A section past the end answers for the last one, unlike the header lookup, which then gives
    // the total height. With heights 100 and 60 and a last footer of 10, the footer of section 1
    // starts at 150.
    const qint64 last = std::min(section, sectionCount() - 1);
    double top = 0;
    for (qint64 i = 0; i <= last; ++i)
        top += m_sections[i]->totalHeight();
    return top - m_sections[last]->footerHeight();
}

double ORVCLayoutTableRowTracker::totalHeight() const
{
    double total = 0;
    for (const auto& section : m_sections)
        total += section->totalHeight();
    return total;
}

// Row counts in section order, run together: sections of 3 and 2 rows give {32}.
QString ORVCLayoutTableRowTracker::debugDescription() const
{
    QString text = QStringLiteral("{");
    for (const auto& section : m_sections)
        text += QString::number(section->rowCount());
    return text + QLatin1Char('}');
}
