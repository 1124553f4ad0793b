// The base of the direct-access operations: tokens, cancellation, the item refresh with its
// polls and multi-factor answers, the running steps and their notices.

#include "lib/Finance/DirectAccess/DirectAccessTestSupport.h"

#include "BankServices/ContentService/NSError_ORVCContentServiceRefreshInfo.h"
#include "BankServices/Requests/ORVCServiceRequest_Data.h"
#include "Finance/DirectAccess/ORVSDirectAccessDefaults.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceRequest.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceRequestBroker.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

using orvtest::DirectAccessFixture;
using orvtest::FakeContentItem;

// Refreshes one item with the base's routine and keeps what it answered.
class ProbeRefreshOperation : public ORVSDirectAccessOperation {
public:
    ProbeRefreshOperation(const QUrl& url, ORVCContentServiceRef service)
        : ORVSDirectAccessOperation(url, QStringLiteral("1")), m_service(std::move(service))
    {
    }

    // Zero means no time limit. The test with the delayed multi-factor answer depends on it.
    quint64 timeout = 0;
    // Set by refreshItem when the user declines a multi-factor question. It is separate from the
    // error, and an item may still be returned with it.
    bool cancelledFlag = false;
    orv::Error refreshError;
    std::shared_ptr<ORVCContentServiceItem> item;

protected:
    // The outcome goes into the public members, which the tests read once the run is over. The
    // operation's own result stays empty and its error parameter is not used.
    std::any performOperation(orv::Error*) override
    {
        item = refreshItem(9001, m_service, nullptr, true, false, timeout, &cancelledFlag, &refreshError);
        return {};
    }

private:
    ORVCContentServiceRef m_service;
};

// Stands for work that breaks down with a C++ exception instead of reporting an error, so the base
// class has to catch it.
class ThrowingOperation : public ORVSDirectAccessOperation {
public:
    using ORVSDirectAccessOperation::ORVSDirectAccessOperation;

protected:
    std::any performOperation(orv::Error*) override { throw std::runtime_error("the work broke down"); }
};

// The mfaType entry is present only for a multi-factor service. Without it the refresh takes the
// plain path, with it the one that uses startMFARefresh.
ORVCContentServiceRef contentService(qint64 identifier, bool mfa)
{
    auto service = std::make_shared<ORVCContentService>();
    service->data().insert(QStringLiteral("identifier"), QString::number(identifier));
    service->data().insert(QStringLiteral("siteId"), QStringLiteral("300"));
    if (mfa)
        service->data().insert(QStringLiteral("mfaType"), QStringLiteral("TOKEN"));
    return service;
}

class DirectAccessOperationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fixture.ready()); }

    // The identifier is forced to 9001 because the probe refreshes exactly that item. A content
    // service of 0 becomes 77, while a scripted 78 is kept.
    void addItem(FakeContentItem item)
    {
        item.identifier = 9001;
        item.contentServiceId = item.contentServiceId ? item.contentServiceId : 77;
        fixture.service.addItem(item);
    }
    // With mfa set, the probe uses content service 78, so the item should be scripted with 78 as
    // well; otherwise item and service don't match.
    std::shared_ptr<ProbeRefreshOperation> probe(bool mfa)
    {
        return fixture.prepare(std::make_shared<ProbeRefreshOperation>(fixture.service.serviceURL(), contentService(mfa ? 78 : 77, mfa)));
    }

    DirectAccessFixture fixture;
};

TEST_F(DirectAccessOperationTest, ATokenIsAskedForOnlyWhenThereIsNoneOrItExpired)
{
    FakeContentItem item;
    // Four refreshing polls make five poll requests. With the start and the final item fetch that
    // is seven requests, matching the seven tokens expected below.
    item.refreshingPolls = 4;
    addItem(item);
    // The first token runs out after two and a half seconds of polling.
    fixture.delegate->scriptTokens({fixture.tokenUntil(QStringLiteral("short"), 2.5), fixture.tokenUntil(QStringLiteral("long"), 3600)});
    const auto operation = probe(false);
    DirectAccessFixture::run(operation);
    ASSERT_TRUE(operation->item) << operation->refreshError.debugDescription().toStdString();
    // One question for the first token and one after it expired: the remaining requests reuse the
    // token they have.
    EXPECT_EQ(fixture.delegate->tokenQuestions(), 2);
    QList<QByteArray> tokens;
    for (const auto& request : fixture.service.log())
        tokens.append(request.token);
    // Start and three polls with the first token (the clock stands at 0, 1 and 2 s), then the
    // second from the poll at 3 s on.
    EXPECT_EQ(tokens, (QList<QByteArray>{"short", "short", "short", "short", "long", "long", "long"}));
    EXPECT_EQ(fixture.service.actions().last(), QStringLiteral("getItemsWithAccountsById"));
}

TEST_F(DirectAccessOperationTest, CancelWhileTheTokenIsAskedForLeavesNoTokenAndNoCalls)
{
    addItem({});
    // Holds back the token answer, so that the operation is still waiting for it when it is
    // cancelled.
    fixture.delegate->holdTokens(1);
    const auto operation = probe(false);
    // start() blocks while the token is outstanding, so it needs its own thread. The lambda holds
    // its own reference, which keeps the operation alive for as long as the thread runs.
    std::thread thread([operation] { operation->start(); });
    // Without this wait the cancel could arrive before the operation had asked, and the test would
    // cover a different case.
    ASSERT_TRUE(fixture.delegate->waitForTokenQuestion(1));
    operation->cancel();
    // The join comes before the tokens are released, so it can return only if cancel() itself ends
    // the wait. It also lets the checks below read the operation without a race.
    thread.join();
    fixture.delegate->releaseTokens(); // the late answer goes nowhere
    EXPECT_FALSE(operation->token());
    EXPECT_FALSE(operation->item);
    EXPECT_FALSE(operation->serviceRequest()) << "the request is gone";
    EXPECT_TRUE(fixture.service.log().isEmpty());
    EXPECT_EQ(fixture.delegate->tokenQuestions(), 1) << "a cancelled operation asks for no token";
}

// For a recently refreshed item or one that can't be refreshed, polling is skipped but the item is
// still fetched. A refresh already in progress is polled like a new one: once refreshing, once
// done, so two polls.
TEST_F(DirectAccessOperationTest, OnlyAStartedOrRunningRefreshIsPolled)
{
    for (const QByteArray& start :
         {QByteArray("ALREADY_REFRESHED_RECENTLY"), QByteArray("ITEM_CANNOT_BE_REFRESHED"), QByteArray("REFRESH_ALREADY_IN_PROGRESS")}) {
        FakeContentItem item;
        item.startStatuses = {start};
        item.refreshingPolls = 1;
        addItem(item);
        // The service is shared by the three cases, so the polls of earlier rounds are subtracted.
        const int before = fixture.service.count(QStringLiteral("isItemRefreshing"));
        const auto operation = probe(false);
        DirectAccessFixture::run(operation);
        EXPECT_TRUE(operation->item) << start.toStdString();
        const int polls = fixture.service.count(QStringLiteral("isItemRefreshing")) - before;
        EXPECT_EQ(polls, start == "REFRESH_ALREADY_IN_PROGRESS" ? 2 : 0) << start.toStdString();
    }
}

TEST_F(DirectAccessOperationTest, WithoutATimeLimitTheAnswerIsWaitedForAndSubmitted)
{
    FakeContentItem item;
    item.contentServiceId = 78;
    item.refreshingPolls = 3;
    // The first poll meets the open question, which is answered and submitted. The next two meet
    // the finished answer and pause, and the fourth sees the refresh ended: three refreshing
    // rounds but two pauses.
    item.mfaAnswers = {orvtest::mfaTokenQuestion(), orvtest::mfaFinishedAnswer()};
    addItem(item);
    fixture.delegate->answersMfa = true;
    fixture.delegate->mfaDelayMilliseconds = 300;
    fixture.delegate->scriptMfaAnswers({QStringLiteral("424242")});
    const auto operation = probe(true);
    DirectAccessFixture::run(operation);
    EXPECT_FALSE(operation->cancelledFlag);
    ASSERT_TRUE(operation->item) << operation->refreshError.debugDescription().toStdString();
    EXPECT_FALSE(operation->refreshError);
    EXPECT_EQ(fixture.delegate->mfaQuestions(), 1);
    EXPECT_EQ(fixture.service.count(QStringLiteral("startMFARefresh")), 1);
    ASSERT_EQ(fixture.service.count(QStringLiteral("putMFARequest")), 1);
    for (const auto& request : fixture.service.log()) {
        if (request.action == QStringLiteral("putMFARequest")) {
            EXPECT_TRUE(request.body.contains("<token-answer>424242</token-answer>"));
        }
    }
    // The round that asked does not pause; the finished question's rounds pause once a second.
    EXPECT_EQ(fixture.pauses(), (QList<double>{1.0, 1.0}));
}

TEST_F(DirectAccessOperationTest, ADeclinedAnswerSetsCancelledAndTheItemIsStillFetched)
{
    FakeContentItem item;
    item.contentServiceId = 78;
    item.refreshingPolls = 5;
    item.mfaAnswers = {orvtest::mfaTokenQuestion()};
    addItem(item);
    fixture.delegate->answersMfa = true;
    // An empty optional stands for the user declining to answer.
    fixture.delegate->scriptMfaAnswers({std::nullopt});
    const auto operation = probe(true);
    DirectAccessFixture::run(operation);
    EXPECT_TRUE(operation->cancelledFlag);
    ASSERT_TRUE(operation->item);
    EXPECT_EQ(operation->item->identifier(), 9001);
    EXPECT_EQ(fixture.service.count(QStringLiteral("putMFARequest")), 0);
    EXPECT_EQ(fixture.service.count(QStringLiteral("isItemRefreshing")), 1) << "polling ends with the declined question";
}

// answersMfa is left alone here, so the delegate doesn't offer the question. The refresh then
// simply polls on: three refreshing polls and a final one, with a pause in each of the three gaps.
TEST_F(DirectAccessOperationTest, ADelegateWithoutTheQuestionIsNotAskedAndPollsStaySpaced)
{
    FakeContentItem item;
    item.contentServiceId = 78;
    item.refreshingPolls = 3;
    item.mfaAnswers = {orvtest::mfaTokenQuestion()};
    addItem(item);
    const auto operation = probe(true);
    DirectAccessFixture::run(operation);
    ASSERT_TRUE(operation->item);
    EXPECT_EQ(fixture.delegate->mfaQuestions(), 0);
    EXPECT_EQ(fixture.service.count(QStringLiteral("isItemRefreshing")), 4);
    EXPECT_EQ(fixture.pauses(), (QList<double>{1.0, 1.0, 1.0})) << "one second between polls on the test clock";
}

// An error code inside the multi-factor answer ends the refresh at the first poll, although five
// were scripted. The item is fetched all the same, so callers can receive an item and an error
// together.
TEST_F(DirectAccessOperationTest, AQuestionWithAnErrorCodeEndsPollingWithThatErrorAndTheItem)
{
    FakeContentItem item;
    item.contentServiceId = 78;
    item.refreshingPolls = 5;
    item.mfaAnswers = {"<error-code>522</error-code>"};
    addItem(item);
    // The delegate is willing to answer, so the zero questions checked below are due to the error
    // code and not to a delegate that can't be asked.
    fixture.delegate->answersMfa = true;
    orvtest::LogCapture log;
    const auto operation = probe(true);
    DirectAccessFixture::run(operation);
    ASSERT_TRUE(operation->item);
    EXPECT_TRUE(operation->refreshError.is(ORVCContentServiceRefreshInfoErrorDomain, 522))
        << operation->refreshError.debugDescription().toStdString();
    EXPECT_EQ(fixture.service.count(QStringLiteral("isItemRefreshing")), 1);
    EXPECT_EQ(fixture.delegate->mfaQuestions(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Error refreshing item 9001:")));
}

// Cancelling differs from other failures: the error is the user-cancelled one, no item is fetched,
// and the "Error refreshing item" line that the previous test expects must be absent.
TEST_F(DirectAccessOperationTest, AUserCancelledRefreshWritesNoLogLine)
{
    FakeContentItem item;
    item.refreshingPolls = 5;
    addItem(item);
    const auto operation = probe(false);
    // The operation is cancelled while its poll waits for the answer: the request ends cancelled.
    // (Held weakly: the operation, which holds the fixture's catalogue, must not outlive the test.)
    const std::weak_ptr<ProbeRefreshOperation> cancelled = operation;
    // Cancelling from the observer hits the moment when a poll has been sent but not answered. If
    // the operation is already gone, lock() gives null and nothing happens.
    fixture.service.setRequestObserver([cancelled](const orvtest::FakeContentRequest& request) {
        if (const auto running = cancelled.lock(); running && request.action == QStringLiteral("isItemRefreshing"))
            running->cancel();
    });
    orvtest::LogCapture log;
    DirectAccessFixture::run(operation);
    fixture.service.setRequestObserver(nullptr);
    EXPECT_TRUE(orvfIsUserCanceledError(operation->refreshError)) << operation->refreshError.debugDescription().toStdString();
    EXPECT_FALSE(operation->item);
    EXPECT_FALSE(log.contains(QStringLiteral("Error refreshing item")));
}

TEST_F(DirectAccessOperationTest, AnExceptionInTheWorkIsLoggedAndNoFinishNoticeIsSent)
{
    // The delegate must accept both notices; otherwise the count of zero finishes would prove
    // nothing.
    fixture.delegate->answersStartAndFinish = true;
    orvtest::LogCapture log;
    const auto operation = fixture.prepare(std::make_shared<ThrowingOperation>(fixture.service.serviceURL(), QStringLiteral("1")));
    DirectAccessFixture::run(operation);
    EXPECT_TRUE(log.contains(QStringLiteral("the work broke down")));
    EXPECT_EQ(fixture.delegate->starts(), 1);
    EXPECT_EQ(fixture.delegate->finishes(), 0);
    // The operation is a ThrowingOperation, yet its name is that of the base class: deriving a
    // class does not change the default name.
    EXPECT_EQ(operation->name(), QStringLiteral("com.orvworks.service.import.ORVSDirectAccessOperation"));
}

// Calls the static factory directly, with no operation or run involved. Version, token and both
// log settings must arrive on the request.
TEST_F(DirectAccessOperationTest, RequestsTakeTheirLogSwitchAndFileFromTheDefaults)
{
    const QString path = fixture.folder.filePath(QStringLiteral("DA-activity.txt"));
    fixture.defaults->setBool(true, ORVSDirectAccessLoggingDefault);
    fixture.defaults->setObject(path, ORVSDirectAccessLoggingFilePathDefault);
    const auto request = ORVSDirectAccessOperation::makeNewRequestForServiceAtURL(
        fixture.service.serviceURL(), QStringLiteral("4"), fixture.tokenUntil(QStringLiteral("t"), 60), fixture.defaults.get());
    EXPECT_TRUE(request->logging());
    EXPECT_EQ(request->loggingURL(), QUrl::fromLocalFile(path));
    EXPECT_EQ(request->authenticationToken(), QStringLiteral("t"));
    EXPECT_EQ(request->broker()->serviceVersion(), QStringLiteral("4"));
    // The second request is made after the defaults have changed and must show the new values. A
    // removed path gives an empty URL and a null token an empty string.
    fixture.defaults->setBool(false, ORVSDirectAccessLoggingDefault);
    fixture.defaults->removeObjectForKey(ORVSDirectAccessLoggingFilePathDefault);
    const auto quiet = ORVSDirectAccessOperation::makeNewRequestForServiceAtURL(fixture.service.serviceURL(), QStringLiteral("4"), nullptr,
                                                                                fixture.defaults.get());
    EXPECT_FALSE(quiet->logging());
    EXPECT_TRUE(quiet->loggingURL().isEmpty());
    EXPECT_TRUE(quiet->authenticationToken().isEmpty());
}

} // namespace
