// The connection assistant's screens on screens of the test's own: the status of an account's
// connection (its words, colour and icon by the last download's result, the site's name from the
// catalogue, taking it offline after the question) and the association of the accounts found at
// the bank with the account being connected (locked rows, the pairing moving with the pick); the
// check of a direct-access connection and the login coordinator that asks the bank's questions.
#include "OnlineBanking/Controllers/ORVAccountConnectionAssociationStep.h"
#include "OnlineBanking/Controllers/ORVAccountConnectionStatusStep.h"
#include "OnlineBanking/Controllers/ORVDirectAccessLoginSessionCoordinator.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVAccountConnection.h"
#include "OnlineBanking/Presenters/ORVAccountSpecAssociationRowItem.h"
#include "OnlineBanking/Presenters/ORVDirectAccessLoginScreens.h"
#include "OnlineBanking/Public/ORVImportAccountSelectionStep.h"
#include "OnlineBanking/Public/ORVImportAccountSessionLists.h"
#include "OnlineBanking/Views/ORVAccountConnectionImages.h"
#include "OnlineBanking/Views/ORVAccountSetupFormViews.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAuthenticationWindowController.h"
#include "Shell/Public/ORVDirectAccessLoginCoordinator.h"
#include "Shell/Public/ORVDocument.h"

#include "app/OnlineBanking/SiteSearchCatalogue.h"
#include "app/Shell/RefreshTestSupport.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "lib/Foundation/Progress/ManualDisplayScheduler.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanConfigurationEditor.h"
#include "BankServices/Catalogue/ORVCBankServicesSiteData.h"
#include "BankServices/ContentService/NSError_ORVCContentServiceRefreshInfo.h"
#include "BankServices/ContentService/ORVCContentService.h"
#include "BankServices/Forms/ORVCLoginForm.h"
#include "BankServices/Forms/ORVCMfaQAForm.h"
#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/DirectAccess/ORVSDirectAccessRefreshOperation.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "Foundation/Threading/ORVFOperationQueue.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/FakeContentService.h"
#include "support/FakeHttpServer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "platform/KeyValueCoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Records the whole alert it is asked, answering as the scripted presenter does.
struct ConnectionAlertPresenter : apptest::ScriptedPresenter {
    // ScriptedPresenter keeps its own list of the alerts shown; the whole alert is copied here
    // too, so a test can compare the informative text, the button titles in their order and the
    // style. A later alert overwrites it, so read it before the next one is asked.
    ORVMAlert lastAlert;
    void presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        // Copied before the base is called, so a completion that runs inside that call already
        // finds this alert here.
        lastAlert = alert;
        apptest::ScriptedPresenter::presentAlert(window, alert, std::move(completion));
    }
};

// Fixture for tests that run an assistant from resources written into a temporary folder. SetUp
// writes the states and screens and builds the catalogue; a test then adds accounts with
// addAccount, opens the assistant with start and reads how its process ended from result. The
// document, the controller and the session belong to the fixture, so a test holds bare pointers to
// steps and buttons, which hold good until the next start or TearDown.
class AccountConnectionSteps : public testing::Test {
protected:
    void SetUp() override
    {
        // The presenter is shared by the whole process. The one found here is kept and put back in
        // TearDown, otherwise later tests would go on asking this fixture's presenter.
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error));
        ASSERT_TRUE(folder.isValid());
        // The catalogue knows First Bank by its OFX source 2001, no other source.
        const QString catalogueFile = folder.filePath(QStringLiteral("fixture.sqlite"));
        QString failure;
        ASSERT_TRUE(orvtest::siteSearchCatalogue().write(catalogueFile, &failure)) << failure.toStdString();
        // An address on this machine, so the controller has an endpoint set and no outside host is
        // named. The catalogue the tests read is the file written just above, passed below as
        // catalogResourcePath.
        defaults.setObject(QStringLiteral("https://127.0.0.1:9/catalog/catalog.sqlite"), ORVSBankServicesCatalogURLEndpointDefault);
        ORVSBankServicesController::Environment catalogueEnvironment;
        // The controller works with a pointer to the fixture's defaults, so these must outlive it.
        // That holds because the catalogue member is declared after them, provided the context
        // maker's share of the controller is dropped first, as TearDown does.
        catalogueEnvironment.defaults = &defaults;
        catalogueEnvironment.cachesFolder = folder.filePath(QStringLiteral("caches"));
        catalogueEnvironment.applicationDataFolder = folder.filePath(QStringLiteral("data"));
        catalogueEnvironment.catalogResourcePath = catalogueFile;
        catalogue = std::make_shared<ORVSBankServicesController>(catalogueEnvironment);
        ASSERT_TRUE(catalogue->catalog());
        // The maker holds a share of the controller, so contexts can be made for as long as it is
        // installed. It is global to the module, like the presenter, and stays until TearDown
        // installs an empty one.
        ORVOnlineBankingModule::setCatalogueContextMaker(
            [held = catalogue] { return held->makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType::MainQueue); });
        // The process is as small as the test allows: a single step and a transition for "remove"
        // that ends everything. So when result gets a value in these tests, "remove" was sent.
        // Without that transition the take-offline test would have nothing to observe.
        write(QStringLiteral("connection-steps-test.states"), R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="steps">
  <step id="steps" firststep="status">
    <step id="status">
      <representedobject type="ORVAccountConnectionStatusStep"><property key="screen" string="connection-status"/></representedobject>
      <transition value="remove" end="removed"/>
    </step>
  </step>
</process>
)");
        // Here the way out is "next", sent by the screen's Connect button. A result after clicking
        // it shows that the step let the user go on.
        write(QStringLiteral("association-test.states"), R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="steps">
  <step id="steps" firststep="association">
    <step id="association">
      <representedobject type="ORVAccountSpecAssociationStep"><property key="screen" string="association"/></representedobject>
      <transition value="next" end="paired"/>
    </step>
  </step>
</process>
)");
        // One layout holds the screens of both processes. The Take Offline button has a
        // buttonAction where the others have a response: a click runs the step's
        // removeOnlineAccess: and it is the step that sends "remove" after its question. Button
        // texts matter, because button() finds a button by its text, down to the single ellipsis
        // character.
        const QByteArray screens = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout>
  <screen id="connection-status" title="Online Connection">
    <panel inset="8:8:8:8"><placeholder id="account-connection-status" maxSize="4000:220"/></panel>
    <navbutton response="done" defaultButton="YES">Done</navbutton>
    <navbutton response="check">Check Connection</navbutton>
    <navbutton buttonAction="removeOnlineAccess:">Take Offline…</navbutton>
  </screen>
  <screen id="association" title="Which Account Is It?">
    <panel inset="8:8:8:8"><placeholder id="account-spec-association" maxSize="4000:260"/></panel>
    <navbutton response="next" defaultButton="YES">Connect</navbutton>
  </screen>
</layout>
)";
        // A session is opened by one resource name that covers both a .states and a .screens file,
        // so the same layout is written once under each name.
        write(QStringLiteral("connection-steps-test.screens"), screens);
        write(QStringLiteral("association-test.screens"), screens);
        // From here on session resources are looked up in the temporary folder. The files are read
        // when a session is opened, so a derived fixture may still add files after this call, as
        // CreatedAccountsProcessing does.
        orvSetAssistantResourceFolder(folder.path());
    }

    // The order matters: the window is closed, then the controller goes, then the session it ran,
    // and only after that are the process-wide settings put back, so that nothing still on screen
    // runs with the presenter or folder of another test.
    void TearDown() override
    {
        if (controller)
            controller->window()->close();
        controller.reset();
        session.reset();
        // Qt holds back deleteLater() until control returns to the right event loop, and a plain
        // round of event processing may leave such objects alive. Sending DeferredDelete
        // explicitly destroys them now, while the fixture's document and environment still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        orvSetAssistantResourceFolder(ORVAssistantResourceDefaultFolder);
        // Drops the maker's share of the catalogue controller, which points at the defaults of
        // this fixture. If it stayed installed, the controller would outlive them.
        ORVOnlineBankingModule::setCatalogueContextMaker({});
        ORVMSheetPresenter::setShared(previousPresenter);
    }

    void write(const QString& name, const QByteArray& content)
    {
        // The file is flushed and closed when it goes out of scope at the end of the function. A
        // failed ASSERT leaves this helper alone, not its caller, so a test would go on and fail
        // later, when the resource cannot be opened.
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A checking account of the document, connected as `connect` makes it (not at all without one).
    QString addAccount(const QString& name, const std::function<void(ORVCAccountingImportContextExtension&, const QString&)>& connect = {})
    {
        const auto context = document.accountingContext();
        QString accountID;
        // The work is done inside a block of the accounting context, and the call returns when the
        // block has ended, so accountID is set by the time it is returned. A failed ASSERT inside
        // returns from the block alone: if no account could be made, the caller gets an empty id.
        context->performBlockAndWait([&] {
            orv::Error error;
            const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
            const auto account = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, name, false, usd,
                                                                                    QString(), context->managedObjectContext(), &error);
            ASSERT_TRUE(account);
            accountID = account->uniqueId();
            // The connection is inserted after the account has its id and before the commit, so
            // both are saved together and the assistant never meets the account half set up.
            if (connect)
                connect(*importContextExtension(*context), accountID);
            ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
        });
        return accountID;
    }

    // Opens an assistant on the resource and returns its step when that is a Step, or null when
    // the resource cannot be opened or another step is shown, so callers assert on it. The account
    // id goes into the session under the key the steps read. A test may call it several times;
    // each call ends the assistant of the one before.
    template <typename Step>
    Step* start(const QString& resource, const QString& accountID, const std::function<void(ORVMAssistantSession&)>& prepare = {})
    {
        // A previous run is closed and destroyed first, so button() and current() cannot answer
        // from the old window. The result is cleared after that, so a code the old run reports
        // while closing is not taken for the new run's.
        if (controller)
            controller->window()->close();
        controller.reset();
        result.reset();
        session = orvSessionWithResourceNamed(resource);
        if (!session)
            return nullptr;
        orvSetSessionAccountingContext(*session, document.accountingContext());
        orvSetSessionDocument(*session, &document);
        session->data().insert(QStringLiteral("selectedPrimaryAccountID"), accountID);
        // prepare runs before the controller exists. The first step is entered when the controller
        // runs, and by then it must find its data in the session, such as the account specs of the
        // association tests.
        if (prepare)
            prepare(*session);
        controller = std::make_unique<ORVMAssistantWindowController>(session, clock);
        controller->window()->resize(640, 440);
        // Despite its name the call comes back at once. The end code reaches the callback later,
        // while events are processed, which is why a test waits for result to get a value and does
        // not read it straight after a click.
        controller->runModal([this](int code) { result = code; });
        (void)apptest::processEventsUntil([this] { return current<Step>() != nullptr; });
        // Reaching the step is not the end of the set-up, as events posted on entering it may
        // still fill its view. They are run here, so a test sees the screen in its settled state.
        EXPECT_TRUE(apptest::waitForPostedEvents());
        return current<Step>();
    }

    template <typename Step>
    Step* current() const
    {
        // The cast gives null for a step of another class, so the same call serves to wait for a
        // step and to check that the assistant is still on it.
        return controller ? qobject_cast<Step*>(controller->currentAssistantStep()) : nullptr;
    }

    // Looks the button up afresh among those of the current screen, by exact text, and returns
    // null when there is no controller, no screen or no such text. Don't keep the pointer across a
    // change of screen.
    QPushButton* button(const QString& text) const
    {
        ORVMAssistantScreen* screen = controller ? controller->currentScreen() : nullptr;
        for (QPushButton* each : screen ? screen->buttons() : QList<QPushButton*>())
            if (each->text() == text)
                return each;
        return nullptr;
    }

    void render(const QString& name)
    {
        ASSERT_TRUE(apptest::waitForPostedEvents());
        apptest::renderWidget(controller->window(), QStringLiteral("OnlineBanking/") + name);
    }

    std::shared_ptr<ConnectionAlertPresenter> presenter = std::make_shared<ConnectionAlertPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    // The members from here depend on their order: the environment is built from the presenter,
    // the modules register with the environment, and the document is made after them and destroyed
    // before them.
    ORVApplicationEnvironment environment = apptest::testEnvironment(presenter);
    apptest::RegisteredModules modules{environment};
    std::shared_ptr<ManualDisplayScheduler> clock = std::make_shared<ManualDisplayScheduler>();
    ORVDocument document;
    QTemporaryDir folder;
    orv::NotificationCenter center;
    // Initialised from both the folder and the notification centre, so these two must stay
    // declared above it.
    orv::UserDefaults defaults{folder.filePath(QStringLiteral("settings.defaults")), &center};
    std::shared_ptr<ORVSBankServicesController> catalogue;
    ORVMAssistantSessionPtr session;
    std::unique_ptr<ORVMAssistantWindowController> controller;
    // Empty while the process runs and the end code once it has ended. Tests use the empty state
    // as proof that an assistant stayed open, for instance after a cancelled question.
    std::optional<int> result;
};

// The connection kinds the table's rows set up.
enum class Connection {
    // None leaves the account without any connection record. The status step opens for it all the
    // same, and its row expects the Direct Access sentence with no site name.
    None,
    OFX,
    DirectAccess
};

TEST_F(AccountConnectionSteps, TheStatusTellsTheConnectionAndTheLastResultInWordsColourAndIcon)
{
    // %1 takes the site's name as the catalogue knows it. The source 2001 gives "First Bank"; 9999
    // is not in the catalogue, so the sentence is expected with an empty name instead of a
    // failure.
    const QString ofxWording =
        QStringLiteral("This account is connected and using Open Financial Exchange (OFX) to download transaction data from %1.");
    const QString directWording = QStringLiteral("This account is connected and using Direct Access to download transaction data from %1.");
    const struct Case {
        const char* name;
        Connection connection;
        const char* source;
        // The pair stored as the connection's import result, from which the step derives words,
        // colour and icon. Traced by the rows: {3, 15500} reads as a refused user id or password,
        // in red with the warning cloud; {2, 7} says the institution is no longer supported, also
        // as an error; {0, 0} reads "Normal" with the plain cloud.
        qint64 domain, code;
        QString connectionText;
        const char* statusText;
        // Whether the status is shown as an error. It is checked twice, against the view's own
        // flag and against the colour really painted, so the two cannot drift apart.
        bool error;
        QString image;
        // Names the picture to render. A row that names none is checked without being rendered.
        const char* picture;
    } cases[] = {
        {"failed", Connection::OFX, "2001", 3, 15500, ofxWording.arg(QStringLiteral("First Bank")), "The user id or password is not valid.",
         true, ORVAccountConnectionImages::cloudWarningImageName, "connection-status-ofx-failed"},
        {"good", Connection::OFX, "2001", 0, 0, ofxWording.arg(QStringLiteral("First Bank")), "Normal", false,
         ORVAccountConnectionImages::cloudImageName, "connection-status-ofx-good"},
        {"service error", Connection::OFX, "2001", 2, 7, ofxWording.arg(QStringLiteral("First Bank")),
         "This financial institution is no longer supported by Direct Access.", true, ORVAccountConnectionImages::cloudWarningImageName,
         ""},
        {"direct access refreshed", Connection::DirectAccess, "", 4, 0, directWording.arg(QString()), "", false,
         ORVAccountConnectionImages::cloudImageName, ""},
        {"site gone", Connection::OFX, "9999", 0, 0, ofxWording.arg(QString()), "Normal", false, ORVAccountConnectionImages::cloudImageName,
         ""},
        {"not connected", Connection::None, "", 0, 0, directWording.arg(QString()), "Normal", false,
         ORVAccountConnectionImages::cloudImageName, ""},
    };
    // Each row adds an account of its own to the same document and opens a new assistant on it, so
    // the results of earlier rows stay in the document but are never the ones shown.
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const QString accountID =
            addAccount(QString::fromLatin1(item.name), [&](ORVCAccountingImportContextExtension& imports, const QString& id) {
                ORVCAccountingImportBankServiceAccountInfoRef info;
                // The source given here is what ties an OFX connection to its site in the
                // catalogue. The Direct Access connection in the other branch carries numeric ids
                // instead.
                if (item.connection == Connection::OFX)
                    info = imports.insertNewOFXImportBankServiceInfoWithPrimaryAccountId(id, 1, QStringLiteral("1001"),
                                                                                         QStringLiteral("021000021"), 1, {}, {}, {},
                                                                                         QString::fromLatin1(item.source), QString());
                else if (item.connection == Connection::DirectAccess)
                    info = imports.insertNewImportBankServiceInfoWithPrimaryAccountID(id, 7, 70, 5, QString());
                if (item.connection != Connection::None) {
                    ASSERT_TRUE(info);
                    // Set inside addAccount's block, before its commit, so the step reads the
                    // result as saved data, just as it would after a real download.
                    info->setImportSessionResult({item.domain, item.code});
                }
            });
        ORVAccountConnectionStatusStep* step = start<ORVAccountConnectionStatusStep>(QStringLiteral("connection-steps-test"), accountID);
        ASSERT_TRUE(step);
        ORVAccountConnectionStatusView* view = step->statusView();
        EXPECT_EQ(view->connectionLabel()->text(), item.connectionText);
        EXPECT_EQ(view->statusLabel()->text().toStdString(), item.statusText);
        // Plain text keeps Qt from guessing the format: a status holding something like markup is
        // shown letter by letter and is not rendered.
        EXPECT_EQ(view->statusLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(view->statusShownAsError(), item.error);
        const QColor shown = view->statusLabel()->palette().color(QPalette::WindowText);
        // Compares two truth values, so it fails in both directions: an error that is not red, and
        // red where there is no error.
        EXPECT_EQ(shown == QColor(Qt::red), item.error) << shown.name().toStdString();
        // QPixmap has no comparison of content, so both are turned into images first. The expected
        // one is asked for at 48 by 48, the size the view shows; another size would differ even
        // for the same icon.
        EXPECT_EQ(view->imageLabel()->pixmap().toImage(), ORVAccountConnectionImages::image(item.image).pixmap(48, 48).toImage());
        EXPECT_EQ(step->supportsOFX(), item.connection == Connection::OFX);
        if (*item.picture)
            render(QString::fromLatin1(item.picture));
    }
}

TEST_F(AccountConnectionSteps, TakingOfflineAsksFirstAndOnlyTheFirstButtonSendsRemove)
{
    const QString accountID = addAccount(QStringLiteral("Checking"), [](ORVCAccountingImportContextExtension& imports, const QString& id) {
        ASSERT_TRUE(imports.insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
            id, 1, QStringLiteral("1001"), QStringLiteral("021000021"), 1, {}, {}, {}, QStringLiteral("2001"), QString()));
    });
    ORVAccountConnectionStatusStep* step = start<ORVAccountConnectionStatusStep>(QStringLiteral("connection-steps-test"), accountID);
    ASSERT_TRUE(step);
    // The answer is queued before the click, because the scripted presenter answers the alert when
    // it is asked. The second button is Cancel, as the list of buttons below confirms.
    presenter->alertAnswers = {NSAlertSecondButtonReturn};
    ASSERT_TRUE(button(QStringLiteral("Take Offline…")));
    // The click runs the step's action, which puts the question. The events are then run so that a
    // "remove" sent in spite of the cancel would have ended the process before result is checked.
    button(QStringLiteral("Take Offline…"))->click();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(presenter->lastAlert.messageText.toStdString(), "Are you sure you want to take this account offline?");
    EXPECT_EQ(presenter->lastAlert.informativeText.toStdString(),
              "This will remove the connection information for this account. Transactions that have already been downloaded will not be "
              "removed.\n\nThis operation cannot be undone.");
    // The order is part of the contract: the first button's return is the one that takes the
    // account offline, so swapping the titles would turn Cancel into the destructive answer.
    EXPECT_EQ(presenter->lastAlert.buttons, (QStringList{QStringLiteral("Take Offline"), QStringLiteral("Cancel")}));
    EXPECT_EQ(presenter->lastAlert.style, ORVMAlert::Style::Warning);
    EXPECT_FALSE(result.has_value()) << "cancelled: the step stays";
    EXPECT_TRUE(current<ORVAccountConnectionStatusStep>());

    // As a person sees it, over the assistant; Escape is Cancel.
    presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    button(QStringLiteral("Take Offline…"))->click();
    // A guarded pointer, since the box may be deleted once it is dismissed. The wait after Escape
    // therefore accepts either a null pointer or a hidden box.
    QPointer<QMessageBox> box;
    ASSERT_TRUE(apptest::processEventsUntil([&] { return (box = controller->window()->findChild<QMessageBox*>()) && box->isVisible(); }));
    // The box is rendered and sent a key press below, so the test waits until the window system
    // has really exposed it; being visible is not yet enough.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    apptest::renderWidget(box, QStringLiteral("OnlineBanking/connection-take-offline"));
    QTest::keyClick(box, Qt::Key_Escape);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return box.isNull() || !box->isVisible(); }));
    // Back to scripted answers. With the real sheet still set, the next click would wait for a
    // person and the queued first-button answer would not be used.
    presenter->showWith.reset();
    EXPECT_FALSE(result.has_value());

    presenter->alertAnswers = {NSAlertFirstButtonReturn};
    button(QStringLiteral("Take Offline…"))->click();
    ASSERT_TRUE(apptest::processEventsUntil([this] { return result.has_value(); })) << "\"remove\" ends the test's process";
}

// Three accounts found at the bank: "Card" already paired with another account of the document,
// "Checking" and "Savings" still to be made.
class AccountAssociation : public AccountConnectionSteps {
protected:
    ORVAccountSpecAssociationStep* startWithSpecs(const QString& lockedAccountID)
    {
        // The connected account is the one the assistant is opened for; Visa exists so that the
        // locked spec has some other account to belong to. Both are added before the specs,
        // because the specs refer to their ids.
        connectedID = addAccount(QStringLiteral("House Checking"));
        otherID = addAccount(QStringLiteral("Visa"));
        const auto found = [](const char* name, quint64 accountClass) {
            return ORVCAccountingImportAccountSpec::makeWithAccountClass(accountClass, QString::fromLatin1(name), QStringLiteral("USD"),
                                                                         ORVCAccountingImportObject());
        };
        // The specs are deliberately not in the order shown: the table sorts by name, giving Card,
        // Checking, Savings. Row 0 is therefore specs[1], row 1 is specs[2] and row 2 is specs[0].
        // Keep this mapping in mind when reading the checks, which pick by row but look at specs
        // by index.
        specs = {found("Savings", ORVCAccountClassSavings), found("Card", ORVCAccountClassCreditCard),
                 found("Checking", ORVCAccountClassChecking)};
        // A pairing that is not transient, together with an account id, is what makes the step
        // treat Card as locked. The pairings the step makes itself while the user picks can be
        // moved again.
        specs[1]->setTransientImportPairing(false);
        // An empty argument pairs Card with Visa. The word "connected" means the account being
        // connected, whose id the caller cannot know because it is created a few lines above.
        // Anything else is taken as an account id as it stands.
        specs[1]->setAccountID(lockedAccountID.isEmpty()                            ? otherID
                                   : lockedAccountID == QStringLiteral("connected") ? connectedID
                                                                                    : lockedAccountID);
        return start<ORVAccountSpecAssociationStep>(QStringLiteral("association-test"), connectedID, [this](ORVMAssistantSession& started) {
            // The session gets handles to the same specs the fixture keeps, so a pairing made by
            // the step is visible through specs without reading the session again.
            started.data().insert(ORVAccountSpecSelectionStep::importAccountSpecsKey, QVariant::fromValue(specs));
        });
    }

    // Reads the first column from top to bottom. A cell holds the bank's name for the account and,
    // after a line break, the name of the account it is paired with, or "Locked".
    QStringList names(ORVAccountSpecAssociationStep& step)
    {
        QStringList shown;
        for (int row = 0; row < step.associationView()->table()->rowCount(); ++row)
            shown << step.associationView()->table()->item(row, 0)->text();
        return shown;
    }

    // False also when there is no Connect button at all, so a check that it is true proves both
    // that the button is there and that it can be pressed.
    bool nextEnabled() const { return button(QStringLiteral("Connect")) && button(QStringLiteral("Connect"))->isEnabled(); }

    QString connectedID, otherID;
    ORVImportAccountSpecList specs;
};

TEST_F(AccountAssociation, ALockedRowCannotBePickedAndThePairingMovesWithThePick)
{
    ORVAccountSpecAssociationStep* step = startWithSpecs(QString());
    ASSERT_TRUE(step);
    QTableWidget* table = step->associationView()->table();
    // By name; the paired one reads "Locked".
    EXPECT_EQ(names(*step), (QStringList{QStringLiteral("Card\nLocked"), QStringLiteral("Checking"), QStringLiteral("Savings")}));
    EXPECT_FALSE(nextEnabled());
    render(QStringLiteral("connection-association-locked"));

    table->selectRow(0);
    // The table accepts selectRow as a click, but the view must undo it for a locked row. With
    // nothing picked before, the picked row goes back to -1 and Connect stays disabled.
    EXPECT_EQ(step->associationView()->pickedRow(), -1) << "the locked row selects nothing";
    EXPECT_FALSE(nextEnabled());

    table->selectRow(1);
    // Row 1 is Checking, so picking it writes the connected account's name under it. value(1)
    // gives an empty string instead of failing hard if the table has too few rows.
    EXPECT_EQ(names(*step).value(1).toStdString(), "Checking\nHouse Checking");
    EXPECT_TRUE(nextEnabled());
    // Row 1 is specs[2]. The pairing is written into the spec at the moment of the pick, before
    // Connect is pressed.
    EXPECT_EQ(specs[2]->accountID(), connectedID);
    // A click on the locked row keeps the pick as it was.
    table->selectRow(0);
    // Unlike the first click on the locked row, there is now a pick to fall back on, so the view
    // returns to row 1 and not to -1.
    EXPECT_EQ(step->associationView()->pickedRow(), 1);

    // Moving from row 1 to row 2 has two effects that must come together: specs[2] gives up the
    // connected account and specs[0] takes it. If the first were left out, two bank accounts would
    // feed the same account.
    table->selectRow(2);
    EXPECT_EQ(names(*step),
              (QStringList{QStringLiteral("Card\nLocked"), QStringLiteral("Checking"), QStringLiteral("Savings\nHouse Checking")}));
    EXPECT_TRUE(specs[2]->accountID().isEmpty()) << "the first pick lost the pairing";
    EXPECT_EQ(specs[0]->accountID(), connectedID);
    EXPECT_EQ(specs[1]->accountID(), otherID) << "the locked row keeps its own";
    EXPECT_EQ(step->selectedAccountSpec(), specs[0]);

    // Going on hands the pick on alone.
    button(QStringLiteral("Connect"))->click();
    ASSERT_TRUE(apptest::processEventsUntil([this] { return result.has_value(); }));
    // The step hands on a list although a single account can be picked, because the following
    // steps read the same key that the multiple selection uses. Only the picked spec may be in it,
    // neither the locked one nor the one picked earlier.
    const auto selected =
        session->data().value(ORVAccountSpecSelectionStep::selectedImportAccountSpecsKey).value<ORVImportAccountSpecList>();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0], specs[0]);
}

TEST_F(AccountAssociation, AnAccountAlreadyPairedWithALockedRowTakesNoOtherRow)
{
    ORVAccountSpecAssociationStep* step = startWithSpecs(QStringLiteral("connected"));
    ASSERT_TRUE(step);
    // Rows 1 and 2 are the unlocked ones. Each can be highlighted, but as Card already holds the
    // connected account for good, picking them must neither pair a spec nor enable Connect. The
    // picked row and the selected spec are therefore two different answers.
    for (const int row : {1, 2}) {
        SCOPED_TRACE(row);
        step->associationView()->table()->selectRow(row);
        EXPECT_EQ(step->associationView()->pickedRow(), row);
        EXPECT_FALSE(step->selectedAccountSpec());
        EXPECT_FALSE(nextEnabled());
        EXPECT_TRUE(specs[0]->accountID().isEmpty() && specs[2]->accountID().isEmpty());
    }
}

TEST_F(AccountAssociation, LeavingWithNothingPickedSelectsNone)
{
    ORVAccountSpecAssociationStep* step = startWithSpecs(QString());
    ASSERT_TRUE(step);
    // Puts an old selection into the session, as if the user had been on this step before. Leaving
    // without a pick must remove the key; leaving it would hand all three accounts on.
    session->data().insert(ORVAccountSpecSelectionStep::selectedImportAccountSpecsKey, QVariant::fromValue(specs));
    // Called directly, as Connect is disabled without a pick and could not be used to leave.
    step->willLeaveStep();
    EXPECT_FALSE(session->data().contains(ORVAccountSpecSelectionStep::selectedImportAccountSpecsKey));
}

// Records the questions of a direct-access refresh that reach it and declines the sign-ins.
class ConnectionTestCoordinator : public ORVDirectAccessLoginCoordinator {
public:
    // The kinds of question in the order they came. The list has no lock, so it should be read
    // when the refresh that asks is over.
    QStringList asked;
    QString madeWithSession;
    void setSupportsPromptForIdentity(bool) override {}
    void setSupportsSkip(bool) override {}
    void requestAuthenticationToken(TokenHandler handler) override
    {
        asked << QStringLiteral("token");
        // Answers during the call itself, with no event loop in between. The tests that call the
        // delegate directly rely on this when they read the token on the next line.
        handler(std::make_shared<ORVCAuthenticationToken>(QStringLiteral("t"), std::nullopt), orv::Error());
    }
    void requestLoginCredentials(const QList<std::shared_ptr<ORVCContentService>>&, const std::shared_ptr<ORVCBankServicesSiteData>&,
                                 const orv::Error&, LoginFormHandler handler) override
    {
        asked << QStringLiteral("login");
        // No form is how a user's refusal looks to the operation. The handler must still be
        // called, since an operation that asked waits for its answer.
        handler(nullptr);
    }
    void requestMfaResponse(const std::shared_ptr<ORVCContentService>&, const std::shared_ptr<ORVCBankServicesSiteData>&,
                            const std::shared_ptr<ORVCMfaRefreshInfo>&, MfaResponseHandler handler) override
    {
        asked << QStringLiteral("mfa");
        handler(nullptr);
    }
};

// Checking a direct-access connection again refreshes its item at the service the defaults name,
// forced, and its questions go to the login coordinator the environment makes.
TEST(AccountConnectionDirectAccess, TheRefreshOfTheItemAsksTheEnvironmentsCoordinator)
{
    const auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    const auto coordinator = std::make_shared<ConnectionTestCoordinator>();
    ORVApplicationEnvironment environment = apptest::testEnvironment(presenter);
    // The maker notes the session name and returns the one coordinator of the test. An empty
    // madeWithSession therefore also shows that no coordinator was asked for at all.
    environment.setDirectAccessLoginCoordinatorMaker(
        [coordinator](const std::shared_ptr<ORVSAuthenticationController>&, QWidget*, const QString& sessionName) {
            coordinator->madeWithSession = sessionName;
            return coordinator;
        });
    apptest::RegisteredModules modules{environment};
    ORVDocument document;
    orv::Error error;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error));
    const auto context = document.accountingContext();
    QString connectedID, plainID;
    context->performBlockAndWait([&] {
        const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
        // The loop writes each new account's id through the pointer of its pair, so one body fills
        // both connectedID and plainID.
        for (const auto& [id, name] : {std::pair{&connectedID, "Connected"}, std::pair{&plainID, "Kept By Hand"}}) {
            const auto account =
                ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, QString::fromLatin1(name), false, usd,
                                                                   QString(), context->managedObjectContext(), &error);
            ASSERT_TRUE(account) << error.debugDescription().toStdString();
            *id = account->uniqueId();
        }
        // Only the first account is connected. Of the numbers, 70 is the bank's item and 5 the
        // service, and it is the item that the refresh must ask for further down.
        ASSERT_TRUE(importContextExtension(*context)->insertNewImportBankServiceInfoWithPrimaryAccountID(connectedID, 7, 70, 5, QString()));
        ASSERT_TRUE(context->commitChanges(&error));
    });
    QTemporaryDir folder;
    orv::NotificationCenter center;
    orv::UserDefaults defaults(folder.filePath(QStringLiteral("settings.defaults")), &center);
    defaults.setObject(QStringLiteral("https://127.0.0.1:9/services"), ORVBankServicesURLEndpointDefault);
    defaults.setObject(QStringLiteral("7"), ORVBankServicesCompatibilityVersionDefault);
    // No resource is needed here: the session serves purely as the carrier of the accounting
    // context and the selected account id, and no assistant is shown.
    const ORVMAssistantSessionPtr session = ORVMAssistantSession::create(QUrl(), QUrl());
    ASSERT_TRUE(session);
    orvSetSessionAccountingContext(*session, context);

    session->data().insert(QStringLiteral("selectedPrimaryAccountID"), plainID);
    // An account without a connection yields no operation, and the coordinator must not be made
    // either, so nothing is set up for a refresh that will not run.
    EXPECT_FALSE(ORVAccountConnection::makeDirectAccessRefresh(*session, defaults, nullptr).operation) << "not connected";
    EXPECT_TRUE(coordinator->madeWithSession.isEmpty());

    session->data().insert(QStringLiteral("selectedPrimaryAccountID"), connectedID);
    // The returned pair must be kept as long as the operation is used: it holds the object that
    // answers the operation's questions, and the test reaches that object through the operation's
    // delegate below.
    const ORVAccountConnection::DirectAccessRefresh made = ORVAccountConnection::makeDirectAccessRefresh(*session, defaults, nullptr);
    const auto refresh = std::dynamic_pointer_cast<ORVSDirectAccessRefreshOperation>(made.operation);
    ASSERT_TRUE(refresh);
    // The account's connection carries three ids; the refresh must name the item, 70, and neither
    // 7 nor 5.
    EXPECT_EQ(refresh->itemIDs(), QSet<qint64>{70});
    EXPECT_EQ(refresh->url(), QUrl(QStringLiteral("https://127.0.0.1:9/services")));
    EXPECT_EQ(refresh->version(), QStringLiteral("7"));
    // A refresh that is not forced could be skipped for an item refreshed a short while ago, and
    // the check would then say nothing about the connection.
    EXPECT_TRUE(refresh->forceRefresh());
    EXPECT_EQ(coordinator->madeWithSession.toStdString(), "orv-directaccess-login");
    const auto asker = refresh->refreshDelegate();
    ASSERT_TRUE(asker) << "held by the one who runs it";
    std::shared_ptr<ORVCAuthenticationToken> token;
    // Calls the delegate as the operation would, without running the operation or any network.
    // Each kind of question must arrive at the coordinator as the same kind, which the recorded
    // order confirms.
    asker->directAccessOperationRequestsAuthenticationToken(*refresh, [&token](auto given, const orv::Error&) { token = given; });
    asker->directAccessOperationRequestsLoginCredentials(*refresh, {}, nullptr, orv::Error(), [](auto) {});
    asker->directAccessOperationRequestsResponse(*refresh, nullptr, nullptr, nullptr, [](auto) {});
    ASSERT_TRUE(token);
    EXPECT_EQ(token->tokenString().toStdString(), "t");
    EXPECT_EQ(coordinator->asked, (QStringList{QStringLiteral("token"), QStringLiteral("login"), QStringLiteral("mfa")}));
    document.close();
}

// Checking a direct-access connection again with the connection assistant's action, against the
// content service on this machine: the item refreshed, the way on by how it ended, and the
// document's download into the account only when the bank took the sign-in.
class DirectAccessConnectionCheck : public testing::Test {
protected:
    static constexpr qint64 serviceID = 77;
    // The first item's id. The table test counts up from it, so its four cases use the items 70 to
    // 73.
    static constexpr qint64 itemID = 70;

    void SetUp() override
    {
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        // The service must be running before its URL is read for the defaults two lines further
        // on.
        ASSERT_TRUE(service.start());
        service.addContentService({serviceID, 300, false, QStringLiteral("First Bank")});
        // The environment was given these defaults when the fixture was built, so writing the
        // endpoint here, and again for each case, is what points the check at a service.
        defaults.setObject(service.serviceURL().toString(), ORVBankServicesURLEndpointDefault);
        defaults.setObject(QStringLiteral("1"), ORVBankServicesCompatibilityVersionDefault);
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error));
        // Replaces what the document would run for a download by a factory that notes the
        // requests. This keeps the check's own refresh, which does go to the service, apart from
        // the download that follows it.
        document.refresher().setRefreshOperationFactory(downloads);
        const auto context = document.accountingContext();
        context->performBlockAndWait([&] {
            const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
            const auto account =
                ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, QStringLiteral("Connected"), false,
                                                                   usd, QString(), context->managedObjectContext(), &error);
            ASSERT_TRUE(account) << error.debugDescription().toStdString();
            accountID = account->uniqueId();
            ASSERT_TRUE(importContextExtension(*context)->insertNewImportBankServiceInfoWithPrimaryAccountID(accountID, itemID * 10, itemID,
                                                                                                             serviceID, QString()));
            ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
        });
        // Builds a process with one action step and a landing step for every transition. Each
        // landing step is named like the transition that leads to it: "verified" leads to the step
        // "verified". The name of the step reached is therefore the name of the transition sent.
        QByteArray states = R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="run"><step id="run" firststep="act"><step id="act">
<representedobject type="ORVMAssistantActionStep"><property key="action" string="performRefreshSelectedPrimaryAccount:"/><property key="screen" string="working"/></representedobject>
)";
        for (const char* transition : transitions)
            states += QByteArray("<transition value=\"") + transition + "\" stepid=\"" + transition + "\"/>\n";
        states += "</step>\n";
        // A second loop, because the transitions belong inside the action's step, whereas the
        // steps they lead to are its siblings and can follow only after it is closed.
        for (const char* transition : transitions)
            states += QByteArray("<step id=\"") + transition
                + "\"><representedobject type=\"ORVMAssistantStep\"><property key=\"screen\" "
                  "string=\"landed\"/></representedobject></step>\n";
        states += "</step></process>\n";
        write(QStringLiteral("direct-access-check-test.states"), states);
        write(QStringLiteral("direct-access-check-test.screens"),
              R"(<layout><screen id="working" title="Working"/><screen id="landed" title="Landed"/></layout>)");
        orvSetAssistantResourceFolder(folder.path());
    }

    void TearDown() override
    {
        if (controller)
            controller->window()->close();
        controller.reset();
        session.reset();
        // Delivered after the controller and session are gone and before the document is closed,
        // so window objects waiting for deletion don't outlive the document they show.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        orvSetAssistantResourceFolder(ORVAssistantResourceDefaultFolder);
        ORVMSheetPresenter::setShared(previousPresenter);
        document.close();
    }

    // Called while the fixture's members are being initialised, so whatever it reads (presenter,
    // defaults, coordinator) has to be declared above the environment member.
    ORVApplicationEnvironment makeEnvironment()
    {
        ORVApplicationEnvironment made = apptest::testEnvironment(presenter);
        made.setUserDefaults(defaults);
        made.setDirectAccessLoginCoordinatorMaker(
            [held = coordinator](const std::shared_ptr<ORVSAuthenticationController>&, QWidget*, const QString&) { return held; });
        return made;
    }

    void write(const QString& name, const QByteArray& content)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Starts the action and returns without waiting for it, so a test can step in while the check
    // runs. runCheck adds the wait.
    void startCheck()
    {
        session = orvSessionWithResourceNamed(QStringLiteral("direct-access-check-test"));
        ASSERT_TRUE(session);
        orvSetSessionAccountingContext(*session, document.accountingContext());
        orvSetSessionDocument(*session, &document);
        session->data().insert(QStringLiteral("selectedPrimaryAccountID"), accountID);
        session->setOperationQueue(std::make_shared<ORVFOperationQueue>());
        controller = std::make_unique<ORVMAssistantWindowController>(session, clock);
        // The end code is of no interest here: the landing steps have no transition, so the
        // assistant stays on the one it reached until it is closed.
        controller->runModal([](int) {});
    }

    // The step the action's transition reached, or empty when it sent none.
    QString landing() const
    {
        // Compares the exact class name, because the action step is itself a step and a cast would
        // accept it. Only the plain landing steps match; while the action is still running the
        // answer is empty.
        const ORVMAssistantStep* step = controller ? controller->currentAssistantStep() : nullptr;
        return step && step->className() == QStringLiteral("ORVMAssistantStep") ? session->process()->currentStep()->identifier()
                                                                                : QString();
    }

    QString runCheck()
    {
        startCheck();
        (void)apptest::processEventsUntil([this] { return !landing().isEmpty(); });
        // Empty when the wait ran out without a landing, so a check that never finishes shows up
        // as a difference from the expected name.
        return landing();
    }

    // Includes the two OFX outcomes although no direct-access case expects them: if the action
    // sent one by mistake, the test would land on it and report its name instead of timing out.
    static constexpr const char* transitions[] = {"verified", "rejected-ofx-credentials", "rejected-ofx",
                                                  "rejected-directaccess-credentials", "rejected-directaccess"};
    QTemporaryDir folder;
    orv::NotificationCenter center;
    orv::UserDefaults defaults{folder.filePath(QStringLiteral("settings.defaults")), &center};
    std::shared_ptr<ConnectionAlertPresenter> presenter = std::make_shared<ConnectionAlertPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    std::shared_ptr<ConnectionTestCoordinator> coordinator = std::make_shared<ConnectionTestCoordinator>();
    ORVApplicationEnvironment environment = makeEnvironment();
    apptest::RegisteredModules modules{environment};
    std::shared_ptr<ManualDisplayScheduler> clock = std::make_shared<ManualDisplayScheduler>();
    orvtest::FakeContentService service;
    std::shared_ptr<refreshtest::Factory> downloads = std::make_shared<refreshtest::Factory>();
    ORVDocument document;
    QString accountID;
    ORVMAssistantSessionPtr session;
    std::unique_ptr<ORVMAssistantWindowController> controller;
};

TEST_F(DirectAccessConnectionCheck, TheWayOnFollowsHowTheItemsRefreshEnded)
{
    struct Case {
        const char* what;
        // The status the item's refresh ends with at the service. A case without one adds no item,
        // and the check on the number of started refreshes is then left out.
        std::optional<qint64> refreshStatus; // none: no item at the service
        qint64 listFailure; // the service's status for the item list (0: none)
        bool reachable;
        const char* transition;
        bool downloaded;
        bool errorShown;
    };
    const Case cases[] = {
        {"the bank took the sign-in", 0, 0, true, "verified", true, false},
        {"the bank refused it", 402, 0, true, "rejected-directaccess-credentials", false, false},
        {"the service refused the list", std::nullopt, 12, true, "rejected-directaccess-credentials", false, false},
        {"the service is not there", std::nullopt, 0, false, "rejected-directaccess", false, true},
    };
    // Cases share one service and one account. A new id per case keeps the status of an earlier
    // item from answering for a later one.
    qint64 nextItem = itemID;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has an item of its own, named by the account's connection.
        const qint64 item = nextItem++;
        document.accountingContext()->performBlockAndWait([&] {
            const auto info = ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfoForPrimaryAccountID(
                accountID, *document.accountingContext()->managedObjectContext());
            ASSERT_TRUE(info);
            // Points the same account at the item of this case and commits, since the action looks
            // the connection up again in the document.
            info->setBankServiceItemId(item);
            orv::Error error;
            ASSERT_TRUE(document.accountingContext()->commitChanges(&error)) << error.debugDescription().toStdString();
        });
        if (c.refreshStatus) {
            orvtest::FakeContentItem script;
            script.identifier = item;
            script.contentServiceId = serviceID;
            // Gives the item an earlier refresh. That makes the later count of startRefresh
            // meaningful: it rises by one only if the check insists on a new refresh.
            script.lastRefreshTime = 1600000000;
            script.refreshStatuses = {*c.refreshStatus};
            service.addItem(script);
        }
        // Called for every case, also with 0, so the failure of 12 set by the third case does not
        // linger.
        service.failAction(QStringLiteral("getItemsWithAccountsById"), c.listFailure);
        // For the unreachable case the endpoint names a place on this machine other than the
        // running service, so the request itself fails and no status comes back. This must be told
        // apart from a service that answers with a refusal.
        defaults.setObject(c.reachable ? service.serviceURL().toString() : QStringLiteral("https://127.0.0.1:9/api"),
                           ORVBankServicesURLEndpointDefault);
        // The recorders are never emptied between cases, so each count is taken before the run and
        // compared as a difference.
        const qsizetype downloadsBefore = downloads->directAccessRequests.size();
        // The assistant's error sheet is an alert of the assistant window.
        const qsizetype errorsBefore = presenter->alerts.size();
        const int refreshesBefore = service.count(QStringLiteral("startRefresh"));

        // The actions the service saw are printed with a failure, which shows how far the check
        // came.
        EXPECT_EQ(runCheck().toStdString(), c.transition) << service.actions().join(QLatin1Char(' ')).toStdString();
        // The download into the account follows only the "verified" way. After a refused sign-in
        // it would ask the bank again with the same credentials.
        EXPECT_EQ(downloads->directAccessRequests.size() - downloadsBefore, c.downloaded ? 1 : 0);
        // Refusals have a transition that leads the user on, so they show no alert. Only the
        // service that could not be reached brings up the error sheet.
        EXPECT_EQ(presenter->alerts.size() - errorsBefore, c.errorShown ? 1 : 0) << presenter->alerts.join(QLatin1Char('|')).toStdString();
        if (c.refreshStatus) {
            EXPECT_EQ(service.count(QStringLiteral("startRefresh")) - refreshesBefore, 1) << "forced, though refreshed before";
        }
        // The same steps as in TearDown, done here because the next case makes a new session and
        // controller, and the old ones must not hold on to the coordinator or the document
        // meanwhile.
        controller->window()->close();
        controller.reset();
        session.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Checked once for all the cases: at least one of the refreshes had to get its token through
    // the coordinator of the environment.
    EXPECT_TRUE(coordinator->asked.contains(QStringLiteral("token")));
}

// An operation cancelled while it runs (the assistant is being closed) ends its action without a
// transition.
TEST_F(DirectAccessConnectionCheck, ACancelledCheckSendsNothing)
{
    orvtest::FakeContentItem script;
    script.identifier = itemID;
    script.contentServiceId = serviceID;
    service.addItem(script);
    // Shared with the observer: the service's thread may still be leaving acquire() when the
    // test body ends.
    const auto reached = std::make_shared<QSemaphore>();
    // reached tells the test that a request has arrived; release lets the service answer it.
    // Between the two the check is certain to be in progress.
    const auto release = std::make_shared<QSemaphore>();
    const auto holding = std::make_shared<std::atomic<bool>>(true);
    service.setRequestObserver([reached, release, holding](const orvtest::FakeContentRequest&) {
        // exchange gives true to the first request and false to every later one, so just one
        // request is held. If all were held, a single release would not be enough to let the
        // service finish.
        if (holding->exchange(false)) {
            reached->release();
            release->acquire();
        }
    });
    // Taken before the check starts, as the number of owners at rest. The count must rise above it
    // while the action runs and come back to exactly this value.
    const long idle = coordinator.use_count();
    startCheck();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return reached->available() > 0; }));
    EXPECT_GT(coordinator.use_count(), idle) << "the action holds the answerer while the check runs";
    ORVMAssistantStep* action = controller->currentAssistantStep();
    ASSERT_TRUE(action);
    // Cancelled while the request is still held, and only then is it released. The other way round
    // the refresh could finish first and send an ordinary transition.
    action->cancelAllOperations();
    release->release();
    // The completion lets the questions' answerer go as it begins: the coordinator is held here alone.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return coordinator.use_count() == idle; }));
    // The owner count falls at the start of the completion, so events are run once more to give a
    // wrongly sent transition the time to arrive before the landing is checked.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_TRUE(landing().isEmpty()) << landing().toStdString();
    EXPECT_EQ(session->process()->currentStep()->identifier().toStdString(), "act");
    // A cancelled check counts as no sign-in, so the download into the account must not start
    // either.
    EXPECT_TRUE(downloads->directAccessRequests.isEmpty());
    // Takes the observer off the service; its semaphores stay alive through the shares held by the
    // lambda.
    service.setRequestObserver({});
}

// After the set-up: each new loan configured in a loan-details assistant of its own, in the order
// the accounts were made; the parent goes on (or back) with the last one.
class CreatedAccountsProcessing : public AccountConnectionSteps {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since it makes the document and the folder that the files
        // below are written to.
        AccountConnectionSteps::SetUp();
        // The parent goes from "before" to "process" when Go On sends "done". The second step has
        // no button: its action runs at once and the step is left when the action sends "done".
        // The first step is there so that Back from a loan has somewhere to return to.
        write(QStringLiteral("created-test.states"), R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="steps">
  <step id="steps" firststep="before">
    <step id="before">
      <representedobject type="ORVAccountConnectionStatusStep"><property key="screen" string="before"/></representedobject>
      <transition value="done" stepid="process"/>
    </step>
    <step id="process">
      <representedobject type="ORVMAssistantActionStep">
        <property key="action" string="runProcessCreatedAccountsSession:"/><property key="screen" string="working"/>
      </representedobject>
      <transition value="done" end="finished"/>
    </step>
  </step>
</process>
)");
        write(QStringLiteral("created-test.screens"), R"(<?xml version="1.0" encoding="UTF-8"?>
<layout>
  <screen id="before" title="Before"><navbutton response="done" defaultButton="YES">Go On</navbutton></screen>
  <screen id="working" title="Working"/>
</layout>
)");
        // The action opens this session by its name for each loan. Finish sends "done", which ends
        // this process and gives control back to the parent. The step class just carries the
        // screen; which loan is meant is read from the session's data, not from the view.
        write(QStringLiteral("loan-details.states"), R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="loan">
  <step id="loan" firststep="details">
    <step id="details">
      <representedobject type="ORVAccountConnectionStatusStep"><property key="screen" string="loan"/></representedobject>
      <transition value="done" end="finished"/>
    </step>
  </step>
</process>
)");
        write(QStringLiteral("loan-details.screens"), R"(<?xml version="1.0" encoding="UTF-8"?>
<layout><screen id="loan" title="Loan Details"><navbutton response="done" defaultButton="YES">Finish</navbutton></screen></layout>
)");
    }

    QString addAccountOfClass(const QString& name, ORVCAccountClass accountClass)
    {
        const auto context = document.accountingContext();
        QString accountID;
        context->performBlockAndWait([&] {
            orv::Error error;
            const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
            const auto account = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, name, false, usd, QString(),
                                                                                    context->managedObjectContext(), &error);
            ASSERT_TRUE(account) << error.debugDescription().toStdString();
            accountID = account->uniqueId();
            ASSERT_TRUE(context->commitChanges(&error));
        });
        return accountID;
    }

    // Starts the parent on its first step with these accounts made, then goes on to the processing.
    void startWith(const QStringList& created)
    {
        // The ids go into the session before the assistant runs, in the order given, which is the
        // order the loans are expected in. No account is selected, as the processing works from
        // this list.
        ASSERT_TRUE(start<ORVAccountConnectionStatusStep>(QStringLiteral("created-test"), QString(), [&](ORVMAssistantSession& started) {
            started.data().insert(QStringLiteral("createdAccounts"), created);
        }));
        ASSERT_TRUE(button(QStringLiteral("Go On")));
        button(QStringLiteral("Go On"))->click();
    }

    // The loan the shown loan-details assistant configures; empty when none is shown.
    QString shownLoan() const
    {
        // The parent is at the bottom of the stack and a loan-details session lies on top of it,
        // so fewer than two sessions means that no loan is shown. The controller must exist, that
        // is, startWith must have run.
        const QList<ORVMAssistantSessionPtr>& stack = controller->sessionStack();
        if (stack.size() < 2)
            return {};
        // Read as the loan details' steps read it.
        const auto editor = std::dynamic_pointer_cast<ORVCAccountingLoanConfigurationEditor>(
            orv::objectFromVariant(stack.last()->data().value(QStringLiteral("loanConfiguration"))));
        // A cast that fails counts as no loan shown, the same as when the session has no
        // configuration.
        return editor ? editor->primaryAccountID() : QString();
    }
};

TEST_F(CreatedAccountsProcessing, EachLoanIsConfiguredInTurnThenTheParentGoesOn)
{
    const QString checking = addAccountOfClass(QStringLiteral("Checking"), ORVCAccountClassChecking);
    const QString mortgage = addAccountOfClass(QStringLiteral("Mortgage"), ORVCAccountClassMortgage);
    const QString autoLoan = addAccountOfClass(QStringLiteral("Car Loan"), ORVCAccountClassAutoLoan);
    // A failed ASSERT inside startWith ends that helper alone. The wrapper makes the test stop
    // too, before it goes on to a controller that may not exist.
    ASSERT_NO_FATAL_FAILURE(startWith({checking, mortgage, autoLoan}));
    // The checking account comes first in the list, yet the mortgage is the first to be shown:
    // accounts that are not loans are passed over without a screen.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shownLoan() == mortgage; })) << shownLoan().toStdString();
    button(QStringLiteral("Finish"))->click();
    // After Finish the next session must be for the other account. The wait is on the account id,
    // because both sessions look alike and the Finish button exists in each.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shownLoan() == autoLoan; })) << shownLoan().toStdString();
    EXPECT_FALSE(result.has_value());
    button(QStringLiteral("Finish"))->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); })) << "the parent went on with the last one's \"done\"";
    EXPECT_EQ(*result, 2);
}

TEST_F(CreatedAccountsProcessing, BackFromTheFirstLoanTakesTheParentBackAndNoOtherFollows)
{
    const QString mortgage = addAccountOfClass(QStringLiteral("Mortgage"), ORVCAccountClassMortgage);
    const QString autoLoan = addAccountOfClass(QStringLiteral("Car Loan"), ORVCAccountClassAutoLoan);
    ASSERT_NO_FATAL_FAILURE(startWith({mortgage, autoLoan}));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shownLoan() == mortgage; }));
    // Back on the first step of the loan's session has nowhere to go within it, so it must lead
    // out to the parent.
    controller->attemptBack(nullptr);
    // Both conditions are needed: the stack is already down to one session while the parent could
    // still stand on the processing step. Go On appears only when it is back on its first step.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return controller->sessionStack().size() == 1 && button(QStringLiteral("Go On")); }));
    EXPECT_TRUE(shownLoan().isEmpty());
    EXPECT_FALSE(result.has_value());
}

TEST_F(CreatedAccountsProcessing, CancelOnALoansTermsKeepsTheAccountsAndTheParentGoesOn)
{
    const QString mortgage = addAccountOfClass(QStringLiteral("Mortgage"), ORVCAccountClassMortgage);
    const QString autoLoan = addAccountOfClass(QStringLiteral("Car Loan"), ORVCAccountClassAutoLoan);
    ASSERT_NO_FATAL_FAILURE(startWith({mortgage, autoLoan}));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shownLoan() == mortgage; }));
    // Cancels while the loan's session is on top. The car loan is still waiting at this point, and
    // the test shows that it is dropped and not offered next.
    controller->attemptCancel(nullptr);
    // Not cancelled with it: the parent ends as after the last loan, so its caller keeps the accounts.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, 2);
    EXPECT_TRUE(shownLoan().isEmpty()) << "no other loan's terms follow a cancel";
}

TEST_F(CreatedAccountsProcessing, WithoutALoanOrWithoutTheLoanResourcesItIsDoneAtOnce)
{
    const QString checking = addAccountOfClass(QStringLiteral("Checking"), ORVCAccountClassChecking);
    ASSERT_NO_FATAL_FAILURE(startWith({checking}));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, 2);

    // Without its states file the loan-details session cannot be opened. The accounts exist
    // already, so the parent must treat this as nothing to do rather than fail.
    QFile::remove(folder.filePath(QStringLiteral("loan-details.states")));
    const QString mortgage = addAccountOfClass(QStringLiteral("Mortgage"), ORVCAccountClassMortgage);
    // Starts a second assistant in the same test. start() closes the first one and clears result,
    // so the value awaited below belongs to this run.
    ASSERT_NO_FATAL_FAILURE(startWith({mortgage}));
    // Ended by itself: a loan-details assistant would have waited for its Finish.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, 2);
}

} // namespace

// ---- The direct-access sign-in screens ----
// The login coordinator between a direct-access operation and the user: the screens it publishes
// for the operation's questions, asked from a worker thread that waits for its answer as the
// operations do, while the main loop runs; the login assistant shown once per burst, dismissed
// from any thread, and a cancel by the user answering the waiting question.
namespace {

std::shared_ptr<ORVCContentService> loginCoordinatorService(const QString& container, const QString& home)
{
    // Builds the data a service would have after parsing. Every service has the same identifier,
    // so the tests tell them apart by container, home address and form.
    auto service = std::make_shared<ORVCContentService>();
    QVariantMap data{{QStringLiteral("identifier"), QStringLiteral("77")},
                     {QStringLiteral("siteHomeUrl"), home},
                     {QStringLiteral("loginForm"), orv::variantFromObject(std::make_shared<ORVCLoginForm>())}};
    // An empty container leaves the key out altogether, which is the case of a service that
    // doesn't say what kind of accounts it holds.
    if (!container.isEmpty())
        data.insert(QStringLiteral("contentContainer"), container);
    service->setData(data);
    return service;
}

std::shared_ptr<ORVCBankServicesSiteData> loginCoordinatorSite(const QString& name)
{
    auto site = std::make_shared<ORVCBankServicesSiteData>();
    site->setData({{QStringLiteral("name"), name}});
    return site;
}

// An operation's question from a worker thread that waits for the answer, as the operations do.
class LoginCoordinatorQuestion {
public:
    // `ask` gets the answer to hand to the coordinator (none: a question without answer).
    explicit LoginCoordinatorQuestion(std::function<void(std::function<void(bool answered)>)> ask)
    {
        // The thread runs ask and then stays until an answer has come, like an operation blocked
        // on its question. The callback refers to this object, so the object must live until the
        // coordinator has given its answer.
        m_thread.reset(QThread::create([this, ask] {
            ask([this](bool answered) {
                // The kind of answer is stored before the counter goes up. Whoever sees a count
                // above zero therefore also reads the right value from answeredWithForm.
                m_answeredWithForm = answered;
                m_answers.fetch_add(1);
            });
            // Besides an answer, the stop flag ends the wait. Without it a question that nobody
            // answers would keep the thread running and the destructor would never return.
            while (m_answers.load() == 0 && !m_stop.load())
                QThread::msleep(1);
        }));
        m_thread->start();
    }
    ~LoginCoordinatorQuestion()
    {
        // The flag must be set before the wait. The members are destroyed after this body, so the
        // thread has left them alone by then.
        m_stop = true;
        m_thread->wait();
    }
    bool waitForAnswer() const
    {
        // Processes events while it waits. Blocking the main thread would stop the very loop that
        // has to show the assistant and take the user's answer.
        return apptest::processEventsUntil([this] { return m_answers.load() > 0; });
    }
    bool waitForEnd() const
    {
        // Stricter than waiting for the answer: the thread itself has ended, so no further answer
        // of a finished question is still on its way out of it.
        return apptest::processEventsUntil([this] { return m_thread->isFinished(); });
    }
    // A count and not a flag, so that a question answered twice is noticed.
    int answers() const { return m_answers.load(); }
    bool answeredWithForm() const { return m_answeredWithForm.load(); }

private:
    std::unique_ptr<QThread> m_thread;
    std::atomic<int> m_answers{0};
    std::atomic<bool> m_answeredWithForm{false};
    std::atomic<bool> m_stop{false};
};

class LoginCoordinatorTest : public testing::Test {
protected:
    void SetUp() override
    {
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        // The file name has to match the session name given to the coordinator below, or the
        // coordinator would find no login assistant to show.
        write(QStringLiteral("orv-directaccess-login.states"), R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="login"><step id="login" firststep="screen">
  <step id="screen"><representedobject type="ORVMAssistantStep"><property key="screen" string="screen"/></representedobject>
    <transition value="done" end="finished"/></step>
</step></process>
)");
        write(
            QStringLiteral("orv-directaccess-login.screens"),
            R"(<layout><screen id="screen" title="Bank Sign-In"><navbutton response="done" defaultButton="YES">Done</navbutton></screen></layout>)");
        orvSetAssistantResourceFolder(folder.path());
        window.resize(600, 400);
        window.show();
        // With skipping allowed, the published sign-in screens carry a skip response that a test
        // can call.
        coordinator->setSupportsSkip(true);
        // Listens to this coordinator alone, so screens from another one, such as the one made in
        // the credentials test, are not counted.
        observer = orv::NotificationCenter::defaultCenter().addObserver(ORVDirectAccessLoginScreenDidChangeNotification, coordinator.get(),
                                                                        [this](const orv::Notification&) {
                                                                            // Guards published and events, which are filled from
                                                                            // callbacks while the test's own thread may be
                                                                            // reading them through the helpers.
                                                                            QMutexLocker locker(&mutex);
                                                                            published << coordinator->screenDescription();
                                                                            events << QStringLiteral("published");
                                                                        });
    }

    void TearDown() override
    {
        // The observer goes first, as the dismissal below can change the screen and would
        // otherwise still write into the fixture's lists.
        orv::NotificationCenter::defaultCenter().removeObserver(observer);
        coordinator->dismissLoginSession();
        // The dismissal is carried out on the main loop, so it has to turn before the window and
        // the coordinator are destroyed.
        EXPECT_TRUE(apptest::waitForPostedEvents());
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

    // The sign-in question of the services at First Bank from a worker thread.
    std::unique_ptr<LoginCoordinatorQuestion> askSignIn(const QList<std::shared_ptr<ORVCContentService>>& services)
    {
        return std::make_unique<LoginCoordinatorQuestion>([this, services](std::function<void(bool)> answered) {
            coordinator->requestLoginCredentials(services, loginCoordinatorSite(QStringLiteral("First Bank")), orv::Error(),
                                                 [this, answered](std::shared_ptr<ORVCLoginForm> form) {
                                                     {
                                                         // The lock ends with the inner block, before the
                                                         // answer is passed on, so it is never held while the
                                                         // waiting thread is let go.
                                                         QMutexLocker locker(&mutex);
                                                         events << QStringLiteral("answered");
                                                     }
                                                     answered(form != nullptr);
                                                 });
        });
    }

    qsizetype publishedCount() const
    {
        QMutexLocker locker(&mutex);
        return published.size();
    }
    ORVDirectAccessLoginScreenDescriptionRef lastPublished() const
    {
        QMutexLocker locker(&mutex);
        // Null when nothing has been published yet, so tests wait for a count or assert on it
        // before use.
        return published.isEmpty() ? nullptr : published.last();
    }
    static int visibleLoginWindows()
    {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Skips hidden windows and those that are not dialogs. The fixture's own plain window
            // is never counted.
            if (!widget->isVisible() || !qobject_cast<QDialog*>(widget))
                continue;
            const QList<QLabel*> labels = widget->findChildren<QLabel*>();
            // The comparison yields 0 or 1, so a window counts once however many of its labels
            // carry the title. An assistant of another kind counts too while the login screen is
            // pushed onto it.
            count +=
                std::any_of(labels.begin(), labels.end(), [](QLabel* label) { return label->text() == QStringLiteral("Bank Sign-In"); });
        }
        return count;
    }
    ORVMAssistantWindowController* shownController()
    {
        const auto& session = coordinator->currentSession();
        return session ? session->assistantWindowController() : nullptr;
    }

    QTemporaryDir folder;
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    ORVApplicationEnvironment environment = apptest::testEnvironment(presenter);
    apptest::RegisteredModules modules{environment};
    QWidget window;
    // Made without an authentication controller, so token questions have nobody to turn to. It
    // comes after the window, which it uses as the parent of its sheets, and is destroyed before
    // it.
    std::shared_ptr<ORVDirectAccessLoginSessionCoordinator> coordinator =
        std::make_shared<ORVDirectAccessLoginSessionCoordinator>(nullptr, &window, QStringLiteral("orv-directaccess-login"));
    orv::NotificationCenter::Token observer;
    // Mutable, so that the const helpers can lock it.
    mutable QMutex mutex;
    QList<ORVDirectAccessLoginScreenDescriptionRef> published;
    QStringList events;
};

TEST(LoginCoordinatorScreens, TheContainersAreNamedInTheirOrderWithTheLastAfterAnd)
{
    const auto bank = loginCoordinatorService(QStringLiteral("bank"), {});
    const auto card = loginCoordinatorService(QStringLiteral("credits"), {});
    const auto investment = loginCoordinatorService(QStringLiteral("stocks"), {});
    const auto unnamed = loginCoordinatorService(QString(), {});
    EXPECT_EQ(ORVDirectAccessLoginScreens::containerList({bank}).toStdString(), "Bank");
    // The services are given as card, bank, but the names are listed alphabetically, and the comma
    // before "and" stays even with two names. "credits" is worded as Credit Card and "stocks" as
    // Investment.
    EXPECT_EQ(ORVDirectAccessLoginScreens::containerList({card, bank}).toStdString(), "Bank, and Credit Card");
    EXPECT_EQ(ORVDirectAccessLoginScreens::containerList({investment, card, bank}).toStdString(), "Bank, Credit Card, and Investment");
    const auto site = loginCoordinatorSite(QStringLiteral("First Bank"));
    EXPECT_EQ(ORVDirectAccessLoginScreens::signInScreen({bank}, site, orv::Error())->message().toStdString(),
              "Tallora will use these credentials to search for all Bank accounts held at this institution.");
    // Without a container the kind is simply empty, which leaves two spaces in the sentence. The
    // check pins this down, so a change in the wording shows up here.
    EXPECT_EQ(ORVDirectAccessLoginScreens::signInScreen({unnamed}, site, orv::Error())->message().toStdString(),
              "Tallora will use these credentials to search for all  accounts held at this institution.");
    // Without the catalogue's site the title names the site as the service names it, else the service.
    EXPECT_EQ(ORVDirectAccessLoginScreens::signInScreen({bank}, site, orv::Error())->title().toStdString(), "Sign in to First Bank");
    auto named = loginCoordinatorService(QStringLiteral("bank"), {});
    // Works on a copy of the service's data, so each change has to be handed back with setData to
    // take effect.
    QVariantMap data = named->data();
    data.insert(QStringLiteral("name"), QStringLiteral("First Bank Online"));
    named->setData(data);
    EXPECT_EQ(ORVDirectAccessLoginScreens::signInScreen({named}, nullptr, orv::Error())->title().toStdString(),
              "Sign in to First Bank Online");
    // Now both names are present, and the site's name wins over the service's: the title changes
    // from "First Bank Online" to "First Bank".
    data.insert(QStringLiteral("siteName"), QStringLiteral("First Bank"));
    named->setData(data);
    EXPECT_EQ(ORVDirectAccessLoginScreens::signInScreen({named}, nullptr, orv::Error())->title().toStdString(), "Sign in to First Bank");
}

TEST_F(LoginCoordinatorTest, ASignInQuestionIsPublishedShownAnsweredAndDismissedFromAWorker)
{
    // The card service is passed first on purpose. The address and the form checked below must
    // come from the bank service, which is first by displayed name.
    const auto card = loginCoordinatorService(QStringLiteral("credits"), QStringLiteral("https://cards.firstbank.example"));
    const auto bank = loginCoordinatorService(QStringLiteral("bank"), QStringLiteral("https://www.firstbank.example/login"));
    const auto question = askSignIn({card, bank});
    // Publishing the screen and showing the window are separate events, so both are awaited before
    // either is looked at.
    ASSERT_TRUE(apptest::processEventsUntil([this] { return publishedCount() > 0 && visibleLoginWindows() == 1; }));
    const auto screen = lastPublished();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->status(), ORVDirectAccessLoginScreenDescription::StatusSignIn);
    EXPECT_EQ(screen->title().toStdString(), "Sign in to First Bank");
    EXPECT_EQ(screen->message().toStdString(),
              "Tallora will use these credentials to search for all Bank, and Credit Card accounts held at this institution.");
    EXPECT_EQ(screen->siteURL(), QUrl(QStringLiteral("https://www.firstbank.example/login"))) << "the Bank service's, first by name";
    EXPECT_EQ(screen->loginForm(), bank->loginForm());
    EXPECT_EQ(screen->buttonTitle().toStdString(), "Sign In");
    EXPECT_EQ(screen->busyMessage().toStdString(), "Searching for accounts at First Bank...");
    EXPECT_TRUE(screen->errorMessage().isEmpty());
    ASSERT_TRUE(screen->skipResponse()) << "skipping is offered";
    EXPECT_EQ(question->answers(), 0) << "the operation waits for the user";

    // The step hands the form back; a second answer of the same question is not passed on.
    screen->loginFormResponse()(screen->loginForm());
    ASSERT_TRUE(question->waitForAnswer());
    // Calls the skip response after the form was already given. The question has had its answer,
    // so the count must stay at one and the answer must remain the one with a form.
    screen->skipResponse()();
    ASSERT_TRUE(question->waitForEnd());
    EXPECT_EQ(question->answers(), 1);
    EXPECT_TRUE(question->answeredWithForm());

    // Dismissed from a worker thread: "done" and the clearing happen on the main thread.
    std::unique_ptr<QThread> dismisser(QThread::create([this] { coordinator->dismissLoginSession(); }));
    dismisser->start();
    // A blocking wait without event processing: the worker's call has returned, yet the main loop
    // has had no turn. That the screen description is still there proves that the clearing was
    // queued and not done on the worker.
    dismisser->wait();
    EXPECT_TRUE(coordinator->screenDescription()) << "nothing cleared on the worker";
    ASSERT_TRUE(apptest::processEventsUntil([this] { return visibleLoginWindows() == 0 && !coordinator->screenDescription(); }));
}

// An operation tells that an item is done (its dismissal queued to the main thread) and goes straight
// on to the next item's question: however late the main thread runs the dismissal, it ends only the
// first item's assistant, and the next question is shown on a fresh one, where the user's answer
// (here Cancel) still reaches the waiting operation.
TEST_F(LoginCoordinatorTest, TheNextQuestionAskedBeforeTheLastItemsDismissalRunsIsShownAndAnswered)
{
    const auto bank = loginCoordinatorService(QStringLiteral("bank"), {});
    const auto first = askSignIn({bank});
    ASSERT_TRUE(apptest::processEventsUntil([this] { return visibleLoginWindows() == 1 && coordinator->screenDescription(); }));
    // A guarded pointer, because the first assistant is destroyed during this test. The later
    // comparison then works against null instead of a dangling address.
    const QPointer<ORVMAssistantWindowController> firstController = shownController();
    const auto firstScreen = coordinator->screenDescription();
    firstScreen->loginFormResponse()(firstScreen->loginForm());
    ASSERT_TRUE(first->waitForEnd());

    // Both on the worker before the main loop turns again: the dismissal runs after the question.
    const auto asked = std::make_shared<QSemaphore>();
    const auto second = std::make_unique<LoginCoordinatorQuestion>([this, bank, asked](std::function<void(bool)> answered) {
        // Queues the dismissal of the first item's assistant. The question on the next line is
        // asked before the main loop can run it, which sets up the overlap the test is about.
        coordinator->didProcessServiceItem(nullptr, nullptr);
        coordinator->requestLoginCredentials({bank}, loginCoordinatorSite(QStringLiteral("First Bank")), orv::Error(),
                                             [answered](std::shared_ptr<ORVCLoginForm> form) { answered(form != nullptr); });
        asked->release();
    });
    // Blocks the main thread until the worker has made both calls. Processing events here instead
    // could run the dismissal in between, and the order under test would not arise.
    asked->acquire();
    const auto secondScreen = coordinator->screenDescription();
    ASSERT_TRUE(secondScreen && secondScreen != firstScreen);

    // One visible window is not enough, since that could still be the first assistant. The
    // controller must differ from the first one as well.
    ASSERT_TRUE(apptest::processEventsUntil([this, &firstController] {
        return visibleLoginWindows() == 1 && shownController() && shownController() != firstController.data();
    })) << "the first item's assistant ends and the next question gets its own";
    EXPECT_EQ(coordinator->screenDescription(), secondScreen) << "the first item's dismissal leaves the question asked after it";
    EXPECT_EQ(lastPublished(), secondScreen);
    EXPECT_EQ(second->answers(), 0) << "the operation waits for the user";

    ASSERT_TRUE(shownController()->cancelButton());
    // Cancel on the new assistant must reach the second question. Had the late dismissal cleared
    // that question, the worker would wait on with nobody left to answer it.
    shownController()->cancelButton()->click();
    ASSERT_TRUE(second->waitForEnd()) << "the waiting operation is released";
    EXPECT_EQ(second->answers(), 1);
    EXPECT_FALSE(second->answeredWithForm());
}

TEST_F(LoginCoordinatorTest, APreviewOffersNothingToSubmitAndAMultiFactorScreenCarriesItsError)
{
    // A question with an empty handler is a preview: there is nobody to receive a form. The screen
    // must therefore come without a button title, busy message or skip response, although the
    // fixture allows skipping.
    coordinator->requestLoginCredentials({loginCoordinatorService(QStringLiteral("bank"), {})},
                                         loginCoordinatorSite(QStringLiteral("First Bank")), orv::Error(), {});
    ASSERT_TRUE(apptest::processEventsUntil([this] { return publishedCount() == 1; }));
    EXPECT_EQ(lastPublished()->status(), ORVDirectAccessLoginScreenDescription::StatusSignIn);
    EXPECT_TRUE(lastPublished()->buttonTitle().isEmpty());
    EXPECT_TRUE(lastPublished()->busyMessage().isEmpty());
    EXPECT_FALSE(lastPublished()->skipResponse());

    auto info = std::make_shared<ORVCMfaRefreshInfo>();
    // The error code gives the screen its message, and the time-out of 90 is handed through to the
    // screen unchanged.
    info->setData({{QStringLiteral("errorCode"), 402}, {QStringLiteral("timeout"), 90}});
    std::atomic<int> answers{0};
    coordinator->requestMfaResponse(nullptr, loginCoordinatorSite(QStringLiteral("First Bank")), info,
                                    [&answers](std::shared_ptr<ORVCMfaForm>) { ++answers; });
    ASSERT_TRUE(apptest::processEventsUntil([this] { return publishedCount() == 2; }));
    const auto challenge = lastPublished();
    EXPECT_EQ(challenge->status(), ORVDirectAccessLoginScreenDescription::StatusMultiFactor);
    EXPECT_EQ(challenge->title().toStdString(), "First Bank");
    // The expected text is built from the same data by the library function. The next line makes
    // sure the two are not equal merely because both are empty.
    EXPECT_EQ(challenge->errorMessage(), orvcErrorForMfaRefreshInfo(info).localizedDescription());
    EXPECT_FALSE(challenge->errorMessage().isEmpty());
    EXPECT_EQ(challenge->timeout(), 90u);
    EXPECT_EQ(challenge->buttonTitle().toStdString(), "Continue");
    EXPECT_EQ(challenge->busyMessage().toStdString(), "Verifying additional security information...");
    EXPECT_EQ(answers.load(), 0);

    // Reports progress and asks nothing. It replaces the challenge with a busy screen, in which
    // the container "credits" appears in lower case inside the sentence.
    coordinator->willProcessService(loginCoordinatorService(QStringLiteral("credits"), {}),
                                    loginCoordinatorSite(QStringLiteral("First Bank")));
    ASSERT_TRUE(apptest::processEventsUntil([this] { return publishedCount() == 3; }));
    EXPECT_EQ(lastPublished()->status(), ORVDirectAccessLoginScreenDescription::StatusBusy);
    EXPECT_EQ(lastPublished()->busyMessage().toStdString(), "Searching for credit card accounts at First Bank...");
    EXPECT_EQ(visibleLoginWindows(), 1) << "three screens, one login assistant";
}

// A multi-factor screen is answered none once the time the service allows has passed unanswered
// (the service takes no later answer, and an operation without a time-out of its own would wait for
// good); an answered screen, one a newer screen replaced and one without a time-out are left alone.
TEST_F(LoginCoordinatorTest, AMultiFactorScreenLeftPastItsTimeOutIsAnsweredNone)
{
    // Collects the requested time-outs with their callbacks instead of starting timers. The test
    // lets one pass by calling the second part of the pair, so it needs no real waiting and
    // decides the moment itself.
    QList<std::pair<quint64, std::function<void()>>> waits;
    coordinator->setTimeoutScheduler([&waits](quint64 seconds, std::function<void()> expired) { waits.append({seconds, expired}); });
    const auto site = loginCoordinatorSite(QStringLiteral("First Bank"));
    const auto challenge = [](qint64 timeout) {
        auto info = std::make_shared<ORVCMfaRefreshInfo>();
        info->setData({{QStringLiteral("timeout"), timeout}});
        return info;
    };
    QList<bool> answers; // whether each answer carried a form
    const auto ask = [&](qint64 timeout) {
        coordinator->requestMfaResponse(nullptr, site, challenge(timeout),
                                        [&answers](std::shared_ptr<ORVCMfaForm> form) { answers << (form != nullptr); });
    };

    ask(30);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return waits.size() == 1; }));
    EXPECT_EQ(waits[0].first, 30u);
    EXPECT_TRUE(answers.isEmpty()) << "the user has the time the service allows";
    // Thirty seconds are taken as passed. The answer comes within this call, which is why answers
    // can be compared on the next line without processing events.
    waits[0].second();
    EXPECT_EQ(answers, QList<bool>{false}) << "answered none once it passed";

    // Answered before its time-out: the answer stands alone.
    ask(45);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return waits.size() == 2 && publishedCount() >= 2; }));
    const auto answered = coordinator->screenDescription();
    ASSERT_TRUE(answered && answered->mfaFormResponse());
    answered->mfaFormResponse()(std::make_shared<ORVCMfaForm>());
    // Lets the time-out of 45 pass after the question was answered. A second entry for the same
    // question would make the list three long.
    waits[1].second();
    EXPECT_EQ(answers, (QList<bool>{false, true}));

    // A newer screen replaced it: the old time-out does not answer the new question.
    ask(60);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return waits.size() == 3; }));
    // A time-out of 0 means that the service sets none, so a screen is published but nothing is
    // added to waits. It also replaces the question asked with 60.
    ask(0);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return publishedCount() >= 4; }));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(waits.size(), 3) << "a screen without a time-out waits as long as the operation does";
    // The callback of the replaced screen runs while the newer question is on show. The count of
    // answers stays at two: one from the first time-out and one from the given form.
    waits[2].second();
    EXPECT_EQ(answers.size(), 2) << "neither the replaced question nor the new one answered by it";
}

TEST_F(LoginCoordinatorTest, ScreensPublishedBackToBackShowTheAssistantOnce)
{
    const auto bank = loginCoordinatorService(QStringLiteral("bank"), {});
    // Both calls are made before the main loop turns, so the second screen arrives while the
    // showing of the assistant for the first is still pending. The two must end in one window.
    coordinator->requestLoginCredentials({bank}, loginCoordinatorSite(QStringLiteral("First Bank")), orv::Error(), {});
    coordinator->requestLoginCredentials({bank}, loginCoordinatorSite(QStringLiteral("First Bank")), orv::Error(), {});
    ASSERT_TRUE(apptest::processEventsUntil([this] { return publishedCount() == 2 && visibleLoginWindows() == 1; }));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(visibleLoginWindows(), 1);
    ASSERT_TRUE(shownController());
    // Guards against the other way of showing it twice: a second login session pushed onto the
    // first inside the same window, which the window count would not reveal.
    EXPECT_EQ(shownController()->sessionStack().size(), 1);
}

// Cancelling the login assistant while the operation waits answers it none at once (as the
// document's update, whose sheet is all it has, would otherwise wait for good); every later
// question is answered none before it is published and the assistant is not shown again.
TEST_F(LoginCoordinatorTest, CancellingTheShownAssistantReleasesTheWaitingOperationAndLaterQuestions)
{
    const auto bank = loginCoordinatorService(QStringLiteral("bank"), {});
    const auto first = askSignIn({bank});
    ASSERT_TRUE(apptest::processEventsUntil([this] { return visibleLoginWindows() == 1; }));
    ORVMAssistantWindowController* controller = shownController();
    ASSERT_TRUE(controller && controller->cancelButton());
    controller->cancelButton()->click();
    // The worker must end although the operation never asked whether it should stop. Being
    // answered without a form is what sets it free.
    ASSERT_TRUE(first->waitForEnd());
    EXPECT_EQ(first->answers(), 1);
    EXPECT_FALSE(first->answeredWithForm());
    EXPECT_TRUE(coordinator->isCancelled());
    EXPECT_TRUE(coordinator->shouldCancel());
    ASSERT_TRUE(apptest::processEventsUntil([] { return visibleLoginWindows() == 0; }));

    {
        // Empties the record, so that the order checked below holds just the events of the later
        // question.
        QMutexLocker locker(&mutex);
        events.clear();
    }
    const auto later = askSignIn({bank});
    ASSERT_TRUE(later->waitForEnd());
    EXPECT_FALSE(later->answeredWithForm());
    // The answer is given first and the screen follows on the main loop, so the end of the worker
    // does not mean that the notification has come. Each look at the list takes the lock.
    ASSERT_TRUE(apptest::processEventsUntil([this] {
        QMutexLocker locker(&mutex);
        return events.contains(QStringLiteral("published"));
    }));
    {
        QMutexLocker locker(&mutex);
        // For an ordinary question the order is the reverse, as the screen is published and then
        // answered. Here the operation is let go first, so a cancelled run cannot hang on a screen
        // that nobody will see.
        EXPECT_EQ(events, (QStringList{QStringLiteral("answered"), QStringLiteral("published")}));
    }
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(visibleLoginWindows(), 0) << "not shown again";
}

TEST_F(LoginCoordinatorTest, WithoutAnAuthenticationControllerATokenQuestionGetsNothingAtOnce)
{
    bool asked = false;
    std::shared_ptr<ORVCAuthenticationToken> given;
    orv::Error error;
    // Runs on the main thread and is checked straight afterwards: with no controller to ask, the
    // handler must be called within this call. Neither a token nor an error is given.
    coordinator->requestAuthenticationToken([&](std::shared_ptr<ORVCAuthenticationToken> token, const orv::Error& failure) {
        asked = true;
        given = std::move(token);
        error = failure;
    });
    EXPECT_TRUE(asked);
    EXPECT_FALSE(given);
    EXPECT_TRUE(error.isNull());
}

// The credentials sheet on screen, or null.
QDialog* loginCoordinatorShownPrompt()
{
    // Searches all widgets and not just the top-level ones, since a sheet may live inside another
    // window. The credentials sheet is recognised by its password field, found by object name.
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->isVisible() && dialog->findChild<QLineEdit*>(QLatin1String(ORVAuthenticationWindowController::passwordName)))
            return dialog;
    }
    return nullptr;
}

// With prompting on, refused or missing service-account credentials are asked for with the
// credentials sheet; its answer signs in, and Cancel ends the question with the user-cancelled
// error.
TEST_F(LoginCoordinatorTest, WithPromptingOnMissingCredentialsAreAskedForWithTheCredentialsSheet)
{
    // The real sheet is shown, so the test can type into its fields and press its buttons as a
    // user would.
    presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    orvtest::FakeHttpServer account;
    // The test authority has to be trusted before the controller connects, or the certificate of
    // the local server would be refused.
    orvtest::FakeHttpServer::trustTestAuthority();
    ASSERT_TRUE(account.startTls());
    // The sign-in succeeds by the code 0 in the reply, but the token comes from the cookie: its
    // value "tok-1" is what the question must get in the end.
    account.answer("POST", QStringLiteral("/account/sessions"),
                   orvtest::FakeResponse::withStatus(200,
                                                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<result><status><code>0</code>"
                                                     "<description>Done</description></status>"
                                                     "<expiration_date>2036-12-5 10:30:00 GMT</expiration_date></result>\n")
                       .cookie("orv_authenticity_token", "tok-1", "Path=/; Secure"));
    const auto controller = ORVSAuthenticationController::create(account.url(QStringLiteral("/account")));
    // A coordinator of its own, because the fixture's has no authentication controller and answers
    // token questions with nothing.
    const auto asking =
        std::make_shared<ORVDirectAccessLoginSessionCoordinator>(controller, &window, QStringLiteral("orv-directaccess-login"));
    asking->setSupportsPromptForIdentity(true);

    struct Answer {
        // Set last by the callback and read first by the test. Once it is true, the token and the
        // error written before it may be read on the main thread.
        std::atomic<bool> arrived{false};
        std::shared_ptr<ORVCAuthenticationToken> token;
        orv::Error error;
    };
    const auto ask = [&asking](const std::shared_ptr<Answer>& answer) {
        std::unique_ptr<QThread> worker(QThread::create([asking, answer] {
            asking->requestAuthenticationToken([answer](std::shared_ptr<ORVCAuthenticationToken> token, const orv::Error& error) {
                answer->token = std::move(token);
                answer->error = error;
                answer->arrived = true;
            });
        }));
        worker->start();
        // The request returns without waiting for the answer, so this wait is short and doesn't
        // block the sheet. The answer object is shared, because the callback can run long after
        // the worker has ended.
        worker->wait();
    };
    QDialog* sheet = nullptr;
    const auto answered = std::make_shared<Answer>();
    ask(answered);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return (sheet = loginCoordinatorShownPrompt()) != nullptr; }));
    EXPECT_EQ(sheet->findChild<QLabel*>(QLatin1String(ORVAuthenticationWindowController::messageName))->text().toStdString(),
              "Please enter your Tallora ID login credentials.");
    QStringList labels;
    for (QLabel* label : sheet->findChildren<QLabel*>())
        if (label->buddy())
            labels << label->text();
    EXPECT_EQ(labels.value(0).toStdString(), "Login");
    QTest::keyClicks(sheet->findChild<QLineEdit*>(QLatin1String(ORVAuthenticationWindowController::usernameName)), QStringLiteral("jo"));
    QTest::keyClicks(sheet->findChild<QLineEdit*>(QLatin1String(ORVAuthenticationWindowController::passwordName)), QStringLiteral("pw"));
    sheet->findChild<QPushButton*>(QLatin1String(ORVAuthenticationWindowController::confirmName))->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return answered->arrived.load(); }));
    ASSERT_TRUE(answered->token) << answered->error.debugDescription().toStdString();
    EXPECT_EQ(answered->token->tokenString().toStdString(), "tok-1");
    // Exactly one request: the missing credentials were noticed before anything was sent, and the
    // sheet's answer made the single sign-in.
    ASSERT_EQ(account.requests().size(), 1);
    EXPECT_TRUE(account.requests().first().body.contains("jo")) << "the sheet's user name signed in";

    // Asked again after the sign-in is forgotten: Cancel.
    controller->reset(true);
    // Cleared, so that the wait below cannot be satisfied by the pointer to the first sheet.
    sheet = nullptr;
    const auto cancelled = std::make_shared<Answer>();
    ask(cancelled);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return (sheet = loginCoordinatorShownPrompt()) != nullptr; }));
    sheet->findChild<QPushButton*>(QLatin1String(ORVAuthenticationWindowController::cancelName))->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return cancelled->arrived.load(); }));
    EXPECT_FALSE(cancelled->token);
    // Compares code and domain with those of a freshly made user-cancelled error, so the test does
    // not depend on the numbers behind it. Operations need both to tell a cancel from a failure.
    EXPECT_EQ(cancelled->error.code(), orvfUserCancelledErrorWithUserInfo().code());
    EXPECT_EQ(cancelled->error.domain(), orvfUserCancelledErrorWithUserInfo().domain());
    EXPECT_EQ(account.requests().size(), 1) << "a cancel signs in nowhere";
}

// Within an assistant (the account set-up's) the login assistant is pushed onto its current step;
// its "done" leaves the parent where it was.
TEST_F(LoginCoordinatorTest, WithAnAssistantTheLoginAssistantIsPushedOntoItAndLeavesItWhereItWas)
{
    // A process of its own serves as the parent. Its one way out is "next", which the test never
    // sends, so any end of the parent must have been caused by the login assistant.
    write(QStringLiteral("login-parent-test.states"), R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="parent"><step id="parent" firststep="asking">
  <step id="asking"><representedobject type="ORVMAssistantStep"><property key="screen" string="asking"/></representedobject>
    <transition value="next" end="finished"/></step>
</step></process>
)");
    write(
        QStringLiteral("login-parent-test.screens"),
        R"(<layout><screen id="asking" title="Parent Step"><navbutton response="next" defaultButton="YES">Next</navbutton></screen></layout>)");
    const ORVMAssistantSessionPtr parent = orvSessionWithResourceNamed(QStringLiteral("login-parent-test"));
    ASSERT_TRUE(parent);
    ORVMAssistantWindowController assistant(parent);
    std::optional<int> ended;
    assistant.runModal([&ended](int code) { ended = code; });
    ASSERT_TRUE(apptest::processEventsUntil([&assistant] { return assistant.currentAssistantStep() != nullptr; }));
    ORVMAssistantStep* asking = assistant.currentAssistantStep();
    // From now on the coordinator shows its screens inside this assistant instead of opening a
    // sheet over the fixture's window. It has to be set before the first question is asked.
    coordinator->setSessionAssistant(&assistant);

    coordinator->requestLoginCredentials({loginCoordinatorService(QStringLiteral("bank"), {})},
                                         loginCoordinatorSite(QStringLiteral("First Bank")), orv::Error(), {});
    ASSERT_TRUE(apptest::processEventsUntil([&assistant] { return assistant.sessionStack().size() == 2; }));
    ASSERT_TRUE(coordinator->currentSession());
    EXPECT_EQ(coordinator->currentSession()->assistantWindowController(), &assistant) << "shown inside the assistant";
    // The one window counted is the parent assistant itself, which now shows the login screen's
    // title. A separate login window would raise the count to two.
    EXPECT_EQ(visibleLoginWindows(), 1) << "no window of its own";

    coordinator->dismissLoginSession();
    ASSERT_TRUE(apptest::processEventsUntil([&assistant] { return assistant.sessionStack().size() == 1; }));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(ended.has_value()) << "the parent goes on";
    // Compares the step object and not just its name, so it also rules out that the parent entered
    // the step anew and lost what the user had put in.
    EXPECT_EQ(assistant.currentAssistantStep(), asking) << "on the step it was on";
    EXPECT_FALSE(coordinator->currentSession());
    // The assistant is local to the test and was left running, so it is closed here and its events
    // are run while the document of the test is still on the stack of live objects.
    assistant.window()->close();
    ASSERT_TRUE(apptest::waitForPostedEvents());
}

// Without the login assistant's resources nobody could answer: the question is answered none.
TEST_F(LoginCoordinatorTest, AQuestionThatCannotBeShownIsAnsweredNone)
{
    // Points the lookup at a folder that does not exist, so the login session cannot be opened.
    // TearDown puts the default folder back.
    orvSetAssistantResourceFolder(folder.filePath(QStringLiteral("nothing-here")));
    const auto question = askSignIn({loginCoordinatorService(QStringLiteral("bank"), {})});
    // The question must be answered at once by the coordinator itself. Left open, the operation
    // would wait for a window that can never appear.
    ASSERT_TRUE(question->waitForEnd());
    EXPECT_EQ(question->answers(), 1);
    EXPECT_FALSE(question->answeredWithForm());
}

} // namespace
