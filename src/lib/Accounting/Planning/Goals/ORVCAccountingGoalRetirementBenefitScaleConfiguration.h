#pragma once
// One step of a retirement benefit: the monthly amount paid from an effective date on.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalConfigurationCoding.h"

#include "platform/KeyValueCoding.h"

class ORVCAccountingGoalRetirementBenefitConfiguration;

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingGoalRetirementBenefitScaleConfiguration : public ORVCAccountingReportConfiguration,
                                                                                          public orv::KeyValueCoding {
public:
    static QString classConfigurationType() { return QStringLiteral("GoalRetirementBenefitScaleConfiguration"); }

    // An empty scale bound to the benefit.
    static std::shared_ptr<ORVCAccountingGoalRetirementBenefitScaleConfiguration>
    initWithBenefit(const std::shared_ptr<ORVCAccountingGoalRetirementBenefitConfiguration>& benefit);
    static std::shared_ptr<ORVCAccountingGoalRetirementBenefitScaleConfiguration>
    initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader);
    QString configurationType() const override { return classConfigurationType(); }
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override;
    // The date and amount; the copy belongs to no benefit until one takes it.
    std::shared_ptr<ORVCAccountingGoalRetirementBenefitScaleConfiguration> copy() const;

    // The benefit owning the scale (held weakly); null when it has none.
    std::shared_ptr<ORVCAccountingGoalRetirementBenefitConfiguration> benefit() const { return m_benefit.lock(); }
    void setBenefit(const std::weak_ptr<ORVCAccountingGoalRetirementBenefitConfiguration>& benefit) { m_benefit = benefit; }
    const ORVFOptionalDate& effectiveDate() const { return m_effectiveDate; }
    void setEffectiveDate(const ORVFOptionalDate& date);
    const ORVFAmount& monthlyAmount() const { return m_monthlyAmount; }
    void setMonthlyAmount(const ORVFAmount& amount);

    // The age of the benefit's person on the effective date in whole years and months ("66 years,
    // 4 months"), with the localised unit names; absent without either date.
    std::optional<QString> effectiveAgeDescription() const;

    // ---- Key-value coding: "effectiveDate" and "monthlyAmount" (settable), "benefit" and
    // "effectiveAgeDescription"; setters announce their changes ----
    QString className() const override { return classConfigurationType(); }
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    bool automaticallyNotifiesObserversForKey(const QString&) const override { return false; }
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;

private:
    std::weak_ptr<ORVCAccountingGoalRetirementBenefitConfiguration> m_benefit;
    ORVFOptionalDate m_effectiveDate;
    ORVFAmount m_monthlyAmount;
};

using ORVCAccountingGoalRetirementBenefitScaleRef = std::shared_ptr<ORVCAccountingGoalRetirementBenefitScaleConfiguration>;
