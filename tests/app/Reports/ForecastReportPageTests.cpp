// The forecast report page in a window of a document's engine, with the clock pinned on 10 March
// 2026: what it publishes from a run over two bank accounts (checking at −250, savings at 500, a
// recorded pay, a monthly phone bill and a transfer between them), its drill-downs (a posted entry,
// a forecast one, an account), two quick refreshes, the export through the file export controller,
// a picture with a selected day and its hover box, and the report printed to PDF with its chart.
#include "Reports/Charts/ORVReportCharts.h"
#include "Reports/Controllers/ORVForecastReportViewController.h"
#include "app/Reports/ReportTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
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
#include <QTimeZone>
#include <algorithm>
#include <gtest/gtest.h>

using apptest::processEventsUntil;
using reporttest::day;
using reporttest::dec;

namespace {

// An absent amount becomes "none", which can't be mistaken for a balance of "0" when the texts are
// compared.
QString forecastPageAmount(const std::optional<orv::Decimal>& amount)
{
    return amount ? amount->toString() : QStringLiteral("none");
}

// Joins the running balances of all days into one text, so that a single comparison checks the
// values, their order and the number of days.
QString forecastPageBalances(const ORVForecastReportAccountSummary& account)
{
    QStringList balances;
    for (const auto& day : account.balanceSummaries)
        balances << forecastPageAmount(day.runningBalance);
    return balances.join(QLatin1Char(' '));
}

// The book of the forecast with the page in a window; navigation requests are recorded.
struct ForecastWindow {
    // Declared before the window because the window is built on this book's document engine;
    // members are destroyed in reverse order, so the book outlives it.
    reporttest::Book book;
    orv::Calendar calendar{QStringLiteral("UTC"), QStringLiteral("en_US")};
    std::unique_ptr<reporttest::EngineWindow> window;
    ORVForecastReportViewController* page = new ORVForecastReportViewController;
    QList<ORVDisplayableItem> navigations;
    // Raised by each forecastPublished signal from the page. The waits below compare against it,
    // so a test that loads a second report must either reset it or wait for a higher count.
    int published = 0;

    ForecastWindow()
    {
        ORVReportCharts::registerChartElements();
        // Pinned before the page receives the calendar. With "now" at 10:00 on 10 March,
        // everything up to that day belongs to the opening balance and 11 March is the first
        // reported day.
        calendar.setNow(orv::Date::fromQDateTime(QDateTime(QDate(2026, 3, 10), QTime(10, 0), QTimeZone::utc())));
        auto& b = book;
        // Checking reaches −200 − 50 = −250 by 10 March and savings 500. The pay is recorded in
        // the book like the others but dated the 11th, so it shows up inside the forecast as a
        // posted entry instead of in the opening balance.
        b.book(b.checking, b.groceries, "-200", day(2, 1), QStringLiteral("Overdraft"));
        b.book(b.savings, b.salary, "500", day(2, 2), QStringLiteral("Savings start"));
        b.book(b.checking, b.groceries, "-50", day(3, 3), QStringLiteral("Market"));
        b.book(b.checking, b.salary, "100", day(3, 11), QStringLiteral("Pay"));
        // The fatal ASSERT macros return from the function they stand in, which a constructor does
        // not allow; inside this lambda they can be used.
        b.perform([&] {
            const auto templates = templateContextExtension(*b.context);
            ASSERT_TRUE(templates);
            schedule(*templates, QStringLiteral("Phone"), b.withdrawal, b.groceries, "30", day(3, 12));
            schedule(*templates, QStringLiteral("Move"), b.transfer, b.savings, "40", day(3, 13));
        });
        // The templates and entries are saved before the window is made on the engine and the
        // first run starts.
        EXPECT_TRUE(b.save());
        window = std::make_unique<reporttest::EngineWindow>(book.document.accountingEngine());
        page->setReportCalendar(calendar);
        window->setContentViewController(page);
        window->window()->resize(820, 860);
        // Connected before any test calls show(), so the first publication is counted as well.
        QObject::connect(page, &ORVForecastReportViewController::forecastPublished, page, [this] { ++published; });
        QObject::connect(page, &ORVForecastReportViewController::navigationRequested, page,
                         [this](const ORVDisplayableItem& item) { navigations.append(item); });
    }
    // Destroys the window while all the other members are still alive. Left to the implicit
    // destruction, navigations would go before the window, although the lambdas connected to the
    // page write to it through this.
    ~ForecastWindow() { window.reset(); }

    // Makes a template with a single line on the other account and schedules it on checking from
    // the start date. The amount is given from the other account's side: 30 on groceries appears
    // as −30 in checking, and 40 on savings as −40 in checking and 40 in savings.
    void schedule(ORVCAccountingTemplateContextExtension& templates, const QString& title, const ORVCAccountingTransactionTypeRef& type,
                  const ORVCAccountingAccountBaseRef& other, const char* amount, const orv::Date& start)
    {
        orv::Error error;
        // The template needs a currency and the schedule a primary account, neither of which the
        // book's reference offers in the type it is held by, hence the cast.
        const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking);
        const auto made = templates.insertNewTransactionTemplateWithTitle(title, type, account->currency(), QString(), &error);
        ASSERT_TRUE(made) << error.debugDescription().toStdString();
        made->beginEditing();
        // Whatever lines the new template starts with are removed, so that the amount recalculated
        // at the end comes only from the line inserted below.
        for (const auto& line : made->orderedLineItems())
            EXPECT_TRUE(made->deleteLineItemTemplate(line, &error));
        const auto line = made->insertNewLineItemTemplate();
        ASSERT_TRUE(line);
        EXPECT_TRUE(line->setTransactionAmount(dec(amount), &error));
        EXPECT_TRUE(line->setAccount(other, &error));
        // Has to follow the setting of the line's amount and account, since the transaction's own
        // amount is worked out from the line here.
        made->endEditingAndRecalculateTransactionAmount(true);
        EXPECT_TRUE(
            ORVCAccountingScheduleVersions(templates).insertNewRecurringTransaction(made, account, start, QString(), QString(), &error));
    }

    // A forecast of the accounts over the `days`-day period from 10 March.
    ORVCAccountingReportDefinitionRef definition(const QStringList& accounts, int days = 10)
    {
        // The configuration is put together from three parts: which accounts, how long a period is
        // and where it is anchored, and which of the periods is meant.
        auto configuration = std::make_shared<ORVCAccountingReportForecastConfiguration>();
        auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        sources->setIncludedAccountIDs(QSet<QString>(accounts.begin(), accounts.end()));
        configuration->setSourceAccounts(sources);
        auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        // The length of the period is expressed as a recurrence of so many days. With the default
        // of 10 it covers 10 to 19 March, of which the page reports the nine days from the 11th.
        range->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitDay, days));
        range->setReferenceDate(day(3, 10));
        configuration->setReportDateRange(range);
        auto period = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
        // Index 0 picks the period that begins at the reference date itself, 10 March.
        period->setPeriodIndex(0);
        configuration->setDatePeriodIndexConfiguration(period);
        auto made = ORVCAccountingReportForecastConfiguration::forecastReportForConfiguration(configuration);
        made->setReportName(QStringLiteral("March Forecast"));
        return made;
    }
    // Loads the definition the way a navigation would, as a displayable item, and waits for a
    // publication. It waits for a count of 1, so it suits the first load of a fixture only.
    bool show(const ORVCAccountingReportDefinitionRef& shown)
    {
        page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(shown));
        window->window()->show();
        return publishedTimes(1);
    }
    bool publishedTimes(int count)
    {
        // The count alone is not enough: the window must also have no operation pending. More
        // publications than asked for satisfy the wait too, so a test that cares about the exact
        // number has to check it afterwards.
        return processEventsUntil([&] { return published >= count && window->pendingOperations() == 0; });
    }
    // Every table of the page laid out with its rows (the layout follows a reload at the next turn
    // of the event loop).
    bool tablesShown()
    {
        return processEventsUntil([&] {
            const auto tables = window->window()->findChildren<ORVMLayoutTableView*>();
            // The emptiness check is needed because all_of is true for an empty list, which would
            // end the wait before any table exists. A height above zero is taken as the sign that
            // a table has been laid out.
            return !tables.isEmpty() && std::all_of(tables.begin(), tables.end(), [](const QWidget* table) { return table->height() > 0; });
        });
    }
    // Looks an account up by its shown name, since the order of the accounts is not fixed. The
    // result points into the page's own list, so don't keep it across a refresh or another load;
    // it is null when no account has that name.
    const ORVForecastReportAccountSummary* account(const QString& name) const
    {
        for (const auto& shown : page->accountSummaries())
            if (shown.accountName == name)
                return &shown;
        return nullptr;
    }
};

} // namespace

// Follows one run from the published values through the axis labels, the tables and the hover box
// to the picture. The expected figures all derive from the entries booked in ForecastWindow.
TEST(ForecastReportPageTests, TwoAccountsWithTheirBalancesTotalsAndTheCombinedSeries)
{
    ForecastWindow report;
    ASSERT_TRUE(report.show(report.definition({report.book.checkingID, report.book.savingsID})));
    auto* page = report.page;
    ASSERT_EQ(page->accountSummaries().size(), 2);
    const auto* checking = report.account(QStringLiteral("Checking"));
    const auto* savings = report.account(QStringLiteral("savings"));
    ASSERT_TRUE(checking && savings);
    // From 11 March (today folded into the opening balance) to 19 March.
    EXPECT_EQ(forecastPageAmount(checking->openingBalance), QStringLiteral("-250"));
    // −250 + 100 pay on the 11th is −150, less 30 for the phone on the 12th is −180, less 40 moved
    // on the 13th is −220, and nothing changes up to the 19th.
    EXPECT_EQ(forecastPageBalances(*checking), QStringLiteral("-150 -180 -220 -220 -220 -220 -220 -220 -220"));
    EXPECT_EQ(forecastPageBalances(*savings), QStringLiteral("500 500 540 540 540 540 540 540 540"));
    EXPECT_EQ(forecastPageAmount(checking->lowBalance), QStringLiteral("-220"));
    EXPECT_EQ(forecastPageAmount(checking->highBalance), QStringLiteral("-150"));
    // Each total adds the accounts' own figures: −250 + 500 opening and −220 + 540 closing. The
    // low is −220 + 500 = 280 and the high −150 + 540 = 390, although these fall on different
    // days; the combined balance itself only moves between 320 and 350.
    EXPECT_EQ(page->published().totalOpeningBalance.amount, dec("250"));
    EXPECT_EQ(page->published().totalClosingBalance.amount, dec("320"));
    EXPECT_EQ(page->published().totalLowBalance.amount, dec("280"));
    EXPECT_EQ(page->published().totalHighBalance.amount, dec("390"));
    EXPECT_TRUE(page->showTotalRow());
    // The same flag read by its key, where it arrives wrapped in a QVariant.
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("showTotalRow")), QVariant(true));
    // Summed day by day: −150 + 500 = 350, then −180 + 500 = 320. The move on the 13th takes 40
    // from one account and gives it to the other, so the sum stays at 320.
    EXPECT_EQ(forecastPageBalances(page->compositeForecastSummary()), QStringLiteral("350 320 320 320 320 320 320 320 320"));
    EXPECT_EQ(page->reportTitle(), QStringLiteral("March Forecast"));
    EXPECT_FALSE(page->shortDateRangeString().isEmpty());
    // A label a day from 11 March, the first reported day, each on its day's point: day i of the
    // nine is drawn at i / 9 of the chart's width.
    const auto& days = page->compositeForecastSummary().balanceSummaries;
    // Fatal, because the code below takes the first day and indexes both lists up to 8.
    ASSERT_EQ(days.size(), 9);
    ASSERT_EQ(page->graphXAxisLabels().size(), 9);
    EXPECT_EQ(page->chartStartDate(), std::optional<orv::Date>(days.first().startDate));
    for (qsizetype i = 0; i < days.size(); ++i) {
        // Starts outside the valid range of 0 to 1, so a call that left the fraction unset would
        // fail the comparison.
        double fraction = -1;
        const QString label = page->chartDataSource()->xAxisLabelForLocation(page->forecastChartView(), i, &fraction);
        EXPECT_EQ(page->graphXAxisLabels().at(i), days.at(i).startDate) << i;
        // The divisor is the number of days, not the number of gaps between them: the 11th sits at
        // 0 and the 19th at 8 / 9, short of the right edge.
        EXPECT_NEAR(fraction, double(i) / 9.0, 1e-9) << i;
        EXPECT_EQ(label, QString::number(11 + i)) << i;
    }

    // The chart and the tables are the page's.
    ASSERT_TRUE(page->forecastChartView());
    EXPECT_EQ(page->forecastChartView()->dataSource(), page->chartDataSource());
    ASSERT_TRUE(page->transactionsTable());
    // One section per account. Adding both keeps the check independent of which account comes
    // first: 3 + 1 either way.
    EXPECT_EQ(page->transactionsTable()->rowCountForSection(0) + page->transactionsTable()->rowCountForSection(1), 4)
        << "pay, phone and the move out of checking; the move into savings";

    // Day 2 (13 March) selected, its hover box shown.
    auto* chart = page->forecastChartView();
    // The index counts reported days from zero, so 0 would be 11 March.
    chart->setSelectedIndex(2);
    chart->update();
    // The move out of checking and into savings: one deposit and one withdrawal of 40.
    const QString hover = page->chartDataSource()->labelDetailsForSeries(chart, 0, 2);
    // Expected amounts go through the page's own currency formatter, so the test doesn't depend on
    // how the currency is written.
    const auto money = [page](const char* amount) { return page->currency()->formatter()->stringFromNumber(dec(amount)); };
    EXPECT_TRUE(hover.contains(QStringLiteral("1 deposit  ") + money("40"))) << hover.toStdString();
    EXPECT_TRUE(hover.contains(QStringLiteral("1 withdrawal  ") + money("-40"))) << hover.toStdString();
    EXPECT_TRUE(hover.endsWith(QStringLiteral("Balance: ") + money("320"))) << hover.toStdString();
    // Computed after the selection is set, since the hover box exists for the selected day.
    const auto geometry = chart->computeGeometry();
    EXPECT_TRUE(geometry.hoverBox) << "the selected day has its box";
    // Waited for before the picture is taken; otherwise the tables could be drawn without their
    // rows.
    EXPECT_TRUE(report.tablesShown()) << "the summary and the entries are on screen";
    const auto picture = apptest::renderWidget(report.window->window(), QStringLiteral("Reports/forecast-report"));
    EXPECT_FALSE(picture.picture.isEmpty());
}

// Checks that a newer refresh replaces the one still under way, using different accounts in each
// so that the survivor can be recognised.
TEST(ForecastReportPageTests, OneAccountHasNoTotalRowAndOfTwoQuickRefreshesOnlyTheLastIsShown)
{
    ForecastWindow report;
    ASSERT_TRUE(report.show(report.definition({report.book.checkingID, report.book.savingsID})));
    // No events are processed between the two calls, so the second arrives before the first has
    // had a chance to publish.
    report.page->refreshDataForReportRootConfiguration(report.definition({report.book.checkingID}));
    report.page->refreshDataForReportRootConfiguration(report.definition({report.book.savingsID}));
    // One publication from show() and one from the last refresh make 2.
    ASSERT_TRUE(report.publishedTimes(2));
    // Gives a late publication of the replaced run the chance to arrive, which would raise the
    // count to 3 and fail the next check.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(report.published, 2) << "the replaced run published nothing";
    ASSERT_EQ(report.page->accountSummaries().size(), 1);
    EXPECT_EQ(report.page->accountSummaries().first().accountName, QStringLiteral("savings"));
    EXPECT_FALSE(report.page->showTotalRow());
}

// Covers the three outcomes of opening an entry: a navigation, an explanation in an alert, or
// nothing at all.
TEST(ForecastReportPageTests, EntriesOpenTheirRegisterOrExplainThemselves)
{
    ForecastWindow report;
    ASSERT_TRUE(report.show(report.definition({report.book.checkingID, report.book.savingsID})));
    const auto* checking = report.account(QStringLiteral("Checking"));
    ASSERT_TRUE(checking);
    // Copies, not pointers, so the entries stay valid whatever the page does with its summaries
    // while the test goes on.
    ORVForecastOperationTransactionSummary pay;
    ORVForecastOperationTransactionSummary phone;
    for (const auto& entry : checking->allTransactionSummaries) {
        if (entry.title == QStringLiteral("Pay"))
            pay = entry;
        else if (entry.title == QStringLiteral("Phone"))
            phone = entry;
    }
    ASSERT_TRUE(pay.isPosted());
    ASSERT_FALSE(phone.isPosted());

    // A posted entry: its account's register with the line item selected.
    report.page->showLineItemDetails(pay);
    ASSERT_EQ(report.navigations.size(), 1);
    // The expected item is built by the same factory with the page's own context, so the
    // comparison covers the account, the mode and the selected line item at once.
    EXPECT_EQ(report.navigations.first(),
              ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccountID(
                  report.book.checkingID, ORVPrimaryAccountPresenterFactory::RegisterMode, QStringList{pay.lineItemID}, std::nullopt, false,
                  report.page->mainQueueAccountingContext()));

    // A forecast one: the alert, then nothing selected; no navigation.
    const auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    // The presenter is shared by the whole process. The previous one is put back at the end, so
    // the checks in between are EXPECTs; an ASSERT would return early and leave the scripted one
    // in place for later tests.
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    // Queued before the entry is opened, so the alert is answered without a user.
    presenter->alertAnswers.push_back(NSAlertFirstButtonReturn);
    // A row is selected first, as clearing the selection could not be observed otherwise.
    report.page->transactionsTable()->setSelectedRowIndexes({0});
    report.page->showLineItemDetails(phone);
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("Forecasted Transaction")});
    EXPECT_TRUE(report.page->transactionsTable()->selectedRowIndexes().empty()) << "the selection is cleared when the alert ends";
    EXPECT_EQ(report.navigations.size(), 1);

    // An entry of no shown account does nothing.
    ORVForecastOperationTransactionSummary stranger = phone;
    // Only the title differs from the phone entry, and that is enough for the page to find it in
    // no account. The counts of alerts and navigations therefore stay at 1.
    stranger.title = QStringLiteral("Elsewhere");
    report.page->showLineItemDetails(stranger);
    EXPECT_EQ(presenter->alerts.size(), 1);
    EXPECT_EQ(report.navigations.size(), 1);
    ORVMSheetPresenter::setShared(previous);
}

// Goes through both steps a user would take: from the report on two accounts to one on savings
// alone, and from there to the register.
TEST(ForecastReportPageTests, AnAccountOpensItsRegisterOnlyWhenTheReportIsAboutItAlone)
{
    ForecastWindow report;
    ASSERT_TRUE(report.show(report.definition({report.book.checkingID, report.book.savingsID})));
    report.page->showAccountDetails(report.book.savingsID);
    ASSERT_EQ(report.navigations.size(), 1);
    // Kept as a copy, because the list it comes from grows with the next navigation.
    const ORVDisplayableItem narrowed = report.navigations.first();
    ASSERT_TRUE(ORVReportPresenterFactory::isDisplayableItemReportType(narrowed)) << "a forecast of that account";
    const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(narrowed);
    // A missing definition is passed on as a null pointer, which the cast turns into a null
    // result, so the ASSERT below catches both a missing definition and one of another kind.
    const auto configuration =
        std::dynamic_pointer_cast<ORVCAccountingReportForecastConfiguration>(definition ? definition->configuration() : nullptr);
    ASSERT_TRUE(configuration && configuration->sourceAccounts());
    EXPECT_EQ(configuration->sourceAccounts()->includedAccountIDs(), std::optional<QSet<QString>>(QSet<QString>{report.book.savingsID}));

    // The one-account report: the account's register.
    report.published = 0;
    report.page->loadDataForDisplayableItem(narrowed);
    ASSERT_TRUE(report.publishedTimes(1));
    report.page->showAccountDetails(report.book.savingsID);
    ASSERT_EQ(report.navigations.size(), 2);
    // No line item is passed here, unlike for a posted entry: the register opens without a
    // particular row selected.
    EXPECT_EQ(report.navigations.at(1),
              ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccountID(
                  report.book.savingsID, ORVPrimaryAccountPresenterFactory::RegisterMode, std::nullopt, std::nullopt, false,
                  report.page->mainQueueAccountingContext()));
}

// Drives the export through the page's methods for the file export controller and checks the text
// they write to one writer.
TEST(ForecastReportPageTests, ExportWritesTheChartTheAccountsAndTheEntries)
{
    ForecastWindow report;
    ASSERT_TRUE(report.show(report.definition({report.book.checkingID, report.book.savingsID})));
    auto* page = report.page;
    EXPECT_EQ(page->fileExportControllerSupportedExportTypes(nullptr), (QList<qint64>{0, 1}));
    EXPECT_EQ(page->fileExportControllerSectionIDsForType(nullptr, 1), (QVariantList{"lineChart", "accounts", "transactions"}));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("transactions")), QStringLiteral("Transactions"));
    ORVFTabularDataWriter writer(ORVFTabularDelimiterTab);
    // All sections go to the same writer, in the order the page lists them; the empty lines
    // between them depend on that.
    for (const QVariant& section : page->fileExportControllerSectionIDsForType(nullptr, 1))
        page->fileExportControllerWriteSection(nullptr, section, 1, writer);
    const QStringList lines = writer.string().value_or(QString()).split(QLatin1Char('\n'));
    // The chart takes 10 lines (a header and nine days) and the accounts 3 (a header and two
    // rows). The entries take 6: a heading for each account, three entries of checking and one of
    // savings. With two empty lines that makes 21, and no line break follows the last.
    ASSERT_EQ(lines.size(), 10 + 1 + 3 + 1 + 6) << writer.string()->toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("Date\tBalance"));
    EXPECT_EQ(lines.at(10), QString()) << "nine days, then an empty line";
    EXPECT_EQ(lines.at(11), QStringLiteral("Account\tStart Balance\tLow Balance\tHigh Balance\tEnd Balance"));
    // The accounts in the order the run announced them, in both sections.
    ASSERT_GE(page->accountSummaries().size(), 1) << "the accounts announced";
    // Read from the page because the order of the accounts may vary from run to run.
    const QString first = page->accountSummaries().at(0).accountName;
    EXPECT_TRUE(lines.at(12).startsWith(first + QStringLiteral("\t"))) << lines.at(12).toStdString();
    EXPECT_EQ(lines.at(14), QString());
    EXPECT_TRUE(lines.at(15).startsWith(first + QStringLiteral("\t"))) << writer.string()->toStdString();
    const auto money = [page](const char* amount) { return page->currency()->formatter()->stringFromNumber(dec(amount)); };
    // Amount and running balance stand side by side: −250 + 100 = −150. Searching all lines avoids
    // depending on where checking's entries are placed.
    EXPECT_EQ(lines.filter(QStringLiteral("\tPay\t") + money("100") + QStringLiteral("\t") + money("-150")).size(), 1)
        << writer.string()->toStdString();
}

// The euro account has a balance of its own but no rate into the report's currency, so neither it
// nor any total that would include it can be given.
TEST(ForecastReportPageTests, AnAccountWithoutAnExchangeRateMakesTheTotalsUnavailable)
{
    ForecastWindow report;
    report.book.book(report.book.euros, report.book.salary, "100", day(2, 3), QStringLiteral("Euro start"));
    ASSERT_TRUE(report.book.save());
    ASSERT_TRUE(report.show(report.definition({report.book.checkingID, report.book.eurosID})));
    const auto* euros = report.account(QStringLiteral("Euro Account"));
    ASSERT_TRUE(euros);
    EXPECT_FALSE(euros->isAvailable());
    EXPECT_FALSE(euros->closingBalance) << "never counted at a rate of 1";
    EXPECT_EQ(report.page->ownerValueForKey(QStringLiteral("totalClosingBalanceText")), QVariant(QStringLiteral("Unavailable")));
    // The footnote names the pair of currencies whose rate is absent, so that the reader knows
    // what to supply.
    EXPECT_EQ(report.page->ownerValueForKey(QStringLiteral("totalsFootnote")),
              QVariant(QStringLiteral("No exchange rate from EUR to USD")));
    // The combined series leaves the euro account out instead of failing as the totals do, which
    // makes it equal to checking's balances alone.
    EXPECT_EQ(forecastPageBalances(report.page->compositeForecastSummary()),
              forecastPageBalances(*report.account(QStringLiteral("Checking"))));
    EXPECT_TRUE(report.tablesShown());
    EXPECT_FALSE(apptest::renderWidget(report.window->window(), QStringLiteral("Reports/forecast-report-unavailable")).picture.isEmpty());
}

TEST(ForecastReportPageTests, ThePrintedReportDrawsItsOwnChartAsPaths)
{
    ForecastWindow report;
    ASSERT_TRUE(report.show(report.definition({report.book.checkingID, report.book.savingsID})));
    // The directory is deleted together with this object, which is why the PDF is copied elsewhere
    // further down.
    QTemporaryDir output;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output.filePath(QStringLiteral("forecast.pdf")));
    // 612 by 792 points is 8.5 by 11 inches. Margins of 36 points, half an inch, leave 540 by 720
    // for the report.
    printer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    orv::Error error;
    std::unique_ptr<ORVMLayoutPrintOperation> operation(report.page->printOperationWithSettings(&printer, &error));
    ASSERT_TRUE(operation && operation->view());
    auto* printView = qobject_cast<ORVMLayoutPrintRootView*>(operation->view());
    ASSERT_TRUE(printView);
    QList<ORVForecastBalanceChartView*> charts = printView->findChildren<ORVForecastBalanceChartView*>();
    // The panel would wait for a user.
    operation->setShowsPrintPanel(false);
    bool printed = false;
    // The callback writes to a local variable and the result is checked right after the call, so
    // the operation has to be finished when this returns.
    operation->runOperationModalForWindow(
        nullptr, [&](ORVMLayoutPrintOperation*, bool success, void*) { printed = success; }, nullptr);
    ASSERT_TRUE(printed);
    // Searched again after the run, so that the list reflects the print view as it was printed.
    charts = printView->findChildren<ORVForecastBalanceChartView*>();
    ASSERT_EQ(charts.size(), 1) << "the print copy has a chart of its own";
    EXPECT_NE(charts.first(), report.page->forecastChartView());
    // Kept beside the pictures, to be looked at.
    const QString kept = QDir(QStringLiteral(TALLORA_TEST_ARTEFACTS)).filePath(QStringLiteral("app/Reports/forecast-report.pdf"));
    QDir().mkpath(QFileInfo(kept).absolutePath());
    // QFile::copy doesn't overwrite an existing file, so the copy of an earlier run has to go
    // first.
    QFile::remove(kept);
    EXPECT_TRUE(QFile::copy(printer.outputFileName(), kept));
    QFile pdf(printer.outputFileName());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray written = pdf.readAll();
    EXPECT_FALSE(written.contains("/Subtype /Image")) << "the chart reached the page as paths, not pixels";
    // Embedded font programs are listed under /FontFile, /FontFile2 or /FontFile3 depending on
    // their kind; the common beginning matches all three.
    EXPECT_TRUE(written.contains("/FontFile")) << "texts are text";
    // The printed tables hold their rows, as text.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The text in the page streams can't be found by searching the raw bytes as above, so an
    // external tool extracts it.
    ASSERT_FALSE(tool.isEmpty()) << "pdftotext is missing; install the packages of scripts/install-deps.sh";
    QProcess reader;
    // The final dash makes pdftotext write to standard output, from where the text is read back.
    reader.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), printer.outputFileName(), QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished(-1) && reader.exitCode() == 0);
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    // One text from each part: the title, the heading of the summary, both accounts, a forecast
    // entry and the total row.
    for (const char* expected : {"March Forecast", "Account Summary", "Checking", "savings", "Phone", "Total"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in: " << text.toStdString();
    apptest::renderWidget(printView, QStringLiteral("Reports/forecast-report-print"));
}
