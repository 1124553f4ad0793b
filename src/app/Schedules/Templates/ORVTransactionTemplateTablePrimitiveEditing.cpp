// The template table's editing in place: a new or an existing template opened in its row in a
// main-queue child (deferred permanent IDs) of the data source's editing context; Save commits the
// child into that context and hands it to the data source, which saves it; Cancel drops the child.
// While an edit is open the table is the editor of the view controller that shows it.
#include "Schedules/Templates/ORVTransactionTemplateTablePrimitive.h"

#include "Schedules/Controllers/ORVTransactionTemplateEditorPrimitive.h"
#include "Schedules/Presenters/ORVSchedulesLocalizedString.h"
#include "Schedules/Views/ORVTransactionTemplateEditorView.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVApplicationLogCategory.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVViewController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanCollateral.h"
#include "Accounting/Templates/Editors/ORVCAccountingTransactionTemplateEditor.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QApplication>
#include <QTimer>

namespace {

// One presenter is shared by all template tables in the process. It is built on first use and
// stays empty until setSheetPresenter fills it.
std::shared_ptr<ORVMSheetPresenter>& templateTablePresenter()
{
    static std::shared_ptr<ORVMSheetPresenter> presenter;
    return presenter;
}

// Used when the caller passes no title at all; a title given as an empty string is kept, because
// value_or looks at whether there is one, not at its text.
const QString untitledTemplateTitle = QStringLiteral("Untitled");

// The child an edit works in: main-queue, permanent IDs obtained only when it is saved.
std::shared_ptr<ORVCAccountingContext> templateTableEditingChild(const std::shared_ptr<ORVCAccountingContext>& parent)
{
    // A null result means no editing to both callers: they return false, and since no error is
    // filled in they show no alert.
    if (!parent)
        return nullptr;
    orv::Error error;
    auto child = parent->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error);
    // The reason goes to the log and stops here, so a failed child looks to the caller just like a
    // missing editing context.
    if (!child) {
        qCWarning(orvApplicationLog, "No context to edit the template in: %s", qPrintable(error.localizedDescription()));
        return nullptr;
    }
    child->setDeferObtainingPermanentIDs(true);
    return child;
}

} // namespace

// Takes effect for every template table at once; passing null brings the shared presenter back.
void ORVTransactionTemplateTablePrimitive::setSheetPresenter(std::shared_ptr<ORVMSheetPresenter> presenter)
{
    templateTablePresenter() = std::move(presenter);
}

// The reference points into the shared slot, so use it at once and don't keep it: setting another
// presenter may destroy the one it names.
ORVMSheetPresenter& ORVTransactionTemplateTablePrimitive::sheetPresenter()
{
    return templateTablePresenter() ? *templateTablePresenter() : ORVMSheetPresenter::shared();
}

// Null until the first edit. The editor primitive is kept after an edit ends, so a non-null view
// does not prove that an edit is open; ask isEditing for that.
ORVTransactionTemplateEditorView* ORVTransactionTemplateTablePrimitive::editorView() const
{
    return m_editorPrimitive ? m_editorPrimitive->editorView() : nullptr;
}

ORVViewController* ORVTransactionTemplateTablePrimitive::editorOwner() const
{
    return qobject_cast<ORVViewController*>(m_editorOwner.data());
}

// Climbs from the table view to the nearest layout root. Outside any root it falls back to the
// table view itself, which is why callers cast the result again before they use it as a root. Null
// when there is no table view.
QWidget* ORVTransactionTemplateTablePrimitive::rootView() const
{
    const auto table = tablePrimitive();
    QWidget* view = table ? static_cast<QWidget*>(table->tableView()) : nullptr;
    for (QWidget* widget = view; widget; widget = widget->parentWidget())
        if (auto* root = qobject_cast<ORVMLayoutRootView*>(widget))
            return root;
    return view;
}

QWidget* ORVTransactionTemplateTablePrimitive::rootWindow() const
{
    QWidget* view = rootView();
    return view ? view->window() : nullptr;
}

void ORVTransactionTemplateTablePrimitive::updateRootLayoutNow()
{
    // The cast drops the plain table view that rootView may fall back to; then there is no root to
    // lay out and nothing happens.
    if (auto* root = qobject_cast<ORVMLayoutRootView*>(rootView())) {
        root->setNeedsPrimitiveLayout();
        root->updatePrimitiveLayoutIfNeeded();
    }
}

// ---- Row model of the edit ----

ORVCLayoutOptionalIndexPath ORVTransactionTemplateTablePrimitive::editingLineItemIndexPath()
{
    if (!isEditing())
        return std::nullopt;
    // A template being inserted lives in the child context and is not in the data source's lists,
    // so it can't be looked up there. It takes the fixed place section 0, row 0.
    if (m_editingInsertedLineItem)
        return ORVCLayoutRowIndexPath{0, 0};
    // The rows are made of the data source's templates, so the edited one is found there by its ID
    // rather than taken from the child context.
    const auto source = m_dataSource.lock();
    const auto made = source ? source->transactionTemplateTablePrimitiveTransactionTemplateForID(this, m_editingLineItemID) : nullptr;
    return indexPathForRowOfTransactionTemplate(made);
}

bool ORVTransactionTemplateTablePrimitive::isIndexPathEditing(const ORVCLayoutRowIndexPath& path)
{
    if (!isEditing())
        return false;
    if (m_editingInsertedLineItem)
        return path.section == 0 && path.row == 0;
    // Compared by ID and not by pointer: the row's template comes from the data source, the edited
    // one was fetched from the child context.
    const auto made = transactionTemplateForIndexPath(path);
    return made && made->uniqueID() == m_editingLineItemID;
}

// ---- Beginning and ending ----

void ORVTransactionTemplateTablePrimitive::makeTransactionTemplateEditorPrimitiveIfNeeded()
{
    // Made once and reused by later edits, so the delegate and the resize handler below are
    // installed a single time. The handler captures this without owning it; releaseEditor has to
    // clear it before the table goes away.
    if (m_editorPrimitive)
        return;
    m_editorPrimitive = std::make_shared<ORVTransactionTemplateEditorPrimitive>();
    m_editorPrimitive->editorView()->setDelegate(this);
    // Rows that come or go change the editor's height: its row is measured again.
    m_editorPrimitive->setResizeHandler([this] {
        const auto table = tablePrimitive();
        const auto path = editingLineItemIndexPath();
        // While endEditing takes the template out of the editor its rows disappear and can report
        // a new size. The flag keeps that from reloading a row in the middle of the teardown.
        if (!table || !path || m_endingEdit)
            return;
        table->reloadRowsAtIndexPaths({*path});
        if (auto* root = qobject_cast<ORVMLayoutRootView*>(rootView()))
            root->setNeedsPrimitiveLayout();
    });
}

// Cuts what still points back at this table: the resize handler, the editor view's delegate, the
// owner's registration and the rules editor's delegate. It neither commits nor discards the edit.
void ORVTransactionTemplateTablePrimitive::releaseEditor()
{
    if (m_editorPrimitive) {
        m_editorPrimitive->setResizeHandler({});
        if (auto* view = m_editorPrimitive->editorView())
            view->setDelegate(nullptr);
    }
    if (auto* owner = editorOwner())
        owner->objectDidEndEditing(this);
    m_editorOwner = nullptr;
    // An import-rules popover still open reports to nobody.
    if (m_rulesEditor)
        m_rulesEditor->setDelegate(nullptr);
}

// Looks the template up in the given context, not in the data source's lists. Members are assigned
// after the last refusal, so a false result leaves the table as it was. The error is filled in
// just by isEditable; with no context or no such template it stays untouched and callers show
// nothing.
bool ORVTransactionTemplateTablePrimitive::beginEditingTransactionTemplate(const QString& uniqueID,
                                                                           const std::shared_ptr<ORVCAccountingContext>& context,
                                                                           orv::Error* error)
{
    if (!context)
        return false;
    const auto templates = templateContextExtension(*context);
    const auto made = templates ? templates->transactionTemplateForId(uniqueID) : nullptr;
    if (!made)
        return false;
    // Every context extension may refuse (a loan keeps its payment templates).
    if (!made->isEditable(error))
        return false;
    m_templateEditor = ORVCAccountingTransactionTemplateEditor::transactionTemplateEditorInContext(context, made);
    m_templateEditor->beginEditing();
    makeTransactionTemplateEditorPrimitiveIfNeeded();
    m_editorPrimitive->setTransactionTemplateEditor(m_templateEditor);
    // Context and ID are set before the reload because isIndexPathEditing goes by the ID: a reload
    // that came first would not find the row to be edited.
    m_editingContext = context;
    m_editingLineItemID = uniqueID;
    m_editorOwner = nullptr;
    if (const auto table = tablePrimitive())
        table->reloadData();
    registerEditWithViewController();
    return true;
}

void ORVTransactionTemplateTablePrimitive::registerEditWithViewController()
{
    // The first view controller from the table's root view outwards.
    ORVViewController* owner = nullptr;
    // A widget whose responder is no view controller casts to null and the walk goes on outwards.
    // If none is found the edit still works, just without an owner to tell when it begins and
    // ends.
    for (QWidget* widget = rootView(); widget && !owner; widget = widget->parentWidget())
        owner = dynamic_cast<ORVViewController*>(ORVMActionRouter::responderForWidget(widget));
    if (!owner)
        return;
    m_editorOwner = owner;
    owner->objectDidBeginEditing(this);
}

// The commit comes first because it is the one step that can fail. On failure the method returns
// false with the edit still open and the message shown in the editor. After it, everything is torn
// down in order and the data source is told. With commit false the child is let go with its
// changes uncommitted.
bool ORVTransactionTemplateTablePrimitive::endEditing(bool commit)
{
    if (commit && m_editingContext) {
        orv::Error error;
        // This moves the changes from the child into its parent context and no further; saving is
        // left to the data source, which is called at the end.
        if (!m_editingContext->commitChangesAndWait(&error)) {
            qCWarning(orvApplicationLog, "The template could not be committed: %s", qPrintable(error.localizedDescription()));
            if (auto* view = editorView())
                view->showMessage(ORVDocumentAccess::worded(error).localizedDescription());
            return false;
        }
    }
    // Parent and ID are copied now because the resets below clear the members they come from,
    // while the data source still needs both.
    const auto parent = m_editingContext ? m_editingContext->parentAccountingContext() : nullptr;
    const QString editedID = m_editingLineItemID;
    m_endingEdit = true;
    if (m_editorPrimitive)
        m_editorPrimitive->setTransactionTemplateEditor(nullptr);
    // The editor primitive has let go of the template editor by now, and the template editor ends
    // before its context is released, so nothing is left working on a context that is gone.
    if (m_templateEditor)
        m_templateEditor->endEditing();
    m_templateEditor.reset();
    m_editingContext.reset();
    m_editingLineItemID.clear();
    m_editingInsertedLineItem = false;
    m_endingEdit = false;
    m_sections.reset();
    m_selectedTransactionTemplates.reset();
    if (const auto table = tablePrimitive()) {
        // The new template's row is gone: the same row index may now name another template.
        table->reloadData();
        table->setSelectedRowIndexes({});
    }
    // Dropped a second time: the reload and the change of selection above may have asked for the
    // selected templates and filled the cache again.
    m_selectedTransactionTemplates.reset();
    // Told after the edit's state is cleared, so an owner that looks at the table from this call
    // finds the edit over.
    if (auto* owner = editorOwner())
        owner->objectDidEndEditing(this);
    m_editorOwner = nullptr;
    const auto source = m_dataSource.lock();
    // The data source hears of a cancelled edit too, with commit false. Its answer may come after
    // the table is gone, hence the weak pointer.
    if (source && parent) {
        const std::weak_ptr<ORVTransactionTemplateTablePrimitive> weakSelf = selfPointer();
        source->transactionTemplateTablePrimitiveDidCommitChanges(this, commit, parent, [weakSelf, commit, editedID](bool saved) {
            const auto self = weakSelf.lock();
            const auto source = self ? self->m_dataSource.lock() : nullptr;
            // The row is selected again just for an edit that was committed and then saved; after
            // a cancel or a failed save the selection stays empty.
            if (!self || !source || !saved || !commit)
                return;
            if (const auto made = source->transactionTemplateTablePrimitiveTransactionTemplateForID(self.get(), editedID)) {
                self->selectTransactionTemplates({made}, false);
                self->scrollTransactionTemplateTableToVisible(made);
            } else {
                // Not listed until the data source has reloaded its lists.
                self->m_selectsAfterReloadID = editedID;
            }
        });
    }
    return true;
}

void ORVTransactionTemplateTablePrimitive::transactionTemplateEditorViewDidCommitChanges(ORVTransactionTemplateEditorView*)
{
    // If the context refused the commit the edit is still open and showing its message, so the
    // focus stays in the editor.
    if (!endEditing(true))
        return;
    if (const auto table = tablePrimitive(); table && table->tableView())
        table->tableView()->setFocus(Qt::OtherFocusReason);
}

void ORVTransactionTemplateTablePrimitive::transactionTemplateEditorViewDidDiscardChanges(ORVTransactionTemplateEditorView* view)
{
    // Read before the edit ends, since ending it empties the editor and reloads the table. The
    // table takes the focus back if the editor had it, and does not steal it from another widget.
    const bool hadFocus = view && view->hasFocusInside();
    (void)endEditing(false);
    if (const auto table = tablePrimitive(); hadFocus && table && table->tableView())
        table->tableView()->setFocus(Qt::OtherFocusReason);
}

// ---- Inserting and opening ----

void ORVTransactionTemplateTablePrimitive::endOpenEditThen(std::function<void(bool proceed)> proceed)
{
    // With no edit open, proceed runs before this method returns; otherwise it may run later, when
    // the user has answered, so callers must not rely on either.
    if (!isEditing()) {
        proceed(true);
        return;
    }
    const std::weak_ptr<ORVTransactionTemplateTablePrimitive> weakSelf = selfPointer();
    commitEditingWithDelegate([weakSelf, proceed = std::move(proceed)](bool committed) {
        const auto self = weakSelf.lock();
        // True means the table still exists and no edit is open, whether the user saved or
        // discarded. Cancel, or a save that failed, gives false.
        proceed(self && committed && !self->isEditing());
    });
}

// True means the new row is open now. False can also mean that the open edit is being asked about
// and the insertion may still follow, so it is not proof that nothing will be inserted.
bool ORVTransactionTemplateTablePrimitive::insertNewTransactionTemplateWithTitle(const std::optional<QString>& title, qint64 baseType)
{
    const auto source = m_dataSource.lock();
    // Checked before the open edit is touched, so that nobody is asked to save or discard for an
    // insertion that has no context to happen in.
    if (!source || !source->transactionTemplateTablePrimitiveEditingContext(this))
        return false;
    if (isEditing()) {
        // The open edit is asked first; the new template follows only once it has ended.
        const std::weak_ptr<ORVTransactionTemplateTablePrimitive> weakSelf = selfPointer();
        endOpenEditThen([weakSelf, title, baseType](bool proceed) {
            if (const auto self = weakSelf.lock(); self && proceed)
                (void)self->insertNewTransactionTemplateNow(title, baseType);
        });
        return false;
    }
    return insertNewTransactionTemplateNow(title, baseType);
}

bool ORVTransactionTemplateTablePrimitive::insertNewTransactionTemplateNow(const std::optional<QString>& title, qint64 baseType)
{
    const auto source = m_dataSource.lock();
    const auto child = templateTableEditingChild(source ? source->transactionTemplateTablePrimitiveEditingContext(this) : nullptr);
    if (!child)
        return false;
    orv::Error error;
    QString uniqueID;
    // The insertion runs on the child's own queue, and just the new ID is carried out of the
    // block; beginEditingTransactionTemplate fetches the template again by it.
    child->performBlockAndWait([&] {
        const auto templates = templateContextExtension(*child);
        // A base type of 0 means none was chosen and becomes 2; any other value passes unchanged,
        // so 0 gives 2 and 5 gives 5.
        const auto type = transactionTypeForBaseType(*child, baseType != 0 ? baseType : 2);
        const auto currency = ORVAccountingContextUIState::displayCurrency(*child);
        const auto made = templates
            ? templates->insertNewTransactionTemplateWithTitle(title.value_or(untitledTemplateTitle), type, currency, QString(), &error)
            : nullptr;
        if (made)
            uniqueID = made->uniqueID();
    });
    // An empty ID covers both a missing template extension and a refused insertion. On failure the
    // child is released when this method returns, so the half-made template doesn't reach the
    // parent context.
    if (uniqueID.isEmpty() || !beginEditingTransactionTemplate(uniqueID, child, &error)) {
        if (!error.isNull())
            sheetPresenter().presentAlert(rootWindow(), ORVMAlert::make(ORVDocumentAccess::worded(error).localizedDescription()), {});
        return false;
    }
    // Beginning the edit has already reloaded the table, but without this flag the new template
    // had no row. The cached sections are dropped and the table is reloaded so that it appears at
    // the top.
    m_editingInsertedLineItem = true;
    m_sections.reset();
    m_selectedTransactionTemplates.reset();
    if (const auto table = tablePrimitive()) {
        table->reloadData();
        // The selection filter holds it on the new row.
        table->setSelectedRowIndexes(table->updateSelectedRowIndexsWithProposedSelectedRowIndexs({}));
    }
    m_selectedTransactionTemplates.reset();
    updateRootLayoutNow();
    if (auto* view = editorView())
        view->selectInitialFieldForInsertion(true);
    return true;
}

// True means the key is used up, even when the row opens later or not at all because the open edit
// is asked first. False leaves the key to others: without an editing context, without a selected
// template, or on the row already being edited.
bool ORVTransactionTemplateTablePrimitive::handleReturnKeyInTablePrimitive(ORVCLayoutTablePrimitive*)
{
    const auto source = m_dataSource.lock();
    const auto table = tablePrimitive();
    if (!source || !table || !source->transactionTemplateTablePrimitiveEditingContext(this))
        return false;
    const quint64 row = table->lastSelectedRowIndex();
    const auto path = row == ORVCLayoutNotFound ? std::nullopt : table->indexPathForRowIndex(row);
    if (!path || isIndexPathEditing(*path) || !transactionTemplateForIndexPath(*path))
        return false;
    if (isEditing()) {
        // Another row while an edit is open: the open edit is asked first.
        const std::weak_ptr<ORVTransactionTemplateTablePrimitive> weakSelf = selfPointer();
        // The template is remembered and not its row, because ending the open edit can move rows.
        // If a new template stands in row 0 and is discarded, the template wanted from row 3 is
        // then in row 2.
        const auto wanted = transactionTemplateForIndexPath(*path);
        endOpenEditThen([weakSelf, wanted](bool proceed) {
            const auto self = weakSelf.lock();
            if (!self || !proceed)
                return;
            self->selectTransactionTemplates({wanted}, false);
            (void)self->openSelectedRow();
        });
        return true;
    }
    return openSelectedRow();
}

// Expects that no edit is open, since it would replace the edit's context and editor without
// ending them; handleReturnKeyInTablePrimitive sees to that.
bool ORVTransactionTemplateTablePrimitive::openSelectedRow()
{
    const auto source = m_dataSource.lock();
    const auto table = tablePrimitive();
    if (!source || !table)
        return false;
    const quint64 row = table->lastSelectedRowIndex();
    const auto path = row == ORVCLayoutNotFound ? std::nullopt : table->indexPathForRowIndex(row);
    const auto made = path ? transactionTemplateForIndexPath(*path) : nullptr;
    if (!made)
        return false;
    const auto child = templateTableEditingChild(source->transactionTemplateTablePrimitiveEditingContext(this));
    orv::Error error;
    if (!child || !beginEditingTransactionTemplate(made->uniqueID(), child, &error)) {
        // A loan's refusal gets its own offer instead of a plain alert. When there was no child to
        // edit in, the error is null and nothing is shown.
        if (error.code() == ORVCAccountingLoanTemplateNotEditableError)
            showLoanOffer(error, rootWindow());
        else if (!error.isNull())
            sheetPresenter().presentAlert(rootWindow(), ORVMAlert::make(ORVDocumentAccess::worded(error).localizedDescription()), {});
        return false;
    }
    // Beginning the edit reloaded the table, so the row is looked up anew, preferably with the
    // template the data source lists now and otherwise with the one that was selected.
    const auto listed = source->transactionTemplateTablePrimitiveTransactionTemplateForID(this, made->uniqueID());
    if (const auto editing = indexPathForRowOfTransactionTemplate(listed ? listed : made)) {
        const quint64 editedRow = table->rowIndexForIndexPath(editing);
        if (editedRow != ORVCLayoutNotFound)
            table->selectRowIndex(editedRow, 0);
    }
    m_selectedTransactionTemplates.reset();
    updateRootLayoutNow();
    if (auto* view = editorView())
        view->selectInitialFieldForInsertion(false);
    return true;
}

// ---- The window's editor ----

ORVMAlert ORVTransactionTemplateTablePrimitive::makeNewAlertForCommittingEditing() const
{
    ORVMAlert alert;
    alert.style = ORVMAlert::Style::Warning;
    alert.messageText = ORVSchedulesLocalizedString("Do you want to save your changes before continuing?");
    const QString title =
        m_editorPrimitive ? m_editorPrimitive->presenter()->titleForCommitQuestion() : ORVSchedulesLocalizedString("this payee");
    alert.informativeText = ORVSchedulesLocalizedString("If not, we'll discard your edit to %1").arg(title);
    // The order is a contract: commitEditingWithDelegate reads the answer by position, first Save,
    // second Discard, anything else Cancel. The key equivalents below run in the same order, so a
    // button moved here must be moved in all three places.
    alert.buttons = {ORVSchedulesLocalizedString("Save"), ORVSchedulesLocalizedString("Discard"), ORVSchedulesLocalizedString("Cancel")};
    // Escape leaves the edit as it is; discarding takes its own key.
    alert.keyEquivalents = {QKeySequence(Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_D), QKeySequence(Qt::Key_Escape)};
    return alert;
}

// True means that no edit is open any more, which includes the case that none was. With an editor
// view the fields are validated first and the reason filled in from there; without one the edit is
// committed directly.
bool ORVTransactionTemplateTablePrimitive::commitEditingNow(QString* reason)
{
    if (!isEditing())
        return true;
    auto* view = editorView();
    if (!view)
        return endEditing(true);
    if (!view->commitEditing(reason))
        return false;
    // The view accepting its fields is not enough: endEditing may still fail to commit the context
    // and leave the edit open. In that case this returns false and the reason can be empty.
    return !isEditing();
}

bool ORVTransactionTemplateTablePrimitive::commitEditing()
{
    return commitEditingNow(nullptr);
}

// The error is written on failure alone, and a null pointer is accepted. When no field gave a
// reason, the general sentence takes its place.
bool ORVTransactionTemplateTablePrimitive::commitEditingAndReturnError(orv::Error* error)
{
    QString reason;
    if (commitEditingNow(&reason))
        return true;
    if (error)
        *error = orv::Error::make(QStringLiteral("NSCocoaErrorDomain"), 3072,
                                  reason.isEmpty() ? ORVSchedulesLocalizedString("The edit could not be saved.") : reason);
    return false;
}

void ORVTransactionTemplateTablePrimitive::commitEditingWithDelegate(CommitCompletion didCommit)
{
    // Lets callers pass an empty completion, and is copied into the sheet's handler so that it
    // outlives this call.
    const auto answer = [didCommit](bool committed) {
        if (didCommit)
            didCommit(committed);
    };
    if (!isEditing()) {
        answer(true);
        return;
    }
    const auto table = tablePrimitive();
    // Brings the edited row into view before the question about it appears.
    if (table && m_editorPrimitive)
        table->scrollPrimitiveRectToVisible(m_editorPrimitive->frame());
    auto* view = editorView();
    if (!view || !view->window() || !view->isVisible()) {
        // Nobody can be asked: the edit is saved when its fields validate, and never thrown away.
        answer(commitEditingNow(nullptr));
        return;
    }
    const std::weak_ptr<ORVTransactionTemplateTablePrimitive> weakSelf = selfPointer();
    sheetPresenter().presentAlert(view->window(), makeNewAlertForCommittingEditing(), [weakSelf, answer](int returnCode) {
        const auto self = weakSelf.lock();
        if (!self) {
            // The table went away while the sheet was open, so nothing can be confirmed and the
            // caller must not proceed.
            answer(false);
            return;
        }
        switch (returnCode) {
        case NSAlertFirstButtonReturn: // Save
            answer(self->commitEditingNow(nullptr));
            break;
        case NSAlertSecondButtonReturn: // Discard
            self->discardEditing();
            // Discarding answers true as well: the completion asks whether the caller may go on,
            // and it may once the edit is closed.
            answer(!self->isEditing());
            break;
        default: // Cancel: the edit stays as it is
            answer(false);
            break;
        }
    });
}

void ORVTransactionTemplateTablePrimitive::discardEditing()
{
    // Goes through the view when there is one, so that its delegate callback can end the edit and
    // hand the focus back to the table. Without a view the edit is ended directly; with no edit
    // open nothing happens.
    if (auto* view = editorView(); view && isEditing())
        view->discardEditing();
    else if (isEditing())
        (void)endEditing(false);
}
