#pragma once
// The collection operators of key paths: "@count", "@sum.amount", "@avg.amount",
// "@min.date", "@max.date", "@unionOfObjects.name", "@distinctUnionOfObjects.name",
// "@unionOfArrays.items", "@distinctUnionOfArrays.items".
//
// The key path after the operator is read from every element; nil values take no part.
// @sum answers 0 for no values; @avg, @min and @max answer nil. With an orv::Decimal among the
// values, sums and averages are exact decimals (the other numbers join as decimals). Otherwise
// a sum of whole numbers stays whole (one that would overflow 64 bits, and anything with a real,
// becomes a real), and an average is whole when it divides evenly. @min and @max compare
// numbers (decimals included), strings and dates; a value that does not compare with the best
// so far is passed over. Unknown operators answer nil after a log line.

#include <QString>
#include <QVariant>

namespace orv {

class KeyValueCollectionOperators {
public:
    static QVariant apply(const QVariantList& elements, const QString& operatorName, const QString& keyPath);
};

} // namespace orv
