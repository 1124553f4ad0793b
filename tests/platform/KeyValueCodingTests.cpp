#include "platform/KeyValueCoding.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {
class Person : public KeyValueCoding {
public:
    QString name;
    ObjectRef partner;

    QVariant valueForKey(const QString& key) const override
    {
        if (key == QLatin1String("name"))
            return name;
        if (key == QLatin1String("partner"))
            return variantFromObject(partner);
        return KeyValueCoding::valueForKey(key);
    }
    bool setValueForKey(const QVariant& value, const QString& key, Error* error) override
    {
        if (key == QLatin1String("name")) {
            name = value.toString();
            return true;
        }
        return KeyValueCoding::setValueForKey(value, key, error);
    }
};
} // namespace

TEST(KeyValueCoding, KeyPathsWalkObjectsDictionariesAndLists)
{
    auto ann = std::make_shared<Person>();
    auto bob = std::make_shared<Person>();
    ann->name = QStringLiteral("Ann");
    bob->name = QStringLiteral("Bob");
    ann->partner = bob;

    EXPECT_EQ(ann->valueForKeyPath(QStringLiteral("partner.name")).toString(), QStringLiteral("Bob"));
    EXPECT_FALSE(bob->valueForKeyPath(QStringLiteral("partner.name")).isValid()); // nil stops the walk

    const QVariantMap holder{{QStringLiteral("people"), QVariantList{variantFromObject(ann), variantFromObject(bob)}}};
    EXPECT_EQ(valueForKeyPath(holder, QStringLiteral("people.name")).toList(),
              (QVariantList{QStringLiteral("Ann"), QStringLiteral("Bob")}));
    EXPECT_EQ(objectFromVariant(valueForKey(variantFromObject(ann), QStringLiteral("partner"))), bob);
}

TEST(KeyValueCoding, UndefinedKeysAnswerNilAndFailOnSet)
{
    Person person;
    EXPECT_FALSE(person.valueForKey(QStringLiteral("age")).isValid());
    Error error;
    EXPECT_FALSE(person.setValueForKey(42, QStringLiteral("age"), &error));
    EXPECT_TRUE(error.is(ORVKeyValueCodingErrorDomain, ORVUndefinedKeyError));
    EXPECT_TRUE(person.setValueForKey(QStringLiteral("Cy"), QStringLiteral("name"), &error));
    EXPECT_EQ(person.name, QStringLiteral("Cy"));
    EXPECT_FALSE(objectFromVariant(QVariant(5)));
}
