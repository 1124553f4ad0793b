#pragma once
// Shows an integer with the other sign, both ways: a custom interval's offset is kept negative for
// the past and shown as a positive count of units ago. Layouts and fields find it by the name
// "ORVNegateIntegerNumberTransformer" once the report editors registered it.
#include "Layout/Binders/ORVCLayoutValueTransformer.h"

class ORVNegateIntegerNumberTransformer : public ORVCLayoutValueTransformer {
public:
    static QString name() { return QStringLiteral("ORVNegateIntegerNumberTransformer"); }
    // Puts one instance into the layout engine's registry under the name.
    static void registerTransformer();

    // A number (or text that reads as one) negated, as a 64-bit integer; nil stays nil and
    // anything else gives nil.
    QVariant transformedValue(const QVariant& value) const override;
    bool allowsReverseTransformation() const override { return true; }
    // The same negation; text that is not a number is refused.
    [[nodiscard]] bool reverseTransformedValue(const QVariant& value, QVariant* result, orv::Error* error) const override;
};
