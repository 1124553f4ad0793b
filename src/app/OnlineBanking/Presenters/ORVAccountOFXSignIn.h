#pragma once
// Signing in at an institution's OFX server while setting up accounts, as the sign-in step needs
// it without seeing the OFX client: the connection's texts (the institution's names for the two
// fields, where to enrol), the session's credentials ("OFXSignInCredentials", whose client uid is
// the document's store id), the credential check (which also submits a new password) and the
// search for the user's accounts, what their answers mean, and the found accounts made into the
// import accounts the next step lists ("importAccountSpecs").
//
// The password lives in the sign-in field and in the session's credentials only: it is never
// written to a log or a description.
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ORVAccountSourceInfo;
class ORVCOFXUserCredentials;
class ORVFProgressItem;
class ORVMAssistantSession;
namespace orv {
class Operation;
}

namespace ORVAccountOFXSignIn {

// The session's entry of the credentials being entered.
inline const QString credentialsKey = QStringLiteral("OFXSignInCredentials");

// OFX account kinds: 0 none, 1 bank, 2 credit card, 3 investment, 4 loan.
enum AccountKind : qint32 {
    NoAccountKind = 0,
    BankAccountKind = 1,
    CreditCardAccountKind = 2,
    InvestmentAccountKind = 3,
    LoanAccountKind = 4,
};
// The kind of a catalogue source type ("BANK" 1, "CREDITCARD" 2, "INVESTMENT" 3, "LOAN" and
// "MORTGAGE" 4, anything else 0).
AccountKind accountKindForSourceType(const QString& sourceType);

struct ConnectionTexts {
    QString usernameLabel;
    QString passwordLabel;
    QString registrationPhone;
    // Only an http or https address with a host; anything else is in `registrationText`.
    QUrl registrationURL;
    QString registrationText;
    bool accountInfoUnsupported = false;
};
ConnectionTexts connectionTexts(const ORVAccountSourceInfo& source);

// The session's credentials with the user id and password given (made on first use, with the
// client uid of the session's document store).
std::shared_ptr<ORVCOFXUserCredentials> credentials(ORVMAssistantSession& session, const QString& userId, const QString& password);
bool hasCredentials(const ORVMAssistantSession& session);
// The session's credentials as they are; none before the first sign-in.
std::shared_ptr<ORVCOFXUserCredentials> sessionCredentials(const ORVMAssistantSession& session);
void removeCredentials(ORVMAssistantSession& session);

// Verify mode: the session works on an existing account ("selectedPrimaryAccountID") of its
// document that is connected to a bank. Its stored OFX account kind, when it has one (not 0).
bool shouldVerifyCredentials(const ORVMAssistantSession& session);
std::optional<AccountKind> storedAccountKind(const ORVMAssistantSession& session);
// The accounts a verified sign-in refreshes: the selected account and every account connected by
// OFX through the same source, each once, the selected one first; none without a connection.
QStringList primaryAccountsForSelectedSite(const ORVMAssistantSession& session);
// Downloads into the accounts through the session's document; the completion runs on the main
// thread when the download ended (at once, queued, without a document).
void refreshAccounts(const ORVMAssistantSession& session, const QStringList& accountIDs, const std::shared_ptr<ORVFProgressItem>& progress,
                     std::function<void()> completion);

// What the bank asked for when it is an account probe rather than the list of all accounts.
struct AccountProbe {
    AccountKind kind = NoAccountKind;
    QString accountNumber;
    qint32 bankAccountType = 1; // 1 checking, 2 savings, 3 money market, 4 line of credit
    QString routingNumber;
};

// The check of the credentials (or, with a new password, the password change) at the source's server.
std::shared_ptr<orv::Operation> makeCredentialCheck(ORVMAssistantSession& session,
                                                    const std::shared_ptr<ORVCOFXUserCredentials>& credentials, const QString& newPassword,
                                                    const ORVAccountSourceInfo& source);
// The search for the user's accounts: all of them, or the one the probe describes.
std::shared_ptr<orv::Operation> makeAccountSearch(const std::shared_ptr<ORVCOFXUserCredentials>& credentials,
                                                  const ORVAccountSourceInfo& source, const AccountProbe& probe);

// How a finished check or search ended.
enum class Outcome {
    Succeeded,
    // OFX status 15000: the server wants a new password first.
    PasswordChangeRequired,
    // Another OFX status: `error` carries the server's message or the status's text.
    Refused,
    // Anything else (the network, the server's answer).
    Failed,
};
struct Answer {
    Outcome outcome = Outcome::Failed;
    orv::Error error;
    // A refusal of the sign-on itself (the user's id or password), as opposed to one of the request.
    bool fatalSignOn = false;
};
Answer answerOf(const std::shared_ptr<orv::Operation>& operation);

// Makes the accounts a search found into import accounts, keeping those of the wanted source types
// and renaming those whose names are equal ignoring case; stores them in the session (removing the
// entry when there are none) and answers how many there are.
int storeFoundAccounts(const std::shared_ptr<orv::Operation>& search, ORVMAssistantSession& session, const QStringList& wantedSourceTypes);

// The suffix that tells a renamed duplicate apart: the number's last four characters when they
// are a positive number, else the balance in the account's currency (a plain decimal number
// without a known currency); none without a balance.
QString duplicateSuffix(const QString& accountNumber, const std::optional<orv::Decimal>& balance, const QString& currencyCode);

} // namespace ORVAccountOFXSignIn
