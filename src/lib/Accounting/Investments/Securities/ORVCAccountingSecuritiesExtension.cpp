/*
 * Hands the base class the extension's identifier and a function pointer, instantiated for the
 * securities context extension type, from which contexts get theirs.
 */
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"

ORVCAccountingSecuritiesExtension::ORVCAccountingSecuritiesExtension()
    : ORVCAccountingModelExtension(ORVCAccountingSecuritiesExtensionId, nullptr,
                                   &contextExtensionOf<ORVCAccountingSecuritiesContextExtension>)
{
}
