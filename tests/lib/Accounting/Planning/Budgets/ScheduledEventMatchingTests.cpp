// Matching actual line items to expected scheduled events: by title within two days inside the
// event's month, then by proximity among all that remain; ties go to the first line item; without
// an unmatched total every line item goes to its nearest event date.

#include "lib/Accounting/Planning/Budgets/BudgetTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetScheduledEventMatching.h"

using budgettest::amount;
using budgettest::BudgetBook;
using budgettest::text;

namespace {

class ScheduledEventMatching : public ::testing::Test {
protected:
    BudgetBook book;
    ORVCAccountingAccountBaseRef checking;

    void SetUp() override
    {
        book.perform([&] { checking = book.account(ORVCAccountClassChecking, "Checking"); });
    }

    // A payment out of checking on the ISO day at the hour, with the title.
    std::shared_ptr<ORVCAccountingLineItem> payment(const char* iso, int hour, const char* value, const char* title)
    {
        const auto type = transactionTypeForBaseType(*book.context, ORVCAccountingBaseTypeWithdrawal);
        const auto lineItem = ORVCAccountingTransaction::insertNewTransactionType(
            type, checking, book.day(iso).addingTimeInterval(hour * 3600.0), amount(value), book.moc());
        EXPECT_TRUE(lineItem) << iso;
        orv::Error error;
        EXPECT_TRUE(lineItem->transaction()->setTitle(QString::fromUtf8(title), &error));
        return lineItem;
    }

    // An event of a template titled so for the amount (the template's sign: money out is positive).
    ORVCAccountingBudgetReportScheduledEventRef event(const char* iso, const char* templateAmount, const char* title)
    {
        auto made = std::make_shared<ORVCAccountingBudgetReportScheduledEvent>();
        made->setDate(book.day(iso));
        made->setTemplateAmount(amount(templateAmount));
        made->setExpectedAmount(amount(templateAmount).negated());
        made->setTemplateTitle(QString::fromUtf8(title));
        return made;
    }

    static std::string matchOf(const ORVCAccountingBudgetReportScheduledEventRef& event,
                               const QList<std::pair<std::shared_ptr<ORVCAccountingLineItem>, const char*>>& names)
    {
        if (!event->matchedLineItems())
            return "unset";
        std::string out;
        for (const auto& lineItem : *event->matchedLineItems())
            for (const auto& [candidate, name] : names)
                if (candidate == lineItem)
                    out += std::string(name) + " ";
        return out.empty() ? "none" : out;
    }
};

TEST(ScheduledEventProximity, DateDominatesAmount)
{
    const orv::Date day(0);
    EXPECT_DOUBLE_EQ(orvcProximityOfLineItemWithAmount(amount("-103"), day, amount("-100"), day.addingTimeInterval(4)), 5.0);
    EXPECT_GT(orvcProximityOfLineItemWithAmount(amount("-100"), day, amount("-100"), day.addingTimeInterval(86400)),
              orvcProximityOfLineItemWithAmount(amount("-5000"), day, amount("-100"), day));
}

TEST_F(ScheduledEventMatching, TitleWindowFirstThenNearestOfTheRest)
{
    book.perform([&] {
        // Rent due the 30th, paid the 2nd of the next month: outside the month's window.
        const auto rentPaid = payment("2026-05-02", 9, "-900", "Rent");
        // Power due the 10th: a payment two days before is in the window; the other power bill
        // exactly two days after (same time of day) is not, and a cheaper one of another title
        // one day off loses to the titled one.
        const auto powerEarly = payment("2026-04-08", 0, "-80", "Power");
        const auto powerLate = payment("2026-04-12", 0, "-80", "Power");
        const auto other = payment("2026-04-09", 0, "-60", "Shop");
        const auto rent = event("2026-04-30", "900", "Rent");
        const auto power = event("2026-04-10", "60", "Power");
        const auto phone = event("2026-04-20", "40", "Phone");
        const auto extra = event("2026-04-25", "10", "Gym");
        std::optional<std::optional<orv::Decimal>> unmatched;
        const auto total = orvcTotalAmountOfLineItemsMatchedToExpectedScheduledEvents(
            {rentPaid, powerEarly, powerLate, other}, {rent, power, phone, extra}, *book.calendar, {}, &unmatched);
        const QList<std::pair<std::shared_ptr<ORVCAccountingLineItem>, const char*>> names{
            {rentPaid, "rentPaid"}, {powerEarly, "powerEarly"}, {powerLate, "powerLate"}, {other, "other"}};
        EXPECT_EQ(matchOf(power, names), "powerEarly ");
        // Second pass, closest pair first: the rent (30 April) takes the rent paid on 2 May, though
        // the gym event (25 April) comes first in the groups' order; phone (20 April) the late
        // power bill (12 April) over the shop (9 April); the gym what remains.
        EXPECT_EQ(matchOf(rent, names), "rentPaid ");
        EXPECT_EQ(matchOf(phone, names), "powerLate ");
        EXPECT_EQ(matchOf(extra, names), "other ");
        EXPECT_EQ(text(total), "-1120");
        ASSERT_TRUE(unmatched);
        EXPECT_EQ(text(*unmatched), "none");
    });
}

TEST_F(ScheduledEventMatching, TiesGoToTheFirstLineItemAndSurplusEventsStayUnset)
{
    book.perform([&] {
        const auto first = payment("2026-04-09", 0, "-50", "Water");
        const auto second = payment("2026-04-11", 0, "-50", "Water");
        const auto water = event("2026-04-10", "50", "Water");
        const auto waterAgain = event("2026-04-10", "50", "Water");
        const auto third = event("2026-04-28", "50", "Water");
        std::optional<std::optional<orv::Decimal>> unmatched;
        const auto total = orvcTotalAmountOfLineItemsMatchedToExpectedScheduledEvents({first, second}, {water, waterAgain, third},
                                                                                      *book.calendar, {}, &unmatched);
        const QList<std::pair<std::shared_ptr<ORVCAccountingLineItem>, const char*>> names{{first, "first"}, {second, "second"}};
        EXPECT_EQ(matchOf(water, names), "first ");
        EXPECT_EQ(matchOf(waterAgain, names), "second ");
        EXPECT_EQ(matchOf(third, names), "unset");
        EXPECT_EQ(text(total), "-100");
        EXPECT_EQ(text(*unmatched), "none");
    });
}

TEST_F(ScheduledEventMatching, WithoutUnmatchedTotalEveryLineItemGoesToItsNearestDate)
{
    book.perform([&] {
        const auto early = payment("2026-04-02", 0, "-10", "A");
        const auto late = payment("2026-04-25", 0, "-20", "B");
        const auto mid = payment("2026-04-15", 12, "-5", "C");
        const auto first = event("2026-04-01", "10", "A");
        const auto sameDay = event("2026-04-01", "99", "Z");
        const auto second = event("2026-04-30", "20", "B");
        const auto total = orvcTotalAmountOfLineItemsMatchedToExpectedScheduledEvents({early, late, mid}, {first, sameDay, second},
                                                                                      *book.calendar, {}, nullptr);
        const QList<std::pair<std::shared_ptr<ORVCAccountingLineItem>, const char*>> names{{early, "early"}, {late, "late"}, {mid, "mid"}};
        EXPECT_EQ(text(total), "-35");
        // Mid-month lies exactly half-way (14 days 12 hours from each): the earlier date wins.
        EXPECT_EQ(matchOf(first, names), "early mid ");
        EXPECT_EQ(matchOf(sameDay, names), "early mid ");
        EXPECT_EQ(matchOf(second, names), "late ");
    });
}

TEST_F(ScheduledEventMatching, NoEventsOrNoLineItems)
{
    book.perform([&] {
        const auto paid = payment("2026-04-02", 0, "-10", "A");
        std::optional<std::optional<orv::Decimal>> unmatched;
        EXPECT_FALSE(orvcTotalAmountOfLineItemsMatchedToExpectedScheduledEvents({paid}, {}, *book.calendar, {}, &unmatched));
        ASSERT_TRUE(unmatched);
        EXPECT_EQ(text(*unmatched), "-10");
        unmatched.reset();
        EXPECT_FALSE(orvcTotalAmountOfLineItemsMatchedToExpectedScheduledEvents({}, {event("2026-04-01", "1", "A")}, *book.calendar, {},
                                                                                &unmatched));
        EXPECT_FALSE(unmatched) << "not written without line items";
    });
}

} // namespace
