#pragma once
// The inspector of a user group's row: a name field in the sidebar's popover. Typing shows the
// popover's Save and Cancel; Save carries the typed name into the group and writes it into the
// document through its write bracket (a refused write keeps the popover open with the typed name and
// the reason under the field); Cancel, Escape and a click
// outside the popover drop the editor's context with whatever was typed.
#include "SourceList/Presenters/ORVDocumentSourceListGroupEditing.h"

#include "Shell/Public/ORVViewController.h"

#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include <QLineEdit>
#include <QPointer>

class QLabel;

class ORVDocumentSourceListGroupEditorViewController : public ORVViewController, public ORVMPopoverViewControllerDelegate {
    Q_OBJECT
public:
    ORVDocumentSourceListGroupEditorViewController(const QString& groupID, const std::shared_ptr<ORVCAccountingContext>& context,
                                                   QObject* parent = nullptr);

    QString groupID() const { return m_editing.groupID(); }
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_editing.accountingContext(); }
    ORVDocumentSourceListGroupEditing& editing() { return m_editing; }

    bool isEdited() const { return m_edited; }
    // A change shows or hides the popover's buttons with it.
    void setEdited(bool edited);
    ORVMPopoverViewController* popoverViewController() const { return m_popoverViewController; }
    QLineEdit* nameField() const { return m_nameField; }
    // The typed name goes into the group (what ending the field's editing does).
    bool commitEditing();
    // The message of a refused save, shown under the field; empty otherwise.
    QString errorText() const;

    // ---- The popover ----
    void popoverViewControllerWillShow(ORVMPopoverViewController* controller) override;
    void popoverViewControllerWillClose(ORVMPopoverViewController* controller) override;
    // Save (the right button): the name into the group, then the commit, whose success closes the
    // popover. Any other button closes it without saving.
    bool popoverViewControllerHandleActionForButton(ORVMPopoverViewController* controller, qint64 button) override;

protected:
    QWidget* loadView() override;

private:
    // Shows the error under the field, growing the editor (and its popover) to make room for it.
    void showError(const QString& text);
    ORVDocumentSourceListGroupEditing m_editing;
    bool m_edited = false;
    QPointer<ORVMPopoverViewController> m_popoverViewController;
    QPointer<QLineEdit> m_nameField;
    QPointer<QLabel> m_errorLabel;
};
