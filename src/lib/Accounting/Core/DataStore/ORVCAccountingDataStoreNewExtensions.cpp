// Extensions new to a document: a document written without some of the current extensions has
// no rows of theirs anywhere, so their tables are added to its database in place and their
// versions recorded, instead of migrating (copying) every row of the document.

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStorePaths.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/sqlite/SQLiteStore.h"

#include <QFile>
#include <QSaveFile>

namespace {

constexpr qint64 newExtensionsAttributesSizeLimit = 4 * 1024 * 1024;

// Puts the attributes file back as it was: its earlier bytes, or no file.
void restoreAttributesFile(const QString& path, const std::optional<QByteArray>& previous)
{
    if (!previous) {
        QFile::remove(path);
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*previous) != previous->size() || !file.commit())
        ORVFLog("The attributes %1 could not be put back after a failed change", path);
}

} // namespace

bool ORVCAccountingDataStore::canAddNewExtensionsToPackageAtURL(const QUrl& packageURL) const
{
    const QUrl database = databaseURLForPackageAtURL(packageURL);
    const auto model = managedObjectModel();
    if (!model || !ORVCPackageFiles::isReachable(orvcPath(database)))
        return false;
    const auto metadata = databaseMetadata(orvcPath(database), nullptr);
    if (!metadata || !orv::sqlite::SQLiteStore::canAddEntitiesOfModel(*model, *metadata))
        return false;
    const QVariantMap attributes = readPropertyListAtURL(dataStoreAttributesURLForPackageAtURL(packageURL)).toMap();
    QVariantMap versions = attributes.value(ORVCAccountingDataStoreAttributeExtensionVersionsKey).toMap();
    for (const auto& extension : orderedDataStoreExtensions()) {
        const QString identifier = extension->extensionIdentifier();
        if (versions.contains(identifier) && versions.take(identifier).toLongLong() != extension->extensionVersion().value_or(0))
            return false;
    }
    // A version of an extension that is gone means its data must be removed by a migration.
    return versions.isEmpty();
}

bool ORVCAccountingDataStore::addNewExtensionsToPackageAtURL(const QUrl& packageURL, orv::Error* error)
{
    // The database is written: what an open in progress read of it no longer holds.
    m_openingMetadata.with([&](OpeningMetadata& held) {
        if (held.path == orvcPath(databaseURLForPackageAtURL(packageURL)))
            held.metadata.reset();
    });
    const auto model = managedObjectModel(error);
    if (!model)
        return false;
    // The versions go in first and come out again when the database cannot take the tables; a
    // crash between the two leaves versions that match the extensions and a database without
    // their tables, which the next open extends again.
    const QString attributesPath = orvcPath(dataStoreAttributesURLForPackageAtURL(packageURL));
    std::optional<QByteArray> previous;
    if (ORVCPackageFiles::isReachable(attributesPath)) {
        previous = ORVCPackageFiles::readRegularFile(attributesPath, newExtensionsAttributesSizeLimit, error);
        if (!previous)
            return false;
    }
    // Every other attribute stays as it is, so an attributes file that cannot be read stops here.
    QVariantMap attributes;
    if (previous) {
        const QVariant read = readPropertyListAtURL(dataStoreAttributesURLForPackageAtURL(packageURL), error);
        if (read.typeId() != QMetaType::QVariantMap)
            return setError(error,
                            ORVCPackageFiles::fileError(orv::NSFileReadCorruptFileError, attributesPath,
                                                        QStringLiteral("The attributes %1 could not be read.").arg(attributesPath)));
        attributes = read.toMap();
    }
    attributes.insert(ORVCAccountingDataStoreAttributeExtensionVersionsKey,
                      dataStoreAttributeDefaults().value(ORVCAccountingDataStoreAttributeExtensionVersionsKey));
    if (!writePropertyList(attributes, dataStoreAttributesURLForPackageAtURL(packageURL), error))
        return false;
    if (!orv::sqlite::SQLiteStore::addEntitiesOfModel(model, orvcPath(databaseURLForPackageAtURL(packageURL)), error)) {
        restoreAttributesFile(attributesPath, previous);
        setDataStoreAttributes(std::nullopt);
        return false;
    }
    setDataStoreAttributes(std::nullopt);
    return true;
}
