#pragma once
// The import data-store extension ("ORVCAccountingImportDataModel", version 3, store file
// "import.sql"): how accounts are connected to their banks (bank-service account information) and
// the street addresses of real-estate accounts. Every accounting context gets an import context
// extension, the door to those records.
//
// Shared by every context of the document: the bank category map and the accounts an online update
// is working on right now (the source list badges them). The update tracking may be called from any
// thread; its change notice is posted on the calling thread after the extension's lock is released,
// so an observer may wait for another thread that asks isUpdatingAccountID meanwhile.

#include "Accounting/Core/Contexts/ORVCAccountingModelExtension.h"
#include "Accounting/Import/ORVCAccountingImportCategoryMapData.h"
#include "Accounting/ORVAccountingExport.h"

#include <QHash>
#include <QStringList>

#include <mutex>

inline const QString ORVCAccountingImportExtensionId = QStringLiteral("ORVCAccountingImportExtensionId");
inline constexpr qint64 ORVCAccountingImportExtensionVersion = 3;

class ORV_ACCOUNTING_EXPORT ORVCAccountingImportExtension : public ORVCAccountingModelExtension {
public:
    // Registers the import entity classes, so that the model binds them when it loads.
    ORVCAccountingImportExtension();

    // ---- Online-update tracking ----
    // A batch of updates begins (batches nest).
    void beginUpdate();
    // The accounts the batch will update; an id given again is counted again. Posts the change notice.
    void beginUpdatingAccountIDs(const QStringList& accountIDs);
    // One occurrence of the account is done. Posts the change notice (also for an id never begun).
    void endUpdatingAccountID(const QString& accountID);
    // The batch ends; when the outermost one ends, every account is done (a notice when there were
    // any). Without a batch, nothing changes.
    void endUpdate();
    bool isUpdatingAccountID(const QString& accountID) const;
    // The nesting depth of batches.
    qint64 updateCount() const;

    // ---- The extension's identity ----
    std::optional<qint64> extensionVersion() const override { return ORVCAccountingImportExtensionVersion; }
    QString modelFileName() const override { return QStringLiteral("ORVCAccountingImportDataModel"); }
    QString storeFileName() const override { return QStringLiteral("import.sql"); }
    QString configurationName() const override { return QStringLiteral("import"); }
    QString bundlePath() const override { return QStringLiteral(":/ORVAccounting/Import"); }

    // ---- Migration ----
    // Bank-service account information without a connection type (or 0) gets 1 when it has a
    // content-service item id, else 2 when it has an OFX account kind, else 1. The objects are
    // not marked modified. False with the fetch's error when the fetch fails.
    [[nodiscard]] static bool updateImportBankServiceAccountInfoAfterMigration(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                               orv::Error* error = nullptr);
    // The base fix-ups, missing unique ids and creation times of the information, then the
    // connection-type repair.
    [[nodiscard]] bool updateEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                            const QUrl& sourcePackageURL, std::optional<qint64> previousVersion,
                                                            orv::Error* error = nullptr) override;

    // ---- Bank categories ----
    ORVCAccountingImportCategoryMap importCategoryMap() const;
    void setImportCategoryMap(const ORVCAccountingImportCategoryMap& map);

private:
    mutable std::recursive_mutex m_updateLock;
    QHash<QString, qint64> m_currentlyUpdatingAccountIDs; // id → count
    qint64 m_updateCount = 0;

    mutable std::mutex m_categoryMapLock;
    ORVCAccountingImportCategoryMap m_importCategoryMap;
};

using ORVCAccountingImportExtensionRef = std::shared_ptr<ORVCAccountingImportExtension>;
