// Small documents and the figures the investment summary page shows for them, read from the page
// after its own calculations ran: the rates of return of a holding carried into the period start
// from the value the row shows, the cash row counts money in and out whatever its reconcile state,
// the unrealised gains at the period's end are priced as the value at the end, and an account
// whose currency has no rate is never counted at 1. Every row adds up as a user adds it: a
// security row's open + in − out + change is its close (its change is its gain), the cash row's
// and the securities total's open + change is their close. Each case is pictured.
#include "app/Investments/InvestmentSummaryPageWindow.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using investmenttest::InvestmentReportBook;
using investmenttest::noon;
using investmenttest::SummaryPageWindow;

namespace {

orv::Date figureCaseMidnight(int year, int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(0, 0), QTimeZone::utc()));
}

// A summary of the one account over the period of `months` months from the reference, with
// monthly bars.
ORVCAccountingReportDefinitionRef figureCaseDefinition(const InvestmentReportBook& investments, const QString& accountID,
                                                       const orv::Date& reference, qint64 months)
{
    auto configuration = investments.configuration({accountID});
    auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    range->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, months));
    range->setReferenceDate(reference);
    configuration->setReportDateRange(range);
    auto bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    bars->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    configuration->setBarDateRange(bars);
    return std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("Investment Summary"), ORVCAccountingSecuritySummaryReportType,
                                                            configuration);
}

QString figureCaseAmount(const ORVInvestmentSummaryAmount& amount)
{
    return amount ? amount->toString() : QStringLiteral("-");
}

// A figureCaseFraction to four places, as a percentage column rounds it.
QString figureCaseFraction(const ORVInvestmentSummaryAmount& amount)
{
    return amount ? QString::number(amount->toDouble(), 'f', 4) : QStringLiteral("-");
}

// What one case builds: its account (and security) in the book, then the prices and trades.
struct FigureCaseDocument {
    ORVCAccountingAccountBaseRef account;
    ORVCAccountingSecurityRef security;
    QString accountID;
};

using FigureCaseBuild = std::function<void(InvestmentReportBook&, FigureCaseDocument&)>;

FigureCaseDocument figureCaseAccount(InvestmentReportBook& investments, const char* accountName, const char* securityName,
                                     const char* symbol)
{
    FigureCaseDocument made;
    investments.book.perform([&] {
        made.account = investments.investmentAccount(accountName, investments.book.usd);
        made.security = investments.security(securityName, symbol, investments.book.usd, ORVCAccountingSecurity::StockType,
                                             ORVCAccountingSecurity::GrowthRisk);
        made.accountID = made.account->uniqueID();
    });
    return made;
}

// A deposit into the account, cleared or not.
void figureCaseDeposit(InvestmentReportBook& investments, const ORVCAccountingAccountBaseRef& account, const char* amount,
                       const orv::Date& date, bool cleared)
{
    auto& book = investments.book;
    const auto lineItem = book.book(account, {nullptr}, {amount}, date, QStringLiteral("Deposit"), book.deposit);
    ASSERT_TRUE(lineItem);
    if (cleared)
        book.perform([&] { EXPECT_TRUE(lineItem->setCleared(true)); });
}

// The shown figures of one case: the security row's, the cash row's and the gains'.
struct FigureCaseSecurityRow {
    const char* name;
    FigureCaseBuild build;
    orv::Date reference;
    qint64 months;
    const char* open;
    const char* in;
    const char* out;
    const char* close;
    const char* roi;
    const char* irr;
};

const ORVInvestmentSummaryReportSecuritySummary* figureCaseOnlyRow(const SummaryPageWindow& report, const char* accountName)
{
    const auto group = report.shown(QString::fromLatin1(accountName));
    EXPECT_TRUE(group) << accountName;
    if (!group)
        return nullptr;
    EXPECT_EQ(group->securitySummaries().size(), 1);
    return group->securitySummaries().isEmpty() ? nullptr : group->securitySummaries().first().get();
}

// A security row adds up: open + in − out + change = close.
void figureCaseExpectRowAddsUp(const ORVInvestmentSummaryReportSecuritySummary& row)
{
    const orv::Decimal added = row.openValue()
                                   .value_or(orv::Decimal())
                                   .adding(row.inAmount().value_or(orv::Decimal()))
                                   .subtracting(row.outAmount().value_or(orv::Decimal()))
                                   .adding(row.changeValue());
    EXPECT_EQ(added, row.closeValue().value_or(orv::Decimal())) << "open + in − out + change";
}

// A total row adds up: open + change = close (texts of the page, as a user reads them).
void figureCaseExpectTotalAddsUp(const SummaryPageWindow& report, const char* prefix)
{
    const auto amount = [&](const char* part) {
        const QVariant value = report.page->ownerValueForKey(QString::fromLatin1(prefix) + QString::fromLatin1(part));
        EXPECT_TRUE(value.canConvert<orv::Decimal>()) << prefix << part;
        return value.value<orv::Decimal>();
    };
    EXPECT_EQ(amount("Open").adding(amount("Change")), amount("Close")) << prefix << ": open + change";
}

} // namespace

TEST(InvestmentSummaryFigureCases, ARowsRatesOfReturnStartFromTheValueAtStartItShows)
{
    const FigureCaseSecurityRow cases[] = {
        // 10 shares at 10; closes 12 on 31 December, 15 on 1 January, 13 at the end of 2025: the
        // period starts at the last close before it (120), not at the close of its first day.
        {"a holding through the year",
         [](InvestmentReportBook& investments, FigureCaseDocument& made) {
             made = figureCaseAccount(investments, "Case Brokerage", "Case One", "CONE");
             investments.trade(made.account, made.security, ORVCAccountingBaseTypeBuy, noon(2024, 6, 3), "10", "10");
             investments.price(made.security, noon(2024, 12, 31), "12");
             investments.price(made.security, noon(2025, 1, 1), "15");
             investments.price(made.security, noon(2025, 12, 31), "13");
         },
         figureCaseMidnight(2025, 1, 1), 12, "120", "-", "-", "130", "0.0833", "0.0836"},
        // The same with half of it sold at 14 on 1 July: 120 in, 70 back then and 65 at the end.
        {"a holding half sold in the year",
         [](InvestmentReportBook& investments, FigureCaseDocument& made) {
             made = figureCaseAccount(investments, "Case Brokerage", "Case One", "CONE");
             investments.trade(made.account, made.security, ORVCAccountingBaseTypeBuy, noon(2024, 6, 3), "10", "10");
             investments.trade(made.account, made.security, ORVCAccountingBaseTypeSell, noon(2025, 7, 1), "-5", "14");
             investments.price(made.security, noon(2024, 12, 31), "12");
             investments.price(made.security, noon(2025, 1, 1), "15");
             investments.price(made.security, noon(2025, 12, 31), "13");
         },
         figureCaseMidnight(2025, 1, 1), 12, "120", "-", "70", "65", "0.1250", "0.1746"},
    };
    for (const FigureCaseSecurityRow& c : cases) {
        SCOPED_TRACE(c.name);
        SummaryPageWindow report;
        FigureCaseDocument made;
        c.build(report.investments, made);
        ASSERT_TRUE(report.investments.book.save());
        ASSERT_TRUE(report.show(figureCaseDefinition(report.investments, made.accountID, c.reference, c.months)));
        const auto* row = figureCaseOnlyRow(report, "Case Brokerage");
        ASSERT_TRUE(row);
        EXPECT_EQ(figureCaseAmount(row->openValue()), QString::fromLatin1(c.open));
        EXPECT_EQ(figureCaseAmount(row->inAmount()), QString::fromLatin1(c.in));
        EXPECT_EQ(figureCaseAmount(row->outAmount()), QString::fromLatin1(c.out));
        EXPECT_EQ(figureCaseAmount(row->closeValue()), QString::fromLatin1(c.close));
        EXPECT_EQ(figureCaseFraction(row->roi()), QString::fromLatin1(c.roi));
        EXPECT_EQ(figureCaseFraction(row->irr()), QString::fromLatin1(c.irr));
        // The account's and the security's own figures follow the row's.
        const auto group = report.shown(QStringLiteral("Case Brokerage"));
        ASSERT_TRUE(group);
        EXPECT_EQ(figureCaseFraction(group->roi()), QString::fromLatin1(c.roi));
        EXPECT_EQ(figureCaseFraction(group->irr()), QString::fromLatin1(c.irr));
        figureCaseExpectRowAddsUp(*row);
        figureCaseExpectTotalAddsUp(report, "totalSecurities");
        report.picture(c.months == 12 && QByteArray(c.out) == "-" ? "FigureCaseRatesFromTheValueAtStart"
                                                                  : "FigureCaseRatesFromTheValueAtStartWithASale");
    }
}

TEST(InvestmentSummaryFigureCases, TheCashRowCountsMoneyInAndOutInEveryReconcileState)
{
    struct CashCase {
        const char* name;
        bool clearedWithdrawal;
        const char* open;
        const char* in;
        const char* out;
        const char* close;
        const char* change;
        const char* picture;
    };
    // 200 before 2025; a cleared deposit of 1,000 on 1 February, an uncleared 500 on 1 March,
    // 18 shares bought at 10 on 1 April (180 out) and 6 sold at 10 on 1 May (60 in).
    const CashCase cases[] = {
        {"a cleared and an uncleared deposit", false, "$200.00", "$1,560.00", "$180.00", "$1,580.00", "$1,380.00",
         "FigureCaseCashInEveryState"},
        // With a cleared withdrawal of 300 on 1 June as well.
        {"and a cleared withdrawal", true, "$200.00", "$1,560.00", "$480.00", "$1,280.00", "$1,080.00",
         "FigureCaseCashInEveryStateWithAWithdrawal"},
    };
    for (const CashCase& c : cases) {
        SCOPED_TRACE(c.name);
        SummaryPageWindow report;
        auto& investments = report.investments;
        const FigureCaseDocument made = figureCaseAccount(investments, "Cash Brokerage", "Case Two", "CTWO");
        figureCaseDeposit(investments, made.account, "200", noon(2024, 5, 1), true);
        figureCaseDeposit(investments, made.account, "1000", noon(2025, 2, 1), true);
        figureCaseDeposit(investments, made.account, "500", noon(2025, 3, 1), false);
        investments.trade(made.account, made.security, ORVCAccountingBaseTypeBuy, noon(2025, 4, 1), "18", "10");
        investments.trade(made.account, made.security, ORVCAccountingBaseTypeSell, noon(2025, 5, 1), "-6", "10");
        if (c.clearedWithdrawal) {
            auto& book = investments.book;
            const auto withdrawal =
                book.book(made.account, {nullptr}, {"-300"}, noon(2025, 6, 1), QStringLiteral("Withdrawal"), book.withdrawal);
            ASSERT_TRUE(withdrawal);
            book.perform([&] { EXPECT_TRUE(withdrawal->setCleared(true)); });
        }
        investments.price(made.security, noon(2025, 12, 31), "10");
        ASSERT_TRUE(investments.book.save());
        ASSERT_TRUE(report.show(figureCaseDefinition(investments, made.accountID, figureCaseMidnight(2025, 1, 1), 12)));
        EXPECT_EQ(report.text("totalCashOpenText"), QString::fromLatin1(c.open));
        EXPECT_EQ(report.text("totalCashInText"), QString::fromLatin1(c.in));
        EXPECT_EQ(report.text("totalCashOutText"), QString::fromLatin1(c.out));
        EXPECT_EQ(report.text("totalCashCloseText"), QString::fromLatin1(c.close));
        EXPECT_EQ(report.text("totalCashChangeText"), QString::fromLatin1(c.change));
        figureCaseExpectTotalAddsUp(report, "totalCash");
        figureCaseExpectTotalAddsUp(report, "totalSecurities");
        if (const auto* row = figureCaseOnlyRow(report, "Cash Brokerage"))
            figureCaseExpectRowAddsUp(*row);
        EXPECT_TRUE(report.text("totalsFootnote").isEmpty());
        report.picture(c.picture);
    }
}

TEST(InvestmentSummaryFigureCases, UnrealisedGainsAtThePeriodsEndArePricedAsTheValueAtTheEnd)
{
    struct GainCase {
        const char* name;
        const char* lastDayClose; // a close of 30 June, or none
        const char* close;
        const char* unrealizedShortGain;
        const char* picture;
    };
    // 10 shares at 10 on 10 April 2025; closes 11 on 20 June and 20 on 1 July (after the second
    // quarter).
    const GainCase cases[] = {
        {"the close in effect is an earlier day's", nullptr, "110", "$10.00", "FigureCaseGainsAtTheEnd"},
        {"a close of the period's last day", "12", "120", "$20.00", "FigureCaseGainsAtTheEndOfTheLastDay"},
    };
    for (const GainCase& c : cases) {
        SCOPED_TRACE(c.name);
        SummaryPageWindow report;
        auto& investments = report.investments;
        const FigureCaseDocument made = figureCaseAccount(investments, "Case Retirement", "Case Three", "CTHR");
        figureCaseDeposit(investments, made.account, "100", noon(2025, 4, 1), false);
        investments.trade(made.account, made.security, ORVCAccountingBaseTypeBuy, noon(2025, 4, 10), "10", "10");
        investments.price(made.security, noon(2025, 6, 20), "11");
        if (c.lastDayClose)
            investments.price(made.security, noon(2025, 6, 30), c.lastDayClose);
        investments.price(made.security, noon(2025, 7, 1), "20");
        ASSERT_TRUE(investments.book.save());
        ASSERT_TRUE(report.show(figureCaseDefinition(investments, made.accountID, figureCaseMidnight(2025, 4, 1), 3)));
        const auto* row = figureCaseOnlyRow(report, "Case Retirement");
        ASSERT_TRUE(row);
        EXPECT_EQ(figureCaseAmount(row->closeValue()), QString::fromLatin1(c.close));
        EXPECT_EQ(report.text("unrealizedShortGainText"), QString::fromLatin1(c.unrealizedShortGain));
        EXPECT_EQ(report.text("unrealizedLongGainText"), QStringLiteral("$0.00"));
        // The gain is the value at the end plus its cost (−100).
        EXPECT_EQ(row->closeValue().value_or(orv::Decimal()).subtracting(orv::Decimal(100)),
                  report.page->ownerValueForKey(QStringLiteral("unrealizedShortGain")).value<orv::Decimal>());
        figureCaseExpectRowAddsUp(*row);
        figureCaseExpectTotalAddsUp(report, "totalCash");
        report.picture(c.picture);
    }
}

TEST(InvestmentSummaryFigureCases, AnAccountWithoutARateIsUnavailableNeverCountedAtOne)
{
    SummaryPageWindow report;
    auto& investments = report.investments;
    auto& book = investments.book;
    ORVCAccountingAccountBaseRef pounds;
    QString poundsID;
    book.perform([&] {
        pounds = investments.investmentAccount("Pound Brokerage", book.gbp);
        poundsID = pounds->uniqueID();
    });
    figureCaseDeposit(investments, pounds, "500", noon(2026, 2, 1), false);
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(report.show(report.definition({investments.brokerageID, poundsID})));
    for (const char* key : {"totalCashInText", "totalCashCloseText", "totalCashChangeText", "grandTotalInText", "grandTotalCloseText"})
        EXPECT_EQ(report.text(key), QStringLiteral("Unavailable")) << key;
    // Nothing at the start needed a rate.
    EXPECT_EQ(report.text("totalCashOpenText"), QStringLiteral("$900.00"));
    EXPECT_EQ(report.text("totalsFootnote"), QStringLiteral("No exchange rate from GBP to USD"));
    report.picture("FigureCaseCashWithoutARate");
}

TEST(InvestmentSummaryFigureCases, AHoldingWithoutARateIsUnavailableNeverCountedAtOne)
{
    struct UnratedCase {
        const char* name;
        bool poundAccount; // else a dollar account holding a security priced in pounds
        const char* inAmount;
        const char* roi;
        const char* picture;
    };
    // 10 shares bought at 10 on 2 March 2026, a close of 12 on 30 December 2026; no rate joins
    // pounds and dollars. The Brokerage of the book is shown beside it.
    const UnratedCase cases[] = {
        // The account's money and values have no amount in dollars; its own rates of return
        // need no rate.
        {"a pound account", true, "Unavailable", "20%", "FigureCaseHoldingOfAnAccountWithoutARate"},
        // The cost is in dollars; the value, priced in pounds, has none in dollars, nor its gain
        // and rates of return.
        {"a security priced in pounds", false, "$100.00", "Unavailable", "FigureCaseHoldingPricedWithoutARate"},
    };
    for (const UnratedCase& c : cases) {
        SCOPED_TRACE(c.name);
        SummaryPageWindow report;
        auto& investments = report.investments;
        auto& book = investments.book;
        FigureCaseDocument made;
        book.perform([&] {
            made.account = investments.investmentAccount("Unrated Brokerage", c.poundAccount ? book.gbp : book.usd);
            made.security =
                investments.security("Case Pound", "CPND", book.gbp, ORVCAccountingSecurity::StockType, ORVCAccountingSecurity::GrowthRisk);
            made.accountID = made.account->uniqueID();
        });
        investments.trade(made.account, made.security, ORVCAccountingBaseTypeBuy, noon(2026, 3, 2), "10", "10");
        investments.price(made.security, noon(2026, 12, 30), "12");
        ASSERT_TRUE(book.save());
        ASSERT_TRUE(report.show(report.definition({investments.brokerageID, made.accountID})));
        const auto* row = figureCaseOnlyRow(report, "Unrated Brokerage");
        ASSERT_TRUE(row);
        const auto rowText = [&](const char* key) { return row->valueForKey(QString::fromLatin1(key)).toString(); };
        EXPECT_EQ(rowText("closeValueText"), QStringLiteral("Unavailable"));
        EXPECT_EQ(rowText("changeValueText"), QStringLiteral("Unavailable"));
        EXPECT_EQ(rowText("inAmountText"), QString::fromLatin1(c.inAmount));
        EXPECT_EQ(rowText("roiText"), QString::fromLatin1(c.roi));
        const auto group = report.shown(QStringLiteral("Unrated Brokerage"));
        ASSERT_TRUE(group);
        EXPECT_EQ(group->valueForKey(QStringLiteral("closeValueText")).toString(), QStringLiteral("Unavailable"));
        // The account of the book keeps its figures; the totals it shares are unavailable.
        const auto brokerage = report.shown(QStringLiteral("Brokerage"));
        ASSERT_TRUE(brokerage);
        EXPECT_TRUE(brokerage->closeValue().has_value());
        for (const char* key : {"totalSecuritiesCloseText", "totalSecuritiesChangeText", "grandTotalCloseText", "unrealizedShortGainText",
                                "totalUnrealizedGainText"})
            EXPECT_EQ(report.text(key), QStringLiteral("Unavailable")) << key;
        // Nothing was held at the start: it needed no rate.
        EXPECT_NE(report.text("totalSecuritiesOpenText"), QStringLiteral("Unavailable"));
        EXPECT_EQ(report.text("totalsFootnote"), QStringLiteral("No exchange rate from GBP to USD"));
        report.picture(c.picture);
    }
}
