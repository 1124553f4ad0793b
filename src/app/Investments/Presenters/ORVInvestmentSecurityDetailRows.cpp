/*
 * Answers the layout's reads by key for the rows of the security details report, and tells
 * observers which keys each computed value depends on. A read goes to the row's valueForKey, which
 * returns a stored or computed value, and passes a key it doesn't know to formattedValueForKey.
 * That method strips "Text", asks the same row for the plain value and formats it by type and key
 * name. Missing figures travel as empty optionals through the arithmetic, become invalid variants
 * and end as empty texts. The key strings here must match those the setters announce, or bound
 * cells stop updating.
 */
#include "Investments/Presenters/ORVInvestmentSecurityDetailRows.h"

#include "Investments/Presenters/ORVInvestmentSecurityDetailFormatters.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>
#include <QSet>
#include <QVariantList>

namespace {

using Amount = ORVInvestmentSecurityDetailAmount;

// A missing operand isn't counted as zero: 300 plus no figure gives no figure, not 300, so a
// partial sum is never shown as a total.
Amount securityDetailRowsAdd(const Amount& a, const Amount& b)
{
    if (!a || !b)
        return std::nullopt;
    return a->adding(*b);
}

// None for a missing operand or a zero divisor.
Amount securityDetailRowsDivide(const Amount& a, const Amount& b)
{
    // The order matters: b is read only once it is known to hold a figure.
    if (!a || !b || b->isZero())
        return std::nullopt;
    return a->dividing(*b);
}

// The other object when it is a row of the same class.
template <typename Row>
std::shared_ptr<Row> securityDetailRowsSameClass(const QVariant& other)
{
    // The cast gives a null pointer for an object of another class, so callers test the result
    // before they read an id from it.
    return std::dynamic_pointer_cast<Row>(orv::objectFromVariant(other));
}

// Two rows whose ids were never set both hold null strings, which compare equal in Qt. The null
// test keeps such rows from passing as the same row.
bool securityDetailRowsSameID(const QString& mine, const QString& theirs)
{
    return !mine.isNull() && mine == theirs;
}

} // namespace

QVariant ORVInvestmentSecurityDetailRow::amountValue(const ORVInvestmentSecurityDetailAmount& amount)
{
    // The decimal itself is wrapped, not the optional. formattedValueForKey compares the variant's
    // type with orv::Decimal and takes an invalid variant as "no value"; a wrapped optional would
    // fail both tests.
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

QVariant ORVInvestmentSecurityDetailRow::dateValue(const std::optional<orv::Date>& date)
{
    return date ? QVariant::fromValue(*date) : QVariant();
}

// For example, "costPerShareText" names "costPerShare", which the account summary in turn names as
// following "shares" and "costBasis". Subclasses must end their own override with this one, or
// their text keys lose this link.
QStringList ORVInvestmentSecurityDetailRow::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    static const QString suffix = QStringLiteral("Text");
    // The size test leaves the bare key "Text" to the base class; chopping it would yield an empty
    // key.
    if (!key.endsWith(suffix) || key.size() == suffix.size())
        return orv::KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
    // Observing follows the chain on from <key> itself.
    return QStringList{key.chopped(suffix.size())};
}

// Called last by the valueForKey of each row class, and calls valueForKey back with the shorter
// key. The recursion ends because each round removes the suffix, and a key without it gets the
// undefined-key answer. So "fooText" for an unknown "foo" gives an empty string, while "foo"
// itself gives an invalid variant.
QVariant ORVInvestmentSecurityDetailRow::formattedValueForKey(const QString& key) const
{
    static const QString suffix = QStringLiteral("Text");
    if (!key.endsWith(suffix) || key.size() == suffix.size())
        return valueForUndefinedKey(key);
    const QString valueKey = key.chopped(suffix.size());
    // Tested before the value is read, so a marked key reads "Unavailable" even if a figure is
    // stored. The mark holds for the exact key only: marking "realizedLongGain" doesn't mark
    // "realizedGain", whose text needs its own mark.
    if (isUnavailable(valueKey))
        return QCoreApplication::translate("ORVInvestmentSecurityDetailReport", "Unavailable");
    // The virtual call lets computed values such as "realizedGain" be formatted just like stored
    // ones.
    const QVariant value = valueForKey(valueKey);
    if (!value.isValid())
        return QString();
    // Only the date part is shown; the None style leaves out the time.
    if (value.metaType() == QMetaType::fromType<orv::Date>())
        return ORVFDateFormatter::localizedStringFromDate(value.value<orv::Date>(), ORVFDateFormatter::Style::Short,
                                                          ORVFDateFormatter::Style::None);
    // Names, ids and flags leave here as plain strings, so everything below can rely on having a
    // decimal.
    if (value.metaType() != QMetaType::fromType<orv::Decimal>())
        return value.toString();
    namespace Formatters = ORVInvestmentSecurityDetailFormatters;
    // The sets go by key name and serve all row classes alike. An amount key in none of them is
    // formatted as currency, as "costPerShare" and "costBasis" are, so a new percentage or share
    // count must be added here to avoid showing as money.
    static const QSet<QString> percentKeys = {QStringLiteral("roi"), QStringLiteral("irr"), QStringLiteral("fractionalPriceChange"),
                                              QStringLiteral("dividendYield")};
    static const QSet<QString> sharesKeys = {QStringLiteral("shares"), QStringLiteral("runningShares"), QStringLiteral("adjustedShares")};
    static const QSet<QString> priceKeys = {QStringLiteral("price"), QStringLiteral("priceChange")};
    static const QSet<QString> marketKeys = {QStringLiteral("volume"), QStringLiteral("marketCap"), QStringLiteral("fiftyTwoWeekHigh"),
                                             QStringLiteral("fiftyTwoWeekLow"), QStringLiteral("priceToEarnings")};
    const orv::Decimal number = value.value<orv::Decimal>();
    if (percentKeys.contains(valueKey))
        return Formatters::lowPrecissionPercentFormatter().stringFromNumber(number);
    if (sharesKeys.contains(valueKey))
        return Formatters::sharesFormatter().stringFromNumber(number);
    if (priceKeys.contains(valueKey))
        return Formatters::priceFormatter().stringFromNumber(number);
    if (marketKeys.contains(valueKey))
        return Formatters::genericDecimalNumberFormatter().stringFromNumber(number);
    // Each row uses its own formatter pointer. While it is null, the amount still shows, as a bare
    // number without currency formatting.
    return currencyFormatter ? currencyFormatter->stringFromNumber(number) : number.toString();
}

// ---- Sale rows ----

Amount ORVInvestmentSecurityDetailLotActivityDetailSummary::realizedGain() const
{
    // A long gain of 300 and a short loss of -50 give 250.
    return securityDetailRowsAdd(m_realizedLongGain, m_realizedShortGain);
}

Amount ORVInvestmentSecurityDetailLotActivityDetailSummary::unrealizedGain() const
{
    return securityDetailRowsAdd(m_unrealizedLongGain, m_unrealizedShortGain);
}

// Computed gains are worked out anew on each read and not cached, so they can't lag behind their
// parts.
QVariant ORVInvestmentSecurityDetailLotActivityDetailSummary::valueForKey(const QString& key) const
{
    if (key == QLatin1String("date"))
        return dateValue(m_date);
    if (key == QLatin1String("activityDescription"))
        return m_activityDescription;
    if (key == QLatin1String("adjustedShares"))
        return amountValue(m_adjustedShares);
    if (key == QLatin1String("realizedLongGain"))
        return amountValue(m_realizedLongGain);
    if (key == QLatin1String("realizedShortGain"))
        return amountValue(m_realizedShortGain);
    if (key == QLatin1String("costBasis"))
        return amountValue(m_costBasis);
    if (key == QLatin1String("unrealizedShortGain"))
        return amountValue(m_unrealizedShortGain);
    if (key == QLatin1String("unrealizedLongGain"))
        return amountValue(m_unrealizedLongGain);
    if (key == QLatin1String("closesPosition"))
        return m_closesPosition;
    if (key == QLatin1String("lineItemID"))
        return m_lineItemID;
    if (key == QLatin1String("realizedGain"))
        return amountValue(realizedGain());
    if (key == QLatin1String("unrealizedGain"))
        return amountValue(unrealizedGain());
    // Must stay last: it handles the text keys and gives the answer for unknown ones.
    return formattedValueForKey(key);
}

// Only stored keys are named, since it is their setters that notify. The matching text keys reach
// these through the base method.
QStringList ORVInvestmentSecurityDetailLotActivityDetailSummary::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (key == QLatin1String("realizedGain"))
        return {QStringLiteral("realizedShortGain"), QStringLiteral("realizedLongGain")};
    if (key == QLatin1String("unrealizedGain"))
        return {QStringLiteral("unrealizedShortGain"), QStringLiteral("unrealizedLongGain")};
    return ORVInvestmentSecurityDetailRow::keyPathsForValuesAffectingValueForKey(key);
}

bool ORVInvestmentSecurityDetailLotActivityDetailSummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    // Only the line item id is compared, so a sale row whose figures have changed still counts as
    // the same row.
    const auto row = securityDetailRowsSameClass<ORVInvestmentSecurityDetailLotActivityDetailSummary>(other);
    return row && securityDetailRowsSameID(m_lineItemID, row->m_lineItemID);
}

// ---- Lot rows ----

QVariant ORVInvestmentSecurityDetailLotSummary::valueForKey(const QString& key) const
{
    if (key == QLatin1String("date"))
        return dateValue(m_date);
    if (key == QLatin1String("activityDescription"))
        return m_activityDescription;
    if (key == QLatin1String("adjustedShares"))
        return amountValue(m_adjustedShares);
    if (key == QLatin1String("costBasis"))
        return amountValue(m_costBasis);
    // Stored for a lot, unlike the sale row's gain of the same name, which is a sum. That is why
    // this class needs no key path override.
    if (key == QLatin1String("unrealizedGain"))
        return amountValue(m_unrealizedGain);
    if (key == QLatin1String("lineItemID"))
        return m_lineItemID;
    // Only the list set through setLotSaleSummaries is readable by key; inProgressLotSaleSummaries
    // can't be reached this way.
    if (key == QLatin1String("lotSaleSummaries"))
        return orv::variantListFromObjects(m_lotSaleSummaries);
    return formattedValueForKey(key);
}

bool ORVInvestmentSecurityDetailLotSummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto row = securityDetailRowsSameClass<ORVInvestmentSecurityDetailLotSummary>(other);
    return row && securityDetailRowsSameID(m_lineItemID, row->m_lineItemID);
}

// ---- Activity rows ----

Amount ORVInvestmentSecurityDetailActivitySummary::displayInvested() const
{
    // A beginning row with a market value of 1000 shows 1000, and a purchase with 250 invested
    // shows 250. A beginning row without a market value shows nothing; it doesn't fall back to the
    // invested amount.
    return m_beginMarketValue ? m_marketValue : m_invested;
}

QVariant ORVInvestmentSecurityDetailActivitySummary::valueForKey(const QString& key) const
{
    if (key == QLatin1String("date"))
        return dateValue(m_date);
    if (key == QLatin1String("activityDescription"))
        return m_activityDescription;
    if (key == QLatin1String("shares"))
        return amountValue(m_shares);
    if (key == QLatin1String("runningShares"))
        return amountValue(m_runningShares);
    if (key == QLatin1String("invested"))
        return amountValue(m_invested);
    if (key == QLatin1String("displayInvested"))
        return amountValue(displayInvested());
    if (key == QLatin1String("marketValue"))
        return amountValue(m_marketValue);
    if (key == QLatin1String("returned"))
        return amountValue(m_returned);
    if (key == QLatin1String("lineItemID"))
        return m_lineItemID;
    if (key == QLatin1String("endMarketValue"))
        return m_endMarketValue;
    if (key == QLatin1String("beginMarketValue"))
        return m_beginMarketValue;
    return formattedValueForKey(key);
}

QStringList ORVInvestmentSecurityDetailActivitySummary::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (key == QLatin1String("displayInvested"))
        return {QStringLiteral("invested"), QStringLiteral("marketValue")};
    return ORVInvestmentSecurityDetailRow::keyPathsForValuesAffectingValueForKey(key);
}

bool ORVInvestmentSecurityDetailActivitySummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto row = securityDetailRowsSameClass<ORVInvestmentSecurityDetailActivitySummary>(other);
    if (!row)
        return false;
    // Two end rows match whatever their ids, even when neither has one.
    return securityDetailRowsSameID(m_lineItemID, row->m_lineItemID) || (m_endMarketValue && row->m_endMarketValue);
}

// ---- Account summaries ----

Amount ORVInvestmentSecurityDetailAccountSummary::costPerShare() const
{
    // A cost basis of 1500 over 100 shares gives 15.
    return securityDetailRowsDivide(m_costBasis, m_shares);
}

Amount ORVInvestmentSecurityDetailAccountSummary::totalRealizedGain() const
{
    return securityDetailRowsAdd(m_realizedLongGain, m_realizedShortGain);
}

Amount ORVInvestmentSecurityDetailAccountSummary::totalUnrealizedGain() const
{
    return securityDetailRowsAdd(m_unrealizedLongGain, m_unrealizedShortGain);
}

// What the sales realised: their short- and long-term gains. Taken as the money returned less all
// the money invested, a holding never sold showed its whole cost as a realised loss.
Amount ORVInvestmentSecurityDetailAccountSummary::realizedProfit() const
{
    return totalRealizedGain();
}

bool ORVInvestmentSecurityDetailAccountSummary::hasRealizedProfit() const
{
    const Amount profit = realizedProfit();
    // False for a loss, for exactly zero and for a missing figure alike, so false alone doesn't
    // mean a loss.
    return profit && profit->sign() > 0;
}

Amount ORVInvestmentSecurityDetailAccountSummary::displayRealizedProfit() const
{
    // A result of -120 is returned as 120. The sign is lost here, so a reader needs
    // hasRealizedProfit to tell the direction.
    const Amount profit = realizedProfit();
    if (profit && profit->sign() < 0)
        return profit->negated();
    return profit;
}

QString ORVInvestmentSecurityDetailAccountSummary::netReturnedTitle() const
{
    // Goes by the net return, not the realized profit, so it can read "Gain" while
    // hasRealizedProfit is false.
    if (m_netReturned && m_netReturned->sign() >= 0)
        return QCoreApplication::translate("ORVInvestmentSecurityDetailReport", "Gain");
    return QCoreApplication::translate("ORVInvestmentSecurityDetailReport", "Loss");
}

QVariant ORVInvestmentSecurityDetailAccountSummary::valueForKey(const QString& key) const
{
    // Can be static because it holds pointers to member functions, which belong to no particular
    // row; the row is supplied at the call below.
    static const QHash<QString, Amount (ORVInvestmentSecurityDetailAccountSummary::*)() const> derived = {
        {QStringLiteral("costPerShare"), &ORVInvestmentSecurityDetailAccountSummary::costPerShare},
        {QStringLiteral("totalRealizedGain"), &ORVInvestmentSecurityDetailAccountSummary::totalRealizedGain},
        {QStringLiteral("totalUnrealizedGain"), &ORVInvestmentSecurityDetailAccountSummary::totalUnrealizedGain},
        {QStringLiteral("realizedProfit"), &ORVInvestmentSecurityDetailAccountSummary::realizedProfit},
        {QStringLiteral("displayRealizedProfit"), &ORVInvestmentSecurityDetailAccountSummary::displayRealizedProfit},
    };
    if (const auto found = derived.constFind(key); found != derived.constEnd())
        return amountValue((this->*found.value())());
    // Must not be made static: it holds addresses of this row's own members, and a shared table
    // would make every summary answer with the first one's figures.
    const QHash<QString, const Amount*> stored = {
        {QStringLiteral("costBasis"), &m_costBasis},
        {QStringLiteral("shares"), &m_shares},
        {QStringLiteral("invested"), &m_invested},
        {QStringLiteral("investedExposure"), &m_investedExposure},
        {QStringLiteral("returned"), &m_returned},
        {QStringLiteral("netReturned"), &m_netReturned},
        {QStringLiteral("realizedReturns"), &m_realizedReturns},
        {QStringLiteral("unrealizedLongGain"), &m_unrealizedLongGain},
        {QStringLiteral("unrealizedShortGain"), &m_unrealizedShortGain},
        {QStringLiteral("realizedLongGain"), &m_realizedLongGain},
        {QStringLiteral("realizedShortGain"), &m_realizedShortGain},
        {QStringLiteral("roi"), &m_roi},
        {QStringLiteral("irr"), &m_irr},
    };
    // A known key without a figure returns an invalid variant here and doesn't go on to the later
    // tests.
    if (const auto found = stored.constFind(key); found != stored.constEnd())
        return amountValue(*found.value());
    if (key == QLatin1String("name"))
        return m_name;
    if (key == QLatin1String("organizationName"))
        return m_organizationName;
    if (key == QLatin1String("accountID"))
        return m_accountID;
    if (key == QLatin1String("securitySymbol"))
        return m_securitySymbol;
    if (key == QLatin1String("hasRealizedProfit"))
        return hasRealizedProfit();
    if (key == QLatin1String("netReturnedTitle"))
        return netReturnedTitle();
    if (key == QLatin1String("activitySummaries"))
        return orv::variantListFromObjects(m_activitySummaries);
    if (key == QLatin1String("lotSummaries"))
        return orv::variantListFromObjects(m_lotSummaries);
    return formattedValueForKey(key);
}

QStringList ORVInvestmentSecurityDetailAccountSummary::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (key == QLatin1String("costPerShare"))
        return {QStringLiteral("shares"), QStringLiteral("costBasis")};
    if (key == QLatin1String("totalRealizedGain"))
        return {QStringLiteral("realizedLongGain"), QStringLiteral("realizedShortGain")};
    if (key == QLatin1String("totalUnrealizedGain"))
        return {QStringLiteral("unrealizedLongGain"), QStringLiteral("unrealizedShortGain")};
    if (key == QLatin1String("realizedProfit"))
        return {QStringLiteral("realizedLongGain"), QStringLiteral("realizedShortGain")};
    // These follow the computed "realizedProfit", which leads on to the two stored gains, so a
    // change to either gain reaches them in two steps.
    if (key == QLatin1String("hasRealizedProfit") || key == QLatin1String("displayRealizedProfit"))
        return {QStringLiteral("realizedProfit")};
    if (key == QLatin1String("netReturnedTitle"))
        return {QStringLiteral("netReturned")};
    return ORVInvestmentSecurityDetailRow::keyPathsForValuesAffectingValueForKey(key);
}

bool ORVInvestmentSecurityDetailAccountSummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto row = securityDetailRowsSameClass<ORVInvestmentSecurityDetailAccountSummary>(other);
    // The security plays no part: summaries of one account under two different securities count as
    // equivalent.
    return row && securityDetailRowsSameID(m_accountID, row->m_accountID);
}

// ---- Security containers ----

Amount ORVInvestmentSecurityContainer::fractionalPriceChange() const
{
    // A change of 2 on a price of 50 gives 0.04, a fraction that the percent formatter turns into
    // text.
    return securityDetailRowsDivide(m_priceChange, m_price);
}

bool ORVInvestmentSecurityContainer::hasNonZeroPriceChange() const
{
    // A missing change counts as no change.
    return m_priceChange && !m_priceChange->isZero();
}

QVariant ORVInvestmentSecurityContainer::valueForKey(const QString& key) const
{
    // Built per call for the same reason as in the account summary: the pointers lead into this
    // container.
    const QHash<QString, const Amount*> stored = {
        {QStringLiteral("price"), &m_price},
        {QStringLiteral("priceChange"), &m_priceChange},
        {QStringLiteral("dividendYield"), &m_dividendYield},
        {QStringLiteral("fiftyTwoWeekHigh"), &m_fiftyTwoWeekHigh},
        {QStringLiteral("fiftyTwoWeekLow"), &m_fiftyTwoWeekLow},
        {QStringLiteral("volume"), &m_volume},
        {QStringLiteral("marketCap"), &m_marketCap},
        {QStringLiteral("priceToEarnings"), &m_priceToEarnings},
    };
    if (const auto found = stored.constFind(key); found != stored.constEnd())
        return amountValue(*found.value());
    if (key == QLatin1String("symbol"))
        return m_symbol;
    if (key == QLatin1String("name"))
        return m_name;
    if (key == QLatin1String("securityID"))
        return m_securityID;
    if (key == QLatin1String("priceDate"))
        return dateValue(m_priceDate);
    if (key == QLatin1String("fractionalPriceChange"))
        return amountValue(fractionalPriceChange());
    if (key == QLatin1String("hasNonZeroPriceChange"))
        return hasNonZeroPriceChange();
    if (key == QLatin1String("accountSummaries"))
        return orv::variantListFromObjects(m_accountSummaries);
    return formattedValueForKey(key);
}

QStringList ORVInvestmentSecurityContainer::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    // Both parts are named because a new price alone alters the fraction, even when the change
    // stays the same.
    if (key == QLatin1String("fractionalPriceChange"))
        return {QStringLiteral("priceChange"), QStringLiteral("price")};
    if (key == QLatin1String("hasNonZeroPriceChange"))
        return {QStringLiteral("priceChange")};
    return ORVInvestmentSecurityDetailRow::keyPathsForValuesAffectingValueForKey(key);
}

bool ORVInvestmentSecurityContainer::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto row = securityDetailRowsSameClass<ORVInvestmentSecurityContainer>(other);
    // Matches by security id, so a container keeps its identity when its symbol or name changes.
    return row && securityDetailRowsSameID(m_securityID, row->m_securityID);
}
