#pragma once
// The rows of the categories pane: a tri-state node per category or transfer account, the titled
// group rows between them, and the tag rows.
//
// A node's selection is 1 (selected), 0 (unselected) or -1 (mixed: some descendants selected).
// `setSelected` pushes a value down the whole subtree, unless Alt is held as it runs (then the
// node alone changes, and a node left unselected above selected descendants turns mixed). Each
// change of a node's selection is told to its parent at once, which turns mixed when it was
// unselected above a selected or mixed descendant, and unselected when it was mixed and every
// descendant is now unselected; the parent's own change climbs on the same way. A node that is
// selected stays selected when children are unticked, and a mixed node stays mixed when every
// child becomes selected. A parent ignores its children while it pushes its own value down.
//
// The tree owns its nodes (the parent its children); a node knows its parent. Children of a
// category are made on first request from its subcategories (by name). Main thread; reading the
// subcategories runs on the context's queue.
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;

class ORVReportDestinationAccountSelectionSummary {
public:
    // What the tree is told after a node's selection changed (the node itself).
    using SelectionObserver = std::function<void(ORVReportDestinationAccountSelectionSummary* node)>;
    using Children = std::vector<std::unique_ptr<ORVReportDestinationAccountSelectionSummary>>;

    ORVReportDestinationAccountSelectionSummary(const std::shared_ptr<ORVCAccountingAccountBase>& account, const QString& accountName,
                                                const std::shared_ptr<ORVCAccountingContext>& context,
                                                ORVReportDestinationAccountSelectionSummary* parent = nullptr);
    ORVReportDestinationAccountSelectionSummary(const ORVReportDestinationAccountSelectionSummary&) = delete;
    ORVReportDestinationAccountSelectionSummary& operator=(const ORVReportDestinationAccountSelectionSummary&) = delete;

    const std::shared_ptr<ORVCAccountingAccountBase>& account() const { return m_account; }
    const QString& accountID() const { return m_accountID; }
    const QString& accountName() const { return m_accountName; }
    // Whether the node is a category (it has children, possibly none) rather than a transfer account.
    bool isCategory() const { return m_isCategory; }
    // An entry the lists of active accounts leave out, kept because the configuration names it.
    bool inactive() const { return m_inactive; }
    void setInactive(bool inactive) { m_inactive = inactive; }

    int selected() const { return m_selection; }
    // The propagating setter (see the top of the file).
    void setSelected(int selection);
    // Sets the raw selection only; the parent hears of it.
    void setPrimitiveSelection(int selection);
    // Selection 1 without touching the children (loading a stored choice); the parent may turn mixed.
    void restoreSelection();
    bool changeInProgress() const { return m_changeInProgress; }

    ORVReportDestinationAccountSelectionSummary* parent() const { return m_parent; }
    // Made on first request for a category (empty without subcategories); null for an account.
    const Children* children();
    bool hasChildren() { return children() && !children()->empty(); }
    // True without a parent, or when the parent is not selected.
    bool enabled() const { return !m_parent || m_parent->selected() != 1; }

    bool hasSelectedChildren();
    bool allChildrenUnselected();
    bool hasUnselectedChildren();
    // New children, one per account in order, named by the account's own name.
    void makeChildNodesFromAccounts(const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts);

    // Told of every change of this node and of the nodes made below it.
    void setSelectionObserver(SelectionObserver observer) { m_selectionObserver = std::move(observer); }

    // Where the held modifier keys are read while `setSelected` runs (the application's unless set;
    // the door sets the environment's, tests their own). An empty function restores the default.
    static void setAlternateKeySource(std::function<bool()> isAlternateKeyDown);
    static bool isAlternateKeyDown();

private:
    void childSelectionDidChange();
    void selectionDidChange();

    std::shared_ptr<ORVCAccountingAccountBase> m_account;
    std::shared_ptr<ORVCAccountingContext> m_context;
    QString m_accountID;
    QString m_accountName;
    bool m_isCategory = false;
    bool m_inactive = false;
    int m_selection = 0;
    bool m_changeInProgress = false;
    ORVReportDestinationAccountSelectionSummary* m_parent = nullptr;
    bool m_childrenMade = false;
    Children m_children;
    SelectionObserver m_selectionObserver;
};

// A titled group row of the tree ("Expense Categories"); never has children.
struct ORVReportDestinationAccountsSeparator {
    QString title;
};

// One tag of the tag list.
struct ORVReportTagSelectionSummary {
    QString tagID;
    QString title;
    bool selected = false;
};

inline QString orvReportRowTitle(const ORVReportTagSelectionSummary& row)
{
    return row.title;
}
