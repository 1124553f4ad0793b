/*
 * Answers requests for OFX credentials from the key store when it can, and otherwise puts a
 * challenge to the delegate and waits for its answer. A pending request consists of a semaphore
 * and a completion handler, both guarded by the delivery lock. Whichever comes first, the answer
 * or cancel, takes both, runs the completion and then releases the semaphore for
 * waitUntilFinished. A second mutex guards the store and delegate properties.
 */
#include "Finance/Credentials/ORVSOFXCredentialProvider.h"

#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "Foundation/Security/ORVFEncryptedStore.h"

// Each accessor takes the challenge's own mutex, so the delegate may fill it in on one thread
// while another reads it.
ORVSOFXAuthChallenge::ORVSOFXAuthChallenge(const QUrl& url) : m_url(url) {}

QUrl ORVSOFXAuthChallenge::url() const
{
    QMutexLocker locker(&m_mutex);
    return m_url;
}

orv::Error ORVSOFXAuthChallenge::error() const
{
    QMutexLocker locker(&m_mutex);
    return m_error;
}

void ORVSOFXAuthChallenge::setError(const orv::Error& error)
{
    QMutexLocker locker(&m_mutex);
    m_error = error;
}

ORVCOFXUserCredentialsRef ORVSOFXAuthChallenge::proposedCredentials() const
{
    QMutexLocker locker(&m_mutex);
    return m_proposedCredentials;
}

void ORVSOFXAuthChallenge::setProposedCredentials(ORVCOFXUserCredentialsRef credentials)
{
    QMutexLocker locker(&m_mutex);
    m_proposedCredentials = std::move(credentials);
}

qint64 ORVSOFXAuthChallenge::previousFailureCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_previousFailureCount;
}

void ORVSOFXAuthChallenge::setPreviousFailureCount(qint64 count)
{
    QMutexLocker locker(&m_mutex);
    m_previousFailureCount = count;
}

ORVSOFXAuthChallengeResolving::~ORVSOFXAuthChallengeResolving() = default;

std::shared_ptr<ORVSOFXCredentialProvider> ORVSOFXCredentialProvider::create(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate)
{
    return std::shared_ptr<ORVSOFXCredentialProvider>(new ORVSOFXCredentialProvider(delegate));
}

ORVSOFXCredentialProvider::ORVSOFXCredentialProvider(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate) : m_delegate(delegate)
{
}

std::shared_ptr<ORVFEncryptedStore> ORVSOFXCredentialProvider::credentialStore() const
{
    QMutexLocker locker(&m_propertiesMutex);
    return m_credentialStore;
}

void ORVSOFXCredentialProvider::setCredentialStore(std::shared_ptr<ORVFEncryptedStore> store)
{
    QMutexLocker locker(&m_propertiesMutex);
    m_credentialStore = std::move(store);
}

std::shared_ptr<ORVSOFXAuthChallengeResolving> ORVSOFXCredentialProvider::delegate() const
{
    QMutexLocker locker(&m_propertiesMutex);
    // The provider does not keep its delegate alive; once the delegate is destroyed this returns
    // null, and requests end as if none had been set.
    return m_delegate.lock();
}

void ORVSOFXCredentialProvider::setDelegate(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate)
{
    QMutexLocker locker(&m_propertiesMutex);
    m_delegate = delegate;
}

// The completion runs before this returns when the store has the credentials or when there is no
// delegate. Otherwise it runs when the delegate answers or the request is cancelled, possibly on
// another thread.
void ORVSOFXCredentialProvider::credentialsForURL(const QUrl& url, const QString& accountID, Completion completion)
{
    // The local reference keeps the store alive during the lookup even if setCredentialStore
    // replaces it meanwhile.
    const std::shared_ptr<ORVFEncryptedStore> store = credentialStore();
    if (store && !accountID.isNull()) {
        if (ORVCOFXUserCredentialsRef stored = credentialsForAccount(*store, accountID, url)) {
            if (completion)
                completion(std::move(stored), orv::Error());
            return;
        }
    }

    auto challenge = std::make_shared<ORVSOFXAuthChallenge>(url);
    // Blank credentials are the starting proposal. They are what the completion gets if the answer
    // has an unknown disposition and the delegate proposed nothing else.
    challenge->setProposedCredentials(std::make_shared<ORVCOFXUserCredentials>());
    const std::shared_ptr<ORVSOFXAuthChallengeResolving> asked = delegate();
    if (!asked) {
        // With nobody to ask, the result is null without an error, and no pending request is
        // recorded.
        if (completion)
            completion(nullptr, orv::Error());
        return;
    }

    // The semaphore does two jobs: waiters block on it, and its address identifies the request, so
    // that an answer can be matched to the request it belongs to.
    auto request = std::make_shared<QSemaphore>(0);
    {
        // The request is recorded before the delegate is asked, because the delegate may answer
        // inside the call. The lock is released first for the same reason: such an answer reaches
        // deliverAnswer, which takes it again.
        QMutexLocker locker(&m_deliveryLock);
        m_completionLock = request;
        m_completionHandler = std::move(completion);
    }
    // Captured by the answer callback, this keeps the provider alive for as long as the delegate
    // holds on to the callback.
    auto self = shared_from_this();
    asked->providerDidReceiveChallenge(*this, challenge, accountID,
                                       [self, challenge, request](qint64 disposition, ORVCOFXUserCredentialsRef credentials) {
                                           orv::Error error;
                                           switch (disposition) {
                                           case ORVSOFXAuthChallengeUseCredential:
                                               challenge->setProposedCredentials(std::move(credentials));
                                               break;
                                           case ORVSOFXAuthChallengeNoCredential:
                                           case ORVSOFXAuthChallengeNoCredentialOther:
                                               challenge->setProposedCredentials(nullptr);
                                               break;
                                           // Both this and a missing credential deliver null; the
                                           // user-cancelled error is what lets the completion tell
                                           // them apart.
                                           case ORVSOFXAuthChallengeCancelled:
                                               challenge->setProposedCredentials(nullptr);
                                               error = orvfUserCancelledErrorWithUserInfo();
                                               break;
                                           // An unknown disposition leaves the challenge's current
                                           // proposal in place and delivers it without an error.
                                           default:
                                               break;
                                           }
                                           self->deliverAnswer(request, challenge->proposedCredentials(), error);
                                       });
}

void ORVSOFXCredentialProvider::deliverAnswer(const std::shared_ptr<QSemaphore>& request, ORVCOFXUserCredentialsRef credentials,
                                              const orv::Error& error)
{
    // Held while the completion runs, so a cancel or a new request from another thread waits until
    // the completion has returned.
    QMutexLocker locker(&m_deliveryLock);
    // A cancelled request (or a later one) is not this answer's to complete.
    if (!m_completionLock || m_completionLock != request)
        return;
    // Cleared before the completion is called, so a second answer to the same request finds no
    // match and does nothing.
    m_completionLock.reset();
    const Completion completion = std::move(m_completionHandler);
    m_completionHandler = nullptr;
    if (completion)
        completion(std::move(credentials), error);
    // Released after the completion, so a thread in waitUntilFinished resumes only when the
    // completion's work is done.
    request->release();
}

// Completes the pending request with null and no error, unlike a cancel reported by the delegate.
// The delegate is not told; its late answer is dropped in deliverAnswer because the semaphore no
// longer matches.
void ORVSOFXCredentialProvider::cancel()
{
    QMutexLocker locker(&m_deliveryLock);
    if (!m_completionLock)
        return;
    const std::shared_ptr<QSemaphore> request = std::move(m_completionLock);
    m_completionLock.reset();
    const Completion completion = std::move(m_completionHandler);
    m_completionHandler = nullptr;
    if (completion)
        completion(nullptr, orv::Error());
    request->release();
}

void ORVSOFXCredentialProvider::waitUntilFinished()
{
    std::shared_ptr<QSemaphore> request;
    {
        QMutexLocker locker(&m_deliveryLock);
        request = m_completionLock;
    }
    // Waits outside the lock, since deliverAnswer and cancel need that lock to reach the release.
    // The local reference keeps the semaphore alive after they clear the member. Without a pending
    // request this returns at once.
    if (request)
        request->acquire();
}

bool ORVSOFXCredentialProvider::isWaiting() const
{
    QMutexLocker locker(&m_deliveryLock);
    // Already false while the completion runs, because the member is cleared before the call.
    return bool(m_completionLock);
}
