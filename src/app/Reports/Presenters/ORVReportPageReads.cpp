/*
 * Gathers what report pages need from the document and turns it into plain values, texts and
 * register items. The functions that touch the document do so inside performBlockAndWait, filling
 * a local result that is complete when the call returns. Missing input or a broken link in a
 * lookup yields a default result, not an error.
 */
#include "Reports/Presenters/ORVReportPageReads.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

namespace ORVReportPageReads {

ReportCurrency readReportCurrency(const std::shared_ptr<ORVCAccountingContext>& context, const QString& configuredID)
{
    // Without a context the configured identifier still comes back, with no currency info.
    ReportCurrency read{configuredID, nullptr, {}};
    if (!context)
        return read;
    context->performBlockAndWait([&] {
        read.fiscalBoundary = std::make_shared<const ORVCAccountingFiscalBoundary>(ORVAccountingContextUIState::fiscalBoundary(*context));
        // The display currency replaces only an empty identifier. A configured one that finds no
        // currency is kept as it is, and info stays null.
        if (read.currencyID.isEmpty())
            if (const auto display = ORVAccountingContextUIState::displayCurrency(*context))
                read.currencyID = display->uniqueId();
        const auto currency = read.currencyID.isEmpty() ? nullptr : context->currencyForId(read.currencyID);
        read.info = currency ? currency->currencyInfo() : nullptr;
    });
    return read;
}

QString amountText(const std::optional<orv::Decimal>& amount, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    if (!amount)
        return QString();
    const auto formatter = currency ? currency->formatter() : nullptr;
    // Without a formatter the decimal's own text is used, so an amount is not lost for want of a
    // currency.
    return formatter ? formatter->stringFromNumber(*amount) : amount->toString();
}

QString currencyID(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    return currency ? currency->currencyId() : QString();
}

QString reportName(const ORVCAccountingReportDefinitionRef& definition)
{
    return definition ? definition->reportName() : QString();
}

// An empty account identifier gives the same default item as a missing context, without entering
// the queue.
ORVDisplayableItem registerItemForAccount(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                                          const std::optional<QStringList>& lineItemIDs)
{
    ORVDisplayableItem item;
    if (!context || accountID.isEmpty())
        return item;
    context->performBlockAndWait([&] {
        item = ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccountID(
            accountID, ORVPrimaryAccountPresenterFactory::RegisterMode, lineItemIDs, std::nullopt, false, context);
    });
    return item;
}

SourceAccountIDs readSourceAccountIDsByTaxable(const std::shared_ptr<ORVCAccountingContext>& context,
                                               const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& sources,
                                               qint64 accountsType)
{
    SourceAccountIDs ids;
    if (!context || !sources)
        return ids;
    context->performBlockAndWait([&] {
        // The flag picks the set that receives the identifier, so an account listed twice still
        // appears once.
        for (const auto& account : sources->workingSourceAccountsForAccountingContext(*context, accountsType))
            if (account)
                (account->taxable() ? ids.taxable : ids.nonTaxable).insert(account->uniqueId());
    });
    return ids;
}

// Follows line item, transaction, main line item and account, and returns a default item as soon
// as one is missing. The main line item may differ from the one asked for, and its account decides
// which register opens.
ORVDisplayableItem registerItemForTransactionOfLineItem(const std::shared_ptr<ORVCAccountingContext>& context, const QString& lineItemID)
{
    ORVDisplayableItem item;
    if (!context)
        return item;
    context->performBlockAndWait([&] {
        const auto lineItem = lineItemForId(*context, lineItemID);
        const auto transaction = lineItem ? lineItem->transaction() : nullptr;
        const auto main = transaction ? transaction->mainLineItem() : nullptr;
        // The cast also turns away accounts that are not primary accounts. The shared pointer
        // keeps the account alive while its raw pointer is passed on below.
        const auto account = main ? std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(main->account()) : nullptr;
        if (account)
            item = ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
                account.get(), ORVPrimaryAccountPresenterFactory::RegisterMode, QStringList{main->uniqueID()}, std::nullopt, false);
    });
    return item;
}

} // namespace ORVReportPageReads
