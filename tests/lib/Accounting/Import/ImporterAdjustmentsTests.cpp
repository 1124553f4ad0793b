/*
 * Checks the transactions the importer writes to bring an account's share counts and cash balance
 * in line with what the data source reports. Most tests set the importer's account by hand and
 * call adjustValuesOnDate directly, without an import run, then read the result through
 * adjustmentsIn and heldShares. HeldPositions supplies the common starting point for the
 * investment tests. Share differences are settled the day before the given date; the balance goes
 * on that same day, or one day earlier when a security had to be adjusted.
 */
#include "lib/Accounting/Import/ImportTestSupport.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"

#include <algorithm>

using namespace importtest;

namespace {

// One day in seconds, the unit that addTimeInterval takes.
constexpr double kAdjustmentsDay = 86400.0;

// One adjustment transaction as the tests read it.
struct AdjustmentRow {
    // Stays 0 when the transaction has no type.
    qint64 baseType = 0;
    orv::Date date;
    QString title;
    QString note;
    orv::Decimal accountAmount;
    // Empty when the line item has no investment data, as with a balance adjustment in a cash
    // account.
    ORVFAmount shares;
    ORVCAccountingSecurityRef security;
    ORVCAccountingLineItemSourceRef source;
};

// The adjustments in the account, oldest first.
QList<AdjustmentRow> adjustmentsIn(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account)
{
    // Only transactions flagged as adjustments are taken, so the purchases and cash transactions
    // that a test books itself do not show up in the rows.
    QList<AdjustmentRow> rows;
    for (const auto& object : account->lineItems()) {
        const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
        const auto transaction = lineItem ? lineItem->transaction() : nullptr;
        if (!transaction || !transaction->adjustment())
            continue;
        const auto data = investmenttest::Portfolio::dataOf(lineItem);
        rows.append({transaction->transactionType() ? transaction->transactionType()->baseType() : 0, *transaction->date(),
                     transaction->title(), transaction->note(), lineItem->accountAmount(), data ? data->shares() : std::nullopt,
                     data ? data->security() : nullptr, lineItem->sourceForType(kORVCAccountingLineItemSourceAdjustment)});
    }
    // Rows of the same date have no fixed order, so tests pick a row by its index only where the
    // dates differ or there is a single row.
    std::sort(rows.begin(), rows.end(), [](const AdjustmentRow& a, const AdjustmentRow& b) { return a.date < b.date; });
    return rows;
}

orv::Decimal heldShares(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, const ORVCAccountingSecurityRef& security)
{
    // A new portfolio is built at each call, so the count includes adjustments written just
    // before.
    const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
    (void)portfolio->orderedSecurityItems();
    const auto item = portfolio->securityItemForSecurity(security, false);
    // A security without an item in the portfolio counts as zero shares, so a position that was
    // emptied reads as 0 either way.
    return item ? item->numberOfSharesOnDate(std::nullopt, true) : orv::Decimal();
}

// An investment account holding 60 Acme and 30 Bolt (bought on days 5 and 6 at 10), ready for
// adjustments after an import whose oldest transaction is on day 20.
struct HeldPositions {
    // The purchases cost 60 × 10 + 30 × 10 = 900 and leave the account's cash at -900, the figure
    // the balance tests start from. The account and the spec are set here because no import run
    // does it for them.
    explicit HeldPositions(ImportBook& book)
    {
        acme = book.security("Acme", "ACME", book.usd);
        bolt = book.security("Bolt", "BOLT", book.usd);
        book.book(book.brokerage, acme, {.baseType = 100, .day = 5, .shares = "60", .price = "10"});
        book.book(book.brokerage, bolt, {.baseType = 100, .day = 6, .shares = "30", .price = "10"});
        book.importer->setPrimaryAccount(book.investment());
        book.importer->setAccountSpec(ORVCAccountingImportAccountSpec::makeWithAccount(*book.investment(), {}));
    }

    ORVCAccountingSecurityRef acme, bolt;
};

} // namespace

TEST(ImporterAdjustments, MoreSharesReportedThanHeldAreBoughtInADayEarlier)
{
    ImportBook book;
    book.perform([&] {
        const HeldPositions held(book);
        // Acme is reported with 100 shares against 60 held, so 40 are missing. Bolt matches its 30
        // and needs nothing.
        book.source->holdings = QList<ORVCAccountingImportObject>{
            ScriptedImportDataSource::holding(
                {.security = held.acme, .shares = dec("100"), .price = dec("12"), .priceDate = noonOfDay(19)}),
            ScriptedImportDataSource::holding({.security = held.bolt, .shares = dec("30"), .price = dec("11"), .priceDate = noonOfDay(19)}),
        };
        book.source->expectedBalance = dec("1000");
        book.importer->adjustValuesOnDate(noonOfDay(20), true);

        const auto rows = adjustmentsIn(book.investment());
        ASSERT_EQ(rows.size(), 2);
        // The rows are sorted by date, so the balance adjustment of day 18 is first and the
        // security adjustment of day 19 second.
        const auto& security = rows[1];
        EXPECT_EQ(security.baseType, 100);
        EXPECT_EQ(security.date, noonOfDay(19));
        EXPECT_EQ(security.note, QStringLiteral("SECURITY ADJUSTMENT"));
        EXPECT_EQ(security.security, held.acme);
        EXPECT_EQ(security.shares, dec("40"));
        EXPECT_EQ(security.accountAmount, dec("0")) << "no cash moves";
        ASSERT_TRUE(security.source);
        EXPECT_EQ(security.source->amount(), dec("40"));
        EXPECT_EQ(security.source->details(), QStringLiteral("Security Adjustment"));
        EXPECT_EQ(security.source->date(), noonOfDay(19));

        // The purchases cost 900; the balance is brought to 1,000 two days before the import.
        const auto& balance = rows[0];
        EXPECT_EQ(balance.baseType, 1);
        EXPECT_EQ(balance.date, noonOfDay(18));
        EXPECT_EQ(balance.title, QStringLiteral("STARTING BALANCE"));
        EXPECT_EQ(balance.note, QStringLiteral("BALANCE ADJUSTMENT"));
        // Going from -900 to 1,000 takes 1,900. The 40 added shares cost nothing; charged at the
        // reported price of 12 they would have called for another 480.
        EXPECT_EQ(balance.accountAmount, dec("1900"));
        ASSERT_TRUE(balance.source);
        EXPECT_EQ(balance.source->details(), QStringLiteral("Balance Adjustment"));
        EXPECT_EQ(balance.source->amount(), dec("1900"));

        EXPECT_EQ(heldShares(book.investment(), held.acme), dec("100"));
        EXPECT_EQ(heldShares(book.investment(), held.bolt), dec("30"));
    });
}

TEST(ImporterAdjustments, ASecurityNoLongerReportedIsTakenOut)
{
    ImportBook book;
    book.perform([&] {
        const HeldPositions held(book);
        // Bolt is not in the list, which counts as zero shares reported: 0 - 30 = -30. The entry
        // without a security is passed over and does not disturb the others.
        book.source->holdings = QList<ORVCAccountingImportObject>{
            ScriptedImportDataSource::holding({.security = held.acme, .shares = dec("60"), .price = dec("12"), .priceDate = noonOfDay(19)}),
            ScriptedImportDataSource::holding({.shares = dec("5")}), // no security: skipped
        };
        book.importer->adjustValuesOnDate(noonOfDay(20), true);
        const auto rows = adjustmentsIn(book.investment());
        ASSERT_EQ(rows.size(), 1) << "no expected balance, no balance adjustment";
        // Shares are taken out with base type 104 and a negative count, where the opposite case
        // uses 100 and a positive one.
        EXPECT_EQ(rows[0].baseType, 104);
        EXPECT_EQ(rows[0].security, held.bolt);
        EXPECT_EQ(rows[0].shares, dec("-30"));
        EXPECT_EQ(rows[0].source->amount(), dec("-30"));
        EXPECT_EQ(rows[0].date, noonOfDay(19));
        EXPECT_EQ(heldShares(book.investment(), held.bolt), dec("0"));
        EXPECT_EQ(heldShares(book.investment(), held.acme), dec("60"));
    });
}

TEST(ImporterAdjustments, MatchingHoldingsLeaveTheBalanceOneDayBefore)
{
    ImportBook book;
    book.perform([&] {
        const HeldPositions held(book);
        // Listed in the reverse order of the purchases: holdings are matched by their security and
        // not by their position.
        book.source->holdings = QList<ORVCAccountingImportObject>{
            ScriptedImportDataSource::holding({.security = held.bolt, .shares = dec("30"), .price = dec("11"), .priceDate = noonOfDay(19)}),
            ScriptedImportDataSource::holding({.security = held.acme, .shares = dec("60"), .price = dec("12"), .priceDate = noonOfDay(19)}),
        };
        book.source->expectedBalance = dec("-800");
        book.importer->adjustValuesOnDate(noonOfDay(20), true);
        const auto rows = adjustmentsIn(book.investment());
        // The purchases left -900; no security needed adjusting, so the balance lies one day back.
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].baseType, 1);
        // From -900 to -800 is 100.
        EXPECT_EQ(rows[0].accountAmount, dec("100"));
        EXPECT_EQ(rows[0].date, noonOfDay(19));
        // The data source is asked for the security of each of the two holdings just once.
        EXPECT_EQ(book.source->count(QStringLiteral("securityForHolding")), 2);
    });
}

TEST(ImporterAdjustments, NoHoldingsSkipTheStepAndAnEmptyListEmptiesTheAccount)
{
    // An unset list means that the source has nothing to say about holdings, so the positions are
    // kept. An empty list states that nothing is held, so both positions are taken out.
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "an empty list" : "no holdings");
        ImportBook book;
        book.perform([&] {
            const HeldPositions held(book);
            if (empty)
                book.source->holdings = QList<ORVCAccountingImportObject>{};
            book.importer->adjustValuesOnDate(noonOfDay(20), true);
            const auto rows = adjustmentsIn(book.investment());
            if (!empty) {
                EXPECT_TRUE(rows.isEmpty());
                EXPECT_EQ(heldShares(book.investment(), held.acme), dec("60"));
                // Leaves only the function given to perform; the loop goes on with the empty list.
                return;
            }
            ASSERT_EQ(rows.size(), 2);
            for (const auto& row : rows) {
                EXPECT_EQ(row.baseType, 104);
                EXPECT_EQ(row.date, noonOfDay(19));
            }
            EXPECT_EQ(heldShares(book.investment(), held.acme), dec("0"));
            EXPECT_EQ(heldShares(book.investment(), held.bolt), dec("0"));
        });
    }
}

TEST(ImporterAdjustments, WithoutHoldingsTheHoldingsAreNotAsked)
{
    ImportBook book;
    book.perform([&] {
        const HeldPositions held(book);
        // With 100 reported against 60 held, this would lead to a purchase of 40 if the holdings
        // were asked for. That makes the empty result below meaningful.
        book.source->holdings = QList<ORVCAccountingImportObject>{ScriptedImportDataSource::holding(
            {.security = held.acme, .shares = dec("100"), .price = dec("12"), .priceDate = noonOfDay(19)})};
        book.importer->adjustValuesOnDate(noonOfDay(20), false);
        EXPECT_EQ(book.source->count(QStringLiteral("holdingsForAccountSpec")), 0);
        EXPECT_TRUE(adjustmentsIn(book.investment()).isEmpty());
    });
}

TEST(ImporterAdjustments, HoldingPricesAreRecordedAsStored)
{
    ImportBook book;
    book.perform([&] {
        const HeldPositions held(book);
        // The type has to be set before the adjustment, because it decides how the reported price
        // is stored.
        ASSERT_TRUE(held.bolt->setSecurityType(ORVCAccountingSecurity::BondType));
        book.source->holdings = QList<ORVCAccountingImportObject>{
            ScriptedImportDataSource::holding({.security = held.acme, .shares = dec("60"), .price = dec("12"), .priceDate = noonOfDay(19)}),
            ScriptedImportDataSource::holding(
                {.security = held.bolt, .shares = dec("30"), .price = dec("98.5"), .priceDate = noonOfDay(19)}),
        };
        book.importer->adjustValuesOnDate(noonOfDay(20), true);
        const auto extension = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*book.context);
        // Gives an empty value when there is no price history or no price for the day, so a
        // missing price fails the comparison instead of ending the test run.
        const auto close = [&](const ORVCAccountingSecurityRef& security) -> ORVFAmount {
            const auto history = extension->findSecurityPriceItemForId(security->uniqueID(), false);
            const auto price = history ? history->securityPriceForDate(noonOfDay(19), true) : nullptr;
            return price ? price->closePrice() : std::nullopt;
        };
        // Share counts match and no adjustment is needed, yet the prices are still recorded. The
        // price of 12 is stored unchanged, while the bond's 98.5 is divided by 100.
        EXPECT_EQ(close(held.acme), dec("12"));
        EXPECT_EQ(close(held.bolt), dec("0.985")) << "a bond's price is stored as a fraction of par";
    });
}

TEST(ImporterAdjustments, TheBalanceTakesPendingTransactionsIntoAccount)
{
    // The adjustment is the expected balance plus the pending total minus the 900 held: 1,000 + 50
    // - 900 = 150, 850 + 50 - 900 = 0 and 800 - 900 = -100. An increase is written with base type
    // 1, a decrease with 2, and a difference of zero writes nothing.
    const struct {
        const char* expected;
        const char* pending;
        qint64 baseType; // 0: no adjustment
        const char* adjustment;
    } cases[] = {
        {"1000.00", "50.00", 1, "150.00"},
        {"850.00", "50.00", 0, nullptr},
        {"800.00", nullptr, 2, "-100.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        ImportBook book;
        book.perform([&] {
            book.cashTransaction(book.cash(), 1, 3, "900.00");
            book.importer->setPrimaryAccount(book.cash());
            book.importer->setAccountSpec(ORVCAccountingImportAccountSpec::makeWithAccount(*book.cash(), {}));
            // A run adds up this total from its pending rows; here it is set by hand. The case
            // without one counts as zero.
            book.importer->setPendingTransactionTotal(amount(c.pending));
            book.source->expectedBalance = dec(c.expected);
            book.importer->adjustValuesOnDate(noonOfDay(20), true);
            const auto rows = adjustmentsIn(book.cash());
            if (!c.baseType) {
                EXPECT_TRUE(rows.isEmpty());
                return;
            }
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(rows[0].baseType, c.baseType);
            EXPECT_EQ(rows[0].accountAmount, dec(c.adjustment));
            EXPECT_EQ(rows[0].title, QStringLiteral("STARTING BALANCE"));
            EXPECT_EQ(rows[0].date, noonOfDay(19)) << "no holdings: one day before";
            EXPECT_EQ(rows[0].source->amount(), dec(c.adjustment));
        });
    }
}

TEST(ImporterAdjustments, WithoutAnImportedTransactionTheDayBeforeNowIsUsed)
{
    ImportBook book;
    book.perform([&] {
        book.importer->setPrimaryAccount(book.cash());
        book.source->expectedBalance = dec("10");
        // Without a date the importer takes its clock, which the book fixes at day 1000, so the
        // adjustment falls on day 999. The account is empty, and the whole expected 10 becomes the
        // adjustment.
        book.importer->adjustValuesOnDate(std::nullopt, true);
        const auto rows = adjustmentsIn(book.cash());
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].date, book.clock.addingTimeInterval(-kAdjustmentsDay));
        EXPECT_EQ(rows[0].accountAmount, dec("10"));
    });
}

// The account's own balance sums every line item it holds: it is read only when the import
// expects a balance. Without one, saved line items turned back into faults stay unread; with one,
// the balance is brought to it from the sum of the same line items.
TEST(ImporterAdjustments, TheAccountsBalanceIsReadOnlyForAnExpectedBalance)
{
    ImportBook book;
    book.perform([&] {
        QList<ORVCAccountingLineItemRef> lines;
        for (int day = 1; day <= 5; ++day)
            lines << book.cashTransaction(book.cash(), 2, day, "12.50");
        orv::Error error;
        // The line items have to be saved first, since a fault is filled again from the store.
        ASSERT_TRUE(book.moc()->save(&error)) << error.debugDescription().toStdString();
        // Turns each line item back into a fault; reading any of its values would load it again
        // and show up in the check below.
        for (const auto& line : lines)
            book.moc()->refreshObject(line, false);
        book.importer->setPrimaryAccount(book.cash());
        book.importer->setAccountSpec(ORVCAccountingImportAccountSpec::makeWithAccount(*book.cash(), {}));

        book.importer->adjustValuesOnDate(noonOfDay(20), false);
        // Checked before the test itself reads an amount, because accountAmount would load the
        // line items.
        EXPECT_TRUE(std::all_of(lines.cbegin(), lines.cend(), [](const auto& line) { return line->isFault(); })) << "no line item was read";

        // The same call now has a balance to reach, so it has to add up what the account holds.
        book.source->expectedBalance = dec("100");
        book.importer->adjustValuesOnDate(noonOfDay(20), false);
        orv::Decimal held;
        // The list holds just the five transactions and not the new adjustment, so the sum is the
        // balance before the adjustment.
        for (const auto& line : lines)
            held = held.adding(line->accountAmount());
        const auto rows = adjustmentsIn(book.cash());
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].accountAmount, dec("100").subtracting(held));
        EXPECT_EQ(rows[0].date, noonOfDay(19));
    });
}
