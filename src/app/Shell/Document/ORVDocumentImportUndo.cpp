/*
 * Lets a whole import be undone as one step, with a question first if it made accounts. While an
 * import runs, the recorder listens to the saves of its context and collects the ids of inserted
 * objects, the names of new accounts and the number of transactions. The document turns that
 * record into a named undo group whose action deletes those objects in the main context. A mark on
 * each step follows undo and redo, so that the question shown belongs to the import about to be
 * undone.
 */
#include "Shell/Public/ORVDocumentImportUndo.h"

#include "Shell/Controllers/ORVDocumentWindowController.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/Public/ORVApplicationLogCategory.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/UndoManager.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>

namespace {

QString ORVDocumentImportUndoText(const char* text)
{
    return QCoreApplication::translate("ORVDocument", text);
}

// The entity's own name or one of its parents': an account of any class is a primary account.
bool ORVDocumentImportUndoIsEntity(const orv::EntityDescription* entity, const QString& name)
{
    for (; entity; entity = entity->superentity())
        if (entity->name() == name)
            return true;
    return false;
}

// Deletes what the import inserted, in the writable context, as one change: its transactions
// through the model (running balances held for every account they touch, brought up to date at
// the end), then every other object it inserted that is still there (accounts, categories, tags,
// the sources it gave line items already there). Line items go with their transactions.
void ORVDocumentImportUndoRemove(ORVCAccountingContext& context, const QList<orv::ManagedObjectID>& ids)
{
    const auto& managedObjectContext = context.managedObjectContext();
    QList<std::shared_ptr<ORVCAccountingTransaction>> transactions;
    QList<orv::ManagedObjectRef> others;
    for (const orv::ManagedObjectID& id : ids) {
        // Objects may have gone since the import, so ids that no longer lead to a live object are
        // skipped. Sorting is finished before the first deletion, because deleting a transaction
        // also takes its line items.
        const orv::ManagedObjectRef object = managedObjectContext->existingObjectWithID(id);
        if (!object || object->isDeleted())
            continue;
        if (auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object))
            transactions.append(std::move(transaction));
        else if (!std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
            others.append(object);
    }
    // The accounts must be gathered while the transactions still have their line items. An account
    // touched by several of them is held once, so that each begin is matched by exactly one end
    // below.
    QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> held;
    for (const auto& transaction : std::as_const(transactions))
        for (const auto& lineItem : transaction->lineItems())
            if (auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(lineItem->account());
                account && !held.contains(account)) {
                account->beginEditingLineItems();
                held.append(std::move(account));
            }
    for (const auto& transaction : std::as_const(transactions)) {
        orv::Error failure;
        // A transaction that cannot be deleted is logged and the loop goes on, so the held
        // accounts are still released afterwards.
        if (!deleteTransaction(context, transaction, &failure))
            qCWarning(orvApplicationLog, "Undo Import could not delete a transaction: %s", qPrintable(failure.debugDescription()));
    }
    for (const auto& account : std::as_const(held))
        account->endEditingLineItems();
    // The deleted state is tested again here, since an earlier deletion may have taken this object
    // with it.
    for (const orv::ManagedObjectRef& object : std::as_const(others))
        if (!object->isDeleted())
            managedObjectContext->deleteObject(object);
}

} // namespace

ORVDocumentImportRecorder::ORVDocumentImportRecorder(const std::shared_ptr<orv::ManagedObjectContext>& context) : m_context(context)
{
    if (!context)
        return;
    // The observer holds the collected data weakly, so a notice that arrives after the recorder is
    // gone finds nothing to write to and returns.
    const std::weak_ptr<Collected> collected = m_collected;
    m_token = context->addObserver(orv::NSManagedObjectContextDidSaveNotification, [collected](const orv::ContextNotification& notice) {
        const auto into = collected.lock();
        if (!into || notice.insertedIDs.isEmpty())
            return;
        // Names and count are gathered in locals first, and the lock is taken only to add them. An
        // import that saves several times adds to the same record with each save.
        QStringList accounts;
        qsizetype transactions = 0;
        for (const orv::ManagedObjectRef& object : notice.inserted) {
            if (!object)
                continue;
            if (ORVDocumentImportUndoIsEntity(object->entity(), ORVCAccountingPrimaryAccount::EntityName)) {
                if (const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(object))
                    accounts.append(account->name());
            } else if (ORVDocumentImportUndoIsEntity(object->entity(), ORVCAccountingTransaction::EntityName)) {
                ++transactions;
            }
        }
        const std::lock_guard guard(into->mutex);
        into->record.insertedObjectIDs += notice.insertedIDs;
        into->record.madeAccountNames += accounts;
        into->record.addedTransactionCount += transactions;
    });
}

ORVDocumentImportRecorder::~ORVDocumentImportRecorder()
{
    // The context is held weakly and may be gone before the recorder; then there is no observer
    // left to remove.
    if (const auto context = m_context.lock(); context && m_token)
        context->removeObserver(m_token);
}

// Returns a copy made under the lock, so a save that arrives meanwhile cannot change what the
// caller reads.
ORVDocumentImportRecord ORVDocumentImportRecorder::record() const
{
    const std::lock_guard guard(m_collected->mutex);
    return m_collected->record;
}

QString orvDocumentImportUndoQuestion(const ORVDocumentImportRecord& record)
{
    // An import that made no accounts yields an empty question, which undoAfterAsking takes as
    // leave to undo at once.
    if (record.madeAccountNames.isEmpty())
        return {};
    QStringList quoted;
    for (const QString& name : record.madeAccountNames)
        quoted << QStringLiteral("\u201C%1\u201D").arg(name);
    const QString accounts = QLocale().createSeparatedList(quoted);
    const QString transactions = record.addedTransactionCount == 1
        ? ORVDocumentImportUndoText("1 transaction")
        : ORVDocumentImportUndoText("%1 transactions").arg(QLocale().toString(record.addedTransactionCount));
    // Whole sentences are chosen for one or several accounts, so that each can be translated as it
    // stands. With the account “Cash” and 3 transactions, the first ends in "removes that account
    // with the 3 transactions the import added."
    const char* text = record.madeAccountNames.size() == 1
        ? "The import made the account %1. Undoing the import removes that account with the %2 the import added."
        : "The import made the accounts %1. Undoing the import removes those accounts with the %2 the import added.";
    // Both values go in with one call: with two chained calls, an account name containing "%2"
    // would itself be filled in by the second.
    return ORVDocumentImportUndoText(text).arg(accounts, transactions);
}

namespace {

// Marks the step undone (or not) and leaves the opposite mark for the next replay, so the mark
// follows the step through every undo and redo.
void ORVDocumentImportUndoMark(const std::weak_ptr<orv::UndoManager>& manager, const void* target, const std::weak_ptr<void>& step,
                               const std::function<void(bool)>& mark, bool undone)
{
    // Undoing the import sets the mark to true and registers false for the redo; the redo sets
    // false and registers true for the next undo. Once the step is gone, the replay does nothing
    // and registers no more.
    mark(undone);
    if (const auto undoManager = manager.lock())
        undoManager->registerUndo(target, [manager, target, step, mark, undone] {
            if (step.lock())
                ORVDocumentImportUndoMark(manager, target, step, mark, !undone);
        });
}

} // namespace

// ---- The document's side ----

void ORVDocument::addImportUndoStep(const ORVDocumentImportRecord& record)
{
    const auto engine = m_accountingEngine;
    const auto mainContext = engine ? engine->mainQueueContext() : nullptr;
    const auto managedObjectContext = mainContext ? mainContext->managedObjectContext() : nullptr;
    // The deletions are changes in the main context, so the step is added only if that context
    // uses the document's own undo manager; otherwise they would be recorded elsewhere or not at
    // all.
    if (record.isEmpty() || !managedObjectContext || !m_undoManager || managedObjectContext->undoManager() != m_undoManager)
        return;
    // A step of its own: whatever the context still has open closes first.
    managedObjectContext->processPendingChanges();
    auto step = std::make_shared<ImportUndoStep>();
    step->question = orvDocumentImportUndoQuestion(record);
    // This list owns the step. The closures below hold it weakly, as they do the context and the
    // undo manager, so the undo stack keeps none of them alive.
    m_importUndoSteps.append(step);
    const std::weak_ptr<ORVCAccountingContext> weakContext = mainContext;
    const std::weak_ptr<orv::UndoManager> weakManager = m_undoManager;
    // Serves only to identify the target of the registrations; the pointer is not followed in the
    // closures.
    const void* target = managedObjectContext.get();
    const std::weak_ptr<ImportUndoStep> weakStep = step;
    const std::function<void(bool)> mark = [weakStep](bool undone) {
        if (const auto marked = weakStep.lock())
            marked->undone = undone;
    };
    const QList<orv::ManagedObjectID> ids = record.insertedObjectIDs;
    m_undoManager->beginUndoGrouping();
    m_undoManager->registerUndo(target, [weakContext, weakManager, target, weakStep, mark, ids] {
        const auto context = weakContext.lock();
        if (!context)
            return;
        // Waits until the deletions are done on the context's queue before the step is marked
        // undone.
        context->performBlockAndWait([&] { ORVDocumentImportUndoRemove(*context, ids); });
        ORVDocumentImportUndoMark(weakManager, target, weakStep, mark, true);
    });
    // Named while the group is open, so the name belongs to this step. importUndoQuestion
    // recognises an import by the same text, so the two must stay alike.
    m_undoManager->setActionName(tr("Import"));
    m_undoManager->endUndoGrouping();
}

QString ORVDocument::importUndoQuestion() const
{
    if (!m_undoManager || !m_undoManager->canUndo() || m_undoManager->undoActionName() != tr("Import"))
        return {};
    // Goes from the newest step back to the first not yet undone. After imports A and B, undoing B
    // marks it and the next question is A's; redoing B clears the mark and B's question returns.
    for (auto it = m_importUndoSteps.crbegin(); it != m_importUndoSteps.crend(); ++it)
        if (!(*it)->undone)
            return (*it)->question;
    return {};
}

void ORVDocument::undoAfterAsking()
{
    const QString question = importUndoQuestion();
    if (question.isEmpty()) {
        undoOrRedo(true);
        return;
    }
    ORVMAlert alert = ORVMAlert::make(tr("Undo the import?"), {tr("Undo Import"), tr("Cancel")});
    alert.informativeText = question;
    QWidget* window = m_windowControllers.isEmpty() ? nullptr : m_windowControllers.first()->window();
    // The answer comes through a callback, by which time the document may be gone; the guarded
    // pointer is then null and nothing is undone. Any answer but the first button leaves the
    // import in place.
    const QPointer<ORVDocument> self(this);
    ORVMSheetPresenter::shared().presentAlert(window, alert, [self](int answer) {
        if (self && answer == NSAlertFirstButtonReturn)
            self->undoOrRedo(true);
    });
}
