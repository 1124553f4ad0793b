#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountSchedule.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"

ORVCAccountingLoanSchedule orvcLoanScheduleForAccount(const ORVCAccountingAccountBase& account,
                                                      const std::optional<orv::Date>& referenceDate)
{
    const auto currency = account.currency();
    const auto context = accountingContext(account);
    ORVCAccountingLoanSchedule schedule(currency ? currency->currencyInfo() : nullptr,
                                        context ? context->contextCalendar() : orv::Calendar());
    schedule.setReferenceDate(referenceDate);
    const auto loans = context ? loanContextExtension(*context) : nullptr;
    if (const auto info = loans ? loans->findLoanAccountInfo(account.uniqueId(), QString(), false) : nullptr) {
        schedule.setInterestOnlyLoan(info->interestOnlyLoan());
        schedule.setBalloonLoan(info->balloonLoan());
        schedule.setInterestRoundingMode(info->interestRoundingMode());
        schedule.setInterestRate(info->interestRate());
        schedule.setPrincipalAndInterestAmount(info->principalAndInterestAmount());
        schedule.setExtraPrincipalAmount(info->extraPrincipalAmount());
        schedule.setEscrowAmount(info->escrowAmount());
        schedule.setNumberOfPaymentsForPayoff(info->numberOfPaymentsForPayoff());
        schedule.setNumberOfCompoundingPeriodsPerYear(info->numberOfCompoundingPeriodsPerYear());
        schedule.setPaymentInterval(info->paymentInterval());
        schedule.setFees(info->feeDetails());
    }
    // A liability's balance is negative while money is owed.
    const orv::Decimal balance = balanceByDate(account, schedule.firstScheduledPaymentDate().addingTimeInterval(1));
    if (balance < orv::Decimal::zero())
        schedule.setRemainingBalance(balance.negated());
    return schedule;
}
