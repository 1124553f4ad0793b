#pragma once
// Making a new Tallora ID in the sign-in assistant:
// - ORVIdentityCreationStep ("identity-creation"): the sign-up form (login ID, first and last name,
//   e-mail address, the password twice, a challenge question and its answer, the opt-in tick box,
//   on at first). "createAccount:" refuses what is missing (the first missing value in the form's
//   order: its caption turns red and the error line says what is wanted), then creates the account
//   with the application's identifier and sends "success" with the new login and password in the
//   session. The service's own refusals come back as an alert; the form stays as typed.
// - ORVIdentityCreationSuccessfulStep: "tryLogin:" signs in with the new credentials, keeps the
//   token in the session, lets the password go from it and sends "done".
#include "OnlineBanking/Controllers/ORVAccountSetupSteps.h"
// The forms the steps hold, complete wherever their holders are used.
#include "OnlineBanking/Views/ORVAccountSetupFormViews.h"
#include "OnlineBanking/Views/ORVIdentityFormView.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QColor>
#include <QString>

class ORVIdentityFormView;

class ORVIdentityCreationStep : public ORVAccountSetupFormStep<ORVIdentityFormView> {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("identity-creation");
    // The form's fields, by name; each caption is its field's.
    static inline const QString loginField = QStringLiteral("login");
    static inline const QString firstNameField = QStringLiteral("firstName");
    static inline const QString lastNameField = QStringLiteral("lastName");
    static inline const QString emailField = QStringLiteral("email");
    static inline const QString passwordField = QStringLiteral("password");
    static inline const QString passwordConfirmationField = QStringLiteral("passwordConfirmation");
    static inline const QString questionField = QStringLiteral("challengeQuestion");
    static inline const QString answerField = QStringLiteral("challengeQuestionAnswer");
    static inline const QString subscribeField = QStringLiteral("subscribe");

    explicit ORVIdentityCreationStep(const QVariantMap& params);
    ~ORVIdentityCreationStep() override;
    QString className() const override { return QStringLiteral("ORVIdentityCreationStep"); }

    static QColor errorColor();
    QColor validColor();
    // Every caption but the last name's in the valid colour.
    void resetToValidColors();
    void createAccount();

    const QString& errorMessage() const { return m_errorMessage; }
    bool subscribe() const { return m_subscribe; }
    ORVIdentityFormView* formView() { return m_placedForm.view(); }

    void didLoadScreen() override;
    void willUnloadScreen() override;

private:
    struct Form {
        QString login, firstName, lastName, email, password, passwordConfirmation, challengeQuestion, challengeQuestionAnswer;
        bool subscribe = true;
    };
    Form readForm();
    // The first value missing, with its captions red and the error line set; false when none is.
    bool refuseMissing(const Form& form);
    void setErrorMessage(const QString& message);

    QString m_errorMessage;
    bool m_subscribe = false;
};

class ORVIdentityCreationSuccessfulStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVIdentityCreationSuccessfulStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVIdentityCreationSuccessfulStep"); }

    void tryLogin();
};
