// The built program on a package made here (checking with salary, groceries and power in 2026 and
// the saved interval report "Intervals 2026", months of the year), headless with the review switch
// choosing the report's sidebar row: the page shows its name column and its cells; picture and dump are kept for review.
#include "app/SpendingReports/SpendingReportTestPeriods.h"
#include "app/Support/AppTestProgramRun.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QDateTime>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Noon UTC leaves twelve hours on either side, so a reading in a zone less than twelve hours from
// UTC still falls on the same calendar day, and no booking slips into a neighbouring month's
// column.
orv::Date intervalProgramDay(int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2026, month, day), QTime(12, 0), QTimeZone::utc()));
}

// Passed to writeProgramPackage as the callback that fills the new package. It returns false at
// the first step that fails, and the setters and account insertions report through the shared
// error pointer.
bool intervalProgramFill(ORVCAccountingContext& context, orv::Error* error)
{
    const auto moc = context.managedObjectContext();
    const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
    // The cast yields null both when the insertion returned null and when the account has another
    // class, so the single check further down covers either case.
    const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
        ORVCAccountClassChecking, nullptr, QStringLiteral("Checking"), false, usd, QString(), moc, error));
    const auto home = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Home"),
                                                                         false, nullptr, QString(), moc, error);
    // Power is made as a child of Home, so it is tried only if Home exists. A missing Home
    // therefore leaves power null, which is why the check below doesn't name home.
    const auto power = home ? ORVCAccountingAccountBase::insertNewAccountOfClass(
                           ORVCAccountClassExpenseCategory, home, QStringLiteral("Power"), false, nullptr, QString(), moc, error)
                            : nullptr;
    const auto groceries = ORVCAccountingAccountBase::insertNewAccountOfClass(
        ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Groceries"), false, nullptr, QString(), moc, error);
    const auto salary = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassIncomeCategory, nullptr,
                                                                           QStringLiteral("Salary"), false, nullptr, QString(), moc, error);
    if (!checking || !power || !groceries || !salary)
        return false;
    // Books one balanced two-line transaction, with the amount signed as checking sees it. For
    // example, "-120" with groceries becomes a withdrawal with -120 on checking and +120 on
    // Groceries, while "2400" with salary becomes a deposit with +2400 on checking and -2400 on
    // Salary.
    const auto booked = [&](int month, int day, const char* amount, const std::shared_ptr<ORVCAccountingAccountBase>& category) {
        const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc));
        const orv::Decimal value = orv::Decimal::fromString(QString::fromLatin1(amount));
        if (!transaction)
            return false;
        transaction->beginEditing();
        // The && chain stops at the first setter that fails, and made carries that result on. The
        // line items are still inserted afterwards, but their amounts are skipped.
        bool made = transaction->setCurrency(usd, error) && transaction->setDate(intervalProgramDay(month, day), error)
            && transaction->setTransactionType(
                transactionTypeForBaseType(context, value.isNegative() ? ORVCAccountingBaseTypeWithdrawal : ORVCAccountingBaseTypeDeposit),
                error);
        const auto bank = transaction->insertNewLineItem();
        bank->setAccount(checking);
        const auto side = transaction->insertNewLineItem();
        side->setAccount(category);
        made = made && bank->setAccountAmount(value, error) && side->setAccountAmount(value.negated(), error);
        // endEditing stands first so that the editing begun above is closed even when made is
        // already false; with the operands swapped, a failed setter would leave it open.
        return transaction->endEditing() && made;
    };
    // Each booking has its own month, February to May. Home gets 15 directly besides the 45 of its
    // child Power, so the parent has an amount of its own.
    if (!booked(2, 1, "2400", salary) || !booked(3, 2, "-120", groceries) || !booked(4, 3, "-45", power) || !booked(5, 4, "-15", home))
        return false;
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    sources->setIncludedAccountIDs(QSet<QString>{checking->uniqueID()});
    configuration->setSourceAccounts(sources);
    auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // Parent and child are both listed by ID, along with the income category, so the selection
    // names each category booked above.
    destinations->setIncludedAccountIDs(QSet<QString>{home->uniqueID(), power->uniqueID(), groceries->uniqueID(), salary->uniqueID()});
    configuration->setDestinationAccounts(destinations);
    spendingtest::setYear2026ByMonth(*configuration, usd->uniqueID());
    // The interval definition is derived from this configuration, so accounts, period and currency
    // are set on it first.
    const auto definition =
        ORVCAccountingReportCategorySpendingConfiguration::categoryIntervalSpendingReportForCashFlowConfiguration(configuration);
    // The test uses this same text to choose the sidebar row and to find the pane title, so the
    // three must change together.
    definition->setReportName(QStringLiteral("Intervals 2026"));
    return reportContextExtension(context)->insertOrUpdateReportWithDefinition(definition, true) != nullptr;
}

} // namespace

TEST(CategoryIntervalSpendingReportProgramTests, ChoosingTheSavedReportShowsItsNameColumnAndTotals)
{
    // The directory is deleted along with this object, so it has to outlive the program run that
    // opens the package inside it.
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(folder.path(), QStringLiteral("Intervals.tallora"), intervalProgramFill, &error);
    // The assertions stop the test where later steps would have nothing to work on; the
    // expectations further down let the remaining checks run.
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-intervals"),
                                                                     {package.toLocalFile()}, QStringLiteral("Intervals 2026"));
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QString& text = run.text;
    ASSERT_FALSE(text.isEmpty()) << run.standardError.toStdString();
    // The closing newline pins the end of the line, so a longer title or a different suffix would
    // not match.
    EXPECT_TRUE(text.contains(QStringLiteral("pane 1: Intervals 2026 [main]\n"))) << text.toStdString();
    // The name column's buttons and the cells' (the total rows are drawn, not controls).
    for (const char* shown : {"button: Salary\n", "button: Groceries\n", "button: Home\n", "button: $2,400.00\n", "button: EXPORT\n"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << " in\n" << text.toStdString();
    // QImage is null when the file is missing or can't be decoded, so this proves a readable
    // picture was written but says nothing about what it shows.
    EXPECT_FALSE(QImage(run.prefix + QStringLiteral(".png")).isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/SpendingReports"), QStringLiteral("program-interval-report")));
}
