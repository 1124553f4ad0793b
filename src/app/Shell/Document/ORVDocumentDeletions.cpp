// The document's deletions of settings-list and sidebar objects: one frame (run context, gate,
// confirmation, progress sheet, one run and one commit, the end on the main thread) over the
// members, which differ in their gate, texts and the step for each item.
#include "Shell/Document/ORVDocumentDeletions.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentDeletionRun.h"
#include "Shell/Views/ORVConfirmationAlert.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "MacOSSupport/Progress/ORVMProgressAlert.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "SyncServices/Engine/ORVCSyncEngine.h"
#include "platform/UndoManager.h"

#include <QApplication>
#include <QPointer>

namespace {

using DeletionOutcome = ORVDeletionRunOutcome;

// A QSet has no defined order, so the items are deleted in an unspecified order and no step may
// count on another id having gone first. The ids are distinct, as they come from a set.
QStringList ORVDeletionsIds(const QSet<QString>& ids)
{
    return QStringList(ids.begin(), ids.end());
}

// The detaching step of accounts, categories and statements: the line items leave the item one by
// one (cancellable between them), then the item is deleted by `deleteItem`.
DeletionOutcome ORVDeletionsDetachThenDelete(ORVDeletionProgress& progress, const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems,
                                             const std::function<void(ORVCAccountingLineItem&)>& detach,
                                             const std::shared_ptr<ORVCAccountingPrimaryAccount>& editedAccount,
                                             const std::function<bool(orv::Error*)>& deleteItem)
{
    // Cancel stays offered while line items are detached, item after item (nothing is saved
    // before the end, so a cancel is honoured until the last item's deletion).
    progress.overall()->setCancellable(true);
    // One unit per line item, so an account with 40 line items gets a total of 40. A cancel made
    // between two items reaches this one here, because the new progress starts out cancelled when
    // the overall one is.
    const auto item = progress.beginItem(lineItems.size());
    // Only the accounts pass an account to edit; categories and statements pass null and skip the
    // bracket.
    if (editedAccount)
        editedAccount->beginEditingLineItems();
    // Counted before the detaching, so three line items report 1, 2 and 3, and the last one
    // already shows the item as full while it is being detached.
    qint64 completed = 0;
    for (const auto& lineItem : lineItems) {
        item->setCompletedUnitCount(++completed);
        detach(*lineItem);
        // Looked at after the detaching, so the line item in hand has left its owner when a cancel
        // is noticed. That change stays in the run's context, which is then not committed. Passing
        // the cancel on to the overall progress makes it hold for the whole run.
        if (item->isCancelled()) {
            progress.overall()->cancel();
            break;
        }
    }
    // The break above leads here too, so the editing bracket is closed on a cancelled run as well
    // as on a full one. An early return from the loop would leave it open.
    if (editedAccount)
        editedAccount->endEditingLineItems();
    // Asked again outside the loop because an item without line items never enters it, yet may
    // have been cancelled from the start.
    if (item->isCancelled())
        return {orvfUserCancelledErrorWithUserInfo(), false};
    // From here the deletion of the item can't be interrupted, so Cancel is withdrawn. The next
    // item that is detached offers it again at its start.
    progress.overall()->setCancellable(false);
    // Negative counts turn the item's bar indeterminate while the deletion itself runs, since it
    // reports no steps.
    item->setTotalUnitCount(-1);
    item->setCompletedUnitCount(-1);
    orv::Error error;
    // A null error counts as a success at the end of the run, so a deletion that fails without
    // giving one gets a general error here. Otherwise the caller would hear of a success although
    // nothing was saved.
    if (!deleteItem(&error))
        return {error.isNull() ? orv::Error::make(orv::NSCocoaErrorDomain, 512, QStringLiteral("The deletion failed.")) : error, false};
    progress.finishItem();
    return {};
}

// Budgets and reports: an indeterminate item, cancellable before each.
DeletionOutcome ORVDeletionsIndeterminateThenDelete(ORVDeletionProgress& progress, const std::function<bool(orv::Error*)>& deleteItem)
{
    // There are no line items to count, so the item is indeterminate from the start and a cancel
    // is looked for just once, before the deletion. A cancel made during the deletion is seen by
    // the next item's check.
    const auto item = progress.beginItem(-1);
    item->setCompletedUnitCount(-1);
    if (item->isCancelled())
        return {orvfUserCancelledErrorWithUserInfo(), false};
    orv::Error error;
    if (!deleteItem(&error))
        return {error, false};
    progress.finishItem();
    return {};
}

// A statement: its reconciled line items leave it first, then it is deleted.
DeletionOutcome ORVDeletionsDeleteStatement(ORVCAccountingContext& context, const QString& id, ORVDeletionProgress& progress)
{
    const auto statement = statementForID(context, id);
    if (!statement)
        return {};
    // Filled by the detaching callback and read by the deleting one. Both capture it by reference,
    // which holds because the helper runs them before it returns.
    orv::Error detachError;
    return ORVDeletionsDetachThenDelete(
        progress, statement->orderedReconciledLineItems(),
        [&](ORVCAccountingLineItem& lineItem) {
            // A line item that can't be detached doesn't stop the loop; the first error is kept
            // and later ones are dropped. With failures on the second and fifth line items, the
            // second one's error is reported.
            orv::Error failure;
            if (!lineItem.setStatement(nullptr, &failure) && detachError.isNull())
                detachError = failure;
        },
        nullptr,
        [&](orv::Error* error) {
            // After a failed detaching the statement isn't deleted; the kept error is handed out
            // in place of the deletion's own, which ends the run without a commit.
            return detachError.isNull() ? orvcDeleteStatement(context, statement, error) : orv::setError(error, detachError);
        });
}

// A transaction template: one a schedule uses goes with the schedule, and so do the templates it
// orphans.
DeletionOutcome ORVDeletionsDeleteTransactionTemplate(ORVCAccountingContext& context, const QString& id)
{
    const auto templates = templateContextExtension(context);
    const auto transactionTemplate = templates ? templates->transactionTemplateForId(id) : nullptr;
    // An earlier id of the same run can have taken this template along with its schedule. The
    // lookup then finds nothing and the item counts as done.
    if (!transactionTemplate)
        return {};
    orv::Error error;
    // Decides between the two deletions: a template with a recurring transaction is removed by way
    // of that transaction, one without is removed directly.
    const auto recurring = transactionTemplate->recurringTransaction();
    const bool deleted = recurring ? templates->deleteRecurringTransaction(recurring, true, &error)
                                   : templates->deleteTransactionTemplate(transactionTemplate, &error);
    if (!deleted)
        return {error, false};
    return {};
}

// The step of the member for one item; a skipped id (it resolves to nothing) is a success.
DeletionOutcome ORVDeletionsStep(ORVCAccountingContext& context, const ORVDeletionRequest& request, const QString& id,
                                 ORVDeletionProgress& progress)
{
    // Each case looks its object up by id in the run's context, because the request carries ids
    // only. An id that no longer resolves is passed over, so the remaining items still go.
    switch (request.member) {
    case ORVDeletionMember::Accounts: {
        const auto account = context.primaryAccountForId(id);
        if (!account)
            return {};
        // The line items are detached first and the account is deleted only after all of them have
        // left. The account is also passed as the edited one, so its line item changes fall inside
        // one editing bracket.
        return ORVDeletionsDetachThenDelete(
            progress, orderedLineItems(*account), [](ORVCAccountingLineItem& lineItem) { lineItem.setAccount(nullptr); }, account,
            [&](orv::Error* error) { return orvcDeletePrimaryAccount(context, account, error); });
    }
    case ORVDeletionMember::Categories: {
        const auto category = context.categoryForId(id);
        if (!category)
            return {};
        // Same order as for accounts, but with null for the edited account, so no editing bracket
        // is opened.
        return ORVDeletionsDetachThenDelete(
            progress, orderedLineItems(*category), [](ORVCAccountingLineItem& lineItem) { lineItem.setAccount(nullptr); }, nullptr,
            [&](orv::Error* error) { return orvcDeleteCategory(context, category, false, error); });
    }
    case ORVDeletionMember::Statements:
        return ORVDeletionsDeleteStatement(context, id, progress);
    case ORVDeletionMember::Budgets: {
        const auto budgets = budgetContextExtension(context);
        const auto budget = budgets ? budgets->budgetWithId(id) : nullptr;
        if (!budget)
            return {};
        // The callback captures the local pointers by reference; it is called within the helper,
        // while they still exist.
        return ORVDeletionsIndeterminateThenDelete(progress, [&](orv::Error* error) { return budgets->deleteBudget(budget, error); });
    }
    case ORVDeletionMember::Reports: {
        const auto reports = reportContextExtension(context);
        const auto report = reports ? reports->reportWithID(id) : nullptr;
        if (!report)
            return {};
        return ORVDeletionsIndeterminateThenDelete(progress, [&](orv::Error* error) { return reports->deleteReport(report, error); });
    }
    case ORVDeletionMember::Currencies: {
        const auto currency = context.currencyForId(id);
        if (!currency)
            return {};
        // Compared by unique id, not by pointer. The display currency is cleared before the
        // deletion, so that it doesn't go on naming a currency that is about to go.
        const auto display = ORVAccountingContextUIState::displayCurrency(context);
        if (display && display->uniqueId() == currency->uniqueId())
            ORVAccountingContextUIState::setDisplayCurrency(context, nullptr);
        orv::Error error;
        if (!orvcDeleteCurrency(context, currency, &error))
            return {error, false};
        return {};
    }
    case ORVDeletionMember::Securities: {
        const auto security = securityForId(context, id);
        if (!security)
            return {};
        orv::Error error;
        if (!deleteSecurity(context, security, &error))
            return {error, false};
        return {};
    }
    case ORVDeletionMember::Tags: {
        const auto tag = tagForID(context, id);
        if (!tag)
            return {};
        orv::Error error;
        if (!orvcDeleteTag(context, tag, &error))
            return {error, false};
        return {};
    }
    case ORVDeletionMember::TransactionTemplates:
        return ORVDeletionsDeleteTransactionTemplate(context, id);
    case ORVDeletionMember::SecurityPrices: {
        // The removal gives no result to check, so this step succeeds with or without the
        // extension, and the run goes on to its commit.
        if (const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context))
            securities->removeSecurityPriceItemForId(id);
        return {};
    }
    case ORVDeletionMember::SecurityPricesOnDates: {
        const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
        const auto history = securities ? securities->findSecurityPriceItemForId(id, false) : nullptr;
        // Without a price history there is nothing to remove and nothing to save.
        if (!history)
            return {{}, false};
        // The dates come from a set, so each is removed once, in no particular order. All removals
        // land in the one commit at the end of the run.
        for (const orv::Date& date : request.dates)
            history->removeSecurityPriceForDate(date);
        return {};
    }
    }
    // Each listed member returns inside the switch; only a value outside the enumeration gets
    // here.
    return {};
}

// The member's gate: true when there is nothing to do. `activeCurrencies` is read beforehand.
bool ORVDeletionsNothingToDo(const ORVDeletionRequest& request, qsizetype activeCurrencies)
{
    switch (request.member) {
    case ORVDeletionMember::Currencies:
        // With three active currencies, two ids go through, while three or more end the request
        // before any question is asked. The count must have been read before the call, since a
        // leftover 0 would stop every request.
        return request.ids.isEmpty() || request.ids.size() >= activeCurrencies;
    case ORVDeletionMember::SecurityPrices:
        // On an empty list value(0) answers an empty string instead of reading out of range, so a
        // missing id and an empty id are treated alike.
        return request.ids.value(0).isEmpty();
    case ORVDeletionMember::SecurityPricesOnDates:
        return request.ids.value(0).isEmpty() || request.dates.isEmpty();
    default:
        return request.ids.isEmpty();
    }
}

// A completion that may be empty, called only when set.
std::function<void(const orv::Error&)> ORVDeletionsFinisher(const ORVDocumentDeletions::DeletionCompletion& completion)
{
    // The completion is captured by copy, because the returned function is called after the entry
    // method has returned, for instance from the sheet's answer.
    return [completion](const orv::Error& error) {
        if (completion)
            completion(error);
    };
}

// The answer to a deletion's confirmation: Delete runs `again` on the document (still there);
// anything else, or a document gone meanwhile, ends with the user's cancel.
std::function<void(int)> ORVDeletionsConfirmationAnswer(const QPointer<ORVDocument>& self,
                                                        const std::function<void(const orv::Error&)>& finish,
                                                        const std::function<void(ORVDocument&)>& again)
{
    return [self, finish, again](int response) {
        // The first button is the destructive one in both confirmations, so the order of the
        // button list matters here. The guarded pointer is tested because the document can be
        // closed while the sheet is up.
        if (response != NSAlertFirstButtonReturn || !self) {
            finish(orvfUserCancelledErrorWithUserInfo());
            return;
        }
        again(*self);
    };
}

// What a failed commit reports: its own error, or a general one when it gave none.
orv::Error ORVDeletionsSaveFailure(const orv::Error& failed)
{
    // The end of a run reads a null error as success, so a failed save must never be passed on
    // without an error.
    return failed.isNull() ? orv::Error::make(orv::NSCocoaErrorDomain, 134030, QStringLiteral("The changes could not be saved.")) : failed;
}

} // namespace

// Only a reference is kept, so the document must outlive this object.
ORVDocumentDeletions::ORVDocumentDeletions(ORVDocument& document) : m_document(document) {}

void ORVDocumentDeletions::deletePrimaryAccounts(const QSet<QString>& accountIDs, bool confirm, QWidget* window,
                                                 DeletionCompletion completion)
{
    // The entry methods only build the request; the gate, the question and the run are in the
    // common frame. Dates stay empty for all members but the prices on dates.
    runDeletion({ORVDeletionMember::Accounts, ORVDeletionsIds(accountIDs), {}}, confirm, window, std::move(completion));
}

void ORVDocumentDeletions::deleteCategories(const QSet<QString>& categoryIDs, bool confirm, QWidget* window, DeletionCompletion completion)
{
    runDeletion({ORVDeletionMember::Categories, ORVDeletionsIds(categoryIDs), {}}, confirm, window, std::move(completion));
}

void ORVDocumentDeletions::deleteBudgets(const QSet<QString>& budgetIDs, bool confirm, QWidget* window, DeletionCompletion completion)
{
    runDeletion({ORVDeletionMember::Budgets, ORVDeletionsIds(budgetIDs), {}}, confirm, window, std::move(completion));
}

void ORVDocumentDeletions::deleteReports(const QSet<QString>& reportIDs, bool confirm, QWidget* window, DeletionCompletion completion)
{
    runDeletion({ORVDeletionMember::Reports, ORVDeletionsIds(reportIDs), {}}, confirm, window, std::move(completion));
}

void ORVDocumentDeletions::deleteStatements(const QSet<QString>& statementIDs, bool confirm, QWidget* window, DeletionCompletion completion)
{
    runDeletion({ORVDeletionMember::Statements, ORVDeletionsIds(statementIDs), {}}, confirm, window, std::move(completion));
}

void ORVDocumentDeletions::deleteCurrencies(const QSet<QString>& currencyIDs, bool confirm, QWidget* window, DeletionCompletion completion)
{
    runDeletion({ORVDeletionMember::Currencies, ORVDeletionsIds(currencyIDs), {}}, confirm, window, std::move(completion));
}

void ORVDocumentDeletions::deleteSecurities(const QSet<QString>& securityIDs, bool confirm, QWidget* window, DeletionCompletion completion)
{
    runDeletion({ORVDeletionMember::Securities, ORVDeletionsIds(securityIDs), {}}, confirm, window, std::move(completion));
}

void ORVDocumentDeletions::deleteTags(const QSet<QString>& tagIDs, bool confirm, QWidget* window, DeletionCompletion completion)
{
    runDeletion({ORVDeletionMember::Tags, ORVDeletionsIds(tagIDs), {}}, confirm, window, std::move(completion));
}

void ORVDocumentDeletions::deleteTransactionTemplates(const QSet<QString>& templateIDs, bool confirm, QWidget* window,
                                                      DeletionCompletion completion)
{
    runDeletion({ORVDeletionMember::TransactionTemplates, ORVDeletionsIds(templateIDs), {}}, confirm, window, std::move(completion));
}

void ORVDocumentDeletions::deletePricesForSecurity(const QString& securityID, bool confirm, QWidget* window, DeletionCompletion completion)
{
    // An empty id becomes an empty list, not a list holding an empty string, so that the request's
    // list never has an item without an id.
    runDeletion({ORVDeletionMember::SecurityPrices, securityID.isEmpty() ? QStringList() : QStringList{securityID}, {}}, confirm, window,
                std::move(completion));
}

void ORVDocumentDeletions::deletePricesOnDates(const QSet<orv::Date>& dates, const QString& securityID, bool confirm, QWidget* window,
                                               DeletionCompletion completion)
{
    runDeletion({ORVDeletionMember::SecurityPricesOnDates, securityID.isEmpty() ? QStringList() : QStringList{securityID},
                 QList<orv::Date>(dates.begin(), dates.end())},
                confirm, window, std::move(completion));
}

std::shared_ptr<ORVCAccountingContext> ORVDocumentDeletions::makeDeletionContext(const std::shared_ptr<ORVCAccountingEngine>& engine,
                                                                                 const DeletionCompletion& completion)
{
    // Stays null when there is no engine, which is how the general "not open" error gets chosen
    // over the engine's own.
    orv::Error failure;
    const auto context = engine ? engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, true, &failure) : nullptr;
    if (!context && completion)
        completion(!failure.isNull() ? failure
                                     : orv::Error::make(orv::NSCocoaErrorDomain, 513, QStringLiteral("The document is not open.")));
    // On null the completion has already been called, so a caller must simply return; reporting
    // again would call it twice.
    return context;
}

void ORVDocumentDeletions::runDeletion(const ORVDeletionRequest& request, bool confirm, QWidget* window, DeletionCompletion completion)
{
    // Takes its own copy of the completion, so it remains usable although the parameter is moved
    // away at the end.
    const auto finish = ORVDeletionsFinisher(completion);
    const auto engine = m_document.accountingEngine();
    // When the user is asked first, this context serves only the gate and the texts. The confirmed
    // second call makes a fresh one and passes the gate again, so changes made while the sheet was
    // open are taken into account.
    const auto context = makeDeletionContext(engine, finish);
    if (!context)
        return;
    // The currencies' gate needs their number, also when nothing is asked.
    qsizetype activeCurrencies = 0;
    // The context has a private queue, so it is read there. Waiting makes the by-reference capture
    // valid and gives the gate its number in time.
    if (request.member == ORVDeletionMember::Currencies)
        context->performBlockAndWait([&] { activeCurrencies = context->orderedActiveCurrencies().size(); });
    if (ORVDeletionsNothingToDo(request, activeCurrencies)) {
        finish({});
        return;
    }
    QWidget* sheetWindow = window ? window : m_document.windowForSheet();
    if (confirm) {
        ORVDeletionTexts texts;
        // Blocks until the texts are filled in, as the alert is built from them right afterwards.
        context->performBlockAndWait([&] { texts = ORVDocumentDeletionTexts::confirmationTexts(*context, request); });
        const QPointer<ORVDocument> self(&m_document);
        const QPointer<QWidget> guardedWindow(sheetWindow);
        // The answer calls this method again with the question switched off. It goes through the
        // document it is given instead of capturing this object, whose life is tied to that
        // document. If the window has gone meanwhile, the guarded pointer gives null and the
        // second call falls back to the document's own sheet window.
        confirmDeletion(sheetWindow, texts.message, texts.informative,
                        {ORVDocumentDeletionTexts::localized("Delete"), ORVConfirmationAlert::cancelTitle()},
                        ORVDeletionsConfirmationAnswer(self, finish, [request, guardedWindow, completion](ORVDocument& document) {
                            document.deletions().runDeletion(request, false, guardedWindow.data(), completion);
                        }));
        return;
    }
    ORVDeletionRunSpec spec;
    spec.context = context;
    spec.progressTitle = ORVDocumentDeletionTexts::progressTitle(request.member);
    // Dates don't count as items: removing twelve dates of one security is a total of 1.
    spec.total = request.member == ORVDeletionMember::SecurityPricesOnDates ? 1 : request.ids.size();
    // The request is captured by value, since the work runs on the context's queue after this
    // method has returned.
    spec.work = [request](ORVCAccountingContext& runContext, ORVDeletionProgress& progress) -> ORVDeletionRunOutcome {
        for (const QString& id : request.ids) {
            ORVDeletionRunOutcome outcome = ORVDeletionsStep(runContext, request, id, progress);
            // The first item that fails or declines the commit ends the run and the rest are not
            // tried. If the second of three fails, the first one's deletion isn't saved either,
            // because the only commit comes after the loop.
            if (!outcome.error.isNull() || !outcome.commit)
                return outcome;
        }
        return {};
    };
    // Members that never look at the cancellation offer none.
    const bool cancellable = request.member == ORVDeletionMember::Accounts || request.member == ORVDeletionMember::Categories
        || request.member == ORVDeletionMember::Statements || request.member == ORVDeletionMember::Budgets
        || request.member == ORVDeletionMember::Reports;
    if (!cancellable)
        spec.cancellable = false;
    startDeletionRun(spec, sheetWindow, std::move(completion));
}

void ORVDocumentDeletions::deleteSyncSettings(bool confirm, QWidget* window, DeletionCompletion completion)
{
    const auto finish = ORVDeletionsFinisher(completion);
    const auto engine = m_document.accountingEngine();
    const auto context = makeDeletionContext(engine, finish);
    if (!context)
        return;
    QWidget* sheetWindow = window ? window : m_document.windowForSheet();
    if (confirm) {
        const QPointer<ORVDocument> self(&m_document);
        const QPointer<QWidget> guardedWindow(sheetWindow);
        confirmDeletion(sheetWindow, ORVDocumentDeletionTexts::localized("Are you sure you want to stop syncing this document?"),
                        ORVDocumentDeletionTexts::localized("Your data on the Cloud Sync server will remain untouched, but this document "
                                                            "will no longer be able to sync with it. This operation cannot be undone."),
                        {ORVDocumentDeletionTexts::localized("Stop Syncing"), ORVConfirmationAlert::cancelTitle()},
                        ORVDeletionsConfirmationAnswer(self, finish, [guardedWindow, completion](ORVDocument& document) {
                            document.deletions().deleteSyncSettings(false, guardedWindow.data(), completion);
                        }));
        return;
    }
    // Held weakly, so a pending deletion doesn't keep the engine of a closed document alive.
    const std::weak_ptr<ORVCAccountingEngine> weakEngine = engine;
    context->performBlock([context, weakEngine, finish] {
        orv::Error error;
        // Stays true when there is no synced document, so a leftover cache folder is removed in
        // that case too.
        bool removeCache = true;
        if (const auto sync = orvcSyncContextExtension(*context); sync && sync->syncedDocument()) {
            orv::Error failed;
            // The commit is tried only if the deletion succeeded, and both write to the same
            // error, so whichever failed is the one reported.
            if (!sync->deleteSyncedDocumentError(&failed) || !context->commitChangesAndWait(&failed)) {
                error = ORVDeletionsSaveFailure(failed);
                removeCache = false; // a failure keeps the cache with the records it belongs to
            }
        }
        // Comes after the commit on purpose: the folder must not go while the records could still
        // be kept by a failed save.
        if (removeCache)
            if (const auto store = context->dataStore()) {
                // A folder that can't be removed doesn't turn the result into a failure, since the
                // records are already gone and saved.
                orv::Error ignored;
                (void)store->removeDirectoryAtPath(kORVCSyncDataSourceCacheDirectoryPath, &ignored);
            }
        // The block runs on the context's queue, while the undo manager and the completion belong
        // to the main thread, so the end is queued there.
        QMetaObject::invokeMethod(
            qApp,
            [weakEngine, error, finish] {
                if (error.isNull())
                    if (const auto liveEngine = weakEngine.lock())
                        if (const auto mainContext = liveEngine->mainQueueContext())
                            if (const auto undo = mainContext->managedObjectContext()->undoManager())
                                undo->removeAllActions();
                finish(error);
            },
            Qt::QueuedConnection);
    });
}

void ORVDocumentDeletions::confirmDeletion(QWidget* window, const QString& message, const QString& informative, const QStringList& buttons,
                                           std::function<void(int)> answer)
{
    // The position of a button in the list decides the response the answer receives, so callers
    // put the confirming button first.
    auto* alert = new ORVConfirmationAlert(message, informative, buttons, window);
    m_document.environment().sheetPresenter().presentSheet(window, alert, std::move(answer));
}

void ORVDocumentDeletions::startDeletionRun(const ORVDeletionRunSpec& spec, QWidget* window, DeletionCompletion completion)
{
    // Shared with the queued block, which goes on using it after this method has returned.
    auto progress = std::make_shared<ORVDeletionProgress>(spec.total);
    progress->overall()->setCancellable(spec.cancellable);
    auto* alert = new ORVMProgressAlert(progress->overall(), window);
    alert->setMessageText(spec.progressTitle);
    alert->setInformativeText(ORVDocumentDeletionTexts::cannotBeUndone(false));
    // The end of the run deletes the alert itself, so closing it must not destroy it first.
    alert->setAttribute(Qt::WA_DeleteOnClose, false);
    // Without a window the alert is shown on its own. The work is queued only further down, so
    // neither call may wait for the alert to end.
    if (window)
        alert->beginSheetModalForWindow(window, {});
    else
        alert->runModal({});
    emit m_document.progressSheetShown(alert);

    // The alert can be destroyed before the run ends, for instance with its window, so the end
    // tests it before use.
    const QPointer<ORVMProgressAlert> guardedAlert(alert);
    const std::weak_ptr<ORVCAccountingEngine> engine = m_document.accountingEngine();
    // The parts of the spec are copied because it is only a reference to the caller's object,
    // which is gone by the time the block runs. The copied pointer also keeps the context alive
    // until then.
    const auto context = spec.context;
    const auto work = spec.work;
    const auto afterCommit = spec.afterCommit;
    context->performBlock([context, progress, work, afterCommit, guardedAlert, engine, completion] {
        progress->overall()->setCompletedUnitCount(0);
        // A spec without work yields the default outcome, which has no error and goes straight to
        // the commit.
        ORVDeletionRunOutcome outcome = work ? work(*context, *progress) : ORVDeletionRunOutcome{};
        // An error skips the commit and is reported. No error with the commit declined skips it as
        // well, but ends as a success. Only the remaining case saves, and what follows a commit
        // runs here on the context's queue, before the main thread hears of the end.
        if (outcome.error.isNull() && outcome.commit) {
            orv::Error failure;
            if (!context->commitChangesAndWait(&failure))
                outcome.error = ORVDeletionsSaveFailure(failure);
            else if (afterCommit)
                afterCommit();
        }
        const orv::Error error = outcome.error;
        QMetaObject::invokeMethod(
            qApp,
            [guardedAlert, engine, error, completion] {
                if (guardedAlert) {
                    // The sheet goes before the completion is called, so a completion that shows
                    // something of its own doesn't meet it on the window.
                    guardedAlert->dismissAlert(-1000);
                    guardedAlert->deleteLater();
                }
                // Earlier undo steps may refer to objects that no longer exist, so the history is
                // emptied before the completion runs. The engine and its main context are each
                // tested, as the document may have been closed during the run.
                if (error.isNull()) {
                    if (const auto liveEngine = engine.lock())
                        if (const auto mainContext = liveEngine->mainQueueContext())
                            if (const auto undo = mainContext->managedObjectContext()->undoManager())
                                undo->removeAllActions();
                }
                if (completion)
                    completion(error);
            },
            Qt::QueuedConnection);
    });
}
