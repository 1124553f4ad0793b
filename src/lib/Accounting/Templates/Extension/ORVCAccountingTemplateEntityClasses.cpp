#include "Accounting/Templates/Extension/ORVCAccountingTemplateEntityClasses.h"

#include "Accounting/Core/Model/ORVCAccountingEntityClasses.h"

#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "Accounting/Templates/Selectors/ORVCAccountingPayeeTemplateSelector.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"

#include <mutex>

void orvcRegisterTemplateEntityClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        orvcRegisterEntityClass<ORVCAccountingTransactionTemplate>(QStringLiteral("ORVCAccountingTransactionTemplate"));
        orvcRegisterEntityClass<ORVCAccountingLineItemTemplate>(QStringLiteral("ORVCAccountingLineItemTemplate"));
        orvcRegisterEntityClass<ORVCAccountingTemplateSelector>(QStringLiteral("ORVCAccountingTemplateSelector"));
        orvcRegisterEntityClass<ORVCAccountingPayeeTemplateSelector>(QStringLiteral("ORVCAccountingPayeeTemplateSelector"));
        orvcRegisterEntityClass<ORVCAccountingImportSourceTemplateSelector>(QStringLiteral("ORVCAccountingImportSourceTemplateSelector"));
        orvcRegisterEntityClass<ORVCAccountingScheduledTemplateSelector>(QStringLiteral("ORVCAccountingScheduledTemplateSelector"));
        orvcRegisterEntityClass<ORVCAccountingRecurringTransaction>(QStringLiteral("ORVCAccountingRecurringTransaction"));
    });
}
