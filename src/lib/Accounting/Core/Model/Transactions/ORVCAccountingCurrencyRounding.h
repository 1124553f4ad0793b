#pragma once
// A currency used as the rounding behaviour of amounts in it (its scale and rounding mode). The
// answer is shared: the context holds unchanged objects weakly, so a caller keeps the behaviour
// alive rather than the currency. No currency rounds to 38 digits only (null).

#include "Accounting/ORVAccountingExport.h"

#include <memory>

namespace orv {
class DecimalBehavior;
}
class ORVCAccountingCurrency;

ORV_ACCOUNTING_EXPORT std::shared_ptr<const orv::DecimalBehavior>
orvcRoundingBehavior(const std::shared_ptr<ORVCAccountingCurrency>& currency);
