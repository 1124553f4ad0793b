// The sidebar's context menu: the rows it acts on, the document's answers about them, the entries
// turned into a QMenu, and the commands that are not rearranging.
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"

#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/ORVSourceListActions.h"
#include "SourceList/Presenters/ORVSourceListContextMenuAnswers.h"
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVDocument.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "platform/Operation.h"
#include "platform/store/ManagedObjectContext.h"

#include <QMenu>
#include <QTreeView>
#include <QVariant>

namespace {

// How a sender reads in the log: its class and name, "(null)" for none.
QString ORVDocumentSourceListMenuSenderDescription(const QObject* sender)
{
    if (!sender)
        return QStringLiteral("(null)");
    return QStringLiteral("<%1 \"%2\">").arg(QString::fromLatin1(sender->metaObject()->className()), sender->objectName());
}

} // namespace

void ORVDocumentSourceListViewController::addContextMenuActions()
{
    addAction(
        ORVSourceListActions::refreshAccountsForNodes,
        [this](const ORVSourceListActions::RefreshAccountsForNodesCommand& command) { refreshAccountsForNodes(command.nodes); },
        [this](const ORVMValidationItem&) { return canRefreshAccounts(); });
    addAction(ORVSourceListActions::resolveAccountStatus,
              [](QObject* sender) { ORVFLog("Resolve account status: %1", ORVDocumentSourceListMenuSenderDescription(sender)); });
}

std::vector<ORVSourceListContextMenuRow> ORVDocumentSourceListViewController::contextMenuRowsForIndex(const QModelIndex& index)
{
    std::vector<ORVSourceListContextMenuRow> rows;
    if (!outlineView() || !index.isValid())
        return rows;
    QModelIndexList indexes;
    const QModelIndexList selected = m_outline->selectionModel()->selectedRows();
    if (selected.contains(index.siblingAtColumn(0))) {
        // Every selected row, in the order they are shown.
        indexes = selected;
        std::sort(indexes.begin(), indexes.end(), [this](const QModelIndex& a, const QModelIndex& b) {
            return m_outline->visualRect(a).top() < m_outline->visualRect(b).top();
        });
    } else {
        indexes << index;
    }
    std::vector<ORVSourceListContextMenuAnswers::RowObjects> objects;
    auto& factory = ORVDisplayableItemPresenterFactory::sharedFactory();
    for (const QModelIndex& at : indexes) {
        const auto node = m_model->nodeForIndex(at);
        if (!node || node->displayableItem().isNull())
            continue;
        const ORVDisplayableItem item = node->displayableItem();
        ORVSourceListContextMenuRow row;
        row.node = node;
        row.parent = m_model->nodeForIndex(at.parent());
        row.registeredType = factory.isDisplayableItemTypeRegistered(item.type());
        row.editable = factory.isDisplayableItemEditable(item);
        objects.push_back({ORVPrimaryAccountPresenterFactory::primaryAccountIDForDisplayableItem(item),
                           ORVBudgetPresenterFactory::budgetIDForDisplayableItem(item)});
        rows.push_back(row);
    }
    // What the document says about them, read in a context of their own.
    ORVSourceListContextMenuAnswers::answerRows(writeAccess().makeReadingContext(), objects, rows);
    return rows;
}

QMenu* ORVDocumentSourceListViewController::makeContextMenuForRowAt(const QPoint& point)
{
    if (!outlineView())
        return nullptr;
    const QModelIndex index = m_outline->indexAt(point);
    const auto node = m_model->nodeForIndex(index);
    if (!node)
        return nullptr;
    // Owned by the window, not the outline: the workspace's splitter carries a style sheet, which
    // would reach a menu inside it and lay its titles out narrower than they are drawn.
    auto* menu = new QMenu(m_outline->window());
    menu->setObjectName(QStringLiteral("source-list-menu"));
    const bool writable = mainQueueAccountingContext() != nullptr;
    for (const ORVSourceListContextMenuEntry& entry : ORVSourceListContextMenu::entriesForRows(contextMenuRowsForIndex(index))) {
        if (entry.separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(entry.title);
        action->setObjectName(entry.action);
        // Commands that write need the document's writable context; a command on the action chain
        // also asks its validator (the download: whether the document can download now).
        const bool writes = entry.action != ORVSourceListActions::showInspector
            && entry.action != ORVSourceListActions::openChildWindowForDisplayableItems
            && entry.action != ORVSourceListActions::selectWebsiteForURL;
        const bool validated = !respondsToAction(entry.action) || validateAction({entry.action, action}).value_or(false);
        action->setEnabled(entry.enabled && (writable || !writes) && validated);
        connect(action, &QAction::triggered, this, [this, entry] { performContextMenuEntry(entry); });
    }
    // Rows that hold others also fold and unfold from here, for keyboard and screen-reader users.
    if (!node->isLeaf() && !node->isSourceListSectionItem()) {
        if (!menu->actions().isEmpty())
            menu->addSeparator();
        const bool open = m_outline->isExpanded(index);
        QAction* fold = menu->addAction(open ? tr("Collapse") : tr("Expand"));
        fold->setObjectName(QStringLiteral("source-list-fold"));
        const QPersistentModelIndex row(index);
        connect(fold, &QAction::triggered, this, [this, row, open] {
            if (row.isValid() && m_outline)
                open ? m_outline->collapse(row) : m_outline->expand(row);
        });
    }
    return menu;
}

void ORVDocumentSourceListViewController::performContextMenuEntry(const ORVSourceListContextMenuEntry& entry)
{
    namespace Actions = ORVSourceListActions;
    QList<ORVDisplayableItem> items = entry.items;
    for (const auto& node : entry.nodes)
        if (node && entry.items.isEmpty())
            items << node->displayableItem();
    if (entry.action == Actions::showInspector && !items.isEmpty()) {
        showEditorForDisplayableItem(items.first());
    } else if (entry.action == Actions::openChildWindowForDisplayableItems && outlineView()) {
        for (const ORVDisplayableItem& item : items)
            ORVDisplayableItemRequests::openChildWindowForDisplayableItem(ORVMActionRouter::responderChain(m_outline), item);
    } else if (entry.action == Actions::makeNewEnclosingGroup) {
        makeNewEnclosingGroupForNodes(entry.nodes);
    } else if (entry.action == Actions::deleteItemForNodes) {
        deleteDisplayableItems(items);
    } else if (entry.action == Actions::duplicateItemForNode && !entry.nodes.empty()) {
        duplicateReportForNode(entry.nodes.front());
    } else if (entry.action == Actions::refreshAccountsForNodes) {
        refreshAccountsForNodes(entry.nodes);
    } else if (entry.action == Actions::selectWebsiteForURL) {
        selectWebsiteForURL(entry.url);
    } else if (entry.action == Actions::setActiveBudget && !entry.nodes.empty()) {
        setActiveBudgetForNode(entry.nodes.front());
    }
}

bool ORVDocumentSourceListViewController::selectWebsiteForURL(const QUrl& url)
{
    const auto item = ORVWebItemPresenterFactory::makeDisplayableItemForURL(url, url);
    if (!item || !m_model->indexForDisplayableItem(*item).isValid())
        return false;
    setUserInitiatedSelection(true);
    setSelectedDisplayableItems({*item});
    revealDisplayableItems({*item});
    setUserInitiatedSelection(false);
    return true;
}

bool ORVDocumentSourceListViewController::setActiveBudgetForNode(const ORVDocumentSourceListNodeRef& node)
{
    const QString budgetID = node ? ORVBudgetPresenterFactory::budgetIDForDisplayableItem(node->displayableItem()) : QString();
    return ORVSourceListContextMenuAnswers::makeBudgetActive(mainQueueAccountingContext(), budgetID);
}

bool ORVDocumentSourceListViewController::canRefreshAccounts()
{
    // The document's own download command says whether it downloads now (open, not locked); the
    // rows' accounts are downloaded into its writable context.
    return mainQueueAccountingContext() != nullptr
        && ORVMActionRouter::validateAction(ORVShellActions::performRefreshTransactions, nullptr, nullptr, m_outline);
}

bool ORVDocumentSourceListViewController::refreshAccountsForNodes(const ORVDocumentSourceListNodes& nodes)
{
    QStringList accountIDs;
    for (const auto& node : nodes) {
        const QString accountID =
            node ? ORVPrimaryAccountPresenterFactory::primaryAccountIDForDisplayableItem(node->displayableItem()) : QString();
        if (!accountID.isEmpty() && !accountIDs.contains(accountID))
            accountIDs << accountID;
    }
    if (accountIDs.isEmpty() || !canRefreshAccounts())
        return false;
    for (ORVMResponder* responder : ORVMActionRouter::responderChain(m_outline))
        if (auto* document = dynamic_cast<ORVDocument*>(responder)) {
            document->refresher().refreshAccounts(accountIDs, nullptr, {});
            return true;
        }
    return false;
}

std::optional<bool> ORVDocumentSourceListViewController::resolveAccountStatusForPrimaryAccountID(const QString& accountID)
{
    // The window's connection command makes the child context, presents the assistant and commits
    // the main-queue context when the assistant ends with code 2.
    if (accountID.isEmpty() || !outlineView()
        || !ORVMActionRouter::validateAction(ORVShellActions::connectExistingAccount, nullptr, nullptr, m_outline))
        return std::nullopt;
    return ORVMActionRouter::sendAction(ORVShellActions::connectExistingAccount, nullptr,
                                        ORVMCommand::carrying(ORVShellActions::ConnectExistingAccountCommand{accountID}), m_outline);
}
