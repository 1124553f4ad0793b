/*
 * Answers the credential questions of a document's service operations, from the key store in the
 * document's package where it can and otherwise through a sheet. openKeyStore publishes the store
 * under a mutex, hands it to the sign-in controller and ties its change notification to the
 * document's change count; closeKeyStore takes all three back. An OFX challenge comes in through
 * the resolver, is posted to the main thread and ends in the completion with stored credentials,
 * typed ones or a cancellation. A sync password is looked up on the asking thread, and a sheet is
 * queued to the document's thread when the lookup does not settle it. Deferred work holds the
 * document through a QPointer, because it may run after the document has gone.
 */
#include "Shell/Document/ORVDocumentCredentials.h"

#include "Shell/Application/ORVApplicationDelegate.h"
#include "Shell/Controllers/ORVAuthenticationWindowController.h"
#include "Shell/Controllers/ORVDocumentPanels.h"
#include "Shell/Document/ORVDocument.h"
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
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

const QString ORVDocumentCredentialsKeyStoreFileName = QStringLiteral("Keys");

// The English literal is also the lookup key, under the context "text". Qt returns it unchanged
// when no translation is found, so rewording a literal detaches it from its translation.
QString documentCredentialsText(const char* text)
{
    return QCoreApplication::translate("text", text);
}

// Records the error in the status domain (a null error clears it); the status may be reached from any thread.
void documentCredentialsRecord(const std::shared_ptr<ORVDocumentStatus>& status, const orv::Error& error, quint32 domain)
{
    // A missing status object is tolerated: nothing is recorded, and the callers still answer
    // their handlers. Writing nullopt after a successful fetch is what removes an earlier sign-in
    // error from the domain.
    if (status)
        status->setErrorForDomain(error.isNull() ? std::nullopt : std::optional<orv::Error>(error), domain);
}

} // namespace

// The document is held by reference, so this object must not outlive it. The sign-in controller is
// made at once from the document's settings; openKeyStore later gives its store to that existing
// controller.
ORVDocumentCredentials::ORVDocumentCredentials(ORVDocument& document)
    : m_document(document),
      m_authenticationController(ORVApplicationDelegate::makeNewAuthenticationController(document.environment().userDefaults())),
      m_ofxChallengeResolver(std::make_shared<ORVDocumentOFXChallengeResolver>(&document))
{
}

ORVDocumentCredentials::~ORVDocumentCredentials()
{
    // The members are still alive here, so the observer is removed and the sign-in controller lets
    // go of the store before they are destroyed. Does nothing when the store is already closed.
    closeKeyStore();
}

void ORVDocumentCredentials::followSettings(const orv::UserDefaults& userDefaults)
{
    // A replacement controller would not have the store that openKeyStore gave to the current one,
    // so the exchange is skipped while a store is open. Whoever already holds the earlier
    // controller's shared pointer keeps that one.
    if (!keyStore())
        m_authenticationController = ORVApplicationDelegate::makeNewAuthenticationController(userDefaults);
}

// ---- The key store ----

std::shared_ptr<ORVFEncryptedStore> ORVDocumentCredentials::keyStore() const
{
    // The caller gets its own shared pointer, copied under the lock, so the store object stays
    // alive for it even if closeKeyStore empties the member a moment later.
    std::lock_guard guard(m_keyStoreLock);
    return m_keyStore;
}

// Returns true only when a store was opened and published. A null data store, an empty package URL
// or a read-only document without a key file gives false and leaves the error untouched, so an
// unset error does not mean success.
bool ORVDocumentCredentials::openKeyStore(const std::shared_ptr<ORVCAccountingDataStore>& store, orv::Error* error)
{
    if (!store)
        return false;
    // The working copy comes first, so that keys are written beside the data being edited; the
    // document's own URL is used when there is no working copy. With a working copy at /tmp/Home,
    // the path below becomes /tmp/Home/Keys.
    const QUrl package = !store->workingDocumentURL().isEmpty() ? store->workingDocumentURL() : store->documentURL();
    if (package.isEmpty())
        return false;
    const QString path = QDir(package.toLocalFile()).filePath(ORVDocumentCredentialsKeyStoreFileName);
    // A document opened read-only has no working copy: its key store is read from the package,
    // never made there.
    if (store->readonly() && !QFileInfo::exists(path))
        return false;
    bool created = false;
    const auto keys = ORVFEncryptedStore::openStoreWithFileAtURL(
        QUrl::fromLocalFile(path), ORVFEncryptedStore::documentPassword(m_document.environment().userDefaults()), &created, error);
    if (!keys) {
        qCWarning(orvApplicationLog, "The document's key store could not be opened: %s",
                  qPrintable(error ? error->localizedDescription() : QString()));
        return false;
    }
    {
        // Published after opening has succeeded, so other threads do not see a store that is still
        // being opened. The lock covers just the assignment, not the slower opening.
        std::lock_guard guard(m_keyStoreLock);
        m_keyStore = keys;
    }
    m_authenticationController->setCredentialStore(keys);
    // Credentials stored or changed (by this document's sign-ins and downloads, or by another
    // program) are changes of the document.
    const QPointer<ORVDocument> document(&m_document);
    // The store is both the observed sender and the owner of the observer. The first keeps changes
    // in other stores from marking this document; the second lets closeKeyStore remove the
    // observer by the same pointer.
    orv::NotificationCenter::defaultCenter().addObserver(
        ORVFEncryptedStoreDidChangeNotification, keys.get(),
        [document](const orv::Notification&) {
            // The document is touched on the main thread alone. A notification delivered there
            // marks the document before it returns; one from a worker thread is queued, and the
            // QPointer is tested when the queued call runs.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [document] {
                    if (document)
                        document->updateChangeCount(ORVDocument::ChangeKind::Done);
                },
                QThread::currentThread() == QCoreApplication::instance()->thread() ? Qt::DirectConnection : Qt::QueuedConnection);
        },
        keys.get());
    return true;
}

void ORVDocumentCredentials::closeKeyStore()
{
    std::shared_ptr<ORVFEncryptedStore> keys;
    {
        // The member is emptied first, under the lock, so that keyStore() already returns null
        // while the closing runs unlocked. A second call finds nothing and returns, which lets the
        // destructor follow an explicit close.
        std::lock_guard guard(m_keyStoreLock);
        keys = std::move(m_keyStore);
        m_keyStore.reset();
    }
    if (!keys)
        return;
    // Observers go before the store is closed, so that a change announced during closing no longer
    // counts as an edit of the document.
    orv::NotificationCenter::defaultCenter().removeObserversOwnedBy(keys.get());
    orv::Error error;
    // A failed close is logged and not reported to the caller. The member is already empty by
    // then, and the sign-in controller still drops the store below.
    if (!ORVFEncryptedStore::closeStore(keys, false, &error))
        qCWarning(orvApplicationLog, "The document's key store could not be closed: %s", qPrintable(error.localizedDescription()));
    if (m_authenticationController)
        m_authenticationController->setCredentialStore(nullptr);
}

// ---- The answers ----

QWidget* ORVDocumentCredentials::sheetWindow() const
{
    QWidget* window = m_document.windowForSheet();
    if (!window)
        return nullptr;
    // A sheet already up on the window takes the next one over it.
    QWidget* top = window;
    // Each pass climbs one sheet. With sheet A on the window and sheet B on A, the first pass sets
    // top to A, the second to B, and the third finds nothing and ends the loop.
    for (bool found = true; found;) {
        found = false;
        const auto children = top->findChildren<QDialog*>(Qt::FindDirectChildrenOnly);
        // Walked backwards, so that among several open sheets on one parent the last in the child
        // list wins.
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            QDialog* dialog = *it;
            // Hidden dialogs, embedded ones and those that are not window modal do not count as
            // sheets, and a new sheet must not be attached to them.
            if (dialog->isVisible() && dialog->isWindow() && dialog->windowModality() == Qt::WindowModal) {
                top = dialog;
                found = true;
                break;
            }
        }
    }
    return top;
}

void ORVDocumentCredentials::directAccessOperationRequestsAuthenticationToken(TokenHandler handler)
{
    // The callback keeps the status object and not this object, so an answer that arrives after
    // the document has closed touches nothing that is gone.
    const auto status = m_document.documentStatus();
    m_authenticationController->fetchTokenWithDelegate(
        nullptr, [status, handler](ORVSAuthenticationTokenRef token, const orv::Error& error) {
            // Recorded before the handler runs, so the status is already up to date when the
            // operation continues.
            documentCredentialsRecord(status, error, ORVDocumentStatusDomain::serviceAccountSignIn);
            handler(std::move(token), error);
        });
}

void ORVDocumentCredentials::syncOperationDidFailAuthentication(std::function<void(const QString&)> handler)
{
    const auto status = m_document.documentStatus();
    m_authenticationController->fetchTokenWithDelegate(
        nullptr, [status, handler](ORVSAuthenticationTokenRef token, const orv::Error& error) {
            documentCredentialsRecord(status, error, ORVDocumentStatusDomain::serviceAccountSignIn);
            // The asker gets text only: a null string stands for "no token", and the reason is
            // left in the status.
            handler(token ? token->tokenString() : QString());
        });
}

void ORVDocumentCredentials::providerDidReceiveChallenge(const std::shared_ptr<ORVSOFXAuthChallenge>& challenge, const QString& accountID,
                                                         OFXChallengeCompletion completion)
{
    // The code below uses the document, its data and widgets, so a call from another thread posts
    // itself to the document's thread and returns without an answer. The posted call passes this
    // test when it enters again.
    if (QThread::currentThread() != m_document.thread()) {
        const QPointer<ORVDocument> document(&m_document);
        QMetaObject::invokeMethod(
            &m_document,
            [document, challenge, accountID, completion] {
                if (document)
                    document->credentials().providerDidReceiveChallenge(challenge, accountID, completion);
                else
                    completion(ORVSOFXAuthChallengeCancelled, nullptr);
            },
            Qt::QueuedConnection);
        return;
    }
    QString accountName;
    QString clientUID;
    if (const auto context = m_document.accountingContext()) {
        // The account is read on the context's queue while this thread waits, which makes the
        // captured references valid. An unknown ID leaves the name empty, and the prompt then
        // shows empty quotes.
        context->performBlockAndWait([&] {
            if (const auto account = context->accountBaseForId(accountID))
                accountName = account->name();
        });
    }
    if (const auto& store = m_document.m_accountingDataStore)
        clientUID = store->uniqueID();
    // Credentials the key store holds answer a first question without asking; after a refused
    // sign-on the user is always asked.
    if (const auto keys = keyStore()) {
        const ORVCOFXUserCredentialsRef stored = credentialsForAccount(*keys, accountID, challenge->url());
        // With stored credentials, a failure count of 0 completes at once without a sheet. A count
        // of 1 falls through to the sheet, so the pair that was just refused is not sent again.
        if (stored && challenge->previousFailureCount() == 0) {
            completion(ORVSOFXAuthChallengeUseCredential, stored);
            return;
        }
    }
    // The document is the parent, so a prompt that is still open is destroyed with it. After an
    // answer, the callback's deleteLater is what frees it.
    auto* prompt = new ORVAuthenticationWindowController(&m_document);
    prompt->setSheetPresenter(&m_document.environment().sheetPresenter());
    prompt->setMessageText(
        documentCredentialsText("Please verify your online banking credentials for the account \"%1\".").arg(accountName));
    prompt->setUsernameLabel(documentCredentialsText("Username"));
    prompt->setPasswordLabel(documentCredentialsText("Password"));
    // Each answer is handled as the first: the download may ask again after a refused sign-on.
    prompt->beginModalForWindow(sheetWindow(), [completion, clientUID](int response, ORVAuthenticationWindowController& controller) {
        if (response == NSAlertFirstButtonReturn) {
            auto credentials = std::make_shared<ORVCOFXUserCredentials>(controller.username(), controller.password());
            // Copied before the sheet opened, so the callback needs neither the document nor its
            // data store. It is empty when the document had no data store.
            credentials->setClientuid(clientUID);
            completion(ORVSOFXAuthChallengeUseCredential, credentials);
        } else {
            completion(ORVSOFXAuthChallengeCancelled, nullptr);
        }
        // Deletion is deferred because the controller is still in the middle of calling this
        // function.
        controller.deleteLater();
    });
    if (prompt->alert())
        emit m_document.credentialsSheetShown(prompt->alert());
}

void ORVDocumentCredentials::syncOperationPasswordForDocument(const QString& syncDocumentID, quint64 failedAttempts,
                                                              std::function<void(const QString&)> handler)
{
    const auto keys = keyStore();
    const QString stored = keys ? syncedDocumentPasswordForID(*keys, syncDocumentID) : QString();
    // A stored password is answered directly on the asking thread, but only while no attempt has
    // failed.
    if (failedAttempts == 0 && !stored.isEmpty()) {
        handler(stored);
        return;
    }
    // True here means that a stored password exists and an attempt has failed, which selects the
    // "incorrect" wording. With 2 failed attempts but nothing stored it is false, and the neutral
    // wording appears.
    const bool failedStored = !stored.isEmpty();
    const QPointer<ORVDocument> document(&m_document);
    // Queued even when the caller is already on the document's thread, so this method returns
    // before a sheet opens and the asker is not called back from inside its own call.
    QMetaObject::invokeMethod(
        &m_document,
        [document, syncDocumentID, failedStored, handler] {
            if (document)
                document->credentials().askForSyncPassword(syncDocumentID, failedStored, handler);
            else
                handler(QString());
        },
        Qt::QueuedConnection);
}

// Builds widgets, so it must run on the document's thread; syncOperationPasswordForDocument sees
// to that by queuing the call.
void ORVDocumentCredentials::askForSyncPassword(const QString& syncDocumentID, bool failedStored,
                                                std::function<void(const QString&)> handler)
{
    auto* prompt = new ORVAuthenticationWindowController(&m_document);
    prompt->setSheetPresenter(&m_document.environment().sheetPresenter());
    prompt->setUsernameHidden(true);
    prompt->setPasswordLabel(QStringLiteral("Password"));
    prompt->setIcon(ORVShellImages::syncDocumentLockedImage());
    if (failedStored) {
        prompt->setMessageText(documentCredentialsText("Incorrect Cloud Sync Document Password"));
        prompt->setInformativeText(documentCredentialsText("Please enter the password for your Cloud Sync Document. This is the same "
                                                           "password used to encrypt your document when you first set up Cloud Sync."));
    } else {
        prompt->setMessageText(documentCredentialsText("Please enter the password for your Cloud Sync Document."));
        prompt->setInformativeText(
            documentCredentialsText("This is the same password used to encrypt your document when you first set up Cloud Sync."));
    }
    const QPointer<ORVDocument> document(&m_document);
    prompt->beginModalForWindow(
        sheetWindow(), [document, syncDocumentID, handler](int response, ORVAuthenticationWindowController& controller) {
            // Stays null when the user cancels, and the handler receives it like that. An empty
            // entry is passed on as well but not stored.
            QString password;
            if (response == NSAlertFirstButtonReturn) {
                password = controller.password();
                if (!password.isEmpty() && document) {
                    orv::Error error;
                    const auto keys = document->credentials().keyStore();
                    // Without a store the error is still null here, and
                    // presentSyncPasswordStoringFailure then uses its own explanation instead of
                    // the error's description.
                    if (!keys || !setSyncedDocumentPassword(*keys, password, syncDocumentID, &error)) {
                        qCWarning(orvApplicationLog, "Error setting sync password: %s", qPrintable(error.localizedDescription()));
                        document->credentials().presentSyncPasswordStoringFailure(error);
                    }
                }
            }
            // What the user entered goes to the sync whether or not it could be stored.
            handler(password);
            controller.deleteLater();
        });
    if (prompt->alert())
        emit m_document.credentialsSheetShown(prompt->alert());
}

void ORVDocumentCredentials::presentSyncPasswordStoringFailure(const orv::Error& error)
{
    const QString informative = error.isNull()
        ? documentCredentialsText("The document's key store is not available. You will be asked for the "
                                  "password at the next sync.")
        : error.localizedDescription();
    ORVDocumentPanels::presentError(m_document.environment(), sheetWindow(),
                                    documentCredentialsText("The Cloud Sync password could not be saved."), informative);
}

// ---- The OFX operations' delegate ----

ORVDocumentOFXChallengeResolver::ORVDocumentOFXChallengeResolver(ORVDocument* document) : m_document(document) {}

void ORVDocumentOFXChallengeResolver::providerDidReceiveChallenge(ORVSOFXCredentialProvider&,
                                                                  const std::shared_ptr<ORVSOFXAuthChallenge>& challenge,
                                                                  const QString& accountID, Completion completion)
{
    // The operation's thread must not wait here: the question goes to the main thread.
    const QPointer<ORVDocument> document = m_document;
    // The receiver is the application object and not the document, so the posted call still runs
    // after the document has gone and can answer with a cancellation.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [document, challenge, accountID, completion] {
            // Tested on the main thread and not before posting, since the document may be
            // destroyed while the call waits in the queue.
            if (!document) {
                completion(ORVSOFXAuthChallengeCancelled, nullptr);
                return;
            }
            document->credentials().providerDidReceiveChallenge(challenge, accountID, completion);
        },
        Qt::QueuedConnection);
}
