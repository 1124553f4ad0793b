// The real-estate page against a fake valuation service on 127.0.0.1 over TLS (the endpoint
// default pointed at it, tokens from a fake authentication controller answering on another
// thread): the states of the estimate (no token, an incomplete address, no match, an estimate
// without a value, a server error, an estimate with its converted value and change, an http
// endpoint), the loading text, one request while one is in flight, the wait after a failure, the
// cache of 48 hours shared by two accounts at one address, recording the estimate, the address
// assistant, the secured loans and the details link; pictures of the states.
#include "app/AccountViews/AssetPageTestWindow.h"
#include "app/Shell/RefreshTestSupport.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "AccountViews/Controllers/ORVPrimaryAccountAdjustBalanceWindowController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountRealEstateViewController.h"
#include "AccountViews/ORVAccountViewsActions.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVDocument.h"
#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingImportRealEstateAddress.h"
#include "BankServices/Valuation/ORVCZillowPropertyEstimate.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "Layout/Tables/ORVCLayoutTablePrimitive.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"
#include "support/FakeHttpServer.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMutex>
#include <QPageSize>
#include <QPrinter>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <atomic>

using assetpagetest::AssetPageWindow;

namespace {

// An answer of the valuation service with one estimate (no amount: an estimate without a value).
QByteArray realEstateAnswer(const char* amount, const char* currency = "USD",
                            const char* details = "https://valuation.example.com/homedetails/1/")
{
    // A null amount leaves the amount element out but keeps the date around it, so the answer is
    // still a match, only without a value. Amount, currency and details go in as given and must
    // already be valid inside XML.
    const QByteArray value = amount ? QByteArray("<amount currency=\"") + currency + "\">" + amount + "</amount>" : QByteArray();
    // The address in the answer is fixed whatever was asked for, so tests that change the address
    // check the request and not this text.
    return QByteArray(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><SearchResults:searchresults "
               "xmlns:SearchResults=\"http://www.example.com/SearchResults.xsd\">"
               "<message><text>Request successfully processed</text><code>0</code></message><response><results><result><zpid>1</zpid>"
               "<links><homedetails>")
        + details
        + "</homedetails></links><address><street>10 Main St</street><zipcode>62701</zipcode><city>Springfield</city><state>IL</state>"
          "</address><zestimate>"
        + value + "<last-updated>02/01/2026</last-updated></zestimate></result></results></response></SearchResults:searchresults>";
}

QByteArray realEstateNoMatch()
{
    // The tests send this with HTTP status 200: the lack of a match is told by code 508 inside the
    // message, not by the transport.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><SearchResults:searchresults "
           "xmlns:SearchResults=\"http://www.example.com/SearchResults.xsd\">"
           "<message><text>Error: no exact match found for input address</text><code>508</code></message></SearchResults:searchresults>";
}

// The page of a house worth 300,000 (bought 1 June 2025) at 10 Main St, Springfield IL 62701,
// with a mortgage of 200,000 and a line of credit of 20,000 secured by it, in a window of its
// engine; the valuation service faked over TLS at the endpoint default; tokens answered on a
// worker thread.
struct RealEstateFixture {
    // Must stay the first member, because data and book below are references into it.
    AssetPageWindow<ORVPrimaryAccountRealEstateViewController> pageWindow;
    assetpagetest::AssetBook& data = pageWindow.data;
    reporttest::Book& book = pageWindow.book;
    orvtest::FakeHttpServer server;
    ORVCAccountingAccountBaseRef house;
    ORVCAccountingAccountBaseRef mortgage;
    ORVCAccountingAccountBaseRef credit;
    QString houseID, mortgageID, creditID;
    // Shared pointers, because the token fetcher holds them too: it is a static setting of the
    // page class and copies these pointers instead of the fixture's address.
    std::shared_ptr<std::atomic<int>> tokenFetches = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<QString> token = std::make_shared<QString>(QStringLiteral("token-7"));
    // Addresses that the page wanted to open; the installed opener only records them, so no
    // browser starts.
    QList<QUrl> opened;
    // What the service answers now (the server's thread reads it).
    struct Answer {
        QMutex mutex;
        // A request that arrives before a test has set an answer gets an error and can't be taken
        // for an estimate.
        orvtest::FakeResponse response = orvtest::FakeResponse::withStatus(404, "no answer yet");
    };
    std::shared_ptr<Answer> current = std::make_shared<Answer>();

    // Sets up everything the page reads before any page is shown: an empty cache, the server and
    // its address in the defaults, the hooks, and last the saved accounts.
    RealEstateFixture()
    {
        // The cache is static, and an entry left by another test for the same address would keep
        // the page from asking the server.
        ORVPrimaryAccountRealEstateEstimateCache::clear();
        orvtest::FakeHttpServer::trustTestAuthority();
        EXPECT_TRUE(server.startTls());
        // The handler looks up the response when a request comes in, so answer() can change it
        // between two requests. The lock is needed because that happens on the server's thread.
        server.answer("GET", QStringLiteral("/bank/property"), [current = current](const orvtest::FakeRequest&) {
            QMutexLocker locker(&current->mutex);
            return current->response;
        });
        // The default holds only the base path; the page's requests arrive at /bank/property,
        // which is the path answered above.
        pageWindow.services.defaults->setObject(server.url(QStringLiteral("/bank")).toString(), ORVBankServicesURLEndpointDefault);
        // The fake authentication controller answers from another thread.
        ORVPrimaryAccountRealEstateViewController::setTokenFetcher(
            [fetches = tokenFetches, token = token](ORVPrimaryAccountRealEstateViewController*,
                                                    std::function<void(const QString&)> completion) {
                ++*fetches;
                // Copied before the task starts, so a test that changes the token afterwards
                // neither alters this answer nor shares the string with the worker thread.
                const QString answer = *token;
                QThreadPool::globalInstance()->start([completion, answer] { completion(answer); });
            });
        // This hook holds the fixture's address, so the destructor has to take it away again.
        ORVPrimaryAccountRealEstateViewController::setURLOpener([this](const QUrl& url) { opened << url; });
        house = data.account(ORVCAccountClassRealEstate, "Main Street House", book.usd);
        mortgage = data.account(ORVCAccountClassMortgage, "Mortgage", book.usd);
        credit = data.account(ORVCAccountClassHomeEquityLineOfCredit, "Home Equity Line", book.usd);
        houseID = data.idOf(house);
        mortgageID = data.idOf(mortgage);
        creditID = data.idOf(credit);
        // Signs as the page shows them: the house counts 300,000, the loans -200,000 and -20,000,
        // which makes -220,000 of liabilities.
        data.transfer(house, book.checking, "300000", assetpagetest::local(2025, 6, 1, 12), QStringLiteral("Bought the house"));
        data.transfer(mortgage, book.checking, "-200000", assetpagetest::local(2025, 6, 1, 12), QStringLiteral("Mortgage paid out"));
        data.transfer(credit, book.checking, "-20000", assetpagetest::local(2025, 9, 1, 12), QStringLiteral("Credit drawn"));
        // The mortgage is secured first and the line of credit second; the test of the secured
        // loans expects the list in this order.
        data.secure(mortgageID, houseID);
        data.secure(creditID, houseID);
        data.setAddress(houseID, QStringLiteral("10 Main St"), QStringLiteral("Springfield"), QStringLiteral("IL"),
                        QStringLiteral("62701"));
        // Saved here, so that contexts made later find the accounts, the loans and the address in
        // the store.
        EXPECT_TRUE(book.save());
    }
    // First removes the hooks, then waits for token answers still running on the pool. Members are
    // destroyed only after this body, so a late completion still finds the page.
    ~RealEstateFixture()
    {
        ORVPrimaryAccountRealEstateViewController::setTokenFetcher({});
        ORVPrimaryAccountRealEstateViewController::setURLOpener({});
        // Tests install runners that refer to their own local variables; none may stay behind for
        // the next test.
        ORVPrimaryAccountRealEstateViewController::setAddressAssistantRunner({});
        ORVPrimaryAccountRealEstateEstimateCache::clear();
        QThreadPool::globalInstance()->waitForDone();
    }
    // Looks the page up on each call, because a test may put another page into the window.
    ORVPrimaryAccountRealEstateViewController* page() { return pageWindow.page; }
    // The service answers every request so from now on.
    void answer(const orvtest::FakeResponse& response)
    {
        QMutexLocker locker(&current->mutex);
        current->response = response;
    }
    // Shows the account's page and waits until the estimate is no longer being fetched.
    bool show(const QString& accountID) { return pageWindow.show(pageWindow.itemFor(accountID)) && settleEstimate(); }
    // The flag alone is not enough: before the first check has begun nothing is in progress
    // either, and status 0 tells that case apart.
    bool settleEstimate()
    {
        return apptest::processEventsUntil([&] { return !page()->liveValueRefreshInProgress() && page()->connectionStatus() != 0; });
    }
    // Settles at once when the page decides not to ask, so tests also use it to show that no
    // request was made.
    bool refresh() { return pageWindow.refreshNow() && settleEstimate(); }
    qsizetype requests() const { return server.requests().size(); }
    // Brings layout up to date and renders the window; only an empty picture fails, the content is
    // not compared with anything here.
    void picture(const char* name)
    {
        EXPECT_TRUE(apptest::waitForPostedEvents());
        page()->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        EXPECT_FALSE(apptest::renderWidget(pageWindow.window->window(), QStringLiteral("AccountViews/%1").arg(QString::fromUtf8(name)))
                         .picture.isEmpty());
    }
};

} // namespace

// Follows one estimate from the request through the conversion to the texts and the chart, then
// repeats with an estimate that equals the recorded value.
TEST(RealEstatePage, AnEstimateShowsItsConvertedValueAndTheChangeAgainstTheRecordedValue)
{
    RealEstateFixture fixture;
    fixture.answer(orvtest::FakeResponse::withStatus(200, realEstateAnswer("325000.50")));
    ASSERT_TRUE(fixture.show(fixture.houseID));
    auto* page = fixture.page();
    EXPECT_EQ(page->connectionStatus(), 6);
    EXPECT_EQ(fixture.requests(), 1);
    // Asserted, because first() below must not be called on an empty list.
    ASSERT_GE(fixture.server.requests().size(), 1) << "the value request";
    const orvtest::FakeRequest request = fixture.server.requests().first();
    // Decoded before comparing, since the spaces of the street are encoded in the query.
    EXPECT_EQ(request.query.queryItemValue(QStringLiteral("street"), QUrl::FullyDecoded), QStringLiteral("10 Main St"));
    EXPECT_EQ(request.query.queryItemValue(QStringLiteral("zipcode"), QUrl::FullyDecoded), QStringLiteral("62701"));
    EXPECT_TRUE(request.header("Cookie").contains("token-7")) << "the token travels only as the session's cookie";
    EXPECT_EQ(page->assetValue(), std::optional<orv::Decimal>(assetpagetest::dec("300000")));
    // The sum of both secured loans: -200,000 and -20,000.
    EXPECT_EQ(page->liabilityValue(), std::optional<orv::Decimal>(assetpagetest::dec("-220000")));
    EXPECT_EQ(page->convertedEstimate(), std::optional<orv::Decimal>(assetpagetest::dec("325000.50")));
    // The estimate less the recorded value: 325,000.50 - 300,000 = 25,000.50.
    EXPECT_EQ(page->estimatedValueChange(), std::optional<orv::Decimal>(assetpagetest::dec("25000.50")));
    EXPECT_TRUE(page->canRecordValueChange());
    // Compared through the page's own formatting, so the check doesn't depend on how an amount is
    // written.
    EXPECT_EQ(page->currentValueString(), page->amountText(assetpagetest::dec("325000.50")));
    EXPECT_EQ(page->valueChangeLabelString(), QStringLiteral("Change in value"));
    EXPECT_EQ(page->valueChangeString(), page->amountText(assetpagetest::dec("25000.50")));
    // Only the beginning is checked; the date that follows is left open.
    EXPECT_TRUE(page->zestimateLabelString().startsWith(QStringLiteral("Zestimate on "))) << page->zestimateLabelString().toStdString();
    EXPECT_EQ(page->moreDetailsActionString(), QStringLiteral("See more details for 10 Main St on Zillow"));
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("addressText")).toString(), QStringLiteral("10 Main St, Springfield IL 62701"));
    // The chart in the real-estate colour with the net-value line.
    ORVBarChartView* chart = page->barChartView();
    ASSERT_TRUE(chart && chart->dataSource());
    EXPECT_TRUE(chart->dataSource()->displayNetValueLine(chart));
    // The last index picks the bar within the group: 0 is the asset's, 1 the liability's.
    EXPECT_EQ(chart->dataSource()->colorForBarGroup(chart, 0, 0, 0), orvchart::namedColor(QStringLiteral("chart-real-estate-asset-color")));
    EXPECT_EQ(chart->dataSource()->colorForBarGroup(chart, 0, 0, 1), orvchart::namedColor(QStringLiteral("chart-cash-liability-color")));
    EXPECT_EQ(page->barItems().size(), 24);
    fixture.picture("real-estate-page-estimate");

    // An estimate equal to the recorded value leaves nothing to record.
    ORVPrimaryAccountRealEstateEstimateCache::clear();
    // Has an effect only because the cache was emptied just before; otherwise 325,000.50 would
    // still be served for this address.
    fixture.answer(orvtest::FakeResponse::withStatus(200, realEstateAnswer("300000")));
    ASSERT_TRUE(fixture.refresh());
    EXPECT_EQ(page->estimatedValueChange(), std::optional<orv::Decimal>(assetpagetest::dec("0")));
    EXPECT_FALSE(page->canRecordValueChange());
    // The command itself declines too; it doesn't rely on its button being switched off.
    EXPECT_FALSE(page->recordZillowValueChange());
}

// Runs the ways to end without an estimate through one page, one after the other, and checks for
// each the state, the number of requests and that the recorded value is still shown.
TEST(RealEstatePage, TheStatesWithoutAnEstimate)
{
    struct Case {
        const char* name;
        const char* picture;
        // An empty token stands for a user who is not signed in.
        QString token;
        bool completeAddress;
        // Without a value the service must not be asked at all; the loop then sets a 404 that
        // would show up as another state.
        std::optional<orvtest::FakeResponse> response;
        // The page's connectionStatus() as these cases use it: 1 without a token, 2 for an
        // incomplete address, 4 for no usable match, 5 for a failure. With an estimate it is 6,
        // and 0 means not checked yet.
        qint64 state;
        // Counts only the requests of this case, not those made so far.
        qsizetype requests;
    };
    const QList<Case> cases = {
        {"no token: not signed in, no request", "real-estate-page-not-signed-in", QString(), true, std::nullopt, 1, 0},
        {"no postal code: the address is incomplete", "real-estate-page-no-address", QStringLiteral("token-7"), false, std::nullopt, 2, 0},
        {"no match (508)", "real-estate-page-no-match", QStringLiteral("token-7"), true,
         orvtest::FakeResponse::withStatus(200, realEstateNoMatch()), 4, 1},
        {"an estimate without a value", nullptr, QStringLiteral("token-7"), true,
         orvtest::FakeResponse::withStatus(200, realEstateAnswer(nullptr)), 4, 1},
        {"a server error", "real-estate-page-failed", QStringLiteral("token-7"), true, orvtest::FakeResponse::withStatus(500, "broken"), 5,
         1},
    };
    RealEstateFixture fixture;
    // The first case has to show the page; the later ones refresh the page that is already there.
    bool shown = false;
    for (const Case& entry : cases) {
        // Each case from a clean cache, its token, address and answer.
        ORVPrimaryAccountRealEstateEstimateCache::clear();
        *fixture.token = entry.token;
        // Written in every case, so the missing postal code of one case doesn't carry over to the
        // next.
        fixture.data.setAddress(fixture.houseID, QStringLiteral("10 Main St"), QStringLiteral("Springfield"), QStringLiteral("IL"),
                                entry.completeAddress ? QStringLiteral("62701") : QString());
        ASSERT_TRUE(fixture.book.save());
        fixture.answer(entry.response.value_or(orvtest::FakeResponse::withStatus(404, "not asked")));
        // The server's list grows over the whole test, so each case is measured by the difference.
        const qsizetype before = fixture.requests();
        ASSERT_TRUE(shown ? fixture.refresh() : fixture.show(fixture.houseID)) << entry.name;
        shown = true;
        auto* page = fixture.page();
        EXPECT_EQ(page->connectionStatus(), entry.state) << entry.name;
        EXPECT_EQ(fixture.requests() - before, entry.requests) << entry.name;
        EXPECT_FALSE(page->canRecordValueChange()) << entry.name;
        // No match and a match without a value both end in this state, and both name the address
        // that was tried.
        if (entry.state == 4) {
            EXPECT_EQ(page->badAddressLabelString(), QStringLiteral("10 Main St, Springfield IL 62701")) << entry.name;
        }
        if (entry.state == 5) {
            EXPECT_FALSE(page->connectionError().isNull()) << entry.name;
        }
        EXPECT_EQ(page->assetValue(), std::optional<orv::Decimal>(assetpagetest::dec("300000")))
            << entry.name << ": the page works without an estimate";
        // The estimate without a value has no picture of its own, as it ends in the same state as
        // no match.
        if (entry.picture)
            fixture.picture(entry.picture);
    }
}

TEST(RealEstatePage, WithoutTheDocumentsAuthenticationControllerNoTokenIsFetched)
{
    RealEstateFixture fixture;
    // Removes the fixture's fetcher, which leaves the page to its own way to a token; there is
    // none in this window, so the page ends as not signed in.
    ORVPrimaryAccountRealEstateViewController::setTokenFetcher({});
    ASSERT_TRUE(fixture.show(fixture.houseID));
    EXPECT_EQ(fixture.page()->connectionStatus(), 1);
    EXPECT_EQ(fixture.requests(), 0);
}

TEST(RealEstatePage, AnHttpEndpointMakesNoRequest)
{
    RealEstateFixture fixture;
    orvtest::FakeHttpServer plain;
    ASSERT_TRUE(plain.start());
    // Replaces the TLS address set by the fixture, and has to do so before the page is shown and
    // reads it.
    fixture.pageWindow.services.defaults->setObject(plain.url(QStringLiteral("/bank")).toString(), ORVBankServicesURLEndpointDefault);
    ASSERT_TRUE(fixture.show(fixture.houseID));
    EXPECT_EQ(fixture.page()->connectionStatus(), 5);
    // State 5 is also what a server error gives; the code shows that the page turned the address
    // down itself.
    EXPECT_EQ(fixture.page()->connectionError().code(), -1022);
    EXPECT_EQ(plain.requests().size(), 0) << "the token never travels in the clear";
    // The fixture's TLS server is checked as well, so the page did not fall back to another
    // address.
    EXPECT_EQ(fixture.requests(), 0);
}

TEST(RealEstatePage, OneRequestWhileOneIsInFlightAndTheLoadingTextMeanwhile)
{
    RealEstateFixture fixture;
    // Starts without a permit, so the handler blocks until the test releases one. It blocks the
    // server's side only, and the page stays responsive meanwhile.
    const auto gate = std::make_shared<QSemaphore>(0);
    orvtest::FakeHttpServer held;
    ASSERT_TRUE(held.startTls());
    held.answer("GET", QStringLiteral("/bank/property"), [gate](const orvtest::FakeRequest&) {
        gate->acquire();
        return orvtest::FakeResponse::withStatus(200, realEstateAnswer("310000"));
    });
    fixture.pageWindow.services.defaults->setObject(held.url(QStringLiteral("/bank")).toString(), ORVBankServicesURLEndpointDefault);
    auto& window = fixture.pageWindow;
    // Loads the page directly, because show() would wait for the estimate to settle, which can't
    // happen while the gate is closed.
    window.page->loadDataForDisplayableItem(window.itemFor(fixture.houseID));
    window.window->window()->show();
    // From here on the request is known to be in flight; the loading state below is then certain
    // and not a matter of timing.
    ASSERT_TRUE(held.waitForRequests(1));
    auto* page = fixture.page();
    EXPECT_TRUE(page->liveValueRefreshInProgress());
    EXPECT_EQ(page->zestimateLabelString(), QStringLiteral("Zestimate (loading)"));
    fixture.picture("real-estate-page-loading");
    // Two more refreshes while the request is in flight.
    ASSERT_TRUE(window.refreshNow());
    // Uses refreshNow() and not the fixture's refresh(), which would wait for the answer that is
    // being held back.
    ASSERT_TRUE(window.refreshNow());
    EXPECT_TRUE(page->liveValueRefreshInProgress());
    // One permit lets one request through; a second one would stay blocked, and the count at the
    // end would show it.
    gate->release();
    ASSERT_TRUE(fixture.settleEstimate());
    EXPECT_EQ(page->connectionStatus(), 6);
    EXPECT_EQ(held.requests().size(), 1) << "one request for the address";
}

TEST(RealEstatePage, AFailureIsNotAskedAgainForFifteenMinutesUnlessForced)
{
    RealEstateFixture fixture;
    fixture.answer(orvtest::FakeResponse::withStatus(500, "broken"));
    ASSERT_TRUE(fixture.show(fixture.houseID));
    auto* page = fixture.page();
    ASSERT_EQ(page->connectionStatus(), 5);
    ASSERT_EQ(fixture.requests(), 1);
    // Moves the clock of the services and not the real one: 14 minutes after the failure is still
    // inside the wait of 15.
    fixture.pageWindow.services.now = fixture.pageWindow.services.now.addingTimeInterval(14 * 60);
    ASSERT_TRUE(fixture.refresh());
    EXPECT_EQ(page->connectionStatus(), 5);
    EXPECT_EQ(fixture.requests(), 1) << "within 15 minutes";
    // "Try Again" asks at once.
    page->refreshZillowPriceForced(true);
    // Waits for the server first: the old state 5 is still there, and settleEstimate() alone could
    // return before the new request has begun.
    ASSERT_TRUE(fixture.server.waitForRequests(2));
    ASSERT_TRUE(fixture.settleEstimate());
    EXPECT_EQ(fixture.requests(), 2);
    fixture.answer(orvtest::FakeResponse::withStatus(200, realEstateAnswer("310000")));
    // The forced attempt failed at minute 14, so this is minute 30: more than 15 minutes after
    // either failure, whichever one the wait counts from.
    fixture.pageWindow.services.now = fixture.pageWindow.services.now.addingTimeInterval(16 * 60);
    ASSERT_TRUE(fixture.refresh());
    EXPECT_EQ(fixture.requests(), 3) << "after 15 minutes";
    EXPECT_EQ(page->connectionStatus(), 6);
}

TEST(RealEstatePage, TheCacheServesFortyEightHoursAndTwoAccountsAtOneAddress)
{
    RealEstateFixture fixture;
    fixture.answer(orvtest::FakeResponse::withStatus(200, realEstateAnswer("310000")));
    ASSERT_TRUE(fixture.show(fixture.houseID));
    ASSERT_EQ(fixture.requests(), 1);
    // Taken after the first page has settled, so any increase comes from the second page.
    const int fetchesBefore = *fixture.tokenFetches;

    // A second house at the same address, on a page of its own: the same entry.
    const auto twin = fixture.data.account(ORVCAccountClassRealEstate, "Twin House", fixture.book.usd);
    const QString twinID = fixture.data.idOf(twin);
    // All address parts equal those of the first house; only the account differs.
    fixture.data.setAddress(twinID, QStringLiteral("10 Main St"), QStringLiteral("Springfield"), QStringLiteral("IL"),
                            QStringLiteral("62701"));
    ASSERT_TRUE(fixture.book.save());
    auto& window = fixture.pageWindow;
    // A new page brings no estimate of its own, so what it shows without a request can only come
    // from the shared cache.
    auto* again = new ORVPrimaryAccountRealEstateViewController;
    // The fixture's show(), refresh() and settleEstimate() go through this pointer and work on the
    // new page from here on.
    window.page = again;
    // The window's counters are fed by signals of the page, so the new page has to be connected to
    // them. With the page as context object the connections end with it.
    QObject::connect(again, &ORVPrimaryAccountAssetViewController::pageRefreshed, again, [&] { ++window.refreshed; });
    QObject::connect(again, &ORVPrimaryAccountAssetViewController::valueHistoryDelivered, again, [&] { ++window.delivered; });
    window.window->setContentViewController(again);
    ASSERT_TRUE(fixture.show(twinID));
    EXPECT_EQ(again->connectionStatus(), 6);
    EXPECT_EQ(fixture.requests(), 1) << "no request: the cached estimate";
    EXPECT_GT(*fixture.tokenFetches, fetchesBefore) << "a token is still fetched";
    EXPECT_EQ(again->convertedEstimate(), std::optional<orv::Decimal>(assetpagetest::dec("310000")));

    // One hour short of the limit; the step of two hours below leads to 49 and past it.
    window.services.now = window.services.now.addingTimeInterval(47 * 3600);
    ASSERT_TRUE(fixture.refresh());
    EXPECT_EQ(fixture.requests(), 1) << "within 48 hours";
    window.services.now = window.services.now.addingTimeInterval(2 * 3600);
    ASSERT_TRUE(fixture.refresh());
    // Makes sure the second request has arrived before settling again, so the count below is not
    // read too early.
    ASSERT_TRUE(fixture.server.waitForRequests(2));
    ASSERT_TRUE(fixture.settleEstimate());
    EXPECT_EQ(fixture.requests(), 2) << "after 48 hours a new one";
}

TEST(RealEstatePage, EstimatesInOtherCurrencies)
{
    struct Case {
        const char* name;
        const char* currency;
        bool rate;
        // Empty when no rate leads to the account's currency; the estimate is shown all the same,
        // but nothing can be recorded from it.
        std::optional<orv::Decimal> converted;
        bool recordable;
    };
    // With the rate of 1.1 dollars for a euro, 300,000 euros become 330,000, which is 30,000 above
    // the recorded value. The other two cases have no rate and so no change.
    const QList<Case> cases = {
        {"euros at the stored rate", "EUR", true, assetpagetest::dec("330000"), true},
        {"euros without a rate: no change, nothing to record", "EUR", false, std::nullopt, false},
        {"a currency the document does not know: shown unconverted", "CHF", false, std::nullopt, false},
    };
    for (const Case& entry : cases) {
        // A new fixture for each case, because a stored rate would otherwise stay for the cases
        // after it.
        RealEstateFixture fixture;
        if (entry.rate)
            fixture.data.setRate("1.1", fixture.book.eurID, fixture.book.usdID);
        ASSERT_TRUE(fixture.book.save());
        fixture.answer(orvtest::FakeResponse::withStatus(200, realEstateAnswer("300000", entry.currency)));
        ASSERT_TRUE(fixture.show(fixture.houseID)) << entry.name;
        auto* page = fixture.page();
        EXPECT_EQ(page->connectionStatus(), 6) << entry.name;
        EXPECT_EQ(page->convertedEstimate(), entry.converted) << entry.name;
        EXPECT_EQ(page->canRecordValueChange(), entry.recordable) << entry.name;
        EXPECT_FALSE(page->currentValueString().isEmpty()) << entry.name;
        // Wrapped in a QByteArray to compare the text; two plain char pointers would be compared
        // by address.
        if (QByteArray(entry.currency) == "CHF") {
            EXPECT_EQ(page->currentValueString(), QStringLiteral("300000 CHF")) << entry.name;
        }
    }
}

TEST(RealEstatePage, RecordingProposesTheConvertedEstimateAndCommitsOnOne)
{
    RealEstateFixture fixture;
    fixture.data.setRate("1.1", fixture.book.eurID, fixture.book.usdID);
    ASSERT_TRUE(fixture.book.save());
    fixture.answer(orvtest::FakeResponse::withStatus(200, realEstateAnswer("300000", "EUR")));
    ASSERT_TRUE(fixture.show(fixture.houseID));
    auto* page = fixture.page();
    ASSERT_TRUE(page->canRecordValueChange());
    // Only opens the sheet with the proposal; the balance changes when the sheet is finished
    // below.
    ASSERT_TRUE(page->recordZillowValueChange());
    auto* sheet = page->adjustBalanceWindowController();
    ASSERT_TRUE(sheet);
    // 300,000 euros at 1.1: the sheet proposes the converted amount, not the one the service sent.
    EXPECT_EQ(sheet->adjustedBalance(), std::optional<orv::Decimal>(assetpagetest::dec("330000"))) << "in the account's currency";
    EXPECT_EQ(sheet->adjustmentDate(), page->propertyEstimate()->lastUpdateDate()) << "on the estimate's date";
    fixture.picture("real-estate-page-record-sheet");
    EXPECT_FALSE(apptest::renderWidget(sheet, QStringLiteral("AccountViews/real-estate-page-record-sheet-alone")).picture.isEmpty());
    sheet->done();
    // The page lets go of the sheet's controller when the sheet is over; the balance is read from
    // the store only after that.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !page->adjustBalanceWindowController(); }));
    const auto context =
        fixture.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    orv::Decimal stored;
    // The distant future takes in every entry whatever its date, so the check doesn't depend on
    // the estimate's date.
    context->performBlockAndWait(
        [&] { stored = balanceByDate(*context->primaryAccountForId(fixture.houseID), orv::Date::distantFuture()); });
    EXPECT_EQ(stored, assetpagetest::dec("330000"));
    ASSERT_TRUE(fixture.refresh());
    // The recorded value has caught up with the estimate: 330,000 - 330,000 = 0.
    EXPECT_EQ(page->estimatedValueChange(), std::optional<orv::Decimal>(assetpagetest::dec("0")));
}

// A note's command stands at the row's right edge: a longer note (another address not found)
// wraps beside it and does not move it.
TEST(RealEstatePage, ANotesCommandKeepsItsPlaceWhenTheNoteGetsLonger)
{
    RealEstateFixture fixture;
    fixture.answer(orvtest::FakeResponse::withStatus(200, realEstateNoMatch()));
    ORVPrimaryAccountRealEstateViewController::setAddressAssistantRunner(
        [](ORVPrimaryAccountRealEstateViewController*, const QString&, const std::shared_ptr<ORVCAccountingContext>&,
           std::function<void(int)> done) { QTimer::singleShot(0, [done] { done(0); }); });
    const auto clearRunner = qScopeGuard([] { ORVPrimaryAccountRealEstateViewController::setAddressAssistantRunner({}); });
    ASSERT_TRUE(fixture.show(fixture.houseID));
    auto* page = fixture.page();
    ASSERT_EQ(page->connectionStatus(), 4);
    QWidget* window = fixture.pageWindow.window->window();
    // Settles the layout before measuring and gives the place in the window's coordinates, so two
    // measurements can be compared even if the views between have moved.
    const auto commandPlace = [&] {
        EXPECT_TRUE(apptest::waitForPostedEvents());
        page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        // Passes over hidden buttons with the same text, whose place would say nothing about the
        // note being shown.
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->text() == QStringLiteral("Correct Address\u2026"))
                return std::optional<QRect>(QRect(button->mapTo(window, QPoint()), button->size()));
        return std::optional<QRect>();
    };
    const std::optional<QRect> shortNote = commandPlace();
    ASSERT_TRUE(shortNote) << "the note's command shows";
    fixture.picture("real-estate-page-no-match-short-address");

    ORVPrimaryAccountRealEstateEstimateCache::clear();
    // Only the street gets longer; the service still finds no match, so the same note appears with
    // more text.
    fixture.data.setAddress(fixture.houseID, QStringLiteral("1200 North Riverside Meadows Boulevard, Apartment 14B"),
                            QStringLiteral("Springfield"), QStringLiteral("IL"), QStringLiteral("62701"));
    ASSERT_TRUE(fixture.book.save());
    ASSERT_TRUE(fixture.refresh());
    ASSERT_EQ(page->connectionStatus(), 4);
    ASSERT_TRUE(page->badAddressLabelString().startsWith(QStringLiteral("1200 North Riverside"))) << "the longer note";
    const std::optional<QRect> longNote = commandPlace();
    ASSERT_TRUE(longNote);
    EXPECT_EQ(longNote->x(), shortNote->x()) << "the command stays where it was";
    // Together with the equal left edge this also fixes the width of the command.
    EXPECT_EQ(longNote->right(), shortNote->right());
    fixture.picture("real-estate-page-no-match-long-address");
}

TEST(RealEstatePage, TheAddressAssistantSavesOnlyWhenItReachesItsEnd)
{
    RealEstateFixture fixture;
    fixture.answer(orvtest::FakeResponse::withStatus(200, realEstateNoMatch()));
    ASSERT_TRUE(fixture.show(fixture.houseID));
    auto* page = fixture.page();
    ASSERT_EQ(page->connectionStatus(), 4);
    int endCode = 0;
    int runs = 0;
    // Changes the street in the context it is given but does not commit: whether the change is
    // kept is up to the page and the end code it receives.
    ORVPrimaryAccountRealEstateViewController::setAddressAssistantRunner(
        [&](ORVPrimaryAccountRealEstateViewController*, const QString& accountID, const std::shared_ptr<ORVCAccountingContext>& context,
            std::function<void(int)> done) {
            ++runs;
            context->performBlockAndWait([&] {
                const auto address = importContextExtension(*context)->findRealEstateAddressForAccountID(accountID, true);
                // ASSERT can be used here because the block returns nothing; a failure leaves the
                // block only, not the test.
                ASSERT_TRUE(address);
                address->setStreet(QStringLiteral("12 Main St"));
            });
            // The completion comes from the event loop after the runner has returned, as with an
            // assistant that takes time. The code is copied now, so a later change of endCode
            // doesn't reach a run already started.
            QTimer::singleShot(0, [done, code = endCode] { done(code); });
        });
    EXPECT_TRUE(ORVMActionRouter::validateAction(ORVAccountViewsActions::configureZillow, nullptr, nullptr, page->view()));
    fixture.pageWindow.refreshNow(); // the layout shows the address command now that there is an assistant
    fixture.picture("real-estate-page-no-match-with-assistant");

    endCode = 0; // cancelled: nothing saved, nothing asked
    ASSERT_TRUE(page->configureZillow());
    // The count goes up when the run starts, before its completion is called; the command being
    // valid again shows that the run is over.
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        return runs == 1 && ORVMActionRouter::validateAction(ORVAccountViewsActions::configureZillow, nullptr, nullptr, page->view());
    }));
    EXPECT_EQ(page->connectionStatus(), 4);
    // The runner did write 12 Main St into its context, so the old street shows that the cancelled
    // change was dropped.
    EXPECT_EQ(page->propertyAddress().street, QStringLiteral("10 Main St"));
    EXPECT_EQ(fixture.requests(), 1);

    endCode = 2; // reached its end: saved, checked again, asked for the new address
    // Set before the assistant starts, since the page asks again by itself once the new address is
    // saved.
    fixture.answer(orvtest::FakeResponse::withStatus(200, realEstateAnswer("280000")));
    ASSERT_TRUE(page->configureZillow());
    ASSERT_TRUE(apptest::processEventsUntil([&] { return page->propertyAddress().street == QStringLiteral("12 Main St"); }));
    // The answer may or may not be in at this moment, so both states pass; 6 is required after
    // settling.
    EXPECT_TRUE(page->connectionStatus() == 3 || page->connectionStatus() == 6);
    ASSERT_TRUE(fixture.server.waitForRequests(2));
    ASSERT_TRUE(fixture.settleEstimate());
    EXPECT_EQ(page->connectionStatus(), 6);
    ASSERT_GE(fixture.server.requests().size(), 1) << "the value request, the latest last";
    // The first request still carried the old street, so the last one is the one to look at.
    EXPECT_EQ(fixture.server.requests().last().query.queryItemValue(QStringLiteral("street"), QUrl::FullyDecoded),
              QStringLiteral("12 Main St"));
    const auto context =
        fixture.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    context->performBlockAndWait([&] {
        // Read in a new context, which shows that the street was saved and not only changed on the
        // page.
        EXPECT_EQ(importContextExtension(*context)->findRealEstateAddressForAccountID(fixture.houseID, false)->street(),
                  QStringLiteral("12 Main St"));
    });
}

// Checks the list of loans, the navigation by account ID and the same navigation through the
// action that a row sends.
TEST(RealEstatePage, TheSecuredLoansInCollateralOrderEachOpensItsLoansPage)
{
    RealEstateFixture fixture;
    assetpagetest::NavigationRecorder recorder;
    fixture.answer(orvtest::FakeResponse::withStatus(200, realEstateAnswer("310000")));
    ASSERT_TRUE(fixture.show(fixture.houseID));
    auto* page = fixture.page();
    // Asserted, as the entries are then read by index.
    ASSERT_EQ(page->liabilities().size(), 2);
    EXPECT_EQ(page->liabilities().at(0).name, QStringLiteral("Mortgage"));
    EXPECT_EQ(page->liabilities().at(0).balance, std::optional<orv::Decimal>(assetpagetest::dec("-200000")));
    EXPECT_EQ(page->liabilities().at(1).name, QStringLiteral("Home Equity Line"));
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("hasLiabilities")).toBool());
    // Opened in the reverse of the list's order, so the recorded items show that the ID decides
    // and not the position.
    ASSERT_TRUE(page->navigateToLiability(fixture.creditID));
    ASSERT_TRUE(page->navigateToLiability(fixture.mortgageID));
    ASSERT_EQ(recorder.items.size(), 2);
    EXPECT_EQ(recorder.items.at(0).identifier(), fixture.creditID);
    EXPECT_EQ(recorder.items.at(1).identifier(), fixture.mortgageID);
    EXPECT_EQ(recorder.items.at(1).type(), QStringLiteral("com.orvworks.tallora.displayable.account.liability.mortgage-or-heloc"));
    // An ID that is not among the secured loans is answered with false and must record nothing.
    EXPECT_FALSE(page->navigateToLiability(QStringLiteral("no-such-loan")));

    // The rows' buttons send the action with their row.
    const ORVMCommand row =
        ORVMCommand::carrying(ORVMRepresentedObjectCommand{QVariantMap{{QStringLiteral("id"), fixture.mortgageID}}, {}});
    // The row's command carries the loan's ID in a map under the key id, and the page finds the
    // loan by it.
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVAccountViewsActions::navigateToLiabilityPage, page, row, page->view()));
    // Two direct calls and this action make three; the unknown loan added none.
    EXPECT_EQ(recorder.items.size(), 3);
}

TEST(RealEstatePage, OnlyHttpOrHttpsDetailsWithAHostAreOpened)
{
    struct Case {
        const char* details;
        bool opened;
    };
    // The first two differ only in the scheme and are opened; the next two have another scheme,
    // and the last has https but an empty host.
    const QList<Case> cases = {
        {"https://valuation.example.com/homedetails/1/", true},
        {"http://valuation.example.com/homedetails/1/", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https:///no-host", false},
    };
    RealEstateFixture fixture;
    bool shown = false;
    for (const Case& entry : cases) {
        ORVPrimaryAccountRealEstateEstimateCache::clear();
        // Emptied for each case, so the size below is 0 or 1 and not a running total.
        fixture.opened.clear();
        fixture.answer(orvtest::FakeResponse::withStatus(200, realEstateAnswer("310000", "USD", entry.details)));
        ASSERT_TRUE(shown ? fixture.refresh() : fixture.show(fixture.houseID)) << entry.details;
        shown = true;
        ASSERT_TRUE(fixture.page()->propertyEstimate());
        // The estimate keeps the address just as it was sent, even one that won't be opened; the
        // choice is made when the command runs.
        EXPECT_EQ(fixture.page()->propertyEstimate()->propertyDetails().toString(), QString::fromUtf8(entry.details));
        EXPECT_EQ(fixture.page()->moreDetailsAction(), entry.opened) << entry.details;
        EXPECT_EQ(fixture.opened.size(), entry.opened ? 1 : 0) << entry.details;
        // The command is validated by the same rule, so it is off where running it would open
        // nothing.
        EXPECT_EQ(ORVMActionRouter::validateAction(ORVAccountViewsActions::moreDetailsAction, nullptr, nullptr, fixture.page()->view()),
                  entry.opened)
            << entry.details;
    }
}

TEST(RealEstatePage, ThePrintedPageListsTheSecuredLoans)
{
    RealEstateFixture fixture;
    fixture.answer(orvtest::FakeResponse::withStatus(200, realEstateAnswer("310000")));
    ASSERT_TRUE(fixture.show(fixture.houseID));
    // Declared before the printer that writes into it, so the folder is removed after the printer
    // is gone.
    QTemporaryDir output;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output.filePath(QStringLiteral("house.pdf")));
    // 612 by 792 points is 8.5 by 11 inches; a fixed size keeps the layout independent of the
    // system's default paper.
    printer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    orv::Error error;
    // The test owns the operation; being declared after the printer, it is destroyed before it.
    std::unique_ptr<ORVMLayoutPrintOperation> operation(fixture.page()->printOperationWithSettings(&printer, &error));
    ASSERT_TRUE(operation && operation->view());
    auto* printView = qobject_cast<ORVMLayoutPrintRootView*>(operation->view());
    ASSERT_TRUE(printView && printView->rootPrimitive());
    // Lays out for the printer's pages before the table is looked up below; donePrinting() closes
    // this at the end.
    printView->layoutForPrinting();
    ORVCLayoutTablePrimitive* loans = nullptr;
    // Looks for the table by its identifier in the whole tree; the cast leaves null if that
    // primitive is not a table.
    printView->rootPrimitive()->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
        if (primitive->identifier() == QStringLiteral("liabilities-table"))
            loans = dynamic_cast<ORVCLayoutTablePrimitive*>(primitive);
    });
    ASSERT_TRUE(loans && loans->dataSource());
    // The mortgage and the line of credit, as on the page itself.
    EXPECT_EQ(loans->dataSource()->tablePrimitiveNumberOfRowsInSection(loans, 0), 2);
    printView->donePrinting();
}

TEST(RealEstatePage, SigningOutKeepsThePreviousEstimateShown)
{
    RealEstateFixture fixture;
    fixture.answer(orvtest::FakeResponse::withStatus(200, realEstateAnswer("310000")));
    ASSERT_TRUE(fixture.show(fixture.houseID));
    auto* page = fixture.page();
    ASSERT_EQ(page->connectionStatus(), 6);
    // Kept for comparison: the page must go on holding this estimate after the token is gone.
    const auto shown = page->propertyEstimate();
    // An empty token is how the fixture plays a user who has signed out.
    fixture.token->clear();
    ASSERT_TRUE(fixture.refresh());
    EXPECT_EQ(page->connectionStatus(), 1);
    EXPECT_EQ(page->propertyEstimate(), shown);
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("hasEstimate")).toBool());
    // Only the request of the first showing; without a token the refresh asks for nothing.
    EXPECT_EQ(fixture.requests(), 1);
    fixture.picture("real-estate-page-not-signed-in-with-estimate");
}

// In the program the page's token comes from its document's sign-in: nothing is asked of the
// valuation service while the document stores no service-account user; once it stores one, the
// sign-in's token is what the estimate request carries.
TEST(RealEstatePage, TheTokenComesFromTheDocumentsSignIn)
{
    // Set up before the document opens, because its sign-in works with stored credentials.
    refreshtest::Keychain keychain;
    ORVPrimaryAccountRealEstateEstimateCache::clear();
    orvtest::FakeHttpServer server;
    orvtest::FakeHttpServer::trustTestAuthority();
    ASSERT_TRUE(server.startTls());
    // The sign-in's answer: code 0, an expiry far ahead and the token in a cookie. The estimate
    // request must later carry that same token.
    server.answer("POST", QStringLiteral("/account/sessions"),
                  orvtest::FakeResponse::withStatus(200,
                                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<result><status><code>0</code>"
                                                    "<description>Done</description></status>"
                                                    "<expiration_date>2099-12-5 10:30:00 GMT</expiration_date></result>\n")
                      .cookie("orv_authenticity_token", "tok-document", "Path=/; Secure"));
    server.answer("GET", QStringLiteral("/bank/property"), orvtest::FakeResponse::withStatus(200, realEstateAnswer("310000")));
    // One server plays both the sign-in and the valuation service, so requests are told apart by
    // their path.
    const auto requestsTo = [&server](const QString& path) {
        int count = 0;
        for (const orvtest::FakeRequest& request : server.requests())
            count += request.path == path ? 1 : 0;
        return count;
    };

    apptest::AppHarness shell;
    orv::UserDefaults& defaults = shell.environment.userDefaults();
    // Before the document opens: its sign-in is made on the settings' endpoint.
    defaults.setObject(server.url(QStringLiteral("/account")).toString(), ORVAuthServicesURLEndpointDefault);
    defaults.setObject(server.url(QStringLiteral("/bank")).toString(), ORVBankServicesURLEndpointDefault);
    // Stands after the shell, so it runs while the defaults it refers to still exist.
    const auto restore = qScopeGuard([&] {
        defaults.removeObjectForKey(ORVAuthServicesURLEndpointDefault);
        defaults.removeObjectForKey(ORVBankServicesURLEndpointDefault);
        ORVPrimaryAccountRealEstateEstimateCache::clear();
    });
    const QUrl package = apptest::SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Houses"));
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    const auto context = document->accountingEngine()->mainQueueContext();
    QString houseID;
    bool addressed = false;
    context->performBlockAndWait([&] {
        if (const auto house = context->primaryAccountForName(apptest::SourceListBook::house))
            houseID = house->uniqueId();
        const auto address = importContextExtension(*context)->findRealEstateAddressForAccountID(houseID, true);
        // Leaves addressed false, which stops the test at the assertion after the block.
        if (!address)
            return;
        address->setStreet(QStringLiteral("10 Main St"));
        address->setCity(QStringLiteral("Springfield"));
        address->setState(QStringLiteral("IL"));
        address->setPostalCode(QStringLiteral("62701"));
        // Committed, because the page reads the address as the document has stored it.
        addressed = context->commitChanges(&error);
    });
    ASSERT_TRUE(addressed) << error.localizedDescription().toStdString();

    auto* main = dynamic_cast<ORVDocumentMainViewController*>(apptest::AppHarness::mainWindowController(document)->documentView());
    ASSERT_TRUE(main);
    apptest::AppHarness::mainWindowController(document)->window()->resize(1000, 700);
    apptest::AppHarness::mainWindowController(document)->window()->show();
    ORVDocumentSourceListViewController* sidebar = main->sourceListController();
    ASSERT_TRUE(
        apptest::processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), apptest::SourceListBook::house).isValid(); }));
    sidebar->outlineView()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), apptest::SourceListBook::house));
    ORVPrimaryAccountRealEstateViewController* page = nullptr;
    // Assigns page on every poll, so after success it points to the page that met the condition.
    // The state is asked as in settleEstimate(): checked at least once and nothing in progress.
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        const auto panes = main->contentViewController()->panes();
        page = panes.isEmpty()
            ? nullptr
            : dynamic_cast<ORVPrimaryAccountRealEstateViewController*>(panes.first()->selectedDisplayableItemViewController());
        return page && page->connectionStatus() != 0 && !page->liveValueRefreshInProgress();
    })) << "the house's page asked for its estimate";
    EXPECT_EQ(page->connectionStatus(), 1) << "no service-account user in the document: no token";
    EXPECT_EQ(requestsTo(QStringLiteral("/bank/property")), 0);
    EXPECT_EQ(requestsTo(QStringLiteral("/account/sessions")), 0) << "nobody to sign in";

    // From now on the document has a user to sign in with; nothing else changes between the two
    // halves of the test.
    ASSERT_TRUE(setAuthenticationPassword(*document->keyStore(), QStringLiteral("pw"), QStringLiteral("jo")));
    // The page has read the stored address (its refresh follows the document's changes).
    ASSERT_TRUE(apptest::processEventsUntil([&] { return page->hasRealEstateAddress() && page->propertyAddress().isComplete(); }));
    // Asks at once instead of waiting for the page's next refresh.
    page->refreshZillowPriceForced(true);
    // Waits for state 6 itself: state 1 from the first half is already a settled one and would end
    // the usual wait immediately.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return page->connectionStatus() == 6 && !page->liveValueRefreshInProgress(); }))
        << page->connectionStatus();
    // A single sign-in serves the estimate, and the first half made none.
    EXPECT_EQ(requestsTo(QStringLiteral("/account/sessions")), 1);
    ASSERT_EQ(requestsTo(QStringLiteral("/bank/property")), 1);
    // Only the valuation requests are looked at; the sign-in request is made before there is a
    // token to carry.
    for (const orvtest::FakeRequest& request : server.requests()) {
        if (request.path == QStringLiteral("/bank/property")) {
            EXPECT_TRUE(request.header("Cookie").contains("tok-document")) << "the document's sign-in's token";
        }
    }
    EXPECT_EQ(page->convertedEstimate(), std::optional<orv::Decimal>(assetpagetest::dec("310000")));
}
