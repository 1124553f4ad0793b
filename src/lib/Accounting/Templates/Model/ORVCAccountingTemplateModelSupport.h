#pragma once
// Small helpers the template entities share: the creation clock and the comparisons that
// functional equivalence uses.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QVariant>

#include <optional>

// Equal strings, or both nil (a nil and an empty string differ).
bool orvcTemplateSameString(const QVariant& left, const QVariant& right);
// Numerically equal numbers (decimals, booleans), or both nil.
bool orvcTemplateSameNumber(const QVariant& left, const QVariant& right);

// Decimal arithmetic where a missing operand gives a missing result.
std::optional<orv::Decimal> orvcTemplateNegated(const std::optional<orv::Decimal>& value);

// An error as the template code logs it: domain and code only. Store errors may quote the value
// they refused, and amounts never reach the log.
QString orvcTemplateFailureSummary(const orv::Error& failure);

// Texts of the model's user-visible strings.
ORV_ACCOUNTING_TESTS_EXPORT QString orvcTemplateUntitled();
