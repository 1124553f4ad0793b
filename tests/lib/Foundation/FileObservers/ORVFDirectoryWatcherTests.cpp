/*
 * Creates and removes files in a temporary folder and counts how often a directory watcher runs
 * its action. The count usually lives in the target itself, a shared_ptr the test owns, and
 * QTest::qWaitFor keeps the event loop turning until a report arrives or ten seconds pass. Two
 * tests check that a call does not come; they wait for a second watcher on the folder instead of a
 * fixed time.
 */
#include "Foundation/FileObservers/ORVFDirectoryWatcher.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

TEST(ORVFDirectoryWatcher, CallsActionWhenEntriesChange)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto target = std::make_shared<int>(0);
    ORVFDirectoryWatcher* seenWatcher = nullptr;
    // The action uses locals by reference; they are declared before the watcher, so they outlive
    // it.
    auto watcher = ORVFDirectoryWatcher::watchFolderWithPath(folder.path(), target, [&](ORVFDirectoryWatcher* w) {
        seenWatcher = w;
        ++*target;
    });
    ASSERT_TRUE(watcher);

    ASSERT_TRUE(touch(folder.filePath("added.txt")));
    // At least one call, not exactly one: a single change may be reported more than once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return *target >= 1; }, 10000));
    EXPECT_EQ(seenWatcher, watcher.get());

    const int before = *target;
    ASSERT_TRUE(QFile::remove(folder.filePath("added.txt")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return *target > before; }, 10000));
}

TEST(ORVFDirectoryWatcher, ActionMayInvalidateItsWatcher)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto target = std::make_shared<int>(0);
    auto watcher = ORVFDirectoryWatcher::watchFolderWithPath(folder.path(), target, [&](ORVFDirectoryWatcher* w) {
        ++*target;
        // Invalidating from inside the action must take hold at once, so the count stays at 1
        // after the next file is added.
        w->invalidate();
    });
    ASSERT_TRUE(watcher);
    ASSERT_TRUE(touch(folder.filePath("a")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return *target == 1; }, 10000));

    // A second watcher on the same folder proves the next change was noticed.
    auto witnessTarget = std::make_shared<int>(0);
    auto witness =
        ORVFDirectoryWatcher::watchFolderWithPath(folder.path(), witnessTarget, [&](ORVFDirectoryWatcher*) { ++*witnessTarget; });
    ASSERT_TRUE(witness);
    ASSERT_TRUE(touch(folder.filePath("b")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return *witnessTarget >= 1; }, 10000));
    EXPECT_EQ(*target, 1);
}

TEST(ORVFDirectoryWatcher, TargetIsHeldWeakly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto target = std::make_shared<int>(0);
    // Counted outside the target, because the target is gone by the time a call could come.
    int calls = 0;
    auto watcher = ORVFDirectoryWatcher::watchFolderWithPath(folder.path(), target, [&](ORVFDirectoryWatcher*) { ++calls; });
    ASSERT_TRUE(watcher);
    // Drops the last strong reference; had the watcher kept one, target() would not be expired.
    target.reset();
    EXPECT_TRUE(watcher->target().expired());

    // A second watcher on the same folder proves the change was noticed.
    auto witnessTarget = std::make_shared<int>(0);
    auto witness =
        ORVFDirectoryWatcher::watchFolderWithPath(folder.path(), witnessTarget, [&](ORVFDirectoryWatcher*) { ++*witnessTarget; });
    ASSERT_TRUE(witness);
    ASSERT_TRUE(touch(folder.filePath("c")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return *witnessTarget >= 1; }, 10000));
    EXPECT_EQ(calls, 0);
}

TEST(ORVFDirectoryWatcher, MissingArgumentsOrFolderGiveNoWatcher)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto target = std::make_shared<int>(0);
    const ORVFDirectoryWatcher::Action action = [](ORVFDirectoryWatcher*) {};
    EXPECT_FALSE(ORVFDirectoryWatcher::watchFolderWithPath(QString(), target, action));
    EXPECT_FALSE(ORVFDirectoryWatcher::watchFolderWithPath(folder.path(), std::weak_ptr<int>(), action));
    EXPECT_FALSE(ORVFDirectoryWatcher::watchFolderWithPath(folder.path(), target, nullptr));
    EXPECT_FALSE(ORVFDirectoryWatcher::watchFolderWithPath(folder.filePath("absent"), target, action));
    // The same folder, target and action together do give a watcher, so each refusal above comes
    // from the one argument changed.
    EXPECT_TRUE(ORVFDirectoryWatcher::watchFolderWithPath(folder.path(), target, action));
}
