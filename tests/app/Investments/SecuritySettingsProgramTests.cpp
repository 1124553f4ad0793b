// The built program on a package of the securities page's book, headless, with the review switch's
// window command choosing View > Settings > Securities as a new user would: the page lists the
// document's securities by symbol; a second run then adds a security and pictures the sheet.
// Pictures and dumps are kept for review.
#include "app/Investments/SecuritySettingsBook.h"
#include "app/Support/AppTestProgramRun.h"

#include "Investments/ORVInvestmentsActions.h"
#include "Shell/Application/ORVApplication.h"
#include "Shell/ORVShellActions.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

apptest::ProgramSnapshot securityProgramRun(const QString& folder, const QUrl& package, const QString& name, const QString& command)
{
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, command.toUtf8());
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder, name, {package.toLocalFile()});
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    return run;
}

} // namespace

TEST(SecuritySettingsProgramTests, TheSettingsCommandShowsTheSecuritiesAndAddOpensTheSheet)
{
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package =
        apptest::writeProgramPackage(folder.path(), QStringLiteral("Securities.tallora"), securitysettingstest::fillSecurityBook, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();

    const apptest::ProgramSnapshot page = securityProgramRun(folder.path(), package, QStringLiteral("tallora-security-settings"),
                                                             ORVShellActions::showSecuritySettingsDisplayableItem);
    ASSERT_EQ(page.exitCode, 0) << page.standardError.toStdString();
    EXPECT_FALSE(page.standardError.contains(QStringLiteral("nobody took"))) << page.standardError.toStdString();
    for (const char* shown : {"selected item: Security Settings", "settings: Securities", "row: ABC", "row: ABF AB Fund", "row: ACME Acme",
                              "row: YB Yield Bond", "row: ZG Zeta Growth", "Hide unheld"})
        EXPECT_TRUE(page.text.contains(QString::fromUtf8(shown))) << shown << " in: " << page.text.toStdString();
    EXPECT_LT(page.text.indexOf(QStringLiteral("row: ABF")), page.text.indexOf(QStringLiteral("row: ACME"))) << "by symbol";
    EXPECT_FALSE(page.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(page, QStringLiteral("app/Investments"), QStringLiteral("program-security-settings")));

    const apptest::ProgramSnapshot adding = securityProgramRun(folder.path(), package, QStringLiteral("tallora-security-settings-add"),
                                                               ORVShellActions::showSecuritySettingsDisplayableItem + QLatin1Char('\n')
                                                                   + ORVInvestmentsActions::insertNewSecurity);
    ASSERT_EQ(adding.exitCode, 0) << adding.standardError.toStdString();
    EXPECT_FALSE(adding.standardError.contains(QStringLiteral("nobody took"))) << adding.standardError.toStdString();
    // The security sheet is open over the page, ready for a new security.
    EXPECT_TRUE(adding.text.contains(QStringLiteral("button: Add Security"))) << adding.text.toStdString();
    EXPECT_TRUE(adding.text.contains(QStringLiteral("selected item: Security Settings"))) << adding.text.toStdString();
    EXPECT_FALSE(adding.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(adding, QStringLiteral("app/Investments"), QStringLiteral("program-security-settings-add")));
}
