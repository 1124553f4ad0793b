/*
 * Gives vertical containers their header, footer and separator copies, floating headers and
 * footers, row lookup and row selection. A template is stored per part, and copies are made from
 * it on demand into a transient container that answers for them. Floating moves those copies just
 * before the base class positions the views. Selection changes funnel through one update method
 * that asks permission, notifies and repaints highlights, while an anchor row remembers where the
 * next extension or arrow step starts.
 */
#include "Layout/Containers/ORVCLayoutVerticalContainerPrimitive.h"

#include <algorithm>

namespace {
const QString selectedRowIndexesKey = QStringLiteral("selectedRowIndexes");
} // namespace

ORVCLayoutVerticalContainerPrimitive::ORVCLayoutVerticalContainerPrimitive() = default;

ORVCLayoutVerticalContainerPrimitive::~ORVCLayoutVerticalContainerPrimitive()
{
    // A template may be shared beyond this object's life, so its link to a container is cut first.
    forEachTemplate([](ORVCLayoutPrimitive& primitive) { primitive.setContainer(nullptr); });
}

// ---- Templates ----

ORVCLayoutPrimitivePtr& ORVCLayoutVerticalContainerPrimitive::templateFor(Part part)
{
    // Answers a reference to the stored pointer, so setTemplate can assign through it. Footer
    // leaves the switch and falls to the last return, so each path answers a real slot.
    switch (part) {
    case Part::Separator:
        return m_separatorPrimitive;
    case Part::Header:
        return m_headerPrimitive;
    case Part::Footer:
        break;
    }
    return m_footerPrimitive;
}

ORVCLayoutTransientPrimitiveContainerPtr& ORVCLayoutVerticalContainerPrimitive::transientFor(Part part)
{
    switch (part) {
    case Part::Separator:
        return m_separatorContainer;
    case Part::Header:
        return m_headerContainer;
    case Part::Footer:
        break;
    }
    return m_footerContainer;
}

// A floating header or footer gets level 1, anything else 0. Separators do not float.
qint32 ORVCLayoutVerticalContainerPrimitive::transientLevel(Part part) const
{
    if (part == Part::Header)
        return m_floatHeader ? 1 : 0;
    if (part == Part::Footer)
        return m_floatFooter ? 1 : 0;
    return 0;
}

// The braces build a list of shared pointer copies, so each template stays alive while the action
// runs, even if the action replaces it.
void ORVCLayoutVerticalContainerPrimitive::forEachTemplate(const std::function<void(ORVCLayoutPrimitive&)>& action) const
{
    for (const ORVCLayoutPrimitivePtr& primitive : {m_headerPrimitive, m_separatorPrimitive, m_footerPrimitive})
        if (primitive)
            action(*primitive);
}

// The null test matters: an unset template is null too and would otherwise match.
bool ORVCLayoutVerticalContainerPrimitive::isTemplate(ORVCLayoutPrimitive* primitive) const
{
    return primitive
        && (primitive == m_separatorPrimitive.get() || primitive == m_headerPrimitive.get() || primitive == m_footerPrimitive.get());
}

// Stores a copy, so the caller's primitive stays independent and later changes to it do not show
// here. The early return therefore applies when the stored template itself, or null over null, is
// handed in.
void ORVCLayoutVerticalContainerPrimitive::setTemplate(Part part, const ORVCLayoutPrimitivePtr& primitive)
{
    ORVCLayoutPrimitivePtr& stored = templateFor(part);
    if (primitive == stored)
        return;
    if (stored)
        stored->setContainer(nullptr);
    const ORVCLayoutPrimitivePtr copy = primitive ? primitive->copy() : nullptr;
    stored = copy;
    if (copy && part == Part::Header)
        copy->setContainer(asContainer());
    if (copy) {
        // Copies made from the old template are dropped, so the next request builds them from the
        // new one.
        if (transientFor(part))
            transientFor(part)->removeAllPrimitives();
        else
            setTransient(part, std::make_shared<ORVCLayoutTransientPrimitiveContainer>());
        // The template is tied to the transient container but not added to its list. It can ask
        // for its surroundings without being drawn or walked as a copy.
        copy->setContainer(transientFor(part));
    } else if (transientFor(part)) {
        // Without a template the container stays, empty, ready for a later one.
        transientFor(part)->removeAllPrimitives();
    }
}

void ORVCLayoutVerticalContainerPrimitive::setTransient(Part part, const ORVCLayoutTransientPrimitiveContainerPtr& container)
{
    ORVCLayoutTransientPrimitiveContainerPtr& stored = transientFor(part);
    if (container == stored)
        return;
    if (stored) {
        // Emptied before it is let go, so its primitives lose their views and their link even if
        // someone else still holds the container.
        stored->removeAllPrimitives();
        removeTransientContainer(stored);
    }
    stored = container;
    if (container) {
        addTransientContainer(container);
        // The container hands its level to primitives as they are added, so it must be set before
        // the first copy is made.
        container->setLevel(transientLevel(part));
    }
}

void ORVCLayoutVerticalContainerPrimitive::setSeparatorPrimitive(const ORVCLayoutPrimitivePtr& p)
{
    setTemplate(Part::Separator, p);
}
void ORVCLayoutVerticalContainerPrimitive::setHeaderPrimitive(const ORVCLayoutPrimitivePtr& p)
{
    setTemplate(Part::Header, p);
}
void ORVCLayoutVerticalContainerPrimitive::setFooterPrimitive(const ORVCLayoutPrimitivePtr& p)
{
    setTemplate(Part::Footer, p);
}
void ORVCLayoutVerticalContainerPrimitive::setSeparatorContainer(const ORVCLayoutTransientPrimitiveContainerPtr& c)
{
    setTransient(Part::Separator, c);
}
void ORVCLayoutVerticalContainerPrimitive::setHeaderContainer(const ORVCLayoutTransientPrimitiveContainerPtr& c)
{
    setTransient(Part::Header, c);
}
void ORVCLayoutVerticalContainerPrimitive::setFooterContainer(const ORVCLayoutTransientPrimitiveContainerPtr& c)
{
    setTransient(Part::Footer, c);
}

// Fills the list up to the index, since a copy's place is its index: asking for 2 when one copy
// exists adds two more. Null is the answer without a container, or when the index is past the end
// and nothing may or can be created.
ORVCLayoutPrimitivePtr ORVCLayoutVerticalContainerPrimitive::copyForIndex(Part part, quint64 index, bool createIfNeeded)
{
    const ORVCLayoutTransientPrimitiveContainerPtr& transient = transientFor(part);
    if (!transient)
        return nullptr;
    const ORVCLayoutPrimitivePtr& model = templateFor(part);
    if (createIfNeeded && model)
        while (quint64(transient->primitives().size()) <= index)
            transient->addPrimitive(model->copy());
    return index < quint64(transient->primitives().size()) ? transient->primitives()[qsizetype(index)] : nullptr;
}

// The index works as the number of copies to keep: with 5 copies and index 2, copies 0 and 1
// remain, and 0 removes them all. Taking them from the end leaves the places of the others
// unchanged.
void ORVCLayoutVerticalContainerPrimitive::removeCopiesAfterIndex(Part part, quint64 index)
{
    const ORVCLayoutTransientPrimitiveContainerPtr& transient = transientFor(part);
    if (!transient)
        return;
    while (quint64(transient->primitives().size()) > index)
        transient->removePrimitive(transient->primitives().constLast());
}

ORVCLayoutPrimitivePtr ORVCLayoutVerticalContainerPrimitive::separatorPrimitiveForIndex(quint64 i, bool create)
{
    return copyForIndex(Part::Separator, i, create);
}
ORVCLayoutPrimitivePtr ORVCLayoutVerticalContainerPrimitive::headerPrimitiveForIndex(quint64 i, bool create)
{
    return copyForIndex(Part::Header, i, create);
}
ORVCLayoutPrimitivePtr ORVCLayoutVerticalContainerPrimitive::footerPrimitiveForIndex(quint64 i, bool create)
{
    return copyForIndex(Part::Footer, i, create);
}
void ORVCLayoutVerticalContainerPrimitive::removeSeparatorsAfterIndex(quint64 i)
{
    removeCopiesAfterIndex(Part::Separator, i);
}
void ORVCLayoutVerticalContainerPrimitive::removeHeadersAfterIndex(quint64 i)
{
    removeCopiesAfterIndex(Part::Header, i);
}
void ORVCLayoutVerticalContainerPrimitive::removeFootersAfterIndex(quint64 i)
{
    removeCopiesAfterIndex(Part::Footer, i);
}

// ---- Floating ----

void ORVCLayoutVerticalContainerPrimitive::setFloatHeader(bool flag)
{
    if (flag == m_floatHeader)
        return;
    m_floatHeader = flag;
    // When not floating, the container shares this primitive's own level.
    if (m_headerContainer)
        m_headerContainer->setLevel(flag ? 1 : level());
}

void ORVCLayoutVerticalContainerPrimitive::setFloatFooter(bool flag)
{
    if (flag == m_floatFooter)
        return;
    m_floatFooter = flag;
    if (m_footerContainer)
        m_footerContainer->setLevel(flag ? 1 : level());
}

// Floating parts stay at level 1 whatever the new level is; the others follow it.
void ORVCLayoutVerticalContainerPrimitive::setLevel(qint32 newLevel)
{
    ORVCLayoutContainerPrimitive::setLevel(newLevel);
    if (m_headerContainer)
        m_headerContainer->setLevel(m_floatHeader ? 1 : newLevel);
    if (m_footerContainer)
        m_footerContainer->setLevel(m_floatFooter ? 1 : newLevel);
}

bool ORVCLayoutVerticalContainerPrimitive::subPrimtivesPositionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible,
                                                                                       const ORVCLayoutRect& visible,
                                                                                       ORVCLayoutInsetMetrics chrome)
{
    // Over several pages, or with nothing floating, the copies stay where layout put them.
    if (usingContainerLayout() || (!m_floatHeader && !m_floatFooter))
        return ORVCLayoutContainerPrimitive::subPrimtivesPositionPlatformViewInSuperview(superview, possiblyVisible, visible, chrome);
    // The visible band without the chrome. A visible range of 100 to 500 with offsets of 20 above
    // and 30 below gives T = 120 and B = 470.
    const double T = visible.minY() + chrome.topOffset;
    const double B = visible.maxY() - chrome.bottomOffset;
    const ORVCLayoutRect content = contentBounds();
    const double cTop = content.minY();
    const double cBottom = content.maxY();

    ORVCLayoutPrimitivePtr header;
    quint64 k = ORVCLayoutNotFound;
    double hx = 0, hy = 0, hH = 0, hNext = 0, footLimit = 0;
    if (m_floatHeader) {
        // Positions are brought up to date before any frame is read below.
        updateHeaderPositions();
        const QList<ORVCLayoutPrimitivePtr> copies = m_headerContainer ? m_headerContainer->primitives() : QList<ORVCLayoutPrimitivePtr>();
        // Picks the last header starting above T, relying on copies being ordered from top to
        // bottom. With tops at 0, 200 and 400 and T = 250, it is copy 1.
        for (qsizetype i = 0; i < copies.size() && copies[i]->frame().minY() < T; ++i) {
            header = copies[i];
            k = quint64(i);
        }
    }
    if (header) {
        hx = header->frame().x;
        hy = header->frame().y;
        hH = header->frame().height;
        // hNext is where the header would end if pinned at the top. footLimit starts at its
        // resting end, which the floating footer should not cross.
        hNext = std::max(cTop, T) + hH;
        footLimit = header->frame().minY() + hH;
    }

    ORVCLayoutPrimitivePtr footer;
    quint64 j = ORVCLayoutNotFound;
    double fx = 0, fy = 0, fH = 0, fNext = 0, headLimit = cBottom;
    if (m_floatFooter) {
        updateFooterPositions();
        const QList<ORVCLayoutPrimitivePtr> copies = m_footerContainer ? m_footerContainer->primitives() : QList<ORVCLayoutPrimitivePtr>();
        // The mirror case: the first footer that ends below B is the one to float.
        for (qsizetype i = 0; i < copies.size(); ++i)
            if (copies[i]->frame().maxY() > B) {
                footer = copies[i];
                j = quint64(i);
                break;
            }
    }
    if (footer) {
        fx = footer->frame().x;
        fy = footer->frame().y;
        fH = footer->frame().height;
        // fNext is where the footer would start if pinned at the bottom; headLimit drops to its
        // resting start.
        fNext = std::min(B, cBottom) - fH;
        headLimit = footer->frame().minY();
    }

    // A header must not leave its own section, so it stops at the footer with the same index or,
    // without one, at the next header. All limits are read before either part moves, because
    // moving a copy changes the frames they come from.
    if (k != ORVCLayoutNotFound) {
        if (const auto sectionFooter = footerPrimitiveForIndex(k, false))
            headLimit = std::min(headLimit, sectionFooter->frame().minY());
        else if (const auto nextHeader = headerPrimitiveForIndex(k + 1, false))
            headLimit = std::min(headLimit, nextHeader->frame().minY());
    }
    // Likewise the footer may not rise above the end of its section's header or, without one, the
    // end of the previous footer.
    if (j != ORVCLayoutNotFound) {
        if (const auto sectionHeader = headerPrimitiveForIndex(j, false))
            footLimit = std::max(footLimit, sectionHeader->frame().minY() + hH);
        else if (j > 0)
            if (const auto previousFooter = footerPrimitiveForIndex(j - 1, false))
                footLimit = std::max(footLimit, previousFooter->frame().maxY());
    }

    if (header) {
        double y = 0;
        if (T > cTop) {
            // With T = 120, a height of 30 and a limit of 400, the header sits at 120. Once the
            // section's footer is at 140 the limit is 140 and the header is pushed up to 110.
            const double limit = std::min(hNext, headLimit);
            if (limit > 0)
                y = std::min(T, limit - hH);
            else
                y = T + hH + fH > cBottom ? cBottom - hH - fH : T;
            // The inset now reaches down to the header's lower edge, so what is placed afterwards
            // counts that strip as covered. The parameter is a copy, so the caller's insets do not
            // change.
            chrome.topOffset = y + hH - visible.minY();
        } else {
            y = std::min(hy, cTop);
        }
        header->setFrameLocation(QPointF(hx, y));
    }
    if (footer) {
        double y = 0;
        if (cBottom > B) {
            // With B = 470 and a height of 20, the footer sits at 450. If the section's header
            // ends at 460, the footer is pushed down to 460 instead.
            const double limit = std::max(fNext, footLimit);
            y = limit > 0 ? std::max(B - fH, limit) : std::max(B - fH, cTop + hH);
            chrome.bottomOffset = visible.maxY() - y;
        } else {
            y = fy + fH < cBottom ? cBottom - fH : fy;
        }
        footer->setFrameLocation(QPointF(fx, y));
    }
    // Runs last, so the views are placed from the frames and insets worked out above.
    return ORVCLayoutContainerPrimitive::subPrimtivesPositionPlatformViewInSuperview(superview, possiblyVisible, visible, chrome);
}

// ---- Rows ----

ORVCLayoutPrimitivePtr ORVCLayoutVerticalContainerPrimitive::primitiveForRowIndex(quint64 index)
{
    const QList<ORVCLayoutPrimitivePtr> rows = primitives();
    return index < quint64(rows.size()) ? rows[qsizetype(index)] : nullptr;
}

ORVCLayoutRect ORVCLayoutVerticalContainerPrimitive::frameForRowIndex(quint64 index)
{
    const ORVCLayoutPrimitivePtr row = primitiveForRowIndex(index);
    // The null rectangle marks a missing row and can be told apart by isNull().
    return row ? row->frame() : ORVCLayoutRect::nullRect();
}

// Finds the last row whose top is at or above the point; the horizontal position plays no part.
// With tops at 0, 30 and 60, y = 45 gives row 1, a point below everything gives row 2, and y = -5
// gives not found. The early break needs rows ordered by their tops.
quint64 ORVCLayoutVerticalContainerPrimitive::rowIndexForPoint(QPointF point)
{
    quint64 found = ORVCLayoutNotFound;
    const quint64 count = numberOfRows();
    for (quint64 i = 0; i < count; ++i) {
        if (frameForRowIndex(i).minY() > point.y())
            break;
        found = i;
    }
    return found;
}

ORVCLayoutIndexSet ORVCLayoutVerticalContainerPrimitive::rowIndexesForRect(const ORVCLayoutRect& rect)
{
    ORVCLayoutIndexSet rows;
    if (rect.isNull())
        return rows;
    const quint64 top = rowIndexForPoint(QPointF(rect.minX(), rect.minY()));
    const quint64 bottom = rowIndexForPoint(QPointF(rect.minX(), rect.maxY()));
    if (bottom == ORVCLayoutNotFound)
        return rows; // the rectangle ends above the first row
    // A rectangle that begins above the first row counts from row 0. With tops at 0, 30 and 60, a
    // rectangle from 35 to 60 gives rows 1 and 2, since a row starting exactly on the lower edge
    // is included.
    const quint64 start = top == ORVCLayoutNotFound ? 0 : top;
    for (quint64 i = start; i <= bottom; ++i)
        rows.insert(i);
    return rows;
}

quint64 ORVCLayoutVerticalContainerPrimitive::rowIndexForPrimitve(ORVCLayoutPrimitive* primitive)
{
    // Converted to the container base so that both sides of the comparison below point to the same
    // base part of the object.
    const auto* self = static_cast<ORVCLayoutPrimitiveContainer*>(this);
    ORVCLayoutPrimitive* current = primitive;
    // Climbs from a nested primitive through its containers until the holder is this one; the
    // primitive reached then is the row.
    while (current) {
        const ORVCLayoutPrimitiveContainerPtr holder = current->container();
        if (!holder)
            return ORVCLayoutNotFound;
        if (holder.get() == self) {
            const QList<ORVCLayoutPrimitivePtr> rows = primitives();
            for (qsizetype i = 0; i < rows.size(); ++i)
                if (rows[i].get() == current)
                    return quint64(i);
            return ORVCLayoutNotFound;
        }
        // A holder that is not itself a primitive ends the climb. Header, footer and separator
        // copies sit in such a container, so they have no row index.
        current = dynamic_cast<ORVCLayoutPrimitive*>(holder.get());
    }
    return ORVCLayoutNotFound;
}

// ---- Selection ----

ORVCLayoutIndexSet
ORVCLayoutVerticalContainerPrimitive::updateSelectedRowIndexsWithProposedSelectedRowIndexs(const ORVCLayoutIndexSet& proposal)
{
    // Each selection change passes here. A refusal leaves everything as it was and answers the
    // selection in force.
    if (!selectionShouldChange())
        return m_selectedRowIndexes;
    // The accepted set may differ from the proposal, so callers go by the returned set. When
    // nothing changes, no notice is sent.
    const ORVCLayoutIndexSet next = selectionIndexesForProposedSelection(proposal);
    if (next == m_selectedRowIndexes)
        return next;
    ORVCLayoutIndexSet removed;
    ORVCLayoutIndexSet added;
    // set_difference needs both sets in ascending order. From {1,2,3} to {2,3,4}, row 1 is removed
    // and row 4 added, while 2 and 3 keep their highlight untouched.
    std::set_difference(m_selectedRowIndexes.begin(), m_selectedRowIndexes.end(), next.begin(), next.end(),
                        std::inserter(removed, removed.end()));
    std::set_difference(next.begin(), next.end(), m_selectedRowIndexes.begin(), m_selectedRowIndexes.end(),
                        std::inserter(added, added.end()));
    willChangeValueForKey(selectedRowIndexesKey);
    m_selectedRowIndexes = next;
    didChangeValueForKey(selectedRowIndexesKey);
    // Highlights change after the new set is stored. Indexes without a row are skipped.
    for (quint64 row : removed)
        if (const auto primitive = primitiveForRowIndex(row))
            primitive->setHighlightStyle(0);
    for (quint64 row : added)
        if (const auto primitive = primitiveForRowIndex(row))
            primitive->setHighlightStyle(m_rowHilightStyle);
    selectionDidChange();
    return next;
}

void ORVCLayoutVerticalContainerPrimitive::setSelectedRowIndexes(const ORVCLayoutIndexSet& indexes)
{
    (void)updateSelectedRowIndexsWithProposedSelectedRowIndexs(indexes); // the anchor follows the given set
    // An anchor inside the given set is kept; otherwise it moves to the lowest index. Anchor 4
    // stays for {2,4,7}, becomes 2 for {2,7}, and is cleared for an empty set.
    if (m_lastSelectedRowIndex != ORVCLayoutNotFound && indexes.count(m_lastSelectedRowIndex))
        return;
    m_lastSelectedRowIndex = indexes.empty() ? ORVCLayoutNotFound : *indexes.begin();
}

// Mode 0 replaces the selection with the row, 1 adds the whole range between anchor and row, 2
// adds the row alone. Other modes propose no change and just move the anchor.
void ORVCLayoutVerticalContainerPrimitive::selectRowIndex(quint64 row, qint64 mode)
{
    ORVCLayoutIndexSet proposal = m_selectedRowIndexes;
    // A range needs a start, so without an anchor the call becomes a plain replacement.
    if (m_lastSelectedRowIndex == ORVCLayoutNotFound)
        mode = 0;
    if (mode == 0) {
        // Passing not found here clears the selection.
        proposal.clear();
        if (row != ORVCLayoutNotFound)
            proposal.insert(row);
    } else if (mode == 1) {
        // Both ends are included and rows already selected stay: {2,9} with anchor 2 and row 5
        // becomes {2,3,4,5,9}.
        if (row != ORVCLayoutNotFound)
            for (quint64 i = std::min(m_lastSelectedRowIndex, row); i <= std::max(m_lastSelectedRowIndex, row); ++i)
                proposal.insert(i);
    } else if (mode == 2) {
        if (row != ORVCLayoutNotFound)
            proposal.insert(row);
    }
    // When the proposal matches the current selection, the anchor moves without asking permission.
    if (proposal == m_selectedRowIndexes) {
        m_lastSelectedRowIndex = row;
    } else if (selectionShouldChange()) {
        // The anchor moves once permission is given. The update asks selectionShouldChange again,
        // so an override is called twice for one change.
        m_lastSelectedRowIndex = row;
        (void)updateSelectedRowIndexsWithProposedSelectedRowIndexs(proposal); // the selection in force is kept
    }
}

void ORVCLayoutVerticalContainerPrimitive::deselectRowIndex(quint64 row)
{
    if (!m_selectedRowIndexes.count(row) || !selectionShouldChange())
        return;
    ORVCLayoutIndexSet proposal = m_selectedRowIndexes;
    proposal.erase(row);
    (void)updateSelectedRowIndexsWithProposedSelectedRowIndexs(proposal); // the selection in force is kept
}

// Answers the new anchor without storing it; the two-argument overload does that.
quint64 ORVCLayoutVerticalContainerPrimitive::toggleSelectedRowsToIndex(quint64 row, quint64 anchor, qint64 mode)
{
    if (anchor == ORVCLayoutNotFound) {
        // Without an anchor the highest selected row serves, and with nothing selected the row
        // simply replaces the selection.
        anchor = m_selectedRowIndexes.empty() ? ORVCLayoutNotFound : *m_selectedRowIndexes.rbegin();
        if (anchor == ORVCLayoutNotFound)
            mode = 0;
    }
    if (row == ORVCLayoutNotFound)
        return anchor;
    const bool wasSelected = m_selectedRowIndexes.count(row) > 0;
    ORVCLayoutIndexSet proposal;
    if (mode == 0) {
        proposal.insert(row);
    } else if (mode == 1) {
        proposal = m_selectedRowIndexes;
        // Going back into the selection shrinks it from the anchor's side, and the row itself
        // stays selected. {2,3,4,5} with anchor 5 and row 3 becomes {2,3}; with anchor 2 and row 4
        // it becomes {4,5}.
        if (wasSelected) {
            if (row < anchor)
                for (quint64 i = row + 1; i <= anchor; ++i)
                    proposal.erase(i);
            else
                for (quint64 i = anchor; i < row; ++i)
                    proposal.erase(i);
        } else {
            // Going outside it fills the gap: {5} with anchor 5 and row 2 gains 2, 3 and 4. The
            // anchor is left out of the loop because it is expected to be selected already.
            if (row < anchor)
                for (quint64 i = row; i < anchor; ++i)
                    proposal.insert(i);
            else
                for (quint64 i = anchor + 1; i <= row; ++i)
                    proposal.insert(i);
        }
    } else {
        // Other modes flip this one row and leave the rest alone.
        proposal = m_selectedRowIndexes;
        if (wasSelected)
            proposal.erase(row);
        else
            proposal.insert(row);
    }
    // In mode 0 the row stays selected, so it does not count as a removal even when it was
    // selected before.
    const bool removal = wasSelected && mode != 0;
    const ORVCLayoutIndexSet result = updateSelectedRowIndexsWithProposedSelectedRowIndexs(proposal);
    quint64 newAnchor = anchor;
    // Works from the accepted set, not the proposal. It finds the unbroken run around the row; the
    // test on first keeps the unsigned index from wrapping below 0.
    if (result.count(row)) {
        quint64 first = row;
        quint64 last = row;
        while (first > 0 && result.count(first - 1))
            --first;
        while (result.count(last + 1))
            ++last;
        // Chooses the end of the run that was moving, so the next step carries on from there.
        // Growing {5} up to row 2 gives the run 2 to 5 and anchor 2; shrinking {2,3,4,5} from
        // anchor 5 to row 3 gives anchor 3.
        newAnchor = ((anchor > row && removal) || (anchor <= row && !removal)) ? last : first;
    }
    // The anchor must be a selected row. Flipping row 4 off in {1,4,6} with anchor 4 leaves {1,6}
    // and moves it to 6.
    if (!result.count(newAnchor))
        newAnchor = result.empty() ? ORVCLayoutNotFound : *result.rbegin();
    return newAnchor;
}

void ORVCLayoutVerticalContainerPrimitive::toggleSelectedRowsToIndex(quint64 row, qint64 mode)
{
    m_lastSelectedRowIndex = toggleSelectedRowsToIndex(row, m_lastSelectedRowIndex, mode);
}

void ORVCLayoutVerticalContainerPrimitive::moveSelection(quint64 direction, qint64 mode)
{
    // Without an anchor, moves towards the top (0 and 2) start from the lowest selected row and
    // moves towards the bottom (1 and 3) from the highest.
    if (m_lastSelectedRowIndex == ORVCLayoutNotFound) {
        if (!m_selectedRowIndexes.empty() && (direction == 0 || direction == 2))
            m_lastSelectedRowIndex = *m_selectedRowIndexes.begin();
        else if (!m_selectedRowIndexes.empty() && (direction == 1 || direction == 3))
            m_lastSelectedRowIndex = *m_selectedRowIndexes.rbegin();
        if (m_lastSelectedRowIndex == ORVCLayoutNotFound || direction > 3)
            mode = 0;
    }
    const quint64 rows = numberOfRows();
    if (rows == 0)
        return;
    const quint64 anchor = m_lastSelectedRowIndex;
    quint64 target = ORVCLayoutNotFound;
    // 0 goes one row up, 1 one row down, 2 to the first row and 3 to the last. At either end a
    // single step finds no target and the call does nothing, while a first step without an anchor
    // lands on row 0.
    switch (direction) {
    case 0:
        if (anchor == ORVCLayoutNotFound)
            target = 0;
        else if (anchor > 0)
            target = anchor - 1;
        break;
    case 1:
        if (anchor == ORVCLayoutNotFound)
            target = 0;
        else if (anchor + 1 < rows)
            target = anchor + 1;
        break;
    case 2:
        target = 0;
        break;
    case 3:
        target = rows - 1;
        break;
    default:
        break;
    }
    if (target == ORVCLayoutNotFound)
        return;
    toggleSelectedRowsToIndex(target, mode);
    // The change may have been refused or may have switched the row off, so it scrolls just when
    // the target ended up selected.
    if (m_selectedRowIndexes.count(target))
        scrollRowIndexToVisible(target);
}

// Puts the current highlight style back on the selected rows without touching the selection or
// sending notices.
void ORVCLayoutVerticalContainerPrimitive::invalidateSelectedPrimitives()
{
    for (quint64 row : m_selectedRowIndexes)
        if (const auto primitive = primitiveForRowIndex(row))
            primitive->setHighlightStyle(m_rowHilightStyle);
}

// ---- Scrolling and colours ----

void ORVCLayoutVerticalContainerPrimitive::scrollPrimitiveRectToVisible(const ORVCLayoutRect& rect)
{
    ORVCLayoutRect target = rect;
    const ORVCLayoutRect content = contentBounds();
    // Extends the rectangle upwards by the header's height, so the row is not left hidden under
    // the floating header. With a height of 30 and content starting at 0, a row at 100 asks from
    // 70, while a row at 10 asks from 0 because the overlap of 20 is taken off.
    if (m_floatHeader && m_headerPrimitive) {
        const double hH = m_headerPrimitive->frameSizeMetrics().height();
        const double overlap = std::max(0.0, content.minY() + hH - target.minY());
        target.y -= hH - overlap;
        target.height += hH - overlap;
    }
    // The same at the bottom: with content ending at 500 and a footer of 20, a row ending at 490
    // grows by 10. The header step moved the top alone, so the lower edge is still the row's own.
    if (m_floatFooter && m_footerPrimitive) {
        const double fH = m_footerPrimitive->frameSizeMetrics().height();
        const double overlap = std::max(0.0, target.maxY() - (content.maxY() - fH));
        target.height += fH - overlap;
    }
    ORVCLayoutContainerPrimitive::scrollPrimitiveRectToVisible(target);
}

void ORVCLayoutVerticalContainerPrimitive::scrollRowIndexToVisible(quint64 index)
{
    const ORVCLayoutRect rowFrame = frameForRowIndex(index);
    if (!rowFrame.isNull())
        scrollPrimitiveRectToVisible(rowFrame);
}

std::optional<QColor> ORVCLayoutVerticalContainerPrimitive::stackIndexColorForPrimitive(ORVCLayoutPrimitive* primitive)
{
    if (!m_stackIndexColors)
        return ORVCLayoutContainerPrimitive::stackIndexColorForPrimitive(primitive);
    // An empty list means no colour at all, unlike a missing list, which leaves the choice to the
    // base class. It also keeps the modulo below from dividing by zero.
    if (m_stackIndexColors->isEmpty())
        return std::nullopt;
    const quint64 row = rowIndexForPrimitve(primitive);
    if (row == ORVCLayoutNotFound)
        return ORVCLayoutContainerPrimitive::stackIndexColorForPrimitive(primitive);
    // Colours repeat down the rows: with three colours, row 4 takes colour 1. A primitive nested
    // inside a row gets that row's colour.
    return m_stackIndexColors->at(qsizetype(row % quint64(m_stackIndexColors->size())));
}

// ---- Keys ----

QVariant ORVCLayoutVerticalContainerPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("floatHeader"))
        return m_floatHeader;
    if (key == QLatin1String("floatFooter"))
        return m_floatFooter;
    if (key == QLatin1String("rowHilightStyle"))
        return m_rowHilightStyle;
    return ORVCLayoutContainerPrimitive::valueForKey(key);
}

bool ORVCLayoutVerticalContainerPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    // Goes through the setters so that the levels of the header and footer containers follow the
    // flags.
    if (key == QLatin1String("floatHeader"))
        setFloatHeader(value.toBool());
    else if (key == QLatin1String("floatFooter"))
        setFloatFooter(value.toBool());
    else if (key == QLatin1String("rowHilightStyle"))
        setRowHilightStyle(value.toInt());
    else
        return ORVCLayoutContainerPrimitive::setValueForKey(value, key, error);
    return true;
}

// ---- Notices ----

bool ORVCLayoutVerticalContainerPrimitive::containerWillChangeRepresentedObject()
{
    const bool result = ORVCLayoutContainerPrimitive::containerWillChangeRepresentedObject();
    // Templates are not among the children, so they are told separately, and just when the base
    // class answers true.
    if (result)
        forEachTemplate([](ORVCLayoutPrimitive& p) { p.containerWillChangeRepresentedObject(); });
    return result;
}

bool ORVCLayoutVerticalContainerPrimitive::containerDidChangeRepresentedObject()
{
    const bool result = ORVCLayoutContainerPrimitive::containerDidChangeRepresentedObject();
    if (result)
        forEachTemplate([](ORVCLayoutPrimitive& p) { p.containerDidChangeRepresentedObject(); });
    return result;
}

void ORVCLayoutVerticalContainerPrimitive::containerWillChangePrimitiveOwner()
{
    ORVCLayoutContainerPrimitive::containerWillChangePrimitiveOwner();
    // The owner notices carry no answer, so the templates are told each time.
    forEachTemplate([](ORVCLayoutPrimitive& p) { p.containerWillChangePrimitiveOwner(); });
}

void ORVCLayoutVerticalContainerPrimitive::containerDidChangePrimitiveOwner()
{
    ORVCLayoutContainerPrimitive::containerDidChangePrimitiveOwner();
    forEachTemplate([](ORVCLayoutPrimitive& p) { p.containerDidChangePrimitiveOwner(); });
}

QVariant ORVCLayoutVerticalContainerPrimitive::representedObjectForPrimitive(ORVCLayoutPrimitive* primitive)
{
    // A template is a pattern to copy from, not something shown, so it gets no object. Its
    // question arrives here through the transient container.
    if (isTemplate(primitive))
        return QVariant();
    return ORVCLayoutContainerPrimitive::representedObjectForPrimitive(primitive);
}

// ---- Copying ----

void ORVCLayoutVerticalContainerPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutContainerPrimitive::copyPropertiesTo(copy);
    auto& target = static_cast<ORVCLayoutVerticalContainerPrimitive&>(copy);
    target.m_stackIndexColors = m_stackIndexColors;
    // The setters copy each template and create the transient containers, so the target shares no
    // template with the source.
    target.setSeparatorPrimitive(m_separatorPrimitive);
    target.setHeaderPrimitive(m_headerPrimitive);
    target.setFooterPrimitive(m_footerPrimitive);
    // Set after the templates, so that the containers exist and receive their level.
    target.setFloatHeader(m_floatHeader);
    target.setFloatFooter(m_floatFooter);
    // The anchor goes in before the selection, because setSelectedRowIndexes keeps an anchor found
    // in the set and otherwise picks the lowest index.
    target.m_lastSelectedRowIndex = m_lastSelectedRowIndex;
    target.setSelectedRowIndexes(m_selectedRowIndexes);
}
