// The texts and the cash-flow type the template lists and the account summaries show of templates.
#include "app/Schedules/TemplateTestBook.h"

#include "Schedules/Public/ORVCAccountingLineItemTemplate_Display.h"
#include "Schedules/Public/ORVCAccountingScheduledTemplateSelector_Display.h"
#include "Schedules/Public/ORVCAccountingTransactionTemplate_Display.h"

#include "app/Support/AppTestSampleDocument.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "platform/CalendarUnit.h"

#include <gtest/gtest.h>

namespace {

using templatetest::dec;
using templatetest::local;
using templatetest::Repeat;

// GoogleTest builds a new fixture object for each test, so `book` is opened before a test's body
// and closed after it, even when an ASSERT in the body has returned early.
class TemplateDisplayTextsTests : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body but still run TearDown, so
    // `close()` is also called on a book whose `open()` returned false.
    void SetUp() override { ASSERT_TRUE(book.open()); }
    void TearDown() override { book.close(); }

    // Keeps the accounts and amounts fixed, -10.00 in checking against 10.00 in the rent line, so
    // that templates made here differ in nothing but title and repeats.
    std::shared_ptr<ORVCAccountingTransactionTemplate> scheduled(const QString& title, const QList<Repeat>& repeats)
    {
        return book.schedule(title, apptest::SampleBook::checking, "-10.00", {{apptest::SampleBook::rent, "10.00"}}, repeats);
    }

    templatetest::TemplateBook book;
};

TEST_F(TemplateDisplayTextsTests, TheRepeatDescriptionWordsOneScheduleAndTheFirstAndFifteenthAndCallsTheRestComplex)
{
    const qint64 month = orv::CalendarUnitMonth;
    const qint64 week = orv::CalendarUnitWeekOfYear;
    struct Case {
        const char* name;
        QList<Repeat> repeats;
        QString text;
    };
    // An interval of 1 wants the "per" wording and a larger one "every n". The pair for "1st &
    // 15th" is given with the 15th first and with intervals 1 and 2, so neither the order of the
    // schedules nor equal intervals may be needed for the match. Moving the second day to the 16th
    // is enough to fall back to "complex sch.". A stored day unit wants the month's wording.
    const Case cases[] = {
        {"monthly x1", {{month, 1, local(2026, 1, 1)}}, QStringLiteral("per month")},
        {"monthly x3", {{month, 3, local(2026, 1, 1)}}, QStringLiteral("every 3 months")},
        {"weekly x2", {{week, 2, local(2026, 1, 1)}}, QStringLiteral("every 2 weeks")},
        {"yearly x1", {{orv::CalendarUnitYear, 1, local(2026, 1, 1)}}, QStringLiteral("per year")},
        {"quarterly x2", {{orv::CalendarUnitQuarter, 2, local(2026, 1, 1)}}, QStringLiteral("every 2 quarters")},
        {"the 15th and the 1st", {{month, 1, local(2026, 1, 15)}, {month, 2, local(2026, 2, 1)}}, QStringLiteral("1st & 15th")},
        {"the 1st and the 16th", {{month, 1, local(2026, 1, 1)}, {month, 1, local(2026, 1, 16)}}, QStringLiteral("complex sch.")},
        {"monthly and weekly", {{month, 1, local(2026, 1, 1)}, {week, 1, local(2026, 1, 15)}}, QStringLiteral("complex sch.")},
        {"three schedules",
         {{month, 1, local(2026, 1, 1)}, {month, 1, local(2026, 1, 15)}, {month, 1, local(2026, 1, 20)}},
         QStringLiteral("complex sch.")},
        {"a stored day interval x1", {{orv::CalendarUnitDay, 1, local(2026, 1, 1)}}, QStringLiteral("per month")},
    };
    // Counted up before use, so the templates are titled "Case 1", "Case 2" and so on, and no two
    // share a title.
    int number = 0;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const auto made = scheduled(QStringLiteral("Case %1").arg(++number), item.repeats);
        // `made` is dereferenced below. A failure here ends the whole test, so the cases after it
        // are not run.
        ASSERT_TRUE(made);
        book.perform([&] { EXPECT_EQ(scheduleRepeatDescription(*made), item.text); });
    }
    // Coffee stands for the empty list of schedules, which wants the same text as a list too mixed
    // to word.
    const auto coffee = book.templateTitled(QStringLiteral("Coffee"));
    book.perform([&] { EXPECT_EQ(scheduleRepeatDescription(*coffee), QStringLiteral("complex sch.")) << "no schedule"; });
}

TEST_F(TemplateDisplayTextsTests, AScheduleDescribesItsOnlyLinesAccountOrASplit)
{
    const auto rent = book.templateTitled(QStringLiteral("Rent"));
    // The two lines, 40.00 and 50.00, balance the -90.00 in checking. Two lines are enough for the
    // split text, whatever their accounts.
    const auto split = book.schedule(QStringLiteral("Utilities"), apptest::SampleBook::checking, "-90.00",
                                     {{apptest::SampleBook::groceries, "40.00"}, {templatetest::TemplateBook::dining, "50.00"}},
                                     {{orv::CalendarUnitMonth, 1, local(2026, 1, 3)}});
    // The null QString makes a line without an account. Its description must then be `nullopt`,
    // which a caller can tell from an empty text.
    const auto loose = book.schedule(QStringLiteral("Loose"), apptest::SampleBook::checking, "-5.00", {{QString(), "5.00"}},
                                     {{orv::CalendarUnitMonth, 1, local(2026, 1, 3)}});
    book.perform([&] {
        EXPECT_EQ(accountDescription(*rent->orderedScheduledTemplateSelectors().value(0)),
                  std::optional<QString>(apptest::SampleBook::rent));
        EXPECT_EQ(accountDescription(*split->orderedScheduledTemplateSelectors().value(0)),
                  std::optional<QString>(QStringLiteral("Split across categories")));
        EXPECT_EQ(accountDescription(*loose->orderedScheduledTemplateSelectors().value(0)), std::nullopt) << "a line without an account";
    });
}

TEST_F(TemplateDisplayTextsTests, ABudgetShowsCategoryLinesNegatedAndAccountLinesAsStored)
{
    // The lines add up to 50.00 + 50.00 + 20.00 = 120.00 against -120.00. Groceries and checking
    // hold the same stored amount, so a difference in what is shown can come only from the kind of
    // account.
    const auto mixed =
        book.payee(QStringLiteral("Mixed"), "-120.00",
                   {{apptest::SampleBook::groceries, "50.00"}, {apptest::SampleBook::checking, "50.00"}, {QString(), "20.00"}});
    ASSERT_TRUE(mixed);
    book.perform([&] {
        const auto lines = mixed->orderedLineItems();
        // An ASSERT inside a lambda returns from the lambda alone. That is enough here, because
        // the indexed reads it guards follow in the same lambda.
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(budgetDisplayAmount(*lines[0]), templatetest::dec("-50.00")) << "an expense category";
        EXPECT_EQ(budgetDisplayAmount(*lines[1]), templatetest::dec("50.00")) << "checking";
        // A line without an account is treated like a category, so the stored 20.00 is shown as
        // -20.00.
        EXPECT_EQ(budgetDisplayAmount(*lines[2]), templatetest::dec("-20.00")) << "no account";
    });
}

TEST_F(TemplateDisplayTextsTests, TheCashFlowTypeReadsCategoriesByTheAmountsSignAndAccountsByTheirSide)
{
    const QString checking = apptest::SampleBook::checking;
    // A zero amount has no sign to go by. The table below expects it to count as income, so the
    // expense case needs an amount below zero.
    const auto zero = book.payee(QStringLiteral("Zero"), "0.00", {{apptest::SampleBook::groceries, "0.00"}});
    const auto gone = book.payee(QStringLiteral("Gone"), "-40.00", {{apptest::SampleBook::groceries, "40.00"}});
    // Points the line at an ID that belongs to no account. The type must then come from the sign
    // of the -40.00 alone, which gives an expense.
    book.perform([&] {
        orv::Error error;
        ASSERT_TRUE(gone->orderedLineItems().value(0)->setAccountID(QStringLiteral("deleted-account"), &error));
    });
    const auto saving = book.schedule(QStringLiteral("Saving"), checking, "-500.00", {{apptest::SampleBook::savings, "500.00"}},
                                      {{orv::CalendarUnitMonth, 1, local(2026, 1, 2)}});
    struct Case {
        QString title;
        QString account;
        qint32 type;
    };
    // The same template can have two types, depending on the account it is seen from: Card Payment
    // is an expense for the credit card but a transfer for checking. Saving, between checking and
    // savings, is a transfer from both sides.
    const Case cases[] = {
        {QStringLiteral("Rent"), checking, ORVScheduledCashFlowExpense},
        {QStringLiteral("Payroll"), checking, ORVScheduledCashFlowIncome},
        {QStringLiteral("Zero"), checking, ORVScheduledCashFlowIncome},
        {QStringLiteral("Gone"), checking, ORVScheduledCashFlowExpense},
        {QStringLiteral("Card Payment"), apptest::SampleBook::creditCard, ORVScheduledCashFlowExpense},
        {QStringLiteral("Card Payment"), checking, ORVScheduledCashFlowTransfer},
        {QStringLiteral("Saving"), checking, ORVScheduledCashFlowTransfer},
        {QStringLiteral("Saving"), apptest::SampleBook::savings, ORVScheduledCashFlowTransfer},
    };
    for (const Case& item : cases) {
        // Title and account together name the case, as Card Payment and Saving both appear twice.
        SCOPED_TRACE(QString(item.title + QStringLiteral(" for ") + item.account).toStdString());
        const auto made = book.templateTitled(item.title);
        const auto account = book.account(item.account);
        // Checks the template and the account in one go, since both are dereferenced in the block
        // below.
        ASSERT_TRUE(made && account);
        book.perform([&] { EXPECT_EQ(cashFlowTypeForAccount(*made, *account, *book.context()), item.type); });
    }
}

} // namespace
