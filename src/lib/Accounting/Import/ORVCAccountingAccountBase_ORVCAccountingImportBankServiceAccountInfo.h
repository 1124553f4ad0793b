#pragma once
// What the bank last reported about an account's payments, read from the account's bank-service
// account information: none when the account has no information (or its document no import
// extension). Call on the account's context's queue.

#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/Date.h"

#include <optional>

class ORVCAccountingAccountBase;

ORV_ACCOUNTING_EXPORT std::optional<orv::Date> nextPaymentDate(const ORVCAccountingAccountBase& account);
ORV_ACCOUNTING_EXPORT ORVFAmount nextPaymentMinimum(const ORVCAccountingAccountBase& account);
ORV_ACCOUNTING_TESTS_EXPORT std::optional<orv::Date> lastPaymentDate(const ORVCAccountingAccountBase& account);
ORV_ACCOUNTING_TESTS_EXPORT ORVFAmount lastPaymentAmount(const ORVCAccountingAccountBase& account);
