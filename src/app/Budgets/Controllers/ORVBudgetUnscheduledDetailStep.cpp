/*
 * Runs the assistant screen where one unscheduled expense or income gets its category, amount and
 * frequency, with separate month amounts for an irregular one. The figures live in the assistant's
 * session: each handler writes there first and then fills the view from what the session holds, so
 * the view is not a second source of truth. A change of category or frequency also restarts an
 * estimate in the background, and a generation number decides whose result may be shown.
 * Committing first takes in unfinished typing, then checks, asks if needed, writes and advances
 * the assistant.
 */
#include "Budgets/Controllers/ORVBudgetUnscheduledDetailStep.h"

#include "Budgets/ORVBudgetsActions.h"
#include "Budgets/Presenters/ORVBudgetUnscheduledDetail.h"
#include "Budgets/Public/ORVBudgetAssistantTransitions.h"
#include "Settings/Public/ORVCategoryEditorController.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

namespace Detail = ORVBudgetUnscheduledDetail;

namespace {

QString unscheduledStepText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetUnscheduledDetailStep", text);
}

} // namespace

ORVBudgetUnscheduledDetailStep::ORVBudgetUnscheduledDetailStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    // The navigation button carries this same action name, which willBuildScreenWithInfo relies on
    // to find and retitle it.
    addAction(ORVBudgetsActions::commitChanges, [this](QObject*) { commitChanges(); });
}

ORVBudgetUnscheduledDetailStep::~ORVBudgetUnscheduledDetailStep() = default;

// Builds and wires the view but puts no figures in it; didLoadScreen does that once the screen
// exists.
void ORVBudgetUnscheduledDetailStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info)
{
    const auto owner = session();
    // Without a session the step falls back to the income wording.
    const bool expense = owner && Detail::isExpenseSession(*owner);
    if (info) {
        info->title = expense ? unscheduledStepText("Unscheduled Expense") : unscheduledStepText("Unscheduled Income");
        for (ORVMAssistantNavigationButtonInfo& button : info->navigationButtonInfos)
            if (button.action == ORVBudgetsActions::commitChanges) {
                button.title = expense ? unscheduledStepText("Done With This Expense") : unscheduledStepText("Done With This Income");
                break;
            }
    }
    m_view = new ORVBudgetUnscheduledDetailView;
    m_categoryEditor = new ORVCategoryEditorController(m_view);
    // No category sheet from here: a typed name that names nothing stays unresolved.
    m_categoryEditor->setSupportsCreation(false);
    m_categoryEditor->setCategoryTextField(m_view->categoryTextField());
    m_categoryEditor->setDidSelectObject([this](const std::shared_ptr<ORVCAccountingAccountBase>& account) { didSelectCategory(account); });
    connect(m_view, &ORVBudgetUnscheduledDetailView::frequencyChosen, this, &ORVBudgetUnscheduledDetailStep::intervalPopupChanged);
    connect(m_view, &ORVBudgetUnscheduledDetailView::amountEdited, this, &ORVBudgetUnscheduledDetailStep::amountChanged);
    connect(m_view, &ORVBudgetUnscheduledDetailView::irregularFieldEdited, this,
            &ORVBudgetUnscheduledDetailStep::irregularAmountFieldChanged);
    setMainView(m_view);
}

void ORVBudgetUnscheduledDetailStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    const auto owner = session();
    // Everything below reads the session or writes to the view, so both must be there.
    if (!owner || !m_view)
        return;
    m_categoryEditor->setAccountingContext(Detail::accountingContext(*owner));
    m_categoryEditor->setSelectedCategory(Detail::account(*owner));
    m_informativeText = Detail::isExpenseSession(*owner)
        ? unscheduledStepText("This is for expenses you expect throughout a specific period, e.g. Groceries, Gasoline, Dining.")
        : unscheduledStepText("This is for income you expect throughout a specific period. This is not very common.");
    m_view->setInformativeText(m_informativeText);
    const orv::Decimal amount = Detail::amount(*owner);
    // A zero amount leaves the field blank rather than showing a formatted zero, so a new item
    // starts empty.
    m_view->amountField()->setText(amount.isZero() ? QString() : Detail::formattedAmount(*owner, amount));
    m_view->showFrequency(frequency());
    updateIrregularEditLabels();
    updateIrregularEditFields();
    refreshCategoryEstimates();
    m_view->categoryTextField()->setFocus();
}

int ORVBudgetUnscheduledDetailStep::frequency() const
{
    const auto owner = session();
    // Monthly stands in when there is no session to ask.
    return owner ? Detail::frequency(*owner) : Detail::monthly;
}

void ORVBudgetUnscheduledDetailStep::setFrequency(int value)
{
    if (const auto owner = session())
        Detail::setFrequency(*owner, value);
    // The popup is set from the session's value, not from the argument, so it shows what was
    // really stored.
    if (m_view)
        m_view->showFrequency(frequency());
}

bool ORVBudgetUnscheduledDetailStep::isIrregularMonthlyVisible() const
{
    const auto owner = session();
    return owner && Detail::isIrregularMonthlyVisible(*owner);
}

void ORVBudgetUnscheduledDetailStep::intervalPopupChanged(int value)
{
    // The frequency has to be stored first: both the estimate request and the visibility of the
    // month fields are worked out from the session.
    setFrequency(value);
    refreshCategoryEstimates();
    updateIrregularEditFields();
}

// `tag` is the month field's number, counted from 1. Blank text is a valid entry meaning no
// amount; text that cannot be read is refused.
void ORVBudgetUnscheduledDetailStep::irregularAmountFieldChanged(int tag, const QString& text)
{
    const auto owner = session();
    if (!owner)
        return;
    const auto value = Detail::amountFromText(*owner, text);
    // Text that is not an amount changes nothing; the field shows the stored figure again.
    if (!text.trimmed().isEmpty() && !value) {
        updateIrregularEditFields();
        return;
    }
    // If the session does not take the amount, the field keeps the text as typed.
    if (!Detail::setIrregularAmount(*owner, tag, value))
        return;
    // A cleared month is shown as a formatted zero, unlike the main amount field, which stays
    // blank.
    if (QLineEdit* field = m_view ? m_view->irregularField(tag) : nullptr)
        field->setText(Detail::formattedAmount(*owner, value.value_or(orv::Decimal())));
}

void ORVBudgetUnscheduledDetailStep::amountChanged(const QString& text)
{
    const auto owner = session();
    if (!owner)
        return;
    const auto value = Detail::amountFromText(*owner, text);
    // Unreadable text skips the store, so the earlier amount survives, while blank text stores "no
    // amount".
    if (value || text.trimmed().isEmpty())
        Detail::setAmount(*owner, value);
    if (m_view) {
        const orv::Decimal shown = Detail::amount(*owner);
        // With 50 stored, unreadable text brings the formatted 50 back. Blank text leaves zero
        // without a value, so the field is emptied; a typed 0 has a value and is shown as a
        // formatted zero.
        m_view->amountField()->setText(shown.isZero() && !value ? QString() : Detail::formattedAmount(*owner, shown));
    }
}

void ORVBudgetUnscheduledDetailStep::didSelectCategory(const std::shared_ptr<ORVCAccountingAccountBase>& account)
{
    if (const auto owner = session())
        Detail::setAccount(*owner, account);
    // The estimate depends on the category, so it is restarted after the session has the new one.
    refreshCategoryEstimates();
}

void ORVBudgetUnscheduledDetailStep::updateIrregularEditLabels()
{
    const auto owner = session();
    if (owner && m_view)
        m_view->setMonthLabels(Detail::monthLabels(*owner));
}

void ORVBudgetUnscheduledDetailStep::updateIrregularEditFields()
{
    const auto owner = session();
    if (!owner || !m_view)
        return;
    const bool visible = isIrregularMonthlyVisible();
    m_view->setIrregularVisible(visible);
    // Hidden fields are not refilled; they get the current amounts when they next become visible.
    if (!visible)
        return;
    const QList<orv::Decimal> amounts = Detail::irregularAmounts(*owner);
    // Tags count from 1 and the list from 0, so tag 1 shows amounts[0]. `value` yields a default
    // amount past the end, so a short list is no problem.
    for (int tag = 1; tag <= ORVBudgetUnscheduledDetailView::monthCount; ++tag)
        m_view->irregularField(tag)->setText(Detail::formattedAmount(*owner, amounts.value(tag - 1)));
}

void ORVBudgetUnscheduledDetailStep::refreshCategoryEstimates()
{
    const auto owner = session();
    const auto request = owner ? Detail::estimateRequest(*owner) : std::nullopt;
    // Every start counts, so a slower estimate of an earlier choice is dropped when it finishes.
    const int generation = ++m_estimateGeneration;
    if (!request) {
        // Nothing to wait for: the old estimate is cleared and this generation counts as settled
        // at once.
        m_shownGeneration = generation;
        m_estimatedAmount.reset();
        m_estimatedAmountInfo.clear();
        showEstimate();
        return;
    }
    startOperation(
        Detail::estimateOperation(*request),
        [generation, request = *request](ORVMAssistantStep* step, const std::shared_ptr<orv::Operation>& operation, bool finished) {
            auto* self = qobject_cast<ORVBudgetUnscheduledDetailStep*>(step);
            const auto owner = self ? self->session() : nullptr;
            // Also covers a step or session that is gone by the time the operation ends.
            if (!self || !owner || generation != self->m_estimateGeneration)
                return;
            // Set before the `finished` test, so an operation that ended unfinished still settles
            // its generation, though the previous estimate text stays.
            self->m_shownGeneration = generation;
            if (!finished)
                return;
            self->m_estimatedAmount = Detail::estimatedAmount(operation);
            self->m_estimatedAmountInfo = Detail::estimateSentence(*owner, request, self->m_estimatedAmount);
            self->showEstimate();
        });
}

void ORVBudgetUnscheduledDetailStep::showEstimate()
{
    if (m_view)
        m_view->setEstimateText(m_estimatedAmountInfo);
}

void ORVBudgetUnscheduledDetailStep::commitChanges()
{
    const auto owner = session();
    ORVMAssistantWindowController* controller = windowController();
    if (!owner)
        return;
    // Ends the typing in the fields first, so what is shown is what is written.
    if (m_view) {
        // Only fields the user typed in are taken over. amountChanged ends in setText, which
        // resets QLineEdit's modified flag.
        if (m_view->amountField()->isModified())
            amountChanged(m_view->amountField()->text());
        for (int tag = 1; tag <= ORVBudgetUnscheduledDetailView::monthCount; ++tag)
            if (QLineEdit* field = m_view->irregularField(tag); field->isModified()) {
                irregularAmountFieldChanged(tag, field->text());
                // Reset by hand because irregularAmountFieldChanged can return without calling
                // setText, which would leave the flag on.
                field->setModified(false);
            }
    }
    QWidget* window = controller ? static_cast<QWidget*>(controller->window()) : nullptr;
    const QPointer<ORVBudgetUnscheduledDetailStep> self(this);
    // The outer lambda borrows locals and is used just within this call. The answer handler, which
    // may run later, captures only the guarded pointer.
    const auto confirm = [&](const char* message, const char* information, const char* proceed) {
        ORVMAlert alert = ORVMAlert::make(unscheduledStepText(message), {unscheduledStepText(proceed), unscheduledStepText("Cancel")});
        alert.informativeText = unscheduledStepText(information);
        // The proceed button is listed first, so it is the one that gives
        // NSAlertFirstButtonReturn; Cancel leaves the session and the screen as they are.
        ORVMSheetPresenter::shared().presentAlert(window, alert, [self](int returnCode) {
            if (self && returnCode == NSAlertFirstButtonReturn)
                self->finishCommit();
        });
    };
    // Only Ready commits straight away. The two category cases wait for the user's answer, and a
    // missing account ends here with a notice.
    switch (Detail::prepareCommit(*owner)) {
    case Detail::CommitCheck::NoAccount: {
        ORVMAlert alert = ORVMAlert::make(unscheduledStepText("Category or Account Required"));
        alert.informativeText = unscheduledStepText("A category and amount are required to save this info to the budget.");
        ORVMSheetPresenter::shared().presentAlert(window, alert, {});
        return;
    }
    case Detail::CommitCheck::IncomeCategoryChosen:
        confirm("Income Category Chosen",
                "The category you have chosen is an income category, so this budget item will be saved with other income.",
                "Budget as income");
        return;
    case Detail::CommitCheck::ExpenseCategoryChosen:
        confirm("Expense Category Chosen",
                "The category you have chosen is an expense category, so this budget item will be saved with bills and expenses.",
                "Budget as expense");
        return;
    case Detail::CommitCheck::Ready:
        finishCommit();
        return;
    }
}

void ORVBudgetUnscheduledDetailStep::finishCommit()
{
    // The session is fetched anew, since a confirmation may be answered long after commitChanges
    // returned.
    const auto owner = session();
    if (!owner)
        return;
    orv::Error error;
    // On failure the error is shown and the step does not advance, so the entries can be corrected
    // and committed again.
    if (!Detail::commitEditing(*owner, &error)) {
        if (auto* controller = windowController())
            controller->displayError(error, nullptr);
        return;
    }
    // Reached only after a successful write, so the assistant does not move on with the item
    // unsaved.
    if (owner->process())
        owner->process()->advanceWithTransition(ORVBudgetAssistantTransitions::done);
}
