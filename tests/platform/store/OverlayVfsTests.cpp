/*
 * Exercises an SQLite VFS whose overlay file starts as a sparse copy of a base database: bytes not
 * yet written are read from the base, and writes stay in the overlay. The fixture builds a base of
 * 2000 rows, snapshots its bytes and then creates the overlay, which must exist before a
 * connection opens it. Tests work through SQLite connections or call the VFS file methods
 * directly, and many end by comparing the base with its snapshot. Naming no VFS takes the default
 * one, which resolves overlays; naming "unix" bypasses it and shows what a file holds by itself.
 */
#include "platform/store/sqlite/OverlayVfs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <sys/stat.h>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using orv::sqlite::OverlayVfs;

namespace overlaytest {

// An open SQLite connection, through the default VFS unless another is named.
class Database {
public:
    explicit Database(const QString& path, const char* vfs = nullptr, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
    {
        // SQLite usually hands back a connection even when opening fails, and its message is read
        // from that connection, so the close comes after the report. The null handle left behind
        // makes run() and values() report failures instead of using a closed connection.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, vfs) != SQLITE_OK) {
            ADD_FAILURE() << "open " << path.toStdString() << ": " << sqlite3_errmsg(m_db);
            sqlite3_close(m_db);
            m_db = nullptr;
            return;
        }
        // Connections of other threads wait for each other's locks instead of failing.
        sqlite3_busy_timeout(m_db, 10000);
    }
    ~Database() { sqlite3_close(m_db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return m_db; }

    // A failed ASSERT returns from this method only; the calling test goes on with its next
    // statement.
    void run(const char* sql)
    {
        char* message = nullptr;
        ASSERT_NE(m_db, nullptr);
        ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, &message), SQLITE_OK) << sql << ": " << (message ? message : "");
    }

    // The first column of every row, joined with commas.
    QString values(const char* sql) const
    {
        sqlite3_stmt* statement = nullptr;
        // Only the first statement in the text is prepared, unlike run(), which executes them all.
        if (!m_db || sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (m_db ? sqlite3_errmsg(m_db) : "no connection");
            return {};
        }
        QStringList rows;
        int rc = SQLITE_OK;
        // The column text belongs to SQLite and is valid only until the next step, so each value
        // is copied into a QString here. The last return code is kept because the loop also ends
        // on errors.
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            rows.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
        // Without this check a locked or damaged database would look like a shorter result. It
        // comes before the finalize so that the message still describes the failed step.
        EXPECT_EQ(rc, SQLITE_DONE) << sql << ": " << sqlite3_errmsg(m_db);
        sqlite3_finalize(statement);
        return rows.join(QLatin1Char(','));
    }

private:
    sqlite3* m_db = nullptr;
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// A database of `rows` rows of 200 bytes each, in rollback-journal mode as a document at rest.
void makeBase(const QString& path, int rows)
{
    // The connection closes when this function returns, so the file is complete, with no journal
    // beside it, before the fixture reads its bytes.
    Database db(path);
    db.run("PRAGMA journal_mode = DELETE");
    db.run("CREATE TABLE item (id INTEGER PRIMARY KEY, name TEXT, payload BLOB)");
    // The index repeats the names outside the table, which lets integrity_check notice when pages
    // of the two no longer belong to the same state.
    db.run("CREATE INDEX item_name ON item(name)");
    // The recursive query counts from 1 to the row limit, so ids and names are predictable: row 14
    // is named "item 14". The payloads are random and differ between runs, which is why tests
    // compare with a snapshot and not with fixed bytes.
    const QByteArray insert = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                             "INSERT INTO item SELECT i, 'item ' || i, randomblob(200) FROM n")
                                  .arg(rows)
                                  .toUtf8();
    db.run(insert.constData());
}

class OverlayVfsTest : public ::testing::Test {
protected:
    // The snapshot is taken before the overlay exists, so it records the base untouched. A failed
    // ASSERT here makes the framework skip the test body.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        base = folder.filePath(QStringLiteral("base.sqlite"));
        overlay = folder.filePath(QStringLiteral("overlay.sqlite"));
        makeBase(base, 2000);
        baseBytes = contents(base);
        ASSERT_TRUE(OverlayVfs::createOverlay(overlay, base));
    }
    // Runs after the test body's connections have closed and before the temporary folder is
    // deleted. The backup test has removed its overlay by then, so removal must put up with a
    // second call.
    void TearDown() override { OverlayVfs::removeOverlay(overlay); }

    QTemporaryDir folder;
    QString base;
    QString overlay;
    QByteArray baseBytes;
};

} // namespace overlaytest

using namespace overlaytest;

TEST_F(OverlayVfsTest, ReadsTheBaseBeforeAnyWriteWithoutCopyingIt)
{
    struct stat info {};
    // The file's size is its logical length, which has to match the base, while st_blocks counts
    // the space really allocated, in units of 512 bytes.
    ASSERT_EQ(::stat(QFile::encodeName(overlay).constData(), &info), 0);
    EXPECT_EQ(qint64(info.st_size), baseBytes.size());
    // Sparse: nothing of the base was written into the overlay file.
    EXPECT_LT(qint64(info.st_blocks) * 512, baseBytes.size() / 4);
    EXPECT_TRUE(OverlayVfs::isOverlay(overlay));
    EXPECT_FALSE(OverlayVfs::isOverlay(base));

    Database db(overlay, nullptr, SQLITE_OPEN_READONLY);
    EXPECT_EQ(db.values("SELECT count(*) FROM item"), QStringLiteral("2000"));
    EXPECT_EQ(db.values("SELECT name FROM item WHERE id IN (1, 1000, 2000) ORDER BY id"), QStringLiteral("item 1,item 1000,item 2000"));
    EXPECT_EQ(db.values("PRAGMA integrity_check"), QStringLiteral("ok"));
    // The same file through the plain VFS is holes: the content really comes from the base.
    Database plain(overlay, "unix", SQLITE_OPEN_READONLY);
    sqlite3_stmt* statement = nullptr;
    // Opening succeeds because SQLite reads the header lazily; the first prepare is where the
    // missing header is noticed. A failed prepare leaves the statement null, and finalizing null
    // does nothing.
    EXPECT_NE(sqlite3_prepare_v2(plain.handle(), "SELECT count(*) FROM item", -1, &statement, nullptr), SQLITE_OK);
    sqlite3_finalize(statement);
}

TEST_F(OverlayVfsTest, ASessionOfEditsNeverChangesTheBase)
{
    {
        Database db(overlay);
        db.run("PRAGMA journal_mode = WAL");
        db.run("UPDATE item SET name = 'renamed ' || id WHERE id % 7 = 0");
        db.run("DELETE FROM item WHERE id % 5 = 0");
        // The delete leaves 1600 rows. Of the ids 1 to 499, 99 are multiples of five and gone, so
        // 400 rows are added and the total is 2000 again. New ids follow the largest one in use,
        // so they never fill the gap at 15.
        db.run("INSERT INTO item (name, payload) SELECT 'more ' || id, randomblob(300) FROM item WHERE id < 500");
        // In WAL mode commits go to the log; the checkpoint is what writes the pages into the
        // overlay file itself. The second one further down writes to an overlay that already holds
        // pages of its own.
        db.run("PRAGMA wal_checkpoint(TRUNCATE)");
        db.run("CREATE TABLE extra (value TEXT)");
        db.run("INSERT INTO extra VALUES ('x')");
        db.run("PRAGMA wal_checkpoint(TRUNCATE)");
        EXPECT_EQ(db.values("PRAGMA integrity_check"), QStringLiteral("ok"));
    }
    EXPECT_EQ(contents(base), baseBytes);
    // A new connection finds the edits in the overlay. Row 14 is divisible by seven but not by
    // five, so it was renamed and kept; row 15 was deleted.
    Database reopened(overlay);
    EXPECT_EQ(reopened.values("SELECT count(*) FROM item"), QStringLiteral("2000"));
    EXPECT_EQ(reopened.values("SELECT name FROM item WHERE id = 14"), QStringLiteral("renamed 14"));
    EXPECT_EQ(reopened.values("SELECT count(*) FROM item WHERE id = 15"), QStringLiteral("0"));
    EXPECT_EQ(reopened.values("SELECT value FROM extra"), QStringLiteral("x"));
    EXPECT_EQ(reopened.values("PRAGMA integrity_check"), QStringLiteral("ok"));
    Database original(base, "unix", SQLITE_OPEN_READONLY);
    EXPECT_EQ(original.values("SELECT name FROM item WHERE id = 14"), QStringLiteral("item 14"));
}

TEST_F(OverlayVfsTest, ConnectionsSeeEachOthersWrites)
{
    // Both rounds work on the same overlay, so the second starts from the first one's edits: row 3
    // is "item 3" in the first and "item 3+" in the second.
    for (const char* mode : {"PRAGMA journal_mode = DELETE", "PRAGMA journal_mode = WAL"}) {
        SCOPED_TRACE(mode);
        Database writer(overlay);
        Database reader(overlay);
        writer.run(mode);
        // This read fills the reader's page cache, so the later reads pass only if the connection
        // notices that the file has changed since.
        const QString before = reader.values("SELECT name FROM item WHERE id = 3");
        EXPECT_TRUE(before.startsWith(QStringLiteral("item 3"))) << before.toStdString();
        writer.run("UPDATE item SET name = name || '+' WHERE id = 3");
        writer.run("INSERT INTO item (name, payload) SELECT 'bulk', randomblob(500) FROM item WHERE id <= 300");
        EXPECT_EQ(reader.values("SELECT name FROM item WHERE id = 3"), before + QLatin1Char('+'));
        EXPECT_EQ(reader.values("SELECT count(*) FROM item WHERE name = 'bulk'"),
                  writer.values("SELECT count(*) FROM item WHERE name = 'bulk'"));
        // The roles swap here: the connection that only read so far now writes, and the other must
        // see it.
        reader.run("DELETE FROM item WHERE name = 'bulk'");
        EXPECT_EQ(writer.values("SELECT count(*) FROM item WHERE name = 'bulk'"), QStringLiteral("0"));
    }
    EXPECT_EQ(contents(base), baseBytes);
}

// Commits (and, with a log, checkpoints) write pages into the overlay while connections on
// other threads read the same blocks: every reader must always see a whole, consistent table.
TEST_F(OverlayVfsTest, ReadersOnOtherThreadsStayConsistentWhileAWriterCommits)
{
    // Every commit grows one group of 40 rows' payloads by as much as it shrinks another's, so
    // the total length and the count never change.
    const QString unchanged = QStringLiteral("400000,2000");
    // Lists each row's length in id order, so it catches errors that cancel out in the sum.
    static constexpr const char* kLengths = "SELECT length(payload) FROM item ORDER BY id";
    // What the payloads' lengths must be, kept beside the commits.
    std::vector<int> lengths(2000, 200);
    // Computed from the test's own record and not from the database, so a wrong state that all
    // connections agree on is still found.
    const auto expectedLengths = [&] {
        QStringList texts;
        for (const int length : lengths)
            texts.append(QString::number(length));
        return texts.join(QLatin1Char(','));
    };
    // Not reset between the two modes, because the lengths carry over as well. Over 200 rounds a
    // group shrinks four times by at most 30 bytes, so a payload of 200 bytes never drops below
    // 80.
    int round = 0;
    for (const char* mode : {"PRAGMA journal_mode = DELETE", "PRAGMA journal_mode = WAL"}) {
        SCOPED_TRACE(mode);
        {
            // This connection closes before the threads start, so the change of journal mode does
            // not compete with open readers.
            Database setup(overlay);
            setup.run(mode);
        }
        std::atomic<bool> writing = true;
        std::atomic<int> inconsistent = 0;
        std::atomic<int> reads = 0;
        // A plain string shared between threads: it is assigned before the writing flag is cleared
        // and read only by a reader that has seen the flag cleared, and that order keeps the
        // access free of a race.
        QString written;
        std::vector<std::thread> readers;
        for (int r = 0; r < 3; ++r) {
            readers.emplace_back([&] {
                Database reader(overlay);
                for (;;) {
                    // The flag is read before the query. Read afterwards, it could be cleared
                    // between the two, and the thread would finish on data older than the last
                    // commit.
                    const bool last = !writing;
                    // Sum and count come from one statement and so from one snapshot; two
                    // statements could straddle a commit.
                    if (reader.values("SELECT sum(length(payload)) || ',' || count(*) FROM item") != unchanged)
                        ++inconsistent;
                    ++reads;
                    if (last) {
                        // Read after the last commit: exactly what the writer wrote.
                        if (reader.values(kLengths) != written)
                            ++inconsistent;
                        break;
                    }
                }
            });
        }
        {
            Database writer(overlay);
            // Checkpoints start once the log holds 8 pages instead of SQLite's usual 1000, so
            // pages move into the overlay again and again while the readers run. The setting has
            // no effect in the round without a log.
            writer.run("PRAGMA wal_autocheckpoint = 8");
            writer.run("PRAGMA synchronous = OFF");
            for (int i = 0; i < 100; ++i, ++round) {
                for (int id = 1; id <= 2000; ++id) {
                    // Mirrors the SQL below. In round 37 the rows with id % 50 = 37 grow by 8
                    // bytes and those with id % 50 = 12 shrink by 8, which is 40 rows each way.
                    if (id % 50 == round % 50)
                        lengths[size_t(id - 1)] += 1 + round % 30;
                    else if (id % 50 == (round + 25) % 50)
                        lengths[size_t(id - 1)] -= 1 + round % 30;
                }
                // Both updates share one transaction, since between them the total is off by 40
                // times the step. BEGIN IMMEDIATE takes the write lock at once, where the busy
                // timeout can wait for it. The space in "% 50" keeps QString from reading it as a
                // place marker.
                const QByteArray sql = QStringLiteral("BEGIN IMMEDIATE; "
                                                      "UPDATE item SET payload = randomblob(length(payload) + %1) WHERE id % 50 = %2; "
                                                      "UPDATE item SET payload = randomblob(length(payload) - %1) WHERE id % 50 = %3; "
                                                      "COMMIT")
                                           .arg(1 + round % 30)
                                           .arg(round % 50)
                                           .arg((round + 25) % 50)
                                           .toUtf8();
                writer.run(sql.constData());
            }
            written = writer.values(kLengths);
            EXPECT_EQ(written, expectedLengths());
            // Cleared only after the final lengths are stored, since each reader's last pass
            // compares against them.
            writing = false;
            // The readers are joined before the locals they hold by reference go away, and their
            // connections are closed before the truncating checkpoint, which has to wait for
            // readers.
            for (auto& reader : readers)
                reader.join();
            writer.run("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        EXPECT_GE(reads.load(), 3);
        EXPECT_EQ(inconsistent.load(), 0);
        Database db(overlay);
        EXPECT_EQ(db.values("SELECT sum(length(payload)) || ',' || count(*) FROM item"), unchanged);
        EXPECT_EQ(db.values(kLengths), written);
        EXPECT_EQ(db.values("PRAGMA integrity_check"), QStringLiteral("ok"));
    }
    EXPECT_EQ(contents(base), baseBytes);
}

TEST_F(OverlayVfsTest, ShrinksAndGrowsPastTheBase)
{
    Database db(overlay);
    db.run("DELETE FROM item WHERE id > 100");
    // Deleting rows only frees pages inside the file; VACUUM rebuilds the database and truncates
    // it. With 100 of 2000 rows left it falls well under a quarter of the base.
    db.run("VACUUM");
    struct stat shrunk {};
    ASSERT_EQ(::stat(QFile::encodeName(overlay).constData(), &shrunk), 0);
    EXPECT_LT(qint64(shrunk.st_size), baseBytes.size() / 4);
    EXPECT_EQ(db.values("SELECT count(*) FROM item"), QStringLiteral("100"));
    // Growing again over where the base's pages were reads what was written, not the base.
    db.run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
           "INSERT INTO item (name, payload) SELECT 'new ' || i, zeroblob(250) FROM n");
    struct stat grown {};
    ASSERT_EQ(::stat(QFile::encodeName(overlay).constData(), &grown), 0);
    // The new payloads alone take 6000 times 250 bytes, or 1,500,000, against 400,000 in the base,
    // so the file must reach beyond the base's end.
    EXPECT_GT(qint64(grown.st_size), baseBytes.size());
    EXPECT_EQ(db.values("SELECT count(*) FROM item"), QStringLiteral("6100"));
    EXPECT_EQ(db.values("SELECT count(*) FROM item WHERE name LIKE 'new %'"), QStringLiteral("6000"));
    EXPECT_EQ(db.values("PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_EQ(contents(base), baseBytes);
}

TEST_F(OverlayVfsTest, AReplacedBaseStillReadsAsItWasAtTheStart)
{
    const QString replacement = folder.filePath(QStringLiteral("replacement.sqlite"));
    {
        Database other(replacement);
        other.run("CREATE TABLE item (id INTEGER PRIMARY KEY, name TEXT, payload BLOB)");
        other.run("INSERT INTO item VALUES (1, 'other', NULL)");
    }
    // The rename puts another database under the base's name, and the connection is opened only
    // afterwards. Looking the base up by path at that point would find a single row named "other".
    // The snapshot is not compared here, because that path now holds the replacement.
    ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(base).constData()), 0);
    Database db(overlay);
    EXPECT_EQ(db.values("SELECT count(*) FROM item"), QStringLiteral("2000"));
    EXPECT_EQ(db.values("SELECT name FROM item WHERE id = 1"), QStringLiteral("item 1"));
    EXPECT_EQ(db.values("PRAGMA integrity_check"), QStringLiteral("ok"));
}

// SQLite itself writes whole pages; the file methods also keep the unwritten bytes of blocks
// that a write or a truncation covers in part.
TEST_F(OverlayVfsTest, PartialBlocksKeepTheBaseBytesAroundThem)
{
    struct Case {
        qint64 offset;
        int length;
    };
    // The ranges include one at the very start, one of a few bytes, and several across
    // power-of-two boundaries: 4090 to 4109 crosses 4096, and the two bytes at 8191 lie on either
    // side of 8192.
    const Case cases[] = {{0, 512}, {700, 10}, {1000, 100}, {4090, 20}, {8192 - 1, 2}, {20000, 1500}};
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    ASSERT_NE(vfs, nullptr);
    // The VFS states how large its file object is, and the caller provides the memory, which has
    // to last until xClose.
    std::vector<char> storage(size_t(vfs->szOsFile));
    auto* file = reinterpret_cast<sqlite3_file*>(storage.data());
    int outFlags = 0;
    // A name as SQLite hands it to a VFS (with its empty parameter list after it).
    sqlite3_filename path = sqlite3_create_filename(QFile::encodeName(overlay).constData(), "", "", 0, nullptr);
    ASSERT_EQ(vfs->xOpen(vfs, path, file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MAIN_DB, &outFlags), SQLITE_OK);
    QByteArray expected = baseBytes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // Each write gets its own letter, such as "a" at offset 0 and "y" at 700 (700 % 26 = 24),
        // so a misplaced write shows up in the comparison.
        const QByteArray bytes(c.length, char('a' + c.offset % 26));
        ASSERT_EQ(file->pMethods->xWrite(file, bytes.constData(), c.length, c.offset), SQLITE_OK);
        expected.replace(c.offset, c.length, bytes);
    }
    // A read across written and unwritten blocks, then the whole file.
    QByteArray read(3000, '\0');
    ASSERT_EQ(file->pMethods->xRead(file, read.data(), int(read.size()), 300), SQLITE_OK);
    EXPECT_EQ(read, expected.mid(300, 3000));
    // The cut at 30037 lies beyond the last written byte, 21499, and off any even block boundary,
    // so the tail that remains is base content ending inside a block.
    const qint64 cut = 30000 + 37;
    ASSERT_EQ(file->pMethods->xTruncate(file, cut), SQLITE_OK);
    expected.truncate(cut);
    sqlite3_int64 size = 0;
    ASSERT_EQ(file->pMethods->xFileSize(file, &size), SQLITE_OK);
    EXPECT_EQ(size, cut);
    // Asks for 100 bytes more than the file has. SQLite expects a short read to clear the rest of
    // the buffer; the "x" filling exposes bytes left alone, and base bytes from beyond the cut
    // must not appear either.
    QByteArray whole(int(cut) + 100, 'x');
    EXPECT_EQ(file->pMethods->xRead(file, whole.data(), int(whole.size()), 0), SQLITE_IOERR_SHORT_READ);
    EXPECT_EQ(whole.left(int(cut)), expected);
    EXPECT_EQ(whole.mid(int(cut)), QByteArray(100, '\0'));
    file->pMethods->xClose(file);
    // Freed only after xClose, because a VFS may keep the pointer to the name for as long as the
    // file is open.
    sqlite3_free_filename(path);
    EXPECT_EQ(contents(base), baseBytes);
}

TEST_F(OverlayVfsTest, ABackupThroughTheOverlayIsAPlainDatabase)
{
    const QString saved = folder.filePath(QStringLiteral("saved.sqlite"));
    {
        Database db(overlay);
        db.run("UPDATE item SET name = 'edited' WHERE id = 42");
        Database destination(saved);
        sqlite3_backup* backup = sqlite3_backup_init(destination.handle(), "main", db.handle(), "main");
        ASSERT_NE(backup, nullptr);
        // A page count of -1 copies the whole database in one step, taking edited pages from the
        // overlay and the others from the base.
        EXPECT_EQ(sqlite3_backup_step(backup, -1), SQLITE_DONE);
        EXPECT_EQ(sqlite3_backup_finish(backup), SQLITE_OK);
    }
    // Removed before the copy is read, so the copy has to stand without the overlay. Rows 41 and
    // 42 then show one name from the base and one edited.
    OverlayVfs::removeOverlay(overlay);
    EXPECT_FALSE(OverlayVfs::isOverlay(overlay));
    Database plain(saved, "unix", SQLITE_OPEN_READONLY);
    EXPECT_EQ(plain.values("PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_EQ(plain.values("SELECT name FROM item WHERE id IN (41, 42) ORDER BY id"), QStringLiteral("item 41,edited"));
    EXPECT_EQ(plain.values("SELECT count(*) FROM item"), QStringLiteral("2000"));
}

TEST(OverlayVfs, RefusesWhatItCannotReadThrough)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString overlay = folder.filePath(QStringLiteral("overlay.sqlite"));
    const QString existing = folder.filePath(QStringLiteral("existing.sqlite"));
    makeBase(existing, 10);
    struct Case {
        const char* what;
        QString base;
        QString overlay;
    };
    // Each case breaks one requirement. The third names the same file as base and overlay, so a
    // careless creation would destroy the data it was to read.
    const Case cases[] = {
        {"a missing base", folder.filePath(QStringLiteral("missing.sqlite")), overlay},
        {"a folder as base", folder.path(), overlay},
        {"an overlay over an existing file", existing, existing},
        {"an overlay in a missing folder", existing, folder.filePath(QStringLiteral("missing/overlay.sqlite"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Noted beforehand because the expected result differs: the existing file must still be
        // there after the refusal, and the other paths must not have gained a file.
        const bool existed = QFile::exists(c.overlay);
        EXPECT_FALSE(OverlayVfs::createOverlay(c.overlay, c.base));
        EXPECT_EQ(QFile::exists(c.overlay), existed);
        EXPECT_FALSE(OverlayVfs::isOverlay(c.overlay));
    }
    // Existence alone would not show that the refused call left the content intact, so the ten
    // rows are counted.
    Database db(existing);
    EXPECT_EQ(db.values("SELECT count(*) FROM item"), QStringLiteral("10"));
}
