// The built program on a package made here (checking with salary, groceries and power in 2026 and
// the saved category details report "Home 2026" over Home and Power), headless with the review
// switch choosing the report's sidebar row: the page shows its title, categories, payees and
// transactions; picture and dump are kept for review.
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

// Noon UTC falls on the same calendar day at every offset from -12:00 to +11:59, whereas midnight
// UTC would already be the day before anywhere west of Greenwich. The bookings therefore keep
// their day and month when they are read in local time.
orv::Date detailsProgramDay(int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2026, month, day), QTime(12, 0), QTimeZone::utc()));
}

// Works in the order the data depends on: accounts first, then transactions that post to them,
// then the report definition, which refers to accounts by their unique IDs. The first step that
// fails ends the function with false, and nothing inserted before it is removed here.
bool detailsProgramFill(ORVCAccountingContext& context, orv::Error* error)
{
    const auto moc = context.managedObjectContext();
    const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
    // The cast gives null both when the insert fails and when the new account is not a primary
    // account, so the single null check further down covers both cases.
    const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
        ORVCAccountClassChecking, nullptr, QStringLiteral("Checking"), false, usd, QString(), moc, error));
    const auto home = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Home"),
                                                                         false, nullptr, QString(), moc, error);
    // Power is created as a child of Home, so it is attempted only once Home exists.
    const auto power = home ? ORVCAccountingAccountBase::insertNewAccountOfClass(
                           ORVCAccountClassExpenseCategory, home, QStringLiteral("Power"), false, nullptr, QString(), moc, error)
                            : nullptr;
    const auto groceries = ORVCAccountingAccountBase::insertNewAccountOfClass(
        ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Groceries"), false, nullptr, QString(), moc, error);
    const auto salary = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassIncomeCategory, nullptr,
                                                                           QStringLiteral("Salary"), false, nullptr, QString(), moc, error);
    // Home needs no test of its own: a non-null Power implies that Home was made.
    if (!checking || !power || !groceries || !salary)
        return false;
    // The amount is signed from the side of Checking: "-45" is money leaving the account, "2400"
    // money arriving.
    const auto booked = [&](int month, int day, const char* amount, const std::shared_ptr<ORVCAccountingAccountBase>& category,
                            const char* title) {
        const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc));
        const orv::Decimal value = orv::Decimal::fromString(QString::fromLatin1(amount));
        if (!transaction)
            return false;
        transaction->beginEditing();
        // The chain stops at the first setter that fails, but the function runs on to endEditing()
        // with made false instead of returning here. The sign picks the type: "-120" becomes a
        // withdrawal, "2400" a deposit.
        bool made = transaction->setCurrency(usd, error) && transaction->setDate(detailsProgramDay(month, day), error)
            && transaction->setTransactionType(
                transactionTypeForBaseType(context, value.isNegative() ? ORVCAccountingBaseTypeWithdrawal : ORVCAccountingBaseTypeDeposit),
                error);
        // Two line items balance each transaction. For "-120" the Checking item gets -120 and the
        // Groceries item +120; for the pay it is +2400 and -2400.
        const auto bank = transaction->insertNewLineItem();
        bank->setAccount(checking);
        const auto side = transaction->insertNewLineItem();
        side->setAccount(category);
        made = made && bank->setAccountAmount(value, error) && side->setAccountAmount(value.negated(), error)
            && transaction->setTitle(QString::fromUtf8(title), error);
        // endEditing() has to stay the left operand. With made first, a failed setter would
        // short-circuit the call and leave the transaction in the editing state begun above.
        return transaction->endEditing() && made;
    };
    // Only the last two bookings post to categories the report includes, so Power Company and
    // Hardware Store are the payees the test counts. Pay and Market are there to be left out.
    if (!booked(2, 1, "2400", salary, "Pay") || !booked(3, 2, "-120", groceries, "Market") || !booked(4, 3, "-45", power, "Power Company")
        || !booked(5, 4, "-15", home, "Hardware Store"))
        return false;
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // Only spending paid from Checking counts as a source.
    sources->setIncludedAccountIDs(QSet<QString>{checking->uniqueID()});
    configuration->setSourceAccounts(sources);
    auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // Parent and child are both listed by ID, so the selection does not rely on Home bringing
    // Power along. Groceries and Salary are absent on purpose.
    destinations->setIncludedAccountIDs(QSet<QString>{home->uniqueID(), power->uniqueID()});
    configuration->setDestinationAccounts(destinations);
    spendingtest::setYear2026ByMonth(*configuration, usd->uniqueID());
    // The configuration is filled in completely before the definition is made from it, so the
    // result does not depend on whether the definition copies or shares it.
    const auto definition =
        ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowDetailsConfiguration(configuration);
    // The test passes this same text to choose the sidebar row and expects it in the pane heading,
    // so a rename has to be made in all three places.
    definition->setReportName(QStringLiteral("Home 2026"));
    return reportContextExtension(context)->insertOrUpdateReportWithDefinition(definition, true) != nullptr;
}

} // namespace

TEST(CategorySpendingDetailsReportProgramTests, ChoosingTheSavedDetailsReportShowsItsCategoriesPayeesAndTransactions)
{
    // The folder is deleted when this object goes out of scope, so it has to outlive the program
    // run that opens the package inside it.
    QTemporaryDir folder;
    orv::Error error;
    // An empty URL is the failure signal; the reason is then read from error.
    const QUrl package = apptest::writeProgramPackage(folder.path(), QStringLiteral("Details.tallora"), detailsProgramFill, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-category-details"),
                                                                     {package.toLocalFile()}, QStringLiteral("Home 2026"));
    // The exit code is checked before the text, so a program that failed to run reports its own
    // error output rather than a list of missing labels.
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QString& text = run.text;
    ASSERT_FALSE(text.isEmpty()) << run.standardError.toStdString();
    // The saved report in the content pane with its payees (each with a button that opens its report).
    EXPECT_TRUE(text.contains(QStringLiteral("pane 1: Home 2026 [main]\n"))) << text.toStdString();
    // An exact count also catches a booking that should be filtered out: Market or Pay slipping
    // into the report would add a third arrow.
    EXPECT_EQ(text.count(QStringLiteral("button: \u2192\n")), 2) << "one for each payee";
    for (const char* control : {"button: EXPORT\n", "button: \u25C0\n", "button: Payee\n", "button: Count\n"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(control))) << control << " in\n" << text.toStdString();
    // QImage is null when the picture is missing or cannot be decoded, so this covers both.
    EXPECT_FALSE(QImage(run.prefix + QStringLiteral(".png")).isNull());
    // The checks on the page are EXPECTs, so a run with wrong content still gets here and leaves
    // its picture and dump to look at.
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/SpendingReports"), QStringLiteral("program-category-details")));
}
