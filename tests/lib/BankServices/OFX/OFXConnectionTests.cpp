// The OFX exchange against the fake OFX server: errors, serialisation, the protocol log,
// profiles and their cache, account lists, probes, downloads, validation and password changes.
#include "BankServices/OFX/ORVCOFXProtocolLog.h"
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "BankServices/OFX/ORVCOFXServiceRequestConnection.h"
#include "Foundation/Network/URLResponse.h"
#include "OFXTestSupport.h"
#include "platform/UserDefaults.h"
#include "support/FakeOfxServer.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <thread>

namespace {

using orvtest::FakeOfxServer;
using Fault = FakeOfxServer::Fault;

class OFXConnectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orvtest::FakeHttpServer::trustTestAuthority(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        auto& defaults = orv::UserDefaults::standard();
        defaults.setInteger(0, ORVCOFXRequestPauseDefault);
        defaults.setDouble(20, ORVCOFXRequestTimeoutDefault);
        ORVCOFXServiceRequestConnection::setProfileCacheDirectory(m_folder.filePath(QStringLiteral("cache")));
        ORVCOFXServiceRequestConnection::setClock([this] { return m_now; });
        ASSERT_TRUE(m_server.start());
        m_writer = ORVCOFXServiceRequestTransformer::serviceRequestTransformerWithCredentials(
            std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("s3cr3tpass")), QStringLiteral("FAKEBANK"),
            QStringLiteral("1234"));
    }

    void TearDown() override
    {
        auto& defaults = orv::UserDefaults::standard();
        for (const QString& key :
             {ORVCOFXRequestPauseDefault, ORVCOFXRequestTimeoutDefault, ORVCOFXLoggingDefault, ORVCOFXLoggingFilePathDefault})
            defaults.removeObjectForKey(key);
        ORVCOFXServiceRequestConnection::setProfileCacheDirectory({});
        ORVCOFXServiceRequestConnection::setClock({});
    }

    ORVCOFXAccountRef probeBank(orv::Error* error)
    {
        return ORVCOFXServiceRequestConnection::retrieveBankAccountWithNumber(QStringLiteral("000123456789"), ORVCOFXBankAccountTypeSavings,
                                                                              QStringLiteral("021000021"), {}, {}, m_server.url(),
                                                                              *m_writer, error);
    }

    QTemporaryDir m_folder;
    orv::Date m_now = ofxtest::utc("2024-03-05T10:00:00.000Z");
    FakeOfxServer m_server{QStringLiteral(ORV_OFX_TESTDATA_DIR)};
    ORVCOFXServiceRequestTransformerRef m_writer;
};

// --- Errors --------------------------------------------------------------------------------

struct ErrorCase {
    const char* name;
    std::function<void(FakeOfxServer&)> arrange;
    QString domain;
    qint64 code;
    int httpStatus; // the "statusCode" expected in the user information, 0 for none
};

class OFXConnectionErrorTest : public OFXConnectionTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(OFXConnectionErrorTest, ExchangeFailsWithTheMappedError)
{
    const ErrorCase& c = GetParam();
    c.arrange(m_server);
    orv::Error error;
    EXPECT_FALSE(probeBank(&error));
    EXPECT_EQ(c.domain, error.domain()) << error.debugDescription().toStdString();
    EXPECT_EQ(c.code, error.code()) << error.debugDescription().toStdString();
    if (c.httpStatus) {
        EXPECT_EQ(c.httpStatus, error.userInfo().value(QStringLiteral("statusCode")).toInt());
    }
    EXPECT_EQ(1, m_server.postedRequests().size());
}

INSTANTIATE_TEST_SUITE_P(
    Table, OFXConnectionErrorTest,
    ::testing::Values(
        ErrorCase{"WrongPassword", [](FakeOfxServer& s) { s.setFault(Fault::WrongPassword); }, ORVCOFXServiceErrorDomain, 15500, 0},
        ErrorCase{"TransactionStatus2000", [](FakeOfxServer& s) { s.setTransactionStatus(2000, "ERROR", "General error"); },
                  ORVCOFXServiceErrorDomain, 2000, 0},
        ErrorCase{"ErrorWithCodeZero", [](FakeOfxServer& s) { s.setTransactionStatus(0, "ERROR"); }, ORVCOFXServiceErrorDomain, -100, 0},
        ErrorCase{"Http500Html", [](FakeOfxServer& s) { s.setFault(Fault::Http500Html); }, orv::NSURLErrorDomain, -1011, 500},
        ErrorCase{"Garbled200", [](FakeOfxServer& s) { s.setFault(Fault::Garbled); }, orv::NSCocoaErrorDomain,
                  orv::NSFileReadCorruptFileError, 0},
        ErrorCase{"Redirect", [](FakeOfxServer& s) { s.setFault(Fault::Redirect); }, orv::NSURLErrorDomain, -1011, 307}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST_F(OFXConnectionTest, Http400CarryingOfxIsReadForItsStatus)
{
    m_server.setFault(Fault::Http400Ofx);
    m_server.setTransactionStatus(2000, "ERROR", "General error");
    orv::Error error;
    EXPECT_FALSE(probeBank(&error));
    EXPECT_EQ(ORVCOFXServiceErrorDomain, error.domain()) << error.debugDescription().toStdString();
    EXPECT_EQ(2000, error.code());
}

TEST_F(OFXConnectionTest, WrongPasswordIsTheSignonInvalidError)
{
    m_server.setFault(Fault::WrongPassword);
    orv::Error error;
    EXPECT_FALSE(ORVCOFXServiceRequestConnection::validateUserAtServer(m_server.url(), *m_writer, &error));
    EXPECT_TRUE(orvcIsOFXSignonInvalidError(error));
    EXPECT_EQ(QStringLiteral("Your user id or password was not accepted."), error.localizedDescription());
}

TEST_F(OFXConnectionTest, RedirectIsNotFollowed)
{
    m_server.setFault(Fault::Redirect);
    orv::Error error;
    EXPECT_FALSE(probeBank(&error));
    for (const auto& request : m_server.http().requests())
        EXPECT_EQ(QStringLiteral("/ofx"), request.path) << "nothing goes to the new location";
}

TEST_F(OFXConnectionTest, NothingListeningIsTheSessionsConnectionError)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    orv::Error error;
    EXPECT_FALSE(ORVCOFXServiceRequestConnection::validateUserAtServer(QUrl(QStringLiteral("https://127.0.0.1:%1/ofx").arg(port)),
                                                                       *m_writer, &error));
    EXPECT_EQ(orv::NSURLErrorDomain, error.domain());
    EXPECT_EQ(orv::NSURLErrorCannotConnectToHost, error.code());
}

TEST_F(OFXConnectionTest, HttpServerAddressIsRefusedBeforeSending)
{
    QUrl plain = m_server.url();
    plain.setScheme(QStringLiteral("http"));
    orv::Error error;
    EXPECT_FALSE(ORVCOFXServiceRequestConnection::validateUserAtServer(plain, *m_writer, &error));
    EXPECT_EQ(orv::NSURLErrorDomain, error.domain());
    EXPECT_EQ(ORVCOFXURLErrorInsecureServer, error.code());
    EXPECT_TRUE(m_server.http().requests().isEmpty());
}

TEST_F(OFXConnectionTest, SilenceEndsAtTheTimeLimitAndReleasesTheLock)
{
    orv::UserDefaults::standard().setDouble(1, ORVCOFXRequestTimeoutDefault);
    m_server.setFault(Fault::Silence);
    orv::Error error;
    EXPECT_FALSE(ORVCOFXServiceRequestConnection::validateUserAtServer(m_server.url(), *m_writer, &error));
    EXPECT_EQ(orv::NSURLErrorDomain, error.domain());
    EXPECT_EQ(orv::NSURLErrorTimedOut, error.code());

    m_server.setFault(Fault::None);
    orv::Error next;
    EXPECT_TRUE(ORVCOFXServiceRequestConnection::validateUserAtServer(m_server.url(), *m_writer, &next))
        << next.debugDescription().toStdString();
}

TEST_F(OFXConnectionTest, ExchangesOfTwoThreadsAreSerialisedWithThePauseBetween)
{
    constexpr int pause = 150;
    constexpr int slow = 200;
    orv::UserDefaults::standard().setInteger(pause, ORVCOFXRequestPauseDefault);
    m_server.setFault(Fault::SlowAnswer);
    m_server.setSlowAnswerMilliseconds(slow);
    bool ok[2] = {false, false};
    const auto post = [&](int index) {
        auto writer = ORVCOFXServiceRequestTransformer::serviceRequestTransformerWithCredentials(
            std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("user%1").arg(index), QStringLiteral("pw")), {}, {});
        orv::Error error;
        ok[index] = ORVCOFXServiceRequestConnection::validateUserAtServer(m_server.url(), *writer, &error);
    };
    std::thread first(post, 0);
    std::thread second(post, 1);
    first.join();
    second.join();
    EXPECT_TRUE(ok[0]);
    EXPECT_TRUE(ok[1]);
    const QList<qint64> times = m_server.postedArrivalMilliseconds();
    ASSERT_EQ(2, times.size());
    // The second arrives only after the first was answered (slow) and the pause passed.
    EXPECT_GE(times.at(1) - times.at(0), slow + pause);
}

// A certificate no authority vouches for (self-signed for 127.0.0.1, valid for a century).
const char* const ofxConnectionSelfSignedCertificate = "-----BEGIN CERTIFICATE-----\n"
                                                       "MIIBmzCCAUGgAwIBAgIUJQappH/Llj/5iqgHWbYjo5F8wwIwCgYIKoZIzj0EAwIw\n"
                                                       "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxODAyMDExM1oYDzIxMjYxMTI0\n"
                                                       "MDIwMTEzWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
                                                       "PQMBBwNCAASrbZrbjO4szurKEuQHXstuDqMEdiw3uVPZo1Xpz5mmuehjFBIhkIEs\n"
                                                       "ZjUnFDoawHn3bCZnwmhdMsOG/4Id0qtTo28wbTAdBgNVHQ4EFgQUjIkLS2XEISXN\n"
                                                       "oR02ECFYZS2uH/AwHwYDVR0jBBgwFoAUjIkLS2XEISXNoR02ECFYZS2uH/AwDwYD\n"
                                                       "VR0TAQH/BAUwAwEB/zAaBgNVHREEEzARhwR/AAABgglsb2NhbGhvc3QwCgYIKoZI\n"
                                                       "zj0EAwIDSAAwRQIgA/dFwbNFNUT0OiLM1xwwu1fVtYYAukVqD7s3itLFJQoCIQCB\n"
                                                       "8v0k7HraKCLuAYQ6+dGt7cFACFLqHRT1N7buKZJXYw==\n"
                                                       "-----END CERTIFICATE-----\n";
const char* const ofxConnectionSelfSignedKey = "-----BEGIN PRIVATE KEY-----\n"
                                               "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgw+7LM1rLHWGXsCuD\n"
                                               "UhxDu0hu3KhbyXNr4x6y4kEx826hRANCAASrbZrbjO4szurKEuQHXstuDqMEdiw3\n"
                                               "uVPZo1Xpz5mmuehjFBIhkIEsZjUnFDoawHn3bCZnwmhdMsOG/4Id0qtT\n"
                                               "-----END PRIVATE KEY-----\n";

TEST_F(OFXConnectionTest, UntrustedCertificateFailsWithItsTlsCode)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(QByteArray(ofxConnectionSelfSignedCertificate)));
    configuration.setPrivateKey(QSslKey(QByteArray(ofxConnectionSelfSignedKey), QSsl::Ec));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    QSslServer server;
    server.setSslConfiguration(configuration);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const QUrl url(QStringLiteral("https://127.0.0.1:%1/ofx").arg(server.serverPort()));

    // The client blocks its own thread; this one serves the handshake until it is done.
    QEventLoop loop;
    orv::Error error;
    bool validated = true;
    std::thread client([&] {
        validated = ORVCOFXServiceRequestConnection::validateUserAtServer(url, *m_writer, &error);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    client.join();
    EXPECT_FALSE(validated);
    EXPECT_EQ(orv::NSURLErrorDomain, error.domain()) << error.debugDescription().toStdString();
    EXPECT_LE(error.code(), orv::NSURLErrorSecureConnectionFailed);
    EXPECT_GE(error.code(), -1206) << "a TLS failure code";
}

// --- Validation and password change --------------------------------------------------------

TEST_F(OFXConnectionTest, ValidateUserSendsASignonOnlyRequest)
{
    orv::Error error;
    EXPECT_TRUE(ORVCOFXServiceRequestConnection::validateUserAtServer(m_server.url(), *m_writer, &error));
    ASSERT_EQ(1, m_server.postedRequests().size());
    EXPECT_EQ(FakeOfxServer::RequestKind::SignonOnly, m_server.postedKinds().first());
    EXPECT_TRUE(m_server.postedRequests().first().contains("<USERID>jdoe"));
    EXPECT_EQ("application/x-ofx", m_server.http().requests().first().header("Content-Type"));
}

TEST_F(OFXConnectionTest, PasswordChangeAcceptedAndRefused)
{
    orv::Error error;
    EXPECT_TRUE(ORVCOFXServiceRequestConnection::submitNewSignonPassword(QStringLiteral("n3wpassw0rd"), m_server.url(), *m_writer, &error))
        << error.debugDescription().toStdString();
    EXPECT_TRUE(m_server.postedRequests().last().contains("<NEWUSERPASS>n3wpassw0rd"));

    m_server.setTransactionStatus(15503, "ERROR", "The new password is too short");
    orv::Error refused;
    EXPECT_FALSE(ORVCOFXServiceRequestConnection::submitNewSignonPassword(QStringLiteral("x"), m_server.url(), *m_writer, &refused));
    EXPECT_EQ(ORVCOFXServiceErrorDomain, refused.domain());
    EXPECT_EQ(15503, refused.code());
    EXPECT_EQ(QStringLiteral("The new password is too short"), refused.localizedDescription());
}

// --- The protocol log ----------------------------------------------------------------------

TEST_F(OFXConnectionTest, LogHoldsNoSecretOrFullAccountNumberAndIsPrivate)
{
    const QString logPath = m_folder.filePath(QStringLiteral("OFX-activity.txt"));
    auto& defaults = orv::UserDefaults::standard();
    defaults.setObject(logPath, ORVCOFXLoggingFilePathDefault);
    defaults.setBool(true, ORVCOFXLoggingDefault);
    m_writer->credentials()->setClientuid(QStringLiteral("CLIENT-UID-9876"));
    m_writer->credentials()->setStatus(ORVCOFXUserCredentialsClientUIDRequiredStatus);

    orv::Error error;
    ASSERT_TRUE(ORVCOFXServiceRequestConnection::validateUserAtServer(m_server.url(), *m_writer, &error));
    ASSERT_TRUE(ORVCOFXServiceRequestConnection::submitNewSignonPassword(QStringLiteral("n3wpassw0rd"), m_server.url(), *m_writer, &error));
    ASSERT_TRUE(probeBank(&error)) << error.debugDescription().toStdString();

    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    for (const char* secret : {"s3cr3tpass", "n3wpassw0rd", "CLIENT-UID-9876", "000123456789", "021000021", "1452687~7", "5472369148"})
        EXPECT_FALSE(text.contains(secret)) << secret;
    EXPECT_TRUE(text.contains("<ACCTID>****6789")) << "account numbers keep their last four characters";
    EXPECT_TRUE(text.contains("<USERPASS>****"));
    EXPECT_TRUE(text.contains("<STMTRS>")) << "answers are logged as well";
    struct stat info {};
    ASSERT_EQ(0, ::stat(QFile::encodeName(logPath).constData(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777u);
}

TEST_F(OFXConnectionTest, LogSwitchedOffWritesNoFile)
{
    const QString logPath = m_folder.filePath(QStringLiteral("OFX-activity.txt"));
    orv::UserDefaults::standard().setObject(logPath, ORVCOFXLoggingFilePathDefault);
    orv::Error error;
    ASSERT_TRUE(ORVCOFXServiceRequestConnection::validateUserAtServer(m_server.url(), *m_writer, &error));
    EXPECT_FALSE(QFileInfo::exists(logPath));
}

TEST(OFXProtocolLogTest, MaskingWorksAcrossLineBreaksAndInBothForms)
{
    const QByteArray sgml = "<USERID>\r\n  jdoe\r\n<USERPASS>pa ss\r\n<ACCTID>\r\n12345678\r\n<BANKID>12</SONRQ>";
    const QByteArray masked = ORVCOFXProtocolLog::maskedDocument(sgml);
    EXPECT_EQ(QByteArray("<USERID>****\r\n<USERPASS>****\r\n<ACCTID>****5678\r\n<BANKID>****12</SONRQ>"), masked);
    EXPECT_EQ(QByteArray("<acctkey>****-789</acctkey><PAYACCT>****0001</PAYACCT>"),
              ORVCOFXProtocolLog::maskedDocument("<acctkey>123-789</acctkey><PAYACCT>99990001</PAYACCT>"));
}

// --- Profiles ------------------------------------------------------------------------------

TEST_F(OFXConnectionTest, ProfileFieldsAreRead)
{
    orv::Error error;
    const auto profile = ORVCOFXServiceRequestConnection::retrieveProfileAtServer(m_server.url(), *m_writer, &error);
    ASSERT_TRUE(profile) << error.debugDescription().toStdString();
    ASSERT_EQ(2, profile->signonRealms().size());
    EXPECT_FALSE(profile->signonRealms().first()->requiresClientUID);
    EXPECT_TRUE(profile->signonRealms().last()->requiresClientUID);
    EXPECT_EQ(QStringLiteral("REALM2"), profile->signonRealms().last()->name);

    const auto billPay = profile->messageSetForKind(ORVCOFXMessageSetKindBillPayment, 1);
    ASSERT_TRUE(billPay);
    EXPECT_TRUE(billPay->supportsPaymentsByBillingAddress);
    EXPECT_EQ(2, billPay->withdrawalOffsetDays);
    EXPECT_EQ(5, billPay->checkPaymentRequiredDays);
    EXPECT_TRUE(billPay->supportsUserAddedPayees);
    EXPECT_EQ(ORVCOFXSynchronizationModeLite, billPay->synchronizationMode);
    EXPECT_TRUE(billPay->supportsAccountInformation);

    const auto signon = profile->messageSetForKind(ORVCOFXMessageSetKindSignon, 1);
    ASSERT_TRUE(signon);
    EXPECT_EQ(ORVCOFXSynchronizationModeFull, signon->synchronizationMode);
    EXPECT_EQ(-1, signon->withdrawalOffsetDays) << "no DAYSWITH of its own";
    const auto bank = profile->messageSetForKind(ORVCOFXMessageSetKindBank, 1);
    ASSERT_TRUE(bank);
    EXPECT_EQ(-1, bank->withdrawalOffsetDays) << "the transfer profile's DAYSWITH is not the message set's";
    EXPECT_FALSE(profile->messageSetForKind(ORVCOFXMessageSetKindInvestment, 1)) << "absent kind";
    EXPECT_FALSE(profile->messageSetForKind(ORVCOFXMessageSetKindBillPayment, 2)) << "absent version";
}

TEST_F(OFXConnectionTest, ProfileIsReadWithAnAnonymousSignonWithoutCredentials)
{
    ORVCOFXServiceRequestTransformer anonymous(nullptr, QStringLiteral("FAKEBANK"), QStringLiteral("1234"));
    orv::Error error;
    ASSERT_TRUE(ORVCOFXServiceRequestConnection::retrieveProfileAtServer(m_server.url(), anonymous, &error));
    EXPECT_TRUE(m_server.postedRequests().first().contains("<USERID>anonymous00000000000000000000000"));
}

TEST_F(OFXConnectionTest, ProfileIsCachedForADayPerUrlOrgAndFid)
{
    orv::Error error;
    ASSERT_TRUE(ORVCOFXServiceRequestConnection::retrieveProfileAtServer(m_server.url(), *m_writer, &error));
    ASSERT_TRUE(ORVCOFXServiceRequestConnection::retrieveProfileAtServer(m_server.url(), *m_writer, &error));
    EXPECT_EQ(1, m_server.postedRequests().size()) << "the second read within a day sends nothing";

    m_now = orv::Date::fromSecondsSince1970(m_now.timeIntervalSince1970() + 24 * 3600);
    ASSERT_TRUE(ORVCOFXServiceRequestConnection::retrieveProfileAtServer(m_server.url(), *m_writer, &error));
    EXPECT_EQ(2, m_server.postedRequests().size()) << "a day later it is read again";

    m_writer->setFid(QStringLiteral("9999"));
    ASSERT_TRUE(ORVCOFXServiceRequestConnection::retrieveProfileAtServer(m_server.url(), *m_writer, &error));
    EXPECT_EQ(3, m_server.postedRequests().size()) << "another FID is another profile";

    // Damage every cache file: the profile is fetched again.
    const QDir cache(ORVCOFXServiceRequestConnection::profileCacheDirectory());
    const QStringList files = cache.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        EXPECT_FALSE(name.contains(u"127.0.0.1")) << "named by a hash, never by the URL";
        QFile file(cache.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray head = file.readLine();
        file.resize(head.size() + 40);
    }
    ASSERT_TRUE(ORVCOFXServiceRequestConnection::retrieveProfileAtServer(m_server.url(), *m_writer, &error));
    EXPECT_EQ(4, m_server.postedRequests().size());
}

TEST_F(OFXConnectionTest, ProfileErrorStatusIsAnError)
{
    m_server.setTransactionStatus(2000, "ERROR", "No profile today");
    orv::Error error;
    EXPECT_FALSE(ORVCOFXServiceRequestConnection::retrieveProfileAtServer(m_server.url(), *m_writer, &error));
    EXPECT_EQ(ORVCOFXServiceErrorDomain, error.domain());
    EXPECT_EQ(2000, error.code());
}

// --- Account lists and probes --------------------------------------------------------------

TEST_F(OFXConnectionTest, AccountListHasTheFourAccounts)
{
    orv::Error error;
    const auto accounts = ORVCOFXServiceRequestConnection::retrieveAccountsAtServer(m_server.url(), *m_writer, &error);
    ASSERT_TRUE(accounts) << error.debugDescription().toStdString();
    ASSERT_EQ(4, accounts->size());
    const struct {
        const char* name;
        qint32 kind;
        qint32 bankType;
        const char* number;
    } expected[] = {{"USAA SAVINGS", ORVCOFXAccountKindBank, ORVCOFXBankAccountTypeSavings, "0000000001"},
                    {"FOUR STAR CHECKING", ORVCOFXAccountKindBank, ORVCOFXBankAccountTypeChecking, "0000000002"},
                    {"LINE OF CREDIT", ORVCOFXAccountKindBank, ORVCOFXBankAccountTypeCreditLine, "00000000000003"},
                    {"MY CREDIT CARD", ORVCOFXAccountKindCreditCard, 0, "4111111111111111"}};
    for (int i = 0; i < 4; ++i) {
        const auto& account = accounts->at(i);
        EXPECT_EQ(QString::fromLatin1(expected[i].name), account->accountName());
        EXPECT_EQ(expected[i].kind, account->accountKind());
        EXPECT_EQ(QString::fromLatin1(expected[i].number), account->accountNumber());
        EXPECT_EQ(ORVCOFXServiceStatusActive, account->status());
        if (const auto bank = std::dynamic_pointer_cast<ORVCOFXBankAccount>(account)) {
            EXPECT_EQ(expected[i].bankType, bank->accountType());
        }
    }
    EXPECT_EQ(FakeOfxServer::RequestKind::AccountInformation, m_server.postedKinds().first());
}

TEST_F(OFXConnectionTest, ProbesOfEachKindCarryCurrencyAndBalances)
{
    orv::Error error;
    const auto bank = std::dynamic_pointer_cast<ORVCOFXBankAccount>(probeBank(&error));
    ASSERT_TRUE(bank) << error.debugDescription().toStdString();
    EXPECT_EQ(QStringLiteral("000123456789"), bank->accountNumber()) << "named as given";
    EXPECT_TRUE(bank->accountName().isNull());
    EXPECT_EQ(QStringLiteral("USD"), bank->currencyCode());
    EXPECT_EQ(ofxtest::dec("100.99"), bank->accountBalance());
    EXPECT_EQ(ofxtest::dec("75.99"), bank->availableBalance());
    EXPECT_EQ(FakeOfxServer::RequestKind::BankStatement, m_server.postedKinds().last());

    const auto card =
        std::dynamic_pointer_cast<ORVCOFXCreditCardAccount>(ORVCOFXServiceRequestConnection::retrieveCreditCardAccountWithNumber(
            QStringLiteral("4111111111111111"), {}, m_server.url(), *m_writer, &error));
    ASSERT_TRUE(card) << error.debugDescription().toStdString();
    EXPECT_EQ(QStringLiteral("GBP"), card->currencyCode());
    EXPECT_EQ(ofxtest::dec("-250.75"), card->accountBalance());
    EXPECT_EQ(ofxtest::dec("4749.25"), card->availableBalance());

    const auto investment =
        std::dynamic_pointer_cast<ORVCOFXInvestmentAccount>(ORVCOFXServiceRequestConnection::retrieveInvestmentAccountWithNumber(
            QStringLiteral("01234567890"), QStringLiteral("fidelity.com"), m_server.url(), *m_writer, &error));
    ASSERT_TRUE(investment) << error.debugDescription().toStdString();
    EXPECT_EQ(QStringLiteral("01234567890"), investment->accountNumber());
    EXPECT_EQ(QStringLiteral("fidelity.com"), investment->brokerId());
    EXPECT_EQ(QStringLiteral("USD"), investment->currencyCode());
    EXPECT_EQ(ofxtest::dec("18073.98"), investment->accountBalance());
    EXPECT_EQ(6, investment->positions().size());
}

// --- Downloads -----------------------------------------------------------------------------

struct StartCase {
    const char* name;
    const char* start;
    bool exact;
    const char* expectedDtStart;
};

class OFXDownloadStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(OFXDownloadStartTest, StartIsWidenedUnlessExact)
{
    const StartCase& c = GetParam();
    const orv::Date now = ofxtest::utc("2024-03-05T00:30:00.000Z");
    const orv::Date start = ORVCOFXServiceRequestConnection::downloadStartDate(ofxtest::utc(c.start), c.exact, now);
    EXPECT_EQ(QString::fromLatin1(c.expectedDtStart), ORVCOFXServiceRequestTransformer::dateString(start));
}

INSTANTIATE_TEST_SUITE_P(Table, OFXDownloadStartTest,
                         ::testing::Values(StartCase{"Exact", "2024-03-01T23:45:10.500Z", true, "20240301234510.500[0:GMT]"},
                                           StartCase{"LateEvening", "2024-03-01T23:45:10.500Z", false, "20240227000000.000[0:GMT]"},
                                           StartCase{"JustAfterMidnight", "2024-03-02T00:00:01.000Z", false, "20240228000000.000[0:GMT]"},
                                           StartCase{"FutureStartUsesNow", "2024-04-10T12:00:00.000Z", false, "20240302000000.000[0:GMT]"}),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(OFXConnectionTest, DownloadSendsDtStartAndUpdatesTheAccountDescription)
{
    auto account = std::make_shared<ORVCOFXBankAccount>(QStringLiteral("Checking"), ORVCOFXServiceStatusActive, QStringLiteral("USD"),
                                                        ORVCOFXBankAccountTypeChecking, QStringLiteral("1452687~7"),
                                                        QStringLiteral("5472369148"), QString(), QString());
    orv::Error error;
    const auto statement = ORVCOFXServiceRequestConnection::retrieveLatestTransactionsForAccount(
        account, ofxtest::utc("2024-03-01T08:00:00.000Z"), false, m_server.url(), *m_writer, &error);
    ASSERT_TRUE(statement) << error.debugDescription().toStdString();
    EXPECT_EQ(QStringLiteral("1452687~7"), statement->accountNumber());
    EXPECT_FALSE(statement->transactions().isEmpty());
    const QByteArray request = m_server.postedRequests().last();
    EXPECT_TRUE(request.contains("<DTSTART>20240227000000.000[0:GMT]\r\n"));
    EXPECT_FALSE(request.contains("<DTEND>"));
    EXPECT_TRUE(request.contains("<ACCTID>1452687~7\r\n<ACCTTYPE>CHECKING"));
    EXPECT_EQ(ofxtest::dec("100.99"), account->accountBalance());
    EXPECT_EQ(ofxtest::dec("75.99"), account->availableBalance());

    // Exact keeps the start as given.
    ASSERT_TRUE(ORVCOFXServiceRequestConnection::retrieveLatestTransactionsForAccount(account, ofxtest::utc("2024-03-01T08:00:00.000Z"),
                                                                                      true, m_server.url(), *m_writer, &error));
    EXPECT_TRUE(m_server.postedRequests().last().contains("<DTSTART>20240301080000.000[0:GMT]\r\n"));
}

TEST_F(OFXConnectionTest, InvestmentDownloadFromAStatementAndFromAnAccount)
{
    auto account = std::make_shared<ORVCOFXInvestmentAccount>(
        QStringLiteral("Brokerage"), ORVCOFXServiceStatusActive, QStringLiteral("USD"), ORVCOFXInvestmentAccountTypeNormal,
        ORVCOFXInvestmentHoldingTypeIndividual, QStringLiteral("01234567890"), QStringLiteral("fidelity.com"));
    orv::Error error;
    const auto statement =
        std::dynamic_pointer_cast<ORVCOFXInvestmentStatement>(ORVCOFXServiceRequestConnection::retrieveLatestTransactionsForAccount(
            account, ofxtest::utc("2024-03-01T08:00:00.000Z"), true, m_server.url(), *m_writer, &error));
    ASSERT_TRUE(statement) << error.debugDescription().toStdString();
    EXPECT_FALSE(statement->transactions().isEmpty());
    EXPECT_EQ(ofxtest::dec("18073.98"), account->accountBalance());
    EXPECT_EQ(statement->positions().size(), account->positions().size());
    EXPECT_EQ(6, account->positions().size());
    const QByteArray request = m_server.postedRequests().last();
    EXPECT_TRUE(request.contains("<BROKERID>fidelity.com\r\n<ACCTID>01234567890\r\n"));
    EXPECT_TRUE(request.contains("<INCPOS>") && request.contains("<INCBAL>Y") && request.contains("<INCOO>N"));

    const auto again = ORVCOFXServiceRequestConnection::retrieveLatestTransactionsForStatement(
        statement, ofxtest::utc("2024-03-01T08:00:00.000Z"), true, m_server.url(), *m_writer, &error);
    ASSERT_TRUE(again) << error.debugDescription().toStdString();
    EXPECT_TRUE(m_server.postedRequests().last().contains("<BROKERID>fidelity.com\r\n<ACCTID>01234567890\r\n"));
}

} // namespace
