/*
 * Turns the rows a context menu was opened on into a list of plain entries.
 * sourceListContextMenuOffer first reduces the rows to a set of yes-or-no offers plus the nodes,
 * items and web address the commands act on; entriesForRows then walks those offers in a fixed
 * order and adds titles and separators. Nothing is looked up in the document here, so the result
 * depends on what the caller put into the rows. A new command needs both halves: its condition in
 * the offer and its place in the order.
 */
#include "SourceList/Presenters/ORVSourceListContextMenu.h"

#include "SourceList/ORVSourceListActions.h"

#include <QCoreApplication>

namespace {

QString sourceListContextMenuText(const char* text)
{
    return QCoreApplication::translate("ORVSourceListContextMenu", text);
}

ORVSourceListContextMenuEntry sourceListContextMenuCommand(const QString& title, const QString& action)
{
    ORVSourceListContextMenuEntry entry;
    entry.title = title;
    entry.action = action;
    return entry;
}

// What the rows are offered, before it becomes entries.
struct SourceListContextMenuOffer {
    // Offers that start true are narrowed row by row; those that start false are set from the
    // first row before the loop and can then only be withdrawn.
    bool inspector = false;
    bool newWindow = true;
    bool newGroup = true;
    bool deleteItems = true;
    bool deleteGroup = true;
    bool download = false;
    bool website = false;
    bool activeBudget = false;
    bool duplicate = false;
    QUrl homeSite;
    ORVDocumentSourceListNodes nodes;
    QList<ORVDisplayableItem> items;
};

// Each command is offered when every row allows it (the first row's kind decides the kind-bound
// ones); a section row offers none of the row commands.
SourceListContextMenuOffer sourceListContextMenuOffer(const std::vector<ORVSourceListContextMenuRow>& rows)
{
    // Needs at least one row and a non-null node in each; entriesForRows checks the list and its
    // first node.
    const ORVSourceListContextMenuRow& firstRow = rows.front();
    const QString kind = orvDisplayableItemConformingType(firstRow.node->displayableItem());
    const bool one = rows.size() == 1;
    SourceListContextMenuOffer offer;
    offer.inspector = one;
    offer.download = kind == ORVDisplayableItemAccountType;
    offer.website = kind == ORVDisplayableItemAccountType && one;
    offer.activeBudget = kind == ORVDisplayableItemBudgetType && one;
    offer.duplicate = kind == ORVDisplayableItemReportType && one;
    for (const ORVSourceListContextMenuRow& row : rows) {
        const auto& node = row.node;
        const ORVDisplayableItem item = node->displayableItem();
        offer.nodes.push_back(node);
        offer.items << item;
        // The lists already hold this row, but the entries that read them are all switched off
        // here, so stopping early leaves no half-filled list in use.
        if (node->isSourceListSectionItem()) {
            offer.inspector = offer.newWindow = offer.newGroup = offer.deleteItems = offer.deleteGroup = offer.download = offer.website =
                false;
            break;
        }
        const bool sameKind = orvDisplayableItemConformingType(item) == kind;
        // Website rows may share the kind of the first row, yet they are kept out of grouping and
        // downloading.
        const bool sameKindRow = sameKind && !node->isSourceListWebsiteItem();
        const bool isGroup = orvDisplayableItemIsGroupType(item);
        // The rows must be unlocked siblings of one kind, and not the loans listed under a
        // real-estate asset. Groups pass too, so a group can be enclosed in another.
        offer.newGroup = offer.newGroup && row.parent == firstRow.parent && sameKindRow
            && !(firstRow.parent && firstRow.parent->type() == ORVDocumentSourceListNodeType::RealEstateAsset) && !node->isLocked();
        offer.newWindow = offer.newWindow && !isGroup && row.registeredType;
        // The two deletions exclude each other: one wants no group among the rows, the other a
        // single row that is a group. A selection of two groups is therefore offered neither.
        offer.deleteItems = offer.deleteItems && sameKind && !isGroup && node->canDeleteFromDocument();
        offer.deleteGroup = offer.deleteGroup && !node->isSourceListWebsiteItem() && isGroup && node->canDeleteFromDocument() && one;
        if (offer.inspector)
            offer.inspector = row.editable;
        offer.download = offer.download && sameKindRow && row.downloadsTransactions;
        offer.website = offer.website && sameKindRow && row.homeSite.isValid() && !row.homeSite.isEmpty();
        if (offer.website)
            offer.homeSite = row.homeSite;
        // A budget that is already the active one has nothing to be made active for.
        if (offer.activeBudget)
            offer.activeBudget = !row.activeBudget;
    }
    return offer;
}

} // namespace

namespace ORVSourceListContextMenu {

// Two sibling accounts that pass every test and download their transactions give seven entries:
// open in a new window, separator, new group, separator, delete, separator, download. The
// inspector and the website need a single row.
std::vector<ORVSourceListContextMenuEntry> entriesForRows(const std::vector<ORVSourceListContextMenuRow>& rows)
{
    std::vector<ORVSourceListContextMenuEntry> entries;
    if (rows.empty() || !rows.front().node)
        return entries;
    const ORVSourceListContextMenuRow& firstRow = rows.front();
    const bool one = rows.size() == 1;
    const SourceListContextMenuOffer offer = sourceListContextMenuOffer(rows);

    const QString firstTitle = firstRow.node->title();
    // Adds nothing to an empty list, and each call is followed at once by an entry, so the menu
    // neither starts nor ends with a separator and has no two in a row.
    const auto separate = [&entries] {
        if (!entries.empty()) {
            ORVSourceListContextMenuEntry separator;
            separator.separator = true;
            entries.push_back(separator);
        }
    };
    if (offer.inspector) {
        auto entry = sourceListContextMenuCommand(sourceListContextMenuText("Show Inspector"), ORVSourceListActions::showInspector);
        entry.nodes = {firstRow.node};
        entries.push_back(entry);
    }
    // Carries items where most commands carry nodes, and shares the first section with the
    // inspector, hence no separator.
    if (offer.newWindow) {
        auto entry = sourceListContextMenuCommand(sourceListContextMenuText("Open in New Window"),
                                                  ORVSourceListActions::openChildWindowForDisplayableItems);
        entry.items = offer.items;
        entries.push_back(entry);
    }
    if (offer.newGroup) {
        separate();
        auto entry = sourceListContextMenuCommand(one ? QStringLiteral("New Group with \"%1\"").arg(firstTitle)
                                                      : sourceListContextMenuText("New Group with Selected Items"),
                                                  ORVSourceListActions::makeNewEnclosingGroup);
        entry.nodes = offer.nodes;
        entries.push_back(entry);
    }
    // Items and a group share one entry and one action; the action receives the nodes and has to
    // tell them apart.
    if (offer.deleteItems || offer.deleteGroup) {
        separate();
        auto entry = sourceListContextMenuCommand(one ? QStringLiteral("Delete \"%1\"...").arg(firstTitle)
                                                      : sourceListContextMenuText("Delete Selected Items..."),
                                                  ORVSourceListActions::deleteItemForNodes);
        entry.nodes = offer.nodes;
        entries.push_back(entry);
    }
    if (offer.duplicate) {
        separate();
        auto entry =
            sourceListContextMenuCommand(QStringLiteral("Duplicate \"%1\"").arg(firstTitle), ORVSourceListActions::duplicateItemForNode);
        entry.nodes = {firstRow.node};
        entries.push_back(entry);
    }
    if (offer.download) {
        separate();
        auto entry = sourceListContextMenuCommand(one ? QStringLiteral("Download Transactions for \"%1\"").arg(firstTitle)
                                                      : sourceListContextMenuText("Download Transactions for Selected Accounts"),
                                                  ORVSourceListActions::refreshAccountsForNodes);
        entry.nodes = offer.nodes;
        entries.push_back(entry);
    }
    if (offer.website) {
        // Right after the download entry; after a separator otherwise.
        if (!offer.download)
            separate();
        auto entry = sourceListContextMenuCommand(sourceListContextMenuText("Go to Website"), ORVSourceListActions::selectWebsiteForURL);
        entry.url = offer.homeSite;
        entries.push_back(entry);
    }
    if (offer.activeBudget) {
        separate();
        auto entry =
            sourceListContextMenuCommand(QStringLiteral("Make \"%1\" Active").arg(firstTitle), ORVSourceListActions::setActiveBudget);
        entry.nodes = {firstRow.node};
        entries.push_back(entry);
    }
    return entries;
}

} // namespace ORVSourceListContextMenu
