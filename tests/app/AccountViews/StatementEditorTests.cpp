// The statement sheet over a small book: sizes and dates, Next and its required values, checking
// off with the totals, deletions deferred to Save, Save as one commit (and a failed one), Cancel,
// the search, edits inside the sheet and the geometry of the two views; pictures of both views.
#include "AccountViews/Controllers/ORVStatementEditorListSource.h"
#include "AccountViews/Controllers/ORVStatementEditorWindowController.h"
#include "AccountViews/Presenters/ORVPersistedStatementEditorSettings.h"
#include "AccountViews/Presenters/ORVPrimaryAccountStatementListReads.h"
#include "AccountViews/Presenters/ORVStatementEditorSession.h"
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Controllers/ORVTransactionEditorSheet.h"
#include "TransactionEntry/Public/ORVTransactionEntryEditing.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestLayoutFaults.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "app/TransactionEntry/RegisterTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Controls/ORVMLayoutToggleButtonPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"
#include "platform/Calendar.h"
#include "platform/store/ManagedObjectContext.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using registertest::day;
using registertest::dec;

namespace {

// Log lines of the program (the soft check's among them) while a test runs.
struct StatementEditorLogCapture {
    // The handler is a plain function pointer and can hold no state, so the captured lines live in
    // a static list. Two captures alive at once would therefore share it, and starting the second
    // would empty what the first had gathered.
    static inline QStringList lines;
    QtMessageHandler previous;
    StatementEditorLogCapture()
    {
        lines.clear();
        // The lambda captures nothing, which is what lets it convert to Qt's handler type. While
        // it is installed, a message goes into the list and is not passed on to the previous
        // handler, so a test has to print the lines itself when it wants them in a failure.
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) { lines << line; });
    }
    // Puts back the handler found at construction. Keep a capture in its own block so that the
    // output of later steps reaches the usual handler again.
    ~StatementEditorLogCapture() { qInstallMessageHandler(previous); }
};

// The checking account of a small book: a deposit and a withdrawal cleared, a withdrawal not
// cleared, a split withdrawal, two checks, a deposit of the check type and a line item already on
// an older statement; a new statement for March whose stored end is the first of April.
struct StatementBook {
    registertest::Book book;
    ORVCAccountingTransactionTypeRef checkType;
    ORVCAccountingLineItemRef salary, rent, groceries, split, check1, check2, checkDeposit, older;
    // This statement owns the line item titled Opening. It makes sure that there is a row of the
    // same account which a sheet over the other statement must leave out.
    std::shared_ptr<ORVCAccountingStatement> olderStatement;
    std::shared_ptr<ORVCAccountingStatement> statement;
    // Stands in for the shared sheet presenter: it records the titles of alerts and the texts of
    // errors in order, and answers questions from alertAnswers. Its lists live as long as the
    // book, so a test that raises several alerts sees them add up.
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;

    StatementBook()
    {
        // The presenter is shared by the whole process, so the one found here is kept and handed
        // back in the destructor. The swap comes before any sheet is opened; alerts raised by the
        // tests then go to the scripted presenter and need no person to answer them.
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        // With no animation, switching between the two views has its final geometry as soon as the
        // call returns. The geometry test reads sizes directly after the switch and depends on
        // this.
        ORVStatementEditorWindowController::setAnimationDuration(0);
        ORVTransactionEntryLayoutElements::registerLayoutElements();
        ORVTransactionEntryEditing::installEditEntryPoint();
        checkType = transactionTypeForBaseType(*book.context, ORVCAccountingBaseTypeCheck);
        older = book.book(book.checking, book.salary, "100", day(1, 9), QStringLiteral("Opening"));
        salary = book.book(book.checking, book.salary, "1000", day(2), QStringLiteral("Salary"));
        rent = book.book(book.checking, book.rent, "-400", day(3), QStringLiteral("Rent"));
        groceries = book.book(book.checking, book.groceries, "-55.25", day(4), QStringLiteral("Corner Market"));
        // One transaction with two opposite lines, -30 and -20, yet a single line on the checking
        // account. The list therefore shows one row for it, while deleting it can mean either that
        // line or the whole transaction.
        split = book.book(book.checking, {book.groceries, book.dining}, {"-30", "-20"}, day(5), QStringLiteral("Market and Diner"));
        check1 = book.book(book.checking, {book.rent}, {"-75"}, day(6), QStringLiteral("Plumber"), checkType);
        check2 = book.book(book.checking, {book.rent}, {"-25"}, day(7), QStringLiteral("Window cleaner"), checkType);
        // A positive amount with the check type. It separates counting by type from counting by
        // type and sign: a total that looked at the type alone would take these 60 for a check.
        checkDeposit = book.book(book.checking, {book.salary}, {"60"}, day(8), QStringLiteral("Refund by check"), checkType);
        orv::Error error;
        // These two are the rows that initial option 2 is expected to check off. The other rows
        // start uncleared, so a cleared flag seen on them later must come from checking them off.
        for (const auto& cleared : {salary, rent})
            EXPECT_TRUE(cleared->setCleared(true, &error));
        const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking);
        const orv::Calendar calendar = book.context->contextCalendar();
        // The older period runs from 28 days before day 1 up to the start of day 2, which is also
        // where the newer statement begins. The stored end is exclusive, so the two periods touch
        // without sharing a day.
        olderStatement =
            ORVCAccountingStatement::insertNewStatementForAccount(account, calendar.startOfDay(day(1).addingTimeInterval(-86400.0 * 28)),
                                                                  calendar.startOfDay(day(2)), QString(), book.moc(), &error);
        // Belonging to another statement is what keeps this line item out of the sheet's list.
        // Seven of the eight booked line items remain, the number that other tests count on.
        EXPECT_TRUE(older->setStatement(olderStatement, &error));
        // No balances are given here, so the statement starts without them. The test of Cancel
        // relies on this when it expects the stored beginning balance to be still absent.
        statement = ORVCAccountingStatement::insertNewStatementForAccount(account, calendar.startOfDay(day(2)),
                                                                          calendar.startOfDay(day(32)), QString(), book.moc(), &error);
        EXPECT_TRUE(statement) << error.debugDescription().toStdString();
        // Saving here leaves the opener's context without pending changes. Many tests later ask
        // hasChanges() to prove that work in the sheet stayed there; without this save the setup
        // itself would make those checks fail.
        EXPECT_TRUE(book.save());
    }
    // Undoes the two process-wide changes of the constructor, so that a later test in the same run
    // does not meet this book's scripted presenter or a duration of zero.
    ~StatementBook()
    {
        ORVMSheetPresenter::setShared(previousPresenter);
        ORVStatementEditorWindowController::setAnimationDuration(300);
    }
};

// Gives a date in the short form without a time. Tests both compare it with the date fields and
// type it into them, so it has to agree with the form that the fields show and read.
QString statementEditorTestDateText(const orv::Date& date)
{
    ORVFDateFormatter formatter;
    formatter.setDateStyle(orv::DateFormatter::Style::Short);
    formatter.setTimeStyle(orv::DateFormatter::Style::None);
    return formatter.stringFromDate(date);
}

// The sheet open on a window over the book's statement.
struct StatementSheet {
    // A reference, not a copy: the book must be declared before the sheet and outlive it. Tests
    // that look at the book after the sheet is gone put the sheet in an inner block.
    StatementBook& data;
    QWidget window;
    // A guarded pointer, because Qt may destroy the sheet before this struct ends. It then reads
    // as null instead of pointing at a dead widget.
    QPointer<ORVStatementEditorWindowController> sheet = new ORVStatementEditorWindowController;
    // Stays empty until the sheet calls its completion. Tests use an empty value as proof that the
    // sheet is still open, and the value itself to tell Save from Cancel.
    std::optional<int> endCode;
    int confirmations = 0;
    std::deque<std::pair<bool, bool>> confirmationAnswers; // cancelled, whole transactions

    // The confirmation and the completion given in open() both capture this object's address, so
    // it must stay where it was built while the sheet lives. Passing false leaves the sheet with
    // no confirmation, the case in which deletion must be refused.
    explicit StatementSheet(StatementBook& book, bool withConfirmation = true) : data(book)
    {
        window.resize(900, 700);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (withConfirmation)
            sheet->setDeleteConfirmation([this](QWidget*, const QSet<QString>&, qint64 force, const std::shared_ptr<ORVCAccountingContext>&,
                                                ORVTransactionDeleteConfirmationCompletion completion) {
                EXPECT_EQ(force, -1);
                ++confirmations;
                // Answers are used up from the front, one for a request. With none left the
                // request counts as cancelled, so a test that forgets to script an answer deletes
                // nothing by accident.
                const auto answer = confirmationAnswers.empty() ? std::pair(true, false) : confirmationAnswers.front();
                if (!confirmationAnswers.empty())
                    confirmationAnswers.pop_front();
                completion(answer.first, answer.second);
            });
    }
    // The body runs before the members are destroyed, so the sheet goes while the window still
    // exists and the window has no such child left to delete. If the sheet is gone already, the
    // pointer is null and delete does nothing.
    ~StatementSheet() { delete sheet.data(); }
    bool open()
    {
        // The completion only stores the code. Code that closes the sheet by way of a running edit
        // has to wait until a value appears here, since the call that asks for closing may return
        // earlier.
        return sheet->beginSheetModalForWindow(&window, data.statement, [this](int code) { endCode = code; });
    }
    ORVStatementEditorSession& session() { return *sheet->session(); }
    // Sets both texts as they are, without pressing Next. An empty string leaves that balance
    // missing, which is how the test of required values provokes the alert.
    void fill(const QString& beginning, const QString& ending)
    {
        sheet->beginningBalanceField()->setText(beginning);
        sheet->endingBalanceField()->setText(ending);
    }
    // Events are drained first so that pending updates reach the layout, then the layout runs,
    // then events are drained again for what the layout itself posted. Row primitives and their
    // widgets are read after this; before it the table may not have them.
    void layout()
    {
        EXPECT_TRUE(apptest::waitForPostedEvents());
        sheet->rootLayoutView()->updatePrimitiveLayoutIfNeeded();
        EXPECT_TRUE(apptest::waitForPostedEvents());
    }
    // The row of the line item in the sheet's own context.
    ORVCAccountingLineItemRef row(const ORVCAccountingLineItemRef& lineItem) { return session().lineItemForID(lineItem->uniqueID()); }
    // Reads the titles from the session, in list order and with the search applied, not from the
    // widgets. It therefore needs no layout, and it shows hidden deletions as missing titles.
    QStringList listedTitles()
    {
        QStringList titles;
        for (const auto& lineItem : session().lineItems())
            titles << lineItem->transaction()->title();
        return titles;
    }
};

TEST(StatementEditor, SizesAndDatesComeFromTheSettingsAndTheStoredEndIsTheDayAfterThePeriod)
{
    StatementBook data;
    {
        StatementSheet shown(data);
        ASSERT_TRUE(shown.open());
        EXPECT_EQ(shown.sheet->lastWindowWidth(), 616);
        EXPECT_EQ(shown.sheet->scrollViewHeight(), 302);
        EXPECT_EQ(shown.sheet->width(), 616);
        // Stored 1 April: the sheet shows the last day of March, and the first of March as the start.
        EXPECT_EQ(shown.sheet->endDateField()->text(), statementEditorTestDateText(day(31)));
        EXPECT_EQ(shown.sheet->startDateField()->text(), statementEditorTestDateText(day(2)));
        EXPECT_EQ(shown.sheet->messageString(), QStringLiteral("Enter the dates and opening and closing amounts for the statement."));
        // From 0 to 100 with nothing checked off leaves 100 missing, so Save asks its question
        // about the balance. The second button of that question saves the statement unfinished.
        shown.fill(QStringLiteral("0"), QStringLiteral("100"));
        shown.sheet->beginReconcile();
        ASSERT_TRUE(shown.sheet->isShowingFullView());
        // Nothing checked off: the statement is saved unfinished.
        data.presenter->alertAnswers = {NSAlertSecondButtonReturn};
        shown.sheet->save();
        EXPECT_EQ(shown.endCode, ORVStatementEditorSaveCode);
    }
    const orv::Calendar calendar = data.book.context->contextCalendar();
    // Saving must write back the same exclusive end that was stored. The field showed day 31; if
    // that day were stored unchanged, the period would lose its last day with every save.
    EXPECT_EQ(data.statement->endDate(), calendar.startOfDay(day(32)));
    EXPECT_EQ(data.statement->startDate(), calendar.startOfDay(day(2)));
    // The statement's own text names the same last day as the sheet showed.
    const QString range = data.statement->dateRangeString();
    EXPECT_TRUE(range.contains(QStringLiteral("31"))) << range.toStdString();
    EXPECT_FALSE(range.contains(QStringLiteral("4/1"))) << range.toStdString();

    // A saved width under the least is raised to it; the settings were written by the saved sheet.
    auto settings = persistedStatementEditorSettings(*data.book.context);
    EXPECT_EQ(settings->lastWindowWidth(), 616);
    // Both numbers lie under the least sizes: 500 against 616 for the width and 120 against 302
    // for the list. They are written to the store so that the next sheet has to correct them on
    // reading.
    settings->setLastWindowWidth(500);
    settings->setScrollViewHeight(120);
    setPersistedStatementEditorSettings(*data.book.context, *settings);
    StatementSheet again(data);
    ASSERT_TRUE(again.open());
    EXPECT_EQ(again.sheet->lastWindowWidth(), 616);
    EXPECT_EQ(again.sheet->scrollViewHeight(), 302);
}

TEST(StatementEditor, SettingsReadStrictlyAndTravelOnlyWithASavedSheet)
{
    StatementBook data;
    // Something else under the key reads as no settings.
    data.book.context->addStoreAttributes({{ORVPersistedStatementEditorSettingsDataKey, QByteArray("not an archive")}});
    // The read still returns a settings object, one with no width in it, so a caller can
    // dereference the result even when the stored bytes make no sense.
    EXPECT_FALSE(persistedStatementEditorSettings(*data.book.context)->lastWindowWidth());
    // The key must be gone before the cancelled sheet opens. The check after it looks for the key
    // itself, and the bytes planted above would make it fail whatever Cancel does.
    data.book.context->removeStoreAttributesForKeys({ORVPersistedStatementEditorSettingsDataKey});
    {
        StatementSheet cancelled(data);
        ASSERT_TRUE(cancelled.open());
        cancelled.sheet->cancel();
        EXPECT_EQ(cancelled.endCode, ORVStatementEditorCancelCode);
    }
    EXPECT_FALSE(data.book.context->fetchStoreAttributes().contains(ORVPersistedStatementEditorSettingsDataKey));
    StatementSheet saved(data);
    ASSERT_TRUE(saved.open());
    saved.fill(QStringLiteral("0"), QStringLiteral("10"));
    saved.sheet->beginReconcile();
    // Sorting by another column gives the table a sorting state that is not empty. Without this
    // step the comparison below could pass with two empty values and prove nothing.
    saved.sheet->lineItemTablePrimitive()->setSortedColumns({2}, false);
    data.presenter->alertAnswers = {NSAlertSecondButtonReturn}; // saved unfinished
    saved.sheet->save();
    const auto settings = persistedStatementEditorSettings(*data.book.context);
    EXPECT_EQ(settings->lastWindowWidth(), 616);
    EXPECT_EQ(settings->scrollViewHeight(), 302);
    EXPECT_FALSE(settings->lineItemSortingState().isEmpty());
    EXPECT_EQ(settings->lineItemSortingState(), saved.sheet->lineItemTablePrimitive()->sortingState());
}

TEST(StatementEditor, NextNeedsDatesAndBalances)
{
    StatementBook data;
    StatementSheet shown(data);
    ASSERT_TRUE(shown.open());
    // The beginning balance is there, the ending one is not. Zero written as text counts as a
    // value; an empty field does not.
    shown.fill(QStringLiteral("0"), QString());
    shown.sheet->beginReconcile();
    EXPECT_FALSE(shown.sheet->isShowingFullView());
    ASSERT_EQ(data.presenter->alerts, QStringList{QStringLiteral("Required Values Missing")});
    EXPECT_EQ(shown.sheet->confirmButton()->text(), QStringLiteral("Next"));
    // Now both balances are present and the end date is missing, so the second alert can come only
    // from the date. The presenter keeps the first alert in its list, hence a count of two below.
    shown.sheet->endDateField()->clear();
    shown.fill(QStringLiteral("0"), QStringLiteral("5"));
    shown.sheet->beginReconcile();
    EXPECT_FALSE(shown.sheet->isShowingFullView());
    EXPECT_EQ(data.presenter->alerts.size(), 2);
    shown.sheet->endDateField()->setText(statementEditorTestDateText(day(31)));
    shown.sheet->beginReconcile();
    EXPECT_TRUE(shown.sheet->isShowingFullView());
    EXPECT_EQ(shown.sheet->confirmButton()->text(), QStringLiteral("Save"));
    EXPECT_EQ(shown.sheet->messageString(),
              QStringLiteral("Check off the transactions that appear on your statement until the missing value is zero."));
    // Back keeps what was checked off.
    ASSERT_TRUE(shown.sheet->toggleReconciledStatementForLineItems({shown.row(data.rent)}));
    // Going back changes the view but keeps the same session, so the line item checked off before
    // is still checked off there.
    shown.sheet->editDetails();
    EXPECT_FALSE(shown.sheet->isShowingFullView());
    EXPECT_TRUE(shown.session().isCheckedOff(*shown.row(data.rent)));
}

TEST(StatementEditor, NextChecksOffByTheInitialOption)
{
    struct Case {
        // The three options covered are 0 for nothing, 1 for every listed line item of the period
        // and 2 for the cleared ones among them. The expected titles are in list order, which for
        // this book is the order of the dates.
        qint64 option;
        QStringList checkedOff;
    };
    const QList<Case> cases = {
        {0, {}},
        {1, {"Salary", "Rent", "Corner Market", "Market and Diner", "Plumber", "Window cleaner", "Refund by check"}},
        {2, {"Salary", "Rent"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.option);
        // A fresh book for each case: line items cleared or checked off in one round would
        // otherwise change what the next option finds.
        StatementBook data;
        StatementSheet shown(data);
        // The option is set before the sheet opens and takes effect when Next is pressed, where
        // the line items are checked off.
        shown.sheet->setInitialSelectionOption(test.option);
        ASSERT_TRUE(shown.open());
        // A period that ends on the 8th leaves nothing after it; the older statement's row stays its own.
        shown.sheet->endDateField()->setText(statementEditorTestDateText(day(8)));
        shown.fill(QStringLiteral("0"), QStringLiteral("1"));
        shown.sheet->beginReconcile();
        QStringList checkedOff;
        for (const auto& lineItem : shown.session().lineItems())
            if (shown.session().isCheckedOff(*lineItem))
                checkedOff << lineItem->transaction()->title();
        EXPECT_EQ(checkedOff, test.checkedOff);
        EXPECT_FALSE(shown.listedTitles().contains(QStringLiteral("Opening")));
    }
}

TEST(StatementEditor, CheckingOffTogglesAsAGroupAndRepublishesTheTotals)
{
    StatementBook data;
    StatementSheet shown(data);
    ASSERT_TRUE(shown.open());
    shown.fill(QStringLiteral("500"), QStringLiteral("1000"));
    shown.sheet->beginReconcile();
    auto& session = shown.session();
    // Remembered before the first toggle and compared at the end. Toggling should update marks and
    // totals in place; rebuilding the list at every tick would make this number grow.
    const int rebuilds = session.rebuildCount();
    // With nothing checked off the total is just the beginning balance of 500.
    EXPECT_EQ(shown.sheet->totalText(QStringLiteral("totalField")), session.amountText(dec("500")));

    // A mix: everything is checked off, statement and cleared set.
    ASSERT_TRUE(shown.sheet->toggleReconciledStatementForLineItems({shown.row(data.rent)}));
    ASSERT_TRUE(
        shown.sheet->toggleReconciledStatementForLineItems({shown.row(data.rent), shown.row(data.groceries), shown.row(data.check1)}));
    // Rent was checked off already and the other two were not, so this was a mixed group. Toggling
    // them one by one would have taken rent out again; the group rule brings them to the same
    // state instead.
    for (const auto& lineItem : {data.rent, data.groceries, data.check1}) {
        EXPECT_TRUE(session.isCheckedOff(*shown.row(lineItem)));
        EXPECT_TRUE(shown.row(lineItem)->cleared());
    }
    // -400 for rent, -55.25 for groceries and -75 for the first check make -530.25. Of this 75 is
    // the check, shown without its sign, and the remaining 400 + 55.25 = 455.25 are the other
    // withdrawals.
    EXPECT_EQ(session.totalInStatement(), dec("-530.25"));
    EXPECT_EQ(session.checks(), dec("75"));
    EXPECT_EQ(session.checksCount(), 1);
    EXPECT_EQ(session.withdrawalsMinusChecks(), dec("455.25"));
    // The difference is the ending balance less the total: the total is 500 - 530.25 = -30.25, and
    // 1000 - (-30.25) = 1030.25.
    EXPECT_EQ(session.difference(), dec("1030.25"));
    EXPECT_EQ(shown.sheet->totalText(QStringLiteral("missingAmountField")), session.amountText(dec("1030.25")));
    // The sheet's figures are the statement's own.
    const auto& statement = *session.editingStatement();
    // The session and the statement are asked separately for the same figures. If one way of
    // computing them changes, these lines show that the sheet no longer agrees with what the
    // statement reports after saving.
    EXPECT_EQ(session.totalInStatement(), statement.totalInStatement());
    EXPECT_EQ(session.difference(), statement.difference());
    EXPECT_EQ(session.total(), statement.total());
    EXPECT_EQ(session.deposits(), statement.deposits());

    // The deposit of the check type counts neither as a check nor in the count.
    ASSERT_TRUE(shown.sheet->toggleReconciledStatementForLineItems({shown.row(data.checkDeposit), shown.row(data.check2)}));
    // The first check of 75 and the second of 25 make 100 and a count of two. The 60 of the
    // deposit appears under deposits, although its transaction has the check type.
    EXPECT_EQ(session.checks(), dec("100"));
    EXPECT_EQ(session.checksCount(), 2);
    EXPECT_EQ(session.deposits(), dec("60"));
    EXPECT_TRUE(shown.sheet->totalText(QStringLiteral("totalChecksField")).contains(QStringLiteral("2 checks")));

    // All in the statement: all unchecked, the cleared flag kept.
    ASSERT_TRUE(shown.sheet->toggleReconciledStatementForLineItems({shown.row(data.groceries), shown.row(data.check1)}));
    // Both rows were in the statement, so the group is taken out. One check remains, the second
    // one. Groceries was cleared by the earlier toggle and stays so: leaving the statement does
    // not undo clearing.
    EXPECT_FALSE(session.isCheckedOff(*shown.row(data.groceries)));
    EXPECT_TRUE(shown.row(data.groceries)->cleared());
    EXPECT_EQ(session.checksCount(), 1);

    // A row of another context toggles nothing and says why in the log.
    {
        StatementEditorLogCapture log;
        // The first line item is the sheet's own copy, the second is the opener's object. One
        // foreign line item refuses the whole group, so the salary, valid by itself, must also
        // stay unchecked below.
        EXPECT_FALSE(shown.sheet->toggleReconciledStatementForLineItems({shown.row(data.salary), data.groceries}));
        EXPECT_TRUE(log.lines.join('\n').contains(
            QStringLiteral("Condition Failed: sameContext The line item needs to be in the same context as the statement")))
            << log.lines.join('\n').toStdString();
    }
    EXPECT_FALSE(session.isCheckedOff(*shown.row(data.salary)));
    // Checking off never rebuilt the list.
    EXPECT_EQ(session.rebuildCount(), rebuilds);
    // Nothing reached the opener's context.
    EXPECT_FALSE(data.rent->statement());
    // Rent and the others were changed in the sheet's own context. The book's objects stand for
    // the opener's side, and they must look untouched until Save.
    EXPECT_FALSE(data.book.context->hasChanges());
}

TEST(StatementEditor, TheRowButtonChecksOffItsRow)
{
    StatementBook data;
    StatementSheet shown(data);
    ASSERT_TRUE(shown.open());
    shown.fill(QStringLiteral("0"), QStringLiteral("1"));
    shown.sheet->beginReconcile();
    // The table builds its rows during layout, so asking for a row primitive needs this step
    // first.
    shown.layout();
    const auto table = shown.sheet->lineItemTablePrimitive();
    ASSERT_TRUE(table->table());
    const auto lineItem = table->lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, 0});
    ASSERT_TRUE(lineItem);
    // The button of the row, as its click sends it.
    const auto rowPrimitive = table->table()->primitiveForRowIndex(0);
    ASSERT_TRUE(rowPrimitive);
    ORVCLayoutPrimitive* button = rowPrimitive->primitiveWithIdentifier(QStringLiteral("reconciled-state-button"));
    ASSERT_TRUE(button);
    EXPECT_EQ(dynamic_cast<ORVMLayoutToggleButtonPrimitive*>(button)->text().value_or(QString()), QString());
    ASSERT_TRUE(shown.sheet->listSource()->toggleReconciledStatementForRowOfPrimitive(button));
    EXPECT_TRUE(shown.session().isCheckedOff(*lineItem));
    // The row shows its mark.
    shown.layout();
    // The position is looked up again from the line item rather than taken as row 0, and the
    // primitive is fetched anew. The pointers taken before the toggle may no longer stand for what
    // the list shows after the layout.
    const auto shownRow =
        table->table()->primitiveForRowIndex(table->table()->rowIndexForIndexPath(table->indexPathForRowOfLineItem(lineItem)));
    ASSERT_TRUE(shownRow);
    auto* mark =
        dynamic_cast<ORVMLayoutToggleButtonPrimitive*>(shownRow->primitiveWithIdentifier(QStringLiteral("reconciled-state-button")));
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->text().value_or(QString()), QStringLiteral("R"));
}

// As a person does it: a click on the mark of a row not yet ticked ticks it, and Space ticks the
// selected rows; a ticked row is cleared too.
TEST(StatementEditor, AClickOrSpaceTicksARowThatIsNotClearedYet)
{
    StatementBook data;
    StatementSheet shown(data);
    ASSERT_TRUE(shown.open());
    shown.fill(QStringLiteral("0"), QStringLiteral("1"));
    shown.sheet->beginReconcile();
    shown.layout();
    const auto table = shown.sheet->lineItemTablePrimitive();
    ASSERT_TRUE(table->table());
    // The rows in sight that are neither cleared nor ticked, with the widget of their mark.
    QList<std::pair<ORVCAccountingLineItemRef, ORVMLayoutButtonWidget*>> unticked;
    // The limit of 8 is a little more than the seven line items listed. Salary and rent are
    // skipped because they are cleared already; the case of interest is a row where ticking must
    // also set the cleared flag.
    for (quint64 row = 0; row < 8; ++row) {
        const auto shownRow = table->table()->primitiveForRowIndex(row);
        const auto lineItem = table->lineItemForRowAtIndexPath(table->table()->indexPathForRowIndex(row));
        auto* mark = shownRow
            ? dynamic_cast<ORVMLayoutButtonPrimitive*>(shownRow->primitiveWithIdentifier(QStringLiteral("reconciled-state-button")))
            : nullptr;
        if (lineItem && mark && mark->buttonWidget() && !lineItem->cleared() && !shown.session().isCheckedOff(*lineItem))
            unticked.append({lineItem, mark->buttonWidget()});
    }
    // Two rows are needed, one for the mouse and one for the key, so that neither step depends on
    // what the other left behind.
    ASSERT_GE(unticked.size(), 2);
    const auto [clicked, mark] = unticked.at(0);
    EXPECT_GE(mark->width(), 12) << "an empty mark still takes a click";
    EXPECT_GE(mark->height(), 12);
    // This goes through the widget, unlike a direct call to the toggle, so it also fails when the
    // mark has no area to hit or does not pass its click on.
    QTest::mouseClick(mark, Qt::LeftButton);
    EXPECT_TRUE(shown.session().isCheckedOff(*clicked));
    EXPECT_TRUE(clicked->cleared());

    const auto spaced = unticked.at(1).first;
    table->selectLineItems({spaced}, false);
    QWidget* list = table->table()->tableView();
    ASSERT_TRUE(list);
    // The key acts on the selection, and the list is given focus first as it would have when a
    // person presses Space.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(shown.session().isCheckedOff(*spaced));
    EXPECT_TRUE(spaced->cleared());
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_FALSE(shown.session().isCheckedOff(*spaced)) << "Space again unticks";
    // The third press ticks the row again, so that the picture below shows both rows ticked.
    QTest::keyClick(list, Qt::Key_Space);
    shown.layout();
    EXPECT_FALSE(
        apptest::renderWidget(shown.sheet, QStringLiteral("AccountViews/statement-sheet-ticked-by-click-and-space")).picture.isEmpty());
}

TEST(StatementEditor, DeletionsAreHiddenAtOnceAndMadeOnlyBySave)
{
    StatementBook data;
    // The IDs are taken while the transactions exist. After Save they are used to look for
    // transactions that should be gone, when the objects themselves can no longer be asked.
    const QString splitID = data.split->transaction()->uniqueID();
    const QString groceriesID = data.groceries->transaction()->uniqueID();
    {
        StatementSheet shown(data);
        ASSERT_TRUE(shown.open());
        shown.fill(QStringLiteral("0"), QStringLiteral("1"));
        shown.sheet->beginReconcile();
        // The split is in the statement before it is deleted. That makes the later check of a zero
        // total meaningful: the amount has to leave the total along with the row.
        ASSERT_TRUE(shown.sheet->toggleReconciledStatementForLineItems({shown.row(data.split)}));
        // Three states matter here: not told yet, told no and told yes. A plain bool could not
        // tell a callback that never ran from a refusal.
        std::optional<bool> told;
        const auto tell = [&told](bool gone) { told = gone; };

        // Cancelled in the confirmation: the table hears NO, nothing is hidden.
        shown.confirmationAnswers = {{true, false}};
        shown.sheet->requestDeletionOfLineItems({shown.row(data.groceries)}, tell);
        EXPECT_EQ(told, false);
        EXPECT_TRUE(shown.listedTitles().contains(QStringLiteral("Corner Market")));

        // The whole transaction of a split: every row of it goes, and it leaves the statement.
        shown.confirmationAnswers = {{false, true}};
        shown.sheet->requestDeletionOfLineItems({shown.row(data.split)}, tell);
        EXPECT_EQ(told, true);
        EXPECT_FALSE(shown.listedTitles().contains(QStringLiteral("Market and Diner")));
        EXPECT_TRUE(shown.session().deletedLineItemIDsForcingTransactionDeletion().contains(data.split->uniqueID()));
        EXPECT_EQ(shown.session().totalInStatement(), orv::Decimal());

        // A single line only itself.
        shown.confirmationAnswers = {{false, false}};
        // Emptied because it still holds the yes from the split. Otherwise the next check would
        // pass even if the callback were not called.
        told.reset();
        shown.sheet->requestDeletionOfLineItems({shown.row(data.groceries)}, tell);
        EXPECT_EQ(told, true);
        EXPECT_FALSE(shown.listedTitles().contains(QStringLiteral("Corner Market")));
        EXPECT_EQ(shown.confirmations, 3);

        // Nothing reached the opener before Save.
        EXPECT_TRUE(transactionForId(*data.book.context, splitID));
        EXPECT_TRUE(transactionForId(*data.book.context, groceriesID));
        EXPECT_FALSE(data.book.context->hasChanges());
        // Both deletions leave nothing checked off, and the ending balance is 1, so Save meets a
        // statement that does not balance and needs this answer to go on.
        data.presenter->alertAnswers = {NSAlertSecondButtonReturn}; // saved unfinished
        shown.sheet->save();
        EXPECT_EQ(shown.endCode, ORVStatementEditorSaveCode);
    }
    // One commit brought the deletions into the opener's context.
    EXPECT_FALSE(transactionForId(*data.book.context, splitID));
    // The answer for groceries was for the single line, so the check looks for the line item,
    // while the check for the split looks for its transaction.
    EXPECT_FALSE(lineItemForId(*data.book.context, data.groceries->uniqueID()));
    EXPECT_TRUE(data.book.save());
}

TEST(StatementEditor, DeleteFromTheListGoesToTheConfirmation)
{
    StatementBook data;
    StatementSheet shown(data);
    ASSERT_TRUE(shown.open());
    shown.fill(QStringLiteral("0"), QStringLiteral("1"));
    shown.sheet->beginReconcile();
    shown.layout();
    const auto table = shown.sheet->lineItemTablePrimitive();
    table->selectLineItems({shown.row(data.groceries)}, false);
    shown.confirmationAnswers = {{false, false}};
    // Delete, as the list's key sends it along the chain from the list.
    QWidget* list = table->table()->tableView();
    ASSERT_TRUE(list);
    // Validation and sending both start at the list's widget and go up from there. They must find
    // the same handler, or a menu item could be enabled with nothing to carry it out.
    EXPECT_TRUE(ORVMActionRouter::validateAction(QStringLiteral("delete:"), nullptr, nullptr, list));
    EXPECT_TRUE(ORVMActionRouter::sendAction(QStringLiteral("delete:"), nullptr, {}, list));
    EXPECT_EQ(shown.confirmations, 1);
    EXPECT_FALSE(shown.listedTitles().contains(QStringLiteral("Corner Market")));
    // A hidden row must not stay selected, or a second Delete would ask about a line item that the
    // list no longer shows.
    EXPECT_TRUE(table->selectedLineItems().isEmpty());
}

TEST(StatementEditor, TheListSourceServesTheScreenListAndEveryPrintCopy)
{
    StatementBook data;
    StatementSheet shown(data);
    ASSERT_TRUE(shown.open());
    const auto source = shown.sheet->listSource();
    EXPECT_EQ(source->screenTable(), shown.sheet->lineItemTablePrimitive());
    EXPECT_EQ(shown.sheet->lineItemTablePrimitive()->dataSource(), source.get());
    // A second list offered for the screen is not taken; copies for printing always are.
    const auto other = std::make_shared<ORVLineItemTablePrimitive>();
    // Index 0 stands for the screen, and that place is taken by the sheet's own table. A higher
    // index is a print copy, which gets the same source and so the same line items.
    source->configurePrimitive(other.get(), 0);
    EXPECT_EQ(other->dataSource(), nullptr);
    const auto printed = std::make_shared<ORVLineItemTablePrimitive>();
    source->configurePrimitive(printed.get(), 1);
    EXPECT_EQ(printed->dataSource(), source.get());
    EXPECT_EQ(printed->numberOfLineItemsInSection(0), qint64(shown.session().lineItems().size()));
    source->deconfigurePrimitive(printed.get(), 1);
    EXPECT_EQ(printed->dataSource(), nullptr);
    // This comes last because it detaches the sheet's own table: it loses its data source and the
    // source forgets it, so the checks above could not follow it.
    source->deconfigurePrimitive(shown.sheet->lineItemTablePrimitive().get(), 0);
    EXPECT_EQ(shown.sheet->lineItemTablePrimitive()->dataSource(), nullptr);
    EXPECT_FALSE(source->screenTable());
}

TEST(StatementEditor, ANewTransactionOpensTheEditorInsideTheSheet)
{
    StatementBook data;
    StatementSheet shown(data);
    ASSERT_TRUE(shown.open());
    EXPECT_FALSE(shown.sheet->insertLineItem()); // the list is not shown yet
    shown.fill(QStringLiteral("0"), QStringLiteral("1"));
    shown.sheet->beginReconcile();
    shown.layout();
    const auto table = shown.sheet->lineItemTablePrimitive();
    ASSERT_TRUE(table->shouldEditLineItemsModally());
    const quint64 rowsBefore = table->table()->numberOfRows();
    ASSERT_TRUE(shown.sheet->insertLineItem());
    shown.layout();
    EXPECT_TRUE(ORVTransactionEntryEditing::isEditing(*table));
    // Guarded, because the editor sheet may be destroyed once its edit ends. The waits below
    // accept either a null pointer or a hidden sheet as closed.
    QPointer<ORVTransactionEditorSheet> editorSheet = table->tableController()->editorSheet();
    ASSERT_TRUE(editorSheet);
    EXPECT_TRUE(editorSheet->isVisible());
    EXPECT_EQ(editorSheet->parentWidget(), shown.sheet.data()) << "the editor is a sheet of the statement sheet";
    EXPECT_EQ(table->table()->numberOfRows(), rowsBefore) << "no row stands for the edit in the list";
    EXPECT_GE(editorSheet->width(), ORVTransactionEditorView::minimumEditorWidth);
    EXPECT_FALSE(shown.sheet->insertLineItem()); // one edit at a time
    // Save waits for the edit to end.
    shown.sheet->save();
    EXPECT_FALSE(shown.endCode);
    ASSERT_GE(data.presenter->alerts.size(), 1) << "the refusal last";
    EXPECT_EQ(data.presenter->alerts.last(), QStringLiteral("A transaction is being edited."));
    // Dropped, the new transaction leaves nothing behind, in the sheet or in the opener's context.
    QTest::mouseClick(editorSheet->editorView()->cancelButton(), Qt::LeftButton);
    // The edit and its sheet end in separate steps after the click, so each is waited for. Asking
    // at once could still find the edit open or the sheet visible.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return !ORVTransactionEntryEditing::isEditing(*table); }));
    EXPECT_TRUE(apptest::processEventsUntil([&] { return !editorSheet || !editorSheet->isVisible(); }));
    EXPECT_EQ(shown.listedTitles().size(), 7);
    EXPECT_FALSE(data.book.context->hasChanges());

    // Typed and saved in the editor sheet: the transaction joins the list, inside the sheet only.
    ASSERT_TRUE(shown.sheet->insertLineItem());
    shown.layout();
    // Fetched again, since this is a new edit and the earlier editor sheet may be gone.
    editorSheet = table->tableController()->editorSheet();
    ASSERT_TRUE(editorSheet);
    ORVTransactionEditorView* editor = editorSheet->editorView();
    editor->payeeField()->setFocus();
    QTest::keyClicks(editor->payeeField(), QStringLiteral("Bank Fee"));
    editor->decreaseField()->setFocus();
    QTest::keyClicks(editor->decreaseField(), QStringLiteral("3"));
    apptest::renderWidget(editorSheet, QStringLiteral("AccountViews/statement-sheet-editor-sheet"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !ORVTransactionEntryEditing::isEditing(*table); }))
        << editor->messageText().toStdString();
    EXPECT_TRUE(apptest::processEventsUntil([&] { return !editorSheet || !editorSheet->isVisible(); }));
    EXPECT_TRUE(shown.listedTitles().contains(QStringLiteral("Bank Fee")));
    EXPECT_FALSE(data.book.context->hasChanges()) << "the edit stays inside the sheet until Save";

    // A sheet closed while an edit is open lets the edit go first.
    ASSERT_TRUE(shown.sheet->insertLineItem());
    shown.layout();
    // With an edit open the sheet does not have to close within this call. The completion may come
    // later, after the edit has been dropped, so the test waits for the code before it looks at
    // the rest.
    shown.sheet->cancel();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shown.endCode.has_value(); }));
    EXPECT_EQ(shown.endCode, ORVStatementEditorCancelCode);
    EXPECT_FALSE(ORVTransactionEntryEditing::isEditing(*table));
    EXPECT_FALSE(data.book.context->hasChanges());
}

TEST(StatementEditor, WithoutAConfirmationDeletionIsRefused)
{
    StatementBook data;
    StatementSheet shown(data, false);
    ASSERT_TRUE(shown.open());
    shown.fill(QStringLiteral("0"), QStringLiteral("1"));
    shown.sheet->beginReconcile();
    std::optional<bool> told;
    // Without a confirmation there is no one to say yes, so the answer is no. The callback must
    // still be called, or the table would wait for an outcome that does not come.
    shown.sheet->requestDeletionOfLineItems({shown.row(data.groceries)}, [&told](bool gone) { told = gone; });
    EXPECT_EQ(told, false);
    EXPECT_TRUE(shown.listedTitles().contains(QStringLiteral("Corner Market")));
}

TEST(StatementEditor, CancelLeavesEveryStoredValueAsItWas)
{
    StatementBook data;
    const QString groceriesID = data.groceries->transaction()->uniqueID();
    {
        StatementSheet shown(data);
        ASSERT_TRUE(shown.open());
        shown.fill(QStringLiteral("10"), QStringLiteral("20"));
        shown.sheet->beginReconcile();
        ASSERT_TRUE(shown.sheet->toggleReconciledStatementForLineItems({shown.row(data.rent), shown.row(data.check1)}));
        shown.confirmationAnswers = {{false, true}};
        // No callback is given here; the deletion itself is what matters, one more change for
        // Cancel to throw away.
        shown.sheet->requestDeletionOfLineItems({shown.row(data.groceries)}, {});
        // An edit in the list, committed into the sheet.
        auto& session = shown.session();
        // Editing uses a third context below the sheet's. Changes go from the edit to the sheet
        // when the edit is finished, and from the sheet to the opener at Save, so the new title
        // can be seen at one level and be absent at the next.
        const auto edit = shown.sheet->listSource()->lineItemTablePrimitiveAccoutingContextForEditingLineItems(nullptr, {});
        ASSERT_TRUE(edit);
        const auto edited = lineItemForId(*edit, data.salary->uniqueID());
        ASSERT_TRUE(edited->transaction()->setTitle(QStringLiteral("Pay day")));
        bool saved = false;
        // The true asks to keep the edit; its result is reported through the callback. From here
        // on the title is the sheet's, which gives Cancel a committed edit to discard and not just
        // an open one.
        shown.sheet->listSource()->lineItemTablePrimitiveFinshedEdtingWithAccountingContext(nullptr, edit, true,
                                                                                            [&saved](bool ok) { saved = ok; });
        EXPECT_TRUE(saved);
        EXPECT_TRUE(shown.listedTitles().contains(QStringLiteral("Pay day")));
        EXPECT_EQ(data.salary->transaction()->title(), QStringLiteral("Salary")); // inside the sheet only
        EXPECT_EQ(session.beginningBalance(), dec("10"));
        shown.sheet->cancel();
        EXPECT_EQ(shown.endCode, ORVStatementEditorCancelCode);
    }
    EXPECT_FALSE(data.book.context->hasChanges());
    EXPECT_FALSE(data.rent->statement());
    EXPECT_FALSE(data.statement->beginningBalance());
    EXPECT_EQ(data.salary->transaction()->title(), QStringLiteral("Salary"));
    EXPECT_TRUE(transactionForId(*data.book.context, groceriesID));
}

TEST(StatementEditor, SaveIsOneCommitAndAFailedOneKeepsTheSheetOpen)
{
    StatementBook data;
    StatementSheet shown(data);
    ASSERT_TRUE(shown.open());
    shown.fill(QStringLiteral("0"), QStringLiteral("600"));
    shown.sheet->beginReconcile();
    // 0 + 1000 - 400 is exactly the ending balance of 600, so Save does not stop at the question
    // about the balance and goes straight to the commit.
    ASSERT_TRUE(shown.sheet->toggleReconciledStatementForLineItems({shown.row(data.salary), shown.row(data.rent)}));
    shown.confirmationAnswers = {{false, true}};
    shown.sheet->requestDeletionOfLineItems({shown.row(data.check2)}, {});
    const QString check2ID = data.check2->transaction()->uniqueID();
    int commits = 0;
    bool failNext = true;
    // Replaces the commit to make the first one fail and to count the calls. The second call hands
    // the context to the real commit, so the retry goes through the same path as an ordinary Save.
    shown.session().setCommitter([&](ORVCAccountingContext& context, orv::Error* error) {
        ++commits;
        if (failNext) {
            failNext = false;
            return orv::setError(error,
                                 orv::Error(QStringLiteral("NSCocoaErrorDomain"), 134030,
                                            {{orv::NSLocalizedDescriptionKey, QStringLiteral("The disk is full.")}}));
        }
        return context.commitChanges(error);
    });
    shown.sheet->save();
    EXPECT_FALSE(shown.endCode);
    EXPECT_TRUE(shown.sheet->isVisible());
    ASSERT_EQ(data.presenter->errors.size(), 1);
    EXPECT_TRUE(data.presenter->errors.first().contains(QStringLiteral("The disk is full.")));
    // After the failure the opener must be as before: no pending changes, rent in no statement,
    // the check still there and no settings stored. A part left behind would be saved with the
    // opener's next save.
    EXPECT_FALSE(data.book.context->hasChanges());
    EXPECT_FALSE(data.rent->statement());
    EXPECT_TRUE(transactionForId(*data.book.context, check2ID));
    EXPECT_FALSE(data.book.context->fetchStoreAttributes().contains(ORVPersistedStatementEditorSettingsDataKey));

    // The same sheet is saved again without repeating any step. It must still hold the balances,
    // the ticks and the deletion, and two calls in total mean that each Save made a single commit.
    shown.sheet->save();
    EXPECT_EQ(shown.endCode, ORVStatementEditorSaveCode);
    EXPECT_EQ(commits, 2);
    EXPECT_EQ(data.rent->statement(), data.statement);
    EXPECT_EQ(data.salary->statement(), data.statement);
    EXPECT_EQ(data.statement->endingBalance(), dec("600"));
    EXPECT_FALSE(transactionForId(*data.book.context, check2ID));
    EXPECT_TRUE(data.statement->balanced());
    EXPECT_TRUE(data.book.save());

    // Opened again, the statement's own rows come first, checked off; the older statement's stay away.
    StatementSheet again(data);
    ASSERT_TRUE(again.open());
    const QStringList titles = again.listedTitles();
    ASSERT_GE(titles.size(), 2);
    // These two were checked off and saved with the statement, so they are listed ahead of the
    // rest. The deleted check must be missing as well, which the last line confirms.
    EXPECT_EQ(titles.mid(0, 2), (QStringList{QStringLiteral("Salary"), QStringLiteral("Rent")}));
    ASSERT_GE(again.session().lineItems().size(), 1) << "the line item checked off";
    EXPECT_TRUE(again.session().isCheckedOff(*again.session().lineItems().first()));
    EXPECT_FALSE(titles.contains(QStringLiteral("Opening")));
    EXPECT_FALSE(titles.contains(QStringLiteral("Window cleaner")));
}

TEST(StatementEditor, SearchFiltersTheListAndAnEmptyTextRestoresIt)
{
    StatementBook data;
    StatementSheet shown(data);
    ASSERT_TRUE(shown.open());
    shown.fill(QStringLiteral("0"), QStringLiteral("1"));
    shown.sheet->beginReconcile();
    const QStringList all = shown.listedTitles();
    EXPECT_EQ(all.size(), 7);
    // Setting the text is enough to filter; no key press follows. The lower-case word finds both
    // titles that contain Market, so upper and lower case are not told apart.
    shown.sheet->searchField()->setText(QStringLiteral("market"));
    EXPECT_EQ(shown.listedTitles(), (QStringList{QStringLiteral("Corner Market"), QStringLiteral("Market and Diner")}));
    // The table is asked as well as the session, since a filter applied to the session alone would
    // leave the list showing rows that are no longer there.
    EXPECT_EQ(shown.sheet->lineItemTablePrimitive()->numberOfLineItems(), 2u);
    shown.sheet->searchField()->setText(QString());
    EXPECT_EQ(shown.listedTitles(), all);
}

TEST(StatementEditor, ViewsSwitchWithTheTopEdgeKeptAndTheScreenAsLimit)
{
    StatementBook data;
    StatementSheet shown(data);
    ASSERT_TRUE(shown.open());
    // Taken from the details view as the measure for everything below: the full view should keep
    // this top edge and add just the height of the list.
    const QRect details = shown.sheet->geometry();
    EXPECT_EQ(shown.sheet->minimumSize(), shown.sheet->maximumSize()); // fixed in size
    shown.fill(QStringLiteral("0"), QStringLiteral("1"));
    shown.sheet->beginReconcile();
    const QRect full = shown.sheet->geometry();
    EXPECT_EQ(full.top(), details.top());
    EXPECT_EQ(full.height(), details.height() + 302);
    EXPECT_EQ(full.width(), 616);
    EXPECT_NE(shown.sheet->minimumSize(), shown.sheet->maximumSize()); // resizable
    // Never made so short that the list, the totals and the fields above them run together.
    EXPECT_GE(shown.sheet->minimumHeight(), shown.sheet->minimumSizeHint().height());
    // At the least size the layout is tested for elements that run into each other. The size is
    // put back afterwards, because the next step is measured from the ordinary full height.
    shown.sheet->resize(shown.sheet->minimumSize());
    const QStringList atLeast = apptest::layoutFaults(shown.sheet);
    EXPECT_TRUE(atLeast.filter(QStringLiteral("runs into")).isEmpty()) << atLeast.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(apptest::renderWidget(shown.sheet, QStringLiteral("AccountViews/statement-sheet-full-least")).picture.isEmpty());
    shown.sheet->resize(full.size());
    // The user's size is remembered.
    shown.sheet->resize(700, full.height() + 40);
    EXPECT_EQ(shown.sheet->lastWindowWidth(), 700);
    // The list takes up the added height: 302 + 40 = 342. This is now the height the full view
    // asks for when it is shown again.
    EXPECT_EQ(shown.sheet->scrollViewHeight(), 342);
    shown.sheet->editDetails();
    EXPECT_EQ(shown.sheet->geometry().height(), details.height());
    EXPECT_EQ(shown.sheet->geometry().top(), details.top());

    // Near the screen's bottom the full view stops there.
    const QRect screen = shown.sheet->screen()->availableGeometry();
    // Leaves about 100 pixels under the details view, while the list now asks for 342. Opened at
    // full height from here, the sheet would reach some 240 pixels below the screen, so it has to
    // be cut short with its top edge kept.
    shown.sheet->move(shown.sheet->x(), screen.bottom() - details.height() - 100);
    const int top = shown.sheet->geometry().top();
    shown.sheet->beginReconcile();
    EXPECT_EQ(shown.sheet->geometry().top(), top);
    EXPECT_EQ(shown.sheet->geometry().bottom(), screen.bottom())
        << top << " " << screen.top() << " " << screen.height() << " " << shown.sheet->minimumHeight() << " " << details.height();
}

TEST(StatementEditor, Pictures)
{
    StatementBook data;
    StatementSheet shown(data);
    ASSERT_TRUE(shown.open());
    shown.fill(QStringLiteral("500.00"), QStringLiteral("1000.00"));
    apptest::renderWidget(shown.sheet, QStringLiteral("AccountViews/statement-sheet-details"));
    shown.sheet->beginReconcile();
    ASSERT_TRUE(shown.sheet->toggleReconciledStatementForLineItems({shown.row(data.salary), shown.row(data.rent), shown.row(data.check1)}));
    shown.layout();
    const auto files = apptest::renderWidget(shown.sheet, QStringLiteral("AccountViews/statement-sheet-full"));

    // "Required Values Missing" as a person sees it, over the details view.
    shown.sheet->editDetails();
    shown.sheet->endingBalanceField()->clear();
    // From here the scripted presenter shows real message boxes through the widget presenter. The
    // box can then be found among the sheet's children, drawn and clicked like one that a person
    // meets.
    data.presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    shown.sheet->beginReconcile();
    auto* alert = shown.sheet->findChild<QMessageBox*>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), QStringLiteral("Required Values Missing"));
    EXPECT_FALSE(apptest::renderWidget(alert, QStringLiteral("AccountViews/statement-sheet-required-values")).picture.isEmpty());
    ASSERT_GE(alert->buttons().size(), 1) << "the alert's button";
    alert->buttons().first()->click();
    data.presenter->showWith.reset();
    shown.fill(QStringLiteral("500.00"), QStringLiteral("1000.00"));
    shown.sheet->beginReconcile();
    EXPECT_FALSE(files.picture.isEmpty());
    // 500 + 1000 - 400 - 75 = 1025, which is 25 more than the ending balance of 1000, so the
    // missing amount is -25. The three values printed on failure are the ones this sum is made
    // from.
    EXPECT_EQ(shown.sheet->totalText(QStringLiteral("missingAmountField")), shown.session().amountText(dec("-25")))
        << shown.session().beginningBalance().value_or(orv::Decimal()).toString().toStdString() << " "
        << shown.session().endingBalance().value_or(orv::Decimal()).toString().toStdString() << " "
        << shown.session().totalInStatement().toString().toStdString();

    // The question a statement that does not balance asks on Save, as a person sees it; Cancel
    // keeps the sheet.
    data.presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    shown.sheet->save();
    QMessageBox* unbalanced = nullptr;
    // The box of the earlier alert may still be among the children after it was closed, so
    // visibility and text together pick the right one.
    for (QMessageBox* box : shown.sheet->findChildren<QMessageBox*>())
        if (box->isVisible() && box->text() == QStringLiteral("This statement doesn't balance."))
            unbalanced = box;
    ASSERT_TRUE(unbalanced);
    ASSERT_EQ(unbalanced->buttons().size(), 3);
    EXPECT_FALSE(apptest::renderWidget(unbalanced, QStringLiteral("AccountViews/statement-sheet-does-not-balance")).picture.isEmpty());
    // The button is chosen by its text, so the test does not depend on the order in which the
    // platform lays the buttons out.
    for (QAbstractButton* button : unbalanced->buttons())
        if (button->text() == QStringLiteral("Cancel"))
            button->click();
    data.presenter->showWith.reset();
    EXPECT_FALSE(shown.endCode);
}

} // namespace

TEST(StatementEditor, AStatementThatDoesNotBalanceAsksBeforeItIsSaved)
{
    // Ending at 1,010 with only the salary of 1,000 checked off: 10.00 is missing.
    struct Case {
        // Read by SCOPED_TRACE, so a failure names the case. The flags after the answer say
        // whether the sheet closes, whether the saved statement then has no difference, and
        // whether a line was added to get there.
        const char* what;
        int answer;
        bool ended;
        bool balanced;
        bool adjusted;
    };
    const Case cases[] = {
        {"Cancel goes back to checking off", NSAlertThirdButtonReturn, false, false, false},
        {"Leave Unfinished saves the statement as it is", NSAlertSecondButtonReturn, true, false, false},
        {"Adjust Balance adds the missing amount, checked off", NSAlertFirstButtonReturn, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatementBook data;
        StatementSheet shown(data);
        ASSERT_TRUE(shown.open());
        shown.fill(QStringLiteral("0"), QStringLiteral("1010"));
        shown.sheet->beginReconcile();
        ASSERT_TRUE(shown.sheet->toggleReconciledStatementForLineItems({shown.row(data.salary)}));
        data.presenter->alertAnswers = {c.answer};
        shown.sheet->save();
        ASSERT_EQ(data.presenter->alerts, QStringList{QStringLiteral("This statement doesn't balance.")}) << "the sheet says so";
        EXPECT_EQ(shown.endCode.has_value(), c.ended);
        // Compares two truths: the salary belongs to the stored statement exactly when the sheet
        // was saved. For Cancel it must still belong to none.
        EXPECT_EQ(data.salary->statement() == data.statement, c.ended) << "nothing reaches the document before Save";
        if (!c.ended) {
            EXPECT_TRUE(shown.sheet->isVisible());
            // The formatted amount may contain a no-break space, which is taken out so that the
            // comparison depends on the sign and the digits alone.
            EXPECT_EQ(shown.sheet->totalText(QStringLiteral("missingAmountField")).remove(QChar(0x00A0)), QStringLiteral("$10.00"));
            continue;
        }
        EXPECT_EQ(data.statement->endingBalance(), dec("1010"));
        EXPECT_EQ(data.statement->difference().isZero(), c.balanced);
        QStringList checkedOff;
        // Each line item becomes one text of title, amount and, where it applies, a mark for an
        // adjustment. One comparison then covers the order, the amounts and the flag: an adjusted
        // statement gives the salary of 1000 and then 10, which together reach 1010.
        for (const auto& lineItem : data.statement->orderedReconciledLineItems())
            checkedOff << lineItem->transaction()->title() + QLatin1Char(' ') + lineItem->accountAmount().toString()
                    + (lineItem->transaction()->adjustment() ? QStringLiteral(" adjustment") : QString());
        EXPECT_EQ(checkedOff,
                  c.adjusted ? (QStringList{QStringLiteral("Salary 1000"), QStringLiteral("ADJUSTMENT 10 adjustment")})
                             : QStringList{QStringLiteral("Salary 1000")});
        const auto listed = ORVPrimaryAccountStatementListReads::readStatements(data.book.context, data.book.checking->uniqueID());
        // The two are the older statement of the book and the one just saved, which comes first in
        // the list.
        ASSERT_EQ(listed.size(), 2);
        EXPECT_EQ(QString(listed.first().balancesText).remove(QChar(0x00A0)),
                  c.balanced ? QStringLiteral("$0.00 to $1,010.00") : QStringLiteral("$0.00 to $1,010.00 · unfinished, $10.00 missing"))
            << "the statement list says a statement is unfinished";
    }
}
