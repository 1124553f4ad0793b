// The security details of imported investment transactions: the security, shares, price,
// commission and distribution of a written or matched line item, and the prices the source
// reported, recorded in the securities' price histories.

#include "Accounting/Import/ORVCAccountingTransactionImporter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Errors/NSError_ORVAcountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Foundation/Diagnostics/ORVFLog.h"

namespace {

using ImporterAmount = ORVCAccountingTransactionImporter::Amount;

// Gives the log a readable placeholder for an empty amount, so the mismatch messages below can
// print values the source never supplied without dereferencing an empty optional.
QString importerSecurityValueText(const ImporterAmount& value)
{
    return value ? value->toString() : QStringLiteral("(null)");
}

QString importerSecurityErrorText(const orv::Error& error)
{
    return error ? error.debugDescription() : QStringLiteral("(null)");
}

// The model's check of the values against each other (each may be derived or adjusted). A value
// that is not a number is refused up front with the model's error, as the setters refuse it.
bool importerValidateSecurityValues(const ORVCAccountingSecurityLineItem& item, ImporterAmount* shares, ImporterAmount* price,
                                    ImporterAmount* multiplier, ImporterAmount* commission, ImporterAmount* amount, orv::Error* error)
{
    const std::pair<const ImporterAmount*, const char*> given[] = {
        {shares, "shares"}, {price, "pricePerShare"}, {multiplier, "priceMultiplier"}, {commission, "commission"}, {amount, "amount"}};
    // Two kinds of absence are skipped: a null pointer means the caller leaves that value out
    // altogether, as the adjustment branch does with the amount, and an empty optional means the
    // value is unknown. The first value that is not a number, in the array's order, names the
    // error: with both shares and price bad, the key is "shares".
    for (const auto& [value, key] : given) {
        if (value && *value && (*value)->isNaN()) {
            orv::setError(error, orvMakeErrorNotANumber(QString::fromLatin1(key)));
            return false;
        }
    }
    // The pointers go in as in-out arguments, so callers pass working copies and read the possibly
    // adjusted values back from them.
    return item.validateShares(shares, price, multiplier, commission, amount);
}

} // namespace

// Records a reported price in the security's history under the given date. It returns silently
// when anything needed is missing, so callers may pass an empty security, date or price unchecked.
void ORVCAccountingTransactionImporter::updateSecurity(const SecurityRef& security, const OptionalDate& date, const Amount& pricePerShare)
{
    // Zero and negative prices are dropped as well as empty ones: a price of 0 never reaches the
    // history, while 12.5 does.
    if (!security || !date || !pricePerShare || pricePerShare->isNaN() || pricePerShare->sign() <= 0 || !m_accountingContext)
        return;
    const auto extension = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*m_accountingContext);
    const auto history = extension ? extension->findSecurityPriceItemForId(security->uniqueID(), true) : nullptr;
    if (!history)
        return;
    // Just the price and the date carry data here; the remaining optional arguments are left empty
    // because the import has one price per transaction to offer.
    history->setSecurityPrice(0, std::nullopt, ORVCAccountingPriceValue(pricePerShare), std::nullopt, std::nullopt, std::nullopt,
                              std::nullopt, std::nullopt, *date);
}

// Stores shares, price, multiplier, commission and amount together. Validation works on copies,
// leaving the parameters as the source's own figures for the fallback when the values don't agree.
void ORVCAccountingTransactionImporter::applyFullSecurityValidation(ORVCAccountingSecurityLineItem& item, const QString& typeID,
                                                                    const Amount& shares, const Amount& price, const Amount& multiplier,
                                                                    const Amount& commission, const Amount& amount)
{
    Amount s = shares, p = price, m = multiplier, f = commission, a = amount;
    orv::Error error;
    if (importerValidateSecurityValues(item, &s, &p, &m, &f, &a, &error)) {
        item.setShares(s, p, m, f, a);
        return;
    }
    // The message prints the working copies, which validation may have altered, so the logged
    // numbers can differ from the source's.
    ORVFLog("Importing security data with mismatched values %1, shares %2, price %3, commission %4, amount %5, error %6", typeID,
            importerSecurityValueText(s), importerSecurityValueText(p), importerSecurityValueText(f), importerSecurityValueText(a),
            importerSecurityErrorText(error));
    // The source's own shares and price stand; the model fills in the commission that fits them.
    item.setShares(shares, price, m, std::nullopt, amount);
}

// Fills in the security side of a line item whose transaction already has its type and date. The
// security and distribution are set first, then one branch, chosen by the type, decides how the
// share figures are stored.
void ORVCAccountingTransactionImporter::addSecurityInfoToLineItem(const LineItemRef& lineItem, qint64 distribution,
                                                                  const Object& transaction)
{
    const auto owner = lineItem ? lineItem->transaction() : nullptr;
    const auto type = owner ? owner->transactionType() : nullptr;
    if (!type || !transactionHasSecurityInfo(transaction) || !type->securityRequired())
        return;
    // Opens an edit on the transaction that each later exit has to close with endEditing,
    // including the early return when no security line item is obtained.
    owner->beginEditing();
    const auto item = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->findSecurityLineItemCreate(true));
    if (!item) {
        (void)owner->endEditing(); // nothing was changed
        return;
    }
    // An unspecified distribution is stored as cash; any other value passes through unchanged. The
    // income branch below still tests the original parameter.
    item->setDistributionType(distribution == ORVCAccountingSecurityLineItem::DistributionNone
                                  ? qint64(ORVCAccountingSecurityLineItem::DistributionCash)
                                  : distribution);
    const SecurityRef security = securityForTransaction(transaction);
    item->setSecurity(security);

    const Amount amount = amountForTransaction(transaction);
    const Amount shares = securitySharesForTransaction(transaction);
    const Amount commission = securityCommissionForTransaction(transaction);
    const Amount price = securityPerSharePriceForTransaction(transaction);
    // Without a security there is no multiplier to read, so it stays empty, and updateSecurity
    // then records nothing.
    const Amount multiplier = security ? Amount(security->perSharePriceMultipler()) : std::nullopt;
    updateSecurity(security, owner->date(), price);

    const QString typeID = type->uniqueID();
    // The order of these tests matters, because the first one that holds wins: a type answering
    // true to several is handled only by the earliest branch.
    if (type->securityExchangeTransactionType()) {
        applyFullSecurityValidation(*item, typeID, shares, price, multiplier, commission, amount);
    } else if (type->splitsSecurityPosition()) {
        // The position before the split is read from the account's trades, so the running
        // balances held back by the run are brought up to date first.
        const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(lineItem->account());
        // Remembers whether the account was in a line item edit, so that only an edit ended here
        // is begun again after the split. An account that is not a primary account gives null and
        // is left alone.
        const bool wasEditing = account && account->isEditingLineItems();
        if (wasEditing)
            account->endEditingLineItems();
        // Stays empty when the line item has no account or the portfolio has no position in the
        // security; the split calculation receives it in that state.
        Amount held;
        if (const auto portfolioAccount = lineItem->account()) {
            const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(portfolioAccount);
            (void)portfolio->orderedSecurityItems(); // loads the account's trades
            if (const auto position = portfolio->securityItemForSecurity(security, false))
                held = position->numberOfSharesOnDate(owner->date(), true);
        }
        // The condition tests whether a change was computed, not whether it is nonzero, so a
        // computed change of 0 is still stored.
        if (const Amount change = changeInSharesForSplitTransaction(transaction, held))
            item->setShares(change);
        if (wasEditing)
            account->beginEditingLineItems();
    } else if (type->securityAdjustmentTransactionType()) {
        // An adjustment carries no amount, so null is passed for it and the other four values are
        // checked among themselves.
        Amount s = shares, p = price, m = multiplier, f = commission;
        orv::Error error;
        if (importerValidateSecurityValues(*item, &s, &p, &m, &f, nullptr, &error)) {
            item->setShares(s, p, m, f, std::nullopt);
        } else {
            ORVFLog("Importing security data with mismatched values %1, shares %2, price %3, commission %4, amount nil, error %5", typeID,
                    importerSecurityValueText(s), importerSecurityValueText(p), importerSecurityValueText(f),
                    importerSecurityErrorText(error));
            // When the values disagree, the share count alone is passed on; price, multiplier and
            // commission are dropped, unlike the fallback in applyFullSecurityValidation.
            item->setShares(s);
        }
    } else if (type->securityIncomeTransactionType()) {
        item->setIncome(amount);
        // Income paid in cash needs only the amount. Share details follow when the distribution is
        // a reinvestment, even with no share count, or when the source reports a positive count:
        // cash income with 2 shares is validated, with 0 shares it is not.
        if (distribution == ORVCAccountingSecurityLineItem::DistributionReinvest || (shares && shares->sign() > 0))
            applyFullSecurityValidation(*item, typeID, shares, price, multiplier, commission, amount);
    }
    (void)owner->endEditing(); // balancing of the transaction's own line items; a refusal is logged by the model
}
