// The refresh of the user's items: which items, in which order, with which site data, and the
// loops of refused logins and lasting multi-factor statuses.

#include "lib/Finance/DirectAccess/DirectAccessTestSupport.h"

#include "BankServices/ContentService/NSError_ORVCContentServiceRefreshInfo.h"
#include "Foundation/Threading/ORVFOperationQueue.h"

#include <gtest/gtest.h>

namespace {

using orvtest::DirectAccessFixture;
using orvtest::FakeContentItem;

FakeContentItem refreshItemScript(qint64 identifier, qint64 contentServiceId, std::optional<qint64> lastRefresh = 1600000000)
{
    FakeContentItem item;
    item.identifier = identifier;
    item.contentServiceId = contentServiceId;
    item.lastRefreshTime = lastRefresh;
    return item;
}

QList<qint64> identifiersOf(const ORVCContentServiceItemList& items)
{
    QList<qint64> identifiers;
    for (const auto& item : items)
        identifiers.append(item->identifier());
    return identifiers;
}

class DirectAccessRefreshTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fixture.ready()); }

    std::shared_ptr<ORVSDirectAccessRefreshOperation> refresh(const QSet<qint64>& ids = {})
    {
        auto operation = std::make_shared<ORVSDirectAccessRefreshOperation>(ids, fixture.service.serviceURL(), QStringLiteral("1"));
        operation->setIncludeAccounts(true);
        return fixture.prepare(operation);
    }
    // Runs the refresh and answers its items, failing the test without them.
    ORVCContentServiceItemList run(const std::shared_ptr<ORVSDirectAccessRefreshOperation>& operation, orv::Error* error = nullptr)
    {
        DirectAccessFixture::run(operation);
        orv::Error failure;
        const auto items = operation->resultingContentServiceItems(&failure);
        if (error)
            *error = failure;
        EXPECT_TRUE(items) << failure.debugDescription().toStdString();
        return items.value_or(ORVCContentServiceItemList{});
    }
    QList<qint64> startedItems() const
    {
        QList<qint64> started;
        for (const auto& request : fixture.service.log())
            if (request.action.startsWith(QStringLiteral("start")))
                started.append(request.ids.value(0));
        return started;
    }

    DirectAccessFixture fixture;
};

TEST_F(DirectAccessRefreshTest, AnEmptyIdSetRefreshesEveryItem)
{
    fixture.service.addItem(refreshItemScript(9001, 77));
    fixture.service.addItem(refreshItemScript(9002, 79));
    orv::Error error;
    const auto items = run(refresh(), &error);
    EXPECT_FALSE(error) << error.debugDescription().toStdString();
    EXPECT_EQ(identifiersOf(items), (QList<qint64>{9001, 9002}));
    EXPECT_EQ(fixture.service.actions().first(), QStringLiteral("getItemsWithAccounts"));
    EXPECT_EQ(startedItems(), (QList<qint64>{9001, 9002}));

    // With ids only those items are asked for.
    const auto some = run(refresh({9002}));
    EXPECT_EQ(identifiersOf(some), QList<qint64>{9002});
}

TEST_F(DirectAccessRefreshTest, AnItemTheDelegateSkipsIsNeitherRefreshedNorReported)
{
    fixture.service.addItem(refreshItemScript(9001, 77));
    fixture.service.addItem(refreshItemScript(9002, 77));
    fixture.delegate->answersWillProcess = true;
    fixture.delegate->answersDidProcess = true;
    fixture.delegate->skippedItems = {9001};
    const auto items = run(refresh());
    EXPECT_EQ(identifiersOf(items), QList<qint64>{9002});
    EXPECT_EQ(startedItems(), QList<qint64>{9002});
    EXPECT_EQ(fixture.delegate->willProcess(), (QList<qint64>{9001, 9002}));
    EXPECT_EQ(fixture.delegate->didProcess(), QList<qint64>{9002});
}

TEST_F(DirectAccessRefreshTest, AnItemWithoutItsContentServiceIsRefreshedWithoutServiceAndSite)
{
    FakeContentItem item = refreshItemScript(9001, 99);
    item.requiredPassword = QStringLiteral("right");
    fixture.service.addItem(item);
    fixture.delegate->answersLogin = true;
    fixture.delegate->answersWillProcess = true;
    fixture.delegate->scriptPasswords({QStringLiteral("right")});
    const auto items = run(refresh());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->refreshInfo()->statusCode(), 402) << "returned as it is";
    EXPECT_EQ(fixture.delegate->loginQuestions(), 0);
    EXPECT_EQ(fixture.delegate->sitesGiven(), QList<bool>{false});
    EXPECT_EQ(fixture.documents.siteRequests(), 0);
    EXPECT_EQ(fixture.service.count(QStringLiteral("startRefresh")), 1);
}

TEST_F(DirectAccessRefreshTest, AnInstitutionNoLongerSupportedLeavesTheOthersTheirContentServices)
{
    FakeContentItem card = refreshItemScript(9001, 78);
    card.refreshingPolls = 2;
    card.mfaAnswers = {orvtest::mfaTokenQuestion(), orvtest::mfaFinishedAnswer()};
    fixture.service.addItem(card);
    fixture.service.addItem(refreshItemScript(9002, 80, 1700000000));
    fixture.service.addUnsupportedContentService(80);
    fixture.delegate->answersMfa = true;
    fixture.delegate->scriptMfaAnswers({QStringLiteral("1234")});
    const auto items = run(refresh());
    EXPECT_EQ(identifiersOf(items), (QList<qint64>{9001, 9002}));
    EXPECT_EQ(fixture.service.count(QStringLiteral("getContentServicesById")), 3) << "all at once, then one by one";
    EXPECT_EQ(fixture.service.count(QStringLiteral("startMFARefresh")), 1) << "the card keeps its multi-factor questions";
    EXPECT_EQ(fixture.delegate->mfaQuestions(), 1);
    EXPECT_EQ(fixture.service.count(QStringLiteral("startRefresh")), 1) << "the other item goes without service";
}

TEST_F(DirectAccessRefreshTest, ARefusedLoginAsksForNewValuesUntilOneWorksOrTheUserDeclines)
{
    struct LoginCase {
        const char* what;
        QList<std::optional<QString>> passwords;
        int questions;
        int changes;
        qint64 status;
    };
    for (const LoginCase& login :
         {LoginCase{"right at the second try", {QStringLiteral("wrong"), QStringLiteral("right")}, 2, 2, 0},
          LoginCase{"wrong until declined", {QStringLiteral("wrong"), QStringLiteral("worse"), std::nullopt}, 3, 2, 402}}) {
        DirectAccessFixture fresh;
        ASSERT_TRUE(fresh.ready());
        FakeContentItem item = refreshItemScript(9001, 77);
        item.requiredPassword = QStringLiteral("right");
        fresh.service.addItem(item);
        fresh.delegate->answersLogin = true;
        fresh.delegate->scriptPasswords(login.passwords);
        auto operation = fresh.prepare(
            std::make_shared<ORVSDirectAccessRefreshOperation>(QSet<qint64>{}, fresh.service.serviceURL(), QStringLiteral("1")));
        DirectAccessFixture::run(operation);
        const auto items = operation->resultingContentServiceItems(nullptr);
        ASSERT_TRUE(items && items->size() == 1) << login.what;
        EXPECT_EQ(items->first()->refreshInfo()->statusCode(), login.status) << login.what;
        EXPECT_EQ(fresh.delegate->loginQuestions(), login.questions) << login.what;
        EXPECT_EQ(fresh.service.count(QStringLiteral("updateItemCredentials")), login.changes) << login.what;
        EXPECT_EQ(fresh.service.count(QStringLiteral("startRefresh")), login.changes + 1) << login.what;
        for (const orv::Error& previous : fresh.delegate->previousErrors())
            EXPECT_TRUE(previous.is(ORVCContentServiceRefreshInfoErrorDomain, 402)) << login.what;
    }
}

TEST_F(DirectAccessRefreshTest, ARefusedCredentialChangeReturnsTheItemWithItsRefusal)
{
    FakeContentItem item = refreshItemScript(9001, 77);
    item.requiredPassword = QStringLiteral("right");
    fixture.service.addItem(item);
    fixture.service.failAction(QStringLiteral("updateItemCredentials"), 12);
    fixture.delegate->answersLogin = true;
    fixture.delegate->scriptPasswords({QStringLiteral("right"), QStringLiteral("right")});
    orv::Error error;
    const auto items = run(refresh(), &error);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->refreshInfo()->statusCode(), 402);
    EXPECT_EQ(fixture.delegate->loginQuestions(), 1);
    EXPECT_FALSE(error.is(ORVCBankServiceErrorDomain, 12)) << "the change's own error is not reported";
}

TEST_F(DirectAccessRefreshTest, ALastingMultiFactorStatusEndsAfterThreeRefreshes)
{
    FakeContentItem item = refreshItemScript(9001, 77);
    item.refreshStatuses = {509};
    fixture.service.addItem(item);
    const auto items = run(refresh());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->refreshInfo()->statusCode(), 509);
    EXPECT_EQ(fixture.service.count(QStringLiteral("startRefresh")), ORVSDirectAccessMfaCredentialRefreshLimit);

    // A status that changes on the second refresh ends the loop there.
    DirectAccessFixture fresh;
    ASSERT_TRUE(fresh.ready());
    FakeContentItem passing = refreshItemScript(9001, 77);
    passing.refreshStatuses = {518, 0};
    fresh.service.addItem(passing);
    auto operation =
        fresh.prepare(std::make_shared<ORVSDirectAccessRefreshOperation>(QSet<qint64>{}, fresh.service.serviceURL(), QStringLiteral("1")));
    DirectAccessFixture::run(operation);
    const auto refreshed = operation->resultingContentServiceItems(nullptr);
    ASSERT_TRUE(refreshed && refreshed->size() == 1);
    EXPECT_EQ(refreshed->first()->refreshInfo()->statusCode(), 0);
    EXPECT_EQ(fresh.service.count(QStringLiteral("startRefresh")), 2);
}

TEST_F(DirectAccessRefreshTest, ItemsOfOneSiteFetchItsSiteDataOnce)
{
    fixture.service.addItem(refreshItemScript(9001, 77));
    fixture.service.addItem(refreshItemScript(9002, 78));
    fixture.service.addItem(refreshItemScript(9003, 79));
    fixture.delegate->answersWillProcess = true;
    const auto items = run(refresh());
    EXPECT_EQ(items.size(), 3);
    EXPECT_EQ(fixture.delegate->sitesGiven(), (QList<bool>{true, true, true}));
    EXPECT_EQ(fixture.documents.siteRequests(), 2) << "one for site 300, one for site 301";
}

TEST_F(DirectAccessRefreshTest, ItemsGoOldestFirstWithUndatedOnesFirstAndTiesInTheServiceOrder)
{
    fixture.service.addItem(refreshItemScript(1, 77, 300));
    fixture.service.addItem(refreshItemScript(2, 77, std::nullopt));
    fixture.service.addItem(refreshItemScript(3, 77, 100));
    fixture.service.addItem(refreshItemScript(4, 77, 100));
    fixture.service.addItem(refreshItemScript(5, 77, std::nullopt));
    fixture.service.addItem(refreshItemScript(6, 77, 200));
    const auto items = run(refresh());
    const QList<qint64> expected{2, 5, 3, 4, 6, 1};
    EXPECT_EQ(identifiersOf(items), expected);
    EXPECT_EQ(startedItems(), expected);
}

TEST_F(DirectAccessRefreshTest, ANewRefreshOnTheQueueCancelsTheOneItHolds)
{
    fixture.service.addItem(refreshItemScript(9001, 77));
    fixture.delegate->holdTokens(1);
    const auto queue = std::make_shared<ORVFOperationQueue>();
    const auto first = refresh();
    queue->addOperation(first);
    ASSERT_TRUE(fixture.delegate->waitForTokenQuestion(1));
    const auto second = refresh();
    queue->addOperation(second);
    EXPECT_TRUE(first->isCancelled());
    first->waitUntilFinished();
    second->waitUntilFinished();
    fixture.delegate->releaseTokens();
    EXPECT_FALSE(first->resultingContentServiceItems(nullptr)) << "a cancelled refresh answers nothing";
    orv::Error error;
    const auto items = second->resultingContentServiceItems(&error);
    ASSERT_TRUE(items) << error.debugDescription().toStdString();
    EXPECT_EQ(identifiersOf(*items), QList<qint64>{9001});
    EXPECT_EQ(first->enqueuedSingleInstanceID(), QStringLiteral("ORVSDirectAccessRefreshOperation"));
}

TEST_F(DirectAccessRefreshTest, AFailedRetrievalLeavesNoItemsAndItsError)
{
    fixture.service.addItem(refreshItemScript(9001, 77));
    fixture.service.failAction(QStringLiteral("getItemsWithAccounts"), 12);
    orv::Error error;
    const auto items = run(refresh(), &error);
    EXPECT_TRUE(items.isEmpty());
    EXPECT_TRUE(error.is(ORVCBankServiceErrorDomain, 12)) << error.debugDescription().toStdString();
    EXPECT_EQ(fixture.service.count(QStringLiteral("startRefresh")), 0);
}

} // namespace
