#pragma once
// The budget assistant's choices of what to add: on the income side a salary, a bonus or other
// regular income (each a scheduled income) or unscheduled income; on the expense side a bill or an
// unscheduled expense. Each button prepares the new item in a child context of the assistant's
// context and pushes its detail assistant on top; a finished detail assistant commits into the
// assistant's context and takes the assistant one step back, to the list it came from. A third
// small step introduces envelopes.
#include "Budgets/Views/ORVBudgetOptionsView.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include "platform/Error.h"

#include <QPointer>

#include <functional>
#include <memory>

class ORVAssistantActionButtonView;

// What the choice steps share: the buttons' view and the pushing of the detail assistants.
class ORVBudgetItemOptionsStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    using ORVMAssistantStep::ORVMAssistantStep;
    ORVBudgetOptionsView* optionsView() const { return m_view; }

protected:
    struct Choice {
        QString action;
        QString image;
        QString title;
        QString information;
    };
    // Makes the view with a button per choice, each sending its action to this step.
    void buildOptionsView(const QString& prompt, const QList<Choice>& choices);
    void fillButtons();
    // Income (mode 0) with the descriptor's category preset, or a bill (mode 1).
    void pushScheduledItem(bool bill, const QString& descriptor);
    void pushUnscheduledItem(bool expense);
    // Pushes the detail session; when it finishes the assistant goes back one step instead of
    // resuming this one.
    // Makes the detail assistant's session (its failures reported over this assistant) and pushes it.
    using DetailSessionMaker = std::function<std::shared_ptr<ORVMAssistantSession>(
        ORVMAssistantSession& owner, std::function<void(const orv::Error&)> report, orv::Error* error)>;
    void pushDetailSession(const DetailSessionMaker& make);
    void pushSessionWithCustomCompletion(const std::shared_ptr<ORVMAssistantSession>& detail);
    void showFailure(const orv::Error& error);

private:
    QList<Choice> m_choices;
    QPointer<ORVBudgetOptionsView> m_view;
};

class ORVBudgetIncomeOptionsStep : public ORVBudgetItemOptionsStep {
    Q_OBJECT
public:
    explicit ORVBudgetIncomeOptionsStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVBudgetIncomeOptionsStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;

    ORVAssistantActionButtonView* salaryButtonView() const;
    ORVAssistantActionButtonView* bonusButtonView() const;
    ORVAssistantActionButtonView* miscIncomeButtonView() const;
    ORVAssistantActionButtonView* otherIncomeButtonView() const;

    void salaryPressed() { pushScheduledItem(false, wagesDescriptor()); }
    void bonusPressed() { pushScheduledItem(false, wagesDescriptor()); }
    void miscSheduledIncomePressed();
    void monthlyIncomePressed() { pushUnscheduledItem(false); }

private:
    static QString wagesDescriptor();
};

class ORVBudgetExpenseOptionsStep : public ORVBudgetItemOptionsStep {
    Q_OBJECT
public:
    explicit ORVBudgetExpenseOptionsStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVBudgetExpenseOptionsStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;

    ORVAssistantActionButtonView* billButtonView() const;
    ORVAssistantActionButtonView* expenseButtonView() const;

    void monthlyBillPressed() { pushScheduledItem(true, QString()); }
    void monthlyExpensePressed() { pushUnscheduledItem(true); }
};

// Whether the budget keeps envelopes: its button goes on to their starting cash ("envelopes"); the
// screen's Done ends the assistant.
class ORVBudgetCashFlowIntroStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVBudgetCashFlowIntroStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVBudgetCashFlowIntroStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;

    void setupEnvelopes();
    ORVBudgetOptionsView* optionsView() const { return m_view; }

private:
    QPointer<ORVBudgetOptionsView> m_view;
};
