// The passcode lock ("StoreLock": the passcode's SHA-1 digest and an optional hint) and the
// validation of the object store that every unlock makes.

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"

#include "Accounting/Core/Errors/NSError_ORVAcountModelErrors.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStorePaths.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "Foundation/FileManager/NSPersistentStoreCoordinator_Utils.h"
#include "Foundation/Security/NSData_Hash.h"
#include "platform/store/StoreConstants.h"

#include <QFileInfo>

namespace {

const QString kKey = QStringLiteral("key");
const QString kHint = QStringLiteral("hint");

QByteArray passcodeDigest(const QString& passcode)
{
    return orvfSHAHash(passcode.toUtf8());
}

} // namespace

bool ORVCAccountingDataStore::isValidPasscodeForPackageAtURL(const std::optional<QString>& passcode, const QUrl& packageURL)
{
    if (!passcode)
        return false;
    const QVariantMap lock = readPropertyListAtURL(dataStoreLockURLForPackageAtURL(packageURL)).toMap();
    const QVariant key = lock.value(kKey);
    return key.isValid() && key.toByteArray() == passcodeDigest(*passcode);
}

QUrl ORVCAccountingDataStore::dataStoreLockURL() const
{
    if (m_configuration == ORVCAccountingDataStoreConfigurationNone)
        return {};
    const QUrl package = packageInUse();
    return package.isEmpty() ? QUrl() : dataStoreLockURLForPackageAtURL(package);
}

// A lock file that is there but cannot be read still guards the document: treating it as no
// passcode would open the document to anyone who damages the file.
bool ORVCAccountingDataStore::hasPasscode() const
{
    const QUrl lockURL = dataStoreLockURL();
    return !lockURL.isEmpty() && ORVCPackageFiles::isReachable(orvcPath(lockURL));
}

bool ORVCAccountingDataStore::isValidPasscode(const std::optional<QString>& passcode) const
{
    return isValidPasscodeForPackageAtURL(passcode, packageInUse());
}

std::optional<QString> ORVCAccountingDataStore::passcodeHint() const
{
    const QVariant hint = readPropertyListAtURL(dataStoreLockURL()).toMap().value(kHint);
    if (!hint.isValid())
        return std::nullopt;
    return hint.toString();
}

void ORVCAccountingDataStore::lock()
{
    if (m_configuration != ORVCAccountingDataStoreConfigurationUnlocked)
        return;
    const QUrl lockURL = dataStoreLockURL();
    if (lockURL.isEmpty())
        return;
    m_configuration = hasPasscode() ? ORVCAccountingDataStoreConfigurationLocked
                                    : ORVCAccountingDataStoreConfigurationNeedsValidation;
}

bool ORVCAccountingDataStore::unlockWithPasscode(const std::optional<QString>& passcode, orv::Error* error)
{
    const qint64 state = m_configuration;
    if (state == ORVCAccountingDataStoreConfigurationNone)
        return isUnlocked(error);
    const QUrl package = packageInUse();
    if (state == ORVCAccountingDataStoreConfigurationUnlocked)
        return true;
    if (state == ORVCAccountingDataStoreConfigurationLocked && !isValidPasscode(passcode))
        return setError(error, orvMakeErrorInvalidPasswordForPackageAtURL(package));
    if (state != ORVCAccountingDataStoreConfigurationLocked && state != ORVCAccountingDataStoreConfigurationNeedsValidation)
        return false;
    if (!validateStoreAtURL(databaseURLForPackageAtURL(package), error))
        return false;
    m_configuration = ORVCAccountingDataStoreConfigurationUnlocked;
    return true;
}

bool ORVCAccountingDataStore::updateWithPasscode(const std::optional<QString>& passcode, const std::optional<QString>& hint,
                                                 orv::Error* error)
{
    if (!isUnlocked(error))
        return false;
    const QUrl lockURL = dataStoreLockURL();
    if (lockURL.isEmpty())
        return false;
    if (!passcode)
        return writePropertyList(QVariant(), lockURL, error);
    QVariantMap lock{{kKey, passcodeDigest(*passcode)}};
    if (hint)
        lock.insert(kHint, *hint);
    return writePropertyList(lock, lockURL, error);
}

bool ORVCAccountingDataStore::validateStoreAtURL(const QUrl& databaseURL, orv::Error* error)
{
    const QString path = orvcPath(databaseURL);
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    const auto size = ORVCPackageFiles::fileSize(path, error);
    if (!size)
        return false;
    if (*size == 0)
        return true;
    // The foundation library's metadata read makes the one repair attempt on a damaged file.
    return orvfMetadataForPersistentStoreOfType(orv::NSSQLiteStoreType, databaseURL, error).has_value();
}
