/*
 * Wraps SQLite's C interface so that the store works with prepared statements, Qt values and Error
 * objects. A connection is opened first. SQL text then goes through prepare, which hands out a
 * cached statement, and the caller binds its parameters, steps it and reads the columns of the
 * current row. A cached statement belongs to its connection, which finalizes it on eviction or
 * close, so a pointer to one must not outlive either. The test hooks and the count of compilations
 * are shared by the whole process, while the statement cache and the busy wait belong to one
 * connection.
 */
#include "platform/store/sqlite/SQLiteConnection.h"

#include "platform/predicate/PredicateSqlFunctions.h"
#include "platform/store/StoreConstants.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv::sqlite {

namespace {

// Unless told otherwise before its first use, SQLite counts every allocation under one lock of
// the whole process, so connections working on several threads at once wait on each other at each
// allocation (a document's open reads the schema on three at once). Nothing here reads the counts.
// Set while the program loads, before anything can have started SQLite.
const bool allocationCountsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

std::function<void()>& writeHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& busyWaitHook()
{
    static std::function<void()> hook;
    return hook;
}

// The pause before a busy statement looks at the lock again: 50 microseconds, doubling up to a
// millisecond.
std::chrono::microseconds busyWaitPause(int attempt)
{
    // Attempts 0 to 4 give 50, 100, 200, 400 and 800 microseconds. Attempt 5 would give 1600 and
    // is cut to 1000. The clamp also keeps the shift small however long the wait goes on.
    return std::min(std::chrono::microseconds(50 << std::clamp(attempt, 0, 5)), std::chrono::microseconds(1000));
}

} // namespace

// The result of sqlite3_reset is dropped because it only repeats the failure of the last step,
// which step has already reported. With the bindings cleared, a parameter the next user leaves
// unbound reads as NULL instead of keeping an old value.
void Statement::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

void Statement::resetKeepingBindings()
{
    // SQLite refuses to bind to a statement that is in the middle of its rows, so this has to come
    // before the new values are bound.
    sqlite3_reset(m_statement);
}

void Statement::bindUtf8InPlace(int index, const char* data, int size)
{
    sqlite3_bind_text(m_statement, index, data, size, SQLITE_STATIC);
}

void Statement::bindNull(int index)
{
    sqlite3_bind_null(m_statement, index);
}
void Statement::bindInt64(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement, index, value);
}
void Statement::bindDouble(int index, double value)
{
    sqlite3_bind_double(m_statement, index, value);
}

namespace {
// The UTF-8 of a short ASCII text, written into `out`; false for any other text.
bool shortAsciiText(const QString& text, char* out, qsizetype room)
{
    // Units can be compared with bytes here because an ASCII character takes one byte. A text of
    // exactly `room` characters still fits, as no terminator is written and the length is passed
    // on separately.
    if (text.size() > room)
        return false;
    const QChar* units = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (units[i].unicode() >= 0x80)
            return false;
        out[i] = char(units[i].unicode());
    }
    return true;
}
} // namespace

void Statement::bindText(int index, const QString& text)
{
    // A short ASCII text (an id, a code) is copied on the stack: SQLite copies it anyway. Any
    // other goes through the one conversion that writes every text the store keeps.
    char ascii[128];
    if (shortAsciiText(text, ascii, qsizetype(sizeof ascii))) {
        // SQLITE_TRANSIENT makes SQLite take its copy during the call, which is needed because the
        // buffer is gone when this method returns. A null QString has size 0 and is bound as an
        // empty text, not as NULL.
        sqlite3_bind_text(m_statement, index, ascii, int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void Statement::bindBlob(int index, const QByteArray& data)
{
    sqlite3_bind_blob(m_statement, index, data.constData(), int(data.size()), SQLITE_TRANSIENT);
}

// Fills only the field that matches the type and leaves the others at their defaults, so comparing
// two BoundValues field by field is meaningful.
BoundValue BoundValue::of(const QVariant& value)
{
    BoundValue bound;
    // Both tests are needed: a variant made from a type alone is valid but holds no value, and it
    // must be stored as NULL too.
    if (!value.isValid() || value.isNull()) {
        bound.type = Type::Null;
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        bound.type = Type::Real;
        bound.real = value.toDouble();
    } else if (value.typeId() == QMetaType::QString) {
        bound.type = Type::Text;
        bound.text = value.toString();
    } else if (value.typeId() == QMetaType::QByteArray) {
        bound.type = Type::Blob;
        bound.blob = value.toByteArray();
    } else {
        // Whatever is left is taken as a whole number: a bool true becomes 1, and a value with no
        // conversion to an integer becomes 0.
        bound.type = Type::Integer;
        bound.integer = value.toLongLong();
    }
    return bound;
}

void Statement::bindVariant(int index, const QVariant& value)
{
    // A text, the usual parameter (an id, a name), is bound as it stands, without a copy on the way.
    if (value.typeId() == QMetaType::QString && !value.isNull()) {
        bindText(index, *static_cast<const QString*>(value.constData()));
        return;
    }
    const BoundValue bound = BoundValue::of(value);
    switch (bound.type) {
    case BoundValue::Type::Null:
        bindNull(index);
        break;
    case BoundValue::Type::Integer:
        bindInt64(index, bound.integer);
        break;
    case BoundValue::Type::Real:
        bindDouble(index, bound.real);
        break;
    case BoundValue::Type::Text:
        bindText(index, bound.text);
        break;
    case BoundValue::Type::Blob:
        bindBlob(index, bound.blob);
        break;
    }
}

// `failed` is set on failure but not cleared otherwise, so a caller starts it at false. A caller
// that stops before the last row should reset the statement, since until then it keeps its read
// open.
bool Statement::step(Error* error, bool* failed)
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        if (failed)
            *failed = true;
        // The message belongs to the connection and describes its latest call, so it is read
        // before the statement is reset.
        sqlite3* db = sqlite3_db_handle(m_statement);
        setError(error,
                 Error::make(NSCocoaErrorDomain, NSSQLiteError,
                             QStringLiteral("The store could not be read or written: %1.").arg(QString::fromUtf8(sqlite3_errmsg(db)))));
        sqlite3_reset(m_statement);
    }
    return false;
}

bool Statement::isNull(int column) const
{
    // Ask this before reading the column as another type: SQLite leaves the reported type
    // undefined once a value has been converted.
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}
qint64 Statement::int64(int column) const
{
    // A NULL reads as 0 here, so isNull is what tells the two apart.
    return sqlite3_column_int64(m_statement, column);
}
double Statement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

namespace {
// Widens ASCII bytes into UTF-16, sixteen at a time where the processor allows; answers how
// many bytes it widened before the first one beyond ASCII (all of them when there is none).
int sqliteConnectionWidenAscii(const char* data, int size, char16_t* out)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Only whole blocks are loaded, so nothing past the end is read. With 20 bytes, one block
    // takes 16 and the loop below takes the last 4.
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // The mask gathers the top bit of each byte, which is set from 0x80 up. The block is then
        // left to the loop below, which finds the exact position.
        if (_mm_movemask_epi8(bytes) != 0)
            break;
        // Interleaving with zero bytes puts a zero after each character, which is its UTF-16 form
        // in little-endian order: 0x41 becomes 0x0041. The low eight bytes go first, then the high
        // eight.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    for (; i < size; ++i) {
        // Plain char may be signed, and a byte such as 0xC3 would then be negative and pass for
        // ASCII.
        const uchar byte = uchar(data[i]);
        if (byte >= 0x80)
            return i;
        out[i] = byte;
    }
    return size;
}
} // namespace

namespace {
QString sqliteConnectionTextOf(const char* data, int size)
{
    // Stored text is mostly ASCII: widened into a string of its final size, and decoded in full
    // from the first byte beyond ASCII on.
    QString text(size, Qt::Uninitialized);
    // On a shortfall the half-filled string is dropped and the whole text is decoded again from
    // its start. "Café" is 5 bytes: 3 are widened, 3 is less than 5, and fromUtf8 makes the 4
    // characters.
    if (sqliteConnectionWidenAscii(data, size, reinterpret_cast<char16_t*>(text.data())) < size)
        return QString::fromUtf8(data, size);
    return text;
}
} // namespace

QString Statement::text(int column) const
{
    // The text is fetched before its length, here and in the readers below: the first call may
    // convert the value to UTF-8, and the byte count must be that of the converted form.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return sqliteConnectionTextOf(data, sqlite3_column_bytes(m_statement, column));
}

QString Statement::text(sqlite3_value* value)
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return sqliteConnectionTextOf(data, sqlite3_value_bytes(value));
}

QByteArrayView Statement::utf8(sqlite3_value* value)
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QByteArrayView(data, sqlite3_value_bytes(value));
}

QByteArrayView Statement::utf8(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(data, sqlite3_column_bytes(m_statement, column));
}

QByteArray Statement::blob(int column) const
{
    // SQLite gives a null pointer for NULL and for a blob of no bytes, and both come back as an
    // empty array.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    return QByteArray(data, sqlite3_column_bytes(m_statement, column));
}

Connection::~Connection()
{
    close();
}

// Expects that no database is open on this object, because the handle is overwritten. Read-only
// wins over `create`, and a failure leaves the connection closed.
bool Connection::open(const QString& path, bool readOnly, bool create, Error* error)
{
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (create && !readOnly)
        flags |= SQLITE_OPEN_CREATE;
    // Leaves out SQLite's own lock per connection, which rests on the rule that one thread at a
    // time uses it.
    flags |= SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. It carries the message, so
        // that is read first, and it still has to be closed.
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        close();
        return setError(error,
                        Error::make(NSCocoaErrorDomain, NSPersistentStoreOpenError,
                                    QStringLiteral("The store %1 could not be opened: %2.").arg(path, message)));
    }
    // Errors then carry the detailed code, whose low byte is the basic one: 517 & 0xff is 5,
    // SQLITE_BUSY. Code that compares with basic codes has to mask first, as storeReadError does.
    sqlite3_extended_result_codes(m_db, 1);
    setBusyTimeout(5000);
    // The decimal collation of decimal columns, and what compiled predicates call (folding,
    // string operators).
    if (!registerPredicateSqlFunctions(m_db, error) || !registerStoredValueSqlFunctions(m_db, error)) {
        close();
        return false;
    }
    return true;
}

void Connection::finalizeStatements()
{
    // Tells holders of a statement pointer, such as the store's cached inserts, that it is no
    // longer valid and must be prepared again.
    ++m_evictions;
    for (const CachedStatement& cached : m_statements)
        sqlite3_finalize(cached.statement.handle());
    m_statements.clear();
    m_statementBySql.clear();
}

void Connection::close()
{
    // The statements go first, because sqlite3_close refuses to close a connection that still has
    // some. Closing twice does no harm, as the handle is null by then.
    finalizeStatements();
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

Error Connection::lastError(const QString& context) const
{
    // SQLite keeps the code of the latest call only, so lastError has to be called before anything
    // else uses the connection.
    const int code = m_db ? sqlite3_errcode(m_db) : SQLITE_ERROR;
    const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
    Error error = Error::make(NSCocoaErrorDomain, NSSQLiteError, QStringLiteral("%1: %2.").arg(context, message));
    error.setUserInfoValue(QStringLiteral("NSSQLiteErrorDomain"), code);
    return error;
}

bool Connection::execute(const QString& sql, Error* error)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    // The message from sqlite3_exec is not used, since lastError reads it from the connection, but
    // it is the caller's to free.
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        return setError(error, lastError(QStringLiteral("The store could not run a statement")));
    return true;
}

namespace {

std::atomic<quint64>& compiledStatementCount()
{
    static std::atomic<quint64> count{0};
    return count;
}

} // namespace

quint64 Connection::statementsCompiled()
{
    return compiledStatementCount().load(std::memory_order_relaxed);
}

// The list keeps statements by recency and the hash finds them by their exact SQL text, so texts
// that differ in a space are compiled separately. A text already in use yields the same Statement
// and resets it, so a loop stepping it must not prepare the same SQL inside.
Statement* Connection::prepare(const QString& sql, Error* error)
{
    auto found = m_statementBySql.constFind(sql);
    if (found != m_statementBySql.constEnd()) {
        // Splicing moves the node itself, so the iterator in the hash and pointers to the
        // statement stay valid.
        m_statements.splice(m_statements.begin(), m_statements, *found);
    } else {
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt* handle = nullptr;
        compiledStatementCount().fetch_add(1, std::memory_order_relaxed);
        if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &handle, nullptr) != SQLITE_OK) {
            setError(error, lastError(QStringLiteral("The store could not prepare a statement")));
            return nullptr;
        }
        // Room is made only after a successful compilation, so SQL that fails to compile evicts
        // nothing. With a capacity of 128, the 129th distinct text drops the one unused for
        // longest.
        if (int(m_statements.size()) >= m_statementCapacity) {
            ++m_evictions;
            sqlite3_finalize(m_statements.back().statement.handle());
            // Removed from the hash while the list node still exists, since the key is read from
            // that node.
            m_statementBySql.remove(m_statements.back().sql);
            m_statements.pop_back();
        }
        m_statements.push_front({sql, Statement(handle)});
        m_statementBySql.insert(sql, m_statements.begin());
    }
    Statement& statement = m_statements.front().statement;
    statement.reset();
    return &statement;
}

// An invalid result may mean a failure, no row or a NULL, and only `error` tells a failure from
// the others. The type follows the value found in the row, not the column's declaration.
QVariant Connection::queryValue(const QString& sql, Error* error)
{
    Statement* statement = prepare(sql, error);
    if (!statement)
        return {};
    bool failed = false;
    if (!statement->step(error, &failed))
        return {};
    QVariant value;
    switch (sqlite3_column_type(statement->handle(), 0)) {
    case SQLITE_INTEGER:
        value = statement->int64(0);
        break;
    case SQLITE_FLOAT:
        value = statement->real(0);
        break;
    case SQLITE_TEXT:
        value = statement->text(0);
        break;
    case SQLITE_BLOB:
        value = statement->blob(0);
        break;
    default:
        break;
    }
    // Further rows are not read. The reset ends the read, so the cached statement does not hold
    // its lock until its next use.
    statement->reset();
    return value;
}

void Connection::rollback()
{
    // Autocommit is off only inside a transaction. The test lets callers roll back after any
    // failure, even where SQLite has already ended the transaction itself.
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

qint64 Connection::changes() const
{
    // Counts the rows of the latest insert, update or delete, so it is read before the next write.
    // The store takes 0 after an update to mean that the row's version has changed or the row is
    // gone.
    return sqlite3_changes64(m_db);
}

void Connection::setWriteHookForTesting(std::function<void()> hook)
{
    writeHook() = std::move(hook);
}

void Connection::setBusyWaitHookForTesting(std::function<void()> hook)
{
    busyWaitHook() = std::move(hook);
}

void Connection::setBusyTimeout(int milliseconds)
{
    if (!m_db)
        return;
    // The handler below receives the address of this member, so a new timeout also applies to
    // later waits. The connection cannot be copied, which keeps that address right while the
    // database is open.
    m_busyWait.timeoutMs = std::max(0, milliseconds);
    if (m_busyWait.timeoutMs == 0)
        sqlite3_busy_handler(m_db, nullptr, nullptr);
    else
        sqlite3_busy_handler(m_db, &Connection::waitWhileBusy, &m_busyWait);
}

// SQLite asks again after each pause, counting from 0 for every new wait; answering 0 gives up
// and the statement fails busy.
int Connection::waitWhileBusy(void* wait, int attempt)
{
    auto& busy = *static_cast<BusyWait*>(wait);
    // Time is measured with a steady clock instead of adding up the pauses, since a sleep may last
    // longer than asked. The limit is checked before each sleep, so a wait can overrun it by about
    // one pause.
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0)
        busy.started = now;
    else if (now - busy.started >= std::chrono::milliseconds(busy.timeoutMs))
        return 0;
    if (busyWaitHook())
        busyWaitHook()();
    std::this_thread::sleep_for(busyWaitPause(attempt));
    return 1;
}

void Connection::runWriteHook()
{
    if (writeHook())
        writeHook()();
}

void Connection::releaseMemory()
{
    if (m_db)
        sqlite3_db_release_memory(m_db);
}

qint64 Connection::cachedMemory() const
{
    int current = 0;
    int highest = 0;
    // A closed connection or a failed query counts as 0 bytes, so sums over several connections
    // still work. SQLite asks for a place for the highest value too, which is not used.
    if (!m_db || sqlite3_db_status(m_db, SQLITE_DBSTATUS_CACHE_USED, &current, &highest, 0) != SQLITE_OK)
        return 0;
    return current;
}

} // namespace orv::sqlite
