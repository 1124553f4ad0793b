// The built program on a package made here (a brokerage holding two securities bought a month
// ago, both priced today), headless with the review switch choosing the sidebar row "Portfolio":
// the watch list lists the account and its holdings; picture and dump are kept for review.
#include "app/Support/AppTestProgramRun.h"

#include "Shell/Application/ORVApplication.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Quantities and prices are written as text and parsed, so no binary floating-point value comes
// between the literal and the decimal.
orv::Decimal watchListProgramDecimal(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

// Fills the new package's context and is handed to writeProgramPackage as a callback. It stops at
// the first step that fails and returns false; a failed cast, endEditing or price lookup returns
// without this function writing to error. It makes no commit itself.
bool watchListProgramFill(ORVCAccountingContext& context, orv::Error* error)
{
    const auto moc = context.managedObjectContext();
    const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
    const auto brokerage = ORVCAccountingAccountBase::insertNewAccountOfClass(
        ORVCAccountClassInvestment, nullptr, QStringLiteral("Family Brokerage"), false, usd, QString(), moc, error);
    if (!brokerage)
        return false;
    // Dates are counted from the current day rather than fixed, so the purchases stay a month old
    // and the prices stay today's whenever the test runs.
    const QDate today = QDate::currentDate();
    // Makes one security with a single purchase and a single closing price. For the first call
    // that is 10 shares bought at 50 and now priced at 55.
    const auto holding = [&](const char* name, const char* symbol, qint64 type, const char* shares, const char* cost, const char* close) {
        const auto security = ORVCAccountingSecurity::insertNewSecurity(QString::fromLatin1(name), QString::fromLatin1(symbol), QString(),
                                                                        usd, false, QString(), moc, error);
        if (!security || !security->setSecurityType(type, error)
            || !security->setSecurityRiskType(ORVCAccountingSecurity::GrowthRisk, error))
            return false;
        // The insert gives back a general managed object, so the cast is needed; a null result
        // covers both a failed insert and an object of another type.
        auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc));
        if (!transaction)
            return false;
        // All setters and the line item come between beginEditing and endEditing, and the result
        // of endEditing decides whether the trade counts as made.
        transaction->beginEditing();
        // Noon keeps the trade on the intended calendar day even if a daylight-saving change
        // shifts the time by an hour.
        if (!transaction->setCurrency(usd, error)
            || !transaction->setDate(orv::Date::fromQDateTime(QDateTime(today.addDays(-30), QTime(12, 0))), error)
            || !transaction->setTransactionType(transactionTypeForBaseType(context, ORVCAccountingBaseTypeBuy), error))
            return false;
        const auto lineItem = transaction->insertNewLineItem();
        lineItem->setAccount(brokerage);
        // The return value is not used: the security part of the line is read back on the next
        // line and checked for null there.
        lineItem->findSecurityLineItemCreate(true);
        const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem());
        if (!data)
            return false;
        data->setSecurity(security);
        // The price multiplier comes from the security and is read after setSecurityType above, so
        // it belongs to the type chosen for this holding.
        data->setShares(ORVFAmount(watchListProgramDecimal(shares)), ORVFAmount(watchListProgramDecimal(cost)),
                        ORVFAmount(security->perSharePriceMultipler()), std::nullopt, std::nullopt);
        if (!transaction->endEditing())
            return false;
        // Comes after endEditing, when the transaction's date, type and currency are complete.
        data->updateFromTransaction();
        const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
        // A missing extension and a missing price history both end as null, so one check below
        // covers the two.
        const auto history = securities ? securities->findSecurityPriceItemForId(security->uniqueID(), true) : nullptr;
        if (!history)
            return false;
        // Of the price values only the close is given. Half past midnight puts it on today's date
        // but early, so it has normally passed by the time the program runs.
        history->setSecurityPrice(0, std::nullopt, ORVCAccountingPriceValue(ORVFAmount(watchListProgramDecimal(close))), std::nullopt,
                                  std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                  orv::Date::fromQDateTime(QDateTime(today, QTime(0, 30))));
        return true;
    };
    // The second holding is tried only when the first succeeded. The costs, 10 x 50 + 4 x 20 =
    // 580, differ from the values, 10 x 55 + 4 x 25 = 650, so a total taken from cost would not
    // pass the test.
    return holding("Example Fund", "XYZ", ORVCAccountingSecurity::ETFType, "10", "50", "55")
        && holding("Acme Corporation", "ACME", ORVCAccountingSecurity::StockType, "4", "20", "25");
}

} // namespace

TEST(WatchListProgramTests, ChoosingPortfolioListsTheHoldings)
{
    // Declared first and kept for the whole test, because the folder is deleted with this object
    // and the program reads the package from it.
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(folder.path(), QStringLiteral("Portfolio.tallora"), watchListProgramFill, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-watch-list"),
                                                                     {package.toLocalFile()}, QStringLiteral("Portfolio"));
    // The exit code is checked before the dump, with the program's standard error as the message,
    // so a failed start is not reported as missing text.
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QString& text = run.text;
    ASSERT_FALSE(text.isEmpty()) << run.standardError.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("summary: watch list\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("account: Family Brokerage"))) << text.toStdString();
    // Matched as a part of the line, so whatever follows the share count is left open.
    EXPECT_TRUE(text.contains(QStringLiteral("holding: XYZ Example Fund shares 10"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("holding: ACME Acme Corporation shares 4"))) << text.toStdString();
    // 550 and 100 at today's prices.
    const QString total = text.section(QStringLiteral("total value: "), 1, 1).section(QLatin1Char('\n'), 0, 0);
    // The outer section keeps what follows the first "total value: " and the inner one cuts at the
    // line's end, so a 650 elsewhere in the dump does not count. Without the label the text is
    // empty and the check fails. Looking for a part leaves room for a currency sign and decimals.
    EXPECT_TRUE(total.contains(QStringLiteral("650"))) << text.toStdString();
    // QImage is null for a missing file as well as for one it cannot decode, so this checks both.
    EXPECT_FALSE(QImage(run.prefix + QStringLiteral(".png")).isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Dashboards"), QStringLiteral("program-watch-list")));
}
