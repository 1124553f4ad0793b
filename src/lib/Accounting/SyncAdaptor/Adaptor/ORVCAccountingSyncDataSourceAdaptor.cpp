#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionTypeCache.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/FileManager/NSFileManager_ORVFNSFileManager_Utils.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Engine/ORVCSyncEngine.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QDir>
#include <QSet>
#include <cmath>
#include <mutex>

namespace {

using HostedList = QList<ORVCAccountingSyncedHostedEntityRef>;

// Hands an error made inside a block to the caller's pointer afterwards.
void adaptorHandOut(orv::Error* out, const orv::Error& kept)
{
    if (out)
        *out = kept;
}

// The entries of the folder, hidden ones left out; 0 for a missing or unreadable folder.
qsizetype adaptorVisibleEntryCount(const QString& folder)
{
    if (folder.isEmpty())
        return 0;
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();
}

} // namespace

std::shared_ptr<ORVCAccountingSyncDataSourceAdaptor>
ORVCAccountingSyncDataSourceAdaptor::create(const QStringList& syncEntityTypes, std::shared_ptr<ORVCAccountingContext> accountingContext,
                                            const QString& cacheDirectory)
{
    return std::shared_ptr<ORVCAccountingSyncDataSourceAdaptor>(
        new ORVCAccountingSyncDataSourceAdaptor(syncEntityTypes, std::move(accountingContext), cacheDirectory));
}

ORVCAccountingSyncDataSourceAdaptor::ORVCAccountingSyncDataSourceAdaptor(const QStringList& syncEntityTypes,
                                                                         std::shared_ptr<ORVCAccountingContext> accountingContext,
                                                                         const QString& cacheDirectory)
    : m_syncEntityTypes(syncEntityTypes), m_accountingContext(std::move(accountingContext)), m_cacheDirectory(cacheDirectory),
      m_transactionTypeCache(std::make_unique<ORVCAccountingTransactionTypeCache>(m_accountingContext))
{
    // The engine reads each pulled record through the process-wide table of entity classes; a
    // type missing there makes every record of it unreadable, and the pull would set aside all of
    // them. Whoever serves the accounting types therefore makes sure the table holds them.
    static std::once_flag registered;
    std::call_once(registered, [] { ORVCSyncAccountingRecords::registerSyncEntityClasses(); });
}

ORVCAccountingSyncDataSourceAdaptor::~ORVCAccountingSyncDataSourceAdaptor()
{
    // A pull that stopped before its last commit still gives the store its usual checkpoints.
    endBulkWriting();
    // Model objects are let go on their own queue.
    if (m_accountingContext && (!m_cachedManagedObjects.isEmpty() || !m_accountsEditingLineItems.isEmpty()))
        m_accountingContext->performBlockAndWait([this] {
            m_cachedManagedObjects.clear();
            m_accountsEditingLineItems.clear();
        });
}

void ORVCAccountingSyncDataSourceAdaptor::performAndWait(const std::function<void()>& block) const
{
    m_accountingContext->performBlockAndWait(block);
}

orv::Date ORVCAccountingSyncDataSourceAdaptor::modelDateForSyncDate(const orv::Date& syncDate)
{
    const double milliseconds = std::floor(syncDate.timeIntervalSinceReferenceDate() * 1000.0);
    return orv::Date((milliseconds - 0.5) / 1000.0);
}

ORVCAccountingSyncDataSourceAdaptor::OptionalDate ORVCAccountingSyncDataSourceAdaptor::modelDateForSyncDate(const OptionalDate& syncDate)
{
    return syncDate ? OptionalDate(modelDateForSyncDate(*syncDate)) : std::nullopt;
}

// ---- For the sync operation ----

QStringList ORVCAccountingSyncDataSourceAdaptor::syncEntityTypesNeverDownloaded()
{
    QStringList types;
    performAndWait([&] {
        const auto document = syncDocument();
        if (!document || !document->syncToken())
            return;
        if (const auto recorded = document->lastSyncedEntityTypes(); recorded && !recorded->isEmpty()) {
            for (const QString& type : m_syncEntityTypes)
                if (document->lastSyncedVersionForEntityType(type) == 0)
                    types.append(type);
        } else if (document->lastSyncDate()) {
            // Only types this run serves: a pass over a type without a handler would fail.
            for (const QString& type : {ORVCSyncAccountingTag::EntityTypeName, ORVCSyncAccountingTransactionType::EntityTypeName,
                                        ORVCSyncAccountingStatement::EntityTypeName, ORVCSyncAccountingLoanInfo::EntityTypeName})
                if (m_syncEntityTypes.contains(type))
                    types.append(type);
        }
    });
    return types;
}

QStringList ORVCAccountingSyncDataSourceAdaptor::syncEntityTypesNeedingReprocessing()
{
    QStringList types;
    performAndWait([&] {
        const auto document = syncDocument();
        if (!document || !document->syncToken())
            return;
        for (const QString& type : m_syncEntityTypes) {
            const quint64 version = document->lastSyncedVersionForEntityType(type);
            if (version == 1 || (version == 0 && type == ORVCSyncAccountingTransaction::EntityTypeName))
                types.append(type);
        }
    });
    return types;
}

// ---- Run-wide helpers ----

ORVCAccountingSyncedDocumentRef ORVCAccountingSyncDataSourceAdaptor::syncDocument() const
{
    const auto sync = orvcSyncContextExtension(*m_accountingContext);
    return sync ? sync->syncedDocument() : nullptr;
}

void ORVCAccountingSyncDataSourceAdaptor::beginBulkWriting()
{
    if (m_bulkWritingCoordinator)
        return;
    m_bulkWritingCoordinator = m_accountingContext->managedObjectContext()->persistentStoreCoordinator();
    if (m_bulkWritingCoordinator)
        m_bulkWritingCoordinator->beginBulkWriting();
}

void ORVCAccountingSyncDataSourceAdaptor::endBulkWriting()
{
    if (const auto coordinator = std::exchange(m_bulkWritingCoordinator, nullptr))
        coordinator->endBulkWriting();
}

namespace {

const QString adaptorHeldBalancesMetadataKey = QStringLiteral("ORVCSyncPullHoldsRunningBalances");

} // namespace

std::optional<bool> ORVCAccountingSyncDataSourceAdaptor::storedHeldBalancesRecord() const
{
    const auto& dataStore = m_accountingContext->dataStore();
    const auto store = dataStore ? dataStore->persistentStore() : nullptr;
    const auto coordinator = store ? dataStore->persistentStoreCoordinator() : nullptr;
    if (!coordinator)
        return std::nullopt;
    const QVariant held = coordinator->metadataForPersistentStore(store).value(adaptorHeldBalancesMetadataKey);
    if (!held.isValid())
        return std::nullopt;
    return held.toBool();
}

bool ORVCAccountingSyncDataSourceAdaptor::storeHeldBalancesRecord(bool held, orv::Error* error)
{
    const auto& dataStore = m_accountingContext->dataStore();
    const auto store = dataStore ? dataStore->persistentStore() : nullptr;
    const auto coordinator = store ? dataStore->persistentStoreCoordinator() : nullptr;
    if (!coordinator)
        return true;
    QVariantMap metadata = coordinator->metadataForPersistentStore(store);
    metadata.insert(adaptorHeldBalancesMetadataKey, held);
    coordinator->setMetadata(metadata, store);
    return coordinator->saveMetadata(store, error);
}

void ORVCAccountingSyncDataSourceAdaptor::registerAccountForEditingLineItems(const orv::ManagedObjectRef& object)
{
    const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(object);
    if (!account || m_accountsEditingLineItems.contains(account))
        return;
    account->beginEditingLineItems();
    m_accountsEditingLineItems.append(account);
}

void ORVCAccountingSyncDataSourceAdaptor::endEditingLineItemsInRegisteredAccounts()
{
    const auto accounts = std::exchange(m_accountsEditingLineItems, {});
    for (const auto& account : accounts)
        account->endEditingLineItems();
}

void ORVCAccountingSyncDataSourceAdaptor::setCachedManagedObject(const orv::ManagedObjectRef& object,
                                                                 const ORVCSyncEntityReference& reference)
{
    if (object && !reference.uniqueID().isNull())
        m_cachedManagedObjects.insert(reference, object);
}

orv::ManagedObjectRef ORVCAccountingSyncDataSourceAdaptor::cachedManagedObject(const ORVCSyncEntityReference& reference) const
{
    return reference.uniqueID().isNull() ? nullptr : m_cachedManagedObjects.value(reference);
}

// ---- Invocators and the identifier map ----

ORVCAccountingSyncDataSourceAdaptorInvocatorRef ORVCAccountingSyncDataSourceAdaptor::invocatorForEntityType(const QString& type)
{
    if (!m_invocators) {
        QHash<QString, ORVCAccountingSyncDataSourceAdaptorInvocatorRef> invocators;
        invocators.reserve(m_syncEntityTypes.size());
        const auto self = shared_from_this();
        for (const QString& served : m_syncEntityTypes)
            invocators.insert(served, std::make_shared<ORVCAccountingSyncDataSourceAdaptorInvocator>(served, self, handlerTable()));
        m_invocators = std::move(invocators);
    }
    return m_invocators->value(type);
}

bool ORVCAccountingSyncDataSourceAdaptor::addEntityTypeMapping(const QString& type, const QString& remoteID, const QString& localID,
                                                               orv::Error*)
{
    if (const auto document = syncDocument())
        document->insertNewSyncedHostedEntity(type, localID, remoteID);
    return true;
}

ORVCAccountingSyncIDMap ORVCAccountingSyncDataSourceAdaptor::mappingForEntityType(const QString& type, const QStringList& remoteIDs,
                                                                                  bool includeAllRemoteIDs)
{
    const auto document = syncDocument();
    const HostedList rows = document ? document->syncedHostedEntitiesOfType(type, remoteIDs).value_or(HostedList()) : HostedList();
    IDMap map;
    map.reserve(rows.size());
    for (const auto& row : rows)
        map.insert(row->remoteID(), row->localID());
    if (!includeAllRemoteIDs)
        return map;
    QSet<QString> localIDs;
    for (const QString& local : std::as_const(map))
        localIDs.insert(local);
    for (const QString& remoteID : remoteIDs) {
        if (map.contains(remoteID))
            continue;
        if (localIDs.contains(remoteID)) {
            ORVFLog("RemoteID is also a mapped localID (%1)", remoteID);
            continue;
        }
        map.insert(remoteID, remoteID);
    }
    return map;
}

QStringList ORVCAccountingSyncDataSourceAdaptor::localIDsForEntityType(const QString& type, const QStringList& remoteIDs)
{
    const IDMap map = mappingForEntityType(type, remoteIDs, false);
    const auto document = syncDocument();
    QStringList localIDs;
    localIDs.reserve(remoteIDs.size());
    for (const QString& remoteID : remoteIDs) {
        if (const auto found = map.constFind(remoteID); found != map.constEnd())
            localIDs.append(found.value());
        else if (!document || !document->syncedHostedEntityOfTypeWithLocalID(type, remoteID))
            localIDs.append(remoteID);
    }
    return localIDs;
}

QStringList ORVCAccountingSyncDataSourceAdaptor::remoteIDsForEntityType(const QString& type, const QStringList& localIDs)
{
    const auto document = syncDocument();
    QStringList remoteIDs;
    remoteIDs.reserve(localIDs.size());
    for (const QString& localID : localIDs) {
        const auto row = document ? document->syncedHostedEntityOfTypeWithLocalID(type, localID) : nullptr;
        remoteIDs.append(row && !row->remoteID().isNull() ? row->remoteID() : localID);
    }
    return remoteIDs;
}

bool ORVCAccountingSyncDataSourceAdaptor::createSyncedHostedEntities(const QString& type, const QStringList& remoteIDs, orv::Error*)
{
    QSet<QString> missing(remoteIDs.cbegin(), remoteIDs.cend());
    const auto document = syncDocument();
    if (document)
        for (const auto& row : document->syncedHostedEntitiesOfType(type, remoteIDs).value_or(HostedList()))
            missing.remove(row->remoteID());
    for (const QString& remoteID : std::as_const(missing))
        if (!document || !document->insertNewSyncedHostedEntity(type, remoteID, remoteID))
            return false;
    return true;
}

// ---- Local changes ----

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncEntityIDsAddedAfterDate(ORVCSyncEngine&, const QString& type,
                                                                                                 const OptionalDate& date,
                                                                                                 orv::Error* error)
{
    std::optional<QStringList> answer;
    orv::Error kept;
    performAndWait([&] {
        const auto invocator = invocatorForEntityType(type);
        if (!invocator)
            return;
        answer = invocator->fetchSyncEntityIDsAddedAfterDate(syncDocument(), modelDateForSyncDate(date), *m_accountingContext, &kept);
        if (answer && invocator->isEntityMapped())
            answer = remoteIDsForEntityType(type, *answer);
    });
    if (!answer)
        adaptorHandOut(error, kept);
    return answer;
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncEntityIDsModifiedAfterDate(ORVCSyncEngine&, const QString& type,
                                                                                                    const OptionalDate& date,
                                                                                                    orv::Error* error)
{
    std::optional<QStringList> answer;
    orv::Error kept;
    performAndWait([&] {
        const auto invocator = invocatorForEntityType(type);
        if (!invocator)
            return;
        answer = invocator->fetchSyncEntityIDsModifiedAfterDate(syncDocument(), modelDateForSyncDate(date), *m_accountingContext, &kept);
        if (answer && invocator->isEntityMapped())
            answer = remoteIDsForEntityType(type, *answer);
    });
    if (!answer)
        adaptorHandOut(error, kept);
    return answer;
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncEntityIDsDeletedAfterDate(ORVCSyncEngine&, const QString& type,
                                                                                                   const OptionalDate&, orv::Error* error)
{
    std::optional<QStringList> answer;
    performAndWait([&] {
        const auto document = syncDocument();
        const auto rows = document ? document->syncedHostedEntitiesMarkedForDeletionOfType(type) : std::nullopt;
        if (!rows)
            return;
        QStringList ids;
        ids.reserve(rows->size());
        for (const auto& row : *rows)
            ids.append(row->remoteID());
        answer = ids;
    });
    if (!answer)
        adaptorHandOut(error, orv::Error());
    return answer;
}

std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncEntitiesWithIDs(ORVCSyncEngine&, const QStringList& entityIDs, const QString& type,
                                                              orv::Error* error)
{
    std::optional<EntityMap> answer;
    orv::Error kept;
    performAndWait([&] {
        const auto invocator = invocatorForEntityType(type);
        if (!invocator)
            return;
        const auto mapping = invocator->isEntityMapped() ? mappingForEntityType(type, entityIDs, true) : IDMap();
        m_pairReferencesOfFetch.emplace();
        const std::unique_ptr<void, std::function<void(void*)>> endOfFetch(this, [this](void*) { m_pairReferencesOfFetch.reset(); });
        if (invocator->isEntityMapped())
            answer = invocator->fetchSyncEntitiesWithMappedIDs(mapping, syncDocument(), *m_accountingContext, &kept);
        else
            answer = invocator->fetchSyncEntitiesWithIDs(entityIDs, syncDocument(), *m_accountingContext, &kept);
    });
    if (!answer)
        adaptorHandOut(error, kept);
    return answer;
}

// ---- Applying changes ----

bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncEntities(ORVCSyncEngine&, const Entities& entities, const QString& type,
                                                                      bool create, const orv::Date& effectiveSyncDate,
                                                                      QStringList* updatedEntityIDs, QStringList* postProcessEntityIDs,
                                                                      orv::Error* error)
{
    bool ok = false;
    orv::Error kept;
    Entities updated;
    QStringList postProcess;
    performAndWait([&] {
        const auto invocator = invocatorForEntityType(type);
        if (!invocator)
            return;
        QStringList remoteIDs;
        remoteIDs.reserve(entities.size());
        for (const auto& entity : entities)
            remoteIDs.append(entity->uniqueID());
        const auto document = syncDocument();
        // Records of other types never change the pairs of currencies and transaction types, so
        // the references a batch looks up again (a transaction's record is built before its
        // change) are kept for the batch.
        const bool keepsPairReferences =
            type != ORVCSyncAccountingCurrency::EntityTypeName && type != ORVCSyncAccountingTransactionType::EntityTypeName;
        if (keepsPairReferences)
            m_pairReferencesOfFetch.emplace();
        const std::unique_ptr<void, std::function<void(void*)>> endOfBatch(this, [this](void*) { m_pairReferencesOfFetch.reset(); });
        if (invocator->isEntityMapped()) {
            ok = invocator->updateModelWithSyncEntitiesUsingMap(entities, mappingForEntityType(type, remoteIDs, false), document, create,
                                                                modelDateForSyncDate(effectiveSyncDate), *m_accountingContext, &updated,
                                                                &postProcess, &kept);
        } else {
            ok = createSyncedHostedEntities(type, remoteIDs)
                && invocator->updateModelWithSyncEntities(entities, document, create, modelDateForSyncDate(effectiveSyncDate),
                                                          *m_accountingContext, &updated, &postProcess, &kept);
        }
    });
    if (!ok) {
        adaptorHandOut(error, kept);
        return false;
    }
    if (updatedEntityIDs) {
        updatedEntityIDs->clear();
        for (const auto& entity : std::as_const(updated))
            updatedEntityIDs->append(entity->uniqueID());
    }
    if (postProcessEntityIDs)
        *postProcessEntityIDs = postProcess;
    return true;
}

bool ORVCAccountingSyncDataSourceAdaptor::postProcessModelWithSyncEntities(ORVCSyncEngine&, const Entities& entities, const QString& type,
                                                                           const orv::Date& effectiveSyncDate, orv::Error* error)
{
    // Only transactions name records for post-processing: closing transactions whose opening
    // transactions may have come later in the same pull. The engine brackets the call with its
    // begin and commit, so the accounts registered here end their editing at that commit.
    if (type != ORVCSyncAccountingTransaction::EntityTypeName || !m_syncEntityTypes.contains(type))
        return true;
    bool ok = false;
    orv::Error kept;
    performAndWait([&] {
        ok = postProcessModelWithSyncTransactionEntities(entities, syncDocument(), modelDateForSyncDate(effectiveSyncDate),
                                                         *m_accountingContext, &kept);
    });
    if (!ok)
        adaptorHandOut(error, kept);
    return ok;
}

bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncEntitiesWithIDs(ORVCSyncEngine&, const QStringList& entityIDs,
                                                                            const QString& type, const orv::Date& effectiveSyncDate,
                                                                            QStringList* rejectedEntityIDs, orv::Error* error)
{
    bool ok = false;
    orv::Error kept;
    QStringList rejected;
    performAndWait([&] {
        const auto invocator = invocatorForEntityType(type);
        if (!invocator)
            return;
        const bool mapped = invocator->isEntityMapped();
        const QStringList ids = mapped ? localIDsForEntityType(type, entityIDs) : entityIDs;
        ok = invocator->deleteModelForSyncEntityIDs(ids, syncDocument(), modelDateForSyncDate(effectiveSyncDate), *m_accountingContext,
                                                    &rejected, &kept);
        if (ok && mapped)
            rejected = remoteIDsForEntityType(type, rejected);
    });
    if (!ok) {
        adaptorHandOut(error, kept);
        return false;
    }
    if (rejectedEntityIDs)
        *rejectedEntityIDs = rejected;
    return true;
}

bool ORVCAccountingSyncDataSourceAdaptor::shouldReprocessSyncEntitiesOfType(ORVCSyncEngine&, const QString& type)
{
    bool answer = false;
    performAndWait([&] {
        const auto invocator = invocatorForEntityType(type);
        if (!invocator)
            return;
        const auto document = syncDocument();
        const quint64 from = document ? document->lastSyncedVersionForEntityType(type) : 0;
        answer = invocator->needsToReprocessModelWithSyncEntitiesFromVersion(from, currentSyncVersion(), document, *m_accountingContext);
    });
    return answer;
}

bool ORVCAccountingSyncDataSourceAdaptor::reprocessModelWithSyncEntities(ORVCSyncEngine&, const Entities& entities, const QString& type,
                                                                         const OptionalDate& effectiveSyncDate, orv::Error* error)
{
    bool ok = false;
    orv::Error kept;
    performAndWait([&] {
        const auto invocator = invocatorForEntityType(type);
        if (!invocator)
            return;
        const auto document = syncDocument();
        const quint64 from = document ? document->lastSyncedVersionForEntityType(type) : 0;
        if (invocator->isEntityMapped()) {
            QStringList remoteIDs;
            for (const auto& entity : entities)
                remoteIDs.append(entity->uniqueID());
            ok = invocator->reprocessModelWithSyncEntitiesUsingMap(entities, from, currentSyncVersion(),
                                                                   mappingForEntityType(type, remoteIDs, false), document,
                                                                   modelDateForSyncDate(effectiveSyncDate), *m_accountingContext, &kept);
        } else {
            ok = invocator->reprocessModelWithSyncEntities(entities, from, currentSyncVersion(), document,
                                                           modelDateForSyncDate(effectiveSyncDate), *m_accountingContext, &kept);
        }
    });
    if (!ok)
        adaptorHandOut(error, kept);
    return ok;
}

// ---- Commits ----

bool ORVCAccountingSyncDataSourceAdaptor::beginSyncChanges(ORVCSyncEngine&, orv::Error*)
{
    performAndWait([&] { m_changesOpen = true; });
    m_accountingContext->setDeferObtainingPermanentIDs(true);
    return true;
}

bool ORVCAccountingSyncDataSourceAdaptor::willApplySyncChanges(ORVCSyncEngine&, orv::Error* error)
{
    bool ok = true;
    orv::Error kept;
    // The pull commits every batch of fifty records; its store takes them as one bulk write.
    beginBulkWriting();
    performAndWait([&] {
        m_holdsRunningBalances = true;
        // A pull that stopped while it held balances left line items without one: those
        // accounts are recomputed from there at the end of this pull, with what it touches.
        // Searching them reads every account's register; the document's record says when no
        // pull can have left any (a document without the record is searched).
        if (storedHeldBalancesRecord() == false)
            return;
        for (const auto& account :
             ORVCAccountingPrimaryAccount::orderedSourceAccountsLimitToActive(false, *m_accountingContext->managedObjectContext())) {
            const std::optional<orv::Date> unset = firstDateWithoutRunningBalance(*account, &kept);
            if (!kept.isNull()) {
                ok = false;
                return;
            }
            if (!unset)
                continue;
            ORVFLog("Running balances of account %1 are recomputed: an earlier sync stopped before it recomputed them",
                    account->uniqueId());
            registerAccountForEditingLineItems(account);
            account->setNeedsBalanceRecalcForDate(unset);
        }
    });
    // Saved before the first held commit: a pull stopped after it is searched for by the next.
    if (ok && !m_recordsHeldBalances)
        ok = m_recordsHeldBalances = storeHeldBalancesRecord(true, &kept);
    if (!ok)
        adaptorHandOut(error, kept);
    return ok;
}

bool ORVCAccountingSyncDataSourceAdaptor::willFinishSyncChanges(ORVCSyncEngine&, orv::Error*)
{
    // The commit of this last group recomputes every account held so far.
    performAndWait([&] { m_holdsRunningBalances = false; });
    return true;
}

bool ORVCAccountingSyncDataSourceAdaptor::commitSyncChanges(ORVCSyncEngine&, orv::Error* error)
{
    orv::Error kept;
    // Held balances: what each commit saves says where each account's balances stop being right,
    // so an interrupted pull can be finished from the saved state alone. The last group's commit
    // then recomputes the held accounts one at a time, each committed and let go before the next:
    // every line item of an account gets its balance, and all accounts' at once would hold every
    // line item of the document in memory.
    bool ok = commitHeldSyncChanges(&kept);
    if (m_holdsRunningBalances)
        return adaptorHandOut(error, ok ? orv::Error() : kept), ok;
    while (ok && !m_accountsEditingLineItems.isEmpty()) {
        // The others stay held while the recomputed one is saved; it is let go on its queue.
        std::shared_ptr<ORVCAccountingPrimaryAccount> recomputed;
        performAndWait([&] {
            recomputed = m_accountsEditingLineItems.takeFirst();
            recomputed->endEditingLineItems();
        });
        ok = commitHeldSyncChanges(&kept);
        performAndWait([&] { recomputed.reset(); });
    }
    // After a failed commit the accounts not reached end their editing too (their marks are saved).
    performAndWait([&] { endEditingLineItemsInRegisteredAccounts(); });
    // Every held account is recomputed and saved: the document holds no marks of this pull.
    if (ok && std::exchange(m_recordsHeldBalances, false))
        ok = storeHeldBalancesRecord(false, &kept);
    endBulkWriting();
    adaptorHandOut(error, ok ? orv::Error() : kept);
    return ok;
}

bool ORVCAccountingSyncDataSourceAdaptor::commitHeldSyncChanges(orv::Error* error)
{
    bool ok = false;
    performAndWait([&] {
        for (const auto& account : std::as_const(m_accountsEditingLineItems))
            if (!account->markPendingBalanceRecalc(error))
                return;
        ok = m_accountingContext->commitChanges(error);
        if (!ok)
            return;
        m_changesOpen = false;
        m_accountingContext->setDeferObtainingPermanentIDs(false);
        letGoOfObjectsButHeldAccounts();
    });
    // The engine's state, copied into the document next, must never describe changes the
    // document's store does not hold: a run's child context carries each commit up to the store.
    for (auto parent = ok ? m_accountingContext->parentAccountingContext() : nullptr; parent && ok;
         parent = parent->parentAccountingContext())
        ok = parent->commitChanges(error);
    // The store's page cache, like the objects, would otherwise keep every page the run touched.
    if (const auto coordinator = ok ? m_accountingContext->managedObjectContext()->persistentStoreCoordinator() : nullptr)
        coordinator->releaseCachedMemory();
    return ok;
}

void ORVCAccountingSyncDataSourceAdaptor::letGoOfObjectsButHeldAccounts()
{
    // Objects are let go after each commit, but for the held accounts (turned into faults, they
    // would forget what they hold) and their marks.
    QSet<const orv::ManagedObject*> held;
    for (const auto& account : std::as_const(m_accountsEditingLineItems)) {
        held.insert(account.get());
        if (const auto mark = account->pendingBalanceMark()) {
            held.insert(mark.get());
            if (const auto transaction = mark->transaction())
                held.insert(transaction.get());
        }
    }
    const auto& context = m_accountingContext->managedObjectContext();
    for (const auto& object : context->registeredObjects())
        if (!held.contains(object.get()))
            context->refreshObject(object, false);
}

bool ORVCAccountingSyncDataSourceAdaptor::commitSyncCacheDirectory(ORVCSyncEngine&, orv::Error* error)
{
    const auto& dataStore = m_accountingContext->dataStore();
    if (adaptorVisibleEntryCount(m_cacheDirectory) == 0)
        return dataStore->removeDirectoryAtPath(kORVCSyncDataSourceCacheDirectoryPath, error);
    orv::Error kept;
    const bool accessed =
        dataStore->accessDirectoryAtPath(kORVCSyncDataSourceCacheDirectoryPath, true, error, [&](bool readOnly, const QUrl& directory) {
            // The data store refuses a folder name that leads out of the document; links inside
            // the folder are replaced by the new items (renamed over them), never written through.
            if (readOnly)
                return;
            if (!orvfReplaceContentsOfDirectoryAtURL(directory, QUrl::fromLocalFile(m_cacheDirectory), 0, &kept))
                ORVFLog("Could not replace sync cache in document: %1", kept.debugDescription());
        });
    if (accessed && !kept.isNull()) {
        adaptorHandOut(error, kept);
        return false;
    }
    return accessed;
}

// ---- Stored record data ----

bool ORVCAccountingSyncDataSourceAdaptor::storeData(ORVCSyncEngine&, const RecordMap& records, const QString& type, orv::Error* error)
{
    bool commit = false;
    bool ok = true;
    orv::Error kept;
    performAndWait([&] {
        const auto document = syncDocument();
        if (!document)
            return;
        RecordMap remaining = records;
        HostedList stored = document->syncedHostedEntitiesOfType(type, remaining.keys()).value_or(HostedList());
        for (const auto& row : std::as_const(stored)) {
            const auto found = remaining.constFind(row->remoteID());
            if (found == remaining.constEnd())
                continue;
            row->setRemoteEntityData(found.value());
            remaining.erase(found);
        }
        // The new rows get their permanent ids together at the commit below (one allocation of
        // the store's keys), not one allocation each; inside a batch they are deferred already.
        const bool deferIDs = !m_changesOpen && !remaining.isEmpty() && !m_accountingContext->deferObtainingPermanentIDs();
        if (deferIDs)
            m_accountingContext->setDeferObtainingPermanentIDs(true);
        for (auto it = remaining.constBegin(); it != remaining.constEnd(); ++it)
            if (const auto row = document->insertNewSyncedHostedEntity(type, it.key(), it.key())) {
                row->setRemoteEntityData(it.value());
                stored.append(row);
            }
        // Outside a batch of model changes (the push stores the records the service accepted
        // after each request), the rows go to the store at once: the engine copies its state,
        // which counts them as pushed, into the document right after, and rows left pending in
        // the run's context would make every later fetch of the run look through all of them.
        if (m_changesOpen || stored.isEmpty()) {
            if (deferIDs)
                m_accountingContext->setDeferObtainingPermanentIDs(false);
            return;
        }
        commit = true;
        ok = m_accountingContext->commitChanges(&kept);
        if (deferIDs)
            m_accountingContext->setDeferObtainingPermanentIDs(false);
        if (!ok)
            return;
        const auto& context = m_accountingContext->managedObjectContext();
        for (const auto& row : std::as_const(stored))
            context->refreshObject(row, false);
    });
    for (auto parent = commit && ok ? m_accountingContext->parentAccountingContext() : nullptr; parent && ok;
         parent = parent->parentAccountingContext())
        ok = parent->commitChanges(&kept);
    // As after a pull's commits: a push reads every record it sends, and the store's page cache
    // would keep all those pages after the run (about 100 MB after a first upload of 100,000
    // transactions).
    if (const auto coordinator = commit && ok ? m_accountingContext->managedObjectContext()->persistentStoreCoordinator() : nullptr)
        coordinator->releaseCachedMemory();
    adaptorHandOut(error, ok ? orv::Error() : kept);
    return ok;
}

bool ORVCAccountingSyncDataSourceAdaptor::removeDataForSyncEntityIDs(ORVCSyncEngine&, const QStringList& entityIDs, const QString& type,
                                                                     orv::Error* error)
{
    bool ok = true;
    orv::Error kept;
    performAndWait([&] {
        const auto document = syncDocument();
        if (!document)
            return;
        for (const auto& row : document->syncedHostedEntitiesOfType(type, entityIDs).value_or(HostedList()))
            if (!document->deleteSyncedHostedEntity(row, &kept)) {
                ok = false;
                return;
            }
    });
    adaptorHandOut(error, ok ? orv::Error() : kept);
    return ok;
}

std::optional<ORVCSyncEngineDataSource::RecordMap>
ORVCAccountingSyncDataSourceAdaptor::loadDataForSyncEntityIDs(ORVCSyncEngine&, const QStringList& entityIDs, const QString& type,
                                                              orv::Error*)
{
    RecordMap data;
    performAndWait([&] {
        const auto document = syncDocument();
        if (!document)
            return;
        for (const auto& row : document->syncedHostedEntitiesOfType(type, entityIDs).value_or(HostedList()))
            if (row->hasRemoteEntityData())
                data.insert(row->remoteID(), row->remoteEntityData());
    });
    return data;
}

void ORVCAccountingSyncDataSourceAdaptor::loadDataInBatchSize(ORVCSyncEngine&, int batchSize, const QString& type,
                                                              const RecordBatchHandler& handler)
{
    if (!handler)
        return;
    // Outside the contract, and harmless as the smallest batch.
    const qsizetype size = std::max(batchSize, 1);
    HostedList all;
    performAndWait([&] {
        if (const auto document = syncDocument())
            all = document->syncedHostedEntitiesOfType(type, int(size)).value_or(HostedList());
    });
    for (qsizetype offset = 0; offset < all.size();) {
        const qsizetype length = std::min(size, all.size() - offset);
        RecordMap batch;
        performAndWait([&] {
            for (qsizetype i = offset; i < offset + length; ++i) {
                const auto& row = all.at(i);
                if (row->hasRemoteEntityData())
                    batch.insert(row->remoteID(), row->remoteEntityData());
                if (const auto context = row->managedObjectContext())
                    context->refreshObject(row, false);
            }
        });
        handler(batch);
        offset += length;
    }
    performAndWait([&] { all.clear(); });
}
