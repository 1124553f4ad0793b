/*
 * Stores one step of a benefit, an effective date with a monthly amount, and works out the
 * person's age on that date. Decoding and copying fill the two fields directly and leave the
 * benefit unset, so setBenefit has to follow before an age can be derived: the birth date is
 * reached through benefit and person. The setters announce changes under the same keys that name
 * the fields in saved reports.
 */
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementBenefitScaleConfiguration.h"

#include "Accounting/Planning/Goals/ORVCAccountingGoalKeyValue.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementPersonConfiguration.h"

#include <QCoreApplication>

namespace goalbenefitscale {
// The strings are part of the saved format; after a change, values in existing reports would no
// longer be found.
const QString EffectiveDateKey = QStringLiteral("effectiveDate");
const QString MonthlyAmountKey = QStringLiteral("monthlyAmount");
} // namespace goalbenefitscale

ORVCAccountingGoalRetirementBenefitScaleRef ORVCAccountingGoalRetirementBenefitScaleConfiguration::initWithBenefit(
    const std::shared_ptr<ORVCAccountingGoalRetirementBenefitConfiguration>& benefit)
{
    auto scale = std::make_shared<ORVCAccountingGoalRetirementBenefitScaleConfiguration>();
    scale->m_benefit = benefit;
    return scale;
}

ORVCAccountingGoalRetirementBenefitScaleRef
ORVCAccountingGoalRetirementBenefitScaleConfiguration::initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader)
{
    auto scale = std::make_shared<ORVCAccountingGoalRetirementBenefitScaleConfiguration>();
    scale->m_effectiveDate = orvcGoalDecodeDate(reader, goalbenefitscale::EffectiveDateKey);
    scale->m_monthlyAmount = orvcGoalDecodeAmount(reader, goalbenefitscale::MonthlyAmountKey);
    return scale;
}

// The link back to the benefit is left out, so it has to be restored after decoding.
void ORVCAccountingGoalRetirementBenefitScaleConfiguration::encodeDataWithReportConfigurationWriter(
    ORVCAccountingReportConfigurationWriter& writer) const
{
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_effectiveDate), goalbenefitscale::EffectiveDateKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_monthlyAmount), goalbenefitscale::MonthlyAmountKey);
}

ORVCAccountingGoalRetirementBenefitScaleRef ORVCAccountingGoalRetirementBenefitScaleConfiguration::copy() const
{
    auto scale = std::make_shared<ORVCAccountingGoalRetirementBenefitScaleConfiguration>();
    scale->m_effectiveDate = m_effectiveDate;
    scale->m_monthlyAmount = m_monthlyAmount;
    return scale;
}

// Automatic notices are switched off for this class, so a direct write to the field would leave
// observers, those of effectiveAgeDescription included, without word of the change.
void ORVCAccountingGoalRetirementBenefitScaleConfiguration::setEffectiveDate(const ORVFOptionalDate& date)
{
    orvcGoalSetNotifying(*this, m_effectiveDate, date, goalbenefitscale::EffectiveDateKey);
}

void ORVCAccountingGoalRetirementBenefitScaleConfiguration::setMonthlyAmount(const ORVFAmount& amount)
{
    orvcGoalSetNotifying(*this, m_monthlyAmount, amount, goalbenefitscale::MonthlyAmountKey);
}

QVariant ORVCAccountingGoalRetirementBenefitScaleConfiguration::valueForKey(const QString& key) const
{
    if (key == goalbenefitscale::EffectiveDateKey)
        return orvcGoalPropertyValue(m_effectiveDate);
    if (key == goalbenefitscale::MonthlyAmountKey)
        return orvcGoalPropertyValue(m_monthlyAmount);
    if (key == u"effectiveAgeDescription")
        return orvcGoalPropertyValue(effectiveAgeDescription());
    if (key == u"benefit")
        return orv::variantFromObject(benefit());
    return KeyValueCoding::valueForKey(key);
}

// The value is converted into a local first, so a failed conversion returns false with the field
// unchanged. Keys without a branch here, the derived age among them, go to the base class.
bool ORVCAccountingGoalRetirementBenefitScaleConfiguration::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == goalbenefitscale::EffectiveDateKey) {
        ORVFOptionalDate date;
        if (!orvcGoalDateFromBoundValue(value, key, &date, error))
            return false;
        setEffectiveDate(date);
        return true;
    }
    if (key == goalbenefitscale::MonthlyAmountKey) {
        ORVFAmount amount;
        if (!orvcGoalAmountFromBoundValue(value, key, &amount, error))
            return false;
        setMonthlyAmount(amount);
        return true;
    }
    return KeyValueCoding::setValueForKey(value, key, error);
}

// The path through benefit and person lets a corrected birth date refresh the age too.
QStringList ORVCAccountingGoalRetirementBenefitScaleConfiguration::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (key == u"effectiveAgeDescription")
        return {goalbenefitscale::EffectiveDateKey, QStringLiteral("benefit.person.dateOfBirth")};
    return KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
}

std::optional<QString> ORVCAccountingGoalRetirementBenefitScaleConfiguration::effectiveAgeDescription() const
{
    // The explicit this-> is needed because the local named benefit is already in scope in its own
    // initializer. The local also keeps the benefit alive until the method returns.
    const auto benefit = this->benefit();
    const auto person = benefit ? benefit->person() : nullptr;
    if (!person || !person->dateOfBirth() || !m_effectiveDate)
        return std::nullopt;
    const auto calendar = ORVCAccountingGoalRetirementPersonConfiguration::datingCalendarOf(person.get());
    const orv::DateComponents age =
        calendar->components(orv::CalendarUnitYear | orv::CalendarUnitMonth, *person->dateOfBirth(), *m_effectiveDate);
    const qint64 years = age.year;
    const qint64 months = age.month;
    // A count other than 1 takes the plural name, zero included.
    const auto part = [](qint64 count, orv::CalendarUnit unit) {
        return QCoreApplication::translate("text", "%1 %2").arg(count).arg(orvfNameForCalendarUnit(unit, count != 1));
    };
    QStringList parts;
    // Zero parts are dropped unless both are zero: 66 and 0 give "66 years", 0 and 5 give "5
    // months", 0 and 0 give "0 years", so the list is never empty.
    if (years != 0 || months == 0)
        parts.append(part(years, orv::CalendarUnitYear));
    if (months != 0)
        parts.append(part(months, orv::CalendarUnitMonth));
    return parts.join(QStringLiteral(", "));
}
