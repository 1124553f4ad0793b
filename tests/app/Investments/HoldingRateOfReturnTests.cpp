// A holding's rate of return over a range and its daily price change, on the investment report book.
#include "app/Investments/InvestmentReportBook.h"

#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Reports/Values/ORVCAccountingPortfolioSecurityItem_IRR.h"
#include "Accounting/Reports/Values/ORVCAccountingSecurityPriceItem_IntradayChange.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using investmenttest::InvestmentReportBook;

struct HoldingRateCase {
    const char* name;
    std::optional<orv::Date> start;
    const char* startPrice;
    std::optional<orv::Date> end;
    double expected;
    double tolerance;
};

double holdingRateOf(const ORVFAmount& rate)
{
    return rate ? rate->toDouble() : std::nan("");
}

TEST(HoldingRateOfReturn, MeasuresTheRangeTheCallerAsksFor)
{
    InvestmentReportBook book;
    const orv::Date start = investmenttest::noon(2026, 1, 1).addingTimeInterval(-12 * 3600.0);
    const orv::Date end = investmenttest::noon(2027, 1, 1).addingTimeInterval(-12 * 3600.0);
    const HoldingRateCase cases[] = {
        // The 2024 lot enters at 10 × 15 on 1 January: −150, −200, +250, +12, +150, +200.
        {"both dates and a start price", start, "15", end, 2.990, 0.02},
        // Without a start price the 2024 lot brings its sale but no money put in.
        {"both dates without start price", start, nullptr, end, 36.6, 0.2},
    };
    book.book.perform([&] {
        const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(book.brokerage);
        portfolio->orderedSecurityItems();
        const auto item = portfolio->securityItemForSecurity(book.acme, false);
        ASSERT_TRUE(item);
        for (const auto& test : cases) {
            const ORVFAmount startPrice = test.startPrice ? ORVFAmount(reporttest::dec(test.startPrice)) : std::nullopt;
            EXPECT_NEAR(holdingRateOf(orvcHoldingInternalRateOfReturn(*item, test.start, startPrice, test.end, std::nullopt)),
                        test.expected, test.tolerance)
                << test.name;
        }
        // With one date only nothing is filtered: every lot, sale and income enters, the lot of
        // 2024 at its cost, so the rate is the one over the whole history up to now.
        const ORVFAmount whole = orvcHoldingInternalRateOfReturn(*item, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        EXPECT_TRUE(whole);
        EXPECT_NEAR(holdingRateOf(orvcHoldingInternalRateOfReturn(*item, start, reporttest::dec("15"), std::nullopt, std::nullopt)),
                    holdingRateOf(whole), 1e-6);
        // The end date alone values the holding on that day, but filters nothing either: the
        // whole history up to 1 January 2027 (the 2024 lot at its cost of 100).
        const ORVFAmount upToEnd = orvcHoldingInternalRateOfReturn(*item, std::nullopt, std::nullopt, end, std::nullopt);
        const ORVFAmount rangeOnly = orvcHoldingInternalRateOfReturn(*item, start, std::nullopt, end, std::nullopt);
        EXPECT_TRUE(upToEnd);
        EXPECT_GT(std::abs(holdingRateOf(upToEnd) - holdingRateOf(rangeOnly)), 1.0);
    });
}

TEST(HoldingRateOfReturn, AHoldingSoldOutBeforeTheEndHasNoFinalValue)
{
    InvestmentReportBook book;
    // Retirement sells its two shares at 45 in August: −60 in July, +90 in August and nothing held
    // at the end. A final value at the year's end would add 2 × 40 and lift the rate far higher.
    book.trade(book.retirement, book.acme, ORVCAccountingBaseTypeSell, investmenttest::noon(2026, 8, 1), "-2", "45");
    const orv::Date start = investmenttest::noon(2026, 1, 1).addingTimeInterval(-12 * 3600.0);
    const orv::Date end = investmenttest::noon(2027, 1, 1).addingTimeInterval(-12 * 3600.0);
    book.book.perform([&] {
        const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(book.retirement);
        portfolio->orderedSecurityItems();
        const auto item = portfolio->securityItemForSecurity(book.acme, false);
        ASSERT_TRUE(item);
        // 90 / 60 over one month: (1.5)^(365/31) − 1.
        const double oneMonth = std::pow(1.5, 365.0 / 31.0) - 1.0;
        EXPECT_NEAR(holdingRateOf(orvcHoldingInternalRateOfReturn(*item, start, reporttest::dec("15"), end, std::nullopt)), oneMonth,
                    oneMonth * 0.05);
    });
}

struct DailyChangeCase {
    const char* name;
    orv::Date date;
    std::optional<const char*> change;
    std::optional<const char*> close;
    std::optional<const char*> open;
    bool exactMatch;
};

TEST(HoldingDailyChange, AnswersThePriceHistorysChangeOfTheDayBefore)
{
    InvestmentReportBook book;
    const DailyChangeCase cases[] = {
        {"the day after the last price", investmenttest::noon(2027, 1, 1).addingTimeInterval(-12 * 3600.0), "2", "40", "38", true},
        {"a day without a price", investmenttest::noon(2026, 7, 1).addingTimeInterval(-12 * 3600.0), std::nullopt, "15", std::nullopt,
         false},
    };
    const auto text = [](const ORVFAmount& amount) { return amount ? amount->toString().toStdString() : std::string("none"); };
    const auto expected = [](const std::optional<const char*>& value) {
        return value ? reporttest::dec(*value).toString().toStdString() : std::string("none");
    };
    book.book.perform([&] {
        const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(book.brokerage);
        portfolio->orderedSecurityItems();
        const auto item = portfolio->securityItemForSecurity(book.acme, false);
        ASSERT_TRUE(item);
        const auto history = ORVCAccountingSecurityPriceItem::securityPriceItemForId(book.acmeID, *book.book.moc());
        ASSERT_TRUE(history);
        for (const auto& test : cases) {
            ORVFAmount open;
            ORVFAmount close;
            bool exact = !test.exactMatch;
            const ORVFAmount change = orvcHoldingDailyChange(*item, &open, &close, test.date, &exact);
            EXPECT_EQ(text(change), expected(test.change)) << test.name;
            EXPECT_EQ(text(close), expected(test.close)) << test.name;
            EXPECT_EQ(text(open), expected(test.open)) << test.name;
            EXPECT_EQ(exact, test.exactMatch) << test.name;
            // The price history's own forwarder gives the same answer.
            ORVFAmount historyOpen;
            ORVFAmount historyClose;
            bool historyExact = !test.exactMatch;
            EXPECT_EQ(text(orvcSecurityPriceDailyChange(*history, &historyOpen, &historyClose, test.date, &historyExact)), text(change))
                << test.name;
            EXPECT_EQ(text(historyClose), text(close)) << test.name;
            EXPECT_EQ(historyExact, exact) << test.name;
        }
    });
}

TEST(HoldingDailyChange, ASecurityWithoutPriceHistoryLeavesTheOutParametersAlone)
{
    InvestmentReportBook book;
    book.book.perform([&] {
        orv::Error error;
        const auto plain = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Plain"), QStringLiteral("PLN"), QString(),
                                                                     book.book.usd, false, QString(), book.book.moc(), &error);
        ASSERT_TRUE(plain);
        const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(book.brokerage);
        portfolio->orderedSecurityItems();
        const auto item = portfolio->securityItemForSecurity(plain, true);
        ASSERT_TRUE(item);
        ORVFAmount open = reporttest::dec("1");
        ORVFAmount close = reporttest::dec("2");
        bool exact = true;
        EXPECT_FALSE(orvcHoldingDailyChange(*item, &open, &close, investmenttest::noon(2026, 7, 1), &exact));
        EXPECT_EQ(open, ORVFAmount(reporttest::dec("1")));
        EXPECT_EQ(close, ORVFAmount(reporttest::dec("2")));
        EXPECT_TRUE(exact);
    });
}

} // namespace
