#pragma once
// The document's credentials while it is open: the key store in its package, the sign-in that
// uses it, and the answers to its service operations' questions (service-account tokens, online-
// banking credentials, the cloud-sync document password). Operations ask on their own threads and
// wait; the answers come from the key store or from a sheet on the main thread, and the main thread
// never waits for an operation. The document owns one and hands it out as `credentials()`.
#include "Finance/Credentials/ORVSOFXCredentialProvider.h"
#include "platform/Error.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class ORVCAccountingDataStore;
class ORVCAuthenticationToken;
class ORVCOFXUserCredentials;
class ORVDocument;
class ORVFEncryptedStore;
class ORVSAuthenticationController;
class ORVSOFXAuthChallenge;
class QWidget;
namespace orv {
class UserDefaults;
}

class ORVDocumentCredentials {
public:
    explicit ORVDocumentCredentials(ORVDocument& document);
    ~ORVDocumentCredentials();
    ORVDocumentCredentials(const ORVDocumentCredentials&) = delete;
    ORVDocumentCredentials& operator=(const ORVDocumentCredentials&) = delete;

    std::shared_ptr<ORVSAuthenticationController> authenticationController() const { return m_authenticationController; }
    // A new sign-in that follows the settings the document was handed (only while no key store is open).
    void followSettings(const orv::UserDefaults& userDefaults);

    // The key store of the document's package; none while closed or when it could not be opened.
    // Read from any thread.
    std::shared_ptr<ORVFEncryptedStore> keyStore() const;
    bool openKeyStore(const std::shared_ptr<ORVCAccountingDataStore>& store, orv::Error* error);
    void closeKeyStore();

    // The resolver OFX operations hold as their delegate (weakly): it asks the document.
    std::shared_ptr<ORVSOFXAuthChallengeResolving> ofxChallengeResolver() const { return m_ofxChallengeResolver; }

    // ---- The operations' questions (any thread; each handler is called once) ----
    // A service-account token for a direct-access operation; its error goes to status domain 1.
    using TokenHandler = std::function<void(std::shared_ptr<ORVCAuthenticationToken> token, const orv::Error& error)>;
    void directAccessOperationRequestsAuthenticationToken(TokenHandler handler);
    // The sync service refused the token: a new one's text (null when none), error to domain 1.
    void syncOperationDidFailAuthentication(std::function<void(const QString& tokenString)> handler);
    // The synced document's password: the stored one while none failed, else asked with a sheet
    // (null when cancelled). What the user enters is stored in the key store.
    void syncOperationPasswordForDocument(const QString& syncDocumentID, quint64 failedAttempts,
                                          std::function<void(const QString& password)> handler);
    // An OFX operation's credential question for the account (ORVSOFXAuthChallengeResolving):
    // stored credentials for a first question, else the credentials sheet. Disposition 0 with
    // the credentials (their client id the store's unique id), or 3 when cancelled.
    using OFXChallengeCompletion = std::function<void(qint64 disposition, std::shared_ptr<ORVCOFXUserCredentials> credentials)>;
    void providerDidReceiveChallenge(const std::shared_ptr<ORVSOFXAuthChallenge>& challenge, const QString& accountID,
                                     OFXChallengeCompletion completion);

private:
    QWidget* sheetWindow() const;
    void askForSyncPassword(const QString& syncDocumentID, bool failedStored, std::function<void(const QString&)> handler);
    void presentSyncPasswordStoringFailure(const orv::Error& error);

    ORVDocument& m_document;
    std::shared_ptr<ORVSAuthenticationController> m_authenticationController;
    mutable std::mutex m_keyStoreLock; // operations read the key store on their threads
    std::shared_ptr<ORVFEncryptedStore> m_keyStore;
    std::shared_ptr<ORVSOFXAuthChallengeResolving> m_ofxChallengeResolver;
};

// The delegate OFX operations hold (weakly): asks the document on the main thread.
class ORVDocumentOFXChallengeResolver : public ORVSOFXAuthChallengeResolving {
public:
    explicit ORVDocumentOFXChallengeResolver(ORVDocument* document);
    void providerDidReceiveChallenge(ORVSOFXCredentialProvider& provider, const std::shared_ptr<ORVSOFXAuthChallenge>& challenge,
                                     const QString& accountID, Completion completion) override;

private:
    QPointer<ORVDocument> m_document;
};
