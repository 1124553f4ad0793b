/*
 * Answers a sale's money questions. Net proceeds come from the sale's own amounts, while cost
 * basis and realized gain are handed to the lot, passing the sale itself. The lot is held weakly,
 * so both of those lock it first and answer zero once it is gone.
 */
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityLotItem.h"

#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityLot.h"

ORVCAccountingPortfolioSecurityLotItem::ORVCAccountingPortfolioSecurityLotItem(
    orv::Date itemDate, const std::shared_ptr<ORVCAccountingPortfolioSecurityLot>& lot)
    : m_itemDate(itemDate), m_lot(lot)
{
}

orv::Decimal ORVCAccountingPortfolioSecurityLotSale::netProceeds() const
{
    // The commission is added, so it must carry the sign of its cash: gross 1000 with a commission
    // of -10 nets 990.
    const orv::Decimal gross = m_grossProceeds.value_or(orv::Decimal());
    return m_commission ? gross + *m_commission : gross;
}

orv::Decimal ORVCAccountingPortfolioSecurityLotSale::costBasis() const
{
    // The locked pointer keeps the lot alive for the whole call.
    const auto lot = securityLot();
    return lot ? lot->costBasisAttributedToSale(*this) : orv::Decimal();
}

orv::Decimal ORVCAccountingPortfolioSecurityLotSale::realizedCapitalGainsFromDate(const std::optional<orv::Date>& from,
                                                                                  const std::optional<orv::Date>& to,
                                                                                  const std::optional<orv::DateComponents>& acquiredBefore,
                                                                                  const std::optional<orv::DateComponents>& after,
                                                                                  const orv::Calendar* calendar) const
{
    const auto lot = securityLot();
    return lot ? lot->realizedCapitalGainForSale(*this, from, to, acquiredBefore, after, calendar) : orv::Decimal();
}
