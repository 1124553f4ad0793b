#pragma once
// The budget's editor in the sidebar's popover: its name in a field, with the popover's "Save"
// and "Cancel". The popover's buttons appear with the first keystroke when the sidebar opened it
// without them. Save takes the typed name (a refused one is shown under the field, and the
// popover stays open with the text) and writes it into the document (a failed write is shown the
// same way); Cancel and Escape write nothing. The model work sits in `ORVBudgetEditing`.
#include "Budgets/Presenters/ORVBudgetEditing.h"

#include "Shell/Public/ORVViewController.h"

#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include <QLineEdit>
#include <QPointer>

class QLabel;

class ORVBudgetEditorViewController : public ORVViewController, public ORVMPopoverViewControllerDelegate {
    Q_OBJECT
public:
    ORVBudgetEditorViewController(const QString& budgetID, const std::shared_ptr<ORVCAccountingContext>& context,
                                  QObject* parent = nullptr);

    QString budgetID() const { return m_editing.budgetID(); }
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_editing.accountingContext(); }
    ORVBudgetEditing& editing() { return m_editing; }

    bool isEdited() const { return m_edited; }
    // A change shows or hides the popover's buttons with it.
    void setEdited(bool edited);
    ORVMPopoverViewController* popoverViewController() const { return m_popoverViewController; }
    QLineEdit* nameField() const { return m_nameField; }
    // The message of a refused name or failed save, shown under the field; empty otherwise.
    QString errorText() const;

    // ---- The popover ----
    void popoverViewControllerWillShow(ORVMPopoverViewController* controller) override;
    void popoverViewControllerWillClose(ORVMPopoverViewController* controller) override;
    // Save (the right button) ends editing, takes the name and writes it; whether the popover may
    // close. Any other button (Cancel, Escape) closes it without writing.
    bool popoverViewControllerHandleActionForButton(ORVMPopoverViewController* controller, qint64 button) override;

protected:
    QWidget* loadView() override;

private:
    // Shows the error under the field, growing the editor (and its popover) to make room for it.
    void showError(const QString& text);

    ORVBudgetEditing m_editing;
    bool m_edited = false;
    QPointer<ORVMPopoverViewController> m_popoverViewController;
    QPointer<QLineEdit> m_nameField;
    QPointer<QLabel> m_errorLabel;
};
