/*
 * Adds, changes or cancels one bill payment at a bank. findTarget looks up the paying account,
 * sendRequest builds and submits the request with that account's payment token, and foldResponses
 * stores the answer in the payment context and picks out the transaction that decides the outcome.
 * Members carry state between these steps: modify and cancel set m_payeeService in findTarget for
 * foldResponses, and an add sets m_sent and m_confirmed for didCommit. Nothing here resets them,
 * so an operation object serves one request.
 */
#include "Finance/Payments/ORVSOFXPaymentOperations.h"

#include "Finance/Payments/ORVCAccountingOFXPayment_ORVSPayment.h"
#include "Finance/Payments/ORVCAccountingPaymentContextExtension_ORVSPayment.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <QCoreApplication>

// ---- Folding ----

QVariant ORVSOFXSinglePaymentOperation::foldResponses(ORVCAccountingPaymentContextExtension& payments, const Target& target,
                                                      const QList<ORVCOFXSynchronizedResponseRef>& responses, const QString& transactionId,
                                                      orv::Error& slot)
{
    QVariant result;
    // For an add, the first matching transaction with a payment and no error settles the outcome.
    // An earlier match with an error can still be replaced, but once this flag is set, later
    // matches leave result and slot alone.
    bool haveResult = false;
    const orv::Date now = orv::Date::now();
    // Every response is folded, whichever one holds the operation's own transaction. The process
    // calls do not get slot and their return values are dropped, so an error of another
    // transaction in the same answer does not become this operation's error. Payee responses
    // update the target's service unless findTarget set m_payeeService, which an add leaves null.
    for (const ORVCOFXSynchronizedResponseRef& response : responses) {
        if (const auto paid = std::dynamic_pointer_cast<ORVCOFXPaymentSyncResponse>(response)) {
            (void)processPaymentSyncResponse(payments, *paid, target.payer, now);
            for (const ORVCOFXPaymentTransactionResponseRef& transaction : paid->paymentTransactions()) {
                if (transaction->transactionId() != transactionId)
                    continue;
                // Set even if the transaction carries an error: the bank has answered this
                // request, so didCommit must keep that error.
                m_confirmed = true;
                if (answersPaymentId()) {
                    if (!haveResult) {
                        slot = transaction->transactionError();
                        if (!slot && transaction->payment()) {
                            result = transaction->payment()->paymentId();
                            haveResult = true;
                        }
                    }
                } else {
                    // Modify and cancel take the error of the last match, so a later match without
                    // one clears what an earlier match left in slot.
                    slot = transaction->transactionError();
                }
                break;
            }
        } else if (const auto models = std::dynamic_pointer_cast<ORVCOFXPaymentModelSyncResponse>(response)) {
            (void)processPaymentModelSyncResponse(payments, *models, target.payer, now);
        } else if (const auto payees = std::dynamic_pointer_cast<ORVCOFXPayeeSyncResponse>(response)) {
            (void)processPayeeSyncResponse(payments, *payees, m_payeeService ? m_payeeService : target.service);
        }
    }
    return result;
}

// ---- Add ----

ORVSOFXPaymentAddOperation::ORVSOFXPaymentAddOperation(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate,
                                                       const QString& paymentAccountId, const QString& payeeListId,
                                                       const ORVCOFXPayeeAddressRef& payeeAddress,
                                                       const ORVCOFXBankAccountInfoRef& payeeBankAccount, const ORVSPaymentData& payment)
    : ORVSOFXSinglePaymentOperation(QStringLiteral("ORVSOFXPaymentAddOperation"), delegate), m_paymentAccountId(paymentAccountId),
      m_payeeListId(payeeListId), m_payeeAddress(payeeAddress), m_payeeBankAccount(payeeBankAccount), m_payment(payment)
{
}

// foldResponses leaves the result an invalid QVariant when no matching transaction gave a payment,
// and toString turns that into a null QString.
QString ORVSOFXPaymentAddOperation::resultingPaymentID(orv::Error* error) const
{
    return operationResultError(error).toString();
}

bool ORVSOFXPaymentAddOperation::findTarget(ORVCAccountingPaymentContextExtension& payments, Target& target)
{
    return targetOfPaymentAccount(payments, m_paymentAccountId, target);
}

// The payee is named by the first of these that applies: its payee id, the address given to the
// operation, the address stored with the listed payee. For example, list id "L1" found with payee
// id "P9" sends P9 and L1; found with an empty payee id, it sends the given address and L1.
// Without a list id, the given address and bank account are used as they are.
ORVSOFXPaymentOperation::Responses ORVSOFXPaymentAddOperation::sendRequest(ORVCAccountingPaymentContextExtension& payments,
                                                                           const Target& target,
                                                                           const ORVCOFXBankAccountInfoRef& payerAccount,
                                                                           const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                                                                           QString* transactionId, orv::Error* error)
{
    ORVCOFXPaymentInfoRef info;
    if (!m_payeeListId.isEmpty()) {
        const auto payee = payments.payeeForPayeeListId(m_payeeListId);
        if (payee && !payee->payeeId().isEmpty()) {
            ORVFSoftAssert(m_payeeAddress == nullptr, "This payee address cannot be changed as it has a payeeId");
            info = std::make_shared<ORVCOFXPaymentInfo>(payee->payeeId(), m_payeeListId);
        } else if (m_payeeAddress) {
            info = std::make_shared<ORVCOFXPaymentInfo>(m_payeeAddress, m_payeeBankAccount, m_payeeListId);
        } else {
            // A list id the context does not know leaves address and bank account null, but the
            // list id is still passed on.
            const auto stored = payee ? payee->payeeInfo() : nullptr;
            // The leading :: is needed: inside this class the plain names find the accessors of
            // the same name, which take no argument and hide the free functions.
            info = std::make_shared<ORVCOFXPaymentInfo>(stored ? ::payeeAddress(*stored) : nullptr,
                                                        stored ? ::payeeBankAccount(*stored) : nullptr, m_payeeListId);
        }
    } else {
        info = std::make_shared<ORVCOFXPaymentInfo>(m_payeeAddress, m_payeeBankAccount, QString());
    }
    fillPaymentInfo(*info, m_payment, payerAccount);
    // Set before the call, so it records that a submission was tried, not that it succeeded.
    m_sent = true;
    return ORVCOFXServiceRequestConnection::submitAddPayment(info, ORVCOFXSyncOptionToken, target.payer->paymentSyncToken(), server, writer,
                                                             transactionId, error);
}

// An empty answer counts as unconfirmed too. When the bank refused the payment, m_confirmed is
// true and slot keeps the bank's error.
void ORVSOFXPaymentAddOperation::didCommit(orv::Error& slot)
{
    // The answer's synchronisation data is kept, but a payment the bank did not confirm is no
    // success: the caller could not tell it from a payment never sent.
    if (m_sent && !m_confirmed)
        slot = orv::Error::make(ORVSOFXPaymentErrorDomain, ORVSOFXPaymentErrorNotConfirmed,
                                QCoreApplication::translate("Localizable", "The bank did not confirm the payment."));
}

// ---- Modify ----

ORVSOFXPaymentModifyOperation::ORVSOFXPaymentModifyOperation(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate,
                                                             const QString& paymentId, const ORVSPaymentData& modifiedPayment)
    : ORVSOFXSinglePaymentOperation(QStringLiteral("ORVSOFXPaymentModifyOperation"), delegate), m_paymentId(paymentId),
      m_payment(modifiedPayment)
{
}

namespace {

// Hands back the payment's own service apart from the payer, because the callers take the payer's
// service for the target and do not assume the two are the same. On failure payer is null and
// payeeService is unchanged.
bool singlePaymentTargetOfPayment(ORVCAccountingPaymentContextExtension& payments, const QString& paymentId,
                                  ORVCAccountingOFXPaymentServiceRef& payeeService, ORVCAccountingOFXPaymentAccountInfoRef& payer)
{
    const auto payment = payments.paymentForPaymentId(paymentId);
    payer = payment ? payment->payerBankAccount() : nullptr;
    if (!payer)
        return false;
    payeeService = payment->paymentService();
    return true;
}

} // namespace

// target is already filled when payerCanPay says no, so a caller must go by the return value.
bool ORVSOFXPaymentModifyOperation::findTarget(ORVCAccountingPaymentContextExtension& payments, Target& target)
{
    ORVCAccountingOFXPaymentAccountInfoRef payer;
    if (!singlePaymentTargetOfPayment(payments, m_paymentId, m_payeeService, payer))
        return false;
    target = Target{payer, payer->paymentService()};
    return payerCanPay(*payer);
}

ORVSOFXPaymentOperation::Responses ORVSOFXPaymentModifyOperation::sendRequest(ORVCAccountingPaymentContextExtension& payments,
                                                                              const Target& target,
                                                                              const ORVCOFXBankAccountInfoRef& payerAccount,
                                                                              const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                                                                              QString* transactionId, orv::Error* error)
{
    // The payment is looked up again by id, not kept from findTarget, so it may be null here.
    // paymentInfoForStoredPayee must return an object even then, as info is dereferenced next.
    const auto payment = payments.paymentForPaymentId(m_paymentId);
    const ORVCOFXPaymentInfoRef info = paymentInfoForStoredPayee(payment ? payment->payee() : nullptr);
    fillPaymentInfo(*info, m_payment, payerAccount);
    return ORVCOFXServiceRequestConnection::submitModifyPaymentWithId(
        m_paymentId, info, ORVCOFXSyncOptionToken, target.payer->paymentSyncToken(), server, writer, transactionId, error);
}

// ---- Cancel ----

ORVSOFXPaymentCancelOperation::ORVSOFXPaymentCancelOperation(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate,
                                                             const QString& paymentId)
    : ORVSOFXSinglePaymentOperation(QStringLiteral("ORVSOFXPaymentCancelOperation"), delegate), m_paymentId(paymentId)
{
}

bool ORVSOFXPaymentCancelOperation::findTarget(ORVCAccountingPaymentContextExtension& payments, Target& target)
{
    ORVCAccountingOFXPaymentAccountInfoRef payer;
    if (!singlePaymentTargetOfPayment(payments, m_paymentId, m_payeeService, payer))
        return false;
    target = Target{payer, payer->paymentService()};
    return payerCanPay(*payer);
}

ORVSOFXPaymentOperation::Responses ORVSOFXPaymentCancelOperation::sendRequest(ORVCAccountingPaymentContextExtension&, const Target& target,
                                                                              const ORVCOFXBankAccountInfoRef& payerAccount,
                                                                              const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                                                                              QString* transactionId, orv::Error* error)
{
    // Cancelling takes the payment id and the payer account but no payee or amount, so no payment
    // info is built. payerAccount is dereferenced and must not be null.
    return ORVCOFXServiceRequestConnection::submitCancelPaymentWithId(
        m_paymentId, *payerAccount, ORVCOFXSyncOptionToken, target.payer->paymentSyncToken(), server, writer, transactionId, error);
}
