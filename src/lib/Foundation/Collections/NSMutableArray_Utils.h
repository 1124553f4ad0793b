#pragma once
// In-place list operations: filtering and moving one element.

#include <QList>

#include <functional>
#include <memory>

// Removes, in one pass after the test, every element the block answers false for. The block
// gets the element, its index and a stop flag; elements after a stop are kept. An empty block
// does nothing.
template <typename T>
void orvfFilterArrayUsingBlock(QList<T>& receiver, const std::function<bool(const T&, qsizetype, bool&)>& block)
{
    if (!block)
        return;
    QList<bool> keep(receiver.size(), true);
    bool stop = false;
    for (qsizetype i = 0; i < receiver.size() && !stop; ++i)
        keep[i] = block(receiver.at(i), i, stop);
    QList<T> kept;
    kept.reserve(receiver.size());
    for (qsizetype i = 0; i < receiver.size(); ++i) {
        if (keep.at(i))
            kept.append(receiver.at(i));
    }
    receiver = std::move(kept);
}

// Moves one element so that it ends at `to`; the others keep their order. Indexes out of range
// (negative, or not below the count) and equal indexes change nothing.
template <typename T>
void orvfMoveObjectAtIndex(QList<T>& receiver, qsizetype from, qsizetype to)
{
    if (from < 0 || to < 0 || from >= receiver.size() || to >= receiver.size() || from == to)
        return;
    receiver.move(from, to);
}

// Moves the first element equal to `object`; nothing when there is none.
template <typename T>
void orvfMoveObject(QList<T>& receiver, const T& object, qsizetype to)
{
    orvfMoveObjectAtIndex(receiver, receiver.indexOf(object), to);
}

// Moves the first element that is the very same object.
template <typename T>
void orvfMoveObjectIdenticalTo(QList<std::shared_ptr<T>>& receiver, const std::shared_ptr<T>& object, qsizetype to)
{
    for (qsizetype i = 0; i < receiver.size(); ++i) {
        if (receiver.at(i).get() == object.get()) {
            orvfMoveObjectAtIndex(receiver, i, to);
            return;
        }
    }
}
