// An institution's login information: its OFX connections with their account-information support
// and its direct-access content services, gathered for one catalogue site.

#include "lib/Finance/DirectAccess/DirectAccessTestSupport.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "BankServices/OFX/ORVCOFXServiceRequestConnection.h"
#include "Finance/DirectAccess/ORVSBankServicesLoginInfoOperation.h"
#include "lib/Finance/Support/FinanceTestSupport.h"
#include "support/FakeOfxServer.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using orvtest::DirectAccessFixture;
using orvtest::FakeResponse;

QByteArray loginSiteDocument(const QByteArray& providers)
{
    return "<site-info><site-id>300</site-id><providers>" + providers + "</providers></site-info>";
}

QByteArray loginSource(const QByteArray& id, const QByteArray& type, const QByteArray& connection = {})
{
    return "<source><source-id>" + id + "</source-id><type>" + type + "</type>"
        + (connection.isEmpty() ? QByteArray() : "<connection-id>" + connection + "</connection-id>") + "</source>";
}

QByteArray loginProvider(const QByteArray& type, const QByteArray& sources)
{
    return "<provider><type>" + type + "</type><sources>" + sources + "</sources></provider>";
}

class LoginInfoOperationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fixture.ready());
        // No pause between OFX requests (the other OFX tests run without one too).
        orv::UserDefaults::standard().setInteger(0, ORVCOFXRequestPauseDefault);
        ASSERT_TRUE(orvtest::startTrustedTlsServer(bank));
        ORVCOFXServiceRequestConnection::setProfileCacheDirectory(fixture.folder.filePath(QStringLiteral("profiles")));
        QDir().mkpath(fixture.folder.filePath(QStringLiteral("profiles")));
        QByteArray noAccountList = orvtest::FakeOfxServer::profileAnswer();
        noAccountList.replace("<AVAILACCTS>Y", "<AVAILACCTS>N");
        bank.answer("POST", QStringLiteral("/profile-without-list"),
                    FakeResponse::withStatus(200, noAccountList).header("Content-Type", "application/x-ofx"));
        bank.answer("POST", QStringLiteral("/profile-down"), FakeResponse::withStatus(500, "<html>down</html>"));
        fixture.service.addUnsupportedContentService(80);
    }

    void connection(const QString& id, const QString& profilePath, const QByteArray& extra = {}, bool withURL = true)
    {
        QByteArray document = "<connection-info><connection-id>" + id.toUtf8() + "</connection-id>";
        if (withURL)
            document += "<url>" + bank.url(QStringLiteral("/ofx")).toEncoded() + "</url>";
        if (!profilePath.isEmpty())
            document += "<profile-url>" + bank.url(profilePath).toEncoded() + "</profile-url>";
        document += "<org>FAKEBANK</org><fid>1234</fid><version>102</version>" + extra
            + "<preferred-client>Quick Client</preferred-client>"
              "<supported-clients><client><name>Quick Client</name><app-id>QWIN</app-id><app-version>2500</app-version></client>"
              "</supported-clients></connection-info>";
        fixture.documents.setConnectionDocument(id, document);
    }
    std::shared_ptr<ORVSBankServicesLoginInfoOperation> prepare(std::shared_ptr<ORVSBankServicesLoginInfoOperation> operation)
    {
        operation->setUserDefaults(fixture.defaults.get());
        operation->setBankServicesController(fixture.catalogue);
        return operation;
    }
    int requestsTo(const QString& path) const
    {
        int count = 0;
        for (const auto& request : bank.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    DirectAccessFixture fixture;
    orvtest::FakeHttpServer bank;
};

TEST_F(LoginInfoOperationTest, OFXConnectionsLearnWhetherTheyAnswerTheAccountListOnceForEqualServers)
{
    connection(QStringLiteral("c-plain"), QStringLiteral("/profile-without-list"));
    connection(QStringLiteral("c-down"), QStringLiteral("/profile-down"));
    connection(QStringLiteral("c-down-twin"), QStringLiteral("/profile-down"));
    connection(QStringLiteral("c-stated"), QStringLiteral("/profile-down"),
               "<supports-account-info-message>no</supports-account-info-message>");
    // c-down's source is listed twice: its document is fetched once.
    fixture.documents.setSiteDocument(
        QStringLiteral("300"),
        loginSiteDocument(loginProvider("OFX",
                                        loginSource("1", "BANK", "c-plain") + loginSource("2", "CREDITCARD", "c-down")
                                            + loginSource("3", "LOAN", "c-down") + loginSource("4", "INVESTMENT", "c-down-twin")
                                            + loginSource("5", "MORTGAGE", "c-stated"))));
    const auto operation =
        prepare(ORVSBankServicesLoginInfoOperation::makeWithSiteId(QStringLiteral("300"), {ORVCBankServicesOFXProvider}));
    DirectAccessFixture::run(operation);
    orv::Error error;
    const auto result = operation->resultingLoginInfo(&error);
    ASSERT_TRUE(result);
    EXPECT_FALSE(error) << error.debugDescription().toStdString();
    const auto connections = result->ofxConnectionInfo();
    ASSERT_EQ(connections.size(), 4);
    QList<qint32> support;
    for (const auto& connection : connections)
        support.append(connection->supportsAccountInfoMessage());
    EXPECT_EQ(support,
              (QList<qint32>{ORVCBankServicesAccountInfoMessageUnsupported, ORVCBankServicesAccountInfoMessageSupported,
                             ORVCBankServicesAccountInfoMessageSupported, ORVCBankServicesAccountInfoMessageUnsupported}))
        << "a profile without the account list, no profile, a copy of the equal server, the document's word";
    EXPECT_EQ(requestsTo(QStringLiteral("/profile-down")), 1) << "the equal connection copies the first one's answer";
    EXPECT_EQ(requestsTo(QStringLiteral("/profile-without-list")), 1);
    EXPECT_EQ(fixture.documents.connectionRequests(), 4);
    EXPECT_TRUE(result->directAccessContentServices().isEmpty());
}

TEST_F(LoginInfoOperationTest, EqualServersThatStateNothingAboutTheAccountListBothStayNotStated)
{
    // Neither connection names a profile, so nothing can be learnt: the second, equal one must not
    // turn the first one's silence into "unsupported".
    connection(QStringLiteral("c-silent"), QString());
    connection(QStringLiteral("c-silent-twin"), QString());
    fixture.documents.setSiteDocument(
        QStringLiteral("301"),
        loginSiteDocument(loginProvider("OFX", loginSource("1", "BANK", "c-silent") + loginSource("2", "CREDITCARD", "c-silent-twin"))));
    const auto operation =
        prepare(ORVSBankServicesLoginInfoOperation::makeWithSiteId(QStringLiteral("301"), {ORVCBankServicesOFXProvider}));
    DirectAccessFixture::run(operation);
    orv::Error error;
    const auto result = operation->resultingLoginInfo(&error);
    ASSERT_TRUE(result);
    EXPECT_FALSE(error) << error.debugDescription().toStdString();
    const auto connections = result->ofxConnectionInfo();
    ASSERT_EQ(connections.size(), 2);
    ASSERT_TRUE(connections[0]->isEqualToConnectionData(*connections[1]));
    EXPECT_EQ(connections[0]->supportsAccountInfoMessage(), ORVCBankServicesAccountInfoMessageNotStated);
    EXPECT_EQ(connections[1]->supportsAccountInfoMessage(), ORVCBankServicesAccountInfoMessageNotStated);
    EXPECT_TRUE(bank.requests().isEmpty()) << "no profile to read";
}

TEST_F(LoginInfoOperationTest, DirectAccessSourcesGiveTheirContentServicesAndUnsupportedOnesAreLeftOut)
{
    struct ServicesCase {
        const char* what;
        QByteArray sources;
        QList<qint64> services;
        int lookups;
        bool entry;
    };
    for (const ServicesCase& services : {
             ServicesCase{"all supported",
                          loginSource("77", "BANK") + loginSource("78", "CREDITCARD") + loginSource("77", "LOAN"),
                          {77, 78},
                          1,
                          true},
             ServicesCase{"one no longer supported", loginSource("77", "BANK") + loginSource("80", "CREDITCARD"), {77}, 3, true},
             ServicesCase{"none supported", loginSource("80", "BANK"), {}, 2, false},
         }) {
        fixture.documents.setSiteDocument(QStringLiteral("300"), loginSiteDocument(loginProvider("DIRECTACCESS", services.sources)));
        const int before = fixture.service.count(QStringLiteral("getContentServicesById"));
        const auto operation =
            prepare(ORVSBankServicesLoginInfoOperation::makeWithSiteId(QStringLiteral("300"), {ORVCBankServicesDirectAccessProvider}));
        DirectAccessFixture::run(operation);
        orv::Error error;
        const auto result = operation->resultingLoginInfo(&error);
        ASSERT_TRUE(result) << services.what;
        EXPECT_FALSE(error) << services.what << ": a provider's failure is not reported";
        QList<qint64> found;
        for (const auto& service : result->directAccessContentServices())
            found.append(service->identifier());
        EXPECT_EQ(found, services.services) << services.what;
        EXPECT_EQ(result->loginInfo().contains(ORVCBankServicesDirectAccessProvider), services.entry) << services.what;
        EXPECT_EQ(fixture.service.count(QStringLiteral("getContentServicesById")) - before, services.lookups) << services.what;
    }
    for (const auto& request : fixture.service.log())
        EXPECT_TRUE(request.token.isNull()) << "the lookup goes without a service-account token";
}

TEST_F(LoginInfoOperationTest, OtherProviderTypesGiveAnEmptyAnswerWithoutError)
{
    fixture.documents.setSiteDocument(QStringLiteral("300"),
                                      loginSiteDocument(loginProvider("DIRECTACCESS", loginSource("77", "BANK"))
                                                        + loginProvider("OFX", loginSource("1", "BANK", "c-plain"))));
    const auto operation =
        prepare(ORVSBankServicesLoginInfoOperation::makeWithSiteId(QStringLiteral("300"), {QStringLiteral("WEBDOWNLOAD")}));
    DirectAccessFixture::run(operation);
    orv::Error error;
    const auto info = operation->operationResult(&error);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isEmpty());
    EXPECT_FALSE(error);
    EXPECT_TRUE(fixture.service.log().isEmpty());
    EXPECT_EQ(fixture.documents.connectionRequests(), 0);
}

TEST_F(LoginInfoOperationTest, AConnectionWithoutServerLeavesNoOFXEntry)
{
    connection(QStringLiteral("c-plain"), QStringLiteral("/profile-without-list"));
    connection(QStringLiteral("c-nowhere"), {}, {}, false);
    fixture.documents.setSiteDocument(
        QStringLiteral("300"),
        loginSiteDocument(loginProvider("OFX", loginSource("1", "BANK", "c-plain") + loginSource("2", "LOAN", "c-nowhere"))
                          + loginProvider("DIRECTACCESS", loginSource("77", "BANK"))));
    const auto operation = prepare(ORVSBankServicesLoginInfoOperation::makeWithSiteId(
        QStringLiteral("300"), {ORVCBankServicesOFXProvider, ORVCBankServicesDirectAccessProvider}));
    DirectAccessFixture::run(operation);
    orv::Error error;
    const auto result = operation->resultingLoginInfo(&error);
    ASSERT_TRUE(result);
    EXPECT_FALSE(error);
    EXPECT_FALSE(result->loginInfo().contains(ORVCBankServicesOFXProvider));
    EXPECT_EQ(result->directAccessContentServices().size(), 1);
}

TEST_F(LoginInfoOperationTest, ASiteThatCannotBeFetchedGivesAnEmptyAnswerWithItsError)
{
    const auto operation =
        prepare(ORVSBankServicesLoginInfoOperation::makeWithSiteId(QStringLiteral("999"), {ORVCBankServicesOFXProvider}));
    DirectAccessFixture::run(operation);
    orv::Error error;
    const auto result = operation->resultingLoginInfo(&error);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->loginInfo().isEmpty());
    EXPECT_FALSE(result->siteData());
    EXPECT_EQ(error.code(), -1011) << error.debugDescription().toStdString();
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("The bank services catalog is out of sync"));
}

TEST_F(LoginInfoOperationTest, ACancelledOperationStoresNeitherResultNorError)
{
    fixture.documents.setSiteDocument(QStringLiteral("300"), loginSiteDocument(loginProvider("DIRECTACCESS", loginSource("77", "BANK"))));
    const auto operation =
        prepare(ORVSBankServicesLoginInfoOperation::makeWithSiteId(QStringLiteral("300"), {ORVCBankServicesDirectAccessProvider}));
    // Cancelled while its lookup waits for the service's answer.
    // (Held weakly: the operation, which holds the fixture's catalogue, must not outlive the test.)
    const std::weak_ptr<ORVSBankServicesLoginInfoOperation> cancelled = operation;
    fixture.service.setRequestObserver([cancelled](const orvtest::FakeContentRequest&) {
        if (const auto running = cancelled.lock())
            running->cancel();
    });
    DirectAccessFixture::run(operation);
    fixture.service.setRequestObserver(nullptr);
    orv::Error error;
    EXPECT_FALSE(operation->resultingLoginInfo(&error));
    EXPECT_FALSE(error);
    EXPECT_FALSE(operation->operationResult(nullptr));
    EXPECT_EQ(fixture.service.count(QStringLiteral("getContentServicesById")), 1);
}

TEST_F(LoginInfoOperationTest, LookupsBySourceAndProvider)
{
    connection(QStringLiteral("c-plain"), QStringLiteral("/profile-without-list"));
    fixture.documents.setSiteDocument(
        QStringLiteral("300"),
        loginSiteDocument(loginProvider("DIRECTACCESS", loginSource("77", "BANK") + loginSource("78", "CREDITCARD"))
                          + loginProvider("OFX", loginSource("1", "BANK", "c-plain"))));
    // The site is found from one of its direct-access sources in the catalogue.
    const auto operation =
        prepare(ORVSBankServicesLoginInfoOperation::makeWithSourceId(QStringLiteral("78"), ORVCBankServicesDirectAccessProvider));
    DirectAccessFixture::run(operation);
    EXPECT_EQ(operation->siteId(), QStringLiteral("300"));
    const auto card = std::dynamic_pointer_cast<ORVCContentService>(
        operation->resultingLoginInfoForSourceType(ORVCBankServicesCreditCardSourceType, ORVCBankServicesDirectAccessProvider, nullptr));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->identifier(), 78);
    EXPECT_FALSE(operation->resultingLoginInfoForSourceType(ORVCBankServicesBankSourceType, ORVCBankServicesOFXProvider, nullptr))
        << "only the provider asked for was gathered";
    EXPECT_FALSE(operation->resultingLoginInfoForSourceType(ORVCBankServicesLoanSourceType, ORVCBankServicesDirectAccessProvider, nullptr));

    const auto both = prepare(ORVSBankServicesLoginInfoOperation::makeWithSiteId(
        QStringLiteral("300"), {ORVCBankServicesOFXProvider, ORVCBankServicesDirectAccessProvider}));
    DirectAccessFixture::run(both);
    const auto result = both->resultingLoginInfo(nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->sourcesForProviderType(ORVCBankServicesDirectAccessProvider).size(), 2);
    EXPECT_EQ(result->sourcesForProviderType(ORVCBankServicesOFXProvider).size(), 1);
    EXPECT_TRUE(result->sourcesForProviderType(QStringLiteral("WEBDOWNLOAD")).isEmpty());
    const auto ofxSource = result->ofxSources().first();
    const auto ofx = std::dynamic_pointer_cast<ORVCBankServicesConnectionData>(result->connectionDataForSource(*ofxSource));
    ASSERT_TRUE(ofx);
    EXPECT_EQ(ofx->connectionId(), QStringLiteral("c-plain"));
    const auto bank =
        std::dynamic_pointer_cast<ORVCContentService>(result->connectionDataForSource(*result->directAccessSources().first()));
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->identifier(), 77);
    EXPECT_TRUE(std::dynamic_pointer_cast<ORVCBankServicesConnectionData>(
        both->resultingLoginInfoForSourceType(ORVCBankServicesBankSourceType, ORVCBankServicesOFXProvider, nullptr)));

    // A provider type that is neither finds no site from a source id.
    const auto unknown = prepare(ORVSBankServicesLoginInfoOperation::makeWithSourceId(QStringLiteral("78"), QStringLiteral("WEBDOWNLOAD")));
    DirectAccessFixture::run(unknown);
    EXPECT_TRUE(unknown->siteId().isEmpty());
    ASSERT_TRUE(unknown->operationResult(nullptr));
    EXPECT_TRUE(unknown->operationResult(nullptr)->isEmpty());
}

TEST(LoginInfoTypesTest, ConnectionTypesAndAccountKindsNameProvidersAndSourceTypes)
{
    EXPECT_EQ(ORVSBankServicesLoginInfoOperation::bankServicesProviderTypeForConnectionType(1), ORVCBankServicesDirectAccessProvider);
    EXPECT_EQ(ORVSBankServicesLoginInfoOperation::bankServicesProviderTypeForConnectionType(2), ORVCBankServicesOFXProvider);
    EXPECT_TRUE(ORVSBankServicesLoginInfoOperation::bankServicesProviderTypeForConnectionType(3).isNull());
    const QList<QPair<std::optional<qint64>, QString>> kinds{{1, ORVCBankServicesBankSourceType},
                                                             {2, ORVCBankServicesCreditCardSourceType},
                                                             {3, ORVCBankServicesInvestmentSourceType},
                                                             {4, ORVCBankServicesLoanSourceType},
                                                             {5, QString()},
                                                             {std::nullopt, QString()}};
    for (const auto& [kind, type] : kinds)
        EXPECT_EQ(ORVSBankServicesLoginInfoOperation::bankServicesSourceTypeForOFXAccountKind(kind), type) << kind.value_or(-1);
}

} // namespace
