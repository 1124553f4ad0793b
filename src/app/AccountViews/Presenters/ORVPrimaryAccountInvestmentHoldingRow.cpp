/*
 * Turns one holding into the texts and flags a table row binds to. The holding and its currency
 * are taken at construction, and gain, share and texts are worked out from them at each request,
 * so nothing derived is stored. Layouts come in through valueForKey, which tries the row's own
 * keys and leaves the rest to the base class. The currency may be null, and the formatters drawn
 * from it are then null too.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountInvestmentHoldingRow.h"

#include "AccountViews/Presenters/ORVAccountAmounts.h"
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryChartAnswers.h"
#include "AccountViews/Presenters/ORVPrimaryAccountInvestmentSummaryChartAnswers.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "platform/format/NumberFormatter.h"

#include <QCoreApplication>

namespace {

// A price change: decimal, at most four fraction digits, made once.
const orv::NumberFormatter& holdingRowChangeFormatter()
{
    // Built on first use and then shared by the rows, so it is handed out const.
    static const orv::NumberFormatter formatter = [] {
        orv::NumberFormatter made;
        made.setNumberStyle(orv::NumberFormatter::Style::Decimal);
        made.setMaximumFractionDigits(4);
        return made;
    }();
    return formatter;
}

} // namespace

ORVPrimaryAccountAspectSecurityItemSummary::ORVPrimaryAccountAspectSecurityItemSummary(ORVPrimaryAccountInvestmentHolding holding,
                                                                                       std::shared_ptr<ORVCAccountingCurrencyInfo> currency)
    : m_holding(std::move(holding)), m_currency(std::move(currency))
{
}

// The cost is stored with the opposite sign: a cost of -960 is a basis of 960, and with a market
// value of 1080 the gain is 120 and the share 120 / 960 = 0.125. A basis of zero or NaN has no
// share, as the division would have no meaningful result.
std::optional<orv::Decimal> ORVPrimaryAccountAspectSecurityItemSummary::percentGain() const
{
    const orv::Decimal basis = costBasis();
    if (basis.isZero() || basis.isNaN())
        return std::nullopt;
    return gain() / basis;
}

QString ORVPrimaryAccountAspectSecurityItemSummary::gainText() const
{
    const auto formatter = m_currency ? m_currency->formatter() : nullptr;
    const orv::Decimal amount = gain();
    // Only a gain above zero gets a prefix here; zero and losses go on as the amount text gives
    // them.
    const QString sign = amount.sign() > 0 ? QStringLiteral("+") : QString();
    const QString text = sign + orvAccountAmountText(formatter, amount);
    const auto share = percentGain();
    // Both texts are filled in by one arg call, so a percent sign inside the first cannot be taken
    // for a place marker. A share of 0.125 is written as 12.5%.
    return share ? QStringLiteral("%1 (%2)").arg(
               text, ORVPrimaryAccountInvestmentSummaryChartAnswers::lowPrecisionPercentFormatter().stringFromNumber(*share))
                 : text;
}

QVariant ORVPrimaryAccountAspectSecurityItemSummary::valueForKey(const QString& key) const
{
    const auto formatter = m_currency ? m_currency->formatter() : nullptr;
    if (key == QLatin1String("symbol"))
        return m_holding.symbol;
    if (key == QLatin1String("name"))
        return m_holding.name;
    if (key == QLatin1String("securityID"))
        return m_holding.securityID;
    if (key == QLatin1String("shares")) {
        const auto shares = m_currency ? m_currency->securityFormatter() : nullptr;
        // Share counts use the currency's security formatter rather than its money formatter, and
        // fall back to the plain decimal without one.
        return shares ? shares->stringFromNumber(m_holding.shares) : m_holding.shares.toString();
    }
    if (key == QLatin1String("price"))
        return orvAccountAmountText(formatter, m_holding.price);
    // The bare change carries no plus sign; priceLine below adds one for a rise.
    if (key == QLatin1String("priceChange"))
        return m_holding.priceChange ? holdingRowChangeFormatter().stringFromNumber(*m_holding.priceChange) : QString();
    if (key == QLatin1String("costBasis"))
        return orvAccountAmountText(formatter, costBasis());
    if (key == QLatin1String("marketValue"))
        return orvAccountAmountText(formatter, m_holding.marketValue);
    if (key == QLatin1String("priceLine")) {
        // A missing price decides the line even when a change is present, since the change is only
        // shown after a price.
        if (!m_holding.price)
            return QCoreApplication::translate("ORVPrimaryAccountInvestmentSummary", "no price");
        const QString price = orvAccountAmountText(formatter, m_holding.price);
        if (!m_holding.priceChange)
            return price;
        // A change of 1.25 follows the price as "+1.25" after two spaces; a change of zero is
        // still shown, without a sign.
        const QString sign = m_holding.priceChange->sign() > 0 ? QStringLiteral("+") : QString();
        return QStringLiteral("%1  %2%3").arg(price, sign, holdingRowChangeFormatter().stringFromNumber(*m_holding.priceChange));
    }
    if (key == QLatin1String("gain"))
        return gainText();
    if (key == QLatin1String("percentGain"))
        return percentGain()
            ? ORVPrimaryAccountInvestmentSummaryChartAnswers::lowPrecisionPercentFormatter().stringFromNumber(*percentGain())
            : QString();
    // The rate of return uses the cash summary's percent formatter, not the low-precision one that
    // formats the gain's share.
    if (key == QLatin1String("irr"))
        return m_holding.irr ? ORVPrimaryAccountCashSummaryChartAnswers::percentFormatter().stringFromNumber(*m_holding.irr) : QString();
    if (key == QLatin1String("hasNonZeroGain"))
        return hasNonZeroGain();
    if (key == QLatin1String("gainIsPositive"))
        return gainIsPositive();
    // Zero counts as positive here, unlike gainIsPositive and priceChangeIsPositive, which need a
    // value above zero; a missing rate is false.
    if (key == QLatin1String("irrIsPositive"))
        return irrIsPositive();
    if (key == QLatin1String("hasNonZeroPriceChange"))
        return hasNonZeroPriceChange();
    if (key == QLatin1String("priceChangeIsPositive"))
        return priceChangeIsPositive();
    // Must stay last: keys not matched above are answered by the base class.
    return orv::KeyValueCoding::valueForKey(key);
}
