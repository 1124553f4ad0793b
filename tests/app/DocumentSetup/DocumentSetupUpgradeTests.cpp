// The upgrade branch of the setup assistant, run for real: a version-6 package (a document of
// this program's format saved under the version-6 extension) opened as the configuration's older
// document is upgraded by the module's own migrator into the new document, which then passes the
// credential check and the categories it brought, is saved under the older name with
// " (migrated)", and has its accounts followed up until the last screen.
#include "OnlineBanking/Controllers/ORVAccountSelectExistingAccountStep.h"
#include "OnlineBanking/Views/ORVAccountSetupFormViews.h"
#include "app/DocumentSetup/DocumentSetupAssistantTestBook.h"

#include "DocumentSetup/Controllers/ORVDocumentMigrationIssuesStep.h"
#include "DocumentSetup/Migration/ORVDocumentMigrationOperation.h"
#include "app/Support/AppTestSampleDocument.h"

using documentsetuptest::SetupAssistantTests;
using documentsetuptest::storedDocument;

namespace {

class SetupUpgradeTests : public SetupAssistantTests {
protected:
    // The module's own migrator, as the program has it.
    void useModuleMigrator()
    {
        shell.environment.setDocumentMigrationProvider(std::make_shared<ORVDocumentSetupMigrationProvider>());
        shell.controller().setDocumentMigrationProvider(shell.environment.documentMigrationProvider());
        ORVDocumentSetupModule::registerModule(shell.environment);
    }
    // The sample book saved as "Family Finances.tallora6" in the test's home.
    QUrl makeOlderPackage()
    {
        ORVDocument older;
        orv::Error error;
        if (!older.initWithType(ORVDocumentTypeName, &error) || !apptest::SampleBook::fill(older, &error)) {
            ADD_FAILURE() << error.debugDescription().toStdString();
            return {};
        }
        const QUrl url = QUrl::fromLocalFile(home.filePath(QStringLiteral("Family Finances.tallora6")));
        if (!older.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error)) {
            ADD_FAILURE() << error.debugDescription().toStdString();
            return {};
        }
        olderCategories = storedDocument(older).topLevelCategories;
        older.close();
        return url;
    }

    QStringList olderCategories;
};

TEST_F(SetupUpgradeTests, AnOlderDocumentIsUpgradedSavedUnderItsMigratedNameAndFollowedUp)
{
    useModuleMigrator();
    const QUrl package = makeOlderPackage();
    ASSERT_FALSE(package.isEmpty());
    auto configuration = std::make_shared<ORVDocumentConfiguration>();
    configuration->sourceOrigin = ORVDocumentSourceOrigin::previousVersion;
    configuration->sourceURLs = {package};
    shell.presenter->panelAnswers.push_back(shell.packageURL(QStringLiteral("Upgraded")));
    ASSERT_TRUE(open(configuration));
    // The upgrade runs on the controller's migration queue while its step's screen shows.
    EXPECT_EQ(title(), QStringLiteral("Upgrading Your Document"));
    // The upgrade reports nothing for a package of the current layout: past the credential check
    // (nothing to move) and the categories the document brought, to the save and the follow-ups.
    // The upgraded document's mortgage is offered the existing accounts to link first: linked as
    // offered.
    const auto linkedOrPast = [this] {
        for (int linked = 0; linked < 4 && current<ORVAccountSelectExistingAccountStep>(); ++linked) {
            if (!click(QStringLiteral("Link Accounts")))
                return false;
            apptest::processEventsUntil(
                [this] { return !current<ORVAccountSelectExistingAccountStep>() || current<ORVDocumentChangeAccountClassesStep>(); });
        }
        return current<ORVDocumentChangeAccountClassesStep>() || current<ORVDocumentMigrationIssuesStep>();
    };
    ASSERT_TRUE(apptest::processEventsUntil([this] {
                    return current<ORVDocumentChangeAccountClassesStep>() || current<ORVDocumentMigrationIssuesStep>()
                        || current<ORVAccountSelectExistingAccountStep>();
                })
                && linkedOrPast())
        << title().toStdString() << " / " << (shell.presenter->errors + shell.presenter->alerts).join(u'|').toStdString();
    ASSERT_FALSE(current<ORVDocumentMigrationIssuesStep>())
        << current<ORVDocumentMigrationIssuesStep>()->issuesView()->errorLabel()->text().toStdString();
    EXPECT_EQ(document->defaultDraftName(), QStringLiteral("Family Finances (migrated)"));
    EXPECT_EQ(document->fileURL(), shell.packageURL(QStringLiteral("Upgraded"))) << "saved before the follow-ups";
    EXPECT_FALSE(current<ORVDocumentChangeAccountClassesStep>()->rows().isEmpty()) << "the older accounts are listed";
    render(QStringLiteral("account-classes-after-upgrade"));
    ASSERT_TRUE(passAccountClasses());
    ASSERT_TRUE(waitFor<ORVDocumentSetupCompleteStep>()) << title().toStdString();
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(shell.controller().documents().contains(document));
    EXPECT_TRUE(document->autorefresh());
    const auto stored = storedDocument(*document);
    for (const QString& account : {apptest::SampleBook::checking, apptest::SampleBook::savings, apptest::SampleBook::creditCard})
        EXPECT_TRUE(stored.accounts.contains(account)) << account.toStdString();
    ASSERT_FALSE(olderCategories.isEmpty());
    EXPECT_EQ(stored.topLevelCategories, olderCategories) << "the older categories, no default list added";
}

} // namespace
