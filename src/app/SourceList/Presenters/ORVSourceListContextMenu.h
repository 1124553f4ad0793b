#pragma once
// What the sidebar's context menu offers for the rows it was opened on, as plain entries: a pure
// function of the rows and of what the document says about them (looked up by the caller), so that
// which commands appear, in which order, with which titles and separators, is decided in one place
// and read without a menu. The controller turns the entries into a QMenu when it is about to show.
#include "SourceList/Presenters/ORVDocumentSourceListNode.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <vector>

struct ORVSourceListContextMenuEntry {
    bool separator = false;
    QString title;
    // The command (ORVSourceListActions); the inspector's is showInspector.
    QString action;
    bool enabled = true;
    // What the command acts on: rows, their items, or the web address to show.
    ORVDocumentSourceListNodes nodes;
    QList<ORVDisplayableItem> items;
    QUrl url;

    bool operator==(const ORVSourceListContextMenuEntry& other) const = default;
};

// One row the menu acts on, with what the document says about it.
struct ORVSourceListContextMenuRow {
    ORVDocumentSourceListNodeRef node;
    ORVDocumentSourceListNodeRef parent;
    // Whether a handler shows the item's type, and whether it has an editor.
    bool registeredType = false;
    bool editable = false;
    // An account that downloads its transactions (it has online-banking information).
    bool downloadsTransactions = false;
    // The home site of the account's institution; empty for none.
    QUrl homeSite;
    // A budget that is the document's active one.
    bool activeBudget = false;
};

namespace ORVSourceListContextMenu {
// The entries for the rows, in the order they were collected (the first row names single-row
// titles); empty for no rows.
std::vector<ORVSourceListContextMenuEntry> entriesForRows(const std::vector<ORVSourceListContextMenuRow>& rows);
} // namespace ORVSourceListContextMenu
