/*
 * Passes what a layout asks of its owner on to the real one, replacing just the environment. Each
 * call looks at the current owner, so it can be exchanged at any time.
 */
#include "MacOSSupport/Printing/ORVMLayoutPrintingPrimitiveOwnerProxy.h"

// Answers with the owner's name, so a caller asking for the class sees the owner and not the
// proxy.
QString ORVMLayoutPrintingPrimitiveOwnerProxy::className() const
{
    return m_primitiveOwner ? m_primitiveOwner->className() : QStringLiteral("ORVMLayoutPrintingPrimitiveOwnerProxy");
}

void ORVMLayoutPrintingPrimitiveOwnerProxy::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    // The cast gives null without an owner and for one that configures nothing; the primitive then
    // stays as it is.
    if (auto* owner = dynamic_cast<ORVCLayoutPrimitiveConfiguring*>(m_primitiveOwner.get()))
        owner->configurePrimitive(primitive, printingEnvironment);
}

void ORVMLayoutPrintingPrimitiveOwnerProxy::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    if (auto* owner = dynamic_cast<ORVCLayoutPrimitiveConfiguring*>(m_primitiveOwner.get()))
        owner->deconfigurePrimitive(primitive, printingEnvironment);
}

QVariant ORVMLayoutPrintingPrimitiveOwnerProxy::valueForKey(const QString& key) const
{
    return m_primitiveOwner ? m_primitiveOwner->valueForKey(key) : QVariant();
}

bool ORVMLayoutPrintingPrimitiveOwnerProxy::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    // Dropped without an owner, as a message to nobody is.
    return m_primitiveOwner ? m_primitiveOwner->setValueForKey(value, key, error) : true;
}

bool ORVMLayoutPrintingPrimitiveOwnerProxy::validateValueForKey(QVariant& value, const QString& key, orv::Error* error)
{
    // Without an owner any value counts as valid and is left unchanged.
    return m_primitiveOwner ? m_primitiveOwner->validateValueForKey(value, key, error) : true;
}

ORVMResponder* ORVMLayoutPrintingPrimitiveOwnerProxy::forwardingResponder() const
{
    return dynamic_cast<ORVMResponder*>(m_primitiveOwner.get());
}
