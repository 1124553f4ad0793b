// The amounts of a line item: the derived account amounts, the setters and validators, and the
// conversion factor into another currency.

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingAccountRegisterEvents.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingPlainAmounts.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingSecurityLineItemData.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

namespace {

std::optional<orv::Decimal> lineItemAmountsPositiveQuotient(const orv::Decimal& dividend, const orv::Decimal& divisor)
{
    if (divisor.isZero())
        return std::nullopt;
    orv::Error failure;
    const orv::Decimal quotient = dividend.dividing(divisor, nullptr, &failure);
    return !quotient.isNaN() && quotient.sign() > 0 ? std::optional(quotient) : std::nullopt;
}

} // namespace

orv::Decimal orvcPlainAccountAmount(const std::optional<orv::Decimal>& transactionAmount, const std::optional<orv::Decimal>& exchangeRate,
                                    const std::shared_ptr<ORVCAccountingCurrency>& accountCurrency)
{
    const orv::Decimal amount = transactionAmount.value_or(orv::Decimal());
    const orv::Decimal rate = exchangeRate.value_or(orv::Decimal::one());
    orv::Error failure;
    return orvcRoundedByCurrency(amount.multiplying(rate, nullptr, &failure), orvcRoundingBehavior(accountCurrency).get());
}

orv::Decimal orvcConvertedAmount(const orv::Decimal& amount, const orv::Decimal& factor,
                                 const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    orv::Error failure;
    return orvcRoundedByCurrency(amount.multiplying(factor, nullptr, &failure), orvcRoundingBehavior(currency).get());
}

ORVCAccountingLineItemAmountState ORVCAccountingLineItem::amountState() const
{
    // Each relationship is looked up once: this runs for every amount change.
    const auto owner = transaction();
    const auto account = this->account();
    const auto transactionCurrency = owner ? owner->currency() : nullptr;
    const auto ownCurrency = account ? account->currency() : nullptr;
    const bool locked = securityDataLocksLineItemAmounts();
    ORVCAccountingLineItemAmountState state;
    state.transactionAmount = transactionAmount().value_or(orv::Decimal());
    state.exchangeRate = exchangeRate();
    state.canVaryExchangeRate = ownCurrency && ownCurrency != transactionCurrency && !locked;
    state.transactionCurrency = orvcRoundingBehavior(transactionCurrency);
    state.accountCurrency = ownCurrency ? orvcRoundingBehavior(ownCurrency) : state.transactionCurrency;
    if (locked) {
        const auto data = securityData();
        state.lockedAmounts = std::pair(data->transactionAmount(), data->accountAmount());
    }
    return state;
}

orv::Decimal ORVCAccountingLineItem::accountAmount() const
{
    if (securityDataLocksLineItemAmounts())
        return securityData()->accountAmount();
    return orvcPlainAccountAmount(transactionAmount(), exchangeRate(), accountCurrency());
}

orv::Decimal ORVCAccountingLineItem::accountValueAmount() const
{
    if (!securityDataLocksLineItemAmounts())
        return accountAmount();
    const auto data = securityData();
    orv::Error failure;
    return data->accountAmount().subtracting(data->amount(), orvcRoundingBehavior(accountCurrency()).get(), &failure);
}

std::optional<orv::Decimal> ORVCAccountingLineItem::increasedAccountValueAmount() const
{
    const orv::Decimal value = accountValueAmount();
    return value.sign() > 0 ? std::optional(value) : std::nullopt;
}

std::optional<orv::Decimal> ORVCAccountingLineItem::decreasedAccountValueAmount() const
{
    const orv::Decimal value = accountValueAmount();
    return value.sign() < 0 ? std::optional(value.negated()) : std::nullopt;
}

std::optional<orv::Decimal> ORVCAccountingLineItem::increasedBalanceAmount() const
{
    const orv::Decimal value = accountAmount();
    return value.sign() > 0 ? std::optional(value) : std::nullopt;
}

std::optional<orv::Decimal> ORVCAccountingLineItem::decreasedBalanceAmount() const
{
    const orv::Decimal value = accountAmount();
    return value.sign() < 0 ? std::optional(value.negated()) : std::nullopt;
}

bool ORVCAccountingLineItem::setTransactionAmount(const std::optional<orv::Decimal>& amount, orv::Error* error)
{
    const orv::Decimal value = amount.value_or(orv::Decimal());
    if (value == transactionAmount().value_or(orv::Decimal())) {
        // Nothing to store: the user still fixed this line item.
        if (const auto owner = transaction())
            owner->markFixedLineItem(self(), false);
        return true;
    }
    return setTransactionAmount(value, std::nullopt, std::nullopt, error);
}

bool ORVCAccountingLineItem::setAccountAmount(const std::optional<orv::Decimal>& amount, orv::Error* error)
{
    const orv::Decimal value = amount.value_or(orv::Decimal());
    if (value == accountAmount())
        return true;
    return setTransactionAmount(std::nullopt, std::nullopt, value, error);
}

bool ORVCAccountingLineItem::setDecreasedBalanceAmount(const std::optional<orv::Decimal>& amount, orv::Error* error)
{
    return setAccountAmount(amount.value_or(orv::Decimal()).negated(), error);
}

bool ORVCAccountingLineItem::setExchangeRate(const std::optional<orv::Decimal>& rate, orv::Error* error)
{
    if (!orvcCheckNumber(rate, QStringLiteral("exchangeRate"), error))
        return false;
    if (!rate || rate->sign() <= 0)
        return true;
    return setTransactionAmount(std::nullopt, rate, std::nullopt, error);
}

bool ORVCAccountingLineItem::setTransactionAmount(const std::optional<orv::Decimal>& amount, const std::optional<orv::Decimal>& rate,
                                                  const std::optional<orv::Decimal>& accountAmount, orv::Error* error)
{
    // Nothing is stored when any of the three is not a number.
    if (!orvcCheckNumber(amount, QStringLiteral("transactionAmount"), error)
        || !orvcCheckNumber(rate, QStringLiteral("exchangeRate"), error)
        || !orvcCheckNumber(accountAmount, QStringLiteral("accountAmount"), error))
        return false;
    ORVCAccountingAmountTriple triple{amount, rate, accountAmount};
    orv::Error refusal;
    if (!orvcValidateAmountTriple(amountState(), triple, &refusal)) {
        // Amounts stay out of logs.
        _ORVFDebugLog("Invalid parameters to setTransactionAmount:exchangeRate:amount: error %1", refusal.code());
        return orv::setError(error, refusal);
    }
    // An equal value is not written again (nothing would change); the pass below still runs.
    if ((transactionAmount() != triple.transactionAmount
         && !setStoredValueAt(TransactionAmountSlot, QVariant::fromValue(*triple.transactionAmount), error))
        || (exchangeRate() != triple.exchangeRate && !setStoredValueAt(ExchangeRateSlot, QVariant::fromValue(*triple.exchangeRate), error)))
        return false;
    markAsModified();
    const auto owner = transaction();
    if (owner)
        owner->balanceTransactionWithFixedLineItem(self(), rate.has_value(), nullptr);
    tellAccountToRecalculate(account());
    return true;
}

bool ORVCAccountingLineItem::validateTransactionAmount(ORVCAccountingAmountTriple& triple, orv::Error* error) const
{
    return orvcValidateAmountTriple(amountState(), triple, error);
}

bool ORVCAccountingLineItem::validateTransactionAmount(std::optional<orv::Decimal>& amount, orv::Error* error) const
{
    ORVCAccountingAmountTriple triple{amount.value_or(orv::Decimal()), std::nullopt, std::nullopt};
    if (!validateTransactionAmount(triple, error))
        return false;
    amount = triple.transactionAmount;
    return true;
}

bool ORVCAccountingLineItem::validateAccountAmount(std::optional<orv::Decimal>& amount, orv::Error* error) const
{
    ORVCAccountingAmountTriple triple{std::nullopt, std::nullopt, amount.value_or(orv::Decimal())};
    if (!validateTransactionAmount(triple, error))
        return false;
    amount = triple.accountAmount;
    return true;
}

bool ORVCAccountingLineItem::validateDecreasedBalanceAmount(std::optional<orv::Decimal>& amount, orv::Error* error) const
{
    std::optional<orv::Decimal> negated = amount.value_or(orv::Decimal()).negated();
    if (!validateAccountAmount(negated, error))
        return false;
    amount = negated->negated();
    return true;
}

bool ORVCAccountingLineItem::validateExchangeRate(const std::optional<orv::Decimal>& rate, orv::Error* error) const
{
    return orvcValidateExchangeRate(rate, canVaryExchangeRate(), error);
}

bool ORVCAccountingLineItem::validateAmountSigns(const std::optional<orv::Decimal>& amount,
                                                 const std::optional<orv::Decimal>& accountAmount, orv::Error* error) const
{
    return orvcValidateAmountSigns(amount, accountAmount, error);
}

std::optional<orv::Decimal> ORVCAccountingLineItem::accountAmountExchangeRateForCurrency(const CurrencyRef& currency) const
{
    if (currency == accountCurrency())
        return orv::Decimal::one();
    const auto owner = transaction();
    const orv::Decimal rate = exchangeRate().value_or(orv::Decimal::one());
    if (owner && currency == owner->currency()) {
        if (const auto inverse = lineItemAmountsPositiveQuotient(orv::Decimal::one(), rate))
            return inverse;
    }
    for (const auto& sibling : orderedSiblingLineItems()) {
        if (sibling->accountCurrency() != currency)
            continue;
        const auto siblingRate = sibling->exchangeRate();
        return siblingRate ? lineItemAmountsPositiveQuotient(*siblingRate, rate) : std::nullopt;
    }
    return std::nullopt;
}
