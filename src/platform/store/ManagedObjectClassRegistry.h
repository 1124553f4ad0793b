#pragma once
// Entity classes by name: a model names the class of an entity's objects, and the class
// registers a maker under that name. An unregistered name makes plain managed objects.

#include "platform/store/ManagedObject.h"

#include <QString>

#include <functional>

namespace orv {

class ManagedObjectClassRegistry {
public:
    using Maker = std::function<ManagedObjectRef()>;
    static void registerClass(const QString& className, Maker maker);
    static ManagedObjectRef makeObject(const QString& className);

    // Objects are made with their own allocation, not make_shared: contexts refer to unchanged
    // objects weakly, and a weak reference would keep a make_shared object's memory.
    template <typename T>
    static void registerClass(const QString& className)
    {
        registerClass(className, [] { return ManagedObjectRef(new T); });
    }
};

} // namespace orv
