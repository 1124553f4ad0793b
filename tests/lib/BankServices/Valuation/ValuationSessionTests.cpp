#include "BankServices/Valuation/ORVCZillowServiceSession.h"
#include "Foundation/XML/ORVFXMLParser.h"
#include "support/CallError.h"
#include "support/FakeHttpServer.h"
#include "support/TestPaths.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kValuationToken = QStringLiteral("user-token-42");

struct ValuationSessionOutcome {
    int calls = 0;
    ORVCZillowPropertyEstimateRef estimate;
    orv::Error error;
};

ORVCZillowPropertyAddress valuationSessionAddress()
{
    ORVCZillowPropertyAddress address;
    address.setStreet(QStringLiteral("10 Main St & Co"));
    address.setCity(QStringLiteral("Springfield"));
    address.setState(QStringLiteral("IL"));
    address.setPostalCode(QStringLiteral("62701"));
    return address;
}

class ValuationSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        orvtest::FakeHttpServer::trustTestAuthority();
        ASSERT_TRUE(server.startTls());
        session = ORVCZillowServiceSession::sessionWithURL(server.url(QStringLiteral("/bank")));
    }
    void TearDown() override { session->invalidateSessionCancelingTasks(true); }

    ValuationSessionOutcome retrieve()
    {
        auto outcome = std::make_shared<ValuationSessionOutcome>();
        const auto task = session->retrieveEstimateForPropertyAtAddress(
            valuationSessionAddress(), kValuationToken,
            [outcome](const ORVCZillowPropertyEstimateRef& estimate, const orv::Error& error) {
                ++outcome->calls;
                outcome->estimate = estimate;
                outcome->error = error;
            },
            orvtest::callError());
        EXPECT_TRUE(task) << orvtest::callErrorText();
        if (!task)
            return {};
        task->resume();
        task->waitUntilFinished();
        return *outcome;
    }

    orvtest::FakeHttpServer server;
    std::shared_ptr<ORVCZillowServiceSession> session;
};

TEST_F(ValuationSessionTest, SendsTheAddressWithTheTokenCookieAndKeepsTheLatestEstimate)
{
    QFile fixture(orvtest::fixturePath(QStringLiteral("BankServices/valuation-two-results.xml")));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    server.answer("GET", QStringLiteral("/bank/property"), orvtest::FakeResponse::withStatus(200, fixture.readAll()));
    const ValuationSessionOutcome outcome = retrieve();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.error) << outcome.error.debugDescription().toStdString();
    ASSERT_TRUE(outcome.estimate);
    EXPECT_EQ(outcome.estimate->zpid(), QStringLiteral("1111"));
    EXPECT_EQ(outcome.estimate->value(), orv::Decimal::fromString(u"250100.50"));

    ASSERT_EQ(server.requests().size(), 1);
    const orvtest::FakeRequest sent = server.requests().first();
    EXPECT_EQ(sent.query.queryItemValue(QStringLiteral("street"), QUrl::FullyDecoded), QStringLiteral("10 Main St & Co"));
    EXPECT_EQ(sent.query.queryItemValue(QStringLiteral("city"), QUrl::FullyDecoded), QStringLiteral("Springfield"));
    EXPECT_EQ(sent.query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded), QStringLiteral("IL"));
    EXPECT_EQ(sent.query.queryItemValue(QStringLiteral("zipcode"), QUrl::FullyDecoded), QStringLiteral("62701"));
    EXPECT_TRUE(sent.header("Cookie").contains(QByteArray("orv_authenticity_token=" + kValuationToken.toUtf8())));
    EXPECT_FALSE(sent.path.contains(kValuationToken) || sent.query.toString().contains(kValuationToken))
        << "the token travels only in the cookie";
}

TEST_F(ValuationSessionTest, FailuresOfTransportReaderAndService)
{
    struct ValuationFailureCase {
        const char* what;
        int status;
        QByteArray body;
        QString domain;
        qint64 code;
        QString description; // checked when not empty
    };
    const QString general = QStringLiteral("An error occurred retrieving an estimate for this property");
    const QList<ValuationFailureCase> failures{
        ValuationFailureCase{"not found", 404, "<message><code>0</code></message>", orv::NSURLErrorDomain, -1011, {}},
        ValuationFailureCase{"service code with text", 200,
                             "<searchresults><message><text>Error: no exact match found</text><code>508</code></message>"
                             "<response><results><result><zpid>1</zpid></result></results></response></searchresults>",
                             ORVCZillowServiceErrorDomain, 508, QStringLiteral("Error: no exact match found")},
        ValuationFailureCase{"service code without text", 200, "<searchresults><message><code>3</code></message></searchresults>",
                             ORVCZillowServiceErrorDomain, 3, general},
        ValuationFailureCase{"malformed answer", 200, "<searchresults><message>", NSXMLParserErrorDomain, -1, {}},
    };
    // The server hands out queued answers in order, one per request.
    for (const ValuationFailureCase& failure : failures)
        server.answer("GET", QStringLiteral("/bank/property"), orvtest::FakeResponse::withStatus(failure.status, failure.body));
    for (const ValuationFailureCase& failure : failures) {
        const ValuationSessionOutcome outcome = retrieve();
        EXPECT_EQ(outcome.calls, 1) << failure.what;
        EXPECT_FALSE(outcome.estimate) << failure.what;
        EXPECT_EQ(outcome.error.domain(), failure.domain) << failure.what << ": " << outcome.error.debugDescription().toStdString();
        if (failure.code != -1) {
            EXPECT_EQ(outcome.error.code(), failure.code) << failure.what;
        }
        if (!failure.description.isEmpty()) {
            EXPECT_EQ(outcome.error.localizedDescription(), failure.description) << failure.what;
        }
    }
}

TEST_F(ValuationSessionTest, AnswerWithoutResultHandsBackNoEstimateAndNoError)
{
    server.answer("GET", QStringLiteral("/bank/property"),
                  orvtest::FakeResponse::withStatus(200, "<searchresults><message><text>ok</text></message></searchresults>"));
    const ValuationSessionOutcome outcome = retrieve();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.estimate);
    EXPECT_FALSE(outcome.error);
}

TEST_F(ValuationSessionTest, RedirectIsNotFollowedSoTheTokenStaysWithTheService)
{
    server.answer("GET", QStringLiteral("/bank/property"),
                  orvtest::FakeResponse::withStatus(302).header("Location", server.url(QStringLiteral("/elsewhere")).toEncoded()));
    server.answer("GET", QStringLiteral("/elsewhere"), orvtest::FakeResponse::withStatus(200, "<searchresults/>"));
    const ValuationSessionOutcome outcome = retrieve();
    EXPECT_TRUE(outcome.error.is(orv::NSURLErrorDomain, -1011)) << outcome.error.debugDescription().toStdString();
    EXPECT_EQ(outcome.error.userInfo().value(QStringLiteral("statusCode")).toInt(), 302);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(ValuationSessionSecurityTest, PlainHttpServiceGetsNoTaskAndNoToken)
{
    orvtest::FakeHttpServer plain;
    ASSERT_TRUE(plain.start());
    const auto session = ORVCZillowServiceSession::sessionWithURL(plain.url(QStringLiteral("/bank")));
    orv::Error error;
    EXPECT_FALSE(session->retrieveEstimateForPropertyAtAddress(valuationSessionAddress(), kValuationToken, nullptr, &error));
    EXPECT_TRUE(error.is(orv::NSURLErrorDomain, -1022)) << error.debugDescription().toStdString();
    EXPECT_TRUE(plain.requests().isEmpty());
    session->invalidateSessionCancelingTasks(false);
}

} // namespace
