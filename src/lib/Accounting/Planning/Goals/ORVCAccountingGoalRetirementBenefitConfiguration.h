#pragma once
// A retirement benefit of one person: United States Social Security, a federal or state
// (government) pension or a private pension, described by scales (monthly amounts from dates on).
// A Social Security benefit has three scales: at age 62, at the full retirement age the year of
// birth gives, and at age 70; the other benefits have one. Only the last scale pays.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementBenefitScaleConfiguration.h"

#include "platform/Calendar.h"

#include <QList>

class ORVCAccountingGoalRetirementPersonConfiguration;

extern ORV_ACCOUNTING_EXPORT const QString ORVCAccountingGoalRetirementBenefitTypeUSSocialSecurity; // "SocialSecurity"
extern ORV_ACCOUNTING_EXPORT const QString ORVCAccountingGoalRetirementBenefitTypeUSFederalSate; // "Government"
extern ORV_ACCOUNTING_EXPORT const QString ORVCAccountingGoalRetirementBenefitTypePrivatePension; // "PrivatePension"

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingGoalRetirementBenefitConfiguration : public ORVCAccountingReportConfiguration,
                                                                                     public orv::KeyValueCoding {
public:
    using ScaleList = QList<ORVCAccountingGoalRetirementBenefitScaleRef>;
    // Social Security is described by its amounts at 62, at the full retirement age and at 70.
    static constexpr qsizetype SocialSecurityScaleCount = 3;

    static QString classConfigurationType() { return QStringLiteral("GoalRetirementBenefitConfiguration"); }
    static bool isBenefitType(const QString& type);

    // A benefit of a known type bound to the person, with its new empty scales; null for an
    // unknown type.
    static std::shared_ptr<ORVCAccountingGoalRetirementBenefitConfiguration>
    initWithType(const QString& type, const std::shared_ptr<ORVCAccountingGoalRetirementPersonConfiguration>& person);
    // Refuses an unknown type and a Social Security benefit with fewer than three scales.
    static std::shared_ptr<ORVCAccountingGoalRetirementBenefitConfiguration>
    initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader);
    QString configurationType() const override { return classConfigurationType(); }
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override;
    // Same type, flag, receiving date and copies of the scales; the copy belongs to no person.
    std::shared_ptr<ORVCAccountingGoalRetirementBenefitConfiguration> copy() const;

    // The day of the full retirement age for a date of birth: 62 years and, by the year of birth
    // (a person born on 1 January counts with the year before), 36 to 60 months.
    static ORVFOptionalDate calculateSocialSecurityFullRetirementAgeForDateOfBirth(const ORVFOptionalDate& dateOfBirth,
                                                                                   const orv::Calendar& calendar);
    // Dates the Social Security scales at 62, the full retirement age and 70 of the date of birth;
    // other benefits, and an absent date, change nothing.
    void updateScaleDatesGivenDateOfBirth(const ORVFOptionalDate& dateOfBirth);

    // Social Security: the amount at the full retirement age (absent when unset); others: 0.
    ORVFAmount fullRetirementBenefit() const;
    // The last scale's amount once its date has come and when it is positive; otherwise 0.
    orv::Decimal monthlyRetirementBenefitForDate(const ORVFOptionalDate& date) const;
    // The stored receiving date, else the last scale's effective date.
    ORVFOptionalDate receivingDate() const;
    const ORVFOptionalDate& storedReceivingDate() const { return m_receivingDate; }
    void setReceivingDate(const ORVFOptionalDate& date);

    bool limitsSocialSecurity() const { return m_limitsSocialSecurity; }
    void setLimitsSocialSecurity(bool limits);
    std::shared_ptr<ORVCAccountingGoalRetirementPersonConfiguration> person() const { return m_person.lock(); }
    void setPerson(const std::weak_ptr<ORVCAccountingGoalRetirementPersonConfiguration>& person) { m_person = person; }
    const QString& type() const { return m_type; }
    bool isSocialSecurity() const { return m_type == ORVCAccountingGoalRetirementBenefitTypeUSSocialSecurity; }
    const ScaleList& scales() const { return m_scales; }
    // Binds the scales to this benefit; a Social Security benefit needs at least three.
    [[nodiscard]] bool setScales(const ScaleList& scales, orv::Error* error);

    // ---- Key-value coding: the fields and "fullRetirementBenefit"; "limitsSocialSecurity" and
    // "receivingDate" are settable; setters announce their changes ----
    QString className() const override { return classConfigurationType(); }
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    bool automaticallyNotifiesObserversForKey(const QString&) const override { return false; }

private:
    std::weak_ptr<ORVCAccountingGoalRetirementBenefitConfiguration> weakSelf();
    // The calendar of the holding configuration, else the Gregorian calendar of the system's zone.
    std::shared_ptr<const orv::Calendar> datingCalendar() const;

    bool m_limitsSocialSecurity = false;
    std::weak_ptr<ORVCAccountingGoalRetirementPersonConfiguration> m_person;
    QString m_type;
    ScaleList m_scales;
    ORVFOptionalDate m_receivingDate;
};

using ORVCAccountingGoalRetirementBenefitRef = std::shared_ptr<ORVCAccountingGoalRetirementBenefitConfiguration>;
