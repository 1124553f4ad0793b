/*
 * Runs one bill-payment request from finding its target to the commit, and gives operations that
 * pay from an account their shared helpers. The frame fixes the order of the steps and derived
 * classes fill in the virtual ones. A single error slot passes through the sequence and decides at
 * the end whether the context is committed. Paying operations get their credentials by blocking on
 * a provider, so their cancel must also release that wait.
 */
#include "Finance/Payments/ORVSOFXPaymentOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/Credentials/ORVSOFXCredentialProvider.h"
#include "Finance/OFX/ORVSOFXConnectionSupport.h"
#include "Finance/Payments/ORVCAccountingOFXPayment_ORVSPayment.h"
#include "Finance/Payments/ORVSPaymentServiceSyncOperation.h"

// ---- The frame ----

ORVSOFXPaymentOperation::ORVSOFXPaymentOperation(const QString& className) : ORVCAccountingOperation(className) {}

ORVSOFXPaymentOperation::~ORVSOFXPaymentOperation() = default;

// A step that finds nothing skips the nested blocks and falls through to the commit, so an
// operation that sent no request still commits the context while the slot is empty. The one early
// return is the cancel after a payee request's profile read.
QVariant ORVSOFXPaymentOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                        orv::Error* error)
{
    const auto payments = paymentContextExtension(*context);
    orv::Error slot;
    QVariant result;
    Target target;
    // Steps 1 and 2: what the request is about.
    const bool found = payments && findTarget(*payments, target) && target.service;
    const ORVCOFXBankAccountInfoRef payerAccount = found && target.payer ? bankAccountInfo(*target.payer) : nullptr;
    // Requests without a payer pass at the first test, which also keeps the null payerAccount from
    // being read.
    if (found && (!target.payer || ORVCOFXBankAccountInfo::bankAccountTypeSupportsPayment(payerAccount->accountType()))) {
        // Step 3: the service's server.
        std::optional<ORVSPaymentEndpoint> endpoint = ORVSPaymentEndpoint::ofService(*target.service);
        // The catalogue replaces the service's own endpoint only when it has a site for the source
        // id. Without a site that endpoint stays; a site without a connection clears it, so
        // nothing is sent rather than falling back to the service's URL.
        if (!target.service->sourceId().isEmpty()) {
            const auto controller = orvsCatalogueController(m_bankServicesController);
            if (const auto site = orvsSiteForOFXSourceId(controller.get(), target.service->sourceId())) {
                // The lookup gets the shared slot, so an error it reports also prevents the
                // commit.
                const auto connection = orvsRetrieveConnectionInfo(controller.get(), site->identifier, ORVCOFXAccountKindBank, &slot);
                endpoint = connection ? std::optional(ORVSPaymentEndpoint::ofConnection(*connection)) : std::nullopt;
            }
        }
        // Steps 4 to 6: the server's address, credentials and the writer.
        const ORVCOFXUserCredentialsRef credentials =
            endpoint && endpoint->hasURL() ? credentialsForTarget(target, endpoint->url) : nullptr;
        if (credentials) {
            // The data store's id serves as client UID, so requests from the same store present
            // themselves to the server as the same client. Without a store it is empty.
            credentials->setClientuid(context->dataStore() ? context->dataStore()->uniqueID() : QString());
            const ORVCOFXServiceRequestTransformerRef writer = endpoint->makeWriter(credentials);
            // Step 7: the profile.
            bool go = true;
            const QUrl profileURL = endpoint->profileURL();
            // An empty URL rules the read out. Otherwise a payment whose credentials lack the
            // status bit gives false || true and reads, one with the bit gives false || false and
            // skips, and a payee request reads either way.
            const bool readProfile =
                !profileURL.isEmpty() && (readsProfileAlways() || !(credentials->status() & ORVCOFXUserCredentialsProfileReadStatus));
            if (readProfile) {
                // The profile is optional: when none comes back, the credentials stay as they
                // were, the slot is not touched and the sequence goes on.
                if (const auto profile = ORVCOFXServiceRequestConnection::retrieveProfileAtServer(profileURL, *writer, nullptr))
                    orvsApplyProfileToCredentials(*profile, *credentials);
                if (readsProfileAlways() && isCancelled())
                    return {};
            }
            // Step 8.
            if (!writer->credentials() || (!readsProfileAlways() && isCancelled()))
                go = false;
            // A cancelled payment only skips the sending and still reaches the commit below,
            // unlike the payee return above.
            if (go) {
                // Steps 9 to 11.
                QString transactionId;
                const Responses responses = sendRequest(*payments, target, payerAccount, endpoint->url, *writer, &transactionId, &slot);
                // The fold and didFold also run after a failed send, with an empty list in place
                // of the missing responses, so overrides can react to the error in the slot.
                result = foldResponses(*payments, target, responses.value_or(QList<ORVCOFXSynchronizedResponseRef>()), transactionId, slot);
                didFold(target, endpoint->url, slot);
            }
        }
    }
    // Step 12.
    if (!slot) {
        // A failed commit clears the result, while an error from an earlier step skips the commit
        // and keeps the result, so a caller can receive both. An error that didCommit puts in the
        // slot is reported although the changes are already saved.
        if (!context->commitChanges(&slot))
            result = QVariant();
        else
            didCommit(slot);
    }
    orv::setError(error, slot);
    return result;
}

// ---- Paying from an account ----

ORVSOFXPayerOperation::ORVSOFXPayerOperation(const QString& className, const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate)
    : ORVSOFXPaymentOperation(className), m_delegate(delegate), m_credentialProvider(ORVSOFXCredentialProvider::create(delegate))
{
}

ORVSOFXPayerOperation::~ORVSOFXPayerOperation() = default;

// The base goes first so that the cancelled state is set before the provider is ended; a question
// that starts in between is then caught by the test in credentialsForTarget.
void ORVSOFXPayerOperation::cancel()
{
    ORVSOFXPaymentOperation::cancel();
    if (isCancelled())
        m_credentialProvider->cancel();
}

ORVCOFXUserCredentialsRef ORVSOFXPayerOperation::credentialsForTarget(const Target& target, const QUrl& server)
{
    // Held on the heap and shared with the callback, so an answer that arrives late still has a
    // valid place to write to.
    auto delivered = std::make_shared<ORVCOFXUserCredentialsRef>();
    // shared_from_this needs an operation already owned by a shared_ptr. The callback holds it
    // weakly, so the provider, which this operation owns, does not keep its owner alive.
    std::weak_ptr<ORVSOFXPayerOperation> weakSelf = std::static_pointer_cast<ORVSOFXPayerOperation>(shared_from_this());
    m_credentialProvider->credentialsForURL(server, target.payer ? target.payer->primaryAccountId() : QString(),
                                            [delivered, weakSelf](ORVCOFXUserCredentialsRef credentials, const orv::Error& error) {
                                                *delivered = std::move(credentials);
                                                // Dismissing the question cancels the whole
                                                // operation. Other errors are not passed to the
                                                // slot, so a question that fails without credentials
                                                // ends the operation silently.
                                                if (error.code() == orv::NSUserCancelledError) {
                                                    if (const auto self = weakSelf.lock())
                                                        self->cancel();
                                                }
                                            });
    // A cancel that came before the question was pending found nothing to end: end it here, or
    // the thread would wait for an answer nobody is going to give.
    if (isCancelled())
        m_credentialProvider->cancel();
    m_credentialProvider->waitUntilFinished();
    // A copy: the status bits and client UID set on it belong to this request.
    return *delivered ? std::make_shared<ORVCOFXUserCredentials>(**delivered) : nullptr;
}

// Applies the same rule as the frame, but to the stored type text, so no bank account object has
// to be built first.
bool ORVSOFXPayerOperation::payerCanPay(const ORVCAccountingOFXPaymentAccountInfo& payer)
{
    return ORVCOFXBankAccountInfo::bankAccountTypeSupportsPayment(
        ORVCOFXBankAccountInfo::bankAccountTypeFromString(payer.bankAccountType()));
}

// A missing account, a missing service and an inactive service all give the same false, with
// target left untouched.
bool ORVSOFXPayerOperation::targetOfPaymentAccount(ORVCAccountingPaymentContextExtension& payments, const QString& paymentAccountId,
                                                   Target& target)
{
    const auto payer = payments.paymentAccountInfoForPrimaryAccountId(paymentAccountId);
    const auto service = payer ? payer->paymentService() : nullptr;
    if (!service || !service->serviceActive())
        return false;
    target = Target{payer, service};
    return true;
}

// The result is not null even for a null payee, which gives an object without address or bank
// account and with an empty list id. A payee with id P7 and list id L3 is described by those two
// alone, even if it has an address; with an empty id, its address and bank account go in together
// with L3.
ORVCOFXPaymentInfoRef ORVSOFXPayerOperation::paymentInfoForStoredPayee(const ORVCAccountingOFXPayeeRef& payee)
{
    if (payee && !payee->payeeId().isEmpty())
        return std::make_shared<ORVCOFXPaymentInfo>(payee->payeeId(), payee->payeeListId());
    const auto info = payee ? payee->payeeInfo() : nullptr;
    return std::make_shared<ORVCOFXPaymentInfo>(info ? payeeAddress(*info) : nullptr, info ? payeeBankAccount(*info) : nullptr,
                                                payee ? payee->payeeListId() : QString());
}

// Leaves the payee part alone, so info can come straight from paymentInfoForStoredPayee. Nothing
// is checked here: a payment without a date or amount passes on an empty optional. The account
// number is the payer's number at the payee, while the account the money comes from is
// payerAccount.
void ORVSOFXPayerOperation::fillPaymentInfo(ORVCOFXPaymentInfo& info, const ORVSPaymentData& payment,
                                            const ORVCOFXBankAccountInfoRef& payerAccount)
{
    info.setTransactionAmount(payment.paymentAmount());
    info.setPaymentDueDate(payment.paymentDate());
    info.setAccountNumber(payment.accountNumber());
    info.setMemo(payment.memo());
    info.setBillerReferenceInfo(payment.billerReferenceInfo());
    info.setPayerBankAccount(payerAccount);
}
