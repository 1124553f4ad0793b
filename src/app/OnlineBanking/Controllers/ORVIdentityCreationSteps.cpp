#include "OnlineBanking/Controllers/ORVIdentityCreationSteps.h"

#include "OnlineBanking/Controllers/ORVIdentityLoginSteps.h"
#include "OnlineBanking/Controllers/ORVIdentityTransitions.h"
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/Presenters/ORVIdentityService.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "OnlineBanking/Public/ORVAssistantScreenPlaceholders.h"
#include "OnlineBanking/Views/ORVIdentityFormView.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using ORVIdentityStepSupport::text;

} // namespace

ORVIdentityCreationStep::ORVIdentityCreationStep(const QVariantMap& params) : ORVAccountSetupFormStep(params, placeholderIdentifier)
{
    addAction(ORVOnlineBankingActions::createAccount, [this](QObject*) { createAccount(); });
}

ORVIdentityCreationStep::~ORVIdentityCreationStep() = default;

QColor ORVIdentityCreationStep::errorColor()
{
    return ORVIdentityFormView::errorColor();
}

QColor ORVIdentityCreationStep::validColor()
{
    return formView()->validColor();
}

void ORVIdentityCreationStep::didLoadScreen()
{
    placeFormInScreen();
    ORVMAssistantStep::didLoadScreen();
    // There is no address book to fill the form from: it starts empty. The opt-in starts off (it
    // is the user's own choice), and the answer is shown as typed: it is no password, and the user
    // must be able to read back what later proves who they are.
    ORVIdentityFormView* view = formView();
    QWidget* previous = view->addTextRow(text("Login ID:"), loginField);
    const auto chain = [&previous](QWidget* next) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    };
    chain(view->addTextRow(text("First Name:"), firstNameField));
    chain(view->addTextRow(text("Last Name:"), lastNameField));
    chain(view->addTextRow(text("E-mail:"), emailField));
    chain(view->addTextRow(text("Password:"), passwordField, true));
    chain(view->addTextRow(text("Verify Password:"), passwordConfirmationField, true));
    chain(view->addPopupRow(text("Challenge Question:"), questionField, ORVIdentityService::challengeQuestions()));
    chain(view->addTextRow(text("Answer:"), answerField));
    QCheckBox* subscribe = view->addCheckRow(text("Send me news and offers about Tallora"), subscribeField);
    subscribe->setChecked(m_subscribe);
    chain(subscribe);
    view->setErrorLine(m_errorMessage);
}

void ORVIdentityCreationStep::willUnloadScreen()
{
    // The passwords and the answer live only in their fields.
    if (m_placedForm.hasView())
        for (const QString& name : {passwordField, passwordConfirmationField, answerField})
            if (QLineEdit* field = formView()->field(name))
                field->clear();
    ORVMAssistantStep::willUnloadScreen();
}

void ORVIdentityCreationStep::setErrorMessage(const QString& message)
{
    m_errorMessage = message;
    if (m_placedForm.hasView())
        formView()->setErrorLine(message);
}

void ORVIdentityCreationStep::resetToValidColors()
{
    if (!m_placedForm.hasView())
        return;
    for (const QString& name :
         {passwordField, passwordConfirmationField, loginField, firstNameField, emailField, questionField, answerField})
        formView()->setCaptionInError(name, false);
}

ORVIdentityCreationStep::Form ORVIdentityCreationStep::readForm()
{
    Form form;
    if (!m_placedForm.hasView())
        return form;
    ORVIdentityFormView* view = formView();
    form.login = view->text(loginField);
    form.firstName = view->text(firstNameField);
    form.lastName = view->text(lastNameField);
    form.email = view->text(emailField);
    form.password = view->text(passwordField);
    form.passwordConfirmation = view->text(passwordConfirmationField);
    form.challengeQuestion = view->text(questionField);
    form.challengeQuestionAnswer = view->text(answerField);
    form.subscribe = view->check(subscribeField) && view->check(subscribeField)->isChecked();
    m_subscribe = form.subscribe;
    return form;
}

bool ORVIdentityCreationStep::refuseMissing(const Form& form)
{
    struct Check {
        bool failed;
        QStringList captions;
        const char* message;
    };
    const bool passwordsDiffer = form.password.isEmpty() || form.passwordConfirmation.isEmpty()
        || form.password.compare(form.passwordConfirmation, Qt::CaseSensitive) != 0;
    const Check checks[] = {
        {form.login.isEmpty(), {loginField}, "Login ID is required."},
        {form.firstName.isEmpty(), {firstNameField}, "First name is required."},
        {form.email.isEmpty(), {emailField}, "Email is required."},
        {passwordsDiffer, {passwordConfirmationField, passwordField}, "The passwords must match."},
        {form.challengeQuestion.isEmpty(), {questionField}, "Please choose a question."},
        {form.challengeQuestionAnswer.isEmpty(), {answerField}, "The answer is required."},
    };
    for (const Check& check : checks) {
        if (!check.failed)
            continue;
        for (const QString& caption : check.captions)
            formView()->setCaptionInError(caption, true);
        setErrorMessage(text(check.message));
        return true;
    }
    return false;
}

void ORVIdentityCreationStep::createAccount()
{
    ORVIdentityStepSupport::endEditing(*this);
    resetToValidColors();
    setErrorMessage(QString());
    if (!m_placedForm.hasView())
        return;
    const Form form = readForm();
    if (refuseMissing(form))
        return;
    ORVIdentityStepSupport::showProgress(*this, text("Creating Tallora ID..."));
    ORVCAuthenticationNewAccount account;
    account.login = form.login;
    account.password = form.password;
    account.passwordConfirm = form.passwordConfirmation;
    account.email = form.email;
    account.firstName = form.firstName;
    account.lastName = form.lastName;
    account.challengeQuestion = form.challengeQuestion;
    account.answer = form.challengeQuestionAnswer;
    account.appBundleID = ORVIdentityService::applicationIdentifier;
    account.subscribe = form.subscribe;
    const QString login = form.login;
    const QString password = form.password;
    startOperation(ORVIdentityService::makeCreateAccountOperation(account),
                   [login, password](ORVMAssistantStep* step, const std::shared_ptr<orv::Operation>& operation, bool finished) {
                       step->progressItem()->removeFromIndicator();
                       const auto session = step->session();
                       if (!finished || !session)
                           return;
                       const ORVIdentityService::Outcome outcome = ORVIdentityService::outcome(operation);
                       if (outcome.successful) {
                           ORVAccountSetupSessionData data(*session);
                           data.setPassword(password);
                           data.setUsername(login);
                           ORVIdentityStepSupport::advance(*step, ORVIdentityTransitions::success);
                       } else if (!outcome.error.isNull()) {
                           ORVIdentityStepSupport::showError(*step, outcome.error);
                       }
                   });
}

// ---- Signing in with the new account ----

ORVIdentityCreationSuccessfulStep::ORVIdentityCreationSuccessfulStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVOnlineBankingActions::tryLogin, [this](QObject*) { tryLogin(); });
}

void ORVIdentityCreationSuccessfulStep::tryLogin()
{
    const auto session = this->session();
    if (!session)
        return;
    ORVIdentityStepSupport::showProgress(*this, text("Logging in..."));
    // No earlier token or refusal of the controller may answer for the new account.
    ORVIdentityService::reset(*session, false);
    const ORVAccountSetupSessionData data(*session);
    ORVIdentityService::fetchTokenForUser(*session, data.username(), data.password(), progressItem(), this,
                                          [this](const ORVIdentityService::TokenRef& token, const orv::Error& error) {
                                              const auto current = this->session();
                                              if (!current)
                                                  return;
                                              if (error.isNull() && token) {
                                                  ORVIdentityService::setSessionToken(*current, token);
                                                  ORVAccountSetupSessionData(*current).setPassword(QString());
                                                  ORVIdentityStepSupport::advance(*this, ORVIdentityTransitions::done);
                                              } else if (!error.isNull()) {
                                                  ORVIdentityStepSupport::showError(*this, error);
                                              }
                                          });
}
