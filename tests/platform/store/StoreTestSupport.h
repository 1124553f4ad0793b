#pragma once
// Shared set-up of the object-store tests: the ledger model of the fixtures, a temporary
// folder with a store in it, and small helpers to insert and fetch.

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

namespace storetest {

// Keys of the ledger model that many store tests name.
inline const QString kName = QStringLiteral("pName");
inline const QString kAccount = QStringLiteral("pAccount");
inline const QString kLineItems = QStringLiteral("pLineItems");

// The SQL the store runs, seen through a trace on every connection opened after
// traceNewConnections (a test calls it before opening its store): the statements `work` ran
// that contain `fragment`.
void traceNewConnections();
QStringList statementsRun(const QString& fragment, const std::function<void()>& work);

// The journal mode SQLite reports for the database file, read through a connection of its own.
QString journalModeOf(const QString& path);

// A private-queue context whose parent is `parent`.
std::shared_ptr<orv::ManagedObjectContext> childOf(const std::shared_ptr<orv::ManagedObjectContext>& parent);

// The entity class the model names for primary accounts; counts its hooks.
class TestPrimaryAccount : public orv::ManagedObject {
public:
    int insertAwakenings = 0;
    int fetchAwakenings = 0;
    int faultings = 0;
    void awakeFromInsert() override { ++insertAwakenings; }
    void awakeFromFetch() override { ++fetchAwakenings; }
    void didTurnIntoFault() override { ++faultings; }
    bool validateValueForKey(QVariant& value, const QString& key, orv::Error* error) override;
};

orv::ManagedObjectModelRef ledgerModel();

// A store file in a fresh temporary folder, with a coordinator and a root context on it.
struct StoreStack {
    StoreStack();
    QUrl storeUrl() const;
    std::shared_ptr<orv::PersistentStoreCoordinator> openCoordinator(const QVariantMap& options = {}) const;
    std::shared_ptr<orv::ManagedObjectContext>
    makeRootContext(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator = {}) const;

    QTemporaryDir folder;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<orv::ManagedObjectContext> context;
};

orv::ManagedObjectRef insert(const std::shared_ptr<orv::ManagedObjectContext>& context, const QString& entity, const QVariantMap& values);
QList<orv::ManagedObjectRef> fetchAll(const std::shared_ptr<orv::ManagedObjectContext>& context, const QString& entity,
                                      const QList<orv::SortDescriptor>& sort = {});
QStringList valuesOf(const QList<orv::ManagedObjectRef>& objects, const QString& key);

} // namespace storetest
