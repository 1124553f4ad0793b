/*
 * Maps record type names to class descriptions in one registry for the whole process. Lookups take
 * its lock shared, while registrations and new placeholders take it exclusively. Declared classes
 * enter one at a time or through a walk over their sub-record classes. A type name without a class
 * can be given a placeholder, which the registry owns and enters in the same map, so a later
 * lookup finds it like a declared class. Generic and placeholder records are built by one factory.
 */
#include "SyncServices/Records/ORVCSyncRecord.h"
#include "SyncServices/Records/ORVCSyncDetachedCopy.h"

#include "SyncServices/Records/ORVCSyncLearningBounds.h"

#include <QSet>
#include <mutex>
#include <shared_mutex>

#include <deque>

namespace {
// `classes` holds plain pointers and owns nothing, so a registered class description must live as
// long as anyone may look it up. Placeholder classes are owned by the deque.
struct RecordTypeRegistry {
    std::shared_mutex lock;
    QHash<QString, const ORVCSyncClass*> classes;
    // Placeholder record types made while reading; they live as long as the process.
    QSet<QString> placeholderClassNames;
    std::deque<std::unique_ptr<ORVCSyncClass>> placeholders;
};

RecordTypeRegistry& recordTypeRegistry()
{
    // Built on first use, so classes can register during static initialisation whatever the order
    // in which source files are initialised.
    static RecordTypeRegistry registry;
    return registry;
}

// The string argument is not used: a record is built from its class alone.
ORVCSyncObjectRef makeGenericSyncRecord(const ORVCSyncClass& syncClass, const QString&)
{
    return std::make_shared<ORVCSyncRecord>(syncClass);
}

// Walks depth first. `visited` ends the recursion when record classes contain each other: with A
// listing B and B listing A, the walk stops on coming back to A.
void registerSubRecordsOnce(const ORVCSyncClass& syncClass, QSet<const ORVCSyncClass*>& visited)
{
    for (const ORVCSyncClass* subRecordClass : syncClass.subRecordClasses()) {
        if (!subRecordClass || visited.contains(subRecordClass))
            continue;
        visited.insert(subRecordClass);
        ORVCSyncRecord::registerRecordClass(*subRecordClass);
        registerSubRecordsOnce(*subRecordClass, visited);
    }
}
} // namespace

ORVCSyncRecord::ORVCSyncRecord(const ORVCSyncClass& syncClass) : ORVCSyncObject(syncClass) {}

const ORVCSyncClass& ORVCSyncRecord::staticSyncClass()
{
    // The type name is empty, so registerRecordClass leaves this generic class out of the
    // registry.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncRecord"),
                                          .superclass = &ORVCSyncObject::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Record,
                                          .typeName = {},
                                          .factory = &makeGenericSyncRecord,
                                          .fields = {},
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

// Answers the registry as it stood during the call; later registrations do not show up in the
// result.
QHash<QString, const ORVCSyncClass*> ORVCSyncRecord::typeNameClassMap()
{
    RecordTypeRegistry& registry = recordTypeRegistry();
    std::shared_lock locker(registry.lock);
    return orvcSyncDetachedCopy(registry.classes);
}

void ORVCSyncRecord::registerClass(const ORVCSyncClass& syncClass, const QString& typeName)
{
    RecordTypeRegistry& registry = recordTypeRegistry();
    std::unique_lock locker(registry.lock);
    // A second registration under the same name replaces the first. A replaced placeholder stays
    // alive in the deque, so pointers to it that were handed out earlier remain valid.
    registry.classes.insert(typeName, &syncClass);
}

void ORVCSyncRecord::registerRecordClass(const ORVCSyncClass& syncClass)
{
    if (!syncClass.typeName().isEmpty())
        registerClass(syncClass, syncClass.typeName());
}

const ORVCSyncClass* ORVCSyncRecord::classForTypeName(const QString& typeName)
{
    RecordTypeRegistry& registry = recordTypeRegistry();
    std::shared_lock locker(registry.lock);
    // Answers null for a type name that is not registered.
    return registry.classes.value(typeName);
}

void ORVCSyncRecord::registerSubRecords(const ORVCSyncClass& syncClass)
{
    // The starting class counts as visited, so it is not registered here even when a sub-record
    // refers back to it. Its owner has to register it separately.
    QSet<const ORVCSyncClass*> visited{&syncClass};
    registerSubRecordsOnce(syncClass, visited);
}

const ORVCSyncClass* ORVCSyncRecord::makePlaceholderRecordClassForTypeName(const QString& typeName, bool* refusedByBounds)
{
    if (refusedByBounds)
        *refusedByBounds = false;
    for (const QChar character : typeName) {
        if (character.unicode() > 0x7f)
            return nullptr;
    }
    const QString className = QStringLiteral("_ORVCSyncRecordPlaceholder_%1").arg(typeName);
    RecordTypeRegistry& registry = recordTypeRegistry();
    // Held from the duplicate check to the last insert, so two threads reading the same unknown
    // type cannot both create a class. The later one gets null with `refusedByBounds` false and
    // can find the class through classForTypeName.
    std::unique_lock locker(registry.lock);
    if (registry.placeholderClassNames.contains(className))
        return nullptr;
    // Asked after the duplicate check, so a name that already has a placeholder is not put to the
    // bounds again.
    if (!ORVCSyncLearningBounds::tryLearn(ORVCSyncLearningBounds::Kind::PlaceholderRecordType, typeName)) {
        if (refusedByBounds)
            *refusedByBounds = true;
        return nullptr;
    }
    registry.placeholders.push_back(std::make_unique<ORVCSyncClass>(ORVCSyncClass::Definition{.className = className,
                                                                                              .superclass = &staticSyncClass(),
                                                                                              .kind = ORVCSyncClass::Kind::Record,
                                                                                              .typeName = typeName,
                                                                                              .factory = &makeGenericSyncRecord,
                                                                                              .fields = {},
                                                                                              .mergeHooks = {},
                                                                                              .subRecordClasses = nullptr}));
    // The class lives on the heap behind a unique_ptr, so this pointer stays valid as more
    // placeholders are added.
    const ORVCSyncClass* made = registry.placeholders.back().get();
    registry.placeholderClassNames.insert(className);
    registry.classes.insert(typeName, made);
    return made;
}
