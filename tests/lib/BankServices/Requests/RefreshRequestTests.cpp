#include "BankServices/Requests/ORVCServiceRequest_Refresh.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceRequestBroker.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseObject.h"
#include "support/CallError.h"
#include "support/FakeHttpServer.h"

#include <QHash>
#include <QMutex>

#include <gtest/gtest.h>

namespace {

QByteArray refreshAnswer(const QByteArray& code, const QByteArray& result)
{
    return "<response><status><code>" + code + "</code></status><result>" + result + "</result></response>";
}

const QByteArray kRefreshChallenge = "<mfa-refresh-info><contrent-service-item-id>9001</contrent-service-item-id>"
                                     "<mfa-token-form><value></value></mfa-token-form></mfa-refresh-info>";

// The refresh path of a fake content service: each action ("getMFAResponse", "getRefreshInfo")
// gets its own scripted answer.
class RefreshRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        orvtest::FakeHttpServer::trustTestAuthority();
        ASSERT_TRUE(server.startTls());
        broker = ORVCServiceRequestBroker::brokerWithServiceURL(server.url(QStringLiteral("/api")), QStringLiteral("3.2"),
                                                                QStringLiteral("com.example.tallora"), QStringLiteral("1.0"));
        request = broker->serviceRequestWithToken(QStringLiteral("token-abc"));
        server.answer("POST", QStringLiteral("/api/refresh"), [this](const orvtest::FakeRequest& sent) {
            QMutexLocker locker(&answersLock);
            for (auto answer = answers.cbegin(); answer != answers.cend(); ++answer)
                if (sent.body.contains(QByteArray("action=\"" + answer.key() + "\"")))
                    return answer.value();
            return orvtest::FakeResponse::withStatus(404, "not scripted");
        });
    }

    void serve(const QByteArray& action, const QByteArray& body, int status = 200)
    {
        QMutexLocker locker(&answersLock);
        answers.insert(action, orvtest::FakeResponse::withStatus(status, body));
    }

    QMutex answersLock;
    QHash<QByteArray, orvtest::FakeResponse> answers;
    orvtest::FakeHttpServer server;
    std::shared_ptr<ORVCServiceRequestBroker> broker;
    std::shared_ptr<ORVCServiceRequest> request;
};

TEST(RefreshMessageTest, MessagesNameTheItemByInteger)
{
    EXPECT_EQ(messageForRetrieveMfaRequestForItem(9001),
              QStringLiteral("<refresh-request action=\"getMFAResponse\"><content-service-item id=\"9001\"/></refresh-request>"));
    EXPECT_EQ(messageForRetrieveRefreshInfoForItems({12, 345}),
              QStringLiteral("<refresh-request action=\"getRefreshInfo\"><content-service-items><content-service-item id=\"12\"/>"
                             "<content-service-item id=\"345\"/></content-service-items></refresh-request>"));
}

TEST(RefreshMessageTest, OnlyResponseDomainErrorsAreReissued)
{
    const orv::Error response(ORVCServiceResponseErrorDomain, 17, {{QStringLiteral("detail"), QStringLiteral("kept")}});
    const orv::Error reissued = bankServiceErrorFromResponseError(response);
    EXPECT_EQ(reissued.domain(), ORVCBankServiceErrorDomain);
    EXPECT_EQ(reissued.code(), 17);
    EXPECT_EQ(reissued.userInfo(), response.userInfo());
    const orv::Error transport(orv::NSURLErrorDomain, -1001);
    EXPECT_EQ(bankServiceErrorFromResponseError(transport), transport);
}

TEST_F(RefreshRequestTest, ChallengeWithMessageOrErrorCodeComesBackAsItIs)
{
    for (const QByteArray& news : {QByteArray("<message-available>true</message-available>"), QByteArray("<error-code>0</error-code>"),
                                   QByteArray("<error-code>402</error-code>")}) {
        serve("getMFAResponse", refreshAnswer("0", "<mfa-refresh-info>" + news + "</mfa-refresh-info>"));
        serve("getRefreshInfo", refreshAnswer("0", "<refresh-info><status-code>409</status-code></refresh-info>"));
        const auto before = server.requests().size();
        const auto info = retrieveMfaRequestForItem(*request, 9001, orvtest::callError());
        ASSERT_TRUE(info) << news.toStdString() << ' ' << orvtest::callErrorText();
        EXPECT_FALSE(orvtest::lastCallError());
        EXPECT_TRUE(info->hasMessage() || info->hasErrorCode());
        ASSERT_EQ(server.requests().size(), before + 1) << "no refresh information is fetched for " << news.toStdString();
        EXPECT_TRUE(server.requests().last().body.contains(messageForRetrieveMfaRequestForItem(9001).toUtf8()));
    }
}

TEST_F(RefreshRequestTest, RefreshStatusDecidesWhenTheChallengeHasNoNews)
{
    serve("getMFAResponse", refreshAnswer("0", kRefreshChallenge));
    serve("getRefreshInfo",
          refreshAnswer("0",
                        "<refresh-infos><refresh-info><status-code>0</status-code>"
                        "<content-service-item-id>9001</content-service-item-id></refresh-info></refresh-infos>"));
    const auto waiting = retrieveMfaRequestForItem(*request, 9001, orvtest::callError());
    ASSERT_TRUE(waiting) << orvtest::callErrorText();
    EXPECT_TRUE(waiting->mfaForm() && waiting->mfaForm()->tokenForm()) << "the challenge itself comes back";
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(server.requests().at(1).body.contains(messageForRetrieveRefreshInfoForItems({9001}).toUtf8()));

    // The item's entry is found among others; its status is the error, in the bank-service domain.
    serve("getRefreshInfo",
          refreshAnswer("0",
                        "<refresh-infos><refresh-info><status-code>0</status-code>"
                        "<content-service-item-id>77</content-service-item-id></refresh-info>"
                        "<refresh-info><status-code>402</status-code>"
                        "<content-service-item-id>9001</content-service-item-id></refresh-info></refresh-infos>"));
    orv::Error error;
    EXPECT_FALSE(retrieveMfaRequestForItem(*request, 9001, &error));
    EXPECT_EQ(error.domain(), ORVCBankServiceErrorDomain);
    EXPECT_EQ(error.code(), 402);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("An unexpected error occurred while accessing Direct Access (402)"));
}

TEST_F(RefreshRequestTest, FailuresKeepOrGainTheBankServiceDomain)
{
    struct RefreshFailureCase {
        const char* what;
        QByteArray challengeAnswer;
        int challengeStatus;
        QByteArray refreshAnswer;
        QString domain;
        qint64 code;
    };
    const QByteArray refreshed = refreshAnswer("0", "<refresh-info><status-code>0</status-code></refresh-info>");
    for (const RefreshFailureCase& failure : {
             RefreshFailureCase{"status of the challenge answer", refreshAnswer("12", {}), 200, refreshed, ORVCBankServiceErrorDomain, 12},
             RefreshFailureCase{"HTTP failure", refreshAnswer("0", kRefreshChallenge), 500, refreshed, orv::NSURLErrorDomain, -1011},
             RefreshFailureCase{"empty challenge answer", refreshAnswer("0", {}), 200, refreshed, ORVCBankServiceErrorDomain,
                                ORVCBankServiceMissingRefreshInfoError},
             RefreshFailureCase{"status of the refresh answer", refreshAnswer("0", kRefreshChallenge), 200, refreshAnswer("7", {}),
                                ORVCBankServiceErrorDomain, 7},
             RefreshFailureCase{"refresh answer without the item", refreshAnswer("0", kRefreshChallenge), 200,
                                refreshAnswer("0", "<refresh-infos/>"), ORVCBankServiceErrorDomain, ORVCBankServiceMissingRefreshInfoError},
         }) {
        serve("getMFAResponse", failure.challengeAnswer, failure.challengeStatus);
        serve("getRefreshInfo", failure.refreshAnswer);
        orv::Error error;
        EXPECT_FALSE(retrieveMfaRequestForItem(*request, 9001, &error)) << failure.what;
        EXPECT_EQ(error.domain(), failure.domain) << failure.what;
        EXPECT_EQ(error.code(), failure.code) << failure.what;
    }
}

} // namespace
