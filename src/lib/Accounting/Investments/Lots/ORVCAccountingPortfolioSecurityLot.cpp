/*
 * Answers share counts, cost basis and gains for one lot on a given date by replaying its sales,
 * splits and returns of capital over the opening shares and cost. No running balance is kept: each
 * query walks the item list again, so the list's date order decides the results. Amounts are
 * signed and mostly just added up: a long lot has positive shares and a negative cost, and its
 * sales carry negative shares. Realized gains start from the cost attributed to a sale, unrealized
 * gains from the shares and cost still held, and both first test the purchase date against a
 * holding-period window.
 */
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityLot.h"

#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "platform/Calendar.h"

namespace {

using Lot = ORVCAccountingPortfolioSecurityLot;
using LotItem = ORVCAccountingPortfolioSecurityLotItem;

const ORVCAccountingPortfolioSecurityLotSale* securityLotAsSale(const ORVCAccountingPortfolioSecurityLotItemRef& item)
{
    // The cast is unchecked, so an item may report SaleType only if it really is a lot sale.
    return item->securityLotItemType() == LotItem::SaleType ? static_cast<const ORVCAccountingPortfolioSecurityLotSale*>(item.get())
                                                            : nullptr;
}

// Divides without letting a zero count through: the walk's unit cost is zero when no shares
// are left to carry it.
orv::Decimal securityLotUnitCost(const orv::Decimal& cost, const orv::Decimal& count)
{
    return count.isZero() ? orv::Decimal() : cost / count;
}

} // namespace

ORVCAccountingHoldingPeriodWindow ORVCAccountingHoldingPeriodWindow::around(orv::Date date,
                                                                            const std::optional<orv::DateComponents>& acquiredBefore,
                                                                            const std::optional<orv::DateComponents>& after,
                                                                            const orv::Calendar* calendar)
{
    // Each bound is set on its own, and a missing offset or a null calendar leaves that bound at
    // its default. With an acquiredBefore of minus one year, end falls one year before the given
    // date, so the window tests for lots bought before that day.
    ORVCAccountingHoldingPeriodWindow window;
    if (acquiredBefore && calendar)
        window.end = calendar->dateByAddingComponents(*acquiredBefore, date);
    if (after && calendar)
        window.start = calendar->dateByAddingComponents(*after, date);
    return window;
}

bool ORVCAccountingHoldingPeriodWindow::contains(orv::Date date) const
{
    return ORVCAccountingAccountPortfolio::dateOccurrsBetweenStartDate(date, start, end);
}

ORVCAccountingPortfolioSecurityLot::ORVCAccountingPortfolioSecurityLot(orv::Date purchaseDate,
                                                                       const std::shared_ptr<ORVCAccountingPortfolioSecurityItem>& item)
    : m_purchaseDate(purchaseDate), m_securityItem(item)
{
}

QString ORVCAccountingPortfolioSecurityLot::description() const
{
    const auto item = secuirtyItem();
    return QStringLiteral("<ORVCAccountingPortfolioSecurityLot: %1, security: %2, date: %3, shares: %4, cost: %5>")
        .arg(QString::number(quintptr(this), 16), item ? item->securitySymbol() : QString(),
             QString::number(m_purchaseDate.timeIntervalSinceReferenceDate(), 'f', 0),
             m_purchasedShares ? m_purchasedShares->toString() : QStringLiteral("(null)"),
             m_shareCost ? m_shareCost->toString() : QStringLiteral("(null)"));
}

// The one cutoff rule behind the dated share and cost queries. Without a date everything counts;
// an event on the date itself counts only when inclusive, so a sale on the 5th is left out of a
// non-inclusive query for the 5th.
bool ORVCAccountingPortfolioSecurityLot::eventCounts(orv::Date eventDate, const OptionalDate& date, bool inclusive)
{
    return !date || eventDate < *date || (eventDate == *date && inclusive);
}

bool ORVCAccountingPortfolioSecurityLot::isOpenLotOnDate(const OptionalDate& date, bool inclusive) const
{
    // Tests for non-zero rather than positive, so a short lot with negative shares is open too.
    return !numberOfSharesOnDate(date, inclusive).isZero();
}

// The opening cost before any item is applied, negative for a long lot; an absent cost reads as
// zero.
orv::Decimal ORVCAccountingPortfolioSecurityLot::costBasis() const
{
    return m_shareCost.value_or(orv::Decimal());
}

// Purchased shares plus split adjustments, with sales left out. A lot of 100 that sold 40 and then
// gained 60 by a split gives 160 here, while numberOfSharesOnDate gives 120.
orv::Decimal ORVCAccountingPortfolioSecurityLot::adjustedPurchasedSharesOnDate(const OptionalDate& date, bool inclusive) const
{
    if (!eventCounts(m_purchaseDate, date, inclusive))
        return {};
    orv::Decimal shares = m_purchasedShares.value_or(orv::Decimal());
    for (const auto& item : m_lotItems)
        if (item->securityLotItemType() == LotItem::SplitType && eventCounts(item->itemDate(), date, inclusive))
            shares = shares + static_cast<const ORVCAccountingPortfolioSecurityLotSplit&>(*item).shareAdjustment().value_or(orv::Decimal());
    return shares;
}

orv::Decimal ORVCAccountingPortfolioSecurityLot::numberOfSharesOnDate(const OptionalDate& date, bool inclusive) const
{
    // Needed although the call below makes the same test: that call would return zero, but a sale
    // dated before the purchase would still be added by the loop.
    if (!eventCounts(m_purchaseDate, date, inclusive))
        return {};
    orv::Decimal shares = adjustedPurchasedSharesOnDate(date, inclusive);
    for (const auto& item : m_lotItems)
        if (const auto* sale = securityLotAsSale(item); sale && eventCounts(item->itemDate(), date, inclusive))
            shares = shares + sale->numberOfSoldShares().value_or(orv::Decimal());
    return shares;
}

// Walks the items up to the given sale, carrying the unit cost that applies at that point. Take
// 100 shares costing -1000, a unit cost of -10: a sale of -40 is attributed 400. A split adding 60
// to the remaining 60 spreads -600 over 120, so the unit cost becomes -5, and returned capital of
// 120 then makes it -4. A later sale of -10 is attributed 40.
orv::Decimal ORVCAccountingPortfolioSecurityLot::costBasisAttributedToSale(const ORVCAccountingPortfolioSecurityLotSale& sale) const
{
    orv::Decimal cost = costBasis();
    if (!m_purchasedShares || cost.isZero() || m_purchasedShares->isZero())
        return {};
    orv::Decimal count = *m_purchasedShares;
    orv::Decimal unitCost = cost / count;
    for (const auto& item : m_lotItems) {
        switch (item->securityLotItemType()) {
        case LotItem::SaleType: {
            const auto& other = static_cast<const ORVCAccountingPortfolioSecurityLotSale&>(*item);
            // Matched by address, not by value, so two equal sales on one day stay distinct. The
            // argument must be the object held in this lot's list; a copy falls through to the
            // zero at the end.
            if (&other == &sale)
                return sale.numberOfSoldShares() ? *sale.numberOfSoldShares() * unitCost : orv::Decimal();
            // A sale changes the count but not the unit cost. The variable cost is stale from here
            // until a split or return of capital rebuilds it as unitCost * count.
            count = count + other.numberOfSoldShares().value_or(orv::Decimal());
            break;
        }
        case LotItem::SplitType:
            // Must use the count from before the split, so that the total cost stays the same and
            // only its spread over the shares changes.
            cost = unitCost * count;
            count = count + static_cast<const ORVCAccountingPortfolioSecurityLotSplit&>(*item).shareAdjustment().value_or(orv::Decimal());
            unitCost = securityLotUnitCost(cost, count);
            break;
        case LotItem::ReturnOfCapitalType:
            cost = unitCost * count
                + static_cast<const ORVCAccountingPortfolioSecurityLotReturnOfCapital&>(*item).capitalReturned().value_or(orv::Decimal());
            unitCost = securityLotUnitCost(cost, count);
            break;
        default:
            break;
        }
    }
    return {};
}

orv::Decimal ORVCAccountingPortfolioSecurityLot::costBasisOnDate(const OptionalDate& date, bool inclusive) const
{
    if (!eventCounts(m_purchaseDate, date, inclusive))
        return {};
    orv::Decimal basis = costBasis();
    for (const auto& item : m_lotItems) {
        if (!eventCounts(item->itemDate(), date, inclusive))
            continue;
        // The attributed cost has the opposite sign to the basis, so adding it shrinks the basis:
        // -1000 plus 400 leaves -600 for the unsold shares. Splits are skipped because they leave
        // the total cost unchanged.
        if (const auto* sale = securityLotAsSale(item))
            basis = basis + costBasisAttributedToSale(*sale);
        else if (item->securityLotItemType() == LotItem::ReturnOfCapitalType)
            basis = basis
                + static_cast<const ORVCAccountingPortfolioSecurityLotReturnOfCapital&>(*item).capitalReturned().value_or(orv::Decimal());
    }
    return basis;
}

orv::Decimal ORVCAccountingPortfolioSecurityLot::realizedCapitalGainForSale(const ORVCAccountingPortfolioSecurityLotSale& sale,
                                                                            const OptionalDate& from, const OptionalDate& to,
                                                                            const Offset& acquiredBefore, const Offset& after,
                                                                            const orv::Calendar* calendar) const
{
    if (!ORVCAccountingAccountPortfolio::dateOccurrsBetweenStartDate(sale.saleDate(), from, to))
        return {};
    // The holding period is measured from the sale's own date, so each sale of a lot gets its own
    // window.
    return realizedCapitalGainForSale(sale, from, to,
                                      ORVCAccountingHoldingPeriodWindow::around(sale.saleDate(), acquiredBefore, after, calendar));
}

orv::Decimal ORVCAccountingPortfolioSecurityLot::realizedCapitalGainForSale(const ORVCAccountingPortfolioSecurityLotSale& sale,
                                                                            const OptionalDate& from, const OptionalDate& to,
                                                                            const ORVCAccountingHoldingPeriodWindow& window) const
{
    if (!ORVCAccountingAccountPortfolio::dateOccurrsBetweenStartDate(sale.saleDate(), from, to) || !window.contains(m_purchaseDate))
        return {};
    // With proceeds of 600 and an attributed cost of 400 the gain is 200.
    return sale.netProceeds() - costBasisAttributedToSale(sale);
}

orv::Decimal ORVCAccountingPortfolioSecurityLot::realizedCapitalGainsFromDate(const OptionalDate& from, const OptionalDate& to,
                                                                              const Offset& acquiredBefore, const Offset& after,
                                                                              const orv::Calendar* calendar) const
{
    // Shortcut: a lot bought on or after the end of the range is skipped without looking at its
    // sales.
    if (to && !(m_purchaseDate < *to))
        return {};
    orv::Decimal gains;
    for (const auto& item : m_lotItems)
        if (const auto* sale = securityLotAsSale(item))
            gains = gains + realizedCapitalGainForSale(*sale, from, to, acquiredBefore, after, calendar);
    return gains;
}

ORVFAmount ORVCAccountingPortfolioSecurityLot::unrealizedCapitalGainsOnDate(orv::Date date, const ORVFAmount& price,
                                                                            const Offset& acquiredBefore, const Offset& after,
                                                                            const orv::Calendar* calendar) const
{
    // Here the window is built around the date asked about, not around a sale.
    return unrealizedCapitalGainsOnDate(date, price, ORVCAccountingHoldingPeriodWindow::around(date, acquiredBefore, after, calendar));
}

ORVFAmount ORVCAccountingPortfolioSecurityLot::unrealizedCapitalGainsOnDate(orv::Date date, const ORVFAmount& price,
                                                                            const ORVCAccountingHoldingPeriodWindow& window) const
{
    return unrealizedCapitalGains(date, true, price, window);
}

ORVFAmount ORVCAccountingPortfolioSecurityLot::unrealizedCapitalGainsBeforeDate(orv::Date date, const ORVFAmount& price,
                                                                                const ORVCAccountingHoldingPeriodWindow& window) const
{
    return unrealizedCapitalGains(date, false, price, window);
}

// The lot's gain at `price`: the value of its shares on `date` (its trades of that day counted when
// `includingDate`) less their cost at the same moment.
ORVFAmount ORVCAccountingPortfolioSecurityLot::unrealizedCapitalGains(orv::Date date, bool includingDate, const ORVFAmount& price,
                                                                      const ORVCAccountingHoldingPeriodWindow& window) const
{
    // Tested before the price, so a lot outside the window contributes zero even when no price is
    // known; a missing price makes the result absent only for a lot inside it.
    if (!window.contains(m_purchaseDate))
        return orv::Decimal();
    if (!price)
        return std::nullopt;
    const auto item = secuirtyItem();
    const orv::Decimal multiplier = item ? item->perSharePriceMultiplier() : orv::Decimal(1);
    const orv::Decimal value = numberOfSharesOnDate(date, includingDate) * (*price * multiplier);
    // Added, not subtracted, because the basis of a long lot is negative: 60 shares at 15 with a
    // multiplier of 1 are worth 900, and a basis of -600 leaves a gain of 300.
    return value + costBasisOnDate(date, includingDate);
}

void ORVCAccountingPortfolioSecurityLot::addItem(const ORVCAccountingPortfolioSecurityLotItemRef& item)
{
    if (!item)
        return;
    if (m_lotItems.isEmpty())
        m_lotItems.reserve(1);
    qsizetype index = m_lotItems.size();
    // Searches from the end and stops at an equal date, so items of one day keep the order they
    // were added in. That order matters: a sale added before a same-day split is costed at the
    // unit cost from before the split. Into dates 1, 3, 3 a new 3 goes last and a 2 goes second.
    while (index > 0 && m_lotItems[index - 1]->itemDate() > item->itemDate())
        --index;
    m_lotItems.insert(index, item);
}

QList<ORVCAccountingPortfolioSecurityLotItemRef> ORVCAccountingPortfolioSecurityLot::itemsOfType(qint32 type) const
{
    QList<ORVCAccountingPortfolioSecurityLotItemRef> items;
    for (const auto& item : m_lotItems)
        if (item->securityLotItemType() == type)
            items.append(item);
    return items;
}
