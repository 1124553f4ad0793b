#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementBenefitConfiguration.h"

#include "Accounting/Planning/Goals/ORVCAccountingGoalErrors.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalKeyValue.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementPersonConfiguration.h"

#include <QCoreApplication>

const QString ORVCAccountingGoalRetirementBenefitTypeUSSocialSecurity = QStringLiteral("SocialSecurity");
const QString ORVCAccountingGoalRetirementBenefitTypeUSFederalSate = QStringLiteral("Government");
const QString ORVCAccountingGoalRetirementBenefitTypePrivatePension = QStringLiteral("PrivatePension");

namespace goalretirementbenefit {

const QString TypeKey = QStringLiteral("type");
const QString ScalesKey = QStringLiteral("scales");
const QString LimitsKey = QStringLiteral("limitsSocialSecurity");
const QString ReceivingDateKey = QStringLiteral("receivingDate");

// Months beyond 62 of the full retirement age for the years of birth 1938 to 1959.
constexpr int FullRetirementMonthsFrom1938[22] = {38, 40, 42, 44, 46, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 50, 52, 54, 56, 58};

int fullRetirementMonthsBeyond62(qint64 yearOfBirth)
{
    if (yearOfBirth < 1938)
        return 36;
    if (yearOfBirth > 1959)
        return 60;
    return FullRetirementMonthsFrom1938[yearOfBirth - 1938];
}

orv::Error tooFewScalesError()
{
    return orvcMakeMalformedGoalConfigurationError(
        QCoreApplication::translate("text", "a Social Security benefit needs its three amounts"));
}

} // namespace goalretirementbenefit

bool ORVCAccountingGoalRetirementBenefitConfiguration::isBenefitType(const QString& type)
{
    return type == ORVCAccountingGoalRetirementBenefitTypeUSSocialSecurity || type == ORVCAccountingGoalRetirementBenefitTypeUSFederalSate
        || type == ORVCAccountingGoalRetirementBenefitTypePrivatePension;
}

ORVCAccountingGoalRetirementBenefitRef ORVCAccountingGoalRetirementBenefitConfiguration::initWithType(
    const QString& type, const std::shared_ptr<ORVCAccountingGoalRetirementPersonConfiguration>& person)
{
    if (!isBenefitType(type))
        return nullptr;
    auto benefit = std::make_shared<ORVCAccountingGoalRetirementBenefitConfiguration>();
    benefit->m_type = type;
    benefit->m_person = person;
    const qsizetype count = benefit->isSocialSecurity() ? SocialSecurityScaleCount : 1;
    for (qsizetype index = 0; index < count; ++index)
        benefit->m_scales.append(ORVCAccountingGoalRetirementBenefitScaleConfiguration::initWithBenefit(benefit));
    return benefit;
}

ORVCAccountingGoalRetirementBenefitRef
ORVCAccountingGoalRetirementBenefitConfiguration::initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader)
{
    auto benefit = std::make_shared<ORVCAccountingGoalRetirementBenefitConfiguration>();
    benefit->m_type = orvcGoalDecodeString(reader, goalretirementbenefit::TypeKey).value_or(QString());
    ScaleList scales;
    for (const QVariant& value : orvcGoalDecodeList(reader, goalretirementbenefit::ScalesKey)) {
        auto scale = orvcGoalConfigurationFromValue<ORVCAccountingGoalRetirementBenefitScaleConfiguration>(
            reader, value, goalretirementbenefit::ScalesKey);
        if (reader.hasFailed())
            return benefit;
        scales.append(scale);
    }
    benefit->m_limitsSocialSecurity = orvcGoalDecodeBool(reader, goalretirementbenefit::LimitsKey);
    benefit->m_receivingDate = orvcGoalDecodeDate(reader, goalretirementbenefit::ReceivingDateKey);
    if (reader.hasFailed())
        return benefit;
    if (!isBenefitType(benefit->m_type)) {
        reader.failWithError(orvcMakeMalformedGoalConfigurationError(
            QCoreApplication::translate("text", "\"%1\" is not a kind of retirement benefit").arg(benefit->m_type)));
        return benefit;
    }
    orv::Error error;
    if (!benefit->setScales(scales, &error))
        reader.failWithError(error);
    return benefit;
}

void ORVCAccountingGoalRetirementBenefitConfiguration::encodeDataWithReportConfigurationWriter(
    ORVCAccountingReportConfigurationWriter& writer) const
{
    QVariantList scales;
    for (const auto& scale : m_scales)
        scales.append(orvcGoalPropertyValue(ORVCAccountingReportConfigurationRef(scale)));
    writer.encodeObjectForKey(m_type, goalretirementbenefit::TypeKey);
    writer.encodeObjectForKey(scales, goalretirementbenefit::ScalesKey);
    writer.encodeBoolForKey(m_limitsSocialSecurity, goalretirementbenefit::LimitsKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_receivingDate), goalretirementbenefit::ReceivingDateKey);
}

ORVCAccountingGoalRetirementBenefitRef ORVCAccountingGoalRetirementBenefitConfiguration::copy() const
{
    auto benefit = std::make_shared<ORVCAccountingGoalRetirementBenefitConfiguration>();
    benefit->m_type = m_type;
    benefit->m_limitsSocialSecurity = m_limitsSocialSecurity;
    benefit->m_receivingDate = m_receivingDate;
    for (const auto& scale : m_scales) {
        auto copied = scale->copy();
        copied->setBenefit(benefit);
        benefit->m_scales.append(copied);
    }
    return benefit;
}

bool ORVCAccountingGoalRetirementBenefitConfiguration::setScales(const ScaleList& scales, orv::Error* error)
{
    if (isSocialSecurity() && scales.size() < SocialSecurityScaleCount)
        return orv::setError(error, goalretirementbenefit::tooFewScalesError());
    for (const auto& scale : scales)
        if (!scale)
            return orv::setError(
                error, orvcMakeMalformedGoalConfigurationError(QCoreApplication::translate("text", "a benefit amount is missing")));
    for (const auto& scale : scales)
        scale->setBenefit(weakSelf());
    orvcGoalSetNotifying(*this, m_scales, scales, goalretirementbenefit::ScalesKey);
    return true;
}

ORVFOptionalDate ORVCAccountingGoalRetirementBenefitConfiguration::calculateSocialSecurityFullRetirementAgeForDateOfBirth(
    const ORVFOptionalDate& dateOfBirth, const orv::Calendar& calendar)
{
    if (!dateOfBirth)
        return std::nullopt;
    const ORVFOptionalDate dayBefore = orvfDateByAddingInterval(calendar, -1, orv::CalendarUnitDay, dateOfBirth);
    if (!dayBefore)
        return std::nullopt;
    const int months = goalretirementbenefit::fullRetirementMonthsBeyond62(calendar.component(orv::CalendarUnitYear, *dayBefore));
    const ORVFOptionalDate at62 = orvfDateByAddingInterval(calendar, 62, orv::CalendarUnitYear, dateOfBirth);
    return orvfDateByAddingInterval(calendar, months, orv::CalendarUnitMonth, at62);
}

void ORVCAccountingGoalRetirementBenefitConfiguration::updateScaleDatesGivenDateOfBirth(const ORVFOptionalDate& dateOfBirth)
{
    if (!isSocialSecurity() || !dateOfBirth || m_scales.size() < SocialSecurityScaleCount)
        return;
    const std::shared_ptr<const orv::Calendar> calendar = datingCalendar();
    const orv::Date birthDay = calendar->startOfDay(*dateOfBirth);
    m_scales.at(0)->setEffectiveDate(orvfDateByAddingInterval(*calendar, 62, orv::CalendarUnitYear, birthDay));
    m_scales.at(1)->setEffectiveDate(calculateSocialSecurityFullRetirementAgeForDateOfBirth(birthDay, *calendar));
    m_scales.at(2)->setEffectiveDate(orvfDateByAddingInterval(*calendar, 70, orv::CalendarUnitYear, birthDay));
}

ORVFAmount ORVCAccountingGoalRetirementBenefitConfiguration::fullRetirementBenefit() const
{
    if (!isSocialSecurity())
        return orv::Decimal();
    return m_scales.size() < SocialSecurityScaleCount ? std::nullopt : m_scales.at(1)->monthlyAmount();
}

orv::Decimal ORVCAccountingGoalRetirementBenefitConfiguration::monthlyRetirementBenefitForDate(const ORVFOptionalDate& date) const
{
    if (m_scales.isEmpty() || !date)
        return orv::Decimal();
    const auto& last = m_scales.last();
    const ORVFOptionalDate& effective = last->effectiveDate();
    if (effective && !(*date < *effective) && orvfIsPositiveNumber(last->monthlyAmount()))
        return *last->monthlyAmount();
    return orv::Decimal();
}

ORVFOptionalDate ORVCAccountingGoalRetirementBenefitConfiguration::receivingDate() const
{
    if (m_receivingDate)
        return m_receivingDate;
    return m_scales.isEmpty() ? std::nullopt : m_scales.last()->effectiveDate();
}

std::shared_ptr<const orv::Calendar> ORVCAccountingGoalRetirementBenefitConfiguration::datingCalendar() const
{
    return ORVCAccountingGoalRetirementPersonConfiguration::datingCalendarOf(m_person.lock().get());
}

std::weak_ptr<ORVCAccountingGoalRetirementBenefitConfiguration> ORVCAccountingGoalRetirementBenefitConfiguration::weakSelf()
{
    return std::static_pointer_cast<ORVCAccountingGoalRetirementBenefitConfiguration>(shared_from_this());
}

void ORVCAccountingGoalRetirementBenefitConfiguration::setReceivingDate(const ORVFOptionalDate& date)
{
    orvcGoalSetNotifying(*this, m_receivingDate, date, goalretirementbenefit::ReceivingDateKey);
}

void ORVCAccountingGoalRetirementBenefitConfiguration::setLimitsSocialSecurity(bool limits)
{
    orvcGoalSetNotifying(*this, m_limitsSocialSecurity, limits, goalretirementbenefit::LimitsKey);
}

QVariant ORVCAccountingGoalRetirementBenefitConfiguration::valueForKey(const QString& key) const
{
    if (key == goalretirementbenefit::TypeKey)
        return m_type;
    if (key == goalretirementbenefit::LimitsKey)
        return m_limitsSocialSecurity;
    if (key == goalretirementbenefit::ReceivingDateKey)
        return orvcGoalPropertyValue(receivingDate());
    if (key == goalretirementbenefit::ScalesKey)
        return orv::variantListFromObjects(m_scales);
    if (key == u"fullRetirementBenefit")
        return orvcGoalPropertyValue(fullRetirementBenefit());
    if (key == u"person")
        return orv::variantFromObject(std::dynamic_pointer_cast<orv::KeyValueCoding>(person()));
    return KeyValueCoding::valueForKey(key);
}

bool ORVCAccountingGoalRetirementBenefitConfiguration::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == goalretirementbenefit::LimitsKey) {
        bool limits = false;
        if (!orvcGoalBoolFromBoundValue(value, key, &limits, error))
            return false;
        setLimitsSocialSecurity(limits);
        return true;
    }
    if (key == goalretirementbenefit::ReceivingDateKey) {
        ORVFOptionalDate date;
        if (!orvcGoalDateFromBoundValue(value, key, &date, error))
            return false;
        setReceivingDate(date);
        return true;
    }
    return KeyValueCoding::setValueForKey(value, key, error);
}
