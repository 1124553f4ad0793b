#include "platform/KeyValueCollectionOperators.h"

#include "platform/KeyValueCoding.h"

#include <QDebug>

namespace orv {

namespace {

QVariantList presentValues(const QVariantList& elements, const QString& keyPath)
{
    QVariantList values;
    for (const QVariant& element : elements) {
        const QVariant value = keyPath.isEmpty() ? element : valueForKeyPath(element, keyPath);
        if (value.isValid())
            values.append(value);
    }
    return values;
}

bool isWholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::Bool:
        return true;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return value.toULongLong() <= quint64(std::numeric_limits<qint64>::max());
    default:
        return false;
    }
}

bool isRealNumber(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float || value.typeId() == QMetaType::ULongLong
        || value.typeId() == QMetaType::ULong;
}

// The sum of the numbers among `values` and how many there were.
QVariant sum(const QVariantList& values, qsizetype* count)
{
    qint64 whole = 0;
    double real = 0;
    bool useReal = false;
    *count = 0;
    for (const QVariant& value : values) {
        if (isWholeNumber(value) && !useReal) {
            if (!__builtin_add_overflow(whole, value.toLongLong(), &whole)) {
                ++*count;
                continue;
            }
            useReal = true;
            real = double(whole) + value.toDouble();
            ++*count;
            continue;
        }
        if (!isWholeNumber(value) && !isRealNumber(value))
            continue;
        if (!useReal) {
            useReal = true;
            real = double(whole);
        }
        real += value.toDouble();
        ++*count;
    }
    return useReal ? QVariant(real) : QVariant(whole);
}

QVariant extreme(const QVariantList& values, bool wantMaximum)
{
    QVariant best;
    for (const QVariant& value : values) {
        if (!best.isValid()) {
            best = value;
            continue;
        }
        const QPartialOrdering order = QVariant::compare(value, best);
        if ((wantMaximum && order == QPartialOrdering::Greater) || (!wantMaximum && order == QPartialOrdering::Less))
            best = value;
    }
    return best;
}

QVariantList withoutDuplicates(const QVariantList& values)
{
    QVariantList distinct;
    for (const QVariant& value : values) {
        if (!distinct.contains(value))
            distinct.append(value);
    }
    return distinct;
}

QVariantList flattened(const QVariantList& arrays)
{
    QVariantList all;
    for (const QVariant& array : arrays)
        all.append(array.toList());
    return all;
}

} // namespace

QVariant KeyValueCollectionOperators::apply(const QVariantList& elements, const QString& operatorName,
                                            const QString& keyPath)
{
    if (operatorName == QLatin1String("@count"))
        return qint64(elements.size());
    const QVariantList values = presentValues(elements, keyPath);
    qsizetype count = 0;
    if (operatorName == QLatin1String("@sum"))
        return sum(values, &count);
    if (operatorName == QLatin1String("@avg")) {
        const QVariant total = sum(values, &count);
        if (count == 0)
            return {};
        return total.typeId() == QMetaType::LongLong && total.toLongLong() % count == 0
            ? QVariant(total.toLongLong() / count)
            : QVariant(total.toDouble() / double(count));
    }
    if (operatorName == QLatin1String("@min"))
        return extreme(values, false);
    if (operatorName == QLatin1String("@max"))
        return extreme(values, true);
    if (operatorName == QLatin1String("@unionOfObjects"))
        return values;
    if (operatorName == QLatin1String("@distinctUnionOfObjects"))
        return withoutDuplicates(values);
    if (operatorName == QLatin1String("@unionOfArrays"))
        return flattened(values);
    if (operatorName == QLatin1String("@distinctUnionOfArrays"))
        return withoutDuplicates(flattened(values));
    qInfo().noquote() << QStringLiteral("Unknown collection operator \"%1\"").arg(operatorName);
    return {};
}

} // namespace orv
