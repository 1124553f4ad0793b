#pragma once
// Shared helpers of the migration tests: models from JSON text, stores filled through a
// context, an exact dump of a store's objects for comparisons, and file digests.

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace migrationtest {

orv::ManagedObjectModelRef modelFromJson(const char* json);

// A coordinator and a root context on the SQLite store at the URL (created when missing).
struct OpenStore {
    OpenStore(const orv::ManagedObjectModelRef& model, const QUrl& url);
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<orv::PersistentStore> store;
    std::shared_ptr<orv::ManagedObjectContext> context;
};

// Creates the store, runs `fill` inside its context and saves; returns when the store is closed.
void createStore(const orv::ManagedObjectModelRef& model, const QUrl& url, const std::function<void(orv::ManagedObjectContext&)>& fill,
                 const QVariantMap& metadata = {});

orv::ManagedObjectRef insertObject(orv::ManagedObjectContext& context, const QString& entity, const QVariantMap& values);

// Every object of the store as one line: entity, every attribute value exactly (doubles and
// dates by their bits) and every relationship as the sorted attribute lines of its objects.
// The lines are sorted, so two stores with the same objects give the same dump.
QStringList dumpStore(const orv::ManagedObjectModelRef& model, const QUrl& url);

QByteArray fileDigest(const QString& path);
// The names in a folder (hidden ones included), sorted.
QStringList folderEntries(const QString& path);

} // namespace migrationtest
