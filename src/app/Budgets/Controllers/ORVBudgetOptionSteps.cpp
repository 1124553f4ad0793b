/*
 * Builds the choice screens of the budget assistant and turns a button press into the next thing
 * shown. A screen's build hook creates a view with one button per choice, its load hook fills the
 * buttons in, and a press comes back to the step as an action name registered in the constructor.
 * For items, the handler gets a detail session from ORVBudgetNewItems and pushes it over the
 * current one. The stored choice list links the two hooks, so buildOptionsView has to run before
 * fillButtons. The envelopes step stands apart: it fills its single button itself and advances the
 * process by a named transition.
 */
#include "Budgets/Controllers/ORVBudgetOptionSteps.h"

#include "Budgets/ORVBudgetsActions.h"
#include "Budgets/Presenters/ORVBudgetNewItems.h"
#include "Budgets/Public/ORVBudgetAssistantTransitions.h"
#include "Shell/Public/ORVAssistantActionButtonView.h"

#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QCoreApplication>

#include <utility>

namespace {

// The lookup key is this fixed context plus the exact English text, so rewording a string loses
// its translation and Qt then returns the English text itself.
QString optionStepsText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetAssistant", text);
}

} // namespace

// ---- Shared ----

void ORVBudgetItemOptionsStep::buildOptionsView(const QString& prompt, const QList<Choice>& choices)
{
    // A choice's position here becomes its button index. The named accessors rely on it with fixed
    // numbers, so reordering choices means changing them too.
    m_choices = choices;
    // m_view is a QPointer: it does not own the view and reads null once the view is destroyed,
    // which the later checks test for.
    m_view = new ORVBudgetOptionsView(prompt, int(choices.size()));
    setMainView(m_view);
}

void ORVBudgetItemOptionsStep::fillButtons()
{
    if (!m_view)
        return;
    for (int index = 0; index < m_choices.size(); ++index) {
        ORVAssistantActionButtonView* button = m_view->button(index);
        const Choice& choice = m_choices.at(index);
        // Target and action work as a pair: the name set here must be one that the step's
        // constructor passed to addAction, or the press finds no handler.
        button->setTarget(this);
        button->setAction(choice.action);
        button->setImage(ORVMAssets::imageNamed(choice.image));
        button->setTitle(choice.title);
        button->setInformation(choice.information);
        button->update();
    }
    if (ORVAssistantActionButtonView* first = m_view->button(0))
        first->setFocus();
}

void ORVBudgetItemOptionsStep::showFailure(const orv::Error& error)
{
    if (auto* controller = windowController())
        controller->displayError(error, nullptr);
}

// Kind and descriptor are captured by value, so the maker depends on nothing in this call. A bill
// comes in as (true, empty string), a salary as (false, wages descriptor).
void ORVBudgetItemOptionsStep::pushScheduledItem(bool bill, const QString& descriptor)
{
    const auto kind = bill ? ORVBudgetNewItems::ScheduledKind::Bill : ORVBudgetNewItems::ScheduledKind::Income;
    pushDetailSession([kind, descriptor](ORVMAssistantSession& owner, ORVBudgetNewItems::FailureReport report, orv::Error* error) {
        return ORVBudgetNewItems::scheduledItemSession(owner, kind, descriptor, std::move(report), error);
    });
}

void ORVBudgetItemOptionsStep::pushUnscheduledItem(bool expense)
{
    pushDetailSession([expense](ORVMAssistantSession& owner, ORVBudgetNewItems::FailureReport report, orv::Error* error) {
        return ORVBudgetNewItems::unscheduledItemSession(owner, expense, std::move(report), error);
    });
}

// Runs the maker at once and has two ways for failures to arrive: through the error pointer when
// no session can be made, and through the report callback, which may fire later. The error is a
// local, so a maker must not keep its address after returning.
void ORVBudgetItemOptionsStep::pushDetailSession(const DetailSessionMaker& make)
{
    const auto owner = session();
    if (!owner)
        return;
    // The report callback can outlive this step. The guarded pointer then reads null and the
    // failure is dropped instead of reaching a destroyed object.
    const QPointer<ORVBudgetItemOptionsStep> self(this);
    orv::Error error;
    const auto detail = make(
        *owner,
        [self](const orv::Error& failure) {
            if (self)
                self->showFailure(failure);
        },
        &error);
    if (!detail) {
        // Nothing to edit: the reason over the assistant, and nothing pushed.
        showFailure(error);
        return;
    }
    pushSessionWithCustomCompletion(detail);
}

// The completion's result decides what happens to this step. Any end code other than Finished
// returns true and leaves the usual handling in place; Finished goes back a step itself and
// returns false, so this step is not resumed as well.
void ORVBudgetItemOptionsStep::pushSessionWithCustomCompletion(const std::shared_ptr<ORVMAssistantSession>& detail)
{
    const QPointer<ORVBudgetItemOptionsStep> self(this);
    (void)pushSession(detail, QVariant(), [self](ORVMAssistantSessionEndCode endCode, const std::optional<QString>&, const QVariant&) {
        if (endCode != ORVMAssistantSessionEndCodeFinished)
            return true;
        // Back to the list, which shows what was just added.
        if (self)
            if (auto* controller = self->windowController())
                controller->attemptBack(nullptr);
        return false;
    });
}

// ---- Income ----

ORVBudgetIncomeOptionsStep::ORVBudgetIncomeOptionsStep(const QVariantMap& params) : ORVBudgetItemOptionsStep(params)
{
    // These names must match the ones given to the choices in willBuildScreenWithInfo; the sender
    // argument is ignored.
    addAction(ORVBudgetsActions::salaryPressed, [this](QObject*) { salaryPressed(); });
    addAction(ORVBudgetsActions::bonusPressed, [this](QObject*) { bonusPressed(); });
    addAction(ORVBudgetsActions::miscSheduledIncomePressed, [this](QObject*) { miscSheduledIncomePressed(); });
    addAction(ORVBudgetsActions::monthlyIncomePressed, [this](QObject*) { monthlyIncomePressed(); });
}

// Kept out of line because the class definition does not include the header that declares the
// constant. Salary and bonus both use it, so their new items start from the same descriptor.
QString ORVBudgetIncomeOptionsStep::wagesDescriptor()
{
    return ORVBudgetNewItems::wagesDescriptor;
}

void ORVBudgetIncomeOptionsStep::miscSheduledIncomePressed()
{
    pushScheduledItem(false, ORVBudgetNewItems::miscellaneousDescriptor);
}

void ORVBudgetIncomeOptionsStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    // The order matches the accessors below: 0 salary, 1 bonus, 2 miscellaneous, 3 unscheduled.
    // Pressing the third button, index 2, thus ends in pushScheduledItem(false,
    // miscellaneousDescriptor).
    buildOptionsView(
        optionStepsText("What kind of income do you want to add?"),
        {{ORVBudgetsActions::salaryPressed, QStringLiteral("orv-budget-salary"), optionStepsText("Salary"),
          optionStepsText("This is your income that you receive from your job(s) at regular intervals. This is the most common income.")},
         {ORVBudgetsActions::bonusPressed, QStringLiteral("orv-budget-bonus"), optionStepsText("Bonus"),
          optionStepsText("For the most accurate budget, we advise tracking your Salary and Bonuses separately.")},
         {ORVBudgetsActions::miscSheduledIncomePressed, QStringLiteral("orv-budget-under-the-table"), optionStepsText("Miscellaneous"),
          optionStepsText(
              "This is for any other income that occurs on a regular schedule; e.g. rental or independent contracting income.")},
         {ORVBudgetsActions::monthlyIncomePressed, QStringLiteral("orv-budget-stack-o-coins"), optionStepsText("Unscheduled Income"),
          optionStepsText("This is for any other income that occurs throughout the month. This type of income is uncommon.")}});
}

void ORVBudgetIncomeOptionsStep::didLoadScreen()
{
    ORVBudgetItemOptionsStep::didLoadScreen();
    fillButtons();
}

// Null before the screen is built and again after its view is destroyed; the other button
// accessors behave alike.
ORVAssistantActionButtonView* ORVBudgetIncomeOptionsStep::salaryButtonView() const
{
    return optionsView() ? optionsView()->button(0) : nullptr;
}

ORVAssistantActionButtonView* ORVBudgetIncomeOptionsStep::bonusButtonView() const
{
    return optionsView() ? optionsView()->button(1) : nullptr;
}

ORVAssistantActionButtonView* ORVBudgetIncomeOptionsStep::miscIncomeButtonView() const
{
    return optionsView() ? optionsView()->button(2) : nullptr;
}

ORVAssistantActionButtonView* ORVBudgetIncomeOptionsStep::otherIncomeButtonView() const
{
    return optionsView() ? optionsView()->button(3) : nullptr;
}

// ---- Expenses ----

ORVBudgetExpenseOptionsStep::ORVBudgetExpenseOptionsStep(const QVariantMap& params) : ORVBudgetItemOptionsStep(params)
{
    addAction(ORVBudgetsActions::monthlyBillPressed, [this](QObject*) { monthlyBillPressed(); });
    addAction(ORVBudgetsActions::monthlyExpensePressed, [this](QObject*) { monthlyExpensePressed(); });
}

void ORVBudgetExpenseOptionsStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    // Index 0 is the bill and 1 the expense, as billButtonView and expenseButtonView expect. Both
    // information texts are left empty.
    buildOptionsView(
        optionStepsText("What kind of expense do you want to add?"),
        {{ORVBudgetsActions::monthlyBillPressed, QStringLiteral("orv-budget-water-electric"), optionStepsText("Add a Bill"), QString()},
         {ORVBudgetsActions::monthlyExpensePressed, QStringLiteral("orv-budget-grocery-cart"), optionStepsText("Add an Expense"),
          QString()}});
}

void ORVBudgetExpenseOptionsStep::didLoadScreen()
{
    ORVBudgetItemOptionsStep::didLoadScreen();
    fillButtons();
}

ORVAssistantActionButtonView* ORVBudgetExpenseOptionsStep::billButtonView() const
{
    return optionsView() ? optionsView()->button(0) : nullptr;
}

ORVAssistantActionButtonView* ORVBudgetExpenseOptionsStep::expenseButtonView() const
{
    return optionsView() ? optionsView()->button(1) : nullptr;
}

// ---- Envelopes ----

ORVBudgetCashFlowIntroStep::ORVBudgetCashFlowIntroStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVBudgetsActions::setupEnvelopes, [this](QObject*) { setupEnvelopes(); });
}

void ORVBudgetCashFlowIntroStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    // This step has no choice list, so the count of 1 is given directly and didLoadScreen fills
    // the button at index 0.
    m_view = new ORVBudgetOptionsView(
        optionStepsText("Envelopes hold the cash you set aside for each category. Each month you fill them from your income and "
                        "spend from them; what is left stays in the envelope."),
        1);
    setMainView(m_view);
}

void ORVBudgetCashFlowIntroStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    ORVAssistantActionButtonView* button = m_view ? m_view->button(0) : nullptr;
    if (!button)
        return;
    button->setTarget(this);
    button->setAction(ORVBudgetsActions::setupEnvelopes);
    button->setImage(ORVMAssets::imageNamed(QStringLiteral("orv-budget-envelopes")));
    button->setTitle(optionStepsText("Use Envelopes"));
    button->setInformation(optionStepsText("Give each envelope its starting cash. Choose Done to keep the budget without envelopes."));
    button->update();
    button->setFocus();
}

// Without a session or a process the press does nothing.
void ORVBudgetCashFlowIntroStep::setupEnvelopes()
{
    if (const auto owner = session(); owner && owner->process())
        owner->process()->advanceWithTransition(ORVBudgetAssistantTransitions::envelopes);
}
