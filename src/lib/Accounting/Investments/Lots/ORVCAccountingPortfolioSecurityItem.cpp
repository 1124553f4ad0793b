/*
 * Replays one security's trades into lots, sales, splits, returns of capital and income events,
 * and answers questions about shares, basis, gains and income by summing over them. processTrade
 * picks a handler from the trade's type: opening trades add a lot, closing trades attach sales to
 * existing lots, and an unmatched rest becomes a lot of its own. Trades must be fed in date order,
 * because each handler works from what the lots hold at that moment. Share counts are signed: long
 * lots are positive and short lots negative, and a closing trade has the opposite sign to the lots
 * it closes.
 */
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"

#include <algorithm>

namespace {

namespace Flags = ORVCAccountingBaseTypeFlags;

// The shares a closing quantity takes from a lot holding `held`: all of `wanted` when the lot
// covers it, else the whole lot; nothing when the lot is on the same side as the closing trade.
std::optional<orv::Decimal> securityItemSharesToSell(const orv::Decimal& wanted, const orv::Decimal& held)
{
    // Selling from a long lot. With -10 wanted and 25 held the sum is 15, so the full -10 is
    // taken; with only 4 held the sum is -6, so the lot gives -4 and is used up.
    if (wanted.sign() < 0 && held.sign() > 0)
        return (wanted + held).sign() > 0 ? wanted : held.negated();
    // The mirror case, covering a short lot: 10 wanted against -4 held takes 4.
    if (wanted.sign() > 0 && held.sign() < 0)
        return (wanted + held).sign() < 0 ? wanted : held.negated();
    return std::nullopt;
}

// Absent and zero count as the same. A true result is what allows callers to dereference the
// amount and divide by it.
bool securityItemPresentNonZero(const ORVFAmount& value)
{
    return value && !value->isZero();
}

} // namespace

ORVCAccountingPortfolioSecurityItem::ORVCAccountingPortfolioSecurityItem(Token, const SecurityRef& security,
                                                                         const std::shared_ptr<ORVCAccountingAccountPortfolio>& portfolio,
                                                                         const AccountRef& account)
    : m_portfolio(portfolio), m_account(account), m_security(security)
{
    // The ID and the price multiplier are read once, at construction; without a security both keep
    // their initial values.
    if (security) {
        m_securityID = security->uniqueID();
        m_priceMultiplier = security->perSharePriceMultipler();
    }
}

ORVCAccountingPortfolioSecurityItem::ItemRef
ORVCAccountingPortfolioSecurityItem::makeWithSecurity(const SecurityRef& security,
                                                      const std::shared_ptr<ORVCAccountingAccountPortfolio>& portfolio)
{
    // The item starts without lots here, and the caller has to feed it trades. The account comes
    // from the portfolio, or is null without one.
    return std::make_shared<ORVCAccountingPortfolioSecurityItem>(Token{}, security, portfolio, portfolio ? portfolio->account() : nullptr);
}

ORVCAccountingPortfolioSecurityItem::ItemRef ORVCAccountingPortfolioSecurityItem::makeWithSecurity(const SecurityRef& security,
                                                                                                   const AccountRef& account)
{
    // The item must be owned by a shared pointer before any trade is replayed, since the handlers
    // call shared_from_this.
    auto item = std::make_shared<ORVCAccountingPortfolioSecurityItem>(Token{}, security, nullptr, account);
    if (account && security)
        for (const auto& trade : ORVCAccountingAccountPortfolio::orderedSecurityTradesForAccount(*account, security))
            item->processTrade(trade);
    return item;
}

QString ORVCAccountingPortfolioSecurityItem::securitySymbol() const
{
    return m_security ? m_security->symbol() : QString();
}

QString ORVCAccountingPortfolioSecurityItem::debugDescription() const
{
    return QStringLiteral("%1 shares %2").arg(numberOfSharesOnDate(std::nullopt, false).toString(), securitySymbol());
}

QList<ORVCAccountingPortfolioSecurityLotRef> ORVCAccountingPortfolioSecurityItem::openLotsOnDate(const OptionalDate& date,
                                                                                                 bool inclusive) const
{
    QList<ORVCAccountingPortfolioSecurityLotRef> open;
    for (const auto& lot : m_lots)
        if (lot->isOpenLotOnDate(date, inclusive))
            open.append(lot);
    return open;
}

orv::Decimal ORVCAccountingPortfolioSecurityItem::numberOfSharesOnDate(const OptionalDate& date, bool inclusive) const
{
    orv::Decimal shares;
    // Long and short lots offset each other: lots of 10 and -3 give 7. The trade handlers call
    // this without a date to get the current count.
    for (const auto& lot : m_lots)
        shares = shares + lot->numberOfSharesOnDate(date, inclusive);
    return shares;
}

orv::Decimal ORVCAccountingPortfolioSecurityItem::costBasisOnDate(const OptionalDate& date, bool inclusive) const
{
    orv::Decimal basis;
    for (const auto& lot : m_lots)
        basis = basis + lot->costBasisOnDate(date, inclusive);
    return basis;
}

orv::Decimal ORVCAccountingPortfolioSecurityItem::realizedCapitalGainsFromDate(const OptionalDate& from, const OptionalDate& to,
                                                                               const Offset& acquiredBefore, const Offset& after,
                                                                               const orv::Calendar* calendar) const
{
    orv::Decimal gains;
    for (const auto& lot : m_lots)
        gains = gains + lot->realizedCapitalGainsFromDate(from, to, acquiredBefore, after, calendar);
    return gains;
}

ORVFAmount ORVCAccountingPortfolioSecurityItem::unrealizedCapitalGainsOnDate(orv::Date date, const ORVFAmount& price,
                                                                             const Offset& acquiredBefore, const Offset& after,
                                                                             const orv::Calendar* calendar) const
{
    // The window is built once from the offsets, so every lot is measured against the same holding
    // period.
    return unrealizedCapitalGainsOnDate(date, price, ORVCAccountingHoldingPeriodWindow::around(date, acquiredBefore, after, calendar));
}

ORVFAmount ORVCAccountingPortfolioSecurityItem::unrealizedCapitalGainsOnDate(orv::Date date, const ORVFAmount& price,
                                                                             const ORVCAccountingHoldingPeriodWindow& window) const
{
    // Starts from a present zero, so an item without lots has a gain of zero and not an absent
    // one.
    ORVFAmount gains = orv::Decimal();
    for (const auto& lot : m_lots)
        gains = orvfDecimalNumberByAdding(gains, lot->unrealizedCapitalGainsOnDate(date, price, window));
    return gains;
}

ORVFAmount ORVCAccountingPortfolioSecurityItem::unrealizedCapitalGainsBeforeDate(orv::Date date, const ORVFAmount& price,
                                                                                 const ORVCAccountingHoldingPeriodWindow& window) const
{
    ORVFAmount gains = orv::Decimal();
    for (const auto& lot : m_lots)
        gains = orvfDecimalNumberByAdding(gains, lot->unrealizedCapitalGainsBeforeDate(date, price, window));
    return gains;
}

orv::Decimal ORVCAccountingPortfolioSecurityItem::securityIncomeType(qint32 incomeType, qint64 distributionType, const OptionalDate& from,
                                                                     const OptionalDate& to) const
{
    orv::Decimal total;
    for (const auto& income : m_incomes) {
        if (!ORVCAccountingAccountPortfolio::dateOccurrsBetweenStartDate(income->incomeDate(), from, to))
            continue;
        // Zero for either type means no filter on it. Events without an amount are skipped here
        // because the sum below dereferences it.
        if ((incomeType != 0 && income->incomeType() != incomeType)
            || (distributionType != 0 && income->distributionType() != distributionType) || !income->incomeAmount())
            continue;
        total = total + *income->incomeAmount();
    }
    return total;
}

void ORVCAccountingPortfolioSecurityItem::addLot(const ORVCAccountingPortfolioSecurityLotRef& lot)
{
    if (!lot)
        return;
    qsizetype index = m_lots.size();
    // Keeps the lots sorted by purchase date, which the oldest-first and newest-first sales depend
    // on. The search also passes lots of the same day, so a new lot goes in front of them: adding
    // B of 5 May to A of 3 May and C of 5 May gives A, B, C.
    while (index > 0 && !(m_lots[index - 1]->purchaseDate() < lot->purchaseDate()))
        --index;
    m_lots.insert(index, lot);
}

void ORVCAccountingPortfolioSecurityItem::addIncome(const ORVCAccountingPortfolioSecurityIncomeRef& income)
{
    if (!income)
        return;
    qsizetype index = m_incomes.size();
    // The same placement as in addLot, by income date.
    while (index > 0 && !(m_incomes[index - 1]->incomeDate() < income->incomeDate()))
        --index;
    m_incomes.insert(index, income);
}

void ORVCAccountingPortfolioSecurityItem::processLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    // A line item that yields no trade is ignored.
    if (const auto trade = ORVCAccountingPortfolioTrade::fromLineItem(lineItem))
        processTrade(*trade);
}

void ORVCAccountingPortfolioSecurityItem::processTrade(const ORVCAccountingPortfolioTrade& trade)
{
    const qint64 type = trade.baseType;
    // The first matching flag wins, so the order of these tests decides for a type that carries
    // several. Trades without shares skip them all and can still count as income below.
    if (securityItemPresentNonZero(trade.shares)) {
        if (Flags::movesSecurityPosition(type))
            return processTradeAsMoveShares(trade);
        if (Flags::opensSecurityPosition(type))
            return processTradeToOpenSecurityPosition(trade);
        if (Flags::closesSecurityPosition(type))
            return processTradeToCloseSecurityPosition(trade);
        if (Flags::splitsSecurityPosition(type))
            return processTradeAsSplitShares(trade);
    }
    const qint32 incomeType = orvcPortfoliSecurityIncomeType(type);
    if (incomeType == 0)
        return;
    // A return of capital is spread over the lots and leaves no income event, so
    // securityIncomeType does not count it.
    if (Flags::returnsSecurityCapital(type))
        return processTradeAsReturnOfCapital(trade);
    // This branch does not return, because such a trade has two effects: its shares change the
    // position, and its income is still recorded below. Positive shares open a lot, negative ones
    // close.
    if (securityItemPresentNonZero(trade.shares) && trade.distributionType == 3) {
        if (trade.shares->sign() > 0)
            openSecurityPosition(trade);
        else
            processTradeToCloseSecurityPosition(trade);
    }
    // The event refers back to this item only weakly, while the item owns the event, so the two do
    // not keep each other alive.
    auto income = std::make_shared<ORVCAccountingPortfolioSecurityIncome>(trade.date, shared_from_this());
    income->setLineItem(trade.lineItem);
    income->setLineItemKey(trade.lineItemKey);
    income->setIncomeType(incomeType);
    income->setDistributionType(trade.distributionType);
    income->setIncomeAmount(trade.income);
    addIncome(income);
}

void ORVCAccountingPortfolioSecurityItem::processTradeToCloseSecurityPosition(const ORVCAccountingPortfolioTrade& trade)
{
    const auto portfolio = accountPortfolio();
    // Only a portfolio that asks for it has overages treated as inferred buys; without a portfolio
    // an overage opens a position instead.
    closeSecurityPosition(trade, false, portfolio && portfolio->inferBuysFromSellOverages());
}

void ORVCAccountingPortfolioSecurityItem::processTradeAsMoveShares(const ORVCAccountingPortfolioTrade& trade)
{
    if (!securityItemPresentNonZero(trade.shares))
        return;
    if (trade.shares->sign() < 0)
        closeSecurityPosition(trade, !securityItemPresentNonZero(trade.amount), false);
    else
        openSecurityPosition(trade);
}

void ORVCAccountingPortfolioSecurityItem::openSecurityPosition(const ORVCAccountingPortfolioTrade& trade)
{
    if (!securityItemPresentNonZero(trade.shares))
        return;
    auto lot = std::make_shared<ORVCAccountingPortfolioSecurityLot>(trade.date, shared_from_this());
    lot->setShareCost(trade.amount);
    // The count keeps its sign, so an opening trade with negative shares makes a short lot.
    lot->setNumberOfPurchasedShares(trade.shares);
    lot->setLineItem(trade.lineItem);
    lot->setPricePerShare(trade.pricePerShare);
    lot->setLineItemKey(trade.lineItemKey);
    addLot(lot);
}

ORVCAccountingPortfolioSecurityLotRef ORVCAccountingPortfolioSecurityItem::lotForLineItem(const QString& lineItemKey) const
{
    // Lots inferred from an overage are given no key, so an empty key must not be looked up: it
    // could match one of them.
    if (lineItemKey.isEmpty())
        return nullptr;
    for (const auto& lot : m_lots)
        if (lot->lineItemKey() == lineItemKey)
            return lot;
    return nullptr;
}

QList<ORVCAccountingPortfolioSecurityLotRef>
ORVCAccountingPortfolioSecurityItem::lotsAllocatedToSale(const std::shared_ptr<ORVCAccountingLineItem>& saleLineItem,
                                                         bool includeOpenLots) const
{
    QList<ORVCAccountingPortfolioSecurityLotRef> lots;
    if (!saleLineItem)
        return lots;
    const QString saleKey = saleLineItem->uniqueID();
    const auto transaction = saleLineItem->transaction();
    const OptionalDate saleDate = transaction ? transaction->date() : std::nullopt;
    for (const auto& lot : m_lots) {
        bool allocated = false;
        for (const auto& sale : lot->sales()) {
            const auto& lineItem = sale->lineItem();
            // The sale is recognized as the same object or by its unique ID, so another object for
            // the same line item also matches. Empty IDs are not compared, as they would make
            // unrelated items look equal.
            if (lineItem && (lineItem == saleLineItem || (!saleKey.isEmpty() && lineItem->uniqueID() == saleKey))) {
                allocated = true;
                break;
            }
        }
        // Without a date the open test would take every lot ever open; such a sale offers only its own.
        if (allocated || (includeOpenLots && saleDate && lot->isOpenLotOnDate(saleDate, true)))
            lots.append(lot);
    }
    return lots;
}

void ORVCAccountingPortfolioSecurityItem::recordSale(const ORVCAccountingPortfolioSecurityLotRef& lot, const orv::Decimal& soldShares,
                                                     const orv::Decimal& perShare, const ORVCAccountingPortfolioTrade& trade)
{
    auto sale = std::make_shared<ORVCAccountingPortfolioSecurityLotSale>(trade.date, lot);
    sale->setNumberOfSoldShares(soldShares);
    // Both factors come from signed counts, so the parts keep the sign of the trade's amount. An
    // amount of -500 for -10 shares is 50 per share, and sales of -4 and -6 get -200 and -300.
    sale->setGrossProceeds(perShare * soldShares);
    sale->setLineItem(trade.lineItem);
    sale->setLineItemKey(trade.lineItemKey);
    sale->setPricePerShare(trade.pricePerShare);
    // From here on the lot's current share count includes the sale, which the next allocation
    // relies on.
    lot->addSale(sale);
}

orv::Decimal ORVCAccountingPortfolioSecurityItem::allocatSharesFromOrderedLots(orv::Decimal shares,
                                                                               const QList<ORVCAccountingPortfolioSecurityLotRef>& lots,
                                                                               bool useLotCostBasis, const orv::Decimal& proceedsPerShare,
                                                                               const ORVCAccountingPortfolioTrade& trade)
{
    // Recording a sale changes a lot but not the list, so m_lots itself can be passed in and
    // walked here.
    for (const auto& lot : lots) {
        // A lot bought after the trade's date cannot be closed by it. The loop goes on instead of
        // ending because the list may run newest first.
        if (lot->purchaseDate() > trade.date)
            continue;
        const orv::Decimal held = lot->numberOfSharesOnDate(std::nullopt, false);
        // Skips used-up lots and also keeps the division by held below from dividing by zero.
        if (held.isZero())
            continue;
        const auto sold = securityItemSharesToSell(shares, held);
        if (!sold)
            continue;
        // The basis is read before the sale is recorded, so it belongs to the same shares as held.
        const orv::Decimal perShare = useLotCostBasis ? lot->costBasisOnDate(std::nullopt, false) / held : proceedsPerShare;
        recordSale(lot, *sold, perShare, trade);
        // Both counts have the same sign, so the rest moves towards zero: -10 less -4 leaves -6.
        // Whatever the lots cannot cover is returned with its sign.
        shares = shares - *sold;
        if (shares.isZero())
            return {};
    }
    return shares;
}

orv::Decimal ORVCAccountingPortfolioSecurityItem::allocatSharesBasedOnSpecificLots(orv::Decimal shares,
                                                                                   const ORVCAccountingPortfolioTrade& trade,
                                                                                   bool useLotCostBasis,
                                                                                   const orv::Decimal& proceedsPerShare)
{
    for (const auto& choice : trade.openingLots) {
        // Choices with the other sign, or with zero shares, cannot belong to this closing trade.
        if (choice.shareCount.sign() != shares.sign())
            continue;
        // Takes whichever count is nearer to zero, so a choice never exceeds what is left to
        // close: a choice of -30 with -10 left gives -10.
        const orv::Decimal wanted = shares.sign() < 0 ? std::max(choice.shareCount, shares) : std::min(choice.shareCount, shares);
        const auto lot = lotForLineItem(choice.openingLineItemKey);
        // A choice whose lot is not found or was bought later is passed over. Its shares stay in
        // the rest, which closeSecurityPosition then allocates oldest first.
        if (!lot || lot->purchaseDate() > trade.date)
            continue;
        const orv::Decimal held = lot->numberOfSharesOnDate(std::nullopt, false);
        if (held.isZero())
            continue;
        // The choice is limited once more by what the lot still holds, as earlier sales may have
        // used part of it.
        const auto sold = securityItemSharesToSell(wanted, held);
        if (!sold)
            continue;
        const orv::Decimal perShare = useLotCostBasis ? lot->costBasisOnDate(std::nullopt, false) / held : proceedsPerShare;
        recordSale(lot, *sold, perShare, trade);
        shares = shares - *sold;
        if (shares.isZero())
            return {};
    }
    return shares;
}

void ORVCAccountingPortfolioSecurityItem::closeSecurityPosition(const ORVCAccountingPortfolioTrade& trade, bool useLotCostBasis,
                                                                bool createOpenPositionForShortCovering)
{
    if (!securityItemPresentNonZero(trade.shares))
        return;
    const orv::Decimal shares = *trade.shares;
    // Divides by the signed count; recordSale multiplies by signed counts again. An absent amount
    // counts as zero proceeds.
    const orv::Decimal proceedsPerShare = trade.amount.value_or(orv::Decimal()) / shares;
    orv::Decimal rest;
    switch (trade.costBasisMethod) {
    // A trade without a method is handled as oldest first, which is the order m_lots is kept in.
    case CostBasisNone:
    case CostBasisOldestFirst:
        rest = allocatSharesFromOrderedLots(shares, m_lots, useLotCostBasis, proceedsPerShare, trade);
        break;
    case CostBasisSpecificLots:
        rest = allocatSharesBasedOnSpecificLots(shares, trade, useLotCostBasis, proceedsPerShare);
        // Shares that the chosen lots did not cover fall back to oldest first before any of them
        // counts as an overage.
        if (!rest.isZero())
            rest = allocatSharesFromOrderedLots(rest, m_lots, useLotCostBasis, proceedsPerShare, trade);
        break;
    case CostBasisNewestFirst: {
        // Reverses a copy, because m_lots has to stay in date order for addLot and later trades.
        QList<ORVCAccountingPortfolioSecurityLotRef> newestFirst = m_lots;
        std::reverse(newestFirst.begin(), newestFirst.end());
        rest = allocatSharesFromOrderedLots(shares, newestFirst, useLotCostBasis, proceedsPerShare, trade);
        break;
    }
    default:
        // An unknown method matches no lot, so the whole trade is handled as an overage below.
        rest = shares;
        break;
    }
    if (rest.isZero())
        return;
    auto lot = std::make_shared<ORVCAccountingPortfolioSecurityLot>(trade.date, shared_from_this());
    if (createOpenPositionForShortCovering) {
        // The overage counts as shares bought for nothing that day and sold at once.
        lot->setShareCost(orv::Decimal());
        // A rest of -6 becomes a lot of 6 shares at no cost, and the sale of -6 brings it back to
        // zero. The lot gets neither line item nor key, since no purchase stands behind it; only
        // the sale points to the trade.
        lot->setNumberOfPurchasedShares(rest.negated());
        addLot(lot);
        recordSale(lot, rest, proceedsPerShare, trade);
        return;
    }
    // Selling more than is held opens a short lot whose cost is the proceeds of the short sale.
    lot->setShareCost(proceedsPerShare * rest);
    // The rest keeps its sign, so selling 6 more than is held makes a lot of -6, which a later buy
    // can close.
    lot->setNumberOfPurchasedShares(rest);
    lot->setLineItem(trade.lineItem);
    lot->setPricePerShare(trade.pricePerShare);
    lot->setLineItemKey(trade.lineItemKey);
    addLot(lot);
}

orv::Decimal ORVCAccountingPortfolioSecurityItem::totalCurrentShares() const
{
    return numberOfSharesOnDate(std::nullopt, false);
}

void ORVCAccountingPortfolioSecurityItem::processTradeAsSplitShares(const ORVCAccountingPortfolioTrade& trade)
{
    if (!securityItemPresentNonZero(trade.shares))
        return;
    const orv::Decimal newShares = *trade.shares;
    const orv::Decimal total = totalCurrentShares();
    // With nothing held there is no ratio to apply, and dividing by the total would fail, so the
    // shares simply open a lot.
    if (total.isZero()) {
        openSecurityPosition(trade);
        return;
    }
    // The trade carries the shares that the split adds, not the new total. With 100 held and 100
    // added the ratio is 1, so lots of 30 and 70 gain 30 and 70; a negative count shrinks the lots
    // in the same way.
    const orv::Decimal ratio = newShares / total;
    orv::Decimal rest = newShares;
    for (qsizetype i = 0; i < m_lots.size(); ++i) {
        const auto& lot = m_lots[i];
        orv::Decimal adjustment;
        if (i == m_lots.size() - 1) {
            adjustment = rest;
        } else {
            // Ten places, halves away from zero; the remainder lands on the last lot so that the
            // adjustments always add up to the split's shares.
            adjustment = (lot->numberOfSharesOnDate(std::nullopt, false) * ratio).rounded(10, orv::RoundingMode::Plain);
            rest = rest - adjustment;
        }
        // A lot whose adjustment comes to zero gets no split entry.
        if (adjustment.isZero())
            continue;
        auto split = std::make_shared<ORVCAccountingPortfolioSecurityLotSplit>(trade.date, lot);
        split->setShareAdjustment(adjustment);
        split->setLineItem(trade.lineItem);
        split->setLineItemKey(trade.lineItemKey);
        lot->addSplit(split);
    }
}

void ORVCAccountingPortfolioSecurityItem::processTradeAsReturnOfCapital(const ORVCAccountingPortfolioTrade& trade)
{
    if (!securityItemPresentNonZero(trade.income))
        return;
    const orv::Decimal total = totalCurrentShares();
    // Without shares there is no lot to spread the capital over and nothing to divide by.
    if (total.isZero())
        return;
    // An income of 60 over 30 shares is 2 per share, so a lot holding 10 gets 20 and one holding
    // 20 gets 40.
    const orv::Decimal perShare = *trade.income / total;
    for (const auto& lot : m_lots) {
        const orv::Decimal portion = perShare * lot->numberOfSharesOnDate(std::nullopt, false);
        // Used-up lots hold no shares, so they take no part and get no entry.
        if (portion.isZero())
            continue;
        auto item = std::make_shared<ORVCAccountingPortfolioSecurityLotReturnOfCapital>(trade.date, lot);
        item->setCapitalReturned(portion);
        item->setLineItem(trade.lineItem);
        item->setLineItemKey(trade.lineItemKey);
        lot->addReturnOfCapital(item);
    }
}
