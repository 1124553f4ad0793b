/*
 * These tests check how a payee report groups line items by transaction title, which lines it lets
 * in, and what totals and order its groups get. Most of them book transactions through the
 * fixture, ask for the groups, and compare one text line per group. A report answers uncached
 * until loadPayeeDataFromDate fills its cache, so several tests query first, load, and query again
 * to hold both paths to the same rules. Objects are used inside the book's perform block, or
 * inside performBlockAndWait for the second context. The match type passed to each query is 0 for
 * exact titles and 1 for normalised ones.
 */
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRate.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Reports/Payees/ORVCAccountingPayeeReport.h"
#include "lib/Accounting/Core/Model/Transactions/TransactionTestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <algorithm>
#include <numeric>

namespace {

using transactiontest::dec;

// Equality rests on the match type and the derived key, not on the title as written. Type 0 keeps
// the title, type 1 reduces it to lower-case letters and digits, and type 2 yields no key.
TEST(PayeeSpecifier, MatchKeysAndIdentity)
{
    using Specifier = ORVCAccountingPayeeMatch;
    EXPECT_EQ(Specifier::keyForTransactionTitle(QStringLiteral("Coffee-Shop!"), 1), QStringLiteral("coffeeshop"));
    // Accented letters and digits survive normalising, while the spaces, tab, currency sign, slash
    // and newline go.
    EXPECT_EQ(Specifier::keyForTransactionTitle(QStringLiteral(" Café\t$ 24/7\n"), 1), QStringLiteral("café247"));
    // A null title still gets a key, so untitled transactions can form a group. Under type 1 that
    // placeholder is normalised like any title and loses its spaces.
    EXPECT_EQ(Specifier::keyForTransactionTitle(QString(), 0), QStringLiteral("no payee key"));
    EXPECT_EQ(Specifier::keyForTransactionTitle(QString(), 1), QStringLiteral("nopayeekey"));
    EXPECT_TRUE(Specifier::keyForTransactionTitle(QStringLiteral("x"), 2).isNull());

    // Both titles reduce to "coffeeshop", so the two specifiers must be equal and, since they
    // serve as hash keys, must hash alike too.
    const auto a = Specifier::payeeSpecifierForTransactionTitle(QStringLiteral("Coffee Shop"), 1);
    const auto b = Specifier::payeeSpecifierForTransactionTitle(QStringLiteral("coffee shop"), 1);
    EXPECT_TRUE(a == b) << "the shown title plays no part";
    EXPECT_EQ(a.hash(), b.hash());
    // The same title under another match type is another payee, which lets one set hold exact and
    // normalised specifiers side by side.
    EXPECT_FALSE(a == Specifier::payeeSpecifierForTransactionTitle(QStringLiteral("Coffee Shop"), 0));
    const auto none = Specifier::payeeSpecifierForTransactionTitle(QStringLiteral("x"), 2);
    // Without a key a specifier equals nothing, not even one built from the same arguments.
    EXPECT_FALSE(none == Specifier::payeeSpecifierForTransactionTitle(QStringLiteral("x"), 2));
    EXPECT_EQ(Specifier().matchType(), 1);

    // The round trip must keep what equality ignores, here the title as written, and must also
    // carry the element without a key. Bytes that cannot be decoded give no list at all, which a
    // caller can tell from an empty list.
    const auto read = Specifier::unarchivedSpecifiers(Specifier::archivedSpecifiers({a, none}));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2);
    EXPECT_EQ(read->at(0).transactionTitle(), QStringLiteral("Coffee Shop"));
    EXPECT_TRUE(read->at(0) == a);
    EXPECT_EQ(read->at(1).matchType(), 2);
    EXPECT_FALSE(Specifier::unarchivedSpecifiers(QByteArray("garbage")));
}

// Holds a book with a dining category beside the book's own accounts, and builds the transactions
// and reports the tests share.
class PayeeReports : public ::testing::Test {
protected:
    PayeeReports()
    {
        // ASSERT_TRUE returns from the enclosing function, which a constructor does not permit, so
        // it sits in the lambda. A fatal failure here still keeps googletest from running the test
        // body.
        book.perform([&] {
            dining = book.accountIn(ORVCAccountClassExpenseCategory, "Dining", nullptr);
            ASSERT_TRUE(dining);
        });
    }

    // A transaction of the checking account on the day (noon), with its other lines.
    ORVCAccountingTransactionRef spend(const char* day, const QString& title, const QList<ORVCAccountingAccountBaseRef>& accounts,
                                       const QList<const char*>& amounts)
    {
        // The checking line comes first and balances the others. Amounts 10 and 2.5 give a total
        // of 12.5 and line amounts -12.5, 10 and 2.5, summing to zero. Tests count on this order
        // when they take orderedLineItems().last() as the last account they passed. A null account
        // makes an uncategorized line, and a negative amount makes the checking line positive, as
        // income does.
        QList<ORVCAccountingAccountBaseRef> lineAccounts{book.a.checking};
        QList<orv::Decimal> lineAmounts;
        orv::Decimal total;
        for (const char* amount : amounts) {
            lineAmounts.append(dec(amount));
            total = total + dec(amount);
        }
        lineAccounts += accounts;
        lineAmounts.prepend(total.negated());
        const auto transaction = book.transaction(book.a.usd, lineAccounts, lineAmounts);
        // The function returns a value, so a fatal assertion cannot be used. The failure is
        // recorded and null returned, which callers that go on to use the transaction have to
        // reckon with.
        EXPECT_TRUE(transaction);
        if (!transaction)
            return nullptr;
        EXPECT_TRUE(transaction->setDate(dayAt(day).addingTimeInterval(12 * 3600)));
        // Only a null title leaves the transaction untitled. An empty but non-null string is set
        // as a title, and the stored values test uses both.
        if (!title.isNull()) {
            EXPECT_TRUE(transaction->setTitle(title));
        }
        return transaction;
    }

    ORVCAccountingPayeeReportRef report(bool uncategorizedIncome = false, bool uncategorizedExpense = false,
                                        const ORVCAccountingPayeeReport::TagList& tags = {})
    {
        // Groceries stand before dining in the destinations, and that order is what the tests see:
        // it decides which group the uncached path meets first and how lines of one moment are
        // ordered in the cache.
        return std::make_shared<ORVCAccountingPayeeReport>(
            book.context, book.a.usd, ORVCAccountingPayeeReport::AccountList{book.a.checking},
            ORVCAccountingPayeeReport::AccountList{book.a.groceries, dining}, tags, uncategorizedIncome, uncategorizedExpense);
    }

    // "title=amount (transactions/line items)" of each group.
    static QStringList describe(const QList<ORVCAccountingPayeeReportTransactionTitleRef>& groups)
    {
        // The two counts differ when one transaction has several lines in the group: 10 and 2.5
        // from a single purchase read "Market=12.5 (1/2)". A group without a known amount shows
        // "none", so it cannot pass for a zero total.
        QStringList texts;
        for (const auto& group : groups)
            texts.append(QStringLiteral("%1=%2 (%3/%4)")
                             .arg(group->canonicalTitle(), group->amount() ? group->amount()->toString() : QStringLiteral("none"))
                             .arg(group->transactions().size())
                             .arg(group->lineItems().size()));
        return texts;
    }

    // Midnight UTC of the ISO day.
    static orv::Date dayAt(const char* iso)
    {
        // The trailing Z pins the moment to UTC, so the periods and the noon dates do not shift
        // with the time zone of the machine.
        return orv::Date::fromQDateTime(QDateTime::fromString(QString::fromUtf8(iso) + QStringLiteral("T00:00:00Z"), Qt::ISODate));
    }

    // Declared before dining, so that it exists when the constructor looks for the account and is
    // destroyed after the reference to that account is let go.
    transactiontest::Book book;
    ORVCAccountingAccountBaseRef dining;
};

// The three spellings of one shop form one group under type 1 and three groups under type 0, while
// the untitled transaction has its own group under both.
TEST_F(PayeeReports, TitlesGroupExactlyOrNormalised)
{
    book.perform([&] {
        spend("2024-03-01", QStringLiteral("Coffee Shop"), {dining}, {"3"});
        spend("2024-03-02", QStringLiteral("coffee shop"), {dining}, {"4"});
        spend("2024-03-03", QStringLiteral("Coffee-Shop!"), {dining}, {"5"});
        spend("2024-03-04", QString(), {book.a.groceries}, {"7"});
        const auto payees = report();
        // The group sums 3 + 4 + 5 = 12 and shows the title of the first line met, "Coffee Shop".
        // The untitled line is dated last yet comes first, because this uncached query walks
        // groceries before dining.
        EXPECT_EQ(describe(payees->transactionTitlesFromStartDate(std::nullopt, std::nullopt, 1)),
                  (QStringList{"no payee=7 (1/1)", "Coffee Shop=12 (3/3)"}))
            << "groups in the order met: groceries come before dining";
        EXPECT_EQ(describe(payees->transactionTitlesFromStartDate(std::nullopt, std::nullopt, 0)),
                  (QStringList{"no payee=7 (1/1)", "Coffee Shop=3 (1/1)", "coffee shop=4 (1/1)", "Coffee-Shop!=5 (1/1)"}));
        const auto groups = payees->transactionTitlesFromStartDate(std::nullopt, std::nullopt, 0);
        // The shown title "no payee" and the match key "no payee key" are separate texts, so code
        // that compares payees has to use the specifier.
        EXPECT_EQ(groups.first()->payeeSpecifier().matchTitle(), QStringLiteral("no payee key"));
        EXPECT_EQ(groups.first()->payeeReport(), payees);
    });
}

TEST_F(PayeeReports, OneTransactionIsListedOnceWithAllItsLines)
{
    book.perform([&] {
        // Two lines in the same account are summed, 10 + 2.5 = 12.5, but their transaction is
        // counted once.
        spend("2024-03-01", QStringLiteral("Market"), {book.a.groceries, book.a.groceries}, {"10", "2.5"});
        EXPECT_EQ(describe(report()->transactionTitlesFromStartDate(std::nullopt, std::nullopt, 1)), QStringList{"Market=12.5 (1/2)"});
    });
}

// A transaction's lines in two accounts follow each other in the cache and lie apart on the
// uncached path: either way its group lists it once with both lines. A tag on its second line
// only lets that line in.
TEST_F(PayeeReports, ATransactionsLinesInTwoAccountsMakeOneEntryOfItsGroup)
{
    book.perform([&] {
        const auto tag = insertNewTagWithName(*book.context, QStringLiteral("Trip"), QString());
        ASSERT_TRUE(tag);
        const auto market = spend("2024-03-01", QStringLiteral("Market"), {book.a.groceries, dining}, {"10", "2.5"});
        spend("2024-03-02", QStringLiteral("Cafe"), {dining}, {"3"});
        // The last line is the dining one with 2.5. The tag sits on that line and not on the
        // transaction, so the limited report below shows 2.5 instead of 12.5.
        ASSERT_TRUE(market->orderedLineItems().last()->addTag(tag));
        const QStringList expected{"Market=12.5 (1/2)", "Cafe=3 (1/1)"};
        const auto payees = report();
        EXPECT_EQ(describe(payees->transactionTitlesFromStartDate(std::nullopt, std::nullopt, 1)), expected) << "uncached";
        // With no bounds the load covers every date, so the same open query can now be answered
        // from the cache.
        payees->loadPayeeDataFromDate(std::nullopt, std::nullopt);
        EXPECT_EQ(describe(payees->transactionTitlesFromStartDate(std::nullopt, std::nullopt, 1)), expected) << "cached";
        // A separate report is needed because the tag limit is given at construction. It is asked
        // before and after its load, so the filter is checked on both paths.
        const auto tagged = report(false, false, {tag});
        EXPECT_EQ(describe(tagged->transactionTitlesFromStartDate(std::nullopt, std::nullopt, 1)), QStringList{"Market=2.5 (1/1)"});
        tagged->loadPayeeDataFromDate(std::nullopt, std::nullopt);
        EXPECT_EQ(describe(tagged->transactionTitlesFromStartDate(std::nullopt, std::nullopt, 1)), QStringList{"Market=2.5 (1/1)"});
    });
}

TEST_F(PayeeReports, DatesRunFromTheStartToBeforeTheEnd)
{
    book.perform([&] {
        spend("2024-03-01", QStringLiteral("First"), {dining}, {"1"});
        spend("2024-03-31", QStringLiteral("Last"), {dining}, {"2"});
        spend("2024-04-01", QStringLiteral("Next"), {dining}, {"4"});
        // Both bounds fall exactly on a transaction's noon. First lies at the start and is
        // included, Next lies at the end and is left out, so consecutive periods never count a
        // line twice.
        const orv::Date start = dayAt("2024-03-01").addingTimeInterval(12 * 3600);
        const orv::Date end = dayAt("2024-04-01").addingTimeInterval(12 * 3600);
        EXPECT_EQ(describe(report()->transactionTitlesFromStartDate(start, end, 1)), (QStringList{"First=1 (1/1)", "Last=2 (1/1)"}))
            << "uncached";
        const auto cached = report();
        // The cache spans the whole year while the query asks for one month, so the same bounds
        // must be applied again when reading from the cache.
        cached->loadPayeeDataFromDate(dayAt("2024-01-01"), dayAt("2024-12-31"));
        EXPECT_EQ(describe(cached->transactionTitlesFromStartDate(start, end, 1)), (QStringList{"First=1 (1/1)", "Last=2 (1/1)"}))
            << "cached";
    });
}

TEST_F(PayeeReports, TheCacheAndTheUncachedPathGiveTheSameTotals)
{
    book.perform([&] {
        // This line lies before the period loaded below. It must stay out of the March answers and
        // appear only when the query reaches back to February.
        spend("2024-02-10", QStringLiteral("Shop"), {dining}, {"6"});
        spend("2024-03-10", QStringLiteral("Shop"), {book.a.groceries}, {"8"});
        spend("2024-03-12", QStringLiteral("Shop"), {nullptr}, {"5"});
        spend("2024-03-15", QStringLiteral("Refund"), {nullptr}, {"-9"});
        const auto payees = report(true, true);
        // Loads March only, so the queries below fall once inside the cached period and twice
        // partly outside it.
        payees->loadPayeeDataFromDate(dayAt("2024-03-01"), dayAt("2024-04-01"));
        ASSERT_TRUE(payees->cachedLineItems());
        const QStringList inside = describe(payees->transactionTitlesFromStartDate(dayAt("2024-03-01"), dayAt("2024-04-01"), 1));
        // Shop joins 8 from groceries with the uncategorized 5. Refund keeps its sign and is let
        // in by the income flag.
        EXPECT_EQ(inside, (QStringList{"Shop=13 (2/2)", "Refund=-9 (1/1)"})) << "a payee in two accounts and uncategorized is one group";
        // One second before the cached start is enough for the cache not to cover the query. No
        // transaction lies in that second, so the answer must not change.
        const QStringList earlier =
            describe(payees->transactionTitlesFromStartDate(dayAt("2024-03-01").addingTimeInterval(-1), dayAt("2024-04-01"), 1));
        EXPECT_EQ(earlier, inside) << "a query starting earlier fetches again and takes the same uncategorized lines";
        // The February line now joins its payee: 6 + 8 + 5 = 19 over three transactions.
        EXPECT_EQ(describe(payees->transactionTitlesFromStartDate(dayAt("2024-02-01"), dayAt("2024-04-01"), 1)),
                  (QStringList{"Shop=19 (3/3)", "Refund=-9 (1/1)"}));
    });
}

TEST_F(PayeeReports, UncategorizedLinesFollowTheFlags)
{
    book.perform([&] {
        // The sign of an uncategorized line decides its side: 12 is an expense and -12 an income,
        // and each flag lets in one of them.
        spend("2024-03-10", QStringLiteral("Out"), {nullptr}, {"12"});
        spend("2024-03-11", QStringLiteral("In"), {nullptr}, {"-12"});
        const auto neither = report(false, false);
        neither->loadPayeeDataFromDate(std::nullopt, std::nullopt);
        // A load that finds nothing still leaves a cache, only an empty one, so "loaded with no
        // lines" differs from "not loaded".
        EXPECT_TRUE(neither->cachedLineItems()->isEmpty());
        const auto expenses = report(false, true);
        expenses->loadPayeeDataFromDate(std::nullopt, std::nullopt);
        EXPECT_EQ(describe(expenses->transactionTitlesFromStartDate(std::nullopt, std::nullopt, 1)), QStringList{"Out=12 (1/1)"});
        const auto income = report(true, false);
        income->loadPayeeDataFromDate(std::nullopt, std::nullopt);
        EXPECT_EQ(describe(income->transactionTitlesFromStartDate(std::nullopt, std::nullopt, 1)), QStringList{"In=-12 (1/1)"});
    });
}

TEST_F(PayeeReports, TagsSpecifiersAndTransactionTypesFilter)
{
    book.perform([&] {
        const auto tag = insertNewTagWithName(*book.context, QStringLiteral("Trip"), QString());
        ASSERT_TRUE(tag);
        const auto tagged = spend("2024-03-01", QStringLiteral("Hotel"), {dining}, {"80"});
        spend("2024-03-02", QStringLiteral("Cafe"), {dining}, {"4"});
        // Set to the buy type below. Its line is in dining like the others, so only the type can
        // be what keeps it out.
        const auto buy = spend("2024-03-03", QStringLiteral("Broker"), {dining}, {"50"});
        ASSERT_TRUE(tagged->orderedLineItems().last()->addTag(tag));
        ASSERT_TRUE(buy->setTransactionType(book.a.buy));

        EXPECT_EQ(describe(report()->transactionTitlesFromStartDate(std::nullopt, std::nullopt, 1)),
                  (QStringList{"Hotel=80 (1/1)", "Cafe=4 (1/1)"}))
            << "non-cash types are left out";
        EXPECT_EQ(describe(report(false, false, {tag})->transactionTitlesFromStartDate(std::nullopt, std::nullopt, 1)),
                  QStringList{"Hotel=80 (1/1)"});

        const auto limited = report();
        // "CAFE" and "Cafe" share the normalised key "cafe", so the limit selects the group
        // whatever the spelling.
        limited->setIncludedPayeeSpecifiers({ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("CAFE"), 1)});
        EXPECT_EQ(describe(limited->transactionTitlesFromStartDate(std::nullopt, std::nullopt, 1)), QStringList{"Cafe=4 (1/1)"});
        // The limit holds a type 1 specifier while the query builds type 0 ones. Specifiers of
        // different types are unequal, so every group is dropped.
        EXPECT_TRUE(limited->transactionTitlesFromStartDate(std::nullopt, std::nullopt, 0).isEmpty())
            << "normalised specifiers select nothing in the exact match";

        // Without a report, nothing restricts the grouping.
        ORVCAccountingLineItemList lineItems;
        // Both transactions' category lines are passed in, yet only Hotel comes back. The rule on
        // non-cash types belongs to the grouping itself and holds without a report.
        for (const auto& transaction : {tagged, buy})
            lineItems.append(transaction->orderedLineItems().last());
        EXPECT_EQ(describe(ORVCAccountingPayeeReport::transactionTitlesForLineItems(lineItems, 1, book.a.usd)),
                  QStringList{"Hotel=80 (1/1)"});
    });
}

// A group's total is the line items' own total: each line item's account amount, converted into
// the report's currency by its own rate or its siblings', or none when no rate is known.
TEST_F(PayeeReports, GroupTotalsAreTheLineItemsTotals)
{
    book.perform([&] {
        const auto travel = book.accountIn(ORVCAccountClassExpenseCategory, "Travel", book.a.eur);
        ASSERT_TRUE(travel);
        // A dollar transaction with a line in a euro account. That line needs an exchange rate
        // before its account amount can be expressed in the report's currency.
        const auto abroad = spend("2024-03-01", QStringLiteral("Hotel"), {book.a.euroAccount}, {"100"});
        ORVCAccountingLineItemRef stay;
        // The line is found by its account, since the rate has to go on the euro line and not on
        // the checking one.
        for (const auto& lineItem : abroad->orderedLineItems())
            if (lineItem->account() == book.a.euroAccount)
                stay = lineItem;
        ASSERT_TRUE(stay);
        orv::Error refusal;
        ASSERT_TRUE(stay->setExchangeRate(dec("0.9"), &refusal)) << refusal.debugDescription().toStdString();
        spend("2024-03-02", QStringLiteral("hotel"), {dining}, {"3.33"});
        spend("2024-03-03", QStringLiteral("Cafe"), {nullptr}, {"2.5"});
        // A transaction wholly in euros, so nothing in it provides a rate to dollars. It is the
        // case where a total must remain unknown.
        const auto euros = book.transaction(book.a.eur, {book.a.euroAccount, travel}, {dec("-50"), dec("50")});
        ASSERT_TRUE(euros);
        ASSERT_TRUE(euros->setDate(dayAt("2024-03-04").addingTimeInterval(12 * 3600)));
        ASSERT_TRUE(euros->setTitle(QStringLiteral("Train")));

        // The document's stored rate, none without one (never a rate of 1 in its place).
        const auto handler = [&](const std::shared_ptr<ORVCAccountingCurrency>& from, const std::shared_ptr<ORVCAccountingCurrency>& to,
                                 const std::optional<orv::Date>&) -> std::optional<orv::Decimal> {
            // A missing currency gives no rate, and equal currencies give exactly one without
            // consulting the stored rates. The date is ignored, so every call for a pair of
            // currencies gets the same answer.
            if (!from || !to)
                return std::nullopt;
            if (from->uniqueId() == to->uniqueId())
                return orv::Decimal::one();
            const auto rates = orvcExchangeRateContextExtension(*book.context);
            const auto stored = rates ? rates->exchangeRateForSourceCurrency(from->uniqueId(), to->uniqueId()) : nullptr;
            return stored ? stored->exchangeRate() : std::nullopt;
        };
        // Returns nothing, so fatal assertions may be used inside, but they leave only this
        // lambda. The path name tells a failure of the cached run from one of the uncached run.
        const auto check = [&](const QList<ORVCAccountingPayeeReportTransactionTitleRef>& groups, const char* path) {
            // The three groups are Hotel, with "hotel" folded into it, then Cafe and Train.
            ASSERT_EQ(groups.size(), 3) << path;
            // Each group's total is compared with a sum computed independently from the group's
            // own lines, so an absent amount has to match an absent sum.
            for (const auto& group : groups)
                EXPECT_EQ(group->amount(), totalForLineItems(group->lineItems(), book.a.usd, ORVCAccountingSumAll, handler))
                    << path << ": " << group->canonicalTitle().toStdString();
            EXPECT_EQ(groups.first()->canonicalTitle(), QStringLiteral("Hotel")) << path;
            EXPECT_EQ(groups.first()->lineItems().size(), 2) << path;
            EXPECT_TRUE(std::any_of(groups.begin(), groups.end(),
                                    [](const auto& group) { return group->canonicalTitle() == QStringLiteral("Train"); }))
                << path << ": a line item of another currency without a rate of its own";
            for (const auto& group : groups) {
                if (group->canonicalTitle() == QStringLiteral("Train")) {
                    EXPECT_FALSE(group->amount()) << path << ": no rate of its own and none stored: no amount, never one at 1";
                }
            }
            ASSERT_TRUE(groups.first()->amount()) << path << ": the line item's own rate converts it";
            EXPECT_GT(*groups.first()->amount(), dec("100")) << path;
        };
        // Built directly, because report() fixes checking as the source and knows neither the euro
        // account nor travel. An absent source list means no limit on sources, which lets in
        // Train, a transaction that does not touch checking.
        const auto payees = std::make_shared<ORVCAccountingPayeeReport>(
            book.context, book.a.usd, std::nullopt, ORVCAccountingPayeeReport::AccountList{book.a.euroAccount, dining, travel},
            ORVCAccountingPayeeReport::TagList(), false, true);
        // This check has to come before the load, because it is meant to test the answer given
        // without a cache.
        check(payees->transactionTitlesFromStartDate(std::nullopt, std::nullopt, 1), "uncached");
        payees->loadPayeeDataFromDate(dayAt("2024-01-01"), dayAt("2025-01-01"));
        check(payees->transactionTitlesFromStartDate(dayAt("2024-01-01"), dayAt("2025-01-01"), 1), "cached");

        // A group extended by a later call is summed over all its line items.
        ORVCAccountingPayeeGroupLookup lookup;
        // The first call creates the Hotel group from one line and records it in the lookup, which
        // links the two calls.
        const auto first = ORVCAccountingPayeeReport::transactionTitlesForLineItems({stay}, 1, book.a.usd, nullptr, lookup);
        ASSERT_EQ(first.size(), 1);
        // Read before the group grows, so a total kept from this moment would be found out by the
        // comparisons at the end.
        const auto single = first.first()->amount();
        const auto more = payees->transactionTitlesFromStartDate(std::nullopt, std::nullopt, 1).first()->lineItems();
        // An empty result means that no new group was made: both lines went into the group the
        // lookup already held.
        EXPECT_TRUE(ORVCAccountingPayeeReport::transactionTitlesForLineItems(more, 1, book.a.usd, nullptr, lookup).isEmpty());
        // The count is 1 + 2 = 3 although one of the two added lines is the first one again.
        // Grouping does not remove duplicates, so a caller that passes a line twice has it summed
        // twice.
        EXPECT_EQ(first.first()->lineItems().size(), 3);
        EXPECT_EQ(first.first()->amount(), totalForLineItems(first.first()->lineItems(), book.a.usd, ORVCAccountingSumAll, handler));
        EXPECT_NE(first.first()->amount(), single);
    });
}

// The cache runs in date order, lines of one moment in the order of the destination accounts with
// the uncategorized ones last; the uncached path meets the lines account by account, each in date
// order, then the uncategorized ones. Group order and titles follow from it.
TEST_F(PayeeReports, LinesComeInDateOrderWithTiesInAccountOrder)
{
    // Six lines are spread over two days, two accounts and the uncategorized ones, so that
    // ordering by date and ordering by account give different results.
    book.perform([&] {
        const char* day = "2024-03-10";
        const char* dayBefore = "2024-03-09";
        spend(day, QStringLiteral("Alpha"), {dining}, {"1"});
        const auto beta = spend(day, QStringLiteral("Beta"), {book.a.groceries}, {"2"});
        // The only line of its day that is not at noon. It comes before the others by date alone,
        // where account order could not place it ahead of the groceries line "alpha" booked later.
        ASSERT_TRUE(beta->setDate(dayAt(day).addingTimeInterval(11 * 3600))); // an hour before the others of the day
        spend(dayBefore, QStringLiteral("Gamma"), {dining}, {"3"});
        spend(day, QStringLiteral("Delta"), {nullptr}, {"4"});
        spend(dayBefore, QStringLiteral("Epsilon"), {book.a.groceries}, {"5"});
        spend(day, QStringLiteral("alpha"), {book.a.groceries}, {"6"});
        const auto titles = [](const ORVCAccountingLineItemList& lineItems) {
            QStringList texts;
            for (const auto& lineItem : lineItems)
                texts.append(lineItem->transaction()->title());
            return texts;
        };
        // Unsaved, the lines come from the context in no set order; saved, from the store by date.
        for (const char* state : {"unsaved", "saved"}) {
            SCOPED_TRACE(state);
            // The first round runs on pending objects. The commit happens at the start of the
            // second, so the same expectations are checked on saved ones.
            if (QByteArray(state) == "saved") {
                orv::Error error;
                ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
            }
            // A new report for each round, so that no cache filled in the unsaved round can answer
            // in the saved one.
            const auto payees = report(false, true);
            payees->loadPayeeDataFromDate(dayAt("2024-03-01"), dayAt("2024-04-01"));
            ASSERT_TRUE(payees->cachedLineItems());
            // On 9 March Epsilon (groceries) precedes Gamma (dining). On 10 March Beta leads at
            // 11:00, and at noon come alpha (groceries), Alpha (dining) and the uncategorized
            // Delta.
            EXPECT_EQ(titles(*payees->cachedLineItems()), (QStringList{"Epsilon", "Gamma", "Beta", "alpha", "Alpha", "Delta"}));
            // The group is titled "alpha" because the groceries line is met before the dining line
            // "Alpha". Its total is 6 + 1 = 7.
            EXPECT_EQ(describe(payees->transactionTitlesFromStartDate(dayAt("2024-03-01"), dayAt("2024-04-01"), 1)),
                      (QStringList{"Epsilon=5 (1/1)", "Gamma=3 (1/1)", "Beta=2 (1/1)", "alpha=7 (2/2)", "Delta=4 (1/1)"}))
                << "cached";
            // The cache does not reach back to February, so the accounts are walked in turn:
            // Epsilon, Beta and alpha from groceries, then Gamma and Alpha from dining, then
            // Delta. Gamma moves behind alpha although it is a day older.
            EXPECT_EQ(describe(payees->transactionTitlesFromStartDate(dayAt("2024-02-01"), dayAt("2024-04-01"), 1)),
                      (QStringList{"Epsilon=5 (1/1)", "Beta=2 (1/1)", "alpha=7 (2/2)", "Gamma=3 (1/1)", "Delta=4 (1/1)"}))
                << "uncached";
        }
    });
}

// Over a saved document the report reads stored values and makes its objects from their ids when
// asked; it answers what reading objects answers, group by group (titles, specifiers, totals,
// transactions and line items in order) and in the cache: for split transactions, a transfer, a
// transaction touching no source, lines of another currency with and without a rate of their own,
// an adjustment, a non-cash type, missing, empty and normalised titles, uncategorized lines, a
// zero amount, lines of one moment, a destination that is also a source, payee and tag limits, and
// periods inside and outside the cache. An unsaved change is read through the objects.
TEST_F(PayeeReports, StoredValuesGiveWhatObjectsGive)
{
    // Kept outside the block because the second context later looks up its own objects by the ids
    // of these.
    ORVCAccountingAccountBaseRef travel;
    ORVCAccountingTagRef tag;
    book.perform([&] {
        travel = book.accountIn(ORVCAccountClassExpenseCategory, "Travel", book.a.eur);
        tag = insertNewTagWithName(*book.context, QStringLiteral("Trip"), QString());
        ASSERT_TRUE(travel && tag);
        const auto market = spend("2024-03-01", QStringLiteral("Market"), {book.a.groceries, dining, dining}, {"10", "2.5", "1.25"});
        ASSERT_TRUE(market->orderedLineItems().last()->addTag(tag));
        spend("2024-03-01", QStringLiteral("market!"), {dining}, {"4"}); // the same moment
        spend("2024-03-02", QString(), {book.a.groceries}, {"7"});
        // An empty title that is set, unlike the null one just above, which is never set. The two
        // must be told apart in the same way by both ways of reading.
        spend("2024-03-02", QStringLiteral(""), {dining}, {"1"});
        spend("2024-03-03", QStringLiteral("Move"), {book.a.savings}, {"50"});
        const auto hotel = spend("2024-03-04", QStringLiteral("Hotel"), {book.a.euroAccount}, {"100"});
        for (const auto& lineItem : hotel->orderedLineItems())
            if (lineItem->account() == book.a.euroAccount) {
                orv::Error refusal;
                ASSERT_TRUE(lineItem->setExchangeRate(dec("0.9"), &refusal)) << refusal.debugDescription().toStdString();
            }
        // Dates and titles the transactions that spend() cannot make, because they have no
        // checking line.
        const auto at = [&](const ORVCAccountingTransactionRef& transaction, const char* day, const char* title) {
            ASSERT_TRUE(transaction);
            ASSERT_TRUE(transaction->setDate(dayAt(day).addingTimeInterval(12 * 3600)));
            ASSERT_TRUE(transaction->setTitle(QString::fromUtf8(title)));
        };
        at(book.transaction(book.a.eur, {book.a.euroAccount, travel}, {dec("-50"), dec("50")}), "2024-03-05", "Train");
        // Moves money from savings to dining. A report with checking as its only source has to
        // leave it out, although dining is among its destinations.
        at(book.transaction(book.a.usd, {book.a.savings, dining}, {dec("-6"), dec("6")}), "2024-03-05", "Elsewhere");
        spend("2024-03-06", QStringLiteral("Out"), {nullptr}, {"12"});
        spend("2024-03-06", QStringLiteral("In"), {nullptr}, {"-12"});
        ASSERT_TRUE(spend("2024-03-07", QStringLiteral("Adjusted"), {dining}, {"9"})->setAdjustment(true));
        ASSERT_TRUE(spend("2024-03-08", QStringLiteral("Broker"), {dining}, {"50"})->setTransactionType(book.a.buy));
        // The two lines cancel out, so the transaction's checking line is zero and the group's
        // total is zero as well.
        spend("2024-03-09", QStringLiteral("Zero"), {dining, book.a.groceries}, {"3", "-3"});
        // The only transaction of 10 March. The extension check further down selects it by that
        // date.
        spend("2024-03-10", QStringLiteral("Market"), {book.a.groceries}, {"8"});
        orv::Error error;
        // The second context reads through the store coordinator, so nothing booked here would be
        // visible to it without the commit.
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
    });

    // A fresh context on the document: what it reads as stored values is not loaded yet.
    orv::Error error;
    const auto moc = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    // Shares the book's coordinator and hence its saved data, but registers objects of its own.
    moc->setPersistentStoreCoordinator(book.coordinator);
    const auto context = makeNewAccountingContextForManagedObjectContext(book.dataStore, moc, &error);
    ASSERT_TRUE(context) << error.debugDescription().toStdString();
    context->performBlockAndWait([&] {
        // Returns this context's object for the id of an object from the book's context, because
        // objects of one context must not be used in another. Null stays null.
        const auto here = [&](const auto& object) {
            using Object = typename std::remove_reference_t<decltype(object)>::element_type;
            return object ? std::dynamic_pointer_cast<Object>(moc->existingObjectWithID(object->objectID())) : nullptr;
        };
        const auto checking = here(book.a.checking);
        const auto savings = here(book.a.savings);
        const auto euros = here(book.a.euroAccount);
        const auto groceries = here(book.a.groceries);
        const auto food = here(dining);
        const auto trips = here(travel);
        const auto usd = here(book.a.usd);
        const auto trip = here(tag);
        using Accounts = ORVCAccountingPayeeReport::AccountList;
        // One configuration of a report. An absent source list means no limit on sources, which
        // differs from a list that is empty.
        struct Case {
            const char* name;
            std::optional<Accounts> sources;
            Accounts destinations;
            ORVCAccountingPayeeReport::TagList tags;
            bool income;
            bool expense;
            QSet<ORVCAccountingPayeeMatch> payees;
        };
        const QList<Case> cases{
            {"categories", Accounts{checking}, {groceries, food}, {}, false, false, {}},
            {"uncategorized too", Accounts{checking}, {food, groceries}, {}, true, true, {}},
            {"no source limit, other currencies", std::nullopt, {euros, food, trips, savings}, {}, false, true, {}},
            {"a destination that is a source", Accounts{checking, savings}, {savings, food, groceries}, {}, true, false, {}},
            {"payees",
             Accounts{checking},
             {groceries, food},
             {},
             false,
             false,
             {ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("MARKET"), 1)}},
            {"tags", Accounts{checking}, {groceries, food}, {trip}, false, false, {}},
        };
        const auto uri = [](const auto& object) {
            return object ? object->objectID().uriRepresentation().toString() : QStringLiteral("null");
        };
        // Goes further than describe(): it adds the match key and type, marks a null title, and
        // lists the ids of the transactions and lines in order. Two answers are equal only if the
        // members and their sequence agree.
        const auto describeFully = [&](const QList<ORVCAccountingPayeeReportTransactionTitleRef>& groups) {
            QStringList texts;
            for (const auto& group : groups) {
                QStringList members;
                for (const auto& transaction : group->transactions())
                    members.append(uri(transaction));
                members.append(QStringLiteral("|"));
                for (const auto& lineItem : group->lineItems())
                    members.append(uri(lineItem));
                texts.append(
                    QStringLiteral("%1 [%2 %3] = %4: %5")
                        .arg(group->canonicalTitle().isNull() ? QStringLiteral("(null)") : group->canonicalTitle(),
                             group->payeeSpecifier().matchTitle())
                        .arg(group->payeeSpecifier().matchType())
                        .arg(group->amount() ? group->amount()->toString() : QStringLiteral("none"), members.join(QLatin1Char(' '))));
            }
            return texts;
        };
        // The groups of each period and match type, and the cache.
        const auto answers = [&](const Case& c, bool storedValues, bool* loadedLazily) {
            const auto payees =
                std::make_shared<ORVCAccountingPayeeReport>(context, usd, c.sources, c.destinations, c.tags, c.income, c.expense);
            payees->setIncludedPayeeSpecifiers(c.payees);
            // The switch under test. The rest of the set-up is the same for both settings, so a
            // difference in the texts can come only from the way of reading.
            payees->setReadsStoredValues(storedValues);
            // The end is midnight of 11 March, so the noon lines of 10 March are still in the
            // cache.
            payees->loadPayeeDataFromDate(dayAt("2024-03-01"), dayAt("2024-03-11"));
            QStringList texts;
            for (const qint64 matchType : {0, 1}) {
                // The four periods are the cached one itself, one inside it, one that starts
                // before it and one that ends after it. The last two reach beyond the cache on
                // either side.
                for (const auto& [from, to] : {std::pair("2024-03-01", "2024-03-11"), std::pair("2024-03-02", "2024-03-06"),
                                               std::pair("2024-02-01", "2024-03-11"), std::pair("2024-03-03", "2024-04-01")}) {
                    const auto groups = payees->transactionTitlesFromStartDate(dayAt(from), dayAt(to), matchType);
                    // A line that is still a fault shows that the report grouped without loading
                    // it. The state is taken before describeFully() asks the groups for totals,
                    // which might load their objects.
                    if (loadedLazily && !groups.isEmpty())
                        *loadedLazily = *loadedLazily || groups.first()->lineItems().first()->isFault();
                    texts.append(QStringLiteral("%1..%2 by %3:").arg(QString::fromUtf8(from), QString::fromUtf8(to)).arg(matchType));
                    texts += describeFully(groups);
                }
            }
            texts.append(QStringLiteral("cache:"));
            for (const auto& lineItem : *payees->cachedLineItems())
                texts.append(uri(lineItem));
            return texts;
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            bool lazily = false;
            // The stored run goes first, so that the object run of the same case cannot already
            // have loaded the lines whose fault state is sampled.
            const QStringList stored = answers(c, true, &lazily);
            EXPECT_EQ(lazily, c.tags.isEmpty()) << "stored values are read unless the report is limited to tags";
            const QStringList objects = answers(c, false, nullptr);
            EXPECT_EQ(stored.join(QLatin1Char('\n')).toStdString(), objects.join(QLatin1Char('\n')).toStdString());
            // Each answer has eight period headings, from two match types and four periods, plus
            // the cache heading. More than ten texts therefore means that real groups or lines
            // were compared, not two empty answers.
            EXPECT_GT(stored.size(), 10);
        }

        // A group still holding ids, extended by a later grouping: its objects come first, in order.
        const auto extended = [&](bool storedValues) {
            const Case& c = cases.first();
            const auto payees =
                std::make_shared<ORVCAccountingPayeeReport>(context, usd, c.sources, c.destinations, c.tags, c.income, c.expense);
            payees->setReadsStoredValues(storedValues);
            payees->loadPayeeDataFromDate(dayAt("2024-03-01"), dayAt("2024-03-11"));
            ORVCAccountingLineItemList later;
            // Picks the lines from 10 March onwards, which here is the single Market line of 8.
            for (const auto& lineItem : *payees->cachedLineItems())
                if (lineItem->transaction()->date() >= dayAt("2024-03-10"))
                    later.append(lineItem);
            ORVCAccountingPayeeGroupLookup lookup;
            // Registers the groups of 1 March without reading their lines first, so a group built
            // from stored values is extended while it may still hold ids.
            for (const auto& group : payees->transactionTitlesFromStartDate(dayAt("2024-03-01"), dayAt("2024-03-02"), 1))
                lookup.insert(group->payeeSpecifier(), group);
            // The later line has the key of a registered group, so that group is extended and no
            // new one is returned.
            EXPECT_TRUE(ORVCAccountingPayeeReport::transactionTitlesForLineItems(later, 1, usd, nullptr, lookup).isEmpty());
            return describeFully(lookup.values());
        };
        const QStringList extendedStored = extended(true);
        EXPECT_EQ(extendedStored.join(QLatin1Char('\n')).toStdString(), extended(false).join(QLatin1Char('\n')).toStdString());
        ASSERT_EQ(extendedStored.size(), 1);
        // On 1 March Market has 10 + 2.5 + 1.25 and "market!" adds 4, which makes 17.75. The later
        // line of 8 brings it to 25.75. The brackets hold the normalised key and the match type.
        EXPECT_TRUE(extendedStored.first().startsWith(QStringLiteral("Market [market 1] = 25.75: ")))
            << extendedStored.first().toStdString();

        // An unsaved change: the report reads the objects and sees it.
        const auto before = answers(cases.first(), true, nullptr);
        // The fetch sets no sort order, so any groceries line may come first. The checks below
        // hold whichever transaction is renamed.
        const auto lineItems = [&] {
            orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
            request.setPredicate(
                orv::Predicate::predicateWithFormat(QStringLiteral("pAccount == %@"), {orv::variantFromObject(groceries)}));
            return moc->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>());
        }();
        ASSERT_FALSE(lineItems.isEmpty());
        const auto changed = std::dynamic_pointer_cast<ORVCAccountingLineItem>(lineItems.first());
        ASSERT_TRUE(changed);
        // The change is left uncommitted on purpose: stored values still have the old title, so an
        // answer with the new one must come from the objects.
        ASSERT_TRUE(changed->transaction()->setTitle(QStringLiteral("Renamed")));
        const auto after = answers(cases.first(), true, nullptr);
        EXPECT_NE(after, before);
        // Seeing the new title is not enough. The whole answer has to agree with the one read from
        // objects, even with the stored setting switched on.
        EXPECT_EQ(after.join(QLatin1Char('\n')).toStdString(),
                  answers(cases.first(), false, nullptr).join(QLatin1Char('\n')).toStdString());
        // Under exact matching the title is its own key, so "Renamed" appears both as shown title
        // and as key, followed by match type 0.
        EXPECT_TRUE(after.join(QLatin1Char('\n')).contains(QStringLiteral("Renamed [Renamed 0]")));
        // Discards the pending title, so the context ends without unsaved changes.
        moc->rollback();
    });
}

// The lines' order is that of one stable sort, also when the lines come already in date order
// and only the lines of one moment need their accounts' order.
TEST(PayeeReportLineOrder, IsAStableSortByRankAndDate)
{
    using Dates = QList<std::optional<orv::Date>>;
    const auto at = [](double seconds) { return std::optional<orv::Date>(orv::Date(seconds)); };
    struct Case {
        const char* name;
        Dates dates;
        QList<qsizetype> ranks;
    };
    // Example for the second case, with positions counted from 0: by date the order is 0, 2, 3, 1,
    // 5, 4, and by rank it is 2, 5, 0, 3, 4, 1. The last two cases make sure that one line and no
    // lines are accepted.
    const QList<Case> cases{
        {"in order", {at(1), at(2), at(2), at(3)}, {0, 0, 1, 0}},
        {"dates in order, ranks not", {at(1), at(2), at(2), at(2), at(3), at(3)}, {1, 2, 0, 1, 1, 0}},
        {"dates out of order", {at(3), at(1), at(2), at(1), at(3)}, {0, 1, 0, 0, 1}},
        {"undated lines", {std::nullopt, at(1), std::nullopt, at(1)}, {1, 1, 0, 0}},
        {"one line", {at(5)}, {3}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        for (const bool dateFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (dateFirst ? ", by date" : ", by rank"));
            // The expected order is a list of positions, starting as 0, 1, 2 and so on. The sort
            // moves the positions and leaves dates and ranks untouched.
            std::vector<qsizetype> expected(size_t(c.dates.size()));
            std::iota(expected.begin(), expected.end(), qsizetype(0));
            const auto key = [&](qsizetype i) {
                // Undated first: an absent date compares below every date.
                const double date = c.dates.at(i) ? c.dates.at(i)->timeIntervalSinceReferenceDate() : -1e300;
                // The rank becomes a double so that both orders of the pair have one type, as the
                // conditional expression requires. The other value breaks ties: the undated case
                // gives 2, 0, 3, 1 by date and 2, 3, 0, 1 by rank.
                return dateFirst ? std::pair(date, double(c.ranks.at(i))) : std::pair(double(c.ranks.at(i)), date);
            };
            // Stability settles the remaining ties: positions whose date and rank are both equal
            // keep their incoming order.
            std::stable_sort(expected.begin(), expected.end(), [&](qsizetype a, qsizetype b) { return key(a) < key(b); });
            EXPECT_EQ(ORVCAccountingPayeeReport::lineOrder(c.dates, c.ranks, dateFirst), expected);
        }
    }
}

TEST_F(PayeeReports, CancellingStopsTheLoad)
{
    book.perform([&] {
        spend("2024-03-01", QStringLiteral("Shop"), {dining}, {"6"});
        spend("2024-03-02", QStringLiteral("Shop"), {nullptr}, {"5"});
        int asked = 0;
        const auto payees = report(true, true);
        // The callback asks to stop every time and counts how often it is asked, which shows where
        // the load checks for cancelling.
        payees->loadPayeeDataFromDate(std::nullopt, std::nullopt, [&] {
            ++asked;
            return true;
        });
        // A cancelled load leaves an empty cache rather than none, so a present cache does not
        // prove that the load ran to its end.
        ASSERT_TRUE(payees->cachedLineItems());
        EXPECT_TRUE(payees->cachedLineItems()->isEmpty());
        // Two destination accounts, groceries and dining, and one check for the uncategorized
        // lines make 2 + 1 = 3. A stop in one step does not spare the later steps their own
        // question.
        EXPECT_EQ(asked, 3) << "asked before each destination account and before the first uncategorized line item";
    });
}

} // namespace
