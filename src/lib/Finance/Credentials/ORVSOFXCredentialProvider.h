#pragma once
// How an OFX operation gets the user id and password of an account: from the document's key
// store when it holds them, else from its delegate (the document or an assistant step), which
// typically shows a password sheet on the main thread while the operation's thread waits.
//
// Calling order: set the credential store (optional), call credentialsForURL, then
// waitUntilFinished, then read what the completion delivered. A provider serves one request at a
// time. The completion runs exactly once: at once (stored credentials, no delegate), or with the
// delegate's answer, or with nothing on `cancel`, whichever of the last two comes first. It runs
// while the provider's recursive lock is held, so a completion that cancels its operation (and
// this provider) on the same thread does not block.

#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "Finance/ORVFinanceExport.h"
#include "platform/Error.h"

#include <QMutex>
#include <QRecursiveMutex>
#include <QSemaphore>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class ORVFEncryptedStore;
class ORVSOFXCredentialProvider;

// What the delegate's answer means.
enum ORVSOFXAuthChallengeDisposition : qint64 {
    ORVSOFXAuthChallengeUseCredential = 0, // use the credentials given with the answer
    ORVSOFXAuthChallengeNoCredential = 1, // no credentials, no error
    ORVSOFXAuthChallengeNoCredentialOther = 2, // the same
    ORVSOFXAuthChallengeCancelled = 3, // the user cancelled: the user-cancelled error
    // Any other value hands back the challenge's proposed credentials as they are.
};

// The question handed to the delegate: the server, and the credentials proposed to the user
// (after the answer: those handed back). Thread-safe.
class ORV_FINANCE_EXPORT ORVSOFXAuthChallenge {
public:
    explicit ORVSOFXAuthChallenge(const QUrl& url);

    QUrl url() const;
    orv::Error error() const;
    void setError(const orv::Error& error);
    ORVCOFXUserCredentialsRef proposedCredentials() const;
    void setProposedCredentials(ORVCOFXUserCredentialsRef credentials);
    qint64 previousFailureCount() const;
    void setPreviousFailureCount(qint64 count);

private:
    mutable QMutex m_mutex;
    const QUrl m_url;
    orv::Error m_error;
    ORVCOFXUserCredentialsRef m_proposedCredentials;
    qint64 m_previousFailureCount = 0;
};

class ORV_FINANCE_EXPORT ORVSOFXAuthChallengeResolving {
public:
    // The disposition and, for ORVSOFXAuthChallengeUseCredential, the credentials. May be called
    // on any thread, once.
    using Completion = std::function<void(qint64 disposition, ORVCOFXUserCredentialsRef credentials)>;

    virtual ~ORVSOFXAuthChallengeResolving();
    // Called on the operation's thread, which it must not block.
    virtual void providerDidReceiveChallenge(ORVSOFXCredentialProvider& provider, const std::shared_ptr<ORVSOFXAuthChallenge>& challenge,
                                             const QString& accountID, Completion completion) = 0;
};

class ORV_FINANCE_TESTS_EXPORT ORVSOFXCredentialProvider : public std::enable_shared_from_this<ORVSOFXCredentialProvider> {
public:
    using Completion = std::function<void(ORVCOFXUserCredentialsRef credentials, const orv::Error& error)>;

    // Providers live in std::shared_ptr: a pending answer keeps its provider alive.
    static std::shared_ptr<ORVSOFXCredentialProvider> create(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate);

    std::shared_ptr<ORVFEncryptedStore> credentialStore() const;
    void setCredentialStore(std::shared_ptr<ORVFEncryptedStore> store);
    std::shared_ptr<ORVSOFXAuthChallengeResolving> delegate() const;
    void setDelegate(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate);

    // Asks the store (when there is one and an account id is given), else the delegate.
    void credentialsForURL(const QUrl& url, const QString& accountID, Completion completion);
    // Blocks while a request waits for the delegate; returns at once when none does.
    void waitUntilFinished();
    // Ends a request that waits for the delegate with no credentials and no error.
    void cancel();
    // True while a request waits for the delegate.
    bool isWaiting() const;

private:
    explicit ORVSOFXCredentialProvider(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate);
    void deliverAnswer(const std::shared_ptr<QSemaphore>& request, ORVCOFXUserCredentialsRef credentials, const orv::Error& error);

    mutable QMutex m_propertiesMutex;
    std::shared_ptr<ORVFEncryptedStore> m_credentialStore;
    std::weak_ptr<ORVSOFXAuthChallengeResolving> m_delegate;

    // Delivery: the pending request's semaphore and completion, guarded by one recursive lock.
    mutable QRecursiveMutex m_deliveryLock;
    std::shared_ptr<QSemaphore> m_completionLock;
    Completion m_completionHandler;
};
