// The account page's sheet commands: a new statement (this month's, or the month after the last
// statement), an existing statement only of the page's account, commits only on Save and Done,
// a cancelled sheet leaving the store alone, a failed commit shown on the page's window; the
// search field filtering the register.
#include "app/AccountViews/AccountPageTestWindow.h"

#include "AccountViews/Controllers/ORVPrimaryAccountAdjustBalanceWindowController.h"
#include "AccountViews/Controllers/ORVStatementEditorWindowController.h"
#include "AccountViews/ORVAccountViewsActions.h"
#include "AccountViews/Presenters/ORVStatementEditorSession.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Controls/ORVMLayoutSearchFieldPrimitive.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>

using accountpagetest::day;
using accountpagetest::PageWindow;

namespace {

// The dates of a statement in the store, as "yyyy-MM-dd" in UTC.
QString commandTestsDay(const std::optional<orv::Date>& date)
{
    // Converted to UTC before the day is taken, since midnight UTC falls on the previous day in
    // zones to the west. A missing date reads "none" and so fails a comparison with a legible
    // text.
    return date ? date->toQDateTime().toTimeZone(QTimeZone::utc()).date().toString(Qt::ISODate) : QStringLiteral("none");
}

// Counts in a newly made context, so that unsaved work in the page's or the sheet's context does
// not show. The account is dereferenced unchecked: it has to be saved before this is called.
int commandTestsStatementCount(PageWindow& fixture, const QString& accountID)
{
    int count = 0;
    const auto context =
        fixture.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    context->performBlockAndWait([&] { count = int(orderedStatements(*context->primaryAccountForId(accountID)).size()); });
    return count;
}

} // namespace

TEST(PrimaryAccountCommands, ANewStatementStartsThisMonthAndIsKeptOnlyWhenSaved)
{
    PageWindow fixture;
    auto& book = fixture.book;
    // One row before March and one in it, so the opening and closing balances of a March statement
    // differ: 500 at the start, 500 - 30 = 470 at the end.
    book.book(book.checking, book.salary, "500", day(2, 10), QStringLiteral("February pay"));
    book.book(book.checking, book.groceries, "-30", day(3, 5), QStringLiteral("March shop"));
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(book.checking)));
    auto* page = fixture.page;

    // Cancelled: nothing reaches the store.
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVAccountViewsActions::makeNewStatement, page));
    ORVStatementEditorWindowController* sheet = page->statementSheet();
    ASSERT_TRUE(sheet);
    // The new statement lives in the session's editing context, so its values are read inside that
    // context's block.
    const auto statement = sheet->session()->statement();
    sheet->session()->editingContext()->performBlockAndWait([&] {
        EXPECT_EQ(commandTestsDay(statement->startDate()), QStringLiteral("2026-03-01")) << "20 March: this month";
        // The stored end is the first day after the period, hence 1 April for a statement that
        // covers March.
        EXPECT_EQ(commandTestsDay(statement->endDate()), QStringLiteral("2026-04-01"));
        EXPECT_EQ(statement->beginningBalance(), accountpagetest::dec("500")) << "the balance at 1 March";
        EXPECT_EQ(statement->endingBalance(), accountpagetest::dec("470"));
    });
    EXPECT_FALSE(ORVMActionRouter::validateAction(ORVAccountViewsActions::makeNewStatement, nullptr, page)) << "one sheet at a time";
    // Ends the sheet with a code other than ORVStatementEditorSaveCode, which the page must take
    // as a cancel.
    sheet->done(-1001);
    // The page lets go of the sheet while events are processed, so the test waits for that before
    // it counts or opens another.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !page->statementSheet(); }));
    EXPECT_EQ(commandTestsStatementCount(fixture, book.checkingID), 0);

    // Saved: the page commits.
    ASSERT_TRUE(page->makeNewStatement());
    // The sheet only reports the code; writing the statement to the store is the page's part.
    page->statementSheet()->done(ORVStatementEditorSaveCode);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !page->statementSheet(); }));
    EXPECT_EQ(commandTestsStatementCount(fixture, book.checkingID), 1);
    EXPECT_TRUE(fixture.services.presenter->errors.isEmpty());
}

TEST(PrimaryAccountCommands, AfterAStatementEndingInJanuaryTheNextCoversFebruary)
{
    PageWindow fixture;
    auto& book = fixture.book;
    book.perform([&] {
        // Stored ends are the first day after the period: a statement ending 31 January.
        const auto last = ORVCAccountingStatement::insertNewStatementForAccount(
            std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking), reporttest::monthStart(1), reporttest::monthStart(2),
            QString(), book.moc());
        ASSERT_TRUE(last);
        // No rows are booked in this test, so a balance summed from the register would not be
        // 123.45. Only taking over this statement's ending balance gives the figure expected
        // below.
        ASSERT_TRUE(last->setEndingBalance(accountpagetest::dec("123.45")));
    });
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(book.checking)));
    ASSERT_TRUE(fixture.page->makeNewStatement());
    ORVStatementEditorWindowController* sheet = fixture.page->statementSheet();
    ASSERT_TRUE(sheet);
    const auto statement = sheet->session()->statement();
    sheet->session()->editingContext()->performBlockAndWait([&] {
        // The last statement's stored end, 1 February, serves unchanged as the next start; no day
        // is added.
        EXPECT_EQ(commandTestsDay(statement->startDate()), QStringLiteral("2026-02-01"));
        EXPECT_EQ(commandTestsDay(statement->endDate()), QStringLiteral("2026-03-01")) << "February, 28 days in 2026";
        EXPECT_EQ(statement->beginningBalance(), accountpagetest::dec("123.45")) << "the last statement's ending balance";
    });
    // The field shows one day less than the stored end: 1 March is stored, 2/28/26 is shown.
    EXPECT_EQ(sheet->endDateField()->text(), QStringLiteral("2/28/26")) << "the sheet shows the last day of the period";
    sheet->done(-1001);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !fixture.page->statementSheet(); }));
}

TEST(PrimaryAccountCommands, OnlyTheAccountsOwnStatementsAreOpened)
{
    PageWindow fixture;
    auto& book = fixture.book;
    // Both statements cover the same month and differ only in their account, so nothing but the
    // account can explain why one is refused and the other opens.
    std::shared_ptr<ORVCAccountingStatement> other;
    std::shared_ptr<ORVCAccountingStatement> own;
    book.perform([&] {
        other = ORVCAccountingStatement::insertNewStatementForAccount(std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.savings),
                                                                      reporttest::monthStart(1), reporttest::monthStart(2), QString(),
                                                                      book.moc());
        own = ORVCAccountingStatement::insertNewStatementForAccount(std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking),
                                                                    reporttest::monthStart(1), reporttest::monthStart(2), QString(),
                                                                    book.moc());
    });
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(book.checking)));
    EXPECT_FALSE(fixture.page->editExistingStatement(other)) << "a statement of another account opens nothing";
    // Checked before the page's own statement is opened, as a sheet found later could be either
    // one.
    EXPECT_FALSE(fixture.page->statementSheet());
    ASSERT_TRUE(fixture.page->editExistingStatement(own));
    ASSERT_TRUE(fixture.page->statementSheet());
    fixture.page->statementSheet()->done(-1001);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !fixture.page->statementSheet(); }));
}

// Three rounds on one page: cancel, commit, and a commit that is refused. Each builds on the count
// the round before left, so their order matters.
TEST(PrimaryAccountCommands, TheAdjustBalanceSheetCommitsOnDoneAndAFailedCommitIsShown)
{
    PageWindow fixture;
    auto& book = fixture.book;
    book.book(book.checking, book.salary, "100", day(3, 1), QStringLiteral("Pay"));
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(book.checking)));
    auto* page = fixture.page;
    // Makes a new context on each call, so every count comes from what has been committed up to
    // then.
    const auto lineItemCount = [&] {
        int count = 0;
        const auto context = book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        context->performBlockAndWait([&] { count = int(orderedLineItems(*context->primaryAccountForId(book.checkingID)).size()); });
        return count;
    };

    ASSERT_TRUE(page->adjustAccountBalance());
    auto* sheet = page->adjustBalanceController();
    ASSERT_TRUE(sheet);
    sheet->cancelButton()->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !page->adjustBalanceController(); }));
    EXPECT_EQ(lineItemCount(), 1) << "cancelled: the store is unchanged";

    ASSERT_TRUE(page->adjustAccountBalance());
    // Fetched again for each round, because the page drops its controller when a sheet ends and
    // the old pointer must not be used after that.
    sheet = page->adjustBalanceController();
    // The field takes the balance wanted, not the difference. The account stands at 100, so 150.00
    // calls for an adjustment, which arrives as one more line item.
    sheet->adjustedBalanceField()->setText(QStringLiteral("150.00"));
    sheet->doneButton()->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !page->adjustBalanceController(); }));
    EXPECT_EQ(lineItemCount(), 2) << "Done: the adjustment is committed";
    EXPECT_TRUE(fixture.services.presenter->errors.isEmpty());

    // A store that refuses the commit: the error is shown on the page's window.
    fixture.window->refuseCommits = true;
    ASSERT_TRUE(page->adjustAccountBalance());
    sheet = page->adjustBalanceController();
    sheet->adjustedBalanceField()->setText(QStringLiteral("175.00"));
    sheet->doneButton()->click();
    // The sheet goes away even though the commit is refused; the error is shown without it.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !page->adjustBalanceController(); }));
    // Still the pay and the first adjustment. A third line item would mean the refused one had
    // reached the store.
    EXPECT_EQ(lineItemCount(), 2);
    EXPECT_EQ(fixture.services.presenter->errors.size(), 1) << "the failed commit is shown";
}

TEST(PrimaryAccountCommands, TheSearchFieldFiltersTheRegister)
{
    PageWindow fixture;
    auto& book = fixture.book;
    book.book(book.checking, book.groceries, "-10", day(3, 1), QStringLiteral("Harbour Fish Market"));
    book.book(book.checking, book.groceries, "-20", day(3, 2), QStringLiteral("Corner Bakery"));
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(book.checking)));
    auto* page = fixture.page;
    // The cast gives null both when no primitive has this identifier and when it is of another
    // type, and the assertion catches either.
    auto* search = dynamic_cast<ORVMLayoutSearchFieldPrimitive*>(page->rootPrimitive()->primitiveWithIdentifier(QStringLiteral("search")));
    ASSERT_TRUE(search);
    // Taken before the text changes, so a refresh that comes while the value is being set is not
    // missed by the wait below.
    const int before = fixture.refreshed;
    // Typed in lower case on purpose: it has to find "Corner Bakery", so the filter must ignore
    // case.
    ASSERT_TRUE(search->updateValueFromString(QStringLiteral("bakery"), nullptr)) << "as typed";
    EXPECT_EQ(page->searchString(), QStringLiteral("bakery")) << "the field's value reaches the page";
    ASSERT_TRUE(fixture.settle(before));
    EXPECT_EQ(fixture.registerTitles(), QStringLiteral("Corner Bakery"));
    // Find has to succeed wherever the primitive has a search field widget; without one, a refusal
    // is accepted.
    EXPECT_TRUE(page->findInSelection() || !search->searchField()) << "Find puts the focus into the search field";
    page->setSearchString(QString());
    ASSERT_TRUE(fixture.settle(fixture.refreshed));
    // Both rows are back, 1 March before 2 March, so clearing the filter restores the order as
    // well as the rows.
    EXPECT_EQ(fixture.registerTitles(), QStringLiteral("Harbour Fish Market, Corner Bakery")) << "in the account's order";
}

TEST(PrimaryAccountCommands, TheAspectButtonsShowAndSwitchTheAspect)
{
    PageWindow fixture;
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.book.checking)));
    // Looks through all descendants of the window by title and passes over hidden buttons with the
    // same text. Null when none is visible, which the assertion below catches before any use.
    const auto button = [&](const QString& title) -> QPushButton* {
        for (auto* found : fixture.window->window()->findChildren<QPushButton*>())
            if (found->text() == title && found->isVisible())
                return found;
        return nullptr;
    };
    QPushButton* registerButton = button(QStringLiteral("Register"));
    QPushButton* statementsButton = button(QStringLiteral("Statements"));
    ASSERT_TRUE(registerButton && statementsButton);
    EXPECT_TRUE(registerButton->isChecked()) << "the shown aspect's button is on";
    EXPECT_FALSE(statementsButton->isChecked());
    // A checkable button normally switches off when clicked again. Here that would leave no aspect
    // marked as shown.
    registerButton->click();
    EXPECT_TRUE(registerButton->isChecked()) << "clicking the shown aspect's button keeps it on";
    statementsButton->click();
    ASSERT_TRUE(fixture.settle(fixture.refreshed));
    // Aspects count from 0, so Register is 0 and Statements is 1.
    EXPECT_EQ(fixture.page->selectedAspectIndex(), 1u);
    EXPECT_TRUE(statementsButton->isChecked());
    EXPECT_FALSE(registerButton->isChecked());
    // Checks only that the account without statements can be drawn at all; the look of the picture
    // is not compared here.
    EXPECT_FALSE(
        apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/account-page-statements-empty")).picture.isEmpty());
}

TEST(PrimaryAccountCommands, CheckSetupOpensTheSheetForThePagesAccountAndLetsItGo)
{
    PageWindow fixture;
    ASSERT_TRUE(fixture.book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.book.checking)));
    auto* page = fixture.page;

    // Records whose setup sheet is shown, then cancels it.
    struct SetupSheetRecorder : apptest::ScriptedPresenter {
        // Set before the recorder is installed, since presentSheet dereferences it without a
        // check.
        ORVPrimaryAccountViewController* page = nullptr;
        QStringList accountIDs;
        void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
        {
            // Read while the sheet is being presented, the one time the page holds the controller;
            // once the sheet has ended there is nothing left to ask.
            if (page->checkPrintingController())
                accountIDs.append(page->checkPrintingController()->accountID());
            // Has to come last: the base class ends the sheet, after which the controller is gone,
            // and the completion is moved away.
            ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
        }
    };
    auto recorder = std::make_shared<SetupSheetRecorder>();
    recorder->page = page;
    // The presenter is shared by the whole process, so the previous one is kept and put back;
    // otherwise later tests would present their sheets through this recorder.
    const auto previous = ORVMSheetPresenter::setShared(recorder);
    EXPECT_TRUE(ORVMActionRouter::validateAction(ORVAccountViewsActions::configureCheckPrinting, nullptr, page));
    // The result is held rather than asserted on the spot, because a fatal assertion would leave
    // the test before the previous presenter is restored.
    const bool sent = ORVMActionRouter::sendAction(ORVAccountViewsActions::configureCheckPrinting, page);
    ORVMSheetPresenter::setShared(previous);
    EXPECT_TRUE(sent);
    // Comparing the whole list also shows that the sheet was presented exactly once.
    EXPECT_EQ(recorder->accountIDs, QStringList{fixture.book.checkingID});
    EXPECT_FALSE(page->checkPrintingController()) << "the page lets go of the controller when the sheet ends";
}
