#pragma once
// The model side of cloud sync for one accounting context and one sync run: the sync engine's data
// source. It answers which model objects were created, changed or deleted since the last sync,
// builds the records of model objects, applies incoming records and deletions, and keeps the data
// of the last synced version of every record, all through the record-type handler of each type
// (bound by the type's invocator) and the sync store of the document.
//
// Every engine call runs in one block on the accounting context's queue (performBlockAndWait);
// results and errors are handed out after the block. The handlers' run-wide helpers (the identifier
// map, the managed-object cache, the accounts whose running balances wait for the commit) are
// called only from inside those blocks. Identifiers crossing the engine's protocol are always the
// records' ids at the service (remote ids); for mapped types the identifier map translates.

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/ORVAccountingExport.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptorInvocator.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedDocument.h"
#include "SyncServices/Records/ORVCSyncEntityReference.h"
#include "SyncServices/Records/ORVCSyncValue.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

namespace orv {
class PersistentStoreCoordinator;
}

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCSyncAccountingAccount;
class ORVCSyncAccountingTransactionTypeSpecification;
class ORVCAccountingTransaction;
class ORVCAccountingLineItem;
class ORVCAccountingSecurityLineItem;
class ORVCSyncAccountingLineItem;
class ORVCSyncAccountingSecurityLineItem;
class ORVCSyncAccountingLineItemSource;
class ORVCSyncAccountingTransaction;
class ORVCAccountingLineItemSource;
class ORVCAccountingLineItemSourceCache;
class ORVCAccountingCurrency;
class ORVCAccountingPrimaryAccount;
class ORVCAccountingSecurity;
class ORVCAccountingTag;
class ORVCAccountingTransactionType;
class ORVCAccountingTransactionTypeCache;
class ORVCAccountingRecurringTransaction;
class ORVCAccountingBudget;
class ORVCAccountingCashFlowEnvelope;
class ORVCAccountingTransactionTemplate;
class ORVCSyncAccountingTransactionTemplate;

class ORV_ACCOUNTING_EXPORT ORVCAccountingSyncDataSourceAdaptor : public ORVCSyncEngineDataSource,
                                                                  public std::enable_shared_from_this<ORVCAccountingSyncDataSourceAdaptor> {
public:
    using IDMap = ORVCAccountingSyncIDMap;
    using Document = ORVCAccountingSyncDocumentRef;

    // The types served (in order), the run's context and the engine's cache folder of the run.
    static std::shared_ptr<ORVCAccountingSyncDataSourceAdaptor>
    create(const QStringList& syncEntityTypes, std::shared_ptr<ORVCAccountingContext> accountingContext, const QString& cacheDirectory);
    ~ORVCAccountingSyncDataSourceAdaptor() override;
    ORVCAccountingSyncDataSourceAdaptor(const ORVCAccountingSyncDataSourceAdaptor&) = delete;
    ORVCAccountingSyncDataSourceAdaptor& operator=(const ORVCAccountingSyncDataSourceAdaptor&) = delete;

    // The version of the rules that map records to the model, recorded per type after each pass.
    static constexpr quint64 currentSyncVersion() { return 2; }

    // The engine's dates are exact to the microsecond; the model stamps creation and modification
    // with whole milliseconds, cut down. An edit made just after a run's date, in the same
    // millisecond, would be stamped at or below that date and never counted as a change. Every
    // date the engine hands in is therefore moved to half a millisecond below the millisecond it
    // falls in, before it meets a stamp: each later stamp lies above it (an edit just before it in
    // that millisecond travels once more, which is harmless), and what a run floors to it never
    // does.
    static orv::Date modelDateForSyncDate(const orv::Date& syncDate);
    static OptionalDate modelDateForSyncDate(const OptionalDate& syncDate);

    const QStringList& syncEntityTypes() const { return m_syncEntityTypes; }
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_accountingContext; }
    const QString& cacheDirectory() const { return m_cacheDirectory; }
    ORVCAccountingTransactionTypeCache& transactionTypeCache() const { return *m_transactionTypeCache; }

    // ---- For the sync operation (each waits on the context's queue) ----
    // Types the document has never downloaded: with recorded versions those at version 0; a
    // document that synced before versions were kept has never downloaded "Tag",
    // "TransactionTypeV2", "Statement" and "LoanInfo". Empty without a sync token.
    QStringList syncEntityTypesNeverDownloaded();
    // Types at version 1, and "Transaction" at version 0. Empty without a sync token.
    QStringList syncEntityTypesNeedingReprocessing();

    // ---- Run-wide helpers for the handlers (on the context's queue only) ----
    ORVCAccountingSyncedDocumentRef syncDocument() const;
    // Suspends the account's running balances until the next commit (once, however often asked),
    // or, while a pull's processing holds them, until its end; anything but a primary account is
    // ignored.
    void registerAccountForEditingLineItems(const orv::ManagedObjectRef& account);
    void endEditingLineItemsInRegisteredAccounts();
    // Commits the adaptor's context (marking where the held accounts' balances stop being right)
    // and its parents, then lets go of every object but the held accounts.
    bool commitHeldSyncChanges(orv::Error* error);
    void letGoOfObjectsButHeldAccounts();
    void setCachedManagedObject(const orv::ManagedObjectRef& object, const ORVCSyncEntityReference& reference);
    orv::ManagedObjectRef cachedManagedObject(const ORVCSyncEntityReference& reference) const;

    // ---- Invocators and the identifier map (on the context's queue only) ----
    // Null for a type the adaptor does not serve. All are bound at the first call.
    ORVCAccountingSyncDataSourceAdaptorInvocatorRef invocatorForEntityType(const QString& type);
    // Records a pair; never fails.
    bool addEntityTypeMapping(const QString& type, const QString& remoteID, const QString& localID, orv::Error* error = nullptr);
    // The pairs of the remote ids (one fetch); with `includeAllRemoteIDs` every id without a pair
    // maps to itself, except one that is the local id of another requested id's pair (logged).
    IDMap mappingForEntityType(const QString& type, const QStringList& remoteIDs, bool includeAllRemoteIDs);
    // The local ids, in order; an id without a pair that is the local id of some pair is left out.
    QStringList localIDsForEntityType(const QString& type, const QStringList& remoteIDs);
    // The remote ids, in order; an id without a pair stays as it is.
    QStringList remoteIDsForEntityType(const QString& type, const QStringList& localIDs);
    // A row (local id = remote id) for every id without one; false at the first row not made.
    bool createSyncedHostedEntities(const QString& type, const QStringList& remoteIDs, orv::Error* error = nullptr);

    // ---- The engine's protocol ----
    std::optional<QStringList> fetchSyncEntityIDsAddedAfterDate(ORVCSyncEngine& engine, const QString& type, const OptionalDate& date,
                                                                orv::Error* error) override;
    std::optional<QStringList> fetchSyncEntityIDsModifiedAfterDate(ORVCSyncEngine& engine, const QString& type, const OptionalDate& date,
                                                                   orv::Error* error) override;
    std::optional<QStringList> fetchSyncEntityIDsDeletedAfterDate(ORVCSyncEngine& engine, const QString& type, const OptionalDate& date,
                                                                  orv::Error* error) override;
    std::optional<EntityMap> fetchSyncEntitiesWithIDs(ORVCSyncEngine& engine, const QStringList& entityIDs, const QString& type,
                                                      orv::Error* error) override;
    bool updateModelWithSyncEntities(ORVCSyncEngine& engine, const Entities& entities, const QString& type, bool create,
                                     const orv::Date& effectiveSyncDate, QStringList* updatedEntityIDs, QStringList* postProcessEntityIDs,
                                     orv::Error* error) override;
    bool postProcessModelWithSyncEntities(ORVCSyncEngine& engine, const Entities& entities, const QString& type,
                                          const orv::Date& effectiveSyncDate, orv::Error* error) override;
    bool deleteModelForSyncEntitiesWithIDs(ORVCSyncEngine& engine, const QStringList& entityIDs, const QString& type,
                                           const orv::Date& effectiveSyncDate, QStringList* rejectedEntityIDs, orv::Error* error) override;
    bool reprocessModelWithSyncEntities(ORVCSyncEngine& engine, const Entities& entities, const QString& type,
                                        const OptionalDate& effectiveSyncDate, orv::Error* error) override;
    bool beginSyncChanges(ORVCSyncEngine& engine, orv::Error* error) override;
    bool commitSyncChanges(ORVCSyncEngine& engine, orv::Error* error) override;
    // A pull's processing holds the running balances of the accounts it touches over all its
    // batches and recomputes them once, at its last commit; each commit before that leaves the
    // mark an interrupted pull is repaired from (the next processing starts by finding the
    // accounts whose line items lack balances and recomputing them with its own).
    bool willApplySyncChanges(ORVCSyncEngine& engine, orv::Error* error) override;
    bool willFinishSyncChanges(ORVCSyncEngine& engine, orv::Error* error) override;
    bool commitSyncCacheDirectory(ORVCSyncEngine& engine, orv::Error* error) override;
    bool storeData(ORVCSyncEngine& engine, const RecordMap& records, const QString& type, orv::Error* error) override;
    bool removeDataForSyncEntityIDs(ORVCSyncEngine& engine, const QStringList& entityIDs, const QString& type, orv::Error* error) override;
    std::optional<RecordMap> loadDataForSyncEntityIDs(ORVCSyncEngine& engine, const QStringList& entityIDs, const QString& type,
                                                      orv::Error* error) override;
    bool shouldReprocessSyncEntitiesOfType(ORVCSyncEngine& engine, const QString& type) override;
    void loadDataInBatchSize(ORVCSyncEngine& engine, int batchSize, const QString& type, const RecordBatchHandler& handler) override;

    // ---- "Currency": mapped; an incoming currency adopts an unpaired local one of its code ----
    bool isSyncCurrencyEntityMapped() { return true; }
    std::optional<QStringList> fetchSyncCurrencyEntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                        ORVCAccountingContext& context, orv::Error* error);
    std::optional<QStringList> fetchSyncCurrencyEntityIDsModifiedAfterDate(const Document& document, const OptionalDate& date,
                                                                           ORVCAccountingContext& context, orv::Error* error);
    std::optional<EntityMap> fetchSyncCurrencyEntitiesWithMappedIDs(const IDMap& map, const Document& document,
                                                                    ORVCAccountingContext& context, orv::Error* error);
    bool updateModelWithSyncCurrencyEntities(const Entities& entities, const IDMap& map, const Document& document, bool create,
                                             const orv::Date& effectiveSyncDate, ORVCAccountingContext& context, Entities* updated,
                                             QStringList* postProcessIDs, orv::Error* error);
    bool deleteModelForSyncCurrencyEntityIDs(const QStringList& localIDs, const Document& document, const orv::Date& effectiveSyncDate,
                                             ORVCAccountingContext& context, QStringList* rejectedIDs, orv::Error* error);
    // References to currencies carry the remote id of the currency's pair (its own id without one).
    std::optional<ORVCSyncEntityReference> currencyEntityReferenceForCurrencyID(const QString& localID, const Document& document) const;
    QString currencyIDForCurrencyEntityReference(const std::optional<ORVCSyncEntityReference>& reference, const Document& document) const;
    std::shared_ptr<ORVCAccountingCurrency> currencyForEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                                       const Document& document);

    // ---- "ExchangeRate": unmapped; only rates the user entered travel ----
    std::optional<QStringList> fetchSyncExchangeRateEntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                            ORVCAccountingContext& context, orv::Error* error);
    std::optional<QStringList> fetchSyncExchangeRateEntityIDsModifiedAfterDate(const Document& document, const OptionalDate& date,
                                                                               ORVCAccountingContext& context, orv::Error* error);
    std::optional<EntityMap> fetchSyncExchangeRateEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                                  ORVCAccountingContext& context, orv::Error* error);
    bool updateModelWithSyncExchangeRateEntities(const Entities& entities, const Document& document, bool create,
                                                 const orv::Date& effectiveSyncDate, ORVCAccountingContext& context, Entities* updated,
                                                 QStringList* postProcessIDs, orv::Error* error);
    bool deleteModelForSyncExchangeRateEntityIDs(const QStringList& ids, const Document& document, const orv::Date& effectiveSyncDate,
                                                 ORVCAccountingContext& context, QStringList* rejectedIDs, orv::Error* error);

    // ---- "Security": mapped; an incoming security adopts an unpaired local one of its CUSIP, or of
    // its symbol in the same currency ----
    bool isSyncSecurityEntityMapped() { return true; }
    std::optional<QStringList> fetchSyncSecurityEntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                        ORVCAccountingContext& context, orv::Error* error);
    std::optional<QStringList> fetchSyncSecurityEntityIDsModifiedAfterDate(const Document& document, const OptionalDate& date,
                                                                           ORVCAccountingContext& context, orv::Error* error);
    std::optional<EntityMap> fetchSyncSecurityEntitiesWithMappedIDs(const IDMap& map, const Document& document,
                                                                    ORVCAccountingContext& context, orv::Error* error);
    bool updateModelWithSyncSecurityEntities(const Entities& entities, const IDMap& map, const Document& document, bool create,
                                             const orv::Date& effectiveSyncDate, ORVCAccountingContext& context, Entities* updated,
                                             QStringList* postProcessIDs, orv::Error* error);
    bool deleteModelForSyncSecurityEntityIDs(const QStringList& localIDs, const Document& document, const orv::Date& effectiveSyncDate,
                                             ORVCAccountingContext& context, QStringList* rejectedIDs, orv::Error* error);
    // References to securities go through the identifier map, as those to currencies do.
    std::optional<ORVCSyncEntityReference> securityEntityReferenceForSecurityID(const QString& localID, const Document& document) const;
    QString securityIDForSecurityEntityReference(const std::optional<ORVCSyncEntityReference>& reference, const Document& document) const;
    // The model's codes and the record's, both ways.
    static quint64 syncSecurityTypeFromAccountingSecurityType(qint64 type);
    static qint64 accountingSecurityTypeFromSyncSecurityType(quint64 type);
    static quint64 syncSecurityRiskTypeFromAccountingSecurityRiskType(qint64 type);
    static qint64 accountingSecurityRiskTypeFromSyncSecurityRiskType(quint64 type);
    static qint64 syncSecurityPriceDataSourceFromAccountingSecurityPriceDataSource(qint64 source);
    static qint64 accountingSecurityPriceDataSourceFromSyncSecurityPriceDataSource(qint64 source);

    // ---- "TransactionTypeV2": mapped; an incoming type pairs with an unpaired local type of its
    // base type and name, or with the built-in type of its base type; none is ever deleted ----
    bool isSyncTransactionTypeV2EntityMapped() { return true; }
    std::optional<QStringList> fetchSyncTransactionTypeV2EntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                                 ORVCAccountingContext& context, orv::Error* error);
    std::optional<QStringList> fetchSyncTransactionTypeV2EntityIDsModifiedAfterDate(const Document& document, const OptionalDate& date,
                                                                                    ORVCAccountingContext& context, orv::Error* error);
    std::optional<EntityMap> fetchSyncTransactionTypeV2EntitiesWithMappedIDs(const IDMap& map, const Document& document,
                                                                             ORVCAccountingContext& context, orv::Error* error);
    bool updateModelWithSyncTransactionTypeV2Entities(const Entities& entities, const IDMap& map, const Document& document, bool create,
                                                      const orv::Date& effectiveSyncDate, ORVCAccountingContext& context, Entities* updated,
                                                      QStringList* postProcessIDs, orv::Error* error);
    bool deleteModelForSyncTransactionTypeV2EntityIDs(const QStringList& localIDs, const Document& document,
                                                      const orv::Date& effectiveSyncDate, ORVCAccountingContext& context,
                                                      QStringList* rejectedIDs, orv::Error* error);
    // The twenty known base types unchanged, anything else 0.
    static quint64 syncTransactionBaseTypeFromAccountingTransactionBaseType(qint64 baseType);
    static qint64 accountingTransactionBaseTypeFromSyncTransactionBaseType(quint64 baseType);
    std::optional<ORVCSyncEntityReference> transactionTypeEntityReferenceForTransactionTypeID(const QString& localID,
                                                                                              const Document& document) const;
    // The reference to the local object of a pair of the type: the pair's remote id, the local id
    // itself without a pair. Kept for the rest of a fetch while one is being built.
    ORVCSyncEntityReference pairedEntityReference(const QString& type, const QString& localID, const Document& document) const;
    QString transactionTypeIDForTransactionTypeEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                               const Document& document) const;
    std::shared_ptr<ORVCAccountingTransactionType>
    transactionTypeForEntityReference(const std::optional<ORVCSyncEntityReference>& reference, const Document& document);

    // ---- "Tag": mapped; an incoming tag adopts an unpaired local tag of its name ----
    bool isSyncTagEntityMapped() { return true; }
    std::optional<QStringList> fetchSyncTagEntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                   ORVCAccountingContext& context, orv::Error* error);
    std::optional<QStringList> fetchSyncTagEntityIDsModifiedAfterDate(const Document& document, const OptionalDate& date,
                                                                      ORVCAccountingContext& context, orv::Error* error);
    std::optional<EntityMap> fetchSyncTagEntitiesWithMappedIDs(const IDMap& map, const Document& document, ORVCAccountingContext& context,
                                                               orv::Error* error);
    bool updateModelWithSyncTagEntities(const Entities& entities, const IDMap& map, const Document& document, bool create,
                                        const orv::Date& effectiveSyncDate, ORVCAccountingContext& context, Entities* updated,
                                        QStringList* postProcessIDs, orv::Error* error);
    bool deleteModelForSyncTagEntityIDs(const QStringList& localIDs, const Document& document, const orv::Date& effectiveSyncDate,
                                        ORVCAccountingContext& context, QStringList* rejectedIDs, orv::Error* error);
    // References to tags (line items' tags) go through the identifier map, as those to currencies do.
    std::optional<ORVCSyncEntityReference> tagEntityReferenceForTagID(const QString& localID, const Document& document) const;
    QString tagIDForTagEntityReference(const std::optional<ORVCSyncEntityReference>& reference, const Document& document) const;
    std::shared_ptr<ORVCAccountingTag> tagForEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                             const Document& document);

    // ---- "Statement": unmapped; the wire's end date is one calendar day before the model's ----
    std::optional<QStringList> fetchSyncStatementEntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                         ORVCAccountingContext& context, orv::Error* error);
    std::optional<QStringList> fetchSyncStatementEntityIDsModifiedAfterDate(const Document& document, const OptionalDate& date,
                                                                            ORVCAccountingContext& context, orv::Error* error);
    std::optional<EntityMap> fetchSyncStatementEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                               ORVCAccountingContext& context, orv::Error* error);
    bool updateModelWithSyncStatementEntities(const Entities& entities, const Document& document, bool create,
                                              const orv::Date& effectiveSyncDate, ORVCAccountingContext& context, Entities* updated,
                                              QStringList* postProcessIDs, orv::Error* error);
    bool deleteModelForSyncStatementEntityIDs(const QStringList& ids, const Document& document, const orv::Date& effectiveSyncDate,
                                              ORVCAccountingContext& context, QStringList* rejectedIDs, orv::Error* error);
    QString statementIDForStatementEntityReference(const std::optional<ORVCSyncEntityReference>& reference, const Document& document) const;

    // ---- "Group": unmapped; items rebuilt, sub-groups wired to the group naming them ----
    std::optional<QStringList> fetchSyncGroupEntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                     ORVCAccountingContext& context, orv::Error* error);
    std::optional<QStringList> fetchSyncGroupEntityIDsModifiedAfterDate(const Document& document, const OptionalDate& date,
                                                                        ORVCAccountingContext& context, orv::Error* error);
    std::optional<EntityMap> fetchSyncGroupEntitiesWithIDs(const QStringList& ids, const Document& document, ORVCAccountingContext& context,
                                                           orv::Error* error);
    bool updateModelWithSyncGroupEntities(const Entities& entities, const Document& document, bool create,
                                          const orv::Date& effectiveSyncDate, ORVCAccountingContext& context, Entities* updated,
                                          QStringList* postProcessIDs, orv::Error* error);
    bool deleteModelForSyncGroupEntityIDs(const QStringList& ids, const Document& document, const orv::Date& effectiveSyncDate,
                                          ORVCAccountingContext& context, QStringList* rejectedIDs, orv::Error* error);

    // ---- "Account": unmapped; primary accounts and categories (equity never comes in) ----
    std::optional<QStringList> fetchSyncAccountEntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                       ORVCAccountingContext& context, orv::Error* error);
    std::optional<QStringList> fetchSyncAccountEntityIDsModifiedAfterDate(const Document& document, const OptionalDate& date,
                                                                          ORVCAccountingContext& context, orv::Error* error);
    std::optional<EntityMap> fetchSyncAccountEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                             ORVCAccountingContext& context, orv::Error* error);
    // A record that can never apply (no class, equity, a new account without its currency, a
    // creation refused) is skipped and logged; the batch goes on.
    bool updateModelWithSyncAccountEntities(const Entities& entities, const Document& document, bool create,
                                            const orv::Date& effectiveSyncDate, ORVCAccountingContext& context, Entities* updated,
                                            QStringList* postProcessIDs, orv::Error* error);
    bool deleteModelForSyncAccountEntityIDs(const QStringList& ids, const Document& document, const orv::Date& effectiveSyncDate,
                                            ORVCAccountingContext& context, QStringList* rejectedIDs, orv::Error* error);
    // The record's class (0: none) as a model class: a class the records carry gives itself, 0
    // the default, anything else (Student Loan included) the default with `unrecognized` set.
    static quint64 accountClassForSyncClass(quint64 syncClass, quint64 unrecognizedDefault, bool* unrecognized);
    // The class of a record's subtype when it carries no class; Checking for 0, 1 and the unknown.
    static quint64 accountClassForSyncSubtype(quint64 subtype, quint64 unrecognizedDefault);
    static quint64 syncClassForAccountClass(quint64 accountClass);
    static quint64 syncSubtypeForAccountClass(quint64 accountClass);
    std::shared_ptr<ORVCAccountingAccountBase> accountBaseForEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                                             const Document& document);

    // ---- "ReportV2": unmapped; the type is fixed at creation, a taken name numbered ----
    std::optional<QStringList> fetchSyncReportV2EntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                        ORVCAccountingContext& context, orv::Error* error);
    std::optional<QStringList> fetchSyncReportV2EntityIDsModifiedAfterDate(const Document& document, const OptionalDate& date,
                                                                           ORVCAccountingContext& context, orv::Error* error);
    std::optional<EntityMap> fetchSyncReportV2EntitiesWithIDs(const QStringList& ids, const Document& document,
                                                              ORVCAccountingContext& context, orv::Error* error);
    bool updateModelWithSyncReportV2Entities(const Entities& entities, const Document& document, bool create,
                                             const orv::Date& effectiveSyncDate, ORVCAccountingContext& context, Entities* updated,
                                             QStringList* postProcessIDs, orv::Error* error);
    bool deleteModelForSyncReportV2EntityIDs(const QStringList& ids, const Document& document, const orv::Date& effectiveSyncDate,
                                             ORVCAccountingContext& context, QStringList* rejectedIDs, orv::Error* error);
    std::optional<ORVCSyncEntityReference> reportEntityReferenceForID(const QString& id, const Document& document) const;
    QString reportIDForEntityReference(const std::optional<ORVCSyncEntityReference>& reference, const Document& document) const;

    // ---- Transactions: what transaction and template records share ----
    // The type's specification: its base type when it is one of the twenty and a reference to
    // it; null for any other base type.
    std::shared_ptr<ORVCSyncAccountingTransactionTypeSpecification>
    syncTransactionTypeFromAccountingTransactionType(const std::shared_ptr<ORVCAccountingTransactionType>& type,
                                                     const Document& document) const;
    // The referenced type; without a reference, the type of the base type and the name an older
    // peer gave; a type of another base type than the record names gives way to the first type
    // of that base type. Null when nothing fits.
    std::shared_ptr<ORVCAccountingTransactionType>
    accountingTransactionTypeFromSyncTransactionType(const std::shared_ptr<ORVCSyncAccountingTransactionTypeSpecification>& specification,
                                                     const Document& document);
    // Cash 1 ↔ 1; the model's transfer (2) and reinvest (3) are the record's 3 and 2; else 0.
    static quint64 syncSecurityDistributionTypeForAccountingSecurityDistributionType(qint64 type);
    static qint64 accountingSecurityDistributionTypeForSyncSecurityDistributionType(quint64 type);
    // 1 to 3 unchanged, anything else 0.
    static qint64 syncSecurityCostBasisMethodForAccountingSecurityCostBasisMethod(qint64 method);
    static qint64 accountingSecurityCostBasisMethodForSyncSecurityCostBasisMethod(qint64 method);
    std::optional<ORVCSyncEntityReference> transactionEntityReferenceForTransactionID(const QString& id, const Document& document) const;
    std::shared_ptr<ORVCAccountingTransaction> transactionForEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                                             const Document& document) const;

    // ---- "Transaction": records out. Only transactions with a line in a primary account and a
    // type of the twenty base types travel; one of a single line is padded to two (in the model
    // too). Lots travel only when the type closes a position and a cost-basis method is set. ----
    std::optional<QStringList> fetchSyncTransactionEntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                           ORVCAccountingContext& context, orv::Error* error);
    std::optional<QStringList> fetchSyncTransactionEntityIDsModifiedAfterDate(const Document& document, const OptionalDate& date,
                                                                              ORVCAccountingContext& context, orv::Error* error);
    std::optional<EntityMap> fetchSyncTransactionEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                                 ORVCAccountingContext& context, orv::Error* error);

    // Records in: each updates the live transaction of its id or makes one (the create flag is
    // not read). A record that can never apply (a new one whose type or currency is unknown, whose
    // lines are all in categories, or whose creation the model refuses) is skipped and logged;
    // amounts the model refuses are logged and the line keeps its own. Fails only when a line item
    // the record no longer lists cannot be deleted. A closing transaction with opening lots is
    // named (once per lot) for post-processing.
    bool updateModelWithSyncTransactionEntities(const Entities& entities, const Document& document, bool create,
                                                const orv::Date& effectiveSyncDate, ORVCAccountingContext& context, Entities* updated,
                                                QStringList* postProcessIDs, orv::Error* error);
    // Post-processing: the opening lots of the records named by the update, applied again once
    // every transaction of the pull is in.
    bool postProcessModelWithSyncTransactionEntities(const Entities& entities, const Document& document, const orv::Date& effectiveSyncDate,
                                                     ORVCAccountingContext& context, orv::Error* error);
    // Whether a line item that holds a source an incoming line item also carries gives it up (and
    // leaves its account): always, the incoming record being the newer word.
    bool shouldClearExistingLineItemWithSourceWhenSyncingWithDuplicateSource(const std::shared_ptr<ORVCAccountingLineItemSource>& held,
                                                                             const ORVCSyncAccountingLineItemSource& incoming,
                                                                             const ORVCSyncAccountingLineItem& line,
                                                                             const ORVCSyncAccountingTransaction& record) const;

    // Deletes the transactions and then their attachment files; a refused deletion is rejected.
    bool deleteModelForSyncTransactionEntityIDs(const QStringList& ids, const Document& document, const orv::Date& effectiveSyncDate,
                                                ORVCAccountingContext& context, QStringList* rejectedIDs, orv::Error* error);
    // From version 1 to 2: line items get the statements of their stored records that the first
    // version left out (a statement of the line item's own account only); dates stay.
    bool needsToReprocessTransactionEntitiesFromVersion(quint64 fromVersion, quint64 toVersion, const Document& document,
                                                        ORVCAccountingContext& context);
    bool reprocessModelWithSyncTransactionEntities(const Entities& entities, quint64 fromVersion, quint64 toVersion,
                                                   const Document& document, const OptionalDate& effectiveSyncDate,
                                                   ORVCAccountingContext& context, orv::Error* error);

    // References to accounts and categories ("Account", unmapped: the account's own id).
    std::optional<ORVCSyncEntityReference> accountEntityReferenceForAccountBaseID(const QString& localID, const Document& document) const;
    QString accountBaseIDForAccountEntityReference(const std::optional<ORVCSyncEntityReference>& reference, const Document& document) const;

    // ---- "TransactionTemplate": unmapped; a template with its line items (by position), import
    // rules and one schedule (patterns with their pending posts). Recurring transactions come into
    // being only from incoming schedules. ----
    std::optional<QStringList> fetchSyncTransactionTemplateEntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                                   ORVCAccountingContext& context, orv::Error* error);
    std::optional<QStringList> fetchSyncTransactionTemplateEntityIDsModifiedAfterDate(const Document& document, const OptionalDate& date,
                                                                                      ORVCAccountingContext& context, orv::Error* error);
    std::optional<EntityMap> fetchSyncTransactionTemplateEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                                         ORVCAccountingContext& context, orv::Error* error);
    // A template, selector or recurring transaction that cannot be made, or a selector of another
    // recurring transaction, is skipped and logged; only failed deletions of the store fail.
    bool updateModelWithSyncTransactionTemplateEntities(const Entities& entities, const Document& document, bool create,
                                                        const orv::Date& effectiveSyncDate, ORVCAccountingContext& context,
                                                        Entities* updated, QStringList* postProcessIDs, orv::Error* error);
    bool deleteModelForSyncTransactionTemplateEntityIDs(const QStringList& ids, const Document& document,
                                                        const orv::Date& effectiveSyncDate, ORVCAccountingContext& context,
                                                        QStringList* rejectedIDs, orv::Error* error);
    // 1 and 2 as they are, anything else 0 (both ways).
    static qint64 syncTransactionTemplateImportMatchAmountTypeForImportSourceAmountType(qint64 type);
    static qint64 importSourceAmountTypeForSyncTransactionTemplateImportMatchAmountType(qint64 type);
    // Validates the pending posts again and puts back the modification dates that moved.
    bool fixupRecuringTransaction(const std::shared_ptr<ORVCAccountingRecurringTransaction>& recurring, orv::Error* error);
    // References to recurring transactions (unmapped); a null id gives a reference without id.
    ORVCSyncEntityReference recurringTransactionEntityReferenceForRecurringTransactionID(const QString& id, const Document& document) const;
    QString recurringTransactionIDForRecurringTransactionEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                                         const Document& document) const;

    // ---- "RecurringTransaction": unmapped; only the reminder settings. One made in this run for
    // an incoming template is not sent until its own record arrives. ----
    std::optional<QStringList> fetchSyncRecurringTransactionEntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                                    ORVCAccountingContext& context, orv::Error* error);
    std::optional<QStringList> fetchSyncRecurringTransactionEntityIDsModifiedAfterDate(const Document& document, const OptionalDate& date,
                                                                                       ORVCAccountingContext& context, orv::Error* error);
    std::optional<EntityMap> fetchSyncRecurringTransactionEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                                          ORVCAccountingContext& context, orv::Error* error);
    bool updateModelWithSyncRecurringTransactionEntities(const Entities& entities, const Document& document, bool create,
                                                         const orv::Date& effectiveSyncDate, ORVCAccountingContext& context,
                                                         Entities* updated, QStringList* postProcessIDs, orv::Error* error);
    bool deleteModelForSyncRecurringTransactionEntityIDs(const QStringList& ids, const Document& document,
                                                         const orv::Date& effectiveSyncDate, ORVCAccountingContext& context,
                                                         QStringList* rejectedIDs, orv::Error* error);
    // The marks of recurring transactions made in this run for a foreign record.
    void forienSyncEntityDidCreateRecuringTransaction(const QString& recurringTransactionID);
    void removeForienSyncEntityDidCreateMarkerForRecuringTransactionWithID(const QString& recurringTransactionID);
    bool forienSyncEntityCreatedRecuringTransactionWithID(const QString& recurringTransactionID) const;

    // ---- "TransactionTemplateImportMatchExclusionList": the document's one list of excluded
    // import-rule expressions, under the singleton id. ----
    std::optional<QStringList> fetchSyncTransactionTemplateImportMatchExclusionListEntityIDsAddedAfterDate(const Document& document,
                                                                                                           const OptionalDate& date,
                                                                                                           ORVCAccountingContext& context,
                                                                                                           orv::Error* error);
    std::optional<QStringList>
    fetchSyncTransactionTemplateImportMatchExclusionListEntityIDsModifiedAfterDate(const Document& document, const OptionalDate& date,
                                                                                   ORVCAccountingContext& context, orv::Error* error);
    std::optional<EntityMap> fetchSyncTransactionTemplateImportMatchExclusionListEntitiesWithIDs(const QStringList& ids,
                                                                                                 const Document& document,
                                                                                                 ORVCAccountingContext& context,
                                                                                                 orv::Error* error);
    bool updateModelWithSyncTransactionTemplateImportMatchExclusionListEntities(const Entities& entities, const Document& document,
                                                                                bool create, const orv::Date& effectiveSyncDate,
                                                                                ORVCAccountingContext& context, Entities* updated,
                                                                                QStringList* postProcessIDs, orv::Error* error);
    bool deleteModelForSyncTransactionTemplateImportMatchExclusionListEntityIDs(const QStringList& ids, const Document& document,
                                                                                const orv::Date& effectiveSyncDate,
                                                                                ORVCAccountingContext& context, QStringList* rejectedIDs,
                                                                                orv::Error* error);

    // ---- "LoanInfo": mapped; an incoming record adopts the loan information of its loan account ----
    bool isSyncLoanInfoEntityMapped() { return true; }
    std::optional<QStringList> fetchSyncLoanInfoEntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                        ORVCAccountingContext& context, orv::Error* error);
    std::optional<QStringList> fetchSyncLoanInfoEntityIDsModifiedAfterDate(const Document& document, const OptionalDate& date,
                                                                           ORVCAccountingContext& context, orv::Error* error);
    std::optional<EntityMap> fetchSyncLoanInfoEntitiesWithMappedIDs(const IDMap& map, const Document& document,
                                                                    ORVCAccountingContext& context, orv::Error* error);
    // A record whose loan account is not in the document, or whose information cannot be made, is
    // skipped and logged.
    bool updateModelWithSyncLoanInfoEntities(const Entities& entities, const IDMap& map, const Document& document, bool create,
                                             const orv::Date& effectiveSyncDate, ORVCAccountingContext& context, Entities* updated,
                                             QStringList* postProcessIDs, orv::Error* error);
    bool deleteModelForSyncLoanInfoEntityIDs(const QStringList& localIDs, const Document& document, const orv::Date& effectiveSyncDate,
                                             ORVCAccountingContext& context, QStringList* rejectedIDs, orv::Error* error);

    // ---- "AccountConnectionInfo": unmapped; the online connection of a primary account (direct
    // access or OFX). The account and routing numbers travel plain inside the enciphered record;
    // the import model enciphers them again. ----
    // Nothing, with the model's error 1027, when a connection has no id.
    std::optional<QStringList> fetchSyncAccountConnectionInfoEntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                                     ORVCAccountingContext& context, orv::Error* error);
    std::optional<QStringList> fetchSyncAccountConnectionInfoEntityIDsModifiedAfterDate(const Document& document, const OptionalDate& date,
                                                                                        ORVCAccountingContext& context, orv::Error* error);
    std::optional<EntityMap> fetchSyncAccountConnectionInfoEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                                           ORVCAccountingContext& context, orv::Error* error);
    // A record the model's setter refuses or cannot insert is skipped and logged by id.
    bool updateModelWithSyncAccountConnectionInfoEntities(const Entities& entities, const Document& document, bool create,
                                                          const orv::Date& effectiveSyncDate, ORVCAccountingContext& context,
                                                          Entities* updated, QStringList* postProcessIDs, orv::Error* error);
    // The account's transactions lose the connection's sources and keep their modification dates.
    bool deleteModelForSyncAccountConnectionInfoEntityIDs(const QStringList& ids, const Document& document,
                                                          const orv::Date& effectiveSyncDate, ORVCAccountingContext& context,
                                                          QStringList* rejectedIDs, orv::Error* error);

    // ---- "Budget": unmapped; name (checked), the four account sets and the cash-flow part;
    // currency and fiscal boundary only when the budget is made. Every record of the type is a
    // budget record (goals do not travel). ----
    std::optional<QStringList> fetchSyncBudgetEntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                      ORVCAccountingContext& context, orv::Error* error);
    std::optional<QStringList> fetchSyncBudgetEntityIDsModifiedAfterDate(const Document& document, const OptionalDate& date,
                                                                         ORVCAccountingContext& context, orv::Error* error);
    std::optional<EntityMap> fetchSyncBudgetEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                            ORVCAccountingContext& context, orv::Error* error);
    // A refused name is logged and goes back corrected; an insertion refused is skipped and logged.
    bool updateModelWithSyncBudgetEntities(const Entities& entities, const Document& document, bool create,
                                           const orv::Date& effectiveSyncDate, ORVCAccountingContext& context, Entities* updated,
                                           QStringList* postProcessIDs, orv::Error* error);
    bool deleteModelForSyncBudgetEntityIDs(const QStringList& ids, const Document& document, const orv::Date& effectiveSyncDate,
                                           ORVCAccountingContext& context, QStringList* rejectedIDs, orv::Error* error);
    std::optional<ORVCSyncEntityReference> budgetEntityReferenceForBudgetID(const QString& id, const Document& document) const;
    QString budgetIDForBudgetEntityReference(const std::optional<ORVCSyncEntityReference>& reference, const Document& document) const;
    std::shared_ptr<ORVCAccountingBudget> budgetForEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                                   const Document& document);
    // Account ids to "Account" references and back (references of other types are dropped).
    ORVCSyncSet syncAccountEntityRefsFromAccountIDs(const QSet<QString>& accountIDs) const;
    QSet<QString> accountIDsFromSyncAccountEntityRefs(const ORVCSyncSet& references) const;

    // ---- "BudgetItem": unmapped; kept in place, moved, or replacing a conflicting item. Irregular
    // monthly amounts travel as a list; other irregular amounts as their rounded average. ----
    std::optional<QStringList> fetchSyncBudgetItemEntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                          ORVCAccountingContext& context, orv::Error* error);
    std::optional<QStringList> fetchSyncBudgetItemEntityIDsModifiedAfterDate(const Document& document, const OptionalDate& date,
                                                                             ORVCAccountingContext& context, orv::Error* error);
    std::optional<EntityMap> fetchSyncBudgetItemEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                                ORVCAccountingContext& context, orv::Error* error);
    // An item with an empty id or whose budget is not in the document is skipped and logged.
    bool updateModelWithSyncBudgetItemEntities(const Entities& entities, const Document& document, bool create,
                                               const orv::Date& effectiveSyncDate, ORVCAccountingContext& context, Entities* updated,
                                               QStringList* postProcessIDs, orv::Error* error);
    bool deleteModelForSyncBudgetItemEntityIDs(const QStringList& ids, const Document& document, const orv::Date& effectiveSyncDate,
                                               ORVCAccountingContext& context, QStringList* rejectedIDs, orv::Error* error);

    // ---- "BudgetCashFlowCategory": unmapped; the envelopes of a budget's cash flow ----
    std::optional<QStringList> fetchSyncBudgetCashFlowCategoryEntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                                      ORVCAccountingContext& context, orv::Error* error);
    std::optional<QStringList> fetchSyncBudgetCashFlowCategoryEntityIDsModifiedAfterDate(const Document& document, const OptionalDate& date,
                                                                                         ORVCAccountingContext& context, orv::Error* error);
    std::optional<EntityMap> fetchSyncBudgetCashFlowCategoryEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                                            ORVCAccountingContext& context, orv::Error* error);
    // With the create flag a budget without a cash-flow part gets one; an envelope whose budget,
    // cash-flow part or account is missing is skipped and logged.
    bool updateModelWithSyncBudgetCashFlowCategoryEntities(const Entities& entities, const Document& document, bool create,
                                                           const orv::Date& effectiveSyncDate, ORVCAccountingContext& context,
                                                           Entities* updated, QStringList* postProcessIDs, orv::Error* error);
    bool deleteModelForSyncBudgetCashFlowCategoryEntityIDs(const QStringList& ids, const Document& document,
                                                           const orv::Date& effectiveSyncDate, ORVCAccountingContext& context,
                                                           QStringList* rejectedIDs, orv::Error* error);
    std::optional<ORVCSyncEntityReference> cashFlowCategoryEntityReferenceForID(const QString& id, const Document& document) const;
    QString cashFlowCategoryIDForEntityReference(const std::optional<ORVCSyncEntityReference>& reference, const Document& document) const;
    std::shared_ptr<ORVCAccountingCashFlowEnvelope>
    cashFlowCategoryForEntityReference(const std::optional<ORVCSyncEntityReference>& reference, const Document& document);

    // ---- "BudgetCashFlowTransaction": unmapped; movements between envelopes, lines by id ----
    std::optional<QStringList> fetchSyncBudgetCashFlowTransactionEntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                                         ORVCAccountingContext& context, orv::Error* error);
    std::optional<QStringList> fetchSyncBudgetCashFlowTransactionEntityIDsModifiedAfterDate(const Document& document,
                                                                                            const OptionalDate& date,
                                                                                            ORVCAccountingContext& context,
                                                                                            orv::Error* error);
    std::optional<EntityMap> fetchSyncBudgetCashFlowTransactionEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                                               ORVCAccountingContext& context, orv::Error* error);
    bool updateModelWithSyncBudgetCashFlowTransactionEntities(const Entities& entities, const Document& document, bool create,
                                                              const orv::Date& effectiveSyncDate, ORVCAccountingContext& context,
                                                              Entities* updated, QStringList* postProcessIDs, orv::Error* error);
    bool deleteModelForSyncBudgetCashFlowTransactionEntityIDs(const QStringList& ids, const Document& document,
                                                              const orv::Date& effectiveSyncDate, ORVCAccountingContext& context,
                                                              QStringList* rejectedIDs, orv::Error* error);
    std::optional<ORVCSyncEntityReference> cashFlowTransactionEntityReferenceForID(const QString& id, const Document& document) const;
    QString cashFlowTransactionIDForEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                    const Document& document) const;

    // The record-type handlers' operations by name (see ORVCAccountingSyncHandlerMethods.h). A
    // subclass may extend the table with operations of its own.
    virtual const ORVCAccountingSyncHandler::Table& handlerTable() const;

protected:
    ORVCAccountingSyncDataSourceAdaptor(const QStringList& syncEntityTypes, std::shared_ptr<ORVCAccountingContext> accountingContext,
                                        const QString& cacheDirectory);
    // Runs the block on the context's queue and waits.
    void performAndWait(const std::function<void()>& block) const;

private:
    std::shared_ptr<ORVCSyncAccountingTransactionTemplate> transactionTemplateRecord(ORVCAccountingTransactionTemplate& transactionTemplate,
                                                                                     const Document& document,
                                                                                     ORVCAccountingContext& context);
    // One incoming template; false only for a failure of the store (a deletion refused).
    bool applyTransactionTemplateRecord(const ORVCSyncAccountingTransactionTemplate& record, const Document& document,
                                        const orv::Date& effectiveSyncDate, ORVCAccountingContext& context,
                                        QList<std::shared_ptr<ORVCAccountingRecurringTransaction>>& fixups, orv::Error* error);
    std::shared_ptr<ORVCSyncAccountingLineItem> lineItemRecord(const ORVCAccountingLineItem& lineItem, bool closesPosition,
                                                               const Document& document) const;
    std::shared_ptr<ORVCSyncAccountingSecurityLineItem> securityLineItemRecord(const ORVCAccountingSecurityLineItem& security,
                                                                               bool closesPosition, const Document& document) const;
    // The record of a transaction that travels (padded to two lines), else null; with `toSend`
    // false, the record of any transaction as it stands (its own state, kept to be put back).
    std::shared_ptr<ORVCSyncAccountingTransaction> transactionRecord(ORVCAccountingTransaction& transaction, const Document& document,
                                                                     bool toSend = true) const;
    // One incoming transaction record; false only when a surplus line item cannot be deleted.
    // With `restoringFloor` the record is the transaction's own earlier state, put back after the
    // model refused an incoming record's amounts (dates floored to the given one).
    bool applyTransactionRecord(const ORVCSyncAccountingTransaction& record, std::shared_ptr<ORVCAccountingTransaction> transaction,
                                const Document& document, const orv::Date& effectiveSyncDate, ORVCAccountingContext& context,
                                ORVCAccountingLineItemSourceCache& sourceCache, QStringList& postProcessIDs, orv::Error* error,
                                const std::optional<orv::Date>& restoringFloor = std::nullopt);
    // False when the model refused the line's amounts.
    bool applyLineItemRecord(const ORVCSyncAccountingTransaction& record, const ORVCSyncAccountingLineItem& line,
                             const std::shared_ptr<ORVCAccountingLineItem>& lineItem, ORVCAccountingTransaction& transaction,
                             const Document& document, ORVCAccountingContext& context, ORVCAccountingLineItemSourceCache& sourceCache,
                             QStringList& postProcessIDs);
    void applySecurityLineItemRecord(const ORVCSyncAccountingTransaction& record, const ORVCSyncAccountingSecurityLineItem& securityRecord,
                                     ORVCAccountingLineItem& lineItem, ORVCAccountingTransaction& transaction, const Document& document,
                                     ORVCAccountingContext& context, QStringList& postProcessIDs);
    void applyLineItemSourceRecords(const ORVCSyncAccountingTransaction& record, const ORVCSyncAccountingLineItem& line,
                                    const std::shared_ptr<ORVCAccountingLineItem>& lineItem,
                                    ORVCAccountingLineItemSourceCache& sourceCache);
    // The two paths of an incoming account record; false only for a failure of the store.
    bool applyPrimaryAccountRecord(ORVCSyncAccountingAccount& record, ORVCAccountClass accountClass, bool recordHasClass,
                                   const Document& document, const orv::Date& effectiveSyncDate, ORVCAccountingContext& context,
                                   bool* corrected, orv::Error* error);
    bool applyCategoryRecord(ORVCSyncAccountingAccount& record, ORVCAccountClass accountClass, bool recordHasClass,
                             const Document& document, const orv::Date& effectiveSyncDate, ORVCAccountingContext& context, bool* corrected,
                             orv::Error* error);

    const QStringList m_syncEntityTypes;
    const std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    const QString m_cacheDirectory;
    std::unique_ptr<ORVCAccountingTransactionTypeCache> m_transactionTypeCache;
    // Only touched on the context's queue.
    std::optional<QHash<QString, ORVCAccountingSyncDataSourceAdaptorInvocatorRef>> m_invocators;
    QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> m_accountsEditingLineItems;
    QHash<ORVCSyncEntityReference, orv::ManagedObjectRef> m_cachedManagedObjects;
    QSet<QString> m_forienCreatedRecuringTransactionIDs;
    // While the records of one fetch are built, or a batch of another type than currencies and
    // transaction types is applied: the references of the currencies' and transaction types'
    // pairs already looked up (type and local id, joined by a new line). A transaction record
    // names its currency and its type, and every lookup was a store fetch; those pairs do not
    // change meanwhile.
    mutable std::optional<QHash<QString, ORVCSyncEntityReference>> m_pairReferencesOfFetch;
    // Between the engine's beginSyncChanges and commitSyncChanges (a batch of model changes).
    bool m_changesOpen = false;
    // Between willApplySyncChanges and willFinishSyncChanges: commits keep the registered
    // accounts editing (their balances marked) instead of recomputing them.
    bool m_holdsRunningBalances = false;
    // From willApplySyncChanges to the end of the pull's last commit: the store behind the
    // context takes the pull's many small saves as one bulk write (fewer checkpoints).
    std::shared_ptr<orv::PersistentStoreCoordinator> m_bulkWritingCoordinator;
    void beginBulkWriting();
    void endBulkWriting();
    // The document's own record of held balances (its store's metadata): set before a pull's
    // first held commit, cleared once its last commit recomputed them. While the record says
    // none are held, the next pull need not search every account for a stopped pull's marks.
    bool m_recordsHeldBalances = false;
    std::optional<bool> storedHeldBalancesRecord() const;
    bool storeHeldBalancesRecord(bool held, orv::Error* error);
};

using ORVCAccountingSyncDataSourceAdaptorRef = std::shared_ptr<ORVCAccountingSyncDataSourceAdaptor>;
