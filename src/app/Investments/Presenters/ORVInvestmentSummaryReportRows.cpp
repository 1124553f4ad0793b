/*
 * Answers named keys for the security rows, group rows, performance pairs and bars, and orders
 * rows by those keys. Each class tries its own keys in valueForKey and leaves the rest to
 * formattedValueForKey, which strips "Text", reads the plain value through valueForKey again and
 * formats it. An absent amount travels as an invalid variant, which becomes empty text and has its
 * own place in the sort. The key path overrides must name the same inputs that the computed keys
 * read. Layout equivalence compares identity and not amounts, so a row with new numbers still
 * matches its predecessor.
 */
#include "Investments/Presenters/ORVInvestmentSummaryReportRows.h"

#include "Investments/Presenters/ORVInvestmentSecurityDetailFormatters.h"

#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCollator>
#include <QCoreApplication>
#include <QSet>
#include <QVariantList>

namespace {

using Amount = ORVInvestmentSummaryAmount;

orv::Decimal summaryRowsAdd(const orv::Decimal& total, const Amount& amount)
{
    return amount ? total.adding(*amount) : total;
}

bool summaryRowsIsNonZero(const Amount& amount)
{
    // Absent and zero count alike here, unlike in the text and the sort, which tell them apart.
    return amount && !amount->isZero();
}

template <typename Row>
std::shared_ptr<Row> summaryRowsSameClass(const QVariant& other)
{
    // The result is null for no object as well as for an object of another row class, so one test
    // in the callers covers both.
    return std::dynamic_pointer_cast<Row>(orv::objectFromVariant(other));
}

// Decides two things: which numbers get the share format, and which keys have a "Description" form
// with a unit.
const QSet<QString>& summaryRowsShareKeys()
{
    static const QSet<QString> keys = {QStringLiteral("openShares"), QStringLiteral("inShares"), QStringLiteral("outShares"),
                                       QStringLiteral("closeShares")};
    return keys;
}

} // namespace

// ---- Shared ----

QVariant ORVInvestmentSummaryReportRow::amountValue(const Amount& amount)
{
    // Keeps absent apart from zero: an absent amount becomes an invalid variant, while a zero is a
    // number like any other.
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

void ORVInvestmentSummaryReportRow::markUnavailable(const QString& key)
{
    m_unavailableKeys.insert(key);
    // The change is worked out from these four, so it cannot be known when one of them is missing.
    // Marking "inAmount" therefore marks "changeValue" too, while marking "income" marks nothing
    // else.
    static const QSet<QString> changeParts = {QStringLiteral("openValue"), QStringLiteral("inAmount"), QStringLiteral("outAmount"),
                                              QStringLiteral("closeValue")};
    if (changeParts.contains(key))
        m_unavailableKeys.insert(QStringLiteral("changeValue"));
}

QStringList ORVInvestmentSummaryReportRow::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    static const QString suffix = QStringLiteral("Text");
    // "closeValueText" depends on "closeValue". The bare key "Text" has nothing in front of the
    // suffix and takes the base rule, as does a key without the suffix.
    if (!key.endsWith(suffix) || key.size() == suffix.size())
        return orv::KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
    return QStringList{key.chopped(suffix.size())};
}

// The last resort of the valueForKey overrides, which it calls again with the shortened key. Each
// round takes four characters off the key, so the calls come to an end, and a key without the
// suffix leaves through valueForUndefinedKey.
QVariant ORVInvestmentSummaryReportRow::formattedValueForKey(const QString& key) const
{
    static const QString suffix = QStringLiteral("Text");
    if (!key.endsWith(suffix) || key.size() == suffix.size())
        return valueForUndefinedKey(key);
    const QString valueKey = key.chopped(suffix.size());
    // Asked before the value is read, so that the mark wins whether or not the key also holds an
    // amount.
    if (isUnavailable(valueKey))
        return QCoreApplication::translate("ORVInvestmentSummaryReport", "Unavailable");
    const QVariant value = valueForKey(valueKey);
    if (!value.isValid())
        return QString();
    // Names, ids and other values that are not decimals skip the number formats: "nameText" is
    // simply the name.
    if (value.metaType() != QMetaType::fromType<orv::Decimal>())
        return value.toString();
    namespace Formatters = ORVInvestmentSecurityDetailFormatters;
    const orv::Decimal number = value.value<orv::Decimal>();
    // Rates are picked out first, then share counts, and every other decimal is shown as money. A
    // new decimal key that is not an amount of money needs a branch of its own before the last
    // line.
    if (valueKey == QLatin1String("roi") || valueKey == QLatin1String("irr"))
        return Formatters::lowPrecissionPercentFormatter().stringFromNumber(number);
    if (summaryRowsShareKeys().contains(valueKey))
        return Formatters::sharesFormatter().stringFromNumber(number);
    // Without a currency formatter the number is still shown, as its own plain text.
    return currencyFormatter ? currencyFormatter->stringFromNumber(number) : number.toString();
}

// ---- Performance pairs ----

ORVInvestmentSummaryReportPerformanceMetrics::ORVInvestmentSummaryReportPerformanceMetrics(Amount roi, Amount irr, QString securityID)
    : m_roi(std::move(roi)), m_irr(std::move(irr)), m_securityID(std::move(securityID))
{
}

QVariant ORVInvestmentSummaryReportPerformanceMetrics::valueForKey(const QString& key) const
{
    if (key == QLatin1String("securityID"))
        return m_securityID;
    if (key == QLatin1String("roi"))
        return amountValue(m_roi);
    if (key == QLatin1String("irr"))
        return amountValue(m_irr);
    return formattedValueForKey(key);
}

bool ORVInvestmentSummaryReportPerformanceMetrics::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto metrics = summaryRowsSameClass<ORVInvestmentSummaryReportPerformanceMetrics>(other);
    // An empty id matches nothing, not even the same object, so pairs that belong to no security
    // are not taken for each other.
    return metrics && !m_securityID.isEmpty() && metrics->m_securityID == m_securityID;
}

// ---- Security rows ----

ORVInvestmentSummaryReportSecuritySummary::ORVInvestmentSummaryReportSecuritySummary(QString name, QString symbol, QString securityID,
                                                                                     qint64 securityType, qint64 riskType)
    : m_name(std::move(name)), m_symbol(std::move(symbol)), m_securityID(std::move(securityID)), m_securityType(securityType),
      m_securityRiskType(riskType)
{
}

// What the holding ended with and gave out, less what it began with and took in. Open 1000, in
// 200, out 300 and close 1100 make 1400 gained and 1200 spent, a change of 200. Absent parts are
// skipped as if zero, and income takes no part. The unavailable marks are not looked at here but
// in valueForKey.
orv::Decimal ORVInvestmentSummaryReportSecuritySummary::changeValue() const
{
    const orv::Decimal gained = summaryRowsAdd(summaryRowsAdd(orv::Decimal(), m_closeValue), m_outAmount);
    const orv::Decimal spent = summaryRowsAdd(summaryRowsAdd(orv::Decimal(), m_openValue), m_inAmount);
    return gained.subtracting(spent);
}

bool ORVInvestmentSummaryReportSecuritySummary::hasActivity() const
{
    // Holdings are judged by their share counts and not their values, so shares worth nothing
    // still count as activity. keyPathsForValuesAffectingValueForKey lists the same six inputs and
    // must change along with this test.
    return summaryRowsIsNonZero(m_inShares) || summaryRowsIsNonZero(m_inAmount) || summaryRowsIsNonZero(m_openShares)
        || summaryRowsIsNonZero(m_outShares) || summaryRowsIsNonZero(m_outAmount) || summaryRowsIsNonZero(m_closeShares);
}

QString ORVInvestmentSummaryReportSecuritySummary::unitsDescription() const
{
    // Every type other than a stock option or a bond is counted in shares.
    const char* units = m_securityType == ORVCAccountingSecurity::StockOptionType ? "CTS."
        : m_securityType == ORVCAccountingSecurity::BondType                      ? "BNDS"
                                                                                  : "SHS.";
    return QCoreApplication::translate("ORVInvestmentSummaryReport", units);
}

QVariant ORVInvestmentSummaryReportSecuritySummary::valueForKey(const QString& key) const
{
    // Holds pointers to members and not values, so one table made at the first call serves every
    // row.
    static const QHash<QString, Amount ORVInvestmentSummaryReportSecuritySummary::*> amounts = {
        {QStringLiteral("openShares"), &ORVInvestmentSummaryReportSecuritySummary::m_openShares},
        {QStringLiteral("openValue"), &ORVInvestmentSummaryReportSecuritySummary::m_openValue},
        {QStringLiteral("inShares"), &ORVInvestmentSummaryReportSecuritySummary::m_inShares},
        {QStringLiteral("inAmount"), &ORVInvestmentSummaryReportSecuritySummary::m_inAmount},
        {QStringLiteral("outShares"), &ORVInvestmentSummaryReportSecuritySummary::m_outShares},
        {QStringLiteral("outAmount"), &ORVInvestmentSummaryReportSecuritySummary::m_outAmount},
        {QStringLiteral("income"), &ORVInvestmentSummaryReportSecuritySummary::m_income},
        {QStringLiteral("closeShares"), &ORVInvestmentSummaryReportSecuritySummary::m_closeShares},
        {QStringLiteral("closeValue"), &ORVInvestmentSummaryReportSecuritySummary::m_closeValue},
        {QStringLiteral("irr"), &ORVInvestmentSummaryReportSecuritySummary::m_irr},
        {QStringLiteral("roi"), &ORVInvestmentSummaryReportSecuritySummary::m_roi},
    };
    // A key missing from the table gives a null member pointer, which fails the test and lets the
    // key fall through to the names below.
    if (const auto member = amounts.value(key))
        return amountValue(this->*member);
    if (key == QLatin1String("name"))
        return m_name;
    if (key == QLatin1String("symbol"))
        return m_symbol;
    if (key == QLatin1String("securityID"))
        return m_securityID;
    if (key == QLatin1String("securityType"))
        return m_securityType;
    if (key == QLatin1String("securityRiskType"))
        return m_securityRiskType;
    // A marked change answers an invalid variant, so a figure with a missing part is neither read
    // nor sorted as a number.
    if (key == QLatin1String("changeValue"))
        return isUnavailable(key) ? QVariant() : QVariant::fromValue(changeValue());
    if (key == QLatin1String("hasActivity"))
        return hasActivity();
    if (key == QLatin1String("unitsDescription"))
        return unitsDescription();
    if (key == QLatin1String("roiContainer"))
        return orv::variantFromObject(roiContainer());
    // "<shares key>Description": the count and its unit ("10 SHS."), empty without a count.
    if (key.endsWith(QLatin1String("Description")) && summaryRowsShareKeys().contains(key.chopped(11))) {
        // 11 is the length of "Description", and the endsWith test makes sure there is that much
        // to cut. "openSharesDescription" turns into "openShares" and then "openSharesText", so
        // the count is formatted in the same way as in its own column.
        const QString count = formattedValueForKey(key.chopped(11) + QStringLiteral("Text")).toString();
        return count.isEmpty() ? QString() : count + QLatin1Char(' ') + unitsDescription();
    }
    return formattedValueForKey(key);
}

QStringList ORVInvestmentSummaryReportSecuritySummary::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    // The same four inputs that changeValue() reads; one added there but not here would leave the
    // shown change behind when it alone moved.
    if (key == QLatin1String("changeValue"))
        return {QStringLiteral("openValue"), QStringLiteral("inAmount"), QStringLiteral("outAmount"), QStringLiteral("closeValue")};
    if (key == QLatin1String("hasActivity"))
        return {QStringLiteral("inShares"),  QStringLiteral("inAmount"),  QStringLiteral("openShares"),
                QStringLiteral("outShares"), QStringLiteral("outAmount"), QStringLiteral("closeShares")};
    if (key == QLatin1String("unitsDescription"))
        return {QStringLiteral("securityType")};
    // Two inputs, because the text joins the count with a unit that depends on the security type.
    if (key.endsWith(QLatin1String("Description")) && summaryRowsShareKeys().contains(key.chopped(11)))
        return {key.chopped(11), QStringLiteral("securityType")};
    return ORVInvestmentSummaryReportRow::keyPathsForValuesAffectingValueForKey(key);
}

bool ORVInvestmentSummaryReportSecuritySummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto summary = summaryRowsSameClass<ORVInvestmentSummaryReportSecuritySummary>(other);
    // Only the security id is compared, so the rows of one security under two different groups are
    // equivalent as well.
    return summary && !m_securityID.isEmpty() && summary->m_securityID == m_securityID;
}

// ---- Group rows ----

ORVInvestmentSummaryReportROIContainer::ORVInvestmentSummaryReportROIContainer(QString name, QString identifier, qint64 containerType)
    : m_name(std::move(name)), m_identifier(std::move(identifier)), m_containerType(containerType)
{
}

// A second summary for the same security replaces the first but keeps its place: adding A, B and
// then a new A leaves the order A, B with the new A in front. A null summary is ignored.
void ORVInvestmentSummaryReportROIContainer::setInProgressSummary(const ORVInvestmentSummaryReportSecuritySummary::Ref& summary)
{
    if (!summary)
        return;
    // Must be asked before the insert below; afterwards the id would always be found and the order
    // list would stay empty.
    if (!m_inProgressSecuritySummaries.contains(summary->securityID()))
        m_inProgressOrder.append(summary->securityID());
    m_inProgressSecuritySummaries.insert(summary->securityID(), summary);
}

ORVInvestmentSummaryReportROIContainer::SummaryList ORVInvestmentSummaryReportROIContainer::inProgressSecuritySummaries() const
{
    SummaryList summaries;
    summaries.reserve(m_inProgressOrder.size());
    // The hash keeps no useful order, so the list of ids leads the walk and the summaries come out
    // as first added.
    for (const QString& securityID : m_inProgressOrder)
        summaries.append(m_inProgressSecuritySummaries.value(securityID));
    return summaries;
}

QVariant ORVInvestmentSummaryReportROIContainer::valueForKey(const QString& key) const
{
    // Unlike a security row, a group holds its change as an amount of its own, so "changeValue" is
    // read from this table and not worked out from the other figures.
    static const QHash<QString, Amount ORVInvestmentSummaryReportROIContainer::*> amounts = {
        {QStringLiteral("openValue"), &ORVInvestmentSummaryReportROIContainer::m_openValue},
        {QStringLiteral("inAmount"), &ORVInvestmentSummaryReportROIContainer::m_inAmount},
        {QStringLiteral("outAmount"), &ORVInvestmentSummaryReportROIContainer::m_outAmount},
        {QStringLiteral("closeValue"), &ORVInvestmentSummaryReportROIContainer::m_closeValue},
        {QStringLiteral("changeValue"), &ORVInvestmentSummaryReportROIContainer::m_changeValue},
        {QStringLiteral("irr"), &ORVInvestmentSummaryReportROIContainer::m_irr},
        {QStringLiteral("roi"), &ORVInvestmentSummaryReportROIContainer::m_roi},
        {QStringLiteral("income"), &ORVInvestmentSummaryReportROIContainer::m_income},
    };
    if (const auto member = amounts.value(key))
        return amountValue(this->*member);
    if (key == QLatin1String("name"))
        return m_name;
    // Only a null identifier is answered as no value; an empty string that is not null still
    // counts as an identifier.
    if (key == QLatin1String("identifier"))
        return m_identifier.isNull() ? QVariant() : QVariant(m_identifier);
    if (key == QLatin1String("containerType"))
        return m_containerType;
    if (key == QLatin1String("showChildren"))
        return m_showChildren;
    // A group without rows shows no arrow, whatever its showChildren says.
    if (key == QLatin1String("disclosureText"))
        return hasChildren() ? (m_showChildren ? QStringLiteral("▼") : QStringLiteral("▶")) : QString();
    if (key == QLatin1String("hasChildren"))
        return hasChildren();
    if (key == QLatin1String("securitySummaries"))
        return orv::variantListFromObjects(m_securitySummaries);
    return formattedValueForKey(key);
}

QStringList ORVInvestmentSummaryReportROIContainer::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (key == QLatin1String("hasChildren"))
        return {QStringLiteral("securitySummaries")};
    // The arrow depends on both: on the rows for whether there is one, and on the flag for which
    // way it points.
    if (key == QLatin1String("disclosureText"))
        return {QStringLiteral("securitySummaries"), QStringLiteral("showChildren")};
    return ORVInvestmentSummaryReportRow::keyPathsForValuesAffectingValueForKey(key);
}

bool ORVInvestmentSummaryReportROIContainer::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto container = summaryRowsSameClass<ORVInvestmentSummaryReportROIContainer>(other);
    // A group whose own identifier is null matches nothing. The name and the container type are
    // not compared, so a renamed group is still the same one.
    return container && !m_identifier.isNull() && container->m_identifier == m_identifier;
}

// ---- Bars ----

ORVInvestmentSummaryAccountValueReportTimelineItem::ORVInvestmentSummaryAccountValueReportTimelineItem(
    orv::Date startDate, orv::Date endDate, Amount cashAsset, Amount cashLiability, Amount securityAsset, Amount securityLiability)
    : m_startDate(startDate), m_endDate(endDate), m_cashAsset(std::move(cashAsset)), m_cashLiability(std::move(cashLiability)),
      m_securityAsset(std::move(securityAsset)), m_securityLiability(std::move(securityLiability))
{
}

QVariant ORVInvestmentSummaryAccountValueReportTimelineItem::valueForKey(const QString& key) const
{
    if (key == QLatin1String("startDate"))
        return QVariant::fromValue(m_startDate);
    if (key == QLatin1String("endDate"))
        return QVariant::fromValue(m_endDate);
    if (key == QLatin1String("cashAsset"))
        return amountValue(m_cashAsset);
    if (key == QLatin1String("cashLiability"))
        return amountValue(m_cashLiability);
    if (key == QLatin1String("securityAsset"))
        return amountValue(m_securityAsset);
    if (key == QLatin1String("securityLiability"))
        return amountValue(m_securityLiability);
    return formattedValueForKey(key);
}

bool ORVInvestmentSummaryAccountValueReportTimelineItem::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto item = summaryRowsSameClass<ORVInvestmentSummaryAccountValueReportTimelineItem>(other);
    // The two dates are a bar's identity; one with the same days and new amounts is the same bar.
    return item && item->m_startDate == m_startDate && item->m_endDate == m_endDate;
}

// ---- Sorting ----

namespace {

// Negative, zero or positive as a goes before, beside or after b in ascending order.
int summarySortCompare(const QVariant& a, const QVariant& b, const QString& key)
{
    // An absent value goes before a present one in ascending order: 0 − 1 gives −1. Two absent
    // values give 0, which leaves the decision to the next descriptor.
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    if (key == QLatin1String("name")) {
        // One collator per thread: the sorts run on the main thread, tests on theirs.
        thread_local QCollator collator = [] {
            QCollator made;
            made.setCaseSensitivity(Qt::CaseInsensitive);
            return made;
        }();
        // Names are ordered by the rules of the locale, without regard to case, and not by
        // character codes.
        return collator.compare(a.toString(), b.toString());
    }
    // Decimals are compared as numbers, because as text "10" would go before "9". All other values
    // fall to the text comparison below.
    if (a.metaType() == QMetaType::fromType<orv::Decimal>() && b.metaType() == QMetaType::fromType<orv::Decimal>())
        return a.value<orv::Decimal>().compare(b.value<orv::Decimal>());
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

} // namespace

// The first descriptor that tells the two rows apart decides, so the later ones serve only to
// break ties.
bool ORVInvestmentSummaryReportSort::rowBefore(const orv::KeyValueCoding& a, const orv::KeyValueCoding& b, const Descriptors& descriptors)
{
    for (const Descriptor& descriptor : descriptors) {
        const int order = summarySortCompare(a.valueForKey(descriptor.key), b.valueForKey(descriptor.key), descriptor.key);
        // Descending tests for greater and does not negate the ascending answer, which would put
        // equal rows before each other and break the strict ordering that sort algorithms require.
        if (order != 0)
            return descriptor.ascending ? order < 0 : order > 0;
    }
    // Rows equal under every descriptor, or compared with none, do not go before each other; a
    // stable sort then keeps their present order.
    return false;
}
