/*
 * Checks how the importer recognises bank transactions that the book already holds as line items.
 * Each test builds its own book with the checking account as import account, records line items
 * there and offers foreign transactions made by the scripted data source. Recognition goes two
 * ways: by identifying data (source identifier, a line item named by the data source, check
 * number) or by amount and date, where a score measures the distance and the pairing gives each
 * line item to at most one transaction. A recognised line item ends up cleared, and its OFX source
 * holds the foreign identifier and, unless the row is pending, is final.
 */
#include "lib/Accounting/Import/ImportTestSupport.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Import/ORVCAccountingPrimaryAccount_ORVCAccountingLineItemSource.h"

#include <cmath>

using namespace importtest;

namespace {

constexpr double kRecognitionDay = 86400.0;
// A sentinel and not a distance, so the tests compare it exactly and never within a tolerance.
constexpr double kNoMatch = ORVCAccountingImportMatchPair::noMatchScore;

// The checking account as import account, with its recorded line items made by the tests.
struct RecognitionBook : ImportBook {
    RecognitionBook()
    {
        perform([&] { importer->setPrimaryAccount(cash()); });
    }

    // The line item comes back uncleared and without an OFX source, so a test can take a cleared
    // flag or a source found later as the work of the importer.
    ORVCAccountingLineItemRef recorded(int day, const char* amount, std::optional<qint64> number = std::nullopt)
    {
        auto lineItem = cashTransaction(cash(), 2, day, amount);
        if (number) {
            orv::Error error;
            EXPECT_TRUE(lineItem->transaction()->setCheckNumber(QVariant::fromValue(*number), &error));
        }
        return lineItem;
    }

    // Date and amount are copied from the line item, so the source agrees with its owner and the
    // tests vary just the identifier and whether it is final.
    static ORVCAccountingLineItemSourceRef giveSource(const ORVCAccountingLineItemRef& lineItem, const char* identifier, bool permanent)
    {
        auto source = lineItem->insertNewSourceForType(kORVCAccountingLineItemSourceOFX, QString::fromUtf8(identifier),
                                                       lineItem->transaction()->date(), lineItem->accountAmount(), QStringLiteral("SHOP"),
                                                       1, permanent);
        EXPECT_TRUE(source);
        return source;
    }
};

// Fields not named here keep the data source's defaults. The amount is passed as text, so a test
// can write the same value as "50" and "50.00".
ORVCAccountingImportObject foreign(const char* identifier, orv::Date date, const char* amount, std::optional<qint64> number = std::nullopt)
{
    return ScriptedImportDataSource::transaction(
        {.identifier = QString::fromUtf8(identifier), .date = date, .amount = dec(amount), .baseType = 2, .number = number});
}

} // namespace

// For d days after the line item the score is (d/14)², so 3 days give 9/196 and 7 give 0.25. For d
// days before it is ((7+d)/14)², so 1 day gives (8/14)² = 16/49. One day too early therefore
// scores worse than a whole week late.
TEST(ImporterRecognition, TheScoreGrowsWithTheDistanceAndDoublesBeforeTheLineItem)
{
    RecognitionBook book;
    book.perform([&] {
        const auto lineItem = book.recorded(100, "-10.5");
        struct Row {
            double seconds;
            const char* amount;
            double score;
        };
        // Exactly seven days either way still counts, and one second more is no match. The amount
        // must be equal in value and sign, whatever the distance.
        const Row rows[] = {
            {0, "-10.5", 0.0},
            {1 * kRecognitionDay, "-10.5", 1.0 / 196},
            {3 * kRecognitionDay, "-10.5", 9.0 / 196},
            {7 * kRecognitionDay, "-10.5", 0.25},
            {-1 * kRecognitionDay, "-10.5", 16.0 / 49},
            {-3 * kRecognitionDay, "-10.5", 25.0 / 49},
            {-7 * kRecognitionDay, "-10.5", 1.0},
            {7 * kRecognitionDay + 1, "-10.5", kNoMatch},
            {-7 * kRecognitionDay - 1, "-10.5", kNoMatch},
            {kRecognitionDay, "-10.50", 1.0 / 196}, // written differently, the same amount
            {0, "10.5", kNoMatch}, // opposite sign
            {0, "-10.51", kNoMatch},
        };
        for (const Row& row : rows) {
            // Recorded line items are dated at noon, so an offset of 0 seconds is the same instant
            // and scores 0.
            const auto transaction = foreign("F", noonOfDay(100).addingTimeInterval(row.seconds), row.amount);
            const double score = book.importer->matchScoreForTransactionToImport(transaction, lineItem);
            if (row.score == kNoMatch)
                EXPECT_EQ(score, kNoMatch) << row.seconds << " " << row.amount;
            else
                EXPECT_DOUBLE_EQ(score, row.score) << row.seconds << " " << row.amount;
        }
        // Same day but no amount: without one there is nothing to compare, so the date alone never
        // makes a match.
        EXPECT_EQ(
            book.importer->matchScoreForTransactionToImport(ScriptedImportDataSource::transaction({.date = noonOfDay(100)}), lineItem),
            kNoMatch)
            << "no amount";
    });
}

// Once a final OFX source ties a line item to one bank row, a row with another identifier must not
// take it, even with equal date, amount and check number.
TEST(ImporterRecognition, AFinalSourceOfTheKindIsMatchedOnlyByItsIdentifier)
{
    RecognitionBook book;
    book.perform([&] {
        const auto owned = book.recorded(100, "-40", 7);
        RecognitionBook::giveSource(owned, "A", true);
        EXPECT_EQ(book.importer->matchScoreForTransactionToImport(foreign("B", noonOfDay(100), "-40"), owned), kNoMatch);

        // The check number 7 is the line item's own, so without the final source this row would be
        // recognised by number.
        const auto byNumber = foreign("B", noonOfDay(100), "-40", 7);
        EXPECT_TRUE(book.importer->matchTransactionsUsingIdentifingData({byNumber}).isEmpty());
        // The same row is refused by amount and date too; otherwise a second bank row would be
        // merged into a line item that is already imported.
        EXPECT_TRUE(book.importer->matchTransactions({byNumber}, noonOfDay(100), noonOfDay(100)).isEmpty());

        const auto byIdentifier = foreign("A", noonOfDay(101), "-40");
        EXPECT_EQ(book.importer->matchTransactionsUsingIdentifingData({byIdentifier}), QSet<ORVCAccountingImportObject>{byIdentifier});
        EXPECT_EQ(owned->sourceForType(kORVCAccountingLineItemSourceOFX)->permanent(), true);
        // The count covers the whole test: the two refused attempts reported nothing, and the
        // recognised row was reported once.
        EXPECT_EQ(book.source->count(QStringLiteral("didFinishImportingTransaction")), 1);
    });
}

// Two sources share identifier "A" and the last one is taken. It was added later and also lies on
// the later day, so either order gives the same line item.
TEST(ImporterRecognition, TheIdentifierTakesTheLastSourceAndTheDataSourceItsOwnLineItem)
{
    RecognitionBook book;
    book.perform([&] {
        const auto first = book.recorded(10, "-5");
        const auto last = book.recorded(11, "-5");
        RecognitionBook::giveSource(first, "A", false);
        RecognitionBook::giveSource(last, "A", false);
        const auto named = book.recorded(30, "-9");

        const auto byIdentifier = foreign("A", noonOfDay(12), "-5");
        // No source carries identifier "N"; this row is recognised solely through the line item
        // that the data source names for it.
        auto byDataSource = ScriptedImportDataSource::transaction(
            {.identifier = QStringLiteral("N"), .date = noonOfDay(31), .amount = dec("-9"), .baseType = 2, .matchingLineItem = named});
        // Neither its identifier nor its amount occurs in the book, so it must be missing from the
        // returned set.
        const auto unknown = foreign("Z", noonOfDay(12), "-77");

        const auto matched = book.importer->matchTransactionsUsingIdentifingData({byIdentifier, byDataSource, unknown});
        EXPECT_EQ(matched, (QSet<ORVCAccountingImportObject>{byIdentifier, byDataSource}));
        EXPECT_TRUE(last->cleared());
        EXPECT_FALSE(first->cleared());
        EXPECT_TRUE(last->sourceForType(kORVCAccountingLineItemSourceOFX)->permanent());
        // The source that lost keeps its state although it has the same identifier; recognition
        // changes one line item for each row.
        EXPECT_FALSE(first->sourceForType(kORVCAccountingLineItemSourceOFX)->permanent());

        // This line item had no OFX source before, so the match has to create one with the foreign
        // row's identifier.
        const auto source = named->sourceForType(kORVCAccountingLineItemSourceOFX);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->sourceIdentifier(), QStringLiteral("N"));
        EXPECT_EQ(source->matchType(), 2u);
        EXPECT_TRUE(source->permanent());
        EXPECT_TRUE(named->cleared());
    });
}

// The seven-day limit does not hold for check numbers: day 900 still finds the check of day 90,
// 810 days away. Day 70 lies 20 days from both 50 and 90, and the later one wins.
TEST(ImporterRecognition, ACheckNumberTakesTheNearestEqualAmountHoweverFarAndTheLaterOnATie)
{
    struct Case {
        const char* name;
        int foreignDay;
        bool ownLatest; // the day-90 check already belongs to a final import
        int expectedDay;
    };
    const Case cases[] = {
        {"tie between days 50 and 90", 70, false, 90},
        {"nearest to day 50", 55, false, 50},
        {"far beyond the last", 900, false, 90},
        {"final source skipped", 900, true, 50},
    };
    for (const Case& c : cases) {
        RecognitionBook book;
        book.perform([&] {
            QHash<int, ORVCAccountingLineItemRef> checks;
            for (const int day : {10, 50, 90})
                checks.insert(day, book.recorded(day, "-20", 101));
            // This line item has the same number and is nearer to day 70 than the expected check,
            // so it would win if the number alone decided.
            book.recorded(60, "-21", 101); // another amount
            // With day 90 held by a final source, the search goes on to the next nearest check,
            // day 50, and does not give up.
            if (c.ownLatest)
                RecognitionBook::giveSource(checks[90], "OLD", true);
            const auto check = foreign("C", noonOfDay(c.foreignDay), "-20", 101);
            EXPECT_EQ(book.importer->matchTransactionsUsingIdentifingData({check}).size(), 1) << c.name;
            // All three checks are inspected, so a second one cleared by mistake is noticed as
            // well.
            for (auto it = checks.begin(); it != checks.end(); ++it)
                EXPECT_EQ(it.value()->cleared(), it.key() == c.expectedDay) << c.name << " day " << it.key();
        });
    }
}

// Day 3 is one day after day 2 (1/196) but six days before day 9 (169/196), so it takes day 2. Day
// 10 is eight days from day 2, beyond the limit, and can only take day 9.
TEST(ImporterRecognition, EachForeignTransactionTakesTheLineItemADayBeforeIt)
{
    RecognitionBook book;
    book.perform([&] {
        const auto second = book.recorded(2, "50.00");
        const auto ninth = book.recorded(9, "50.00");
        const auto third = foreign("3", noonOfDay(3), "50.00");
        const auto tenth = foreign("10", noonOfDay(10), "50");
        const auto pairs = book.importer->bestMatchForTransactionsToImport({third, tenth}, {second, ninth});
        ASSERT_EQ(pairs.size(), 2);
        EXPECT_EQ(pairs[0].transactionToImport(), third);
        EXPECT_EQ(pairs[0].matchedLineItem(), second);
        EXPECT_DOUBLE_EQ(pairs[0].matchScore(), 1.0 / 196);
        EXPECT_EQ(pairs[1].transactionToImport(), tenth);
        EXPECT_EQ(pairs[1].matchedLineItem(), ninth);
        EXPECT_DOUBLE_EQ(pairs[1].matchScore(), 1.0 / 196);
        // The text holds an address that changes from run to run, so just its start and end are
        // compared. 1/196 is printed with six significant digits.
        EXPECT_TRUE(pairs[0].description(noonOfDay(3)).startsWith(QStringLiteral("<ORVCAccountingImportMatchPair: 0x")));
        EXPECT_TRUE(pairs[0].description(noonOfDay(3)).endsWith(QStringLiteral("score = 0.00510204>")));
    });
}

// "later" comes first in the list, yet "exact" must get the contested line item because 0 is less
// than 1/196. The loser takes the spare one at score 1.0, the limit of seven days before. With no
// spare it is left out of the result.
TEST(ImporterRecognition, TwoForeignTransactionsForOneLineItemTheLowerScoreKeepsIt)
{
    for (const bool spare : {false, true}) {
        RecognitionBook book;
        book.perform([&] {
            const auto contested = book.recorded(5, "-30");
            const auto free = spare ? book.recorded(13, "-30") : nullptr; // a week after "later", too far for "exact"
            const auto later = foreign("L", noonOfDay(6), "-30"); // 1/196 against day 5
            const auto exact = foreign("E", noonOfDay(5), "-30"); // 0 against day 5
            QList<ORVCAccountingLineItemRef> candidates{contested};
            if (free)
                candidates.append(free);
            const auto pairs = book.importer->bestMatchForTransactionsToImport({later, exact}, candidates);
            ASSERT_EQ(pairs.size(), spare ? 2 : 1);
            EXPECT_EQ(pairs[0].transactionToImport(), exact);
            EXPECT_EQ(pairs[0].matchedLineItem(), contested);
            if (spare) {
                EXPECT_EQ(pairs[1].transactionToImport(), later);
                EXPECT_EQ(pairs[1].matchedLineItem(), free);
            }
        });
    }
}

TEST(ImporterRecognition, ADisplacementChainOfThreeEndsWithEveryoneMatched)
{
    RecognitionBook book;
    book.perform([&] {
        const auto l1 = book.recorded(1, "-1");
        const auto l2 = book.recorded(2, "-1");
        const auto l3 = book.recorded(3, "-1");
        const auto a = foreign("A", noonOfDay(1), "-1");
        const auto b = foreign("B", noonOfDay(1), "-1");
        const auto c = foreign("C", noonOfDay(1), "-1");
        using Pair = ORVCAccountingImportMatchPair;
        // A takes L1, B takes L2, C waits; C displaces B from L2, B displaces A from L1, A takes L3.
        const ORVCAccountingImportMap map{
            {Pair(a, l1, 0.5), Pair(a, l2, 0.6), Pair(a, l3, 0.8)},
            {Pair(b, l1, 0.1), Pair(b, l2, 0.7)},
            {Pair(c, l2, 0.05), Pair(c, l1, 0.9)},
        };
        const auto pairs = ORVCAccountingTransactionImporter::bestMatchForImportMap(map);
        ASSERT_EQ(pairs.size(), 3);
        // The pairs are expected in the order of the line items, L1 to L3, and not by transaction
        // or score: B's 0.1 stands before C's 0.05.
        EXPECT_EQ(pairs[0].transactionToImport(), b);
        EXPECT_EQ(pairs[0].matchedLineItem(), l1);
        EXPECT_EQ(pairs[1].transactionToImport(), c);
        EXPECT_EQ(pairs[1].matchedLineItem(), l2);
        EXPECT_EQ(pairs[2].transactionToImport(), a);
        EXPECT_EQ(pairs[2].matchedLineItem(), l3);
        EXPECT_DOUBLE_EQ(pairs[2].matchScore(), 0.8);
    });
}

// Six equal amounts on two days give many equal scores: each transaction sees three line items at
// 0 and three at 1/196. Ties must be settled the same way on each run, or a repeated import could
// pair rows differently.
TEST(ImporterRecognition, TheSameInputGivesTheSamePairs)
{
    RecognitionBook book;
    book.perform([&] {
        QList<ORVCAccountingLineItemRef> lineItems;
        ORVCAccountingTransactionImporter::ObjectList transactions;
        for (int i = 0; i < 6; ++i) {
            lineItems.append(book.recorded(20 + i % 2, "-9.99"));
            transactions.append(foreign(QByteArray::number(i).constData(), noonOfDay(21), "-9.99"));
        }
        const auto once = book.importer->bestMatchForTransactionsToImport(transactions, lineItems);
        const auto twice = book.importer->bestMatchForTransactionsToImport(transactions, lineItems);
        ASSERT_EQ(once.size(), 6);
        ASSERT_EQ(twice.size(), once.size());
        // Raw pointers are enough as identity here, because lineItems keeps the objects alive.
        QSet<const ORVCAccountingLineItem*> distinct;
        for (qsizetype i = 0; i < once.size(); ++i) {
            EXPECT_EQ(once[i].transactionToImport(), twice[i].transactionToImport());
            EXPECT_EQ(once[i].matchedLineItem(), twice[i].matchedLineItem());
            distinct.insert(once[i].matchedLineItem().get());
        }
        EXPECT_EQ(distinct.size(), 6) << "every line item to one transaction";
    });
}

// The two dates passed in bound the foreign transactions; candidates are searched for beyond them
// by the seven days the score allows. Day 43 against day 50 scores 0.25 and is found.
TEST(ImporterRecognition, MatchingByAmountAndDateRecordsEachPairAndLeavesAdjustmentsOut)
{
    RecognitionBook book;
    book.perform([&] {
        const auto early = book.recorded(43, "-12");
        const auto adjustment = book.recorded(50, "-12");
        orv::Error error;
        // As an ordinary line item this one would score 0 on day 50 and beat the one from day 43,
        // so the test fails if adjustments are not left out.
        ASSERT_TRUE(adjustment->transaction()->setAdjustment(true, &error));
        const auto other = book.recorded(50, "-13");
        const auto first = foreign("1", noonOfDay(50), "-12");
        const auto second = foreign("2", noonOfDay(50), "-13");
        const auto unmatched = foreign("3", noonOfDay(50), "-14");
        const auto matched = book.importer->matchTransactions({first, second, unmatched}, noonOfDay(50), noonOfDay(50));
        EXPECT_EQ(matched, (QSet<ORVCAccountingImportObject>{first, second}));
        EXPECT_TRUE(early->cleared()) << "seven days before the window's start is still a candidate";
        EXPECT_FALSE(adjustment->cleared());
        EXPECT_TRUE(other->cleared());
        const auto source = early->sourceForType(kORVCAccountingLineItemSourceOFX);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->sourceIdentifier(), QStringLiteral("1"));
        EXPECT_EQ(source->matchType(), 2u);
    });
}

// A repeated download: recognising saved line items by identifier reads them and their
// transactions together, so a batch of six asks the store as often as a batch of two, and each
// line item is still cleared and its source made final.
TEST(ImporterRecognition, SavedLineItemsRecognisedByIdentifierAreReadTogether)
{
    // Runs the whole scenario in a new book for one batch size and returns how many SELECT
    // statements the recognition took.
    const auto statementsToRecognise = [](int rows) {
        RecognitionBook book;
        int statements = -1;
        book.perform([&] {
            for (int row = 0; row < rows; ++row)
                RecognitionBook::giveSource(book.recorded(200 + row, "-12"), QByteArray::number(row).constData(), false);
            orv::Error error;
            // The save puts the line items into the store, so that recognising them later has
            // something to read.
            ASSERT_TRUE(book.moc()->save(&error)) << error.debugDescription().toStdString();
        });
        book.perform([&] {
            // Only the sources' account is held now: the line items and transactions are read anew.
            ORVCAccountingTransactionImporter::ObjectList batch;
            for (int row = 0; row < rows; ++row)
                batch.append(foreign(QByteArray::number(row).constData(), noonOfDay(200 + row), "-12"));
            QSet<ORVCAccountingImportObject> matched;
            // Only the recognition call is counted. The batch is built before it and the checks
            // below come after, so their own reads do not add to the number.
            statements =
                book.count(QStringLiteral("SELECT"), [&] { matched = book.importer->matchTransactionsUsingIdentifingData(batch); });
            EXPECT_EQ(matched.size(), rows);
            for (int row = 0; row < rows; ++row) {
                const auto sources =
                    lineItemSourcesForTypeSourceIdentifier(*book.cash(), kORVCAccountingLineItemSourceOFX, QString::number(row));
                // Exactly one source for each identifier: recognition reuses the stored source and
                // adds no second one.
                ASSERT_TRUE(sources && sources->size() == 1);
                const auto lineItem = sources->first()->lineItem();
                EXPECT_EQ(lineItem->transaction()->date(), noonOfDay(200 + row));
                EXPECT_TRUE(lineItem->cleared());
                EXPECT_TRUE(sources->first()->permanent());
            }
        });
        return statements;
    };
    const int two = statementsToRecognise(2);
    // Without this the comparison below would also hold if no statement had been counted at all.
    EXPECT_GT(two, 0);
    // Reading row by row would cost more statements for six rows than for two, so equal counts
    // show that the rows are read together.
    EXPECT_EQ(statementsToRecognise(6), two);
}

// In all six cases the source ends up final exactly when the row is not pending. The point is when
// that value is written: an unneeded write would mark saved objects as changed on each repeated
// download.
TEST(ImporterRecognition, ARecognisedSourceIsWrittenOnlyWhereItsPermanenceChanges)
{
    // What the source held (YES, NO or never set) and whether the row comes pending.
    const struct {
        std::optional<bool> held;
        bool pending;
        bool expected;
        std::optional<bool> updated; // unset: decided by the values a pending source follows
    } cases[] = {
        {true, false, true, false}, // the same final row again: nothing to write
        {true, true, false, true}, // a final row reported pending again
        {false, false, true, true}, // a pending row become final
        {false, true, false, std::nullopt}, // still pending
        {std::nullopt, false, true, true}, // a flag never set is set
        {std::nullopt, true, false, true}, // also to NO
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "held " << (c.held ? (*c.held ? "YES" : "NO") : "nil") << ", pending " << c.pending);
        RecognitionBook book;
        book.perform([&] {
            const auto lineItem = book.recorded(300, "-12");
            // The helper takes a plain bool, so the nil case starts as NO and is emptied through
            // the key just below.
            const auto source = RecognitionBook::giveSource(lineItem, "R1", c.held.value_or(false));
            if (!c.held) {
                ASSERT_TRUE(source->setValueForKey(QVariant(), QStringLiteral("pPermanent")));
            }
            // Confirms the starting state: a flag never set reads as an invalid variant, which
            // keeps nil apart from a stored NO.
            ASSERT_EQ(source->primitiveValueForKey(QStringLiteral("pPermanent")).isValid(), c.held.has_value());
            // Clearing the line item and saving beforehand leaves the context without changes, so
            // whatever is marked as updated afterwards comes from the recognition.
            ASSERT_TRUE(lineItem->setCleared(true));
            orv::Error error;
            ASSERT_TRUE(book.moc()->save(&error)) << error.debugDescription().toStdString();

            auto row = ScriptedImportDataSource::transaction(
                {.identifier = QStringLiteral("R1"), .date = noonOfDay(300), .amount = dec("-12"), .baseType = 2, .pending = c.pending});
            const auto matched = book.importer->matchTransactionsUsingIdentifingData({row});
            EXPECT_EQ(matched.size(), 1);
            const QVariant permanence = source->primitiveValueForKey(QStringLiteral("pPermanent"));
            // A value must be stored afterwards in each case, so nil has to become an explicit NO
            // even for a pending row.
            EXPECT_TRUE(permanence.isValid());
            EXPECT_EQ(permanence.toBool(), c.expected);
            EXPECT_EQ(source->permanent(), c.expected);
            // This asks whether an expectation is given, not whether it is true; the value itself
            // is compared inside.
            if (c.updated) {
                EXPECT_EQ(book.moc()->updatedObjects().contains(source), *c.updated);
            }
            // An unset optional is not equal to false, so the case that is still pending skips
            // this check and just the repeated final row reaches it.
            if (c.updated == false) {
                EXPECT_FALSE(book.moc()->hasChanges()) << "the line item was cleared already";
            }
        });
    }
}
