// Finding the bank in the account-setup assistant as the application's factory makes it, in its
// window, over the small catalogue of SiteSearchCatalogue.h read through a catalogue controller of
// the test's own (its folders in a temporary folder; no server is asked): the account-type
// question, the site search with its keys and its create button, the ways to connect, and the web
// address of an institution that is not listed.
#include "AccountViews/Presenters/ORVPrimaryAccountHeader.h"
#include "OnlineBanking/Controllers/ORVAccountConnectionAssociationStep.h"
#include "OnlineBanking/Controllers/ORVAccountConnectionStatusStep.h"
#include "OnlineBanking/Controllers/ORVAccountOFXLoginStep.h"
#include "OnlineBanking/Controllers/ORVAccountSiteSelectionSteps.h"
#include "OnlineBanking/Controllers/ORVAccountSourceSelectionStep.h"
#include "OnlineBanking/Controllers/ORVAccountWebConnectFileSelectionStep.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVAccountSelectionRowItem.h"
#include "OnlineBanking/Public/ORVAccountConfiguration.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "OnlineBanking/Public/ORVDebugImportAccountSelectionStep.h"
#include "OnlineBanking/Public/ORVImportAccountSelectionStep.h"
#include "OnlineBanking/Public/ORVImportAccountSessionLists.h"
#include "OnlineBanking/Views/ORVAccountSetupFormViews.h"
#include "OnlineBanking/Views/ORVAccountSiteSearchViews.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVDocument.h"

#include "app/OnlineBanking/FirstBankServers.h"
#include "app/OnlineBanking/SiteSearchCatalogue.h"
#include "app/Shell/RefreshTestSupport.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "lib/Foundation/Progress/ManualDisplayScheduler.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include "support/FakeCatalogueServer.h"
#include "support/FakeHttpServer.h"
#include "support/FakeOfxServer.h"
#include "support/TestPaths.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

namespace {

std::string siteStepText(const QString& text)
{
    return text.toStdString();
}

class SiteSelectionAssistant : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QString failure;
        const QString catalogueFile = folder.filePath(QStringLiteral("fixture.sqlite"));
        ASSERT_TRUE(orvtest::siteSearchCatalogue().write(catalogueFile, &failure)) << failure.toStdString();
        // Never asked: the controller only opens what it finds at start.
        defaults.setObject(QStringLiteral("https://127.0.0.1:9/catalog/catalog.sqlite"), ORVSBankServicesCatalogURLEndpointDefault);
        // The connections' lookup finds no server there.
        defaults.setObject(QStringLiteral("https://127.0.0.1:9/sites/"), ORVSBankServicesSiteInfoURLEndpointDefault);
        defaults.setObject(QStringLiteral("https://127.0.0.1:9/connections/"), ORVSBankServicesConnectionInfoURLEndpointDefault);
        ORVSBankServicesController::Environment catalogueEnvironment;
        catalogueEnvironment.defaults = &defaults;
        catalogueEnvironment.cachesFolder = folder.filePath(QStringLiteral("caches"));
        catalogueEnvironment.applicationDataFolder = folder.filePath(QStringLiteral("data"));
        catalogueEnvironment.catalogResourcePath = catalogueFile;
        catalogue = std::make_shared<ORVSBankServicesController>(catalogueEnvironment);
        ASSERT_TRUE(catalogue->catalog());
        ORVOnlineBankingModule::setCatalogueContextMaker(
            [held = catalogue] { return held->makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType::MainQueue); });
        ORVAccountSourceLookup::setBankServicesController(catalogue);
        ORVAccountSourceLookup::setUserDefaults(&defaults);
        ORVOnlineBankingModule::setOutsideAddressOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << siteStepText(error.localizedDescription());
        root = document.accountingContext();
        context = root->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error);
        ASSERT_TRUE(context);
        root->attachChildContext(context);
    }

    void TearDown() override
    {
        if (controller)
            controller->window()->close();
        controller.reset();
        session.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (context)
            root->detachChildContext(context);
        ORVOnlineBankingModule::setCatalogueContextMaker({});
        ORVAccountSourceLookup::setBankServicesController(nullptr);
        ORVAccountSourceLookup::setUserDefaults(nullptr);
        ORVOnlineBankingModule::setOutsideAddressOpener({});
        ORVMSheetPresenter::setShared(previousPresenter);
    }

    ORVApplicationEnvironment makeEnvironment()
    {
        ORVApplicationEnvironment made = apptest::testEnvironment(presenter);
        made.setUserDefaults(defaults);
        made.setKeyboardModifiers([this] { return heldModifiers; });
        return made;
    }

    void start(bool suppressManual = false)
    {
        // The end of an earlier run in the test is no end of this one.
        result.reset();
        ORVAssistantSessionFactory factory(environment);
        session = factory.sessionForAccountSetup({}, {}, &document, context);
        ASSERT_TRUE(session);
        if (suppressManual)
            data().setAccountProviderSelectionStepSuppressManualSelection(true);
        controller = std::make_unique<ORVMAssistantWindowController>(session, clock);
        controller->window()->resize(640, 460);
        controller->runModal([this](int code) { result = code; });
    }

    ORVAccountSetupSessionData data() const { return ORVAccountSetupSessionData(*session); }

    template <typename Step>
    Step* current() const
    {
        return controller ? qobject_cast<Step*>(controller->currentAssistantStep()) : nullptr;
    }

    template <typename Step>
    Step* waitFor()
    {
        QElapsedTimer guard;
        guard.start();
        while (!current<Step>() && !result && guard.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return current<Step>();
    }

    QPushButton* button(const QString& text) const
    {
        ORVMAssistantScreen* screen = controller ? controller->currentScreen() : nullptr;
        for (QPushButton* each : screen ? screen->buttons() : QList<QPushButton*>())
            if (each->text() == text)
                return each;
        return nullptr;
    }

    bool click(const QString& text) const
    {
        QPushButton* found = button(text);
        if (!found || !found->isEnabled())
            return false;
        found->click();
        return true;
    }

    QString screenTitle() const
    {
        ORVMAssistantScreen* screen = controller ? controller->currentScreen() : nullptr;
        return screen && screen->title() ? *screen->title() : QString();
    }

    // The account-type question answered "linked": the site search.
    ORVAccountSiteSelectionStep* toSiteSearch()
    {
        ORVAccountTypeStep* type = waitFor<ORVAccountTypeStep>();
        if (!type)
            return nullptr;
        type->typeView()->choice(0)->click();
        if (!click(QStringLiteral("Continue")))
            return nullptr;
        return waitFor<ORVAccountSiteSelectionStep>();
    }

    static QStringList shownIds(const ORVAccountSiteSelectionStep& step)
    {
        QStringList ids;
        for (const ORVAccountSiteRow& row : step.arrangedSites())
            ids << row.siteId;
        return ids;
    }

    // Types the text into the search field and chooses the site's row.
    static bool chooseSite(ORVAccountSiteSelectionStep& step, const QString& text, const QString& siteId)
    {
        step.searchField()->clear();
        QTest::keyClicks(step.searchField(), text);
        const int row = int(shownIds(step).indexOf(siteId));
        if (row < 0)
            return false;
        QTableView* table = step.sitesTableView();
        table->selectionModel()->setCurrentIndex(table->model()->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return step.selectedSiteID() == siteId;
    }

    // The site search's site chosen and continued: the ways to connect.
    ORVAccountProviderSelectionStep* toProvider(const QString& text, const QString& siteId, const std::function<void()>& before = {})
    {
        ORVAccountSiteSelectionStep* search = toSiteSearch();
        if (!search || !chooseSite(*search, text, siteId))
            return nullptr;
        if (before)
            before();
        if (!click(QStringLiteral("Continue")))
            return nullptr;
        return waitFor<ORVAccountProviderSelectionStep>();
    }

    void render(const QString& name) { apptest::renderWidget(controller->window(), QStringLiteral("OnlineBanking/") + name); }

    QTemporaryDir folder;
    orv::NotificationCenter center;
    orv::UserDefaults defaults{folder.filePath(QStringLiteral("settings.defaults")), &center};
    std::shared_ptr<ORVSBankServicesController> catalogue;
    Qt::KeyboardModifiers heldModifiers = Qt::NoModifier;
    QList<QUrl> opened;
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    ORVApplicationEnvironment environment = makeEnvironment();
    apptest::RegisteredModules modules{environment};
    std::shared_ptr<ManualDisplayScheduler> clock = std::make_shared<ManualDisplayScheduler>();
    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> root;
    std::shared_ptr<ORVCAccountingContext> context;
    ORVMAssistantSessionPtr session;
    std::unique_ptr<ORVMAssistantWindowController> controller;
    std::optional<int> result;
};

TEST_F(SiteSelectionAssistant, TheAccountTypeQuestionLeadsTheLinkedOrTheAssetWay)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ORVAccountTypeStep* type = waitFor<ORVAccountTypeStep>();
    ASSERT_TRUE(type);
    EXPECT_EQ(type->accountType(), 0);
    EXPECT_TRUE(type->typeView()->choice(0)->isChecked());
    ASSERT_TRUE(apptest::processEventsUntil([&] { return controller->window()->focusWidget() == type->typeView()->choice(0); }));
    EXPECT_EQ(controller->window()->focusWidget(), type->typeView()->choice(0)) << "the keyboard starts on the choice";
    render(QStringLiteral("account-type-question"));
    // A type the question does not know goes nowhere.
    type->setAccountType(3);
    type->performChooseAccountType();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(current<ORVAccountTypeStep>(), type);
    // A property: the asset kinds only.
    type->typeView()->choice(1)->click();
    EXPECT_EQ(type->accountType(), 1);
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ORVAccountManualInfoStep* info = waitFor<ORVAccountManualInfoStep>();
    ASSERT_TRUE(info);
    QStringList kinds;
    for (int index = 0; index < info->accountClassesPopup()->count(); ++index)
        kinds << info->accountClassesPopup()->itemText(index);
    EXPECT_TRUE(kinds.contains(QStringLiteral("Real Estate"))) << siteStepText(kinds.join(u','));
    EXPECT_FALSE(kinds.contains(QStringLiteral("Checking"))) << siteStepText(kinds.join(u','));
    EXPECT_FALSE(kinds.contains(QStringLiteral("Credit Card")));
    EXPECT_EQ(info->accountClassesPopup()->currentText(), QStringLiteral("Real Estate")) << "a house is a house, not an asset";
    // Going back into the question forgets the institution chosen after it.
    data().setSelectedOrganizationId(QStringLiteral("o1"));
    data().setSelectedSiteId(QStringLiteral("s1"));
    controller->attemptBack(nullptr);
    type = waitFor<ORVAccountTypeStep>();
    ASSERT_TRUE(type);
    EXPECT_TRUE(data().selectedOrganizationId().isEmpty());
    EXPECT_TRUE(data().selectedSiteId().isEmpty());
    // The other asset goes the same way; linked goes to the site search.
    type->typeView()->choice(2)->click();
    EXPECT_EQ(type->accountType(), 2);
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    info = waitFor<ORVAccountManualInfoStep>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->accountClassesPopup()->currentText(), QStringLiteral("Asset")) << "another asset is no house";
    controller->attemptBack(nullptr);
    type = waitFor<ORVAccountTypeStep>();
    ASSERT_TRUE(type);
    type->typeView()->choice(0)->click();
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    EXPECT_TRUE(waitFor<ORVAccountSiteSelectionStep>());
}

TEST_F(SiteSelectionAssistant, TheSearchFiltersOrdersAndStoresTheChosenSite)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ORVAccountSiteSelectionStep* search = toSiteSearch();
    ASSERT_TRUE(search);
    // Every site, by organization; the first row chosen on entry.
    EXPECT_EQ(shownIds(*search).size(), 8);
    EXPECT_EQ(search->selectedRow(), 0);
    EXPECT_EQ(data().selectedSiteId(), shownIds(*search).value(0));
    EXPECT_TRUE(data().showOFXSites());
    ASSERT_TRUE(apptest::processEventsUntil([&] { return controller->window()->focusWidget() == search->searchField(); }));
    EXPECT_EQ(controller->window()->focusWidget(), search->searchField());
    QTest::keyClicks(search->searchField(), QStringLiteral("first"));
    EXPECT_EQ(search->searchString().toStdString(), "first");
    // Name matches first, by where FIRST starts, then the rank of the organization.
    EXPECT_EQ(shownIds(*search), (QStringList{QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3"), QStringLiteral("s5")}));
    EXPECT_EQ(search->selectedRow(), 0) << "a changed text chooses the first row";
    EXPECT_EQ(data().selectedSiteId().toStdString(), "s1");
    QTest::keyClick(search->searchField(), Qt::Key_Down);
    EXPECT_EQ(data().selectedSiteId().toStdString(), "s2");
    EXPECT_TRUE(button(QStringLiteral("Continue"))->isEnabled());
    EXPECT_TRUE(button(QStringLiteral("Continue"))->isDefault());
    EXPECT_FALSE(button(QStringLiteral("My Bank Isn't Listed"))->isDefault());
    const auto* model = search->selectionView()->sitesModel();
    EXPECT_EQ(model->data(model->index(0, ORVAccountSiteTableModel::AddressColumn), Qt::DisplayRole).toString().toStdString(),
              "www.firstbank.example");
    render(QStringLiteral("site-search-first"));
    // The beta word keeps the sites with a beta outlet.
    search->searchField()->clear();
    QTest::keyClicks(search->searchField(), QStringLiteral("beta"));
    const QStringList beta = shownIds(*search);
    EXPECT_EQ(QSet<QString>(beta.begin(), beta.end()), (QSet<QString>{QStringLiteral("s3"), QStringLiteral("s5")}));
}

// Back from the ways to connect finds the search as it was left; going forward again into it starts
// afresh.
TEST_F(SiteSelectionAssistant, BackKeepsTheSearchAndForwardStartsAfresh)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ORVAccountProviderSelectionStep* provider = toProvider(QStringLiteral("first"), QStringLiteral("s3"));
    ASSERT_TRUE(provider);
    controller->attemptBack(nullptr);
    ORVAccountSiteSelectionStep* search = waitFor<ORVAccountSiteSelectionStep>();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->searchField()->text().toStdString(), "first");
    EXPECT_EQ(shownIds(*search).value(search->selectedRow()).toStdString(), "s3");
    EXPECT_EQ(data().selectedSiteId().toStdString(), "s3");
    controller->attemptBack(nullptr);
    ASSERT_TRUE(waitFor<ORVAccountTypeStep>());
    search = toSiteSearch();
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->searchField()->text().isEmpty());
    EXPECT_EQ(shownIds(*search).size(), 8);
    EXPECT_EQ(search->selectedRow(), 0);
}

TEST_F(SiteSelectionAssistant, UpDownAndReturnWorkInTheSearchField)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ORVAccountSiteSelectionStep* search = toSiteSearch();
    ASSERT_TRUE(search);
    QTest::keyClicks(search->searchField(), QStringLiteral("first"));
    const int rows = int(search->arrangedSites().size());
    ASSERT_EQ(rows, 4);
    using Command = ORVAccountSiteSelectionStep::FieldCommand;
    // No selection: Down takes the first row, Up the last.
    search->sitesTableView()->clearSelection();
    EXPECT_TRUE(data().selectedSiteId().isEmpty());
    EXPECT_FALSE(button(QStringLiteral("Continue"))->isEnabled());
    EXPECT_TRUE(button(QStringLiteral("My Bank Isn't Listed"))->isDefault()) << "Return goes to the create button without a site";
    QTest::keyClick(search->searchField(), Qt::Key_Down);
    EXPECT_EQ(search->selectedRow(), 0);
    search->sitesTableView()->clearSelection();
    QTest::keyClick(search->searchField(), Qt::Key_Up);
    EXPECT_EQ(search->selectedRow(), rows - 1);
    // At either end the row stays.
    QTest::keyClick(search->searchField(), Qt::Key_Down);
    EXPECT_EQ(search->selectedRow(), rows - 1);
    // Other controls and other commands are not the step's.
    EXPECT_FALSE(search->doCommandBySelector(search->sitesTableView(), Command::MoveDown));
    EXPECT_FALSE(search->doCommandBySelector(search->searchField(), Command::Other));
    // An empty table: both are handled and nothing changes.
    QTest::keyClicks(search->searchField(), QStringLiteral("zzz"));
    ASSERT_TRUE(search->arrangedSites().isEmpty());
    EXPECT_TRUE(search->doCommandBySelector(search->searchField(), Command::MoveDown));
    EXPECT_TRUE(search->doCommandBySelector(search->searchField(), Command::MoveUp));
    EXPECT_EQ(search->selectedRow(), -1);
    EXPECT_TRUE(data().selectedSiteId().isEmpty()) << "no site stays chosen behind an empty table";
    // Return with a site chosen continues with it.
    search->searchField()->clear();
    QTest::keyClicks(search->searchField(), QStringLiteral("union"));
    ASSERT_EQ(shownIds(*search).value(0).toStdString(), "s7");
    QTest::keyClick(search->searchField(), Qt::Key_Return);
    ASSERT_TRUE(waitFor<ORVAccountProviderSelectionStep>());
    EXPECT_EQ(data().selectedSiteId().toStdString(), "s7");
}

TEST_F(SiteSelectionAssistant, AnInstitutionNotListedIsNamedFromTheTextAndItsAddressChecked)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ORVAccountSiteSelectionStep* search = toSiteSearch();
    ASSERT_TRUE(search);
    QTest::keyClicks(search->searchField(), QStringLiteral("first national"));
    EXPECT_TRUE(search->arrangedSites().isEmpty());
    EXPECT_TRUE(search->selectionView()->emptyLabel()->isVisible());
    EXPECT_TRUE(search->selectionView()->emptyLabel()->text().contains(QStringLiteral("first national")));
    EXPECT_FALSE(button(QStringLiteral("Continue"))->isEnabled());
    EXPECT_TRUE(button(QStringLiteral("My Bank Isn't Listed"))->isDefault());
    render(QStringLiteral("site-search-no-match"));
    // Return goes to the create button.
    QTest::keyClick(search->searchField(), Qt::Key_Return);
    ORVAccountCreateSiteStep* address = waitFor<ORVAccountCreateSiteStep>();
    ASSERT_TRUE(address);
    const auto configuration = data().accountConfiguration();
    EXPECT_EQ(configuration->organizationName().toStdString(), "First National");
    EXPECT_TRUE(data().selectedSiteId().isEmpty());

    struct Case {
        const char* typed;
        bool taken;
        const char* stored; // the site afterwards ("" none)
    };
    const Case cases[] = {
        {"mybank", true, "https://mybank.com"},
        {"www.bank.example/login", true, "https://www.bank.example/login"},
        {"HTTPS://Bank.Example", true, "https://bank.example"},
        {"http://bank.example", true, "http://bank.example"},
        {"   ", true, ""},
        {"http://bank.example", true, "http://bank.example"},
        // Refused: the site stays as it was.
        {"javascript:alert(1)//http://x.com", false, "http://bank.example"},
        {"file:///etc/passwd?http://a.b", false, "http://bank.example"},
        {"ftp://a.b", false, "http://bank.example"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.typed);
        QString value = QString::fromUtf8(item.typed);
        orv::Error error;
        const bool valid = address->validateSiteURLString(&value, &error);
        EXPECT_EQ(valid, item.taken);
        if (!valid) {
            EXPECT_EQ(error.code(), 111);
            EXPECT_EQ(error.domain().toStdString(), "Couldn't format string to URL");
        }
        address->addressView()->addressField()->setText(QString::fromUtf8(item.typed));
        EXPECT_EQ(address->storeField(), item.taken);
        EXPECT_EQ(QUrl(address->siteURLString()).toString().toLower().toStdString(),
                  QString::fromUtf8(item.stored).toLower().toStdString());
        EXPECT_EQ(address->addressView()->errorLabel()->isVisibleTo(address->addressView()), !item.taken);
    }
    // The refusal is in words and the step stays.
    EXPECT_TRUE(address->addressView()->errorLabel()->text().contains(QStringLiteral("ftp://a.b")));
    EXPECT_FALSE(click(QStringLiteral("Continue")) && !current<ORVAccountCreateSiteStep>());
    ASSERT_TRUE(apptest::waitForPostedEvents());
    ASSERT_EQ(current<ORVAccountCreateSiteStep>(), address);
    render(QStringLiteral("create-site-refused"));
    // A good address goes on to the account, with the institution's name and site.
    address->addressView()->addressField()->setText(QStringLiteral("firstnational.example"));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitFor<ORVAccountManualInfoStep>());
    EXPECT_EQ(configuration->siteURL().toString().toStdString(), "https://firstnational.example");
    EXPECT_EQ(configuration->organizationName().toStdString(), "First National");
}

TEST_F(SiteSelectionAssistant, ASiteWithDirectAccessAndOFXOffersThreeChoicesAndTheManualRouteCarriesItsInstitution)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ORVAccountProviderSelectionStep* provider = toProvider(QStringLiteral("first bank"), QStringLiteral("s1"));
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->choiceCount(), 3);
    EXPECT_EQ(provider->screenTab(), ORVAccountProviderSelectionStep::ChoicesTab);
    EXPECT_EQ(provider->choiceView()->tabs()->currentIndex(), 0);
    EXPECT_TRUE(provider->directAccessSelected());
    EXPECT_TRUE(provider->choiceView()->directAccessChoice().button->isChecked());
    EXPECT_EQ(screenTitle().toStdString(), "How Do You Want to Connect?");
    render(QStringLiteral("provider-three-choices"));
    // The radio buttons and the flags follow each other; turning a flag off changes nothing.
    provider->choiceView()->ofxChoice().button->click();
    EXPECT_EQ(provider->selectedType(), ORVAccountProviderSelectionStep::OFXProvider);
    provider->setOFXSelected(false);
    EXPECT_EQ(provider->selectedType(), ORVAccountProviderSelectionStep::OFXProvider);
    provider->setManualSelected(true);
    EXPECT_TRUE(provider->choiceView()->manualChoice().button->isChecked());
    EXPECT_FALSE(provider->choiceView()->ofxChoice().button->isChecked());
    // Continuing by hand: the institution's name and site go into the new account, whose statement
    // file comes from that site.
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ORVAccountWebConnectFileSelectionStep* webConnect = waitFor<ORVAccountWebConnectFileSelectionStep>();
    ASSERT_TRUE(webConnect);
    EXPECT_EQ(webConnect->websiteURL().toString().toStdString(), "https://www.firstbank.example");
    // The file taken there goes to the file import, which makes new accounts from it.
    QTemporaryDir statements;
    ASSERT_TRUE(statements.isValid());
    QFile statement(statements.filePath(QStringLiteral("statement.qif")));
    ASSERT_TRUE(statement.open(QIODevice::WriteOnly));
    statement.write("!Type:Bank\nD03/15/2024\nT-12.50\nPGrocer\n^\n");
    statement.close();
    webConnect->importFiles({QUrl::fromLocalFile(statement.fileName())});
    ORVMAssistantSessionPtr import;
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        ORVMAssistantStep* current = controller->currentAssistantStep();
        if (current && current->session() != session)
            import = current->session();
        return bool(import);
    }));
    EXPECT_EQ(import->data().value(QStringLiteral("sourceFileURLs")).toList(), QVariantList{QUrl::fromLocalFile(statement.fileName())});
    EXPECT_EQ(import->data().value(QStringLiteral("createsNewAccounts")), QVariant(true));
    EXPECT_EQ(data().selectedProviderType(), ORVAccountSetupProvider::webDownload);
    const auto configuration = data().accountConfiguration();
    EXPECT_EQ(configuration->organizationName().toStdString(), "First Group");
    EXPECT_EQ(configuration->siteURL().toString().toStdString(), "https://www.firstbank.example");
}

TEST_F(SiteSelectionAssistant, OneWayToConnectIsAMessage)
{
    struct Case {
        const char* what;
        const char* search;
        const char* site;
        bool suppressManual;
        bool ofxOff;
        const char* title;
        const char* messageStart;
        ORVAccountProviderSelectionStep::ProviderType type;
        const char* provider;
        const char* picture; // "" none
    };
    const Case cases[] = {
        {"an OFX outlet while OFX is off", "agricole", "s6", false, true, "Manual/Web Download",
         "Tallora cannot automatically download transactions from Cr\u00e9dit Agricole, N.A.",
         ORVAccountProviderSelectionStep::ManualProvider, "WEBDOWNLOAD", "provider-one-choice-manual"},
        {"an OFX outlet with manual suppressed", "agricole", "s6", true, false, "Connect using OFX",
         "Tallora can connect to Cr\u00e9dit Agricole, N.A. using OFX.", ORVAccountProviderSelectionStep::OFXProvider, "OFX",
         "provider-ofx-message"},
        {"a direct-access outlet with manual suppressed", "cards", "s2", true, false, "Connect using Direct Access",
         "Tallora can connect to First Bank Cards using Direct Access.", ORVAccountProviderSelectionStep::DirectAccessProvider,
         "DIRECTACCESS", ""},
        {"no usable outlet with manual suppressed", "lone", "s8", true, false, "No options to connect",
         "Tallora cannot automatically download transactions from Lone Credit Union.\n\nYou can manage this account manually or by "
         "downloading transactions directly",
         ORVAccountProviderSelectionStep::ManualProvider, "WEBDOWNLOAD", "provider-no-options"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        ASSERT_NO_FATAL_FAILURE(start(item.suppressManual));
        ORVAccountProviderSelectionStep* provider = toProvider(QString::fromUtf8(item.search), QString::fromUtf8(item.site), [&] {
            if (item.ofxOff)
                data().setShowOFXSites(false);
        });
        ASSERT_TRUE(provider);
        EXPECT_EQ(provider->screenTab(), ORVAccountProviderSelectionStep::MessageTab);
        EXPECT_EQ(provider->choiceView()->tabs()->currentIndex(), 1);
        EXPECT_EQ(screenTitle().toStdString(), item.title);
        EXPECT_TRUE(provider->message().startsWith(QString::fromUtf8(item.messageStart))) << siteStepText(provider->message());
        EXPECT_EQ(provider->choiceView()->messageLabel()->text(), provider->message());
        EXPECT_EQ(provider->selectedType(), item.type);
        if (*item.picture)
            render(QString::fromUtf8(item.picture));
        const qsizetype alertsBefore = presenter->alerts.size();
        provider->advance();
        EXPECT_EQ(data().selectedProviderType().toStdString(), item.provider);
        // Direct access and OFX look up the site's connections next; by hand is the statement file
        // from the site's web address.
        if (item.type == ORVAccountProviderSelectionStep::ManualProvider)
            EXPECT_TRUE(waitFor<ORVAccountWebConnectFileSelectionStep>());
        else {
            EXPECT_TRUE(waitFor<ORVAccountSourceSelectionStep>());
            // No catalogue service answers: the failure is told and the assistant is back at the way
            // to connect.
            EXPECT_TRUE(waitFor<ORVAccountProviderSelectionStep>());
            EXPECT_EQ(presenter->alerts.size(), alertsBefore + 1);
        }
        controller->window()->close();
        controller.reset();
        session.reset();
        result.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SiteSelectionAssistant, ABetaDirectAccessOutletIsOfferedOnlyWithBetaSitesShown)
{
    // Without Alt: direct access is not offered, only the manual way.
    ASSERT_NO_FATAL_FAILURE(start());
    ORVAccountProviderSelectionStep* provider = toProvider(QStringLiteral("west first"), QStringLiteral("s5"));
    ASSERT_TRUE(provider);
    EXPECT_FALSE(data().showBetaBankServiceSites(defaults));
    EXPECT_EQ(provider->choiceCount(), 1);
    EXPECT_EQ(provider->selectedType(), ORVAccountProviderSelectionStep::ManualProvider);
    controller->window()->close();
    controller.reset();
    session.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Alt held as the search opens: beta sites are shown and direct access is offered.
    heldModifiers = Qt::AltModifier;
    ASSERT_NO_FATAL_FAILURE(start());
    provider = toProvider(QStringLiteral("west first"), QStringLiteral("s5"));
    ASSERT_TRUE(provider);
    EXPECT_TRUE(data().showBetaBankServiceSites(defaults));
    EXPECT_EQ(provider->choiceCount(), 2);
    EXPECT_TRUE(provider->directAccessSelected());
    EXPECT_FALSE(provider->choiceView()->ofxChoice().button) << "the OFX choice is removed";
}

TEST_F(SiteSelectionAssistant, BetaOnlySitesAreHiddenWhereManualIsSuppressedUnlessTheDefaultAllowsThem)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    ORVAccountSiteSelectionStep* search = toSiteSearch();
    ASSERT_TRUE(search);
    EXPECT_FALSE(shownIds(*search).contains(QStringLiteral("s3")));
    EXPECT_FALSE(shownIds(*search).contains(QStringLiteral("s5")));
    EXPECT_TRUE(shownIds(*search).contains(QStringLiteral("s8"))) << "a site without outlets is no beta site";
    controller->window()->close();
    controller.reset();
    session.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    defaults.setBool(true, ORVAllowBetaDirectAccessSitesDefault);
    ASSERT_NO_FATAL_FAILURE(start(true));
    search = toSiteSearch();
    ASSERT_TRUE(search);
    EXPECT_TRUE(shownIds(*search).contains(QStringLiteral("s3")));
    EXPECT_TRUE(shownIds(*search).contains(QStringLiteral("s5")));
    defaults.removeObjectForKey(ORVAllowBetaDirectAccessSitesDefault);
}

TEST_F(SiteSelectionAssistant, TheSupportPageOpensOnlyAsAWebAddress)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    ORVAccountProviderSelectionStep* provider = toProvider(QStringLiteral("lone"), QStringLiteral("s8"));
    ASSERT_TRUE(provider);
    EXPECT_FALSE(provider->choiceView()->supportButton()->isVisibleTo(provider->choiceView())) << "no support page set";
    EXPECT_FALSE(provider->openDABetaSupportPage());
    EXPECT_TRUE(opened.isEmpty());
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)"}) {
        defaults.setObject(QString::fromUtf8(refused), ORVBankServicesSupportURLEndpointDefault);
        EXPECT_FALSE(provider->openDABetaSupportPage()) << refused;
    }
    EXPECT_TRUE(opened.isEmpty());
    defaults.setObject(QStringLiteral("https://support.example/banks"), ORVBankServicesSupportURLEndpointDefault);
    EXPECT_TRUE(provider->openDABetaSupportPage());
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://support.example/banks"))});
    defaults.removeObjectForKey(ORVBankServicesSupportURLEndpointDefault);
}

TEST_F(SiteSelectionAssistant, TheManualParameterAndTheDebugStepsKeysAreTheirOwn)
{
    for (const auto& [value, allowed] : std::initializer_list<std::pair<QVariant, bool>>{
             {QVariant(), true}, {QStringLiteral("no"), false}, {QStringLiteral("NO"), false}, {QStringLiteral("yes"), true}}) {
        QVariantMap params;
        if (value.isValid())
            params.insert(QStringLiteral("manual"), value);
        EXPECT_EQ(ORVAccountProviderSelectionStep(params).allowManualAccountSelection(), allowed) << value.toString().toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(start());
    // The debug site step keeps its site apart from the setup's.
    const auto debugSite = ORVMAssistantStep::makeStep(QStringLiteral("ORVDebugSiteSelectionStep"), {});
    ASSERT_TRUE(debugSite);
    debugSite->setSession(session);
    data().setSelectedSiteId(QStringLiteral("s1"));
    static_cast<ORVDebugSiteSelectionStep*>(debugSite.get())->setSelectedSiteID(QStringLiteral("s7"));
    EXPECT_EQ(data().debugSelectedSiteID().toStdString(), "s7");
    EXPECT_EQ(data().selectedSiteId().toStdString(), "s1");
    const auto debugSpecs = ORVMAssistantStep::makeStep(QStringLiteral("ORVDebugSpecSelectionStep"), {});
    ASSERT_TRUE(debugSpecs);
    debugSpecs->setSession(session);
    auto* specs = static_cast<ORVDebugSpecSelectionStep*>(debugSpecs.get());
    orvSetStepAccountSpecs(*specs, {});
    orvSetStepSelectedAccountSpecs(*specs, {});
    EXPECT_TRUE(session->data().contains(ORVDebugSpecSelectionStep::debugAccountSpecsKey));
    EXPECT_TRUE(session->data().contains(ORVDebugSpecSelectionStep::debugSelectedAccountSpecsKey));
    EXPECT_FALSE(session->data().contains(ORVAccountSpecSelectionStep::importAccountSpecsKey));
    EXPECT_TRUE(orvStepAccountSpecs(*specs).isEmpty());
}

// The whole way by the keyboard: Down and Return on the question, typing and Return in the search,
// Return on the ways to connect.
TEST_F(SiteSelectionAssistant, TheWayToTheAccountWorksByTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ORVAccountTypeStep* type = waitFor<ORVAccountTypeStep>();
    ASSERT_TRUE(type);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return controller->window()->focusWidget() == type->typeView()->choice(0); }));
    QWidget* focused = controller->window()->focusWidget();
    ASSERT_EQ(focused, type->typeView()->choice(0));
    QTest::keyClick(focused, Qt::Key_Down);
    EXPECT_EQ(type->accountType(), 1);
    QTest::keyClick(controller->window()->focusWidget(), Qt::Key_Up);
    EXPECT_EQ(type->accountType(), 0);
    QTest::keyClick(controller->window()->focusWidget(), Qt::Key_Return);
    ORVAccountSiteSelectionStep* search = waitFor<ORVAccountSiteSelectionStep>();
    ASSERT_TRUE(search);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return controller->window()->focusWidget() == search->searchField(); }));
    ASSERT_EQ(controller->window()->focusWidget(), search->searchField());
    QTest::keyClicks(search->searchField(), QStringLiteral("bank of"));
    ASSERT_EQ(shownIds(*search).value(0).toStdString(), "s4");
    QTest::keyClick(search->searchField(), Qt::Key_Return);
    ORVAccountProviderSelectionStep* provider = waitFor<ORVAccountProviderSelectionStep>();
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->choiceCount(), 2);
    ASSERT_TRUE(apptest::processEventsUntil(
        [&] { return controller->window()->focusWidget() == provider->choiceView()->directAccessChoice().button; }));
    ASSERT_EQ(controller->window()->focusWidget(), provider->choiceView()->directAccessChoice().button);
    QTest::keyClick(controller->window()->focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(provider->manualSelected());
    QTest::keyClick(controller->window()->focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitFor<ORVAccountWebConnectFileSelectionStep>());
    EXPECT_EQ(data().accountConfiguration()->organizationName().toStdString(), "Western Group");
}

// Without a catalogue the search says why, that the list needs the catalogue service, and offers
// the ways that need none: a statement file from the bank's web site, or the institution entered
// by hand.
TEST_F(SiteSelectionAssistant, WithoutACatalogueTheSearchSaysWhyAndOffersTheOtherWays)
{
    ORVOnlineBankingModule::setCatalogueContextMaker([] { return std::shared_ptr<ORVCBankServicesObjectContext>(); });
    ASSERT_NO_FATAL_FAILURE(start());
    ORVAccountSiteSelectionStep* search = toSiteSearch();
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->arrangedSites().isEmpty());
    const QLabel* said = search->selectionView()->emptyLabel();
    EXPECT_TRUE(said->isVisible());
    // The refresh before the list could not reach the catalogue's server: its reason is said.
    const QString failure = data().bankCatalogRefreshFailure();
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_TRUE(
        said->text().startsWith(QStringLiteral("The list of banks could not be fetched from the bank catalogue service: ") + failure))
        << said->text().toStdString();
    for (const char* words : {"needs that service", "statement file from your bank's web site", "set up the account by hand"})
        EXPECT_TRUE(said->text().contains(QString::fromUtf8(words))) << words;
    EXPECT_TRUE(button(QStringLiteral("My Bank Isn't Listed"))->isDefault());
    QPushButton* statementFile = search->selectionView()->statementFileButton();
    EXPECT_TRUE(statementFile->isVisible());
    EXPECT_FALSE(search->selectionView()->sitesTable()->isVisible()) << "no empty list squeezed under the words";
    render(QStringLiteral("site-search-no-catalogue"));
    // At the size the program gives the sheet the words and the ways fit: no scroll bar beside them.
    controller->window()->resize(420, 360);
    QScrollArea* area = nullptr;
    for (QWidget* step = search->selectionView(); step && !area; step = step->parentWidget())
        area = qobject_cast<QScrollArea*>(step);
    ASSERT_TRUE(area);
    int range = -1;
    ASSERT_TRUE(apptest::processEventsUntil([&] { return std::exchange(range, area->verticalScrollBar()->maximum()) == range; }));
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_GE(said->height(), said->heightForWidth(said->width())) << "the words are whole";
    render(QStringLiteral("site-search-no-catalogue-sheet-size"));
    statementFile->click();
    ASSERT_TRUE(waitFor<ORVAccountWebConnectFileSelectionStep>());
    EXPECT_TRUE(data().selectedSiteId().isEmpty());
    // Back, and the institution by hand.
    controller->attemptBack(nullptr);
    search = waitFor<ORVAccountSiteSelectionStep>();
    ASSERT_TRUE(search);
    ASSERT_TRUE(click(QStringLiteral("My Bank Isn't Listed")));
    EXPECT_TRUE(waitFor<ORVAccountCreateSiteStep>());
}

// The catalogue is brought up to date before the site list is shown: the catalogue's server on
// this machine has a newer copy with an institution the installed one lacks, and the search finds
// it. With the server gone the list shows the catalogue as it was.
TEST_F(SiteSelectionAssistant, TheCatalogueIsBroughtUpToDateBeforeTheSiteList)
{
    orvtest::FakeCatalogueServer server;
    ASSERT_TRUE(server.start());
    orvtest::CatalogueFixture newer = orvtest::siteSearchCatalogue();
    newer.sites.append({QStringLiteral("s9"),
                        QStringLiteral("Harbor Credit Union"),
                        QStringLiteral("https://harbor.example"),
                        QString(),
                        std::nullopt,
                        {{ORVCBankServicesOFXProvider, ORVCBankServicesBankSourceType}},
                        {},
                        {}});
    const QString newerFile = folder.filePath(QStringLiteral("newer.sqlite"));
    QString failure;
    ASSERT_TRUE(newer.write(newerFile, &failure)) << failure.toStdString();
    QFile newerBytes(newerFile);
    ASSERT_TRUE(newerBytes.open(QIODevice::ReadOnly));
    server.setCatalogue(newerBytes.readAll(), QDateTime::currentDateTimeUtc().addDays(1));
    defaults.setObject(server.catalogURL().toString(), ORVSBankServicesCatalogURLEndpointDefault);
    // A controller of the server's address, as the program makes one for the address it registers.
    ORVSBankServicesController::Environment catalogueEnvironment;
    catalogueEnvironment.defaults = &defaults;
    catalogueEnvironment.cachesFolder = folder.filePath(QStringLiteral("caches-served"));
    catalogueEnvironment.applicationDataFolder = folder.filePath(QStringLiteral("data-served"));
    catalogueEnvironment.catalogResourcePath = folder.filePath(QStringLiteral("fixture.sqlite"));
    catalogue = std::make_shared<ORVSBankServicesController>(catalogueEnvironment);
    ASSERT_TRUE(catalogue->catalog());
    ORVOnlineBankingModule::setCatalogueContextMaker(
        [held = catalogue] { return held->makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType::MainQueue); });
    ORVAccountSourceLookup::setBankServicesController(catalogue);

    ASSERT_NO_FATAL_FAILURE(start());
    ORVAccountSiteSelectionStep* search = toSiteSearch();
    ASSERT_TRUE(search);
    EXPECT_GE(server.requestCount("GET"), 1) << "the newer catalogue was fetched";
    EXPECT_TRUE(chooseSite(*search, QStringLiteral("harbor"), QStringLiteral("s9")))
        << shownIds(*search).join(QLatin1Char(' ')).toStdString();
    controller->window()->close();
    controller.reset();
    session.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The server is not reachable: the site list still comes, with the catalogue as it is.
    defaults.setObject(QStringLiteral("https://127.0.0.1:9/catalog/catalog.sqlite"), ORVSBankServicesCatalogURLEndpointDefault);
    ASSERT_NO_FATAL_FAILURE(start());
    search = toSiteSearch();
    ASSERT_TRUE(search);
    EXPECT_TRUE(chooseSite(*search, QStringLiteral("first bank"), QStringLiteral("s1")));
    EXPECT_TRUE(presenter->errors.isEmpty()) << "a failed refresh is not shown";
}

// The whole way over OFX against the catalogue's and the bank's servers on this machine: the site,
// OFX, the connections chosen at once, the sign-in, the two accounts found ticked and imported
// with their statements, then the bank's bill-payment service brought in step for both of them
// from the start. The document holds an import rule matching every downloaded line, which the
// import applies exactly when the user default says so.
class OFXEndToEnd : public SiteSelectionAssistant {
protected:
    // Where the import keeps the sign-in's credentials and the payment sync finds them.
    refreshtest::Keychain keychain;
    static inline const QString ruledTitle = QStringLiteral("Filed By The Rule");

    void addRuleForEveryLine()
    {
        context->performBlockAndWait([&] {
            orv::Error error;
            const auto extension = templateContextExtension(*context);
            ASSERT_TRUE(extension);
            const auto usd =
                ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"),
                                                          QString(), context->managedObjectContext(), &error);
            const auto type = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeWithdrawal);
            const auto filed = extension->insertNewTransactionTemplateWithTitle(ruledTitle, type, usd, QString(), &error);
            ASSERT_TRUE(filed) << error.debugDescription().toStdString();
            ASSERT_TRUE(extension->insertNewImportSourceTemplateSelectorWithExpression(QStringLiteral(".*")));
            ASSERT_TRUE(extension->assignImportSourceTemplateSelectorExpression(QStringLiteral(".*"), std::nullopt, QString(), filed));
            ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
        });
        // Saved, so that the import's own context finds the rule.
        root->performBlockAndWait([&] {
            orv::Error error;
            ASSERT_TRUE(root->commitChanges(&error)) << error.debugDescription().toStdString();
        });
    }

    // Runs the assistant from the site to its end; the ids it created.
    QStringList connectBothAccounts(const QString& picture)
    {
        ORVAccountProviderSelectionStep* provider = toProvider(QStringLiteral("first bank"), QStringLiteral("s1"));
        EXPECT_TRUE(provider);
        if (!provider)
            return {};
        provider->choiceView()->ofxChoice().button->click();
        EXPECT_TRUE(click(QStringLiteral("Continue")));
        // Both connections sign in alike: no list, straight to the sign-in.
        ORVAccountOFXLoginStep* login = waitFor<ORVAccountOFXLoginStep>();
        EXPECT_TRUE(login) << "presenter said: " << presenter->alerts.join(QStringLiteral(" | ")).toStdString() << " at "
                           << (controller->currentAssistantStep() ? controller->currentAssistantStep()->className().toStdString() : "none");
        if (!login)
            return {};
        EXPECT_EQ(orvSessionSelectedSources(*session).size(), 2);
        login->loginView()->field(QStringLiteral("ofxUserId"))->setText(QStringLiteral("member"));
        login->loginView()->field(QStringLiteral("ofxPassword"))->setText(QStringLiteral("secret"));
        if (!picture.isEmpty())
            render(picture + QStringLiteral("-sign-in"));
        EXPECT_TRUE(click(QStringLiteral("Sign in")));

        ORVAccountSpecSelectionStep* accounts = waitFor<ORVAccountSpecSelectionStep>();
        EXPECT_TRUE(accounts) << "presenter said: " << presenter->alerts.join(QStringLiteral(" | ")).toStdString();
        if (!accounts)
            return {};
        EXPECT_EQ(accounts->allAccounts().size(), 2);
        for (const auto& row : accounts->allAccounts())
            if (!row->selected())
                accounts->performToggleSelectedAccount(row, true, false);
        if (!picture.isEmpty())
            render(picture + QStringLiteral("-accounts"));
        EXPECT_TRUE(click(QStringLiteral("Add Accounts")));

        QElapsedTimer guard;
        guard.start();
        while (!result && guard.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(result.has_value()) << "presenter said: " << presenter->alerts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(session->data().contains(QStringLiteral("OFXSignInCredentials"))) << "the password stays nowhere in the session";
        return data().createdAccounts();
    }

    // The titles of the transactions of the account, as the document stores them.
    QStringList storedTitles(const QString& accountId)
    {
        QStringList titles;
        context->performBlockAndWait([&] {
            const auto account = context->primaryAccountForId(accountId);
            if (!account)
                return;
            for (const auto& object : account->lineItems())
                if (const auto line = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object); line && line->transaction())
                    titles << line->transaction()->title();
        });
        return titles;
    }

    // The whole run with the import rules on or off, and what the bank and the document then hold.
    void connectAndCheck(bool rules);
};

void OFXEndToEnd::connectAndCheck(bool rules)
{
    orvtest::FakeOfxServer bank(orvtest::sharedTestDataDir() + QStringLiteral("/ofx"));
    orvtest::FakeCatalogueServer documents;
    ASSERT_NO_FATAL_FAILURE(orvtest::serveFirstBank(bank, documents, defaults, orvtest::firstBankOFXSources));
    ASSERT_NO_FATAL_FAILURE(addRuleForEveryLine());
    setOrvCleanImportedTransactions(defaults, true);
    setOrvApplyImportRules(defaults, rules);

    ASSERT_NO_FATAL_FAILURE(start());
    const QStringList created = connectBothAccounts(rules ? QString() : QStringLiteral("ofx-end-to-end"));
    ASSERT_EQ(created.size(), 2)
        << "selected "
        << session->data().value(ORVAccountSpecSelectionStep::selectedImportAccountSpecsKey).value<ORVImportAccountSpecList>().size();

    using Kind = orvtest::FakeOfxServer::RequestKind;
    EXPECT_EQ(bank.postedCount(Kind::AccountInformation), 1);
    for (const char* number : {orvtest::firstBankSavingsNumber, orvtest::firstBankCheckingNumber}) {
        SCOPED_TRACE(number);
        const QByteArray account = "<ACCTID>" + QByteArray(number);
        EXPECT_GE(bank.postedCount(Kind::BankStatement, {account}), 1);
        // The payments of each account asked for from the start, once.
        EXPECT_EQ(bank.postedCount(Kind::BillPayment, {"<PMTSYNCRQ>", "<REFRESH>Y", account}), 1);
    }
    // One sync for both: the payee list of their one service is asked for once, afresh.
    EXPECT_EQ(bank.postedCount(Kind::BillPayment, {"<PAYEESYNCRQ>", "<REFRESH>Y"}), 1);

    // The accounts are connected and hold their statements' transactions, filed by the rule only
    // when the rules are on.
    for (const QString& id : created) {
        context->performBlockAndWait([&] {
            ASSERT_TRUE(context->primaryAccountForId(id)) << id.toStdString();
            const auto info =
                ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfoForPrimaryAccountID(id, *context->managedObjectContext());
            ASSERT_TRUE(info) << "connected: " << id.toStdString();
            EXPECT_EQ(info->connectionType(), ORVCAccountingImportConnectionTypeOFX);
        });
        const QStringList titles = storedTitles(id);
        EXPECT_GT(titles.size(), 1) << "the starting balance and the statement's lines";
        EXPECT_EQ(titles.contains(ruledTitle), rules) << titles.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(OFXEndToEnd, TheBanksAccountsAreFoundTickedDownloadedAndTheirPaymentServiceBroughtInStep)
{
    connectAndCheck(false);
}

TEST_F(OFXEndToEnd, WithImportRulesOnTheDownloadedLinesAreFiledByTheRule)
{
    connectAndCheck(true);
}

// Where an action of the connection assistant led: each transition lands on a step of its own.
class ConnectionActionLanding : public ORVMAssistantStep {
public:
    explicit ConnectionActionLanding(const QVariantMap& params) : ORVMAssistantStep(params) {}
    QString className() const override { return QStringLiteral("ConnectionActionLanding"); }
};

// The connection assistant's actions on an account the set-up connected over OFX a moment ago,
// against the same local servers: checking the connection again, looking its sign-in up again,
// taking it offline.
class OFXConnectionActions : public OFXEndToEnd {
protected:
    void SetUp() override
    {
        OFXEndToEnd::SetUp();
        if (!ORVMAssistantStep::hasStepClass(QStringLiteral("ConnectionActionLanding")))
            ORVMAssistantStep::registerStepClass(QStringLiteral("ConnectionActionLanding"), [](const QVariantMap& params) {
                return std::make_shared<ConnectionActionLanding>(params);
            });
    }
    void TearDown() override
    {
        if (actionController)
            actionController->window()->close();
        actionController.reset();
        actionSession.reset();
        orvSetAssistantResourceFolder(ORVAssistantResourceDefaultFolder);
        OFXEndToEnd::TearDown();
    }

    // Sets the two accounts up; the savings account's id.
    QString connectSavings()
    {
        const QStringList created = connectBothAccounts(QString());
        EXPECT_EQ(created.size(), 2);
        // The set-up's window and session are done with.
        if (controller)
            controller->window()->close();
        controller.reset();
        session.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return created.value(0);
    }

    // Runs the action alone on the account, as the connection assistant's session carries it; the
    // transition it sent, or empty when it sent none.
    QString runAction(const QString& action, const QString& accountID)
    {
        QString states = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="run"><step id="run" firststep="act"><step id="act">
<representedobject type="ORVMAssistantActionStep"><property key="action" string="%1"/><property key="screen" string="working"/></representedobject>
)")
                             .arg(action);
        const QStringList transitions{QStringLiteral("verified"),
                                      QStringLiteral("rejected-ofx-credentials"),
                                      QStringLiteral("rejected-ofx"),
                                      QStringLiteral("rejected-directaccess-credentials"),
                                      QStringLiteral("rejected-directaccess"),
                                      QStringLiteral("login-ofx"),
                                      QStringLiteral("login-directaccess"),
                                      QStringLiteral("error"),
                                      QStringLiteral("success"),
                                      QStringLiteral("done"),
                                      QStringLiteral("yes"),
                                      QStringLiteral("no")};
        for (const QString& transition : transitions)
            states += QStringLiteral("<transition value=\"%1\" stepid=\"%1\"/>\n").arg(transition);
        states += QStringLiteral("</step>\n");
        for (const QString& transition : transitions)
            states += QStringLiteral("<step id=\"%1\"><representedobject type=\"ConnectionActionLanding\"><property key=\"screen\" "
                                     "string=\"landed\"/></representedobject></step>\n")
                          .arg(transition);
        states += QStringLiteral("</step></process>\n");
        writeResource(QStringLiteral("account-connection-assistant.states"), states.toUtf8());
        writeResource(QStringLiteral("account-connection-assistant.screens"),
                      "<layout><screen id=\"working\" title=\"Working\"/><screen id=\"landed\" title=\"Landed\"/></layout>");
        orvSetAssistantResourceFolder(resources.path());
        if (actionController)
            actionController->window()->close();
        ORVAssistantSessionFactory factory(environment);
        actionSession = factory.sessionForAccountConnectionStatus(accountID, &document, context);
        EXPECT_TRUE(actionSession);
        if (!actionSession)
            return {};
        actionController = std::make_unique<ORVMAssistantWindowController>(actionSession, clock);
        actionController->runModal([](int) {});
        const auto landed = [&] {
            const ORVMAssistantStep* step = actionController->currentAssistantStep();
            return step && step->className() == QStringLiteral("ConnectionActionLanding");
        };
        (void)apptest::processEventsUntil(landed);
        return landed() ? actionSession->process()->currentStep()->identifier() : QString();
    }

    void writeResource(const QString& name, const QByteArray& content)
    {
        QFile file(resources.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    bool connected(const QString& accountID)
    {
        bool found = false;
        context->performBlockAndWait([&] {
            found = bool(ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfoForPrimaryAccountID(
                accountID, *context->managedObjectContext()));
        });
        return found;
    }

    QTemporaryDir resources;
    ORVMAssistantSessionPtr actionSession;
    std::unique_ptr<ORVMAssistantWindowController> actionController;
};

TEST_F(OFXConnectionActions, CheckingAgainVerifiesTheStoredCredentialsThenDownloadsIntoTheAccount)
{
    orvtest::FakeOfxServer bank(orvtest::sharedTestDataDir() + QStringLiteral("/ofx"));
    orvtest::FakeCatalogueServer documents;
    ASSERT_NO_FATAL_FAILURE(orvtest::serveFirstBank(bank, documents, defaults, orvtest::firstBankOFXSources));
    ASSERT_NO_FATAL_FAILURE(start());
    const QString savings = connectSavings();
    ASSERT_FALSE(savings.isEmpty());
    const auto downloads = std::make_shared<refreshtest::Factory>();
    document.refresher().setRefreshOperationFactory(downloads);
    using Kind = orvtest::FakeOfxServer::RequestKind;

    EXPECT_EQ(runAction(QStringLiteral("performTestSelectedPrimaryAccountHasDownloadEnabled:"), savings).toStdString(), "yes");

    // Accepted: one check at the bank, one download of the account through the document.
    const int signOnsBefore = bank.postedCount(Kind::SignonOnly);
    EXPECT_EQ(runAction(QStringLiteral("performRefreshSelectedPrimaryAccount:"), savings).toStdString(), "verified");
    EXPECT_EQ(bank.postedCount(Kind::SignonOnly) - signOnsBefore, 1);
    ASSERT_EQ(downloads->ofxRequests.size(), 1);
    EXPECT_EQ(downloads->ofxRequests[0].primaryAccountIDs, QStringList{savings});

    // The bank refuses anything else: no download, nothing shown.
    bank.setAnswer(Kind::SignonOnly, orvtest::FakeOfxServer::signonAnswer(2000, "ERROR", "General error"));
    EXPECT_EQ(runAction(QStringLiteral("performRefreshSelectedPrimaryAccount:"), savings).toStdString(), "rejected-ofx");
    // The bank refuses the password.
    bank.rejectPassword("secret");
    EXPECT_EQ(runAction(QStringLiteral("performRefreshSelectedPrimaryAccount:"), savings).toStdString(), "rejected-ofx-credentials");
    EXPECT_EQ(downloads->ofxRequests.size(), 1) << "no download after a refusal";
    EXPECT_TRUE(presenter->errors.isEmpty()) << presenter->errors.join(QLatin1Char('|')).toStdString();
}

TEST_F(OFXConnectionActions, TheSignInIsLookedUpAgainAndTakingOfflineRemovesTheConnectionAndItsCredentials)
{
    orvtest::FakeOfxServer bank(orvtest::sharedTestDataDir() + QStringLiteral("/ofx"));
    orvtest::FakeCatalogueServer documents;
    ASSERT_NO_FATAL_FAILURE(orvtest::serveFirstBank(bank, documents, defaults, orvtest::firstBankOFXSources));
    ASSERT_NO_FATAL_FAILURE(start());
    const QString savings = connectSavings();
    ASSERT_FALSE(savings.isEmpty());
    const int storedBefore = keychain.keychain->itemCount();

    EXPECT_EQ(runAction(QStringLiteral("performRetrieveSiteLoginInformationForSelectedAccount:"), savings).toStdString(), "login-ofx");
    QStringList sources;
    for (const auto& source : orvSessionSelectedSources(*actionSession))
        sources << source->sourceId();
    EXPECT_EQ(sources, (QStringList{QStringLiteral("2001"), QStringLiteral("2002")})) << "the site's sources in its order";
    EXPECT_EQ(orvSessionSiteDataName(*actionSession).toStdString(), "First Bank");

    EXPECT_EQ(runAction(QStringLiteral("performRemoveBankServicesInformationForSelectedAccount:"), savings).toStdString(), "success");
    EXPECT_FALSE(connected(savings));
    EXPECT_LT(keychain.keychain->itemCount(), storedBefore) << "the account's credentials left the key store";
    EXPECT_EQ(runAction(QStringLiteral("performTestSelectedPrimaryAccountHasDownloadEnabled:"), savings).toStdString(), "no");
    // Not connected: nothing to check, nothing to look up.
    const int asked = int(bank.postedRequests().size());
    EXPECT_EQ(runAction(QStringLiteral("performRefreshSelectedPrimaryAccount:"), savings).toStdString(), "verified");
    EXPECT_EQ(runAction(QStringLiteral("performRetrieveSiteLoginInformationForSelectedAccount:"), savings).toStdString(), "error");
    EXPECT_EQ(bank.postedRequests().size(), asked);
    // Without an account the removal has nothing to do.
    EXPECT_EQ(runAction(QStringLiteral("performRemoveBankServicesInformationForSelectedAccount:"), QString()).toStdString(), "success");
    // The catalogue's server is not there: the site list goes on with the catalogue as it is.
    EXPECT_EQ(runAction(QStringLiteral("performRefreshBankCatalog:"), savings).toStdString(), "done");
}

// An account kept by hand connected over OFX with the shipped connection assistant: the site, the
// connections chosen at once, the sign-in finding the bank's accounts, the one that is this
// account picked, the download into it; its status then tells the connection, and taking it
// offline removes the connection and the credentials the download kept.
TEST_F(OFXConnectionActions, AnAccountKeptByHandIsConnectedDownloadedIntoAndTakenOffline)
{
    orvtest::FakeOfxServer bank(orvtest::sharedTestDataDir() + QStringLiteral("/ofx"));
    orvtest::FakeCatalogueServer documents;
    ASSERT_NO_FATAL_FAILURE(orvtest::serveFirstBank(bank, documents, defaults, orvtest::firstBankOFXSources));
    QString accountID;
    context->performBlockAndWait([&] {
        orv::Error error;
        const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
        const auto account =
            ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, QStringLiteral("House Checking"), false,
                                                               usd, QString(), context->managedObjectContext(), &error);
        ASSERT_TRUE(account);
        accountID = account->uniqueId();
        ASSERT_TRUE(context->commitChanges(&error));
    });
    // Saved, as the document's accounts are, so that the download's own context finds it.
    root->performBlockAndWait([&] {
        orv::Error error;
        ASSERT_TRUE(root->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    const auto runConnection = [&] {
        if (controller)
            controller->window()->close();
        result.reset();
        ORVAssistantSessionFactory factory(environment);
        session = factory.sessionForAccountConnectionStatus(accountID, &document, context);
        ASSERT_TRUE(session);
        controller = std::make_unique<ORVMAssistantWindowController>(session, clock);
        controller->window()->resize(640, 460);
        controller->runModal([this](int code) { result = code; });
    };
    ASSERT_NO_FATAL_FAILURE(runConnection());
    // Not connected: the catalogue is brought up to date (its server is not there), then the search,
    // which shows no site that is only in beta: the connection assistant offers no manual way.
    ORVAccountSiteSelectionStep* search = waitFor<ORVAccountSiteSelectionStep>();
    ASSERT_TRUE(search);
    EXPECT_FALSE(shownIds(*search).contains(QStringLiteral("s3")));
    EXPECT_FALSE(shownIds(*search).contains(QStringLiteral("s5")));
    EXPECT_TRUE(shownIds(*search).contains(QStringLiteral("s8"))) << "a site without outlets is no beta site";
    ASSERT_TRUE(chooseSite(*search, QStringLiteral("first bank"), QStringLiteral("s1")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ORVAccountProviderSelectionStep* provider = waitFor<ORVAccountProviderSelectionStep>();
    ASSERT_TRUE(provider);
    provider->choiceView()->ofxChoice().button->click();
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ORVAccountOFXLoginStep* login = waitFor<ORVAccountOFXLoginStep>();
    ASSERT_TRUE(login) << presenter->alerts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(login->shouldVerifyCredentials()) << "an account without connection finds the bank's accounts";
    login->loginView()->field(QStringLiteral("ofxUserId"))->setText(QStringLiteral("member"));
    login->loginView()->field(QStringLiteral("ofxPassword"))->setText(QStringLiteral("secret"));
    ASSERT_TRUE(click(QStringLiteral("Sign in")));

    ORVAccountSpecAssociationStep* association = waitFor<ORVAccountSpecAssociationStep>();
    ASSERT_TRUE(association) << presenter->alerts.join(QStringLiteral(" | ")).toStdString();
    QTableWidget* table = association->associationView()->table();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text().toStdString(), "Checking");
    table->selectRow(0);
    EXPECT_EQ(table->item(0, 0)->text().toStdString(), "Checking\nHouse Checking");
    render(QStringLiteral("connection-association-picked"));
    ASSERT_TRUE(click(QStringLiteral("Connect")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, 2) << presenter->alerts.join(QStringLiteral(" | ")).toStdString();

    // Downloaded into the account itself, which is now connected; no account was added.
    EXPECT_EQ(ORVAccountSetupSessionData(*session).createdAccounts(), QStringList{accountID});
    EXPECT_TRUE(connected(accountID));
    EXPECT_GT(storedTitles(accountID).size(), 1) << "the statement's lines";
    EXPECT_GE(
        bank.postedCount(orvtest::FakeOfxServer::RequestKind::BankStatement, {"<ACCTID>" + QByteArray(orvtest::firstBankCheckingNumber)}),
        1);
    int accounts = 0;
    context->performBlockAndWait([&] { accounts = int(context->orderedAllSourceAccounts().size()); });
    EXPECT_EQ(accounts, 1);
    const int storedCredentials = keychain.keychain->itemCount();
    EXPECT_GT(storedCredentials, 0);

    // Its status, then taken offline.
    ASSERT_NO_FATAL_FAILURE(runConnection());
    ORVAccountConnectionStatusStep* status = waitFor<ORVAccountConnectionStatusStep>();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->statusView()->connectionLabel()->text().toStdString(),
              "This account is connected and using Open Financial Exchange (OFX) to download transaction data from First Bank.");
    presenter->alertAnswers = {NSAlertFirstButtonReturn};
    ASSERT_TRUE(click(QStringLiteral("Take Offline…")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(connected(accountID));
    EXPECT_LT(keychain.keychain->itemCount(), storedCredentials);
    EXPECT_GT(storedTitles(accountID).size(), 1) << "the downloaded transactions stay";
    // The account page reads the document's account unconnected.
    ORVPrimaryAccountHeaderState header;
    root->performBlockAndWait([&] { header = ORVPrimaryAccountHeader::read(*root, accountID); });
    EXPECT_TRUE(header.accountFound);
    EXPECT_FALSE(header.connectedAccount);
    EXPECT_EQ(ORVPrimaryAccountHeader::connectionStatusDescription(header, std::nullopt).toStdString(), "Not Connected");
}

// Back from a sign-in whose connections were chosen at once skips the connection step it never showed.
TEST_F(SiteSelectionAssistant, BackFromTheSignInAfterAnAutomaticChoiceShowsTheWaysToConnect)
{
    orvtest::FakeOfxServer bank(orvtest::sharedTestDataDir() + QStringLiteral("/ofx"));
    orvtest::FakeCatalogueServer documents;
    ASSERT_NO_FATAL_FAILURE(orvtest::serveFirstBank(bank, documents, defaults, orvtest::firstBankOFXSources));
    ASSERT_NO_FATAL_FAILURE(start());
    ORVAccountProviderSelectionStep* provider = toProvider(QStringLiteral("first bank"), QStringLiteral("s1"));
    ASSERT_TRUE(provider);
    provider->choiceView()->ofxChoice().button->click();
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitFor<ORVAccountOFXLoginStep>());
    controller->attemptBack(nullptr);
    EXPECT_TRUE(waitFor<ORVAccountProviderSelectionStep>());
    EXPECT_FALSE(result.has_value());
}

// A site whose OFX offer has no source to connect says so in words and goes back to the ways to connect.
TEST_F(SiteSelectionAssistant, ASiteWithNothingToConnectSaysSoAndGoesBack)
{
    orvtest::FakeOfxServer bank(orvtest::sharedTestDataDir() + QStringLiteral("/ofx"));
    orvtest::FakeCatalogueServer documents;
    ASSERT_NO_FATAL_FAILURE(orvtest::serveFirstBank(bank, documents, defaults, QByteArray()));
    ASSERT_NO_FATAL_FAILURE(start());
    ORVAccountProviderSelectionStep* provider = toProvider(QStringLiteral("first bank"), QStringLiteral("s1"));
    ASSERT_TRUE(provider);
    provider->choiceView()->ofxChoice().button->click();
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !presenter->alerts.isEmpty(); }));
    EXPECT_EQ(presenter->alerts.last().toStdString(), "At this time, we cannot automatically download transactions for this bank.");
    EXPECT_TRUE(waitFor<ORVAccountProviderSelectionStep>());
    EXPECT_FALSE(current<ORVAccountOFXLoginStep>());
    EXPECT_TRUE(bank.postedKinds().isEmpty()) << "the bank is never asked";
}

// Without a catalogue the bank's OFX server is typed by hand: a form that cannot be used is
// refused in words with nothing stored, and one that can leads to the same sign-in and account
// import as a catalogue bank, at the typed server, with its ORG and FID.
class TypedOFXServer : public OFXEndToEnd {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OFXEndToEnd::SetUp());
        ASSERT_NO_FATAL_FAILURE(orvtest::serveFirstBank(bank, documents, defaults, orvtest::firstBankOFXSources));
        // The catalogue cannot be read: the site list is empty and says why.
        ORVOnlineBankingModule::setCatalogueContextMaker([] { return std::shared_ptr<ORVCBankServicesObjectContext>(); });
    }

    ORVAccountOFXServerStep* toServerForm()
    {
        ORVAccountSiteSelectionStep* search = toSiteSearch();
        if (!search)
            return nullptr;
        QPushButton* way = search->selectionView()->ofxServerButton();
        EXPECT_TRUE(way->isVisible());
        EXPECT_EQ(way->text().toStdString(), "Enter the Bank's OFX Server\u2026");
        EXPECT_TRUE(search->selectionView()->emptyLabel()->text().contains(QStringLiteral("OFX server address")));
        way->click();
        return waitFor<ORVAccountOFXServerStep>();
    }

    static void fill(ORVAccountOFXServerView& view, const ORVTypedOFXServer& server)
    {
        view.nameField()->setText(server.institutionName);
        view.addressField()->setText(server.address);
        view.orgField()->setText(server.org);
        view.fidField()->setText(server.fid);
    }

    ORVTypedOFXServer harbor() const
    {
        return {QStringLiteral("Harbor Savings"), bank.url().toString(), QStringLiteral("FAKEBANK"), QStringLiteral("1234")};
    }

    orvtest::FakeOfxServer bank{orvtest::sharedTestDataDir() + QStringLiteral("/ofx")};
    orvtest::FakeCatalogueServer documents;
};

TEST_F(TypedOFXServer, AFormThatCannotBeUsedIsRefusedInWordsAndNothingIsStored)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ORVAccountOFXServerStep* form = toServerForm();
    ASSERT_TRUE(form);
    ORVAccountOFXServerView* view = form->serverView();
    QString plainAddress = bank.url().toString();
    plainAddress.replace(QStringLiteral("https://"), QStringLiteral("http://"));
    const ORVTypedOFXServer good = harbor();
    const struct Case {
        const char* why;
        ORVTypedOFXServer server;
        QLineEdit* field;
        const char* words;
    } cases[] = {
        {"no address",
         {good.institutionName, QString(), good.org, good.fid},
         view->addressField(),
         "Enter the address of your bank's OFX server"},
        {"plain http, even on this machine",
         {good.institutionName, plainAddress, good.org, good.fid},
         view->addressField(),
         "must begin with https://"},
        {"another scheme",
         {good.institutionName, QStringLiteral("ftp://ofx.bank.example/ofx"), good.org, good.fid},
         view->addressField(),
         "is not an OFX server address"},
        {"no host",
         {good.institutionName, QStringLiteral("https://"), good.org, good.fid},
         view->addressField(),
         "is not an OFX server address"},
        {"a space in the host",
         {good.institutionName, QStringLiteral("https://ofx bank.example/ofx"), good.org, good.fid},
         view->addressField(),
         "is not an OFX server address"},
        {"a password in the address",
         {good.institutionName, QStringLiteral("https://member:secret@ofx.bank.example/ofx"), good.org, good.fid},
         view->addressField(),
         "cannot contain a user name or password"},
        {"no name", {QStringLiteral("  "), good.address, good.org, good.fid}, view->nameField(), "Enter the name of your bank."},
        {"no ORG", {good.institutionName, good.address, QString(), good.fid}, view->orgField(), "Enter the ORG"},
        {"markup in the ORG",
         {good.institutionName, good.address, QStringLiteral("BANK</ORG>"), good.fid},
         view->orgField(),
         "cannot contain <, > or &"},
        {"a FID too long", {good.institutionName, good.address, good.org, QString(33, u'9')}, view->fidField(), "at most 32 characters"},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.why);
        fill(*view, refused.server);
        ASSERT_TRUE(click(QStringLiteral("Continue")));
        QCoreApplication::processEvents();
        EXPECT_EQ(current<ORVAccountOFXServerStep>(), form) << "the step stays";
        EXPECT_TRUE(view->errorLabel()->isVisible());
        EXPECT_TRUE(view->errorLabel()->text().contains(QString::fromUtf8(refused.words))) << view->errorLabel()->text().toStdString();
        EXPECT_FALSE(refused.field->styleSheet().isEmpty()) << "the refused field is marked";
        EXPECT_TRUE(orvSessionSelectedSources(*session).isEmpty()) << "nothing is stored";
        EXPECT_TRUE(orvSessionSiteDataName(*session).isEmpty());
    }
    render(QStringLiteral("ofx-server-refused"));
    // Typing again takes the refusal away.
    QTest::keyClicks(view->fidField(), QStringLiteral("1"));
    EXPECT_FALSE(view->errorLabel()->isVisible());
    EXPECT_TRUE(bank.postedKinds().isEmpty()) << "no refused server is asked";
}

TEST_F(TypedOFXServer, TheTypedServerSignsInListsTheAccountsAndImportsThem)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ORVAccountOFXServerStep* form = toServerForm();
    ASSERT_TRUE(form);
    // The address as a person may type it: spaces around, the scheme in capitals.
    ORVTypedOFXServer typed = harbor();
    typed.address =
        QStringLiteral("  ") + typed.address.replace(QStringLiteral("https://"), QStringLiteral("HTTPS://")) + QStringLiteral(" ");
    fill(*form->serverView(), typed);
    render(QStringLiteral("ofx-server-typed"));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ORVAccountOFXLoginStep* login = waitFor<ORVAccountOFXLoginStep>();
    ASSERT_TRUE(login);
    EXPECT_EQ(screenTitle().toStdString(), "Sign in to Harbor Savings");
    const ORVAccountSourceInfoList sources = orvSessionSelectedSources(*session);
    ASSERT_EQ(sources.size(), 1);
    EXPECT_TRUE(sources.first()->isTypedServer());
    EXPECT_EQ(data().selectedProviderType(), ORVAccountSetupProvider::ofx);

    // Back keeps what was typed; forward again goes on to the sign-in.
    controller->attemptBack(nullptr);
    form = waitFor<ORVAccountOFXServerStep>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->serverView()->orgField()->text().toStdString(), "FAKEBANK");
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    login = waitFor<ORVAccountOFXLoginStep>();
    ASSERT_TRUE(login);

    login->loginView()->field(QStringLiteral("ofxUserId"))->setText(QStringLiteral("member"));
    login->loginView()->field(QStringLiteral("ofxPassword"))->setText(QStringLiteral("secret"));
    ASSERT_TRUE(click(QStringLiteral("Sign in")));
    ORVAccountSpecSelectionStep* accounts = waitFor<ORVAccountSpecSelectionStep>();
    ASSERT_TRUE(accounts) << "presenter said: " << presenter->alerts.join(QStringLiteral(" | ")).toStdString()
                          << presenter->errors.join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(accounts->allAccounts().size(), 2);
    for (const auto& row : accounts->allAccounts())
        if (!row->selected())
            accounts->performToggleSelectedAccount(row, true, false);
    ASSERT_TRUE(click(QStringLiteral("Add Accounts")));
    QElapsedTimer guard;
    guard.start();
    while (!result && guard.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(result.has_value()) << "presenter said: " << presenter->alerts.join(QStringLiteral(" | ")).toStdString()
                                    << presenter->errors.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(session->data().contains(QStringLiteral("OFXSignInCredentials"))) << "the password stays nowhere in the session";

    // The typed server was asked, with the typed ORG and FID, for the list and for each statement.
    using Kind = orvtest::FakeOfxServer::RequestKind;
    EXPECT_EQ(bank.postedCount(Kind::AccountInformation, {"<ORG>FAKEBANK", "<FID>1234", "<USERID>member"}), 1);
    for (const char* number : {orvtest::firstBankSavingsNumber, orvtest::firstBankCheckingNumber})
        EXPECT_GE(bank.postedCount(Kind::BankStatement, {"<ORG>FAKEBANK", "<ACCTID>" + QByteArray(number)}), 1) << number;
    const QStringList created = data().createdAccounts();
    ASSERT_EQ(created.size(), 2);
    for (const QString& id : created) {
        context->performBlockAndWait([&] {
            const auto account = context->primaryAccountForId(id);
            ASSERT_TRUE(account) << id.toStdString();
            ASSERT_TRUE(account->organization());
            EXPECT_EQ(account->organization()->name().toStdString(), "Harbor Savings");
            const auto info =
                ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfoForPrimaryAccountID(id, *context->managedObjectContext());
            ASSERT_TRUE(info) << "connected: " << id.toStdString();
            EXPECT_EQ(info->connectionType(), ORVCAccountingImportConnectionTypeOFX);
        });
        EXPECT_GT(storedTitles(id).size(), 1) << "the starting balance and the statement's lines";
    }
}

TEST(SiteSelectionNames, ProvidersAndCapitalizedNames)
{
    // The session's provider names are the catalogue's.
    EXPECT_EQ(ORVAccountSetupProvider::directAccess, ORVCBankServicesDirectAccessProvider);
    EXPECT_EQ(ORVAccountSetupProvider::ofx, ORVCBankServicesOFXProvider);
    EXPECT_EQ(ORVAccountSetupProvider::webDownload, ORVCBankServicesWebDownloadProvider);
    const std::pair<const char*, const char*> names[] = {
        {"first national", "First National"}, {"FIRST  NATIONAL", "First  National"}, {"  crédit agricole ", "Crédit Agricole"}, {"", ""}};
    for (const auto& [typed, name] : names)
        EXPECT_EQ(orvCapitalizedWords(QString::fromUtf8(typed)).toStdString(), name) << typed;
}

} // namespace
