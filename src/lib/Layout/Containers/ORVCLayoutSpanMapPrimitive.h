#pragma once
// A span whose children are copies of a template, one per arranged object.

#include "Layout/Containers/ORVCLayoutArrangedObjects.h"
#include "Layout/Containers/ORVCLayoutSpanPrimitive.h"
#include "Layout/ORVLayoutExport.h"

class ORV_LAYOUT_EXPORT ORVCLayoutSpanMapPrimitive : public ORVCLayoutSpanPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVCLayoutSpanMapPrimitive"); }

    ORVCLayoutPrimitivePtr templatePrimitive() const { return m_mapping.templatePrimitive(); }
    void setTemplatePrimitive(const ORVCLayoutPrimitivePtr& primitive) { m_mapping.setTemplatePrimitive(primitive); }
    QVariantList arrangedObjects() const { return m_mapping.objects(); }
    void setArrangedObjects(const QVariantList& objects) { m_mapping.setArrangedObjects(*this, objects); }
    void insertArrangedObjectsAtIndexes(const QVariantList& objects, const QList<qsizetype>& indexes)
    {
        m_mapping.insertArrangedObjects(*this, objects, indexes);
    }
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
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVCLayoutSpanMapPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    ORVCLayoutArrangedObjects m_mapping;
};
