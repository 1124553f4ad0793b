#pragma once
// The Tallora ID's details in three sections, each with its "Change" button: the account
// information (login ID, first and last name, e-mail address), the new password and its
// repetition, and the challenge question with its answer. The fields read as plain text while their
// section is not being edited (ORVAuthAccountEditorTextField). The view only shows and reports;
// its step decides what is editable and what the buttons say.
#include <QWidget>

class ORVAuthAccountEditorTextField;
class QComboBox;
class QLabel;
class QPushButton;

class ORVIdentityDetailsView : public QWidget {
    Q_OBJECT
public:
    explicit ORVIdentityDetailsView(QWidget* parent = nullptr);

    ORVAuthAccountEditorTextField* loginTextField() const { return m_login; }
    ORVAuthAccountEditorTextField* firstNameTextField() const { return m_firstName; }
    ORVAuthAccountEditorTextField* lastNameTextField() const { return m_lastName; }
    ORVAuthAccountEditorTextField* emailTextField() const { return m_email; }
    ORVAuthAccountEditorTextField* passwordTextField() const { return m_password; }
    ORVAuthAccountEditorTextField* confirmPasswordTextField() const { return m_confirmPassword; }
    QLabel* confirmPasswordCaption() const { return m_confirmPasswordCaption; }
    ORVAuthAccountEditorTextField* challengeQuestionAnswerTextField() const { return m_answer; }
    QComboBox* challengeQuestionPopUpButton() const { return m_question; }
    QPushButton* infoEditButton() const { return m_infoButton; }
    QPushButton* passwordEditButton() const { return m_passwordButton; }
    QPushButton* challengeQuestionEditButton() const { return m_challengeButton; }

signals:
    // Typed in by the user (not set by code).
    void fieldEdited(QWidget* field);
    void questionChosen();

private:
    ORVAuthAccountEditorTextField* addField(QWidget* section, int row, const QString& caption, const QString& name, bool secret,
                                            QLabel** captionLabel = nullptr);

    ORVAuthAccountEditorTextField* m_login = nullptr;
    ORVAuthAccountEditorTextField* m_firstName = nullptr;
    ORVAuthAccountEditorTextField* m_lastName = nullptr;
    ORVAuthAccountEditorTextField* m_email = nullptr;
    ORVAuthAccountEditorTextField* m_password = nullptr;
    ORVAuthAccountEditorTextField* m_confirmPassword = nullptr;
    QLabel* m_confirmPasswordCaption = nullptr;
    ORVAuthAccountEditorTextField* m_answer = nullptr;
    QComboBox* m_question = nullptr;
    QPushButton* m_infoButton = nullptr;
    QPushButton* m_passwordButton = nullptr;
    QPushButton* m_challengeButton = nullptr;
};
