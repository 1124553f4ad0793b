// The loan and debt page in a window of a document's engine, with the clock pinned on 10 March
// 2026, over the first quarter of 2026 with monthly bars: a dollar car loan owing 1,070 (100 a
// month, 50 extra principal of its own, no interest), a student loan owing 2,000 without terms, a
// card owing 500, and a euro loan owing 1,000 euros (200 a month) at 1.1 dollars the euro. Rows
// and totals, the bars from the timeline, typed amounts and their reruns, storing a typed amount and
// the refresh its commit brings, the bar drill-down, export, a picture with a typed amount and the
// report printed to PDF.
#include "Reports/Charts/ORVReportCharts.h"
#include "Reports/Controllers/ORVDebtLiabilityReportViewController.h"
#include "app/Reports/ReportTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

using apptest::processEventsUntil;
using reporttest::day;
using reporttest::dec;

namespace {

// The tests drive a report page as its window would and read back what it published. DebtWindow
// books the accounts, saves them, puts the page into a window and counts the page's two publishing
// signals. Loading and rerunning are asynchronous: a test starts a run, waits until the counts
// have gone up and no operation is pending, and then reads rows, totals and bars. Values come out
// in dollars, while the euro loan is stored in euros, so many checks turn on the 1.1 rate. Dates
// are midnights in UTC, the time zone of the fixture's calendar.
orv::Date debtPageMidnight(int year, int month, int dayOfMonth = 1)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0), QTimeZone::utc()));
}

// Holds the book, the window and the page for one test. The book is declared first and so is
// destroyed last, after the window that works on its engine. The page is created by its member
// initializer, before the constructor body runs.
struct DebtWindow {
    reporttest::Book book;
    orv::Calendar calendar{QStringLiteral("UTC"), QStringLiteral("en_US")};
    ORVCAccountingAccountBaseRef loan, student, card, euroLoan;
    QString loanID, studentID, cardID, euroLoanID;
    std::unique_ptr<reporttest::EngineWindow> window;
    ORVDebtLiabilityReportViewController* page = new ORVDebtLiabilityReportViewController;
    // Filled by the page's navigation signal, so a test can see what a click would have opened
    // without another page being there.
    QList<ORVDisplayableItem> navigations;
    // Counts of publications since the fixture was made; published() compares them with the run a
    // test waits for.
    int rows = 0;
    int bars = 0;

    DebtWindow()
    {
        // Done before the page is given to the window and loads a report; the page object itself
        // exists already.
        ORVReportCharts::registerChartElements();
        // The clock is set before the calendar is handed to the page below. Payoff schedules start
        // from it: with 10 March as now, the first payment falls on 1 April.
        calendar.setNow(orv::Date::fromQDateTime(QDateTime(QDate(2026, 3, 10), QTime(10, 0), QTimeZone::utc())));
        auto& b = book;
        b.perform([&] {
            loan = make(ORVCAccountClassLoan, "Car Loan", b.usd);
            student = make(ORVCAccountClassStudentLoan, "Tuition", b.usd);
            card = make(ORVCAccountClassCreditCard, "Card", b.usd);
            euroLoan = make(ORVCAccountClassLoan, "Euro Loan", b.eur);
            // The ids are kept beside the account objects because the report definition and reads
            // in another context find accounts by id.
            loanID = loan->uniqueId();
            studentID = student->uniqueId();
            cardID = card->uniqueId();
            euroLoanID = euroLoan->uniqueId();
            const auto rates = orvcExchangeRateContextExtension(*b.context);
            // One euro is 1.1 dollars from 1 January, before the first entry of 5 January, so each
            // booking has a rate on its date.
            EXPECT_TRUE(rates && rates->setExchangeRate(dec("1.1"), b.eurID, b.usdID, std::nullopt, 0, true, day(1, 1)));
        });
        // Debt is booked as a negative amount; the page shows it as a positive balance.
        b.book(loan, b.groceries, "-1070", day(1, 5), QStringLiteral("Borrowed"));
        b.book(student, b.groceries, "-2000", day(1, 6), QStringLiteral("Semester"));
        b.book(card, b.groceries, "-500", day(2, 5), QStringLiteral("Shopping"));
        b.book(euroLoan, b.groceries, "-1000", day(1, 7), QStringLiteral("Borrowed"));
        b.perform([&] {
            const auto loans = loanContextExtension(*b.context);
            // A failed ASSERT leaves just this block and the constructor goes on, so the terms
            // would be absent and the failure is still reported.
            ASSERT_TRUE(loans);
            terms(*loans, loanID, "100", "50");
            // The amounts are in the loan's own currency: 200 here are euros and appear as 220
            // dollars in the row. Tuition and the card get no terms, which is why Tuition has an
            // empty payoff time.
            terms(*loans, euroLoanID, "200", nullptr);
        });
        // Saved before the window opens on the same engine, so that contexts other than the book's
        // find the accounts in the store.
        EXPECT_TRUE(b.save());
        window = std::make_unique<reporttest::EngineWindow>(book.document.accountingEngine());
        page->setReportCalendar(calendar);
        window->setContentViewController(page);
        window->window()->resize(900, 760);
        // Connected before a report is loaded, so the first publication is counted; show() waits
        // for exactly that one. The page is the context object, so the connections end with it.
        QObject::connect(page, &ORVDebtLiabilityReportViewController::rowsPublished, page, [this] { ++rows; });
        QObject::connect(page, &ORVDebtLiabilityReportViewController::barsPublished, page, [this] { ++bars; });
        QObject::connect(page, &ORVDebtLiabilityReportViewController::navigationRequested, page,
                         [this](const ORVDisplayableItem& item) { navigations.append(item); });
    }
    // The window goes first, while the counters and the navigation list still exist. They are
    // declared after it, so the default order would destroy the list before the window, and a
    // signal during teardown would write into it.
    ~DebtWindow() { window.reset(); }

    ORVCAccountingAccountBaseRef make(ORVCAccountClass accountClass, const char* name, const ORVCAccountingCurrencyRef& currency)
    {
        orv::Error error;
        auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromUtf8(name), false, currency,
                                                                       QString(), book.moc(), &error);
        // EXPECT and not ASSERT, because gtest's ASSERT returns without a value and does not
        // compile in a function that returns one.
        EXPECT_TRUE(made) << error.debugDescription().toStdString();
        return made;
    }
    // Gives a loan its terms. With no interest the number of payments is a plain division rounded
    // up: 1,070 at 100 a month are ten full payments and one of 70, so eleven.
    void terms(ORVCAccountingLoanContextExtension& loans, const QString& accountID, const char* payment, const char* extra)
    {
        orv::Error error;
        // The true makes the lookup provide loan information for an account that has none yet;
        // storedExtraPrincipal() passes false, so that reading does not add any.
        const auto info = loans.findLoanAccountInfo(accountID, QString(), true, &error);
        ASSERT_TRUE(info) << error.debugDescription().toStdString();
        EXPECT_TRUE(info->setInterestRate(dec("0")));
        EXPECT_TRUE(info->setPrincipalAndInterestAmount(dec(payment)));
        // Without an extra amount the field is set to none, which is not the same as zero: the
        // tests expect a row without extra principal to show no adjusted payment.
        EXPECT_TRUE(info->setExtraPrincipalAmount(extra ? std::optional<orv::Decimal>(dec(extra)) : std::nullopt));
        EXPECT_TRUE(info->setNumberOfCompoundingPeriodsPerYear(12));
        EXPECT_TRUE(info->setPaymentInterval(scheduleForMonthlyPayments(1)));
    }
    std::optional<orv::Decimal> storedExtraPrincipal(const QString& accountID)
    {
        std::optional<orv::Decimal> extra;
        // Reads through a context of its own, so the answer is what was stored and not what the
        // page or the book's context still holds.
        const auto context = book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        // Waits for the block, since it fills a local variable that is returned right after. None
        // means either no loan information or no extra principal.
        context->performBlockAndWait([&] {
            const auto loans = loanContextExtension(*context);
            const auto info = loans ? loans->findLoanAccountInfo(accountID, QString(), false) : nullptr;
            extra = info ? info->extraPrincipalAmount() : std::nullopt;
        });
        return extra;
    }

    // The first quarter of 2026 with monthly bars; compared with the quarter before when asked.
    ORVCAccountingReportDefinitionRef definition(bool compared = false)
    {
        auto configuration = std::make_shared<ORVCAccountingReportAccountValueConfiguration>();
        auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        // Checking is selected too, although it owes nothing, to show that an account that is no
        // liability gets no row.
        sources->setIncludedAccountIDs(QSet<QString>{loanID, studentID, cardID, euroLoanID, book.checkingID});
        configuration->setSourceAccounts(sources);
        auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        // Three months from 1 January form one report period, up to 1 April. The bars have a range
        // of their own below, one month long, which divides the period into three.
        range->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 3));
        range->setReferenceDate(debtPageMidnight(2026, 1));
        configuration->setReportDateRange(range);
        auto period = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
        if (compared) {
            period->setHasComparisonPeriod(true);
            // Counted in report periods: -1 is the quarter before, October to December 2025.
            period->setComparisonPeriodIndex(-1);
        }
        configuration->setDatePeriodIndexConfiguration(period);
        auto barRange = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        barRange->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
        barRange->setReferenceDate(debtPageMidnight(2026, 1));
        configuration->setBarDateRange(barRange);
        auto made = ORVCAccountingReportAccountValueConfiguration::debtLiabilityReportForConfiguration(configuration);
        made->setReportName(QStringLiteral("Debts"));
        return made;
    }
    bool show(bool compared = false)
    {
        page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition(compared)));
        window->window()->show();
        // The first publication of both rows and bars, as nothing was loaded before.
        return published(1);
    }
    bool published(int count)
    {
        // Rows and bars are published separately, so both counts must have been reached. No
        // operation may be pending either, or a run still under way could replace the rows while a
        // test reads them.
        return processEventsUntil([&] { return rows >= count && bars >= count && window->pendingOperations() == 0; });
    }
    const ORVDebtLiabilityReportAccountSummary* row(const QString& name) const
    {
        // The pointer leads into the page's list and holds until the next run replaces it, so
        // fetch the row again after type() or a refresh. A name that is not shown gives null.
        for (const auto& shown : page->accountSummaries())
            if (shown.name == name)
                return &shown;
        return nullptr;
    }
    // Types an amount into the row and waits for the run it starts.
    bool type(const QString& accountID, const std::optional<orv::Decimal>& amount)
    {
        // Taken before the amount is set, so that the run it causes counts as a new one.
        const int before = rows;
        page->setVariableAdditionalPrincipal(accountID, amount);
        page->refreshDataForViewIfNeeded({});
        return published(before + 1);
    }
};

// Writes an absent amount as "none", so that it cannot be mistaken for zero in a comparison.
QString debtPageAmount(const std::optional<orv::Decimal>& amount)
{
    return amount ? amount->toString() : QStringLiteral("none");
}

} // namespace

// Checks one load from end to end: the rows, the totals made from them, and the chart and table
// that show the same debt.
TEST(DebtLiabilityReportPageTests, RowsByNameWithPositiveDebtPayoffTimesAndTotals)
{
    DebtWindow report;
    ASSERT_TRUE(report.show());
    QStringList names;
    // Name and balance go into one string, so a single comparison covers the order, the amounts
    // and the absence of further rows.
    for (const auto& row : report.page->accountSummaries())
        names << QStringLiteral("%1 %2").arg(row.name, debtPageAmount(row.remainingBalance));
    EXPECT_EQ(names.join(QStringLiteral(", ")), QStringLiteral("Car Loan 1070, Card 500, Euro Loan 1100, Tuition 2000"))
        << "sorted by name, checking is no liability";
    const auto* car = report.row(QStringLiteral("Car Loan"));
    ASSERT_TRUE(car);
    // 1,070 at 100 a month: eleven payments from 1 April; with its own 50 extra: eight.
    EXPECT_EQ(car->maxRequiredNumberOfPayments, 11u);
    EXPECT_EQ(car->maxPayoffTime, QStringLiteral("11 months"));
    EXPECT_EQ(car->variableAdditionalPrincipal, dec("50")) << "the loan's own extra principal";
    EXPECT_EQ(car->variablePayoffTime, QStringLiteral("8 months"));
    // A default Decimal is zero. The car loan bears no interest, so paying it off sooner saves
    // nothing, but the amount is known and not none.
    EXPECT_EQ(car->interestSaved, orv::Decimal());
    // The amount shown is the stored 50 itself, so there is no difference to store.
    EXPECT_FALSE(car->extraPrincipalEnteredAmountDifferentFromExistingAmount());
    const auto* euro = report.row(QStringLiteral("Euro Loan"));
    ASSERT_TRUE(euro);
    // 200 euros at 1.1. The payoff time does not depend on the currency: 1,000 at 200 and 1,100 at
    // 220 both take five months.
    EXPECT_EQ(euro->principalPlusInterestPaymentAmount, dec("220"));
    EXPECT_EQ(euro->maxPayoffTime, QStringLiteral("5 months"));
    EXPECT_FALSE(euro->totalAdjustedPaymentAmount()) << "nothing typed, no extra of its own";
    EXPECT_TRUE(report.row(QStringLiteral("Tuition"))->maxPayoffTime.isEmpty());

    // Loans 1,070 + 1,100 + 2,000 (the student loan among them), the card 500.
    EXPECT_EQ(report.page->totals().totalLoans, dec("4170"));
    EXPECT_EQ(report.page->totals().totalCreditCards, dec("500"));
    EXPECT_EQ(report.page->totals().totalLiabilities, orv::Decimal());
    // 4,170 of loans, 500 on the card and nothing in the third group.
    EXPECT_EQ(report.page->totals().totalDebt(), dec("4670"));
    EXPECT_EQ(report.page->reportTitle(), QStringLiteral("Debts"));

    // Three monthly bars from the timeline: the debt at each month's end as the "Debt" section of
    // a positive bar, no assets; the chart and the table are the page's.
    const auto timeline = report.page->timelineController();
    ASSERT_TRUE(timeline);
    ASSERT_EQ(timeline->timelineData().size(), 3);
    auto* chart = report.page->barChartView();
    ASSERT_TRUE(chart);
    // The chart, the page and the timeline controller must agree on one data source; the values
    // below are read from the timeline directly.
    EXPECT_EQ(chart->dataSource(), report.page->chartDataSource());
    EXPECT_EQ(report.page->chartDataSource(), timeline);
    EXPECT_EQ(timeline->numberOfBarGroups(chart), 3);
    EXPECT_EQ(timeline->numberOfBarsPerBarGroup(chart), 1) << "no comparison period";
    // At the end of January the car loan (1,070), tuition (2,000) and the euro loan (1,100),
    // borrowed on 5, 6 and 7 January; from February the card's 500 as well.
    const QList<double> debts{4170.0, 4670.0, 4670.0};
    for (qint64 month = 0; month < 3; ++month) {
        // The arguments after the chart are month, bar and section: section 1 is the debt, section
        // 0 the assets. Bar 0 is the report's own here because there is no comparison.
        EXPECT_DOUBLE_EQ(timeline->valueForBarGroup(chart, month, 0, 1), debts.at(month)) << "debt of month " << month;
        EXPECT_DOUBLE_EQ(timeline->valueForBarGroup(chart, month, 0, 0), 0.0) << "no assets in month " << month;
        EXPECT_FALSE(timeline->timelineData().at(month).income);
    }
    // Expected amounts go through the page's own formatter, so the test does not depend on how the
    // currency is written.
    const auto money = [&report](const char* amount) { return report.page->currency()->formatter()->stringFromNumber(dec(amount)); };
    const std::optional<QString> tooltip = timeline->tooltipForBarGroup(chart, 2, 0, 1);
    ASSERT_TRUE(tooltip);
    // Just the end is compared, which leaves the wording of the period in front of it open.
    EXPECT_TRUE(tooltip->endsWith(QStringLiteral("\nDebt: ") + money("4670"))) << tooltip->toStdString();
    EXPECT_EQ(timeline->xAxisLabelForBarGroup(chart, 0), QStringLiteral("J")) << "a month bar is labelled by its month";
    ASSERT_TRUE(report.page->accountsTable());
    // The four liabilities; checking has no row in the table either.
    EXPECT_EQ(report.page->accountsTable()->rowCountForSection(0), 4);
}

TEST(DebtLiabilityReportPageTests, AComparedQuarterStandsBesideEachMonthsBar)
{
    DebtWindow report;
    ASSERT_TRUE(report.show(true));
    auto* page = report.page;
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("calculateComparisonAmounts")), QVariant(true));
    EXPECT_FALSE(page->shortComparisonDateRangeString().isEmpty());
    EXPECT_NE(page->shortComparisonDateRangeString(), page->shortDateRangeString());
    const auto timeline = page->timelineController();
    ASSERT_TRUE(timeline);
    auto* chart = page->barChartView();
    // The compared quarter has as many months as the report's, so they pair by index: group 2 sets
    // December 2025 beside March 2026.
    ASSERT_EQ(timeline->comparisonTimelineData().size(), 3) << "October to December 2025";
    EXPECT_EQ(timeline->numberOfBarsPerBarGroup(chart), 2);
    // Bar 0 of a group is the compared month's (nothing was owed in 2025), bar 1 the report's.
    EXPECT_DOUBLE_EQ(timeline->valueForBarGroup(chart, 2, 0, 1), 0.0);
    EXPECT_DOUBLE_EQ(timeline->valueForBarGroup(chart, 2, 1, 1), 4670.0);
    EXPECT_EQ(timeline->comparisonTimelineData().first().startDate, debtPageMidnight(2025, 10));
}

// Typed amounts belong to one account and stay in dollars, whatever the loan's currency. The test
// types into two rows in turn and then tries zero and a negative amount.
TEST(DebtLiabilityReportPageTests, ATypedAmountRerunsForItsAccountAndStaysInTheReportCurrency)
{
    DebtWindow report;
    ASSERT_TRUE(report.show());
    ASSERT_TRUE(report.type(report.loanID, dec("100")));
    const auto* car = report.row(QStringLiteral("Car Loan"));
    ASSERT_TRUE(car);
    EXPECT_EQ(car->variableAdditionalPrincipal, dec("100"));
    // The typed 100 replaces the loan's own 50 and is added to the regular 100. 1,070 at 200 are
    // five full payments and one of 70.
    EXPECT_EQ(car->variableRequiredNumberOfPayments, 6u) << "1,070 at 200 a month";
    EXPECT_EQ(car->variablePayoffTime, QStringLiteral("6 months"));
    EXPECT_EQ(car->totalAdjustedPaymentAmount(), dec("200"));
    EXPECT_TRUE(car->extraPrincipalEnteredAmountDifferentFromExistingAmount()) << "the layout offers to store it";
    EXPECT_FALSE(report.row(QStringLiteral("Euro Loan"))->variableAdditionalPrincipal) << "the other rows keep theirs";

    // 110 dollars on the euro loan are 100 euros a month: 1,000 euros at 300 take four payments;
    // the amount stays 110 dollars through three refreshes.
    ASSERT_TRUE(report.type(report.euroLoanID, dec("110")));
    // Repeated because a conversion written back into the row would add up: 110 would become 100,
    // then about 90.9, with each refresh.
    for (int refresh = 0; refresh < 3; ++refresh) {
        const int before = report.rows;
        // Nothing was typed this time, so the page is marked as needing a refresh by hand before
        // it is asked for one.
        report.page->setNeedsRefreshDataForViewIncludeChildren(false, true);
        report.page->refreshDataForViewIfNeeded({});
        ASSERT_TRUE(report.published(before + 1));
    }
    const auto* euro = report.row(QStringLiteral("Euro Loan"));
    ASSERT_TRUE(euro);
    EXPECT_EQ(euro->variableAdditionalPrincipal, dec("110"));
    // 1,000 euros at 200 plus 100 are three payments of 300 and one of 100.
    EXPECT_EQ(euro->variableRequiredNumberOfPayments, 4u);

    // Zero typed: no missing-data flag; a negative amount counts as its absolute value.
    ASSERT_TRUE(report.type(report.euroLoanID, orv::Decimal()));
    EXPECT_FALSE(report.row(QStringLiteral("Euro Loan"))->missingVariableData);
    ASSERT_TRUE(report.type(report.loanID, dec("-100")));
    EXPECT_EQ(report.row(QStringLiteral("Car Loan"))->variableRequiredNumberOfPayments, 6u);
    // The picture is taken once the table has a height; rendered earlier, it could show the page
    // without its rows.
    EXPECT_TRUE(processEventsUntil([&] {
        const auto tables = report.window->window()->findChildren<ORVMLayoutTableView*>();
        return tables.size() == 1 && tables.first()->height() > 0;
    })) << "the rows are on screen";
    EXPECT_FALSE(apptest::renderWidget(report.window->window(), QStringLiteral("Reports/debt-liability-report-typed")).picture.isEmpty());
}

// Follows a typed amount into the store and checks that accounts without loan information refuse
// it.
TEST(DebtLiabilityReportPageTests, ApplyingStoresTheExtraPrincipalInTheLoansCurrency)
{
    DebtWindow report;
    ASSERT_TRUE(report.show());
    ASSERT_TRUE(report.type(report.euroLoanID, dec("110")));
    EXPECT_TRUE(report.page->applyAdditionalLoanAmount(report.euroLoanID));
    EXPECT_EQ(report.storedExtraPrincipal(report.euroLoanID), dec("100")) << "110 dollars at 1.1 are 100 euros";
    EXPECT_FALSE(report.page->applyAdditionalLoanAmount(report.cardID)) << "a card has no loan information";
    // The card is tried again with an amount typed, which shows that the refusal does not come
    // from an empty field.
    ASSERT_TRUE(report.type(report.cardID, dec("20")));
    EXPECT_FALSE(report.page->applyAdditionalLoanAmount(report.cardID));
    EXPECT_EQ(report.storedExtraPrincipal(report.loanID), dec("50")) << "the other loan is unchanged";
}

// Here the store is written by the page and the row is updated by the document's notice, so the
// test plays the part of the window controller that passes such a notice on.
TEST(DebtLiabilityReportPageTests, AnAppliedAmountReachesTheReportThroughTheDocumentsChangeNotice)
{
    DebtWindow report;
    ASSERT_TRUE(report.show());
    ASSERT_TRUE(report.type(report.euroLoanID, dec("110")));
    EXPECT_FALSE(report.row(QStringLiteral("Euro Loan"))->extraPrincipalAmount) << "no extra principal of its own yet";
    EXPECT_TRUE(report.row(QStringLiteral("Euro Loan"))->canStoreAdditionalPrincipal()) << "the row offers to store it";
    // What the document's window controller does: a change of the document refreshes the page.
    QObject::connect(&report.book.document, &ORVDocument::documentDidChange, report.page, [&report] {
        report.page->setNeedsRefreshDataForViewIncludeChildren(true, true);
        report.page->refreshDataForViewIfNeeded({});
    });
    // Counted before applying, because the notice may arrive while the call is still running.
    const int before = report.rows;
    ASSERT_TRUE(report.page->applyAdditionalLoanAmount(report.euroLoanID));
    ASSERT_TRUE(report.published(before + 1)) << "the commit's change notice reran the report";
    // Fetched again, as the rerun has replaced the rows.
    const auto* euro = report.row(QStringLiteral("Euro Loan"));
    ASSERT_TRUE(euro);
    EXPECT_EQ(euro->extraPrincipalAmount, dec("110")) << "the stored 100 euros, shown in dollars";
    EXPECT_EQ(euro->variableAdditionalPrincipal, dec("110"));
    // The typed 110 dollars now equal the stored 100 euros, so the row has no difference left to
    // offer.
    EXPECT_FALSE(euro->canStoreAdditionalPrincipal()) << "nothing left to apply";
}

TEST(DebtLiabilityReportPageTests, ABarOpensTheReportOverItsPeriodAndRowsOpenTheirRegister)
{
    DebtWindow report;
    ASSERT_TRUE(report.show());
    ASSERT_TRUE(report.page->barChartView());
    // Group 1 is February, bar 0 the report's own and section 1 the debt. The navigation is
    // checked without waiting, so the delegate has to request it within this call.
    report.page->chartDelegate()->didClickBarGroup(report.page->barChartView(), 1, 0, 1);
    ASSERT_EQ(report.navigations.size(), 1) << "a click on February's bar";
    const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(report.navigations.first());
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->reportType(), ORVCAccountingDebtLiabilityReportType);
    const auto configuration = std::dynamic_pointer_cast<ORVCAccountingReportAccountValueConfiguration>(definition->configuration());
    ASSERT_TRUE(configuration && configuration->reportDateRange() && configuration->barDateRange());
    // One period gives two dates, its start and the start of the next, so February runs from 1
    // February to 1 March. Without a period configuration the index counts as 0.
    const QList<orv::Date> period = configuration->reportDateRange()->reportDatesForStartIndex(
        configuration->datePeriodIndexConfiguration() ? configuration->datePeriodIndexConfiguration()->periodIndex() : 0, 1,
        report.calendar);
    ASSERT_EQ(period.size(), 2);
    EXPECT_EQ(period.first(), debtPageMidnight(2026, 2)) << "February";
    EXPECT_EQ(period.last(), debtPageMidnight(2026, 3));
    // The opened report divides its period more finely than the one it came from, since monthly
    // bars over a single month would be one bar.
    EXPECT_EQ(configuration->barDateRange()->recurrenceRule()->frequency(), orv::CalendarUnitDay) << "a month is shown by days";

    report.page->showSourceAccount(report.loanID);
    ASSERT_EQ(report.navigations.size(), 2);
    // Compared with an item built by the factory itself, in register mode and without a date
    // range, so the test need not know how the item is put together.
    EXPECT_EQ(report.navigations.at(1),
              ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccountID(
                  report.loanID, ORVPrimaryAccountPresenterFactory::RegisterMode, std::nullopt, std::nullopt, false,
                  report.page->mainQueueAccountingContext()));
}

TEST(DebtLiabilityReportPageTests, ExportWritesTheBarsAndTheAccountRows)
{
    DebtWindow report;
    ASSERT_TRUE(report.show());
    auto* page = report.page;
    EXPECT_EQ(page->fileExportControllerSectionIDsForType(nullptr, 0), (QVariantList{"barChart", "accountSummaries"}));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("barChart")), QStringLiteral("Bar Chart Data"));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("accountSummaries")), QStringLiteral("Account Summaries"));
    EXPECT_TRUE(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("other")).isEmpty());
    ORVFTabularDataWriter writer(ORVFTabularDelimiterTab);
    // The sections are written one after the other into the same writer, in the order the page
    // lists them.
    for (const QVariant& section : page->fileExportControllerSectionIDsForType(nullptr, 1))
        page->fileExportControllerWriteSection(nullptr, section, 1, writer);
    const QStringList lines = writer.string().value_or(QString()).split(QLatin1Char('\n'));
    // Ten lines: a heading and three months, an empty line between the sections, then a heading
    // and four accounts. A line break at the end would add an eleventh, empty one.
    ASSERT_EQ(lines.size(), 1 + 3 + 1 + 1 + 4) << writer.string()->toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("Start Date\tEnd Date\tDebt\tAsset"));
    const auto money = [page](const char* amount) { return page->currency()->formatter()->stringFromNumber(dec(amount)); };
    EXPECT_TRUE(lines.at(3).endsWith(QStringLiteral("\t") + money("4670") + QStringLiteral("\t"))) << lines.at(3).toStdString();
    EXPECT_EQ(lines.at(4), QString());
    EXPECT_EQ(lines.at(5), QStringLiteral("Account\tRate\tBalance\tPayoff time\tTotal interest"));
    EXPECT_TRUE(lines.at(6).startsWith(QStringLiteral("Car Loan\t0"))) << lines.at(6).toStdString();
    // Start and end are compared apart, because the number of decimals in the zero rate is left to
    // the formatter.
    EXPECT_TRUE(lines.at(6).endsWith(QStringLiteral("%\t") + money("1070") + QStringLiteral("\t11 months\t") + money("0")))
        << lines.at(6).toStdString();
}

TEST(DebtLiabilityReportPageTests, ThePrintedReportDrawsItsOwnChartAsPaths)
{
    DebtWindow report;
    ASSERT_TRUE(report.show());
    QTemporaryDir output;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output.filePath(QStringLiteral("debts.pdf")));
    // Page size and margins are set before the page builds its print operation from this printer.
    printer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    orv::Error error;
    // The caller owns the operation. It is declared after the printer and so destroyed before it.
    std::unique_ptr<ORVMLayoutPrintOperation> operation(report.page->printOperationWithSettings(&printer, &error));
    ASSERT_TRUE(operation && operation->view());
    auto* printView = qobject_cast<ORVMLayoutPrintRootView*>(operation->view());
    ASSERT_TRUE(printView);
    operation->setShowsPrintPanel(false);
    bool printed = false;
    operation->runOperationModalForWindow(
        nullptr, [&](ORVMLayoutPrintOperation*, bool success, void*) { printed = success; }, nullptr);
    ASSERT_TRUE(printed);
    const auto charts = printView->findChildren<ORVBarChartView*>();
    // A widget can have just one parent, so printing the page's own chart would take it off the
    // screen. The copy has a chart of its own that shares the timeline as its data source.
    ASSERT_EQ(charts.size(), 1) << "the print copy has a chart of its own";
    EXPECT_NE(charts.first(), report.page->barChartView());
    EXPECT_EQ(charts.first()->dataSource(), report.page->timelineController()) << "over the same bars";
    // Kept beside the pictures, to be looked at.
    const QString kept = QDir(QStringLiteral(TALLORA_TEST_ARTEFACTS)).filePath(QStringLiteral("app/Reports/debt-liability-report.pdf"));
    QDir().mkpath(QFileInfo(kept).absolutePath());
    // QFile::copy does not overwrite, so a file from an earlier run has to go first. The printed
    // original disappears with the temporary folder.
    QFile::remove(kept);
    EXPECT_TRUE(QFile::copy(printer.outputFileName(), kept));
    QFile pdf(printer.outputFileName());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray written = pdf.readAll();
    EXPECT_FALSE(written.contains("/Subtype /Image")) << "the chart reached the page as paths, not pixels";
    EXPECT_TRUE(written.contains("/FontFile"));
    // The printed tables hold their rows, as text.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The text in the PDF is compressed and stored as glyphs, so a search of the bytes cannot find
    // it and an external tool reads it. Without that tool the test fails and is not skipped.
    ASSERT_FALSE(tool.isEmpty()) << "pdftotext is missing; install the packages of scripts/install-deps.sh";
    QProcess reader;
    // The last argument sends the text to standard output, where it is read below;
    // waitForFinished(-1) waits without a time limit.
    reader.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), printer.outputFileName(), QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished(-1) && reader.exitCode() == 0);
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    // Headings, account names and the car loan's payoff times, 11 months without and 8 months with
    // its extra principal, must be found as text.
    for (const char* expected :
         {"Debts", "Car Loan", "Tuition", "11 months", "Extra principal", "Monthly payment", "8 months", "Saves", "Total Debt"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in: " << text.toStdString();
}

TEST(DebtLiabilityReportPageTests, TypingInTheRowsFieldRerunsWhenEditingEnds)
{
    DebtWindow report;
    ASSERT_TRUE(report.show());
    ORVMLayoutTextField* field = nullptr;
    // The rows' fields appear some time after the data. The identifier is shared by the rows, so
    // the shown 50 picks out the car loan; the other accounts have no amount of their own.
    ASSERT_TRUE(processEventsUntil([&] {
        for (auto* shown : report.window->window()->findChildren<ORVMLayoutTextField*>())
            if (shown->textFieldPrimitive && shown->textFieldPrimitive->identifier() == QStringLiteral("what-if-amount")
                && shown->text() == QStringLiteral("50"))
                field = shown; // the car loan's row shows its own extra principal
        return field != nullptr;
    }));
    field->setFocus();
    // Selected, so that typing replaces the 50; otherwise the new digits would be added to it.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("100"));
    // Lets posted events run before counting, so a rerun started by a keystroke has a chance to
    // show itself.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(report.rows, 1) << "no run while typing";
    QTest::keyClick(field, Qt::Key_Return);
    // The second publication, after the one from show(): Return has ended the editing and started
    // one run with 100 extra, which gives 1,070 at 200 and so six months.
    ASSERT_TRUE(report.published(2));
    EXPECT_EQ(report.row(QStringLiteral("Car Loan"))->variableAdditionalPrincipal, dec("100"));
    EXPECT_EQ(report.row(QStringLiteral("Car Loan"))->variablePayoffTime, QStringLiteral("6 months"));
    EXPECT_FALSE(report.row(QStringLiteral("Euro Loan"))->variableAdditionalPrincipal);
}
