/*
 * Gathers the context values an account summary needs in one go and builds the operations for its
 * loan payoff and investment parts. The values are copied out in a single block on the context,
 * while the operations are given the account's id instead of a model object. Their consumers are
 * passed as weak pointers, so an operation does not keep its consumer alive through them.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountSummaryReads.h"

#include "AccountViews/Presenters/ORVPrimaryAccountInvestmentSummaryOperation.h"
#include "AccountViews/Presenters/ORVPrimaryAccountLoanPayoffOperation.h"

#include "Shell/Public/ORVAccountingContextUIState.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"

namespace ORVPrimaryAccountSummaryReads {

// Without a context a default Read comes back. An unknown account still gets the calendar and
// fiscal boundary, which belong to the context and not to the account.
Read read(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID)
{
    Read read;
    if (!context)
        return read;
    context->performBlockAndWait([&] {
        read.calendar = context->contextCalendar();
        const auto account = context->primaryAccountForId(accountID);
        // Account and currency may each be missing; either way the currency info ends as null, so
        // callers must test it before use.
        const auto accountCurrency = account ? account->currency() : nullptr;
        read.currency = accountCurrency ? accountCurrency->currencyInfo() : nullptr;
        const ORVCAccountingFiscalBoundary boundary = ORVAccountingContextUIState::fiscalBoundary(*context);
        read.fiscalMonth = qint64(boundary.month());
        read.fiscalDay = qint64(boundary.day());
    });
    return read;
}

// Built as its concrete type because the clock is set on that, then returned as a plain operation.
std::shared_ptr<orv::Operation> makePayoffRun(const QString& accountID,
                                              std::weak_ptr<ORVPrimaryAccountLoanPayoffOperationConsumer> consumer,
                                              std::function<orv::Date()> clock)
{
    const auto operation = std::make_shared<ORVPrimaryAccountLoanPayoffOperation>(accountID, std::move(consumer));
    // The clock is installed before the operation is handed out, so it is in place before a caller
    // can start it.
    operation->setClock(std::move(clock));
    return operation;
}

// Takes a fixed `now` and calendar where the payoff run takes a clock function, so the caller
// settles the date when the operation is made.
std::shared_ptr<orv::Operation> makeInvestmentRun(const QString& accountID, const orv::Date& now, const orv::Calendar& calendar,
                                                  std::weak_ptr<ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer> consumer)
{
    return ORVPrimaryAccountInvestmentSummaryAspectOperation::makeMonthly(accountID, now, calendar, std::move(consumer));
}

} // namespace ORVPrimaryAccountSummaryReads
