#pragma once
// The sync data-store extension ("ORVCAccountingSyncDataModel", version 3, store file
// "sync.sql", configuration "sync"): the synced documents and their hosted entities, and on
// every accounting context the sync service that finds the binding and follows deletions in the
// model, marking the synced record of every deleted object so that the next sync removes it from
// the service.

#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"
#include "Accounting/Core/Contexts/ORVCAccountingModelExtension.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedDocument.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextEvents.h"

inline const QString ORVCAccountingSyncExtensionId = QStringLiteral("ORVCAccountingSyncExtensionId");
inline constexpr qint64 ORVCAccountingSyncExtensionVersion = 3;
// Model error (kORVAccountModelErrorsDomain): the document is bound to another server document.
inline constexpr qint64 ORVCAccountingSyncErrorBoundToAnotherDocument = 1035;

class ORV_ACCOUNTING_EXPORT ORVCAccountingSyncExtension : public ORVCAccountingModelExtension {
public:
    // Registers the synced entity classes and the versions transformer.
    ORVCAccountingSyncExtension();

    std::optional<qint64> extensionVersion() const override { return ORVCAccountingSyncExtensionVersion; }
    QString modelFileName() const override { return QStringLiteral("ORVCAccountingSyncDataModel"); }
    QString storeFileName() const override { return QStringLiteral("sync.sql"); }
    QString configurationName() const override { return QStringLiteral("sync"); }
    QString bundlePath() const override { return QStringLiteral(":/ORVAccounting/SyncAdaptor/Store"); }
    // From version 2 or lower: every synced document that records versions counts its accounts as
    // never downloaded (version 0), so the next sync reads them all again.
    [[nodiscard]] bool updateEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                            const QUrl& sourcePackageURL, std::optional<qint64> previousVersion,
                                                            orv::Error* error = nullptr) override;
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingSyncContextExtension : public ORVCAccountingContextExtension,
                                                                 public ORVCAccountingLoanDeletionObserver,
                                                                 public ORVCAccountingTemplateContextEvents,
                                                                 public ORVCAccountingBudgetDeletionObserver,
                                                                 public ORVCAccountingBudgetItemDeletionObserver,
                                                                 public ORVCAccountingCashFlowDeletionObserver,
                                                                 public ORVCAccountingGroupDeletionObserver,
                                                                 public ORVCAccountingReportDeletionObserver,
                                                                 public ORVCAccountingExchangeRateObserver,
                                                                 public ORVCAccountingImportDeletionObserver {
public:
    using ORVCAccountingContextExtension::ORVCAccountingContextExtension;

    // ---- The binding ----
    // The active synced document when it is bound to the id; without one, a new one with create
    // (sync type 0). Bound to another id: null, and with create error 1035.
    ORVCAccountingSyncedDocumentRef syncedDocumentWithID(const QString& documentID, bool create, orv::Error* error = nullptr);
    ORVCAccountingSyncedDocumentRef syncedDocumentWithIDCreateType(const QString& documentID, bool create, qint64 type);
    // The active synced document (latest creation time), or null when the document does not sync.
    ORVCAccountingSyncedDocumentRef syncedDocument() const;
    QList<ORVCAccountingSyncedDocumentRef> orderedActiveSyncedDocuments() const;
    // Stops syncing: every synced document goes, with its hosted entities. Always succeeds.
    bool deleteSyncedDocumentError(orv::Error* error = nullptr);
    bool deleteSyncedDocument(const ORVCAccountingSyncedDocumentRef& document, orv::Error* error = nullptr);

    // ---- Deletions in the model mark the synced record of the object ----
    void didDeletePrimaryAccountWithId(const QString& uniqueId) override;
    void didDeleteCategoryAccountWithId(const QString& uniqueId) override;
    void didDeleteSecurityWithId(const QString& uniqueId) override;
    void didDeleteTransactionWithId(const QString& uniqueId) override;
    void didDeleteCurrencyWithId(const QString& uniqueId) override;
    void didDeleteTagWithId(const QString& uniqueId) override;
    void didDeleteStatementWithId(const QString& uniqueId) override;
    void didDeleteLoanAccountInfoWithId(const QString& uniqueID) override;
    void didDeleteTransactionTemplateWithId(const QString& uniqueID) override;
    void didDeleteRecurringTransactionWithId(const QString& uniqueID) override;
    void didDeleteBudgetWithId(const QString& uniqueID) override;
    void didDeleteBudgetItemWithId(const QString& uniqueID) override;
    void didDeleteCashFlowCategoryWithId(const QString& uniqueID) override;
    void didDeleteCashFlowTransactionWithId(const QString& uniqueID) override;
    void didDeleteGroupWithID(const QString& uniqueID) override;
    void didDeleteReportWithId(const QString& uniqueID) override;
    void didDeleteExchangeRateWithId(const QString& uniqueId) override;
    void didDeleteImportBankServiceAccountInfoWithId(const QString& uniqueID) override;
    // A rate that becomes a quote-service rate (data source 0) leaves sync.
    void didChangeDataSourceForExchangeRate(ORVCAccountingExchangeRate& rate, qint64 from, qint64 to) override;

private:
    void markDeleted(const QString& type, const QString& uniqueID);
};

using ORVCAccountingSyncContextExtensionRef = std::shared_ptr<ORVCAccountingSyncContextExtension>;

// The context's sync service; null when its data store has no sync extension.
ORV_ACCOUNTING_EXPORT ORVCAccountingSyncContextExtensionRef orvcSyncContextExtension(const ORVCAccountingContext& context);
