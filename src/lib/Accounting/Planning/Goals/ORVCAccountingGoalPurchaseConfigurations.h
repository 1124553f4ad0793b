#pragma once
// The two purchase goals, saving for a purchase without and with compounding. They carry no
// settings: they give a purchase goal its configuration type, goal type and version, and code as
// empty configurations. They have no plan of their own; a purchase goal is given its plan directly.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalConfigurationRoot.h"

class ORV_ACCOUNTING_EXPORT ORVCAccountingGoalSimplePurchaseConfiguration : public ORVCAccountingGoalConfigurationRoot {
public:
    static QString classConfigurationType() { return QStringLiteral("GoalSimplePurchaseConfiguration"); }
    static constexpr unsigned GoalType = ORVCAccountingGoalTypeSimplePurchase;
    static constexpr unsigned Version = 1;

    static std::shared_ptr<ORVCAccountingGoalSimplePurchaseConfiguration>
    initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader);
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override;

    QString configurationType() const override { return classConfigurationType(); }
    unsigned goalType() const override { return GoalType; }
    unsigned version() const override { return Version; }
    std::shared_ptr<ORVCAccountingGoalConfigurationRoot> copyGoalConfiguration() const override;
    // Always null with ORVCAccountingGoalErrorNoPlan.
    [[nodiscard]] std::shared_ptr<ORVFAmortizationPlan> amortizationPlan(orv::Error* error) const override;
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingGoalCompoundingPurchaseConfiguration : public ORVCAccountingGoalConfigurationRoot {
public:
    static QString classConfigurationType() { return QStringLiteral("GoalCompoundingPurchaseConfiguration"); }
    static constexpr unsigned GoalType = ORVCAccountingGoalTypeCompoundingPurchase;
    static constexpr unsigned Version = 1;

    static std::shared_ptr<ORVCAccountingGoalCompoundingPurchaseConfiguration>
    initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader);
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override;

    QString configurationType() const override { return classConfigurationType(); }
    unsigned goalType() const override { return GoalType; }
    unsigned version() const override { return Version; }
    std::shared_ptr<ORVCAccountingGoalConfigurationRoot> copyGoalConfiguration() const override;
    // Always null with ORVCAccountingGoalErrorNoPlan.
    [[nodiscard]] std::shared_ptr<ORVFAmortizationPlan> amortizationPlan(orv::Error* error) const override;
};
