#pragma once
// Service-account sign-in for one document: signs in with a user name and password on a serial
// queue of its own, keeps the last sign-in (and its token while valid) so that repeated requests
// do not sign in again, remembers a rejected password so that the service is not asked again
// with it, stores the password of a good sign-in in the document's key store and hands tokens
// to whoever asks.
//
// Completions run on the controller's queue, except the one for a missing user or password,
// which runs at once on the caller's thread. The cache of the last sign-in is guarded by a
// mutex: `reset` and `fetchTokenWithDelegate` may run on any thread while a sign-in runs.

#include "Finance/ORVFinanceExport.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationToken.h"
#include "platform/Date.h"
#include "platform/Error.h"

#include <QMutex>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class ORVFEncryptedStore;
class ORVSAuthenticationController;

namespace orv {
class OperationQueue;
}

using ORVSAuthenticationTokenRef = std::shared_ptr<ORVCAuthenticationToken>;
// The token (null when none) and the error, which may accompany a token.
using ORVSAuthenticationTokenCompletion = std::function<void(ORVSAuthenticationTokenRef token, const orv::Error& error)>;

// Code of ORVCAuthenticationServiceErrorDomain the controller makes itself: no user name or no
// password was given.
inline constexpr qint64 ORVSAuthenticationMissingCredentialsError = 13;
// Code of the service: the login and password were rejected.
inline constexpr qint64 ORVSAuthenticationInvalidCredentialsError = 2;

// Asked for a new user name and password when a sign-in lacks them or the service rejected them.
class ORV_FINANCE_EXPORT ORVSAuthenticationControllerDelegate {
public:
    // Called once: the new user and password, or `cancelled` true. May be called on any thread.
    using CredentialsHandler = std::function<void(const QString& user, const QString& password, bool cancelled)>;

    virtual ~ORVSAuthenticationControllerDelegate();
    virtual void controllerDidFailAuthentication(ORVSAuthenticationController& controller, CredentialsHandler handler) = 0;
};

class ORV_FINANCE_EXPORT ORVSAuthenticationController : public std::enable_shared_from_this<ORVSAuthenticationController> {
public:
    // Controllers live in std::shared_ptr: their queued sign-ins keep them alive.
    static std::shared_ptr<ORVSAuthenticationController> create(const QUrl& serviceURL);
    ~ORVSAuthenticationController();
    ORVSAuthenticationController(const ORVSAuthenticationController&) = delete;
    ORVSAuthenticationController& operator=(const ORVSAuthenticationController&) = delete;

    const QUrl& serviceURL() const { return m_serviceURL; }
    std::shared_ptr<ORVFEncryptedStore> credentialStore() const;
    void setCredentialStore(std::shared_ptr<ORVFEncryptedStore> store);

    // The last sign-in's login while its token is present and not expired, else null.
    QString username() const;
    // The error of the last sign-in, or of storing its password.
    orv::Error authenticationError() const;

    // Signs in on the controller's queue (or answers from the cache). A null user or password
    // answers at once with code 13 of ORVCAuthenticationServiceErrorDomain; an empty one is given.
    void authenticateUser(const QString& user, const QString& password, ORVSAuthenticationTokenCompletion completion);
    // A token for the user and password, asking the delegate for new ones until a sign-in works
    // or the user cancels.
    void fetchTokenForUser(const QString& user, const QString& password,
                           const std::shared_ptr<ORVSAuthenticationControllerDelegate>& delegate,
                           ORVSAuthenticationTokenCompletion completion);
    // A token for the credentials in the key store. When it holds no service-account user or
    // more than one, they are all removed and the cache forgotten before asking.
    void fetchTokenWithDelegate(const std::shared_ptr<ORVSAuthenticationControllerDelegate>& delegate,
                                ORVSAuthenticationTokenCompletion completion);
    // Forgets the cached sign-in; with `removeCredentials` the stored service-account password
    // goes too. A sign-in running meanwhile still answers its caller but is not cached, and its
    // password is not stored.
    void reset(bool removeCredentials);

    // The clock that judges a token's expiry (tests set their own).
    void setClock(std::function<orv::Date()> clock);

    // Name of the serial queue every sign-in runs on.
    static const QString QueueName;

private:
    explicit ORVSAuthenticationController(const QUrl& serviceURL);

    struct SignIn {
        bool present = false;
        QString login;
        QString password;
        ORVSAuthenticationTokenRef token; // only a token with text
        orv::Error error;
    };

    void signIn(const QString& user, const QString& password, const ORVSAuthenticationTokenCompletion& completion);
    orv::Date now() const;

    const QUrl m_serviceURL;
    const std::shared_ptr<orv::OperationQueue> m_queue;
    mutable QMutex m_mutex; // guards everything below
    std::shared_ptr<ORVFEncryptedStore> m_credentialStore;
    SignIn m_lastSignIn;
    quint64 m_resetCount = 0;
    std::function<orv::Date()> m_clock;
};

// One token request that asks its delegate for new credentials while the stored ones are missing
// or rejected. It keeps itself alive until its completion has been called.
class ORVSAuthenticationTokenProvider : public std::enable_shared_from_this<ORVSAuthenticationTokenProvider> {
public:
    static std::shared_ptr<ORVSAuthenticationTokenProvider> create(std::shared_ptr<ORVSAuthenticationController> controller);

    const std::shared_ptr<ORVSAuthenticationController>& controller() const { return m_controller; }
    std::shared_ptr<ORVSAuthenticationControllerDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<ORVSAuthenticationControllerDelegate>& delegate);

    void fetchTokenForUser(const QString& user, const QString& password, ORVSAuthenticationTokenCompletion completion);

private:
    explicit ORVSAuthenticationTokenProvider(std::shared_ptr<ORVSAuthenticationController> controller);
    void tokenArrived(ORVSAuthenticationTokenRef token, const orv::Error& error, const ORVSAuthenticationTokenCompletion& completion);

    const std::shared_ptr<ORVSAuthenticationController> m_controller;
    mutable QMutex m_mutex;
    std::weak_ptr<ORVSAuthenticationControllerDelegate> m_delegate;
};
