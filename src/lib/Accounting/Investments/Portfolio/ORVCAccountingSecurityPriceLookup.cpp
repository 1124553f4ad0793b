#include "Accounting/Investments/Portfolio/ORVCAccountingSecurityPriceLookup.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"

#include <map>
#include <mutex>

namespace {

struct SecurityPriceLookupSlots {
    std::mutex mutex;
    std::map<std::weak_ptr<ORVCAccountingDataStore>, ORVCAccountingSecurityPriceLookup, std::owner_less<>> lookups;
};

SecurityPriceLookupSlots& securityPriceLookupSlots()
{
    static SecurityPriceLookupSlots registry;
    return registry;
}

} // namespace

void orvcRegisterSecurityPriceLookupBlock(const std::shared_ptr<ORVCAccountingDataStore>& dataStore,
                                          ORVCAccountingSecurityPriceLookup lookup)
{
    if (!dataStore)
        return;
    auto& registry = securityPriceLookupSlots();
    std::lock_guard guard(registry.mutex);
    std::erase_if(registry.lookups, [](const auto& entry) { return entry.first.expired(); });
    registry.lookups[dataStore] = std::move(lookup);
}

std::optional<QList<ORVFAmount>> orvcPricesForSecurityID(const std::shared_ptr<ORVCAccountingDataStore>& dataStore,
                                                         const QString& securityID, const QList<orv::Date>& dates,
                                                         ORVCAccountingContext& context)
{
    if (!dataStore)
        return std::nullopt;
    ORVCAccountingSecurityPriceLookup lookup;
    {
        auto& registry = securityPriceLookupSlots();
        std::lock_guard guard(registry.mutex);
        const auto found = registry.lookups.find(dataStore);
        if (found == registry.lookups.end() || !found->second)
            return std::nullopt;
        lookup = found->second;
    }
    return lookup(context, securityID, dates);
}

std::optional<QList<ORVFAmount>> orvcPricesForSecurityID(ORVCAccountingContext& context, const QString& securityID,
                                                         const QList<orv::Date>& dates)
{
    return orvcPricesForSecurityID(context.dataStore(), securityID, dates, context);
}
