#include "Accounting/Investments/Portfolio/ORVCAccountingPortfolioSecurityCashFlow.h"

#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Foundation/Amortization/ORVFAmortizationCalculator.h"

#include <algorithm>

ORVFAmount ORVCAccountingPortfolioSecurityCashFlow::totalCashFlow() const
{
    if (m_amountInvested && m_amountReturned)
        return *m_amountInvested + *m_amountReturned;
    return m_amountInvested ? m_amountInvested : m_amountReturned;
}

QString ORVCAccountingPortfolioSecurityCashFlow::description() const
{
    const auto text = [](const ORVFAmount& amount) { return amount ? amount->toString() : QStringLiteral("(null)"); };
    return QStringLiteral("<%1, in %2, out %3>")
        .arg(m_date.toQDateTime().toString(Qt::ISODate), text(m_amountInvested), text(m_amountReturned));
}

ORVFAmount ORVCAccountingPortfolioSecurityCashFlow::internalRateOfReturn(const QList<ORVCAccountingPortfolioSecurityCashFlowRef>& flows)
{
    if (flows.isEmpty())
        return std::nullopt;
    const orv::Date origin = flows.first()->date();
    QVariantList dataset;
    for (qsizetype i = 0; i < flows.size(); ++i)
        dataset.append(i);
    constexpr double secondsPerYear = 365.25 * 86400.0;
    return ORVFAmortizationCalculator::internalRateOfReturnForDataset(dataset, {}, [&](const QVariant& element, qsizetype, bool*) {
        const auto& flow = flows[element.toLongLong()];
        return ORVFCashFlowPoint{flow->date().timeIntervalSince(origin) / secondsPerYear,
                                 flow->totalCashFlow().value_or(orv::Decimal()).toDouble()};
    });
}

QList<ORVCAccountingPortfolioSecurityCashFlowRef>
ORVCAccountingPortfolioSecurityItem::securityCashFlowsFromDate(const OptionalDate& from, const OptionalDate& to) const
{
    // An absent bound leaves that side of the period open, as every window of the lot engine.
    const auto counts = [&](orv::Date date) { return ORVCAccountingAccountPortfolio::dateOccurrsBetweenStartDate(date, from, to); };
    const auto self = std::const_pointer_cast<ORVCAccountingPortfolioSecurityItem>(shared_from_this());
    QList<ORVCAccountingPortfolioSecurityCashFlowRef> flows;
    for (const auto& lot : m_lots) {
        if (counts(lot->purchaseDate())) {
            auto flow = std::make_shared<ORVCAccountingPortfolioSecurityCashFlow>();
            flow->setDate(lot->purchaseDate());
            flow->setAmountInvested(lot->costBasis());
            flow->setSecuirtyItem(self);
            flow->setLineItem(lot->lineItem());
            flows.append(flow);
        }
        for (const auto& item : lot->sales()) {
            if (!counts(item->itemDate()))
                continue;
            auto flow = std::make_shared<ORVCAccountingPortfolioSecurityCashFlow>();
            flow->setDate(item->itemDate());
            flow->setAmountReturned(static_cast<const ORVCAccountingPortfolioSecurityLotSale&>(*item).netProceeds());
            flow->setSecuirtyItem(self);
            flow->setLineItem(lot->lineItem());
            flows.append(flow);
        }
    }
    for (const auto& income : m_incomes) {
        if (!counts(income->incomeDate()))
            continue;
        auto flow = std::make_shared<ORVCAccountingPortfolioSecurityCashFlow>();
        flow->setDate(income->incomeDate());
        flow->setAmountReturned(income->incomeAmount());
        flow->setSecuirtyItem(self);
        flow->setLineItem(income->lineItem());
        flows.append(flow);
    }
    std::stable_sort(flows.begin(), flows.end(), [](const auto& a, const auto& b) { return a->date() < b->date(); });
    return flows;
}
