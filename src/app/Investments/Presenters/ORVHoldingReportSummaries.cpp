/*
 * Answers by-key reads of the holdings rows and decides when two rows stand for the same item in a
 * layout. Both row classes share one identity helper, which compares ids and ignores the figures,
 * so a row whose price changed still matches its earlier self.
 */
#include "Investments/Presenters/ORVHoldingReportSummaries.h"

#include <QVariantList>

namespace {

// A missing amount becomes an invalid variant, which a reader can tell apart from a real zero.
QVariant holdingReportAmount(const ORVHoldingReportSecuritySummary::Amount& amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

// The cast rejects rows of the other class, so an account never matches a security with an equal
// id. Two rows that both lack an id don't match either.
template <typename Row>
bool holdingReportSameID(const QVariant& other, const QString& mine, QString Row::*id)
{
    const auto row = std::dynamic_pointer_cast<Row>(orv::objectFromVariant(other));
    return row && !mine.isEmpty() && mine == (*row).*id;
}

} // namespace

QVariant ORVHoldingReportSecuritySummary::valueForKey(const QString& key) const
{
    if (key == QLatin1String("symbol"))
        return symbol;
    if (key == QLatin1String("name"))
        return name;
    if (key == QLatin1String("securityID"))
        return securityID;
    // Pairs each key with a pointer to its field, so the amounts aren't copied for a lookup.
    const std::pair<const char*, const Amount*> amounts[] = {{"price", &price}, {"shares", &shares}, {"costBasis", &costBasis},
                                                             {"value", &value}, {"gain", &gain},     {"irr", &irr}};
    for (const auto& [amountKey, amount] : amounts)
        if (key == QLatin1String(amountKey))
            return holdingReportAmount(*amount);
    return valueForUndefinedKey(key);
}

bool ORVHoldingReportSecuritySummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    return holdingReportSameID(other, securityID, &ORVHoldingReportSecuritySummary::securityID);
}

QVariant ORVHoldingReportAccountContainerSummary::valueForKey(const QString& key) const
{
    if (key == QLatin1String("accountName"))
        return accountName;
    if (key == QLatin1String("accountID"))
        return accountID;
    if (key == QLatin1String("securities"))
        return orv::variantListFromObjects(securities);
    return valueForUndefinedKey(key);
}

bool ORVHoldingReportAccountContainerSummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    return holdingReportSameID(other, accountID, &ORVHoldingReportAccountContainerSummary::accountID);
}
