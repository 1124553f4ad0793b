// The goal assistant's debt payoff step on a report book with two cards (Visa owing 1,500 with a
// bank-reported next payment date, Amex owing 12,000 without one) and a brokerage: the defaults
// each card gives, the counts of typed payments (none for a payment of 0 or less), the plan and
// debt configuration written on continue, loading an edited goal's plan, and the step class as
// the assistant makes it by name, read and set through the keys its screen binds.
#include "Dashboards/Controllers/ORVGoalAssistantDebitPayoffStep.h"
#include "Dashboards/ORVDashboardsModule.h"
#include "Dashboards/Presenters/ORVGoalAssistantConfiguration.h"
#include "Dashboards/Presenters/ORVGoalAssistantDebtPayoff.h"
#include "Dashboards/Presenters/ORVGoalAssistantSessionData.h"
#include "app/Reports/ReportTestBook.h"

#include "Shell/Public/ORVApplicationEnvironment.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRevolvingDebitPayoffConfiguration.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "Foundation/Amortization/ORVFAmortizationPlanSegment.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <gtest/gtest.h>

namespace {

using DebtPayoffAccountRef = ORVGoalAssistantConfiguration::AccountRef;

// The clock handed to the figures, so that no default depends on the day the tests run. It lies
// before Visa's bank date of April 1, which keeps the two possible first payment dates apart.
const orv::Date debtPayoffNow = reporttest::day(2, 15);

// Each test has one configuration, shared with the figures that loaded() makes. The figures read
// it in load(), hold typed values themselves and put them back with writeConfiguration(), so a
// plan passes from one set of figures to the next only through the configuration.
class GoalAssistantDebtPayoffTest : public ::testing::Test {
protected:
    // Accounts come first, then the purchases that put the cards in debt, then the save and the
    // configuration. The goal type is chosen last because that choice already picks a card from
    // the book, here Amex.
    void SetUp() override
    {
        book.perform([&] {
            brokerage = account(ORVCAccountClassInvestment, "Brokerage");
            visa = account(ORVCAccountClassCreditCard, "Visa");
            amex = account(ORVCAccountClassCreditCard, "Amex");
            orv::Error error;
            // The bank service record is tied to Visa by its unique ID. Amex gets none, so its
            // default payment date has to fall back to the clock.
            const auto online = ORVCAccountingImportBankServiceAccountInfo::insertNewImportBankServiceInfo(visa->uniqueID(), 1, 1, 1,
                                                                                                           QString(), book.moc(), &error);
            ASSERT_TRUE(online) << error.debugDescription().toStdString();
            EXPECT_TRUE(online->setNextPaymentDate(reporttest::day(4, 1)));
        });
        // A purchase lowers the card's balance, so Visa stands at -1,500 while the payoff balance
        // expected later is a positive 1,500.
        book.book(visa, book.groceries, "-1500", reporttest::day(1, 10), QStringLiteral("Shopping"));
        book.book(amex, book.groceries, "-12000", reporttest::day(1, 12), QStringLiteral("Furniture"));
        ASSERT_TRUE(book.save());
        configuration = ORVGoalAssistantConfiguration::make(book.context);
        book.perform([&] { calendar = book.context->contextCalendar(); });
        book.perform(
            [&] { ASSERT_TRUE(ORVGoalAssistantGoalTypes::chooseGoalType(*configuration, ORVCAccountingGoalTypeRevolvingDebitPayoff)); });
    }
    // The result is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value. If the insert fails, the test is marked failed and the caller gets a null account.
    DebtPayoffAccountRef account(ORVCAccountClass accountClass, const char* name)
    {
        orv::Error error;
        auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromLatin1(name), false, book.usd,
                                                                       QString(), book.moc(), &error);
        EXPECT_TRUE(made) << error.debugDescription().toStdString();
        return made;
    }
    // A null card leaves the configuration's liability accounts as they are, which is how a test
    // sees the assistant's own choice or an edited goal's card. The clock is captured by value, so
    // the figures can outlive this call.
    std::unique_ptr<ORVGoalAssistantDebtPayoff> loaded(const DebtPayoffAccountRef& card, orv::Date now = debtPayoffNow)
    {
        auto figures = std::make_unique<ORVGoalAssistantDebtPayoff>(configuration, [now] { return now; });
        book.perform([&] {
            // The card has to be in the configuration before load(), which takes the payoff
            // account from there.
            if (card)
                configuration->setLiabilityAccounts({card});
            figures->load();
        });
        return figures;
    }
    // Steps by calendar months, not by a fixed number of days: April 1 and 11 months give March 1
    // of the next year. It needs the calendar that SetUp() reads from the book.
    orv::Date monthsAfter(orv::Date date, int months) { return calendar.dateByAddingUnit(orv::CalendarUnitMonth, months, date).value(); }

    // Declared first and therefore destroyed last, after the accounts and the configuration below
    // have let go of their references.
    reporttest::Book book;
    orv::Calendar calendar;
    DebtPayoffAccountRef brokerage, visa, amex;
    std::shared_ptr<ORVGoalAssistantConfiguration> configuration;
};

// Null means no amount at all, which is different from "0": a table row can leave a field untyped
// or type a zero into it.
ORVFAmount debtAmount(const char* text)
{
    return text ? ORVFAmount(reporttest::dec(text)) : std::nullopt;
}

TEST_F(GoalAssistantDebtPayoffTest, OffersBankingThenInvestmentsAndTheCardsStartingOnTheConfigurationsAccounts)
{
    // Both sets of figures share the configuration, and loading the second one changes its card to
    // Visa. The first must still answer Amex below, so the account is kept from load() and not
    // looked up again.
    const auto figures = loaded(nullptr);
    const auto onVisa = loaded(visa);
    book.perform([&] {
        QStringList holding;
        // A null entry in the list is the divider between the banking and the investment accounts.
        // It is shown as a dash here so that its position is compared too.
        for (const DebtPayoffAccountRef& account : figures->possibleHoldingAccounts())
            holding << (account ? account->name() : QStringLiteral("—"));
        EXPECT_EQ(holding,
                  (QStringList{QStringLiteral("Checking"), QStringLiteral("Euro Account"), QStringLiteral("Pound Account"),
                               QStringLiteral("savings"), QStringLiteral("—"), QStringLiteral("Brokerage")}));
        // Amex is expected first although Visa was made before it, so the list does not follow the
        // order of creation.
        EXPECT_EQ(figures->possiblePayoffAccounts(), (QList<DebtPayoffAccountRef>{amex, visa}));
        EXPECT_EQ(figures->payoffAccount(), amex) << "the type choice's card";
        EXPECT_EQ(figures->holdingAccount(), book.checking);
        EXPECT_EQ(figures->defaultPaymentDate(), debtPayoffNow) << "no date from the bank: now";

        EXPECT_EQ(onVisa->defaultPaymentDate(), reporttest::day(4, 1)) << "the bank's next payment date";
        EXPECT_EQ(onVisa->defaultPayoffBalance(), debtAmount("1500")) << "what is owed, with the sign turned";
        EXPECT_TRUE(onVisa->placeholderPayoffString().contains(QStringLiteral("1,500"))) << onVisa->placeholderPayoffString().toStdString();
        // 1,500 owed at the default payment of 100.
        EXPECT_EQ(onVisa->placeholderNumberOfPaymentsString(), QStringLiteral("15"));
        EXPECT_FALSE(onVisa->userEnteredPayoffBalance()) << "a new goal shows the defaults as placeholders";
    });
}

// One row of the table below. A null typed value leaves that field alone, so the default applies,
// and an empty payments count means that continue must be refused.
struct DebtPayoffCase {
    const char* name;
    bool onAmex;
    const char* typedBalance;
    const char* typedPayment;
    const char* defaultPayment;
    std::optional<qint64> payments;
    const char* finalPayment; // the smaller last payment, none when the payments come out even
};

TEST_F(GoalAssistantDebtPayoffTest, DefaultsCountsAndThePlanWrittenOnContinue)
{
    // The default payments fit the debt spread over 24 months, rounded to whole hundreds, with 100
    // as the least: 12,000 gives 500, 3,600 gives 150 and so 200, 3,000 gives 125 and so 100.
    // Counts round up: 3,000 at 280 takes ten full payments, 2,800 in all, and an eleventh of 200.
    const DebtPayoffCase cases[] = {
        {"owing 1,500", false, nullptr, nullptr, "100", 15, nullptr},
        {"owing 12,000", true, nullptr, nullptr, "500", 24, nullptr},
        {"3,600 rounds 1.5 hundreds a month up", false, "3600", nullptr, "200", 18, nullptr},
        {"3,000 at a typed 280", false, "3000", "280", "100", 11, "200"},
        {"2,800 at 280", false, "2800", "280", "100", 10, nullptr},
        {"a payment of 0", false, nullptr, "0", "100", std::nullopt, nullptr},
        {"a payment of -50", false, nullptr, "-50", "100", std::nullopt, nullptr},
        {"nothing owed", false, "0", nullptr, "100", std::nullopt, nullptr},
    };
    for (const DebtPayoffCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The configuration outlives a row. With the previous row's plan still in it, load() would
        // treat the goal as an edited one and show that plan's figures as typed.
        configuration->goalPlan = nullptr;
        const auto figures = loaded(c.onAmex ? amex : visa);
        book.perform([&] {
            // The balance is typed before the payment, so the count that a typed payment sets is
            // worked out from the typed balance.
            if (c.typedBalance)
                figures->setUserEnteredPayoffBalance(debtAmount(c.typedBalance));
            if (c.typedPayment)
                figures->setUserEnteredPaymentAmount(debtAmount(c.typedPayment));
            EXPECT_EQ(figures->defaultPaymentAmount(), debtAmount(c.defaultPayment));
            EXPECT_EQ(figures->numberOfPayments(), c.payments);
            if (c.typedPayment) {
                EXPECT_EQ(figures->userEnteredNumberOfPayments(), c.payments) << "a typed payment sets the user's count";
            }
            orv::Error error;
            // Writing succeeds exactly when there is a count. A refusal must carry the same text
            // as continueRefusal(), so the screen and the error give one reason.
            const bool written = figures->writeConfiguration(&error);
            EXPECT_EQ(written, c.payments.has_value()) << error.localizedDescription().toStdString();
            if (!written) {
                EXPECT_FALSE(figures->continueRefusal().isEmpty());
                EXPECT_EQ(error.localizedDescription(), figures->continueRefusal());
                EXPECT_FALSE(configuration->goalPlan) << "nothing written";
                // Leaves only the lambda, so the loop goes on with the next row.
                return;
            }
            const orv::Date first = c.onAmex ? debtPayoffNow : reporttest::day(4, 1);
            const qint64 count = *c.payments;
            // The last payment's month ends here: 11 payments from April 1 run to March 1 of the
            // next year.
            const orv::Date end = monthsAfter(first, int(count));
            const auto plan = configuration->goalPlan;
            ASSERT_TRUE(plan);
            QList<orv::Date> starts;
            QStringList contributions;
            for (const auto& segment : plan->segments()) {
                starts << segment->startDate().value_or(orv::Date());
                contributions << (segment->contribution() ? segment->contribution()->toString() : QStringLiteral("none"));
            }
            const QString payment = figures->paymentAmount()->toString();
            // An uneven debt needs three segments. For 3,000 at 280 they are 280 from April 1, 200
            // from February 1, ten months later, and 0 from March 1. An even debt goes straight
            // from the payment to 0.
            if (c.finalPayment) {
                EXPECT_EQ(starts, (QList<orv::Date>{first, monthsAfter(first, int(count) - 1), end}));
                EXPECT_EQ(contributions, (QStringList{payment, QString::fromLatin1(c.finalPayment), QStringLiteral("0")}));
            } else {
                EXPECT_EQ(starts, (QList<orv::Date>{first, end}));
                EXPECT_EQ(contributions, (QStringList{payment, QStringLiteral("0")}));
            }
            // A month's payment counts once the month is over.
            EXPECT_EQ(plan->plannedBalanceOnDate(first, true, calendar, nullptr), figures->payoffBalance()->negated())
                << "the whole debt on the first payment date";
            // With 3,000 at 280 the planned balance moves from -3,000 to -2,720 after one month.
            // Debt is negative in the plan and positive in the figures, hence the negation.
            EXPECT_EQ(plan->plannedBalanceOnDate(monthsAfter(first, 1), true, calendar, nullptr),
                      figures->payoffBalance()->negated() + reporttest::dec(payment.toLatin1()));
            EXPECT_EQ(plan->plannedBalanceOnDate(end, true, calendar, nullptr), debtAmount("0")) << "paid off at the end";
            // The closing segment of 0 has to hold the balance here; if the payments ran on, it
            // would rise above zero.
            EXPECT_EQ(plan->plannedBalanceOnDate(monthsAfter(end, 6), true, calendar, nullptr), debtAmount("0")) << "and nothing after";

            // No row sets a holding account, so this is the default one, written along with the
            // plan.
            EXPECT_EQ(configuration->holdingAccounts(), (QList<DebtPayoffAccountRef>{book.checking}));
            EXPECT_EQ(configuration->liabilityAccounts(), (QList<DebtPayoffAccountRef>{c.onAmex ? amex : visa}));
            // The configuration hands out a general goal configuration. The cast gives null unless
            // the goal type chosen in SetUp() made the debt payoff kind.
            const auto debt =
                std::dynamic_pointer_cast<ORVCAccountingGoalRevolvingDebitPayoffConfiguration>(configuration->goalConfiguration());
            ASSERT_TRUE(debt);
            EXPECT_EQ(debt->totalPayoffAmount(), figures->payoffBalance());
            EXPECT_EQ(debt->firstPaymentDate(), first);
            EXPECT_EQ(debt->extraPaymentAmount(), figures->paymentAmount());
            EXPECT_EQ(debt->extraPaymentCount(), c.payments) << "the configuration describes the plan's payments";
        });
    }
}

TEST_F(GoalAssistantDebtPayoffTest, ClearingTheTypedPaymentShowsTheDefaultCountAgain)
{
    const auto figures = loaded(visa);
    book.perform([&] {
        figures->setUserEnteredPayoffBalance(debtAmount("3000"));
        figures->setUserEnteredPaymentAmount(debtAmount("280"));
        EXPECT_EQ(figures->userEnteredNumberOfPayments(), 11);
        // Clearing the payment must also drop the 11 it set, or the old count would stay beside
        // the default payment of 100.
        figures->setUserEnteredPaymentAmount(std::nullopt);
        EXPECT_FALSE(figures->userEnteredNumberOfPayments());
        EXPECT_EQ(figures->numberOfPayments(), 30) << "3,000 at the default 100";
        figures->setUserEnteredNumberOfPayments(-3);
        EXPECT_FALSE(figures->userEnteredNumberOfPayments()) << "a negative count is none";
    });
}

TEST_F(GoalAssistantDebtPayoffTest, WithoutAChosenAccountContinueIsOffWithTheReason)
{
    const auto figures = loaded(visa);
    book.perform([&] {
        figures->setHoldingAccount(nullptr);
        EXPECT_FALSE(figures->continueRefusal().isEmpty());
        orv::Error error;
        EXPECT_FALSE(figures->writeConfiguration(&error));
        EXPECT_FALSE(configuration->goalPlan);
        // The holding account is filled again so that the second refusal can come only from the
        // missing payoff account.
        figures->setHoldingAccount(book.savings);
        figures->setPayoffAccount(nullptr);
        EXPECT_FALSE(figures->writeConfiguration(&error));
        EXPECT_FALSE(configuration->goalPlan);
        // Visa is still the card that loaded() put there. The null choice stayed in the figures
        // because a refused write changes nothing.
        EXPECT_EQ(configuration->liabilityAccounts(), (QList<DebtPayoffAccountRef>{visa})) << "the accounts are not written either";
    });
}

TEST_F(GoalAssistantDebtPayoffTest, EditingAGoalShowsThePlansRemainingDebtAndPaymentAsTyped)
{
    {
        // This first set of figures exists only to write the plan. It is gone at the end of the
        // block, so what the later ones show must come from the configuration.
        const auto first = loaded(visa);
        book.perform([&] {
            first->setUserEnteredPayoffBalance(debtAmount("3000"));
            first->setUserEnteredPaymentAmount(debtAmount("280"));
            orv::Error error;
            ASSERT_TRUE(first->writeConfiguration(&error)) << error.localizedDescription().toStdString();
        });
    }
    // Halfway through the third month: two months paid at 280.
    const orv::Date later = monthsAfter(reporttest::day(4, 1), 2).addingTimeInterval(15 * 86400.0);
    // June 16 by this clock. April and May are over, so 560 of the 3,000 is paid and 2,440
    // remains, which at 280 takes 8.7 payments and so 9.
    const auto edited = loaded(nullptr, later);
    // Before the plan starts, its start is the reference date: nothing paid yet.
    const auto early = loaded(nullptr, reporttest::day(1, 1));
    book.perform([&] {
        EXPECT_EQ(edited->payoffAccount(), visa);
        EXPECT_EQ(edited->userEnteredPayoffBalance(), debtAmount("2440"));
        EXPECT_EQ(edited->userEnteredPaymentAmount(), debtAmount("280"));
        EXPECT_EQ(edited->userEnteredNumberOfPayments(), 9) << "2,440 at 280";
        EXPECT_EQ(early->userEnteredPayoffBalance(), debtAmount("3000")) << "the whole debt";
    });
}

TEST_F(GoalAssistantDebtPayoffTest, TheStepIsMadeByNameAndReadsAndSetsItsScreensKeys)
{
    ORVApplicationEnvironment environment;
    // The module is registered before the step is asked for by its class name.
    ORVDashboardsModule::registerModule(environment);
    const auto made = ORVMAssistantStep::makeStep(QStringLiteral("ORVGoalAssistantDebitPayoffStep"), {});
    const auto step = std::dynamic_pointer_cast<ORVGoalAssistantDebitPayoffStep>(made);
    ASSERT_TRUE(step);
    const auto session = std::make_shared<ORVMAssistantSession>(QUrl(), QUrl());
    // The step gets its configuration through the session, which is why it is stored there before
    // the session is set.
    ORVGoalAssistantSessionData::setGoalConfiguration(*session, configuration);
    step->setSession(session);
    EXPECT_FALSE(step->valueForKey(QStringLiteral("canContinue")).toBool()) << "not loaded yet";

    book.perform([&] {
        configuration->setLiabilityAccounts({visa});
        // This call loads the figures. Visa is chosen before it, so the defaults read afterwards
        // are Visa's.
        step->willBuildScreenWithInfo(nullptr);
        EXPECT_EQ(step->valueForKey(QStringLiteral("defaultPayoffBalance")).value<orv::Decimal>(), reporttest::dec("1500"));
        EXPECT_EQ(step->valueForKey(QStringLiteral("possiblePayoffAccounts")).toList().size(), 2);
        EXPECT_TRUE(step->valueForKey(QStringLiteral("canContinue")).toBool());

        orv::Error error;
        // Unreadable text is turned down by the setter itself. The 0 typed next is a proper
        // amount, so it is accepted and only continue is refused.
        EXPECT_FALSE(step->setValueForKey(QStringLiteral("lots"), QStringLiteral("userEnteredPaymentAmount"), &error))
            << "text that is not an amount";
        ASSERT_TRUE(step->setValueForKey(QVariant::fromValue(reporttest::dec("0")), QStringLiteral("userEnteredPaymentAmount"), &error));
        EXPECT_FALSE(step->valueForKey(QStringLiteral("canContinue")).toBool());
        EXPECT_FALSE(step->valueForKey(QStringLiteral("continueRefusalText")).toString().isEmpty());
        // An invalid QVariant stands for "no count", so the screen can tell it from a count of
        // zero.
        EXPECT_FALSE(step->valueForKey(QStringLiteral("numberOfPayments")).isValid()) << "no count for a payment of 0";
        EXPECT_FALSE(step->updateConfigurationAndContinue());
        EXPECT_FALSE(configuration->goalPlan);

        // The key takes text as well as a decimal. 1,500 at 250 sets the user's count to 6.
        ASSERT_TRUE(step->setValueForKey(QStringLiteral("250"), QStringLiteral("userEnteredPaymentAmount"), &error));
        EXPECT_EQ(step->valueForKey(QStringLiteral("userEnteredNumberOfPayments")).value<orv::Decimal>(), reporttest::dec("6"));
        // A fraction is cut off, not rounded: 7.8 would otherwise become 8. The typed 7 then takes
        // the place of the 6 that the payment gave.
        ASSERT_TRUE(
            step->setValueForKey(QVariant::fromValue(reporttest::dec("7.8")), QStringLiteral("userEnteredNumberOfPayments"), &error));
        EXPECT_EQ(step->valueForKey(QStringLiteral("numberOfPayments")).value<orv::Decimal>(), reporttest::dec("7")) << "the whole part";
        EXPECT_TRUE(step->updateConfigurationAndContinue());
        ASSERT_TRUE(configuration->goalPlan);
        EXPECT_EQ(configuration->goalPlan->plannedBalanceOnDate(monthsAfter(reporttest::day(4, 1), 7), true, calendar, nullptr),
                  debtAmount("0"))
            << "seven months: six payments of 250, and nothing left for the seventh";

        // An account travels through the keys as the value accountValue() makes. Changing the card
        // must also renew the default balance, from Visa's 1,500 to Amex's 12,000.
        ASSERT_TRUE(step->setValueForKey(ORVGoalAssistantDebtPayoff::accountValue(amex), QStringLiteral("payoffAccount"), &error));
        EXPECT_EQ(step->valueForKey(QStringLiteral("defaultPayoffBalance")).value<orv::Decimal>(), reporttest::dec("12000"))
            << "the new card's debt";
        EXPECT_FALSE(step->setValueForKey(QStringLiteral("Amex"), QStringLiteral("payoffAccount"), &error)) << "a name is not an account";
    });
}

} // namespace
