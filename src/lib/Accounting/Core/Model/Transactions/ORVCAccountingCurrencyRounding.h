#pragma once
// A currency record used as the rounding behaviour of amounts in it (its scale and rounding
// mode); null (no currency) rounds to 38 digits only.

#include <memory>

namespace orv {
class DecimalBehavior;
}
class ORVCAccountingCurrency;

const orv::DecimalBehavior* orvcRoundingBehavior(const std::shared_ptr<ORVCAccountingCurrency>& currency);
