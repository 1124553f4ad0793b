#pragma once
// What registers read of a line item and an account beyond the model's own keys: the foreign
// withdrawal and deposit amounts (the transaction amount of a line item whose exchange rate can
// vary, split by sign) with their sort descriptors, and whether an account is a real account.

#include "platform/Decimal.h"
#include "platform/store/SortDescriptor.h"

#include <QVariant>

#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingLineItem;

namespace ORVLineItemExport {
inline const QString foreignWidthdrawAmountKey = QStringLiteral("foreignWidthdrawAmount");
inline const QString foreignDepositAmountKey = QStringLiteral("foreignDepositAmount");

// The negated transaction amount when the rate can vary and the amount is negative; else none.
std::optional<orv::Decimal> foreignWidthdrawAmount(const ORVCAccountingLineItem& lineItem);
// The transaction amount when the rate can vary and the amount is above zero; else none.
std::optional<orv::Decimal> foreignDepositAmount(const ORVCAccountingLineItem& lineItem);
orv::SortDescriptor sortDescriptorForForeignWidthdrawAmountAscending(bool ascending);
orv::SortDescriptor sortDescriptorForForeignDepositAmountAscending(bool ascending);

// The value a register sorts a line item by for a descriptor's key: the foreign amounts by their
// own rule, every other key through the model's key path.
QVariant sortValueForKey(const ORVCAccountingLineItem& lineItem, const QString& key);

// A real account (account kind 1), not a category.
bool isPrimaryAccount(const ORVCAccountingAccountBase& account);
} // namespace ORVLineItemExport
