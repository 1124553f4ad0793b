// The OFX sign-in step in its window, on a screen of the test's own, for sources of each kind:
// the form and what it asks for, "Sign in" enabled once it is filled in, and what the step shows
// for each answer of the bank (the password change, the red error line, an error sheet, no
// accounts found).
#include "OnlineBanking/Controllers/ORVAccountOFXLoginStep.h"
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/Presenters/ORVAccountSourceInfo.h"
#include "OnlineBanking/Views/ORVAccountOFXLoginView.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocument.h"

#include "app/Shell/RefreshTestSupport.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "lib/Foundation/Progress/ManualDisplayScheduler.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "BankServices/Catalogue/ORVCBankServicesConnectionData.h"
#include "BankServices/Catalogue/ORVCBankServicesSiteData.h"
#include "BankServices/Catalogue/ORVCBankServicesSourceData.h"
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include "support/FakeHttpServer.h"
#include "support/FakeOfxServer.h"
#include "support/TestPaths.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Drives the sign-in step through a complete assistant run instead of building it by itself. The
// fixture writes a one-step process and its screen into a temporary folder, and start() puts
// sources, site and accounting context into a session before it opens the window on it. From there
// a test either hands the step a ready-made answer or clicks the button against a local server. A
// run that has ended is seen through the code that runModal's callback leaves in result. The
// metatype declared here lets start() keep the site data in the session as a QVariant.
Q_DECLARE_METATYPE(ORVCBankServicesSiteDataRef)

namespace {

// A service answer's object of that class with those values.
template <typename Object>
std::shared_ptr<Object> loginStepObject(const QVariantMap& data)
{
    auto object = std::make_shared<Object>();
    object->setData(data);
    return object;
}

// Builds a source as the catalogue would deliver it, with its connection. Both labels differ from
// plain "user name" and "password" wording, so a test that reads them on the form proves that they
// came from the connection. The default address is on the local host and serves the tests that
// feed in answers themselves; the test that really signs in passes its fake server's address.
ORVAccountSourceInfoRef loginSource(const QString& type, bool listsAccounts, const QString& id = QStringLiteral("77"),
                                    const QString& server = QStringLiteral("https://127.0.0.1:9/ofx"))
{
    QVariantMap connection{{QStringLiteral("connectionId"), QStringLiteral("c1")},
                           {QStringLiteral("url"), server},
                           {QStringLiteral("org"), QStringLiteral("FAKEBANK")},
                           {QStringLiteral("fid"), QStringLiteral("1234")},
                           {QStringLiteral("usernameLabel"), QStringLiteral("Member Number")},
                           {QStringLiteral("passwordLabel"), QStringLiteral("PIN")},
                           {QStringLiteral("registrationPhone"), QStringLiteral("1-800-555-0100")},
                           {QStringLiteral("registrationUrl"), QStringLiteral("https://enrol.example/ofx")}};
    // The key is left out when the bank lists accounts, because a missing value counts as support.
    // Only an explicit "NO" makes the step ask for the account fields up front.
    if (!listsAccounts)
        connection.insert(QStringLiteral("supportsAccountInfoMessage"), QStringLiteral("NO"));
    return std::make_shared<ORVAccountSourceInfo>(
        loginStepObject<ORVCBankServicesSourceData>(QVariantMap{{QStringLiteral("sourceId"), id}, {QStringLiteral("type"), type}}),
        loginStepObject<ORVCBankServicesConnectionData>(connection));
}

// Owns everything that one assistant run needs. The order of the members matters: they are built
// from top to bottom and destroyed in reverse, so the presenter exists before the environment that
// takes it, and the modules are registered before the document is made.
class OFXLoginStep : public testing::Test {
protected:
    void SetUp() override
    {
        // setShared returns the presenter that was in place, and TearDown puts that one back.
        // Sheets raised during a test therefore land in this fixture's alerts and not on the
        // screen.
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        orv::Error error;
        // A failed assertion in SetUp skips the test body, but TearDown still runs. That is why
        // TearDown checks the controller before it uses it.
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error));
        ASSERT_TRUE(folder.isValid());
        // The process has a single real step, created by its class name. Its "next" transition
        // ends the run, so a result that gets a value shows that the step went on.
        write(QStringLiteral("ofx-login-test.states"), R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="login">
  <step id="login" firststep="sign-in">
    <step id="sign-in">
      <representedobject type="ORVAccountOFXLoginStep"><property key="screen" string="ofx-login"/></representedobject>
      <transition value="next" end="found"/>
    </step>
  </step>
</process>
)");
        // The screen gives the placeholder that the login view fills and the default button that
        // triggers the sign-in. The title here is replaced by the step: the tests read "Sign in to
        // First Bank" where the file says "Sign In to Your Bank".
        write(QStringLiteral("ofx-login-test.screens"), R"(<?xml version="1.0" encoding="UTF-8"?>
<layout>
  <screen id="ofx-login" title="Sign In to Your Bank">
    <panel inset="8:8:8:8"><placeholder id="account-ofx-login" maxSize="4000:300"/></panel>
    <navbutton buttonAction="performLogin:" defaultButton="YES">Sign in</navbutton>
  </screen>
</layout>
)");
        // Has to be set before a session is made by name, since the name is looked up in this
        // folder.
        orvSetAssistantResourceFolder(folder.path());
    }

    void TearDown() override
    {
        // The window goes first, then the controller, then the session that the controller was
        // built on.
        if (controller)
            controller->window()->close();
        controller.reset();
        session.reset();
        // Objects given to deleteLater are normally deleted by a running event loop, and none runs
        // here. Sending these events by hand destroys them while the fixture's presenter, modules
        // and document still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        orvSetAssistantResourceFolder(ORVAssistantResourceDefaultFolder);
        ORVMSheetPresenter::setShared(previousPresenter);
    }

    void write(const QString& name, const QByteArray& content)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Opens the assistant on the given sources and returns its login step, or null when the
    // session can't be made or the step doesn't come up in time. Callers assert on the pointer
    // before using it. It may be called several times in a test; each call ends the former run,
    // which makes step pointers from earlier calls stale.
    ORVAccountOFXLoginStep* start(const ORVAccountSourceInfoList& sources, const std::function<void(ORVMAssistantSession&)>& prepare = {})
    {
        if (controller)
            controller->window()->close();
        controller.reset();
        // Cleared after the old window is closed, so that a code left by an earlier run can't be
        // taken for the end of the new one.
        result.reset();
        session = orvSessionWithResourceNamed(QStringLiteral("ofx-login-test"));
        if (!session)
            return nullptr;
        // The session is filled before the controller is made, because the step reads its sources
        // and site from there when it builds the form and the title.
        orvSetSessionAccountingContext(*session, document.accountingContext());
        orvSetSessionSelectedSources(*session, sources);
        session->data().insert(
            QStringLiteral("siteData"),
            QVariant::fromValue(loginStepObject<ORVCBankServicesSiteData>(
                QVariantMap{{QStringLiteral("siteId"), QStringLiteral("s1")}, {QStringLiteral("name"), QStringLiteral("First Bank")}})));
        // Runs after the standard values are in and before the controller exists, so a test can
        // add to them or replace them in time for the step to see them.
        if (prepare)
            prepare(*session);
        controller = std::make_unique<ORVMAssistantWindowController>(session, clock);
        controller->window()->resize(640, 460);
        // Returns while the assistant is still open; the code arrives later through the callback.
        // This lets the test go on working with the window from outside.
        controller->runModal([this](int code) { result = code; });
        QElapsedTimer guard;
        guard.start();
        // The step appears through the event loop, so events are handled in slices of up to 20 ms
        // until it is there. The limit of 20 seconds turns a step that never comes into a null
        // return instead of a test that hangs.
        while (!step() && guard.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(apptest::waitForPostedEvents());
        return step();
    }

    // Null when there is no controller, and also when the current step is of another class, as the
    // cast checks the type at run time.
    ORVAccountOFXLoginStep* step() const
    {
        return controller ? qobject_cast<ORVAccountOFXLoginStep*>(controller->currentAssistantStep()) : nullptr;
    }

    // Null when no screen is up or when none of its buttons is the default one.
    QPushButton* defaultButton() const
    {
        ORVMAssistantScreen* screen = controller ? controller->currentScreen() : nullptr;
        for (QPushButton* button : screen ? screen->buttons() : QList<QPushButton*>())
            if (button->isDefault())
                return button;
        return nullptr;
    }

    // Looks the editor up in the form as it is now, and gives null when the form has no such row;
    // tests use that to prove a field absent. The step itself must exist. Look fields up again
    // after the form changes rather than keeping the pointer.
    QLineEdit* field(const char* name) const { return step()->loginView()->field(QString::fromLatin1(name)); }

    void type(const char* name, const QString& text)
    {
        QLineEdit* editor = field(name);
        ASSERT_TRUE(editor) << name;
        // setText raises textChanged but not textEdited, so a form that listened only to the
        // latter would miss values set here.
        editor->setText(text);
    }

    void render(const QString& name)
    {
        // Rows added to a shown form are shown by the event loop.
        ASSERT_TRUE(apptest::waitForPostedEvents());
        apptest::renderWidget(controller->window(), QStringLiteral("OnlineBanking/") + name);
    }

    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    // Read through the environment's lambda at the time of each query, not copied when the
    // environment is made. A test can therefore change it in its body.
    Qt::KeyboardModifiers heldModifiers = Qt::NoModifier;
    // Takes the standard test environment and replaces only the keyboard query, so that keys
    // really held on the machine running the tests have no influence.
    ORVApplicationEnvironment environment = [this] {
        ORVApplicationEnvironment made = apptest::testEnvironment(presenter);
        made.setKeyboardModifiers([this] { return heldModifiers; });
        return made;
    }();
    apptest::RegisteredModules modules{environment};
    std::shared_ptr<ManualDisplayScheduler> clock = std::make_shared<ManualDisplayScheduler>();
    ORVDocument document;
    QTemporaryDir folder;
    ORVMAssistantSessionPtr session;
    std::unique_ptr<ORVMAssistantWindowController> controller;
    // Empty as long as the assistant runs; set once by runModal's callback.
    std::optional<int> result;
};

TEST_F(OFXLoginStep, TheFormAsksForWhatTheBankNeedsAndSignInWaitsForIt)
{
    struct Case {
        const char* what;
        const char* type;
        bool listsAccounts;
        QStringList labels;
        QList<const char*> needed; // filled one by one; "Sign in" is on after the last
        const char* picture;
    };
    // "Account Type" and "Routing Number" are asked for a bank account alone. The type row is
    // among the labels but not among the needed fields, because "Sign in" comes on without
    // touching it.
    const Case cases[] = {
        {"a bank that lists accounts", "BANK", true, {"Member Number", "PIN"}, {"ofxUserId", "ofxPassword"}, "ofx-login-sign-in"},
        {"a bank account",
         "BANK",
         false,
         {"Member Number", "PIN", "Account Type", "Account Number", "Routing Number"},
         {"ofxUserId", "ofxPassword", "ofxAccountNumber", "ofxRoutingNumber"},
         "ofx-login-bank"},
        {"a credit card",
         "CREDITCARD",
         false,
         {"Member Number", "PIN", "Account Number"},
         {"ofxUserId", "ofxPassword", "ofxAccountNumber"},
         "ofx-login-card"},
        {"an investment account",
         "INVESTMENT",
         false,
         {"Member Number", "PIN", "Account Number"},
         {"ofxUserId", "ofxPassword", "ofxAccountNumber"},
         "ofx-login-investment"},
        {"a loan asks for nothing more", "LOAN", false, {"Member Number", "PIN"}, {"ofxUserId", "ofxPassword"}, nullptr},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        ORVAccountOFXLoginStep* login = start({loginSource(QString::fromLatin1(item.type), item.listsAccounts)});
        ASSERT_TRUE(login);
        // This follows the connection and not the source type. The loan case has it true as well,
        // although a loan adds no rows to the form.
        EXPECT_EQ(login->requiresExtendedAuth(), !item.listsAccounts);
        EXPECT_EQ(controller->currentScreen()->title().value_or(QString()).toStdString(), "Sign in to First Bank");
        QStringList labels;
        for (QLabel* label : login->loginView()->rowLabels())
            labels.append(label->text());
        // Compares the order of the rows too, not just which ones are there.
        EXPECT_EQ(labels, item.labels);
        EXPECT_EQ(field("ofxPassword")->echoMode(), QLineEdit::Password);
        ASSERT_TRUE(defaultButton());
        EXPECT_EQ(defaultButton()->text().toStdString(), "Sign in");
        // The button is checked before each field is filled and once after the last. For the
        // credit card that means off before user, password and account number, then on. The same
        // "4321" goes into all of them, so being filled is enough: even the routing number needs
        // no particular length to enable the button.
        for (const char* name : item.needed) {
            EXPECT_FALSE(defaultButton()->isEnabled()) << "before " << name;
            type(name, QStringLiteral("4321"));
        }
        EXPECT_TRUE(defaultButton()->isEnabled());
        if (item.picture)
            render(QString::fromLatin1(item.picture));
    }
}

TEST_F(OFXLoginStep, TheBanksAnswersAreShownInTheFormOrAsASheet)
{
    // One step goes through all the answers in turn, so each block starts from the state that the
    // one before it left. The answers are handed straight to the step, with no server involved;
    // the number after them is the count of accounts found.
    ORVAccountOFXLoginStep* login = start({loginSource(QStringLiteral("BANK"), true)});
    ASSERT_TRUE(login);
    using ORVAccountOFXSignIn::Answer;
    using ORVAccountOFXSignIn::Outcome;

    // A refusal with the server's message: in the red line, and the sign-in form again.
    login->accountSearchAnswered(
        Answer{Outcome::Refused, orv::Error::make(ORVCOFXServiceErrorDomain, 15500, QStringLiteral("<b>Wrong PIN</b>")), true}, 0);
    EXPECT_EQ(login->form(), ORVAccountOFXLoginStep::Form::SignIn);
    EXPECT_EQ(login->loginView()->errorLine()->text().toStdString(), "<b>Wrong PIN</b>");
    // The text comes from the server. As plain text its tags show as characters instead of
    // changing how the line looks.
    EXPECT_EQ(login->loginView()->errorLine()->textFormat(), Qt::PlainText);
    render(QStringLiteral("ofx-login-error-line"));

    // The network: a sheet in words and no error line.
    login->accountSearchAnswered(Answer{Outcome::Failed, orv::Error::make(orv::NSURLErrorDomain, -1004, QStringLiteral("refused")), false},
                                 0);
    // The refusal above had left its message in the line, so this also proves that a later answer
    // clears it.
    EXPECT_TRUE(login->errorMessage().isEmpty());
    EXPECT_TRUE(login->loginView()->errorLine()->isHidden());
    // Must stop the test when nothing was presented, since last() may not be called on an empty
    // list.
    ASSERT_FALSE(presenter->alerts.isEmpty());
    EXPECT_EQ(presenter->alerts.last().toStdString(), "An error occurred while attempting to sign on. Please try again.");

    // A new password is demanded: the password-change form, empty.
    login->accountSearchAnswered(Answer{Outcome::PasswordChangeRequired, orv::Error::make(ORVCOFXServiceErrorDomain, 15000, {}), true}, 0);
    EXPECT_EQ(login->form(), ORVAccountOFXLoginStep::Form::PasswordChange);
    EXPECT_EQ(controller->currentScreen()->title().value_or(QString()).toStdString(), "Change password for First Bank");
    // The screen's default button is used again with a new text, so the Return key now changes the
    // password.
    EXPECT_EQ(defaultButton()->text().toStdString(), "Change Password");
    ASSERT_TRUE(field("ofxNewPassword"));
    EXPECT_TRUE(field("ofxNewPassword")->text().isEmpty());
    EXPECT_EQ(field("ofxRepeatPassword")->echoMode(), QLineEdit::Password);
    render(QStringLiteral("ofx-login-password-change"));

    // Different or empty new passwords are refused in words, both fields emptied.
    for (const auto& [first, second] : {std::pair{"new-one", "new-two"}, std::pair{"", ""}}) {
        type("ofxNewPassword", QString::fromLatin1(first));
        type("ofxRepeatPassword", QString::fromLatin1(second));
        // Called directly, so the check inside the method is tested whatever state the button is
        // in.
        login->performPasswordChange();
        EXPECT_EQ(login->errorMessage().toStdString(), "Passwords do not match");
        EXPECT_TRUE(field("ofxNewPassword")->text().isEmpty());
        EXPECT_TRUE(field("ofxRepeatPassword")->text().isEmpty());
    }

    // In the change, a refused sign-on goes back to the sign-in form, another refusal stays.
    login->passwordChangeAnswered(
        Answer{Outcome::Refused, orv::Error::make(ORVCOFXServiceErrorDomain, 2000, QStringLiteral("Try later")), false});
    // The two refusals differ in the answer's last value, which says whether the sign-on itself
    // was refused. With false the user stays here and can try again; with true the old credentials
    // no longer hold and the sign-in form returns.
    EXPECT_EQ(login->form(), ORVAccountOFXLoginStep::Form::PasswordChange);
    EXPECT_EQ(login->errorMessage().toStdString(), "Try later");
    login->passwordChangeAnswered(
        Answer{Outcome::Refused, orv::Error::make(ORVCOFXServiceErrorDomain, 15500, QStringLiteral("Signed off")), true});
    EXPECT_EQ(login->form(), ORVAccountOFXLoginStep::Form::SignIn);
    EXPECT_EQ(login->errorMessage().toStdString(), "Signed off");
    // None of these answers may end the assistant; the user still has something to correct.
    EXPECT_FALSE(result.has_value());
}

TEST_F(OFXLoginStep, NoAccountsFoundAsksForTheAccountOnlyWhereThatHelps)
{
    using ORVAccountOFXSignIn::Answer;
    using ORVAccountOFXSignIn::Outcome;
    // The search itself succeeded. Whether it found anything is told by the separate count, so the
    // same answer serves with 0 and with 1 below.
    const Answer found{Outcome::Succeeded, {}, false};

    // A bank source: the account fields appear.
    ORVAccountOFXLoginStep* login = start({loginSource(QStringLiteral("BANK"), true)});
    ASSERT_TRUE(login);
    login->accountSearchAnswered(found, 0);
    // The source was made as one that lists accounts, so this was false at the start; the empty
    // answer switched it on and added the rows.
    EXPECT_TRUE(login->requiresExtendedAuth());
    EXPECT_EQ(login->errorMessage().toStdString(), "Please provide the requested account information.");
    EXPECT_TRUE(field("ofxRoutingNumber"));

    // A loan source has no account fields: the form stays and says so.
    login = start({loginSource(QStringLiteral("LOAN"), true)});
    ASSERT_TRUE(login);
    login->accountSearchAnswered(found, 0);
    // Switching to account fields would leave a loan's form unchanged and the user with nothing to
    // fill in, so the step keeps its state and changes only the message.
    EXPECT_FALSE(login->requiresExtendedAuth());
    EXPECT_EQ(login->errorMessage().toStdString(), "No accounts were found at this institution with these credentials.");
    EXPECT_FALSE(field("ofxAccountNumber"));
    EXPECT_FALSE(result.has_value());

    // Two sources go on with nothing found; one account found goes on.
    login = start({loginSource(QStringLiteral("BANK"), true), loginSource(QStringLiteral("CREDITCARD"), true, QStringLiteral("78"))});
    ASSERT_TRUE(login);
    login->accountSearchAnswered(found, 0);
    // The run ends through the event loop, not inside accountSearchAnswered, so the result has to
    // be waited for.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result.has_value());
    login = start({loginSource(QStringLiteral("BANK"), true)});
    ASSERT_TRUE(login);
    // Same source as in the first case, where a count of 0 kept the user on the form. The count of
    // 1 alone makes the step go on.
    login->accountSearchAnswered(found, 1);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result.has_value());
}

// Verify mode: an account already connected through source "77" is checked again. The sign-in
// asks for nothing but the credentials, checks them once at the server, downloads into every
// account of that source through the document and goes on.
TEST_F(OFXLoginStep, VerifyModeChecksTheCredentialsOnceAndDownloadsIntoTheSourcesAccounts)
{
    orvtest::FakeOfxServer server(orvtest::sharedTestDataDir() + QStringLiteral("/ofx"));
    ASSERT_TRUE(server.start());
    orvtest::FakeHttpServer::trustTestAuthority();
    const auto factory = std::make_shared<refreshtest::Factory>();
    // Replaces the real download. The factory records each request, so the test can count the
    // downloads and read which accounts they were for.
    document.refresher().setRefreshOperationFactory(factory);

    const auto context = document.accountingContext();
    QStringList accountIDs;
    // Set only by the last line of the block. A failed assertion in there leaves just the lambda,
    // so without this flag the test would carry on with half of its accounts.
    bool committed = false;
    orv::Error error;
    context->performBlockAndWait([&] {
        const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
        const auto imports = importContextExtension(*context);
        const struct {
            // Three accounts belong to source "77" and one to "99". The last must turn up neither
            // in the step's list nor in the download.
            const char* name;
            const char* source;
        } accounts[] = {{"Checking", "77"}, {"Savings", "77"}, {"Card", "77"}, {"Elsewhere", "99"}};
        for (const auto& item : accounts) {
            const auto account =
                ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, QString::fromLatin1(item.name), false,
                                                                   usd, QString(), context->managedObjectContext(), &error);
            ASSERT_TRUE(account);
            // Appended before the account number is made from the list's size, so the numbers run
            // from "1001" for Checking to "1004" for Elsewhere.
            accountIDs.append(account->uniqueId());
            ASSERT_TRUE(imports->insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
                account->uniqueId(), 1, QStringLiteral("100%1").arg(accountIDs.size()), QStringLiteral("021000021"), 1, {}, {}, {},
                QString::fromLatin1(item.source), QString()));
        }
        committed = context->commitChanges(&error);
    });
    ASSERT_TRUE(committed) << error.debugDescription().toStdString();

    // Alt held changes nothing in verify mode.
    heldModifiers = Qt::AltModifier;
    // The connection is one that can't list accounts, which would normally bring up the account
    // fields. This makes the check below meaningful: it is the verify mode that keeps them away.
    ORVAccountOFXLoginStep* login = start({loginSource(QStringLiteral("BANK"), false, QStringLiteral("77"), server.url().toString())},
                                          [&](ORVMAssistantSession& started) {
                                              orvSetSessionDocument(started, &document);
                                              // The check is an accounting operation: it runs on the document's input queue.
                                              started.setOperationQueue(document.accountingEngine()->makeNewInputQueue());
                                              // The second account is chosen on purpose, so that
                                              // moving the selected one to the front is visible in
                                              // the order.
                                              started.data().insert(QStringLiteral("selectedPrimaryAccountID"), accountIDs[1]);
                                          });
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->shouldVerifyCredentials());
    EXPECT_FALSE(login->requiresExtendedAuth()) << "the connection is known: no account fields";
    // The selected account comes first and the others keep their order: Savings, then Checking and
    // Card.
    EXPECT_EQ(login->primaryAccountsForSelectedSite(), (QStringList{accountIDs[1], accountIDs[0], accountIDs[2]}));
    type("ofxUserId", QStringLiteral("member"));
    type("ofxPassword", QStringLiteral("secret"));
    ASSERT_TRUE(defaultButton()->isEnabled());
    // A real click, so the path from the screen's button action to the step is covered as well.
    defaultButton()->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }))
        << "the step went on with \"next\"; error line \"" << login->errorMessage().toStdString() << "\", sheets \""
        << presenter->alerts.join(QStringLiteral(" | ")).toStdString() << "\", server asked " << server.postedKinds().size()
        << " times, downloads " << factory->ofxRequests.size();

    EXPECT_FALSE(server.postedKinds().contains(orvtest::FakeOfxServer::RequestKind::AccountInformation)) << "no discovery";
    EXPECT_FALSE(server.postedKinds().isEmpty()) << "the credentials were checked at the server";
    // Three accounts but one request: they are downloaded together. The assertion also guards the
    // access to the first element.
    ASSERT_EQ(factory->ofxRequests.size(), 1) << "one document download";
    QStringList refreshed = factory->ofxRequests[0].primaryAccountIDs;
    // Both lists are sorted, because which accounts are refreshed matters here and their order
    // doesn't.
    refreshed.sort();
    QStringList expected{accountIDs[0], accountIDs[1], accountIDs[2]};
    expected.sort();
    EXPECT_EQ(refreshed, expected);
    for (const QByteArray& request : server.postedRequests())
        EXPECT_TRUE(request.contains("<USERPASS>secret")) << "signed on with the typed password";
}

// The import with nothing chosen imports nothing, ends with "success", and the sign-in's
// credentials leave the session.
TEST_F(OFXLoginStep, AnImportOfNoAccountsSucceedsWithNothingCreated)
{
    // Written into the folder that SetUp has already named, so the session finds it like the login
    // process. "success" is the only transition, which means that reaching the end proves this
    // outcome.
    write(QStringLiteral("ofx-import-test.states"), R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="import">
  <step id="import" firststep="run">
    <step id="run">
      <representedobject type="ORVMAssistantActionStep">
        <property key="action" string="performImportSelectedOFXAccounts:"/>
        <property key="screen" string="working"/>
      </representedobject>
      <transition value="success" end="finished"/>
    </step>
  </step>
</process>
)");
    write(QStringLiteral("ofx-import-test.screens"), R"(<?xml version="1.0" encoding="UTF-8"?>
<layout>
  <screen id="working" title="Setting Up the Account"/>
</layout>
)");
    // Set up by hand and not with start(), which would wait for a login step that this process
    // doesn't have.
    session = orvSessionWithResourceNamed(QStringLiteral("ofx-import-test"));
    ASSERT_TRUE(session);
    orvSetSessionAccountingContext(*session, document.accountingContext());
    // The import works on the document's accounting data, so its operations go to an input queue
    // of that document's engine.
    session->setOperationQueue(document.accountingEngine()->makeNewInputQueue());
    orvSetSessionSelectedSources(*session, {loginSource(QStringLiteral("BANK"), true)});
    (void)ORVAccountOFXSignIn::credentials(*session, QStringLiteral("member"), QStringLiteral("secret"));
    controller = std::make_unique<ORVMAssistantWindowController>(session, clock);
    controller->runModal([this](int code) { result = code; });
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }))
        << "sheets: " << presenter->alerts.join(QStringLiteral(" | ")).toStdString();
    // An import with nothing to do must also be silent: no error sheet on the way to "success".
    EXPECT_TRUE(presenter->alerts.isEmpty()) << presenter->alerts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(orvSessionCreatedAccounts(*session).isEmpty());
    EXPECT_FALSE(ORVAccountOFXSignIn::hasCredentials(*session));
}

// Without a connection of the selected account, or without a selected account, the step discovers.
TEST_F(OFXLoginStep, AnAccountWithoutConnectionIsNotVerified)
{
    const auto context = document.accountingContext();
    QString accountID;
    // The account gets no import information, which is what sets it apart from those in the verify
    // test.
    context->performBlockAndWait([&] {
        const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
        const auto account = ORVCAccountingAccountBase::insertNewAccountOfClass(
            ORVCAccountClassChecking, nullptr, QStringLiteral("Checking"), false, usd, QString(), context->managedObjectContext(), nullptr);
        ASSERT_TRUE(account);
        accountID = account->uniqueId();
    });
    // Three ways to have nothing to verify: no selection, an existing account without a
    // connection, and an id that belongs to no account.
    for (const QString& selected : {QString(), accountID, QStringLiteral("no-such-account")}) {
        SCOPED_TRACE(selected.toStdString());
        ORVAccountOFXLoginStep* login = start({loginSource(QStringLiteral("BANK"), true)}, [&](ORVMAssistantSession& started) {
            // For the first case the key is left out altogether instead of being stored as an
            // empty text.
            if (!selected.isEmpty())
                started.data().insert(QStringLiteral("selectedPrimaryAccountID"), selected);
        });
        ASSERT_TRUE(login);
        EXPECT_FALSE(login->shouldVerifyCredentials());
        EXPECT_TRUE(login->primaryAccountsForSelectedSite().isEmpty());
    }
}

} // namespace
