// The categorized transaction page in a window of the spending book's engine (check numbers 101
// and 102 on the utility bills), with its real calculation: the sections, rows and totals worked
// out by hand, the subtitles, sorting from the header clicks, the drill-downs as recorded
// navigation, runs that were superseded or cancelled, the export of both tables, pictures and
// printing.
#include "Reports/ORVReportsModule.h"
#include "SpendingReports/Controllers/ORVCategoryTransactionReportViewController.h"
#include "SpendingReports/ORVSpendingReportsModule.h"
#include "SpendingReports/Presenters/ORVCategoryTransactionReportPageReads.h"
#include "app/SpendingReports/SpendingTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Layout/Tables/ORVCLayoutTablePrimitive.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using apptest::processEventsUntil;
using reporttest::dec;
using spendingtest::midnight;

namespace {

using TransactionPage = ORVCategoryTransactionReportViewController;

// Stands at the end of every chain and records where the page asked to go.
class TransactionNavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    // The initialiser reads the old delegate before the body installs this object, so m_previous
    // can't end up pointing at the recorder itself.
    TransactionNavigationRecorder() : m_previous(ORVMActionRouter::applicationDelegate())
    {
        ORVMActionRouter::setApplicationDelegate(this);
    }
    // Puts back the delegate found at construction. Recorders that overlap must therefore be
    // destroyed in reverse order of creation, as locals in one scope are.
    ~TransactionNavigationRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    QList<ORVDisplayableItem> items;
    // Answers with a filled optional, so the request counts as handled here, and keeps the item
    // for the tests to decode afterwards.
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        items.append(item);
        return true;
    }
    // Unpacks a recorded item into its report definition and then its configuration. An index past
    // the end yields a default item through value(), and a configuration of another kind fails the
    // cast, so callers check for null before they read it.
    std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration> spending(qsizetype index) const
    {
        const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(items.value(index));
        return std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(definition ? definition->configuration()
                                                                                                       : nullptr);
    }
    // Same lookup as spending(), but it gives an empty string where no report definition can be
    // read.
    QString reportType(qsizetype index) const
    {
        const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(items.value(index));
        return definition ? definition->reportType() : QString();
    }

private:
    ORVMResponder* m_previous;
};

// Keeps three states apart in the text: no set at all reads "all", an empty set reads as an empty
// string, and {b, a} reads "a+b". The sort is needed because a QSet has no fixed order.
QString transactionPageIDs(const ORVCAccountingReportIDSet& ids)
{
    if (!ids)
        return QStringLiteral("all");
    QStringList sorted(ids->cbegin(), ids->cend());
    sorted.sort();
    return sorted.join(QLatin1Char('+'));
}

// A book, a window on its engine and the page inside it, ready for one test. The book is declared
// before the window so that it outlives it. The connection made in the constructor captures this
// object's address; the unique_ptr member keeps the struct from being copied away from it.
struct TransactionReportWindow {
    spendingtest::SpendingBook spending;
    std::unique_ptr<reporttest::EngineWindow> window;
    TransactionPage* page = new TransactionPage;
    int publishes = 0;

    TransactionReportWindow()
    {
        auto& b = spending.book;
        b.perform([&] {
            // Walks the checking account and marks two transactions by date. An object that is no
            // line item, or has no transaction or date, ends with an empty date and is passed
            // over.
            for (const auto& object : b.checking->lineItems()) {
                const auto line = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
                const auto transaction = line ? line->transaction() : nullptr;
                const auto date = transaction ? transaction->date() : std::nullopt;
                // The match is on the exact moment, noon of the day, not on the calendar day. 12
                // January becomes check 101 and 14 February check 102, the two City Water payments
                // that the row texts and the export look for.
                if (date && *date == spendingtest::noon(2026, 1, 12)) {
                    EXPECT_TRUE(transaction->setCheckNumber(QVariant(qint64(101))));
                }
                if (date && *date == spendingtest::noon(2026, 2, 14)) {
                    EXPECT_TRUE(transaction->setCheckNumber(QVariant(qint64(102))));
                }
            }
        });
        // The check numbers are set and saved before the window gets the engine, so the first
        // calculation already finds them.
        EXPECT_TRUE(b.save());
        ORVApplicationEnvironment environment;
        ORVReportsModule::registerModule(environment);
        ORVSpendingReportsModule::registerModule(environment);
        window = std::make_unique<reporttest::EngineWindow>(b.document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(900, 700);
        // The page is both sender and context, so the connection ends with it. The counter is what
        // show() and refresh() wait on, and what shows that a run published nothing.
        QObject::connect(page, &TransactionPage::resultsPublished, page, [this] { ++publishes; });
    }
    ~TransactionReportWindow()
    {
        // Lets queued events arrive while the page, the counter and the book still exist; the
        // window goes next, ahead of the book whose engine it uses.
        EXPECT_TRUE(apptest::waitForPostedEvents());
        window.reset();
    }
    ORVCAccountingReportDefinitionRef
    definition(const std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration>& configuration) const
    {
        return ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForTransactionsConfiguration(configuration);
    }
    // Loads the definition the way navigation would, as a displayable item, then waits for a first
    // publish and for the window's operations to run out. The count runs from construction, so
    // this suits the first load; later runs go through refresh(), which compares with the count
    // before it.
    bool show(const ORVCAccountingReportDefinitionRef& definition)
    {
        page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition));
        window->window()->show();
        return processEventsUntil([&] { return publishes >= 1 && window->pendingOperations() == 0; });
    }
    bool showBook() { return show(definition(spending.configuration(false))); }
    bool refresh()
    {
        // Taken before the refresh is requested, so that a publish made during the call itself
        // still counts as a new one.
        const int before = publishes;
        page->refreshDataForReportRootConfiguration(page->reportDefinition());
        return processEventsUntil([&] { return publishes > before && window->pendingOperations() == 0; });
    }
    // Formats the expected amount with the page's own formatter and currency, so comparisons don't
    // depend on how the machine writes money. The export test checks the digits of one such text
    // separately.
    QString money(const char* amount) const
    {
        return orvCategoryTransactionReportAmountText({dec(amount), {}},
                                                      ORVCategoryTransactionReportPageReads::amountFormatter(page->currency()));
    }
    // Reads the date in UTC so that the machine's time zone can't move it to a neighbouring day.
    // Noon on 12 January 2026 gives "12 Jan"; the year is dropped.
    static QString day(const std::optional<orv::Date>& date)
    {
        return date ? date->toQDateTime().toUTC().date().toString(QStringLiteral("d MMM")) : QStringLiteral("none");
    }
    // "name → rows → total" of each section of a side, rows as "day payee #check amount".
    static QStringList describe(const TransactionPage::SectionList& sections)
    {
        QStringList text;
        for (const auto& section : sections) {
            QStringList rows;
            // The four parts go in with a single arg call, so a payee containing a percent sign
            // and a digit would not be taken for a placeholder. The check part brings its own
            // leading space and vanishes without a number: "12 Jan City Water #101 -20" but "3 Mar
            // Paint -10".
            for (const auto& row : section->lineItemSummaries)
                rows << QStringLiteral("%1 %2%3 %4")
                            .arg(day(row->date), row->title, row->checkNumber ? QStringLiteral(" #%1").arg(*row->checkNumber) : QString(),
                                 row->amount.amount ? row->amount.amount->toString() : QStringLiteral("unavailable"));
            // A section without rows keeps its empty brackets, as in "Food [] 0", which tells a
            // zero total from a missing section. A total that could not be had reads
            // "unavailable".
            text << QStringLiteral("%1 [%2] %3")
                        .arg(section->name, rows.join(QStringLiteral("; ")),
                             section->amount.amount ? section->amount.amount->toString() : QStringLiteral("unavailable"));
        }
        return text;
    }
    // Looks through the expenses first, then the income, and returns the first section with that
    // full name. Null means that the page shows no such section, which the superseded and
    // cancelled runs rely on.
    TransactionPage::SectionRef section(const QString& name) const
    {
        for (const auto& found : page->expenseAccounts() + page->incomeAccounts())
            if (found->name == name)
                return found;
        return nullptr;
    }
    // Builds an expected line with the same writer the export uses, so separators and quoting
    // follow the type: 0 for commas, 1 for tabs. Each cell takes one column.
    static QString line(const QStringList& cells, qint64 type = 0)
    {
        ORVFTabularDataWriter writer(type);
        for (const QString& cell : cells)
            writer.writeColumnValue(cell, 1);
        return writer.string().value_or(QString());
    }
};

} // namespace

TEST(CategoryTransactionReportPageTests, SectionsRowsTotalsAndNetAsWorkedOutByHand)
{
    TransactionReportWindow report;
    ASSERT_TRUE(report.showBook());
    auto* page = report.page;
    // A section counts its own line items and not those of its subcategories: Food stays at 0
    // although Food:Groceries has -100, and Home shows the -10 for paint without the -20 and -30
    // below it.
    EXPECT_EQ(TransactionReportWindow::describe(page->expenseAccounts()),
              (QStringList{"Food [] 0", "Food:Groceries [10 Jan Corner Market -40; 20 Mar CORNER MARKET. -60] -100",
                           "Home [3 Mar Paint -10] -10", "Home:Utilities [12 Jan City Water #101 -20] -20",
                           "Home:Utilities:Water [14 Feb City Water #102 -30] -30", "Uncategorized Expenses [16 Feb Unfiled -25] -25"}));
    EXPECT_EQ(TransactionReportWindow::describe(page->incomeAccounts()),
              (QStringList{"Interest [] 0", "Salary [5 Jan Pay 1000; 5 Feb Pay 1000; 5 Mar Pay 1000] 3000", "Uncategorized Income [] 0"}));
    // 0 - 100 - 10 - 20 - 30 - 25 = -185. Expenses are negative, so the net amount is a plain sum:
    // 3000 + (-185) = 2815.
    EXPECT_EQ(page->expensesTotal().amount, dec("-185"));
    EXPECT_EQ(page->incomeTotal().amount, dec("3000"));
    EXPECT_EQ(page->netAmount().amount, dec("2815"));
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("netAmountText")).toString(), report.money("2815"));
    // Section keys: category ids and the two uncategorised keys.
    EXPECT_EQ(report.section(QStringLiteral("Food:Groceries"))->accountID, report.spending.book.groceriesID);
    EXPECT_EQ(report.section(QStringLiteral("Uncategorized Expenses"))->accountID, QStringLiteral("uncategorized expense"));
    EXPECT_EQ(report.section(QStringLiteral("Uncategorized Income"))->accountID, QStringLiteral("uncategorized income"));
    // Stops the test before first() is called on an empty list, which Qt does not allow.
    ASSERT_GE(report.section(QStringLiteral("Food:Groceries"))->lineItemSummaries.size(), 1) << "a groceries line";
    const auto groceries = report.section(QStringLiteral("Food:Groceries"))->lineItemSummaries.first();
    // The row sits under its category but carries the account that paid, here the Visa card.
    // Opening the row later goes by this id.
    EXPECT_EQ(groceries->primaryAccountName, QStringLiteral("Visa"));
    EXPECT_EQ(groceries->primaryAccountID, report.spending.visaID);
    // Nine sections are shown, six for expenses and three for income; without the two
    // uncategorised ones that makes seven.
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("reportSubtitle")).toString(), QStringLiteral("7 categories"));
    // Both tables serve the sides: sections, rows, headers and footers.
    ASSERT_TRUE(page->expenseCategoryTablePrimitive() && page->incomeCategoryTablePrimitive());
    auto* expenses = page->expenseCategoryTablePrimitive();
    const auto source = expenses->dataSource();
    const auto delegate = expenses->delegate();
    ASSERT_TRUE(source && delegate);
    EXPECT_EQ(source->numberOfSectionsInTablePrimitive(expenses), 6);
    // Sections count from 0, so index 1 is Food:Groceries with its two rows.
    EXPECT_EQ(source->tablePrimitiveNumberOfRowsInSection(expenses, 1), 2);
    ASSERT_GE(page->expenseAccounts().size(), 2) << "the section of the footer read";
    ASSERT_GE(page->expenseAccounts().at(1)->lineItemSummaries.size(), 2) << "the row read";
    // The table hands out the objects the page holds, so footer and section are compared directly
    // instead of by their texts.
    EXPECT_EQ(orv::objectFromVariant(source->tablePrimitiveRepresentedObjectForSectionFooter(expenses, 1)), page->expenseAccounts().at(1));
    // Both numbers of the path are 1: the second section and its second row, the 20 March purchase
    // for -60.
    EXPECT_EQ(orv::objectFromVariant(source->tablePrimitiveRepresentedObjectForRowAtIndexPath(expenses, ORVCLayoutRowIndexPath{1, 1})),
              page->expenseAccounts().at(1)->lineItemSummaries.at(1));
    EXPECT_EQ(source->numberOfSectionsInTablePrimitive(page->incomeCategoryTablePrimitive()), 3);
    EXPECT_EQ(delegate->selectionShouldChangeInTablePrimitive(expenses), false);
}

TEST(CategoryTransactionReportPageTests, SubtitlesSumUpTheDestinationsAndTags)
{
    TransactionReportWindow report;
    const auto& s = report.spending;
    // An absent destinations value leaves the account configuration without any id set, which is a
    // different state from an empty set.
    struct Case {
        const char* name;
        std::optional<QSet<QString>> destinations;
        QSet<QString> tags;
        QString expected;
    };
    // In the third case savings is an account and not a category, so the four ids read "3
    // categories, 1 account". Counts of one take the singular, and kinds with nothing chosen are
    // left out of the text.
    const QList<Case> cases = {
        {"no ids, no rule", std::nullopt, {}, "all categories"},
        {"two tags", std::nullopt, {s.travelID, s.workID}, "all categories, 2 tags"},
        {"three categories and an account, one tag",
         QSet<QString>{s.homeID, s.foodID, s.interestID, s.book.savingsID},
         {s.travelID},
         "3 categories, 1 account, 1 tag"},
        {"one category", QSet<QString>{s.homeID}, {}, "1 category"},
    };
    for (const auto& testCase : cases) {
        auto configuration = s.configuration(false);
        auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        if (testCase.destinations)
            destinations->setIncludedAccountIDs(*testCase.destinations);
        configuration->setDestinationAccounts(destinations);
        // Without tags no tag configuration is attached, so the first and last cases also cover a
        // configuration that has none set by the test.
        if (!testCase.tags.isEmpty()) {
            auto tags = std::make_shared<ORVCAccountingReportTagConfiguration>();
            tags->setIncludedTagIDs(testCase.tags);
            configuration->setTagConfiguration(tags);
        }
        // The subtitle is worked out from the configuration and the book's context alone; the page
        // is never loaded in this test.
        EXPECT_EQ(ORVCategoryTransactionReportPageReads::subtitle(configuration, s.book.context), testCase.expected) << testCase.name;
    }
}

TEST(CategoryTransactionReportPageTests, HeaderClicksSortTheRowsOfEverySection)
{
    TransactionReportWindow report;
    ASSERT_TRUE(report.showBook());
    auto* page = report.page;
    // Before any click the rows stand by date, oldest first. The clicks below start from that
    // state.
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("transactionsSortedByDate")).toBool());
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("transactionsSortedAscending")).toBool());
    // Lists the days of the rows, not their payees: the days identify the rows clearly where the
    // two payees differ by little more than case.
    const auto titles = [&](const char* name) {
        QStringList text;
        for (const auto& row : report.section(QString::fromUtf8(name))->lineItemSummaries)
            text << TransactionReportWindow::day(row->date);
        return text.join(QLatin1Char(','));
    };
    page->toggleSortTransactions(QStringLiteral("title"));
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("transactionsSortedByTitle")).toBool());
    EXPECT_EQ(titles("Food:Groceries"), QStringLiteral("20 Mar,10 Jan")) << "\"CORNER MARKET.\" before \"Corner Market\"";
    // A second click on the same column turns the direction round, while a click on another column
    // starts ascending again, as the amount click shows after this descending order.
    page->toggleSortTransactions(QStringLiteral("title"));
    EXPECT_FALSE(page->ownerValueForKey(QStringLiteral("transactionsSortedAscending")).toBool());
    EXPECT_EQ(titles("Food:Groceries"), QStringLiteral("10 Jan,20 Mar"));
    page->toggleSortTransactions(QStringLiteral("amount"));
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("transactionsSortedByAmount")).toBool());
    // Amounts sort by their signed value, so ascending puts the larger expense first.
    EXPECT_EQ(titles("Food:Groceries"), QStringLiteral("20 Mar,10 Jan")) << "-60 before -40";
    // Two clicks are needed: the first moves from amount to date, ascending, and the second makes
    // it descending.
    page->toggleSortTransactions(QStringLiteral("date"));
    page->toggleSortTransactions(QStringLiteral("date"));
    EXPECT_EQ(titles("Salary"), QStringLiteral("5 Mar,5 Feb,5 Jan"));
    // A refresh keeps the order chosen.
    ASSERT_TRUE(report.refresh());
    EXPECT_EQ(titles("Salary"), QStringLiteral("5 Mar,5 Feb,5 Jan"));
}

TEST(CategoryTransactionReportPageTests, SectionsOpenTheirDetailsAndRowsTheirRegister)
{
    TransactionReportWindow report;
    ASSERT_TRUE(report.showBook());
    auto* page = report.page;
    const auto& s = report.spending;
    // Created after the page has loaded, so the recorded items come from the calls below. Being
    // declared last it is also destroyed first, and the former delegate is back before the window
    // closes.
    TransactionNavigationRecorder recorder;

    page->showCategoryDetails(report.section(QStringLiteral("Food:Groceries")));
    ASSERT_EQ(recorder.items.size(), 1);
    EXPECT_EQ(recorder.reportType(0), ORVCAccountingCategorySpendingDetailsReportType);
    auto opened = recorder.spending(0);
    ASSERT_TRUE(opened && opened->destinationAccounts());
    // The details report is narrowed to the one category of the section, with both uncategorised
    // switches off.
    EXPECT_EQ(transactionPageIDs(opened->destinationAccounts()->includedAccountIDs()), s.book.groceriesID);
    EXPECT_FALSE(opened->destinationAccounts()->includeUncategorizedExpense());
    EXPECT_FALSE(opened->destinationAccounts()->includeUncategorizedIncome());
    // The period of the page travels along to the details. The values are compared, not the
    // pointers.
    EXPECT_EQ(*opened->reportDateRange(), *s.configuration(false)->reportDateRange());

    page->showCategoryDetails(report.section(QStringLiteral("Uncategorized Expenses")));
    opened = recorder.spending(1);
    ASSERT_TRUE(opened && opened->destinationAccounts());
    // The distinction matters because a missing set stands for all categories, while the empty one
    // leaves just the uncategorised expenses switched on below.
    EXPECT_EQ(transactionPageIDs(opened->destinationAccounts()->includedAccountIDs()), QString()) << "an empty set, not none";
    EXPECT_TRUE(opened->destinationAccounts()->includeUncategorizedExpense());
    EXPECT_FALSE(opened->destinationAccounts()->includeUncategorizedIncome());

    ASSERT_GE(report.section(QStringLiteral("Food:Groceries"))->lineItemSummaries.size(), 1) << "a groceries line";
    const auto row = report.section(QStringLiteral("Food:Groceries"))->lineItemSummaries.first();
    page->showLineItemDetails(row);
    // Two section details and this row make three; the check also guards the at(2) that follows.
    ASSERT_EQ(recorder.items.size(), 3);
    EXPECT_EQ(ORVPrimaryAccountPresenterFactory::primaryAccountIDForDisplayableItem(recorder.items.at(2)), s.visaID);
    // A row whose account is gone opens nothing.
    auto orphan = std::make_shared<ORVCategoryTransactionReportLineItemSummary>();
    // Keeps the real line item id, so the unknown account is what stops the navigation.
    orphan->mainlineItemID = row->mainlineItemID;
    orphan->primaryAccountID = QStringLiteral("no such account");
    page->showLineItemDetails(orphan);
    EXPECT_EQ(recorder.items.size(), 3);
}

TEST(CategoryTransactionReportPageTests, ASupersededOrCancelledRunChangesNothingShown)
{
    TransactionReportWindow report;
    ASSERT_TRUE(report.showBook());
    auto* page = report.page;
    // Held across the refresh so that the replaced run can still be called afterwards, as a late
    // calculation would.
    const auto shownRun = page->currentRun();
    ASSERT_TRUE(report.refresh());
    ASSERT_NE(page->currentRun(), shownRun);
    const int publishes = report.publishes;
    // Feeds the old run by hand and finishes it as successful. Success is not enough: the run is
    // no longer the page's current one, so neither the section nor a publish may appear.
    shownRun->transactionReportOperationBeginProcessDestinationAccount(nullptr, QStringLiteral("late"), QStringLiteral("Late"),
                                                                       {dec("5"), {}}, true);
    shownRun->transactionReportOperationDidFinishProcessing(nullptr, true);
    // Anything the calls queued is delivered first; otherwise the unchanged counter would prove
    // nothing.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(report.publishes, publishes);
    EXPECT_FALSE(report.section(QStringLiteral("Late")));

    const auto current = page->currentRun();
    // Now the run is the current one, but it finishes with false. The section begun before that
    // must not reach the page, which keeps its last complete result.
    current->transactionReportOperationBeginProcessDestinationAccount(nullptr, QStringLiteral("partial"), QStringLiteral("Partial"),
                                                                      {dec("5"), {}}, true);
    current->transactionReportOperationDidFinishProcessing(nullptr, false);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(report.publishes, publishes);
    EXPECT_FALSE(report.section(QStringLiteral("Partial")));
    EXPECT_EQ(page->expensesTotal().amount, dec("-185"));
}

TEST(CategoryTransactionReportPageTests, TheExportWritesIncomeThenExpensesWithTheirBlocks)
{
    TransactionReportWindow report;
    ASSERT_TRUE(report.showBook());
    auto* page = report.page;
    EXPECT_EQ(page->fileExportControllerSectionIDsForType(nullptr, 0),
              (QVariantList{QStringLiteral("incomeData"), QStringLiteral("expenseData")}));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("incomeData")), QStringLiteral("Income Data"));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("expenseData")), QStringLiteral("Expense Data"));
    // Uses the short local date style, so the expected cell follows the machine's settings as
    // well.
    const auto date = [](int month, int day) {
        return ORVFDateFormatter::localizedStringFromDate(spendingtest::noon(2026, month, day), ORVFDateFormatter::Style::Short,
                                                          ORVFDateFormatter::Style::None);
    };
    for (const qint64 type : {qint64(0), qint64(1)}) {
        SCOPED_TRACE(type == 0 ? "comma-separated" : "tab-delimited");
        // One writer takes both sections in turn, so the text also shows how the income part joins
        // the expense part.
        ORVFTabularDataWriter writer(type);
        for (const char* section : {"incomeData", "expenseData"})
            page->fileExportControllerWriteSection(nullptr, QString::fromUtf8(section), type, writer);
        const QStringList lines = writer.string().value_or(QString()).split(QLatin1Char('\n'));
        // Eight cells in the order of the heading; the empty ones are check number, note and memo.
        const auto pay = [&](int month) {
            return report.line({date(month, 5), QString(), QStringLiteral("Pay"), QString(), QString(), QStringLiteral("Salary"),
                                QStringLiteral("Checking"), report.money("1000")},
                               type);
        };
        ORVFTabularDataWriter total(type);
        // The label spans seven columns, from Date to Account, so the total lands in the eighth,
        // under Amount.
        total.writeColumnValue(QStringLiteral("Salary Total"), 7);
        total.writeColumnValue(report.money("3000"), 1);
        // Interest and Uncategorized Income have no rows and get no block, so the heading is
        // followed directly by Salary. After its total comes one blank line and then the expense
        // heading, eight lines in all.
        const QStringList income = {
            report.line({"Date", "Chk #", "Transaction Payee (Income)", "Note", "Memo", "Category", "Account", "Amount"}, type),
            report.line({QStringLiteral("Salary (Begin)")}, type),
            pay(1),
            pay(2),
            pay(3),
            total.string().value_or(QString()),
            QString(),
            report.line({"Date", "Chk #", "Transaction Payee (Expense)", "Note", "Memo", "Category", "Account", "Amount"}, type),
        };
        EXPECT_EQ(lines.mid(0, income.size()), income) << lines.join(QLatin1Char('\n')).toStdString();
        // The other amounts are compared through the page's formatter on both sides; this one pins
        // down the digits, grouping and decimals.
        EXPECT_TRUE(report.money("3000").contains(QStringLiteral("3,000.00"))) << report.money("3000").toStdString();
        // No block for Food (no rows); the check number cells.
        EXPECT_FALSE(lines.contains(report.line({QStringLiteral("Food (Begin)")}, type)));
        EXPECT_TRUE(lines.contains(report.line({QStringLiteral("Food:Groceries (Begin)")}, type)));
        EXPECT_TRUE(lines.contains(report.line({date(1, 12), QStringLiteral("101"), QStringLiteral("City Water"), QString(), QString(),
                                                QStringLiteral("Home:Utilities"), QStringLiteral("Checking"), report.money("-20")},
                                               type)))
            << lines.join(QLatin1Char('\n')).toStdString();
    }
    ORVFTabularDataWriter nothing(0);
    page->fileExportControllerWriteSection(nullptr, QStringLiteral("unknown"), 0, nothing);
    // An unknown section id leaves the writer with no string at all, not with an empty one.
    EXPECT_FALSE(nothing.string());
}

TEST(CategoryTransactionReportPageTests, PictureOfBothTablesSortedByPayeeAndThePrintedReport)
{
    TransactionReportWindow report;
    ASSERT_TRUE(report.showBook());
    // Sorting and resizing come before the wait, so that the picture is taken once their events
    // have been handled.
    report.page->toggleSortTransactions(QStringLiteral("title"));
    report.window->window()->resize(900, 860);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    const auto picture =
        apptest::renderWidget(report.window->window(), QStringLiteral("SpendingReports/categorized-transactions-by-payee"));
    ASSERT_FALSE(picture.picture.isEmpty());
    // The tables lay out every section, the empty ones with their heading and a total without a name.
    ASSERT_TRUE(report.page->expenseCategoryTablePrimitive());
    const auto source = report.page->expenseCategoryTablePrimitive()->dataSource();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->numberOfSectionsInTablePrimitive(report.page->expenseCategoryTablePrimitive()), 6);
    // Section 0 is Food, which has no rows, and the delegate still asks for it to be shown.
    EXPECT_EQ(report.page->expenseCategoryTablePrimitive()->delegate()->tablePrimitiveShouldShowEmptySection(
                  report.page->expenseCategoryTablePrimitive(), 0),
              true);

    // Holds the PDF and the page image and deletes them at the end of the test, so the image must
    // be copied out before then.
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output.filePath(QStringLiteral("categorized.pdf")));
    // The size is in points: 612 by 792 with 36 on each side leaves 540 by 720 for the report.
    printer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    orv::Error error;
    std::unique_ptr<ORVMLayoutPrintOperation> operation(report.page->printOperationWithSettings(&printer, &error));
    ASSERT_TRUE(operation) << error.debugDescription().toStdString();
    // With the panel off, the operation can run without anyone at the screen.
    operation->setShowsPrintPanel(false);
    // Stays false if the handler reports failure or has not run by the time the call returns,
    // since it is read straight afterwards.
    bool printed = false;
    operation->runOperationModalForWindow(
        nullptr, [&](ORVMLayoutPrintOperation*, bool success, void*) { printed = success; }, nullptr);
    ASSERT_TRUE(printed);
    const QString text = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(text.isEmpty()) << "pdftotext is missing; install the packages of scripts/install-deps.sh";
    QProcess reader;
    // The dash makes pdftotext write to standard output, where the process object can read it.
    reader.start(text, {printer.outputFileName(), QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished(-1) && reader.exitCode() == 0);
    const QString printedText = QString::fromUtf8(reader.readAllStandardOutput());
    // Every row is drawn on paper.
    const QStringList printedLines = printedText.split(QLatin1Char('\n'));
    // The whole line has to match, so "Salary" is not satisfied by "Salary Total", and a number
    // inside a longer text doesn't count.
    for (const QString& cell : {QStringLiteral("Corner Market"), QStringLiteral("CORNER MARKET."), QStringLiteral("Paint"),
                                QStringLiteral("Uncategorized Expenses"), QStringLiteral("Home:Utilities:Water"), QStringLiteral("Salary"),
                                QStringLiteral("101"), QStringLiteral("102"), report.money("2815")})
        EXPECT_TRUE(printedLines.contains(cell)) << cell.toStdString() << "\n" << printedText.toStdString();
    // Matching whole lines also keeps a heading such as "Transaction Payee" out of the count,
    // leaving January, February and March.
    EXPECT_EQ(printedLines.count(QStringLiteral("Pay")), 3) << "each salary row";
    // A category without line items in the period is named once, by its heading, not on its total too.
    int emptySections = 0;
    for (const auto* side : {&report.page->expenseAccounts(), &report.page->incomeAccounts()})
        for (const auto& section : *side)
            if (section->lineItemSummaries.isEmpty()) {
                ++emptySections;
                // Food, Interest and Uncategorized Income are the empty ones. "Food:Groceries" is
                // a different line and does not add to the count for "Food".
                EXPECT_EQ(printedLines.count(section->name), 1) << section->name.toStdString() << "\n" << printedText.toStdString();
            }
    // Without this the loop could pass by finding no empty section to check.
    EXPECT_GT(emptySections, 0) << "the book has a category without line items in the period";
    const QString pages = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pages.isEmpty());
    QProcess drawer;
    // Draws page 1 alone at 72 dots per inch, one pixel to a point. The singlefile option leaves
    // out the page number, so the result is named first-page.png, as the copy below expects.
    drawer.start(pages,
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
                  QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), printer.outputFileName(),
                  output.filePath(QStringLiteral("first-page"))});
    ASSERT_TRUE(drawer.waitForFinished(-1) && drawer.exitCode() == 0);
    const QDir artefacts(QDir(QStringLiteral(TALLORA_TEST_ARTEFACTS)).filePath(QStringLiteral("app/SpendingReports")));
    ASSERT_TRUE(artefacts.mkpath(QStringLiteral(".")));
    const QString target = artefacts.filePath(QStringLiteral("categorized-transactions-printed-page.png"));
    // QFile::copy refuses to overwrite, so a picture from an earlier run has to go first. The
    // result is ignored because there may be none.
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(output.filePath(QStringLiteral("first-page.png")), target));
}
