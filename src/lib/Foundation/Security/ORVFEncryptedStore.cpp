/*
 * Holds credentials in memory and mirrors them to an enciphered file. Opening checks that the file
 * can be read, then builds the store, loads it and starts the observer. A password change edits a
 * copy of the map and saves it, which replaces the map in memory before the file is written; file
 * events carry outside changes the other way. The shared serial queue keeps password changes and
 * file events from interleaving, while the mutex covers the map, the closed flag and the observer
 * across threads. Closing is final: later saves fail and later events change nothing.
 */
#include "Foundation/Security/ORVFEncryptedStore.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/FileObservers/ORVFFileSystemObserver.h"
#include "Foundation/Security/ORVFCryptography.h"
#include "Foundation/Security/ORVFKeychainAccess.h"
#include "platform/AtomicFile.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The file records neither the rounds nor the key length, so changing either makes existing
// enciphered files unreadable. The 16-byte key selects AES-128, and the IV must fill one 16-byte
// block or the cipher call fails. The salt is read back from the file at whatever length it has.
constexpr unsigned keyRounds = 1000;
constexpr qsizetype keyLength = 16;
constexpr qsizetype ivLength = 16;
constexpr qsizetype saltLength = 8;
constexpr qint64 NSFileReadNoSuchFileError = 260;
constexpr orv::KeychainStatus errSecAuthFailed = -25293;

// The password documents have always opened their key store with.
const QString builtInDocumentPassword = QStringLiteral("KeyStoreTall42");

// These names are part of the stored format; entries written under other names would no longer be
// found.
const QString passwordsKey = QStringLiteral("passwords");
const QString userKey = QStringLiteral("user");
const QString contextKey = QStringLiteral("context");
const QString passwordKey = QStringLiteral("password");
const QString keychainKey = QStringLiteral("keychain");
const QString NSLocalizedFailureErrorKey = QStringLiteral("NSLocalizedFailure");

orv::Error readError(const QString& path, qint64 code, const QString& description)
{
    orv::Error error = orv::Error::make(orv::NSCocoaErrorDomain, code, description);
    error.setUserInfoValue(orv::NSFilePathErrorKey, path);
    return error;
}

// Serves both layers of the file: the outer list and the deciphered inner one. A parse failure
// passes on the parser's error, while a valid list of another type, such as an array, gets the
// corrupt-file error.
std::optional<QVariantMap> dictionaryFrom(const QByteArray& bytes, const QString& path, orv::Error* error)
{
    orv::Error parseError;
    const QVariant value = orv::PropertyList::fromData(bytes, nullptr, &parseError);
    if (!value.isValid()) {
        setError(error, parseError);
        return std::nullopt;
    }
    if (value.typeId() != QMetaType::QVariantMap) {
        setError(error,
                 readError(path, orv::NSPropertyListReadCorruptError,
                           QStringLiteral("The key store “%1” is not a dictionary.").arg(QFileInfo(path).fileName())));
        return std::nullopt;
    }
    return value.toMap();
}

// The entries of one service, as stored.
QVariantList entriesOf(const QVariantMap& store, const QString& service)
{
    return store.value(passwordsKey).toMap().value(service).toList();
}

// The context must be stored as binary data: an entry whose context is the string "NONE" does not
// match the bytes "NONE".
bool matches(const QVariantMap& entry, const QString& user, const QByteArray& context)
{
    const QVariant entryContext = entry.value(contextKey);
    return entry.value(userKey).toString() == user && entryContext.typeId() == QMetaType::QByteArray
        && entryContext.toByteArray() == context;
}

// The first match wins, so later duplicates are ignored. Reading and setting a password both
// search this way and therefore act on the same entry.
int indexOfEntry(const QVariantList& entries, const QString& user, const QByteArray& context)
{
    for (int i = 0; i < entries.size(); ++i) {
        if (matches(entries[i].toMap(), user, context))
            return i;
    }
    return -1;
}

} // namespace

const QString ORVFEncryptedStore::DocumentPasswordDefaultsKey = QStringLiteral("ORVFEncryptedStoreDocumentPassword");

void ORVFEncryptedStore::registerDefaults(orv::UserDefaults& defaults)
{
    defaults.registerDefaults({{DocumentPasswordDefaultsKey, builtInDocumentPassword}});
}

// An empty value in the defaults counts as unset, so the result is never an empty password.
QString ORVFEncryptedStore::documentPassword(const orv::UserDefaults& defaults)
{
    const QString password = defaults.stringForKey(DocumentPasswordDefaultsKey);
    return password.isEmpty() ? builtInDocumentPassword : password;
}

orv::DispatchQueue ORVFEncryptedStore::sharedEventQueue()
{
    // Built once on first use; every store must get this same queue, because the order between
    // password changes and file events rests on it.
    static const orv::DispatchQueue queue = orv::DispatchQueue::serial(QStringLiteral("com.orvworks.foundation.ORVFEncryptedStore"));
    return queue;
}

// Two layers are unpacked: the outer list gives IV, salt and enciphered data, and the deciphered
// bytes are parsed as a second list. A value comes back only when a dictionary was reached; an
// empty dictionary is a valid result, distinct from no value.
std::optional<QVariantMap> ORVFEncryptedStore::readEncryptedPropertyListForFileAtURL(const QUrl& url, const QString& password,
                                                                                     orv::Error* error)
{
    const QString path = url.toLocalFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const bool missing = !file.exists();
        setError(error,
                 readError(path, missing ? NSFileReadNoSuchFileError : orv::NSFileReadUnknownError,
                           QStringLiteral("The file “%1” couldn’t be opened.").arg(QFileInfo(path).fileName())));
        return std::nullopt;
    }
    const auto outer = dictionaryFrom(file.readAll(), path, error);
    if (!outer)
        return std::nullopt;

    const QVariant iv = outer->value(QStringLiteral("iv"));
    const QVariant salt = outer->value(QStringLiteral("salt"));
    const QVariant data = outer->value(QStringLiteral("data"));
    // All three values must be present for the file to count as enciphered. A plain {"passwords":
    // …} dictionary is returned as it stands, and the password is not used.
    if (!iv.isValid() || !salt.isValid() || !data.isValid())
        return outer; // an unenciphered store

    const QByteArray key = ORVFCryptography::keyWithLength(keyLength, password, salt.toByteArray(), keyRounds);
    const auto plain = ORVFCryptography::AES128DecryptData(data.toByteArray(), key, iv.toByteArray());
    if (!plain) {
        // Never hand on the outer dictionary: a store opened on it would re-encipher it under
        // the wrong password at its next save.
        setError(error,
                 readError(path, orv::NSFileReadCorruptFileError,
                           QStringLiteral("The key store “%1” could not be deciphered. The password may be wrong "
                                          "or the file damaged.")
                               .arg(QFileInfo(path).fileName())));
        return std::nullopt;
    }
    // The parser's own error is replaced on purpose. A wrong password usually fails at the padding
    // check, but by chance about 1 in 256 wrong keys leaves valid-looking padding, and the garbage
    // is then caught only here. Both cases should read the same to the user.
    orv::Error innerError;
    auto inner = dictionaryFrom(*plain, path, &innerError);
    if (!inner)
        setError(error,
                 readError(path, orv::NSFileReadCorruptFileError,
                           QStringLiteral("The key store “%1” could not be deciphered. The password may be wrong "
                                          "or the file damaged.")
                               .arg(QFileInfo(path).fileName())));
    return inner;
}

// No store is refused without an error, while an empty map is valid and writes an enciphered empty
// store. Nothing touches the file until both lists have been built and the data enciphered.
bool ORVFEncryptedStore::writeEncryptedPropertyList(const std::optional<QVariantMap>& store, const QUrl& url, const QString& password,
                                                    orv::Error* error)
{
    if (!store)
        return false;
    const QByteArray inner = orv::PropertyList::toData(*store, orv::PropertyListFormat::Xml, error);
    if (inner.isEmpty())
        return false;

    bool ivMade = false;
    bool saltMade = false;
    bool keyMade = false;
    // Each of these calls returns a zero-filled buffer when it fails. The three flags keep such an
    // IV, salt or key from being used: if one is false, enciphering is skipped and the write
    // fails.
    const QByteArray iv = ORVFCryptography::randomDataOfLength(ivLength, &ivMade);
    const QByteArray salt = ORVFCryptography::randomDataOfLength(saltLength, &saltMade);
    const QByteArray key = ORVFCryptography::keyWithLength(keyLength, password, salt, keyRounds, &keyMade);
    const auto cipher = ivMade && saltMade && keyMade ? ORVFCryptography::AES128EncryptData(inner, key, iv) : std::nullopt;
    if (!cipher) {
        // The file keeps its old contents.
        return setError(error,
                        orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError,
                                         QStringLiteral("The key store could not be enciphered.")));
    }
    const QVariantMap outer{{QStringLiteral("iv"), iv}, {QStringLiteral("salt"), salt}, {QStringLiteral("data"), *cipher}};
    const QByteArray bytes = orv::PropertyList::toData(outer, orv::PropertyListFormat::Xml, error);
    return !bytes.isEmpty() && orv::AtomicFile::write(url.toLocalFile(), bytes, error);
}

// The existence check, creation, reading and construction run as one block on the shared queue, so
// two opens of the same missing file in this process cannot both create it. On failure the result
// stays null and `created` is left untouched.
std::shared_ptr<ORVFEncryptedStore> ORVFEncryptedStore::openStoreWithFileAtURL(const QUrl& url, const QString& password, bool* created,
                                                                               orv::Error* error)
{
    std::shared_ptr<ORVFEncryptedStore> result;
    sharedEventQueue().sync([&] {
        bool wasCreated = false;
        // A failed creation is not reported here; the read that follows finds no file and supplies
        // the error.
        if (!QFileInfo::exists(url.toLocalFile()))
            wasCreated = writeEncryptedPropertyList(QVariantMap(), url, password);
        orv::Error readFailure;
        // This read is the check that the file and password fit. initWithFileAtURL ignores a
        // failed read and would give an empty store, whose next save would replace the file's
        // entries.
        if (!readEncryptedPropertyListForFileAtURL(url, password, &readFailure)) {
            setError(error, readFailure);
            return;
        }
        result = initWithFileAtURL(url, password);
        if (created)
            *created = wasCreated;
    });
    return result;
}

bool ORVFEncryptedStore::closeStore(const std::shared_ptr<ORVFEncryptedStore>& store, bool remove, orv::Error* error)
{
    if (!store)
        return false;
    bool result = false;
    sharedEventQueue().sync([&] { result = store->closeOnQueue(remove, error); });
    return result;
}

orv::Error ORVFEncryptedStore::errorForKeychainStatus(orv::KeychainStatus status)
{
    if (status == errSecAuthFailed) {
        return orv::Error(
            ORVFSecurityErrorDomain, status,
            {{orv::NSLocalizedDescriptionKey, QStringLiteral("The information could not be saved in the Keychain.")},
             {orv::NSLocalizedRecoverySuggestionErrorKey,
              QStringLiteral("Make sure the Keychain is unlocked, the app has been granted access and/or restarting.")},
             {orv::NSLocalizedFailureReasonErrorKey, QStringLiteral("The application is not authorized to access the Keychain.")},
             {NSLocalizedFailureErrorKey, QStringLiteral("The information was not saved in the Keychain.")}});
    }
    return orv::Error(
        ORVFSecurityErrorDomain, status,
        {{orv::NSLocalizedDescriptionKey, QStringLiteral("Communicating with Keychain failed.")},
         {orv::NSLocalizedRecoverySuggestionErrorKey, QStringLiteral("Make sure the Keychain is unlocked or try restarting.")}});
}

std::shared_ptr<ORVFEncryptedStore> ORVFEncryptedStore::initWithFileAtURL(const QUrl& url, const QString& password)
{
    // The constructor is private, so std::make_shared cannot reach it. The store must be owned by
    // a shared pointer, since file events call shared_from_this().
    std::shared_ptr<ORVFEncryptedStore> store(new ORVFEncryptedStore(url, password));
    // The contents are there before anyone holds the store: the first file event reaches the
    // store only once the shared queue gets to it, and reads of the store itself (and its own
    // writes) must not find it empty meanwhile, nor when the file cannot be watched at all.
    if (std::optional<QVariantMap> contents = readEncryptedPropertyListForFileAtURL(url, password))
        store->m_store = std::move(*contents);
    // The store owns the observer and the observer's callback refers back to the store. A shared
    // pointer in the capture would keep the store alive through its own observer; with the weak
    // one, an event arriving after the store is gone does nothing.
    const std::weak_ptr<ORVFEncryptedStore> weakStore = store;
    store->m_observer = std::make_unique<ORVFFileSystemObserver>(url, sharedEventQueue(), [weakStore](long event, const QUrl&) {
        if (const auto strongStore = weakStore.lock())
            strongStore->handleFileEvent(event);
    });
    store->m_observer->startObserving();
    return store;
}

ORVFEncryptedStore::ORVFEncryptedStore(QUrl url, QString password) : m_url(std::move(url)), m_password(std::move(password)) {}

// Defined here because destroying the unique_ptr needs the complete observer type, which the
// header only forward-declares.
ORVFEncryptedStore::~ORVFEncryptedStore() = default;

// Events 1 and 2 both reload the contents, but only 2 is announced. Other events reload nothing
// and are logged only if the observer has stopped.
void ORVFEncryptedStore::handleFileEvent(long event)
{
    if (event == 1 || event == 2) {
        // Reading and key derivation happen before the mutex is taken, so callers of store() do
        // not wait for them. If the read fails, the contents in memory stay as they were.
        const auto contents = readEncryptedPropertyListForFileAtURL(m_url, m_password);
        if (!contents)
            return;
        {
            QMutexLocker locker(&m_mutex);
            // The store may have been closed during the read; without this check the cleared
            // contents would come back.
            if (m_closed)
                return;
            m_store = *contents;
        }
        // Posted after the mutex is released: QMutex is not recursive, so an observer calling
        // store() from its handler on this thread would otherwise deadlock.
        if (event == 2)
            orv::NotificationCenter::defaultCenter().post(orv::Notification(ORVFEncryptedStoreDidChangeNotification, shared_from_this()));
        return;
    }
    QMutexLocker locker(&m_mutex);
    if (m_observer && !m_observer->isObserving())
        ORVFLog("ORVEncryptedStore no longer observing file on disk: %1", event);
}

bool ORVFEncryptedStore::closeOnQueue(bool remove, orv::Error* error)
{
    // The observer is moved out under the mutex but stopped after it is released. A second close
    // finds no observer and an empty map, and still succeeds.
    std::unique_ptr<ORVFFileSystemObserver> observer;
    {
        QMutexLocker locker(&m_mutex);
        observer = std::move(m_observer);
        m_store.clear();
        m_closed = true;
    }
    if (observer)
        observer->stopObserving();
    if (!remove)
        return true;
    const QString path = m_url.toLocalFile();
    // A failed removal still counts as success if the file is gone, for example when it was
    // deleted elsewhere beforehand.
    if (QFile::remove(path) || !QFileInfo::exists(path))
        return true;
    return setError(error,
                    orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteNoPermissionError,
                                     QStringLiteral("The key store “%1” couldn’t be removed.").arg(QFileInfo(path).fileName())));
}

bool ORVFEncryptedStore::saveEncryptedStore(const QVariantMap& store, orv::Error* error)
{
    {
        // The lock ends before the file is written, so store() already shows the new contents and
        // does not wait for key derivation or the disk.
        QMutexLocker locker(&m_mutex);
        if (m_closed)
            return false;
        m_store = store;
    }
    if (!writeEncryptedPropertyList(store, m_url, m_password, error))
        return false;
    QMutexLocker locker(&m_mutex);
    // Watching resumes here if it had stopped, now that the file has been written. The observer is
    // null if the store was closed between the two locks.
    if (m_observer && !m_observer->isObserving())
        m_observer->startObserving();
    return true;
}

QStringList ORVFEncryptedStore::usersForPasswordService(const QString& service, const QByteArray& context)
{
    QStringList users;
    sharedEventQueue().sync([&] {
        // A null context lists nothing. Entries saved with a null context carry
        // ORVFEncryptedStoreNoContext, so pass that value to list them.
        if (context.isNull())
            return;
        for (const QVariant& value : entriesOf(store(), service)) {
            const QVariantMap entry = value.toMap();
            const QVariant entryContext = entry.value(contextKey);
            // Entries without a user are skipped; they would otherwise appear as empty names.
            if (entry.contains(userKey) && entryContext.typeId() == QMetaType::QByteArray && entryContext.toByteArray() == context)
                users.append(entry.value(userKey).toString());
        }
    });
    return users;
}

QString ORVFEncryptedStore::passwordForUser(const QString& user, const QString& service, const QByteArray& context)
{
    QString password;
    sharedEventQueue().sync([&] {
        if (context.isNull())
            return;
        const QVariantList entries = entriesOf(store(), service);
        const int index = indexOfEntry(entries, user, context);
        if (index < 0)
            return;
        const QVariantMap entry = entries[index].toMap();
        // A password in the file wins over a keychain mark. The keychain lookup takes only user
        // and service, so marked entries that differ just in context read the same keychain item.
        if (entry.contains(passwordKey))
            password = entry.value(passwordKey).toString();
        else if (entry.contains(keychainKey))
            password = ORVFKeychainAccess::findGenericPasswordForKey(user, service);
    });
    return password;
}

bool ORVFEncryptedStore::setPassword(const QString& password, const QString& user, const QString& service, const QByteArray& context,
                                     bool useKeychain, orv::Error* error)
{
    bool result = false;
    sharedEventQueue().sync([&] {
        result = setPasswordOnQueue(password, user, service, context.isNull() ? ORVFEncryptedStoreNoContext : context, useKeychain, error);
    });
    return result;
}

// Must run on the shared queue: it copies the map, edits it and saves it without holding the mutex
// throughout. Until the save, `result` means "the entries changed and must be written", not "the
// call succeeded". False with no failure recorded means there was nothing to do, which becomes
// success at the end.
bool ORVFEncryptedStore::setPasswordOnQueue(const QString& password, const QString& user, const QString& service, const QByteArray& context,
                                            bool useKeychain, orv::Error* error)
{
    QVariantMap copy = store();
    QVariantMap passwords = copy.value(passwordsKey).toMap();
    QVariantList entries = passwords.value(service).toList();
    const int index = indexOfEntry(entries, user, context);
    bool result = false;
    orv::Error failure;

    // Puts the password into the keychain; false with the keychain's error.
    const auto storeInKeychain = [&] {
        orv::KeychainStatus status = 0;
        if (ORVFKeychainAccess::updateGenericPassword(password, user, service, true, &status))
            return true;
        failure = errorForKeychainStatus(status);
        return false;
    };

    if (index >= 0) {
        QVariantMap entry = entries[index].toMap();
        if (useKeychain && !password.isNull()) {
            const QString current = ORVFKeychainAccess::findGenericPasswordForKey(user, service);
            // If the keychain already holds this password, a save is needed only when the entry
            // still carries its own copy, which is then swapped for the mark. An entry already
            // marked gives false and so no write. Otherwise the keychain is updated first, and if
            // that fails the entry stays unchanged.
            result = !current.isNull() && current == password ? entry.contains(passwordKey) : storeInKeychain();
            if (result) {
                entry.remove(passwordKey);
                entry.insert(keychainKey, QStringLiteral("DEFAULT"));
                entries[index] = entry;
            }
        } else if (useKeychain) {
            ORVFKeychainAccess::deleteGenericPasswordForKey(user, service);
            entries.removeAt(index);
            result = true;
        } else if (!password.isNull()) {
            // Setting "a" where the file already holds "a" gives false, so nothing is written and
            // the call still succeeds. Any other stored value, or an entry with only a keychain
            // mark, gives true.
            result = entry.value(passwordKey).toString() != password || !entry.contains(passwordKey);
            entry.insert(passwordKey, password);
            entry.remove(keychainKey);
            entries[index] = entry;
        } else {
            entries.removeAt(index);
            result = true;
        }
    } else if (useKeychain && !password.isNull()) {
        if (storeInKeychain()) {
            entries.append(QVariantMap{{contextKey, context}, {userKey, user}, {keychainKey, QStringLiteral("DEFAULT")}});
            result = true;
        }
    } else if (useKeychain) {
        // No entry exists, so the file needs no change; only a keychain item that may remain is
        // deleted, and the call succeeds without a write.
        ORVFKeychainAccess::deleteGenericPasswordForKey(user, service);
    } else if (!password.isNull()) {
        entries.append(QVariantMap{{contextKey, context}, {userKey, user}, {passwordKey, password}});
        result = true;
    }

    if (result) {
        // The lists and maps taken out of the variants are copies, so each level must be put back:
        // entries into the service, services into the store. Removing a service's last entry
        // leaves it with an empty list. Other top-level keys survive because the whole map was
        // copied.
        passwords.insert(service, entries);
        copy.insert(passwordsKey, passwords);
        orv::Error saveError;
        result = saveEncryptedStore(copy, &saveError);
        if (!result)
            failure = saveError;
    } else {
        // A recorded failure here can only come from the keychain; without one, the request
        // changed nothing and counts as done.
        result = failure.isNull();
    }
    // Saving to a closed store fails without an error, so the caller then gets false and `error`
    // is left as it was.
    if (!result && failure)
        setError(error, failure);
    return result;
}

bool ORVFEncryptedStore::closed() const
{
    QMutexLocker locker(&m_mutex);
    return m_closed;
}

// Returns a snapshot: later saves or file events do not alter the map a caller already holds, and
// edits to it reach the store only through saveEncryptedStore.
QVariantMap ORVFEncryptedStore::store() const
{
    QMutexLocker locker(&m_mutex);
    return m_store;
}
