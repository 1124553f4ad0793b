/*
 * Tests the queries that find the import sources of an account's line items by kind, permanence,
 * identifier and time, and the call that deletes a whole kind. Most tests start from the same four
 * sources, spread over two accounts, so that a query that forgets its account or its kind returns
 * one too many. The results are optionals, and the tests keep two answers apart: an empty list
 * means that nothing matched, while no value means that the question itself had an empty kind or
 * identifier. All work on the model runs inside the book's perform block.
 */
#include "lib/Accounting/Import/ImportTestSupport.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Import/ORVCAccountingPrimaryAccount_ORVCAccountingLineItemSource.h"

using namespace importtest;

namespace {

const QString kQueriesOFX = QStringLiteral("ofx");
const QString kQueriesQIF = QStringLiteral("qif");

// Checking: one line item with a final "ofx" and a pending "qif" source, one with a pending "ofx"
// source; the investment account: a line item whose "ofx" source has the same identifier.
struct SourcedAccounts {
    // Must run inside book.perform, since it creates model objects. The last argument of each
    // source is its permanence: true for the final ones, false for the pending ones. Identifier
    // "A" is used in both accounts on purpose, so only the account tells firstOFX from
    // elsewhereOFX.
    explicit SourcedAccounts(ImportBook& book)
    {
        first = book.cashTransaction(book.cash(), 1, 10, "25");
        second = book.cashTransaction(book.cash(), 2, 11, "-5");
        elsewhere = book.cashTransaction(book.investment(), 1, 12, "7");
        firstOFX = first->insertNewSourceForType(kQueriesOFX, QStringLiteral("A"), noonOfDay(10), dec("25"), QString(), 1, true);
        firstQIF = first->insertNewSourceForType(kQueriesQIF, QStringLiteral("Q"), noonOfDay(10), dec("25"), QString(), 1, false);
        secondOFX = second->insertNewSourceForType(kQueriesOFX, QStringLiteral("B"), noonOfDay(11), dec("-5"), QString(), 1, false);
        elsewhereOFX = elsewhere->insertNewSourceForType(kQueriesOFX, QStringLiteral("A"), noonOfDay(12), dec("7"), QString(), 1, true);
    }

    ORVCAccountingLineItemRef first, second, elsewhere;
    ORVCAccountingLineItemSourceRef firstOFX, firstQIF, secondOFX, elsewhereOFX;
};

// Gives the sources as a set of pointers, for comparisons that do not depend on order. A missing
// result becomes an empty set and duplicates collapse, so callers that care check the optional and
// the list size themselves.
QSet<ORVCAccountingLineItemSource*> queriedSources(const std::optional<ORVCAccountingLineItemSourceList>& sources)
{
    QSet<ORVCAccountingLineItemSource*> found;
    for (const auto& source : sources.value_or(ORVCAccountingLineItemSourceList{}))
        found.insert(source.get());
    return found;
}

} // namespace

TEST(AccountLineItemSourceQueries, SourcesOfAKindAreFilteredByPermanence)
{
    ImportBook book;
    book.perform([&] {
        const SourcedAccounts sourced(book);
        const auto account = book.cash();
        // No value for permanence means no filter, which is different from false: it returns the
        // final and the pending source, while false returns the pending one alone.
        const struct {
            std::optional<bool> permanent;
            QSet<ORVCAccountingLineItemSource*> expected;
        } cases[] = {
            {std::nullopt, {sourced.firstOFX.get(), sourced.secondOFX.get()}},
            {true, {sourced.firstOFX.get()}},
            {false, {sourced.secondOFX.get()}},
        };
        for (const auto& c : cases) {
            const auto sources = lineItemSourcesForType(*account, kQueriesOFX, c.permanent);
            ASSERT_TRUE(sources);
            // The size is compared on the list because the set below would hide a source that was
            // returned twice.
            EXPECT_EQ(sources->size(), c.expected.size());
            EXPECT_EQ(queriedSources(sources), c.expected) << (c.permanent ? (*c.permanent ? "YES" : "NO") : "nil");
        }
        // The "qif" source is pending and still found, as no permanence is asked for.
        EXPECT_EQ(queriedSources(lineItemSourcesForType(*account, kQueriesQIF, std::nullopt)), QSet{sourced.firstQIF.get()});
    });
}

TEST(AccountLineItemSourceQueries, SourcesOfAKindAndIdentifierStayInTheAccount)
{
    ImportBook book;
    book.perform([&] {
        const SourcedAccounts sourced(book);
        const auto found = lineItemSourcesForTypeSourceIdentifier(*book.cash(), kQueriesOFX, QStringLiteral("A"));
        ASSERT_TRUE(found);
        // Exactly one source: the one in the investment account has the same kind and identifier
        // but must not appear.
        EXPECT_EQ(*found, ORVCAccountingLineItemSourceList{sourced.firstOFX});
        EXPECT_EQ(*lineItemSourcesForTypeSourceIdentifier(*book.investment(), kQueriesOFX, QStringLiteral("A")),
                  ORVCAccountingLineItemSourceList{sourced.elsewhereOFX});
        // The "qif" source of this account is called "Q", so the question is valid and has no
        // match. The answer is then an empty list and not a missing one.
        EXPECT_TRUE(lineItemSourcesForTypeSourceIdentifier(*book.cash(), kQueriesQIF, QStringLiteral("A"))->isEmpty());

        // An empty kind or identifier is answered without asking the store.
        std::optional<ORVCAccountingLineItemSourceList> empty = ORVCAccountingLineItemSourceList{};
        // The variable starts with a value, so finding it without one afterwards proves that the
        // call returned nothing, not that it was never assigned. Null and zero-length strings are
        // both tried, as QString tells them apart while the query must not.
        const int statements = book.count(QStringLiteral("LineItemSource"), [&] {
            empty = lineItemSourcesForTypeSourceIdentifier(*book.cash(), kQueriesOFX, QString());
            EXPECT_FALSE(lineItemSourcesForTypeSourceIdentifier(*book.cash(), QString(), QStringLiteral("A")));
            EXPECT_FALSE(lineItemSourcesForTypeSourceIdentifier(*book.cash(), kQueriesOFX, QStringLiteral("")));
        });
        EXPECT_FALSE(empty);
        EXPECT_EQ(statements, 0);
        // The counter does see a real query.
        orv::Error error;
        EXPECT_TRUE(book.moc()->save(&error)) << error.debugDescription().toStdString();
        // Without this counterpart the zero above would also pass if the counted text appeared in
        // no statement at all.
        EXPECT_GT(book.count(QStringLiteral("LineItemSource"),
                             [&] { (void)lineItemSourcesForTypeSourceIdentifier(*book.cash(), kQueriesOFX, QStringLiteral("A")); }),
                  0);
    });
}

TEST(AccountLineItemSourceQueries, ManyIdentifiersReadInPiecesGiveWhatEachLookupGives)
{
    ImportBook book;
    book.perform([&] {
        const SourcedAccounts sourced(book);
        // Identifiers "C0" to "C6" on Checking, "C3" on two line items; "C5" only in the
        // investment account and "C6" only of another kind.
        for (int j = 0; j < 5; ++j) {
            // The sources alternate between final (C0, C2, C4) and pending (C1, C3). The lookups
            // by identifier take no permanence, so both sorts must come back.
            const auto lineItem = book.cashTransaction(book.cash(), 1, 20 + j, "3");
            (void)lineItem->insertNewSourceForType(kQueriesOFX, QStringLiteral("C%1").arg(j), noonOfDay(20 + j), dec("3"), QString(), 1,
                                                   j % 2 == 0);
        }
        (void)book.cashTransaction(book.cash(), 2, 30, "-4")
            ->insertNewSourceForType(kQueriesOFX, QStringLiteral("C3"), noonOfDay(30), dec("-4"), QString(), 1, false);
        (void)book.cashTransaction(book.investment(), 1, 31, "6")
            ->insertNewSourceForType(kQueriesOFX, QStringLiteral("C5"), noonOfDay(31), dec("6"), QString(), 1, true);
        (void)book.cashTransaction(book.cash(), 1, 32, "8")
            ->insertNewSourceForType(kQueriesQIF, QStringLiteral("C6"), noonOfDay(32), dec("8"), QString(), 1, true);
        orv::Error error;
        // Everything up to here is now in the store, including "A" and "B" from the shared setup.
        // The source added next stays in memory only, so a correct read has to combine stored and
        // unsaved objects.
        ASSERT_TRUE(book.moc()->save(&error)) << error.debugDescription().toStdString();
        // One more, not saved, on an identifier that has a saved one.
        (void)book.cashTransaction(book.cash(), 1, 33, "9")
            ->insertNewSourceForType(kQueriesOFX, QStringLiteral("C1"), noonOfDay(33), dec("9"), QString(), 1, true);

        // Repeated and empty identifiers, and ones nothing answers, among them.
        const QStringList asked{QStringLiteral("C3"), QStringLiteral("A"),  QString(),
                                QStringLiteral("C0"), QStringLiteral("C3"), QStringLiteral("C5"),
                                QStringLiteral("B"),  QStringLiteral("C1"), QStringLiteral("none"),
                                QStringLiteral("C6"), QStringLiteral("C2"), QStringLiteral("C4"),
                                QStringLiteral("C0")};
        // The same identifiers as asked, without the empty one and the second "C3" and "C0": 13
        // entries less 3 leaves 10. The expected number of fetches below is worked out from this
        // list.
        const QStringList distinct{QStringLiteral("C3"), QStringLiteral("A"),  QStringLiteral("C0"),   QStringLiteral("C5"),
                                   QStringLiteral("B"),  QStringLiteral("C1"), QStringLiteral("none"), QStringLiteral("C6"),
                                   QStringLiteral("C2"), QStringLiteral("C4")};
        QHash<QString, ORVCAccountingLineItemSourceList> lookedUp;
        qsizetype expectedCount = 0;
        for (const QString& identifier : distinct) {
            // The single lookup serves as the reference for the read in pieces. Dereferencing its
            // result is fine for "none", "C5" and "C6" too, since a valid question without matches
            // still gives a list.
            lookedUp[identifier] = *lineItemSourcesForTypeSourceIdentifier(*book.cash(), kQueriesOFX, identifier);
            expectedCount += lookedUp[identifier].size();
        }
        ASSERT_EQ(lookedUp[QStringLiteral("C3")].size(), 2);
        ASSERT_EQ(lookedUp[QStringLiteral("C1")].size(), 2);
        // Two each for "C3" and "C1", one each for "A", "B", "C0", "C2" and "C4", and none for
        // "C5", "C6" and "none": 4 + 5 = 9. These three checks make sure that the comparison below
        // does not run on empty lists.
        ASSERT_EQ(expectedCount, 9);

        // The piece sizes cover one identifier at a time, sizes that divide the 10 identifiers
        // evenly or leave a remainder, and one larger than the whole list.
        for (const qsizetype perFetch : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(4), qsizetype(100)}) {
            SCOPED_TRACE(perFetch);
            std::optional<ORVCAccountingLineItemSourceList> read;
            const int statements = book.count(QStringLiteral("pSourceIdentifier"), [&] {
                read = lineItemSourcesForTypeSourceIdentifiers(*book.cash(), kQueriesOFX, asked, perFetch);
            });
            ASSERT_TRUE(read);
            // The division rounds up: 10 identifiers take 10, 5, 4, 3 and 1 statements for pieces
            // of 1, 2, 3, 4 and 100. An empty or repeated identifier that took up a place would
            // raise the count, for example to 13 for pieces of 1.
            EXPECT_EQ(statements, (distinct.size() + perFetch - 1) / perFetch);
            EXPECT_EQ(read->size(), expectedCount) << "each source once";
            // Each identifier's sources as its own lookup gives them, in that order.
            for (const QString& identifier : distinct) {
                // Picking out one identifier at a time leaves the order between different
                // identifiers open, while the order within one must equal that of the single
                // lookup.
                ORVCAccountingLineItemSourceList ofIdentifier;
                for (const auto& source : *read)
                    if (source->sourceIdentifier() == identifier)
                        ofIdentifier.append(source);
                EXPECT_EQ(ofIdentifier, lookedUp[identifier]) << identifier.toStdString();
            }
        }
        // A list with nothing but empty identifiers counts as no question, just as an empty kind
        // does, so neither gives a list.
        EXPECT_FALSE(lineItemSourcesForTypeSourceIdentifiers(*book.cash(), kQueriesOFX, {QString(), QString()}));
        EXPECT_FALSE(lineItemSourcesForTypeSourceIdentifiers(*book.cash(), QString(), asked));
    });
}

TEST(AccountLineItemSourceQueries, LineItemsAreListedOncePerMatchingSource)
{
    ImportBook book;
    book.perform([&] {
        const SourcedAccounts sourced(book);
        const auto account = book.cash();
        const auto both = lineItemsWithSourcesMatchingTypes(*account, QStringList{kQueriesOFX, kQueriesQIF}, std::nullopt);
        ASSERT_TRUE(both);
        // Entries follow sources and not line items: two for the first item plus one for the
        // second makes 3. A caller that wants distinct line items has to remove the repeats
        // itself.
        EXPECT_EQ(both->size(), 3);
        EXPECT_EQ(both->count(sourced.first), 2) << "one entry for its \"ofx\" and one for its \"qif\" source";
        EXPECT_EQ(both->count(sourced.second), 1);
        EXPECT_FALSE(both->contains(sourced.elsewhere));

        // An empty list of kinds and a missing one are treated alike. Neither means "all kinds".
        EXPECT_FALSE(lineItemsWithSourcesMatchingTypes(*account, QStringList{}, std::nullopt));
        EXPECT_FALSE(lineItemsWithSourcesMatchingTypes(*account, std::nullopt, std::nullopt));

        // Only sources made after the moment count.
        EXPECT_TRUE(sourced.firstOFX->setSourceTime(orv::Date(100.0)));
        EXPECT_TRUE(sourced.firstQIF->setSourceTime(orv::Date(100.0)));
        EXPECT_TRUE(sourced.secondOFX->setSourceTime(orv::Date(300.0)));
        // With the limit at 200, both sources of the first item (100) fall away and the one at 300
        // stays, so the first item disappears altogether.
        const auto recent = lineItemsWithSourcesMatchingTypes(*account, QStringList{kQueriesOFX, kQueriesQIF}, orv::Date(200.0));
        ASSERT_TRUE(recent);
        EXPECT_EQ(*recent, QList<ORVCAccountingLineItemRef>{sourced.second});
    });
}

TEST(AccountLineItemSourceQueries, DeletingAKindRemovesEverySourceOfItInTheAccount)
{
    ImportBook book;
    book.perform([&] {
        const SourcedAccounts sourced(book);
        // All three transactions get the same very early modification date, so that any later
        // change to one of them shows as a date above it.
        const orv::Date floor(1.0);
        for (const auto& item : {sourced.first, sourced.second, sourced.elsewhere})
            (void)item->transaction()->floorModifiedDateTo(floor);

        orv::Error error;
        EXPECT_TRUE(deleteAllLineItemSourcesForType(*book.cash(), kQueriesOFX, &error));
        EXPECT_FALSE(error);
        // Nothing has been saved at this point: the deletion must already be visible on the
        // objects and through sourceForType on their line items.
        EXPECT_TRUE(sourced.firstOFX->isDeleted());
        EXPECT_TRUE(sourced.secondOFX->isDeleted());
        EXPECT_FALSE(sourced.first->sourceForType(kQueriesOFX));
        EXPECT_FALSE(sourced.second->sourceForType(kQueriesOFX));
        EXPECT_EQ(sourced.first->sourceForType(kQueriesQIF), sourced.firstQIF) << "other kinds stay";
        EXPECT_EQ(sourced.elsewhere->sourceForType(kQueriesOFX), sourced.elsewhereOFX) << "other accounts stay";
        // Removing a source counts as a change to the transaction that owns the line item. The
        // transaction in the other account keeps the exact floor date, which shows that it was not
        // touched.
        EXPECT_GT(*sourced.first->transaction()->modificationDate(), floor);
        EXPECT_GT(*sourced.second->transaction()->modificationDate(), floor);
        EXPECT_EQ(*sourced.elsewhere->transaction()->modificationDate(), floor);
        // The kind can still be asked for after the deletion, so the answer is an empty list, not
        // a missing one.
        EXPECT_TRUE(lineItemSourcesForType(*book.cash(), kQueriesOFX, std::nullopt)->isEmpty());
    });
}
