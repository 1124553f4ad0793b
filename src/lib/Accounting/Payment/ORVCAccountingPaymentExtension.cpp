#include "Accounting/Payment/ORVCAccountingPaymentExtension.h"

#include "Accounting/Core/Model/ORVCAccountingEntityClasses.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"

#include <mutex>

namespace {

void paymentExtensionRegisterEntityClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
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
