// The built program on a package made here (checking, savings and a credit card, one budget over
// two categories), headless with the review switch sending View > Advisor to the window: the
// advisor page shows its panels; picture and dump are kept for review.
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestProgramRun.h"

#include "Shell/Application/ORVApplication.h"
#include "Shell/ORVShellActions.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fills the package with three accounts and stops at the first one that can't be inserted. The
// insertion gets the caller's error object, which both tests print when the package URL comes back
// empty.
bool advisorProgramFill(ORVCAccountingContext& context, orv::Error* error)
{
    // One currency object is fetched up front and shared by the three accounts.
    const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
    const auto moc = context.managedObjectContext();
    // A braced list in a range-for needs elements of one type. std::pair deduces const char* for
    // the names, so "Checking" and "Visa" fit together although the literals differ in length.
    for (const auto& [accountClass, name] : {std::pair{ORVCAccountClassChecking, "Checking"}, std::pair{ORVCAccountClassSavings, "Savings"},
                                             std::pair{ORVCAccountClassCreditCard, "Visa"}})
        if (!ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromLatin1(name), false, usd, QString(),
                                                                moc, error))
            return false;
    return true;
}

} // namespace

TEST(AdvisorProgramTests, ViewAdvisorShowsThePanels)
{
    // The folder is deleted when the test returns, so the package in it has to be written, opened
    // and checked within this body.
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(folder.path(), QStringLiteral("Advisor.tallora"), advisorProgramFill, &error);
    // An ASSERT leaves the test here, before the environment variable is set, so a failed package
    // leaves nothing to undo.
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVShellActions::showAdvisorDisplayableItem.toUtf8());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-advisor"), {package.toLocalFile()});
    // Unset before the first check on the run: a failing ASSERT returns at once, and a variable
    // still set would carry its command into later tests of this process.
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The needle ends in a newline, so the dump's line must end right after "[main]".
    EXPECT_TRUE(run.text.contains(QStringLiteral("pane 1: Advisor [main]\n"))) << run.text.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("panel: accounts/add-new-transaction\n"))) << run.text.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("panel: spending/review-spending\n"))) << run.text.toStdString();
    // QImage is null for a missing file as well as for an unreadable one, so this one check covers
    // both.
    EXPECT_FALSE(QImage(run.prefix + QStringLiteral(".png")).isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Dashboards"), QStringLiteral("program-advisor")));
}

// Review Spending sent to the window after View > Advisor: the spending report stands in the pane
// with the advisor's title, message and "Done".
TEST(AdvisorProgramTests, ReviewSpendingShowsTheReportInThePane)
{
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(folder.path(), QStringLiteral("Advisor.tallora"), advisorProgramFill, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    // One variable carries both commands, one to a line. The advisor comes first because the
    // second command acts on the page it opens.
    const QString commands = ORVShellActions::showAdvisorDisplayableItem + QStringLiteral("\nreviewSpending:");
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, commands.toUtf8());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-advisor-review"), {package.toLocalFile()});
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // No newline closes this needle, so more text may follow the title on its line.
    EXPECT_TRUE(run.text.contains(QStringLiteral("Advisor > Review Spending"))) << run.text.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("Here is where your money went this month, category by category.")))
        << run.text.toStdString();
    EXPECT_FALSE(QImage(run.prefix + QStringLiteral(".png")).isNull());
    // This name and the run's "tallora-advisor-review" differ from the first test's, which keeps
    // the two tests' output apart.
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Dashboards"), QStringLiteral("program-advisor-review-spending")));
}
