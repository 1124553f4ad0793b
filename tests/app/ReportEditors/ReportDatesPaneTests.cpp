// The "Dates" pane as a person uses it: the named period, a custom interval with its anchor, fixed
// dates and the comparison with its count, chosen with the pop-ups and typed into the fields,
// pictures of each; the pane without a comparison; the report editors that can report over all
// data; and a refusal reaching the popover's Save.
#include "app/ReportEditors/ReportDateRangeTestSupport.h"
#include "app/Reports/ReportTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "ReportEditors/Controllers/ORVReportComparisonDateRangeEditorViewController.h"
#include "ReportEditors/Controllers/ORVReportDateRangeConfigurationEditorViewController.h"
#include "ReportEditors/Controllers/ORVReportDateRangeEditorViewController.h"
#include "ReportEditors/Presenters/ORVReportSemanticDateRanges.h"
#include "ReportEditors/Public/ORVPerReportEditors.h"

#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QMainWindow>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using daterangetest::day;
using daterangetest::describe;
using daterangetest::pinnedCalendar;
using RangePresenter = ORVReportDateRangeConfigurationEditorPresenter;
using Summary = ORVReportDateRangeCustomIntervalSummary;

namespace {

// The period is written into the configuration's own range and index objects. The comparison is
// switched on afterwards, so that applying the period cannot undo it.
std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration> spendingConfiguration(qint64 type)
{
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    ORVReportSemanticDateRanges::applySemanticDateType(type, *configuration->reportDateRange(),
                                                       *configuration->datePeriodIndexConfiguration(), ORVCAccountingFiscalBoundary());
    configuration->datePeriodIndexConfiguration()->setHasComparisonPeriod(true);
    return configuration;
}

// The pane in a window of its own size, shown.
struct PaneFixture {
    // Declared before the pane because members are built in this order and the pane's constructor
    // reads it. Tests look at this same object to see what the pane has written.
    std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration> configuration;
    ORVReportDateRangeEditorViewController pane;
    QWidget window;
    // Counts the notifications that report an edit. The edited flag is already set by loading, so
    // a rising count is what shows a new change.
    int edits = 0;

    // The bar range comes from the same configuration as the period, so the pane edits both parts
    // of one report.
    explicit PaneFixture(qint64 type, bool allowComparison = true)
        : configuration(spendingConfiguration(type)),
          pane(configuration, configuration->barDateRange(), allowComparison, pinnedCalendar(), ORVCAccountingFiscalBoundary())
    {
        pane.addEditedObserver([this](bool edited) { edits += edited ? 1 : 0; });
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pane.view());
        // The window takes the size its contents ask for, so the pictures show the pane as laid
        // out, not stretched.
        window.resize(window.sizeHint());
        window.show();
        // Typing and focus need a window that is really on screen. This is an EXPECT because a
        // constructor cannot contain an ASSERT, which returns from the function.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    ORVReportDateRangeConfigurationEditorViewController& range() { return *pane.dateRangeConfigurationEditorController(); }
    ORVReportComparisonDateRangeEditorViewController& comparison() { return *pane.comparisonDateRangeEditorController(); }
    // isVisibleTo asks whether the section would show along with the window, so the answer depends
    // on what the pane has hidden and not on the window's own state.
    bool sectionShown(RangePresenter::Section section) { return range().sectionView(section)->isVisibleTo(&window); }
    void render(const QString& name)
    {
        ASSERT_FALSE(apptest::renderWidget(&window, QStringLiteral("ReportEditors/") + name).picture.isEmpty());
    }

    // Chooses the pop-up's item with that tag as a click would.
    static void choose(QComboBox* popUp, qint64 tag)
    {
        // findData gives -1 for a tag the menu lacks. The check stops there, since setting index
        // -1 would clear the pop-up instead of choosing something.
        const int index = popUp->findData(QVariant::fromValue(tag));
        ASSERT_GE(index, 0) << tag;
        popUp->setCurrentIndex(index);
        // Setting the index from code does not emit activated, which Qt keeps for the user's own
        // choice; so it is sent by hand.
        emit popUp->activated(index);
    }
    // Selecting everything first makes the typed text replace the old value instead of adding to
    // it. Return finishes the editing, which is when the field's value is checked.
    static void typeInto(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

} // namespace

// Follows one choice through the whole pane: the pop-up changes the stored period, and the range
// label, the bar menu and the comparison's label have to come along.
TEST(ReportDatesPaneTests, ANamedPeriodShowsItsDatesAndTheBarIntervalsThatSuitIt)
{
    PaneFixture fixture(ORVReportSemanticDateType::CurrentMonth);
    EXPECT_EQ(fixture.pane.displayTitle(), QStringLiteral("Dates"));
    EXPECT_TRUE(fixture.pane.edited()) << "loading marks the pane, before the report editor observes it";
    auto& range = fixture.range();
    EXPECT_EQ(range.semanticDatePopUpButton()->currentData().toLongLong(), ORVReportSemanticDateType::CurrentMonth);
    EXPECT_FALSE(fixture.sectionShown(RangePresenter::CustomRangeOptionsSection));
    EXPECT_TRUE(fixture.sectionShown(RangePresenter::BarChartIntervalSection));
    EXPECT_EQ(range.currentRangeLabel()->text(),
              ORVReportDateRangeEditing::rangeText({day(2026, 3, 1), day(2026, 4, 1)}, pinnedCalendar()));
    // The count guards the two item texts below it. A month suits bars by day and by week.
    ASSERT_EQ(range.barChartIntervalPopUpButton()->count(), 2);
    EXPECT_EQ(range.barChartIntervalPopUpButton()->itemText(0), QStringLiteral("Day"));
    EXPECT_EQ(range.barChartIntervalPopUpButton()->itemText(1), QStringLiteral("Week"));

    // Last quarter: written at once, the result and the bar menu follow.
    const int before = fixture.edits;
    PaneFixture::choose(range.semanticDatePopUpButton(), ORVReportSemanticDateType::PreviousQuarter);
    EXPECT_GT(fixture.edits, before);
    // The configuration is read without a commit of the pane. Today is in the first quarter of
    // 2026, so last quarter is October to December 2025, ending at 1 January.
    EXPECT_EQ(describe(fixture.configuration->reportDateRange()->reportDatesForStartIndex(
                  fixture.configuration->datePeriodIndexConfiguration()->periodIndex(), 1, pinnedCalendar())),
              describe({day(2025, 10, 1), day(2026, 1, 1)}));
    // A quarter is too long for the month's list, so its first item changes from Day to Month.
    EXPECT_EQ(range.barChartIntervalPopUpButton()->itemText(0), QStringLiteral("Month"));
    EXPECT_FALSE(fixture.comparison().currentRangeLabel()->text().isEmpty());
    fixture.render(QStringLiteral("dates-pane-named-period"));
}

// Types a whole custom interval the way a person would, including a refused value and its
// correction, and checks the fields against the presenter behind them.
TEST(ReportDatesPaneTests, ACustomIntervalIsTypedWithItsAnchorAndOffset)
{
    PaneFixture fixture(ORVReportSemanticDateType::CurrentMonth);
    auto& range = fixture.range();
    PaneFixture::choose(range.semanticDatePopUpButton(), ORVReportSemanticDateType::CustomInterval);
    EXPECT_TRUE(fixture.sectionShown(RangePresenter::CustomRangeOptionsSection));
    EXPECT_TRUE(fixture.sectionShown(RangePresenter::CustomDateIntervalSection));
    EXPECT_TRUE(fixture.sectionShown(RangePresenter::AnchorIndexSection));
    // The anchor's title names the unit in use. The interval came from the current month, so it
    // speaks of months.
    EXPECT_EQ(range.customIntervalAnchorPopUpButton()->itemText(2), QStringLiteral("Start of Month"));

    // The last 3 months counted back from today, starting 4 months ago.
    PaneFixture::choose(range.customIntervalAnchorPopUpButton(), Summary::CountedBackFromToday);
    PaneFixture::typeInto(range.intervalField(), QStringLiteral("3"));
    // The field counts upwards while the presenter stores the past as negative, so 4 in the field
    // is -4 behind it.
    range.offsetField()->setValue(4);
    EXPECT_EQ(range.presenter().offsetIndex(), -4);
    EXPECT_EQ(range.anchorOptionSuffixLabel()->text(), QStringLiteral("months ago"));
    // Counting from today includes today, so the edge is 19 March. Four months earlier is 19
    // November 2025, and three months on from there the period ends at 19 February 2026.
    EXPECT_EQ(describe(range.presenter().reportDates()), describe({day(2025, 11, 19), day(2026, 2, 19)}));
    // One takes the singular, so the suffix has to follow the value as well as the unit. The 4 is
    // put back afterwards for the picture.
    range.offsetField()->setValue(1);
    EXPECT_EQ(range.anchorOptionSuffixLabel()->text(), QStringLiteral("month ago"));
    range.offsetField()->setValue(4);

    // Zero is refused in words under the fields and stays to be mended; the interval stays 3 and
    // the pane's commit refuses the field too.
    PaneFixture::typeInto(range.intervalField(), QStringLiteral("0"));
    // The refused 0 is visible in the field but never reaches the presenter, so field and
    // presenter differ until the text is mended.
    EXPECT_EQ(range.presenter().customIntervalSummary()->interval(), 3);
    EXPECT_EQ(range.fieldErrorText(), QStringLiteral("The interval must be at least 1"));
    fixture.render(QStringLiteral("dates-pane-interval-refused"));
    orv::Error refusal;
    // The presenter alone would accept this commit, as it still holds 3. The pane has to ask the
    // field too, or the user's 0 would be dropped in silence.
    EXPECT_FALSE(fixture.pane.applyEdits(&refusal));
    EXPECT_EQ(refusal.localizedDescription(), QStringLiteral("The interval must be at least 1"));
    // Typing an acceptable number is enough to clear the message.
    PaneFixture::typeInto(range.intervalField(), QStringLiteral("3"));
    EXPECT_TRUE(range.fieldErrorText().trimmed().isEmpty());
    fixture.render(QStringLiteral("dates-pane-custom-interval"));

    // Ending on a chosen day shows that day's field instead of the offset.
    PaneFixture::choose(range.customIntervalAnchorPopUpButton(), Summary::EndingOnDate);
    EXPECT_TRUE(fixture.sectionShown(RangePresenter::FixedEndDateSection));
    EXPECT_FALSE(fixture.sectionShown(RangePresenter::AnchorIndexSection));
    EXPECT_TRUE(range.fixedEndDateField()->isEnabled());
    fixture.render(QStringLiteral("dates-pane-custom-interval-fixed-end"));
    ASSERT_TRUE(fixture.pane.applyEdits(nullptr));
    EXPECT_TRUE(fixture.configuration->reportDateRange()->referenceDate().has_value());
}

// Covers both moments at which a backward range can be caught: when the date field is left, and
// when the pane commits while a bad date is still in it.
TEST(ReportDatesPaneTests, FixedDatesAreChosenInTheDateFieldsAndABackwardRangeIsRefused)
{
    PaneFixture fixture(ORVReportSemanticDateType::CurrentMonth);
    auto& range = fixture.range();
    PaneFixture::choose(range.semanticDatePopUpButton(), ORVReportSemanticDateType::CustomInterval);
    PaneFixture::choose(range.customOptionPopUpButton(), Summary::FixedStartAndEndDates);
    EXPECT_TRUE(fixture.sectionShown(RangePresenter::StartEndDatesSection));
    EXPECT_FALSE(fixture.sectionShown(RangePresenter::CustomDateIntervalSection));
    // The fields start with the current month, shown as its first and last day; the last is 31
    // March, not the 1 April that is stored.
    EXPECT_EQ(range.startDateField()->date(), QDate(2026, 3, 1));
    EXPECT_EQ(range.endDateField()->date(), QDate(2026, 3, 31));

    range.startDateField()->setDate(QDate(2026, 3, 2));
    // Setting a date from code does not finish the editing, so the signal is sent by hand as if
    // the user had left the field.
    emit range.startDateField()->editingFinished();
    // The start moves to 2 March, and the end stays at 1 April, the day after the last one shown.
    EXPECT_EQ(describe(range.presenter().reportDates()), describe({day(2026, 3, 2), day(2026, 4, 1)}));

    range.endDateField()->setDate(QDate(2026, 2, 1));
    emit range.endDateField()->editingFinished();
    // A refused date is replaced by the last good one while the message stays. The interval field
    // does the opposite and keeps its refused text.
    EXPECT_EQ(range.endDateField()->date(), QDate(2026, 3, 31)) << "the refused date is taken back";
    EXPECT_EQ(range.fieldErrorText(), QStringLiteral("The end date must be after the start date."));
    fixture.render(QStringLiteral("dates-pane-fixed-dates"));

    // A refused date still in the field when the pane commits stops the commit with its error.
    range.endDateField()->setDate(QDate(2026, 2, 1));
    orv::Error error;
    EXPECT_FALSE(fixture.pane.applyEdits(&error));
    EXPECT_EQ(error.code(), 2047);
    // The refused commit has no lasting effect: with a valid date in the field, the next one goes
    // through.
    range.endDateField()->setDate(QDate(2026, 3, 31));
    ASSERT_TRUE(fixture.pane.applyEdits(&error));
    EXPECT_TRUE(fixture.configuration->reportDateRange()->useFixedStartEndDates());
    // 2 to 31 March with both ends included is 30 days, and that is the interval of the stored
    // rule.
    EXPECT_EQ(fixture.configuration->reportDateRange()->recurrenceRule()->interval(), 30);
}

// The comparison has a commit of its own, which runs after the period's. The test builds a case
// where the two disagree about the index, so the order decides the stored result.
TEST(ReportDatesPaneTests, TheComparisonCountsPeriodsBackAndIsStoredLast)
{
    PaneFixture fixture(ORVReportSemanticDateType::CurrentMonth);
    auto& comparison = fixture.comparison();
    EXPECT_TRUE(comparison.comparisonSwitch()->isChecked());
    // The previous period needs no count, so the count's row is hidden until periods ago is
    // chosen.
    EXPECT_FALSE(comparison.customPeriodView()->isVisibleTo(&fixture.window));
    PaneFixture::choose(comparison.periodOptionPopUpButton(), ORVReportComparisonDateRangePresenter::PeriodsAgo);
    EXPECT_TRUE(comparison.customPeriodView()->isVisibleTo(&fixture.window));
    // The count starts at 1 for the previous period, and one step up makes it 2. Two months before
    // March is January, which is the range the label has to end with.
    comparison.stepUpButton()->click();
    EXPECT_EQ(comparison.countField()->text(), QStringLiteral("2"));
    EXPECT_EQ(comparison.frequencySuffixField()->text(), QStringLiteral("months ago"));
    EXPECT_TRUE(comparison.currentRangeLabel()->text().endsWith(
        ORVReportDateRangeEditing::rangeText({day(2026, 1, 1), day(2026, 2, 1)}, pinnedCalendar())));

    // The field refuses 0, and the presenter keeps 2. A single refused field in the comparison is
    // enough to stop the commit of the whole pane.
    PaneFixture::typeInto(comparison.countField(), QStringLiteral("0"));
    EXPECT_EQ(comparison.presenter().comparisonIndex(), 2);
    EXPECT_TRUE(comparison.fieldErrorText().startsWith(QStringLiteral("The count must be at least 1")));
    EXPECT_FALSE(fixture.pane.applyEdits(nullptr));
    // The 3 is mended here because the commits below would otherwise be refused, and it differs
    // from the 2 periods the custom interval would write.
    PaneFixture::typeInto(comparison.countField(), QStringLiteral("3"));
    fixture.render(QStringLiteral("dates-pane-comparison-count"));

    // A custom interval ending on a day sets the comparison to -2; the comparison's own commit
    // comes after it and replaces it.
    PaneFixture::choose(fixture.range().semanticDatePopUpButton(), ORVReportSemanticDateType::CustomInterval);
    PaneFixture::choose(fixture.range().customIntervalAnchorPopUpButton(), Summary::EndingOnDate);
    ASSERT_TRUE(fixture.pane.applyEdits(nullptr));
    // -3 is the typed count; -2 here would mean that the period's commit had come last.
    EXPECT_EQ(fixture.configuration->datePeriodIndexConfiguration()->comparisonPeriodIndex(), -3);
    EXPECT_TRUE(fixture.configuration->datePeriodIndexConfiguration()->hasComparisonPeriod());

    // Switching off clears the flag and leaves the -3, so the count is there when the comparison
    // is switched on again.
    comparison.comparisonSwitch()->click();
    ASSERT_TRUE(fixture.pane.applyEdits(nullptr));
    EXPECT_FALSE(fixture.configuration->datePeriodIndexConfiguration()->hasComparisonPeriod());
    EXPECT_EQ(fixture.configuration->datePeriodIndexConfiguration()->comparisonPeriodIndex(), -3);
}

// Where a report offers no comparison, the pane must not build its editor, and choosing another
// period must not rewrite what is stored about it.
TEST(ReportDatesPaneTests, WithoutAComparisonThePaneLeavesItAlone)
{
    PaneFixture fixture(ORVReportSemanticDateType::CurrentMonth, false);
    EXPECT_FALSE(fixture.pane.allowComparison());
    EXPECT_EQ(fixture.pane.comparisonDateRangeEditorController(), nullptr);
    // -5 is set after the pane has loaded and is a value that choosing a period would not produce,
    // so any write to the comparison would show.
    fixture.configuration->datePeriodIndexConfiguration()->setComparisonPeriodIndex(-5);
    PaneFixture::choose(fixture.range().semanticDatePopUpButton(), ORVReportSemanticDateType::NextMonth);
    ASSERT_TRUE(fixture.pane.applyEdits(nullptr));
    // Next month is period 1: the new period was stored, while the comparison beside it kept its
    // index and its flag.
    EXPECT_EQ(fixture.configuration->datePeriodIndexConfiguration()->periodIndex(), 1);
    EXPECT_EQ(fixture.configuration->datePeriodIndexConfiguration()->comparisonPeriodIndex(), -5);
    EXPECT_TRUE(fixture.configuration->datePeriodIndexConfiguration()->hasComparisonPeriod());

    // The pane passes the setting on to the period's editor; both are asked so that they cannot
    // drift apart.
    fixture.pane.setReportAcrossEntireDateRange(true);
    EXPECT_TRUE(fixture.range().reportAcrossEntireDateRange());
    EXPECT_TRUE(fixture.pane.reportAcrossEntireDateRange());
}

// Here the pane is reached through whole report editors, which decide whether it offers the switch
// for all data and whether it has a comparison.
TEST(ReportDatesPaneTests, TheEditorsThatReportOverAllDataShowTheSwitchAndStoreIt)
{
    auto configuration = std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
    configuration->setReportAcrossEntireDateRange(true);
    const auto definition = std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("Holdings"),
                                                                             ORVCAccountingSecuritySummaryReportType, configuration);
    ORVInvestmentSummaryReportEditorViewController editor(definition);
    // The calendar is set before the view is asked for, so the pane starts out with the pinned
    // today.
    editor.setDateCalendar(pinnedCalendar());
    QWidget* view = editor.view();
    ASSERT_FALSE(editor.reportConfigurationViewControllers().isEmpty());
    // The panes are listed by their base type, so the cast also proves that the first one is the
    // dates pane.
    auto* dates = dynamic_cast<ORVReportDateRangeEditorViewController*>(editor.reportConfigurationViewControllers().constFirst());
    ASSERT_NE(dates, nullptr) << "the dates pane is the first segment";
    EXPECT_EQ(editor.segmentButton(0)->text(), QStringLiteral("Dates"));
    EXPECT_TRUE(dates->allowHidingDateConfiguration());
    EXPECT_TRUE(dates->reportAcrossEntireDateRange());
    EXPECT_FALSE(dates->allowComparison());
    auto* range = dates->dateRangeConfigurationEditorController();
    EXPECT_TRUE(range->reportOnAllDataSwitch()->isChecked());
    EXPECT_FALSE(range->sectionView(RangePresenter::SemanticDateSection)->isVisibleTo(view));
    // The size is checked first because the last element of an empty list may not be read.
    ASSERT_GE(range->presenter().barChartFrequencies().size(), 1) << "the longest frequency last";
    EXPECT_EQ(range->presenter().barChartFrequency(), range->presenter().barChartFrequencies().constLast());
    view->resize(view->sizeHint());
    view->show();
    ASSERT_FALSE(apptest::renderWidget(view, QStringLiteral("ReportEditors/dates-pane-all-data-investment-summary")).picture.isEmpty());

    // Clicking the switch off brings the period's sections back at once; the configuration is
    // checked after the commit below.
    range->reportOnAllDataSwitch()->click();
    EXPECT_TRUE(range->sectionView(RangePresenter::SemanticDateSection)->isVisibleTo(view));
    ASSERT_TRUE(editor.applyEdits(nullptr));
    // The result is read from the editor's own configuration, not from the one handed in at the
    // start.
    const auto* stored = dynamic_cast<ORVCAccountingReportPortfolioConfiguration*>(editor.configuration().get());
    ASSERT_NE(stored, nullptr);
    EXPECT_FALSE(stored->reportAcrossEntireDateRange());

    // The interval report's editor has no comparison; the category report's has one.
    const auto spending =
        std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("Spending"), ORVCAccountingCategorySpendingReportType,
                                                         spendingConfiguration(ORVReportSemanticDateType::CurrentMonth));
    // The same report is opened twice, and the option alone decides whether there is a comparison.
    // It is set before the view is asked for, because the pane is made with or without its
    // comparison.
    for (bool suppress : {false, true}) {
        ORVCategorySpendingReportEditorViewController categories(spending);
        categories.setSuppressDateComparisonOption(suppress);
        categories.setDateCalendar(pinnedCalendar());
        // Called for its effect: the list of panes is read right after it, and the view itself is
        // not needed here.
        categories.view();
        ASSERT_GE(categories.reportConfigurationViewControllers().size(), 1) << "the dates pane first";
        auto* pane = dynamic_cast<ORVReportDateRangeEditorViewController*>(categories.reportConfigurationViewControllers().constFirst());
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->allowComparison(), !suppress);
    }
}

// Takes a refusal all the way from a field to the popover's Save. The popover must stay open, and
// the error must be shown exactly once.
TEST(ReportDatesPaneTests, ARefusedCommitKeepsThePopoverOpenWithTheErrorInWords)
{
    reporttest::Book book;
    auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    // The shared presenter is swapped for one that records errors instead of showing sheets. The
    // previous one is kept and put back at the end, because it is shared by the whole process.
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    reporttest::EngineWindow window{book.document.accountingEngine()};
    auto* page = new ORVViewController;
    auto* pageView = new QWidget;
    pageView->resize(900, 640);
    page->setView(pageView);
    // The popover needs a page to hang on, so the window is given one and shown before the popover
    // is presented relative to it.
    window.setContentViewController(page);
    window.window()->resize(900, 640);
    window.showWindow();

    const auto definition =
        std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("Unsaved"), ORVCAccountingCategorySpendingReportType,
                                                         spendingConfiguration(ORVReportSemanticDateType::CurrentMonth));
    auto* editor = new ORVCategorySpendingReportEditorViewController(definition);
    editor->setAccountingContext(book.context);
    editor->setDateCalendar(pinnedCalendar());
    // A QPointer turns null when the popover is deleted, so the checks below can ask whether it
    // still exists after Save.
    QPointer<ORVMPopoverViewController> popover = new ORVMPopoverViewController(editor, page);
    // As the popover's child, the editor is deleted together with it.
    editor->setParent(popover);
    popover->presentRelativeToRect(QRect(400, 8, 60, 24), page->view(), Qt::BottomEdge);
    // The popover appears while events are processed, so the test waits until the editor's view is
    // loaded and the popover is on screen.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return editor->isViewLoaded() && popover->popover() && popover->popover()->isShown(); }));

    ASSERT_GE(editor->reportConfigurationViewControllers().size(), 1) << "the dates pane first";
    auto* dates = dynamic_cast<ORVReportDateRangeEditorViewController*>(editor->reportConfigurationViewControllers().constFirst());
    ASSERT_NE(dates, nullptr);
    auto& range = *dates->dateRangeConfigurationEditorController();
    PaneFixture::choose(range.semanticDatePopUpButton(), ORVReportSemanticDateType::CustomInterval);
    // The buttons appear once something has been edited, so there would be no Save to press
    // without the choice above.
    EXPECT_TRUE(popover->showButtons()) << "a choice in the pane is an edit";
    // Zero typed into the interval and Save pressed while the field still has the focus.
    range.intervalField()->setFocus();
    range.intervalField()->selectAll();
    // No Return is pressed, unlike in typeInto, so the field has not yet checked its text when
    // Save is chosen. The commit has to pick up the pending 0 by itself.
    QTest::keyClicks(range.intervalField(), QStringLiteral("0"));
    popover->selectRightButton();
    EXPECT_TRUE(popover && popover->popover() && popover->popover()->isShown());
    // Exactly one error: a refusal reported by both the field and the popover would show up here
    // as two.
    ASSERT_EQ(presenter->errors.size(), 1);
    EXPECT_TRUE(presenter->errors.constFirst().startsWith(QStringLiteral("The interval must be at least 1")))
        << presenter->errors.constFirst().toStdString();
    // The animation is brought to its end first, so the picture does not catch the popover
    // halfway.
    popover->finishViewAnimation();
    ASSERT_FALSE(apptest::renderWidget(window.window(), QStringLiteral("ReportEditors/dates-pane-in-popover")).picture.isEmpty());
    if (popover && popover->popover())
        popover->popover()->close();
    ORVMSheetPresenter::setShared(previous);
}

// Walks through the pane with Tab alone and collects what receives the focus, so a control left
// out of the tab chain is noticed.
TEST(ReportDatesPaneTests, EveryControlOfTheCustomIntervalIsReachedWithTheTabKey)
{
    PaneFixture fixture(ORVReportSemanticDateType::CurrentMonth);
    auto& range = fixture.range();
    PaneFixture::choose(range.semanticDatePopUpButton(), ORVReportSemanticDateType::CustomInterval);
    fixture.window.activateWindow();
    // Keyboard focus belongs to the active window, so the walk cannot begin before this one is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fixture.window));
    range.semanticDatePopUpButton()->setFocus(Qt::TabFocusReason);
    QSet<QWidget*> reached;
    // Tab goes round in a circle, so the loop needs a limit. Thirty presses are well above the
    // nine controls looked for, and the set ignores repeated visits.
    for (int press = 0; press < 30 && QApplication::focusWidget(); ++press) {
        QWidget* focused = QApplication::focusWidget();
        // A spin box or date field takes the focus through its line edit.
        reached << (focused->parentWidget() && qobject_cast<QAbstractSpinBox*>(focused->parentWidget()) ? focused->parentWidget()
                                                                                                        : focused);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    // These are the controls shown for a custom interval counted from an anchor. The comparison's
    // count is not among them, since it stays hidden for the previous period.
    const QList<QWidget*> expected{
        range.semanticDatePopUpButton(),     range.customOptionPopUpButton(),         range.intervalField(),
        range.customFrequencyPopUpButton(),  range.customIntervalAnchorPopUpButton(), range.offsetField(),
        range.barChartIntervalPopUpButton(), fixture.comparison().comparisonSwitch(), fixture.comparison().periodOptionPopUpButton()};
    // The set records that a control was reached, not when, so the order of the tab chain is left
    // open.
    for (QWidget* control : expected)
        EXPECT_TRUE(reached.contains(control)) << control->objectName().toStdString();
}
