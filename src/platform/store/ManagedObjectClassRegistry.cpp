#include "platform/store/ManagedObjectClassRegistry.h"

#include <QHash>

#include <mutex>

namespace orv {

namespace {
std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}
QHash<QString, ManagedObjectClassRegistry::Maker>& makers()
{
    static QHash<QString, ManagedObjectClassRegistry::Maker> map;
    return map;
}
} // namespace

void ManagedObjectClassRegistry::registerClass(const QString& className, Maker maker)
{
    std::lock_guard lock(registryMutex());
    makers().insert(className, std::move(maker));
}

ManagedObjectRef ManagedObjectClassRegistry::makeObject(const QString& className)
{
    Maker maker;
    if (!className.isEmpty()) {
        std::lock_guard lock(registryMutex());
        maker = makers().value(className);
    }
    return maker ? maker() : ManagedObjectRef(new ManagedObject);
}

} // namespace orv
