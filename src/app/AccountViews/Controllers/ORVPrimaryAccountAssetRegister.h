#pragma once
// The register of the asset and real-estate pages: every line item of the account in one section
// of the page's line-item table, read from the page's read-only context at every reload, with the
// remembered selection (by unique id) and sorting put back. The page is the table's data source
// through it: edits in a writable context of their own (a commit refreshes the page before the
// table hears the outcome), deletions after the document's confirmation, copies pasted into the
// account (selected after the next reload), and drops while the table is sorted by date: one
// imported line item dropped onto a row without a source of its kind (or the other way round)
// offers to merge the two, any other drop of rows of one day moves them within that day. The
// edit, deletion, reorder and merge answers are the account page's (ORVPrimaryAccountTableAnswers).
// The selection's total ("3 of 10 selected: …") goes to the page. It is a filter of the register
// model (TransactionEntry/Public/ORVLineItemTableModel), whose attachment hears the table's
// selection. Main thread only.
#include "TransactionEntry/Public/ORVLineItemTableModel.h"

#include "platform/KeyValueObserving.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVLineItemDescriptor;
class ORVLineItemTablePrimitive;
class ORVPrimaryAccountAssetViewController;
class ORVPrimaryAccountTableAnswers;
class QWidget;

// The observation contexts of the two pages' tables.
extern int ORVPrimaryAccountAssetSelectedLineItemsContext;
extern int ORVPrimaryAccountRealEstateSelectedLineItemsContext;

class ORVPrimaryAccountAssetRegister {
public:
    using LineItems = ORVLineItemTableLineItems;

    // `selectionContext` names the page (the asset or the real-estate page); the register's
    // attachment observes the table for it.
    ORVPrimaryAccountAssetRegister(ORVPrimaryAccountAssetViewController* page, void* selectionContext);
    ~ORVPrimaryAccountAssetRegister();

    // ---- The table ----
    // Screen (0): the first table becomes the page's, with the remembered sorting, the page as data
    // source and observer of its selection, and no section header. Printing (1): the copy gets the
    // sorting and the data source only.
    void configureTable(ORVLineItemTablePrimitive* table, qint64 environment);
    void deconfigureTable(ORVLineItemTablePrimitive* table, qint64 environment);
    const std::shared_ptr<ORVLineItemTablePrimitive>& lineItemTablePrimitive() const { return m_attached.table(); }
    std::shared_ptr<ORVLineItemTableModel> dataSource() const;
    void* selectionContext() const { return m_selectionContext; }

    // ---- Rows and selection ----
    void reloadLineItems();
    void lineItemTableSelectionChanged();
    const LineItems& lineItems() const { return m_lineItems; }
    bool isReloading() const { return m_isReloading; }
    const std::optional<QStringList>& lineItemIDsToSelect() const { return m_lineItemIDsToSelect; }
    void setLineItemIDsToSelect(const std::optional<QStringList>& ids) { m_lineItemIDsToSelect = ids; }
    const std::optional<QVariantMap>& lineItemSortingState() const { return m_lineItemSortingState; }
    void setLineItemSortingState(const std::optional<QVariantMap>& state) { m_lineItemSortingState = state; }
    // The unique ids of the table's selection (none without a table); the table's sorting is kept.
    std::optional<QStringList> takeTableState();
    // The text the table shows over an empty register.
    QString emptySectionDescription() const;
    // How often the register read the account (tests).
    int reloadCount() const { return m_reloadCount; }

    // ---- The table's requests ----
    std::shared_ptr<ORVCAccountingContext> contextForEditing() const;
    void requestDeletion(const LineItems& lineItems, const ORVLineItemTableCompletion& completion);
    // Copies of the described transactions into the account in one commit; nothing when one cannot
    // be made or the commit fails. The copies are selected after the next reload.
    void paste(const QList<std::shared_ptr<ORVLineItemDescriptor>>& descriptors, const ORVLineItemTableCompletion& completion);
    Qt::DropAction validateDrop(ORVLineItemTablePrimitive* table, const ORVMLayoutTableDraggingInfo& info,
                                const ORVCLayoutRowIndexPath& path, quint64 location);
    bool performDrop(ORVLineItemTablePrimitive* table, const ORVMLayoutTableDraggingInfo& info, const ORVCLayoutRowIndexPath& path,
                     quint64 location);
    ORVPrimaryAccountTableAnswers& answers() { return *m_answers; }
    // Where the last validated reorder moved the drop (above that row), for tests.
    const ORVCLayoutOptionalIndexPath& lastRetargetedDrop() const { return m_lastRetargetedDrop; }

private:
    class Source;
    // The readable descriptors of the drag (none when one that offers the type cannot be read).
    std::optional<QList<std::shared_ptr<ORVLineItemDescriptor>>> draggedDescriptors(const ORVMLayoutTableDraggingInfo& info) const;
    void askToMerge(const QString& targetID, const QString& sourceID, const std::shared_ptr<ORVCAccountingContext>& editing,
                    QWidget* window);
    void merge(const QString& targetID, const QString& sourceID);

    QPointer<ORVPrimaryAccountAssetViewController> m_page;
    void* m_selectionContext;
    std::shared_ptr<Source> m_source;
    ORVLineItemTableAttachment m_attached;
    std::shared_ptr<ORVPrimaryAccountTableAnswers> m_answers;
    LineItems m_lineItems;
    // The last register fetch (its rows as the model read them): its transactions and currencies
    // stay loaded while shown.
    std::shared_ptr<const void> m_heldRows;
    std::optional<QStringList> m_lineItemIDsToSelect;
    std::optional<QVariantMap> m_lineItemSortingState;
    bool m_isReloading = false;
    int m_reloadCount = 0;
    ORVCLayoutOptionalIndexPath m_lastRetargetedDrop;
};
