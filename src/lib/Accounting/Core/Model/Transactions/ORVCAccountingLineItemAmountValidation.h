#pragma once
// The three amounts of a line item (transaction amount in the transaction currency, exchange
// rate, account amount in the account's currency) and the rules that make a consistent triple
// out of whichever of them a caller changes. Pure arithmetic over what the line item knows of
// itself, so that the line item, the balancing pass and editors share one rule.

#include "platform/Decimal.h"
#include "platform/Error.h"

#include <memory>
#include <optional>

namespace orv {
class DecimalBehavior;
}

// Refusals of the amount rules, in kORVAccountModelErrorsDomain, without user information.
enum ORVCAccountingLineItemAmountErrorCode : qint64 {
    ORVCAccountingLineItemErrorExchangeRateMustBeOne = 1007,
    ORVCAccountingLineItemErrorExchangeRateNotPositive = 1008,
    ORVCAccountingLineItemErrorAmountsDisagree = 1009,
    ORVCAccountingLineItemErrorMissingAccountAmount = 1010,
    ORVCAccountingLineItemErrorMissingTransactionAmount = 1011,
    ORVCAccountingLineItemErrorAmountSignsDiffer = 1012,
};

orv::Error orvcMakeLineItemAmountError(ORVCAccountingLineItemAmountErrorCode code);

// Any of the three may be absent.
struct ORVCAccountingAmountTriple {
    std::optional<orv::Decimal> transactionAmount;
    std::optional<orv::Decimal> exchangeRate;
    std::optional<orv::Decimal> accountAmount;
};

// What the rules need of the line item as it is now.
struct ORVCAccountingLineItemAmountState {
    orv::Decimal transactionAmount; // the stored one (zero when missing)
    std::optional<orv::Decimal> exchangeRate; // the stored one; a missing rate counts as 1
    bool canVaryExchangeRate = false;
    std::shared_ptr<const orv::DecimalBehavior> transactionCurrency; // null: round to 38 digits only
    std::shared_ptr<const orv::DecimalBehavior> accountCurrency;
    // Set when security data lock the amounts: the security line item's transaction and
    // account amounts, which win over anything given.
    std::optional<std::pair<orv::Decimal, orv::Decimal>> lockedAmounts;

    orv::Decimal effectiveExchangeRate() const { return exchangeRate.value_or(orv::Decimal::one()); }
    // The transaction amount times the rate, rounded by the account currency.
    orv::Decimal accountAmountFor(const orv::Decimal& transactionAmount, const orv::Decimal& rate) const;
    orv::Decimal accountAmount() const { return accountAmountFor(transactionAmount, effectiveExchangeRate()); }
};

orv::Decimal orvcRoundedByCurrency(const orv::Decimal& value, const orv::DecimalBehavior* currency);

// A line item that can vary its rate takes any rate above zero (else 1008); any other only 1
// (else 1007). A missing rate fails like a refused one.
[[nodiscard]] bool orvcValidateExchangeRate(const std::optional<orv::Decimal>& rate, bool canVaryExchangeRate, orv::Error* error);
// Missing account amount 1010, missing transaction amount 1011, different signs 1012; zero
// agrees only with zero.
[[nodiscard]] bool orvcValidateAmountSigns(const std::optional<orv::Decimal>& transactionAmount,
                                           const std::optional<orv::Decimal>& accountAmount, orv::Error* error);
// Completes the triple from what was given and the state; on success every member holds the
// validated value. On failure the triple is left as given.
[[nodiscard]] bool orvcValidateAmountTriple(const ORVCAccountingLineItemAmountState& state, ORVCAccountingAmountTriple& triple,
                                            orv::Error* error);
