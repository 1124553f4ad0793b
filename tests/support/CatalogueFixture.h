/*
 * Turns lists of plain structs into an SQLite store through the catalogue's managed object model.
 * `write` sets up a coordinator, a store and a context in that order, has `fill` create the
 * objects on the context's queue, saves them and then detaches the store. `bytes` takes the same
 * path and reads the finished file back for callers that want its contents. The lists stay
 * unchanged, so one fixture can be written to several paths. Failure shows as a false or empty
 * result.
 */
#pragma once
// A small institution catalogue written for tests, with the catalogue's own model: organizations
// (with or without rank), their sites (relevance, web address, regular and beta outlets) and the
// sites' mapping records. Serve the file with FakeCatalogueServer::setCatalogue or put it where
// the bank services controller looks. Header only: tests that use it link the bank services.

#include "BankServices/Catalogue/ORVCBankServicesDatabase.h"
#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace orvtest {

// Outlets with the same provider and source type become one stored object, however many sites name
// them.
struct CatalogueFixtureOutlet {
    QString provider;
    QString sourceType;
};

struct CatalogueFixtureOrganization {
    QString identifier;
    QString name;
    // Without a value the attribute isn't written at all, which differs from storing a rank of 0.
    std::optional<double> rank;
};

struct CatalogueFixtureSite {
    QString identifier;
    QString name;
    QString url;
    QString organizationId; // empty: no organization
    std::optional<double> relevance;
    QList<CatalogueFixtureOutlet> outlets;
    QList<CatalogueFixtureOutlet> betaOutlets;
    QStringList descriptors; // "ofx-<id>", "directaccess-<id>"
};

struct CatalogueFixture {
    QList<CatalogueFixtureOrganization> organizations;
    QList<CatalogueFixtureSite> sites;

    // Writes the catalogue file anew; on failure the reason goes to `failure`.
    bool write(const QString& path, QString* failure) const
    {
        // A store opened on an existing file would keep that file's objects, so the old file goes
        // first. The result is ignored because a missing file is fine.
        QFile::remove(path);
        auto coordinator = orv::PersistentStoreCoordinator::create(ORVCBankServicesDatabase::managedObjectModel());
        // In SQLite's DELETE journal mode committed data ends up in the main file, with no
        // write-ahead log beside it. `bytes` depends on this, since it reads just that one file.
        const QVariantMap options{{orv::NSSQLitePragmasOption, QVariantMap{{QStringLiteral("journal_mode"), QStringLiteral("DELETE")}}}};
        orv::Error error;
        auto store = coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, QUrl::fromLocalFile(path), options, &error);
        if (!store)
            return fail(failure, error);
        auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
        bool saved = false;
        // When `fill` returns false the save is skipped. `saved` and `error` are captured by
        // reference and read right after the call, so the work must have finished by then.
        context->performAndWait([&] { saved = fill(*context) && context->save(&error); });
        // The store is detached even after a failed save, but then without the error pointer, so
        // that the first reason is still there for `fail`.
        const bool removed = coordinator->removePersistentStore(store, saved ? &error : nullptr);
        if (!saved || !removed)
            return fail(failure, error);
        return true;
    }

    QByteArray bytes(const QString& path, QString* failure) const
    {
        if (!write(path, failure))
            return {};
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    static bool fail(QString* failure, const orv::Error& error)
    {
        // `fill` sets no error of its own, hence the general text when `error` is empty. The
        // result is false in every case, so callers can return it directly.
        if (failure)
            *failure = error ? error.debugDescription() : QStringLiteral("the fixture's objects could not be made");
        return false;
    }

    bool fill(orv::ManagedObjectContext& context) const
    {
        bool ok = true;
        // Organizations are made before sites because the sites look them up here by identifier.
        // Of two with the same identifier, the later one gets the links.
        QHash<QString, orv::ManagedObjectRef> organizationsById;
        for (const CatalogueFixtureOrganization& organization : organizations) {
            orv::ManagedObjectRef object = context.insertNewObject(QStringLiteral("Organization"));
            ok = ok && object->setValueForKey(organization.identifier, QStringLiteral("identifier"))
                && object->setValueForKey(organization.name, QStringLiteral("name"))
                && (!organization.rank || object->setValueForKey(*organization.rank, QStringLiteral("rank")));
            organizationsById.insert(organization.identifier, object);
        }
        QHash<QString, orv::ManagedObjectRef> outletsByKey;
        const auto outletObjects = [&](const QList<CatalogueFixtureOutlet>& outlets) {
            QList<orv::ManagedObjectRef> objects;
            for (const CatalogueFixtureOutlet& outlet : outlets) {
                // The map spans all sites and both outlet lists, so "a" with "b" has the key "a/b"
                // and is inserted once. The reference lets the new object go straight into the
                // map.
                orv::ManagedObjectRef& object = outletsByKey[outlet.provider + u'/' + outlet.sourceType];
                if (!object) {
                    object = context.insertNewObject(QStringLiteral("Outlet"));
                    ok = ok && object->setValueForKey(outlet.provider, QStringLiteral("provider"))
                        && object->setValueForKey(outlet.sourceType, QStringLiteral("sourceType"));
                }
                objects.append(object);
            }
            return objects;
        };
        for (const CatalogueFixtureSite& site : sites) {
            orv::ManagedObjectRef object = context.insertNewObject(QStringLiteral("Site"));
            ok = ok && object->setValueForKey(site.identifier, QStringLiteral("identifier"))
                && object->setValueForKey(site.name, QStringLiteral("name")) && object->setValueForKey(site.url, QStringLiteral("homeURL"))
                && (!site.relevance || object->setValueForKey(*site.relevance, QStringLiteral("relevance")))
                && object->setObjectsForKey(outletObjects(site.outlets), QStringLiteral("outlets"))
                && object->setObjectsForKey(outletObjects(site.betaOutlets), QStringLiteral("betaOutlets"));
            // An identifier that no organization has gives a null reference, and the site is then
            // stored without a link.
            if (const orv::ManagedObjectRef organization = organizationsById.value(site.organizationId))
                ok = ok && object->setObjectForKey(organization, QStringLiteral("organization"));
            for (const QString& descriptor : site.descriptors)
                ok = ok && ORVCBankServicesObjectContext::insertSiteMappingInfoWithDescriptor(descriptor, object);
        }
        return ok;
    }
};

} // namespace orvtest
