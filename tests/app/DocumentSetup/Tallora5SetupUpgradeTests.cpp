// A protected version-5 package opened from the desktop, end to end through the program's setup
// assistant with the module's own migrator: the older passcode is asked (a wrong one beeps and is
// asked again), the upgrade lists the saved report it had to remove on its issues step, and the
// new document, saved as "<name> (migrated)", reopens with the older passcode holding the older
// groups in the older order and the budget the older overview showed. A store that came from
// version 4 lists its investment repairs on the same step, pictured. A protected document of the
// mobile edition goes the same way: asked for, upgraded, reopened with its passcode.
#include "app/DocumentSetup/DocumentSetupAssistantTestBook.h"
#include "app/DocumentSetup/Tallora5PackageTestSupport.h"
#include "app/Shell/RefreshTestSupport.h"

#include "DocumentSetup/Controllers/ORVDocumentMigrationIssuesStep.h"
#include "DocumentSetup/Migration/ORVDocumentMigrationOperation.h"
#include "DocumentSetup/Migration/ORVTalloraiOSMigratableSource.h"
#include "Shell/Public/ORVPersistedReportSettings.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupable.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"
#include "Foundation/Security/NSData_Hash.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "platform/store/migration/MigrationManager.h"

#include <QLocale>
#include <QTableWidget>

namespace {

using tallora5test::day;
using tallora5test::dec;

// Names the package and so the draft made from it: the first test expects "Household Accounts
// (migrated)".
const QString tallora5SetupDocumentName = QStringLiteral("Household Accounts");

// A version-5.5 document: four groups whose version-5 positions put them in the order Cards,
// Savings, Banking, Investing (not the order they were written in), an account in each, two
// budget plans and a brokerage account holding one reinvested dividend.
void tallora5SetupFill(tallora5test::Store& old)
{
    auto usd = old.add("Currency",
                       {{"uniqueID", QStringLiteral("USD-1")},
                        {"code", QStringLiteral("USD")},
                        {"name", QStringLiteral("US Dollar")},
                        {"symbol", QStringLiteral("$")}});
    auto deposit = old.add("TransactionType", {{"uniqueID", QStringLiteral("T-DEP")}, {"name", QStringLiteral("Deposit")}});
    auto dividend = old.add("TransactionType", {{"uniqueID", QStringLiteral("T-DIV")}, {"name", QStringLiteral("Dividend")}});
    auto salary = old.add("Category", {{"uniqueID", QStringLiteral("C-SAL")}, {"name", QStringLiteral("Salary")}, {"debit", false}});
    auto income = old.add("Category", {{"uniqueID", QStringLiteral("C-DIV")}, {"name", QStringLiteral("Dividends")}, {"debit", false}});
    // Adds a group and one account linked into it, and returns the account, not the group. The
    // index is the group's position; the account's own is 0, as it is alone in its group.
    const auto groupWithAccount = [&](const char* group, const char* name, int index, const char* account, const char* accountName,
                                      int type) {
        auto row =
            old.add("GroupAccount", {{"uniqueID", QString::fromLatin1(group)}, {"name", QString::fromLatin1(name)}, {"index", index}});
        return old
            .add("PrimaryAccount",
                 {{"uniqueID", QString::fromLatin1(account)}, {"name", QString::fromLatin1(accountName)}, {"type", type}, {"index", 0}})
            .link("currency", usd)
            .link("parentAccount", row);
    };
    // The positions given in these four calls are 2, 3, 0 and 1. Sorted, they give G-CARD, G-SAVE,
    // G-BANK, G-INV-X, the order the first test expects in the reopened document. Positions that
    // followed the writing order would not show whether they had been honoured.
    auto checking = groupWithAccount("G-BANK", "Banking", 2, "A-CHK", "Checking", 0);
    groupWithAccount("G-INV-X", "Investing", 3, "A-IRA", "Retirement", 1);
    groupWithAccount("G-CARD", "Cards", 0, "A-VISA", "Visa", 2);
    auto brokerage = groupWithAccount("G-SAVE", "Savings", 1, "A-BROKER", "Brokerage", 4);

    // Ties a line item to its transaction and to the account or category it posts to, so both rows
    // must have been added before the call.
    const auto line = [&](const char* id, const char* amount, const tallora5test::Row& owner, const tallora5test::Row& to) {
        return old
            .add("LineItem",
                 {{"uniqueID", QString::fromLatin1(id)},
                  {"transactionAmount", QVariant::fromValue(dec(amount))},
                  {"exchangeRate", QVariant::fromValue(dec("1"))}})
            .link("transaction", owner)
            .link("account", to);
    };
    auto payday = old.add("Transaction",
                          {{"uniqueID", QStringLiteral("TX-PAY")},
                           {"date", QVariant::fromValue(day("2026-03-02", 12))},
                           {"title", QStringLiteral("Payday")}})
                      .link("currency", usd)
                      .link("transactionType", deposit);
    line("L-PAY1", "1200", payday, checking);
    line("L-PAY2", "-1200", payday, salary);

    auto security =
        old.add("Security",
                {{"uniqueID", QStringLiteral("S-ACME")}, {"name", QStringLiteral("Acme Corporation")}, {"symbol", QStringLiteral("ACME")}})
            .link("currency", usd);
    auto reinvested = old.add("Transaction",
                              {{"uniqueID", QStringLiteral("TX-DIV")},
                               {"date", QVariant::fromValue(day("2026-03-10", 12))},
                               {"title", QStringLiteral("Reinvested")}})
                          .link("currency", usd)
                          .link("transactionType", dividend);
    // Both items of the dividend carry an amount of 0, since it was reinvested and no cash moved.
    // The figures are in the security item added below.
    auto held = line("L-DIV1", "0", reinvested, brokerage);
    line("L-DIV2", "0", reinvested, income);
    // The numbers disagree: 10 shares at 9.50 make 95.00, while the income says 100. For a store
    // from version 4 this is repaired and reported as "It was $100.00, we changed it to $95.00"; a
    // 5.5 store gets no such message.
    auto part = old.add("SecurityLineItem",
                        {{"pShares", QVariant::fromValue(dec("10"))},
                         {"pricePerShare", QVariant::fromValue(dec("9.50"))},
                         {"income", QVariant::fromValue(dec("100"))},
                         {"distributionType", 3}})
                    .link("pLineItem", held)
                    .link("security", security);
    // The relation is set from both ends. This half has to wait until the security item exists,
    // which itself links back to the held line item.
    held.link("pSecurityLineItem", part);

    // Two plans, so that a test can tell which settings file supplied the budget:
    // makeProtectedPackage names one in each.
    old.add("BudgetPlan", {{"uniqueID", QStringLiteral("B-HOME")}, {"name", QStringLiteral("Home")}});
    old.add("BudgetPlan", {{"uniqueID", QStringLiteral("B-TRIP")}, {"name", QStringLiteral("Holidays")}});
    old.add("DocumentAttributes", {{"uniqueID", QStringLiteral("DOC-5")}});
}

// A report configuration that writes a form its reader refuses once it has been read: a report
// saved with it reads, but its definition does not read back.
class Tallora5SetupReadOnceConfiguration final : public ORVCAccountingReportConfiguration {
public:
    // The same string is written as the configuration's type and used to register its reader, so
    // the two must stay equal for a saved report to find this class.
    static QString classConfigurationType() { return QStringLiteral("Tallora5SetupReadOnceConfiguration"); }
    QString configurationType() const override { return classConfigurationType(); }
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override
    {
        writer.encodeObjectForKey(QStringLiteral("label"), QStringLiteral("label"));
        // An instance made in code writes just the label, which the reader accepts. One that came
        // from the reader adds "copied", and that form is refused. So write, read, write again,
        // read again fails at the second reading.
        if (read)
            writer.encodeBoolForKey(true, QStringLiteral("copied"));
    }
    // The copy constructor takes the read flag along, so a copy of a configuration that was read
    // also writes the refused form.
    ORVCAccountingReportConfigurationRef copyConfiguration() const override
    {
        return std::make_shared<Tallora5SetupReadOnceConfiguration>(*this);
    }
    static void registerWithFactory()
    {
        // The factory is shared by the whole process, so the registration outlasts the fixture
        // that made it.
        ORVCAccountingReportConfigurationFactory::sharedFactory().registerReportConfigurationClass(
            [](ORVCAccountingReportConfigurationReader& reader) -> ORVCAccountingReportConfigurationRef {
                // Failing the reader and returning null makes the definition count as corrupt, not
                // merely as empty.
                if (reader.containsValueForKey(QStringLiteral("copied"))) {
                    reader.failWithError(orv::Error(orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError));
                    return nullptr;
                }
                auto configuration = std::make_shared<Tallora5SetupReadOnceConfiguration>();
                // Set here and nowhere else, which is what turns the next encoding into the
                // refused form.
                configuration->read = true;
                return configuration;
            },
            classConfigurationType());
    }
    bool read = false;
};

// The module's version-5 source with a saved report, made after the last pass, whose definition
// no longer reads back; and, for a store that came from version 4, the library's resources with
// a 5.5 model marked as version 4.0.
class Tallora5SetupSource final : public ORVDocumentTallora5MigratableSource {
public:
    using ORVDocumentTallora5MigratableSource::ORVDocumentTallora5MigratableSource;

    void migrationManagerWillMigrate(orv::MigrationManager& manager, const std::shared_ptr<const orv::MappingModel>& mappingModel,
                                     const ORVFProgressItemRef& progress) override
    {
        // The base class does its own work for this call first, so the report is inserted after
        // it.
        ORVDocumentTallora5MigratableSource::migrationManagerWillMigrate(manager, mappingModel, progress);
        // A call with a mapping model belongs to a pass. The report is added on the call that has
        // none, so it is inserted directly into the destination and does not go through a mapping.
        if (mappingModel)
            return;
        const auto context = destinationAccountingContext(manager);
        if (!context)
            return;
        // The context is used inside its own block, and waiting for it keeps the captured
        // references valid and has the report committed before the migration goes on.
        context->performBlockAndWait([&] {
            orv::Error error;
            // This configuration was made in code, so its read flag is false and the report is
            // first stored in the form that can be read.
            EXPECT_TRUE(ORVCAccountingReport::insertNewReportWithName(QStringLiteral("Old Spending"), false, QStringLiteral("TestsReport"),
                                                                      std::make_shared<Tallora5SetupReadOnceConfiguration>(), QString(),
                                                                      context->managedObjectContext(), &error))
                << error.debugDescription().toStdString();
            EXPECT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
        });
    }
};

// What the reopened document holds: the top-level members of the source list and the budget the
// overview shows.
struct Tallora5SetupReopened {
    // Grouping identifiers such as "G-CARD", in the order the document arranges them.
    QStringList topLevel;
    QString overviewBudget;
};

// The helpers share the document and assistant members, which openFromDesktop fills in, so it has
// to run before the helpers that look at a step or click a button. A test that wants its own
// source must call useTestSource before opening the package, and must queue the presenter's
// answers before that too.
class Tallora5SetupUpgradeTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousLocale = QLocale();
        // The tests compare texts with amounts such as "$100.00", so the number format must not
        // depend on the machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(documentsetuptest::useFixtureAccountSetupAssistant(assistants));
        // Limits the search for older documents to this test's temporary folder, so that documents
        // on the machine do not influence the assistant.
        ORVOlderDocumentSearch::setDefaultRoots({home.path()});
        // Passcode requests and save panels are answered from lists the test fills beforehand. The
        // presenter that was in place is kept and put back in TearDown.
        previousShared = ORVMSheetPresenter::setShared(presenter);
        shell.environment.setDocumentMigrationProvider(std::make_shared<ORVDocumentSetupMigrationProvider>());
        // Controller and environment are given the same provider, so an opened package reaches the
        // migrator whichever of them is asked.
        shell.controller().setDocumentMigrationProvider(shell.environment.documentMigrationProvider());
        // Registers the module's own source. useTestSource replaces that registration, so it has
        // to come after this.
        ORVDocumentSetupModule::registerModule(shell.environment);
        Tallora5SetupReadOnceConfiguration::registerWithFactory();
        shell.useRealSetupAssistant();
        // The tests read the count as the number of wrong passcodes.
        previousBeep = ORVMSetBeepHook([this] { ++beeps; });
    }

    void TearDown() override
    {
        // The hook holds a pointer to this fixture and must be gone before the fixture is
        // destroyed.
        ORVMSetBeepHook(previousBeep);
        for (ORVDocument* each : shell.controller().documents())
            for (ORVDocumentWindowController* controller : each->windowControllers())
                controller->closeWindowAgreed();
        // Closed windows are deleted through deferred events, which wait for an event loop unless
        // asked for by type. Delivering them here destroys the windows while the shared presenter
        // of the test is still in place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ORVMSheetPresenter::setShared(previousShared);
        ORVOlderDocumentSearch::setDefaultRoots({});
        orvSetAssistantResourceFolder({});
        // The module's own source again for the tests that follow.
        ORVDocumentSetupModule::registerModule(shell.environment);
        QLocale::setDefault(previousLocale);
    }

    // The version-5 sources the migrator makes: the test's own, on the resources given.
    void useTestSource(const QString& resources = {})
    {
        // The path is captured by value because the registered factory is called later, when a
        // package is opened, long after this function returned.
        ORVDocumentMigrator::registerMigrationClass(ORVDocumentTallora5MigratableSource::typeNames(), [resources](const QUrl& url) {
            auto source = std::make_shared<Tallora5SetupSource>(url);
            // An empty path leaves the source on the resources it uses by itself, as in the first
            // test.
            if (!resources.isEmpty())
                source->setResourceBundlePath(resources);
            return source;
        });
    }

    QUrl makeProtectedPackage()
    {
        tallora5package::Settings settings;
        settings.passcode = tallora5package::passcode;
        // The two files name different budgets, so the one that survives shows which file takes
        // precedence: the first test expects "B-TRIP", from the window state.
        settings.settingsBudget = QStringLiteral("B-HOME");
        settings.uiStateBudget = QStringLiteral("B-TRIP");
        return tallora5package::makePackage(packages, tallora5SetupFill, settings, tallora5SetupDocumentName);
    }

    // The sample book saved as a mobile-edition package whose store attributes hold the digest of
    // the passcode.
    QUrl makeProtectedMobilePackage()
    {
        ORVDocument older;
        orv::Error error;
        const QUrl url = QUrl::fromLocalFile(packages.filePath(QStringLiteral("Pocket Money.coffraaccess")));
        // The steps stop at the first failure, whose error is then reported, and the empty URL
        // tells the test not to go on.
        if (!older.initWithType(ORVDocumentTypeName, &error) || !apptest::SampleBook::fill(older, &error)
            || !older.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error)) {
            ADD_FAILURE() << error.debugDescription().toStdString();
            return {};
        }
        // Closed before the attributes are edited, so the change is made on disk with no open
        // document on the package.
        older.close();
        const QUrl attributesURL = ORVCAccountingDataStore::dataStoreAttributesURLForPackageAtURL(url);
        // The property list is read, extended and written back as a whole, which keeps the other
        // attributes of the store.
        QVariantMap attributes = ORVCAccountingDataStore::readPropertyListAtURL(attributesURL).toMap();
        attributes.insert(ORVTalloraiOSDocumentPasscodeKey, orvfSHAHash(tallora5package::passcode.toUtf8()));
        if (!ORVCAccountingDataStore::writePropertyList(attributes, attributesURL)) {
            ADD_FAILURE() << "the store attributes could not be written";
            return {};
        }
        return url;
    }

    // Opens the package as from the desktop: the new document it makes and its assistant.
    bool openFromDesktop(const QUrl& package)
    {
        // Expects to start with no open document: any count other than one afterwards is a
        // failure, be it that nothing opened or that a second document appeared.
        shell.controller().openFileByType(package);
        if (shell.controller().documents().size() != 1)
            return false;
        document = shell.controller().documents().first();
        auto* main = apptest::AppHarness::mainWindowController(document);
        // Null when the document has no main window or the window has no assistant; the function
        // then returns false.
        assistant = main ? main->findChild<ORVMAssistantWindowController*>() : nullptr;
        // A fixed size keeps the picture rendered in the version-4 test at the same dimensions.
        if (assistant)
            assistant->window()->resize(720, 520);
        return assistant != nullptr;
    }

    // Null both without an assistant and when another kind of step is showing, so the tests use it
    // as a condition as well as for access.
    template <typename Step>
    Step* current() const
    {
        return assistant ? qobject_cast<Step*>(assistant->currentAssistantStep()) : nullptr;
    }
    // Presses a button as a user could: it has to be visible and enabled. False means there was no
    // such button, for example because the step is not ready.
    bool click(const QString& text) const
    {
        ORVMAssistantScreen* screen = assistant ? assistant->currentScreen() : nullptr;
        for (QPushButton* button : screen ? screen->buttons() : QList<QPushButton*>())
            if (button->text() == text && button->isVisible() && button->isEnabled()) {
                // Returns straight after the click, which may replace the screen and with it the
                // buttons being looped over.
                button->click();
                return true;
            }
        return false;
    }
    QString title() const { return assistant ? assistant->screenTitle() : QStringLiteral("<no assistant>"); }
    // Gives an empty list on any other step, so a check that a message is absent means something
    // only once the issues step is known to be showing.
    QStringList listedIssues() const
    {
        QStringList messages;
        const auto* step = current<ORVDocumentMigrationIssuesStep>();
        QTableWidget* table = step ? step->issuesView()->table() : nullptr;
        // The message text is in column 1; rows with no item there are skipped.
        for (int row = 0; table && row < table->rowCount(); ++row)
            if (table->item(row, 1))
                messages << table->item(row, 1)->text();
        return messages;
    }
    // Up to the issues step of the upgrade (it has issues to list).
    bool upgradeToTheIssuesStep(const QUrl& package)
    {
        // The account classes step is accepted too, so an upgrade without issues ends the wait at
        // once instead of running into its limit. The caller therefore still has to check which
        // step was reached.
        return openFromDesktop(package) && apptest::processEventsUntil([this] {
                   return current<ORVDocumentMigrationIssuesStep>() || current<ORVDocumentChangeAccountClassesStep>();
               });
    }
    // From the issues step through the follow-ups to the assistant's end.
    bool continueToTheEnd()
    {
        if (!click(QStringLiteral("Continue")))
            return false;
        // The condition also does the work: each time it is evaluated it clicks Continue if a
        // follow-up step is showing. A click that finds no usable button is simply tried again at
        // the next evaluation.
        if (!apptest::processEventsUntil([this] {
                if (current<ORVDocumentChangeAccountClassesStep>())
                    click(QStringLiteral("Continue"));
                else if (current<ORVDocumentCreateReportsStep>())
                    click(QStringLiteral("Continue"));
                return current<ORVDocumentSetupCompleteStep>() != nullptr;
            }))
            return false;
        // The pointer to the assistant clears itself when the object is destroyed. That deletion
        // is deferred, so it has to be delivered inside the wait for the condition to become true.
        return click(QStringLiteral("Done")) && apptest::processEventsUntil([this] {
                   QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                   return assistant.isNull();
               });
    }

    static Tallora5SetupReopened readReopened(ORVDocument& reopened)
    {
        Tallora5SetupReopened read;
        const auto context = reopened.accountingContext();
        EXPECT_TRUE(context);
        if (!context)
            return read;
        context->performBlockAndWait([&] {
            // A missing top-level group or a member without a grouping key adds nothing, so the
            // list comes out shorter and the comparison in the test fails.
            if (const auto top = orvcGroupContextExtension(*context)->topLevelAccountsGroupCreate(false))
                for (const orv::ManagedObjectRef& member : top->arrangedGroupableObjects())
                    if (const auto key = orvcGroupingKey(*member))
                        read.topLevel.append(key->groupingID);
            read.overviewBudget = ORVAccountingContextUIState::persistedReportSettings(*context)->overviewSettings()->selectedBudgetID();
        });
        return read;
    }

    // Declared before the harness because members are initialised in order and the harness is
    // built with this presenter.
    std::shared_ptr<refreshtest::CredentialsPresenter> presenter = std::make_shared<refreshtest::CredentialsPresenter>();
    QTemporaryDir home;
    QTemporaryDir packages;
    QTemporaryDir assistants;
    apptest::AppHarness shell{presenter};
    std::shared_ptr<ORVMSheetPresenter> previousShared;
    ORVMBeepHook previousBeep;
    QLocale previousLocale;
    int beeps = 0;
    ORVDocument* document = nullptr;
    // A guarded pointer: it turns null when the assistant is deleted, which continueToTheEnd waits
    // for.
    QPointer<ORVMAssistantWindowController> assistant;
};

TEST_F(Tallora5SetupUpgradeTests, AProtectedVersion5DocumentIsUpgradedListingTheRemovedReportAndReopensWithItsPasscode)
{
    useTestSource();
    const QUrl package = makeProtectedPackage();
    ASSERT_FALSE(package.isEmpty());
    // "harbor" is not the passcode, which is spelled "harbour". The first answer is refused and
    // the second accepted, giving two requests and one beep.
    presenter->answers = {{QString(), QStringLiteral("harbor"), true}, {QString(), tallora5package::passcode, true}};
    const QUrl saved = shell.packageURL(QStringLiteral("Upgraded"));
    // Queued before the upgrade starts, as the save panel takes its answer from this list when it
    // appears.
    presenter->panelAnswers.push_back(saved);
    ASSERT_TRUE(upgradeToTheIssuesStep(package)) << title().toStdString();
    // Needed besides the helper's result, which is also true for the account classes step.
    ASSERT_TRUE(current<ORVDocumentMigrationIssuesStep>()) << "the removed report is an issue to show";
    EXPECT_TRUE(current<ORVDocumentMigrationIssuesStep>()->issuesView()->errorLabel()->text().isEmpty())
        << current<ORVDocumentMigrationIssuesStep>()->issuesView()->errorLabel()->text().toStdString();
    EXPECT_EQ(presenter->seen.size(), 2) << "asked again after the wrong passcode";
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(listedIssues().contains(QStringLiteral("The report \u201cOld Spending\u201d could not be read and was removed.")))
        << listedIssues().join(u'|').toStdString();
    // This store has the same mismatch of 95 and 100 in its dividend, so the missing message shows
    // that the repair depends on the version and not on the data.
    for (const QString& message : listedIssues())
        EXPECT_FALSE(message.contains(QStringLiteral("Acme Corporation"))) << "a store of 5.5 gets no investment repairs";
    EXPECT_EQ(document->defaultDraftName(), tallora5SetupDocumentName + QStringLiteral(" (migrated)"));
    ASSERT_TRUE(continueToTheEnd()) << title().toStdString();
    // The assistant is gone by now, but the document it filled must still be open.
    ASSERT_TRUE(shell.controller().documents().contains(document));
    EXPECT_EQ(document->fileURL(), saved);
    EXPECT_TRUE(document->isValidPasscode(tallora5package::passcode));

    // The saved package opens only with the older passcode, and holds what the older one showed.
    EXPECT_TRUE(ORVCAccountingDataStore::isValidPasscodeForPackageAtURL(tallora5package::passcode, saved));
    // No passcode at all is a case of its own, distinct from a wrong one.
    EXPECT_FALSE(ORVCAccountingDataStore::isValidPasscodeForPackageAtURL(std::nullopt, saved));
    // The document is closed first, so what follows is checked against the saved package and not
    // against the one still open.
    for (ORVDocumentWindowController* controller : document->windowControllers())
        controller->closeWindowAgreed();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ORVDocument reopened;
    orv::Error error;
    ASSERT_TRUE(reopened.readFromURL(saved, ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
    // Reading the package succeeds without the passcode; the document then asks for it before its
    // contents can be reached.
    EXPECT_TRUE(reopened.requiresPasscode());
    // The refused attempt comes first, so the next line also shows that it does not spoil a later
    // correct one.
    EXPECT_FALSE(reopened.openWithPasscode(QStringLiteral("harbor")));
    ASSERT_TRUE(reopened.openWithPasscode(tallora5package::passcode, &error)) << error.debugDescription().toStdString();
    const Tallora5SetupReopened read = readReopened(reopened);
    EXPECT_EQ(read.topLevel,
              (QStringList{QStringLiteral("G-CARD"), QStringLiteral("G-SAVE"), QStringLiteral("G-BANK"), QStringLiteral("G-INV-X")}));
    EXPECT_EQ(read.overviewBudget, QStringLiteral("B-TRIP")) << "the window state's budget wins";
    reopened.close();
}

TEST_F(Tallora5SetupUpgradeTests, AStoreFromVersion4ListsItsInvestmentRepairsOnTheIssuesStep)
{
    // The copied resources lie in a fixture folder and so remain until the test is over, as the
    // source reads them during the upgrade. The package is the one the first test uses; the
    // resources make the difference.
    useTestSource(tallora5package::resourcesWithVersionIdentifiers(home, {QStringLiteral("4.0")}));
    const QUrl package = makeProtectedPackage();
    ASSERT_FALSE(package.isEmpty());
    presenter->answers = {{QString(), tallora5package::passcode, true}};
    presenter->panelAnswers.push_back(shell.packageURL(QStringLiteral("Upgraded")));
    ASSERT_TRUE(upgradeToTheIssuesStep(package)) << title().toStdString();
    ASSERT_TRUE(current<ORVDocumentMigrationIssuesStep>());
    const QStringList issues = listedIssues();
    // One match is expected because the store holds a single security item. The filter keeps every
    // message containing the phrase, so a repair listed twice would fail here.
    const QStringList adjusted = issues.filter(QStringLiteral("was adjusted"));
    ASSERT_EQ(adjusted.size(), 1) << issues.join(u'|').toStdString();
    EXPECT_TRUE(adjusted.first().contains(QStringLiteral("It was $100.00, we changed it to $95.00"))) << adjusted.first().toStdString();
    EXPECT_TRUE(adjusted.first().contains(QStringLiteral("for \"Acme Corporation\""))) << adjusted.first().toStdString();
    // The removed report is listed together with the repair, so neither kind of issue displaces
    // the other.
    EXPECT_TRUE(issues.contains(QStringLiteral("The report \u201cOld Spending\u201d could not be read and was removed.")));
    // The picture is taken while the issues step is still showing. The test stops there, and
    // TearDown closes the window.
    apptest::renderWidget(assistant->window(), QStringLiteral("DocumentSetup/setup-upgrade-version4-repairs"));
}

TEST_F(Tallora5SetupUpgradeTests, AProtectedMobileDocumentIsUpgradedAndReopensWithItsPasscode)
{
    const QUrl package = makeProtectedMobilePackage();
    ASSERT_FALSE(package.isEmpty());
    presenter->answers = {{QString(), QStringLiteral("harbor"), true}, {QString(), tallora5package::passcode, true}};
    const QUrl saved = shell.packageURL(QStringLiteral("Upgraded"));
    presenter->panelAnswers.push_back(saved);
    // No source of the test's own is registered here, so no broken report is inserted and the
    // upgrade is expected to pass without an issues step. That is why the package is opened
    // directly and not through upgradeToTheIssuesStep.
    ASSERT_TRUE(openFromDesktop(package));
    // The upgraded document is saved before its follow-ups; a failed upgrade ends on the issues step.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return current<ORVDocumentMigrationIssuesStep>() || document->fileURL() == saved; }))
        << title().toStdString();
    // The message is evaluated only if the check fails, and then the step exists, so reading its
    // error label does not go through a null pointer.
    ASSERT_FALSE(current<ORVDocumentMigrationIssuesStep>())
        << current<ORVDocumentMigrationIssuesStep>()->issuesView()->errorLabel()->text().toStdString();
    EXPECT_EQ(presenter->seen.size(), 2) << "asked again after the wrong passcode";
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(document->defaultDraftName(), QStringLiteral("Pocket Money (migrated)"));
    EXPECT_TRUE(document->isValidPasscode(tallora5package::passcode));
    EXPECT_EQ(document->fileURL(), saved);
    // The follow-up steps are left undone: the document was saved before them, and closing its
    // windows is enough to read the package again.
    for (ORVDocumentWindowController* controller : document->windowControllers())
        controller->closeWindowAgreed();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The mobile edition's key must not be carried into the new package, while the checks below
    // show that the passcode itself still applies.
    EXPECT_FALSE(ORVCAccountingDataStore::readPropertyListAtURL(ORVCAccountingDataStore::dataStoreAttributesURLForPackageAtURL(saved))
                     .toMap()
                     .contains(ORVTalloraiOSDocumentPasscodeKey));
    ORVDocument reopened;
    orv::Error error;
    ASSERT_TRUE(reopened.readFromURL(saved, ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(reopened.requiresPasscode());
    EXPECT_FALSE(reopened.openWithPasscode(QStringLiteral("harbor")));
    ASSERT_TRUE(reopened.openWithPasscode(tallora5package::passcode, &error)) << error.debugDescription().toStdString();
    // Three accounts of the sample book stand for its contents, showing that the data came through
    // along with the passcode.
    const auto stored = documentsetuptest::storedDocument(reopened);
    for (const QString& account : {apptest::SampleBook::checking, apptest::SampleBook::savings, apptest::SampleBook::creditCard})
        EXPECT_TRUE(stored.accounts.contains(account)) << account.toStdString();
    reopened.close();
}

} // namespace
