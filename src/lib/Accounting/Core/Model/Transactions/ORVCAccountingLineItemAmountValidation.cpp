#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemAmountValidation.h"

#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "platform/DecimalBehavior.h"

namespace {

// A quotient of amounts; not-a-number when the divisor is zero or the result leaves the range.
std::optional<orv::Decimal> amountValidationQuotient(const orv::Decimal& dividend, const orv::Decimal& divisor)
{
    if (divisor.isZero())
        return std::nullopt;
    orv::Error failure;
    const orv::Decimal quotient = dividend.dividing(divisor, nullptr, &failure);
    if (quotient.isNaN())
        return std::nullopt;
    return quotient;
}

bool amountValidationFail(ORVCAccountingLineItemAmountErrorCode code, orv::Error* error)
{
    orv::setError(error, orvcMakeLineItemAmountError(code));
    return false;
}

} // namespace

orv::Error orvcMakeLineItemAmountError(ORVCAccountingLineItemAmountErrorCode code)
{
    return orv::Error(kORVAccountModelErrorsDomain, code);
}

orv::Decimal orvcRoundedByCurrency(const orv::Decimal& value, const orv::DecimalBehavior* currency)
{
    if (!currency)
        return value;
    orv::Error failure;
    const orv::Decimal rounded = value.rounded(currency, &failure);
    return rounded.isNaN() ? value : rounded;
}

orv::Decimal ORVCAccountingLineItemAmountState::accountAmountFor(const orv::Decimal& amount, const orv::Decimal& rate) const
{
    orv::Error failure;
    const orv::Decimal product = amount.multiplying(rate, nullptr, &failure);
    return orvcRoundedByCurrency(product, accountCurrency.get());
}

bool orvcValidateExchangeRate(const std::optional<orv::Decimal>& rate, bool canVaryExchangeRate, orv::Error* error)
{
    if (canVaryExchangeRate) {
        if (!rate || rate->isNaN() || rate->sign() <= 0)
            return amountValidationFail(ORVCAccountingLineItemErrorExchangeRateNotPositive, error);
        return true;
    }
    if (!rate || *rate != orv::Decimal::one())
        return amountValidationFail(ORVCAccountingLineItemErrorExchangeRateMustBeOne, error);
    return true;
}

bool orvcValidateAmountSigns(const std::optional<orv::Decimal>& transactionAmount, const std::optional<orv::Decimal>& accountAmount,
                             orv::Error* error)
{
    if (!accountAmount)
        return amountValidationFail(ORVCAccountingLineItemErrorMissingAccountAmount, error);
    if (!transactionAmount)
        return amountValidationFail(ORVCAccountingLineItemErrorMissingTransactionAmount, error);
    if (transactionAmount->sign() != accountAmount->sign())
        return amountValidationFail(ORVCAccountingLineItemErrorAmountSignsDiffer, error);
    return true;
}

bool orvcValidateAmountTriple(const ORVCAccountingLineItemAmountState& state, ORVCAccountingAmountTriple& triple, orv::Error* error)
{
    using orv::Decimal;
    if (state.lockedAmounts) {
        triple = {state.lockedAmounts->first, Decimal::one(), state.lockedAmounts->second};
        return true;
    }

    std::optional<Decimal> amount = triple.transactionAmount;
    std::optional<Decimal> rate = triple.exchangeRate;
    std::optional<Decimal> accountAmount = triple.accountAmount;
    if (amount)
        amount = orvcRoundedByCurrency(*amount, state.transactionCurrency.get());
    if (accountAmount)
        accountAmount = orvcRoundedByCurrency(*accountAmount, state.accountCurrency.get());
    if (rate && !orvcValidateExchangeRate(rate, state.canVaryExchangeRate, error))
        return false;
    if (amount && accountAmount && !orvcValidateAmountSigns(amount, accountAmount, error))
        return false;

    const auto requireAgreement = [&](const Decimal& expected) {
        if (accountAmount && *accountAmount != expected)
            return amountValidationFail(ORVCAccountingLineItemErrorAmountsDisagree, error);
        accountAmount = expected;
        return true;
    };

    if (amount && rate) {
        if (!requireAgreement(state.accountAmountFor(*amount, *rate)))
            return false;
    } else if (amount && accountAmount && !accountAmount->isZero()) {
        // The signs agree (checked above), so the amount is not zero either.
        rate = amountValidationQuotient(*accountAmount, *amount);
        if (!orvcValidateExchangeRate(rate, state.canVaryExchangeRate, error))
            return false;
        if (state.accountAmountFor(*amount, *rate) != *accountAmount)
            return amountValidationFail(ORVCAccountingLineItemErrorAmountsDisagree, error);
    } else if (amount) {
        rate = state.effectiveExchangeRate();
        if (!orvcValidateExchangeRate(rate, state.canVaryExchangeRate, error))
            return false;
        if (!requireAgreement(state.accountAmountFor(*amount, *rate)))
            return false;
    } else if (rate) {
        if (!accountAmount)
            accountAmount = state.accountAmount();
        const auto quotient = amountValidationQuotient(*accountAmount, *rate);
        if (!quotient)
            return amountValidationFail(ORVCAccountingLineItemErrorExchangeRateNotPositive, error);
        amount = orvcRoundedByCurrency(*quotient, state.transactionCurrency.get());
        // The stored rate is the exact quotient of the rounded amounts.
        if (!amount->isZero())
            rate = amountValidationQuotient(*accountAmount, *amount);
    } else if (accountAmount) {
        if (!state.canVaryExchangeRate) {
            rate = Decimal::one();
            amount = *accountAmount;
        } else {
            const Decimal current = state.transactionAmount;
            if (current.sign() == accountAmount->sign()) {
                amount = current;
                rate = current.isZero() ? Decimal::one() : *amountValidationQuotient(*accountAmount, current);
            } else {
                // Another sign: the rate stays and the transaction amount follows.
                rate = state.effectiveExchangeRate();
                const auto quotient = amountValidationQuotient(*accountAmount, *rate);
                if (!quotient)
                    return amountValidationFail(ORVCAccountingLineItemErrorExchangeRateNotPositive, error);
                amount = orvcRoundedByCurrency(*quotient, state.transactionCurrency.get());
            }
        }
    } else {
        amount = state.transactionAmount;
        rate = state.effectiveExchangeRate();
        accountAmount = state.accountAmount();
    }

    triple = {amount, rate, accountAmount};
    return true;
}
