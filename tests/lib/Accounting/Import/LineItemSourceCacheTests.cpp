/*
 * Checks a cache that finds line item sources by a text key made of source type, source identifier
 * and account id. The tests do their work inside the book's perform. One test exercises the static
 * key function alone; the others fill a cache, by hand or by a bulk fetch on identifiers, and then
 * query it by the same three values. Between them they pin down what happens to null input,
 * deleted sources, equal keys and identifiers nobody asked for.
 */
#include "lib/Accounting/Import/ImportTestSupport.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Import/ORVCAccountingLineItemSourceCache.h"

using namespace importtest;

namespace {

const QString kCacheOFX = QStringLiteral("ofx");

} // namespace

TEST(LineItemSourceCache, KeysNameKindIdentifierAndAccount)
{
    ImportBook book;
    book.perform([&] {
        const auto account = book.cash();
        // With type "ofx", identifier "T1" and an account whose id is A, the key is "ofx-T1-A".
        EXPECT_EQ(ORVCAccountingLineItemSourceCache::keyForSourceType(kCacheOFX, QStringLiteral("T1"), account.get()),
                  QStringLiteral("ofx-T1-%1").arg(account->uniqueId()));
        // One missing part makes the whole key null. A partial key such as "ofx-T1-" would be the
        // same for sources of different accounts.
        EXPECT_TRUE(ORVCAccountingLineItemSourceCache::keyForSourceType(kCacheOFX, QStringLiteral("T1"), nullptr).isNull());
        EXPECT_TRUE(ORVCAccountingLineItemSourceCache::keyForSourceType(QString(), QStringLiteral("T1"), account.get()).isNull());
        EXPECT_TRUE(ORVCAccountingLineItemSourceCache::keyForSourceType(kCacheOFX, QString(), account.get()).isNull());
    });
}

TEST(LineItemSourceCache, FindsCachedSourcesAndDropsDeletedOnes)
{
    ImportBook book;
    book.perform([&] {
        const auto account = book.cash();
        const auto item = book.cashTransaction(account, 1, 3, "10");
        const auto source = item->insertNewSourceForType(kCacheOFX, QStringLiteral("T1"), noonOfDay(3), dec("10"), QString(), 1, true);
        ORVCAccountingLineItemSourceCache cache(book.context);
        cache.addLineItemSource(source);
        // A null source is accepted and leaves no trace, so the size below stays at 1.
        cache.addLineItemSource(nullptr);
        EXPECT_EQ(cache.cache().size(), 1);
        EXPECT_EQ(cache.lineItemSourceOfType(kCacheOFX, QStringLiteral("T1"), account), source);
        EXPECT_FALSE(cache.lineItemSourceOfType(kCacheOFX, QStringLiteral("T1"), book.investment())) << "another account";
        EXPECT_FALSE(cache.lineItemSourceOfType(QStringLiteral("qif"), QStringLiteral("T1"), account));

        // Removing the source from its item marks it deleted but does not tell the cache, which
        // goes on holding it.
        item->removeSourceForType(kCacheOFX);
        ASSERT_TRUE(source->isDeleted());
        EXPECT_EQ(cache.cache().size(), 1) << "a stale entry stays until it is looked up";
        // The lookup itself notices the deletion, returns nothing and drops the entry. The size
        // has to be checked before this line, because the call changes it from 1 to 0.
        EXPECT_FALSE(cache.lineItemSourceOfType(kCacheOFX, QStringLiteral("T1"), account));
        EXPECT_TRUE(cache.cache().isEmpty());
    });
}

TEST(LineItemSourceCache, ASourceWithoutAnAccountHasNoEntry)
{
    ImportBook book;
    book.perform([&] {
        const auto item = book.cashTransaction(book.cash(), 1, 3, "10");
        const auto source = item->insertNewSourceForType(kCacheOFX, QStringLiteral("T1"), noonOfDay(3), dec("10"), QString(), 1, true);
        // The account is taken away after the source was made, so the source still has type and
        // identifier but no longer a full key.
        item->setAccount(nullptr);
        ORVCAccountingLineItemSourceCache cache(book.context);
        cache.addLineItemSource(source);
        EXPECT_TRUE(cache.cache().isEmpty());
        cache.removeLineItemSource(source); // nothing to remove, nothing breaks
        EXPECT_FALSE(cache.lineItemSourceOfType(kCacheOFX, QStringLiteral("T1"), nullptr));
    });
}

TEST(LineItemSourceCache, AddingAgainReplacesAndRemovingForgets)
{
    ImportBook book;
    book.perform([&] {
        const auto account = book.cash();
        const auto first = book.cashTransaction(account, 1, 3, "10");
        const auto second = book.cashTransaction(account, 1, 4, "11");
        // Both sources carry type "ofx" and identifier "T1" on the same account, so they share one
        // key although their items, days and amounts differ.
        const auto old = first->insertNewSourceForType(kCacheOFX, QStringLiteral("T1"), noonOfDay(3), dec("10"), QString(), 1, false);
        const auto replacement =
            second->insertNewSourceForType(kCacheOFX, QStringLiteral("T1"), noonOfDay(4), dec("11"), QString(), 1, true);
        ORVCAccountingLineItemSourceCache cache(book.context);
        cache.addLineItemSource(old);
        cache.addLineItemSource(replacement);
        EXPECT_EQ(cache.cache().size(), 1);
        EXPECT_EQ(cache.lineItemSourceOfType(kCacheOFX, QStringLiteral("T1"), account), replacement);
        cache.removeLineItemSource(replacement);
        // The older source does not come back: adding the second one overwrote it, nothing was
        // stacked.
        EXPECT_FALSE(cache.lineItemSourceOfType(kCacheOFX, QStringLiteral("T1"), account));
    });
}

TEST(LineItemSourceCache, SourcesOfManyIdentifiersComeInOneFetch)
{
    ImportBook book;
    book.perform([&] {
        const auto account = book.cash();
        QList<ORVCAccountingLineItemSourceRef> made;
        for (int i = 0; i < 4; ++i) {
            // Even rounds use the cash account and odd ones the investment account, and only round
            // 3 has type "qif". That gives S0 ofx cash, S1 ofx investment, S2 ofx cash and S3 qif
            // investment.
            const auto item = book.cashTransaction(i % 2 ? book.investment() : account, 1, 3 + i, "10");
            made.append(item->insertNewSourceForType(i == 3 ? QStringLiteral("qif") : kCacheOFX, QStringLiteral("S%1").arg(i),
                                                     noonOfDay(3 + i), dec("10"), QString(), 1, true));
        }
        orv::Error error;
        // A failed ASSERT inside a lambda returns from the lambda only; here that skips the rest
        // of the checks, as they all sit in the same lambda.
        ASSERT_TRUE(book.moc()->save(&error)) << error.debugDescription().toStdString();

        ORVCAccountingLineItemSourceCache cache(book.context);
        const int fetches = book.count(QStringLiteral("LineItemSource"), [&] {
            cache.addSroucesWithSourceIdentifiers(
                {QStringLiteral("S0"), QStringLiteral("S1"), QStringLiteral("S3"), QStringLiteral("nope")});
        });
        EXPECT_EQ(fetches, 1);
        // Four identifiers are asked for and three are found, as "nope" matches nothing. The match
        // is by identifier alone, so one call brings in both types and both accounts.
        EXPECT_EQ(cache.cache().size(), 3);
        EXPECT_EQ(cache.lineItemSourceOfType(kCacheOFX, QStringLiteral("S0"), account), made[0]);
        EXPECT_EQ(cache.lineItemSourceOfType(kCacheOFX, QStringLiteral("S1"), book.investment()), made[1]);
        EXPECT_EQ(cache.lineItemSourceOfType(QStringLiteral("qif"), QStringLiteral("S3"), book.investment()), made[3]);
        EXPECT_FALSE(cache.lineItemSourceOfType(kCacheOFX, QStringLiteral("S2"), account)) << "not asked for";

        // Starts without a value, so the assertion below proves that the call returned a list, an
        // empty one, and not a missing result.
        std::optional<QList<ORVCAccountingLineItemSourceRef>> none;
        EXPECT_EQ(book.count(QStringLiteral("LineItemSource"), [&] { none = cache.lineItemSourcesWithSourceIdentifiers({}); }), 0);
        ASSERT_TRUE(none);
        EXPECT_TRUE(none->isEmpty());
    });
}
