#pragma once
// The process's owner of the institution catalogue: a read-only SQLite file of institutions,
// their sites and connection types, published by the service as one file.
//
// The file lives in "catalog-<digest of the catalogue URL>" directly in the user's cache folder
// (which already names the organisation and application). At start-up the folder keeps only its
// newest catalogue file, named "catalog.sqlite", or receives a copy of the catalogue the
// application ships, dated 1 January 1970 so that the first refresh replaces it. A refresh runs
// on a serial queue, asks the server for the file's date and downloads it when the server's copy
// is newer (or when forced); the new file becomes the catalogue only once it opens.
//
// The catalogue reference is swapped under a mutex: contexts may be made on any thread while a
// refresh replaces it, and a context keeps working on the store it was made from (a replaced
// store goes when its last context does, never under the lock).
//
// The controller also tells where the XML documents of a site and of a connection are fetched:
// the endpoint defaults, or a local folder under the application's data folder when
// "ORVSSupportsLocalSiteInfo" is on and it holds the document.

#include "Finance/ORVFinanceExport.h"
#include "platform/DispatchQueue.h"
#include "platform/Error.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class ORVCBankServicesDatabase;
class ORVCBankServicesObjectContext;

namespace orv {
class UserDefaults;
}

// User defaults read by the controller (the three URLs are registered by the application; the
// two switches read NO unless set).
inline const QString ORVSBankServicesCatalogURLEndpointDefault = QStringLiteral("ORVSBankServicesCatalogURL");
inline const QString ORVSBankServicesSiteInfoURLEndpointDefault = QStringLiteral("ORVSBankServicesSiteInfoURLEndpoint");
inline const QString ORVSBankServicesConnectionInfoURLEndpointDefault = QStringLiteral("ORVSBankServicesConnectionInfoURLEndpoint");
inline const QString ORVSSupportsLocalSiteInfoDefault = QStringLiteral("ORVSSupportsLocalSiteInfo");
inline const QString ORVSSuppressBankServicesCatalogRefreshDefault = QStringLiteral("ORVSSuppressBankServicesCatalogRefresh");

class ORV_FINANCE_EXPORT ORVSBankServicesController {
public:
    // Where the controller keeps and finds its files. Empty folders mean the user's standard
    // ones (caches and application data).
    struct Environment {
        orv::UserDefaults* defaults = nullptr; // the standard defaults when null
        QString cachesFolder;
        QString applicationDataFolder;
        QString catalogResourcePath; // the catalogue the application ships; may be empty
    };

    // Completion of a refresh: whether the catalogue was replaced, and the error.
    using RefreshCompletion = std::function<void(bool replaced, const orv::Error& error)>;

    // The process's controller, made once on the first call when "ORVSBankServicesCatalogURL"
    // has a value (with the catalogue resource handed in by setCatalogResourcePath); null while
    // it has none and no controller was made.
    static std::shared_ptr<ORVSBankServicesController> sharedBankServicesController();
    // The application hands in its catalogue resource at start-up, before the first request.
    static void setCatalogResourcePath(const QString& path);
    static QString catalogResourcePath();

    // Prepares the folder and opens its catalogue; failures are logged and leave the controller
    // without catalogue.
    ORVSBankServicesController();
    explicit ORVSBankServicesController(Environment environment);
    ~ORVSBankServicesController();
    ORVSBankServicesController(const ORVSBankServicesController&) = delete;
    ORVSBankServicesController& operator=(const ORVSBankServicesController&) = delete;

    // The catalogue folder, made on first use; empty (and tried again on the next call) when
    // there is no cache folder or catalogue URL or the folder cannot be made.
    QUrl catalogDirectoryURL();
    // "catalog.sqlite" in that folder (empty without a folder).
    QUrl pathForCatalogFile();
    // Keeps the newest catalogue file of the folder as "catalog.sqlite" (deleting the others and
    // empty ones), or installs the catalogue resource; `catalogFile` receives the file (empty
    // when none). True when there was no error.
    [[nodiscard]] bool prepareBankServicesCatalog(QUrl* catalogFile, orv::Error* error);
    // A catalogue store opened read-only on the file, or null with the error.
    std::shared_ptr<ORVCBankServicesDatabase> makeNewBankServicesCatalogWithURL(const QUrl& url, orv::Error* error);
    // A new context on the current catalogue, or null without one.
    std::shared_ptr<ORVCBankServicesObjectContext> makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType type);
    // Returns at once; the refresh runs on the catalogue queue and calls the completion there.
    void refreshCatalogIfNeeded(RefreshCompletion completion);

    // Base locations of a site's document and of a connection's document.
    QUrl siteInfoURLForSiteID(const QString& siteID) const;
    QUrl connectionInfoURLForSiteID(const QString& siteID, const QString& connectionID) const;

    std::shared_ptr<ORVCBankServicesDatabase> catalog() const;
    bool forceRefresh() const { return m_forceRefresh.load(); }
    void setForceRefresh(bool force) { m_forceRefresh = force; }
    const orv::DispatchQueue& catalogQueue() const { return m_catalogQueue; }

    // The folder name for a catalogue URL: "catalog-" and the Base64 SHA-1 of its text, with
    // "/" and ":" percent-encoded.
    static QString catalogDirectoryNameForURL(const QUrl& catalogURL);
    // True for an id that may name a folder or file under "sites": not empty, not "." or "..",
    // without a separator or NUL.
    static bool isPlainCatalogueName(const QString& identifier);

private:
    orv::UserDefaults& defaults() const;
    QUrl catalogURL() const;
    QUrl endpointURL(const QString& key) const;
    // The local folder of the site when the local override is on and it holds `documentName`.
    QUrl localSiteFolderHolding(const QString& siteID, const QString& documentName) const;
    void refreshOnQueue(const RefreshCompletion& completion);
    void setCatalog(std::shared_ptr<ORVCBankServicesDatabase> catalog);

    const Environment m_environment;
    const orv::DispatchQueue m_catalogQueue;
    // Guards the catalogue and the folder; a standard mutex, which the thread sanitizer sees.
    mutable std::mutex m_mutex;
    std::shared_ptr<ORVCBankServicesDatabase> m_catalog;
    QUrl m_catalogDirectoryURL;
    std::atomic<bool> m_forceRefresh{false};
};
