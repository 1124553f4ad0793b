// Filling a document from one of the user's server documents: the nested set-up that a new
// document's assistant runs (here a fixture assistant), the list newest first, the password that
// must open the chosen document's key record, and the binding with its stored password. The
// synchronisation after the binding fails here (the fake answers 500), so the binding stays as
// the pull made it.
#include "SyncSetupTestSupport.h"

#include "DocumentSetup/Presenters/ORVSyncServerDocumentRows.h"
#include "DocumentSetup/Views/ORVSyncSetupViews.h"
#include "OnlineBanking/Controllers/ORVIdentityLoginSteps.h"

#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "support/FakeServiceAccountServer.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QTimeZone>

using namespace syncsetuptest;

namespace {

// Month and day are all that vary, so the tests' dates order as they read: (5, 1) is newer than
// (3, 1).
QDateTime syncPullTestsDay(int month, int day)
{
    return QDateTime(QDate(2024, month, day), QTime(12, 0), Qt::UTC);
}

// Builds the record with the same cipher class the program uses, so the password given here is the
// one that opens the document. A record made with a null QString stands for a document without a
// password.
QByteArray syncPullTestsKeyRecord(const QString& password)
{
    return ORVCSyncCipher(ORVCSyncCipherTypeAES128, password).rawData();
}

// Every test here starts from a nested set-up that fills the document. openList() brings it to the
// loaded list and choose() leaves it; what follows the choice is waited for in the test itself.
class SyncSetupPullTests : public SyncSetupTests {
protected:
    void SetUp() override
    {
        // The base is set up first and the fixture name is put in after it, before any test can
        // start a set-up.
        SyncSetupTests::SetUp();
        fixture = QStringLiteral("sync-pull-fixture");
    }

    // The nested set-up on the list of the user's server documents, loaded.
    ORVSyncListServerDocumentsStep* openList(ORVDocument* document)
    {
        if (!startSetup(document))
            return nullptr;
        auto* list = waitFor<ORVSyncListServerDocumentsStep>();
        // Waits for the request to finish and not for a number of rows, since an empty list is a
        // valid outcome. The rows are therefore for the caller to check.
        if (!list || !apptest::processEventsUntil([&] { return !list->isRequesting(); }))
            return nullptr;
        return list;
    }
    // Looks the document up by name, so a test does not depend on the sort order. Gives false
    // without pressing anything when the name is not listed; with equal names the first row would
    // be taken.
    bool choose(ORVSyncListServerDocumentsStep* list, const QString& name)
    {
        for (int row = 0; row < list->rows()->rowCount(); ++row)
            if (list->rows()->documentAt(row)->name() == name) {
                // Selecting the row is what turns Continue on, so the click has to follow it.
                list->documentsView()->tableView()->selectRow(row);
                return click(QStringLiteral("Continue"));
            }
        return false;
    }
    // The synchronisation after the binding is refused by the service.
    void failTheSynchronisation() { service.failNextRequests(50, orvtest::FakeSyncService::Failure::ServerError); }
};

} // namespace

// B and C share 1 May and A is from 1 March: the date puts A last, and the tie is settled by name
// from Z to A, giving C, B, A.
TEST_F(SyncSetupPullTests, TheListShowsTheNewestChangeFirstThenNamesDescending)
{
    addServerDocument(QStringLiteral("A"), syncPullTestsKeyRecord(QStringLiteral("secret-a")), syncPullTestsDay(3, 1));
    addServerDocument(QStringLiteral("B"), syncPullTestsKeyRecord(QStringLiteral("secret-b")), syncPullTestsDay(5, 1));
    addServerDocument(QStringLiteral("C"), syncPullTestsKeyRecord(QStringLiteral("secret-c")), syncPullTestsDay(5, 1));
    ORVDocument* document = openDocument(QStringLiteral("New From Server"));
    ASSERT_TRUE(document);
    auto* list = openList(document);
    ASSERT_TRUE(list) << title().toStdString() << " / " << alertsSeen().toStdString();
    EXPECT_TRUE(orvSessionCreatesDocumentFromServer(*stepSession())) << "the nested set-up fills the document from the server";
    // An ASSERT, as the loop and the checks below read rows 0 to 2.
    ASSERT_EQ(list->rows()->rowCount(), 3);
    QStringList names;
    for (int row = 0; row < 3; ++row)
        names << list->rows()->data(list->rows()->index(row, ORVSyncServerDocumentRows::NameColumn)).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
    // Row 2 is A. Just the presence of a date text is checked, which keeps the test free of any
    // particular date format.
    EXPECT_FALSE(list->rows()->data(list->rows()->index(2, ORVSyncServerDocumentRows::ModifiedColumn)).toString().isEmpty());
    EXPECT_FALSE(button(QStringLiteral("Continue"))->isEnabled()) << "no row chosen yet";
    render(QStringLiteral("list"));

    // Row 1 of the sorted list is B. The check at the end then shows that the selection is
    // resolved by the order on screen.
    list->documentsView()->tableView()->selectRow(1);
    EXPECT_TRUE(button(QStringLiteral("Continue"))->isEnabled());
    // Asked for after the list has loaded; earlier, the list's own request would be among those
    // refused.
    failTheSynchronisation();
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitFor<ORVSyncPullNewServerDocumentStep>());
    // The choice travels to the next step through the session, so it is read from there and not
    // from the list.
    const auto chosen = orvSessionSelectedSyncServiceDocument(*stepSession());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name(), QStringLiteral("B"));
}

TEST_F(SyncSetupPullTests, AnEmptyListLeavesTheButtonOff)
{
    ORVDocument* document = openDocument(QStringLiteral("Nothing There"));
    ASSERT_TRUE(document);
    auto* list = openList(document);
    ASSERT_TRUE(list) << title().toStdString();
    EXPECT_EQ(list->rows()->rowCount(), 0);
    EXPECT_FALSE(button(QStringLiteral("Continue"))->isEnabled());
    EXPECT_TRUE(alertsSeen().isEmpty()) << alertsSeen().toStdString();
    int withToken = 0;
    // Counts the list requests that carried a token. A first request without one may also be in
    // the log and is left out, so a count of two would mean the list was fetched twice.
    for (const auto& request : service.requests())
        if (request.method == "GET" && request.path.endsWith(QStringLiteral("/documents"))
            && !request.header("ORV-Authorization").isEmpty())
            ++withToken;
    EXPECT_EQ(withToken, 1) << "fetched once (after the service asked for the token)";
}

TEST_F(SyncSetupPullTests, WithoutAUsableTokenOrAStoredLoginTheTalloraIDSignsInBeforeTheList)
{
    // The last argument leaves the session without a token. Together with the missing stored login
    // that is what brings the sign-in up before the list.
    ORVDocument* document = openDocument(QStringLiteral("Signed Out"), {}, false);
    ASSERT_TRUE(document);
    ASSERT_TRUE(startSetup(document));
    ASSERT_TRUE(waitFor<ORVIdentityLoginStep>()) << title().toStdString() << " / " << alertsSeen().toStdString();
    EXPECT_EQ(title(), QStringLiteral("Sign In to Your Tallora ID"));
    render(QStringLiteral("sign-in-before-list"));
    EXPECT_FALSE(current<ORVSyncListServerDocumentsStep>());
    EXPECT_TRUE(service.requests().isEmpty()) << "nothing is asked of the sync service before the sign-in";
    EXPECT_TRUE(alertsSeen().isEmpty()) << alertsSeen().toStdString();
}

TEST_F(SyncSetupPullTests, ATokenTheServiceRefusesEndsTheListRequestWithTheServicesRefusal)
{
    // Has to be replaced before the document and its set-up are started, so that the session
    // begins with the unknown token.
    sessionToken = QStringLiteral("a-token-the-service-does-not-know");
    ORVDocument* document = openDocument(QStringLiteral("Refused"));
    ASSERT_TRUE(document);
    ASSERT_TRUE(startSetup(document));
    // Unlike a missing token, a refused one does not lead to the sign-in: the list step still
    // appears, stays empty and reports the service's answer.
    auto* list = waitFor<ORVSyncListServerDocumentsStep>();
    ASSERT_TRUE(list) << title().toStdString();
    ASSERT_TRUE(waitForAlert()) << "the refusal is shown";
    EXPECT_EQ(list->rows()->rowCount(), 0);
    EXPECT_FALSE(button(QStringLiteral("Continue"))->isEnabled());
    // The refused token is neither dropped nor exchanged by the failed request.
    EXPECT_EQ(orvSessionAuthenticationToken(*stepSession())->tokenString(), sessionToken) << "the session keeps its token";
}

TEST_F(SyncSetupPullTests, ADocumentWithoutAKeyRecordCanNeverBeJoined)
{
    addServerDocument(QStringLiteral("Broken"), std::nullopt);
    ORVDocument* document = openDocument(QStringLiteral("Join Broken"));
    ASSERT_TRUE(document);
    auto* list = openList(document);
    ASSERT_TRUE(list);
    ASSERT_TRUE(choose(list, QStringLiteral("Broken")));
    auto* pull = waitFor<ORVSyncPullNewServerDocumentStep>();
    ASSERT_TRUE(pull);
    EXPECT_FALSE(pull->hasCipher());
    EXPECT_FALSE(button(QStringLiteral("Continue"))->isEnabled()) << "no password typed yet";
    // Without a key record there is nothing a password could match, so two different ones must
    // fail alike. Each round types anew and presses Continue, which the typed text has turned on.
    for (const QString& password : {QStringLiteral("anything"), QStringLiteral("secret-a")}) {
        ASSERT_TRUE(type(QStringLiteral("password"), password));
        ASSERT_TRUE(click(QStringLiteral("Continue")));
        EXPECT_EQ(pull->invalidPasswordMessage(), QStringLiteral("The password is incorrect."));
        // The same step object must still be current: a wrong password neither moves on nor builds
        // the screen again.
        EXPECT_EQ(current<ORVSyncPullNewServerDocumentStep>(), pull);
    }
    EXPECT_TRUE(pull->passwordView()->messageField()->isVisibleTo(assistant->window()));
    render(QStringLiteral("pull-incorrect"));
    // A refused password comes before any binding, so the document is left as it was.
    EXPECT_FALSE(storedBinding(*document));
}

TEST_F(SyncSetupPullTests, ADocumentWithoutAPasswordIsJoinedWithoutItsScreenAndForgetsAnOldPassword)
{
    const QString id = addServerDocument(QStringLiteral("Open"), syncPullTestsKeyRecord(QString()));
    ORVDocument* document = openDocument(QStringLiteral("Join Open"));
    ASSERT_TRUE(document);
    // Planted under the id of the very server document that is joined next, so that the join has
    // an outdated entry to remove.
    ASSERT_TRUE(setSyncedDocumentPassword(*document->authenticationController()->credentialStore(), QStringLiteral("old"), id));
    auto* list = openList(document);
    ASSERT_TRUE(list);
    failTheSynchronisation();
    ASSERT_TRUE(choose(list, QStringLiteral("Open")));
    // Reached without typing anything: a record that opens without a password lets the set-up pass
    // the password screen by itself. The failure screen is the expected end, because the
    // synchronisation is refused on purpose.
    ASSERT_TRUE(waitFor<ORVSyncFailureStep>()) << title().toStdString() << " / " << alertsSeen().toStdString();
    const auto binding = storedBinding(*document);
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->documentID, id);
    // The state the pull writes: the local data is to be replaced from the server. It stays
    // visible because the synchronisation that would change it to incremental has failed.
    EXPECT_EQ(binding->syncType, ORVSyncBindingType::resetLocalFromServer);
    // Asks for a null string, which Qt keeps apart from an empty one: no password may be stored at
    // all, not a blank one.
    EXPECT_TRUE(storedPassword(*document, id).isNull()) << "the older password is gone";
    render(QStringLiteral("failure"));
}

TEST_F(SyncSetupPullTests, AProtectedDocumentTakesOnlyItsPassword)
{
    const QString id = addServerDocument(QStringLiteral("Family"), syncPullTestsKeyRecord(QStringLiteral("right-one")));
    ORVDocument* document = openDocument(QStringLiteral("Join Family"));
    ASSERT_TRUE(document);
    auto* list = openList(document);
    ASSERT_TRUE(list);
    ASSERT_TRUE(choose(list, QStringLiteral("Family")));
    auto* pull = waitFor<ORVSyncPullNewServerDocumentStep>();
    ASSERT_TRUE(pull);
    EXPECT_TRUE(pull->hasCipher());
    // The wrong password goes first, so the same screen also shows that it recovers: the message
    // goes away and the right password is taken without starting over.
    ASSERT_TRUE(type(QStringLiteral("password"), QStringLiteral("wrong-one")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    EXPECT_EQ(pull->invalidPasswordMessage(), QStringLiteral("The password is incorrect."));
    EXPECT_EQ(current<ORVSyncPullNewServerDocumentStep>(), pull);
    // Checked between the two tries, while a binding could come from nothing but the wrong
    // password.
    EXPECT_FALSE(storedBinding(*document));

    failTheSynchronisation();
    ASSERT_TRUE(type(QStringLiteral("password"), QStringLiteral("right-one")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitFor<ORVSyncFailureStep>()) << title().toStdString() << " / " << alertsSeen().toStdString();
    // Read after the set-up has moved on to the failure screen, so this relies on the step object
    // outliving its turn on show.
    EXPECT_TRUE(pull->invalidPasswordMessage().isEmpty());
    const auto binding = storedBinding(*document);
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->documentID, id);
    EXPECT_EQ(binding->syncType, ORVSyncBindingType::resetLocalFromServer);
    // The password is stored together with the binding, and the failed synchronisation does not
    // take it back.
    EXPECT_EQ(storedPassword(*document, id), QStringLiteral("right-one"));
}

TEST_F(SyncSetupPullTests, AnExistingBindingToTheSameServerDocumentIsReused)
{
    const QString same = addServerDocument(QStringLiteral("Same"), syncPullTestsKeyRecord(QString()));
    ORVDocument* document = openDocument(QStringLiteral("Bound Same"));
    ASSERT_TRUE(document);
    // The document starts out bound to the server document it is about to join. The pull has to
    // accept that binding instead of refusing a second one.
    ASSERT_TRUE(bind(*document, same, QStringLiteral("Same")));
    auto* list = openList(document);
    ASSERT_TRUE(list);
    failTheSynchronisation();
    ASSERT_TRUE(choose(list, QStringLiteral("Same")));
    ASSERT_TRUE(waitFor<ORVSyncFailureStep>()) << alertsSeen().toStdString();
    const auto binding = storedBinding(*document);
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->documentID, same) << "the one binding";
    EXPECT_EQ(binding->documentName, QStringLiteral("Same"));
    // The reuse is not a plain skip: a binding made by bind() starts as incremental, and the join
    // sets it to be filled from the server again.
    EXPECT_EQ(binding->syncType, ORVSyncBindingType::resetLocalFromServer);
}

TEST_F(SyncSetupPullTests, ABindingToAnotherServerDocumentRefusesTheJoin)
{
    const QString same = addServerDocument(QStringLiteral("Same"), syncPullTestsKeyRecord(QString()));
    // Neither document has a password, so the refusal can come from the existing binding alone. No
    // synchronisation is made to fail here, as none may be reached.
    addServerDocument(QStringLiteral("Another"), syncPullTestsKeyRecord(QString()));
    ORVDocument* document = openDocument(QStringLiteral("Bound Elsewhere"));
    ASSERT_TRUE(document);
    ASSERT_TRUE(bind(*document, same, QStringLiteral("Same")));
    auto* list = openList(document);
    ASSERT_TRUE(list);
    ASSERT_TRUE(choose(list, QStringLiteral("Another")));
    ASSERT_TRUE(waitForAlert()) << "the model's refusal is shown";
    EXPECT_TRUE(current<ORVSyncPullNewServerDocumentStep>()) << "nothing goes on to the synchronisation";
    const auto binding = storedBinding(*document);
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->documentID, same);
    // Unchanged from what bind() stored: a refused join must not leave the old binding marked for
    // replacing the local data.
    EXPECT_EQ(binding->syncType, ORVSyncBindingType::incremental);
}

TEST_F(SyncSetupPullTests, ASignInOnItsScreenLetsANewDocumentJoinAServerDocument)
{
    // The user's Tallora ID at the fake account service; its first token is the sync service's user.
    orvtest::FakeServiceAccountServer accounts;
    // The account server has to be running before its address goes into the defaults, and that
    // happens before the document is opened.
    ASSERT_TRUE(accounts.start());
    orvtest::FakeServiceAccountServer::Account login;
    login.login = QStringLiteral("pat");
    login.password = QStringLiteral("Sign-in 1");
    accounts.addAccount(login);
    shell.environment.userDefaults().setObject(accounts.url().toString(), ORVAuthServicesURLEndpointDefault);
    // Must equal the first token the fake account server hands out. The sync service knows its
    // users by token, so with any other text the signed-in user would have no documents.
    const QString signInToken = QStringLiteral("token-1");
    service.addUser(signInToken);
    // Added directly under the sign-in's token, with the key record as Base64 text. The list can
    // show this document just when the set-up uses the token from the sign-in.
    const QString serverID = service.addDocument(
        signInToken,
        {{QStringLiteral("name"), QStringLiteral("Pat's Books")},
         {QStringLiteral("keyData"), QString::fromLatin1(syncPullTestsKeyRecord(QStringLiteral("pat-secret")).toBase64())}});

    ORVDocument* document = openDocument(QStringLiteral("Signing In"), {}, false);
    ASSERT_TRUE(document);
    ASSERT_TRUE(startSetup(document));
    ASSERT_TRUE(waitFor<ORVIdentityLoginStep>()) << title().toStdString();
    // Typed into the fields of the screen on show, as a person would.
    const auto typeShown = [this](const QString& name, const QString& text) {
        // Several screens may hold a field of the same name, for instance "password", so the one
        // visible in the window is picked. When none is on show the result is false and the test
        // stops there.
        for (QLineEdit* field : assistant->window()->findChildren<QLineEdit*>(name))
            if (field->isVisibleTo(assistant->window())) {
                // Selecting and deleting first clears any text already in the field, so the
                // insertion replaces it instead of adding to it.
                field->selectAll();
                field->del();
                field->insert(text);
                return true;
            }
        return false;
    };
    ASSERT_TRUE(typeShown(ORVIdentityLoginStep::loginField, login.login));
    ASSERT_TRUE(typeShown(ORVIdentityLoginStep::passwordField, login.password));
    ASSERT_TRUE(click(QStringLiteral("Sign In")));

    auto* list = waitFor<ORVSyncListServerDocumentsStep>();
    ASSERT_TRUE(list) << title().toStdString() << " / " << alertsSeen().toStdString();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return list->rows()->rowCount() == 1; })) << alertsSeen().toStdString();
    EXPECT_EQ(orvSessionAuthenticationToken(*stepSession())->tokenString(), signInToken) << "the sign-in's token";
    ASSERT_TRUE(choose(list, QStringLiteral("Pat's Books")));
    ASSERT_TRUE(waitFor<ORVSyncPullNewServerDocumentStep>());
    ASSERT_TRUE(typeShown(QStringLiteral("password"), QStringLiteral("pat-secret")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    // No failure is queued in this test, so the synchronisation really runs against the fake
    // service and the set-up ends by itself. That is why the binding below is incremental and not
    // resetLocalFromServer.
    ASSERT_TRUE(waitForEnd()) << title().toStdString() << " / " << alertsSeen().toStdString();

    const auto binding = storedBinding(*document);
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->documentID, serverID);
    EXPECT_EQ(binding->syncType, ORVSyncBindingType::incremental) << "the first synchronisation ran";
    EXPECT_EQ(storedPassword(*document, serverID), QStringLiteral("pat-secret"));
    EXPECT_EQ(authenticationPasswordForUser(*document->authenticationController()->credentialStore(), login.login), login.password)
        << "the login stays for the document's later synchronisations";
    // One sign-in has to serve the list, the pull and the synchronisation; a second session
    // request would mean the token was not carried along.
    EXPECT_EQ(accounts.requests(QStringLiteral("sessions")).size(), 1);
}
