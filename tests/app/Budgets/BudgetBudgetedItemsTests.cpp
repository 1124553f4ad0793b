// The budget assistant's lists of expected income and expenses: the rows of each side (scheduled
// lines, then the unscheduled items of the side, by the account they budget), the month's expected
// total through the budget report, whether a side starts by adding, deleting scheduled lines and
// items, a budget item's three texts, and the list as the step shows it; with pictures.
#include "app/Budgets/BudgetTestBook.h"
#include "app/Support/AppTestRender.h"

#include "Budgets/Controllers/ORVBudgetBudgetedItemsStep.h"
#include "Budgets/Presenters/ORVBudgetBudgetedItems.h"
#include "Budgets/Public/ORVBudgetAssistant.h"
#include "Budgets/Public/ORVBudgetAssistantSessionData.h"
#include "Budgets/Views/ORVBudgetBudgetedItemsView.h"
#include "Budgets/Views/ORVScheduledTemplatesTableCellView.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

namespace budgettest {

namespace Data = ORVBudgetAssistantSessionData;
using Row = ORVBudgetBudgetedItems::Row;

// Adds to the shared book what the assistant needs: a session on a chosen budget, and text forms
// of rows and items so that whole lists can be compared at once and a failure prints both sides.
class BudgetBudgetedItemsTests : public Book {
protected:
    // The session edits an existing budget as of March 1, 2026. That date decides the month of the
    // expected total and the day from which a deleted item becomes zero. The identifier is passed
    // on unchecked, so a test can also ask for a budget that does not exist.
    ORVMAssistantSessionPtr session(const QString& budgetID)
    {
        ORVMAssistantSessionPtr made = orvSessionWithResourceNamed(QStringLiteral("orv-budget-setup"));
        orvSetSessionAccountingContext(*made, context);
        Data::setBudgetID(*made, budgetID);
        Data::setEditingExistingBudget(*made, true);
        Data::setEffectiveDate(*made, march(1));
        return made;
    }
    // "[heading]", "title | detail | amount" of each row.
    static std::string joined(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }
    // Scheduled lines give three fields and budget items four, the last being the month's figure,
    // so a row of the wrong kind cannot pass for the other in a comparison.
    static QStringList described(const QList<Row>& rows)
    {
        QStringList lines;
        for (const Row& row : rows) {
            if (row.isSeparator())
                lines << QStringLiteral("[%1]").arg(row.title);
            else if (row.kind == Row::Kind::ScheduledLine)
                lines << QStringLiteral("%1 | %2 | %3").arg(row.title, row.accountName, row.amountText);
            else
                lines << QStringLiteral("%1 | %2 | %3 | %4").arg(row.title, row.repeatText, row.amountText, row.monthAmountText);
        }
        return lines;
    }
    // Budgets a monthly amount for the account from the given day, with no end. A failure is
    // reported with the error's text, but the test goes on.
    void plan(const ORVCAccountingBudgetRef& budget, const AccountRef& account, const char* amount, const orv::Date& from)
    {
        perform([&] {
            orv::Error error;
            EXPECT_TRUE(budget->setBudgetItemWithAccountID(account->uniqueID(), dec(amount), std::nullopt,
                                                           ORVCAccountingBudgetIntervalMonth, from, std::nullopt, &error))
                << error.debugDescription().toStdString();
        });
    }
    // A budget without any items. The result is declared outside the lambda so that it survives
    // the perform call; it is null when the insertion failed, which is reported here and not
    // stopped.
    ORVCAccountingBudgetRef emptyBudget(const char* name)
    {
        ORVCAccountingBudgetRef budget;
        perform([&] {
            orv::Error error;
            budget = ORVCAccountingBudget::insertNewBudgetWithName(QString::fromLatin1(name), false, usd, ORVCAccountingFiscalBoundary(),
                                                                   QString(), moc(), &error);
            EXPECT_TRUE(budget) << error.debugDescription().toStdString();
        });
        return budget;
    }
    // Model objects are read inside perform throughout these tests; this carries the identifier
    // out as a plain string for use in a session.
    QString idOf(const ORVCAccountingBudgetRef& budget)
    {
        QString id;
        perform([&] { id = budget->uniqueID(); });
        return id;
    }
    // The amounts of the account's items in the budget, "day amount", by effective date.
    QStringList itemsOf(const AccountRef& account)
    {
        QStringList items;
        perform([&] {
            // Reads the stored items themselves and not the assistant's rows, so a test can see
            // items that the list no longer shows.
            for (const auto& item :
                 ORVCAccountingBudgetItem::budgetItemsForBudget(household, account->uniqueID(), std::nullopt, std::nullopt, *moc()))
                items << QStringLiteral("%1 %2").arg(dayText(item->effectiveDate()), text(item->amount()));
        });
        // Each text starts with the date as year, month, day, so sorting the strings also puts
        // them in order of time.
        items.sort();
        return items;
    }
    // Total and wording are taken in one go from the same session, as the total is an optional
    // that the description has to be able to take.
    static QString expected(ORVMAssistantSession& made, bool isExpense)
    {
        return ORVBudgetBudgetedItems::totalDescription(made, ORVBudgetBudgetedItems::total(made, isExpense));
    }
};

TEST_F(BudgetBudgetedItemsTests, EachSideListsItsScheduledLinesThenItsItemsAndTheMonthsTotal)
{
    const ORVMAssistantSessionPtr made = session(householdID);
    // Both headings belong to the list itself, and an item's month figure names January because
    // that is the month the item starts in, not the session's month.
    EXPECT_EQ(joined(described(ORVBudgetBudgetedItems::rows(*made, true))),
              joined(QStringList{QStringLiteral("[Bills]"), QStringLiteral("Rent | Checking | -$1,200.00"),
                                 QStringLiteral("Electricity | Checking | -$80.00"), QStringLiteral("[Other Expenses]"),
                                 QStringLiteral("Dining | per month | -$100.00 | -$100.00 for January 2026"),
                                 QStringLiteral("Groceries | per month | -$400.00 | -$400.00 for January 2026")}));
    // The sum of the four rows above, 1200 + 80 + 100 + 400 = 1780, worded without the minus sign
    // that the rows carry.
    EXPECT_EQ(expected(*made, true), QStringLiteral("Expected for March 2026: $1,780.00"));
    // Gifts budgets nothing until June.
    EXPECT_EQ(joined(described(ORVBudgetBudgetedItems::rows(*made, false))),
              joined(QStringList{QStringLiteral("[Scheduled Income]"), QStringLiteral("[Other Income]"),
                                 QStringLiteral("Salary | per month | $3,000.00 | $3,000.00 for January 2026")}));
    // The income side has no scheduled line, yet its heading is still listed above; the total
    // comes from Salary alone.
    EXPECT_EQ(expected(*made, false), QStringLiteral("Expected for March 2026: $3,000.00"));
}

// A scheduled line's own sign depends on where it is posted (a bill's category line is positive, a
// salary's negative, a transfer's source line either); each side shows its amounts in the sign of its
// budget items: what is spent negative, what is earned positive.
TEST_F(BudgetBudgetedItemsTests, EachSideShowsItsScheduledLinesInTheSignOfItsItems)
{
    // Three lines that cover the signs: the pay check is entered as -3000 and must appear as
    // $3,000.00, while the transfers are entered as 500 and -5 and must keep their signs, the
    // first as income and the second as an expense.
    schedule(checking, salary, "-3000", march(1, 12), QStringLiteral("Paycheck"));
    schedule(savings, checking, "500", march(1, 12), QStringLiteral("Transfer In"));
    schedule(savings, checking, "-5", march(1, 12), QStringLiteral("Transfer Fee"));
    perform([&] {
        // Savings is named among the destinations because both transfers have it at one end;
        // Checking is the one source. The session is made after this, so it sees the changed
        // accounts.
        household->setIncludedSourceAccountIDs({checking->uniqueID()});
        household->setIncludedDestinationAccountIDs({rent->uniqueID(), electricity->uniqueID(), salary->uniqueID(), groceries->uniqueID(),
                                                     dining->uniqueID(), savings->uniqueID()});
    });
    const ORVMAssistantSessionPtr made = session(householdID);
    struct Case {
        bool isExpense;
        const char* title;
        const char* shown;
    } cases[] = {
        {true, "Rent", "-$1,200.00"},    {true, "Electricity", "-$80.00"}, {true, "Transfer Fee", "-$5.00"},
        {true, "Groceries", "-$400.00"}, {false, "Paycheck", "$3,000.00"}, {false, "Transfer In", "$500.00"},
        {false, "Salary", "$3,000.00"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.title);
        const QList<Row> rows = ORVBudgetBudgetedItems::rows(*made, each.isExpense);
        // Looked up by title and not by index, so the order of the rows does not matter here. The
        // side is part of the case: a transfer listed on the wrong side is not found, and the
        // assertion prints the rows that were.
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.title == QLatin1String(each.title); });
        ASSERT_NE(found, rows.end()) << joined(described(rows));
        EXPECT_EQ(found->amountText, QLatin1String(each.shown));
    }
    // A sweep over the complete lists, which also covers rows the table above does not name.
    // Headings are passed over since they have no amount, and on the expense side the missing
    // minus would count as an error.
    for (const bool isExpense : {true, false}) {
        for (const Row& row : ORVBudgetBudgetedItems::rows(*made, isExpense)) {
            if (row.isSeparator())
                continue;
            EXPECT_EQ(row.amountText.startsWith(QLatin1Char('-')), isExpense)
                << row.title.toStdString() << " " << row.amountText.toStdString();
        }
    }
}

TEST_F(BudgetBudgetedItemsTests, ASideWithNothingOfItsOwnStartsByAdding)
{
    const ORVCAccountingBudgetRef fresh = emptyBudget("Fresh");
    const ORVCAccountingBudgetRef incomeOnly = emptyBudget("Income Only");
    // One income item and nothing else, to show that the two sides are judged separately: income
    // has something of its own while expenses still start by adding.
    plan(incomeOnly, salary, "2000", day(2026, 1, 1));
    perform([&] {
        // Without sources no schedule counts, so only the items decide.
        fresh->setIncludedSourceAccountIDs({savings->uniqueID()});
        incomeOnly->setIncludedSourceAccountIDs({savings->uniqueID()});
    });
    struct Case {
        const char* name;
        QString budgetID;
        bool isExpense;
        bool hasItems;
    };
    // The last two cases are the ends of the range: a budget with bills and items, and an
    // identifier that finds no budget, which must answer false and not fail.
    const Case cases[] = {
        {"a new budget's income", idOf(fresh), false, false},
        {"a new budget's expenses", idOf(fresh), true, false},
        {"an income item's income", idOf(incomeOnly), false, true},
        {"an income item's expenses", idOf(incomeOnly), true, false},
        {"the household's bills", householdID, true, true},
        {"a budget that is gone", QStringLiteral("no-such-budget"), true, false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const ORVMAssistantSessionPtr made = session(item.budgetID);
        EXPECT_EQ(ORVBudgetBudgetedItems::sideHasItems(*made, item.isExpense), item.hasItems);
    }
    // A missing budget gives no rows at all, not even the headings that an existing budget shows
    // for an empty group.
    EXPECT_TRUE(ORVBudgetBudgetedItems::rows(*session(QStringLiteral("no-such-budget")), true).isEmpty());
    // No total is different from a total of zero: the optional is empty when there is no budget to
    // report on.
    EXPECT_FALSE(ORVBudgetBudgetedItems::total(*session(QStringLiteral("no-such-budget")), true).has_value());
}

TEST_F(BudgetBudgetedItemsTests, DeletingTakesTheWholeScheduleAndZeroesAnItemFromTheEffectiveDate)
{
    const ORVMAssistantSessionPtr made = session(householdID);
    const QList<Row> rows = ORVBudgetBudgetedItems::rows(*made, true);
    // Two headings and four entries. The indexes used below depend on this, so the test stops here
    // if the list has changed.
    ASSERT_EQ(rows.size(), 6);
    // Kept from before the deletion, because the row is gone afterwards and the template could no
    // longer be reached through the list.
    std::shared_ptr<ORVCAccountingTransactionTemplate> rentTemplate;
    perform([&] { rentTemplate = rows.at(1).line->transactionTemplate(); });
    // The heading, Rent and Groceries.
    EXPECT_TRUE(ORVBudgetBudgetedItems::deleteRows(*made, {rows.at(0), rows.at(1), rows.at(5)}).isNull());
    perform([&] { EXPECT_TRUE(rentTemplate->isDeleted()); });
    // The heading among the deleted rows had no effect: Bills is still there. Groceries is gone
    // from the list because it budgets nothing from the effective date on.
    EXPECT_EQ(joined(described(ORVBudgetBudgetedItems::rows(*made, true))),
              joined(QStringList{QStringLiteral("[Bills]"), QStringLiteral("Electricity | Checking | -$80.00"),
                                 QStringLiteral("[Other Expenses]"),
                                 QStringLiteral("Dining | per month | -$100.00 | -$100.00 for January 2026")}));
    // What is left is 80 + 100 = 180.
    EXPECT_EQ(expected(*made, true), QStringLiteral("Expected for March 2026: $180.00"));
    // The January item is not removed. A second item of zero starts on March 1, so January and
    // February keep the 400 they were budgeted with.
    EXPECT_EQ(itemsOf(groceries), (QStringList{QStringLiteral("2026-01-01 -400"), QStringLiteral("2026-03-01 0")}));
}

TEST_F(BudgetBudgetedItemsTests, ABudgetItemDescribesItsPeriodItsAmountAndItsMonth)
{
    // Each case reshapes an item and names its three texts: how often it repeats, its own amount,
    // and its share of March. An empty month text means that the exact figure is not compared.
    struct Case {
        const char* name;
        std::function<void(ORVCAccountingBudgetItem&)> shape;
        QString repeat, amount, month;
    };
    // Longer intervals are spread by days: a year's 1200 gives March 1200 * 31 / 365 = 101.92, and
    // a quarter's 300 gives 300 * 31 / 90 = 103.33, as the first quarter of 2026 has 90 days. An
    // interval of one month is taken whole.
    const Case cases[] = {
        {"monthly 400", [](ORVCAccountingBudgetItem& item) { item.setAmountAndInterval(dec("400"), orv::CalendarUnitMonth); },
         QStringLiteral("per month"), QStringLiteral("$400.00"), QStringLiteral("$400.00 for March 2026")},
        {"yearly 1,200", [](ORVCAccountingBudgetItem& item) { item.setAmountAndInterval(dec("1200"), orv::CalendarUnitYear); },
         QStringLiteral("per year"), QStringLiteral("$1,200.00"), QStringLiteral("$101.92 for March 2026")},
        {"quarterly", [](ORVCAccountingBudgetItem& item) { item.setAmountAndInterval(dec("300"), orv::CalendarUnitQuarter); },
         QStringLiteral("per quarter"), QStringLiteral("$300.00"), QStringLiteral("$103.33 for March 2026")},
        {"weekly", [](ORVCAccountingBudgetItem& item) { item.setAmountAndInterval(dec("10"), orv::CalendarUnitWeekOfYear); },
         QStringLiteral("per week"), QStringLiteral("$10.00"), QString()},
        {"twelve monthly amounts",
         [](ORVCAccountingBudgetItem& item) {
             // One amount for each month from January on, so index 2 is March. Its 75 differs from
             // the other 20s, which shows that the month's own entry is picked and not an average.
             QList<orv::Decimal> amounts(12, dec("20"));
             amounts[2] = dec("75");
             item.setIrregularAmounts(amounts);
         },
         // The interval stays the month's.
         QStringLiteral("per month"), QStringLiteral("Various"), QStringLiteral("$75.00 for March 2026")},
        {"a day's interval", [](ORVCAccountingBudgetItem& item) { item.setAmountAndInterval(dec("5"), orv::CalendarUnitDay); }, QString(),
         QStringLiteral("$5.00"), QString()},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        perform([&] {
            orv::Error error;
            // Each case sets an item for the same account and the same day with a placeholder
            // amount of 1, which the case's function then replaces. Starting on March 1 is what
            // makes the month text speak of March 2026.
            const auto item = household->setBudgetItemWithAccountID(salary->uniqueID(), dec("1"), std::nullopt,
                                                                    ORVCAccountingBudgetIntervalMonth, march(1), std::nullopt, &error);
            // Inside the lambda this assertion leaves the lambda and not the test, so a case that
            // fails here does not keep the following ones from running.
            ASSERT_TRUE(item) << error.debugDescription().toStdString();
            each.shape(*item);
            EXPECT_EQ(orvBudgetItemRepeatDescription(*item), each.repeat);
            EXPECT_EQ(orvBudgetItemDisplayAmountDescription(*item), each.amount);
            // A week's figure for a month depends on the days; only its shape is fixed.
            if (each.month.isEmpty())
                EXPECT_TRUE(orvBudgetItemMonthAmountDescription(*item).endsWith(QStringLiteral(" for March 2026")));
            else
                EXPECT_EQ(orvBudgetItemMonthAmountDescription(*item), each.month);
        });
    }
}

TEST_F(BudgetBudgetedItemsTests, TheStepShowsTheListAndDeletesTheSelectedRowsFromTheKeyboard)
{
    orvRegisterBudgetAssistant();
    const ORVMAssistantSessionPtr made = session(householdID);
    // Income goes first because the expenses pass ends by deleting Rent from the budget that both
    // passes share.
    for (const bool isExpense : {false, true}) {
        SCOPED_TRACE(isExpense ? "expenses" : "income");
        ORVBudgetBudgetedItemsStep step({{QStringLiteral("isExpense"), isExpense}});
        step.setSession(made);
        // The screen's part the step makes, and what loading it fills.
        step.willBuildScreenWithInfo(nullptr);
        step.didLoadScreen();
        ORVBudgetBudgetedItemsView* view = step.itemsView();
        ASSERT_TRUE(view);
        view->resize(620, 420);
        view->show();
        const QString name = isExpense ? QStringLiteral("expenses") : QStringLiteral("income");
        apptest::renderWidget(view, QStringLiteral("Budgets/budget-assistant-items-") + name);
        // The view's label has to agree with the step's own wording, which shows that loading the
        // screen filled the view.
        EXPECT_EQ(view->totalLabel()->text(), step.totalDescription());
        QTableWidget* table = view->table();
        // Headings are table rows too, so row numbers in the table and indexes in the step's list
        // are the same. That is why the first row has the heading's height and the last one an
        // item's.
        ASSERT_EQ(table->rowCount(), step.scheduledTemplates().size());
        EXPECT_EQ(table->rowHeight(0), ORVBudgetBudgetedItemsView::headingRowHeight);
        EXPECT_EQ(table->rowHeight(table->rowCount() - 1), ORVBudgetBudgetedItemsView::itemRowHeight);
        EXPECT_FALSE(view->deleteButton()->isEnabled()) << "nothing selected";
        // A heading cannot be chosen.
        table->selectRow(0);
        EXPECT_TRUE(view->selectedRows().isEmpty());
        // Deleting is tried on the expenses alone; the income pass ends here with its list
        // unchanged.
        if (!isExpense)
            continue;
        QString groceriesID, salaryID;
        perform([&] {
            groceriesID = groceries->uniqueID();
            salaryID = salary->uniqueID();
        });
        // The accounts behind the total belong to one side: an expense account is in, an income
        // account is not.
        EXPECT_TRUE(step.destinationIdsForTotal().contains(groceriesID));
        EXPECT_FALSE(step.destinationIdsForTotal().contains(salaryID));
        // Rent, then Delete in the table.
        table->selectRow(1);
        // Row 1 is Rent, just below the Bills heading. Selecting an entry enables the button that
        // was disabled while nothing was chosen.
        EXPECT_TRUE(view->deleteButton()->isEnabled());
        // The key is sent to the table itself, the widget that holds the selection, so this goes
        // the way of the keyboard and not through the button.
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Delete);
        // 1780 - 1200 = 580. The label and the table are read right after the key press, with no
        // waiting, so the deletion and the refresh have to be complete by then.
        EXPECT_EQ(view->totalLabel()->text(), QStringLiteral("Expected for March 2026: $580.00"));
        EXPECT_EQ(table->rowCount(), 5);
        apptest::renderWidget(view, QStringLiteral("Budgets/budget-assistant-items-expenses-deleted"));
    }
}

// A scheduled line's cell carries its own Edit button; a click on it asks to edit that row, while a
// click in the same place of a budget item's row only selects it.
TEST_F(BudgetBudgetedItemsTests, AScheduledLinesEditButtonAsksToEditItsRow)
{
    // The view on its own, without a session or a step: rows are plain values, which lets the test
    // decide which of them carry a button.
    ORVBudgetBudgetedItemsView view;
    view.resize(620, 300);
    // The first value marks a heading and the last one says whether the row has an Edit button;
    // here that is Rent alone, at index 1.
    view.setRows({{true, QStringLiteral("Bills"), {}, {}, false},
                  {false, QStringLiteral("Rent"), QStringLiteral("Checking"), QStringLiteral("-$1,200.00"), true},
                  {true, QStringLiteral("Other Expenses"), {}, {}, false},
                  {false, QStringLiteral("Groceries"), QStringLiteral("per month"), QStringLiteral("-$400.00"), false}});
    view.show();
    apptest::renderWidget(&view, QStringLiteral("Budgets/budget-assistant-items-edit-buttons"));
    // Set up before the first click, so that a request sent by mistake from the budget item's row
    // would be counted.
    QSignalSpy edits(&view, &ORVBudgetBudgetedItemsView::editRequested);
    QTableWidget* table = view.table();
    // Asks the cell's own geometry where the button is, so the click follows any change of its
    // layout. The rectangle is in the viewport's coordinates, which is why the clicks go to the
    // viewport and not to the table.
    const auto buttonCentre = [&](int row) {
        return ORVScheduledTemplatesTableCellView::editButtonRect(table->visualRect(table->model()->index(row, 0)), table->fontMetrics())
            .center();
    };
    // The row without a button comes first, while the count must still be zero. The click lands
    // where a button would be and has to act as a normal selection.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, buttonCentre(3));
    EXPECT_EQ(edits.count(), 0) << "a budget item has no button of its own";
    EXPECT_EQ(view.selectedRows(), QList<int>{3});
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, buttonCentre(1));
    // An assertion and not an expectation, since the next line reads the first recorded signal and
    // there must be one.
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.first().first().toInt(), 1);
    // The selection has moved from row 3 to row 1, so the click on the button both asked for the
    // edit and chose the row.
    EXPECT_EQ(view.selectedRows(), QList<int>{1}) << "the edited row is the selected one";
}

} // namespace budgettest
