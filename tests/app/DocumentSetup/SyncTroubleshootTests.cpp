// The repairs of a bound document: the three choices with their pictures and texts, and the
// steps that set the binding's sync type (merge 3, reset the document 1, reset the server 2),
// commit it and only then remove the sync cache; nothing at all on a document without a binding.
#include "SyncStatusTestSupport.h"

#include "Shell/Public/ORVAssistantActionButtonView.h"
#include "app/Support/AppTestStoreRefusal.h"

#include <QFile>

using namespace syncstatustest;

namespace {

// A short assistant that joins both resets: "continue" leads from reset-document to reset-server,
// and from there to the end. No synchronisation lies between them, so the stored type can be read
// after each step.
const QByteArray ResetFixtureStates =
    "<?xml version=\"1.0\"?><process rootstep=\"fixture\"><step id=\"fixture\" firststep=\"reset-document\">"
    "<step id=\"reset-document\"><representedobject type=\"ORVSyncResetLocalDocumentStep\">"
    "<property key=\"screen\" string=\"reset-document\"/></representedobject><transition value=\"continue\" "
    "stepid=\"reset-server\"/></step>"
    "<step id=\"reset-server\"><representedobject type=\"ORVSyncResetServerDocumentStep\">"
    "<property key=\"screen\" string=\"reset-server\"/></representedobject><transition value=\"continue\" end=\"finished\"/></step>"
    "<step id=\"merge\"><representedobject type=\"ORVSyncMergeLocalDocumentStep\">"
    "<property key=\"screen\" string=\"merge\"/></representedobject><transition value=\"continue\" end=\"finished\"/></step>"
    "</step></process>\n";
// The screens are found by the "screen" property of the steps, and each button names the action
// its step must carry out. Both states fixtures use this one file, as it also has the merge
// screen.
const QByteArray ResetFixtureScreens =
    "<?xml version=\"1.0\"?><layout>"
    "<screen id=\"reset-document\" title=\"Fixture Reset Document\"><navbutton buttonAction=\"resetDocumentWithServer:\">Reset "
    "Document</navbutton></screen>"
    "<screen id=\"reset-server\" title=\"Fixture Reset Server\"><navbutton buttonAction=\"resetServerWithDocument:\">Reset "
    "Server</navbutton></screen>"
    "<screen id=\"merge\" title=\"Fixture Merge\"><navbutton buttonAction=\"mergeDocumentWithServer:\">Merge</navbutton></screen>"
    "</layout>\n";
// Starts directly on the merge step, so the step can be tried on a document that has no binding
// and could not reach it through the status screen.
const QByteArray MergeFixtureStates =
    "<?xml version=\"1.0\"?><process rootstep=\"fixture\"><step id=\"fixture\" firststep=\"merge\">"
    "<step id=\"merge\"><representedobject type=\"ORVSyncMergeLocalDocumentStep\">"
    "<property key=\"screen\" string=\"merge\"/></representedobject><transition value=\"continue\" end=\"finished\"/></step>"
    "</step></process>\n";

class SyncTroubleshootTests : public SyncStatusTests {
protected:
    // Writes both files of an assistant under one name and makes that name the current fixture, so
    // the startSetup that follows runs it in place of the shipped assistant.
    bool writeFixture(const QString& name, const QByteArray& states, const QByteArray& screens)
    {
        const auto write = [&](const QString& file, const QByteArray& text) {
            QFile out(assistants.filePath(file));
            // Comparing the byte count also catches a partial write, which would otherwise show up
            // later as a puzzling parse error.
            return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
        };
        fixture = name;
        return write(name + QStringLiteral(".states"), states) && write(name + QStringLiteral(".screens"), screens);
    }
    // An empty result means there is no binding at all. That differs from 0, the type a binding
    // has when no repair is pending.
    std::optional<qint64> storedSyncType() const
    {
        const auto binding = document ? storedBinding(*document) : std::nullopt;
        return binding ? std::optional<qint64>(binding->syncType) : std::nullopt;
    }
};

} // namespace

TEST_F(SyncTroubleshootTests, TheChoicesLeadToTheMergeWhichStoresItsTypeAndDropsTheCache)
{
    ASSERT_TRUE(openBound());
    ASSERT_TRUE(makeSyncCache());
    auto* status = openStatus();
    ASSERT_TRUE(status);
    status->statusView()->troubleshootButton()->click();
    auto* options = waitFor<ORVSyncTroubleshootOptionsStep>();
    ASSERT_TRUE(options) << title().toStdString();
    // The step becomes current before its view is necessarily on screen, and the buttons below are
    // read, pictured and clicked through that view.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return options->optionsView() && options->optionsView()->isVisible(); }));
    struct Shown {
        ORVAssistantActionButtonView* button;
        QString title;
        QString information;
        QString action;
    };
    const Shown shown[] = {
        {options->optionsView()->mergeButton(), QStringLiteral("Merge With Server"),
         QStringLiteral("Merge the contents of your document with data from the server."),
         ORVDocumentSetupActions::mergeDocumentWithServer},
        {options->optionsView()->resetLocalButton(), QStringLiteral("Reset Document"),
         QStringLiteral("Replace the contents of your document with data from the server."),
         ORVDocumentSetupActions::resetDocumentWithServer},
        {options->optionsView()->resetServerButton(), QStringLiteral("Reset Server"),
         QStringLiteral("Replace all of the data on the server with the contents your document."),
         ORVDocumentSetupActions::resetServerWithDocument},
    };
    // Title, text, action and target are checked for each choice. The target must be the step
    // itself, because the action is only a name and the step is what carries it out.
    for (const Shown& each : shown) {
        SCOPED_TRACE(each.title.toStdString());
        EXPECT_EQ(each.button->title(), each.title);
        EXPECT_EQ(each.button->information(), each.information);
        EXPECT_EQ(each.button->action(), each.action);
        EXPECT_EQ(each.button->target(), options);
        EXPECT_FALSE(each.button->image().isNull());
    }
    render(QStringLiteral("troubleshoot-choices"));

    options->optionsView()->mergeButton()->click();
    ASSERT_TRUE(waitFor<ORVSyncMergeLocalDocumentStep>()) << title().toStdString();
    render(QStringLiteral("troubleshoot-merge"));
    ASSERT_TRUE(click(QStringLiteral("Merge")));
    // The synchronisation that follows fails here (the document has no sign-in), so the type stays.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return current<ORVSyncMergeLocalDocumentStep>() == nullptr; }));
    EXPECT_EQ(storedSyncType(), std::optional<qint64>(3));
    // The cache is gone although the synchronisation failed, so its removal belongs to the repair
    // step and does not wait for a successful run.
    EXPECT_FALSE(hasSyncCache());
}

TEST_F(SyncTroubleshootTests, ResettingTheDocumentThenTheServerBeforeAnySyncLeavesTheServerReset)
{
    ASSERT_TRUE(writeFixture(QStringLiteral("sync-reset-fixture"), ResetFixtureStates, ResetFixtureScreens));
    ASSERT_TRUE(openBound());
    ASSERT_TRUE(makeSyncCache());
    ASSERT_TRUE(startSetup(document));
    ASSERT_TRUE(waitFor<ORVSyncResetLocalDocumentStep>()) << title().toStdString();
    ASSERT_TRUE(click(QStringLiteral("Reset Document")));
    ASSERT_TRUE(waitFor<ORVSyncResetServerDocumentStep>()) << title().toStdString() << " / " << alertsSeen().toStdString();
    // Type 1 is in the store before any synchronisation ran, so the step commits it by itself and
    // does not leave that to the assistant's end.
    EXPECT_EQ(storedSyncType(), std::optional<qint64>(1));
    EXPECT_FALSE(hasSyncCache());
    // The first reset removed the cache, so a new one is needed to show that the second reset
    // removes it as well.
    ASSERT_TRUE(makeSyncCache());
    ASSERT_TRUE(click(QStringLiteral("Reset Server")));
    ASSERT_TRUE(waitForEnd());
    // The later choice replaces the earlier one: the type goes from 1 to 2, and the two are not
    // combined.
    EXPECT_EQ(storedSyncType(), std::optional<qint64>(2));
    EXPECT_FALSE(hasSyncCache());
}

TEST_F(SyncTroubleshootTests, OnADocumentWithoutBindingNothingHappens)
{
    ASSERT_TRUE(writeFixture(QStringLiteral("sync-merge-fixture"), MergeFixtureStates, ResetFixtureScreens));
    document = openDocument(QStringLiteral("Loose Books"));
    ASSERT_TRUE(document);
    // The cache path depends on the document's store and not on a binding, so a cache can exist
    // here, and a step that removed it without checking for a binding would be caught.
    ASSERT_TRUE(makeSyncCache());
    ASSERT_TRUE(startSetup(document));
    auto* merge = waitFor<ORVSyncMergeLocalDocumentStep>();
    ASSERT_TRUE(merge);
    ASSERT_TRUE(click(QStringLiteral("Merge")));
    // Nothing is expected to happen, so there is no condition to wait for; the rounds of events
    // only give a wrong transition or alert its chance.
    ASSERT_TRUE(apptest::waitForPostedEvents(5));
    EXPECT_EQ(current<ORVSyncMergeLocalDocumentStep>(), merge) << "no transition";
    // Empty, not 3: the step must not create a binding in order to store its type.
    EXPECT_FALSE(storedSyncType());
    EXPECT_TRUE(hasSyncCache());
    EXPECT_TRUE(alertsSeen().isEmpty()) << alertsSeen().toStdString();
}

namespace {

// Binds a document with a sync type and the server password, as an earlier set-up left it.
bool bindWithType(ORVDocument& document, const QString& serverID, qint64 syncType)
{
    const auto writer = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, true);
    bool committed = false;
    writer->performBlockAndWait([&] {
        // The document has no binding yet; this call makes one for the server document, and its
        // type is set in the same commit.
        const auto synced = orvcSyncContextExtension(*writer)->syncedDocumentWithID(serverID, true);
        if (synced)
            synced->setSyncType(syncType);
        committed = synced && writer->commitChanges();
    });
    const auto store = document.authenticationController()->credentialStore();
    // The password is stored under the server document's ID, and only once the binding is
    // committed, so a failed commit leaves no password behind.
    return committed && store && setSyncedDocumentPassword(*store, ServerPassword, serverID);
}

} // namespace

TEST_F(SyncTroubleshootTests, AfterAMergeAndItsSyncBothSidesHoldTheUnion)
{
    ASSERT_TRUE(writeFixture(QStringLiteral("sync-union-fixture"), SyncFixtureStates, SyncFixtureScreens));
    serverID = addServerDocument(QStringLiteral("Shared"), keyData(ServerPassword));
    // Runs one plain synchronisation on the given document through the fixture assistant. Every
    // part of the chain must hold, and a failed one skips the rest.
    const auto runFixtureSync = [this](ORVDocument* on) {
        fixture = QStringLiteral("sync-union-fixture");
        const bool ran = startSetup(on) && apptest::processEventsUntil([this] { return title() == QStringLiteral("Fixture Sync"); })
            && click(QStringLiteral("Start")) && waitForEnd();
        // Cleared whether or not the run worked, because openStatus below needs the shipped status
        // assistant and a fixture name left in place would start the wrong one.
        fixture.clear();
        return ran;
    };
    // The first document puts its data on the server.
    ORVDocument* alpha = openDocument(QStringLiteral("Alpha Books"), {QStringLiteral("Alpha Checking")});
    ASSERT_TRUE(alpha);
    // With this type the first run sends Alpha's data to the server, which so far has only the
    // document's name and key.
    ASSERT_TRUE(bindWithType(*alpha, serverID, ORVSyncBindingType::resetServerFromLocal));
    ASSERT_TRUE(runFixtureSync(alpha)) << title().toStdString() << " / " << alertsSeen().toStdString();

    // The second, with data of its own, merges with the server through the repairs.
    document = openDocument(QStringLiteral("Beta Books"), {QStringLiteral("Beta Savings")});
    ASSERT_TRUE(document);
    // Beta starts with the ordinary type, so a union at the end can only come from the merge
    // chosen in the repairs.
    ASSERT_TRUE(bindWithType(*document, serverID, ORVSyncBindingType::incremental));
    // The member document now points to Beta, and openStatus and storedSyncType both work on that
    // member; Alpha is reached only through its local pointer.
    auto* status = openStatus();
    ASSERT_TRUE(status);
    status->statusView()->troubleshootButton()->click();
    auto* options = waitFor<ORVSyncTroubleshootOptionsStep>();
    ASSERT_TRUE(options);
    options->optionsView()->mergeButton()->click();
    ASSERT_TRUE(waitFor<ORVSyncMergeLocalDocumentStep>());
    ASSERT_TRUE(click(QStringLiteral("Merge")));
    ASSERT_TRUE(waitForEnd()) << title().toStdString() << " / " << alertsSeen().toStdString();
    // The merge step had set 3. A completed synchronisation puts the type back to 0, so the next
    // run is an ordinary one and the merge is not repeated.
    EXPECT_EQ(storedSyncType(), std::optional<qint64>(0)) << "the merge was carried out";
    const QStringList betaAccounts = apptest::accountNames(*document);
    EXPECT_TRUE(betaAccounts.contains(QStringLiteral("Alpha Checking"))) << betaAccounts.join(u',').toStdString();
    EXPECT_TRUE(betaAccounts.contains(QStringLiteral("Beta Savings"))) << betaAccounts.join(u',').toStdString();

    // The first document's next synchronisation brings the second's data.
    ASSERT_TRUE(runFixtureSync(alpha)) << title().toStdString() << " / " << alertsSeen().toStdString();
    // Alpha was never merged itself. That it holds both accounts shows that Beta's merge also sent
    // its data to the server and did not only fetch.
    const QStringList alphaAccounts = apptest::accountNames(*alpha);
    EXPECT_TRUE(alphaAccounts.contains(QStringLiteral("Alpha Checking"))) << alphaAccounts.join(u',').toStdString();
    EXPECT_TRUE(alphaAccounts.contains(QStringLiteral("Beta Savings"))) << alphaAccounts.join(u',').toStdString();
}

TEST_F(SyncTroubleshootTests, ARefusedCommitIsShownAndLeavesTheTypeAndTheCache)
{
    ASSERT_TRUE(writeFixture(QStringLiteral("sync-reset-fixture"), ResetFixtureStates, ResetFixtureScreens));
    ASSERT_TRUE(openBound());
    ASSERT_TRUE(makeSyncCache());
    ASSERT_TRUE(startSetup(document));
    auto* reset = waitFor<ORVSyncResetLocalDocumentStep>();
    ASSERT_TRUE(reset);
    {
        // The refusal must be in place from the click until the alert shows, since the commit
        // happens in between; the block limits it to that time.
        apptest::StoreRefusal refusal(*document, QStringLiteral("The disk refused the change."));
        ASSERT_TRUE(refusal.planted());
        ASSERT_TRUE(click(QStringLiteral("Reset Document")));
        ASSERT_TRUE(waitForAlert());
    }
    EXPECT_TRUE(alertsSeen().contains(QStringLiteral("The disk refused the change."))) << alertsSeen().toStdString();
    EXPECT_EQ(current<ORVSyncResetLocalDocumentStep>(), reset) << "the step stays";
    // Still the 0 from before the click. A 1 here would mean the refused type had reached the
    // store, and the next synchronisation would replace the document's contents.
    EXPECT_EQ(storedSyncType(), std::optional<qint64>(0));
    // The cache may go only after a successful commit. Were it removed first, this refusal would
    // leave a document with its old type but without its cache.
    EXPECT_TRUE(hasSyncCache());
    // The refused type is not left in the context for the assistant's own commit at its end.
    std::optional<qint64> inContext;
    const auto context = orvSessionAccountingContext(*stepSession());
    context->performBlockAndWait([&] {
        // Without a binding inContext stays empty and the comparison below fails, so a lost
        // binding cannot pass for a type that was rolled back.
        if (const auto synced = orvcSyncContextExtension(*context)->syncedDocument())
            inContext = synced->syncType();
    });
    EXPECT_EQ(inContext, std::optional<qint64>(0));
}
