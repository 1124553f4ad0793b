#pragma once
// The popover in which one category's budget is changed from the shown period on: the amount and
// how often it repeats (weekly, monthly, quarterly, yearly), or twelve monthly amounts (fields
// tagged 10 to 21 under the short month names, labels 101 to 112); the category's bills, each with
// a button to its scheduled transaction; and, for a category budgeted before, the day the change
// takes effect. Every edit goes into the item editor at once and shows the popover's buttons;
// Save writes the item and commits it into the document (a failure is shown under the fields and
// the popover stays open with the edits); Cancel writes nothing. The model work sits in
// `ORVBudgetItemEditing`.
#include "Budgets/Presenters/ORVBudgetItemEditing.h"
#include "Budgets/Presenters/ORVBudgetRows.h"

#include "Shell/Public/ORVViewController.h"

#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

class ORVBudgetAccountItemEditorViewController;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ORVBudgetAccountItemEditorViewControllerDelegate {
public:
    virtual ~ORVBudgetAccountItemEditorViewControllerDelegate() = default;
    // A bill's button: the bill's schedule.
    virtual void budgetAccountItemEditorViewControllerDidSelectScheduledSelectorWithID(ORVBudgetAccountItemEditorViewController* editor,
                                                                                       const QString& scheduleID) = 0;
};

class ORVBudgetAccountItemEditorViewController : public ORVViewController, public ORVMPopoverViewControllerDelegate {
    Q_OBJECT
public:
    ORVBudgetAccountItemEditorViewController(std::unique_ptr<ORVBudgetItemEditing> budgetItemEditor, bool previouslyBudgeted,
                                             QList<ORVBudgetBillInfoRef> billInfos, QObject* parent = nullptr);
    ~ORVBudgetAccountItemEditorViewController() override;

    ORVBudgetItemEditing& budgetItemEditor() { return *m_editing; }
    bool previouslyBudgeted() const { return m_previouslyBudgeted; }
    const QList<ORVBudgetBillInfoRef>& billInfos() const { return m_billInfos; }
    QString accountName() const { return m_editing->accountName(); }
    ORVBudgetAccountItemEditorViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ORVBudgetAccountItemEditorViewControllerDelegate* delegate) { m_delegate = delegate; }

    int frequency() const { return m_editing->frequency(); }
    // Sets the frequency as the pop-up would: refills the monthly fields and shows them exactly
    // when the item is irregular, and marks the editor edited.
    void setFrequency(int frequency);
    bool isIrregularMonthlyVisible() const { return m_editing->isIrregularMonthlyVisible(); }
    QString effectiveDateDescription() const { return m_editing->effectiveDateDescription(); }

    bool isEdited() const { return m_edited; }
    void markEdited();
    ORVMPopoverViewController* popoverViewController() const { return m_popoverViewController; }

    // ---- The view ----
    QLineEdit* amountField() const { return m_amountField; }
    QComboBox* frequencyPopup() const { return m_frequencyPopup; }
    QWidget* irregularFieldsView() const { return m_irregularFieldsView; }
    QWidget* scheduledTransactionsView() const { return m_scheduledTransactionsView; }
    QLabel* effectiveDateDescriptionView() const { return m_effectiveDateView; }
    // The monthly field or label of a tag (10 to 21, 101 to 112); null for any other tag.
    QLineEdit* irregularField(int tag) const;
    QLabel* irregularLabel(int tag) const;
    // The buttons of the bills, in the bills' order.
    QList<QPushButton*> billButtons() const;
    // The message of a failed save, shown under the fields; empty otherwise.
    QString errorText() const;

    // A monthly field's edit: its value (an empty field as zero) into the item for tags 10 to 21;
    // the field then shows the value.
    void irregularAmountFieldChanged(QLineEdit* field);
    // A bill's button: the delegate hears of the bill's schedule.
    void goToScheduledTransaction(QPushButton* button);

    // ---- The popover ----
    void popoverViewControllerWillShow(ORVMPopoverViewController* controller) override;
    void popoverViewControllerWillClose(ORVMPopoverViewController* controller) override;
    // Save (the right button) ends editing, writes the item and commits; false (the popover stays)
    // when that failed. Cancel (the left) drops the edits. Any other button closes.
    bool popoverViewControllerHandleActionForButton(ORVMPopoverViewController* controller, qint64 button) override;

protected:
    QWidget* loadView() override;

private:
    QWidget* makeIrregularFields(QWidget* parent);
    QWidget* makeBills(QWidget* parent);
    void fitBillNames(const QList<QLabel*>& names, const QList<QWidget*>& figures);
    void fillIrregularFields();
    void updateVisibility();
    // The amount field's text into the item; false when it is no amount.
    bool takeAmountField();
    void showError(const QString& text);
    QString amountText(const orv::Decimal& amount) const;
    std::optional<std::optional<orv::Decimal>> readAmount(const QString& text) const;
    void resizeToContent();

    std::unique_ptr<ORVBudgetItemEditing> m_editing;
    bool m_previouslyBudgeted = false;
    QList<ORVBudgetBillInfoRef> m_billInfos;
    ORVBudgetAccountItemEditorViewControllerDelegate* m_delegate = nullptr;
    bool m_edited = false;
    QPointer<ORVMPopoverViewController> m_popoverViewController;
    QPointer<QWidget> m_amountRow;
    QPointer<QLineEdit> m_amountField;
    QPointer<QComboBox> m_frequencyPopup;
    QPointer<QWidget> m_irregularFieldsView;
    QPointer<QWidget> m_scheduledTransactionsView;
    QPointer<QLabel> m_effectiveDateView;
    QPointer<QLabel> m_errorLabel;
    QList<QPointer<QPushButton>> m_billButtons;
};
