/*
 * Replaces an account's share adjustments with the lots entered for them and offsets the cash
 * those lots cost. All work happens in a child context: lots become buy or sell-to-open
 * transactions, then a cash adjustment absorbs their total cost, and last the old share
 * adjustments are deleted. A pass record carries the running cost, the earliest date, the line
 * items to delete and any refusal between these steps. The child is committed only when every step
 * succeeded and is discarded otherwise, so a failed run leaves none of its lots behind.
 */
#include "Investments/Presenters/ORVCostBasisFixupWriter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>

namespace {

QString costBasisWriterText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

QString costBasisWriterShortDate(const std::optional<orv::Date>& date)
{
    if (!date)
        return QString();
    ORVFDateFormatter formatter;
    formatter.setDateStyle(orv::DateFormatter::Style::Short);
    formatter.setTimeStyle(orv::DateFormatter::Style::None);
    return formatter.stringFromDate(*date);
}

// None stays none rather than becoming zero, so a value the user did not give is still seen as not
// given.
ORVFAmount costBasisWriterNegated(const ORVFAmount& amount)
{
    return amount ? ORVFAmount(amount->negated()) : std::nullopt;
}

// Holds the account's running balances while the pass writes and lets go however it ends.
class CostBasisWriterBalanceHold {
public:
    explicit CostBasisWriterBalanceHold(ORVCAccountingPrimaryAccount& account) : m_account(account) { m_account.beginEditingLineItems(); }
    ~CostBasisWriterBalanceHold() { m_account.endEditingLineItems(); }
    // A copy would end the account's editing a second time.
    CostBasisWriterBalanceHold(const CostBasisWriterBalanceHold&) = delete;
    CostBasisWriterBalanceHold& operator=(const CostBasisWriterBalanceHold&) = delete;

private:
    ORVCAccountingPrimaryAccount& m_account;
};

// The account's first cash adjustment: an adjustment without a security line item.
std::shared_ptr<ORVCAccountingLineItem> costBasisWriterCashAdjustment(ORVCAccountingPrimaryAccount& account)
{
    // The order of the account's line items decides which adjustment is used when there are
    // several.
    for (const auto& lineItem : orderedLineItems(account)) {
        const auto transaction = lineItem ? lineItem->transaction() : nullptr;
        if (transaction && transaction->adjustment() && !lineItem->securityLineItem())
            return lineItem;
    }
    return nullptr;
}

} // namespace

// What one run gathers across all its fix-ups. The lots fill it first; the cash offset and the
// deletions read it afterwards.
struct ORVCostBasisFixupWriter::Pass {
    // Starts at the clock's now and only moves back, so lots dated in the future do not change it.
    orv::Date earliestDate;
    orv::Decimal totalCost;
    QList<std::shared_ptr<ORVCAccountingLineItem>> adjustments;
    // Set whenever a lot is refused, since writeLot itself answers only true or false.
    std::optional<orv::Error> failure;
};

ORVCostBasisFixupWriter::ORVCostBasisFixupWriter(Clock clock)
    : m_clock(std::move(clock)), m_deleter([](ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingTransaction>& transaction,
                                              orv::Error* error) { return deleteTransaction(context, transaction, error); })
{
}

orv::Error ORVCostBasisFixupWriter::refusedLotError(const ORVSecurityFixup& fixup, const ORVSecurityFixupLot& lot)
{
    return orv::Error::make(ORVSecurityFixupLotErrorDomain, 2,
                            costBasisWriterText("The lot of %1 on %2 could not be entered: its shares, price and cost do not fit together.")
                                .arg(fixup.displayName(), costBasisWriterShortDate(lot.date())));
}

bool ORVCostBasisFixupWriter::writeFixups(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                                          const ORVSecurityFixupList& fixups, orv::Error* error) const
{
    if (!context)
        return orv::setError(error, orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteNoPermissionError));
    orv::Error failure;
    const auto child = context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &failure);
    if (!child)
        return orv::setError(error, failure);
    context->attachChildContext(child);
    // The day before the earliest lot is computed with the child's calendar, so it has to be the
    // same as the parent's.
    child->setContextCalendar(context->contextCalendar());
    bool written = false;
    child->performBlockAndWait([&] {
        // The commit is reached only when the writing succeeded; a failure of either leads to the
        // discard below.
        written = writeInChild(*child, accountID, fixups, &failure) && child->commitChanges(&failure);
        if (!written)
            child->discardChanges();
    });
    context->detachChildContext(child);
    return written || orv::setError(error, failure);
}

bool ORVCostBasisFixupWriter::writeInChild(ORVCAccountingContext& child, const QString& accountID, const ORVSecurityFixupList& fixups,
                                           orv::Error* error) const
{
    const auto account = child.primaryAccountForId(accountID);
    if (!account)
        return orv::setError(error, orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError));
    // Declared after the account pointer, so it is destroyed first and the account it refers to is
    // still alive when editing ends.
    const CostBasisWriterBalanceHold hold(*account);
    Pass pass{now(), orv::Decimal(), {}, std::nullopt};
    for (const auto& fixup : fixups) {
        // A fix-up its lots do not cover keeps its adjustments; nothing of it is written.
        if (!fixup || !fixup->costBasisFixed())
            continue;
        bool allWritten = true;
        for (const auto& lot : fixup->lots()) {
            if (lot && !writeLot(child, *account, *fixup, *lot, pass)) {
                allWritten = false;
                break;
            }
        }
        // The adjustments of a fix-up with a refused lot are not queued for deletion.
        if (!allWritten)
            continue;
        // An id that no longer leads to a line item is passed over.
        for (const QString& id : fixup->adjustmentLineItemIds())
            if (const auto lineItem = lineItemForId(child, id))
                pass.adjustments.append(lineItem);
    }
    // One refused lot fails the whole run, before the cash adjustment or any old adjustment is
    // touched.
    if (pass.failure)
        return orv::setError(error, *pass.failure);
    if (!keepCashBalance(child, *account, pass, error))
        return false;
    for (const auto& lineItem : pass.adjustments) {
        const auto transaction = lineItem->transaction();
        if (transaction && !m_deleter(child, transaction, error))
            return false;
    }
    return true;
}

// Enters one lot as a cleared transaction and records its price in the security's history. On
// false the pass always holds the reason: the store's own error if there is one, otherwise the
// refused-lot error.
bool ORVCostBasisFixupWriter::writeLot(ORVCAccountingContext& child, ORVCAccountingPrimaryAccount& account, const ORVSecurityFixup& fixup,
                                       const ORVSecurityFixupLot& lot, Pass& pass)
{
    const auto security = securityForId(child, fixup.securityId());
    // Added before the lot is accepted, which does no harm: a refusal ends the run before the sum
    // is used.
    pass.totalCost = pass.totalCost + lot.calculatedCost();
    const qint64 baseType = lot.isShortLot() ? ORVCAccountingBaseTypeSellToOpen : ORVCAccountingBaseTypeBuy;
    orv::Error failure;
    const auto lineItem =
        account.insertNewTransactionOfType(transactionTypeForBaseType(child, baseType), lot.date(), std::nullopt, &failure);
    const auto securityLineItem =
        lineItem ? std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->findSecurityLineItemCreate(true)) : nullptr;
    if (!securityLineItem || !security || !lineItem->setCleared(true, &failure)) {
        pass.failure = failure ? failure : refusedLotError(fixup, lot);
        return false;
    }
    securityLineItem->setSecurity(security);
    securityLineItem->setDistributionType(ORVCAccountingSecurityLineItem::DistributionCash);
    // The signs follow the direction of the trade. A purchase of 10 shares with commission 5 and
    // total cost 105 is written as shares 10, commission -5, amount -105; a short lot of 10 has
    // shares -10 and keeps commission and amount as entered.
    ORVFAmount shares = lot.numberOfShares();
    ORVFAmount price = lot.costPerShare();
    ORVFAmount commission = lot.commission();
    ORVFAmount amount = lot.totalCost();
    if (lot.isShortLot()) {
        shares = costBasisWriterNegated(shares);
    } else {
        // Cash leaves the account for a purchase.
        commission = costBasisWriterNegated(commission);
        amount = costBasisWriterNegated(amount);
    }
    // With an amount the line item derives the price from it.
    if (amount && !amount->isZero())
        price.reset();
    // The values are passed by address, so the call below stores them as validation leaves them.
    if (!securityLineItem->validateShares(&shares, &price, nullptr, &commission, &amount)) {
        pass.failure = refusedLotError(fixup, lot);
        return false;
    }
    securityLineItem->setShares(shares, price, std::nullopt, commission, amount);
    if (lot.date() && *lot.date() < pass.earliestDate)
        pass.earliestDate = *lot.date();
    const auto histories = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(child);
    const auto history = histories && lot.date() ? histories->findSecurityPriceItemForId(security->uniqueID(), true) : nullptr;
    // Read back from the line item because the entered price was dropped if an amount was given.
    const ORVFAmount settledPrice = securityLineItem->pricePerShare();
    if (history)
        history->setSecurityPrice(0, std::nullopt, settledPrice, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                  *lot.date());
    return true;
}

// Puts in the cash that the new lots take out, so that entering past purchases does not lower the
// account's balance. With an existing cash adjustment of 500 and lots costing 1050, the adjustment
// becomes 1550; without one, a new deposit of 1050 is made.
bool ORVCostBasisFixupWriter::keepCashBalance(ORVCAccountingContext& child, ORVCAccountingPrimaryAccount& account, const Pass& pass,
                                              orv::Error* error)
{
    // One day ahead of the earliest lot, so the money is there before the first purchase needs it.
    const orv::Date dayBefore =
        orvfDateByAddingInterval(child.contextCalendar(), -1, orv::CalendarUnitDay, pass.earliestDate).value_or(pass.earliestDate);
    if (const auto cash = costBasisWriterCashAdjustment(account)) {
        const auto transaction = cash->transaction();
        const orv::Decimal raised = cash->transactionAmount().value_or(orv::Decimal()) + pass.totalCost;
        if (!cash->setTransactionAmount(raised, error))
            return false;
        // The adjustment is only ever moved back. One already dated on or before that day keeps
        // its date.
        if (transaction && transaction->date() && dayBefore < *transaction->date())
            return transaction->setDate(dayBefore, error);
        return true;
    }
    const auto lineItem = account.insertNewTransactionOfType(transactionTypeForBaseType(child, ORVCAccountingBaseTypeDeposit), dayBefore,
                                                             pass.totalCost, error);
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    if (!transaction)
        return false;
    // The adjustment flag lets a later run find this deposit as the account's cash adjustment and
    // raise it instead of adding another. The chain stops at the first setter that fails, which
    // reports through the error.
    return transaction->setTitle(costBasisWriterText("Balance adjust"), error)
        && transaction->setNote(costBasisWriterText("To offset cost basis adjustment"), error) && transaction->setAdjustment(true, error);
}
