#pragma once
// The document's deletions of settings-list and sidebar objects and of register rows, and the
// category merge: one frame (run context, gate, confirmation, progress sheet, one run and one
// commit, the end on the main thread) over the members, which differ in their gate, texts and the
// step for each item. One per document, made with it (ORVDocument::deletions); main thread.
#include "platform/Date.h"
#include "platform/Error.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingEngine;
class ORVDocument;
class ORVMSheetPresenter;
class QWidget;
struct ORVDeletionRequest;
struct ORVDeletionRunSpec;

class ORVDocumentDeletions {
public:
    explicit ORVDocumentDeletions(ORVDocument& document);

    // Each asks first when `confirm` (an alert sheet on the window, null for windowForSheet), then
    // deletes in a context of its own behind a progress sheet and saves in one commit; the undo
    // history is emptied after a success. The completion (may be empty) gets a null error on
    // success or when there was nothing to do (then before the call returns), Cocoa error 3072
    // when the user declined or cancelled, else the error of the deletion or the commit.
    using DeletionCompletion = std::function<void(const orv::Error& error)>;
    void deletePrimaryAccounts(const QSet<QString>& accountIDs, bool confirm, QWidget* window, DeletionCompletion completion);
    void deleteCategories(const QSet<QString>& categoryIDs, bool confirm, QWidget* window, DeletionCompletion completion);
    void deleteBudgets(const QSet<QString>& budgetIDs, bool confirm, QWidget* window, DeletionCompletion completion);
    void deleteReports(const QSet<QString>& reportIDs, bool confirm, QWidget* window, DeletionCompletion completion);
    void deleteStatements(const QSet<QString>& statementIDs, bool confirm, QWidget* window, DeletionCompletion completion);
    // Nothing happens (completion with no error) when as many currencies as are active, or more,
    // are given: a document keeps at least one.
    void deleteCurrencies(const QSet<QString>& currencyIDs, bool confirm, QWidget* window, DeletionCompletion completion);
    void deleteSecurities(const QSet<QString>& securityIDs, bool confirm, QWidget* window, DeletionCompletion completion);
    void deleteTags(const QSet<QString>& tagIDs, bool confirm, QWidget* window, DeletionCompletion completion);
    // A template a schedule uses takes the schedule with it, and the templates it leaves unused.
    void deleteTransactionTemplates(const QSet<QString>& templateIDs, bool confirm, QWidget* window, DeletionCompletion completion);
    void deletePricesForSecurity(const QString& securityID, bool confirm, QWidget* window, DeletionCompletion completion);
    void deletePricesOnDates(const QSet<orv::Date>& dates, const QString& securityID, bool confirm, QWidget* window,
                             DeletionCompletion completion);
    // Stops syncing the document with the cloud sync service ("Stop Syncing"): its synced records go
    // in one commit, then its sync cache folder; the data on the server stays. No progress sheet.
    void deleteSyncSettings(bool confirm, QWidget* window, DeletionCompletion completion);

    // Deleting register rows. The mode (forceTransactionDeletion): -1 ask when it matters, 0 remove
    // only the line items from their transactions, 1 delete their whole transactions.
    // The sheet's answer: (cancelled, deleteTransactions).
    using TransactionDeleteSheetCompletion = std::function<void(bool cancelled, bool deleteTransactions)>;
    // Asks whether the rows' line items or their transactions go (for mode -1 and at most 100 ids,
    // the transactions are looked at in `context` first: without a transfer among them, removing
    // and deleting are the same, so it asks only yes or no). The completion may be empty. The
    // presenter shows the sheet (null: the shared one).
    static void beginTransactionDeleteConfirmationSheet(QWidget* window, const QSet<QString>& lineItemIDs, qint64 forceTransactionDeletion,
                                                        const std::shared_ptr<ORVCAccountingContext>& context,
                                                        TransactionDeleteSheetCompletion completion,
                                                        ORVMSheetPresenter* presenter = nullptr);
    // Asks with the sheet above when `confirm` (a declined sheet ends here: no completion, no
    // change), then removes the line items or deletes their transactions in one run and commit;
    // the attachment files of deleted transactions go once the commit succeeded.
    void deleteLineItems(const QSet<QString>& lineItemIDs, qint64 forceTransactionDeletion, bool confirm, QWidget* window,
                         DeletionCompletion completion);
    // Moves the line items of the categories into the remaining one, folds their budget items into
    // its items and deletes them; the remaining category may be among the ids and stays.
    void mergeCategories(const QSet<QString>& categoryIDs, const QString& remainingCategoryID, bool confirm, QWidget* window,
                         DeletionCompletion completion);

private:
    // A private-queue context of the engine for one deletion; without one, the completion (when
    // there is one) hears why.
    static std::shared_ptr<ORVCAccountingContext> makeDeletionContext(const std::shared_ptr<ORVCAccountingEngine>& engine,
                                                                      const DeletionCompletion& completion);
    void runDeletion(const ORVDeletionRequest& request, bool confirm, QWidget* window, DeletionCompletion completion);
    // Shows the progress sheet and runs the work on the run context's queue, commits, and ends on
    // the main thread (sheet dismissed, undo history emptied after a success, completion).
    void startDeletionRun(const ORVDeletionRunSpec& spec, QWidget* window, DeletionCompletion completion);
    void confirmDeletion(QWidget* window, const QString& message, const QString& informative, const QStringList& buttons,
                         std::function<void(int response)> answer);

    ORVDocument& m_document;
};
