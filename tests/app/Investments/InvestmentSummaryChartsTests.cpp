// The investment summary's value chart and its drill-downs on the investment report book: the
// stacked bars of 2026 by month (values, colours, tool tips, sections, labels) and of December by
// day (month section, weekend shading); clicking a value bar, a bar of the charts by type and by
// risk, a group and a security row, each opening a narrower report or beeping when it would show
// what the page shows; the gain and income figures opening the capital gains report on a copy of
// the configuration and the watch list; pictures of the charts and of the opened reports.
#include "Investments/Controllers/ORVInvestmentSummaryReportViewController.h"
#include "Investments/Presenters/ORVInvestmentSummaryReportChartAnswers.h"
#include "Investments/Presenters/ORVInvestmentSummaryReportDrillDowns.h"
#include "Reports/Public/ORVReportChartViews.h"
#include "Reports/Public/ORVReportTimelineController.h"
#include "app/Investments/InvestmentReportBook.h"
#include "app/Investments/InvestmentSummaryPageWindow.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelWidget.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

using investmenttest::SummaryPageWindow;

namespace {

using Group = ORVInvestmentSummaryReportROIContainer;
using Page = ORVInvestmentSummaryReportViewController;
using Portfolio = ORVCAccountingReportPortfolioConfiguration;

// Stands at the end of every chain and records where the page asked to go.
class SummaryDrillDownRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    // Takes over as application delegate for its lifetime and keeps the one it replaced for the
    // destructor to put back. The tests declare it ahead of the page window, so by reverse
    // destruction the window goes first and no page outlives the delegate it reports to.
    SummaryDrillDownRecorder() : m_previous(ORVMActionRouter::applicationDelegate()) { ORVMActionRouter::setApplicationDelegate(this); }
    ~SummaryDrillDownRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    QList<ORVDisplayableItem> items;
    // Only notes the request, in the order of arrival, and opens nothing. A test that wants to
    // look at the opened report has to take its definition from here and show it itself.
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        items.append(item);
        return true;
    }
    // The report of the last item asked for (none for another kind of item).
    ORVCAccountingReportDefinitionRef lastReport() const
    {
        // The empty check comes first because last() may not be called on an empty list.
        return items.isEmpty() ? nullptr : ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(items.last());
    }
    std::shared_ptr<Portfolio> lastConfiguration() const
    {
        // The cast gives null both when there is no report and when its configuration is of
        // another class. Callers therefore assert the result or hand it to the set helpers below,
        // which accept null.
        const auto report = lastReport();
        return std::dynamic_pointer_cast<Portfolio>(report ? report->configuration() : nullptr);
    }

private:
    ORVMResponder* m_previous;
};

// Counts beeps while it lives.
class SummaryDrillDownBeeps {
public:
    // The hook captures this object's address, so the counter has to stay where it was built until
    // the destructor puts the former hook back. The count is declared before m_previous and so is
    // already zero when the hook is installed.
    SummaryDrillDownBeeps() : m_previous(ORVMSetBeepHook([this] { ++count; })) {}
    ~SummaryDrillDownBeeps() { ORVMSetBeepHook(m_previous); }
    int count = 0;

private:
    ORVMBeepHook m_previous;
};

// Folds three cases into an empty set: no configuration, no security configuration and no list of
// IDs. Comparing the result with a named set thus also fails cleanly when the drill-down made no
// configuration at all.
QSet<QString> includedSecurities(const std::shared_ptr<Portfolio>& configuration)
{
    const auto securities = configuration ? configuration->securityConfiguration() : nullptr;
    return securities ? securities->includedSecurityIDs().value_or(QSet<QString>()) : QSet<QString>();
}

// The same folding for the accounts. The tests compare the result either with a single account,
// for a narrowed report, or with the accounts of the starting configuration, for one that should
// keep them.
QSet<QString> includedAccounts(const std::shared_ptr<Portfolio>& configuration)
{
    const auto accounts = configuration ? configuration->sourceAccounts() : nullptr;
    return accounts ? accounts->includedAccountIDs().value_or(QSet<QString>()) : QSet<QString>();
}

// Treats an absent answer like an empty one, so a test can ask for no shading without caring which
// of the two the chart's source returns.
QSet<qint64> setOf(const std::optional<QSet<qint64>>& indexes)
{
    return indexes.value_or(QSet<qint64>());
}

// Wraps a configuration in a summary definition, which lets a test show a drill-down's result, or
// a configuration built by hand, as a report of its own.
ORVCAccountingReportDefinitionRef summaryOf(const std::shared_ptr<Portfolio>& configuration)
{
    return Portfolio::securitySummaryReportForConfiguration(configuration);
}

// The shown widget of the class with the text, once the layout shows it.
template <typename Widget>
Widget* shownWithText(SummaryPageWindow& report, const QString& text)
{
    // Stays null until a visible widget matches, and that is also what the caller gets if the wait
    // ends without one. If several match in the same pass, the last one found wins.
    Widget* found = nullptr;
    apptest::processEventsUntil([&] {
        for (auto* widget : report.window->window()->findChildren<Widget*>())
            if (widget->text() == text && widget->isVisible())
                found = widget;
        return found != nullptr;
    });
    return found;
}

QPushButton* buttonTitled(SummaryPageWindow& report, const QString& title)
{
    return shownWithText<QPushButton>(report, title);
}

// Clicks the link of a name of the table ("group-name" or "security-name") as the user would.
bool clickName(SummaryPageWindow& report, const QString& link, const QString& name)
{
    // The search is repeated while events are processed because the table's panels may be laid out
    // after the call that changed the page. It needs the link's identifier as well as the name,
    // since the name alone does not tell a group from a security row.
    ORVMLayoutPanelWidget* found = nullptr;
    apptest::processEventsUntil([&] {
        for (auto* widget : report.window->window()->findChildren<ORVMLayoutPanelWidget*>()) {
            ORVMLayoutPanelPrimitive* panel = widget->panel();
            if (!panel || panel->identifier() != link || !widget->isVisible())
                continue;
            // The row is read by key rather than by class, so one helper serves both groups and
            // security rows. An object without key-value coding casts to null and is passed over.
            const auto row = std::dynamic_pointer_cast<orv::KeyValueCoding>(orv::objectFromVariant(panel->representedObject()));
            if (row && row->valueForKey(QStringLiteral("name")).toString() == name)
                found = widget;
        }
        return found != nullptr;
    });
    if (!found)
        return false;
    // The point is in the widget's own coordinates: 4 from the left edge and halfway down, so (4,
    // 10) in a panel 20 high. Staying near the left edge keeps the click inside even a narrow
    // panel.
    QTest::mouseClick(found, Qt::LeftButton, {}, QPoint(4, found->height() / 2));
    return true;
}

} // namespace

// Questions the chart through its data source, the way the chart itself does when drawing, so the
// values, colours and texts are checked without reading pixels. Group 11 is December, as groups
// count from 0.
TEST(InvestmentSummaryCharts, TheValueChartStacksTheFourTotalsOfEachMonth)
{
    SummaryPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    auto* page = report.page;
    ORVBarChartView* chart = page->barChartView();
    ASSERT_TRUE(chart);
    const auto source = chart->dataSource();
    ASSERT_TRUE(source && chart->delegate());
    ASSERT_EQ(source->numberOfBarGroups(chart), 12);
    EXPECT_EQ(source->numberOfBarsPerBarGroup(chart), 1);
    EXPECT_EQ(source->numberOfSectionsForBar(chart, 11), 4);
    // December: cash 1,152, securities 1,600, no liabilities.
    const double december[] = {1152, 1600, 0, 0, 0};
    // Runs one index past the four sections on purpose: section 4 has to answer 0 instead of
    // failing. The four real ones stack to 1,152 + 1,600 = 2,752.
    for (qint64 section = 0; section < 5; ++section)
        EXPECT_DOUBLE_EQ(source->valueForBarGroup(chart, 11, 0, section), december[section]) << section;
    // In the order of the sections: cash, securities, cash liability, security liability. The
    // index ties each colour to the value checked above, so swapping two sections in one place
    // only would show here.
    const char* colours[] = {"chart-cash-asset-color", "chart-security-asset-color", "chart-cash-liability-color",
                             "chart-security-liability-color"};
    for (qint64 section = 0; section < 4; ++section) {
        // A name the assets don't know has to stop the test here, because the result is
        // dereferenced on the next step.
        const auto named = ORVMAssets::colorNamed(QString::fromLatin1(colours[section]));
        ASSERT_TRUE(named) << colours[section];
        EXPECT_EQ(source->colorForBarGroup(chart, 11, 0, section), *named) << colours[section];
    }
    EXPECT_EQ(source->colorForBarGroup(chart, 11, 0, 4), QColor(Qt::lightGray)) << "a fifth section is light grey";
    EXPECT_EQ(source->barKindForBarGroup(chart, 11, 0, 1), 0);
    // The tool tip has its own order, with the market value first and the security liability ahead
    // of the cash liability, unlike the sections. All four lines appear even where the amount is
    // zero.
    EXPECT_EQ(source->tooltipForBarGroup(chart, 11, 0, 1),
              std::optional(QStringLiteral("Market value: $1,600.00\nCash: $1,152.00\nSecurity liability: $0.00\nCash liability: $0.00")));
    // A break marks the first bar of a new section. All twelve bars lie in 2026, so only index 0
    // is one, and the label of that section is the year.
    EXPECT_EQ(setOf(source->indicesForBackgroundSectionsBreaks(chart)), QSet<qint64>{0}) << "the year begins with January";
    EXPECT_EQ(source->labelForBackgroundSectionIndex(chart, 0), QStringLiteral("2026"));
    EXPECT_TRUE(setOf(source->indicesForXLabelsBackgrounds(chart)).isEmpty()) << "no shading under monthly bars";

    // The x-axis labels are the timeline's month labels in the document's calendar and fiscal year.
    const auto reading =
        report.investments.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    ORVCAccountingFiscalBoundary fiscal;
    // The boundary is read inside the context's block, and the call waits for it. That is why the
    // result can be captured by reference and used straight afterwards.
    reading->performBlockAndWait([&] { fiscal = ORVAccountingContextUIState::fiscalBoundary(*reading); });
    QStringList labels;
    ASSERT_EQ(page->timelineItems().size(), 12);
    // Each label is compared with what the timeline gives for the same dates, and the whole row
    // with fixed initials afterwards. The second check is needed because a mistake inside the
    // shared label function would pass the first.
    for (qint64 group = 0; group < 12; ++group) {
        const auto& bar = *page->timelineItems().at(group);
        const QString expected = ORVReportTimelineController::barChartXAxisLabel(bar.startDate(), bar.endDate(), orv::CalendarUnitMonth,
                                                                                 page->calendar(), fiscal);
        EXPECT_EQ(source->xAxisLabelForBarGroup(chart, group), expected) << group;
        labels << expected;
    }
    EXPECT_EQ(labels, (QStringList{"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"})) << "the months' initials";
    report.picture("investment-summary-value-chart");
}

// Covers two kinds of emptiness: answers built from no bars at all, and a page whose account holds
// no investments and still has its bars.
TEST(InvestmentSummaryCharts, WithoutBarsTheValueChartHasNothingToShow)
{
    ORVInvestmentSummaryReportValueChartAnswers::Setting setting;
    setting.barFrequency = qint64(orv::CalendarUnitDay);
    setting.xAxisUnit = qint64(orv::CalendarUnitDay);
    // With an empty list, index 0 is already out of range. The answers must then be an empty
    // label, no tool tip and a value of 0, without reaching into the list.
    const ORVInvestmentSummaryReportValueChartAnswers none({}, setting);
    EXPECT_EQ(none.numberOfBarGroups(), 0);
    EXPECT_TRUE(none.indicesForBackgroundSectionsBreaks().isEmpty());
    EXPECT_TRUE(none.indicesForXLabelsBackgrounds().isEmpty());
    EXPECT_EQ(none.labelForBackgroundSectionIndex(0), QString());
    EXPECT_EQ(none.tooltipForBarGroup(0), std::nullopt);
    EXPECT_DOUBLE_EQ(none.valueForBar(0, 0), 0);

    SummaryPageWindow report;
    ASSERT_TRUE(report.show(report.definition({report.investments.book.checkingID})));
    // The report on the checking account alone keeps one bar for each timeline item. Its totals
    // are zero rather than missing, so the chart draws an empty period instead of losing its axis.
    const auto shown = report.page->valueChartAnswers();
    EXPECT_EQ(shown.numberOfBarGroups(), report.page->timelineItems().size());
    for (qint64 group = 0; group < shown.numberOfBarGroups(); ++group)
        for (qint64 section = 0; section < 4; ++section)
            EXPECT_DOUBLE_EQ(shown.valueForBar(group, section), 0) << "no investment account has no value";
    report.picture("investment-summary-value-chart-empty");
}

TEST(InvestmentSummaryCharts, ClickingAMonthOpensTheSummaryOfItsDays)
{
    SummaryDrillDownRecorder recorder;
    SummaryDrillDownBeeps beeps;
    SummaryPageWindow report;
    // Declared outside the inner block because the second half shows this definition. The pointers
    // to the yearly chart end with the block, and the chart is fetched again after the page has
    // changed.
    ORVCAccountingReportDefinitionRef december;
    {
        ASSERT_TRUE(report.show(report.definition()));
        ORVBarChartView* chart = report.page->barChartView();
        ASSERT_TRUE(chart && chart->delegate());
        EXPECT_TRUE(chart->respondsToMouseEvents()) << "the screen's chart takes clicks";
        // A click on December's bar as drawn.
        chart->repaint();
        // The bars' rectangles come from drawing, so the forced repaint has to come before they
        // are read. Without it the list could still be empty or belong to an earlier state.
        ASSERT_EQ(chart->barRectValues().size(), 12);
        const auto& decemberBar = chart->barRectValues().at(11);
        // The click aims at the second section, the securities at 1,600. The liability sections
        // are zero in December and have no height to hit.
        ASSERT_TRUE(decemberBar && !decemberBar->isEmpty() && decemberBar->first().size() > 1);
        QTest::mouseClick(chart, Qt::LeftButton, {}, decemberBar->first().at(1).center().toPoint());
        ASSERT_EQ(recorder.items.size(), 1);
        EXPECT_EQ(beeps.count, 0);
        december = recorder.lastReport();
        ASSERT_TRUE(december);
        EXPECT_EQ(december->reportName(), QStringLiteral("Investment Summary"));
        EXPECT_EQ(december->reportType(), ORVCAccountingSecuritySummaryReportType);
        const auto configuration = recorder.lastConfiguration();
        ASSERT_TRUE(configuration && configuration->reportDateRange() && configuration->barDateRange());
        const auto& period = *configuration->reportDateRange();
        ASSERT_TRUE(period.recurrenceRule());
        EXPECT_EQ(period.recurrenceRule()->frequency(), qint64(orv::CalendarUnitDay));
        // The opened period is counted in days, not as one month: from 1 December to 1 January are
        // 31 days.
        EXPECT_EQ(period.recurrenceRule()->interval(), 31);
        EXPECT_TRUE(period.useFixedStartEndDates());
        ASSERT_GE(report.page->timelineItems().size(), 12) << "the bar clicked is the twelfth";
        // The reference date is the bar's end, which is the first moment after it. For December
        // that is 1 January 2027, hence the day 1 and the year 2027 expected below.
        EXPECT_EQ(period.referenceDate(), std::optional(report.page->timelineItems().at(11)->endDate()));
        EXPECT_EQ(report.page->calendar().component(orv::CalendarUnitDay, *period.referenceDate()), 1);
        EXPECT_EQ(report.page->calendar().component(orv::CalendarUnitYear, *period.referenceDate()), 2027);
        ASSERT_TRUE(configuration->datePeriodIndexConfiguration());
        // The period wanted lies before the reference date. Counted back from 1 January 2027,
        // index -1 with 31 days covers December 2026, whereas index 0 would begin in January.
        EXPECT_EQ(configuration->datePeriodIndexConfiguration()->periodIndex(), -1);
        const auto bars = configuration->barDateRange()->recurrenceRule();
        ASSERT_TRUE(bars);
        EXPECT_EQ(bars->frequency(), qint64(orv::CalendarUnitDay));
        EXPECT_EQ(bars->interval(), 1);
        // Must be off in the opened report, or the period set above would not limit it.
        EXPECT_FALSE(configuration->reportAcrossEntireDateRange());
        EXPECT_EQ(configuration->currencyID(), report.investments.book.usdID);
        // Clicking a bar narrows the time only. Accounts and currency have to come through from
        // the report that was on the page.
        EXPECT_EQ(includedAccounts(configuration), includedAccounts(report.investments.configuration()));
    }

    // The opened summary: one bar a day, one month section, the weekends shaded.
    ASSERT_TRUE(report.show(december));
    ORVBarChartView* chart = report.page->barChartView();
    ASSERT_TRUE(chart && chart->dataSource());
    // Waits for 31 rectangles, a number the yearly drawing with its 12 cannot satisfy, so passing
    // proves that the chart was drawn again for the daily bars.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return chart->barRectValues().size() == 31; }));
    EXPECT_EQ(chart->barRectValues().size(), 31) << "redrawn when the bars were published";
    const auto source = chart->dataSource();
    ASSERT_EQ(source->numberOfBarGroups(chart), 31);
    EXPECT_EQ(setOf(source->indicesForBackgroundSectionsBreaks(chart)), QSet<qint64>{0});
    EXPECT_EQ(source->labelForBackgroundSectionIndex(chart, 0), QStringLiteral("DEC 2026"));
    // 1 December 2026 is a Tuesday, so with days counted from 0 the first Saturday and Sunday, the
    // 5th and 6th, are indexes 4 and 5. The other pairs follow in steps of seven, up to the 26th
    // and 27th.
    EXPECT_EQ(setOf(source->indicesForXLabelsBackgrounds(chart)), (QSet<qint64>{4, 5, 11, 12, 18, 19, 25, 26}));
    EXPECT_DOUBLE_EQ(source->valueForBarGroup(chart, 30, 0, 1), 1600) << "the last day ends the year at 1,600";
    report.picture("investment-summary-december-by-day");

    // A one-day bar opens a one-day summary again.
    chart->delegate()->didClickBarGroup(chart, 4, 0, 0);
    // Group 4 is 5 December. Its bar is a single day long, so the new period has interval 1 and
    // ends where that bar ends, even though the page is already a drill-down.
    ASSERT_EQ(recorder.items.size(), 2);
    const auto oneDay = recorder.lastConfiguration();
    ASSERT_TRUE(oneDay && oneDay->reportDateRange() && oneDay->reportDateRange()->recurrenceRule());
    EXPECT_EQ(oneDay->reportDateRange()->recurrenceRule()->interval(), 1);
    ASSERT_GE(report.page->timelineItems().size(), 5) << "the bar clicked is the fifth";
    EXPECT_EQ(oneDay->reportDateRange()->referenceDate(), std::optional(report.page->timelineItems().at(4)->endDate()));
    EXPECT_EQ(beeps.count, 0);
}

// Follows clicks on the two horizontal breakdowns. A bar opens a summary limited to its
// securities, and a bar that has none to offer, or whose securities are all the report has, beeps
// and leaves the recorder's list as it was.
TEST(InvestmentSummaryCharts, ATypeOrRiskBarNarrowsToItsSecuritiesOrBeeps)
{
    SummaryDrillDownRecorder recorder;
    SummaryDrillDownBeeps beeps;
    SummaryPageWindow report;
    std::shared_ptr<Portfolio> stocks;
    {
        ASSERT_TRUE(report.show(report.definition()));
        auto* byType = report.page->byTypeBarChartView();
        auto* byRisk = report.page->byRiskBarChartView();
        ASSERT_TRUE(byType && byRisk && byType->dataSource());
        EXPECT_TRUE(byType->respondsToMouseEvents());
        const auto source = byType->dataSource();
        // A click on the Stock bar as drawn.
        byType->repaint();
        // Here the list holds one rectangle for each bar, without the nesting by group and section
        // that the value chart has. The three are the two security types and cash, with Stock
        // first.
        ASSERT_EQ(byType->barRectValues().size(), 3);
        QTest::mouseClick(byType, Qt::LeftButton, {}, byType->barRectValues().at(0).center().toPoint());
        ASSERT_EQ(recorder.items.size(), 1);
        EXPECT_EQ(recorder.lastReport()->reportType(), ORVCAccountingSecuritySummaryReportType);
        stocks = recorder.lastConfiguration();
        EXPECT_EQ(includedSecurities(stocks), QSet<QString>{report.investments.acmeID});
        // Narrowing by type restricts the securities and leaves the accounts alone, so a security
        // held in several accounts still counts in all of those.
        EXPECT_EQ(includedAccounts(stocks), includedAccounts(report.investments.configuration()));
        source->didClickBar(byType, 2); // the cash bar
        // Cash has no security to narrow to, so the click ends in a beep and the number of
        // recorded items stays at one.
        EXPECT_EQ(beeps.count, 1);
        EXPECT_EQ(recorder.items.size(), 1);
        // The source taken from the type chart is asked about the risk chart. One object answers
        // for both and tells them apart by the chart passed in, so index 1 means Income here and
        // not the second type.
        source->didClickBar(byRisk, 1); // Income: the fund
        ASSERT_EQ(recorder.items.size(), 2);
        EXPECT_EQ(includedSecurities(recorder.lastConfiguration()), QSet<QString>{report.investments.brioID});
    }

    // On the narrowed summary its only type narrows nothing.
    ASSERT_TRUE(report.show(summaryOf(stocks)));
    // Both accounts remain although only one security is left, which shows that the narrowed
    // report really kept the accounts it was given.
    EXPECT_EQ(report.shownNames(), (QStringList{"Brokerage", "Retirement"})) << report.shownNames().join(QLatin1Char(',')).toStdString();
    report.picture("investment-summary-narrowed-to-stock");
    auto* byType = report.page->byTypeBarChartView();
    byType->dataSource()->didClickBar(byType, 0);
    // The only type left covers the same securities as the report itself. Opening it would repeat
    // the page, so it counts as a second beep and nothing is added to the two items.
    EXPECT_EQ(beeps.count, 2);
    EXPECT_EQ(recorder.items.size(), 2);
}

TEST(InvestmentSummaryCharts, GroupsAndSecurityRowsOpenNarrowerReportsOrBeep)
{
    SummaryDrillDownRecorder recorder;
    SummaryDrillDownBeeps beeps;
    SummaryPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    auto* page = report.page;
    const auto& ids = report.investments;
    // Kept for the cases at the end, which use this group after the page has been regrouped and
    // other reports have been shown.
    const auto brokerage = report.shown(QStringLiteral("Brokerage"));
    ASSERT_TRUE(brokerage);

    // Through the layout: the group's name opens the summary of its account alone.
    ASSERT_TRUE(clickName(report, QStringLiteral("group-name"), QStringLiteral("Brokerage")));
    ASSERT_EQ(recorder.items.size(), 1);
    auto opened = recorder.lastConfiguration();
    EXPECT_EQ(recorder.lastReport()->reportType(), ORVCAccountingSecuritySummaryReportType);
    EXPECT_EQ(includedAccounts(opened), QSet<QString>{ids.brokerageID});
    // The single account has to be named by its ID. A rule left over from the starting report
    // could select further accounts beside it.
    EXPECT_FALSE(opened->sourceAccounts()->accountPredicateConfiguration()) << "no account rule";

    // The security row under its account: Security Details of that account and security.
    page->toggleSecuritiesOfGroup(orv::variantFromObject(brokerage), false);
    // Expanding the group changes the table through posted events, so these have to run before the
    // security's row can be found and clicked.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    ASSERT_TRUE(clickName(report, QStringLiteral("security-name"), QStringLiteral("Acme")));
    ASSERT_EQ(recorder.items.size(), 2);
    EXPECT_EQ(recorder.lastReport()->reportName(), QStringLiteral("Security Details"));
    EXPECT_EQ(recorder.lastReport()->reportType(), ORVCAccountingSecurityDetailReportType);
    EXPECT_EQ(includedAccounts(recorder.lastConfiguration()), QSet<QString>{ids.brokerageID});
    EXPECT_EQ(includedSecurities(recorder.lastConfiguration()), QSet<QString>{ids.acmeID});
    report.picture("investment-summary-brokerage-expanded");

    // Under a type group the row is summed over the accounts: every account of the report.
    page->chooseGrouping(Page::GroupByType);
    const auto stock = report.shown(QStringLiteral("Stock"));
    ASSERT_TRUE(stock && !stock->securitySummaries().isEmpty());
    // Calls the page directly with the row's object. This row adds up the security over the
    // accounts, so there is no single account to restrict to and the opened report must keep them
    // all.
    page->openSecurityDetailsOfRow(orv::variantFromObject(stock->securitySummaries().first()));
    ASSERT_EQ(recorder.items.size(), 3);
    EXPECT_EQ(includedSecurities(recorder.lastConfiguration()), QSet<QString>{ids.acmeID});
    EXPECT_EQ(includedAccounts(recorder.lastConfiguration()), includedAccounts(ids.configuration()));
    page->openGroup(orv::variantFromObject(stock));
    ASSERT_EQ(recorder.items.size(), 4);
    // Kept because this report holds nothing but the stock group's securities, which makes it the
    // second of the cases that must beep.
    const auto stocks = recorder.lastConfiguration();
    EXPECT_EQ(includedSecurities(stocks), QSet<QString>{ids.acmeID});
    EXPECT_EQ(beeps.count, 0);

    // What the shown report is already: a beep each, nothing opened.
    struct Case {
        const char* what;
        ORVCAccountingReportDefinitionRef shown;
        Group::Ref group;
    };
    ASSERT_GE(report.page->typeContainersForChart().size(), 1) << "the cash row is the last of the type rows";
    // Each case pairs a report with a group that would not narrow it: its one account, its
    // selected securities, or cash, which has no securities. The groups come from pages shown
    // earlier and are only compared with the report in question.
    const Case cases[] = {
        {"the only account", summaryOf(ids.configuration({ids.brokerageID})), brokerage},
        {"the selected securities", summaryOf(stocks), stock},
        {"the cash row", report.definition(), report.page->typeContainersForChart().last()},
    };
    for (const Case& c : cases) {
        // Read anew in each round, so that a case which beeps twice or not at all fails under its
        // own name instead of shifting the later counts.
        const int before = beeps.count;
        // Asks the drill-down itself first: null means there is nothing narrower to open. The page
        // then has to turn the same answer into one beep.
        EXPECT_FALSE(ORVInvestmentSummaryReportDrillDowns::summaryForGroup(c.shown, *c.group)) << c.what;
        // The report must be on the page before the group is opened, because whether a group
        // narrows anything depends on the report shown.
        ASSERT_TRUE(report.show(c.shown)) << c.what;
        page->openGroup(orv::variantFromObject(c.group));
        EXPECT_EQ(beeps.count, before + 1) << c.what;
        EXPECT_EQ(recorder.items.size(), 4) << c.what;
    }
}

TEST(InvestmentSummaryCharts, GainsAndIncomeOpenTheCapitalGainsReportOnACopy)
{
    SummaryDrillDownRecorder recorder;
    SummaryDrillDownBeeps beeps;
    SummaryPageWindow report;
    const auto shown = report.definition();
    ASSERT_TRUE(report.show(shown));
    for (const char* link : {"Realized Gains", "Dividends and Other Income"}) {
        QPushButton* button = buttonTitled(report, QString::fromLatin1(link));
        ASSERT_TRUE(button && button->isEnabled()) << link;
        // The count is taken just before the click, so each link has to add exactly one item,
        // whichever of the two runs first.
        const auto before = recorder.items.size();
        button->click();
        ASSERT_EQ(recorder.items.size(), before + 1) << link;
        const auto gains = recorder.lastReport();
        ASSERT_TRUE(gains);
        EXPECT_EQ(gains->reportName(), QStringLiteral("Capital Gains")) << link;
        // Checks the type by the page it leads to, so a right name on a report that opens another
        // kind of page would still fail.
        EXPECT_EQ(ORVReportPresenterFactory::viewControllerClassNameForReportType(gains->reportType()),
                  QStringLiteral("ORVInvestmentCapitalGainsReportViewController"));
        EXPECT_EQ(includedAccounts(recorder.lastConfiguration()), includedAccounts(report.investments.configuration()));
        EXPECT_EQ(recorder.lastConfiguration()->currencyID(), report.investments.book.usdID);
    }

    // The opened report owns its configuration: stepping it leaves the summary as it was.
    const auto summaryConfiguration = std::dynamic_pointer_cast<Portfolio>(report.page->reportDefinition()->configuration());
    ASSERT_TRUE(summaryConfiguration);
    // Built directly rather than by a click, so the recorder gets no item for it. That is why the
    // watch list below is the third item: two links and then this one.
    const auto gains = ORVInvestmentSummaryReportDrillDowns::capitalGainsForReport(report.page->reportDefinition());
    ASSERT_TRUE(gains);
    const auto copy = std::dynamic_pointer_cast<Portfolio>(gains->configuration());
    ASSERT_TRUE(copy && copy->datePeriodIndexConfiguration());
    EXPECT_NE(copy.get(), summaryConfiguration.get());
    // The period index is replaced by a changed copy and the currency is set on the opened
    // report's configuration. If the two reports shared one configuration, the summary would
    // answer 3 and euros instead of 0 and dollars.
    auto stepped = copy->datePeriodIndexConfiguration()->copy();
    stepped->setPeriodIndex(3);
    copy->setDatePeriodIndexConfiguration(stepped);
    copy->setCurrencyID(report.investments.book.eurID);
    EXPECT_EQ(summaryConfiguration->datePeriodIndexConfiguration()->periodIndex(), 0);
    EXPECT_EQ(summaryConfiguration->currencyID(), report.investments.book.usdID);

    // The unrealized gains open the watch list.
    QPushButton* unrealized = buttonTitled(report, QStringLiteral("Unrealized Gains"));
    ASSERT_TRUE(unrealized);
    unrealized->click();
    ASSERT_EQ(recorder.items.size(), 3);
    // The watch list is not a report on this configuration, so the item is compared as a whole
    // with the one its own factory makes.
    EXPECT_EQ(recorder.items.last(), ORVWatchListPresenterFactory::makeDisplayableItemForWatchListSummary());
    EXPECT_EQ(beeps.count, 0);
}

// Checks the choice of unit without a page. A report over every date goes by the length of its
// span, while one with a set period, or one whose end is unknown, takes the frequency of its bars.
TEST(InvestmentSummaryCharts, TheXAxisUnitIsTheSpansBestOverEveryDateAndTheBarFrequencyOtherwise)
{
    const orv::Calendar calendar;
    const auto start = investmenttest::noon(2026, 1, 1);
    struct Case {
        const char* what;
        bool acrossEverything;
        qint64 barFrequency;
        std::optional<orv::Date> end;
        std::optional<qint64> unit;
    };
    // In most rows the bar frequency differs from the unit expected, so the result shows which of
    // the two decided. 1 to 20 January is 19 days and gives days despite monthly bars; nearly a
    // year gives months despite daily bars; just over three years gives years.
    const Case cases[] = {
        {"a period with monthly bars", false, orv::CalendarUnitMonth, investmenttest::noon(2026, 1, 20), orv::CalendarUnitMonth},
        {"every date over three weeks", true, orv::CalendarUnitMonth, investmenttest::noon(2026, 1, 20), orv::CalendarUnitDay},
        {"every date over a year", true, orv::CalendarUnitDay, investmenttest::noon(2026, 12, 20), orv::CalendarUnitMonth},
        {"every date over three years", true, orv::CalendarUnitMonth, investmenttest::noon(2029, 1, 20), orv::CalendarUnitYear},
        {"every date without an end", true, orv::CalendarUnitMonth, std::nullopt, orv::CalendarUnitMonth},
    };
    for (const Case& c : cases) {
        auto configuration = std::make_shared<Portfolio>();
        configuration->setReportAcrossEntireDateRange(c.acrossEverything);
        auto bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        bars->setRecurrenceRule(ORVFDateRecurrenceRule(c.barFrequency, 1));
        configuration->setBarDateRange(bars);
        EXPECT_EQ(ORVInvestmentSummaryReportValueChartAnswers::xAxisUnitForReport(summaryOf(configuration), start, c.end, calendar), c.unit)
            << c.what;
    }
    auto noBars = std::make_shared<Portfolio>();
    noBars->setReportAcrossEntireDateRange(false);
    noBars->setBarDateRange(nullptr);
    // With a set period and no bar range there is nothing to take a unit from, so the answer is
    // none rather than a default.
    EXPECT_EQ(ORVInvestmentSummaryReportValueChartAnswers::xAxisUnitForReport(summaryOf(noBars), start, start, calendar), std::nullopt);
}

// Printing works on the same page object as the screen. The test makes sure that afterwards the
// charts still have their sources, their place in the window and their bars.
TEST(InvestmentSummaryCharts, PrintingTwiceLeavesTheScreensChartsAttached)
{
    SummaryPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    auto* page = report.page;
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    // The second round shows that the first left the page fit to be printed again, which a single
    // run could not.
    for (int round = 0; round < 2; ++round) {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Each round writes a file of its own, summary-0.pdf and summary-1.pdf, in a folder that
        // is removed together with its files when the test ends.
        printer.setOutputFileName(output.filePath(QStringLiteral("summary-%1.pdf").arg(round)));
        orv::Error error;
        // The caller owns the operation. It is declared after the printer it was given, so it is
        // destroyed before that printer goes at the end of the round.
        std::unique_ptr<ORVMLayoutPrintOperation> operation(page->printOperationWithSettings(&printer, &error));
        ASSERT_TRUE(operation) << error.debugDescription().toStdString();
        // The panel would wait for a user, and there is none here.
        operation->setShowsPrintPanel(false);
        bool printed = false;
        // The callback writes to a local variable that is checked right after the call, so the
        // result has to be reported before the call returns.
        operation->runOperationModalForWindow(
            nullptr, [&](ORVMLayoutPrintOperation*, bool success, void*) { printed = success; }, nullptr);
        EXPECT_TRUE(printed) << round;
    }
    ORVBarChartView* values = page->barChartView();
    ASSERT_TRUE(values);
    EXPECT_TRUE(values->dataSource() && values->delegate());
    EXPECT_TRUE(page->byTypeBarChartView()->dataSource() && page->byRiskBarChartView()->dataSource());
    EXPECT_TRUE(values->isVisible()) << "still in its place on the page";
    values->repaint();
    // Twelve rectangles after a fresh repaint show that the chart on the screen still gets its
    // data, which a source that is merely set would not prove.
    EXPECT_EQ(values->barRectValues().size(), 12) << "the screen's chart still draws the bars";
    report.picture("investment-summary-after-printing");
}

// Calls the drill-down for a bar without a page, on bars built by hand, to check what it carries
// over, what it recalculates and that the report it starts from stays untouched.
TEST(InvestmentSummaryCharts, ABarsSummaryKeepsTheBarRulesListsAndTheShownSelection)
{
    // Calendar and dates are both in UTC, where each day has 24 hours. The day counts expected
    // below therefore don't depend on the machine's time zone or on a change of clocks.
    const orv::Calendar calendar(QStringLiteral("UTC"), QStringLiteral("en_US"));
    const auto day = [](int year, int month, int dayOfMonth) {
        return orv::Date::fromQDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0), QTimeZone::utc()));
    };
    auto shown = std::make_shared<Portfolio>();
    shown->setReportAcrossEntireDateRange(true);
    shown->setCurrencyID(QStringLiteral("EUR-ID"));
    auto securities = std::make_shared<ORVCAccountingReportSecurityConfiguration>();
    securities->setIncludedSecurityIDs(QSet<QString>{QStringLiteral("S1"), QStringLiteral("S2")});
    shown->setSecurityConfiguration(securities);
    auto bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    // A rule that is richer than a plain monthly one: every third month, with a list of days, the
    // 1st and 15th. The opened report must set its own unit and interval 1 but keep the list.
    bars->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 3, 1, false, {}, {1, 15}, {}, {}, {}, {}));
    shown->setBarDateRange(bars);
    const auto definition = summaryOf(shown);
    ASSERT_TRUE(shown->reportDateRange());
    // A copy taken beforehand, since comparing the range with itself at the end would pass
    // whatever had been done to it.
    const auto shownPeriod = shown->reportDateRange()->copy();
    struct Case {
        const char* what;
        orv::Date start, end;
        qint64 interval;
        qint64 barUnit;
    };
    // The intervals are days from start to end, with the end not counted: January to March 2026
    // gives 31 + 28 + 31 = 90, and 2024 to 2026 gives 366 + 365 + 365 = 1096 because of the leap
    // year. The bars inside get the unit that suits the span.
    const Case cases[] = {
        {"a quarter", day(2026, 1, 1), day(2026, 4, 1), 90, orv::CalendarUnitMonth},
        {"two weeks", day(2026, 3, 1), day(2026, 3, 15), 14, orv::CalendarUnitDay},
        {"three years", day(2024, 1, 1), day(2027, 1, 1), 1096, orv::CalendarUnitYear},
    };
    for (const Case& c : cases) {
        // The item carries its dates and no totals, as the period to open follows from the dates
        // alone.
        const ORVInvestmentSummaryAccountValueReportTimelineItem bar(c.start, c.end, std::nullopt, std::nullopt, std::nullopt,
                                                                     std::nullopt);
        const auto opened = ORVInvestmentSummaryReportDrillDowns::summaryForBar(definition, bar, calendar);
        ASSERT_TRUE(opened) << c.what;
        const auto configuration = std::dynamic_pointer_cast<Portfolio>(opened->configuration());
        ASSERT_TRUE(configuration && configuration->reportDateRange() && configuration->barDateRange()) << c.what;
        // A separate object is what allows the opened report to get its own dates and bars without
        // changing the shown one.
        EXPECT_NE(configuration.get(), shown.get());
        const auto period = configuration->reportDateRange()->recurrenceRule();
        ASSERT_TRUE(period) << c.what;
        EXPECT_EQ(period->frequency(), qint64(orv::CalendarUnitDay)) << c.what;
        EXPECT_EQ(period->interval(), c.interval) << c.what;
        // The bar's end is taken over unchanged as the reference date, so no day is added or lost
        // between the bar and the report it opens.
        EXPECT_EQ(configuration->reportDateRange()->referenceDate(), std::optional(c.end)) << c.what;
        const auto rule = configuration->barDateRange()->recurrenceRule();
        ASSERT_TRUE(rule) << c.what;
        EXPECT_EQ(rule->frequency(), c.barUnit) << c.what;
        EXPECT_EQ(rule->interval(), 1) << c.what;
        EXPECT_EQ(rule->daysOfTheMonth(), std::optional(ORVFDateRecurrenceRule::NumberList{1, 15})) << c.what;
        EXPECT_FALSE(configuration->reportAcrossEntireDateRange()) << c.what;
        EXPECT_EQ(configuration->currencyID(), QStringLiteral("EUR-ID")) << c.what;
        EXPECT_EQ(includedSecurities(configuration), (QSet<QString>{QStringLiteral("S1"), QStringLiteral("S2")})) << c.what;
    }
    // The shown report is left as it was.
    EXPECT_TRUE(shown->reportAcrossEntireDateRange());
    // Still monthly after rounds that asked for daily and yearly bars, so the rule was changed on
    // a copy and not in the shown report's own bar range.
    EXPECT_EQ(shown->barDateRange()->recurrenceRule()->frequency(), qint64(orv::CalendarUnitMonth));
    EXPECT_TRUE(*shown->reportDateRange() == *shownPeriod);
}
