#pragma once
// Desktop documents of version 6. Their packages have the layout of today's documents (store
// attributes, the passcode lock "StoreLock", the database with the archived models of its
// extensions, the key store "Keys" and the public folders), so one mapping model converts the
// store. After the passes the source repairs what the conversion cannot express (the budgets'
// fiscal year and defaults, undated transactions), hands the old key store on for the credential
// migration and drops the old sync cache; once the new document is open it copies the category
// images and transaction attachments.
//
// Nothing is ever written into the package being upgraded: the lock is only read, the key store
// is opened only when "Keys" is a regular file, and of the public folders only regular files are
// copied (links and folders are skipped).
#include "DocumentSetup/Migration/ORVDocumentMigratableSource.h"

#include "platform/Date.h"

#include <QStringList>

#include <functional>

// The migration information's keys this source fills.
inline const QString ORVSourceEncryptedStoreKey = QStringLiteral("ORVSourceEncryptedStore");
inline const QString ORVSourceCloudSyncDocumentIDKey = QStringLiteral("ORVSourceCloudSyncDocumentID");

class ORVCAccountingContext;
class ORVFEncryptedStore;

class ORVTallora6MigratableSource : public ORVDocumentMigratableSource {
public:
    using Clock = std::function<orv::Date()>;

    static QStringList typeNames();
    // The open key store of the older document the information carries, or null.
    static std::shared_ptr<ORVFEncryptedStore> sourceEncryptedStore(const QVariantMap& migrationInfo);

    // Reads the store attributes once; a missing or unreadable file leaves none.
    explicit ORVTallora6MigratableSource(const QUrl& url);

    // A package with "StoreLock" is protected; a candidate is valid when it opens that lock (in
    // either of the forms documents have written).
    bool requiresPasscode() const override;
    bool validPasscode(const QString& candidate) const override;
    orv::ManagedObjectModelRef managedObjectModel() const override;
    QUrl persistentStoreURL() const override;
    QVariantMap attributes() const override;
    QUrl keyStoreURL() const;

    std::optional<MappingModels> mappingModelsForDestination(const QList<ORVCAccountingDataStoreExtensionRef>& extensions,
                                                             bool* customPolicy, orv::Error* error) override;
    bool migrationManagerDidFinish(orv::MigrationManager& manager, const ORVFProgressItemRef& progress, orv::Error* error) override;
    bool migrationDidFinishForDocument(ORVDocumentMigrationDestination& destination, const ORVFProgressItemRef& progress,
                                       orv::Error* error) override;

    // The time undated transactions and repaired budgets are stamped with (now by default).
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    bool repairBudgets(ORVCAccountingContext& context, orv::Date now, orv::Error* error) const;
    bool dateUndatedTransactions(ORVCAccountingContext& context, orv::Date now, orv::Error* error) const;
    void collectKeyStoreInformation(ORVCAccountingContext& context);
    std::shared_ptr<ORVFEncryptedStore> openExistingKeyStore() const;
    // The regular files of a public folder of the package, in name order.
    QStringList publicFilesInFolder(const QString& name) const;

    QVariantMap m_sourceAttributes;
    Clock m_clock = &orv::Date::now;
};
