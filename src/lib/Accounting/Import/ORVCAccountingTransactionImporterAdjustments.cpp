// After a successful import the account is made to agree with what the source says it holds:
// first the share positions of an investment account, then the cash balance, each through
// adjustment transactions dated before the oldest imported transaction. Security adjustments
// carry no cash, so they do not disturb the balance step.

#include "Accounting/Import/ORVCAccountingTransactionImporter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/DecimalBehavior.h"

#include <algorithm>

namespace {

// One day in seconds. It is subtracted once to date the adjustments before the given date and,
// when share adjustments were made, a second time to put the balance adjustment before those.
constexpr double kImporterAdjustmentDay = 86400.0;

// The adjustment's transaction is marked as such, with its note (and title when given).
void importerMarkAdjustment(const ORVCAccountingLineItemRef& lineItem, const QString& title, const QString& note)
{
    const auto transaction = lineItem->transaction();
    if (!transaction)
        return;
    orv::Error failure;
    // The chain stops at the first setter that fails, so the adjustment flag is set only after the
    // title and note were accepted. A null title skips setTitle and leaves the transaction's title
    // as it is. A failure is only logged; the inserted line item stays.
    const bool marked = (title.isNull() || transaction->setTitle(title, &failure)) && transaction->setNote(note, &failure)
        && transaction->setAdjustment(true, &failure);
    if (!marked)
        ORVFLog("Could not mark an import adjustment: %1", failure.debugDescription());
}

// The balance over every line item of the account, whatever their dates.
orv::Decimal importerCurrentBalance(const ORVCAccountingPrimaryAccount& account, const orv::DecimalBehavior* behavior)
{
    orv::Decimal balance;
    // Rounding is applied at each addition, with the same behavior adjustBalance uses for its
    // target and difference, so the two sides compare at one precision.
    for (const auto& object : account.lineItems())
        if (const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
            balance = balance.adding(lineItem->accountAmount(), behavior);
    return balance;
}

} // namespace

// Holdings must come first because adjustHoldings takes the date by reference and may move it.
// With a date of 10 March, share adjustments fall on 9 March and the balance adjustment on 8
// March; if no share adjustment was inserted, the balance adjustment falls on 9 March. Without a
// date, counting starts from now.
void ORVCAccountingTransactionImporter::adjustValuesOnDate(const OptionalDate& date, bool includeHoldings)
{
    orv::Date adjustmentDate = date.value_or(now()).addingTimeInterval(-kImporterAdjustmentDay);
    const SpecRef spec = m_accountSpec;
    if (includeHoldings)
        adjustHoldings(adjustmentDate, spec);
    adjustBalance(adjustmentDate, spec);
}

// `shares` is the signed change to make, not the resulting position. Callers filter out zero and
// NaN, so the sign alone selects the transaction type. True means a transaction was inserted,
// which is what makes adjustHoldings move the date.
bool ORVCAccountingTransactionImporter::insertSecurityAdjustment(const SecurityRef& security, const orv::Decimal& shares,
                                                                 orv::Date adjustmentDate)
{
    if (!m_accountingContext || !m_primaryAccount)
        return false;
    const auto type = transactionTypeForBaseType(*m_accountingContext, shares.sign() > 0 ? 100 : 104);
    if (!type)
        return false;
    orv::Error failure;
    const auto lineItem = insertNewTransactionOfType(*m_primaryAccount, type, adjustmentDate, orv::Decimal(), &failure);
    if (!lineItem) {
        ORVFLog("Could not insert a security adjustment: %1", failure.debugDescription());
        return false;
    }
    if (const auto item = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->findSecurityLineItemCreate(true))) {
        item->setShares(shares);
        item->setSecurity(security);
    }
    // The source records the share change, because the transaction's own amount is zero.
    lineItem->insertNewAdjustmentSourceForDate(adjustmentDate, shares, QStringLiteral("Security Adjustment"));
    importerMarkAdjustment(lineItem, QString(), QStringLiteral("SECURITY ADJUSTMENT"));
    return true;
}

void ORVCAccountingTransactionImporter::adjustHoldings(orv::Date& adjustmentDate, const SpecRef& spec)
{
    const auto holdings = holdingsForAccountSpec(spec);
    // No answer leaves the positions untouched, whereas an empty list goes on and closes every
    // position the portfolio lists.
    if (!holdings || !m_primaryAccount)
        return;
    const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(m_primaryAccount);
    // Starts as all portfolio positions and loses each one the source reports; what remains feeds
    // the second loop.
    QList<ORVCAccountingPortfolioSecurityItemRef> unreported = portfolio->orderedSecurityItems();
    bool adjusted = false;
    for (const Object& holding : *holdings) {
        const SecurityRef security = securityForHolding(holding);
        if (!security)
            continue;
        const OptionalDate priceDate = securityPerSharePriceDateForHolding(holding);
        const Amount price = security->securityPriceForDisplayPrice(securityPerSharePriceForHolding(holding));
        Amount correction = securitySharesForHolding(holding);
        // Runs before the shares are compared, so the price and its date are passed on even when
        // the position already agrees.
        updateSecurity(security, priceDate, price);
        const auto position = std::find_if(unreported.begin(), unreported.end(), [&](const ORVCAccountingPortfolioSecurityItemRef& item) {
            return item->security() == security;
        });
        if (position != unreported.end()) {
            const orv::Decimal held = (*position)->numberOfSharesOnDate(std::nullopt, true);
            // Erasing also handles a security reported in several holdings: the held shares are
            // subtracted only once. With 100 held and holdings of 60 and 40, the corrections are
            // -40 and +40, a net change of zero. A holding without a share count is erased too, so
            // its position is not closed below.
            unreported.erase(position);
            if (correction)
                correction = correction->subtracting(held);
        }
        // The insertion stands left of `||` so that it still runs once `adjusted` is true.
        if (correction && !correction->isNaN() && !correction->isZero())
            adjusted = insertSecurityAdjustment(security, *correction, adjustmentDate) || adjusted;
    }
    // Held in the account but no longer reported by the source: the position goes.
    for (const auto& item : unreported) {
        const orv::Decimal correction = item->numberOfSharesOnDate(std::nullopt, true).negated();
        if (!correction.isNaN() && !correction.isZero())
            adjusted = insertSecurityAdjustment(item->security(), correction, adjustmentDate) || adjusted;
    }
    portfolio->reloadData();
    if (adjusted)
        adjustmentDate = adjustmentDate.addingTimeInterval(-kImporterAdjustmentDay);
}

void ORVCAccountingTransactionImporter::adjustBalance(orv::Date adjustmentDate, const SpecRef& spec)
{
    if (!m_accountingContext || !m_primaryAccount)
        return;
    // Only an expected balance asks for the account's own, which sums every line item.
    const Amount expected = expectedBalanceForAccountSpec(spec);
    if (!expected || expected->isNaN())
        return;
    const auto rounding = orvcRoundingBehavior(m_primaryAccount->currency());
    const orv::Decimal current = importerCurrentBalance(*m_primaryAccount, rounding.get());
    // The current balance sums every line item, pending ones included, so the pending total is
    // added to the expected balance before comparing. Expected 500, pending -20 and current 450
    // give a target of 480 and an adjustment of +30.
    const orv::Decimal target = expected->adding(m_pendingTransactionTotal.value_or(orv::Decimal()), rounding.get());
    const orv::Decimal difference = target.subtracting(current, rounding.get());
    if (difference.isNaN() || difference.isZero())
        return;
    // The sign selects the type, and the difference is also passed on signed as the amount.
    const auto type = transactionTypeForBaseType(*m_accountingContext, difference.sign() > 0 ? 1 : 2);
    orv::Error failure;
    const auto lineItem = insertNewTransactionOfType(*m_primaryAccount, type, adjustmentDate, difference, &failure);
    if (!lineItem) {
        ORVFLog("Could not insert a balance adjustment: %1", failure.debugDescription());
        return;
    }
    importerMarkAdjustment(lineItem, QStringLiteral("STARTING BALANCE"), QStringLiteral("BALANCE ADJUSTMENT"));
    lineItem->insertNewAdjustmentSourceForDate(adjustmentDate, difference, QStringLiteral("Balance Adjustment"));
}
