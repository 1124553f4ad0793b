#pragma once
// The passcode editor: a window-modal sheet over a document window in which the user sets,
// changes or removes the document's password. Made anew for each use; it finds its document
// through the controller that presents it and ends by dismissing itself.
#include "Shell/Public/ORVViewController.h"

#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

class ORVDocumentPasscodeEditorViewController : public ORVViewController {
    Q_OBJECT
public:
    explicit ORVDocumentPasscodeEditorViewController(QObject* parent = nullptr);

    // "Require a password to open this document" or "Change or remove the password for this document".
    QString sheetTitle() const;
    QString passcodeEditorErrorMessage() const { return m_errorMessage; }
    void setPasscodeEditorErrorMessage(const QString& message);
    // The document already has a password: the current one must be given.
    bool requiresCurrentPasscode();
    // The closed padlock when the document has a password, the open one otherwise.
    QIcon passcodeEditorImage();
    QString currentPasscodeValue() const { return m_currentValue; }
    void setCurrentPasscodeValue(const QString& value);
    QString changedPasscodeValue() const { return m_changedValue; }
    void setChangedPasscodeValue(const QString& value);
    QString confirmedPasscodeValue() const { return m_confirmedValue; }
    void setConfirmedPasscodeValue(const QString& value);

    // Shows the editor as a window-modal sheet over the presenting controller's window; `ended`
    // hears whether the password changed. The sheet owns the editor.
    void beginSheet(ORVViewController* presenting, std::function<void(bool changed)> ended = {});
    QDialog* sheet() const { return m_sheet; }

    // The sheet's actions.
    void changePasscode();
    void removePasscode();
    void cancelPasscode();

protected:
    QWidget* loadView() override;
    void viewWillAppear() override;

private:
    void clearTypedPasscodes();
    void dismiss(bool changed);
    QString refusalOfCurrentPasscode(ORVDocument* owner);
    QLineEdit* makeField(QWidget* parent, const QString& name, QString* value);
    void updateShownState();

    QString m_errorMessage;
    QString m_currentValue;
    QString m_changedValue;
    QString m_confirmedValue;
    QPointer<QDialog> m_sheet;
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_imageLabel;
    QPointer<QLabel> m_errorLabel;
    QPointer<QLabel> m_currentLabel;
    QPointer<QLineEdit> m_currentField;
    QPointer<QLineEdit> m_changedField;
    QPointer<QLineEdit> m_confirmedField;
    QPointer<QPushButton> m_removeButton;
    std::function<void(bool)> m_ended;
};
