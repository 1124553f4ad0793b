// The investment summary's calculation over a brokerage account: holdings with price, change,
// cost, shares and value (a bond's shown price, a security without prices, one sold out, one
// priced in another currency), the totals with the account's rate of return, the deposits of the
// year, the bar dates, the bounds of a rate and cancellation during the holdings.
#include "AccountViews/Presenters/ORVPrimaryAccountInvestmentSummaryOperation.h"
// The export tests' book holds a brokerage, a security and a trade helper (its header uses the builder).
#include "ImportExport/Presenters/ORVQIFExportBuilder.h"
#include "app/ImportExport/ExportTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"

#include <cmath>

#include <QDateTime>
#include <gtest/gtest.h>

#include <mutex>

namespace {

// Builds a moment in local time. The default of noon keeps bookings and prices well inside their
// day; the bar boundaries pass hour 0 because they fall on midnight.
orv::Date investmentSummaryLocal(int year, int month, int day, int hour = 12)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0)));
}

// Amounts are written as text so that they become decimals directly, without passing through a
// double.
orv::Decimal investmentSummaryDec(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

// A fixed present, so results do not depend on the day the tests run. It makes December 2026 the
// current month and coincides with the latest prices booked below.
const orv::Date investmentSummaryNow = investmentSummaryLocal(2026, 12, 12);

// Stores what the operation reports and logs the name of each callback, so tests can check values
// and order. The callbacks take the mutex; the tests read the fields without it, after start() has
// returned.
class InvestmentSummaryRecorder : public ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer {
public:
    void processBar(ORVPrimaryAccountInvestmentSummaryAspectOperation*, const ORVPrimaryAccountInvestmentBarItem& bar) override
    {
        std::lock_guard guard(mutex);
        bars.append(bar);
        calls.append(QStringLiteral("bar"));
    }
    void processHolding(ORVPrimaryAccountInvestmentSummaryAspectOperation* operation,
                        const ORVPrimaryAccountInvestmentHolding& holding) override
    {
        std::lock_guard guard(mutex);
        holdings.append(holding);
        calls.append(QStringLiteral("holding"));
        // The guard is still held during cancel(), so cancel() must not call back into this
        // recorder on the same thread: std::mutex is not recursive.
        if (cancelAtHolding)
            operation->cancel();
    }
    void processTotals(ORVPrimaryAccountInvestmentSummaryAspectOperation*, const ORVPrimaryAccountInvestmentTotals& value) override
    {
        std::lock_guard guard(mutex);
        totals = value;
        calls.append(QStringLiteral("totals"));
    }
    void processYearToDateDeposits(ORVPrimaryAccountInvestmentSummaryAspectOperation*, const orv::Decimal& value) override
    {
        std::lock_guard guard(mutex);
        deposits = value;
        calls.append(QStringLiteral("deposits"));
    }
    // The flag goes into the log as text, so one comparison of the list covers both the order of
    // the calls and how the run ended.
    void didFinish(ORVPrimaryAccountInvestmentSummaryAspectOperation*, bool finished) override
    {
        std::lock_guard guard(mutex);
        calls.append(finished ? QStringLiteral("finish YES") : QStringLiteral("finish NO"));
    }
    std::mutex mutex;
    QStringList calls;
    QList<ORVPrimaryAccountInvestmentHolding> holdings;
    QList<ORVPrimaryAccountInvestmentBarItem> bars;
    // Empty until the callback arrives, which lets a test tell totals that never came from totals
    // of zero.
    std::optional<ORVPrimaryAccountInvestmentTotals> totals;
    std::optional<orv::Decimal> deposits;
    // Set before the run. The first holding delivered then triggers the cancellation.
    bool cancelAtHolding = false;
};

// The export tests' book with trades in its brokerage: Acme held with prices, a bond held with a
// price, a security sold out and (on request) one held without any price.
class InvestmentSummaryBook : public exporttest::QIFExportBook {
protected:
    // Books the deposit, trades and prices that most tests here share, then commits them. The flag
    // adds one more security, bought but never priced, which alone is enough to make the account's
    // rate unknown.
    void fill(bool withUnpricedHolding)
    {
        perform([&] {
            orv::Error error;
            bond = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Bond Fund"), QStringLiteral("BND"), QString(), usd, false,
                                                             QString(), moc(), &error);
            sold = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Sold Out"), QStringLiteral("OUT"), QString(), usd, false,
                                                             QString(), moc(), &error);
            // The type has to be set for the bond to be treated as one: its stored price of 0.99
            // is later shown as 99 and valued against 1,000 a piece. The null checks come first in
            // the condition, so setSecurityType is not reached with a missing bond.
            ASSERT_TRUE(bond && sold && bond->setSecurityType(ORVCAccountingSecurity::BondType, &error));
            book(ORVCAccountingBaseTypeDeposit, investmentSummaryLocal(2026, 1, 15), "Cash in", {{brokerage, "10000"}});
            trade(ORVCAccountingBaseTypeBuy, investmentSummaryLocal(2026, 3, 1), "Buy Acme", {brokerage, acme, "10", "10"});
            trade(ORVCAccountingBaseTypeBuy, investmentSummaryLocal(2026, 4, 1), "Buy bond", {brokerage, bond, "5", "980"});
            // Booked after the March and April trades although it is dated February, so the
            // entries are not made in date order.
            trade(ORVCAccountingBaseTypeBuy, investmentSummaryLocal(2026, 2, 1), "Buy out", {brokerage, sold, "4", "25"});
            // A sale has negative shares. 4 bought and 4 sold leave none, so this security gets no
            // row, but its 100 paid and 120 received still count in the account's rate.
            trade(ORVCAccountingBaseTypeSell, investmentSummaryLocal(2026, 6, 1), "Sell out", {brokerage, sold, "-4", "30"});
            // Two closes one day apart give a day's change: 12 - 11 = 1 for Acme and 0.99 - 0.97 =
            // 0.02 for the bond.
            price(acme, investmentSummaryLocal(2026, 12, 11), "11");
            price(acme, investmentSummaryLocal(2026, 12, 12), "12");
            price(bond, investmentSummaryLocal(2026, 12, 11), "0.97");
            price(bond, investmentSummaryLocal(2026, 12, 12), "0.99");
            if (withUnpricedHolding) {
                unpriced = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("No Price"), QStringLiteral("NOP"), QString(), usd,
                                                                     false, QString(), moc(), &error);
                ASSERT_TRUE(unpriced);
                // The trade's own price of 50 is not a quoted price. No call to price() follows
                // for this security, and the test using it expects no price at all.
                trade(ORVCAccountingBaseTypeBuy, investmentSummaryLocal(2026, 5, 1), "Buy unpriced", {brokerage, unpriced, "2", "50"});
            }
            brokerageID = brokerage->uniqueID();
            // run() works in a context of its own made from the document's engine, so the book has
            // to be committed before a run can count on seeing it.
            ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
        });
    }

    // Adds one closing price to a security. The price history is looked up by the security's ID
    // and created on first use, so a second call extends the same history. It works on the book's
    // context and is called from inside perform().
    void price(const std::shared_ptr<ORVCAccountingSecurity>& security, const orv::Date& date, const char* close)
    {
        auto history = ORVCAccountingSecurityPriceItem::securityPriceItemForId(security->uniqueID(), *moc());
        if (!history)
            history = ORVCAccountingSecurityPriceItem::insertNewSecurityPriceItemWithId(security->uniqueID(), moc());
        ASSERT_TRUE(history);
        // Only the close is given. The other optional figures are left absent instead of being
        // filled with zeros.
        history->setSecurityPrice(0, std::nullopt, ORVCAccountingPriceValue(ORVFAmount(investmentSummaryDec(close))), std::nullopt,
                                  std::nullopt, std::nullopt, std::nullopt, std::nullopt, date);
    }

    // Runs the monthly calculation for the saved brokerage and returns its result. The context
    // must be set before start(), and the work must be done when start() returns, because the
    // result and the recorder are read straight afterwards.
    QVariant run(const std::shared_ptr<InvestmentSummaryRecorder>& recorder)
    {
        const auto operation =
            ORVPrimaryAccountInvestmentSummaryAspectOperation::makeMonthly(brokerageID, investmentSummaryNow, orv::Calendar(), recorder);
        // The private-queue context is separate from the one the book is edited in, so changes not
        // yet committed there are not what this run is meant to test.
        operation->setParentContext(
            document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
        operation->start();
        return operation->operationResult();
    }

    // Set while the book is filled. The unpriced security stays null unless it was asked for.
    std::shared_ptr<ORVCAccountingSecurity> bond, sold, unpriced;
    QString brokerageID;
};

TEST(InvestmentSummaryOperationTests, RatesWithinTheBoundsAreKept)
{
    struct Case {
        const char* rate;
        std::optional<double> kept;
    };
    const Case cases[] = {{"10", 10.0}, {"-10", -10.0}, {"10.000001", std::nullopt}, {"-10.5", std::nullopt}, {"0.07", 0.07}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.rate);
        EXPECT_EQ(ORVPrimaryAccountInvestmentSummaryAspectOperation::boundedIRR(investmentSummaryDec(item.rate)), item.kept);
    }
    // No rate in, no rate out: an absent rate must not turn into zero.
    EXPECT_EQ(ORVPrimaryAccountInvestmentSummaryAspectOperation::boundedIRR(std::nullopt), std::nullopt);
}

// A bar lies between two dates, so 25 bars need 26 dates.
TEST(InvestmentSummaryOperationTests, TheMonthlyRunHasTwentySixDatesForTwentyFiveBars)
{
    const orv::Calendar calendar;
    // The dates follow from the present and the calendar, so an empty account ID and no consumer
    // are enough. The operation is never started.
    const auto operation = ORVPrimaryAccountInvestmentSummaryAspectOperation::makeMonthly(QString(), investmentSummaryNow, calendar, {});
    const QList<orv::Date> dates = operation->barDates(calendar);
    ASSERT_EQ(dates.size(), 26);
    // Twenty-four months back from December 2026, moved to the midnight that starts the month.
    EXPECT_EQ(dates.first(), investmentSummaryLocal(2024, 12, 1, 0));
    EXPECT_EQ(dates.at(1), investmentSummaryLocal(2025, 1, 1, 0));
    // The range runs to the end of the current month, so the last date lies after the present
    // moment of 12 December.
    EXPECT_EQ(dates.last(), investmentSummaryLocal(2027, 1, 1, 0));
    EXPECT_EQ(operation->endDate(), dates.last());
}

// The main run over the shared book: first the order of the callbacks, then the two rows, the
// totals, the deposits and the bars.
TEST_F(InvestmentSummaryBook, HoldingsTotalsDepositsAndBarsInOrder)
{
    fill(false);
    const auto recorder = std::make_shared<InvestmentSummaryRecorder>();
    EXPECT_EQ(run(recorder), QVariant(true));
    // Removing duplicates keeps the first of each kind, so this checks the order in which the
    // kinds first appear. How many bars came is checked separately.
    QStringList kinds = recorder->calls;
    kinds.removeDuplicates();
    EXPECT_EQ(kinds, (QStringList{"holding", "totals", "deposits", "bar", "finish YES"}));
    EXPECT_EQ(recorder->bars.size(), 25);

    // Asserted because both rows are read by position below.
    ASSERT_EQ(recorder->holdings.size(), 2) << "the sold-out security has no row";
    const ORVPrimaryAccountInvestmentHolding& acmeRow = recorder->holdings.at(0);
    EXPECT_EQ(acmeRow.symbol, QStringLiteral("ACME"));
    EXPECT_EQ(acmeRow.shares, investmentSummaryDec("10"));
    EXPECT_EQ(acmeRow.price, std::optional<orv::Decimal>(investmentSummaryDec("12")));
    EXPECT_EQ(acmeRow.priceChange, std::optional<orv::Decimal>(investmentSummaryDec("1")));
    // 10 shares at the latest close of 12.
    EXPECT_EQ(acmeRow.marketValue, investmentSummaryDec("120"));
    // 10 shares bought at 10. absolute() keeps the sign of the cost out of this check.
    EXPECT_EQ(acmeRow.cost.absolute(), investmentSummaryDec("100"));

    const ORVPrimaryAccountInvestmentHolding& bondRow = recorder->holdings.at(1);
    // The shown price is 0.99 x 100 = 99, but the change stays at 0.99 - 0.97 = 0.02 and is not
    // scaled along with it.
    EXPECT_EQ(bondRow.price, std::optional<orv::Decimal>(investmentSummaryDec("99"))) << "a bond's price is shown per hundred";
    EXPECT_EQ(bondRow.priceChange, std::optional<orv::Decimal>(investmentSummaryDec("0.02"))) << "from the raw prices";

    ASSERT_TRUE(recorder->totals);
    // 120 + 4950 = 5070. The security sold out adds nothing.
    EXPECT_EQ(recorder->totals->totalMarketValue, acmeRow.marketValue + bondRow.marketValue);
    // 5 bonds x 0.99 x 1,000 = 4950. Taking the shown price of 99 instead would give a different
    // value.
    EXPECT_EQ(bondRow.marketValue, investmentSummaryDec("4950")) << "the raw price 0.99 of a bond of 1,000";
    // Asked for as presence only; the figure of a rate is checked in the currency test.
    EXPECT_TRUE(acmeRow.irr && bondRow.irr);
    EXPECT_TRUE(recorder->totals->irr) << "every held security has a price";
    EXPECT_FALSE(recorder->totals->goalReserve) << "no goals";
    // Had the sale's 120 been taken for a deposit, this would read 10120.
    EXPECT_EQ(recorder->deposits, std::optional<orv::Decimal>(investmentSummaryDec("10000"))) << "the sale's cash carries security data";

    // The bar of the current month holds the securities' value and the cash left.
    ASSERT_GE(recorder->bars.size(), 1) << "the bars, the current month last";
    const ORVPrimaryAccountInvestmentBarItem& last = recorder->bars.last();
    // Cash above zero goes wholly to the asset side, which is why the liability below is zero.
    EXPECT_EQ(last.cashAsset, recorder->totals->cashBalance);
    EXPECT_EQ(last.cashLiability, investmentSummaryDec("0"));
    EXPECT_GT(last.securityAsset.toDouble(), 0.0);
    // The first purchase in this book is dated 1 February 2026, more than a year after the first
    // bar.
    EXPECT_EQ(recorder->bars.first().securityAsset, investmentSummaryDec("0")) << "nothing was held in December 2024";
}

// The uncleared total and count and the cleared balance, read from the saved document, follow
// what is cleared; a run from a context with unsaved changes counts them too.
TEST_F(InvestmentSummaryBook, UnclearedTotalsFollowTheClearedLineItemsAndUnsavedChangesCount)
{
    fill(false);
    // Three runs follow, each with a recorder of its own, so the later figures can be compared
    // with the earlier ones.
    const auto saved = std::make_shared<InvestmentSummaryRecorder>();
    EXPECT_EQ(run(saved), QVariant(true));
    ASSERT_TRUE(saved->totals && saved->totals->unclearedBalance);
    EXPECT_EQ(saved->totals->numberOfUnclearedLineItems, 5u) << "the deposit and four trades, none cleared";
    // With nothing cleared, the uncleared part is the whole cash balance.
    EXPECT_EQ(*saved->totals->unclearedBalance, saved->totals->cashBalance);
    EXPECT_EQ(saved->totals->clearedBalance, investmentSummaryDec("0"));

    perform([&] {
        std::shared_ptr<ORVCAccountingLineItem> deposit;
        // The deposit is found by its title among the account's line items. The cast passes over
        // entries of another kind, and an entry without a transaction is skipped before its title
        // is read.
        for (const auto& object : brokerage->lineItems())
            if (const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
                if (lineItem->transaction() && lineItem->transaction()->title() == QStringLiteral("Cash in"))
                    deposit = lineItem;
        ASSERT_TRUE(deposit);
        orv::Error error;
        ASSERT_TRUE(deposit->setCleared(true, &error));
        // Committed so that the next run, which reads through a fresh context, sees the cleared
        // mark.
        ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    const auto cleared = std::make_shared<InvestmentSummaryRecorder>();
    EXPECT_EQ(run(cleared), QVariant(true));
    ASSERT_TRUE(cleared->totals && cleared->totals->unclearedBalance);
    // The deposit has left the count and the four trades remain.
    EXPECT_EQ(cleared->totals->numberOfUnclearedLineItems, 4u);
    // Cleared and uncleared add up to the cash balance: with the deposit's 10000 cleared, what is
    // left comes from the trades.
    EXPECT_EQ(*cleared->totals->unclearedBalance, cleared->totals->cashBalance - investmentSummaryDec("10000"));
    EXPECT_EQ(cleared->totals->clearedBalance, investmentSummaryDec("10000"));

    // A deposit booked and not yet saved, in the context the run starts from.
    perform([&] { book(ORVCAccountingBaseTypeDeposit, investmentSummaryLocal(2026, 8, 1), "Unsaved", {{brokerage, "500"}}); });
    const auto unsaved = std::make_shared<InvestmentSummaryRecorder>();
    const auto operation =
        ORVPrimaryAccountInvestmentSummaryAspectOperation::makeMonthly(brokerageID, investmentSummaryNow, orv::Calendar(), unsaved);
    // run() is not used here because it makes a new context from the engine. This run gets the
    // book's own context, the one holding the unsaved deposit.
    operation->setParentContext(context);
    operation->start();
    EXPECT_EQ(operation->operationResult(), QVariant(true));
    ASSERT_TRUE(unsaved->totals && unsaved->totals->unclearedBalance);
    // The four trades and the new deposit. The one cleared before stays out.
    EXPECT_EQ(unsaved->totals->numberOfUnclearedLineItems, 5u);
    EXPECT_EQ(*unsaved->totals->unclearedBalance, *cleared->totals->unclearedBalance + investmentSummaryDec("500"));
    // The saved 10000 and the unsaved 500.
    EXPECT_EQ(unsaved->deposits, std::optional<orv::Decimal>(investmentSummaryDec("10500")));
}

// One held security without a price is enough to leave the account without a rate, since the value
// it should be measured by is not known.
TEST_F(InvestmentSummaryBook, AHoldingWithoutPriceIsWorthNothingAndLeavesTheAccountRateUnknown)
{
    fill(true);
    const auto recorder = std::make_shared<InvestmentSummaryRecorder>();
    EXPECT_EQ(run(recorder), QVariant(true));
    ASSERT_EQ(recorder->holdings.size(), 3);
    // The third row, added by the flag. 2 shares were bought at 50, yet the value is 0: the cost
    // does not stand in for a missing price.
    const ORVPrimaryAccountInvestmentHolding& row = recorder->holdings.at(2);
    EXPECT_EQ(row.symbol, QStringLiteral("NOP"));
    EXPECT_FALSE(row.price);
    EXPECT_FALSE(row.priceChange);
    EXPECT_EQ(row.marketValue, investmentSummaryDec("0"));
    ASSERT_TRUE(recorder->totals);
    // The rate is left out altogether; it is not worked out from the two priced holdings alone.
    EXPECT_FALSE(recorder->totals->irr);
}

TEST_F(InvestmentSummaryBook, ASecurityInAnotherCurrencyIsShownInTheAccountsCurrency)
{
    // BRIO is priced in euros (11 then 12; the stored rate is 1.1 into dollars), its twin TWIN in
    // dollars at the same prices in dollars (12.1 then 13.2); both bought for 110 dollars in the
    // dollar brokerage on the same day.
    std::shared_ptr<ORVCAccountingSecurity> brio, twin;
    // Fills the book by itself instead of calling fill(), so the two twins are the only holdings
    // and the totals can be checked exactly.
    perform([&] {
        orv::Error error;
        brio = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Brio Fund"), QStringLiteral("BRIO"), QString(), eur, false,
                                                         QString(), moc(), &error);
        twin = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Twin Fund"), QStringLiteral("TWIN"), QString(), usd, false,
                                                         QString(), moc(), &error);
        ASSERT_TRUE(brio && twin) << error.debugDescription().toStdString();
        book(ORVCAccountingBaseTypeDeposit, investmentSummaryLocal(2026, 1, 15), "Cash in", {{brokerage, "1000"}});
        // The trades are in the brokerage's dollars: 10 x 11 = 110 for both. The euros come in
        // through Brio's quoted prices alone.
        trade(ORVCAccountingBaseTypeBuy, investmentSummaryLocal(2026, 3, 1), "Buy Brio", {brokerage, brio, "10", "11"});
        trade(ORVCAccountingBaseTypeBuy, investmentSummaryLocal(2026, 3, 1), "Buy Twin", {brokerage, twin, "10", "11"});
        price(brio, investmentSummaryLocal(2026, 12, 11), "11");
        price(brio, investmentSummaryLocal(2026, 12, 12), "12");
        price(twin, investmentSummaryLocal(2026, 12, 11), "12.1");
        price(twin, investmentSummaryLocal(2026, 12, 12), "13.2");
        // The rate of 1.1 leads from euros to dollars and is dated 1 January 2026, ahead of the
        // purchases and of the prices it has to convert.
        const auto rates = orvcExchangeRateContextExtension(*context);
        ASSERT_TRUE(rates
                    && rates->setExchangeRate(investmentSummaryDec("1.1"), eur->uniqueId(), usd->uniqueId(), std::nullopt, 0, true,
                                              investmentSummaryLocal(2026, 1, 1)));
        brokerageID = brokerage->uniqueID();
        ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    const auto recorder = std::make_shared<InvestmentSummaryRecorder>();
    EXPECT_EQ(run(recorder), QVariant(true));
    ASSERT_EQ(recorder->holdings.size(), 2);
    // Looks a row up by symbol, so the test does not depend on the order of the rows. ASSERT
    // cannot be used in a lambda that returns a value; a missing row is recorded as a failure and
    // an empty holding is returned, so the test carries on.
    const auto found = [&](const char* symbol) {
        for (const ORVPrimaryAccountInvestmentHolding& holding : recorder->holdings)
            if (holding.symbol == QLatin1String(symbol))
                return holding;
        ADD_FAILURE() << "no row for " << symbol;
        return ORVPrimaryAccountInvestmentHolding();
    };
    const ORVPrimaryAccountInvestmentHolding brioRow = found("BRIO");
    const ORVPrimaryAccountInvestmentHolding twinRow = found("TWIN");
    // 10 × 12 euros at 1.1; taken as dollars the row read 120 with a price of 12.
    EXPECT_EQ(brioRow.marketValue, investmentSummaryDec("132"));
    // Price and change are both converted: 12 x 1.1 = 13.2 and (12 - 11) x 1.1 = 1.1.
    EXPECT_EQ(brioRow.price, std::optional<orv::Decimal>(investmentSummaryDec("13.2")));
    EXPECT_EQ(brioRow.priceChange, std::optional<orv::Decimal>(investmentSummaryDec("1.1")));
    EXPECT_EQ(brioRow.cost.absolute(), investmentSummaryDec("110"));
    // The euro holding reads as its dollar twin, its rate of return included.
    EXPECT_EQ(brioRow.marketValue, twinRow.marketValue);
    EXPECT_EQ(brioRow.price, twinRow.price);
    EXPECT_EQ(brioRow.priceChange, twinRow.priceChange);
    // Both rates are dereferenced next, so they must be present. The growth is 132 / 110 = 1.2 in
    // less than a year, which makes the yearly rate higher than 20%, about 24.5%.
    ASSERT_TRUE(brioRow.irr && twinRow.irr);
    EXPECT_NEAR(*brioRow.irr, *twinRow.irr, 1e-9);
    // 110 grown to 132 over the 304 whole days from the purchase to the last day of the range.
    EXPECT_NEAR(*brioRow.irr, std::pow(1.2, 365.2625 / 304.0) - 1.0, 1e-6);
    ASSERT_TRUE(recorder->totals);
    // 132 for each of the twins.
    EXPECT_EQ(recorder->totals->totalMarketValue, investmentSummaryDec("264"));
    ASSERT_GE(recorder->bars.size(), 1) << "the bars, the current month last";
    EXPECT_EQ(recorder->bars.last().securityAsset, recorder->totals->totalMarketValue) << "the bars value holdings alike";
}

// The recorder cancels from inside the first holding's callback. The book has two holdings, but
// the second is not delivered. The consumer is still told once that the run ended, with NO, and
// the result is false.
TEST_F(InvestmentSummaryBook, CancellingDuringTheHoldingsEndsWithoutTotalsDepositsOrBars)
{
    fill(false);
    const auto recorder = std::make_shared<InvestmentSummaryRecorder>();
    recorder->cancelAtHolding = true;
    EXPECT_EQ(run(recorder), QVariant(false));
    // Compared without removing duplicates, so a second holding or a second finish would fail.
    EXPECT_EQ(recorder->calls, (QStringList{"holding", "finish NO"}));
}

// Runs the book twice, with and without the security that was bought and sold again, and expects
// the account's rate to move although the rows stay the same in number.
TEST_F(InvestmentSummaryBook, TheAccountsRateCountsTheFlowsOfASecuritySoldOut)
{
    fill(false);
    const auto recorder = std::make_shared<InvestmentSummaryRecorder>();
    EXPECT_EQ(run(recorder), QVariant(true));
    ASSERT_TRUE(recorder->totals && recorder->totals->irr);
    // Kept as a plain number for the comparison after the second run.
    const double withSale = *recorder->totals->irr;
    // The same book without the sold-out security's buy and sale: the account's rate changes,
    // though neither run has a row for it.
    perform([&] {
        orv::Error error;
        // The absent dates leave the range open at both ends. The function takes a primary
        // account, hence the cast from the brokerage's more general type.
        for (const auto& lineItem : orderedLineItemsBetweenStartDate(*std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(brokerage),
                                                                     std::nullopt, std::nullopt, std::nullopt, false)) {
            const auto transaction = lineItem ? lineItem->transaction() : nullptr;
            // Matches "Buy out" and "Sell out" by their ending. The space before "out" is part of
            // the test, and no other title in this book ends that way.
            if (transaction && transaction->title().endsWith(QStringLiteral(" out"))) {
                ASSERT_TRUE(deleteTransaction(*context, transaction, &error)) << error.debugDescription().toStdString();
            }
        }
        // The second run reads through a fresh context, so the deletions must be committed first.
        ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    const auto without = std::make_shared<InvestmentSummaryRecorder>();
    EXPECT_EQ(run(without), QVariant(true));
    // Two rows in both runs: the sold-out security had none to lose.
    EXPECT_EQ(without->holdings.size(), recorder->holdings.size());
    ASSERT_TRUE(without->totals && without->totals->irr);
    // The deleted flows were 100 paid and 120 received. The margin keeps rounding in the rate from
    // passing for a difference.
    EXPECT_GT(std::abs(*without->totals->irr - withSale), 1e-6) << "the sale's gain of 20 counted";
}

// Covers two rules with one book: value brought in along with a trade counts as a deposit, and the
// account's class decides whether the bars carry security values.
TEST_F(InvestmentSummaryBook, ValueTransferredInCountsAsADepositAndTheSubtypeDecidesTheSecurityValues)
{
    fill(false);
    perform([&] {
        // Bought with money transferred in from elsewhere: the trade's amount is -50.
        trade(ORVCAccountingBaseTypeBuy, investmentSummaryLocal(2026, 7, 1), "Bought from outside",
              {brokerage, acme, "5", "10", nullptr, 2});
        orv::Error error;
        ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    const auto recorder = std::make_shared<InvestmentSummaryRecorder>();
    EXPECT_EQ(run(recorder), QVariant(true));
    // 10000 + 50. The purchase of 5 shares at 10 was paid from elsewhere, so its amount counts as
    // money put into the account.
    EXPECT_EQ(recorder->deposits, std::optional<orv::Decimal>(investmentSummaryDec("10050")))
        << "the cash paid in and the 50 transferred in";
    ASSERT_EQ(recorder->bars.size(), 25);
    EXPECT_GT(recorder->bars.last().securityAsset.toDouble(), 0.0);

    // The same account as a plain asset: its bars hold no security values.
    perform([&] {
        orv::Error error;
        // Only the class changes and the trades stay booked, so any difference in the bars comes
        // from the class.
        ASSERT_TRUE(brokerage->setAccountClass(ORVCAccountClassAsset, &error));
        ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    const auto plain = std::make_shared<InvestmentSummaryRecorder>();
    EXPECT_EQ(run(plain), QVariant(true));
    ASSERT_EQ(plain->bars.size(), 25);
    // Checks all 25 bars, since a single month with a security value would break the rule.
    for (const ORVPrimaryAccountInvestmentBarItem& bar : plain->bars) {
        EXPECT_EQ(bar.securityAsset, investmentSummaryDec("0"));
        EXPECT_EQ(bar.securityLiability, investmentSummaryDec("0"));
    }
    // Changing the class must not move the cash: the last bar shows the same amount before and
    // after.
    EXPECT_EQ(plain->bars.last().cashAsset, recorder->bars.last().cashAsset) << "the cash stays";
}

// Groups plain holdings without a book or a run. Groups are ordered by code, and cash is added as
// a last group when there is some.
TEST(InvestmentSummaryOperationTests, HoldingsGroupByTypeAndRiskInCodeOrderWithCashLast)
{
    // Fills in just what the grouping uses: ID, type, risk and value.
    const auto holding = [](const char* id, qint64 type, qint64 risk, const char* value) {
        ORVPrimaryAccountInvestmentHolding made;
        made.securityID = QString::fromLatin1(id);
        made.securityType = type;
        made.securityRisk = risk;
        made.marketValue = investmentSummaryDec(value);
        return made;
    };
    // The list starts with type 3, so the expected order 1, 3 cannot be the order of the input.
    // Two holdings share type 1, while the three risks all differ.
    const QList<ORVPrimaryAccountInvestmentHolding> holdings{holding("bond", 3, 1, "50"), holding("acme", 1, 2, "100"),
                                                             holding("beta", 1, 3, "30")};
    using Group = ORVPrimaryAccountAspectSecurityByRiskTypeSummary;
    const auto byType = Group::groups(holdings, investmentSummaryDec("20"), Group::Grouping::SecurityType);
    ASSERT_EQ(byType.size(), 3);
    EXPECT_EQ(byType.at(0).code, 1);
    // Acme's 100 and beta's 30 are summed into one group, which keeps the IDs of both.
    EXPECT_EQ(byType.at(0).amount, investmentSummaryDec("130"));
    EXPECT_EQ(byType.at(0).securityIDs, (QSet<QString>{"acme", "beta"}));
    EXPECT_EQ(byType.at(1).code, 3);
    EXPECT_TRUE(byType.at(2).isCash()) << "cash comes last";
    EXPECT_EQ(byType.at(2).amount, investmentSummaryDec("20"));
    // The share is a fraction of everything, cash included: 130 / (130 + 50 + 20) = 0.65.
    EXPECT_NEAR(Group::share(byType, 0), 0.65, 1e-6);

    // The same holdings by risk give one group for each of the codes 1, 2 and 3. With zero cash,
    // the last group is a real one.
    const auto byRisk = Group::groups(holdings, investmentSummaryDec("0"), Group::Grouping::RiskType);
    ASSERT_EQ(byRisk.size(), 3) << "no cash group without cash";
    EXPECT_EQ(byRisk.at(0).code, 1);
    EXPECT_EQ(byRisk.at(2).code, 3);
    EXPECT_FALSE(byRisk.last().isCash());
}

} // namespace
