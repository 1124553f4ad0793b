// The write-path rule: the check finds every call planted in a fixture tree (and nothing that only
// looks like one), its allowlist only shrinks, and the application's own sources keep the rule.
#include "app/ModuleRules/AppWritePathCheck.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <gtest/gtest.h>

#include <algorithm>

using namespace apptest;

namespace {

// One described violation a line, for the messages of failed expectations.
QString appWritePathTestsList(const QList<AppIncludeViolation>& violations)
{
    QStringList lines;
    for (const AppIncludeViolation& violation : violations)
        lines << describe(violation);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Compares the answer entry by entry, so beyond the calls themselves it fixes their order: files
// by path, calls by line within a file. Then it goes through the fixture for markers the answer
// does not cover.
TEST(AppWritePathCheckTests, EveryPlantedCallIsFoundAndNothingElse)
{
    const QString root = orvtest::fixturePath(QStringLiteral("app-write-path"));
    const auto found = checkAppWritePath(root);
    const QList<AppIncludeViolation> expected{
        {QStringLiteral("Budgets/Presenters/ORVBudgetWrites.cpp"), 7, AppIncludeRule::writeOutsideDoor,
         QStringLiteral("makeNewAccountingContext")},
        {QStringLiteral("Budgets/Presenters/ORVBudgetWrites.cpp"), 9, AppIncludeRule::writeOutsideDoor, QStringLiteral("commitChanges")},
        {QStringLiteral("Reports/Controllers/ORVReportWindowEnvironment.cpp"), 10, AppIncludeRule::writeOutsideDoor,
         QStringLiteral("makeNewAccountingContext")},
        {QStringLiteral("Reports/Controllers/ORVReportWindowEnvironment.cpp"), 11, AppIncludeRule::writeOutsideDoor,
         QStringLiteral("commitChangesAndWait")},
        {QStringLiteral("Search/Presenters/ORVSearchWrites.cpp"), 5, AppIncludeRule::writeOutsideDoor, QStringLiteral("commitChanges")},
    };
    // Must be an ASSERT: the loop reads both lists with the same index. Equal sizes also prove
    // that nothing which only looks like a call was reported.
    ASSERT_EQ(found.size(), expected.size()) << appWritePathTestsList(found).toStdString();
    for (qsizetype index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(found.at(index), expected.at(index)) << describe(found.at(index)).toStdString();
        // Equality of violations leaves out the line, so it needs its own comparison.
        EXPECT_EQ(found.at(index).line, expected.at(index).line) << describe(found.at(index)).toStdString();
    }

    // Each line of a fixture source that says it holds a planted call has one.
    QDirIterator sources(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    // Guards against a marked call that is missing from both the expected list and the answer,
    // which the comparison above could not notice.
    while (sources.hasNext()) {
        const QString path = sources.next();
        const QString relative = QDir(root).relativeFilePath(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream stream(&file);
        // Counts the lines from 1, as the check does, including the ones skipped by `continue`.
        for (int line = 1; !stream.atEnd(); ++line) {
            // The marker carries the name of the rule, so other remarks in the fixture sources do
            // not count as planted calls.
            if (!stream.readLine().contains(QStringLiteral("planted: write-outside-door")))
                continue;
            // The detail is not compared here; the marker only claims that its line has a call.
            const bool reported = std::any_of(found.begin(), found.end(), [&](const AppIncludeViolation& violation) {
                return violation.file == relative && violation.line == line;
            });
            EXPECT_TRUE(reported) << relative.toStdString() << ":" << line;
        }
    }
}

// The cases probe the edges of the rule: another file in the door's own folder, another folder of
// Shell, and a file with the door's name in another module are all no homes.
TEST(AppWritePathCheckTests, TheDoorAndTheDocumentAreTheOnlyHomes)
{
    const struct {
        const char* file;
        bool home;
    } cases[] = {
        {"Shell/Public/ORVDocumentAccess.cpp", true},
        {"Shell/Public/ORVPageWriteAccess.h", true},
        {"Shell/Document/ORVDocumentDeletions.cpp", true},
        {"Shell/Public/ORVViewController.cpp", false},
        {"Shell/Controllers/ORVDocumentWindowEnvironment.cpp", false},
        {"Budgets/Public/ORVDocumentAccess.cpp", false},
    };
    // The paths are only compared as text, so none of these files has to exist. The file name is
    // added to the message because one expectation serves all the cases.
    for (const auto& entry : cases)
        EXPECT_EQ(isAppWritePathHome(QString::fromLatin1(entry.file)), entry.home) << entry.file;
}

// The fixture list has an entry for each outcome: Search holds exactly its 1 call, Reports holds 2
// with 1 excused, Budgets holds 2 of 3, and ORVGone.cpp holds none of its 1.
TEST(AppWritePathCheckTests, TheAllowlistExcusesOnlyItsCountsAndNamesEntriesThatMustShrink)
{
    const QString root = orvtest::fixturePath(QStringLiteral("app-write-path"));
    const auto found = checkAppWritePath(root);
    const QMap<QString, int> allowlist = readAppWritePathAllowlist(QDir(root).filePath(QStringLiteral("write-path-allowlist.txt")));
    // Maps compare by content, so the order of the lines in the file does not matter. The extra
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    ASSERT_EQ(allowlist,
              (QMap<QString, int>{{QStringLiteral("Search/Presenters/ORVSearchWrites.cpp"), 1},
                                  {QStringLiteral("Reports/Controllers/ORVReportWindowEnvironment.cpp"), 1},
                                  {QStringLiteral("Budgets/Presenters/ORVBudgetWrites.cpp"), 3},
                                  {QStringLiteral("Reports/Controllers/ORVGone.cpp"), 1}}))
        << "comments and blanks are skipped";
    const auto outcome = applyAppWritePathAllowlist(found, allowlist);
    ASSERT_EQ(outcome.remaining.size(), 2) << appWritePathTestsList(outcome.remaining).toStdString();
    for (const AppIncludeViolation& violation : outcome.remaining)
        EXPECT_EQ(violation.file, QStringLiteral("Reports/Controllers/ORVReportWindowEnvironment.cpp"))
            << "a file past its count fails with every call";
    // Stops before at() is used. The entries come in path order, not in that of the file, so
    // Budgets stands before Reports.
    ASSERT_EQ(outcome.stale.size(), 2) << outcome.stale.join(QLatin1Char('\n')).toStdString();
    // Only the beginning is compared, which leaves the advice in parentheses free to be reworded.
    EXPECT_TRUE(outcome.stale.at(0).startsWith(QStringLiteral("Budgets/Presenters/ORVBudgetWrites.cpp holds 2 of its 3")))
        << outcome.stale.at(0).toStdString();
    EXPECT_TRUE(outcome.stale.at(1).startsWith(QStringLiteral("Reports/Controllers/ORVGone.cpp holds 0 of its 1")))
        << outcome.stale.at(1).toStdString();

    // Without the list every call fails.
    EXPECT_EQ(applyAppWritePathAllowlist(found, {}).remaining.size(), found.size());
}

// Holds the real sources to the rule. The count of each listed file must be exact: one call more
// fails as a breach, one fewer as a stale entry, so moving a call behind the door means lowering
// its count in the same change.
TEST(AppWritePathCheckTests, TheApplicationWritesOnlyThroughTheDoor)
{
    const QString root = QStringLiteral(TALLORA_APP_SOURCES);
    // Looks for a file known to be there, because a wrong folder would yield no sources and so no
    // breach at all.
    ASSERT_TRUE(QFileInfo(QDir(root).filePath(QStringLiteral("Shell/Public/ORVDocumentAccess.cpp"))).isFile())
        << "no sources at " << root.toStdString();
    const auto found = checkAppWritePath(root);
    // What still makes or commits a context outside the door is listed, with how many calls, until
    // it moves behind the door; the list only shrinks.
    const QString allowlistPath =
        QDir::cleanPath(QDir(orvtest::fixturesDir()).filePath(QStringLiteral("../app/ModuleRules/write-path-allowlist.txt")));
    // A missing list would read as an empty one, and every call it excuses would then fail without
    // naming the cause.
    ASSERT_TRUE(QFileInfo(allowlistPath).isFile()) << "no allowlist at " << allowlistPath.toStdString();
    const auto outcome = applyAppWritePathAllowlist(found, readAppWritePathAllowlist(allowlistPath));
    // The message lists each breach with the way out, since this is where a new call outside the
    // door first shows up.
    EXPECT_TRUE(outcome.remaining.isEmpty()) << "write through ORVPageWriteAccess or ORVDocumentAccess instead:\n"
                                             << appWritePathTestsList(outcome.remaining).toStdString();
    EXPECT_TRUE(outcome.stale.isEmpty()) << "lower these entries of the allowlist:\n"
                                         << outcome.stale.join(QLatin1Char('\n')).toStdString();
}
