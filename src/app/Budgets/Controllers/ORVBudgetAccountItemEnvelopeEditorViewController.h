#pragma once
// The popover in which cash is moved into one envelope (a category's or a goal's) from another:
// the source chooser (goals, a separator when there are goals, the expense envelopes, a separator,
// the income envelopes, each with its balance), the envelope's current balance, the adjustment and
// the balance after it. An overdrawn envelope gets the amount that brings it back to zero proposed,
// with the best source for it chosen; the popover's buttons then show at once, else with the first
// edit. Save moves the adjustment on the cash date and commits it into the document (a failure is
// shown under the fields and the popover stays open with the edits); Cancel writes nothing. The
// model work sits in `ORVBudgetEnvelopeEditing`.
#include "Budgets/Presenters/ORVBudgetEnvelopeEditing.h"

#include "Shell/Public/ORVViewController.h"

#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;

class ORVBudgetAccountItemEnvelopeEditorViewController : public ORVViewController, public ORVMPopoverViewControllerDelegate {
    Q_OBJECT
public:
    ORVBudgetAccountItemEnvelopeEditorViewController(ORVBudgetEnvelopeEditing editing, std::shared_ptr<ORVFNumberFormatter> formatter,
                                                     QObject* parent = nullptr);
    ~ORVBudgetAccountItemEnvelopeEditorViewController() override;

    const ORVBudgetEnvelopeEditing& editing() const { return m_editing; }
    const ORVBudgetAccountItemEnvelopeEditorDestionationSummary& destinationSummary() const { return m_editing.destinationSummary(); }
    const std::optional<orv::Decimal>& adjustmentAmount() const { return m_adjustment; }
    void setAdjustmentAmount(const std::optional<orv::Decimal>& amount);
    orv::Decimal finalAmount() const { return m_editing.finalAmount(m_adjustment); }
    bool immediatelyShowEditButtons() const { return m_immediatelyShowEditButtons; }
    // The chosen source; an empty variant (a null row) when none is chosen.
    ORVBudgetEnvelopeSource selectedSource() const;

    bool isEdited() const { return m_edited; }
    void markEdited();
    ORVMPopoverViewController* popoverViewController() const { return m_popoverViewController; }

    QComboBox* popupButton() const { return m_popupButton; }
    QLineEdit* currentTextField() const { return m_currentField; }
    QLineEdit* adjustmentTextField() const { return m_adjustmentField; }
    QLineEdit* finalAmountTextField() const { return m_finalField; }
    QString errorText() const;

    // ---- The popover ----
    void popoverViewControllerWillShow(ORVMPopoverViewController* controller) override;
    void popoverViewControllerWillClose(ORVMPopoverViewController* controller) override;
    // Save (the right button) moves the adjustment and commits; false (the popover stays) when
    // that failed. Any other button closes without writing.
    bool popoverViewControllerHandleActionForButton(ORVMPopoverViewController* controller, qint64 button) override;

protected:
    QWidget* loadView() override;

private:
    void fillSourceChooser();
    void selectSource(const ORVBudgetDestinationAccountSummaryRef& row);
    QString amountText(const std::optional<orv::Decimal>& amount) const;
    // The adjustment field's text taken; false when it is no amount.
    bool takeAdjustmentField();
    void updateFinalAmount();
    void showError(const QString& text);

    ORVBudgetEnvelopeEditing m_editing;
    std::shared_ptr<ORVFNumberFormatter> m_formatter;
    std::optional<orv::Decimal> m_adjustment;
    QList<ORVBudgetEnvelopeSource> m_sources; // by the chooser's entry data
    bool m_immediatelyShowEditButtons = false;
    bool m_edited = false;
    QPointer<ORVMPopoverViewController> m_popoverViewController;
    QPointer<QComboBox> m_popupButton;
    QPointer<QLineEdit> m_currentField, m_adjustmentField, m_finalField;
    QPointer<QLabel> m_errorLabel;
};
