/*
 * Presents group titles and account nodes as one single-column Qt item model. The top level is a
 * list whose entries hold either a title or a node; deeper rows come straight from the nodes' own
 * children. An index carries the bare address of its title or node, and a set of title addresses
 * tells the two apart. User edits go into the node, whose observer leads back here and becomes
 * dataChanged signals, also for ancestors and descendants that changed along with it.
 */
#include "ReportEditors/Presenters/ORVReportDestinationAccountsTreeModel.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"

#include <QCoreApplication>
#include <QFont>

ORVReportDestinationAccountsTreeModel::ORVReportDestinationAccountsTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

ORVReportDestinationAccountsTreeModel::~ORVReportDestinationAccountsTreeModel() = default;

void ORVReportDestinationAccountsTreeModel::appendSeparator(const QString& title)
{
    const int row = int(m_topLevel.size());
    beginInsertRows(QModelIndex(), row, row);
    TopLevelEntry entry;
    entry.separator = std::make_unique<ORVReportDestinationAccountsSeparator>(ORVReportDestinationAccountsSeparator{title});
    // Must be known here before a view asks about the row: an address missing from this set is
    // taken for a node.
    m_separatorPointers.insert(entry.separator.get());
    m_topLevel.push_back(std::move(entry));
    endInsertRows();
}

ORVReportDestinationAccountsTreeModel::Node* ORVReportDestinationAccountsTreeModel::appendNode(std::unique_ptr<Node> node)
{
    if (!node)
        return nullptr;
    const int row = int(m_topLevel.size());
    beginInsertRows(QModelIndex(), row, row);
    // Nodes made below this one later take the observer with them.
    node->setSelectionObserver([this](Node* changed) { nodeSelectionDidChange(changed); });
    // The node is held through a pointer, so its address, and with it existing indexes, stays
    // valid when the list of entries grows.
    TopLevelEntry entry;
    entry.node = std::move(node);
    Node* added = entry.node.get();
    m_topLevel.push_back(std::move(entry));
    endInsertRows();
    return added;
}

QList<ORVReportDestinationAccountsTreeModel::Node*> ORVReportDestinationAccountsTreeModel::topLevelNodes() const
{
    // Group titles are skipped, so a position in this list is not a row number.
    QList<Node*> nodes;
    for (const TopLevelEntry& entry : m_topLevel)
        if (entry.node)
            nodes.append(entry.node.get());
    return nodes;
}

void ORVReportDestinationAccountsTreeModel::addNodesFromNode(Node* node, QList<Node*>& nodes, bool limitToSelected)
{
    if (!node)
        return;
    if (!limitToSelected || node->selected() == 1)
        nodes.append(node);
    // Descends below unselected and mixed nodes too, since selected ones may lie under them.
    // Asking for the children creates them, so a full walk builds the whole tree.
    if (const Node::Children* children = node->children())
        for (const auto& child : *children)
            addNodesFromNode(child.get(), nodes, limitToSelected);
}

QList<ORVReportDestinationAccountsTreeModel::Node*> ORVReportDestinationAccountsTreeModel::allNodes(bool limitToSelected) const
{
    QList<Node*> nodes;
    for (Node* node : topLevelNodes())
        addNodesFromNode(node, nodes, limitToSelected);
    return nodes;
}

ORVReportDestinationAccountsTreeModel::Node* ORVReportDestinationAccountsTreeModel::nodeForAccountID(const QString& accountID) const
{
    // If several nodes share the ID, the first one in depth-first order is returned.
    for (Node* node : allNodes())
        if (node->accountID() == accountID)
            return node;
    return nullptr;
}

const ORVReportDestinationAccountsSeparator* ORVReportDestinationAccountsTreeModel::separatorForPointer(const void* pointer) const
{
    // The pointer is only compared, never followed, until it is known to be a title.
    return m_separatorPointers.contains(pointer) ? static_cast<const ORVReportDestinationAccountsSeparator*>(pointer) : nullptr;
}

int ORVReportDestinationAccountsTreeModel::rowOfNode(const Node* node) const
{
    // Title entries hold a null node, so a null argument would otherwise match the first title row
    // in the search below.
    if (!node)
        return -1;
    if (Node* parent = node->parent()) {
        const Node::Children* siblings = parent->children();
        for (size_t row = 0; siblings && row < siblings->size(); ++row)
            if (siblings->at(row).get() == node)
                return int(row);
        return -1;
    }
    // Title rows count: with a title in row 0, the first node after it is row 1.
    for (size_t row = 0; row < m_topLevel.size(); ++row)
        if (m_topLevel.at(row).node.get() == node)
            return int(row);
    return -1;
}

QModelIndex ORVReportDestinationAccountsTreeModel::indexForNode(Node* node) const
{
    const int row = rowOfNode(node);
    return row < 0 ? QModelIndex() : createIndex(row, 0, node);
}

ORVReportDestinationAccountsTreeModel::Node* ORVReportDestinationAccountsTreeModel::nodeForIndex(const QModelIndex& index) const
{
    // Another model's internal pointer could be anything, so it must not reach the cast below.
    if (!index.isValid() || index.model() != this || separatorForPointer(index.internalPointer()))
        return nullptr;
    return static_cast<Node*>(index.internalPointer());
}

QModelIndex ORVReportDestinationAccountsTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid()) {
        if (row >= int(m_topLevel.size()))
            return {};
        const TopLevelEntry& entry = m_topLevel.at(row);
        return entry.separator ? createIndex(row, 0, entry.separator.get()) : createIndex(row, 0, entry.node.get());
    }
    Node* node = nodeForIndex(parent);
    // A title as parent gives no node here and therefore no children, as does a transfer account.
    const Node::Children* children = node ? node->children() : nullptr;
    if (!children || row >= int(children->size()))
        return {};
    return createIndex(row, 0, children->at(row).get());
}

QModelIndex ORVReportDestinationAccountsTreeModel::parent(const QModelIndex& child) const
{
    Node* node = nodeForIndex(child);
    // Titles and top-level nodes both give an invalid index, which Qt reads as the root.
    return node && node->parent() ? indexForNode(node->parent()) : QModelIndex();
}

int ORVReportDestinationAccountsTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_topLevel.size());
    Node* node = nodeForIndex(parent);
    const Node::Children* children = node ? node->children() : nullptr;
    return children ? int(children->size()) : 0;
}

int ORVReportDestinationAccountsTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool ORVReportDestinationAccountsTreeModel::hasChildren(const QModelIndex& parent) const
{
    // Goes by the actual rows, so a category without subcategories reports no children.
    return rowCount(parent) > 0;
}

QVariant ORVReportDestinationAccountsTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (const auto* separator = separatorForPointer(index.internalPointer())) {
        switch (role) {
        case Qt::DisplayRole:
            return separator->title;
        case IsGroupRole:
            return true;
        case Qt::FontRole: {
            QFont font;
            font.setBold(true);
            return font;
        }
        // This includes the check state, so titles get no check box.
        default:
            return {};
        }
    }
    Node* node = nodeForIndex(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return node->inactive() ? QCoreApplication::translate("text", "%1 (inactive)").arg(node->accountName()) : node->accountName();
    case Qt::CheckStateRole:
        // The mixed state is offered only to nodes with children.
        if (node->selected() == 1)
            return Qt::Checked;
        return node->selected() == -1 && node->hasChildren() ? Qt::PartiallyChecked : Qt::Unchecked;
    case IsGroupRole:
        return false;
    case AccountIDRole:
        return node->accountID();
    case SelectionRole:
        return node->selected();
    case InactiveRole:
        return node->inactive();
    default:
        return {};
    }
}

bool ORVReportDestinationAccountsTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Node* node = nodeForIndex(index);
    // A node directly below a selected parent cannot be edited; the parent has to be unticked
    // first.
    if (!node || role != Qt::CheckStateRole || !node->enabled())
        return false;
    const auto state = Qt::CheckState(value.toInt());
    // An unselected node that is sent the partial state ends up selected, because setSelected
    // turns -1 into 1 there.
    node->setSelected(state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? -1 : 0);
    // Sent after the change has spread through the tree, and also when the value was already the
    // same. Changes made by code do not send it; they show up only as dataChanged.
    emit nodeSelectionChangedByUser(node);
    return true;
}

Qt::ItemFlags ORVReportDestinationAccountsTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Enabled but not selectable, so a title is not drawn greyed out and cannot be picked.
    if (separatorForPointer(index.internalPointer()))
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    Node* node = nodeForIndex(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    if (node->enabled())
        flags |= Qt::ItemIsEnabled;
    if (!node->isCategory())
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

void ORVReportDestinationAccountsTreeModel::nodeSelectionDidChange(Node* node)
{
    // The index is worked out anew from the node's place in the tree; a node that is not found
    // there is ignored.
    const QModelIndex changed = indexForNode(node);
    if (!changed.isValid())
        return;
    // Only the direct children are refreshed below, because enabled() looks no further than the
    // immediate parent. With three children the second signal covers rows 0 to 2 and names no
    // roles, which means any of them may have changed.
    emit dataChanged(changed, changed, {Qt::CheckStateRole, SelectionRole});
    // The children's enabled state follows this node's selection.
    if (const int children = rowCount(changed); children > 0)
        emit dataChanged(index(0, 0, changed), index(children - 1, 0, changed));
}

void orvReportAppendDestinationGroups(ORVReportDestinationAccountsTreeModel& tree, const std::shared_ptr<ORVCAccountingContext>& context)
{
    struct Entry {
        std::shared_ptr<ORVCAccountingAccountBase> account;
        QString name;
    };
    // Collected first and turned into nodes after the block, since the node constructor enters the
    // context's queue itself. Without a context the lists stay empty and only the three titles
    // appear.
    QList<Entry> expenses, incomes, transfers;
    if (context) {
        context->performBlockAndWait([&] {
            for (const auto& category : context->orderedActiveTopLevelCategories())
                if (category)
                    (category->expense() ? expenses : incomes).append({category, category->fullName()});
            for (const auto& account : context->orderedActiveSourceAccounts())
                if (account)
                    transfers.append({account, account->fullName()});
        });
    }
    // The nodes read their subcategories on the context's queue themselves.
    const auto appendAll = [&](const QList<Entry>& entries) {
        for (const Entry& entry : entries)
            tree.appendNode(std::make_unique<ORVReportDestinationAccountSelectionSummary>(entry.account, entry.name, context));
    };
    // Nodes belong to a group by position alone, so the order of these calls matters, and a node
    // appended later shows under the last title. Calling the function twice on one tree would add
    // the groups twice.
    tree.appendSeparator(QCoreApplication::translate("text", "Expense Categories"));
    appendAll(expenses);
    tree.appendSeparator(QCoreApplication::translate("text", "Income Categories"));
    appendAll(incomes);
    tree.appendSeparator(QCoreApplication::translate("text", "Report On Transfers"));
    appendAll(transfers);
    // Every node of the tree, made now.
    (void)tree.allNodes();
}
