#pragma once
// The accounting model's programming interface. One accounting context wraps one managed-object
// context of the document's object store and carries what the model needs beside it: the data
// store, the context extensions of the data-store extensions, the parent of a child context, a
// calendar, a cache of transaction types and the staged changes of the store attributes.
//
// Root contexts sit on the engine's coordinator; child contexts sit on another accounting
// context's managed-object context and commit into it. All reading and changing of model objects
// happens inside performBlock / performBlockAndWait. Contexts are made by the data store
// (makeNewAccountingContextForManagedObjectContext), which adds the context extensions and
// attaches a child to its parent.
//
// Notifications (default centre, sender this context unless stated):
// - ORVCAccountingContextDidChangeNotification: objects of the wrapped context changed (user
//   information as the store gives it); also, without user information, after a reset because
//   the store is being removed.
// - ORVCAccountingContextAttributesWillSaveNotification / ...DidSaveNotification: around a commit
//   of staged store attributes (did-save also after a failed one).
// - ORVCAccountingContextAttributesDidChangeNotification (sender the parent): a child's staged
//   attributes reached the parent's staging.

#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/Error.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingCategory;
class ORVCAccountingCurrency;
class ORVCAccountingOrganization;
class ORVCAccountingPrimaryAccount;

class ORVCAccountingDataStore;
class ORVCAccountingEngine;

inline const QString ORVCAccountingContextDidChangeNotification = QStringLiteral("ORVCAccountingContextDidChangeNotification");
inline const QString ORVCAccountingContextAttributesWillSaveNotification =
    QStringLiteral("ORVCAccountingContextAttributesWillSaveNotification");
inline const QString ORVCAccountingContextAttributesDidSaveNotification =
    QStringLiteral("ORVCAccountingContextAttributesDidSaveNotification");
inline const QString ORVCAccountingContextAttributesDidChangeNotification =
    QStringLiteral("ORVCAccountingContextAttributesDidChangeNotification");
// The store attribute holding the transaction data start date.
inline const QString ORVCAccountingValidDataStartDateKey = QStringLiteral("ORVValidDataStartDate");

class ORV_ACCOUNTING_EXPORT ORVCAccountingContext : public std::enable_shared_from_this<ORVCAccountingContext> {
public:
    using ShouldDeleteSelector = std::function<bool(ORVCAccountingContextExtension&, const QString& uniqueId, orv::Error* error)>;
    using NoticeSelector = std::function<void(ORVCAccountingContextExtension&, const QString& uniqueId)>;
    using CommitCompletion = std::function<void(bool success, const orv::Error& error)>;

    // Registers the new context for its managed-object context, gives that context the overwrite
    // merge policy and starts observing its changes and its coordinator's store removals.
    static std::shared_ptr<ORVCAccountingContext> create(std::shared_ptr<ORVCAccountingDataStore> dataStore,
                                                         std::shared_ptr<orv::ManagedObjectContext> context);
    ~ORVCAccountingContext();
    ORVCAccountingContext(const ORVCAccountingContext&) = delete;
    ORVCAccountingContext& operator=(const ORVCAccountingContext&) = delete;

    // ---- Registry: managed-object context → accounting context (safe from any thread) ----
    static std::shared_ptr<ORVCAccountingContext> findAccountingContextForManagedObjectContext(const orv::ManagedObjectContext& context);
    static std::shared_ptr<ORVCAccountingContext> accountingContextForManagedObjectContext(const orv::ManagedObjectContext& context);
    static void addAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context);
    static void removeAccountingContext(const ORVCAccountingContext& context);

    // ---- Fields ----
    // The effective state: the own flag; else writable for a child; else the data store's.
    bool readonly() const;
    void setReadonly(bool readonly) { m_readonly = readonly; }
    const std::shared_ptr<orv::ManagedObjectContext>& managedObjectContext() const { return m_managedObjectContext; }
    std::shared_ptr<ORVCAccountingContext> parentAccountingContext() const;
    const std::shared_ptr<ORVCAccountingDataStore>& dataStore() const { return m_dataStore; }
    // Gregorian, in the user's locale; made on first use.
    orv::Calendar contextCalendar();
    void setContextCalendar(const orv::Calendar& calendar);
    // The engine that made this context, while it lives. The context does not keep it alive:
    // operations still queued at close hold their contexts, and must not hold the document.
    std::shared_ptr<ORVCAccountingEngine> accountingEngine() const;
    void setAccountingEngine(const std::shared_ptr<ORVCAccountingEngine>& engine);

    bool deferObtainingPermanentIDs() const;
    void setDeferObtainingPermanentIDs(bool defer);
    bool useQuickButOccasionallyIncorrectSorting() const;
    void setUseQuickButOccasionallyIncorrectSorting(bool quick);

    // ---- Children ----
    // Null (with the data store's reason) when the data store makes no context.
    [[nodiscard]] std::shared_ptr<ORVCAccountingContext> makeNewChildContextWithConcurrencyType(orv::ConcurrencyType type,
                                                                                                orv::Error* error = nullptr);
    void attachChildContext(const std::shared_ptr<ORVCAccountingContext>& child);
    void detachChildContext(const std::shared_ptr<ORVCAccountingContext>& child);

    // ---- Context extensions ----
    // Replaces an extension of the same identifier and points the extension back at this context.
    void addContextExtension(const ORVCAccountingContextExtensionRef& extension);
    ORVCAccountingContextExtensionRef contextExtensionWithIdentifier(const QString& identifier) const;
    QList<ORVCAccountingContextExtensionRef> contextExtensions() const;

    // ---- Running work on the context's queue ----
    void performBlock(std::function<void()> block);
    void performBlockAndWait(const std::function<void()>& block);

    // ---- Changes (may be called from any thread; they wait on the context's queue) ----
    bool hasChanges() const;
    // Writes the changes (a root into the store, a child into its parent) and then the staged
    // store attributes. Read-only contexts refuse with Cocoa error 513; changes waiting for a
    // store that is not there fail with NSPersistentStoreSaveError and stay in the context.
    [[nodiscard]] bool commitChanges(orv::Error* error = nullptr);
    [[nodiscard]] bool commitChangesAndWait(orv::Error* error = nullptr) { return commitChanges(error); }
    // Commits, then runs the completion: at once on failure; on success on this context's queue
    // after the parent (or the coordinator) has finished what was queued before. Returns after
    // the completion has run.
    void commitChangesAndContinue(const CommitCompletion& completion);
    void discardChanges();
    // A cancelled child's end: its changes and staged store attributes dropped, and its parent
    // (if any) no longer named as such. The parent keeps nothing the child had not committed.
    void discardChangesAndDetachFromParent();
    // Drops only the staged store attributes: the model's changes, and the undo history that
    // records them, stay.
    void discardStagedStoreAttributes();

    // ---- Store attributes ----
    QVariantMap storeAttributes() const;
    QSet<QString> storeAttributesToRemove() const;
    // The attributes as this context sees them: its ancestors' view (or the stored ones for a
    // root) with this context's staged changes laid over.
    QVariantMap fetchStoreAttributes();
    // Stages additions; values that are not property-list values are refused by a soft check.
    void addStoreAttributes(const QVariantMap& attributes);
    void removeStoreAttributesForKeys(const QSet<QString>& keys);
    [[nodiscard]] bool commitStoreAttributes(orv::Error* error = nullptr);
    void setTransactionDataStartDate(const std::optional<orv::Date>& date);
    std::optional<orv::Date> transactionDataStartDate();

    // ---- Lookups (call on the context's queue) ----
    // The object of the entity with the unique id, or null (also for an empty id).
    orv::ManagedObjectRef managedObjectForId(const QString& uniqueId, const QString& entityName);
    QHash<QString, orv::ManagedObjectRef> managedObjectsForIds(const QStringList& uniqueIds, const QString& entityName);
    // The objects found, in the order of the ids; `unresolvedIds` receives the ids not found.
    QList<orv::ManagedObjectRef> managedObjectsForIdsInOrder(const QStringList& uniqueIds, const QString& entityName,
                                                             QStringList* unresolvedIds = nullptr);
    // Through the context's cache; an id without a type is not remembered.
    orv::ManagedObjectRef transactionTypeForID(const QString& uniqueId);

    // ---- Accounts, categories, currencies and organizations (call on the context's queue;
    // defined beside the entities in Model/Accounts) ----
    std::shared_ptr<ORVCAccountingAccountBase> accountBaseForId(const QString& uniqueId);
    std::shared_ptr<ORVCAccountingPrimaryAccount> primaryAccountForId(const QString& uniqueId);
    std::shared_ptr<ORVCAccountingCategory> categoryForId(const QString& uniqueId);
    std::shared_ptr<ORVCAccountingCurrency> currencyForId(const QString& uniqueId);
    // The accounts found, in the order of the ids; `unresolvedIds` receives the others.
    QList<std::shared_ptr<ORVCAccountingAccountBase>> accountBasesForIDs(const QStringList& uniqueIds,
                                                                         QStringList* unresolvedIds = nullptr);
    std::shared_ptr<ORVCAccountingCategory> categoryForName(const QString& name, const std::shared_ptr<ORVCAccountingAccountBase>& parent);
    std::shared_ptr<ORVCAccountingCategory> categoryForFullName(const QString& fullName);
    std::shared_ptr<ORVCAccountingPrimaryAccount> primaryAccountForName(const QString& name);
    QList<std::shared_ptr<ORVCAccountingAccountBase>> accountBasesForAccountClasses(const QList<quint64>& classes);
    // The top-level categories by name; the whole tree depth first (each category followed by
    // its descendants, children by name). Categories have no active state.
    QList<std::shared_ptr<ORVCAccountingCategory>> allTopLevelCategories();
    QList<std::shared_ptr<ORVCAccountingCategory>> orderedActiveTopLevelCategories();
    QList<std::shared_ptr<ORVCAccountingCategory>> orderedAllCategories();
    QList<std::shared_ptr<ORVCAccountingCategory>> orderedActiveCategories();
    void addChildrenForCategory(const ORVCAccountingCategory& category, QList<std::shared_ptr<ORVCAccountingCategory>>& list);
    // Primary accounts by name (active: without hidden ones); destinations are the category
    // tree followed by those.
    QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> orderedAllSourceAccounts();
    QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> orderedActiveSourceAccounts();
    // Every primary account, hidden ones included, in no particular order (for callers that sort).
    QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> allSourceAccounts();
    QList<std::shared_ptr<ORVCAccountingAccountBase>> orderedAllDestinationAccounts();
    QList<std::shared_ptr<ORVCAccountingAccountBase>> orderedActiveDestinationAccounts();
    // Reporting defaults: source accounts without property assets and loans (expenses), all
    // (assets); destinations less the given accounts.
    QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> defaultSourceAccountsForExpenseReporting();
    QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> defaultSourceAccountsForAssetReporting();
    QList<std::shared_ptr<ORVCAccountingAccountBase>> defaultDestinationAccountsForExpenseReportingWithSourceAccounts(
        const QList<std::shared_ptr<ORVCAccountingAccountBase>>& sourceAccounts);
    QList<std::shared_ptr<ORVCAccountingAccountBase>>
    defaultDestinationAccountsForAssetReportingWithSourceAccounts(const QList<std::shared_ptr<ORVCAccountingAccountBase>>& sourceAccounts);
    [[nodiscard]] std::shared_ptr<ORVCAccountingPrimaryAccount>
    insertNewPrimaryAccountOfClass(quint64 accountClass, const QString& name, const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                   bool fixupIfNeeded, const QString& uniqueId, orv::Error* error = nullptr);
    [[nodiscard]] std::shared_ptr<ORVCAccountingCategory>
    insertNewCategoryWithName(const QString& name, bool expense, const std::shared_ptr<ORVCAccountingAccountBase>& parent,
                              bool fixupIfNeeded, const QString& uniqueId, orv::Error* error = nullptr);
    // The category a full name names below the parent, creating what is missing: the last
    // component always, intermediate ones with createIntermediates (else error 1002). A taken
    // id fails with 1017 first. Categories made before a failure stay.
    [[nodiscard]] std::shared_ptr<ORVCAccountingCategory>
    insertNewCategoryWithFullName(const QString& fullName, const std::shared_ptr<ORVCAccountingAccountBase>& parent, bool fixupName,
                                  bool expense, bool createIntermediates, const QString& uniqueId, orv::Error* error = nullptr);
    QList<std::shared_ptr<ORVCAccountingCurrency>> orderedActiveCurrencies();
    [[nodiscard]] std::shared_ptr<ORVCAccountingCurrency> insertNewCurrency(const QString& code, const QString& name, bool fixupIfNeeded,
                                                                            const QString& symbol, const QString& uniqueId,
                                                                            orv::Error* error = nullptr);
    // The currency of the ISO code; with create a missing one is inserted, named and marked
    // with what the user's locale calls the code, or the code itself when the locale knows none.
    std::shared_ptr<ORVCAccountingCurrency> currencyForCurrencyCode(const QString& code, bool create);
    QList<std::shared_ptr<ORVCAccountingOrganization>> orderedOrganizations();
    std::shared_ptr<ORVCAccountingOrganization> organizationForName(const QString& name);
    std::shared_ptr<ORVCAccountingOrganization> insertNewOrganization(const QString& name, const std::optional<QUrl>& homeSiteURL,
                                                                      orv::Error* error = nullptr);

    // ---- Deletion protocol (call on the context's queue) ----
    // Asks every extension; true when none refused. The error: none, the one refusal's error, or
    // Cocoa error 1560 holding every refusal's error.
    [[nodiscard]] bool contextExtensionsPreformShouldDeleteSelector(const ShouldDeleteSelector& selector, const QString& uniqueId,
                                                                    orv::Error* error = nullptr);
    void contextExtensionsPreformSelector(const NoticeSelector& selector, const QString& uniqueId);
    void didChangeAccount(const orv::ManagedObject& account, qint64 fromClass, qint64 toClass);
    // The deletion of an object that extensions may refuse: asks `shouldDelete`; when nobody
    // refuses, tells `willDelete`, runs `deleteWork` (default: deletes the object), tells
    // `didDelete`. A refusal touches nothing and sends no notice.
    [[nodiscard]] bool deleteObjectAskingExtensions(const orv::ManagedObjectRef& object, const ShouldDeleteSelector& shouldDelete,
                                                    const NoticeSelector& willDelete, const NoticeSelector& didDelete,
                                                    orv::Error* error = nullptr, const std::function<void()>& deleteWork = {});
    // Deletes every transaction straight from the store's context, committing after every
    // thousandth deletion and at the end. Any thread. Answers the first failure; deletions go on
    // after a failed intermediate commit.
    [[nodiscard]] bool deleteAllTransactionsForSync(orv::Error* error = nullptr);
    // The document's integrity check: transactions without a date, share counts beyond six
    // places, then every extension's own check. Changes only with fix; never commits.
    bool verifyDatabaseIntegrityFix(bool fix);

    // ---- What other parts of the model keep per context ----
    // A number that changes whenever the tree of accounts may have changed: an account inserted
    // or deleted, its name, parent, class or hidden state set, or the context's objects refreshed,
    // merged or reset. Caches built from the accounts compare it to tell whether they are current.
    quint64 accountTreeGeneration() const { return m_accountTreeGeneration.load(); }
    void noteAccountTreeChanged() { ++m_accountTreeGeneration; }
    // Objects kept under a key for the context's life (the category descriptor search keeps its
    // folded names here); null when none.
    std::shared_ptr<void> attachedObject(const QString& key) const;
    void setAttachedObject(const QString& key, std::shared_ptr<void> object);

private:
    ORVCAccountingContext(std::shared_ptr<ORVCAccountingDataStore> dataStore, std::shared_ptr<orv::ManagedObjectContext> context);
    void startObserving();
    void objectsInContextDidChange(const orv::ContextNotification& notification);
    void persistentStoreCoordinatorWillRemoveStore();
    [[nodiscard]] bool saveManagedObjectContext(orv::Error* error);
    void postNotification(const QString& name, const ORVCAccountingContext* sender, const QVariantMap& userInfo = {}) const;

    const std::shared_ptr<ORVCAccountingDataStore> m_dataStore;
    const std::shared_ptr<orv::ManagedObjectContext> m_managedObjectContext;
    std::atomic<bool> m_readonly{false};

    mutable std::mutex m_mutex; // guards the fields below
    std::shared_ptr<ORVCAccountingContext> m_parentAccountingContext;
    std::weak_ptr<ORVCAccountingEngine> m_accountingEngine;
    std::optional<orv::Calendar> m_contextCalendar;
    QHash<QString, ORVCAccountingContextExtensionRef> m_extensions;
    QHash<QString, orv::ManagedObjectRef> m_transactionTypeCache;
    QVariantMap m_storeAttributes;
    QSet<QString> m_storeAttributesToRemove;
    QHash<QString, std::shared_ptr<void>> m_attachedObjects;
    std::atomic<quint64> m_accountTreeGeneration{0};

    int m_objectsDidChangeToken = 0;
    int m_storesWillChangeToken = 0;
    std::weak_ptr<orv::PersistentStoreCoordinator> m_observedCoordinator;
};

using ORVCAccountingContextRef = std::shared_ptr<ORVCAccountingContext>;
Q_DECLARE_METATYPE(ORVCAccountingContextRef)
