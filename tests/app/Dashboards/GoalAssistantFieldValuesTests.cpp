// What the goal set-up's amount fields take from typed text: one reading for the savings and the
// debt payoff screens, the same as every other typed amount of the program.
#include "Dashboards/Presenters/ORVGoalAssistantFieldValues.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

struct GoalFieldAmountCase {
    const char* typed;
    bool taken;
    const char* amount; // none: the field is emptied
};

TEST(GoalAssistantFieldValues, TypedAmountsAreReadAsEveryTypedAmountIs)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const GoalFieldAmountCase cases[] = {
        {"1500", true, "1500"}, {"1,500", true, "1500"}, {"$1,500.25", true, "1500.25"}, {" 300 ", true, "300"},    {"-50", true, "-50"},
        {"(50)", true, "-50"},  {"", true, nullptr},     {"   ", true, nullptr},         {"12abc", false, nullptr}, {"abc", false, nullptr},
    };
    for (const GoalFieldAmountCase& c : cases) {
        SCOPED_TRACE(c.typed);
        ORVFAmount amount = orv::Decimal(7);
        const bool taken = ORVGoalAssistantFieldValues::readAmount(QString::fromUtf8(c.typed), &amount);
        EXPECT_EQ(taken, c.taken);
        if (!taken)
            continue;
        if (c.amount) {
            ASSERT_TRUE(amount.has_value());
            EXPECT_EQ(*amount, orv::Decimal::fromString(QString::fromLatin1(c.amount)));
        } else {
            EXPECT_FALSE(amount.has_value());
        }
    }
    QLocale::setDefault(previous);
}

} // namespace
