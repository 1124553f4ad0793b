// The US tax summary page in a window of the tax book's engine, with its real calculations: both
// category trees with their tag rows and totals, the gains and income of each side as worked out
// by hand (taxtest::TaxBook), sorting and expanding (Alt as the Option key), the drill-downs as
// recorded navigation, the three export sections, and a picture of the page.
#include "Reports/Controllers/ORVTaxUSSummaryReportViewController.h"
#include "Reports/ORVReportsActions.h"
#include "Reports/ORVReportsModule.h"
#include "app/Reports/ReportTestEditor.h"
#include "app/Reports/TaxTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestLayoutFaults.h"
#include "app/Support/AppTestLayoutScrolling.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Actions/ORVMResponder.h"

#include <QAbstractScrollArea>
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using apptest::processEventsUntil;
using reporttest::dec;
using taxtest::noon;

namespace {

// Stands at the end of every chain and records where the page asked to go.
class TaxReportNavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    // The initializer reads the current delegate before the body replaces it, so the destructor
    // can put it back. The constructor has to register the object, because a recorder takes effect
    // simply by being in scope.
    TaxReportNavigationRecorder() : m_previous(ORVMActionRouter::applicationDelegate()) { ORVMActionRouter::setApplicationDelegate(this); }
    // Gives the place back to whoever held it before. Recorders must therefore end in the reverse
    // order of their creation, which scoping as local variables gives for free.
    ~TaxReportNavigationRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    // The requested items in the order of the requests. The tests check the size first and then
    // read by index, so a navigation added in the middle of a test shifts the later ones.
    QList<ORVDisplayableItem> items;
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        // The item is kept and answered with true, so the request counts as handled although no
        // view is opened.
        items.append(item);
        return true;
    }

private:
    // Borrowed, not owned: the delegate found at construction has to outlive the recorder.
    ORVMResponder* m_previous;
};

// Renders an ID set as one comparable text. A missing set gives "all", while a set that is present
// but empty gives an empty text, so the two cases stay apart in a failure message.
QString taxReportTestsIDs(const ORVCAccountingReportIDSet& ids)
{
    if (!ids)
        return QStringLiteral("all");
    // A QSet has no dependable iteration order, so the IDs are sorted before joining: a set of b
    // and a becomes "a+b" on any run.
    QStringList sorted(ids->cbegin(), ids->cend());
    sorted.sort();
    return sorted.join(QLatin1Char('+'));
}

// Builds the expected side of a comparison with taxReportTestsIDs. Both must sort and join in the
// same way, or equal sets would compare as different. The list is taken by value, so sorting it
// leaves the caller's list alone.
QString taxReportTestsSorted(QStringList ids)
{
    ids.sort();
    return ids.join(QLatin1Char('+'));
}

std::optional<orv::Decimal> taxReportTestsAmount(const char* text)
{
    return dec(text);
}

// Scripted calls of one security calculation, in its order: begin, then per holding the account,
// the holding, its lots with their sales, the income, and the finish.
struct TaxReportScriptedSecurities {
    // The run that receives the calls, shared with the page. Copying the struct copies this
    // pointer, so a copy keeps its run alive even after the page has moved on to another one.
    std::shared_ptr<ORVTaxUSSummarySecurityRun> run;
    // Handed over with begin. It matters when the page has no currency of its own yet, since the
    // amounts on the page are then formatted with this one.
    std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo;

    // Opens the run for the period from noon on 1 January 2026 to noon on 1 January 2027. No
    // operation object is passed here or in the other scripted calls.
    void begin() const { run->securityDetailOperationDidBegin(nullptr, noon(2026, 1, 1), noon(2027, 1, 1), currencyInfo); }
    void account(const char* id, const char* name, const char* bank) const
    {
        // The script takes id, name, bank, but the run expects name, bank, id. All three are plain
        // strings, so a swap would compile and show up only in the expected income rows.
        run->securityDetailOperationBeginAccount(nullptr, QString::fromUtf8(name), QString::fromUtf8(bank), QString::fromUtf8(id),
                                                 QStringLiteral("zed"), noon(2027, 1, 1));
    }
    void holding(const char* account) const
    {
        run->securityDetailOperationBeginHolding(nullptr, QStringLiteral("Zed Fund"), QStringLiteral("ZED"), QStringLiteral("zed"), 0, 0,
                                                 QString::fromUtf8(account));
    }
    void lot(const char* account, const orv::Date& bought) const
    {
        // Announces a purchase. The sales that follow are expected to carry its date as their
        // purchase date, so a lot has to be scripted before its sale.
        run->securityDetailOperationProcessOpenLot(nullptr, QStringLiteral("zed"), QString::fromUtf8(account), QStringLiteral("lot"),
                                                   bought, bought, dec("10"), dec("10"), dec("10"), dec("-100"), false);
    }
    void sale(const char* account, const char* id, const orv::Date& sold, const char* shares, const char* cost, const char* proceeds,
              const char* shortGain, const char* longGain) const
    {
        // The shares go in with a negative sign, as "-5", and the tests expect the summary item to
        // show 5. Cost, proceeds and both gains are passed ready-made, so they have to agree by
        // hand: 150 less 100 is the short gain of 50.
        run->securityDetailOperationProcessSale(nullptr, QStringLiteral("zed"), QString::fromUtf8(account), QString::fromUtf8(id), sold,
                                                taxReportTestsAmount(shares), std::nullopt, taxReportTestsAmount(cost),
                                                taxReportTestsAmount(proceeds), taxReportTestsAmount(shortGain),
                                                taxReportTestsAmount(longGain));
    }
    void income(const char* account, std::optional<orv::Decimal> amount) const
    {
        // The amount is optional. A missing one adds nothing: Roth with 7 and one such entry
        // totals 7, and an account that has nothing else is left out of the income list.
        run->securityDetailOperationProcessIncome(nullptr, QStringLiteral("zed"), QString::fromUtf8(account), QStringLiteral("income"),
                                                  noon(2026, 4, 1), amount, 0, 0);
    }
    // True ends the run as complete and leads to a publish. False ends it as cancelled, after
    // which the page must look as it did before.
    void finish(bool finished) const { run->securityDetailOperationDidFinishProcessing(nullptr, finished); }

    // Two accounts of one side: Zed bought in January 2026 and sold in June with a short-term gain
    // of 50, bought in 2024 and sold in March with a long-term gain of 150; dividends of 5 and 7 and
    // an income without amount.
    void wholeRun(bool finished) const
    {
        // Starting with begin lets the same run be scripted more than once: the test that cancels
        // first and then finishes expects one container with a short gain of 50, not amounts added
        // up over both passes.
        begin();
        account("ira", "IRA", "Vault");
        holding("ira");
        lot("ira", noon(2026, 1, 10));
        sale("ira", "zed-short", noon(2026, 6, 1), "-5", "100", "150", "50", "0");
        // This second lot has to stand between the two sales. The short sale is expected to show
        // 10 January 2026 as its purchase date and the long one 1 June 2024, so moving the lot
        // would give a sale the wrong date.
        lot("ira", noon(2024, 6, 1));
        sale("ira", "zed-long", noon(2026, 3, 1), "-10", "100", "250", "0", "150");
        income("ira", dec("5"));
        account("roth", "Roth", "Vault");
        holding("roth");
        income("roth", dec("7"));
        income("roth", std::nullopt);
        // An account whose one entry has no amount, and which has no holding call either. It is
        // there to prove that such an account produces no income row.
        account("idle", "Idle", "Vault");
        income("idle", std::nullopt);
        finish(finished);
    }
};

// The fixture of nearly all checks below: the tax book, an engine window on its document and the
// page inside. The book is declared before the window because the window is built from the book's
// accounting engine and must not outlive it.
struct TaxReportWindow {
    taxtest::TaxBook tax;
    std::unique_ptr<reporttest::EngineWindow> window;
    // Created here and handed to the window in the constructor. The fixture does not delete it,
    // and the pointer must not be used once the window is gone.
    ORVTaxUSSummaryReportViewController* page = new ORVTaxUSSummaryReportViewController;
    // Both counters go up once per side, so one complete calculation adds two to each. That is why
    // the waits below count in pairs.
    int categoryPublishes = 0;
    int securityPublishes = 0;
    // Stands in for the keyboard. The page asks for it through a callback, so a test can change it
    // between two clicks and affects the next one.
    bool optionKey = false;

    TaxReportWindow()
    {
        // The body runs after the tax member is built, so the engine of its document already
        // exists here.
        window = std::make_unique<reporttest::EngineWindow>(tax.book.document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(900, 700);
        page->setOptionKeySource([this] { return optionKey; });
        // The counters are connected before any definition is loaded, so the first publishes are
        // counted too. With the page as context object the connections end when the page does.
        QObject::connect(page, &ORVTaxUSSummaryReportViewController::categoriesPublished, page, [this] { ++categoryPublishes; });
        QObject::connect(page, &ORVTaxUSSummaryReportViewController::securitiesPublished, page, [this] { ++securityPublishes; });
    }
    // The window goes first, while the counters and the option flag still exist. The callbacks on
    // the page capture this fixture, and a late signal during teardown still finds them valid.
    ~TaxReportWindow() { window.reset(); }
    // As tall a window as the screen holds, the page at its top with the category tables' controls.
    bool showTallPage()
    {
        window->window()->resize(900, 860);
        // The two tables each have one "Category" header button, so finding two means that both
        // have been laid out. A test that looks for buttons has to wait for this, as publishing
        // the data does not yet create the controls.
        return processEventsUntil([&] { return buttons(QStringLiteral("Category")).size() == 2; });
    }
    // The page scrolled to its top (0) or its end (1); the rows in view have their controls.
    void scrollTo(double fraction) const { apptest::scrollPageTo(page->layoutRootView(), fraction); }

    // Shows the definition and waits for both sides of both calculations.
    bool show(const ORVCAccountingReportDefinitionRef& definition)
    {
        page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition));
        window->window()->show();
        // One round is enough because the fixture is new: the counters stand at zero before this
        // load. For a later run in the same window use refresh or a higher count.
        return published(1);
    }
    bool published(int times)
    {
        // The count is cumulative since the window was made: published(1) needs two publishes of
        // either kind, published(2) four. The pending operations must also have drained, so that
        // no work of the run is still under way when a test reads the page.
        return processEventsUntil(
            [&] { return categoryPublishes >= 2 * times && securityPublishes >= 2 * times && window->pendingOperations() == 0; });
    }
    // Waits for both sides of both calculations of this refresh, counted from the publishes so
    // far: a test may have published a scripted run in between, so the totals need not be even.
    bool refresh()
    {
        // Both counts are taken before the request, or a quick publish could be missed. Example:
        // after show and one scripted run the security count is 3, so this waits for 5, whereas
        // published(2) would be content with 4, after just one side of the new run.
        const int categoriesBefore = categoryPublishes;
        const int securitiesBefore = securityPublishes;
        page->refreshDataForReportRootConfiguration(page->reportDefinition());
        return processEventsUntil([&] {
            return categoryPublishes >= categoriesBefore + 2 && securityPublishes >= securitiesBefore + 2
                && window->pendingOperations() == 0;
        });
    }

    QString names(const std::optional<QList<ORVTaxUSCategoryRowRef>>& rows) const
    {
        // A missing list and an empty one are different states of the page: the first reads
        // "(none)", the second gives an empty text. Two dots per level show the nesting, so Water
        // at level 2 reads "....Water".
        if (!rows)
            return QStringLiteral("(none)");
        QStringList text;
        for (const auto& row : *rows)
            text << QString(int(row->level) * 2, QLatin1Char('.')) + row->name;
        return text.join(QStringLiteral(", "));
    }
    // Finds a top-level row by its exact name on one side, or returns null. The same category has
    // a separate row on either side, so the flag decides which one is returned. Nested rows are
    // reached through the children of the result.
    ORVTaxUSCategoryRowRef topLevel(bool taxable, const QString& name) const
    {
        for (const auto& row :
             (taxable ? page->topLevelTaxableAccounts() : page->topLevelNonTaxableAccounts()).value_or(QList<ORVTaxUSCategoryRowRef>()))
            if (row->name == name)
                return row;
        return nullptr;
    }
    // Every row with its own and children amounts, for messages.
    std::string tree(const std::optional<QList<ORVTaxUSCategoryRowRef>>& rows) const
    {
        // Writes a row as its own amount, a slash and the amount of its children, for example
        // "Home -10/-50". A dash marks an amount that is missing, which is not the same as zero.
        QStringList text;
        for (const auto& row : rows.value_or(QList<ORVTaxUSCategoryRowRef>()))
            text << QStringLiteral("%1 %2/%3")
                        .arg(row->name, row->amount ? row->amount->toString() : QStringLiteral("-"),
                             row->childrenAmount ? row->childrenAmount->toString() : QStringLiteral("-"));
        return text.join(QStringLiteral("; ")).toStdString();
    }
    // The layout's buttons with the text, from the top of the page down.
    QList<QPushButton*> buttons(const QString& text) const
    {
        // Looks through the whole window and compares the full text, so an amount matches just the
        // button that shows exactly that amount. An empty result is normal while the layout is
        // still being built, and callers therefore wait or check the size.
        QList<QPushButton*> found;
        for (auto* button : window->window()->findChildren<QPushButton*>())
            if (button->text() == text)
                found.append(button);
        QWidget* top = window->window();
        // The order in which child widgets were created says nothing about where they stand.
        // Positions are mapped to the window, because positions relative to different parents
        // can't be compared. The stable sort leaves buttons at the same height in the order they
        // were found.
        std::stable_sort(found.begin(), found.end(), [top](QPushButton* left, QPushButton* right) {
            return left->mapTo(top, QPoint()).y() < right->mapTo(top, QPoint()).y();
        });
        return found;
    }
    // Expected texts come from the page's own formatter, so they hold in any locale. It needs the
    // page's currency, so a report must have been published before this is called.
    QString money(const char* amount) const { return page->currencyInfo()->formatter()->stringFromNumber(dec(amount)); }
    // Share counts have a formatter of their own. Using money here would give a different text
    // from the one the gains table and the export write.
    QString shares(const char* amount) const { return page->currencyInfo()->securityFormatter()->stringFromNumber(dec(amount)); }
    QStringList exported(const char* section) const
    {
        ORVFTabularDataWriter writer(0);
        page->fileExportControllerWriteSection(nullptr, QString::fromUtf8(section), 0, writer);
        // A line break at the end yields one more, empty, string: "a\n" becomes "a" and "".
        // Expected lists therefore end with an empty entry, and a section that writes nothing
        // comes out as a single empty string.
        return writer.string().value_or(QString()).split(QLatin1Char('\n'));
    }
};

} // namespace

// Checks the whole calculation on the plain tax book, first the category trees, then the gains,
// then the income. The amounts are literals worked out by hand and not read back from the page, so
// a change to the book's bookings has to be carried over here.
TEST(TaxUSSummaryReportTests, BothSidesShowTheirCategoriesGainsAndIncomeAsWorkedOutByHand)
{
    TaxReportWindow report;
    ASSERT_TRUE(report.show(report.tax.definition()));
    auto* page = report.page;
    EXPECT_EQ(page->reportTitle(), QStringLiteral("Taxes 2026"));
    // Sorted by total, largest first: Salary 100, uncategorised income 19 (7 and the brokerage's
    // dividend of 12), spending -5, Home -60.
    EXPECT_EQ(report.names(page->visibleTaxAccounts()), "Salary, Uncategorized Income, Uncategorized Expense, Home")
        << report.tree(page->visibleTaxAccounts());
    EXPECT_EQ(report.names(page->visibleNonTaxAccounts()), "Uncategorized Income, Home")
        << "the retirement account was never flagged taxable; its Salary and spending at zero dropped\n"
        << report.tree(page->visibleNonTaxAccounts());
    const auto home = report.topLevel(true, QStringLiteral("Home"));
    ASSERT_TRUE(home);
    // A row keeps its own bookings apart from those below it: 10 spent on Home itself and 50
    // below, which is 20 for Utilities plus 30 for Water. Together they give the -60 by which Home
    // is sorted.
    EXPECT_EQ(home->amount, dec("-10"));
    EXPECT_EQ(home->childrenAmount, dec("-50"));
    ASSERT_EQ(home->children.size(), 1);
    const auto utilities = home->children.first();
    EXPECT_EQ(utilities->amount, dec("-20"));
    EXPECT_EQ(utilities->childrenAmount, dec("-30"));
    ASSERT_EQ(utilities->children.size(), 1);
    const auto water = utilities->children.first();
    EXPECT_EQ(water->amount, dec("-30"));
    // The order of the tag rows is not part of what is checked, so the texts are collected and
    // sorted before the comparison.
    QStringList waterTags;
    for (const auto& tag : water->tagSummaries().value_or(QList<ORVCategorySpendingReportTagSummary::Ref>()))
        waterTags << tag->title + QLatin1Char(' ') + tag->amount->toString();
    waterTags.sort();
    // The full 30 stands under either tag. Tag rows are views of the same spending and not shares
    // of it, so adding them up would give 60 for a row of 30.
    EXPECT_EQ(waterTags, (QStringList{"#Trip -30", "#Work -30"}));
    ASSERT_TRUE(utilities->tagSummaries());
    EXPECT_EQ(utilities->tagSummaries()->size(), 1);
    EXPECT_EQ(report.topLevel(true, QStringLiteral("Salary"))->amount, dec("100"));
    EXPECT_EQ(report.topLevel(true, QStringLiteral("Uncategorized Income"))->amount, dec("19"));
    EXPECT_EQ(report.topLevel(false, QStringLiteral("Uncategorized Income"))->amount, dec("8"));
    EXPECT_EQ(report.topLevel(true, QStringLiteral("Uncategorized Expense"))->amount, dec("-5"));
    EXPECT_EQ(report.topLevel(false, QStringLiteral("Home"))->childrenAmount, dec("-50"));
    // The side's total adds the top-level rows with their children: 100 + 19 - 5 - 60 = 54. On the
    // other side 8 - 60 = -52.
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("taxableCategoryTotalText")).toString(), report.money("54"));
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("nonTaxableCategoryTotalText")).toString(), report.money("-52"));

    // Gains: the brokerage's two ACME sales; the retirement account's two sales at break-even, the
    // one held 153 days short-term, the one held over two years long-term.
    const auto sales = [](const std::optional<QList<ORVTaxUSCapitalGainsSecurityContainer::Ref>>& containers, bool shortList) {
        // Flattens the containers into one line per sale: symbol, shares, purchase and sale date,
        // then proceeds less cost and the net gain. The flag has to match the list passed in,
        // since a container can hold short and long sales at once.
        QStringList text;
        for (const auto& container : containers.value_or(QList<ORVTaxUSCapitalGainsSecurityContainer::Ref>()))
            for (const auto& item : shortList ? container->shortCapitalGainSummaryItems : container->longCapitalGainSummaryItems)
                text << QStringLiteral("%1 %2 %3..%4 %5-%6=%7")
                            .arg(container->symbol, item->shares->toString(), orvTaxUSShortDateText(item->purchaseDate),
                                 orvTaxUSShortDateText(item->saleDate), item->proceeds->toString(), item->costBasis->toString(),
                                 item->netGain->toString());
        return text;
    };
    const auto date = [](int year, int month, int day) { return orvTaxUSShortDateText(noon(year, month, day)); };
    EXPECT_EQ(sales(page->taxableShortGainsSecurityContainers(), true),
              QStringList{QStringLiteral("ACME 5 %1..%2 150-100=50").arg(date(2026, 1, 10), date(2026, 6, 1))});
    EXPECT_EQ(sales(page->taxableLongGainsSecurityContainers(), false),
              QStringList{QStringLiteral("ACME 10 %1..%2 250-100=150").arg(date(2024, 6, 1), date(2026, 3, 1))});
    EXPECT_EQ(sales(page->nonTaxableShortGainsSecurityContainers(), true),
              QStringList{QStringLiteral("BOLT 4 %1..%2 200-200=0").arg(date(2025, 9, 1), date(2026, 2, 1))});
    EXPECT_EQ(sales(page->nonTaxableLongGainsSecurityContainers(), false),
              QStringList{QStringLiteral("COBALT 2 %1..%2 200-200=0").arg(date(2024, 1, 5), date(2026, 5, 1))});
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("taxableShortGainTotalText")).toString(), report.money("50"));
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("taxableLongGainTotalText")).toString(), report.money("150"));
    ASSERT_TRUE(page->taxableIncomeSummaries());
    ASSERT_EQ(page->taxableIncomeSummaries()->size(), 1);
    EXPECT_EQ(page->taxableIncomeSummaries()->first()->name, QStringLiteral("Brokerage"));
    // The same 12 is part of the 19 of uncategorised income above. The two tables show it from
    // different angles, and their totals are not meant to be added.
    EXPECT_EQ(page->taxableIncomeTotal(), dec("12"));
    ASSERT_TRUE(page->nonTaxableIncomeSummaries());
    EXPECT_EQ(page->nonTaxableIncomeSummaries()->first()->name, QStringLiteral("Retirement"));
    EXPECT_EQ(page->nonTaxableIncomeTotal(), dec("8"));
}

// Runs the same book twice, once without a euro rate and once with one, to pin down that a total
// is either complete or declared unavailable. Each pass builds its own window, so the stored rate
// of the second can't reach the first.
TEST(TaxUSSummaryReportTests, ASideTotalWithAnUnconvertibleCategoryIsUnavailableAndSaysWhy)
{
    for (const bool storedRate : {false, true}) {
        SCOPED_TRACE(storedRate ? "with a stored rate of 1.1" : "without a rate");
        TaxReportWindow report;
        auto& b = report.tax.book;
        if (storedRate)
            b.perform([&] {
                // The rate goes in before the report is shown, because the calculation reads it
                // while it runs. It is dated 1 January 2026, ahead of the spending of 10 March
                // that it has to convert.
                const auto rates = orvcExchangeRateContextExtension(*b.context);
                EXPECT_TRUE(
                    rates
                    && rates->setExchangeRate(dec("1.1"), b.eurID, b.usdID, std::nullopt, 0, true,
                                              orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc()))));
            });
        // 40 euros of Home spending from the euro account, which is not flagged taxable.
        b.book(b.euros, report.tax.home, "-40", noon(2026, 3, 10), QStringLiteral("Quincaillerie"));
        // Rate and booking are saved before the report is built, so its calculation starts from
        // the stored state.
        ASSERT_TRUE(b.save());
        auto configuration = report.tax.configuration();
        // The euro account has to be named here along with the other three. Left out, its spending
        // would not reach the report and both passes would look alike.
        configuration->sourceAccounts()->setIncludedAccountIDs(
            QSet<QString>{b.checkingID, report.tax.brokerageID, report.tax.retirementID, b.eurosID});
        ASSERT_TRUE(report.show(std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("Taxes 2026"),
                                                                                 ORVCAccountingTaxUSSummaryReportType, configuration)));
        auto* page = report.page;
        EXPECT_EQ(page->ownerValueForKey(QStringLiteral("taxableCategoryTotalText")).toString(), report.money("54"))
            << "the taxable side holds no euros";
        // No reason is an invalid value rather than an empty text, so a layout can tell that there
        // is nothing to explain.
        EXPECT_FALSE(page->ownerValueForKey(QStringLiteral("taxableCategoryUnavailableReason")).isValid());
        EXPECT_FALSE(page->ownerValueForKey(QStringLiteral("hasUnavailableTaxableCategoryTotal")).toBool());
        const auto home = report.topLevel(false, QStringLiteral("Home"));
        ASSERT_TRUE(home) << report.tree(page->visibleNonTaxAccounts());
        if (!storedRate) {
            EXPECT_EQ(home->valueForKey(QStringLiteral("displayAmountText")).toString(), QStringLiteral("Unavailable"));
            // One row that can't be converted makes the whole side unavailable. Leaving it out
            // would print a plausible figure that is too small in spending, which a reader of a
            // tax page could not notice.
            EXPECT_FALSE(page->categoryTotal(false).isAvailable());
            EXPECT_EQ(page->ownerValueForKey(QStringLiteral("nonTaxableCategoryTotalText")).toString(), QStringLiteral("Unavailable"))
                << "the side's other rows (uncategorised income 8) must not pass for the whole total";
            EXPECT_EQ(page->ownerValueForKey(QStringLiteral("nonTaxableCategoryUnavailableReason")).toString(),
                      QStringLiteral("No exchange rate from EUR to USD"));
            EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("hasUnavailableNonTaxableCategoryTotal")).toBool());
            // The picture needs the table's controls, and these appear after the layout has caught
            // up with the published data.
            ASSERT_TRUE(report.showTallPage());
            const auto picture = apptest::renderWidget(report.window->window(), QStringLiteral("Reports/tax-summary-report-unavailable"));
            ASSERT_FALSE(picture.picture.isEmpty());
            QFile dump(picture.dump);
            // The dump lists the texts of the controls in quotes, so searching with the quotes
            // finds a control that reads exactly "Unavailable" and not a longer sentence
            // containing the word.
            ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
            EXPECT_TRUE(QString::fromUtf8(dump.readAll()).contains(QStringLiteral("\"Unavailable\""))) << "the row's amount says so";
        } else {
            // Home: 60 in dollars and 40 euros at 1.1; with the uncategorised income of 8.
            EXPECT_EQ(home->totalAmount(), dec("-104"));
            // Traced: 40 euros at 1.1 are 44 dollars, which with the 60 already under Home make
            // -104; the income of 8 brings the side to -96.
            EXPECT_EQ(page->categoryTotal(false).amount, dec("-96"));
            EXPECT_EQ(page->ownerValueForKey(QStringLiteral("nonTaxableCategoryTotalText")).toString(), report.money("-96"));
            EXPECT_FALSE(page->ownerValueForKey(QStringLiteral("nonTaxableCategoryUnavailableReason")).isValid());
        }
    }
}

// Goes through one long sequence in which every step builds on the sort order and the expanded
// rows left by the one before. A step inserted in the middle changes what the later ones expect.
TEST(TaxUSSummaryReportTests, SortingAndExpandingTheTrees)
{
    TaxReportWindow report;
    ASSERT_TRUE(report.show(report.tax.definition()));
    auto* page = report.page;
    // The same column twice reverses; another column starts ascending.
    page->toggleSortAccounts(true, QStringLiteral("name"));
    EXPECT_EQ(report.names(page->visibleTaxAccounts()), "Home, Salary, Uncategorized Expense, Uncategorized Income");
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("taxableSortedByName")).toBool());
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("taxableSortedAscending")).toBool());
    // The second request for the same column flips the direction, so the list is the exact reverse
    // of the one above.
    page->toggleSortAccounts(true, QStringLiteral("name"));
    EXPECT_EQ(report.names(page->visibleTaxAccounts()), "Uncategorized Income, Uncategorized Expense, Salary, Home");
    // A new column forgets the descending order just set and starts with the smallest total: -60,
    // -5, 19, 100.
    page->toggleSortAccounts(true, QStringLiteral("totalAmount"));
    EXPECT_EQ(report.names(page->visibleTaxAccounts()), "Home, Uncategorized Expense, Uncategorized Income, Salary");
    EXPECT_FALSE(page->ownerValueForKey(QStringLiteral("taxableSortedByName")).toBool());
    EXPECT_EQ(report.names(page->visibleNonTaxAccounts()), "Uncategorized Income, Home") << "the other side keeps its order";

    // A plain click toggles one row; a row without account id does not expand.
    const auto home = report.topLevel(true, QStringLiteral("Home"));
    // Wraps the row the way a control of the layout delivers it. This path asks the option key
    // source, which still says no, so Home opens and Utilities stays closed.
    page->toggleSubAccounts(ORVMRepresentedObjectCommand{orv::variantFromObject(home), {}});
    EXPECT_EQ(report.names(page->visibleTaxAccounts()), "Home, ..Utilities, Uncategorized Expense, Uncategorized Income, Salary");
    // Uncategorised rows stand for no account and have no ID under which an open state could be
    // remembered. The request has to be ignored without an error.
    page->toggleSubAccountsOfRow(report.topLevel(true, QStringLiteral("Uncategorized Expense")), false);
    EXPECT_FALSE(report.topLevel(true, QStringLiteral("Uncategorized Expense"))->showChildren);
    // Alt on a nested row: its subtree.
    report.optionKey = true;
    ASSERT_GE(home->children.size(), 1) << "Utilities under Home";
    // Utilities and what lies below it open together, which brings Water into view. Home was
    // opened by the click before, otherwise neither would be visible.
    page->toggleSubAccounts(ORVMRepresentedObjectCommand{orv::variantFromObject(home->children.first()), {}});
    EXPECT_EQ(report.names(page->visibleTaxAccounts()),
              "Home, ..Utilities, ....Water, Uncategorized Expense, Uncategorized Income, Salary");
    EXPECT_EQ(report.names(page->visibleNonTaxAccounts()), "Uncategorized Income, Home")
        << "the other side's rows of the same categories are other rows";
    // Alt on a top-level row: every top-level row of both sides, with all descendants.
    page->toggleSubAccountsOfRow(report.topLevel(false, QStringLiteral("Home")), true);
    EXPECT_EQ(report.names(page->visibleNonTaxAccounts()), "Uncategorized Income, Home, ..Utilities, ....Water");
    // The IDs are shared by both sides, so Home, Utilities and Water appear once although two rows
    // of each are open. Salary is listed too, as the command covers it even though there is
    // nothing below it. The uncategorised rows have no ID to add.
    EXPECT_EQ(taxReportTestsSorted(page->expandedAccountIDs().values()),
              taxReportTestsSorted({report.tax.homeID, report.tax.utilitiesID, report.tax.waterID, report.tax.book.salaryID}));
    // Rows expanded before a refresh come back expanded.
    ASSERT_TRUE(report.refresh());
    EXPECT_EQ(report.names(page->visibleNonTaxAccounts()), "Uncategorized Income, Home, ..Utilities, ....Water");
    // The row is looked up again by name instead of using the earlier pointer, which was taken
    // before the refresh.
    EXPECT_TRUE(report.topLevel(true, QStringLiteral("Home"))->showChildren);
    // With the option key the same command closes as widely as it opens: starting from an open row
    // it clears both sides, which the empty ID set below confirms.
    page->toggleSubAccountsOfRow(report.topLevel(true, QStringLiteral("Home")), true);
    EXPECT_EQ(report.names(page->visibleTaxAccounts()), "Home, Uncategorized Expense, Uncategorized Income, Salary");
    EXPECT_TRUE(page->expandedAccountIDs().isEmpty());
}

// Covers the difference between a list that is missing and one that is empty. Sorting turns the
// first into the second, and the page must go on treating the side as having no rows.
TEST(TaxUSSummaryReportTests, ASideWithoutRowsSortsToAnEmptyList)
{
    TaxReportWindow report;
    const auto definition = report.tax.definition();
    auto configuration = std::dynamic_pointer_cast<ORVCAccountingReportTaxConfiguration>(definition->configuration());
    auto onlyChecking = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // Checking belongs to the taxable side, so limiting the sources to it leaves the other side
    // without any account.
    onlyChecking->setIncludedAccountIDs(QSet<QString>{report.tax.book.checkingID});
    configuration->setSourceAccounts(onlyChecking);
    ASSERT_TRUE(report.show(definition));
    EXPECT_FALSE(report.page->visibleNonTaxAccounts().has_value());
    EXPECT_FALSE(report.page->nonTaxableIncomeSummaries().has_value());
    // The total is a real zero although the list behind it is missing, so texts and sums can use
    // it without a check.
    EXPECT_EQ(report.page->nonTaxableIncomeTotal(), dec("0"));
    EXPECT_FALSE(report.page->ownerValueForKey(QStringLiteral("hasNonTaxableAccounts")).toBool());
    // Sorting has nothing to work on here, but leaves an empty list behind. The flag checked
    // afterwards must therefore look at whether there are rows and not just at whether there is a
    // list.
    report.page->toggleSortAccounts(false, QStringLiteral("name"));
    ASSERT_TRUE(report.page->visibleNonTaxAccounts().has_value());
    EXPECT_TRUE(report.page->visibleNonTaxAccounts()->isEmpty());
    EXPECT_FALSE(report.page->ownerValueForKey(QStringLiteral("hasNonTaxableAccounts")).toBool()) << "the table still says it is empty";
    EXPECT_TRUE(report.page->ownerValueForKey(QStringLiteral("hasTaxableAccounts")).toBool());
}

// Follows the navigation of the page without opening anything: the recorder collects the items,
// which are then turned back into report definitions and compared. The counts checked along the
// way, from 3 to 6, show that a request adds exactly one item or none.
TEST(TaxUSSummaryReportTests, DrillDownsOpenTheRightReportsAndTheRegister)
{
    TaxReportWindow report;
    ASSERT_TRUE(report.show(report.tax.definition()));
    auto* page = report.page;
    auto& tax = report.tax;
    // Made after the window and so destroyed before it, which restores the earlier delegate while
    // the page still exists.
    TaxReportNavigationRecorder recorder;
    const auto spendingScope = [](const ORVDisplayableItem& item) {
        const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(item);
        // The cast of a null configuration is null again, so a missing definition and a report of
        // another type both end in the same readable text instead of a crash.
        const auto configuration = std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(
            definition ? definition->configuration() : nullptr);
        if (!configuration)
            return QStringLiteral("<no spending report>");
        const auto destinations = configuration->destinationAccounts();
        // The three texts are filled in by one call, so a percent sign inside an ID could not be
        // taken for a placeholder. The two flags follow and print as 0 or 1.
        return QStringLiteral("%1 from %2 to %3 income %4 expense %5")
            .arg(definition->reportType(), taxReportTestsIDs(configuration->sourceAccounts()->includedAccountIDs()),
                 taxReportTestsIDs(destinations->includedAccountIDs()))
            .arg(destinations->includeUncategorizedIncome())
            .arg(destinations->includeUncategorizedExpense());
    };
    const QString taxableSources = taxReportTestsSorted({tax.book.checkingID, tax.brokerageID});
    // A category covers itself and its subcategories over its side's accounts only.
    ASSERT_GE(report.topLevel(true, QStringLiteral("Home"))->children.size(), 1) << "Utilities under Home";
    // Utilities is the starting point here, so the scope must be Utilities and Water without their
    // parent Home. The next call starts from Home on the other side and takes in all three.
    page->navigateToDestinationAccountSummary(report.topLevel(true, QStringLiteral("Home"))->children.first());
    page->navigateToDestinationAccountSummary(report.topLevel(false, QStringLiteral("Home")));
    // An uncategorised row of the taxable table stays on the taxable side.
    page->showDestinationSpending(
        ORVMRepresentedObjectCommand{orv::variantFromObject(report.topLevel(true, QStringLiteral("Uncategorized Income"))), {}});
    ASSERT_EQ(recorder.items.size(), 3);
    EXPECT_EQ(spendingScope(recorder.items.at(0)),
              QStringLiteral("CategorySpendingDetailsReport from %1 to %2 income 0 expense 0")
                  .arg(taxableSources, taxReportTestsSorted({tax.utilitiesID, tax.waterID})));
    EXPECT_EQ(spendingScope(recorder.items.at(1)),
              QStringLiteral("CategorySpendingDetailsReport from %1 to %2 income 0 expense 0")
                  .arg(tax.retirementID, taxReportTestsSorted({tax.homeID, tax.utilitiesID, tax.waterID})));
    // The two spaces after "to" are meant: the set of categories is present and empty. A missing
    // set would read "all" and would open a report on every category instead of the uncategorised
    // income.
    EXPECT_EQ(spendingScope(recorder.items.at(2)),
              QStringLiteral("CategorySpendingDetailsReport from %1 to  income 1 expense 0").arg(taxableSources));

    // A tag covers all source accounts.
    ASSERT_GE(report.topLevel(false, QStringLiteral("Home"))->children.size(), 1) << "Utilities under Home";
    ASSERT_GE(report.topLevel(false, QStringLiteral("Home"))->children.first()->children.size(), 1) << "the account under Utilities";
    ASSERT_TRUE(report.topLevel(false, QStringLiteral("Home"))->children.first()->children.first()->tagSummaries());
    ASSERT_GE(report.topLevel(false, QStringLiteral("Home"))->children.first()->children.first()->tagSummaries()->size(), 1)
        << "the tag row";
    // Walks from Home through Utilities to Water and takes its first tag row. The checks before it
    // stop the test with a message where the chain is too short, since taking the first element of
    // an empty list is undefined.
    const auto tag = report.topLevel(false, QStringLiteral("Home"))->children.first()->children.first()->tagSummaries()->first();
    page->showTagSpendingForTag(tag);
    ASSERT_EQ(recorder.items.size(), 4);
    {
        const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(recorder.items.last());
        const auto configuration = std::dynamic_pointer_cast<ORVCAccountingReportTagSpendingConfiguration>(definition->configuration());
        ASSERT_TRUE(configuration);
        EXPECT_EQ(definition->reportType(), ORVCAccountingTagSpendingDetailsReportType);
        // Although the tag was taken from the non-taxable table, the report spans the checking,
        // brokerage and retirement accounts. This differs from the category rows above, which stay
        // on their side.
        EXPECT_EQ(taxReportTestsIDs(configuration->sourceAccounts()->includedAccountIDs()),
                  taxReportTestsSorted({tax.book.checkingID, tax.brokerageID, tax.retirementID}));
        EXPECT_EQ(configuration->tagConfiguration()->includedTagIDs(), std::optional<QSet<QString>>(tag->tagIDs));
    }

    // A sale opens its register with the main line item selected; a deleted one opens nothing.
    ASSERT_TRUE(page->taxableShortGainsSecurityContainers());
    ASSERT_GE(page->taxableShortGainsSecurityContainers()->size(), 1) << "the security sold";
    ASSERT_GE(page->taxableShortGainsSecurityContainers()->first()->shortCapitalGainSummaryItems.size(), 1) << "its sale";
    // The item is kept in a variable because it is used again below, after its transaction has
    // been deleted and without running the report again.
    const auto sale = page->taxableShortGainsSecurityContainers()->first()->shortCapitalGainSummaryItems.first();
    page->showSale(sale);
    ASSERT_EQ(recorder.items.size(), 5);
    EXPECT_EQ(recorder.items.last().identifier(), tax.brokerageID);
    EXPECT_EQ(recorder.items.last().property(ORVPrimaryAccountDisplayableItemModeKey).toLongLong(), 1);
    // The selection travels as a map inside the item's properties, with the line item IDs under
    // their own key. It lets the register select the line of this sale rather than just open the
    // account.
    EXPECT_EQ(recorder.items.last()
                  .property(ORVPrimaryAccountDisplayableItemAspectTransactionListPropertiesKey)
                  .toMap()
                  .value(ORVPrimaryAccountDisplayableItemSelectedLineItemsKey)
                  .toStringList(),
              QStringList{tax.saleLineItemIDs.value(QStringLiteral("acme short"))});
    // The sale's transaction deleted from the document since the report ran.
    tax.book.perform([&] {
        const auto line = lineItemForId(*tax.book.context, tax.saleLineItemIDs.value(QStringLiteral("acme short")));
        // A fatal assertion leaves just this lambda and not the test. It protects the deletion in
        // the next line from a null transaction.
        ASSERT_TRUE(line && line->transaction());
        tax.book.moc()->deleteObject(line->transaction());
    });
    ASSERT_TRUE(tax.book.save());
    // The page still lists the sale, since nothing has refreshed it. The request has to look up
    // the line item, find it gone and leave the recorder at five items.
    page->showSale(sale);
    EXPECT_EQ(recorder.items.size(), 5);

    // Income opens an investment summary of that account with monthly bars.
    page->showAccountIncome(page->nonTaxableIncomeSummaries()->first());
    ASSERT_EQ(recorder.items.size(), 6);
    const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(recorder.items.last());
    const auto portfolio = std::dynamic_pointer_cast<ORVCAccountingReportPortfolioConfiguration>(definition->configuration());
    ASSERT_TRUE(portfolio);
    EXPECT_EQ(definition->reportType(), ORVCAccountingSecuritySummaryReportType);
    EXPECT_EQ(taxReportTestsIDs(portfolio->sourceAccounts()->includedAccountIDs()), tax.retirementID);
    // The bars need a period to repeat, here one month at a time, so the report must not treat the
    // whole date range as a single span.
    EXPECT_FALSE(portfolio->reportAcrossEntireDateRange());
    ASSERT_TRUE(portfolio->barDateRange() && portfolio->barDateRange()->recurrenceRule());
    EXPECT_EQ(portfolio->barDateRange()->recurrenceRule()->frequency(), qint64(orv::CalendarUnitMonth));
    EXPECT_EQ(portfolio->barDateRange()->recurrenceRule()->interval(), 1);
}

// Compares the export line by line with texts built from the same formatters the page uses.
// Positions are checked as well as contents, because the order of the rows tells a reader which
// category belongs to which parent.
TEST(TaxUSSummaryReportTests, TheExportWritesItsThreeSections)
{
    TaxReportWindow report;
    ASSERT_TRUE(report.show(report.tax.definition()));
    auto* page = report.page;
    EXPECT_EQ(page->fileExportControllerSectionIDsForType(nullptr, 1),
              (QVariantList{QStringLiteral("activityInAccounts"), QStringLiteral("capitalGains"), QStringLiteral("dividendsInterest")}));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("capitalGains")), QStringLiteral("Capital Gains"));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("other")), QString());

    // Collapsed rows are exported too, each naming its immediate parent.
    const QStringList activity = report.exported("activityInAccounts");
    ASSERT_GE(activity.size(), 1) << "the header line first";
    EXPECT_EQ(activity.first(), QStringLiteral("Category/Account,%1,Taxable Account").arg(page->shortDateRangeString()));
    const auto line = [&](const char* name, const char* amount, const char* side) {
        return QStringLiteral("%1,%2,%3").arg(QString::fromUtf8(name), report.money(amount), QString::fromUtf8(side));
    };
    // The search compares whole lines, so the last field separates this Home from the one of the
    // other side, which has the same name and amount. The result has to be above zero, as the
    // header takes the first place.
    const qsizetype home = activity.indexOf(line("Home", "-10", "Taxable"));
    ASSERT_GT(home, 0) << activity.join(QLatin1Char('\n')).toStdString();
    // Parents stand directly before their children. A row names one level above itself, so Water
    // is written "Utilities:Water" and not with Home in front.
    EXPECT_EQ(
        activity.mid(home, 3),
        (QStringList{line("Home", "-10", "Taxable"), line("Home:Utilities", "-20", "Taxable"), line("Utilities:Water", "-30", "Taxable")}));
    for (const auto& expected : {line("Salary", "100", "Taxable"), line("Uncategorized Income", "19", "Taxable"),
                                 line("Uncategorized Expense", "-5", "Taxable"), line("Uncategorized Income", "8", "Non-taxable")})
        EXPECT_TRUE(activity.contains(expected)) << expected.toStdString();
    const qsizetype nonTaxable = activity.indexOf(line("Home", "-10", "Non-taxable"));
    ASSERT_GT(nonTaxable, 0);
    EXPECT_EQ(activity.mid(nonTaxable + 1, 2),
              (QStringList{line("Home:Utilities", "-20", "Non-taxable"), line("Utilities:Water", "-30", "Non-taxable")}));
    // Every taxable row before every non-taxable one.
    qsizetype lastTaxable = -1;
    qsizetype firstNonTaxable = activity.size();
    for (qsizetype index = 1; index < activity.size(); ++index) {
        // The comma belongs to the searched ending. Together with the capital letter it keeps
        // "Non-taxable" from counting as taxable.
        if (activity.at(index).endsWith(QLatin1String(",Taxable")))
            lastTaxable = index;
        else if (activity.at(index).endsWith(QLatin1String(",Non-taxable")))
            firstNonTaxable = std::min(firstNonTaxable, index);
    }
    // Rows 1 to 6 are Salary, the two uncategorised rows, Home, Utilities and Water. The other
    // side has no Salary and no uncategorised expense, which leaves four rows at 7 to 10.
    EXPECT_EQ(lastTaxable, 6);
    EXPECT_EQ(firstNonTaxable, 7);
    EXPECT_EQ(activity.size(), 1 + 6 + 4 + 1) << "the header, ten rows and the text after the closing line break";

    // Short sales before long ones, taxable before non-taxable.
    const auto date = [](int year, int month, int day) { return orvTaxUSShortDateText(noon(year, month, day)); };
    const auto sale = [&](const char* symbol, const char* name, const char* shares, const QString& bought, const QString& sold,
                          const char* proceeds, const char* cost, const char* net, const char* kind, const char* side) {
        // The fields follow the columns of the header line: the gain type comes before the side,
        // and proceeds before cost. Swapping two amounts would go unnoticed in the BOLT and COBALT
        // rows, where both are 200, but not in those of ACME.
        return QStringList{QString::fromUtf8(symbol),
                           QString::fromUtf8(name),
                           report.shares(shares),
                           bought,
                           sold,
                           report.money(proceeds),
                           report.money(cost),
                           report.money(net),
                           QString::fromUtf8(kind),
                           QString::fromUtf8(side)}
            .join(QLatin1Char(','));
    };
    EXPECT_EQ(
        report.exported("capitalGains"),
        (QStringList{"Symbol,Sec. Name,Shares,Acquired,Sold,Proceeds,Cost Basis,Net Gain,Gain Type,Taxable Account",
                     sale("ACME", "Acme", "5", date(2026, 1, 10), date(2026, 6, 1), "150", "100", "50", "Short", "Taxable"),
                     sale("BOLT", "Bolt", "4", date(2025, 9, 1), date(2026, 2, 1), "200", "200", "0", "Short", "Non-taxable"),
                     sale("ACME", "Acme", "10", date(2024, 6, 1), date(2026, 3, 1), "250", "100", "150", "Long", "Taxable"),
                     sale("COBALT", "Cobalt", "2", date(2024, 1, 5), date(2026, 5, 1), "200", "200", "0", "Long", "Non-taxable"), ""}));
    // The accounts of this book show nothing in the second column, so two commas follow each
    // other. The column has to stay in place, or the amount would slide under the wrong heading.
    EXPECT_EQ(report.exported("dividendsInterest"),
              (QStringList{"Account,Brokerage,Amount,Taxable Account", QStringLiteral("Brokerage,,%1,Taxable").arg(report.money("12")),
                           QStringLiteral("Retirement,,%1,Non-taxable").arg(report.money("8")), ""}));
    // A section ID the page does not know writes no header and no row, which reads here as one
    // empty string.
    EXPECT_EQ(report.exported("other"), QStringList{""});
}

TEST(TaxUSSummaryReportTests, AReportWithoutRowsExportsTheHeaderLinesOnly)
{
    TaxReportWindow report;
    const auto definition = report.tax.definition();
    auto configuration = std::dynamic_pointer_cast<ORVCAccountingReportTaxConfiguration>(definition->configuration());
    auto none = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // An empty set means that no account is chosen. It is set explicitly because a missing set
    // would stand for all accounts.
    none->setIncludedAccountIDs(QSet<QString>());
    configuration->setSourceAccounts(none);
    // Even without accounts both sides of both calculations have to publish, or this wait would
    // not end well. A side may not skip its publish because it has nothing to show.
    ASSERT_TRUE(report.show(definition));
    for (const char* section : {"activityInAccounts", "capitalGains", "dividendsInterest"}) {
        SCOPED_TRACE(section);
        QStringList lines = report.exported(section);
        // Drops the empty string left by the closing line break, so that the count covers the
        // written lines.
        lines.removeAll(QString());
        EXPECT_EQ(lines.size(), 1);
    }
}

TEST(TaxUSSummaryReportTests, PictureOfBothSidesWithExpandedRowsTagsAndGains)
{
    TaxReportWindow report;
    ASSERT_TRUE(report.show(report.tax.definition()));
    ASSERT_TRUE(report.showTallPage());
    // The flag asks for the option key behaviour, so this one call opens the rows of both sides
    // and the picture shows the trees in full.
    report.page->toggleSubAccountsOfRow(report.topLevel(true, QStringLiteral("Home")), true);
    // Opening rows changes the layout through posted events. Without waiting, the picture could
    // still show the closed rows.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    const auto picture = apptest::renderWidget(report.window->window(), QStringLiteral("Reports/tax-summary-report"));
    EXPECT_FALSE(picture.picture.isEmpty());
    // The gains and the income further down, the page scrolled to its end.
    report.scrollTo(1);
    ASSERT_TRUE(processEventsUntil([&] { return report.buttons(report.money("12")).size() == 1; }));
    // The book has four sales, a short and a long one on either side, and each has its button.
    EXPECT_EQ(report.buttons(QStringLiteral("Register")).size(), 4);
    EXPECT_FALSE(apptest::renderWidget(report.window->window(), QStringLiteral("Reports/tax-summary-report-scrolled")).picture.isEmpty());
    report.scrollTo(0);
    // This reads the dump of the first picture, taken at the top of the page. The second rendering
    // has its own name and does not overwrite it.
    QFile dumpFile(picture.dump);
    ASSERT_TRUE(dumpFile.open(QIODevice::ReadOnly));
    const QString dump = QString::fromUtf8(dumpFile.readAll());
    // The dump lists the controls (texts of labels are drawn by their panels): the expanded rows'
    // arrows and the category amounts that open their reports, at the top of the page.
    EXPECT_EQ(dump.count(QStringLiteral("\u25BE")), 4) << "Home and Utilities of both sides";
    // The amount is searched together with its quotes, so it has to be the whole text of a
    // control. A bare search for 19 would also be satisfied by a longer number.
    for (const QString& amount : {report.money("100"), report.money("19"), report.money("8"), report.money("-5")})
        EXPECT_TRUE(dump.contains(QStringLiteral("\"%1\"").arg(amount))) << amount.toStdString();
}

// Checks the narrow case and then the way back in the same window, so that a scroll range left
// over from the small size would be noticed.
TEST(TaxUSSummaryReportTests, InASmallWindowThePageScrollsSidewaysAndKeepsItsRowsInside)
{
    TaxReportWindow report;
    ASSERT_TRUE(report.show(report.tax.definition()));
    // The gains tables' seven columns need more than a 480 × 320 window has.
    report.window->window()->resize(480, 320);
    // A resize can take effect later than the call, as the window system has a say in it.
    // Measuring before the width has arrived would judge the old layout.
    ASSERT_TRUE(processEventsUntil([&] { return report.window->window()->width() == 480; }));
    auto* area = qobject_cast<QAbstractScrollArea*>(report.page->view());
    ASSERT_TRUE(area);
    // Rows get their controls when they come into view, so one position would examine just a part
    // of the page. The top, the middle and the end are laid out and checked one after the other.
    for (const double at : {0.0, 0.5, 1.0}) {
        report.scrollTo(at);
        const QStringList faults = apptest::layoutFaults(report.window->window());
        EXPECT_TRUE(faults.isEmpty()) << "scrolled to " << at << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0) << "the rest of the rows is reached by scrolling";
    report.window->window()->resize(900, 700);
    ASSERT_TRUE(processEventsUntil([&] { return report.window->window()->width() == 900; }));
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << "a window wide enough scrolls only down";
}

// Clicks the real buttons instead of calling the page's methods, which proves that a control sends
// the row it stands in. The methods themselves are covered by the drill-down test.
TEST(TaxUSSummaryReportTests, TheLayoutsControlsSendTheirActionsWithTheirRows)
{
    TaxReportWindow report;
    ASSERT_TRUE(report.show(report.tax.definition()));
    auto* page = report.page;
    ASSERT_TRUE(report.showTallPage());
    TaxReportNavigationRecorder recorder;
    // An amount opens its category's details; a sale's button its register; income its summary.
    const auto uncategorisedIncome = report.buttons(report.money("19"));
    // The size is checked before the click because the button is found by its text alone. Should
    // another amount in view also come to 19, the test would stop here instead of pressing the
    // wrong one.
    ASSERT_EQ(uncategorisedIncome.size(), 1);
    uncategorisedIncome.first()->click();
    // The sales and the income lie further down the page.
    report.scrollTo(1);
    ASSERT_TRUE(processEventsUntil([&] { return report.buttons(QStringLiteral("Register")).size() == 4; }));
    // The buttons come sorted from the top, so the first belongs to the first sale shown, that of
    // the taxable side. The recorded item must accordingly name the brokerage account.
    report.buttons(QStringLiteral("Register")).first()->click();
    // The income table is laid out when its own run has published, which may come after the sales.
    ASSERT_TRUE(processEventsUntil([&] { return report.buttons(report.money("12")).size() == 1; }));
    const auto income = report.buttons(report.money("12"));
    income.first()->click();
    report.scrollTo(0);
    // The three clicks are recorded in their order: the category details at 0, the register at 1
    // and the income summary at 2.
    ASSERT_EQ(recorder.items.size(), 3);
    const auto details = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(recorder.items.at(0));
    const auto spending =
        std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(details ? details->configuration() : nullptr);
    ASSERT_TRUE(spending);
    EXPECT_TRUE(spending->destinationAccounts()->includeUncategorizedIncome());
    EXPECT_EQ(taxReportTestsIDs(spending->sourceAccounts()->includedAccountIDs()),
              taxReportTestsSorted({report.tax.book.checkingID, report.tax.brokerageID}));
    EXPECT_EQ(recorder.items.at(1).identifier(), report.tax.brokerageID);
    const auto summary = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(recorder.items.at(2));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->reportType(), ORVCAccountingSecuritySummaryReportType);

    // The taxable table's name header (the first of the two tables) sorts by name.
    const auto headers = report.buttons(QStringLiteral("Category"));
    ASSERT_EQ(headers.size(), 2);
    // Only the first of the two tables may change. The comparison of the other side below catches
    // a header that sorts both.
    headers.first()->click();
    EXPECT_EQ(report.names(page->visibleTaxAccounts()), "Home, Salary, Uncategorized Expense, Uncategorized Income");
    EXPECT_EQ(report.names(page->visibleNonTaxAccounts()), "Uncategorized Income, Home");
    // Home's arrow expands it alone.
    const auto arrows = report.buttons(QStringLiteral("\u25B8"));
    ASSERT_EQ(arrows.size(), 2) << "one arrow per Home; rows without children have none";
    // The topmost arrow is that of the taxable Home. The option key is off, so Utilities appears
    // but stays closed, and the Home of the other side does not move.
    arrows.first()->click();
    EXPECT_EQ(report.names(page->visibleTaxAccounts()), "Home, ..Utilities, Salary, Uncategorized Expense, Uncategorized Income");
    // The rows are updated at once, but the button with the new arrow comes with the next layout.
    // Exactly one open arrow confirms that a single row was opened.
    EXPECT_TRUE(processEventsUntil([&] { return report.buttons(QStringLiteral("\u25BE")).size() == 1; }));
}

TEST(TaxUSSummaryReportTests, ThePeriodArrowsStepToTheYearBefore)
{
    TaxReportWindow report;
    ASSERT_TRUE(report.show(report.tax.definition()));
    auto* page = report.page;
    // Kept as text and compared for being different, so the check does not depend on how a locale
    // writes the range.
    const QString year = page->shortDateRangeString();
    const auto previous = report.buttons(QStringLiteral("\u25C0"));
    ASSERT_EQ(previous.size(), 1);
    previous.first()->click();
    // The second complete run of this window, so four publishes of either kind. Stepping the
    // period starts it without any call to refresh.
    ASSERT_TRUE(report.published(2));
    EXPECT_NE(page->shortDateRangeString(), year);
    // 2025 holds only the retirement account's purchase and a grocery bill outside the categories.
    EXPECT_FALSE(page->visibleTaxAccounts().has_value()) << report.tree(page->visibleTaxAccounts());
    EXPECT_FALSE(page->visibleNonTaxAccounts().has_value()) << report.tree(page->visibleNonTaxAccounts());
    // A side without sales or income has a missing list and not an empty one, the same rule as for
    // the category rows. The income total is still a usable zero.
    EXPECT_FALSE(page->taxableShortGainsSecurityContainers().has_value());
    EXPECT_FALSE(page->nonTaxableLongGainsSecurityContainers().has_value());
    EXPECT_FALSE(page->taxableIncomeSummaries().has_value());
    EXPECT_EQ(page->nonTaxableIncomeTotal(), dec("0"));
}

TEST(TaxUSSummaryReportTests, TheExportCommandWritesTheThreeSectionsThroughThePanel)
{
    const auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    // The shared presenter is swapped for one with prepared answers, so no real file panel opens.
    // The earlier one is kept and put back at the end.
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    {
        // The window lives in a block of its own, so that it and the page are gone before the
        // presenter is changed back.
        TaxReportWindow report;
        ASSERT_TRUE(report.show(report.tax.definition()));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString csv = folder.filePath(QStringLiteral("taxes.csv"));
        // The answer has to be waiting before the command runs, since the panel takes it when it
        // is asked.
        presenter->panelAnswers.push_back(QUrl::fromLocalFile(csv));
        EXPECT_EQ(report.page->validateAction({ORVReportsActions::exportData, nullptr}), std::optional<bool>(true));
        ASSERT_TRUE(report.page->performAction(ORVReportsActions::exportData));
        // The command returns before the file has to exist, so the test waits for it. The path
        // lies in a temporary folder, which excludes a file from an earlier run.
        ASSERT_TRUE(processEventsUntil([&] { return QFile::exists(csv); }));
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // The three sections one after the other, each with its header line.
        const qsizetype activity =
            lines.indexOf(QStringLiteral("Category/Account,%1,Taxable Account").arg(report.page->shortDateRangeString()));
        const qsizetype gains =
            lines.indexOf(QStringLiteral("Symbol,Sec. Name,Shares,Acquired,Sold,Proceeds,Cost Basis,Net Gain,Gain Type,Taxable Account"));
        const qsizetype income = lines.indexOf(QStringLiteral("Account,Brokerage,Amount,Taxable Account"));
        EXPECT_EQ(activity, 0);
        EXPECT_EQ(gains, 11) << "after the header and ten category rows";
        // Header plus four sales make five lines. Two lines after the income header comes the
        // second account, Retirement.
        EXPECT_EQ(income, gains + 5);
        EXPECT_EQ(lines.value(income + 2), QStringLiteral("Retirement,,%1,Non-taxable").arg(report.money("8")));
    }
    ORVMSheetPresenter::setShared(previous);
}

// Uses a name with markup, a comma and quotation marks, the characters that could be misread by a
// rich text label or break a line of the export.
TEST(TaxUSSummaryReportTests, NamesFromTheDocumentArePlainTextInTheExport)
{
    TaxReportWindow report;
    // The category is renamed and saved before the report is shown, so the name passes through the
    // calculation like any other.
    report.tax.book.perform([&] {
        orv::Error error;
        EXPECT_TRUE(report.tax.home->setName(QStringLiteral("<b>Home</b>, \"Sweet\""), &error)) << error.debugDescription().toStdString();
    });
    ASSERT_TRUE(report.tax.book.save());
    ASSERT_TRUE(report.show(report.tax.definition()));
    const auto home = report.topLevel(true, QStringLiteral("<b>Home</b>, \"Sweet\""));
    ASSERT_TRUE(home);
    EXPECT_EQ(home->valueForKey(QStringLiteral("indentedName")).toString(), QStringLiteral("<b>Home</b>, \"Sweet\""));
    const QStringList activity = report.exported("activityInAccounts");
    // The comma and the quotes force the field into quotes, with the inner ones doubled, as is
    // usual for comma-separated text. The tags stay as they were typed.
    EXPECT_TRUE(activity.contains(QStringLiteral("\"<b>Home</b>, \"\"Sweet\"\"\",%1,Taxable").arg(report.money("-10"))))
        << activity.join(QLatin1Char('\n')).toStdString();
    // Parent and child form one field, so the quotes enclose both: they open before the parent's
    // name and close after "Utilities".
    EXPECT_TRUE(activity.contains(QStringLiteral("\"<b>Home</b>, \"\"Sweet\"\":Utilities\",%1,Taxable").arg(report.money("-20"))));
}

TEST(TaxUSSummaryReportTests, ScriptedSecurityCallsLandOnTheirOwnSideOnly)
{
    TaxReportWindow report;
    ASSERT_TRUE(report.show(report.tax.definition()));
    auto* page = report.page;
    // The lists are copied before anything is scripted. Comparing with them later shows that the
    // page left them alone, not merely that the figures are equal.
    const auto taxableShort = page->taxableShortGainsSecurityContainers();
    const auto taxableIncome = page->taxableIncomeSummaries();
    const auto nonTaxableShort = page->nonTaxableShortGainsSecurityContainers();
    ASSERT_TRUE(taxableShort && taxableIncome && nonTaxableShort);
    // The false picks the run of the non-taxable side. The scripted calls carry no side
    // themselves, so where they land depends on the run alone.
    TaxReportScriptedSecurities script{page->currentSecurityRun(false), page->currencyInfo()};
    ASSERT_TRUE(script.run);

    // A cancelled run changes nothing on screen.
    const int published = report.securityPublishes;
    // The full script is delivered and then ended as cancelled. What was gathered on the way must
    // be dropped and not shown in part.
    script.wholeRun(false);
    // A wrong publish could still be waiting in the event queue. Letting the queue run first makes
    // the unchanged count below meaningful.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(report.securityPublishes, published);
    EXPECT_EQ(page->nonTaxableShortGainsSecurityContainers(), nonTaxableShort);
    EXPECT_EQ(page->nonTaxableIncomeTotal(), dec("8"));

    // A finished one replaces the non-taxable lists and totals only.
    script.wholeRun(true);
    ASSERT_TRUE(processEventsUntil([&] { return report.securityPublishes > published; }));
    ASSERT_TRUE(page->nonTaxableShortGainsSecurityContainers() && page->nonTaxableLongGainsSecurityContainers());
    // One container although the run has now heard the script twice: the calls from the cancelled
    // pass must not be added to those of the finished one.
    ASSERT_EQ(page->nonTaxableShortGainsSecurityContainers()->size(), 1);
    const auto zed = page->nonTaxableShortGainsSecurityContainers()->first();
    EXPECT_EQ(zed->symbol, QStringLiteral("ZED"));
    EXPECT_EQ(zed->valueForKey(QStringLiteral("nameAndSymbol")).toString(), QStringLiteral("Zed Fund (ZED)"));
    EXPECT_EQ(page->nonTaxableLongGainsSecurityContainers()->first(), zed) << "short and long sales: in both lists";
    ASSERT_EQ(zed->shortCapitalGainSummaryItems.size(), 1);
    ASSERT_EQ(zed->longCapitalGainSummaryItems.size(), 1);
    // The script sold "-5". The sign is dropped on the way to the page, where a sale shows the
    // number of shares.
    EXPECT_EQ(zed->shortCapitalGainSummaryItems.first()->shares, dec("5"));
    EXPECT_EQ(zed->shortCapitalGainSummaryItems.first()->purchaseDate, noon(2026, 1, 10));
    EXPECT_EQ(zed->longCapitalGainSummaryItems.first()->netGain, dec("150"));
    EXPECT_EQ(zed->longCapitalGainSummaryItems.first()->purchaseDate, noon(2024, 6, 1));
    EXPECT_EQ(zed->totalShortGain, dec("50"));
    EXPECT_EQ(zed->totalLongGain, dec("150"));
    EXPECT_EQ(zed->shortCapitalGainSummaryItems.first()->valueForKey(QStringLiteral("proceedsText")).toString(), report.money("150"));
    QStringList income;
    for (const auto& summary : page->nonTaxableIncomeSummaries().value_or(QList<ORVTaxUSAccountIncomeSummary::Ref>()))
        income << QStringLiteral("%1 %2 %3").arg(summary->name, summary->bankName, summary->incomeTotal->toString());
    EXPECT_EQ(income, (QStringList{"IRA Vault 5", "Roth Vault 7"})) << "an account with income without amount only is not listed";
    // 5 from IRA and 7 from Roth. The taxable total checked further down is also 12, but comes
    // from the brokerage's dividend.
    EXPECT_EQ(page->nonTaxableIncomeTotal(), dec("12"));
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("nonTaxableShortGainTotalText")).toString(), report.money("50"));
    EXPECT_EQ(page->taxableShortGainsSecurityContainers(), taxableShort) << "the taxable side keeps its lists";
    EXPECT_EQ(page->taxableIncomeSummaries(), taxableIncome);
    EXPECT_EQ(page->taxableIncomeTotal(), dec("12"));

    // A run superseded by a refresh changes nothing, whatever it still delivers.
    const TaxReportScriptedSecurities old = script;
    ASSERT_TRUE(report.refresh());
    // Without a new run the calls below would rightly change the page, and the test would prove
    // nothing.
    ASSERT_NE(page->currentSecurityRun(false), old.run);
    const int afterRefresh = report.securityPublishes;
    old.wholeRun(true);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(report.securityPublishes, afterRefresh);
    ASSERT_TRUE(page->nonTaxableShortGainsSecurityContainers());
    // BOLT is back because the refresh calculated the side from the book again. ZED existed just
    // in the scripted run, and delivering it again through the old one must not bring it back.
    EXPECT_EQ(page->nonTaxableShortGainsSecurityContainers()->first()->symbol, QStringLiteral("BOLT"));
    EXPECT_EQ(page->nonTaxableIncomeTotal(), dec("8"));
}

// Covers the order in which the security run finishes first. The amounts have to be formatted with
// the currency that came with that run, as the category calculation has not supplied one.
TEST(TaxUSSummaryReportTests, GainsFinishedBeforeTheSpendingRunsAreFormattedInTheReportCurrency)
{
    TaxReportWindow report;
    report.window->window()->show();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    auto* page = report.page;
    // A refresh without a report starts the runs and no calculation: nothing has told the
    // report currency when the security run finishes.
    page->refreshDataForReportRootConfiguration(nullptr);
    // The page has no currency at this point, so the helpers money and shares can't be used in
    // this test. The expected texts come from the dollar formatters directly.
    ASSERT_FALSE(page->currencyInfo());
    std::shared_ptr<ORVCAccountingCurrencyInfo> dollars;
    // The currency is read inside perform, like the other accesses to the document's objects, and
    // the shared pointer is then kept for use outside.
    report.tax.book.perform([&] { dollars = report.tax.book.usd->currencyInfo(); });
    ASSERT_TRUE(dollars && dollars->formatter());
    TaxReportScriptedSecurities script{page->currentSecurityRun(true), dollars};
    ASSERT_TRUE(script.run);
    script.wholeRun(true);
    // Exactly one: the scripted side publishes, and the run of the other side, which nobody feeds,
    // stays silent. The show helper would wait in vain here, as it expects both sides.
    ASSERT_TRUE(processEventsUntil([&] { return report.securityPublishes == 1; }));
    EXPECT_EQ(page->currencyInfo(), dollars);
    ASSERT_TRUE(page->taxableShortGainsSecurityContainers());
    ASSERT_GE(page->taxableShortGainsSecurityContainers()->size(), 1) << "the security sold";
    ASSERT_GE(page->taxableShortGainsSecurityContainers()->first()->shortCapitalGainSummaryItems.size(), 1) << "its sale";
    const auto sale = page->taxableShortGainsSecurityContainers()->first()->shortCapitalGainSummaryItems.first();
    EXPECT_EQ(sale->valueForKey(QStringLiteral("proceedsText")).toString(), dollars->formatter()->stringFromNumber(dec("150")));
    EXPECT_EQ(sale->valueForKey(QStringLiteral("sharesText")).toString(), dollars->securityFormatter()->stringFromNumber(dec("5")));
    ASSERT_TRUE(page->taxableIncomeSummaries());
    EXPECT_EQ(page->taxableIncomeSummaries()->first()->valueForKey(QStringLiteral("incomeTotalText")).toString(),
              dollars->formatter()->stringFromNumber(dec("5")));
}

// Tests the editor in two ways: made directly by the page, to see what it is given, and opened
// through the Edit command, to see that a committed change comes back to the page.
TEST(TaxUSSummaryReportTests, TheEditorIsTheReportTypesOwnAndItsChangesRefreshThePage)
{
    // Has to exist before the page makes an editor and to stay in scope for the whole test, since
    // both editors below are expected to be of the test type.
    const reporttest::TestEditorsRegistered editors;
    TaxReportWindow report;
    ASSERT_TRUE(report.show(report.tax.definition()));
    auto* page = report.page;
    // The page hands over ownership with the plain pointer, so it goes straight into a unique
    // pointer. The popover's editor further down is merely borrowed.
    std::unique_ptr<ORVReportEditorViewController> made(page->makeReportEditorViewController());
    auto* editor = dynamic_cast<reporttest::TestReportEditor*>(made.get());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->madeAs, ORVReportPresenterFactory::editorClassNameForReportType(ORVCAccountingTaxUSSummaryReportType));
    ASSERT_TRUE(editor->reportDefinition());
    EXPECT_EQ(editor->reportDefinition()->reportName(), QStringLiteral("Taxes 2026"));
    EXPECT_EQ(editor->accountingContext(), page->mainQueueAccountingContext()) << "the document's main-queue context";
    // The first editor is destroyed before the command opens one of its own, so the two can't both
    // act on the page.
    made.reset();

    // Through the Edit command: a renamed report shows its new title and runs again.
    QWidget* button = page->editReportBarItem()->view();
    ASSERT_TRUE(button);
    // The button gets a place inside the page's view and is shown, so that the popover has a
    // visible anchor to open from.
    button->setParent(page->view());
    button->move(640, 10);
    button->show();
    page->editReport(button);
    ASSERT_TRUE(page->editorPopover());
    auto* shown = dynamic_cast<reporttest::TestReportEditor*>(page->editorPopover()->contentViewController());
    ASSERT_TRUE(shown);
    (void)shown->view();
    // The name field is looked at after the view has been requested, and must exist before the
    // text is typed into it.
    ASSERT_TRUE(shown->nameField);
    shown->nameField->setText(QStringLiteral("Taxes, edited"));
    // Read before the commit, which starts the new run. After the first load the count is 2, so
    // the wait below asks for 2 / 2 + 1 = 2 rounds, or four publishes of either kind.
    const int runs = report.categoryPublishes;
    shown->commit();
    EXPECT_TRUE(report.published(runs / 2 + 1));
    EXPECT_EQ(page->reportTitle(), QStringLiteral("Taxes, edited"));
    // A new name must not disturb the figures: the rows come back in the same order as on the
    // first load.
    EXPECT_EQ(report.names(page->visibleTaxAccounts()), "Salary, Uncategorized Income, Uncategorized Expense, Home");
}
