#include "Accounting/Core/Contexts/ORVCAccountingModelExtension.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "platform/store/StoreConstants.h"

ORVCAccountingModelExtension::ORVCAccountingModelExtension(const QString& extensionIdentifier,
                                                           EntityClassRegistration registerEntityClasses,
                                                           ContextExtensionMaker makeContextExtension)
    : ORVCAccountingDataStoreExtension(extensionIdentifier), m_makeContextExtension(makeContextExtension)
{
    if (registerEntityClasses)
        registerEntityClasses();
}

QString ORVCAccountingModelExtension::storeType() const
{
    return orv::NSSQLiteStoreType;
}

void ORVCAccountingModelExtension::addContextExtenstionToAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    if (context && m_makeContextExtension)
        context->addContextExtension(m_makeContextExtension(shared_from_this()));
}
