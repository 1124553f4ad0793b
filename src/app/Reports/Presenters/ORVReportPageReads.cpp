#include "Reports/Presenters/ORVReportPageReads.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"

namespace ORVReportPageReads {

ReportCurrency readReportCurrency(const std::shared_ptr<ORVCAccountingContext>& context, const QString& configuredID)
{
    ReportCurrency read{configuredID, nullptr, {}};
    if (!context)
        return read;
    context->performBlockAndWait([&] {
        read.fiscalBoundary = ORVAccountingContextUIState::fiscalBoundary(*context);
        if (read.currencyID.isEmpty())
            if (const auto display = ORVAccountingContextUIState::displayCurrency(*context))
                read.currencyID = display->uniqueId();
        const auto currency = read.currencyID.isEmpty() ? nullptr : context->currencyForId(read.currencyID);
        read.info = currency ? currency->currencyInfo() : nullptr;
    });
    return read;
}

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

} // namespace ORVReportPageReads
