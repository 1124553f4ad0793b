// The built program on a package made here (a checking account and a house), headless with the
// review switch: Add Account... sent as its toolbar item sends it pictures the assistant's first
// screen on the window; the house chosen and its page's address command sent pictures the address
// screen. The pictures and dumps are kept for review.
#include "AccountViews/ORVAccountViewsActions.h"
#include "Shell/Application/ORVApplication.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVDocument.h"

#include "app/Support/AppTestProgramRun.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString accountSetupProgramHouse = QStringLiteral("Main Street House");

QUrl accountSetupProgramPackage(const QString& folder)
{
    return apptest::writeProgramPackage(
        folder, QStringLiteral("Account Setup.tallora"), [](ORVCAccountingContext& context, orv::Error* error) {
            const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
            return context.insertNewPrimaryAccountOfClass(1001, QStringLiteral("Checking"), usd, true, {}, error)
                && context.insertNewPrimaryAccountOfClass(2, accountSetupProgramHouse, usd, true, {}, error);
        });
}

apptest::ProgramSnapshot accountSetupProgramRun(const QString& folder, const QString& name, const QString& package, const QString& command,
                                                const QString& selectRow = {})
{
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, command.toUtf8());
    apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder, name, {package}, selectRow);
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    return run;
}

TEST(AccountSetupProgramTests, AddAccountShowsTheManualInformationScreen)
{
    QTemporaryDir folder;
    const QUrl package = accountSetupProgramPackage(folder.path());
    ASSERT_FALSE(package.isEmpty());
    const apptest::ProgramSnapshot run = accountSetupProgramRun(folder.path(), QStringLiteral("tallora-add-account"), package.toLocalFile(),
                                                                ORVShellActions::createNewAccount);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    for (const char* line : {"Add an Account", "Account type:", "Account name:", "Currency:", "Checking", "Continue"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/OnlineBanking"), QStringLiteral("program-add-account")));
}

TEST(AccountSetupProgramTests, TheHousesAddressCommandShowsTheAddressScreen)
{
    QTemporaryDir folder;
    const QUrl package = accountSetupProgramPackage(folder.path());
    ASSERT_FALSE(package.isEmpty());
    const apptest::ProgramSnapshot run =
        accountSetupProgramRun(folder.path(), QStringLiteral("tallora-house-address"), package.toLocalFile(),
                               ORVAccountViewsActions::configureZillow, accountSetupProgramHouse);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    for (const char* line : {"Address for \u201cMain Street House\u201d", "Street:", "City:", "Country:", "OK"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/OnlineBanking"), QStringLiteral("program-house-address")));
}

} // namespace
