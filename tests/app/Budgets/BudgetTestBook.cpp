/*
 * Builds the small set of books that the budget tests calculate on: accounts, two recurring bills,
 * bookings for March 2026, two budgets with the same plan and a savings goal. Just the Envelopes
 * budget gets money allocated, so the two budgets differ in that alone. The helpers account, book,
 * householdBudget and allocate work on the live context and are called inside perform, while
 * schedule and save enter perform themselves and are called outside it. Changes are saved before a
 * calculation, since run gives the operation a context of its own. The expected figures in the
 * tests are sums of the amounts entered here, so changing one changes those too.
 */
#include "app/Budgets/BudgetTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "Foundation/Amortization/ORVFAmortizationPlanSegment.h"

namespace budgettest {

void Book::SetUp()
{
    orv::Error error;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
    context = document.accountingContext();
    perform([&] {
        usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"),
                                                        QString(), moc(), &error);
        eur = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("EUR"), QStringLiteral("Euro"), false, QStringLiteral("€"),
                                                        QString(), moc(), &error);
        // Leaves the lambda before accounts are made with a missing currency.
        ASSERT_TRUE(usd && eur) << error.debugDescription().toStdString();
        // Kept as a string, so tests can name the currency without touching the managed object
        // outside perform.
        usdID = usd->uniqueId();
        checking = account(ORVCAccountClassChecking, "Checking", usd);
        savings = account(ORVCAccountClassSavings, "Savings", usd);
        visa = account(ORVCAccountClassCreditCard, "Visa", usd);
        // Categories are made without a currency, unlike the three accounts above that hold money.
        salary = account(ORVCAccountClassIncomeCategory, "Salary", nullptr);
        groceries = account(ORVCAccountClassExpenseCategory, "Groceries", nullptr);
        dining = account(ORVCAccountClassExpenseCategory, "Dining", nullptr);
        rent = account(ORVCAccountClassExpenseCategory, "Rent", nullptr);
        gifts = account(ORVCAccountClassExpenseCategory, "Gifts", nullptr);
        // Car gets no plan, schedule or booking, so that a test can check that such a category
        // yields no row.
        car = account(ORVCAccountClassExpenseCategory, "Car", nullptr);
        home = account(ORVCAccountClassExpenseCategory, "Home", nullptr);
        // Has to come after home, which is passed as its parent.
        electricity = account(ORVCAccountClassExpenseCategory, "Electricity", nullptr, home);
    });
    // The accounts are committed before the schedules refer to them.
    save();
    // Neither budget has a plan for Rent or Electricity: their 1200 and 80 in the budgeted totals
    // come from these two schedules. Both start in January, so March holds a later occurrence of
    // each.
    schedule(checking, rent, "1200", day(2026, 1, 1, 12), QStringLiteral("Rent"));
    schedule(checking, electricity, "80", day(2026, 1, 15, 12), QStringLiteral("Electricity"));
    perform([&] {
        // In each booking the paying or receiving account comes first, as book reads the
        // transaction type from that line, and the lines add up to zero.
        book(march(1, 12), "Rent", {{checking, "-1200"}, {rent, "1200"}});
        book(march(3, 12), "Corner Market", {{visa, "-120.00"}, {groceries, "120.00"}});
        book(march(9, 12), "Bistro", {{visa, "-45.00"}, {dining, "45.00"}});
        // The null account leaves the line without a category, which the results list as
        // "Uncategorized Expense".
        book(march(12, 12), "Cash", {{checking, "-30.00"}, {nullptr, "30.00"}});
        // Paid on the 16th with 92, against 80 due on the 15th: this gives the tests a bill that
        // is late, paid and over budget.
        book(march(16, 12), "Electricity", {{checking, "-92.00"}, {electricity, "92.00"}});
        book(march(17, 12), "Corner Market", {{visa, "-95.50"}, {groceries, "95.50"}});
        book(march(25, 12), "Employer", {{checking, "3000"}, {salary, "-3000"}});

        household = householdBudget("Household");
        envelopes = householdBudget("Envelopes");
        householdID = household->uniqueID();
        envelopesID = envelopes->uniqueID();

        // Nothing saved at the start, 100 a month from 1 January, held in the Savings account.
        ORVFAmortizationPlanSegment segment;
        segment.setCurrentPrincipal(ORVFAmount(dec("0")));
        segment.setContribution(ORVFAmount(dec("100")));
        segment.setContributionFrequncy(ORVFDateRecurrencePeriod(orv::CalendarUnitMonth, 1));
        const auto goals = goalContextExtension(*context);
        ASSERT_TRUE(goals);
        vacation = goals->insertNewGoalWithName(QStringLiteral("Vacation"), false,
                                                ORVFAmortizationPlan::initWithStartDate(day(2026, 1, 1), segment, std::nullopt), {savings},
                                                {}, QString(), &error);
        ASSERT_TRUE(vacation) << error.debugDescription().toStdString();
    });
    perform([&] {
        // Each envelope its own allocation a month (one transaction a day).
        for (const int month : {2, 3}) {
            allocate(envelopes, groceries, "400", day(2026, month, 1));
            allocate(envelopes, dining, "100", day(2026, month, 2));
        }
        // The goal's envelope is chosen by the last argument, so no account is given.
        allocate(envelopes, nullptr, "150", march(5), vacation);
    });
    save();
}

void Book::TearDown()
{
    // The managed objects are let go inside perform and before the document closes, so that no
    // member outlives the context it belongs to. An object added to the fixture as a member has to
    // be released here too.
    perform([&] {
        usd = eur = nullptr;
        checking = savings = visa = salary = groceries = dining = rent = gifts = car = home = electricity = nullptr;
        household = envelopes = nullptr;
        vacation = nullptr;
    });
    document.close();
}

void Book::save()
{
    perform([&] {
        orv::Error error;
        EXPECT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
}

// Pass no currency for a category and no parent for a top-level account. A failed insert is
// recorded as a test failure and returns null.
AccountRef Book::account(ORVCAccountClass accountClass, const char* name, const std::shared_ptr<ORVCAccountingCurrency>& currency,
                         const AccountRef& parent)
{
    orv::Error error;
    auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, parent, QString::fromUtf8(name), false, currency,
                                                                   QString(), moc(), &error);
    EXPECT_TRUE(made) << error.debugDescription().toStdString();
    return made;
}

// Enters one transaction with its lines in the order given. Without a currency it is in dollars.
// Call it inside perform and save afterwards.
std::shared_ptr<ORVCAccountingTransaction> Book::book(const orv::Date& date, const char* title, const QList<Line>& lines,
                                                      const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    orv::Error error;
    auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc()));
    EXPECT_TRUE(transaction);
    // The sign of the first line decides the type: "3000" into Checking is a deposit, "-92.00" out
    // of it a withdrawal. No lines at all count as a withdrawal.
    const bool deposit = !lines.isEmpty() && !dec(lines.first().amount).isNegative();
    transaction->beginEditing();
    EXPECT_TRUE(transaction->setCurrency(currency ? currency : usd, &error));
    EXPECT_TRUE(transaction->setDate(date, &error));
    EXPECT_TRUE(transaction->setTransactionType(
        transactionTypeForBaseType(*context, deposit ? ORVCAccountingBaseTypeDeposit : ORVCAccountingBaseTypeWithdrawal), &error));
    EXPECT_TRUE(transaction->setTitle(QString::fromUtf8(title), &error));
    for (const Line& line : lines) {
        const auto lineItem = transaction->insertNewLineItem();
        if (line.account)
            lineItem->setAccount(line.account);
        EXPECT_TRUE(lineItem->setAccountAmount(dec(line.amount), &error)) << error.debugDescription().toStdString();
    }
    // Closes the editing begun above, once all lines are in. Its result is checked because the
    // transaction is accepted or refused as a whole here.
    EXPECT_TRUE(transaction->endEditing());
    return transaction;
}

// Makes a recurring payment of amount from one account to one category. The amount is given as a
// positive number, and the whole is saved at the end, so the caller needs no save of its own.
void Book::schedule(const AccountRef& from, const AccountRef& category, const char* amount, const orv::Date& start, const QString& title)
{
    perform([&] {
        orv::Error error;
        const auto extension = templateContextExtension(*context);
        ASSERT_TRUE(extension);
        ORVCAccountingScheduleVersions versions(*extension);
        const auto set = versions.insertNewRecurringTransaction(usd->uniqueId(), start, &error);
        ASSERT_TRUE(set) << error.debugDescription().toStdString();
        ASSERT_TRUE(set->setAccount(std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(from), &error));
        const auto made = set->transactionTemplate();
        ASSERT_TRUE(made);
        ASSERT_TRUE(made->setTitle(title, &error));
        const auto lines = made->orderedLineItems();
        // Uses the line the new template may already have, so that it ends up with a single one.
        const auto line = lines.isEmpty() ? made->insertNewLineItemTemplate() : lines.first();
        ASSERT_TRUE(line && line->setAccountID(category->uniqueID(), &error));
        ASSERT_TRUE(line->setTransactionAmount(dec(amount), &error));
        // The line carries +1200 for Rent and the template -1200, as the money leaves the paying
        // account.
        ASSERT_TRUE(made->setAmount(dec(amount).negated(), &error));
        ASSERT_TRUE(versions.commitSchedules(set, &error)) << error.debugDescription().toStdString();
    });
    save();
}

// Both budgets come from here, so their plans are equal. Rent and Electricity are left out on
// purpose of the schedules that price them, and Home and Car have no plan.
ORVCAccountingBudgetRef Book::householdBudget(const char* name)
{
    orv::Error error;
    auto budget = ORVCAccountingBudget::insertNewBudgetWithName(QString::fromLatin1(name), false, usd, ORVCAccountingFiscalBoundary(),
                                                                QString(), moc(), &error);
    EXPECT_TRUE(budget) << error.debugDescription().toStdString();
    if (!budget)
        return nullptr;
    // Plans a monthly amount from a date on, with no end date. The signs are opposite to those of
    // booked lines: income is positive here and spending negative, so Salary is planned at 3000
    // and booked at -3000.
    const auto plan = [&](const AccountRef& account, const char* amount, const orv::Date& from) {
        EXPECT_TRUE(budget->setBudgetItemWithAccountID(account->uniqueID(), dec(amount), std::nullopt, ORVCAccountingBudgetIntervalMonth,
                                                       from, std::nullopt, &error))
            << error.debugDescription().toStdString();
    };
    plan(salary, "3000", day(2026, 1, 1));
    plan(groceries, "-400", day(2026, 1, 1));
    plan(dining, "-100", day(2026, 1, 1));
    // Nothing until June: an item of zero from January (an account's first item also prices the
    // time before it), then 150 a month.
    plan(gifts, "0", day(2026, 1, 1));
    plan(gifts, "-150", day(2026, 6, 1));
    return budget;
}

// Adds money to an envelope on a day, creating the cash flow budget, envelope, transaction and
// line where they do not exist yet. With a goal the account is ignored and may be null; without
// one it must be set.
void Book::allocate(const ORVCAccountingBudgetRef& budget, const AccountRef& envelopeAccount, const char* amount, const orv::Date& date,
                    const ORVCAccountingGoalRef& goal)
{
    const auto cashFlow = budget->findOrCreateCashFlowBudget(true);
    ASSERT_TRUE(cashFlow);
    const auto envelope = goal ? cashFlow->findOrCreateCashFlowGoal(goal->uniqueID(), true)
                               : cashFlow->findOrCreateCashFlowCategory(envelopeAccount->uniqueID(), true);
    ASSERT_TRUE(envelope);
    const auto transaction = cashFlow->cashFlowTransactionOnDate(date, true);
    ASSERT_TRUE(transaction);
    const auto lineItem = transaction->findCashFlowLineItemForCashFlowCategory(envelope, true);
    ASSERT_TRUE(lineItem);
    // Adds to what the line holds, counting an empty line as zero: allocating 100 and then 50 to
    // the same envelope on the same day gives 150.
    lineItem->setAmount(lineItem->amount().value_or(orv::Decimal()).adding(dec(amount)));
}

// Runs the operation by calling start directly, without a queue, and reads the result as soon as
// start returns. The parent context has to be set first, and it is a new one from the document's
// engine, not the one the fixture edits.
QVariant Book::run(const std::shared_ptr<ORVCAccountingOperation>& operation)
{
    operation->setParentContext(document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
    operation->start();
    return operation->operationResult();
}

} // namespace budgettest
