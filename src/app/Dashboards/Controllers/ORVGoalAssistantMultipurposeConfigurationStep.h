#pragma once
// The savings step of the goal setup assistant, for goals that save up to a target balance or,
// with the step parameter "spendDown", spend a balance down to one. Its screen shows the starting
// and target balances, the annual rate of return, the next contribution date, the contribution
// and the number of contributions, each with its default as placeholder until the user types a
// value, and the account that holds the goal. Continue writes the plan into the shared
// configuration and advances with "next"; it is off, with the reason, while the contribution
// spends nothing when spending down or no count reaches the target. The figures live in the
// presenter (`ORVGoalAssistantSavingsPlan`), loaded from the session's configuration each time the
// screen is built; setting one announces all of them.
#include "Dashboards/Presenters/ORVGoalAssistantSavingsPlan.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <memory>

class ORVGoalAssistantMultipurposeConfigurationStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVGoalAssistantMultipurposeConfigurationStep(const QVariantMap& params, ORVGoalAssistantSavingsPlan::Clock clock = {});
    ~ORVGoalAssistantMultipurposeConfigurationStep() override;
    QString className() const override { return QStringLiteral("ORVGoalAssistantMultipurposeConfigurationStep"); }

    bool spendDown() const { return m_spendDown; }
    // Loads the figures from the session's configuration (no hand-over: the base does nothing).
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;

    // ---- The screen's keys ----
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    // Continue is on only while it can write.
    void updateScreen() override;

    // Null until the session holds a configuration.
    ORVGoalAssistantSavingsPlan* savingsPlan() const { return m_plan.get(); }
    QString continueRefusal() const;
    // Continue: writes and advances with "next"; false (nothing written, the reason shown on the
    // assistant's window) while Continue is off.
    bool updateConfigurationAndContinue();
    // The screen's add button: one more holding choice in the shared configuration.
    void addHoldingAccount();

private:
    ORVGoalAssistantSavingsPlan* presenter();
    void announceChangeOfFigures(const std::function<void()>& change);
    QVariant holdingValue(const QString& key) const;
    bool setHoldingIndex(const QVariant& value);

    bool m_spendDown = false;
    ORVGoalAssistantSavingsPlan::Clock m_clock;
    std::unique_ptr<ORVGoalAssistantSavingsPlan> m_plan;
};
