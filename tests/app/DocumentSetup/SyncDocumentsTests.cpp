// The list of the user's server documents and their deletion: newest creation first (by name
// descending among equals), fetched on every entry; a deletion only after the confirmation, never
// by Return; the bound document unbound when its server document goes, without a second question;
// failures shown with the rows kept; and from the application's own command no local document
// touched.
#include "SyncStatusTestSupport.h"

#include "Shell/Application/ORVApplicationDelegate.h"

#include <QTest>
#include <QTimeZone>

using namespace syncstatustest;

namespace {

// The helpers look up the current step anew on each call and keep no pointer to it, so they can be
// used in wait conditions while the assistant is still changing screens.
class SyncDocumentsTests : public SyncStatusTests {
protected:
    QString addCreated(const QString& name, const QDate& created)
    {
        // A fixed hour in UTC makes two documents of the same day exactly equal in creation time,
        // which the test of the order by name depends on.
        const QDateTime moment(created, QTime(12, 0), QTimeZone::utc());
        // The key record is wrapped under ServerPassword and travels as base64 text. The service's
        // ID for the new document is returned.
        return service.addDocument(ServiceToken,
                                   {{QStringLiteral("name"), name},
                                    {QStringLiteral("creationDate"), orvtest::FakeSyncService::serviceDate(moment)},
                                    {QStringLiteral("modificationDate"), orvtest::FakeSyncService::serviceDate(moment)},
                                    {QStringLiteral("keyData"), QString::fromLatin1(keyData(ServerPassword).toBase64())}});
    }
    // The documents window of the document, once its list came.
    ORVSyncManageDocumentsStep* openDocuments()
    {
        if (!startSetup(document, ORVShellActions::showSyncDocuments))
            return nullptr;
        return waitForList();
    }
    // The wait wants at least one row, so a test must put a document on the service first: an
    // empty listing runs into the timeout and gives null.
    ORVSyncManageDocumentsStep* waitForList()
    {
        // None when the listing never came: the caller's check fails there, not on a half-filled list.
        const bool listed = apptest::processEventsUntil([this] {
            auto* step = current<ORVSyncManageDocumentsStep>();
            return step && !step->isRequesting() && step->rows() && step->rows()->rowCount() > 0;
        });
        return listed ? current<ORVSyncManageDocumentsStep>() : nullptr;
    }
    // The names from the top row down. Without a current documents step or its rows the list is
    // empty, so a wait that compares it just goes on waiting.
    QStringList listedNames() const
    {
        auto* step = current<ORVSyncManageDocumentsStep>();
        QStringList names;
        for (int row = 0; step && step->rows() && row < step->rows()->rowCount(); ++row)
            names << step->rows()->documentAt(row)->name();
        return names;
    }
    // Gives -1 for a name that is not listed, and the first row when a name occurs twice.
    int rowOf(const QString& name) const { return int(listedNames().indexOf(name)); }
    // True says that a button was found and clicked, not that anything was deleted. The question
    // is asked during the click, so the answer in confirmations->responses must be set before the
    // call.
    bool pressDelete(const QString& name)
    {
        auto* step = current<ORVSyncManageDocumentsStep>();
        QPushButton* remove = step ? step->documentsView()->deleteButton(rowOf(name)) : nullptr;
        if (!remove)
            return false;
        remove->click();
        return true;
    }
    // Also true at once when no request is running, so it does not show that one was made.
    bool waitForRequestsToEnd()
    {
        return apptest::processEventsUntil([this] {
            auto* step = current<ORVSyncManageDocumentsStep>();
            return step && !step->isRequesting();
        });
    }
    int listFetches() const { return requestsTo("GET", QStringLiteral("/documents")); }
};

} // namespace

TEST_F(SyncDocumentsTests, NewestCreationComesFirstThenTheNameDescending)
{
    addCreated(QStringLiteral("A"), QDate(2026, 3, 1));
    // B and C share their creation day, so the name decides between them and C goes first; A is
    // two months older and comes last. The documents are added in the reverse of the expected
    // order.
    addCreated(QStringLiteral("B"), QDate(2026, 5, 1));
    addCreated(QStringLiteral("C"), QDate(2026, 5, 1));
    document = openDocument(QStringLiteral("Listing Books"));
    ASSERT_TRUE(document);
    ASSERT_TRUE(openDocuments()) << title().toStdString() << " / " << alertsSeen().toStdString();
    EXPECT_EQ(listedNames(), (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(current<ORVSyncManageDocumentsStep>()->documents().size(), 3);
    render(QStringLiteral("documents-list"));
}

TEST_F(SyncDocumentsTests, CancelAndReturnDeleteNothing)
{
    addCreated(QStringLiteral("Keep"), QDate(2026, 3, 1));
    document = openDocument(QStringLiteral("Listing Books"));
    ASSERT_TRUE(document);
    ASSERT_TRUE(openDocuments());
    // The second button is Cancel, as the list of buttons checked below shows.
    confirmations->responses = {NSAlertSecondButtonReturn};
    ASSERT_TRUE(pressDelete(QStringLiteral("Keep")));
    ASSERT_EQ(confirmations->asked.size(), 1);
    EXPECT_EQ(confirmations->asked.first().message, QStringLiteral("Delete document from Cloud Sync server?"));
    EXPECT_EQ(confirmations->asked.first().buttons, (QStringList{QStringLiteral("Delete"), QStringLiteral("Cancel")}));

    // Return on the alert chooses nothing; the alert is then dismissed.
    bool stillOpenAfterReturn = false;
    // The hook gets the real alert, which has to be shown before it can take the key press. Return
    // must leave it both on the screen and without a result.
    confirmations->inspect = [&](ORVConfirmationAlert* alert) {
        apptest::renderWidget(alert, QStringLiteral("DocumentSetup/sync-documents-delete-confirmation"));
        alert->show();
        QTest::keyClick(alert, Qt::Key_Return);
        stillOpenAfterReturn = alert->isVisible() && alert->result() == 0;
    };
    ASSERT_TRUE(pressDelete(QStringLiteral("Keep")));
    EXPECT_TRUE(stillOpenAfterReturn);
    // Any request that the two presses might have started is given time to end before the service
    // is checked.
    ASSERT_TRUE(waitForRequestsToEnd());
    EXPECT_EQ(requestsTo("DELETE", QString()), 0);
    EXPECT_EQ(service.documentIDs(ServiceToken).size(), 1);
}

TEST_F(SyncDocumentsTests, DeletingTheBoundServerDocumentUnbindsTheDocumentWithoutASecondQuestion)
{
    addCreated(QStringLiteral("Other"), QDate(2026, 3, 1));
    ASSERT_TRUE(openBound(QStringLiteral("Mine")));
    ASSERT_TRUE(openDocuments());
    ASSERT_EQ(listedNames().size(), 2);
    // One answer, Delete, is supplied for the one question expected; the count of questions is
    // checked at the end.
    confirmations->responses = {NSAlertFirstButtonReturn};
    ASSERT_TRUE(pressDelete(QStringLiteral("Mine")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return listedNames() == QStringList{QStringLiteral("Other")}; }))
        << listedNames().join(u',').toStdString() << " / " << alertsSeen().toStdString();
    // The row can go before the document is unbound, so the binding has its own wait after the one
    // for the list.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !storedBinding(*document); })) << "unbound";
    EXPECT_EQ(confirmations->asked.size(), 1) << "no second question";
    EXPECT_FALSE(service.documentIDs(ServiceToken).contains(serverID));
}

TEST_F(SyncDocumentsTests, DeletingAnotherServerDocumentLeavesTheBindingAlone)
{
    addCreated(QStringLiteral("Other"), QDate(2026, 3, 1));
    ASSERT_TRUE(openBound(QStringLiteral("Mine")));
    ASSERT_TRUE(openDocuments());
    confirmations->responses = {NSAlertFirstButtonReturn};
    ASSERT_TRUE(pressDelete(QStringLiteral("Other")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return listedNames() == QStringList{QStringLiteral("Mine")}; }));
    // A change that should not come cannot be waited for, so posted events get a chance to run
    // before the binding is read.
    ASSERT_TRUE(apptest::waitForPostedEvents(5));
    ASSERT_TRUE(storedBinding(*document));
    EXPECT_EQ(storedBinding(*document)->documentID, serverID);
}

TEST_F(SyncDocumentsTests, FailuresAreShownAndTheRowsStay)
{
    addCreated(QStringLiteral("Sturdy"), QDate(2026, 3, 1));
    document = openDocument(QStringLiteral("Listing Books"));
    ASSERT_TRUE(document);
    auto* step = openDocuments();
    ASSERT_TRUE(step);

    // Opening the window has already fetched the list, so the count is taken here and compared
    // after the failed deletion.
    const int fetches = listFetches();
    // Set just before the press, so that the one failing request is the deletion and not the
    // listing.
    service.failNextRequests(1, orvtest::FakeSyncService::Failure::ServerError);
    confirmations->responses = {NSAlertFirstButtonReturn};
    ASSERT_TRUE(pressDelete(QStringLiteral("Sturdy")));
    ASSERT_TRUE(waitForAlert());
    // The step must be idle before the count is compared; otherwise a fetch that was still to come
    // could be missed.
    ASSERT_TRUE(waitForRequestsToEnd());
    EXPECT_EQ(listFetches(), fetches) << "no new fetch after a failed deletion";
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("Sturdy")});

    // The error of the deletion is removed, so that the next one seen belongs to the refresh.
    shell.presenter->errors.clear();
    service.failNextRequests(1, orvtest::FakeSyncService::Failure::ServerError);
    // Here the listing itself fails. The rows must outlive it, so they may not be cleared when the
    // fetch begins.
    step->refreshDocuments();
    ASSERT_TRUE(waitForAlert());
    ASSERT_TRUE(waitForRequestsToEnd());
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("Sturdy")}) << "the previous rows stay";
}

TEST_F(SyncDocumentsTests, TheApplicationsOwnCommandTouchesNoLocalDocument)
{
    ASSERT_TRUE(openBound(QStringLiteral("Mine")));
    // The package as it is on disk before the command, compared byte for byte after the deletion.
    const QByteArray before = packageBytes(*document);
    std::shared_ptr<ORVMAssistantSession> running;
    // This runner takes the place of the delegate's own: it keeps the session for the checks and
    // opens the window itself. The token goes into the session before the window is made, so the
    // first step already finds the user signed in.
    shell.delegate.setAssistantRunner([&](const std::shared_ptr<ORVMAssistantSession>& session, const QString& title) {
        running = session;
        orvSetSessionAuthenticationToken(*session, std::make_shared<ORVCAuthenticationToken>(ServiceToken, tokenExpiry));
        assistant = new ORVMAssistantWindowController(session);
        assistant->window()->setWindowTitle(title);
        assistant->window()->resize(720, 520);
        assistant->runModal({});
    });
    shell.delegate.showSyncDocuments();
    ASSERT_TRUE(running);
    // The session carries no document, so the deletion below has none to unbind, even though the
    // bound one is open.
    EXPECT_FALSE(orvSessionDocument(*running));
    ASSERT_TRUE(waitForList()) << title().toStdString();
    confirmations->responses = {NSAlertFirstButtonReturn};
    ASSERT_TRUE(pressDelete(QStringLiteral("Mine")));
    // The service is asked directly, because "Mine" was its only document and waitForList would
    // not accept the empty list that follows.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !service.documentIDs(ServiceToken).contains(serverID); }));
    ASSERT_TRUE(waitForRequestsToEnd());
    EXPECT_EQ(storedBinding(*document)->documentID, serverID) << "the open document stays bound";
    EXPECT_EQ(packageBytes(*document), before);
    render(QStringLiteral("documents-application"));
    ASSERT_TRUE(click(QStringLiteral("Done")));
    // The QPointer becomes null if the window is destroyed while it closes, so the wait accepts a
    // destroyed window as well as a hidden one.
    QPointer<QDialog> window = assistant ? assistant->window() : nullptr;
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !window || !window->isVisible(); }));
    // Pending deferred deletions are run first. The delete after them then gets either a live
    // controller or null, and deleting null does nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete assistant.data();
}
