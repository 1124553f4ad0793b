#pragma once
// The fixed table of entity migration policy classes by name. Mapping models name their
// policies by class name; only names registered here are used, so no name read from a
// resource is ever looked up dynamically. Thread-safe.

#include "platform/ORVPlatformExport.h"
#include "platform/store/migration/EntityMigrationPolicy.h"

#include <QString>

#include <functional>
#include <memory>

namespace orv {

class ORV_PLATFORM_EXPORT EntityMigrationPolicyRegistry {
public:
    using Factory = std::function<std::unique_ptr<EntityMigrationPolicy>()>;

    // A later registration under the same name replaces the earlier one.
    static void registerPolicyClass(const QString& className, Factory factory);
    static bool isRegistered(const QString& className);
    // A new policy of the class, or null for an unknown name.
    static std::unique_ptr<EntityMigrationPolicy> makePolicy(const QString& className);

    template <typename Policy>
    static void registerPolicyClass(const QString& className)
    {
        registerPolicyClass(className, [] { return std::make_unique<Policy>(); });
    }
};

} // namespace orv
