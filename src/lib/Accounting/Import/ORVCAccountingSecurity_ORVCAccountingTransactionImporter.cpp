// The importers' plausibility check of a security's price.

#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"

namespace {

// True when the value of the position and its sum with the total lie on the same side of zero:
// the total does not cancel the value, as it would for a price quoted per unit.
bool importedPriceLooksPerHundred(const orv::Decimal& price, const orv::Decimal& multiplier, const orv::Decimal& shares,
                                  const orv::Decimal& totalAmount)
{
    const orv::Decimal value = shares * price * multiplier;
    const orv::Decimal sum = value + totalAmount;
    return (value.sign() > 0 && sum.sign() > 0) || (value.sign() < 0 && sum.sign() < 0);
}

} // namespace

ORVFAmount ORVCAccountingSecurity::adjustSmellyImportedPricePerShare(const ORVFAmount& price, const ORVFAmount& multiplier,
                                                                     const ORVFAmount& shares, const ORVFAmount& totalAmount) const
{
    ORVFAmount adjusted = price;
    if (!adjusted || !multiplier || !shares)
        return adjusted;
    // A missing total counts as zero.
    const orv::Decimal total = totalAmount.value_or(orv::Decimal());
    if (securityType() == BondType && importedPriceLooksPerHundred(*adjusted, *multiplier, *shares, total))
        adjusted = *adjusted / orv::Decimal(100);
    if (tradesInPence() && importedPriceLooksPerHundred(*adjusted, *multiplier, *shares, total))
        adjusted = *adjusted / orv::Decimal(100);
    return adjusted;
}
