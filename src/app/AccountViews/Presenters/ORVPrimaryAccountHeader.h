#pragma once
// The account page's header: what it reads of the account in one go (name, note, organisation,
// bank connection, statements), which root the page shows for it, and the connection status line
// (its image and its words) with the one shared date formatter of that line.
#include "platform/Date.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

class ORVCAccountingContext;
class ORVFDateFormatter;

// The roots of the page: the page itself, the missing account, the account whose class moved to
// the asset pages.
enum class ORVPrimaryAccountRoot {
    Main,
    AccountMissing,
    AccountClassChanged
};

// How the account's last import session ended: domain 0 code 0 for success, else the domain of
// the service that failed and its code.
struct ORVPrimaryAccountImportOutcome {
    qint64 domain = 0;
    qint64 code = 0;
    friend bool operator==(const ORVPrimaryAccountImportOutcome&, const ORVPrimaryAccountImportOutcome&) = default;
};

struct ORVPrimaryAccountHeaderState {
    bool accountFound = false;
    quint64 accountClass = 0;
    quint64 accountSubType = 0;
    bool supportsSecurityLineItems = false;
    QString accountName;
    QString accountNote;
    QString organizationName;
    std::optional<QUrl> organizationSite;
    bool connectedAccount = false;
    std::optional<orv::Date> importSessionDate;
    std::optional<orv::Date> lastSuccessfulImportDate;
    ORVPrimaryAccountImportOutcome importResult;
    qint64 importConnectionType = 0;
    bool hasStatements = false;
};

// The image names of the status line.
namespace ORVPrimaryAccountStatusImages {
inline const QString updated = QStringLiteral("account-status-updated");
inline const QString disconnected = QStringLiteral("account-status-disconnected");
inline const QString error = QStringLiteral("account-status-error");
inline const QString offline = QStringLiteral("account-status-offline");
} // namespace ORVPrimaryAccountStatusImages

namespace ORVPrimaryAccountHeader {

// Reads the account with the id in the context (on its queue). A missing or deleted account
// answers `accountFound` false and nothing else.
ORVPrimaryAccountHeaderState read(ORVCAccountingContext& context, const QString& accountID);
// Main for an account of the page; the missing root without the account; the class-changed root
// for an asset account of another class than plain Asset.
ORVPrimaryAccountRoot rootFor(const ORVPrimaryAccountHeaderState& state);

// The sign-in problem of a direct-access connection: the service account's status error, when
// the account is connected through direct access (connection type 1).
bool signInProblemApplies(const ORVPrimaryAccountHeaderState& state, const std::optional<orv::Error>& signInError);
QString statusImageName(const ORVPrimaryAccountHeaderState& state, const std::optional<orv::Error>& signInError);
// "Updated: …" (the import session's date, else the last successful import's, short date and
// time, relative), the sign-in failure, "Error N updating" or "Not Connected".
QString connectionStatusDescription(const ORVPrimaryAccountHeaderState& state, const std::optional<orv::Error>& signInError);
// The status line's formatter, made once and shared by every page.
const ORVFDateFormatter& statusDateFormatter();

// The transaction types the account allows (its class's base types), as (unique id, name) in the
// context's order, read on the context's queue; none without the account.
QList<std::pair<QString, QString>> newTransactionTypes(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID);

} // namespace ORVPrimaryAccountHeader
