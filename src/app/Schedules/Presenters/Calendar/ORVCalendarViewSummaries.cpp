/*
 * Gives the calendar's layouts key-based read access to the summary values and announces changes
 * to them. The setters bracket each assignment with change notices, and the dependency list passes
 * those notices on to the two derived keys, so a view bound to a derived text updates without a
 * setter of its own. Keys that are not handled here go to the base class.
 */
#include "Schedules/Presenters/Calendar/ORVCalendarViewSummaries.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduledEvent.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>

namespace {

// An unset amount becomes an invalid QVariant, so a reader can tell "no amount" from an amount of
// zero.
QVariant calendarSummaryAmount(const std::optional<orv::Decimal>& amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

bool calendarSummaryIsSetAndNonZero(const std::optional<orv::Decimal>& amount)
{
    return amount && !amount->isZero();
}

} // namespace

QVariant ORVCalendarViewTransactionSummary::valueForKey(const QString& key) const
{
    if (key == QStringLiteral("title"))
        return title;
    if (key == QStringLiteral("subtitle"))
        return subtitle;
    if (key == QStringLiteral("amountDescription"))
        return amountDescription();
    if (key == QStringLiteral("canTakeAction"))
        return canTakeAction();
    // Only a null description reads as no value; an empty but non-null one is returned as it is
    // and also makes canTakeAction() false.
    if (key == QStringLiteral("actionTakenDescription"))
        return m_actionTakenDescription.isNull() ? QVariant() : QVariant(m_actionTakenDescription);
    if (key == QStringLiteral("hasReminders") || key == QStringLiteral("reminders"))
        return m_reminders;
    if (key == QStringLiteral("positiveAmount"))
        return calendarSummaryAmount(m_positiveAmount);
    if (key == QStringLiteral("negativeAmount"))
        return calendarSummaryAmount(m_negativeAmount);
    if (key == QStringLiteral("date"))
        return QVariant::fromValue(date);
    if (key == QStringLiteral("identifier"))
        return identifier;
    if (key == QStringLiteral("investmentTransactionTypeName"))
        return investmentTransactionTypeName;
    if (key == QStringLiteral("isSecurityTransaction"))
        return type == SecurityTransaction;
    if (key == QStringLiteral("type"))
        return type;
    return KeyValueCoding::valueForKey(key);
}

// A new derived key must be listed here with the keys it is computed from, otherwise its observers
// are not told when one of those changes.
QStringList ORVCalendarViewTransactionSummary::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (key == QStringLiteral("amountDescription"))
        return {QStringLiteral("positiveAmount"), QStringLiteral("negativeAmount"), QStringLiteral("currencyInfo")};
    if (key == QStringLiteral("canTakeAction"))
        return {QStringLiteral("actionTakenDescription")};
    return KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
}

// A summary without an identifier matches nothing, not even another one without an identifier. A
// variant holding some other kind of object fails the cast and does not match either.
bool ORVCalendarViewTransactionSummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto summary = std::dynamic_pointer_cast<ORVCalendarViewTransactionSummary>(orv::objectFromVariant(other));
    return summary && !identifier.isNull() && summary->identifier == identifier;
}

// Outflows are held as negative numbers, so the outflow is negated before comparing. With 50 in
// and -80 out, 80 > 50 picks -80 and the text gets the "*"; with 50 and -50 the inflow stays.
QString ORVCalendarViewTransactionSummary::amountDescription() const
{
    const bool bothFlows = calendarSummaryIsSetAndNonZero(m_negativeAmount) && calendarSummaryIsSetAndNonZero(m_positiveAmount);
    std::optional<orv::Decimal> shown = m_positiveAmount;
    if (m_negativeAmount && m_negativeAmount->negated().toDouble() > (m_positiveAmount ? m_positiveAmount->toDouble() : 0.0))
        shown = m_negativeAmount;
    // Reached when there is no inflow and the outflow is zero: 0 > 0 fails above, yet a set zero
    // must still be shown as an amount.
    if (!shown && m_negativeAmount)
        shown = m_negativeAmount;
    if (!shown)
        return {};
    const auto formatter = m_currencyInfo ? m_currencyInfo->formatter() : nullptr;
    const QString text = formatter ? formatter->stringFromNumber(*shown) : shown->toString();
    // The mark needs both flows to be non-zero, so an inflow of 50 with an outflow set to 0 stays
    // unmarked.
    return bothFlows ? QCoreApplication::translate("ORVCalendarViewTransactionSummary", "%1*").arg(text) : text;
}

void ORVCalendarViewTransactionSummary::setPositiveAmount(const std::optional<orv::Decimal>& amount)
{
    // The assignment must stay between the two notices; through the dependency list they also
    // cover amountDescription.
    willChangeValueForKey(QStringLiteral("positiveAmount"));
    m_positiveAmount = amount;
    didChangeValueForKey(QStringLiteral("positiveAmount"));
}

void ORVCalendarViewTransactionSummary::setNegativeAmount(const std::optional<orv::Decimal>& amount)
{
    willChangeValueForKey(QStringLiteral("negativeAmount"));
    m_negativeAmount = amount;
    didChangeValueForKey(QStringLiteral("negativeAmount"));
}

void ORVCalendarViewTransactionSummary::setActionTakenDescription(const QString& description)
{
    willChangeValueForKey(QStringLiteral("actionTakenDescription"));
    m_actionTakenDescription = description;
    didChangeValueForKey(QStringLiteral("actionTakenDescription"));
}

void ORVCalendarViewTransactionSummary::setCurrencyInfo(std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo)
{
    willChangeValueForKey(QStringLiteral("currencyInfo"));
    m_currencyInfo = std::move(currencyInfo);
    didChangeValueForKey(QStringLiteral("currencyInfo"));
}

QVariant ORVCalendarViewInvestmentValueSummary::valueForKey(const QString& key) const
{
    if (key == QStringLiteral("title"))
        return title;
    if (key == QStringLiteral("amountChange"))
        return calendarSummaryAmount(amountChange);
    if (key == QStringLiteral("fractionalAmountChange"))
        return calendarSummaryAmount(fractionalAmountChange);
    return KeyValueCoding::valueForKey(key);
}
