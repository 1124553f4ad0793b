/*
 * Runs the file helpers on real temporary folders: removal, path identity, ancestry, unique names
 * and the mirroring of one folder into another. The mirroring tests share a fixture that builds a
 * source and a target tree before each test, and its replace() logs every question put to the
 * handler. Results are judged by comparing snapshots of both trees and, where it matters, the log.
 * Snapshots leave out permissions, so tests about modes check those separately. Several tests
 * start with a made-up "Sentinel" error to tell an error left alone from one that was cleared.
 */
#include "Foundation/FileManager/NSFileManager_ORVFNSFileManager_Utils.h"
#include "support/WithoutFilePrivileges.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using orv::Error;

namespace {

// Creates the enclosing folders as needed. The fixed default time gives files written separately
// the same modification time, so two trees can have equal snapshots.
void writeFile(const QString& path, const QByteArray& contents, qint64 modifiedSeconds = 1700000000)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
    file.close();
    // Reopened without Truncate to set the time, which needs an open file. Doing this after the
    // first close keeps the flushed contents from moving the time again.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(modifiedSeconds), QFileDevice::FileModificationTime));
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every item below the folder: relative path, kind, size, modification time and contents.
QStringList snapshot(const QString& folder)
{
    QStringList lines;
    // Hidden entries are included so that leftovers show up. Links to folders are not entered, as
    // FollowSymlinks is not set.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = QDir(folder).relativeFilePath(info.filePath());
        // Folders give only their name, such as "docs/", because their times change whenever
        // entries come or go. A file gives a line like "same.txt 4 1700000000000 same".
        lines.append(info.isDir() ? relative + QStringLiteral("/")
                                  : QStringLiteral("%1 %2 %3 %4")
                                        .arg(relative)
                                        .arg(info.size())
                                        .arg(info.lastModified().toMSecsSinceEpoch())
                                        .arg(QString::fromLatin1(readFile(info.filePath()))));
    }
    // The iterator promises no order, so lines are sorted before lists are compared.
    lines.sort();
    return lines;
}

// The permission bits of the item itself (a link is not followed).
mode_t modeOf(const QString& path)
{
    struct stat info {};
    // The mask drops the file type and keeps the permission, set-id and sticky bits. A failed
    // lstat gives 0.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(0);
}

QByteArray linkTextOf(const QString& path)
{
    char text[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    // readlink adds no terminating zero, so the returned length sets the end of the text.
    return length < 0 ? QByteArray("<no link>") : QByteArray(text, length);
}

// One question to the replacement handler. The item is relative to the temporary folder, so
// expected logs need not contain its random name.
struct HandlerCall {
    QString item;
    int action;
    bool operator==(const HandlerCall&) const = default;
};

} // namespace

TEST(NSFileManagerUtils, RemovingTakesAMissingItemAsDoneAndNeverFollowsLinks)
{
    QTemporaryDir folder;
    Error error = Error::make(QStringLiteral("Sentinel"), 1, QStringLiteral("untouched"));
    EXPECT_TRUE(orvfRemoveItemAtURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("nothing"))), &error));
    // Removing what is not there succeeds without touching the caller's error.
    EXPECT_EQ(error.domain(), QStringLiteral("Sentinel"));

    writeFile(folder.filePath(QStringLiteral("kept/inner.txt")), "keep me");
    writeFile(folder.filePath(QStringLiteral("tree/a/b.txt")), "b");
    // The link inside the tree leads to a folder outside it. Following the link while deleting
    // would destroy kept/inner.txt.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("kept")), folder.filePath(QStringLiteral("tree/link"))));
    EXPECT_TRUE(orvfRemoveItemAtURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("tree"))), &error));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("tree"))));
    EXPECT_EQ(readFile(folder.filePath(QStringLiteral("kept/inner.txt"))), "keep me");

    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("kept")), folder.filePath(QStringLiteral("link"))));
    // The same holds when the link itself is the item to remove. The error argument may be
    // omitted.
    EXPECT_TRUE(orvfRemoveItemAtURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("link")))));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("kept/inner.txt"))));
}

TEST(NSFileManagerUtils, EquivalentPathsNameOneObject)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("dir/file.txt"));
    writeFile(file, "x");
    writeFile(folder.filePath(QStringLiteral("dir/other.txt")), "x");
    // A hard link gives one file two names with no common path text, so comparing cleaned-up paths
    // would not be enough. other.txt has equal contents but is another object.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(folder.filePath(QStringLiteral("hard.txt"))).constData()), 0);

    Error error;
    EXPECT_TRUE(orvfIsPathEquivalentToPath(file, folder.filePath(QStringLiteral("dir/../dir/./file.txt")), &error));
    EXPECT_FALSE(error);
    EXPECT_TRUE(orvfIsPathEquivalentToPath(folder.filePath(QStringLiteral("hard.txt")), file));
    EXPECT_FALSE(orvfIsPathEquivalentToPath(file, folder.filePath(QStringLiteral("dir/other.txt"))));

    // The second path is read first; a missing one ends the test with its error.
    EXPECT_FALSE(orvfIsPathEquivalentToPath(folder.filePath(QStringLiteral("gone1")), folder.filePath(QStringLiteral("gone2")), &error));
    EXPECT_EQ(error.code(), 260);
    EXPECT_EQ(error.userInfo().value(orv::NSFilePathErrorKey).toString(), folder.filePath(QStringLiteral("gone2")));
    // With the second path present, the error names the first.
    EXPECT_FALSE(orvfIsPathEquivalentToPath(folder.filePath(QStringLiteral("gone1")), file, &error));
    EXPECT_EQ(error.userInfo().value(orv::NSFilePathErrorKey).toString(), folder.filePath(QStringLiteral("gone1")));
}

TEST(NSFileManagerUtils, AncestorsAreThePathAndItsEnclosingFoldersButNeverTheRoot)
{
    QTemporaryDir folder;
    writeFile(folder.filePath(QStringLiteral("a/b/c.txt")), "c");
    writeFile(folder.filePath(QStringLiteral("a/bc/d.txt")), "d");
    const QString root = folder.path();
    // A path counts as its own ancestor, and a trailing slash makes no difference. The pair a/b
    // and a/bc/d.txt rules out a plain prefix test: the characters match but the folder names do
    // not.
    const struct {
        QString ancestor;
        QString path;
        bool expected;
    } cases[] = {
        {root + QStringLiteral("/a/b/c.txt"), root + QStringLiteral("/a/b/c.txt"), true},
        {root + QStringLiteral("/a"), root + QStringLiteral("/a/b/c.txt"), true},
        {root + QStringLiteral("/a/b"), root + QStringLiteral("/a/b/"), true},
        {root + QStringLiteral("/a/b"), root + QStringLiteral("/a/bc/d.txt"), false},
        {root + QStringLiteral("/a/b/c.txt"), root + QStringLiteral("/a/b"), false},
        {QStringLiteral("/"), root + QStringLiteral("/a"), false},
        {root + QStringLiteral("/a"), QString(), false},
        {root + QStringLiteral("/missing"), root + QStringLiteral("/a/b/c.txt"), false},
    };
    for (const auto& c : cases) {
        Error error = Error::make(QStringLiteral("Sentinel"), 1, QStringLiteral("untouched"));
        EXPECT_EQ(orvfIsPathAnsestorOfPath(c.ancestor, c.path, &error), c.expected)
            << c.ancestor.toStdString() << " / " << c.path.toStdString();
        EXPECT_EQ(error.isNull(), c.expected) << "a match clears the error, anything else leaves it";
    }
}

TEST(NSFileManagerUtils, UniqueFilesCountUpFromTheWantedName)
{
    QTemporaryDir folder;
    const QString wanted = folder.filePath(QStringLiteral("report.txt"));
    EXPECT_EQ(createUniqueFileAtPath(wanted, "one"), wanted);
    // The name is taken, so the counter goes before the extension. The attributes apply to the
    // file actually created, report-1.txt.
    EXPECT_EQ(createUniqueFileAtPath(wanted, "two", {{QStringLiteral("NSFilePosixPermissions"), 0600}}),
              folder.filePath(QStringLiteral("report-1.txt")));
    // The 250 milliseconds show that the date is kept finer than whole seconds.
    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(1500000000250);
    EXPECT_EQ(createUniqueFileAtPath(wanted, "three", {{QStringLiteral("NSFileModificationDate"), modified}}),
              folder.filePath(QStringLiteral("report-2.txt")));
    EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("report-2.txt"))).lastModified(), modified);
    EXPECT_EQ(readFile(wanted), "one");
    EXPECT_EQ(readFile(folder.filePath(QStringLiteral("report-1.txt"))), "two");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder.filePath(QStringLiteral("report-1.txt"))).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);

    const QString notes = folder.filePath(QStringLiteral("notes"));
    // Without an extension the counter goes at the very end, giving notes-1. Empty contents still
    // create a file.
    EXPECT_EQ(createUniqueFileAtPath(notes, {}), notes);
    EXPECT_EQ(createUniqueFileAtPath(notes, {}), folder.filePath(QStringLiteral("notes-1")));

    // Missing parent folders are not created; an empty path reports the failure.
    EXPECT_TRUE(createUniqueFileAtPath(folder.filePath(QStringLiteral("no/such/folder.txt")), "x").isEmpty());

    // A percent sign followed by digits is part of the name, not a placeholder.
    const QString escaped = folder.filePath(QStringLiteral("catalog-ab%2Fcd%1.db"));
    EXPECT_EQ(createUniqueFileAtPath(escaped, "first"), escaped);
    EXPECT_EQ(createUniqueFileAtPath(escaped, "second"), folder.filePath(QStringLiteral("catalog-ab%2Fcd%1-1.db")));
    EXPECT_EQ(readFile(folder.filePath(QStringLiteral("catalog-ab%2Fcd%1-1.db"))), "second");
}

// Holds the two trees and the helpers for mirroring source into target. GoogleTest makes a new
// fixture object for each test, so each one starts with its own temporary folder.
class ReplaceContentsTest : public ::testing::Test {
protected:
    QString source(const QString& relative = {}) const { return folder.filePath(QStringLiteral("source/") + relative); }
    QString target(const QString& relative = {}) const { return folder.filePath(QStringLiteral("target/") + relative); }
    QUrl sourceUrl() const { return QUrl::fromLocalFile(folder.filePath(QStringLiteral("source"))); }
    QUrl targetUrl() const { return QUrl::fromLocalFile(folder.filePath(QStringLiteral("target"))); }

    // Logs each question before answering it, so refused items appear in the log too. Without an
    // answer function every question gets a yes. The list must not be null, as the handler appends
    // to it.
    bool replace(QList<HandlerCall>* calls, const std::function<bool(const HandlerCall&)>& answer = {}, Error* error = nullptr)
    {
        return orvfReplaceContentsOfDirectoryAtURL(targetUrl(), sourceUrl(), 0, error, [&](const QUrl& url, int action) {
            const HandlerCall call{QDir(folder.path()).relativeFilePath(url.toLocalFile()), action};
            calls->append(call);
            return answer ? answer(call) : true;
        });
    }

    // Gives each outcome at least one item: same.txt is equal in both trees, changed.txt differs,
    // docs/added.txt and fresh exist only in the source, and docs/stale.txt and old only in the
    // target.
    void SetUp() override
    {
        writeFile(source(QStringLiteral("same.txt")), "same");
        writeFile(source(QStringLiteral("changed.txt")), "new text");
        writeFile(source(QStringLiteral("docs/kept.txt")), "kept");
        writeFile(source(QStringLiteral("docs/added.txt")), "added");
        writeFile(source(QStringLiteral("fresh/deep/one.txt")), "one");
        writeFile(source(QStringLiteral("fresh/two.txt")), "two");
        writeFile(target(QStringLiteral("same.txt")), "same");
        // Differs from the source in size (3 bytes against 8), in time and in text.
        writeFile(target(QStringLiteral("changed.txt")), "old", 1600000000);
        writeFile(target(QStringLiteral("docs/kept.txt")), "kept");
        writeFile(target(QStringLiteral("docs/stale.txt")), "stale");
        writeFile(target(QStringLiteral("old/x.txt")), "x");
    }

    QTemporaryDir folder;
};

TEST_F(ReplaceContentsTest, TheTargetMirrorsTheSourceAndNewFoldersAreCopiedWhole)
{
    QList<HandlerCall> calls;
    Error error = Error::make(QStringLiteral("Sentinel"), 1, QStringLiteral("replaced on success"));
    ASSERT_TRUE(replace(&calls, {}, &error)) << error.debugDescription().toStdString();
    EXPECT_FALSE(error);
    EXPECT_EQ(snapshot(target()), snapshot(source()));
    // The order is part of the check. Both removals come first, even the one inside docs, and then
    // the source's items by name, with docs offered before its contents. The new folder fresh is a
    // single Add, with no questions about what lies in it.
    EXPECT_EQ(calls,
              (QList<HandlerCall>{
                  {QStringLiteral("target/docs/stale.txt"), ORVFReplacementActionRemove},
                  {QStringLiteral("target/old"), ORVFReplacementActionRemove},
                  {QStringLiteral("target/changed.txt"), ORVFReplacementActionReplace},
                  {QStringLiteral("target/docs"), ORVFReplacementActionDescend},
                  {QStringLiteral("target/docs/added.txt"), ORVFReplacementActionAdd},
                  {QStringLiteral("target/fresh"), ORVFReplacementActionAdd},
              }));
    // No scratch folder is left beside the target.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("source"), QStringLiteral("target")}));

    // A second run finds nothing to do: only the folders are offered, to descend.
    calls.clear();
    // fresh was an Add in the first run. Now that it exists on both sides it is offered for
    // descending, and so is fresh/deep.
    ASSERT_TRUE(replace(&calls));
    EXPECT_EQ(calls,
              (QList<HandlerCall>{{QStringLiteral("target/docs"), ORVFReplacementActionDescend},
                                  {QStringLiteral("target/fresh"), ORVFReplacementActionDescend},
                                  {QStringLiteral("target/fresh/deep"), ORVFReplacementActionDescend}}));
    EXPECT_EQ(snapshot(target()), snapshot(source()));
}

TEST_F(ReplaceContentsTest, AHandlerThatAnswersNoKeepsTheItemOrTheWholeSubtree)
{
    // This file would differ from the source's, so its survival shows that refusing docs shields
    // everything below from replacement.
    writeFile(target(QStringLiteral("docs/kept.txt")), "edited here", 1600000000);
    const QStringList before = snapshot(target());
    QList<HandlerCall> calls;
    // Refusals are not failures: the call still returns true.
    ASSERT_TRUE(replace(&calls, [](const HandlerCall& call) {
        return call.item != QLatin1String("target/old") && call.item != QLatin1String("target/docs");
    }));
    const QStringList after = snapshot(target());
    EXPECT_TRUE(after.contains(QStringLiteral("old/x.txt 1 1700000000000 x")));
    EXPECT_TRUE(after.contains(QStringLiteral("docs/kept.txt 11 1600000000000 edited here")));
    EXPECT_FALSE(after.contains(QStringLiteral("docs/added.txt 5 1700000000000 added")));
    EXPECT_TRUE(after.contains(QStringLiteral("fresh/deep/one.txt 3 1700000000000 one")));
    // Removal is a question of its own, so stale.txt goes although descending into docs is
    // refused.
    EXPECT_FALSE(after.contains(QStringLiteral("docs/stale.txt 5 1700000000000 stale")));
    for (const HandlerCall& call : calls)
        EXPECT_FALSE(call.item.startsWith(QLatin1String("target/docs/")) && call.action != ORVFReplacementActionRemove)
            << call.item.toStdString();
    EXPECT_NE(before, after);
}

TEST_F(ReplaceContentsTest, AMissingSourceFolderChangesNothing)
{
    const QStringList before = snapshot(target());
    Error error;
    EXPECT_FALSE(
        orvfReplaceContentsOfDirectoryAtURL(targetUrl(), QUrl::fromLocalFile(folder.filePath(QStringLiteral("absent"))), 0, &error));
    EXPECT_EQ(error.code(), 260);
    // Taking an absent source for an empty one would have emptied the target.
    EXPECT_EQ(snapshot(target()), before);
}

TEST_F(ReplaceContentsTest, FilesAndFoldersMayTradePlaces)
{
    writeFile(source(QStringLiteral("swap/inside.txt")), "now a folder");
    writeFile(target(QStringLiteral("swap")), "was a file");
    writeFile(source(QStringLiteral("flip")), "now a file");
    writeFile(target(QStringLiteral("flip/inside.txt")), "was a folder");
    QList<HandlerCall> calls;
    ASSERT_TRUE(replace(&calls));
    EXPECT_EQ(snapshot(target()), snapshot(source()));
    // A change of kind is offered as one Replace of the item itself, whether a folder takes a
    // file's place or a file takes a folder's.
    EXPECT_TRUE(calls.contains(HandlerCall{QStringLiteral("target/swap"), ORVFReplacementActionReplace}));
    EXPECT_TRUE(calls.contains(HandlerCall{QStringLiteral("target/flip"), ORVFReplacementActionReplace}));
}

TEST_F(ReplaceContentsTest, LinksKeepTheirTextAsWritten)
{
    // A sibling, a path through the parent, an absolute path to nothing and a dangling name.
    // Resolving or rewriting links during the copy would alter some of these texts or fail on
    // them.
    const QList<QByteArray> texts{"same.txt", "../source/docs/kept.txt", "/nowhere/absolute", "dangling-relative"};
    for (qsizetype i = 0; i < texts.size(); ++i)
        ASSERT_EQ(::symlink(texts[i].constData(), QFile::encodeName(source(QStringLiteral("docs/link%1").arg(i))).constData()), 0);
    // docs is descended into while fresh is copied whole, so this link covers the other way of
    // copying. Seen from fresh/deep its text leads nowhere.
    ASSERT_EQ(::symlink("docs/kept.txt", QFile::encodeName(source(QStringLiteral("fresh/deep/up"))).constData()), 0);
    QList<HandlerCall> calls;
    Error error;
    ASSERT_TRUE(replace(&calls, {}, &error)) << error.debugDescription().toStdString();
    for (qsizetype i = 0; i < texts.size(); ++i)
        EXPECT_EQ(linkTextOf(target(QStringLiteral("docs/link%1").arg(i))), texts[i]) << i;
    EXPECT_EQ(linkTextOf(target(QStringLiteral("fresh/deep/up"))), QByteArray("docs/kept.txt")) << "inside a folder copied whole";
}

// An ordinary user cannot put anything into a folder of mode 555 nor move such a folder into
// another one: copies are filled and placed while writable, and get the source's modes after.
TEST_F(ReplaceContentsTest, ReadOnlyFoldersAreCopiedWithTheirModesByAnOrdinaryUser)
{
    // Read-only folders are placed at the top level, below a folder that is descended into, and
    // nested in each other inside a folder copied whole.
    writeFile(source(QStringLiteral("fresh/locked/inner/file.txt")), "inside");
    writeFile(source(QStringLiteral("locked/file.txt")), "top");
    writeFile(source(QStringLiteral("docs/locked/file.txt")), "below a descended folder");
    const QStringList lockedFolders{QStringLiteral("fresh/locked/inner"), QStringLiteral("fresh/locked"), QStringLiteral("locked"),
                                    QStringLiteral("docs/locked")};
    ASSERT_EQ(::chmod(QFile::encodeName(source(QStringLiteral("locked/file.txt"))).constData(), 0444), 0);
    // The modes are set only after all files are written, since an ordinary user could not create
    // files in a folder of mode 555.
    for (const QString& locked : lockedFolders)
        ASSERT_EQ(::chmod(QFile::encodeName(source(locked)).constData(), 0555), 0);

    orvtest::runWithoutFilePrivileges([&] {
        // A process that may ignore permissions could create this folder, and the test would then
        // prove nothing. ASSERT leaves only the lambda, so the checks after it still run.
        ASSERT_NE(::mkdir(QFile::encodeName(source(QStringLiteral("locked/probe"))).constData(), 0755), 0)
            << "the work runs without the right to pass over permissions";
        QList<HandlerCall> calls;
        Error error;
        EXPECT_TRUE(replace(&calls, {}, &error)) << error.debugDescription().toStdString();
    });
    EXPECT_EQ(snapshot(target()), snapshot(source()));
    // Snapshots carry no modes, so these are compared one by one.
    for (const QString& locked : lockedFolders)
        EXPECT_EQ(modeOf(target(locked)), mode_t(0555)) << locked.toStdString();
    EXPECT_EQ(modeOf(target(QStringLiteral("locked/file.txt"))), mode_t(0444));
    EXPECT_EQ(modeOf(target(QStringLiteral("fresh"))), modeOf(source(QStringLiteral("fresh"))));

    // The same user can remove the copy again, read-only folders and all.
    orvtest::runWithoutFilePrivileges([&] {
        Error error;
        // Deleting an entry needs write permission on the folder that holds it, so removal has to
        // cope with the 555 folders that the copy has just produced.
        EXPECT_TRUE(orvfRemoveItemAtURL(targetUrl(), &error)) << error.debugDescription().toStdString();
    });
    EXPECT_FALSE(QFileInfo::exists(target()));
}

TEST_F(ReplaceContentsTest, FifosAreRefusedUnread)
{
    // Opening a FIFO for reading normally waits for a writer, and none exists here, so a copy that
    // opened it that way would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(source(QStringLiteral("docs/pipe"))).constData(), 0644), 0);
    QList<HandlerCall> calls;
    Error error;
    EXPECT_FALSE(replace(&calls, {}, &error));
    EXPECT_EQ(error.domain(), orv::NSCocoaErrorDomain);
    // The error names the source item, not the place it would have been copied to.
    EXPECT_EQ(error.userInfo().value(orv::NSFilePathErrorKey).toString(), source(QStringLiteral("docs/pipe")));
    EXPECT_FALSE(QFileInfo::exists(target(QStringLiteral("docs/pipe"))));
}
