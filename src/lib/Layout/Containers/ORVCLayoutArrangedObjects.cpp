#include "Layout/Containers/ORVCLayoutArrangedObjects.h"

#include <algorithm>

namespace {

// Index and value pairs in ascending index order.
QList<std::pair<qsizetype, QVariant>> pairsByIndex(const QList<qsizetype>& indexes, const QVariantList& values)
{
    QList<std::pair<qsizetype, QVariant>> pairs;
    for (qsizetype i = 0; i < std::min(indexes.size(), values.size()); ++i)
        pairs.append({indexes[i], values[i]});
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return pairs;
}

} // namespace

void ORVCLayoutArrangedObjects::setTemplatePrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    m_templatePrimitive = primitive ? primitive->copy() : nullptr;
}

QList<ORVCLayoutPrimitivePtr> ORVCLayoutArrangedObjects::primitivesForObjects(const QVariantList& objects) const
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

void ORVCLayoutArrangedObjects::setArrangedObjects(ORVCLayoutContainerPrimitive& container, const QVariantList& objects)
{
    QList<ORVCLayoutPrimitivePtr> remaining = container.primitives();
    QList<ORVCLayoutPrimitivePtr> result;
    QList<ORVCLayoutPrimitivePtr> added;
    for (const QVariant& object : objects) {
        const auto match = std::find_if(remaining.begin(), remaining.end(), [&](const ORVCLayoutPrimitivePtr& child) {
            return ORVCLayoutPrimitive::isEquivalentForLayout(child->representedObject(), object);
        });
        if (match != remaining.end()) {
            const ORVCLayoutPrimitivePtr child = *match;
            if (!ORVCLayoutPrimitive::isSameObject(child->representedObject(), object))
                child->setRepresentedObject(object);
            result.append(child);
            remaining.erase(match);
            continue;
        }
        const QList<ORVCLayoutPrimitivePtr> made = primitivesForObjects({object});
        result.append(made);
        added.append(made);
    }
    container.primitivesRemoved(remaining);
    container.setPrimitivesPrivate(result);
    container.primitivesAdded(added);
    m_objects = objects;
}

void ORVCLayoutArrangedObjects::insertArrangedObjects(ORVCLayoutContainerPrimitive& container, const QVariantList& objects,
                                                      const QList<qsizetype>& indexes)
{
    QList<ORVCLayoutPrimitivePtr> made;
    QList<qsizetype> positions;
    for (const auto& [index, object] : pairsByIndex(indexes, objects)) {
        if (index < 0 || index > m_objects.size())
            continue;
        const QList<ORVCLayoutPrimitivePtr> child = primitivesForObjects({object});
        if (child.isEmpty())
            continue; // without a template the objects and children could not stay paired
        m_objects.insert(index, object);
        made.append(child);
        positions.append(index);
    }
    container.insertPrimitivesAtIndexes(made, positions);
}

void ORVCLayoutArrangedObjects::removeArrangedObjects(ORVCLayoutContainerPrimitive& container, const QList<qsizetype>& indexes)
{
    QList<qsizetype> valid;
    for (qsizetype index : indexes)
        if (index >= 0 && index < m_objects.size() && !valid.contains(index))
            valid.append(index);
    std::sort(valid.begin(), valid.end());
    for (auto it = valid.crbegin(); it != valid.crend(); ++it)
        m_objects.removeAt(*it);
    container.removePrimitivesAtIndexes(valid);
}

void ORVCLayoutArrangedObjects::replaceArrangedObjects(ORVCLayoutContainerPrimitive& container, const QList<qsizetype>& indexes,
                                                       const QVariantList& objects)
{
    QList<qsizetype> positions;
    QList<ORVCLayoutPrimitivePtr> made;
    for (const auto& [index, object] : pairsByIndex(indexes, objects)) {
        if (index < 0 || index >= m_objects.size())
            continue;
        const QList<ORVCLayoutPrimitivePtr> child = primitivesForObjects({object});
        if (child.isEmpty())
            continue;
        m_objects[index] = object;
        positions.append(index);
        made.append(child);
    }
    container.replacePrimitivesAtIndexes(positions, made);
}

void ORVCLayoutArrangedObjects::clearRepresentedObjects(const QList<ORVCLayoutPrimitivePtr>& removed)
{
    for (const ORVCLayoutPrimitivePtr& child : removed)
        child->setRepresentedObject(QVariant());
}
