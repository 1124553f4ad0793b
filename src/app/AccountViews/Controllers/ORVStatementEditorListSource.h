#pragma once
// The statement sheet's answers to its transaction list (the register in the reconcile style):
// the rows the sheet's session lists, a main-queue child of the sheet's editing context for each
// edit (committed into the editing context, then totals and a rebuilt list), the check-off
// toggle of a row's button, and Delete and Cut, deferred to Save. It is the data source of the
// list on screen and of every copy made for printing. Main thread only.
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "Layout/Primitives/ORVCLayoutPrimitiveContainer.h"
#include "MacOSSupport/Actions/ORVMResponder.h"

#include <QPointer>

#include <memory>

class ORVStatementEditorWindowController;

class ORVStatementEditorListSource : public ORVLineItemTablePrimitiveDataSource,
                                     public ORVCLayoutPrimitiveConfiguring,
                                     public ORVMResponder,
                                     public std::enable_shared_from_this<ORVStatementEditorListSource> {
public:
    explicit ORVStatementEditorListSource(ORVStatementEditorWindowController* sheet);

    // The list on screen (the first register offered for the screen), held weakly.
    std::shared_ptr<ORVLineItemTablePrimitive> screenTable() const { return m_screenTable.lock(); }

    qint64 numberOfSectionsForLineItemTablePrimitive(ORVLineItemTablePrimitive*) override { return 1; }
    qint64 lineItemTablePrimitiveNumberOfLineItemsInSection(ORVLineItemTablePrimitive*, qint64 section) override;
    std::optional<ORVLineItemTableLineItems> lineItemTablePrimitiveLineItemsForSection(ORVLineItemTablePrimitive*, qint64 section) override;
    std::shared_ptr<ORVCAccountingLineItem> lineItemTablePrimitiveLineItemForLineItemID(ORVLineItemTablePrimitive*,
                                                                                        const QString& lineItemID) override;
    std::shared_ptr<ORVCAccountingContext>
    lineItemTablePrimitiveAccoutingContextForEditingLineItems(ORVLineItemTablePrimitive*, const ORVLineItemTableLineItems&) override;
    bool implementsFinishedEditing() const override { return true; }
    void lineItemTablePrimitiveFinshedEdtingWithAccountingContext(ORVLineItemTablePrimitive*,
                                                                  const std::shared_ptr<ORVCAccountingContext>& context, bool commit,
                                                                  const ORVLineItemTableCompletion& completion) override;
    ORVMResponder* dataSourceResponder() override { return this; }
    QStringList additionalActionNames() const override;

    // The toggle of a row's button: the row's line item, or the whole selection when the row is in it.
    bool toggleReconciledStatementForRowOfPrimitive(ORVCLayoutPrimitive* primitive);

    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

private:
    QPointer<ORVStatementEditorWindowController> m_sheet;
    std::weak_ptr<ORVLineItemTablePrimitive> m_screenTable;
};
