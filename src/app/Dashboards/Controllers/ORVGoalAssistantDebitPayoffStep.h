#pragma once
// The debt payoff step of the goal setup assistant: the user picks the card to pay off and the
// account that pays, and may type the balance, the first payment date, the monthly payment and
// the number of payments; each field shows its default as placeholder until then. Its screen
// binds to the keys below; Continue writes the plan and accounts into the shared configuration
// and advances with "next", and is off, with the reason, while something it needs is missing.
// The figures live in the presenter (`ORVGoalAssistantDebtPayoff`); the step loads it from the
// session's configuration each time its screen is built and announces what changes by key.
#include "Dashboards/Presenters/ORVGoalAssistantDebtPayoff.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <memory>

class ORVGoalAssistantDebitPayoffStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVGoalAssistantDebitPayoffStep(const QVariantMap& params, ORVGoalAssistantDebtPayoff::Clock clock = {});
    ~ORVGoalAssistantDebitPayoffStep() override;
    QString className() const override { return QStringLiteral("ORVGoalAssistantDebitPayoffStep"); }

    // Loads the figures from the session's configuration, then builds as every step does.
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;

    // ---- The screen's keys ----
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    // Continue is on only while it can write.
    void updateScreen() override;

    // Null until the session holds a configuration.
    ORVGoalAssistantDebtPayoff* debtPayoff() const { return m_debtPayoff.get(); }
    // Why Continue is off, in words; empty while it is on ("canContinue" and
    // "continueRefusalText" by key).
    QString continueRefusal() const;
    // Continue: writes and advances with "next"; false (nothing written, the reason shown on the
    // assistant's window) while something is missing.
    bool updateConfigurationAndContinue();

private:
    // The presenter of the session's current configuration, made anew when it changed.
    ORVGoalAssistantDebtPayoff* presenter();
    // Announces every value of the screen: setting one figure moves the others.
    void announceChangeOfFigures(const std::function<void()>& change);

    ORVGoalAssistantDebtPayoff::Clock m_clock;
    std::unique_ptr<ORVGoalAssistantDebtPayoff> m_debtPayoff;
};
