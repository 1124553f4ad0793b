// The rows of the security details report: the values they work out from their parts, the
// observers those values notify, and which rows the layout takes for the same row.
#include "Investments/Presenters/ORVInvestmentSecurityDetailRows.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Amount = ORVInvestmentSecurityDetailAmount;

// Takes a null pointer for a missing amount, so that a test can write a value that is absent and
// one that is zero in the same way.
Amount rowsAmount(const char* text)
{
    return text ? Amount(orv::Decimal::fromString(QString::fromLatin1(text))) : std::nullopt;
}

// Turns whatever valueForKey returns into text, so one table can expect numbers, flags and titles
// alike. An invalid variant, which is how a missing value arrives, becomes "none". Flags come out
// as "true" or "false".
QString rowsText(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("none");
    // A Decimal is no built-in variant type and needs its own branch. The exact type is checked as
    // well, since canConvert alone is also true for types that can merely be converted to it.
    if (value.canConvert<orv::Decimal>() && value.metaType() == QMetaType::fromType<orv::Decimal>())
        return value.value<orv::Decimal>().toString();
    return value.toString();
}

// Notes each key path it is told of, in order and with repeats. Comparing the whole list therefore
// catches a notification too many as well as one that is missing.
struct SecurityDetailRowsObserver : orv::KeyValueObserver {
    QStringList heard;
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding*, const orv::KeyValueChange&, void*) override
    {
        heard.append(keyPath);
    }
};

} // namespace

// Each case fills fresh rows through their setters and reads one derived value by its key, as a
// layout bound to that key would. Reading by key also checks that the key itself is known to the
// row.
TEST(SecurityDetailRows, DerivedValuesOfTheAccountAndSecurityRows)
{
    using Account = ORVInvestmentSecurityDetailAccountSummary;
    using Security = ORVInvestmentSecurityContainer;
    struct Case {
        const char* label;
        // Gets both rows, though a case fills just one of them. The flag below says which of the
        // two the key is then read from.
        std::function<void(Account&, Security&)> fill;
        bool ofAccount;
        const char* key;
        const char* expected;
    };
    // Division gives no value when the divisor is zero or missing: 100 / 5 = 20, but 100 over 0
    // shares is none. Gains are shown by magnitude, so -60 displays as 60, and only
    // hasRealizedProfit tells that it was a loss. A title always exists: a net return of 0 counts
    // as "Gain", a missing one as "Loss".
    const Case cases[] = {
        {"cost per share", [](Account& a, Security&) { a.setCostBasis(rowsAmount("100")), a.setShares(rowsAmount("5")); }, true,
         "costPerShare", "20"},
        {"zero shares: no cost per share", [](Account& a, Security&) { a.setCostBasis(rowsAmount("100")), a.setShares(rowsAmount("0")); },
         true, "costPerShare", "none"},
        {"no shares: no cost per share", [](Account& a, Security&) { a.setCostBasis(rowsAmount("100")); }, true, "costPerShare", "none"},
        {"fractional change", [](Account&, Security& s) { s.setPrice(rowsAmount("40")), s.setPriceChange(rowsAmount("2")); }, false,
         "fractionalPriceChange", "0.05"},
        {"price 0: no fractional change", [](Account&, Security& s) { s.setPrice(rowsAmount("0")), s.setPriceChange(rowsAmount("2")); },
         false, "fractionalPriceChange", "none"},
        {"no price: no fractional change", [](Account&, Security& s) { s.setPriceChange(rowsAmount("2")); }, false, "fractionalPriceChange",
         "none"},
        {"a change", [](Account&, Security& s) { s.setPriceChange(rowsAmount("-1")); }, false, "hasNonZeroPriceChange", "true"},
        {"a zero change", [](Account&, Security& s) { s.setPriceChange(rowsAmount("0")); }, false, "hasNonZeroPriceChange", "false"},
        {"realized profit: the sales' gains",
         [](Account& a, Security&) { a.setRealizedShortGain(rowsAmount("50")), a.setRealizedLongGain(rowsAmount("12")); }, true,
         "realizedProfit", "62"},
        {"nothing sold: no realized loss, whatever was invested",
         [](Account& a, Security&) {
             // Were the profit worked out as returns less invested, this would be 0 - 5025 and
             // display as a loss of 5025. Expecting 0 ties the value to the gains of the sales.
             a.setRealizedShortGain(rowsAmount("0")), a.setRealizedLongGain(rowsAmount("0")), a.setRealizedReturns(rowsAmount("0")),
                 a.setInvested(rowsAmount("5025"));
         },
         true, "displayRealizedProfit", "0"},
        {"a realized loss shown as its magnitude",
         [](Account& a, Security&) { a.setRealizedShortGain(rowsAmount("-60")), a.setRealizedLongGain(rowsAmount("0")); }, true,
         "displayRealizedProfit", "60"},
        {"a realized loss is no profit",
         [](Account& a, Security&) { a.setRealizedShortGain(rowsAmount("-60")), a.setRealizedLongGain(rowsAmount("0")); }, true,
         "hasRealizedProfit", "false"},
        {"a realized profit of exactly 0 is none",
         [](Account& a, Security&) { a.setRealizedShortGain(rowsAmount("0")), a.setRealizedLongGain(rowsAmount("0")); }, true,
         "hasRealizedProfit", "false"},
        {"a net return of 0 is a gain", [](Account& a, Security&) { a.setNetReturned(rowsAmount("0")); }, true, "netReturnedTitle", "Gain"},
        {"a negative net return is a loss", [](Account& a, Security&) { a.setNetReturned(rowsAmount("-1")); }, true, "netReturnedTitle",
         "Loss"},
        {"no net return is a loss", [](Account&, Security&) {}, true, "netReturnedTitle", "Loss"},
        {"total realized gain",
         [](Account& a, Security&) { a.setRealizedShortGain(rowsAmount("50")), a.setRealizedLongGain(rowsAmount("150")); }, true,
         "totalRealizedGain", "200"},
        {"a missing part makes the unrealized total none", [](Account& a, Security&) { a.setUnrealizedShortGain(rowsAmount("100")); }, true,
         "totalUnrealizedGain", "none"},
    };
    for (const auto& test : cases) {
        // New rows for each case, so that no amount set by one case can supply a missing part to
        // the next.
        Account account;
        Security security;
        test.fill(account, security);
        const QVariant value =
            test.ofAccount ? account.valueForKey(QString::fromLatin1(test.key)) : security.valueForKey(QString::fromLatin1(test.key));
        EXPECT_EQ(rowsText(value), QString::fromLatin1(test.expected)) << test.label;
    }
}

// The same two amounts give a different displayed value depending only on the flag for the
// beginning row. The second half checks the sums of a sale, where a missing part must not be read
// as zero.
TEST(SecurityDetailRows, TheBeginningRowShowsItsMarketValueAsMoneyPutIn)
{
    ORVInvestmentSecurityDetailActivitySummary beginning;
    beginning.setInvested(rowsAmount("100"));
    beginning.setMarketValue(rowsAmount("150"));
    EXPECT_EQ(rowsText(beginning.valueForKey(QStringLiteral("displayInvested"))), QStringLiteral("100"));
    // Nothing but the flag changes between the two expectations: the displayed amount moves from
    // the invested 100 to the market value of 150.
    beginning.setBeginMarketValue(true);
    EXPECT_EQ(rowsText(beginning.valueForKey(QStringLiteral("displayInvested"))), QStringLiteral("150"));

    ORVInvestmentSecurityDetailLotActivityDetailSummary sale;
    sale.setRealizedShortGain(rowsAmount("50"));
    sale.setRealizedLongGain(rowsAmount("0"));
    sale.setUnrealizedShortGain(rowsAmount("100"));
    EXPECT_EQ(rowsText(sale.valueForKey(QStringLiteral("realizedGain"))), QStringLiteral("50"));
    // Only the short part is set so far. The sum stays missing instead of showing 100 as if it
    // were complete; setting the long part to an explicit 0 below makes it 100.
    EXPECT_EQ(rowsText(sale.valueForKey(QStringLiteral("unrealizedGain"))), QStringLiteral("none"));
    sale.setUnrealizedLongGain(rowsAmount("0"));
    EXPECT_EQ(rowsText(sale.valueForKey(QStringLiteral("unrealizedGain"))), QStringLiteral("100"));
}

// An observer of a derived value has to hear about changes to the parts it is made from, and about
// nothing else. One observer listens to three keys of one account, so a notification sent for the
// wrong key shows up in its list.
TEST(SecurityDetailRows, ChangingAPartNotifiesTheValuesThatFollowIt)
{
    SecurityDetailRowsObserver observer;
    ORVInvestmentSecurityDetailAccountSummary account;
    account.addObserver(&observer, QStringLiteral("totalUnrealizedGain"));
    account.addObserver(&observer, QStringLiteral("costPerShare"));
    account.addObserver(&observer, QStringLiteral("hasRealizedProfit"));
    account.setUnrealizedShortGain(rowsAmount("100"));
    EXPECT_EQ(observer.heard, QStringList{QStringLiteral("totalUnrealizedGain")});
    // The list is emptied between steps, so each expectation sees just what the latest setter
    // caused.
    observer.heard.clear();
    // No cost basis is set, so costPerShare has no value before or after this. The notification
    // comes all the same: it follows the change of a part, not a change of the result.
    account.setShares(rowsAmount("5"));
    EXPECT_EQ(observer.heard, QStringList{QStringLiteral("costPerShare")});
    observer.heard.clear();
    // Through the realized profit it follows.
    account.setRealizedShortGain(rowsAmount("412"));
    // The observed flag depends on the realized profit, which in turn depends on the short gain,
    // so the change has to pass through two steps. It is still heard once.
    EXPECT_EQ(observer.heard, QStringList{QStringLiteral("hasRealizedProfit")});
    // Each key was added separately and has to be removed separately. The observer is registered
    // as a plain pointer to a local of this test.
    account.removeObserver(&observer, QStringLiteral("totalUnrealizedGain"));
    account.removeObserver(&observer, QStringLiteral("costPerShare"));
    account.removeObserver(&observer, QStringLiteral("hasRealizedProfit"));

    SecurityDetailRowsObserver saleObserver;
    ORVInvestmentSecurityDetailLotActivityDetailSummary sale;
    sale.addObserver(&saleObserver, QStringLiteral("unrealizedGain"));
    sale.setUnrealizedShortGain(rowsAmount("100"));
    // The realized gain is no part of the unrealized one, so this setter must add nothing. That is
    // why the list still holds a single entry.
    sale.setRealizedShortGain(rowsAmount("1"));
    EXPECT_EQ(saleObserver.heard, QStringList{QStringLiteral("unrealizedGain")});
    sale.removeObserver(&saleObserver, QStringLiteral("unrealizedGain"));

    // The layout's texts follow their values, and what those follow.
    SecurityDetailRowsObserver textObserver;
    ORVInvestmentSecurityContainer quoted;
    quoted.addObserver(&textObserver, QStringLiteral("volumeText"));
    quoted.addObserver(&textObserver, QStringLiteral("fractionalPriceChangeText"));
    quoted.setVolume(rowsAmount("1234567"));
    // Only the price is set, and the text hears of it through the fractional change that the price
    // is a part of. The list keeps the order of the setters: volume first, then price.
    quoted.setPrice(rowsAmount("40"));
    EXPECT_EQ(textObserver.heard, (QStringList{QStringLiteral("volumeText"), QStringLiteral("fractionalPriceChangeText")}));
    EXPECT_EQ(quoted.valueForKey(QStringLiteral("volumeText")).toString(), QStringLiteral("1,234,567"));
    quoted.removeObserver(&textObserver, QStringLiteral("volumeText"));
    quoted.removeObserver(&textObserver, QStringLiteral("fractionalPriceChangeText"));

    SecurityDetailRowsObserver securityObserver;
    ORVInvestmentSecurityContainer security;
    security.addObserver(&securityObserver, QStringLiteral("fractionalPriceChange"));
    security.setPrice(rowsAmount("40"));
    security.setPriceChange(rowsAmount("2"));
    // Either part notifies on its own. The first notification comes while the price change is
    // still missing, when there is no fraction yet to show.
    EXPECT_EQ(securityObserver.heard.size(), 2);
    security.removeObserver(&securityObserver, QStringLiteral("fractionalPriceChange"));
}

// Asks whether two separate row objects stand for the same row, which a layout needs to know when
// a refresh replaces its objects. The answer rests on the kind of row and its ID, with rules of
// their own for the market value rows.
TEST(SecurityDetailRows, RowsTheLayoutTakesForTheSameRow)
{
    // A null line item ID leaves the row's ID unset, which is the state of the market value rows
    // in the cases below.
    const auto activity = [](const char* lineItemID, bool end, bool begin) {
        auto row = std::make_shared<ORVInvestmentSecurityDetailActivitySummary>();
        if (lineItemID)
            row->setLineItemID(QString::fromLatin1(lineItemID));
        row->setEndMarketValue(end);
        row->setBeginMarketValue(begin);
        return row;
    };
    const auto sale = [](const char* lineItemID) {
        auto row = std::make_shared<ORVInvestmentSecurityDetailLotActivityDetailSummary>();
        row->setLineItemID(QString::fromLatin1(lineItemID));
        return row;
    };
    const auto lot = [](const char* lineItemID) {
        auto row = std::make_shared<ORVInvestmentSecurityDetailLotSummary>();
        row->setLineItemID(QString::fromLatin1(lineItemID));
        return row;
    };
    const auto account = [](const char* accountID) {
        auto row = std::make_shared<ORVInvestmentSecurityDetailAccountSummary>();
        row->setAccountID(QString::fromLatin1(accountID));
        return row;
    };
    const auto security = [](const char* securityID) {
        auto row = std::make_shared<ORVInvestmentSecurityContainer>();
        row->setSecurityID(QString::fromLatin1(securityID));
        return row;
    };
    // The other side is held by the general key-value type, so that the table can pair rows of
    // different kinds.
    struct Case {
        const char* label;
        std::shared_ptr<ORVInvestmentSecurityDetailRow> row;
        std::shared_ptr<orv::KeyValueCoding> other;
        bool equivalent;
    };
    // Only this end row is given a market value. It must still match an end row without one, which
    // shows that amounts take no part in the comparison.
    const auto endOfBrokerage = activity(nullptr, true, false);
    endOfBrokerage->setMarketValue(rowsAmount("200"));
    // Two end rows match without any ID, but two beginning rows don't, even though they are filled
    // alike. For the rest both the kind and the ID must agree: a lot and a sale that share "P1"
    // are different rows, as are a container and an account summary that share "S".
    const Case cases[] = {
        {"two end rows of different accounts", endOfBrokerage, activity(nullptr, true, false), true},
        {"two beginning rows", activity(nullptr, false, true), activity(nullptr, false, true), false},
        {"two activities of one line item", activity("L1", false, false), activity("L1", false, false), true},
        {"activities of two line items", activity("L1", false, false), activity("L2", false, false), false},
        {"two sales of one line item", sale("S1"), sale("S1"), true},
        {"sales of two line items", sale("S1"), sale("S2"), false},
        {"a sale and an activity of its line item", sale("S1"), activity("S1", false, false), false},
        {"two lots of one line item", lot("P1"), lot("P1"), true},
        {"a lot and a sale of one line item", lot("P1"), sale("P1"), false},
        {"two summaries of one account", account("A"), account("A"), true},
        {"summaries of two accounts", account("A"), account("B"), false},
        {"two containers of one security", security("S"), security("S"), true},
        {"a container and an account summary", security("S"), account("S"), false},
    };
    // The first row of each pair is asked about the second, in that direction only.
    for (const auto& test : cases)
        EXPECT_EQ(test.row->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(test.other)), test.equivalent) << test.label;
}
