/*
 * Checks the conversion of incoming values to the one form an attribute type keeps: a value that
 * fits comes back in that form, and one that would lose or change meaning is refused with an empty
 * optional. The first test runs pairs of input and expected result through a small helper, and the
 * second covers dates.
 */
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/AttributeValues.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace orv;

TEST(AttributeValues, ValuesAreBroughtToTheirTypeOrRefused)
{
    // An invalid expected value stands for refusal. A null that is accepted can't be written this
    // way, which is why it is checked separately at the end.
    const auto check = [](AttributeType type, const QVariant& in, const QVariant& expected) {
        const auto value = canonicalAttributeValue(AttributeDescription(QStringLiteral("p"), type), in);
        if (expected.isValid()) {
            ASSERT_TRUE(value) << attributeTypeName(type).toStdString() << " " << in.toString().toStdString();
            EXPECT_EQ(*value, expected) << attributeTypeName(type).toStdString();
        } else {
            EXPECT_FALSE(value) << attributeTypeName(type).toStdString() << " " << in.toString().toStdString();
        }
    };
    // 32767 is the largest signed 16-bit value, so the next one is refused instead of wrapping.
    // Accepted integers come back as qlonglong, whatever the width of the attribute.
    check(AttributeType::Integer16, 32767, qlonglong(32767));
    check(AttributeType::Integer16, 32768, {});
    // 2147483648 is one more than a signed 32-bit integer can hold. The cast makes the shift 64
    // bits wide.
    check(AttributeType::Integer32, qlonglong(1) << 31, {});
    check(AttributeType::Integer64, 2.0, qlonglong(2));
    check(AttributeType::Integer64, 2.5, {});
    check(AttributeType::Boolean, 1, true);
    check(AttributeType::Boolean, 2, {});
    check(AttributeType::String, 5, {});
    check(AttributeType::Decimal, QStringLiteral("-1.10"), QVariant::fromValue(Decimal::fromString(u"-1.1")));
    check(AttributeType::Decimal, 42, QVariant::fromValue(Decimal(42)));
    check(AttributeType::Decimal, QVariant::fromValue(Decimal::fromString(u"0.5")), QVariant::fromValue(Decimal::fromString(u"0.5")));
    check(AttributeType::Decimal, 0.1, {}); // binary floating point never becomes an amount
    check(AttributeType::Decimal, QStringLiteral("12 dollars"), {});
    check(AttributeType::Integer32, QVariant::fromValue(Decimal(7)), qlonglong(7));
    check(AttributeType::Integer32, QVariant::fromValue(Decimal::fromString(u"7.5")), {});
    check(AttributeType::Date, QStringLiteral("2020-01-01"), {});
    check(AttributeType::Binary, QByteArray("x"), QByteArray("x"));
    // Null is accepted: the optional holds an invalid QVariant, which is not the same as an empty
    // optional.
    EXPECT_EQ(canonicalAttributeValue(AttributeDescription(QStringLiteral("p"), AttributeType::String), QVariant()),
              std::optional(QVariant()));
}

TEST(AttributeValues, DatesAreInstantsFromQDateTimeToo)
{
    // The quarter second shows that fractions survive. The moment lies before the reference date,
    // so its interval must be negative.
    const QDateTime when(QDate(1999, 12, 31), QTime(23, 59, 59, 250), Qt::UTC);
    const auto value = canonicalAttributeValue(AttributeDescription(QStringLiteral("p"), AttributeType::Date), when);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->value<Date>().timeIntervalSinceReferenceDate(), Date::fromQDateTime(when).timeIntervalSinceReferenceDate());
    EXPECT_LT(value->value<Date>().timeIntervalSinceReferenceDate(), 0.0);
}
