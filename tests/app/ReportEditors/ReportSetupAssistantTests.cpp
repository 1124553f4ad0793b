// The Add Report assistant: the working data a new session starts with, the questions each kind of
// report asks, the definitions the answers make, and the whole assistant through the window's
// Add Report command on its real sheet, answered as a user would; with pictures.
#include "app/ReportEditors/ReportDateRangeTestSupport.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestRender.h"

#include "ReportEditors/Controllers/ORVReportSetupFilterSteps.h"
#include "ReportEditors/Controllers/ORVReportSetupQuestionSteps.h"
#include "ReportEditors/Controllers/ORVReportSetupSteps.h"
#include "ReportEditors/ORVReportEditorsActions.h"
#include "ReportEditors/Presenters/ORVReportConfigurationSessionData.h"
#include "ReportEditors/Presenters/ORVReportSetupPresenter.h"
#include "ReportEditors/Public/ORVReportSetupAssistant.h"
#include "ReportEditors/Public/ORVReportSetupTransitions.h"
#include "Shell/Application/ORVApplication.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "SourceList/Controllers/ORVDisplayableItemLayoutViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "platform/CalendarUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace reportsetuptest {

namespace Setup = ORVReportSetupPresenter;
namespace Transitions = ORVReportSetupTransitions;

// Exercises the assistant at three depths: the presenter's functions called directly, the real
// sheet over a new document's window, and the built program driven by scripted commands. The
// answers gather in one session data object, which the steps fill screen by screen and which
// createReportDefinition turns into the report that is saved. This first test pins the values that
// object starts with; the later ones rely on them wherever a screen is passed without a change.
TEST(ReportSetupSessionDataTests, ANewSessionHoldsTheDefaultAnswers)
{
    apptest::AppHarness shell;
    const ORVMAssistantSessionPtr session = orvSessionForReportSetUp(nullptr, nullptr);
    ASSERT_TRUE(session);
    const ORVReportConfigurationSessionDataRef data = orvSessionReportConfigurationSessionData(*session);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->reportTitle, QStringLiteral("My Report"));
    EXPECT_TRUE(data->reportType.isNull());
    EXPECT_FALSE(data->currencyInfo);
    // Stops the test when the range or its rule is missing, because both are dereferenced below.
    ASSERT_TRUE(data->reportDateRange && data->reportDateRange->recurrenceRule());
    const ORVFDateRecurrenceRule& yearly = *data->reportDateRange->recurrenceRule();
    EXPECT_EQ(yearly.frequency(), orv::CalendarUnitYear);
    EXPECT_EQ(yearly.interval(), 1);
    EXPECT_EQ(yearly.anchorIndex(), 0);
    EXPECT_TRUE(yearly.absolute());
    // Day 1 and month 1 make the default year run from 1 January. The lists are optional, so a
    // missing list would not equal {1}.
    EXPECT_EQ(yearly.daysOfTheMonth(), std::optional<QList<qint64>>(QList<qint64>{1}));
    EXPECT_EQ(yearly.monthsOfTheYear(), std::optional<QList<qint64>>(QList<qint64>{1}));
    ASSERT_TRUE(data->barReportDateRange && data->barReportDateRange->recurrenceRule());
    EXPECT_EQ(data->barReportDateRange->recurrenceRule()->frequency(), orv::CalendarUnitMonth);
    EXPECT_EQ(data->barReportDateRange->recurrenceRule()->interval(), 1);
    ASSERT_TRUE(data->sourceAccounts && data->destinationAccounts);
    // The two sides start opposite: the source accounts leave uncategorized transactions out and
    // the destinations take them in. The February test below unticks one destination flag and
    // checks that the source flag is still off.
    EXPECT_FALSE(data->sourceAccounts->includeUncategorizedIncome());
    EXPECT_FALSE(data->sourceAccounts->includeUncategorizedExpense());
    EXPECT_TRUE(data->destinationAccounts->includeUncategorizedIncome());
    EXPECT_TRUE(data->destinationAccounts->includeUncategorizedExpense());
    ASSERT_TRUE(data->datePeriodIndexConfiguration);
    EXPECT_EQ(data->datePeriodIndexConfiguration->periodIndex(), 0);
    EXPECT_FALSE(data->datePeriodIndexConfiguration->hasComparisonPeriod());
    EXPECT_TRUE(data->tagConfiguration);
    EXPECT_TRUE(data->transactionRulePredicateConfiguration);
    // The step classes and the four actions are known by name once the module registered.
    for (const QString& step :
         {QStringLiteral("ORVReportTypeStep"), QStringLiteral("ORVReportDateRangeStep"), QStringLiteral("ORVReportDateComparisonStep"),
          QStringLiteral("ORVReportSourceAccountsStep"), QStringLiteral("ORVReportDestinationAccountsStep"),
          QStringLiteral("ORVReportUncategorizedStep"), QStringLiteral("ORVReportTagStep"),
          QStringLiteral("ORVReportTransactionOptionsStep"), QStringLiteral("ORVReportNameCurrencyStep")})
        EXPECT_TRUE(ORVMAssistantStep::hasStepClass(step)) << step.toStdString();
    for (const QString& action :
         {ORVReportEditorsActions::performCreateReport, ORVReportEditorsActions::performCheckSupportForDestinationAccounts,
          ORVReportEditorsActions::performCheckSupportForTransactionOptions, ORVReportEditorsActions::performShowDateRangeComparison})
        EXPECT_EQ(ORVMAssistantActionStep::sharedStepActionFeature(action), QStringLiteral("the report setup assistant"))
            << action.toStdString();
}

// The three functions map a report type to the transition the assistant follows, so this table
// fixes which screens each kind goes through.
TEST(ReportSetupActionsTests, EachKindOfReportAsksItsQuestions)
{
    struct Case {
        QString type;
        QString comparison;
        QString destinations;
        QString transactionOptions;
    };
    const QString& compare = Transitions::dateComparison;
    const QString& next = Transitions::next;
    const QString& destination = Transitions::destination;
    const QString& notSupported = Transitions::notSupported;
    // Five kinds offer the comparison. Net worth, debt, securities and forecast skip the category
    // questions, and the transaction report alone gets the transaction options. The last row is no
    // type at all, which asks for categories but neither for a comparison nor for options.
    const Case cases[] = {
        {ORVCAccountingCategorySpendingReportType, compare, destination, notSupported},
        {ORVCAccountingCategoryIntervalSpendingReportType, next, destination, notSupported},
        {ORVCAccountingAccountValueReportType, compare, next, notSupported},
        {ORVCAccountingTagSpendingReportType, compare, destination, notSupported},
        {ORVCAccountingPayeeSpendingReportType, compare, destination, notSupported},
        {ORVCAccountingPayeeByCategoryReportType, compare, destination, notSupported},
        {ORVCAccountingDebtLiabilityReportType, next, next, notSupported},
        {ORVCAccountingSecuritySummaryReportType, next, next, notSupported},
        {ORVCAccountingForecastReportType, next, next, notSupported},
        {ORVCAccountingCategorizedTransactionReportType, next, destination, notSupported},
        {ORVCAccountingTaxUSSummaryReportType, next, destination, notSupported},
        {ORVCAccountingTransactionReportType, next, destination, Transitions::supported},
        {QString(), next, destination, notSupported},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.type.toStdString());
        EXPECT_EQ(Setup::dateRangeComparisonTransition(item.type), item.comparison);
        EXPECT_EQ(Setup::destinationAccountsTransition(item.type), item.destinations);
        EXPECT_EQ(Setup::transactionOptionsTransition(item.type), item.transactionOptions);
    }
}

// Null definitions and other configuration classes give false, while a subclass of Configuration
// passes, as the check is a dynamic cast. Each instance has the plain signature the Case table
// below stores as a function pointer.
template <typename Configuration>
bool reportSetupIs(const ORVCAccountingReportDefinitionRef& definition)
{
    return definition && std::dynamic_pointer_cast<Configuration>(definition->configuration()) != nullptr;
}

// Each type is built twice, without a currency and in euros, and the result is checked for its
// class, name, currency and period index.
TEST(ReportSetupCreateTests, EachKindMakesItsDefinitionInTheChosenCurrencyUnderTheAssistantsTitle)
{
    struct Case {
        QString type;
        bool (*configurationIsRight)(const ORVCAccountingReportDefinitionRef&);
    };
    const Case cases[] = {
        {ORVCAccountingCategorySpendingReportType, reportSetupIs<ORVCAccountingReportCategorySpendingConfiguration>},
        {ORVCAccountingCategoryIntervalSpendingReportType, reportSetupIs<ORVCAccountingReportCategorySpendingConfiguration>},
        {ORVCAccountingCategorizedTransactionReportType, reportSetupIs<ORVCAccountingReportCategorySpendingConfiguration>},
        {ORVCAccountingTagSpendingReportType, reportSetupIs<ORVCAccountingReportTagSpendingConfiguration>},
        {ORVCAccountingAccountValueReportType, reportSetupIs<ORVCAccountingReportAccountValueConfiguration>},
        {ORVCAccountingPayeeSpendingReportType, reportSetupIs<ORVCAccountingReportPayeeSpendingConfiguration>},
        {ORVCAccountingPayeeByCategoryReportType, reportSetupIs<ORVCAccountingReportPayeeSpendingConfiguration>},
        {ORVCAccountingTaxUSSummaryReportType, reportSetupIs<ORVCAccountingReportTaxConfiguration>},
        {ORVCAccountingSecuritySummaryReportType, reportSetupIs<ORVCAccountingReportPortfolioConfiguration>},
        {ORVCAccountingTransactionReportType, reportSetupIs<ORVCAccountingReportTransactionSpendingConfiguration>},
        {ORVCAccountingDebtLiabilityReportType, reportSetupIs<ORVCAccountingReportAccountValueConfiguration>},
        {ORVCAccountingForecastReportType, reportSetupIs<ORVCAccountingReportForecastConfiguration>},
    };
    // The last argument is the id, and it is the id, not the code "EUR", that the configuration is
    // expected to carry.
    const auto euro = std::make_shared<ORVCAccountingCurrencyInfo>(QStringLiteral("EUR"), QStringLiteral("Euro"), QStringLiteral("€"),
                                                                   QStringLiteral("currency-eur"));
    for (const Case& item : cases) {
        SCOPED_TRACE(item.type.toStdString());
        for (const bool inEuros : {false, true}) {
            // Made anew for each run, because the loop body changes its date range at the end and
            // the next run counts on the yearly default.
            ORVReportConfigurationSessionData data;
            data.reportType = item.type;
            data.reportTitle = QStringLiteral("Household");
            // Differs from the default index 0, so the check below can pass only if the value was
            // carried over.
            data.datePeriodIndexConfiguration->setPeriodIndex(-2);
            if (inEuros)
                data.currencyInfo = euro;
            const ORVCAccountingReportDefinitionRef definition = Setup::createReportDefinition(data);
            ASSERT_TRUE(definition);
            EXPECT_EQ(definition->reportType(), item.type);
            EXPECT_TRUE(item.configurationIsRight(definition));
            EXPECT_EQ(definition->reportName(), QStringLiteral("Household"));
            const auto configuration = std::dynamic_pointer_cast<ORVCAccountingReportTypeConfiguration>(definition->configuration());
            ASSERT_TRUE(configuration);
            // An empty id means that the report uses the document's currency.
            EXPECT_EQ(configuration->currencyID(), inEuros ? QStringLiteral("currency-eur") : QString());
            ASSERT_TRUE(configuration->datePeriodIndexConfiguration());
            EXPECT_EQ(configuration->datePeriodIndexConfiguration()->periodIndex(), -2);
            // The report holds copies: the assistant's data changing afterwards leaves it alone.
            data.reportDateRange->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitDay, 1));
            ASSERT_TRUE(configuration->reportDateRange() && configuration->reportDateRange()->recurrenceRule());
            EXPECT_EQ(configuration->reportDateRange()->recurrenceRule()->frequency(), orv::CalendarUnitYear);
        }
    }
}

// A null definition is the answer both for no type and for a type missing from the assistant's
// list. The titles are then tried on one offered kind, reusing the same data.
TEST(ReportSetupCreateTests, NoKindMakesNothingAndAMissingOrBlankTitleIsUntitled)
{
    ORVReportConfigurationSessionData data;
    EXPECT_FALSE(Setup::createReportDefinition(data)) << "no kind chosen";
    data.reportType = ORVCAccountingCategorySpendingDetailsReportType;
    EXPECT_FALSE(Setup::createReportDefinition(data)) << "a kind the assistant does not offer";
    data.reportType = ORVCAccountingCategorySpendingReportType;
    struct Case {
        QString title;
        QString name;
    };
    // Whether a title is blank is judged without its spaces, but a title that is not blank is kept
    // as typed: three spaces become Untitled, while " Rent " keeps the space on either side.
    const Case cases[] = {
        {QStringLiteral("My Report"), QStringLiteral("My Report")}, {QString(), QStringLiteral("Untitled")},
        {QStringLiteral(""), QStringLiteral("Untitled")},           {QStringLiteral("   "), QStringLiteral("Untitled")},
        {QStringLiteral(" Rent "), QStringLiteral(" Rent ")},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.title.toStdString());
        data.reportTitle = item.title;
        const auto definition = Setup::createReportDefinition(data);
        ASSERT_TRUE(definition);
        EXPECT_EQ(definition->reportName(), item.name);
    }
}

// The order matters beyond this test, since the window and program tests below pick kinds by row
// number: 0, 2, 4 and 6 in the window, 7 by keyboard.
TEST(ReportSetupTypeRowsTests, TheElevenKindsComeInOrderWithTheirTextsAndIcons)
{
    const QList<ORVAvailableReportType> rows = Setup::availableReportTypes();
    const QStringList titles{QStringLiteral("Income & Expense"),   QStringLiteral("Interval"),     QStringLiteral("Net Worth"),
                             QStringLiteral("Tag Spending"),       QStringLiteral("Payee"),        QStringLiteral("Loan & Debt"),
                             QStringLiteral("Category"),           QStringLiteral("Transactions"), QStringLiteral("US Tax"),
                             QStringLiteral("Investment Summary"), QStringLiteral("Forecast")};
    // Both lists are read by the same index below, so the test stops here when their lengths
    // differ.
    ASSERT_EQ(rows.size(), titles.size());
    for (int index = 0; index < rows.size(); ++index) {
        SCOPED_TRACE(titles.at(index).toStdString());
        const ORVAvailableReportType& row = rows.at(index);
        EXPECT_EQ(row.reportTitle, titles.at(index));
        ASSERT_TRUE(row.reportDefinition);
        EXPECT_EQ(row.reportDefinition->reportType(), row.reportType);
        EXPECT_FALSE(row.reportIcon.isNull());
        EXPECT_FALSE(row.reportDescription.isEmpty());
        // Each feature line has to start with a bullet. A trailing line break would add an empty
        // last line, which fails this check.
        for (const QString& line : row.featuresList.split(QLatin1Char('\n')))
            EXPECT_TRUE(line.startsWith(QChar(0x2022))) << line.toStdString();
    }
    EXPECT_EQ(rows.at(0).featuresList, QStringLiteral("\u2022 Pie chart\n\u2022 Bar chart\n\u2022 Category Table"));
    // The second bullet is followed by a no-break space and the first by a plain one; the
    // comparison is exact, so swapping either fails.
    EXPECT_EQ(rows.at(2).featuresList, QStringLiteral("\u2022 Bar chart\n\u2022\u00a0Assets/Liabilities Table"));
    EXPECT_TRUE(rows.at(2).reportDescription.contains(QStringLiteral("liabilities.  This report"))) << "two spaces";
    EXPECT_EQ(rows.at(1).reportDescription,
              QStringLiteral("Show a break down of income and expenses across discrete time intervals, like months, quarters or years."));
    EXPECT_EQ(Setup::proposedReportTitle(rows.at(0)), QStringLiteral("Income & Expense Report"));
    // The supplemental option changes the type for the payee kind, and the next check shows that
    // another kind keeps its own type with the option on.
    EXPECT_EQ(Setup::chosenReportType(ORVCAccountingPayeeSpendingReportType, true), ORVCAccountingPayeeByCategoryReportType);
    EXPECT_EQ(Setup::chosenReportType(ORVCAccountingCategorizedTransactionReportType, true),
              ORVCAccountingCategorizedTransactionReportType);
}

// The real assistant on a new document's window, through the window's Add Report command.
class ReportSetupWindowTests : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so the tests use document
    // and window without checking them again.
    void SetUp() override
    {
        orv::Error error;
        document = shell.controller().openNewDocumentWithConfiguration(nullptr, true, &error);
        ASSERT_TRUE(document) << error.debugDescription().toStdString();
        window = apptest::AppHarness::mainWindowController(document);
        ASSERT_TRUE(window);
    }
    // Closes the windows of every open document, so a test that stopped halfway with its assistant
    // open is cleaned up as well.
    void TearDown() override
    {
        for (ORVDocument* open : shell.controller().documents())
            for (ORVDocumentWindowController* controller : open->windowControllers())
                controller->closeWindowAgreed();
        // No event loop runs after the test, so deletions left by deleteLater() are delivered by
        // hand, while the harness still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Works in a writing context of its own and reaches the document through the commit. The tests
    // call it before start(); a second currency is what makes the name screen offer a choice of
    // currency.
    void addCurrency(const QString& code)
    {
        const ORVDocumentAccess door(document);
        const auto work = door.makeWritingContext();
        ASSERT_TRUE(work);
        // An ASSERT inside the block leaves the block alone, not the helper, and one in the helper
        // leaves just the helper. The test itself goes on, with the failure recorded; the same
        // holds for the other add helpers.
        work->performBlockAndWait([&] { ASSERT_TRUE(work->currencyForCurrencyCode(code, true)); });
        ASSERT_TRUE(door.commit(work).isNull());
    }
    // Checks that the command is enabled before sending it, as a menu would, so a command that is
    // off fails differently from one that nothing handles. Returns true only when the assistant's
    // window controller was found.
    bool start()
    {
        if (!apptest::AppHarness::validate(document, ORVShellActions::createNewReport)) {
            ADD_FAILURE() << "Add Report is off";
            return false;
        }
        if (!apptest::AppHarness::send(document, ORVShellActions::createNewReport)) {
            ADD_FAILURE() << "nobody took Add Report";
            return false;
        }
        // The assistant is looked up as a child of the main window's controller, so it has to
        // exist by the time the command returns; nothing waits for it here.
        assistant = window->findChild<ORVMAssistantWindowController*>();
        if (assistant)
            assistant->window()->resize(640, 520);
        return assistant != nullptr;
    }
    // The placeholder equals no screen title, so a wait for a title cannot succeed once the
    // assistant is gone.
    QString title() const { return assistant ? assistant->screenTitle() : QStringLiteral("<no assistant>"); }
    // Screens change while events are processed, so a title read straight after a click may still
    // be the old one. The tests go through this wait before they touch the next step.
    bool waitForTitle(const QString& wanted)
    {
        return apptest::processEventsUntil([&] { return title() == wanted; });
    }
    // Looks at the current screen's visible buttons and gives null when there is no assistant, no
    // screen or no button with that text.
    QPushButton* button(const QString& text) const
    {
        ORVMAssistantScreen* screen = assistant ? assistant->currentScreen() : nullptr;
        for (QPushButton* candidate : screen ? screen->buttons() : QList<QPushButton*>())
            if (candidate->text() == text && candidate->isVisible())
                return candidate;
        return nullptr;
    }
    // Reports a missing or disabled button as false. QPushButton::click() does nothing on a
    // disabled button, so without the check a press with no effect would look like a success.
    bool click(const QString& text)
    {
        QPushButton* found = button(text);
        if (!found || !found->isEnabled())
            return false;
        found->click();
        return true;
    }
    // The assistant counts as ended when its object is destroyed, which clears the QPointer. Each
    // poll delivers the deferred deletions itself, since ordinary event processing may leave them
    // waiting.
    bool waitForEnd()
    {
        return apptest::processEventsUntil([this] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return assistant.isNull();
        });
    }
    void render(const QString& name)
    {
        if (assistant)
            apptest::renderWidget(assistant->window(), QStringLiteral("ReportEditors/report-setup-") + name);
    }
    // Null when there is no assistant or another screen is current, so it has to be asked for
    // again after each change of screen. nameStep() and current() work the same way.
    ORVReportTypeStep* typeStep() const
    {
        return assistant ? qobject_cast<ORVReportTypeStep*>(assistant->currentAssistantStep()) : nullptr;
    }
    ORVReportNameCurrencyStep* nameStep() const
    {
        return assistant ? qobject_cast<ORVReportNameCurrencyStep*>(assistant->currentAssistantStep()) : nullptr;
    }
    // Goes through the current step to its session, so it gives null once the assistant is gone; a
    // test has to read the answers before the sheet closes.
    ORVReportConfigurationSessionDataRef data() const
    {
        const auto* step = assistant ? assistant->currentAssistantStep() : nullptr;
        const auto session = step ? step->session() : nullptr;
        return session ? orvSessionReportConfigurationSessionData(*session) : nullptr;
    }
    // A click on the list's row, as the user selects a kind.
    void clickRow(ORVReportTypeView* view, int row)
    {
        QListView* list = view->list();
        // visualRect() is in the viewport's coordinates, which is why the click goes to the
        // viewport and not to the list.
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    struct Saved {
        QString id;
        QString name;
        QString type;
        QString currencyID;
    };
    // Copies what the tests compare into plain values inside the block, so no report object is
    // used outside its context. The context is made for this call and shows the document rather
    // than the assistant's working data.
    QList<Saved> savedReports() const
    {
        const auto reader = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        QList<Saved> saved;
        reader->performBlockAndWait([&] {
            for (const auto& report : reportContextExtension(*reader)->orderedReports()) {
                const auto definition = report->copyReportDefinition();
                const auto configuration =
                    definition ? std::dynamic_pointer_cast<ORVCAccountingReportTypeConfiguration>(definition->configuration()) : nullptr;
                // A report without a readable definition still gets an entry, with an empty type
                // and currency, so the number of reports stays right.
                saved.append({report->uniqueID(), report->name(), definition ? definition->reportType() : QString(),
                              configuration ? configuration->currencyID() : QString()});
            }
        });
        return saved;
    }
    // The lookup passes false and may find nothing, in which case the id stays empty.
    QString currencyID(const QString& code) const
    {
        const auto reader = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        QString id;
        reader->performBlockAndWait([&] {
            if (const auto currency = reader->currencyForCurrencyCode(code, false))
                id = currency->uniqueId();
        });
        return id;
    }
    ORVDocumentMainViewController* mainView() const
    {
        return qobject_cast<ORVDocumentMainViewController*>(window->documentViewController());
    }
    // An empty string stands for no main view or no content shown, which cannot equal the id of a
    // saved report.
    QString shownIdentifier() const
    {
        ORVDocumentMainViewController* main = mainView();
        return main && main->contentViewController() ? main->contentViewController()->selectedDisplayableItem().identifier() : QString();
    }
    // Exactly one item may be selected; the right item among several counts as a failure.
    bool listSelects(const QString& identifier) const
    {
        ORVDocumentSourceListViewController* list = mainView() ? mainView()->sourceListController() : nullptr;
        const QList<ORVDisplayableItem> selected = list ? list->selectedDisplayableItems() : QList<ORVDisplayableItem>();
        return selected.size() == 1 && selected.first().identifier() == identifier;
    }
    // Through the type screen with the row at `row` and on to the name screen, every question
    // answered as it stands.
    bool chooseKind(int row) { return chooseKindOnly(row) && continueToName(); }
    // On from the current question to the name screen with Continue, the answers as they stand.
    bool continueToName()
    {
        // The bound of 12 ends a walk that never reaches the name screen. The longest routes take
        // six presses: a category spending report passes the period, comparison, accounts,
        // categories, uncategorized and tags screens.
        for (int screens = 0; screens < 12 && title() != QStringLiteral("Name Your Report"); ++screens) {
            const QString before = title();
            // The next screen depends on the kind of report, so the walk waits for the title to
            // change rather than for a given title. It relies on neighbouring screens having
            // different titles.
            if (!click(QStringLiteral("Continue")) || !apptest::processEventsUntil([&] { return title() != before; }))
                return false;
        }
        return title() == QStringLiteral("Name Your Report");
    }
    // Through the type screen only, on to the period.
    bool chooseKindOnly(int row)
    {
        if (!waitForTitle(QStringLiteral("Choose a Report Type")) || !typeStep() || !typeStep()->typeView())
            return false;
        // The click must come first: leaving this screen needs a chosen kind, and Continue is off
        // without one.
        clickRow(typeStep()->typeView(), row);
        return click(QStringLiteral("Continue")) && waitForTitle(QStringLiteral("Choose the Report's Period"));
    }
    // Finds the row by type, so that a test need not know the order of the list. The answer is -1
    // for a type the assistant does not offer.
    int rowOfKind(const QString& type) const
    {
        const QList<ORVAvailableReportType> rows = Setup::availableReportTypes();
        for (int row = 0; row < rows.size(); ++row)
            if (rows.at(row).reportType == type)
                return row;
        return -1;
    }
    template <typename Step>
    Step* current() const
    {
        return assistant ? qobject_cast<Step*>(assistant->currentAssistantStep()) : nullptr;
    }
    // "Now" is 18 March 2026 for the dates the assistant proposes and builds.
    void pinNow()
    {
        const auto* step = assistant ? assistant->currentAssistantStep() : nullptr;
        const auto session = step ? step->session() : nullptr;
        const auto context = session ? orvSessionAccountingContext(*session) : nullptr;
        ASSERT_TRUE(context);
        // The calendar is set on the assistant's own context, so this has to run after start() and
        // before the period screen proposes its dates. The tests call it on the type screen.
        context->performBlockAndWait([&] { context->setContextCalendar(daterangetest::pinnedCalendar()); });
    }
    void addAccount(const QString& name)
    {
        const ORVDocumentAccess door(document);
        const auto work = door.makeWritingContext();
        ASSERT_TRUE(work);
        work->performBlockAndWait([&] {
            orv::Error failure;
            const auto usd = work->currencyForCurrencyCode(QStringLiteral("USD"), true);
            ASSERT_TRUE(work->insertNewPrimaryAccountOfClass(1001, name, usd, true, {}, &failure))
                << failure.debugDescription().toStdString();
        });
        ASSERT_TRUE(door.commit(work).isNull());
    }
    void addCategory(const QString& name, const QString& parent)
    {
        const ORVDocumentAccess door(document);
        const auto work = door.makeWritingContext();
        ASSERT_TRUE(work);
        work->performBlockAndWait([&] {
            orv::Error failure;
            std::shared_ptr<ORVCAccountingAccountBase> above;
            // Searches the top level alone, so a parent must itself be a top-level category and
            // must have been committed earlier, as Food is before Groceries. If two share the
            // name, the last one is taken.
            for (const auto& category : work->orderedActiveTopLevelCategories())
                if (category && category->name() == parent)
                    above = category;
            // An empty parent name leaves `above` null and makes a top-level category, whereas a
            // name that was not found stops here instead of silently doing the same.
            ASSERT_TRUE(parent.isEmpty() || above) << parent.toStdString();
            ASSERT_TRUE(work->insertNewCategoryWithName(name, true, above, false, QString(), &failure))
                << failure.debugDescription().toStdString();
        });
        ASSERT_TRUE(door.commit(work).isNull());
    }
    void addTag(const QString& name)
    {
        const ORVDocumentAccess door(document);
        const auto work = door.makeWritingContext();
        ASSERT_TRUE(work);
        work->performBlockAndWait([&] {
            orv::Error failure;
            ASSERT_TRUE(insertNewTagWithName(*work, name, QString(), &failure)) << failure.debugDescription().toStdString();
        });
        ASSERT_TRUE(door.commit(work).isNull());
    }
    // The ids of the document's accounts, categories and tags by name.
    QMap<QString, QString> idsByName() const
    {
        const auto reader = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        // Accounts, categories and tags share one map, and a repeated name keeps the last id
        // alone, so the names a test looks up have to be distinct.
        QMap<QString, QString> ids;
        reader->performBlockAndWait([&] {
            for (const auto& account : reader->orderedActiveSourceAccounts())
                ids.insert(account->name(), account->uniqueId());
            // Held in a std::function because it calls itself for the children, which is how
            // Groceries under Food gets in. Within this method the name hides the helper of the
            // same name above.
            std::function<void(const std::shared_ptr<ORVCAccountingCategory>&)> addCategory = [&](const auto& category) {
                ids.insert(category->name(), category->uniqueId());
                for (const auto& child : category->childCategories())
                    addCategory(child);
            };
            for (const auto& category : reader->orderedActiveTopLevelCategories())
                addCategory(category);
            for (const auto& tag : orderedTags(*reader))
                ids.insert(tag->name(), tag->uniqueID());
        });
        return ids;
    }
    // Turns a saved id set into sorted names for comparison. A missing set gives "(none)" and an
    // empty one an empty list, so the two cannot be confused.
    QStringList namesOf(const ORVCAccountingReportIDSet& set) const
    {
        if (!set)
            return {QStringLiteral("(none)")};
        const QMap<QString, QString> ids = idsByName();
        QStringList names;
        // key() searches the map backwards and falls back to the id itself, so an id that belongs
        // to nothing known shows up in the failure text.
        for (const QString& id : *set)
            names << ids.key(id, id);
        names.sort();
        return names;
    }
    // Continue on the current screen, then the next screen's title.
    QString continueOn()
    {
        // When the button is off or the screen does not change, the returned text names the screen
        // it stayed on, so a failed comparison says where the walk stopped.
        const QString before = title();
        if (!click(QStringLiteral("Continue")) || !apptest::processEventsUntil([&] { return title() != before; }))
            return QStringLiteral("<stayed on %1>").arg(before);
        return title();
    }
    // The definition of the saved report named `name`.
    std::shared_ptr<ORVCAccountingReportTypeConfiguration> savedConfiguration(const QString& name) const
    {
        const auto reader = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        std::shared_ptr<ORVCAccountingReportTypeConfiguration> found;
        // Null when no report has the name or its configuration is of another kind. With two
        // reports of the same name the later one in order is returned.
        reader->performBlockAndWait([&] {
            for (const auto& report : reportContextExtension(*reader)->orderedReports())
                if (report->name() == name)
                    if (const auto definition = report->copyReportDefinition())
                        found = std::dynamic_pointer_cast<ORVCAccountingReportTypeConfiguration>(definition->configuration());
        });
        return found;
    }

    // Declared first and so destroyed last among these members. The document and window below are
    // plain pointers that this class does not own.
    apptest::AppHarness shell;
    ORVDocument* document = nullptr;
    ORVDocumentMainWindowController* window = nullptr;
    // Clears itself when the assistant is deleted. waitForEnd() waits for that, and the helpers
    // above test it before use.
    QPointer<ORVMAssistantWindowController> assistant;
};

// Covers the type screen in detail, with its selection, details and option, and then the name
// screen with a choice between two currencies.
TEST_F(ReportSetupWindowTests, APayeeReportGroupedByCategoryIsSavedInEurosUnderItsNameAndShown)
{
    addCurrency(QStringLiteral("EUR"));
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose a Report Type")));
    ORVReportTypeStep* step = typeStep();
    ASSERT_TRUE(step && step->typeView());
    ORVReportTypeView* view = step->typeView();
    ASSERT_EQ(view->list()->model()->rowCount(), 11);
    // The list has the focus as the screen opens, and taking it chose the row drawn as current
    // (the first kind): Return continues with the kind the user sees.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return view->list()->hasFocus(); }));
    EXPECT_EQ(view->selectedRow(), 0);
    EXPECT_EQ(view->list()->currentIndex().row(), 0);
    EXPECT_EQ(data()->reportTitle, QStringLiteral("Income & Expense Report"));
    ASSERT_TRUE(button(QStringLiteral("Continue")));
    EXPECT_TRUE(button(QStringLiteral("Continue"))->isEnabled());
    // None chosen (the selection cleared), Continue is off.
    view->list()->clearSelection();
    // Clearing the selection has to reach both the view and the button; a button left on would let
    // the user continue without a kind.
    EXPECT_EQ(view->selectedRow(), -1);
    EXPECT_FALSE(button(QStringLiteral("Continue"))->isEnabled()) << "no kind chosen";
    EXPECT_TRUE(view->supplementalCheckBox()->isHidden());
    // Nothing chosen: the list has the dialog's room, with no empty space for details under it.
    render(QStringLiteral("type-none-chosen"));
    EXPECT_FALSE(view->descriptionLabel()->isVisibleTo(view));
    // At least six rows have to fit while no details are shown, which fails if their space is kept
    // free under the list.
    EXPECT_GE(view->list()->viewport()->height(), 6 * view->list()->sizeHintForRow(0))
        << view->list()->viewport()->height() << " for rows of " << view->list()->sizeHintForRow(0);

    // Row 4 is the payee kind and row 6, used below, the category kind, counted from 0 in the
    // order of availableReportTypes().
    clickRow(view, 4);
    EXPECT_EQ(view->selectedRow(), 4);
    EXPECT_TRUE(view->descriptionLabel()->isVisibleTo(view));
    EXPECT_TRUE(view->list()->viewport()->rect().contains(view->list()->visualRect(view->list()->model()->index(4, 0))))
        << "the chosen kind stays in sight above its details";
    EXPECT_FALSE(view->supplementalCheckBox()->isHidden());
    EXPECT_EQ(view->supplementalCheckBox()->text(), QStringLiteral("Group by category"));
    EXPECT_EQ(view->descriptionLabel()->text(), QStringLiteral("The payee report shows your spending (or income) for all of your payees."));
    EXPECT_EQ(data()->reportTitle, QStringLiteral("Payee Report"));
    EXPECT_TRUE(button(QStringLiteral("Continue"))->isEnabled());
    view->supplementalCheckBox()->click();
    EXPECT_TRUE(step->supplementalOptionChosen());
    render(QStringLiteral("type-payee"));
    // Another kind hides the option and keeps it ticked for the payee row.
    clickRow(view, 6);
    EXPECT_TRUE(view->supplementalCheckBox()->isHidden());
    EXPECT_EQ(data()->reportTitle, QStringLiteral("Category Report"));
    clickRow(view, 4);
    EXPECT_TRUE(view->supplementalCheckBox()->isChecked());
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose the Report's Period")));
    ASSERT_TRUE(continueToName());
    // The ticked option has turned the payee type into payee by category. The proposed name stays
    // "Payee Report", as the name field shows next.
    EXPECT_EQ(data()->reportType, ORVCAccountingPayeeByCategoryReportType);

    ORVReportNameCurrencyStep* naming = nameStep();
    ASSERT_TRUE(naming && naming->nameView());
    ORVReportNameCurrencyView* form = naming->nameView();
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("Payee Report"));
    EXPECT_TRUE(naming->showCurrencyOptions());
    EXPECT_FALSE(form->documentCurrencyCheckBox()->isHidden());
    EXPECT_TRUE(form->documentCurrencyCheckBox()->isChecked());
    EXPECT_FALSE(form->currencyPopUp()->isEnabled()) << "usable only while the box is off";
    EXPECT_TRUE(form->currencyPopUp()->currentText().contains(QStringLiteral("Dollar"))) << "the document's currency shown";
    EXPECT_TRUE(form->documentCurrencyCheckBox()->text().startsWith(QStringLiteral("Use document currency (")));
    render(QStringLiteral("name-two-currencies"));
    // The name as the user types it, then a currency of the document's own.
    form->nameField()->selectAll();
    QTest::keyClicks(form->nameField(), QStringLiteral("Groceries 2026"));
    form->documentCurrencyCheckBox()->click();
    EXPECT_TRUE(form->currencyPopUp()->isEnabled());
    EXPECT_FALSE(data()->currencyInfo) << "unticking alone chooses no currency";
    const int euro = form->currencyPopUp()->findText(QStringLiteral("Euro"), Qt::MatchContains);
    ASSERT_GE(euro, 0);
    form->currencyPopUp()->setCurrentIndex(euro);
    // Qt sends activated() for a choice made by the user, not for setCurrentIndex(), so the test
    // sends it itself; the currency is expected in the session data after it.
    emit form->currencyPopUp()->activated(euro);
    ASSERT_TRUE(data()->currencyInfo);
    EXPECT_EQ(data()->currencyInfo->code(), QStringLiteral("EUR"));
    ASSERT_TRUE(click(QStringLiteral("Create")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(shell.presenter->errors.isEmpty());

    const QList<Saved> saved = savedReports();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].name, QStringLiteral("Groceries 2026"));
    EXPECT_EQ(saved[0].type, ORVCAccountingPayeeByCategoryReportType);
    // Compared with the id read from the document, since the configuration stores the id and not
    // the code.
    EXPECT_EQ(saved[0].currencyID, currencyID(QStringLiteral("EUR")));
    EXPECT_EQ(shownIdentifier(), saved[0].id) << "the new report's page is shown";
    // The selection in the sidebar may arrive some events later than the page, so it is waited
    // for, while the page is checked at once.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return listSelects(saved[0].id); })) << "the sidebar reveals the new report";
}

// The name field's text when the assistant moves on is the report's name, also when it came
// without an edit of its own (pasted in, completed by an input method, set by a screen reader).
TEST_F(ReportSetupWindowTests, TheNameInTheFieldIsTheReportsNameHoweverItWasEntered)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose a Report Type")));
    ASSERT_TRUE(chooseKind(4));
    ORVReportNameCurrencyStep* naming = nameStep();
    ASSERT_TRUE(naming && naming->nameView());
    // setText() does not send textEdited(), so a step that listened for typing alone would still
    // hold the proposed "Payee Report" when Create is pressed.
    naming->nameView()->nameField()->setText(QStringLiteral("Holiday Spending"));
    ASSERT_TRUE(click(QStringLiteral("Create")));
    ASSERT_TRUE(waitForEnd());
    const QList<Saved> saved = savedReports();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].name, QStringLiteral("Holiday Spending"));
}

// Opened, the list holds the focus with its first kind chosen: Return alone continues with it.
TEST_F(ReportSetupWindowTests, ReturnOnTheOpenedListContinuesWithTheKindItShows)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose a Report Type")));
    ORVReportTypeView* view = typeStep()->typeView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return view->list()->hasFocus(); }));
    // No row is clicked first, and the key goes to the list, not to a button. The proposed title
    // below shows that the first kind was taken.
    QTest::keyClick(view->list(), Qt::Key_Return);
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose the Report's Period")));
    EXPECT_EQ(data()->reportTitle, QStringLiteral("Income & Expense Report"));
}

// Chooses euros, walks back to the first screen and forward again, and then goes back to the
// document's currency. The box and the pop-up have to follow the stored currency on the way, and
// the saved report follows the box.
TEST_F(ReportSetupWindowTests, TheCurrencyBoxWinsOnLeavingAndComingBackShowsTheChosenCurrency)
{
    addCurrency(QStringLiteral("EUR"));
    ASSERT_TRUE(start());
    ASSERT_TRUE(chooseKind(0));
    ORVReportNameCurrencyView* form = nameStep()->nameView();
    form->documentCurrencyCheckBox()->click();
    const int euro = form->currencyPopUp()->findText(QStringLiteral("Euro"), Qt::MatchContains);
    ASSERT_GE(euro, 0);
    form->currencyPopUp()->setCurrentIndex(euro);
    emit form->currencyPopUp()->activated(euro);
    ASSERT_TRUE(data()->currencyInfo);
    // Back and forth: the box derives from the chosen currency.
    for (int screens = 0; screens < 12 && title() != QStringLiteral("Choose a Report Type"); ++screens) {
        // A missing or disabled back button ends the test with the title of the screen that had
        // it, instead of leaving the loop to run out.
        ASSERT_TRUE(assistant->backButton() && assistant->backButton()->isEnabled()) << title().toStdString();
        const QString before = title();
        assistant->backButton()->click();
        ASSERT_TRUE(apptest::processEventsUntil([&] { return title() != before; }));
    }
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose a Report Type")));
    EXPECT_EQ(typeStep()->typeView()->selectedRow(), 0) << "the chosen kind stays selected";
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose the Report's Period")));
    ASSERT_TRUE(continueToName());
    // Fetched again because the name screen was left and entered anew; the earlier pointer may no
    // longer be the view shown.
    form = nameStep()->nameView();
    EXPECT_FALSE(form->documentCurrencyCheckBox()->isChecked());
    EXPECT_EQ(form->currencyPopUp()->currentIndex(), euro);
    // Ticking the box again and leaving stores no currency.
    form->documentCurrencyCheckBox()->click();
    // Ticking the box clears the stored currency at once, although the pop-up had euros chosen.
    EXPECT_FALSE(data()->currencyInfo);
    ASSERT_TRUE(click(QStringLiteral("Create")));
    ASSERT_TRUE(waitForEnd());
    const QList<Saved> saved = savedReports();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].type, ORVCAccountingCategorySpendingReportType);
    EXPECT_TRUE(saved[0].currencyID.isEmpty()) << "the document's currency";
}

// Creates the same kind twice without touching the name, then cancels a third assistant.
TEST_F(ReportSetupWindowTests, AProposedNameAlreadyTakenIsNumberedAndCancelMakesNothing)
{
    // The second round relies on the report saved by the first: its name is taken, so the proposal
    // gets " 1" at the end.
    for (const QString& expected : {QStringLiteral("Income & Expense Report"), QStringLiteral("Income & Expense Report 1")}) {
        SCOPED_TRACE(expected.toStdString());
        ASSERT_TRUE(start());
        ASSERT_TRUE(chooseKind(0));
        // One currency: no choice offered.
        EXPECT_FALSE(nameStep()->showCurrencyOptions());
        EXPECT_TRUE(nameStep()->nameView()->documentCurrencyCheckBox()->isHidden());
        EXPECT_TRUE(nameStep()->nameView()->currencyPopUp()->isHidden());
        if (expected.endsWith(QLatin1Char('1')))
            render(QStringLiteral("name-one-currency"));
        ASSERT_TRUE(click(QStringLiteral("Create")));
        ASSERT_TRUE(waitForEnd());
        bool found = false;
        // Looks for the name among all the reports, since the second round has two of them.
        for (const Saved& report : savedReports())
            found = found || report.name == expected;
        EXPECT_TRUE(found);
    }
    const qsizetype before = savedReports().size();
    ASSERT_TRUE(start());
    // Goes as far as the name screen before cancelling, so every question has been answered and
    // Create is the one thing not done.
    ASSERT_TRUE(chooseKind(2));
    assistant->attemptCancel(nullptr);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(savedReports().size(), before) << "Cancel leaves the document untouched";
    EXPECT_TRUE(shell.presenter->errors.isEmpty());
}

// Every question answered as a user would, and the report made of them.
TEST_F(ReportSetupWindowTests, AnIncomeAndExpenseReportOverFebruaryComparedOnCheckingFoodAndTravel)
{
    // The data is committed before the assistant starts, and Food comes before Groceries, which
    // needs its parent to exist.
    addAccount(QStringLiteral("Checking"));
    addAccount(QStringLiteral("Savings"));
    addCategory(QStringLiteral("Food"), QString());
    addCategory(QStringLiteral("Groceries"), QStringLiteral("Food"));
    addCategory(QStringLiteral("Home"), QString());
    addTag(QStringLiteral("Travel"));
    addTag(QStringLiteral("Work"));
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose a Report Type")));
    pinNow();
    ASSERT_TRUE(chooseKindOnly(rowOfKind(ORVCAccountingCategorySpendingReportType)));
    auto* dates = current<ORVReportDateRangeStep>();
    ASSERT_TRUE(dates && dates->periodPopUp());
    // Type 15 is the current fiscal year, the period a new session holds by default.
    EXPECT_EQ(dates->semanticDateType(), 15);
    EXPECT_EQ(dates->periodPopUp()->currentData().toLongLong(), 15);
    EXPECT_EQ(dates->periodPopUp()->count(), 18);
    EXPECT_TRUE(dates->customDatesHidden());
    EXPECT_FALSE(dates->startDateField()->isVisibleTo(dates->periodPopUp()->window()));
    // The step works with the last day of the period, 31 December, whereas the period itself ends
    // exclusively on 1 January 2027.
    EXPECT_EQ(daterangetest::describe({*dates->startDate(), *dates->endDate()}),
              daterangetest::describe({daterangetest::day(2026, 1, 1), daterangetest::day(2026, 12, 31)}));
    render(QStringLiteral("period"));
    // The pop-up by keyboard: focus it and choose the previous month.
    dates->periodPopUp()->setFocus();
    // Type 4 is the previous month, which is February for the pinned 18 March. The signal is sent
    // by hand, as for the currency pop-up.
    const int february = dates->periodPopUp()->findData(qint64(4));
    dates->periodPopUp()->setCurrentIndex(february);
    emit dates->periodPopUp()->activated(february);
    EXPECT_EQ(dates->semanticDateType(), 4);
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Compare with the Period Before")));

    auto* comparison = current<ORVReportDateComparisonStep>();
    ASSERT_TRUE(comparison && comparison->comparisonCheckBox());
    EXPECT_FALSE(comparison->comparisonCheckBox()->isChecked()) << "as the working data holds it";
    // Toggles the box through the keyboard; the step has to know of it before Continue is pressed.
    QTest::keyClick(comparison->comparisonCheckBox(), Qt::Key_Space);
    EXPECT_TRUE(comparison->hasComparisonPeriod());
    render(QStringLiteral("comparison"));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose the Accounts")));

    auto* accounts = current<ORVReportSourceAccountsStep>();
    ASSERT_TRUE(accounts && accounts->accountsModel());
    auto* model = accounts->accountsModel();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(accounts->selectionLabel()->text(), QStringLiteral("None selected"));
    EXPECT_EQ(accounts->hintLabel()->text(),
              QStringLiteral("If you want to report on transfers to specific accounts, exclude those accounts for this report."));
    // Select all, then clear all, whatever the rows were.
    accounts->checkAllBox()->click();
    EXPECT_EQ(accounts->selectionLabel()->text(), QStringLiteral("2 selected"));
    accounts->checkAllBox()->click();
    EXPECT_EQ(accounts->selectionLabel()->text(), QStringLiteral("None selected"));
    // The row is found by title, and ASSERT_GE below stops the test if it is missing, before -1 is
    // used as an index.
    int checking = -1;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->rows().at(row).title == QStringLiteral("Checking"))
            checking = row;
    ASSERT_GE(checking, 0);
    ASSERT_TRUE(model->setData(model->index(checking), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(accounts->selectionLabel()->text(), QStringLiteral("1 selected"));
    // Read while the step is current, for comparison with the saved report after the assistant has
    // gone.
    const QString checkingID = model->rows().at(checking).accountID;
    render(QStringLiteral("accounts"));
    ASSERT_EQ(continueOn(), QStringLiteral("Choose the Categories"));

    // Food with its subcategory, clicked in the tree as a user does.
    auto* categories = current<ORVReportDestinationAccountsStep>();
    ASSERT_TRUE(categories && categories->outlineView());
    EXPECT_EQ(categories->selectionLabel()->text(), QStringLiteral("None selected"));
    ORVReportDestinationAccountsTreeModel* tree = categories->treeModel();
    QTreeView* outline = categories->outlineView();
    QModelIndex food;
    // Looks through the top-level rows, where Food is; Groceries is its child and not among them.
    for (int row = 0; row < tree->rowCount(); ++row)
        if (tree->index(row, 0).data().toString() == QStringLiteral("Food"))
            food = tree->index(row, 0);
    ASSERT_TRUE(food.isValid());
    outline->setCurrentIndex(food);
    // One press ticks Food and its child Groceries, which is why the label says 2 selected and
    // both names are expected in the saved set.
    QTest::keyClick(outline, Qt::Key_Space);
    EXPECT_EQ(categories->selectionLabel()->text(), QStringLiteral("2 selected"));
    outline->expandAll();
    render(QStringLiteral("categories"));
    ASSERT_EQ(continueOn(), QStringLiteral("Uncategorized Transactions"));

    auto* uncategorized = current<ORVReportUncategorizedStep>();
    ASSERT_TRUE(uncategorized && uncategorized->expensesBox());
    EXPECT_TRUE(uncategorized->incomeBox()->isChecked());
    // Both boxes start ticked, as the destination defaults are, so this click turns the expenses
    // off. The saved report must then take in uncategorized income but not expense.
    uncategorized->expensesBox()->click();
    ASSERT_EQ(continueOn(), QStringLiteral("Choose the Tags"));

    auto* tags = current<ORVReportTagStep>();
    ASSERT_TRUE(tags && tags->tagsModel());
    ASSERT_EQ(tags->tagsModel()->rowCount(), 2);
    // Ticks Travel wherever it stands in the list; the label check after the loop fails if it was
    // not found.
    for (int row = 0; row < tags->tagsModel()->rowCount(); ++row) {
        if (tags->tagsModel()->rows().at(row).title == QStringLiteral("Travel")) {
            ASSERT_TRUE(tags->tagsModel()->setData(tags->tagsModel()->index(row), Qt::Checked, Qt::CheckStateRole));
        }
    }
    EXPECT_EQ(tags->selectionLabel()->text(), QStringLiteral("1 selected"));
    ASSERT_EQ(continueOn(), QStringLiteral("Name Your Report")) << "no transaction options for this kind";
    ASSERT_TRUE(nameStep());
    ASSERT_TRUE(click(QStringLiteral("Create")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(shell.presenter->errors.isEmpty());

    const auto made = savedConfiguration(QStringLiteral("Income & Expense Report"));
    ASSERT_TRUE(made);
    // The period comes from the saved rule and the saved index together: a monthly rule taken one
    // back from March gives 1 February to 1 March.
    EXPECT_EQ(daterangetest::describe(made->reportDateRange()->reportDatesForStartIndex(made->datePeriodIndexConfiguration()->periodIndex(),
                                                                                        1, daterangetest::pinnedCalendar())),
              daterangetest::describe({daterangetest::day(2026, 2, 1), daterangetest::day(2026, 3, 1)}));
    const auto spending = std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(made);
    ASSERT_TRUE(spending && spending->barDateRange() && spending->barDateRange()->recurrenceRule());
    // The session starts with monthly bars, so daily ones show that choosing a single month
    // changed the bar range as well.
    EXPECT_EQ(spending->barDateRange()->recurrenceRule()->frequency(), orv::CalendarUnitDay);
    EXPECT_TRUE(made->datePeriodIndexConfiguration()->hasComparisonPeriod());
    EXPECT_EQ(made->datePeriodIndexConfiguration()->comparisonPeriodIndex(), -1);
    EXPECT_EQ(made->sourceAccounts()->includedAccountIDs(), ORVCAccountingReportIDSet(QSet<QString>{checkingID}));
    EXPECT_EQ(namesOf(spending->destinationAccounts()->includedAccountIDs()),
              (QStringList{QStringLiteral("Food"), QStringLiteral("Groceries")}));
    EXPECT_TRUE(spending->destinationAccounts()->includeUncategorizedIncome());
    EXPECT_FALSE(spending->destinationAccounts()->includeUncategorizedExpense());
    // Unticking expenses belongs to the destinations; the source accounts keep their own flag, off
    // from the start.
    EXPECT_FALSE(spending->sourceAccounts()->includeUncategorizedExpense());
    EXPECT_EQ(namesOf(spending->tagConfiguration()->includedTagIDs()), QStringList{QStringLiteral("Travel")});
    const QList<Saved> saved = savedReports();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(shownIdentifier(), saved[0].id);
}

// Uses custom dates and the transaction options, a screen that no other kind reaches.
TEST_F(ReportSetupWindowTests, ATransactionReportOverMarchOnChecksAndDepositsOfTenOrMore)
{
    addAccount(QStringLiteral("Checking"));
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose a Report Type")));
    pinNow();
    ASSERT_TRUE(chooseKindOnly(rowOfKind(ORVCAccountingTransactionReportType)));
    auto* dates = current<ORVReportDateRangeStep>();
    ASSERT_TRUE(dates);
    // Type 17 is the custom interval, which builds no period of its own and leaves the dates to
    // the two fields.
    const int custom = dates->periodPopUp()->findData(qint64(17));
    dates->periodPopUp()->setCurrentIndex(custom);
    emit dates->periodPopUp()->activated(custom);
    // setDate() does not send editingFinished(), so it is sent after each date to hand it to the
    // step. With the end set first, 31 March still lies after the start of 1 January, so no pair
    // in between is refused.
    for (auto [field, day] :
         {std::pair{dates->endDateField(), QDate(2026, 3, 31)}, std::pair{dates->startDateField(), QDate(2026, 3, 1)}}) {
        field->setDate(day);
        emit field->editingFinished();
    }
    EXPECT_TRUE(dates->shownError().isEmpty()) << dates->shownError().toStdString();
    // The accounts follow the period directly, since this kind offers no comparison.
    ASSERT_EQ(continueOn(), QStringLiteral("Choose the Accounts"));
    ASSERT_EQ(continueOn(), QStringLiteral("Choose the Categories"));
    ASSERT_EQ(continueOn(), QStringLiteral("Uncategorized Transactions"));
    ASSERT_EQ(continueOn(), QStringLiteral("Choose the Tags"));
    ASSERT_EQ(continueOn(), QStringLiteral("Choose the Transactions"));

    auto* options = current<ORVReportTransactionOptionsStep>();
    ASSERT_TRUE(options && options->typesModel());
    auto* types = options->typesModel();
    QSet<QString> chosen;
    // Collects the identifiers of the rows it ticks, so the saved set can be compared without
    // knowing the ids beforehand. The size check below fails if either type is missing.
    for (int row = 0; row < types->rowCount(); ++row)
        if (types->rows().at(row).name == QStringLiteral("Check") || types->rows().at(row).name == QStringLiteral("Deposit")) {
            ASSERT_TRUE(types->setData(types->index(row), Qt::Checked, Qt::CheckStateRole));
            chosen.insert(types->rows().at(row).identifier);
        }
    ASSERT_EQ(chosen.size(), 2);
    // The entry with value 4 reads as ≥ in the description and is saved as a minimum that may be
    // equalled.
    const int atLeast = options->minComparitorPopUp()->findData(4);
    options->minComparitorPopUp()->setCurrentIndex(atLeast);
    emit options->minComparitorPopUp()->activated(atLeast);
    options->minAmountField()->setFocus();
    QTest::keyClicks(options->minAmountField(), QStringLiteral("10"));
    // Expected straight after typing, before the field loses the focus.
    EXPECT_EQ(options->descriptionLabel()->text(), QStringLiteral("≥ 10"));
    render(QStringLiteral("transaction-options-window"));
    ASSERT_EQ(continueOn(), QStringLiteral("Name Your Report"));
    ASSERT_TRUE(click(QStringLiteral("Create")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(shell.presenter->errors.isEmpty());

    const QList<Saved> saved = savedReports();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].type, ORVCAccountingTransactionReportType);
    EXPECT_EQ(shownIdentifier(), saved[0].id);
    const auto made = std::dynamic_pointer_cast<ORVCAccountingReportTransactionSpendingConfiguration>(savedConfiguration(saved[0].name));
    ASSERT_TRUE(made && made->reportDateRange()->recurrenceRule());
    // Fixed dates are kept as a rule in days with a reference date: 1 to 31 March is 31 days, and
    // the reference is the day after, 1 April. Going back 31 days from there gives 1 March.
    EXPECT_EQ(made->reportDateRange()->recurrenceRule()->frequency(), orv::CalendarUnitDay);
    EXPECT_EQ(made->reportDateRange()->recurrenceRule()->interval(), 31);
    EXPECT_EQ(made->reportDateRange()->referenceDate(), std::optional<orv::Date>(daterangetest::day(2026, 4, 1)));
    const auto rule = made->transactionPredicateConfiguration();
    ASSERT_TRUE(rule && rule->amountConfiguration());
    EXPECT_EQ(rule->transactionTypeIDs(), ORVCAccountingReportIDSet(chosen));
    EXPECT_EQ(rule->amountConfiguration()->minimumValue(), std::optional<orv::Decimal>(orv::Decimal(10)));
    EXPECT_TRUE(rule->amountConfiguration()->minimumValueCanBeEqual());
    // The maximum was left alone, so no upper bound may be saved.
    EXPECT_FALSE(rule->amountConfiguration()->maximumValue());
}

// Goes from the accounts straight to the name and keeps the default period, the current year.
TEST_F(ReportSetupWindowTests, ANetWorthReportAsksNoCategoriesOrTags)
{
    addAccount(QStringLiteral("Checking"));
    addAccount(QStringLiteral("Savings"));
    // The tag is there so that a missing tag question comes from the kind of report and not from
    // an empty list of tags.
    addTag(QStringLiteral("Travel"));
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose a Report Type")));
    pinNow();
    ASSERT_TRUE(chooseKindOnly(rowOfKind(ORVCAccountingAccountValueReportType)));
    ASSERT_EQ(continueOn(), QStringLiteral("Compare with the Period Before"));
    ASSERT_EQ(continueOn(), QStringLiteral("Choose the Accounts"));
    auto* accounts = current<ORVReportSourceAccountsStep>();
    ASSERT_TRUE(accounts);
    accounts->checkAllBox()->click();
    // Going directly to the name here is the point of the test: the category, uncategorized and
    // tag screens are skipped.
    ASSERT_EQ(continueOn(), QStringLiteral("Name Your Report"));
    ASSERT_TRUE(click(QStringLiteral("Create")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(shell.presenter->errors.isEmpty());

    const QList<Saved> saved = savedReports();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].type, ORVCAccountingAccountValueReportType);
    EXPECT_EQ(shownIdentifier(), saved[0].id);
    const auto made = std::dynamic_pointer_cast<ORVCAccountingReportAccountValueConfiguration>(savedConfiguration(saved[0].name));
    ASSERT_TRUE(made);
    EXPECT_EQ(namesOf(made->sourceAccounts()->includedAccountIDs()), (QStringList{QStringLiteral("Checking"), QStringLiteral("Savings")}));
    ASSERT_TRUE(made->barDateRange() && made->barDateRange()->recurrenceRule());
    // A whole year keeps the monthly bars the session starts with, while a single month gives
    // daily ones in the February test.
    EXPECT_EQ(made->barDateRange()->recurrenceRule()->frequency(), orv::CalendarUnitMonth);
}

// Tries three kinds in one assistant by going back to the type screen, and then puts the date
// fields through refused, accepted and cleared values.
TEST_F(ReportSetupWindowTests, CustomDatesAreShownCheckedAndWrittenAndSomeKindsStartOnTheirOwnPeriod)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose a Report Type")));
    pinNow();
    ASSERT_TRUE(chooseKindOnly(rowOfKind(ORVCAccountingForecastReportType)));
    ASSERT_TRUE(current<ORVReportDateRangeStep>());
    // A forecast proposes the next year (16) and the tax report below the previous one (13),
    // instead of the current year that other kinds start on.
    EXPECT_EQ(current<ORVReportDateRangeStep>()->semanticDateType(), 16);
    EXPECT_TRUE(current<ORVReportDateRangeStep>()->customDatesHidden());
    assistant->attemptBack(nullptr);
    // Waits for the type screen before choosing again, because the change of screen takes place
    // while events are processed.
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose a Report Type")));
    ASSERT_TRUE(chooseKindOnly(rowOfKind(ORVCAccountingTaxUSSummaryReportType)));
    EXPECT_EQ(current<ORVReportDateRangeStep>()->semanticDateType(), 13) << "entered going forward again";
    assistant->attemptBack(nullptr);
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose a Report Type")));
    ASSERT_TRUE(chooseKindOnly(rowOfKind(ORVCAccountingCategorizedTransactionReportType)));

    auto* dates = current<ORVReportDateRangeStep>();
    ASSERT_TRUE(dates);
    // Called directly, without the pop-up, since what matters here is what the step does with the
    // custom type.
    dates->popupChanged(17);
    EXPECT_TRUE(dates->startDateField()->isVisibleTo(dates->periodPopUp()->window()));
    // An end before the start is refused in words and the field shows the kept date again.
    dates->endDateField()->setDate(QDate(2025, 6, 1));
    emit dates->endDateField()->editingFinished();
    EXPECT_TRUE(dates->shownError().startsWith(QStringLiteral("The end date must be after the start date.")))
        << dates->shownError().toStdString();
    // The refused 1 June 2025 is replaced by the last day of the current year, which was the end
    // before the edit.
    EXPECT_EQ(dates->endDateField()->date(), QDate(2026, 12, 31));
    render(QStringLiteral("period-custom-error"));
    orv::Error error;
    // The end is set first and through the step itself; 31 March is still after the start of 1
    // January, so it is accepted.
    ASSERT_TRUE(dates->setEndDate(daterangetest::day(2026, 3, 31), &error)) << error.debugDescription().toStdString();
    dates->startDateField()->setDate(QDate(2026, 3, 1));
    emit dates->startDateField()->editingFinished();
    EXPECT_TRUE(dates->shownError().isEmpty());
    EXPECT_EQ(dates->startDate(), std::optional<orv::Date>(daterangetest::day(2026, 3, 1)));
    // A cleared date keeps the step where it is, saying why.
    ASSERT_TRUE(dates->setStartDate(std::nullopt));
    // Without a start date the step refuses to go on and fills in the error. The title check below
    // shows that the screen has not changed.
    EXPECT_FALSE(dates->processDatesAndContinueForward(&error));
    EXPECT_TRUE(error.is(QStringLiteral("ORVReportDateRangeErrorDomain"), 12));
    EXPECT_EQ(title(), QStringLiteral("Choose the Report's Period"));
    EXPECT_TRUE(dates->shownError().startsWith(QStringLiteral("Choose a start and an end date.")));
    // Put back so that Continue can succeed further down.
    ASSERT_TRUE(dates->setStartDate(daterangetest::day(2026, 3, 1)));
    render(QStringLiteral("period-custom"));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return title() == QStringLiteral("Choose the Accounts"); }))
        << "no comparison for this kind";
    const auto working = data();
    ASSERT_TRUE(working);
    // Both end days count, so 1 to 31 March is 31 days. The period lies one back from the
    // reference date, which is why the index is -1.
    EXPECT_EQ(working->reportDateRange->recurrenceRule()->interval(), 31);
    EXPECT_TRUE(working->reportDateRange->useFixedStartEndDates());
    EXPECT_EQ(working->datePeriodIndexConfiguration->periodIndex(), -1);
    auto* accounts = current<ORVReportSourceAccountsStep>();
    ASSERT_TRUE(accounts);
    EXPECT_EQ(accounts->accountsModel()->rowCount(), 0) << "a new document has no accounts";
    EXPECT_EQ(accounts->selectionLabel()->text(), QStringLiteral("None selected"));
    EXPECT_TRUE(accounts->hintLabel()->isHidden());
    ASSERT_TRUE(continueToName());
    // With no account ticked there is no set at all, rather than an empty one.
    EXPECT_FALSE(data()->sourceAccounts->includedAccountIDs());
}

// The built program with the review switch's window command: the assistant's sheet over the window.
TEST(ReportSetupProgramTests, TheAddReportCommandShowsTheTypeScreenOverTheWindow)
{
    QTemporaryDir folder;
    orv::Error error;
    // The callback fills the package and reports success as a bool; a null account means failure
    // and leaves the package URL empty.
    const QUrl package = apptest::writeProgramPackage(
        folder.path(), QStringLiteral("Report Setup.tallora"),
        [](ORVCAccountingContext& context, orv::Error* failure) {
            const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
            return context.insertNewPrimaryAccountOfClass(1001, QStringLiteral("Checking"), usd, true, {}, failure) != nullptr;
        },
        &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    // Set in this process for the program it starts, which takes the command from its environment.
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVShellActions::createNewReport.toUtf8());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-new-report"), {package.toLocalFile()});
    // Cleared directly after the run and before the first ASSERT, which could otherwise leave the
    // command set for later tests.
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // A command that nothing handled is reported on standard error, so the text is looked for in
    // addition to the exit code.
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("Choose a Report Type"))) << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/ReportEditors"), QStringLiteral("program-new-report")));
}

// The built program walked through the Add Report assistant as a keyboard user walks it: the type
// list given the focus in the sheet, Transactions chosen with the arrows, then Return (Continue) on
// each question until the one pictured. A package with a checking account, two categories (one
// under the other) and a tag.
TEST(ReportSetupProgramTests, TheKeyboardWalksATransactionReportToItsCategoriesTagsAndTransactionOptions)
{
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(
        folder.path(), QStringLiteral("Report Walk.tallora"),
        [](ORVCAccountingContext& context, orv::Error* failure) {
            const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
            if (!context.insertNewPrimaryAccountOfClass(1001, QStringLiteral("Checking"), usd, true, {}, failure))
                return false;
            // Food is kept because it is passed as the parent of Groceries; the chain below stops
            // at the first insertion that fails.
            const auto food = context.insertNewCategoryWithName(QStringLiteral("Food"), true, nullptr, false, QString(), failure);
            return food && context.insertNewCategoryWithName(QStringLiteral("Groceries"), true, food, false, QString(), failure)
                && insertNewTagWithName(context, QStringLiteral("Travel"), QString(), failure);
        },
        &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    // Transactions is the eighth kind, row 7 counted from 0. Home goes to row 0 and seven presses
    // of Down reach it.
    const int transactionsRow = 7;
    struct Stop {
        const char* name;
        // The first Return leaves the type screen. For the categories that makes 3: type, dates,
        // accounts. The tags need two more, for categories and uncategorized, and the transaction
        // options one more again.
        int continues;
        QStringList shown;
    };
    // The screens after the type: dates, accounts, categories, uncategorized, tags, then the
    // transaction options; each Return leaves one.
    const Stop stops[] = {
        {"program-new-report-categories", 3, {QStringLiteral("Choose the Categories"), QStringLiteral("row: Food")}},
        {"program-new-report-tags", 5, {QStringLiteral("Choose the Tags"), QStringLiteral("None selected")}},
        {"program-new-report-transaction-options", 6, {QStringLiteral("Choose the Transactions"), QStringLiteral("Reconcile status:")}},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        // The commands are carried out in this order: the list needs the focus before the keys,
        // and Home makes the count of Down presses start from a known row.
        QStringList commands{ORVShellActions::createNewReport, QStringLiteral("focus:QListView"), QStringLiteral("key:Home")};
        for (int row = 0; row < transactionsRow; ++row)
            commands.append(QStringLiteral("key:Down"));
        for (int step = 0; step < stop.continues; ++step)
            commands.append(QStringLiteral("key:Return"));
        // One command to a line, in a single variable.
        qputenv(ORVWindowSnapshotCommandEnvironmentVariable, commands.join(QLatin1Char('\n')).toUtf8());
        // Each stop starts the program afresh and repeats the walk from the beginning, so no stop
        // depends on the one before.
        const apptest::ProgramSnapshot run =
            apptest::runProgramSnapshot(folder.path(), QString::fromLatin1(stop.name), {package.toLocalFile()});
        qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        // A command, focus or key press that could not be carried out is reported in one of these
        // wordings. Checking them tells a walk that stalled from one that reached the wrong
        // screen.
        for (const char* refused : {"nobody took", "takes the focus", "could not be pressed"})
            EXPECT_FALSE(run.standardError.contains(QString::fromLatin1(refused))) << run.standardError.toStdString();
        for (const QString& text : stop.shown)
            EXPECT_TRUE(run.text.contains(text)) << text.toStdString() << " in " << run.text.toStdString();
        EXPECT_FALSE(run.picture.isNull());
        EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/ReportEditors"), QString::fromLatin1(stop.name)));
    }
}

} // namespace reportsetuptest
