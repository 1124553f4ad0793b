#pragma once
// The statement sheet's transaction list (the register in the reconcile style), a filter of the
// register model: the rows the sheet's session lists, a main-queue child of the sheet's editing
// context for each edit (its end goes into the editing context only, then the totals and the list
// are made again, whether it went in or not), the check-off toggle of a row's button, and Delete
// and Cut, deferred to Save. It is the data source of the list on screen and of every copy made
// for printing. Main thread only.
#include "TransactionEntry/Public/ORVLineItemTableModel.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "Layout/Primitives/ORVCLayoutPrimitiveContainer.h"
#include "MacOSSupport/Actions/ORVMResponder.h"

#include <QPointer>

#include <memory>

class ORVStatementEditorWindowController;

class ORVStatementEditorListSource : public ORVLineItemTableModel, public ORVCLayoutPrimitiveConfiguring, public ORVMResponder {
public:
    explicit ORVStatementEditorListSource(ORVStatementEditorWindowController* sheet);
    ~ORVStatementEditorListSource() override;

    // The list on screen (the first register offered for the screen), held weakly.
    std::shared_ptr<ORVLineItemTablePrimitive> screenTable() const { return m_screenTable.lock(); }

    qint64 numberOfSectionsForLineItemTablePrimitive(ORVLineItemTablePrimitive*) override { return 1; }
    std::optional<ORVLineItemTableLineItems> lineItemTablePrimitiveLineItemsForSection(ORVLineItemTablePrimitive*, qint64 section) override;
    // The sheet's editing context, which holds the rows of its list.
    std::shared_ptr<ORVCAccountingContext> readingContext() const override;
    ORVLineItemTableEditing* editing() const override;
    ORVMResponder* ownerResponder() const override { return const_cast<ORVStatementEditorListSource*>(this); }
    QStringList additionalActionNames() const override;

    // The toggle of a row's button: the row's line item, or the whole selection when the row is in it.
    bool toggleReconciledStatementForRowOfPrimitive(ORVCLayoutPrimitive* primitive);

    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

private:
    class Editing;
    QPointer<ORVStatementEditorWindowController> m_sheet;
    std::unique_ptr<Editing> m_editing;
    std::weak_ptr<ORVLineItemTablePrimitive> m_screenTable;
};
