/*
 * Registers the starting values of the application's settings and reads and writes them through
 * free functions over an orv::UserDefaults the caller supplies. Registration picks one endpoint
 * set, builds a single value map and hands it over in one call; the URL getters read those keys
 * back through one checking helper. Several switch getters combine their own key with a parent
 * switch, while the setters write just their own key. The switch table records these dependencies,
 * and ORVDefaultsSwitchObservation expands them to stored keys to decide which change
 * notifications matter. A new condition in a getter therefore needs a matching entry in the table.
 */
#include "ORVApplicationDefaults.h"

#include "BankServices/OFX/ORVCOFXProtocolLog.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QVariantMap>

#include <atomic>

namespace {

// Process-wide, not per defaults object: the last registration decides what
// orvUsingDevelopmentURLs answers, and it stays false until the first one. Atomic, so a read on
// another thread does not race with registration.
std::atomic<bool> ORVApplicationDefaultsDevelopment{false};

// The hosts of one endpoint set; the development set also drops the "/bankservices" folder of
// the catalogue documents.
struct ORVApplicationDefaultsEndpointSet {
    QString directAccess;
    QString bankServices;
    // Goes between the host and suffixes that begin with a slash, so a folder has a leading slash
    // and no trailing one: "/bankservices" gives "/bankservices/catalog.sqlite".
    QString catalogueFolder;
    QString sync;
    QString quotes;
    QString account;
    QString website;
};

const ORVApplicationDefaultsEndpointSet ORVApplicationDefaultsProduction{QStringLiteral("https://directaccess.tallora.app"),
                                                                         QStringLiteral("https://bankservices.tallora.app"),
                                                                         QStringLiteral("/bankservices"),
                                                                         QStringLiteral("https://sync.tallora.app"),
                                                                         QStringLiteral("https://quotes.tallora.app"),
                                                                         QStringLiteral("https://account.tallora.app"),
                                                                         QStringLiteral("https://www.tallora.app")};

const ORVApplicationDefaultsEndpointSet ORVApplicationDefaultsDevelopmentSet{QStringLiteral("https://directaccess.staging.tallora.app"),
                                                                             QStringLiteral("https://bankservices.staging.tallora.app"),
                                                                             QString(),
                                                                             QStringLiteral("https://sync.staging.tallora.app"),
                                                                             QStringLiteral("https://quotes.staging.tallora.app"),
                                                                             QStringLiteral("https://account.staging.tallora.app"),
                                                                             QStringLiteral("https://www.staging.tallora.app")};

// The support page is the same in both sets.
const QString ORVApplicationDefaultsSupportPage = QStringLiteral("https://www.tallora.app/support.php");

// Fills in the endpoint keys from one set, so hosts of the two sets are not mixed. The explicit
// QString around the concatenations matters when Qt's string builder is enabled: + then yields a
// builder object, which does not convert to a QVariant by itself.
void ORVApplicationDefaultsPutEndpoints(QVariantMap& values, const ORVApplicationDefaultsEndpointSet& set)
{
    // One address serves two keys, the direct-access endpoint and the bank-services endpoint; each
    // can still be overridden separately.
    const QString directAccess = set.directAccess + QStringLiteral("/directaccess");
    values.insert(ORVSDirectAccessURLEndpointDefault, directAccess);
    values.insert(ORVBankServicesURLEndpointDefault, directAccess);
    values.insert(ORVBankServicesSupportURLEndpointDefault, ORVApplicationDefaultsSupportPage);
    values.insert(ORVSBankServicesCatalogURLEndpointDefault,
                  QString(set.bankServices + set.catalogueFolder + QStringLiteral("/catalog.sqlite")));
    values.insert(ORVSBankServicesSiteInfoURLEndpointDefault, QString(set.bankServices + set.catalogueFolder + QStringLiteral("/sites/")));
    values.insert(ORVSBankServicesConnectionInfoURLEndpointDefault,
                  QString(set.bankServices + set.catalogueFolder + QStringLiteral("/connections/")));
    // Uses the bank-services host without the catalogue folder, unlike the three catalogue
    // addresses above.
    values.insert(ORVBankServicesOFXSuccessNotificationURLEndpointDefault,
                  QString(set.bankServices + QStringLiteral("/ofxlog/ofxlog.php")));
    values.insert(ORVSyncServicesURLEndpointDefault, QString(set.sync + QStringLiteral("/sync")));
    values.insert(ORVQuoteServicesURLEndpointDefault, QString(set.quotes + QStringLiteral("/quotes")));
    values.insert(ORVAuthServicesURLEndpointDefault, QString(set.account + QStringLiteral("/auth/")));
    values.insert(ORVProductVersionURLEndpointDefault, QString(set.website + QStringLiteral("/product-versions.json")));
    values.insert(ORVStatusBoardURLEndpointDefault, QString(set.website + QStringLiteral("/status-messages/messages-tallora7.orvsff")));
}

// Reads the raw object so that a missing value or one of another type gives an empty QUrl instead
// of being converted to text. Strict parsing refuses malformed text rather than repairing it: a
// "%" without two hex digits after it makes the whole value count as absent.
QUrl ORVApplicationDefaultsURL(const orv::UserDefaults& defaults, const QString& key)
{
    const QVariant value = defaults.objectForKey(key);
    if (value.typeId() != QMetaType::QString)
        return {};
    const QUrl url(value.toString(), QUrl::StrictMode);
    return url.isValid() && !url.isEmpty() ? url : QUrl();
}

} // namespace

// Collects all values first and registers them together at the end, so a key added here must go
// into the map before that last call. An empty support folder is allowed and just leaves the log
// file paths out.
void orvRegisterApplicationDefaults(orv::UserDefaults& defaults, bool developmentURLs, const QString& applicationSupportFolder)
{
    // Drops whatever was stored under this key at each registration, so a value set during one run
    // does not carry over into the next.
    defaults.removeObjectForKey(ORVBankServicesPreserveItemsDefault);
    ORVApplicationDefaultsDevelopment = developmentURLs;

    QVariantMap values;
    ORVApplicationDefaultsPutEndpoints(values, developmentURLs ? ORVApplicationDefaultsDevelopmentSet : ORVApplicationDefaultsProduction);
    if (developmentURLs)
        values.insert(ORVVisualizeExclusiveConstraintsDefault, true);
    // Registered as a 64-bit integer, although orvBankServicesCompatibilityVersion reads this key
    // back with stringForKey.
    values.insert(ORVBankServicesCompatibilityVersionDefault, qint64(1));
    values.insert(ORVSDirectAccessVersionDefault, qint64(1));
    // The switches that start on. Parents and dependents are both listed, because a dependent such
    // as transfer matching answers true only when its parent key is true as well.
    for (const QString& key : {ORVImportPendingTransactionsDefault, ORVAlwaysCheckForUpdatesDefault, ORVShowTransactionImageDefault,
                               ORVAutorefreshDefault, ORVDownloadTransactionsDefault, ORVDocumentCloudSyncDefault,
                               ORVDownloadSecurityPricesDefault, ORVCleanImportedTransactionsDefault, ORVAutoMatchTransfersDefault,
                               ORVApplyImportRulesDefault, ORVUseImportedBankCategoriesDefault, ORVPrefersImportRuleCreationDefault})
        values.insert(key, true);
    values.insert(ORVAllowBetaDirectAccessSitesDefault, false);
    if (!applicationSupportFolder.isEmpty()) {
        // Joins the names to the folder without creating anything on disk. Registering the paths
        // does not turn logging on; orvSetLogsConnectivity does that.
        const QDir folder(applicationSupportFolder);
        values.insert(ORVSDirectAccessLoggingFilePathDefault, folder.filePath(QStringLiteral("DA-activity.txt")));
        values.insert(ORVCOFXLoggingFilePathDefault, folder.filePath(QStringLiteral("OFX-activity.txt")));
    }
    defaults.registerDefaults(values);
}

bool orvUsingDevelopmentURLs()
{
    return ORVApplicationDefaultsDevelopment;
}

unsigned orvApplicationChannel(const orv::UserDefaults&)
{
    return 0;
}

// This and the seven URL getters below answer an empty QUrl when their key holds no usable
// address, so callers test for that before sending a request.
QUrl orvBankServicesURLEndpoint(const orv::UserDefaults& d)
{
    return ORVApplicationDefaultsURL(d, ORVBankServicesURLEndpointDefault);
}
QUrl orvBankServicesORVSupportURLEndpoint(const orv::UserDefaults& d)
{
    return ORVApplicationDefaultsURL(d, ORVBankServicesSupportURLEndpointDefault);
}
QUrl orvBankServicesOFXSuccessNotificationEndpoint(const orv::UserDefaults& d)
{
    return ORVApplicationDefaultsURL(d, ORVBankServicesOFXSuccessNotificationURLEndpointDefault);
}
QUrl orvSyncServicesURLEndpoint(const orv::UserDefaults& d)
{
    return ORVApplicationDefaultsURL(d, ORVSyncServicesURLEndpointDefault);
}
QUrl orvAuthServicesURLEndpoint(const orv::UserDefaults& d)
{
    return ORVApplicationDefaultsURL(d, ORVAuthServicesURLEndpointDefault);
}
QUrl orvStatusBoardURLEndpoint(const orv::UserDefaults& d)
{
    return ORVApplicationDefaultsURL(d, ORVStatusBoardURLEndpointDefault);
}
QUrl orvProductVersionURLEndpoint(const orv::UserDefaults& d)
{
    return ORVApplicationDefaultsURL(d, ORVProductVersionURLEndpointDefault);
}
QUrl orvQuoteServicesURLEndpoint(const orv::UserDefaults& d)
{
    return ORVApplicationDefaultsURL(d, ORVQuoteServicesURLEndpointDefault);
}

QString orvBankServicesCompatibilityVersion(const orv::UserDefaults& defaults)
{
    return defaults.stringForKey(ORVBankServicesCompatibilityVersionDefault);
}

// Stores the variant with the type the caller gave it; nothing here turns it into a number or a
// string.
void orvSetBankServicesCompatibilityVersion(orv::UserDefaults& defaults, const QVariant& version)
{
    defaults.setObject(version, ORVBankServicesCompatibilityVersionDefault);
}

// A setting with no entry, or no dictionary at all, gives an invalid variant and so counts as not
// suppressed.
bool orvSuppressWarningDialogForSetting(const orv::UserDefaults& defaults, const QString& setting)
{
    const QVariant entry = defaults.dictionaryForKey(ORVWarningDialogSettingsDefault).value(setting);
    return entry.isValid() && entry.toBool();
}

// The suppressed warnings share one dictionary under one key. It is read as a copy, changed and
// written back whole, so two overlapping calls can lose one of the changes.
void orvSetSuppressWarningDialog(orv::UserDefaults& defaults, bool suppress, const QString& setting)
{
    const QVariant stored = defaults.objectForKey(ORVWarningDialogSettingsDefault);
    // Nothing is stored and nothing is to be suppressed, so returning here avoids writing an empty
    // dictionary.
    if (!stored.isValid() && !suppress)
        return;
    QVariantMap settings = defaults.dictionaryForKey(ORVWarningDialogSettingsDefault);
    // Lifting a suppression removes the entry instead of storing false. With "a" and "b"
    // suppressed, lifting "a" leaves only "b"; lifting "b" too leaves an empty dictionary stored.
    if (suppress)
        settings.insert(setting, true);
    else
        settings.remove(setting);
    defaults.setObject(settings, ORVWarningDialogSettingsDefault);
}

void orvRemoveWarningDialogSettings(orv::UserDefaults& defaults)
{
    defaults.removeObjectForKey(ORVWarningDialogSettingsDefault);
}

bool orvAlwaysCheckForVersionUpdates(const orv::UserDefaults& d)
{
    return d.boolForKey(ORVAlwaysCheckForUpdatesDefault);
}
// One of the two logs being on is enough for yes, while the setter below writes both keys. After
// the keys were set separately, yes can thus mean that just one log is written.
bool orvLogsConnectivity(const orv::UserDefaults& defaults)
{
    return defaults.boolForKey(ORVCOFXLoggingDefault) || defaults.boolForKey(ORVSDirectAccessLoggingDefault);
}

void orvSetLogsConnectivity(orv::UserDefaults& defaults, bool log)
{
    defaults.setBool(log, ORVCOFXLoggingDefault);
    defaults.setBool(log, ORVSDirectAccessLoggingDefault);
}

QString orvDirectAccessLogFilePath(const orv::UserDefaults& defaults)
{
    return defaults.stringForKey(ORVSDirectAccessLoggingFilePathDefault);
}

// Direct-access path first, then the OFX one. A path that is empty is left out, so the list can
// have fewer than two entries; whether the files exist is not checked.
QStringList orvConnectivityLogFilePaths(const orv::UserDefaults& defaults)
{
    QStringList paths;
    for (const QString& key : {ORVSDirectAccessLoggingFilePathDefault, ORVCOFXLoggingFilePathDefault}) {
        const QString path = defaults.stringForKey(key);
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

bool orvShowsTransactionImages(const orv::UserDefaults& d)
{
    return d.boolForKey(ORVShowTransactionImageDefault);
}

// The parent switch for downloading transactions, cloud sync and security prices: while it is off,
// their getters answer false whatever their own keys hold.
bool orvDocumentAutorefreshEnabled(const orv::UserDefaults& d)
{
    return d.boolForKey(ORVAutorefreshDefault);
}
void setOrvDocumentAutorefreshEnabled(orv::UserDefaults& d, bool v)
{
    d.setBool(v, ORVAutorefreshDefault);
}
bool orvDocumentDownloadTransactionData(const orv::UserDefaults& d)
{
    return orvDocumentAutorefreshEnabled(d) && d.boolForKey(ORVDownloadTransactionsDefault);
}
// Writes its own key and leaves autorefresh alone. Setting true while autorefresh is off still
// reads back false, but the choice is kept and takes effect once autorefresh is turned on.
void setOrvDocumentDownloadTransactionData(orv::UserDefaults& d, bool v)
{
    d.setBool(v, ORVDownloadTransactionsDefault);
}
// Downloading transactions syncs too, whatever the cloud-sync key holds.
bool orvDocumentCloudSync(const orv::UserDefaults& d)
{
    // The outer autorefresh test is needed for the cloud-sync key, which would otherwise give true
    // by itself. With autorefresh and downloading on and the cloud-sync key false the answer is
    // true; with autorefresh off it is false in each case.
    return orvDocumentAutorefreshEnabled(d) && (orvDocumentDownloadTransactionData(d) || d.boolForKey(ORVDocumentCloudSyncDefault));
}
// Setting false does not show in the getter while transactions are being downloaded, since
// downloading implies syncing.
void setOrvDocumentCloudSync(orv::UserDefaults& d, bool v)
{
    d.setBool(v, ORVDocumentCloudSyncDefault);
}
bool orvDownloadSecurityPrices(const orv::UserDefaults& d)
{
    return orvDocumentAutorefreshEnabled(d) && d.boolForKey(ORVDownloadSecurityPricesDefault);
}
void setOrvDownloadSecurityPrices(orv::UserDefaults& d, bool v)
{
    d.setBool(v, ORVDownloadSecurityPricesDefault);
}
// The parent switch for matching transfers, applying import rules and using imported bank
// categories. Their stored choices survive while it is off, as with autorefresh above.
bool orvCleanImportedTransactions(const orv::UserDefaults& d)
{
    return d.boolForKey(ORVCleanImportedTransactionsDefault);
}
void setOrvCleanImportedTransactions(orv::UserDefaults& d, bool v)
{
    d.setBool(v, ORVCleanImportedTransactionsDefault);
}
bool orvAutoMatchTransfers(const orv::UserDefaults& d)
{
    return orvCleanImportedTransactions(d) && d.boolForKey(ORVAutoMatchTransfersDefault);
}
void setOrvAutoMatchTransfers(orv::UserDefaults& d, bool v)
{
    d.setBool(v, ORVAutoMatchTransfersDefault);
}
bool orvApplyImportRules(const orv::UserDefaults& d)
{
    return orvCleanImportedTransactions(d) && d.boolForKey(ORVApplyImportRulesDefault);
}
void setOrvApplyImportRules(orv::UserDefaults& d, bool v)
{
    d.setBool(v, ORVApplyImportRulesDefault);
}
bool orvUseImportedBankCategories(const orv::UserDefaults& d)
{
    return orvCleanImportedTransactions(d) && d.boolForKey(ORVUseImportedBankCategoriesDefault);
}
void setOrvUseImportedBankCategories(orv::UserDefaults& d, bool v)
{
    d.setBool(v, ORVUseImportedBankCategoriesDefault);
}
bool orvImportPendingTransactions(const orv::UserDefaults& d)
{
    return d.boolForKey(ORVImportPendingTransactionsDefault);
}
void setOrvImportPendingTransactions(orv::UserDefaults& d, bool v)
{
    d.setBool(v, ORVImportPendingTransactionsDefault);
}
bool orvPrefersImportRuleCreation(const orv::UserDefaults& d)
{
    return d.boolForKey(ORVPrefersImportRuleCreationDefault);
}
void setOrvPrefersImportRuleCreation(orv::UserDefaults& d, bool v)
{
    d.setBool(v, ORVPrefersImportRuleCreationDefault);
}
bool orvAllowBetaDirectAccessSites(const orv::UserDefaults& d)
{
    return d.boolForKey(ORVAllowBetaDirectAccessSitesDefault);
}
void setOrvAllowBetaDirectAccessSites(orv::UserDefaults& d, bool v)
{
    d.setBool(v, ORVAllowBetaDirectAccessSitesDefault);
}

// Each entry gives the switch's name, its own key, what its value depends on, its getter and its
// setter. The dependencies mix stored keys with names of other switches and must cover everything
// the getter reads; a dependency left out means that observers miss its changes.
const QList<ORVDefaultsSwitch>& orvDefaultsSwitches()
{
    // Built on the first call and kept until the program ends, which is why orvDefaultsSwitchNamed
    // can hand out pointers into it.
    static const QList<ORVDefaultsSwitch> switches{
        {QStringLiteral("orvDocumentAutorefreshEnabled"),
         ORVAutorefreshDefault,
         {ORVAutorefreshDefault},
         orvDocumentAutorefreshEnabled,
         setOrvDocumentAutorefreshEnabled},
        {QStringLiteral("orvDocumentDownloadTransactionData"),
         ORVDownloadTransactionsDefault,
         {ORVDownloadTransactionsDefault, QStringLiteral("orvDocumentAutorefreshEnabled")},
         orvDocumentDownloadTransactionData,
         setOrvDocumentDownloadTransactionData},
        {QStringLiteral("orvDocumentCloudSync"),
         ORVDocumentCloudSyncDefault,
         {ORVDocumentCloudSyncDefault, QStringLiteral("orvDocumentDownloadTransactionData"),
          QStringLiteral("orvDocumentAutorefreshEnabled")},
         orvDocumentCloudSync,
         setOrvDocumentCloudSync},
        {QStringLiteral("orvDownloadSecurityPrices"),
         ORVDownloadSecurityPricesDefault,
         {ORVDownloadSecurityPricesDefault, QStringLiteral("orvDocumentAutorefreshEnabled")},
         orvDownloadSecurityPrices,
         setOrvDownloadSecurityPrices},
        {QStringLiteral("orvCleanImportedTransactions"),
         ORVCleanImportedTransactionsDefault,
         {ORVCleanImportedTransactionsDefault},
         orvCleanImportedTransactions,
         setOrvCleanImportedTransactions},
        {QStringLiteral("orvAutoMatchTransfers"),
         ORVAutoMatchTransfersDefault,
         {ORVAutoMatchTransfersDefault, QStringLiteral("orvCleanImportedTransactions")},
         orvAutoMatchTransfers,
         setOrvAutoMatchTransfers},
        {QStringLiteral("orvApplyImportRules"),
         ORVApplyImportRulesDefault,
         {ORVApplyImportRulesDefault, QStringLiteral("orvCleanImportedTransactions")},
         orvApplyImportRules,
         setOrvApplyImportRules},
        {QStringLiteral("orvUseImportedBankCategories"),
         ORVUseImportedBankCategoriesDefault,
         {ORVUseImportedBankCategoriesDefault, QStringLiteral("orvCleanImportedTransactions")},
         orvUseImportedBankCategories,
         setOrvUseImportedBankCategories},
        {QStringLiteral("orvImportPendingTransactions"),
         ORVImportPendingTransactionsDefault,
         {ORVImportPendingTransactionsDefault},
         orvImportPendingTransactions,
         setOrvImportPendingTransactions},
        {QStringLiteral("orvPrefersImportRuleCreation"),
         ORVPrefersImportRuleCreationDefault,
         {ORVPrefersImportRuleCreationDefault},
         orvPrefersImportRuleCreation,
         setOrvPrefersImportRuleCreation},
        {QStringLiteral("orvAllowBetaDirectAccessSites"),
         ORVAllowBetaDirectAccessSitesDefault,
         {ORVAllowBetaDirectAccessSitesDefault},
         orvAllowBetaDirectAccessSites,
         setOrvAllowBetaDirectAccessSites},
    };
    return switches;
}

// Matches the switch's name exactly, case included, not its defaults key; an unknown name gives
// null.
const ORVDefaultsSwitch* orvDefaultsSwitchNamed(const QString& name)
{
    for (const ORVDefaultsSwitch& entry : orvDefaultsSwitches()) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// Expands the dependencies down to stored keys, without duplicates and in order of first
// appearance. Cloud sync gives its own key, the download key and the autorefresh key; autorefresh
// is reached twice but listed once. An unknown name gives an empty list.
QStringList orvDefaultsKeysAffectingSwitch(const QString& name)
{
    QStringList keys;
    const ORVDefaultsSwitch* entry = orvDefaultsSwitchNamed(name);
    if (!entry)
        return keys;
    for (const QString& dependency : entry->dependsOn) {
        // A dependency that names no switch is taken as a stored key. The recursion keeps no
        // record of visited switches, so switches must not depend on each other in a circle, and
        // no key may have the same text as a switch name.
        const QStringList through =
            orvDefaultsSwitchNamed(dependency) ? orvDefaultsKeysAffectingSwitch(dependency) : QStringList{dependency};
        for (const QString& key : through) {
            if (!keys.contains(key))
                keys.append(key);
        }
    }
    return keys;
}

struct ORVDefaultsSwitchObservation::Private {
    // Not owned: the centre has to outlive the observation, whose destructor still calls it.
    orv::NotificationCenter* center = nullptr;
    orv::NotificationCenter::Token token;
};

// The keys are worked out once, here, and copied into the observer together with the callback, so
// the observer does not refer back to this object. The callback runs when a relevant key is
// reported changed, even if the switch's combined value stays the same. An unknown switch name
// gives no keys, and the callback then does not run.
ORVDefaultsSwitchObservation::ORVDefaultsSwitchObservation(orv::UserDefaults& defaults, const QString& switchName,
                                                           std::function<void()> changed, orv::NotificationCenter* center)
    : d(std::make_unique<Private>())
{
    d->center = center ? center : &orv::NotificationCenter::defaultCenter();
    const QStringList keys = orvDefaultsKeysAffectingSwitch(switchName);
    // Passing the defaults as the sender limits the observer to that one object; changes in
    // another UserDefaults are not meant for it.
    d->token = d->center->addObserver(orv::UserDefaults::DidChangeNotification, &defaults,
                                      [keys, changed = std::move(changed)](const orv::Notification& note) {
                                          if (keys.contains(note.userInfo().value(orv::UserDefaults::ChangedKeyUserInfoKey).toString()))
                                              changed();
                                      });
}

// Without the removal the centre would keep the callback and could run it after its owner is gone.
// Defined here because the unique_ptr needs the complete Private to delete it.
ORVDefaultsSwitchObservation::~ORVDefaultsSwitchObservation()
{
    d->center->removeObserver(d->token);
}
