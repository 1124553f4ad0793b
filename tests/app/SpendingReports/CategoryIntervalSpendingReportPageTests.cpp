// The interval spending page in a window of the spending book's engine, with its real calculation:
// the cells of the quarter worked out by hand (spendingtest::SpendingBook), expanding (Alt as the
// Option key), the total rows that open and toggle nothing, the minimum width, the printed pages of
// six columns in landscape, the name column that stays put while the table scrolls sideways, the
// drill-downs as recorded navigation, the export, runs that were superseded or cancelled, pictures.
#include "Reports/ORVReportsModule.h"
#include "SpendingReports/Controllers/ORVCategoryIntervalSpendingReportViewController.h"
#include "SpendingReports/ORVSpendingReportsModule.h"
#include "app/SpendingReports/SpendingTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPalette>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using apptest::processEventsUntil;
using reporttest::dec;
using spendingtest::midnight;

namespace intervalpagetest {

using Page = ORVCategoryIntervalSpendingReportViewController;
using RowRef = Page::RowRef;
using RowList = Page::RowList;

// Stands at the end of every chain and records where the page asked to go.
class IntervalNavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    // Remembers the delegate in place before installing itself, and the destructor puts that one
    // back. Recorders therefore have to be destroyed in reverse order of creation, which local
    // variables in a test body do by themselves.
    IntervalNavigationRecorder() : m_previous(ORVMActionRouter::applicationDelegate()) { ORVMActionRouter::setApplicationDelegate(this); }
    ~IntervalNavigationRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    QList<ORVDisplayableItem> items;
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        // Answers true, so the request counts as handled here and the test stays on the page while
        // the item is kept for inspection.
        items.append(item);
        return true;
    }
    ORVCAccountingReportDefinitionRef definition(qsizetype index) const
    {
        return ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(items.value(index));
    }
    std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration> spending(qsizetype index) const
    {
        // Gives null both for an item without a report definition and for a report whose
        // configuration is of another type, so the callers need to check for null just once.
        const auto opened = definition(index);
        return std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(opened ? opened->configuration() : nullptr);
    }
    // "<days> days to <end>, bars <unit>" of a fixed-date drill-down.
    QString days(qsizetype index) const
    {
        // The day count is the interval of the range's rule and the end is its reference date,
        // which is exclusive. A January cell gives "31 days to 2026-02-01", meaning 1 to 31
        // January. Missing parts are printed as 0, an empty date or -1, so a mismatch shows in the
        // text.
        const auto configuration = spending(index);
        if (!configuration || !configuration->reportDateRange())
            return QStringLiteral("none");
        const auto range = configuration->reportDateRange();
        const auto rule = range->recurrenceRule();
        const auto bars = configuration->barDateRange() ? configuration->barDateRange()->recurrenceRule() : std::nullopt;
        return QStringLiteral("%1 days to %2, bars %3")
            .arg(rule ? rule->interval() : 0)
            .arg(range->referenceDate() ? range->referenceDate()->toQDateTime().toUTC().date().toString(Qt::ISODate) : QString())
            .arg(bars ? bars->frequency() : -1);
    }
    // "all" means that no set of accounts is given, while an empty text means a set that is there
    // but empty. The uncategorised drill-down relies on this difference. The ids are sorted
    // because a QSet has no stable order.
    QString ids(qsizetype index) const
    {
        const auto configuration = spending(index);
        const auto included = configuration ? configuration->destinationAccounts()->includedAccountIDs() : std::nullopt;
        if (!included)
            return QStringLiteral("all");
        QStringList sorted(included->cbegin(), included->cend());
        sorted.sort();
        return sorted.join(QLatin1Char('+'));
    }

private:
    ORVMResponder* m_previous;
};

// Joins ids in the same way as IntervalNavigationRecorder::ids(), so expected and recorded sets
// compare as text.
QString intervalTestsSorted(QStringList ids)
{
    ids.sort();
    return ids.join(QLatin1Char('+'));
}

// A window on the book's engine with the page as its content. Tests call show() with a
// definition() and then read the page through row(), names() and cells(). The book is declared
// before the window, so it is still there when the window is torn down.
struct IntervalReportWindow {
    spendingtest::SpendingBook spending;
    std::unique_ptr<reporttest::EngineWindow> window;
    // Handed to the window as its content in the constructor; nothing here deletes it.
    Page* page = new Page;
    // Counts the page's resultsPublished signals. show() and refresh() compare it with its earlier
    // value to know that new results have arrived.
    int publishes = 0;
    // What the page sees as the pressed keys. A test sets it to Alt instead of sending key events.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;

    IntervalReportWindow()
    {
        ORVApplicationEnvironment environment;
        ORVReportsModule::registerModule(environment);
        ORVSpendingReportsModule::registerModule(environment);
        window = std::make_unique<reporttest::EngineWindow>(spending.book.document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(900, 700);
        // The lambda here and the one below capture this, so the struct must stay at its address
        // for as long as the page lives.
        page->setKeyboardModifiersSource([this] { return modifiers; });
        QObject::connect(page, &Page::resultsPublished, page, [this] { ++publishes; });
    }
    ~IntervalReportWindow()
    {
        // Events already posted are delivered while page and window still exist; then the window
        // goes, before the members it works on are destroyed.
        EXPECT_TRUE(apptest::waitForPostedEvents());
        window.reset();
    }
    // The book's quarter with monthly intervals, or the configuration given, as an interval report.
    ORVCAccountingReportDefinitionRef
    definition(std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration> configuration = {}) const
    {
        // The parameter is a shared pointer of its own, so filling in the default changes nothing
        // for the caller.
        if (!configuration)
            configuration = spending.configuration(false);
        return ORVCAccountingReportCategorySpendingConfiguration::categoryIntervalSpendingReportForCashFlowConfiguration(configuration);
    }
    // A configuration over one period of the rule from the day, with the bars.
    std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration>
    over(const ORVFDateRecurrenceRule& period, const orv::Date& reference, const ORVFDateRecurrenceRule& bars) const
    {
        auto configuration = spending.configuration(false);
        auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        range->setRecurrenceRule(period);
        range->setReferenceDate(reference);
        configuration->setReportDateRange(range);
        auto barRange = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        barRange->setRecurrenceRule(bars);
        configuration->setBarDateRange(barRange);
        return configuration;
    }
    bool show(const ORVCAccountingReportDefinitionRef& shown)
    {
        // The count is taken before loading, so a publish during the call itself is noticed too.
        // Waiting for the pending operations as well makes sure that no calculation is still
        // running when the test reads the page.
        const int before = publishes;
        page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(shown));
        window->window()->show();
        return processEventsUntil([&] { return publishes > before && window->pendingOperations() == 0; });
    }
    bool refresh()
    {
        // Runs the report again with the definition the page already shows, which gives the page a
        // new run but the same question.
        const int before = publishes;
        page->refreshDataForReportRootConfiguration(page->reportDefinition());
        return processEventsUntil([&] { return publishes > before && window->pendingOperations() == 0; });
    }
    static QString names(const RowList& rows)
    {
        // Two dots per level, so Utilities under Home reads "..Utilities" and Water "....Water".
        // The list is not descended into: the text shows exactly the rows it was given, which
        // makes it a check of visibility.
        QStringList text;
        for (const auto& row : rows)
            text << QString(int(row->level) * 2, QLatin1Char('.')) + row->name;
        return text.join(QStringLiteral(", "));
    }
    // The shown figures of the row's cells, the total cell last.
    static QString cells(const RowRef& row)
    {
        // A missing row becomes a text of its own, so a comparison fails with a readable message
        // instead of a crash.
        if (!row)
            return QStringLiteral("no row");
        QStringList text;
        for (const auto& cell : row->intervalSummaries()) {
            const auto shown = cell->displayAmount();
            text << (!shown ? QStringLiteral("nil") : shown->amount ? shown->amount->toString() : QStringLiteral("unavailable"));
        }
        return text.join(QStringLiteral(", "));
    }
    RowRef row(const QString& name) const
    {
        // Searches depth first through the children whether or not their parent is expanded, so it
        // also finds rows that are not on screen. It is a std::function because the lambda has to
        // call itself. Expenses are searched before income, and the first row of that name wins.
        std::function<RowRef(const RowList&)> find = [&](const RowList& rows) -> RowRef {
            for (const auto& each : rows) {
                if (each->name == name)
                    return each;
                if (auto child = find(each->children))
                    return child;
            }
            return nullptr;
        };
        if (auto found = find(page->topLevelExpenseAccounts()))
            return found;
        return find(page->topLevelIncomeAccounts());
    }
    QScrollArea* scrollArea() const { return qobject_cast<QScrollArea*>(page->view()); }
    // Formats through the page itself, so expected button texts and export cells follow the same
    // number format and currency as the page.
    QString money(const char* amount) const { return page->textForAmount(ORVReportAmount{dec(amount), {}}); }
    QStringList exported(qint64 type = 0) const
    {
        ORVFTabularDataWriter writer(type);
        page->fileExportControllerWriteSection(nullptr, QStringLiteral("tableData"), type, writer);
        return writer.string().value_or(QString()).split(QLatin1Char('\n'));
    }
    // The visible push buttons of the widget with the text, from the top down.
    static QList<QPushButton*> buttons(QWidget* in, const QString& text)
    {
        // findChildren() goes by the object tree and not by position, so the buttons are sorted by
        // their top edge within the given widget. Callers depend on that: first() is the topmost
        // match and last() the lowest. Hidden buttons are left out.
        QList<QPushButton*> found;
        for (auto* button : in->findChildren<QPushButton*>())
            if (button->text() == text && button->isVisible())
                found.append(button);
        std::stable_sort(found.begin(), found.end(), [in](QPushButton* left, QPushButton* right) {
            return left->mapTo(in, QPoint()).y() < right->mapTo(in, QPoint()).y();
        });
        return found;
    }
};

TEST(CategoryIntervalSpendingReportPageTests, CellsOfTheQuarterAsWorkedOutByHand)
{
    IntervalReportWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    auto* page = report.page;
    EXPECT_EQ(page->reportTitle(), QStringLiteral("Untitled Interval Report"));
    // Just the top-level rows are visible at first; Home and Food are collapsed and carry the
    // amounts of their subcategories.
    EXPECT_EQ(report.names(page->visibleExpenseAccounts()), QStringLiteral("Food, Home, Uncategorized Expense"));
    EXPECT_EQ(report.names(page->visibleIncomeAccounts()), QStringLiteral("Salary")) << "Interest is zero in every interval";
    const struct {
        const char* name;
        const char* cells;
    } table[] = {
        {"Food", "-40, 0, -60, -100"},
        {"Home", "-20, -30, -10, -60"},
        {"Uncategorized Expense", "0, -25, 0, -25"},
        {"Salary", "1000, 1000, 1000, 3000"},
    };
    // The page turns the engine's signs round: spending is negative and income positive. Home's
    // collapsed cells add its descendants, so January is the 20 of Utilities, February the 30 of
    // Water and March its own 10, with -60 in the total cell.
    for (const auto& expected : table)
        EXPECT_EQ(report.cells(report.row(QString::fromUtf8(expected.name))), QString::fromUtf8(expected.cells)) << expected.name;
    // Column by column: January is -40 - 20 = -60, February -30 - 25 = -55 and March -60 - 10 =
    // -70, together -185. NET adds income, so January is 1000 - 60 = 940 and the total 3000 - 185
    // = 2815.
    EXPECT_EQ(report.cells(page->totalExpenses()), QStringLiteral("-60, -55, -70, -185"));
    EXPECT_EQ(report.cells(page->totalIncome()), QStringLiteral("1000, 1000, 1000, 3000"));
    EXPECT_EQ(report.cells(page->totalNet()), QStringLiteral("940, 945, 930, 2815"));
    EXPECT_EQ(page->totalExpenses()->name, QStringLiteral("TOTAL EXPENSES"));
    EXPECT_EQ(page->totalIncome()->name, QStringLiteral("TOTAL INCOME"));
    EXPECT_EQ(page->totalNet()->name, QStringLiteral("NET"));
    ASSERT_EQ(page->columnTitles().size(), 4);
    EXPECT_EQ(page->columnTitles().last(), QStringLiteral("TOTAL"));
    EXPECT_NE(page->columnTitles().first(), page->columnTitles().at(1));
    EXPECT_TRUE(page->hasData());
    EXPECT_EQ(page->layoutRootView()->minimumWidth(), 854.0) << "four columns: (4 + 2) x 142 + 2";

    // Expanding Home: its own figures, and Utilities (with Water) below it.
    page->toggleSubAccountsOfRow(report.row(QStringLiteral("Home")), false);
    EXPECT_EQ(report.names(page->visibleExpenseAccounts()), QStringLiteral("Food, Home, ..Utilities, Uncategorized Expense"));
    // Once Home is expanded its cells hold its own amounts alone, and the -50 of its subcategories
    // moves to the Utilities row, which is still collapsed and includes Water. The two totals
    // still add up to the earlier -60.
    EXPECT_EQ(report.cells(report.row(QStringLiteral("Home"))), QStringLiteral("0, 0, -10, -10"));
    EXPECT_EQ(report.cells(report.row(QStringLiteral("Utilities"))), QStringLiteral("-20, -30, 0, -50"));
    EXPECT_EQ(report.cells(page->totalExpenses()), QStringLiteral("-60, -55, -70, -185")) << "totals do not follow the expanded state";
    EXPECT_TRUE(page->expandedAccountIDs().contains(report.spending.homeID));

    // The expanded ids survive a refresh.
    ASSERT_TRUE(report.refresh());
    EXPECT_EQ(report.names(page->visibleExpenseAccounts()), QStringLiteral("Food, Home, ..Utilities, Uncategorized Expense"));
    // Collapses Home again, so that the Alt step below starts with everything closed and its
    // result owes nothing to the earlier toggle.
    page->toggleSubAccountsOfRow(report.row(QStringLiteral("Home")), false);

    // Alt on a top-level row: every top-level row of both sections with all descendants.
    report.modifiers = Qt::AltModifier;
    page->toggleSubAccountsOfRow(report.row(QStringLiteral("Salary")), true);
    // The toggle was sent to Salary, an income row, and yet the expense section opens down to
    // Water on the third level.
    EXPECT_EQ(report.names(page->visibleExpenseAccounts()),
              QStringLiteral("Food, ..Groceries, Home, ..Utilities, ....Water, Uncategorized Expense"));
    // Uncategorised and total rows never toggle.
    const QSet<QString> expanded = page->expandedAccountIDs();
    page->toggleSubAccountsOfRow(report.row(QStringLiteral("Uncategorized Expense")), false);
    page->toggleSubAccountsOfRow(page->totalExpenses(), false);
    page->toggleSubAccountsOfRow(page->totalNet(), true);
    // Comparing the whole set rather than the visible names also catches an id added for a row
    // that has no children to show.
    EXPECT_EQ(page->expandedAccountIDs(), expanded);
    EXPECT_FALSE(page->totalExpenses()->showChildren());
}

TEST(CategoryIntervalSpendingReportPageTests, TwoIntervalsMakeThreeColumnsAndTheWidthFollows)
{
    IntervalReportWindow report;
    // The same formula as for four columns: (3 + 2) x 142 + 2 = 712.
    EXPECT_EQ(Page::minimumWidthForColumnCount(3), 712.0);
    report.page->view();
    EXPECT_EQ(report.page->layoutRootView()->minimumWidth(), Page::initialMinimumWidth) << "until the first run";
    // Before the first run there is one column with an empty title, so the layout has a column to
    // work with while hasData() is still false.
    EXPECT_EQ(report.page->columnTitles(), QStringList{QString()});
    EXPECT_FALSE(report.page->hasData());
    ASSERT_TRUE(report.show(report.definition(report.over(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 2), midnight(2026, 1, 1),
                                                          ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1)))));
    EXPECT_EQ(report.page->columnTitles().size(), 3);
    EXPECT_EQ(report.page->layoutRootView()->minimumWidth(), 712.0);
    // The period covers January and February alone: 940 + 945 = 1885, without March's 930.
    EXPECT_EQ(report.cells(report.page->totalNet()), QStringLiteral("940, 945, 1885"));
}

TEST(CategoryIntervalSpendingReportPageTests, CellsTitleTotalsAndFollowTheirRow)
{
    using Cell = ORVCategorySpendingReportIntervalSummary;
    // Row and cells are built by hand, without book or window. The row's id is set before the
    // cells are added, and the test expects to find it in the cell afterwards.
    auto row = std::make_shared<ORVCategoryIntervalSpendingReportDestinationAccountSummary>();
    row->accountID = QStringLiteral("home");
    auto dated = std::make_shared<Cell>();
    dated->startDate = midnight(2026, 1, 1);
    dated->endDate = midnight(2026, 2, 1);
    dated->amount = ORVReportAmount{dec("-10"), {}};
    dated->childrenAmount = ORVReportAmount{dec("-20"), {}};
    // This cell has the same amounts as the dated one but no start or end date. The missing dates
    // are what make it a total cell, with its own title and colour.
    auto total = std::make_shared<Cell>();
    total->amount = ORVReportAmount{dec("-10"), {}};
    total->childrenAmount = ORVReportAmount{dec("-20"), {}};
    row->addIntervalSummariesObject(dated);
    row->addIntervalSummariesObject(total);
    // A colour of this test's own, the registered one given back at the end.
    const std::optional<QColor> registered = ORVMAssets::colorNamed(ORVCategoryIntervalTotalCellColorName);
    ORVMAssets::registerColor(ORVCategoryIntervalTotalCellColorName, QColor(0x12, 0x34, 0x56));
    // The guard runs on every way out of the test, so a registered colour is put back for the
    // tests that follow in the same process. It is captured by value, because the registration
    // itself has been overwritten by then.
    const auto restore = qScopeGuard([registered] {
        if (registered)
            ORVMAssets::registerColor(ORVCategoryIntervalTotalCellColorName, *registered);
    });

    EXPECT_EQ(total->intervalTitle(), QStringLiteral("TOTAL"));
    EXPECT_EQ(total->backgroundColor(), QColor(0x12, 0x34, 0x56));
    EXPECT_FALSE(total->useStackIndexColor());
    EXPECT_NE(dated->intervalTitle(), QStringLiteral("TOTAL"));
    EXPECT_FALSE(dated->intervalTitle().isEmpty());
    EXPECT_EQ(dated->backgroundColor(), QGuiApplication::palette().color(QPalette::Base));
    EXPECT_TRUE(dated->useStackIndexColor());
    // The cell refers to its row weakly, because the row owns its cells; a strong pointer back
    // would keep both alive for good.
    EXPECT_EQ(dated->accountSummary.lock(), row);
    EXPECT_EQ(dated->accountSummaryAccountID, QStringLiteral("home"));

    // Collapsed: own plus children in every cell; expanded, at once in every cell: own only.
    EXPECT_EQ(row->intervalTotal()->amount, dec("-60"));
    // Up to here each of the two cells shows -10 - 20 = -30, and intervalTotal() adds the row's
    // cells to -60. Expanding leaves -10 in each, hence -20 below. The sum runs over the cells as
    // they are, the undated one included.
    row->setShowChildren(true);
    EXPECT_TRUE(dated->showChildren && total->showChildren);
    EXPECT_EQ(dated->displayAmount()->amount, dec("-10"));
    EXPECT_EQ(total->displayAmount()->amount, dec("-10"));
    EXPECT_EQ(row->intervalTotal()->amount, dec("-20"));
    // The layout keeps a cell of the same row, interval and shown figure, and no other.
    auto same = std::make_shared<Cell>();
    // This cell is never added to a row, so the account id and the expanded state that a row would
    // pass on are set by hand. They have to match the other cell, or the comparison would fail for
    // a reason the test does not mean.
    same->startDate = dated->startDate;
    same->endDate = dated->endDate;
    same->amount = dated->amount;
    same->childrenAmount = dated->childrenAmount;
    same->showChildren = true;
    same->accountSummaryAccountID = dated->accountSummaryAccountID;
    EXPECT_TRUE(dated->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(same)));
    // A figure that differs by one is enough to make the cells different, so a layout does not go
    // on showing an outdated amount. The total cell below differs from the dated one by its
    // missing dates alone.
    same->amount = ORVReportAmount{dec("-11"), {}};
    EXPECT_FALSE(dated->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(same)));
    EXPECT_FALSE(dated->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(total)));
    // An amount that could not be converted stays unavailable in its sums.
    auto unavailable = std::make_shared<Cell>();
    // The figure is missing and the conversion that failed is named beside it. One such cell makes
    // the whole sum unavailable; the sum of the others would look like a complete figure.
    unavailable->amount = ORVReportAmount{std::nullopt, {QStringLiteral("EUR → USD")}};
    row->addIntervalSummariesObject(unavailable);
    EXPECT_FALSE(row->intervalTotal()->isAvailable());
}

TEST(CategoryIntervalSpendingReportPageTests, EmptyRowsLeaveAndARunWithoutRowsStillHasItsTotalRows)
{
    using Run = ORVCategoryIntervalSpendingRun;
    // A run without rows: one cell each, none in the sections' totals, zero in NET, no titles.
    const ORVCategoryIntervalSpendingResults none = Run::formResults({}, nullptr);
    EXPECT_TRUE(none.columnTitles.isEmpty());
    // The column count is one although there are no titles: even an empty table keeps the column
    // of its total rows. Those rows differ in what they show, nil for the two sections and 0 for
    // NET.
    EXPECT_EQ(none.columnCount, 1);
    EXPECT_EQ(IntervalReportWindow::cells(none.totalExpenses), QStringLiteral("nil"));
    EXPECT_EQ(IntervalReportWindow::cells(none.totalIncome), QStringLiteral("nil"));
    EXPECT_EQ(IntervalReportWindow::cells(none.totalNet), QStringLiteral("0"));
    EXPECT_TRUE(none.printExpenseContainers.size() == 1 && none.printIncomeContainers.size() == 1);

    // Scripted calls of one run over two intervals (engine signs: spending positive).
    const auto run = std::make_shared<Run>();
    // Three month starts make two adjoining intervals, each ending where the next begins.
    const orv::Date jan = midnight(2026, 1, 1), feb = midnight(2026, 2, 1), mar = midnight(2026, 3, 1);
    // Stands in for the operation's row call. The id serves as the name too, no own amount means
    // no line items, and each row is an expense of the main period. Amounts are given with the
    // engine's signs, so a 5 here appears as -5 in the results.
    const auto figure = [&](const char* id, const char* parent, const orv::Date& from, const orv::Date& to, std::optional<const char*> own,
                            const char* children) {
        run->categoryIntervalSpendingOperationProcessDestinationAccount(
            nullptr, QString::fromLatin1(id), QString::fromLatin1(id), from, to,
            own ? std::optional<ORVReportAmount>(ORVReportAmount{dec(*own), {}}) : std::nullopt,
            parent ? QString::fromLatin1(parent) : QString(), ORVReportAmount{dec(children), {}}, true, false);
    };
    // The categories are announced before their figures, in the order in which a real run makes
    // its calls.
    for (const char* id : {"Parent", "Child", "Quiet", "Cancelling"})
        run->categoryIntervalSpendingOperationWillProcessAccount(nullptr, QString::fromLatin1(id), QString::fromLatin1(id), true);
    // A parent without own figures over a child with spending; a category with nothing; one whose
    // spending and refund cancel out over the period.
    figure("Child", "Parent", jan, feb, "5", "0");
    // Parent follows Child, as in a real run, and has no amount of its own. Its row survives
    // because of the 5 that comes from its child.
    figure("Parent", nullptr, jan, feb, std::nullopt, "5");
    figure("Quiet", nullptr, jan, feb, std::nullopt, "0");
    figure("Cancelling", nullptr, jan, feb, "7", "0");
    figure("Child", "Parent", feb, mar, std::nullopt, "0");
    figure("Parent", nullptr, feb, mar, std::nullopt, "0");
    figure("Quiet", nullptr, feb, mar, std::nullopt, "0");
    // Cancelling has 7 in January and -7 in February, which is 0 over the period, so its row is
    // dropped although both months have movement. It is left out of the section totals as well:
    // with it January would read -12 and not -5.
    figure("Cancelling", nullptr, feb, mar, "-7", "0");
    const ORVCategoryIntervalSpendingResults formed = Run::formResults(run->collected(), nullptr);
    EXPECT_EQ(IntervalReportWindow::names(formed.topLevelExpenseAccounts), QStringLiteral("Parent"));
    ASSERT_EQ(formed.topLevelExpenseAccounts.size(), 1);
    EXPECT_EQ(IntervalReportWindow::cells(formed.topLevelExpenseAccounts.first()), QStringLiteral("-5, 0, -5"));
    EXPECT_EQ(IntervalReportWindow::names(formed.topLevelExpenseAccounts.first()->children), QStringLiteral("Child"));
    EXPECT_EQ(formed.columnCount, 3);
    EXPECT_EQ(IntervalReportWindow::cells(formed.totalExpenses), QStringLiteral("-5, 0, -5"));
    EXPECT_EQ(IntervalReportWindow::cells(formed.totalNet), QStringLiteral("-5, 0, -5"));
    // No income category was announced, so the section's total row has its three cells but no
    // amounts, while NET still follows the expenses.
    EXPECT_EQ(IntervalReportWindow::cells(formed.totalIncome), QStringLiteral("nil, nil, nil"));
}

TEST(CategoryIntervalSpendingReportPageTests, ThirteenMonthsPrintInLandscapePagesOfSixColumns)
{
    IntervalReportWindow report;
    // Thirteen months from January 2026: thirteen intervals and the total, 14 columns.
    ASSERT_TRUE(report.show(report.definition(report.over(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 13), midnight(2026, 1, 1),
                                                          ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1)))));
    auto* page = report.page;
    // Fourteen columns at six to a page make pages of 6, 6 and 2. The third page holds the
    // thirteenth month and the total.
    ASSERT_EQ(page->columnTitles().size(), 14);
    const auto& pages = page->printExpenseContainers();
    ASSERT_EQ(pages.size(), 3);
    const QList<qsizetype> widths = {6, 6, 2};
    for (qsizetype index = 0; index < pages.size(); ++index) {
        SCOPED_TRACE(index);
        const auto& shown = pages.at(index);
        ASSERT_TRUE(shown->columnTitles);
        EXPECT_EQ(shown->columnTitles->size(), widths.at(index));
        // Page by page the titles start at columns 0, 6 and 12, so no column is repeated or lost
        // between the pages.
        EXPECT_EQ(*shown->columnTitles, page->columnTitles().mid(index * 6, widths.at(index)));
        // Every category once, by depth, collapsed parents' children included, then the totals.
        EXPECT_EQ(report.names(shown->accountSummaries),
                  QStringLiteral("Food, ..Groceries, Home, ..Utilities, ....Water, Uncategorized Expense, TOTAL EXPENSES, NET"));
        // Each printed row is cut to the columns of its page, the total rows too. A row with more
        // or fewer cells than titles would stand under the wrong headings.
        for (const auto& printed : shown->accountSummaries)
            EXPECT_EQ(printed->intervalSummaries().size(), widths.at(index)) << printed->name.toStdString();
    }
    // NET is printed below the expenses, so the income page ends with its own total.
    EXPECT_EQ(report.names(page->printIncomeContainers().value(0)->accountSummaries), QStringLiteral("Salary, TOTAL INCOME"));
    EXPECT_FALSE(report.row(QStringLiteral("Home"))->showChildren()) << "the screen stays collapsed";

    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output.filePath(QStringLiteral("interval.pdf")));
    // The page is set up in portrait, 612 by 792 points. The landscape orientation checked below
    // must therefore come from printOperationWithSettings(), which changes the printer it is
    // given.
    printer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    orv::Error error;
    // The operation is returned as a raw pointer that the caller has to delete.
    std::unique_ptr<ORVMLayoutPrintOperation> operation(page->printOperationWithSettings(&printer, &error));
    ASSERT_TRUE(operation) << error.debugDescription().toStdString();
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    operation->setShowsPrintPanel(false);
    bool printed = false;
    // The flag is read directly after this call, so the completion callback has to have run by the
    // time it returns. The panel was switched off above because a test has nobody to close it.
    operation->runOperationModalForWindow(
        nullptr, [&](ORVMLayoutPrintOperation*, bool success, void*) { printed = success; }, nullptr);
    ASSERT_TRUE(printed);
    const QString pages2png = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pages2png.isEmpty()) << "pdftoppm is missing; install the packages of scripts/install-deps.sh";
    QProcess drawer;
    // Draws page one alone at 72 dots per inch, so a pixel is a point. With -singlefile the tool
    // adds no page number to the name, and the picture can be opened as first-page.png.
    drawer.start(pages2png,
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
                  QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), printer.outputFileName(),
                  output.filePath(QStringLiteral("first-page"))});
    ASSERT_TRUE(drawer.waitForFinished(-1) && drawer.exitCode() == 0);
    const QImage first(output.filePath(QStringLiteral("first-page.png")));
    ASSERT_FALSE(first.isNull());
    EXPECT_GT(first.width(), first.height()) << "landscape";
    const QDir artefacts(QDir(QStringLiteral(TALLORA_TEST_ARTEFACTS)).filePath(QStringLiteral("app/SpendingReports")));
    ASSERT_TRUE(artefacts.mkpath(QStringLiteral(".")));
    // QFile::copy() does not overwrite, so the picture of an earlier run has to go first. The copy
    // is needed because the temporary directory is deleted with its contents at the end of the
    // test.
    QFile::remove(artefacts.filePath(QStringLiteral("interval-printed-page.png")));
    EXPECT_TRUE(
        QFile::copy(output.filePath(QStringLiteral("first-page.png")), artefacts.filePath(QStringLiteral("interval-printed-page.png"))));
}

TEST(CategoryIntervalSpendingReportPageTests, TheNameColumnStaysWhileTheTableScrollsSidewaysAndLevelWithItsRows)
{
    IntervalReportWindow report;
    // A year of months: wider than the window.
    ASSERT_TRUE(report.show(report.definition(report.over(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1), midnight(2026, 1, 1),
                                                          ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1)))));
    auto* page = report.page;
    // One more row and a window 300 high make the content taller than the view, so that there is
    // something to scroll vertically as well.
    page->toggleSubAccountsOfRow(report.row(QStringLiteral("Home")), false);
    report.window->window()->resize(900, 300);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    auto* area = report.scrollArea();
    auto* floating = page->floatingRootView();
    ASSERT_TRUE(area && floating);
    EXPECT_EQ(floating->parentWidget(), area) << "beside the viewport, not in it";
    EXPECT_EQ(floating->width(), Page::floatingColumnWidth);
    // The rows' buttons appear while events are processed, so the test waits for one of them
    // before it measures anything.
    ASSERT_TRUE(processEventsUntil([&] { return !IntervalReportWindow::buttons(floating, QStringLiteral("Home")).isEmpty(); }));
    // Twelve months and the total are 13 columns, at least (13 + 2) x 142 + 2 = 2132 wide in a
    // window of 900. Were there nothing to scroll, the geometry check below would prove nothing.
    ASSERT_GT(area->horizontalScrollBar()->maximum(), 0);
    const QRect before = floating->geometry();
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(floating->geometry(), before);
    EXPECT_EQ(floating->height(), page->layoutRootView()->height()) << "as tall as the content";

    // Level with the table after a vertical scroll: the row's name and its cells share a top.
    ASSERT_GT(area->verticalScrollBar()->maximum(), 40);
    area->verticalScrollBar()->setValue(40);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    // The name and the cell sit in different parent widgets, so both tops are mapped to the window
    // before they are subtracted; 0 means level. An empty result means that one of the two buttons
    // is not shown, which is kept apart from a wrong position.
    const auto levelOf = [&](const QString& name, const QString& cellText) {
        const auto names = IntervalReportWindow::buttons(floating, name);
        const auto cells = IntervalReportWindow::buttons(page->layoutRootView(), cellText);
        if (names.isEmpty() || cells.isEmpty())
            return std::optional<int>();
        QWidget* top = report.window->window();
        return std::optional<int>(names.first()->mapTo(top, QPoint()).y() - cells.first()->mapTo(top, QPoint()).y());
    };
    // Salary's row: its name, and its year's total (the only button of that amount).
    const auto salary = levelOf(QStringLiteral("Salary"), report.money("3000"));
    ASSERT_TRUE(salary) << "Salary's name and its year's total are shown";
    EXPECT_EQ(*salary, 0);
    // The name column lies outside the viewport, so the scroll area does not move it. The page has
    // to shift it by the vertical scroll value, here 40 up from the viewport's top, and must
    // ignore the horizontal one.
    EXPECT_EQ(floating->y(), area->viewport()->y() - area->verticalScrollBar()->value());
    apptest::renderWidget(report.window->window(), QStringLiteral("SpendingReports/interval-scrolled-sideways"));

    // The name column's tree leaves with the calculation environment and comes back at the next refresh.
    ASSERT_TRUE(page->floatingRootViewRootPrimitive());
    page->calculationEnvironmentWillBecomeInvalid();
    EXPECT_FALSE(floating->rootPrimitive());
    // The tree is back directly after this call, before any event is processed, and it is the
    // page's own primitive again, with an owner.
    page->refreshDataForView();
    EXPECT_EQ(floating->rootPrimitive(), page->floatingRootViewRootPrimitive());
    EXPECT_TRUE(floating->primitiveOwner());
    // The refresh has also started a calculation; it is allowed to end before the window is torn
    // down.
    ASSERT_TRUE(processEventsUntil([&] { return report.window->pendingOperations() == 0; }));
}

TEST(CategoryIntervalSpendingReportPageTests, NamesAndCellsOpenTheCategoryDetailsForTheirDates)
{
    IntervalReportWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    auto* page = report.page;
    const auto& b = report.spending;
    // Created after the report, so it is destroyed first and the previous delegate is back before
    // the window closes.
    IntervalNavigationRecorder recorder;

    // Home's name: Home with its descendants over the quarter.
    page->showCategoryDetails(report.row(QStringLiteral("Home")));
    ASSERT_EQ(recorder.items.size(), 1);
    EXPECT_EQ(recorder.definition(0)->reportType(), ORVCAccountingCategorySpendingDetailsReportType);
    EXPECT_EQ(recorder.ids(0), intervalTestsSorted({b.homeID, b.utilitiesID, b.waterID}));
    // The pointers are dereferenced, so the ranges are compared by content; the drill-down may
    // carry an object of its own.
    EXPECT_EQ(*recorder.spending(0)->reportDateRange(), *b.configuration(false)->reportDateRange());
    EXPECT_EQ(recorder.spending(0)->currencyID(), b.book.usdID);

    // Home's January cell: 1 to 31 January with daily bars, the same categories.
    page->showTimePeriodDetails(report.row(QStringLiteral("Home"))->intervalSummaries().value(0));
    ASSERT_EQ(recorder.items.size(), 2);
    // The end is exclusive, so 31 days up to 1 February are 1 to 31 January. Home was collapsed,
    // and the ids include its descendants just as the amount in the cell does.
    EXPECT_EQ(recorder.days(1), QStringLiteral("31 days to 2026-02-01, bars %1").arg(qint64(orv::CalendarUnitDay)));
    EXPECT_EQ(recorder.ids(1), recorder.ids(0));

    // A total cell: the report's own ranges and period index.
    ASSERT_TRUE(report.row(QStringLiteral("Food")));
    ASSERT_GE(report.row(QStringLiteral("Food"))->intervalSummaries().size(), 1) << "the total cell last";
    page->showTimePeriodDetails(report.row(QStringLiteral("Food"))->intervalSummaries().last());
    ASSERT_EQ(recorder.items.size(), 3);
    // A total cell has no dates to narrow the report to, so range, bars and period index must
    // equal those of the report it stands in.
    EXPECT_EQ(*recorder.spending(2)->reportDateRange(), *b.configuration(false)->reportDateRange());
    EXPECT_EQ(*recorder.spending(2)->barDateRange(), *b.configuration(false)->barDateRange());
    EXPECT_EQ(recorder.spending(2)->datePeriodIndexConfiguration()->periodIndex(),
              b.configuration(false)->datePeriodIndexConfiguration()->periodIndex());

    // The uncategorised row: only uncategorised expense, no category.
    page->showCategoryDetails(report.row(QStringLiteral("Uncategorized Expense")));
    ASSERT_EQ(recorder.items.size(), 4);
    // An empty text is a set without accounts, not "all": without the empty set the details would
    // take in every category beside the uncategorised expenses.
    EXPECT_EQ(recorder.ids(3), QString());
    EXPECT_TRUE(recorder.spending(3)->destinationAccounts()->includeUncategorizedExpense());
    EXPECT_FALSE(recorder.spending(3)->destinationAccounts()->includeUncategorizedIncome());

    // The total rows open nothing, by name or by cell.
    page->showCategoryDetails(page->totalExpenses());
    page->showCategoryDetails(page->totalNet());
    page->showTimePeriodDetails(page->totalExpenses()->intervalSummaries().value(0));
    page->showTimePeriodDetails(page->totalNet()->intervalSummaries().value(1));
    // Still the four items from before, so none of the four calls on total rows has navigated
    // anywhere.
    EXPECT_EQ(recorder.items.size(), 4);
}

TEST(CategoryIntervalSpendingReportPageTests, TheControlsOfBothColumnsSendTheirActionsWithTheirRowsAndCells)
{
    IntervalReportWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    auto* page = report.page;
    auto* floating = page->floatingRootView();
    IntervalNavigationRecorder recorder;
    ASSERT_TRUE(processEventsUntil([&] { return !IntervalReportWindow::buttons(floating, QStringLiteral("Home")).isEmpty(); }));
    // A name in the floating column opens its category's details for the whole period.
    IntervalReportWindow::buttons(floating, QStringLiteral("Home")).first()->click();
    ASSERT_EQ(recorder.items.size(), 1);
    EXPECT_EQ(recorder.ids(0), intervalTestsSorted({report.spending.homeID, report.spending.utilitiesID, report.spending.waterID}));
    // A cell of the table opens its interval: Food's January (-40, its only cell of that amount).
    const auto january = IntervalReportWindow::buttons(page->layoutRootView(), report.money("-40"));
    // Checked to be the only match, because the click goes to the first button with that text and
    // another cell of -40 could take its place.
    ASSERT_EQ(january.size(), 1);
    january.first()->click();
    ASSERT_EQ(recorder.items.size(), 2);
    EXPECT_EQ(recorder.days(1), QStringLiteral("31 days to 2026-02-01, bars %1").arg(qint64(orv::CalendarUnitDay)));
    // The collapsed Food row shows what was spent in Groceries, so the details opened from it have
    // to include both categories to add up to the same -40.
    EXPECT_EQ(recorder.ids(1), intervalTestsSorted({report.spending.foodID, report.spending.book.groceriesID}));
    // The total rows' cells are no controls: -185 is TOTAL EXPENSES' total alone.
    EXPECT_TRUE(IntervalReportWindow::buttons(page->layoutRootView(), report.money("-185")).isEmpty());
    // A disclosure arrow in the floating column expands its row.
    const auto arrows = IntervalReportWindow::buttons(floating, QStringLiteral("▶"));
    ASSERT_EQ(arrows.size(), 2) << "Food and Home; rows without children have none";
    // The buttons come sorted from the top, and Food stands above Home, so the last arrow is
    // Home's.
    arrows.last()->click();
    EXPECT_EQ(report.names(page->visibleExpenseAccounts()), QStringLiteral("Food, Home, ..Utilities, Uncategorized Expense"));
    // In the floating column a level is shown by four leading spaces in the button's text, not by
    // the dots that names() writes.
    EXPECT_TRUE(processEventsUntil([&] { return !IntervalReportWindow::buttons(floating, QStringLiteral("    Utilities")).isEmpty(); }));
}

TEST(CategoryIntervalSpendingReportPageTests, CellsOfYearsOfQuartersAndOfAShortFirstIntervalOpenExactlyTheirDays)
{
    // The second quarter has 30 + 31 + 30 = 91 days and opens with monthly bars. The cell from 15
    // January to 1 February has 17 days and opens with daily ones. The length comes from the
    // cell's own dates, even where the first interval is cut short.
    const struct {
        const char* what;
        bool fromTheFifteenth;
        qsizetype cell;
        QString expected;
    } cases[] = {
        {"a year of quarters, its second cell", false, 1,
         QStringLiteral("91 days to 2026-07-01, bars %1").arg(qint64(orv::CalendarUnitMonth))},
        {"a period from 15 January, its first cell", true, 0,
         QStringLiteral("17 days to 2026-02-01, bars %1").arg(qint64(orv::CalendarUnitDay))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a window and a book of its own, so no expanded row or earlier run carries
        // over.
        IntervalReportWindow report;
        std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration> configuration;
        if (c.fromTheFifteenth) {
            // 15 January to 15 April as the date editor gives fixed dates: 90 days closed by 15 April.
            // Months that begin on the 1st.
            configuration = report.over(ORVFDateRecurrenceRule(orv::CalendarUnitDay, 90), midnight(2026, 4, 15),
                                        ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1, 0, true, {}, {1}, {}, {}, {}, {}));
            // From 15 January to 15 April are 17 + 28 + 31 + 14 = 90 days. The reference date is
            // the exclusive end as it stands; rounding it to the next day would move the whole
            // period on.
            configuration->reportDateRange()->setRoundReferenceDateToNextDay(false);
            configuration->reportDateRange()->setUseFixedStartEndDates(true);
            auto periods = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
            // Index -1 selects the period that ends at the reference date rather than the one that
            // begins there.
            periods->setPeriodIndex(-1);
            configuration->setDatePeriodIndexConfiguration(periods);
        } else {
            configuration = report.over(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1), midnight(2026, 1, 1),
                                        ORVFDateRecurrenceRule(orv::CalendarUnitQuarter, 1));
        }
        ASSERT_TRUE(report.show(report.definition(configuration)));
        IntervalNavigationRecorder recorder;
        const RowRef salary = report.row(QStringLiteral("Salary"));
        ASSERT_TRUE(salary);
        report.page->showTimePeriodDetails(salary->intervalSummaries().value(c.cell));
        ASSERT_EQ(recorder.items.size(), 1);
        EXPECT_EQ(recorder.days(0), c.expected);
    }
}

TEST(CategoryIntervalSpendingReportPageTests, TheExportWritesTheTableWithEveryCategoryAndTheTotals)
{
    IntervalReportWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    auto* page = report.page;
    EXPECT_EQ(page->fileExportControllerSupportedExportTypes(nullptr), (QList<qint64>{0, 1}));
    EXPECT_EQ(page->fileExportControllerSectionIDsForType(nullptr, 1), QVariantList{QStringLiteral("tableData")});
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("tableData")), QStringLiteral("Table Data"));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("other")), QString(QLatin1String("")));
    const auto m = [&](const char* amount) { return report.money(amount); };
    // Builds the expected lines with the same writer class and type as the export, so separators
    // and quoting follow the type and the test compares the content of the cells.
    const auto line = [](const QStringList& cells, qint64 type) {
        ORVFTabularDataWriter writer(type);
        for (const QString& cell : cells)
            writer.writeColumnValue(cell, 1);
        return writer.string().value_or(QString());
    };
    for (const qint64 type : {qint64(0), qint64(1)}) {
        SCOPED_TRACE(type);
        const QStringList titles = page->columnTitles();
        // The export does not follow the collapsed screen: each category has its line with its own
        // amounts alone, so Food is zero beside Groceries. Home's -10, Utilities' -20 and Water's
        // -30 make up the -60 shown on screen. A subcategory is prefixed with its direct parent,
        // so Water reads "Utilities:Water" without Home. Income comes first, after the titles and
        // a blank line.
        const QStringList expected = {
            line(QStringList{QStringLiteral("Name")} + titles, type),
            QString(),
            line({"Salary", m("1000"), m("1000"), m("1000"), m("3000")}, type),
            line({"TOTAL INCOME", m("1000"), m("1000"), m("1000"), m("3000")}, type),
            line({"Food", m("0"), m("0"), m("0"), m("0")}, type),
            line({"Food:Groceries", m("-40"), m("0"), m("-60"), m("-100")}, type),
            line({"Home", m("0"), m("0"), m("-10"), m("-10")}, type),
            line({"Home:Utilities", m("-20"), m("0"), m("0"), m("-20")}, type),
            line({"Utilities:Water", m("0"), m("-30"), m("0"), m("-30")}, type),
            line({"Uncategorized Expense", m("0"), m("-25"), m("0"), m("-25")}, type),
            line({"TOTAL EXPENSES", m("-60"), m("-55"), m("-70"), m("-185")}, type),
            line({"NET", m("940"), m("945"), m("930"), m("2815")}, type),
        };
        EXPECT_EQ(report.exported(type), expected) << report.exported(type).join(QLatin1Char('\n')).toStdString();
    }
}

TEST(CategoryIntervalSpendingReportPageTests, ASupersededOrCancelledRunChangesNothingShown)
{
    IntervalReportWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    auto* page = report.page;
    // The shared pointer keeps this run alive after the refresh has replaced it, so that it can
    // still be made to deliver calls.
    const auto shownRun = page->currentRun();
    ASSERT_TRUE(shownRun);
    ASSERT_TRUE(report.refresh());
    ASSERT_NE(page->currentRun(), shownRun);
    // Taken after the refresh, so any further publish must come from the calls the test delivers
    // itself.
    const int publishes = report.publishes;
    // Plays a complete run by hand, from start to finish, for a month in 2020. Neither the period
    // nor the ids occur in the book, so a trace of it on the page could not be mistaken for real
    // data.
    const auto deliver = [](const std::shared_ptr<ORVCategoryIntervalSpendingRun>& run, const QString& id, bool finished) {
        run->categoryIntervalSpendingOperationWillStart(nullptr, midnight(2020, 1, 1), midnight(2020, 2, 1), false, nullptr);
        run->categoryIntervalSpendingOperationWillProcessAccount(nullptr, id, id, true);
        run->categoryIntervalSpendingOperationProcessDestinationAccount(nullptr, id, id, midnight(2020, 1, 1), midnight(2020, 2, 1),
                                                                        ORVReportAmount{dec("5"), {}}, QString(),
                                                                        ORVReportAmount{dec("0"), {}}, true, false);
        run->categoryIntervalSpendingOperationDidFinishProcessing(nullptr, finished);
    };
    // The replaced run's late calls reach nothing.
    deliver(shownRun, QStringLiteral("Late"), true);
    // Results may reach the page through posted events, so these are processed before the test
    // concludes that nothing has changed.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(report.publishes, publishes);
    EXPECT_FALSE(report.row(QStringLiteral("Late")));
    // The current run cancelled after some calls: the shown table stays.
    deliver(page->currentRun(), QStringLiteral("Partial"), false);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    // The current run is the one the page listens to, so here it is the finish call with NO, and
    // not the check for a replaced run, that keeps the partial rows from being shown.
    EXPECT_EQ(report.publishes, publishes);
    EXPECT_EQ(report.names(page->visibleExpenseAccounts()), QStringLiteral("Food, Home, Uncategorized Expense"));
    EXPECT_EQ(report.cells(page->totalNet()), QStringLiteral("940, 945, 930, 2815"));
    EXPECT_EQ(page->startDate(), midnight(2026, 1, 1)) << "the cancelled run's start changed no period";
}

TEST(CategoryIntervalSpendingReportPageTests, PictureWithHomeExpanded)
{
    IntervalReportWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    report.page->toggleSubAccountsOfRow(report.row(QStringLiteral("Home")), false);
    report.window->window()->resize(900, 640);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    // The picture is taken once the subcategory's button is there; otherwise it could show the
    // table before the expansion was laid out.
    ASSERT_TRUE(processEventsUntil(
        [&] { return !IntervalReportWindow::buttons(report.page->floatingRootView(), QStringLiteral("    Utilities")).isEmpty(); }));
    const auto picture = apptest::renderWidget(report.window->window(), QStringLiteral("SpendingReports/interval-home-expanded"));
    ASSERT_FALSE(picture.picture.isEmpty());
    QFile dumpFile(picture.dump);
    ASSERT_TRUE(dumpFile.open(QIODevice::ReadOnly));
    // The dump lists the drawn texts in quotes, and the search below includes the quotes, so an
    // amount has to match a whole text and not a part of a longer one. The -10 is Home's own
    // amount, -50 the total of Utilities and 3000 that of Salary.
    const QString dump = QString::fromUtf8(dumpFile.readAll());
    // The cells are buttons (the total rows' cells are drawn labels).
    for (const QString& amount : {report.money("-10"), report.money("-50"), report.money("3000")})
        EXPECT_TRUE(dump.contains(QStringLiteral("\"%1\"").arg(amount))) << amount.toStdString();
}

} // namespace intervalpagetest
