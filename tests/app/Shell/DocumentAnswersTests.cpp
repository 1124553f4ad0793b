// The document's answers to its operations' questions, asked from an operation's thread as the
// operations ask: OFX credentials from the key store or the credentials sheet, the cloud-sync
// document password from the key store or its sheet (stored when entered, handed on when it cannot
// be stored), service-account tokens with their status domain, and pictures of the three sheets.
#include "RefreshTestSupport.h"
#include "Shell/Document/ORVDocumentCredentials.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"

#include "Shell/Public/ORVDocumentStatus.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSSync.h"
#include "Finance/Credentials/ORVSOFXCredentialProvider.h"
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QLineEdit>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>

using namespace apptest;

namespace {

// Both the challenge and the key store lookups use this URL, so credentials a test stores under it
// are the ones the question finds. The .test domain is reserved for testing and has no public
// hosts.
const QUrl DocumentAnswersTestsServer(QStringLiteral("https://ofx.bank.example.test/ofx"));
// Serves as the document ID in the password question and as the key in setSyncedDocumentPassword
// and syncedDocumentPasswordForID; the two must agree for a stored password to be found.
const QString DocumentAnswersTestsSynced = QStringLiteral("SYNCED-DOCUMENT");

// Runs the question on a thread of its own, as an operation asks it.
void documentAnswersTestsAsk(const std::function<void()>& question)
{
    // QThread::create returns a thread that has not started and belongs to the caller, hence the
    // start here and the delete at the end.
    QThread* thread = QThread::create(question);
    thread->start();
    // The main thread goes on processing events instead of blocking in QThread::wait, so work the
    // question posts to it, such as opening a sheet, can run meanwhile. A finished thread means
    // the question was put, not that it was answered.
    EXPECT_TRUE(processEventsUntil([thread] { return thread->isFinished(); }));
    delete thread;
}

// GoogleTest builds a new fixture for each test, so documents, recorded sheets and scripted
// answers do not carry over between tests. They do carry over between the rounds of a loop inside
// one test, which is why the loops below reset them.
class DocumentAnswersTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment holds the same presenter the tests script and inspect, which is how a
        // sheet opened by the document shows up in presenter->seen.
        environment = testEnvironment(presenter);
        document = std::make_unique<ORVDocument>();
        document->setEnvironment(environment);
        orv::Error error;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // document, its account and its key store without checking them again.
        ASSERT_TRUE(document->initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
        ASSERT_TRUE(addAccounts(*document, {QStringLiteral("Everyday Checking")}, &error));
        const auto context = document->accountingContext();
        // The account is looked up inside the context's block and only its ID is carried out. The
        // call waits for the block, so accountID is set before a test body starts.
        context->performBlockAndWait([&] { accountID = context->primaryAccountForName(QStringLiteral("Everyday Checking"))->uniqueID(); });
        ASSERT_TRUE(document->keyStore());
    }

    // Kept in an optional by the helper below: an empty optional means the completion has not run
    // yet, while a filled one with null credentials is a real answer, as after Cancel.
    struct OFXAnswer {
        qint64 disposition = -1;
        ORVCOFXUserCredentialsRef credentials;
    };
    // The OFX download's question for the account, as its credential provider asks it.
    std::shared_ptr<std::optional<OFXAnswer>> askForOFXCredentials(qint64 previousFailures)
    {
        // Shared with the completion by value, because the completion may run after this function
        // has returned and the asking thread is gone; a reference to a local would dangle.
        auto answer = std::make_shared<std::optional<OFXAnswer>>();
        const auto challenge = std::make_shared<ORVSOFXAuthChallenge>(DocumentAnswersTestsServer);
        challenge->setPreviousFailureCount(previousFailures);
        const auto resolver = document->credentials().ofxChallengeResolver();
        const auto provider = ORVSOFXCredentialProvider::create(resolver);
        // Copied to a local so that the [=] block carries its own string and does not capture this
        // for use on the other thread.
        const QString account = accountID;
        documentAnswersTestsAsk([=] {
            resolver->providerDidReceiveChallenge(*provider, challenge, account,
                                                  [answer](qint64 disposition, ORVCOFXUserCredentialsRef credentials) {
                                                      *answer = OFXAnswer{disposition, std::move(credentials)};
                                                  });
        });
        // May still be empty here when a sheet has to be answered first; callers process events
        // until it has a value.
        return answer;
    }
    // The sync's password question; answered on the asking thread or later on the main thread.
    std::shared_ptr<std::optional<QString>> askForSyncPassword(quint64 failures)
    {
        auto answer = std::make_shared<std::optional<QString>>();
        // A plain pointer for the block to copy; the fixture's unique_ptr keeps ownership of the
        // document.
        ORVDocument* asked = document.get();
        documentAnswersTestsAsk([=] {
            asked->credentials().syncOperationPasswordForDocument(DocumentAnswersTestsSynced, failures,
                                                                  [answer](const QString& password) { *answer = password; });
        });
        return answer;
    }

    // Scripted before a question through answers and read afterwards through seen and errors. It
    // must stay declared ahead of shell, whose initializer takes it: members are initialized in
    // the order of their declaration.
    std::shared_ptr<refreshtest::CredentialsPresenter> presenter = std::make_shared<refreshtest::CredentialsPresenter>();
    AppHarness shell{presenter};
    ORVApplicationEnvironment environment;
    refreshtest::Keychain keychain;
    // Declared after the presenter, shell, environment and keychain, so it is destroyed before
    // them and its destructor still finds them alive.
    std::unique_ptr<ORVDocument> document;
    QString accountID;
};

} // namespace

TEST_F(DocumentAnswersTests, StoredOFXCredentialsAnswerAFirstQuestionWithoutASheet)
{
    // The entry is filed under account ID and server together, the same pair the question below
    // carries.
    ASSERT_TRUE(setCredentials(*document->keyStore(), ORVCOFXUserCredentials(QStringLiteral("jsmith"), QStringLiteral("stored")), accountID,
                               DocumentAnswersTestsServer));
    const auto answer = askForOFXCredentials(0);
    ASSERT_TRUE(processEventsUntil([&] { return answer->has_value(); }));
    EXPECT_EQ((*answer)->disposition, ORVSOFXAuthChallengeUseCredential);
    ASSERT_TRUE((*answer)->credentials);
    EXPECT_EQ((*answer)->credentials->userid(), QStringLiteral("jsmith"));
    EXPECT_EQ((*answer)->credentials->userpass(), QStringLiteral("stored"));
    EXPECT_TRUE(presenter->seen.isEmpty()) << "no sheet";

    // After a refused sign-on the user is asked, stored credentials or not.
    presenter->answers.push_back({QStringLiteral("jsmith"), QStringLiteral("corrected")});
    const auto again = askForOFXCredentials(1);
    ASSERT_TRUE(processEventsUntil([&] { return again->has_value(); }));
    // The first question added nothing to seen, so this one sheet belongs to the second. The entry
    // "stored" is still in the key store, which shows that the failure count of 1 decides, not a
    // missing entry.
    EXPECT_EQ(presenter->seen.size(), 1);
    EXPECT_EQ((*again)->credentials->userpass(), QStringLiteral("corrected"));
}

// Without stored credentials the sheet asks, naming the account; its first button answers the
// typed credentials with the document's client identity, Cancel answers cancelled.
TEST_F(DocumentAnswersTests, TheCredentialsSheetAnswersTheOFXQuestion)
{
    const struct {
        bool confirm;
        qint64 disposition;
    } cases[] = {{true, ORVSOFXAuthChallengeUseCredential}, {false, ORVSOFXAuthChallengeCancelled}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.confirm ? "first button" : "Cancel");
        // The presenter lives through both rounds; without clearing, the second round would count
        // two sheets and first() would return the old one.
        presenter->seen.clear();
        // The third value chooses the button: true confirms, false cancels. Tests that leave it
        // out expect the sheet to be confirmed.
        presenter->answers.push_back({QStringLiteral("jsmith"), QStringLiteral("s3cret"), each.confirm});
        const auto answer = askForOFXCredentials(0);
        ASSERT_TRUE(processEventsUntil([&] { return answer->has_value(); }));
        ASSERT_EQ(presenter->seen.size(), 1);
        EXPECT_EQ(presenter->seen.first().message,
                  QStringLiteral("Please verify your online banking credentials for the account \"Everyday Checking\"."));
        EXPECT_TRUE(presenter->seen.first().usernameShown);
        EXPECT_EQ(presenter->seen.first().passwordLabel, QStringLiteral("Password"));
        EXPECT_EQ((*answer)->disposition, each.disposition);
        // Cancel comes with null credentials, so the round ends before the checks that dereference
        // them.
        if (!each.confirm) {
            EXPECT_FALSE((*answer)->credentials);
            continue;
        }
        ASSERT_TRUE((*answer)->credentials);
        EXPECT_EQ((*answer)->credentials->userid(), QStringLiteral("jsmith"));
        EXPECT_EQ((*answer)->credentials->userpass(), QStringLiteral("s3cret"));
        // The client ID is not typed by the user; it is the unique ID of the document's data
        // store.
        EXPECT_EQ((*answer)->credentials->clientuid(), document->accountingDataStore()->uniqueID());
        // The next round depends on this too: it asks with a failure count of 0 again, and a
        // stored entry would answer it without a sheet.
        EXPECT_FALSE(credentialsForAccount(*document->keyStore(), accountID, DocumentAnswersTestsServer))
            << "storing what was entered is the download's business";
    }
}

TEST_F(DocumentAnswersTests, AStoredSyncPasswordThatDidNotFailIsHandedOnWithoutASheet)
{
    ASSERT_TRUE(setSyncedDocumentPassword(*document->keyStore(), QStringLiteral("stored"), DocumentAnswersTestsSynced));
    const auto answer = askForSyncPassword(0);
    // Checked without a further wait: the callback has already run by the time the helper has seen
    // the asking thread finish. The sheet tests have to wait at this point.
    ASSERT_TRUE(answer->has_value()) << "answered on the asking thread";
    EXPECT_EQ(**answer, QStringLiteral("stored"));
    EXPECT_TRUE(presenter->seen.isEmpty());
}

// The sheet's texts: after the stored password failed, "Incorrect Cloud Sync Document Password";
// without one, the plain request. What is entered is stored and handed on; Cancel hands on nothing.
TEST_F(DocumentAnswersTests, TheSyncPasswordSheetAsksAndStoresTheAnswer)
{
    // In each row, stored and failures set up the question, confirm picks the button, and the two
    // texts are what the sheet must then show.
    const struct {
        const char* name;
        QString stored;
        quint64 failures;
        bool confirm;
        QString message;
        QString informative;
    } cases[] = {
        {"the stored one failed", QStringLiteral("old"), 1, true, QStringLiteral("Incorrect Cloud Sync Document Password"),
         QStringLiteral("Please enter the password for your Cloud Sync Document. This is the same password used to encrypt your document "
                        "when you first set up Cloud Sync.")},
        {"none stored", QString(), 0, true, QStringLiteral("Please enter the password for your Cloud Sync Document."),
         QStringLiteral("This is the same password used to encrypt your document when you first set up Cloud Sync.")},
        {"cancelled", QString(), 0, false, QStringLiteral("Please enter the password for your Cloud Sync Document."),
         QStringLiteral("This is the same password used to encrypt your document when you first set up Cloud Sync.")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        presenter->seen.clear();
        // A null password removes the entry, which the later rounds need. The first two leave
        // "entered" behind, and the cancelled round expects to find nothing stored at its end.
        ASSERT_TRUE(setSyncedDocumentPassword(*document->keyStore(), each.stored, DocumentAnswersTestsSynced));
        // The user name stays empty because this sheet has no field for it. "entered" is supplied
        // in the cancelled round as well, so the checks show that Cancel drops text that was
        // typed.
        presenter->answers.push_back({{}, QStringLiteral("entered"), each.confirm});
        const auto answer = askForSyncPassword(each.failures);
        ASSERT_TRUE(processEventsUntil([&] { return answer->has_value(); }));
        ASSERT_EQ(presenter->seen.size(), 1);
        const refreshtest::SheetSeen& sheet = presenter->seen.first();
        EXPECT_EQ(sheet.message, each.message);
        EXPECT_EQ(sheet.informative, each.informative);
        EXPECT_FALSE(sheet.usernameShown);
        EXPECT_EQ(sheet.passwordLabel, QStringLiteral("Password"));
        EXPECT_TRUE(sheet.icon);
        if (each.confirm) {
            EXPECT_EQ(**answer, QStringLiteral("entered"));
            EXPECT_EQ(syncedDocumentPasswordForID(*document->keyStore(), DocumentAnswersTestsSynced), QStringLiteral("entered"));
        } else {
            // Null, not merely empty: a QString can be empty without being null, and the callback
            // passes a null one for a cancelled sheet.
            EXPECT_TRUE((*answer)->isNull());
            EXPECT_TRUE(syncedDocumentPasswordForID(*document->keyStore(), DocumentAnswersTestsSynced).isNull());
        }
    }
}

// A password the keychain refuses to keep is still handed to the sync; the user is told.
TEST_F(DocumentAnswersTests, APasswordThatCannotBeStoredIsStillHandedOn)
{
    // Set after SetUp, so the document and its key store are created while the keychain still
    // works.
    keychain.keychain->setFailureStatus(orv::errSecAuthFailed);
    presenter->answers.push_back({{}, QStringLiteral("entered")});
    const auto answer = askForSyncPassword(0);
    ASSERT_TRUE(processEventsUntil([&] { return answer->has_value(); }));
    EXPECT_EQ(**answer, QStringLiteral("entered"));
    // The notice arrives in errors, apart from the sheets in seen. Only its beginning is compared,
    // which leaves the rest of the text free to vary.
    ASSERT_EQ(presenter->errors.size(), 1);
    EXPECT_TRUE(presenter->errors.first().startsWith(QStringLiteral("The Cloud Sync password could not be saved.")))
        << presenter->errors.first().toStdString();
}

// Token questions go to the document's sign-in; without stored credentials it fails, and the
// failure is the service-account domain's.
TEST_F(DocumentAnswersTests, TokenErrorsGoToTheServiceAccountDomain)
{
    // The optional tells whether the callback has run; the error inside tells how it ended, since
    // a null orv::Error would mean success.
    std::optional<orv::Error> directAccess;
    document->credentials().directAccessOperationRequestsAuthenticationToken(
        [&directAccess](std::shared_ptr<ORVCAuthenticationToken> token, const orv::Error& error) {
            EXPECT_FALSE(token);
            directAccess = error;
        });
    ASSERT_TRUE(processEventsUntil([&] { return directAccess.has_value(); }));
    EXPECT_FALSE(directAccess->isNull());
    const auto recorded = document->documentStatus()->statusErrorForDomain(ORVDocumentStatusDomain::serviceAccountSignIn);
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->error().code(), directAccess->code());

    // Clears the first question's record, so the last check can be met only by an error the second
    // question records.
    document->documentStatus()->clearAllStatusErrors();
    std::optional<QString> tokenText;
    // This callback receives just a text. A failed sign-in shows there as an empty token, and the
    // error itself is found in the document's status.
    document->credentials().syncOperationDidFailAuthentication([&tokenText](const QString& token) { tokenText = token; });
    ASSERT_TRUE(processEventsUntil([&] { return tokenText.has_value(); }));
    EXPECT_TRUE(tokenText->isEmpty());
    EXPECT_TRUE(document->documentStatus()->statusErrorForDomain(ORVDocumentStatusDomain::serviceAccountSignIn));
}

// The three sheets as a person sees them (the document has no window here: they open on their own).
TEST_F(DocumentAnswersTests, PicturesOfTheCredentialAndSyncPasswordSheets)
{
    // From here on real dialogs open instead of scripted answers being given, so each sheet stays
    // up until the test closes it.
    presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    // A QPointer becomes null when its dialog is deleted, so the waits below can test it without
    // touching a deleted sheet.
    QPointer<QDialog> shown;
    QObject::connect(document.get(), &ORVDocument::credentialsSheetShown, document.get(), [&shown](QDialog* sheet) { shown = sheet; });
    const auto picture = [&](const QString& name) {
        // A failed ASSERT leaves just this lambda, not the test; the caller then goes on to its
        // own wait for the answer.
        ASSERT_TRUE(processEventsUntil([&] { return shown && shown->isVisible(); }));
        const RenderedFiles files = renderWidget(shown, name);
        EXPECT_FALSE(files.picture.isEmpty());
        EXPECT_FALSE(widgetTextDump(shown).contains(QStringLiteral("[clipped]"))) << widgetTextDump(shown).toStdString();
        // Rejecting answers the question as Cancel, which lets the caller's wait end. The pointer
        // is then cleared so that the next picture waits for a new sheet.
        shown->reject();
        shown = nullptr;
    };

    const auto ofx = askForOFXCredentials(0);
    // The dialog has to exist before its user name field can be looked up and filled for the
    // picture.
    ASSERT_TRUE(processEventsUntil([&] { return bool(shown); }));
    if (auto* name = shown->findChild<QLineEdit*>(QLatin1String(ORVAuthenticationWindowController::usernameName)))
        name->setText(QStringLiteral("jsmith"));
    picture(QStringLiteral("Shell/ofx-credentials-sheet"));
    // Waiting for the cancelled answer finishes this question before the next one is asked, so two
    // sheets are not open at once.
    ASSERT_TRUE(processEventsUntil([&] { return ofx->has_value(); }));

    const auto first = askForSyncPassword(0);
    picture(QStringLiteral("Shell/sync-password-sheet"));
    ASSERT_TRUE(processEventsUntil([&] { return first->has_value(); }));

    // A stored password together with a failure count of 1 brings up the "Incorrect" wording; the
    // question before had neither.
    ASSERT_TRUE(setSyncedDocumentPassword(*document->keyStore(), QStringLiteral("old"), DocumentAnswersTestsSynced));
    const auto failed = askForSyncPassword(1);
    picture(QStringLiteral("Shell/sync-password-incorrect-sheet"));
    ASSERT_TRUE(processEventsUntil([&] { return failed->has_value(); }));
}
