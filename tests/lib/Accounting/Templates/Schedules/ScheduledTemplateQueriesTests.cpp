// The template queries that look at schedules: active templates per date, templates in force and
// recurring transactions by category.

#include "lib/Accounting/Templates/Schedules/ScheduleTestSupport.h"

#include "Accounting/Templates/Schedules/ORVCAccountingScheduledTemplateQueries.h"

#include <gtest/gtest.h>

using namespace scheduletest;

namespace {

// The titles keep the list's order, so comparing them with a QStringList checks the order of a
// query's result as well as its members.
QStringList queriesTestsTitles(const ORVCAccountingTemplateList& templates)
{
    QStringList titles;
    for (const auto& one : templates)
        titles.append(one->title());
    return titles;
}

TEST(ScheduledTemplateQueries, ActiveTemplatesFollowTheVersions)
{
    ScheduleBook book;
    book.perform([&] {
        const auto coffee = book.makeTemplate(QStringLiteral("Coffee"), {QStringLiteral("4")}, {book.a.salary});
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        orv::Error error;
        // Checking out at 1 April, retitling and committing leaves two versions of one recurring
        // transaction: the query for 1 March still finds "Rent", while the one for 1 May finds
        // "Rent 2".
        const auto set = book.versions().checkoutSchedules(recurring, day(2027, 4, 1), &error);
        ASSERT_TRUE(set);
        ASSERT_TRUE(set->transactionTemplate()->setTitle(QStringLiteral("Rent 2")));
        ASSERT_TRUE(book.versions().commitSchedules(set, &error)) << error.debugDescription().toStdString();

        auto& extension = book.templates();
        // Coffee has no schedule and is listed for both dates. The scheduled query and the
        // effective-on-date query below leave it out.
        EXPECT_EQ(queriesTestsTitles(orvcOrderedActiveTransactionTemplatesForEffectiveDate(extension, day(2027, 3, 1))),
                  (QStringList{"Coffee", "Rent"}));
        EXPECT_EQ(queriesTestsTitles(orvcOrderedActiveTransactionTemplatesForEffectiveDate(extension, day(2027, 5, 1))),
                  (QStringList{"Coffee", "Rent 2"}));
        EXPECT_EQ(queriesTestsTitles(orvcOrderedActiveScheduledTransactionTemplatesForDate(extension, day(2027, 5, 1))),
                  QStringList{"Rent 2"});
        EXPECT_EQ(queriesTestsTitles(orvcTransactionTemplatesEffectiveOnDate(extension, day(2027, 3, 1))), QStringList{"Rent"});
        // The salary account is used by Coffee alone, which has no recurring transaction, so the
        // category lookup below finds nothing for it.
        EXPECT_EQ(orvcRecurringTransactionsForCategoryId(extension, book.a.groceries->uniqueId(), false),
                  QList<ORVCAccountingRecurringTransactionRef>{recurring});
        EXPECT_TRUE(orvcRecurringTransactionsForCategoryId(extension, book.a.salary->uniqueId(), false).isEmpty());
        // The original template still leads to the same recurring transaction after the later
        // version was committed.
        EXPECT_EQ(orvcRecurringTransactionOfTemplate(*book.rent), recurring);
        EXPECT_FALSE(orvcRecurringTransactionOfTemplate(*coffee));
    });
}

} // namespace
