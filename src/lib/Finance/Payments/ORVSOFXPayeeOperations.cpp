/*
 * Plugs the payee list requests into the shared payment frame: each operation finds a service and
 * sends one request, and their common base supplies the credentials and folds the answer. Target
 * carries no payer here, so the frame skips its account type test and passes a null payer account,
 * which the sendRequest overrides leave unnamed. The base keeps the account key from
 * credentialsForTarget for didFold, so the two must run in that order on the same object.
 */
#include "Finance/Payments/ORVSOFXPayeeOperations.h"

#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"
#include "Finance/Payments/ORVCAccountingPaymentContextExtension_ORVSPayment.h"

// ---- Shared ----

ORVSOFXPayeeOperation::ORVSOFXPayeeOperation(const QString& className, const std::shared_ptr<ORVFEncryptedStore>& credentialStore)
    : ORVSOFXPaymentOperation(className), m_credentialStore(credentialStore)
{
}

// The key is the id of the first payment account the service lists. It is assigned before the
// tests, so a key from an earlier call does not linger. A null store, a service without accounts
// or an empty id gives no credentials, and the frame then sends nothing.
ORVCOFXUserCredentialsRef ORVSOFXPayeeOperation::credentialsForTarget(const Target& target, const QUrl& server)
{
    const auto accounts = target.service->paymentAccounts();
    m_accountKey = accounts.isEmpty() ? QString() : accounts.first()->primaryAccountId();
    if (!m_credentialStore || m_accountKey.isEmpty())
        return nullptr;
    const ORVCOFXUserCredentialsRef stored = credentialsForAccount(*m_credentialStore, m_accountKey, server);
    // The frame sets the client UID on the credentials it gets and may apply a server profile to
    // them; the copy takes these changes instead of the object the lookup returned.
    return stored ? std::make_shared<ORVCOFXUserCredentials>(*stored) : nullptr;
}

// The result is an invalid QVariant in every case: the outcome lies in the model and in the slot.
// After a send without responses the frame passes an empty list, so nothing is folded and an error
// already in the slot stays.
QVariant ORVSOFXPayeeOperation::foldResponses(ORVCAccountingPaymentContextExtension& payments, const Target& target,
                                              const QList<ORVCOFXSynchronizedResponseRef>& responses, const QString&, orv::Error& slot)
{
    for (const ORVCOFXSynchronizedResponseRef& response : responses) {
        // Responses of another kind fail the cast and are skipped without an error. The loop does
        // not stop when the slot fills, so later payee responses are still processed.
        if (const auto payees = std::dynamic_pointer_cast<ORVCOFXPayeeSyncResponse>(response))
            (void)processPayeeSyncResponse(payments, *payees, target.service, &slot);
    }
    return {};
}

// Runs after the fold and before the commit, so it sees a sign-on refusal whether the send or the
// fold reported it. The key is not empty here, since the frame gets this far only with
// credentials, and those need a key.
void ORVSOFXPayeeOperation::didFold(const Target&, const QUrl& server, const orv::Error& slot)
{
    // Refused credentials are not tried again: the next attempt finds none.
    if (orvcIsOFXSignonInvalidError(slot) && m_credentialStore)
        removeCredentialsForAccount(*m_credentialStore, m_accountKey, server);
}

// Goes from the list id to the stored payee and from there to its service. An unknown id or a
// payee without a service gives false and leaves target untouched. Unlike targetOfPaymentAccount,
// this does not ask whether the service is active.
bool ORVSOFXPayeeOperation::targetOfPayee(ORVCAccountingPaymentContextExtension& payments, const QString& payeeListId, Target& target)
{
    const auto payee = payments.payeeForPayeeListId(payeeListId);
    const auto service = payee ? payee->paymentService() : nullptr;
    if (!service)
        return false;
    target = Target{nullptr, service};
    return true;
}

// ---- Add ----

ORVSOFXPayeeAddOperation::ORVSOFXPayeeAddOperation(const QString& paymentServiceID, const ORVCOFXPayeeAddressRef& payeeAddress,
                                                   const ORVCOFXBankAccountInfoRef& bankAccountInfo, const QStringList& accountNumbers,
                                                   const std::shared_ptr<ORVFEncryptedStore>& credentialStore)
    : ORVSOFXPayeeOperation(QStringLiteral("ORVSOFXPayeeAddOperation"), credentialStore), m_paymentServiceID(paymentServiceID),
      m_payeeAddress(payeeAddress), m_payeeBankAccount(bankAccountInfo), m_payeeAccountNumbers(accountNumbers)
{
}

// A payee about to be added has no stored entry that could lead to its service, so the lookup
// starts from the source id instead of going through targetOfPayee.
bool ORVSOFXPayeeAddOperation::findTarget(ORVCAccountingPaymentContextExtension& payments, Target& target)
{
    const auto service = payments.paymentServiceForSourceId(m_paymentServiceID);
    if (!service)
        return false;
    target = Target{nullptr, service};
    return true;
}

ORVSOFXPaymentOperation::Responses ORVSOFXPayeeAddOperation::sendRequest(ORVCAccountingPaymentContextExtension&, const Target& target,
                                                                         const ORVCOFXBankAccountInfoRef&, const QUrl& server,
                                                                         ORVCOFXServiceRequestTransformer& writer, QString* transactionId,
                                                                         orv::Error* error)
{
    // The token tells the server which state of the payee list is already known here, so the
    // answer can also bring other changes made since then. That is why the fold takes a list of
    // responses and not just one.
    return ORVCOFXServiceRequestConnection::submitAddPayee(m_payeeAddress, m_payeeBankAccount, m_payeeAccountNumbers,
                                                           ORVCOFXSyncOptionToken, target.service->payeeSyncToken(), server, writer,
                                                           transactionId, error);
}

// ---- Modify ----

ORVSOFXPayeeModifyOperation::ORVSOFXPayeeModifyOperation(const QString& payeeListID, const ORVCOFXPayeeAddressRef& modifiedPayeeAddress,
                                                         const ORVCOFXBankAccountInfoRef& bankAccountInfo,
                                                         const QStringList& accountNumbers,
                                                         const std::shared_ptr<ORVFEncryptedStore>& credentialStore)
    : ORVSOFXPayeeOperation(QStringLiteral("ORVSOFXPayeeModifyOperation"), credentialStore), m_payeeListId(payeeListID),
      m_payeeAddress(modifiedPayeeAddress), m_payeeBankAccount(bankAccountInfo), m_payeeAccountNumbers(accountNumbers)
{
}

bool ORVSOFXPayeeModifyOperation::findTarget(ORVCAccountingPaymentContextExtension& payments, Target& target)
{
    return targetOfPayee(payments, m_payeeListId, target);
}

// The values given at construction go out as they are, without a comparison with the stored payee,
// which served only to find the service.
ORVSOFXPaymentOperation::Responses ORVSOFXPayeeModifyOperation::sendRequest(ORVCAccountingPaymentContextExtension&, const Target& target,
                                                                            const ORVCOFXBankAccountInfoRef&, const QUrl& server,
                                                                            ORVCOFXServiceRequestTransformer& writer,
                                                                            QString* transactionId, orv::Error* error)
{
    return ORVCOFXServiceRequestConnection::submitModifyPayeeWithListId(
        m_payeeListId, m_payeeAddress, m_payeeBankAccount, m_payeeAccountNumbers, ORVCOFXSyncOptionToken, target.service->payeeSyncToken(),
        server, writer, transactionId, error);
}

// ---- Delete ----

ORVSOFXPayeeDeleteOperation::ORVSOFXPayeeDeleteOperation(const QString& payeeListID,
                                                         const std::shared_ptr<ORVFEncryptedStore>& credentialStore)
    : ORVSOFXPayeeOperation(QStringLiteral("ORVSOFXPayeeDeleteOperation"), credentialStore), m_payeeListId(payeeListID)
{
}

// The payee must still be in the model, because its service is reached through it; a list id that
// is no longer known there sends nothing.
bool ORVSOFXPayeeDeleteOperation::findTarget(ORVCAccountingPaymentContextExtension& payments, Target& target)
{
    return targetOfPayee(payments, m_payeeListId, target);
}

ORVSOFXPaymentOperation::Responses ORVSOFXPayeeDeleteOperation::sendRequest(ORVCAccountingPaymentContextExtension&, const Target& target,
                                                                            const ORVCOFXBankAccountInfoRef&, const QUrl& server,
                                                                            ORVCOFXServiceRequestTransformer& writer,
                                                                            QString* transactionId, orv::Error* error)
{
    // Sending does not touch the stored payee: changes to the model are left to
    // processPayeeSyncResponse, which runs only when a payee response came back.
    return ORVCOFXServiceRequestConnection::submitDeletePayeeWithListId(
        m_payeeListId, ORVCOFXSyncOptionToken, target.service->payeeSyncToken(), server, writer, transactionId, error);
}
