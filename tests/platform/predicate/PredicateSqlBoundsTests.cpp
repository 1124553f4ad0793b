/*
 * Checks how a numeric comparison with a constant is turned into a test that a column of a given
 * kind can make without rounding. numericSqlBound() answers with a kind: Always or Never when the
 * constant decides the result for the whole column, or Value with an operator and a bound. The
 * operator can differ from the one asked for when the bound has to move to a neighbouring number.
 */
#include "platform/predicate/PredicateSqlBounds.h"

#include "platform/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orv;

namespace {

using Type = PredicateOperatorType;
using Kind = SqlBound::Kind;

QVariant decimal(const char* text)
{
    return QVariant::fromValue(Decimal::fromString(QString::fromUtf8(text)));
}

// Each constant of another numeric type becomes an exact test in the column's own type.
TEST(PredicateSqlBounds, ConstantsBecomeExactTestsInTheColumnsType)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // The last two fields count only when the kind is Value; rows with Never or Always fill them
    // with EqualTo and an empty value.
    struct Case {
        const char* what;
        SqlColumnKind column;
        Type type;
        QVariant constant;
        Kind kind;
        Type boundType;
        QVariant bound;
    };
    // For whole numbers, >= 1.0000000000000000001 becomes >= 2 and > becomes > 1, while < -1.5
    // becomes < -1 and <= -1.5 becomes <= -2. For a double column, 0.1 counts as equal to the
    // decimal 0.1, so > turns into >= the next double above it and < into <= the next one below. A
    // decimal with more digits than any double stands for equals none, hence Never. Bounds for
    // decimal columns are text, such as "-12".
    const Case cases[] = {
        {"integer >= long decimal", SqlColumnKind::Integer, Type::GreaterThanOrEqualTo, decimal("1.0000000000000000001"), Kind::Value,
         Type::GreaterThanOrEqualTo, qlonglong(2)},
        {"integer > long decimal", SqlColumnKind::Integer, Type::GreaterThan, decimal("1.0000000000000000001"), Kind::Value,
         Type::GreaterThan, qlonglong(1)},
        {"integer < negative fraction", SqlColumnKind::Integer, Type::LessThan, decimal("-1.5"), Kind::Value, Type::LessThan,
         qlonglong(-1)},
        {"integer <= negative fraction", SqlColumnKind::Integer, Type::LessThanOrEqualTo, decimal("-1.5"), Kind::Value,
         Type::LessThanOrEqualTo, qlonglong(-2)},
        {"integer == fraction", SqlColumnKind::Integer, Type::EqualTo, decimal("1.5"), Kind::Never, Type::EqualTo, {}},
        {"integer == whole decimal", SqlColumnKind::Boolean, Type::EqualTo, decimal("1.000"), Kind::Value, Type::EqualTo, qlonglong(1)},
        {"integer < beyond 64 bits", SqlColumnKind::Integer, Type::LessThan, decimal("1e30"), Kind::Always, Type::EqualTo, {}},
        {"integer > beyond 64 bits",
         SqlColumnKind::Integer,
         Type::GreaterThan,
         QVariant(std::numeric_limits<qulonglong>::max()),
         Kind::Never,
         Type::EqualTo,
         {}},
        {"integer against a double stays a double", SqlColumnKind::Integer, Type::LessThan, 1e-300, Kind::Value, Type::LessThan, 1e-300},
        {"double == decimal", SqlColumnKind::Real, Type::EqualTo, decimal("0.1"), Kind::Value, Type::EqualTo, 0.1},
        {"double >= decimal", SqlColumnKind::Real, Type::GreaterThanOrEqualTo, decimal("0.1"), Kind::Value, Type::GreaterThanOrEqualTo,
         0.1},
        {"double > decimal", SqlColumnKind::Real, Type::GreaterThan, decimal("0.1"), Kind::Value, Type::GreaterThanOrEqualTo,
         std::nextafter(0.1, 1.0)},
        {"double < decimal", SqlColumnKind::Real, Type::LessThan, decimal("0.1"), Kind::Value, Type::LessThanOrEqualTo,
         std::nextafter(0.1, 0.0)},
        {"double == long decimal", SqlColumnKind::Real, Type::EqualTo, decimal("0.1000000000000000000001"), Kind::Never, Type::EqualTo, {}},
        {"double against a double", SqlColumnKind::Real, Type::LessThanOrEqualTo, infinity, Kind::Value, Type::LessThanOrEqualTo, infinity},
        {"decimal < infinity", SqlColumnKind::Decimal, Type::LessThan, infinity, Kind::Always, Type::EqualTo, {}},
        {"decimal >= infinity", SqlColumnKind::Decimal, Type::GreaterThanOrEqualTo, infinity, Kind::Never, Type::EqualTo, {}},
        {"decimal > tiny double", SqlColumnKind::Decimal, Type::GreaterThan, 1e-300, Kind::Value, Type::GreaterThan,
         QStringLiteral("1e-300")},
        {"decimal == integer", SqlColumnKind::Decimal, Type::EqualTo, qlonglong(-12), Kind::Value, Type::EqualTo, QStringLiteral("-12")},
        {"not-a-number", SqlColumnKind::Real, Type::LessThan, std::nan(""), Kind::Never, Type::EqualTo, {}},
        {"not a number at all", SqlColumnKind::Integer, Type::EqualTo, QStringLiteral("1"), Kind::Never, Type::EqualTo, {}},
    };
    for (const Case& c : cases) {
        const SqlBound bound = numericSqlBound(c.column, c.type, c.constant);
        EXPECT_EQ(bound.kind, c.kind) << c.what;
        // A wrong kind has been reported by now, and comparing the type and value would only add
        // noise.
        if (bound.kind != Kind::Value || c.kind != Kind::Value)
            continue;
        EXPECT_EQ(bound.type, c.boundType) << c.what;
        // QVariant can call numbers of different types equal, such as the integer 1 and the double
        // 1.0, so the type of the bound is checked separately from its value.
        EXPECT_EQ(bound.value.metaType(), c.bound.metaType()) << c.what;
        EXPECT_EQ(bound.value, c.bound) << c.what << ": " << qPrintable(bound.value.toString());
    }
}

} // namespace
