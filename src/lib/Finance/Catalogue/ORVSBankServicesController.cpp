#include "Finance/Catalogue/ORVSBankServicesController.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogRequest.h"
#include "BankServices/Catalogue/ORVCBankServicesDatabase.h"
#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/UserDefaults.h"
#include "platform/store/StoreConstants.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimeZone>

namespace {

const QString catalogFileName = QStringLiteral("catalog.sqlite");
const QString catalogFileExtension = QStringLiteral("sqlite");

std::mutex& sharedControllerLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<ORVSBankServicesController>& sharedControllerInstance()
{
    static std::shared_ptr<ORVSBankServicesController> controller;
    return controller;
}

QString& sharedCatalogResourcePath()
{
    static QString path;
    return path;
}

orv::Error catalogueFolderError()
{
    return orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError,
                            QStringLiteral("The bank services catalog folder could not be made."));
}

orv::Error catalogueFileError(qint64 code, const QString& path, const QString& description)
{
    orv::Error error = orv::Error::make(orv::NSCocoaErrorDomain, code, description);
    error.setUserInfoValue(orv::NSFilePathErrorKey, path);
    return error;
}

// Dates a file to 1 January 1970 00:00:00 UTC (its modification and access times; Linux keeps
// no settable creation time).
bool dateFileToUnixEpoch(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    return file.setFileTime(epoch, QFileDevice::FileModificationTime) && file.setFileTime(epoch, QFileDevice::FileAccessTime);
}

// Creates an empty file under the first free name of "catalog.sqlite", "catalog-1.sqlite", ...
// (The folder's name holds percent signs, so the name is built without placeholders.)
QString createFirstFreeCatalogFile(const QDir& folder, QString* failure)
{
    constexpr int attempts = 1000;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const QString name = attempt == 0
            ? catalogFileName
            : QStringLiteral("catalog-") + QString::number(attempt) + QStringLiteral(".") + catalogFileExtension;
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        if (file.exists())
            continue;
        *failure = file.errorString();
        return {};
    }
    *failure = QStringLiteral("every name is taken");
    return {};
}

} // namespace

std::shared_ptr<ORVSBankServicesController> ORVSBankServicesController::sharedBankServicesController()
{
    const std::lock_guard locker(sharedControllerLock());
    std::shared_ptr<ORVSBankServicesController>& controller = sharedControllerInstance();
    if (!controller && !orv::UserDefaults::standard().stringForKey(ORVSBankServicesCatalogURLEndpointDefault).isEmpty()) {
        Environment environment;
        environment.catalogResourcePath = sharedCatalogResourcePath();
        controller = std::make_shared<ORVSBankServicesController>(environment);
    }
    return controller;
}

void ORVSBankServicesController::setCatalogResourcePath(const QString& path)
{
    const std::lock_guard locker(sharedControllerLock());
    sharedCatalogResourcePath() = path;
}

QString ORVSBankServicesController::catalogResourcePath()
{
    const std::lock_guard locker(sharedControllerLock());
    return sharedCatalogResourcePath();
}

ORVSBankServicesController::ORVSBankServicesController() : ORVSBankServicesController(Environment()) {}

ORVSBankServicesController::ORVSBankServicesController(Environment environment)
    : m_environment(std::move(environment)),
      m_catalogQueue(orv::DispatchQueue::serial(QStringLiteral("com.orvworks.service.ORVSBankServicesController")))
{
    QUrl catalogFile;
    orv::Error error;
    if (prepareBankServicesCatalog(&catalogFile, &error) && !catalogFile.isEmpty())
        setCatalog(makeNewBankServicesCatalogWithURL(catalogFile, &error));
    if (error)
        ORVFLog("Error preparing bank services catalog directory: %1", error.debugDescription());
}

ORVSBankServicesController::~ORVSBankServicesController()
{
    // Let a running refresh end before the controller goes.
    m_catalogQueue.sync([] {});
}

orv::UserDefaults& ORVSBankServicesController::defaults() const
{
    return m_environment.defaults ? *m_environment.defaults : orv::UserDefaults::standard();
}

QUrl ORVSBankServicesController::catalogURL() const
{
    const QString value = defaults().stringForKey(ORVSBankServicesCatalogURLEndpointDefault);
    return value.isEmpty() ? QUrl() : QUrl(value);
}

QString ORVSBankServicesController::catalogDirectoryNameForURL(const QUrl& catalogURL)
{
    const QByteArray digest = QCryptographicHash::hash(catalogURL.toString(QUrl::FullyEncoded).toUtf8(), QCryptographicHash::Sha1);
    QString name = QString::fromLatin1(digest.toBase64());
    name.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    name.replace(QLatin1Char(':'), QStringLiteral("%3A"));
    return QStringLiteral("catalog-") + name;
}

QUrl ORVSBankServicesController::catalogDirectoryURL()
{
    const std::lock_guard locker(m_mutex);
    if (!m_catalogDirectoryURL.isEmpty())
        return m_catalogDirectoryURL;
    const QString caches =
        m_environment.cachesFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) : m_environment.cachesFolder;
    const QUrl url = catalogURL();
    if (caches.isEmpty() || url.isEmpty())
        return {};
    const QString folder = QDir(caches).filePath(catalogDirectoryNameForURL(url));
    if (!QDir().mkpath(folder))
        return {};
    m_catalogDirectoryURL = QUrl::fromLocalFile(folder);
    return m_catalogDirectoryURL;
}

QUrl ORVSBankServicesController::pathForCatalogFile()
{
    const QUrl folder = catalogDirectoryURL();
    return folder.isEmpty() ? QUrl() : QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(catalogFileName));
}

bool ORVSBankServicesController::prepareBankServicesCatalog(QUrl* catalogFile, orv::Error* error)
{
    if (catalogFile)
        *catalogFile = QUrl();
    const QUrl folderURL = catalogDirectoryURL();
    if (folderURL.isEmpty())
        return orv::setError(error, catalogueFolderError());
    const QDir folder(folderURL.toLocalFile());
    if (!folder.isReadable())
        return orv::setError(error,
                             catalogueFileError(orv::NSFileReadUnknownError, folder.path(),
                                                QStringLiteral("The bank services catalog folder could not be read.")));

    // Keep the newest catalogue file; empty and undated ones go.
    QString candidate;
    QDateTime candidateDate;
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry.suffix() != catalogFileExtension)
            continue;
        const QDateTime modified = entry.lastModified().toUTC();
        if (entry.size() == 0 || !modified.isValid()) {
            QFile::remove(entry.filePath());
            continue;
        }
        if (candidate.isEmpty()) {
            candidate = entry.filePath();
            candidateDate = modified;
        } else if (modified > candidateDate) {
            QFile::remove(candidate);
            candidate = entry.filePath();
            candidateDate = modified;
        } else {
            QFile::remove(entry.filePath());
        }
    }

    const QString catalogPath = folder.filePath(catalogFileName);
    if (!candidate.isEmpty()) {
        if (candidate == catalogPath || QFile::rename(candidate, catalogPath)) {
            if (catalogFile)
                *catalogFile = QUrl::fromLocalFile(catalogPath);
            return true;
        }
        if (catalogFile)
            *catalogFile = QUrl::fromLocalFile(candidate);
        return orv::setError(
            error,
            catalogueFileError(orv::NSFileWriteUnknownError, candidate, QStringLiteral("The bank services catalog could not be renamed.")));
    }

    const QString resource = m_environment.catalogResourcePath;
    if (resource.isEmpty() || !QFileInfo::exists(resource))
        return true;
    if (!QFile::copy(resource, catalogPath)) {
        QFile::remove(catalogPath);
        return orv::setError(error,
                             catalogueFileError(orv::NSFileWriteUnknownError, catalogPath,
                                                QStringLiteral("The bank services catalog could not be copied.")));
    }
    QFile::setPermissions(catalogPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    m_forceRefresh = true;
    if (!dateFileToUnixEpoch(catalogPath))
        ORVFLog("The bank services catalog copied from the application could not be dated: %1", catalogPath);
    if (catalogFile)
        *catalogFile = QUrl::fromLocalFile(catalogPath);
    return true;
}

std::shared_ptr<ORVCBankServicesDatabase> ORVSBankServicesController::makeNewBankServicesCatalogWithURL(const QUrl& url, orv::Error* error)
{
    auto database = std::make_shared<ORVCBankServicesDatabase>();
    const QVariantMap options{{orv::NSReadOnlyPersistentStoreOption, true},
                              {orv::NSSQLitePragmasOption, QVariantMap{{QStringLiteral("journal_mode"), QStringLiteral("delete")}}}};
    if (!database->configureWithStoreURL(url, options, error))
        return nullptr;
    return database;
}

std::shared_ptr<ORVCBankServicesDatabase> ORVSBankServicesController::catalog() const
{
    const std::lock_guard locker(m_mutex);
    return m_catalog;
}

void ORVSBankServicesController::setCatalog(std::shared_ptr<ORVCBankServicesDatabase> catalog)
{
    {
        const std::lock_guard locker(m_mutex);
        std::swap(m_catalog, catalog);
    }
    // `catalog` now holds the former store, released here outside the lock.
}

std::shared_ptr<ORVCBankServicesObjectContext>
ORVSBankServicesController::makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType type)
{
    const std::shared_ptr<ORVCBankServicesDatabase> current = catalog();
    return current ? current->makeNewObjectContextWithConcurrencyType(type) : nullptr;
}

void ORVSBankServicesController::refreshCatalogIfNeeded(RefreshCompletion completion)
{
    m_catalogQueue.async([this, completion = std::move(completion)] { refreshOnQueue(completion); });
}

void ORVSBankServicesController::refreshOnQueue(const RefreshCompletion& completion)
{
    const auto finish = [&](bool replaced, const orv::Error& error) {
        if (completion)
            completion(replaced, error);
    };
    if (defaults().boolForKey(ORVSSuppressBankServicesCatalogRefreshDefault))
        return finish(false, {});

    const QUrl source = catalogURL();
    orv::Error error;
    const std::optional<QDateTime> serverDate = ORVCBankServicesCatalogRequest::fetchLastModifiedDateForCatalogAtURL(source, &error);
    if (error)
        return finish(false, error);

    std::optional<QDateTime> localDate;
    if (const std::shared_ptr<ORVCBankServicesDatabase> current = catalog()) {
        const QFileInfo file(current->storeURL().toLocalFile());
        if (file.exists())
            localDate = file.lastModified().toUTC();
    }
    const bool download = !localDate || m_forceRefresh || (serverDate && *localDate < *serverDate);
    if (!download)
        return finish(false, {});

    const QUrl folder = catalogDirectoryURL();
    if (folder.isEmpty())
        return finish(false, catalogueFolderError());
    QString creationFailure;
    const QString newPath = createFirstFreeCatalogFile(QDir(folder.toLocalFile()), &creationFailure);
    bool replaced = false;
    if (newPath.isEmpty()) {
        error = catalogueFileError(orv::NSFileWriteUnknownError, folder.toLocalFile(),
                                   QStringLiteral("The bank services catalog could not be downloaded into its folder: ") + creationFailure);
    } else if (ORVCBankServicesCatalogRequest::fetchCatalogAtURL(source, QUrl::fromLocalFile(newPath), true, &error)) {
        if (std::shared_ptr<ORVCBankServicesDatabase> fresh = makeNewBankServicesCatalogWithURL(QUrl::fromLocalFile(newPath), &error)) {
            setCatalog(std::move(fresh));
            m_forceRefresh = false;
            replaced = true;
        }
    }
    if (error) {
        ORVFLog("Error refreshing bank services catalog: %1", error.debugDescription());
        if (!newPath.isEmpty())
            QFile::remove(newPath);
    }
    finish(replaced, error);
}

bool ORVSBankServicesController::isPlainCatalogueName(const QString& identifier)
{
    return ORVCBankServicesCatalogRequest::isPlainDocumentName(identifier);
}

QUrl ORVSBankServicesController::endpointURL(const QString& key) const
{
    const QString value = defaults().stringForKey(key);
    if (value.startsWith(QStringLiteral("file://")))
        return QUrl::fromLocalFile(value.mid(7));
    return value.isEmpty() ? QUrl() : QUrl(value);
}

QUrl ORVSBankServicesController::localSiteFolderHolding(const QString& siteID, const QString& documentName) const
{
    if (!defaults().boolForKey(ORVSSupportsLocalSiteInfoDefault) || !isPlainCatalogueName(siteID))
        return {};
    const QString data = m_environment.applicationDataFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                                                       : m_environment.applicationDataFolder;
    if (data.isEmpty())
        return {};
    const QString sites = QDir::cleanPath(QDir(data).filePath(QStringLiteral("sites")));
    const QString folder = QDir::cleanPath(sites + QLatin1Char('/') + siteID);
    if (!folder.startsWith(sites + QLatin1Char('/')))
        return {};
    if (!QFileInfo(QDir(folder).filePath(documentName)).isFile())
        return {};
    return QUrl::fromLocalFile(folder + QLatin1Char('/'));
}

QUrl ORVSBankServicesController::siteInfoURLForSiteID(const QString& siteID) const
{
    const QUrl local = localSiteFolderHolding(siteID, siteID + QStringLiteral(".xml"));
    return local.isEmpty() ? endpointURL(ORVSBankServicesSiteInfoURLEndpointDefault) : local;
}

QUrl ORVSBankServicesController::connectionInfoURLForSiteID(const QString& siteID, const QString& connectionID) const
{
    if (!isPlainCatalogueName(connectionID))
        return endpointURL(ORVSBankServicesConnectionInfoURLEndpointDefault);
    const QUrl local = localSiteFolderHolding(siteID, connectionID + QStringLiteral(".xml"));
    return local.isEmpty() ? endpointURL(ORVSBankServicesConnectionInfoURLEndpointDefault) : local;
}
