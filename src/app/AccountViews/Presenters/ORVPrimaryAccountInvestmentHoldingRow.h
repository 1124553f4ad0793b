#pragma once
// One row of the investment summary's holdings table: the holding as the calculation delivered
// it, with its cost basis (the negated cost), its gain (market value less cost basis) and the
// gain's share of the cost basis, as texts a layout row binds to ("representedObject.<key>").
//
// Keys: symbol, name, shares, price, priceChange, priceLine (the price and the day's change, or
// "no price"), costBasis, marketValue, gain, percentGain, irr,
// securityID, and the flags hasNonZeroGain, gainIsPositive, irrIsPositive, hasNonZeroPriceChange,
// priceChangeIsPositive. Texts are "" for none.
#include "AccountViews/Presenters/ORVPrimaryAccountInvestmentSummaryFindings.h"

#include "platform/KeyValueCoding.h"

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;

class ORVPrimaryAccountAspectSecurityItemSummary : public orv::KeyValueCoding {
public:
    ORVPrimaryAccountAspectSecurityItemSummary(ORVPrimaryAccountInvestmentHolding holding,
                                               std::shared_ptr<ORVCAccountingCurrencyInfo> currency);

    QString className() const override { return QStringLiteral("ORVPrimaryAccountAspectSecurityItemSummary"); }
    QVariant valueForKey(const QString& key) const override;

    const ORVPrimaryAccountInvestmentHolding& holding() const { return m_holding; }
    orv::Decimal costBasis() const { return m_holding.cost.negated(); }
    orv::Decimal gain() const { return m_holding.marketValue - costBasis(); }
    // None at a cost basis of zero.
    std::optional<orv::Decimal> percentGain() const;
    bool irrIsPositive() const { return m_holding.irr && *m_holding.irr >= 0; }
    bool hasNonZeroGain() const { return !gain().isZero(); }
    bool gainIsPositive() const { return gain().sign() > 0; }
    bool hasNonZeroPriceChange() const { return m_holding.priceChange && !m_holding.priceChange->isZero(); }
    bool priceChangeIsPositive() const { return m_holding.priceChange && m_holding.priceChange->sign() > 0; }

    // The gain with its share of the cost basis, "+$120.00 (12.5%)"; the amount alone without a share.
    QString gainText() const;

private:
    ORVPrimaryAccountInvestmentHolding m_holding;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currency;
};
