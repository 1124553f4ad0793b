// The accounting context's core: registry, creation, children, extensions, perform calls,
// commit and discard, and the change notifications.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCManagedObjectContextAssociations.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/NotificationCenter.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <utility>

namespace {

// Cocoa's "no permission to write".

} // namespace

// Only stores the two arguments. Registering and observing wait for create(), because
// shared_from_this and weak_from_this give nothing usable until a shared_ptr owns the object.
ORVCAccountingContext::ORVCAccountingContext(std::shared_ptr<ORVCAccountingDataStore> dataStore,
                                             std::shared_ptr<orv::ManagedObjectContext> context)
    : m_dataStore(std::move(dataStore)), m_managedObjectContext(std::move(context))
{
}

// Null without a managed-object context, which the other methods dereference unchecked; the data
// store may be null, and readonly() allows for that.
std::shared_ptr<ORVCAccountingContext> ORVCAccountingContext::create(std::shared_ptr<ORVCAccountingDataStore> dataStore,
                                                                     std::shared_ptr<orv::ManagedObjectContext> context)
{
    if (!context)
        return nullptr;
    // Made with plain new because the constructor is private and std::make_shared could not reach
    // it.
    std::shared_ptr<ORVCAccountingContext> accountingContext(new ORVCAccountingContext(std::move(dataStore), std::move(context)));
    addAccountingContext(accountingContext);
    accountingContext->m_managedObjectContext->setMergePolicy(orv::MergePolicy::Overwrite);
    accountingContext->m_managedObjectContext->setShouldDeleteInaccessibleFaults(true);
    accountingContext->startObserving();
    return accountingContext;
}

ORVCAccountingContext::~ORVCAccountingContext()
{
    {
        std::lock_guard guard(m_mutex);
        m_parentAccountingContext.reset();
    }
    // Both observers go before the registry entry. A notice already under way holds a weak
    // pointer, finds it expired and does nothing.
    m_managedObjectContext->removeObserver(m_objectsDidChangeToken);
    if (const auto coordinator = m_observedCoordinator.lock())
        coordinator->removeStoresWillChangeObserver(m_storesWillChangeToken);
    removeAccountingContext(*this);
    // An extension can outlive this context through references handed out by contextExtensions(),
    // so its back reference is cleared.
    for (const auto& extension : std::as_const(m_extensions))
        extension->setAccountingContext({});
}

void ORVCAccountingContext::startObserving()
{
    // The callbacks capture a weak pointer: the managed-object context is owned by this object,
    // and a strong capture stored in it would form a cycle that keeps the destructor from ever
    // running.
    std::weak_ptr<ORVCAccountingContext> weak = weak_from_this();
    m_objectsDidChangeToken = m_managedObjectContext->addObserver(orv::NSManagedObjectContextObjectsDidChangeNotification,
                                                                  [weak](const orv::ContextNotification& notification) {
                                                                      if (const auto self = weak.lock())
                                                                          self->objectsInContextDidChange(notification);
                                                                  });
    if (const auto coordinator = m_managedObjectContext->persistentStoreCoordinator()) {
        // Held weakly, so observing does not keep the coordinator alive; the destructor
        // unregisters only if it still exists.
        m_observedCoordinator = coordinator;
        m_storesWillChangeToken = coordinator->addStoresWillChangeObserver([weak](const orv::StoresWillChangeNotification& notification) {
            const auto self = weak.lock();
            // Stores being added need no action; a removal leads to a reset of the context.
            if (self && !notification.removed.isEmpty())
                self->persistentStoreCoordinatorWillRemoveStore();
        });
    }
}

// ---- Registry ----

std::shared_ptr<ORVCAccountingContext>
ORVCAccountingContext::findAccountingContextForManagedObjectContext(const orv::ManagedObjectContext& context)
{
    return ORVCManagedObjectContextAssociations::accountingContext(context);
}

std::shared_ptr<ORVCAccountingContext>
ORVCAccountingContext::accountingContextForManagedObjectContext(const orv::ManagedObjectContext& context)
{
    return findAccountingContextForManagedObjectContext(context);
}

void ORVCAccountingContext::addAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    if (context)
        ORVCManagedObjectContextAssociations::setAccountingContext(*context->m_managedObjectContext, context);
}

void ORVCAccountingContext::removeAccountingContext(const ORVCAccountingContext& context)
{
    const bool object = ORVCManagedObjectContextAssociations::removeAccountingContext(*context.m_managedObjectContext, &context);
    const bool package = true;
    ORVFSoftAssert(object == package, "Managed object context associated with an unexpected accounting context");
}

// ---- Fields ----

bool ORVCAccountingContext::readonly() const
{
    // The own flag wins over everything. A child without it is writable even when the data store
    // is read-only, because its commit goes into the parent; the root's own commit is then the one
    // refused.
    if (m_readonly)
        return true;
    if (parentAccountingContext())
        return false;
    return m_dataStore && m_dataStore->readonly();
}

std::shared_ptr<ORVCAccountingContext> ORVCAccountingContext::parentAccountingContext() const
{
    std::lock_guard guard(m_mutex);
    // Returns a copy made under the lock, so the parent stays alive for the caller even if the
    // child is detached meanwhile.
    return m_parentAccountingContext;
}

orv::Calendar ORVCAccountingContext::contextCalendar()
{
    std::lock_guard guard(m_mutex);
    if (!m_contextCalendar)
        m_contextCalendar.emplace();
    return *m_contextCalendar;
}

void ORVCAccountingContext::setContextCalendar(const orv::Calendar& calendar)
{
    std::lock_guard guard(m_mutex);
    m_contextCalendar = calendar;
}

std::shared_ptr<ORVCAccountingEngine> ORVCAccountingContext::accountingEngine() const
{
    std::lock_guard guard(m_mutex);
    // Null once the engine is gone; a caller that gets one keeps it alive for as long as it holds
    // the pointer.
    return m_accountingEngine.lock();
}

void ORVCAccountingContext::setAccountingEngine(const std::shared_ptr<ORVCAccountingEngine>& engine)
{
    std::lock_guard guard(m_mutex);
    m_accountingEngine = engine;
}

bool ORVCAccountingContext::deferObtainingPermanentIDs() const
{
    return orvcDeferObtainingPermanentIDs(*m_managedObjectContext);
}

void ORVCAccountingContext::setDeferObtainingPermanentIDs(bool defer)
{
    orvcSetDeferObtainingPermanentIDs(*m_managedObjectContext, defer);
}

bool ORVCAccountingContext::useQuickButOccasionallyIncorrectSorting() const
{
    return orvcUseQuickButOccasionallyIncorrectSorting(*m_managedObjectContext);
}

void ORVCAccountingContext::setUseQuickButOccasionallyIncorrectSorting(bool quick)
{
    orvcSetUseQuickButOccasionallyIncorrectSorting(*m_managedObjectContext, quick);
}

// ---- Children ----

std::shared_ptr<ORVCAccountingContext> ORVCAccountingContext::makeNewChildContextWithConcurrencyType(orv::ConcurrencyType type,
                                                                                                     orv::Error* error)
{
    auto context = orv::ManagedObjectContext::create(type);
    // Parent and merge policy are set before the data store wraps the context, so the accounting
    // context is built over a finished child.
    context->setParentContext(m_managedObjectContext);
    context->setMergePolicy(orv::MergePolicy::Overwrite);
    return makeNewAccountingContextForManagedObjectContext(m_dataStore, context, error);
}

void ORVCAccountingContext::attachChildContext(const std::shared_ptr<ORVCAccountingContext>& child)
{
    // A context that was its own parent would hold a strong reference to itself and never be
    // destroyed.
    if (!child || child.get() == this)
        return;
    // The link lives in the child, so the child's mutex is taken and not this one's. The child
    // keeps its parent alive, while the parent holds no reference back.
    std::lock_guard guard(child->m_mutex);
    child->m_parentAccountingContext = shared_from_this();
}

void ORVCAccountingContext::detachChildContext(const std::shared_ptr<ORVCAccountingContext>& child)
{
    if (!child)
        return;
    // The parent link is cleared without comparing it to this context, so pass a child that
    // belongs here.
    std::lock_guard guard(child->m_mutex);
    child->m_parentAccountingContext.reset();
}

// ---- Context extensions ----

void ORVCAccountingContext::addContextExtension(const ORVCAccountingContextExtensionRef& extension)
{
    if (!extension)
        return;
    {
        // The lock covers just the insertion. The extension is told of its context afterwards, so
        // its code may call methods here that take m_mutex, which is not recursive.
        std::lock_guard guard(m_mutex);
        m_extensions.insert(extension->extensionIdentifier(), extension);
    }
    extension->setAccountingContext(weak_from_this());
}

ORVCAccountingContextExtensionRef ORVCAccountingContext::contextExtensionWithIdentifier(const QString& identifier) const
{
    std::lock_guard guard(m_mutex);
    return m_extensions.value(identifier);
}

QList<ORVCAccountingContextExtensionRef> ORVCAccountingContext::contextExtensions() const
{
    std::lock_guard guard(m_mutex);
    // A copy, in no particular order, that callers can walk without holding the lock.
    return m_extensions.values();
}

// ---- Running work ----

void ORVCAccountingContext::performBlock(std::function<void()> block)
{
    m_managedObjectContext->perform(std::move(block));
}

void ORVCAccountingContext::performBlockAndWait(const std::function<void()>& block)
{
    m_managedObjectContext->performAndWait(block);
}

// ---- Changes ----

bool ORVCAccountingContext::hasChanges() const
{
    bool changes = false;
    // The queue is waited on before m_mutex is taken. Waiting with the mutex held could deadlock
    // against a block on that queue that calls a method needing it.
    m_managedObjectContext->performAndWait([&] { changes = m_managedObjectContext->hasChanges(); });
    std::lock_guard guard(m_mutex);
    // Staged store attributes count as changes even when no model object was touched.
    return changes || !m_storeAttributes.isEmpty() || !m_storeAttributesToRemove.isEmpty();
}

bool ORVCAccountingContext::saveManagedObjectContext(orv::Error* error)
{
    // Starts as true, so a context without changes commits successfully, even with no store open.
    bool result = true;
    m_managedObjectContext->performAndWait([&] {
        if (!m_managedObjectContext->hasChanges())
            return;
        const auto coordinator = m_managedObjectContext->persistentStoreCoordinator();
        // Checked before ids are obtained or anything is saved, so the changes stay in the context
        // for a later attempt.
        if (!coordinator || coordinator->persistentStores().isEmpty()) {
            result =
                orv::setError(error,
                              orv::Error::make(orv::NSCocoaErrorDomain, orv::NSPersistentStoreSaveError,
                                               QStringLiteral("The changes could not be saved because the document's store is not open."),
                                               QStringLiteral("The changes are kept; try again once the document is open.")));
            return;
        }
        // Inserts made under the flag still carry temporary ids. They are exchanged before the
        // save, for all inserted objects in one call, and a failure here skips the save.
        if (deferObtainingPermanentIDs())
            result = m_managedObjectContext->obtainPermanentIDsForObjects(m_managedObjectContext->insertedObjects(), error);
        if (!result)
            return;
        // The parent's context announces what this commit pushed into it; its observers (the
        // engine saving an input context among them) learn of the commit from that notice.
        result = m_managedObjectContext->save(error);
    });
    return result;
}

bool ORVCAccountingContext::commitChanges(orv::Error* error)
{
    // Refused before anything is touched, so both the model changes and the staged attributes stay
    // pending.
    if (readonly())
        return orv::setError(error, orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteNoPermissionError));
    // The model goes first: if its save fails, the attributes remain staged. If the attributes
    // fail after it, the result is false although the model changes have already been saved.
    if (!saveManagedObjectContext(error))
        return false;
    return commitStoreAttributes(error);
}

void ORVCAccountingContext::commitChangesAndContinue(const CommitCompletion& completion)
{
    orv::Error failure;
    const bool committed = commitChanges(&failure);
    if (!completion)
        return;
    // On failure the completion runs directly on the calling thread, without passing through any
    // queue.
    if (!committed) {
        completion(false, failure);
        return;
    }
    // Capturing by reference is sound because every path below waits for the block before this
    // method returns.
    const auto runCompletion = [&] { performBlockAndWait([&] { completion(true, orv::Error()); }); };
    if (const auto parent = parentAccountingContext()) {
        // The completion runs on this context's queue from inside a block on the parent's, so the
        // parent is held until it returns.
        parent->performBlockAndWait(runCompletion);
    } else if (const auto coordinator = m_managedObjectContext->persistentStoreCoordinator()) {
        // The coordinator runs blocks under its lock on the calling thread; passing through it
        // once orders the completion after the work it was doing.
        coordinator->performBlockAndWait([] {});
        runCompletion();
    } else {
        // Reached with neither parent nor coordinator, as when a commit had no model changes to
        // save; the completion then runs on the calling thread.
        completion(true, orv::Error());
    }
}

void ORVCAccountingContext::discardChanges()
{
    // The rollback has to run on the context's queue; the staged attributes are guarded by m_mutex
    // instead and are dropped after it.
    m_managedObjectContext->performAndWait([&] { m_managedObjectContext->rollback(); });
    discardStagedStoreAttributes();
}

void ORVCAccountingContext::discardChangesAndDetachFromParent()
{
    discardChanges();
    // The local pointer keeps the parent alive through the call, which clears the child's own
    // reference, possibly the last one.
    if (const auto parent = parentAccountingContext())
        parent->detachChildContext(shared_from_this());
}

void ORVCAccountingContext::discardStagedStoreAttributes()
{
    std::lock_guard guard(m_mutex);
    m_storeAttributes.clear();
    m_storeAttributesToRemove.clear();
}

// ---- Notifications ----

void ORVCAccountingContext::postNotification(const QString& name, const ORVCAccountingContext* sender, const QVariantMap& userInfo) const
{
    orv::NotificationCenter::defaultCenter().post(orv::Notification(name, sender, userInfo));
}

std::shared_ptr<void> ORVCAccountingContext::attachedObject(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    // An unknown key gives null. The type is erased, so the reader must cast to the same type that
    // was stored under the key.
    return m_attachedObjects.value(key);
}

void ORVCAccountingContext::setAttachedObject(const QString& key, std::shared_ptr<void> object)
{
    std::lock_guard lock(m_mutex);
    // Replaces an object kept under the same key. The old one may be destroyed here while m_mutex
    // is held, so its destructor must not call back into methods that take the lock.
    m_attachedObjects.insert(key, std::move(object));
}

// Runs for every change notice of the wrapped context: decides whether account caches have become
// stale, then passes the notice on under the accounting context's name.
void ORVCAccountingContext::objectsInContextDidChange(const orv::ContextNotification& notification)
{
    // Accounts that changed outside their setters (merged from a save elsewhere, refreshed,
    // reset) are noted here; their setters note the rest at once.
    const auto namesAccount = [](const QList<orv::ManagedObjectRef>& objects) {
        return std::any_of(objects.begin(), objects.end(), [](const orv::ManagedObjectRef& object) {
            // The cast also matches classes derived from the account base, so one test covers them
            // all.
            return dynamic_cast<const ORVCAccountingAccountBase*>(object.get());
        });
    };
    // Invalidated objects count whatever their type, while the other lists count only if they hold
    // an account. The generation rises before the notification goes out, so an observer that
    // compares it there already sees the new number.
    if (notification.invalidatedAll || !notification.invalidated.isEmpty() || namesAccount(notification.refreshed)
        || namesAccount(notification.inserted) || namesAccount(notification.updated) || namesAccount(notification.deleted))
        noteAccountTreeChanged();
    postNotification(ORVCAccountingContextDidChangeNotification, this, notification.userInfo());
}

void ORVCAccountingContext::persistentStoreCoordinatorWillRemoveStore()
{
    // The reset drops the objects and any unsaved changes before the store goes. It finishes
    // before the notification is posted, so observers that read the context again do not meet the
    // old objects.
    m_managedObjectContext->performAndWait([&] { m_managedObjectContext->reset(); });
    postNotification(ORVCAccountingContextDidChangeNotification, this);
}
