// The credentials prompt over a window, shown by the widget presenter as a person sees it: which rows
// show and which field takes the focus, when confirm is on, what the answers hand back (confirm,
// cancel and Escape clear what the caller proposed), one prompt at a time, and the texts it carries.
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "Shell/Public/ORVAuthenticationWindowController.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using namespace apptest;

namespace {

// Puts a real prompt on a visible window and records its answer. A test on the shared controller
// sets properties, calls begin(), reaches the sheet's fields and buttons by object name through
// part(), ends the sheet, then pumps events until response holds a value. username and password
// are read from the controller inside the completion, so they show what a caller would see at that
// moment.
class AuthenticationWindowTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(640, 480);
        window.show();
        controller.setSheetPresenter(&presenter);
    }

    // Returns void because the ASSERT_TRUE at its end returns from the function it stands in.
    // Properties such as the proposed user name are set before this call, since the sheet is built
    // from them.
    void begin()
    {
        controller.beginModalForWindow(&window, [this](int code, ORVAuthenticationWindowController& answered) {
            response = code;
            username = answered.username();
            password = answered.password();
            // The completion receives the very controller that was started, not a copy, so a
            // caller may read the answers from its argument.
            EXPECT_EQ(&answered, &controller);
        });
        // The sheet exists as soon as the call returns; no event loop turn is needed before a test
        // may look inside it.
        ASSERT_TRUE(controller.alert());
    }
    // Searches the sheet's whole child tree by type and object name. The result is null both when
    // no sheet is up and when the sheet has no such child, which lets a test assert that a row or
    // label was left out.
    template <class T>
    T* part(const char* name) const
    {
        return controller.alert() ? controller.alert()->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    // False also when there is no sheet or no confirm button, so a true result proves that the
    // button exists and is on.
    bool confirmEnabled() const
    {
        auto* confirm = part<QPushButton>(ORVAuthenticationWindowController::confirmName);
        return confirm && confirm->isEnabled();
    }

    // Declared before the controller that is given its address, so it is destroyed after it.
    ORVMWidgetSheetPresenter presenter;
    QMainWindow window;
    ORVAuthenticationWindowController controller;
    // Empty until the completion runs, which is what the waits test for. A test that prompts twice
    // has to reset it in between.
    std::optional<int> response;
    // Starts as a non-null text, so a null value after a first cancel can only have been written
    // by the completion.
    QString username = QStringLiteral("unset");
    QString password = QStringLiteral("unset");
};

} // namespace

TEST_F(AuthenticationWindowTests, ConfirmIsOnOnlyWhileEveryShownFieldHoldsText)
{
    // Each row gives the rows shown, the typed texts and the expected button state. With the name
    // shown, "jsmith" and no password leaves confirm off; with the name hidden, "secret" alone
    // turns it on, because the missing name field is not counted.
    const struct {
        bool usernameHidden;
        QString typedName;
        QString typedPassword;
        bool enabled;
    } cases[] = {
        {false, {}, {}, false},
        {false, QStringLiteral("jsmith"), {}, false},
        {false, {}, QStringLiteral("secret"), false},
        {false, QStringLiteral("jsmith"), QStringLiteral("secret"), true},
        {true, {}, {}, false},
        {true, {}, QStringLiteral("secret"), true},
    };
    for (const auto& each : cases) {
        // The two typed texts go in through one arg() call, which fills both places in a single
        // pass, so a percent sign in the first cannot be taken for a place marker.
        SCOPED_TRACE(QStringLiteral("hidden %1, name '%2', password '%3'")
                         .arg(each.usernameHidden)
                         .arg(each.typedName, each.typedPassword)
                         .toStdString());
        // A new controller for each row keeps typed text and the hidden flag from carrying over to
        // the next.
        ORVAuthenticationWindowController prompt;
        prompt.setSheetPresenter(&presenter);
        prompt.setUsernameHidden(each.usernameHidden);
        prompt.beginModalForWindow(&window, {});
        QDialog* sheet = prompt.alert();
        ASSERT_TRUE(sheet);
        // Null is the expected result for the rows that hide the user name, so it is compared
        // below and not asserted here.
        auto* name = sheet->findChild<QLineEdit*>(QLatin1String(ORVAuthenticationWindowController::usernameName));
        auto* secret = sheet->findChild<QLineEdit*>(QLatin1String(ORVAuthenticationWindowController::passwordName));
        ASSERT_TRUE(secret);
        EXPECT_EQ(name == nullptr, each.usernameHidden) << "a hidden user name has no row";
        // focusWidget() of a dialog names the child that has the focus or will get it on
        // activation, so the check holds even if the test window is not the active one.
        EXPECT_EQ(sheet->focusWidget(), each.usernameHidden ? secret : name) << "the first shown field takes the focus";
        EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
        if (name)
            QTest::keyClicks(name, each.typedName);
        // An empty text sends no key at all, so that field stays as the sheet first showed it.
        QTest::keyClicks(secret, each.typedPassword);
        auto* confirm = sheet->findChild<QPushButton*>(QLatin1String(ORVAuthenticationWindowController::confirmName));
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->isEnabled(), each.enabled);
        // Ends this sheet before its controller goes out of scope and the next row opens another
        // on the same window.
        sheet->reject();
    }
}

TEST_F(AuthenticationWindowTests, ConfirmHandsBackWhatWasTyped)
{
    controller.setUsername(QStringLiteral("proposed"));
    begin();
    auto* name = part<QLineEdit>(ORVAuthenticationWindowController::usernameName);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("proposed")) << "the caller's user name is proposed";
    // Starts from an empty field, so the proposal cannot mix with the typed name in the answer.
    name->clear();
    QTest::keyClicks(name, QStringLiteral("jsmith"));
    QTest::keyClicks(part<QLineEdit>(ORVAuthenticationWindowController::passwordName), QStringLiteral("s3cret"));
    part<QPushButton>(ORVAuthenticationWindowController::confirmName)->click();
    // The answer may arrive after click() has returned, so events are processed until the
    // completion has stored it.
    ASSERT_TRUE(processEventsUntil([this] { return response.has_value(); }));
    EXPECT_EQ(*response, NSAlertFirstButtonReturn);
    EXPECT_EQ(username, QStringLiteral("jsmith"));
    EXPECT_EQ(password, QStringLiteral("s3cret"));
    EXPECT_FALSE(controller.alert());
}

// Cancel and Escape answer 1001 and clear the fields, even what the caller proposed.
TEST_F(AuthenticationWindowTests, CancelAndEscapeAnswerTheSecondButtonAndClearTheFields)
{
    // Both passes use the same controller, which also shows that it can prompt again after a
    // cancel.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        // Without this the wait in the Escape pass would end at once on the answer left by the
        // Cancel pass.
        response.reset();
        // Set anew in each pass because the cancel before it has cleared both values.
        controller.setUsername(QStringLiteral("proposed"));
        controller.setPassword(QStringLiteral("proposed password"));
        begin();
        EXPECT_TRUE(confirmEnabled()) << "proposed values count";
        // The key goes to the dialog itself, where QDialog turns Escape into a reject.
        if (escape)
            QTest::keyClick(controller.alert(), Qt::Key_Escape);
        else
            part<QPushButton>(ORVAuthenticationWindowController::cancelName)->click();
        ASSERT_TRUE(processEventsUntil([this] { return response.has_value(); }));
        EXPECT_EQ(*response, NSAlertSecondButtonReturn);
        // Stricter than an empty check: a text that was merely emptied would not be null.
        EXPECT_TRUE(username.isNull());
        EXPECT_TRUE(password.isNull());
        EXPECT_TRUE(controller.username().isNull());
    }
}

TEST_F(AuthenticationWindowTests, ASecondPromptWhileOneIsUpIsAnsweredCancelAtOnce)
{
    begin();
    QDialog* first = controller.alert();
    std::optional<int> second;
    // Captures a local by reference and is followed by no event processing, so the value checked
    // next can only come from a call made inside beginModalForWindow.
    controller.beginModalForWindow(&window, [&second](int code, ORVAuthenticationWindowController&) { second = code; });
    ASSERT_TRUE(second.has_value()) << "answered before the call returns";
    EXPECT_EQ(*second, NSAlertSecondButtonReturn);
    EXPECT_EQ(controller.alert(), first) << "no second sheet";
    EXPECT_FALSE(response.has_value()) << "the first prompt is still up";
    // Ends the first prompt and waits for its completion, which writes to the fixture, before the
    // test finishes.
    first->reject();
    ASSERT_TRUE(processEventsUntil([this] { return response.has_value(); }));
}

TEST_F(AuthenticationWindowTests, TheSheetCarriesTheTextsLabelsAndIconItWasGiven)
{
    controller.setMessageText(QStringLiteral("Please enter the password."));
    controller.setUsernameLabel(QStringLiteral("Username"));
    controller.setPasswordLabel(QStringLiteral("Passphrase"));
    // A user name that cannot be edited keeps its row and becomes read-only, unlike a hidden one,
    // which has no row.
    controller.setUsernameEditable(false);
    controller.setUsername(QStringLiteral("fixed"));
    controller.setConfirmButtonLabel(QStringLiteral("Sign In"));
    begin();
    EXPECT_EQ(part<QLabel>(ORVAuthenticationWindowController::messageName)->text(), QStringLiteral("Please enter the password."));
    EXPECT_FALSE(part<QLabel>(ORVAuthenticationWindowController::informativeName)) << "no informative text, no label for it";
    EXPECT_TRUE(part<QLineEdit>(ORVAuthenticationWindowController::usernameName)->isReadOnly());
    EXPECT_EQ(part<QPushButton>(ORVAuthenticationWindowController::confirmName)->text(), QStringLiteral("Sign In"));
    EXPECT_EQ(part<QPushButton>(ORVAuthenticationWindowController::cancelName)->text(), QStringLiteral("Cancel"));
    QStringList labels;
    // Only labels with a buddy belong to a field; the message and icon labels are passed over. The
    // expected order is the name row, then the password row.
    for (QLabel* label : controller.alert()->findChildren<QLabel*>())
        if (label->buddy())
            labels << label->text();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Username"), QStringLiteral("Passphrase")}));
    // No icon was set above, so this one comes from the controller's own default.
    EXPECT_FALSE(part<QLabel>(ORVAuthenticationWindowController::iconName)->pixmap().isNull());
    EXPECT_EQ(controller.alert()->windowModality(), Qt::WindowModal) << "a sheet of the window";
    // Only the password is typed; "fixed" already fills the other field, so a single "x" is enough
    // to turn confirm on.
    QTest::keyClicks(part<QLineEdit>(ORVAuthenticationWindowController::passwordName), QStringLiteral("x"));
    EXPECT_TRUE(confirmEnabled()) << "a fixed user name still counts";
    controller.alert()->reject();
    ASSERT_TRUE(processEventsUntil([this] { return response.has_value(); }));

    // Never presented: the defaults can be read from a new controller before any sheet exists.
    ORVAuthenticationWindowController defaults;
    EXPECT_EQ(defaults.messageText(), QStringLiteral("Please enter your Tallora ID login credentials."));
    EXPECT_EQ(defaults.usernameLabel(), QStringLiteral("Login"));
    EXPECT_EQ(defaults.passwordLabel(), QStringLiteral("Password"));
    EXPECT_EQ(defaults.confirmButtonLabel(), QStringLiteral("OK"));
    EXPECT_FALSE(defaults.icon().isNull());
}

// Without a window the prompt is application-modal; the two-row and the password-only sheet as
// a person sees them.
TEST_F(AuthenticationWindowTests, WithoutAWindowThePromptIsApplicationModal)
{
    for (const bool usernameHidden : {false, true}) {
        SCOPED_TRACE(usernameHidden ? "password only" : "two rows");
        ORVAuthenticationWindowController prompt;
        prompt.setSheetPresenter(&presenter);
        prompt.setUsernameHidden(usernameHidden);
        std::optional<int> answered;
        prompt.beginModalForWindow(nullptr, [&answered](int code, ORVAuthenticationWindowController&) { answered = code; });
        QDialog* sheet = prompt.alert();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(sheet->findChild<QLineEdit*>(QLatin1String(ORVAuthenticationWindowController::usernameName)) == nullptr, usernameHidden);
        // Each variant is rendered under its own name, and an empty picture fails the test.
        EXPECT_FALSE(renderWidget(sheet,
                                  usernameHidden ? QStringLiteral("Shell/credentials-sheet-password-only")
                                                 : QStringLiteral("Shell/credentials-sheet-two-rows"))
                         .picture.isEmpty());
        sheet->reject();
        // The completion refers to a local of this pass, so it has to run before the pass ends.
        ASSERT_TRUE(processEventsUntil([&answered] { return answered.has_value(); }));
        EXPECT_EQ(*answered, NSAlertSecondButtonReturn);
    }
}
