#pragma once
// A stack whose children are copies of a template, one per arranged object, kept in step with
// the arranged objects: child i shows arranged object i. Children of objects that stay are reused
// with their state, whatever their new order.

#include "Layout/Containers/ORVCLayoutArrangedObjects.h"
#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/ORVLayoutExport.h"

class ORV_LAYOUT_EXPORT ORVCLayoutStackMapPrimitive : public ORVCLayoutStackPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVCLayoutStackMapPrimitive"); }

    ORVCLayoutPrimitivePtr templatePrimitive() const { return m_mapping.templatePrimitive(); }
    void setTemplatePrimitive(const ORVCLayoutPrimitivePtr& primitive) { m_mapping.setTemplatePrimitive(primitive); }

    QVariantList arrangedObjects() const { return m_mapping.objects(); }
    // Reconciles the children with the objects: a child whose represented object is equivalent to
    // an object is kept (and given that object), the others are removed, new objects get new copies.
    void setArrangedObjects(const QVariantList& objects) { m_mapping.setArrangedObjects(*this, objects); }
    void insertObjectInArrangedObjectsAtIndex(const QVariant& object, qsizetype index)
    {
        insertArrangedObjectsAtIndexes({object}, {index});
    }
    void insertArrangedObjectsAtIndexes(const QVariantList& objects, const QList<qsizetype>& indexes)
    {
        m_mapping.insertArrangedObjects(*this, objects, indexes);
    }
    void removeObjectFromArrangedObjectsAtIndex(qsizetype index) { removeArrangedObjectsAtIndexes({index}); }
    void removeArrangedObjectsAtIndexes(const QList<qsizetype>& indexes) { m_mapping.removeArrangedObjects(*this, indexes); }
    void replaceArrangedObjectsAtIndexes(const QList<qsizetype>& indexes, const QVariantList& objects)
    {
        m_mapping.replaceArrangedObjects(*this, indexes, objects);
    }
    QList<ORVCLayoutPrimitivePtr> primitivesForObjects(const QVariantList& objects) const
    {
        return m_mapping.primitivesForObjects(objects);
    }

    void primitivesRemoved(const QList<ORVCLayoutPrimitivePtr>& primitives) override;
    bool childGetsRepresentedObject() const override { return false; }
    QVariant representedObjectForPrimitive(ORVCLayoutPrimitive* primitive) override;

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVCLayoutStackMapPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    ORVCLayoutArrangedObjects m_mapping;
};
