// Holdings values of an investment account limited to some securities: every security, one, the
// euro fund converted at the document's stored rate, none at all (zeros, not nothing), no dates.
#include "lib/Accounting/Investments/InvestmentTestSupport.h"

#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingSecurityPriceLookup.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Reports/Values/ORVCAccountingAccountPortfolio_SecurityLimit.h"

using namespace investmenttest;

namespace {

// Records a closing price for one day and leaves the other price fields as they are, by passing
// the unchanged marker for each.
void securityLimitClose(Portfolio& book, const ORVCAccountingSecurityRef& security, int day, const char* close)
{
    const auto extension = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*book.context);
    const auto history = extension->findSecurityPriceItemForId(security->uniqueID(), true);
    history->setSecurityPrice(2, ORVCAccountingPriceUnchanged, ORVFAmount(investmenttest::dec(close)), ORVCAccountingPriceUnchanged,
                              ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged,
                              ORVCAccountingPriceUnchanged, investmenttest::noon(day));
}

// Turns the result into text so that a missing result, a single "none", differs from an empty list
// and from a list of zeros.
QStringList securityLimitValues(const std::optional<QList<orv::Decimal>>& values)
{
    if (!values)
        return {QStringLiteral("none")};
    QStringList text;
    for (const auto& value : *values)
        text.append(value.toString());
    return text;
}

} // namespace

TEST(PortfolioSecurityLimit, ValuesOnlyTheSecuritiesOfTheLimitInTheAccountsCurrency)
{
    Portfolio book;
    // Prices reach the portfolio through this lookup, so it is registered before any value is
    // asked for. It answers from the closing prices recorded below.
    orvcRegisterSecurityPriceLookupBlock(
        book.dataStore,
        [](ORVCAccountingContext& context, const QString& securityID, const QList<orv::Date>& dates) -> std::optional<QList<ORVFAmount>> {
            const auto extension = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
            return extension ? extension->closingPricesForSecurity(securityID, dates, false) : std::nullopt;
        });
    book.perform([&] {
        const auto alpha = book.security("Alpha", "ALP", book.usd);
        const auto euro = book.security("Euro Fund", "EUF", book.eur);
        const auto beta = book.security("Beta", "BET", book.usd);
        book.book(book.brokerage, alpha, {100, 1, "10", "5", "0"});
        book.book(book.brokerage, euro, {100, 1, "5", "8", "0"});
        book.book(book.brokerage, beta, {104, 1, "-4", "10", "0"});
        book.book(book.brokerage, alpha, {100, 4, "5", "7", "0"});
        securityLimitClose(book, alpha, 2, "7");
        securityLimitClose(book, euro, 2, "10");
        securityLimitClose(book, beta, 2, "10");
        // Only alpha gets a second close. The euro fund and beta keep being valued at their day 2
        // close of 10 on both dates.
        securityLimitClose(book, alpha, 4, "9");
        const auto rates = orvcExchangeRateContextExtension(*book.context);
        ASSERT_TRUE(rates
                    && rates->setExchangeRate(investmenttest::dec("1.1"), book.eur->uniqueId(), book.usd->uniqueId(), std::nullopt, 0, true,
                                              investmenttest::noon(1)));

        // The expected values show that a date does not yet count its own day: day 4 gives alpha
        // 10 × 7 = 70, although five more shares and a close of 9 fall on that day. They appear on
        // day 5 as 15 × 9 = 135.
        const QList<orv::Date> dates = {investmenttest::noon(4), investmenttest::noon(5)};
        const struct {
            const char* name;
            // No set means no limit, while an empty set admits no security and gives a zero for
            // each date.
            std::optional<QSet<QString>> securities;
            QStringList values;
        } cases[] = {
            // 10 × 7 + 5 × 10 € at 1.1 − 4 × 10; then 15 × 9 + 55 − 40.
            {"every security", std::nullopt, {"85", "150"}},
            {"alpha alone", QSet<QString>{alpha->uniqueID()}, {"70", "135"}},
            {"the euro fund alone", QSet<QString>{euro->uniqueID()}, {"55", "55"}},
            {"the short position alone", QSet<QString>{beta->uniqueID()}, {"-40", "-40"}},
            {"no security", QSet<QString>{}, {"0", "0"}},
        };
        for (const auto& test : cases) {
            SCOPED_TRACE(test.name);
            // A portfolio is made anew for each case, so no result can rest on what an earlier
            // limit left in it.
            const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(book.brokerage);
            EXPECT_EQ(securityLimitValues(orvcPortfolioValuesForDates(*portfolio, dates, test.securities)), test.values);
        }
        const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(book.brokerage);
        // Without dates the result is present but empty; a missing one would read "none" and fail.
        EXPECT_EQ(securityLimitValues(orvcPortfolioValuesForDates(*portfolio, {}, std::nullopt)), QStringList());
    });
}
