/*
 * Gives entities their class object, their archive form and a process-wide registry from type name
 * to class. Registering an entity class also registers its sub-record classes with ORVCSyncRecord.
 * Lookups share the registry lock and registrations take it exclusively.
 */
#include "SyncServices/Records/ORVCSyncEntity.h"
#include "SyncServices/Records/ORVCSyncDetachedCopy.h"

#include "SyncServices/Records/ORVCSyncRecord.h"

#include "platform/KeyedArchiver.h"

#include <mutex>
#include <shared_mutex>

namespace {
// The pointers are not owned: a registered class must live as long as lookups can happen, as the
// function-local static class objects do.
struct EntityTypeRegistry {
    std::shared_mutex lock;
    QHash<QString, const ORVCSyncClass*> classes;
};

EntityTypeRegistry& entityTypeRegistry()
{
    static EntityTypeRegistry registry;
    return registry;
}
} // namespace

ORVCSyncEntity::ORVCSyncEntity(const ORVCSyncClass& syncClass, const QString& uniqueID) : ORVCSyncObject(syncClass), m_uniqueID(uniqueID) {}

const ORVCSyncClass& ORVCSyncEntity::staticSyncClass()
{
    // Built on first call, which builds the superclass's object first. The factory uses the class
    // passed to it, so the instance carries that class.
    static const ORVCSyncClass syncClass({.className = QStringLiteral("ORVCSyncEntity"),
                                          .superclass = &ORVCSyncObject::staticSyncClass(),
                                          .kind = ORVCSyncClass::Kind::Entity,
                                          .typeName = {},
                                          .factory = [](const ORVCSyncClass& made, const QString& uniqueID) -> ORVCSyncObjectRef {
                                              return std::make_shared<ORVCSyncEntity>(made, uniqueID);
                                          },
                                          .fields = {},
                                          .mergeHooks = {},
                                          .subRecordClasses = nullptr});
    return syncClass;
}

bool ORVCSyncEntity::validateObjectTreeForSync(orv::Error*)
{
    return true;
}

QHash<QString, const ORVCSyncClass*> ORVCSyncEntity::typeNameClassMap()
{
    EntityTypeRegistry& registry = entityTypeRegistry();
    std::shared_lock locker(registry.lock);
    return orvcSyncDetachedCopy(registry.classes);
}

void ORVCSyncEntity::registerClass(const ORVCSyncClass& syncClass, const QString& typeName)
{
    EntityTypeRegistry& registry = entityTypeRegistry();
    std::unique_lock locker(registry.lock);
    registry.classes.insert(typeName, &syncClass);
}

const ORVCSyncClass* ORVCSyncEntity::classForTypeName(const QString& typeName)
{
    EntityTypeRegistry& registry = entityTypeRegistry();
    std::shared_lock locker(registry.lock);
    // Answers null for a name that was not registered.
    return registry.classes.value(typeName);
}

void ORVCSyncEntity::registerEntityClass(const ORVCSyncClass& syncClass)
{
    // A class without a type name is skipped whole, its sub-records included; otherwise it would
    // be filed under the empty name.
    if (&syncClass == &staticSyncClass() || syncClass.typeName().isEmpty())
        return;
    // The entity lock is released before the sub-records are registered, so the two steps are not
    // atomic for a concurrent reader.
    registerClass(syncClass, syncClass.typeName());
    ORVCSyncRecord::registerSubRecords(syncClass);
}

void ORVCSyncEntity::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    ORVCSyncObject::encodeWithCoder(coder);
    // The key is part of the archive format; renaming it would leave existing archives without a
    // readable id.
    coder.encodeObject(m_uniqueID, QStringLiteral("uniqueID"));
}
