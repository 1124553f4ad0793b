#include "Accounting/Core/Attachments/ORVCAccountingFileAttachment.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/ManagedObjectClassRegistry.h"

namespace {

const bool fileAttachmentRegistered = [] {
    orv::ManagedObjectClassRegistry::registerClass<ORVCAccountingFileAttachment>(QStringLiteral("ORVCAccountingFileAttachment"));
    return true;
}();

} // namespace

QString ORVCAccountingFileAttachment::fileID() const
{
    return primitiveValueForKey(QStringLiteral("pFileID")).toString();
}

void ORVCAccountingFileAttachment::setFileID(const QString& fileID)
{
    setStoredValue(fileID, QStringLiteral("fileID"), QStringLiteral("pFileID"));
}

QString ORVCAccountingFileAttachment::name() const
{
    return primitiveValueForKey(QStringLiteral("pName")).toString();
}

void ORVCAccountingFileAttachment::setName(const QString& name)
{
    setStoredValue(name, QStringLiteral("name"), QStringLiteral("pName"));
}

QString ORVCAccountingFileAttachment::extension() const
{
    return primitiveValueForKey(QStringLiteral("pExtension")).toString();
}

void ORVCAccountingFileAttachment::setExtension(const QString& extension)
{
    setStoredValue(extension, QStringLiteral("extension"), QStringLiteral("pExtension"));
}

QString ORVCAccountingFileAttachment::storedKeyForPlainKey(const QString& key) const
{
    if (key == QStringLiteral("fileID"))
        return QStringLiteral("pFileID");
    if (key == QStringLiteral("name"))
        return QStringLiteral("pName");
    if (key == QStringLiteral("extension"))
        return QStringLiteral("pExtension");
    return {};
}

QVariant ORVCAccountingFileAttachment::valueForKey(const QString& key) const
{
    const QString stored = storedKeyForPlainKey(key);
    return stored.isEmpty() ? ORVCAccountingManagedObject::valueForKey(key) : primitiveValueForKey(stored);
}

QStringList ORVCAccountingFileAttachment::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    const QString stored = storedKeyForPlainKey(key);
    return stored.isEmpty() ? ORVCAccountingManagedObject::keyPathsForValuesAffectingValueForKey(key) : QStringList{stored};
}

void ORVCAccountingFileAttachment::setStoredValue(const QVariant& value, const QString& plainKey, const QString& storedKey)
{
    willChangeValueForKey(plainKey);
    // The stored keys are the model's own: only a model that lacks one or types it otherwise
    // refuses, and a setter has no caller to tell.
    orv::Error failure;
    if (!setPrimitiveValueForKey(value, storedKey, &failure))
        ORVFLog("Could not set %1 of a file attachment: %2", storedKey, failure.debugDescription());
    didChangeValueForKey(plainKey);
}
