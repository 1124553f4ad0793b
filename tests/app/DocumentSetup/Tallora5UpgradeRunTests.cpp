// A protected version-5 package upgraded as the new-document assistant asks the document
// controller to: the type read from the package, the password asked over the new document's
// window (a wrong one refused), the module's migration run on the controller's queue, and the
// new document protected by the old password with the old overview budget.
#include "app/DocumentSetup/Tallora5PackageTestSupport.h"
#include "app/Support/AppTestHarness.h"

#include "DocumentSetup/Migration/ORVDocumentMigrationOperation.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVPersistedReportSettings.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"

#include <QLocale>
#include <QThread>

#include <gtest/gtest.h>

#include <deque>

namespace {

// Only the completion callback reports the result, so the test keeps processing events until that
// callback sets its flag, then checks what it stored.
TEST(Tallora5UpgradeRunTests, AProtectedPackageIsAskedForItsPasswordAndUpgradedIntoTheNewDocument)
{
    apptest::AppHarness shell;
    ORVDocumentMigrator::registerMigrationClass(ORVDocumentTallora5MigratableSource::typeNames(),
                                                [](const QUrl& url) { return std::make_shared<ORVDocumentTallora5MigratableSource>(url); });
    shell.controller().setDocumentMigrationProvider(std::make_shared<ORVDocumentSetupMigrationProvider>());
    const QTemporaryDir folder;
    tallora5package::Settings settings;
    settings.passcode = tallora5package::passcode;
    // The two places that can name an overview budget disagree on purpose: B1 here and B2 in the
    // UI state. The last check expects B2, so a migration that took the budget from the settings
    // would fail it.
    settings.settingsBudget = QStringLiteral("B1");
    settings.uiStateBudget = QStringLiteral("B2");
    const QUrl package = tallora5package::makePackage(folder, tallora5package::fillSmallDocument, settings);
    ASSERT_FALSE(package.isEmpty());

    orv::Error error;
    ORVDocument* destination = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(destination) << error.debugDescription().toStdString();
    // The prompter takes these from the front, so the wrong answer comes first and the right one
    // second, which gives the two prompts counted below.
    std::deque<QString> answers{QStringLiteral("harbor"), tallora5package::passcode};
    int prompts = 0;
    shell.controller().setPasswordPrompter([&](QWidget* window, std::function<void(std::optional<QString>)> answer) {
        EXPECT_EQ(window, destination->windowForSheet());
        ++prompts;
        // Once the answers run out an empty password is given, so an unexpected third prompt is
        // still answered and shows up in the count.
        const QString given = answers.empty() ? QString() : answers.front();
        if (!answers.empty())
            answers.pop_front();
        answer(given);
    });
    bool completed = false;
    ORVDocument* migrated = nullptr;
    orv::Error failure;
    QVariantMap information;
    shell.controller().migrateDocumentAtURL(
        package, destination, ORVFProgressItem::create(),
        [&](ORVDocument* document, const QList<ORVCAccountingMigrationIssue>&, const QVariantMap& info, const orv::Error& e) {
            // The migration runs on a queue, but its completion has to arrive on the main thread.
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            completed = true;
            migrated = document;
            information = info;
            failure = e;
        });
    ASSERT_TRUE(apptest::processEventsUntil([&] { return completed; }));
    EXPECT_TRUE(failure.isNull()) << failure.debugDescription().toStdString();
    EXPECT_EQ(prompts, 2) << "the wrong password is refused and asked again";
    // The document handed back must be the one passed in, otherwise the checks through destination
    // below would not describe the migrated document.
    ASSERT_EQ(migrated, destination);
    EXPECT_EQ(information.value(ORVTallora5DocumentIDKey).toString(), QStringLiteral("DOC-5"));
    EXPECT_TRUE(destination->passcodeProtected());
    EXPECT_TRUE(destination->isValidPasscode(tallora5package::passcode));
    EXPECT_EQ(destination->defaultDraftName(), QStringLiteral("Household (migrated)"));
    const auto context = destination->accountingContext();
    ASSERT_TRUE(context);
    // The model is read inside the context's own block. The checks in it are EXPECT ones, since a
    // fatal check would leave only the lambda and not the test.
    context->performBlockAndWait([&] {
        EXPECT_TRUE(context->primaryAccountForId(QStringLiteral("A-CHK")));
        EXPECT_EQ(ORVAccountingContextUIState::persistedReportSettings(*context)->overviewSettings()->selectedBudgetID(),
                  QStringLiteral("B2"));
    });
}

} // namespace
