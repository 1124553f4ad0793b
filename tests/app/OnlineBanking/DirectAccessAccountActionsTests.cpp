// The setup assistant's direct-access actions against the content service on this machine, each
// run as an action step of a small process (a screen before it, a screen after it) in its own
// assistant window: adding the item for the chosen site's sources keeps the accounts of every
// item whose first refresh succeeded and steps back with the error in words otherwise; the items
// the assistant created and never imported are removed when it ends (with the service's
// never-refreshed items); the import creates the ticked accounts with their transactions; the
// service-account token is the one the action took when it started.
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/Presenters/ORVAccountSourceInfo.h"
#include "OnlineBanking/Presenters/ORVDirectAccessAccountSetup.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "OnlineBanking/Public/ORVImportAccountSelectionStep.h"
#include "OnlineBanking/Public/ORVImportAccountSessionLists.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDirectAccessLoginCoordinator.h"
#include "Shell/Public/ORVDocument.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "lib/Foundation/Progress/ManualDisplayScheduler.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"
#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "BankServices/Catalogue/ORVCBankServicesSiteData.h"
#include "BankServices/Catalogue/ORVCBankServicesSourceData.h"
#include "BankServices/Forms/ORVCLoginField.h"
#include "BankServices/Forms/ORVCLoginFieldComponent.h"
#include "BankServices/Forms/ORVCLoginForm.h"
#include "Finance/DirectAccess/ORVSDirectAccessAddItemsOperation.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "platform/UserDefaults.h"
#include "support/FakeContentService.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using apptest::processEventsUntil;

// The numbers serve as content service ids and, written as text in setupSource(), as source ids.
// The two must agree for a chosen source to find its service.
constexpr qint64 checkingServiceID = 77;
constexpr qint64 cardServiceID = 78;
// The id is fixed so that tests can tell the item that existed before from the one the service
// creates during the add, whose number they do not know in advance.
constexpr qint64 reusedItemID = 6001;

// A service answer's object of that class with those values.
template <typename Object>
std::shared_ptr<Object> setupObject(const QVariantMap& data)
{
    auto object = std::make_shared<Object>();
    object->setData(data);
    return object;
}

// The form has a single required field. Its name and value identifier, both PASSWORD, are the ones
// setupPasswordForm() fills in, so a change to either has to be made in both places.
QByteArray setupSignInDetails()
{
    return QByteArrayLiteral("<content-container>bank</content-container>"
                             "<login-form xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:c=\"urn:example:common\">"
                             "<componentList xsi:type=\"c:SecureFieldInfoSingle\"><name>PASSWORD</name><displayName>Password</displayName>"
                             "<isOptional>false</isOptional><fieldType><typeName>PASSWORD</typeName></fieldType>"
                             "<valueIdentifier>PASSWORD</valueIdentifier></componentList></login-form>");
}

// Amounts go in as text, sign included: the card account passes "-40.00" and is otherwise built
// like the checking accounts. Names are not escaped, so they must hold no XML special characters.
QByteArray setupBankAccount(qint64 identifier, const char* name, const char* balance)
{
    return "<bank-account><identifier>" + QByteArray::number(identifier) + "</identifier><account-name>" + QByteArray(name)
        + "</account-name><account-type>1</account-type><current-balance><amount>" + QByteArray(balance)
        + "</amount><currency-code>USD</currency-code></current-balance></bank-account>";
}

QByteArray setupTransaction(qint64 identifier, const QDate& date, const char* amount)
{
    // The first character of the amount chooses the kind: "-12.50" becomes a debit with type id
    // 20, "100.00" a credit with type id 1. The amount itself keeps its sign.
    const bool debit = amount[0] == '-';
    // The result has no enclosing element, unlike setupBankAccount(). The post date is set at noon
    // with a zero offset, which keeps it on the same calendar day in most time zones.
    return "<identifier>" + QByteArray::number(identifier) + "</identifier><type>" + (debit ? "debit" : "credit") + "</type><type-id>"
        + (debit ? "20" : "1") + "</type-id><transaction-amount><amount>" + QByteArray(amount)
        + "</amount><currency-code>USD</currency-code></transaction-amount><post-date>" + date.toString(Qt::ISODate).toUtf8()
        + "T12:00:00.000-0000</post-date><status>POSTED</status><detail>Payee " + QByteArray::number(identifier) + "</detail>";
}

// A filled-in sign-in form: the one password field.
std::shared_ptr<ORVCLoginForm> setupPasswordForm(const QString& password)
{
    // The value sits on the component, the component in a field and the field in the form. The
    // identifiers repeat those of setupSignInDetails(), which lets the typed password be matched
    // to the field the service described.
    auto component = std::make_shared<ORVCLoginFieldComponent>();
    component->data().insert(QStringLiteral("fieldType"), QStringLiteral("PASSWORD"));
    component->data().insert(QStringLiteral("valueIdentifier"), QStringLiteral("PASSWORD"));
    component->setValue(password);
    auto field = ORVCLoginField::field();
    field->data().insert(QStringLiteral("name"), QStringLiteral("PASSWORD"));
    field->setComponents({component});
    auto form = ORVCLoginForm::loginForm();
    form->setFormComponents({field});
    return form;
}

// Signs in with a password at every site; tokens from `token`; records what it was asked and how it was made.
class SetupSignInCoordinator : public ORVDirectAccessLoginCoordinator {
public:
    // Null until the fixture's SetUp gives it a token. It differs from the session's token, so a
    // request shows which of the two answered.
    std::shared_ptr<ORVCAuthenticationToken> token;
    // The counters are atomic because an operation may put its questions from a thread other than
    // the one on which the test reads them.
    std::atomic<int> loginQuestions{0};
    std::atomic<int> tokenQuestions{0};
    bool promptsForIdentity = false;
    // The user declines the bank's sign-in.
    std::atomic<bool> declines{false};

    void setSupportsPromptForIdentity(bool supports) override { promptsForIdentity = supports; }
    void setSupportsSkip(bool) override {}
    void requestAuthenticationToken(TokenHandler handler) override
    {
        ++tokenQuestions;
        // Answers at once from the stored token. The count lets a test prove that this path was
        // not taken.
        handler(token, orv::Error());
    }
    void requestLoginCredentials(const QList<std::shared_ptr<ORVCContentService>>&, const std::shared_ptr<ORVCBankServicesSiteData>&,
                                 const orv::Error&, LoginFormHandler handler) override
    {
        ++loginQuestions;
        // Declining is a null form, and the handler gets no error with it. The add then ends with
        // nothing found, not with a failure.
        handler(declines ? nullptr : setupPasswordForm(QStringLiteral("secret")));
    }
    void requestMfaResponse(const std::shared_ptr<ORVCContentService>&, const std::shared_ptr<ORVCBankServicesSiteData>&,
                            const std::shared_ptr<ORVCMfaRefreshInfo>&, MfaResponseHandler handler) override
    {
        handler(nullptr);
    }
};

ORVAccountSourceInfoRef setupSource(qint64 contentServiceID, const QString& type, bool beta)
{
    // The beta key is added only for a beta source. A regular one has no such key at all, so it
    // also covers how a missing value is read.
    QVariantMap data{{QStringLiteral("sourceId"), QString::number(contentServiceID)}, {QStringLiteral("type"), type}};
    if (beta)
        data.insert(QStringLiteral("beta"), QStringLiteral("true"));
    return std::make_shared<ORVAccountSourceInfo>(setupObject<ORVCBankServicesSourceData>(data), nullptr);
}

// First Bank's catalogue document with its direct-access sources.
ORVCBankServicesSiteDataRef setupSiteData(const ORVAccountSourceInfoList& sources)
{
    // Builds the document from the inside out: source data into a provider, the provider into the
    // site. An empty selection gives a provider with an empty source list, which the rows with
    // nothing chosen rely on.
    QVariantList sourceObjects;
    for (const auto& source : sources)
        sourceObjects.append(orv::variantFromObject(source->sourceData()));
    const auto provider = setupObject<ORVCBankServicesProviderData>(
        QVariantMap{{QStringLiteral("type"), ORVCBankServicesDirectAccessProvider}, {QStringLiteral("sources"), sourceObjects}});
    // The site id is 300, the same one SetUp gives to both content services.
    return setupObject<ORVCBankServicesSiteData>(
        QVariantMap{{QStringLiteral("siteId"), QStringLiteral("300")},
                    {QStringLiteral("name"), QStringLiteral("First Bank")},
                    {QStringLiteral("providers"), QVariantList{orv::variantFromObject(provider)}}});
}

// A test scripts the service, calls start() to open the assistant at the screen before the action,
// and runs the action with runActionUntil(). endAssistant() then triggers the clean-up, and
// removals() reads what it asked of the service. Presenter, settings, operation preparer and
// resource folder are shared by the whole process, so TearDown puts them back.
class DirectAccessAccountActions : public testing::Test {
protected:
    void SetUp() override
    {
        // The scripted presenter records sheets in place of showing them, so no test waits for a
        // click. The earlier presenter is kept for TearDown.
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(service.start());
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
        defaults().setObject(service.serviceURL().toString(), ORVBankServicesURLEndpointDefault);
        defaults().setObject(QStringLiteral("1"), ORVBankServicesCompatibilityVersionDefault);
        // The tests begin with the preserve setting absent, and those that need it switch it on
        // themselves.
        defaults().removeObjectForKey(ORVBankServicesPreserveItemsDefault);
        // The pause becomes a call that returns at once, so operations that wait between questions
        // to the service do not slow the tests. The preparer stays in force until TearDown clears
        // it.
        ORVDirectAccessAccountSetup::setOperationPreparer([](ORVSDirectAccessOperation& operation) { operation.setPause([](double) {}); });
        coordinator->token =
            std::make_shared<ORVCAuthenticationToken>(QStringLiteral("coordinator-token"), orv::Date::now().addingTimeInterval(3600));
        // Both services belong to site 300 and share one sign-in form, which is what allows one
        // sign-in to serve the two.
        for (const qint64 id : {checkingServiceID, cardServiceID})
            service.addContentService({id, 300, false, QStringLiteral("First Bank %1").arg(id), setupSignInDetails()});
        // The file shares its base name with the states file written by start(), and the session
        // is loaded by that name. The working screen has no button, so only the action's outcome
        // can lead away from it.
        write(QStringLiteral("da-action-test.screens"), R"(<?xml version="1.0" encoding="UTF-8"?>
<layout>
  <screen id="before" title="Before"><navbutton response="next" defaultButton="YES">Continue</navbutton></screen>
  <screen id="after" title="After"><navbutton response="next" defaultButton="YES">Done</navbutton></screen>
  <screen id="working" title="Working"/>
</layout>
)");
        orvSetAssistantResourceFolder(folder.path());
    }

    void TearDown() override
    {
        // A test that called endAssistant() has no controller any more, hence the check. Window,
        // controller and session go first, while the presenter and settings they may use are still
        // in place.
        if (controller)
            controller->window()->close();
        controller.reset();
        session.reset();
        // No event loop runs at this point, so objects given to deleteLater() would linger into
        // the next test. Sending the deferred deletes by hand destroys them now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ORVDirectAccessAccountSetup::setOperationPreparer({});
        defaults().removeObjectForKey(ORVBankServicesURLEndpointDefault);
        defaults().removeObjectForKey(ORVBankServicesCompatibilityVersionDefault);
        defaults().removeObjectForKey(ORVBankServicesPreserveItemsDefault);
        orvSetAssistantResourceFolder(ORVAssistantResourceDefaultFolder);
        ORVMSheetPresenter::setShared(previousPresenter);
    }

    orv::UserDefaults& defaults() { return environment.userDefaults(); }

    void write(const QString& name, const QByteArray& content)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The created item (two checking accounts) of the checking service and the reused item (one
    // card account) of the card service.
    void scriptCreatedAndReusedItems(const QList<qint64>& createdRefreshStatuses = {0})
    {
        // The statuses are the answers to the created item's refreshes. The default {0} lets the
        // first refresh succeed, while {409} makes it fail and leaves the item without accounts to
        // keep.
        orvtest::FakeContentAddScript created;
        created.itemRefreshStatuses = createdRefreshStatuses;
        created.itemAccounts = {setupBankAccount(501, "Everyday Checking", "250.00"), setupBankAccount(502, "Bills Checking", "80.00")};
        service.setAddScript(checkingServiceID, created);
        orvtest::FakeContentAddScript reused;
        reused.addStatuses = {0};
        // The existing id makes an add for the card service end at item 6001 and not at a new one.
        // That item is put into the service below, with its account already in place.
        reused.existingItemId = reusedItemID;
        service.setAddScript(cardServiceID, reused);
        orvtest::FakeContentItem item;
        item.identifier = reusedItemID;
        item.contentServiceId = cardServiceID;
        item.lastRefreshTime = 1700000000;
        item.accounts = {setupBankAccount(601, "Travel Card", "-40.00")};
        service.addItem(item);
        service.setAccountTransactions(501,
                                       {setupTransaction(1, QDate::currentDate().addDays(-3), "-12.50"),
                                        setupTransaction(2, QDate::currentDate().addDays(-2), "100.00")});
        service.setAccountTransactions(502, {setupTransaction(3, QDate::currentDate().addDays(-1), "-20.00")});
    }

    // The session of the small process around the action (and a second one after it), shown in
    // its window at the screen before it.
    bool start(const QString& action, const ORVAccountSourceInfoList& sources, const QString& secondAction = QString())
    {
        // These steps are used only when a second action is given. The screen after the first
        // action then leads to the second action, whose success leads to the last screen.
        QByteArray second = R"(
    <step id="second">
      <representedobject type="ORVMAssistantActionStep">
        <property key="action" string="SECOND"/>
        <property key="screen" string="working"/>
      </representedobject>
      <transition value="success" stepid="last"/>
    </step>
    <step id="last">
      <representedobject type="ORVMAssistantStep"><property key="screen" string="last"/></representedobject>
      <transition value="next" end="finished"/>
    </step>)";
        // Only success has a transition out of the action step. When the action fails, the
        // assistant is back at the screen before it, and the failure tests wait for exactly that.
        QByteArray states = R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="da">
  <step id="da" firststep="before">
    <step id="before">
      <representedobject type="ORVMAssistantStep"><property key="screen" string="before"/></representedobject>
      <transition value="next" stepid="run"/>
    </step>
    <step id="run">
      <representedobject type="ORVMAssistantActionStep">
        <property key="action" string="ACTION"/>
        <property key="screen" string="working"/>
      </representedobject>
      <transition value="success" stepid="after"/>
    </step>
    <step id="after">
      <representedobject type="ORVMAssistantStep"><property key="screen" string="after"/></representedobject>
      AFTER
    </step>SECONDSTEPS
  </step>
</process>
)";
        // The words in capitals are placeholders. The search respects case, so the lower-case
        // "action" and "after" in the document are left alone.
        states.replace("ACTION", action.toUtf8());
        if (secondAction.isEmpty()) {
            states.replace("AFTER", R"(<transition value="next" end="finished"/>)");
            states.replace("SECONDSTEPS", "");
        } else {
            states.replace("AFTER", R"(<transition value="next" stepid="second"/>)");
            // The second action's name is put into its own block before that block joins the
            // document. Both branches have to replace the two placeholders, or their names would
            // remain in the process file.
            states.replace("SECONDSTEPS", second.replace("SECOND", secondAction.toUtf8()));
        }
        // The file must be complete before the session is loaded from it on the next line.
        write(QStringLiteral("da-action-test.states"), states);
        session = orvSessionWithResourceNamed(QStringLiteral("da-action-test"));
        if (!session)
            return false;
        orvSetSessionAccountingContext(*session, document.accountingContext());
        // The test keeps its own reference to the queue, because removals() has to wait on it
        // after the session is gone.
        inputQueue = document.accountingEngine()->makeNewInputQueue();
        session->setOperationQueue(inputQueue);
        // Token, sources and site data have to be in the session before the action starts, as the
        // action takes them from there.
        orvSetSessionAuthenticationToken(*session, sessionToken);
        orvSetSessionSelectedSources(*session, sources);
        session->data().insert(QStringLiteral("siteData"), QVariant::fromValue(setupSiteData(sources)));
        controller = std::make_unique<ORVMAssistantWindowController>(session, clock);
        // The call comes back while the assistant is still open, and the end code arrives later
        // through the callback. Events are then processed until the first screen is up, so a test
        // begins from a known place.
        controller->runModal([this](int code) { ended = code; });
        return processEventsUntil([this] { return atScreen(QStringLiteral("before")); });
    }

    // What the assistant showed as sheets.
    QStringList shown() const { return presenter->alerts + presenter->errors; }

    bool atScreen(const QString& screen) const
    {
        // Gives false when the assistant has been closed or has no current step, so it can be
        // polled at any time.
        ORVMAssistantStep* step = controller ? controller->currentAssistantStep() : nullptr;
        return step && step->screenIdentifier() == screen;
    }

    // Continue on the screen shown: the action runs; true once the process arrived at `screen`
    // (after a sheet when that is the screen it started from).
    bool runActionUntil(const QString& screen)
    {
        // Remembers whether the target is the screen the action starts from. A failing add goes
        // from "before" back to "before", where the screen alone would match too early, so a sheet
        // is required as well. From "before" to "after" the arrival is enough. Sheets left from an
        // earlier run have to be cleared first, or the wait would end at once.
        const bool backAgain = atScreen(screen);
        session->process()->advanceWithTransition(QStringLiteral("next"));
        return processEventsUntil([&] { return atScreen(screen) && (!backAgain || !shown().isEmpty()); });
    }

    void endAssistant()
    {
        // Ending the assistant sets off the clean-up the add registered. The session is released
        // here too, so anything a test needs from it must be copied before.
        controller->window()->close();
        controller.reset();
        session.reset();
        EXPECT_TRUE(apptest::waitForPostedEvents());
    }

    // The removals asked of the service once the session's queue is idle.
    QList<QList<qint64>> removals()
    {
        // The clean-up works on the input queue, so the log is complete only once that queue is
        // idle. Without the wait, an empty answer could merely mean too early.
        if (inputQueue)
            inputQueue->waitUntilAllOperationsAreFinished();
        // One inner list stands for one request, so a size of 1 means a single call, however many
        // items it named.
        QList<QList<qint64>> asked;
        for (const auto& request : service.log())
            if (request.action == QStringLiteral("removeItems"))
                asked.append(request.ids);
        return asked;
    }

    // A key that is absent gives an empty list, not an error.
    ORVImportAccountSpecList storedSpecs(const QString& key) const { return session->data().value(key).value<ORVImportAccountSpecList>(); }

    // Declared above the environment because the environment's initialiser uses it, and members
    // are initialised in order of declaration.
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    std::shared_ptr<SetupSignInCoordinator> coordinator = std::make_shared<SetupSignInCoordinator>();
    QList<QWidget*> coordinatorWindows;
    ORVApplicationEnvironment environment = [this] {
        ORVApplicationEnvironment made = apptest::testEnvironment(presenter);
        // Every request for a coordinator gets the same object, so its counters cover all the
        // operations of a test. The window each one was made for is noted beside it.
        made.setDirectAccessLoginCoordinatorMaker([this](const std::shared_ptr<ORVSAuthenticationController>&, QWidget* window,
                                                         const QString&) -> std::shared_ptr<ORVDirectAccessLoginCoordinator> {
            coordinatorWindows.append(window);
            return coordinator;
        });
        return made;
    }();
    // Takes the environment, and so has to come after it.
    apptest::RegisteredModules modules{environment};
    std::shared_ptr<ManualDisplayScheduler> clock = std::make_shared<ManualDisplayScheduler>();
    orvtest::FakeContentService service;
    ORVDocument document;
    QTemporaryDir folder;
    // Valid for an hour, so it cannot run out during a test and cause a question for a new one.
    std::shared_ptr<ORVCAuthenticationToken> sessionToken =
        std::make_shared<ORVCAuthenticationToken>(QStringLiteral("session-token"), orv::Date::now().addingTimeInterval(3600));
    std::shared_ptr<ORVFOperationQueue> inputQueue;
    ORVMAssistantSessionPtr session;
    std::unique_ptr<ORVMAssistantWindowController> controller;
    std::optional<int> ended;
};

TEST_F(DirectAccessAccountActions, AnInvalidItemIsKeptForSourcesAllInBetaOrWhenTheDefaultSaysSo)
{
    struct Case {
        const char* what;
        QList<bool> betaSources;
        bool preserveDefault;
        bool preserved;
    };
    // The expected value is: the default is on, or there is at least one source and all of them
    // are beta. The rows with nothing chosen matter because "all are beta" also holds for an empty
    // list, yet the item must not be kept then.
    const QList<Case> cases{
        {"two, both beta, default off", {true, true}, false, true},
        {"one beta and one regular, default off", {true, false}, false, false},
        {"one beta and one regular, default on", {true, false}, true, true},
        {"none chosen, default off", {}, false, false},
        {"none chosen, default on", {}, true, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Set anew for every row, so no row inherits the setting of the one before.
        defaults().setBool(row.preserveDefault, ORVBankServicesPreserveItemsDefault);
        ORVAccountSourceInfoList sources;
        // The first source is the checking service as a bank source, the second the card service
        // as a credit card. Both questions are asked before the append, so they see the same list.
        for (const bool beta : row.betaSources)
            sources.append(setupSource(sources.isEmpty() ? checkingServiceID : cardServiceID,
                                       sources.isEmpty() ? ORVCBankServicesBankSourceType : ORVCBankServicesCreditCardSourceType, beta));
        // No window and no process are needed, because the operations are only built and
        // inspected, not run.
        const ORVMAssistantSessionPtr made = ORVMAssistantSession::create(QUrl(), QUrl());
        orvSetSessionSelectedSources(*made, sources);
        made->data().insert(QStringLiteral("siteData"), QVariant::fromValue(setupSiteData(sources)));
        // The debug add finds its site through this key. The normal add uses the selected sources
        // instead, so one session serves both.
        made->data().insert(QStringLiteral("debugSelectedSiteID"), QStringLiteral("300"));
        const auto add = ORVDirectAccessAccountSetup::makeAddForSelectedSources(*made, defaults(), nullptr, nullptr);
        const auto operation = std::dynamic_pointer_cast<ORVSDirectAccessAddItemsOperation>(add.operation);
        ASSERT_TRUE(operation);
        EXPECT_EQ(operation->preservesInvalidItem(), row.preserved);
        EXPECT_EQ(operation->url(), service.serviceURL());
        EXPECT_EQ(operation->version().toStdString(), "1");
        // The debug site's add always follows the default.
        const auto debug = std::dynamic_pointer_cast<ORVSDirectAccessAddItemsOperation>(
            ORVDirectAccessAccountSetup::makeAddForDebugSite(*made, defaults(), nullptr).operation);
        ASSERT_TRUE(debug);
        // In the first row the two answers differ: both sources are beta, so the normal add
        // preserves the item, while the debug add follows the default, which is off.
        EXPECT_EQ(debug->preservesInvalidItem(), row.preserveDefault);
        EXPECT_EQ(debug->siteID().toStdString(), "300");
        EXPECT_FALSE(debug->sourceTypes().has_value()) << "every direct-access source of the site";
    }
    EXPECT_TRUE(coordinator->promptsForIdentity) << "the debug site's coordinator may ask for the Tallora ID";
}

TEST_F(DirectAccessAccountActions, TheAccountsOfEveryItemAreKeptAndOnlyTheCreatedItemIsRemovedWhenCancelled)
{
    scriptCreatedAndReusedItems();
    const ORVAccountSourceInfoList sources{setupSource(checkingServiceID, ORVCBankServicesBankSourceType, false),
                                           setupSource(cardServiceID, ORVCBankServicesCreditCardSourceType, false)};
    // Reaching the screen after the action means the add succeeded with both services, one of them
    // ending at a new item and the other at item 6001.
    ASSERT_TRUE(start(ORVOnlineBankingActions::performAddDirectAccessAccountsForSelectedSources, sources));
    ASSERT_TRUE(runActionUntil(QStringLiteral("after")))
        << service.actions().join(QLatin1Char(' ')).toStdString() << " alerts: " << shown().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(coordinator->loginQuestions.load(), 1) << "one sign-in for the site's two services";
    const ORVImportAccountSpecList specs = storedSpecs(ORVAccountSpecSelectionStep::importAccountSpecsKey);
    EXPECT_EQ(specs.size(), 3) << "two accounts of the created item, one of the reused";
    // The order is checked along with the names: accounts follow the order of the chosen sources,
    // and within an item the order the service lists them.
    QStringList names;
    for (const auto& spec : specs)
        names.append(spec->accountName());
    EXPECT_EQ(names.join(QStringLiteral(", ")).toStdString(), "Everyday Checking, Bills Checking, Travel Card");
    const QSet<qint64> itemsBefore = service.items();
    // Exactly two items are required before the search below. With one of them being 6001 the
    // search must find the other, so its result can be used without a further check.
    ASSERT_EQ(itemsBefore.size(), 2);
    const qint64 createdID = *std::find_if(itemsBefore.begin(), itemsBefore.end(), [](qint64 id) { return id != reusedItemID; });

    // Cancelled before importing: the created item goes, the reused one stays.
    endAssistant();
    // One request that names one item is expected. A removal of 6001 would take away an item that
    // was there before the assistant.
    const QList<QList<qint64>> removed = removals();
    ASSERT_EQ(removed.size(), 1) << service.actions().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(removed.first(), QList<qint64>{createdID});
    EXPECT_EQ(service.count(QStringLiteral("getAllRefreshInfo")), 1) << "the never-refreshed items are asked for (remove-orphans)";
    EXPECT_EQ(service.items(), QSet<qint64>{reusedItemID});
}

TEST_F(DirectAccessAccountActions, AnAddThatFindsNothingSaysSoAndGoesBack)
{
    struct Case {
        const char* what;
        QList<qint64> createdRefreshStatuses;
        bool declined;
        const char* shown;
    };
    // Both rows end without accounts, but the user has to be told different things. A null text
    // marks the row whose sheet must carry the refresh error and not the message that nothing was
    // found.
    const QList<Case> cases{
        {"the sign-in declined: nothing found and no error",
         {0},
         true,
         "No accounts were found at this site with the credentials provided."},
        {"the created item's first refresh failing", {409}, false, nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Both rows run in one fixture. runActionUntil() takes a recorded sheet as the sign that
        // the action has ended, so the first row's sheet must be gone before the second begins.
        presenter->alerts.clear();
        presenter->errors.clear();
        coordinator->declines = row.declined;
        scriptCreatedAndReusedItems(row.createdRefreshStatuses);
        // Only the checking service: its item is the only one and it fails or has nothing.
        ASSERT_TRUE(start(ORVOnlineBankingActions::performAddDirectAccessAccountsForSelectedSources,
                          {setupSource(checkingServiceID, ORVCBankServicesBankSourceType, false)}));
        // The target equals the starting screen, so this returns only after a sheet has appeared
        // and the process is back.
        ASSERT_TRUE(runActionUntil(QStringLiteral("before"))) << service.actions().join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(shown().size(), 1);
        if (row.shown)
            EXPECT_TRUE(shown().first().contains(QString::fromLatin1(row.shown))) << shown().first().toStdString();
        else
            EXPECT_FALSE(shown().first().contains(QStringLiteral("No accounts were found")))
                << "the item's refresh error is shown: " << shown().first().toStdString();
        // The key must be absent, not merely hold an empty list, so later steps cannot take a
        // failed add for a finished one.
        EXPECT_FALSE(session->data().contains(ORVAccountSpecSelectionStep::importAccountSpecsKey));
        // Closes this row's assistant before start() opens the next one in the same members.
        endAssistant();
    }
}

TEST_F(DirectAccessAccountActions, PreservingItemsAddsNoCleanUp)
{
    defaults().setBool(true, ORVBankServicesPreserveItemsDefault);
    scriptCreatedAndReusedItems();
    ASSERT_TRUE(start(ORVOnlineBankingActions::performAddDirectAccessAccountsForSelectedSources,
                      {setupSource(checkingServiceID, ORVCBankServicesBankSourceType, false)}));
    // Counted after the session is set up and before the action runs, so blocks the session
    // already has do not disturb the comparison.
    const qsizetype blocksBefore = session->terminationBlocks().size();
    ASSERT_TRUE(runActionUntil(QStringLiteral("after")));
    EXPECT_EQ(session->terminationBlocks().size(), blocksBefore) << "no clean-up when items are preserved";
    endAssistant();
    // The count of blocks shows that no clean-up was registered. The service's log shows that
    // nothing was removed or looked up at the end either.
    EXPECT_TRUE(removals().isEmpty());
    EXPECT_EQ(service.count(QStringLiteral("getAllRefreshInfo")), 0);
}

// What the action took of the session when it started answers the operation's token questions,
// whatever the session holds afterwards.
TEST_F(DirectAccessAccountActions, TheTokenTakenAtTheStartAnswersTheOperation)
{
    scriptCreatedAndReusedItems();
    ASSERT_TRUE(start(ORVOnlineBankingActions::performAddDirectAccessAccountsForSelectedSources,
                      {setupSource(checkingServiceID, ORVCBankServicesBankSourceType, false)}));
    // The process is advanced directly and not through runActionUntil(), because the token has to
    // be replaced after the action has started and before events are processed.
    session->process()->advanceWithTransition(QStringLiteral("next"));
    orvSetSessionAuthenticationToken(
        *session, std::make_shared<ORVCAuthenticationToken>(QStringLiteral("replaced-token"), orv::Date::now().addingTimeInterval(7200)));
    ASSERT_TRUE(processEventsUntil([this] { return atScreen(QStringLiteral("after")); }));
    QSet<QByteArray> tokens;
    for (const auto& request : service.log())
        tokens.insert(request.token);
    // Comparing the whole set is stricter than looking for the token: a single request with the
    // replaced token, the coordinator's token or none would add a second entry.
    EXPECT_EQ(tokens, QSet<QByteArray>{QByteArrayLiteral("session-token")});
    EXPECT_EQ(coordinator->tokenQuestions.load(), 0) << "the step answers the token, not the coordinator";
}

class DirectAccessAccountImport : public DirectAccessAccountActions {
protected:
    // Adds the two items through the add action, whose process goes on to the import.
    void addBothItems()
    {
        // The service has to be scripted before start(), as the action then runs against it.
        scriptCreatedAndReusedItems();
        ASSERT_TRUE(start(ORVOnlineBankingActions::performAddDirectAccessAccountsForSelectedSources,
                          {setupSource(checkingServiceID, ORVCBankServicesBankSourceType, false),
                           setupSource(cardServiceID, ORVCBankServicesCreditCardSourceType, false)},
                          ORVOnlineBankingActions::performImportSelectedDirectAccessAccounts));
        // Stops at the screen between the two actions. Nothing has been imported yet, so a test
        // can still set the selection or make the service fail.
        ASSERT_TRUE(runActionUntil(QStringLiteral("after")));
        // The list is in the order Everyday Checking, Bills Checking, Travel Card, so 0 and 1
        // belong to the created item and 2 to the reused one.
        found = storedSpecs(ORVAccountSpecSelectionStep::importAccountSpecsKey);
        ASSERT_EQ(found.size(), 3);
    }

    // The accounts ticked, as the account list leaves them.
    void tick(const ORVImportAccountSpecList& ticked)
    {
        // Replaces any earlier selection, and must be called before the process advances to the
        // import. An empty list is stored too, which is not the same as a missing key.
        session->data().insert(ORVAccountSpecSelectionStep::selectedImportAccountSpecsKey, QVariant::fromValue(ticked));
    }

    ORVImportAccountSpecList found;
};

TEST_F(DirectAccessAccountImport, TheTickedAccountsArriveWithTheirTransactionsAndTheImportedItemStays)
{
    addBothItems();
    ASSERT_GE(found.size(), 2) << "the accounts of both items";
    // Both accounts come from the created item, the one the clean-up would remove had it not been
    // imported.
    tick({found.at(0), found.at(1)});
    // The log also covers the add, so the import is measured as the difference from this number.
    const int fetchesBefore = service.count(QStringLiteral("getItemsWithAccountsById"));
    ASSERT_TRUE(runActionUntil(QStringLiteral("last"))) << shown().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QStringLiteral(" | ")).toStdString();
    // Copied now, because endAssistant() releases the session and the ids are needed afterwards.
    const QStringList created = orvSessionCreatedAccounts(*session);
    ASSERT_EQ(created.size(), 2);
    EXPECT_EQ(service.count(QStringLiteral("getItemsWithAccountsById")), fetchesBefore + 1)
        << "one import for the two accounts of one item";

    // The assistant ends at once: the clean-up's lookup waits behind the import on the input queue.
    const QSet<qint64> items = service.items();
    endAssistant();
    // removals() also waits for the import, which runs on the same queue. The accounts are looked
    // for only after that.
    EXPECT_TRUE(removals().isEmpty()) << "the imported item stays; no orphans: " << service.actions().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(service.count(QStringLiteral("getAllRefreshInfo")), 1) << "the never-refreshed items were asked for";
    EXPECT_EQ(service.items(), items);

    const auto context = document.accountingContext();
    // The new accounts may reach this context later than the end of the queue, so events are
    // processed until both can be found. Each lookup is made inside the context's own block.
    ASSERT_TRUE(processEventsUntil([&] {
        bool both = true;
        context->performBlockAndWait([&] {
            for (const QString& id : created)
                both = both && context->primaryAccountForId(id);
        });
        return both;
    }));
    context->performBlockAndWait([&] {
        const auto everyday = context->primaryAccountForId(created.at(0));
        const auto bills = context->primaryAccountForId(created.at(1));
        // Inside the lambda ASSERT_TRUE leaves the lambda only, which is enough, as everything
        // that uses the two accounts follows within it.
        ASSERT_TRUE(everyday && bills);
        EXPECT_EQ(everyday->name().toStdString(), "Everyday Checking") << "commit order";
        EXPECT_EQ(bills->name().toStdString(), "Bills Checking");
        // A date far after all the transactions makes the balance cover everything in the account.
        const orv::Date later = orv::Date::fromQDateTime(QDateTime(QDate(2100, 1, 1), QTime(12, 0), QTimeZone::utc()));
        // The two transactions come to -12.50 + 100.00 = 87.50, so 250 is reached only if the
        // import also accounts for the remaining 162.50. For the second account it is 80 against
        // -20.00, a difference of 100.
        EXPECT_EQ(balanceByDate(*everyday, later), orv::Decimal(250)) << "the balance the service reports";
        EXPECT_EQ(balanceByDate(*bills, later), orv::Decimal(80));
        // At least two, not exactly two, leaves room for an entry that brings the account to the
        // reported balance.
        EXPECT_GE(everyday->lineItems().size(), 2) << "its two transactions";
        EXPECT_GE(bills->lineItems().size(), 1);
    });
}

TEST_F(DirectAccessAccountImport, AnEmptySelectionSucceedsWithoutAnImport)
{
    addBothItems();
    tick({});
    // Accounts already noted as created must survive an import with nothing to do. An empty list
    // at the start could not show whether they were overwritten.
    ORVAccountSetupSessionData(*session).setCreatedAccounts({QStringLiteral("made-before")});
    // Counted after the add, so any further request at all would show.
    const int requestsBefore = static_cast<int>(service.log().size());
    ASSERT_TRUE(runActionUntil(QStringLiteral("last")));
    EXPECT_EQ(orvSessionCreatedAccounts(*session), QStringList{QStringLiteral("made-before")});
    EXPECT_EQ(static_cast<int>(service.log().size()), requestsBefore) << "no operation";
}

TEST_F(DirectAccessAccountImport, AFailedImportIsShownAndGoesBack)
{
    addBothItems();
    ASSERT_GE(found.size(), 1) << "the accounts of both items";
    tick({found.at(0)});
    // Set after the add has finished, so that the failure meets the import and not the step that
    // prepares it.
    service.failAction(QStringLiteral("getItemsWithAccountsById"), 500);
    // The import starts from "after" and returns there, so the wait also needs a sheet. The add
    // before it showed none, which makes the single sheet the import's own.
    ASSERT_TRUE(runActionUntil(QStringLiteral("after"))) << service.actions().join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown().first().contains(QStringLiteral("could not be imported"))) << shown().first().toStdString();
    // A failed import must leave no account ids behind, or later steps would take those accounts
    // for created ones.
    EXPECT_TRUE(orvSessionCreatedAccounts(*session).isEmpty());
}

} // namespace
