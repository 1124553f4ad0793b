// The built program on a package of the template test book, headless with the review switch: Visa
// Rewards chosen in the sidebar, its register given the focus as Tab gives it and Home pressed
// (which selects the first row, the card's grocery purchase), then Make Scheduled Transaction sent
// as its menu item sends it. The schedule assistant's first step shows that purchase as a bill over the window.
#include "app/Schedules/TemplateTestBook.h"

#include "AccountViews/ORVAccountViewsActions.h"
#include "Shell/Application/ORVApplication.h"

#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestSampleDocument.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ScheduleAssistantProgramTests, MakeScheduledTransactionOnASelectedCardRowShowsTheBillSetup)
{
    QTemporaryDir folder;
    templatetest::TemplateBook book;
    ASSERT_TRUE(book.open());
    orv::Error error;
    const QUrl package = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Schedules.tallora")));
    ASSERT_TRUE(book.document().writeSafelyToURL(package, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error))
        << error.debugDescription().toStdString();
    book.close();

    const QString commands =
        QStringLiteral("focus:ORVMLayoutTableView\nkey:Home\n") + ORVAccountViewsActions::makeScheduledTransactionFromSelection;
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, commands.toUtf8());
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-make-schedule"),
                                                                     {package.toLocalFile()}, apptest::SampleBook::creditCard);
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("takes the focus"))) << run.standardError.toStdString();
    for (const char* text : {"Bill Setup", "Corner Market", "84.17", "Groceries"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(text)))
            << text << " in " << run.text.toStdString() << run.standardError.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Schedules"), QStringLiteral("program-make-scheduled-transaction")));
}

TEST(ScheduleAssistantProgramTests, TheTransactionMenuOffersMakeScheduledTransactionForTheSelectedRow)
{
    QTemporaryDir folder;
    templatetest::TemplateBook book;
    ASSERT_TRUE(book.open());
    orv::Error error;
    const QUrl package = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Schedules.tallora")));
    ASSERT_TRUE(book.document().writeSafelyToURL(package, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error))
        << error.debugDescription().toStdString();
    book.close();

    // The first row selected, the Transaction menu pictured as a click on its title shows it.
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, QByteArrayLiteral("focus:ORVMLayoutTableView\nkey:Home\nmenu:Transaction"));
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-transaction-menu"),
                                                                     {package.toLocalFile()}, apptest::SampleBook::creditCard);
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral(
        "menu Transaction: New Transaction (Ctrl+T), New Transaction of Type, Fix Up Cost Basis…, Make Scheduled Transaction…")))
        << run.text.toStdString();
    apptest::ProgramSnapshot menu = run;
    menu.prefix = run.prefix + QStringLiteral("-menu");
    menu.picture = QImage(menu.prefix + QStringLiteral(".png"));
    EXPECT_FALSE(menu.picture.isNull()) << "the Transaction menu is pictured";
    EXPECT_TRUE(apptest::keepProgramSnapshot(menu, QStringLiteral("app/Schedules"), QStringLiteral("program-transaction-menu")));
}

} // namespace
