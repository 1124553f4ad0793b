#pragma once
// The build of the sidebar's tree, run as an accounting operation on the document window's
// calculation queue with a read-only context: five sections (Overview, Accounts, Budgets, Reports,
// Websites) holding the document's accounts, budgets and reports in the groups the user arranged
// and the web sites of the institutions holding visible accounts. Values are not computed here:
// the last known values are carried over from the tree shown now, and the value update replaces
// them afterwards.
//
// Beside it, the two other operations the sidebar runs: the value update (values computed one node
// at a time and handed out as they are ready) and the fixup (every account, budget and report that
// no group holds is filed at the end of its section's top-level group).
#include "SourceList/Presenters/ORVDocumentSourceListNode.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"

#include <QMetaType>

#include <functional>
#include <memory>
#include <optional>

Q_DECLARE_METATYPE(ORVDocumentSourceListNodes)

namespace ORVSourceListModelObjects {
struct StoredAccountGroups;
}

// Section identifiers of the sections without a group of their own.
inline const QString ORVDocumentSourceListOverviewSectionID = QStringLiteral("Overview");
inline const QString ORVDocumentSourceListWebsitesSectionID = QStringLiteral("Websites");

class ORVDocumentSourceListOperation : public ORVCAccountingOperation {
public:
    ORVDocumentSourceListOperation();

    // ---- Inputs, set before the operation is queued ----
    // The unique id of the document's display currency; account groups carry it for their totals.
    QString displayCurrencyID() const;
    void setDisplayCurrencyID(const QString& currencyID);
    // The tree shown now, whose values are carried over.
    ORVDocumentSourceListNodes sourceListNodes() const;
    void setSourceListNodes(const ORVDocumentSourceListNodes& nodes);
    // The row style (1 full rows, else condensed); chooses the icons' size.
    quint64 sourceListStyle() const;
    void setSourceListStyle(quint64 style);

    // The sections in display order; none when the operation was cancelled or has not run.
    std::optional<ORVDocumentSourceListNodes> sections() const;
    // The accounts section as the build read it from the store's values (accounts with their
    // values, groups, members), for the value update of the built tree to take over; none when
    // the section was made from objects.
    std::shared_ptr<const ORVSourceListModelObjects::StoredAccountGroups> storedAccountsSection() const;

    // ---- The builders (on the context's queue) ----
    ORVDocumentSourceListNodeRef makeOverviewSection(const std::shared_ptr<ORVCAccountingContext>& context);
    ORVDocumentSourceListNodeRef makeAccountsSection(const std::shared_ptr<ORVCAccountingContext>& context);
    ORVDocumentSourceListNodeRef makeBudgetsSection(const std::shared_ptr<ORVCAccountingContext>& context);
    ORVDocumentSourceListNodeRef makeReportsSection(const std::shared_ptr<ORVCAccountingContext>& context);
    ORVDocumentSourceListNodeRef makeWebsitesSection(const std::shared_ptr<ORVCAccountingContext>& context);

    // The items of the nodes and, inside groups, of their members at any depth (not the loans
    // under a real-estate asset).
    static QList<ORVDisplayableItem> findDisplayableItemsForNodes(const ORVDocumentSourceListNodes& nodes);
    // Copies the values of the equal nodes of the previous tree into the nodes, children first.
    void updateValuesForSourceListNodes(const ORVDocumentSourceListNodes& nodes) const;

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    struct Grouped;
    ORVDocumentSourceListNodeRef makeGroupedSection(const std::shared_ptr<ORVCAccountingContext>& context, const Grouped& section);

    mutable std::mutex m_inputsMutex;
    QString m_displayCurrencyID;
    ORVDocumentSourceListNodes m_sourceListNodes;
    quint64 m_sourceListStyle = 0;
    std::shared_ptr<const ORVSourceListModelObjects::StoredAccountGroups> m_storedAccountsSection;
};

namespace ORVDocumentSourceListOperations {

// What the value update hands out for one node: its value and collapsed value formatted in the
// node's currency (a null string for none).
using ValueHandler =
    std::function<void(const ORVDocumentSourceListNodeRef& node, const QString& expandedValue, const QString& collapsedValue)>;

// The value update of a tree, named "SourceListValueUpdateOperation": each node's object is found,
// its children are visited first, then its value is computed in the account's own currency or, for
// a group, in the currency its item names ("ORVSourceListNodeValueCurrencyID"), and handed to the
// handler on the calculation queue, one node at a time (the caller moves it to the main thread).
// Without a handler the values are set on the nodes directly. The result is whether the update ran
// to the end; a cancelled update stops after the node it is working on and answers the
// user-cancelled error.
//
// `built`, the build's read of the accounts section (storedAccountsSection) when the nodes are that
// build's tree, spares the update reading the accounts and groups again: the totals then follow the
// groups as the tree shows them, while the balances, loans and currencies are read afresh. Unsaved
// changes since leave the update to objects as before; a committed change builds the tree again.
std::shared_ptr<ORVCAccountingOperation>
makeNewValueUpdateOperationForItems(const ORVDocumentSourceListNodes& nodes, ValueHandler handler = {},
                                    std::shared_ptr<const ORVSourceListModelObjects::StoredAccountGroups> built = nullptr);

// The fixup, named "SourceListFixupOperation", for the document's own input queue (a writable
// context): every active account, budget and report that no group holds is moved to the end of
// its section's top-level group (made when missing), and the changes are committed. The result is
// whether anything changed; none (an invalid result) when it was cancelled, in which case nothing
// is committed.
std::shared_ptr<ORVCAccountingOperation> makeNewFixupOperation();

} // namespace ORVDocumentSourceListOperations
