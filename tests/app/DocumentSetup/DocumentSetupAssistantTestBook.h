#pragma once
// The real setup assistant on a new document of the harness, through its window: the sheet of the
// document's main window, its screens and buttons, the scripted panels and alerts, and what the
// document holds afterwards. Each test makes its own harness (own folders, own settings).
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "DocumentSetup/Controllers/ORVDocumentSetupSteps.h"
#include "DocumentSetup/ORVDocumentSetupModule.h"
#include "DocumentSetup/Presenters/ORVOlderDocumentSearch.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVAssistantActionButtonView.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocumentSetup.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace documentsetuptest {

// A migrator that lends the five older types and migrates nothing (the upgrade is not built here).
class FakeMigrator final : public ORVDocumentMigrationProvider {
public:
    QStringList migratableTypes() const override
    {
        return {QStringLiteral("com.orvworks.tallora6.package"), QStringLiteral("com.orvworks.coffra6.package"),
                QStringLiteral("com.orvworks.coffraaccess"), QStringLiteral("com.orvworks.coffra.coffrapkg"),
                QStringLiteral("com.orvworks.Coffra.coffrapkg")};
    }
    ORVDocumentMigrationRunRef makeOperation(const QUrl&, const QString&, ORVDocument*) override { return nullptr; }
    ORVDocumentMigrationRunRef makeOperation(const QUrl&, const QString&, const QUrl&, const QString&) override { return nullptr; }
};

// A migrator that reads no older type.
class NoMigrator final : public ORVDocumentMigrationProvider {
public:
    QStringList migratableTypes() const override { return {}; }
    ORVDocumentMigrationRunRef makeOperation(const QUrl&, const QString&, ORVDocument*) override { return nullptr; }
    ORVDocumentMigrationRunRef makeOperation(const QUrl&, const QString&, const QUrl&, const QString&) override { return nullptr; }
};

// What a document's store holds, read in a fresh context of its engine.
struct StoredDocument {
    QStringList topLevelCategories;
    QStringList currencyCodes;
    QStringList accounts;
    unsigned fiscalMonth = 0;
    unsigned fiscalDay = 0;
};

inline StoredDocument storedDocument(ORVDocument& document)
{
    StoredDocument stored;
    const auto engine = document.accountingEngine();
    const auto reader = engine ? engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false) : nullptr;
    if (!reader)
        return stored;
    reader->performBlockAndWait([&] {
        for (const auto& category : reader->orderedActiveTopLevelCategories())
            stored.topLevelCategories << category->name();
        for (const auto& currency : reader->orderedActiveCurrencies())
            stored.currencyCodes << currency->code();
        for (const auto& account : reader->orderedActiveSourceAccounts())
            stored.accounts << account->name();
        const ORVCAccountingFiscalBoundary boundary = ORVAccountingContextUIState::fiscalBoundary(*reader);
        stored.fiscalMonth = boundary.month();
        stored.fiscalDay = boundary.day();
    });
    return stored;
}

// The program's assistants copied into a folder of the test's own, with a fixture account-setup
// assistant in place of the real one: one screen that ends through "finish" (end "finished") or
// "other" (end "elsewhere"), so that the nested assistant's end is the test's to choose.
inline bool useFixtureAccountSetupAssistant(const QTemporaryDir& folder)
{
    const QDir shipped(ORVAssistantResourceDefaultFolder);
    for (const QString& name : shipped.entryList(QDir::Files))
        if (!QFile::copy(shipped.filePath(name), folder.filePath(name)))
            return false;
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile::remove(folder.filePath(name));
        QFile file(folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    const bool written = write(QStringLiteral("account-setup-assistant.states"),
                               "<?xml version=\"1.0\"?><process rootstep=\"setup\"><step id=\"setup\" firststep=\"one\"><step id=\"one\">"
                               "<representedobject><property key=\"screen\" string=\"one\"/></representedobject>"
                               "<transition value=\"finish\" end=\"finished\"/><transition value=\"other\" end=\"elsewhere\"/>"
                               "</step></step></process>\n")
        && write(QStringLiteral("account-setup-assistant.screens"),
                 "<?xml version=\"1.0\"?><layout><screen id=\"one\" title=\"Fixture Account Setup\">"
                 "<navbutton response=\"other\">Other End</navbutton>"
                 "<navbutton response=\"finish\" defaultButton=\"YES\">Finish</navbutton></screen></layout>\n");
    if (written)
        orvSetAssistantResourceFolder(folder.path());
    return written;
}

class SetupAssistantTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(useFixtureAccountSetupAssistant(assistants));
        // The search for older documents looks in a home of the test's own.
        ORVOlderDocumentSearch::setDefaultRoots({home.path()});
        previousShared = ORVMSheetPresenter::setShared(shell.presenter);
        // The module's own migrator reads the version-6 types; these tests start without any and
        // lend one where they need it.
        shell.environment.setDocumentMigrationProvider(std::make_shared<NoMigrator>());
        shell.controller().setDocumentMigrationProvider(shell.environment.documentMigrationProvider());
        ORVDocumentSetupModule::registerModule(shell.environment);
        shell.useRealSetupAssistant();
    }

    void TearDown() override
    {
        for (ORVDocument* document : shell.controller().documents())
            for (ORVDocumentWindowController* controller : document->windowControllers())
                controller->closeWindowAgreed();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ORVMSheetPresenter::setShared(previousShared);
        ORVOlderDocumentSearch::setDefaultRoots({});
        orvSetAssistantResourceFolder({});
    }

    // Lends the migrator to the module (and the document controller).
    void lendMigrator()
    {
        shell.environment.setDocumentMigrationProvider(std::make_shared<FakeMigrator>());
        shell.controller().setDocumentMigrationProvider(shell.environment.documentMigrationProvider());
        ORVDocumentSetupModule::registerModule(shell.environment);
    }

    // A new displayed document set up with the configuration (none: a plain new document).
    bool open(const ORVDocumentConfigurationRef& configuration = nullptr)
    {
        orv::Error error;
        document = shell.controller().openNewDocumentWithConfiguration(configuration, true, &error);
        if (!document)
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
    bool waitFor()
    {
        return apptest::processEventsUntil([this] { return current<Step>() != nullptr; });
    }
    QString title() const { return assistant ? assistant->screenTitle() : QStringLiteral("<no assistant>"); }
    bool waitForTitle(const QString& wanted)
    {
        return apptest::processEventsUntil([&] { return title() == wanted; });
    }
    // The assistant's sheet is gone (it ended).
    bool waitForEnd()
    {
        return apptest::processEventsUntil([this] {
            // The sheet's controller is let go later, once the sheet has ended.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return assistant.isNull();
        });
    }

    QPushButton* navigationButton(const QString& text) const
    {
        ORVMAssistantScreen* screen = assistant ? assistant->currentScreen() : nullptr;
        for (QPushButton* button : screen ? screen->buttons() : QList<QPushButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }
    // Presses the button once it is there and on (a step finishing a request keeps its buttons off
    // until then); false when it never came on.
    bool click(const QString& text)
    {
        QPushButton* button = nullptr;
        if (!apptest::processEventsUntil([&] {
                button = navigationButton(text);
                return button && button->isEnabled() && button->isVisible();
            }))
            return false;
        button->click();
        return true;
    }
    // A choice row of the current screen by its object name.
    ORVAssistantActionButtonView* choice(const QString& name) const
    {
        return assistant ? assistant->window()->findChild<ORVAssistantActionButtonView*>(name) : nullptr;
    }
    bool choose(const QString& name)
    {
        ORVAssistantActionButtonView* row = choice(name);
        if (!row || !row->isEnabled() || !row->isVisibleTo(assistant->window()))
            return false;
        row->click();
        return true;
    }
    void render(const QString& name)
    {
        if (assistant)
            apptest::renderWidget(assistant->window(), QStringLiteral("DocumentSetup/setup-") + name);
    }
    // The class step after an import or the account setup, then the offer of the standard reports
    // when it comes (the document has accounts), each continued as it is.
    bool passAccountClasses()
    {
        if (!waitFor<ORVDocumentChangeAccountClassesStep>() || !click(QStringLiteral("Continue")))
            return false;
        apptest::processEventsUntil([this] { return current<ORVDocumentCreateReportsStep>() || current<ORVDocumentSetupCompleteStep>(); });
        return !current<ORVDocumentCreateReportsStep>() || click(QStringLiteral("Continue"));
    }
    ORVMAssistantSessionPtr session() const { return assistant ? assistant->rootSession() : nullptr; }
    // The nested import's screens until it ends (at the class step, or the last screen).
    void finishNestedImport()
    {
        for (int screen = 0; screen < 6 && !current<ORVDocumentChangeAccountClassesStep>(); ++screen) {
            apptest::processEventsUntil([this] {
                return current<ORVDocumentSetupCompleteStep>() || current<ORVDocumentChangeAccountClassesStep>()
                    || navigationButton(QStringLiteral("Import")) || navigationButton(QStringLiteral("Done"));
            });
            if (current<ORVDocumentChangeAccountClassesStep>() || current<ORVDocumentSetupCompleteStep>())
                break;
            if (!click(QStringLiteral("Import")))
                click(QStringLiteral("Done"));
        }
    }
    // The names of the document's saved reports as the store holds them, sorted.
    QStringList storedReportNames() const
    {
        QStringList names;
        const auto reader = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        reader->performBlockAndWait([&] {
            if (const auto reports = reportContextExtension(*reader))
                for (const auto& report : reports->orderedReports())
                    names.append(report->name());
        });
        names.sort();
        return names;
    }
    // The sidebar of the document's window.
    ORVDocumentSourceListViewController* sidebar() const
    {
        auto* windowController = document ? apptest::AppHarness::mainWindowController(document) : nullptr;
        auto* main = windowController ? dynamic_cast<ORVDocumentMainViewController*>(windowController->documentView()) : nullptr;
        return main ? main->sourceListController() : nullptr;
    }
    ORVDocumentConfigurationRef configuration() const
    {
        const auto root = session();
        return root ? root->data().value(ORVDocumentConfigurationSessionDataKey).value<ORVDocumentConfigurationRef>() : nullptr;
    }

    QTemporaryDir home;
    QTemporaryDir assistants;
    apptest::AppHarness shell;
    std::shared_ptr<ORVMSheetPresenter> previousShared;
    ORVDocument* document = nullptr;
    QPointer<ORVMAssistantWindowController> assistant;
};

} // namespace documentsetuptest
