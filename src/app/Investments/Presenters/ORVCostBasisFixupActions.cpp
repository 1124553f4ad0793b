/*
 * Finds the shares that entered an investment account through adjustment transactions and turns
 * them into fix-ups, grouped by security. The yes/no check and the full pass share one fetch: the
 * check asks it for a single row, while the pass takes every row and matches the unique ids
 * against the lots of the account's portfolio. Two session functions run these inside the
 * accounting context's blocking call and answer with the name of the assistant's next transition.
 * The fix-ups themselves travel in the session.
 */
#include "Investments/Presenters/ORVCostBasisFixupActions.h"

#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityLot.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QSet>

namespace {

// The account's line items that carry shares and belong to a transaction flagged as an
// adjustment (at most `limit`; 0: all), fetched without reading the rest of the account.
QList<orv::ManagedObjectRef> costBasisFixupShareAdjustments(ORVCAccountingContext& context, ORVCAccountingPrimaryAccount& account,
                                                            int limit)
{
    const auto objects = context.managedObjectContext();
    if (!objects)
        return {};
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(
        QStringLiteral("pAccount == %@ AND pTransaction.pAdjustment == YES AND pSecurityLineItem != nil"),
        {orv::variantFromObject(account.shared_from_this())}));
    request.setFetchLimit(limit);
    // A fetch that fails answers like one that finds nothing, so both callers then take the
    // account as having no share adjustments.
    return orvcExecuteFetchRequest(*objects, request).value_or(QList<orv::ManagedObjectRef>{});
}

// Adds up the purchased shares of the lots whose opening line item is among the adjustments. Lots
// of 10 (adjustment), 5 (ordinary buy) and 20 (adjustment) give 30 shares to fix and two ids; the
// 5 are left alone.
ORVSecurityFixupRef costBasisFixupForItem(ORVCAccountingPortfolioSecurityItem& item, const QSet<QString>& adjustmentKeys)
{
    orv::Decimal adjusted;
    QStringList adjustmentIds;
    for (const auto& lot : item.lots()) {
        // A lot names the line item that opened it by its unique id.
        if (!lot || !adjustmentKeys.contains(lot->lineItemKey()))
            continue;
        // A lot without a purchased number counts as zero shares, yet its id is still recorded
        // below.
        adjusted = adjusted + lot->numberOfPurchasedShares().value_or(orv::Decimal());
        adjustmentIds.append(lot->lineItemKey());
    }
    const auto& security = item.security();
    // Adjustments that cancel out, such as 10 and -10, leave nothing to give a cost, so the
    // security gets no fix-up.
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
    // These ids lead the writer back to the transactions it deletes once the lots have replaced
    // them.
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
    // The first share adjustment decides.
    return !costBasisFixupShareAdjustments(context, *account, 1).isEmpty();
}

ORVSecurityFixupList makeAccountSecurityFixups(ORVCAccountingContext& context, const QString& accountID)
{
    ORVSecurityFixupList fixups;
    const auto account = context.primaryAccountForId(accountID);
    if (!account || !account->supportsSecurityLineItems())
        return fixups;
    QSet<QString> adjustmentKeys;
    for (const auto& object : costBasisFixupShareAdjustments(context, *account, 0))
        if (const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
            adjustmentKeys.insert(lineItem->uniqueID());
    // Without adjustments no lot could match, so the portfolio is not built at all.
    if (adjustmentKeys.isEmpty())
        return fixups;
    const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
    // The items are read only after this load, as the lots being matched come from it.
    portfolio->reloadData();
    for (const auto& item : portfolio->orderedSecurityItems()) {
        auto fixup = item ? costBasisFixupForItem(*item, adjustmentKeys) : nullptr;
        if (fixup)
            fixups.append(std::move(fixup));
    }
    return fixups;
}

QString checkIfCostBasisNeedsFixup(const ORVMAssistantSession& session)
{
    const auto context = orvSessionAccountingContext(session);
    bool needed = false;
    // The block has run when this call returns, so capturing the local by reference is sound.
    // Without a context the answer stays "no-fixup".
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
    // Stored even when empty, so that fix-ups from an earlier pass do not linger in the session.
    orvSetSessionSecurityFixups(session, fixups);
    return nextTransition;
}

} // namespace ORVCostBasisFixupActions
