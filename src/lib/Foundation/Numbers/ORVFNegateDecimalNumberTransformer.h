#pragma once
// ORVFNegateDecimalNumberTransformer: shows an amount with the other sign. Bindings and layout
// files find it by the name "ORVFNegateDecimalNumberTransformer".

#include "Foundation/ORVFoundationExport.h"

#include <QString>
#include <QVariant>

class ORV_FOUNDATION_TESTS_EXPORT ORVFNegateDecimalNumberTransformer {
public:
    static QString name() { return QStringLiteral("ORVFNegateDecimalNumberTransformer"); }
    // The one instance, made on first use.
    static const ORVFNegateDecimalNumberTransformer& shared();

    static QString transformedValueClass() { return QStringLiteral("NSDecimalNumber"); }
    static bool allowsReverseTransformation() { return true; }

    // The negated decimal (a QVariant holding an orv::Decimal); anything else gives an invalid value.
    QVariant transformedValue(const QVariant& value) const;
    QVariant reverseTransformedValue(const QVariant& value) const;
};
