#pragma once
// The fields of a security line item the lot engine reads, from the values the store holds: the
// rules by which a security line item answers its effective shares, price per share, amount,
// income, distribution and cost-basis method for its transaction's base type. The security line item's getters answer
// the same (they are these rules over its own stored values), so a reader of stored values (the
// portfolio's trades) and the objects never differ.

#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"

#include <QtGlobal>

// As stored: absent amounts are none, an absent integer 0.
struct ORVCAccountingSecurityStoredFields {
    ORVFAmount shares;
    ORVFAmount pricePerShare;
    ORVFAmount amount;
    ORVFAmount income;
    qint64 distributionType = 0;
    qint64 costBasisMethod = 0;
};

// As the security line item answers them for the base type.
struct ORVCAccountingSecurityEffectiveFields {
    ORVFAmount shares;
    ORVFAmount pricePerShare;
    ORVFAmount amount;
    ORVFAmount income;
    qint64 distributionType = 0;
    qint64 costBasisMethod = 0;
};

ORV_ACCOUNTING_EXPORT qint64 orvcSecurityDistributionTypeForBaseType(qint64 baseType, qint64 storedDistributionType);
ORV_ACCOUNTING_EXPORT bool orvcSecuritySharesVaryForBaseType(qint64 baseType, qint64 distributionType);
// Whether the type's line items carry an amount, a price per share and a commission of their own
// (exchanges, moves and reinvested income).
ORV_ACCOUNTING_EXPORT bool orvcSecurityAmountVariesForBaseType(qint64 baseType, qint64 distributionType);
ORV_ACCOUNTING_EXPORT ORVFAmount orvcSecurityIncomeForBaseType(qint64 baseType, const ORVFAmount& storedIncome);
ORV_ACCOUNTING_EXPORT ORVFAmount orvcSecurityAmountForBaseType(qint64 baseType, qint64 distributionType, const ORVFAmount& storedAmount,
                                                               const ORVFAmount& storedIncome);
ORV_ACCOUNTING_EXPORT qint64 orvcSecurityCostBasisMethodForBaseType(qint64 baseType, qint64 storedCostBasisMethod);
// The cash a security line item brings its account, from its effective distribution, amount and
// income for the base type: nothing unless the distribution is cash; then the amount (unless the
// type moves the position) plus the income, rounded as the account's currency rounds.
ORV_ACCOUNTING_EXPORT orv::Decimal orvcSecurityAccountAmountForBaseType(qint64 baseType, qint64 distributionType, const ORVFAmount& amount,
                                                                        const ORVFAmount& income, const orv::DecimalBehavior* rounding);

// Every field above at once.
ORV_ACCOUNTING_EXPORT ORVCAccountingSecurityEffectiveFields orvcSecurityEffectiveFields(qint64 baseType,
                                                                                        const ORVCAccountingSecurityStoredFields& stored);
