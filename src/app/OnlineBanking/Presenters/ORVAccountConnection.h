#pragma once
// An existing account's online connection, as the connection assistant's steps and actions need
// it without seeing the model: how the account downloads (OFX or direct access, from which
// catalogue site) and how its last download ended, the words, colour and icon that tell it, and
// the operations that check the connection again, look up the site's sign-in again and take the
// account offline.
#include "platform/Error.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ORVMAssistantSession;
class QWidget;
namespace orv {
class Operation;
class UserDefaults;
} // namespace orv

namespace ORVAccountConnection {

// The stored connection kinds.
inline constexpr qint32 directAccessConnection = 1;
inline constexpr qint32 ofxConnection = 2;

// The account's stored connection, read once.
struct Status {
    QString accountName;
    // 0 when the account is not connected.
    qint32 connectionType = 0;
    QString ofxSourceId;
    QString bankServiceId;
    std::optional<qint64> bankServiceItemId;
    // The last download's result: domain 0 success, 1 nothing to tell, 2 a bank-service error
    // code, 3 an OFX status code, 4 a direct-access refresh status code.
    qint64 resultDomain = 0;
    qint64 resultCode = 0;
};

// The connection of the session's "selectedPrimaryAccountID" in the session's accounting
// context; none when the session names no account the context knows.
std::optional<Status> readStatus(const ORVMAssistantSession& session);
// The catalogue's name of the connected site; empty when the catalogue no longer has it (or the
// account is not connected).
QString siteName(const Status& status);

// "This account is connected and using … to download transaction data from <site>."
QString connectionMessage(const Status& status, const QString& siteName);
// The last download's words; empty when there is nothing to tell.
QString statusMessage(const Status& status);
// Whether those words report a failure (shown in the error colour).
bool statusReportsError(const Status& status);
// "assistant-cloud-warning-icon" after a failure code, "assistant-cloud-icon" otherwise.
QString statusImageName(const Status& status);

// Whether the session's selected account has a stored connection.
bool selectedAccountIsConnected(const ORVMAssistantSession& session);

// The check of the selected account's stored OFX credentials at its server; none when the
// account is not connected by OFX.
std::shared_ptr<orv::Operation> makeCredentialCheck(const ORVMAssistantSession& session);
enum class CheckOutcome {
    Verified,
    RejectedCredentials,
    Rejected
};
// A finished check: the credentials accepted, refused at the sign-on (15500), or any other failure.
CheckOutcome checkOutcome(const std::shared_ptr<orv::Operation>& check);

// The forced refresh of the selected account's direct-access item at the service the defaults
// name (no operation when the account is not connected by direct access), and what answers its
// questions (the service-account token, a new sign-in, multi-factor answers): the login
// coordinator the environment makes over the session's authentication controller, opening over
// `window`. The operation holds that answerer weakly: whoever runs it keeps `asker` until the
// operation's completion begins.
struct DirectAccessRefresh {
    std::shared_ptr<orv::Operation> operation;
    std::shared_ptr<void> asker;
};
DirectAccessRefresh makeDirectAccessRefresh(const ORVMAssistantSession& session, const orv::UserDefaults& defaults, QWidget* window);
// A finished refresh: the last item refreshed with status 0 is verified; a status other than 0,
// or no item with an error of the bank service, refuses the credentials; anything else is a
// failure, whose error (none when there is none) `shown` receives to be shown.
CheckOutcome directAccessOutcome(const std::shared_ptr<orv::Operation>& refresh, orv::Error* shown);

// The lookup of the sign-in of the selected account's site by its stored source; none when the
// account is not connected. `providerType` receives the catalogue's provider name.
std::shared_ptr<orv::Operation> makeLoginInformationLookup(const ORVMAssistantSession& session, QString* providerType);

// Removes the selected account's stored connection and the OFX credentials kept for it; none
// without a selected account.
std::shared_ptr<orv::Operation> makeRemoval(const ORVMAssistantSession& session);

// Brings the institution catalogue up to date when its server has a newer one (the lookups'
// catalogue controller, else the process's); the completion runs on the main thread with the
// refresh's error, at once when there is no catalogue.
void refreshCatalogue(std::function<void(const orv::Error&)> completion);

} // namespace ORVAccountConnection
