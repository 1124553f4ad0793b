/*
 * Checks how the columns of an imported table get their meanings, from the table itself to the
 * import step that stores them. Choices go in through the header's menus, by call, mouse or
 * keyboard, and come out as a list of codes with one entry per file position, hidden empty columns
 * included. The step starts from the choice remembered for the file's shape or, failing that, from
 * what its headings suggest, and stores the codes in the session's document only when a date
 * column is chosen. Table columns and file positions are numbered differently, which most expected
 * lists here depend on.
 */
#include "ImportExport/Controllers/ORVFileImportTabularDataColumnPickerStep.h"
#include "ImportExport/Controllers/ORVFileImportTabularDataSetupTableViewController.h"
#include "ImportExport/Presenters/ORVTabularColumnGuesses.h"
#include "ImportExport/Presenters/ORVTabularColumnSetupModel.h"
#include "ImportExport/Public/ORVFileImportSessionData.h"
#include "ImportExport/Views/ORVPopUpTableHeaderView.h"

#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"

#include <gtest/gtest.h>

#include "platform/UserDefaults.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A header line, a column empty in every row (position 2), short rows, and a widest row whose
// last field is empty (position 4).
const QList<QStringList> columnSetupRows = {
    {"Date", "Payee", "", "Withdrawal", "Deposit"}, {"01/02/2021", "Corner Shop", "", "5.00", ""},
    {"03/04/2021", "Salary", "", "", "1200.00"},    {"05/04/2021", "Caf\u00e9"},
    {"06/04/2021", "Rent", "", "700.00", "", ""},
};

// Numbers of the table's columns, not of the file's positions. The empty position 2 is hidden, so
// WithdrawalColumn (2) stands for position 3 and DepositColumn (3) for position 4.
enum ColumnSetupColumn {
    DateColumn = 0,
    PayeeColumn = 1,
    WithdrawalColumn = 2,
    DepositColumn = 3
};

// Maps each meaning's code to whether its item can be chosen in a freshly made and validated menu
// for the column. The caller owns the menu that popUpMenu returns. A code missing from the menu
// reads as false through value().
QMap<int, bool> enabledItems(ORVFileImportTabularDataSetupTableViewController& controller, int modelColumn)
{
    std::unique_ptr<QMenu> menu(controller.popUpMenu(modelColumn));
    controller.validateMenu(menu.get());
    QMap<int, bool> enabled;
    // Separators are left out because their empty data reads as 0, the code of "Don't Import", and
    // would overwrite that entry.
    for (QAction* item : menu->actions()) {
        if (!item->isSeparator())
            enabled.insert(item->data().toInt(), item->isEnabled());
    }
    return enabled;
}

// The widest row has six fields, so there are six codes. Positions 2 and 5 hold no text in any
// row, which leaves four columns to show.
TEST(TabularColumnSetup, EmptyColumnsHiddenAndCodedZeroOneCodePerPosition)
{
    ORVFileImportTabularDataSetupTableViewController controller(columnSetupRows);
    QTableView* table = controller.tableView();
    EXPECT_EQ(controller.totalRowColumnCount(), 6);
    EXPECT_EQ(controller.model()->shownPositions(), (QList<int>{0, 1, 3, 4}));
    EXPECT_EQ(table->model()->columnCount(), 4);
    EXPECT_EQ(table->model()->rowCount(), 5);
    // The controller by itself guesses nothing, even though the first row holds headings; the
    // starting guesses come in through the import step.
    EXPECT_EQ(controller.columnTypesForTableRows(), (QList<int>{0, 0, 0, 0, 0, 0}));

    controller.popupChanged(DateColumn, ORVCTabularColumnDate);
    controller.popupChanged(PayeeColumn, ORVCTabularColumnPayee);
    controller.popupChanged(WithdrawalColumn, ORVCTabularColumnWithdrawal);
    controller.popupChanged(DepositColumn, ORVCTabularColumnDeposit);
    // Table columns 0 to 3 land at positions 0, 1, 3 and 4, and the hidden positions 2 and 5 keep
    // code 0.
    EXPECT_EQ(controller.columnTypesForTableRows(), (QList<int>{1, 2, 0, 7, 8, 0}));
    EXPECT_EQ(table->model()->headerData(WithdrawalColumn, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Withdrawal"));
}

TEST(TabularColumnSetup, HeaderLineIsAnOrdinaryRowAndShortRowsShowEmptyCells)
{
    ORVFileImportTabularDataSetupTableViewController controller(columnSetupRows);
    const QAbstractItemModel* model = controller.tableView()->model();
    EXPECT_EQ(model->index(0, DateColumn).data().toString(), QStringLiteral("Date"));
    EXPECT_EQ(model->index(3, PayeeColumn).data().toString(), QStringLiteral("Caf\u00e9"));
    // Row 3 has only two fields. A cell beyond a row's end gives an invalid value, not an empty
    // string.
    EXPECT_FALSE(model->index(3, WithdrawalColumn).data().isValid());
    // Table column 2 has to read the row's field 3 here; reading field 2 would give the empty
    // string of the hidden column.
    EXPECT_EQ(model->index(4, WithdrawalColumn).data().toString(), QStringLiteral("700.00"));
}

// A single amount and a withdrawal and deposit pair exclude each other, so choosing Amount blocks
// all three. The flipped amount stays open, as do the meanings that have nothing to do with
// amounts.
TEST(TabularColumnSetup, AmountDisablesWithdrawalDepositAndItselfEverywhere)
{
    ORVFileImportTabularDataSetupTableViewController controller(columnSetupRows);
    controller.tableView();
    controller.popupChanged(WithdrawalColumn, ORVCTabularColumnAmount);
    // The rule holds for the whole table, so the menu of each shown column is checked, the one
    // that has Amount included.
    for (int column = 0; column < 4; ++column) {
        const QMap<int, bool> enabled = enabledItems(controller, column);
        EXPECT_FALSE(enabled.value(ORVCTabularColumnAmount)) << column;
        EXPECT_FALSE(enabled.value(ORVCTabularColumnWithdrawal)) << column;
        EXPECT_FALSE(enabled.value(ORVCTabularColumnDeposit)) << column;
        EXPECT_TRUE(enabled.value(ORVCTabularColumnDontImport)) << column;
        EXPECT_TRUE(enabled.value(ORVCTabularColumnAmountByFlippingValue)) << column;
        EXPECT_TRUE(enabled.value(ORVCTabularColumnDate)) << column;
    }
}

// The exclusion works in one direction only: Amount blocks Withdrawal, but Withdrawal leaves
// Amount open. Deposit has to stay open as well, since it goes together with Withdrawal.
TEST(TabularColumnSetup, WithdrawalFirstLeavesAmountAndEachMeaningIsForOneColumn)
{
    ORVFileImportTabularDataSetupTableViewController controller(columnSetupRows);
    controller.tableView();
    controller.popupChanged(WithdrawalColumn, ORVCTabularColumnWithdrawal);
    controller.popupChanged(DateColumn, ORVCTabularColumnDate);
    const QMap<int, bool> enabled = enabledItems(controller, DepositColumn);
    EXPECT_TRUE(enabled.value(ORVCTabularColumnAmount));
    EXPECT_TRUE(enabled.value(ORVCTabularColumnDeposit));
    EXPECT_FALSE(enabled.value(ORVCTabularColumnWithdrawal));
    EXPECT_FALSE(enabled.value(ORVCTabularColumnDate));
    // A column's own meaning is disabled in its own menu too; "Don't Import" never is.
    EXPECT_FALSE(enabledItems(controller, DateColumn).value(ORVCTabularColumnDate));
    EXPECT_TRUE(enabledItems(controller, DateColumn).value(ORVCTabularColumnDontImport));
}

TEST(TabularColumnSetup, MenuHoldsEveryMeaningWithASeparatorAfterDontImport)
{
    ORVFileImportTabularDataSetupTableViewController controller(columnSetupRows);
    // Not validated on purpose of this check, which is about the items and their order and not
    // about which are enabled.
    std::unique_ptr<QMenu> menu(controller.popUpMenu(DateColumn));
    QStringList titles;
    for (QAction* item : menu->actions())
        titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(titles,
              (QStringList{"Don't Import", "-", "Date", "Payee", "Category", "Note", "Amount", "Amount (By Flipping Value)", "Withdrawal",
                           "Deposit", "Number"}));
    for (QAction* item : menu->actions())
        EXPECT_TRUE(item->shortcut().isEmpty());
}

// There are two orders to keep apart: tableColumnTypes follows the columns as they appear on
// screen, columnTypesForTableRows the positions in the file. Dragging may change only the first,
// or the codes would be applied to the wrong fields.
TEST(TabularColumnSetup, AMovedColumnKeepsTheCodesOfItsPosition)
{
    ORVFileImportTabularDataSetupTableViewController controller(columnSetupRows);
    controller.tableView();
    controller.popupChanged(DateColumn, ORVCTabularColumnDate);
    controller.popupChanged(PayeeColumn, ORVCTabularColumnPayee);
    controller.popupChanged(WithdrawalColumn, ORVCTabularColumnAmount);
    const QList<int> before = controller.columnTypesForTableRows();
    EXPECT_EQ(controller.tableColumnTypes(), (QList<int>{1, 2, 5, 0}));

    // Section 0 goes to place 2, so the screen order 1, 2, 5, 0 becomes 2, 5, 1, 0.
    controller.headerView()->moveSection(0, 2); // Date dragged after Amount
    EXPECT_EQ(controller.tableColumnTypes(), (QList<int>{2, 5, 1, 0}));
    EXPECT_EQ(controller.columnTypesForTableRows(), before);
}

// Shows the table on screen, since the mouse tests need a header that is laid out and has real
// section rectangles to click in.
class ColumnSetupClicks : public testing::Test {
protected:
    void SetUp() override
    {
        table = controller.tableView();
        table->resize(640, 220);
        table->show();
        // Clicks sent before the window is up could miss their sections, so a window that never
        // appears fails the setup.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table));
    }
    void TearDown() override { table->close(); }

    ORVFileImportTabularDataSetupTableViewController controller{columnSetupRows};
    // Set in SetUp from the controller; the fixture closes the view but does not delete it.
    QTableView* table = nullptr;
};

// The strip along a section's edges does not open the menu. Two pixels in from either edge is
// still within it, three pixels from the left is the first place that opens.
TEST_F(ColumnSetupClicks, AClickInsideTheHeaderOpensTheValidatedMenuNearAnEdgeItDoesNot)
{
    ORVPopUpTableHeaderView* header = controller.headerView();
    const QRect payee = header->sectionRect(PayeeColumn);
    // Keeps the section wide enough for the clicks near its two edges to be well apart.
    ASSERT_GT(payee.width(), 20);

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(payee.left() + 2, payee.center().y()));
    EXPECT_EQ(controller.openMenu(), nullptr);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(payee.right() - 2, payee.center().y()));
    EXPECT_EQ(controller.openMenu(), nullptr);

    // Chosen on the other column before the click, so that the menu opened on Payee shows whether
    // it was validated on opening.
    controller.popupChanged(DateColumn, ORVCTabularColumnDate);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(payee.left() + 3, payee.center().y()));
    QMenu* menu = controller.openMenu();
    ASSERT_NE(menu, nullptr);
    // Starts as true so that a menu without any Date item fails the check too.
    bool dateEnabled = true;
    for (QAction* item : menu->actions()) {
        if (item->data().toInt() == ORVCTabularColumnDate && !item->isSeparator())
            dateEnabled = item->isEnabled();
    }
    EXPECT_FALSE(dateEnabled);
    apptest::renderWidget(menu, QStringLiteral("ImportExport/column-picker-menu"));

    // Choosing an item sets the column's meaning.
    for (QAction* item : menu->actions()) {
        if (item->data().toInt() == ORVCTabularColumnPayee && !item->isSeparator())
            item->trigger();
    }
    // Triggering an action from code does not close its menu, so it is closed here.
    menu->close();
    // Stops the test before at(1) could reach past the end of a list that is too short.
    ASSERT_GE(controller.columnTypesForTableRows().size(), 2) << "the payee column second";
    EXPECT_EQ(controller.columnTypesForTableRows().at(1), int(ORVCTabularColumnPayee));
}

// Amount (By Flipping Value) has the longest title in the menu, which makes it the hardest one to
// fit into its section.
TEST_F(ColumnSetupClicks, PictureOfTheTableWithMeaningsChosen)
{
    apptest::renderWidget(table, QStringLiteral("ImportExport/column-picker-initial"));
    controller.popupChanged(DateColumn, ORVCTabularColumnDate);
    controller.popupChanged(PayeeColumn, ORVCTabularColumnPayee);
    controller.popupChanged(WithdrawalColumn, ORVCTabularColumnAmountByFlippingValue);
    controller.popupChanged(DepositColumn, ORVCTabularColumnDeposit);
    ORVPopUpTableHeaderView* header = controller.headerView();
    // Every meaning fits its section.
    for (int column = 0; column < 4; ++column)
        EXPECT_GE(header->sectionSize(column), header->sectionSizeFromContents(column).width()) << column;
    apptest::renderWidget(table, QStringLiteral("ImportExport/column-picker-chosen"));
}

// Each row is as tall as fitting its texts and its number makes it, shown and before: plain rows
// share one measure, rows with a line break, text in another script or no text at all have their own.
TEST(TabularColumnSetup, RowsAreAsTallAsTheirTexts)
{
    // Row 2 has two lines and row 5 has three, as \r\n is a single break. Row 3 is blank, row 4 is
    // in another script, and row 6 has an accented letter.
    const QList<QStringList> rows = {
        {"Date", "Payee", "Amount"},
        {"01/02/2021", "Corner Shop", "5.00"},
        {"01/03/2021", "Two\nlines", "6.00"},
        {"", "", ""},
        {"01/04/2021", "\u6771\u4eac\u5546\u5e97", "7.00"},
        {"01/05/2021", "Three\r\nline\nnote", "8.00"},
        {"01/06/2021", "Caf\u00e9", "9.00"},
    };
    ORVFileImportTabularDataSetupTableViewController controller(rows);
    QTableView* table = controller.tableView();
    QTableView fitted; // the same rows fitted one by one
    // Shares the controller's model but has its header measure each row by its contents, which
    // makes it the reference for the heights. Word wrap has to be off as in the options below,
    // since wrapped text would give other heights. Declared after the controller, it is destroyed
    // while the model still exists.
    fitted.setModel(controller.model());
    fitted.setWordWrap(false);
    fitted.setAlternatingRowColors(true);
    fitted.verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Compares each row with the reference. The ASSERT leaves only this lambda when it fails, so
    // the test itself goes on.
    const auto expectFitted = [&](const char* when) {
        ASSERT_EQ(table->model()->rowCount(), int(rows.size()));
        for (int row = 0; row < int(rows.size()); ++row)
            EXPECT_EQ(table->rowHeight(row), fitted.rowHeight(row)) << when << " row " << row;
        // Without these two, the views could agree on one height for all rows and still pass: two
        // lines must be taller than one, and three taller than two.
        EXPECT_GT(table->rowHeight(2), table->rowHeight(1)) << when;
        EXPECT_GT(table->rowHeight(5), table->rowHeight(2)) << when;
    };
    expectFitted("made");
    // Both views get a font half as large again, so heights measured for the first font and kept
    // would no longer match the reference.
    QFont larger = table->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    table->setFont(larger);
    fitted.setFont(larger);
    table->resize(640, 320);
    table->show();
    fitted.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table));
    expectFitted("shown in a larger font");
    apptest::renderWidget(table, QStringLiteral("ImportExport/column-picker-row-heights"));
    table->close();
}

// Sets up a step with its own session and document, a presenter that records alerts so a test can
// read them, and no remembered column choice.
class ColumnPickerStepTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The presenter is shared by the whole program, so the one before is kept and put back in
        // TearDown for the tests that follow.
        previous = ORVMSheetPresenter::setShared(presenter);
        session = ORVMAssistantSession::create(QUrl(), QUrl());
        document = std::make_shared<ORVCTabularDataDocument>();
        document->setRows(columnSetupRows);
        // Also serves as a marker: if the document still has these two codes after continuing,
        // nothing was stored.
        document->setColumnCodes({5, 5}); // left by an earlier file
        // The session data object is a temporary that ends with this line; the document reaches
        // the step through the session.
        ORVFileImportSessionData(*session).setTabularDataDocument(document);
        step = std::make_shared<ORVFileImportTabularDataColumnPickerStep>(QVariantMap());
        step->setSession(session);
        // A choice remembered from another test or an earlier run would take the place of the
        // heading guesses. TearDown removes what this test has stored.
        orv::UserDefaults::standard().removeObjectForKey(ORVFileImportCSVColumnCodesDefault);
    }
    void TearDown() override
    {
        step->setSession(nullptr);
        ORVMSheetPresenter::setShared(previous);
        orv::UserDefaults::standard().removeObjectForKey(ORVFileImportCSVColumnCodesDefault);
    }

    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previous;
    ORVMAssistantSessionPtr session;
    ORVTabularDataDocumentRef document;
    std::shared_ptr<ORVFileImportTabularDataColumnPickerStep> step;
};

// Continuing without a date column must leave the document as it was, with its old codes 5, 5 in
// place.
TEST_F(ColumnPickerStepTest, NoDateColumnShowsTheAlertAndStoresNothing)
{
    ORVFileImportTabularDataSetupTableViewController* controller = step->makeTableViewController();
    // The file's headings name the columns to begin with.
    EXPECT_EQ(controller->tableColumnTypes(), (QList<int>{1, 2, 7, 8}));
    // The guess has already made this the date column, so it has to be taken away to reach the
    // alert.
    controller->popupChanged(DateColumn, ORVCTabularColumnDontImport);
    step->continueForward();
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("Date column not selected")});
    EXPECT_EQ(document->columnCodes(), (QList<int>{5, 5}));
}

// Starts from the guesses 1, 2, 7, 8 and clears Payee and Withdrawal. Deposit is table column 3
// but position 4, which gives 1, 0, 0, 0, 8, 0 for the six positions.
TEST_F(ColumnPickerStepTest, ADateColumnHandsOnTheCodesOfEveryPosition)
{
    ORVFileImportTabularDataSetupTableViewController* controller = step->makeTableViewController();
    controller->popupChanged(PayeeColumn, ORVCTabularColumnDontImport);
    controller->popupChanged(WithdrawalColumn, ORVCTabularColumnDontImport);
    controller->popupChanged(DateColumn, ORVCTabularColumnDate);
    controller->popupChanged(DepositColumn, ORVCTabularColumnDeposit);
    step->continueForward();
    EXPECT_TRUE(presenter->alerts.isEmpty());
    EXPECT_EQ(document->columnCodes(), (QList<int>{1, 0, 0, 0, 8, 0}));
    // The heading line counts as a row, so the first transaction's date is at 1 and not at 0.
    EXPECT_EQ(document->dateStrings().value(1), QStringLiteral("01/02/2021"));
}

// The step goes by the placeholder's identifier: only "column-picker" makes it create a table, and
// any other placeholder stays without a view.
TEST_F(ColumnPickerStepTest, TheColumnPickerPlaceholderShowsTheTableOthersAreLeftAlone)
{
    ORVMLayoutPlaceholderPrimitive other;
    other.setIdentifier(QStringLiteral("something-else"));
    step->configurePrimitive(&other, 0);
    EXPECT_EQ(other.view(), nullptr);
    EXPECT_EQ(step->tableViewController(), nullptr);

    {
        ORVMLayoutPlaceholderPrimitive picker;
        picker.setIdentifier(QStringLiteral("column-picker"));
        step->configurePrimitive(&picker, 0);
        ASSERT_NE(step->tableViewController(), nullptr);
        EXPECT_EQ(picker.view(), step->tableViewController()->tableView());
        EXPECT_EQ(step->tableViewController()->tableView()->model()->rowCount(), 5);
        // Done while the placeholder is still alive; after this call the step no longer holds a
        // controller.
        step->deconfigurePrimitive(&picker, 0);
        EXPECT_EQ(step->tableViewController(), nullptr);
    } // the placeholder's view goes with it, once
}

// Headings a bank writes, and the meaning each suggests.
TEST(TabularColumnGuesses, HeadingsSuggestTheirMeanings)
{
    // The cases cover more than plain names: capitals and outer spaces, an underscore between
    // words, a currency in brackets, and a # sign. A heading that suggests nothing, or an empty
    // one, gives "Don't Import".
    const QList<std::pair<const char*, int>> cases = {
        {"Date", ORVCTabularColumnDate},
        {"Posted Date", ORVCTabularColumnDate},
        {"Transaction_Date", ORVCTabularColumnDate},
        {"Payee", ORVCTabularColumnPayee},
        {"Description", ORVCTabularColumnPayee},
        {"Merchant", ORVCTabularColumnPayee},
        {"Category", ORVCTabularColumnCategory},
        {"Memo", ORVCTabularColumnNote},
        {"Notes", ORVCTabularColumnNote},
        {" AMOUNT ", ORVCTabularColumnAmount},
        {"Amount (USD)", ORVCTabularColumnAmount},
        {"Debit", ORVCTabularColumnWithdrawal},
        {"Money Out", ORVCTabularColumnWithdrawal},
        {"Credit", ORVCTabularColumnDeposit},
        {"Paid in", ORVCTabularColumnDeposit},
        {"Check Number", ORVCTabularColumnNumber},
        {"Check #", ORVCTabularColumnNumber},
        {"Num", ORVCTabularColumnNumber},
        {"Balance", ORVCTabularColumnDontImport},
        {"", ORVCTabularColumnDontImport},
    };
    for (const auto& [heading, code] : cases)
        EXPECT_EQ(orvTabularCodeForHeading(QString::fromUtf8(heading)), code) << heading;
}

TEST(TabularColumnGuesses, AHeadingsRowNamesEachMeaningOnceAndTheAmountLeavesDebitAndCreditOut)
{
    const QList<QStringList> rows = {{"Date", "Description", "Debit", "Credit", "Amount", "Memo", "Date"},
                                     {"01/02/2021", "Corner Shop", "5.00", "", "-5.00", "", "01/02/2021"}};
    // Debit and Credit would be 7 and 8 on their own but give way to the Amount column. The second
    // Date stays at 0 because the first one has already taken that meaning.
    EXPECT_EQ(orvGuessedTabularColumnCodes(rows, 7), (QList<int>{1, 2, 0, 0, 5, 4, 0}));
    // A first row holding figures is a transaction, not headings: nothing is guessed.
    EXPECT_EQ(orvGuessedTabularColumnCodes(rows.mid(1), 7), (QList<int>(7, 0)));
    // Both tables have seven columns, yet a choice made for the one with headings must not be
    // found for the one without.
    EXPECT_NE(orvTabularShapeKey(rows, 7), orvTabularShapeKey(rows.mid(1), 7));
}

// What the user chose is kept for the next file of the same shape (its headings, else its number
// of columns), and only for it.
TEST_F(ColumnPickerStepTest, TheChoiceIsRememberedForTheNextFileOfTheSameShape)
{
    // The guesses are 1, 2, 0, 7, 8, 0 by position; the three changes below turn them into 1, 4,
    // 0, 0, 5, 0, which cannot be mistaken for a guess.
    ORVFileImportTabularDataSetupTableViewController* controller = step->makeTableViewController();
    controller->popupChanged(PayeeColumn, ORVCTabularColumnNote);
    controller->popupChanged(WithdrawalColumn, ORVCTabularColumnDontImport);
    controller->popupChanged(DepositColumn, ORVCTabularColumnAmount);
    step->continueForward();
    ASSERT_TRUE(presenter->alerts.isEmpty());

    // Gives the codes a new import of these rows would start with. Session, document and step are
    // all new, so a choice made earlier can only arrive through the stored defaults.
    const auto startingCodes = [&](const QList<QStringList>& rows) {
        auto nextSession = ORVMAssistantSession::create(QUrl(), QUrl());
        auto nextDocument = std::make_shared<ORVCTabularDataDocument>();
        nextDocument->setRows(rows);
        ORVFileImportSessionData(*nextSession).setTabularDataDocument(nextDocument);
        auto next = std::make_shared<ORVFileImportTabularDataColumnPickerStep>(QVariantMap());
        next->setSession(nextSession);
        // The codes are copied out before the session is taken from the step, while the controller
        // is still in use.
        const QList<int> codes = next->makeTableViewController()->columnTypesForTableRows();
        next->setSession(nullptr);
        return codes;
    };
    // Next month's file: the same headings, other rows.
    EXPECT_EQ(startingCodes({columnSetupRows.first(), {"07/05/2021", "Bakery", "", "3.10", "", ""}}), (QList<int>{1, 4, 0, 0, 5, 0}));
    // Other headings: what they suggest.
    EXPECT_EQ(startingCodes({{"Date", "Payee", "", "Amount", "", ""}, {"07/05/2021", "Bakery", "", "3.10", "", ""}}),
              (QList<int>{1, 2, 0, 5, 0, 0}));

    // Files without headings are known by their number of columns.
    auto plain = std::make_shared<ORVCTabularDataDocument>();
    // Dropping the headings leaves a first row with a date and an amount, which is not taken for
    // headings. The widest row still has six fields.
    plain->setRows(columnSetupRows.mid(1));
    // The same step goes on with another document: it looks the document up in the session again
    // when the next controller is made.
    ORVFileImportSessionData(*session).setTabularDataDocument(plain);
    controller = step->makeTableViewController();
    // Round brackets make a list of six zeros; braces would make a list of the two numbers 6 and
    // 0.
    EXPECT_EQ(controller->columnTypesForTableRows(), (QList<int>(6, 0)));
    controller->popupChanged(DateColumn, ORVCTabularColumnDate);
    controller->popupChanged(WithdrawalColumn, ORVCTabularColumnWithdrawal);
    step->continueForward();
    // Six columns again, so the choice just stored applies: Date at position 0 and Withdrawal,
    // table column 2, at position 3. The file below has three columns and starts with nothing
    // chosen.
    EXPECT_EQ(startingCodes({{"08/05/2021", "Bakery", "", "3.10", "", ""}}), (QList<int>{1, 0, 0, 7, 0, 0}));
    EXPECT_EQ(startingCodes({{"08/05/2021", "Bakery", "3.10"}}), (QList<int>{0, 0, 0}));
}

// The keyboard alone: Tab reaches the header, Left and Right move between its sections, Up and
// Down step a column's meaning, Space opens its menu, where Return chooses.
TEST(TabularColumnSetupKeys, TabReachesTheMeaningsAndKeysChangeThem)
{
    // Without the heading line; the same four columns are still shown, because positions 2 and 5
    // are empty in the other rows as well.
    const QList<QStringList> rows = columnSetupRows.mid(1);
    ORVFileImportTabularDataSetupTableViewController controller(rows);
    // Declared after the controller and so destroyed before it, together with the table view that
    // the layout makes its child.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Gives the focus a place to start from, so that a single Tab has to lead into the header.
    auto* before = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(controller.tableView());
    // Called once the view is in the window's layout, before the window is shown and Tab is tried.
    controller.tableViewWasPlaced();
    window.resize(640, 260);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ORVPopUpTableHeaderView* header = controller.headerView();
    // An ASSERT, because the keys below are sent to the header and mean little if the focus went
    // elsewhere.
    ASSERT_EQ(QApplication::focusWidget(), header);
    EXPECT_EQ(header->focusedSection(), DateColumn);

    // From "Don't Import", Down goes to the first meaning after it, which is Date.
    QTest::keyClick(header, Qt::Key_Down);
    EXPECT_EQ(controller.model()->codeOfColumn(DateColumn), int(ORVCTabularColumnDate));
    QTest::keyClick(header, Qt::Key_Right);
    QTest::keyClick(header, Qt::Key_Down); // "Date" is taken: the next meaning
    EXPECT_EQ(controller.model()->codeOfColumn(PayeeColumn), int(ORVCTabularColumnPayee));
    // Skips taken meanings on the way up too: above Payee comes Date, which column 0 has, so the
    // step ends at "Don't Import".
    QTest::keyClick(header, Qt::Key_Up);
    EXPECT_EQ(controller.model()->codeOfColumn(PayeeColumn), int(ORVCTabularColumnDontImport));
    // Goes from the second section straight to the last, the Deposit column.
    QTest::keyClick(header, Qt::Key_End);
    EXPECT_EQ(header->focusedSection(), DepositColumn);
    apptest::renderWidget(&window, QStringLiteral("ImportExport/column-picker-keyboard-focus"));

    // Opens the menu of the focused section, so the choice below must land on the Deposit column.
    QTest::keyClick(header, Qt::Key_Space);
    QMenu* menu = controller.openMenu();
    ASSERT_NE(menu, nullptr);
    for (QAction* item : menu->actions())
        if (!item->isSeparator() && item->data().toInt() == ORVCTabularColumnDeposit)
            menu->setActiveAction(item);
    // Return chooses the item made active above, which stands in for walking down to it with the
    // arrow keys.
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(controller.model()->codeOfColumn(DepositColumn), int(ORVCTabularColumnDeposit));
    // Payee is back at 0 after Up, and the deposit code 8 sits at position 4, past the hidden
    // position 2.
    EXPECT_EQ(controller.columnTypesForTableRows(), (QList<int>{1, 0, 0, 0, 8, 0}));
}

} // namespace
