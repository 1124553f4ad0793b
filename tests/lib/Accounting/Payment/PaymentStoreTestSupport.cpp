#include "lib/Accounting/Payment/PaymentStoreTestSupport.h"

#include "Accounting/Import/ORVCAccountingImportExtension.h"

#include <gtest/gtest.h>

namespace paymentstoretest {

PaymentStoreBook::PaymentStoreBook()
    : Book({std::make_shared<ORVCAccountingImportExtension>(), std::make_shared<ORVCAccountingPaymentExtension>()})
{
    extension = paymentContextExtension(*context);
    EXPECT_TRUE(extension);
}

ORVCAccountingOFXPaymentServiceRef PaymentStoreBook::service(const QString& name, const QString& sourceId)
{
    auto made = extension->insertNewOFXPaymentServiceWithName(name, sourceId);
    EXPECT_TRUE(made);
    return made;
}

} // namespace paymentstoretest
