/*
 * Reads how the selected account of a setup session is connected, words that state for the
 * screens, and prepares the operations that check, refresh, look up or remove the connection. Most
 * functions start from a fresh Status read out of the accounting context and then branch on OFX or
 * Direct Access. The make functions only configure an operation and return null or an empty result
 * where it doesn't apply; starting it is left to the caller. Once it has finished, the matching
 * outcome function turns its result into a CheckOutcome.
 */
#include "OnlineBanking/Presenters/ORVAccountConnection.h"

#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVAccountSourceInfo.h"
#include "OnlineBanking/Presenters/ORVDirectAccessOperationAnswerers.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDirectAccessLoginCoordinator.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "BankServices/ContentService/ORVCBankServiceResponseParser.h"
#include "BankServices/ContentService/ORVCContentServiceItem.h"
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "BankServices/Requests/ORVCServiceRequest_ORVCServiceResponseParser.h"
#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/DirectAccess/ORVSDirectAccessRefreshOperation.h"
#include "Finance/OFX/ORVSBankServicesRemoveAccountInfoOperation.h"
#include "Finance/OFX/ORVSOFXCredentialValidationOperation.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ORVAccountConnection {

namespace {

// The session data wrapper wants a mutable session; the cast serves a read of the selected id and
// changes nothing.
QString connectionSelectedAccountID(const ORVMAssistantSession& session)
{
    return ORVAccountSetupSessionData(const_cast<ORVMAssistantSession&>(session)).selectedPrimaryAccountID();
}

// The document's key store, where downloads keep the OFX credentials; the session's sign-in
// store without a document.
std::shared_ptr<ORVFEncryptedStore> connectionCredentialStore(const ORVMAssistantSession& session)
{
    // A document without a key store falls through to the sign-in store as well. The credential
    // check and the removal both come here, so they work on the same store. The result is null
    // when neither source exists.
    if (ORVDocument* document = orvSessionDocument(session))
        if (auto store = document->keyStore())
            return store;
    const auto controller = orvSessionAuthenticationController(session);
    return controller ? controller->credentialStore() : nullptr;
}

} // namespace

// Distinguishes two kinds of "nothing": nullopt when no account is selected, there is no context
// or the id is unknown, and a Status with just the name when the account exists but has no bank
// service info. The other fields then keep their defaults.
std::optional<Status> readStatus(const ORVMAssistantSession& session)
{
    const QString accountID = connectionSelectedAccountID(session);
    const auto context = orvSessionAccountingContext(session);
    if (accountID.isEmpty() || !context)
        return std::nullopt;
    std::optional<Status> status;
    // The fields are read out inside the block, so that callers can use the Status afterwards
    // without touching model objects. A return in here ends only the block, and `status` keeps
    // what was filled in so far.
    context->performBlockAndWait([&] {
        const auto account = context->primaryAccountForId(accountID);
        if (!account)
            return;
        status = Status{};
        status->accountName = account->name();
        const auto info = ORVCAccountingImportBankServiceAccountInfo::importBankServiceInfoForPrimaryAccountID(
            accountID, *context->managedObjectContext());
        if (!info)
            return;
        status->connectionType = info->connectionType();
        status->ofxSourceId = info->OFXSourceId();
        // Kept as text because the catalogue lookups take their source ids as strings: 42 becomes
        // "42". Without an id the string stays empty, which siteName() tests for.
        if (const auto service = info->bankServiceId())
            status->bankServiceId = QString::number(*service);
        status->bankServiceItemId = info->bankServiceItemId();
        // Domain and code belong together: the same code gets different words in different
        // domains, as statusMessage() shows.
        const ORVCAccountingImportResult result = info->importSessionResult();
        status->resultDomain = result.domain;
        status->resultCode = result.code;
    });
    return status;
}

// The type decides which id counts, OFX by its source id and Direct Access by the bank service id.
// Without a catalogue, an id or a matching site the name is empty.
QString siteName(const Status& status)
{
    const auto catalogue = ORVOnlineBankingModule::makeCatalogueContext();
    if (!catalogue)
        return {};
    std::optional<ORVCBankServicesSiteRecord> site;
    if (status.connectionType == ofxConnection && !status.ofxSourceId.isEmpty())
        site = catalogue->fetchSiteForOFXSourceId(status.ofxSourceId);
    else if (status.connectionType == directAccessConnection && !status.bankServiceId.isEmpty())
        site = catalogue->fetchSiteForDirectAccessSourceId(status.bankServiceId);
    return site ? site->name : QString();
}

// Types other than ofxConnection all get the Direct Access sentence, so the text holds only for an
// account that selectedAccountIsConnected() confirms.
QString connectionMessage(const Status& status, const QString& siteName)
{
    // Kept in English as the connection's texts are.
    if (status.connectionType == ofxConnection)
        return QStringLiteral("This account is connected and using Open Financial Exchange (OFX) to download transaction data from %1.")
            .arg(siteName);
    return QStringLiteral("This account is connected and using Direct Access to download transaction data from %1.").arg(siteName);
}

// The domain picks the table that explains the code. Domain 3 with code 0 gives an empty text,
// while domain 2 passes even a 0 to its lookup. A domain outside 1 to 4, such as that of an
// account with no recorded result, gives "Normal".
QString statusMessage(const Status& status)
{
    switch (status.resultDomain) {
    case 1:
        return {};
    case 2:
        return errorDescriptionForBankServiceResponseCode(status.resultCode, QString());
    case 3:
        return status.resultCode == 0 ? QString() : ORVCOFXServiceError::descriptionForStatusCode(status.resultCode);
    case 4:
        return status.resultCode == 0 ? QString() : ORVCContentServiceRefreshInfo::statusTextForCode(status.resultCode);
    default:
        return QStringLiteral("Normal");
    }
}

// The range test is needed because the default text is not empty: domain 7 with code 5 reads
// "Normal" and must not count as an error. Domain 1 has no text and is never one either.
bool statusReportsError(const Status& status)
{
    // "Normal" is no failure: only a result with a code that has words is told in the error colour.
    return status.resultCode != 0 && status.resultDomain >= 2 && status.resultDomain <= 4 && !statusMessage(status).isEmpty();
}

// Goes by the code alone, whatever the domain, and so can differ from statusReportsError(): code 5
// in domain 1 shows the warning icon but has no text to tell.
QString statusImageName(const Status& status)
{
    return status.resultCode != 0 ? QStringLiteral("assistant-cloud-warning-icon") : QStringLiteral("assistant-cloud-icon");
}

// Reads the model anew on each call, so the answer follows a removal or a new connection. No
// selected account counts as not connected.
bool selectedAccountIsConnected(const ORVMAssistantSession& session)
{
    const std::optional<Status> status = readStatus(session);
    return status && status->connectionType != 0;
}

// Null for an account that is not connected through OFX. Callers pass the finished operation to
// checkOutcome().
std::shared_ptr<orv::Operation> makeCredentialCheck(const ORVMAssistantSession& session)
{
    const std::optional<Status> status = readStatus(session);
    if (!status || status->connectionType != ofxConnection)
        return nullptr;
    auto check =
        std::make_shared<ORVSOFXCredentialValidationOperation>(connectionSelectedAccountID(session), connectionCredentialStore(session));
    // Set only when there is a controller; otherwise the operation keeps what it was constructed
    // with.
    if (auto catalogue = ORVAccountSourceLookup::bankServicesController())
        check->setBankServicesController(catalogue);
    return check;
}

// Meant for a finished operation. Null or an operation of another type fails the cast and can't
// come out as Verified.
CheckOutcome checkOutcome(const std::shared_ptr<orv::Operation>& check)
{
    const auto validation = std::dynamic_pointer_cast<ORVSOFXCredentialValidationOperation>(check);
    orv::Error error;
    if (validation && validation->returningCredentialsValid(&error))
        return CheckOutcome::Verified;
    // Only an invalid sign-on blames the credentials, where asking for them again can help; other
    // failures are a plain Rejected.
    return orvcIsOFXSignonInvalidError(error) ? CheckOutcome::RejectedCredentials : CheckOutcome::Rejected;
}

// Needs a Direct Access connection and an item id, since the refresh is addressed by item; without
// them both members of the result are empty. The set holds that one id, so no other item is asked
// for.
DirectAccessRefresh makeDirectAccessRefresh(const ORVMAssistantSession& session, const orv::UserDefaults& defaults, QWidget* window)
{
    const std::optional<Status> status = readStatus(session);
    if (!status || status->connectionType != directAccessConnection || !status->bankServiceItemId)
        return {};
    auto refresh = std::make_shared<ORVSDirectAccessRefreshOperation>(
        QSet<qint64>{*status->bankServiceItemId}, orvBankServicesURLEndpoint(defaults), orvBankServicesCompatibilityVersion(defaults));
    refresh->setForceRefresh(true);
    // The address is handed over, not a copy, so the defaults have to outlive the operation.
    refresh->setUserDefaults(&defaults);
    // The catalogue the lookups use gives the items' sites, as it does for the OFX check.
    if (auto catalogue = ORVAccountSourceLookup::bankServicesController())
        refresh->setBankServicesController(catalogue);
    auto asker =
        ORVDirectAccessOperationAnswerers::makeRefreshAnswerer(ORVOnlineBankingModule::environment().makeDirectAccessLoginCoordinator(
            orvSessionAuthenticationController(session), window, ORVDirectAccessLoginSessionName));
    refresh->setDelegate(asker);
    // The answerer is returned beside the operation so that the caller can hold it for as long as
    // the refresh may ask the user something.
    return {refresh, asker};
}

// Looks at the items first and at the error only when there is no usable item. `shown` is written
// only for a plain Rejected; in the other outcomes it keeps its value, so callers read it just in
// that case.
CheckOutcome directAccessOutcome(const std::shared_ptr<orv::Operation>& refresh, orv::Error* shown)
{
    const auto operation = std::dynamic_pointer_cast<ORVSDirectAccessRefreshOperation>(refresh);
    orv::Error error;
    const std::optional<ORVCContentServiceItemList> items = operation ? operation->resultingContentServiceItems(&error) : std::nullopt;
    if (items && !items->isEmpty() && items->last()) {
        const auto info = items->last()->refreshInfo();
        // A missing refresh info counts like status code 0, as Verified. Any other code is taken
        // as a matter of the credentials.
        return info && info->statusCode() != 0 ? CheckOutcome::RejectedCredentials : CheckOutcome::Verified;
    }
    // Errors the bank service itself reported are told as rejected credentials; the rest, such as
    // a failed connection, go to the caller for display.
    if (error.domain() == ORVCBankServiceErrorDomain)
        return CheckOutcome::RejectedCredentials;
    if (shown)
        *shown = error;
    return CheckOutcome::Rejected;
}

// `providerType` may be null and is written only for the two known connection types, so it keeps
// its value when the result is null for want of a connection.
std::shared_ptr<orv::Operation> makeLoginInformationLookup(const ORVMAssistantSession& session, QString* providerType)
{
    const std::optional<Status> status = readStatus(session);
    if (!status)
        return nullptr;
    if (status->connectionType == ofxConnection) {
        if (providerType)
            *providerType = ORVCBankServicesOFXProvider;
        return ORVAccountSourceLookup::makeOperationForSource(status->ofxSourceId, ORVCBankServicesOFXProvider);
    }
    if (status->connectionType == directAccessConnection) {
        if (providerType)
            *providerType = ORVCBankServicesDirectAccessProvider;
        return ORVAccountSourceLookup::makeOperationForSource(status->bankServiceId, ORVCBankServicesDirectAccessProvider);
    }
    return nullptr;
}

// Doesn't ask for the connection type, so it serves OFX and Direct Access alike; only a missing
// selection gives null.
std::shared_ptr<orv::Operation> makeRemoval(const ORVMAssistantSession& session)
{
    const QString accountID = connectionSelectedAccountID(session);
    if (accountID.isEmpty())
        return nullptr;
    auto removal = std::make_shared<ORVSBankServicesRemoveAccountInfoOperation>(QStringList{accountID}, connectionCredentialStore(session));
    if (auto catalogue = ORVAccountSourceLookup::bankServicesController())
        removal->setBankServicesController(catalogue);
    return removal;
}

// The completion is queued to the application object's thread on both paths, so it doesn't run
// before this function returned when called from that thread. It is copied along and can't be
// withdrawn, so what it captures has to remain valid until then.
void refreshCatalogue(std::function<void(const orv::Error&)> completion)
{
    auto controller = ORVAccountSourceLookup::bankServicesController();
    if (!controller)
        controller = ORVSBankServicesController::sharedBankServicesController();
    if (!controller) {
        // Without any controller there is nothing to refresh, and the completion still comes, with
        // a default-constructed error, so that a waiting screen can go on.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [completion] { completion(orv::Error()); }, Qt::QueuedConnection);
        return;
    }
    // The controller calls back on its own queue.
    controller->refreshCatalogIfNeeded([completion](bool, const orv::Error& error) {
        // The error is captured by value because the reference given to the callback may be gone
        // when the queued call runs.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [completion, error] { completion(error); }, Qt::QueuedConnection);
    });
}

} // namespace ORVAccountConnection
