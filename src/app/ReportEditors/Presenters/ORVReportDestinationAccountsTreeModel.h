#pragma once
// The categories pane's tree as an item model: at the top the group rows and the nodes of each
// group, below a category its subcategories. The model owns the nodes. A node row answers its
// selection as a check state (partly checked only for a node with children), is disabled under a
// selected parent and is checkable; a group row is neither. A user's click on a box sets the node's
// selection (ticking it and its subtree, or it alone while Alt is held) and is announced with
// `nodeSelectionChangedByUser`; every change of a node, by the user or in code, comes back as
// `dataChanged` of its row and its children's rows.
#include "ReportEditors/Presenters/ORVReportDestinationAccountSelectionSummary.h"

#include <QAbstractItemModel>
#include <QList>
#include <QSet>

#include <memory>
#include <variant>

class ORVReportDestinationAccountsTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        IsGroupRole = Qt::UserRole + 1,
        AccountIDRole,
        SelectionRole,
        InactiveRole,
    };
    using Node = ORVReportDestinationAccountSelectionSummary;

    explicit ORVReportDestinationAccountsTreeModel(QObject* parent = nullptr);
    ~ORVReportDestinationAccountsTreeModel() override;

    // Building the top level (before a view shows the model).
    void appendSeparator(const QString& title);
    Node* appendNode(std::unique_ptr<Node> node);

    // The top-level nodes (group rows skipped), and every node of the tree depth first, parent
    // before children (all of them, or only the selected ones).
    QList<Node*> topLevelNodes() const;
    QList<Node*> allNodes(bool limitToSelected = false) const;
    static void addNodesFromNode(Node* node, QList<Node*>& nodes, bool limitToSelected);
    // The first node of the id, or null.
    Node* nodeForAccountID(const QString& accountID) const;

    QModelIndex indexForNode(Node* node) const;
    Node* nodeForIndex(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void nodeSelectionChangedByUser(ORVReportDestinationAccountSelectionSummary* node);

private:
    struct TopLevelEntry {
        std::unique_ptr<ORVReportDestinationAccountsSeparator> separator;
        std::unique_ptr<Node> node;
    };
    void nodeSelectionDidChange(Node* node);
    // The group row an index's pointer names, or null.
    const ORVReportDestinationAccountsSeparator* separatorForPointer(const void* pointer) const;
    int rowOfNode(const Node* node) const;

    std::vector<TopLevelEntry> m_topLevel;
    QSet<const void*> m_separatorPointers;
};

class ORVCAccountingContext;

// Fills an empty tree with the document's groups: "Expense Categories" with the active top-level
// expense categories, "Income Categories" with the income ones and "Report On Transfers" with the
// active source accounts, each by full name, every node unticked and made down to the leaves.
void orvReportAppendDestinationGroups(ORVReportDestinationAccountsTreeModel& tree, const std::shared_ptr<ORVCAccountingContext>& context);
