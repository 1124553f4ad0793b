// The shape of a predicate: its text without values, and the values in the order it writes them.

#include "platform/Date.h"
#include "platform/predicate/Predicate.h"

#include <gtest/gtest.h>

using namespace orv;

// A shape has to be a valid format in its own right: parsed again with the collected constants, it
// must give the predicate it came from. This holds only if the constants come out in the order of
// their placeholders.
TEST(PredicateShape, WritesEveryValueAsAnArgumentAndGivesTheSamePredicateBack)
{
    struct Case {
        QString format;
        QVariantList arguments;
        QString shape;
        int constants;
    };
    // A list passed for %@ counts as one constant, while a set written as {1, 2} counts as two.
    // nil and the number compared with @count are constants too, but TRUEPREDICATE belongs to the
    // structure and stays in the text.
    const QList<Case> cases{
        {"pUniqueID == %@", {QStringLiteral("A-1")}, "pUniqueID == %@", 1},
        {"pDate >= %@ AND pDate < %@", {QVariant::fromValue(Date(10)), QVariant::fromValue(Date(20))}, "pDate >= %@ AND pDate < %@", 2},
        {"pName ==[cd] 'Food' OR NOT (pCount > 3)", {}, "pName ==[cd] %@ OR NOT pCount > %@", 2},
        {"pAccount IN %@", {QVariantList{1, 2, 3}}, "pAccount IN %@", 1},
        {"pAccount IN {1, 2}", {}, "pAccount IN {%@, %@}", 2},
        {"ANY pLineItems.pAmount > 5", {}, "ANY pLineItems.pAmount > %@", 1},
        {"SUBQUERY(pLineItems, $x, $x.pMemo BEGINSWITH 'a').@count == 0",
         {},
         "SUBQUERY(pLineItems, $x, $x.pMemo BEGINSWITH %@).@count == %@",
         2},
        {"pMemo == nil AND TRUEPREDICATE", {}, "pMemo == %@ AND TRUEPREDICATE", 1},
        {"5 < pCount", {}, "%@ < pCount", 1},
        {"pParent == pChild", {}, "pParent == pChild", 0},
    };
    for (const Case& item : cases) {
        const auto predicate = Predicate::predicateWithFormat(item.format, item.arguments);
        ASSERT_TRUE(predicate) << item.format.toStdString();
        QVariantList constants;
        EXPECT_EQ(predicate->predicateShape(&constants), item.shape) << item.format.toStdString();
        EXPECT_EQ(constants.size(), item.constants) << item.format.toStdString();
        const auto again = Predicate::predicateWithFormat(item.shape, constants);
        ASSERT_TRUE(again) << item.shape.toStdString();
        EXPECT_EQ(again->predicateFormat(), predicate->predicateFormat()) << item.shape.toStdString();
    }
}

// Predicates that differ in their values alone share a shape; any other difference changes it.
TEST(PredicateShape, DiffersExactlyWhereTheStructureDiffers)
{
    // The result of parsing is dereferenced without a check, so the formats given here must be
    // valid.
    const auto shapeOf = [](const QString& format, const QVariantList& arguments = {}) {
        QVariantList constants;
        return Predicate::predicateWithFormat(format, arguments)->predicateShape(&constants);
    };
    EXPECT_EQ(shapeOf("pName == 'a'"), shapeOf("pName == %@", {QStringLiteral("b")}));
    // The type of a value is not part of the shape either: the integer 1 and the double 2.5 both
    // become %@.
    EXPECT_EQ(shapeOf("pCount < 1"), shapeOf("pCount < %@", {2.5}));
    EXPECT_NE(shapeOf("pName == 'a'"), shapeOf("pName ==[c] 'a'"));
    EXPECT_NE(shapeOf("pName == 'a'"), shapeOf("pTitle == 'a'"));
    EXPECT_NE(shapeOf("pCount < 1"), shapeOf("pCount <= 1"));
    EXPECT_NE(shapeOf("ANY pTags.pName == 'a'"), shapeOf("ALL pTags.pName == 'a'"));
    EXPECT_NE(shapeOf("pAccount IN %@", {QVariantList{1, 2}}), shapeOf("pAccount IN {1, 2}"));
    // Keys, operators and values are the same on both sides and in the same order; only the
    // grouping differs, so the shape has to preserve it.
    EXPECT_NE(shapeOf("pA == 1 AND (pB == 2 OR pC == 3)"), shapeOf("(pA == 1 AND pB == 2) OR pC == 3"));
}
