#include "Layout/Containers/ORVCLayoutStackMapPrimitive.h"

#include <algorithm>

namespace {

// Index lists in ascending order without repeats, each paired with its element.
template <typename T>
QList<std::pair<qsizetype, T>> sortedPairs(const QList<qsizetype>& indexes, const QList<T>& values)
{
    QList<std::pair<qsizetype, T>> pairs;
    for (qsizetype i = 0; i < std::min(indexes.size(), values.size()); ++i)
        pairs.append({indexes[i], values[i]});
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return pairs;
}

} // namespace

void ORVCLayoutStackMapPrimitive::setTemplatePrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    m_templatePrimitive = primitive ? primitive->copy() : nullptr;
}

QList<ORVCLayoutPrimitivePtr> ORVCLayoutStackMapPrimitive::primitivesForObjects(const QVariantList& objects) const
{
    QList<ORVCLayoutPrimitivePtr> made;
    if (!m_templatePrimitive)
        return made;
    for (const QVariant& object : objects) {
        ORVCLayoutPrimitivePtr copy = m_templatePrimitive->copy();
        copy->setRepresentedObject(object);
        made.append(copy);
    }
    return made;
}

void ORVCLayoutStackMapPrimitive::setArrangedObjects(const QVariantList& objects)
{
    QList<ORVCLayoutPrimitivePtr> remaining = primitives();
    QList<ORVCLayoutPrimitivePtr> result;
    QList<ORVCLayoutPrimitivePtr> added;
    for (const QVariant& object : objects) {
        const auto match = std::find_if(remaining.begin(), remaining.end(), [&](const ORVCLayoutPrimitivePtr& child) {
            return isEquivalentForLayout(child->representedObject(), object);
        });
        if (match != remaining.end()) {
            const ORVCLayoutPrimitivePtr child = *match;
            if (!isSameObject(child->representedObject(), object))
                child->setRepresentedObject(object);
            result.append(child);
            remaining.erase(match);
            continue;
        }
        const QList<ORVCLayoutPrimitivePtr> made = primitivesForObjects({object});
        result.append(made);
        added.append(made);
    }
    primitivesRemoved(remaining);
    setPrimitivesPrivate(result);
    primitivesAdded(added);
    m_arrangedObjects = objects;
}

void ORVCLayoutStackMapPrimitive::insertObjectInArrangedObjectsAtIndex(const QVariant& object, qsizetype index)
{
    insertArrangedObjectsAtIndexes({object}, {index});
}

void ORVCLayoutStackMapPrimitive::insertArrangedObjectsAtIndexes(const QVariantList& objects, const QList<qsizetype>& indexes)
{
    QList<ORVCLayoutPrimitivePtr> made;
    QList<qsizetype> positions;
    for (const auto& [index, object] : sortedPairs(indexes, objects)) {
        if (index < 0 || index > m_arrangedObjects.size())
            continue;
        m_arrangedObjects.insert(index, object);
        made.append(primitivesForObjects({object}));
        positions.append(index);
    }
    insertPrimitivesAtIndexes(made, positions);
}

void ORVCLayoutStackMapPrimitive::removeObjectFromArrangedObjectsAtIndex(qsizetype index)
{
    removeArrangedObjectsAtIndexes({index});
}

void ORVCLayoutStackMapPrimitive::removeArrangedObjectsAtIndexes(const QList<qsizetype>& indexes)
{
    QList<qsizetype> valid;
    for (qsizetype index : indexes)
        if (index >= 0 && index < m_arrangedObjects.size() && !valid.contains(index))
            valid.append(index);
    std::sort(valid.begin(), valid.end());
    for (auto it = valid.crbegin(); it != valid.crend(); ++it)
        m_arrangedObjects.removeAt(*it);
    removePrimitivesAtIndexes(valid);
}

void ORVCLayoutStackMapPrimitive::replaceArrangedObjectsAtIndexes(const QList<qsizetype>& indexes, const QVariantList& objects)
{
    QList<qsizetype> positions;
    QList<ORVCLayoutPrimitivePtr> made;
    for (const auto& [index, object] : sortedPairs(indexes, objects)) {
        if (index < 0 || index >= m_arrangedObjects.size())
            continue;
        m_arrangedObjects[index] = object;
        positions.append(index);
        made.append(primitivesForObjects({object}));
    }
    replacePrimitivesAtIndexes(positions, made);
}

void ORVCLayoutStackMapPrimitive::primitivesRemoved(const QList<ORVCLayoutPrimitivePtr>& removed)
{
    ORVCLayoutStackPrimitive::primitivesRemoved(removed);
    for (const ORVCLayoutPrimitivePtr& child : removed)
        child->setRepresentedObject(QVariant());
}

QVariant ORVCLayoutStackMapPrimitive::representedObjectForPrimitive(ORVCLayoutPrimitive* primitive)
{
    if (primitive && primitive == m_templatePrimitive.get())
        return QVariant();
    return ORVCLayoutStackPrimitive::representedObjectForPrimitive(primitive);
}

QVariant ORVCLayoutStackMapPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("arrangedObjects"))
        return m_arrangedObjects;
    return ORVCLayoutStackPrimitive::valueForKey(key);
}

bool ORVCLayoutStackMapPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("arrangedObjects")) {
        setArrangedObjects(value.toList());
        return true;
    }
    return ORVCLayoutStackPrimitive::setValueForKey(value, key, error);
}

void ORVCLayoutStackMapPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutStackPrimitive::copyPropertiesTo(copy);
    auto& target = static_cast<ORVCLayoutStackMapPrimitive&>(copy);
    target.setPrimitives({});
    target.setTemplatePrimitive(m_templatePrimitive);
}
