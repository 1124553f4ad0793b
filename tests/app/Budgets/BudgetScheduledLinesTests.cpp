// The scheduled lines the budget assistant lists for each side: a schedule's direction (posted in a
// source, or naming one in its lines), whether it touches what the budget plans, the lines taken by
// sign, a template's lines once per passing schedule, and nothing without sources.
#include "app/Budgets/BudgetTestBook.h"

#include "Budgets/Presenters/ORVBudgetScheduledLines.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"

namespace budgettest {

class BudgetScheduledLinesTests : public Book {
protected:
    // A monthly schedule posted in `postedIn` from 1 March with the given lines (and as many more
    // schedules of the same template as asked).
    void scheduleWithLines(const AccountRef& postedIn, const QList<Line>& lines, const QString& title, int moreSchedules = 0)
    {
        std::shared_ptr<ORVCAccountingScheduleSet> set;
        perform([&] {
            orv::Error error;
            ORVCAccountingScheduleVersions versions(*templateContextExtension(*context));
            set = versions.insertNewRecurringTransaction(usd->uniqueId(), march(1, 12), &error);
            ASSERT_TRUE(set) << error.debugDescription().toStdString();
            ASSERT_TRUE(set->setAccount(std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(postedIn), &error));
            const auto made = set->transactionTemplate();
            ASSERT_TRUE(made && made->setTitle(title, &error));
            bool first = true;
            for (const Line& line : lines) {
                const auto existing = made->orderedLineItems();
                const auto item = first && !existing.isEmpty() ? existing.first() : made->insertNewLineItemTemplate();
                first = false;
                ASSERT_TRUE(item);
                // No account: an uncategorized line.
                if (line.account) {
                    ASSERT_TRUE(item->setAccountID(line.account->uniqueID(), &error));
                }
                ASSERT_TRUE(item->setTransactionAmount(dec(line.amount), &error));
            }
            for (int more = 0; more < moreSchedules; ++more)
                ASSERT_TRUE(set->addSchedule(&error)) << error.debugDescription().toStdString();
            ASSERT_TRUE(versions.commitSchedules(set, &error)) << error.debugDescription().toStdString();
        });
    }
    // "title account amount" of each line, in order.
    QStringList sideLines(bool expenses)
    {
        QStringList described;
        perform([&] {
            for (const auto& line : orvScheduledTemplateLineItems(*household, march(1), expenses))
                described << QStringLiteral("%1 %2 %3")
                                 .arg(line->transactionTemplate()->title(), line->account() ? line->account()->name() : QStringLiteral("-"),
                                      line->transactionAmount() ? line->transactionAmount()->toString() : QStringLiteral("none"));
        });
        return described;
    }
    void planFor(const QList<AccountRef>& sources, const QList<AccountRef>& destinations)
    {
        perform([&] {
            QSet<QString> sourceIDs, destinationIDs;
            for (const auto& account : sources)
                sourceIDs.insert(account->uniqueID());
            for (const auto& account : destinations)
                destinationIDs.insert(account->uniqueID());
            household->setIncludedSourceAccountIDs(sourceIDs);
            household->setIncludedDestinationAccountIDs(destinationIDs);
        });
    }
};

TEST_F(BudgetScheduledLinesTests, EachSideTakesTheLinesOfTheSchedulesBetweenItsSourcesAndWhatItPlans)
{
    planFor({checking}, {rent, electricity, savings});
    scheduleWithLines(savings, {{checking, "500"}, {checking, "-5"}}, QStringLiteral("Transfer"));
    scheduleWithLines(visa, {{dining, "40"}}, QStringLiteral("Dinner Club"));
    // The book's Rent and Electricity are posted in Checking with their category line.
    EXPECT_EQ(sideLines(true),
              (QStringList{QStringLiteral("Rent Rent 1200"), QStringLiteral("Electricity Electricity 80"),
                           QStringLiteral("Transfer Checking -5")}));
    EXPECT_EQ(sideLines(false), QStringList{QStringLiteral("Transfer Checking 500")});

    // No source account the document has: nothing on either side.
    perform([&] { household->setIncludedSourceAccountIDs({QStringLiteral("no-such-account")}); });
    EXPECT_TRUE(sideLines(true).isEmpty());
    EXPECT_TRUE(sideLines(false).isEmpty());
}

TEST_F(BudgetScheduledLinesTests, ATemplateWithTwoPassingSchedulesGivesItsLinesTwice)
{
    planFor({checking}, {rent});
    scheduleWithLines(checking, {{rent, "700"}}, QStringLiteral("Storage"), 1);
    const QStringList lines = sideLines(true);
    EXPECT_EQ(lines.count(QStringLiteral("Storage Rent 700")), 2) << lines.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(sideLines(false).isEmpty());
}

// A bill with no category, posted in a source: listed on the expense side exactly when the budget
// counts uncategorized line items (as its totals then count it), never on the income side.
TEST_F(BudgetScheduledLinesTests, AnUncategorizedBillIsListedWhenTheBudgetCountsUncategorizedItems)
{
    planFor({checking}, {electricity});
    scheduleWithLines(checking, {{nullptr, "1200"}}, QStringLiteral("Landlord"));
    for (const bool counted : {true, false}) {
        SCOPED_TRACE(counted ? "counted" : "not counted");
        perform([&] { household->setIncludeUncategorizedLineItems(counted); });
        const QStringList expenses = sideLines(true);
        EXPECT_EQ(expenses.contains(QStringLiteral("Landlord - 1200")), counted) << expenses.join(QStringLiteral(", ")).toStdString();
        EXPECT_FALSE(sideLines(false).contains(QStringLiteral("Landlord - 1200")));
    }
}

} // namespace budgettest
