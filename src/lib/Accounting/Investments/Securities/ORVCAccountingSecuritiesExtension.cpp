#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"

void ORVCAccountingSecuritiesExtension::addContextExtenstionToAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    if (context)
        context->addContextExtension(std::make_shared<ORVCAccountingSecuritiesContextExtension>(shared_from_this()));
}
