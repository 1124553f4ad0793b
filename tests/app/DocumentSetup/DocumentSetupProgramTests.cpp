// The built program started without a document, headless with the review switch: its untitled
// document's window is pictured with the setup assistant's sheet on its first screen; given an
// unprotected version-6 or version-5 package, it upgrades it into a new document under the setup
// sheet.
#include "app/DocumentSetup/Tallora5PackageTestSupport.h"
#include "app/Support/AppTestProgramRun.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DocumentSetupProgramTests, TheUntitledDocumentAtLaunchShowsTheSetupSheet)
{
    QTemporaryDir folder;
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-setup-sheet"), {});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    for (const char* line : {"Welcome to Tallora", "How do you want to start your new document?", "Start Fresh", "Import"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/DocumentSetup"), QStringLiteral("program-setup-sheet")));
}

// The package a version-6 document leaves: this program's format under the version-6 extension.
bool documentSetupProgramTestsFill(ORVCAccountingContext& context, orv::Error* error)
{
    const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
    return usd
        && ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, QStringLiteral("Old Checking"), false, usd,
                                                              QString(), context.managedObjectContext(), error)
        && ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Groceries"), false,
                                                              nullptr, QString(), context.managedObjectContext(), error);
}

TEST(DocumentSetupProgramTests, AVersion6DocumentGivenToTheProgramIsUpgradedInANewDocument)
{
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package =
        apptest::writeProgramPackage(folder.path(), QStringLiteral("Family Finances.tallora6"), documentSetupProgramTestsFill, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-upgrade-sheet"), {package.toLocalFile()});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    // A window of a new document with its setup sheet on the way of the upgrade: working, its
    // issues, or the save of the upgraded document; never the beep of a file it cannot open.
    bool onTheUpgrade = false;
    for (const char* title : {"Upgrading Your Document", "Upgrade Results", "Moving Your Passwords", "Save Your Document"})
        onTheUpgrade = onTheUpgrade || run.text.contains(QString::fromUtf8(title));
    EXPECT_TRUE(onTheUpgrade) << run.text.toStdString();
    EXPECT_FALSE(run.text.contains(QStringLiteral("How do you want to start your new document?"))) << "no plain new document beside it";
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/DocumentSetup"), QStringLiteral("program-upgrade-sheet")));
}

TEST(DocumentSetupProgramTests, AVersion5DocumentGivenToTheProgramIsUpgradedInANewDocument)
{
    QTemporaryDir folder;
    const QUrl package = tallora5package::makePackage(folder, tallora5package::fillSmallDocument, {}, QStringLiteral("Household"));
    ASSERT_FALSE(package.isEmpty());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-upgrade-version5-sheet"), {package.toLocalFile()});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    bool onTheUpgrade = false;
    for (const char* title : {"Upgrading Your Document", "Upgrade Results", "Moving Your Passwords", "Save Your Document"})
        onTheUpgrade = onTheUpgrade || run.text.contains(QString::fromUtf8(title));
    EXPECT_TRUE(onTheUpgrade) << run.text.toStdString();
    EXPECT_FALSE(run.text.contains(QStringLiteral("How do you want to start your new document?"))) << "no plain new document beside it";
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/DocumentSetup"), QStringLiteral("program-upgrade-version5-sheet")));
}

} // namespace
