// The walk through the sign-in screens of every direct-access site of the catalogue: each site's
// login information is looked up at the content service on this machine, one site at a time, and
// its content services handed to the login coordinator, which only publishes the screen. A site
// whose lookup fails is logged and skipped; the coordinator's stop answer and a cancel from another
// thread end the walk, the latter also stopping the lookup in progress.
#include "OnlineBanking/Presenters/ORVBankServicesLoginTestOperation.h"
#include "Shell/Public/ORVDirectAccessLoginCoordinator.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "BankServices/Catalogue/ORVCBankServicesSiteData.h"
#include "BankServices/ContentService/ORVCContentService.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/DirectAccess/ORVSDirectAccessDefaults.h"
#include "platform/UserDefaults.h"
#include "support/CatalogueFixture.h"
#include "support/FakeCatalogueServer.h"
#include "support/FakeContentService.h"
#include "support/LogCapture.h"

#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <tuple>

namespace {

// Records the screens it is asked to show; answers whether to stop from the number of questions.
class RecordingLoginCoordinator : public ORVDirectAccessLoginCoordinator {
public:
    // The walk reads this through takesOperationNotices(). While it stays false, shouldCancel() is
    // not asked, so a stopFromQuestion set alone has no effect. A test of the stop answer has to
    // set both.
    bool takesNotices = false;
    // Answers "stop" from this question on (1-based; 0: never).
    int stopFromQuestion = 0;

    // Both switches are accepted and dropped, as no test here looks at them.
    void setSupportsPromptForIdentity(bool) override {}
    void setSupportsSkip(bool) override {}
    void requestAuthenticationToken(TokenHandler handler) override
    {
        // The question is counted and answered at once with no token and no error, so an operation
        // that did ask would not hang. The tests expect the count to stay at 0.
        ++m_tokenQuestions;
        handler(nullptr, orv::Error());
    }
    // The form handler is left unnamed and is not called: the screen is recorded and the sign-in
    // stays unanswered. The walk must therefore go on to the next site without waiting for a form,
    // or run() would not return.
    void requestLoginCredentials(const QList<std::shared_ptr<ORVCContentService>>& services,
                                 const std::shared_ptr<ORVCBankServicesSiteData>& site, const orv::Error& previousError,
                                 LoginFormHandler) override
    {
        // The walk calls this from its own thread, while the tests read the lists through the
        // getters. The lock covers both the screen list and the error count.
        QMutexLocker locker(&m_mutex);
        QList<qint64> ids;
        for (const auto& service : services)
            ids.append(service->identifier());
        // A missing site is recorded with an empty id instead of being dereferenced, so it shows
        // up as a wrong entry in the expected list.
        m_screens.append({site ? site->siteId() : QString(), ids});
        // The errors are only counted, as the test needs to know just that no first screen came
        // with one.
        m_previousErrors += previousError ? 1 : 0;
    }
    void requestMfaResponse(const std::shared_ptr<ORVCContentService>&, const std::shared_ptr<ORVCBankServicesSiteData>&,
                            const std::shared_ptr<ORVCMfaRefreshInfo>&, MfaResponseHandler handler) override
    {
        // An empty answer given at once keeps a caller from waiting for a security response that
        // nobody will enter.
        handler(nullptr);
    }
    bool takesOperationNotices() const override { return takesNotices; }
    bool shouldCancel() const override
    {
        // The counter is mutable because the question is const. With stopFromQuestion 2 the first
        // call gives 1 >= 2, so go on, and the second gives 2 >= 2, so stop. Later calls keep
        // answering stop, and 0 turns the stop off whatever the count.
        const int question = ++m_stopQuestions;
        return stopFromQuestion > 0 && question >= stopFromQuestion;
    }

    QList<QPair<QString, QList<qint64>>> screens() const
    {
        // The list is returned by value under the lock, so the caller can go through it while
        // further screens are being recorded.
        QMutexLocker locker(&m_mutex);
        return m_screens;
    }
    QStringList screenSites() const
    {
        QStringList sites;
        // screens() takes the lock itself and hands back a copy. Locking here as well would
        // deadlock, because a QMutex is not recursive.
        for (const auto& screen : screens())
            sites.append(screen.first);
        return sites;
    }
    int stopQuestions() const { return m_stopQuestions.load(); }
    int tokenQuestions() const { return m_tokenQuestions.load(); }
    int previousErrors() const
    {
        QMutexLocker locker(&m_mutex);
        return m_previousErrors;
    }

private:
    mutable QMutex m_mutex;
    QList<QPair<QString, QList<qint64>>> m_screens;
    int m_previousErrors = 0;
    mutable std::atomic<int> m_stopQuestions{0};
    std::atomic<int> m_tokenQuestions{0};
};

// Builds the site document the lookup reads: one DIRECTACCESS provider with one BANK source. The
// source id is the content service's number, which is how a site leads to its service. Site 300
// with 77 gives a source-id of 77, and the walk then asks the content service for 77.
QByteArray directAccessSiteDocument(const QByteArray& siteId, qint64 contentServiceId)
{
    return "<site-info><site-id>" + siteId + "</site-id><providers><provider><type>DIRECTACCESS</type><sources><source><source-id>"
        + QByteArray::number(contentServiceId) + "</source-id><type>BANK</type></source></sources></provider></providers></site-info>";
}

// SetUp starts both local servers and fills them with three sites. A test then calls
// makeCatalogue(), makeWalk() and run() in that order, since the walk takes the catalogue made
// before it, and afterwards compares what the coordinator recorded with what the servers were
// asked.
class BankServicesLoginTestOperationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(service.start());
        ASSERT_TRUE(documents.start());
        defaults = std::make_unique<orv::UserDefaults>(folder.filePath(QStringLiteral("walk.defaults")));
        // A host under .invalid does not resolve, so no catalogue can be downloaded from it. The
        // one in use is the file that makeCatalogue() writes.
        defaults->setObject(QStringLiteral("https://catalog.invalid/catalog.sqlite"), ORVSBankServicesCatalogURLEndpointDefault);
        // Site documents, connection documents and content service calls are all pointed at the
        // local servers. Their addresses are known only once both have started, so this has to
        // follow the two start() calls.
        defaults->setObject(documents.siteBase().toString(), ORVSBankServicesSiteInfoURLEndpointDefault);
        defaults->setObject(documents.connectionBase().toString(), ORVSBankServicesConnectionInfoURLEndpointDefault);
        defaults->setObject(service.serviceURL().toString(), ORVSDirectAccessURLEndpointDefault);
        defaults->setObject(1, ORVSDirectAccessVersionDefault);
        const QList<std::tuple<const char*, const char*, qint64>> sites{
            {"300", "Alpha Bank", 77}, {"301", "Beta Bank", 78}, {"302", "Gamma Bank", 79}};
        // Each row is registered twice with the same pair of numbers: as a content service
        // belonging to the site, and as the source in that site's document. If the two differed,
        // the lookup would ask for a service the server does not have.
        for (const auto& [id, name, contentService] : sites) {
            service.addContentService({contentService, QByteArray(id).toLongLong(), false, QString::fromUtf8(name)});
            documents.setSiteDocument(QString::fromLatin1(id), directAccessSiteDocument(id, contentService));
        }
    }

    // The catalogue: the three direct-access sites (listed out of order) and, unless `empty`, an
    // OFX-only site that the walk never visits; with `empty` only the OFX site.
    void makeCatalogue(bool withDirectAccessSites = true)
    {
        // The two outlets differ in the provider alone, both being bank sources, so the provider
        // is what decides whether a site belongs to the walk.
        const orvtest::CatalogueFixtureOutlet direct{ORVCBankServicesDirectAccessProvider, ORVCBankServicesBankSourceType};
        const orvtest::CatalogueFixtureOutlet ofx{ORVCBankServicesOFXProvider, ORVCBankServicesBankSourceType};
        const auto site = [](const char* id, const char* name, QList<orvtest::CatalogueFixtureOutlet> outlets) {
            return orvtest::CatalogueFixtureSite{QString::fromUtf8(id),
                                                 QString::fromUtf8(name),
                                                 QStringLiteral("https://bank.example"),
                                                 {},
                                                 1.0,
                                                 std::move(outlets),
                                                 {},
                                                 {}};
        };
        orvtest::CatalogueFixture fixture;
        fixture.sites = {site("400", "Delta Bank", {ofx})};
        // The order 302, 300, 301 differs from the order by name, so a walk that simply followed
        // the file would fail the order test. Without these sites the catalogue still holds site
        // 400 and is not empty.
        if (withDirectAccessSites)
            fixture.sites += {site("302", "Gamma Bank", {direct}), site("300", "Alpha Bank", {direct}), site("301", "Beta Bank", {direct})};
        const QString resource = folder.filePath(QStringLiteral("catalog.sqlite"));
        QString failure;
        // ASSERT_TRUE leaves the function with a plain return, which is why this helper has to
        // return void. The reason given by the writer goes into the failure message.
        ASSERT_TRUE(fixture.write(resource, &failure)) << failure.toStdString();
        ORVSBankServicesController::Environment environment;
        environment.defaults = defaults.get();
        environment.cachesFolder = folder.filePath(QStringLiteral("caches"));
        environment.applicationDataFolder = folder.filePath(QStringLiteral("data"));
        environment.catalogResourcePath = resource;
        catalogue = std::make_shared<ORVSBankServicesController>(environment);
        // Opening the catalogue here makes an unreadable fixture fail at this point, and not later
        // as a walk that finds no sites.
        ASSERT_TRUE(catalogue->catalog());
    }

    // Expects makeCatalogue() to have run, because the controller is still null before that.
    // Settings and coordinator are the fixture's own, so a test can change the coordinator's
    // answers up to the call of run().
    std::shared_ptr<ORVBankServicesLoginTestOperation> makeWalk()
    {
        auto operation = std::make_shared<ORVBankServicesLoginTestOperation>(coordinator);
        operation->setUserDefaults(defaults.get());
        operation->setBankServicesController(catalogue);
        return operation;
    }
    static void run(const std::shared_ptr<orv::Operation>& operation)
    {
        // The operation runs on a thread of its own and is joined, so the tests can check its
        // final state right after this call without waiting or processing events. The lambda holds
        // its own reference to the operation.
        std::thread thread([operation] { operation->start(); });
        thread.join();
    }
    // The content services the walk looked up, in order.
    QList<qint64> lookedUpServices() const
    {
        // Other actions in the service's log are skipped. The ids of one request are appended
        // together, so the list shows the order of the lookups but not how they were split into
        // requests.
        QList<qint64> ids;
        for (const auto& request : service.log())
            if (request.action == QStringLiteral("getContentServicesById"))
                ids += request.ids;
        return ids;
    }

    // Members are destroyed from the bottom up. The catalogue was given a plain pointer to the
    // defaults and paths inside the folder, so it has to be declared after both.
    QTemporaryDir folder;
    orvtest::FakeContentService service;
    orvtest::FakeCatalogueServer documents;
    std::unique_ptr<orv::UserDefaults> defaults;
    std::shared_ptr<ORVSBankServicesController> catalogue;
    std::shared_ptr<RecordingLoginCoordinator> coordinator = std::make_shared<RecordingLoginCoordinator>();
};

TEST_F(BankServicesLoginTestOperationTest, ACatalogueWithoutDirectAccessSitesEndsAtOnceWithoutResult)
{
    makeCatalogue(false);
    const auto walk = makeWalk();
    run(walk);
    // Finished, not cancelled, no result and no error together tell an empty walk from one that
    // failed or was stopped.
    EXPECT_TRUE(walk->isFinished());
    EXPECT_FALSE(walk->isCancelled());
    EXPECT_FALSE(walk->result().has_value());
    EXPECT_FALSE(walk->error());
    EXPECT_TRUE(coordinator->screens().isEmpty());
    EXPECT_EQ(documents.siteRequests(), 0) << "the OFX-only site is never looked up";
    EXPECT_TRUE(service.log().isEmpty());
    EXPECT_FALSE(walk->loginInfoOperation());
}

TEST_F(BankServicesLoginTestOperationTest, ACoordinatorWithoutNoticesIsNeverAskedAndEverySiteIsShownInNameOrder)
{
    makeCatalogue();
    coordinator->stopFromQuestion = 1; // would stop at once, were it asked
    const auto walk = makeWalk();
    run(walk);
    EXPECT_FALSE(walk->isCancelled());
    EXPECT_EQ(coordinator->stopQuestions(), 0);
    // The expected order is Alpha, Beta, Gamma, each with the one service its site document names.
    const QList<QPair<QString, QList<qint64>>> expected{
        {QStringLiteral("300"), {77}}, {QStringLiteral("301"), {78}}, {QStringLiteral("302"), {79}}};
    EXPECT_EQ(coordinator->screens(), expected) << "each site's own content services, by name";
    EXPECT_EQ(coordinator->previousErrors(), 0) << "a first sign-in screen carries no previous error";
    EXPECT_EQ(coordinator->tokenQuestions(), 0) << "the lookups go without a service-account token";
    EXPECT_EQ(lookedUpServices(), (QList<qint64>{77, 78, 79}));
    EXPECT_FALSE(walk->result().has_value());
    EXPECT_FALSE(walk->loginInfoOperation()) << "no lookup is kept after the walk";
}

TEST_F(BankServicesLoginTestOperationTest, ASiteWhoseLookupFailsIsLoggedWithItsNameAndTheWalkGoesOn)
{
    makeCatalogue();
    // The second site request is the one that fails. As sites go by name, that is 301, Beta Bank,
    // so a good site lies on either side of it.
    documents.failSiteRequests(2);
    // The capture has to exist before the walk runs, or the message would be missed.
    orvtest::LogCapture log;
    const auto walk = makeWalk();
    run(walk);
    EXPECT_EQ(coordinator->screenSites(), (QStringList{QStringLiteral("300"), QStringLiteral("302")}));
    EXPECT_TRUE(log.contains(QStringLiteral("Could not retrieve login information for Beta Bank: ")))
        << log.lines().join(u'\n').toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Could not retrieve login information for Alpha Bank")));
    EXPECT_FALSE(walk->isCancelled());
    EXPECT_FALSE(walk->error()) << "a skipped site is no failure of the walk";
}

TEST_F(BankServicesLoginTestOperationTest, TheCoordinatorsStopAnswerEndsTheWalkBeforeTheNextScreen)
{
    makeCatalogue();
    coordinator->takesNotices = true;
    // The first question follows the lookup of 300 and is answered with go on, so its screen
    // appears. The second follows the lookup of 301 and is answered with stop, which leaves two
    // lookups but one screen.
    coordinator->stopFromQuestion = 2;
    const auto walk = makeWalk();
    run(walk);
    EXPECT_TRUE(walk->isCancelled());
    EXPECT_EQ(coordinator->stopQuestions(), 2);
    EXPECT_EQ(coordinator->screenSites(), QStringList{QStringLiteral("300")}) << "the second site was looked up, not shown";
    EXPECT_EQ(lookedUpServices(), (QList<qint64>{77, 78})) << "no third site";
}

TEST_F(BankServicesLoginTestOperationTest, ACancelDuringTheSecondLookupStopsThatLookupAndTheWalk)
{
    makeCatalogue();
    const auto walk = makeWalk();
    // Kept outside the observer because the walk lets go of its lookup when it ends, so it could
    // not be asked for afterwards.
    std::shared_ptr<ORVSBankServicesLoginInfoOperation> lookupAtCancel;
    // The service's thread cancels the walk while the walk waits for the second site's answer.
    service.setRequestObserver([&](const orvtest::FakeContentRequest& request) {
        // 78 is the service of site 301, so the first lookup passes untouched and the cancel comes
        // during the second.
        if (request.action == QStringLiteral("getContentServicesById") && request.ids.contains(78)) {
            // The lookup is fetched before the cancel, as the walk may drop it once it has been
            // cancelled.
            lookupAtCancel = walk->loginInfoOperation();
            walk->cancel();
        }
    });
    run(walk);
    // The observer refers to local variables of this test, while the service belongs to the
    // fixture and outlives them, so it is taken out before they go.
    service.setRequestObserver({});
    EXPECT_TRUE(walk->isCancelled());
    // A null pointer here would mean the observer never met the second lookup. The test must stop
    // then, as the next lines use the pointer.
    ASSERT_TRUE(lookupAtCancel);
    EXPECT_EQ(lookupAtCancel->siteId(), QStringLiteral("301"));
    EXPECT_TRUE(lookupAtCancel->isCancelled()) << "the lookup in progress is cancelled with the walk";
    EXPECT_EQ(coordinator->screenSites(), QStringList{QStringLiteral("300")});
    EXPECT_EQ(lookedUpServices(), (QList<qint64>{77, 78})) << "no third site";
    EXPECT_FALSE(walk->loginInfoOperation());
}

} // namespace
