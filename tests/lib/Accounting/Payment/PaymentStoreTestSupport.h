#pragma once
// A new document with the payment extension (and the import extension whose bank connections the
// payment model answers), with the accounting context's payment context extension.

// The import headers use the amount type without including it.
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "lib/Accounting/Import/ImportStoreTestSupport.h"

#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentExtension.h"

namespace paymentstoretest {

class PaymentStoreBook : public booktest::Book {
public:
    PaymentStoreBook();

    ORVCAccountingPaymentContextExtension& payments() const { return *extension; }
    ORVCAccountingOFXPaymentServiceRef service(const QString& name, const QString& sourceId);

    ORVCAccountingPaymentContextExtensionRef extension;
};

} // namespace paymentstoretest
