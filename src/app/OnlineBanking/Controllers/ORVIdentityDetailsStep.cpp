#include "OnlineBanking/Controllers/ORVIdentityDetailsStep.h"

#include "OnlineBanking/Controllers/ORVIdentityLoginSteps.h"
#include "OnlineBanking/Controllers/ORVIdentityPasswordWindowController.h"
#include "OnlineBanking/Controllers/ORVIdentityTransitions.h"
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVIdentityService.h"
#include "OnlineBanking/Public/ORVAssistantScreenPlaceholders.h"
#include "OnlineBanking/Views/ORVAuthAccountEditorTextField.h"
#include "OnlineBanking/Views/ORVIdentityDetailsView.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVApplicationLogCategory.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

using ORVIdentityStepSupport::text;

} // namespace

ORVIdentityDetailsStep::ORVIdentityDetailsStep(const QVariantMap& params) : ORVAccountSetupFormStep(params, placeholderIdentifier)
{
    addAction(ORVOnlineBankingActions::logout, [this](QObject*) { logout(); });
    addAction(ORVOnlineBankingActions::done, [this](QObject*) { done(); });
    addAction(ORVOnlineBankingActions::discardChanges, [this](QObject*) { discardChanges(); });
}

ORVIdentityDetailsStep::~ORVIdentityDetailsStep() = default;

void ORVIdentityDetailsStep::didLoadScreen()
{
    placeFormInScreen();
    ORVMAssistantStep::didLoadScreen();
    ORVIdentityDetailsView* view = detailsView();
    connect(view, &ORVIdentityDetailsView::fieldEdited, this, &ORVIdentityDetailsStep::controlTextDidChange);
    connect(view, &ORVIdentityDetailsView::questionChosen, this, &ORVIdentityDetailsStep::challengeQuestionPopUpChanged);
    connect(view->infoEditButton(), &QPushButton::clicked, this, &ORVIdentityDetailsStep::toggleEditInfoButton);
    connect(view->passwordEditButton(), &QPushButton::clicked, this, &ORVIdentityDetailsStep::toggleEditPasswordButton);
    connect(view->challengeQuestionEditButton(), &QPushButton::clicked, this, &ORVIdentityDetailsStep::toggleEditChallengeQuestionButton);
}

void ORVIdentityDetailsStep::willUnloadScreen()
{
    m_accountInfo.changedPassword.clear();
    m_accountInfo.confirmedChangedPassword.clear();
    m_accountInfo.challengeQuestionAnswer.clear();
    ORVMAssistantStep::willUnloadScreen();
}

void ORVIdentityDetailsStep::advanceIntoStepWithData(const QVariant& data)
{
    ORVMAssistantStep::advanceIntoStepWithData(data);
    if (!m_placedForm.hasView())
        return;
    QComboBox* questions = detailsView()->challengeQuestionPopUpButton();
    questions->clear();
    questions->addItems(ORVIdentityService::challengeQuestions());
    questions->setCurrentIndex(-1);
    m_editingInfoSection = m_editingPasswordSection = m_editingChallengeQuestionSection = false;
    setAccountInfoSectionEditable(false);
    setPasswordSectionEditable(false);
    setChallengeQuestionSectionEditable(false);
    const auto session = this->session();
    fetchInfoFromServerWithToken(session ? ORVIdentityService::sessionToken(*session) : nullptr);
}

void ORVIdentityDetailsStep::fetchInfoFromServerWithToken(const std::shared_ptr<ORVCAuthenticationToken>& token)
{
    ORVIdentityStepSupport::showProgress(*this, text("Getting Info..."));
    startOperation(ORVIdentityService::makeUserInfoOperation(token),
                   [](ORVMAssistantStep* step, const std::shared_ptr<orv::Operation>& operation, bool finished) {
                       step->progressItem()->removeFromIndicator();
                       if (finished)
                           static_cast<ORVIdentityDetailsStep*>(step)->detailsLoaded(operation);
                   });
}

void ORVIdentityDetailsStep::detailsLoaded(const std::shared_ptr<orv::Operation>& operation)
{
    const auto session = this->session();
    const ORVIdentityService::Outcome outcome = ORVIdentityService::outcome(operation);
    if (!session || !outcome.successful) {
        ORVIdentityStepSupport::showError(*this, outcome.error);
        return;
    }
    const ORVIdentityService::UserDetails details = ORVIdentityService::userDetails(operation);
    ORVAuthAccountUserInfo info;
    info.firstName = details.firstName;
    info.lastName = details.lastName;
    info.email = details.email;
    info.challengeQuestion = details.challengeQuestion;
    info.login = ORVIdentityService::username(*session);
    m_accountInfo = info;
    m_originalAccountInfo = info;
    m_accountInfoHasChanges = false;
    showAccountInfo();
}

void ORVIdentityDetailsStep::showAccountInfo()
{
    if (!m_placedForm.hasView())
        return;
    ORVIdentityDetailsView* view = detailsView();
    view->loginTextField()->setText(m_accountInfo.login);
    view->firstNameTextField()->setText(m_accountInfo.firstName);
    view->lastNameTextField()->setText(m_accountInfo.lastName);
    view->emailTextField()->setText(m_accountInfo.email);
    view->passwordTextField()->setText(m_accountInfo.changedPassword);
    view->confirmPasswordTextField()->setText(m_accountInfo.confirmedChangedPassword);
    view->challengeQuestionAnswerTextField()->setText(m_accountInfo.challengeQuestionAnswer);
    selectChallengeQuestion(m_accountInfo.challengeQuestion);
}

void ORVIdentityDetailsStep::selectChallengeQuestion(const QString& question)
{
    QComboBox* questions = detailsView()->challengeQuestionPopUpButton();
    int index = questions->findText(question, Qt::MatchExactly);
    if (index < 0 && !question.isEmpty()) {
        // The account's own question, which the service no longer offers.
        questions->addItem(question);
        index = questions->count() - 1;
    }
    questions->setCurrentIndex(index);
}

// ---- Sections ----

void ORVIdentityDetailsStep::changeTextField(QLineEdit* field, bool editable)
{
    field->setEnabled(editable);
    field->setReadOnly(!editable);
}

void ORVIdentityDetailsStep::setAccountInfoSectionEditable(bool editable)
{
    ORVIdentityDetailsView* view = detailsView();
    for (QLineEdit* field : {static_cast<QLineEdit*>(view->loginTextField()), static_cast<QLineEdit*>(view->firstNameTextField()),
                             static_cast<QLineEdit*>(view->lastNameTextField()), static_cast<QLineEdit*>(view->emailTextField())})
        changeTextField(field, editable);
    view->passwordEditButton()->setEnabled(!editable);
    view->challengeQuestionEditButton()->setEnabled(!editable);
}

void ORVIdentityDetailsStep::setPasswordSectionEditable(bool editable)
{
    ORVIdentityDetailsView* view = detailsView();
    changeTextField(view->passwordTextField(), editable);
    changeTextField(view->confirmPasswordTextField(), editable);
    view->confirmPasswordTextField()->setVisible(editable);
    view->confirmPasswordCaption()->setVisible(editable);
    view->infoEditButton()->setEnabled(!editable);
    view->challengeQuestionEditButton()->setEnabled(!editable);
}

void ORVIdentityDetailsStep::setChallengeQuestionSectionEditable(bool editable)
{
    ORVIdentityDetailsView* view = detailsView();
    changeTextField(view->challengeQuestionAnswerTextField(), editable);
    view->challengeQuestionPopUpButton()->setEnabled(editable);
    view->infoEditButton()->setEnabled(!editable);
    view->passwordEditButton()->setEnabled(!editable);
}

void ORVIdentityDetailsStep::setEditingInfoSection(bool editing)
{
    if (m_editingInfoSection == editing)
        return;
    m_editingInfoSection = editing;
    setAccountInfoSectionEditable(editing);
}

void ORVIdentityDetailsStep::setEditingChallengeQuestionSection(bool editing)
{
    if (m_editingChallengeQuestionSection == editing)
        return;
    m_editingChallengeQuestionSection = editing;
    setChallengeQuestionSectionEditable(editing);
}

void ORVIdentityDetailsStep::setEditingPasswordSection(bool editing)
{
    if (m_editingPasswordSection == editing)
        return;
    m_editingPasswordSection = editing;
    setPasswordSectionEditable(editing);
}

void ORVIdentityDetailsStep::finishedUpdatingChallengeQuestionSection(bool success)
{
    if (!success)
        return;
    detailsView()->challengeQuestionEditButton()->setText(text("Change"));
    setEditingChallengeQuestionSection(false);
}

void ORVIdentityDetailsStep::finishedUpdatingPasswordSection(bool success)
{
    if (!success)
        return;
    detailsView()->passwordEditButton()->setText(text("Change"));
    setEditingPasswordSection(false);
}

void ORVIdentityDetailsStep::finishedUpdatingInfoSection(bool success)
{
    if (!success)
        return;
    detailsView()->infoEditButton()->setText(text("Change"));
    setEditingInfoSection(false);
}

void ORVIdentityDetailsStep::toggleEditInfoButton()
{
    if (m_editingInfoSection) {
        updateAccountInfoIfNecessary();
        return;
    }
    QPushButton* button = detailsView()->infoEditButton();
    button->setText(text("Submit..."));
    setEditingInfoSection(true);
    button->setEnabled(m_accountInfoHasChanges);
    detailsView()->passwordEditButton()->setEnabled(!m_editingInfoSection);
    detailsView()->challengeQuestionEditButton()->setEnabled(!m_editingInfoSection);
}

void ORVIdentityDetailsStep::toggleEditPasswordButton()
{
    if (m_editingPasswordSection) {
        updateAccountInfoIfNecessary();
        return;
    }
    QPushButton* button = detailsView()->passwordEditButton();
    button->setText(text("Submit..."));
    setEditingPasswordSection(true);
    // Off until both fields hold the same new password.
    button->setEnabled(m_canSubmitChangePassword);
    detailsView()->infoEditButton()->setEnabled(!m_editingPasswordSection);
    detailsView()->challengeQuestionEditButton()->setEnabled(!m_editingPasswordSection);
}

void ORVIdentityDetailsStep::toggleEditChallengeQuestionButton()
{
    if (m_editingChallengeQuestionSection) {
        updateAccountInfoIfNecessary();
        return;
    }
    QPushButton* button = detailsView()->challengeQuestionEditButton();
    button->setText(text("Submit..."));
    setEditingChallengeQuestionSection(true);
    button->setEnabled(m_accountInfoHasChanges);
}

void ORVIdentityDetailsStep::controlTextDidChange(QWidget* field)
{
    ORVIdentityDetailsView* view = detailsView();
    m_accountInfoHasChanges = true;
    const auto* edited = qobject_cast<QLineEdit*>(field);
    const QString typed = edited ? edited->text() : QString();
    if (field == view->loginTextField())
        m_accountInfo.login = typed;
    else if (field == view->firstNameTextField())
        m_accountInfo.firstName = typed;
    else if (field == view->lastNameTextField())
        m_accountInfo.lastName = typed;
    else if (field == view->emailTextField())
        m_accountInfo.email = typed;
    else if (field == view->passwordTextField())
        m_accountInfo.changedPassword = typed;
    else if (field == view->confirmPasswordTextField())
        m_accountInfo.confirmedChangedPassword = typed;
    else if (field == view->challengeQuestionAnswerTextField())
        m_accountInfo.challengeQuestionAnswer = typed;
    if (field == view->loginTextField() || field == view->firstNameTextField() || field == view->lastNameTextField()
        || field == view->emailTextField())
        view->infoEditButton()->setEnabled(true);
    if (field == view->challengeQuestionAnswerTextField())
        m_canSubmitChallengeQuestionInfo = !typed.isEmpty() && !m_accountInfo.challengeQuestion.isEmpty();
    view->challengeQuestionEditButton()->setEnabled(m_canSubmitChallengeQuestionInfo);
    const QString password = view->passwordTextField()->text();
    m_canSubmitChangePassword = !password.isEmpty() && password == view->confirmPasswordTextField()->text();
    view->passwordEditButton()->setEnabled(m_canSubmitChangePassword);
}

void ORVIdentityDetailsStep::challengeQuestionPopUpChanged()
{
    ORVIdentityDetailsView* view = detailsView();
    m_accountInfoHasChanges = true;
    m_accountInfo.challengeQuestion = view->challengeQuestionPopUpButton()->currentText();
    m_canSubmitChallengeQuestionInfo = !view->challengeQuestionAnswerTextField()->text().isEmpty();
    view->challengeQuestionEditButton()->setEnabled(m_canSubmitChallengeQuestionInfo);
}

void ORVIdentityDetailsStep::discardChanges()
{
    ORVIdentityDetailsView* view = detailsView();
    for (QPushButton* button : {view->infoEditButton(), view->passwordEditButton(), view->challengeQuestionEditButton()}) {
        button->setText(text("Change"));
        button->setEnabled(true);
    }
    m_accountInfo = m_originalAccountInfo;
    setEditingInfoSection(false);
    setEditingPasswordSection(false);
    setEditingChallengeQuestionSection(false);
    m_accountInfoHasChanges = false;
    m_canSubmitChangePassword = false;
    m_canSubmitChallengeQuestionInfo = false;
    showAccountInfo();
}

// ---- Submitting ----

void ORVIdentityDetailsStep::updateAccountInfoIfNecessary()
{
    if (!m_accountInfoHasChanges)
        return;
    ORVIdentityStepSupport::showProgress(*this, text("Submitting Changes..."));
    m_passwordWindowController = std::make_unique<ORVIdentityPasswordWindowController>();
    QWidget* window = mainView() ? mainView()->window() : nullptr;
    const QPointer<ORVIdentityDetailsStep> self(this);
    m_passwordWindowController->beginSheetModalForWindow(window, [self](int returnCode, const QString& password) {
        if (!self)
            return;
        if (returnCode == 1 && !password.isEmpty()) {
            self->submitChanges(password);
            return;
        }
        self->progressItem()->removeFromIndicator();
    });
}

void ORVIdentityDetailsStep::submitChanges(const QString& currentPassword)
{
    const auto session = this->session();
    if (!session)
        return;
    const ORVCAuthenticationAccountChanges changes = m_accountInfo.changesSince(m_originalAccountInfo, currentPassword);
    ORVIdentityService::fetchStoredToken(
        *session, nullptr, this, [this, changes, currentPassword](const ORVIdentityService::TokenRef& token, const orv::Error& error) {
            if (!token || !error.isNull()) {
                progressItem()->removeFromIndicator();
                ORVIdentityStepSupport::showError(*this, error);
                return;
            }
            startOperation(ORVIdentityService::makeUpdateOperation(changes, token),
                           [changes, token, currentPassword](ORVMAssistantStep* step, const std::shared_ptr<orv::Operation>& operation,
                                                             bool finished) {
                               if (!finished) {
                                   step->progressItem()->removeFromIndicator();
                                   return;
                               }
                               static_cast<ORVIdentityDetailsStep*>(step)->updateAnswered(operation, changes, token, currentPassword);
                           });
        });
}

void ORVIdentityDetailsStep::updateAnswered(const std::shared_ptr<orv::Operation>& operation,
                                            const ORVCAuthenticationAccountChanges& changes,
                                            const std::shared_ptr<ORVCAuthenticationToken>& token, const QString& currentPassword)
{
    const auto session = this->session();
    const ORVIdentityService::Outcome outcome = ORVIdentityService::outcome(operation);
    if (!session || !outcome.successful) {
        const QPointer<ORVIdentityDetailsStep> self(this);
        ORVIdentityStepSupport::showError(*this, outcome.error, [self] {
            if (self)
                self->progressItem()->removeFromIndicator();
        });
        return;
    }
    const bool passwordSection = !m_editingChallengeQuestionSection && !m_editingInfoSection && m_editingPasswordSection;
    finishEditedSection();
    if (passwordSection && !changes.newPassword.isNull()) {
        orv::Error error;
        if (!ORVIdentityService::storePassword(*session, m_accountInfo.login, changes.newPassword, &error))
            ORVIdentityStepSupport::showError(*this, error);
    }
    if (!changes.email.isNull())
        showAlert("Email Address Changed", "You'll need to verify your new email address before it takes effect.");
    if (changes.login.isNull()) {
        ORVIdentityService::setSessionToken(*session, token);
        fetchInfoFromServerWithToken(token);
        return;
    }
    signInAgainAndReload(changes.login, currentPassword);
}

void ORVIdentityDetailsStep::finishEditedSection()
{
    if (m_editingChallengeQuestionSection)
        finishedUpdatingChallengeQuestionSection(true);
    else if (m_editingInfoSection)
        finishedUpdatingInfoSection(true);
    else if (m_editingPasswordSection)
        finishedUpdatingPasswordSection(true);
    else
        qCInfo(orvApplicationLog) << "We finished editing, but we didn't find a section. This shouldn't happen!";
}

void ORVIdentityDetailsStep::signInAgainAndReload(const QString& login, const QString& currentPassword)
{
    const auto session = this->session();
    if (!session)
        return;
    ORVIdentityService::reset(*session, true);
    ORVIdentityService::fetchTokenForUser(*session, login, currentPassword, nullptr, this,
                                          [this](const ORVIdentityService::TokenRef& token, const orv::Error& error) {
                                              const auto current = this->session();
                                              if (!current)
                                                  return;
                                              if (!token || !error.isNull()) {
                                                  progressItem()->removeFromIndicator();
                                                  ORVIdentityStepSupport::showError(*this, error);
                                                  return;
                                              }
                                              ORVIdentityService::setSessionToken(*current, token);
                                              fetchInfoFromServerWithToken(token);
                                          });
}

// ---- Leaving ----

void ORVIdentityDetailsStep::showAlert(const char* message, const char* informative, std::function<void()> dismissed)
{
    ORVMAlert alert = ORVMAlert::make(text(message));
    alert.informativeText = text(informative);
    alert.style = ORVMAlert::Style::Informational;
    QWidget* window = mainView() ? mainView()->window() : nullptr;
    ORVOnlineBankingModule::environment().sheetPresenter().presentAlert(window, alert, [dismissed = std::move(dismissed)](int) {
        if (dismissed)
            dismissed();
    });
}

bool ORVIdentityDetailsStep::refuseLeavingWhileEditing()
{
    if (!m_editingInfoSection && !m_editingPasswordSection && !m_editingChallengeQuestionSection)
        return false;
    showAlert("Edits In Progress", "Please submit or cancel your edits before leaving the Tallora ID Manager.");
    return true;
}

void ORVIdentityDetailsStep::done()
{
    if (refuseLeavingWhileEditing())
        return;
    ORVIdentityStepSupport::advance(*this, ORVIdentityTransitions::done);
}

void ORVIdentityDetailsStep::logout()
{
    if (refuseLeavingWhileEditing())
        return;
    if (const auto session = this->session())
        ORVIdentityService::reset(*session, true);
    ORVIdentityStepSupport::advance(*this, ORVIdentityTransitions::done);
}
