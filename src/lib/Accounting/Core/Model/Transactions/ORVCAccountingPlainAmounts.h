#pragma once
// The arithmetic of a line item's account amount and of its conversion into another currency,
// for callers that read the stored amounts without making the line item (reports reading stored
// values): the line item's own accessors answer the same.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Decimal.h"

#include <memory>
#include <optional>

class ORVCAccountingCurrency;

// The account amount of a line item whose amounts no security data locks: the transaction
// amount (none: zero) times the rate (none: one), rounded by the account currency (the
// account's, else the transaction's). ORVCAccountingLineItem::accountAmount() answers this.
ORV_ACCOUNTING_EXPORT orv::Decimal orvcPlainAccountAmount(const std::optional<orv::Decimal>& transactionAmount,
                                                          const std::optional<orv::Decimal>& exchangeRate,
                                                          const std::shared_ptr<ORVCAccountingCurrency>& accountCurrency);

// An amount times a conversion factor, rounded by the currency converted into, as line-item
// totals convert each amount.
ORV_ACCOUNTING_EXPORT orv::Decimal orvcConvertedAmount(const orv::Decimal& amount, const orv::Decimal& factor,
                                                       const std::shared_ptr<ORVCAccountingCurrency>& currency);
