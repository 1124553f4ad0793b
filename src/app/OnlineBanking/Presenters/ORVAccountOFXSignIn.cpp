/*
 * Carries an OFX sign-in from the typed user id and password to a list of accounts to import. The
 * credentials live in one shared object in the session, which is updated in place at each attempt.
 * A credential check or account search is made from them and the chosen source's connection, run
 * by the caller, and then read with answerOf. After a successful search, storeFoundAccounts turns
 * the result into specs and leaves them in the session for the next step. For an account that is
 * already connected, the stored connection is read on the accounting context's queue to find its
 * kind and the accounts to refresh.
 */
#include "OnlineBanking/Presenters/ORVAccountOFXSignIn.h"

#include "OnlineBanking/Presenters/ORVAccountSourceInfo.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "OnlineBanking/Public/ORVImportAccountSelectionStep.h"
#include "OnlineBanking/Public/ORVImportAccountSessionLists.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingOFXImporter.h"
#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "BankServices/Catalogue/ORVCBankServicesConnectionData.h"
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "Finance/DirectAccess/ORVSBankServicesLoginInfoOperation.h"
#include "Finance/OFX/ORVSOFXAccountInfoOperation.h"
#include "Finance/OFX/ORVSOFXCredentialValidationOperation.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/format/NumberFormatter.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSet>

// Lets the shared pointer be stored in the session's QVariant entries. Reading an absent entry
// then gives a null pointer, which the functions below take as "no credentials yet".
Q_DECLARE_METATYPE(ORVCOFXUserCredentialsRef)

namespace ORVAccountOFXSignIn {

namespace {

// Null when the source has no connection data or data of another class; the two users of this
// function then fall back to default values.
std::shared_ptr<ORVCBankServicesConnectionData> signInConnection(const ORVAccountSourceInfo& source)
{
    return std::dynamic_pointer_cast<ORVCBankServicesConnectionData>(source.connectionData());
}

// Without a connection the endpoint is default-constructed, so the operations can still be made
// and a failure shows up in their result instead of here.
ORVSOFXConnectionInfo signInEndpoint(const ORVAccountSourceInfo& source)
{
    const auto connection = signInConnection(source);
    return connection ? ORVSOFXConnectionInfo::withConnectionData(*connection) : ORVSOFXConnectionInfo();
}

QString signInOFXAccountNumber(const ORVCOFXAccountRef& account)
{
    return account ? account->accountNumber() : QString();
}

// The stored connection of the session's selected account, read on the context's queue; none
// when the account is not in the context or not connected.
ORVCAccountingImportBankServiceAccountInfoRef selectedAccountConnection(const ORVMAssistantSession& session, ORVCAccountingContext& context)
{
    // Callers must already be inside the context's performBlockAndWait, since both the account and
    // its connection are read here. The lookup of the account comes first, so an id the context no
    // longer knows ends as "not connected".
    const QString accountID = ORVAccountSetupSessionData(const_cast<ORVMAssistantSession&>(session)).selectedPrimaryAccountID();
    if (accountID.isEmpty() || !context.primaryAccountForId(accountID))
        return nullptr;
    return ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfoForPrimaryAccountID(accountID, *context.managedObjectContext());
}

} // namespace

bool shouldVerifyCredentials(const ORVMAssistantSession& session)
{
    const auto context = orvSessionAccountingContext(session);
    bool verify = false;
    if (context)
        context->performBlockAndWait([&] { verify = bool(selectedAccountConnection(session, *context)); });
    return verify;
}

std::optional<AccountKind> storedAccountKind(const ORVMAssistantSession& session)
{
    const auto context = orvSessionAccountingContext(session);
    std::optional<AccountKind> kind;
    if (context)
        context->performBlockAndWait([&] {
            const auto info = selectedAccountConnection(session, *context);
            // A missing kind and a stored 0 are treated alike. The range test guards the cast to
            // the enum: 4 becomes the loan kind, while 5 or a negative number gives none.
            const qint64 stored = info ? info->OFXAccountKind().value_or(0) : 0;
            if (stored > NoAccountKind && stored <= LoanAccountKind)
                kind = AccountKind(stored);
        });
    return kind;
}

QStringList primaryAccountsForSelectedSite(const ORVMAssistantSession& session)
{
    const auto context = orvSessionAccountingContext(session);
    QStringList accountIDs;
    if (!context)
        return accountIDs;
    // The block has finished when this call returns, which is why it may fill the local list by
    // reference. A return inside it leaves only the block, with the list still empty.
    context->performBlockAndWait([&] {
        const auto selected = selectedAccountConnection(session, *context);
        if (!selected)
            return;
        // Added before the loop so that it comes first; the contains test then skips it when the
        // loop meets it again. With A selected and connections for B, A and B on the same source,
        // the result is A, B.
        accountIDs.append(selected->accountingAccountId());
        const auto imports = importContextExtension(*context);
        for (const auto& info :
             imports ? imports->allActiveImportBankServiceAccountInfos() : QList<ORVCAccountingImportBankServiceAccountInfoRef>()) {
            if (!info || info->connectionType() != ORVCAccountingImportConnectionTypeOFX || info->OFXSourceId() != selected->OFXSourceId())
                continue;
            if (!info->accountingAccountId().isEmpty() && !accountIDs.contains(info->accountingAccountId()))
                accountIDs.append(info->accountingAccountId());
        }
    });
    return accountIDs;
}

void refreshAccounts(const ORVMAssistantSession& session, const QStringList& accountIDs, const std::shared_ptr<ORVFProgressItem>& progress,
                     std::function<void()> completion)
{
    ORVDocument* document = orvSessionDocument(session);
    if (!document) {
        // Queued rather than called directly, so that the completion does not run before this
        // function has returned, just as a caller expects of a real download.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [completion] { completion(); }, Qt::QueuedConnection);
        return;
    }
    // The ids and the error are dropped here: the completion learns that the download ended, not
    // whether it succeeded.
    document->refresher().refreshAccounts(accountIDs, progress, [completion](const QStringList&, const orv::Error&) { completion(); });
}

// The comparison is exact, including case. Mortgages share the loan kind because the enum has none
// of their own.
AccountKind accountKindForSourceType(const QString& sourceType)
{
    if (sourceType == ORVCBankServicesBankSourceType)
        return BankAccountKind;
    if (sourceType == ORVCBankServicesCreditCardSourceType)
        return CreditCardAccountKind;
    if (sourceType == ORVCBankServicesInvestmentSourceType)
        return InvestmentAccountKind;
    if (sourceType == ORVCBankServicesLoanSourceType || sourceType == ORVCBankServicesMortgageSourceType)
        return LoanAccountKind;
    return NoAccountKind;
}

ConnectionTexts connectionTexts(const ORVAccountSourceInfo& source)
{
    ConnectionTexts texts;
    const auto connection = signInConnection(source);
    if (!connection)
        return texts;
    // A key the catalogue data lacks reads as an empty string, so an empty label means that the
    // institution gave none.
    const QVariantMap& data = connection->data();
    texts.usernameLabel = data.value(QStringLiteral("usernameLabel")).toString().trimmed();
    texts.passwordLabel = data.value(QStringLiteral("passwordLabel")).toString().trimmed();
    texts.registrationPhone = data.value(QStringLiteral("registrationPhone")).toString().trimmed();
    // The entry may be an address or plain words. "Call your branch" has no scheme or host and so
    // stays text, as does an address written without its scheme, which parses as a mere path. An
    // ftp address is kept as text too, because only web addresses are offered as links.
    const QString registration = data.value(QStringLiteral("registrationUrl")).toString().trimmed();
    const QUrl url(registration, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https"))
        texts.registrationURL = url;
    else
        texts.registrationText = registration;
    texts.accountInfoUnsupported = connection->supportsAccountInfoMessage() == ORVCBankServicesAccountInfoMessageUnsupported;
    return texts;
}

std::shared_ptr<ORVCOFXUserCredentials> credentials(ORVMAssistantSession& session, const QString& userId, const QString& password)
{
    // The same object is reused after a failed attempt, so everyone holding the pointer sees the
    // new user id and password.
    auto made = session.data().value(credentialsKey).value<ORVCOFXUserCredentialsRef>();
    if (!made) {
        made = std::make_shared<ORVCOFXUserCredentials>();
        // The client uid is set only when the object is made. It belongs to the document store and
        // not to the user, so typing another user id leaves it unchanged.
        const auto context = orvSessionAccountingContext(session);
        if (context && context->dataStore())
            made->setClientuid(context->dataStore()->uniqueID());
        session.data().insert(credentialsKey, QVariant::fromValue(made));
    }
    made->setUserid(userId);
    made->setUserpass(password);
    return made;
}

std::shared_ptr<ORVCOFXUserCredentials> sessionCredentials(const ORVMAssistantSession& session)
{
    // This is the shared object itself, not a copy: a later call of credentials() changes what the
    // holder sees.
    return const_cast<ORVMAssistantSession&>(session).data().value(credentialsKey).value<ORVCOFXUserCredentialsRef>();
}

bool hasCredentials(const ORVMAssistantSession& session)
{
    return bool(const_cast<ORVMAssistantSession&>(session).data().value(credentialsKey).value<ORVCOFXUserCredentialsRef>());
}

void removeCredentials(ORVMAssistantSession& session)
{
    // Only the session's reference goes; another holder keeps the object alive. The next call of
    // credentials() makes a new one and sets its client uid again.
    session.data().remove(credentialsKey);
}

std::shared_ptr<orv::Operation> makeCredentialCheck(ORVMAssistantSession& session,
                                                    const std::shared_ptr<ORVCOFXUserCredentials>& credentials, const QString& newPassword,
                                                    const ORVAccountSourceInfo& source)
{
    const ORVSOFXConnectionInfo endpoint = signInEndpoint(source);
    const auto controller = orvSessionAuthenticationController(session);
    // The check receives the pointer to the credentials, unlike the account search, which is given
    // the object.
    auto check = std::make_shared<ORVSOFXCredentialValidationOperation>(
        credentials, newPassword, endpoint.profileURL, endpoint.url, endpoint.org, endpoint.fid, endpoint.version,
        endpoint.preferredServiceClient, controller ? controller->credentialStore() : nullptr);
    // The accounts that share the credentials are found through the same catalogue as the sources.
    if (auto catalogue = ORVAccountSourceLookup::bankServicesController())
        check->setBankServicesController(catalogue);
    return check;
}

std::shared_ptr<orv::Operation> makeAccountSearch(const std::shared_ptr<ORVCOFXUserCredentials>& credentials,
                                                  const ORVAccountSourceInfo& source, const AccountProbe& probe)
{
    const ORVSOFXConnectionInfo endpoint = signInEndpoint(source);
    // Every branch dereferences `credentials`, so they must not be null. The broker id comes from
    // the endpoint, while the routing number comes from the probe.
    switch (probe.kind) {
    case InvestmentAccountKind:
        return ORVSOFXAccountInfoOperation::makeInvestmentAccountProbe(probe.accountNumber, endpoint.brokerId, *credentials, endpoint);
    case CreditCardAccountKind:
        return ORVSOFXAccountInfoOperation::makeCreditCardAccountProbe(probe.accountNumber, QString(), *credentials, endpoint);
    case BankAccountKind:
        return ORVSOFXAccountInfoOperation::makeBankAccountProbe(probe.accountNumber, probe.bankAccountType, probe.routingNumber, QString(),
                                                                 QString(), *credentials, endpoint);
    // A kind without a probe of its own, which includes both none and loan, asks for the full list
    // of accounts.
    default:
        return std::make_shared<ORVSOFXAccountInfoOperation>(*credentials, endpoint);
    }
}

Answer answerOf(const std::shared_ptr<orv::Operation>& operation)
{
    // Starts as Failed with an empty error, which is also the answer for a null operation or one
    // of another class.
    Answer answer;
    orv::Error error;
    if (const auto check = std::dynamic_pointer_cast<ORVSOFXCredentialValidationOperation>(operation)) {
        if (check->returningCredentialsValid(&error)) {
            answer.outcome = Outcome::Succeeded;
            return answer;
        }
    } else if (const auto search = std::dynamic_pointer_cast<ORVSOFXAccountInfoOperation>(operation)) {
        if (search->accounts(&error)) {
            answer.outcome = Outcome::Succeeded;
            return answer;
        }
    }
    answer.error = error;
    // Only errors in the OFX domain are answers of the server. There 15000 asks for a new password
    // and any other code, such as 15500, is a refusal. Errors of other domains stay Failed, and
    // their fatalSignOn stays false.
    if (error.domain() == ORVCOFXServiceErrorDomain) {
        answer.outcome = error.code() == 15000 ? Outcome::PasswordChangeRequired : Outcome::Refused;
        answer.fatalSignOn = orvcIsFatalSignonStatus(error);
    }
    return answer;
}

QString duplicateSuffix(const QString& accountNumber, const std::optional<orv::Decimal>& balance, const QString& currencyCode)
{
    // A number ending in 0042 gives "0042": the text is returned, not the value 42, so leading
    // zeros survive. Endings such as "0000", "12X4" or "-345" fail the test and fall through to
    // the balance, as do numbers shorter than four characters.
    if (accountNumber.size() >= 4) {
        const QString lastFour = accountNumber.right(4);
        bool isNumber = false;
        const int value = lastFour.toInt(&isNumber);
        if (isNumber && value > 0)
            return lastFour;
    }
    // An empty suffix tells the caller to leave the name as it is.
    if (!balance)
        return {};
    const auto currency = currencyCode.isEmpty() ? nullptr : ORVCAccountingCurrencyInfo::currencyForCode(currencyCode);
    if (const auto formatter = currency ? currency->formatter() : nullptr)
        return formatter->stringFromNumber(*balance);
    orv::NumberFormatter plain;
    plain.setNumberStyle(orv::NumberFormatter::Style::Decimal);
    plain.setGeneratesDecimalNumbers(true);
    return plain.stringFromNumber(*balance);
}

int storeFoundAccounts(const std::shared_ptr<orv::Operation>& search, ORVMAssistantSession& session, const QStringList& wantedSourceTypes)
{
    const auto operation = std::dynamic_pointer_cast<ORVSOFXAccountInfoOperation>(search);
    const auto context = orvSessionAccountingContext(session);
    // A failed search has no accounts and so runs through the rest like one that found nothing,
    // ending with the entry removed and 0 returned.
    const std::optional<ORVSOFXAccountInfoOperation::Accounts> accounts = operation ? operation->accounts() : std::nullopt;
    ORVImportAccountSpecList specs;
    QList<ORVCOFXAccountRef> specAccounts;
    QSet<int> duplicates;
    for (const ORVCOFXAccountRef& account : accounts ? *accounts : ORVSOFXAccountInfoOperation::Accounts()) {
        // A null account gets an empty type and is dropped by the next test, so the accounts kept
        // for the renaming below are not null.
        const QString type =
            account ? ORVSBankServicesLoginInfoOperation::bankServicesSourceTypeForOFXAccountKind(account->accountKind()) : QString();
        if (type.isEmpty() || !wantedSourceTypes.contains(type) || !context)
            continue;
        const auto spec = ORVCAccountingOFXImporter::importAccountSpecForOFXAccount(account, *context);
        if (!spec)
            continue;
        // The new spec is not in the list yet, so specs.size() is the index it is about to get.
        // Both sides of a match are marked, and the set keeps an index once even when three names
        // are equal.
        for (int index = 0; index < specs.size(); ++index) {
            if (specs[index]->accountName().compare(spec->accountName(), Qt::CaseInsensitive) == 0) {
                duplicates.insert(index);
                duplicates.insert(int(specs.size()));
            }
        }
        // The two lists must grow together, because the renaming uses one index for both.
        specs.append(spec);
        specAccounts.append(account);
    }
    // Renaming waits until all names have been compared. If the first "Checking" became "Checking
    // (0042)" at once, a third "Checking" would no longer match it. The set's order does not
    // matter, as each index is renamed once.
    for (const int index : duplicates) {
        const ORVCOFXAccountRef& account = specAccounts[index];
        const QString suffix =
            duplicateSuffix(signInOFXAccountNumber(account), account->accountBalance(), specs[index]->accountCurrencyCode());
        // Two accounts named "Checking" with numbers ending in 0042 and 0077 become "Checking
        // (0042)" and "Checking (0077)". Passing both values in one arg() call keeps a "%2" inside
        // an account name from being replaced.
        if (!suffix.isEmpty())
            specs[index]->setAccountName(QStringLiteral("%1 (%2)").arg(specs[index]->accountName(), suffix));
    }
    // Removing the entry keeps the accounts of an earlier search from being offered after one that
    // found none.
    if (specs.isEmpty())
        session.data().remove(ORVAccountSpecSelectionStep::importAccountSpecsKey);
    else
        session.data().insert(ORVAccountSpecSelectionStep::importAccountSpecsKey, QVariant::fromValue(specs));
    return int(specs.size());
}

} // namespace ORVAccountOFXSignIn
