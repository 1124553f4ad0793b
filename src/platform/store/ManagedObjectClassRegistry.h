#pragma once
// Entity classes by name: a model names the class of an entity's objects, and the class
// registers a maker under that name, with the keys its typed accessors read. When a model is
// finished each entity takes the registered class of its name (if any) and binds those keys to
// its property slots, so accessors index a slot instead of looking a key up on every call.
// Classes must be registered before the models that name them are loaded; an entity whose
// class was not registered by then makes plain managed objects.

#include "platform/ORVPlatformExport.h"
#include "platform/store/AttributeDescription.h"
#include "platform/store/ManagedObject.h"

#include <QString>

#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace orv {

// What a bound key must be in the entity: an attribute of a type, or a relationship.
enum class BoundKeyKind {
    String,
    Date,
    Decimal,
    Boolean,
    Integer,
    Double,
    Binary,
    Transformable,
    ToOne,
    ToMany
};

struct BoundKey {
    QString name;
    BoundKeyKind kind = BoundKeyKind::String;
};

// Whether a property slot fits what a bound key asks of it (integers of any width are integers).
bool propertySlotFitsBoundKey(const PropertySlot& slot, BoundKeyKind kind);

struct ManagedObjectClassInfo {
    QString className;
    std::function<ManagedObjectRef()> maker;
    std::vector<BoundKey> keys; // bound slot i of the class is keys[i]
    // Whether the class has a validateValueForKey of its own; without one, validating its
    // objects skips the per-key hook (and the copy of each value it is handed).
    bool validatesValues = true;
    // Making an object in memory given to it (ObjectBlocks.h); null for a class registered by its
    // maker alone, whose objects are always made by the maker.
    ManagedObject* (*constructAt)(void*) = nullptr;
    size_t objectSize = 0;
    size_t objectAlignment = 0;
};

class ORV_PLATFORM_EXPORT ManagedObjectClassRegistry {
public:
    using Maker = std::function<ManagedObjectRef()>;
    using ClassInfo = ManagedObjectClassInfo;

    // A maker alone cannot tell whether its class validates values: it is taken to.
    static void registerClass(const QString& className, Maker maker, std::vector<BoundKey> keys = {}, bool validatesValues = true);
    static void registerClass(ClassInfo info);
    static bool isRegistered(const QString& className);
    static std::shared_ptr<const ClassInfo> classInfo(const QString& className);
    // An object of the registered class, or a plain managed object.
    static ManagedObjectRef makeObject(const QString& className);

    // Objects are made with their own allocation, not make_shared: contexts refer to unchanged
    // objects weakly, and a weak reference would keep a make_shared object's memory.
    template <typename T>
    static void registerClass(const QString& className, std::vector<BoundKey> keys = {})
    {
        // Naming the member through T gives the base's member type unless T or a class between
        // overrides it.
        constexpr bool validatesValues =
            !std::is_same_v<decltype(&T::validateValueForKey), bool (ManagedObject::*)(QVariant&, const QString&, Error*)>;
        ClassInfo info{className, [] { return ManagedObjectRef(new T); }, std::move(keys), validatesValues};
        info.constructAt = [](void* at) -> ManagedObject* { return new (at) T; };
        info.objectSize = sizeof(T);
        info.objectAlignment = alignof(T);
        registerClass(std::move(info));
    }
};

} // namespace orv
