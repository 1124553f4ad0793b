// The built program on a package made here (a brokerage account holding Acme, bought in 2024 and
// 2026, sold twice and paying a dividend in 2026, and the saved report "Capital Gains" over 2026),
// headless with the review switch choosing that sidebar row as a person would: the page shows the
// brokerage with Acme's sales and its dividend; picture and dump are kept for review.
#include "app/Support/AppTestProgramRun.h"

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
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QDateTime>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// One row of the trade table. A null text means the trade has no such figure, so the dividend
// carries income alone. Shares are signed, negative for a sale. A row that gives shares needs a
// price as well, since both go into the same call.
struct CapGainsProgramTrade {
    qint64 baseType;
    QDate date;
    const char* shares;
    const char* price;
    const char* income;
};

// Keeps a missing figure apart from zero: null gives an empty amount, while "0" would be read as a
// number.
ORVFAmount capGainsProgramAmount(const char* text)
{
    return text ? ORVFAmount(orv::Decimal::fromString(QString::fromLatin1(text))) : std::nullopt;
}

// Enters one trade as a transaction with a single line item on the account, in the account's own
// currency. The error goes only to the first three setters, so a false return from a failed cast
// leaves it untouched.
bool capGainsProgramTrade(ORVCAccountingContext& context, const ORVCAccountingAccountBaseRef& account,
                          const ORVCAccountingSecurityRef& security, const CapGainsProgramTrade& trade, orv::Error* error)
{
    const auto transaction =
        std::dynamic_pointer_cast<ORVCAccountingTransaction>(ORVCAccountingManagedObject::insertNewObjectForEntityForName(
            ORVCAccountingTransaction::EntityName, context.managedObjectContext()));
    if (!transaction)
        return false;
    transaction->beginEditing();
    // The chain stops at the first setter that fails, which keeps that setter's error. Noon UTC
    // falls on the same calendar day in every zone less than twelve hours from UTC, so the sale of
    // 1 March reads 3/1/26 there too.
    bool made = transaction->setCurrency(account->currency(), error)
        && transaction->setDate(orv::Date::fromQDateTime(QDateTime(trade.date, QTime(12, 0), QTimeZone::utc())), error)
        && transaction->setTransactionType(transactionTypeForBaseType(context, trade.baseType), error);
    const auto lineItem = transaction->insertNewLineItem();
    lineItem->setAccount(account);
    // Asked for before the next line reads it back: shares, price and income are set on this
    // security part, not on the line item itself.
    lineItem->findSecurityLineItemCreate(true);
    const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem());
    if (!data)
        return false;
    data->setSecurity(security);
    if (trade.income)
        data->setIncome(capGainsProgramAmount(trade.income));
    if (trade.shares)
        data->setShares(capGainsProgramAmount(trade.shares), capGainsProgramAmount(trade.price),
                        ORVFAmount(security->perSharePriceMultipler()), std::nullopt, std::nullopt);
    // endEditing() stands on the left so that it runs even when a setter has already failed; the
    // other way round, && would skip it and leave the edit open.
    made = transaction->endEditing() && made;
    data->updateFromTransaction();
    return made;
}

bool capGainsProgramFill(ORVCAccountingContext& context, orv::Error* error)
{
    const auto moc = context.managedObjectContext();
    const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
    const auto brokerage = ORVCAccountingAccountBase::insertNewAccountOfClass(
        ORVCAccountClassInvestment, nullptr, QStringLiteral("Brokerage"), false, usd, QString(), moc, error);
    const auto acme = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Acme"), QStringLiteral("ACME"), QString(), usd, false,
                                                                QString(), moc, error);
    if (!brokerage || !acme)
        return false;
    // Matched oldest first, the March sale uses up the ten shares of 2024, a gain of 10 x (25 -
    // 10) = 150 after more than a year. The June sale takes five of the ten bought in January, 5 x
    // (30 - 20) = 50 within the year. The purchase of 2024 lies outside the reported period but
    // still supplies the cost.
    const CapGainsProgramTrade trades[] = {
        {ORVCAccountingBaseTypeBuy, QDate(2024, 6, 1), "10", "10", nullptr},
        {ORVCAccountingBaseTypeBuy, QDate(2026, 1, 10), "10", "20", nullptr},
        {ORVCAccountingBaseTypeSell, QDate(2026, 3, 1), "-10", "25", nullptr},
        {ORVCAccountingBaseTypeDividend, QDate(2026, 4, 1), nullptr, nullptr, "12"},
        {ORVCAccountingBaseTypeSell, QDate(2026, 6, 1), "-5", "30", nullptr},
    };
    for (const auto& trade : trades)
        if (!capGainsProgramTrade(context, brokerage, acme, trade, error))
            return false;
    // The report over 2026 (period 0 of a yearly series from 1 January 2026), every account.
    auto configuration = std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
    configuration->setSourceAccounts(std::make_shared<ORVCAccountingReportAccountConfiguration>());
    auto years = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    // The rule and the reference date together cut time into years starting on 1 January; a
    // reference date in mid-year would shift every period with it.
    years->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
    years->setReferenceDate(orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc())));
    configuration->setReportAcrossEntireDateRange(false);
    configuration->setReportDateRange(years);
    configuration->setDatePeriodIndexConfiguration(std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>());
    configuration->setSecurityConfiguration(nullptr);
    configuration->setCurrencyID(usd->uniqueId());
    // The name has to equal the row title that the test passes to the program. A null result turns
    // into false, so the package writer learns that the fill failed.
    return ORVCAccountingReport::insertNewReportWithName(QStringLiteral("Capital Gains"), false,
                                                         ORVCAccountingSecurityCapitalGainsReportType, configuration, QString(), moc, error)
        != nullptr;
}

} // namespace

TEST(CapitalGainsProgramTests, ChoosingTheSavedReportShowsTheSalesAndTheDividend)
{
    // Deleted with everything in it when the test returns, so the program has to run while this
    // object is in scope.
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(folder.path(), QStringLiteral("Investments.tallora"), capGainsProgramFill, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-capital-gains"),
                                                                     {package.toLocalFile()}, QStringLiteral("Capital Gains"));
    // Checked before the text, so a program that stopped early is reported with its own error
    // output and not as a missing row.
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QString& text = run.text;
    ASSERT_FALSE(text.isEmpty()) << run.standardError.toStdString();
    // The row controls of the page: both sales (by their dates) and the dividend.
    for (const char* shown : {"Capital Gains [main]", "button: 3/1/26", "button: 6/1/26", "button: Dividend"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << " in: " << text.toStdString();
    // A QImage is null when the file is missing or cannot be decoded, so this covers both. The
    // label checks above do not end the test, so the snapshot is kept for review even when one of
    // them fails.
    EXPECT_FALSE(QImage(run.prefix + QStringLiteral(".png")).isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Investments"), QStringLiteral("program-capital-gains")));
}
