/*
 * Answers the key lookups through which the layout reads the report's rows, and decides when two
 * row objects stand for the same thing. Each valueForKey tests its own keys first and passes
 * anything else to formattedValueForKey. Containers return their child rows as variant lists, so a
 * reader can walk from an account to its securities and on to their gain and income rows. Identity
 * goes through one shared template that compares class and id, not contents.
 */
#include "Investments/Presenters/ORVInvestmentCapitalGainsReportRows.h"

#include "Investments/Presenters/ORVInvestmentSecurityDetailFormatters.h"

#include <QCoreApplication>
#include <QVariantList>

namespace {

// Whether the other object is a row of the same class with the same (present) id.
template <typename Row>
bool capGainsRowsSameID(const QVariant& other, const QString& mine, QString Row::*id)
{
    // The cast gives null for an object of another class, so a gain row does not match an income
    // row even when both carry the same line item id.
    const auto row = std::dynamic_pointer_cast<Row>(orv::objectFromVariant(other));
    // Two rows that both lack an id do not match; without the empty check they would be taken for
    // one another.
    return row && !mine.isEmpty() && mine == (*row).*id;
}

// Totals are plain decimals, not optionals, so a total that nothing entered still yields a decimal
// value.
QVariant capGainsRowsDecimal(const orv::Decimal& value)
{
    return QVariant::fromValue(value);
}

} // namespace

// ---- Gain rows ----

QString ORVInvestmentCapGainsItemSummary::termText() const
{
    // A sale whose short and long gains are both zero gets no gain from the run. It shows no term
    // here, where the default flag alone would read as "Short".
    if (!gain)
        return {};
    return QCoreApplication::translate("ORVInvestmentCapitalGainsReport", longGain ? "Long" : "Short");
}

QString ORVInvestmentCapGainsItemSummary::soldSharesText() const
{
    if (!sharesSold)
        return {};
    // The run stores sold shares with a negative sign, so -10 is shown as 10.
    return ORVInvestmentSecurityDetailFormatters::sharesFormatter().stringFromNumber(sharesSold->negated());
}

QVariant ORVInvestmentCapGainsItemSummary::valueForKey(const QString& key) const
{
    if (key == QLatin1String("purchaseDate"))
        return dateValue(purchaseDate);
    if (key == QLatin1String("purchasedShares"))
        return amountValue(purchasedShares);
    if (key == QLatin1String("sellDate"))
        return dateValue(sellDate);
    if (key == QLatin1String("gain"))
        return amountValue(gain);
    if (key == QLatin1String("cost"))
        return amountValue(cost);
    if (key == QLatin1String("sharesSold"))
        return amountValue(sharesSold);
    if (key == QLatin1String("proceeds"))
        return amountValue(proceeds);
    if (key == QLatin1String("costPerShareDescription"))
        return costPerShareDescription;
    if (key == QLatin1String("proceedsPerShareDescription"))
        return proceedsPerShareDescription;
    if (key == QLatin1String("longGain") || key == QLatin1String("isLongGain"))
        return longGain;
    if (key == QLatin1String("passThroughDescription"))
        return passThroughDescription;
    if (key == QLatin1String("passThrough") || key == QLatin1String("isPassThrough"))
        return passThrough;
    // Neither text is the plain format of a value above: the term comes from a flag, and
    // sharesSold would keep its minus sign.
    if (key == QLatin1String("termText"))
        return termText();
    if (key == QLatin1String("soldSharesText"))
        return soldSharesText();
    if (key == QLatin1String("lineItemID"))
        return lineItemID;
    return formattedValueForKey(key);
}

// A row from a later run with the same line item id counts as the same row even if its figures
// have changed.
bool ORVInvestmentCapGainsItemSummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    return capGainsRowsSameID(other, lineItemID, &ORVInvestmentCapGainsItemSummary::lineItemID);
}

// ---- Income rows ----

QVariant ORVInvestmentCapGainsIncomeItemSummary::valueForKey(const QString& key) const
{
    if (key == QLatin1String("incomeType"))
        return incomeType;
    if (key == QLatin1String("incomeDate"))
        return dateValue(incomeDate);
    if (key == QLatin1String("incomeAmount"))
        return amountValue(incomeAmount);
    if (key == QLatin1String("activityDescription"))
        return activityDescription;
    if (key == QLatin1String("lineItemID"))
        return lineItemID;
    return formattedValueForKey(key);
}

bool ORVInvestmentCapGainsIncomeItemSummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    return capGainsRowsSameID(other, lineItemID, &ORVInvestmentCapGainsIncomeItemSummary::lineItemID);
}

// ---- Securities ----

QVariant ORVInvestmentCapGainsSecurityContainer::valueForKey(const QString& key) const
{
    if (key == QLatin1String("name"))
        return name;
    if (key == QLatin1String("symbol"))
        return symbol;
    if (key == QLatin1String("securityID"))
        return securityID;
    if (key == QLatin1String("totalCapitalGainsShort"))
        return capGainsRowsDecimal(totalCapitalGainsShort);
    if (key == QLatin1String("totalCapitalGainsLong"))
        return capGainsRowsDecimal(totalCapitalGainsLong);
    if (key == QLatin1String("totalDividends"))
        return capGainsRowsDecimal(totalDividends);
    if (key == QLatin1String("totalInterest"))
        return capGainsRowsDecimal(totalInterest);
    if (key == QLatin1String("totalCapitalDistributions"))
        return capGainsRowsDecimal(totalCapitalDistributions);
    if (key == QLatin1String("totalOther"))
        return capGainsRowsDecimal(totalOther);
    // Only the published lists can be read by key. Until the run has totalled the security they
    // are empty, whatever the in-progress lists hold.
    if (key == QLatin1String("capGainsItemSummaries"))
        return orv::variantListFromObjects(capGainsItemSummaries);
    if (key == QLatin1String("capGainsIncomeItemSummaries"))
        return orv::variantListFromObjects(capGainsIncomeItemSummaries);
    if (key == QLatin1String("hasCapGainsItemSummaries"))
        return hasCapGainsItemSummaries();
    if (key == QLatin1String("hasCapGainsIncomeItemSummaries"))
        return hasCapGainsIncomeItemSummaries();
    return formattedValueForKey(key);
}

// The two flags are computed from the lists, so a change of a list is also a change of its flag.
QStringList ORVInvestmentCapGainsSecurityContainer::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (key == QLatin1String("hasCapGainsItemSummaries"))
        return {QStringLiteral("capGainsItemSummaries")};
    if (key == QLatin1String("hasCapGainsIncomeItemSummaries"))
        return {QStringLiteral("capGainsIncomeItemSummaries")};
    return ORVInvestmentSecurityDetailRow::keyPathsForValuesAffectingValueForKey(key);
}

// The account is not compared: one security held in two accounts has two containers, and these
// match each other.
bool ORVInvestmentCapGainsSecurityContainer::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    return capGainsRowsSameID(other, securityID, &ORVInvestmentCapGainsSecurityContainer::securityID);
}

// ---- Accounts ----

QVariant ORVInvestmentCapGainsReportAccountContainer::valueForKey(const QString& key) const
{
    if (key == QLatin1String("name"))
        return name;
    if (key == QLatin1String("accountID"))
        return accountID;
    // Some totals have other keys here than on a security: totalShortGains against
    // totalCapitalGainsShort, and totalCapitalDistribution without the final s.
    if (key == QLatin1String("totalShortGains"))
        return capGainsRowsDecimal(totalShortGains);
    if (key == QLatin1String("totalLongGains"))
        return capGainsRowsDecimal(totalLongGains);
    if (key == QLatin1String("totalDividends"))
        return capGainsRowsDecimal(totalDividends);
    if (key == QLatin1String("totalInterest"))
        return capGainsRowsDecimal(totalInterest);
    if (key == QLatin1String("totalCapitalDistribution"))
        return capGainsRowsDecimal(totalCapitalDistribution);
    if (key == QLatin1String("totalOther"))
        return capGainsRowsDecimal(totalOther);
    if (key == QLatin1String("securitySummaries"))
        return orv::variantListFromObjects(securitySummaries);
    return formattedValueForKey(key);
}

bool ORVInvestmentCapGainsReportAccountContainer::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    return capGainsRowsSameID(other, accountID, &ORVInvestmentCapGainsReportAccountContainer::accountID);
}
