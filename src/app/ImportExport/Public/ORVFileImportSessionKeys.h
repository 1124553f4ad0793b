#pragma once
// The session-data keys of a file-import session that only the importers write (the one home of
// their names; ORVFileImportSessionData.h adds the keys the shell's session factory writes). No
// model header: the import steps name the keys they work on without the values behind them.

#include <QString>

namespace ORVFileImportSessionKey {
inline const QString QIFDocument = QStringLiteral("QIFDocument");
inline const QString tabularDataDocument = QStringLiteral("tabularDataDocument");
inline const QString ambiguousDateString = QStringLiteral("ambiguousDateString");
inline const QString inferredDateFormats = QStringLiteral("inferredDateFormats");
inline const QString chosenDateFormat = QStringLiteral("chosenDateFormat");
// The transactions of the session's files not imported because a value they need does not read
// (kept over all the files of a session).
inline const QString unreadableTransactions = QStringLiteral("unreadableTransactions");
inline const QString importCounts = QStringLiteral("importCounts");
inline const QString balanceDifferences = QStringLiteral("balanceDifferences");
inline const QString fileImportAccountSpecs = QStringLiteral("fileImportAccountSpecs");
inline const QString selectedFileImportAccountSpecs = QStringLiteral("selectedFileImportAccountSpecs");
} // namespace ORVFileImportSessionKey
