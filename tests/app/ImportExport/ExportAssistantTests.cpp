// The export assistant on a real session over a small book: the routing by format, the account
// steps, the date range and the tax years, the save panel answered through the scripted sheet
// presenter, the export runs and the files they write. Pictures of each screen and panel.
#include "ImportExport/Controllers/ORVExportAssistantActions.h"
#include "ImportExport/Controllers/ORVExportAssistantSteps.h"
#include "ImportExport/Public/ORVExportAssistant.h"
#include "ImportExport/Views/ORVExportAssistantViews.h"
#include "ImportExport/Views/ORVExportSavePanel.h"
#include "Shell/Public/ORVAssistantActionButtonView.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "app/ImportExport/ExportTestBook.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "lib/Foundation/Progress/ManualDisplayScheduler.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Foundation/Threading/ORVFOperationQueue.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using exporttest::qifTestsDay;

// Looks at (and may change) a panel before answering it as the scripted presenter does.
class ExportAssistantTestsPresenter : public apptest::ScriptedPresenter {
public:
    // Called while the save panel is still unanswered, so a test can read its labels or tick its
    // boxes before the scripted answer is given.
    std::function<void(ORVExportSavePanel&)> beforeAnswer;
    // Counts each sheet presented, whether or not it is a save panel.
    int panels = 0;
    QStringList informativeTexts; // of the alerts that asked, in order
    void presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        // The text is recorded before the base class is called, since answering the alert may run
        // the completion and lead on to further alerts.
        informativeTexts << alert.informativeText;
        apptest::ScriptedPresenter::presentAlert(window, alert, std::move(completion));
    }
    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        ++panels;
        // Other dialogs go straight to the scripted answer, because the hook is only meant for the
        // save panel.
        if (auto* panel = qobject_cast<ORVExportSavePanel*>(sheet); panel && beforeAnswer)
            beforeAnswer(*panel);
        apptest::ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
    }
};

// Midnight in UTC, to match the UTC calendar that SetUp gives the context. The tax year limits can
// then be compared exactly in whatever time zone the test runs.
orv::Date ExportAssistantTestsUTC(int year, int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(0, 0), QTimeZone::utc()));
}

// A test calls start() to build a new configuration, session and window, then drives the window
// through click() and the current step. The session shares the configuration, so tests can check
// there what each step wrote. Sheets and alerts go to the presenter, which takes its answers from
// lists filled in beforehand.
class ExportAssistantTests : public exporttest::QIFExportBook {
protected:
    void SetUp() override
    {
        QIFExportBook::SetUp();
        ASSERT_TRUE(folder.isValid());
        // With a fixed calendar the years and their limits don't depend on the machine's time
        // zone.
        context->setContextCalendar(orv::Calendar(QStringLiteral("UTC")));
        presenter = std::make_shared<ExportAssistantTestsPresenter>();
        // setShared() returns the presenter it replaces. TearDown needs it to put things back, as
        // the shared presenter outlives this fixture.
        previous = ORVMSheetPresenter::setShared(presenter);
        // The clock reads today each time it is called, so a test can change the date as long as
        // it does so before start(). It captures the fixture, which is why TearDown registers the
        // steps again with another environment.
        environment.setClock([this] { return today; });
        orvRegisterExportAssistant(environment);
    }

    void TearDown() override
    {
        // Export work must have ended before the session and the context go away, so the queue is
        // cancelled and then waited for. Cancelling alone doesn't stop an operation that is
        // already running.
        queue->cancelAllOperations();
        queue->waitUntilAllOperationsAreFinished();
        if (controller)
            controller->window()->close();
        controller.reset();
        session.reset();
        // Widgets released with deleteLater() are only deleted when their events are handled.
        // Sending these events here destroys them while the fixture still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ORVMSheetPresenter::setShared(previous);
        // The steps registered here read this fixture's clock: later tests get the system's.
        orvRegisterExportAssistant(ORVApplicationEnvironment());
        QIFExportBook::TearDown();
    }

    // The format is set before the session is made, because it decides which screen the session
    // starts on.
    void start(quint64 format, const QString& fileName = QStringLiteral("Budget"))
    {
        configuration = std::make_shared<ORVExportConfiguration>();
        configuration->exportFormat = format;
        configuration->exportFileName = fileName;
        session = orvSessionForExport(configuration, context, queue);
        controller = std::make_unique<ORVMAssistantWindowController>(session, clock);
        // The call returns while the assistant is still open, so the test can go on to drive it.
        // The exit code arrives later through the callback, and until then result stays empty.
        controller->runModal([this](int code) { result = code; });
        controller->window()->resize(720, 480);
    }

    // Null when the assistant is on a step of another type, so tests also use it to check where
    // they are.
    template <typename Step>
    Step* current() const
    {
        return qobject_cast<Step*>(controller->currentAssistantStep());
    }

    QString title() const { return controller->screenTitle(); }

    // True only says that an enabled button with this exact text was clicked. The step may still
    // refuse to move on, so tests check the title as well.
    bool click(const QString& text)
    {
        ORVMAssistantScreen* screen = controller->currentScreen();
        if (!screen)
            return false;
        for (QPushButton* button : screen->buttons())
            if (button->text() == text && button->isEnabled()) {
                // The function returns right after the click, as the click can replace the screen
                // whose buttons are being looped over.
                button->click();
                return true;
            }
        return false;
    }

    void render(const QString& name)
    {
        apptest::renderWidget(controller->window(), QStringLiteral("ImportExport/export-assistant-") + name);
    }

    // Runs queued main-thread work until `done` (bounded so that a fault fails the test).
    static bool processEventsUntil(const std::function<bool()>& done)
    {
        // The limit is 20 seconds. Each turn handles events for up to 20 milliseconds and then
        // asks again, so work that finishes early ends the wait early.
        QElapsedTimer guard;
        guard.start();
        while (!done()) {
            if (guard.elapsed() > 20000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    QStringList rowsTicked() const
    {
        QStringList names;
        auto* step = current<ORVExportAccountSelectionStep>();
        // A marker is returned when there is no account step. An empty list would pass in the
        // places where the test expects that nothing is ticked.
        if (!step || !step->accountListView())
            return {QStringLiteral("<no account step>")};
        QListWidget* list = step->accountListView()->listView();
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->checkState() == Qt::Checked)
                names.append(list->item(row)->text());
        return names;
    }

    // Rows not named are unticked, so the outcome doesn't depend on what was ticked before. Names
    // that match no row are ignored.
    void tickOnly(const QStringList& names)
    {
        auto* step = current<ORVExportAccountSelectionStep>();
        ASSERT_TRUE(step && step->accountListView());
        QListWidget* list = step->accountListView()->listView();
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setCheckState(names.contains(list->item(row)->text()) ? Qt::Checked : Qt::Unchecked);
    }

    // Folders are listed along with files, so a folder created by mistake shows up too. The name
    // order makes the result comparable with a plain list.
    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        // The marker keeps a file that can't be opened apart from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }

    // Books a deposit into checking on the day (and its category side).
    void deposit(const orv::Date& date, const char* amount = "100.00")
    {
        perform([&] {
            // The category side is the same amount with a minus sign, so the two sides add up to
            // zero. The byte array is a named local because book() gets a bare pointer into it,
            // which must stay valid during the call.
            const QString negative = QStringLiteral("-") + QString::fromLatin1(amount);
            const QByteArray other = negative.toLatin1();
            book(1, date, "Payday", {{checking, amount}, {salary, other.constData()}});
        });
    }

    orv::Date today = qifTestsDay(6, 1, 2026);
    ORVApplicationEnvironment environment;
    QTemporaryDir folder;
    std::shared_ptr<ExportAssistantTestsPresenter> presenter;
    std::shared_ptr<ORVMSheetPresenter> previous;
    std::shared_ptr<ManualDisplayScheduler> clock = std::make_shared<ManualDisplayScheduler>();
    std::shared_ptr<ORVFOperationQueue> queue = std::make_shared<ORVFOperationQueue>();
    ORVExportConfigurationRef configuration;
    ORVMAssistantSessionPtr session;
    std::unique_ptr<ORVMAssistantWindowController> controller;
    // Empty until the assistant ends, then the code it ended with.
    std::optional<int> result;
};

TEST_F(ExportAssistantTests, TheFormatTheSessionStartsWithChoosesTheBranch)
{
    struct ExportAssistantTestsRoute {
        quint64 format;
        QString title;
    };
    const ExportAssistantTestsRoute routes[] = {
        {ORVExportFormatNone, QStringLiteral("Export")},
        {ORVExportFormatQIF, QStringLiteral("Choose Accounts to Export")},
        {ORVExportFormatTXF, QStringLiteral("Choose Accounts for Your Tax Report")},
    };
    for (const ExportAssistantTestsRoute& route : routes) {
        SCOPED_TRACE(route.format);
        start(route.format);
        EXPECT_EQ(title(), route.title);
        if (route.format == ORVExportFormatNone) {
            EXPECT_TRUE(current<ORVExportOptionsStep>());
        }
        // The window is closed and its controller dropped before the next round, since start()
        // makes new ones in the same members.
        controller->window()->close();
        controller.reset();
    }
}

TEST_F(ExportAssistantTests, TheOptionsStepOffersBothFormatsAndTakesTheChosenOne)
{
    for (const quint64 format : {ORVExportFormatQIF, ORVExportFormatTXF}) {
        SCOPED_TRACE(format);
        start(ORVExportFormatNone);
        auto* step = current<ORVExportOptionsStep>();
        ASSERT_TRUE(step && step->optionsView());
        ORVAssistantActionButtonView* qif = step->optionsView()->qifButtonView();
        ORVAssistantActionButtonView* txf = step->optionsView()->txfButtonView();
        EXPECT_EQ(qif->title(), QStringLiteral("QIF"));
        EXPECT_EQ(qif->information(), QStringLiteral("Export to QIF, a popular plain text financial file format."));
        EXPECT_EQ(txf->title(), QStringLiteral("TXF"));
        EXPECT_EQ(txf->information(),
                  QStringLiteral("Use this option to import the resulting file into a tax preparation program, such as TurboTax."));
        // The screen is the same in both rounds, so one picture is enough.
        if (format == ORVExportFormatQIF)
            render(QStringLiteral("options"));
        (format == ORVExportFormatQIF ? qif : txf)->click();
        // The click does two things that are checked apart: it writes the format into the shared
        // configuration and it moves on to that format's account step.
        EXPECT_EQ(configuration->exportFormat, format);
        EXPECT_EQ(title(),
                  format == ORVExportFormatQIF ? QStringLiteral("Choose Accounts to Export")
                                               : QStringLiteral("Choose Accounts for Your Tax Report"));
        controller->window()->close();
        controller.reset();
    }
}

TEST_F(ExportAssistantTests, TheAccountStepTicksEveryRowFirstTogglesAndShowsTheEarlierChoiceOnBack)
{
    start(ORVExportFormatQIF);
    const QStringList all = {QStringLiteral("Checking"), QStringLiteral("Savings"), QStringLiteral("Visa"), QStringLiteral("Brokerage"),
                             QStringLiteral("Girokonto")};
    // Both lists are sorted before they are compared, because the order of the rows is not what
    // this test is about.
    QStringList sortedAll = all;
    sortedAll.sort();
    QStringList ticked = rowsTicked();
    ticked.sort();
    EXPECT_EQ(ticked, sortedAll);
    auto* step = current<ORVExportAccountSelectionStep>();
    ASSERT_TRUE(step);
    // The button's text follows the ticks: Clear All while every row is ticked, Select All once
    // none is. The three clicks below go off, on and off again, which leaves nothing ticked for
    // the refusal that follows.
    QPushButton* selection = step->accountListView()->selectionButton();
    EXPECT_EQ(selection->text(), QStringLiteral("Clear All"));
    render(QStringLiteral("accounts"));

    selection->click();
    EXPECT_EQ(rowsTicked(), QStringList());
    EXPECT_EQ(selection->text(), QStringLiteral("Select All"));
    selection->click();
    EXPECT_EQ(rowsTicked().size(), all.size());
    EXPECT_EQ(selection->text(), QStringLiteral("Clear All"));
    selection->click();

    // Nothing ticked: QIF says so and stays.
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    // The click itself succeeded, so the alert and the unchanged title are what show that the step
    // held the user back.
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("No Accounts Selected")});
    EXPECT_EQ(title(), QStringLiteral("Choose Accounts to Export"));

    tickOnly({QStringLiteral("Checking"), QStringLiteral("Visa")});
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    EXPECT_EQ(title(), QStringLiteral("Choose a Date Range"));
    // The ids are written when the step is left, in the order of the chosen rows. They are
    // compared inside perform() because the accounts are read there.
    QStringList chosen = configuration->accountIDs;
    perform([&] { EXPECT_EQ(chosen, (QStringList{checking->uniqueId(), card->uniqueId()})); });

    controller->attemptBack(nullptr);
    EXPECT_EQ(title(), QStringLiteral("Choose Accounts to Export"));
    ticked = rowsTicked();
    ticked.sort();
    EXPECT_EQ(ticked, (QStringList{QStringLiteral("Checking"), QStringLiteral("Visa")}));
    // The listed ids are held by the rows while the step shows them.
    EXPECT_EQ(configuration->accountIDs, QStringList());
}

TEST_F(ExportAssistantTests, WithoutATickedRowTaxExportStaysSilently)
{
    start(ORVExportFormatTXF);
    // All rows start out ticked, so one toggle clears them. Unlike QIF, the tax branch shows no
    // alert and simply stays on the step.
    current<ORVExportAccountSelectionStep>()->toggleSelectAll();
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    EXPECT_EQ(presenter->alerts, QStringList());
    EXPECT_EQ(title(), QStringLiteral("Choose Accounts for Your Tax Report"));
}

TEST_F(ExportAssistantTests, AnAccountStepAndACategoryStepAccumulateTheirChoices)
{
    QString foodID, salaryID, checkingID;
    perform([&] {
        ASSERT_TRUE(std::dynamic_pointer_cast<ORVCAccountingCategory>(food)->setTaxCode(QStringLiteral("N283")));
        ASSERT_TRUE(std::dynamic_pointer_cast<ORVCAccountingCategory>(groceries)->setTaxCode(QString(QLatin1String(""))));
        ASSERT_TRUE(std::dynamic_pointer_cast<ORVCAccountingCategory>(salary)->setTaxCode(QStringLiteral("N521")));
        foodID = food->uniqueId();
        salaryID = salary->uniqueId();
        checkingID = checking->uniqueId();
    });
    // There is no window in this test. The category step is made by hand and given the session,
    // whose configuration plays the part of a choice made on an earlier screen.
    configuration = std::make_shared<ORVExportConfiguration>();
    configuration->exportFormat = ORVExportFormatTXF;
    session = orvSessionForExport(configuration, context, queue);

    // The category step lists the categories with a tax code (an empty one counts), by full name.
    auto categories = std::make_shared<ORVExportAccountSelectionStep>(QVariantMap{{QStringLiteral("selectsCategories"), true}},
                                                                      ORVExportAssistantStep::Clock{});
    categories->setSession(session);
    EXPECT_TRUE(categories->selectsCategories());
    QStringList names;
    // Of the categories, only those that were given a tax code above are listed. Groceries appears
    // with its parent's name in front.
    for (const ORVExportAccountInfo& row : categories->availableAccounts())
        names.append(row.name);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Food"), QStringLiteral("Food:Groceries"), QStringLiteral("Salary")}));

    // A choice made earlier in an account step stays behind the category step's own.
    configuration->accountIDs = {checkingID, salaryID};
    (void)categories->screen();
    // Building the screen splits the earlier ids: salary belongs to a listed row, so it becomes a
    // tick and leaves the configuration, while checking matches no category row and stays there.
    QStringList ticked;
    for (const ORVExportAccountInfo& row : categories->availableAccounts())
        if (row.selected)
            ticked.append(row.name);
    EXPECT_EQ(ticked, QStringList{QStringLiteral("Salary")});
    EXPECT_EQ(configuration->accountIDs, QStringList{checkingID});
    for (int row = 0; row < categories->availableAccounts().size(); ++row)
        if (categories->availableAccounts()[row].name == QStringLiteral("Food"))
            categories->setRowSelected(row, true);
    // Leaving the step puts the ticked rows back in front of the ids that had stayed behind, so an
    // earlier account choice isn't lost.
    categories->advanceWithSelectedAccounts();
    // The expected list is gathered in the step's own row order, so the test doesn't fix whether
    // Food or Salary comes first. Checking always has to be last.
    QStringList expected;
    for (const ORVExportAccountInfo& row : categories->availableAccounts())
        if (row.name == QStringLiteral("Food") || row.name == QStringLiteral("Salary"))
            expected.append(row.accountID);
    expected.append(checkingID);
    EXPECT_EQ(configuration->accountIDs, expected);
}

TEST_F(ExportAssistantTests, TheDateRangeSpansTheTransactionsAndKeepsDatesAlreadySet)
{
    // These are the only two transactions, so their dates are the ends of the range offered when
    // nothing is preset.
    deposit(qifTestsDay(1, 5, 2026));
    deposit(qifTestsDay(9, 10, 2026));
    struct ExportAssistantTestsRange {
        std::optional<orv::Date> presetStart, presetEnd;
        orv::Date start, end;
    };
    // Each end is preset on its own in turn. The preset end must be kept while the other is still
    // filled in from the transactions.
    const orv::Date preset = qifTestsDay(2, 2, 2026);
    const ExportAssistantTestsRange cases[] = {
        {std::nullopt, std::nullopt, qifTestsDay(1, 5, 2026), qifTestsDay(9, 10, 2026)},
        {preset, std::nullopt, preset, qifTestsDay(9, 10, 2026)},
        {std::nullopt, preset, qifTestsDay(1, 5, 2026), preset},
    };
    for (const ExportAssistantTestsRange& range : cases) {
        start(ORVExportFormatQIF);
        // The presets go in after start(), which makes a new configuration, and before Continue,
        // which opens the date step that fills in the gaps.
        configuration->startDate = range.presetStart;
        configuration->endDate = range.presetEnd;
        ASSERT_TRUE(click(QStringLiteral("Continue")));
        ASSERT_EQ(title(), QStringLiteral("Choose a Date Range"));
        EXPECT_EQ(configuration->startDate, range.start);
        EXPECT_EQ(configuration->endDate, range.end);
        auto* step = current<ORVExportDateRangeSelectionStep>();
        ASSERT_TRUE(step && step->dateRangeView());
        // The field shows a calendar day in local time, so the stored moment is converted before
        // its date is compared.
        EXPECT_EQ(step->dateRangeView()->startDateField()->date(), range.start.toQDateTime().toLocalTime().date());
        if (!range.presetStart && !range.presetEnd)
            render(QStringLiteral("date-range"));
        controller->window()->close();
        controller.reset();
    }
}

TEST_F(ExportAssistantTests, EditedDatesCoverWholeDays)
{
    start(ORVExportFormatQIF);
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    auto* step = current<ORVExportDateRangeSelectionStep>();
    ASSERT_TRUE(step && step->dateRangeView());
    // The fields only hold days. The first must become the start of its day and the last must
    // reach 23:59:59.999, otherwise transactions later on the final day would be left out.
    step->dateRangeView()->startDateField()->setDate(QDate(2025, 2, 3));
    step->dateRangeView()->endDateField()->setDate(QDate(2025, 2, 4));
    EXPECT_EQ(configuration->startDate->toQDateTime().toLocalTime(), QDateTime(QDate(2025, 2, 3), QTime(0, 0)));
    EXPECT_EQ(configuration->endDate->toQDateTime().toLocalTime(), QDateTime(QDate(2025, 2, 4), QTime(23, 59, 59, 999)));
}

TEST_F(ExportAssistantTests, TaxYearsRunFromThisYearBackToTheOldestTransaction)
{
    // The year list starts from the clock's year, so the date is changed before the assistant
    // starts.
    today = qifTestsDay(6, 1, 2024);
    const orv::Date oldest = ExportAssistantTestsUTC(2019, 3, 15);
    deposit(oldest);
    deposit(qifTestsDay(7, 4, 2021));
    start(ORVExportFormatTXF);
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_EQ(title(), QStringLiteral("Choose a Tax Year"));
    auto* step = current<ORVExportTaxYearSelectionStep>();
    ASSERT_TRUE(step && step->taxYearView());
    // The years run without gaps from 2024 down to 2019. There are transactions only in 2019 and
    // 2021, so years without any are offered as well.
    const QStringList years = {QStringLiteral("2024"), QStringLiteral("2023"), QStringLiteral("2022"),
                               QStringLiteral("2021"), QStringLiteral("2020"), QStringLiteral("2019")};
    EXPECT_EQ(step->taxYearMenuTitles(), years);
    QComboBox* menu = step->taxYearView()->taxYearMenu();
    ASSERT_EQ(menu->count(), years.size());
    // Nothing chosen before: the first year.
    EXPECT_EQ(step->selectedTaxYearIndex(), 0);
    EXPECT_EQ(menu->currentText(), QStringLiteral("2024"));
    EXPECT_EQ(configuration->startDate, ExportAssistantTestsUTC(2024, 1, 1));
    // The end is the first moment of the following year, not the last moment of the chosen one.
    EXPECT_EQ(configuration->endDate, ExportAssistantTestsUTC(2025, 1, 1));
    render(QStringLiteral("tax-year"));

    // Index 5 is 2019, the oldest year. Its start is the first transaction, 15 March 2019, and not
    // 1 January, while the end is still the start of 2020. Index 1 is 2023, a full year from
    // January to January.
    menu->setCurrentIndex(5);
    EXPECT_EQ(configuration->startDate, oldest);
    EXPECT_EQ(configuration->endDate, ExportAssistantTestsUTC(2020, 1, 1));
    menu->setCurrentIndex(1);
    EXPECT_EQ(configuration->startDate, ExportAssistantTestsUTC(2023, 1, 1));
    EXPECT_EQ(configuration->endDate, ExportAssistantTestsUTC(2024, 1, 1));
    // The list has the indices 0 to 5, so -1 and 6 are just outside it. Year 1 is chosen first in
    // each round so that there are dates to clear, which shows that the invalid index removed
    // them.
    for (const qsizetype outside : {qsizetype(-1), qsizetype(6), ORVExportTaxYearSelectionStep::NotFound}) {
        step->setSelectedTaxYearIndex(1);
        step->setSelectedTaxYearIndex(outside);
        EXPECT_FALSE(configuration->startDate);
        EXPECT_FALSE(configuration->endDate);
    }

    // Back and forth again: the year chosen before is chosen again.
    step->setSelectedTaxYearIndex(2);
    controller->attemptBack(nullptr);
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    // The step is fetched again because going back and forward may have made a new one, and the
    // old pointer must not be used after that.
    step = current<ORVExportTaxYearSelectionStep>();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->selectedTaxYearIndex(), 2);
    EXPECT_EQ(configuration->startDate, ExportAssistantTestsUTC(2022, 1, 1));
}

TEST_F(ExportAssistantTests, ACancelledPanelGoesBackAndWritesNothing)
{
    start(ORVExportFormatQIF);
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    // An empty URL stands for Cancel. It is queued before the click because the panel is answered
    // while the click is being handled.
    presenter->panelAnswers.push_back(QUrl());
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    // The panel did open, so the return to the date step comes from the cancelled answer and not
    // from a step that was never reached.
    EXPECT_EQ(presenter->panels, 1);
    EXPECT_EQ(title(), QStringLiteral("Choose a Date Range"));
    EXPECT_FALSE(configuration->destinationURL.isValid());
    EXPECT_EQ(filesInFolder(), QStringList());
}

TEST_F(ExportAssistantTests, OneCurrencyWritesOneQIFFileWithTheObscuringChoice)
{
    deposit(qifTestsDay(1, 5, 2026));
    start(ORVExportFormatQIF);
    // Only two accounts are chosen, and they share a currency. This leads to a single file, and
    // the euro account Girokonto must not appear in it.
    tickOnly({QStringLiteral("Checking"), QStringLiteral("Savings")});
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    // The chosen path has no extension, so the export has to add it: Mine becomes Mine.qif.
    const QString path = folder.filePath(QStringLiteral("Mine"));
    presenter->panelAnswers.push_back(QUrl::fromLocalFile(path));
    // The checks in the hook run only if the panel is shown. Without this flag they could be
    // skipped and the test would still pass.
    bool looked = false;
    presenter->beforeAnswer = [&](ORVExportSavePanel& panel) {
        looked = true;
        EXPECT_EQ(panel.labelText(QFileDialog::FileName), QStringLiteral("Export As:"));
        EXPECT_EQ(panel.labelText(QFileDialog::Accept), QStringLiteral("Export"));
        EXPECT_EQ(panel.allowedExtension(), QStringLiteral("qif"));
        QCheckBox* box = ORVExportAssistantActions::obscuringCheckBox(panel);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), QStringLiteral("Protect sensitive information"));
        // The name field is found by the object name that Qt's own file dialog gives it, so this
        // works only with the dialog drawn by Qt and not with a native one.
        auto* name = panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        EXPECT_EQ(name->text(), QStringLiteral("Budget.qif"));
        panel.resize(760, 520);
        apptest::renderWidget(&panel, QStringLiteral("ImportExport/export-assistant-save-panel-qif"));
        box->setChecked(true);
    };
    // The progress item is taken while the export step is current and kept, because the step has
    // been replaced by the time the export is complete.
    ORVFProgressItemRef progress;
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    EXPECT_TRUE(looked);
    if (auto* step = qobject_cast<ORVMAssistantActionStep*>(controller->currentAssistantStep()))
        progress = step->progressItem();
    // The export runs on the queue, so events have to be handled until it reports back. An alert
    // ends the wait too, so a failed export is reported at once and not after the full time limit.
    ASSERT_TRUE(processEventsUntil([&] { return title() == QStringLiteral("Export Complete") || !presenter->alerts.isEmpty(); }));
    EXPECT_EQ(presenter->alerts, QStringList());
    EXPECT_TRUE(configuration->obfuscates);
    EXPECT_EQ(configuration->destinationURL, QUrl::fromLocalFile(path + QStringLiteral(".qif")));
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("Mine.qif")});
    const QByteArray text = contents(path + QStringLiteral(".qif"));
    EXPECT_TRUE(text.contains("!Type:Bank")) << text.toStdString();
    EXPECT_TRUE(text.contains("***PAYEE REDACTED***")) << text.toStdString();
    EXPECT_FALSE(text.contains("Girokonto"));
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->message(), QStringLiteral("Creating QIF file..."));
    render(QStringLiteral("done"));
    ASSERT_TRUE(click(QStringLiteral("Done")));
    // 2 is the code the assistant ends with after Done. It arrives through the callback given to
    // runModal().
    EXPECT_EQ(result, 2);
}

TEST_F(ExportAssistantTests, TwoCurrenciesWriteTwoFilesIntoTheNamedFolder)
{
    start(ORVExportFormatQIF);
    // All accounts stay ticked, so euros and the other currency are exported together. The path
    // asked for is then a folder to hold the files, which is why the panel has a different label
    // and no suffix.
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    const QString path = folder.filePath(QStringLiteral("Budget"));
    presenter->panelAnswers.push_back(QUrl::fromLocalFile(path));
    presenter->beforeAnswer = [&](ORVExportSavePanel& panel) {
        EXPECT_EQ(panel.labelText(QFileDialog::FileName), QStringLiteral("Export To:"));
        EXPECT_EQ(panel.defaultSuffix(), QString());
        auto* name = panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        EXPECT_EQ(name->text(), QStringLiteral("Budget"));
        panel.resize(760, 520);
        apptest::renderWidget(&panel, QStringLiteral("ImportExport/export-assistant-save-panel-currencies"));
    };
    ORVFProgressItemRef progress;
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    if (auto* step = qobject_cast<ORVMAssistantActionStep*>(controller->currentAssistantStep()))
        progress = step->progressItem();
    ASSERT_TRUE(processEventsUntil([&] { return title() == QStringLiteral("Export Complete"); }));
    // The user is told that one file per currency was written, and where.
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("One File per Currency")});
    // The message lists the files in the order they were written, Budget.qif first, and joins them
    // the way the current locale does. The expected text is built with the same locale, so the
    // test passes in other languages too.
    EXPECT_EQ(
        presenter->informativeTexts.value(0).toStdString(),
        QStringLiteral("The accounts are kept in 2 currencies, and a file holds one currency, so the export wrote a file for each "
                       "into the folder \u201C%1\u201D: %2.")
            .arg(QDir::toNativeSeparators(path),
                 QLocale().createSeparatedList({QStringLiteral("\u201CBudget.qif\u201D"), QStringLiteral("\u201CBudget 1.qif\u201D")}))
            .toStdString());
    // The box was left alone this time, so nothing is to be obscured.
    EXPECT_FALSE(configuration->obfuscates);
    // The folder is listed by name, where the blank in Budget 1.qif sorts before the dot in
    // Budget.qif. This is the reverse of the order in which the files were written.
    EXPECT_EQ(QDir(path).entryList(QDir::Files, QDir::Name), (QStringList{QStringLiteral("Budget 1.qif"), QStringLiteral("Budget.qif")}));
    // Currencies by name: euros first.
    EXPECT_TRUE(contents(QDir(path).filePath(QStringLiteral("Budget.qif"))).contains("Girokonto"));
    // Each currency must be in its own file only, so the euro account is looked for in the second
    // file as well.
    EXPECT_FALSE(contents(QDir(path).filePath(QStringLiteral("Budget 1.qif"))).contains("Girokonto"));
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->message(), QStringLiteral("Creating QIF files..."));
}

TEST_F(ExportAssistantTests, AFailedExportIsShownAndWritesNothing)
{
    start(ORVExportFormatQIF);
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    // The export's work needs the document: without it the operation fails.
    orvSetSessionAccountingContext(*session, nullptr);
    presenter->panelAnswers.push_back(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Budget"))));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    // Only the alert ends this wait. If the export wrongly succeeded, the time limit would be
    // reached and the test would fail.
    ASSERT_TRUE(processEventsUntil([&] { return !presenter->alerts.isEmpty(); }));
    // The assistant stays on the export step after a failure and doesn't go on to the completion
    // screen.
    EXPECT_EQ(title(), QStringLiteral("Exporting"));
    EXPECT_EQ(filesInFolder(), QStringList());
}

TEST_F(ExportAssistantTests, ATaxYearRunWritesTheTXFFile)
{
    today = qifTestsDay(6, 1, 2024);
    start(ORVExportFormatTXF);
    tickOnly({QStringLiteral("Checking")});
    // The first Continue leaves the account step and the second accepts the tax year chosen by
    // default, which is 2024 here. The third, further down, opens the save panel.
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    const QString path = folder.filePath(QStringLiteral("Taxes.txf"));
    presenter->panelAnswers.push_back(QUrl::fromLocalFile(path));
    presenter->beforeAnswer = [&](ORVExportSavePanel& panel) {
        // The tax export has no choice about obscuring, so the panel carries no extra view.
        EXPECT_EQ(panel.accessoryView(), nullptr);
        EXPECT_EQ(panel.allowedExtension(), QStringLiteral("txf"));
    };
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(processEventsUntil([&] { return title() == QStringLiteral("Export Complete") || !presenter->alerts.isEmpty(); }));
    EXPECT_EQ(presenter->alerts, QStringList());
    EXPECT_TRUE(contents(path).startsWith("V042")) << contents(path).toStdString();
}

// ---- Writing the files ----

class ExportAssistantWriteTests : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Calls the writing step directly, with no session, queue or panel. The destination may be a
    // file or a folder, and the files made inside a folder are named after Budget. Each document
    // holds its own index, so a test can tell which one went where.
    bool write(const QString& destination, int documents, orv::Error* error = nullptr)
    {
        ORVExportConfiguration configuration;
        configuration.exportFileName = QStringLiteral("Budget");
        configuration.destinationURL = QUrl::fromLocalFile(destination);
        QList<QByteArray> data;
        for (int index = 0; index < documents; ++index)
            data.append(QByteArray("document ") + QByteArray::number(index));
        return ORVExportAssistantActions::writeData(configuration, data, QStringLiteral("qif"), error);
    }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }

    // Leaves a file with known contents, so a test can tell whether it was overwritten or kept.
    static void touch(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("taken");
    }

    QTemporaryDir folder;
};

TEST_F(ExportAssistantWriteTests, SeveralDocumentsGoIntoTheFolderWithCountersWhereANameIsTaken)
{
    // This folder doesn't exist yet, so the write has to make it. The first document gets the
    // plain name and the second the counter 1.
    const QString fresh = folder.filePath(QStringLiteral("fresh"));
    ASSERT_TRUE(write(fresh, 2));
    EXPECT_EQ(contents(fresh + QStringLiteral("/Budget.qif")), QByteArray("document 0"));
    EXPECT_EQ(contents(fresh + QStringLiteral("/Budget 1.qif")), QByteArray("document 1"));

    const QString used = folder.filePath(QStringLiteral("used"));
    ASSERT_TRUE(QDir().mkdir(used));
    // With the plain name taken, both documents move up by one: document 0 goes to Budget 1.qif
    // and document 1 to Budget 2.qif. The file that was there is not overwritten.
    touch(used + QStringLiteral("/Budget.qif"));
    ASSERT_TRUE(write(used, 2));
    EXPECT_EQ(contents(used + QStringLiteral("/Budget.qif")), QByteArray("taken"));
    EXPECT_EQ(contents(used + QStringLiteral("/Budget 1.qif")), QByteArray("document 0"));
    EXPECT_EQ(contents(used + QStringLiteral("/Budget 2.qif")), QByteArray("document 1"));
}

TEST_F(ExportAssistantWriteTests, OneDocumentGoesToTheChosenFileOrIntoAChosenFolder)
{
    const QString file = folder.filePath(QStringLiteral("mine.qif"));
    // A single document replaces a file that was chosen by name, in contrast to the folder case,
    // where existing files are kept. If the destination is a folder, the file inside it takes its
    // name from the configuration.
    touch(file);
    ASSERT_TRUE(write(file, 1));
    EXPECT_EQ(contents(file), QByteArray("document 0"));
    ASSERT_TRUE(write(folder.path(), 1));
    EXPECT_EQ(contents(folder.filePath(QStringLiteral("Budget.qif"))), QByteArray("document 0"));
    // No documents: nothing to do.
    EXPECT_TRUE(write(folder.filePath(QStringLiteral("none.qif")), 0));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("none.qif"))));
}

TEST_F(ExportAssistantWriteTests, AFolderThatCannotBeMadeOrAFailedWriteIsReportedWithThePath)
{
    const QString plain = folder.filePath(QStringLiteral("Budget"));
    // A plain file sits where the folder should go. Two documents need a folder, so the write must
    // fail and leave the file's contents as they were.
    touch(plain);
    orv::Error error;
    EXPECT_FALSE(write(plain, 2, &error));
    // The path has to be in the message, so that the user can see which place could not be
    // written.
    EXPECT_TRUE(error.localizedDescription().contains(plain)) << error.localizedDescription().toStdString();
    EXPECT_EQ(contents(plain), QByteArray("taken"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Budget")});

    // Below a plain file nothing can be written, whoever runs the test.
    const QString below = plain + QStringLiteral("/inside.qif");
    // The error is reset so that the text checked next can only come from the second write.
    error = orv::Error();
    EXPECT_FALSE(write(below, 1, &error));
    EXPECT_TRUE(error.localizedDescription().contains(below)) << error.localizedDescription().toStdString();
}

} // namespace
