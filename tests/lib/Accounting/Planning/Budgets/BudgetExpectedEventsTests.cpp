// The scheduled events a budget-report node expects: which versions of a recurring transaction
// count in a range (a later version takes over at its effective start), on which days, with which
// amounts, and only between the node's account and a source account; in a stable order.

#include "lib/Accounting/Templates/Schedules/ScheduleTestSupport.h"

#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportDestinationAccount.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportScheduledEvent.h"

using scheduletest::day;
using scheduletest::ScheduleBook;

namespace {

struct ExpectedEventsCase {
    const char* what;
    int node; // 0 groceries, 1 salary, 2 checking
    int source; // 0 checking, 1 savings, 2 groceries
    orv::Date start, end;
    const char* expected; // "day:amount" per event, in order
};

TEST(BudgetExpectedEvents, VersionsDaysAmountsAndAccounts)
{
    ScheduleBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        ASSERT_TRUE(book.onlySchedule(recurring)->setEffectiveDateStart(day(2027, 1, 1)));
        book.addSchedule(recurring, day(2027, 3, 20), day(2027, 3, 1));
        const auto versions = book.templates().orderedScheduledTemplateSelectors();
        ASSERT_EQ(versions.size(), 2);
        const ORVCAccountingAccountBaseRef nodes[] = {book.a.groceries, book.a.salary, book.a.checking};
        const ORVCAccountingAccountBaseRef sources[] = {book.a.checking, book.a.savings, book.a.groceries};

        const ExpectedEventsCase cases[] = {
            {"both versions, each in force", 0, 0, day(2027, 1, 1), day(2027, 5, 1),
             "2027-01-15:100 2027-02-15:100 2027-03-20:100 2027-04-20:100"},
            {"the later version took over by the start", 0, 0, day(2027, 3, 1), day(2027, 5, 1), "2027-03-20:100 2027-04-20:100"},
            {"the first version ends where the next starts", 0, 0, day(2027, 2, 1), day(2027, 3, 1), "2027-02-15:100"},
            {"start included, end excluded", 0, 0, day(2027, 1, 15), day(2027, 2, 15), "2027-01-15:100"},
            {"an empty range", 0, 0, day(2027, 3, 1), day(2027, 3, 1), ""},
            {"not drawn on a source account", 0, 1, day(2027, 1, 1), day(2027, 5, 1), ""},
            {"not touching the node's account", 1, 0, day(2027, 1, 1), day(2027, 5, 1), ""},
            {"the node owns the version's account: the template's amount", 2, 2, day(2027, 1, 1), day(2027, 3, 1),
             "2027-01-15:-100 2027-02-15:-100"},
        };
        for (const auto& row : cases) {
            const ORVCAccountingBudgetReportDestinationAccount node(book.context, nodes[row.node], nullptr, {sources[row.source]});
            QStringList got;
            for (const auto& event : node.expectedScheduledEventsFromStartDate(row.start, row.end, versions)) {
                EXPECT_TRUE(event->schedule()) << row.what;
                EXPECT_EQ(event->templateTitle(), QStringLiteral("Rent")) << row.what;
                got.append(scheduletest::text(event->date()) + QLatin1Char(':') + templatetest::textOf(event->expectedAmount()));
            }
            EXPECT_EQ(got.join(QLatin1Char(' ')).toStdString(), row.expected) << row.what;
        }
    });
}

} // namespace
