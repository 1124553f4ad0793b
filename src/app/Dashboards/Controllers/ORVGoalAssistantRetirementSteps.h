#pragma once
// The goal setup assistant's retirement steps. `ORVGoalAssistantRetirementStep` shows the
// household's savings and each person's values (`ORVGoalAssistantRetirementValues` keys), and
// leads to each person's benefits (`showPersonBenefits:`, `showSpouseBenefits:`, the latter off
// without a spouse). `ORVGoalAssistantPersonBenefitsStep` is the step of the nested benefits
// assistant: the benefits of the person in its session ("goalPersonConfiguration"). Main thread.
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

class ORVGoalAssistantRetirementStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVGoalAssistantRetirementStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVGoalAssistantRetirementStep"); }

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

    bool hasSpouse() const;
    // The spouse's benefits are off without a spouse.
    void updateScreen() override;
    // Advances to the person's ("person-benefits") or the spouse's ("spouse-benefits") benefits;
    // false, going nowhere, for the spouse's without a spouse.
    bool showBenefits(bool spouse);
};

class ORVGoalAssistantPersonBenefitsStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVGoalAssistantPersonBenefitsStep(const QVariantMap& params) : ORVMAssistantStep(params) {}
    QString className() const override { return QStringLiteral("ORVGoalAssistantPersonBenefitsStep"); }
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
};
