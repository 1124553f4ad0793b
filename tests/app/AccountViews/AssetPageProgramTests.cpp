// The built program on a package made here (an automobile with a car loan, a house with a
// mortgage and an address), headless with the review switch choosing the two in turn: the car
// shows the asset page (its value, secured debt, equity, months and register), the house the
// real-estate page (its address, the estimate's state without a signed-in service account, the
// secured loan); the pictures and dumps are kept for review.
#include "app/Support/AppTestProgramRun.h"

#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The order counts: the names create the accounts, tell the program what to choose, and their
// positions number the output files and pick the expected lines.
const QStringList assetPageProgramAccounts{QStringLiteral("Family Car"), QStringLiteral("Main Street House")};

QUrl assetPageProgramPackage(const QString& folder)
{
    return apptest::writeProgramPackage(
        folder, QStringLiteral("Asset Pages.tallora"), [](ORVCAccountingContext& context, orv::Error* error) {
            const auto moc = context.managedObjectContext();
            const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
            // Gives null both when the insertion fails and when the result is not a primary
            // account; the four results are checked together below, before anything is booked.
            const auto make = [&](ORVCAccountClass accountClass, const QString& name) {
                return std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(
                    ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, name, false, usd, QString(), moc, error));
            };
            const auto car = make(ORVCAccountClassAutomobile, assetPageProgramAccounts.at(0));
            const auto carLoan = make(ORVCAccountClassAutoLoan, QStringLiteral("Car Loan"));
            const auto house = make(ORVCAccountClassRealEstate, assetPageProgramAccounts.at(1));
            const auto mortgage = make(ORVCAccountClassMortgage, QStringLiteral("Mortgage"));
            if (!car || !carLoan || !house || !mortgage)
                return false;
            const auto book = [&](const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, int month, const char* amount,
                                  const QString& title) {
                // Noon in UTC keeps the day at the 10th in time zones from UTC-12 up to just under
                // UTC+12, so the booking does not slip into a neighbouring day.
                const QDateTime when(QDate(2025, month, 10), QTime(12, 0), Qt::UTC);
                const auto lineItem = insertNewTransactionOfType(*account, nullptr, orv::Date::fromQDateTime(when),
                                                                 orv::Decimal::fromString(QString::fromUtf8(amount)), error);
                // The title belongs to the transaction, not to the line item. A failed insertion
                // stops before the line item is used.
                return lineItem && lineItem->transaction()->setTitle(title, error);
            };
            // Debts are booked as negative amounts. The car ends at 20000 - 2000 = 18000 against a
            // loan of 15000, the house at 300000 against 200000. The chain stops at the first
            // failure, so no later booking runs after an error.
            if (!book(car, 5, "20000", QStringLiteral("Bought the car")) || !book(car, 11, "-2000", QStringLiteral("Wear"))
                || !book(carLoan, 5, "-15000", QStringLiteral("Loan paid out"))
                || !book(house, 6, "300000", QStringLiteral("Bought the house"))
                || !book(mortgage, 6, "-200000", QStringLiteral("Mortgage paid out")))
                return false;
            const auto loans = loanContextExtension(context);
            // The loan's identifier goes first and the asset's second. This link ties each debt to
            // its asset; separate accounts alone would not say which loan is secured by what.
            if (!loans || !loans->findOrInsertLoanCollateral(carLoan->uniqueId(), car->uniqueId(), false, error)
                || !loans->findOrInsertLoanCollateral(mortgage->uniqueId(), house->uniqueId(), false, error))
                return false;
            // No address has been entered for the house yet, so this call has to supply a new one
            // to fill in; null counts as a failure.
            const auto address = importContextExtension(context)->findRealEstateAddressForAccountID(house->uniqueId(), true);
            if (!address)
                return false;
            // The page joins these four parts into the one label expected below: 10 Main St,
            // Springfield IL 62701.
            address->setStreet(QStringLiteral("10 Main St"));
            address->setCity(QStringLiteral("Springfield"));
            address->setState(QStringLiteral("IL"));
            address->setPostalCode(QStringLiteral("62701"));
            return true;
        });
}

} // namespace

TEST(AssetPageProgramTests, TheCarAndTheHouseChosenInTurnShowTheirPages)
{
    // The directory is deleted with this object at the end of the test, so the package in it must
    // not be needed after that.
    QTemporaryDir folder;
    const QUrl package = assetPageProgramPackage(folder.path());
    // An empty URL means that the package could not be written, and the program is not started in
    // that case.
    ASSERT_FALSE(package.isEmpty());
    // Both names go in as one text with a line break between them, and a single run of the program
    // handles the two accounts in turn.
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(
        folder.path(), QStringLiteral("tallora-asset-pages"), {package.toLocalFile()}, assetPageProgramAccounts.join(QLatin1Char('\n')));
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // In the order of the account names. A line break at the end pins the whole rest of the line;
    // entries without one are only beginnings, as the amount or the row's content follows.
    const QList<QStringList> expected = {
        {QStringLiteral("label: Family Car\n"), QStringLiteral("label: Secured debt "), QStringLiteral("register row: ")},
        {QStringLiteral("label: Main Street House\n"), QStringLiteral("label: 10 Main St, Springfield IL 62701\n"),
         QStringLiteral("estimate: 1: not signed in\n"), QStringLiteral("register row: ")},
    };
    for (qsizetype index = 0; index < assetPageProgramAccounts.size(); ++index) {
        // The files are numbered from 1 while the list counts from 0, so the car's dump ends in
        // -1.txt and the house's in -2.txt.
        const QString prefix = QStringLiteral("%1-%2").arg(run.prefix).arg(index + 1);
        QFile dump(prefix + QStringLiteral(".txt"));
        ASSERT_TRUE(dump.open(QIODevice::ReadOnly)) << prefix.toStdString();
        const QString text = QString::fromUtf8(dump.readAll());
        // Shows that the main pane really holds the chosen account, without which the lines found
        // below could belong to another page.
        EXPECT_TRUE(text.contains(QStringLiteral("pane 1: %1 [main]\n").arg(assetPageProgramAccounts.at(index)))) << text.toStdString();
        for (const QString& line : expected.at(index))
            EXPECT_TRUE(text.contains(line)) << line.toStdString() << " in " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("account class changed"))) << text.toStdString();
        // QImage is null for a missing file as well as for one it cannot read, so this covers
        // both.
        EXPECT_FALSE(QImage(prefix + QStringLiteral(".png")).isNull());
        // A copy of the run in which only the prefix differs, so that the files kept are those of
        // this account.
        apptest::ProgramSnapshot kept = run;
        kept.prefix = prefix;
        EXPECT_TRUE(
            apptest::keepProgramSnapshot(kept, QStringLiteral("app/AccountViews"), QStringLiteral("program-asset-page-%1").arg(index + 1)));
    }
}
