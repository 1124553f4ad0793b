/*
 * Decides which of two values comes first. The factories fix how a descriptor compares, and
 * compare follows that choice: the natural order of compareValues, a collator or the caller's
 * comparator. The direction is applied last, on the result, so the comparisons themselves work as
 * if ascending.
 */
#include "platform/store/SortDescriptor.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/predicate/StringFolding.h"

#include <QCollator>
#include <QDateTime>

namespace orv {

SortDescriptor SortDescriptor::localizedCaseInsensitive(QString key, bool ascending)
{
    SortDescriptor descriptor(std::move(key), ascending);
    descriptor.m_comparison = Comparison::LocalizedCaseInsensitive;
    return descriptor;
}

SortDescriptor SortDescriptor::withComparator(QString key, bool ascending, Comparator comparator)
{
    SortDescriptor descriptor(std::move(key), ascending);
    // The comparator must be callable: compare calls it unchecked, and an empty std::function
    // throws.
    descriptor.m_comparison = Comparison::Custom;
    descriptor.m_comparator = std::move(comparator);
    return descriptor;
}

int SortDescriptor::compareValues(const QVariant& left, const QVariant& right)
{
    const bool leftNil = !left.isValid() || left.isNull();
    const bool rightNil = !right.isValid() || right.isNull();
    // Two nils tie and a single nil goes first, so the typed comparisons below have a value on
    // both sides.
    if (leftNil || rightNil)
        return leftNil == rightNil ? 0 : (leftNil ? -1 : 1);
    if (left.metaType() == QMetaType::fromType<Decimal>() && right.metaType() == QMetaType::fromType<Decimal>())
        return left.value<Decimal>().compare(right.value<Decimal>());
    if (left.metaType() == QMetaType::fromType<Date>() && right.metaType() == QMetaType::fromType<Date>()) {
        const double a = left.value<Date>().timeIntervalSinceReferenceDate();
        const double b = right.value<Date>().timeIntervalSinceReferenceDate();
        return a == b ? 0 : (a < b ? -1 : 1);
    }
    // The left value's type alone picks the case and the right is converted to it, so both should
    // be of one attribute type.
    switch (left.typeId()) {
    case QMetaType::QString: // by code point, as SQLite sorts text and predicates order it
        return compareByCodePoint(left.toString(), right.toString());
    case QMetaType::QDateTime: {
        const QDateTime a = left.toDateTime();
        const QDateTime b = right.toDateTime();
        return a == b ? 0 : (a < b ? -1 : 1);
    }
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Int: {
        const qlonglong a = left.toLongLong();
        const qlonglong b = right.toLongLong();
        return a == b ? 0 : (a < b ? -1 : 1);
    }
    case QMetaType::Double: {
        const double a = left.toDouble();
        const double b = right.toDouble();
        return a == b ? 0 : (a < b ? -1 : 1);
    }
    case QMetaType::QByteArray:
        // QByteArray's compare may return any negative or positive number; the bound brings it to
        // -1, 0 or 1.
        return qBound(-1, left.toByteArray().compare(right.toByteArray()), 1);
    default: {
        // Values that QVariant cannot order count as equal, so a later sort key or a stable sort's
        // existing order decides.
        const QPartialOrdering order = QVariant::compare(left, right);
        return order == QPartialOrdering::Less ? -1 : (order == QPartialOrdering::Greater ? 1 : 0);
    }
    }
}

int SortDescriptor::compare(const QVariant& left, const QVariant& right) const
{
    int result = 0;
    switch (m_comparison) {
    case Comparison::Natural:
        result = compareValues(left, right);
        break;
    case Comparison::LocalizedCaseInsensitive: {
        // Each thread builds its own collator on first use and keeps it, so no lock is needed and
        // the set-up is not repeated for every pair.
        thread_local QCollator collator = [] {
            QCollator c;
            c.setCaseSensitivity(Qt::CaseInsensitive);
            return c;
        }();
        // As text an invalid variant would be an empty string and tie with a real one, so nil is
        // settled by the natural order instead.
        if (!left.isValid() || !right.isValid())
            result = compareValues(left, right);
        else
            result = qBound(-1, collator.compare(left.toString(), right.toString()), 1);
        break;
    }
    case Comparison::Custom:
        result = m_comparator(left, right);
        break;
    }
    // The direction turns nil round as well: nil against 5 is -1 ascending and 1 descending, which
    // puts nil last.
    return m_ascending ? result : -result;
}

} // namespace orv
