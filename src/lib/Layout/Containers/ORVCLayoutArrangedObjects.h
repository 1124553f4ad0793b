#pragma once
// The mapping the stack map and the span map share: a template primitive and the arranged objects,
// with the container's child i a copy of the template showing object i. Changes keep children of
// objects that stay (matched by layout equivalence) with their state.

#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"
#include "Layout/ORVLayoutExport.h"

class ORV_LAYOUT_TESTS_EXPORT ORVCLayoutArrangedObjects {
public:
    ORVCLayoutPrimitivePtr templatePrimitive() const { return m_templatePrimitive; }
    // Stores a copy.
    void setTemplatePrimitive(const ORVCLayoutPrimitivePtr& primitive);
    const QVariantList& objects() const { return m_objects; }

    QList<ORVCLayoutPrimitivePtr> primitivesForObjects(const QVariantList& objects) const;
    void setArrangedObjects(ORVCLayoutContainerPrimitive& container, const QVariantList& objects);
    void insertArrangedObjects(ORVCLayoutContainerPrimitive& container, const QVariantList& objects, const QList<qsizetype>& indexes);
    void removeArrangedObjects(ORVCLayoutContainerPrimitive& container, const QList<qsizetype>& indexes);
    void replaceArrangedObjects(ORVCLayoutContainerPrimitive& container, const QList<qsizetype>& indexes, const QVariantList& objects);
    // Children removed from the container lose their represented objects.
    static void clearRepresentedObjects(const QList<ORVCLayoutPrimitivePtr>& removed);

private:
    ORVCLayoutPrimitivePtr m_templatePrimitive;
    QVariantList m_objects;
};
