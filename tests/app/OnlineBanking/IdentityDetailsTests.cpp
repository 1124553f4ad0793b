// The Tallora ID's details in their window against the fake account service: the sections edited
// one at a time, each change confirmed with the current password and sent alone, the reload after
// it (signing in again after a changed login), discarding, leaving and signing out; what of the
// details counts as changed; and the read-only look of the fields.
#include "app/OnlineBanking/IdentityTestSupport.h"

#include "OnlineBanking/Controllers/ORVIdentityDetailsStep.h"
#include "OnlineBanking/Controllers/ORVIdentityPasswordWindowController.h"
#include "OnlineBanking/Presenters/ORVAuthAccountUserInfo.h"
#include "OnlineBanking/Presenters/ORVIdentityService.h"
#include "OnlineBanking/Views/ORVAuthAccountEditorTextField.h"
#include "OnlineBanking/Views/ORVIdentityDetailsView.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

namespace {

using identitytest::alice;
using identitytest::alicePassword;
using Server = orvtest::FakeServiceAccountServer;

// Opens the details window with alice signed in and gives the tests the means to edit it. The
// usual path is start(), a click on a section's button to begin editing, type(), a password queued
// on the presenter for the confirmation sheet, a second click on the same button to submit, and
// reloaded() to wait for the details to return. The password must be queued before the submitting
// click. Counts of requests run over the whole test, so the load made by start() is the first.
class IdentityDetails : public identitytest::IdentityTest {
protected:
    ORVIdentityDetailsStep* start()
    {
        // With the password stored before the run, the assistant gets to the details without a
        // login form being filled in here. This is an EXPECT because an ASSERT returns without a
        // value, which a function returning a pointer cannot do.
        EXPECT_TRUE(setAuthenticationPassword(*store, alicePassword, alice));
        run(QStringLiteral("orv-identity-details"),
            [this](ORVMAssistantSession& made) { orvSetSessionAuthenticationController(made, controller); });
        ORVIdentityDetailsStep* step = waitForStep<ORVIdentityDetailsStep>();
        // The details in their fields, and the screen back from under the activity overlay that a
        // slow answer brings (its buttons are off until then).
        if (step) {
            // The first name doubles as the sign that the details have arrived. A test that puts
            // its own account on the server must keep the name Alice, or this wait runs out.
            EXPECT_TRUE(apptest::processEventsUntil([&] {
                return view(step)->firstNameTextField()->text() == u"Alice" && window->activityView()->isHidden()
                    && view(step)->isVisible();
            }));
        }
        // Null when the step never came; the tests assert it before they touch the view.
        return step;
    }

    static ORVIdentityDetailsView* view(ORVIdentityDetailsStep* step) { return step->detailsView(); }

    // Typing as the user does (the field must be editable).
    static void type(QLineEdit* field, const QString& text)
    {
        // Selecting everything first makes the typed text replace the old one. Typing Alicia over
        // Alice gives Alicia, not the two joined.
        field->setFocus();
        field->selectAll();
        // Typing an empty text would send no key at all and leave the old value in place, so the
        // selection is deleted with Backspace instead.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }

    QList<orvtest::FakeRequest> updates() const { return server.requests(QStringLiteral("users/update")); }
    int infoLoads() const { return int(server.requests(QStringLiteral("users/info")).size()); }

    // Waits until the details were asked for `count` times in all and the last answer was read.
    bool reloaded(ORVIdentityDetailsStep* step, int count)
    {
        // Neither condition is enough alone. The count rises when the request reaches the server,
        // before the answer is read, and the indicator can be off before the reload has begun.
        // After start() the count is 1, so a test that submits one change waits for 2.
        return apptest::processEventsUntil([&] { return infoLoads() >= count && !step->progressItem()->currentIndicator(); });
    }
};

TEST_F(IdentityDetails, TheDetailsShowTheAccountReadOnlyWithItsOwnQuestion)
{
    ORVIdentityDetailsStep* step = start();
    ASSERT_TRUE(step);
    ORVIdentityDetailsView* details = view(step);
    EXPECT_EQ(details->loginTextField()->text(), alice);
    EXPECT_EQ(details->lastNameTextField()->text().toStdString(), "Liddell");
    EXPECT_EQ(details->emailTextField()->text().toStdString(), "alice@example.com");
    // A braced list in a range loop needs one element type, hence the casts to the common base
    // class.
    for (QLineEdit* field : {static_cast<QLineEdit*>(details->loginTextField()), static_cast<QLineEdit*>(details->passwordTextField()),
                             static_cast<QLineEdit*>(details->challengeQuestionAnswerTextField())})
        EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
    EXPECT_FALSE(details->challengeQuestionPopUpButton()->isEnabled());
    // isVisibleTo asks whether the field would show if the details view did, so the answer does
    // not hang on the state of the window around it.
    EXPECT_FALSE(details->confirmPasswordTextField()->isVisibleTo(details));
    for (QPushButton* button : {details->infoEditButton(), details->passwordEditButton(), details->challengeQuestionEditButton()}) {
        EXPECT_EQ(button->text().toStdString(), "Change");
        EXPECT_TRUE(button->isEnabled());
    }
    // The account's question is not one of the six: it is added and chosen.
    QComboBox* questions = details->challengeQuestionPopUpButton();
    // Six standard questions and the account's own make seven items.
    EXPECT_EQ(questions->count(), ORVIdentityService::challengeQuestions().size() + 1);
    EXPECT_EQ(questions->currentText().toStdString(), "What is the name of your first school?");
    ASSERT_EQ(server.requests(QStringLiteral("users/info")).size(), 1);
    // The request for the details must already carry a token, so the sign-in came before it.
    EXPECT_FALSE(Server::tokenOf(server.requests(QStringLiteral("users/info")).first()).isEmpty());
    render(QStringLiteral("identity-details-viewing"));
}

TEST_F(IdentityDetails, AQuestionAmongTheSixIsChosenWithoutAnExtraItem)
{
    // Only the question differs from the usual account, and the account is put on the server
    // before start(), which loads the details. Standard question 1 is expected at popup index 1,
    // so the popup keeps the order of the standard list and has no extra item in front.
    auto account = identitytest::aliceAccount();
    account.challengeQuestion = ORVIdentityService::challengeQuestions().value(1);
    server.addAccount(account);
    ORVIdentityDetailsStep* step = start();
    ASSERT_TRUE(step);
    QComboBox* questions = view(step)->challengeQuestionPopUpButton();
    EXPECT_EQ(questions->count(), ORVIdentityService::challengeQuestions().size());
    EXPECT_EQ(questions->currentIndex(), 1);
}

// The information section: its button stays off until something is typed; only the changed
// first name goes out, with the current password and the token; the details come back.
TEST_F(IdentityDetails, ChangingTheFirstNameSendsOnlyItAndReloads)
{
    ORVIdentityDetailsStep* step = start();
    ASSERT_TRUE(step);
    ORVIdentityDetailsView* details = view(step);
    details->infoEditButton()->click();
    // The first click only opens the section for editing; the same button then becomes the one
    // that submits. The other two sections' buttons go off, which keeps the editing to one section
    // at a time.
    EXPECT_TRUE(step->editingInfoSection());
    EXPECT_EQ(details->infoEditButton()->text().toStdString(), "Submit...");
    EXPECT_FALSE(details->infoEditButton()->isEnabled()) << "nothing typed yet";
    EXPECT_FALSE(details->passwordEditButton()->isEnabled());
    EXPECT_FALSE(details->challengeQuestionEditButton()->isEnabled());
    EXPECT_TRUE(details->firstNameTextField()->isEnabled());
    type(details->firstNameTextField(), QStringLiteral("Alicia"));
    EXPECT_TRUE(details->infoEditButton()->isEnabled());
    render(QStringLiteral("identity-details-editing-info"));

    // Answers the sheet that the next click brings up. It is the current password, which confirms
    // the change.
    presenter->passwords.push_back(alicePassword);
    details->infoEditButton()->click();
    ASSERT_TRUE(reloaded(step, 2));
    ASSERT_EQ(updates().size(), 1);
    const QByteArray body = updates().first().body;
    EXPECT_EQ(Server::element(body, QStringLiteral("first-name")).toStdString(), "Alicia");
    EXPECT_EQ(Server::element(body, QStringLiteral("password")), alicePassword);
    // isNull is stricter than isEmpty: an unchanged value handed back as an empty text, rather
    // than as nothing, would fail here.
    for (const char* absent : {"login", "last-name", "default-email-address", "new-password", "challenge-question", "challenge-answer"})
        EXPECT_TRUE(Server::element(body, QString::fromLatin1(absent)).isNull()) << absent;
    EXPECT_FALSE(Server::tokenOf(updates().first()).isEmpty());
    EXPECT_EQ(server.account(alice).firstName.toStdString(), "Alicia");
    // The name changed but the address did not, so the notice about verifying an address must stay
    // away. The next test covers the other side.
    EXPECT_TRUE(presenter->alerts.isEmpty()) << "no e-mail alert";
    EXPECT_FALSE(step->editingInfoSection());
    EXPECT_EQ(details->infoEditButton()->text().toStdString(), "Change");
    EXPECT_FALSE(details->firstNameTextField()->isEnabled());
    EXPECT_EQ(details->firstNameTextField()->text().toStdString(), "Alicia");
    // After the reload the details being edited and those they are compared with agree again, so
    // the new name no longer counts as a change.
    EXPECT_FALSE(step->accountInfoHasChanges());
}

TEST_F(IdentityDetails, AChangedAddressIsToldToBeVerified)
{
    ORVIdentityDetailsStep* step = start();
    ASSERT_TRUE(step);
    view(step)->infoEditButton()->click();
    type(view(step)->emailTextField(), QStringLiteral("alice@wonderland.example"));
    presenter->passwords.push_back(alicePassword);
    view(step)->infoEditButton()->click();
    ASSERT_TRUE(reloaded(step, 2));
    // value(0) gives a default request when none was sent, so the comparison fails cleanly where
    // first() on an empty list would not.
    EXPECT_EQ(Server::element(updates().value(0).body, QStringLiteral("default-email-address")).toStdString(), "alice@wonderland.example");
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("Email Address Changed")});
}

// A new login signs in again with it before the details come back; the stored credentials are
// those of the new login.
TEST_F(IdentityDetails, AChangedLoginSignsInAgainAndReplacesTheStoredCredentials)
{
    ORVIdentityDetailsStep* step = start();
    ASSERT_TRUE(step);
    view(step)->infoEditButton()->click();
    type(view(step)->loginTextField(), QStringLiteral("alice2"));
    presenter->passwords.push_back(alicePassword);
    view(step)->infoEditButton()->click();
    ASSERT_TRUE(reloaded(step, 2));
    const auto signIns = server.requests(QStringLiteral("sessions"));
    // The first sign-in is the one start() needed, the second follows the changed login.
    ASSERT_EQ(signIns.size(), 2);
    EXPECT_EQ(Server::attribute(signIns.last().body, QStringLiteral("login")).toStdString(), "alice2");
    EXPECT_EQ(authenticationPasswordForUser(*store, QStringLiteral("alice2")), alicePassword);
    // The entry under the old login must go as well, or the store would keep credentials for a
    // login the account no longer has.
    EXPECT_TRUE(authenticationPasswordForUser(*store, alice).isNull());
    EXPECT_EQ(view(step)->loginTextField()->text().toStdString(), "alice2");
    // The last load must carry the token the session holds now. A reload sent before the second
    // sign-in would still show the earlier token.
    EXPECT_EQ(Server::tokenOf(server.requests(QStringLiteral("users/info")).last()),
              orvSessionAuthenticationToken(*session)->tokenString());
}

// The password section: its button follows the two fields; a new password alone is not sent.
TEST_F(IdentityDetails, ANewPasswordGoesOnlyWithItsRepetitionAndIsStored)
{
    ORVIdentityDetailsStep* step = start();
    ASSERT_TRUE(step);
    ORVIdentityDetailsView* details = view(step);
    details->passwordEditButton()->click();
    EXPECT_TRUE(details->confirmPasswordTextField()->isVisibleTo(details));
    EXPECT_FALSE(details->passwordEditButton()->isEnabled()) << "off until both fields agree";
    // The repetition is still empty here. The steps go from one field filled, through two that
    // differ, to two that agree, and the button may come on only at the last.
    type(details->passwordTextField(), QStringLiteral("Looking-Glass"));
    EXPECT_FALSE(details->passwordEditButton()->isEnabled());
    EXPECT_FALSE(step->canSubmitChangePassword());
    // One letter short, 12 characters against 13, so a comparison of the beginning alone would not
    // pass.
    type(details->confirmPasswordTextField(), QStringLiteral("Looking-Glas"));
    EXPECT_FALSE(details->passwordEditButton()->isEnabled());
    type(details->confirmPasswordTextField(), QStringLiteral("Looking-Glass"));
    EXPECT_TRUE(details->passwordEditButton()->isEnabled());
    render(QStringLiteral("identity-details-editing-password"));

    // The sheet asks for the password in force, not for the new one just typed.
    presenter->passwords.push_back(alicePassword);
    details->passwordEditButton()->click();
    ASSERT_TRUE(reloaded(step, 2));
    const QByteArray body = updates().value(0).body;
    EXPECT_EQ(Server::element(body, QStringLiteral("new-password")).toStdString(), "Looking-Glass");
    EXPECT_EQ(Server::element(body, QStringLiteral("new-password-confirmation")).toStdString(), "Looking-Glass");
    // The login is unchanged, so the new password has to replace the old one under the same name;
    // otherwise the next sign-in from the store would use a password that no longer holds.
    EXPECT_EQ(authenticationPasswordForUser(*store, alice).toStdString(), "Looking-Glass");
    EXPECT_FALSE(step->editingPasswordSection());
    EXPECT_FALSE(details->confirmPasswordTextField()->isVisibleTo(details));
}

TEST_F(IdentityDetails, TheChallengeSectionWantsAQuestionAndAnAnswer)
{
    ORVIdentityDetailsStep* step = start();
    ASSERT_TRUE(step);
    ORVIdentityDetailsView* details = view(step);
    details->challengeQuestionEditButton()->click();
    EXPECT_FALSE(details->challengeQuestionEditButton()->isEnabled()) << "nothing chosen yet";
    EXPECT_FALSE(details->infoEditButton()->isEnabled());
    QComboBox* questions = details->challengeQuestionPopUpButton();
    ASSERT_TRUE(questions->isEnabled());
    questions->setCurrentIndex(3);
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user, so the test emits it to stand for that choice.
    emit questions->activated(3);
    EXPECT_FALSE(details->challengeQuestionEditButton()->isEnabled()) << "no answer yet";
    type(details->challengeQuestionAnswerTextField(), QStringLiteral("Paris"));
    EXPECT_TRUE(details->challengeQuestionEditButton()->isEnabled());
    presenter->passwords.push_back(alicePassword);
    details->challengeQuestionEditButton()->click();
    ASSERT_TRUE(reloaded(step, 2));
    const QByteArray body = updates().value(0).body;
    // Popup index 3 has to match standard question 3, so the account's own added question must
    // come after the first four items.
    EXPECT_EQ(Server::element(body, QStringLiteral("challenge-question")), ORVIdentityService::challengeQuestions().value(3));
    EXPECT_EQ(Server::element(body, QStringLiteral("challenge-answer")).toStdString(), "Paris");
    EXPECT_TRUE(Server::element(body, QStringLiteral("first-name")).isNull());
    EXPECT_FALSE(step->editingChallengeQuestionSection());
}

// Discarding goes back to the service's details; a change made afterwards is still found.
TEST_F(IdentityDetails, DiscardingThenChangingIsDetectedAndSent)
{
    ORVIdentityDetailsStep* step = start();
    ASSERT_TRUE(step);
    ORVIdentityDetailsView* details = view(step);
    details->infoEditButton()->click();
    type(details->lastNameTextField(), QStringLiteral("Pleasance"));
    // The typed name has not been submitted; discarding must drop it and end the editing in one
    // go.
    ASSERT_TRUE(press(QStringLiteral("Discard Changes")));
    EXPECT_FALSE(step->editingInfoSection());
    EXPECT_FALSE(step->accountInfoHasChanges());
    EXPECT_EQ(details->lastNameTextField()->text().toStdString(), "Liddell");
    EXPECT_EQ(step->accountInfo(), step->originalAccountInfo());
    for (QPushButton* button : {details->infoEditButton(), details->passwordEditButton(), details->challengeQuestionEditButton()})
        EXPECT_TRUE(button->isEnabled());

    // If discarding left the edited details and the originals as one object, a later edit would
    // alter both and no change would be found. Editing the same field again shows that they are
    // still apart.
    details->infoEditButton()->click();
    type(details->lastNameTextField(), QStringLiteral("Hargreaves"));
    presenter->passwords.push_back(alicePassword);
    details->infoEditButton()->click();
    ASSERT_TRUE(reloaded(step, 2));
    // One update in all: the discarded Pleasance never went out, only Hargreaves.
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(Server::element(updates().first().body, QStringLiteral("last-name")).toStdString(), "Hargreaves");
}

// Cancelling the password sheet sends nothing; the service refusing the change is shown; both
// leave the section being edited.
TEST_F(IdentityDetails, ACancelledSheetOrARefusalKeepsTheSectionInEditing)
{
    ORVIdentityDetailsStep* step = start();
    ASSERT_TRUE(step);
    ORVIdentityDetailsView* details = view(step);
    details->infoEditButton()->click();
    type(details->firstNameTextField(), QStringLiteral("Alicia"));
    // A null password stands for a cancelled sheet.
    presenter->passwords.push_back(QString());
    details->infoEditButton()->click();
    // Nothing is sent after a cancel, so there is no request to wait for; the count of sheets
    // shown is the sign that the click was dealt with.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return presenter->passwordSheets == 1; }));
    EXPECT_EQ(presenter->passwordSheets, 1);
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_TRUE(step->editingInfoSection());

    // The section is still being edited with Alicia in its field, so another click submits the
    // same change again, this time with a wrong password.
    presenter->passwords.push_back(QStringLiteral("not-it"));
    details->infoEditButton()->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !presenter->alerts.isEmpty(); }));
    EXPECT_EQ(presenter->alerts.first().toStdString(), "The password is invalid.");
    // The refused attempt counts as a request, since the service is what judges the password. The
    // account on the server keeps its old name.
    EXPECT_EQ(updates().size(), 1);
    EXPECT_TRUE(step->editingInfoSection());
    EXPECT_EQ(server.account(alice).firstName.toStdString(), "Alice");
    EXPECT_EQ(infoLoads(), 1) << "no reload after a refusal";
}

TEST_F(IdentityDetails, LeavingWhileEditingIsRefusedAndSigningOutForgetsTheCredentials)
{
    ORVIdentityDetailsStep* step = start();
    ASSERT_TRUE(step);
    view(step)->passwordEditButton()->click();
    // Nothing has been typed, so an open section is by itself enough to refuse leaving. Clearing
    // the alerts on each round makes the second button answer for its own alert.
    for (const char* leave : {"Done", "Sign Out"}) {
        presenter->alerts.clear();
        ASSERT_TRUE(press(QString::fromLatin1(leave))) << leave;
        EXPECT_TRUE(apptest::processEventsUntil([&] { return !presenter->alerts.isEmpty(); })) << leave;
        EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("Edits In Progress")}) << leave;
        EXPECT_EQ(currentStep<ORVIdentityDetailsStep>(), step) << leave;
    }
    // The refused sign-out must not have touched the stored password; only the one after
    // discarding may remove it.
    EXPECT_EQ(authenticationPasswordForUser(*store, alice), alicePassword);
    ASSERT_TRUE(press(QStringLiteral("Discard Changes")));
    ASSERT_TRUE(press(QStringLiteral("Sign Out")));
    ASSERT_TRUE(ended());
    EXPECT_EQ(*result, int(ORVMAssistantSessionEndCodeFinished));
    EXPECT_TRUE(authenticationPasswordForUser(*store, alice).isNull());
    // Signing out clears the controller's user too, not only the stored password.
    EXPECT_TRUE(controller->username().isNull());
}

TEST_F(IdentityDetails, DoneLeavesKeepingTheCredentials)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(press(QStringLiteral("Done")));
    ASSERT_TRUE(ended());
    // value_or turns a missing transition into a failed comparison instead of an exception.
    EXPECT_EQ(endTransition.value_or(QString()).toStdString(), "done");
    EXPECT_EQ(authenticationPasswordForUser(*store, alice), alicePassword);
}

// The sheets as a person sees them: the current-password sheet and the alert of leaving while
// editing.
TEST_F(IdentityDetails, TheSheetsArePictured)
{
    ORVIdentityDetailsStep* step = start();
    ASSERT_TRUE(step);
    // From here the sheets appear as real widgets, so no password is queued and the test presses
    // their buttons itself.
    presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    view(step)->infoEditButton()->click();
    type(view(step)->firstNameTextField(), QStringLiteral("Alicia"));
    view(step)->infoEditButton()->click();
    QDialog* sheet = nullptr;
    // The password window's controller may not exist yet right after the click, so the pointer is
    // fetched anew on each turn and used only once its window is visible.
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        sheet = step->passwordWindowController() ? step->passwordWindowController()->window() : nullptr;
        return sheet && sheet->isVisible();
    }));
    apptest::renderWidget(sheet, QStringLiteral("OnlineBanking/identity-details-current-password"));
    sheet->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    // Cancelling leaves the section in editing, which is what makes the press on Done further down
    // raise the alert.
    EXPECT_TRUE(updates().isEmpty());

    ASSERT_TRUE(apptest::processEventsUntil([&] { return !step->progressItem()->currentIndicator(); }));
    // The navigation comes back on only once the sheet has gone (a turn of the event loop later).
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        QPushButton* done = navigationButton(QStringLiteral("Done"));
        return done && done->isEnabled();
    }));
    ASSERT_TRUE(press(QStringLiteral("Done")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return presenter->alerts.contains(QStringLiteral("Edits In Progress")); }))
        << presenter->alerts.join(QStringLiteral("|")).toStdString();
    QMessageBox* alert = nullptr;
    // The box may be a top-level window or a child of the assistant's window, so both places are
    // searched. The visibility test passes over boxes that exist but are not shown.
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                alert = box;
        for (QMessageBox* box : window->window()->findChildren<QMessageBox*>())
            if (box->isVisible())
                alert = box;
        return alert != nullptr;
    }));
    EXPECT_EQ(alert->text().toStdString(), "Edits In Progress");
    apptest::renderWidget(alert, QStringLiteral("OnlineBanking/identity-details-edits-in-progress"));
    alert->accept();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    // Dropped only after the box was accepted and its posted events have run, so nothing is still
    // on screen when the widget presenter is let go.
    presenter->showWith.reset();
}

// ---- What counts as changed ----

TEST(IdentityAccountChanges, OnlyChangedValuesAreSentAndTheNewPasswordOnlyWithItsRepetition)
{
    // The details as the service gave them. Each case edits a copy, and a value left null in the
    // result means it is not to be sent.
    ORVAuthAccountUserInfo original;
    original.firstName = QStringLiteral("Alice");
    original.lastName = QStringLiteral("Liddell");
    original.email = QStringLiteral("alice@example.com");
    original.login = QStringLiteral("alice");
    original.challengeQuestion = QStringLiteral("Q");
    struct Case {
        const char* name;
        std::function<void(ORVAuthAccountUserInfo&)> edit;
        std::function<void(const ORVCAuthenticationAccountChanges&)> check;
    };
    // Each case pairs an edit with what must come out of it. An emptied last name comes out null,
    // just like an untouched one, so clearing a field does not ask the service to clear its value.
    const QList<Case> cases = {
        {"nothing changed", [](ORVAuthAccountUserInfo&) {},
         [](const ORVCAuthenticationAccountChanges& c) {
             for (const QString* value : {&c.firstName, &c.lastName, &c.email, &c.login, &c.challengeQuestion, &c.answer, &c.newPassword,
                                          &c.newPasswordConfirmation})
                 EXPECT_TRUE(value->isNull());
         }},
        {"first name", [](ORVAuthAccountUserInfo& i) { i.firstName = QStringLiteral("Alicia"); },
         [](const ORVCAuthenticationAccountChanges& c) {
             EXPECT_EQ(c.firstName.toStdString(), "Alicia");
             EXPECT_TRUE(c.lastName.isNull());
             EXPECT_TRUE(c.login.isNull());
         }},
        {"emptied value", [](ORVAuthAccountUserInfo& i) { i.lastName.clear(); },
         [](const ORVCAuthenticationAccountChanges& c) { EXPECT_TRUE(c.lastName.isNull()); }},
        {"password alone", [](ORVAuthAccountUserInfo& i) { i.changedPassword = QStringLiteral("new"); },
         [](const ORVCAuthenticationAccountChanges& c) {
             // A new password without its repetition is held back entirely; neither of the two
             // values may go out alone.
             EXPECT_TRUE(c.newPassword.isNull());
             EXPECT_TRUE(c.newPasswordConfirmation.isNull());
         }},
        {"password with repetition",
         [](ORVAuthAccountUserInfo& i) {
             i.changedPassword = QStringLiteral("new");
             i.confirmedChangedPassword = QStringLiteral("new");
         },
         [](const ORVCAuthenticationAccountChanges& c) {
             EXPECT_EQ(c.newPassword.toStdString(), "new");
             EXPECT_EQ(c.newPasswordConfirmation.toStdString(), "new");
         }},
        {"question and answer",
         [](ORVAuthAccountUserInfo& i) {
             i.challengeQuestion = QStringLiteral("Other");
             i.challengeQuestionAnswer = QStringLiteral("A");
         },
         [](const ORVCAuthenticationAccountChanges& c) {
             EXPECT_EQ(c.challengeQuestion.toStdString(), "Other");
             EXPECT_EQ(c.answer.toStdString(), "A");
         }},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // A fresh copy for each case keeps one case's edit from showing up as a change in the
        // next.
        ORVAuthAccountUserInfo edited = original;
        item.edit(edited);
        const ORVCAuthenticationAccountChanges changes = edited.changesSince(original, QStringLiteral("current"));
        // The current password is passed on whatever was edited, even when nothing changed.
        EXPECT_EQ(changes.password.toStdString(), "current");
        item.check(changes);
    }
}

// ---- The read-only look ----

QImage identityFieldPicture(ORVAuthAccountEditorTextField& field)
{
    // The picture starts fully transparent, so a pixel with any alpha afterwards was drawn by the
    // field. It has the field's own size, so its coordinates can be compared with the field's.
    QImage image(field.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Naming DrawChildren alone leaves out the window background that render() paints by default.
    // With it the whole picture would be filled and the drawn area would say nothing about the
    // field.
    field.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The rectangle holding every drawn pixel; null when nothing was drawn.
QRect identityDrawnArea(const QImage& image)
{
    // Uniting a null rectangle with another gives the other one, so the first drawn pixel sets the
    // area and later ones widen it. Pixels at (2, 3) and (5, 4) give left 2, top 3, width 4 and
    // height 2.
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

TEST(IdentityReadOnlyField, DisabledItReadsAsPlainTextAndEmptyItDrawsNothing)
{
    // The field is never shown; render() can paint a hidden widget.
    ORVAuthAccountEditorTextField field;
    field.resize(200, 24);
    field.setText(QStringLiteral("alice@example.com"));
    field.setEnabled(false);
    EXPECT_FALSE(field.drawsBackground());
    const QRect text = identityDrawnArea(identityFieldPicture(field));
    ASSERT_FALSE(text.isNull()) << "the text is drawn";
    EXPECT_GE(text.left(), 2) << "inset 2 from the side, no frame";
    EXPECT_GE(text.top(), 3) << "inset 3 from the top, no background";
    // For a width of 200 the limit is 160, well short of the right edge at 199 that a frame or
    // background would reach.
    EXPECT_LT(text.right(), field.width() / 2 + 60);
    // bottom() is the last row inside the rectangle. At height 24 the rows run from 0 to 23, so a
    // limit of 20 leaves rows 21 to 23 free, the same 3 as at the top.
    EXPECT_LE(text.bottom(), field.height() - 4);

    field.clear();
    EXPECT_TRUE(identityDrawnArea(identityFieldPicture(field)).isNull()) << "empty and disabled: nothing";

    field.setText(QStringLiteral("alice@example.com"));
    field.setEnabled(true);
    EXPECT_TRUE(field.drawsBackground());
    const QRect normal = identityDrawnArea(identityFieldPicture(field));
    // Drawn pixels must reach all four edges of the 200 by 24 field. The text alone stayed inside
    // its insets above, so here the frame and background make the difference.
    EXPECT_EQ(normal, field.rect()) << "enabled: the standard field with its frame and background";
}

} // namespace
