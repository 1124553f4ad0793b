// The content-service calls of items, refreshes, refresh information and transaction searches,
// against the fake content service, and the errors made from refresh information.

#include "BankServices/ContentService/NSError_ORVCContentServiceRefreshInfo.h"
#include "BankServices/ContentService/ORVCContentService.h"
#include "BankServices/Requests/ORVCServiceRequest_ContentLookup.h"
#include "BankServices/Requests/ORVCServiceRequest_Data.h"
#include "BankServices/Requests/ORVCServiceRequest_Refresh.h"
#include "ServiceAccount/ServiceRequest/NSDate_ORVCServiceRequest.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceRequestBroker.h"
#include "support/CallError.h"
#include "support/FakeContentService.h"

#include <gtest/gtest.h>

namespace {

using orvtest::FakeContentItem;

class ContentServiceCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        FakeContentItem first;
        first.identifier = 9001;
        first.contentServiceId = 77;
        first.lastRefreshTime = 1600000000;
        first.refreshingPolls = 1;
        service.addItem(first);
        FakeContentItem second;
        second.identifier = 9002;
        second.contentServiceId = 78;
        second.initialStatus = 801;
        service.addItem(second);
        service.addContentService({77, 300, false, QStringLiteral("Example Bank")});
        service.addContentService({78, 300, true, QStringLiteral("Example Card")});
        broker = ORVCServiceRequestBroker::brokerWithServiceURL(service.serviceURL(), QStringLiteral("3.2"),
                                                                QStringLiteral("com.example.tallora"), QStringLiteral("1.0"));
        request = broker->serviceRequestWithToken(QStringLiteral("token-abc"));
    }

    orvtest::FakeContentRequest lastRequest() const { return service.log().last(); }

    orvtest::FakeContentService service;
    std::shared_ptr<ORVCServiceRequestBroker> broker;
    std::shared_ptr<ORVCServiceRequest> request;
};

TEST_F(ContentServiceCallTest, ItemRetrievalsNameTheirItemsAndReadTheAnswersIntoItems)
{
    struct RetrievalCase {
        const char* what;
        std::function<std::optional<ORVCContentServiceItemList>()> call;
        QString action;
        QList<qint64> ids;
        qsizetype items;
        bool accounts;
    };
    const QList<RetrievalCase> cases{
        {"every item",
         [this] { return retrieveContentServiceItems(*request, orvtest::callError()); },
         QStringLiteral("getItems"),
         {},
         2,
         false},
        {"every item with accounts",
         [this] { return retrieveContentServiceItemsWithAccounts(*request, orvtest::callError()); },
         QStringLiteral("getItemsWithAccounts"),
         {},
         2,
         true},
        {"items by id",
         [this] { return retrieveContentServiceItemsWithIds(*request, {9002}, orvtest::callError()); },
         QStringLiteral("getItemsById"),
         {9002},
         1,
         false},
        {"items by id with accounts",
         [this] {
             return retrieveContentServiceItemsWithAccountsWithIds(*request, {9001, 9002}, true, orvtest::callError());
         },
         QStringLiteral("getItemsWithAccountsById"),
         {9001, 9002},
         2,
         true},
    };
    for (const RetrievalCase& retrieval : cases) {
        const auto items = retrieval.call();
        ASSERT_TRUE(items) << retrieval.what << ' ' << orvtest::callErrorText();
        ASSERT_EQ(items->size(), retrieval.items) << retrieval.what;
        EXPECT_EQ(lastRequest().path, QStringLiteral("data")) << retrieval.what;
        EXPECT_EQ(lastRequest().action, retrieval.action) << retrieval.what;
        EXPECT_EQ(lastRequest().ids, retrieval.ids) << retrieval.what;
        EXPECT_EQ(lastRequest().token, QByteArray("token-abc")) << retrieval.what;
        const auto& last = items->last();
        EXPECT_EQ(last->identifier(), 9002) << retrieval.what;
        EXPECT_EQ(last->contentServiceId(), 78) << retrieval.what;
        ASSERT_TRUE(last->refreshInfo()) << retrieval.what;
        EXPECT_EQ(last->refreshInfo()->statusCode(), 801) << retrieval.what;
        EXPECT_EQ(items->first()->accounts().size(), retrieval.accounts ? 1 : 0) << retrieval.what;
    }
    EXPECT_TRUE(lastRequest().body.contains("<include-transactions/>"));
    EXPECT_EQ(messageForRetrieveContentServiceItemsWithIds({5}, true, false),
              QStringLiteral("<data-request action=\"getItemsWithAccountsById\"><content-service-items><content-service-item id=\"5\"/>"
                             "</content-service-items></data-request>"));
}

TEST_F(ContentServiceCallTest, RefreshCallsStartPollAnswerAndReadRefreshInformation)
{
    EXPECT_EQ(startRefreshingItem(*request, 9001, false, orvtest::callError()), ORVCRefreshStatusSuccessStartRefresh)
        << orvtest::callErrorText();
    EXPECT_EQ(lastRequest().action, QStringLiteral("startRefresh"));
    EXPECT_TRUE(lastRequest().body.contains("force=\"false\""));
    EXPECT_TRUE(isItemRefreshing(*request, 9001, orvtest::callError())) << orvtest::callErrorText();
    EXPECT_FALSE(isItemRefreshing(*request, 9001, orvtest::callError()));
    EXPECT_FALSE(orvtest::lastCallError());

    EXPECT_EQ(startRefreshingMfaItem(*request, 9002, true, orvtest::callError()), ORVCRefreshStatusSuccessStartRefresh);
    EXPECT_EQ(lastRequest().action, QStringLiteral("startMFARefresh"));
    EXPECT_TRUE(lastRequest().body.contains("force=\"true\""));
    ORVCMfaTokenForm answer;
    answer.setValue(QStringLiteral("123456"));
    EXPECT_TRUE(submitMfaResponse(*request, answer, 9002, orvtest::callError())) << orvtest::callErrorText();
    EXPECT_EQ(lastRequest().action, QStringLiteral("putMFARequest"));
    EXPECT_EQ(lastRequest().ids, QList<qint64>{9002});

    const auto every = retrieveRefreshInfo(*request, orvtest::callError());
    ASSERT_TRUE(every) << orvtest::callErrorText();
    EXPECT_EQ(lastRequest().action, QStringLiteral("getAllRefreshInfo"));
    ASSERT_EQ(every->size(), 2);
    EXPECT_EQ(every->at(0)->contentServiceItemId(), 9001);
    EXPECT_EQ(every->at(1)->statusCode(), 0) << "the refresh replaced the item's first status";
    const auto some = retrieveRefreshInfoWithIds(*request, {9002}, orvtest::callError());
    ASSERT_TRUE(some && some->size() == 1) << orvtest::callErrorText();
    EXPECT_EQ(lastRequest().action, QStringLiteral("getRefreshInfo"));
    EXPECT_EQ(some->first()->contentServiceItemId(), 9002);
}

TEST_F(ContentServiceCallTest, SearchAnswersItsFirstPageAndTheCacheAnswersRangesFromOne)
{
    QList<QByteArray> transactions;
    for (int number = 1; number <= 5; ++number)
        transactions.append("<identifier>" + QByteArray::number(number) + "</identifier>");
    service.setTransactions(transactions, QStringLiteral("cache-7"));
    const orv::Date now = orv::Date::fromSecondsSince1970(1700000000);
    const orv::Date from = orv::Date::fromSecondsSince1970(1690000000);
    const auto result = retrieveTransactionsWithResultSize(*request, 2, {90010}, from, std::nullopt, orvtest::callError(), now);
    ASSERT_TRUE(result) << orvtest::callErrorText();
    EXPECT_EQ(lastRequest().action, QStringLiteral("searchTransactionsByAccountIdWithDateRange"));
    EXPECT_EQ(lastRequest().ids, QList<qint64>{90010});
    EXPECT_TRUE(lastRequest().body.contains(("<to-date>" + ORVC_stringValue(now, QTimeZone::utc()) + "</to-date>").toUtf8()))
        << "a missing date is now";
    EXPECT_TRUE(lastRequest().body.contains(("<from-date>" + ORVC_stringValue(from, QTimeZone::utc()) + "</from-date>").toUtf8()));
    EXPECT_EQ(result->identifier(), QStringLiteral("cache-7"));
    EXPECT_EQ(result->numberOfHits(), 5);
    EXPECT_EQ(result->totalTransactionCount(), 5);
    EXPECT_EQ(result->transactions().size(), 2);

    const auto page = retrieveTransactionsWithId(*request, result->identifier(), {2, 2}, orvtest::callError());
    ASSERT_TRUE(page) << orvtest::callErrorText();
    EXPECT_TRUE(lastRequest().body.contains("<start-index>3</start-index><end-index>4</end-index>"));
    ASSERT_EQ(page->size(), 2);
    const auto third = std::dynamic_pointer_cast<ORVCServiceResponseObject>(orv::objectFromVariant(page->first()));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->data().value(QStringLiteral("identifier")).toString(), QStringLiteral("3"));

    orv::Error error;
    EXPECT_FALSE(retrieveTransactionsWithId(*request, QStringLiteral("gone"), {0, 2}, &error));
    EXPECT_TRUE(error.is(ORVCBankServiceErrorDomain, 12));
}

TEST_F(ContentServiceCallTest, ServiceErrorsComeInTheBankServiceDomainWithTheirCode)
{
    service.failAction(QStringLiteral("getItemsWithAccounts"), 12);
    orv::Error error;
    EXPECT_FALSE(retrieveContentServiceItemsWithAccounts(*request, &error));
    EXPECT_TRUE(error.is(ORVCBankServiceErrorDomain, 12)) << error.debugDescription().toStdString();
    service.failAction(QStringLiteral("isItemRefreshing"), 13);
    EXPECT_FALSE(isItemRefreshing(*request, 9001, &error));
    EXPECT_TRUE(error.is(ORVCBankServiceErrorDomain, 13));
    service.failAction(QStringLiteral("startRefresh"), 14);
    EXPECT_EQ(startRefreshingItem(*request, 9001, false, &error), ORVCRefreshStatusUnknown);
    EXPECT_TRUE(error.is(ORVCBankServiceErrorDomain, 14));

    service.addUnsupportedContentService(79);
    EXPECT_FALSE(retrieveContentServicesWithIds(*request, {77, 79}, &error));
    EXPECT_TRUE(error.is(ORVCBankServiceErrorDomain, 7));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("This financial institution is no longer supported by Direct Access."));
    const auto one = retrieveContentServicesWithIds(*request, {78}, orvtest::callError());
    ASSERT_TRUE(one && one->size() == 1) << orvtest::callErrorText();
    const auto card = std::dynamic_pointer_cast<ORVCContentService>(orv::objectFromVariant(one->first()));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->requiresMfa());
    EXPECT_EQ(card->siteId(), 300);
}

TEST(ContentServiceRefreshInfoTest, StatusKindsAndTexts)
{
    struct StatusCase {
        qint64 code;
        bool never;
        bool credential;
        bool mfa;
    };
    for (const StatusCase& status :
         {StatusCase{0, false, false, false}, StatusCase{402, false, true, false}, StatusCase{414, true, false, false},
          StatusCase{417, true, false, false}, StatusCase{506, false, true, true}, StatusCase{509, false, true, true},
          StatusCase{517, false, false, false}, StatusCase{518, false, true, true}, StatusCase{524, false, true, true},
          StatusCase{525, false, false, false}, StatusCase{801, true, false, false}}) {
        auto info = std::make_shared<ORVCContentServiceRefreshInfo>();
        info->data().insert(QStringLiteral("statusCode"), QString::number(status.code));
        EXPECT_EQ(info->neverRefreshed(), status.never) << status.code;
        EXPECT_EQ(ORVCContentServiceRefreshInfo::isCredentialStatusCode(status.code), status.credential) << status.code;
        EXPECT_EQ(ORVCContentServiceRefreshInfo::isMFACredentialStatusCode(status.code), status.mfa) << status.code;
        const orv::Error error = orvcErrorForRefreshInfo(info);
        EXPECT_EQ(bool(error), status.code != 0) << status.code;
        if (error) {
            EXPECT_EQ(error.domain(), ORVCContentServiceRefreshInfoErrorDomain);
            EXPECT_EQ(error.code(), status.code);
            EXPECT_EQ(orv::objectFromVariant(error.userInfo().value(ORVCContentServiceRefreshInfoErrorKey)), info);
        }
    }
    EXPECT_EQ(ORVCContentServiceRefreshInfo::statusTextForCode(402), QStringLiteral("Incorrect login credentials"));
    EXPECT_EQ(ORVCContentServiceRefreshInfo::statusTextForCode(414),
              QStringLiteral("No accounts with the specified login credentials were found"));
    EXPECT_EQ(ORVCContentServiceRefreshInfo::statusTextForCode(801),
              QStringLiteral("The account needs to be refreshed after changing login credentials."));

    auto question = std::make_shared<ORVCMfaRefreshInfo>();
    EXPECT_FALSE(orvcErrorForMfaRefreshInfo(question)) << "no error code, no error";
    question->data().insert(QStringLiteral("errorCode"), QStringLiteral("402"));
    const orv::Error error = orvcErrorForMfaRefreshInfo(question);
    EXPECT_TRUE(error.is(ORVCContentServiceRefreshInfoErrorDomain, 402));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Incorrect login credentials"));
}

} // namespace
