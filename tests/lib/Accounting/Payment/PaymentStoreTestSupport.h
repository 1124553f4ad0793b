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

// The book's saved state written out as a document package of its own, then opened again by a new
// data store with the same extensions: what the next session of the document reads.
class ReopenedPaymentStore {
public:
    explicit ReopenedPaymentStore(PaymentStoreBook& book);
    // Opens a copy of the package (opening may migrate it: the original stays as it is).
    explicit ReopenedPaymentStore(const QString& package);
    ~ReopenedPaymentStore();
    ReopenedPaymentStore(const ReopenedPaymentStore&) = delete;
    ReopenedPaymentStore& operator=(const ReopenedPaymentStore&) = delete;

    void perform(const std::function<void()>& block) { moc->performAndWait(block); }

    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> dataStore;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<orv::ManagedObjectContext> moc;
};

// Copies a document package, every file of it, to a new path.
void copyPackage(const QString& from, const QString& to);

} // namespace paymentstoretest
