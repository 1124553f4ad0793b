/*
 * Converts a list of variants to ascending, distinct indexes, stopping at the first element that
 * is refused.
 */
#include "Foundation/Collections/NSArray_Utils.h"

#include <set>

std::optional<QList<qsizetype>> orvfIndexSet(const QVariantList& receiver, orv::Error* error)
{
    std::set<qsizetype> indexes;
    for (const QVariant& element : receiver) {
        const int type = element.metaType().id();
        // The stored type is tested because toLongLong alone would also convert a text such as
        // "5", a boolean or a fraction.
        const bool integral = type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong
            || type == QMetaType::ULongLong || type == QMetaType::Long || type == QMetaType::ULong || type == QMetaType::Short
            || type == QMetaType::UShort;
        bool ok = false;
        const qlonglong value = element.toLongLong(&ok);
        if (!integral || !ok || value < 0) {
            orv::setError(error,
                          orv::Error::make(NSInvalidArgumentException, 0, QStringLiteral("Element in NSArray not of type NSNumber")));
            return std::nullopt;
        }
        // The set both sorts and drops repeats: 3, 1, 3 comes out as 1, 3.
        indexes.insert(qsizetype(value));
    }
    return QList<qsizetype>(indexes.begin(), indexes.end());
}
