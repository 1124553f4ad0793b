#pragma once
// Shared ground of the Tallora ID's window tests: the fake account service, the module registered
// with user defaults that point at it, a document key store over an in-memory keychain, an
// authentication controller on both, and an assistant run in its window with the shipped
// resources (or a folder of the test's own, into which the shipped ones are copied).
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVApplicationSettings.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "support/FakeServiceAccountServer.h"

#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "Foundation/Security/ORVFKeychainAccess.h"
#include "Foundation/Threading/ORVFOperationQueue.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationToken.h"
#include "platform/InMemoryKeychain.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>

namespace identitytest {

inline const QString alice = QStringLiteral("alice");
inline const QString alicePassword = QStringLiteral("Wonder1and");

inline orvtest::FakeServiceAccountServer::Account aliceAccount()
{
    orvtest::FakeServiceAccountServer::Account account;
    account.login = alice;
    account.password = alicePassword;
    account.firstName = QStringLiteral("Alice");
    account.lastName = QStringLiteral("Liddell");
    account.email = QStringLiteral("alice@example.com");
    account.challengeQuestion = QStringLiteral("What is the name of your first school?");
    return account;
}

// A token that expires far ahead or long ago.
inline std::shared_ptr<ORVCAuthenticationToken> token(const QString& text, bool expired)
{
    return std::make_shared<ORVCAuthenticationToken>(text, orv::Date::fromSecondsSince1970(expired ? 1000000000.0 : 2100000000.0));
}

// Answers the current-password sheet from a queue (a null entry cancels it) as a user would, typing
// into its field and pressing its button; alerts and other sheets as the scripted presenter does.
class IdentityPresenter : public apptest::ScriptedPresenter {
public:
    std::deque<QString> passwords;
    int passwordSheets = 0;

    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("currentPassword"));
        if (!field || showWith) {
            apptest::ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
            return;
        }
        ++passwordSheets;
        QObject::connect(
            sheet, &QDialog::finished, sheet,
            [completion](int code) { completion(code == QDialog::Accepted ? NSModalResponseOK : NSModalResponseCancel); },
            Qt::SingleShotConnection);
        const QString answer = passwords.empty() ? QString() : passwords.front();
        if (!passwords.empty())
            passwords.pop_front();
        if (answer.isNull()) {
            sheet->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
            return;
        }
        field->setText(answer);
        sheet->findChild<QPushButton*>(QStringLiteral("submit"))->click();
    }
};

class IdentityTest : public testing::Test {
protected:
    void SetUp() override
    {
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(folder.isValid());
        server.addAccount(aliceAccount());
        defaults = std::make_unique<orv::UserDefaults>(folder.filePath(QStringLiteral("settings.defaults")));
        defaults->setObject(server.url().toString(), ORVAuthServicesURLEndpointDefault);
        environment.setUserDefaults(*defaults);
        modules = std::make_unique<apptest::RegisteredModules>(environment);
        orv::Keychain::setDefaultKeychain(keychain);
        ORVFKeychainAccess::setSharedAccessGroupName(QString());
        store = ORVFEncryptedStore::openStoreWithFileAtURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Keys"))),
                                                           ORVFEncryptedStore::documentPassword());
        ASSERT_TRUE(store);
        controller = ORVSAuthenticationController::create(server.url());
        controller->setCredentialStore(store);
    }

    void TearDown() override
    {
        close();
        if (store)
            (void)ORVFEncryptedStore::closeStore(store, false);
        orv::Keychain::setDefaultKeychain(nullptr);
        orvSetAssistantResourceFolder(ORVAssistantResourceDefaultFolder);
        ORVMSheetPresenter::setShared(previousPresenter);
        modules.reset();
    }

    void close()
    {
        if (window)
            window->window()->close();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Serves the assistants from a folder of the test's own: the shipped ones are copied into it.
    void useOwnResources(const QList<QPair<QString, QByteArray>>& files)
    {
        for (const char* shipped :
             {"orv-identity-login.states", "orv-identity-login.screens", "orv-identity-details.states", "orv-identity-details.screens"}) {
            const QString name = QString::fromLatin1(shipped);
            QFile::remove(folder.filePath(name));
            ASSERT_TRUE(QFile::copy(QStringLiteral(":/assistants/") + name, folder.filePath(name))) << shipped;
            QFile::setPermissions(folder.filePath(name), QFile::ReadOwner | QFile::WriteOwner);
        }
        for (const auto& [name, content] : files) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        orvSetAssistantResourceFolder(folder.path());
    }

    // Runs the assistant in its window; `prepare` fills the session data first.
    void run(const QString& resource, const std::function<void(ORVMAssistantSession&)>& prepare = {})
    {
        close();
        result.reset();
        endTransition.reset();
        session = orvSessionWithResourceNamed(resource);
        ASSERT_TRUE(session);
        session->setOperationQueue(std::make_shared<ORVFOperationQueue>());
        if (prepare)
            prepare(*session);
        window = std::make_unique<ORVMAssistantWindowController>(session);
        window->window()->resize(640, 520);
        window->runModal([this](int code) { result = code; });
        // The window's own block ends the presentation; the transition is noted first.
        session->setCompletionBlock([this, ending = session->completionBlock()](
                                        ORVMAssistantSessionEndCode code, const std::optional<QString>& transition, const QVariant& data) {
            endTransition = transition.value_or(QString());
            return ending ? ending(code, transition, data) : true;
        });
        ASSERT_TRUE(apptest::waitForPostedEvents());
    }

    template <typename Step>
    Step* currentStep() const
    {
        return window ? qobject_cast<Step*>(window->currentAssistantStep()) : nullptr;
    }

    template <typename Step>
    Step* waitForStep()
    {
        Step* step = nullptr;
        (void)apptest::processEventsUntil([&] { return (step = currentStep<Step>()) != nullptr; });
        EXPECT_TRUE(apptest::waitForPostedEvents());
        return step;
    }

    QPushButton* navigationButton(const QString& title) const
    {
        ORVMAssistantScreen* screen = window ? window->currentScreen() : nullptr;
        for (QPushButton* button : screen ? screen->buttons() : QList<QPushButton*>())
            if (button->text() == title)
                return button;
        return nullptr;
    }

    // Presses the button once it is there and on: a step that has just shown a reply may still be
    // finishing its request, its buttons off until then. False when it never came on.
    bool press(const QString& title)
    {
        QPushButton* button = nullptr;
        if (!apptest::processEventsUntil([&] {
                button = navigationButton(title);
                return button && button->isEnabled() && button->isVisible();
            }))
            return false;
        button->click();
        return true;
    }

    bool ended()
    {
        return apptest::processEventsUntil([this] { return result.has_value(); });
    }

    void render(const QString& name)
    {
        ASSERT_TRUE(apptest::waitForPostedEvents());
        apptest::renderWidget(window->window(), QStringLiteral("OnlineBanking/") + name);
    }

    std::shared_ptr<IdentityPresenter> presenter = std::make_shared<IdentityPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    ORVApplicationEnvironment environment = apptest::testEnvironment(presenter);
    orvtest::FakeServiceAccountServer server;
    QTemporaryDir folder;
    std::unique_ptr<orv::UserDefaults> defaults;
    std::unique_ptr<apptest::RegisteredModules> modules;
    std::shared_ptr<orv::InMemoryKeychain> keychain = std::make_shared<orv::InMemoryKeychain>();
    std::shared_ptr<ORVFEncryptedStore> store;
    std::shared_ptr<ORVSAuthenticationController> controller;
    ORVMAssistantSessionPtr session;
    std::unique_ptr<ORVMAssistantWindowController> window;
    std::optional<int> result;
    std::optional<QString> endTransition;
};

} // namespace identitytest
