// The sync status screen of a bound document: the server document's name as the fetch found it
// (or the stored one, or none), the start button, the cloud-sync error line following the
// document's status, a synchronisation now, and stopping after the confirmation.
#include "SyncStatusTestSupport.h"

using namespace syncstatustest;

namespace {

// The ways the status fetch can turn out, each set up by one branch of the switch in the test
// below.
enum class FetchAnswer {
    Found,
    NoNetwork,
    RefusedSignIn,
    ServiceError,
    ServerError,
};

// One row of the table: the answer to arrange, and the name and the state of Sync Now that the
// screen must then show.
struct FetchCase {
    const char* label;
    FetchAnswer answer;
    QString shownName;
    bool startEnabled;
};

} // namespace

TEST_F(SyncStatusTests, TheFetchsAnswerDecidesTheShownNameAndTheStartButton)
{
    // Kept before the loop because the no-network row overwrites the address in the defaults, and
    // the rows after it need the working one back.
    const QString endpoint = service.baseURL().toString();
    // The rows fall into two groups. When the service cannot be reached or fails with a 500, the
    // stored name stands in and a synchronisation may still be started. When the service answers
    // and refuses, the name is unknown and the button is off.
    const QList<FetchCase> cases = {
        {"the service's document", FetchAnswer::Found, QStringLiteral("Home"), true},
        {"no network", FetchAnswer::NoNetwork, QStringLiteral("Stored Home"), true},
        {"a refused sign-in (401)", FetchAnswer::RefusedSignIn, QStringLiteral("<Unknown>"), false},
        {"the service's own error", FetchAnswer::ServiceError, QStringLiteral("<Unknown>"), false},
        {"a failing server (500)", FetchAnswer::ServerError, QStringLiteral("Stored Home"), true},
    };
    int round = 0;
    for (const FetchCase& row : cases) {
        SCOPED_TRACE(row.label);
        // The counter gives each round its own package, "Bound Books 1" to "Bound Books 5", and
        // openBound also adds a new server document each time, so no round sees the state of an
        // earlier one.
        ASSERT_TRUE(openBound(QStringLiteral("Home"), QStringLiteral("Stored Home"), QStringLiteral("Bound Books %1").arg(++round)));
        // Token and address are put back before the switch changes them again. Otherwise the
        // closed port of round 2 would also decide round 3, and the unknown token of round 3 would
        // decide round 4.
        sessionToken = ServiceToken;
        shell.environment.userDefaults().setObject(endpoint, ORVSyncServicesURLEndpointDefault);
        switch (row.answer) {
        case FetchAnswer::Found:
            break;
        case FetchAnswer::NoNetwork:
            shell.environment.userDefaults().setObject(closedEndpoint(), ORVSyncServicesURLEndpointDefault);
            break;
        case FetchAnswer::RefusedSignIn:
            sessionToken = QStringLiteral("a-token-the-service-does-not-know");
            break;
        case FetchAnswer::ServiceError:
            // This answer and the server error below are good for one request. They are set just
            // before openStatus so that the step's own fetch is the request that meets them.
            service.answerStaleTokenOnce();
            break;
        case FetchAnswer::ServerError:
            service.failNextRequests(1, orvtest::FakeSyncService::Failure::ServerError);
            break;
        }
        auto* step = openStatus();
        ASSERT_TRUE(step) << title().toStdString();
        EXPECT_EQ(shownName(), row.shownName);
        EXPECT_EQ(step->remoteDocumentName(), row.shownName);
        EXPECT_EQ(syncNowEnabled(), row.startEnabled);
        const auto selected = orvSessionSelectedSyncServiceDocument(*stepSession());
        // Only a fetch that found the document selects it in the session. The two rows that show
        // "Stored Home" leave the selection empty although Sync Now is enabled.
        EXPECT_EQ(selected != nullptr, row.answer == FetchAnswer::Found);
        EXPECT_TRUE(alertsSeen().isEmpty()) << "a failed fetch never stops the step: " << alertsSeen().toStdString();
        if (row.answer == FetchAnswer::Found)
            render(QStringLiteral("status-named"));
        if (row.answer == FetchAnswer::RefusedSignIn)
            render(QStringLiteral("status-unknown"));
        // Each round must end its assistant, since the next one opens a new document and starts
        // the assistant again.
        ASSERT_TRUE(click(QStringLiteral("Done")));
        ASSERT_TRUE(waitForEnd());
    }
}

TEST_F(SyncStatusTests, TheLastSuccessfulSyncShowsWithMediumDateAndShortTime)
{
    ASSERT_TRUE(openBound(QStringLiteral("Home")));
    const orv::Date lastSync = orv::Date::now().addingTimeInterval(-2 * 86400);
    // The date is committed through a separate context before the assistant starts, so the step
    // finds it when its screen loads.
    ASSERT_TRUE(setLastSync(*document, lastSync));
    auto* step = openStatus();
    ASSERT_TRUE(step);
    ORVFDateFormatter expected;
    expected.setDateStyle(orv::DateFormatter::Style::Medium);
    expected.setTimeStyle(orv::DateFormatter::Style::Short);
    // Has to be asserted first, because the next line dereferences the optional. The expected text
    // is formatted from the step's own date, so the comparison covers the formatting and the check
    // against "Never" covers the empty case.
    ASSERT_TRUE(step->lastSuccessfulSyncDate());
    EXPECT_EQ(step->statusView()->lastSyncField()->text(), expected.stringFromDate(*step->lastSuccessfulSyncDate()));
    EXPECT_NE(step->statusView()->lastSyncField()->text(), QStringLiteral("Never"));
    render(QStringLiteral("status-last-sync"));
}

TEST_F(SyncStatusTests, EveryEntryFetchesAgainSoARenameShowsAtOnce)
{
    ASSERT_TRUE(openBound(QStringLiteral("Home")));
    ASSERT_TRUE(openStatus());
    ASSERT_EQ(shownName(), QStringLiteral("Home"));
    // Counted after the first fetch has answered, so any further GET for this document belongs to
    // the way back. The comparison below is "greater than", which leaves room for more than one
    // request.
    const int fetchesBefore = requestsTo("GET", serverID);
    current<ORVSyncStatusStep>()->statusView()->renameButton()->click();
    ASSERT_TRUE(waitFor<ORVSyncDocumentNameStep>()) << title().toStdString();
    ASSERT_TRUE(type(QStringLiteral("serverDocumentName"), QStringLiteral("Cottage")));
    ASSERT_TRUE(click(QStringLiteral("Rename")));
    // Waits until the status step is current again and no longer requesting; reading the name any
    // earlier could still find the old one.
    auto* step = waitForStatus();
    ASSERT_TRUE(step) << title().toStdString() << " / " << alertsSeen().toStdString();
    EXPECT_EQ(shownName(), QStringLiteral("Cottage"));
    EXPECT_GT(requestsTo("GET", serverID), fetchesBefore) << "fetched again on the way back";
    // The rename reaches the binding in the document as well, which held "Stored Home" until then;
    // the screen alone would not prove that.
    EXPECT_EQ(storedBinding(*document)->documentName, QStringLiteral("Cottage"));
}

TEST_F(SyncStatusTests, TheErrorLineFollowsTheDocumentsCloudSyncStatus)
{
    ASSERT_TRUE(openBound());
    const auto status = document->documentStatus();
    // Set before the assistant opens, so this error is read when the screen loads and not
    // delivered as a notice. That path shows the message without its code.
    status->setErrorForDomain(orv::Error::make(QStringLiteral("ORVCSyncServiceErrorDomain"), 7, QStringLiteral("The server went away.")),
                              ORVDocumentStatusDomain::cloudSync);
    auto* step = openStatus();
    ASSERT_TRUE(step);
    EXPECT_EQ(shownMessage(), QStringLiteral("Cloud Sync Error: The server went away.")) << "no code when the screen loads";
    EXPECT_EQ(step->alertMessage(), shownMessage());
    render(QStringLiteral("status-error"));

    status->setErrorForDomain(orv::Error::make(QStringLiteral("ORVCSyncServiceErrorDomain"), 9, QStringLiteral("Locked out.")),
                              ORVDocumentStatusDomain::cloudSync);
    // An error that arrives while the screen is open carries its code in brackets, here 9. The
    // notice is queued, so the line changes only once events are processed.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shownMessage() == QStringLiteral("Cloud Sync Error: Locked out. (9)"); }))
        << shownMessage().toStdString();

    // Another domain's notice changes nothing; the sign-in error is delivered before the next one.
    status->setErrorForDomain(orv::Error::make(QStringLiteral("ORVSAuthenticationErrorDomain"), 2, QStringLiteral("Sign in again.")),
                              ORVDocumentStatusDomain::serviceAccountSignIn);
    status->setErrorForDomain(std::nullopt, ORVDocumentStatusDomain::cloudSync);
    // Read before the event loop runs again. The cloud-sync error is already cleared in the
    // status, but the line must still show the old text, which proves that notices are queued and
    // not handled inside setErrorForDomain.
    const QString afterOtherDomain = shownMessage();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shownMessage().isEmpty(); })) << shownMessage().toStdString();
    EXPECT_EQ(afterOtherDomain, QStringLiteral("Cloud Sync Error: Locked out. (9)")) << "queued notices not yet delivered";
    // The step's own message must be cleared along with the label, since the two were equal when
    // the screen loaded.
    EXPECT_TRUE(step->alertMessage().isEmpty());
}

TEST_F(SyncStatusTests, AnotherDomainsNoticeLeavesTheLineAsItWas)
{
    ASSERT_TRUE(openBound());
    const auto status = document->documentStatus();
    status->setErrorForDomain(orv::Error::make(QStringLiteral("ORVCSyncServiceErrorDomain"), 7, QStringLiteral("The server went away.")),
                              ORVDocumentStatusDomain::cloudSync);
    auto* step = openStatus();
    ASSERT_TRUE(step);
    // The change count proves that the sign-in error really altered the status. Without that, an
    // unchanged line could simply mean that no notice was sent.
    const quint64 before = status->changeCount();
    status->setErrorForDomain(orv::Error::make(QStringLiteral("ORVSAuthenticationErrorDomain"), 2, QStringLiteral("Sign in again.")),
                              ORVDocumentStatusDomain::serviceAccountSignIn);
    ASSERT_GT(status->changeCount(), before);
    // The notice is posted on the main thread; a later cloud-sync notice marks when it was handled.
    status->setErrorForDomain(orv::Error::make(QStringLiteral("ORVCSyncServiceErrorDomain"), 8, QStringLiteral("Marker.")),
                              ORVDocumentStatusDomain::cloudSync);
    // Notices arrive in the order they were posted, so once "Marker." shows, the sign-in notice
    // before it has been handled too.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shownMessage().contains(QStringLiteral("Marker.")); }));
    status->setErrorForDomain(std::nullopt, ORVDocumentStatusDomain::serviceAccountSignIn);
    // Clearing the sign-in error must leave the line alone as well. There is no change to wait
    // for, so a few rounds of posted events give a wrong one the time to appear.
    ASSERT_TRUE(apptest::waitForPostedEvents(5));
    EXPECT_EQ(shownMessage(), QStringLiteral("Cloud Sync Error: Marker. (8)"));
}

TEST_F(SyncStatusTests, ANoticeAfterTheStepWasLeftChangesNothing)
{
    ASSERT_TRUE(openBound());
    auto* step = openStatus();
    ASSERT_TRUE(step);
    // The step may be destroyed once the assistant moves on. The QPointer then becomes null, and
    // the assertion on it below stops the test before the message is read through a dead pointer.
    const QPointer<ORVSyncStatusStep> watched(step);
    step->statusView()->renameButton()->click();
    ASSERT_TRUE(waitFor<ORVSyncDocumentNameStep>());
    document->documentStatus()->setErrorForDomain(
        orv::Error::make(QStringLiteral("ORVCSyncServiceErrorDomain"), 7, QStringLiteral("Late.")), ORVDocumentStatusDomain::cloudSync);
    // Lets the queued notice be delivered while the rename step is current; checking at once would
    // pass even if the status step still listened.
    ASSERT_TRUE(apptest::waitForPostedEvents(5));
    ASSERT_TRUE(watched);
    EXPECT_TRUE(watched->alertMessage().isEmpty()) << watched->alertMessage().toStdString();
}

TEST_F(SyncStatusTests, SyncNowFailsAndStaysThenSucceedsAndEnds)
{
    // The token has to match in three places: it opens the session, it is a user of the sync
    // service, and it owns the server document that openBound creates. The document's own run then
    // signs in through the fake account service.
    sessionToken = QStringLiteral("token-1");
    service.addUser(sessionToken);
    ASSERT_TRUE(startAccounts());
    ASSERT_TRUE(openBound(QStringLiteral("Home"), QStringLiteral("Stored Home"), QStringLiteral("Bound Books"), sessionToken));
    ASSERT_TRUE(signInDocument());
    auto* step = openStatus();
    ASSERT_TRUE(step);
    // Held in a local because the sync error is read from it again after the assistant has ended.
    const auto session = stepSession();
    ASSERT_TRUE(syncNowEnabled());

    // The run's first request fails on the server.
    service.failNextRequests(1, orvtest::FakeSyncService::Failure::ServerError);
    // The status fetch is already over, so the single planted failure falls on the run this click
    // starts and not on the screen's own request.
    ASSERT_TRUE(click(QStringLiteral("Sync Now")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !step->isSyncing(); }));
    EXPECT_EQ(current<ORVSyncStatusStep>(), step) << "a failure stays";
    EXPECT_FALSE(orvSessionSyncError(*session).isNull());
    // The end of the run and the notice that fills the line are separate events, so the line is
    // awaited on its own after isSyncing() has turned false.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shownMessage().startsWith(QStringLiteral("Cloud Sync Error: ")); }));
    EXPECT_TRUE(shownMessage().endsWith(QStringLiteral("(%1)").arg(orvSessionSyncError(*session).code()))) << shownMessage().toStdString();

    ASSERT_TRUE(click(QStringLiteral("Sync Now")));
    ASSERT_TRUE(waitForEnd()) << title().toStdString();
    // A successful run has to undo every trace of the failed one: the error in the session and the
    // error in the document's status. It also records the date of the synchronisation in the
    // binding.
    EXPECT_TRUE(orvSessionSyncError(*session).isNull());
    EXPECT_FALSE(document->documentStatus()->statusErrorForDomain(ORVDocumentStatusDomain::cloudSync));
    EXPECT_TRUE(storedBinding(*document)->lastSyncDate.has_value());
}

TEST_F(SyncStatusTests, StopSyncingAsksAndCancelChangesNothing)
{
    ASSERT_TRUE(openBound());
    // The cache file is made so that its survival after Cancel and its removal after the
    // confirmation can both be seen.
    ASSERT_TRUE(makeSyncCache());
    auto* step = openStatus();
    ASSERT_TRUE(step);
    // Answers are set before the click. The second button is Cancel and the first is Stop Syncing,
    // in the order the button list below confirms.
    confirmations->responses = {NSAlertSecondButtonReturn};
    step->statusView()->stopButton()->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return confirmations->asked.size() == 1; }));
    // The alert has been answered by now; the extra rounds of events give an unwanted transition
    // or unbinding the time to happen before the checks.
    ASSERT_TRUE(apptest::waitForPostedEvents(5));
    EXPECT_EQ(confirmations->asked.first().message, QStringLiteral("Are you sure you want to stop syncing this document?"));
    EXPECT_EQ(confirmations->asked.first().buttons, (QStringList{QStringLiteral("Stop Syncing"), QStringLiteral("Cancel")}));
    EXPECT_EQ(current<ORVSyncStatusStep>(), step) << "no transition";
    EXPECT_TRUE(storedBinding(*document));
    EXPECT_TRUE(hasSyncCache());
    EXPECT_TRUE(alertsSeen().isEmpty()) << alertsSeen().toStdString();

    confirmations->responses = {NSAlertFirstButtonReturn};
    // Called with the alert itself, which gives the test a chance to picture the confirmation.
    confirmations->inspect = [](ORVConfirmationAlert* alert) {
        apptest::renderWidget(alert, QStringLiteral("DocumentSetup/sync-status-stop-confirmation"));
    };
    step->statusView()->stopButton()->click();
    ASSERT_TRUE(waitForEnd()) << title().toStdString();
    EXPECT_FALSE(storedBinding(*document)) << "unbound";
    EXPECT_FALSE(hasSyncCache());
}

TEST_F(SyncStatusTests, ACancelledSyncNowClearsTheSyncErrorAndStays)
{
    sessionToken = QStringLiteral("token-1");
    service.addUser(sessionToken);
    ASSERT_TRUE(startAccounts());
    ASSERT_TRUE(openBound(QStringLiteral("Home"), QStringLiteral("Stored Home"), QStringLiteral("Bound Books"), sessionToken));
    ASSERT_TRUE(signInDocument());
    auto* step = openStatus();
    ASSERT_TRUE(step);
    const auto session = stepSession();
    // An older error is planted so that the empty value at the end proves the cancelled run
    // cleared it, and not that there never was one.
    orvSetSessionSyncError(*session, orv::Error::make(QStringLiteral("ORVCSyncServiceErrorDomain"), 7, QStringLiteral("Earlier.")));
    // The service holds its answers back while the document's work is cancelled.
    service.failNextRequests(4, orvtest::FakeSyncService::Failure::Delay, 800);
    // Taken after the status fetch, so any growth in the count is a request of the run itself.
    const int before = int(service.requests().size());
    ASSERT_TRUE(click(QStringLiteral("Sync Now")));
    ASSERT_TRUE(step->isSyncing());
    // The cancel must meet a run that is under way. Waiting for its first request ensures that,
    // and the delayed answers keep the run from finishing first.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return int(service.requests().size()) > before; }));
    document->accountingInputQueue()->cancelAllOperations();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !step->isSyncing(); }));
    ASSERT_TRUE(apptest::waitForPostedEvents(5));
    EXPECT_EQ(current<ORVSyncStatusStep>(), step) << "no transition";
    // A cancelled run counts as neither success nor failure: the assistant stays on the step, no
    // alert appears and no error is left in the session.
    EXPECT_TRUE(orvSessionSyncError(*session).isNull());
    EXPECT_TRUE(alertsSeen().isEmpty()) << alertsSeen().toStdString();
}
