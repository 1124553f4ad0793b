// A password-protected version-6 package opened from the desktop, end to end through the program's
// setup assistant with the module's own migrator: the controller asks for the older document's
// password (a wrong one beeps and asks again), the upgrade runs, the service account's password of
// the older key store is moved, the new document is saved under the older name with " (migrated)"
// and ends protected with the older password, holding the older accounts. A prompt that is cancelled ends on the issues step with the reason, and the setup's end
// closes the never-saved document.
#include "OnlineBanking/Controllers/ORVAccountSelectExistingAccountStep.h"
#include "OnlineBanking/Views/ORVAccountSetupFormViews.h"
#include "app/DocumentSetup/DocumentSetupAssistantTestBook.h"
#include "app/Shell/RefreshTestSupport.h"

#include "DocumentSetup/Controllers/ORVDocumentMigrationIssuesStep.h"
#include "DocumentSetup/Migration/ORVDocumentMigrationOperation.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "Foundation/Security/ORVFKeychainAccess.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "platform/InMemoryKeychain.h"

namespace {

// The one password runs through the whole first test: it protects the older package, is the second
// answer to the prompt, and is what the saved upgrade must accept.
const QString protectedUpgradeTestsPassword = QStringLiteral("lake");
const QString protectedUpgradeTestsAccountUser = QStringLiteral("ann@example.com");
const QString protectedUpgradeTestsAccountPassword = QStringLiteral("account-secret");

// SetUp replaces process-wide defaults (sheet presenter, beep hook, keychain, search roots) and
// TearDown puts them back, so a default added to one needs its counterpart in the other. A test
// first writes the older package, then queues the presenter's answers, and only then calls
// openFromDesktop, which fills document and assistant for current, click and title.
class ProtectedUpgradeTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(documentsetuptest::useFixtureAccountSetupAssistant(assistants));
        ORVOlderDocumentSearch::setDefaultRoots({home.path()});
        previousShared = ORVMSheetPresenter::setShared(presenter);
        // The provider goes into the environment first because the next line reads it back from
        // there, so that the controller and the environment share one instance.
        shell.environment.setDocumentMigrationProvider(std::make_shared<ORVDocumentSetupMigrationProvider>());
        shell.controller().setDocumentMigrationProvider(shell.environment.documentMigrationProvider());
        ORVDocumentSetupModule::registerModule(shell.environment);
        shell.useRealSetupAssistant();
        // The hook captures this fixture, so TearDown has to put the previous one back before the
        // fixture is destroyed.
        previousBeep = ORVMSetBeepHook([this] { ++beeps; });
        orv::Keychain::setDefaultKeychain(keychain);
        ORVFKeychainAccess::setSharedAccessGroupName(QString());
    }

    void TearDown() override
    {
        ORVMSetBeepHook(previousBeep);
        orv::Keychain::setDefaultKeychain(nullptr);
        for (ORVDocument* document : shell.controller().documents())
            for (ORVDocumentWindowController* controller : document->windowControllers())
                controller->closeWindowAgreed();
        // Objects released with deleteLater wait for an event loop that the test does not return
        // to. Delivering their deletions here makes them go while the fixture's presenter is still
        // the shared one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ORVMSheetPresenter::setShared(previousShared);
        ORVOlderDocumentSearch::setDefaultRoots({});
        orvSetAssistantResourceFolder({});
    }

    // The sample book saved as "Family Finances.tallora6", protected with the password.
    QUrl makeProtectedPackage()
    {
        // Failures are reported with ADD_FAILURE and an empty URL, because the ASSERT macros
        // return without a value and so cannot be used in a function that returns one. Callers
        // check for the empty URL.
        ORVDocument older;
        orv::Error error;
        // The steps stop at the first failure, so the error describes that step. The passcode is
        // set before the write below, which is what makes the written package a protected one.
        if (!older.initWithType(ORVDocumentTypeName, &error) || !apptest::SampleBook::fill(older, &error)
            || !older.setPasscode(protectedUpgradeTestsPassword, &error)) {
            ADD_FAILURE() << error.debugDescription().toStdString();
            return {};
        }
        // The document is written under this program's own type name; the extension alone gives it
        // out as an older document.
        const QUrl url = QUrl::fromLocalFile(home.filePath(QStringLiteral("Family Finances.tallora6")));
        if (!older.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error)) {
            ADD_FAILURE() << error.debugDescription().toStdString();
            return {};
        }
        older.close();
        return url;
    }
    // The older document's own key store ("Keys") with the service account's password.
    bool addOlderKeyStore(const QUrl& package)
    {
        // The store lies inside the package folder, so the package must already have been written,
        // and this must run before it is opened for the upgrade.
        const QUrl keys = QUrl::fromLocalFile(QDir(package.toLocalFile()).filePath(QStringLiteral("Keys")));
        const auto store = ORVFEncryptedStore::openStoreWithFileAtURL(keys, ORVFEncryptedStore::documentPassword());
        if (!store)
            return false;
        orv::Error error;
        const bool stored = store->setPassword(protectedUpgradeTestsAccountPassword, protectedUpgradeTestsAccountUser,
                                               ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext, false, &error);
        // Closing comes first in the expression so that it also happens when storing the password
        // failed; with the operands swapped, a failed store would be left open.
        return ORVFEncryptedStore::closeStore(store, false, &error) && stored;
    }

    // Opens the package as from the desktop: the new document it makes and its assistant.
    bool openFromDesktop(const QUrl& package)
    {
        shell.controller().openFileByType(package);
        // Exactly one document is expected: the new one that receives the upgrade, with no second
        // one for the older package.
        if (shell.controller().documents().size() != 1)
            return false;
        document = shell.controller().documents().first();
        auto* main = apptest::AppHarness::mainWindowController(document);
        assistant = main ? main->findChild<ORVMAssistantWindowController*>() : nullptr;
        // A fixed size keeps the pictures of the assistant independent of the size it would open
        // with.
        if (assistant)
            assistant->window()->resize(720, 520);
        return assistant != nullptr;
    }

    // Returns null both when the assistant is gone and when it stands on a step of another class,
    // so the tests use it as a question about the current step as well as to reach it.
    template <typename Step>
    Step* current() const
    {
        return assistant ? qobject_cast<Step*>(assistant->currentAssistantStep()) : nullptr;
    }
    bool click(const QString& text) const
    {
        ORVMAssistantScreen* screen = assistant ? assistant->currentScreen() : nullptr;
        // Qt's click() does nothing on a disabled button, so without the check for enabled this
        // would report a press that never happened. False means that no button with exactly this
        // text could be pressed.
        for (QPushButton* button : screen ? screen->buttons() : QList<QPushButton*>())
            if (button->text() == text && button->isVisible() && button->isEnabled()) {
                button->click();
                return true;
            }
        return false;
    }
    QString title() const { return assistant ? assistant->screenTitle() : QStringLiteral("<no assistant>"); }

    std::shared_ptr<orv::InMemoryKeychain> keychain = std::make_shared<orv::InMemoryKeychain>();
    std::shared_ptr<refreshtest::CredentialsPresenter> presenter = std::make_shared<refreshtest::CredentialsPresenter>();
    QTemporaryDir home;
    QTemporaryDir assistants;
    // Built from presenter, so it must stay declared after it; members are also destroyed in
    // reverse order, which ends the shell before the presenter and the folders.
    apptest::AppHarness shell{presenter};
    std::shared_ptr<ORVMSheetPresenter> previousShared;
    ORVMBeepHook previousBeep;
    int beeps = 0;
    ORVDocument* document = nullptr;
    // Becomes null by itself when the assistant is destroyed, which the first test waits for. The
    // plain document pointer above has no such signal, so it may be used only while the controller
    // still lists the document.
    QPointer<ORVMAssistantWindowController> assistant;
};

TEST_F(ProtectedUpgradeTests, TheOlderPasswordIsAskedUntilRightAndProtectsTheSavedUpgrade)
{
    const QUrl package = makeProtectedPackage();
    ASSERT_FALSE(package.isEmpty());
    ASSERT_TRUE(addOlderKeyStore(package));
    // Answers are used in order: "wrong" is refused with a beep, then "lake" is accepted, which
    // gives the two prompts and one beep expected below. They and the save panel's answer are
    // queued before opening, since the upgrade asks for them as it runs.
    presenter->answers = {{QString(), QStringLiteral("wrong"), true}, {QString(), protectedUpgradeTestsPassword, true}};
    presenter->panelAnswers.push_back(shell.packageURL(QStringLiteral("Upgraded")));
    ASSERT_TRUE(openFromDesktop(package));
    // The upgraded document's mortgage is offered the existing accounts to link first: linked as
    // offered.
    const auto linkedOrPast = [this] {
        // The limit of four keeps a step that never gives way from looping forever. The wait's
        // result is not checked: after a timeout the loop presses again, and the final return
        // decides whether the linking was passed.
        for (int linked = 0; linked < 4 && current<ORVAccountSelectExistingAccountStep>(); ++linked) {
            if (!click(QStringLiteral("Link Accounts")))
                return false;
            apptest::processEventsUntil(
                [this] { return !current<ORVAccountSelectExistingAccountStep>() || current<ORVDocumentChangeAccountClassesStep>(); });
        }
        return current<ORVDocumentChangeAccountClassesStep>() || current<ORVDocumentMigrationIssuesStep>();
    };
    // The issues step also ends this wait, so a failed upgrade is reported at once with its own
    // message by the next assertion instead of as a timeout.
    ASSERT_TRUE(apptest::processEventsUntil([this] {
                    return current<ORVDocumentChangeAccountClassesStep>() || current<ORVDocumentMigrationIssuesStep>()
                        || current<ORVAccountSelectExistingAccountStep>();
                })
                && linkedOrPast())
        << title().toStdString();
    // The streamed message is evaluated only when the assertion fails, which is exactly when the
    // issues step is current and the pointer is not null.
    ASSERT_FALSE(current<ORVDocumentMigrationIssuesStep>())
        << current<ORVDocumentMigrationIssuesStep>()->issuesView()->errorLabel()->text().toStdString();
    EXPECT_EQ(presenter->seen.size(), 2) << "asked again after the wrong password";
    EXPECT_EQ(beeps, 1);
    // The draft name comes from "Family Finances.tallora6" without its extension, while the file
    // itself lies where the panel's answer put it, here "Upgraded".
    EXPECT_EQ(document->defaultDraftName(), QStringLiteral("Family Finances (migrated)"));
    const QUrl saved = shell.packageURL(QStringLiteral("Upgraded"));
    EXPECT_EQ(document->fileURL(), saved);
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(apptest::processEventsUntil([this] { return current<ORVDocumentSetupCompleteStep>() != nullptr; }))
        << title().toStdString();
    ASSERT_TRUE(click(QStringLiteral("Done")));
    // Processing events does not by itself deliver deletions posted at the same loop level, so
    // each round sends them; otherwise the pointer might never become null.
    ASSERT_TRUE(apptest::processEventsUntil([this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return assistant.isNull();
    }));
    ASSERT_TRUE(shell.controller().documents().contains(document));
    EXPECT_TRUE(document->passcodeProtected());
    EXPECT_TRUE(document->isValidPasscode(protectedUpgradeTestsPassword));
    EXPECT_FALSE(document->isValidPasscode(QStringLiteral("wrong")));
    // The saved package opens only with the older password.
    EXPECT_TRUE(ORVCAccountingDataStore::isValidPasscodeForPackageAtURL(protectedUpgradeTestsPassword, saved));
    // No password at all must be refused too, which shows that the file on disk is protected and
    // not just the open document.
    EXPECT_FALSE(ORVCAccountingDataStore::isValidPasscodeForPackageAtURL(std::nullopt, saved));
    const auto stored = documentsetuptest::storedDocument(*document);
    for (const QString& account : {apptest::SampleBook::checking, apptest::SampleBook::savings, apptest::SampleBook::creditCard})
        EXPECT_TRUE(stored.accounts.contains(account)) << account.toStdString();
    // The credential step moved the service account's password into the new document's key store.
    const auto keys = document->keyStore();
    ASSERT_TRUE(keys);
    // Comparing the whole list also rules out extra or duplicate users in the new store.
    EXPECT_EQ(keys->usersForPasswordService(ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext),
              QStringList{protectedUpgradeTestsAccountUser});
    EXPECT_EQ(keys->passwordForUser(protectedUpgradeTestsAccountUser, ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext),
              protectedUpgradeTestsAccountPassword);
}

TEST_F(ProtectedUpgradeTests, ACancelledPromptEndsOnTheIssuesStepAndTheSetupsEndClosesTheDocument)
{
    const QUrl package = makeProtectedPackage();
    ASSERT_FALSE(package.isEmpty());
    // The prompt as a person sees it over the assistant, cancelled through its button.
    presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    ASSERT_TRUE(openFromDesktop(package));
    QDialog* prompt = nullptr;
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        // Other dialogs may hang under the same window, so the prompt is recognised by its
        // password field and by being visible.
        for (QDialog* dialog : document->windowForSheet()->findChildren<QDialog*>())
            if (dialog->isVisible() && dialog->findChild<QLineEdit*>(QLatin1String(ORVAuthenticationWindowController::passwordName)))
                prompt = dialog;
        return prompt != nullptr;
    }));
    EXPECT_EQ(title(), QStringLiteral("Upgrading Your Document"));
    // The prompt is a sheet of its own beside the assistant's: each is pictured.
    apptest::renderWidget(prompt, QStringLiteral("DocumentSetup/setup-upgrade-password-prompt"));
    apptest::renderWidget(assistant->window(), QStringLiteral("DocumentSetup/setup-upgrade-waiting-for-password"));
    auto* cancel = prompt->findChild<QPushButton*>(QLatin1String(ORVAuthenticationWindowController::cancelName));
    ASSERT_TRUE(cancel);
    cancel->click();
    ASSERT_TRUE(apptest::processEventsUntil([this] { return current<ORVDocumentMigrationIssuesStep>() != nullptr; }))
        << title().toStdString();
    const QString reason = current<ORVDocumentMigrationIssuesStep>()->issuesView()->errorLabel()->text();
    // Only the beginning is compared, so the label may go on with further text.
    EXPECT_TRUE(reason.startsWith(QStringLiteral("A valid password is required."))) << reason.toStdString();
    ASSERT_TRUE(click(QStringLiteral("Done")));
    // Unlike the saved upgrade, which stays open after Done, this document must leave the
    // controller's list, so neither document nor prompt may be used after this wait.
    ASSERT_TRUE(apptest::processEventsUntil([this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shell.controller().documents().isEmpty();
    }));
    EXPECT_FALSE(QFileInfo::exists(shell.packageURL(QStringLiteral("Upgraded")).toLocalFile()));
}

} // namespace
