// The connection assistant's screens on screens of the test's own: the status of an account's
// connection (its words, colour and icon by the last download's result, the site's name from the
// catalogue, taking it offline after the question) and the association of the accounts found at
// the bank with the account being connected (locked rows, the pairing moving with the pick).
#include "OnlineBanking/Controllers/ORVAccountConnectionStatusStep.h"
#include "OnlineBanking/Controllers/ORVAccountSpecAssociationStep.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVAccountConnection.h"
#include "OnlineBanking/Presenters/ORVAccountSpecAssociationRowItem.h"
#include "OnlineBanking/Public/ORVImportAccountSelectionStep.h"
#include "OnlineBanking/Public/ORVImportAccountSessionLists.h"
#include "OnlineBanking/Views/ORVAccountConnectionImages.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDirectAccessLoginCoordinator.h"
#include "Shell/Public/ORVDocument.h"

#include "app/OnlineBanking/SiteSearchCatalogue.h"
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
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/DirectAccess/ORVSDirectAccessRefreshOperation.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

Q_DECLARE_METATYPE(std::shared_ptr<ORVCAccountingLoanConfigurationEditor>)

namespace {

// Records the whole alert it is asked, answering as the scripted presenter does.
struct ConnectionAlertPresenter : apptest::ScriptedPresenter {
    ORVMAlert lastAlert;
    void presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        lastAlert = alert;
        apptest::ScriptedPresenter::presentAlert(window, alert, std::move(completion));
    }
};

class AccountConnectionSteps : public testing::Test {
protected:
    void SetUp() override
    {
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error));
        ASSERT_TRUE(folder.isValid());
        // The catalogue knows First Bank by its OFX source 2001, no other source.
        const QString catalogueFile = folder.filePath(QStringLiteral("fixture.sqlite"));
        QString failure;
        ASSERT_TRUE(orvtest::siteSearchCatalogue().write(catalogueFile, &failure)) << failure.toStdString();
        defaults.setObject(QStringLiteral("https://127.0.0.1:9/catalog/catalog.sqlite"), ORVSBankServicesCatalogURLEndpointDefault);
        ORVSBankServicesController::Environment catalogueEnvironment;
        catalogueEnvironment.defaults = &defaults;
        catalogueEnvironment.cachesFolder = folder.filePath(QStringLiteral("caches"));
        catalogueEnvironment.applicationDataFolder = folder.filePath(QStringLiteral("data"));
        catalogueEnvironment.catalogResourcePath = catalogueFile;
        catalogue = std::make_shared<ORVSBankServicesController>(catalogueEnvironment);
        ASSERT_TRUE(catalogue->catalog());
        ORVOnlineBankingModule::setCatalogueContextMaker(
            [held = catalogue] { return held->makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType::MainQueue); });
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
        write(QStringLiteral("connection-steps-test.screens"), screens);
        write(QStringLiteral("association-test.screens"), screens);
        orvSetAssistantResourceFolder(folder.path());
    }

    void TearDown() override
    {
        if (controller)
            controller->window()->close();
        controller.reset();
        session.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        orvSetAssistantResourceFolder(ORVAssistantResourceDefaultFolder);
        ORVOnlineBankingModule::setCatalogueContextMaker({});
        ORVMSheetPresenter::setShared(previousPresenter);
    }

    void write(const QString& name, const QByteArray& content)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A checking account of the document, connected as `connect` makes it (not at all without one).
    QString addAccount(const QString& name, const std::function<void(ORVCAccountingImportContextExtension&, const QString&)>& connect = {})
    {
        const auto context = document.accountingContext();
        QString accountID;
        context->performBlockAndWait([&] {
            orv::Error error;
            const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
            const auto account = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, name, false, usd,
                                                                                    QString(), context->managedObjectContext(), &error);
            ASSERT_TRUE(account);
            accountID = account->uniqueId();
            if (connect)
                connect(*importContextExtension(*context), accountID);
            ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
        });
        return accountID;
    }

    template <typename Step>
    Step* start(const QString& resource, const QString& accountID, const std::function<void(ORVMAssistantSession&)>& prepare = {})
    {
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
        if (prepare)
            prepare(*session);
        controller = std::make_unique<ORVMAssistantWindowController>(session, clock);
        controller->window()->resize(640, 440);
        controller->runModal([this](int code) { result = code; });
        (void)apptest::processEventsUntil([this] { return current<Step>() != nullptr; });
        QCoreApplication::processEvents();
        return current<Step>();
    }

    template <typename Step>
    Step* current() const
    {
        return controller ? qobject_cast<Step*>(controller->currentAssistantStep()) : nullptr;
    }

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
        QCoreApplication::processEvents();
        apptest::renderWidget(controller->window(), QStringLiteral("OnlineBanking/") + name);
    }

    std::shared_ptr<ConnectionAlertPresenter> presenter = std::make_shared<ConnectionAlertPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    ORVApplicationEnvironment environment = apptest::testEnvironment(presenter);
    apptest::RegisteredModules modules{environment};
    std::shared_ptr<ManualDisplayScheduler> clock = std::make_shared<ManualDisplayScheduler>();
    ORVDocument document;
    QTemporaryDir folder;
    orv::NotificationCenter center;
    orv::UserDefaults defaults{folder.filePath(QStringLiteral("settings.defaults")), &center};
    std::shared_ptr<ORVSBankServicesController> catalogue;
    ORVMAssistantSessionPtr session;
    std::unique_ptr<ORVMAssistantWindowController> controller;
    std::optional<int> result;
};

// The connection kinds the table's rows set up.
enum class Connection {
    None,
    OFX,
    DirectAccess
};

TEST_F(AccountConnectionSteps, TheStatusTellsTheConnectionAndTheLastResultInWordsColourAndIcon)
{
    const QString ofxWording =
        QStringLiteral("This account is connected and using Open Financial Exchange (OFX) to download transaction data from %1.");
    const QString directWording = QStringLiteral("This account is connected and using Direct Access to download transaction data from %1.");
    const struct Case {
        const char* name;
        Connection connection;
        const char* source;
        qint64 domain, code;
        QString connectionText;
        const char* statusText;
        bool error;
        QString image;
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
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const QString accountID =
            addAccount(QString::fromLatin1(item.name), [&](ORVCAccountingImportContextExtension& imports, const QString& id) {
                ORVCAccountingImportBankServiceAccountInfoRef info;
                if (item.connection == Connection::OFX)
                    info = imports.insertNewOFXImportBankServiceInfoWithPrimaryAccountId(id, 1, QStringLiteral("1001"),
                                                                                         QStringLiteral("021000021"), 1, {}, {}, {},
                                                                                         QString::fromLatin1(item.source), QString());
                else if (item.connection == Connection::DirectAccess)
                    info = imports.insertNewImportBankServiceInfoWithPrimaryAccountID(id, 7, 70, 5, QString());
                if (item.connection != Connection::None) {
                    ASSERT_TRUE(info);
                    info->setImportSessionResult({item.domain, item.code});
                }
            });
        ORVAccountConnectionStatusStep* step = start<ORVAccountConnectionStatusStep>(QStringLiteral("connection-steps-test"), accountID);
        ASSERT_TRUE(step);
        ORVAccountConnectionStatusView* view = step->statusView();
        EXPECT_EQ(view->connectionLabel()->text(), item.connectionText);
        EXPECT_EQ(view->statusLabel()->text().toStdString(), item.statusText);
        EXPECT_EQ(view->statusLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(view->statusShownAsError(), item.error);
        const QColor shown = view->statusLabel()->palette().color(QPalette::WindowText);
        EXPECT_EQ(shown == QColor(Qt::red), item.error) << shown.name().toStdString();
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
    presenter->alertAnswers = {NSAlertSecondButtonReturn};
    ASSERT_TRUE(button(QStringLiteral("Take Offline…")));
    button(QStringLiteral("Take Offline…"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(presenter->lastAlert.messageText.toStdString(), "Are you sure you want to take this account offline?");
    EXPECT_EQ(presenter->lastAlert.informativeText.toStdString(),
              "This will remove the connection information for this account. Transactions that have already been downloaded will not be "
              "removed.\n\nThis operation cannot be undone.");
    EXPECT_EQ(presenter->lastAlert.buttons, (QStringList{QStringLiteral("Take Offline"), QStringLiteral("Cancel")}));
    EXPECT_EQ(presenter->lastAlert.style, ORVMAlert::Style::Warning);
    EXPECT_FALSE(result.has_value()) << "cancelled: the step stays";
    EXPECT_TRUE(current<ORVAccountConnectionStatusStep>());

    // As a person sees it, over the assistant; Escape is Cancel.
    presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    button(QStringLiteral("Take Offline…"))->click();
    QPointer<QMessageBox> box;
    ASSERT_TRUE(apptest::processEventsUntil([&] { return (box = controller->window()->findChild<QMessageBox*>()) && box->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    apptest::renderWidget(box, QStringLiteral("OnlineBanking/connection-take-offline"));
    QTest::keyClick(box, Qt::Key_Escape);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return box.isNull() || !box->isVisible(); }));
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
        connectedID = addAccount(QStringLiteral("House Checking"));
        otherID = addAccount(QStringLiteral("Visa"));
        const auto found = [](const char* name, quint64 accountClass) {
            return ORVCAccountingImportAccountSpec::makeWithAccountClass(accountClass, QString::fromLatin1(name), QStringLiteral("USD"),
                                                                         ORVCAccountingImportObject());
        };
        specs = {found("Savings", ORVCAccountClassSavings), found("Card", ORVCAccountClassCreditCard),
                 found("Checking", ORVCAccountClassChecking)};
        specs[1]->setTransientImportPairing(false);
        specs[1]->setAccountID(lockedAccountID.isEmpty()                            ? otherID
                                   : lockedAccountID == QStringLiteral("connected") ? connectedID
                                                                                    : lockedAccountID);
        return start<ORVAccountSpecAssociationStep>(QStringLiteral("association-test"), connectedID, [this](ORVMAssistantSession& started) {
            started.data().insert(ORVAccountSpecSelectionStep::importAccountSpecsKey, QVariant::fromValue(specs));
        });
    }

    QStringList names(ORVAccountSpecAssociationStep& step)
    {
        QStringList shown;
        for (int row = 0; row < step.associationView()->table()->rowCount(); ++row)
            shown << step.associationView()->table()->item(row, 0)->text();
        return shown;
    }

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
    EXPECT_EQ(step->associationView()->pickedRow(), -1) << "the locked row selects nothing";
    EXPECT_FALSE(nextEnabled());

    table->selectRow(1);
    EXPECT_EQ(names(*step).value(1).toStdString(), "Checking\nHouse Checking");
    EXPECT_TRUE(nextEnabled());
    EXPECT_EQ(specs[2]->accountID(), connectedID);
    // A click on the locked row keeps the pick as it was.
    table->selectRow(0);
    EXPECT_EQ(step->associationView()->pickedRow(), 1);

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
    const auto selected =
        session->data().value(ORVAccountSpecSelectionStep::selectedImportAccountSpecsKey).value<ORVImportAccountSpecList>();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0], specs[0]);
}

TEST_F(AccountAssociation, AnAccountAlreadyPairedWithALockedRowTakesNoOtherRow)
{
    ORVAccountSpecAssociationStep* step = startWithSpecs(QStringLiteral("connected"));
    ASSERT_TRUE(step);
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
    session->data().insert(ORVAccountSpecSelectionStep::selectedImportAccountSpecsKey, QVariant::fromValue(specs));
    step->willLeaveStep();
    EXPECT_FALSE(session->data().contains(ORVAccountSpecSelectionStep::selectedImportAccountSpecsKey));
}

// Records the questions of a direct-access refresh that reach it and declines the sign-ins.
class ConnectionTestCoordinator : public ORVDirectAccessLoginCoordinator {
public:
    QStringList asked;
    QString madeWithSession;
    void setSupportsPromptForIdentity(bool) override {}
    void setSupportsSkip(bool) override {}
    void requestAuthenticationToken(TokenHandler handler) override
    {
        asked << QStringLiteral("token");
        handler(std::make_shared<ORVCAuthenticationToken>(QStringLiteral("t"), std::nullopt), orv::Error());
    }
    void requestLoginCredentials(const QList<std::shared_ptr<ORVCContentService>>&, const std::shared_ptr<ORVCBankServicesSiteData>&,
                                 const orv::Error&, LoginFormHandler handler) override
    {
        asked << QStringLiteral("login");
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
        for (const auto& [id, name] : {std::pair{&connectedID, "Connected"}, std::pair{&plainID, "Kept By Hand"}}) {
            const auto account =
                ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, QString::fromLatin1(name), false, usd,
                                                                   QString(), context->managedObjectContext(), &error);
            ASSERT_TRUE(account) << error.debugDescription().toStdString();
            *id = account->uniqueId();
        }
        ASSERT_TRUE(importContextExtension(*context)->insertNewImportBankServiceInfoWithPrimaryAccountID(connectedID, 7, 70, 5, QString()));
        ASSERT_TRUE(context->commitChanges(&error));
    });
    QTemporaryDir folder;
    orv::NotificationCenter center;
    orv::UserDefaults defaults(folder.filePath(QStringLiteral("settings.defaults")), &center);
    defaults.setObject(QStringLiteral("https://127.0.0.1:9/services"), ORVBankServicesURLEndpointDefault);
    defaults.setObject(QStringLiteral("7"), ORVBankServicesCompatibilityVersionDefault);
    const ORVMAssistantSessionPtr session = ORVMAssistantSession::create(QUrl(), QUrl());
    ASSERT_TRUE(session);
    orvSetSessionAccountingContext(*session, context);

    session->data().insert(QStringLiteral("selectedPrimaryAccountID"), plainID);
    EXPECT_FALSE(ORVAccountConnection::makeDirectAccessRefresh(*session, defaults, nullptr).operation) << "not connected";
    EXPECT_TRUE(coordinator->madeWithSession.isEmpty());

    session->data().insert(QStringLiteral("selectedPrimaryAccountID"), connectedID);
    const ORVAccountConnection::DirectAccessRefresh made = ORVAccountConnection::makeDirectAccessRefresh(*session, defaults, nullptr);
    const auto refresh = std::dynamic_pointer_cast<ORVSDirectAccessRefreshOperation>(made.operation);
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->itemIDs(), QSet<qint64>{70});
    EXPECT_EQ(refresh->url(), QUrl(QStringLiteral("https://127.0.0.1:9/services")));
    EXPECT_EQ(refresh->version(), QStringLiteral("7"));
    EXPECT_TRUE(refresh->forceRefresh());
    EXPECT_EQ(coordinator->madeWithSession.toStdString(), "orv-directaccess-login");
    const auto asker = refresh->refreshDelegate();
    ASSERT_TRUE(asker) << "held by the one who runs it";
    std::shared_ptr<ORVCAuthenticationToken> token;
    asker->directAccessOperationRequestsAuthenticationToken(*refresh, [&token](auto given, const orv::Error&) { token = given; });
    asker->directAccessOperationRequestsLoginCredentials(*refresh, {}, nullptr, orv::Error(), [](auto) {});
    asker->directAccessOperationRequestsResponse(*refresh, nullptr, nullptr, nullptr, [](auto) {});
    ASSERT_TRUE(token);
    EXPECT_EQ(token->tokenString().toStdString(), "t");
    EXPECT_EQ(coordinator->asked, (QStringList{QStringLiteral("token"), QStringLiteral("login"), QStringLiteral("mfa")}));
    document.close();
}

// After the set-up: each new loan configured in a loan-details assistant of its own, in the order
// the accounts were made; the parent goes on (or back) with the last one.
class CreatedAccountsProcessing : public AccountConnectionSteps {
protected:
    void SetUp() override
    {
        AccountConnectionSteps::SetUp();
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
        ASSERT_TRUE(start<ORVAccountConnectionStatusStep>(QStringLiteral("created-test"), QString(), [&](ORVMAssistantSession& started) {
            started.data().insert(QStringLiteral("createdAccounts"), created);
        }));
        ASSERT_TRUE(button(QStringLiteral("Go On")));
        button(QStringLiteral("Go On"))->click();
    }

    // The loan the shown loan-details assistant configures; empty when none is shown.
    QString shownLoan() const
    {
        const QList<ORVMAssistantSessionPtr>& stack = controller->sessionStack();
        if (stack.size() < 2)
            return {};
        const auto editor =
            stack.last()->data().value(QStringLiteral("loanConfiguration")).value<std::shared_ptr<ORVCAccountingLoanConfigurationEditor>>();
        return editor ? editor->primaryAccountID() : QString();
    }
};

TEST_F(CreatedAccountsProcessing, EachLoanIsConfiguredInTurnThenTheParentGoesOn)
{
    const QString checking = addAccountOfClass(QStringLiteral("Checking"), ORVCAccountClassChecking);
    const QString mortgage = addAccountOfClass(QStringLiteral("Mortgage"), ORVCAccountClassMortgage);
    const QString autoLoan = addAccountOfClass(QStringLiteral("Car Loan"), ORVCAccountClassAutoLoan);
    ASSERT_NO_FATAL_FAILURE(startWith({checking, mortgage, autoLoan}));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shownLoan() == mortgage; })) << shownLoan().toStdString();
    button(QStringLiteral("Finish"))->click();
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
    controller->attemptBack(nullptr);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return controller->sessionStack().size() == 1 && button(QStringLiteral("Go On")); }));
    EXPECT_TRUE(shownLoan().isEmpty());
    EXPECT_FALSE(result.has_value());
}

TEST_F(CreatedAccountsProcessing, WithoutALoanOrWithoutTheLoanResourcesItIsDoneAtOnce)
{
    const QString checking = addAccountOfClass(QStringLiteral("Checking"), ORVCAccountClassChecking);
    ASSERT_NO_FATAL_FAILURE(startWith({checking}));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, 2);

    QFile::remove(folder.filePath(QStringLiteral("loan-details.states")));
    const QString mortgage = addAccountOfClass(QStringLiteral("Mortgage"), ORVCAccountClassMortgage);
    ASSERT_NO_FATAL_FAILURE(startWith({mortgage}));
    // Ended by itself: a loan-details assistant would have waited for its Finish.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, 2);
}

} // namespace
