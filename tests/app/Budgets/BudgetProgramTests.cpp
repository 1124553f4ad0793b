// The built program on a package made here (checking, groceries and salary with this month's
// transactions and the budget "Household" of monthly items), headless with the review switch
// choosing the sidebar row "Household": the budget page shows the month (the program reads the
// real clock, so the package is dated in the run's own month) and its sections' rows; picture and
// dump are kept for review.
#include "app/Support/AppTestProgramRun.h"

#include "Budgets/ORVBudgetsActions.h"
#include "Shell/Application/ORVApplication.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the built program on a small book written into a temporary folder and judges it by its exit
// code, its text dump, its standard error and its picture. The two fill functions make the book,
// the second by adding an envelope to the first one's budget. Each test hands one of them to
// writeProgramPackage, runs the program with the row "Household" chosen, and keeps the snapshot.
// Three tests also name a command in an environment variable, which must be set before the run and
// removed after it. The transactions are dated in the current month, because the page opens on the
// month of the real clock.
orv::Date budgetProgramDay(int day)
{
    const QDate today = QDate::currentDate();
    // Noon local time stays well clear of midnight, where a shift of zone could move a transaction
    // to another day or month. The day has to exist in every month; the callers use only 1 and 2.
    return orv::Date::fromQDateTime(QDateTime(QDate(today.year(), today.month(), day), QTime(12, 0)));
}

// Fills an empty book and returns false as soon as a step fails, with the error pointer passed on
// to the model calls. The names and amounts given here are what the tests look for in the dump, so
// change them together.
bool budgetProgramFill(ORVCAccountingContext& context, orv::Error* error)
{
    const auto moc = context.managedObjectContext();
    const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
    const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
        ORVCAccountClassChecking, nullptr, QStringLiteral("Checking"), false, usd, QString(), moc, error));
    const auto groceries = ORVCAccountingAccountBase::insertNewAccountOfClass(
        ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Groceries"), false, nullptr, QString(), moc, error);
    const auto salary = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassIncomeCategory, nullptr,
                                                                           QStringLiteral("Salary"), false, nullptr, QString(), moc, error);
    // All three are needed below, where the categories' IDs are read without a further check.
    if (!checking || !groceries || !salary)
        return false;
    // Books one transaction against Checking. The sign of the amount picks the type: "2000"
    // becomes a deposit, "-120.00" a withdrawal.
    const auto booked = [&](int day, const char* amount, const std::shared_ptr<ORVCAccountingAccountBase>& category) {
        const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc));
        const orv::Decimal value = orv::Decimal::fromString(QString::fromLatin1(amount));
        if (!transaction)
            return false;
        transaction->beginEditing();
        // The setters are chained, so the first failure skips the rest and is remembered in made.
        bool made = transaction->setCurrency(usd, error) && transaction->setDate(budgetProgramDay(day), error)
            && transaction->setTransactionType(
                transactionTypeForBaseType(context, value.isNegative() ? ORVCAccountingBaseTypeWithdrawal : ORVCAccountingBaseTypeDeposit),
                error);
        const auto bank = transaction->insertNewLineItem();
        bank->setAccount(checking);
        const auto side = transaction->insertNewLineItem();
        side->setAccount(category);
        // The two line items cancel out: for groceries, -120.00 on Checking and 120.00 on the
        // category. A transaction whose sides did not add up to zero would be out of balance.
        made = made && bank->setAccountAmount(value, error) && side->setAccountAmount(value.negated(), error);
        // endEditing comes first in the condition so that the edit begun above is closed even when
        // a setter has failed. With the operands swapped, a failure would leave the transaction in
        // editing.
        return transaction->endEditing() && made;
    };
    if (!booked(1, "2000", salary) || !booked(2, "-120.00", groceries))
        return false;
    const auto budget = ORVCAccountingBudget::insertNewBudgetWithName(QStringLiteral("Household"), false, usd,
                                                                      ORVCAccountingFiscalBoundary(), QString(), moc, error);
    // Far enough back that the open-ended monthly items cover whichever month the tests run in.
    const orv::Date from = orv::Date::fromQDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    // Budget amounts carry the sign seen from the bank account, negative for an expense and
    // positive for income. That is the opposite of the category's own line item, which is 120.00
    // for groceries.
    return budget
        && budget->setBudgetItemWithAccountID(groceries->uniqueID(), orv::Decimal::fromString(QStringLiteral("-400")), std::nullopt,
                                              ORVCAccountingBudgetIntervalMonth, from, std::nullopt, error)
        && budget->setBudgetItemWithAccountID(salary->uniqueID(), orv::Decimal::fromString(QStringLiteral("2000")), std::nullopt,
                                              ORVCAccountingBudgetIntervalMonth, from, std::nullopt, error);
}

// The same book with an envelope budget on "Household": Groceries' envelope funded on the 1st.
bool budgetProgramFillWithEnvelopes(ORVCAccountingContext& context, orv::Error* error)
{
    // The envelope hangs on the budget and the category made here, so the basic book must be
    // complete first.
    if (!budgetProgramFill(context, error))
        return false;
    const auto budgets = budgetContextExtension(context);
    // Taking the element with value(0) gives a null pointer for an empty list where an index would
    // be out of bounds. The basic book holds a single budget, so the first is "Household".
    const auto budget = budgets ? std::dynamic_pointer_cast<ORVCAccountingBudget>(budgets->orderedBudgets().value(0)) : nullptr;
    // Each step from here on runs only if the one before it gave an object, and a null is passed
    // down the chain. The single check on the line item therefore covers every failure above it.
    const auto cashFlow = budget ? budget->findOrCreateCashFlowBudget(true) : nullptr;
    const auto groceries = context.categoryForFullName(QStringLiteral("Groceries"));
    const auto envelope = cashFlow && groceries ? cashFlow->findOrCreateCashFlowCategory(groceries->uniqueID(), true) : nullptr;
    // Dated on the 1st, so the funding falls in the month the page shows.
    const auto transaction = envelope ? cashFlow->cashFlowTransactionOnDate(budgetProgramDay(1), true) : nullptr;
    const auto line = transaction ? transaction->findCashFlowLineItemForCashFlowCategory(envelope, true) : nullptr;
    if (!line)
        return false;
    line->setAmount(orv::Decimal::fromString(QStringLiteral("300")));
    return true;
}

} // namespace

// Covers the plain path with no command sent: choosing the row must be enough to show the budget's
// page.
TEST(BudgetProgramTests, ChoosingABudgetShowsItsPageForTheMonth)
{
    // The folder and everything in it are deleted when the test ends, so whatever is worth looking
    // at later has to be copied out by keepProgramSnapshot.
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(folder.path(), QStringLiteral("Budget.tallora"), budgetProgramFill, &error);
    // Without a package there is nothing to run, so the test stops here and prints the error from
    // the fill or the writing.
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-budget"), {package.toLocalFile()}, QStringLiteral("Household"));
    // Stops on a failed run, since the checks on the dump would only add noise; the program's
    // standard error is printed as the reason.
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QString& text = run.text;
    ASSERT_FALSE(text.isEmpty()) << run.standardError.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("pane 1: Household [main]\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("budget: Household\n"))) << text.toStdString();
    // The month name is taken in English whatever the machine's locale, to match the English title
    // in the dump.
    const QString month = QLocale(QLocale::English).standaloneMonthName(QDate::currentDate().month());
    EXPECT_TRUE(text.contains(QStringLiteral("period: Month - %1 %2\n").arg(month).arg(QDate::currentDate().year()))) << text.toStdString();
    // Cuts out the rest of the Groceries row: what follows the label, up to the end of that line.
    // A 400.00 or 120.00 elsewhere in the dump cannot satisfy the check. If the label is missing,
    // the result is empty and the check fails.
    const QString groceries = text.section(QStringLiteral("budgeted expenses: Groceries"), 1, 1).section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(groceries.contains(QStringLiteral("400.00")) && groceries.contains(QStringLiteral("120.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("budgeted income: Salary"))) << text.toStdString();
    // Loads the picture from disk; QImage is null when the file is missing or cannot be decoded.
    EXPECT_FALSE(QImage(run.prefix + QStringLiteral(".png")).isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Budgets"), QStringLiteral("program-budget")));
}

// The page's Edit Budget sent through the window's chain: the budget assistant opens over the page
// on the existing budget's name, without the introduction.
TEST(BudgetProgramTests, EditBudgetOpensTheAssistantOverThePage)
{
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(folder.path(), QStringLiteral("Budget.tallora"), budgetProgramFill, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    // Has to be set before the run starts, as the program gets its command through the
    // environment.
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVBudgetsActions::editBudget.toUtf8());
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-edit-budget"),
                                                                     {package.toLocalFile()}, QStringLiteral("Household"));
    // Removed before the first assertion on the run. A failing ASSERT leaves the test at once, and
    // the variable would then stay set for the tests that follow in this process.
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // Checked apart from the exit code, so a command that found no taker shows up as such and not
    // just as a missing sheet.
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    // The pair tells editing from creating: the name step must be there and the introduction's
    // title must not.
    EXPECT_TRUE(run.text.contains(QStringLiteral("Budget Name"))) << run.text.toStdString();
    EXPECT_FALSE(run.text.contains(QStringLiteral("Create a Budget"))) << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Budgets"), QStringLiteral("program-edit-budget")));
}

// Move Cash sent to the page of a budget with envelopes: the sheet over the page, its amounts in dollars.
TEST(BudgetProgramTests, MoveCashOpensItsSheetOverThePage)
{
    QTemporaryDir folder;
    orv::Error error;
    // Needs the book with envelopes; the plain one has no cash flow budget to move money in.
    const QUrl package =
        apptest::writeProgramPackage(folder.path(), QStringLiteral("Budget.tallora"), budgetProgramFillWithEnvelopes, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVBudgetsActions::moveEnvelopeCash.toUtf8());
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-move-cash"),
                                                                     {package.toLocalFile()}, QStringLiteral("Household"));
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    // This label stands for the sheet being open; the amounts themselves are not compared here.
    EXPECT_TRUE(run.text.contains(QStringLiteral("Final balance:"))) << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Budgets"), QStringLiteral("program-move-cash")));
}

// Fill Envelopes sent to the page of a budget with envelopes: the distribution over the page once
// its calculation has counted the envelopes, the salary as the cash to pour.
TEST(BudgetProgramTests, FillEnvelopesOpensTheDistributionOverThePage)
{
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package =
        apptest::writeProgramPackage(folder.path(), QStringLiteral("Budget.tallora"), budgetProgramFillWithEnvelopes, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    // The command works on the same envelope book as Move Cash, with Groceries as its one
    // envelope, funded with 300.
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVBudgetsActions::fillEnvelopes.toUtf8());
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-fill-envelopes"),
                                                                     {package.toLocalFile()}, QStringLiteral("Household"));
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    // The count follows from the book: Salary is its only income category. A second one with
    // income added to budgetProgramFill would change this text.
    EXPECT_TRUE(run.text.contains(QStringLiteral("in income from 1 category"))) << run.text.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("Groceries"))) << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Budgets"), QStringLiteral("program-fill-envelopes")));
}
