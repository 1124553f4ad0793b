#include "platform/store/AttributeValues.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace orv;

TEST(AttributeValues, DecimalTextIsKeptExactly)
{
    const struct {
        const char* in;
        const char* out; // null: refused
    } cases[] = {
        {"12.50", "12.50"}, {"+007.1", "7.1"}, {"-0.00", "0.00"}, {".5", "0.5"}, {"-3", "-3"}, {" 42 ", "42"},
        {"12345678901234567890123456789012345678", "12345678901234567890123456789012345678"},
        {"1e5", nullptr}, {"", nullptr}, {"-", nullptr}, {"1.2.3", nullptr}, {"abc", nullptr},
    };
    for (const auto& c : cases) {
        const auto text = canonicalDecimalText(QString::fromLatin1(c.in));
        if (c.out)
            EXPECT_EQ(text, std::optional<QString>(QString::fromLatin1(c.out))) << c.in;
        else
            EXPECT_FALSE(text) << c.in;
    }
}

TEST(AttributeValues, DecimalTextComparesByNumber)
{
    const struct {
        const char* left;
        const char* right;
        int order;
    } cases[] = {
        {"9", "10", -1}, {"10", "9", 1}, {"-10", "-9", -1}, {"-1", "0.5", -1}, {"1.50", "1.5", 0}, {"0.00", "-0", 0},
        {"100.001", "100.01", -1}, {"-0.5", "-0.25", -1}, {"12345678901234567890.1", "12345678901234567890.09", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareDecimalText(QString::fromLatin1(c.left), QString::fromLatin1(c.right)), c.order) << c.left << " vs " << c.right;
}

TEST(AttributeValues, ValuesAreBroughtToTheirTypeOrRefused)
{
    const auto check = [](AttributeType type, const QVariant& in, const QVariant& expected) {
        const auto value = canonicalAttributeValue(AttributeDescription(QStringLiteral("p"), type), in);
        if (expected.isValid()) {
            ASSERT_TRUE(value) << attributeTypeName(type).toStdString() << " " << in.toString().toStdString();
            EXPECT_EQ(*value, expected) << attributeTypeName(type).toStdString();
        } else {
            EXPECT_FALSE(value) << attributeTypeName(type).toStdString() << " " << in.toString().toStdString();
        }
    };
    check(AttributeType::Integer16, 32767, qlonglong(32767));
    check(AttributeType::Integer16, 32768, {});
    check(AttributeType::Integer32, qlonglong(1) << 31, {});
    check(AttributeType::Integer64, 2.0, qlonglong(2));
    check(AttributeType::Integer64, 2.5, {});
    check(AttributeType::Boolean, 1, true);
    check(AttributeType::Boolean, 2, {});
    check(AttributeType::String, 5, {});
    check(AttributeType::Decimal, QStringLiteral("-1.10"), QStringLiteral("-1.10"));
    check(AttributeType::Decimal, 42, QStringLiteral("42"));
    check(AttributeType::Decimal, 0.1, {}); // binary floating point never becomes an amount
    check(AttributeType::Date, QStringLiteral("2020-01-01"), {});
    check(AttributeType::Binary, QByteArray("x"), QByteArray("x"));
    EXPECT_EQ(canonicalAttributeValue(AttributeDescription(QStringLiteral("p"), AttributeType::String), QVariant()), std::optional(QVariant()));
}

TEST(AttributeValues, DatesCountFromTheReferenceDate)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(secondsSinceReferenceDate(reference), 0.0);
    EXPECT_EQ(secondsSinceReferenceDate(reference.addSecs(-86400)), -86400.0);
    const QDateTime before = QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 250), Qt::UTC);
    EXPECT_EQ(dateFromSecondsSinceReferenceDate(secondsSinceReferenceDate(before)), before);
}
