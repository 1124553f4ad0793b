// The bank and card summaries on the account page: the summary slot answers them by subtype, a
// run fills the totals, the charts and the scheduled transactions, only the current run reaches
// the page, and pictures of each summary at two widths.
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerCashSummarySection.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerInvestmentSummarySection.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerLoanSummarySection.h"
#include "app/AccountViews/AccountPageTestWindow.h"

#include "Reports/ORVReportsModule.h"
#include "Reports/Public/ORVReportChartViews.h"

#include "AccountViews/Presenters/ORVAccountAmounts.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"

#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using accountpagetest::PageWindow;

// The page of the account on its summary, once a run has finished.
ORVPrimaryAccountViewControllerCashSummaryAspect* cashSummaryAspectShow(PageWindow& fixture, const ORVCAccountingAccountBaseRef& account)
{
    // Chart and summary colours are registered before the page is shown, so they are in place when
    // the charts are first built and painted.
    ORVApplicationEnvironment environment;
    ORVReportsModule::registerModule(environment); // the chart colours
    ORVPrimaryAccountViewControllerCashSummaryAspect::registerColors();
    EXPECT_TRUE(fixture.show(fixture.itemFor(account)));
    fixture.page->showSummaryAspect();
    // The cast is the check that the slot chose the right kind of summary: another summary in the
    // slot gives null here.
    auto* aspect = dynamic_cast<ORVPrimaryAccountViewControllerCashSummaryAspect*>(fixture.page->currentAspect());
    EXPECT_TRUE(aspect) << "the summary slot holds the bank or card summary";
    // The helper returns a value, so it can't use gtest's ASSERT macros, which need a void
    // function. It records the failure and hands back null; callers must ASSERT the pointer before
    // using it.
    if (!aspect)
        return nullptr;
    fixture.refreshNow();
    // The refresh delivers its results through the event loop, so the helper pumps events until a
    // run is counted as finished. The posted events handled after that let follow-up work land
    // before a test reads the page.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return aspect->finishedRuns() > 0; }));
    EXPECT_TRUE(apptest::waitForPostedEvents());
    return aspect;
}

// Stands at the end of every chain and records where the page was asked to go.
class CashSummaryNavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    // The object stands in as application delegate for its own lifetime only. The earlier delegate
    // is kept as a plain pointer, not owned, and put back by the destructor, so it has to outlive
    // the recorder.
    CashSummaryNavigationRecorder() : m_previous(ORVMActionRouter::applicationDelegate())
    {
        ORVMActionRouter::setApplicationDelegate(this);
    }
    ~CashSummaryNavigationRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    QList<ORVDisplayableItem> items;
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        items.append(item);
        // The request is answered here with true and goes no further: the item is kept for the
        // test to inspect, and no report page is opened.
        return true;
    }

private:
    ORVMResponder* m_previous;
};

void cashSummaryAspectPictures(PageWindow& fixture, const QString& name)
{
    // Both widths share the height of 760, and each gives its own picture: the name summary-bank
    // yields AccountViews/summary-bank-900 and AccountViews/summary-bank-620.
    for (const int width : {900, 620}) {
        fixture.window->window()->resize(width, 760);
        // The resize has to reach the page before the layout is brought up to date, and the layout
        // may post events of its own. Hence a wait on either side of it; without them the picture
        // could show the layout of the previous width.
        EXPECT_TRUE(apptest::waitForPostedEvents());
        if (fixture.page->layoutRootView())
            fixture.page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        EXPECT_TRUE(apptest::waitForPostedEvents());
        const auto files = apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/%1-%2").arg(name).arg(width));
        EXPECT_FALSE(files.picture.isEmpty());
    }
}

TEST(CashSummaryAspectTests, TheBankSummaryShowsTheRunsTotalsChartsAndScheduledTransactions)
{
    PageWindow fixture;
    auto& b = fixture.book;
    b.book(b.checking, b.salary, "2400", reporttest::day(1, 5), QStringLiteral("Pay"));
    b.book(b.checking, b.groceries, "-180", reporttest::day(2, 12), QStringLiteral("Market"));
    b.book(b.checking, b.salary, "2400", reporttest::day(2, 5), QStringLiteral("Pay"));
    b.book(b.checking, b.groceries, "-95", reporttest::day(3, 2), QStringLiteral("Market"));
    // A transfer moves money between accounts and has no spending category. It lowers the balance
    // checked below but must not add a bar to the categories chart.
    b.book(b.checking, {b.savings}, {"-500"}, reporttest::day(3, 10), QStringLiteral("To savings"), b.transfer);
    ASSERT_TRUE(b.save());

    auto* aspect = cashSummaryAspectShow(fixture, b.checking);
    ASSERT_TRUE(aspect);
    EXPECT_EQ(aspect->kind(), ORVPrimaryAccountCashSummaryChartKind::Bank);
    // One group per month from May 2024 to March 2026: 8 in 2024, 12 in 2025 and 3 in 2026 make
    // 23. Indexes start at 0, so March 2026 is 22.
    EXPECT_EQ(aspect->answers().numberOfBarGroups(), 23);
    ASSERT_EQ(aspect->answers().numberOfBars(ORVPrimaryAccountSpendingChart::Categories), 1);
    EXPECT_EQ(aspect->answers().labelForBar(ORVPrimaryAccountSpendingChart::Categories, 0), QStringLiteral("Groceries"));
    // Only the 95 of 2 March counts. The 180 of 12 February lies more than a month before 20
    // March, so a sum of 275 here would mean the range had grown too wide.
    EXPECT_EQ(aspect->answers().valueForBar(ORVPrimaryAccountSpendingChart::Categories, 0), 95.0) << "the month up to 20 March";
    // The balance takes in every booking, whatever the chart's range: 2400 - 180 + 2400 - 95 - 500
    // = 4025. The expected text goes through the page's own formatter, so the check doesn't depend
    // on the locale's number format.
    EXPECT_EQ(aspect->accountData()->valueForKey(QStringLiteral("balance")).toString(),
              aspect->answers().formattedAmount(reporttest::dec("4025")));
    ASSERT_TRUE(aspect->barChartView() && aspect->horizontalBarChartView() && aspect->tagSpendingHorizontalBarChartView());
    EXPECT_GT(aspect->barChartView()->width(), 300) << "the month chart was laid out";
    EXPECT_TRUE(aspect->snapshotLines().contains(QStringLiteral("summary: bank")));

    // A click on the March bar opens the categories of March; one on the row, Groceries' details.
    aspect->openMonthReport(22);
    ASSERT_TRUE(aspect->lastOpenedReport());
    EXPECT_EQ(aspect->lastOpenedReport()->reportType(), ORVCAccountingCategorySpendingReportType);
    const auto month =
        std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(aspect->lastOpenedReport()->configuration());
    ASSERT_TRUE(month && month->reportDateRange());
    // The report's range is anchored on the end of the clicked bar's month, not on its start or on
    // today.
    EXPECT_EQ(month->reportDateRange()->referenceDate(), aspect->answers().endDateForBarGroup(22));
    aspect->openSpendingDetails(ORVPrimaryAccountSpendingChart::Categories, 0);
    // Each opening replaces the last opened report, so every check has to follow its own call
    // directly.
    EXPECT_EQ(aspect->lastOpenedReport()->reportType(), ORVCAccountingCategorySpendingDetailsReportType);
    aspect->showCategorySpendingDetails();
    // The details opened without a chosen bar are named after the account, Checking, rather than
    // after a category.
    EXPECT_EQ(aspect->lastOpenedReport()->reportName(), QStringLiteral("Checking Report"));
    cashSummaryAspectPictures(fixture, QStringLiteral("summary-bank"));
}

TEST(CashSummaryAspectTests, ClickingTheDecemberBarOpensThatMonthsCategoriesByDay)
{
    PageWindow fixture;
    auto& b = fixture.book;
    // Noon UTC on the 10th falls in November in every time zone, so the machine's local zone can't
    // move the booking into a neighbouring month.
    const orv::Date november = orv::Date::fromQDateTime(QDateTime(QDate(2025, 11, 10), QTime(12, 0), QTimeZone::utc()));
    b.book(b.checking, b.salary, "2400", november, QStringLiteral("Pay"));
    ASSERT_TRUE(b.save());
    fixture.window->window()->resize(1100, 760); // every month in view
    auto* aspect = cashSummaryAspectShow(fixture, b.checking);
    ASSERT_TRUE(aspect && aspect->barChartView());
    // With the page's clock on 20 March 2026 the bars run from May 2024; December 2025 is bar 19.
    const qint64 december = 19;
    const auto end = aspect->answers().endDateForBarGroup(december);
    ASSERT_TRUE(end);
    // The end of a bar's month is exclusive: December ends at the start of 1 January, local time.
    // The conversion to local time matters, since the same instant can fall on another date in
    // UTC.
    EXPECT_EQ(end->toQDateTime().toLocalTime().date(), QDate(2026, 1, 1));
    // repaint() paints at once, where update() would only queue a paint. The bar rectangles are
    // read straight afterwards and must match the current layout.
    aspect->barChartView()->repaint();
    const auto& rects = aspect->barChartView()->barRectValues();
    ASSERT_GT(rects.size(), december);
    // Nothing is booked in December, yet its bar is expected, so it can't stem from that month's
    // own transactions. The conditions run from outer to inner, each making the next access valid,
    // and together they cover the nested first() calls below.
    ASSERT_TRUE(rects.at(december) && !rects.at(december)->isEmpty() && !rects.at(december)->first().isEmpty()) << "December is drawn";
    const QPoint centre = rects.at(december)->first().first().center().toPoint();

    // Created only after the page is up, so just the click's navigation is recorded. As it is
    // declared after the fixture, it is destroyed first and restores the delegate while the page
    // still exists.
    CashSummaryNavigationRecorder recorder;
    QTest::mouseClick(aspect->barChartView(), Qt::LeftButton, Qt::NoModifier, centre);
    ASSERT_EQ(recorder.items.size(), 1) << "the click opened one report";
    // The click travels as a displayable item, so the definition is rebuilt from it. The checks
    // below therefore also cover that date ranges and accounts survive being packed into the item.
    const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(recorder.items.first());
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->reportType(), ORVCAccountingCategorySpendingReportType);
    const auto month = std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(definition->configuration());
    ASSERT_TRUE(month && month->reportDateRange() && month->barDateRange() && month->barDateRange()->recurrenceRule());
    EXPECT_EQ(month->reportDateRange()->referenceDate(), end) << "the month that ends on 1 January";
    // Two ranges are at work: the report range picks the whole month, while the bar range's
    // recurrence rule splits it into days.
    EXPECT_EQ(month->barDateRange()->recurrenceRule()->frequency(), qint64(orv::CalendarUnitDay)) << "daily bars";
    EXPECT_EQ(month->sourceAccounts()->includedAccountIDs(), std::optional<QSet<QString>>(QSet<QString>{b.checkingID}));
}

TEST(CashSummaryAspectTests, TheCardSummaryDrawsItsDebtAndLimit)
{
    PageWindow fixture;
    auto& b = fixture.book;
    ORVCAccountingAccountBaseRef card;
    b.perform([&] {
        orv::Error error;
        card = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassCreditCard, nullptr, QStringLiteral("Visa"), false, b.usd,
                                                                  QString(), b.moc(), &error);
        ASSERT_TRUE(card) << error.debugDescription().toStdString();
        // The card's limit is held as a negative balance: -5000 lets the account go 5,000 into
        // debt.
        ASSERT_TRUE(std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(card)->setThresholdBalance(reporttest::dec("-5000")));
    });
    b.book(card, b.groceries, "-700", reporttest::day(1, 8), QStringLiteral("Sofa"));
    b.book(card, b.groceries, "-500", reporttest::day(2, 8), QStringLiteral("Rug"));
    b.book(card, {b.checking}, {"900"}, reporttest::day(2, 20), QStringLiteral("Payment"), b.transfer);
    b.book(card, b.groceries, "-60", reporttest::day(3, 4), QStringLiteral("Market"));
    ASSERT_TRUE(b.save());

    auto* aspect = cashSummaryAspectShow(fixture, card);
    ASSERT_TRUE(aspect);
    EXPECT_EQ(aspect->kind(), ORVPrimaryAccountCashSummaryChartKind::CreditCard);
    ASSERT_EQ(aspect->answers().numberOfBarGroups(), 23);
    // February 2026 is bar 21 (bars from May 2024): opened at -700, peaked at -1,200, closed at -300.
    EXPECT_EQ(aspect->answers().valueForBarGroup(21, 0), 300.0);
    // The second value is what the debt's peak adds above the closing debt: 1,200 - 300 = 900. The
    // two values together reach the month's peak.
    EXPECT_EQ(aspect->answers().valueForBarGroup(21, 1), 900.0);
    // The card stands at -700 - 500 + 900 - 60 = -360, and the limit of 5,000 less that debt
    // leaves 4,640.
    EXPECT_EQ(aspect->accountData()->valueForKey(QStringLiteral("availableCredit")).toString(),
              aspect->answers().formattedAmount(reporttest::dec("4640")));
    cashSummaryAspectPictures(fixture, QStringLiteral("summary-card"));
}

TEST(CashSummaryAspectTests, OnlyTheLatestOfTwoQuickRefreshesReachesThePage)
{
    PageWindow fixture;
    auto& b = fixture.book;
    b.book(b.checking, b.groceries, "-40", reporttest::day(3, 2), QStringLiteral("Market"));
    ASSERT_TRUE(b.save());
    auto* aspect = cashSummaryAspectShow(fixture, b.checking);
    ASSERT_TRUE(aspect);
    // The count starts from whatever the helper's refresh already used up, so the test measures
    // only the runs it starts itself.
    const int before = aspect->finishedRuns();
    // No events are handled between the two calls, so the first run can't hand over its results
    // before the second replaces it.
    aspect->refreshDataWithAccountingContext(fixture.page->mainContext());
    aspect->refreshDataWithAccountingContext(fixture.page->mainContext());
    // Both conditions are needed: a finished run alone could leave the replaced one still pending,
    // and an empty queue alone could come before the results are taken. The further event rounds
    // give a late second result the chance to show up in the count.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return fixture.window->pendingOperations() == 0 && aspect->finishedRuns() > before; }));
    ASSERT_TRUE(apptest::waitForPostedEvents(5));
    EXPECT_EQ(aspect->finishedRuns(), before + 1) << "the first run was replaced before its results were taken";
}

TEST(CashSummaryAspectTests, TheLoanSummaryShowsThePayoffByYear)
{
    PageWindow fixture;
    auto& b = fixture.book;
    ORVCAccountingAccountBaseRef loan;
    b.perform([&] {
        orv::Error error;
        loan = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassLoan, nullptr, QStringLiteral("Car Loan"), false, b.usd,
                                                                  QString(), b.moc(), &error);
        ASSERT_TRUE(loan) << error.debugDescription().toStdString();
        const auto info = ORVCAccountingLoanAccountInfo::insertNewLoanAccountInfo(loan->uniqueID(), QString(), b.moc(), &error);
        // Read as a yearly rate, 6% on 9,000 costs about 45 in the first month, so 455 of the 500
        // repays the loan. It is paid off after about 19 payments, which is why the checks below
        // expect more than 12 rows and at least two calendar years.
        ASSERT_TRUE(info && info->setInterestRate(reporttest::dec("0.06")) && info->setPrincipalAndInterestAmount(reporttest::dec("500"))
                    && info->setPaymentInterval(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1)));
    });
    b.book(loan, {b.checking}, {"-9000"}, reporttest::day(1, 2), QStringLiteral("Borrowed"), b.transfer);
    ASSERT_TRUE(b.save());

    // The shared helper accepts only the bank and card summary, so the steps are repeated here
    // with the loan's type: register, show, select the summary, refresh, wait.
    ORVApplicationEnvironment environment;
    ORVReportsModule::registerModule(environment);
    ASSERT_TRUE(fixture.show(fixture.itemFor(loan)));
    fixture.page->showSummaryAspect();
    auto* aspect = dynamic_cast<ORVPrimaryAccountViewControllerLoanSummaryAspect*>(fixture.page->currentAspect());
    ASSERT_TRUE(aspect) << "a loan's summary slot holds the loan summary";
    fixture.refreshNow();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return aspect->finishedRuns() > 0; }));
    // This reference is read again after the second run, so the test relies on a run refilling the
    // same data object instead of replacing it.
    const auto& data = *aspect->accountData();
    EXPECT_EQ(data.valueForKey(QStringLiteral("paymentDescription")).toString(), QStringLiteral("Monthly payment"));
    ASSERT_GT(data.chart.rows.size(), 12);
    ASSERT_GE(data.amortizationCollectionInfos.size(), 2);
    EXPECT_EQ(data.amortizationCollectionInfos.first().title, QStringLiteral("2026"));
    EXPECT_EQ(data.chart.numberOfXAxisMarks(), 6);
    EXPECT_TRUE(aspect->loanPaymentChartView());
    cashSummaryAspectPictures(fixture, QStringLiteral("summary-loan"));
    aspect->showLoanReport();
    ASSERT_TRUE(aspect->lastOpenedReport());
    EXPECT_EQ(aspect->lastOpenedReport()->reportType(), ORVCAccountingDebtLiabilityReportType);

    // Without a payment the loan can no longer be amortized: the next run clears the totals shown.
    b.perform([&] {
        const auto info = ORVCAccountingLoanAccountInfo::loanAccountInfoForID(loan->uniqueID(), *b.moc());
        // An empty optional removes the payment amount, which is different from a payment of zero.
        ASSERT_TRUE(info && info->setPrincipalAndInterestAmount(std::nullopt));
    });
    ASSERT_TRUE(b.save());
    fixture.refreshNow();
    // The counter carries on across refreshes and was already above 0, so waiting for more than 0
    // again would return at once with the old totals.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return aspect->finishedRuns() > 1; }));
    EXPECT_EQ(data.valueForKey(QStringLiteral("paymentDescription")).toString(), QString());
    EXPECT_EQ(data.valueForKey(QStringLiteral("totalInterest")).toString(), QString());
    EXPECT_TRUE(data.chart.rows.isEmpty());
}

TEST(CashSummaryAspectTests, TheInvestmentSummaryShowsCashAndTheMonthChart)
{
    PageWindow fixture;
    auto& b = fixture.book;
    ORVCAccountingAccountBaseRef brokerage;
    b.perform([&] {
        orv::Error error;
        brokerage = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassInvestment, nullptr, QStringLiteral("Brokerage"),
                                                                       false, b.usd, QString(), b.moc(), &error);
        ASSERT_TRUE(brokerage) << error.debugDescription().toStdString();
    });
    b.book(brokerage, {b.checking}, {"3000"}, reporttest::day(1, 10), QStringLiteral("Funding"), b.transfer);
    ASSERT_TRUE(b.save());

    ORVApplicationEnvironment environment;
    ORVReportsModule::registerModule(environment);
    ASSERT_TRUE(fixture.show(fixture.itemFor(brokerage)));
    fixture.page->showSummaryAspect();
    auto* aspect = dynamic_cast<ORVPrimaryAccountViewControllerInvestmentSummaryAspect*>(fixture.page->currentAspect());
    ASSERT_TRUE(aspect) << "an investment account's summary slot holds the investment summary";
    fixture.refreshNow();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return aspect->finishedRuns() > 0; }));
    const auto& data = *aspect->accountData();
    // One bar per month from March 2024 to March 2026: 10 + 12 + 3 = 25. The current month is
    // therefore index 24, which is the bar opened further down.
    EXPECT_EQ(data.chart.bars.size(), 25);
    ASSERT_GE(data.chart.bars.size(), 1) << "the bars, the current month last";
    // The money arrived in January and was never invested, so it still stands as cash in the March
    // bar: bars show what is held, not what moved in the month.
    EXPECT_EQ(data.chart.bars.last().cashAsset, reporttest::dec("3000"));
    EXPECT_EQ(data.valueForKey(QStringLiteral("deposits")).toString(),
              orvAccountAmountText(data.currency ? data.currency->formatter() : nullptr, reporttest::dec("3000")));
    EXPECT_EQ(data.valueForKey(QStringLiteral("holdings")).toString(), QStringLiteral("No holdings"));
    EXPECT_TRUE(aspect->barChartView());
    EXPECT_EQ(ORVPrimaryAccountInvestmentSummaryChartAnswers::colorNameForSection(0), QStringLiteral("chart-security-asset-color"));
    EXPECT_EQ(ORVPrimaryAccountInvestmentSummaryChartAnswers::valueForSection(data.chart.bars.last(), 1), 3000.0) << "section 1 is cash";
    // With no holdings, cash is the only entry in the chart by type, so row 0 is the cash row
    // clicked below.
    ASSERT_EQ(data.chart.securityItemsByType.size(), 1);
    EXPECT_TRUE(data.chart.securityItemsByType.first().isCash());
    EXPECT_TRUE(aspect->byTypeBarChartView() && aspect->byRiskBarChartView());
    int beeps = 0;
    // The hook counts beeps in a local variable, so the previous hook is put back right after the
    // click, before any check can leave the test and end that variable's life.
    const ORVMBeepHook previous = ORVMSetBeepHook([&beeps] { ++beeps; });
    aspect->groupRowClicked(true, 0);
    ORVMSetBeepHook(previous);
    EXPECT_EQ(beeps, 1) << "the cash row has no securities to report on";
    // This has to be checked before the month report is opened, because that call sets the last
    // opened report.
    EXPECT_FALSE(aspect->lastOpenedReport());
    aspect->openMonthReport(24);
    ASSERT_TRUE(aspect->lastOpenedReport()) << "a click on the current month's bar";
    const auto month = std::dynamic_pointer_cast<ORVCAccountingReportPortfolioConfiguration>(aspect->lastOpenedReport()->configuration());
    ASSERT_TRUE(month && month->reportDateRange());
    EXPECT_EQ(month->reportDateRange()->referenceDate(), std::optional<orv::Date>(data.chart.bars.last().endDate));
    cashSummaryAspectPictures(fixture, QStringLiteral("summary-investment"));
}

} // namespace
