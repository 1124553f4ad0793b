#pragma once
// The downloaded institution catalogue: a SQLite file of organizations, sites, outlets and site
// mapping records, read through the object store. The file is always attached read-only (the
// catalogue is replaced by a newer download, never edited) and every query binds its values.

#include "BankServices/ORVBankServicesExport.h"
#include "platform/Error.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QMutex>

class ORVCBankServicesObjectContext;

class ORV_BANK_SERVICES_EXPORT ORVCBankServicesDatabase {
public:
    ORVCBankServicesDatabase();

    // A new instance of the catalogue's model on every call; the instance keeps the first.
    static orv::ManagedObjectModelRef managedObjectModel();
    orv::ManagedObjectModelRef instanceManagedObjectModel() const { return m_model; }
    std::shared_ptr<orv::PersistentStoreCoordinator> storeCoordinator() const { return m_coordinator; }
    std::shared_ptr<orv::PersistentStore> store() const;
    QUrl storeURL() const;
    bool readonly() const;

    // Attaches the catalogue file read-only (the caller's options cannot make it writable),
    // creating the folder that holds it. A missing file fails with NSCocoaErrorDomain code 4.
    [[nodiscard]] bool configureWithStoreURL(const QUrl& url, const QVariantMap& options, orv::Error* error);
    // Detaches the store; true when the coordinator holds no store afterwards.
    bool discardConfiguration();
    // A context on the catalogue holding the default outlets in memory.
    std::shared_ptr<ORVCBankServicesObjectContext> makeNewObjectContextWithConcurrencyType(orv::ConcurrencyType type);
    // Runs the block in the coordinator's own serialisation.
    static void lockStoreCoordinator(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator,
                                     const std::function<void()>& block);

private:
    orv::ManagedObjectModelRef m_model;
    std::shared_ptr<orv::PersistentStoreCoordinator> m_coordinator;
    mutable QMutex m_mutex;
    std::shared_ptr<orv::PersistentStore> m_store;
};
