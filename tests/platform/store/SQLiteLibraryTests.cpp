// SQLite as the store sets it up for the whole process: it keeps no count of its allocations,
// which it would otherwise update under one lock shared by every connection on every thread.

#include "platform/store/sqlite/SQLiteConnection.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

using orv::Error;
using orv::sqlite::Connection;

TEST(SQLiteLibrary, KeepsNoAllocationCountsSoConnectionsOnOtherThreadsDoNotWaitForEachOther)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Connection connection;
    Error error;
    ASSERT_TRUE(connection.open(folder.filePath(QStringLiteral("counts.sqlite")), false, true, &error))
        << error.debugDescription().toStdString();
    ASSERT_TRUE(connection.execute(QStringLiteral("CREATE TABLE t (v TEXT); INSERT INTO t VALUES (hex(randomblob(4000)))"), &error))
        << error.debugDescription().toStdString();
    EXPECT_EQ(connection.queryValue(QStringLiteral("SELECT length(v) FROM t"), &error).toInt(), 8000);
    // Counted, these would be at least the open connection's own memory.
    EXPECT_EQ(sqlite3_memory_used(), 0);
    EXPECT_EQ(sqlite3_memory_highwater(0), 0);
}
