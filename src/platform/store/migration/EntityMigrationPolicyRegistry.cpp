/*
 * Keeps one process-wide table from class names to factories, guarded by a mutex, and makes a new
 * policy on request.
 */
#include "platform/store/migration/EntityMigrationPolicyRegistry.h"

#include <QHash>

#include <mutex>

namespace orv {

namespace {

struct Registry {
    std::mutex mutex;
    QHash<QString, EntityMigrationPolicyRegistry::Factory> factories;
};

// Built on first use, so policies can also be registered during static initialization.
Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void EntityMigrationPolicyRegistry::registerPolicyClass(const QString& className, Factory factory)
{
    std::lock_guard lock(registry().mutex);
    // Registering a name again replaces its earlier factory.
    registry().factories.insert(className, std::move(factory));
}

bool EntityMigrationPolicyRegistry::isRegistered(const QString& className)
{
    std::lock_guard lock(registry().mutex);
    return registry().factories.contains(className);
}

std::unique_ptr<EntityMigrationPolicy> EntityMigrationPolicyRegistry::makePolicy(const QString& className)
{
    // The factory is copied under the lock but called after its release, so it may use the
    // registry itself without deadlock. An unregistered name gives null.
    Factory factory;
    {
        std::lock_guard lock(registry().mutex);
        factory = registry().factories.value(className);
    }
    return factory ? factory() : nullptr;
}

} // namespace orv
