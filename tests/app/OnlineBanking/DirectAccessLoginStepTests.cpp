// The direct-access login step in its window, on the shipped login assistant, following the
// login coordinator's screens: the bank's sign-in forms built from the service's form (fields,
// groups with their pop-up, alternatives with separators, unsupported controls), the typed values
// handed back in the same form object (a password only in its component), the security-question,
// code and picture screens, the busy screen, the buttons, and Cancel answering the question none.
#include "OnlineBanking/Controllers/ORVDirectAccessLoginSessionCoordinator.h"
#include "OnlineBanking/Controllers/ORVDirectAccessLoginStep.h"
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVDirectAccessLoginFormPrimitives.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestKeyboard.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "BankServices/Catalogue/ORVCBankServicesSiteData.h"
#include "BankServices/ContentService/ORVCContentService.h"
#include "BankServices/Forms/ORVCLoginField.h"
#include "BankServices/Forms/ORVCLoginFieldComponent.h"
#include "BankServices/Forms/ORVCLoginFieldGroup.h"
#include "BankServices/Forms/ORVCLoginForm.h"
#include "BankServices/Forms/ORVCMfaForm.h"
#include "BankServices/Forms/ORVCMfaQAForm.h"
#include "Layout/Columns/ORVCLayoutColumnGroup.h"
#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Containers/ORVCLayoutSwitchPrimitive.h"
#include "Layout/Rows/ORVCLayoutRowPrimitive.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Controls/ORVMLayoutPopUpButtonPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutGraphicPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Writes the raw keys straight into the component's data instead of parsing a service reply. The
// default name "c" may repeat within a form because the tests read values back from the component
// object they hold, not by its name. A size of 0 stands for a component without a size, as in the
// test of alternatives.
ORVCLoginFieldComponentRef loginStepComponent(const QString& type, int size, const QString& name = QStringLiteral("c"))
{
    auto component = std::make_shared<ORVCLoginFieldComponent>();
    component->data().insert(QStringLiteral("fieldType"), type);
    component->data().insert(QStringLiteral("size"), size);
    component->data().insert(QStringLiteral("name"), name);
    return component;
}

// Wraps the components in one labelled field. The optional key is written only when wanted, so a
// required field has no such key at all rather than a false one.
ORVCLoginFieldRef loginStepField(const QString& label, const QList<ORVCLoginFieldComponentRef>& components, bool optional = false)
{
    auto field = ORVCLoginField::field();
    field->data().insert(QStringLiteral("displayName"), label);
    if (optional)
        field->data().insert(QStringLiteral("isOptional"), true);
    field->setComponents(components);
    return field;
}

// Puts the nodes, which may be fields or groups, into a form in the order given. With disjunctive
// set they count as alternatives, and the step then draws separators between them.
std::shared_ptr<ORVCLoginForm> loginStepForm(const ORVCLoginFormNodeList& components, bool disjunctive = false)
{
    auto form = ORVCLoginForm::loginForm();
    form->setFormComponents(components);
    form->setDisjunctive(disjunctive);
    return form;
}

// Makes a security question field offering the given questions, each stored as a map with a single
// label. The order matters: selectedQuestion() counts from 0 in this list, so of three questions
// the value 1 means the second.
std::shared_ptr<ORVCMfaQAField> loginStepQuestion(const QStringList& questions)
{
    auto field = std::make_shared<ORVCMfaQAField>();
    QVariantList entries;
    for (const QString& question : questions)
        entries << QVariantMap{{QStringLiteral("label"), question}};
    field->data().insert(QStringLiteral("questions"), entries);
    return field;
}

// Every primitive of the tree of that class, in order.
template <typename Primitive>
QList<Primitive*> loginStepPrimitives(ORVCLayoutPrimitive* root)
{
    QList<Primitive*> found;
    // A null root, which form() returns while no screen is up, gives an empty list instead of a
    // crash.
    if (root)
        root->enumeratePrimitives(0, [&found](ORVCLayoutPrimitive* each, const ORVCLayoutIndexPath&, bool*) {
            // The cast also accepts classes derived from Primitive, so a count taken from the
            // result includes subclasses.
            if (auto* typed = dynamic_cast<Primitive*>(each))
                found << typed;
        });
    return found;
}

// Collects the text each label displays, in tree order and with repeats kept, so a test can count
// how often a text such as "or" occurs.
QStringList loginStepLabelTexts(ORVCLayoutPrimitive* root)
{
    QStringList texts;
    for (ORVMLayoutLabelPrimitive* label : loginStepPrimitives<ORVMLayoutLabelPrimitive>(root))
        texts << label->displayedText();
    return texts;
}

// Runs the real coordinator and its assistant window over a plain widget. A test asks a question
// through askSignIn or askMfa, which return once the step is visible, then works the widgets found
// through step(), form() and button(). The answer arrives through callbacks that raise the answers
// count and keep the returned form for the test to compare.
class DirectAccessLoginStepTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The shared presenter is static state that outlasts one test, so the previous one is kept
        // for TearDown to put back.
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        window.resize(720, 520);
        window.show();
    }

    void TearDown() override
    {
        // Ends any session still open while the window and the coordinator exist. The order
        // counts: dismiss, let the posted work run, destroy what was scheduled for deletion, and
        // only then give up the scripted presenter.
        coordinator->dismissLoginSession();
        ASSERT_TRUE(apptest::waitForPostedEvents());
        // Objects passed to deleteLater() are not reliably destroyed by ordinary event processing
        // outside a running event loop, so their deletion events are delivered explicitly here,
        // before the members they may refer to go away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ORVMSheetPresenter::setShared(previousPresenter);
    }

    // Asks the coordinator to sign in with the form (as an operation does, without waiting here)
    // and waits for the step to draw it.
    void askSignIn(const std::shared_ptr<ORVCLoginForm>& form, const QString& home = QStringLiteral("https://www.firstbank.example/login"))
    {
        auto service = std::make_shared<ORVCContentService>();
        // The form travels inside a variant that holds the shared object, not a copy. This lets a
        // test keep its own pointers to the components and find the typed values in them
        // afterwards.
        service->setData({{QStringLiteral("identifier"), QStringLiteral("77")},
                          {QStringLiteral("siteHomeUrl"), home},
                          {QStringLiteral("contentContainer"), QStringLiteral("bank")},
                          {QStringLiteral("loginForm"), orv::variantFromObject(form)}});
        // The request returns at once and the callback runs when the question is answered. The
        // count is not reset between questions, so it covers all those asked in one test.
        coordinator->requestLoginCredentials({service}, site(), orv::Error(), [this](std::shared_ptr<ORVCLoginForm> answer) {
            ++answers;
            answeredLoginForm = answer;
        });
        waitForStep(ORVDirectAccessLoginScreenDescription::StatusSignIn);
    }

    // Asks a multi-factor question. The key decides which kind of form the refresh information
    // carries: the tests use mfaQaForm for questions, mfaTokenForm for a code and mfaImageForm for
    // a picture. No item is passed, only the site and this information.
    void askMfa(const QString& key, const std::shared_ptr<ORVCMfaForm>& form)
    {
        auto info = std::make_shared<ORVCMfaRefreshInfo>();
        info->setData({{key, orv::variantFromObject(form)}});
        coordinator->requestMfaResponse(nullptr, site(), info, [this](std::shared_ptr<ORVCMfaForm> answer) {
            ++answers;
            answeredMfaForm = answer;
        });
        waitForStep(ORVDirectAccessLoginScreenDescription::StatusMultiFactor);
    }

    static std::shared_ptr<ORVCBankServicesSiteData> site()
    {
        auto site = std::make_shared<ORVCBankServicesSiteData>();
        site->setData({{QStringLiteral("name"), QStringLiteral("First Bank")}});
        return site;
    }

    // Waits until the login step is current, describes the wanted status and has a visible view. A
    // screen of the same status left from an earlier question would satisfy this too, so tests
    // that ask the same kind of question again let the old session close, or another screen
    // replace it, first.
    void waitForStep(qint64 status)
    {
        ASSERT_TRUE(apptest::processEventsUntil([this, status] {
            auto* shown = step();
            return shown && shown->screenDescription() && shown->screenDescription()->status() == status && shown->mainView()
                && shown->mainView()->isVisible();
        }));
        // The view may still have posted work pending when it becomes visible; running it lets a
        // test read positions and click on a settled window.
        ASSERT_TRUE(apptest::waitForPostedEvents());
    }

    // Null without a current session, which is how tests recognise that a dismissed session has
    // gone.
    ORVMAssistantWindowController* controller() const
    {
        const auto& session = coordinator->currentSession();
        return session ? session->assistantWindowController() : nullptr;
    }
    // Null without a window, and also when the assistant's current step is of another class.
    ORVDirectAccessLoginStep* step() const
    {
        auto* shown = controller();
        return shown ? dynamic_cast<ORVDirectAccessLoginStep*>(shown->currentAssistantStep()) : nullptr;
    }
    // Looks the form up by identifier on every call because its primitive is replaced when a
    // screen is built; a pointer kept from an earlier screen may be stale.
    ORVCLayoutPrimitive* form() const
    {
        auto* shown = step();
        return shown && shown->hasScreen()
            ? shown->screen()->bodyPrimitive()->primitiveWithIdentifier(ORVDirectAccessLoginStep::formIdentifier)
            : nullptr;
    }
    // The button of the current screen for an action, or null while the step has no screen. A
    // hidden button is still returned, so tests check its visibility separately.
    QPushButton* button(const QString& action) const
    {
        auto* shown = step();
        return shown && shown->hasScreen() ? shown->screen()->buttonForAction(action) : nullptr;
    }
    // The visible text fields of the assistant window. It needs an open session, since it uses the
    // window without checking for one.
    QList<QLineEdit*> lineEdits() const
    {
        QList<QLineEdit*> edits;
        QWidget* top = controller()->window();
        for (QLineEdit* edit : top->findChildren<QLineEdit*>())
            if (edit->isVisible())
                edits << edit;
        // In reading order, as the user sees them.
        std::sort(edits.begin(), edits.end(), [top](QLineEdit* a, QLineEdit* b) {
            // An edit's own position is relative to its parent, so both are mapped to the window
            // before comparing. Rows are compared first, then columns: an edit at x 200, y 40
            // comes before one at x 20, y 80.
            const QPoint pa = a->mapTo(top, QPoint()), pb = b->mapTo(top, QPoint());
            return std::pair(pa.y(), pa.x()) < std::pair(pb.y(), pb.x());
        });
        return edits;
    }
    void render(const QString& name) { apptest::renderWidget(controller()->window(), QStringLiteral("OnlineBanking/") + name); }

    // The order of these members matters. The environment is built from the presenter, the modules
    // from the environment, and the coordinator takes the address of the window. Destruction runs
    // in reverse, so the coordinator goes before the window it points to.
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    ORVApplicationEnvironment environment = apptest::testEnvironment(presenter);
    apptest::RegisteredModules modules{environment};
    QWidget window;
    std::shared_ptr<ORVDirectAccessLoginSessionCoordinator> coordinator = [this] {
        auto made = std::make_shared<ORVDirectAccessLoginSessionCoordinator>(nullptr, &window, ORVDirectAccessLoginSessionName);
        // Skip is offered by default in these tests; the preview test switches it off before
        // asking.
        made->setSupportsSkip(true);
        return made;
    }();
    // Tells an answer of none from no answer yet, since the form pointers below are null in both
    // cases.
    int answers = 0;
    std::shared_ptr<ORVCLoginForm> answeredLoginForm;
    std::shared_ptr<ORVCMfaForm> answeredMfaForm;
};

} // namespace

TEST_F(DirectAccessLoginStepTest, TheSignInFormIsDrawnAndHandsBackWhatWasTyped)
{
    // The test keeps both components, because what the user types is expected back in these very
    // objects.
    auto user = loginStepComponent(QStringLiteral("LOGIN"), 20, QStringLiteral("user"));
    auto password = loginStepComponent(QStringLiteral("PASSWORD"), 20, QStringLiteral("password"));
    auto signIn =
        loginStepForm({loginStepField(QStringLiteral("User ID"), {user}), loginStepField(QStringLiteral("Password"), {password})});
    askSignIn(signIn);

    ORVCLayoutPrimitive* built = form();
    ASSERT_TRUE(built);
    EXPECT_TRUE(dynamic_cast<ORVCLayoutStackPrimitive*>(built)) << "the placeholder is replaced by the form's stack";
    const QList<ORVMLayoutTextFieldPrimitive*> fields = loginStepPrimitives<ORVMLayoutTextFieldPrimitive>(built);
    ASSERT_EQ(fields.size(), 2);
    // The length comes from the component's size of 20. Below, the PASSWORD type is what makes the
    // second field secret.
    EXPECT_EQ(fields[0]->length(), 20u);
    EXPECT_FALSE(fields[0]->secureTextEntry);
    EXPECT_TRUE(fields[1]->secureTextEntry);
    EXPECT_TRUE(fields[1]->layoutBindings().isEmpty()) << "a password field takes no binding";
    const QStringList labels = loginStepLabelTexts(built);
    EXPECT_TRUE(labels.contains(QStringLiteral("User ID")));
    EXPECT_TRUE(
        labels.contains(QStringLiteral("Tallora will use these credentials to search for all Bank accounts held at this institution.")));
    ASSERT_TRUE(button(ORVOnlineBankingActions::submitResponse));
    EXPECT_EQ(button(ORVOnlineBankingActions::submitResponse)->text().toStdString(), "Sign In");
    EXPECT_TRUE(button(ORVOnlineBankingActions::submitResponse)->isEnabled());
    EXPECT_TRUE(button(ORVOnlineBankingActions::submitSkip)->isVisible());

    // Reading order puts the user ID at index 0 and the password at index 1.
    const QList<QLineEdit*> edits = lineEdits();
    ASSERT_EQ(edits.size(), 2);
    edits[0]->setFocus();
    QTest::keyClicks(edits[0], QStringLiteral("jdoe"));
    QTest::keyClicks(edits[1], QStringLiteral("s3cret"));
    EXPECT_EQ(edits[1]->echoMode(), QLineEdit::Password);
    render(QStringLiteral("directaccess-login-sign-in"));
    apptest::expectTabRoundsWithin(controller()->window());

    // Without a binding the typed password has not reached the component yet; submitting is what
    // copies it there, as the checks after the click show.
    EXPECT_FALSE(password->value().isValid()) << "the password stays in its field until submitted";
    button(ORVOnlineBankingActions::submitResponse)->click();
    // No wait is needed: the answer is delivered within the click itself.
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answeredLoginForm, signIn) << "the same form object comes back";
    EXPECT_EQ(user->value().toString().toStdString(), "jdoe");
    EXPECT_EQ(password->value().toString().toStdString(), "s3cret");
    EXPECT_FALSE(coordinator->screenDescription()->message().contains(QStringLiteral("s3cret")));
}

TEST_F(DirectAccessLoginStepTest, FieldGroupsOfferTheirFieldsThroughAPopUp)
{
    auto card = loginStepComponent(QStringLiteral("TEXT"), 16);
    auto member = loginStepComponent(QStringLiteral("TEXT"), 10);
    auto two = ORVCLoginFieldGroup::fieldGroup();
    two->setFields({loginStepField(QStringLiteral("Card Number"), {card}), loginStepField(QStringLiteral("Member Number"), {member})});
    // The group of one field is placed first in the form, so its Branch field is the first text
    // field found below.
    auto one = ORVCLoginFieldGroup::fieldGroup();
    one->setFields({loginStepField(QStringLiteral("Branch"), {loginStepComponent(QStringLiteral("TEXT"), 6)}, true)});
    askSignIn(loginStepForm({one, two}));

    const QList<ORVMLayoutPopUpButtonPrimitive*> popUps = loginStepPrimitives<ORVMLayoutPopUpButtonPrimitive>(form());
    ASSERT_EQ(popUps.size(), 1) << "a group of one field shows it directly";
    EXPECT_EQ(popUps[0]->itemTitles(),
              (QStringList{QStringLiteral("Choose One..."), QStringLiteral("Card Number"), QStringLiteral("Member Number")}));
    const QList<ORVCLayoutSwitchPrimitive*> switches = loginStepPrimitives<ORVCLayoutSwitchPrimitive>(form());
    ASSERT_EQ(switches.size(), 1);
    // The switch has one entry for each pop-up title: 0 for "Choose One...", 1 for the card number
    // and 2 for the member number.
    EXPECT_EQ(switches[0]->currentPrimitiveIndex(), 0u) << "nothing until a field is chosen";
    // The placeholder comes from the optional flag given to the Branch field.
    EXPECT_EQ(loginStepPrimitives<ORVMLayoutTextFieldPrimitive>(form()).front()->placeholder().toStdString(), "Optional");
    render(QStringLiteral("directaccess-login-group"));

    auto* combo = controller()->window()->findChild<QComboBox*>();
    ASSERT_TRUE(combo);
    combo->setCurrentIndex(1);
    // Setting the index from code does not emit activated(), which Qt reserves for a choice by the
    // user, so the test emits it to have the choice handled.
    combo->activated(1);
    EXPECT_EQ(switches[0]->currentPrimitiveIndex(), 1u);
    // Stands in for typing a card number, so that moving from entry 1 to entry 2 has a value to
    // discard.
    card->setValue(QStringLiteral("4111"));
    combo->setCurrentIndex(2);
    combo->activated(2);
    EXPECT_EQ(switches[0]->currentPrimitiveIndex(), 2u);
    EXPECT_FALSE(card->value().isValid()) << "the abandoned alternative's value is not sent";
    render(QStringLiteral("directaccess-login-group-chosen"));
}

TEST_F(DirectAccessLoginStepTest, AlternativesAreSeparatedAndUnsupportedControlsNamed)
{
    const auto field = [](const QString& label, const QString& type) { return loginStepField(label, {loginStepComponent(type, 12)}); };
    // Three alternatives in one disjunctive form: a checkbox and a radio control, both drawn as a
    // label naming the control, and a phone number made of two text components of size 0.
    askSignIn(loginStepForm(
        {field(QStringLiteral("Remember me"), QStringLiteral("CHECKBOX")), field(QStringLiteral("Kind"), QStringLiteral("RADIO")),
         loginStepField(QStringLiteral("Phone"),
                        {loginStepComponent(QStringLiteral("TEXT"), 0), loginStepComponent(QStringLiteral("TEXT"), 0)})},
        true));
    const QStringList labels = loginStepLabelTexts(form());
    EXPECT_EQ(labels.count(QStringLiteral("or")), 2) << "a separator between each two of three alternatives, none after the last";
    EXPECT_TRUE(labels.contains(QStringLiteral("Checkbox")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Radio Group")));
    // Phone is the last alternative, so the last row of the form is the one holding its two
    // components.
    const QList<ORVCLayoutRowPrimitive*> rows = loginStepPrimitives<ORVCLayoutRowPrimitive>(form());
    ASSERT_FALSE(rows.isEmpty());
    const auto group = rows.last()->columnGroup();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->columnCount(), 2);
    ASSERT_EQ(group->columns().size(), 2);
    // With both sizes 0 each column gets width 1.0, so neither collapses and the row is split in
    // half.
    EXPECT_EQ(group->columns().at(0)->width(), 1.0);
    EXPECT_EQ(group->columns().at(1)->width(), 1.0) << "unsized components share the row equally";
    render(QStringLiteral("directaccess-login-disjunctive"));
}

TEST_F(DirectAccessLoginStepTest, TheSiteLinkIsMadeOnlyForAWebAddress)
{
    struct Case {
        const char* url;
        std::optional<QString> link;
    };
    // The link text keeps the scheme and host and drops the path, so "/login" disappears from the
    // first case. An address without a scheme, one with a scheme other than http or https, and an
    // empty one give no link.
    for (const Case& each :
         {Case{"https://www.firstbank.example/login", QStringLiteral("https://www.firstbank.example")},
          Case{"http://firstbank.example", QStringLiteral("http://firstbank.example")}, Case{"www.firstbank.example", std::nullopt},
          Case{"javascript:alert(1)", std::nullopt}, Case{"file:///etc/passwd", std::nullopt}, Case{"", std::nullopt}}) {
        SCOPED_TRACE(each.url);
        EXPECT_EQ(ORVDirectAccessLoginStep::siteLinkText(QUrl(QString::fromLatin1(each.url))), each.link);
    }
    // A form without fields still brings up the sign-in screen, which is enough to look at its
    // main text.
    askSignIn(loginStepForm({}), QStringLiteral("javascript:alert(1)"));
    const ORVMStyledText text = step()->mainText();
    // Without a link the text is a single run carrying no address.
    ASSERT_EQ(text.size(), 1);
    EXPECT_TRUE(text.first().link.isEmpty());
    EXPECT_EQ(text.first().text.toStdString(), "Use the same credentials you use to access your online accounts");
}

// Clicking the text with the site's link opens the site through the module's one opener of outside
// addresses; a screen without a web address has no link to click.
TEST_F(DirectAccessLoginStepTest, ClickingTheLinkedTextOpensTheSiteThroughTheOpener)
{
    QList<QUrl> opened;
    // Replaces the opener so that the click is recorded and no browser starts.
    ORVOnlineBankingModule::setOutsideAddressOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    askSignIn(loginStepForm({}));
    auto* link = dynamic_cast<ORVMLayoutPanelPrimitive*>(
        form() ? form()->primitiveWithIdentifier(ORVDirectAccessLoginFormPrimitives::siteLinkIdentifier) : nullptr);
    ASSERT_TRUE(link);
    ASSERT_TRUE(link->panelWidget() && link->panelWidget()->isVisible());
    // Clicks just inside the panel's top left corner.
    QTest::mouseClick(link->panelWidget(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://www.firstbank.example/login"))}) << "the whole address, not the link's text";
    EXPECT_EQ(answers, 0) << "the question still waits";

    coordinator->dismissLoginSession();
    // The next question has the same status as this one, so the old window must be gone first;
    // otherwise the wait in askSignIn could be satisfied by the old screen.
    ASSERT_TRUE(apptest::processEventsUntil([this] { return !controller(); }));
    askSignIn(loginStepForm({}), QStringLiteral("javascript:alert(1)"));
    EXPECT_FALSE(form()->primitiveWithIdentifier(ORVDirectAccessLoginFormPrimitives::siteLinkIdentifier));
    // Opening the link directly is refused as well, and the list still holds just the one address
    // from the first screen.
    EXPECT_FALSE(step()->openSiteLink());
    EXPECT_EQ(opened.size(), 1);
    // The recording opener refers to the local list, so it must not stay installed after the test
    // returns.
    ORVOnlineBankingModule::setOutsideAddressOpener({});
}

TEST_F(DirectAccessLoginStepTest, APreviewWithoutResponseOffersNothingToSubmit)
{
    auto service = std::make_shared<ORVCContentService>();
    service->setData({{QStringLiteral("loginForm"), orv::variantFromObject(loginStepForm({}))}});
    coordinator->setSupportsSkip(false);
    // Calls the coordinator directly because askSignIn always supplies a callback, and here the
    // empty one is the point: it makes the step disable the button and title it "Done" instead of
    // "Sign In".
    coordinator->requestLoginCredentials({service}, site(), orv::Error(), {});
    waitForStep(ORVDirectAccessLoginScreenDescription::StatusSignIn);
    QPushButton* submit = button(ORVOnlineBankingActions::submitResponse);
    ASSERT_TRUE(submit);
    EXPECT_FALSE(submit->isEnabled());
    EXPECT_EQ(submit->text().toStdString(), "Done");
    EXPECT_FALSE(button(ORVOnlineBankingActions::submitSkip)->isVisible());
}

TEST_F(DirectAccessLoginStepTest, SecurityQuestionsSendTheChosenQuestionAndItsAnswer)
{
    auto single = loginStepQuestion({QStringLiteral("What was your first car?")});
    auto several =
        loginStepQuestion({QStringLiteral("Mother's maiden name?"), QStringLiteral("City of birth?"), QStringLiteral("First school?")});
    auto qa = std::make_shared<ORVCMfaQAForm>();
    // The variants hold the shared question fields themselves, so the choice and the answers can
    // be read from single and several afterwards.
    qa->data().insert(QStringLiteral("qaFields"), QVariantList{orv::variantFromObject(single), orv::variantFromObject(several)});
    askMfa(QStringLiteral("mfaQaForm"), qa);

    EXPECT_TRUE(loginStepLabelTexts(form()).contains(QStringLiteral("What was your first car?"))) << "one question as text";
    const QList<ORVMLayoutPopUpButtonPrimitive*> popUps = loginStepPrimitives<ORVMLayoutPopUpButtonPrimitive>(form());
    ASSERT_EQ(popUps.size(), 1) << "several questions as a pop-up";
    // Unlike the pop-up of a field group, this one has no "Choose One..." entry, so its index is
    // the index of the question: entry 1 is "City of birth?".
    EXPECT_EQ(popUps[0]->itemTitles().size(), 3);
    const QList<QLineEdit*> edits = lineEdits();
    ASSERT_EQ(edits.size(), 2);
    QTest::keyClicks(edits[0], QStringLiteral("Beetle"));
    auto* combo = controller()->window()->findChild<QComboBox*>();
    ASSERT_TRUE(combo);
    combo->setCurrentIndex(1);
    combo->activated(1);
    QTest::keyClicks(edits[1], QStringLiteral("Leeds"));
    render(QStringLiteral("directaccess-login-questions"));
    // The choice and the typed answer are separate values of the same field, and both must be
    // there before submitting.
    EXPECT_EQ(several->selectedQuestion(), 1u);
    EXPECT_EQ(several->value().toString().toStdString(), "Leeds") << "the chosen question does not overwrite the answer";

    button(ORVOnlineBankingActions::submitResponse)->click();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answeredMfaForm, qa);
    EXPECT_EQ(single->value().toString().toStdString(), "Beetle");
}

TEST_F(DirectAccessLoginStepTest, TokenAndPictureScreens)
{
    auto token = std::make_shared<ORVCMfaTokenForm>();
    token->data().insert(QStringLiteral("label"), QStringLiteral("Code from your card reader"));
    askMfa(QStringLiteral("mfaTokenForm"), token);
    QList<ORVMLayoutTextFieldPrimitive*> fields = loginStepPrimitives<ORVMLayoutTextFieldPrimitive>(form());
    ASSERT_EQ(fields.size(), 1);
    // The token form sets no maximum length. That counts as 0, and the field then keeps the length
    // a newly made text field primitive has.
    EXPECT_EQ(fields[0]->length(), ORVMLayoutTextFieldPrimitive().length()) << "maximum length 0: the default length";
    EXPECT_TRUE(loginStepLabelTexts(form()).contains(QStringLiteral("Please enter the following security information:")));
    render(QStringLiteral("directaccess-login-token"));

    coordinator->dismissLoginSession();
    // Each of the three screens has the multi-factor status, so the old session must end before
    // the next form is asked for, or the wait could accept the earlier screen.
    ASSERT_TRUE(apptest::processEventsUntil([this] { return !coordinator->currentSession(); }));
    auto numeric = std::make_shared<ORVCMfaTokenForm>();
    numeric->data().insert(QStringLiteral("responseFieldType"), QStringLiteral("numeric"));
    askMfa(QStringLiteral("mfaTokenForm"), numeric);
    EXPECT_TRUE(loginStepPrimitives<ORVMLayoutTextFieldPrimitive>(form()).isEmpty()) << "an unknown response type shows nothing";
    EXPECT_TRUE(button(ORVOnlineBankingActions::submitSkip)->isVisible()) << "skipping still works";

    coordinator->dismissLoginSession();
    ASSERT_TRUE(apptest::processEventsUntil([this] { return !coordinator->currentSession(); }));
    QImage picture(120, 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the picture is no longer being
    // painted on when it is saved below.
    QPainter(&picture).drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("7 K 4 Q"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    auto image = std::make_shared<ORVCMfaImageForm>();
    image->data().insert(QStringLiteral("label"), QStringLiteral("Type the characters you see"));
    // The picture is handed over as Base64 text of its PNG bytes, and the step must decode it to
    // show the graphic checked below.
    image->data().insert(QStringLiteral("imageBytes"), QString::fromLatin1(bytes.toBase64()));
    image->data().insert(QStringLiteral("maxLength"), 6);
    askMfa(QStringLiteral("mfaImageForm"), image);
    ASSERT_EQ(loginStepPrimitives<ORVMLayoutGraphicPrimitive>(form()).size(), 1);
    fields = loginStepPrimitives<ORVMLayoutTextFieldPrimitive>(form());
    ASSERT_EQ(fields.size(), 1);
    // Here a maximum length is given, so the field takes 6 instead of the default.
    EXPECT_EQ(fields[0]->length(), 6u);
    QTest::keyClicks(lineEdits().value(0), QStringLiteral("7K4Q"));
    render(QStringLiteral("directaccess-login-picture"));
    button(ORVOnlineBankingActions::submitResponse)->click();
    EXPECT_EQ(answeredMfaForm, image);
    EXPECT_EQ(image->value().toStdString(), "7K4Q");
}

TEST_F(DirectAccessLoginStepTest, TheBusyScreenAndCancelAnsweringNone)
{
    askSignIn(loginStepForm({loginStepField(QStringLiteral("User ID"), {loginStepComponent(QStringLiteral("TEXT"), 20)})}));
    auto service = std::make_shared<ORVCContentService>();
    service->setData({{QStringLiteral("contentContainer"), QStringLiteral("credits")}});
    // Reports work on a service while the sign-in question is still open, which replaces the form
    // with the busy screen.
    coordinator->willProcessService(service, site());
    ASSERT_TRUE(apptest::processEventsUntil([this] {
        // Waits on the status alone; the visible progress text is awaited separately below.
        return step() && step()->screenDescription()
            && step()->screenDescription()->status() == ORVDirectAccessLoginScreenDescription::StatusBusy;
    }));
    EXPECT_TRUE(loginStepPrimitives<ORVMLayoutTextFieldPrimitive>(form()).isEmpty()) << "the busy screen has no form";
    // The assistant window shows the step's progress with the busy text once its display is due.
    EXPECT_TRUE(apptest::processEventsUntil([this] {
        // The labels are fetched anew on each poll, since the one with the progress text may be
        // created only later. Its wording combines the "credits" container of the service with the
        // name of the site.
        const QList<QLabel*> labels = controller()->window()->findChildren<QLabel*>();
        return std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
            return label->isVisible() && label->text() == QStringLiteral("Searching for credit card accounts at First Bank...");
        });
    }));
    render(QStringLiteral("directaccess-login-busy"));

    askSignIn(loginStepForm({loginStepField(QStringLiteral("User ID"), {loginStepComponent(QStringLiteral("TEXT"), 20)})}));
    ASSERT_TRUE(controller()->cancelButton());
    controller()->cancelButton()->click();
    // The count covers both questions asked in this test, so exactly one callback is expected:
    // leaving the first question for the busy screen does not answer it.
    ASSERT_TRUE(apptest::processEventsUntil([this] { return answers == 1; }));
    EXPECT_FALSE(answeredLoginForm) << "Cancel answers the waiting question none";
    EXPECT_TRUE(coordinator->isCancelled());
}
