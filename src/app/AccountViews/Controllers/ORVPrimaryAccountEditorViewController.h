#pragma once
// The account editor: the content of the source list's popover for an account item. A form over
// the editor's values (class within the subtype, organisation and web site, threshold balance
// with its label by subtype, interest rate, account and routing numbers, the connection line with
// "Check Status..."); the popover's Save and Cancel show from the first edit. Save ends editing
// first (a refused value keeps the popover open with its error), then saves and commits the
// editor's own context; a failure is shown and the popover stays open with the edits.
#include "AccountViews/Presenters/ORVPrimaryAccountEditorModel.h"

#include "Shell/Public/ORVViewController.h"

#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

class ORVPrimaryAccountEditorViewController : public ORVViewController, public ORVMPopoverViewControllerDelegate {
    Q_OBJECT
public:
    ORVPrimaryAccountEditorViewController(const QString& accountID, std::shared_ptr<ORVCAccountingContext> context,
                                          QObject* parent = nullptr);

    ORVPrimaryAccountEditorModel& model() { return m_model; }
    bool edited() const { return m_edited; }
    void setEdited(bool edited);
    ORVMPopoverViewController* popoverViewController() const { return m_popover; }

    QComboBox* accountTypeField() const { return m_accountTypeField; }
    QLineEdit* organizationNameField() const { return m_organizationNameField; }
    QLineEdit* organizationURLField() const { return m_organizationURLField; }
    QLineEdit* thresholdField() const { return m_thresholdField; }
    QLabel* thresholdLabel() const { return m_thresholdLabel; }
    QLineEdit* interestRateField() const { return m_interestRateField; }
    QLineEdit* accountNumberField() const { return m_accountNumberField; }
    QLineEdit* routingNumberField() const { return m_routingNumberField; }
    QLabel* connectionTypeLabel() const { return m_connectionTypeLabel; }
    QPushButton* connectionButton() const { return m_connectionButton; }

    // The pop-up's action with the chosen item's tag.
    void accountClassFieldChanged(quint64 tag);
    // Sends the connection command along the action chain with the account's unique id.
    bool performShowConnectionSettings();
    // Ends editing of every field; false (with the error shown) when one refuses its text.
    bool commitEditing();
    // The popover's Save; whether it may close.
    bool save();

    void popoverViewControllerWillShow(ORVMPopoverViewController* popover) override;
    // Shown, the editor stands in the window: the connection button asks the window's chain again.
    void popoverViewControllerDidShow(ORVMPopoverViewController* popover) override;
    void popoverViewControllerWillClose(ORVMPopoverViewController* popover) override;
    bool popoverViewControllerShouldDismissPopover(ORVMPopoverViewController* popover) override;
    bool popoverViewControllerHandleActionForButton(ORVMPopoverViewController* popover, qint64 button) override;

protected:
    QWidget* loadView() override;

private:
    void keepPlacesForEveryAccount();
    bool commitField(QLineEdit* field);
    void presentError(const orv::Error& error);
    void updateConnectionButton();

    ORVPrimaryAccountEditorModel m_model;
    bool m_edited = false;
    QPointer<ORVMPopoverViewController> m_popover;
    QPointer<QComboBox> m_accountTypeField;
    QPointer<QLineEdit> m_organizationNameField;
    QPointer<QLineEdit> m_organizationURLField;
    QPointer<QLabel> m_thresholdLabel;
    QPointer<QLineEdit> m_thresholdField;
    QPointer<QLineEdit> m_interestRateField;
    QPointer<QLineEdit> m_accountNumberField;
    QPointer<QLineEdit> m_routingNumberField;
    QPointer<QLabel> m_connectionTypeLabel;
    QPointer<QPushButton> m_connectionButton;
};
