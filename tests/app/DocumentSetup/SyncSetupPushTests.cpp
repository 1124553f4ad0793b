// Putting a document on the sync service: the name step's proposal, the password checks of the
// push step, the new server document with its key record, the binding and the stored password,
// and the refusal for a document bound elsewhere; the Tallora ID's sign-in between the name and
// the push. Each through the settings command's sheet on a saved document, against the fake sync
// service (and the fake account service for the sign-in).
#include "SyncSetupTestSupport.h"

#include "DocumentSetup/Views/ORVSyncSetupViews.h"
#include "OnlineBanking/Controllers/ORVIdentityLoginSteps.h"

#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "support/FakeServiceAccountServer.h"

#include <QLabel>

using namespace syncsetuptest;

namespace {

// Adds nothing to the shared fixture; the name of its own only groups these tests in the test
// report.
class SyncSetupPushTests : public SyncSetupTests {};

} // namespace

TEST_F(SyncSetupPushTests, TheNameStepProposesTheSessionsNameTheBindingsNameOrTheFileName)
{
    // One row for each source of the name. A null string means that the source is absent, and
    // sessionNameAfter is what the session must hold once the step has shown its proposal.
    struct Case {
        const char* label;
        QString sessionName;
        QString boundName; // null: not bound
        QString fileName;
        QString proposed;
        QString sessionNameAfter;
    };
    // In the second row the session has no name and the binding says "Family", so "Family" wins
    // over the file name "Budget B" and is also written to the session. In the third row only the
    // file name is left: the field shows "Budget 2024", but the session gets no name.
    const Case cases[] = {
        {"the session's name", QStringLiteral("Home"), QString(), QStringLiteral("Budget A"), QStringLiteral("Home"),
         QStringLiteral("Home")},
        {"the binding's name", QString(), QStringLiteral("Family"), QStringLiteral("Budget B"), QStringLiteral("Family"),
         QStringLiteral("Family")},
        {"the file's name", QString(), QString(), QStringLiteral("Budget 2024"), QStringLiteral("Budget 2024"), QString()},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.label);
        // presetData belongs to the fixture and outlives a row. Without the clearing, "Home" from
        // the first row would win in the second and third as well.
        presetData.clear();
        // For a null name the key is left out altogether, so the session starts without the entry
        // instead of with an empty one.
        if (!each.sessionName.isNull())
            presetData.insert(ORVSyncSessionDataKeys::serverDocumentName, each.sessionName);
        ORVDocument* document = openDocument(each.fileName);
        ASSERT_TRUE(document);
        // The binding is made from the session hook, so the hook has to be set before startSetup.
        // An ASSERT in the lambda leaves only the lambda; a binding that fails shows up as a
        // failure here, but the row goes on.
        onSessionMade = [&] {
            if (!each.boundName.isNull()) {
                ASSERT_TRUE(bind(*document, QStringLiteral("doc-bound"), each.boundName));
            }
        };
        ASSERT_TRUE(startSetup(document));
        auto* step = waitFor<ORVSyncDocumentNameStep>();
        ASSERT_TRUE(step) << title().toStdString();
        EXPECT_EQ(step->serverDocumentName(), each.proposed);
        EXPECT_EQ(step->nameView()->nameField()->text(), each.proposed);
        // QString compares null and empty as equal, so for the third row this proves only that the
        // session's name has no text. The test of the untitled document checks for null itself.
        EXPECT_EQ(orvSessionServerDocumentName(*stepSession()), each.sessionNameAfter);
        EXPECT_TRUE(button(QStringLiteral("Continue"))->isEnabled());
        // One picture is enough for the three rows, which differ only in the text of the field.
        if (QString::fromLatin1(each.label) == QLatin1String("the file's name"))
            render(QStringLiteral("name"));
        // Each row has to end its assistant before the next row opens a document and starts
        // another.
        assistant->attemptCancel(nullptr);
        ASSERT_TRUE(waitForEnd());
        // The lambda refers to this row's `document` and `each`, which are gone after the loop
        // body, so it must not stay in the fixture for a later session to call.
        onSessionMade = {};
    }
}

TEST_F(SyncSetupPushTests, AnUntitledDocumentGetsNoProposalAndTheButtonsWaitForAName)
{
    orv::Error error;
    ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(document) << error.debugDescription().toStdString();
    // This document does not come from openDocument, so the test hands its window the session
    // maker itself, with the application's own factory. The lambda takes the document pointer by
    // value, because the window controller calls it after this statement is over.
    apptest::AppHarness::mainWindowController(document)->setAssistantSessionMaker(
        [document](const ORVDocumentWindowController::AssistantRequest& request) {
            return ORVAssistantSessionFactory::applicationFactory()->sessionForSyncSetup(document, request.context, request.queue);
        });
    ASSERT_TRUE(startSetup(document));
    auto* step = waitFor<ORVSyncDocumentNameStep>();
    ASSERT_TRUE(step) << title().toStdString();
    EXPECT_TRUE(step->serverDocumentName().isEmpty());
    // isNull tells a name that was never set from an empty one, which a comparison with an empty
    // string would not.
    EXPECT_TRUE(orvSessionServerDocumentName(*stepSession()).isNull()) << "nothing was proposed to the session";
    EXPECT_FALSE(button(QStringLiteral("Continue"))->isEnabled());
    // Typing a name and then emptying the field again shows that the button follows the current
    // text in both directions and does not stay enabled after the first name.
    ASSERT_TRUE(type(QStringLiteral("serverDocumentName"), QStringLiteral("Fresh")));
    EXPECT_EQ(step->serverDocumentName(), QStringLiteral("Fresh"));
    EXPECT_TRUE(button(QStringLiteral("Continue"))->isEnabled());
    ASSERT_TRUE(type(QStringLiteral("serverDocumentName"), QString()));
    EXPECT_FALSE(button(QStringLiteral("Continue"))->isEnabled());
}

TEST_F(SyncSetupPushTests, ThePushChecksThePasswordsAndTheNameThenCreatesTheProtectedServerDocument)
{
    ORVDocument* document = openDocument(QStringLiteral("Home Budget"), {QStringLiteral("Checking")});
    ASSERT_TRUE(document);
    ASSERT_TRUE(startSetup(document));
    ASSERT_TRUE(waitFor<ORVSyncDocumentNameStep>()) << title().toStdString();
    // The typed name differs from the file name "Home Budget", so the name found on the service
    // further down can only be the typed one.
    ASSERT_TRUE(type(QStringLiteral("serverDocumentName"), QStringLiteral("Home")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    auto* push = waitFor<ORVSyncPushNewServerDocumentStep>();
    ASSERT_TRUE(push) << title().toStdString();
    EXPECT_FALSE(button(QStringLiteral("Create"))->isEnabled()) << "nothing typed yet";

    // One refusal for each row. The message is expected both as the step's alert message and in
    // the label of its view; `picture` names the rendered image.
    struct Case {
        QString password;
        QString confirmation;
        QString sessionName; // null: none
        QString message;
        const char* picture;
    };
    // Each row breaks one rule only. "abcde" matches its confirmation but has five characters
    // where six are needed; "abcdef" against "abcdeg" is long enough and differs in the last
    // letter; the third pair is valid and fails on the missing name alone. The rows therefore say
    // nothing about the order of the checks.
    const Case refused[] = {
        {QStringLiteral("abcde"), QStringLiteral("abcde"), QStringLiteral("Home"),
         QStringLiteral("Cloud documents must be encrypted. Please enter a password that is at least six characters long."), "push-short"},
        {QStringLiteral("abcdef"), QStringLiteral("abcdeg"), QStringLiteral("Home"), QStringLiteral("Passwords do not match."),
         "push-mismatch"},
        {QStringLiteral("abcdef"), QStringLiteral("abcdef"), QString(), QStringLiteral("Document name isn't valid."), "push-no-name"},
    };
    const auto session = stepSession();
    for (const Case& each : refused) {
        SCOPED_TRACE(each.message.toStdString());
        // The name is changed behind the push step, in the session. That the third row is refused
        // shows that the push takes the name from the session when Create is clicked, not from
        // what the name step showed earlier.
        orvSetSessionServerDocumentName(*session, each.sessionName);
        ASSERT_TRUE(type(QStringLiteral("password"), each.password));
        ASSERT_TRUE(type(QStringLiteral("confirmationPassword"), each.confirmation));
        ASSERT_TRUE(click(QStringLiteral("Create")));
        EXPECT_EQ(push->alertMessage(), each.message);
        EXPECT_EQ(push->passwordView()->messageField()->text(), each.message);
        EXPECT_TRUE(push->passwordView()->messageField()->isVisibleTo(assistant->window()));
        // The count runs on through the loop, so a creation in an earlier row would show here as
        // well.
        EXPECT_EQ(documentCreations(), 0) << "nothing is sent";
        render(QString::fromLatin1(each.picture));
    }

    // The last refused row left the session without a name. It has to be put back, or the valid
    // password below would meet the same refusal again.
    orvSetSessionServerDocumentName(*session, QStringLiteral("Home"));
    ASSERT_TRUE(type(QStringLiteral("password"), QStringLiteral("abcdef")));
    ASSERT_TRUE(type(QStringLiteral("confirmationPassword"), QStringLiteral("abcdef")));
    ASSERT_TRUE(click(QStringLiteral("Create")));
    // The accepted click also takes away the message which the last refusal left behind.
    EXPECT_TRUE(push->alertMessage().isEmpty());
    // The first synchronisation follows the push and ends the assistant.
    ASSERT_TRUE(waitForEnd()) << title().toStdString() << " / " << alertsSeen().toStdString();
    EXPECT_EQ(documentCreations(), 1);

    // The identifier is read from the service and not from the binding, so that the comparison
    // with the binding further down joins two independent sources.
    const QStringList ids = service.documentIDs(ServiceToken);
    ASSERT_EQ(ids.size(), 1);
    const QVariantMap members = service.documentMembers(ServiceToken, ids.first());
    EXPECT_EQ(members.value(QStringLiteral("type")).toString(), QStringLiteral("com.orvworks.Coffra.coffrapkg"));
    EXPECT_EQ(members.value(QStringLiteral("name")).toString(), QStringLiteral("Home"));
    // The key record travels as Base64 text in the member keyData. The cipher is rebuilt from
    // these bytes alone, without anything the assistant still holds in memory.
    const QByteArray keyData = QByteArray::fromBase64(members.value(QStringLiteral("keyData")).toString().toLatin1());
    auto cipher = ORVCSyncCipher::cipherWithRawData(keyData);
    ASSERT_TRUE(cipher);
    EXPECT_TRUE(cipher->hasPassword());
    // The wrong password is tried first, while the cipher is still locked, so its refusal cannot
    // be hidden by an earlier successful unlocking.
    EXPECT_FALSE(cipher->unlockWithPassword(QStringLiteral("abcdeg")));
    EXPECT_TRUE(cipher->unlockWithPassword(QStringLiteral("abcdef")));

    const auto binding = storedBinding(*document);
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->documentID, ids.first());
    EXPECT_EQ(binding->syncType, ORVSyncBindingType::incremental) << "the first synchronisation pushed the document and reset the type";
    EXPECT_TRUE(binding->lastSyncDate.has_value());
    // The password is filed under the identifier of the server document, so it can be looked up
    // only once that identifier is known.
    EXPECT_EQ(storedPassword(*document, ids.first()), QStringLiteral("abcdef"));
    // This searches for the plain letters of the password. A test password that also occurred in
    // the document's or an account's name would make the check fail for the wrong reason.
    EXPECT_FALSE(packageBytes(*document).contains("abcdef")) << "no clear password in the package's files";
    EXPECT_FALSE(document->documentStatus()->statusErrorForDomain(ORVDocumentStatusDomain::cloudSync));
}

TEST_F(SyncSetupPushTests, ADocumentBoundToAnotherServerDocumentIsRefusedAndTheNewOneStaysOnTheService)
{
    ORVDocument* document = openDocument(QStringLiteral("Elsewhere"));
    ASSERT_TRUE(document);
    // "doc-other" exists only in the binding and is never added to the fake service, so the single
    // document counted there later is the one this push created.
    onSessionMade = [&] { ASSERT_TRUE(bind(*document, QStringLiteral("doc-other"), QStringLiteral("Other"))); };
    ASSERT_TRUE(startSetup(document));
    ASSERT_TRUE(waitFor<ORVSyncDocumentNameStep>());
    // The name proposed from the binding is left as it is, and Continue leads straight on to the
    // push step.
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    auto* push = waitFor<ORVSyncPushNewServerDocumentStep>();
    ASSERT_TRUE(push);
    ASSERT_TRUE(type(QStringLiteral("password"), QStringLiteral("abcdef")));
    ASSERT_TRUE(type(QStringLiteral("confirmationPassword"), QStringLiteral("abcdef")));
    ASSERT_TRUE(click(QStringLiteral("Create")));
    // The refusal comes after the service has already made its document, which is why the count
    // below is one and not zero.
    ASSERT_TRUE(waitForAlert());
    EXPECT_EQ(current<ORVSyncPushNewServerDocumentStep>(), push) << "the step stays";
    EXPECT_EQ(service.documentIDs(ServiceToken).size(), 1) << "the server document stays on the service";
    const auto binding = storedBinding(*document);
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->documentID, QStringLiteral("doc-other"));
    // No password is kept for a server document that the binding does not name. value(0) gives an
    // empty string for an empty list, which matters because the size check above lets the test go
    // on when it fails.
    EXPECT_TRUE(storedPassword(*document, service.documentIDs(ServiceToken).value(0)).isNull());
    // A progress view that does not exist counts as gone too; the pointer is tested before its
    // visibility is asked.
    EXPECT_FALSE(assistant->progressMessageView() && assistant->progressMessageView()->isVisible()) << "the progress is gone";
}

TEST_F(SyncSetupPushTests, LeavingThePushStepForgetsTheTypedPasswords)
{
    ORVDocument* document = openDocument(QStringLiteral("Forget"));
    ASSERT_TRUE(document);
    ASSERT_TRUE(startSetup(document));
    ASSERT_TRUE(waitFor<ORVSyncDocumentNameStep>());
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    auto* push = waitFor<ORVSyncPushNewServerDocumentStep>();
    ASSERT_TRUE(push);
    ASSERT_TRUE(type(QStringLiteral("password"), QStringLiteral("abcdef")));
    ASSERT_TRUE(type(QStringLiteral("confirmationPassword"), QStringLiteral("abcdef")));
    // Proves that the step had taken both passwords, so that the disabled button at the end is the
    // result of leaving the step.
    EXPECT_TRUE(button(QStringLiteral("Create"))->isEnabled());
    assistant->attemptBack(nullptr);
    ASSERT_TRUE(waitFor<ORVSyncDocumentNameStep>());
    EXPECT_TRUE(push->passwordView()->passwordField()->text().isEmpty());
    EXPECT_TRUE(push->passwordView()->confirmationField()->text().isEmpty());
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    // The very same step object returns. Its empty fields and disabled button therefore come from
    // the clearing on the way out and not from a newly made step.
    ASSERT_EQ(waitFor<ORVSyncPushNewServerDocumentStep>(), push);
    EXPECT_FALSE(button(QStringLiteral("Create"))->isEnabled()) << "the step holds no password any more";
}

TEST_F(SyncSetupPushTests, TheTalloraIDSignsInBetweenTheNameAndThePush)
{
    orvtest::FakeServiceAccountServer accounts;
    ASSERT_TRUE(accounts.start());
    orvtest::FakeServiceAccountServer::Account login;
    login.login = QStringLiteral("pat");
    login.password = QStringLiteral("Sign-in 1");
    accounts.addAccount(login);
    // The endpoint is set before the first document is opened, so that every sign-in of this test
    // goes to the fake account service.
    shell.environment.userDefaults().setObject(accounts.url().toString(), ORVAuthServicesURLEndpointDefault);
    // The first two flags say what is there to sign in with, signInScreen says which screen must
    // follow the name, and signIns counts the requests the row may send to the account service.
    struct Case {
        const char* label;
        bool sessionToken;
        bool storedLogin;
        bool signInScreen; // else the push step follows at once
        qsizetype signIns;
    };
    // A session token needs no request. A stored login costs one and yields "token-1". With
    // neither, the sign-in screen waits for the user, so again nothing is sent. The second row has
    // to stay the first one that signs in, because the fake numbers its tokens.
    const Case cases[] = {
        {"a usable session token", true, false, false, 0},
        {"a login stored in the document", false, true, false, 1},
        {"neither", false, false, true, 0},
    };
    int index = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.label);
        // The running number gives each row a document of its own, "Signing In 1" to "Signing In
        // 3", so a login stored for one row is not found by the next.
        ORVDocument* document = openDocument(QStringLiteral("Signing In %1").arg(++index), {}, each.sessionToken);
        ASSERT_TRUE(document);
        if (each.storedLogin) {
            ASSERT_TRUE(setAuthenticationPassword(*document->authenticationController()->credentialStore(), login.password, login.login));
        }
        // The fake keeps the requests of all rows. In the third row the count is already 1 from
        // the second, and only the difference, 0, belongs to the row.
        const qsizetype before = accounts.requests(QStringLiteral("sessions")).size();
        ASSERT_TRUE(startSetup(document));
        ASSERT_TRUE(waitFor<ORVSyncDocumentNameStep>());
        ASSERT_TRUE(click(QStringLiteral("Continue")));
        if (each.signInScreen) {
            ASSERT_TRUE(waitFor<ORVIdentityLoginStep>()) << title().toStdString();
            EXPECT_EQ(title(), QStringLiteral("Sign In to Your Tallora ID"));
        } else {
            ASSERT_TRUE(waitFor<ORVSyncPushNewServerDocumentStep>()) << title().toStdString() << " / " << alertsSeen().toStdString();
            const auto token = orvSessionAuthenticationToken(*stepSession());
            ASSERT_TRUE(token);
            EXPECT_EQ(token->tokenString(), each.sessionToken ? ServiceToken : QStringLiteral("token-1"));
        }
        EXPECT_EQ(accounts.requests(QStringLiteral("sessions")).size() - before, each.signIns);
        EXPECT_EQ(documentCreations(), 0) << "nothing is put on the service before the password";
        assistant->attemptCancel(nullptr);
        ASSERT_TRUE(waitForEnd());
    }
}
