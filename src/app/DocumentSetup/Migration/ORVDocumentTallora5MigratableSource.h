#pragma once
// Desktop packages of version 5. Their layout predates today's package: the store is one SQLite
// file with the extension "coffra", the settings and the window state are keyed archives beside
// it ("settings.data", "UIState.data"), and category images and attachments lie in two folders
// at the package's top. The source model and the mapping models (with their own entity policies)
// come from the accounting library's resources, chosen by the store's model version. After the
// passes the source repairs what the old format did not express and builds the information the
// keychain credential migration needs; once the new document is open it copies the images and
// attachments.
//
// Nothing is written into the package being upgraded. Its files are read as regular files only
// (links are never followed), the archives with the strict unarchiver and the classes of each
// call, and the store file is a regular, visible file of the package's own folder.
#include "DocumentSetup/Migration/ORVDocumentMigratableSource.h"

#include "platform/Date.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

// The migration information's keys this source fills.
inline const QString ORVTallora4KeychainKeysKey = QStringLiteral("ORVTallora4KeychainKeys");
inline const QString ORVTallora5DocumentIDKey = QStringLiteral("ORVTallora5DocumentID");

class ORVCAccountingContext;

class ORVDocumentTallora5MigratableSource : public ORVDocumentMigratableSource {
public:
    using Clock = std::function<orv::Date()>;

    static QStringList typeNames();

    // Reads "settings.data", then "UIState.data"; an unreadable archive only stops its own reading.
    explicit ORVDocumentTallora5MigratableSource(const QUrl& url);

    // The SHA-1 digest of the version-5 passcode; none when the document has none.
    std::optional<QByteArray> passwordHash() const { return m_passwordHash; }
    // The budget the version-5 overview showed (the window state's wins); null for none.
    QString previousOverviewSelectedBudgetID() const { return m_previousOverviewSelectedBudgetID; }

    bool requiresPasscode() const override;
    // Compared with the stored digest in constant time.
    bool validPasscode(const QString& candidate) const override;
    // The source model of the store's version; none for a store of another version.
    orv::ManagedObjectModelRef managedObjectModel() const override;
    // "accountsData.coffra", else the first visible regular file by name whose extension is
    // exactly "coffra"; empty when there is none.
    QUrl persistentStoreURL() const override;

    // The section a pass converts, for progress messages ("Miscellaneous" for none).
    static QString displayNameForMappingModel(const orv::MappingModel* mappingModel);

    // Refuses, in words, a package without a store file or a store of a version without model.
    bool migrationWillStartForDocument(ORVDocumentMigrationDestination& destination, const ORVFProgressItemRef& progress,
                                       orv::Error* error) override;
    std::optional<MappingModels> mappingModelsForDestination(const QList<ORVCAccountingDataStoreExtensionRef>& extensions,
                                                             bool* customPolicy, orv::Error* error) override;
    void migrationManagerWillMigrate(orv::MigrationManager& manager, const std::shared_ptr<const orv::MappingModel>& mappingModel,
                                     const ORVFProgressItemRef& progress) override;
    // The information for the keychain credentials, and the repairs of the upgraded store
    // (ORVTallora5MigrationVerification.h); false with the final commit's error.
    bool migrationManagerDidFinish(orv::MigrationManager& manager, const ORVFProgressItemRef& progress, orv::Error* error) override;
    bool migrationDidFinishForDocument(ORVDocumentMigrationDestination& destination, const ORVFProgressItemRef& progress,
                                       orv::Error* error) override;

    // The folder the source model and mapping models are read from (the library's resources by
    // default); tests name a folder of their own.
    void setResourceBundlePath(const QString& path) { m_bundlePath = path; }
    // The time undated transactions are dated with (the version-5 migration's clock by default).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Called on the destination context's queue just before the repairs' one commit.
    void setWillCommitVerification(std::function<void(ORVCAccountingContext&)> observer) { m_willCommit = std::move(observer); }

private:
    void processSettingsData(const QString& path);
    void processUIStateData(const QString& path);
    QUrl findPersistentStoreURL() const;
    std::optional<QVariantMap> storeMetadata() const;
    // The regular files of a top-level folder of the package, in name order.

    std::optional<QByteArray> m_passwordHash;
    QString m_previousOverviewSelectedBudgetID;
    QUrl m_persistentStoreURL;
    QString m_bundlePath;
    Clock m_clock;
    std::function<void(ORVCAccountingContext&)> m_willCommit;
};
