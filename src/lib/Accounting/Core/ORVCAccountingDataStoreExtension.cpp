#include "Accounting/Core/ORVCAccountingDataStoreExtension.h"

#include "Accounting/Core/ORVCAccountingDataStore.h"
#include "Accounting/Core/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/ORVCPackageFiles.h"
#include "Foundation/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/Date.h"
#include "platform/NotificationCenter.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDir>
#include <QFileInfo>

ORVCAccountingDataStoreExtension::ORVCAccountingDataStoreExtension(const QString& extensionIdentifier)
    : m_extensionIdentifier(extensionIdentifier)
{
}

ORVCAccountingDataStoreExtension::~ORVCAccountingDataStoreExtension() = default;

void ORVCAccountingDataStoreExtension::addContextExtenstionToAccountingContext(const std::shared_ptr<ORVCAccountingContext>&)
{
}

bool ORVCAccountingDataStoreExtension::updateEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>&,
                                                                            const QUrl&, std::optional<qint64>, orv::Error*)
{
    return true;
}

QString ORVCAccountingDataStoreExtension::entityMigrationPolicyClassNameForSourceEntityName(const QString& entityName,
                                                                                          qint64 version) const
{
    return QStringLiteral("ORVCAccountingMigrationPolicyFor%1_fromV%2").arg(entityName).arg(version);
}

orv::ManagedObjectModelRef ORVCAccountingDataStoreExtension::managedObjectModel() const
{
    const QDir bundle(bundlePath());
    const QString archive = bundle.filePath(modelFileName() + QLatin1Char('.') + ORVCAccountingArchivedModelFileExtension);
    if (QFileInfo(archive).isDir())
        return orv::ManagedObjectModel::fromArchive(archive);
    const QString file = bundle.filePath(modelFileName() + QStringLiteral(".mom"));
    if (QFileInfo::exists(file))
        return orv::ManagedObjectModel::fromFile(file);
    return nullptr;
}

QString ORVCAccountingDataStoreExtension::archiveModelFileName() const
{
    return QStringLiteral("%1.%2").arg(QFileInfo(storeFileName()).completeBaseName(), ORVCAccountingArchivedModelFileExtension);
}

QString ORVCAccountingDataStoreExtension::migratedStoreFileName() const
{
    return QStringLiteral("%1.tmp").arg(storeFileName());
}

QUrl ORVCAccountingDataStoreExtension::archiveModelURLForBaseURL(const QUrl& baseURL) const
{
    return QUrl::fromLocalFile(QDir(baseURL.toLocalFile()).filePath(archiveModelFileName()));
}

QUrl ORVCAccountingDataStoreExtension::migratedStoreURLForBaseURL(const QUrl& baseURL) const
{
    return QUrl::fromLocalFile(QDir(baseURL.toLocalFile()).filePath(migratedStoreFileName()));
}

QUrl ORVCAccountingDataStoreExtension::storeURLForBaseURL(const QUrl& baseURL) const
{
    QUrl relative;
    relative.setPath(storeFileName());
    return baseURL.resolved(relative);
}

bool ORVCAccountingDataStoreExtension::archiveModelToBaseURL(const QUrl& baseURL, orv::Error* error) const
{
    const QString target = archiveModelURLForBaseURL(baseURL).toLocalFile();
    if (ORVCPackageFiles::isReachable(target))
        return true;
    const QString source = QDir(bundlePath()).filePath(modelFileName() + QLatin1Char('.') + ORVCAccountingArchivedModelFileExtension);
    orv::Error failure;
    if (ORVCPackageFiles::copyItem(source, target, &failure))
        return true;
    ORVFLog("Error %1 copying model from %2 to %3", failure.debugDescription(), source, target);
    ORVCPackageFiles::removeItem(target);
    return setError(error, failure);
}

orv::ManagedObjectModelRef ORVCAccountingDataStoreExtension::archivedManagedObjectModelForSourceModelAtURL(const QUrl& baseURL) const
{
    const QString archive = archiveModelURLForBaseURL(baseURL).toLocalFile();
    if (!QFileInfo(archive).isDir())
        return nullptr;
    return orv::ManagedObjectModel::fromArchive(archive);
}

bool ORVCAccountingDataStoreExtension::updateEntitiesForName(const QString& entityName,
                                                             const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                             orv::Error* error)
{
    orv::FetchRequest request(entityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pUniqueID == NULL OR pCreationTime == NULL")));
    const auto objects = context->executeFetchRequest(request, error);
    if (!objects)
        return false;
    for (const orv::ManagedObjectRef& object : *objects) {
        if (object->valueForKey(QStringLiteral("pUniqueID")).isNull())
            object->setValueForKey(orvfGenerateUniqueId(), QStringLiteral("pUniqueID"));
        if (object->valueForKey(QStringLiteral("pCreationTime")).isNull())
            object->setValueForKey(QVariant::fromValue(orv::Date::now()), QStringLiteral("pCreationTime"));
    }
    return true;
}

void ORVCAccountingDataStoreExtension::postExtensionDidChangeNotification()
{
    const auto store = dataStore();
    QVariantMap userInfo{{ORVCAccountingDataStoreExtensionDidChangeKey, QVariant::fromValue(shared_from_this())}};
    orv::NotificationCenter::defaultCenter().post(
        orv::Notification(ORVCAccountingDataStoreExtensionDidChangeNotification, store.get(), userInfo));
}
