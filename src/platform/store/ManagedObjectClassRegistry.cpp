/*
 * Maps class names to their ClassInfo, makes objects from that map, and checks whether a property
 * slot suits the kind of key bound to it. Registration and lookup share one mutex. Lookups hand
 * out shared pointers, so an entry stays usable after the lock is released, even if it is replaced
 * meanwhile. A class has to be registered before makeObject can build its own type.
 */
#include "platform/store/ManagedObjectClassRegistry.h"

#include "platform/store/EntityDescription.h"

#include <QHash>

#include <mutex>

namespace orv {

namespace {
std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}
QHash<QString, std::shared_ptr<const ManagedObjectClassRegistry::ClassInfo>>& classInfos()
{
    // Built on first call, so registering from another file's static initialiser does not depend
    // on initialisation order.
    static QHash<QString, std::shared_ptr<const ManagedObjectClassRegistry::ClassInfo>> map;
    return map;
}
} // namespace

bool propertySlotFitsBoundKey(const PropertySlot& slot, BoundKeyKind kind)
{
    switch (kind) {
    case BoundKeyKind::ToOne:
        return slot.kind == PropertySlot::Kind::ToOne;
    case BoundKeyKind::ToMany:
        return slot.kind == PropertySlot::Kind::ToMany;
    default:
        break;
    }
    // Must come before the switch, which reads slot.attribute.
    if (slot.kind != PropertySlot::Kind::Attribute)
        return false;
    // All three integer widths fit BoundKeyKind::Integer: an Integer16 slot passes for it but
    // fails for Double.
    switch (slot.attribute->type()) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        return kind == BoundKeyKind::Integer;
    case AttributeType::Double:
        return kind == BoundKeyKind::Double;
    case AttributeType::Boolean:
        return kind == BoundKeyKind::Boolean;
    case AttributeType::String:
        return kind == BoundKeyKind::String;
    case AttributeType::Decimal:
        return kind == BoundKeyKind::Decimal;
    case AttributeType::Date:
        return kind == BoundKeyKind::Date;
    case AttributeType::Binary:
        return kind == BoundKeyKind::Binary;
    case AttributeType::Transformable:
        return kind == BoundKeyKind::Transformable;
    }
    return false;
}

void ManagedObjectClassRegistry::registerClass(const QString& className, Maker maker, std::vector<BoundKey> keys, bool validatesValues)
{
    registerClass(ClassInfo{className, std::move(maker), std::move(keys), validatesValues});
}

void ManagedObjectClassRegistry::registerClass(ClassInfo info)
{
    // Copied first, because the next line moves info away.
    const QString className = info.className;
    auto shared = std::make_shared<ClassInfo>(std::move(info));
    std::lock_guard lock(registryMutex());
    // Registering a name again replaces its entry.
    classInfos().insert(className, std::move(shared));
}

bool ManagedObjectClassRegistry::isRegistered(const QString& className)
{
    std::lock_guard lock(registryMutex());
    return classInfos().contains(className);
}

std::shared_ptr<const ManagedObjectClassRegistry::ClassInfo> ManagedObjectClassRegistry::classInfo(const QString& className)
{
    if (className.isEmpty())
        return nullptr;
    std::lock_guard lock(registryMutex());
    return classInfos().value(className);
}

ManagedObjectRef ManagedObjectClassRegistry::makeObject(const QString& className)
{
    const auto info = classInfo(className);
    // The maker runs with the mutex released, so it can call the registry without deadlock. An
    // empty or unregistered name gives a plain ManagedObject.
    return info ? info->maker() : ManagedObjectRef(new ManagedObject);
}

} // namespace orv
