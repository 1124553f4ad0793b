#include "Accounting/Templates/Editors/ORVCAccountingSecurityValues.h"

namespace {

ORVCAccountingSecurityValueAccess& securityValuesAccess()
{
    static ORVCAccountingSecurityValueAccess access;
    return access;
}

QVariant securityValuesVariant(const std::optional<orv::Decimal>& amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

} // namespace

void orvcSetSecurityValueAccess(const ORVCAccountingSecurityValueAccess& access)
{
    securityValuesAccess() = access;
}

QVariant orvcReadSecurityValue(const orv::ManagedObjectRef& securityLineItem, const QString& key)
{
    if (!securityLineItem)
        return {};
    const auto& read = securityValuesAccess().read;
    return read ? read(*securityLineItem, key) : securityLineItem->valueForKey(key);
}

std::optional<orv::Decimal> orvcReadSecurityAmount(const orv::ManagedObjectRef& securityLineItem, const QString& key)
{
    const QVariant value = orvcReadSecurityValue(securityLineItem, key);
    return value.isValid() && value.canConvert<orv::Decimal>() ? std::optional<orv::Decimal>(value.value<orv::Decimal>()) : std::nullopt;
}

void orvcWriteSecurityValue(const orv::ManagedObjectRef& securityLineItem, const QVariant& value, const QString& key)
{
    if (!securityLineItem)
        return;
    if (const auto& write = securityValuesAccess().write)
        write(*securityLineItem, key, value);
    else
        (void)securityLineItem->setValueForKey(value, key);
}

void orvcWriteSecurityShares(const orv::ManagedObjectRef& securityLineItem, const std::optional<orv::Decimal>& shares,
                             const std::optional<orv::Decimal>& price, const std::optional<orv::Decimal>& multiplier,
                             const std::optional<orv::Decimal>& commission, const std::optional<orv::Decimal>& amount)
{
    if (!securityLineItem)
        return;
    if (const auto& setShares = securityValuesAccess().setShares) {
        setShares(*securityLineItem, shares, price, multiplier, commission, amount);
        return;
    }
    // Without the investments model's own step, each given value is written by key.
    const std::pair<QString, std::optional<orv::Decimal>> values[] = {
        {QStringLiteral("shares"), shares},
        {QStringLiteral("pricePerShare"), price},
        {QStringLiteral("priceMultiplier"), multiplier},
        {QStringLiteral("commission"), commission},
        {QStringLiteral("amount"), amount},
    };
    for (const auto& [key, value] : values)
        if (value)
            orvcWriteSecurityValue(securityLineItem, securityValuesVariant(value), key);
}
