/*
 * Checks reading, writing and validating values by key and by dotted key path, on objects, maps
 * and lists. CodedPerson answers its own keys and passes the others to the base class, whose
 * answer for an unknown key is an invalid QVariant on reading and an error on writing. Validated
 * adds a validator that may rewrite the value it is given. Paths start either from an object,
 * through its member functions, or from a QVariant, through the free functions of the same names.
 */
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orv;

namespace {
class CodedPerson : public KeyValueCoding {
public:
    QString name;
    ObjectRef partner;

    QVariant valueForKey(const QString& key) const override
    {
        if (key == QLatin1String("name"))
            return name;
        if (key == QLatin1String("partner"))
            return variantFromObject(partner);
        // Unknown keys must reach the base class, since the test for undefined keys expects its
        // invalid answer for "age".
        return KeyValueCoding::valueForKey(key);
    }
    bool setValueForKey(const QVariant& value, const QString& key, Error* error) override
    {
        if (key == QLatin1String("name")) {
            name = value.toString();
            return true;
        }
        // Only "name" can be written by key here; a write to "partner" also ends up in the base
        // class, so tests assign that field directly.
        return KeyValueCoding::setValueForKey(value, key, error);
    }
};
} // namespace

TEST(KeyValueCoding, KeyPathsWalkObjectsDictionariesAndLists)
{
    auto ann = std::make_shared<CodedPerson>();
    auto bob = std::make_shared<CodedPerson>();
    ann->name = QStringLiteral("Ann");
    bob->name = QStringLiteral("Bob");
    ann->partner = bob;

    EXPECT_EQ(ann->valueForKeyPath(QStringLiteral("partner.name")).toString(), QStringLiteral("Bob"));
    EXPECT_FALSE(bob->valueForKeyPath(QStringLiteral("partner.name")).isValid()); // nil stops the walk

    const QVariantMap holder{{QStringLiteral("people"), QVariantList{variantFromObject(ann), variantFromObject(bob)}}};
    // A key applied to a list is asked of each element, so "people" gives two objects and "name"
    // turns them into a list of two names in the same order.
    EXPECT_EQ(valueForKeyPath(holder, QStringLiteral("people.name")).toList(),
              (QVariantList{QStringLiteral("Ann"), QStringLiteral("Bob")}));
    // The variant carries the object itself and not a copy, so unpacking it gives a pointer equal
    // to bob.
    EXPECT_EQ(objectFromVariant(valueForKey(variantFromObject(ann), QStringLiteral("partner"))), bob);
}

TEST(KeyValueCoding, UndefinedKeysAnswerNilAndFailOnSet)
{
    CodedPerson person;
    EXPECT_FALSE(person.valueForKey(QStringLiteral("age")).isValid());
    Error error;
    EXPECT_FALSE(person.setValueForKey(42, QStringLiteral("age"), &error));
    EXPECT_TRUE(error.is(ORVKeyValueCodingErrorDomain, ORVUndefinedKeyError));
    EXPECT_TRUE(person.setValueForKey(QStringLiteral("Cy"), QStringLiteral("name"), &error));
    EXPECT_EQ(person.name, QStringLiteral("Cy"));
    // A variant that holds no object unpacks to a null reference.
    EXPECT_FALSE(objectFromVariant(QVariant(5)));
}

namespace {
// The amount stays a QVariant so that an entry can have none: QVariant() is stored as an invalid
// value under a key that exists.
QVariantMap entry(const char* name, const QVariant& amount, const QVariantList& tags = {})
{
    return {{QStringLiteral("name"), QString::fromLatin1(name)}, {QStringLiteral("amount"), amount}, {QStringLiteral("tags"), tags}};
}

// Rejects empty names and trims the others.
class Validated : public CodedPerson {
public:
    // The value is passed by reference, so a validator can replace it as well as judge it. Keys
    // other than "name" pass unchanged. setError answers false, which makes it usable as the
    // failing return value, and the value is left as it was in that case.
    bool validateValueForKey(QVariant& value, const QString& key, Error* error) override
    {
        if (key != QLatin1String("name"))
            return true;
        const QString trimmed = value.toString().trimmed();
        if (trimmed.isEmpty())
            return setError(error, Error::make(QStringLiteral("Test"), 1, QStringLiteral("A name is needed.")));
        value = trimmed;
        return true;
    }
};
} // namespace

TEST(KeyValueCoding, CollectionOperatorsOverLists)
{
    // The last entry has no amount and no tags. It still counts for @count, but not for @avg: -900
    // - 250 + 3000 = 1850, divided by the 3 amounts present. "food" appears twice so that the
    // distinct operators have something to drop.
    const QVariantList entries{
        entry("rent", qint64(-900), {QStringLiteral("home"), QStringLiteral("fixed")}),
        entry("food", qint64(-250), {QStringLiteral("home")}),
        entry("salary", qint64(3000), {QStringLiteral("income")}),
        entry("food", QVariant(), {}),
    };
    const QVariantMap holder{{QStringLiteral("entries"), entries}, {QStringLiteral("empty"), QVariantList()}};
    // Over an empty list, a count and a sum are 0 while an average and a maximum have no answer.
    // An unknown operator also gives an invalid value. The distinct results are compared as lists,
    // so they must keep the order of first appearance.
    const struct {
        const char* path;
        QVariant expected;
    } cases[] = {
        {"entries.@count", qint64(4)},
        {"entries.@sum.amount", qint64(1850)},
        {"entries.@avg.amount", 1850.0 / 3.0},
        {"entries.@min.amount", qint64(-900)},
        {"entries.@max.amount", qint64(3000)},
        {"entries.@max.name", QStringLiteral("salary")},
        {"entries.@unionOfObjects.name",
         QVariantList{QStringLiteral("rent"), QStringLiteral("food"), QStringLiteral("salary"), QStringLiteral("food")}},
        {"entries.@distinctUnionOfObjects.name", QVariantList{QStringLiteral("rent"), QStringLiteral("food"), QStringLiteral("salary")}},
        {"entries.@unionOfArrays.tags",
         QVariantList{QStringLiteral("home"), QStringLiteral("fixed"), QStringLiteral("home"), QStringLiteral("income")}},
        {"entries.@distinctUnionOfArrays.tags", QVariantList{QStringLiteral("home"), QStringLiteral("fixed"), QStringLiteral("income")}},
        {"empty.@count", qint64(0)},
        {"empty.@sum.amount", qint64(0)},
        {"empty.@avg.amount", QVariant()},
        {"empty.@max.amount", QVariant()},
        {"entries.@noSuchOperator.amount", QVariant()},
    };
    for (const auto& item : cases)
        EXPECT_EQ(valueForKeyPath(holder, QString::fromLatin1(item.path)), item.expected) << item.path;

    // A path may be an operator alone, which then works on the elements themselves. Integers and
    // doubles can be mixed: 1.5 + 2 = 3.5.
    EXPECT_EQ(valueForKeyPath(QVariantList{1.5, qint64(2)}, QStringLiteral("@sum")), QVariant(3.5));
    EXPECT_EQ(valueForKeyPath(QVariantList{qint64(2), qint64(4)}, QStringLiteral("@avg")), QVariant(qint64(3)));
    const qint64 big = std::numeric_limits<qint64>::max();
    // Twice the largest qint64 does not fit in a qint64, so the sum must change to a double and
    // not wrap around.
    EXPECT_EQ(valueForKeyPath(QVariantList{big, big}, QStringLiteral("@sum")).typeId(), QMetaType::Double);
}

TEST(KeyValueCoding, SettingAndValidatingThroughKeyPaths)
{
    auto ann = std::make_shared<Validated>();
    auto bob = std::make_shared<CodedPerson>();
    bob->partner = ann;

    // The walk goes from bob to his partner, and only the last key is set there, so it is ann's
    // name that changes.
    ASSERT_TRUE(bob->setValueForKeyPath(QStringLiteral("Ann"), QStringLiteral("partner.name")));
    EXPECT_EQ(ann->name, QStringLiteral("Ann"));
    ASSERT_TRUE(setValueForKeyPath(variantFromObject(bob), QStringLiteral("Bob"), QStringLiteral("name")));
    EXPECT_EQ(bob->name, QStringLiteral("Bob"));

    Error error;
    // Ann has no partner, so there is no object to take the name. The write fails and does not
    // pass silently, unlike a read through the same gap.
    EXPECT_FALSE(ann->setValueForKeyPath(QStringLiteral("x"), QStringLiteral("partner.name"), &error));
    EXPECT_TRUE(error.is(ORVKeyValueCodingErrorDomain, ORVUndefinedKeyError));
    // A map as the starting point refuses the write.
    EXPECT_FALSE(setValueForKeyPath(QVariantMap(), 1, QStringLiteral("a"), &error));

    QVariant value = QStringLiteral("  Annie ");
    // Validation walks the path to ann, whose class trims the name in place. It only changes the
    // passed variant and does not store it in her.
    EXPECT_TRUE(bob->validateValueForKeyPath(value, QStringLiteral("partner.name"), &error));
    EXPECT_EQ(value, QVariant(QStringLiteral("Annie")));
    value = QStringLiteral("   ");
    EXPECT_FALSE(bob->validateValueForKeyPath(value, QStringLiteral("partner.name"), &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("A name is needed."));
}

TEST(KeyValueCoding, CollectionOperatorsKeepDecimalsExactAndCompareDates)
{
    // Decimals are made from text, since a double literal such as 0.1 would already be inexact.
    const auto decimal = [](const char16_t* text) { return QVariant::fromValue(Decimal::fromString(text)); };
    const QVariantList amounts{decimal(u"0.1"), decimal(u"0.2"), qint64(1), QVariant(), decimal(u"-0.05")};
    // 0.1 + 0.2 + 1 - 0.05 = 1.25 exactly. The invalid element is skipped, so the average divides
    // by 4 and gives 0.3125.
    EXPECT_EQ(valueForKeyPath(amounts, QStringLiteral("@sum")).value<Decimal>(), Decimal::fromString(u"1.25"));
    EXPECT_EQ(valueForKeyPath(amounts, QStringLiteral("@avg")).value<Decimal>(), Decimal::fromString(u"0.3125"));
    // Decimals and integers are compared by value, so the plain integer 1 wins over 0.2.
    EXPECT_EQ(valueForKeyPath(amounts, QStringLiteral("@max")), QVariant(qint64(1)));
    EXPECT_EQ(valueForKeyPath(amounts, QStringLiteral("@min")).value<Decimal>(), Decimal::fromString(u"-0.05"));

    const QVariantList dates{QVariant::fromValue(Date(10)), QVariant::fromValue(Date(-5)), QVariant::fromValue(Date(7))};
    EXPECT_EQ(valueForKeyPath(dates, QStringLiteral("@max")).value<Date>(), Date(10));
    EXPECT_EQ(valueForKeyPath(dates, QStringLiteral("@min")).value<Date>(), Date(-5));
}
