// The register's editing of one transaction at a time, in place: an edit works in a main-queue
// child of the writable context the data source gives; Save commits the child into that
// context and hands it back to the data source, which saves it; Cancel drops the child.
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"

#include "Shell/Public/ORVApplicationLogCategory.h"
#include "TransactionEntry/Controllers/ORVTransactionEditorPrimitive.h"
#include "TransactionEntry/Controllers/ORVTransactionEditorSheet.h"
#include "TransactionEntry/Presenters/ORVLineItemTableRowReads.h"
#include "TransactionEntry/Public/ORVTransactionDateGenerator.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"

#include "Shell/Public/ORVViewController.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"
#include "platform/Error.h"

#include <QPointer>

namespace {

// The register's open edit as the window's editor: its questions go to the controller.
class ORVLineItemTableWindowEditor : public ORVMAssistantEditor {
public:
    // The controller holds this object in a unique_ptr and passes itself in, so the plain back
    // pointer is no claim of ownership.
    explicit ORVLineItemTableWindowEditor(ORVLineItemTablePrimitiveController* controller) : m_controller(controller) {}
    bool commitEditing() override { return m_controller->commitEditing(); }
    void commitEditingWithDelegate(CommitCompletion didCommit) override { m_controller->commitEditingWithCompletion(std::move(didCommit)); }
    void discardEditing() override { m_controller->discardEditing(); }

private:
    ORVLineItemTablePrimitiveController* m_controller;
};

} // namespace

// Walks up the parent widgets until a responder casts to ORVViewController, and tells it that an
// edit has begun. With no table or no such controller up to the top, nothing is registered and the
// edit goes on without it.
void ORVLineItemTablePrimitiveController::registerEditWithViewController()
{
    // The first view controller from the table's view outwards.
    ORVViewController* viewController = nullptr;
    for (QWidget* widget = m_table ? m_table->tableView() : nullptr; widget && !viewController; widget = widget->parentWidget())
        viewController = dynamic_cast<ORVViewController*>(ORVMActionRouter::responderForWidget(widget));
    if (!viewController)
        return;
    // Made at the first registration and kept for later edits, so the begin and end announcements
    // carry the same pointer.
    if (!m_windowEditor)
        m_windowEditor = std::make_unique<ORVLineItemTableWindowEditor>(this);
    // Remembered so that the end is announced to the controller that heard the beginning, without
    // a second walk through the widgets.
    m_editingViewController = viewController;
    viewController->objectDidBeginEditing(m_windowEditor.get());
}

void ORVLineItemTablePrimitiveController::unregisterEditWithViewController()
{
    // A null pointer casts to null, so a call with no registered edit, or a second call, announces
    // nothing.
    if (auto* viewController = qobject_cast<ORVViewController*>(m_editingViewController.data()))
        viewController->objectDidEndEditing(m_windowEditor.get());
    m_editingViewController = nullptr;
}

// One editor primitive serves one in-place edit after another. It is built on first need, with its
// resize handler attached once, and later calls return the same object.
std::shared_ptr<ORVTransactionEditorPrimitive> ORVLineItemTablePrimitiveController::makeTransactionEditorPrimitiveIfNeeded()
{
    if (!m_editorPrimitive) {
        m_editorPrimitive = std::make_shared<ORVTransactionEditorPrimitive>();
        m_transactionEditorPrimitive = m_editorPrimitive;
        // Rows added or removed change the editor's height: its row is measured again.
        m_editorPrimitive->setResizeHandler([this] {
            // The path is looked up at each resize instead of being captured, since the row can
            // move and the handler outlives a single edit. Outside an edit there is no path and
            // the handler does nothing.
            const ORVCLayoutOptionalIndexPath path = isEditingTransaction() ? editingLineItemIndexPath() : std::nullopt;
            if (!m_table || !path)
                return;
            m_table->reloadRowsAtIndexPaths({*path});
            // The table's own height changes with the row: the page lays its tree out again.
            for (QWidget* widget = m_table->tableView(); widget; widget = widget->parentWidget())
                if (auto* root = qobject_cast<ORVMLayoutRootView*>(widget)) {
                    // The walk ends at the nearest layout root; roots further out are not told
                    // from here.
                    root->setNeedsPrimitiveLayout();
                    break;
                }
        });
    }
    return m_editorPrimitive;
}

// Turns a row index into a line item and leaves the opening to beginEditingLineItem. The result is
// false when the row is unknown, has no line item or is the one already being edited.
bool ORVLineItemTablePrimitiveController::editTransactionInPlaceAtRowIndex(quint64 row)
{
    if (row == ORVCLayoutNotFound || !m_table || !makeTransactionEditorPrimitiveIfNeeded())
        return false;
    const ORVCLayoutOptionalIndexPath path = m_table->indexPathForRowIndex(row);
    if (!path || isIndexPathEditing(path))
        return false;
    const LineItemRef lineItem = lineItemForIndexPath(path);
    return lineItem && beginEditingLineItem(lineItem);
}

// Opens an editor on a new line item inserted into the child context, so nothing reaches the
// parent before a save. Returns false if an edit is already open or the parent does not hold the
// account.
bool ORVLineItemTablePrimitiveController::insertNewTransactionInPrimaryAccount(const QString& accountID, const QString& transactionTypeID)
{
    if (isEditingTransaction() || !m_dataSource)
        return false;
    const auto parent = m_dataSource->lineItemTableControllerAccoutingContextForEditingLineItem(this, nullptr);
    if (!parent || !ORVLineItemTableRowReads::hasPrimaryAccount(*parent, accountID))
        return false;
    makeTransactionEditorPrimitiveIfNeeded();
    m_editingContext = ORVLineItemTableRowReads::makeEditingChildContext(parent);
    if (!m_editingContext)
        return false;
    // The date comes from the shared generator for this account. After a successful save
    // editorDidFinish gives the final date back to it under the account ID then read from the
    // edited transaction.
    const orv::Date date = ORVTransactionDateGenerator::sharedDateGenerator().generateTransactionDateForAccountID(accountID);
    const LineItemRef lineItem = ORVLineItemTableRowReads::insertNewTransaction(*m_editingContext, accountID, transactionTypeID, date);
    // The child goes first, taking the unfinished insertion with it. Then the parent returns to
    // the data source with commit false and an empty callback, as no editor waits for an answer.
    if (!lineItem) {
        m_editingContext.reset();
        m_dataSource->lineItemTableControllerFinshedEdtingWithAccountingContext(this, parent, false, {});
        return false;
    }
    if (!openEditorWithLineItem(lineItem, false)) {
        m_editingContext.reset();
        m_dataSource->lineItemTableControllerFinshedEdtingWithAccountingContext(this, parent, false, {});
        return false;
    }
    return true;
}

// Opens an editor on an existing line item. Once the data source has given a context, each failure
// below must hand it back, so that the data source learns the edit is over.
bool ORVLineItemTablePrimitiveController::beginEditingLineItem(const LineItemRef& lineItem)
{
    if (isEditingTransaction() || !lineItem || !m_dataSource)
        return false;
    // Asked before the data source is, so a refusal leaves no context to return. The alert then
    // offers to open the account where the transaction can be edited.
    if (!ORVLineItemTableRowReads::canEditLineItem(lineItem)) {
        showCannotEditAlertForLineItem(lineItem);
        return false;
    }
    const auto parent = m_dataSource->lineItemTableControllerAccoutingContextForEditingLineItem(this, lineItem);
    if (!parent)
        return false;
    m_editingContext = ORVLineItemTableRowReads::makeEditingChildContext(parent);
    // The line item is fetched again by its ID in the child context. Editing the one passed in
    // would change the parent's object directly, and dropping the child would no longer undo it.
    const LineItemRef editable = m_editingContext
        ? ORVLineItemTableRowReads::lineItemInContext(*m_editingContext, ORVLineItemTableRowReads::lineItemID(lineItem))
        : nullptr;
    if (!editable || !openEditorWithLineItem(editable, true)) {
        m_editingContext.reset();
        m_dataSource->lineItemTableControllerFinshedEdtingWithAccountingContext(this, parent, false, {});
        return false;
    }
    return true;
}

// Shows the alert and returns; the answer arrives in the callback. That callback captures copies
// of what it needs and not this controller, so it does not depend on the controller still being
// there.
void ORVLineItemTablePrimitiveController::showCannotEditAlertForLineItem(const LineItemRef& lineItem)
{
    const ORVLineItemTableRowReads::EditElsewhere elsewhere = ORVLineItemTableRowReads::editElsewhere(lineItem);
    ORVMAlert alert;
    alert.style = ORVMAlert::Style::Warning;
    alert.messageText = elsewhere.fromBalanceSheetAccount ? QObject::tr("This transction cannot be edited from this account.")
                                                          : QObject::tr("Transactions cannot be edited from a category list.");
    alert.informativeText = QObject::tr("Do you want to edit this transaction from the account \"%1\"?").arg(elsewhere.mainAccountName);
    alert.buttons = {QObject::tr("Open Account"), QObject::tr("Cancel")};
    alert.keyEquivalents = {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Escape)};
    QWidget* tableView = m_table ? m_table->tableView() : nullptr;
    // Guards the view that the navigation starts from: if it is deleted while the alert is up, the
    // pointer becomes null and the answer is ignored.
    const QPointer<QWidget> asking = tableView;
    const QString mainLineItemID = elsewhere.mainLineItemID;
    const auto primaryAccount = elsewhere.mainAccount;
    ORVMSheetPresenter::shared().presentAlert(
        tableView ? tableView->window() : nullptr, alert, [asking, primaryAccount, mainLineItemID](int returnCode) {
            if (returnCode != NSAlertFirstButtonReturn || !primaryAccount || !asking)
                return;
            // The account's register, its line item selected and its editor open.
            const ORVDisplayableItem item = ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
                primaryAccount.get(), ORVPrimaryAccountPresenterFactory::RegisterMode, QStringList{mainLineItemID}, std::nullopt, true);
            if (!item.isNull())
                ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(asking.data()), item);
        });
}

// The modal counterpart of the in-place editor. It sets the same edit state, but does not register
// with the view controller, so the sheet is handled separately in the commit and discard methods.
bool ORVLineItemTablePrimitiveController::openSheetWithLineItem(const LineItemRef& lineItem, bool existing)
{
    QWidget* window = m_table && m_table->tableView() ? m_table->tableView()->window() : nullptr;
    auto* sheet = new ORVTransactionEditorSheet(window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    const std::weak_ptr<ORVLineItemTablePrimitiveController> weakSelf = weak_from_this();
    // Tells whether a shared_ptr owns this controller. If one does, the callback locks the weak
    // pointer and does nothing once the controller is gone; if none does, the weak pointer is
    // empty from the start and the plain pointer is used.
    const bool sharedOwner = !weakSelf.expired();
    auto* raw = this;
    if (!sheet->beginEditingTransactionWithLineItem(lineItem, existing, window, [weakSelf, sharedOwner, raw](bool commit) {
            if (!sharedOwner)
                raw->editorDidFinish(commit);
            else if (const auto self = weakSelf.lock())
                self->editorDidFinish(commit);
        })) {
        // A sheet that did not begin is deleted by hand, since WA_DeleteOnClose acts on closing.
        // m_editorSheet is still unset for it at this point.
        delete sheet;
        return false;
    }
    m_editorSheet = sheet;
    // No row stands for the edit in the table: the selection shows the edited row.
    m_editingExisting = existing;
    m_editingLineItemID = ORVLineItemTableRowReads::lineItemID(lineItem);
    // Stays false even for a new transaction, because the sheet needs no placeholder row in the
    // table.
    m_editingInsertedLineItem = false;
    if (m_table && existing) {
        // The lookup goes through the ID because lineItem belongs to the child context, while the
        // table's rows are found from the register's own line items.
        const quint64 row = m_table->rowIndexForIndexPath(indexPathForLineItem(lineItemForLineItemID(m_editingLineItemID)));
        if (row != ORVCLayoutNotFound) {
            m_table->selectRowIndex(row, 0);
            m_table->scrollRowIndexToVisible(row);
        }
    }
    return true;
}

// Last step of an attempt to finish. True closes the editor; false keeps it open, as when the data
// source declines the save or the commit fails.
void ORVLineItemTablePrimitiveController::finalizeEditor(bool ended)
{
    if (m_editorSheet) {
        if (ended) {
            // The member is cleared before endEditing, so code that runs during the closing
            // already finds no open sheet. The local guarded pointer keeps the sheet reachable for
            // the call.
            const QPointer<ORVTransactionEditorSheet> sheet = m_editorSheet;
            m_editorSheet = nullptr;
            sheet->endEditing();
        }
        return;
    }
    if (ended)
        unregisterEditWithViewController();
    if (m_editorPrimitive)
        m_editorPrimitive->finalizeEndEditing(ended);
}

void ORVLineItemTablePrimitiveController::showEditorError(const QString& message)
{
    if (m_editorSheet)
        m_editorSheet->editorView()->showMessage(message);
    else if (m_editorPrimitive)
        m_editorPrimitive->showError(message);
}

// Opens the sheet or the in-place editor. In place, the order matters: the editor begins, the
// state is set, the table reloads and lays out, and then the first field gets the focus and the
// row is selected.
bool ORVLineItemTablePrimitiveController::openEditorWithLineItem(const LineItemRef& lineItem, bool existing)
{
    if (!lineItem)
        return false;
    if (m_shouldEditLineItemsModally)
        return openSheetWithLineItem(lineItem, existing);
    const auto editor = makeTransactionEditorPrimitiveIfNeeded();
    // The editor belongs to this controller; a shared owner is followed weakly all the same.
    const std::weak_ptr<ORVLineItemTablePrimitiveController> weakSelf = weak_from_this();
    const bool sharedOwner = !weakSelf.expired();
    auto* raw = this;
    const bool begun = editor->beginEditingTransactionWithLineItem(lineItem, existing, [weakSelf, sharedOwner, raw](bool commit) {
        if (!sharedOwner) {
            raw->editorDidFinish(commit);
        } else if (const auto self = weakSelf.lock()) {
            self->editorDidFinish(commit);
        }
    });
    // Nothing has been registered or recorded yet, so the callers only need to drop the child
    // context and return the parent.
    if (!begun)
        return false;
    registerEditWithViewController();
    m_editingExisting = existing;
    m_editingLineItemID = ORVLineItemTableRowReads::lineItemID(lineItem);
    // Must be set before reloadTable, as a new transaction is shown in a placeholder row that the
    // reload has to include.
    m_editingInsertedLineItem = !existing;
    reloadTable();
    if (m_table) {
        // Lay the table out now, so that the editor's fields are in place for the focus.
        m_table->rowTracker();
        if (auto* view = m_table->tableView())
            view->ensurePolished();
    }
    editor->selectFirstFieldForEditingTransactionExisting(existing);
    if (m_table) {
        // Uses the editing path and not a lookup by line item, so that a new transaction's row is
        // found as well.
        const quint64 row = m_table->rowIndexForIndexPath(editingLineItemIndexPath());
        if (row != ORVCLayoutNotFound) {
            m_table->selectRowIndex(row, 0);
            m_table->scrollRowIndexToVisible(row);
        }
    }
    return true;
}

// Both editors report here. A cancel ends the edit at once; a save first asks the data source,
// then commits, and closes the editor unless the edit has to stay open.
void ORVLineItemTablePrimitiveController::editorDidFinish(bool commit)
{
    if (!commit) {
        endEditingLineItemCommitChanges(false, [this](bool, const orv::Error&) { finalizeEditor(true); });
        return;
    }
    if (!m_dataSource)
        return;
    // Date and account are read now, while the child context exists. Ending the edit resets that
    // context before the completion runs, so they could not be read there.
    const ORVLineItemTableRowReads::EditedTransaction edited = m_editingContext
        ? ORVLineItemTableRowReads::editedTransaction(*m_editingContext, m_editingLineItemID)
        : ORVLineItemTableRowReads::EditedTransaction{};
    const std::optional<orv::Date> date = edited.date;
    const QString accountID = edited.accountID;
    const bool isNew = !m_editingExisting;
    const auto editor = m_editorSheet ? m_editorSheet->transactionEditor()
        : m_editorPrimitive           ? m_editorPrimitive->transactionEditor()
                                      : nullptr;
    m_dataSource->lineItemTableControllerWillCommitChangesInEditor(
        this, editor, editingLineItemIndexPath(), [this, date, accountID, isNew](bool proceed) {
            if (!proceed) {
                finalizeEditor(false);
                return;
            }
            endEditingLineItemCommitChanges(true, [this, date, accountID, isNew](bool success, const orv::Error& error) {
                // Two failures arrive here. If the child could not be committed, the edit state is
                // intact and the editor stays open. If the data source could not save afterwards,
                // the state is already cleared, so the editor closes through finalizeEditor(true)
                // below.
                if (!success && isEditingTransaction()) {
                    // Not committed: the edit stays open to retry or cancel, with the reason shown.
                    showEditorError(QObject::tr("The transaction could not be saved. %1").arg(error.localizedDescription()));
                    finalizeEditor(false);
                    return;
                }
                // The data source has finished: the attachment's earlier file goes with a save, the
                // copy made for this commit without one.
                if (m_editorSheet)
                    m_editorSheet->attachmentsSaved(success);
                else if (m_editorPrimitive)
                    m_editorPrimitive->attachmentsSaved(success);
                // Only a new transaction that was saved moves the generator's last date; editing
                // an old entry leaves it alone.
                if (isNew && success)
                    ORVTransactionDateGenerator::sharedDateGenerator().setLastUsedDate(date, accountID);
                finalizeEditor(true);
            });
        });
}

// Ends the edit in up to two stages: on commit, the child goes into its parent; then finish hands
// the parent to the data source and clears the edit state. A discard skips the first stage.
void ORVLineItemTablePrimitiveController::endEditingLineItemCommitChanges(bool commit, const EditCompletion& completion)
{
    const auto context = m_editingContext;
    const auto parent = ORVLineItemTableRowReads::parentContext(context);
    const auto finish = [this, commit, completion, parent]() {
        if (!m_dataSource || !parent) {
            // Nothing to hand back: the edit simply ends.
            m_editingContext.reset();
            m_editingLineItemID.clear();
            m_editingInsertedLineItem = false;
            reloadTable();
            // Success here means the request was met: with nothing to hand back, a cancel reports
            // true and a save reports false, with an empty error.
            if (completion)
                completion(!commit, orv::Error());
            return;
        }
        // Copied because m_editingLineItemID is cleared before the row is looked up again by this
        // ID.
        const QString editedID = m_editingLineItemID;
        // The data source answers on a later turn; the register may be gone by then.
        const std::weak_ptr<ORVLineItemTablePrimitiveController> weakSelf = weak_from_this();
        m_dataSource->lineItemTableControllerFinshedEdtingWithAccountingContext(
            this, parent, commit, [this, weakSelf, commit, completion, editedID](bool success) {
                if (!weakSelf.lock()) {
                    if (completion)
                        completion(success, orv::Error());
                    return;
                }
                // A discard always clears the edit state; a commit the data source could not save
                // leaves nothing open either: its changes are in the register's context.
                m_editingContext.reset();
                m_editingLineItemID.clear();
                m_editingInsertedLineItem = false;
                reloadTable();
                if (m_table) {
                    if (commit && success) {
                        // Looked up after the reload, since a changed date or a new entry can put
                        // the line item in another row. If it has no row now, the selection is
                        // emptied so that no unrelated row stays selected.
                        const quint64 row = m_table->rowIndexForIndexPath(indexPathForLineItem(lineItemForLineItemID(editedID)));
                        if (row != ORVCLayoutNotFound) {
                            m_table->selectRowIndex(row, 0);
                            m_table->scrollRowIndexToVisible(row);
                        } else {
                            m_table->setSelectedRowIndexes({});
                        }
                    }
                    // The editor's fields leave the table with the edit, so keyboard focus goes
                    // back to the table itself, after a cancel as well as a save.
                    if (auto* view = m_table->tableView())
                        view->setFocus(Qt::OtherFocusReason);
                }
                // The placeholder row of a new transaction is gone: the same row index may now
                // stand for another line item, so the selection is announced in any case.
                if (m_dataSource)
                    m_dataSource->selectionDidChangeInLineItemTableController(this);
                if (completion)
                    completion(success, orv::Error());
            });
    };
    if (!commit || !context) {
        finish();
        return;
    }
    // On failure finish is not run: the child context and the edit state stay, and the data source
    // is not told of an end. That is what lets editorDidFinish keep the editor open for another
    // try.
    ORVLineItemTableRowReads::commitIntoParent(context, [completion, finish](bool success, const orv::Error& error) {
        if (!success) {
            qCWarning(orvApplicationLog, "The transaction could not be committed: %s", qPrintable(error.localizedDescription()));
            if (completion)
                completion(false, error);
            return;
        }
        finish();
    });
}

// True lets the caller proceed. An open sheet is brought forward and answers false; with no editor
// primitive ever made there is nothing to commit, so the answer is true.
bool ORVLineItemTablePrimitiveController::commitEditing()
{
    // An edit in a sheet is in front of its window: the user ends it there first.
    if (m_editorSheet) {
        m_editorSheet->raise();
        m_editorSheet->activateWindow();
        return false;
    }
    return !m_editorPrimitive || m_editorPrimitive->commitEditing();
}

// The same decision as commitEditing, with the answer given through a callback. The sheet and the
// no-editor case answer before this returns; otherwise the callback is moved on to the editor
// primitive, which must not be followed by another use of it here.
void ORVLineItemTablePrimitiveController::commitEditingWithCompletion(std::function<void(bool proceed)> proceed)
{
    if (m_editorSheet) {
        m_editorSheet->raise();
        m_editorSheet->activateWindow();
        if (proceed)
            proceed(false);
        return;
    }
    if (!m_editorPrimitive) {
        if (proceed)
            proceed(true);
        return;
    }
    // Brings the editor into view first, as it may lie scrolled away and stays open with its
    // message if the commit fails.
    if (m_table)
        m_table->scrollPrimitiveRectToVisible(m_editorPrimitive->frame());
    m_editorPrimitive->commitEditingWithCompletion(std::move(proceed));
}

// Passes the request to whichever editor is in use, the sheet first. No edit state is cleared
// here; that belongs to endEditingLineItemCommitChanges.
void ORVLineItemTablePrimitiveController::discardEditing()
{
    if (m_editorSheet)
        m_editorSheet->editorView()->discardEditing();
    else if (m_editorPrimitive)
        m_editorPrimitive->discardEditing();
}
