#pragma once
// Stands in for a screen's owner while its layout is printed: every configurable primitive is
// configured and deconfigured for printing (environment 1) whatever environment it is asked for;
// value lookups and changes by key, and the actions the owner handles as a responder, pass to the
// real owner unchanged. Without an owner it answers nothing and drops what it is sent.

#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include "Layout/Primitives/ORVCLayoutPrimitiveContainer.h"

#include "platform/KeyValueCoding.h"

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMLayoutPrintingPrimitiveOwnerProxy : public orv::KeyValueCoding,
                                                                             public ORVCLayoutPrimitiveConfiguring,
                                                                             public ORVMResponder {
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

protected:
    // The owner, when it is a responder, takes every action sent to the proxy.
    ORVMResponder* forwardingResponder() const override;

private:
    orv::ObjectRef m_primitiveOwner;
};
