#pragma once
// List operations used throughout the system: pairwise walks, insertion positions of sorted
// objects, filtered copies, copies without given elements and index sets from numbers.

#include "Foundation/ORVFoundationExport.h"
#include "platform/Error.h"

#include <QList>
#include <QVariantList>

#include <functional>
#include <optional>

// Calls `block(previous, current, indexOfPrevious, stop)` for each pair of neighbours in order,
// starting with elements 0 and 1; setting `stop` ends the walk. Fewer than two elements: no call.
template <typename T>
void orvfEnumerateObjectPairsUsingBlock(const QList<T>& receiver, const std::function<void(const T&, const T&, qsizetype, bool&)>& block)
{
    bool stop = false;
    for (qsizetype i = 0; i + 1 < receiver.size() && !stop; ++i)
        block(receiver.at(i), receiver.at(i + 1), i, stop);
}

// A comparison answering -1 (ascending: first before second), 0 or 1.
template <typename T>
using ORVFComparator = std::function<int(const T&, const T&)>;

// For objects sorted by `comparator`, inserted into the receiver (sorted the same way): the
// index each object would have after all of them were inserted, ascending. An object equal to
// an element of the receiver goes after it.
template <typename T>
QList<qsizetype> insertionIndexesOfSortedObjects(const QList<T>& receiver, const QList<T>& objects, const ORVFComparator<T>& comparator)
{
    QList<qsizetype> indexes;
    indexes.reserve(objects.size());
    qsizetype pending = 0;
    for (qsizetype i = 0; i < receiver.size() && pending < objects.size(); ++i) {
        while (pending < objects.size() && comparator(objects.at(pending), receiver.at(i)) < 0) {
            indexes.append(i + pending);
            ++pending;
        }
    }
    for (; pending < objects.size(); ++pending)
        indexes.append(receiver.size() + pending);
    return indexes;
}

// The elements the block accepts, in order; an empty block gives an empty list.
template <typename T>
QList<T> orvfFilteredArrayUsingBlock(const QList<T>& receiver, const std::function<bool(const T&)>& block)
{
    QList<T> kept;
    if (!block)
        return kept;
    for (const T& element : receiver) {
        if (block(element))
            kept.append(element);
    }
    return kept;
}

// A copy without every element equal to `object`; no object gives the receiver itself.
template <typename T>
QList<T> orvfArrayByRemovingObject(const QList<T>& receiver, const std::optional<T>& object)
{
    if (!object)
        return receiver;
    QList<T> rest = receiver;
    rest.removeAll(*object);
    return rest;
}

// A copy without every element equal to any element of `objects`.
template <typename T>
QList<T> orvfArrayByRemovingObjectsFromArray(const QList<T>& receiver, const QList<T>& objects)
{
    if (objects.isEmpty())
        return receiver;
    QList<T> rest;
    for (const T& element : receiver) {
        if (!objects.contains(element))
            rest.append(element);
    }
    return rest;
}

// Every element equal to the first (respectively last) element is removed, not only that one.
template <typename T>
QList<T> orvfArrayByRemovingFirstObject(const QList<T>& receiver)
{
    return receiver.isEmpty() ? receiver : orvfArrayByRemovingObject(receiver, std::optional<T>(receiver.first()));
}

template <typename T>
QList<T> orvfArrayByRemovingLastObject(const QList<T>& receiver)
{
    return receiver.isEmpty() ? receiver : orvfArrayByRemovingObject(receiver, std::optional<T>(receiver.last()));
}

// The elements' values as a sorted index set without repeats. Every element must be a whole
// number of zero or more; the first that is not fails with NSInvalidArgumentException
// "Element in NSArray not of type NSNumber" and no index set.
[[nodiscard]] ORV_FOUNDATION_TESTS_EXPORT std::optional<QList<qsizetype>> orvfIndexSet(const QVariantList& receiver,
                                                                                       orv::Error* error = nullptr);

// Error domain of refused arguments.
inline const QString NSInvalidArgumentException = QStringLiteral("NSInvalidArgumentException");
