// The investment summary page in a window of the investment report book's engine, with its real
// calculations: the groups by account, type and risk and the totals as the page shows them; the
// grouping picker and the stored option (also when the store refuses it); sorting as a table of
// heading clicks; expanding with and without Alt and across groupings and refreshes; refreshes
// that supersede each other, a cancelled cash-flow calculation and late calls into a retired run;
// the printed page; and pictures of each state.
#include "Investments/Controllers/ORVInvestmentSummaryReportViewController.h"
#include "Investments/ORVInvestmentsModule.h"
#include "Investments/Presenters/ORVInvestmentSummaryReportChartAnswers.h"
#include "Investments/Presenters/ORVInvestmentSummaryReportPageReads.h"
#include "Reports/Public/ORVReportChartViews.h"
#include "app/Investments/InvestmentReportBook.h"
#include "app/Investments/InvestmentSummaryPageWindow.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestLayoutScrolling.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "Layout/Columns/ORVCLayoutColumnGroup.h"
#include "Layout/Rows/ORVCLayoutRowCell.h"
#include "Layout/Rows/ORVCLayoutRowPrimitive.h"
#include "MacOSSupport/Actions/ORVMCommand.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using apptest::processEventsUntil;
using investmenttest::InvestmentReportBook;
using investmenttest::SummaryPageWindow;

namespace {

using Group = ORVInvestmentSummaryReportROIContainer;
using Page = ORVInvestmentSummaryReportViewController;

// The module's environment with a keyboard the test holds, restored afterwards.
class SummaryPageKeyboard {
public:
    // The reader installed here captures this and returns the modifiers field at the moment of
    // asking, so a test changes the held keys by assigning to the field, with no second
    // registration.
    SummaryPageKeyboard()
    {
        environment.setKeyboardModifiers([this] { return modifiers; });
        ORVInvestmentsModule::registerModule(environment);
    }
    // The module is registered again with a default environment because the lambda above points
    // into this object and must not be reached once it is gone.
    ~SummaryPageKeyboard()
    {
        ORVApplicationEnvironment standard;
        ORVInvestmentsModule::registerModule(standard);
    }
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    ORVApplicationEnvironment environment;
};

} // namespace

// Walks one open page through its three groupings and compares the texts with the sample book's
// figures. The amounts tie together: cash 900 + 252 = 1,152 at the close, securities 150 + 1,450 =
// 1,600, and 1,152 + 1,600 = 2,752 is the grand total.
TEST(InvestmentSummaryReportPage, TheBookByAccountTypeAndRiskWithItsTotals)
{
    const auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    // setShared hands back the presenter it replaces, which is put back at the end. The window
    // lives in the inner block, so it is destroyed while the scripted presenter is still the
    // shared one.
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    {
        SummaryPageWindow report;
        ASSERT_TRUE(report.show(report.definition()));
        auto* page = report.page;
        EXPECT_EQ(page->reportTitle(), QStringLiteral("Investment Summary"));
        EXPECT_EQ(page->reportSubtitle(), QStringLiteral("3 investment accounts"));
        EXPECT_FALSE(page->shortDateRangeString().isEmpty());
        EXPECT_EQ(page->changeDataSetButtonTitle(), QStringLiteral("Grouped by Account"));
        EXPECT_EQ(report.shownNames(), (QStringList{"Brokerage", "Euro Brokerage", "Retirement"}));
        // Twelve items stand for the twelve months; the export test reads the same twelve bars as
        // rows 1 to 12, the last running from 12/1/26 to 1/1/27.
        EXPECT_EQ(page->timelineItems().size(), 12);
        struct Text {
            const char* key;
            const char* text;
        };
        // The grand totals join cash and securities: in 2,972 holds 1,360 of securities, which
        // leaves 1,612 of cash; out 1,760 holds Acme's 400, which leaves 1,360. Cash therefore
        // changes by 1,612 - 1,360 = 252, the amount expected for totalCashChangeText. The arrow
        // in the name heading is why the texts go through fromUtf8.
        for (const Text& t :
             {Text{"totalCashOpenText", "$900.00"}, Text{"totalCashChangeText", "$252.00"}, Text{"totalSecuritiesInText", "$1,360.00"},
              Text{"totalSecuritiesChangeText", "$1,450.00"}, Text{"grandTotalOpenText", "$1,050.00"},
              Text{"grandTotalInText", "$2,972.00"}, Text{"grandTotalOutText", "$1,760.00"}, Text{"grandTotalCloseText", "$2,752.00"},
              Text{"grandTotalChangeText", "$1,702.00"}, Text{"totalRealizedGainText", "$200.00"},
              Text{"totalUnrealizedGainText", "$340.00"}, Text{"totalOtherIncomeText", "$12.00"}, Text{"nameHeading", "Name ▲"},
              Text{"closeValueHeading", "Close"}})
            EXPECT_EQ(report.text(t.key), QString::fromUtf8(t.text)) << t.key;
        EXPECT_FALSE(page->ownerValueForKey(QStringLiteral("calculateComparisonAmounts")).toBool());
        // Without a comparison period the key answers an invalid variant, which differs from a
        // valid variant holding an empty string.
        EXPECT_FALSE(page->ownerValueForKey(QStringLiteral("shortComparisonDateRangeString")).isValid());
        const auto brokerage = report.shown(QStringLiteral("Brokerage"));
        ASSERT_TRUE(brokerage);
        EXPECT_EQ(brokerage->valueForKey(QStringLiteral("closeValueText")).toString(), QStringLiteral("$200.00"));
        // With false as the second argument just this group is toggled; its neighbours keep their
        // state.
        page->toggleSecuritiesOfGroup(orv::variantFromObject(brokerage), false);
        EXPECT_TRUE(brokerage->showChildren());
        // This has to stop the test on an empty list, since first() below requires at least one
        // element.
        ASSERT_GE(brokerage->securitySummaries().size(), 1) << "Acme's row under the account";
        const auto acme = brokerage->securitySummaries().first();
        EXPECT_EQ(acme->valueForKey(QStringLiteral("openSharesDescription")).toString(), QStringLiteral("10 SHS."));
        // Shares that left carry a minus sign: 10 at the start, 10 in and 15 out leave the 5 that
        // the export test finds as Acme's closing shares.
        EXPECT_EQ(acme->valueForKey(QStringLiteral("outSharesDescription")).toString(), QStringLiteral("-15 SHS."));
        report.picture("investment-summary-by-account");
        // The gain and income links are on.
        int links = 0;
        for (auto* link : report.window->window()->findChildren<QPushButton*>()) {
            if (link->text() == QLatin1String("Realized Gains") || link->text() == QLatin1String("Unrealized Gains")
                || link->text() == QLatin1String("Dividends and Other Income")) {
                EXPECT_TRUE(link->isEnabled()) << link->text().toStdString();
                ++links;
            }
        }
        // The count makes a missing or renamed link fail; the loop alone would pass if it matched
        // nothing.
        EXPECT_EQ(links, 3);

        // The grouping picker: "Account", "Type", "Risk" under the button.
        auto* button = [&]() -> QPushButton* {
            // findChildren also returns hidden widgets, so visibility is checked to get the button
            // the picker can be anchored to.
            for (auto* candidate : report.window->window()->findChildren<QPushButton*>())
                if (candidate->text() == QLatin1String("Grouped by Account") && candidate->isVisible())
                    return candidate;
            return nullptr;
        }();
        ASSERT_TRUE(button);
        page->showGroupingPicker(button);
        ASSERT_TRUE(page->groupingPopover());
        EXPECT_TRUE(page->groupingPopover()->isShown());
        // One call closes the picker, switches the shown groups and writes the option to the
        // store; the checks below take these in turn.
        page->chooseGrouping(Page::GroupByType);
        EXPECT_FALSE(page->groupingPopover()) << "choosing closes the picker";
        EXPECT_EQ(page->changeDataSetButtonTitle(), QStringLiteral("Grouped by Type"));
        EXPECT_EQ(report.shownNames(), (QStringList{"Mutual Fund", "Stock"}));
        EXPECT_TRUE(presenter->errors.isEmpty()) << presenter->errors.join(QStringLiteral("; ")).toStdString();
        // The option is read back through a new context, so the answer comes from the accounting
        // engine and not from what the page itself remembers.
        const auto reading =
            report.investments.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        // The optional keeps "nothing stored" apart from a stored number; grouping by type is
        // stored as 1.
        std::optional<qint64> stored;
        reading->performBlockAndWait([&] { stored = ORVInvestmentSummaryReportPageReads::storedGroupingOption(*reading); });
        EXPECT_EQ(stored, std::optional<qint64>(1));
        for (const auto& group : page->roiContainers())
            page->toggleSecuritiesOfGroup(orv::variantFromObject(group), false);
        report.picture("investment-summary-by-type");
        page->chooseGrouping(Page::GroupByRisk);
        EXPECT_EQ(page->changeDataSetButtonTitle(), QStringLiteral("Grouped by Risk"));
        EXPECT_EQ(report.shownNames(), (QStringList{"Growth", "Income"}));
        report.picture("investment-summary-by-risk");
    }
    ORVMSheetPresenter::setShared(previous);
}

TEST(InvestmentSummaryReportPage, SortingAsATableOfHeadingClicks)
{
    SummaryPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    auto* page = report.page;
    struct Click {
        const char* key;
        QStringList order;
        const char* heading;
        const char* headingText;
    };
    // The page opens sorted by name, ascending. The first click on another heading sorts ascending
    // and a second click on it reverses: the closing values are 80 for Retirement, 200 for
    // Brokerage and 1,320 for Euro Brokerage. The rows build on each other, so their order
    // matters.
    for (const Click& click : {Click{"closeValue", {"Retirement", "Brokerage", "Euro Brokerage"}, "closeValueHeading", "Close ▲"},
                               Click{"closeValue", {"Euro Brokerage", "Brokerage", "Retirement"}, "closeValueHeading", "Close ▼"},
                               Click{"name", {"Brokerage", "Euro Brokerage", "Retirement"}, "nameHeading", "Name ▲"}}) {
        page->toggleSortByKey(QString::fromLatin1(click.key));
        EXPECT_EQ(report.shownNames(), click.order) << click.key;
        EXPECT_EQ(report.text(click.heading), QString::fromUtf8(click.headingText));
    }
    EXPECT_EQ(report.text("closeValueHeading"), QStringLiteral("Close")) << "only the first key shows its direction";
    // A click puts a new entry at the front and leaves the older ones behind it, even for the same
    // key. The list therefore reads backwards through the clicks: name, closeValue descending,
    // closeValue ascending, and last the name order the page opened with.
    EXPECT_EQ(page->sortDescriptors(),
              (Page::SortDescriptors{{QStringLiteral("name"), true},
                                     {QStringLiteral("closeValue"), false},
                                     {QStringLiteral("closeValue"), true},
                                     {QStringLiteral("name"), true}}));
    page->toggleSortByKey(QStringLiteral("roi"));
    page->toggleSortByKey(QStringLiteral("irr"));
    // Untrimmed, the opening entry and five clicks would make six. The newest entry is in front,
    // so trimming drops the oldest ones, which have the least say in the order.
    ASSERT_EQ(page->sortDescriptors().size(), 4) << "five or more keep three before the new one";
    EXPECT_EQ(page->sortDescriptors().first().key, QStringLiteral("irr"));
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("sortedByIRR")).toBool());
    // The flag follows the first key alone; roi was clicked just before irr and has already lost
    // its mark.
    EXPECT_FALSE(page->ownerValueForKey(QStringLiteral("sortedByROI")).toBool());

    // Only the shown groups re-sort: the type groups keep their order until shown.
    const QList<Group::Ref> typesBefore = page->typeContainers();
    // The first click sorts by change ascending and the second one reverses it, which gives the
    // descending order expected below.
    page->toggleSortByKey(QStringLiteral("changeValue"));
    page->toggleSortByKey(QStringLiteral("changeValue"));
    EXPECT_EQ(report.shownNames(), (QStringList{"Brokerage", "Euro Brokerage", "Retirement"})) << "250, 220, 20";
    // The type groups are compared as a list with the one taken before the two clicks, so a
    // changed order or a replaced group would both show here.
    EXPECT_EQ(page->typeContainers(), typesBefore);
    for (const auto& group : page->roiContainers())
        page->toggleSecuritiesOfGroup(orv::variantFromObject(group), false);
    report.picture("investment-summary-by-change-descending");
}

TEST(InvestmentSummaryReportPage, AltExpandsEveryGroupAndExpansionOutlivesGroupingsAndRefreshes)
{
    // Declared before the window so that it is destroyed after it: the page is gone by the time
    // the module gets its standard environment back.
    SummaryPageKeyboard keyboard;
    SummaryPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    auto* page = report.page;
    // No set exists until something is first toggled; a caller has to allow for null here as well
    // as for an empty set.
    EXPECT_FALSE(page->expandedContainerIDs());
    // A sender whose object is not a group only makes the set.
    page->toggleSecuritiesOfGroup(QVariant(), false);
    ASSERT_TRUE(page->expandedContainerIDs());
    EXPECT_TRUE(page->expandedContainerIDs()->isEmpty());

    // Asks the page for its groups on each call, so the count follows the grouping and the run
    // shown at that moment.
    const auto expandedCount = [&] {
        int count = 0;
        for (const auto& group : page->roiContainers())
            count += group->showChildren() ? 1 : 0;
        return count;
    };
    keyboard.modifiers = Qt::AltModifier;
    // The same command object is sent twice. It carries the Retirement group, whose own state
    // decides the direction: collapsed, the Alt click expands the three groups; expanded, it
    // collapses them.
    const ORVMRepresentedObjectCommand click{orv::variantFromObject(report.shown(QStringLiteral("Retirement"))), QString()};
    page->toggleSecurities(click);
    EXPECT_EQ(expandedCount(), 3) << "Alt on a collapsed group expands all";
    page->toggleSecurities(click);
    EXPECT_EQ(expandedCount(), 0) << "and again collapses all";
    keyboard.modifiers = Qt::NoModifier;

    page->chooseGrouping(Page::GroupByType);
    // This group object is kept so that it can be compared with the one that takes its place after
    // the refresh.
    const auto stock = report.shown(QStringLiteral("Stock"));
    ASSERT_TRUE(stock);
    page->toggleSecuritiesOfGroup(orv::variantFromObject(stock), false);
    // Going to the accounts and back shows that a group expanded under one grouping is still
    // expanded when that grouping returns.
    page->chooseGrouping(Page::GroupByAccount);
    page->chooseGrouping(Page::GroupByType);
    ASSERT_TRUE(report.shown(QStringLiteral("Stock")));
    EXPECT_TRUE(report.shown(QStringLiteral("Stock"))->showChildren());
    ASSERT_TRUE(report.refreshAgain());
    ASSERT_TRUE(report.shown(QStringLiteral("Stock")));
    // The refresh replaces the group objects, so a flag held only in the old object would be lost.
    // The new group must be told that it is expanded, and Mutual Fund, which was never toggled,
    // must stay collapsed.
    EXPECT_NE(report.shown(QStringLiteral("Stock")), stock) << "new rows from the new run";
    EXPECT_TRUE(report.shown(QStringLiteral("Stock"))->showChildren()) << "still expanded after a refresh";
    EXPECT_FALSE(report.shown(QStringLiteral("Mutual Fund"))->showChildren());

    // A page opened again shows the groups by account, whatever was stored.
    SummaryPageWindow again;
    ASSERT_TRUE(again.show(again.definition()));
    EXPECT_EQ(again.page->changeDataSetButtonTitle(), QStringLiteral("Grouped by Account"));
    EXPECT_EQ(again.page->groupByOption(), Page::GroupByAccount);
}

// Follows three ways a run can end without its figures reaching the page: a newer refresh replaces
// it, its calculations are cancelled, or it is called after its time. The list of published names
// is the witness, since a wrong publication could be overwritten before the shown names are read.
TEST(InvestmentSummaryReportPage, RunsThatAreSupersededCancelledOrCalledLate)
{
    SummaryPageWindow report;
    // The first report covers one account, so the figures of the later refreshes can be told from
    // these by their names alone.
    ASSERT_TRUE(report.show(report.definition({report.investments.brokerageID})));
    ASSERT_EQ(report.shownNames(), QStringList{"Brokerage"});

    // Two refreshes in quick succession: only the second one's figures arrive.
    QList<QStringList> published;
    // The names are recorded at the moment of each signal, which catches a publication that a
    // later one hides. With the page as context object the connection ends when the page does.
    QObject::connect(report.page, &Page::figuresPublished, report.page, [&] { published.append(report.shownNames()); });
    // No events are processed between the two calls, so the second refresh replaces the first
    // while that one is still under way.
    report.page->refreshDataForReportRootConfiguration(report.definition({report.investments.retirementID}));
    report.page->refreshDataForReportRootConfiguration(report.definition());
    const QStringList all = {"Brokerage", "Euro Brokerage", "Retirement"};
    // Waiting for the full list alone could end too early; the page must also have settled before
    // the absence of Retirement's figures means anything.
    ASSERT_TRUE(processEventsUntil([&] { return published.contains(all) && report.settled(); }));
    EXPECT_FALSE(published.contains(QStringList{"Retirement"})) << "the superseded refresh published nothing";
    EXPECT_EQ(report.shownNames(), all);

    // A refresh whose calculations are cancelled before they start: the cash flows end unfinished,
    // and no security calculation is queued after them.
    const auto retired = report.page->currentRun();
    ASSERT_TRUE(retired);
    const qsizetype publishedBefore = published.size();
    // The suspended queue holds the new calculations back, so the cancellation is certain to reach
    // them before they start. The queue must run again afterwards, or the cancelled ones could not
    // drain and the page would not settle.
    report.window->queue->setSuspended(true);
    report.page->refreshDataForReportRootConfiguration(report.definition({report.investments.retirementID}));
    report.page->cancelAllCalculationOperationsIncludeChildren(false);
    report.window->queue->setSuspended(false);
    ASSERT_TRUE(processEventsUntil([&] { return report.settled(); }));
    // One more round of posted events gives a late publication the chance to arrive before the
    // count is compared.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(published.size(), publishedBefore) << "the cancelled refresh published no figures";
    EXPECT_EQ(report.shownNames(), all);
    // currentRun is now the cancelled run. Account groups are collected by the security
    // calculation, so an empty list shows that it did not follow the cancelled cash flows.
    EXPECT_TRUE(report.page->currentRun()->collected().accountGroups.isEmpty()) << "the security calculation never ran";

    // Late calls scripted into a retired run change nothing shown.
    ASSERT_NE(report.page->currentRun(), retired);
    // The calls play a whole security calculation in its order: an account, a holding in it, the
    // end of a lot and a successful finish. The finish is what could publish, so the sequence is
    // carried through to it.
    retired->securityDetailOperationBeginAccount(nullptr, QStringLiteral("Late"), QString(), QStringLiteral("late"), QStringLiteral("s"),
                                                 {});
    retired->securityDetailOperationBeginHolding(nullptr, QStringLiteral("Late Co"), QStringLiteral("LATE"), QStringLiteral("s"), 1, 1,
                                                 QStringLiteral("late"));
    retired->securityDetailOperationProcessEndLot(nullptr, QStringLiteral("s"), QStringLiteral("late"), {}, orv::Decimal(3), {}, {}, {});
    retired->securityDetailOperationDidFinishProcessing(nullptr, true);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(published.size(), publishedBefore) << "the retired run published nothing";
    EXPECT_EQ(report.shownNames(), all);
}

TEST(InvestmentSummaryReportPage, AGroupingTheStoreRefusesIsReportedAndStaysChosen)
{
    const auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    {
        SummaryPageWindow report;
        ASSERT_TRUE(report.show(report.definition()));
        // Set after the page has opened, so the refusal meets the write of the chosen grouping and
        // not the opening of the report.
        report.window->refuseCommits = true;
        report.page->chooseGrouping(Page::GroupByRisk);
        // One refused write gives exactly one error, so the failure is neither swallowed nor
        // reported twice.
        ASSERT_EQ(presenter->errors.size(), 1) << "the failed write is shown";
        EXPECT_FALSE(presenter->errors.first().trimmed().isEmpty());
        // The choice is not rolled back when the write fails: the groups and the button title stay
        // with risk although the store did not take it.
        EXPECT_EQ(report.shownNames(), (QStringList{"Growth", "Income"}));
        EXPECT_EQ(report.page->changeDataSetButtonTitle(), QStringLiteral("Grouped by Risk"));
    }
    ORVMSheetPresenter::setShared(previous);
}

// The groups table in the program's small window (a content pane 551 wide, its scroll bar
// included) shows every column up to IRR without scrolling sideways; in a narrower pane the page
// scrolls sideways and IRR is reached at the end, never cut off.
TEST(InvestmentSummaryReportPage, TheTableFitsTheSmallWindowAndNarrowerThePageScrollsSideways)
{
    SummaryPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    auto* area = qobject_cast<QScrollArea*>(report.page->view());
    ASSERT_TRUE(area);
    ORVMLayoutRootView* root = report.page->layoutRootView();
    ASSERT_TRUE(root);
    // Finds a heading by its full text, direction arrow included, and passes over hidden buttons
    // that have the same text.
    const auto shownHeading = [&](const QString& title) -> QAbstractButton* {
        for (QAbstractButton* button : area->widget()->findChildren<QAbstractButton*>())
            if (button->text() == title && button->isVisible())
                return button;
        return nullptr;
    };
    const struct {
        int width;
        bool scrollsSideways;
        const char* picture;
    } cases[] = {{551, false, "investment-summary-small-window"}, {420, true, "investment-summary-narrow-scrolled"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        report.window->window()->resize(c.width, 640);
        // A resize may take effect only after events are processed, so the loop waits for the
        // width before anything is measured.
        ASSERT_TRUE(apptest::processEventsUntil([&] { return report.window->window()->width() == c.width; }));
        // The headings must be in view vertically too, because the containment check below covers
        // the whole rectangle and not just its left and right edges.
        apptest::scrollPageTo(root, 0);
        QScrollBar* sideways = area->horizontalScrollBar();
        if (c.scrollsSideways) {
            EXPECT_GT(sideways->maximum(), 0) << "the rest of the table is reached by scrolling";
            sideways->setValue(sideways->maximum());
            ASSERT_TRUE(apptest::waitForPostedEvents());
            // The layout is marked as outdated and redone after the sideways scroll, so the
            // headings are measured at the places they have in the scrolled page.
            root->setNeedsPrimitiveLayout();
            root->updatePrimitiveLayoutIfNeeded();
            ASSERT_TRUE(apptest::waitForPostedEvents());
        } else {
            EXPECT_EQ(sideways->maximum(), 0) << "the table fits";
        }
        QStringList titles = {QStringLiteral("Change"), QStringLiteral("ROI"), QStringLiteral("IRR")};
        // Name is the first column, so it is expected in view only where nothing was scrolled; at
        // the far right end it may have left the viewport. The arrow is part of its text because
        // the page opens sorted by name.
        if (!c.scrollsSideways)
            titles.prepend(QStringLiteral("Name ▲"));
        for (const QString& title : titles) {
            SCOPED_TRACE(title.toStdString());
            QAbstractButton* heading = shownHeading(title);
            ASSERT_TRUE(heading);
            // The heading's place is translated into the viewport's coordinates, which takes the
            // scrolling into account. A heading that is cut off at an edge is then not contained
            // in the viewport's rectangle.
            const QRect shown(heading->mapTo(area->viewport(), QPoint(0, 0)), heading->size());
            EXPECT_TRUE(area->viewport()->rect().contains(shown))
                << "at " << shown.x() << ".." << shown.right() << " in a view " << area->viewport()->width() << " wide";
        }
        report.picture(c.picture);
    }
}

// The groups table's amounts and rates are as wide as their widest text, the bold group and total
// rows included, at a wide and at narrow sizes: no text is wider than its column, and the bold
// total figures stand apart, by 8 points where the page has room and never by less than 3.
TEST(InvestmentSummaryReportPage, EveryFigureFitsItsColumnAndTheBoldTotalsStandApart)
{
    SummaryPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    Group::Ref brokerage = report.shown(QStringLiteral("Brokerage"));
    ASSERT_TRUE(brokerage);
    // An expanded account adds a security's row, so the plain rows are measured along with the
    // bold group and total rows.
    report.page->toggleSecuritiesOfGroup(orv::variantFromObject(brokerage), false);
    ORVMLayoutRootView* root = report.page->layoutRootView();
    ASSERT_TRUE(root);
    // The gap is the least distance demanded between neighbouring totals at that width; a null
    // picture means that none is taken.
    const struct {
        int width;
        double gap;
        const char* picture;
    } cases[] = {{1400, 8, "investment-summary-wide-window"}, {551, 3, "investment-summary-small-window-totals"}, {420, 3, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        report.window->window()->resize(c.width, 860);
        ASSERT_TRUE(apptest::processEventsUntil([&] { return report.window->window()->width() == c.width; }));
        ASSERT_TRUE(apptest::waitForPostedEvents());
        root->updatePrimitiveLayoutIfNeeded();
        // The total row is looked up again at each width, so no pointer from an earlier layout is
        // used after the resize.
        auto* totals = dynamic_cast<ORVCLayoutRowPrimitive*>(report.page->heldRootPrimitive()->primitiveWithIdentifier("grand-total-row"));
        ASSERT_TRUE(totals);
        const ORVCLayoutColumnGroupPtr group = totals->columnGroup();
        ASSERT_TRUE(group);
        ASSERT_EQ(group->columnCount(), 9);
        // The drawn places of the total row's five figures, read before anything is measured again.
        QList<ORVCLayoutRect> figures;
        // Columns 2 to 6 hold the five amounts of the total row; the rates further right are
        // checked for width below but not for their distance.
        for (quint64 column = 2; column <= 6; ++column) {
            const ORVCLayoutRowCellPtr cell = totals->rowCellForColumnIndex(column);
            ASSERT_TRUE(cell && cell->primitive());
            figures.append(cell->primitive()->frame());
        }
        QList<double> widths;
        ASSERT_GE(group->columns().size(), 9) << "the figure columns read below";
        // Seven columns, 2 to 8, go into a list that starts at 0, so column c is found at index c
        // - 2 and column 8 at index 6.
        for (quint64 column = 2; column < 9; ++column)
            widths.append(group->columns().at(qsizetype(column))->computedWidth());
        int measured = 0;
        // The loop runs over a copy of the participants, so it does not depend on the group's own
        // list staying unchanged while rows are measured.
        for (ORVCLayoutColumnGroupParticipant* row : QList(group->allParticipants())) {
            if (!row->reportsUsedWidths())
                continue;
            for (quint64 column = 2; column < 9; ++column) {
                // A cell that spans several columns has no single column its text must fit, so it
                // is left out of the comparison.
                if (row->columnGroupColumSpanForColumnAtIndex(group.get(), column).length != 1)
                    continue;
                // The offered width of 100000 is far more than a figure needs, so the answer is
                // the width of the text itself and not of the column. Rounding up makes a text of,
                // say, 51.2 ask for 52.
                const double text = std::ceil(row->columnGroupUsedWidthForColumnAtIndex(group.get(), column, 100000));
                EXPECT_LE(text, widths.at(qsizetype(column - 2))) << "column " << column;
                ++measured;
            }
        }
        // Seven columns in six rows make 42, so more than six full rows' worth of cells must have
        // been compared; without this, a loop that skipped its rows would pass.
        EXPECT_GT(measured, 7 * 6) << "the heading, the groups, the securities and the totals were measured";
        // Starts at 1 because each figure is compared with the one to its left: the distance is
        // this one's left edge less the other's right edge, and a negative result would mean that
        // they overlap.
        for (qsizetype index = 1; index < figures.size(); ++index)
            EXPECT_GE(figures.at(index).minX() - figures.at(index - 1).maxX(), c.gap)
                << "between figures " << index - 1 << " and " << index;
        // The rows were just asked about a width of 100000, so the layout is redone at the real
        // width before the picture is taken.
        root->setNeedsPrimitiveLayout();
        root->updatePrimitiveLayoutIfNeeded();
        if (c.picture)
            report.picture(c.picture);
    }
}

// From the program's small window up, the groups table's columns and the gaps between them fit in
// its rows, inside the page's insets and their own panels': the gaps widen only as far as the rows
// have room, so the table never pushes into the page's right-hand inset; the rows end the same
// distance from the view's right edge at every width.
TEST(InvestmentSummaryReportPage, TheColumnsAndTheirGapsFitInTheRowsAtEveryWidth)
{
    SummaryPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    ORVMLayoutRootView* root = report.page->layoutRootView();
    ASSERT_TRUE(root);
    QSet<double> paddings;
    // The first width sets the reference, and the 89 that follow must match it. The inset itself
    // is not written down, so the test holds for another inset as long as it is constant.
    std::optional<double> rightInset;
    for (int width = 551; width <= 640; ++width) {
        SCOPED_TRACE(width);
        report.window->window()->resize(width, 640);
        ASSERT_TRUE(apptest::processEventsUntil([&] { return report.window->window()->width() == width; }));
        ASSERT_TRUE(apptest::waitForPostedEvents());
        root->updatePrimitiveLayoutIfNeeded();
        auto* totals = dynamic_cast<ORVCLayoutRowPrimitive*>(report.page->heldRootPrimitive()->primitiveWithIdentifier("grand-total-row"));
        ASSERT_TRUE(totals && totals->columnGroup());
        const ORVCLayoutColumnGroupPtr group = totals->columnGroup();
        // The distance from the end of the total row to the right edge of the root view; a row
        // grown too wide for its place would make it smaller.
        const double inset = root->width() - totals->frame().maxX();
        if (!rightInset)
            rightInset = inset;
        EXPECT_EQ(inset, *rightInset) << "gaps of " << group->columnPadding();
        paddings.insert(group->columnPadding());
    }
    // Both ends must occur between 551 and 640, or the constant inset would have been checked
    // without the gaps ever changing from 3 to 8.
    EXPECT_TRUE(paddings.contains(3) && paddings.contains(8)) << "the gaps widened from the least to the most";
}

TEST(InvestmentSummaryReportPage, NoInvestmentAccountShowsAnEmptyReport)
{
    SummaryPageWindow report;
    // The one account asked for is not an investment account, so the report is left with no
    // account at all.
    ASSERT_TRUE(report.show(report.definition({report.investments.book.checkingID})));
    EXPECT_EQ(report.page->reportSubtitle(), QStringLiteral("0 investment accounts"));
    EXPECT_TRUE(report.page->roiContainers().isEmpty());
    // The two totals behave differently here: the cash total is blank when there are no accounts,
    // while the grand total is still written as zero.
    EXPECT_EQ(report.text("totalCashOpenText"), QString()) << "no cash total without accounts";
    EXPECT_EQ(report.text("grandTotalCloseText"), QStringLiteral("$0.00"));
    EXPECT_FALSE(report.page->ownerValueForKey(QStringLiteral("hasGroups")).toBool()) << "the layout says there is nothing";
    report.picture("investment-summary-empty");
}

TEST(InvestmentSummaryReportPage, ThePrintedPageHoldsTheGroupsAndTotals)
{
    SummaryPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    // The directory and its files are removed when this goes out of scope, so the picture of the
    // page is copied elsewhere at the end.
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output.filePath(QStringLiteral("investment-summary.pdf")));
    // The size is in points, 72 to the inch: 612 by 792 is 8.5 by 11 inches, and margins of 36 are
    // half an inch. A fixed size keeps the printed page from depending on the machine's default
    // paper.
    printer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    orv::Error error;
    // A null operation means that printing could not be set up, and the reason is then in error.
    std::unique_ptr<ORVMLayoutPrintOperation> operation(report.page->printOperationWithSettings(&printer, &error));
    ASSERT_TRUE(operation) << error.debugDescription().toStdString();
    // Without this a print dialog could wait for a user who is not there.
    operation->setShowsPrintPanel(false);
    bool printed = false;
    operation->runOperationModalForWindow(
        nullptr, [&](ORVMLayoutPrintOperation*, bool success, void*) { printed = success; }, nullptr);
    // Read right after the call, with no events processed in between, so the completion callback
    // must have run before the call returned.
    ASSERT_TRUE(printed);
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(tool.isEmpty()) << "pdftotext is missing; install the packages of scripts/install-deps.sh";
    QProcess reader;
    // The final dash makes pdftotext write to standard output, and UTF-8 matches the decoding
    // below.
    reader.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), printer.outputFileName(), QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished(-1) && reader.exitCode() == 0);
    // simplified() turns line breaks and runs of spaces into single spaces, so a name of two words
    // is found however the tool spaced it.
    const QString text = QString::fromUtf8(reader.readAllStandardOutput()).simplified();
    // 2,752 is the closing grand total and 1,152 the closing cash, 900 + 252.
    for (const char* expected : {"Investment Summary", "Brokerage", "Euro Brokerage", "Retirement", "$2,752.00", "$1,152.00"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << " in: " << text.toStdString();
    const QString pages = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pages.isEmpty());
    QProcess drawer;
    // Draws the first page alone, at 72 dots per inch. With -singlefile the name gets no page
    // number, so the result is exactly first-page.png, the name copied below.
    drawer.start(pages,
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
                  QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), printer.outputFileName(),
                  output.filePath(QStringLiteral("first-page"))});
    ASSERT_TRUE(drawer.waitForFinished(-1) && drawer.exitCode() == 0);
    const QDir artefacts(QDir(QStringLiteral(TALLORA_TEST_ARTEFACTS)).filePath(QStringLiteral("app/Investments")));
    ASSERT_TRUE(artefacts.mkpath(QStringLiteral(".")));
    const QString target = artefacts.filePath(QStringLiteral("investment-summary-printed-page.png"));
    // QFile::copy does not overwrite an existing file, so the picture of an earlier run has to go
    // first.
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(output.filePath(QStringLiteral("first-page.png")), target));
}

TEST(InvestmentSummaryReportPage, ExportWritesTheBarsAndTheShownGroupsSecurities)
{
    SummaryPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    auto* page = report.page;
    EXPECT_TRUE(page->canExport());
    // Two sections are offered; horizontalBarChart is not among them but still has a name and can
    // be written when asked for, as the end of this test shows.
    EXPECT_EQ(page->fileExportControllerSectionIDsForType(nullptr, 0),
              (QVariantList{QStringLiteral("barChart"), QStringLiteral("securities")}));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("horizontalBarChart")),
              QStringLiteral("Horizontal Bar Chart Data"));
    // The sections share one writer, so the empty row between them becomes part of the text. Type
    // 0 separates the fields with commas and type 1 with tabs.
    const auto written = [&](qint64 type, const QStringList& sections) {
        ORVFTabularDataWriter writer(type);
        for (const QString& section : sections)
            page->fileExportControllerWriteSection(nullptr, section, type, writer);
        return writer.string().value_or(QString()).split(QLatin1Char('\n'));
    };
    const QStringList both = written(0, {QStringLiteral("barChart"), QStringLiteral("securities")});
    // Twenty-two rows: the bar chart's heading and its 12 months, an empty row, then 8 rows of
    // securities. The check comes first because at() needs an index within the list.
    ASSERT_GE(both.size(), 22);
    EXPECT_EQ(both.at(0), QStringLiteral("Start Date,End Date,Cash Asset,Security Asset,Cash Liability,Security Liability"));
    // The securities of the last month are the closing values of the three accounts, 200 + 1,320 +
    // 80 = 1,600.
    EXPECT_EQ(both.at(12), QStringLiteral("12/1/26,1/1/27,1152.00,1600.00,0.00,0.00"));
    EXPECT_EQ(both.at(13), QString()) << "one empty row between the sections";
    // Share counts through the report currency's security formatter (two decimals at least).
    EXPECT_EQ(
        both.mid(14),
        (QStringList{"Securities",
                     "Name,Symbol,Open Shares,Open Value,In Shares,In Amount,Out Shares,Out Value,Value Change,Close Value,Close Shares",
                     "Brokerage", "Acme,ACME,10.00,150.00,10.00,200.00,-15.00,400.00,250.00,200.00,5.00", "Euro Brokerage",
                     "Brio Fund,BRIO,0.00,0.00,100.00,1100.00,,,220.00,1320.00,100.00", "Retirement",
                     "Acme,ACME,0.00,0.00,2.00,60.00,,,20.00,80.00,2.00"}));
    EXPECT_EQ(written(0, {QStringLiteral("securities")}).first(), QStringLiteral("Securities")) << "alone it starts with its title";
    // Row 3 is the first security, after the section title, the column headings and the name of
    // the group.
    EXPECT_EQ(written(1, {QStringLiteral("securities")}).at(3),
              QStringLiteral("Acme\tACME\t10.00\t150.00\t10.00\t200.00\t-15.00\t400.00\t250.00\t200.00\t5.00"));

    page->chooseGrouping(Page::GroupByType);
    // The securities section follows the grouping on the page, so the same request now gives type
    // names in place of accounts.
    const QStringList byType = written(0, {QStringLiteral("securities")});
    EXPECT_TRUE(byType.contains(QStringLiteral("Mutual Fund")) && byType.contains(QStringLiteral("Stock")));
    EXPECT_FALSE(byType.contains(QStringLiteral("Brokerage")));
    // Not offered, written when asked: the chart lists with their shares.
    const QStringList charts = written(0, {QStringLiteral("horizontalBarChart")});
    EXPECT_TRUE(charts.contains(QStringLiteral("Stock,280.00,10.2%"))) << charts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(charts.contains(QStringLiteral("Cash,1152.00,41.9%")));
    EXPECT_TRUE(charts.contains(QStringLiteral("Value by Risk")));
}

TEST(InvestmentSummaryReportPage, TheChartsByTypeAndByRiskShowTheChartLists)
{
    SummaryPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    auto* page = report.page;
    ASSERT_TRUE(page->byTypeBarChartView() && page->byRiskBarChartView());
    EXPECT_TRUE(page->byTypeBarChartView()->dataSource());
    // false asks for the chart by type and true for the one by risk. The three bars are the two
    // types and the cash.
    const auto types = page->groupChartAnswers(false);
    ASSERT_EQ(types.numberOfBars(), 3);
    struct Bar {
        const char* label;
        double value;
        const char* share;
    };
    // The shares are of the closing total of 2,752: 280 is 10.17 and shown as 10.2%, 1,320 is
    // 47.97 and shown as 48% without a zero after the point, and 1,152 is 41.86 and shown as
    // 41.9%.
    const Bar expected[] = {{"STOCK", 280, "10.2%"}, {"MUTUAL FUND", 1320, "48%"}, {"CASH", 1152, "41.9%"}};
    for (qint64 bar = 0; bar < 3; ++bar) {
        EXPECT_EQ(types.labelForBar(bar), std::optional(QString::fromLatin1(expected[bar].label)));
        EXPECT_DOUBLE_EQ(types.valueForBar(bar), expected[bar].value);
        EXPECT_EQ(types.detailLabelForBar(bar), std::optional(QString::fromLatin1(expected[bar].share)));
    }
    // The tool tip keeps the group's name as it is written, while the bar's label is in capitals.
    EXPECT_EQ(types.toolTipForBar(0), std::optional(QStringLiteral("Stock\n$280.00\n10.2%")));
    EXPECT_EQ(types.colorName(), QStringLiteral("chart-generic-value-color"));
    const auto risks = page->groupChartAnswers(true);
    EXPECT_EQ(risks.labelForBar(0), std::optional(QStringLiteral("GROWTH")));
    EXPECT_EQ(risks.labelForBar(1), std::optional(QStringLiteral("INCOME")));
    EXPECT_EQ(risks.colorName(), QStringLiteral("chart-generic-value2-color"));
    report.window->window()->resize(1000, 860);
    report.picture("investment-summary-charts");

    // The printed page draws charts of its own; the screen's keep their data source.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    printer.setOutputFileName(output.filePath(QStringLiteral("charts.pdf")));
    orv::Error error;
    std::unique_ptr<ORVMLayoutPrintOperation> operation(page->printOperationWithSettings(&printer, &error));
    ASSERT_TRUE(operation);
    auto* printView = qobject_cast<ORVMLayoutPrintRootView*>(operation->view());
    ASSERT_TRUE(printView && printView->rootPrimitive());
    QList<QWidget*> charts;
    // The print layout holds its charts as widgets inside placeholder primitives. Walking the
    // primitives collects those widgets; a placeholder without a view is passed over.
    printView->rootPrimitive()->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
        if (auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive); placeholder && placeholder->view())
            charts.append(placeholder->view());
    });
    ASSERT_EQ(charts.size(), 3) << "the value chart and the charts by type and by risk";
    for (QWidget* chart : charts) {
        // The value chart and the two horizontal charts are different classes, so the cast tells
        // them apart. The printed widgets must be other objects than the screen's but take their
        // data from the same source.
        if (auto* values = qobject_cast<ORVBarChartView*>(chart)) {
            EXPECT_NE(values, page->barChartView());
            EXPECT_EQ(values->identifier(), QStringLiteral("bar-graph"));
            EXPECT_EQ(values->dataSource(), page->barChartView()->dataSource());
            continue;
        }
        auto* printed = qobject_cast<ORVHorizontalBarChartView*>(chart);
        ASSERT_TRUE(printed);
        EXPECT_NE(printed, page->byTypeBarChartView());
        EXPECT_NE(printed, page->byRiskBarChartView());
        // The charts by type and by risk are both compared with the data source of the screen's
        // chart by type, so one object has to serve both.
        EXPECT_EQ(printed->dataSource(), page->byTypeBarChartView()->dataSource());
    }
    // The operation is destroyed here on purpose, so the checks below see whether its end took
    // anything from the screen's charts. The printed widgets collected above must not be used
    // after this.
    operation.reset();
    EXPECT_TRUE(page->byTypeBarChartView()->dataSource()) << "the screen's chart keeps its data source";
    EXPECT_TRUE(page->barChartView()->dataSource() && page->barChartView()->delegate());
}
