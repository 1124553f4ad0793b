/*
 * Checks dictionary copies, the conversion between dictionaries and URL query strings in both
 * directions, and ORVFNonretainingMutableMap. Reading and writing are first tested apart against
 * literal strings, then joined in a round trip that also reads the result with Qt's QUrlQuery. The
 * map tests control the lifetime of the values through shared pointers, since the map itself does
 * not own them.
 */
#include "Foundation/Collections/NSDictionary_ORVFNSDictionary_Utils.h"
#include "Foundation/Collections/ORVFNonretainingMutableMap.h"
#include "lib/Foundation/FoundationTestPrinting.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QUrlQuery>

TEST(NSDictionaryUtils, CopiesWithEntriesAddedOrRemoved)
{
    const QVariantMap base{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}};
    // On a shared key the added dictionary wins, so b becomes 3.
    EXPECT_EQ(orvfDictionaryByAddingContentsOfDictionary(base, {{QStringLiteral("b"), 3}, {QStringLiteral("c"), 4}}),
              (QVariantMap{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 3}, {QStringLiteral("c"), 4}}));
    // Keys that are not present, such as zz, are ignored.
    EXPECT_EQ(orvfDictionaryByRemovingObjectsForKeys(base, {QStringLiteral("a"), QStringLiteral("zz")}),
              (QVariantMap{{QStringLiteral("b"), 2}}));
}

TEST(NSDictionaryUtils, ReadingQueryStrings)
{
    // A repeated key collects its distinct values in a set, so a=1, a=2, a=1 gives 1 and 2, while
    // a key seen once maps to a plain string. A part without an equals sign is dropped, but e=
    // keeps an empty value. Parts split at their first equals sign, and a plus stays a plus
    // instead of turning into a space.
    const QVariantMap read = orvfDictionaryWithURLQueryString(QStringLiteral("a=1&b=x%20y&a=2&c&d=1+1=2&a=1&e="));
    EXPECT_EQ(read.value(QStringLiteral("a")).value<QSet<QString>>(), (QSet<QString>{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(read.value(QStringLiteral("b")), QStringLiteral("x y"));
    EXPECT_FALSE(read.contains(QStringLiteral("c")));
    EXPECT_EQ(read.value(QStringLiteral("d")), QStringLiteral("1+1=2"));
    EXPECT_EQ(read.value(QStringLiteral("e")), QStringLiteral(""));
    EXPECT_TRUE(orvfDictionaryWithURLQueryString(QString()).isEmpty());
}

TEST(NSDictionaryUtils, MalformedPercentSequencesSkipTheirPart)
{
    // Covers non-hex digits, a sequence cut short, a byte that is not valid UTF-8 by itself, and a
    // bad key. Only the affected part is lost; the good pair before them remains.
    const QVariantMap read = orvfDictionaryWithURLQueryString(QStringLiteral("ok=1&bad=%zz&cut=%4&notutf8=%E9&k%=v"));
    EXPECT_EQ(read, (QVariantMap{{QStringLiteral("ok"), QStringLiteral("1")}}));
}

TEST(NSDictionaryUtils, WritingQueryStrings)
{
    // The field what is printed on failure to name the row. Keys are written in sorted order,
    // which makes the output predictable. With the join option the separating comma is written
    // literally while a comma inside an element becomes %2C, so a,b and c give a%2Cb,c and can
    // still be told apart. Values that are neither text, bytes nor a collection of text, like the
    // number 5, take their key out with them.
    const struct {
        const char* what;
        QVariantMap dictionary;
        qint32 options;
        QString query;
    } cases[] = {
        {"keys sorted",
         {{QStringLiteral("b"), QStringLiteral("2")}, {QStringLiteral("a"), QStringLiteral("1")}},
         0,
         QStringLiteral("a=1&b=2")},
        {"plain text order: upper case first",
         {{QStringLiteral("b"), QStringLiteral("1")}, {QStringLiteral("B"), QStringLiteral("2")}},
         0,
         QStringLiteral("B=2&b=1")},
        {"reserved characters encoded",
         {{QStringLiteral("q"), QStringLiteral("a&b=c d+e,f/é")}},
         0,
         QStringLiteral("q=a%26b%3Dc%20d%2Be%2Cf%2F%C3%A9")},
        {"unreserved characters kept", {{QStringLiteral("k-._~"), QStringLiteral("AZaz09-._~")}}, 0, QStringLiteral("k-._~=AZaz09-._~")},
        {"list gives one pair per element",
         {{QStringLiteral("k"), QStringList{QStringLiteral("x"), QStringLiteral("y")}}},
         0,
         QStringLiteral("k=x&k=y")},
        {"list joined with commas",
         {{QStringLiteral("k"), QStringList{QStringLiteral("x"), QStringLiteral("y")}}},
         ORVFURLQueryStringJoinListsWithComma,
         QStringLiteral("k=x,y")},
        {"repeated element stays",
         {{QStringLiteral("k"), QStringList{QStringLiteral("x"), QStringLiteral("x")}}},
         ORVFURLQueryStringJoinListsWithComma,
         QStringLiteral("k=x,x")},
        {"comma inside an element encoded",
         {{QStringLiteral("k"), QStringList{QStringLiteral("a,b"), QStringLiteral("c")}}},
         ORVFURLQueryStringJoinListsWithComma,
         QStringLiteral("k=a%2Cb,c")},
        {"empty list joined writes nothing", {{QStringLiteral("k"), QStringList{}}}, ORVFURLQueryStringJoinListsWithComma, QString()},
        {"numbers left out with their key",
         {{QStringLiteral("n"), 5}, {QStringLiteral("t"), QStringLiteral("x")}},
         0,
         QStringLiteral("t=x")},
        {"bytes written as UTF-8 text", {{QStringLiteral("d"), QByteArray("caf\xc3\xa9")}}, 0, QStringLiteral("d=caf%C3%A9")},
        {"bytes that are not UTF-8 encoded as they are", {{QStringLiteral("d"), QByteArray("\xff")}}, 0, QStringLiteral("d=%FF")},
        {"set elements in text order",
         {{QStringLiteral("s"), QVariant::fromValue(QSet<QString>{QStringLiteral("b"), QStringLiteral("a")})}},
         0,
         QStringLiteral("s=a&s=b")},
        {"empty dictionary", {}, 0, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orvfURLQueryStringWithOptions(c.dictionary, c.options), c.query) << c.what;
}

TEST(NSDictionaryUtils, ValuesWithAmpersandsAndEqualsSignsSurviveARoundTrip)
{
    // Written raw, the ampersand would split the pair, and the trailing percent sign would read
    // back as a malformed sequence and lose it. The second entry puts an ampersand in a key and a
    // non-ASCII character in a value.
    const QVariantMap original{{QStringLiteral("memo"), QStringLiteral("Smith & Sons=paid 100%")},
                               {QStringLiteral("a&b"), QStringLiteral("\u20ac 5")}};
    const QString query = orvfURLQueryString(original);
    EXPECT_EQ(orvfDictionaryWithURLQueryString(query), original);
    // Any other reader of the query sees the same pairs.
    const QUrlQuery other(query);
    EXPECT_EQ(other.queryItemValue(QStringLiteral("memo"), QUrl::FullyDecoded), QStringLiteral("Smith & Sons=paid 100%"));
}

TEST(ORVFNonretainingMutableMap, HoldsValuesWithoutOwningThem)
{
    ORVFNonretainingMutableMap<QString> map(8);
    auto first = std::make_shared<QString>(QStringLiteral("first"));
    auto second = std::make_shared<QString>(QStringLiteral("second"));
    map.setObject(first, QStringLiteral("k"));
    EXPECT_EQ(map.objectForKey(QStringLiteral("k")), first);
    // The count stays at 1 while the entry is in the map, which shows that the map holds no share
    // of ownership.
    EXPECT_EQ(first.use_count(), 1);
    map.removeObjectForKey(QStringLiteral("k"));
    EXPECT_EQ(map.objectForKey(QStringLiteral("k")), nullptr);
    map.setObject(first, QStringLiteral("k"));
    // Setting a key again replaces its value, so the count stays at 1.
    map.setObject(second, QStringLiteral("k"));
    EXPECT_EQ(map.objectForKey(QStringLiteral("k")), second);
    EXPECT_EQ(map.count(), 1);
    // Storing null removes the entry; it does not keep the key with an empty value.
    map.setObject(nullptr, QStringLiteral("k"));
    EXPECT_EQ(map.count(), 0);
}

TEST(ORVFNonretainingMutableMap, EntriesOfDeadValuesClearThemselves)
{
    ORVFNonretainingMutableMap<QString> map;
    auto kept = std::make_shared<QString>(QStringLiteral("kept"));
    map.setObject(kept, QStringLiteral("kept"));
    {
        // The inner block holds the only owner, so the value dies at the closing brace. The count
        // of 2 before that shows the entry really was there.
        auto temporary = std::make_shared<QString>(QStringLiteral("temporary"));
        map.setObject(temporary, QStringLiteral("temporary"));
        EXPECT_EQ(map.count(), 2);
    }
    // Lookup, count and key list must all agree that the entry is gone, though nothing removed it
    // by key.
    EXPECT_EQ(map.objectForKey(QStringLiteral("temporary")), nullptr);
    EXPECT_EQ(map.count(), 1);
    EXPECT_EQ(map.allKeys(), QList<QString>{QStringLiteral("kept")});
}
