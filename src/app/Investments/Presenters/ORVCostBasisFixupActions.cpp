#include "Investments/Presenters/ORVCostBasisFixupActions.h"

#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityLot.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

namespace {

bool costBasisFixupIsAdjustment(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    return transaction && transaction->adjustment();
}

ORVSecurityFixupRef costBasisFixupForItem(ORVCAccountingPortfolioSecurityItem& item)
{
    orv::Decimal adjusted;
    QStringList adjustmentIds;
    for (const auto& lot : item.lots()) {
        if (!lot || !costBasisFixupIsAdjustment(lot->lineItem()))
            continue;
        adjusted = adjusted + lot->numberOfPurchasedShares().value_or(orv::Decimal());
        adjustmentIds.append(lot->lineItem()->uniqueID());
    }
    const auto& security = item.security();
    if (adjusted.isZero() || !security)
        return nullptr;
    auto fixup = std::make_shared<ORVSecurityFixup>();
    fixup->setDisplayName(security->displaySymbolAndName());
    fixup->setSymbol(security->symbol());
    fixup->setNumberOfSharesToFix(adjusted);
    const auto currency = security->currency();
    fixup->setCurrencyInfo(currency ? currency->currencyInfo() : nullptr);
    fixup->setSecurityId(security->uniqueID());
    fixup->setSharesHeld(item.numberOfSharesOnDate(std::nullopt, false));
    fixup->setAdjustmentLineItemIds(adjustmentIds);
    return fixup;
}

} // namespace

namespace ORVCostBasisFixupActions {

bool accountNeedsCostBasisFixup(ORVCAccountingContext& context, const QString& accountID)
{
    const auto account = context.primaryAccountForId(accountID);
    if (!account || !account->supportsSecurityLineItems())
        return false;
    for (const auto& lineItem : orderedSecurityLineItems(*account)) {
        if (costBasisFixupIsAdjustment(lineItem))
            return true;
    }
    return false;
}

ORVSecurityFixupList makeAccountSecurityFixups(ORVCAccountingContext& context, const QString& accountID)
{
    ORVSecurityFixupList fixups;
    const auto account = context.primaryAccountForId(accountID);
    if (!account || !account->supportsSecurityLineItems())
        return fixups;
    const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
    portfolio->reloadData();
    for (const auto& item : portfolio->orderedSecurityItems()) {
        auto fixup = item ? costBasisFixupForItem(*item) : nullptr;
        if (fixup)
            fixups.append(std::move(fixup));
    }
    return fixups;
}

QString checkIfCostBasisNeedsFixup(const ORVMAssistantSession& session)
{
    const auto context = orvSessionAccountingContext(session);
    bool needed = false;
    if (context)
        context->performBlockAndWait([&] { needed = accountNeedsCostBasisFixup(*context, orvSessionCostBasisFixupAccountID(session)); });
    return needed ? needsFixupTransition : noFixupTransition;
}

QString createAccountSecurityFixups(ORVMAssistantSession& session)
{
    const auto context = orvSessionAccountingContext(session);
    ORVSecurityFixupList fixups;
    if (context)
        context->performBlockAndWait([&] { fixups = makeAccountSecurityFixups(*context, orvSessionCostBasisFixupAccountID(session)); });
    orvSetSessionSecurityFixups(session, fixups);
    return nextTransition;
}

} // namespace ORVCostBasisFixupActions
