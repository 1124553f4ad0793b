// The account page's register filters and commands: the line-item filter of each code over a
// small register (three joined with AND), the words that describe them, the menu and what a choice
// in it changes, the commands' validators, the beep of the cost-basis fix-up for a bank account.
#include "app/AccountViews/AccountPageTestWindow.h"

#include "AccountViews/ORVAccountViewsActions.h"
#include "AccountViews/Presenters/ORVPrimaryAccountFilters.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Controls/ORVMLayoutMenuButtonPrimitive.h"
#include "MacOSSupport/Controls/ORVMMenuButton.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include <QAction>
#include <QDateTime>
#include <QTimeZone>

using accountpagetest::day;
using accountpagetest::PageWindow;
using namespace ORVPrimaryAccountFilterCodes;

namespace {

// Takes the year as well, which day(month, day) doesn't, for the entries and statement dates that
// lie before the register's own year.
orv::Date filterTestsDate(int year, int month, int dayOfMonth)
{
    // Noon UTC stays on the same calendar day in time zones less than twelve hours from UTC, so 1
    // June can't turn into 31 May when a calendar reads it in local time.
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(12, 0), QTimeZone::utc()));
}

// A checking register relative to 20 March 2026: this month uncleared, January cleared, last
// June reconciled, two years ago uncategorised (a line without an account).
struct FilterRegister {
    PageWindow fixture;
    // The ASSERT macros expand to a plain return, which a constructor can't contain, so they stand
    // inside the void lambda. A failed one leaves only that lambda and the constructor carries on;
    // the save after it is therefore an EXPECT.
    FilterRegister()
    {
        auto& book = fixture.book;
        const auto recent = book.book(book.checking, book.groceries, "-10", day(3, 10), QStringLiteral("Recent"));
        const auto january = book.book(book.checking, book.groceries, "-20", day(1, 10), QStringLiteral("January"));
        const auto june = book.book(book.checking, book.salary, "300", filterTestsDate(2025, 6, 1), QStringLiteral("Last June"));
        (void)book.book(book.checking, ORVCAccountingAccountBaseRef(), "-40", filterTestsDate(2024, 3, 1),
                        QStringLiteral("Old Uncategorized"));
        book.perform([&] {
            ASSERT_TRUE(january->setCleared(true));
            // The period from 1 June to 1 July 2025 takes in the June entry's date. The cast is
            // needed because a statement belongs to a primary account, while the book holds its
            // accounts by a more general type.
            const auto statement = ORVCAccountingStatement::insertNewStatementForAccount(
                std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking), filterTestsDate(2025, 6, 1),
                filterTestsDate(2025, 7, 1), QString(), book.moc());
            ASSERT_TRUE(statement);
            // June becomes both cleared and part of a statement. The cases below still expect the
            // Cleared code to keep January alone, so a line item with a statement counts as
            // reconciled and no longer as cleared.
            ASSERT_TRUE(june->setCleared(true));
            ASSERT_TRUE(june->setStatement(statement));
            (void)recent;
        });
        EXPECT_TRUE(book.save());
    }
    // The titles the filter keeps, in register order.
    QString kept(const ORVPrimaryAccountFilterState& state)
    {
        auto& book = fixture.book;
        QStringList titles;
        book.perform([&] {
            // The time codes are measured from the fixture's own "now" and not from the system
            // clock, so the same entries stay inside each window whenever the test runs. The
            // result is null when no group restricts anything, and the loop then keeps every line
            // item.
            const auto filter = ORVPrimaryAccountFilters::lineItemFilter(state, fixture.services.now, book.context->contextCalendar());
            const auto account = book.context->primaryAccountForId(book.checkingID);
            for (const auto& lineItem : orderedLineItems(*account))
                if (!filter || filter->matches(lineItem))
                    titles << lineItem->transaction()->title();
        });
        return titles.join(QStringLiteral(", "));
    }
};

// Sets only the three filter groups. resolveGrouping keeps its default, so a test that needs it
// sets it afterwards.
ORVPrimaryAccountFilterState filterTestsState(quint64 time, quint64 status, quint64 category)
{
    ORVPrimaryAccountFilterState state;
    state.timeFilter = time;
    state.statusFilter = status;
    state.categoryFilter = category;
    return state;
}

} // namespace

TEST(PrimaryAccountFilters, EachCodeKeepsItsLineItems)
{
    FilterRegister fixture;
    struct Case {
        quint64 time, status, category;
        const char* kept;
    };
    // From 20 March 2026, One Month reaches 10 March but not 10 January, One Quarter reaches
    // January but not June 2025, and One Year reaches June but not March 2024. Zero in a group
    // acts like its All code. Unreconciled means without a statement, so it keeps the cleared
    // January entry beside the uncleared ones. The last row is empty because the one uncategorised
    // entry is two years old.
    const QList<Case> cases = {
        {timeAll, statusAll, categoryAll, "Old Uncategorized, Last June, January, Recent"},
        {0, 0, 0, "Old Uncategorized, Last June, January, Recent"},
        {timeOneMonth, statusAll, categoryAll, "Recent"},
        {timeOneQuarter, statusAll, categoryAll, "January, Recent"},
        {timeOneYear, statusAll, categoryAll, "Last June, January, Recent"},
        {timeAll, statusCleared, categoryAll, "January"},
        {timeAll, statusUncleared, categoryAll, "Old Uncategorized, Recent"},
        {timeAll, statusReconciled, categoryAll, "Last June"},
        {timeAll, statusUnreconciled, categoryAll, "Old Uncategorized, January, Recent"},
        {timeAll, statusAll, categoryUncategorized, "Old Uncategorized"},
        {timeOneYear, statusUnreconciled, categoryAll, "January, Recent"},
        {timeOneQuarter, statusUnreconciled, categoryUncategorized, ""},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(fixture.kept(filterTestsState(entry.time, entry.status, entry.category)), QString::fromLatin1(entry.kept))
            << entry.time << " " << entry.status << " " << entry.category;
}

TEST(PrimaryAccountFilters, ThreeFiltersAreJoinedWithAndAndDescribedInOrder)
{
    FilterRegister fixture;
    const auto state = filterTestsState(timeOneQuarter, statusUnreconciled, categoryUncategorized);
    orv::Calendar calendar;
    // The calendar belongs to the book's context, so it is fetched inside perform and copied out
    // for the filter calls that follow.
    fixture.fixture.book.perform([&] { calendar = fixture.fixture.book.context->contextCalendar(); });
    const auto filter = ORVPrimaryAccountFilters::lineItemFilter(state, fixture.fixture.services.now, calendar);
    ASSERT_TRUE(filter);
    // Has to be an ASSERT: the at() calls below would run past the end of a shorter list.
    ASSERT_EQ(filter->conditions().size(), 3);
    EXPECT_EQ(filter->conditions().at(0).name, QStringLiteral("time"));
    EXPECT_TRUE(filter->conditions().at(0).predicate);
    EXPECT_EQ(filter->conditions().at(1).predicate->predicateFormat(), QStringLiteral("pStatement == nil"));
    EXPECT_FALSE(filter->conditions().at(2).predicate) << "the category condition is tested in memory";
    EXPECT_EQ(filter->description().count(QStringLiteral(" AND ")), 2);
    // With All in each group the answer is a null filter, not one with an empty condition list, so
    // callers must test it before calling matches.
    EXPECT_FALSE(
        ORVPrimaryAccountFilters::lineItemFilter(filterTestsState(timeAll, statusAll, categoryAll), fixture.fixture.services.now, calendar))
        << "no filter at all";

    EXPECT_EQ(ORVPrimaryAccountFilters::description(state), QStringLiteral("Show Only: One Quarter, Unreconciled and Uncategorized"));
    EXPECT_EQ(ORVPrimaryAccountFilters::description(filterTestsState(timeOneMonth, statusCleared, categoryAll)),
              QStringLiteral("Show Only: One Month and Cleared"));
    EXPECT_EQ(ORVPrimaryAccountFilters::description(filterTestsState(timeAll, statusReconciled, categoryAll)),
              QStringLiteral("Show Only: Reconciled"));
    // A zero and the All codes mixed in one state still count as unfiltered, and the wording falls
    // back to the plain "Transactions".
    EXPECT_EQ(ORVPrimaryAccountFilters::description(filterTestsState(0, 100, 1000)), QStringLiteral("Transactions"));
    EXPECT_TRUE(ORVPrimaryAccountFilters::hasFilters(state));
    EXPECT_FALSE(ORVPrimaryAccountFilters::hasFilters(filterTestsState(0, 100, 0)));
}

TEST(PrimaryAccountFilters, TheMenuAndItsChoices)
{
    ORVPrimaryAccountFilterState state = filterTestsState(timeOneQuarter, statusAll, categoryUncategorized);
    state.resolveGrouping = true;
    const auto menu = ORVPrimaryAccountFilters::menu(state);
    QStringList shown;
    // Writes each item as title=tag, with a star when it is checked, so one string comparison
    // covers order, tags and check marks. Separators become "-" here; their tag is checked in the
    // loop further down.
    for (const auto& item : menu)
        shown << (item.separator ? QStringLiteral("-")
                                 : QStringLiteral("%1=%2%3").arg(item.title).arg(item.tag).arg(item.on ? QStringLiteral("*") : QString()));
    EXPECT_EQ(shown.join(QStringLiteral(" ")),
              QStringLiteral("All=10 One Month=11 One Quarter=12* One Year=13 - All=100* Cleared=101 Uncleared=102 Reconciled=103 "
                             "Unreconciled=104 - All=1000 Uncategorized=1001* - Group New and Uncleared Transactions=-1*"));
    for (const auto& item : menu) {
        if (item.separator) {
            EXPECT_EQ(item.tag, -10);
        }
    }
    ASSERT_GE(menu.size(), 1) << "the menu's items, the last with its key";
    EXPECT_EQ(menu.last().keyEquivalent, QStringLiteral("Ctrl+Shift+G"));

    // A checked item chosen again (now off) resets its group; another item sets it.
    EXPECT_EQ(ORVPrimaryAccountFilters::stateAfterChoosing(state, timeOneQuarter, false).timeFilter, timeAll);
    EXPECT_EQ(ORVPrimaryAccountFilters::stateAfterChoosing(state, statusCleared, true).statusFilter, statusCleared);
    EXPECT_EQ(ORVPrimaryAccountFilters::stateAfterChoosing(state, categoryUncategorized, false).categoryFilter, categoryAll);
    EXPECT_FALSE(ORVPrimaryAccountFilters::stateAfterChoosing(state, groupingTag, false).resolveGrouping);
    // The separator's tag belongs to no group, so choosing it must hand back an equal state.
    EXPECT_EQ(ORVPrimaryAccountFilters::stateAfterChoosing(state, separatorTag, true), state);
    const auto cleared = ORVPrimaryAccountFilters::cleared(state);
    EXPECT_EQ(cleared.timeFilter, timeAll);
    EXPECT_EQ(cleared.categoryFilter, categoryAll);
    EXPECT_TRUE(cleared.resolveGrouping) << "grouping is no filter";
}

TEST(PrimaryAccountFilters, ThePagesFilterMenuButtonFollowsTheFilters)
{
    FilterRegister fixture;
    auto& window = fixture.fixture;
    ASSERT_TRUE(window.show(window.itemFor(window.book.checking)));
    auto* page = window.page;
    auto* button = dynamic_cast<ORVMLayoutMenuButtonPrimitive*>(page->rootPrimitive()->primitiveWithIdentifier(QStringLiteral("filter")));
    ASSERT_TRUE(button) << "the layout's filter menu button";
    EXPECT_EQ(button->text().value_or(QString()), QStringLiteral("Transactions"));
    page->transactionFilterChanged(timeOneQuarter, true);
    page->transactionFilterChanged(statusUnreconciled, true);
    // The argument is one below the current count, so a refresh that has already run is enough;
    // passing the count itself would ask for another one.
    ASSERT_TRUE(window.settle(window.refreshed - 1));
    EXPECT_EQ(button->text().value_or(QString()), QStringLiteral("Show Only: One Quarter and Unreconciled"));
    ASSERT_TRUE(button->menu());
    // Positions count the separators too: All, One Month, One Quarter is 2, One Year is 3, the
    // separator is 4, and the status group runs from All at 5 to Unreconciled at 9.
    EXPECT_TRUE(button->menu()->at(2).on);
    EXPECT_TRUE(button->menu()->at(9).on);
    EXPECT_EQ(window.registerTitles(), QStringLiteral("January, Recent"));
    // The menu opened over the page.
    if (ORVMMenuButton* shown = button->menuButton()) {
        shown->showMenu();
        EXPECT_TRUE(apptest::waitForPostedEvents());
        EXPECT_FALSE(
            apptest::renderWidget(window.window->window(), QStringLiteral("AccountViews/account-page-filter-menu")).picture.isEmpty());
        if (shown->buttonMenu()) {
            EXPECT_FALSE(apptest::renderWidget(shown->buttonMenu(), QStringLiteral("AccountViews/account-page-filter-menu-items"))
                             .picture.isEmpty());
            // An open popup would still be over the page when the next picture is taken, so it is
            // hidden first.
            shown->buttonMenu()->hide();
        }
    }
    EXPECT_FALSE(
        apptest::renderWidget(window.window->window(), QStringLiteral("AccountViews/account-page-register-filtered")).picture.isEmpty());

    // A choice in the shown button's menu reaches the page as a person makes it.
    ORVMMenuButton* shown = button->menuButton();
    ASSERT_TRUE(shown && shown->buttonMenu());
    QAction* oneYear = nullptr;
    for (QAction* action : shown->buttonMenu()->actions())
        if (action->text() == QStringLiteral("One Year"))
            oneYear = action;
    ASSERT_TRUE(oneYear);
    // trigger() takes the same path as a click on the item. The test then waits for the page's
    // filter to change and doesn't rely on the choice arriving within the call.
    oneYear->trigger();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return page->transactionTimeFilter() == timeOneYear; }));
    EXPECT_EQ(page->transactionTimeFilter(), timeOneYear);
    EXPECT_EQ(page->transactionStatusFilter(), statusUnreconciled) << "the other groups stay";
}

TEST(PrimaryAccountFilters, TheCommandsValidators)
{
    PageWindow fixture;
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.book.checking)));
    auto* page = fixture.page;
    // The validator also writes to the action it is given: here the title with the account's name,
    // below the check mark. The table further down passes null where only the enabled state
    // matters.
    QAction find;
    EXPECT_TRUE(ORVMActionRouter::validateAction(ORVAccountViewsActions::findInSelection, &find, page));
    EXPECT_EQ(find.text(), QStringLiteral("Find in \"Checking\""));
    QAction grouping;
    EXPECT_TRUE(ORVMActionRouter::validateAction(ORVAccountViewsActions::toggleResolveGrouping, &grouping, page));
    EXPECT_FALSE(grouping.isChecked());
    page->toggleResolveGrouping();
    // Toggling changes the page, not this action. The check mark is brought up to date only by
    // validating again.
    EXPECT_TRUE(ORVMActionRouter::validateAction(ORVAccountViewsActions::toggleResolveGrouping, &grouping, page));
    EXPECT_TRUE(grouping.isChecked());
    struct Case {
        QString action;
        bool enabled;
    };
    const QList<Case> cases = {
        {ORVAccountViewsActions::downloadTransactions, false}, // no bank connection (and no download yet)
        {ORVAccountViewsActions::showWebsite, false}, // no organisation site
        {ORVAccountViewsActions::editLoanConfiguration, false}, // not a loan
        {ORVAccountViewsActions::performFixUpCostBasis, false}, // no security line items
        {ORVAccountViewsActions::makeNewStatement, true},       {ORVAccountViewsActions::adjustAccountBalance, true},
        {ORVAccountViewsActions::showStatementAspect, true},    {ORVAccountViewsActions::clearTransactionFilters, true},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(ORVMActionRouter::validateAction(entry.action, nullptr, page), entry.enabled) << entry.action.toStdString();
    page->showStatementAspect();
    EXPECT_FALSE(ORVMActionRouter::validateAction(ORVAccountViewsActions::findInSelection, &find, page)) << "search only in the register";

    int beeps = 0;
    const ORVMBeepHook previous = ORVMSetBeepHook([&] { ++beeps; });
    // Calls the command directly, past its validator, to show that it refuses by itself with a
    // false result and one beep.
    EXPECT_FALSE(page->performFixUpCostBasis());
    // The counting hook refers to the local beeps, so the former hook must be back before the
    // test's scope ends.
    ORVMSetBeepHook(previous);
    EXPECT_EQ(beeps, 1) << "a bank account has no cost basis";
}
