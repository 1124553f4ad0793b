#include "Accounting/Investments/Loans/ORVCAccountingLoanPayment.h"

ORVFAmount ORVCAccountingLoanPayment::minimumPrincipalAndInterestAmount() const
{
    return orvfDecimalNumberByAdding(principalAmount, interestAmount);
}

ORVFAmount ORVCAccountingLoanPayment::minimumPaymentAmount() const
{
    const ORVFAmount withFees = orvfDecimalNumberByAdding(minimumPrincipalAndInterestAmount(), feesAmount);
    return escrowAmount ? orvfDecimalNumberByAdding(withFees, escrowAmount) : withFees;
}

ORVFAmount ORVCAccountingLoanPayment::totalPaymentAmount() const
{
    return orvfDecimalNumberByAdding(minimumPaymentAmount(), extraPrincipalAmount);
}
