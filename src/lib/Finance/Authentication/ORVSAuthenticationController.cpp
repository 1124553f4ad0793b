#include "Finance/Authentication/ORVSAuthenticationController.h"

#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationExchange.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationSignIn.h"
#include "platform/OperationQueue.h"

const QString ORVSAuthenticationController::QueueName = QStringLiteral("com.orvworks.service.ORVSAuthenticationController");

ORVSAuthenticationControllerDelegate::~ORVSAuthenticationControllerDelegate() = default;

std::shared_ptr<ORVSAuthenticationController> ORVSAuthenticationController::create(const QUrl& serviceURL)
{
    return std::shared_ptr<ORVSAuthenticationController>(new ORVSAuthenticationController(serviceURL));
}

ORVSAuthenticationController::ORVSAuthenticationController(const QUrl& serviceURL)
    : m_serviceURL(serviceURL), m_queue(std::make_shared<orv::OperationQueue>())
{
    m_queue->setName(QueueName);
    m_queue->setMaxConcurrentOperationCount(1);
}

ORVSAuthenticationController::~ORVSAuthenticationController() = default;

std::shared_ptr<ORVFEncryptedStore> ORVSAuthenticationController::credentialStore() const
{
    QMutexLocker locker(&m_mutex);
    return m_credentialStore;
}

void ORVSAuthenticationController::setCredentialStore(std::shared_ptr<ORVFEncryptedStore> store)
{
    QMutexLocker locker(&m_mutex);
    m_credentialStore = std::move(store);
}

void ORVSAuthenticationController::setClock(std::function<orv::Date()> clock)
{
    QMutexLocker locker(&m_mutex);
    m_clock = std::move(clock);
}

orv::Date ORVSAuthenticationController::now() const
{
    std::function<orv::Date()> clock;
    {
        QMutexLocker locker(&m_mutex);
        clock = m_clock;
    }
    return clock ? clock() : orv::Date::now();
}

QString ORVSAuthenticationController::username() const
{
    const orv::Date moment = now();
    QMutexLocker locker(&m_mutex);
    if (!m_lastSignIn.present || !m_lastSignIn.token || m_lastSignIn.token->expiredAt(moment))
        return {};
    return m_lastSignIn.login;
}

orv::Error ORVSAuthenticationController::authenticationError() const
{
    QMutexLocker locker(&m_mutex);
    return m_lastSignIn.error;
}

void ORVSAuthenticationController::authenticateUser(const QString& user, const QString& password,
                                                    ORVSAuthenticationTokenCompletion completion)
{
    if (user.isNull() || password.isNull()) {
        if (completion)
            completion(nullptr, orv::Error(ORVCAuthenticationServiceErrorDomain, ORVSAuthenticationMissingCredentialsError));
        return;
    }
    auto self = shared_from_this();
    m_queue->addOperationWithBlock(
        [self, user, password, completion = std::move(completion)] { self->signIn(user, password, completion); });
}

void ORVSAuthenticationController::signIn(const QString& user, const QString& password, const ORVSAuthenticationTokenCompletion& completion)
{
    const auto answer = [&](ORVSAuthenticationTokenRef token, const orv::Error& error) {
        if (completion)
            completion(std::move(token), error);
    };

    SignIn cached;
    quint64 resetCount = 0;
    {
        QMutexLocker locker(&m_mutex);
        cached = m_lastSignIn;
        resetCount = m_resetCount;
    }
    if (cached.present && cached.login == user && cached.password == password) {
        if (cached.token && !cached.token->expiredAt(now()))
            return answer(cached.token, cached.error);
        // Credentials the service rejected are not sent again.
        if (cached.error.is(ORVCAuthenticationServiceErrorDomain, ORVSAuthenticationInvalidCredentialsError))
            return answer(cached.token, cached.error);
    }

    ORVCAuthenticationSignIn signIn(m_serviceURL);
    orv::Error error;
    SignIn result;
    result.present = true;
    result.login = user;
    result.password = password;
    if (signIn.signInWithLogin(user, password, &error)) {
        error = {};
        const ORVSAuthenticationTokenRef token = signIn.authenticationToken();
        if (token && !token->tokenString().isEmpty())
            result.token = token;
        std::shared_ptr<ORVFEncryptedStore> store = credentialStore();
        bool resetMeanwhile = false;
        {
            QMutexLocker locker(&m_mutex);
            resetMeanwhile = m_resetCount != resetCount;
        }
        if (store && !resetMeanwhile)
            (void)setAuthenticationPassword(*store, password, user, &error);
        result.error = error;
        {
            QMutexLocker locker(&m_mutex);
            if (m_resetCount == resetCount)
                m_lastSignIn = result;
        }
        return answer(token, error);
    }
    result.error = error;
    {
        QMutexLocker locker(&m_mutex);
        if (m_resetCount == resetCount)
            m_lastSignIn = result;
    }
    answer(nullptr, error);
}

void ORVSAuthenticationController::fetchTokenForUser(const QString& user, const QString& password,
                                                     const std::shared_ptr<ORVSAuthenticationControllerDelegate>& delegate,
                                                     ORVSAuthenticationTokenCompletion completion)
{
    const auto provider = ORVSAuthenticationTokenProvider::create(shared_from_this());
    provider->setDelegate(delegate);
    provider->fetchTokenForUser(user, password, std::move(completion));
}

void ORVSAuthenticationController::fetchTokenWithDelegate(const std::shared_ptr<ORVSAuthenticationControllerDelegate>& delegate,
                                                          ORVSAuthenticationTokenCompletion completion)
{
    QString user;
    QString password;
    const std::shared_ptr<ORVFEncryptedStore> store = credentialStore();
    const QStringList users =
        store ? store->usersForPasswordService(ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext) : QStringList();
    if (users.size() == 1) {
        user = users.first();
        password = authenticationPasswordForUser(*store, user);
    } else {
        reset(true);
    }
    fetchTokenForUser(user, password, delegate, std::move(completion));
}

void ORVSAuthenticationController::reset(bool removeCredentials)
{
    std::shared_ptr<ORVFEncryptedStore> store;
    {
        QMutexLocker locker(&m_mutex);
        m_lastSignIn = SignIn();
        ++m_resetCount;
        store = m_credentialStore;
    }
    if (removeCredentials && store)
        removeAuthenticationCredentials(*store);
}

std::shared_ptr<ORVSAuthenticationTokenProvider>
ORVSAuthenticationTokenProvider::create(std::shared_ptr<ORVSAuthenticationController> controller)
{
    return std::shared_ptr<ORVSAuthenticationTokenProvider>(new ORVSAuthenticationTokenProvider(std::move(controller)));
}

ORVSAuthenticationTokenProvider::ORVSAuthenticationTokenProvider(std::shared_ptr<ORVSAuthenticationController> controller)
    : m_controller(std::move(controller))
{
}

std::shared_ptr<ORVSAuthenticationControllerDelegate> ORVSAuthenticationTokenProvider::delegate() const
{
    QMutexLocker locker(&m_mutex);
    return m_delegate.lock();
}

void ORVSAuthenticationTokenProvider::setDelegate(const std::shared_ptr<ORVSAuthenticationControllerDelegate>& delegate)
{
    QMutexLocker locker(&m_mutex);
    m_delegate = delegate;
}

void ORVSAuthenticationTokenProvider::fetchTokenForUser(const QString& user, const QString& password,
                                                        ORVSAuthenticationTokenCompletion completion)
{
    auto self = shared_from_this();
    m_controller->authenticateUser(user, password,
                                   [self, completion = std::move(completion)](ORVSAuthenticationTokenRef token, const orv::Error& error) {
                                       self->tokenArrived(std::move(token), error, completion);
                                   });
}

void ORVSAuthenticationTokenProvider::tokenArrived(ORVSAuthenticationTokenRef token, const orv::Error& error,
                                                   const ORVSAuthenticationTokenCompletion& completion)
{
    const bool askAgain = !token && error.domain() == ORVCAuthenticationServiceErrorDomain
        && (error.code() == ORVSAuthenticationInvalidCredentialsError || error.code() == ORVSAuthenticationMissingCredentialsError);
    const std::shared_ptr<ORVSAuthenticationControllerDelegate> asked = askAgain ? delegate() : nullptr;
    if (!asked) {
        if (completion)
            completion(std::move(token), error);
        return;
    }
    auto self = shared_from_this();
    asked->controllerDidFailAuthentication(*m_controller, [self, completion](const QString& user, const QString& password, bool cancelled) {
        if (cancelled) {
            if (completion)
                completion(nullptr, orvfUserCancelledErrorWithUserInfo());
            return;
        }
        self->fetchTokenForUser(user, password, completion);
    });
}
