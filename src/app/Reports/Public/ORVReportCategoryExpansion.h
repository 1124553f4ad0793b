#pragma once
// The opened rows of a report's category tree, kept by account id across the report's refreshes.
// A row is any shared pointer to a row with `accountID` (null for an uncategorised row, which has
// nothing to open) and `children`; `show(row, opened)` shows one row's new state (its flag and
// the notices of the values that follow it). The caller lays out its visible rows once after.
#include <QList>
#include <QSet>
#include <QString>

namespace ORVReportCategoryExpansion {

// Opens or closes `row` and, when `deep`, every row below it.
template <class RowRef, class Show>
void setOpened(QSet<QString>& openedAccountIDs, bool opened, const RowRef& row, bool deep, const Show& show)
{
    if (!row)
        return;
    show(row, opened);
    if (opened)
        openedAccountIDs.insert(row->accountID);
    else
        openedAccountIDs.remove(row->accountID);
    if (deep)
        for (const auto& child : row->children)
            setOpened(openedAccountIDs, opened, child, true, show);
}

// A click on a row's disclosure: the row opens or closes (`openedNow` is its state before the
// click); with the option key its whole subtree does, and on a top-level row every top-level
// row's subtree. False when nothing changed.
template <class RowRef, class Show>
bool toggle(QSet<QString>& openedAccountIDs, const RowRef& row, bool openedNow, bool optionKey, const QList<RowRef>& topLevel,
            const Show& show)
{
    if (!row)
        return false;
    if (optionKey && topLevel.contains(row)) {
        for (const auto& top : topLevel)
            if (!top->accountID.isNull())
                setOpened(openedAccountIDs, !openedNow, top, true, show);
        return true;
    }
    if (row->accountID.isNull())
        return false;
    setOpened(openedAccountIDs, !openedNow, row, optionKey, show);
    return true;
}

// A refresh's new rows and their descendants take the kept state: a row is open when its account id
// is kept open (an uncategorised row stays closed).
template <class RowRef>
void restoreOpened(const QSet<QString>& openedAccountIDs, const QList<RowRef>& rows)
{
    for (const auto& row : rows) {
        row->showChildren = !row->accountID.isNull() && openedAccountIDs.contains(row->accountID);
        restoreOpened(openedAccountIDs, row->children);
    }
}

} // namespace ORVReportCategoryExpansion
