/*
 * Shows a tree of source list nodes to a Qt view through entries that hold a node, its parent
 * entry, its row and its children. Model indexes carry raw Entry pointers, so the entries stay in
 * place from one setRootNodes to the next and are replaced within a model reset. A node's change
 * notice travels through its observer to the main thread and ends as dataChanged for its row.
 * Drags write the rows' items as mime data; drops are decoded and put to m_dropHandler, which
 * decides on them and carries them out.
 */
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"

#include "SourceList/Views/ORVDocumentSourceListRowRoles.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QPalette>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <deque>

ORVDocumentSourceListTreeModel::ORVDocumentSourceListTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

ORVDocumentSourceListTreeModel::~ORVDocumentSourceListTreeModel()
{
    // The nodes are shared and may outlive the model, so their observers are taken off first.
    detachObservers(m_roots);
}

void ORVDocumentSourceListTreeModel::detachObservers(const std::vector<std::unique_ptr<Entry>>& entries)
{
    for (const auto& entry : entries) {
        entry->node->setChangeObserver({});
        detachObservers(entry->children);
    }
}

void ORVDocumentSourceListTreeModel::setRootNodes(const ORVDocumentSourceListNodes& nodes)
{
    beginResetModel();
    // Must come before the entries are cleared, since they are the way to the old nodes.
    detachObservers(m_roots);
    m_roots.clear();
    m_entries.clear();
    // Raised before addEntries, whose observers capture the number; notices still queued from the
    // former tree carry the old one and are dropped in nodeChanged.
    ++m_generation;
    m_rootNodes = nodes;
    addEntries(nullptr, m_roots, nodes);
    endResetModel();
}

void ORVDocumentSourceListTreeModel::addEntries(Entry* parent, std::vector<std::unique_ptr<Entry>>& into,
                                                const ORVDocumentSourceListNodes& nodes)
{
    for (const auto& node : nodes) {
        if (!node)
            continue;
        auto entry = std::make_unique<Entry>();
        entry->node = node;
        entry->parent = parent;
        // Taken from the entries already added, not from the position in nodes, so skipped nulls
        // leave no gap: [A, null, B] gives A row 0 and B row 1.
        entry->row = int(into.size());
        // The entry's address stays valid although its unique_ptr is moved into the vector later,
        // because the Entry itself does not move.
        m_entries.insert(node.get(), entry.get());
        // Values arrive on the main thread; an observer told elsewhere passes the notice over.
        const QPointer<ORVDocumentSourceListTreeModel> model(this);
        const quint64 generation = m_generation;
        node->setChangeObserver([model, generation](ORVDocumentSourceListNode& changed, ORVDocumentSourceListNode::Change) {
            // Serves as a lookup key and is not dereferenced afterwards: the node may be gone when
            // a queued notice arrives.
            const ORVDocumentSourceListNode* pointer = &changed;
            if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
                if (model)
                    model->nodeChanged(pointer, generation);
                return;
            }
            // Queued on the application object, so that the model pointer is checked on the main
            // thread and not on the one reporting the change.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [model, pointer, generation] {
                    if (model)
                        model->nodeChanged(pointer, generation);
                },
                Qt::QueuedConnection);
        });
        addEntries(entry.get(), entry->children, node->children());
        into.push_back(std::move(entry));
    }
}

void ORVDocumentSourceListTreeModel::nodeChanged(const ORVDocumentSourceListNode* node, quint64 generation)
{
    // A notice from generation 3 arriving in generation 4 ends here, even if a new node has the
    // old one's address.
    if (generation != m_generation)
        return;
    const QModelIndex changed = indexForNode(node);
    // No roles are named, which tells views that all of the row's data may have changed.
    if (changed.isValid())
        emit dataChanged(changed, changed);
}

ORVDocumentSourceListTreeModel::Entry* ORVDocumentSourceListTreeModel::entryFor(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Entry*>(index.internalPointer()) : nullptr;
}

const std::vector<std::unique_ptr<ORVDocumentSourceListTreeModel::Entry>>&
ORVDocumentSourceListTreeModel::childrenOf(const QModelIndex& parent) const
{
    Entry* entry = entryFor(parent);
    // An invalid index stands for the invisible root, whose children are the top rows.
    return entry ? entry->children : m_roots;
}

ORVDocumentSourceListNodeRef ORVDocumentSourceListTreeModel::nodeForIndex(const QModelIndex& index) const
{
    Entry* entry = entryFor(index);
    return entry ? entry->node : nullptr;
}

QModelIndex ORVDocumentSourceListTreeModel::indexForNode(const ORVDocumentSourceListNode* node) const
{
    // An unknown node yields a null entry and so an invalid index.
    Entry* entry = m_entries.value(node);
    return entry ? createIndex(entry->row, 0, entry) : QModelIndex();
}

// Searches breadth first: if an item occurs at several depths, the row nearest the top is found,
// and among rows of one depth the first in order. A null item matches nothing.
QModelIndex ORVDocumentSourceListTreeModel::indexForDisplayableItem(const ORVDisplayableItem& item) const
{
    if (item.isNull())
        return {};
    std::deque<const std::vector<std::unique_ptr<Entry>>*> levels{&m_roots};
    while (!levels.empty()) {
        const auto* level = levels.front();
        levels.pop_front();
        for (const auto& entry : *level)
            if (entry->node->displayableItem() == item)
                return createIndex(entry->row, 0, entry.get());
        for (const auto& entry : *level)
            if (!entry->children.empty())
                levels.push_back(&entry->children);
    }
    return {};
}

ORVDisplayableItem ORVDocumentSourceListTreeModel::displayableItemForIndex(const QModelIndex& index) const
{
    const auto node = nodeForIndex(index);
    return node ? node->displayableItem() : ORVDisplayableItem();
}

QModelIndex ORVDocumentSourceListTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const auto& children = childrenOf(parent);
    // Requests outside the one column or the existing rows get an invalid index, as Qt expects.
    if (column != 0 || row < 0 || row >= int(children.size()))
        return {};
    return createIndex(row, 0, children[size_t(row)].get());
}

QModelIndex ORVDocumentSourceListTreeModel::parent(const QModelIndex& child) const
{
    Entry* entry = entryFor(child);
    if (!entry || !entry->parent)
        return {};
    return createIndex(entry->parent->row, 0, entry->parent);
}

int ORVDocumentSourceListTreeModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention children hang on column 0.
    if (parent.column() > 0)
        return 0;
    return int(childrenOf(parent).size());
}

int ORVDocumentSourceListTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool ORVDocumentSourceListTreeModel::hasChildren(const QModelIndex& parent) const
{
    const Entry* entry = entryFor(parent);
    if (!entry)
        return !m_roots.empty();
    return !entry->children.empty();
}

QVariant ORVDocumentSourceListTreeModel::data(const QModelIndex& index, int role) const
{
    const auto node = nodeForIndex(index);
    if (!node)
        return {};
    namespace Roles = ORVDocumentSourceListRowRoles;
    switch (role) {
    case Qt::DisplayRole:
        return node->title();
    case Qt::DecorationRole:
        // A node without an image gives an empty QVariant, so the row has no decoration rather
        // than a blank one.
        return node->image().isNull() ? QVariant() : QVariant::fromValue(node->image());
    // Screen readers get the value with the name, for example "Cash, 120.00"; without a value the
    // name stands alone.
    case Qt::AccessibleTextRole: {
        const QString value = node->value();
        return value.isEmpty() ? node->title() : QStringLiteral("%1, %2").arg(node->title(), value);
    }
    case Qt::ToolTipRole:
        // The whole name (a narrow sidebar shortens it), then the subtitle.
        if (node->isSourceListSectionItem() || node->title().isEmpty())
            return node->subtitle().isEmpty() ? QVariant() : QVariant(node->subtitle());
        return node->subtitle().isEmpty() ? node->title() : QStringLiteral("%1\n%2").arg(node->title(), node->subtitle());
    case Roles::Subtitle:
        return node->subtitle();
    case Roles::Value:
        return node->value();
    case Roles::ValueIsSecondary:
        return node->valueTextColor() == ORVDocumentSourceListValueTextColor::SecondaryLabel;
    case Roles::Kind:
        return int(node->type());
    case Roles::Badge:
        return int(node->badge());
    case Roles::BadgeText:
        return node->itemCountString();
    case Roles::IsSection:
        return node->isSourceListSectionItem();
    case Roles::IsLocked:
        return node->isLocked();
    default:
        return {};
    }
}

Qt::ItemFlags ORVDocumentSourceListTreeModel::flags(const QModelIndex& index) const
{
    const auto node = nodeForIndex(index);
    if (!node)
        return Qt::NoItemFlags;
    // Rows that can hold others take drops; whether a drop fits is the drop handler's question.
    const Qt::ItemFlags drop = node->canHaveChildren() ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    // Section rows can be neither selected nor dragged, but may still take drops.
    if (node->isSourceListSectionItem())
        return Qt::ItemIsEnabled | drop;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | drop;
}

QStringList ORVDocumentSourceListTreeModel::mimeTypes() const
{
    return ORVDisplayableItem::writableTypesForPasteboard();
}

QMimeData* ORVDocumentSourceListTreeModel::mimeData(const QModelIndexList& indexes) const
{
    // The rows' displayable items write themselves, in the order the rows are shown.
    QModelIndexList rows = indexes;
    // The indexes may come in another order than the rows have on screen. Paths compare number by
    // number, so [0, 2] comes before [1], and a parent [1] before its child [1, 0].
    std::sort(rows.begin(), rows.end(), [this](const QModelIndex& a, const QModelIndex& b) { return rowPath(a) < rowPath(b); });
    QList<ORVDisplayableItem> items;
    for (const QModelIndex& index : rows) {
        const ORVDisplayableItem item = displayableItemForIndex(index);
        // An item standing in several dragged rows is written once.
        if (!item.isNull() && !items.contains(item))
            items << item;
    }
    // With no data the view starts no drag.
    if (items.isEmpty())
        return nullptr;
    // The first item's own format is kept beside the list, so a reader that knows single items
    // still gets one.
    QMimeData* data = items.first().makeMimeData();
    QByteArray list;
    QDataStream stream(&list, QIODevice::WriteOnly);
    QByteArrayList archives;
    for (const ORVDisplayableItem& item : items)
        archives << item.archivedData();
    stream << archives;
    data->setData(ORVDocumentSourceListItemsPasteboardType, list);
    return data;
}

QList<int> ORVDocumentSourceListTreeModel::rowPath(const QModelIndex& index) const
{
    QList<int> path;
    // Climbs from the row to the top and puts each row number in front: the third child of the
    // first root gives [0, 2].
    for (QModelIndex at = index; at.isValid(); at = at.parent())
        path.prepend(at.row());
    return path;
}

// Reads the list format first and falls back to the single item format when the list is absent,
// damaged or yields no item. Archives that cannot be read are left out one by one; null data gives
// an empty list.
QList<ORVDisplayableItem> ORVDocumentSourceListTreeModel::displayableItemsFromMimeData(const QMimeData* data)
{
    QList<ORVDisplayableItem> items;
    if (!data)
        return items;
    if (data->hasFormat(ORVDocumentSourceListItemsPasteboardType)) {
        QByteArray list = data->data(ORVDocumentSourceListItemsPasteboardType);
        QDataStream stream(&list, QIODevice::ReadOnly);
        QByteArrayList archives;
        stream >> archives;
        if (stream.status() == QDataStream::Ok) {
            for (const QByteArray& archive : archives)
                if (const auto item = ORVDisplayableItem::fromArchivedData(archive))
                    items << *item;
            if (!items.isEmpty())
                return items;
        }
    }
    if (const auto item = ORVDisplayableItem::fromMimeData(data))
        items << *item;
    return items;
}

Qt::DropActions ORVDocumentSourceListTreeModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

bool ORVDocumentSourceListTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) const
{
    // A drop on the empty area has an invalid parent, hence no target, and is refused, as is any
    // drop while no handler is set.
    const auto target = nodeForIndex(parent);
    if (!m_dropHandler || !target)
        return false;
    return m_dropHandler->canDropDisplayableItems(displayableItemsFromMimeData(data), target, row);
}

bool ORVDocumentSourceListTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                                  const QModelIndex& parent)
{
    // Asked again at the drop itself; a positive answer also guarantees that the handler and the
    // target used below are not null.
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    return m_dropHandler->acceptDropOfDisplayableItems(displayableItemsFromMimeData(data), nodeForIndex(parent), row);
}

ORVDocumentSourceListDropHandler::~ORVDocumentSourceListDropHandler() = default;
