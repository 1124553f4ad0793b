#include "lib/Finance/Support/FakeCatalogueServer.h"

#include "BankServices/Catalogue/ORVCBankServicesDatabase.h"
#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "lib/Finance/Support/FinanceTestSupport.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/StoreConstants.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvtest {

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
        EXPECT_TRUE(ORVCBankServicesObjectContext::insertSiteMappingInfoWithDescriptor(QStringLiteral("ofx-1001"), site));
        orv::Error saveError;
        EXPECT_TRUE(context->save(&saveError)) << saveError.debugDescription().toStdString();
    });
    EXPECT_TRUE(coordinator->removePersistentStore(store, &error)) << error.debugDescription().toStdString();
}

QByteArray catalogueFileBytes(const QString& siteName)
{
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
    if (const auto sites = context->sites(nullptr)) {
        for (const auto& site : *sites)
            names.append(site.name);
    }
    (void)database.discardConfiguration();
    return names;
}

QByteArray httpDate(const QDateTime& date)
{
    return QLocale::c().toString(date.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

FakeCatalogueServer::FakeCatalogueServer()
{
    m_server.setFallbackHandler([this](const FakeRequest& request) { return answer(request); });
}

bool FakeCatalogueServer::start()
{
    return startTrustedTlsServer(m_server);
}

QUrl FakeCatalogueServer::catalogURL() const
{
    return m_server.url(QStringLiteral("/catalog/catalog.sqlite"));
}

void FakeCatalogueServer::setCatalogue(const QByteArray& bytes, const QDateTime& lastModified, int getStatus)
{
    QMutexLocker locker(&m_mutex);
    m_catalogue = bytes;
    m_lastModified = lastModified;
    m_getStatus = getStatus;
}

int FakeCatalogueServer::requestCount(const QByteArray& method) const
{
    int count = 0;
    for (const FakeRequest& request : m_server.requests())
        count += request.method == method ? 1 : 0;
    return count;
}

FakeResponse FakeCatalogueServer::answer(const FakeRequest& request)
{
    QMutexLocker locker(&m_mutex);
    if (request.path == QStringLiteral("/catalog/catalog.sqlite")) {
        const bool head = request.method == "HEAD";
        FakeResponse response = FakeResponse::withStatus(head ? 200 : m_getStatus, head ? QByteArray() : m_catalogue);
        if (m_getStatus != 200 && !head)
            response.body = "server trouble";
        if (m_lastModified.isValid())
            response.header("Last-Modified", httpDate(m_lastModified));
        response.header("Content-Type", "application/octet-stream");
        return response;
    }
    return FakeResponse::withStatus(404, "no such document");
}

} // namespace orvtest
