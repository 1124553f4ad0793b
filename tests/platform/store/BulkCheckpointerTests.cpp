#include "platform/store/sqlite/BulkCheckpointer.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

using orv::sqlite::BulkCheckpointer;

namespace {

constexpr int checkpointerPageSize = 4096;
// A log frame: the page and its header.
constexpr qint64 checkpointerFrameBytes = checkpointerPageSize + 24;

// A file in the write-ahead log mode with one table, written by small transactions as a pull
// writes its batches.
struct CheckpointerFile {
    CheckpointerFile()
    {
        path = folder.filePath(QStringLiteral("bulk.sql"));
        EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &writer, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        run("PRAGMA journal_mode = WAL");
        run("PRAGMA synchronous = NORMAL");
        run("CREATE TABLE rows (id INTEGER PRIMARY KEY, body BLOB)");
    }
    ~CheckpointerFile() { sqlite3_close(writer); }

    void run(const char* sql) const { ASSERT_EQ(sqlite3_exec(writer, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

    // `transactions` transactions of ten rows of 3,500 bytes each (a page a row).
    void write(int transactions) const
    {
        for (int transaction = 0; transaction < transactions; ++transaction) {
            run("BEGIN");
            for (int row = 0; row < 10; ++row)
                run("INSERT INTO rows (body) VALUES (randomblob(3500))");
            run("COMMIT");
        }
    }

    qint64 logBytes() const { return QFileInfo(path + QStringLiteral("-wal")).size(); }
    qint64 fileBytes() const { return QFileInfo(path).size(); }

    QTemporaryDir folder;
    QString path;
    sqlite3* writer = nullptr;
};

} // namespace

TEST(BulkCheckpointer, CopiesTheLogOnItsThreadAndTheWriterOnlyWhenTheLogGrowsPastItsLimit)
{
    CheckpointerFile file;
    constexpr int interval = 200;
    constexpr int limit = 800;
    auto checkpointer = BulkCheckpointer::start(file.writer, file.path, interval, limit);
    ASSERT_TRUE(checkpointer);
    // Fewer pages than the interval: nothing is copied, the log only grows.
    file.write(15);
    EXPECT_EQ(checkpointer->checkpointsRun(), 0);
    EXPECT_LT(file.fileBytes(), 20 * checkpointerPageSize);

    // The interval reached: the thread copies the log into the file.
    file.write(10);
    ASSERT_TRUE(checkpointer->waitForCheckpoints(1, 30));
    EXPECT_GT(file.fileBytes(), 150 * checkpointerPageSize);

    // A long run: the log never grows much past its limit, since the writer copies the rest and
    // the log starts again from its beginning.
    file.write(400);
    EXPECT_GE(checkpointer->checkpointsRun(), 2);
    EXPECT_LE(file.logBytes(), (limit + 2 * interval) * checkpointerFrameBytes);

    // Afterwards SQLite checkpoints on its own again, every 1,000 pages.
    checkpointer.reset();
    const qint64 before = file.fileBytes();
    file.write(300);
    EXPECT_GT(file.fileBytes(), before + 1000 * checkpointerPageSize);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(file.writer, "SELECT COUNT(*) FROM rows", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 7250);
    sqlite3_finalize(count);
}

TEST(BulkCheckpointer, StartsOnlyWithAFileItCanOpen)
{
    CheckpointerFile file;
    EXPECT_FALSE(BulkCheckpointer::start(nullptr, file.path, 100, 400));
    EXPECT_FALSE(BulkCheckpointer::start(file.writer, file.folder.filePath(QStringLiteral("missing/none.sql")), 100, 400));
    // The writer keeps SQLite's own checkpoint then.
    file.write(150);
    EXPECT_GT(file.fileBytes(), 500 * checkpointerPageSize);
}
