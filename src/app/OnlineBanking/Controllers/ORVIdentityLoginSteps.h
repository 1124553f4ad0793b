#pragma once
// The steps of the Tallora ID's sign-in assistant ("orv-identity-login"), each filling its
// screen's placeholder with a small form (Views/ORVIdentityFormView):
// - ORVIdentityLoginStep ("identity-login"): the login ID and password; "attemptLogin:" signs in
//   through the session's authentication controller and sends "success" with the token, the
//   login and the password in the session, "resend-email-confirmation" when the service waits
//   for the address to be confirmed, or shows the refusal in its error line. "lostPassword:"
//   sends "lost-password".
// - ORVIdentityLostPasswordStep ("identity-lost-password"): the account's e-mail address;
//   "sendLostPassword:" asks for the password-reset mail and sends "success".
// - ORVIdentityResendEmailConfirmationStep ("identity-resend-email-confirmation"): the login and
//   the address; "sendEmailConfirmation:" asks for the confirmation mail again, "success".
// Failures of the two requests are shown as an alert on the assistant window. The password is
// read from its field when the user acts and forgotten when the screen goes.
#include "OnlineBanking/Controllers/ORVAccountSetupSteps.h"
// The forms the steps hold, complete wherever their holders are used.
#include "OnlineBanking/Views/ORVAccountSetupFormViews.h"
#include "OnlineBanking/Views/ORVIdentityFormView.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QString>

class ORVCAuthenticationToken;
class ORVIdentityFormView;

class ORVIdentityLoginStep : public ORVAccountSetupFormStep<ORVIdentityFormView> {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("identity-login");
    static inline const QString loginField = QStringLiteral("login");
    static inline const QString passwordField = QStringLiteral("password");

    explicit ORVIdentityLoginStep(const QVariantMap& params);
    ~ORVIdentityLoginStep() override;
    QString className() const override { return QStringLiteral("ORVIdentityLoginStep"); }

    // Asked by the controller for new credentials: the progress goes; the handler is not called.
    void controllerDidFailAuthentication();
    void attemptLogin();
    void lostPassword();

    const QString& login() const { return m_login; }
    void setLogin(const QString& login) { m_login = login; }
    const QString& password() const { return m_password; }
    void setPassword(const QString& password) { m_password = password; }
    const QString& errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString& message);

    ORVIdentityFormView* formView() { return m_placedForm.view(); }

    void didLoadScreen() override;
    void willUnloadScreen() override;

private:
    void readForm();
    void signInAnswered(const QString& login, const QString& password, const std::shared_ptr<ORVCAuthenticationToken>& token,
                        const orv::Error& error);

    QString m_login;
    QString m_password;
    QString m_errorMessage;
};

class ORVIdentityLostPasswordStep : public ORVAccountSetupFormStep<ORVIdentityFormView> {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("identity-lost-password");
    static inline const QString emailField = QStringLiteral("email");

    explicit ORVIdentityLostPasswordStep(const QVariantMap& params);
    ~ORVIdentityLostPasswordStep() override;
    QString className() const override { return QStringLiteral("ORVIdentityLostPasswordStep"); }

    void sendLostPassword();

    const QString& email() const { return m_email; }
    void setEmail(const QString& email) { m_email = email; }
    ORVIdentityFormView* formView() { return m_placedForm.view(); }

    void didLoadScreen() override;

private:
    QString m_email;
};

class ORVIdentityResendEmailConfirmationStep : public ORVAccountSetupFormStep<ORVIdentityFormView> {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("identity-resend-email-confirmation");
    static inline const QString loginField = QStringLiteral("login");
    static inline const QString emailField = QStringLiteral("email");

    explicit ORVIdentityResendEmailConfirmationStep(const QVariantMap& params);
    ~ORVIdentityResendEmailConfirmationStep() override;
    QString className() const override { return QStringLiteral("ORVIdentityResendEmailConfirmationStep"); }

    void sendEmailConfirmation();

    const QString& email() const { return m_email; }
    void setEmail(const QString& email) { m_email = email; }
    const QString& login() const { return m_login; }
    void setLogin(const QString& login) { m_login = login; }
    ORVIdentityFormView* formView() { return m_placedForm.view(); }

    void didLoadScreen() override;

private:
    QString m_email;
    QString m_login;
};

// Shared by the Tallora ID's steps: the text through the localisation lookup, the advance, the
// progress shown with a message, an operation's failure as an alert on the assistant window.
namespace ORVIdentityStepSupport {
QString text(const char* english);
void advance(ORVMAssistantStep& step, const QString& transition);
void showProgress(ORVMAssistantStep& step, const QString& message);
void showError(ORVMAssistantStep& step, const orv::Error& error, std::function<void()> dismissed = {});
// Ends typing in the step's window, so that what was typed is in the fields.
void endEditing(ORVMAssistantStep& step);
} // namespace ORVIdentityStepSupport
