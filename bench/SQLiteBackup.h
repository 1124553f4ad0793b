#pragma once
// The hand-written baseline of every document-copy benchmark: SQLite's online backup of one
// database file into another, in one step.

#include <QFile>
#include <QString>

#include <sqlite3.h>

namespace orvbench {

inline void backupDatabase(const QString& sourcePath, const QString& targetPath)
{
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    sqlite3_open_v2(QFile::encodeName(sourcePath).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open(QFile::encodeName(targetPath).constData(), &to);
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    sqlite3_close(from);
    sqlite3_close(to);
}

} // namespace orvbench
