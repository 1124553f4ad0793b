#include "lib/Accounting/Investments/InvestmentTestSupport.h"

#include "Accounting/Investments/Securities/ORVCAccountingSecurityLot.h"

using namespace investmenttest;

namespace {

enum : qint64 {
    Buy = 100,
    Sell = 101,
    Split = 250,
    Dividend = 301,
    MoveIn = 210
};

QString securityLineItemFields(const ORVCAccountingSecurityLineItem& data)
{
    const auto text = [](const ORVFAmount& value) { return value ? value->toString() : QStringLiteral("-"); };
    return QStringLiteral("%1 x %2 fee %3 = %4")
        .arg(text(data.shares()), text(data.pricePerShare()), text(data.commission()), text(data.amountValue()));
}

TEST(SecurityLineItem, TradeFieldsDeriveEachOther)
{
    Portfolio book;
    book.perform([&] {
        const auto security = book.security("Alpha", "ALP", book.usd);
        const auto lineItem = book.book(book.brokerage, security, {Buy, 1, "10", "5", "-1"});
        const auto data = Portfolio::dataOf(lineItem);
        ASSERT_TRUE(data);
        EXPECT_EQ(securityLineItemFields(*data), QStringLiteral("10 x 5 fee -1 = -51"));
        EXPECT_EQ(data->accountAmount(), dec("-51"));
        EXPECT_EQ(data->transactionAmount(), dec("0"));
        EXPECT_EQ(lineItem->accountAmount(), dec("-51"));

        data->setAmount(dec("-61")); // keeps shares and commission, derives the price
        EXPECT_EQ(securityLineItemFields(*data), QStringLiteral("10 x 6 fee -1 = -61"));
        data->setShares(dec("20")); // recomputes the amount
        EXPECT_EQ(securityLineItemFields(*data), QStringLiteral("20 x 6 fee -1 = -121"));
        data->setAmount(dec("119")); // same sign as the shares: the shares turn round
        EXPECT_EQ(securityLineItemFields(*data), QStringLiteral("-20 x 6 fee -1 = 119"));

        // A contradiction stores nothing; the consistent set is stored whole.
        data->setShares(dec("10"), dec("5"), std::nullopt, dec("-1"), dec("-50"));
        EXPECT_EQ(securityLineItemFields(*data), QStringLiteral("-20 x 6 fee -1 = 119"));
        data->setShares(dec("10"), dec("5"), std::nullopt, dec("-1"), dec("-51"));
        EXPECT_EQ(securityLineItemFields(*data), QStringLiteral("10 x 5 fee -1 = -51"));
    });
}

TEST(SecurityLineItem, MultiplierMustBePositive)
{
    Portfolio book;
    book.perform([&] {
        const auto data = Portfolio::dataOf(book.book(book.brokerage, book.security("Alpha", "ALP", book.usd), {Buy, 1, "10", "5", "0"}));
        ASSERT_TRUE(data);
        data->setPriceMultiplier(dec("0"));
        data->setPriceMultiplier(dec("-2"));
        EXPECT_EQ(data->priceMultiplier(), dec("1"));
        EXPECT_EQ(*data->amountValue(), dec("-50"));
        data->setPriceMultiplier(dec("100"));
        EXPECT_EQ(*data->amountValue(), dec("-5000"));
        EXPECT_EQ(*data->pricePerSecurity(), dec("500"));
        EXPECT_EQ(data->securityPriceType(), ORVCAccountingSecurityLineItem::OptionPrice);
        data->setPriceMultiplier(dec("1000"));
        EXPECT_EQ(data->securityPriceType(), ORVCAccountingSecurityLineItem::BondPrice);
    });
}

TEST(SecurityLineItem, IncomeDistributions)
{
    Portfolio book;
    book.perform([&] {
        const auto security = book.security("Alpha", "ALP", book.usd);
        // Cash: the account receives the income, the category line item the other side.
        const auto cash = Portfolio::dataOf(book.book(book.brokerage, security, {Dividend, 1, nullptr, nullptr, nullptr, "20"}));
        ASSERT_TRUE(cash);
        EXPECT_EQ(cash->distributionType(), ORVCAccountingSecurityLineItem::DistributionCash);
        EXPECT_EQ(cash->accountAmount(), dec("20"));
        EXPECT_EQ(cash->transactionAmount(), dec("20"));
        EXPECT_FALSE(cash->amountValue());
        EXPECT_TRUE(cash->incomeCategoryLineItem());

        // Reinvested: the amount always answers −income.
        const auto reinvested = Portfolio::dataOf(book.book(book.brokerage, security, {Dividend, 2, "2", "10", nullptr, "20", 3}));
        ASSERT_TRUE(reinvested);
        EXPECT_EQ(reinvested->distributionType(), ORVCAccountingSecurityLineItem::DistributionReinvest);
        EXPECT_EQ(*reinvested->amountValue(), dec("-20"));
        reinvested->setAmount(dec("-35"));
        EXPECT_EQ(*reinvested->amountValue(), dec("-20"));
        EXPECT_EQ(reinvested->accountAmount(), dec("0"));
        EXPECT_EQ(reinvested->transactionAmount(), dec("20"));

        // A split uses no cash fields.
        const auto split = Portfolio::dataOf(book.book(book.brokerage, security, {Split, 3, "10"}));
        ASSERT_TRUE(split);
        EXPECT_EQ(securityLineItemFields(*split), QStringLiteral("10 x - fee - = -"));
        EXPECT_EQ(split->accountAmount(), dec("0"));
        // A transfer distribution is not open to a split: it stores none instead.
        split->setDistributionType(ORVCAccountingSecurityLineItem::DistributionTransfer);
        EXPECT_EQ(split->distributionType(), ORVCAccountingSecurityLineItem::DistributionNone);
    });
}

TEST(SecurityLineItem, AccountAmountsFollowTheTypeAndTheDistribution)
{
    Portfolio book;
    book.perform([&] {
        struct Row {
            Booking booking;
            qint64 distribution;
            const char* accountAmount;
            const char* amountValue; // nullptr: none
        };
        // Only a cash distribution reaches the account; a trade's amount is its account amount,
        // income adds to it, and a position moved in or a value transferred brings no cash.
        const QList<Row> rows = {
            {{Buy, 1, "10", "5", "-1"}, ORVCAccountingSecurityLineItem::DistributionCash, "-51", "-51"},
            {{Sell, 2, "-4", "6", "-1"}, ORVCAccountingSecurityLineItem::DistributionCash, "23", "23"},
            {{Dividend, 3, nullptr, nullptr, nullptr, "20"}, ORVCAccountingSecurityLineItem::DistributionCash, "20", nullptr},
            {{Dividend, 4, "2", "10", nullptr, "20", 3}, ORVCAccountingSecurityLineItem::DistributionReinvest, "0", "-20"},
            {{Dividend, 5, nullptr, nullptr, nullptr, "20", 2}, ORVCAccountingSecurityLineItem::DistributionTransfer, "0", nullptr},
            {{MoveIn, 6, "10", "5"}, ORVCAccountingSecurityLineItem::DistributionCash, "0", "-50"},
        };
        const auto security = book.security("Alpha", "ALP", book.usd);
        for (const Row& row : rows) {
            const auto data = Portfolio::dataOf(book.book(book.brokerage, security, row.booking));
            ASSERT_TRUE(data) << "day " << row.booking.day;
            EXPECT_EQ(data->distributionType(), row.distribution) << "day " << row.booking.day;
            EXPECT_EQ(data->accountAmount(), dec(row.accountAmount)) << "day " << row.booking.day;
            EXPECT_EQ(data->amountValue(), row.amountValue ? std::optional(dec(row.amountValue)) : std::nullopt)
                << "day " << row.booking.day;
        }
    });
}

TEST(SecurityLineItem, ZeroIncomeInsertsNoCategoryLineItem)
{
    Portfolio book;
    book.perform([&] {
        const auto lineItem =
            book.book(book.brokerage, book.security("Alpha", "ALP", book.usd), {Dividend, 1, nullptr, nullptr, nullptr, "0"});
        const auto data = Portfolio::dataOf(lineItem);
        ASSERT_TRUE(data);
        const auto transaction = lineItem->transaction();
        // The other side books to an account, which never takes the income.
        for (const auto& sibling : lineItem->orderedSiblingLineItems())
            sibling->setAccount(book.checking);
        data->setIncomeCategoryLineItem(nullptr);
        const auto before = transaction->lineItems().size();
        data->updateFromTransaction();
        EXPECT_FALSE(data->incomeCategoryLineItem());
        EXPECT_EQ(transaction->lineItems().size(), before);
        // With income and no sibling one is made.
        data->setIncome(dec("20"));
        data->updateFromTransaction();
        EXPECT_TRUE(data->incomeCategoryLineItem());
        EXPECT_EQ(transaction->lineItems().size(), before + 1);
    });
}

TEST(SecurityLineItem, IncomeCategoryLineItemIsTheClosestSibling)
{
    Portfolio book;
    book.perform([&] {
        struct Row {
            const char* income;
            QList<const char*> siblings;
            int chosen;
        };
        // Closest to −income wins, the earlier on a tie, an exact match wherever it stands;
        // siblings of the other sign never count.
        const QList<Row> rows = {{"40", {"-15", "-25"}, 1}, {"20", {"-10", "-10"}, 0}, {"20", {"0", "-20"}, 1}, {"20", {"5", "-25"}, 1}};
        const auto security = book.security("Alpha", "ALP", book.usd);
        for (const Row& row : rows) {
            const auto lineItem = book.book(book.brokerage, security, {Dividend, 1, nullptr, nullptr, nullptr, "0"});
            const auto data = Portfolio::dataOf(lineItem);
            const auto transaction = lineItem->transaction();
            QList<ORVCAccountingLineItemRef> siblings;
            transaction->beginEditing();
            for (const auto& sibling : lineItem->orderedSiblingLineItems())
                EXPECT_TRUE(transaction->deleteLineItem(sibling));
            data->setIncome(dec(row.income));
            for (const char* value : row.siblings) {
                const auto sibling = transaction->insertNewLineItem();
                sibling->setAccount(book.dividends);
                EXPECT_TRUE(sibling->setTransactionAmount(dec(value)));
                siblings.append(sibling);
            }
            EXPECT_TRUE(transaction->endEditing());
            data->setIncomeCategoryLineItem(nullptr);
            data->updateFromTransaction();
            EXPECT_EQ(data->incomeCategoryLineItem(), siblings[row.chosen]) << row.income << " " << row.chosen;
        }
    });
}

TEST(SecurityLineItem, OpeningLotRecordsAndCostBasisMethod)
{
    Portfolio book;
    book.perform([&] {
        const auto security = book.security("Alpha", "ALP", book.usd);
        const auto first = Portfolio::dataOf(book.book(book.brokerage, security, {Buy, 1, "10", "5", "0"}));
        const auto second = Portfolio::dataOf(book.book(book.brokerage, security, {Buy, 2, "10", "6", "0"}));
        const auto sale = Portfolio::dataOf(book.book(book.brokerage, security, {Sell, 3, "-10", "7", "0"}));
        ASSERT_TRUE(first && second && sale);
        EXPECT_EQ(sale->costBasisMethod(), 1);
        EXPECT_EQ(first->costBasisMethod(), 0);
        sale->setCostBasisMethod(3);
        const auto counts = [&] {
            QStringList text;
            for (const auto& record : sale->securityOpeningLots())
                text.append(record->shareCount()->toString());
            return text;
        };
        sale->setSecurityOpeningLotsSecuirtyLineItmes({first, second}, {dec("-6"), dec("-6")});
        EXPECT_EQ(counts(), QStringList({"-6", "-6"}));
        EXPECT_EQ(first->securityClosingLots().size(), 1);
        // Reusing the records caps the counts at the sale's shares.
        sale->setSecurityOpeningLotsSecuirtyLineItmes({first, second}, {dec("-6"), dec("-6")});
        EXPECT_EQ(counts(), QStringList({"-6", "-4"}));
        // Arrays of different lengths change nothing.
        sale->setSecurityOpeningLotsSecuirtyLineItmes({first}, {dec("-6"), dec("-6")});
        EXPECT_EQ(counts().size(), 2);
        sale->setSecurityOpeningLotsSecuirtyLineItmes({second}, {dec("-10")});
        EXPECT_EQ(counts(), QStringList({"-10"}));
        sale->setCostBasisMethod(3);
        EXPECT_EQ(counts().size(), 1);
        sale->setSecurity(security); // the same security keeps the records
        EXPECT_EQ(counts().size(), 1);
        sale->setCostBasisMethod(1);
        EXPECT_TRUE(counts().isEmpty());
        sale->setCostBasisMethod(3);
        sale->setSecurityOpeningLotsSecuirtyLineItmes({first}, {dec("-10")});
        sale->setSecurity(book.security("Beta", "BET", book.usd));
        EXPECT_TRUE(counts().isEmpty());
    });
}

} // namespace

TEST(SecurityLineItem, EditorsReachTheSecurityAndTheDisplayPriceByKey)
{
    Portfolio book;
    book.perform([&] {
        const auto alpha = book.security("Alpha", "ALP", book.usd);
        const auto beta = book.security("Beta Bond", "BB", book.usd);
        orv::Error error;
        ASSERT_TRUE(beta->setSecurityType(ORVCAccountingSecurity::BondType, &error));
        ASSERT_TRUE(beta->setParValue(dec("1000"), &error));
        const auto data = Portfolio::dataOf(book.book(book.brokerage, alpha, {Buy, 1, "2", "5"}));
        ASSERT_TRUE(data->setValueForKey(orv::variantFromObject(beta), QStringLiteral("security"), &error));
        EXPECT_EQ(data->security(), beta);
        EXPECT_EQ(orv::objectFromVariant(data->valueForKey(QStringLiteral("security"))), beta);
        // A bond's display price is its price in percent of par.
        ASSERT_TRUE(data->setValueForKey(QVariant::fromValue(dec("98.5")), QStringLiteral("displayPricePerShare"), &error));
        EXPECT_EQ(*data->pricePerShare(), dec("0.985"));
        EXPECT_EQ(data->valueForKey(QStringLiteral("displayPricePerShare")).value<orv::Decimal>(), dec("98.5"));
        EXPECT_EQ(beta->valueForKey(QStringLiteral("perSharePriceMultipler")).value<orv::Decimal>(), dec("1000"));
        EXPECT_EQ(alpha->valueForKey(QStringLiteral("perSharePriceMultipler")).value<orv::Decimal>(), dec("1"));
    });
}
