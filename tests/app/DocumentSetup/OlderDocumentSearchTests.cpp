// The search for documents of older versions, on a fixture home: what counts, what is passed by
// (an older version's private folder, links, hidden folders, the inside of packages) and the
// answer through the main thread.
#include "DocumentSetup/Presenters/ORVOlderDocumentSearch.h"

#include "app/Support/AppTestEvents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The plain "tallora" extension is left out on purpose of the cases below: "Work.tallora" and "A
// Big.tallora" are packages to pass by, not finds.
const QStringList olderDocumentSearchTestsExtensions{QStringLiteral("coffrapkg"), QStringLiteral("tallora6")};

// A package here is simply a folder with the right extension; mkpath also makes the missing
// parents, so one path builds the whole case.
bool olderDocumentSearchTestsMake(const QTemporaryDir& home, const QString& path)
{
    return QDir().mkpath(home.filePath(path));
}

TEST(OlderDocumentSearchTests, WhatCountsAndWhatIsPassedBy)
{
    struct Case {
        const char* name;
        QStringList folders; // made under the home
        bool found;
    };
    // Neighbouring cases differ in one point. The private package stays in the third case, so only
    // "Documents/Old/Budget.coffrapkg" can turn the answer to true. For the depth,
    // "a/b/c/d/Deep.tallora6" has four folders above the package and is found, and one more
    // folder, "e", puts it out of reach.
    const QList<Case> cases{
        {"nothing", {}, false},
        {"only an older version's own documents",
         {QStringLiteral("Library/Application Support/com.orvworks.Coffra5/Documents/Old.coffrapkg")},
         false},
        {"one more in Documents/Old",
         {QStringLiteral("Library/Application Support/com.orvworks.Coffra5/Documents/Old.coffrapkg"),
          QStringLiteral("Documents/Old/Budget.coffrapkg")},
         true},
        {"an ordinary folder with another extension", {QStringLiteral("Documents/Photos.album")}, false},
        {"a hidden folder is not entered", {QStringLiteral(".cache/Budget.coffrapkg")}, false},
        {"a package inside a package is not seen", {QStringLiteral("Work.tallora/Inside.coffrapkg")}, false},
        {"deeper than four folders is not seen", {QStringLiteral("a/b/c/d/e/Deep.coffrapkg")}, false},
        {"four folders deep is seen", {QStringLiteral("a/b/c/d/Deep.tallora6")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own home, removed at the end of the turn, so that no package of an
        // earlier case is found by a later one.
        QTemporaryDir home;
        for (const QString& folder : c.folders)
            ASSERT_TRUE(olderDocumentSearchTestsMake(home, folder));
        EXPECT_EQ(ORVOlderDocumentSearch::scan({home.path()}, olderDocumentSearchTestsExtensions), c.found);
    }
}

TEST(OlderDocumentSearchTests, ALinkToAPackageIsNotFollowed)
{
    QTemporaryDir home;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir().mkpath(elsewhere.filePath(QStringLiteral("Real.coffrapkg"))));
    ASSERT_TRUE(QDir().mkpath(elsewhere.filePath(QStringLiteral("Folder/Inner.coffrapkg"))));
    // Two kinds of link are tried in the same home: one to a package itself and one to an ordinary
    // folder that holds a package. Following either would make the scan answer true.
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("Real.coffrapkg")), home.filePath(QStringLiteral("Linked.coffrapkg"))));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("Folder")), home.filePath(QStringLiteral("Folder"))));
    EXPECT_FALSE(ORVOlderDocumentSearch::scan({home.path()}, olderDocumentSearchTestsExtensions));
    // Scanning the real place shows that the packages do count, so the false answer above comes
    // from the links.
    EXPECT_TRUE(ORVOlderDocumentSearch::scan({elsewhere.path()}, olderDocumentSearchTestsExtensions)) << "the same packages in place count";
}

TEST(OlderDocumentSearchTests, APackageWithManyFilesIsNotEnteredSoTheSearchGoesOn)
{
    QTemporaryDir home;
    // Named to be listed first: entering it would spend the whole allowance of entries.
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("A Big.tallora"))));
    for (int index = 0; index < 20000; ++index) {
        // The file object ends with each turn and closes its file, so the 20000 files are not held
        // open together.
        QFile file(home.filePath(QStringLiteral("A Big.tallora/%1").arg(index)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The one package to find lies behind the big one in name order, so it is reached only if the
    // search still has entries left.
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("B Folder/Old.coffrapkg"))));
    EXPECT_TRUE(ORVOlderDocumentSearch::scan({home.path()}, olderDocumentSearchTestsExtensions));
}

TEST(OlderDocumentSearchTests, TheSearchAnswersOnTheMainThread)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Documents/Old.coffrapkg"))));
    // An empty optional means that no answer has come yet, which a plain bool could not tell from
    // the answer false.
    std::optional<bool> answer;
    bool onMainThread = false;
    // Declared after the two variables its callback writes to by reference, so the search is
    // destroyed before them.
    ORVOlderDocumentSearch search(olderDocumentSearchTestsExtensions, {home.path()});
    search.start([&](bool found) {
        answer = found;
        onMainThread = QThread::currentThread() == qApp->thread();
    });
    // The answer needs the main thread's event loop, so events are processed here; a blocking wait
    // would keep it from arriving.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_TRUE(onMainThread);
}

} // namespace
