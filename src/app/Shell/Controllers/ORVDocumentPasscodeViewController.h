#pragma once
// The passcode prompt: the content of a locked document's window. The user types the password and
// opens the document in place; a wrong one shows the document's error under the field and puts the
// cursor back. Each time the prompt is shown it starts empty.
#include "Shell/Public/ORVViewController.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

class ORVDocumentPasscodeViewController : public ORVViewController {
    Q_OBJECT
public:
    explicit ORVDocumentPasscodeViewController(QObject* parent = nullptr);

    QLineEdit* passcodeTextField() const { return m_passcodeTextField; }
    QString passcodeErrorMessage() const { return m_passcodeErrorMessage; }
    void setPasscodeErrorMessage(const QString& message);
    QString passcodeStringValue() const { return m_passcodeStringValue; }
    void setPasscodeStringValue(const QString& value);
    // The texts the prompt shows (title, explanation, message), for the snapshot dump.
    QStringList shownTexts() const;

    // The prompt's open action.
    void openDocumentWithPasscode();

protected:
    QWidget* loadView() override;
    void viewWillAppear() override;

private:
    QPointer<QLineEdit> m_passcodeTextField;
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_explanationLabel;
    QPointer<QLabel> m_errorLabel;
    QPointer<QPushButton> m_openButton;
    QString m_passcodeErrorMessage;
    QString m_passcodeStringValue;
};
