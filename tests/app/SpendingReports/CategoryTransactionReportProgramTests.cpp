// The built program on a package made here (checking with salary, groceries paid by check and
// tagged Travel, and power in 2026, with the saved categorized transaction report "Transactions
// 2026" and the saved tag summary "Tags 2026"), headless with the review switch choosing each
// report's sidebar row: the page shows its title and controls; pictures and dumps are kept for
// review.
#include "app/SpendingReports/SpendingReportTestPeriods.h"
#include "app/Support/AppTestProgramRun.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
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

// Noon UTC keeps the calendar day the same when the date is read in a time zone up to eleven hours
// either side of UTC. Midnight would slip to the day before anywhere west of it, which could move
// a booking on the 1st, such as the salary, into another month.
orv::Date transactionProgramDay(int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2026, month, day), QTime(12, 0), QTimeZone::utc()));
}

// Passed to writeProgramPackage as the callback that fills the new package. Accounts come first,
// then the transactions that refer to them, and last the two reports, whose selections are built
// from the accounts' unique IDs. A false return means a step failed.
bool transactionProgramFill(ORVCAccountingContext& context, orv::Error* error)
{
    const auto moc = context.managedObjectContext();
    const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
    const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
        ORVCAccountClassChecking, nullptr, QStringLiteral("Checking"), false, usd, QString(), moc, error));
    const auto home = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Home"),
                                                                         false, nullptr, QString(), moc, error);
    // Power is a child of Home, so it is only attempted when Home exists. A missing Home therefore
    // gives a null Power as well, and the guard below catches both by testing Power alone.
    const auto power = home ? ORVCAccountingAccountBase::insertNewAccountOfClass(
                           ORVCAccountClassExpenseCategory, home, QStringLiteral("Power"), false, nullptr, QString(), moc, error)
                            : nullptr;
    const auto groceries = ORVCAccountingAccountBase::insertNewAccountOfClass(
        ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Groceries"), false, nullptr, QString(), moc, error);
    const auto salary = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassIncomeCategory, nullptr,
                                                                           QStringLiteral("Salary"), false, nullptr, QString(), moc, error);
    const auto travel = std::dynamic_pointer_cast<ORVCAccountingTag>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTag::EntityName, moc));
    // The pointers are not tested again further down, so this check has to stay ahead of the
    // bookings. The tag is named last because && reaches setName only once travel is known to
    // exist.
    if (!checking || !power || !groceries || !salary || !travel || !travel->setName(QStringLiteral("Travel"), error))
        return false;
    // Books one two-line transaction whose lines cancel out: the checking line takes the amount
    // and the category line its negation. For groceries, "-120" puts -120 on checking and 120 on
    // the category.
    const auto booked = [&](int month, int day, const char* amount, const std::shared_ptr<ORVCAccountingAccountBase>& category) {
        const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc));
        const orv::Decimal value = orv::Decimal::fromString(QString::fromLatin1(amount));
        if (!transaction)
            return false;
        transaction->beginEditing();
        // The sign of the amount picks the type: "2400" becomes a deposit and "-45" a withdrawal.
        // The chain stops at the first setter that fails and keeps that result in made.
        bool made = transaction->setCurrency(usd, error) && transaction->setDate(transactionProgramDay(month, day), error)
            && transaction->setTransactionType(
                transactionTypeForBaseType(context, value.isNegative() ? ORVCAccountingBaseTypeWithdrawal : ORVCAccountingBaseTypeDeposit),
                error);
        const auto bank = transaction->insertNewLineItem();
        bank->setAccount(checking);
        const auto side = transaction->insertNewLineItem();
        side->setAccount(category);
        made = made && bank->setAccountAmount(value, error) && side->setAccountAmount(value.negated(), error);
        // This compares pointers, so it holds only for the very account object created above. It
        // makes the March entry the only one with a check number and a tag, and the tag sits on
        // the category line, not on the checking line.
        if (category == groceries) {
            made = made && transaction->setCheckNumber(QVariant(qint64(101)), error) && side->setTags({travel}, error);
        }
        // endEditing comes first so that it runs even when a setter has failed. With the operands
        // swapped, a false made would skip it and leave the edit open.
        return transaction->endEditing() && made;
    };
    if (!booked(2, 1, "2400", salary) || !booked(3, 2, "-120", groceries) || !booked(4, 3, "-45", power) || !booked(5, 4, "-15", home))
        return false;
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    sources->setIncludedAccountIDs(QSet<QString>{checking->uniqueID()});
    configuration->setSourceAccounts(sources);
    auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // Home and Power are both listed, since 15 is booked on the parent itself and 45 on its child.
    // Salary is included too, so the report covers income as well as spending.
    destinations->setIncludedAccountIDs(QSet<QString>{home->uniqueID(), power->uniqueID(), groceries->uniqueID(), salary->uniqueID()});
    configuration->setDestinationAccounts(destinations);
    // This has to run before the tag report is set up, because that report takes its date range
    // from this configuration.
    spendingtest::setYear2026ByMonth(*configuration, usd->uniqueID());
    const auto definition =
        ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForTransactionsConfiguration(configuration);
    // The test finds the sidebar row by this name, so it must match the text in the test's case
    // table. The same goes for the tag summary's name below.
    definition->setReportName(QStringLiteral("Transactions 2026"));
    auto tags = std::make_shared<ORVCAccountingReportTagSpendingConfiguration>();
    tags->setSourceAccounts(sources);
    tags->setDestinationAccounts(destinations);
    tags->setReportDateRange(configuration->reportDateRange());
    tags->setDatePeriodIndexConfiguration(std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>());
    tags->setCurrencyID(usd->uniqueID());
    const auto tagSummary = ORVCAccountingReportTagSpendingConfiguration::tagSpendingReportForConfiguration(tags);
    tagSummary->setReportName(QStringLiteral("Tags 2026"));
    const auto extension = reportContextExtension(context);
    return extension->insertOrUpdateReportWithDefinition(definition, true) != nullptr
        && extension->insertOrUpdateReportWithDefinition(tagSummary, true) != nullptr;
}

} // namespace

// The package is written once and the program is started anew for each report, so both runs read
// the same saved file.
TEST(CategoryTransactionReportProgramTests, ChoosingEachSavedReportShowsItsPage)
{
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package =
        apptest::writeProgramPackage(folder.path(), QStringLiteral("Transactions.tallora"), transactionProgramFill, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    struct Case {
        const char* report;
        const char* snapshot;
    };
    // The first string both selects the report and is the title expected on the page. The second
    // names the output files, for example "tallora-program-tag-summary".
    for (const Case& shown : {Case{"Transactions 2026", "program-categorized-transactions"}, Case{"Tags 2026", "program-tag-summary"}}) {
        SCOPED_TRACE(shown.report);
        const QString name = QString::fromUtf8(shown.report);
        const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(
            folder.path(), QStringLiteral("tallora-%1").arg(QString::fromUtf8(shown.snapshot)), {package.toLocalFile()}, name);
        // A failed ASSERT leaves the whole test, not just this pass of the loop, so a failure on
        // the first report means the second is not run.
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        const QString& text = run.text;
        ASSERT_FALSE(text.isEmpty()) << run.standardError.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("pane 1: %1 [main]\n").arg(name))) << text.toStdString();
        for (const char* control : {"button: EXPORT\n", "button: EDIT\n", "button: \u25C0\n"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(control))) << control << " in\n" << text.toStdString();
        // QImage is null when the file is absent or cannot be decoded, so this covers both the
        // writing of the picture and its format.
        EXPECT_FALSE(QImage(run.prefix + QStringLiteral(".png")).isNull());
        EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/SpendingReports"), QString::fromUtf8(shown.snapshot)));
    }
}
