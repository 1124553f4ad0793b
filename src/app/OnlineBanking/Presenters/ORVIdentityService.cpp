/*
 * Puts the session's sign-in controller and the account service's operations behind free functions
 * that keep no state of their own. Both token fetches look the controller up at the call and wrap
 * the completion in the same hop, which also carries the error for a missing controller. The make
 * functions only build operations; outcome and userDetails later recover the concrete class by
 * dynamic_cast and read the result from it.
 */
#include "OnlineBanking/Presenters/ORVIdentityService.h"

#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVApplicationSettings.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "Foundation/Threading/ORVFOperationQueue.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationCreateAccount.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationExchange.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationServerResponse.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationToken.h"
#include "ServiceAccount/Operations/ORVCAuthenticationLostPasswordOperation.h"
#include "ServiceAccount/Operations/ORVCAuthenticationResendEmailConfirmationOperation.h"
#include "ServiceAccount/Operations/ORVCAuthenticationUserInfoOperation.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// The controller's answer: the progress off its indicator where it arrives, the rest on the main
// thread while the context lives.
ORVSAuthenticationTokenCompletion identityServiceHop(const ORVFProgressItemRef& progress, QObject* context,
                                                     ORVIdentityService::TokenCompletion completion)
{
    // The pointer turns null when the context is destroyed. It is tested inside the queued call,
    // right before the completion runs, because the context may go away while the call waits. A
    // null context therefore means that the completion never runs.
    QPointer<QObject> guard(context);
    return [progress, guard, completion = std::move(completion)](ORVSAuthenticationTokenRef token, const orv::Error& error) {
        // Done before the context is tested, so the indicator is cleared even when the screen that
        // asked is gone.
        if (progress)
            progress->removeFromIndicator();
        // Queued even if the answer arrives on the main thread already, so a completion never runs
        // inside the fetch that was given it. The error is captured by value because the reference
        // ends with this call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, completion, token = std::move(token), error] {
                if (guard && completion)
                    completion(token, error);
            },
            Qt::QueuedConnection);
    };
}

orv::Error identityServiceNoController()
{
    return orv::Error(
        ORVCAuthenticationServiceErrorDomain, 13,
        {{orv::NSLocalizedDescriptionKey, QCoreApplication::translate("Localizable", "Tallora ID sign-in is not available.")}});
}

} // namespace

namespace ORVIdentityService {

QUrl serviceURL()
{
    // Nothing is cached here: the defaults are asked again for each operation that is built.
    return orvAuthServicesURLEndpoint(ORVOnlineBankingModule::environment().userDefaults());
}

bool hasAuthenticationController(const ORVMAssistantSession& session)
{
    return orvSessionAuthenticationController(session) != nullptr;
}

bool isUsable(const TokenRef& token)
{
    return token && !token->expired();
}

TokenRef sessionToken(const ORVMAssistantSession& session)
{
    return orvSessionAuthenticationToken(session);
}

void setSessionToken(ORVMAssistantSession& session, const TokenRef& token)
{
    orvSetSessionAuthenticationToken(session, token);
}

void fetchTokenForUser(const ORVMAssistantSession& session, const QString& login, const QString& password,
                       const ORVFProgressItemRef& progress, QObject* context, TokenCompletion completion)
{
    const auto controller = orvSessionAuthenticationController(session);
    // Made before the controller is checked, so that the failure below takes the same path as a
    // real answer: progress off first, completion queued. `completion` is moved from here on and
    // must not be used again.
    ORVSAuthenticationTokenCompletion hop = identityServiceHop(progress, context, std::move(completion));
    if (!controller) {
        hop(nullptr, identityServiceNoController());
        return;
    }
    controller->fetchTokenForUser(login, password, nullptr, std::move(hop));
}

void fetchStoredToken(const ORVMAssistantSession& session, const ORVFProgressItemRef& progress, QObject* context,
                      TokenCompletion completion)
{
    const auto controller = orvSessionAuthenticationController(session);
    ORVSAuthenticationTokenCompletion hop = identityServiceHop(progress, context, std::move(completion));
    if (!controller) {
        hop(nullptr, identityServiceNoController());
        return;
    }
    // There is no login or password to pass on; the controller works from what it has stored.
    controller->fetchTokenWithDelegate(nullptr, std::move(hop));
}

void reset(const ORVMAssistantSession& session, bool removeCredentials)
{
    // Without a controller this does nothing and reports nothing.
    if (const auto controller = orvSessionAuthenticationController(session))
        controller->reset(removeCredentials);
}

QString username(const ORVMAssistantSession& session)
{
    const auto controller = orvSessionAuthenticationController(session);
    return controller ? controller->username() : QString();
}

bool storePassword(const ORVMAssistantSession& session, const QString& user, const QString& password, orv::Error* error)
{
    const auto controller = orvSessionAuthenticationController(session);
    // A missing controller and a missing key store are refused alike, with the same error. `error`
    // may be null, and then false is the only sign.
    const auto store = controller ? controller->credentialStore() : nullptr;
    if (!store) {
        if (error)
            *error = identityServiceNoController();
        return false;
    }
    // The password comes before the user here, the reverse of this function's own parameters. Both
    // are strings, so a swap would still compile.
    return setAuthenticationPassword(*store, password, user, error);
}

ORVMAssistantSessionPtr makeLoginSession(const ORVMAssistantSession& session)
{
    const auto controller = orvSessionAuthenticationController(session);
    const auto queue = std::make_shared<ORVFOperationQueue>();
    // The shared factory may be of another class, which has no sessionForIdentityLogin to call.
    // Then a temporary factory over the module's environment makes the session; it lives only to
    // the end of the return statement. A null controller is passed on unchecked in both cases.
    if (auto* factory = dynamic_cast<ORVAssistantSessionFactory*>(&ORVSAssistantSessionFactory::sharedAssistantSessionFactory()))
        return factory->sessionForIdentityLogin(controller, queue);
    return ORVAssistantSessionFactory(ORVOnlineBankingModule::environment()).sessionForIdentityLogin(controller, queue);
}

QStringList challengeQuestions()
{
    return ORVCAuthenticationCreateAccount::challengeQuestions();
}

std::shared_ptr<orv::Operation> makeLostPasswordOperation(const QString& email)
{
    return std::make_shared<ORVCAuthenticationLostPasswordOperation>(serviceURL(), email);
}

std::shared_ptr<orv::Operation> makeResendConfirmationOperation(const QString& login, const QString& email)
{
    return std::make_shared<ORVCAuthenticationResendEmailConfirmationOperation>(login, email, serviceURL());
}

std::shared_ptr<orv::Operation> makeCreateAccountOperation(const ORVCAuthenticationNewAccount& account)
{
    return std::make_shared<ORVCAuthenticationCreateAccountOperation>(account, serviceURL());
}

std::shared_ptr<orv::Operation> makeUserInfoOperation(const TokenRef& token)
{
    // A null token still yields an operation, built with a null string; it is not refused here.
    return std::make_shared<ORVCAuthenticationUserInfoOperation>(token ? token->tokenString() : QString(), serviceURL());
}

std::shared_ptr<orv::Operation> makeUpdateOperation(const ORVCAuthenticationAccountChanges& changes, const TokenRef& token)
{
    return std::make_shared<ORVCAuthenticationUpdateAccountOperation>(changes, serviceURL(), token);
}

Outcome outcome(const std::shared_ptr<orv::Operation>& operation)
{
    // Each operation class is tried in turn, so a new kind of operation needs its own branch. A
    // null operation or an unlisted class falls through to the default outcome, which is
    // unsuccessful with an empty error: judge by `successful`, not by whether an error is set.
    if (const auto* lost = dynamic_cast<const ORVCAuthenticationLostPasswordOperation*>(operation.get()))
        return {lost->successful(), lost->error()};
    if (const auto* resend = dynamic_cast<const ORVCAuthenticationResendEmailConfirmationOperation*>(operation.get()))
        return {resend->successful(), resend->error()};
    if (const auto* create = dynamic_cast<const ORVCAuthenticationCreateAccountOperation*>(operation.get()))
        return {create->successful(), create->error()};
    if (const auto* info = dynamic_cast<const ORVCAuthenticationUserInfoOperation*>(operation.get()))
        return {info->successful(), info->error()};
    if (const auto* update = dynamic_cast<const ORVCAuthenticationUpdateAccountOperation*>(operation.get()))
        return {update->successful(), update->error()};
    return {};
}

UserDetails userDetails(const std::shared_ptr<orv::Operation>& operation)
{
    const auto* info = dynamic_cast<const ORVCAuthenticationUserInfoOperation*>(operation.get());
    // The conditional yields a temporary, whose life the reference extends to the end of the
    // function. Null covers a null operation, one of another class and one without a response. All
    // three give empty details and no error, so outcome has to be asked to tell a failure from
    // blank details.
    const auto& response = info ? info->userInfoServerResponse() : nullptr;
    if (!response)
        return {};
    return {response->firstName(), response->lastName(), response->defaultEmail(), response->challengeQuestion()};
}

} // namespace ORVIdentityService
