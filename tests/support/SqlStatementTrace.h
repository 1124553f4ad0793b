#pragma once
// The SQL a piece of work runs: every SQLite connection opened after traceNewSqlConnections() reports
// its statements here, and sqlStatementsRun() hands back those run while `work` ran. Tests count
// fetches and prepared statements with it.

#include <QStringList>

#include <functional>

namespace orvtest {

// Installs the trace for connections opened from now on (once per process); false when SQLite refused.
bool traceNewSqlConnections();
// The SQL text of each statement run on a traced connection while `work` ran, in order.
QStringList sqlStatementsRun(const std::function<void()>& work);

} // namespace orvtest
