// The passcode lock ("StoreLock": the passcode's SHA-1 digest and an optional hint) and the
// validation of the object store that every unlock makes.

#include "Accounting/Core/ORVCAccountingDataStore.h"

#include "Accounting/Core/NSError_ORVAcountModelErrors.h"
#include "Accounting/Core/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/ORVCAccountingDataStorePaths.h"
#include "Accounting/Core/ORVCPackageFiles.h"
#include "Foundation/NSData_Hash.h"
#include "Foundation/ORVFLog.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

const QString kKey = QStringLiteral("key");
const QString kHint = QStringLiteral("hint");

QByteArray passcodeDigest(const QString& passcode)
{
    return orvfSHAHash(passcode.toUtf8());
}

// One read of the database through SQLite itself, which lets SQLite roll back a hot journal
// or recover what it can before the store reads the file again.
bool touchDatabaseThroughSQLite(const QString& path)
{
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, "SELECT * FROM sqlite_master", -1, &statement, nullptr) == SQLITE_OK)
        sqlite3_step(statement);
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return true;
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
    orv::Error failure;
    if (orv::PersistentStoreCoordinator::metadataForPersistentStoreOfType(orv::NSSQLiteStoreType, databaseURL, {}, &failure))
        return true;
    // Our store reports a damaged file as an unreadable (256) or corrupt (259) file.
    const bool damaged = failure.domain() == orv::NSCocoaErrorDomain &&
        (failure.code() == orv::NSFileReadUnknownError || failure.code() == orv::NSFileReadCorruptFileError);
    if (!damaged)
        return setError(error, failure);
    ORVFLog("Detected damaged file. Attempting repairs...");
    if (!touchDatabaseThroughSQLite(path))
        return setError(error, failure);
    orv::Error secondFailure;
    if (orv::PersistentStoreCoordinator::metadataForPersistentStoreOfType(orv::NSSQLiteStoreType, databaseURL, {}, &secondFailure))
        return true;
    return setError(error, secondFailure);
}
