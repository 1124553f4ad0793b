#pragma once
// Amounts of an account as its sheets show and read them: through the account currency's
// formatter (plain decimal text without one).
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVFNumberFormatter;

// The formatter of the account's currency, none without one.
std::shared_ptr<ORVFNumberFormatter> orvAccountAmountFormatter(const ORVCAccountingAccountBase* account);
// "" for none.
QString orvAccountAmountText(const std::shared_ptr<ORVFNumberFormatter>& formatter, const std::optional<orv::Decimal>& amount);
// Empty text reads as none; false with the formatter's error for text that is no amount.
[[nodiscard]] bool orvParseAccountAmount(const std::shared_ptr<ORVFNumberFormatter>& formatter, const QString& text,
                                         std::optional<orv::Decimal>* amount, orv::Error* error = nullptr);
