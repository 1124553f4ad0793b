// The QIF export: exact text of the records written for a small book, the tables of account,
// security and investment action codes, obscuring, and the grouping by currency.
#include "ImportExport/Presenters/ORVQIFExportBuilder.h"
#include "ImportExport/Presenters/ORVQIFExportBuilderOperation.h"

#include "app/ImportExport/ExportTestBook.h"

#include "Foundation/Progress/ORVFProgressItem.h"

#include <gtest/gtest.h>

namespace {

using namespace exporttest;

// Compares the whole document, so order and line breaks count too. The balances are sums of the
// entries below: Checking -50 - 200 - 5 - 100 = -355, Savings 200 + 40 = 240.
TEST_F(QIFExportBook, BankRecordsNameTheirOtherSide)
{
    perform([&] {
        book(2, qifTestsDay(1, 2), "Corner Market", {{checking, "-50.00"}, {groceries, "50.00"}});
        orv::Error error;
        // The check number belongs to the transaction, so N1234 is expected in the records of both
        // Checking and Savings.
        const auto transfer = book(3, qifTestsDay(1, 3), "To savings", {{checking, "-200.00"}, {savings, "200.00"}});
        // A failed ASSERT inside this block leaves the lambda, not the test, so the comparison
        // after it still runs.
        ASSERT_TRUE(transfer->setCheckNumber(1234, &error));
        const auto zeroCheck = book(4, qifTestsDay(1, 4), "Check zero", {{checking, "-5.00"}, {groceries, "5.00"}});
        // Zero counts as no number: the expected record of "Check zero" has no N line.
        ASSERT_TRUE(zeroCheck->setCheckNumber(0, &error));
        // The other sides add up to the total, 60 + 40 = 100. Seen from Checking they become split
        // lines with the sign turned, $-60.00 and $-40.00, each with its memo on an E line. Seen
        // from Savings the same transaction is a plain transfer of 40.00 from Checking, without
        // split lines.
        const auto split =
            book(2, qifTestsDay(1, 5), "Market and savings",
                 {{checking, "-100.00"}, {groceries, "60.00", QStringLiteral("fruit")}, {savings, "40.00", QStringLiteral("rest")}});
        ASSERT_TRUE(split->setNote(QStringLiteral("weekly"), &error));
    });
    const QString expected =
        QStringLiteral("!Option:AutoSwitch\n!Account\nNChecking\nTBank\nB-355\n^\nNSavings\nTBank\nB240\n^\n!Clear:AutoSwitch\n"
                       "!Type:Cat\nNFood\nE\n^\nNFood:Groceries\nE\n^\nNSalary\nI\n^\nNDividends\nI\n^\n"
                       "!Account\nNChecking\nTBank\n^\n!Type:Bank\n"
                       "D1/2/26\nT-50.00\nPCorner Market\nLFood:Groceries\n^\n"
                       "D1/3/26\nT-200.00\nN1234\nPTo savings\nL[Savings]\n^\n"
                       "D1/4/26\nT-5.00\nPCheck zero\nLFood:Groceries\n^\n"
                       "D1/5/26\nT-100.00\nPMarket and savings\nMweekly\nSFood:Groceries\nEfruit\n$-60.00\nS[Savings]\nErest\n$-40.00\n^\n"
                       "!Account\nNSavings\nTBank\n^\n!Type:Bank\n"
                       "D1/3/26\nT200.00\nN1234\nPTo savings\nL[Checking]\n^\n"
                       "D1/5/26\nT40.00\nPMarket and savings\nMweekly\nL[Checking]\n^\n"
                       "!Type:Security\nNAcme Corporation\nSACME\nTStock\nGGrowth\n^\n^\n");
    // Compared as std::string so that gtest prints the text itself and can show which lines
    // differ.
    EXPECT_EQ(exportText({checking, savings}).toStdString(), expected.toStdString());
}

TEST_F(QIFExportBook, InvestmentRecordsUseTheActionAndTheCashSide)
{
    perform([&] {
        // In the braces stand the account, the security, the shares, the price, the cash amount
        // and the distribution type. The list after them holds the other sides of the transaction.
        // With distribution 2 and a side in Checking the purchase becomes BuyX, followed by the L
        // and $ lines for the cash.
        trade(100, qifTestsDay(2, 1), "Buy Acme", {brokerage, acme, "10", "25.00", nullptr, 2}, {{checking, "-250.00"}});
        // The sign of the shares goes into the action, not the quantity: -4 at 30.00 is written as
        // Sell with Q4.00 and T120.00.
        trade(101, qifTestsDay(2, 2), "Sell Acme", {brokerage, acme, "-4", "30.00"});
        // The other side is a category here, so the record gets neither an L nor a $ line.
        trade(301, qifTestsDay(2, 3), "Acme dividend", {brokerage, acme, nullptr, nullptr, "30.00", 1}, {{dividends, "-30.00"}});
        trade(303, qifTestsDay(2, 4), "Long gain", {brokerage, acme, nullptr, nullptr, "12.00", 1}, {{dividends, "-12.00"}});
        trade(302, qifTestsDay(2, 5), "Short gain", {brokerage, acme, nullptr, nullptr, "7.00", 1}, {{dividends, "-7.00"}});
        // The same base type as "Long gain", but with distribution 2 and the cash in Checking:
        // CGLong turns into CGLongX and the account is named.
        trade(303, qifTestsDay(2, 6), "Long gain out", {brokerage, acme, nullptr, nullptr, "3.00", 2},
              {{checking, "3.00"}, {dividends, "-3.00"}});
        trade(302, qifTestsDay(2, 7), "Short gain out", {brokerage, acme, nullptr, nullptr, "2.00", 2},
              {{checking, "2.00"}, {dividends, "-2.00"}});
        // Six held before: six more make a two-for-one split, 20 new per ten old.
        trade(250, qifTestsDay(2, 8), "Acme split", {brokerage, acme, "6", nullptr});
    });
    const QString text = exportText({brokerage});
    const QString brokerageRecords =
        QStringLiteral("!Account\nNBrokerage\nTInvst\n^\n!Type:Invst\n"
                       "D2/1/26\nNBuyX\nYAcme Corporation\nI25.00\nQ10.00\nT250.00\nO0.00\nPBuy Acme\nL[Checking]\n$-250.00\n^\n"
                       "D2/2/26\nNSell\nYAcme Corporation\nI30.00\nQ4.00\nT120.00\nO0.00\nPSell Acme\n^\n"
                       "D2/3/26\nNDiv\nYAcme Corporation\nT30.00\nO0.00\nPAcme dividend\n^\n"
                       "D2/4/26\nNCGLong\nYAcme Corporation\nT12.00\nO0.00\nPLong gain\n^\n"
                       "D2/5/26\nNCGShort\nYAcme Corporation\nT7.00\nO0.00\nPShort gain\n^\n"
                       "D2/6/26\nNCGLongX\nYAcme Corporation\nT3.00\nO0.00\nPLong gain out\nL[Checking]\n$3.00\n^\n"
                       "D2/7/26\nNCGShortX\nYAcme Corporation\nT2.00\nO0.00\nPShort gain out\nL[Checking]\n$2.00\n^\n"
                       "D2/8/26\nNStkSplit\nYAcme Corporation\nQ20.00\n^\n");
    // Only the brokerage section is matched. The lists of accounts, categories and securities
    // around it are left to the tests that compare whole documents.
    EXPECT_TRUE(text.contains(brokerageRecords)) << text.toStdString();

    // The cash side of the purchase is a bank transfer to the brokerage account.
    const QString checkingRecords = exportText({checking});
    EXPECT_TRUE(checkingRecords.contains(QStringLiteral("!Type:Bank\nD2/1/26\nT-250.00\nPBuy Acme\nL[Brokerage]\n^\n")))
        << checkingRecords.toStdString();
}

// The split quantity is a ratio to the shares held before, and with none held there is nothing to
// divide by. The record is still written, but without its Q line.
TEST_F(QIFExportBook, AStockSplitWithoutAHoldingHasNoQuantity)
{
    perform([&] { trade(250, qifTestsDay(2, 8), "Acme split", {brokerage, acme, "6", nullptr}); });
    const QString text = exportText({brokerage});
    // The closing ^ follows the security name directly, so a Q line between them would make the
    // match fail.
    EXPECT_TRUE(text.contains(QStringLiteral("!Type:Invst\nD2/8/26\nNStkSplit\nYAcme Corporation\n^\n"))) << text.toStdString();
}

// One row of the action table: what is booked, and the action code expected for it.
struct QIFTestsActionCase {
    qint64 baseType;
    // Null books neither shares nor a price. "0" is a separate case, a share count that is present
    // but zero.
    const char* shares;
    qint64 distribution;
    qint32 action;
};

// The code depends on base type, distribution and shares together. Base type 301 gives 15, 16 or
// 23 for distributions 1, 2 and 3. Base type 212 gives 29 for 5 shares and 31 for -5, so there the
// sign decides. Base type 210 gives 28 for 5 shares but 0 for none.
TEST_F(QIFExportBook, InvestmentActionsFollowBaseTypeAndDistribution)
{
    const QList<QIFTestsActionCase> cases{
        {1, nullptr, 0, 0},   {2, nullptr, 0, 0},    {3, nullptr, 0, 0},    {4, nullptr, 0, 0},    {100, "5", 1, 1},
        {102, "5", 0, 1},     {101, "-5", 1, 3},     {105, "-5", 0, 3},     {103, "5", 0, 5},      {104, "-5", 0, 7},
        {210, "5", 0, 28},    {211, "-5", 0, 30},    {210, "0", 0, 0},      {212, "5", 0, 29},     {212, "-5", 0, 31},
        {250, "5", 0, 36},    {300, nullptr, 1, 34}, {310, nullptr, 1, 34}, {301, nullptr, 1, 15}, {302, nullptr, 1, 13},
        {303, nullptr, 1, 9}, {304, nullptr, 1, 17}, {100, "5", 2, 2},      {101, "-5", 2, 4},     {103, "5", 2, 6},
        {104, "-5", 2, 8},    {301, nullptr, 2, 16}, {302, nullptr, 2, 14}, {303, nullptr, 2, 10}, {301, "2", 3, 23},
    };
    perform([&] {
        int day = 1;
        // Every case is booked on its own day of March. The 30 cases fit the month, but a table of
        // more than 31 would run past its end.
        for (const QIFTestsActionCase& testCase : cases) {
            // Base types below 100 are booked in the brokerage account without a security, and the
            // table expects code 0 for all of them.
            const bool cash = testCase.baseType < 100;
            const auto lineItem = trade(
                testCase.baseType, qifTestsDay(3, day++), "Case",
                {brokerage, cash ? nullptr : acme, testCase.shares, testCase.shares ? "10.00" : nullptr, nullptr, testCase.distribution});
            const auto type = lineItem->transaction()->transactionType();
            // The cast gives null when there is no security line item of this kind, which is why
            // the failure message tests data before using it.
            const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem());
            EXPECT_EQ(ORVQIFExportBuilder::qifInvestmentActionForLineItem(*lineItem), testCase.action)
                << "base type " << testCase.baseType << ", distribution " << (data ? data->distributionType() : 0) << ", shares "
                << (testCase.shares ? testCase.shares : "none") << " (type allows transfer " << type->canTransferSecurityValue()
                << ", reinvest " << type->canReinvestSecurityValue() << ")";
        }
    });
}

// Checks the static lookups from account class and security type to QIF codes. They need no
// builder, just a booked account or security to look at.
TEST_F(QIFExportBook, AccountAndSecurityTypeTables)
{
    // Several classes share a code. Checking, savings, money market and student loan accounts give
    // 0, and so do both kinds of category, so 0 alone does not prove a bank account.
    const QList<std::pair<ORVCAccountClass, qint32>> classes{
        {ORVCAccountClassCash, 1},
        {ORVCAccountClassChecking, 0},
        {ORVCAccountClassSavings, 0},
        {ORVCAccountClassMoneyMarket, 0},
        {ORVCAccountClassStudentLoan, 0},
        {ORVCAccountClassRevolvingDebt, 2},
        {ORVCAccountClassCreditCard, 2},
        {ORVCAccountClassLineOfCredit, 2},
        {ORVCAccountClassHomeEquityLineOfCredit, 2},
        {ORVCAccountClassInvestment, 3},
        {ORVCAccountClassIndividualRetirementAccount, 3},
        {ORVCAccountClassSEP, 3},
        {ORVCAccountClass529, 3},
        {ORVCAccountClassMutualFund, 3},
        {ORVCAccountClass401K, 5},
        {ORVCAccountClass403B, 5},
        {ORVCAccountClassAsset, 6},
        {ORVCAccountClassRealEstate, 6},
        {ORVCAccountClassAutomobile, 6},
        {ORVCAccountClassCollectible, 6},
        {ORVCAccountClassArtwork, 6},
        {ORVCAccountClassCertificateOfDeposit, 6},
        {ORVCAccountClassHealthSavingsAccount, 6},
        {ORVCAccountClassLiability, 7},
        {ORVCAccountClassLoan, 7},
        {ORVCAccountClassMortgage, 7},
        {ORVCAccountClassAutoLoan, 7},
        {ORVCAccountClassIncomeCategory, 0},
        {ORVCAccountClassExpenseCategory, 0},
    };
    perform([&] {
        int number = 0;
        for (const auto& [accountClass, code] : classes) {
            // Categories are made without a currency, the real accounts in US dollars.
            const bool category = accountClass == ORVCAccountClassIncomeCategory || accountClass == ORVCAccountClassExpenseCategory;
            // The running number keeps the names apart, "Class 1", "Class 2" and so on. The
            // temporary byte array lives until the end of the statement, so the pointer is good
            // for the call.
            const auto made =
                account(accountClass, QStringLiteral("Class %1").arg(++number).toUtf8().constData(), category ? nullptr : usd);
            ASSERT_TRUE(made);
            EXPECT_EQ(ORVQIFExportBuilder::qifTypeForAccount(*made), code) << "class " << accountClass;
            // The investment flag goes by the numeric range 2000 to 2006 of the account class and
            // is checked apart from the code. A class added to the table is held to that range
            // too.
            EXPECT_EQ(ORVQIFExportBuilder::accountIsQIFInvestmentType(*made), accountClass >= 2000 && accountClass <= 2006)
                << "class " << accountClass;
        }
        // The codes do not follow the order of the types: 2 gives 3, 3 gives 1 and 4 gives 2.
        // Types 0 and 9 stand for values without an entry and fall back to 0, the code of type 1.
        const QList<std::pair<qint64, qint32>> securityTypes{{1, 0}, {2, 3}, {3, 1}, {4, 2}, {0, 0}, {9, 0}};
        for (const auto& [type, code] : securityTypes) {
            orv::Error error;
            // The same security is changed from round to round, so each expectation depends on the
            // type set just before it.
            ASSERT_TRUE(acme->setSecurityType(type, &error));
            EXPECT_EQ(ORVQIFExportBuilder::qifSecurityTypeForSecurity(*acme), code) << "security type " << type;
            EXPECT_EQ(ORVQIFExportBuilder::qifSecurityRiskTypeForSecurity(*acme), 0);
        }
    });
}

// With obscuring on, payees, memos and descriptions become fixed texts and accounts get neutral
// names. The category list and the security keep their real names, but the transactions no longer
// say which category they belong to.
TEST_F(QIFExportBook, ObscuringHidesNamesButKeepsTransfersBetweenExportedAccounts)
{
    perform([&] {
        book(2, qifTestsDay(1, 2), "Corner Market", {{checking, "-50.00"}, {groceries, "50.00"}});
        book(3, qifTestsDay(1, 3), "To savings", {{checking, "-200.00"}, {savings, "200.00"}});
        // The card is not among the exported accounts, so this record is expected without an L
        // line, while the transfer to Savings keeps its line under the new name.
        book(3, qifTestsDay(1, 4), "To card", {{checking, "-20.00"}, {card, "20.00"}});
        // Both split lines come out with an empty S, for the category as well as for the card. The
        // amounts stay, $-60.00 and $-40.00, so the split still adds up to the total.
        book(2, qifTestsDay(1, 5), "Market and card",
             {{checking, "-100.00"}, {groceries, "60.00", QStringLiteral("fruit")}, {card, "40.00", QStringLiteral("rest")}});
    });
    QHash<QString, QString> names;
    // The true turns obscuring on, the two empty values leave the date range open, and the last
    // argument receives the neutral names keyed by account id.
    const QString text = exportText({checking, savings}, true, std::nullopt, std::nullopt, &names);
    perform([&] {
        EXPECT_EQ(names.value(checking->uniqueId()), QStringLiteral("Checking ABC"));
        EXPECT_EQ(names.value(savings->uniqueId()), QStringLiteral("Savings BBC"));
    });
    // An M line with the fixed text appears in every transaction although none of them was given a
    // note. Checking's balance is -50 - 200 - 20 - 100 = -370.
    const QString expected = QStringLiteral(
        "!Option:AutoSwitch\n!Account\nNChecking ABC\nTBank\nD***REDACTED***\nB-370\n^\nNSavings BBC\nTBank\nD***REDACTED***\nB200\n^\n"
        "!Clear:AutoSwitch\n!Type:Cat\nNFood\nE\nD***REDACTED***\n^\nNFood:Groceries\nE\nD***REDACTED***\n^\n"
        "NSalary\nI\nD***REDACTED***\n^\nNDividends\nI\nD***REDACTED***\n^\n"
        "!Account\nNChecking ABC\nTBank\n^\n!Type:Bank\n"
        "D1/2/26\nT-50.00\nP***PAYEE REDACTED***\nM***REDACTED***\n^\n"
        "D1/3/26\nT-200.00\nP***PAYEE REDACTED***\nM***REDACTED***\nL[Savings BBC]\n^\n"
        "D1/4/26\nT-20.00\nP***PAYEE REDACTED***\nM***REDACTED***\n^\n"
        "D1/5/26\nT-100.00\nP***PAYEE REDACTED***\nM***REDACTED***\nS\nE***REDACTED***\n$-60.00\nS\nE***REDACTED***\n$-40.00\n^\n"
        "!Account\nNSavings BBC\nTBank\n^\n!Type:Bank\n"
        "D1/3/26\nT200.00\nP***PAYEE REDACTED***\nM***REDACTED***\nL[Checking ABC]\n^\n"
        "!Type:Security\nNAcme Corporation\nSACME\nTStock\nGGrowth\n^\n^\n");
    EXPECT_EQ(text.toStdString(), expected.toStdString());
}

// Without obscuring, a transfer names its other account even if that account is not exported. With
// obscuring on, such an account has no neutral name to show, so the line is left out.
TEST_F(QIFExportBook, ObscuredTransfersToAccountsOutsideTheExportNameNoAccount)
{
    perform([&] {
        trade(100, qifTestsDay(2, 1), "Buy Acme", {brokerage, acme, "10", "25.00", nullptr, 2}, {{checking, "-250.00"}});
        book(2, qifTestsDay(2, 2), "Split outside", {{checking, "-100.00"}, {savings, "60.00"}, {groceries, "40.00"}});
    });
    // The action stays BuyX although the L and $ lines that go with the cash side are missing.
    const QString brokerageText = exportText({brokerage}, true);
    EXPECT_TRUE(brokerageText.contains(QStringLiteral(
        "!Type:Invst\nD2/1/26\nNBuyX\nYAcme Corporation\nI25.00\nQ10.00\nT250.00\nO0.00\nP***PAYEE REDACTED***\nM***REDACTED***\n^\n")))
        << brokerageText.toStdString();
    // The savings side of a split whose main line item is in checking, not exported.
    const QString savingsText = exportText({savings}, true);
    EXPECT_TRUE(savingsText.contains(QStringLiteral("!Type:Bank\nD2/2/26\nT60.00\nP***PAYEE REDACTED***\nM***REDACTED***\n^\n")))
        << savingsText.toStdString();
    // Guards against a transfer line written with an empty name in place of being left out.
    EXPECT_FALSE(savingsText.contains(QStringLiteral("[]")));
}

TEST_F(QIFExportBook, ProgressCountsAccountsAmongAccountsAndSecurities)
{
    const auto progress = ORVFProgressItem::create();
    // Starts out indeterminate so that the test can tell whether process() switches the item to a
    // definite value.
    progress->setIndeterminate(true);
    QList<double> values;
    perform([&] {
        book(2, qifTestsDay(1, 2), "Corner Market", {{checking, "-50.00"}, {groceries, "50.00"}});
        ORVQIFExportBuilder builder({checking, savings}, {}, {acme}, std::nullopt, std::nullopt);
        // Has to be set before process(), which reports to the item while it runs.
        builder.setProgressItem(progress);
        ORVFQIFDataWriter writer;
        pinFormats(writer);
        ASSERT_TRUE(builder.process(writer));
    });
    EXPECT_FALSE(progress->isIndeterminate());
    // Two of three steps: the securities are listed without a step of their own.
    EXPECT_DOUBLE_EQ(progress->value(), 2.0 / 3.0);
    EXPECT_EQ(progress->message(), std::optional<QString>(QStringLiteral("Exporting securities")));
}

// Neutral names must differ between accounts. Two accounts of the same class differ just in the
// letters added, so these have to be drawn again when they are taken.
TEST_F(QIFExportBook, NeutralNamesAreDrawnAgainOnAClash)
{
    // Declared outside the blocks because one creates the account and another exports it.
    AccountRef second;
    perform([&] { second = account(ORVCAccountClassChecking, "Second", usd); });
    // The letters before the dash end up in the name. The first account takes XYZ, the second
    // draws XYZ-2 and clashes although the whole ids differ, then draws QRS-3 and takes QRS.
    const QStringList draws{QStringLiteral("XYZ-1"), QStringLiteral("XYZ-2"), QStringLiteral("QRS-3")};
    perform([&] {
        ORVQIFExportBuilder builder({checking, second}, {}, {}, std::nullopt, std::nullopt);
        int drawn = 0;
        // value() returns an empty string past the end of the list, so an extra draw would not run
        // out of bounds. The counter is captured by reference and outlives the builder's use of
        // it.
        builder.setUniqueIdSource([&] { return draws.value(drawn++); });
        ORVFQIFDataWriter writer;
        pinFormats(writer);
        ASSERT_TRUE(builder.process(writer));
        EXPECT_EQ(builder.obscuredAccountNameMap().value(checking->uniqueId()), QStringLiteral("Checking XYZ"));
        EXPECT_EQ(builder.obscuredAccountNameMap().value(second->uniqueId()), QStringLiteral("Checking QRS"));
    });
}

TEST_F(QIFExportBook, BothEndsOfTheRangeAreIncluded)
{
    perform([&] {
        for (int day = 1; day <= 5; ++day)
            book(2, qifTestsDay(4, day), QStringLiteral("Day %1").arg(day).toUtf8().constData(),
                 {{checking, "-1.00"}, {groceries, "1.00"}});
    });
    // Days 2 and 4 are the ends of the range, and days 1 and 5 lie one day outside it on either
    // side. An end that is off by one day changes one of the checks below.
    const QString text = exportText({checking}, false, qifTestsDay(4, 2), qifTestsDay(4, 4));
    EXPECT_FALSE(text.contains(QStringLiteral("PDay 1\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("D4/2/26\nT-1.00\nPDay 2\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("PDay 3\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("D4/4/26\nT-1.00\nPDay 4\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("PDay 5\n")));
}

// Empty sections leave out their headers too. The account still appears in the account list with a
// balance of 0, and the category is listed although nothing uses it.
TEST_F(QIFExportBook, AnAccountWithoutLineItemsHasNoTransactionListAndNoSecuritiesNoSecurityList)
{
    QString text;
    perform([&] {
        ORVQIFExportBuilder builder({card}, {salary}, {}, std::nullopt, std::nullopt);
        ORVFQIFDataWriter writer;
        pinFormats(writer);
        orv::Error error;
        ASSERT_TRUE(builder.process(writer, &error)) << error.debugDescription().toStdString();
        text = QString::fromUtf8(writer.memoryData());
    });
    EXPECT_EQ(text.toStdString(), "!Option:AutoSwitch\n!Account\nNVisa\nTCCard\nB0\n^\n!Clear:AutoSwitch\n!Type:Cat\nNSalary\nI\n^\n");
}

TEST_F(QIFExportBook, AWriterFailureEndsTheExportWithItsError)
{
    perform([&] {
        ORVQIFExportBuilder builder({checking}, {}, {acme}, std::nullopt, std::nullopt);
        ORVFQIFDataWriter writer;
        auto readOnly = std::make_shared<QBuffer>();
        // A buffer opened for reading counts as open but refuses writes, so the first write of the
        // export fails.
        ASSERT_TRUE(readOnly->open(QIODevice::ReadOnly));
        // Replaces the writer's own memory, which the other tests read through memoryData().
        writer.setStream(readOnly);
        orv::Error error;
        EXPECT_FALSE(builder.process(writer, &error));
        // The failure has to reach the caller through process(), not just a false result.
        EXPECT_EQ(error.code(), 512);
        EXPECT_TRUE(readOnly->data().isEmpty());
    });
}

// Runs the operation's work in the document's context.
class QIFTestsOperation : public ORVQIFExportBuilderOperation {
public:
    using ORVQIFExportBuilderOperation::ORVQIFExportBuilderOperation;
    // Calls the work directly instead of going through start(). performBlockAndWait returns after
    // the block has run, so capturing the local result by reference is sound.
    QVariant runIn(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error)
    {
        QVariant result;
        context->performBlockAndWait([&] { result = performOperationWithAccountingContext(context, error); });
        return result;
    }
};

TEST_F(QIFExportBook, TheOperationWritesOneDocumentPerCurrency)
{
    QStringList accountIDs, categoryIDs;
    perform([&] {
        book(2, qifTestsDay(1, 2), "Corner Market", {{checking, "-50.00"}, {groceries, "50.00"}});
        book(2, qifTestsDay(1, 3), "Bäckerei", {{euros, "-4.50"}, {groceries, "4.50"}}, eur);
        // The ids are mixed on purpose: two currencies, an id that matches no account, and an
        // account without transactions. The unknown id is skipped without an error, and Savings is
        // still listed with a balance of 0.
        accountIDs = {euros->uniqueId(), checking->uniqueId(), QStringLiteral("no-such-account"), savings->uniqueId()};
        categoryIDs = {food->uniqueId(), groceries->uniqueId(), salary->uniqueId(), dividends->uniqueId()};
    });
    QIFTestsOperation operation(accountIDs, categoryIDs, std::nullopt, std::nullopt);
    // Here the test never holds a writer itself, so the fixed formats are handed over as a
    // callback instead of being set on one directly.
    operation.setWriterSetup(&QIFExportBook::pinFormats);
    orv::Error error;
    const QVariantList documents = operation.runIn(context, &error).toList();
    // Both documents are indexed below, so a wrong count has to stop the test first.
    ASSERT_EQ(documents.size(), 2) << error.debugDescription().toStdString();
    const QString first = QString::fromUtf8(documents.at(0).toByteArray());
    const QString second = QString::fromUtf8(documents.at(1).toByteArray());
    // Currencies by name: Euro before US Dollar.
    EXPECT_TRUE(first.startsWith(QStringLiteral("!Option:AutoSwitch\n!Account\nNGirokonto\nTBank\nB-4.5\n^\n!Clear:AutoSwitch\n")))
        << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("PBäckerei\nLFood:Groceries\n^\n")));
    EXPECT_TRUE(second.startsWith(QStringLiteral("!Option:AutoSwitch\n!Account\nNChecking\nTBank\nB-50\n^\nNSavings\nTBank\nB0\n^\n")))
        << second.toStdString();
    // The category and security lists are repeated in full in each document, whether or not that
    // currency's transactions use them.
    for (const QString& document : {first, second}) {
        EXPECT_TRUE(document.contains(QStringLiteral("!Type:Cat\nNFood\nE\n^\nNFood:Groceries\nE\n^\nNSalary\nI\n^\nNDividends\nI\n^\n")));
        EXPECT_TRUE(document.endsWith(QStringLiteral("!Type:Security\nNAcme Corporation\nSACME\nTStock\nGGrowth\n^\n^\n")));
    }
}

TEST_F(QIFExportBook, TheOperationWithoutKnownAccountsAnswersNoDocuments)
{
    QIFTestsOperation operation({QStringLiteral("no-such-account")}, {}, std::nullopt, std::nullopt);
    orv::Error error;
    const QVariant result = operation.runIn(context, &error);
    // The result is a valid but empty list, which tells "nothing to export" apart from an invalid
    // QVariant.
    EXPECT_TRUE(result.isValid());
    EXPECT_TRUE(result.toList().isEmpty());
}

} // namespace
