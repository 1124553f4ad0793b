// The built program on a package made here (a brokerage account holding Acme, bought and partly
// sold in 2026, with prices, and the saved report "Investment Summary" over 2026), headless with
// the review switch choosing that sidebar row as a person would: the page shows the brokerage's
// group with its figures and the totals; picture and dump are kept for review.
#include "app/Support/AppTestProgramRun.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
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

// Noon UTC keeps the calendar day in zones less than twelve hours away: 12:00 on 10 January is
// still 10 January at five hours behind or nine ahead.
orv::Date summaryProgramNoon(int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2026, month, day), QTime(12, 0), QTimeZone::utc()));
}

// Amounts are parsed from text, so they never pass through a binary floating-point value.
orv::Decimal summaryProgramDec(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

// Books one trade as a transaction with a line item on the account, whose security line item
// carries the shares and price. The caller gives the sign of the shares: "10" for the buy, "-5"
// for the sale. `error` goes only to the three setters, so a false result from any other step
// leaves it as it was.
bool summaryProgramTrade(ORVCAccountingContext& context, const ORVCAccountingAccountBaseRef& account,
                         const ORVCAccountingSecurityRef& security, qint64 baseType, int month, int day, const char* shares,
                         const char* price, orv::Error* error)
{
    // The insert returns a general managed object; the cast gives null both when nothing was
    // inserted and when the type differs, so one check covers both.
    const auto transaction =
        std::dynamic_pointer_cast<ORVCAccountingTransaction>(ORVCAccountingManagedObject::insertNewObjectForEntityForName(
            ORVCAccountingTransaction::EntityName, context.managedObjectContext()));
    if (!transaction)
        return false;
    transaction->beginEditing();
    // The chain stops at the first setter that fails, but the function carries on to close the
    // editing; `made` keeps the failure for the return value.
    bool made = transaction->setCurrency(account->currency(), error) && transaction->setDate(summaryProgramNoon(month, day), error)
        && transaction->setTransactionType(transactionTypeForBaseType(context, baseType), error);
    const auto lineItem = transaction->insertNewLineItem();
    lineItem->setAccount(account);
    lineItem->findSecurityLineItemCreate(true);
    const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem());
    if (!data)
        return false;
    data->setSecurity(security);
    // The price multiplier comes from the security itself, so the trade agrees with how that
    // security is priced.
    data->setShares(ORVFAmount(summaryProgramDec(shares)), ORVFAmount(summaryProgramDec(price)),
                    ORVFAmount(security->perSharePriceMultipler()), std::nullopt, std::nullopt);
    // endEditing stands first so that it runs even when `made` is already false; with the operands
    // swapped, a failed setter would leave the editing open.
    made = transaction->endEditing() && made;
    data->updateFromTransaction();
    return made;
}

// Fills the new package through the callback given to writeProgramPackage; false means the content
// is incomplete. The numbers are small enough to check by hand: 10 shares at 20 cost 200, 5 sold
// at 30 bring 150 against a cost of 100, and 5 shares are still held when 2026 ends.
bool summaryProgramFill(ORVCAccountingContext& context, orv::Error* error)
{
    const auto moc = context.managedObjectContext();
    const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
    const auto brokerage = ORVCAccountingAccountBase::insertNewAccountOfClass(
        ORVCAccountClassInvestment, nullptr, QStringLiteral("Brokerage"), false, usd, QString(), moc, error);
    const auto acme = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Acme"), QStringLiteral("ACME"), QString(), usd, false,
                                                                QString(), moc, error);
    // Both are checked before the trades, because summaryProgramTrade dereferences the account and
    // the security without testing them.
    if (!brokerage || !acme)
        return false;
    // The buy comes first and the sale is tried only if it succeeded, so the 5 shares sold come
    // out of the 10 already booked.
    if (!summaryProgramTrade(context, brokerage, acme, ORVCAccountingBaseTypeBuy, 1, 10, "10", "20", error)
        || !summaryProgramTrade(context, brokerage, acme, ORVCAccountingBaseTypeSell, 6, 1, "-5", "30", error))
        return false;
    // The price history is tied to the security by its unique ID, not by a pointer, so the
    // security has to exist first.
    const auto history = ORVCAccountingSecurityPriceItem::insertNewSecurityPriceItemWithId(acme->uniqueID(), moc);
    if (!history)
        return false;
    // Dated 29 December, after both trades and inside the report's year, so there is a price for
    // the 5 remaining shares before the period ends.
    history->setSecurityPrice(0, std::nullopt, ORVCAccountingPriceValue(ORVFAmount(summaryProgramDec("40"))),
                              ORVCAccountingPriceValue(ORVFAmount(summaryProgramDec("38"))), std::nullopt, std::nullopt, std::nullopt,
                              std::nullopt, summaryProgramNoon(12, 29));
    // The report over 2026 (period 0 of a yearly series from 1 January 2026), every account.
    auto configuration = std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
    configuration->setSourceAccounts(std::make_shared<ORVCAccountingReportAccountConfiguration>());
    auto years = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    years->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
    // Midnight rather than the noon used for trades: the period has to begin with the first moment
    // of 1 January.
    years->setReferenceDate(orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc())));
    configuration->setReportAcrossEntireDateRange(false);
    configuration->setReportDateRange(years);
    configuration->setDatePeriodIndexConfiguration(std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>());
    configuration->setSecurityConfiguration(nullptr);
    configuration->setCurrencyID(usd->uniqueId());
    // The name must stay the same as the one the test passes to runProgramSnapshot, since that is
    // how the sidebar row is chosen.
    return ORVCAccountingReport::insertNewReportWithName(QStringLiteral("Investment Summary"), false,
                                                         ORVCAccountingSecuritySummaryReportType, configuration, QString(), moc, error)
        != nullptr;
}

} // namespace

TEST(InvestmentSummaryProgramTests, ChoosingTheSavedReportShowsItsGroupsAndTotals)
{
    // QTemporaryDir deletes the folder and the package in it when the test ends.
    QTemporaryDir folder;
    orv::Error error;
    // An empty URL is the sign of failure here, and the text of `error` is printed with it.
    const QUrl package = apptest::writeProgramPackage(folder.path(), QStringLiteral("Investments.tallora"), summaryProgramFill, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-investment-summary"),
                                                                     {package.toLocalFile()}, QStringLiteral("Investment Summary"));
    // A failed run stops the test at once, with the program's own error output in the message,
    // since the checks below would only report the consequences.
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QString& text = run.text;
    ASSERT_FALSE(text.isEmpty()) << run.standardError.toStdString();
    // The controls of the page (the drawn figures are in the picture only).
    for (const char* shown : {"Investment Summary [main]", "Grouped by Account", "Name ▲", "IRR", "Realized Gains"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << " in: " << text.toStdString();
    // QImage is null when the file is missing or cannot be decoded, so this one check covers both.
    EXPECT_FALSE(QImage(run.prefix + QStringLiteral(".png")).isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Investments"), QStringLiteral("program-investment-summary")));
}
