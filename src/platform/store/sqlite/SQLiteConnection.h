#pragma once
// A thin owner of one SQLite database connection and its prepared statements. Internal to the
// object store; a connection is used by one thread at a time.

#include "platform/Error.h"
#include "platform/ORVPlatformExport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <list>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace orv::sqlite {

// The SQL functions the store's reads of plain values call (SQLiteStoreValues.cpp), registered
// on every connection: orv_last_row(order, key…, rowKey), see there.
[[nodiscard]] bool registerStoredValueSqlFunctions(sqlite3* database, Error* error);

// What Statement::bindVariant binds for a value: its storage class and value.
struct BoundValue {
    enum class Type {
        Null,
        Integer,
        Real,
        Text,
        Blob
    };
    Type type = Type::Null;
    qint64 integer = 0;
    double real = 0;
    QString text;
    QByteArray blob;
    static BoundValue of(const QVariant& value);
    bool operator==(const BoundValue& other) const
    {
        return type == other.type && integer == other.integer && real == other.real && text == other.text && blob == other.blob;
    }
};

class ORV_PLATFORM_TESTS_EXPORT Statement {
public:
    explicit Statement(sqlite3_stmt* statement = nullptr) : m_statement(statement) {}
    sqlite3_stmt* handle() const { return m_statement; }

    void reset();
    // Resets without clearing the bindings, for a caller that binds every parameter again.
    void resetKeepingBindings();
    void bindNull(int index);
    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindText(int index, const QString& text);
    // UTF-8 that stays valid and unchanged until the statement has been stepped (and rebound
    // before it is stepped again): SQLite reads it in place instead of copying it.
    void bindUtf8InPlace(int index, const char* data, int size);
    void bindBlob(int index, const QByteArray& data);
    // Integers, doubles, text, bytes or nil, by the value's type.
    void bindVariant(int index, const QVariant& value);
    // Steps once: true with a row, false when done; a failure sets `failed` and `error` (so a
    // statement that yields no rows may drop the result).
    bool step(Error* error, bool* failed);

    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    // The column's text as UTF-8 without a copy: valid until the next step or reset.
    QByteArrayView utf8(int column) const;
    QByteArray blob(int column) const;
    // The same for a column's value as sqlite3_column_value hands it out (valid as long as the
    // column's value): a read that takes the value once spares a look-up of the column per call.
    static QString text(sqlite3_value* value);
    static QByteArrayView utf8(sqlite3_value* value);

private:
    sqlite3_stmt* m_statement;
};

class ORV_PLATFORM_EXPORT Connection {
public:
    // Statements kept prepared (least recently used go first): enough for every statement shape
    // a store uses in a save or fetch, without growing with every set of updated columns.
    static constexpr int kDefaultStatementCapacity = 128;

    explicit Connection(int statementCapacity = kDefaultStatementCapacity) : m_statementCapacity(statementCapacity) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    [[nodiscard]] bool open(const QString& path, bool readOnly, bool create, Error* error);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    [[nodiscard]] bool execute(const QString& sql, Error* error);
    // A cached prepared statement, reset and ready for binding; null with an error on failure.
    // It stays valid until `statementCapacity` other statements have been prepared after it,
    // that is while evictions() is unchanged.
    [[nodiscard]] Statement* prepare(const QString& sql, Error* error);
    quint64 evictions() const { return m_evictions; }
    int cachedStatementCount() const { return int(m_statements.size()); }
    // A single-valued query (first column of the first row), or an invalid QVariant.
    [[nodiscard]] QVariant queryValue(const QString& sql, Error* error);

    [[nodiscard]] bool begin(Error* error) { return execute(QStringLiteral("BEGIN IMMEDIATE"), error); }
    [[nodiscard]] bool commit(Error* error) { return execute(QStringLiteral("COMMIT"), error); }
    void rollback();
    qint64 changes() const;

    Error lastError(const QString& context) const;
    sqlite3* handle() const { return m_db; }
    // How long a statement waits for another connection's lock before it fails busy (0: it fails
    // at once). The wait looks again every fraction of a millisecond, growing to a millisecond, so
    // a lock held briefly costs about as long as it is held (SQLite's own timeout sleeps 1, 2, 5,
    // 10 ms and longer between looks). A new connection waits 5 s.
    void setBusyTimeout(int milliseconds);
    // Called each time a statement of any connection finds the lock taken and waits; tests use
    // it to let the holder go once a reader waits.
    static void setBusyWaitHookForTesting(std::function<void()> hook);
    // Frees the clean pages of the connection's page cache (the pages a transaction under way
    // has changed stay).
    void releaseMemory();
    // The bytes the connection's page cache holds.
    [[nodiscard]] qint64 cachedMemory() const;

    // How many statements SQLite has compiled in this process (prepares the cache did not
    // answer): tests check that repeated reads reuse their statements.
    static quint64 statementsCompiled();

    // Called before every statement that writes; tests use it to stop the process midway.
    static void setWriteHookForTesting(std::function<void()> hook);
    static void runWriteHook();

private:
    void finalizeStatements();
    static int waitWhileBusy(void* wait, int attempt);

    struct BusyWait {
        int timeoutMs = 0;
        std::chrono::steady_clock::time_point started;
    };

    struct CachedStatement {
        QString sql;
        Statement statement;
    };

    sqlite3* m_db = nullptr;
    int m_statementCapacity;
    quint64 m_evictions = 0;
    BusyWait m_busyWait;
    std::list<CachedStatement> m_statements; // most recently used first
    QHash<QString, std::list<CachedStatement>::iterator> m_statementBySql;
};

} // namespace orv::sqlite
