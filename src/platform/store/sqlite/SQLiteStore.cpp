#include "platform/store/sqlite/SQLiteStore.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/LogCategory.h"
#include "platform/predicate/PredicateSqlCompiler.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/StoreRegistry.h"
#include "platform/store/StoreValueTransformer.h"
#include "platform/store/sqlite/StorePredicateSchema.h"

#include <QDataStream>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sqlite3.h>

namespace orv::sqlite {

namespace {

// The metadata dictionary travels as one blob: a QVariantMap in a fixed QDataStream format.
QByteArray encodeMetadata(const QVariantMap& metadata)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_4);
    stream << metadata;
    return data;
}

std::optional<QVariantMap> decodeMetadata(const QByteArray& data)
{
    QVariantMap metadata;
    QDataStream stream(data);
    stream.setVersion(QDataStream::Qt_6_4);
    stream >> metadata;
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;
    return metadata;
}

Error corruptStoreError(const QString& path)
{
    return Error::make(NSCocoaErrorDomain, NSFileReadCorruptFileError,
                       QStringLiteral("The file %1 is not a store or is damaged.").arg(path));
}

// How long a first read of a store waits for another program's lock: long enough for a short
// write of another connection to finish, short enough that a store held for longer is reported
// as in use at once instead of after a silence.
constexpr int kFirstReadBusyTimeoutMs = 750;
constexpr int kBusyTimeoutMs = 5000;

// A failed first read of a store: in use when SQLite answered busy or locked (the file is
// intact, another program holds it), else not a store or damaged.
Error storeReadError(const QString& path, const Error& failure)
{
    const int code = failure.userInfo().value(QStringLiteral("NSSQLiteErrorDomain")).toInt() & 0xff;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return Error::make(NSCocoaErrorDomain, NSFileLockingError, QStringLiteral("The store %1 is in use by another program.").arg(path),
                           QStringLiteral("Close the other program that has this document open, then try again."));
    return corruptStoreError(path);
}

// Pragmas a caller may set, and the values they accept: words and numbers only, because a
// pragma value cannot be bound as a parameter.
bool isAllowedPragma(const QString& name, const QString& value)
{
    static const QStringList names{QStringLiteral("journal_mode"),  QStringLiteral("synchronous"), QStringLiteral("cache_size"),
                                   QStringLiteral("secure_delete"), QStringLiteral("temp_store"),  QStringLiteral("auto_vacuum")};
    static const QRegularExpression valuePattern(QStringLiteral("^-?[A-Za-z0-9_]{1,32}$"));
    return names.contains(name) && valuePattern.match(value).hasMatch();
}

// The entities of the model a store with this metadata lacks, when it can gain them as tables of
// their own (see canAddEntitiesOfModel); none when it cannot.
std::optional<QSet<QString>> entitiesToAdd(const ManagedObjectModel& model, const QVariantMap& metadata)
{
    const QVariantMap stored = metadata.value(NSStoreModelVersionHashesKey).toMap();
    if (stored.isEmpty())
        return std::nullopt;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        const EntityDescription* entity = model.entityNamed(it.key());
        if (!entity || entity->versionHash() != it.value().toByteArray())
            return std::nullopt;
    }
    QSet<QString> missing;
    for (const EntityDescription* entity : model.entities()) {
        if (stored.contains(entity->name()))
            continue;
        // A new sub-entity of a stored hierarchy would add columns to its table.
        if (stored.contains(entity->rootEntity()->name()))
            return std::nullopt;
        missing.insert(entity->name());
    }
    return missing;
}

} // namespace

SQLiteStore::SQLiteStore(const QUrl& url, const QVariantMap& options)
    : PersistentStore(NSSQLiteStoreType, url, options, options.value(NSReadOnlyPersistentStoreOption).toBool())
{
}

SQLiteStore::~SQLiteStore()
{
    close();
}

void SQLiteStore::close()
{
    // The checkpointing thread's connection goes first: the switch below needs the file alone.
    m_bulkCheckpointer.reset();
    m_readers.close();
    // Back to a rollback journal: the file stands alone again (no -wal or -shm beside it), a
    // copy of it is whole, and opening it read-only writes nothing, not even those two files.
    // While another connection of this process has the file open the switch fails at once;
    // the last one to close makes it.
    if (m_connection.isOpen() && m_usesWriteAheadLog && !isReadOnly() && !callerChoseJournalMode()) {
        m_connection.setBusyTimeout(0);
        // Best effort: if the switch fails the file keeps its log, which the next open reads.
        (void)m_connection.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), nullptr);
        (void)m_connection.execute(QStringLiteral("PRAGMA journal_mode = DELETE"), nullptr);
    }
    m_connection.close();
    m_lock.release();
    m_usesWriteAheadLog = false;
    m_reservedKeys.clear();
}

bool SQLiteStore::callerChoseJournalMode() const
{
    return options().value(NSSQLitePragmasOption).toMap().contains(QStringLiteral("journal_mode"));
}

bool SQLiteStore::open(const ManagedObjectModelRef& model, Error* error)
{
    const QString path = url().toLocalFile();
    m_inMemory = path == QLatin1String(":memory:");
    const bool exists = m_inMemory || QFileInfo::exists(path);
    if (!exists && isReadOnly())
        return setError(
            error, Error::make(NSCocoaErrorDomain, NSFileReadNoSuchFileError, QStringLiteral("The store %1 does not exist.").arg(path)));
    if (!m_schema.build(model, error) || !m_connection.open(path, isReadOnly(), true, error))
        return false;
    if (!isReadOnly() && !m_inMemory && !m_lock.acquire(path, error)) {
        close();
        return false;
    }
    Error failure;
    m_connection.setBusyTimeout(kFirstReadBusyTimeoutMs);
    const bool isStore =
        m_connection.queryValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='_metadata'"), &failure).toLongLong() > 0;
    m_connection.setBusyTimeout(kBusyTimeoutMs);
    if (failure) {
        close();
        return setError(error, storeReadError(path, failure));
    }
    // A large save should not spill dirty pages before it commits: in WAL mode every spill appends
    // the page to the log again. A ceiling, filled only by saves that touch that much; the
    // caller's cache_size wins.
    if (!isReadOnly() && !m_connection.execute(QStringLiteral("PRAGMA cache_size = -262144"), error)) {
        close();
        return false;
    }
    bool ok = applyPragmas(m_connection, false, error);
    if (ok && !isStore) {
        if (isReadOnly()) {
            close();
            return setError(error, corruptStoreError(path));
        }
        ok = createSchema(error);
    } else if (ok) {
        ok = loadSchema(error);
    }
    if (ok && !model->isConfigurationCompatibleWithStoreMetadata(m_metadata)) {
        if (isReadOnly() && !m_inMemory && canAddEntitiesOfModel(*model, m_metadata))
            ok = showMissingEntitiesAsEmpty(error);
        else
            ok = setError(error,
                          Error::make(NSCocoaErrorDomain, NSPersistentStoreIncompatibleVersionHashError,
                                      QStringLiteral("The store %1 was made with another version of the model.").arg(path)));
    }
    if (!ok) {
        close();
        return false;
    }
    m_usesWriteAheadLog = currentJournalModeIsWal();
    findKeptCounts();
    setIdentifier(m_metadata.value(NSStoreUUIDKey).toString());
    m_storeNumber = StoreRegistry::registerStore(identifier());
    if (!m_inMemory) {
        m_readers.open([this](Error* failure) { return openReader(failure); });
    }
    return true;
}

bool SQLiteStore::currentJournalModeIsWal()
{
    return m_connection.queryValue(QStringLiteral("PRAGMA journal_mode"), nullptr)
               .toString()
               .compare(QLatin1String("wal"), Qt::CaseInsensitive)
        == 0;
}

// WAL lets readers go on while a save runs. With synchronous=NORMAL a commit appends to the log
// without waiting for the disk; the log is synced at checkpoints. A killed process loses
// nothing committed; a power cut may lose the last commits but never leaves a damaged file.
// The switch happens before the first write of a session (outside any transaction), so that
// opening a store and only reading it leaves the file untouched; close switches back. A
// read-only or in-memory store never switches; neither does one whose caller chose a
// journal mode. A synchronous pragma of the caller wins over NORMAL.
bool SQLiteStore::switchToWriteAheadLog()
{
    if (m_usesWriteAheadLog || isReadOnly() || m_inMemory || callerChoseJournalMode())
        return m_usesWriteAheadLog;
    // Failing (another connection is busy) only leaves reads waiting on commits for now.
    (void)m_connection.execute(QStringLiteral("PRAGMA journal_mode = WAL"), nullptr);
    m_usesWriteAheadLog = currentJournalModeIsWal();
    if (m_usesWriteAheadLog) {
        if (!options().value(NSSQLitePragmasOption).toMap().contains(QStringLiteral("synchronous")))
            (void)m_connection.execute(QStringLiteral("PRAGMA synchronous = NORMAL"), nullptr); // FULL stays: slower, as safe
        // The log is cut back to this size after a checkpoint instead of keeping its peak; left
        // unset, the log only keeps its peak size.
        (void)m_connection.execute(QStringLiteral("PRAGMA journal_size_limit = 67108864"), nullptr);
        startBulkCheckpointer();
    }
    return m_usesWriteAheadLog;
}

bool SQLiteStore::beginWrite(Error* error)
{
    switchToWriteAheadLog();
    keepMissingCounts();
    return m_connection.begin(error);
}

void SQLiteStore::findKeptCounts()
{
    const std::vector<CountTable>& counts = m_schema.countTables();
    m_countKept = std::make_unique<std::atomic<bool>[]>(counts.size());
    for (size_t i = 0; i < counts.size(); ++i) {
        Statement* lookup =
            m_connection.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), nullptr);
        bool kept = false;
        if (lookup) {
            lookup->bindText(1, counts[i].name);
            bool failed = false;
            if (lookup->step(nullptr, &failed))
                kept = lookup->int64(0) > 0;
            lookup->reset();
        }
        m_countKept[i].store(kept, std::memory_order_release);
    }
}

void SQLiteStore::keepMissingCounts()
{
    if (m_missingCountsChecked || isReadOnly())
        return;
    m_missingCountsChecked = true;
    const std::vector<CountTable>& counts = m_schema.countTables();
    std::vector<size_t> missing;
    QStringList statements;
    for (size_t i = 0; i < counts.size(); ++i) {
        if (m_countKept[i].load(std::memory_order_acquire))
            continue;
        missing.push_back(i);
        statements += m_schema.countTableStatements(counts[i]);
        statements.append(m_schema.countTableFillStatement(counts[i]));
    }
    if (missing.empty())
        return;
    Error failure;
    bool added = m_connection.begin(&failure);
    for (qsizetype i = 0; added && i < statements.size(); ++i)
        added = m_connection.execute(statements[i], &failure);
    if (added)
        added = m_connection.commit(&failure);
    if (!added) {
        m_connection.rollback();
        qCWarning(orvPlatformLog, "The store %s keeps no counts of members: %s", qUtf8Printable(url().toLocalFile()),
                  qUtf8Printable(failure.localizedDescription()));
        return;
    }
    for (const size_t i : missing)
        m_countKept[i].store(true, std::memory_order_release);
}

namespace {
qsizetype& sqliteStoreObjectsWrittenInPlace()
{
    static qsizetype objects = 10000;
    return objects;
}
} // namespace

void SQLiteStore::setObjectsOfAFirstSaveWrittenInPlaceForTesting(qsizetype objects)
{
    sqliteStoreObjectsWrittenInPlace() = objects;
}

// The first save of a new store that inserts many objects (a document made from an import) is
// written with the rollback journal the file still has, and the switch to the write-ahead log
// follows its commit. New pages need no journal, so the rows are written once into the file
// instead of into the log and then again into the file at the checkpoint. A killed process
// leaves the journal behind and the next open rolls the save back, as the log's uncommitted
// frames are dropped; the save has SQLite's default durability (full). Reads meanwhile may wait
// for the commit, as they do before the first write of any session.
bool SQLiteStore::writesInPlace(const ChangeSet& changes)
{
    if (m_usesWriteAheadLog || isReadOnly() || m_inMemory || callerChoseJournalMode()
        || qsizetype(changes.inserted.size()) < sqliteStoreObjectsWrittenInPlace())
        return false;
    // Never saved an object: no key was ever handed out.
    const QVariant keys = m_connection.queryValue(QStringLiteral("SELECT count(*) FROM _sequences"), nullptr);
    return keys.isValid() && keys.toLongLong() == 0;
}

// The caller's pragmas; a reader takes only those that shape reading.
bool SQLiteStore::applyPragmas(Connection& connection, bool reader, Error* error)
{
    const QVariantMap pragmas = options().value(NSSQLitePragmasOption).toMap();
    for (auto it = pragmas.cbegin(); it != pragmas.cend(); ++it) {
        const QString value = it.value().toString();
        if (!isAllowedPragma(it.key(), value))
            return setError(error,
                            Error::make(ORVObjectStoreErrorDomain, ORVInvalidStoreOptionError,
                                        QStringLiteral("The SQLite setting %1 = %2 is not accepted.").arg(it.key(), value)));
        if (reader && it.key() != QLatin1String("cache_size") && it.key() != QLatin1String("temp_store"))
            continue;
        if (!connection.execute(QStringLiteral("PRAGMA %1 = %2").arg(it.key(), value), error))
            return false;
    }
    return true;
}

std::unique_ptr<Connection> SQLiteStore::openReader(Error* error)
{
    auto reader = std::make_unique<Connection>();
    if (!reader->open(url().toLocalFile(), true, false, error) || !applyPragmas(*reader, true, error) || !createEmptyTables(*reader, error))
        return nullptr;
    return reader;
}

// A read-only store cannot gain the tables of entities the model adds (see addEntitiesOfModel),
// and they have no rows: each connection gets them as empty tables of its own (TEMP, which a
// read-only connection may create), so the model opens and its new entities read as empty.
bool SQLiteStore::showMissingEntitiesAsEmpty(Error* error)
{
    const auto missing = entitiesToAdd(*m_schema.model(), m_metadata);
    if (!missing)
        return false;
    // Numbers in use stay; the missing entities follow the highest, as an addition would number them.
    QHash<QString, int> numbers = m_schema.entityNumbers();
    int next = 1;
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it) {
        if (!missing->contains(it.key()))
            next = std::max(next, it.value() + 1);
    }
    for (const EntityDescription* entity : m_schema.model()->entities()) {
        if (missing->contains(entity->name()))
            numbers.insert(entity->name(), next++);
    }
    m_schema.setEntityNumbers(numbers);
    m_emptyTableStatements.clear();
    for (const QString& sql : m_schema.creationStatementsForEntities(*missing)) {
        if (sql.startsWith(QLatin1String("CREATE TABLE ")))
            m_emptyTableStatements.append(QStringLiteral("CREATE TEMP TABLE ") + sql.mid(13));
    }
    return createEmptyTables(m_connection, error);
}

bool SQLiteStore::createEmptyTables(Connection& connection, Error* error)
{
    for (const QString& sql : std::as_const(m_emptyTableStatements))
        if (!connection.execute(sql, error))
            return false;
    return true;
}

bool SQLiteStore::copyTo(const QString& path, Error* error)
{
    if (QFileInfo::exists(path))
        return setError(error,
                        Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError,
                                    QStringLiteral("The store cannot be copied over the existing file %1.").arg(path)));
    return read(error, false, [&](Connection& connection) {
        Statement* statement = connection.prepare(QStringLiteral("VACUUM INTO ?"), error);
        if (!statement)
            return false;
        statement->bindText(1, path);
        bool failed = false;
        statement->step(error, &failed);
        statement->reset();
        return !failed;
    });
}

bool SQLiteStore::checkpoint(Error* error)
{
    if (!m_usesWriteAheadLog || !m_connection.isOpen())
        return true;
    Statement* statement = m_connection.prepare(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), error);
    if (!statement)
        return false;
    bool failed = false;
    if (!statement->step(error, &failed))
        return false;
    const bool busy = statement->int64(0) != 0;
    statement->reset();
    if (busy)
        return setError(
            error,
            Error::make(NSCocoaErrorDomain, NSSQLiteError,
                        QStringLiteral("The store %1 could not be checkpointed while it is being read.").arg(url().toLocalFile())));
    return true;
}

bool SQLiteStore::createSchema(Error* error)
{
    QStringList statements{QStringLiteral("CREATE TABLE _metadata (id INTEGER PRIMARY KEY, plist BLOB NOT NULL)"),
                           QStringLiteral("CREATE TABLE _entities (number INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)"),
                           QStringLiteral("CREATE TABLE _sequences (tbl TEXT PRIMARY KEY, max INTEGER NOT NULL)")};
    statements += m_schema.creationStatements();
    m_metadata = {{NSStoreTypeKey, NSSQLiteStoreType},
                  {NSStoreUUIDKey, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                  {NSStoreModelVersionHashesKey, m_schema.model()->entityVersionHashes()},
                  {NSStoreModelVersionIdentifiersKey,
                   QStringList(m_schema.model()->versionIdentifiers().begin(), m_schema.model()->versionIdentifiers().end())}};
    if (!m_connection.begin(error))
        return false;
    for (const QString& sql : std::as_const(statements))
        if (!m_connection.execute(sql, error)) {
            m_connection.rollback();
            return false;
        }
    const QHash<QString, int> numbers = m_schema.entityNumbers();
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it) {
        Statement* insert = m_connection.prepare(QStringLiteral("INSERT INTO _entities (number, name) VALUES (?, ?)"), error);
        if (!insert) {
            m_connection.rollback();
            return false;
        }
        insert->bindInt64(1, it.value());
        insert->bindText(2, it.key());
        bool failed = false;
        insert->step(error, &failed);
        if (failed) {
            m_connection.rollback();
            return false;
        }
    }
    if (!writeMetadata(error) || !m_connection.commit(error)) {
        m_connection.rollback();
        return false;
    }
    return true;
}

bool SQLiteStore::loadSchema(Error* error)
{
    const QString path = url().toLocalFile();
    const auto metadata =
        decodeMetadata(m_connection.queryValue(QStringLiteral("SELECT plist FROM _metadata WHERE id = 1"), nullptr).toByteArray());
    if (!metadata)
        return setError(error, corruptStoreError(path));
    m_metadata = *metadata;
    Statement* select = m_connection.prepare(QStringLiteral("SELECT number, name FROM _entities"), error);
    if (!select)
        return false;
    QHash<QString, int> numbers;
    bool failed = false;
    while (select->step(error, &failed))
        numbers.insert(select->text(1), int(select->int64(0)));
    if (failed)
        return false;
    m_schema.setEntityNumbers(numbers);
    return true;
}

std::optional<QVariantMap> SQLiteStore::readMetadata(const QString& path, Error* error)
{
    if (!QFileInfo::exists(path)) {
        setError(error,
                 Error::make(NSCocoaErrorDomain, NSFileReadNoSuchFileError, QStringLiteral("The store %1 does not exist.").arg(path)));
        return std::nullopt;
    }
    Connection connection;
    if (!connection.open(path, true, false, error))
        return std::nullopt;
    connection.setBusyTimeout(kFirstReadBusyTimeoutMs);
    Error failure;
    const QVariant blob = connection.queryValue(QStringLiteral("SELECT plist FROM _metadata WHERE id = 1"), &failure);
    const auto metadata = failure ? std::nullopt : decodeMetadata(blob.toByteArray());
    if (!metadata)
        setError(error, failure ? storeReadError(path, failure) : corruptStoreError(path));
    return metadata;
}

bool SQLiteStore::canAddEntitiesOfModel(const ManagedObjectModel& model, const QVariantMap& metadata)
{
    const auto missing = entitiesToAdd(model, metadata);
    return missing && !missing->isEmpty();
}

bool SQLiteStore::addEntitiesOfModel(const ManagedObjectModelRef& model, const QString& path, Error* error)
{
    if (!QFileInfo::exists(path))
        return setError(
            error, Error::make(NSCocoaErrorDomain, NSFileReadNoSuchFileError, QStringLiteral("The store %1 does not exist.").arg(path)));
    StoreFileLock lock; // let go of after the connection closes
    Connection connection;
    if (!connection.open(path, false, false, error) || !lock.acquire(path, error) || !connection.begin(error))
        return false;
    const auto fail = [&] {
        connection.rollback();
        return false;
    };
    Error failure;
    const QVariant blob = connection.queryValue(QStringLiteral("SELECT plist FROM _metadata WHERE id = 1"), &failure);
    const auto metadata = failure ? std::nullopt : decodeMetadata(blob.toByteArray());
    if (!metadata) {
        connection.rollback();
        return setError(error, corruptStoreError(path));
    }
    const auto missing = entitiesToAdd(*model, *metadata);
    if (!missing) {
        connection.rollback();
        return setError(error,
                        Error::make(NSCocoaErrorDomain, NSPersistentStoreIncompatibleVersionHashError,
                                    QStringLiteral("The store %1 cannot take the new entities without a migration.").arg(path)));
    }
    if (missing->isEmpty()) {
        connection.rollback();
        return true;
    }
    StoreSchema schema;
    if (!schema.build(model, error))
        return fail();

    // Numbers in use stay (rows carry them); the new entities follow the highest, in the model's order.
    const QVariant highest = connection.queryValue(QStringLiteral("SELECT max(number) FROM _entities"), &failure);
    if (failure) {
        connection.rollback();
        return setError(error, failure);
    }
    int next = highest.toInt() + 1;
    bool failed = false;
    QList<const EntityDescription*> added;
    for (const EntityDescription* entity : model->entities()) {
        if (missing->contains(entity->name()))
            added.append(entity);
    }
    for (const QString& sql : schema.creationStatementsForEntities(*missing)) {
        Connection::runWriteHook();
        if (!connection.execute(sql, error))
            return fail();
    }
    for (const EntityDescription* entity : std::as_const(added)) {
        Statement* insert = connection.prepare(QStringLiteral("INSERT INTO _entities (number, name) VALUES (?, ?)"), error);
        if (!insert)
            return fail();
        insert->bindInt64(1, next++);
        insert->bindText(2, entity->name());
        Connection::runWriteHook();
        insert->step(error, &failed);
        if (failed)
            return fail();
    }
    QVariantMap updated = *metadata;
    updated.insert(NSStoreModelVersionHashesKey, model->entityVersionHashes());
    updated.insert(NSStoreModelVersionIdentifiersKey, QStringList(model->versionIdentifiers().begin(), model->versionIdentifiers().end()));
    Statement* write = connection.prepare(QStringLiteral("INSERT OR REPLACE INTO _metadata (id, plist) VALUES (1, ?)"), error);
    if (!write)
        return fail();
    write->bindBlob(1, encodeMetadata(updated));
    Connection::runWriteHook();
    write->step(error, &failed);
    if (failed || !connection.commit(error))
        return fail();
    return true;
}

bool SQLiteStore::relocate(const QUrl& newUrl, Error* error)
{
    const QString path = newUrl.toLocalFile();
    const QString previousPath = url().toLocalFile();
    // The probe's lock stays held until the store's own lock is back (the lock is shared within
    // the process), so no other process can take the new file in between.
    Connection moved;
    StoreFileLock lock;
    if (!moved.open(path, isReadOnly(), false, error) || (!isReadOnly() && !lock.acquire(path, error)))
        return false;
    moved.close();
    m_readers.suspend();
    // Whatever the log still holds goes into the file the descriptors point at before they close.
    if (m_usesWriteAheadLog && !m_connection.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), error)) {
        m_readers.resume([this](Error* failure) { return openReader(failure); });
        return false;
    }
    if (!reopenConnection(path, error)) {
        // Back on the file the store came from, so that it is either moved or not at all.
        Error restoreFailure;
        if (!reopenConnection(previousPath, &restoreFailure)) {
            qCWarning(orvPlatformLog, "The store could not reopen %s after a failed move: %s", qUtf8Printable(previousPath),
                      qUtf8Printable(restoreFailure.debugDescription()));
            close();
            return false;
        }
        m_readers.resume([this](Error* failure) { return openReader(failure); });
        return false;
    }
    setStoreUrl(newUrl);
    m_readers.resume([this](Error* failure) { return openReader(failure); });
    return true;
}

// Closes the writing connection and opens `path` in its place, locked and set up as on open.
// Reading the journal mode proves the file is a database.
bool SQLiteStore::reopenConnection(const QString& path, Error* error)
{
    // The checkpointing thread hooks the writer and opens the file: it goes with them.
    m_bulkCheckpointer.reset();
    m_connection.close();
    m_lock.release();
    m_usesWriteAheadLog = false;
    m_reservedKeys.clear();
    if (!m_connection.open(path, isReadOnly(), false, error) || (!isReadOnly() && !m_lock.acquire(path, error))
        || !applyPragmas(m_connection, false, error)) {
        m_connection.close();
        m_lock.release();
        return false;
    }
    const QVariant mode = m_connection.queryValue(QStringLiteral("PRAGMA journal_mode"), error);
    if (!mode.isValid() || !createEmptyTables(m_connection, error)) {
        m_connection.close();
        m_lock.release();
        return false;
    }
    m_usesWriteAheadLog = mode.toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    startBulkCheckpointer();
    return true;
}

bool SQLiteStore::saveMetadata(Error* error)
{
    if (isReadOnly())
        return setError(error,
                        Error::make(NSCocoaErrorDomain, NSFileWriteNoPermissionError,
                                    QStringLiteral("The store %1 is read-only.").arg(url().toLocalFile())));
    if (!beginWrite(error))
        return false;
    if (!writeMetadata(error) || !m_connection.commit(error)) {
        m_connection.rollback();
        return false;
    }
    m_metadataChanged = false;
    return true;
}

bool SQLiteStore::writeMetadata(Error* error)
{
    Statement* statement = m_connection.prepare(QStringLiteral("INSERT OR REPLACE INTO _metadata (id, plist) VALUES (1, ?)"), error);
    if (!statement)
        return false;
    statement->bindBlob(1, encodeMetadata(metadata()));
    bool failed = false;
    Connection::runWriteHook();
    statement->step(error, &failed);
    return !failed;
}

QString SQLiteStore::selectColumns(const Table& table, const QString& alias) const
{
    if (alias.isEmpty())
        return table.selectList;
    if (alias == QLatin1String("t0"))
        return table.aliasedSelectList;
    const QString prefix = alias + QLatin1Char('.');
    QStringList columns{prefix + QStringLiteral("_pk"), prefix + QStringLiteral("_ent"), prefix + QStringLiteral("_opt")};
    for (const Column& column : table.columns)
        columns.append(prefix + StoreSchema::quoted(column.name));
    return columns.join(QStringLiteral(", "));
}

namespace {
// The digits of stored text as written (an optional '-', digits, and a '.' with digits after
// it), at most 19 of them so that they fit one word: the mantissa as read and the exponent the
// fraction's length gives. Empty for any other text, which the general reading takes.
struct StoredDigits {
    bool negative = false;
    quint64 mantissa = 0;
    int exponent = 0;
};

std::optional<StoredDigits> storedDigitsOf(QByteArrayView bytes)
{
    constexpr int kDigitsInAWord = 19;
    StoredDigits read;
    qsizetype at = 0;
    if (at < bytes.size() && bytes[at] == '-') {
        read.negative = true;
        ++at;
    }
    int digits = 0;
    int fraction = -1; // digits after the '.'; -1 before one is met
    for (; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (c >= '0' && c <= '9') {
            if (++digits > kDigitsInAWord)
                return std::nullopt;
            read.mantissa = read.mantissa * 10 + quint64(c - '0');
            if (fraction >= 0)
                ++fraction;
        } else if (c == '.' && fraction < 0 && digits > 0) {
            fraction = 0;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || fraction == 0)
        return std::nullopt;
    read.exponent = fraction > 0 ? -fraction : 0;
    return read;
}
} // namespace

// Stored decimals are mostly read in bulk (every amount of a register or a set's members): the
// text as written is turned into the stored form directly, without the general numeral reading's
// trimming, widening and checks of every form a person may type (a third of a value's decoding).
// Other text is read the general way, widened on the stack where it is short ASCII: a fetch of
// many rows would otherwise make and free a string per value.
Decimal sqliteStoreReadDecimalText(QByteArrayView bytes)
{
    if (const auto digits = storedDigitsOf(bytes))
        return Decimal::fromParts(digits->negative, 0, digits->mantissa, digits->exponent);
    char16_t wide[64];
    if (bytes.size() > qsizetype(std::size(wide)))
        return Decimal::fromString(QString::fromUtf8(bytes));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (uchar(bytes[i]) >= 0x80)
            return Decimal::fromString(QString::fromUtf8(bytes));
        wide[i] = char16_t(bytes[i]);
    }
    return Decimal::fromString(QStringView(wide, bytes.size()));
}

namespace {
Decimal sqliteStoreDecimalFromColumn(const Statement& statement, int column)
{
    return sqliteStoreReadDecimalText(statement.utf8(column));
}
} // namespace

QVariant SQLiteStore::valueFromColumn(Statement& statement, int column, const Column& info) const
{
    return statement.isNull(column) ? QVariant() : valueFromColumn(statement, column, *info.attribute);
}

QVariant SQLiteStore::valueFromColumn(Statement& statement, int column, const AttributeDescription& attribute) const
{
    switch (attribute.type()) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        return QVariant(qlonglong(statement.int64(column)));
    case AttributeType::Boolean:
        return QVariant(statement.int64(column) != 0);
    case AttributeType::Double:
        return QVariant(statement.real(column));
    case AttributeType::String:
        return QVariant(statement.text(column));
    case AttributeType::Decimal:
        return QVariant::fromValue(sqliteStoreDecimalFromColumn(statement, column));
    case AttributeType::Date:
        return QVariant::fromValue(Date(statement.real(column)));
    case AttributeType::Binary:
        return QVariant(statement.blob(column));
    case AttributeType::Transformable:
        return StoreValueTransformer::reverseTransformedValue(attribute.valueTransformerName(), statement.blob(column));
    }
    return {};
}

StoreRow SQLiteStore::rowFromStatement(Statement& statement, const Table& table, const EntityDescription* entity) const
{
    StoreRow row;
    row.id = permanentID(entity, statement.int64(0));
    row.version = statement.int64(2);
    decodeValues(statement, table, entity, row.values);
    return row;
}

void SQLiteStore::decodeValues(Statement& statement, const Table& table, const EntityDescription* entity,
                               std::vector<QVariant>& values) const
{
    Q_UNUSED(table);
    // Straight from the statement's columns into the value slots: one type probe per column,
    // the column read as the slot's type (the values each type keeps are as valueFromColumn
    // makes them; binary and transformable values go through it). The layout reads every value
    // in slot order, so each is made in its place rather than made nil and assigned.
    sqlite3_stmt* const handle = statement.handle();
    const std::vector<ValueRead>& reads = m_schema.layoutFor(entity).reads;
    Q_ASSERT(reads.size() == size_t(entity->valueCount()));
    values.clear();
    values.reserve(reads.size());
    // Each value is made in its place in the vector: a value made aside and moved in costs a
    // second variant's construction and destruction, and a text copied in (a variant takes a
    // string only by copy) two reference-count changes and a string's destruction per text.
    const auto emplaceCopy = [&values](auto value) { values.emplace_back(QMetaType::fromType<decltype(value)>(), &value); };
    for (const ValueRead& read : reads) {
        Q_ASSERT(size_t(read.valueIndex) == values.size());
        // The column's value taken once (each sqlite3_column_* call looks the column up again);
        // the connection is used by one thread at a time, so reading it unprotected is safe.
        sqlite3_value* const cell = sqlite3_column_value(handle, read.column);
        if (sqlite3_value_type(cell) == SQLITE_NULL) {
            values.emplace_back();
            continue;
        }
        switch (read.decoding) {
        case ValueDecoding::Integer:
            values.emplace_back(qlonglong(sqlite3_value_int64(cell)));
            break;
        case ValueDecoding::Boolean:
            values.emplace_back(sqlite3_value_int64(cell) != 0);
            break;
        case ValueDecoding::Real:
            values.emplace_back(sqlite3_value_double(cell));
            break;
        case ValueDecoding::Date:
            emplaceCopy(Date(sqlite3_value_double(cell)));
            break;
        case ValueDecoding::Text:
            // Made from a null string (no reference to count), then given the text: a variant made
            // from a type alone would count as nil.
            values.emplace_back(QString()).setValue(Statement::text(cell));
            break;
        case ValueDecoding::Decimal:
            emplaceCopy(sqliteStoreReadDecimalText(Statement::utf8(cell)));
            break;
        case ValueDecoding::Other:
            values.push_back(valueFromColumn(statement, read.column, *read.attribute));
            break;
        case ValueDecoding::ToOne: {
            const EntityDescription* destination = read.destination;
            if (read.entityColumn >= 0)
                if (const EntityDescription* concrete = m_schema.entityForNumber(int(sqlite3_column_int64(handle, read.entityColumn))))
                    destination = concrete;
            emplaceCopy(permanentID(destination, sqlite3_value_int64(cell)));
            break;
        }
        }
    }
}

bool SQLiteStore::handRow(Statement& statement, const Table& table, const EntityDescription* entity, StoreRowReceiver& receiver) const
{
    std::vector<QVariant>* values = receiver.valuesForRow(permanentID(entity, statement.int64(0)), statement.int64(2));
    if (values)
        decodeValues(statement, table, entity, *values);
    return values != nullptr;
}

namespace {
// A reader connection the calling thread keeps, with its read transaction open, between a
// store's pinReadSnapshot and unpinReadSnapshot.
struct PinnedRead {
    ReaderPool::Lease lease;
    int depth = 0;
};

std::unordered_map<const SQLiteStore*, PinnedRead>& pinnedReads()
{
    thread_local std::unordered_map<const SQLiteStore*, PinnedRead> pins;
    return pins;
}
} // namespace

bool SQLiteStore::read(Error* error, bool transaction, const std::function<bool(Connection&)>& body)
{
    if (m_inMemory)
        return body(m_connection); // the coordinator holds its lock for these reads
    auto& pins = pinnedReads();
    if (const auto pinned = pins.find(this); pinned != pins.end())
        return body(pinned->second.lease.connection());
    ReaderPool::Lease lease = m_readers.acquire(error);
    if (!lease)
        return false;
    Connection& connection = lease.connection();
    if (transaction && !connection.execute(QStringLiteral("BEGIN"), error))
        return false;
    const bool ok = body(connection);
    if (transaction)
        connection.rollback(); // a read transaction has nothing to keep
    return ok;
}

bool SQLiteStore::pinReadSnapshot(Error* error)
{
    if (m_inMemory)
        return true;
    auto& pins = pinnedReads();
    if (const auto pinned = pins.find(this); pinned != pins.end()) {
        ++pinned->second.depth;
        return true;
    }
    ReaderPool::Lease lease = m_readers.acquire(error);
    if (!lease)
        return false;
    // The snapshot is taken at the transaction's first read, so read at once.
    Connection& connection = lease.connection();
    if (!connection.execute(QStringLiteral("BEGIN"), error)
        || !connection.queryValue(QStringLiteral("SELECT count(*) FROM sqlite_master"), error).isValid()) {
        connection.rollback();
        return false;
    }
    pins.emplace(this, PinnedRead{std::move(lease), 1});
    return true;
}

void SQLiteStore::unpinReadSnapshot()
{
    auto& pins = pinnedReads();
    const auto pinned = pins.find(this);
    if (pinned == pins.end() || --pinned->second.depth > 0)
        return;
    pinned->second.lease.connection().rollback();
    pins.erase(pinned);
}

std::optional<StoreRow> SQLiteStore::readRow(const ManagedObjectID& id, Error* error)
{
    return readResult(error, false, [&](Connection& connection) { return readRowWith(connection, id, error); });
}

std::optional<StoreRow> SQLiteStore::readRowWith(Connection& connection, const ManagedObjectID& id, Error* error)
{
    const Table& table = m_schema.tableFor(id.entity());
    Statement* statement = connection.prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE _pk = ?").arg(selectColumns(table), StoreSchema::quoted(table.name)), error);
    if (!statement)
        return std::nullopt;
    statement->bindInt64(1, id.primaryKey());
    bool failed = false;
    if (!statement->step(error, &failed))
        return std::nullopt;
    const EntityDescription* entity = m_schema.entityForNumber(int(statement->int64(1)));
    if (!entity)
        entity = id.entity();
    StoreRow row = rowFromStatement(*statement, table, entity);
    statement->reset();
    return row;
}

namespace {
constexpr qsizetype kKeysPerRowsRead = 500; // well under SQLite's limit on bound parameters
} // namespace

bool SQLiteStore::readsRowsInOneStatement(const QList<ManagedObjectID>& ids) const
{
    return ids.size() <= kKeysPerRowsRead && std::all_of(ids.cbegin(), ids.cend(), [&](const ManagedObjectID& id) {
               return &m_schema.tableFor(id.entity()) == &m_schema.tableFor(ids.first().entity());
           });
}

std::optional<QList<StoreRow>> SQLiteStore::readRows(const QList<ManagedObjectID>& ids, Error* error)
{
    // Several statements: one read transaction, so the rows come from one snapshot. One statement
    // is one snapshot by itself, and the transaction's BEGIN and ROLLBACK would be two more.
    return readResult(error, !readsRowsInOneStatement(ids), [&](Connection& connection) { return readRowsWith(connection, ids, error); });
}

std::optional<QList<StoreRow>> SQLiteStore::readRowsWith(Connection& connection, const QList<ManagedObjectID>& ids, Error* error)
{
    QList<StoreRow> rows;
    rows.reserve(ids.size());
    if (!stepRowsOfKeys(connection, ids, error, [&](Statement& statement, const Table& table, const EntityDescription* entity) {
            rows.append(rowFromStatement(statement, table, entity));
        }))
        return std::nullopt;
    return rows;
}

bool SQLiteStore::readRowsInto(const QList<ManagedObjectID>& ids, StoreRowReceiver& receiver, Error* error)
{
    const bool oneStatement = readsRowsInOneStatement(ids);
    return read(error, !oneStatement, [&](Connection& connection) {
        return stepRowsOfKeys(connection, ids, error, [&](Statement& statement, const Table& table, const EntityDescription* entity) {
            handRow(statement, table, entity, receiver);
        });
    });
}

bool SQLiteStore::stepRowsOfKeys(Connection& connection, const QList<ManagedObjectID>& ids, Error* error,
                                 const std::function<void(Statement&, const Table&, const EntityDescription*)>& onRow)
{
    constexpr qsizetype kKeysPerRead = kKeysPerRowsRead;
    QHash<const Table*, QList<qint64>> keysByTable;
    for (const ManagedObjectID& id : ids)
        if (!id.isTemporaryID())
            keysByTable[&m_schema.tableFor(id.entity())].append(id.primaryKey());
    for (auto it = keysByTable.cbegin(); it != keysByTable.cend(); ++it) {
        const Table& table = *it.key();
        for (qsizetype start = 0; start < it->size(); start += kKeysPerRead) {
            const QList<qint64> keys = it->mid(start, kKeysPerRead);
            QStringList marks(keys.size(), QStringLiteral("?"));
            Statement* statement =
                connection.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE _pk IN (%3)")
                                       .arg(selectColumns(table), StoreSchema::quoted(table.name), marks.join(QLatin1Char(','))),
                                   error);
            if (!statement)
                return false;
            for (qsizetype i = 0; i < keys.size(); ++i)
                statement->bindInt64(int(i) + 1, keys[i]);
            bool failed = false;
            while (statement->step(error, &failed))
                if (const EntityDescription* entity = m_schema.entityForNumber(int(statement->int64(1))))
                    onRow(*statement, table, entity);
            if (failed)
                return false;
        }
    }
    return true;
}

std::optional<QList<ManagedObjectID>> SQLiteStore::readRelated(const ManagedObjectID& id, const RelationshipDescription& relationship,
                                                               Error* error)
{
    return readResult(error, false, [&](Connection& connection) { return readRelatedWith(connection, id, relationship, error); });
}

std::optional<QList<ManagedObjectID>> SQLiteStore::readRelatedWith(Connection& connection, const ManagedObjectID& id,
                                                                   const RelationshipDescription& relationship, Error* error)
{
    QString sql;
    const EntityDescription* destination = relationship.destinationEntity();
    bool readsEntity = true;
    if (const JoinTable* join = m_schema.joinTableFor(&relationship)) {
        const bool owner = join->relationship == &relationship;
        sql = owner ? QStringLiteral("SELECT dst, dst_ent FROM %1 WHERE src = ?")
                    : QStringLiteral("SELECT src, src_ent FROM %1 WHERE dst = ?");
        sql = sql.arg(StoreSchema::quoted(join->name));
    } else {
        const Table& table = m_schema.tableFor(destination);
        // A table that holds only the destination entity needs no entity test, so the foreign
        // key's index answers alone; elsewhere the test never chooses the index.
        readsEntity = table.root != destination || !destination->subentities().isEmpty();
        sql = readsEntity ? QStringLiteral("SELECT _pk, _ent FROM %1 WHERE %2 = ? AND +_ent IN %3")
                                .arg(StoreSchema::quoted(table.name), StoreSchema::quoted(relationship.inverseRelationship()->name()),
                                     m_schema.entityNumberList(destination, true))
                          : QStringLiteral("SELECT _pk FROM %1 WHERE %2 = ?")
                                .arg(StoreSchema::quoted(table.name), StoreSchema::quoted(relationship.inverseRelationship()->name()));
    }
    Statement* statement = connection.prepare(sql, error);
    if (!statement)
        return std::nullopt;
    statement->bindInt64(1, id.primaryKey());
    QList<ManagedObjectID> result;
    bool failed = false;
    sqlite3_stmt* const handle = statement->handle(); // a large set reads thousands of keys
    while (statement->step(error, &failed)) {
        const EntityDescription* entity = readsEntity ? m_schema.entityForNumber(int(sqlite3_column_int64(handle, 1))) : destination;
        result.append(permanentID(entity ? entity : destination, sqlite3_column_int64(handle, 0)));
    }
    if (failed)
        return std::nullopt;
    return result;
}

std::optional<QList<StoreRow>> SQLiteStore::readRelatedRows(const ManagedObjectID& owner, const RelationshipDescription& relationship,
                                                            Error* error)
{
    QList<StoreRow> rows;
    if (!stepRelatedRows(owner, relationship, error, [&](Statement& statement, const Table& table, const EntityDescription* entity) {
            rows.append(rowFromStatement(statement, table, entity));
        }))
        return std::nullopt;
    return rows;
}

bool SQLiteStore::readRelatedRowsInto(const ManagedObjectID& owner, const RelationshipDescription& relationship, StoreRowReceiver& receiver,
                                      Error* error, qsizetype limit)
{
    return stepRelatedRows(
        owner, relationship, error,
        [&](Statement& statement, const Table& table, const EntityDescription* entity) { handRow(statement, table, entity, receiver); },
        limit);
}

bool SQLiteStore::stepRelatedRows(const ManagedObjectID& owner, const RelationshipDescription& relationship, Error* error,
                                  const std::function<void(Statement&, const Table&, const EntityDescription*)>& onRow, qsizetype limit)
{
    if (m_schema.joinTableFor(&relationship)) {
        return read(error, true, [&](Connection& connection) {
            const auto ids = readRelatedWith(connection, owner, relationship, error);
            return ids && stepRowsOfKeys(connection, *ids, error, onRow);
        });
    }
    return read(error, false, [&](Connection& connection) {
        const EntityDescription* destination = relationship.destinationEntity();
        const Table& table = m_schema.tableFor(destination);
        const bool holdsOtherEntities = table.root != destination || !table.root->subentities().isEmpty();
        Statement* statement = connection.prepare(relatedRowsSql(relationship, limit), error);
        if (!statement)
            return false;
        statement->bindInt64(1, owner.primaryKey());
        bool failed = false;
        while (statement->step(error, &failed)) {
            // Every row of a table of one entity is of that entity.
            if (!holdsOtherEntities)
                onRow(*statement, table, destination);
            else if (const EntityDescription* entity = m_schema.entityForNumber(int(statement->int64(1))))
                onRow(*statement, table, entity);
        }
        return !failed;
    });
}

QString SQLiteStore::relatedRowsSql(const RelationshipDescription& relationship, qsizetype limit) const
{
    std::lock_guard lock(m_relatedRowsSqlMutex);
    QString& sql = m_relatedRowsSql[qMakePair(&relationship, limit)];
    if (!sql.isEmpty())
        return sql;
    const EntityDescription* destination = relationship.destinationEntity();
    const Table& table = m_schema.tableFor(destination);
    const bool holdsOtherEntities = table.root != destination || !table.root->subentities().isEmpty();
    QString columns = selectColumns(table);
    // Every row of a table of one entity is of that entity, which stepRelatedRows takes without
    // reading the column: a constant in its place spares reading it from every row.
    const QLatin1String entityColumns("_pk, _ent, ");
    if (!holdsOtherEntities && columns.startsWith(entityColumns))
        columns.replace(0, entityColumns.size(), QStringLiteral("_pk, 0, "));
    sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
              .arg(columns, StoreSchema::quoted(table.name), StoreSchema::quoted(relationship.inverseRelationship()->name()));
    // The entity test only where the table holds other entities, and never choosing the index.
    if (holdsOtherEntities)
        sql += QStringLiteral(" AND +_ent IN ") + m_schema.entityNumberList(destination, true);
    if (limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    return sql;
}

QString SQLiteStore::sortJoins(const FetchPlan& plan, QStringList* order) const
{
    QString joins;
    QHash<QString, QString> aliasByRelationship;
    bool joined = false;
    for (const SortKey& key : plan.sort) {
        QString alias = QStringLiteral("t0");
        if (!key.throughRelationship.isEmpty()) {
            joined = true;
            alias = aliasByRelationship.value(key.throughRelationship);
            if (alias.isEmpty()) {
                const PropertySlot* slot = plan.entity->slotNamed(key.throughRelationship);
                alias = QStringLiteral("sort%1").arg(aliasByRelationship.size() + 1); // apart from the predicate's aliases
                aliasByRelationship.insert(key.throughRelationship, alias);
                joins += QStringLiteral(" LEFT JOIN %1 %2 ON %2._pk = t0.%3")
                             .arg(StoreSchema::quoted(m_schema.tableFor(slot->relationship->destinationEntity()).name), alias,
                                  StoreSchema::quoted(key.throughRelationship));
            }
        }
        order->append(alias + QLatin1Char('.') + StoreSchema::quoted(key.attributeName)
                      + (key.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    }
    // Ties keep the order of the keys, as an in-memory sort of rows read in key order would.
    if (joined)
        order->append(QStringLiteral("t0._pk"));
    return joins;
}

std::optional<QHash<ManagedObjectID, QList<ManagedObjectID>>>
SQLiteStore::readRelatedOfMany(const QList<ManagedObjectID>& owners, const RelationshipDescription& relationship, Error* error)
{
    constexpr qsizetype kOwnersPerRead = 500; // well under SQLite's limit on bound parameters
    const EntityDescription* destination = relationship.destinationEntity();
    // Columns: destination key, destination entity number (or none), owner key.
    QString sql;
    bool readsEntity = true;
    if (const JoinTable* join = m_schema.joinTableFor(&relationship)) {
        const bool owner = join->relationship == &relationship;
        sql = owner ? QStringLiteral("SELECT dst, dst_ent, src FROM %1 WHERE src IN (%2)")
                    : QStringLiteral("SELECT src, src_ent, dst FROM %1 WHERE dst IN (%2)");
        sql = sql.arg(StoreSchema::quoted(join->name), QStringLiteral("%1"));
    } else {
        const Table& table = m_schema.tableFor(destination);
        const QString foreignKey = StoreSchema::quoted(relationship.inverseRelationship()->name());
        // A table that holds only the destination entity needs no entity test, so the foreign
        // key's index answers alone.
        readsEntity = table.root != destination || !destination->subentities().isEmpty();
        sql = readsEntity
            ? QStringLiteral("SELECT _pk, _ent, %1 FROM %2 WHERE %1 IN (%4) AND +_ent IN %3")
                  .arg(foreignKey, StoreSchema::quoted(table.name), m_schema.entityNumberList(destination, true), QStringLiteral("%1"))
            : QStringLiteral("SELECT _pk, 0, %1 FROM %2 WHERE %1 IN (%3)")
                  .arg(foreignKey, StoreSchema::quoted(table.name), QStringLiteral("%1"));
    }
    QHash<qint64, ManagedObjectID> ownerByKey;
    ownerByKey.reserve(owners.size());
    QList<qint64> keys;
    for (const ManagedObjectID& id : owners)
        if (!id.isTemporaryID() && id.storeNumber() == m_storeNumber && !ownerByKey.contains(id.primaryKey())) {
            ownerByKey.insert(id.primaryKey(), id);
            keys.append(id.primaryKey());
        }
    QHash<ManagedObjectID, QList<ManagedObjectID>> related;
    // On a reader, as every read: the writer may be saving on another thread meanwhile (and its
    // open transaction is no snapshot to read). Several reads share one read transaction.
    const bool readOk = read(error, keys.size() > kOwnersPerRead, [&](Connection& connection) {
        for (qsizetype start = 0; start < keys.size(); start += kOwnersPerRead) {
            const QList<qint64> chunk = keys.mid(start, kOwnersPerRead);
            const QStringList marks(chunk.size(), QStringLiteral("?"));
            Statement* statement = connection.prepare(sql.arg(marks.join(QLatin1Char(','))), error);
            if (!statement)
                return false;
            for (qsizetype i = 0; i < chunk.size(); ++i)
                statement->bindInt64(int(i) + 1, chunk[i]);
            bool failed = false;
            qint64 ownerKey = 0;
            QList<ManagedObjectID>* destinations = nullptr; // rows come grouped by owner: look it up once per group
            while (statement->step(error, &failed)) {
                const EntityDescription* entity = readsEntity ? m_schema.entityForNumber(int(statement->int64(1))) : destination;
                if (!destinations || statement->int64(2) != ownerKey) {
                    ownerKey = statement->int64(2);
                    destinations = &related[ownerByKey.value(ownerKey)];
                }
                destinations->append(permanentID(entity ? entity : destination, statement->int64(0)));
            }
            if (failed)
                return false;
        }
        return true;
    });
    if (!readOk)
        return std::nullopt;
    return related;
}

std::optional<FetchedRows> SQLiteStore::fetchRows(const FetchPlan& plan, Error* error)
{
    return readResult(error, false, [&](Connection& connection) { return fetchRowsWith(connection, plan, error); });
}

std::optional<FetchedRows> SQLiteStore::fetchRowsWith(Connection& connection, const FetchPlan& plan, Error* error)
{
    const auto fetch = prepareFetch(connection, plan, error);
    if (!fetch)
        return std::nullopt;
    const Table& table = *fetch->table;
    FetchedRows fetched;
    fetched.needsFiltering = fetch->needsFiltering;
    bool failed = false;
    while (fetch->statement->step(error, &failed)) {
        if (fetch->keysOnly) {
            const EntityDescription* entity =
                fetch->singleEntityTable ? table.root : m_schema.entityForNumber(int(fetch->statement->int64(1)));
            fetched.rows.append(StoreRow{permanentID(entity ? entity : plan.entity, fetch->statement->int64(0)), {}, 0});
            continue;
        }
        const EntityDescription* entity = m_schema.entityForNumber(int(fetch->statement->int64(1)));
        fetched.rows.append(rowFromStatement(*fetch->statement, table, entity ? entity : plan.entity));
    }
    if (failed)
        return std::nullopt;
    return fetched;
}

std::optional<bool> SQLiteStore::fetchRowsInto(const FetchPlan& plan, StoreRowReceiver& receiver, Error* error)
{
    FetchPlan withValues = plan;
    withValues.keysOnly = false;
    std::optional<bool> needsFiltering;
    if (!read(error, false, [&](Connection& connection) {
            const auto fetch = prepareFetch(connection, withValues, error);
            if (!fetch)
                return false;
            bool failed = false;
            while (fetch->statement->step(error, &failed)) {
                const EntityDescription* entity = m_schema.entityForNumber(int(fetch->statement->int64(1)));
                handRow(*fetch->statement, *fetch->table, entity ? entity : plan.entity, receiver);
            }
            if (failed)
                return false;
            needsFiltering = fetch->needsFiltering;
            return true;
        }))
        return std::nullopt;
    return needsFiltering;
}

namespace {
std::atomic<quint64>& sqliteStorePredicatesCompiled()
{
    static std::atomic<quint64> count{0};
    return count;
}
} // namespace

quint64 SQLiteStore::predicatesCompiled()
{
    return sqliteStorePredicatesCompiled().load(std::memory_order_relaxed);
}

std::optional<SQLiteStore::PreparedFetch> SQLiteStore::prepareFetch(Connection& connection, const FetchPlan& plan, Error* error)
{
    PreparedFetch fetch;
    fetch.table = &m_schema.tableFor(plan.entity);
    std::optional<FetchShapeCache::Key> key;
    std::optional<FetchShapeCache::Hit> hit = m_fetchShapes.findForPlan(plan, &key);
    if (hit && FetchShapeCache::isChecking()) {
        FetchStatement compiled;
        QVariantList bindings;
        if (!writeFetchStatement(plan, &compiled, &bindings, error))
            return std::nullopt;
        bool same = compiled.sql == hit->statement.sql && compiled.needsFiltering == hit->statement.needsFiltering
            && compiled.keysOnly == hit->statement.keysOnly && compiled.singleEntityTable == hit->statement.singleEntityTable
            && bindings.size() == hit->bindings.size();
        for (qsizetype i = 0; same && i < bindings.size(); ++i)
            same = BoundValue::of(bindings[i]) == BoundValue::of(hit->bindings[i]);
        if (!same)
            qFatal("The statement cached for the fetch shape %s differs from compiling the fetch: %s",
                   qPrintable(key ? key->text : hit->statement.sql), qPrintable(compiled.sql));
    }
    FetchStatement statement;
    QVariantList bindings;
    if (hit) {
        statement = std::move(hit->statement);
        bindings = std::move(hit->bindings);
    } else {
        if (!writeFetchStatement(plan, &statement, &bindings, error))
            return std::nullopt;
        sqliteStorePredicatesCompiled().fetch_add(1, std::memory_order_relaxed);
        if (key)
            m_fetchShapes.learn(*key, statement, bindings);
    }
    fetch.needsFiltering = statement.needsFiltering;
    fetch.keysOnly = statement.keysOnly;
    fetch.singleEntityTable = statement.singleEntityTable;
    fetch.statement = connection.prepare(statement.sql, error);
    if (!fetch.statement)
        return std::nullopt;
    for (qsizetype i = 0; i < bindings.size(); ++i)
        fetch.statement->bindVariant(int(i) + 1, bindings[i]);
    return fetch;
}

bool SQLiteStore::writeFetchStatement(const FetchPlan& plan, FetchStatement* statement, QVariantList* bindings, Error* error) const
{
    const Table& table = m_schema.tableFor(plan.entity);
    QString from = StoreSchema::quoted(table.name) + QStringLiteral(" t0");
    QStringList conditions;
    if (plan.predicate) {
        const StorePredicateSchema predicateSchema(m_schema, m_storeNumber);
        const auto compiled = PredicateSqlCompiler(predicateSchema).compile(*plan.predicate, plan.entity->name(), error);
        if (!compiled)
            return false;
        from = compiled->from;
        conditions.append(QLatin1Char('(') + compiled->where + QLatin1Char(')'));
        *bindings = compiled->bindings;
        statement->needsFiltering = compiled->residual.has_value();
    }
    // With a predicate, the entity test must not choose the index: SQLite, without statistics,
    // took the two-valued entity index over a unique or folded one and read every row of the
    // entity (a category by full name among 10,000 accounts: 1.6 ms instead of 10 us). The
    // unary plus leaves the predicate's own indexes to drive the search.
    if (table.root != plan.entity || !table.root->subentities().isEmpty())
        conditions.append((plan.predicate ? QStringLiteral("+t0._ent IN ") : QStringLiteral("t0._ent IN "))
                          + m_schema.entityNumberList(plan.entity, plan.includesSubentities));
    statement->keysOnly = plan.keysOnly && !statement->needsFiltering;
    // Keys alone: the key and, where the table holds several entities, the entity. The update
    // count comes with the values when the object loads, so an index on the sorted column
    // answers the whole read without visiting the table's rows.
    statement->singleEntityTable = table.root->subentities().isEmpty();
    const QString columns = !statement->keysOnly ? table.aliasedSelectList
        : statement->singleEntityTable           ? QStringLiteral("t0._pk")
                                                 : QStringLiteral("t0._pk, t0._ent");
    QStringList order;
    QString sql = QStringLiteral("SELECT %1 FROM %2%3").arg(columns, from, sortJoins(plan, &order));
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    if (plan.limit > 0 && !statement->needsFiltering)
        sql += QStringLiteral(" LIMIT %1").arg(plan.limit);
    statement->sql = std::move(sql);
    return true;
}

std::optional<qint64> SQLiteStore::countRows(const FetchPlan& plan, Error* error)
{
    const Table& table = m_schema.tableFor(plan.entity);
    const QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE _ent IN %2")
                            .arg(StoreSchema::quoted(table.name), m_schema.entityNumberList(plan.entity, plan.includesSubentities));
    QVariant count;
    Error failure;
    if (!read(error, false, [&](Connection& connection) {
            count = connection.queryValue(sql, &failure);
            return !failure;
        })) {
        if (failure)
            setError(error, failure);
        return std::nullopt;
    }
    return count.toLongLong();
}

// Keys asked for between saves (an object's permanent id as it is inserted) come from a block
// reserved at once: reserving each alone was a write of its own for every inserted object, most of
// an import's cost. A block is committed before its keys are handed out, so no later reservation,
// of this store or of the next one to open the file, reaches them; keys never handed out are gaps,
// as a deleted object's are. Within a save the keys are reserved as part of it, exactly as many,
// since the save may roll back.
constexpr qint64 kReservedKeyBlock = 256;

std::optional<qint64> SQLiteStore::allocateKeys(const EntityDescription* entity, qint64 count, Error* error)
{
    const bool standalone = sqlite3_get_autocommit(m_connection.handle()) != 0;
    if (standalone)
        switchToWriteAheadLog(); // a write of its own, not part of a save
    const Table& table = m_schema.tableFor(entity);
    if (standalone) {
        ReservedKeys& reserved = m_reservedKeys[table.name];
        if (reserved.end - reserved.next >= count) {
            const qint64 first = reserved.next;
            reserved.next += count;
            return first;
        }
    }
    const QVariant current =
        m_connection.queryValue(QStringLiteral("SELECT max FROM _sequences WHERE tbl = '%1'").arg(table.name), nullptr);
    qint64 first = current.isValid() ? current.toLongLong() + 1 : 0;
    if (!current.isValid()) {
        const QVariant highest =
            m_connection.queryValue(QStringLiteral("SELECT max(_pk) FROM %1").arg(StoreSchema::quoted(table.name)), nullptr);
        first = (highest.isValid() ? highest.toLongLong() : 0) + 1;
    }
    const qint64 reserving = standalone ? std::max(count, kReservedKeyBlock) : count;
    Statement* update = m_connection.prepare(QStringLiteral("INSERT OR REPLACE INTO _sequences (tbl, max) VALUES (?, ?)"), error);
    if (!update)
        return std::nullopt;
    update->bindText(1, table.name);
    update->bindInt64(2, first + reserving - 1);
    bool failed = false;
    Connection::runWriteHook();
    update->step(error, &failed);
    if (failed)
        return std::nullopt;
    if (standalone)
        m_reservedKeys[table.name] = ReservedKeys{first + count, first + reserving};
    return first;
}

namespace {
// Asks for what writing the changes ahead will read while SQLite writes this one: each object's
// values lie in memory of their own, far apart in a large save, and waiting for them was half of
// the write's own time outside SQLite. Three steps, each a row nearer: the object (where its
// values vector starts), the values, and the text of its strings.
void prefetchChangesAhead(const std::vector<ObjectChange>& changes, size_t index)
{
    constexpr size_t kObjectsAhead = 8;
    constexpr size_t kValuesAhead = 4;
    constexpr size_t kTextAhead = 2;
    const auto valuesAhead = [&](size_t ahead) { return index + ahead < changes.size() ? changes[index + ahead].values : nullptr; };
    if (const std::vector<QVariant>* values = valuesAhead(kObjectsAhead))
        __builtin_prefetch(values);
    if (const std::vector<QVariant>* values = valuesAhead(kValuesAhead)) {
        const char* first = reinterpret_cast<const char*>(values->data());
        const char* end = reinterpret_cast<const char*>(values->data() + values->size());
        for (const char* line = first; line < end; line += 64)
            __builtin_prefetch(line);
    }
    if (const std::vector<QVariant>* values = valuesAhead(kTextAhead)) {
        // Found by the entity's slots: asking each value for its type is a call per value.
        for (const PropertySlot& slot : changes[index + kTextAhead].id.entity()->propertySlots())
            if (slot.attribute && slot.attribute->type() == AttributeType::String && size_t(slot.valueIndex) < values->size())
                if (const QVariant& value = (*values)[size_t(slot.valueIndex)]; value.isValid())
                    __builtin_prefetch(static_cast<const QString*>(value.constData())->constData());
    }
}
} // namespace

// The key in the file of an id a save writes: its own, or the one the save assigned (0 for none).
class AssignedKeys {
public:
    explicit AssignedKeys(const TemporaryIDRenaming& assigned) : m_assigned(assigned) {}
    qint64 keyOf(const ManagedObjectID& id) const
    {
        if (!id.isTemporaryID())
            return id.primaryKey();
        const ManagedObjectID* assigned = m_assigned.find(id);
        return assigned ? assigned->primaryKey() : 0;
    }

private:
    const TemporaryIDRenaming& m_assigned;
};

// The canonical text of a decimal as Decimal::toString prints it (the stored form), written into
// `out` (ASCII) instead of a string made and freed per value.
void sqliteStoreWriteDecimalText(const Decimal& value, std::string& out)
{
    if (value.isNaN()) {
        out.assign("NaN");
        return;
    }
    constexpr quint64 TenTo19 = 10000000000000000000ULL;
    const auto writeBackward = [](char* end, quint64 word, int width) {
        char* cursor = end;
        do {
            *--cursor = char('0' + int(word % 10));
            word /= 10;
        } while (word != 0);
        while (end - cursor < width)
            *--cursor = '0';
        return cursor;
    };
    // At most 38 digits: below 10^19 one group, else two (the high group is below 10^19).
    const unsigned __int128 magnitude = (static_cast<unsigned __int128>(value.mantissaHigh()) << 64) | value.mantissaLow();
    char buffer[40];
    char* const end = buffer + sizeof(buffer);
    const char* digits;
    if (magnitude < TenTo19)
        digits = writeBackward(end, quint64(magnitude), 0);
    else
        digits = writeBackward(writeBackward(end, quint64(magnitude % TenTo19), 19), quint64(magnitude / TenTo19), 0);
    const int digitCount = int(end - digits);
    const int exponent = value.exponent();
    out.clear();
    if (value.isNegative())
        out += '-';
    if (exponent >= 0) {
        out.append(digits, size_t(digitCount));
        if (magnitude != 0)
            out.append(size_t(exponent), '0');
    } else if (digitCount > -exponent) {
        const int integerDigits = digitCount + exponent;
        out.append(digits, size_t(integerDigits));
        out += '.';
        out.append(digits + integerDigits, size_t(-exponent));
    } else {
        out += "0.";
        out.append(size_t(-exponent - digitCount), '0');
        out.append(digits, size_t(digitCount));
    }
}

std::string& SQLiteStore::writtenTextBuffer(int parameter)
{
    // Each parameter has a buffer of its own that keeps its room from row to row: the text is
    // written there as UTF-8 and SQLite reads it in place when it steps, instead of a string
    // made and freed per value and SQLite's copy of it. A buffer never moves once made: the
    // parameters bound before this one point into theirs until the step, and a short text lives
    // inside its string, so strings held by value in a table that grows here would leave them
    // pointing into freed memory.
    if (size_t(parameter) >= m_writtenText.size())
        m_writtenText.resize(size_t(parameter) + 1);
    std::unique_ptr<std::string>& slot = m_writtenText[size_t(parameter)];
    if (!slot)
        slot = std::make_unique<std::string>();
    return *slot;
}

void SQLiteStore::bindWrittenText(Statement& statement, int parameter, QStringView text)
{
    std::string& buffer = writtenTextBuffer(parameter);
    // ASCII (almost every stored text) byte by byte, decided over the whole text first so that
    // both loops run without a branch per character.
    const char16_t* units = text.utf16();
    const size_t length = size_t(text.size());
    char16_t high = 0;
    for (size_t i = 0; i < length; ++i)
        high |= units[i];
    if (high < 0x80) {
        buffer.resize(length);
        char* out = buffer.data();
        for (size_t i = 0; i < length; ++i)
            out[i] = char(units[i]);
    } else {
        const QByteArray utf8 = text.toUtf8();
        buffer.assign(utf8.constData(), size_t(utf8.size()));
    }
    statement.bindUtf8InPlace(parameter, buffer.data(), int(buffer.size()));
}

bool SQLiteStore::bindValue(Statement& statement, int parameter, const AttributeDescription& attribute, const QVariant& value, Error* error)
{
    if (!value.isValid()) {
        statement.bindNull(parameter);
        return true;
    }
    switch (attribute.type()) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        statement.bindInt64(parameter, value.toLongLong());
        break;
    case AttributeType::Boolean:
        statement.bindInt64(parameter, value.toBool() ? 1 : 0);
        break;
    case AttributeType::Double:
        statement.bindDouble(parameter, value.toDouble());
        break;
    case AttributeType::String:
        if (value.typeId() == QMetaType::QString)
            bindWrittenText(statement, parameter, *static_cast<const QString*>(value.constData()));
        else
            bindWrittenText(statement, parameter, value.toString());
        break;
    case AttributeType::Decimal: {
        // Printed straight into the parameter's buffer, as Decimal::toString prints it.
        std::string& buffer = writtenTextBuffer(parameter);
        if (value.metaType() == QMetaType::fromType<Decimal>())
            sqliteStoreWriteDecimalText(*static_cast<const Decimal*>(value.constData()), buffer);
        else
            sqliteStoreWriteDecimalText(value.value<Decimal>(), buffer);
        statement.bindUtf8InPlace(parameter, buffer.data(), int(buffer.size()));
        break;
    }
    case AttributeType::Date:
        statement.bindDouble(parameter, value.value<Date>().timeIntervalSinceReferenceDate());
        break;
    case AttributeType::Binary:
        statement.bindBlob(parameter, value.toByteArray());
        break;
    case AttributeType::Transformable: {
        const auto data = StoreValueTransformer::transformedValue(attribute.valueTransformerName(), value);
        if (!data)
            return setError(error,
                            Error::make(ORVObjectStoreErrorDomain, ORVUnknownValueTransformerError,
                                        QStringLiteral("The value of %1 could not be transformed for the store (transformer \"%2\").")
                                            .arg(attribute.name(), attribute.valueTransformerName())));
        statement.bindBlob(parameter, *data);
        break;
    }
    }
    return true;
}

// The table columns an update writes: those of values that differ from the stored ones (every
// value of the entity when they are not known or the save overwrites), with the destination
// entity column beside a to-one key. Unwritten columns keep their indexes untouched.
std::vector<bool> SQLiteStore::columnsToWrite(const ObjectChange& change, bool everyValue) const
{
    const EntityDescription* entity = change.id.entity();
    const EntityLayout& layout = m_schema.layoutFor(entity);
    std::vector<bool> written(m_schema.tableFor(entity).columns.size(), false);
    for (const PropertySlot& slot : entity->propertySlots()) {
        if (slot.valueIndex < 0)
            continue;
        const size_t index = size_t(slot.valueIndex);
        if (!everyValue && change.storedValues && (*change.values)[index] == (*change.storedValues)[index])
            continue;
        written[size_t(layout.columnForValue[index])] = true;
        if (const int entityColumn = layout.entityColumnForValue[index]; entityColumn >= 0)
            written[size_t(entityColumn)] = true;
    }
    return written;
}

// Statement text per (table, kind, written columns); kind 0 inserts every column, 1 updates
// regardless of the row's version, 2 updates only the version that was read.
const QString& SQLiteStore::writeStatement(const Table& table, int kind, const std::vector<bool>& written)
{
    QByteArray key = table.name.toUtf8() + char('0' + kind);
    for (const bool column : written)
        key += column ? '1' : '0';
    constexpr qsizetype kMaxWriteStatements = 1024; // texts only; prepared ones are bounded by the connection
    if (m_writeStatements.size() >= kMaxWriteStatements && !m_writeStatements.contains(key))
        m_writeStatements.clear();
    QString& sql = m_writeStatements[key];
    if (!sql.isEmpty())
        return sql;
    QStringList columns;
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (written[i])
            columns.append(StoreSchema::quoted(table.columns[i].name));
    if (kind == 0) {
        sql = QStringLiteral("INSERT INTO %1 (_pk, _ent, _opt, %2) VALUES (?, ?, ?%3)")
                  .arg(StoreSchema::quoted(table.name), columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size()));
        return sql;
    }
    // The key and the entity never change: leaving them out spares the primary key and the
    // entity index.
    QString assignments = QStringLiteral("_opt = ?");
    for (const QString& column : std::as_const(columns))
        assignments += QStringLiteral(", ") + column + QStringLiteral(" = ?");
    sql = QStringLiteral("UPDATE %1 SET %2 WHERE _pk = ?%3")
              .arg(StoreSchema::quoted(table.name), assignments, kind == 1 ? QString() : QStringLiteral(" AND _opt = ?"));
    return sql;
}

Statement* SQLiteStore::insertStatementFor(const Table& table, Error* error)
{
    // The insert naming every column, kept for the save under way while the connection keeps
    // it prepared: building its cache key and looking its text up per row cost more than
    // binding the row.
    CachedInsert& cached = m_insertStatements[&table];
    if (cached.statement && cached.evictions == m_connection.evictions()) {
        cached.statement->resetKeepingBindings();
        return cached.statement;
    }
    if (cached.sql.isEmpty())
        cached.sql = writeStatement(table, 0, std::vector<bool>(table.columns.size(), true));
    cached.statement = m_connection.prepare(cached.sql, error);
    cached.evictions = m_connection.evictions();
    return cached.statement;
}

bool SQLiteStore::writeObject(const ObjectChange& change, bool insert, bool overwrite, const AssignedKeys& assigned, Error* error)
{
    const EntityDescription* entity = change.id.entity();
    const Table& table = m_schema.tableFor(entity);
    const EntityLayout& layout = m_schema.layoutFor(entity);
    // An insert names every column (those of other entities of the table stay NULL); an
    // overwrite writes the object's whole state over whatever the row holds now.
    std::vector<bool> written;
    if (!insert)
        written = columnsToWrite(change, overwrite);
    // Every parameter is bound below, nulls included, so the statement keeps its bindings
    // between rows instead of clearing them.
    Statement* statement =
        insert ? insertStatementFor(table, error) : m_connection.prepare(writeStatement(table, overwrite ? 1 : 2, written), error);
    if (!statement)
        return false;
    // Parameter of each written column, after the leading key/entity/version parameters (0:
    // not written). An insert writes every column in order.
    const int leading = insert ? 3 : 1;
    std::vector<int> parameterOf;
    int parameters = leading;
    if (insert) {
        parameters += int(table.columns.size());
    } else {
        parameterOf.assign(table.columns.size(), 0);
        for (size_t i = 0; i < written.size(); ++i)
            if (written[i])
                parameterOf[i] = ++parameters;
    }
    const auto parameterOfColumn = [&](int column) { return insert ? leading + 1 + column : parameterOf[size_t(column)]; };
    const qint64 key = assigned.keyOf(change.id);
    if (insert) {
        statement->bindInt64(1, key);
        statement->bindInt64(2, layout.number);
        statement->bindInt64(3, 0);
        for (const int column : layout.unusedColumns) // other entities' columns of the table
            statement->bindNull(parameterOfColumn(column));
    } else {
        statement->bindInt64(1, change.version + 1);
    }
    for (const PropertySlot& slot : entity->propertySlots()) {
        if (slot.valueIndex < 0)
            continue;
        const int parameter = parameterOfColumn(layout.columnForValue[size_t(slot.valueIndex)]);
        if (parameter == 0)
            continue;
        const QVariant& value = (*change.values)[size_t(slot.valueIndex)];
        if (slot.attribute) {
            if (!bindValue(*statement, parameter, *slot.attribute, value, error))
                return false;
        } else {
            const int entityColumn = layout.entityColumnForValue[size_t(slot.valueIndex)];
            if (!value.isValid()) {
                statement->bindNull(parameter);
                if (entityColumn >= 0)
                    statement->bindNull(parameterOfColumn(entityColumn));
                continue;
            }
            const ManagedObjectID destination = value.value<ManagedObjectID>();
            statement->bindInt64(parameter, assigned.keyOf(destination));
            if (entityColumn >= 0)
                statement->bindInt64(parameterOfColumn(entityColumn), m_schema.layoutFor(destination.entity()).number);
        }
    }
    if (!insert) {
        statement->bindInt64(parameters + 1, key);
        if (!overwrite)
            statement->bindInt64(parameters + 2, change.version);
    }
    bool failed = false;
    Connection::runWriteHook();
    statement->step(error, &failed);
    if (failed)
        return false;
    if (!insert && m_connection.changes() == 0) {
        Error conflict = Error::make(NSCocoaErrorDomain, NSManagedObjectMergeError,
                                     QStringLiteral("The object was changed or deleted by someone else since it was read."));
        conflict.setUserInfoValue(QStringLiteral("conflictedObjectURI"), change.id.uriRepresentation());
        return setError(error, conflict);
    }
    return writeJoinRows(change, insert, assigned, error);
}

bool SQLiteStore::writeJoinRows(const ObjectChange& change, bool insert, const AssignedKeys& assigned, Error* error)
{
    const EntityDescription* entity = change.id.entity();
    for (const PropertySlot& slot : entity->propertySlots()) {
        if (slot.kind != PropertySlot::Kind::ToMany || !change.toMany[slot.toManyIndex] || !m_schema.ownsJoinRows(slot.relationship))
            continue;
        const QSet<ManagedObjectID>& destinations = *change.toMany[slot.toManyIndex];
        // A new row has no join rows to clear: its key was never used before (keys only grow,
        // and deleting a row deletes its join rows). Most new rows have none to write either,
        // and a statement per row to find nothing cost a tenth of a bulk insert's writing.
        if (insert && destinations.isEmpty())
            continue;
        const QString table = StoreSchema::quoted(m_schema.joinTableFor(slot.relationship)->name);
        const qint64 key = assigned.keyOf(change.id);
        bool failed = false;
        if (!insert) {
            Statement* clear = m_connection.prepare(QStringLiteral("DELETE FROM %1 WHERE src = ?").arg(table), error);
            if (!clear)
                return false;
            clear->bindInt64(1, key);
            Connection::runWriteHook();
            clear->step(error, &failed);
            if (failed)
                return false;
        }
        const QString insertRow = QStringLiteral("INSERT OR IGNORE INTO %1 (src, src_ent, dst, dst_ent) VALUES (?, ?, ?, ?)").arg(table);
        for (const ManagedObjectID& destination : destinations) {
            Statement* statement = m_connection.prepare(insertRow, error);
            if (!statement)
                return false;
            statement->bindInt64(1, key);
            statement->bindInt64(2, m_schema.layoutFor(entity).number);
            statement->bindInt64(3, assigned.keyOf(destination));
            statement->bindInt64(4, m_schema.layoutFor(destination.entity()).number);
            Connection::runWriteHook();
            statement->step(error, &failed);
            if (failed)
                return false;
        }
    }
    return true;
}

bool SQLiteStore::deleteRow(const ManagedObjectID& id, Error* error)
{
    const Table& table = m_schema.tableFor(id.entity());
    Statement* statement = m_connection.prepare(QStringLiteral("DELETE FROM %1 WHERE _pk = ?").arg(StoreSchema::quoted(table.name)), error);
    if (!statement)
        return false;
    statement->bindInt64(1, id.primaryKey());
    bool failed = false;
    Connection::runWriteHook();
    statement->step(error, &failed);
    if (failed)
        return false;
    for (const PropertySlot& slot : id.entity()->propertySlots()) {
        const JoinTable* join = slot.kind == PropertySlot::Kind::ToMany ? m_schema.joinTableFor(slot.relationship) : nullptr;
        if (!join)
            continue;
        const bool owner = join->relationship == slot.relationship;
        Statement* clear =
            m_connection.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                     .arg(StoreSchema::quoted(join->name), owner ? QStringLiteral("src") : QStringLiteral("dst")),
                                 error);
        if (!clear)
            return false;
        clear->bindInt64(1, id.primaryKey());
        Connection::runWriteHook();
        clear->step(error, &failed);
        if (failed)
            return false;
    }
    return true;
}

bool SQLiteStore::save(const ChangeSet& changes, TemporaryIDRenaming* assigned, Error* error)
{
    TemporaryIDRenaming keys;
    if (!writeChanges(changes, &keys, error) || !commitChanges(error))
        return false;
    if (assigned)
        *assigned = std::move(keys);
    return true;
}

void SQLiteStore::releaseCachedMemory()
{
    m_connection.releaseMemory();
    m_readers.releaseIdleMemory();
}

qint64 SQLiteStore::cachedMemory() const
{
    return m_connection.cachedMemory() + m_readers.idleCachedMemory();
}

void SQLiteStore::prepareReaders(size_t count)
{
    if (m_inMemory)
        return; // its reads use the writer's connection
    m_readers.prepareIdleConnections(count, [](Connection& reader) {
        // A connection reads the whole schema before its first statement; this one is read now.
        Error failure;
        (void)reader.queryValue(QStringLiteral("SELECT count(*) FROM sqlite_master"), &failure);
        return failure.isNull();
    });
}

void SQLiteStore::setBulkWriting(bool bulk)
{
    if (bulk == m_bulkWriting)
        return;
    m_bulkWriting = bulk;
    if (bulk) {
        startBulkCheckpointer();
        return;
    }
    if (m_bulkCheckpointer) {
        m_bulkCheckpointer.reset();
        checkpointPassively();
    }
}

void SQLiteStore::startBulkCheckpointer()
{
    // A store switches to its log at its first write; a bulk write begun before that starts
    // checkpointing from there.
    if (!m_bulkWriting || m_bulkCheckpointer || !m_usesWriteAheadLog || isReadOnly() || m_inMemory)
        return;
    m_bulkCheckpointer = BulkCheckpointer::start(m_connection.handle(), url().toLocalFile(), bulkCheckpointPages, bulkLogLimitPages);
}

void SQLiteStore::checkpointPassively()
{
    if (m_usesWriteAheadLog)
        (void)m_connection.execute(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"), nullptr);
}

bool SQLiteStore::commitChanges(Error* error)
{
    Connection::runWriteHook();
    if (!m_connection.commit(error)) {
        m_connection.rollback();
        return false;
    }
    m_metadataChanged = false;
    // A save written in place switches to the log once it is committed, so the reads and
    // writes that follow work as after any other first write (a read in rollback mode locks
    // the file and checks it for changes at every statement).
    if (std::exchange(m_writingInPlace, false))
        switchToWriteAheadLog();
    return true;
}

void SQLiteStore::rollbackChanges()
{
    m_writingInPlace = false;
    m_connection.rollback();
}

bool SQLiteStore::writeChanges(const ChangeSet& changes, TemporaryIDRenaming* assigned, Error* error)
{
    if (isReadOnly())
        return setError(error,
                        Error::make(NSCocoaErrorDomain, NSFileWriteNoPermissionError,
                                    QStringLiteral("The store %1 is read-only.").arg(url().toLocalFile())));
    const auto fail = [&] {
        m_writingInPlace = false;
        m_connection.rollback();
        return false;
    };
    m_writingInPlace = writesInPlace(changes);
    if (m_writingInPlace)
        keepMissingCounts();
    if (!(m_writingInPlace ? m_connection.begin(error) : beginWrite(error)))
        return false;
    m_insertStatements.clear();
    // Keys for new objects, one reservation per table (a model has few tables: a short list,
    // searched from the table of the previous object, beats a hash probe per object).
    std::vector<std::pair<const EntityDescription*, std::vector<const ObjectChange*>>> newByRoot;
    std::vector<TemporaryIDRenaming::Renamed> keysInOrder;
    keysInOrder.reserve(changes.inserted.size());
    size_t lastRoot = 0;
    for (const ObjectChange& change : changes.inserted) {
        if (!change.id.isTemporaryID())
            continue;
        const EntityDescription* root = change.id.entity()->rootEntity();
        if (lastRoot >= newByRoot.size() || newByRoot[lastRoot].first != root) {
            lastRoot = 0;
            while (lastRoot < newByRoot.size() && newByRoot[lastRoot].first != root)
                ++lastRoot;
            if (lastRoot == newByRoot.size())
                newByRoot.emplace_back(root, std::vector<const ObjectChange*>());
        }
        newByRoot[lastRoot].second.push_back(&change);
    }
    for (const auto& [root, newChanges] : newByRoot) {
        const auto first = allocateKeys(root, qint64(newChanges.size()), error);
        if (!first)
            return fail();
        qint64 next = *first;
        for (const ObjectChange* change : newChanges)
            keysInOrder.push_back({change->id, permanentID(change->id.entity(), next++)});
    }
    TemporaryIDRenaming keys(std::move(keysInOrder));
    {
        const AssignedKeys assignedKeys(keys);
        for (size_t i = 0; i < changes.inserted.size(); ++i) {
            prefetchChangesAhead(changes.inserted, i);
            if (!writeObject(changes.inserted[i], true, true, assignedKeys, error))
                return fail();
        }
        for (const ObjectChange& change : changes.updated)
            if (!writeObject(change, false, changes.overwriteConflicts, assignedKeys, error))
                return fail();
    }
    for (const ManagedObjectID& id : changes.deleted)
        if (!id.isTemporaryID() && !deleteRow(id, error))
            return fail();
    if (m_metadataChanged && !writeMetadata(error))
        return fail();
    *assigned = std::move(keys);
    return true;
}

// Every place a row of the entity's table can be named from: to-one columns whose destination
// shares that table (filtered to the entities that own the column, since sub-entities share
// columns by name) and either side of join tables. Built once per entity from the schema.
const QStringList& SQLiteStore::referenceCleanupsFor(const EntityDescription* entity)
{
    auto found = m_referenceCleanups.find(entity);
    if (found != m_referenceCleanups.end())
        return *found;
    const EntityDescription* root = entity->rootEntity();
    QMap<QPair<const Table*, int>, QStringList> columnOwners; // (table, column) → entity numbers
    QSet<QString> statements;
    for (const EntityDescription* source : m_schema.model()->entities()) {
        for (const PropertySlot& slot : source->propertySlots()) {
            if (slot.kind == PropertySlot::Kind::ToOne && slot.relationship->destinationEntity()->rootEntity() == root) {
                const int column = m_schema.layoutFor(source).columnForValue[size_t(slot.valueIndex)];
                columnOwners[{&m_schema.tableFor(source), column}].append(QString::number(m_schema.layoutFor(source).number));
            } else if (slot.kind == PropertySlot::Kind::ToMany && source->rootEntity() == root) {
                if (const JoinTable* join = m_schema.joinTableFor(slot.relationship))
                    statements.insert(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                          .arg(StoreSchema::quoted(join->name),
                                               m_schema.ownsJoinRows(slot.relationship) ? QStringLiteral("src") : QStringLiteral("dst")));
            }
        }
    }
    // Join tables of inverse-less to-many relationships of other entities that point here.
    for (const EntityDescription* source : m_schema.model()->entities())
        for (const PropertySlot& slot : source->propertySlots())
            if (slot.kind == PropertySlot::Kind::ToMany && !slot.relationship->inverseRelationship()
                && slot.relationship->destinationEntity()->rootEntity() == root)
                if (const JoinTable* join = m_schema.joinTableFor(slot.relationship))
                    statements.insert(QStringLiteral("DELETE FROM %1 WHERE dst = ?").arg(StoreSchema::quoted(join->name)));
    for (auto it = columnOwners.cbegin(); it != columnOwners.cend(); ++it) {
        const Table& table = *it.key().first;
        const int column = it.key().second;
        QString assignments = StoreSchema::quoted(table.columns[size_t(column)].name) + QStringLiteral(" = NULL");
        const int entityColumn = table.columnByName.value(table.columns[size_t(column)].name + QStringLiteral("_ent"), -1);
        if (entityColumn >= 0 && table.columns[size_t(entityColumn)].isEntityColumn)
            assignments += QStringLiteral(", ") + StoreSchema::quoted(table.columns[size_t(entityColumn)].name) + QStringLiteral(" = NULL");
        QStringList owners = it.value();
        owners.removeDuplicates();
        statements.insert(QStringLiteral("UPDATE %1 SET %2, _opt = _opt + 1 WHERE %3 = ? AND _ent IN (%4)")
                              .arg(StoreSchema::quoted(table.name), assignments, StoreSchema::quoted(table.columns[size_t(column)].name),
                                   owners.join(QLatin1Char(','))));
    }
    QStringList ordered(statements.begin(), statements.end());
    ordered.sort();
    return *m_referenceCleanups.insert(entity, ordered);
}

// A row deleted directly leaves no key naming it behind, whatever the delete rules say: contexts
// drop every reference to a batch-deleted object too, so the store matches what they show.
bool SQLiteStore::clearReferencesTo(const ManagedObjectID& id, Error* error)
{
    for (const QString& sql : referenceCleanupsFor(id.entity())) {
        Statement* statement = m_connection.prepare(sql, error);
        if (!statement)
            return false;
        statement->bindInt64(1, id.primaryKey());
        bool failed = false;
        Connection::runWriteHook();
        statement->step(error, &failed);
        if (failed)
            return false;
    }
    return true;
}

std::optional<QList<ManagedObjectID>> SQLiteStore::deleteRows(const QList<ManagedObjectID>& ids, Error* error)
{
    if (isReadOnly()) {
        setError(error,
                 Error::make(NSCocoaErrorDomain, NSFileWriteNoPermissionError,
                             QStringLiteral("The store %1 is read-only.").arg(url().toLocalFile())));
        return std::nullopt;
    }
    if (!beginWrite(error))
        return std::nullopt;
    QList<ManagedObjectID> pending = ids;
    QSet<ManagedObjectID> seen(ids.begin(), ids.end());
    QList<ManagedObjectID> deleted;
    const auto fail = [&]() -> std::optional<QList<ManagedObjectID>> {
        m_connection.rollback();
        return std::nullopt;
    };
    while (!pending.isEmpty()) {
        const ManagedObjectID id = pending.takeFirst();
        if (!readRowWith(m_connection, id, nullptr))
            continue;
        for (const PropertySlot& slot : id.entity()->propertySlots()) {
            // Only deny and cascade need the related rows; references are cleared below in any case.
            if (!slot.relationship
                || (slot.relationship->deleteRule() != DeleteRule::Deny && slot.relationship->deleteRule() != DeleteRule::Cascade))
                continue;
            const auto related = slot.kind == PropertySlot::Kind::ToMany ? readRelatedWith(m_connection, id, *slot.relationship, error)
                                                                         : std::optional<QList<ManagedObjectID>>(QList<ManagedObjectID>());
            if (!related)
                return fail();
            QList<ManagedObjectID> targets = *related;
            if (slot.kind == PropertySlot::Kind::ToOne) {
                const auto row = readRowWith(m_connection, id, error);
                if (row && row->values[size_t(slot.valueIndex)].isValid())
                    targets.append(row->values[size_t(slot.valueIndex)].value<ManagedObjectID>());
            }
            if (targets.isEmpty())
                continue;
            if (slot.relationship->deleteRule() == DeleteRule::Deny) {
                m_connection.rollback();
                setError(
                    error,
                    Error::make(NSCocoaErrorDomain, NSValidationRelationshipDeniedDeleteError,
                                QStringLiteral("The object cannot be deleted while its %1 are present.").arg(slot.relationship->name())));
                return std::nullopt;
            }
            if (slot.relationship->deleteRule() == DeleteRule::Cascade) {
                for (const ManagedObjectID& target : std::as_const(targets))
                    if (!seen.contains(target)) {
                        seen.insert(target);
                        pending.append(target);
                    }
            }
        }
        if (!clearReferencesTo(id, error))
            return fail();
        if (!deleteRow(id, error))
            return fail();
        deleted.append(id);
    }
    if (!m_connection.commit(error))
        return fail();
    return deleted;
}

} // namespace orv::sqlite
