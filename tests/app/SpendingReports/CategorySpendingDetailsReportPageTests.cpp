// The category details page in a window of the spending book's engine (with a split purchase at
// "Depot"), with its real calculations: titles and sides, the rows, totals and summary flags, the
// payee list (five and Show More, sorting, comparison-only payees, the payee drill-down), the
// transaction table by account (comparison, deleted line items, edits in place and a failed
// commit), the row and bar drill-downs, the export's four sections, pictures and printing.
#include "Reports/ORVReportsModule.h"
#include "SpendingReports/Controllers/ORVCategorySpendingDetailsReportViewController.h"
#include "SpendingReports/ORVSpendingReportsModule.h"
#include "app/SpendingReports/SpendingTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Reports/Public/ORVReportTimelineController.h"
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Presenters/ORVLineItemTableRepresentedObject.h"
#include "TransactionEntry/Presenters/ORVLineItemTableSortKeys.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVLineItemTableSorting.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"

#include "Accounting/Reports/Payees/ORVCAccountingPayeeMatch.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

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
using spendingtest::noon;

namespace {

using DetailsPage = ORVCategorySpendingDetailsReportViewController;
using DetailsRow = DetailsPage::RowRef;

// Stands in as the application's action delegate for its own lifetime and collects the displayable
// items that a drill-down sends out. The constructor remembers the delegate it replaces and the
// destructor puts that one back, so recorders must be released in the reverse order of their
// making. A test creates it before the drill-down it wants to see.
class DetailsNavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    DetailsNavigationRecorder() : m_previous(ORVMActionRouter::applicationDelegate()) { ORVMActionRouter::setApplicationDelegate(this); }
    ~DetailsNavigationRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    QList<ORVDisplayableItem> items;
    // Answering true reports the request as handled. The item is merely stored, so the page stays
    // on its present report; a test that wants to follow the drill-down passes the recorded
    // definition to DetailsWindow::open() itself.
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        items.append(item);
        return true;
    }
    // QList::value() gives a default item for an index past the end, so a drill-down that was not
    // recorded does not read outside the list. Tests check the size of items first.
    ORVCAccountingReportDefinitionRef definition(qsizetype index) const
    {
        return ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(items.value(index));
    }
    // Null when there is no definition or when its configuration is of another type than T,
    // because the cast is a dynamic one. Callers therefore assert the pointer before they read
    // from it, which also checks the kind of configuration.
    template <typename T>
    std::shared_ptr<T> configuration(qsizetype index) const
    {
        const auto found = definition(index);
        return std::dynamic_pointer_cast<T>(found ? found->configuration() : nullptr);
    }

private:
    ORVMResponder* m_previous;
};

// Keeps a null set ("all") apart from an empty one, which gives an empty text. A set has no
// dependable order, so the IDs are sorted before joining: {b, a} and {a, b} both read "a+b".
QString detailsTestIDs(const ORVCAccountingReportIDSet& ids)
{
    if (!ids)
        return QStringLiteral("all");
    QStringList sorted(ids->cbegin(), ids->cend());
    sorted.sort();
    return sorted.join(QLatin1Char('+'));
}

// Brings expected IDs into the form detailsTestIDs() gives, so that a test may list them in
// whatever order it likes.
QString detailsTestSorted(QStringList ids)
{
    ids.sort();
    return ids.join(QLatin1Char('+'));
}

// One test's whole world: the book, an engine window over its document and the details page inside
// it, with counters for what the page publishes. The book is declared first and so is destroyed
// last, after the window that works on its engine. Tests call show() once, then refresh() or
// open(), and read the page after these return true.
struct DetailsWindow {
    spendingtest::SpendingBook spending;
    std::unique_ptr<reporttest::EngineWindow> window;
    DetailsPage* page = new DetailsPage;
    // The category results and the payee list arrive by separate signals, so they are counted
    // separately. settled() needs both, since either may come first.
    int publishes = 0;
    int payeePublishes = 0;
    // Kept so that tests can reach the split transaction. It is an object of the book's context,
    // so it has to be let go before the book goes down, and also once its transaction is deleted.
    ORVCAccountingLineItemRef depot;

    // `extraPayees`: further Groceries purchases in January at "Payee 1", "Payee 2", …
    explicit DetailsWindow(int extraPayees = 0)
    {
        auto& b = spending.book;
        // One VISA purchase of 70 over two categories: 50 for Groceries and 20 for Home. A report
        // over Food must count 50 of it, and one over both categories sees two line items but one
        // transaction.
        depot = b.book(spending.visa, {b.groceries, spending.home}, {"-50", "-20"}, noon(2026, 2, 25), QStringLiteral("Depot"));
        // Payee 1 falls on 21 January, payee 2 on the 22nd and so on, so up to eleven stay within
        // January. At 1 apiece they are smaller than the Corner Market and Depot amounts.
        for (int payee = 1; payee <= extraPayees; ++payee)
            b.book(b.checking, b.groceries, "-1", noon(2026, 1, 20 + payee), QStringLiteral("Payee %1").arg(payee));
        EXPECT_TRUE(b.save());
        ORVApplicationEnvironment environment;
        // The registrations run again for each DetailsWindow, and one test process makes several
        // of them, so registering has to bear repetition.
        ORVTransactionEntryLayoutElements::registerLayoutElements();
        ORVReportsModule::registerModule(environment);
        ORVSpendingReportsModule::registerModule(environment);
        window = std::make_unique<reporttest::EngineWindow>(b.document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(900, 700);
        // The page is the context object as well as the sender, so these lambdas, which hold a
        // pointer to this struct, are disconnected when the page is destroyed.
        QObject::connect(page, &DetailsPage::resultsPublished, page, [this] { ++publishes; });
        QObject::connect(page, &DetailsPage::payeesPublished, page, [this] { ++payeePublishes; });
    }
    ~DetailsWindow()
    {
        // The order matters: first drop the line item, then let events already posted run while
        // the page and the window still exist, then close the window. The book outlives all of
        // this because members are destroyed after the destructor's body.
        depot.reset();
        EXPECT_TRUE(apptest::waitForPostedEvents());
        window.reset();
    }
    // The details report over the categories, with the book's sources, quarter and bars.
    ORVCAccountingReportDefinitionRef definition(const QSet<QString>& categories, bool comparison, bool expense = false,
                                                 bool income = false) const
    {
        // The shared configuration brings sources, dates and bars; only the destination side is
        // replaced here. An empty category set with both flags false chooses nothing at all, which
        // the title test uses on purpose.
        auto configuration = spending.configuration(comparison);
        auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        destinations->setIncludedAccountIDs(categories);
        destinations->setIncludeUncategorizedExpense(expense);
        destinations->setIncludeUncategorizedIncome(income);
        configuration->setDestinationAccounts(destinations);
        return ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowDetailsConfiguration(configuration);
    }
    ORVCAccountingReportDefinitionRef food(bool comparison) const
    {
        // Both IDs are needed for the row to have a child: Groceries carries the purchases and
        // Food itself has none of its own, as the exported zero beside Food shows.
        return definition({spending.foodID, spending.book.groceriesID}, comparison);
    }
    // For the first load of a fresh window, because it waits for the first publish counted from
    // zero. On a window that has already published, settled(1) could be true at once with the old
    // results still shown; use refresh() or open() there.
    bool show(const ORVCAccountingReportDefinitionRef& definition)
    {
        page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition));
        window->window()->show();
        return settled(1);
    }
    // True once both counters have reached the wanted number and the window has no operation left,
    // false if that does not happen in time. One number serves for both counters, which relies on
    // a run publishing its categories and its payees once each.
    bool settled(int times)
    {
        return processEventsUntil([&] { return publishes >= times && payeePublishes >= times && window->pendingOperations() == 0; });
    }
    // Opens another report in the same page (as a drill-down does in the program).
    bool open(const ORVCAccountingReportDefinitionRef& definition)
    {
        // Taken before the load begins, so that a result published early still counts towards
        // before + 1.
        const int before = publishes;
        page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition));
        return settled(before + 1);
    }
    // Runs the given definition on the page as it stands. The page's own state, such as expanded
    // rows and the Show More choice, lives through it, and several tests depend on that.
    bool refresh(const ORVCAccountingReportDefinitionRef& definition)
    {
        const int before = publishes;
        page->refreshDataForReportRootConfiguration(definition);
        return settled(before + 1);
    }
    // Finds a row by name at whatever depth, in collapsed branches too, since it walks the
    // children and not the visible rows. Expenses are searched first, so a name present on both
    // sides gives the expense row. Null when there is no such row.
    DetailsRow row(const QString& name) const
    {
        // A std::function and not a plain lambda, because the search calls itself for the
        // children. It captures itself by reference, which is fine while it is used inside this
        // call.
        std::function<DetailsRow(const QList<DetailsRow>&)> find = [&](const QList<DetailsRow>& rows) -> DetailsRow {
            for (const auto& row : rows) {
                if (row->name == name)
                    return row;
                if (auto child = find(row->children))
                    return child;
            }
            return nullptr;
        };
        if (auto found = find(page->topLevelExpenseAccounts()))
            return found;
        return find(page->topLevelIncomeAccounts());
    }
    // Shows the depth by two dots per level, so one text checks both order and nesting: Home at
    // level 0, Utilities at 1 and Water at 2 read "Home, ..Utilities, ....Water".
    static QString names(const QList<DetailsRow>& rows)
    {
        QStringList text;
        for (const auto& row : rows)
            text << QString(qsizetype(row->level) * 2, QLatin1Char('.')) + row->name;
        return text.join(QStringLiteral(", "));
    }
    // One payee reads "title amount/count", for example "Corner Market -100/2". An unavailable
    // amount is written as "-", so it cannot be mistaken for zero.
    QString payees(const QList<DetailsPage::PayeeRef>& rows) const
    {
        QStringList text;
        for (const auto& payee : rows)
            text << QStringLiteral("%1 %2/%3")
                        .arg(payee->title, payee->amount.amount ? payee->amount.amount->toString() : QStringLiteral("-"))
                        .arg(payee->count);
        return text.join(QStringLiteral(", "));
    }
    // Expected money texts go through the page's own formatting, so the tests do not depend on how
    // the locale writes a currency.
    QString money(const char* amount) const { return page->textForAmount(dec(amount)); }
    // Builds an expected line with the same kind of writer as exported(), so separators and
    // quoting agree without the tests spelling them out.
    static QString line(const QStringList& cells)
    {
        ORVFTabularDataWriter writer(0);
        for (const QString& cell : cells)
            writer.writeColumnValue(cell, 1);
        return writer.string().value_or(QString());
    }
    // Gives the section as lines. A section that writes nothing still gives a list of one empty
    // string, because splitting an empty text does so; check the joined text, not the size, for
    // emptiness.
    QStringList exported(const char* section) const
    {
        ORVFTabularDataWriter writer(0);
        page->fileExportControllerWriteSection(nullptr, QString::fromUtf8(section), 0, writer);
        return writer.string().value_or(QString()).split(QLatin1Char('\n'));
    }
    // "<account header>: <titles of its rows>" per table section.
    QStringList sections() const
    {
        QStringList text;
        auto* source = page->tableSource().get();
        for (qint64 section = 0; section < source->numberOfSectionsForLineItemTablePrimitive(nullptr); ++section) {
            QStringList titles;
            for (const auto& lineItem :
                 source->lineItemTablePrimitiveLineItemsForSection(nullptr, section).value_or(ORVLineItemTableLineItems()))
                titles << lineItem->transaction()->title();
            // Sorted by character code, so the result is independent of the table's order.
            // Capitals come before small letters, which is why "CORNER MARKET." stands ahead of
            // "Corner Market" in the expected texts.
            titles.sort();
            text << source->lineItemTablePrimitiveRepresentedObjectForSectionHeader(nullptr, section).toString() + QStringLiteral(": ")
                    + titles.join(QStringLiteral(", "));
        }
        return text;
    }
    // A negative scrollTo means the bottom of the page. The events are run after the resize, since
    // the scroll bar's maximum follows from the new layout, and again after scrolling, so that the
    // picture shows the rows of the new position.
    apptest::RenderedFiles picture(const QString& name, int scrollTo = 0, int width = 900) const
    {
        window->window()->resize(width, 860);
        EXPECT_TRUE(apptest::waitForPostedEvents());
        if (auto* area = window->window()->findChild<QScrollArea*>()) {
            area->verticalScrollBar()->setValue(scrollTo < 0 ? area->verticalScrollBar()->maximum() : scrollTo);
            EXPECT_TRUE(apptest::waitForPostedEvents());
        }
        return apptest::renderWidget(window->window(), name);
    }
};

} // namespace

TEST(CategorySpendingDetailsReportPageTests, TitlesAndSidesFollowTheChosenCategories)
{
    DetailsWindow report;
    ASSERT_TRUE(report.show(report.food(true)));
    const auto& s = report.spending;
    const QString salaryID = s.book.salaryID;
    // The title rules by example. A category together with its descendants is named after the
    // topmost one and counts the others: Home, Utilities and Water give "Home and 2
    // Sub-Categories". Categories not below one another give a plain count. Both uncategorized
    // kinds together, and no choice at all, land on the income side.
    const struct {
        QSet<QString> categories;
        bool expense;
        bool income;
        const char* title;
        bool expenseSide;
        const char* barTitle;
    } cases[] = {
        {{s.utilitiesID}, false, false, "Home:Utilities", true, "Spending Through Time"},
        {{s.homeID, s.utilitiesID, s.waterID}, false, false, "Home and 2 Sub-Categories", true, "Spending Through Time"},
        {{s.homeID, s.utilitiesID}, false, false, "Home and 1 Sub-Categories", true, "Spending Through Time"},
        {{s.utilitiesID, s.book.groceriesID}, false, false, "2 Categories", true, "Spending Through Time"},
        {{s.homeID, s.foodID}, false, false, "2 Categories", true, "Spending Through Time"},
        {{salaryID}, false, false, "Salary", false, "Income Through Time"},
        {{}, true, true, "Uncategorized Income & Expenses", false, "Income Through Time"},
        {{}, true, false, "Uncategorized Expenses", true, "Spending Through Time"},
        {{}, false, true, "Uncategorized Income", false, "Income Through Time"},
        {{}, false, false, "Mystery Report", false, "Income Through Time"},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.title);
        const auto definition = report.definition(expected.categories, true, expected.expense, expected.income);
        // The refresh comes before the name is read, because the page writes the title into the
        // very definition it was given.
        ASSERT_TRUE(report.refresh(definition));
        EXPECT_EQ(report.page->reportTitle(), QString::fromUtf8(expected.title));
        EXPECT_EQ(definition->reportName(), QString::fromUtf8(expected.title)) << "an unsaved report is named by its title";
        EXPECT_EQ(report.page->baseAccountIsExpense(), expected.expenseSide);
        EXPECT_EQ(report.page->barChartTitle(), QString::fromUtf8(expected.barTitle));
        // The value looked up by key must agree with the getter.
        EXPECT_EQ(report.page->ownerValueForKey(QStringLiteral("barChartTitle")).toString(), QString::fromUtf8(expected.barTitle));
    }
    // A saved report keeps its name.
    const auto saved = report.definition({s.utilitiesID}, true);
    saved->setReportName(QStringLiteral("My utilities"));
    // Marks the report as saved, which stops the page from overwriting its name. The page's title
    // is still worked out from the categories, so the two differ from here on.
    report.page->setPersisted(true);
    ASSERT_TRUE(report.refresh(saved));
    EXPECT_EQ(saved->reportName(), QStringLiteral("My utilities"));
    EXPECT_EQ(report.page->reportTitle(), QStringLiteral("Home:Utilities"));
}

TEST(CategorySpendingDetailsReportPageTests, RowsTotalsAndSummaryFlagsOfTheChosenCategories)
{
    DetailsWindow report;
    ASSERT_TRUE(report.show(report.food(true)));
    auto* page = report.page;
    const auto& s = report.spending;
    EXPECT_EQ(DetailsWindow::names(page->visibleExpenseAccounts()), QStringLiteral("Food"));
    const DetailsRow food = report.row(QStringLiteral("Food"));
    ASSERT_TRUE(food);
    EXPECT_EQ(food->totalAmount(), dec("-150")) << "40 and 60 at the market, 50 of the Depot split";
    EXPECT_EQ(food->comparisonTotalAmount(), dec("-80"));
    EXPECT_EQ(page->totalExpenses().amount, dec("-150"));
    EXPECT_EQ(page->comparisonTotalExpenses().amount, dec("-80"));
    // One collapsed row with children: the block and its total; no income at all: hidden.
    EXPECT_TRUE(page->showExpensesSummary());
    EXPECT_TRUE(page->showTotalExpenses());
    EXPECT_FALSE(page->showIncomeSummary());
    EXPECT_FALSE(page->showTotalIncome());
    EXPECT_FALSE(page->reportsOnSingleCategory());
    // Opens Food alone. The total stays on for another reason than before: first it was one row
    // with hidden children, now there are two visible rows.
    page->toggleSubAccountsOfRow(food, false);
    EXPECT_EQ(DetailsWindow::names(page->visibleExpenseAccounts()), QStringLiteral("Food, ..Groceries"));
    EXPECT_TRUE(page->showTotalExpenses()) << "two visible rows";

    // One row without children: the block, no total; the row is the whole report.
    ASSERT_TRUE(report.refresh(report.definition({s.book.groceriesID}, true)));
    EXPECT_EQ(DetailsWindow::names(page->visibleExpenseAccounts()), QStringLiteral("Groceries"));
    EXPECT_TRUE(page->showExpensesSummary());
    EXPECT_FALSE(page->showTotalExpenses());
    EXPECT_TRUE(page->reportsOnSingleCategory());

    // Interest is zero in the quarter (15 in the comparison quarter): gone; Home stays for its
    // children though Water is its only line in February.
    ASSERT_TRUE(report.refresh(report.definition({s.interestID, s.book.salaryID}, true)));
    // With Interest counted the comparison total would be 2915, that is 2900 of Salary and 15 of
    // Interest. A row filtered out of the list must leave the totals as well, or the visible rows
    // would not add up to them.
    EXPECT_EQ(DetailsWindow::names(page->visibleIncomeAccounts()), QStringLiteral("Salary"));
    EXPECT_EQ(page->comparisonTotalIncome().amount, dec("2900")) << "the filter leaves Interest out of the totals";
    ASSERT_TRUE(report.refresh(report.definition({s.utilitiesID, s.waterID}, true)));
    const DetailsRow utilities = report.row(QStringLiteral("Utilities"));
    ASSERT_TRUE(utilities);
    // Water hangs below Utilities, and one row with a child is enough for the total to be shown,
    // unlike the childless Groceries above.
    EXPECT_EQ(utilities->children.size(), 1);
    EXPECT_TRUE(page->showTotalExpenses());
}

TEST(CategorySpendingDetailsReportPageTests, SortingAndExpandingAsTheIncomeAndExpenseReport)
{
    DetailsWindow report;
    const auto& s = report.spending;
    // The page asks this source for the modifiers, so changing the variable plays the part of
    // holding a key, and no keyboard state of the machine can disturb the test.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    report.page->setKeyboardModifiersSource([&modifiers] { return modifiers; });
    ASSERT_TRUE(report.show(report.definition({s.homeID, s.utilitiesID, s.waterID, s.foodID, s.book.groceriesID}, true)));
    auto* page = report.page;
    EXPECT_EQ(DetailsWindow::names(page->visibleExpenseAccounts()), QStringLiteral("Food, Home")) << "the largest spending first";
    // Choosing a new column starts ascending, which here happens to give the same order as by
    // amount. Choosing the same column a second time turns the direction, and that is the step
    // which visibly moves the rows.
    page->toggleSortAccounts(true, QStringLiteral("name"));
    EXPECT_EQ(DetailsWindow::names(page->visibleExpenseAccounts()), QStringLiteral("Food, Home"));
    page->toggleSortAccounts(true, QStringLiteral("name"));
    EXPECT_EQ(DetailsWindow::names(page->visibleExpenseAccounts()), QStringLiteral("Home, Food"));
    EXPECT_FALSE(page->ownerValueForKey(QStringLiteral("expensesSortedAscending")).toBool());
    // Alt on a top-level row opens every top-level row and all below.
    modifiers = Qt::AltModifier;
    // The second argument says that the row is a top-level one. Together with Alt this opens
    // Food's branch too, though Home was the row clicked. The names stay in descending order: Home
    // before Food.
    page->toggleSubAccountsOfRow(report.row(QStringLiteral("Home")), true);
    EXPECT_EQ(DetailsWindow::names(page->visibleExpenseAccounts()), QStringLiteral("Home, ..Utilities, ....Water, Food, ..Groceries"));
    // An expanded row stays expanded after a refresh.
    ASSERT_TRUE(report.refresh(page->reportDefinition()));
    EXPECT_EQ(DetailsWindow::names(page->visibleExpenseAccounts()), QStringLiteral("Home, ..Utilities, ....Water, Food, ..Groceries"));
    // Alt is still held, but the row is not a top-level one, so just its own branch closes: Water
    // disappears while Groceries below Food stays open.
    page->toggleSubAccountsOfRow(report.row(QStringLiteral("Utilities")), false);
    EXPECT_EQ(DetailsWindow::names(page->visibleExpenseAccounts()), QStringLiteral("Home, ..Utilities, Food, ..Groceries"));
}

TEST(CategorySpendingDetailsReportPageTests, PayeesSortedByAmountWithTheirCountsAndTheComparison)
{
    DetailsWindow report;
    ASSERT_TRUE(report.show(report.food(true)));
    auto* page = report.page;
    // "CORNER MARKET." and "Corner Market" fall into one group, so its 40 and 60 make -100 over 2
    // purchases. Spending is negative, so ascending amounts put the largest spending first.
    EXPECT_EQ(report.payees(page->allPayees()), QStringLiteral("Corner Market -100/2, Depot -50/1"))
        << "one payee for both spellings, the spending first";
    ASSERT_EQ(page->allPayees().size(), 2);
    EXPECT_EQ(page->allPayees().first()->comparisonAmount.amount, dec("-80"));
    EXPECT_EQ(page->allPayees().first()->comparisonCount, 1u);
    EXPECT_FALSE(page->showMorePayeeButtonVisible());
    // The list starts out sorted by amount, so choosing that column is already the second choice
    // and reverses it. Changing to the title afterwards starts ascending again and does not
    // inherit the reversed direction.
    page->toggleSortPayees(QStringLiteral("amount"));
    EXPECT_EQ(report.payees(page->visiblePayees()), QStringLiteral("Depot -50/1, Corner Market -100/2")) << "the same column flips";
    page->toggleSortPayees(QStringLiteral("title"));
    EXPECT_EQ(report.payees(page->visiblePayees()), QStringLiteral("Corner Market -100/2, Depot -50/1"));
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("payeesSortedByTitle")).toBool());
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("payeesSortedAscending")).toBool());
}

TEST(CategorySpendingDetailsReportPageTests, AComparisonOnlyPayeeIsListedOnlyWhileComparing)
{
    DetailsWindow report;
    auto& b = report.spending.book;
    // 1 November 2025 lies in the comparison quarter, outside the report's own. It is booked and
    // saved before the report first runs, so that the run finds it.
    b.book(b.checking, b.groceries, "-15", noon(2025, 11, 1), QStringLiteral("Deli"));
    ASSERT_TRUE(b.save());
    ASSERT_TRUE(report.show(report.food(true)));
    // Deli has nothing in the report's quarter, hence 0/0, and zero sorts behind the negative
    // amounts. Its 15 and its one purchase appear solely in the comparison fields.
    ASSERT_EQ(report.payees(report.page->allPayees()), QStringLiteral("Corner Market -100/2, Depot -50/1, Deli 0/0"));
    const auto deli = report.page->allPayees().last();
    EXPECT_EQ(deli->comparisonAmount.amount, dec("-15"));
    EXPECT_EQ(deli->comparisonCount, 1u);
    // Without a comparison Deli has neither an amount nor a count to show, so its row is dropped.
    ASSERT_TRUE(report.refresh(report.food(false)));
    EXPECT_EQ(report.payees(report.page->allPayees()), QStringLiteral("Corner Market -100/2, Depot -50/1"));
}

TEST(CategorySpendingDetailsReportPageTests, FivePayeesShowAllAndSixShowFiveUntilShowMore)
{
    {
        // Corner Market and Depot are there already, so three more payees make five, the largest
        // number shown without a button. The window with six payees below is one past that limit.
        // The inner block closes this window before the next one opens.
        DetailsWindow five(3);
        ASSERT_TRUE(five.show(five.food(false)));
        EXPECT_EQ(five.page->allPayees().size(), 5);
        EXPECT_EQ(five.page->visiblePayees().size(), 5);
        EXPECT_FALSE(five.page->showMorePayeeButtonVisible());
    }
    DetailsWindow six(4);
    ASSERT_TRUE(six.show(six.food(false)));
    auto* page = six.page;
    EXPECT_EQ(page->allPayees().size(), 6);
    EXPECT_EQ(page->visiblePayees().size(), 5);
    EXPECT_TRUE(page->showMorePayeeButtonVisible());
    EXPECT_EQ(page->showMorePayeesTitle(), QStringLiteral("Show More"));
    six.picture(QStringLiteral("SpendingReports/category-details-payees-collapsed"), -1);
    page->toggleAllPayees();
    EXPECT_EQ(page->visiblePayees().size(), 6);
    EXPECT_EQ(page->showMorePayeesTitle(), QStringLiteral("Show Less"));
    // The picture needs the layout that follows the toggle, so posted events run first.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    six.picture(QStringLiteral("SpendingReports/category-details-payees-expanded"), -1);
    // The choice stays across refreshes.
    ASSERT_TRUE(six.refresh(page->reportDefinition()));
    EXPECT_EQ(page->visiblePayees().size(), 6);
    page->toggleAllPayees();
    EXPECT_EQ(page->visiblePayees().size(), 5);
    EXPECT_EQ(page->showMorePayeesTitle(), QStringLiteral("Show More"));
}

TEST(CategorySpendingDetailsReportPageTests, RowBarAndPayeeDrillDownsCarryTheReportsTagsAndDates)
{
    DetailsWindow report;
    const auto& s = report.spending;
    auto definition = report.food(true);
    auto tags = std::make_shared<ORVCAccountingReportTagConfiguration>();
    tags->setIncludedTagIDs(QSet<QString>{s.travelID});
    // The definition and the page share this configuration object, so the tags have to be set
    // before show() starts the calculation.
    std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(definition->configuration())->setTagConfiguration(tags);
    ASSERT_TRUE(report.show(definition));
    auto* page = report.page;
    // Depot's 50 carries no Travel tag, so -150 becomes -100. This makes the tags visible in the
    // figures, which the drill-downs must then carry along to show the same numbers.
    EXPECT_EQ(page->totalExpenses().amount, dec("-100")) << "only the Travel purchases";
    DetailsNavigationRecorder recorder;
    int beeps = 0;
    // The hook counts beeps in place of sounding them. It is global to the process, so the former
    // one is kept and put back at the end.
    const auto previousBeep = ORVMSetBeepHook([&beeps] { ++beeps; });

    // Groceries is still folded away below Food here; row() finds it all the same, and the
    // drill-down works from the row, not from what is visible.
    page->navigateToDestinationAccountSummary(report.row(QStringLiteral("Groceries")));
    ASSERT_EQ(recorder.items.size(), 1);
    EXPECT_EQ(recorder.definition(0)->reportType(), ORVCAccountingCategorySpendingDetailsReportType);
    const auto groceries = recorder.configuration<ORVCAccountingReportCategorySpendingConfiguration>(0);
    ASSERT_TRUE(groceries && groceries->tagConfiguration());
    EXPECT_EQ(detailsTestIDs(groceries->destinationAccounts()->includedAccountIDs()), s.book.groceriesID);
    EXPECT_EQ(detailsTestIDs(groceries->tagConfiguration()->includedTagIDs()), s.travelID) << "the row's figure counted only Travel";

    // A payee: its details report over the same accounts, dates, comparison, currency and tags.
    ASSERT_FALSE(page->allPayees().isEmpty());
    page->navigateToPayee(page->allPayees().first());
    ASSERT_EQ(recorder.items.size(), 2);
    EXPECT_EQ(recorder.definition(1)->reportType(), ORVCAccountingPayeeSpendingDetailsReportType);
    const auto payee = recorder.configuration<ORVCAccountingReportPayeeSpendingConfiguration>(1);
    ASSERT_TRUE(payee && payee->payeeSpecifiers());
    EXPECT_EQ(
        *payee->payeeSpecifiers(),
        (QSet<ORVCAccountingPayeeMatch>{ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("Corner Market"), 1)}));
    // Both categories are handed over, although the purchases are in Groceries alone: the payee's
    // report keeps the accounts of the report it came from and not those of the payee's line
    // items.
    EXPECT_EQ(detailsTestIDs(payee->destinationAccounts()->includedAccountIDs()), detailsTestSorted({s.foodID, s.book.groceriesID}));
    EXPECT_EQ(detailsTestIDs(payee->sourceAccounts()->includedAccountIDs()), detailsTestSorted({s.book.checkingID, s.visaID}));
    // The ranges are compared by value, since the drill-down may hold its own copy.
    EXPECT_EQ(*payee->reportDateRange(), *s.configuration(true)->reportDateRange());
    EXPECT_TRUE(payee->datePeriodIndexConfiguration() && payee->datePeriodIndexConfiguration()->hasComparisonPeriod());
    EXPECT_EQ(payee->currencyID(), s.book.usdID);
    EXPECT_EQ(detailsTestIDs(payee->tagConfiguration()->includedTagIDs()), s.travelID);

    // A bar: exactly its own days, daily bars, the tags kept.
    ASSERT_TRUE(page->timelineController() && !page->timelineController()->timelineData().isEmpty());
    const auto january = page->timelineController()->timelineData().first();
    page->navigateToBarChartItem(january);
    ASSERT_EQ(recorder.items.size(), 3);
    const auto bar = recorder.configuration<ORVCAccountingReportCategorySpendingConfiguration>(2);
    ASSERT_TRUE(bar && bar->reportDateRange() && bar->barDateRange());
    EXPECT_EQ(recorder.definition(2)->reportType(), ORVCAccountingCategorySpendingDetailsReportType);
    // The opened report states its dates as a repeating rule plus an index that picks one period
    // of it, so the index must be applied to get the real dates. Without an index the period at 0
    // is meant. The first and the last date of that single period must be the bar's start and end.
    const qint64 index = bar->datePeriodIndexConfiguration() ? bar->datePeriodIndexConfiguration()->periodIndex() : 0;
    const auto dates = bar->reportDateRange()->reportDatesForStartIndex(index, 1, page->calendar());
    ASSERT_FALSE(dates.isEmpty());
    EXPECT_EQ(dates.first(), january.startDate);
    EXPECT_EQ(dates.last(), january.endDate);
    EXPECT_EQ(bar->barDateRange()->recurrenceRule()->frequency(), qint64(orv::CalendarUnitDay));
    EXPECT_EQ(detailsTestIDs(bar->tagConfiguration()->includedTagIDs()), s.travelID);
    EXPECT_EQ(beeps, 0);

    // The one category of a single-category report beeps.
    ASSERT_TRUE(report.open(report.definition({s.book.groceriesID}, true)));
    ASSERT_TRUE(page->reportsOnSingleCategory());
    // The row's report would be the one already shown, so the page beeps and sends no request: the
    // recorder stays at three items.
    page->navigateToDestinationAccountSummary(report.row(QStringLiteral("Groceries")));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(recorder.items.size(), 3);
    ORVMSetBeepHook(previousBeep);
}

TEST(CategorySpendingDetailsReportPageTests, ABarOfAPeriodFromTheFifteenthOpensItsOwnDaysAndAOneDayBarBeeps)
{
    DetailsWindow report;
    auto definition = report.food(false);
    auto configuration = std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(definition->configuration());
    // A quarter counted from 15 January and not from the 1st. It checks that bars and drill-downs
    // follow the reference date, where a calculation by calendar months would begin on the wrong
    // day.
    auto fromFifteenth = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    fromFifteenth->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitQuarter, 1));
    fromFifteenth->setReferenceDate(midnight(2026, 1, 15));
    configuration->setReportDateRange(fromFifteenth);
    ASSERT_TRUE(report.show(definition));
    DetailsNavigationRecorder recorder;
    int beeps = 0;
    const auto previousBeep = ORVMSetBeepHook([&beeps] { ++beeps; });
    const auto first = report.page->barChartItem(0, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->startDate, midnight(2026, 1, 15));
    report.page->navigateToBarChartItem(*first);
    ASSERT_EQ(recorder.items.size(), 1);
    const auto opened = recorder.definition(0);

    // The opened report of one bar's days, cut into days; its one-day bars open one day; a day of
    // a one-day report beeps.
    ASSERT_TRUE(report.open(opened));
    EXPECT_EQ(report.page->startDate(), first->startDate);
    EXPECT_EQ(report.page->endDate(), first->endDate);
    // daysTo() leaves the last day out, which suits an end date that is the start of the following
    // day: from 15 to 17 January gives 2. The opened report must have exactly that many daily
    // bars.
    const qint64 days = first->startDate.toQDateTime().toUTC().date().daysTo(first->endDate.toQDateTime().toUTC().date());
    EXPECT_GT(days, 1);
    EXPECT_EQ(report.page->timelineController()->timelineData().size(), days) << "the bar's days, day by day";
    const auto day = report.page->barChartItem(0, 0);
    ASSERT_TRUE(day);
    // A day out of a longer report still opens something narrower, namely a report of that single
    // day. Further down the bar is as long as its report, so opening it would lead back to the
    // same place, and the page beeps instead.
    report.page->navigateToBarChartItem(*day);
    ASSERT_EQ(recorder.items.size(), 2);
    ASSERT_TRUE(report.open(recorder.definition(1)));
    EXPECT_EQ(report.page->timelineController()->timelineData().size(), 1);
    const auto onlyDay = report.page->barChartItem(0, 0);
    ASSERT_TRUE(onlyDay);
    report.page->navigateToBarChartItem(*onlyDay);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(recorder.items.size(), 2);
    ORVMSetBeepHook(previousBeep);
}

TEST(CategorySpendingDetailsReportPageTests, TransactionsBySectionWithTheComparisonAndWithoutDeletedLineItems)
{
    DetailsWindow report;
    const auto& s = report.spending;
    ASSERT_TRUE(report.show(report.definition({s.homeID, s.utilitiesID, s.waterID, s.foodID, s.book.groceriesID}, false)));
    EXPECT_EQ(report.sections(), (QStringList{"VISA: CORNER MARKET., Corner Market, Depot", "CHECKING: City Water, City Water, Paint"}))
        << "the Depot split is one row of its account";
    // Six rows but seven line items. The table shows a transaction once per account, so Depot's
    // Groceries and Home lines share one VISA row, while the report's own list holds both.
    EXPECT_EQ(report.page->lineItemsForReport().size(), 7) << "both lines of the split";

    ASSERT_TRUE(report.refresh(report.definition({s.foodID, s.book.groceriesID}, true)));
    EXPECT_EQ(report.sections(), (QStringList{"VISA: CORNER MARKET., Corner Market, Corner Market, Depot"})) << "December too";
    ASSERT_TRUE(report.refresh(report.food(false)));
    EXPECT_EQ(report.sections(), (QStringList{"VISA: CORNER MARKET., Corner Market, Depot"}));

    // The Depot purchase deleted after the run: neither the table nor the export lists it.
    auto& b = report.spending.book;
    // The deletion runs on the book's context and is saved. The page is not refreshed afterwards:
    // the table's source and the export still hold the results of the old run and must leave out
    // what has since been deleted.
    b.perform([&] { b.moc()->deleteObject(report.depot->transaction()); });
    ASSERT_TRUE(b.save());
    report.depot.reset();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(report.sections(), (QStringList{"VISA: CORNER MARKET., Corner Market"}));
    const QStringList rows = report.exported("transactionData");
    // The header line and the two Corner Market purchases.
    EXPECT_EQ(rows.size(), 3) << rows.join(QLatin1Char('\n')).toStdString();
}

// A big section: showing the report reads no whole section, only the page of rows in view; read by
// place either way round the rows are those the whole section gives once sorted (same-day
// purchases by their place in the day, then their creation).
TEST(CategorySpendingDetailsReportPageTests, TheTableReadsTheRowsItShowsByPlaceInTheOrderItsSortGives)
{
    DetailsWindow report;
    auto& b = report.spending.book;
    // Ten rows more than a page holds, and the three purchases already on VISA on top of that. One
    // page thus cannot hold the section, while two can, which the count of pages read relies on.
    const qsizetype added = ORVReportSectionRows::kRowsPerPage + 10;
    QList<ORVCAccountingLineItemRef> booked;
    // Month and day both follow from n, and they repeat after 27 rows: n = 1 and n = 28 both fall
    // on 2 February. Days therefore hold several rows, which the date alone cannot put in order.
    // The zero-padded numbers give each row its own title, so a swapped pair shows up in the
    // comparison.
    for (qsizetype n = 0; n < added; ++n)
        booked << b.book(report.spending.visa, b.groceries, "-1", noon(2026, 1 + int(n % 3), 1 + int(n % 27)),
                         QStringLiteral("Row %1").arg(n, 3, 10, QLatin1Char('0')));
    b.perform([&] {
        // Same-day rows out of their creation order: every third row first in its day.
        for (qsizetype n = 0; n < booked.size(); n += 3)
            EXPECT_TRUE(booked.at(n)->setIntraDaySortIndex(-1));
    });
    ASSERT_TRUE(b.save());
    ASSERT_TRUE(report.show(report.food(false)));
    const auto table = report.page->lineItemPrimitive();
    ASSERT_TRUE(table);
    auto* source = report.page->tableSource().get();
    ASSERT_EQ(source->lineItemTablePrimitiveRepresentedObjectForSectionHeader(nullptr, 0).toString(), QStringLiteral("VISA"));
    const qint64 count = table->numberOfLineItemsInSection(0);
    ASSERT_EQ(count, added + 3) << "with CORNER MARKET., Corner Market and Depot";
    // These checks must come before anything that asks for the section as a whole, since they are
    // about what showing the report has read by itself. Counting the rows above does not load the
    // section.
    EXPECT_FALSE(table->isSectionLoaded(0)) << "showing the report read no whole section";
    ASSERT_TRUE(source->sectionRows(0));
    EXPECT_LE(source->sectionRows(0)->pagesRead(), 1) << "only the rows in view were read";

    const auto titlesOf = [&](const ORVLineItemTableLineItems& lineItems) {
        QStringList titles;
        report.page->accountingContext()->performBlockAndWait([&] {
            for (const auto& lineItem : lineItems)
                titles << (lineItem ? lineItem->transaction()->title() : QStringLiteral("<none>"));
        });
        return titles;
    };
    for (const bool ascending : {false, true}) {
        SCOPED_TRACE(ascending ? "oldest first" : "newest first");
        // Setting the order is followed by a reload, so that the rows are read anew in that order.
        // The count of pages is 2 in both passes, so it does not add up from one pass to the next.
        table->setSortDescriptors(ORVLineItemTableSorting::dateSortDescriptors(ascending));
        table->reloadAllSections();
        ORVLineItemTableLineItems byPlace;
        for (qint64 row = 0; row < count; ++row)
            byPlace << table->lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, quint64(row)});
        EXPECT_FALSE(table->isSectionLoaded(0));
        EXPECT_EQ(source->sectionRows(0)->pagesRead(), 2) << "the section's two pages";
        ASSERT_GE(byPlace.size(), 1) << "the rows of the section";
        // The way back from a line item to its place, tried on the last row, which lies on the
        // second page.
        EXPECT_EQ(table->indexPathForRowOfLineItem(byPlace.last()),
                  ORVCLayoutOptionalIndexPath(ORVCLayoutRowIndexPath{0, quint64(count - 1)}));

        // The whole section is fetched only now, after the page counts have been checked. Sorted
        // with the table's descriptors, it is the reference for the rows that were read one place
        // at a time.
        ORVLineItemTableLineItems sorted =
            source->lineItemTablePrimitiveLineItemsForSection(table.get(), 0).value_or(ORVLineItemTableLineItems());
        ORVLineItemTableSortKeys::sortLineItems(sorted, table->sortDescriptors());
        EXPECT_EQ(titlesOf(byPlace), titlesOf(sorted));
    }
}

TEST(CategorySpendingDetailsReportPageTests, AnEditCommittedRefreshesADiscardedOneCompletesAndAFailedOneIsShown)
{
    DetailsWindow report;
    ASSERT_TRUE(report.show(report.food(false)));
    auto* source = report.page->tableSource().get();
    // The ID is carried over and not the object: a managed object belongs to its own context, and
    // the edits below happen in other ones. The same ID serves the successful edit and the refused
    // one.
    orv::ManagedObjectID groceriesLineID;
    report.spending.book.perform([&] {
        for (const auto& line : report.depot->transaction()->lineItems())
            if (line->account() == report.spending.book.groceries)
                groceriesLineID = line->objectID();
    });
    const auto editing = source->lineItemTablePrimitiveAccoutingContextForEditingLineItems(nullptr, {});
    ASSERT_TRUE(editing);
    editing->performBlockAndWait([&] {
        // Fetches the editing context's own copy of the line. The assertions inside this block
        // return from the lambda alone, so the test goes on after a failure here and the later
        // checks report it too.
        const auto line = std::dynamic_pointer_cast<ORVCAccountingLineItem>(editing->managedObjectContext()->objectWithID(groceriesLineID));
        ASSERT_TRUE(line);
        ASSERT_TRUE(line->setTransactionAmount(dec("55")));
    });
    std::optional<bool> outcome;
    // Noted before the commit, since the refresh may be published before the outcome has been
    // looked at. The commit's answer and the refreshed results are awaited one after the other.
    const int before = report.publishes;
    source->lineItemTablePrimitiveFinshedEdtingWithAccountingContext(nullptr, editing, true, [&](bool success) { outcome = success; });
    ASSERT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(*outcome);
    ASSERT_TRUE(report.settled(before + 1));
    // The Groceries line went from 50 to 55, so -150 becomes -155. The other lines of the report
    // are untouched.
    EXPECT_EQ(report.page->totalExpenses().amount, dec("-155")) << "the edit reached the totals";

    // Dropped: answered at once.
    std::optional<bool> dropped;
    // With false the edit is given up. The callback has run by the time the call returns, so no
    // events are awaited, and the answer is true because dropping an edit is not a failure.
    source->lineItemTablePrimitiveFinshedEdtingWithAccountingContext(
        nullptr, source->lineItemTablePrimitiveAccoutingContextForEditingLineItems(nullptr, {}), false,
        [&](bool success) { dropped = success; });
    ASSERT_TRUE(dropped.has_value());
    EXPECT_TRUE(*dropped);

    // A commit the store refuses: false, and its reason on the report's window.
    const auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    report.window->refuseCommits = true;
    const auto refused = source->lineItemTablePrimitiveAccoutingContextForEditingLineItems(nullptr, {});
    ASSERT_TRUE(refused);
    refused->performBlockAndWait([&] {
        const auto line = std::dynamic_pointer_cast<ORVCAccountingLineItem>(refused->managedObjectContext()->objectWithID(groceriesLineID));
        // If this edit got through, the total would become -101, from 40, 60 and 1. The last line
        // of the test therefore tells a refused commit from an accepted one.
        ASSERT_TRUE(line && line->setTransactionAmount(dec("1")));
    });
    std::optional<bool> failed;
    source->lineItemTablePrimitiveFinshedEdtingWithAccountingContext(nullptr, refused, true, [&](bool success) { failed = success; });
    ASSERT_TRUE(processEventsUntil([&] { return failed.has_value(); }));
    ORVMSheetPresenter::setShared(previous);
    EXPECT_FALSE(*failed);
    ASSERT_EQ(presenter->errors.size(), 1) << "the failed commit is shown";
    EXPECT_FALSE(presenter->errors.first().trimmed().isEmpty());
    EXPECT_EQ(report.page->totalExpenses().amount, dec("-155"));
}

TEST(CategorySpendingDetailsReportPageTests, TheExportWritesFourSectionsWithAndWithoutTheComparison)
{
    DetailsWindow report;
    auto* page = report.page;
    EXPECT_EQ(page->fileExportControllerSectionIDsForType(nullptr, 1),
              (QVariantList{QStringLiteral("barChart"), QStringLiteral("summaryData"), QStringLiteral("payeeData"),
                            QStringLiteral("transactionData")}));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("payeeData")), QStringLiteral("Payee Data"));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("other")), QString(QLatin1String("")));
    for (const bool comparison : {false, true}) {
        SCOPED_TRACE(comparison ? "with comparison" : "without");
        // The page was not shown beforehand: a refresh by itself is enough for the export, which
        // reads the results and not the widgets.
        ASSERT_TRUE(report.refresh(report.food(comparison)));
        const QString range = page->shortDateRangeString();
        const QString compared = page->shortComparisonDateRangeString();
        const QStringList summary = report.exported("summaryData");
        const QStringList payees = report.exported("payeeData");
        if (comparison) {
            // With a comparison its column stands before the report's own. Unlike the row on the
            // page, an exported line gives a category's own amount without its children: Food has
            // 0 and Food:Groceries the full -150, so adding up the column counts nothing twice.
            EXPECT_EQ(summary,
                      (QStringList{DetailsWindow::line({"Expense", compared, range}),
                                   DetailsWindow::line({"Food", report.money("0"), report.money("0")}),
                                   DetailsWindow::line({"Food:Groceries", report.money("-80"), report.money("-150")})}));
            ASSERT_GE(payees.size(), 1) << "the header line first";
            EXPECT_EQ(payees.first(), DetailsWindow::line({"Payee", "Comparison Count", compared, "Count", range}));
            EXPECT_EQ(payees.value(1), DetailsWindow::line({"Corner Market", "1", report.money("-80"), "2", report.money("-100")}));
        } else {
            EXPECT_EQ(summary,
                      (QStringList{DetailsWindow::line({"Expense", range}), DetailsWindow::line({"Food", report.money("0")}),
                                   DetailsWindow::line({"Food:Groceries", report.money("-150")})}));
            EXPECT_EQ(payees,
                      (QStringList{DetailsWindow::line({"Payee", "Count", range}),
                                   DetailsWindow::line({"Corner Market", "2", report.money("-100")}),
                                   DetailsWindow::line({"Depot", "1", report.money("-50")})}));
        }
        const QStringList transactions = report.exported("transactionData");
        ASSERT_GE(transactions.size(), 1) << "the header line first";
        EXPECT_EQ(transactions.first(),
                  DetailsWindow::line({"Date", "Transaction Payee", "Account", "Category", "Note", "Memo", "Amount"}));
        // The header and three Groceries lines of the quarter, with December's purchase as the
        // fifth line when comparing.
        EXPECT_EQ(transactions.size(), comparison ? 5 : 4);
        // The expected date goes through the formatter in the short style, so it follows the
        // locale of the machine.
        const QString date =
            ORVFDateFormatter::localizedStringFromDate(noon(2026, 2, 25), ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None);
        // The export lists line items, not transactions: of the split it writes the Groceries line
        // with -50, and the 20 for Home stays out because Home is not part of this report.
        EXPECT_TRUE(transactions.contains(DetailsWindow::line({date, "Depot", "Visa", "Food:Groceries", "", "", report.money("-50")})))
            << transactions.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(report.exported("other").join(QString()).isEmpty()) << "an unknown section writes nothing";
    }
    // Sections written one after the other are apart by an empty line.
    ORVFTabularDataWriter writer(0);
    page->fileExportControllerWriteSection(nullptr, QStringLiteral("barChart"), 0, writer);
    page->fileExportControllerWriteSection(nullptr, QStringLiteral("payeeData"), 0, writer);
    const QStringList both = writer.string().value_or(QString()).split(QLatin1Char('\n'));
    EXPECT_EQ(both.first(), DetailsWindow::line({"Start Date", "End Date", "Income", "Expense"}));
    EXPECT_TRUE(both.contains(QString())) << writer.string().value_or(QString()).toStdString();
}

TEST(CategorySpendingDetailsReportPageTests, TheReportPageIsMadeForTheDetailsReportType)
{
    // Not shown in this test, but its constructor registers the report modules that the factory
    // lookups below depend on.
    DetailsWindow report;
    EXPECT_EQ(ORVReportPresenterFactory::viewControllerClassNameForReportType(ORVCAccountingCategorySpendingDetailsReportType),
              QStringLiteral("ORVCategorySpendingDetailsReportViewController"));
    ORVReportPresenterFactory factory;
    // The factory hands out a bare pointer, which the unique_ptr takes over. The cast below gives
    // null for a page of another class, so it checks the type actually made and not just the name.
    std::unique_ptr<ORVViewController> made(factory.makeContentViewControllerForDisplayableItemType(
        ORVReportPresenterFactory::displayableItemTypeForAccountingReportType(ORVCAccountingCategorySpendingDetailsReportType)));
    EXPECT_TRUE(qobject_cast<DetailsPage*>(made.get()));
}

TEST(CategorySpendingDetailsReportPageTests, PicturesOfTheReportOverFoodWithTheComparison)
{
    DetailsWindow report;
    ASSERT_TRUE(report.show(report.food(true)));
    report.page->toggleSubAccountsOfRow(report.row(QStringLiteral("Food")), false);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    ASSERT_TRUE(report.page->lineItemPrimitive()) << "the layout's table is the report's";
    EXPECT_EQ(report.page->lineItemPrimitive()->numberOfSections(), 1);
    // Three purchases of the quarter and December's one, as in the section list of the transaction
    // test.
    EXPECT_EQ(report.page->lineItemPrimitive()->numberOfLineItemsInSection(0), 4) << "the comparison quarter's purchase too";
    EXPECT_FALSE(report.picture(QStringLiteral("SpendingReports/category-details-food")).picture.isEmpty());
    EXPECT_FALSE(report.picture(QStringLiteral("SpendingReports/category-details-transactions"), -1).picture.isEmpty());
    // As narrow as the program's content pane beside the sidebar.
    ASSERT_TRUE(report.refresh(report.food(false)));
    EXPECT_FALSE(report.picture(QStringLiteral("SpendingReports/category-details-narrow"), 0, 560).picture.isEmpty());
}

// The transaction table's rows with tags show their tag line whole (the row as tall as its three
// lines), the untagged split stays as compact as the template, and the table's columns end where
// the other tables' amount columns do, not at the page's edge.
TEST(CategorySpendingDetailsReportPageTests, TaggedTransactionRowsFitTheirTagLineAndTheTableKeepsTheMargin)
{
    DetailsWindow report;
    ASSERT_TRUE(report.show(report.food(true)));
    (void)report.picture(QStringLiteral("SpendingReports/category-details-tagged-rows"), -1);
    // The trailing underscore is needed because register is a reserved word in C++.
    const auto register_ = report.page->lineItemPrimitive();
    ASSERT_TRUE(register_);
    const auto table = register_->table();
    ASSERT_TRUE(table && table->rowTracker());
    const double templateHeight = table->rowTracker()->sections().value(0)->defaultRowHeight();
    // Keyed by title and date, because Corner Market occurs several times. If two rows shared a
    // key, one would replace the other and the check for four entries below would fail.
    QMap<QString, double> heights;
    QMap<QString, QString> tags;
    for (quint64 row = 0; row < table->numberOfRows(); ++row) {
        const auto lineItem = register_->lineItemForRowAtIndexPath(table->indexPathForRowIndex(row));
        ASSERT_TRUE(lineItem);
        const auto rowObject = register_->tableController()->rowObjectForLineItem(lineItem);
        const QString name = lineItem->transaction()->title() + QLatin1Char(' ')
            + ORVFDateFormatter().stringFromDate(lineItem->transaction()->date().value_or(orv::Date()));
        // Heights come from the table's frames, the tags from the row objects, so the loop below
        // compares the measured layout with the data it was made for.
        heights.insert(name, table->frameForRowIndex(row).toQRectF().height());
        tags.insert(name, rowObject->tagString());
    }
    ASSERT_EQ(heights.size(), 4);
    for (auto it = heights.cbegin(); it != heights.cend(); ++it) {
        if (tags.value(it.key()).isEmpty()) {
            EXPECT_DOUBLE_EQ(it.value(), templateHeight) << it.key().toStdString() << ": a row without tags stays compact";
        } else {
            EXPECT_GT(it.value(), templateHeight) << it.key().toStdString() << ": its tag line fits below the category";
        }
    }
    EXPECT_EQ(std::count_if(tags.cbegin(), tags.cend(), [](const QString& text) { return text.isEmpty(); }), 1) << "only Depot has none";

    // Every built row is as tall as its lines.
    for (quint64 row = 0; row < table->numberOfRows(); ++row) {
        // A row out of view may have no primitive yet; it is passed over. For the built ones the
        // frame the table reserves must equal the row's own height, or rows would overlap or leave
        // gaps.
        if (const auto built = table->primitiveForRowIndex(row)) {
            EXPECT_DOUBLE_EQ(table->frameForRowIndex(row).toQRectF().height(), built->frameSizeMetrics().height()) << "row " << row;
        }
    }

    // The table's content ends as far inside the page as the payee amounts' column does.
    const auto root = report.page->rootPrimitive();
    ORVCLayoutPrimitive* payeesHeader = root ? root->primitiveWithIdentifier(QStringLiteral("payees-header")) : nullptr;
    ASSERT_TRUE(payeesHeader);
    // The rectangle is converted out of the table's own coordinates, since the header's frame is
    // in the root's space and the two could not be compared otherwise.
    const ORVCLayoutRect tableInRoot = table->convertRectToContainerPrimitive(table->contentBounds(), nullptr);
    const ORVCLayoutRect header = payeesHeader->frame(); // outside the table: in the root's space
    // Together with the next check this leaves a band of 4: for a header that ends at 860 the
    // table must end between 836 and 840. The first check catches columns that run to the edge,
    // the second a table that is too narrow.
    EXPECT_LE(tableInRoot.maxX(), header.maxX() - 20) << "the last column keeps the other tables' right margin";
    EXPECT_GE(tableInRoot.maxX(), header.maxX() - 24);
}

TEST(CategorySpendingDetailsReportPageTests, ThePrintedReportDrawsItsOwnBarChart)
{
    DetailsWindow report;
    ASSERT_TRUE(report.show(report.food(true)));
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    QPrinter printer;
    // Writing a PDF needs no printer on the machine.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output.filePath(QStringLiteral("category-details.pdf")));
    // A US Letter page in points. With margins of 36 on each side, 540 by 720 remain for the
    // report.
    printer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    orv::Error error;
    std::unique_ptr<ORVMLayoutPrintOperation> operation(report.page->printOperationWithSettings(&printer, &error));
    ASSERT_TRUE(operation) << error.debugDescription().toStdString();
    // A print panel would wait for somebody to answer it. The result is asserted directly after
    // the run, without handling events, so the callback has to come before the call returns.
    operation->setShowsPrintPanel(false);
    bool printed = false;
    operation->runOperationModalForWindow(
        nullptr, [&](ORVMLayoutPrintOperation*, bool success, void*) { printed = success; }, nullptr);
    ASSERT_TRUE(printed);
    const QString pages = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pages.isEmpty()) << "pdftoppm is missing; install the packages of scripts/install-deps.sh";
    QProcess drawer;
    // At 72 dots per inch one pixel is one point, so the picture measures 612 by 792. Only page 1
    // is drawn, and -singlefile leaves the page number out of the name, so the file is exactly
    // first-page.png.
    drawer.start(pages,
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
                  QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), printer.outputFileName(),
                  output.filePath(QStringLiteral("first-page"))});
    ASSERT_TRUE(drawer.waitForFinished(-1) && drawer.exitCode() == 0);
    const QDir artefacts(QDir(QStringLiteral(TALLORA_TEST_ARTEFACTS)).filePath(QStringLiteral("app/SpendingReports")));
    ASSERT_TRUE(artefacts.mkpath(QStringLiteral(".")));
    // QFile::copy() refuses to replace a file, so a picture from an earlier run has to go first.
    // Removing one that does not exist does no harm, and its result is ignored.
    QFile::remove(artefacts.filePath(QStringLiteral("category-details-printed-page.png")));
    EXPECT_TRUE(QFile::copy(output.filePath(QStringLiteral("first-page.png")),
                            artefacts.filePath(QStringLiteral("category-details-printed-page.png"))));
}

TEST(CategorySpendingDetailsReportPageTests, ACancelledOrSupersededRunPublishesNothing)
{
    DetailsWindow report;
    ASSERT_TRUE(report.show(report.food(true)));
    auto* page = report.page;
    // The runs receive what the calculations report. Holding them lets the test call them
    // directly, as an operation would, even after the page has moved on to newer ones.
    const auto shownCategories = page->currentCategoryRun();
    const auto shownPayees = page->currentPayeeRun();
    ASSERT_TRUE(shownCategories && shownPayees);
    const auto late = ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("Late"), 1);

    // The current runs cancelled after some calls: what is shown stays.
    shownCategories->categorySpendingReportOperationDidBegin(nullptr, midnight(2020, 1, 1), midnight(2020, 2, 1), false, nullptr);
    shownCategories->categorySpendingReportOperationProcessDestinationAccount(nullptr, QStringLiteral("partial"), QStringLiteral("Partial"),
                                                                              ORVReportAmount{dec("5"), {}}, ORVReportAmount{dec("0"), {}},
                                                                              true, QString(), false);
    // False says that the run did not complete. The "Partial" account and the "Late" payee handed
    // in before it must then be thrown away, and the rows shown so far stay in place.
    shownCategories->categorySpendingReportOperationDidFinishProcessing(nullptr, false);
    shownPayees->payeeSpendingDetailsPayeeSummaryOperationProcessPayee(nullptr, late, QStringLiteral("Late"), {},
                                                                       ORVReportAmount{dec("5"), {}}, 1, false);
    shownPayees->payeeSpendingDetailsPayeeSummaryOperationDidFinishProcessing(nullptr, false);
    // Events are run before the counters are read, so that a wrongly posted publish would have
    // arrived and be counted.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(report.publishes, 1);
    EXPECT_EQ(report.payeePublishes, 1);
    EXPECT_EQ(DetailsWindow::names(page->visibleExpenseAccounts()), QStringLiteral("Food"));
    EXPECT_EQ(report.payees(page->allPayees()), QStringLiteral("Corner Market -100/2, Depot -50/1"));
    EXPECT_EQ(report.sections(), (QStringList{"VISA: CORNER MARKET., Corner Market, Corner Market, Depot"}));

    // A new refresh; the old runs' late calls reach nothing.
    ASSERT_TRUE(report.refresh(page->reportDefinition()));
    // The page now has another run, so the old one is superseded. Its later calls end with true,
    // as a complete run would, and must still change nothing: both counters stay at 2, the first
    // showing and this refresh.
    ASSERT_NE(page->currentPayeeRun(), shownPayees);
    shownPayees->payeeSpendingDetailsPayeeSummaryOperationProcessPayee(nullptr, late, QStringLiteral("Late"), {},
                                                                       ORVReportAmount{dec("5"), {}}, 1, false);
    shownPayees->payeeSpendingDetailsPayeeSummaryOperationDidFinishProcessing(nullptr, true);
    shownCategories->categorySpendingReportOperationDidFinishProcessing(nullptr, true);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(report.payeePublishes, 2);
    EXPECT_EQ(report.publishes, 2);
    EXPECT_EQ(report.payees(page->allPayees()), QStringLiteral("Corner Market -100/2, Depot -50/1"));
}

TEST(CategorySpendingDetailsReportPageTests, APayeeWithoutAnExchangeRateIsUnavailableAndSaysWhy)
{
    DetailsWindow report;
    ASSERT_TRUE(report.show(report.food(false)));
    auto* page = report.page;
    // The calculation hands a group whose euros had no rate into dollars.
    const auto run = page->currentPayeeRun();
    ASSERT_TRUE(run);
    const auto marcheSpecifier = ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("Marché"), 1);
    // An amount without a value, along with the currency pair that had no rate. The pair is what
    // the page turns into the reason it shows.
    run->payeeSpendingDetailsPayeeSummaryOperationProcessPayee(nullptr, marcheSpecifier, QStringLiteral("Marché"), {},
                                                               ORVReportAmount{std::nullopt, {QStringLiteral("EUR → USD")}}, 1, false);
    run->payeeSpendingDetailsPayeeSummaryOperationDidFinishProcessing(nullptr, true);
    // Awaits the payee counter by itself. No category run takes part here, so settled(2) would
    // wait in vain for a second category publish.
    ASSERT_TRUE(processEventsUntil([&] { return report.payeePublishes == 2; }));
    // The new publish replaces the list, so Corner Market and Depot are gone and the one group
    // handed in remains. It must not be filtered out as empty: its amount is unknown, not zero,
    // and it counts one purchase.
    ASSERT_EQ(page->allPayees().size(), 1) << "an unavailable amount is no empty one";
    const auto marche = page->allPayees().first();
    EXPECT_FALSE(marche->amount.isAvailable());
    EXPECT_EQ(marche->count, 1u);
    EXPECT_EQ(marche->valueForKey(QStringLiteral("amountText")).toString(), QStringLiteral("Unavailable"));
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("hasUnavailableAmounts")).toBool());
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("unavailableReason")).toString(), QStringLiteral("No exchange rate from EUR to USD"));
    const QStringList payees = report.exported("payeeData");
    // The export writes the same word as the page where the amount would stand, so the reader does
    // not take the payee for one without spending.
    EXPECT_EQ(payees.value(1), DetailsWindow::line({"Marché", "1", "Unavailable"})) << payees.join(QLatin1Char('\n')).toStdString();
}
