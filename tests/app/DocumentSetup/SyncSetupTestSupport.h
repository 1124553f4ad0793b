#pragma once
// The cloud-sync set-up on a saved document of the harness, through its window, against the fake
// sync service on 127.0.0.1: the settings command's sheet (or a fixture assistant that runs the
// set-up nested, as a new document's assistant does), its steps and buttons, the alerts the
// scripted presenter answers, and what the document, its key store and the service hold after.
// Each test makes its own harness, folders, settings and in-memory keychain.
#include "app/Shell/DeletionTestSupport.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSampleDocument.h"

#include "DocumentSetup/Controllers/ORVSyncSetupSteps.h"
#include "DocumentSetup/ORVDocumentSetupActions.h"
#include "DocumentSetup/Presenters/ORVSyncBinding.h"
#include "DocumentSetup/Presenters/ORVSyncServerDocumentRows.h"
#include "DocumentSetup/Public/ORVSyncSessionData.h"
#include "DocumentSetup/Views/ORVSyncSetupViews.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationSettings.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVAssistantSessionMakers.h"
#include "Shell/Public/ORVDocumentStatus.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedDocument.h"
#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSSync.h"
#include "Finance/Sync/ORVSSyncOperation.h"
#include "Foundation/Security/ORVFKeychainAccess.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationToken.h"
#include "SyncServices/Service/ORVCSyncCipher.h"
#include "platform/InMemoryKeychain.h"
#include "platform/Keychain.h"
#include "platform/UserDefaults.h"
#include "support/FakeSyncService.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace syncsetuptest {

inline const QString ServiceToken = QStringLiteral("service-token-1");

// A fixture assistant whose one action runs the sync set-up nested, for a new document filled
// from a server document; its end comes back through "continue".
inline const QByteArray PullFixtureStates =
    "<?xml version=\"1.0\"?><process rootstep=\"fixture\"><step id=\"fixture\" firststep=\"run\"><step id=\"run\">"
    "<representedobject type=\"ORVMAssistantActionStep\"><property key=\"action\" string=\"runSyncSetupSession:\"/>"
    "<property key=\"screen\" string=\"run\"/></representedobject>"
    "<transition value=\"continue\" end=\"finished\"/></step></step></process>\n";
inline const QByteArray PullFixtureScreens =
    "<?xml version=\"1.0\"?><layout><screen id=\"run\" title=\"Fixture New Document\"/></layout>\n";

// A fixture assistant that runs the synchronisation after a screen of its own and the removal of
// the sync cache; a failure shows the set-up's failure screen, whose "Try Again" runs it again.
inline const QByteArray SyncFixtureStates =
    "<?xml version=\"1.0\"?><process rootstep=\"fixture\"><step id=\"fixture\" firststep=\"start\">"
    "<step id=\"start\"><representedobject><property key=\"screen\" string=\"start\"/></representedobject>"
    "<transition value=\"continue\" stepid=\"cache\"/></step>"
    "<step id=\"cache\"><representedobject type=\"ORVMAssistantActionStep\"><property key=\"action\" string=\"removeSyncCache:\"/>"
    "<property key=\"screen\" string=\"start\"/></representedobject><transition value=\"continue\" stepid=\"sync\"/></step>"
    "<step id=\"sync\"><representedobject type=\"ORVSyncActionStep\"><property key=\"action\" string=\"startSync:\"/>"
    "<property key=\"screen\" string=\"start\"/></representedobject>"
    "<transition value=\"success\" end=\"finished\"/><transition value=\"failure\" stepid=\"failed\"/></step>"
    "<step id=\"failed\"><representedobject type=\"ORVSyncFailureStep\"><property key=\"screen\" string=\"failed\"/>"
    "</representedobject><transition value=\"retry\" stepid=\"sync\"/></step></step></process>\n";
inline const QByteArray SyncFixtureScreens =
    "<?xml version=\"1.0\"?><layout><screen id=\"start\" title=\"Fixture Sync\">"
    "<navbutton response=\"continue\" defaultButton=\"YES\">Start</navbutton></screen>"
    "<screen id=\"failed\" title=\"Fixture Sync Failed\"><navbutton response=\"retry\" defaultButton=\"YES\">Try Again</navbutton>"
    "</screen></layout>\n";

// The keychain of the test: in memory, the process's default while it lives.
struct TestKeychain {
    std::shared_ptr<orv::InMemoryKeychain> keychain = std::make_shared<orv::InMemoryKeychain>();
    TestKeychain()
    {
        orv::Keychain::setDefaultKeychain(keychain);
        ORVFKeychainAccess::setSharedAccessGroupName(QString());
    }
    ~TestKeychain() { orv::Keychain::setDefaultKeychain(nullptr); }
};

class SyncSetupTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        service.addUser(ServiceToken);
        ASSERT_TRUE(copyAssistants());
        shell.environment.userDefaults().setObject(service.baseURL().toString(), ORVSyncServicesURLEndpointDefault);
        ORVSSyncOperation::setTemporaryCacheRoot(folder.filePath(QStringLiteral("instance")));
        previousShared = ORVMSheetPresenter::setShared(shell.presenter);
    }

    void TearDown() override
    {
        for (ORVDocument* each : shell.controller().documents())
            for (ORVDocumentWindowController* controller : each->windowControllers())
                controller->closeWindowAgreed();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ORVMSheetPresenter::setShared(previousShared);
        orvSetAssistantResourceFolder({});
        ORVSSyncOperation::setTemporaryCacheRoot(QString());
        shell.environment.userDefaults().removeObjectForKey(ORVSyncServicesURLEndpointDefault);
    }

    // The program's assistants and the pull fixture, in a folder of the test's own.
    bool copyAssistants()
    {
        const QDir shipped(ORVAssistantResourceDefaultFolder);
        for (const QString& name : shipped.entryList(QDir::Files))
            if (!QFile::copy(shipped.filePath(name), assistants.filePath(name)))
                return false;
        const auto write = [&](const QString& name, const QByteArray& text) {
            QFile file(assistants.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        };
        if (!write(QStringLiteral("sync-pull-fixture.states"), PullFixtureStates)
            || !write(QStringLiteral("sync-pull-fixture.screens"), PullFixtureScreens)
            || !write(QStringLiteral("sync-run-fixture.states"), SyncFixtureStates)
            || !write(QStringLiteral("sync-run-fixture.screens"), SyncFixtureScreens))
            return false;
        orvSetAssistantResourceFolder(assistants.path());
        return true;
    }

    // A saved document with the accounts, shown in its window; the window's sessions get the
    // service token (a service-account sign-in's) unless `withToken` is off.
    ORVDocument* openDocument(const QString& name, const QStringList& accounts = {}, bool withToken = true)
    {
        const QUrl url = apptest::makePackage(shell.folder.path(), name, accounts);
        orv::Error error;
        ORVDocument* opened = url.isEmpty() ? nullptr : shell.controller().openDocumentWithoutAlerts(url, true, &error);
        if (!opened)
            return nullptr;
        ORVDocumentMainWindowController* window = apptest::AppHarness::mainWindowController(opened);
        window->setAssistantSessionMaker([this, opened, withToken](const ORVDocumentWindowController::AssistantRequest& request) {
            ORVMAssistantSessionPtr session;
            if (!fixture.isEmpty()) {
                session = orvSessionWithResourceNamed(fixture);
                orvSetSessionDocument(*session, opened);
                orvSetSessionAuthenticationController(*session, opened->authenticationController());
                orvSetSessionAccountingContext(*session, request.context);
                session->setOperationQueue(request.queue);
            } else if (request.maker == ORVAssistantSessionMakers::syncStatus) {
                session = ORVAssistantSessionFactory::applicationFactory()->sessionForSyncStatus(opened, request.context, request.queue);
            } else if (request.maker == ORVAssistantSessionMakers::syncDocumentsInDocument) {
                session = ORVAssistantSessionFactory::applicationFactory()->sessionForSyncDocuments(opened, request.context, request.queue);
            } else {
                session = ORVAssistantSessionFactory::applicationFactory()->sessionForSyncSetup(opened, request.context, request.queue);
            }
            if (withToken)
                orvSetSessionAuthenticationToken(*session, std::make_shared<ORVCAuthenticationToken>(sessionToken, tokenExpiry));
            for (auto value = presetData.cbegin(); value != presetData.cend(); ++value)
                session->data().insert(value.key(), value.value());
            if (onSessionMade)
                onSessionMade();
            return session;
        });
        return opened;
    }

    // The settings command's assistant on the document's window (or another command's).
    bool startSetup(ORVDocument* document, const QString& command = ORVShellActions::editSyncSettings)
    {
        if (!document || !apptest::AppHarness::send(document, command))
            return false;
        auto* main = apptest::AppHarness::mainWindowController(document);
        assistant = main ? main->findChild<ORVMAssistantWindowController*>() : nullptr;
        if (assistant)
            assistant->window()->resize(720, 520);
        return assistant != nullptr;
    }

    ORVMAssistantStep* currentStep() const { return assistant ? assistant->currentAssistantStep() : nullptr; }
    template <typename Step>
    Step* current() const
    {
        return qobject_cast<Step*>(currentStep());
    }
    template <typename Step>
    Step* waitFor()
    {
        apptest::processEventsUntil([this] { return current<Step>() != nullptr; });
        return current<Step>();
    }
    QString title() const { return assistant ? assistant->screenTitle() : QStringLiteral("<no assistant>"); }
    bool waitForEnd()
    {
        return apptest::processEventsUntil([this] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return assistant.isNull();
        });
    }
    QPushButton* button(const QString& text) const
    {
        ORVMAssistantScreen* screen = assistant ? assistant->currentScreen() : nullptr;
        for (QPushButton* each : screen ? screen->buttons() : QList<QPushButton*>())
            if (each->text() == text)
                return each;
        return nullptr;
    }
    // Presses the button once it is there and on (a step finishing a request keeps its buttons off
    // until then); false when it never came on.
    bool click(const QString& text)
    {
        QPushButton* found = nullptr;
        if (!apptest::processEventsUntil([&] {
                found = button(text);
                return found && found->isEnabled() && found->isVisible();
            }))
            return false;
        found->click();
        return true;
    }
    // Types into a field of the current screen as a person would, once the screen shows it (a step
    // becomes current before its screen is laid out).
    bool type(const QString& fieldName, const QString& text)
    {
        QLineEdit* field = nullptr;
        if (!apptest::processEventsUntil([&] {
                field = assistant ? assistant->window()->findChild<QLineEdit*>(fieldName) : nullptr;
                return field && field->isVisibleTo(assistant->window());
            }))
            return false;
        field->selectAll();
        field->del();
        field->insert(text);
        return true;
    }
    void render(const QString& name)
    {
        if (assistant)
            apptest::renderWidget(assistant->window(), QStringLiteral("DocumentSetup/sync-setup-") + name);
    }
    ORVMAssistantSessionPtr rootSession() const { return assistant ? assistant->rootSession() : nullptr; }
    // The session of the step on show (the nested set-up's under the fixture).
    ORVMAssistantSessionPtr stepSession() const
    {
        ORVMAssistantStep* step = currentStep();
        return step ? step->session() : nullptr;
    }
    // What the alerts said (errors with their informative text).
    QString alertsSeen() const { return (shell.presenter->errors + shell.presenter->alerts).join(u'|'); }
    bool waitForAlert()
    {
        return apptest::processEventsUntil([this] { return !shell.presenter->errors.isEmpty() || !shell.presenter->alerts.isEmpty(); });
    }

    // The binding as the document's store holds it.
    static std::optional<ORVSyncBindingInfo> storedBinding(ORVDocument& document)
    {
        const auto reader = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        std::optional<ORVSyncBindingInfo> info;
        reader->performBlockAndWait([&] {
            const auto extension = orvcSyncContextExtension(*reader);
            if (const auto synced = extension ? extension->syncedDocument() : nullptr)
                info = ORVSyncBindingInfo{synced->documentID(), synced->documentName(), synced->lastSyncDate(), synced->syncType()};
        });
        return info;
    }
    // Binds the document in its store, as an earlier set-up would have.
    static bool bind(ORVDocument& document, const QString& documentID, const QString& name = {})
    {
        const auto writer = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, true);
        bool committed = false;
        writer->performBlockAndWait([&] {
            const auto synced = orvcSyncContextExtension(*writer)->syncedDocumentWithID(documentID, true);
            if (synced && !name.isNull())
                synced->setDocumentName(name);
            committed = synced && writer->commitChanges();
        });
        return committed;
    }
    static QString storedPassword(ORVDocument& document, const QString& documentID)
    {
        const auto store = document.authenticationController() ? document.authenticationController()->credentialStore() : nullptr;
        return store ? syncedDocumentPasswordForID(*store, documentID) : QStringLiteral("<no key store>");
    }
    // Every byte of the files under the document's package.
    static QByteArray packageBytes(ORVDocument& document)
    {
        QByteArray bytes;
        QDirIterator files(document.fileURL().toLocalFile(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll();
        }
        return bytes;
    }
    // A server document another client made: its name, its key record (none: nothing), its dates.
    QString addServerDocument(const QString& name, const std::optional<QByteArray>& keyData,
                              const QDateTime& modified = QDateTime::currentDateTimeUtc())
    {
        QVariantMap members{{QStringLiteral("name"), name},
                            {QStringLiteral("modificationDate"), orvtest::FakeSyncService::serviceDate(modified)},
                            {QStringLiteral("creationDate"), orvtest::FakeSyncService::serviceDate(modified.addDays(-30))}};
        if (keyData)
            members.insert(QStringLiteral("keyData"), QString::fromLatin1(keyData->toBase64()));
        return service.addDocument(ServiceToken, members);
    }
    // The creations of server documents the service was sent with a token (the first try of a
    // request goes without one and is sent again once the service asked for it).
    int documentCreations() const
    {
        int count = 0;
        for (const auto& request : service.requests())
            if (request.method == "POST" && request.path.endsWith(QStringLiteral("/document")) && request.body.contains("keyData")
                && !request.header("ORV-Authorization").isEmpty())
                ++count;
        return count;
    }
    // The requests the service saw of the method whose path ends as given.
    int requestsTo(const QByteArray& method, const QString& pathEnd) const
    {
        int count = 0;
        for (const auto& request : service.requests())
            if (request.method == method && request.path.endsWith(pathEnd))
                ++count;
        return count;
    }

    QTemporaryDir folder;
    QTemporaryDir assistants;
    orvtest::FakeSyncService service;
    TestKeychain keychain;
    // Answers the confirmation alerts (stop syncing, delete a server document) from its queue.
    std::shared_ptr<deletiontest::AlertAnsweringPresenter> confirmations = std::make_shared<deletiontest::AlertAnsweringPresenter>();
    apptest::AppHarness shell{confirmations};
    std::shared_ptr<ORVMSheetPresenter> previousShared;
    QPointer<ORVMAssistantWindowController> assistant;
    std::optional<orv::Date> tokenExpiry = orv::Date::now().addingTimeInterval(3600);
    // The text of the sessions' service token (the fake's user unless a test says otherwise).
    QString sessionToken = ServiceToken;
    // The assistant the settings command runs instead of the set-up (with the set-up's session data).
    QString fixture;
    // Put into the session's data when it is made.
    QVariantMap presetData;
    // Called when the session is made, before its first step (a binding made then is there for it).
    std::function<void()> onSessionMade;
};

} // namespace syncsetuptest
