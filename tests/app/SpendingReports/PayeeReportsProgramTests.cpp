// The built program on a package made here (checking with salary, groceries and power in 2026
// paid to and by a few payees, and the saved reports "Payees 2026" and "Payees by Category 2026"),
// headless with the review switch choosing each report's sidebar row in turn: the page shows its
// payees and totals; pictures and dumps are kept for review.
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

// Noon UTC keeps the booked day the same when it is read in another time zone: UTC-12 turns 12:00
// into 00:00 and UTC+11 turns it into 23:00 of the same date. Midnight would slip to the day
// before in zones west of Greenwich.
orv::Date payeeProgramDay(int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2026, month, day), QTime(12, 0), QTimeZone::utc()));
}

// Handed to writeProgramPackage as the step that fills the new package. Accounts come first,
// because the line items and the report configuration refer to them, then four transactions are
// booked, then two report definitions are saved. False means that a step failed; the account
// insertions and the setters are given the caller's error to fill.
bool payeeProgramFill(ORVCAccountingContext& context, orv::Error* error)
{
    const auto moc = context.managedObjectContext();
    const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
    const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
        ORVCAccountClassChecking, nullptr, QStringLiteral("Checking"), false, usd, QString(), moc, error));
    const auto home = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Home"),
                                                                         false, nullptr, QString(), moc, error);
    // Power is made only when its parent exists, since a null parent is how the top-level
    // categories here are made. A missing Home leaves power null, so the check below covers both.
    const auto power = home ? ORVCAccountingAccountBase::insertNewAccountOfClass(
                           ORVCAccountClassExpenseCategory, home, QStringLiteral("Power"), false, nullptr, QString(), moc, error)
                            : nullptr;
    const auto groceries = ORVCAccountingAccountBase::insertNewAccountOfClass(
        ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Groceries"), false, nullptr, QString(), moc, error);
    const auto salary = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassIncomeCategory, nullptr,
                                                                           QStringLiteral("Salary"), false, nullptr, QString(), moc, error);
    if (!checking || !power || !groceries || !salary)
        return false;
    // Books one transaction of two line items with opposite signs, so that they sum to zero. The
    // amount is written from the checking account's side: "-120" with groceries puts -120 on
    // Checking and 120 on Groceries.
    const auto booked = [&](int month, int day, const char* amount, const std::shared_ptr<ORVCAccountingAccountBase>& category,
                            const char* title) {
        const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc));
        const orv::Decimal value = orv::Decimal::fromString(QString::fromLatin1(amount));
        if (!transaction)
            return false;
        transaction->beginEditing();
        // The && chain stops at the first setter that is refused, so no later one runs over its
        // error. The sign chooses the type: -45 becomes a withdrawal, 2400 a deposit, and zero
        // would count as a deposit as well.
        bool made = transaction->setTitle(QString::fromUtf8(title), error) && transaction->setCurrency(usd, error)
            && transaction->setDate(payeeProgramDay(month, day), error)
            && transaction->setTransactionType(
                transactionTypeForBaseType(context, value.isNegative() ? ORVCAccountingBaseTypeWithdrawal : ORVCAccountingBaseTypeDeposit),
                error);
        const auto bank = transaction->insertNewLineItem();
        bank->setAccount(checking);
        const auto side = transaction->insertNewLineItem();
        side->setAccount(category);
        made = made && bank->setAccountAmount(value, error) && side->setAccountAmount(value.negated(), error);
        // endEditing stands first so that it runs, and closes the beginEditing above, even when a
        // setter failed; with made in front, && would skip it.
        return transaction->endEditing() && made;
    };
    // The last title differs from the second in case and by a full stop, yet the two have to come
    // out as one payee. It is booked on Home itself and not on a child category, so the report by
    // category also has a payee row directly under the parent.
    if (!booked(2, 1, "2400", salary, "Acme Payroll") || !booked(3, 2, "-120", groceries, "Corner Market")
        || !booked(4, 3, "-45", power, "City Power") || !booked(5, 4, "-15", home, "CORNER MARKET."))
        return false;
    auto configuration = std::make_shared<ORVCAccountingReportPayeeSpendingConfiguration>();
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    sources->setIncludedAccountIDs(QSet<QString>{checking->uniqueID()});
    configuration->setSourceAccounts(sources);
    auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // Home and Power are listed by their own IDs because transactions are booked on the parent as
    // well as on the child.
    destinations->setIncludedAccountIDs(QSet<QString>{home->uniqueID(), power->uniqueID(), groceries->uniqueID(), salary->uniqueID()});
    configuration->setDestinationAccounts(destinations);
    auto year = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    year->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
    // The yearly rule is anchored at the start of 1 January 2026, so the year that begins there
    // holds the bookings from February to May.
    year->setReferenceDate(orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc())));
    configuration->setReportDateRange(year);
    configuration->setDatePeriodIndexConfiguration(std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>());
    configuration->setCurrencyID(usd->uniqueID());
    const auto payees = ORVCAccountingReportPayeeSpendingConfiguration::payeeSpendingReportForConfiguration(configuration);
    payees->setReportName(QStringLiteral("Payees 2026"));
    const auto byCategory = ORVCAccountingReportPayeeSpendingConfiguration::payeeCategorySpendingReportForConfiguration(configuration);
    byCategory->setReportName(QStringLiteral("Payees by Category 2026"));
    // The second definition is saved only after the first one was, and the fill succeeds only when
    // both insertions return a report.
    return reportContextExtension(context)->insertOrUpdateReportWithDefinition(payees, true) != nullptr
        && reportContextExtension(context)->insertOrUpdateReportWithDefinition(byCategory, true) != nullptr;
}

} // namespace

TEST(PayeeReportsProgramTests, ChoosingEachSavedPayeeReportShowsItsPayees)
{
    // The directory is deleted when this object goes out of scope, so it has to outlive both
    // program runs that are given its path.
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(folder.path(), QStringLiteral("Payees.tallora"), payeeProgramFill, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    // The payees' arrows are buttons of the dump (the texts are drawn): three payees (both spellings
    // of the market are one), and four payee rows under the four categories.
    const struct {
        const char* report;
        const char* keep;
        // Three stands for Acme Payroll, Corner Market and City Power. Four counts the market
        // twice, because it was paid under Groceries and under Home.
        qsizetype payeeRows;
        // The trailing newline ties the match to the end of a line of the dump, so a button whose
        // text merely starts with "Payee" does not satisfy it.
        const char* shown;
    } rows[] = {{"Payees 2026", "program-payee-report", 3, "button: Payee\n"},
                {"Payees by Category 2026", "program-payee-by-category", 4, "button: Home:Power\n"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.report);
        const QString report = QString::fromUtf8(row.report);
        const apptest::ProgramSnapshot run =
            apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-payees"), {package.toLocalFile()}, report);
        // A failed ASSERT leaves the whole test, so the second report is not tried after a run
        // that broke down; the EXPECT checks below let the loop go on.
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        const QString& text = run.text;
        ASSERT_FALSE(text.isEmpty()) << run.standardError.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("pane 1: %1 [main]\n").arg(report))) << text.toStdString();
        for (const char* shown : {row.shown, "button: EXPORT\n"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << " in\n" << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("button: \u2192\n")), row.payeeRows) << text.toStdString();
        EXPECT_FALSE(QImage(run.prefix + QStringLiteral(".png")).isNull());
        EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/SpendingReports"), QString::fromUtf8(row.keep)));
    }
}
