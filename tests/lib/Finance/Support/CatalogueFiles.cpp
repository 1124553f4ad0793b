/*
 * Builds a small SQLite institution catalogue through the managed object store and reads one back
 * through ORVCBankServicesDatabase. makeCatalogueFile does the writing, and catalogueFileBytes
 * runs it in a throwaway folder to get the same content as bytes. siteNamesInCatalogueFile goes
 * the other way, so a test can tell by site name which catalogue lies at a path.
 */
#include "lib/Finance/Support/CatalogueFiles.h"

#include "BankServices/Catalogue/ORVCBankServicesDatabase.h"
#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/StoreConstants.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvtest {

// ASSERT_TRUE returns from the function on failure, which is why this must stay void; a caller
// carries on afterwards and sees only the recorded failure. The later EXPECT checks record and
// continue.
void makeCatalogueFile(const QString& path, const QString& siteName)
{
    auto coordinator = orv::PersistentStoreCoordinator::create(ORVCBankServicesDatabase::managedObjectModel());
    orv::Error error;
    auto store = coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, QUrl::fromLocalFile(path), {}, &error);
    ASSERT_TRUE(store) << error.debugDescription().toStdString();
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    context->performAndWait([&] {
        orv::ManagedObjectRef organization = context->insertNewObject(QStringLiteral("Organization"));
        EXPECT_TRUE(organization->setValueForKey(QStringLiteral("12"), QStringLiteral("identifier")));
        EXPECT_TRUE(organization->setValueForKey(QStringLiteral("Example Bank"), QStringLiteral("name")));
        orv::ManagedObjectRef site = context->insertNewObject(QStringLiteral("Site"));
        EXPECT_TRUE(site->setValueForKey(QStringLiteral("300"), QStringLiteral("identifier")));
        EXPECT_TRUE(site->setValueForKey(siteName, QStringLiteral("name")));
        EXPECT_TRUE(site->setObjectForKey(organization, QStringLiteral("organization")));
        // The descriptor ties source 1001 to site 300; the same pair appears in the site document
        // of FakeCatalogueDocumentServer, so both must change together.
        EXPECT_TRUE(ORVCBankServicesObjectContext::insertSiteMappingInfoWithDescriptor(QStringLiteral("ofx-1001"), site));
        orv::Error saveError;
        EXPECT_TRUE(context->save(&saveError)) << saveError.debugDescription().toStdString();
    });
    // Detaches the store so that the finished file can be read or opened again without this
    // coordinator on it.
    EXPECT_TRUE(coordinator->removePersistentStore(store, &error)) << error.debugDescription().toStdString();
}

QByteArray catalogueFileBytes(const QString& siteName)
{
    // The folder and the file in it vanish on return, so the content has to be read out here.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("made.sqlite"));
    makeCatalogueFile(path, siteName);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList siteNamesInCatalogueFile(const QString& path)
{
    ORVCBankServicesDatabase database;
    if (!database.configureWithStoreURL(QUrl::fromLocalFile(path), {}, nullptr))
        return {};
    QStringList names;
    const auto context = database.makeNewObjectContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    // A null result leaves the list empty, so callers cannot tell a failed fetch from a catalogue
    // without sites.
    if (const auto sites = context->sites(nullptr)) {
        for (const auto& site : *sites)
            names.append(site.name);
    }
    (void)database.discardConfiguration();
    return names;
}

} // namespace orvtest
