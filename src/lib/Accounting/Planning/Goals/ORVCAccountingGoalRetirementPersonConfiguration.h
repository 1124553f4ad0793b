#pragma once
// One person of a retirement goal, the saver or the spouse: income, dates of birth and retirement,
// life expectancy and retirement benefits (at most one of each type), with the monthly benefit the
// person draws on a date, in which a pension that limits Social Security reduces it and the
// spouse's Social Security opens a spousal benefit.
//
// A person reads the calendar, the currency's rounding, the household income and which of its two
// persons it is from the retirement configuration that holds it (held weakly).

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementBenefitConfiguration.h"

#include <QMap>

class ORVCAccountingGoalRetirementConfiguration;

// A date and the monthly benefit from it, for display.
struct ORVGoalRetirementBenefitScale {
    orv::Date date;
    orv::Decimal amount;
};

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingGoalRetirementPersonConfiguration : public ORVCAccountingReportConfiguration,
                                                                                    public orv::KeyValueCoding {
public:
    using BenefitMap = QMap<QString, ORVCAccountingGoalRetirementBenefitRef>;

    static QString classConfigurationType() { return QStringLiteral("GoalRetirementPersonConfiguration"); }

    // An empty person (no benefits) bound to the configuration.
    static std::shared_ptr<ORVCAccountingGoalRetirementPersonConfiguration>
    initWithConfiguration(const std::shared_ptr<ORVCAccountingGoalRetirementConfiguration>& configuration);
    // Refuses benefits filed under another type than their own.
    static std::shared_ptr<ORVCAccountingGoalRetirementPersonConfiguration>
    initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader);
    QString configurationType() const override { return classConfigurationType(); }
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override;
    // Same values and copies of the benefits; the holder binds the copy to its configuration.
    std::shared_ptr<ORVCAccountingGoalRetirementPersonConfiguration> copy() const;

    std::shared_ptr<ORVCAccountingGoalRetirementConfiguration> configuration() const { return m_configuration.lock(); }
    void setConfiguration(const std::weak_ptr<ORVCAccountingGoalRetirementConfiguration>& configuration)
    {
        m_configuration = configuration;
    }

    const std::optional<QString>& name() const { return m_name; }
    void setName(const std::optional<QString>& name);
    const ORVFAmount& anualPreTaxIncome() const { return m_anualPreTaxIncome; }
    void setAnualPreTaxIncome(const ORVFAmount& income);
    const ORVFOptionalDate& dateOfBirth() const { return m_dateOfBirth; }
    // Also re-dates the Social Security scales.
    void setDateOfBirth(const ORVFOptionalDate& date);
    const ORVFOptionalDate& dateOfRetirement() const { return m_dateOfRetirement; }
    void setDateOfRetirement(const ORVFOptionalDate& date);
    // The age in whole years at which the person is expected to die.
    const std::optional<qint64>& lifeExpectancy() const { return m_lifeExpectancy; }
    void setLifeExpectancy(const std::optional<qint64>& years);

    const BenefitMap& benefits() const { return m_benefits; }
    // Binds the benefits to this person; each must be filed under its own type.
    [[nodiscard]] bool setBenefits(const BenefitMap& benefits, orv::Error* error);
    bool hasSocialSecurityBenefit() const { return m_benefits.contains(ORVCAccountingGoalRetirementBenefitTypeUSSocialSecurity); }
    bool hasUSFederalOrStateBenefit() const { return m_benefits.contains(ORVCAccountingGoalRetirementBenefitTypeUSFederalSate); }
    bool hasPrivatePensionBenefit() const { return m_benefits.contains(ORVCAccountingGoalRetirementBenefitTypePrivatePension); }
    ORVCAccountingGoalRetirementBenefitRef socialSecurityBenefit() const;
    ORVCAccountingGoalRetirementBenefitRef USFederalOrStateBenefit() const;
    ORVCAccountingGoalRetirementBenefitRef privatePensionBenefit() const;
    // Adds a new benefit of the type (dated from the date of birth) or removes it.
    void setHasSocialSecurityBenefit(bool has) { setHasBenefit(ORVCAccountingGoalRetirementBenefitTypeUSSocialSecurity, has); }
    void setHasUSFederalOrStateBenefit(bool has) { setHasBenefit(ORVCAccountingGoalRetirementBenefitTypeUSFederalSate, has); }
    void setHasPrivatePensionBenefit(bool has) { setHasBenefit(ORVCAccountingGoalRetirementBenefitTypePrivatePension, has); }

    // The other person of the holding configuration; null without one.
    std::shared_ptr<ORVCAccountingGoalRetirementPersonConfiguration> spouse() const;
    std::optional<qint64> yearOfBirth() const;
    // The average age at death of a man (a woman) of this year of birth, rounded up to whole years.
    std::optional<qint64> averageMaleLifeExpectancy() const;
    std::optional<qint64> averageFemaleLifeExpectancy() const;
    // The age a man (a woman) reaching 65 in the year is expected to reach, from the table of life
    // expectancy at 65 (years before 1940 use 1940's row, after 2090 that of 2095).
    static double lifeExpectancyForMale(bool male, unsigned reaching65InYear);
    // Date of birth plus the life expectancy in years; absent without either or a calendar.
    ORVFOptionalDate dateOfDeath() const;
    // The person's share of the household income: 0 without an income of their own, 1 when the
    // household has no income to share.
    orv::Decimal contributionPercent() const;
    orv::Decimal monthlyRetirementBenefitForDate(const ORVFOptionalDate& date) const;
    orv::Decimal yearlyRetirementBenefitForRetirementDate(const ORVFOptionalDate& date) const;
    // The dates the person's benefits start (and the full retirement age when only the spouse has
    // Social Security), ascending.
    QList<orv::Date> benefitInflecionDates() const;
    // The benefit dates with a positive monthly benefit and that benefit; empty when none.
    QList<ORVGoalRetirementBenefitScale> benefitScales() const;

    // The calendar of the person's configuration, else the Gregorian calendar of the system's time
    // zone: the calendar that dates the Social Security ages.
    static std::shared_ptr<const orv::Calendar> datingCalendarOf(const ORVCAccountingGoalRetirementPersonConfiguration* person);

    // ---- Key-value coding: the fields and the derived values; the plain fields and the three
    // "has…Benefit" flags are settable; setters announce their changes ----
    QString className() const override { return classConfigurationType(); }
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    bool automaticallyNotifiesObserversForKey(const QString&) const override { return false; }
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;

private:
    std::shared_ptr<ORVCAccountingGoalRetirementPersonConfiguration> self();
    void setHasBenefit(const QString& type, bool has);
    ORVCAccountingGoalRetirementBenefitRef benefitOfType(const QString& type) const;
    std::shared_ptr<const orv::Calendar> calendar() const;
    const orv::DecimalBehavior* behavior() const;
    std::optional<qint64> averageLifeExpectancy(bool male) const;

    std::weak_ptr<ORVCAccountingGoalRetirementConfiguration> m_configuration;
    std::optional<QString> m_name;
    ORVFAmount m_anualPreTaxIncome;
    ORVFOptionalDate m_dateOfBirth;
    ORVFOptionalDate m_dateOfRetirement;
    std::optional<qint64> m_lifeExpectancy;
    BenefitMap m_benefits;
};

using ORVCAccountingGoalRetirementPersonRef = std::shared_ptr<ORVCAccountingGoalRetirementPersonConfiguration>;
