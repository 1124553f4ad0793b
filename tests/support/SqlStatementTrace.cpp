/*
 * Registers an SQLite auto-extension that puts a statement trace on each new connection; the trace
 * callback appends SQL text to one process-wide log, but only while sqlStatementsRun has recording
 * switched on.
 */
#include "support/SqlStatementTrace.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace {

struct SqlStatementTraceLog {
    std::mutex mutex;
    std::atomic<bool> recording{false};
    QStringList sql;
};

SqlStatementTraceLog& sqlStatementTraceLog()
{
    static SqlStatementTraceLog log;
    return log;
}

int sqlStatementTraceStatement(unsigned, void*, void* statement, void*)
{
    SqlStatementTraceLog& log = sqlStatementTraceLog();
    if (log.recording) {
        std::lock_guard lock(log.mutex);
        // sqlite3_sql gives the text as prepared, with parameters unexpanded, so two runs with
        // different bindings log the same string.
        log.sql.append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))));
    }
    return 0;
}

int sqlStatementTraceConnection(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, sqlStatementTraceStatement, nullptr);
    return SQLITE_OK;
}

} // namespace

namespace orvtest {

bool traceNewSqlConnections()
{
    // The static's initializer runs once, so later calls return the first result, a failure
    // included.
    static const bool installed = [] {
        return sqlite3_auto_extension(reinterpret_cast<void (*)()>(sqlStatementTraceConnection)) == SQLITE_OK;
    }();
    return installed;
}

QStringList sqlStatementsRun(const std::function<void()>& work)
{
    SqlStatementTraceLog& log = sqlStatementTraceLog();
    {
        std::lock_guard lock(log.mutex);
        log.sql.clear();
    }
    log.recording = true;
    work();
    log.recording = false;
    std::lock_guard lock(log.mutex);
    return log.sql;
}

} // namespace orvtest
