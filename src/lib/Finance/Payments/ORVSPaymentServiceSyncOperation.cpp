/*
 * Runs a bill-payment sync as a chain of steps that share one map from service id to endpoint. The
 * account step finds or makes the services and enters the new ones, the parameter step enters
 * those that existed before, and the payee and payment steps look up there where to send their
 * requests. Both request steps get their writer from prepareRequest, which answers null for an
 * account that has to be skipped, so one failing account does not stop the others. The request
 * steps answer an empty optional only when the run was cancelled. Stored sync tokens are sent with
 * each request, and a reset clears them along with the stored data.
 */
#include "Finance/Payments/ORVSPaymentServiceSyncOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "BankServices/OFX/ORVCOFXServiceRequestConnection.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"
#include "Finance/OFX/ORVSOFXConnectionSupport.h"
#include "Finance/Payments/ORVCAccountingPaymentContextExtension_ORVSPayment.h"

namespace {

constexpr qint32 paymentSyncRefreshOption = 3;
constexpr qint32 paymentSyncTokenOption = 1;

// A stored token of "-1" makes syncPaymentAccounts reset its account even in a run that was not
// asked to refresh.
bool paymentSyncIsResetToken(const QString& token)
{
    return token == QStringLiteral("-1");
}

void paymentSyncKeepPaymentError(QList<orv::Error>& errors, const orv::Error& error)
{
    // Callers hand over their error variable after a successful processing too, so this test also
    // decides whether there is anything to keep.
    if (error.domain() == ORVSOFXPaymentErrorDomain)
        errors.append(error);
}

} // namespace

ORVCOFXBankAccountInfoRef bankAccountInfo(const ORVCAccountingOFXPaymentAccountInfo& info)
{
    auto account = std::make_shared<ORVCOFXBankAccountInfo>();
    // The stored info keeps the account type as text, while the request object takes the parsed
    // type.
    account->setAccountType(ORVCOFXBankAccountInfo::bankAccountTypeFromString(info.bankAccountType()));
    account->setAccountNumber(info.bankAccountNumber());
    account->setRoutingNumber(info.bankRoutingNumber());
    account->setAccountKey(info.bankAccountKey());
    account->setBranchId(info.bankBranchId());
    return account;
}

// Date and option are fixed here and not when the run starts. An operation that waits in a queue
// therefore records its time of construction, and all payments of one run get the same date.
ORVSPaymentServiceSyncOperation::ORVSPaymentServiceSyncOperation(const QStringList& paymentAccountIds,
                                                                 const std::optional<orv::Date>& syncDate, bool reset)
    : ORVCAccountingOperation(QStringLiteral("ORVSPaymentServiceSyncOperation")), m_accountIds(paymentAccountIds),
      m_syncDate(syncDate.value_or(orv::Date::now())), m_syncOption(reset ? paymentSyncRefreshOption : paymentSyncTokenOption)
{
}

ORVSPaymentServiceSyncOperation::~ORVSPaymentServiceSyncOperation() = default;

std::shared_ptr<ORVFEncryptedStore> ORVSPaymentServiceSyncOperation::credentialStore() const
{
    // The lock covers only the copying of the pointer. The caller's copy keeps the store alive
    // even if another one is set during its request.
    QMutexLocker locker(&m_mutex);
    return m_credentialStore;
}

void ORVSPaymentServiceSyncOperation::setCredentialStore(const std::shared_ptr<ORVFEncryptedStore>& store)
{
    QMutexLocker locker(&m_mutex);
    m_credentialStore = store;
}

std::shared_ptr<ORVSBankServicesController> ORVSPaymentServiceSyncOperation::catalogueController() const
{
    // The member is read without the mutex, unlike the credential store, so a controller has to be
    // set before the operation starts.
    return orvsCatalogueController(m_bankServicesController);
}

// ---- The run ----

QVariant ORVSPaymentServiceSyncOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                orv::Error* error)
{
    const auto payments = paymentContextExtension(*context);
    // Without the payment extension there is no model to fill, and the run ends with an invalid
    // result and no error.
    if (!payments)
        return {};
    // Lives for one run and is handed from step to step, so an endpoint found while a service is
    // made or refreshed serves the later requests without a second catalogue lookup.
    Endpoints endpoints;
    (void)syncPaymentServicesForAccountIds(m_accountIds, *context, endpoints);
    QList<ORVCAccountingOFXPaymentAccountInfoRef> accounts;
    // The infos are read again because the step above may have just made some of them. The
    // contains test compares pointers and keeps an id that is listed twice from being synchronised
    // twice.
    for (const QString& accountId : m_accountIds) {
        const auto account = payments->paymentAccountInfoForPrimaryAccountId(accountId);
        if (account && !accounts.contains(account))
            accounts.append(account);
    }
    (void)syncPaymentAccounts(accounts, endpoints, *context);
    // The results of both steps are ignored above, so this is the place where a cancel takes
    // effect for the whole run. Steps that stopped halfway may have left changes in the context,
    // which must go before anything can commit them.
    if (isCancelled()) {
        context->discardChanges();
        return {};
    }
    orv::Error commitError;
    // A failed commit shows only in the error; the result is the empty list either way.
    if (!context->commitChanges(&commitError))
        orv::setError(error, commitError);
    return QVariantList();
}

// ---- Step 1: accounts and services ----

bool ORVSPaymentServiceSyncOperation::syncPaymentServicesForAccountIds(const QStringList& accountIds, ORVCAccountingContext& context,
                                                                       Endpoints& endpoints)
{
    const auto payments = paymentContextExtension(context);
    const auto imports = importContextExtension(context);
    if (!payments)
        return true;
    const auto controller = catalogueController();
    // Connection data by catalogue site id, for this run.
    QHash<QString, std::optional<ORVSOFXConnectionInfo>> connections;
    QList<ORVCAccountingOFXPaymentAccountInfoRef> refreshed;
    // Each account takes the first way that fits: the info it already has, a new info under the
    // stored service of its source, or a new service built from the catalogue. An account that
    // fits none is passed over, and the loop goes on.
    for (const QString& accountId : accountIds) {
        if (const auto existing = payments->paymentAccountInfoForPrimaryAccountId(accountId)) {
            refreshed.append(existing);
            continue;
        }
        const auto primary = context.primaryAccountForId(accountId);
        const auto connectionInfo = imports ? imports->importBankServiceInfoForPrimaryAccountID(accountId) : nullptr;
        // A missing import extension ends here as well, since connectionInfo is then null. Without
        // it there is no source id to find a service or a catalogue site by.
        if (!primary || !connectionInfo)
            continue;
        const auto bank = std::dynamic_pointer_cast<ORVCOFXBankAccount>(orvsOFXAccountInfo(context, *primary));
        // The cast gives null for an OFX account that is not a bank account, so those drop out
        // here together with bank account types that cannot pay bills.
        if (!bank || !ORVCOFXBankAccountInfo::bankAccountTypeSupportsPayment(bank->accountType()))
            continue;
        const QString sourceId = connectionInfo->OFXSourceId();
        // Shared by the two ways that need a new info, so an account gets the same details under a
        // stored service as under one made below.
        const auto insertInfo = [&](const ORVCAccountingOFXPaymentServiceRef& service) {
            return service->insertNewOFXPaymentAccountInfoWithAccountId(accountId, bank->accountTypeString(), bank->accountNumber(),
                                                                        bank->routingNumber(), bank->accountKey(), bank->branchId());
        };
        if (const auto service = payments->paymentServiceForSourceId(sourceId)) {
            if (const auto made = insertInfo(service))
                refreshed.append(made);
            continue;
        }

        const std::optional<ORVCBankServicesSiteRecord> site = orvsSiteForOFXSourceId(controller.get(), sourceId);
        if (!site)
            continue;
        // An empty optional is stored too when nothing could be retrieved. Several accounts at one
        // site thus cost one retrieval, even if it failed.
        if (!connections.contains(site->identifier))
            connections.insert(site->identifier,
                               orvsRetrieveConnectionInfo(controller.get(), site->identifier, ORVCOFXAccountKindBank, nullptr));
        const std::optional<ORVSOFXConnectionInfo> connection = connections.value(site->identifier);
        if (!connection || !connection->url.isValid() || connection->url.isEmpty())
            continue;
        const ORVSPaymentEndpoint endpoint = ORVSPaymentEndpoint::ofConnection(*connection);
        // The two defaults differ on purpose of the missing case: with no word from the catalogue,
        // active is true and create false, so the service is made only if the server's profile
        // offers payments. With an explicit false, the profile can still cause the service to be
        // made, but it starts inactive.
        const bool active = connection->supportsPayment.value_or(true);
        bool create = connection->supportsPayment.value_or(false);
        ORVCOFXMessageSetVersionRef billPayment;
        // The profile is asked for without credentials, so this step works for accounts that have
        // none stored.
        const ORVCOFXServiceRequestTransformerRef writer = endpoint.makeWriter(nullptr);
        if (!connection->profileURL.isEmpty()) {
            billPayment = orvsBillPaymentMessageSet(
                ORVCOFXServiceRequestConnection::retrieveProfileAtServer(connection->profileURL, *writer, nullptr));
            // A message set without this support does not veto a service that the catalogue asked
            // for; its parameters are still applied further down.
            if (billPayment && billPayment->supportsPaymentsByBillingAddress)
                create = true;
        }
        if (!create)
            continue;
        const auto service = payments->insertNewOFXPaymentServiceWithName(site->name, sourceId);
        if (!service)
            continue;
        service->setServiceActive(active);
        if (billPayment)
            orvsApplyBillPaymentMessageSet(*service, *billPayment, true);
        (void)insertInfo(service);
        // A service made here is not refreshed again below.
        endpoints.insert(service->paymentServiceId(), endpoint);
    }
    // Several accounts can belong to one service, so the services are gathered without duplicates
    // and each profile is fetched once.
    QList<ORVCAccountingOFXPaymentServiceRef> services;
    for (const auto& account : std::as_const(refreshed)) {
        if (const auto service = account->paymentService(); service && !services.contains(service))
            services.append(service);
    }
    return syncPaymentServices(services, endpoints);
}

// ---- Step 1b: service parameters ----

bool ORVSPaymentServiceSyncOperation::syncPaymentServices(const QList<ORVCAccountingOFXPaymentServiceRef>& services, Endpoints& endpoints)
{
    const auto controller = catalogueController();
    for (const ORVCAccountingOFXPaymentServiceRef& service : services) {
        const QString serviceId = service->paymentServiceId();
        // A service made in this run already has its endpoint. Any other one gets it from the
        // catalogue if it has a source id, and from its own stored values if not. When the
        // catalogue has no match for the source id, the service stays out of the map, and
        // prepareRequest later turns its accounts away.
        if (!endpoints.contains(serviceId)) {
            if (!service->sourceId().isEmpty()) {
                if (const auto site = orvsSiteForOFXSourceId(controller.get(), service->sourceId())) {
                    if (const auto connection =
                            orvsRetrieveConnectionInfo(controller.get(), site->identifier, ORVCOFXAccountKindBank, nullptr))
                        endpoints.insert(serviceId, ORVSPaymentEndpoint::ofConnection(*connection));
                }
            } else {
                endpoints.insert(serviceId, ORVSPaymentEndpoint::ofService(*service));
            }
        }
        if (!endpoints.contains(serviceId))
            continue;
        const ORVSPaymentEndpoint endpoint = endpoints.value(serviceId);
        // An endpoint without a URL stays in the map; prepareRequest tests for the URL again.
        if (!endpoint.hasURL())
            continue;
        const ORVCOFXServiceRequestTransformerRef writer = endpoint.makeWriter(nullptr);
        // A connection names its profile address (which may be empty); a service has only its URL.
        const QUrl profileURL = endpoint.connection ? endpoint.connection->profileURL : endpoint.url;
        // Only the refresh of the parameters is skipped here. The endpoint stays in the map, so
        // payees and payments can still be requested.
        if (profileURL.isEmpty())
            continue;
        if (const auto billPayment =
                orvsBillPaymentMessageSet(ORVCOFXServiceRequestConnection::retrieveProfileAtServer(profileURL, *writer, nullptr)))
            orvsApplyBillPaymentMessageSet(*service, *billPayment, false);
    }
    return true;
}

// ---- Steps 2 to 4 ----

std::optional<QList<orv::Error>>
ORVSPaymentServiceSyncOperation::syncPaymentAccounts(const QList<ORVCAccountingOFXPaymentAccountInfoRef>& accounts,
                                                     const Endpoints& endpoints, ORVCAccountingContext& context)
{
    for (const ORVCAccountingOFXPaymentAccountInfoRef& account : accounts) {
        const auto service = account->paymentService();
        // A refresh run resets every account. Otherwise one "-1" among the payment, schedule and
        // payee tokens is enough, and then all of them are cleared, not just the marked one.
        const bool reset = m_syncOption == paymentSyncRefreshOption || paymentSyncIsResetToken(account->paymentSyncToken())
            || paymentSyncIsResetToken(account->paymentScheduleSyncToken())
            || (service && paymentSyncIsResetToken(service->payeeSyncToken()));
        if (!reset)
            continue;
        if (service) {
            service->removeAllOFXPaymentSchedules();
            service->removeAllOFXPayments();
            service->removeAllOFXPayees();
            // The token has to go with the payees. If it stayed, a token sync would bring only the
            // changes made since, and the emptied list would not fill up again.
            service->setPayeeSyncToken(QString());
        }
        account->setPaymentScheduleSyncToken(QString());
        account->setPaymentSyncToken(QString());
    }
    // An empty optional means cancelled, while an empty error list counts as a value and lets the
    // run go on. The second test catches a cancel that arrives after the step's own last check.
    if (!syncPayeesForAccounts(accounts, endpoints, context) || isCancelled())
        return std::nullopt;
    if (!syncPaymentsForAccounts(accounts, endpoints, context) || isCancelled())
        return std::nullopt;
    return QList<orv::Error>();
}

ORVCOFXServiceRequestTransformerRef ORVSPaymentServiceSyncOperation::prepareRequest(const ORVCAccountingOFXPaymentAccountInfo& account,
                                                                                    const ORVSPaymentEndpoint* endpoint,
                                                                                    ORVCAccountingContext& context)
{
    // One copy of the store is used for the whole method, so a store set meanwhile cannot mix into
    // this request.
    const auto store = credentialStore();
    if (!endpoint || !endpoint->hasURL() || !store)
        return nullptr;
    // Credentials are looked up by primary account and server URL, the same pair under which
    // forgetCredentialsAfterInvalidSignon removes them.
    const ORVCOFXUserCredentialsRef stored = credentialsForAccount(*store, account.primaryAccountId(), endpoint->url);
    if (!stored)
        return nullptr;
    // A copy, so that what the profile changes below does not touch the object that came from the
    // store.
    auto credentials = std::make_shared<ORVCOFXUserCredentials>(*stored);
    const ORVCOFXServiceRequestTransformerRef writer = endpoint->makeWriter(credentials);
    if (!endpoint->profileURL().isEmpty()) {
        if (const auto profile = ORVCOFXServiceRequestConnection::retrieveProfileAtServer(endpoint->profileURL(), *writer, nullptr)) {
            orvsApplyProfileToCredentials(*profile, *credentials);
            // The status is read after the profile has been applied to the credentials, so keep
            // this order. Without a data store the client id is set to an empty string.
            if (credentials->status() & ORVCOFXUserCredentialsClientUIDRequiredStatus)
                credentials->setClientuid(context.dataStore() ? context.dataStore()->uniqueID() : QString());
        }
    }
    // The profile request above can take a while, so a cancel is looked for once more before the
    // caller sends the real request.
    if (!writer->credentials() || isCancelled())
        return nullptr;
    return writer;
}

void ORVSPaymentServiceSyncOperation::forgetCredentialsAfterInvalidSignon(const orv::Error& error,
                                                                          const ORVCAccountingOFXPaymentAccountInfo& account,
                                                                          const QUrl& url)
{
    // Both callers pass their request error without looking at it, so this test also covers
    // success. Failures of another kind, such as a lost connection, say nothing about the
    // credentials and leave them stored.
    if (!orvcIsOFXSignonInvalidError(error))
        return;
    if (const auto store = credentialStore())
        removeCredentialsForAccount(*store, account.primaryAccountId(), url);
}

std::optional<QList<orv::Error>>
ORVSPaymentServiceSyncOperation::syncPayeesForAccounts(const QList<ORVCAccountingOFXPaymentAccountInfoRef>& accounts,
                                                       const Endpoints& endpoints, ORVCAccountingContext& context)
{
    QList<orv::Error> errors;
    const auto payments = paymentContextExtension(context);
    // Each service's payee list once per run, with the credentials of the first of its accounts.
    Endpoints remaining = endpoints;
    for (const ORVCAccountingOFXPaymentAccountInfoRef& account : accounts) {
        const auto service = account->paymentService();
        // An account without a service gets an empty id here; the test of service below keeps it
        // from sending a request.
        const QString serviceId = service ? service->paymentServiceId() : QString();
        const auto found = remaining.constFind(serviceId);
        const ORVSPaymentEndpoint* endpoint = found != remaining.cend() ? &found.value() : nullptr;
        if (const auto writer = service ? prepareRequest(*account, endpoint, context) : nullptr) {
            orv::Error requestError;
            // In a run that resets only because of a "-1", the option is still 1, and the server
            // gets the token that was just cleared.
            const auto answer = ORVCOFXServiceRequestConnection::syncPayeeListWithOption(m_syncOption, service->payeeSyncToken(),
                                                                                         endpoint->url, *writer, &requestError);
            if (answer && payments) {
                orv::Error processingError;
                (void)processPayeeSyncResponse(*payments, *answer, service, &processingError);
                paymentSyncKeepPaymentError(errors, processingError);
            }
            forgetCredentialsAfterInvalidSignon(requestError, *account, endpoint->url);
        }
        if (isCancelled())
            return std::nullopt;
        // Removed whether or not the request worked: if accounts A and B share a service, A asks
        // and B finds no endpoint. It must come after the last use of endpoint, which points into
        // this map.
        remaining.remove(serviceId);
        if (remaining.isEmpty())
            break;
    }
    return errors;
}

std::optional<QList<orv::Error>>
ORVSPaymentServiceSyncOperation::syncPaymentsForAccounts(const QList<ORVCAccountingOFXPaymentAccountInfoRef>& accounts,
                                                         const Endpoints& endpoints, ORVCAccountingContext& context)
{
    QList<orv::Error> errors;
    const auto payments = paymentContextExtension(context);
    for (const ORVCAccountingOFXPaymentAccountInfoRef& account : accounts) {
        const auto service = account->paymentService();
        // The map is left whole here, unlike for the payees, because payment tokens belong to the
        // account and each account needs its own request.
        const auto found = service ? endpoints.constFind(service->paymentServiceId()) : endpoints.cend();
        const ORVSPaymentEndpoint* endpoint = found != endpoints.cend() ? &found.value() : nullptr;
        if (const auto writer = prepareRequest(*account, endpoint, context)) {
            orv::Error requestError;
            const auto answers = ORVCOFXServiceRequestConnection::syncScheduledPaymentsForAccount(
                *bankAccountInfo(*account), m_syncOption, account->paymentSyncToken(), account->paymentScheduleSyncToken(), endpoint->url,
                *writer, &requestError);
            // A request without answers yields an empty list, so the loop is skipped and only the
            // sign-on check below remains.
            for (const ORVCOFXSynchronizedResponseRef& answer : answers.value_or(QList<ORVCOFXSynchronizedResponseRef>())) {
                if (!payments)
                    break;
                orv::Error processingError;
                // One request can bring both kinds of answers, told apart by their type; an answer
                // of neither kind is passed over.
                if (const auto paid = std::dynamic_pointer_cast<ORVCOFXPaymentSyncResponse>(answer))
                    (void)processPaymentSyncResponse(*payments, *paid, account, m_syncDate, &processingError);
                else if (const auto models = std::dynamic_pointer_cast<ORVCOFXPaymentModelSyncResponse>(answer))
                    (void)processPaymentModelSyncResponse(*payments, *models, account, m_syncDate, &processingError);
                paymentSyncKeepPaymentError(errors, processingError);
            }
            forgetCredentialsAfterInvalidSignon(requestError, *account, endpoint->url);
        }
        // Answers processed so far are already in the context; the caller that runs the operation
        // discards them.
        if (isCancelled())
            return std::nullopt;
    }
    return errors;
}
