// Deleting register rows: the sheet that asks whether the rows' line items or their whole
// transactions go, and the run that removes or deletes them in the frame of the deletions.
#include "Shell/Document/ORVDocumentDeletions.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentDeletionRun.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Views/ORVConfirmationAlert.h"

#include "Accounting/Core/Attachments/ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "MacOSSupport/Progress/ORVMProgressAlert.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QPointer>

#include <mutex>

namespace {

// More ids than this are not looked at before asking.
constexpr qsizetype ORVLineItemDeletionInspectionLimit = 100;

// An account that loses more line items than this in one run has its running balances
// recomputed from its first line item when the run releases them. Recomputing from the earliest
// deleted row first looks up the last day before it among the account's transactions, a lookup
// that judges every line item deleted in the context so far: its cost grows with the deleted
// rows times the document's transactions, while the whole register's recompute grows with the
// account's rows only (docs/decisions/application-shell.md gives the measurements).
constexpr qsizetype ORVLineItemDeletionRecomputeFromStartAbove = 25;

// 1 when no transaction of the line items reaches another balance-sheet account (removing and
// deleting are the same), -1 when one is a transfer.
qint64 ORVLineItemDeletionInspect(ORVCAccountingContext& context, const QStringList& ids)
{
    for (const QString& id : ids) {
        const auto lineItem = lineItemForId(context, id);
        if (!lineItem)
            continue;
        for (const auto& sibling : lineItem->orderedSiblingLineItems()) {
            const auto account = sibling->account();
            if (account && account->accountKind() == ORVCAccountKindBalanceSheet)
                return -1;
        }
    }
    return 1;
}

QString ORVLineItemDeletionMessage(qint64 mode, qsizetype count)
{
    const auto localized = ORVDocumentDeletionTexts::localized;
    if (count == 1) {
        if (mode == 0)
            return localized("Are you sure you want to permanently delete this transaction from the selected account?");
        if (mode == 1)
            return localized("Are you sure you want to permanently delete this transaction from all accounts?");
        return localized("Are you sure you want to permanently delete this transaction?");
    }
    // Texts with a number are formatted from the English text.
    if (mode == 0)
        return QStringLiteral("Are you sure you want to permanently delete these %1 transactions from the selected account?").arg(count);
    if (mode == 1)
        return QStringLiteral("Are you sure you want to permanently delete these %1 transactions from all accounts?").arg(count);
    return QStringLiteral("Are you sure you want to permanently delete these %1 transactions?").arg(count);
}

// The attachment file of a transaction that goes, removed once the deletion is saved.
struct ORVLineItemDeletionFile {
    QString fileID;
    QString extension;
};

} // namespace

namespace {

// The run of a line-item deletion: the line items leave their transactions (or the transactions
// go), the running balances of every account the run touches held until the end; the attachment
// files of transactions that went are collected in `files`.
ORVDeletionRunOutcome ORVLineItemDeletionRun(ORVCAccountingContext& runContext, const QStringList& ids, bool deleteTransactions,
                                             QList<ORVLineItemDeletionFile>& files)
{
    // The running balances of every account the run touches are recomputed once, at the end.
    QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> edited;
    QList<qsizetype> removedRows; // per edited account: its line items that go
    const auto holdBalances = [&](const std::shared_ptr<ORVCAccountingTransaction>& transaction,
                                  const std::shared_ptr<ORVCAccountingLineItem>& only) {
        for (const auto& lineItem : transaction->orderedLineItems()) {
            auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(lineItem->account());
            if (!account)
                continue;
            qsizetype index = edited.indexOf(account);
            if (index < 0) {
                account->beginEditingLineItems();
                edited.append(account);
                removedRows.append(0);
                index = edited.size() - 1;
            }
            if (!only || lineItem == only)
                ++removedRows[index];
        }
    };
    const auto releaseBalances = [&] {
        for (qsizetype index = 0; index < edited.size(); ++index) {
            if (removedRows.at(index) > ORVLineItemDeletionRecomputeFromStartAbove)
                edited.at(index)->setNeedsBalanceRecalcForDate(std::nullopt); // held: from the first line item at the end
            edited.at(index)->endEditingLineItems();
        }
    };
    for (const QString& id : ids) {
        const auto lineItem = lineItemForId(runContext, id);
        if (!lineItem)
            continue;
        const auto transaction = lineItem->transaction();
        if (!transaction)
            continue;
        holdBalances(transaction, deleteTransactions ? nullptr : lineItem);
        ORVLineItemDeletionFile file;
        if (const auto attachment = transaction->transactionFileAttachment()) {
            file.fileID = attachment->fileID();
            file.extension = attachment->extension();
        }
        orv::Error error;
        bool gone = false;
        if (deleteTransactions) {
            if (!deleteTransaction(runContext, transaction, &error)) {
                releaseBalances();
                return {error, false};
            }
            gone = true;
        } else {
            if (!transaction->deleteLineItem(lineItem, &error)) {
                releaseBalances();
                return {error, false};
            }
            gone = transaction->isDeleted();
        }
        if (gone && !file.fileID.isEmpty())
            files.append(file);
    }
    releaseBalances();
    return {};
}

} // namespace

void ORVDocumentDeletions::beginTransactionDeleteConfirmationSheet(QWidget* window, const QSet<QString>& lineItemIDs,
                                                                   qint64 forceTransactionDeletion,
                                                                   const std::shared_ptr<ORVCAccountingContext>& context,
                                                                   TransactionDeleteSheetCompletion completion,
                                                                   ORVMSheetPresenter* presenter)
{
    qint64 mode = forceTransactionDeletion;
    const QStringList ids(lineItemIDs.begin(), lineItemIDs.end());
    if (mode == -1 && ids.size() <= ORVLineItemDeletionInspectionLimit && context)
        context->performBlockAndWait([&] { mode = ORVLineItemDeletionInspect(*context, ids); });

    const auto localized = ORVDocumentDeletionTexts::localized;
    QStringList buttons;
    if (mode == -1)
        buttons = {localized("Delete From This Account"), localized("Delete From All Accounts"), ORVConfirmationAlert::cancelTitle()};
    else
        buttons = {localized("Delete"), ORVConfirmationAlert::cancelTitle()};
    // A deletion is an undo step like any other edit, so the confirmation says how to take it back.
    auto* alert = new ORVConfirmationAlert(ORVLineItemDeletionMessage(mode, ids.size()),
                                           localized("You can bring it back with Edit > Undo."), buttons, window);
    alert->setObjectName(QStringLiteral("ORVTransactionDeleteAlert"));
    ORVMSheetPresenter& shown = presenter ? *presenter : ORVMSheetPresenter::shared();
    shown.presentSheet(window, alert, [mode, completion](int response) {
        if (!completion)
            return;
        // (cancelled, deleteTransactions)
        if (response == NSAlertFirstButtonReturn)
            completion(false, mode == 1);
        else if (response == NSAlertSecondButtonReturn && mode == -1)
            completion(false, true);
        else
            completion(true, false);
    });
}

void ORVDocumentDeletions::deleteLineItems(const QSet<QString>& lineItemIDs, qint64 forceTransactionDeletion, bool confirm, QWidget* window,
                                           DeletionCompletion completion)
{
    const auto engine = m_document.accountingEngine();
    const auto context = makeDeletionContext(engine, completion);
    if (!context)
        return;
    if (lineItemIDs.isEmpty()) {
        if (completion)
            completion({});
        return;
    }
    QWidget* sheetWindow = window ? window : m_document.windowForSheet();
    if (confirm) {
        const QPointer<ORVDocument> self(&m_document);
        const QPointer<QWidget> guardedWindow(sheetWindow);
        beginTransactionDeleteConfirmationSheet(
            sheetWindow, lineItemIDs, forceTransactionDeletion, context,
            [self, lineItemIDs, guardedWindow, completion](bool cancelled, bool deleteTransactions) {
                // A declined sheet ends the operation without an answer.
                if (cancelled || !self)
                    return;
                self->deletions().deleteLineItems(lineItemIDs, deleteTransactions ? 1 : 0, false, guardedWindow.data(), completion);
            },
            &m_document.environment().sheetPresenter());
        return;
    }

    const bool deleteTransactions = forceTransactionDeletion == 1;
    const QStringList ids(lineItemIDs.begin(), lineItemIDs.end());
    // Through the write bracket, in a child of the writable context: the deletion is one undo step
    // of the document ("Delete Transaction"), and the rest of the undo history stays. The
    // attachment files of deleted transactions stay on disk, since Undo brings their transactions
    // back.
    const ORVDocumentAccess access(&m_document);
    orv::Error error;
    const auto writing = access.makeWritingContext(&error);
    if (!writing) {
        if (completion)
            completion(error);
        return;
    }
    // The progress sheet stands while the rows go (on the main thread, as every write of the bracket).
    auto progress = std::make_shared<ORVDeletionProgress>(ids.size());
    progress->overall()->setCancellable(false);
    auto* alert = new ORVMProgressAlert(progress->overall(), sheetWindow);
    alert->setMessageText(deleteTransactions ? ORVDocumentDeletionTexts::localized("Deleting Transactions...")
                                             : ORVDocumentDeletionTexts::localized("Removing Transactions..."));
    alert->setAttribute(Qt::WA_DeleteOnClose, false);
    if (sheetWindow)
        alert->beginSheetModalForWindow(sheetWindow, {});
    else
        alert->runModal({});
    emit m_document.progressSheetShown(alert);
    ORVDeletionRunOutcome outcome;
    QList<ORVLineItemDeletionFile> files;
    writing->performBlockAndWait([&] { outcome = ORVLineItemDeletionRun(*writing, ids, deleteTransactions, files); });
    alert->dismissAlert(-1000);
    alert->deleteLater();
    if (!outcome.error.isNull()) {
        writing->discardChanges();
        if (completion)
            completion(ORVDocumentAccess::worded(outcome.error));
        return;
    }
    const QString actionName = ids.size() == 1 ? ORVDocumentDeletionTexts::localized("Delete Transaction")
                                               : ORVDocumentDeletionTexts::localized("Delete Transactions");
    error = access.commit(writing, actionName);
    if (completion)
        completion(error);
}
