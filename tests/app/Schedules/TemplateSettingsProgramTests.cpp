// The built program on a package of the template test book, headless with the review switch: the
// View menu's Scheduled command, sent as its menu item sends it, shows the settings page with the
// scheduled transactions. The picture and dump are kept for review.
#include "app/Schedules/TemplateTestBook.h"

#include "Shell/Application/ORVApplication.h"
#include "Shell/ORVShellActions.h"

#include "app/Support/AppTestProgramRun.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(TemplateSettingsProgramTests, TheScheduledCommandShowsTheScheduledTransactionsWithTheirTexts)
{
    QTemporaryDir folder;
    templatetest::TemplateBook book;
    ASSERT_TRUE(book.open());
    orv::Error error;
    const QUrl package = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Templates.tallora")));
    ASSERT_TRUE(book.document().writeSafelyToURL(package, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error))
        << error.debugDescription().toStdString();
    book.close();

    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVShellActions::showTransactionTemplateSettingsDisplayableItem.toUtf8());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-scheduled"), {package.toLocalFile()});
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    for (const char* line : {"settings: Scheduled Transactions", "row: Card Payment | per month | Visa Rewards",
                             "row: Payroll | 1st & 15th | Everyday Checking", "row: Rent | per month | Everyday Checking"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    EXPECT_FALSE(run.text.contains(QStringLiteral("Gym"))) << "ended in 2025";
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Schedules"), QStringLiteral("program-scheduled-transactions")));
}

} // namespace
