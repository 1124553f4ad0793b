// The built program on a package made here, headless with the review switch, with a catalogue of
// three direct-access sites in its caches and the content service's address at a plain http port of
// this machine: the Debug menu's Bank Services Login Test... pictures the test assistant's first
// screen (the walk through every site's sign-in, or one chosen site) over the window.
#include "Shell/Application/ORVApplication.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationDefaults.h"

#include "app/Support/AppTestProgramRun.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/CatalogueFixture.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Three direct-access sites and one over OFX.
orvtest::CatalogueFixture directAccessProgramCatalogue()
{
    const orvtest::CatalogueFixtureOutlet direct{ORVCBankServicesDirectAccessProvider, ORVCBankServicesBankSourceType};
    const orvtest::CatalogueFixtureOutlet ofx{ORVCBankServicesOFXProvider, ORVCBankServicesBankSourceType};
    const auto site = [](const char* id, const char* name, QList<orvtest::CatalogueFixtureOutlet> outlets) {
        return orvtest::CatalogueFixtureSite{
            QString::fromUtf8(id), QString::fromUtf8(name), QStringLiteral("https://bank.example"), {}, 1.0, std::move(outlets), {}, {}};
    };
    orvtest::CatalogueFixture fixture;
    fixture.sites = {site("300", "Alpha Bank", {direct}), site("301", "Beta Bank", {direct}), site("302", "Gamma Bank", {direct}),
                     site("400", "Delta Bank", {ofx})};
    return fixture;
}

// The catalogue the program finds at start-up, in the caches folder it keeps for its catalogue address.
void directAccessProgramWriteCatalogue(const QString& cachesHome)
{
    QTemporaryDir settings;
    orv::NotificationCenter center;
    orv::UserDefaults defaults(settings.filePath(QStringLiteral("settings.defaults")), &center);
    orvRegisterApplicationDefaults(defaults, false, settings.path());
    const QUrl catalogURL(defaults.stringForKey(ORVSBankServicesCatalogURLEndpointDefault));
    ASSERT_TRUE(catalogURL.isValid() && !catalogURL.isEmpty());
    const QString folder =
        QDir(cachesHome)
            .filePath(QStringLiteral("Tallora/Tallora") + u'/' + ORVSBankServicesController::catalogDirectoryNameForURL(catalogURL));
    ASSERT_TRUE(QDir().mkpath(folder));
    QString failure;
    ASSERT_TRUE(directAccessProgramCatalogue().write(QDir(folder).filePath(QStringLiteral("catalog.sqlite")), &failure))
        << failure.toStdString();
}

// A plain http address of 127.0.0.1 at a port where nothing listens: the first screen asks nothing of it.
QString directAccessProgramServiceAddress()
{
    QTcpServer probe;
    const quint16 port = probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 1;
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/api").arg(port);
}

TEST(DirectAccessProgramTests, TheBankServicesLoginTestShowsItsChoiceOverTheWindow)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(
        folder.path(), QStringLiteral("Login Test.tallora"), [](ORVCAccountingContext&, orv::Error*) { return true; }, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    {
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("config/Tallora"))));
        orv::UserDefaults settings(folder.filePath(QStringLiteral("config/Tallora/Tallora.defaults")));
        settings.setObject(directAccessProgramServiceAddress(), ORVBankServicesURLEndpointDefault);
    }
    const QByteArray previousCaches = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", folder.filePath(QStringLiteral("caches")).toUtf8());
    ASSERT_NO_FATAL_FAILURE(directAccessProgramWriteCatalogue(folder.filePath(QStringLiteral("caches"))));
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVShellActions::showBankServicesLoginAssistant.toUtf8());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-bankservices-login-test"), {package.toLocalFile()});
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    if (previousCaches.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", previousCaches);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    for (const char* unknown : {"nobody took", "Class not found", "has no action"})
        EXPECT_FALSE(run.standardError.contains(QString::fromUtf8(unknown))) << run.standardError.toStdString();
    for (const char* text : {"Bank Services Login Test", "Show Every Sign-In", "Choose a Site"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(text))) << text << " in " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/OnlineBanking"), QStringLiteral("program-bankservices-login-test")));
}

} // namespace
