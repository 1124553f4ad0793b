/*
 * Answers the layout's reads by key for the three kinds of tax summary record. Each lookup
 * compares the key with the known names in turn and ends in an invalid variant for an unknown one.
 * Text keys are formatted at the time of the read from the raw field and the record's own
 * formatter, so no formatted copy has to be kept in step with the values.
 */
#include "Reports/Presenters/ORVTaxUSSummaryReportRecords.h"

#include "Reports/Public/ORVCategorySpendingReportRows.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"

QString orvTaxUSShortDateText(const std::optional<orv::Date>& date)
{
    // The null string matters: the sale's date texts pass through `taxRecordsText`, which turns it
    // into an invalid variant.
    if (!date)
        return {};
    return ORVFDateFormatter::localizedStringFromDate(*date, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None);
}

namespace {

// Uses the spending report's conversion, so an amount is handed to the layout the same way in both
// parts of the summary.
QVariant taxRecordsAmount(const ORVTaxUSAmount& amount)
{
    return orvCategorySpendingReportAmountValue(amount);
}

QVariant taxRecordsText(const QString& text)
{
    // Tests for null, not for empty: `QString()` gives an invalid variant, while an empty but
    // non-null string stays a text value.
    return text.isNull() ? QVariant() : QVariant(text);
}

} // namespace

QVariant ORVTaxUSAccountIncomeSummary::valueForKey(const QString& key) const
{
    if (key == QLatin1String("name"))
        return name;
    if (key == QLatin1String("bankName"))
        return bankName;
    if (key == QLatin1String("accountID"))
        return accountID;
    if (key == QLatin1String("incomeTotal"))
        return taxRecordsAmount(incomeTotal);
    if (key == QLatin1String("incomeTotalText"))
        return taxRecordsText(orvCategorySpendingReportAmountText(incomeTotal, amountFormatter));
    return {};
}

QVariant ORVTaxUSCapitalGainsSummaryItem::valueForKey(const QString& key) const
{
    if (key == QLatin1String("activityDescription"))
        return taxRecordsText(activityDescription);
    if (key == QLatin1String("costBasis"))
        return taxRecordsAmount(costBasis);
    if (key == QLatin1String("proceeds"))
        return taxRecordsAmount(proceeds);
    if (key == QLatin1String("shares"))
        return taxRecordsAmount(shares);
    if (key == QLatin1String("netGain"))
        return taxRecordsAmount(netGain);
    // The optional is unwrapped first, so a reader gets either a plain date or an invalid variant,
    // never a wrapped optional.
    if (key == QLatin1String("purchaseDate"))
        return purchaseDate ? QVariant::fromValue(*purchaseDate) : QVariant();
    if (key == QLatin1String("saleDate"))
        return saleDate ? QVariant::fromValue(*saleDate) : QVariant();
    if (key == QLatin1String("shortGain"))
        return shortGain;
    if (key == QLatin1String("lineItemID"))
        return lineItemID;
    if (key == QLatin1String("costBasisText"))
        return taxRecordsText(orvCategorySpendingReportAmountText(costBasis, amountFormatter));
    if (key == QLatin1String("proceedsText"))
        return taxRecordsText(orvCategorySpendingReportAmountText(proceeds, amountFormatter));
    if (key == QLatin1String("netGainText"))
        return taxRecordsText(orvCategorySpendingReportAmountText(netGain, amountFormatter));
    // Shares are the one amount here that takes the shares formatter; the money texts use the
    // amount formatter.
    if (key == QLatin1String("sharesText"))
        return taxRecordsText(orvCategorySpendingReportAmountText(shares, sharesFormatter));
    if (key == QLatin1String("purchaseDateText"))
        return taxRecordsText(orvTaxUSShortDateText(purchaseDate));
    if (key == QLatin1String("saleDateText"))
        return taxRecordsText(orvTaxUSShortDateText(saleDate));
    return {};
}

QVariant ORVTaxUSCapitalGainsSecurityContainer::valueForKey(const QString& key) const
{
    if (key == QLatin1String("name"))
        return name;
    if (key == QLatin1String("symbol"))
        return symbol;
    // A security named "Index Fund" with symbol "IDX" reads "Index Fund (IDX)"; without a symbol
    // the name stands alone, with no empty brackets. Both values are filled in by one `arg` call,
    // so a "%2" inside a name is not taken for a placeholder.
    if (key == QLatin1String("nameAndSymbol"))
        return symbol.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, symbol);
    if (key == QLatin1String("securityID"))
        return securityID;
    // Only the split lists can be read by key. The in-progress list has none, so sales stay
    // invisible to the layout until the run has been summarized.
    if (key == QLatin1String("shortCapitalGainSummaryItems"))
        return orv::variantListFromObjects(shortCapitalGainSummaryItems);
    if (key == QLatin1String("longCapitalGainSummaryItems"))
        return orv::variantListFromObjects(longCapitalGainSummaryItems);
    // The totals are plain decimals, not optionals, so a side without sales reads as zero and not
    // as missing.
    if (key == QLatin1String("totalShortGain"))
        return QVariant::fromValue(totalShortGain);
    if (key == QLatin1String("totalLongGain"))
        return QVariant::fromValue(totalLongGain);
    if (key == QLatin1String("totalShortGainText"))
        return orvCategorySpendingReportAmountText(totalShortGain, amountFormatter);
    if (key == QLatin1String("totalLongGainText"))
        return orvCategorySpendingReportAmountText(totalLongGain, amountFormatter);
    return {};
}
