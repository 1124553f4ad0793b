/*
 * Keeps one process-wide hash from a context's address to its entry, guarded by one mutex that
 * each public function holds from start to end. Readers look the context up with find and answer
 * false or null when nothing is there; setters go through entryFor, which makes a missing entry.
 * Both ways drop an entry whose context is gone before anything is read from it.
 */
#include "Accounting/Core/Contexts/ORVCManagedObjectContextAssociations.h"

#include "platform/store/ManagedObjectContext.h"

#include <QHash>

#include <mutex>

namespace {

struct Entry {
    std::weak_ptr<const orv::ManagedObjectContext> context;
    bool deferObtainingPermanentIDs = false;
    bool useQuickSorting = false;
    std::weak_ptr<ORVCAccountingContext> accountingContext;
    // Kept for comparison and not dereferenced here. It still tells which accounting context the
    // entry names once the weak reference has expired, as it has while that object's destructor
    // runs.
    const ORVCAccountingContext* accountingContextAddress = nullptr;
};

struct Table {
    std::mutex mutex;
    QHash<const orv::ManagedObjectContext*, Entry> entries;

    // The live entry of the context, or null. Call with the mutex held.
    Entry* find(const orv::ManagedObjectContext& context)
    {
        auto it = entries.find(&context);
        if (it == entries.end())
            return nullptr;
        // A reused address finds the old context's entry, so the key alone proves nothing; the
        // weak reference has to lead back to this very object.
        if (it->context.expired() || it->context.lock().get() != &context) {
            entries.erase(it);
            return nullptr;
        }
        return &*it;
    }

    // The entry of the context, made when missing. Call with the mutex held.
    Entry& entryFor(const orv::ManagedObjectContext& context)
    {
        if (Entry* entry = find(context))
            return *entry;
        // Runs before the insert because erasing may move entries, and the reference taken next
        // has to stay good. Pruning here also keeps the table from collecting dead contexts.
        pruneDeadEntries();
        Entry& entry = entries[&context];
        entry = Entry{};
        // The context has to be owned by a shared_ptr by now. Otherwise this reference is empty
        // and the next find drops the entry along with its flags.
        entry.context = context.weak_from_this();
        return entry;
    }

    void pruneDeadEntries()
    {
        for (auto it = entries.begin(); it != entries.end();)
            it = it->context.expired() ? entries.erase(it) : std::next(it);
    }
};

Table& table()
{
    static Table shared;
    return shared;
}

} // namespace

bool ORVCManagedObjectContextAssociations::deferObtainingPermanentIDs(const orv::ManagedObjectContext& context)
{
    std::lock_guard guard(table().mutex);
    const Entry* entry = table().find(context);
    return entry && entry->deferObtainingPermanentIDs;
}

void ORVCManagedObjectContextAssociations::setDeferObtainingPermanentIDs(const orv::ManagedObjectContext& context, bool defer)
{
    std::lock_guard guard(table().mutex);
    table().entryFor(context).deferObtainingPermanentIDs = defer;
}

bool ORVCManagedObjectContextAssociations::useQuickButOccasionallyIncorrectSorting(const orv::ManagedObjectContext& context)
{
    std::lock_guard guard(table().mutex);
    const Entry* entry = table().find(context);
    return entry && entry->useQuickSorting;
}

void ORVCManagedObjectContextAssociations::setUseQuickButOccasionallyIncorrectSorting(const orv::ManagedObjectContext& context, bool quick)
{
    std::lock_guard guard(table().mutex);
    table().entryFor(context).useQuickSorting = quick;
}

std::shared_ptr<ORVCAccountingContext> ORVCManagedObjectContextAssociations::accountingContext(const orv::ManagedObjectContext& context)
{
    std::lock_guard guard(table().mutex);
    const Entry* entry = table().find(context);
    // Null also when the entry exists but its accounting context has already died.
    return entry ? entry->accountingContext.lock() : nullptr;
}

void ORVCManagedObjectContextAssociations::setAccountingContext(const orv::ManagedObjectContext& context,
                                                                const std::shared_ptr<ORVCAccountingContext>& accountingContext)
{
    std::lock_guard guard(table().mutex);
    Entry& entry = table().entryFor(context);
    entry.accountingContext = accountingContext;
    entry.accountingContextAddress = accountingContext.get();
}

bool ORVCManagedObjectContextAssociations::removeAccountingContext(const orv::ManagedObjectContext& context,
                                                                   const ORVCAccountingContext* accountingContext)
{
    std::lock_guard guard(table().mutex);
    Entry* entry = table().find(context);
    // Nothing registered counts as removed. With A registered, removing B answers false and keeps
    // A; removing A answers true, and so does removing it again.
    if (!entry || !entry->accountingContextAddress)
        return true;
    if (entry->accountingContextAddress != accountingContext)
        return false;
    // Just the link is cleared; the entry stays because it also holds the two flags.
    entry->accountingContext.reset();
    entry->accountingContextAddress = nullptr;
    return true;
}
