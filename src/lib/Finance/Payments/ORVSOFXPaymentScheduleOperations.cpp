/*
 * Sets up, changes or cancels a recurring payment at a bank. The base class holds the payment, the
 * number of payments and the frequency, and folds the answers for all three operations; each
 * derived class supplies findTarget, which fills the paying account and service, and sendRequest,
 * which uses that target's schedule token. An add starts from a payment account id, while modify
 * and cancel start from a schedule id and reach the account through the stored schedule. No
 * operation here yields a result value, so success or failure shows in the error alone.
 */
#include "Finance/Payments/ORVSOFXPaymentScheduleOperations.h"

#include "Finance/Payments/ORVCAccountingOFXPayment_ORVSPayment.h"
#include "Finance/Payments/ORVCAccountingPaymentContextExtension_ORVSPayment.h"

// ---- Shared ----

ORVSOFXPaymentScheduleOperation::ORVSOFXPaymentScheduleOperation(const QString& className,
                                                                 const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate,
                                                                 const ORVSPaymentData& payment, const std::optional<qint64>& totalPayments,
                                                                 qint64 frequency)
    : ORVSOFXPayerOperation(className, delegate), m_payment(payment), m_totalPayments(totalPayments), m_paymentFrequency(frequency)
{
}

// Translates between two numberings that must not be cast into each other, as they part ways after
// 2: a stored 3 means every four weeks and a stored 4 twice a month, while the writer's constants
// follow another order. A new frequency needs its own case here, or it is sent as monthly.
qint32 ORVSOFXPaymentScheduleOperation::paymentModelFrequency() const
{
    switch (m_paymentFrequency) {
    case 1:
        return ORVCOFXPaymentFrequencyWeekly;
    case 2:
        return ORVCOFXPaymentFrequencyBiweekly;
    case 3:
        return ORVCOFXPaymentFrequencyFourWeeks;
    case 4:
        return ORVCOFXPaymentFrequencyTwiceMonthly;
    case 5:
        return ORVCOFXPaymentFrequencyBimonthly;
    case 6:
        return ORVCOFXPaymentFrequencyQuarterly;
    case 7:
        return ORVCOFXPaymentFrequencySemiannually;
    case 8:
        return ORVCOFXPaymentFrequencyAnnually;
    // Takes 0, the regular number for monthly, together with unknown numbers: 9 or -1 is also sent
    // as monthly and raises no error.
    default:
        return ORVCOFXPaymentFrequencyMonthly;
    }
}

// The transaction id is left unnamed because the outcome is not tied to the operation's own
// transaction, unlike for single payments. Each process call gets slot, so the order of the
// responses matters: if a payee response fails and a payment-model response after it succeeds, the
// operation ends without an error. An empty list leaves slot as it came in.
QVariant ORVSOFXPaymentScheduleOperation::foldResponses(ORVCAccountingPaymentContextExtension& payments, const Target& target,
                                                        const QList<ORVCOFXSynchronizedResponseRef>& responses, const QString&,
                                                        orv::Error& slot)
{
    // The clock is read once, so payments and payment models of one answer are folded with the
    // same time.
    const orv::Date now = orv::Date::now();
    for (const ORVCOFXSynchronizedResponseRef& response : responses) {
        if (const auto payees = std::dynamic_pointer_cast<ORVCOFXPayeeSyncResponse>(response))
            (void)processPayeeSyncResponse(payments, *payees, target.service, &slot);
        else if (const auto paid = std::dynamic_pointer_cast<ORVCOFXPaymentSyncResponse>(response))
            (void)processPaymentSyncResponse(payments, *paid, target.payer, now, &slot);
        else if (const auto models = std::dynamic_pointer_cast<ORVCOFXPaymentModelSyncResponse>(response))
            (void)processPaymentModelSyncResponse(payments, *models, target.payer, now, &slot);
    }
    // The invalid QVariant is returned on success as well, so it says nothing about the outcome.
    return {};
}

// The service comes from the schedule itself, not from its payer account, and foldResponses later
// updates the payee list of that service. An unknown id or a schedule without a payer account
// returns false and leaves target untouched. payerCanPay is not asked here, as it is for changing
// or cancelling a single payment.
bool ORVSOFXPaymentScheduleOperation::targetOfSchedule(ORVCAccountingPaymentContextExtension& payments, const QString& scheduleId,
                                                       Target& target)
{
    const auto schedule = payments.paymentScheduleForPaymentScheduleId(scheduleId);
    const auto payer = schedule ? schedule->payerBankAccount() : nullptr;
    if (!payer)
        return false;
    target = Target{payer, schedule->paymentService()};
    return true;
}

// ---- Add ----

ORVSOFXPaymentScheduleAddOperation::ORVSOFXPaymentScheduleAddOperation(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate,
                                                                       const QString& paymentAccountId, const QString& payeeListId,
                                                                       const ORVSPaymentData& payment,
                                                                       const std::optional<qint64>& totalPayments, qint64 frequency)
    : ORVSOFXPaymentScheduleOperation(QStringLiteral("ORVSOFXPaymentScheduleAddOperation"), delegate, payment, totalPayments, frequency),
      m_paymentAccountId(paymentAccountId), m_payeeListId(payeeListId)
{
}

// Leaves m_payeeListId empty, which is what makes sendRequest use the address and bank account
// given here. The other constructor leaves those two null instead.
ORVSOFXPaymentScheduleAddOperation::ORVSOFXPaymentScheduleAddOperation(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate,
                                                                       const QString& paymentAccountId,
                                                                       const ORVCOFXPayeeAddressRef& payeeAddress,
                                                                       const ORVCOFXBankAccountInfoRef& payeeBankAccount,
                                                                       const ORVSPaymentData& payment,
                                                                       const std::optional<qint64>& totalPayments, qint64 frequency)
    : ORVSOFXPaymentScheduleOperation(QStringLiteral("ORVSOFXPaymentScheduleAddOperation"), delegate, payment, totalPayments, frequency),
      m_paymentAccountId(paymentAccountId), m_payeeAddress(payeeAddress), m_payeeBankAccount(payeeBankAccount)
{
}

bool ORVSOFXPaymentScheduleAddOperation::findTarget(ORVCAccountingPaymentContextExtension& payments, Target& target)
{
    return targetOfPaymentAccount(payments, m_paymentAccountId, target);
}

ORVSOFXPaymentOperation::Responses
ORVSOFXPaymentScheduleAddOperation::sendRequest(ORVCAccountingPaymentContextExtension& payments, const Target& target,
                                                const ORVCOFXBankAccountInfoRef& payerAccount, const QUrl& server,
                                                ORVCOFXServiceRequestTransformer& writer, QString* transactionId, orv::Error* error)
{
    // The list id alone decides between the two ways to name the payee; the branches are never
    // mixed. With the id "L1" the details come from the stored payee, and with an empty id from
    // the members.
    ORVCOFXPaymentInfoRef info;
    if (!m_payeeListId.isEmpty()) {
        // The listed payee decides; the operation's own address is not consulted.
        const auto payee = payments.payeeForPayeeListId(m_payeeListId);
        info = paymentInfoForStoredPayee(payee);
        // Set after the info is built, so the request carries the id the operation was given even
        // if the context holds no such payee and payee is null.
        info->setPayeeListId(m_payeeListId);
    } else {
        info = std::make_shared<ORVCOFXPaymentInfo>(m_payeeAddress, m_payeeBankAccount, QString());
    }
    fillPaymentInfo(*info, m_payment, payerAccount);
    // Uses the schedule token, which the account keeps apart from its payment token; the single
    // payment operations send the other one. m_totalPayments goes out as an optional, so a missing
    // count stays distinct from 0.
    return ORVCOFXServiceRequestConnection::submitAddPaymentModelForPayment(
        info, m_totalPayments, paymentModelFrequency(), ORVCOFXSyncOptionToken, target.payer->paymentScheduleSyncToken(), server, writer,
        transactionId, error);
}

// ---- Modify ----

ORVSOFXPaymentScheduleModifyOperation::ORVSOFXPaymentScheduleModifyOperation(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate,
                                                                             const QString& paymentScheduleId,
                                                                             const ORVSPaymentData& modifiedPayment,
                                                                             const std::optional<qint64>& totalPayments, qint64 frequency)
    : ORVSOFXPaymentScheduleOperation(QStringLiteral("ORVSOFXPaymentScheduleModifyOperation"), delegate, modifiedPayment, totalPayments,
                                      frequency),
      m_paymentScheduleId(paymentScheduleId)
{
}

bool ORVSOFXPaymentScheduleModifyOperation::findTarget(ORVCAccountingPaymentContextExtension& payments, Target& target)
{
    return targetOfSchedule(payments, m_paymentScheduleId, target);
}

ORVSOFXPaymentOperation::Responses
ORVSOFXPaymentScheduleModifyOperation::sendRequest(ORVCAccountingPaymentContextExtension& payments, const Target& target,
                                                   const ORVCOFXBankAccountInfoRef& payerAccount, const QUrl& server,
                                                   ORVCOFXServiceRequestTransformer& writer, QString* transactionId, orv::Error* error)
{
    // Looked up again by id, since findTarget passes on only the account and the service. If the
    // schedule is gone by now, the payee is null and paymentInfoForStoredPayee must still return
    // an object to fill.
    const auto schedule = payments.paymentScheduleForPaymentScheduleId(m_paymentScheduleId);
    const ORVCOFXPaymentInfoRef info = paymentInfoForStoredPayee(schedule ? schedule->payee() : nullptr);
    fillPaymentInfo(*info, m_payment, payerAccount);
    // Sends payment, count and frequency in full, not just what changed, so the caller must also
    // supply the values that stay the same. The payee is always the stored schedule's.
    return ORVCOFXServiceRequestConnection::submitModifyPaymentModelWithId(
        m_paymentScheduleId, info, m_totalPayments, paymentModelFrequency(), ORVCOFXSyncOptionToken,
        target.payer->paymentScheduleSyncToken(), server, writer, transactionId, error);
}

// ---- Cancel ----

ORVSOFXPaymentScheduleCancelOperation::ORVSOFXPaymentScheduleCancelOperation(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate,
                                                                             const QString& paymentScheduleId)
    : ORVSOFXPaymentScheduleOperation(QStringLiteral("ORVSOFXPaymentScheduleCancelOperation"), delegate, ORVSPaymentData(), std::nullopt,
                                      0),
      m_paymentScheduleId(paymentScheduleId)
{
}

// Finds the account just as modify does, so a schedule without a payer account cannot be cancelled
// here.
bool ORVSOFXPaymentScheduleCancelOperation::findTarget(ORVCAccountingPaymentContextExtension& payments, Target& target)
{
    return targetOfSchedule(payments, m_paymentScheduleId, target);
}

// The constructor gives the base class an empty payment, no count and frequency 0 merely to
// satisfy it. None of them may be read as the schedule's real values, and none is sent: the
// schedule id and the payer account, which must not be null, are enough.
ORVSOFXPaymentOperation::Responses
ORVSOFXPaymentScheduleCancelOperation::sendRequest(ORVCAccountingPaymentContextExtension&, const Target& target,
                                                   const ORVCOFXBankAccountInfoRef& payerAccount, const QUrl& server,
                                                   ORVCOFXServiceRequestTransformer& writer, QString* transactionId, orv::Error* error)
{
    return ORVCOFXServiceRequestConnection::submitCancelPaymentModelWithId(m_paymentScheduleId, *payerAccount, ORVCOFXSyncOptionToken,
                                                                           target.payer->paymentScheduleSyncToken(), server, writer,
                                                                           transactionId, error);
}
