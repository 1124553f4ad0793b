// The Tallora ID's sign-in assistant in its window against the fake account service: the sign-in
// with its outcomes, the lost password, the confirmation mail again; and the actions with which
// another assistant makes sure of a sign-in.
#include "app/OnlineBanking/IdentityTestSupport.h"

#include "OnlineBanking/Controllers/ORVIdentityLoginSteps.h"
#include "OnlineBanking/Views/ORVIdentityFormView.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using identitytest::alice;
using identitytest::alicePassword;

class IdentityLogin : public identitytest::IdentityTest {
protected:
    ORVIdentityLoginStep* start(bool withController = true)
    {
        run(QStringLiteral("orv-identity-login"), [this, withController](ORVMAssistantSession& made) {
            orvSetSessionAuthenticationController(made, withController ? controller : nullptr);
        });
        return waitForStep<ORVIdentityLoginStep>();
    }

    static void type(ORVIdentityFormView* view, const QString& field, const QString& text)
    {
        QLineEdit* editor = view->field(field);
        ASSERT_TRUE(editor) << field.toStdString();
        editor->setText(text);
    }

    QVariantMap data() const { return session->data(); }
};

// What the user typed, what the service answered, and what the sign-in did with it.
TEST_F(IdentityLogin, SignInOutcomes)
{
    struct Case {
        const char* name;
        QString login;
        QString password;
        bool withController;
        std::function<void(IdentityLogin&)> arrange;
        int requests;
        const char* errorLine; // null: the step was left
    };
    const QList<Case> cases = {
        {"missing password", alice, QString(), true, {}, 0, "Please provide a login ID and password."},
        {"missing login", QString(), alicePassword, true, {}, 0, "Please provide a login ID and password."},
        {"refused", alice, QStringLiteral("wrong"), true, {}, 1, "Invalid login and password combination."},
        {"no controller", alice, alicePassword, false, {}, 0, "Tallora ID sign-in is not available."},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const int before = int(server.requests().size());
        ORVIdentityLoginStep* step = start(item.withController);
        ASSERT_TRUE(step);
        session->data().insert(QStringLiteral("username"), QStringLiteral("earlier"));
        type(step->formView(), ORVIdentityLoginStep::loginField, item.login);
        type(step->formView(), ORVIdentityLoginStep::passwordField, item.password);
        ASSERT_TRUE(press(QStringLiteral("Sign In")));
        if (item.requests > 0) {
            // The line and the service's request count both: the step shows the reply once it came.
            ASSERT_TRUE(apptest::processEventsUntil([&] {
                return step->errorMessage() == QString::fromUtf8(item.errorLine) && int(server.requests().size()) - before == item.requests;
            })) << step->errorMessage().toStdString()
                << " after " << server.requests().size() << " requests";
        }
        ASSERT_TRUE(apptest::processEventsUntil([&] { return step->errorMessage().toStdString() == item.errorLine; }));
        EXPECT_EQ(step->errorMessage().toStdString(), item.errorLine);
        EXPECT_EQ(step->formView()->errorLine()->text().toStdString(), item.errorLine);
        EXPECT_TRUE(step->formView()->errorLine()->isVisibleTo(step->formView()));
        EXPECT_EQ(int(server.requests().size()) - before, item.requests);
        EXPECT_EQ(currentStep<ORVIdentityLoginStep>(), step) << "the sign-in stays";
        for (const char* key : {"username", "password", "authenticationToken"})
            EXPECT_FALSE(data().contains(QString::fromLatin1(key))) << key;
    }
    render(QStringLiteral("identity-login-error"));
}

TEST_F(IdentityLogin, AcceptedSignInLeavesTheTokenAndCredentialsInTheSession)
{
    ORVIdentityLoginStep* step = start();
    ASSERT_TRUE(step);
    type(step->formView(), ORVIdentityLoginStep::loginField, alice);
    type(step->formView(), ORVIdentityLoginStep::passwordField, alicePassword);
    ASSERT_TRUE(press(QStringLiteral("Sign In")));
    ASSERT_TRUE(ended()) << step->errorMessage().toStdString() << " after " << server.requests().size() << " requests";
    EXPECT_EQ(*result, int(ORVMAssistantSessionEndCodeFinished));
    EXPECT_EQ(endTransition.value_or(QString()).toStdString(), "done");
    const auto token = orvSessionAuthenticationToken(*session);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->tokenString().toStdString(), "token-1");
    EXPECT_EQ(data().value(QStringLiteral("username")).toString(), alice);
    EXPECT_EQ(data().value(QStringLiteral("password")).toString(), alicePassword);
    EXPECT_EQ(authenticationPasswordForUser(*store, alice), alicePassword) << "the controller keeps a good password";
    EXPECT_TRUE(presenter->alerts.isEmpty());
    ASSERT_EQ(server.requests(QStringLiteral("sessions")).size(), 1);
    EXPECT_EQ(
        orvtest::FakeServiceAccountServer::attribute(server.requests(QStringLiteral("sessions")).first().body, QStringLiteral("login")),
        alice);
}

// A sign-in that works although the key store refuses the password: the error is shown, and the
// user goes on signed in once it is dismissed.
TEST_F(IdentityLogin, APasswordTheKeyStoreRefusesIsShownThenTheSignInGoesOn)
{
    ORVIdentityLoginStep* step = start();
    ASSERT_TRUE(step);
    keychain->setFailureStatus(orv::errSecNotAvailable);
    type(step->formView(), ORVIdentityLoginStep::loginField, alice);
    type(step->formView(), ORVIdentityLoginStep::passwordField, alicePassword);
    ASSERT_TRUE(press(QStringLiteral("Sign In")));
    ASSERT_TRUE(ended());
    keychain->setFailureStatus(orv::errSecSuccess);
    EXPECT_EQ(*result, int(ORVMAssistantSessionEndCodeFinished));
    ASSERT_EQ(presenter->alerts.size(), 1) << "the storing error as a sheet";
    EXPECT_FALSE(presenter->alerts.first().isEmpty());
    EXPECT_TRUE(orvSessionAuthenticationToken(*session));
}

// An account that waits for its address to be confirmed leads to the confirmation mail; sending
// it needs both values and comes back to the sign-in.
TEST_F(IdentityLogin, ALockedAccountAsksForTheConfirmationMailAgain)
{
    auto waiting = identitytest::aliceAccount();
    waiting.confirmed = false;
    server.addAccount(waiting);
    ORVIdentityLoginStep* step = start();
    ASSERT_TRUE(step);
    type(step->formView(), ORVIdentityLoginStep::loginField, alice);
    type(step->formView(), ORVIdentityLoginStep::passwordField, alicePassword);
    ASSERT_TRUE(press(QStringLiteral("Sign In")));
    auto* resend = waitForStep<ORVIdentityResendEmailConfirmationStep>();
    ASSERT_TRUE(resend);
    EXPECT_FALSE(orvSessionAuthenticationToken(*session));
    render(QStringLiteral("identity-resend-confirmation"));

    const qsizetype before = server.requests().size();
    type(resend->formView(), ORVIdentityResendEmailConfirmationStep::loginField, alice);
    ASSERT_TRUE(press(QStringLiteral("Send")));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(server.requests().size(), before) << "without an address nothing is sent";

    type(resend->formView(), ORVIdentityResendEmailConfirmationStep::emailField, QStringLiteral("someone@example.com"));
    ASSERT_TRUE(press(QStringLiteral("Send")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return presenter->alerts.size() == 1; }));
    EXPECT_EQ(currentStep<ORVIdentityResendEmailConfirmationStep>(), resend) << "a refusal keeps the step";

    type(resend->formView(), ORVIdentityResendEmailConfirmationStep::emailField, QStringLiteral("alice@example.com"));
    ASSERT_TRUE(press(QStringLiteral("Send")));
    ASSERT_TRUE(waitForStep<ORVIdentityLoginStep>());
    const auto sent = server.requests(QStringLiteral("sendemailconfirmation"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(orvtest::FakeServiceAccountServer::element(sent.last().body, QStringLiteral("login")), alice);
    EXPECT_EQ(orvtest::FakeServiceAccountServer::element(sent.last().body, QStringLiteral("email-address")),
              QStringLiteral("alice@example.com"));
}

TEST_F(IdentityLogin, ALostPasswordAsksForTheResetMail)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(press(QStringLiteral("Forgot Password")));
    auto* lost = waitForStep<ORVIdentityLostPasswordStep>();
    ASSERT_TRUE(lost);
    render(QStringLiteral("identity-lost-password"));

    ASSERT_TRUE(press(QStringLiteral("Send")));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_TRUE(server.requests(QStringLiteral("sendlostpassword")).isEmpty()) << "without an address only a beep";
    EXPECT_EQ(currentStep<ORVIdentityLostPasswordStep>(), lost);

    type(lost->formView(), ORVIdentityLostPasswordStep::emailField, QStringLiteral("nobody@example.com"));
    ASSERT_TRUE(press(QStringLiteral("Send")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return presenter->alerts.size() == 1; }));
    EXPECT_EQ(presenter->alerts.first().toStdString(), "The login and/or email are incorrect. The user was not found.");
    EXPECT_EQ(currentStep<ORVIdentityLostPasswordStep>(), lost);

    type(lost->formView(), ORVIdentityLostPasswordStep::emailField, QStringLiteral("alice@example.com"));
    ASSERT_TRUE(press(QStringLiteral("Send")));
    ASSERT_TRUE(waitForStep<ORVIdentityLoginStep>())
        << "success goes back to the sign-in: "
        << (window->currentAssistantStep() ? window->currentAssistantStep()->className().toStdString() : "none") << " "
        << presenter->alerts.join(QStringLiteral("|")).toStdString() << " " << server.requests(QStringLiteral("sendlostpassword")).size();
    const auto sent = server.requests(QStringLiteral("sendlostpassword"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(orvtest::FakeServiceAccountServer::element(sent.last().body, QStringLiteral("email-address")),
              QStringLiteral("alice@example.com"));
}

// ---- Making sure of a sign-in from another assistant ----

const QByteArray identityCallerStates = R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="caller">
  <step id="caller" firststep="ensure">
    <step id="ensure">
      <representedobject type="ORVMAssistantActionStep">
        <property key="action" string="performRunIdentityLoginSession:"/>
        <property key="screen" string="working"/>
      </representedobject>
      <transition value="done" stepid="signed-in"/>
    </step>
    <step id="signed-in">
      <representedobject type="ORVMAssistantStep">
        <property key="screen" string="signed-in"/>
      </representedobject>
      <transition value="finish" end="finished"/>
    </step>
  </step>
</process>
)";

const QByteArray identitySilentStates = R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="caller">
  <step id="caller" firststep="attempt">
    <step id="attempt">
      <representedobject type="ORVMAssistantActionStep">
        <property key="action" string="attemptDocumentLogInToAuthenticationServer:"/>
        <property key="screen" string="working"/>
      </representedobject>
      <transition value="success" end="success"/>
      <transition value="failure" end="failure"/>
    </step>
  </step>
</process>
)";

const QByteArray identityCallerScreens = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout>
  <screen id="working" title="Working"/>
  <screen id="signed-in" title="Signed In">
    <navbutton response="finish" defaultButton="YES">Finish</navbutton>
  </screen>
</layout>
)";

class IdentityEnsureSignIn : public IdentityLogin {
protected:
    void SetUp() override
    {
        IdentityLogin::SetUp();
        useOwnResources({{QStringLiteral("identity-caller.states"), identityCallerStates},
                         {QStringLiteral("identity-caller.screens"), identityCallerScreens},
                         {QStringLiteral("identity-silent.states"), identitySilentStates},
                         {QStringLiteral("identity-silent.screens"), identityCallerScreens}});
    }

    // The caller went on to its step after the sign-in.
    bool reachedSignedIn()
    {
        return apptest::processEventsUntil([this] {
            ORVMAssistantStep* step = window ? window->currentAssistantStep() : nullptr;
            return step && step->processStepFullIdentifier().endsWith(QStringLiteral("signed-in"));
        });
    }

    void startCaller(const QString& resource, bool withController, const std::shared_ptr<ORVCAuthenticationToken>& given)
    {
        run(resource, [this, withController, given](ORVMAssistantSession& made) {
            orvSetSessionAuthenticationController(made, withController ? controller : nullptr);
            orvSetSessionAuthenticationToken(made, given);
        });
    }
};

TEST_F(IdentityEnsureSignIn, AUsableTokenOrTheStoredCredentialsNeedNoSignInScreen)
{
    struct Case {
        const char* name;
        bool withController;
        bool expired;
        bool stored;
        int requests;
    };
    for (const Case& item : {Case{"valid token", true, false, false, 0}, Case{"valid token, no controller", false, false, false, 0},
                             Case{"expired token, stored credentials", true, true, true, 1}}) {
        SCOPED_TRACE(item.name);
        controller->reset(true);
        if (item.stored) {
            ASSERT_TRUE(setAuthenticationPassword(*store, alicePassword, alice));
        }
        const qsizetype before = server.requests().size();
        const auto given = identitytest::token(QStringLiteral("given"), item.expired);
        startCaller(QStringLiteral("identity-caller"), item.withController, given);
        ASSERT_TRUE(reachedSignedIn());
        EXPECT_EQ(server.requests().size() - before, item.requests);
        const auto token = orvSessionAuthenticationToken(*session);
        ASSERT_TRUE(token);
        EXPECT_FALSE(token->expired());
        if (item.requests == 0) {
            EXPECT_EQ(token, given);
        }
    }
}

// Without usable credentials the sign-in assistant is pushed; once it finishes the login and the
// token come back to the caller, and the password stays behind (and leaves the sign-in too).
TEST_F(IdentityEnsureSignIn, TheSignInAssistantHandsBackTheLoginAndTokenButNotThePassword)
{
    for (const bool withController : {true, false}) {
        SCOPED_TRACE(withController ? "expired token, no stored credentials" : "no controller, no token");
        startCaller(QStringLiteral("identity-caller"), withController,
                    withController ? identitytest::token(QStringLiteral("old"), true) : nullptr);
        ORVIdentityLoginStep* step = waitForStep<ORVIdentityLoginStep>();
        ASSERT_TRUE(step);
        ASSERT_EQ(window->sessionStack().size(), 2);
        if (!withController)
            continue;
        const ORVMAssistantSessionPtr login = window->sessionStack().last();
        type(step->formView(), ORVIdentityLoginStep::loginField, alice);
        type(step->formView(), ORVIdentityLoginStep::passwordField, alicePassword);
        ASSERT_TRUE(press(QStringLiteral("Sign In")));
        ASSERT_TRUE(reachedSignedIn());
        EXPECT_EQ(window->sessionStack().size(), 1) << "the sign-in assistant ended";
        EXPECT_EQ(data().value(QStringLiteral("username")).toString(), alice);
        ASSERT_TRUE(orvSessionAuthenticationToken(*session));
        EXPECT_FALSE(orvSessionAuthenticationToken(*session)->expired());
        EXPECT_FALSE(data().contains(QStringLiteral("password")));
        EXPECT_FALSE(login->data().contains(QStringLiteral("password")));
    }
}

TEST_F(IdentityEnsureSignIn, CancellingTheSignInCancelsTheCallerAndHandsNothingBack)
{
    startCaller(QStringLiteral("identity-caller"), true, nullptr);
    ORVIdentityLoginStep* step = waitForStep<ORVIdentityLoginStep>();
    ASSERT_TRUE(step);
    type(step->formView(), ORVIdentityLoginStep::loginField, alice);
    window->attemptCancel(nullptr);
    ASSERT_TRUE(ended());
    EXPECT_EQ(*result, int(ORVMAssistantSessionEndCodeCancelled));
    EXPECT_FALSE(data().contains(QStringLiteral("username")));
    EXPECT_FALSE(orvSessionAuthenticationToken(*session));
}

TEST_F(IdentityEnsureSignIn, TheSilentSignInSucceedsOrFailsWithoutKeepingTheToken)
{
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "stored credentials" : "none stored");
        controller->reset(true);
        if (stored) {
            ASSERT_TRUE(setAuthenticationPassword(*store, alicePassword, alice));
        }
        startCaller(QStringLiteral("identity-silent"), true, nullptr);
        ASSERT_TRUE(ended());
        EXPECT_EQ(endTransition.value_or(QString()).toStdString(), stored ? "success" : "failure");
        EXPECT_FALSE(orvSessionAuthenticationToken(*session)) << "the token stays with the controller";
        EXPECT_EQ(controller->username().isNull(), !stored);
    }
}

} // namespace
