#pragma once
// The sidebar's item model: the trees of ORVDocumentSourceListNode that the build makes, one
// model row a node, each new tree taken whole (a model reset). Rows answer the plain values of
// ORVDocumentSourceListRowRoles; a node's value or expansion changing later (the value update
// fills values in one node at a time) is announced as a change of its row. Section rows are
// enabled but not selectable. Main thread only.
#include "SourceList/Presenters/ORVDocumentSourceListNode.h"

#include <QAbstractItemModel>

#include <memory>
#include <vector>

// Who decides and carries out drops on the rows (the sidebar's controller). The index is the child
// position under the target row; -1 is a drop onto the row itself.
class ORVDocumentSourceListDropHandler {
public:
    virtual ~ORVDocumentSourceListDropHandler();
    virtual bool canDropDisplayableItems(const QList<ORVDisplayableItem>& items, const ORVDocumentSourceListNodeRef& target, int index) = 0;
    virtual bool acceptDropOfDisplayableItems(const QList<ORVDisplayableItem>& items, const ORVDocumentSourceListNodeRef& target,
                                              int index) = 0;
};

// The pasteboard type under which a drag of several rows carries all their items (each an item
// archive, in row order); the first item also travels under the displayable-item type alone, so
// that every other drop target still reads it.
inline const QString ORVDocumentSourceListItemsPasteboardType = QStringLiteral("com.orvworks.tallora.displayable-items");

class ORVDocumentSourceListTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit ORVDocumentSourceListTreeModel(QObject* parent = nullptr);
    ~ORVDocumentSourceListTreeModel() override;

    const ORVDocumentSourceListNodes& rootNodes() const { return m_rootNodes; }
    // Replaces the tree (a reset); the previous nodes no longer report their changes here.
    void setRootNodes(const ORVDocumentSourceListNodes& nodes);

    ORVDocumentSourceListNodeRef nodeForIndex(const QModelIndex& index) const;
    QModelIndex indexForNode(const ORVDocumentSourceListNode* node) const;
    // The first row whose item equals the item: each level before the levels below it.
    QModelIndex indexForDisplayableItem(const ORVDisplayableItem& item) const;
    ORVDisplayableItem displayableItemForIndex(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    // The items of the rows, in row order, once each.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // Drops ask the drop handler; without one nothing may be dropped. A drop outside every row (at
    // the root) is refused.
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;
    void setDropHandler(ORVDocumentSourceListDropHandler* handler) { m_dropHandler = handler; }

    // The displayable items a pasteboard carries: every item of a drag of rows, else the one item.
    static QList<ORVDisplayableItem> displayableItemsFromMimeData(const QMimeData* data);

private:
    struct Entry {
        ORVDocumentSourceListNodeRef node;
        Entry* parent = nullptr;
        int row = 0;
        std::vector<std::unique_ptr<Entry>> children;
    };
    void addEntries(Entry* parent, std::vector<std::unique_ptr<Entry>>& into, const ORVDocumentSourceListNodes& nodes);
    const std::vector<std::unique_ptr<Entry>>& childrenOf(const QModelIndex& parent) const;
    Entry* entryFor(const QModelIndex& index) const;
    void nodeChanged(const ORVDocumentSourceListNode* node, quint64 generation);
    void detachObservers(const std::vector<std::unique_ptr<Entry>>& entries);
    QList<int> rowPath(const QModelIndex& index) const;

    ORVDocumentSourceListNodes m_rootNodes;
    std::vector<std::unique_ptr<Entry>> m_roots;
    QHash<const ORVDocumentSourceListNode*, Entry*> m_entries;
    quint64 m_generation = 0;
    ORVDocumentSourceListDropHandler* m_dropHandler = nullptr;
};
