#pragma once
// The goal setup assistant's type step: the user picks what the goal is for (an emergency
// reserve, a purchase, education, retirement or paying off a card). Continue
// (`makeConfigurationAndContinue:`) makes the shared configuration's typed configuration with its
// default name and accounts and advances with "next"; the choice stays in the step until then.
// The screen binds "goalTypeTitles" and "goalTypeIndex" (a pop-up), "goalType" and
// "hasUnusedDebitAccounts". Main thread.
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

class ORVGoalAssistantGoalTypeSelection : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVGoalAssistantGoalTypeSelection(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVGoalAssistantGoalTypeSelection"); }

    // The types the screen offers, in its order.
    static const QList<unsigned>& offeredGoalTypes();
    static QStringList goalTypeTitles();

    unsigned goalType() const { return m_goalType; }
    void setGoalType(unsigned goalType);
    // Whether some account of the document belongs to no goal yet.
    bool hasUnusedDebitAccounts() const;
    // False (nothing made, the assistant where it is) without a configuration or for a type
    // the assistant does not know.
    bool makeConfigurationAndContinue();

    // Starts on the configuration's type when it has one.
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;

private:
    unsigned m_goalType = 1;
};
