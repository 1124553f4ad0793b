#pragma once
// Signing in at the institution's OFX server ("account-ofx-login"), after the site's OFX sources
// were chosen: the user id and password the bank asks for, and, when the bank cannot list the
// user's accounts (or Alt is held on entry), the account the user wants (its number; for a bank
// account also its type and routing number). The accounts found at the bank become the import
// accounts the next step lists ("importAccountSpecs"), and "next" is sent. A bank that demands a
// new password first gets it on a form of the step's own; a refusal is shown in a red line above
// the form, a failure to reach the bank as an error sheet.
//
// In verify mode (the session works on an account already connected to the bank) the sign-in
// checks the credentials instead, downloads into the accounts connected through the same source
// and sends "next".
//
// The password is read from its field when the user acts and kept in the session's credentials
// only ("OFXSignInCredentials", for the import that follows).
#include "OnlineBanking/Controllers/ORVAccountSetupSteps.h"
// The forms the set-up steps hold, complete wherever their holders are used.
#include "OnlineBanking/Presenters/ORVAccountOFXSignIn.h"
#include "OnlineBanking/Presenters/ORVAccountSourceInfo.h"
#include "OnlineBanking/Views/ORVAccountSetupFormViews.h"
#include "OnlineBanking/Views/ORVAccountSiteSearchViews.h"

#include "OnlineBanking/Views/ORVAccountOFXLoginView.h"

class ORVAccountOFXLoginStep : public ORVAccountSetupFormStep<ORVAccountOFXLoginView> {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("account-ofx-login");

    enum class Form {
        SignIn,
        PasswordChange
    };

    explicit ORVAccountOFXLoginStep(const QVariantMap& params);
    ~ORVAccountOFXLoginStep() override;
    QString className() const override { return QStringLiteral("ORVAccountOFXLoginStep"); }

    // The bank's four account types, as they stand.
    static QStringList bankAccountTypes();

    bool requiresExtendedAuth() const { return m_requiresExtendedAuth; }
    // Fixed on entering the step.
    bool shouldVerifyCredentials() const { return m_verify; }
    // The accounts a verified sign-in downloads into.
    QStringList primaryAccountsForSelectedSite() const;
    // The account kind the account fields are for: the last chosen source's.
    ORVAccountOFXSignIn::AccountKind extendedAuthAccountType() const;
    Form form() const { return m_form; }
    const QString& errorMessage() const { return m_errorMessage; }
    // The sign-in form's main text for the bank's enrolment contacts.
    static QString loginScreenMainText(const ORVAccountOFXSignIn::ConnectionTexts& texts, QUrl* link);

    ORVAccountOFXLoginView* loginView() { return m_placedForm.view(); }

    void advanceIntoStepWithData(const QVariant& data) override;
    void didLoadScreen() override;
    // "Sign in" (or "Change Password") is on once what the form asks for is filled in.
    void updateScreen() override;

    // The form's button: the credential check (verify mode), the sign-in (discovery) or the
    // password change.
    void performVerifyCredentials();
    void performLogin();
    void performPasswordChange();
    // What the bank answered: the accounts found (already in the session), the demand for a new
    // password, a refusal in the error line or a failure as a sheet.
    void accountSearchAnswered(const ORVAccountOFXSignIn::Answer& answer, int foundAccounts);
    // What the bank answered to the credential check: the download and "next", or as above.
    void verificationAnswered(const ORVAccountOFXSignIn::Answer& answer);
    // A refused sign-on goes back to the sign-in form, another refusal stays on the password form.
    void passwordChangeAnswered(const ORVAccountOFXSignIn::Answer& answer);

private:
    void loadLoginScreen();
    void loadPasswordChangeScreen();
    void retrieveAccounts();
    void verifyCredentials();
    void refreshVerifiedAccounts();
    // The sign-in's answer other than success: the password change, the error line or a sheet.
    void signInNotAccepted(const ORVAccountOFXSignIn::Answer& answer);
    void accountSearchDidFinish(const std::shared_ptr<orv::Operation>& operation);
    void passwordChangeDidFinish(const std::shared_ptr<orv::Operation>& operation);
    void showErrorSheet(const orv::Error& error, const char* description);
    void setDefaultButton(const QString& title);
    QString fieldText(const QString& name) const;
    QString siteName() const;

    ORVAccountSourceInfoList m_sources;
    ORVAccountOFXSignIn::ConnectionTexts m_texts;
    std::shared_ptr<ORVCOFXUserCredentials> m_credentials;
    ORVAccountOFXSignIn::AccountProbe m_probe;
    bool m_requiresExtendedAuth = false;
    bool m_verify = false;
    std::optional<ORVAccountOFXSignIn::AccountKind> m_storedAccountKind;
    Form m_form = Form::SignIn;
    QString m_errorMessage;
};
