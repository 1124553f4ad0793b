#pragma once
// Reading and writing the values of a security line item through the installed access
// (ORVCAccountingSecurityValueAccess); a null security line item reads nil and takes nothing.

#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"

QVariant orvcReadSecurityValue(const orv::ManagedObjectRef& securityLineItem, const QString& key);
std::optional<orv::Decimal> orvcReadSecurityAmount(const orv::ManagedObjectRef& securityLineItem, const QString& key);
void orvcWriteSecurityValue(const orv::ManagedObjectRef& securityLineItem, const QVariant& value, const QString& key);
void orvcWriteSecurityShares(const orv::ManagedObjectRef& securityLineItem, const std::optional<orv::Decimal>& shares,
                             const std::optional<orv::Decimal>& price, const std::optional<orv::Decimal>& multiplier,
                             const std::optional<orv::Decimal>& commission, const std::optional<orv::Decimal>& amount);
