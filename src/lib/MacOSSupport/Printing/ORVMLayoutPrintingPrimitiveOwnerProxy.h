#pragma once
// Stands in for a screen's owner while its layout is printed: every configurable primitive is
// configured and deconfigured for printing (environment 1) whatever environment it is asked for,
// and value lookups and changes by key pass to the real owner unchanged. Without an owner it
// answers nothing and drops what it is sent.

#include "Layout/Primitives/ORVCLayoutPrimitiveContainer.h"

#include "platform/KeyValueCoding.h"

class ORVMLayoutPrintingPrimitiveOwnerProxy : public orv::KeyValueCoding, public ORVCLayoutPrimitiveConfiguring {
public:
    static constexpr qint64 printingEnvironment = 1;

    QString className() const override;
    orv::ObjectRef primitiveOwner() const { return m_primitiveOwner; }
    void setPrimitiveOwner(const orv::ObjectRef& owner) { m_primitiveOwner = owner; }

    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    [[nodiscard]] bool validateValueForKey(QVariant& value, const QString& key, orv::Error* error) override;

private:
    orv::ObjectRef m_primitiveOwner;
};
