#pragma once
// Documents of the mobile edition. Their packages have the layout of today's documents, but the
// passcode is kept differently: instead of a lock file, the store attributes hold the SHA-1
// digest of the passcode under "DocumentPasscode". The store is converted with the data store's
// own mapping model and the extensions' after-migration fix-ups; nothing else is repaired or
// copied, and no migration information is produced (no credential migration follows).
//
// The digest never travels into the new document: its attributes are handed on without it, and
// the new document is protected with the typed passcode in the data store's current form.
#include "DocumentSetup/Migration/ORVDocumentMigratableSource.h"

#include <QByteArray>
#include <QStringList>

// The store-attribute key of the mobile edition's passcode digest.
inline const QString ORVTalloraiOSDocumentPasscodeKey = QStringLiteral("DocumentPasscode");

class ORVTalloraiOSMigratableSource : public ORVDocumentMigratableSource {
public:
    static QStringList typeNames();

    // Reads the store attributes once; a missing or unreadable file leaves none.
    explicit ORVTalloraiOSMigratableSource(const QUrl& url);

    // Protected when the attributes hold a passcode digest; a candidate is valid when its digest
    // equals the stored one (compared in constant time).
    bool requiresPasscode() const override;
    bool validPasscode(const QString& candidate) const override;
    orv::ManagedObjectModelRef managedObjectModel() const override;
    QUrl persistentStoreURL() const override;
    // The older attributes without the passcode digest.
    QVariantMap attributes() const override;

    std::optional<MappingModels> mappingModelsForDestination(const QList<ORVCAccountingDataStoreExtensionRef>& extensions,
                                                             bool* customPolicy, orv::Error* error) override;
    // Every extension's after-migration fix-up on the destination; the progress is left alone.
    bool migrationManagerDidFinish(orv::MigrationManager& manager, const ORVFProgressItemRef& progress, orv::Error* error) override;

private:
    QVariantMap m_sourceAttributes;
};
