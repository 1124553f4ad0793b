/*
 * Connects the line-item table to the statement sheet: reads of rows, edits and row commands are
 * passed to the sheet or its session, and no rows are kept here. An edit starts with a context
 * made by the session and ends by handing that context back to it. The sheet is held by a guarded
 * pointer and the screen table weakly, so either may go first; reads then give empty results and
 * commands do nothing. Commands act on the screen table only, which configurePrimitive must have
 * recorded before.
 */
#include "AccountViews/Controllers/ORVStatementEditorListSource.h"

#include "AccountViews/Controllers/ORVStatementEditorWindowController.h"
#include "Shell/Public/ORVApplicationLogCategory.h"

#include "TransactionEntry/ORVTransactionEntryActions.h"

#include "Layout/Tables/ORVCLayoutTablePrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

namespace {
const QString& ORVStatementEditorDeleteAction = ORVTransactionEntryActions::deleteLineItems;
const QString& ORVStatementEditorCutAction = ORVTransactionEntryActions::cut;
} // namespace

ORVStatementEditorListSource::ORVStatementEditorListSource(ORVStatementEditorWindowController* sheet) : m_sheet(sheet)
{
    // The sender is the button's widget, and the primitive behind it leads to the row. With any
    // other sender null is passed on and nothing is toggled.
    addAction(ORVTransactionEntryActions::toggleClearedFlag, [this](QObject* sender) {
        auto* button = dynamic_cast<ORVMLayoutButtonWidget*>(sender);
        toggleReconciledStatementForRowOfPrimitive(button ? button->button : nullptr);
    });
    // Shared by Delete and Cut. The table decides which rows a menu command applies to, and the
    // sheet takes the request only while it shows its full view.
    const auto deletion = [this](QObject*) {
        const auto table = screenTable();
        if (!m_sheet || !table || !m_sheet->isShowingFullView())
            return;
        const ORVLineItemTableLineItems chosen = table->lineItemsForMenuCommands();
        if (!chosen.isEmpty())
            m_sheet->requestDeletionOfLineItems(chosen, {});
    };
    const auto canDelete = [this](const ORVMValidationItem&) {
        const auto table = screenTable();
        return m_sheet && table && m_sheet->isShowingFullView() && !table->selectedLineItems().isEmpty();
    };
    addAction(ORVStatementEditorDeleteAction, deletion, canDelete);
    addAction(ORVStatementEditorCutAction, deletion, canDelete);
}

QStringList ORVStatementEditorListSource::additionalActionNames() const
{
    return {ORVStatementEditorDeleteAction, ORVStatementEditorCutAction};
}

qint64 ORVStatementEditorListSource::lineItemTablePrimitiveNumberOfLineItemsInSection(ORVLineItemTablePrimitive*, qint64 section)
{
    const auto* session = m_sheet ? m_sheet->session() : nullptr;
    // The table has one section, so any index but 0 counts no rows, matching the empty list given
    // for it below.
    return session && section == 0 ? session->lineItems().size() : 0;
}

std::optional<ORVLineItemTableLineItems> ORVStatementEditorListSource::lineItemTablePrimitiveLineItemsForSection(ORVLineItemTablePrimitive*,
                                                                                                                 qint64 section)
{
    const auto* session = m_sheet ? m_sheet->session() : nullptr;
    return session && section == 0 ? session->lineItems() : ORVLineItemTableLineItems();
}

std::shared_ptr<ORVCAccountingLineItem> ORVStatementEditorListSource::lineItemTablePrimitiveLineItemForLineItemID(ORVLineItemTablePrimitive*,
                                                                                                               const QString& lineItemID)
{
    const auto* session = m_sheet ? m_sheet->session() : nullptr;
    return session ? session->lineItemForID(lineItemID) : nullptr;
}

std::shared_ptr<ORVCAccountingContext>
ORVStatementEditorListSource::lineItemTablePrimitiveAccoutingContextForEditingLineItems(ORVLineItemTablePrimitive*,
                                                                                        const ORVLineItemTableLineItems&)
{
    auto* session = m_sheet ? m_sheet->session() : nullptr;
    if (!session)
        return nullptr;
    orv::Error error;
    // A failure is logged and returned as null, so the caller gets no context to edit in.
    auto child = session->makeEditContext(&error);
    if (!child)
        qCWarning(orvApplicationLog, "No editing context in the statement sheet: %s", qPrintable(error.localizedDescription()));
    return child;
}

void ORVStatementEditorListSource::lineItemTablePrimitiveFinshedEdtingWithAccountingContext(ORVLineItemTablePrimitive*,
                                                                                             const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                             bool commit,
                                                                                             const ORVLineItemTableCompletion& completion)
{
    auto* session = m_sheet ? m_sheet->session() : nullptr;
    // Each path through this method calls the completion once if there is one, so the table is not
    // left waiting. With the session gone the edit cannot be kept, hence false.
    if (!session) {
        if (completion)
            completion(false);
        return;
    }
    // A discarded edit leaves the rows as they were, so totals and list are not made again, and
    // true is reported whatever finishEdit returns.
    if (!commit) {
        session->finishEdit(context, false);
        if (completion)
            completion(true);
        return;
    }
    // Into the editing context only: the edit stays inside the sheet until Save.
    const bool saved = session->finishEdit(context, true);
    // The totals and the list are renewed before the completion runs, so the caller finds the
    // sheet up to date.
    m_sheet->updateTotals();
    m_sheet->rebuildAndReload();
    if (completion)
        completion(saved);
}

bool ORVStatementEditorListSource::toggleReconciledStatementForRowOfPrimitive(ORVCLayoutPrimitive* primitive)
{
    const auto table = screenTable();
    const auto layoutTable = table ? table->table() : nullptr;
    if (!m_sheet || !primitive || !layoutTable)
        return false;
    // The button's primitive is mapped to a row index, then to an index path, then to a line item.
    // The row may not be found or may hold no line item, and then nothing is toggled.
    const quint64 row = layoutTable->rowIndexForPrimitve(primitive);
    if (row == ORVCLayoutNotFound)
        return false;
    const auto lineItem = table->lineItemForRowAtIndexPath(layoutTable->indexPathForRowIndex(row));
    if (!lineItem)
        return false;
    const ORVLineItemTableLineItems selection = table->selectedLineItems();
    // With A and B selected, the button of B toggles both, while the button of C toggles C alone
    // and leaves the selection out of it.
    return m_sheet->toggleReconciledStatementForLineItems(selection.contains(lineItem) ? selection : ORVLineItemTableLineItems{lineItem});
}

// Environment 1 is a copy for printing: each such table gets this data source and is not recorded.
// Environment 0 is the screen, where the first table is kept and a later one ignored while the
// first is alive. shared_from_this needs this object to be owned by a shared_ptr already, so this
// cannot run from the constructor.
void ORVStatementEditorListSource::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    auto* table = dynamic_cast<ORVLineItemTablePrimitive*>(primitive);
    if (!table)
        return;
    const auto shared = std::dynamic_pointer_cast<ORVLineItemTablePrimitive>(table->shared_from_this());
    if (environment == 1) {
        table->setDataSource(shared_from_this());
        return;
    }
    if (environment == 0 && !m_screenTable.lock()) {
        m_screenTable = shared;
        table->setDataSource(shared_from_this());
    }
}

void ORVStatementEditorListSource::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    auto* table = dynamic_cast<ORVLineItemTablePrimitive*>(primitive);
    if (!table)
        return;
    if (environment == 1) {
        // Cleared only while this object is still the data source, so one set by someone else
        // since then stays.
        if (table->dataSource() == this)
            table->setDataSource(nullptr);
        return;
    }
    // A table other than the recorded one is left alone. Forgetting the recorded one lets the next
    // screen table offered take its place.
    if (m_screenTable.lock().get() == table) {
        table->setDataSource(nullptr);
        m_screenTable.reset();
    }
}
