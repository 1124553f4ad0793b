/*
 * Sets up the payment data store: it registers the entity classes, names the context extension to
 * create, and decides how older stores are migrated. The registration function and the factory are
 * handed to the base class as function pointers when the extension is constructed.
 */
#include "Accounting/Payment/ORVCAccountingPaymentExtension.h"

#include "Accounting/Core/Model/ORVCAccountingEntityClasses.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"

#include "platform/store/migration/MappingModel.h"

#include <mutex>

namespace {

void paymentExtensionRegisterEntityClasses()
{
    // Extensions may be constructed more than once and on several threads; the classes are
    // registered by the first, and others wait until it has finished.
    static std::once_flag once;
    std::call_once(once, [] {
        // An entity class added to the payment model needs its own line here.
        orvcRegisterEntityClass<ORVCAccountingOFXPaymentService>(QStringLiteral("ORVCAccountingOFXPaymentService"));
        orvcRegisterEntityClass<ORVCAccountingOFXPaymentAccountInfo>(QStringLiteral("ORVCAccountingOFXPaymentAccountInfo"));
        orvcRegisterEntityClass<ORVCAccountingPayeeInfo>(QStringLiteral("ORVCAccountingPayeeInfo"));
        orvcRegisterEntityClass<ORVCAccountingPayee>(QStringLiteral("ORVCAccountingPayee"));
        orvcRegisterEntityClass<ORVCAccountingPayeeAccountDescriptor>(QStringLiteral("ORVCAccountingPayeeAccountDescriptor"));
        orvcRegisterEntityClass<ORVCAccountingOFXPayee>(QStringLiteral("ORVCAccountingOFXPayee"));
        orvcRegisterEntityClass<ORVCAccountingOFXPayment>(QStringLiteral("ORVCAccountingOFXPayment"));
        orvcRegisterEntityClass<ORVCAccountingOFXPaymentSchedule>(QStringLiteral("ORVCAccountingOFXPaymentSchedule"));
    });
}

} // namespace

ORVCAccountingPaymentExtension::ORVCAccountingPaymentExtension()
    : ORVCAccountingModelExtension(ORVCAccountingPaymentExtensionId, &paymentExtensionRegisterEntityClasses,
                                   &contextExtensionOf<ORVCAccountingPaymentContextExtension>)
{
}

std::shared_ptr<orv::MappingModel>
ORVCAccountingPaymentExtension::mappingModelForSourceModelAtURL(const QUrl& baseURL, qint64 sourceVersion, orv::Error* error) const
{
    // The base class does the work first, so its null result and its error reach the caller
    // unchanged.
    auto mapping = ORVCAccountingModelExtension::mappingModelForSourceModelAtURL(baseURL, sourceVersion, error);
    if (!mapping || sourceVersion != 1)
        return mapping;
    QList<orv::EntityMapping> added;
    for (const orv::EntityMapping& base : mapping->entityMappings()) {
        // Built anew instead of copied: only the name, entity names and version hashes are taken
        // over, and anything else the base mapping carries is left behind.
        orv::EntityMapping entity;
        entity.setName(base.name());
        entity.setSourceEntityName(base.sourceEntityName());
        entity.setDestinationEntityName(base.destinationEntityName());
        entity.setSourceEntityVersionHash(base.sourceEntityVersionHash());
        entity.setDestinationEntityVersionHash(base.destinationEntityVersionHash());
        entity.setMappingType(orv::EntityMappingType::Add);
        added.append(entity);
    }
    // Replaces the whole list in one step, after the loop has finished reading the old one.
    mapping->setEntityMappings(added);
    return mapping;
}
