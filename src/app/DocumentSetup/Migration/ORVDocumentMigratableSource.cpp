#include "DocumentSetup/Migration/ORVDocumentMigratableSource.h"

ORVDocumentMigratableSource::ORVDocumentMigratableSource(const QUrl& url) : m_url(url) {}

ORVDocumentMigratableSource::~ORVDocumentMigratableSource() = default;

QUrl ORVDocumentMigratableSource::url() const
{
    return m_url;
}

QVariantMap ORVDocumentMigratableSource::migrationInfo() const
{
    const QMutexLocker locker(&m_lock);
    return m_migrationInfo;
}

void ORVDocumentMigratableSource::setMigrationInfo(const QVariantMap& info)
{
    const QMutexLocker locker(&m_lock);
    m_migrationInfo = info;
}

std::optional<QString> ORVDocumentMigratableSource::passcode() const
{
    const QMutexLocker locker(&m_lock);
    return m_passcode;
}

void ORVDocumentMigratableSource::setPasscode(const std::optional<QString>& passcode)
{
    const QMutexLocker locker(&m_lock);
    m_passcode = passcode;
}

std::optional<ORVDocumentMigratableSource::MappingModels>
ORVDocumentMigratableSource::mappingModelsForDestination(const QList<ORVCAccountingDataStoreExtensionRef>&, bool*, orv::Error*)
{
    return std::nullopt;
}

bool ORVDocumentMigratableSource::migrationWillStartForDocument(ORVDocumentMigrationDestination&, const ORVFProgressItemRef&, orv::Error*)
{
    return true;
}

void ORVDocumentMigratableSource::migrationManagerWillMigrate(orv::MigrationManager&, const std::shared_ptr<const orv::MappingModel>&,
                                                              const ORVFProgressItemRef&)
{
}

bool ORVDocumentMigratableSource::migrationDidFinishForDocument(ORVDocumentMigrationDestination&, const ORVFProgressItemRef&, orv::Error*)
{
    return true;
}

bool ORVDocumentMigratableSource::migrationManagerDidFinish(orv::MigrationManager&, const ORVFProgressItemRef&, orv::Error*)
{
    return true;
}
