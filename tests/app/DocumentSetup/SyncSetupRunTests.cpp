// The synchronisation step of the cloud-sync assistants and the answers every step gives the
// service: no binding goes back, a failed run is recorded in the document's status and the
// session and leads to the failure screen, a later successful run clears both, a run cancelled by
// leaving changes nothing and gives the document its notifications back. Through a fixture
// assistant (a screen, the removal of the sync cache, the synchronisation, the failure screen) run
// by the settings command, against the fake sync service. The token answer with an expired
// session token asks the document's sign-in, here the fake account service on 127.0.0.1.
#include "SyncSetupTestSupport.h"

#include "DocumentSetup/Presenters/ORVSyncServiceRequest.h"
#include "DocumentSetup/Views/ORVDocumentSetupViews.h"

#include "Shell/Public/ORVSyncSetAsideWarning.h"

#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "Foundation/Threading/ORVFOperationQueue.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "support/EventWait.h"
#include "support/FakeServiceAccountServer.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>

using namespace syncsetuptest;

namespace {

// The same password protects the key record on the service and is stored in the document, so a run
// can open the server document without asking anyone.
const QString SyncRunTestsPassword = QStringLiteral("sync-run-secret");
const QString SyncRunTestsLogin = QStringLiteral("pat");
const QString SyncRunTestsLoginPassword = QStringLiteral("Sign-in 1");
// The first token the fake account service hands out.
const QString SyncRunTestsSignInToken = QStringLiteral("token-1");

class SyncSetupRunTests : public SyncSetupTests {
protected:
    void SetUp() override
    {
        SyncSetupTests::SetUp();
        // Has to be set before a test calls startSetup, which then opens on the screen "Fixture
        // Sync" that openFixture waits for.
        fixture = QStringLiteral("sync-run-fixture");
    }
    // The fixture on its first screen.
    bool openFixture(ORVDocument* document)
    {
        // The screen appears through the event loop, so its title is waited for; when the setup
        // cannot start, the wait is skipped.
        return startSetup(document) && apptest::processEventsUntil([this] { return title() == QStringLiteral("Fixture Sync"); });
    }
    // The first server document the fake makes, with a key record under the password.
    QString makeServerDocument()
    {
        // Gives back the identifier. The first call in a test yields "doc-1", which the tests
        // write into their bindings and password entries.
        return addServerDocument(QStringLiteral("Run"), ORVCSyncCipher(ORVCSyncCipherTypeAES128, SyncRunTestsPassword).rawData());
    }

    // A document whose sign-in is the fake account service's (started here, on 127.0.0.1), which
    // knows the login of `storeSignInLogin`.
    ORVDocument* openDocumentSignedInThroughTheFakeAccountService(const QString& name)
    {
        // The service must run before its address can be asked for, and the address must be in the
        // defaults before the document opens. Null stands for a failure of either the service or
        // the document, so callers need a single check.
        if (!accounts.start())
            return nullptr;
        orvtest::FakeServiceAccountServer::Account login;
        login.login = SyncRunTestsLogin;
        login.password = SyncRunTestsLoginPassword;
        accounts.addAccount(login);
        shell.environment.userDefaults().setObject(accounts.url().toString(), ORVAuthServicesURLEndpointDefault);
        return openDocument(name);
    }
    // The service-account login in the document's key store, as a sign-in of the user stored it.
    static bool storeSignInLogin(ORVDocument& document)
    {
        // Without a credential store the result is false, and the store is not touched.
        const auto store = document.authenticationController()->credentialStore();
        return store && setAuthenticationPassword(*store, SyncRunTestsLoginPassword, SyncRunTestsLogin);
    }

    // A member and not a local of the helper, so that the service goes on answering for the rest
    // of the test. Tests without a sign-in never start it.
    orvtest::FakeServiceAccountServer accounts;
};

} // namespace

TEST_F(SyncSetupRunTests, WithoutABindingTheStepGoesBackAndRunsNothing)
{
    ORVDocument* document = openDocument(QStringLiteral("Unbound"));
    ASSERT_TRUE(document);
    ASSERT_TRUE(openFixture(document));
    // Kept for a comparison by pointer: going back has to show this very step again and not a new
    // one like it.
    ORVMAssistantStep* first = currentStep();
    ASSERT_TRUE(click(QStringLiteral("Start")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return currentStep() == first; })) << title().toStdString();
    EXPECT_EQ(rootSession()->operationQueue()->operationCount(), 0) << "nothing was queued";
    // A run switches the notifications off while it works, so this also shows that none was left
    // half begun.
    EXPECT_TRUE(document->postsChangeNotifications());
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(SyncSetupRunTests, AFailedRunIsRecordedAndASuccessfulOneClearsIt)
{
    // Bound to the identifier the fake gives its first document, which it does not hold yet: the
    // run meets the service's refusal.
    ORVDocument* document = openDocument(QStringLiteral("Bound Run"), {QStringLiteral("Checking")});
    ASSERT_TRUE(document);
    ASSERT_TRUE(bind(*document, QStringLiteral("doc-1"), QStringLiteral("Run")));
    // With the password in place under the binding's identifier, what the run lacks is the
    // document on the service and not the key to it.
    ASSERT_TRUE(
        setSyncedDocumentPassword(*document->authenticationController()->credentialStore(), SyncRunTestsPassword, QStringLiteral("doc-1")));
    ASSERT_TRUE(openFixture(document));
    ASSERT_TRUE(click(QStringLiteral("Start")));
    auto* failed = waitFor<ORVSyncFailureStep>();
    ASSERT_TRUE(failed) << title().toStdString() << " / " << alertsSeen().toStdString();
    // Held by the test because it is read again after the assistant has ended.
    const auto session = rootSession();
    const orv::Error syncError = orvSessionSyncError(*session);
    ASSERT_FALSE(syncError.isNull());
    const auto recorded = document->documentStatus()->statusErrorForDomain(ORVDocumentStatusDomain::cloudSync);
    ASSERT_TRUE(recorded);
    // The same error is kept twice: in the session for the failure screen, and in the document's
    // status, where it outlasts the assistant. Domain and code are compared, so a change of
    // wording does not matter here.
    EXPECT_TRUE(recorded->error().is(syncError.domain(), syncError.code())) << recorded->error().debugDescription().toStdString();
    EXPECT_TRUE(failed->messageView()->messageField()->text().contains(syncError.localizedDescription()));
    EXPECT_TRUE(document->postsChangeNotifications());
    EXPECT_FALSE(assistant->progressIndicatorView() && assistant->progressIndicatorView()->isVisible());

    // Only now does the service get the document that the binding has named all along. Its
    // identifier must come out as "doc-1", or Try Again would meet the same refusal as before.
    ASSERT_EQ(makeServerDocument(), QStringLiteral("doc-1"));
    ASSERT_TRUE(click(QStringLiteral("Try Again")));
    ASSERT_TRUE(waitForEnd()) << title().toStdString() << " / " << alertsSeen().toStdString();
    // Try Again uses the same session, so the error of the first run has to be removed and does
    // not simply vanish with an old session.
    EXPECT_TRUE(orvSessionSyncError(*session).isNull());
    EXPECT_FALSE(document->documentStatus()->statusErrorForDomain(ORVDocumentStatusDomain::cloudSync));
    const auto binding = storedBinding(*document);
    ASSERT_TRUE(binding);
    EXPECT_TRUE(binding->lastSyncDate.has_value());
    EXPECT_TRUE(document->postsChangeNotifications());
}

TEST_F(SyncSetupRunTests, ARunThatLeavesServerRecordsOutTellsTheUserAndKeepsItInTheStatus)
{
    ORVDocument* document = openDocument(QStringLiteral("Bound Partly"), {QStringLiteral("Checking")});
    ASSERT_TRUE(document);
    ASSERT_EQ(makeServerDocument(), QStringLiteral("doc-1"));
    // Two records on the server that no key deciphers, as a damaged client might have left them.
    service.putEntity(ServiceToken, QStringLiteral("doc-1"), ORVCSyncAccountingAccount::EntityTypeName, QStringLiteral("A-broken-1"),
                      QByteArray(48, '\x5c'));
    // A different identifier makes this a second record and not a new state of the first, which
    // gives the "2 items" of the message below.
    service.putEntity(ServiceToken, QStringLiteral("doc-1"), ORVCSyncAccountingAccount::EntityTypeName, QStringLiteral("A-broken-2"),
                      QByteArray(64, '\x3a'));
    // Binding and password are right, so the key of the server document opens as usual and nothing
    // but the two damaged records is left out.
    ASSERT_TRUE(bind(*document, QStringLiteral("doc-1"), QStringLiteral("Run")));
    ASSERT_TRUE(
        setSyncedDocumentPassword(*document->authenticationController()->credentialStore(), SyncRunTestsPassword, QStringLiteral("doc-1")));
    ASSERT_TRUE(openFixture(document));
    const auto session = rootSession();
    ASSERT_TRUE(session);
    // The alert as the user sees it, over the synchronisation; the assistant waits for its answer.
    shell.presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    ASSERT_TRUE(click(QStringLiteral("Start")));
    QMessageBox* box = nullptr;
    // The box is looked for among the children of the assistant's window, as it is shown as a
    // sheet over it. Hidden boxes are passed over, since they are not what the user sees.
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        for (QMessageBox* shown : assistant->window()->findChildren<QMessageBox*>())
            if (shown->isVisible())
                box = shown;
        return box != nullptr;
    })) << title().toStdString()
        << " / " << alertsSeen().toStdString();
    EXPECT_TRUE(assistant->window()->isVisible());
    apptest::renderWidget(box, QStringLiteral("DocumentSetup/sync-setup-left-out-records-alert-box"));
    // The run cannot end while the box is open, so the answer has to come before the wait for the
    // end.
    box->accept();
    shell.presenter->showWith = nullptr;
    ASSERT_TRUE(waitForEnd()) << title().toStdString() << " / " << alertsSeen().toStdString();

    // The alert and the status must carry the same words, so both are compared with this one text.
    const QString words = QStringLiteral("2 items from the server could not be read and were left out.");
    EXPECT_TRUE(alertsSeen().contains(words)) << alertsSeen().toStdString();
    // The run succeeded: no failure for the session, the binding synchronised, the document's own
    // account on the server.
    EXPECT_TRUE(orvSessionSyncError(*session).isNull());
    // This is what sets the case apart from a failed run: the binding gets its date and the
    // session no error, so no failure screen appears, while the status still holds a warning.
    const auto binding = storedBinding(*document);
    ASSERT_TRUE(binding);
    EXPECT_TRUE(binding->lastSyncDate.has_value());
    EXPECT_GT(requestsTo("POST", QStringLiteral("entities/entity")), 0);
    // The document's status keeps saying it is not complete.
    const auto recorded = document->documentStatus()->statusErrorForDomain(ORVDocumentStatusDomain::cloudSync);
    ASSERT_TRUE(recorded);
    // Domain and code tell this warning from a real failure in the same status domain.
    EXPECT_TRUE(recorded->error().is(ORVSyncSetAsideWarning::errorDomain, ORVSyncSetAsideWarning::errorCode));
    EXPECT_EQ(recorded->error().localizedDescription(), words);
    EXPECT_TRUE(document->postsChangeNotifications());
}

// Needs no document and no service, and so does without the fixture.
TEST(SyncRunSetAsideWarning, SaysHowManyItemsWereLeftOut)
{
    // Nothing left out gives a null error, so a caller can test the result instead of the count.
    EXPECT_TRUE(ORVSyncSetAsideWarning::warningForCount(0).isNull());
    // One item changes the noun and both verbs: "item" and "was" in place of "items" and "were".
    EXPECT_EQ(ORVSyncSetAsideWarning::warningForCount(1).localizedDescription(),
              QStringLiteral("1 item from the server could not be read and was left out."));
    const orv::Error many = ORVSyncSetAsideWarning::warningForCount(14);
    EXPECT_EQ(many.localizedDescription(), QStringLiteral("14 items from the server could not be read and were left out."));
    EXPECT_FALSE(many.localizedRecoverySuggestion().isEmpty());
}

TEST_F(SyncSetupRunTests, ARunCancelledByLeavingChangesNothingAndGivesTheNotificationsBack)
{
    ORVDocument* document = openDocument(QStringLiteral("Cancelled Run"));
    ASSERT_TRUE(document);
    // The server document exists and its password is stored below, so nothing but the leaving
    // keeps this run from completing.
    ASSERT_EQ(makeServerDocument(), QStringLiteral("doc-1"));
    ASSERT_TRUE(bind(*document, QStringLiteral("doc-1"), QStringLiteral("Run")));
    ASSERT_TRUE(
        setSyncedDocumentPassword(*document->authenticationController()->credentialStore(), SyncRunTestsPassword, QStringLiteral("doc-1")));
    ASSERT_TRUE(openFixture(document));
    // Held past the end of the assistant, because the queue and the error are read from it
    // afterwards.
    const auto session = rootSession();
    // The service holds its first answer back, so the run is still working when the user leaves.
    service.failNextRequests(1, orvtest::FakeSyncService::Failure::Delay, 1500);
    ASSERT_TRUE(click(QStringLiteral("Start")));
    auto* sync = waitFor<ORVSyncActionStep>();
    ASSERT_TRUE(sync);
    EXPECT_TRUE(sync->isSyncing());
    EXPECT_FALSE(document->postsChangeNotifications()) << "off while the run works";
    // The progress overlay comes up over the screen while the run works.
    ASSERT_TRUE(apptest::processEventsUntil([this] { return assistant->progressMessageView()->isVisibleTo(assistant->window()); }));
    EXPECT_EQ(assistant->progressMessageView()->text(), QStringLiteral("Syncing document with server..."));
    render(QStringLiteral("syncing"));
    assistant->attemptCancel(nullptr);
    ASSERT_TRUE(waitForEnd());
    // The assistant can be gone before the cancelled run has wound down, so the notifications are
    // waited for and not expected at once.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return document->postsChangeNotifications(); }));
    // The checks that follow look for something that did not happen. They mean something only when
    // the queue is empty and no operation is left that could still record an error.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return session->operationQueue()->operationCount() == 0; }));
    EXPECT_TRUE(orvSessionSyncError(*session).isNull()) << "no transition and no error recorded";
    EXPECT_FALSE(document->documentStatus()->statusErrorForDomain(ORVDocumentStatusDomain::cloudSync));
}

TEST_F(SyncSetupRunTests, TheTokenAnswerGivesAnUnexpiredSessionTokenAndNeverAnExpiredOne)
{
    ORVDocument* document = openDocumentSignedInThroughTheFakeAccountService(QStringLiteral("Tokens"));
    ASSERT_TRUE(document);
    const auto controller = document->authenticationController();
    ASSERT_TRUE(controller && controller->credentialStore());
    // A null token means that the session has none, and a null answer that the request goes on
    // without one. signIns counts the requests to the account service.
    struct Case {
        const char* label;
        std::shared_ptr<ORVCAuthenticationToken> token;
        bool storedLogin;
        QString answer; // null: none
        qsizetype signIns;
    };
    // A token that runs out 600 after now is answered as "fresh" without a sign-in, although a
    // login is stored. One that ran out 600 before now is replaced by "token-1" at the cost of one
    // request, or by a null answer when no login is stored, but never by "stale".
    const Case cases[] = {
        {"an unexpired session token, with a stored login",
         std::make_shared<ORVCAuthenticationToken>(QStringLiteral("fresh"), orv::Date::now().addingTimeInterval(600)), true,
         QStringLiteral("fresh"), 0},
        {"an expired token and a stored login: the sign-in's new token",
         std::make_shared<ORVCAuthenticationToken>(QStringLiteral("stale"), orv::Date::now().addingTimeInterval(-600)), true,
         SyncRunTestsSignInToken, 1},
        {"an expired token, and no stored login to fetch another",
         std::make_shared<ORVCAuthenticationToken>(QStringLiteral("stale"), orv::Date::now().addingTimeInterval(-600)), false, QString(),
         0},
        {"no token and no stored login", nullptr, false, QString(), 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.label);
        // All rows share one document, so each puts the store into its own state. The third row
        // would otherwise still find the login stored for the first two.
        if (each.storedLogin)
            ASSERT_TRUE(storeSignInLogin(*document));
        else
            removeAuthenticationCredentials(*controller->credentialStore());
        const qsizetype signInsBefore = accounts.requests(QStringLiteral("sessions")).size();
        // A new session for each row, outside any assistant: the answer is given nothing but the
        // sign-in controller and the token set here.
        const auto session = ORVMAssistantSession::create(QUrl(), QUrl());
        orvSetSessionAuthenticationController(*session, controller);
        orvSetSessionAuthenticationToken(*session, each.token);
        const ORVSyncTokenAnswer answer(*session);
        // The outer optional tells whether a reply came at all, the null string inside it that the
        // reply holds no token. The callback shares ownership, so a late reply still has a place
        // to write to if the test has already returned.
        auto replied = std::make_shared<std::optional<QString>>();
        answer.answer([replied](const QString& token) { *replied = token; });
        // Checked before any events are processed, so only a reply given during the call itself
        // can pass.
        if (each.signIns == 0 && !each.answer.isNull()) {
            EXPECT_TRUE(replied->has_value()) << "an unexpired token is answered at once, without a sign-in";
        }
        ASSERT_TRUE(apptest::processEventsUntil([&] { return replied->has_value(); }));
        EXPECT_EQ(**replied, each.answer);
        // The comparison above takes null and empty for equal; this one makes sure that "no token"
        // really arrives as null.
        EXPECT_EQ((*replied)->isNull(), each.answer.isNull());
        EXPECT_EQ(accounts.requests(QStringLiteral("sessions")).size() - signInsBefore, each.signIns);
        // Compares the pointers: the session must still hold the same token object, even when a
        // sign-in has fetched another.
        EXPECT_EQ(orvSessionAuthenticationToken(*session), each.token) << "the session's token is left as it was";
    }
}

TEST_F(SyncSetupRunTests, ARequestWithAnExpiredSessionTokenGoesThroughWithTheSignInsToken)
{
    ORVDocument* document = openDocumentSignedInThroughTheFakeAccountService(QStringLiteral("Expired"));
    ASSERT_TRUE(document);
    ASSERT_TRUE(storeSignInLogin(*document));
    // The fake service gets a second user, known by the token the sign-in will fetch. The document
    // is added for that user alone, so finding it in the list shows which token the request was
    // made with.
    service.addUser(SyncRunTestsSignInToken);
    (void)service.addDocument(SyncRunTestsSignInToken, {{QStringLiteral("name"), QStringLiteral("Signed In")}});
    const auto session = ORVMAssistantSession::create(QUrl(), QUrl());
    orvSetSessionAuthenticationController(*session, document->authenticationController());
    // The text of this token is the one the fake service knows from the other tests; only its
    // date, 60 before now, speaks against using it.
    const auto expired = std::make_shared<ORVCAuthenticationToken>(ServiceToken, orv::Date::now().addingTimeInterval(-60));
    orvSetSessionAuthenticationToken(*session, expired);
    const auto request = std::make_shared<ORVSyncServiceRequest>(*session, service.baseURL());
    QObject receiver;
    using Documents = std::optional<QList<ORVCSyncServiceDocumentRef>>;
    std::optional<std::pair<Documents, orv::Error>> ended;
    orv::Error refusal;
    // Errors come back in two ways. If the request cannot be made, start returns false and fills
    // `refusal`; once it is under way, the outcome arrives through the completion, with a null
    // error for success.
    ASSERT_TRUE(request->start(
        [&](ORVCSyncServiceSession& sync, orv::Error* error) {
            return sync.retrieveDocumentsForTypes(
                {ORVCSyncServiceCoffraDocumentType},
                request->completion<Documents>(&receiver,
                                               [&](const Documents& documents, const orv::Error& failure) {
                                                   ended = {documents, failure};
                                               }),
                error);
        },
        &refusal))
        << refusal.debugDescription().toStdString();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return ended.has_value(); }));
    ASSERT_TRUE(ended->second.isNull()) << ended->second.debugDescription().toStdString();
    ASSERT_TRUE(ended->first.has_value());
    ASSERT_EQ(ended->first->size(), 1) << "the documents of the signed-in user";
    EXPECT_EQ(ended->first->first()->name(), QStringLiteral("Signed In"));
    EXPECT_EQ(accounts.requests(QStringLiteral("sessions")).size(), 1);
    // The service may be asked once without a token before it gets one, so the flags gather over
    // all requests instead of looking at a single one. The header holds more than the bare token,
    // hence contains.
    bool sentExpired = false;
    bool sentFetched = false;
    for (const auto& sent : service.requests()) {
        sentExpired = sentExpired || sent.header("ORV-Authorization").contains(ServiceToken.toUtf8());
        sentFetched = sentFetched || sent.header("ORV-Authorization").contains(SyncRunTestsSignInToken.toUtf8());
    }
    EXPECT_FALSE(sentExpired) << "an expired token never goes to the service";
    EXPECT_TRUE(sentFetched);
    EXPECT_EQ(orvSessionAuthenticationToken(*session), expired) << "the fetched token is not stored in the session";
}

TEST_F(SyncSetupRunTests, ARequestWhoseTokenCannotBeMetEndsWithTheServicesRefusal)
{
    ORVDocument* document = openDocument(QStringLiteral("Refused"));
    ASSERT_TRUE(document);
    const auto session = ORVMAssistantSession::create(QUrl(), QUrl());
    // The controller is there, but neither the session nor the document's store has been given
    // anything to sign in with, so the service's demand for a token ends without one.
    orvSetSessionAuthenticationController(*session, document->authenticationController());
    const auto request = std::make_shared<ORVSyncServiceRequest>(*session, service.baseURL());
    QObject receiver;
    std::optional<orv::Error> ended;
    using Documents = std::optional<QList<ORVCSyncServiceDocumentRef>>;
    orv::Error refusal;
    ASSERT_TRUE(request->start(
        [&](ORVCSyncServiceSession& sync, orv::Error* error) {
            return sync.retrieveDocumentsForTypes(
                {ORVCSyncServiceCoffraDocumentType},
                request->completion<Documents>(&receiver, [&](const Documents&, const orv::Error& failure) { ended = failure; }), error);
        },
        &refusal))
        << refusal.debugDescription().toStdString();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return ended.has_value(); }));
    EXPECT_TRUE(ended->is(orv::NSURLErrorDomain, -1011)) << ended->debugDescription().toStdString();
    // The status of the service's answer is kept in the error, so a caller can tell this refusal
    // from a connection that failed.
    EXPECT_EQ(ended->userInfo().value(QStringLiteral("statusCode")).toInt(), 401);
    // A request that ended in an error is over as well and must not go on counting as running.
    EXPECT_FALSE(request->isRunning());
}

TEST_F(SyncSetupRunTests, ARequestTheServiceSessionRefusesToMakeIsReportedAtOnce)
{
    const auto session = ORVMAssistantSession::create(QUrl(), QUrl());
    QUrl insecure = service.baseURL();
    // Only the scheme changes. Host and port still lead to the running fake, so a request sent in
    // spite of the refusal could show up in its list.
    insecure.setScheme(QStringLiteral("http"));
    const auto request = std::make_shared<ORVSyncServiceRequest>(*session, insecure);
    orv::Error refusal;
    // The completion is empty because it has nothing to report: the refusal comes back from start
    // itself, and no events are processed before the checks.
    EXPECT_FALSE(
        request->start([](ORVCSyncServiceSession& sync,
                          orv::Error* error) { return sync.retrieveDocumentsForTypes({ORVCSyncServiceCoffraDocumentType}, {}, error); },
                       &refusal));
    EXPECT_FALSE(refusal.isNull());
    EXPECT_FALSE(request->isRunning());
    EXPECT_TRUE(service.requests().isEmpty());
}
