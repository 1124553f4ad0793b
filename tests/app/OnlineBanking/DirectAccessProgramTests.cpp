// The built program on a package made here, headless with the review switch:
// - with a catalogue of three direct-access sites in its caches and the content service's address at
//   a plain http port of this machine, the Debug menu's Bank Services Login Test... pictures the test
//   assistant's first screen (the walk through every site's sign-in, or one chosen site);
// - with an account connected through direct access whose password was changed at the bank, the
//   content service on this machine (its test authority named by SSL_CERT_FILE, as a person adds an
//   authority), the toolbar's Update brings the bank's own sign-in sheet over the window.
#include "Shell/Application/ORVApplication.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVApplicationSettings.h"
#include "Shell/Public/ORVDocument.h"

#include "app/Support/AppTestProgramRun.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "Foundation/Network/ORVFTrustedAuthorities.h"
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/CatalogueFixture.h"
#include "support/FakeContentService.h"
#include "support/FakeServiceAccountServer.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Three direct-access sites and one over OFX.
orvtest::CatalogueFixture directAccessProgramCatalogue()
{
    // An outlet pairs a provider with a source type. Both outlets here share the bank source type,
    // so the provider alone separates a direct-access site from an OFX one.
    const orvtest::CatalogueFixtureOutlet direct{ORVCBankServicesDirectAccessProvider, ORVCBankServicesBankSourceType};
    const orvtest::CatalogueFixtureOutlet ofx{ORVCBankServicesOFXProvider, ORVCBankServicesBankSourceType};
    // The sites differ only in identifier, name and outlets; the other values are the same for all
    // of them. The outlets come by value so that the list can be moved into the site.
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
    // The address is read from defaults registered in a throwaway settings file, so nothing stored
    // on this machine can change it. The test that calls this leaves the catalogue address out of
    // the settings it writes for the program, which keeps the two in agreement. The notification
    // center is declared first because the defaults hold a pointer to it and must be destroyed
    // before it.
    QTemporaryDir settings;
    orv::NotificationCenter center;
    orv::UserDefaults defaults(settings.filePath(QStringLiteral("settings.defaults")), &center);
    orvRegisterApplicationDefaults(defaults, false, settings.path());
    const QUrl catalogURL(defaults.stringForKey(ORVSBankServicesCatalogURLEndpointDefault));
    // The folder name is derived from this address, so an empty or malformed one would put the
    // catalogue where the program does not look. ASSERT macros return from the function without a
    // value, which is why this helper returns void.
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

// Everything the program reads is put in place before it starts: package, settings, catalogue,
// then the command in the environment. The checks afterwards work only on what the run returned.
TEST(DirectAccessProgramTests, TheBankServicesLoginTestShowsItsChoiceOverTheWindow)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    orv::Error error;
    // The fill callback adds nothing and reports success, so the package stays an empty document.
    // An empty URL is the sign of failure, with the reason in the error.
    const QUrl package = apptest::writeProgramPackage(
        folder.path(), QStringLiteral("Login Test.tallora"), [](ORVCAccountingContext&, orv::Error*) { return true; }, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    {
        // The inner scope ends the defaults object before the program is started, so the two never
        // have the settings file open together.
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("config"))));
        orv::UserDefaults settings(folder.filePath(QStringLiteral("config/Tallora.defaults")));
        settings.setObject(directAccessProgramServiceAddress(), ORVBankServicesURLEndpointDefault);
    }
    // The previous value is kept because the variable belongs to the whole test process, and the
    // other tests in it would otherwise inherit this folder.
    const QByteArray previousCaches = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", folder.filePath(QStringLiteral("caches")).toUtf8());
    // A failed ASSERT inside the helper ends only the helper. This wrapper ends the test as well,
    // so the program is not run without its catalogue.
    ASSERT_NO_FATAL_FAILURE(directAccessProgramWriteCatalogue(folder.filePath(QStringLiteral("caches"))));
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVShellActions::showBankServicesLoginAssistant.toUtf8());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-bankservices-login-test"), {package.toLocalFile()});
    // The environment is put back before the first check on the run, since a failing ASSERT
    // returns from the test at once.
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    // qgetenv gives a null array for an unset variable and an empty, non-null one for a variable
    // set to nothing. Testing isNull() rather than isEmpty() restores each of these as it was.
    if (previousCaches.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", previousCaches);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // These phrases are looked for separately because a zero exit code does not show that the
    // command was carried out.
    for (const char* unknown : {"nobody took", "Class not found", "has no action"})
        EXPECT_FALSE(run.standardError.contains(QString::fromUtf8(unknown))) << run.standardError.toStdString();
    for (const char* text : {"Bank Services Login Test", "Show Every Sign-In", "Choose a Site"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(text))) << text << " in " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/OnlineBanking"), QStringLiteral("program-bankservices-login-test")));
}

// The package of the sign-in run: a checking account downloading from item 70 of content service 77,
// and the document's Tallora ID sign-in (the content service is reached with its token).
QUrl directAccessProgramConnectedPackage(const QString& folder, const orvtest::FakeServiceAccountServer::Account& identity,
                                         orv::Error* error)
{
    // The first callback fills the accounting data and the second works on the document, where the
    // key store is. The identity is captured by value, so the second callback does not depend on
    // the caller's object.
    return apptest::writeProgramPackage(
        folder, QStringLiteral("Changed Password.tallora"),
        [](ORVCAccountingContext& context, orv::Error* fillError) {
            const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
            const auto account =
                ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, QStringLiteral("First Bank Checking"),
                                                                   false, usd, QString(), context.managedObjectContext(), fillError);
            // The identifiers 70 and 77 must equal the item and content service that the test
            // registers with its fake service, or the account would point at nothing there. A null
            // account stops the expression before uniqueId() is called and makes the fill report
            // failure.
            return account
                && importContextExtension(context)->insertNewImportBankServiceInfoWithPrimaryAccountID(account->uniqueId(), 700, 70, 77,
                                                                                                       QString());
        },
        error,
        [identity](ORVDocument& document) {
            // In the package's own store: a headless run has no keychain service to hold it.
            return document.keyStore()
                && document.keyStore()->setPassword(identity.password, identity.login, ORVSAuthenticationServiceName,
                                                    ORVFEncryptedStoreNoContext, false);
        });
}

// Two fake servers take part: one answers for the Tallora ID, the other for the bank's content.
// Both are locals of the test, so their records can still be read after the program has ended.
TEST(DirectAccessProgramTests, TheUpdateBringsTheBanksSignInOverTheWindowWhenThePasswordChanged)
{
    orvtest::FakeContentService service;
    ASSERT_TRUE(service.start());
    // The sheet's expected texts come from here: the name gives "Sign in to First Bank" and the
    // form's single required field gives "Password".
    service.addContentService(
        {77, 300, false, QStringLiteral("First Bank"),
         QByteArrayLiteral("<content-container>bank</content-container>"
                           "<login-form xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:c=\"urn:example:common\">"
                           "<componentList xsi:type=\"c:SecureFieldInfoSingle\"><name>PASSWORD</name><displayName>Password</displayName>"
                           "<isOptional>false</isOptional><fieldType><typeName>PASSWORD</typeName></fieldType>"
                           "<valueIdentifier>PASSWORD</valueIdentifier></componentList></login-form>")});
    orvtest::FakeContentItem item;
    item.identifier = 70;
    item.contentServiceId = 77;
    item.lastRefreshTime = 1600000070;
    // Only the fake service is told this password. Neither the package nor the settings receive
    // it, so the program has no way to supply it without asking.
    item.requiredPassword = QStringLiteral("new-secret");
    service.addItem(item);

    orvtest::FakeServiceAccountServer identityService;
    ASSERT_TRUE(identityService.start());
    orvtest::FakeServiceAccountServer::Account identity;
    identity.login = QStringLiteral("pat");
    identity.password = QStringLiteral("Sign-in 1");
    // The same identity goes into the package below. If the two differed, the stored sign-in would
    // not match the account known here.
    identityService.addAccount(identity);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    orv::Error error;
    const QUrl package = directAccessProgramConnectedPackage(folder.path(), identity, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    {
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("config"))));
        orv::UserDefaults settings(folder.filePath(QStringLiteral("config/Tallora.defaults")));
        // Both service addresses are taken from servers already running, so start() has to come
        // before these settings are written.
        settings.setObject(service.serviceURL().toString(), ORVBankServicesURLEndpointDefault);
        settings.setObject(QStringLiteral("1"), ORVBankServicesCompatibilityVersionDefault);
        settings.setObject(identityService.url().toString(), ORVAuthServicesURLEndpointDefault);
        // No refresh of its own at open: the Update is the one that asks the bank.
        setOrvDocumentDownloadTransactionData(settings, false);
        // Cloud sync and security prices are switched off too, which leaves the Update as the
        // traffic under test.
        setOrvDocumentCloudSync(settings, false);
        setOrvDownloadSecurityPrices(settings, false);
    }
    // The certificate is written as PEM, and write() returns -1 on an error, hence the check for
    // more than zero. The file must be closed before the run, because QFile buffers its output and
    // the program could otherwise find it incomplete.
    QFile authority(folder.filePath(QStringLiteral("test-authority.pem")));
    ASSERT_TRUE(authority.open(QIODevice::WriteOnly));
    ASSERT_GT(authority.write(orvtest::FakeHttpServer::testAuthorityCertificate().toPem()), 0);
    authority.close();

    const QByteArray previousAuthorities = qgetenv(ORVFTrustedAuthoritiesFileEnvironmentVariable);
    qputenv(ORVFTrustedAuthoritiesFileEnvironmentVariable, authority.fileName().toUtf8());
    // Two commands, one to a line: the refresh action, then a wait for the sheet. The sheet
    // depends on answers from the services, so a picture taken straight after the action could
    // show the bare window.
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable,
            (ORVShellActions::performRefreshDocument + QStringLiteral("\nwait:sheet")).toUtf8());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-directaccess-sign-in"), {package.toLocalFile()});
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    if (previousAuthorities.isNull())
        qunsetenv(ORVFTrustedAuthoritiesFileEnvironmentVariable);
    else
        qputenv(ORVFTrustedAuthoritiesFileEnvironmentVariable, previousAuthorities);

    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    for (const char* unknown : {"nobody took", "no sheet came", "were not added"})
        EXPECT_FALSE(run.standardError.contains(QString::fromUtf8(unknown))) << run.standardError.toStdString();
    // At least one refresh request proves that the Update reached the content service. The count
    // is not fixed at one, so a repeated request does not fail the test.
    EXPECT_GE(service.count(QStringLiteral("startRefresh")), 1)
        << service.actions().join(QLatin1Char(' ')).toStdString() << " after " << identityService.requests().size() << " sign-in requests";
    // The comparison is case-sensitive, so "Sign in to First Bank" does not satisfy "Sign In";
    // that text has to appear on its own account.
    for (const char* text : {"Sign in to First Bank", "Sign In", "Skip", "Password"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(text))) << text << " in " << run.text.toStdString();
    EXPECT_FALSE(run.text.contains(QStringLiteral("new-secret")));
    // The hyphen in "Sign-in 1" keeps this check from matching the sheet's own "Sign in" wording.
    EXPECT_FALSE(run.text.contains(identity.password));
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/OnlineBanking"), QStringLiteral("program-directaccess-sign-in")));
}

} // namespace
