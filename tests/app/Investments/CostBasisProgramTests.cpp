// The built program on a package with an investment account whose shares came in through a share
// adjustment, headless, with the review switch choosing the Brokerage row and then Fix Up Cost
// Basis as a new user would: the assistant opens on its list of securities to fix. The picture
// and the text dump are kept for review.
#include "app/Support/AppTestProgramRun.h"

#include "AccountViews/ORVAccountViewsActions.h"
#include "Shell/Application/ORVApplication.h"
#include "Shell/ORVShellActions.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"

#include <QDateTime>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Fills the package both tests open: one dollar investment account, one security and one share
// adjustment that brings in 100 shares without a price. It answers false as soon as an object or a
// setting is missing, and otherwise with the result of ending the edit.
bool costBasisProgramFill(ORVCAccountingContext& context, orv::Error* error)
{
    const auto moc = context.managedObjectContext();
    const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
    const auto account = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassInvestment, nullptr,
                                                                            QStringLiteral("Brokerage"), false, usd, QString(), moc, error);
    const auto acme = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Acme"), QStringLiteral("ACME"), QString(), usd, false,
                                                                QString(), moc, error);
    // The insert hands back a general managed object, so the cast is what gives access to the
    // transaction's setters; a failed cast ends as null in the check below.
    auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc));
    if (!account || !acme || !transaction)
        return false;
    transaction->beginEditing();
    // Noon UTC keeps the calendar day the same in most time zones: at UTC−12 it is 00:00 on 1
    // January, at UTC+11 it is 23:00 on the same day.
    const orv::Date day = orv::Date::fromQDateTime(QDateTime(QDate(2022, 1, 1), QTime(12, 0), QTimeZone::utc()));
    // The chain stops at the first setter that refuses, so no later call can overwrite its error.
    if (!transaction->setCurrency(usd, error) || !transaction->setDate(day, error)
        || !transaction->setTransactionType(transactionTypeForBaseType(context, ORVCAccountingBaseTypeMoveSharesIn), error)
        || !transaction->setAdjustment(true, error))
        return false;
    const auto lineItem = transaction->insertNewLineItem();
    lineItem->setAccount(account);
    // A new line item is asked to create its security part here, before that part is read on the
    // next line.
    lineItem->findSecurityLineItemCreate(true);
    const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem());
    if (!data)
        return false;
    data->setSecurity(acme);
    // The shares are 100 and the multiplier 1, while the price is left without a value. That gap
    // is what the assistant reports as 100.00/100.00 shares missing cost basis; with a price here
    // the expected row would not appear.
    data->setShares(orv::Decimal(100), std::nullopt, orv::Decimal(1), std::nullopt, std::nullopt);
    // The result is held back because the security part is still to be updated from the
    // transaction once the edit has ended.
    const bool ended = transaction->endEditing();
    data->updateFromTransaction();
    return ended;
}

} // namespace

TEST(CostBasisProgramTests, FixUpCostBasisOnTheBrokeragePageOpensTheListOfSecuritiesToFix)
{
    // The folder and the package in it are deleted when the test ends, so anything worth looking
    // at later has to be kept before that.
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(folder.path(), QStringLiteral("Cost Basis.tallora"), costBasisProgramFill, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    // The command reaches the program through the environment, so it has to be set before the run
    // starts.
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVAccountViewsActions::performFixUpCostBasis.toUtf8());
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-cost-basis"),
                                                                     {package.toLocalFile()}, QStringLiteral("Brokerage"));
    // Cleared before the first assertion on the run: a failing ASSERT leaves the test at once, and
    // the command would otherwise still be set for the next test in this process.
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // Checked beside the exit code, so a run that ends with 0 but prints this phrase still fails.
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    // The row follows from the fill: symbol and name, then all 100 of the 100 shares without a
    // cost basis.
    for (const char* shown : {"label: Fix Up Cost Basis", "row: ACME - Acme | 100.00/100.00 SHARES MISSING COST BASIS | 100.00",
                              "button: Add Lot", "button: Done"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(shown))) << shown << " in: " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Investments"), QStringLiteral("program-cost-basis")));
}

// The way in a new user finds: the Transaction menu of the Brokerage page offers Fix Up Cost Basis…,
// and its command opens the assistant over the window.
TEST(CostBasisProgramTests, TheTransactionMenuOffersFixUpCostBasisOnTheBrokeragePage)
{
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(folder.path(), QStringLiteral("Cost Basis.tallora"), costBasisProgramFill, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    // Two steps, one to a line: the Transaction menu first, then the command that opens the
    // assistant. The command comes from the shell's actions, where the test above uses the one of
    // the account views.
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable,
            (QStringLiteral("menu:Transaction\n") + ORVShellActions::performFixUpCostBasis).toUtf8());
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-cost-basis-menu"),
                                                                     {package.toLocalFile()}, QStringLiteral("Brokerage"));
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The text pins the order of these entries and the shortcut of the first; entries added after
    // Fix Up Cost Basis… would still pass.
    EXPECT_TRUE(
        run.text.contains(QStringLiteral("menu Transaction: New Transaction (Ctrl+T), New Transaction of Type, Fix Up Cost Basis…")))
        << run.text.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("label: Fix Up Cost Basis"))) << run.text.toStdString();
    // A copy, so that the run keeps its own prefix and picture for the second snapshot kept below.
    apptest::ProgramSnapshot menu = run;
    menu.prefix = run.prefix + QStringLiteral("-menu");
    // QImage stays null when the file is missing or unreadable, so the next check also proves that
    // the menu's picture was written.
    menu.picture = QImage(menu.prefix + QStringLiteral(".png"));
    EXPECT_FALSE(menu.picture.isNull());
    EXPECT_TRUE(
        apptest::keepProgramSnapshot(menu, QStringLiteral("app/Investments"), QStringLiteral("program-cost-basis-transaction-menu")));
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Investments"), QStringLiteral("program-cost-basis-from-menu")));
}
