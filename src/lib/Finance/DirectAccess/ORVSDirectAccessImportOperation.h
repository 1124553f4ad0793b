#pragma once
// Brings the accounts and transactions the content service holds for the user's items into a
// document. Two forms:
//
// - refresh (makeWithItemAccountIDs): the document's connected items and service accounts; an
//   account the service no longer returns gets the session result (2, 9);
// - account set-up (makeWithAccountSpecs): the accounts the user chose, each import account carrying its
//   service account; with shouldCreateAccountIfNeeded an import account without an account makes one.
//
// It fetches the items with their accounts, gives every account of an item whose last refresh
// failed the result (4, status), and imports each other account it has an import account for: the service is
// searched in a window (from a week before the last imported date, or before the newest
// transaction, else from 1 January of the previous year, up to today + 4 days), page by page over
// one cached search result (its first page used as it came), through the direct-access importer,
// which hands the transaction importer batches of 50 and so holds the account's running balances
// per batch. The paging of one account ends when a search reports as many hits as its total, and
// also when a search brings nothing older than the window's end (a service that keeps reporting
// fewer hits would otherwise be asked for ever). Each account is committed by itself from a child
// context of the parent context; the import extension's update marks are on from the start to the
// end of every path.
//
// The result (resultingAccountIDs) is the list of the unique ids of the accounts committed, in
// commit order; none with the commit's error after a failed commit. Cancelling (any thread) stops
// the transaction importer between transactions and the operation after the current account.

#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"
#include "Finance/DirectAccess/ORVSDirectAccessImporter.h"
#include "Finance/DirectAccess/ORVSDirectAccessOperation.h"
#include "Finance/ORVFinanceExport.h"

#include <QSet>
#include <QStringList>

#include <mutex>
#include <optional>

class ORVCAccountingContext;
class ORVFProgressItem;

// The page size of the searches and of the importer's batches.
inline constexpr qint64 ORVSDirectAccessImportPageSize = 50;

class ORV_FINANCE_EXPORT ORVSDirectAccessImportOperation : public ORVSDirectAccessOperation {
public:
    using SpecRef = ORVCAccountingImportAccountSpecRef;

    // The refresh form: the items and the service accounts whose data is wanted.
    static std::shared_ptr<ORVSDirectAccessImportOperation>
    makeWithItemAccountIDs(const QSet<qint64>& itemIDs, const QSet<qint64>& itemAccountIDs, const QUrl& serviceURL, const QString& version);
    // The set-up form: the items and the import accounts the user chose.
    static std::shared_ptr<ORVSDirectAccessImportOperation>
    makeWithAccountSpecs(const QSet<qint64>& itemIDs, const QList<SpecRef>& accountSpecs, const QUrl& serviceURL, const QString& version);

    ORVSDirectAccessImportOperation(const QSet<qint64>& itemIDs, std::optional<QSet<qint64>> itemAccountIDs,
                                    std::optional<QList<SpecRef>> accountSpecs, const QUrl& serviceURL, const QString& version);
    ~ORVSDirectAccessImportOperation() override;

    QString className() const override { return QStringLiteral("ORVSDirectAccessImportOperation"); }
    void cancel() override;

    // The unique ids of the accounts committed, or none with the error of a failed commit.
    std::optional<QStringList> resultingAccountIDs(orv::Error* error = nullptr) const;

    // Imports one import account's window page by page; false with the failing search's or import's error.
    // Call inside the context's perform block, with the importer made.
    bool processAccountSpec(ORVCAccountingContext& context, const SpecRef& spec, std::optional<qint64> contentServiceID,
                            std::optional<qint64> contentServiceItemID, bool adjustBalance, orv::Error* error);

    const QSet<qint64>& itemIDs() const { return m_itemIDs; }
    const std::optional<QSet<qint64>>& itemAccountIDs() const { return m_itemAccountIDs; }
    const std::optional<QList<SpecRef>>& accountSpecs() const { return m_accountSpecs; }
    // Made when the import starts; kept after the run.
    ORVSDirectAccessImporterRef transactionImporter() const;
    // The context whose child the operation works in (set before it starts).
    const std::shared_ptr<ORVCAccountingContext>& parentContext() const { return m_parentContext; }
    void setParentContext(const std::shared_ptr<ORVCAccountingContext>& context) { m_parentContext = context; }
    const std::shared_ptr<ORVFProgressItem>& progress() const { return m_progress; }
    void setProgress(const std::shared_ptr<ORVFProgressItem>& progress) { m_progress = progress; }
    bool shouldCreateAccountIfNeeded() const { return m_shouldCreateAccountIfNeeded; }
    void setShouldCreateAccountIfNeeded(bool on) { m_shouldCreateAccountIfNeeded = on; }
    bool autoMatchTransfers() const { return m_autoMatchTransfers; }
    void setAutoMatchTransfers(bool on) { m_autoMatchTransfers = on; }
    bool importPendingTransactions() const { return m_importPendingTransactions; }
    void setImportPendingTransactions(bool on) { m_importPendingTransactions = on; }
    bool applyTemplateImportRules() const { return m_applyTemplateImportRules; }
    void setApplyTemplateImportRules(bool on) { m_applyTemplateImportRules = on; }
    bool useImportedBankCategories() const { return m_useImportedBankCategories; }
    void setUseImportedBankCategories(bool on) { m_useImportedBankCategories = on; }
    // How many searches the last account's paging made (the paging bound shows in it).
    int searchesOfLastAccount() const { return m_searchesOfLastAccount; }

protected:
    std::any performOperation(orv::Error* error) override;

private:
    // The import inside the child context; the result list, or none after a failed commit.
    std::optional<QStringList> importInContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error);
    SpecRef specForAccount(const ORVSDirectAccessImporter::ServiceAccountRef& account, ORVCAccountingContext& context) const;

    const QSet<qint64> m_itemIDs;
    const std::optional<QSet<qint64>> m_itemAccountIDs;
    const std::optional<QList<SpecRef>> m_accountSpecs;
    std::shared_ptr<ORVCAccountingContext> m_parentContext;
    std::shared_ptr<ORVFProgressItem> m_progress;
    bool m_shouldCreateAccountIfNeeded = false;
    bool m_autoMatchTransfers = true;
    bool m_importPendingTransactions = true;
    bool m_applyTemplateImportRules = false;
    bool m_useImportedBankCategories = false;
    int m_searchesOfLastAccount = 0;
    // Guards the importer: `cancel` reaches it from any thread.
    mutable std::mutex m_importerMutex;
    ORVSDirectAccessImporterRef m_transactionImporter;
};
