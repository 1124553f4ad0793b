// Retrieving, removing and updating items at the content service.

#include "lib/Finance/DirectAccess/DirectAccessTestSupport.h"

#include "BankServices/ContentService/NSError_ORVCContentServiceRefreshInfo.h"
#include "BankServices/Forms/ORVCLoginFieldComponent.h"
#include "Finance/DirectAccess/ORVSDirectAccessItemOperations.h"

#include <gtest/gtest.h>

namespace {

using orvtest::DirectAccessFixture;
using orvtest::FakeContentItem;

// The defaults describe a healthy item at content service 77. Tests that script multi-factor
// answers pass 78 instead.
FakeContentItem itemScript(qint64 identifier, qint64 status = 0, qint64 contentServiceId = 77)
{
    FakeContentItem item;
    item.identifier = identifier;
    item.contentServiceId = contentServiceId;
    item.initialStatus = status;
    return item;
}

// Builds one login field holding one component. The component's value is what the multi-factor
// test reads back through passwordOf(9001), so the literal there has to change along with this
// one.
ORVCLoginFieldList newCredentials()
{
    auto component = std::make_shared<ORVCLoginFieldComponent>();
    component->data().insert(QStringLiteral("valueIdentifier"), QStringLiteral("PASSWORD0"));
    component->setValue(QStringLiteral("n3w-secret"));
    auto field = ORVCLoginField::field();
    field->data().insert(QStringLiteral("name"), QStringLiteral("PASSWORD"));
    field->setComponents({component});
    return {field};
}

// Each test starts with three items: 9001 with status 0, and 9002 and 9003 with the statuses 801
// and 414. GoogleTest builds a new object for each test, so request logs and armed failures don't
// carry over from one test to the next.
class DirectAccessItemOperationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so no test runs against
        // a service that didn't come up.
        ASSERT_TRUE(fixture.ready());
        fixture.service.addItem(itemScript(9001));
        fixture.service.addItem(itemScript(9002, 801));
        fixture.service.addItem(itemScript(9003, 414));
    }

    // Returns the operation prepared but not yet run, so a test can still arm a failure or look at
    // the log first. Both switches are set here because they decide which ids the run collects.
    std::shared_ptr<ORVSDirectAccessRemoveItemsOperation> removal(const QSet<qint64>& ids, bool orphans, bool all)
    {
        auto operation =
            fixture.prepare(std::make_shared<ORVSDirectAccessRemoveItemsOperation>(ids, fixture.service.serviceURL(), QStringLiteral("1")));
        operation->setRemoveOrphans(orphans);
        operation->setRemoveAllItems(all);
        return operation;
    }
    // The target is always 9001, so a test that wants other refresh behaviour scripts that item
    // again before running the operation.
    std::shared_ptr<ORVSDirectAccessUpdateItemOperation> update(bool mfa)
    {
        auto operation = fixture.prepare(std::make_shared<ORVSDirectAccessUpdateItemOperation>(
            9001, newCredentials(), fixture.service.serviceURL(), QStringLiteral("1")));
        operation->setRequiresMFA(mfa);
        return operation;
    }
    DirectAccessFixture fixture;
};

// An empty id set means every item, and a filled one switches to the "ById" action. The account
// switch independently selects the "WithAccounts" form: {9001, 9003} with accounts gives
// getItemsWithAccountsById and two items.
TEST_F(DirectAccessItemOperationTest, RetrievingWithoutIdsAnswersEveryItem)
{
    struct RetrieveCase {
        QSet<qint64> ids;
        bool accounts;
        QString action;
        qsizetype items;
    };
    // The cases share one service whose log keeps growing, which is why the action is checked
    // against the last entry rather than the first.
    for (const RetrieveCase& retrieve :
         {RetrieveCase{{}, false, QStringLiteral("getItems"), 3}, RetrieveCase{{}, true, QStringLiteral("getItemsWithAccounts"), 3},
          RetrieveCase{{9002}, false, QStringLiteral("getItemsById"), 1},
          RetrieveCase{{9001, 9003}, true, QStringLiteral("getItemsWithAccountsById"), 2}}) {
        auto operation = fixture.prepare(
            std::make_shared<ORVSDirectAccessRetrieveItemsOperation>(retrieve.ids, fixture.service.serviceURL(), QStringLiteral("1")));
        operation->setIncludeAccounts(retrieve.accounts);
        DirectAccessFixture::run(operation);
        orv::Error error;
        const auto items = operation->resultingContentServiceItems(&error);
        // This has to be a fatal assertion, because the next check dereferences the result, which
        // is empty after a failure.
        ASSERT_TRUE(items) << retrieve.action.toStdString() << ' ' << error.debugDescription().toStdString();
        EXPECT_EQ(items->size(), retrieve.items) << retrieve.action.toStdString();
        EXPECT_EQ(fixture.service.actions().last(), retrieve.action);
    }
    // Armed after the loop because the first case calls getItems too and would fail with it. The
    // code 12 given here must come back unchanged in the bank service error domain.
    fixture.service.failAction(QStringLiteral("getItems"), 12);
    auto failing = fixture.prepare(
        std::make_shared<ORVSDirectAccessRetrieveItemsOperation>(QSet<qint64>{}, fixture.service.serviceURL(), QStringLiteral("1")));
    DirectAccessFixture::run(failing);
    orv::Error error;
    EXPECT_FALSE(failing->resultingContentServiceItems(&error));
    EXPECT_TRUE(error.is(ORVCBankServiceErrorDomain, 12));
}

// Ids can reach the removal from two sides, the caller's set and the service's own list, and may
// overlap. In the last case 9002 is both chosen and part of "all", yet may be sent just once.
TEST_F(DirectAccessItemOperationTest, RemovalTakesTheChosenOrphanedOrEveryItemOnceEach)
{
    struct RemoveCase {
        const char* what;
        QSet<qint64> ids;
        bool orphans;
        bool all;
        QList<qint64> removed;
    };
    // Id 5 is not on the service but is still sent and reported as removed, so chosen ids are not
    // filtered against what the service knows. The lists are in ascending order because the sent
    // ids are compared in order.
    for (const RemoveCase& remove : {RemoveCase{"chosen", {9001}, false, false, {9001}},
                                     RemoveCase{"orphans and chosen", {9001, 5}, true, false, {5, 9001, 9002, 9003}},
                                     RemoveCase{"all ignores orphans", {9002, 5}, true, true, {5, 9001, 9002, 9003}}}) {
        // A new service for each case keeps the request counts apart. On a shared one, the third
        // case would find two getAllRefreshInfo calls instead of one.
        DirectAccessFixture fresh;
        ASSERT_TRUE(fresh.ready());
        for (const auto& [id, status] : {std::pair<qint64, qint64>{9001, 0}, {9002, 801}, {9003, 414}})
            fresh.service.addItem(itemScript(id, status));
        auto operation = fresh.prepare(
            std::make_shared<ORVSDirectAccessRemoveItemsOperation>(remove.ids, fresh.service.serviceURL(), QStringLiteral("1")));
        operation->setRemoveOrphans(remove.orphans);
        operation->setRemoveAllItems(remove.all);
        DirectAccessFixture::run(operation);
        orv::Error error;
        const auto removed = operation->resultingItemsRemoved(&error);
        ASSERT_TRUE(removed) << remove.what;
        EXPECT_FALSE(error) << remove.what;
        EXPECT_EQ(*removed, QSet<qint64>(remove.removed.cbegin(), remove.removed.cend())) << remove.what;
        // A set would hide a repeated id, so the ids are also read from the request itself. The
        // loop keeps the last removeItems request, which must therefore carry the whole list.
        QList<qint64> sent;
        for (const auto& request : fresh.service.log())
            if (request.action == QStringLiteral("removeItems"))
                sent = request.ids;
        EXPECT_EQ(sent, remove.removed) << remove.what << ": each id once";
        // The condition groups as (orphans || all) ? 1 : 0. Refresh information is needed only to
        // find ids the caller didn't name, and one call serves both switches.
        EXPECT_EQ(fresh.service.count(QStringLiteral("getAllRefreshInfo")), remove.orphans || remove.all ? 1 : 0) << remove.what;
    }
}

// With no ids and both switches off, the result is present but empty, and not even a lookup is
// sent. Passing nullptr shows that a caller may leave out the error.
TEST_F(DirectAccessItemOperationTest, NothingToRemoveCallsNothing)
{
    const auto operation = removal({}, false, false);
    DirectAccessFixture::run(operation);
    const auto removed = operation->resultingItemsRemoved(nullptr);
    ASSERT_TRUE(removed);
    EXPECT_TRUE(removed->isEmpty());
    EXPECT_TRUE(fixture.service.log().isEmpty());
}

// A refused removal gives the same empty set as having nothing to remove, so only the error tells
// the two apart. With orphans on, the refusal comes after the ids have been collected.
TEST_F(DirectAccessItemOperationTest, ARefusedRemovalAnswersAnEmptySetAndTheError)
{
    fixture.service.failAction(QStringLiteral("removeItems"), 12);
    const auto operation = removal({9001}, true, false);
    DirectAccessFixture::run(operation);
    orv::Error error;
    const auto removed = operation->resultingItemsRemoved(&error);
    ASSERT_TRUE(removed);
    EXPECT_TRUE(removed->isEmpty());
    EXPECT_TRUE(error.is(ORVCBankServiceErrorDomain, 12));
    EXPECT_EQ(fixture.service.items().size(), 3);
}

// The credentials are sent before the refresh is started. When the service refuses them, the
// result is false, the error is passed on and no startRefresh may follow.
TEST_F(DirectAccessItemOperationTest, RefusedCredentialsStopBeforeAnyRefresh)
{
    fixture.service.failAction(QStringLiteral("updateItemCredentials"), 12);
    const auto operation = update(false);
    DirectAccessFixture::run(operation);
    orv::Error error;
    EXPECT_FALSE(operation->resultingCredentialsChanged(&error));
    EXPECT_TRUE(error.is(ORVCBankServiceErrorDomain, 12));
    EXPECT_EQ(fixture.service.count(QStringLiteral("startRefresh")), 0);
}

TEST_F(DirectAccessItemOperationTest, AMultiFactorLoginStopsAtItsFirstQuestion)
{
    // SetUp has already added 9001. This second script, at content service 78, is the one the
    // refresh must follow.
    FakeContentItem item = itemScript(9001, 0, 78);
    // Five refreshing polls outlast the single question, so the operation ends because of the
    // question and not because the refresh finished.
    item.refreshingPolls = 5;
    item.mfaAnswers = {orvtest::mfaTokenQuestion()};
    fixture.service.addItem(item);
    const auto operation = update(true);
    DirectAccessFixture::run(operation);
    orv::Error error;
    // The answer concerns the credentials alone: it is true although the refresh is still waiting.
    // The open question is left for the caller in mfaInfo().
    EXPECT_TRUE(operation->resultingCredentialsChanged(&error));
    EXPECT_FALSE(error) << error.debugDescription().toStdString();
    ASSERT_TRUE(operation->mfaInfo());
    EXPECT_FALSE(operation->mfaInfo()->finished());
    EXPECT_EQ(fixture.service.passwordOf(9001), QStringLiteral("n3w-secret"));
    EXPECT_EQ(fixture.service.count(QStringLiteral("startMFARefresh")), 1);
    // Index 1 is the second request, right after the credentials were sent. An extra call before
    // the refresh starts would shift it.
    EXPECT_TRUE(fixture.service.log().at(1).body.contains("force=\"true\""));
    EXPECT_EQ(fixture.service.count(QStringLiteral("getMFAResponse")), 1);
}

// Saving the credentials and refreshing the item are judged separately. With status 522 the
// credentials still count as changed, while the error carries 522; with status 0 there is no
// error.
TEST_F(DirectAccessItemOperationTest, AFinishedQuestionIsPolledToTheEndAndAFailedRefreshIsTheError)
{
    for (const qint64 status : {qint64(0), qint64(522)}) {
        DirectAccessFixture fresh;
        ASSERT_TRUE(fresh.ready());
        FakeContentItem item = itemScript(9001, 0, 78);
        // Three polls answer "still refreshing" and a fourth sees the end, hence the four
        // isItemRefreshing calls expected below. The final status is then read with a single
        // getRefreshInfo.
        item.refreshingPolls = 3;
        item.refreshStatuses = {status};
        item.mfaAnswers = {orvtest::mfaFinishedAnswer()};
        fresh.service.addItem(item);
        auto operation = fresh.prepare(
            std::make_shared<ORVSDirectAccessUpdateItemOperation>(9001, newCredentials(), fresh.service.serviceURL(), QStringLiteral("1")));
        operation->setRequiresMFA(true);
        DirectAccessFixture::run(operation);
        orv::Error error;
        EXPECT_TRUE(operation->resultingCredentialsChanged(&error)) << status;
        // A finished question leaves nothing for the caller to answer, so no mfaInfo is kept,
        // unlike in the test above.
        EXPECT_FALSE(operation->mfaInfo()) << status;
        EXPECT_EQ(fresh.service.count(QStringLiteral("isItemRefreshing")), 4) << status << ": polled until the refresh ended";
        EXPECT_EQ(fresh.service.count(QStringLiteral("getRefreshInfo")), 1) << status;
        if (status == 0)
            EXPECT_FALSE(error) << error.debugDescription().toStdString();
        else
            EXPECT_TRUE(error.is(ORVCContentServiceRefreshInfoErrorDomain, status)) << error.debugDescription().toStdString();
    }
}

} // namespace
