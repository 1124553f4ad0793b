// Renaming the bound server document from the name step: nothing is sent for an unchanged name;
// the service's answer becomes the session's name and document and the binding's stored name; a
// refused rename changes nothing; a rename cut short by leaving the step changes nothing either.
#include "SyncSetupTestSupport.h"

using namespace syncsetuptest;

namespace {

// A test has to call openBoundNameStep first; until then serverID is empty and document is null.
class SyncSetupRenameTests : public SyncSetupTests {
protected:
    // A document bound to the server document "Old", its name step showing the fetched name.
    ORVSyncDocumentNameStep* openBoundNameStep()
    {
        // The server document comes first because the service assigns the identifier which the
        // binding then needs.
        serverID = addServerDocument(QStringLiteral("Old"), ORVCSyncCipher(ORVCSyncCipherTypeAES128, QStringLiteral("secret1")).rawData());
        document = openDocument(QStringLiteral("Renamed Books"));
        if (!document)
            return nullptr;
        // The session's name, the binding's name and the name on the service all start as "Old",
        // so later checks can tell which of them a rename has reached.
        presetData.insert(ORVSyncSessionDataKeys::serverDocumentName, QStringLiteral("Old"));
        // The hook reads the members when it runs, so both must be set before startSetup. The
        // result of the binding is dropped here; the tests that depend on it read the stored
        // binding themselves.
        onSessionMade = [this] { (void)bind(*document, serverID, QStringLiteral("Old")); };
        if (!startSetup(document))
            return nullptr;
        return waitFor<ORVSyncDocumentNameStep>();
    }
    int renameRequests() const { return requestsTo("PUT", serverID); }

    QString serverID;
    ORVDocument* document = nullptr;
};

} // namespace

TEST_F(SyncSetupRenameTests, AnUnchangedNameSendsNothing)
{
    auto* step = openBoundNameStep();
    ASSERT_TRUE(step) << title().toStdString();
    EXPECT_EQ(step->serverDocumentName(), QStringLiteral("Old"));
    // Called directly instead of through Continue. For an unchanged name the method itself neither
    // sends nor moves on, although the button does lead to the push step.
    step->submitDocumentNameChange();
    EXPECT_FALSE(step->isRequesting());
    // Gives a request that was merely queued the chance to go out before the count is taken.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(renameRequests(), 0);
    EXPECT_EQ(current<ORVSyncDocumentNameStep>(), step) << "no transition";
}

TEST_F(SyncSetupRenameTests, TheServicesAnswerBecomesTheSessionsAndTheBindingsName)
{
    auto* step = openBoundNameStep();
    ASSERT_TRUE(step);
    const auto session = stepSession();
    ASSERT_TRUE(type(QStringLiteral("serverDocumentName"), QStringLiteral("New Name")));
    step->submitDocumentNameChange();
    ASSERT_TRUE(waitFor<ORVSyncPushNewServerDocumentStep>()) << title().toStdString() << " / " << alertsSeen().toStdString();
    EXPECT_GE(renameRequests(), 1) << "sent (again with the token once the service asked for one)";
    EXPECT_EQ(orvSessionServerDocumentName(*session), QStringLiteral("New Name"));
    const auto returned = orvSessionSelectedSyncServiceDocument(*session);
    ASSERT_TRUE(returned);
    EXPECT_EQ(returned->documentID(), serverID);
    EXPECT_EQ(returned->name(), QStringLiteral("New Name"));
    const auto binding = storedBinding(*document);
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->documentName, QStringLiteral("New Name")) << "committed to the store";
    EXPECT_EQ(service.documentMembers(ServiceToken, serverID).value(QStringLiteral("name")).toString(), QStringLiteral("New Name"));
}

TEST_F(SyncSetupRenameTests, ARefusedRenameIsShownAndChangesNothing)
{
    auto* step = openBoundNameStep();
    ASSERT_TRUE(step);
    const auto session = stepSession();
    ASSERT_TRUE(type(QStringLiteral("serverDocumentName"), QStringLiteral("Refused Name")));
    // Set right before the rename, so that the one failure falls on it and not on an earlier
    // request.
    service.failNextRequests(1, orvtest::FakeSyncService::Failure::ServerError);
    step->submitDocumentNameChange();
    ASSERT_TRUE(waitForAlert());
    EXPECT_FALSE(step->isRequesting());
    EXPECT_EQ(current<ORVSyncDocumentNameStep>(), step) << "the step stays";
    // The typed name stays in the field only; the session takes a name over after the service has
    // accepted it.
    EXPECT_EQ(orvSessionServerDocumentName(*session), QStringLiteral("Old"));
    EXPECT_FALSE(orvSessionSelectedSyncServiceDocument(*session));
    EXPECT_EQ(storedBinding(*document)->documentName, QStringLiteral("Old"));
}

TEST_F(SyncSetupRenameTests, LeavingTheStepDuringTheRenameChangesNothing)
{
    auto* step = openBoundNameStep();
    ASSERT_TRUE(step);
    // A weak pointer, because a strong one would keep the session alive past the end of the
    // assistant and so change the very situation under test.
    const std::weak_ptr<ORVMAssistantSession> session = stepSession();
    ASSERT_TRUE(type(QStringLiteral("serverDocumentName"), QStringLiteral("Late Name")));
    // The service holds its answers back while the user leaves.
    service.failNextRequests(2, orvtest::FakeSyncService::Failure::Delay, 1500);
    step->submitDocumentNameChange();
    ASSERT_TRUE(step->isRequesting());
    // Leaving must hit a rename that has reached the service; an earlier cancel would only test a
    // request that was never sent.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return renameRequests() >= 1; }));
    assistant->attemptCancel(nullptr);
    ASSERT_TRUE(waitForEnd());
    // Whatever the cancelled request still delivers is delivered now.
    ASSERT_TRUE(apptest::waitForPostedEvents(20));
    // The session may be gone by now, which is fine; if something still holds it, it must be
    // unchanged.
    if (const auto still = session.lock()) {
        EXPECT_EQ(orvSessionServerDocumentName(*still), QStringLiteral("Old"));
        EXPECT_FALSE(orvSessionSelectedSyncServiceDocument(*still));
    }
    EXPECT_EQ(storedBinding(*document)->documentName, QStringLiteral("Old"));
    EXPECT_EQ(service.documentMembers(ServiceToken, serverID).value(QStringLiteral("name")).toString(), QStringLiteral("Old"));
    // A request cancelled by the user's leaving must not be reported as a failure.
    EXPECT_TRUE(alertsSeen().isEmpty()) << alertsSeen().toStdString();
}
