// Making a new Tallora ID in the sign-in assistant against the fake account service: the form's
// checks in their order with their red captions, the creation with the application's identifier,
// and the first sign-in with the new ID.
#include "app/OnlineBanking/IdentityTestSupport.h"

#include "OnlineBanking/Controllers/ORVIdentityCreationSteps.h"
#include "OnlineBanking/Controllers/ORVIdentityLoginSteps.h"
#include "OnlineBanking/Presenters/ORVIdentityService.h"
#include "OnlineBanking/Views/ORVIdentityFormView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using Step = ORVIdentityCreationStep;

// Drives the assistant from the login step to the creation form and works on that form. start()
// leads to the step, complete() supplies values the form accepts, fill() writes a set of values
// into the fields, and redCaptions() reads back which fields were refused. A test first fills in
// complete() and then overrides single values, so those values alone can be the cause of a
// refusal.
class IdentityCreation : public identitytest::IdentityTest {
protected:
    Step* start()
    {
        run(QStringLiteral("orv-identity-login"),
            [this](ORVMAssistantSession& made) { orvSetSessionAuthenticationController(made, controller); });
        // The form is reached through the login step's button, as a user would reach it. A missing
        // login step or a failed press gives null here, so callers must assert the result before
        // using it.
        if (!waitForStep<ORVIdentityLoginStep>() || !press(QStringLiteral("Create Tallora ID...")))
            return nullptr;
        return waitForStep<Step>();
    }

    void fill(Step* step, const QHash<QString, QString>& values)
    {
        // The hash is walked in no fixed order, so no field may depend on another being set first.
        // Fields without a key stay as they are, which lets a second, smaller fill() change a few
        // values of an earlier one.
        for (auto value = values.constBegin(); value != values.constEnd(); ++value) {
            if (value.key() == Step::questionField) {
                QComboBox* popup = step->formView()->popup(Step::questionField);
                // findText gives -1 for a text the popup does not list, and index -1 leaves
                // nothing chosen. A null question therefore ends with no question chosen.
                popup->setCurrentIndex(popup->findText(value.value()));
            } else {
                step->formView()->field(value.key())->setText(value.value());
            }
        }
    }

    static QHash<QString, QString> complete()
    {
        // Both passwords agree in case as well, which the form demands. The question is the third
        // one offered (index 2), and the creation test looks for the same one on the server.
        return {{Step::loginField, QStringLiteral("hatter")},
                {Step::firstNameField, QStringLiteral("Mad")},
                {Step::lastNameField, QStringLiteral("Hatter")},
                {Step::emailField, QStringLiteral("hatter@example.com")},
                {Step::passwordField, QStringLiteral("Tea-Party")},
                {Step::passwordConfirmationField, QStringLiteral("Tea-Party")},
                {Step::questionField, ORVIdentityService::challengeQuestions().value(2)},
                {Step::answerField, QStringLiteral("Dormouse")}};
    }

    static QStringList redCaptions(Step* step)
    {
        // Asks about the same eight fields that complete() fills; the opt-in is left out. Names
        // come back in this fixed order, not in the order of a case's expectation, so comparisons
        // of several names sort both sides.
        QStringList red;
        for (const QString& name : {Step::loginField, Step::firstNameField, Step::lastNameField, Step::emailField, Step::passwordField,
                                    Step::passwordConfirmationField, Step::questionField, Step::answerField})
            if (step->formView()->isCaptionInError(name))
                red << name;
        return red;
    }
};

// Each check refuses its value with its text and its captions in red, the first failure only,
// and sends nothing; every caption starts valid again at the next press.
TEST_F(IdentityCreation, TheChecksRefuseWhatIsMissingInTheirOrder)
{
    Step* step = start();
    ASSERT_TRUE(step);
    EXPECT_FALSE(step->formView()->check(Step::subscribeField)->isChecked()) << "the opt-in starts off";
    EXPECT_EQ(step->formView()->field(Step::answerField)->echoMode(), QLineEdit::Normal) << "the answer is read as typed";
    EXPECT_EQ(step->formView()->field(Step::passwordField)->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(step->formView()->text(Step::loginField).isEmpty()) << "no address book: the form starts empty";
    struct Case {
        const char* name;
        QHash<QString, QString> changes;
        QStringList red;
        const char* message;
    };
    // The first case empties two fields at once and expects one red caption, login: with first
    // name red as well, the checks would have run on past the first failure. The two password
    // cases expect both captions, since either field may be the wrong one.
    const QList<Case> cases = {
        {"login and first name missing",
         {{Step::loginField, QString()}, {Step::firstNameField, QString()}},
         {Step::loginField},
         "Login ID is required."},
        {"first name missing", {{Step::firstNameField, QString()}}, {Step::firstNameField}, "First name is required."},
        {"e-mail missing", {{Step::emailField, QString()}}, {Step::emailField}, "Email is required."},
        {"passwords differ in case",
         {{Step::passwordConfirmationField, QStringLiteral("tea-party")}},
         {Step::passwordField, Step::passwordConfirmationField},
         "The passwords must match."},
        {"repetition missing",
         {{Step::passwordConfirmationField, QString()}},
         {Step::passwordField, Step::passwordConfirmationField},
         "The passwords must match."},
        {"no question", {{Step::questionField, QString()}}, {Step::questionField}, "Please choose a question."},
        {"no answer", {{Step::answerField, QString()}}, {Step::answerField}, "The answer is required."},
    };
    // One form serves all the cases, so each starts from the captions the last one left. After the
    // first case login is red, and the second expects first name alone, which fails if the press
    // does not reset login.
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        fill(step, complete());
        // Null texts in the changes clear their fields. Without the full set written before,
        // values emptied by an earlier case would still be missing and would be refused first.
        fill(step, item.changes);
        ASSERT_TRUE(press(QStringLiteral("Create")));
        ASSERT_TRUE(apptest::processEventsUntil([&] { return step->errorMessage().toStdString() == item.message; }));
        EXPECT_EQ(step->errorMessage().toStdString(), item.message);
        EXPECT_EQ(step->formView()->errorLine()->text().toStdString(), item.message);
        QStringList expected = item.red;
        QStringList red = redCaptions(step);
        expected.sort();
        red.sort();
        EXPECT_EQ(red, expected);
        // The server's requests add up over the whole loop, so one creation sent by an earlier
        // case would fail here as well.
        EXPECT_TRUE(server.requests(QStringLiteral("users")).isEmpty());
        if (!expected.isEmpty()) {
            EXPECT_EQ(step->formView()->caption(expected.first())->palette().color(QPalette::WindowText), Step::errorColor());
        }
        if (QString::fromLatin1(item.name) == u"passwords differ in case")
            render(QStringLiteral("identity-creation-red-captions"));
    }
    // After all the refusals the assistant still shows the very step it started with, not a new
    // one of the same kind.
    EXPECT_EQ(currentStep<Step>(), step);
}

TEST_F(IdentityCreation, ACreatedIDSignsInAndLetsThePasswordGo)
{
    Step* step = start();
    ASSERT_TRUE(step);
    fill(step, complete());
    step->formView()->check(Step::subscribeField)->setChecked(false);
    // A failed check first: pressing again after the fix resets the captions.
    step->formView()->field(Step::emailField)->clear();
    ASSERT_TRUE(press(QStringLiteral("Create")));
    // Read straight after the press, without waiting: the form's own checks must be done by the
    // time press() returns.
    ASSERT_EQ(redCaptions(step), QStringList{Step::emailField});
    fill(step, complete());
    ASSERT_TRUE(press(QStringLiteral("Create")));
    EXPECT_TRUE(redCaptions(step).isEmpty());
    EXPECT_TRUE(step->errorMessage().isEmpty());
    auto* created = waitForStep<ORVIdentityCreationSuccessfulStep>();
    ASSERT_TRUE(created);
    render(QStringLiteral("identity-created"));

    ASSERT_TRUE(server.hasAccount(QStringLiteral("hatter")));
    const auto made = server.account(QStringLiteral("hatter"));
    EXPECT_EQ(made.appID, ORVIdentityService::applicationIdentifier);
    EXPECT_EQ(made.password.toStdString(), "Tea-Party");
    EXPECT_EQ(made.email.toStdString(), "hatter@example.com");
    EXPECT_EQ(made.challengeQuestion, ORVIdentityService::challengeQuestions().value(2));
    EXPECT_FALSE(made.subscribed);
    // The session carries the new credentials from the creation to the sign-in. The password has
    // to be here now, and after the sign-in it must be gone from the session and found in the
    // store instead.
    EXPECT_EQ(session->data().value(QStringLiteral("username")).toString().toStdString(), "hatter");
    EXPECT_EQ(session->data().value(QStringLiteral("password")).toString().toStdString(), "Tea-Party");

    ASSERT_TRUE(press(QStringLiteral("Sign In")));
    ASSERT_TRUE(ended());
    EXPECT_EQ(*result, int(ORVMAssistantSessionEndCodeFinished));
    const auto token = orvSessionAuthenticationToken(*session);
    ASSERT_TRUE(token);
    EXPECT_FALSE(token->expired());
    EXPECT_FALSE(session->data().contains(QStringLiteral("password")));
    EXPECT_EQ(authenticationPasswordForUser(*store, QStringLiteral("hatter")).toStdString(), "Tea-Party");
    // One sign-in in all: creating the ID did not sign in by itself, and the button did so once.
    ASSERT_EQ(server.requests(QStringLiteral("sessions")).size(), 1);
}

TEST_F(IdentityCreation, TheServiceRefusingKeepsTheFormAsTyped)
{
    Step* step = start();
    ASSERT_TRUE(step);
    fill(step, complete());
    // The login is the one value that differs from the accepted set, and it is not empty, so the
    // form's checks pass and the refusal comes from the service.
    step->formView()->field(Step::loginField)->setText(identitytest::alice);
    ASSERT_TRUE(press(QStringLiteral("Create")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !presenter->alerts.isEmpty(); }));
    EXPECT_EQ(currentStep<Step>(), step);
    EXPECT_EQ(step->formView()->text(Step::loginField), identitytest::alice);
    // A refused creation must not leave a password behind for a later step, unlike a successful
    // one, which puts it there.
    EXPECT_FALSE(session->data().contains(QStringLiteral("password")));
}

} // namespace
