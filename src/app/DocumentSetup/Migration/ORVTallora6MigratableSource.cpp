/*
 * Presents a version-6 package to the document upgrade as a readable source, then repairs what the
 * conversion produced. The constructor loads the store attributes, and later calls reuse that copy
 * instead of reading the file again. After the conversion, migrationManagerDidFinish works on the
 * destination context: extension fix-ups, then budgets, then undated transactions, each skipped
 * once an earlier one has failed. The key store is gathered outside that chain, and images and
 * attachments are copied in a separate, later call that receives the destination.
 */
#include "DocumentSetup/Migration/ORVTallora6MigratableSource.h"

#include "Accounting/Core/DataStore/ORVCPackageFiles.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVDocumentMigrationDestination.h"
#include "Shell/Public/ORVFiscalBoundaryAttributes.h"

#include "Accounting/Core/Attachments/ORVCAccountingDataStore_ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedDocument.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "SyncServices/Engine/ORVCSyncEngine.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QString tallora6KeyStoreFileName = QStringLiteral("Keys");
const QString tallora6PublicFolderName = QStringLiteral("public");
const QString tallora6CategoryImageFolderName = QStringLiteral("CategoryImageCache");
const QString tallora6IncludeUncategorizedKey = QStringLiteral("pIncludeUncategorizedLineItems");
const QString tallora6ModificationDateKey = QStringLiteral("pModificationDate");

// The translation context is the class name, so entries for these texts must be filed under it; a
// text without an entry comes back unchanged.
QString tallora6Text(const char* text)
{
    return QCoreApplication::translate("ORVTallora6MigratableSource", text);
}

} // namespace

QStringList ORVTallora6MigratableSource::typeNames()
{
    return {QStringLiteral("com.orvworks.tallora6.package"), QStringLiteral("com.orvworks.coffra6.package")};
}

std::shared_ptr<ORVFEncryptedStore> ORVTallora6MigratableSource::sourceEncryptedStore(const QVariantMap& migrationInfo)
{
    // A map without the key gives an invalid variant, which converts to a null pointer, so callers
    // must test the result.
    return migrationInfo.value(ORVSourceEncryptedStoreKey).value<std::shared_ptr<ORVFEncryptedStore>>();
}

ORVTallora6MigratableSource::ORVTallora6MigratableSource(const QUrl& url) : ORVDocumentMigratableSource(url)
{
    const QVariant attributes =
        ORVCAccountingDataStore::readPropertyListAtURL(ORVCAccountingDataStore::dataStoreAttributesURLForPackageAtURL(url));
    // Content whose root is not a dictionary leaves the map empty; repairBudgets then finds no
    // fiscal boundary key and leaves the budgets' boundaries as converted.
    if (attributes.typeId() == QMetaType::QVariantMap)
        m_sourceAttributes = attributes.toMap();
}

bool ORVTallora6MigratableSource::requiresPasscode() const
{
    return QFileInfo::exists(ORVCAccountingDataStore::dataStoreLockURLForPackageAtURL(url()).toLocalFile());
}

bool ORVTallora6MigratableSource::validPasscode(const QString& candidate) const
{
    return ORVCAccountingDataStore::isValidPasscodeForPackageAtURL(candidate, url());
}

orv::ManagedObjectModelRef ORVTallora6MigratableSource::managedObjectModel() const
{
    return ORVCAccountingDataStore::archivedManagedObjectModelForPackageAtURL(url());
}

QUrl ORVTallora6MigratableSource::persistentStoreURL() const
{
    return ORVCAccountingDataStore::databaseURLForPackageAtURL(url());
}

QVariantMap ORVTallora6MigratableSource::attributes() const
{
    return m_sourceAttributes;
}

QUrl ORVTallora6MigratableSource::keyStoreURL() const
{
    return QUrl::fromLocalFile(QDir(url().toLocalFile()).filePath(tallora6KeyStoreFileName));
}

std::optional<ORVDocumentMigratableSource::MappingModels>
ORVTallora6MigratableSource::mappingModelsForDestination(const QList<ORVCAccountingDataStoreExtensionRef>& extensions, bool* customPolicy,
                                                         orv::Error* error)
{
    return singleMappingModelForDestination(extensions, customPolicy, error);
}

bool ORVTallora6MigratableSource::migrationManagerDidFinish(orv::MigrationManager& manager, const ORVFProgressItemRef& progress,
                                                            orv::Error* error)
{
    // Without a destination context the method fails at once, before any repair and before key
    // store information is gathered.
    const std::shared_ptr<ORVCAccountingContext> context = destinationAccountingContext(manager);
    if (!context)
        return false;
    // Read once, so budgets and transactions changed in this run carry the same time.
    const orv::Date now = m_clock();
    bool succeeded = ORVCAccountingDataStore::updateEntitiesForExtensions(context->dataStore()->orderedDataStoreExtensions(), url(),
                                                                          attributes(), context->managedObjectContext(), error);
    if (progress)
        progress->setMessage(tallora6Text("Running post-processing cleanup"));
    // The order matters: repairBudgets leaves its line-item defaults uncommitted, and the commit
    // at the end of dateUndatedTransactions stores them. With the calls swapped, no commit here
    // would follow those defaults.
    succeeded = succeeded && repairBudgets(*context, now, error);
    succeeded = succeeded && dateUndatedTransactions(*context, now, error);
    // The key store's step runs whatever the fix-ups gave; its information goes with a failure.
    collectKeyStoreInformation(*context);
    if (!succeeded)
        return false;
    // Reached only after every repair succeeded. Dropping the cache is best effort: its error
    // lands in a local that is discarded, so a cache that cannot be removed does not fail the
    // upgrade.
    orv::Error ignored;
    (void)context->dataStore()->removeDirectoryAtPath(kORVCSyncDataSourceCacheDirectoryPath, &ignored);
    return true;
}

// Makes two independent repairs in one block: the fiscal boundary from the old attributes,
// committed at once, and the uncategorized line items default, left pending. A context without the
// budget extension has nothing to repair and counts as success.
bool ORVTallora6MigratableSource::repairBudgets(ORVCAccountingContext& context, orv::Date now, orv::Error* error) const
{
    bool succeeded = true;
    context.performBlockAndWait([&] {
        const auto budgets = budgetContextExtension(context);
        if (!budgets)
            return;
        const QList<ORVCAccountingBudgetRef> ordered = budgets->orderedBudgets();
        if (m_sourceAttributes.contains(ORVFiscalBoundaryAttributeKey)) {
            const ORVCAccountingFiscalBoundary boundary = ORVAccountingContextUIState::fiscalBoundaryInAttributes(m_sourceAttributes);
            // A boundary of 1 January needs no repair. With 1 April, month 4 differs from 1, so
            // every budget gets the boundary; with 1 January both tests are false and neither
            // boundary nor modification date is touched.
            if (boundary.month() != 1 || boundary.day() != 1) {
                for (const ORVCAccountingBudgetRef& budget : ordered) {
                    budget->setFiscalBoundary(boundary);
                    // After a failure the short circuit skips the remaining date stamps and the
                    // commit below, so no later budget can replace the reported error.
                    succeeded = succeeded && budget->setValueForKey(QVariant::fromValue(now), tallora6ModificationDateKey, error);
                }
                succeeded = succeeded && context.commitChangesAndWait(error);
            }
        }
        // Committed with the transactions' dates.
        for (const ORVCAccountingBudgetRef& budget : ordered) {
            // Read by key to tell an unset value from a stored false: only an invalid or null
            // variant becomes true, so a budget that holds false keeps it.
            const QVariant include = budget->valueForKey(tallora6IncludeUncategorizedKey);
            if (!include.isValid() || include.isNull())
                budget->setIncludeUncategorizedLineItems(true);
        }
    });
    return succeeded;
}

bool ORVTallora6MigratableSource::dateUndatedTransactions(ORVCAccountingContext& context, orv::Date now, orv::Error* error) const
{
    bool succeeded = true;
    context.performBlockAndWait([&] {
        orv::FetchRequest request(ORVCAccountingTransaction::EntityName);
        request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pDate == nil")));
        const auto undated = orvcExecuteFetchRequest(*context.managedObjectContext(), request);
        // setDate stands left of the operator so that it runs for each transaction even after one
        // has failed. A single failure still makes the result false and prevents the commit.
        for (const orv::ManagedObjectRef& object : undated.value_or(QList<orv::ManagedObjectRef>{}))
            if (const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object))
                succeeded = transaction->setDate(now, error) && succeeded;
        // Runs even when no transaction lacked a date, because the budget defaults set earlier are
        // waiting for this commit.
        succeeded = succeeded && context.commitChanges(error);
    });
    return succeeded;
}

void ORVTallora6MigratableSource::collectKeyStoreInformation(ORVCAccountingContext& context)
{
    const std::shared_ptr<ORVFEncryptedStore> store = openExistingKeyStore();
    if (!store)
        return;
    // The store alone is enough to publish information; the document ID joins it only when the
    // sync extension has a synced document with a non-empty ID. Without a store the method has
    // already returned, so no ID is handed on either.
    QVariantMap info{{ORVSourceEncryptedStoreKey, QVariant::fromValue(store)}};
    context.performBlockAndWait([&] {
        const auto sync = orvcSyncContextExtension(context);
        const auto synced = sync ? sync->syncedDocument() : nullptr;
        if (synced && !synced->documentID().isEmpty())
            info.insert(ORVSourceCloudSyncDocumentIDKey, synced->documentID());
    });
    // The block has finished by now, because performBlockAndWait blocks, so the map it fills by
    // reference is complete.
    setMigrationInfo(info);
}

std::shared_ptr<ORVFEncryptedStore> ORVTallora6MigratableSource::openExistingKeyStore() const
{
    const QUrl keys = keyStoreURL();
    if (!ORVCPackageFiles::isRegularFile(keys.toLocalFile()))
        return nullptr;
    // Read first, then watched: a store is never opened in a way that could write the file.
    const QString password = ORVFEncryptedStore::documentPassword();
    // A trial read with the document password: if it fails, the reason is logged and null is
    // returned, so the upgrade goes on without key store information.
    if (!ORVFEncryptedStore::readEncryptedPropertyListForFileAtURL(keys, password)) {
        ORVFLog("The key store of the older document could not be read; its credentials stay behind.");
        return nullptr;
    }
    return ORVFEncryptedStore::initWithFileAtURL(keys, password);
}

QStringList ORVTallora6MigratableSource::publicFilesInFolder(const QString& name) const
{
    // For CategoryImageCache this looks in public/CategoryImageCache below the package root.
    return regularFilesInPackageFolder(QDir(url().toLocalFile()).filePath(tallora6PublicFolderName + QLatin1Char('/') + name), name);
}

bool ORVTallora6MigratableSource::migrationDidFinishForDocument(ORVDocumentMigrationDestination& destination,
                                                                const ORVFProgressItemRef& progress, orv::Error*)
{
    // The outcome of copying is not reported: the method returns true and leaves its error
    // argument unused.
    copyCategoryImagesAndAttachments(destination, progress, publicFilesInFolder(tallora6CategoryImageFolderName),
                                     publicFilesInFolder(ORVCAccountingTransactionAttachmentDirectoryName));
    return true;
}
