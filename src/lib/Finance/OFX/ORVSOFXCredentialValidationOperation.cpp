/*
 * Checks a user's sign-on against an OFX server in one of two ways, chosen by whether the
 * operation was given an account id. With an id, it finds the account's connection in the
 * catalogue, loads the saved credentials and removes them if the server refuses the sign-on.
 * Without one, it validates the credentials it was given, or changes their password, and saves
 * them for every active account found to use the same connection. In both ways the server's
 * profile is read first when there is an address for it, because its flags must be on the
 * credentials before the sign-on.
 */
#include "Finance/OFX/ORVSOFXCredentialValidationOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "BankServices/OFX/ORVCOFXServiceRequestConnection.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"
#include "Finance/OFX/ORVSOFXConnectionSupport.h"

namespace {

// Two missing values are the same; a missing and a present one are not.
bool credentialValidationSameValue(const QString& a, const QString& b)
{
    // isEmpty treats a null and an empty string alike, so null and "" match, while "" and "12" do
    // not.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty();
    return a == b;
}

} // namespace

// The id selects the check of stored credentials. The writer stays null in this form, since the
// connection is looked up only when the operation runs.
ORVSOFXCredentialValidationOperation::ORVSOFXCredentialValidationOperation(const QString& primaryAccountID,
                                                                           std::shared_ptr<ORVFEncryptedStore> credentialStore)
    : ORVCAccountingOperation(QStringLiteral("ORVSOFXCredentialValidationOperation")), m_accountID(primaryAccountID),
      m_credentialStore(std::move(credentialStore))
{
}

// Leaves the account id empty, which selects the check of the given credentials. An empty new
// password means that they are validated as they are; any other value asks the server to change
// the password.
ORVSOFXCredentialValidationOperation::ORVSOFXCredentialValidationOperation(ORVCOFXUserCredentialsRef credentials,
                                                                           const QString& newPassword, const QUrl& profileServer,
                                                                           const QUrl& server, const QString& org, const QString& fid,
                                                                           const QString& version,
                                                                           ORVCOFXServiceRequestClientRef preferredClient,
                                                                           std::shared_ptr<ORVFEncryptedStore> credentialStore)
    : ORVCAccountingOperation(QStringLiteral("ORVSOFXCredentialValidationOperation")), m_password(newPassword),
      m_transformer(ORVCOFXServiceRequestTransformer::serviceRequestTransformerWithCredentials(std::move(credentials), org, fid)),
      m_profileServer(profileServer), m_server(server), m_credentialStore(std::move(credentialStore))
{
    m_transformer->setServiceClient(std::move(preferredClient));
    m_transformer->setServiceVersion(version);
}

ORVSOFXCredentialValidationOperation::~ORVSOFXCredentialValidationOperation() = default;

bool ORVSOFXCredentialValidationOperation::returningCredentialsValid(orv::Error* error) const
{
    // An invalid result also converts to false, so a refusal, a failed lookup and a cancelled run
    // look the same here. The error, where there is one, tells them apart.
    return operationResultError(error).toBool();
}

std::optional<ORVSOFXConnectionInfo>
ORVSOFXCredentialValidationOperation::retrieveOFXConnectionDataForAccountID(const QString& accountID, ORVCAccountingContext& context,
                                                                            orv::Error* error, ORVSBankServicesController* controller)
{
    // Callers can rely on a null error when the account has no OFX connection or its site is not
    // in the catalogue.
    orv::setError(error, orv::Error());
    const auto imports = importContextExtension(context);
    const auto info = imports ? imports->importBankServiceInfoForPrimaryAccountID(accountID) : nullptr;
    if (!info || info->connectionType() != 2)
        return std::nullopt;
    // Holds the shared controller for the whole call, because the code below works with a raw
    // pointer to it.
    std::shared_ptr<ORVSBankServicesController> shared;
    if (!controller) {
        shared = ORVSBankServicesController::sharedBankServicesController();
        controller = shared.get();
    }
    const auto site = orvsSiteForOFXSourceId(controller, info->OFXSourceId());
    if (!site)
        return std::nullopt;
    // A missing kind becomes 0, which has no source type, so the call ends without a download.
    return orvsRetrieveConnectionInfo(controller, site->identifier, qint16(info->OFXAccountKind().value_or(0)), error);
}

ORVCOFXServiceRequestTransformerRef
ORVSOFXCredentialValidationOperation::makeNewTransformerWithConnectionData(const ORVSOFXConnectionInfo& connection,
                                                                           ORVCOFXUserCredentialsRef credentials)
{
    auto writer = orvsMakeConnectionWriter(connection, std::move(credentials));
    if (connection.profileURL.isValid() && !connection.profileURL.isEmpty()) {
        // The profile's error is dropped, so a server that gives no profile can still be asked to
        // validate the user. The flags then stay as they were. The credentials are reached through
        // the writer because the parameter was moved into it.
        const auto profile = ORVCOFXServiceRequestConnection::retrieveProfileAtServer(connection.profileURL, *writer, nullptr);
        if (profile && writer->credentials())
            orvsApplyProfileToCredentials(*profile, *writer->credentials());
    }
    return writer;
}

QVariant ORVSOFXCredentialValidationOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                     orv::Error* error)
{
    // The context is dereferenced in both branches, so it must not be null.
    return m_accountID.isEmpty() ? validateGivenCredentials(*context, error) : validateStoredCredentials(*context, error);
}

bool ORVSOFXCredentialValidationOperation::validateStoredCredentials(ORVCAccountingContext& context, orv::Error* error)
{
    orv::Error lookupError;
    const auto connection = retrieveOFXConnectionDataForAccountID(m_accountID, context, &lookupError, m_bankServicesController.get());
    // The lookup error is null when no connection was found without a failed download; the result
    // is then false with a null error.
    if (!connection || connection->url.isEmpty()) {
        orv::setError(error, lookupError);
        return false;
    }
    // The saved credentials are looked up by account and server address together, the same pair
    // under which spreadCredentials saves them.
    auto credentials = m_credentialStore ? credentialsForAccount(*m_credentialStore, m_accountID, connection->url) : nullptr;
    if (!credentials)
        return false;
    // The client UID is the data store's own id, so it stays the same from run to run. It is set
    // before the writer is made, as making the writer may already contact the server.
    credentials->setClientuid(context.dataStore() ? context.dataStore()->uniqueID() : QString());
    const auto writer = makeNewTransformerWithConnectionData(*connection, credentials);
    if (isCancelled())
        return false;
    orv::Error validationError;
    const bool valid = ORVCOFXServiceRequestConnection::validateUserAtServer(connection->url, *writer, &validationError);
    // Saved credentials are removed only when the server refused the sign-on itself. After a
    // timeout or another server error they are kept, as they may still be right. The store is
    // known to exist here because the credentials came from it.
    if (!valid && orvcIsOFXSignonInvalidError(validationError))
        removeCredentialsForAccount(*m_credentialStore, m_accountID, connection->url);
    orv::setError(error, validationError);
    return valid;
}

bool ORVSOFXCredentialValidationOperation::validateGivenCredentials(ORVCAccountingContext& context, orv::Error* error)
{
    const auto& writer = m_transformer;
    // Credentials whose profile was read earlier keep their flags and are not asked about again.
    if (writer && writer->credentials() && m_profileServer.isValid() && !m_profileServer.isEmpty()
        && !(writer->credentials()->status() & ORVCOFXUserCredentialsProfileReadStatus)) {
        if (const auto profile = ORVCOFXServiceRequestConnection::retrieveProfileAtServer(m_profileServer, *writer, nullptr))
            orvsApplyProfileToCredentials(*profile, *writer->credentials());
    }
    // Last point at which cancelling prevents the exchange. After it the server may have changed
    // the password, so the result is reported as it came.
    if (!writer || isCancelled())
        return false;
    orv::Error exchangeError;
    bool accepted = false;
    if (!m_password.isEmpty()) {
        accepted = ORVCOFXServiceRequestConnection::submitNewSignonPassword(m_password, m_server, *writer, &exchangeError);
        // The new password must be on the credentials before they are spread; otherwise the old
        // one, which the server no longer takes, would be saved for the accounts.
        if (accepted && writer->credentials())
            writer->credentials()->setUserpass(m_password);
    } else {
        accepted = ORVCOFXServiceRequestConnection::validateUserAtServer(m_server, *writer, &exchangeError);
    }
    // Nothing is saved after a refusal, so the credentials already stored for the accounts stay
    // untouched.
    if (accepted)
        spreadCredentials(context);
    orv::setError(error, exchangeError);
    return accepted;
}

void ORVSOFXCredentialValidationOperation::spreadCredentials(ORVCAccountingContext& context)
{
    const auto imports = importContextExtension(context);
    if (!imports || !m_credentialStore || !m_transformer->credentials())
        return;
    for (const auto& info : imports->allActiveImportBankServiceAccountInfos()) {
        // An account may need two downloads, so cancellation is checked for each one. Accounts
        // handled before the stop keep their new credentials, and the validation result does not
        // change.
        if (isCancelled())
            break;
        // No error is collected, so an account whose connection cannot be found is passed over
        // without affecting the others.
        const auto connection =
            retrieveOFXConnectionDataForAccountID(info->accountingAccountId(), context, nullptr, m_bankServicesController.get());
        // The address alone is not enough, since several institutions can share one server. With
        // the same address but FID "12" here and "34" there, the account is skipped. The sign-on
        // is saved only where address, FID and ORG all agree.
        if (!connection || connection->url != m_server || !credentialValidationSameValue(m_transformer->fid(), connection->fid)
            || !credentialValidationSameValue(m_transformer->org(), connection->org))
            continue;
        (void)setCredentials(*m_credentialStore, *m_transformer->credentials(), info->accountingAccountId(), connection->url);
    }
}
