#pragma once
// What the Tallora ID screens ask of the service account, so that their steps reach neither the
// sign-in controller nor the service's answers: signing in (with typed or stored credentials),
// forgetting the sign-in, storing a password, and the operations of the account service (a lost
// password, the confirmation mail, a new account, the account's details and their change), each
// with the endpoint of the user defaults the module registered with.
//
// The sign-in controller answers on its own queue; every completion here is first told to take
// its progress item off the indicator (there, before the hop) and then runs on the main thread,
// and only while its context object lives.
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "ServiceAccount/Operations/ORVCAuthenticationCreateAccountOperation.h"
#include "ServiceAccount/Operations/ORVCAuthenticationUpdateAccountOperation.h"

#include "Foundation/Progress/ORVFProgressItem.h"
#include "platform/Error.h"
#include "platform/Operation.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class ORVCAuthenticationToken;

namespace ORVIdentityService {

using TokenRef = std::shared_ptr<ORVCAuthenticationToken>;
// On the main thread: the token (null when none) and the error, which may come with a token.
using TokenCompletion = std::function<void(TokenRef token, const orv::Error& error)>;

// The application's identifier, sent with a new account.
inline const QString applicationIdentifier = QStringLiteral("com.orvworks.tallora");

// The service-account endpoint ("ORVAuthServicesURLEndpoint" of the module's user defaults).
QUrl serviceURL();

bool hasAuthenticationController(const ORVMAssistantSession& session);
// A token that is there and has not expired.
bool isUsable(const TokenRef& token);
// The session's "authenticationToken".
TokenRef sessionToken(const ORVMAssistantSession& session);
void setSessionToken(ORVMAssistantSession& session, const TokenRef& token);

// Signs in with the login and password (the controller stores the password of a good sign-in).
// Without a controller the completion hears a null token and an error in words.
void fetchTokenForUser(const ORVMAssistantSession& session, const QString& login, const QString& password,
                       const ORVFProgressItemRef& progress, QObject* context, TokenCompletion completion);
// Signs in silently with the stored credentials.
void fetchStoredToken(const ORVMAssistantSession& session, const ORVFProgressItemRef& progress, QObject* context,
                      TokenCompletion completion);
// Forgets the cached sign-in; with `removeCredentials` the stored password goes too.
void reset(const ORVMAssistantSession& session, bool removeCredentials);
// The signed-in login, or null.
QString username(const ORVMAssistantSession& session);
// Stores the password for the user in the controller's key store (the only user kept there).
[[nodiscard]] bool storePassword(const ORVMAssistantSession& session, const QString& user, const QString& password, orv::Error* error);

// The sign-in session of the Tallora ID, for the session's controller, on a new queue of its own.
ORVMAssistantSessionPtr makeLoginSession(const ORVMAssistantSession& session);

// The six questions the service offers, in order.
QStringList challengeQuestions();

std::shared_ptr<orv::Operation> makeLostPasswordOperation(const QString& email);
std::shared_ptr<orv::Operation> makeResendConfirmationOperation(const QString& login, const QString& email);
std::shared_ptr<orv::Operation> makeCreateAccountOperation(const ORVCAuthenticationNewAccount& account);
std::shared_ptr<orv::Operation> makeUserInfoOperation(const TokenRef& token);
std::shared_ptr<orv::Operation> makeUpdateOperation(const ORVCAuthenticationAccountChanges& changes, const TokenRef& token);

// What one of the operations above ended with.
struct Outcome {
    bool successful = false;
    orv::Error error;
};
Outcome outcome(const std::shared_ptr<orv::Operation>& operation);

// The details a finished user-info operation read.
struct UserDetails {
    QString firstName;
    QString lastName;
    QString email;
    QString challengeQuestion;
};
UserDetails userDetails(const std::shared_ptr<orv::Operation>& operation);

} // namespace ORVIdentityService
