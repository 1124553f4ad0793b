/*
 * Flips the sign of a decimal held in a QVariant; negation undoes itself, so both directions share
 * one method.
 */
#include "Foundation/Numbers/ORVFNegateDecimalNumberTransformer.h"

#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"

const ORVFNegateDecimalNumberTransformer& ORVFNegateDecimalNumberTransformer::shared()
{
    static const ORVFNegateDecimalNumberTransformer transformer;
    return transformer;
}

QVariant ORVFNegateDecimalNumberTransformer::transformedValue(const QVariant& value) const
{
    // The type must match exactly: a number held as an int or a string is not converted.
    if (value.metaType() != QMetaType::fromType<orv::Decimal>())
        return QVariant();
    return QVariant::fromValue(*orvfDecimalNumberByNegatingNumber(value.value<orv::Decimal>()));
}

QVariant ORVFNegateDecimalNumberTransformer::reverseTransformedValue(const QVariant& value) const
{
    return transformedValue(value);
}
