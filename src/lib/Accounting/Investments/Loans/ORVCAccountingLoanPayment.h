#pragma once
// ORVCAccountingLoanPayment: one computed payment of a loan, split into principal, interest,
// extra principal, fees and escrow. Any part may be absent; every sum with an absent operand is
// absent, so the payoff payment (which carries no interest) has no sums.

#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/Date.h"

class ORV_ACCOUNTING_EXPORT ORVCAccountingLoanPayment {
public:
    quint64 paymentNumber = 0; // from 1
    orv::Date paymentDate;
    ORVFAmount remainingBalance; // before this payment
    ORVFAmount principalAmount;
    ORVFAmount interestAmount;
    ORVFAmount extraPrincipalAmount;
    ORVFAmount feesAmount;
    // Escrow collected with the payment; it does not reduce the balance.
    ORVFAmount escrowAmount;

    // principal + interest.
    ORVFAmount minimumPrincipalAndInterestAmount() const;
    // minimum principal and interest + fees (+ escrow when the loan collects one).
    ORVFAmount minimumPaymentAmount() const;
    // minimum payment + extra principal.
    ORVFAmount totalPaymentAmount() const;
};
