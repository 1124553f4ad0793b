/*
 * Does the page's reads of the document: it turns a report definition into the operations of one
 * refresh, and a line item id into the register entry to open. Document objects are reached inside
 * a block run by the context or by the document access, and plain values or finished items are
 * carried out of it. The operations are only made here; starting them is left to the caller.
 */
#include "Investments/Presenters/ORVInvestmentSecurityDetailReportPageReads.h"

#include "Investments/Presenters/ORVInvestmentSecurityDetailPriceOperation.h"
#include "Reports/Public/ORVInvestmentSecurityDetailOperation.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

namespace ORVInvestmentSecurityDetailReportPageReads {

Refresh makeRefreshOperations(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context,
                              const std::shared_ptr<ORVInvestmentSecurityDetailOperationConsumer>& calculationConsumer,
                              const std::shared_ptr<ORVInvestmentSecurityDetailPriceOperationConsumer>& priceConsumer,
                              const orv::UserDefaults& defaults)
{
    Refresh refresh;
    const auto configuration =
        std::dynamic_pointer_cast<ORVCAccountingReportPortfolioConfiguration>(definition ? definition->configuration() : nullptr);
    // Without a portfolio configuration or a context the refresh goes back without operations, so
    // a caller has to test for a null calculation before using it.
    if (!configuration || !context)
        return refresh;
    refresh.reportOnSpecificDateRange = !configuration->reportAcrossEntireDateRange();
    QString currencyID = configuration->currencyID();
    QStringList symbols;
    // The block is waited for, so the currency and symbols it fills in by reference are complete
    // when the operations are made below.
    context->performBlockAndWait([&] {
        // The configuration's own currency wins, and the display currency only fills in for an
        // empty one. If there is no display currency either, the id stays empty and is passed on
        // that way.
        if (currencyID.isEmpty())
            if (const auto display = ORVAccountingContextUIState::displayCurrency(*context))
                currencyID = display->uniqueId();
        // Without a selection no quotes are asked.
        if (const auto& selection = configuration->securityConfiguration())
            for (const auto& security : selection->workingSecuritiesForAccountingContext(*context))
                if (security && !security->symbol().isEmpty())
                    symbols.append(security->symbol());
    });
    // A null third argument stands for the entire date range; otherwise the configuration itself
    // is passed to supply the dates.
    refresh.calculation = std::make_shared<ORVInvestmentSecurityDetailOperation>(
        configuration->sourceAccounts(), configuration->securityConfiguration(),
        configuration->reportAcrossEntireDateRange() ? nullptr : configuration.get(), currencyID, calculationConsumer);
    // With no symbols there is no price operation and refresh.prices stays null. Symbols may
    // repeat in the list, as when two securities share one, because the operation reduces them to
    // a set: A, A, B is asked as A and B.
    if (!symbols.isEmpty())
        refresh.prices = std::make_shared<ORVInvestmentSecurityDetailPriceOperation>(symbols, priceConsumer, defaults);
    return refresh;
}

// The register that opens is that of the transaction's main line item, with that item selected,
// and not necessarily the line item whose id came in. An empty item means there is nothing to
// open.
ORVDisplayableItem registerItemForLineItem(const ORVDocumentAccess& access, const std::shared_ptr<ORVCAccountingContext>& context,
                                           const QString& lineItemID)
{
    ORVDisplayableItem item;
    // One lambda serves both ways of reaching a context and leaves its result in item, which keeps
    // its empty default on each early exit.
    const auto read = [&](ORVCAccountingContext& reading) {
        // A transaction deleted meanwhile opens nothing.
        const auto lineItem = lineItemForId(reading, lineItemID);
        if (!lineItem || lineItem->isDeleted())
            return;
        const auto transaction = lineItem->transaction();
        const auto main = transaction ? transaction->mainLineItem() : nullptr;
        // The cast gives null when the main line item belongs to something other than a primary
        // account, and no register is opened then.
        const auto account = main ? std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(main->account()) : nullptr;
        // A non-null account implies a non-null transaction, so testing the account first makes
        // the isDeleted() call valid.
        if (account && !transaction->isDeleted())
            item = ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
                account.get(), ORVPrimaryAccountPresenterFactory::RegisterMode, QStringList{main->uniqueID()}, std::nullopt, false);
    };
    if (lineItemID.isEmpty())
        return item;
    // The document access is preferred, and the context passed in serves only when that access
    // cannot read. With neither available the item stays empty.
    if (access.canRead())
        (void)access.read(read);
    else if (context)
        context->performBlockAndWait([&] { read(*context); });
    return item;
}

QString reportName(const ORVCAccountingReportDefinitionRef& definition)
{
    return definition ? definition->reportName() : QString();
}

std::shared_ptr<ORVFNumberFormatter> currencyFormatter(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    // Null in gives null out, so callers must be ready to work without a formatter.
    return currency ? currency->formatter() : nullptr;
}

} // namespace ORVInvestmentSecurityDetailReportPageReads
