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

} // namespace

namespace ORVSourceListContextMenu {

std::vector<ORVSourceListContextMenuEntry> entriesForRows(const std::vector<ORVSourceListContextMenuRow>& rows)
{
    std::vector<ORVSourceListContextMenuEntry> entries;
    if (rows.empty() || !rows.front().node)
        return entries;
    const ORVSourceListContextMenuRow& firstRow = rows.front();
    const ORVDisplayableItem firstItem = firstRow.node->displayableItem();
    const QString kind = orvDisplayableItemConformingType(firstItem);
    const bool one = rows.size() == 1;

    bool inspector = one;
    bool newWindow = true;
    bool newGroup = true;
    bool deleteItems = true;
    bool deleteGroup = true;
    bool download = kind == ORVDisplayableItemAccountType;
    bool website = kind == ORVDisplayableItemAccountType && one;
    bool activeBudget = kind == ORVDisplayableItemBudgetType && one;
    bool duplicate = kind == ORVDisplayableItemReportType && one;
    QUrl homeSite;
    ORVDocumentSourceListNodes nodes;
    QList<ORVDisplayableItem> items;
    for (const ORVSourceListContextMenuRow& row : rows) {
        const auto& node = row.node;
        const ORVDisplayableItem item = node->displayableItem();
        nodes.push_back(node);
        items << item;
        if (node->isSourceListSectionItem()) {
            inspector = newWindow = newGroup = deleteItems = deleteGroup = download = website = false;
            break;
        }
        const bool sameKind = orvDisplayableItemConformingType(item) == kind;
        const bool sameKindRow = sameKind && !node->isSourceListWebsiteItem();
        const bool isGroup = orvDisplayableItemIsGroupType(item);
        newGroup = newGroup && row.parent == firstRow.parent && sameKindRow
                   && !(firstRow.parent && firstRow.parent->type() == ORVDocumentSourceListNodeType::RealEstateAsset) && !node->isLocked();
        newWindow = newWindow && !isGroup && row.registeredType;
        deleteItems = deleteItems && sameKind && !isGroup && node->canDeleteFromDocument();
        deleteGroup = deleteGroup && !node->isSourceListWebsiteItem() && isGroup && node->canDeleteFromDocument() && one;
        if (inspector)
            inspector = row.editable;
        download = download && sameKindRow && row.downloadsTransactions;
        website = website && sameKindRow && row.homeSite.isValid() && !row.homeSite.isEmpty();
        if (website)
            homeSite = row.homeSite;
        if (activeBudget)
            activeBudget = !row.activeBudget;
    }

    const QString firstTitle = firstRow.node->title();
    const auto separate = [&entries] {
        if (!entries.empty()) {
            ORVSourceListContextMenuEntry separator;
            separator.separator = true;
            entries.push_back(separator);
        }
    };
    if (inspector) {
        auto entry = sourceListContextMenuCommand(sourceListContextMenuText("Show Inspector"), ORVSourceListActions::showInspector);
        entry.nodes = {firstRow.node};
        entries.push_back(entry);
    }
    if (newWindow) {
        auto entry = sourceListContextMenuCommand(sourceListContextMenuText("Open in New Window"),
                                                  ORVSourceListActions::openChildWindowForDisplayableItems);
        entry.items = items;
        entries.push_back(entry);
    }
    if (newGroup) {
        separate();
        auto entry = sourceListContextMenuCommand(one ? QStringLiteral("New Group with \"%1\"").arg(firstTitle)
                                                      : sourceListContextMenuText("New Group with Selected Items"),
                                                  ORVSourceListActions::makeNewEnclosingGroup);
        entry.nodes = nodes;
        entries.push_back(entry);
    }
    if (deleteItems || deleteGroup) {
        separate();
        auto entry = sourceListContextMenuCommand(one ? QStringLiteral("Delete \"%1\"...").arg(firstTitle)
                                                      : sourceListContextMenuText("Delete Selected Items..."),
                                                  ORVSourceListActions::deleteItemForNodes);
        entry.nodes = nodes;
        entries.push_back(entry);
    }
    if (duplicate) {
        separate();
        auto entry = sourceListContextMenuCommand(QStringLiteral("Duplicate \"%1\"").arg(firstTitle), ORVSourceListActions::duplicateItemForNode);
        entry.nodes = {firstRow.node};
        entries.push_back(entry);
    }
    if (download) {
        separate();
        auto entry = sourceListContextMenuCommand(one ? QStringLiteral("Download Transactions for \"%1\"").arg(firstTitle)
                                                      : sourceListContextMenuText("Download Transactions for Selected Accounts"),
                                                  ORVSourceListActions::refreshAccountsForNodes);
        entry.nodes = nodes;
        entries.push_back(entry);
    }
    if (website) {
        // Right after the download entry; after a separator otherwise.
        if (!download)
            separate();
        auto entry = sourceListContextMenuCommand(sourceListContextMenuText("Go to Website"), ORVSourceListActions::selectWebsiteForURL);
        entry.url = homeSite;
        entries.push_back(entry);
    }
    if (activeBudget) {
        separate();
        auto entry = sourceListContextMenuCommand(QStringLiteral("Make \"%1\" Active").arg(firstTitle), ORVSourceListActions::setActiveBudget);
        entry.nodes = {firstRow.node};
        entries.push_back(entry);
    }
    return entries;
}

} // namespace ORVSourceListContextMenu
