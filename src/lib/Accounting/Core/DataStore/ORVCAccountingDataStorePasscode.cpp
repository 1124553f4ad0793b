// The passcode lock ("StoreLock") and the validation of the object store that every unlock
// makes. The lock keeps a salted, slowly derived key of the passcode (PBKDF2-HMAC-SHA256) and
// an optional hint; a lock of the earlier form (the unsalted SHA-1 digest alone) still opens
// and is rewritten in the current form on the unlock it opens.

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStorePaths.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "Accounting/Core/Errors/NSError_ORVAcountModelErrors.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/FileManager/NSPersistentStoreCoordinator_Utils.h"
#include "Foundation/Security/NSData_Hash.h"
#include "platform/store/StoreConstants.h"

#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

const QString kKey = QStringLiteral("key");
const QString kHint = QStringLiteral("hint");
const QString kSalt = QStringLiteral("salt");
const QString kRounds = QStringLiteral("rounds");
const QString kDerivation = QStringLiteral("derivation");
const QString kDerivationName = QStringLiteral("PBKDF2-HMAC-SHA256");
constexpr int kSaltLength = 16;
constexpr int kKeyLength = 32;
// A lock asking for more rounds than this is refused rather than left to take minutes.
constexpr qint64 kMostRoundsAccepted = 10'000'000;

std::optional<QByteArray> derivedKey(const QString& passcode, const QByteArray& salt, qint64 rounds)
{
    const QByteArray secret = passcode.toUtf8();
    QByteArray key(kKeyLength, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), int(rounds), EVP_sha256(), kKeyLength, reinterpret_cast<unsigned char*>(key.data()))
        != 1)
        return std::nullopt;
    return key;
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

bool isEarlierForm(const QVariantMap& lock)
{
    return !lock.contains(kSalt) && !lock.contains(kDerivation);
}

// Whether the passcode opens the lock. Keys are compared in constant time.
bool passcodeOpensLock(const QString& passcode, const QVariantMap& lock)
{
    const QVariant key = lock.value(kKey);
    if (key.typeId() != QMetaType::QByteArray)
        return false;
    if (isEarlierForm(lock))
        return sameBytes(key.toByteArray(), orvfSHAHash(passcode.toUtf8()));
    bool isNumber = false;
    const qint64 rounds = lock.value(kRounds).toLongLong(&isNumber);
    const QByteArray salt = lock.value(kSalt).toByteArray();
    if (lock.value(kDerivation).toString() != kDerivationName || !isNumber || rounds < 1 || rounds > kMostRoundsAccepted || salt.isEmpty())
        return false;
    const auto derived = derivedKey(passcode, salt, rounds);
    return derived && sameBytes(key.toByteArray(), *derived);
}

// A lock for the passcode in the current form, with a fresh random salt; nullopt when the
// system's generator or the derivation fails.
std::optional<QVariantMap> makeLock(const QString& passcode, const std::optional<QString>& hint)
{
    QByteArray salt(kSaltLength, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltLength) != 1)
        return std::nullopt;
    const auto key = derivedKey(passcode, salt, ORVCAccountingPasscodeDerivationRounds);
    if (!key)
        return std::nullopt;
    QVariantMap lock{{kKey, *key}, {kSalt, salt}, {kRounds, ORVCAccountingPasscodeDerivationRounds}, {kDerivation, kDerivationName}};
    if (hint)
        lock.insert(kHint, *hint);
    return lock;
}

bool needsRewrite(const QVariantMap& lock)
{
    return isEarlierForm(lock) || lock.value(kRounds).toLongLong() < ORVCAccountingPasscodeDerivationRounds;
}

// After an unlock with the passcode: a lock of the earlier form, or with fewer rounds than
// are used now, is written anew in the current form (the hint stays). A failure to write
// leaves the lock as it was and the store unlocked.
void renewLock(const QUrl& lockURL, const QString& passcode)
{
    const QVariantMap lock = ORVCAccountingDataStore::readPropertyListAtURL(lockURL).toMap();
    if (lockURL.isEmpty() || !needsRewrite(lock) || !passcodeOpensLock(passcode, lock))
        return;
    const QVariant hint = lock.value(kHint);
    const auto renewed = makeLock(passcode, hint.isValid() ? std::optional<QString>(hint.toString()) : std::nullopt);
    orv::Error failure;
    if (!renewed || !ORVCAccountingDataStore::writePropertyList(*renewed, lockURL, &failure))
        ORVFLog("The passcode lock %1 could not be renewed: %2", orvcPath(lockURL), failure.debugDescription());
}

} // namespace

bool ORVCAccountingDataStore::isValidPasscodeForPackageAtURL(const std::optional<QString>& passcode, const QUrl& packageURL)
{
    if (!passcode)
        return false;
    const QVariantMap lock = readPropertyListAtURL(dataStoreLockURLForPackageAtURL(packageURL)).toMap();
    return passcodeOpensLock(*passcode, lock);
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
    m_configuration = hasPasscode() ? ORVCAccountingDataStoreConfigurationLocked : ORVCAccountingDataStoreConfigurationNeedsValidation;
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
    if (!validateDocumentStoreAtURL(databaseURLForPackageAtURL(package), error))
        return false;
    m_configuration = ORVCAccountingDataStoreConfigurationUnlocked;
    if (state == ORVCAccountingDataStoreConfigurationLocked && !readonly())
        renewLock(dataStoreLockURL(), *passcode);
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
    const auto lock = makeLock(*passcode, hint);
    if (!lock)
        return setError(error,
                        orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError,
                                         QStringLiteral("The passcode could not be stored: no random salt could be drawn.")));
    return writePropertyList(*lock, lockURL, error);
}

namespace {

// What a validation found: whether the file may be opened, and the metadata it read of a
// database that has some.
struct StoreValidation {
    bool valid = false;
    std::optional<QVariantMap> metadata;
};

StoreValidation validateStoreFile(const QUrl& databaseURL, orv::Error* error)
{
    const QString path = orvcPath(databaseURL);
    // SQLite would wait forever on a FIFO and read a device without end: the database and its
    // journals are opened only as regular files of their own (not links).
    for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (!ORVCPackageFiles::isRegularFileOrAbsent(path + suffix, error))
            return {};
    }
    const QFileInfo info(path);
    if (!info.exists())
        return {true, std::nullopt};
    const auto size = ORVCPackageFiles::fileSize(path, error);
    if (!size)
        return {};
    if (*size == 0)
        return {true, std::nullopt};
    // The foundation library's metadata read makes the one repair attempt on a damaged file.
    auto metadata = orvfMetadataForPersistentStoreOfType(orv::NSSQLiteStoreType, databaseURL, error);
    const bool valid = metadata.has_value();
    return {valid, std::move(metadata)};
}

} // namespace

bool ORVCAccountingDataStore::validateStoreAtURL(const QUrl& databaseURL, orv::Error* error)
{
    return validateStoreFile(databaseURL, error).valid;
}

bool ORVCAccountingDataStore::validateDocumentStoreAtURL(const QUrl& databaseURL, orv::Error* error)
{
    const QString path = orvcPath(databaseURL);
    const QString before = databaseFileState(path);
    const StoreValidation validation = validateStoreFile(databaseURL, error);
    // A file that changed while it was read (or was repaired) is read again by the open.
    if (validation.metadata && databaseFileState(path) == before)
        m_openingMetadata.set({path, validation.metadata, before});
    return validation.valid;
}
