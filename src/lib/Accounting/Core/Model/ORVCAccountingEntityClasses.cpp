/*
 * Ties the entities of the accounting model to their C++ classes through one static table.
 * Registration walks the table and hands each class to the object store; the check then walks a
 * loaded model and compares it with the same table and with what was registered. Registration has
 * to come first, as the check reports each named class that has no class info. An entity added to
 * the core model needs a row here, or the strict form of the check fails.
 */
#include "Accounting/Core/Model/ORVCAccountingEntityClasses.h"

#include "Accounting/Core/Attachments/ORVCAccountingFileAttachment.h"
#include "Accounting/Core/Attachments/ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLot.h"
#include "platform/store/StoreConstants.h"

#include <mutex>

namespace {

// The function pointer holds an instance of the registration template for one class, so a plain
// loop can register classes of different types. The class name is passed to it at run time and
// must be the name that the model gives for the entity.
struct EntityClassesRow {
    const char16_t* entity;
    const char16_t* className; // nullptr: a plain managed object until its class is written
    void (*registerClass)(const QString& className);
};

// Abstract entities are listed too, so that their class names are checked like the others.
constexpr EntityClassesRow entityClassesList[] = {
    {u"Account", u"ORVCAccountingAccountBase", &orvcRegisterEntityClass<ORVCAccountingAccountBase>},
    {u"PrimaryAccount", u"ORVCAccountingPrimaryAccount", &orvcRegisterEntityClass<ORVCAccountingPrimaryAccount>},
    {u"Category", u"ORVCAccountingCategory", &orvcRegisterEntityClass<ORVCAccountingCategory>},
    {u"Currency", u"ORVCAccountingCurrency", &orvcRegisterEntityClass<ORVCAccountingCurrency>},
    {u"Organization", u"ORVCAccountingOrganization", &orvcRegisterEntityClass<ORVCAccountingOrganization>},
    {u"FileAttachment", u"ORVCAccountingFileAttachment", &orvcRegisterEntityClass<ORVCAccountingFileAttachment>},
    {u"TransactionFileAttachment", u"ORVCAccountingTransactionFileAttachment",
     &orvcRegisterEntityClass<ORVCAccountingTransactionFileAttachment>},
    {u"Transaction", u"ORVCAccountingTransaction", &orvcRegisterEntityClass<ORVCAccountingTransaction>},
    {u"LineItem", u"ORVCAccountingLineItem", &orvcRegisterEntityClass<ORVCAccountingLineItem>},
    {u"TransactionType", u"ORVCAccountingTransactionType", &orvcRegisterEntityClass<ORVCAccountingTransactionType>},
    {u"Tag", u"ORVCAccountingTag", &orvcRegisterEntityClass<ORVCAccountingTag>},
    {u"Statement", u"ORVCAccountingStatement", &orvcRegisterEntityClass<ORVCAccountingStatement>},
    {u"Security", u"ORVCAccountingSecurity", &orvcRegisterEntityClass<ORVCAccountingSecurity>},
    {u"SecurityLineItem", u"ORVCAccountingSecurityLineItem", &orvcRegisterEntityClass<ORVCAccountingSecurityLineItem>},
    {u"SecurityLot", u"ORVCAccountingSecurityLot", &orvcRegisterEntityClass<ORVCAccountingSecurityLot>},
    {u"LineItemSource", u"ORVCAccountingLineItemSource", &orvcRegisterEntityClass<ORVCAccountingLineItemSource>},
    {u"SecurityPriceItem", u"ORVCAccountingSecurityPriceItem", &orvcRegisterEntityClass<ORVCAccountingSecurityPriceItem>},
    {u"SecurityPrice", u"ORVCAccountingSecurityPrice", &orvcRegisterEntityClass<ORVCAccountingSecurityPrice>},
};

// Returns a pointer into the static table, valid for the whole run, or null for an unlisted
// entity. The search is linear and case-sensitive.
const EntityClassesRow* entityClassesRowFor(const QString& entity)
{
    for (const EntityClassesRow& row : entityClassesList)
        if (entity == QString::fromUtf16(row.entity))
            return &row;
    return nullptr;
}

} // namespace

void orvcRegisterAccountingEntityClasses()
{
    // Later calls return without registering again, and a call made while another thread is
    // registering waits until the table is done.
    static std::once_flag once;
    std::call_once(once, [] {
        for (const EntityClassesRow& row : entityClassesList)
            if (row.className)
                row.registerClass(QString::fromUtf16(row.className));
    });
}

bool orvcCheckAccountingEntityClasses(const orv::ManagedObjectModel& model, bool listedEntitiesOnly, orv::Error* error)
{
    // Faults are gathered over the whole model instead of stopping at the first, so one failed
    // load shows everything that needs correcting.
    QStringList faults;
    for (const orv::EntityDescription* entity : model.entities()) {
        const QString& className = entity->managedObjectClassName();
        // Without this flag an entity missing from the table is accepted, which lets models with
        // entity lists of their own be checked too; their classes must still be registered and
        // bound.
        if (listedEntitiesOnly) {
            const EntityClassesRow* row = entityClassesRowFor(entity->name());
            if (!row) {
                faults.append(QStringLiteral("the entity %1 is not on the list of entity classes").arg(entity->name()));
                // An unlisted entity gives this one fault and skips the class checks below.
                continue;
            }
            // A row without a class becomes an empty string, which equals the empty class name of
            // a plain managed object. An entity that does name a class then counts as a mismatch.
            const QString listed = row->className ? QString::fromUtf16(row->className) : QString();
            if (className != listed)
                faults.append(QStringLiteral("the entity %1 names the class \"%2\" but the list gives \"%3\"")
                                  .arg(entity->name(), className, listed));
        }
        // Without a class there is no registration or binding to check; a missing name that the
        // table does require has been noted above.
        if (className.isEmpty())
            continue;
        // A missing registration and the binding problems are added independently, so one entity
        // can add several faults.
        if (!entity->classInfo())
            faults.append(QStringLiteral("the class %1 of the entity %2 is not registered").arg(className, entity->name()));
        faults.append(entity->classBindingProblems());
    }
    if (faults.isEmpty())
        return true;
    // All faults go into a single message, joined by semicolons, and the function returns false
    // through `setError`.
    return orv::setError(
        error,
        orv::Error::make(orv::ORVObjectStoreErrorDomain, orv::ORVInvalidModelError,
                         QStringLiteral("The model does not fit its entity classes: %1.").arg(faults.join(QStringLiteral("; ")))));
}
