#pragma once
// The sidebar's rename popover: a name field with the popover's "Save" and "Cancel", whose
// buttons appear with the first keystroke when the sidebar opened it without them. Save ends the
// field's editing, takes the typed name into the editor's context and writes it into the
// document; a refused name or a failed write is shown under the field (the editor grows to make
// room for it) and the popover stays open with the text. Cancel, Escape and a click outside write
// nothing. Subclasses name the views and texts and do the model work (a budget, a group).
#include "Shell/Public/ORVViewController.h"

#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"
#include "platform/Error.h"

#include <QLineEdit>
#include <QPointer>

class QLabel;

class ORVRenamePopoverViewController : public ORVViewController, public ORVMPopoverViewControllerDelegate {
    Q_OBJECT
public:
    // The object names of the view, the field and the error under it, and the two messages
    // shown when no reason is given ("… could not be renamed.") and after a failed write
    // ("… could not be saved: %1", the reason).
    struct Texts {
        QString viewName;
        QString fieldName;
        QString errorName;
        QString renameRefused;
        QString saveFailed;
    };

    bool isEdited() const { return m_edited; }
    // A change shows or hides the popover's buttons with it.
    void setEdited(bool edited);
    ORVMPopoverViewController* popoverViewController() const { return m_popoverViewController; }
    QLineEdit* nameField() const { return m_nameField; }
    // The typed name goes into the editor's context; false (the reason shown) when it is refused.
    bool commitEditing();
    // The message of a refused name or failed save, shown under the field; empty otherwise.
    QString errorText() const;

    // ---- The popover ----
    void popoverViewControllerWillShow(ORVMPopoverViewController* controller) override;
    void popoverViewControllerWillClose(ORVMPopoverViewController* controller) override;
    // Save (the right button) ends editing, takes the name and writes it; whether the popover may
    // close. Any other button closes it without writing.
    bool popoverViewControllerHandleActionForButton(ORVMPopoverViewController* controller, qint64 button) override;

protected:
    // With takesNameWhenEditingEnds the field's end of editing takes the name already (else Save does).
    ORVRenamePopoverViewController(Texts texts, bool takesNameWhenEditingEnds, QObject* parent);
    QWidget* loadView() override;

    // ---- What a subclass answers ----
    virtual QString currentName() = 0;
    // Whether there is something to rename (the field is disabled otherwise).
    virtual bool canRename() = 0;
    virtual bool takeName(const QString& name, orv::Error* error) = 0;
    [[nodiscard]] virtual orv::Error writeName() = 0;

private:
    // Shows the error under the field, growing the editor (and its popover) to make room for it.
    void showError(const QString& text);

    Texts m_texts;
    bool m_takesNameWhenEditingEnds;
    bool m_edited = false;
    QPointer<ORVMPopoverViewController> m_popoverViewController;
    QPointer<QLineEdit> m_nameField;
    QPointer<QLabel> m_errorLabel;
};
