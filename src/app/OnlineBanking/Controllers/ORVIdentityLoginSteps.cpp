#include "OnlineBanking/Controllers/ORVIdentityLoginSteps.h"

#include "OnlineBanking/Controllers/ORVIdentityTransitions.h"
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVIdentityService.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "OnlineBanking/Public/ORVAssistantScreenPlaceholders.h"
#include "OnlineBanking/Views/ORVIdentityFormView.h"
#include "Shell/Public/ORVApplicationLogCategory.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationExchange.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

namespace {

using ORVIdentityStepSupport::text;

// Code of the service: the account waits until its e-mail address is confirmed.
constexpr qint64 identityLockedUntilConfirmedError = 1;

} // namespace

namespace ORVIdentityStepSupport {

QString text(const char* english)
{
    return QCoreApplication::translate("Localizable", english);
}

void advance(ORVMAssistantStep& step, const QString& transition)
{
    const auto session = step.session();
    if (session && session->process())
        session->process()->advanceWithTransition(transition);
}

void showProgress(ORVMAssistantStep& step, const QString& message)
{
    const ORVFProgressItemRef item = step.progressItem();
    item->setMessage(message);
    step.displayProgressItem(item);
}

void showError(ORVMAssistantStep& step, const orv::Error& error, std::function<void()> dismissed)
{
    ORVMAssistantWindowController* controller = step.windowController();
    if (!controller) {
        if (dismissed)
            dismissed();
        return;
    }
    controller->displayError(error, [dismissed = std::move(dismissed)](int) {
        if (dismissed)
            dismissed();
    });
}

void endEditing(ORVMAssistantStep& step)
{
    if (QWidget* view = step.mainView(); view && view->window())
        if (QWidget* focus = view->window()->focusWidget())
            focus->clearFocus();
}

} // namespace ORVIdentityStepSupport

// ---- Signing in ----

ORVIdentityLoginStep::ORVIdentityLoginStep(const QVariantMap& params) : ORVAccountSetupFormStep(params, placeholderIdentifier)
{
    addAction(ORVOnlineBankingActions::attemptLogin, [this](QObject*) { attemptLogin(); });
    addAction(ORVOnlineBankingActions::lostPassword, [this](QObject*) { lostPassword(); });
}

ORVIdentityLoginStep::~ORVIdentityLoginStep() = default;

void ORVIdentityLoginStep::didLoadScreen()
{
    placeFormInScreen();
    ORVMAssistantStep::didLoadScreen();
    ORVIdentityFormView* view = formView();
    view->setMainText(text("Sign in with your Tallora ID to use the online services."));
    QLineEdit* login = view->addTextRow(text("Login ID:"), loginField);
    QLineEdit* password = view->addTextRow(text("Password:"), passwordField, true);
    QWidget::setTabOrder(login, password);
    login->setText(m_login);
    view->setErrorLine(m_errorMessage);
    QMetaObject::invokeMethod(
        login, [login] { login->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

void ORVIdentityLoginStep::willUnloadScreen()
{
    m_password.clear();
    ORVMAssistantStep::willUnloadScreen();
}

void ORVIdentityLoginStep::setErrorMessage(const QString& message)
{
    m_errorMessage = message;
    if (m_placedForm.hasView())
        formView()->setErrorLine(message);
}

void ORVIdentityLoginStep::readForm()
{
    ORVIdentityStepSupport::endEditing(*this);
    if (!m_placedForm.hasView())
        return;
    m_login = formView()->text(loginField);
    m_password = formView()->text(passwordField);
}

void ORVIdentityLoginStep::controllerDidFailAuthentication()
{
    progressItem()->removeFromIndicator();
}

void ORVIdentityLoginStep::lostPassword()
{
    ORVIdentityStepSupport::advance(*this, ORVIdentityTransitions::lostPassword);
}

void ORVIdentityLoginStep::attemptLogin()
{
    readForm();
    setErrorMessage(QString());
    const auto session = this->session();
    if (!session)
        return;
    ORVAccountSetupSessionData data(*session);
    ORVIdentityService::setSessionToken(*session, nullptr);
    data.setUsername(QString());
    data.setPassword(QString());
    if (m_login.isEmpty() || m_password.isEmpty()) {
        setErrorMessage(text("Please provide a login ID and password."));
        return;
    }
    if (!ORVIdentityService::hasAuthenticationController(*session)) {
        // Nothing could answer a sign-in: say so rather than wait.
        setErrorMessage(text("Tallora ID sign-in is not available."));
        return;
    }
    ORVIdentityStepSupport::showProgress(*this, text("Authenticating Tallora ID..."));
    const QString login = m_login;
    const QString password = m_password;
    ORVIdentityService::fetchTokenForUser(*session, login, password, progressItem(), this,
                                          [this, login, password](const ORVIdentityService::TokenRef& token, const orv::Error& error) {
                                              signInAnswered(login, password, token, error);
                                          });
}

void ORVIdentityLoginStep::signInAnswered(const QString& login, const QString& password,
                                          const std::shared_ptr<ORVCAuthenticationToken>& token, const orv::Error& error)
{
    const auto session = this->session();
    if (!session)
        return;
    if (!token) {
        if (error.is(ORVCAuthenticationServiceErrorDomain, identityLockedUntilConfirmedError))
            ORVIdentityStepSupport::advance(*this, ORVIdentityTransitions::resendEmailConfirmation);
        else
            setErrorMessage(error.localizedDescription());
        return;
    }
    ORVIdentityService::setSessionToken(*session, token);
    ORVAccountSetupSessionData data(*session);
    data.setUsername(login);
    data.setPassword(password);
    if (error.isNull()) {
        ORVIdentityStepSupport::advance(*this, ORVIdentityTransitions::success);
        return;
    }
    // Signed in, but the password could not be kept: say so, then go on.
    const QPointer<ORVIdentityLoginStep> self(this);
    ORVIdentityStepSupport::showError(*this, error, [self] {
        if (self)
            ORVIdentityStepSupport::advance(*self, ORVIdentityTransitions::success);
    });
}

// ---- A lost password ----

ORVIdentityLostPasswordStep::ORVIdentityLostPasswordStep(const QVariantMap& params) : ORVAccountSetupFormStep(params, placeholderIdentifier)
{
    addAction(ORVOnlineBankingActions::sendLostPassword, [this](QObject*) { sendLostPassword(); });
}

ORVIdentityLostPasswordStep::~ORVIdentityLostPasswordStep() = default;

void ORVIdentityLostPasswordStep::didLoadScreen()
{
    placeFormInScreen();
    ORVMAssistantStep::didLoadScreen();
    ORVIdentityFormView* view = formView();
    view->setMainText(text("Enter the e-mail address of your Tallora ID. A message with a link to reset your password will be sent "
                           "to it."));
    QLineEdit* email = view->addTextRow(text("E-mail:"), emailField);
    email->setText(m_email);
    QMetaObject::invokeMethod(
        email, [email] { email->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

void ORVIdentityLostPasswordStep::sendLostPassword()
{
    ORVIdentityStepSupport::endEditing(*this);
    if (m_placedForm.hasView())
        m_email = formView()->text(emailField);
    if (m_email.isEmpty()) {
        QApplication::beep();
        qCInfo(orvApplicationLog) << "Email is required";
        return;
    }
    ORVIdentityStepSupport::showProgress(*this, text("Talking with ORV..."));
    startOperation(ORVIdentityService::makeLostPasswordOperation(m_email),
                   [](ORVMAssistantStep* step, const std::shared_ptr<orv::Operation>& operation, bool finished) {
                       step->progressItem()->removeFromIndicator();
                       if (!finished)
                           return;
                       const ORVIdentityService::Outcome outcome = ORVIdentityService::outcome(operation);
                       if (outcome.successful)
                           ORVIdentityStepSupport::advance(*step, ORVIdentityTransitions::success);
                       else
                           ORVIdentityStepSupport::showError(*step, outcome.error);
                   });
}

// ---- The confirmation mail again ----

ORVIdentityResendEmailConfirmationStep::ORVIdentityResendEmailConfirmationStep(const QVariantMap& params)
    : ORVAccountSetupFormStep(params, placeholderIdentifier)
{
    addAction(ORVOnlineBankingActions::sendEmailConfirmation, [this](QObject*) { sendEmailConfirmation(); });
}

ORVIdentityResendEmailConfirmationStep::~ORVIdentityResendEmailConfirmationStep() = default;

void ORVIdentityResendEmailConfirmationStep::didLoadScreen()
{
    placeFormInScreen();
    ORVMAssistantStep::didLoadScreen();
    ORVIdentityFormView* view = formView();
    view->setMainText(text("Your Tallora ID waits until its e-mail address is confirmed. Enter your login ID and e-mail address to "
                           "receive the confirmation message again."));
    QLineEdit* login = view->addTextRow(text("Login ID:"), loginField);
    QLineEdit* email = view->addTextRow(text("E-mail:"), emailField);
    QWidget::setTabOrder(login, email);
    login->setText(m_login);
    email->setText(m_email);
}

void ORVIdentityResendEmailConfirmationStep::sendEmailConfirmation()
{
    ORVIdentityStepSupport::endEditing(*this);
    if (m_placedForm.hasView()) {
        m_login = formView()->text(loginField);
        m_email = formView()->text(emailField);
    }
    if (m_email.isEmpty() || m_login.isEmpty())
        return;
    const ORVFProgressItemRef item = progressItem();
    item->setMessage(text("Talking to ORV"));
    displayProgressItem(item);
    startOperation(ORVIdentityService::makeResendConfirmationOperation(m_login, m_email),
                   [](ORVMAssistantStep* step, const std::shared_ptr<orv::Operation>& operation, bool finished) {
                       if (!finished)
                           return;
                       step->progressItem()->removeFromIndicator();
                       const ORVIdentityService::Outcome outcome = ORVIdentityService::outcome(operation);
                       if (outcome.successful)
                           ORVIdentityStepSupport::advance(*step, ORVIdentityTransitions::success);
                       else
                           ORVIdentityStepSupport::showError(*step, outcome.error);
                   });
}
