/*
 * Takes what the page needs of the model out in one block on the context's queue, and builds the
 * run that later does the heavier calculations. Nothing is kept between calls: results come back
 * by value, and the periods handed to the read are the one argument changed in place.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryReads.h"

#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryOperations.h"
#include "AccountViews/Presenters/ORVPrimaryAccountSummaryPeriods.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVPersistedReportSettings.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"

namespace ORVPrimaryAccountCashSummaryReads {

// Without a context the defaults come back (no currency, an empty name, fiscal day 1) and the
// periods stay untouched. When only the account fails to resolve, the calendar, the fiscal day and
// the saved periods are still read.
Read read(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID, ORVPrimaryAccountSummaryPeriods& periods)
{
    Read read;
    if (!context)
        return read;
    // The block writes to locals by reference, which holds only because this call waits for it to
    // end.
    context->performBlockAndWait([&] {
        read.calendar = context->contextCalendar();
        const auto account = context->primaryAccountForId(accountID);
        const auto accountCurrency = account ? account->currency() : nullptr;
        read.currency = accountCurrency ? accountCurrency->currencyInfo() : nullptr;
        read.accountName = account ? account->name() : QString();
        read.fiscalDay = qint64(ORVAccountingContextUIState::fiscalBoundary(*context).day());
        if (const auto settings = ORVAccountingContextUIState::persistedReportSettings(*context))
            periods.restoreFromReportSettings(*settings, accountID);
    });
    return read;
}

std::shared_ptr<orv::Operation> makeRun(bool bank, const QString& accountID, const RunLimits& limits,
                                        std::weak_ptr<ORVPrimaryAccountBankSummaryAspectOperationConsumer> bankConsumer,
                                        std::weak_ptr<ORVPrimaryAccountCreditCardSummaryAspectOperationConsumer> cardConsumer,
                                        const orv::Date& now)
{
    std::shared_ptr<ORVPrimaryAccountCashSummaryAspectOperationBase> operation;
    // The excluded set arrives as a present optional even when it is empty, so a run made here
    // never has none.
    if (bank)
        operation = std::make_shared<ORVPrimaryAccountBankSummaryAspectOperation>(
            accountID, limits.remindersCutoff, limits.excludedSpendingAccountIDs, limits.spendingCutoff, limits.tagsCutoff, bankConsumer);
    else
        operation = std::make_shared<ORVPrimaryAccountCreditCardSummaryAspectOperation>(
            accountID, limits.remindersCutoff, limits.excludedSpendingAccountIDs, limits.spendingCutoff, limits.tagsCutoff, cardConsumer);
    // The clock captures a copy of the date, so a run that goes on past midnight still counts its
    // months from one moment. It is set before the run is returned, hence before anyone can start
    // it.
    operation->setClock([now] { return now; });
    return operation;
}

QList<std::pair<QString, QString>> categories(const std::shared_ptr<ORVCAccountingContext>& context)
{
    QList<std::pair<QString, QString>> read;
    if (!context)
        return read;
    context->performBlockAndWait([&] {
        for (const auto& category : context->orderedAllCategories())
            read.append({category->fullName(), category->uniqueID()});
    });
    return read;
}

} // namespace ORVPrimaryAccountCashSummaryReads
