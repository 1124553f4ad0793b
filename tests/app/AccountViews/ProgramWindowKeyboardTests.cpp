// The keyboard in the program window: from the sidebar, Tab visits every control of the page once
// (on the account page the page buttons, the filter menu, the search field and the register among
// them) and comes back to where it began; Shift-Tab walks the same round the other way. The same
// holds on a report page and on a budget page. Tab into a register where nothing is selected
// selects its first row.
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "Budgets/Controllers/ORVBudgetSummaryViewController.h"
#include "Budgets/Presenters/ORVBudgetSummaryPage.h"
#include "Reports/Controllers/ORVTransactionReportViewController.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "MacOSSupport/Controls/ORVMLayoutSearchFieldPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

// What a focused widget is called in a failure message.
QString ProgramWindowKeyboardName(const QWidget* widget)
{
    // A null widget is a normal input here: a lookup that finds no control yields null, and the
    // list of expected controls is printed with such gaps in it.
    if (!widget)
        return QStringLiteral("(nothing)");
    QString name = QString::fromLatin1(widget->metaObject()->className());
    // Class, object name and label are joined, so a button of class QPushButton named "next" and
    // labelled "Done" reads QPushButton#next "Done"; the parts that are empty are left out.
    if (!widget->objectName().isEmpty())
        name += QLatin1Char('#') + widget->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(button->text());
    return name;
}

QString ProgramWindowKeyboardNames(const QList<QWidget*>& widgets)
{
    // The names keep the order of the visits, so a failed round can be read as the path the focus
    // took.
    QStringList names;
    for (const QWidget* widget : widgets)
        names << ProgramWindowKeyboardName(widget);
    return names.join(QStringLiteral(" → "));
}

// Whether the widget is a control in a row of a table that takes the keyboard (the table's keys
// and clicks reach it, not Tab), other than a field one types in.
bool ProgramWindowKeyboardInKeyboardTable(const QWidget* widget)
{
    // This comes before the walk up the parents, so a field inside a table's row still counts as a
    // stop of its own for Tab.
    if (qobject_cast<const QLineEdit*>(widget))
        return false;
    // The walk starts at the parent, so a table is not taken for a control inside itself. The
    // nearest table settles the answer: when that one takes no Tab focus, the controls in its rows
    // must be reached by Tab themselves.
    for (const QWidget* step = widget->parentWidget(); step; step = step->parentWidget())
        if (qobject_cast<const ORVMLayoutTableView*>(step))
            return step->focusPolicy() & Qt::TabFocus;
    return false;
}

// The widgets Tab should reach in the window: shown, enabled, taking focus by Tab, and not the
// inner part of a control that takes the focus for it (a proxy), a part of the window no one
// sees or a row's control in a table that takes the keyboard.
QList<QWidget*> ProgramWindowKeyboardReachable(QWidget* window)
{
    QList<QWidget*> reachable;
    // The search covers all descendants at any depth, but not the window itself.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // A widget with a focus proxy hands the focus on, so it would never show up as the focus
        // widget and would be reported as missed by Tab.
        if (!widget->isVisibleTo(window) || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
            continue;
        // A widget can count as visible to the window and still be scrolled or clipped out of
        // view; its visible region is then empty and Tab is not required to stop there.
        if (widget->visibleRegion().isEmpty() || ProgramWindowKeyboardInKeyboardTable(widget))
            continue;
        reachable << widget;
    }
    return reachable;
}

// The widgets Tab (or Shift-Tab) reaches from the focused one, until the focus comes back; empty
// when it never does within `most` presses.
QList<QWidget*> ProgramWindowKeyboardRound(Qt::Key key, int most)
{
    // The caller must have put the focus somewhere first; that widget is both the first entry of
    // the round and the mark that ends it.
    QWidget* start = QApplication::focusWidget();
    // The start is counted, so a round of n controls has n entries and takes n presses: sidebar,
    // A, B gives three entries, and the third press lands on the sidebar again.
    QList<QWidget*> round{start};
    for (int press = 0; press < most; ++press) {
        // The key goes to whichever widget has the focus now, not to the start, as a keyboard
        // would send it. Shift-Tab arrives in Qt as Key_Backtab with the Shift modifier still set.
        QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* now = QApplication::focusWidget();
        // Only the start ends the round. If the focus gets caught between two other controls, say
        // A, B, A, B, the loop runs on until its presses are used up.
        if (now == start)
            return round;
        round << now;
    }
    // A completed round holds at least its start, so an empty list can only mean that the focus
    // did not come back.
    return {};
}

// A document open in the program window, a page chosen in its sidebar.
struct ProgramWindowKeyboardWindow {
    // The harness owns the program run and the folder the packages are written to. The pointers
    // after it are borrowed from the document it opens and stay null until open() has succeeded.
    AppHarness shell;
    ORVDocument* document = nullptr;
    ORVDocumentMainViewController* main = nullptr;
    QMainWindow* window = nullptr;

    // The fatal assertions here need a function returning void, and they leave only this function.
    // Callers wrap the call in ASSERT_NO_FATAL_FAILURE so that a test stops before it uses the
    // null pointers.
    void open(const QUrl& package)
    {
        // An empty address means the package could not be written, so there is nothing to open.
        ASSERT_FALSE(package.isEmpty());
        orv::Error error;
        ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
        ASSERT_EQ(shell.controller().documents().size(), 1);
        document = shell.controller().documents().first();
        main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
        ASSERT_TRUE(main);
        window = AppHarness::mainWindowController(document)->window();
        // The size is fixed because it decides which controls have a visible region, and with that
        // which ones Tab is required to reach.
        window->resize(1000, 600);
        // Qt reports a focus widget only for the active window; without this the waits for
        // hasFocus() could not succeed.
        window->activateWindow();
    }

    QTreeView* sidebar() const { return main->sourceListController()->outlineView(); }

    // The page shown for the sidebar row titled `title`, once `ready` says it is filled.
    template <typename Page>
    Page* choose(const QString& title, const std::function<bool(Page*)>& ready)
    {
        ORVDocumentSourceListViewController* list = main->sourceListController();
        // The sidebar's rows may arrive only after events have run, so the row is awaited first. A
        // row that does not appear gives null, which the tests assert on.
        if (!processEventsUntil([&] { return apptest::findRowTitled(list->model(), title).isValid(); }))
            return nullptr;
        // The index is looked up again after the wait, since a model index should not be kept
        // while the model may change. Making it current is what brings up the page.
        sidebar()->setCurrentIndex(apptest::findRowTitled(list->model(), title));
        Page* page = nullptr;
        // The page is fetched anew on each poll: until the choice has taken effect the pane may be
        // empty or show another kind of page, for which the cast gives null.
        const bool shown = processEventsUntil([&] {
            const auto panes = main->contentViewController()->panes();
            page = panes.isEmpty() ? nullptr : dynamic_cast<Page*>(panes.first()->selectedDisplayableItemViewController());
            return page && ready(page);
        });
        // Events posted while the page filled are delivered before anyone looks at its widgets. It
        // is an EXPECT because a fatal assertion cannot stand in a function that returns a value.
        EXPECT_TRUE(apptest::waitForPostedEvents());
        // After a timeout `page` may point to a page that is not filled yet, so `shown` decides
        // and not the pointer.
        return shown ? page : nullptr;
    }

    // From the sidebar, Tab's round and Shift-Tab's: every control once, `expected` among them,
    // the same controls both ways; the round comes back.
    void expectRoundsFromTheSidebar(const QList<QWidget*>& expected)
    {
        // Both rounds are measured from here, so the sidebar is entry 0 in each of them.
        sidebar()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(processEventsUntil([&] { return sidebar()->hasFocus(); }));
        // With 80 presses allowed, a round may hold up to 80 controls, the sidebar included.
        const QList<QWidget*> round = ProgramWindowKeyboardRound(Qt::Key_Tab, 80);
        ASSERT_FALSE(round.isEmpty()) << "Tab never came back to the sidebar";
        SCOPED_TRACE(ProgramWindowKeyboardNames(round).toStdString());
        // A set drops repeats: sidebar, A, B, A has four entries but three distinct widgets, so
        // the sizes differ.
        EXPECT_EQ(QSet<QWidget*>(round.begin(), round.end()).size(), round.size()) << "each control once";
        // These are the controls the test itself names. They are checked apart from the computed
        // ones, because a control that lost its Tab focus policy would drop out of the computed
        // list without a failure.
        for (QWidget* widget : expected)
            EXPECT_TRUE(round.contains(widget)) << "not in the round: " << ProgramWindowKeyboardName(widget).toStdString();
        // The computed list covers the rest of the window, so a control that no test names is
        // still missed when Tab skips it.
        for (QWidget* widget : ProgramWindowKeyboardReachable(window))
            EXPECT_TRUE(round.contains(widget)) << "not reached by Tab: " << ProgramWindowKeyboardName(widget).toStdString();

        // The first round ended on the sidebar, so the way back starts from the same place without
        // setting the focus again.
        const QList<QWidget*> back = ProgramWindowKeyboardRound(Qt::Key_Backtab, 80);
        SCOPED_TRACE("back: " + ProgramWindowKeyboardNames(back).toStdString());
        // This is fatal because the loop below indexes both lists by the same length.
        ASSERT_EQ(back.size(), round.size()) << "Shift-Tab visits as many controls";
        // Entry 0 is the sidebar both ways, and the rest is mirrored: for sidebar, A, B, C the way
        // back is sidebar, C, B, A, so back 1 equals round 4 - 1 = 3.
        for (qsizetype step = 1; step < round.size(); ++step)
            EXPECT_EQ(back.at(step), round.at(round.size() - step)) << "step " << step;
    }
};

bool ProgramWindowKeyboardRegisterReady(ORVPrimaryAccountViewController* page)
{
    // This is polled while the page is still being built, so each pointer is tested before it is
    // used; at least one line item must have arrived as well.
    return page->registerTable() && page->registerTable()->table() && page->registerTable()->numberOfLineItems() > 0;
}

// The account page's widgets: the button, menu button or field of each title or class.
template <typename Widget>
Widget* ProgramWindowKeyboardFind(QWidget* page, const QString& text = {})
{
    // The first match in the order of the child search wins. Visibility is judged relative to the
    // page, so controls of a hidden part of it are passed over.
    for (Widget* widget : page->findChildren<Widget*>()) {
        if (!widget->isVisibleTo(page))
            continue;
        // Only buttons are told apart by their text, which must match exactly. For another class
        // `text` is ignored and the first visible widget is returned.
        if constexpr (std::is_base_of_v<QAbstractButton, Widget>) {
            if (widget->text() != text)
                continue;
        }
        return widget;
    }
    return nullptr;
}

// Checking with three groceries bills and a salary, and the budget "Household" of a monthly
// groceries item.
bool ProgramWindowKeyboardBudgetBook(ORVCAccountingContext& context, orv::Error* error)
{
    const auto moc = context.managedObjectContext();
    const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
    const auto checking = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, QStringLiteral("Checking"),
                                                                             false, usd, QString(), moc, error);
    const auto groceries = ORVCAccountingAccountBase::insertNewAccountOfClass(
        ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Groceries"), false, nullptr, QString(), moc, error);
    const auto salary = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassIncomeCategory, nullptr,
                                                                           QStringLiteral("Salary"), false, nullptr, QString(), moc, error);
    // All three accounts are checked before any is used, as the transactions and the budget item
    // below need them.
    if (!checking || !groceries || !salary)
        return false;
    // The transactions fall on days 1 to 4 of the current month, which every month has.
    const QDate today = QDate::currentDate();
    const auto booked = [&](int day, const char* amount, const std::shared_ptr<ORVCAccountingAccountBase>& category) {
        const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc));
        if (!transaction)
            return false;
        // The amounts are given as text and parsed as decimals, so 45.10 does not pass through a
        // binary fraction.
        const orv::Decimal value = orv::Decimal::fromString(QString::fromLatin1(amount));
        // Noon keeps the moment half a day away from the neighbouring dates.
        const orv::Date date = orv::Date::fromQDateTime(QDateTime(QDate(today.year(), today.month(), day), QTime(12, 0)));
        transaction->beginEditing();
        // The chain stops at the first setter that fails. The sign picks the type: "-120.00"
        // becomes a withdrawal, "2000" a deposit.
        bool made = transaction->setCurrency(usd, error) && transaction->setDate(date, error)
            && transaction->setTransactionType(
                transactionTypeForBaseType(context, value.isNegative() ? ORVCAccountingBaseTypeWithdrawal : ORVCAccountingBaseTypeDeposit),
                error);
        const auto bank = transaction->insertNewLineItem();
        bank->setAccount(checking);
        const auto side = transaction->insertNewLineItem();
        side->setAccount(category);
        // The two sides cancel out: for "-120.00" checking gets -120.00 and the category +120.00.
        made = made && bank->setAccountAmount(value, error) && side->setAccountAmount(value.negated(), error);
        // endEditing() stands first so that it runs even when a setter failed; the other way round
        // a failure would leave the edit begun above open.
        return transaction->endEditing() && made;
    };
    // Four transactions give the register more than two rows, which the selection test needs for
    // its third row.
    if (!booked(1, "2000", salary) || !booked(2, "-120.00", groceries) || !booked(3, "-45.10", groceries) || !booked(4, "-8.99", groceries))
        return false;
    const auto budget = ORVCAccountingBudget::insertNewBudgetWithName(QStringLiteral("Household"), false, usd,
                                                                      ORVCAccountingFiscalBoundary(), QString(), moc, error);
    // The item starts in the year 2000, long before the current month in which the transactions
    // are booked.
    const orv::Date from = orv::Date::fromQDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    return budget
        && budget->setBudgetItemWithAccountID(groceries->uniqueID(), orv::Decimal::fromString(QStringLiteral("-400")), std::nullopt,
                                              ORVCAccountingBudgetIntervalMonth, from, std::nullopt, error);
}

QUrl ProgramWindowKeyboardBudgetPackage(const QString& folder)
{
    orv::Error error;
    const QUrl package =
        apptest::writeProgramPackage(folder, QStringLiteral("KeyboardBudget.tallora"), ProgramWindowKeyboardBudgetBook, &error);
    // A failure is only recorded here and the empty address is handed on; open() then stops the
    // test on it.
    EXPECT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    return package;
}

} // namespace

TEST(ProgramWindowKeyboard, TabVisitsEveryControlOfTheAccountPageOnceAndComesBack)
{
    ProgramWindowKeyboardWindow fixture;
    ASSERT_NO_FATAL_FAILURE(fixture.open(SourceListBook::makePackage(fixture.shell.folder.path(), QStringLiteral("Keyboard"))));
    auto* page = fixture.choose<ORVPrimaryAccountViewController>(SourceListBook::checking, ProgramWindowKeyboardRegisterReady);
    ASSERT_TRUE(page);
    QWidget* view = page->view();
    // Lookups that find nothing leave a null in the list, and the assertion below catches them all
    // at once, with "(nothing)" standing at the place of each missing control.
    QList<QWidget*> expected{page->registerTable()->table()->tableView(), ProgramWindowKeyboardFind<ORVMLayoutSearchField>(view)};
    for (const QString& title :
         {QStringLiteral("Register"), QStringLiteral("Statements"), QStringLiteral("Summary"), QStringLiteral("Transactions")})
        expected << ProgramWindowKeyboardFind<QAbstractButton>(view, title);
    ASSERT_FALSE(expected.contains(nullptr)) << ProgramWindowKeyboardNames(expected).toStdString();
    fixture.expectRoundsFromTheSidebar(expected);
}

TEST(ProgramWindowKeyboard, SpaceOnAPageButtonReachedByTabPressesIt)
{
    ProgramWindowKeyboardWindow fixture;
    ASSERT_NO_FATAL_FAILURE(fixture.open(SourceListBook::makePackage(fixture.shell.folder.path(), QStringLiteral("Keyboard"))));
    auto* page = fixture.choose<ORVPrimaryAccountViewController>(SourceListBook::checking, ProgramWindowKeyboardRegisterReady);
    ASSERT_TRUE(page);
    QAbstractButton* statements = ProgramWindowKeyboardFind<QAbstractButton>(page->view(), QStringLiteral("Statements"));
    ASSERT_TRUE(statements);
    fixture.sidebar()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(processEventsUntil([&] { return fixture.sidebar()->hasFocus(); }));
    // The button is reached by key presses instead of setFocus(), so the test also shows that Tab
    // leads there. The limit ends the loop if it does not.
    for (int press = 0; press < 20 && QApplication::focusWidget() != statements; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), statements);
    // The focused page button shows its focus.
    EXPECT_FALSE(apptest::renderWidget(fixture.window, QStringLiteral("AccountViews/keyboard-page-button-focused")).picture.isEmpty());
    QTest::keyClick(statements, Qt::Key_Space);
    // The pages are counted from 0, so index 1 is the second one, the statements.
    EXPECT_TRUE(processEventsUntil([&] { return page->selectedAspectIndex() == 1; })) << "the statements are shown";
}

TEST(ProgramWindowKeyboard, TabIntoARegisterWithoutASelectionSelectsItsFirstRowAndKeepsAnotherSelection)
{
    ProgramWindowKeyboardWindow fixture;
    ASSERT_NO_FATAL_FAILURE(fixture.open(ProgramWindowKeyboardBudgetPackage(fixture.shell.folder.path())));
    auto* page = fixture.choose<ORVPrimaryAccountViewController>(QStringLiteral("Checking"), ProgramWindowKeyboardRegisterReady);
    ASSERT_TRUE(page);
    const std::shared_ptr<ORVMLayoutTablePrimitive> table = page->registerTable()->table();
    ORVMLayoutTableView* register_ = table->tableView();
    auto* search = ProgramWindowKeyboardFind<ORVMLayoutSearchField>(page->view());
    ASSERT_TRUE(search);
    // Row index 2 is selected below, so at least three rows must exist.
    ASSERT_GT(table->numberOfRows(), 2u);

    struct Case {
        const char* name;
        std::optional<quint64> selectedBefore;
        quint64 selectedAfter;
    };
    // Rows count from 0. With no selection, entering the register selects row 0; with row 2
    // selected beforehand, row 2 has to survive the entry.
    const Case cases[] = {{"nothing selected", std::nullopt, 0}, {"the third row selected", 2, 2}};
    for (const Case& example : cases) {
        SCOPED_TRACE(example.name);
        // The selection is set before the focus moves to the search field, so it is in place when
        // Tab enters the register. In the second case the register still has the focus from the
        // first, and the search field takes it away.
        table->setSelectedRowIndexes(example.selectedBefore ? ORVCLayoutIndexSet{quint64(*example.selectedBefore)} : ORVCLayoutIndexSet{});
        search->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(processEventsUntil([&] { return search->hasFocus(); }));
        for (int press = 0; press < 10 && QApplication::focusWidget() != register_; ++press)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), register_);
        const auto selected = table->selectedRowIndexes();
        // The size is checked fatally, since reading the first element of an empty selection would
        // be undefined.
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(*selected.begin(), example.selectedAfter);
    }
}

TEST(ProgramWindowKeyboard, TabVisitsEveryControlOfAReportPageOnceAndComesBack)
{
    ProgramWindowKeyboardWindow fixture;
    const QUrl package = SourceListBook::makePackage(fixture.shell.folder.path(), QStringLiteral("KeyboardReport"));
    ASSERT_NO_FATAL_FAILURE(fixture.open(package));
    // A transaction report of every account over all time, saved as a person's edit would be.
    auto configuration = std::make_shared<ORVCAccountingReportTransactionSpendingConfiguration>();
    configuration->setDestinationAccounts(nullptr);
    configuration->setReportAcrossEntireDateRange(true);
    const QString name = QStringLiteral("All Activity");
    const auto definition = std::make_shared<ORVCAccountingReportDefinition>(name, ORVCAccountingTransactionReportType, configuration);
    const auto context = fixture.document->accountingContext();
    bool inserted = false;
    // The block has finished when this call returns, so capturing locals by reference is sound and
    // `inserted` can be read right after.
    context->performBlockAndWait(
        [&] { inserted = reportContextExtension(*context)->insertOrUpdateReportWithDefinition(definition, true) != nullptr; });
    ASSERT_TRUE(inserted);
    orv::Error error;
    ASSERT_TRUE(context->commitChanges(&error)) << error.localizedDescription().toStdString();

    // The sidebar row is found by the report's name, and the page counts as filled once it has
    // line item containers.
    auto* page = fixture.choose<ORVTransactionReportViewController>(
        name, [](ORVTransactionReportViewController* report) { return !report->lineItemContainers().isEmpty(); });
    ASSERT_TRUE(page);
    // The report's rows are one table, which takes the keyboard; its rows' controls are its own.
    auto* table = page->view()->findChild<ORVMLayoutTableView*>();
    ASSERT_TRUE(table);
    fixture.expectRoundsFromTheSidebar({table});
}

TEST(ProgramWindowKeyboard, TabVisitsEveryControlOfABudgetPageOnceAndComesBack)
{
    ProgramWindowKeyboardWindow fixture;
    ASSERT_NO_FATAL_FAILURE(fixture.open(ProgramWindowKeyboardBudgetPackage(fixture.shell.folder.path())));
    // Results alone are not enough: the page must also have finished refreshing, so that the
    // buttons collected below belong to its settled state.
    auto* page = fixture.choose<ORVBudgetSummaryViewController>(QStringLiteral("Household"), [](ORVBudgetSummaryViewController* budget) {
        return budget->page().hasResults() && !budget->refreshInProgress();
    });
    ASSERT_TRUE(page);
    QList<QWidget*> expected;
    // The buttons are gathered from the page by rule, not by title. A control in the rows of a
    // table that takes the keyboard is left out, as Tab is not meant to stop there.
    for (QAbstractButton* button : page->view()->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(page->view()) && button->isEnabled() && (button->focusPolicy() & Qt::TabFocus)
            && !ProgramWindowKeyboardInKeyboardTable(button))
            expected << button;
    // An empty list would let the check of the expected controls pass without testing anything.
    EXPECT_FALSE(expected.isEmpty()) << "the budget page shows its period buttons";
    fixture.expectRoundsFromTheSidebar(expected);
}
