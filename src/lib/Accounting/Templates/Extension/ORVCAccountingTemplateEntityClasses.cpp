#include "Accounting/Templates/Extension/ORVCAccountingTemplateEntityClasses.h"

#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "Accounting/Templates/Selectors/ORVCAccountingPayeeTemplateSelector.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"

#include <mutex>

namespace {

template <typename T>
void templateEntityClassRegister(const QString& className)
{
    orv::ManagedObjectClassRegistry::registerClass<T>(className, T::classEntityKeys().boundKeys());
}

} // namespace

void orvcRegisterTemplateEntityClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        templateEntityClassRegister<ORVCAccountingTransactionTemplate>(QStringLiteral("ORVCAccountingTransactionTemplate"));
        templateEntityClassRegister<ORVCAccountingLineItemTemplate>(QStringLiteral("ORVCAccountingLineItemTemplate"));
        templateEntityClassRegister<ORVCAccountingTemplateSelector>(QStringLiteral("ORVCAccountingTemplateSelector"));
        templateEntityClassRegister<ORVCAccountingPayeeTemplateSelector>(QStringLiteral("ORVCAccountingPayeeTemplateSelector"));
        templateEntityClassRegister<ORVCAccountingImportSourceTemplateSelector>(QStringLiteral("ORVCAccountingImportSourceTemplateSelector"));
        templateEntityClassRegister<ORVCAccountingScheduledTemplateSelector>(QStringLiteral("ORVCAccountingScheduledTemplateSelector"));
        templateEntityClassRegister<ORVCAccountingRecurringTransaction>(QStringLiteral("ORVCAccountingRecurringTransaction"));
    });
}
