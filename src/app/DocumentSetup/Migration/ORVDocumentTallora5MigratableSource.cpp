/*
 * Reads an older document package as a migration source. The constructor takes the passcode digest
 * and the overview's selected budget from two optional archives and locates the store file, so the
 * later hooks work from these members. The start hook refuses a package without a store or a known
 * model; the mapping request then matches mappings to the store's metadata. After the last pass
 * the end hook verifies the result with the remembered budget, and the final hook copies category
 * images and attachments. Unreadable settings are logged and do not stop the migration.
 */
#include "DocumentSetup/Migration/ORVDocumentTallora5MigratableSource.h"

#include "DocumentSetup/Migration/ORVTallora5LegacySettings.h"
#include "DocumentSetup/Migration/ORVTallora5MigrationVerification.h"
#include "Shell/Public/ORVDocumentMigrationDestination.h"

#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "Accounting/Reports/Migration/ORVCAccountingDataStore_MacMigration.h"
#include "Accounting/Reports/Migration/ORVCTallora55MigrationSupport.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/FileManager/NSPersistentStoreCoordinator_Utils.h"
#include "Foundation/Security/NSData_Hash.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/migration/EntityMapping.h"
#include "platform/store/migration/MigrationConstants.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

const QString tallora5SettingsFileName = QStringLiteral("settings.data");
const QString tallora5UIStateFileName = QStringLiteral("UIState.data");
// The usual store name is tried first; the suffix serves the search for a store under another
// name.
const QString tallora5StoreFileName = QStringLiteral("accountsData.coffra");
const QString tallora5StoreSuffix = QStringLiteral(".coffra");
const QString tallora5CategoryImagesFolder = QStringLiteral("CategoryImages");
const QString tallora5AttachmentsFolder = QStringLiteral("TransactionAttachments");
const QString tallora5PasswordHashKey = QStringLiteral("passwordHash");
const QString tallora5SettingsBudgetKey = QStringLiteral("budget");
const QString tallora5UIStateBudgetKey = QStringLiteral("kORVOverviewSelectedBudgetID");
const QString tallora5MainWindowStateKey = QStringLiteral("ORVMainAccountsWindowControllerMainWindowState");
// What reading a missing package file fails with.
constexpr qint64 tallora5NoSuchFileError = 260;

// Translates at the time of the call. The context string has to match the one in the
// QT_TRANSLATE_NOOP entries below, or the section names would not be found in the translations.
QString tallora5Text(const char* text)
{
    return QCoreApplication::translate("ORVDocumentTallora5MigratableSource", text);
}

// Whether two digests are equal, taking the same time wherever they differ.
bool tallora5SameDigest(const QByteArray& a, const QByteArray& b)
{
    // The loop uses one index for both arrays, so their lengths must agree first.
    if (a.size() != b.size())
        return false;
    // Differing bits of each byte pair are gathered with OR, with no early exit: 0x41 against 0x43
    // leaves 0x02, which no later pair can clear.
    unsigned char difference = 0;
    for (qsizetype index = 0; index < a.size(); ++index)
        difference |= static_cast<unsigned char>(a.at(index) ^ b.at(index));
    return difference == 0;
}

// The archive file's bytes when it is a regular file of a readable size; none otherwise.
std::optional<QByteArray> tallora5ReadArchive(const QString& path)
{
    orv::Error error;
    const std::optional<QByteArray> bytes = ORVCPackageFiles::readRegularFile(path, ORVCPackageArchiveSizeLimit, &error);
    // A missing file is normal and stays silent. Other failures are logged, with the file name but
    // not its folder.
    if (!bytes && error.code() != tallora5NoSuchFileError)
        ORVFLog("The settings file %1 of the older document could not be read: %2", QFileInfo(path).fileName(), error.debugDescription());
    return bytes;
}

// The overview's budget in its archived settings (a dictionary); none when the archive does not
// read, null when it has no budget.
std::optional<QString> tallora5OverviewBudget(const QByteArray& overviewArchive, const QString& key)
{
    orv::KeyedUnarchiver unarchiver;
    orvRegisterTallora5SettingsClasses(unarchiver);
    // The overview is an archive nested as bytes inside another one, so it needs its own
    // unarchiver with the legacy classes registered again.
    const QVariant overview = unarchiver.decodeRootObject(overviewArchive, orvTallora5SettingsArchiveClasses());
    if (unarchiver.hasFailed() || overview.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    const QVariant budget = overview.toMap().value(key);
    // A value of another type counts as no budget and gives a null string, which callers can tell
    // from the nullopt of an unreadable archive.
    return budget.metaType() == QMetaType::fromType<QString>() ? budget.toString() : QString();
}

std::shared_ptr<ORVMainWindowSettings> tallora5WindowSettings(const QVariant& value)
{
    // Yields null when the variant holds no coded object or one of another class, so callers can
    // try it on arbitrary values.
    return std::dynamic_pointer_cast<ORVMainWindowSettings>(value.value<orv::CodingRef>());
}

// Which section of the document a pass converts, by the entity mappings it holds.
const QList<std::pair<QString, const char*>>& tallora5Sections()
{
    // The order matters: displayNameForMappingModel takes the first entry whose mapping name
    // occurs in the pass. The texts are only marked for translation here and translated when
    // shown.
    static const QList<std::pair<QString, const char*>> sections{
        {QStringLiteral("PrimaryAccountToPrimaryAccount"), QT_TRANSLATE_NOOP("ORVDocumentTallora5MigratableSource", "Accounting Core")},
        {QStringLiteral("ReportToReport"), QT_TRANSLATE_NOOP("ORVDocumentTallora5MigratableSource", "Reports")},
        {QStringLiteral("BudgetPlanToBudget"), QT_TRANSLATE_NOOP("ORVDocumentTallora5MigratableSource", "Budgets")},
        {QStringLiteral("LoanDetailsToLoanAccountInfo"), QT_TRANSLATE_NOOP("ORVDocumentTallora5MigratableSource", "Loans")},
        {QStringLiteral("PriceToSecurityPrice"), QT_TRANSLATE_NOOP("ORVDocumentTallora5MigratableSource", "Security Prices")},
        {QStringLiteral("TransactionTemplateToTransactionTemplate"),
         QT_TRANSLATE_NOOP("ORVDocumentTallora5MigratableSource", "Templates and Scheduled Transactions")},
        {QStringLiteral("ImportBankServiceAccountInfoToImportBankServiceAccountInfo"),
         QT_TRANSLATE_NOOP("ORVDocumentTallora5MigratableSource", "Connection Settings")},
        {QStringLiteral("SyncedDocumentToSyncedDocument"), QT_TRANSLATE_NOOP("ORVDocumentTallora5MigratableSource", "Cloud Sync Settings")},
        {QStringLiteral("PayeeToPayee"), QT_TRANSLATE_NOOP("ORVDocumentTallora5MigratableSource", "Bill Pay Settings")},
        {QStringLiteral("CurrencyExchangeRateToExchangeRate"), QT_TRANSLATE_NOOP("ORVDocumentTallora5MigratableSource", "Exchange Rates")},
        {QStringLiteral("DocumentAttributes"), QT_TRANSLATE_NOOP("ORVDocumentTallora5MigratableSource", "Document Settings")},
        // The shipped document-attributes pass names its mapping after what it makes.
        {QStringLiteral("DocumentAttributesToMigrationObject"),
         QT_TRANSLATE_NOOP("ORVDocumentTallora5MigratableSource", "Document Settings")},
    };
    return sections;
}

} // namespace

QStringList ORVDocumentTallora5MigratableSource::typeNames()
{
    // The registry compares type names exactly, so the two spellings, which differ in the case of
    // one letter, each need an entry.
    return {QStringLiteral("com.orvworks.coffra.coffrapkg"), QStringLiteral("com.orvworks.Coffra.coffrapkg")};
}

ORVDocumentTallora5MigratableSource::ORVDocumentTallora5MigratableSource(const QUrl& url)
    : ORVDocumentMigratableSource(url), m_bundlePath(ORVCAccountingMacMigrationBundlePath), m_clock(&orvcTallora55Now)
{
    // The window state is read after the settings, so a budget found there replaces the one from
    // the settings. An absent archive changes nothing.
    const QDir package(url.toLocalFile());
    processSettingsData(package.filePath(tallora5SettingsFileName));
    processUIStateData(package.filePath(tallora5UIStateFileName));
    // The store is searched for once; the metadata, the model and the migration then all refer to
    // the same file even if the package changes later.
    m_persistentStoreURL = findPersistentStoreURL();
}

// The settings archive: a dictionary whose main-window settings may hold the overview's budget,
// and the passcode digest. The digest is read first, so that window settings that do not read
// never cost the document its passcode.
void ORVDocumentTallora5MigratableSource::processSettingsData(const QString& path)
{
    const std::optional<QByteArray> bytes = tallora5ReadArchive(path);
    if (!bytes)
        return;
    orv::KeyedUnarchiver unarchiver;
    orvRegisterTallora5SettingsClasses(unarchiver);
    const QVariant root = unarchiver.decodeRootObject(*bytes, orvTallora5SettingsArchiveClasses());
    // The root has to be a dictionary: an archive that decodes to something else is treated like
    // one that failed.
    if (unarchiver.hasFailed() || root.metaType() != QMetaType::fromType<QVariantMap>()) {
        ORVFLog("The settings of the older document could not be read: %1", unarchiver.error().debugDescription());
        return;
    }
    const QVariantMap settings = root.toMap();
    const QVariant hash = settings.value(tallora5PasswordHashKey);
    // An empty digest is ignored, so the document then counts as having no passcode.
    if (hash.metaType() == QMetaType::fromType<QByteArray>() && !hash.toByteArray().isEmpty())
        m_passwordHash = hash.toByteArray();
    // The window settings are recognised by their class, not by a key, so each value is tried. If
    // several carry an overview, the last in key order decides.
    for (const QVariant& value : settings) {
        const auto window = tallora5WindowSettings(value);
        const std::optional<QByteArray> overview = window ? window->overviewSettingsData() : std::nullopt;
        if (!overview)
            continue;
        const std::optional<QString> budget = tallora5OverviewBudget(*overview, tallora5SettingsBudgetKey);
        // An unreadable overview ends the search instead of moving on to the next value. The
        // digest has been stored by then.
        if (!budget) {
            ORVFLog("The overview settings of the older document could not be read.");
            return;
        }
        // A null budget is stored as well: the archive was readable but named none.
        m_previousOverviewSelectedBudgetID = *budget;
    }
}

// The window state: the main window's settings archived under their own key; the overview's
// budget found there decides.
void ORVDocumentTallora5MigratableSource::processUIStateData(const QString& path)
{
    const std::optional<QByteArray> bytes = tallora5ReadArchive(path);
    if (!bytes)
        return;
    orv::KeyedUnarchiver state;
    if (!state.loadData(*bytes)) {
        ORVFLog("The window state of the older document could not be read.");
        return;
    }
    // Unlike the settings file, this archive is read by key. The value must be raw data, which is
    // itself an archive and is decoded below.
    const QVariant windowData = state.decodeObjectOfClasses(tallora5MainWindowStateKey, {QStringLiteral("NSData")});
    if (state.hasFailed() || windowData.metaType() != QMetaType::fromType<QByteArray>())
        return;
    orv::KeyedUnarchiver unarchiver;
    orvRegisterTallora5SettingsClasses(unarchiver);
    // The root must be the main window's settings class; anything else gives a null window and
    // leaves the budget from the settings in place.
    const auto window =
        tallora5WindowSettings(unarchiver.decodeRootObject(windowData.toByteArray(), {ORVMainWindowSettings::ArchivedClassName}));
    const std::optional<QByteArray> overview = window ? window->overviewSettingsData() : std::nullopt;
    if (!overview)
        return;
    // Readable state without a budget counts as an answer too, and replaces the earlier value with
    // a null string. Only unreadable state keeps what the settings gave.
    if (const std::optional<QString> budget = tallora5OverviewBudget(*overview, tallora5UIStateBudgetKey))
        m_previousOverviewSelectedBudgetID = *budget;
    else
        ORVFLog("The overview state of the older document could not be read.");
}

bool ORVDocumentTallora5MigratableSource::requiresPasscode() const
{
    return m_passwordHash.has_value();
}

bool ORVDocumentTallora5MigratableSource::validPasscode(const QString& candidate) const
{
    // The candidate is hashed from its UTF-8 bytes and compared with the stored digest. Without a
    // stored digest the answer is false for every candidate, so callers ask requiresPasscode()
    // first.
    return m_passwordHash && tallora5SameDigest(orvfSHAHash(candidate.toUtf8()), *m_passwordHash);
}

QUrl ORVDocumentTallora5MigratableSource::findPersistentStoreURL() const
{
    const QDir package(url().toLocalFile());
    // The usual name wins even when other store files lie beside it.
    if (ORVCPackageFiles::isRegularFile(package.filePath(tallora5StoreFileName)))
        return QUrl::fromLocalFile(package.filePath(tallora5StoreFileName));
    // Hidden files are left out: copying a package across file systems leaves "._<name>"
    // companions beside the real files.
    const QStringList names = package.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // Names come sorted, so the choice does not depend on the order the file system lists them in.
    // With "._old.coffra", "a.coffra" and "b.coffra" the first is skipped and "a.coffra" is taken
    // if it is a regular file.
    for (const QString& name : names) {
        if (name.startsWith(QLatin1Char('.')) || !name.endsWith(tallora5StoreSuffix) || name.size() == tallora5StoreSuffix.size())
            continue;
        if (ORVCPackageFiles::isRegularFile(package.filePath(name)))
            return QUrl::fromLocalFile(package.filePath(name));
    }
    // The empty URL stands for a package without a store; storeMetadata() and the start hook test
    // for it.
    return {};
}

QUrl ORVDocumentTallora5MigratableSource::persistentStoreURL() const
{
    return m_persistentStoreURL;
}

std::optional<QVariantMap> ORVDocumentTallora5MigratableSource::storeMetadata() const
{
    if (m_persistentStoreURL.isEmpty())
        return std::nullopt;
    // The metadata is read from the file at each call and not kept, so asking for the model reads
    // it again.
    return orvfMetadataForPersistentStoreOfType(orv::NSSQLiteStoreType, m_persistentStoreURL);
}

orv::ManagedObjectModelRef ORVDocumentTallora5MigratableSource::managedObjectModel() const
{
    const std::optional<QVariantMap> metadata = storeMetadata();
    // The model is chosen by the store's metadata from those at the bundle path. Null means that
    // no model could be had for this store, and the start hook turns that into an error.
    return metadata ? sourceMigrationManagedObjectModelForPersistentStoreMetadata(*metadata, m_bundlePath) : nullptr;
}

QString ORVDocumentTallora5MigratableSource::displayNameForMappingModel(const orv::MappingModel* mappingModel)
{
    if (mappingModel) {
        // The table is the outer loop, so its order decides, not the order inside the pass. A pass
        // with both PayeeToPayee and ReportToReport is shown as "Reports".
        for (const auto& [entityMapping, section] : tallora5Sections())
            for (const orv::EntityMapping& mapping : mappingModel->entityMappings())
                if (mapping.name() == entityMapping)
                    return tallora5Text(section);
    }
    // Also the answer for the null mapping that follows the last pass, so the end step has a name
    // to show.
    return tallora5Text("Miscellaneous");
}

bool ORVDocumentTallora5MigratableSource::migrationWillStartForDocument(ORVDocumentMigrationDestination&, const ORVFProgressItemRef&,
                                                                        orv::Error* error)
{
    // Both checks come before the destination is touched, so a package that cannot be upgraded
    // fails here with a message that says why.
    if (m_persistentStoreURL.isEmpty())
        return orv::setError(error,
                             ORVCPackageFiles::fileError(tallora5NoSuchFileError, url().toLocalFile(),
                                                         tallora5Text("The document holds no accounts file.")));
    if (!managedObjectModel())
        return orv::setError(
            error,
            orv::Error(orv::NSCocoaErrorDomain, orv::NSMigrationMissingSourceModelError,
                       {{orv::NSLocalizedDescriptionKey, tallora5Text("The document was made by a version that cannot be upgraded.")}}));
    return true;
}

std::optional<ORVDocumentMigratableSource::MappingModels>
ORVDocumentTallora5MigratableSource::mappingModelsForDestination(const QList<ORVCAccountingDataStoreExtensionRef>&, bool* customPolicy,
                                                                 orv::Error* error)
{
    // Set before the mappings are looked up, so the caller sees it even when none are found.
    if (customPolicy)
        *customPolicy = true;
    const std::optional<QVariantMap> metadata = storeMetadata();
    const orv::ManagedObjectModelRef model = managedObjectModel();
    MappingModels mappings;
    // Both the metadata and the model are needed to choose mappings. If either is missing the list
    // stays empty and the error below reports it.
    if (metadata && model)
        for (const orv::MappingModelRef& mapping : mappingModelsForStoreMetadata(*metadata, model, m_bundlePath))
            mappings.append(mapping);
    // An empty list must not be returned as success: the migrator would get no mapping for pass 0
    // and take the migration for finished.
    if (mappings.isEmpty()) {
        orv::setError(error,
                      orv::Error(orv::NSCocoaErrorDomain, orv::NSMigrationMissingSourceModelError,
                                 {{orv::NSLocalizedDescriptionKey, tallora5Text("The document cannot be upgraded.")}}));
        return std::nullopt;
    }
    return mappings;
}

void ORVDocumentTallora5MigratableSource::migrationManagerWillMigrate(orv::MigrationManager&,
                                                                      const std::shared_ptr<const orv::MappingModel>& mappingModel,
                                                                      const ORVFProgressItemRef& progress)
{
    // The progress item is optional; without one the pass runs unannounced.
    if (progress)
        progress->setMessage(tallora5Text("Processing %1...").arg(displayNameForMappingModel(mappingModel.get())));
}

bool ORVDocumentTallora5MigratableSource::migrationManagerDidFinish(orv::MigrationManager& manager, const ORVFProgressItemRef& progress,
                                                                    orv::Error* error)
{
    // The information is taken from the manager before verification, so it is kept even when the
    // verification then fails.
    setMigrationInfo(orvTallora5MigrationInfo(manager));
    ORVTallora5Verification verification;
    // Verification gets the budget read from the old archives in the constructor, since those
    // settings lie outside the store that the passes convert.
    verification.previousOverviewSelectedBudgetID = m_previousOverviewSelectedBudgetID;
    // The time comes from a replaceable clock, so the verification receives it as an input instead
    // of asking for it.
    verification.now = m_clock();
    verification.willCommit = m_willCommit;
    // False here makes the migrator cancel the migration and clear the error, so the caller sees a
    // cancellation and not this method's message.
    return orvVerifyTallora5Migration(manager, progress, verification, error);
}

bool ORVDocumentTallora5MigratableSource::migrationDidFinishForDocument(ORVDocumentMigrationDestination& destination,
                                                                        const ORVFProgressItemRef& progress, orv::Error*)
{
    const QString package = url().toLocalFile();
    // The images and attachments are separate files in the package, which the store's passes do
    // not carry over. The migrator calls this hook last, after the new document was opened,
    // protected and, when titled, saved.
    copyCategoryImagesAndAttachments(
        destination, progress,
        regularFilesInPackageFolder(QDir(package).filePath(tallora5CategoryImagesFolder), tallora5CategoryImagesFolder),
        regularFilesInPackageFolder(QDir(package).filePath(tallora5AttachmentsFolder), tallora5AttachmentsFolder));
    // Reports success whatever the copying did; the migrator ignores this result in any case.
    return true;
}
