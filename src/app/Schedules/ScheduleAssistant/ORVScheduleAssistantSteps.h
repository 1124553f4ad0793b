#pragma once
// The steps of the scheduled-transaction assistant ("orv-budget-scheduled-transaction-detail"):
// the detail step (payee, account, type, amount, category or splits, first date, repeat pattern;
// Done commits the schedules into the session's context), the schedules step (the list of
// schedules, total of posts, reminders) and the line items step (the splits with their credit and
// debit columns). All three work on the schedule set the session holds under "scheduleSet", on
// the main thread, through `ORVScheduleSetPresenter`; none commits the session's context, which
// whoever opened the assistant does on end code 2 (and discards the set otherwise).
#include "Schedules/Presenters/ORVScheduleSetPresenter.h"
#include "Schedules/Views/ORVScheduledTemplateDetailView.h"
#include "Schedules/Views/ORVTemplateLineItemsView.h"
#include "Schedules/Views/ORVTemplateSchedulesView.h"

#include "TransactionEntry/Public/ORVTextEditingControllerDelegate.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QPointer>

#include <memory>
#include <optional>

class ORVCAccountingScheduleSetEditor;
class ORVCAccountingTransactionTemplate;
class ORVCategoryEditorController;
class ORVTransactionTemplateEditorController;

// The clock the steps read "now" from (the environment's in the program).
void orvSetScheduleAssistantClock(ORVScheduleSetPresenter::Clock clock);
ORVScheduleSetPresenter::Clock orvScheduleAssistantClock();

class ORVBudgetScheduledTemplateDetailStep : public ORVMAssistantStep, public ORVTextEditingControllerDelegate {
    Q_OBJECT
public:
    explicit ORVBudgetScheduledTemplateDetailStep(const QVariantMap& params);
    ~ORVBudgetScheduledTemplateDetailStep() override;
    QString className() const override { return QStringLiteral("ORVBudgetScheduledTemplateDetailStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    void willUnloadScreen() override;
    void advanceIntoStepWithData(const QVariant& data) override;
    void backIntoStepWithData(const QVariant& data) override;

    // ---- What the screen sends ----
    void repeatIntervalChanged(int pattern);
    void selectedAccountChanged(int index);
    void transactionTypeChanged(int index);
    void showMoreSchedules();
    void showMoreLineItems();
    void doneWithTemplate();
    // Fills the screen from a memorized template the payee names (none: back to the set's own
    // when an earlier pick had replaced it). Nothing while an existing schedule is edited.
    void autofillWithTransactionTemplate(const std::shared_ptr<ORVCAccountingTransactionTemplate>& picked);
    // Writes the screen's values into the schedule set; false after showing why not.
    bool updateScheduleSet();
    QString endEffectiveDateDescription() const;

    // ---- For the screen and the tests ----
    ORVScheduledTemplateDetailView* detailView() const { return m_view; }
    ORVScheduleSetPresenter* presenter() const { return m_presenter.get(); }
    ORVCategoryEditorController* categoryEditorController() const { return m_categoryEditor; }
    ORVTransactionTemplateEditorController* templatePickerController() const { return m_templatePicker; }
    const QList<ORVScheduleSetPresenter::SourceAccountRef>& sourceAccounts() const { return m_sourceAccounts; }
    const QList<ORVScheduleSetPresenter::TypeRef>& transactionTypes() const { return m_transactionTypes; }
    const QList<ORVScheduleSetPresenter::AccountRef>& categories() const { return m_categories; }
    const std::optional<orv::Decimal>& amount() const { return m_amount; }
    const std::optional<orv::Date>& date() const { return m_date; }
    bool usedTransactionTemplateFromAutofill() const { return m_usedTemplateFromAutofill; }

    // ORVTextEditingControllerDelegate
    void editorDidSelectObject(QObject* editor, const QVariant& object, QWidget* control) override;

private:
    int editingMode() const;
    void refreshCategories();
    void updateUIFromTemplate();
    void showRepeatPattern();
    void fillSourceAccounts();
    void fillTransactionTypes();
    void applyDefaultTransactionType();
    void applyTypeOfCategory(const ORVScheduleSetPresenter::AccountRef& category);
    void readAmountField();
    void showAmount();
    bool endFieldEditing();
    void presentError(const orv::Error& error);

    QPointer<ORVScheduledTemplateDetailView> m_view;
    std::unique_ptr<ORVScheduleSetPresenter> m_presenter;
    std::shared_ptr<ORVCAccountingScheduleSetEditor> m_editor;
    // Children of the step.
    ORVCategoryEditorController* m_categoryEditor = nullptr;
    ORVTransactionTemplateEditorController* m_templatePicker = nullptr;
    QList<ORVScheduleSetPresenter::SourceAccountRef> m_sourceAccounts;
    QList<ORVScheduleSetPresenter::TypeRef> m_transactionTypes;
    QList<ORVScheduleSetPresenter::AccountRef> m_categories;
    ORVScheduleSetPresenter::SourceAccountRef m_sourceAccount;
    std::optional<orv::Decimal> m_amount;
    std::optional<orv::Date> m_date;
    bool m_usedTemplateFromAutofill = false;
    bool m_attemptedToChooseDefaultTransactionType = false;
    bool m_userChoseTransactionType = false;
    bool m_filling = false;
};

// The schedules of the set: add, remove (one always stays), the total of posts or no end, the
// reminder and its days in advance. Its own Back returns to the detail step.
class ORVBudgetTemplateSchedulesStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVBudgetTemplateSchedulesStep(const QVariantMap& params);
    ~ORVBudgetTemplateSchedulesStep() override;
    QString className() const override { return QStringLiteral("ORVBudgetTemplateSchedulesStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    void willLeaveStep() override;
    void goBack();

    ORVTemplateSchedulesView* schedulesView() const { return m_view; }
    ORVScheduleSetPresenter* presenter() const { return m_presenter.get(); }

private:
    std::unique_ptr<ORVScheduleSetPresenter> m_presenter;
    QPointer<ORVTemplateSchedulesView> m_view;
};

// The template's lines with their category and credit and debit columns; add and remove (one
// line always stays). Leaving drops the empty lines. Its own Back returns to the detail step.
class ORVBudgetTemplateLineItemsStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVBudgetTemplateLineItemsStep(const QVariantMap& params);
    ~ORVBudgetTemplateLineItemsStep() override;
    QString className() const override { return QStringLiteral("ORVBudgetTemplateLineItemsStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    bool shouldLeaveStep() override;
    void willLeaveStep() override;
    void goBack();

    ORVTemplateLineItemsView* lineItemsView() const { return m_view; }
    ORVScheduleSetPresenter* presenter() const { return m_presenter.get(); }

private:
    std::unique_ptr<ORVScheduleSetPresenter> m_presenter;
    QPointer<ORVTemplateLineItemsView> m_view;
};

// Registers the three step classes.
void orvRegisterScheduleAssistant();
