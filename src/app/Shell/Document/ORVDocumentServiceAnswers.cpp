// The document's answers to its service operations' questions: service-account tokens, online-banking
// credentials and the cloud-sync document password. Operations ask on their own threads and wait;
// the document answers from its key store or with a sheet on the main thread, never making the main
// thread wait for an operation.
#include "Shell/Document/ORVDocument.h"

#include "Shell/Controllers/ORVAuthenticationWindowController.h"
#include "Shell/Controllers/ORVDocumentPanels.h"
#include "Shell/Document/ORVDocumentRefreshState.h"
#include "Shell/Public/ORVApplicationLogCategory.h"
#include "Shell/Public/ORVDocumentStatus.h"
#include "Shell/Views/ORVShellImages.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSSync.h"
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>

namespace {

QString documentServiceAnswersText(const char* text)
{
    return QCoreApplication::translate("text", text);
}

// Records the error in the status domain (a null error clears it); the status may be reached from any thread.
void documentServiceAnswersRecord(const std::shared_ptr<ORVDocumentStatus>& status, const orv::Error& error, quint32 domain)
{
    if (status)
        status->setErrorForDomain(error.isNull() ? std::nullopt : std::optional<orv::Error>(error), domain);
}

} // namespace

ORVDocumentOFXChallengeResolver::ORVDocumentOFXChallengeResolver(ORVDocument* document) : m_document(document) {}

void ORVDocumentOFXChallengeResolver::providerDidReceiveChallenge(ORVSOFXCredentialProvider&,
                                                                  const std::shared_ptr<ORVSOFXAuthChallenge>& challenge,
                                                                  const QString& accountID, Completion completion)
{
    // The operation's thread must not wait here: the question goes to the main thread.
    const QPointer<ORVDocument> document = m_document;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [document, challenge, accountID, completion] {
            if (!document) {
                completion(ORVSOFXAuthChallengeCancelled, nullptr);
                return;
            }
            document->providerDidReceiveChallenge(challenge, accountID, completion);
        },
        Qt::QueuedConnection);
}

std::shared_ptr<ORVSOFXAuthChallengeResolving> ORVDocument::ofxChallengeResolver() const
{
    return m_ofxChallengeResolver;
}

QWidget* ORVDocument::sheetWindow() const
{
    QWidget* window = windowForSheet();
    if (!window)
        return nullptr;
    // A sheet already up on the window takes the next one over it.
    QWidget* top = window;
    for (bool found = true; found;) {
        found = false;
        const auto children = top->findChildren<QDialog*>(Qt::FindDirectChildrenOnly);
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            QDialog* dialog = *it;
            if (dialog->isVisible() && dialog->isWindow() && dialog->windowModality() == Qt::WindowModal) {
                top = dialog;
                found = true;
                break;
            }
        }
    }
    return top;
}

void ORVDocument::recordStatusError(const orv::Error& error, quint32 domain)
{
    documentServiceAnswersRecord(m_documentStatus, error, domain);
}

void ORVDocument::directAccessOperationRequestsAuthenticationToken(TokenHandler handler)
{
    const auto status = m_documentStatus;
    m_authenticationController->fetchTokenWithDelegate(
        nullptr, [status, handler](ORVSAuthenticationTokenRef token, const orv::Error& error) {
            documentServiceAnswersRecord(status, error, ORVDocumentStatusDomain::serviceAccountSignIn);
            handler(std::move(token), error);
        });
}

void ORVDocument::syncOperationDidFailAuthentication(std::function<void(const QString&)> handler)
{
    const auto status = m_documentStatus;
    m_authenticationController->fetchTokenWithDelegate(
        nullptr, [status, handler](ORVSAuthenticationTokenRef token, const orv::Error& error) {
            documentServiceAnswersRecord(status, error, ORVDocumentStatusDomain::serviceAccountSignIn);
            handler(token ? token->tokenString() : QString());
        });
}

void ORVDocument::providerDidReceiveChallenge(const std::shared_ptr<ORVSOFXAuthChallenge>& challenge, const QString& accountID,
                                              OFXChallengeCompletion completion)
{
    if (QThread::currentThread() != thread()) {
        const QPointer<ORVDocument> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, challenge, accountID, completion] {
                if (self)
                    self->providerDidReceiveChallenge(challenge, accountID, completion);
                else
                    completion(ORVSOFXAuthChallengeCancelled, nullptr);
            },
            Qt::QueuedConnection);
        return;
    }
    QString accountName;
    QString clientUID;
    if (const auto context = m_accountingContext) {
        context->performBlockAndWait([&] {
            if (const auto account = context->accountBaseForId(accountID))
                accountName = account->name();
        });
    }
    if (m_accountingDataStore)
        clientUID = m_accountingDataStore->uniqueID();
    // Credentials the key store holds answer a first question without asking; after a refused
    // sign-on the user is always asked.
    if (const auto keys = keyStore()) {
        const ORVCOFXUserCredentialsRef stored = credentialsForAccount(*keys, accountID, challenge->url());
        if (stored && challenge->previousFailureCount() == 0) {
            completion(ORVSOFXAuthChallengeUseCredential, stored);
            return;
        }
    }
    auto* prompt = new ORVAuthenticationWindowController(this);
    prompt->setSheetPresenter(&m_environment.sheetPresenter());
    prompt->setMessageText(
        documentServiceAnswersText("Please verify your online banking credentials for the account \"%1\".").arg(accountName));
    prompt->setUsernameLabel(documentServiceAnswersText("Username"));
    prompt->setPasswordLabel(documentServiceAnswersText("Password"));
    // Each answer is handled as the first: the download may ask again after a refused sign-on.
    prompt->beginModalForWindow(sheetWindow(), [completion, clientUID](int response, ORVAuthenticationWindowController& controller) {
        if (response == NSAlertFirstButtonReturn) {
            auto credentials = std::make_shared<ORVCOFXUserCredentials>(controller.username(), controller.password());
            credentials->setClientuid(clientUID);
            completion(ORVSOFXAuthChallengeUseCredential, credentials);
        } else {
            completion(ORVSOFXAuthChallengeCancelled, nullptr);
        }
        controller.deleteLater();
    });
    if (prompt->alert())
        emit credentialsSheetShown(prompt->alert());
}

void ORVDocument::syncOperationPasswordForDocument(const QString& syncDocumentID, quint64 failedAttempts,
                                                   std::function<void(const QString&)> handler)
{
    const auto keys = keyStore();
    const QString stored = keys ? syncedDocumentPasswordForID(*keys, syncDocumentID) : QString();
    if (failedAttempts == 0 && !stored.isEmpty()) {
        handler(stored);
        return;
    }
    const bool failedStored = !stored.isEmpty();
    const QPointer<ORVDocument> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, syncDocumentID, failedStored, handler] {
            if (!self) {
                handler(QString());
                return;
            }
            auto* prompt = new ORVAuthenticationWindowController(self);
            prompt->setSheetPresenter(&self->m_environment.sheetPresenter());
            prompt->setUsernameHidden(true);
            prompt->setPasswordLabel(QStringLiteral("Password"));
            prompt->setIcon(ORVShellImages::syncDocumentLockedImage());
            if (failedStored) {
                prompt->setMessageText(documentServiceAnswersText("Incorrect Cloud Sync Document Password"));
                prompt->setInformativeText(
                    documentServiceAnswersText("Please enter the password for your Cloud Sync Document. This is the same "
                                               "password used to encrypt your document when you first set up Cloud Sync."));
            } else {
                prompt->setMessageText(documentServiceAnswersText("Please enter the password for your Cloud Sync Document."));
                prompt->setInformativeText(documentServiceAnswersText(
                    "This is the same password used to encrypt your document when you first set up Cloud Sync."));
            }
            prompt->beginModalForWindow(
                self->sheetWindow(), [self, syncDocumentID, handler](int response, ORVAuthenticationWindowController& controller) {
                    QString password;
                    if (response == NSAlertFirstButtonReturn) {
                        password = controller.password();
                        if (!password.isEmpty() && self) {
                            orv::Error error;
                            const auto keys = self->keyStore();
                            if (!keys || !setSyncedDocumentPassword(*keys, password, syncDocumentID, &error)) {
                                qCWarning(orvApplicationLog, "Error setting sync password: %s", qPrintable(error.localizedDescription()));
                                self->presentSyncPasswordStoringFailure(error);
                            }
                        }
                    }
                    // What the user entered goes to the sync whether or not it could be stored.
                    handler(password);
                    controller.deleteLater();
                });
            if (prompt->alert())
                emit self->credentialsSheetShown(prompt->alert());
        },
        Qt::QueuedConnection);
}

void ORVDocument::presentSyncPasswordStoringFailure(const orv::Error& error)
{
    const QString informative = error.isNull()
        ? documentServiceAnswersText("The document's key store is not available. You will be asked for the "
                                     "password at the next sync.")
        : error.localizedDescription();
    ORVDocumentPanels::presentError(m_environment, sheetWindow(), documentServiceAnswersText("The Cloud Sync password could not be saved."),
                                    informative);
}
