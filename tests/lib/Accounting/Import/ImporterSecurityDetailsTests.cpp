/*
 * Checks how the security details of an imported transaction reach the line item written for it,
 * and how its price reaches the security's price history. Most tests insert a line item by hand
 * into the investment account and call the importer's addSecurityInfoToLineItem with a scripted
 * transaction, so that matching and creating transactions play no part in the result. The last two
 * go lower, to updateSecurity and to the security's own price adjustment. Amounts are written as
 * strings, a null one standing for no value.
 */
#include "lib/Accounting/Import/ImportTestSupport.h"
#include "support/LogCapture.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"

using namespace importtest;

namespace {

// Start of the mismatch line. A case that expects none searches for this text alone, so a mismatch
// logged for any type fails it.
const QString kSecurityMismatch = QStringLiteral("Importing security data with mismatched values");

// The close the security's price history holds for the day; nothing without one.
ORVFAmount securityDetailsClose(ImportBook& book, const ORVCAccountingSecurityRef& security, orv::Date date)
{
    const auto extension = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*book.context);
    // Asked with false, the lookup answers null for a security without a history; the checks for
    // "no history" depend on a read not creating one.
    const auto history = extension ? extension->findSecurityPriceItemForId(security->uniqueID(), false) : nullptr;
    const auto price = history ? history->securityPriceForDate(date, true) : nullptr;
    return price ? price->closePrice() : std::nullopt;
}

// Tells a security without a history from one whose history lacks the day; securityDetailsClose
// answers both with no value.
bool securityDetailsHasHistory(ImportBook& book, const ORVCAccountingSecurityRef& security)
{
    const auto extension = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*book.context);
    return extension && extension->findSecurityPriceItemForId(security->uniqueID(), false);
}

std::string securityDetailsText(const ORVFAmount& value)
{
    return value ? value->toString().toStdString() : "nil";
}

} // namespace

TEST(ImporterSecurityDetails, TheLineItemTakesWhatTheTypeCallsFor)
{
    const struct Case {
        const char* name;
        qint64 baseType;
        qint64 distribution;
        // Signed as cash in the account: buying 10 at 5 with commission -1 comes to -(10 x 5) - 1
        // = -51.
        const char* amount;
        // May be missing where it can be worked out: the reinvested dividend of 12.5 at price 5
        // gets 12.5 / 5 = 2.5 shares.
        const char* shares;
        const char* price;
        const char* commission;
        // The scripted answer to the importer's question about a split. The split case also
        // reports 999 shares, so storing 60 shows that the reported number was passed over.
        const char* splitChange;
        // Expected on the security line item, as its getters answer them for the type (a split
        // reads no distribution).
        qint64 storedDistribution;
        const char* storedShares;
        const char* storedPrice;
        // Takes up the difference when the source's numbers disagree: an amount of -60 with 10
        // shares at 5 makes it -60 + 50 = -10, in place of the reported -1.
        const char* storedCommission;
        // Worked out from shares and price when shares are moved in: 10 at 5 give -50, although
        // the imported amount is 0.
        const char* storedAmount;
        // A cash dividend fills this and leaves the amount empty; a reinvested one fills both,
        // 12.5 as income and -12.5 spent on shares.
        const char* storedIncome;
        const char* logged; // a fragment of the mismatch line, or none
    } cases[] = {
        {"a buy that adds up", 100, 0, "-51", "10", "5", "-1", nullptr, 1, "10", "5", "-1", "-51", nullptr, nullptr},
        {"a buy that does not add up keeps the source's shares, price and amount", 100, 1, "-60", "10", "5", "-1", nullptr, 1, "10", "5",
         "-10", "-60", nullptr, "shares 10, price 5, commission -1, amount -60, error (null)"},
        {"a cash dividend without shares is only income", 301, 1, "12.5", nullptr, nullptr, nullptr, nullptr, 1, nullptr, nullptr, nullptr,
         nullptr, "12.5", nullptr},
        {"distribution 0 is stored as cash", 301, 0, "4", nullptr, nullptr, nullptr, nullptr, 1, nullptr, nullptr, nullptr, nullptr, "4",
         nullptr},
        {"a reinvested dividend is validated in full without shares", 301, 3, "12.5", nullptr, "5", "0", nullptr, 3, "2.5", "5", "0",
         "-12.5", "12.5", nullptr},
        {"a split takes the source's change for the position", 250, 0, "0", "999", nullptr, nullptr, "60", 0, "60", nullptr, nullptr,
         nullptr, nullptr, nullptr},
        {"shares moved in with consistent values", 210, 0, "0", "10", "5", nullptr, nullptr, 0, "10", "5", nullptr, "-50", nullptr,
         nullptr},
        {"shares moved in with a price that is not a number keep only the shares", 210, 0, "0", "10", "NaN", nullptr, nullptr, 0, "10",
         nullptr, nullptr, nullptr, nullptr, "amount nil, error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new book per case, so that the 60 shares held and the count of questions to the data
        // source start out the same.
        ImportBook book;
        book.perform([&] {
            const auto security = book.security("Acme", "ACME", book.usd);
            // 60 shares held before the day of the imported transaction.
            book.book(book.brokerage, security, {.baseType = 100, .day = 5, .shares = "60", .price = "10"});
            orv::Error error;
            const auto lineItem = insertNewTransactionOfType(*book.investment(), transactionTypeForBaseType(*book.context, c.baseType),
                                                             noonOfDay(10), dec(c.amount), &error);
            ASSERT_TRUE(lineItem) << error.debugDescription().toStdString();
            const auto transaction = ScriptedImportDataSource::transaction({.identifier = QStringLiteral("T"),
                                                                            .date = noonOfDay(10),
                                                                            .amount = dec(c.amount),
                                                                            .baseType = c.baseType,
                                                                            .distribution = c.distribution,
                                                                            .hasSecurityInfo = true,
                                                                            .security = security,
                                                                            .shares = amount(c.shares),
                                                                            .commission = amount(c.commission),
                                                                            .price = amount(c.price),
                                                                            .splitChange = amount(c.splitChange)});
            // Capturing starts after the set-up and just before the call, so that nothing logged
            // by the set-up can satisfy or fail the checks.
            const orvtest::LogCapture log;
            // The distribution is an argument of its own besides the one in the transaction; 0
            // comes out as 1 for a buy and for a cash dividend.
            book.importer->addSecurityInfoToLineItem(lineItem, c.distribution, transaction);

            const auto data = investmenttest::Portfolio::dataOf(lineItem);
            ASSERT_TRUE(data);
            EXPECT_EQ(data->security(), security);
            EXPECT_EQ(data->distributionType(), c.storedDistribution);
            EXPECT_EQ(data->shares(), amount(c.storedShares)) << securityDetailsText(data->shares());
            EXPECT_EQ(data->pricePerShare(), amount(c.storedPrice)) << securityDetailsText(data->pricePerShare());
            EXPECT_EQ(data->priceMultiplier(), dec("1"));
            EXPECT_EQ(data->commission(), amount(c.storedCommission)) << securityDetailsText(data->commission());
            EXPECT_EQ(data->amountValue(), amount(c.storedAmount)) << securityDetailsText(data->amountValue());
            EXPECT_EQ(data->income(), amount(c.storedIncome)) << securityDetailsText(data->income());
            if (c.logged) {
                EXPECT_TRUE(
                    log.contains(kSecurityMismatch + QStringLiteral(" %1").arg(lineItem->transaction()->transactionType()->uniqueID())));
                EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << log.lines().join(u'\n').toStdString();
            } else {
                EXPECT_FALSE(log.contains(kSecurityMismatch)) << log.lines().join(u'\n').toStdString();
            }
            if (c.baseType == 250) {
                EXPECT_EQ(book.source->count(QStringLiteral("changeInSharesForSplitTransaction")), 1);
                // Stops the case on an empty list, because first() below needs an entry.
                ASSERT_EQ(book.source->splitOriginalShares.size(), 1);
                EXPECT_EQ(book.source->splitOriginalShares.first(), dec("60")) << "the position on the split date";
            } else {
                EXPECT_EQ(book.source->count(QStringLiteral("changeInSharesForSplitTransaction")), 0);
            }
        });
    }
}

// The split needs the position on its date while the caller is holding balances back; finding it
// must neither end nor prolong the caller's editing block.
TEST(ImporterSecurityDetails, ASplitWhileTheRunHoldsBalancesBackKeepsThemHeld)
{
    ImportBook book;
    book.perform([&] {
        const auto security = book.security("Acme", "ACME", book.usd);
        book.book(book.brokerage, security, {.baseType = 100, .day = 5, .shares = "60", .price = "10"});
        // Bought two days after the split, so the position asked about has to be 60 and not 65.
        book.book(book.brokerage, security, {.baseType = 100, .day = 12, .shares = "5", .price = "10"});
        orv::Error error;
        const auto lineItem =
            insertNewTransactionOfType(*book.investment(), transactionTypeForBaseType(*book.context, 250), noonOfDay(10), dec("0"), &error);
        ASSERT_TRUE(lineItem);
        book.investment()->beginEditingLineItems();
        book.importer->addSecurityInfoToLineItem(
            lineItem, 0,
            ScriptedImportDataSource::transaction(
                {.date = noonOfDay(10), .baseType = 250, .hasSecurityInfo = true, .security = security, .splitChange = dec("60")}));
        // Fails if the call closed the block opened above.
        EXPECT_TRUE(book.investment()->isEditingLineItems());
        book.investment()->endEditingLineItems();
        // Fails if the call left a block of its own open.
        EXPECT_FALSE(book.investment()->isEditingLineItems());
        EXPECT_EQ(book.source->splitOriginalShares, (QList<ORVFAmount>{dec("60")})) << "later trades do not count";
        // No answer leaves the shares alone.
        const auto unanswered =
            insertNewTransactionOfType(*book.investment(), transactionTypeForBaseType(*book.context, 250), noonOfDay(11), dec("0"), &error);
        // No splitChange is scripted here, so the data source has nothing to answer, and neither
        // the position nor a zero may be stored instead.
        book.importer->addSecurityInfoToLineItem(
            unanswered, 0,
            ScriptedImportDataSource::transaction({.date = noonOfDay(11), .baseType = 250, .hasSecurityInfo = true, .security = security}));
        EXPECT_FALSE(investmenttest::Portfolio::dataOf(unanswered)->shares());
    });
}

// Each call lacks one thing: the flag for security details, a type that takes a security, or the
// line item itself.
TEST(ImporterSecurityDetails, NothingIsAddedWithoutSecurityDetailsOrASecurityType)
{
    ImportBook book;
    book.perform([&] {
        const auto security = book.security("Acme", "ACME", book.usd);
        orv::Error error;
        const auto buy = insertNewTransactionOfType(*book.investment(), transactionTypeForBaseType(*book.context, 100), noonOfDay(3),
                                                    dec("-50"), &error);
        // The security and 5 shares are filled in on purpose: the unset hasSecurityInfo decides,
        // not the presence of values.
        book.importer->addSecurityInfoToLineItem(
            buy, 1, ScriptedImportDataSource::transaction({.date = noonOfDay(3), .security = security, .shares = dec("5")}));
        EXPECT_FALSE(buy->securityLineItem()) << "the source says it has no security details";
        const auto deposit = book.cashTransaction(book.investment(), 1, 3, "50");
        book.importer->addSecurityInfoToLineItem(
            deposit, 1,
            ScriptedImportDataSource::transaction(
                {.date = noonOfDay(3), .hasSecurityInfo = true, .security = security, .shares = dec("5")}));
        EXPECT_FALSE(deposit->securityLineItem()) << "a deposit needs no security";
        book.importer->addSecurityInfoToLineItem(nullptr, 1, ScriptedImportDataSource::transaction({.hasSecurityInfo = true}));
        EXPECT_FALSE(securityDetailsHasHistory(book, security));
    });
}

// Adding details to a line item also passes the price on to the history; the test itself makes no
// call to updateSecurity.
TEST(ImporterSecurityDetails, TheTransactionsPriceIsRecordedForItsDate)
{
    ImportBook book;
    book.perform([&] {
        const auto security = book.security("Acme", "ACME", book.usd);
        orv::Error error;
        const auto lineItem = insertNewTransactionOfType(*book.investment(), transactionTypeForBaseType(*book.context, 100), noonOfDay(8),
                                                         dec("-51"), &error);
        book.importer->addSecurityInfoToLineItem(lineItem, 1,
                                                 ScriptedImportDataSource::transaction({.date = noonOfDay(8),
                                                                                        .amount = dec("-51"),
                                                                                        .hasSecurityInfo = true,
                                                                                        .security = security,
                                                                                        .shares = dec("10"),
                                                                                        .commission = dec("-1"),
                                                                                        .price = dec("5")}));
        EXPECT_EQ(securityDetailsClose(book, security, noonOfDay(8)), dec("5"));
    });
}

TEST(ImporterSecurityDetails, OnlyPositivePricesAreRecorded)
{
    ImportBook book;
    book.perform([&] {
        const auto security = book.security("Acme", "ACME", book.usd);
        // The cast gives the null entry the same type as the decayed literals; a bare nullptr
        // would leave the list without a single element type. It becomes a missing price, next to
        // zero, a negative one and one that is not a number.
        for (const char* price : {"0", "-3", static_cast<const char*>(nullptr), "NaN"})
            book.importer->updateSecurity(security, noonOfDay(4), amount(price));
        book.importer->updateSecurity(security, std::nullopt, dec("3"));
        book.importer->updateSecurity(nullptr, noonOfDay(4), dec("3"));
        // Has to come before the first valid price, since from then on a history exists and this
        // check could not tell who created it.
        EXPECT_FALSE(securityDetailsHasHistory(book, security));

        book.importer->updateSecurity(security, noonOfDay(4), dec("12.34"));
        EXPECT_EQ(securityDetailsClose(book, security, noonOfDay(4)), dec("12.34"));
        const auto extension = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*book.context);
        const auto price = extension->findSecurityPriceItemForId(security->uniqueID(), false)->securityPriceForDate(noonOfDay(4), true);
        ASSERT_TRUE(price);
        EXPECT_FALSE(price->openPrice());
        EXPECT_FALSE(price->highPrice());
        // The lookup is for the exact day: the price of day 4 is not carried forward to day 5.
        EXPECT_FALSE(securityDetailsClose(book, security, noonOfDay(5)));
        book.importer->updateSecurity(security, noonOfDay(4), dec("12.50"));
        EXPECT_EQ(securityDetailsClose(book, security, noonOfDay(4)), dec("12.50")) << "a later import of the day replaces it";
    });
}

// The total shows whether a price fits. A bond at 98.5 with multiplier 1000 and 10 shares would
// come to 985000, a hundred times the total of 9850, so 0.985 is expected; given as 0.985 it
// already fits and stays.
TEST(ImporterSecurityDetails, ImplausiblePricesAreTakenAsQuotedPerHundred)
{
    ImportBook book;
    book.perform([&] {
        const struct {
            // Bond and pence each account for a factor of a hundred. With both set, 9850 is
            // divided by 10000 and 98.5 by 100, and both end at 0.985.
            bool bond;
            bool pence;
            const char* price;
            // Without the multiplier or the shares there is no value to hold against the total, so
            // 98.5 comes back unchanged.
            const char* multiplier;
            const char* shares;
            // Opposite in sign to the price in these rows, which must not hinder the comparison;
            // the result keeps the price's sign, -98.5 becoming -0.985.
            const char* total;
            // A price of 250 stays 250, although a hundred times too high for its total, when the
            // security is neither a bond nor traded in pence.
            const char* expected;
        } cases[] = {
            {true, false, "98.5", "1000", "10", "-9850.00", "0.985"},   {true, false, "0.985", "1000", "10", "-9850.00", "0.985"},
            {false, true, "250", "1", "100", "-250.00", "2.5"},         {false, true, "2.5", "1", "100", "-250.00", "2.5"},
            {true, true, "9850", "1000", "10", "-9850.00", "0.985"},    {true, true, "98.5", "1000", "10", "-9850.00", "0.985"},
            {false, false, "250", "1", "100", "-250.00", "250"},        {true, false, "98.5", nullptr, "10", "-9850.00", "98.5"},
            {true, false, "98.5", "1000", nullptr, "-9850.00", "98.5"}, {true, false, "-98.5", "1000", "10", "9850.00", "-0.985"},
        };
        int index = 0;
        for (const auto& c : cases) {
            // The cases share one book, so each security gets a symbol of its own: S0, S1 and so
            // on.
            const auto security = book.security("Security", QStringLiteral("S%1").arg(index++).toUtf8().constData(), book.usd);
            ASSERT_TRUE(security->setSecurityType(c.bond ? ORVCAccountingSecurity::BondType : ORVCAccountingSecurity::StockType));
            ASSERT_TRUE(security->setTradesInPence(c.pence));
            const auto adjusted =
                security->adjustSmellyImportedPricePerShare(amount(c.price), amount(c.multiplier), amount(c.shares), amount(c.total));
            EXPECT_EQ(adjusted, amount(c.expected))
                << c.price << (c.bond ? " bond" : "") << (c.pence ? " pence" : "") << " gave " << securityDetailsText(adjusted);
        }
    });
}
