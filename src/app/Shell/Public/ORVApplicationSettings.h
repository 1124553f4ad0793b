#pragma once
// The application-wide settings: the registration of their fallback values at launch (service
// endpoints, protocol versions, behaviour switches, protocol log paths) and the typed accessors
// the rest of the application reads and writes them through. A value stored by the user always
// wins over the registered one. Some switches are derived: a master switch turned off makes its
// dependants read NO without touching what is stored for them.
//
// This header names no library's model: the keys the libraries own (the direct-access and OFX
// keys, the catalogue's) come with `ORVApplicationDefaults.h`, which includes it; a controller
// reaches the protocol logs through the accessors below.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

namespace orv {
class NotificationCenter;
class UserDefaults;
} // namespace orv

// The application's own keys.
inline const QString ORVBankServicesURLEndpointDefault = QStringLiteral("ORVBankServicesURLEndpoint");
inline const QString ORVBankServicesSupportURLEndpointDefault = QStringLiteral("ORVBankServicesORVSupportURLEndpoint");
inline const QString ORVBankServicesOFXSuccessNotificationURLEndpointDefault =
    QStringLiteral("ORVBankServicesOFXSuccessNotificationURLEndpoint");
inline const QString ORVSyncServicesURLEndpointDefault = QStringLiteral("ORVSyncServicesURLEndpoint");
inline const QString ORVQuoteServicesURLEndpointDefault = QStringLiteral("ORVQuoteServicesURLEndpoint");
inline const QString ORVAuthServicesURLEndpointDefault = QStringLiteral("ORVAuthServicesURLEndpoint");
inline const QString ORVProductVersionURLEndpointDefault = QStringLiteral("ORVProductVersionURLEndpoint");
inline const QString ORVStatusBoardURLEndpointDefault = QStringLiteral("ORVStatusBoardURLEndpoint");
inline const QString ORVVisualizeExclusiveConstraintsDefault =
    QStringLiteral("NSConstraintBasedLayoutVisualizeMutuallyExclusiveConstraints");
inline const QString ORVBankServicesCompatibilityVersionDefault = QStringLiteral("ORVBankServicesCompatibilityVersion");
inline const QString ORVImportPendingTransactionsDefault = QStringLiteral("ORVImportPendingTransactions");
inline const QString ORVAlwaysCheckForUpdatesDefault = QStringLiteral("ORVAlwaysCheckForUpdates");
inline const QString ORVShowTransactionImageDefault = QStringLiteral("ORVShowTransactionImage");
inline const QString ORVAutorefreshDefault = QStringLiteral("ORVAutorefresh");
inline const QString ORVDownloadTransactionsDefault = QStringLiteral("ORVDownloadTrasnsaction"); // stored spelling
inline const QString ORVDocumentCloudSyncDefault = QStringLiteral("ORVDocumentCloudSync");
inline const QString ORVDownloadSecurityPricesDefault = QStringLiteral("ORVDownloadSecurityPrices");
inline const QString ORVCleanImportedTransactionsDefault = QStringLiteral("ORVCleanImportedTransactions");
inline const QString ORVAutoMatchTransfersDefault = QStringLiteral("ORVAutoMatchTransfers");
inline const QString ORVApplyImportRulesDefault = QStringLiteral("ORVApplyImportRules");
inline const QString ORVUseImportedBankCategoriesDefault = QStringLiteral("ORVUseImportedBankCategories");
inline const QString ORVPrefersImportRuleCreationDefault = QStringLiteral("ORVPrefersImportRuleCreation");
inline const QString ORVAllowBetaDirectAccessSitesDefault = QStringLiteral("ORVAllowBetaDirectAccessSites");
inline const QString ORVWarningDialogSettingsDefault = QStringLiteral("ORVWarningDialogSettings");
inline const QString ORVBankServicesPreserveItemsDefault = QStringLiteral("ORVBankServicesPreserveItems");

// The institution catalogue the program ships (made at build time with no institution in it),
// which the bank services controller copies into an empty catalogue folder.
inline const QString ORVApplicationCatalogueResourcePath = QStringLiteral(":/catalogue/catalog.sqlite");

// Registration, once per launch before any document or catalogue use. `applicationSupportFolder`
// may be empty (it could not be found or made): the two log paths are then left unregistered.
// Removes the per-launch "preserve items" answer and sets the development flag.
void orvRegisterApplicationDefaults(orv::UserDefaults& defaults, bool developmentURLs, const QString& applicationSupportFolder);
// The argument of the last registration; false before the first.
bool orvUsingDevelopmentURLs();
// The distribution channel: always 0 here.
unsigned orvApplicationChannel(const orv::UserDefaults& defaults);

// Endpoints; an empty URL when the key holds no string or not a URL.
QUrl orvBankServicesURLEndpoint(const orv::UserDefaults& defaults);
QUrl orvBankServicesORVSupportURLEndpoint(const orv::UserDefaults& defaults);
QUrl orvBankServicesOFXSuccessNotificationEndpoint(const orv::UserDefaults& defaults);
QUrl orvSyncServicesURLEndpoint(const orv::UserDefaults& defaults);
QUrl orvAuthServicesURLEndpoint(const orv::UserDefaults& defaults);
QUrl orvStatusBoardURLEndpoint(const orv::UserDefaults& defaults);
QUrl orvProductVersionURLEndpoint(const orv::UserDefaults& defaults);
QUrl orvQuoteServicesURLEndpoint(const orv::UserDefaults& defaults);

// A stored number reads as its decimal text.
QString orvBankServicesCompatibilityVersion(const orv::UserDefaults& defaults);
void orvSetBankServicesCompatibilityVersion(orv::UserDefaults& defaults, const QVariant& version);

// Remembered answers of warning dialogs the user asked not to see again.
bool orvSuppressWarningDialogForSetting(const orv::UserDefaults& defaults, const QString& setting);
void orvSetSuppressWarningDialog(orv::UserDefaults& defaults, bool suppress, const QString& setting);
void orvRemoveWarningDialogSettings(orv::UserDefaults& defaults);

bool orvAlwaysCheckForVersionUpdates(const orv::UserDefaults& defaults);
bool orvShowsTransactionImages(const orv::UserDefaults& defaults);

// The connection logs (the OFX protocol's and direct access's): on when either logs; the switch
// turns both on or off.
bool orvLogsConnectivity(const orv::UserDefaults& defaults);
void orvSetLogsConnectivity(orv::UserDefaults& defaults, bool log);
// The direct-access log's file; empty when none is registered.
QString orvDirectAccessLogFilePath(const orv::UserDefaults& defaults);
// The files of both logs that have a path (direct access's first).
QStringList orvConnectivityLogFilePaths(const orv::UserDefaults& defaults);

// Switches. Getters of derived switches combine their master; every setter stores only its own key.
bool orvDocumentAutorefreshEnabled(const orv::UserDefaults& defaults);
void setOrvDocumentAutorefreshEnabled(orv::UserDefaults& defaults, bool value);
bool orvDocumentDownloadTransactionData(const orv::UserDefaults& defaults);
void setOrvDocumentDownloadTransactionData(orv::UserDefaults& defaults, bool value);
bool orvDocumentCloudSync(const orv::UserDefaults& defaults);
void setOrvDocumentCloudSync(orv::UserDefaults& defaults, bool value);
bool orvDownloadSecurityPrices(const orv::UserDefaults& defaults);
void setOrvDownloadSecurityPrices(orv::UserDefaults& defaults, bool value);
bool orvCleanImportedTransactions(const orv::UserDefaults& defaults);
void setOrvCleanImportedTransactions(orv::UserDefaults& defaults, bool value);
bool orvAutoMatchTransfers(const orv::UserDefaults& defaults);
void setOrvAutoMatchTransfers(orv::UserDefaults& defaults, bool value);
bool orvApplyImportRules(const orv::UserDefaults& defaults);
void setOrvApplyImportRules(orv::UserDefaults& defaults, bool value);
bool orvUseImportedBankCategories(const orv::UserDefaults& defaults);
void setOrvUseImportedBankCategories(orv::UserDefaults& defaults, bool value);
bool orvImportPendingTransactions(const orv::UserDefaults& defaults);
void setOrvImportPendingTransactions(orv::UserDefaults& defaults, bool value);
bool orvPrefersImportRuleCreation(const orv::UserDefaults& defaults);
void setOrvPrefersImportRuleCreation(orv::UserDefaults& defaults, bool value);
bool orvAllowBetaDirectAccessSites(const orv::UserDefaults& defaults);
void setOrvAllowBetaDirectAccessSites(orv::UserDefaults& defaults, bool value);

// The switches by name ("orvApplyImportRules"), for bindings and observers.
struct ORVDefaultsSwitch {
    QString name;
    QString ownKey;
    QStringList dependsOn; // keys and other switches whose change changes this one
    std::function<bool(const orv::UserDefaults&)> read;
    std::function<void(orv::UserDefaults&, bool)> write;
};
const QList<ORVDefaultsSwitch>& orvDefaultsSwitches();
const ORVDefaultsSwitch* orvDefaultsSwitchNamed(const QString& name);
// The stored keys a switch reads, following the dependencies through other switches.
QStringList orvDefaultsKeysAffectingSwitch(const QString& name);

// Tells `changed` whenever a key that the named switch reads changes in `defaults`; ends with
// the returned object.
class ORVDefaultsSwitchObservation {
public:
    ORVDefaultsSwitchObservation(orv::UserDefaults& defaults, const QString& switchName, std::function<void()> changed,
                                 orv::NotificationCenter* center = nullptr);
    ~ORVDefaultsSwitchObservation();
    ORVDefaultsSwitchObservation(const ORVDefaultsSwitchObservation&) = delete;
    ORVDefaultsSwitchObservation& operator=(const ORVDefaultsSwitchObservation&) = delete;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
