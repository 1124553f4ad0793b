#include "OnlineBanking/Controllers/ORVAccountOFXLoginStep.h"

#include "OnlineBanking/Controllers/ORVAccountSetupTransitions.h"
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Public/ORVAssistantScreenPlaceholders.h"
#include "OnlineBanking/Views/ORVAccountOFXLoginView.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

QString ofxLoginText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

const QString ofxUserField = QStringLiteral("ofxUserId");
const QString ofxPasswordField = QStringLiteral("ofxPassword");
const QString ofxAccountNumberField = QStringLiteral("ofxAccountNumber");
const QString ofxRoutingNumberField = QStringLiteral("ofxRoutingNumber");
const QString ofxNewPasswordField = QStringLiteral("ofxNewPassword");
const QString ofxRepeatPasswordField = QStringLiteral("ofxRepeatPassword");
const QString ofxAccountTypeField = QStringLiteral("ofxAccountType");
constexpr int ofxFieldCharacters = 15;

} // namespace

ORVAccountOFXLoginStep::ORVAccountOFXLoginStep(const QVariantMap& params) : ORVAccountSetupFormStep(params, placeholderIdentifier)
{
    addAction(ORVOnlineBankingActions::performLogin, [this](QObject*) {
        if (m_form == Form::PasswordChange)
            performPasswordChange();
        else if (m_verify)
            performVerifyCredentials();
        else
            performLogin();
    });
}

ORVAccountOFXLoginStep::~ORVAccountOFXLoginStep() = default;

QStringList ORVAccountOFXLoginStep::bankAccountTypes()
{
    return {QStringLiteral("Checking"), QStringLiteral("Savings"), QStringLiteral("Money Market"), QStringLiteral("Line of Credit")};
}

ORVAccountOFXSignIn::AccountKind ORVAccountOFXLoginStep::extendedAuthAccountType() const
{
    if (m_verify && m_storedAccountKind)
        return *m_storedAccountKind;
    return m_sources.isEmpty() ? ORVAccountOFXSignIn::NoAccountKind
                               : ORVAccountOFXSignIn::accountKindForSourceType(m_sources.last()->sourceType());
}

void ORVAccountOFXLoginStep::advanceIntoStepWithData(const QVariant& data)
{
    const auto session = this->session();
    m_sources = session ? orvSessionSelectedSources(*session) : ORVAccountSourceInfoList();
    m_texts = m_sources.isEmpty() ? ORVAccountOFXSignIn::ConnectionTexts() : ORVAccountOFXSignIn::connectionTexts(*m_sources.last());
    m_verify = session && ORVAccountOFXSignIn::shouldVerifyCredentials(*session);
    m_storedAccountKind = m_verify ? ORVAccountOFXSignIn::storedAccountKind(*session) : std::nullopt;
    // Verifying an existing connection needs no account fields, whatever the keyboard says.
    m_requiresExtendedAuth = !m_verify
        && (m_texts.accountInfoUnsupported || ORVOnlineBankingModule::environment().keyboardModifiers().testFlag(Qt::AltModifier));
    ORVMAssistantStep::advanceIntoStepWithData(data);
}

QString ORVAccountOFXLoginStep::loginScreenMainText(const ORVAccountOFXSignIn::ConnectionTexts& texts, QUrl* link)
{
    const QString lead = ofxLoginText("Many financial institutions require you to enroll in a separate service in order to directly "
                                      "download your transactions, and some charge a fee. If you are uncertain about your bank's "
                                      "services or need to obtain your login details, ");
    const bool phone = !texts.registrationPhone.isEmpty();
    const bool url = texts.registrationURL.isValid();
    if (link)
        *link = url ? texts.registrationURL : QUrl();
    QString text;
    if (phone && url)
        text = lead + QStringLiteral("call %1 or visit their website at ").arg(texts.registrationPhone);
    else if (phone)
        text = lead + QStringLiteral("call %1.").arg(texts.registrationPhone);
    else if (url)
        text = lead + ofxLoginText("visit their website at ");
    else
        text = lead + ofxLoginText("please contact your bank.");
    // An address that is no web address is shown as it stands, never as a link.
    if (!url && !texts.registrationText.isEmpty())
        text += QLatin1Char(' ') + texts.registrationText;
    return text;
}

void ORVAccountOFXLoginStep::didLoadScreen()
{
    placeFormInScreen();
    ORVMAssistantStep::didLoadScreen();
    connect(loginView(), &ORVAccountOFXLoginView::fieldEdited, this, [this] { updateScreen(); });
    connect(loginView(), &ORVAccountOFXLoginView::linkActivated, this,
            [](const QUrl& url) { ORVOnlineBankingModule::openOutsideAddress(url); });
    m_errorMessage.clear();
    loadLoginScreen();
    updateScreen();
}

QString ORVAccountOFXLoginStep::siteName() const
{
    const auto session = this->session();
    return session ? orvSessionSiteDataName(*session) : QString();
}

void ORVAccountOFXLoginStep::setDefaultButton(const QString& title)
{
    if (!hasScreen())
        return;
    for (QPushButton* button : screen()->buttons())
        if (button->isDefault())
            button->setText(title);
}

void ORVAccountOFXLoginStep::loadLoginScreen()
{
    m_form = Form::SignIn;
    ORVAccountOFXLoginView* view = loginView();
    if (hasScreen())
        screen()->setTitle(QStringLiteral("Sign in to %1").arg(siteName()));
    QUrl link;
    const QString text = loginScreenMainText(m_texts, &link);
    view->setMainText(text, link);
    view->clearForm();
    view->setErrorLine(m_errorMessage);
    const QString userLabel = m_texts.usernameLabel.isEmpty() ? ofxLoginText("User ID") : m_texts.usernameLabel;
    const QString passwordLabel = m_texts.passwordLabel.isEmpty() ? ofxLoginText("Password") : m_texts.passwordLabel;
    QLineEdit* user = view->addTextRow(userLabel, ofxFieldCharacters, false, ofxUserField);
    QLineEdit* password = view->addTextRow(passwordLabel, ofxFieldCharacters, true, ofxPasswordField);
    QWidget::setTabOrder(user, password);
    if (m_requiresExtendedAuth) {
        const ORVAccountOFXSignIn::AccountKind kind = extendedAuthAccountType();
        if (kind == ORVAccountOFXSignIn::BankAccountKind) {
            QComboBox* type = view->addPopupRow(ofxLoginText("Account Type"), ofxFieldCharacters, bankAccountTypes(), ofxAccountTypeField);
            QLineEdit* number = view->addTextRow(ofxLoginText("Account Number"), ofxFieldCharacters, false, ofxAccountNumberField);
            QLineEdit* routing = view->addTextRow(ofxLoginText("Routing Number"), ofxFieldCharacters, false, ofxRoutingNumberField);
            QWidget::setTabOrder(password, type);
            QWidget::setTabOrder(type, number);
            QWidget::setTabOrder(number, routing);
        } else if (kind == ORVAccountOFXSignIn::CreditCardAccountKind || kind == ORVAccountOFXSignIn::InvestmentAccountKind) {
            QLineEdit* number = view->addTextRow(ofxLoginText("Account Number"), ofxFieldCharacters, false, ofxAccountNumberField);
            QWidget::setTabOrder(password, number);
        }
    }
    setDefaultButton(ofxLoginText("Sign in"));
    QMetaObject::invokeMethod(
        user, [user] { user->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

void ORVAccountOFXLoginStep::loadPasswordChangeScreen()
{
    m_form = Form::PasswordChange;
    ORVAccountOFXLoginView* view = loginView();
    if (hasScreen())
        screen()->setTitle(QStringLiteral("Change password for %1").arg(siteName()));
    view->setMainText(ofxLoginText("This financial institution is requesting that you change your password before proceeding."));
    view->clearForm();
    view->setErrorLine(m_errorMessage);
    const QString passwordLabel = m_texts.passwordLabel.isEmpty() ? ofxLoginText("Password") : m_texts.passwordLabel;
    QLineEdit* first = view->addTextRow(QStringLiteral("New %1").arg(passwordLabel), ofxFieldCharacters, true, ofxNewPasswordField);
    QLineEdit* second =
        view->addTextRow(QStringLiteral("Re-enter New %1").arg(passwordLabel), ofxFieldCharacters, true, ofxRepeatPasswordField);
    QWidget::setTabOrder(first, second);
    setDefaultButton(ofxLoginText("Change Password"));
    QMetaObject::invokeMethod(
        first, [first] { first->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

QString ORVAccountOFXLoginStep::fieldText(const QString& name) const
{
    auto* self = const_cast<ORVAccountOFXLoginStep*>(this);
    const QLineEdit* editor = self->m_placedForm.hasView() ? self->loginView()->field(name) : nullptr;
    return editor ? editor->text() : QString();
}

void ORVAccountOFXLoginStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    if (!hasScreen() || !m_placedForm.hasView())
        return;
    bool enabled = false;
    if (m_form == Form::PasswordChange) {
        enabled = true; // an empty or different repetition is answered in words
    } else {
        enabled = !fieldText(ofxUserField).isEmpty() && !fieldText(ofxPasswordField).isEmpty();
        if (enabled && m_requiresExtendedAuth) {
            const ORVAccountOFXSignIn::AccountKind kind = extendedAuthAccountType();
            if (kind == ORVAccountOFXSignIn::BankAccountKind)
                enabled = !fieldText(ofxAccountNumberField).isEmpty() && !fieldText(ofxRoutingNumberField).isEmpty();
            else if (kind == ORVAccountOFXSignIn::CreditCardAccountKind || kind == ORVAccountOFXSignIn::InvestmentAccountKind)
                enabled = !fieldText(ofxAccountNumberField).isEmpty();
        }
    }
    for (QPushButton* button : screen()->buttons())
        if (button->isDefault())
            button->setEnabled(enabled);
}

void ORVAccountOFXLoginStep::performLogin()
{
    const auto session = this->session();
    if (!session || m_sources.isEmpty())
        return;
    m_credentials = ORVAccountOFXSignIn::credentials(*session, fieldText(ofxUserField), fieldText(ofxPasswordField));
    m_probe = {};
    if (m_requiresExtendedAuth) {
        m_probe.kind = extendedAuthAccountType();
        m_probe.accountNumber = fieldText(ofxAccountNumberField).trimmed();
        m_probe.routingNumber = fieldText(ofxRoutingNumberField).trimmed();
        if (const auto* type = m_placedForm.hasView() ? loginView()->findChild<QComboBox*>(ofxAccountTypeField) : nullptr)
            m_probe.bankAccountType = type->currentIndex() + 1;
        if (m_probe.kind == ORVAccountOFXSignIn::LoanAccountKind)
            m_probe.kind = ORVAccountOFXSignIn::NoAccountKind; // a loan is found among all accounts
    }
    retrieveAccounts();
}

void ORVAccountOFXLoginStep::retrieveAccounts()
{
    const ORVFProgressItemRef item = progressItem();
    item->setMessage(ofxLoginText("Searching for accounts..."));
    displayProgressItem(item);
    startOperation(ORVAccountOFXSignIn::makeAccountSearch(m_credentials, *m_sources.last(), m_probe),
                   [](ORVMAssistantStep* step, const std::shared_ptr<orv::Operation>& operation, bool finished) {
                       step->progressItem()->removeFromIndicator();
                       if (finished)
                           static_cast<ORVAccountOFXLoginStep*>(step)->accountSearchDidFinish(operation);
                   });
}

void ORVAccountOFXLoginStep::showErrorSheet(const orv::Error& error, const char* description)
{
    if (ORVMAssistantWindowController* controller = windowController())
        controller->displayError(orv::Error::make(error.domain(), error.code(), ofxLoginText(description)), {});
}

void ORVAccountOFXLoginStep::accountSearchDidFinish(const std::shared_ptr<orv::Operation>& operation)
{
    const auto session = this->session();
    if (!session)
        return;
    const ORVAccountOFXSignIn::Answer answer = ORVAccountOFXSignIn::answerOf(operation);
    int found = 0;
    if (answer.outcome == ORVAccountOFXSignIn::Outcome::Succeeded) {
        QStringList wanted;
        for (const ORVAccountSourceInfoRef& source : std::as_const(m_sources))
            wanted.append(source->acceptedSourceTypes());
        found = ORVAccountOFXSignIn::storeFoundAccounts(operation, *session, wanted);
    }
    accountSearchAnswered(answer, found);
}

void ORVAccountOFXLoginStep::accountSearchAnswered(const ORVAccountOFXSignIn::Answer& answer, int foundAccounts)
{
    const auto session = this->session();
    if (!session)
        return;
    if (answer.outcome != ORVAccountOFXSignIn::Outcome::Succeeded) {
        signInNotAccepted(answer);
        return;
    }
    if (foundAccounts > 0 || m_sources.size() > 1) {
        if (session->process())
            session->process()->advanceWithTransition(ORVAccountSetupTransitions::next);
        return;
    }
    const ORVAccountOFXSignIn::AccountKind kind = extendedAuthAccountType();
    if (kind == ORVAccountOFXSignIn::NoAccountKind || kind == ORVAccountOFXSignIn::LoanAccountKind || m_requiresExtendedAuth) {
        // No account fields would help: the form stays as it is.
        m_errorMessage = ofxLoginText("No accounts were found at this institution with these credentials.");
    } else {
        m_requiresExtendedAuth = true;
        m_errorMessage = ofxLoginText("Please provide the requested account information.");
    }
    loadLoginScreen();
    updateScreen();
}

void ORVAccountOFXLoginStep::signInNotAccepted(const ORVAccountOFXSignIn::Answer& answer)
{
    const char* fallback = m_verify ? "An error occurred while attempting to verify your credentials. Please try again."
                                    : "An error occurred while attempting to sign on. Please try again.";
    switch (answer.outcome) {
    case ORVAccountOFXSignIn::Outcome::PasswordChangeRequired:
        m_errorMessage.clear();
        loadPasswordChangeScreen();
        updateScreen();
        return;
    case ORVAccountOFXSignIn::Outcome::Refused:
        m_errorMessage = answer.error.localizedDescription();
        if (m_errorMessage.isEmpty())
            m_errorMessage = ofxLoginText(fallback);
        loadLoginScreen();
        updateScreen();
        return;
    case ORVAccountOFXSignIn::Outcome::Failed:
        m_errorMessage.clear();
        loadLoginScreen();
        updateScreen();
        showErrorSheet(answer.error, fallback);
        return;
    case ORVAccountOFXSignIn::Outcome::Succeeded:
        return;
    }
}

QStringList ORVAccountOFXLoginStep::primaryAccountsForSelectedSite() const
{
    const auto session = this->session();
    return session ? ORVAccountOFXSignIn::primaryAccountsForSelectedSite(*session) : QStringList();
}

void ORVAccountOFXLoginStep::performVerifyCredentials()
{
    const auto session = this->session();
    if (!session || m_sources.isEmpty())
        return;
    m_credentials = ORVAccountOFXSignIn::credentials(*session, fieldText(ofxUserField), fieldText(ofxPasswordField));
    verifyCredentials();
}

void ORVAccountOFXLoginStep::verifyCredentials()
{
    const auto session = this->session();
    if (!session || m_sources.isEmpty() || !m_credentials)
        return;
    const ORVFProgressItemRef item = progressItem();
    item->setMessage(ofxLoginText("Verifying credentials..."));
    displayProgressItem(item);
    startOperation(ORVAccountOFXSignIn::makeCredentialCheck(*session, m_credentials, QString(), *m_sources.last()),
                   [](ORVMAssistantStep* step, const std::shared_ptr<orv::Operation>& operation, bool finished) {
                       step->progressItem()->removeFromIndicator();
                       if (finished)
                           static_cast<ORVAccountOFXLoginStep*>(step)->verificationAnswered(ORVAccountOFXSignIn::answerOf(operation));
                   });
}

void ORVAccountOFXLoginStep::verificationAnswered(const ORVAccountOFXSignIn::Answer& answer)
{
    if (answer.outcome != ORVAccountOFXSignIn::Outcome::Succeeded) {
        signInNotAccepted(answer);
        return;
    }
    refreshVerifiedAccounts();
}

void ORVAccountOFXLoginStep::refreshVerifiedAccounts()
{
    const auto session = this->session();
    if (!session)
        return;
    const ORVFProgressItemRef item = progressItem();
    item->setMessage(ofxLoginText("Verifying credentials..."));
    displayProgressItem(item);
    const QPointer<ORVAccountOFXLoginStep> self(this);
    const std::weak_ptr<ORVMAssistantSession> weakSession = session;
    ORVAccountOFXSignIn::refreshAccounts(*session, primaryAccountsForSelectedSite(), item, [self, weakSession, item] {
        item->removeFromIndicator();
        const auto refreshed = weakSession.lock();
        // The assistant may have been cancelled while the accounts were downloading.
        if (!self || !refreshed || refreshed != self->session() || !refreshed->process())
            return;
        refreshed->process()->advanceWithTransition(ORVAccountSetupTransitions::next);
    });
}

void ORVAccountOFXLoginStep::performPasswordChange()
{
    const QString first = fieldText(ofxNewPasswordField);
    if (first.isEmpty() || first != fieldText(ofxRepeatPasswordField)) {
        m_errorMessage = ofxLoginText("Passwords do not match");
        loadPasswordChangeScreen();
        updateScreen();
        return;
    }
    const auto session = this->session();
    if (!session || m_sources.isEmpty() || !m_credentials)
        return;
    const ORVFProgressItemRef item = progressItem();
    item->setMessage(ofxLoginText("Changing password..."));
    displayProgressItem(item);
    startOperation(ORVAccountOFXSignIn::makeCredentialCheck(*session, m_credentials, first, *m_sources.last()),
                   [](ORVMAssistantStep* step, const std::shared_ptr<orv::Operation>& operation, bool finished) {
                       step->progressItem()->removeFromIndicator();
                       if (finished)
                           static_cast<ORVAccountOFXLoginStep*>(step)->passwordChangeDidFinish(operation);
                   });
}

void ORVAccountOFXLoginStep::passwordChangeDidFinish(const std::shared_ptr<orv::Operation>& operation)
{
    passwordChangeAnswered(ORVAccountOFXSignIn::answerOf(operation));
}

void ORVAccountOFXLoginStep::passwordChangeAnswered(const ORVAccountOFXSignIn::Answer& answer)
{
    switch (answer.outcome) {
    case ORVAccountOFXSignIn::Outcome::Succeeded:
        // The new password is on the credentials now: the request signs on with it.
        if (m_verify)
            verifyCredentials();
        else
            retrieveAccounts();
        return;
    case ORVAccountOFXSignIn::Outcome::PasswordChangeRequired:
    case ORVAccountOFXSignIn::Outcome::Refused:
        m_errorMessage = answer.error.localizedDescription();
        if (answer.fatalSignOn || answer.outcome == ORVAccountOFXSignIn::Outcome::PasswordChangeRequired)
            loadLoginScreen();
        else
            loadPasswordChangeScreen();
        updateScreen();
        return;
    case ORVAccountOFXSignIn::Outcome::Failed:
        m_errorMessage.clear();
        loadPasswordChangeScreen();
        updateScreen();
        showErrorSheet(answer.error, "An error occurred while attempting to change your password. Please try again.");
        return;
    }
}
