// The built program on the sidebar's fixture book, headless with the snapshot switch: the window's
// text dump lists the sidebar's sections and rows with their values, selection and expansion, and
// the picture is kept for review.
#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestSourceListDocument.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using apptest::SourceListBook;

// The book is built in a temporary folder and opened by the program in a run of its own. The rows
// are then read back from the dump as plain text, so the spacing and the marks in brackets count.
TEST(SourceListProgramTests, TheProgramShowsTheBooksSidebar)
{
    QTemporaryDir folder;
    const QUrl package = SourceListBook::makePackage(folder.path(), QStringLiteral("Sidebar Book"));
    ASSERT_FALSE(package.isEmpty());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-sidebar"), {package.toLocalFile()});
    // Fatal, because the text and picture of a failed run would only add misleading failures; the
    // program's own error output explains the stop.
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QString& text = run.text;
    QStringList sections;
    // Depth shows in the spaces after "row:", one for a section and three for a row under it.
    // "row: Websites" passes both conditions and mid(5) leaves "Websites"; "row:   Summary" also
    // starts with "row: ", and the second condition drops it.
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("row: ")) && !line.startsWith(QStringLiteral("row:  ")))
            sections << line.mid(5);
    // Equality fixes the order, the number of sections and their marks: Websites must be listed
    // without [expanded].
    EXPECT_EQ(sections,
              (QStringList{QStringLiteral("Overview [expanded]"), QStringLiteral("Accounts [expanded]"),
                           QStringLiteral("Budgets [expanded]"), QStringLiteral("Reports [expanded]"), QStringLiteral("Websites")}))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("row:   Summary [selected]"))) << text.toStdString();
    // The comma is optional, so 3650.00 and 3,650.00 both match. The dot in the pattern does not
    // match a line break, so the amount must stand on Household's own line.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("row:   Household, .*3,?650\\.00")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("row:   Wallet, .*12\\.50")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("row:   Vacation"))) << text.toStdString();
    EXPECT_FALSE(text.contains(SourceListBook::oldSavings)) << "hidden accounts have no row";

    ASSERT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/SourceList"), QStringLiteral("program-sidebar")));
}

TEST(SourceListProgramTests, AGroupRowChosenInTheProgramShowsTheGroupsPage)
{
    QTemporaryDir folder;
    const QUrl package = SourceListBook::makePackage(folder.path(), QStringLiteral("Sidebar Book"));
    ASSERT_FALSE(package.isEmpty());
    // The last argument names the row to choose; the "selected item" check below confirms the
    // choice before the page's rows are judged.
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-group-page"),
                                                                     {package.toLocalFile()}, SourceListBook::household);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QString& text = run.text;
    EXPECT_TRUE(text.contains(QStringLiteral("row:   Household, "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("selected item: Household"))) << text.toStdString();
    // The page lists the group's members at the top level of its own list: the sub-group, then the
    // account with its value (the sidebar's rows sit under their sections, indented).
    QStringList pageRows;
    // The same filter also lets the sidebar's section titles through, so the list mixes them with
    // the page's rows. That is why the page is located by its sub-group and not by a fixed
    // position.
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("row: ")) && !line.startsWith(QStringLiteral("row:  ")))
            pageRows << line.mid(5);
    // The whole entry must equal the name, so a value or mark behind it would not be found. A
    // missing row gives -1, which must be ruled out before the position is used.
    const qsizetype goals = pageRows.indexOf(SourceListBook::savingsGoals);
    ASSERT_GE(goals, 0) << text.toStdString();
    ASSERT_LT(goals + 1, pageRows.size()) << text.toStdString();
    // Anchored at both ends: the row starts with the account's name and nothing follows the
    // amount.
    EXPECT_TRUE(pageRows.at(goals + 1).contains(QRegularExpression(QStringLiteral("^Checking, .*1,?000\\.00$")))) << text.toStdString();
    EXPECT_FALSE(pageRows.contains(SourceListBook::oldSavings)) << "hidden accounts have no row";
    ASSERT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/SourceList"), QStringLiteral("program-group-page")));
}

} // namespace
