#pragma once
// Recurring bill payments (OFX payment models) over OFX: add (RECPMTRQ), modify (RECPMTMODRQ) and
// cancel (RECPMTCANCRQ), each sent inside the payment-model synchronisation request of the paying
// account with its schedule token. Every synchronisation response of the answer is folded, each
// replacing the outcome, so the operation reports (and commits on) the outcome of the last one:
// a transaction the server rejected ends with ORVSOFXPaymentErrorDomain code 1 and no commit.

#include "BankServices/OFX/ORVCOFXPayment.h"
#include "Finance/ORVFinanceExport.h"
#include "Finance/Payments/ORVSOFXPaymentOperation.h"

#include <optional>

class ORVSOFXPaymentScheduleOperation : public ORVSOFXPayerOperation {
public:
    const ORVSPaymentData& payment() const { return m_payment; }
    const std::optional<qint64>& totalPayments() const { return m_totalPayments; }
    // The model's frequency number (0 monthly ... 8 yearly).
    qint64 paymentFrequency() const { return m_paymentFrequency; }
    // The OFX writer's frequency number: weekly 1, bi-weekly 2, every four weeks 5, semi-monthly
    // 3, bi-monthly 6, quarterly 7, semi-annually 8, annually 9; monthly (4) for 0 and any value
    // outside 1 to 8.
    qint32 paymentModelFrequency() const;

protected:
    ORVSOFXPaymentScheduleOperation(const QString& className, const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate,
                                    const ORVSPaymentData& payment, const std::optional<qint64>& totalPayments, qint64 frequency);
    QVariant foldResponses(ORVCAccountingPaymentContextExtension& payments, const Target& target,
                           const QList<ORVCOFXSynchronizedResponseRef>& responses, const QString& transactionId, orv::Error& slot) override;
    // The schedule of an id, with its payer account and service.
    static bool targetOfSchedule(ORVCAccountingPaymentContextExtension& payments, const QString& scheduleId, Target& target);

    ORVSPaymentData m_payment;
    std::optional<qint64> m_totalPayments;
    qint64 m_paymentFrequency = 0;
};

class ORV_FINANCE_TESTS_EXPORT ORVSOFXPaymentScheduleAddOperation : public ORVSOFXPaymentScheduleOperation {
public:
    // To a payee of the payee list.
    ORVSOFXPaymentScheduleAddOperation(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate, const QString& paymentAccountId,
                                       const QString& payeeListId, const ORVSPaymentData& payment,
                                       const std::optional<qint64>& totalPayments, qint64 frequency);
    // To a payee given by address (and bank account).
    ORVSOFXPaymentScheduleAddOperation(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate, const QString& paymentAccountId,
                                       const ORVCOFXPayeeAddressRef& payeeAddress, const ORVCOFXBankAccountInfoRef& payeeBankAccount,
                                       const ORVSPaymentData& payment, const std::optional<qint64>& totalPayments, qint64 frequency);

    const QString& paymentAccountId() const { return m_paymentAccountId; }
    const QString& payeeListId() const { return m_payeeListId; }
    const ORVCOFXPayeeAddressRef& payeeAddress() const { return m_payeeAddress; }
    const ORVCOFXBankAccountInfoRef& payeeBankAccount() const { return m_payeeBankAccount; }

protected:
    bool findTarget(ORVCAccountingPaymentContextExtension& payments, Target& target) override;
    Responses sendRequest(ORVCAccountingPaymentContextExtension& payments, const Target& target,
                          const ORVCOFXBankAccountInfoRef& payerAccount, const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                          QString* transactionId, orv::Error* error) override;

private:
    QString m_paymentAccountId;
    QString m_payeeListId;
    ORVCOFXPayeeAddressRef m_payeeAddress;
    ORVCOFXBankAccountInfoRef m_payeeBankAccount;
};

class ORVSOFXPaymentScheduleModifyOperation : public ORVSOFXPaymentScheduleOperation {
public:
    ORVSOFXPaymentScheduleModifyOperation(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate, const QString& paymentScheduleId,
                                          const ORVSPaymentData& modifiedPayment, const std::optional<qint64>& totalPayments,
                                          qint64 frequency);
    const QString& paymentScheduleId() const { return m_paymentScheduleId; }

protected:
    bool findTarget(ORVCAccountingPaymentContextExtension& payments, Target& target) override;
    Responses sendRequest(ORVCAccountingPaymentContextExtension& payments, const Target& target,
                          const ORVCOFXBankAccountInfoRef& payerAccount, const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                          QString* transactionId, orv::Error* error) override;

private:
    QString m_paymentScheduleId;
};

class ORV_FINANCE_TESTS_EXPORT ORVSOFXPaymentScheduleCancelOperation : public ORVSOFXPaymentScheduleOperation {
public:
    ORVSOFXPaymentScheduleCancelOperation(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate, const QString& paymentScheduleId);
    const QString& paymentScheduleId() const { return m_paymentScheduleId; }

protected:
    bool findTarget(ORVCAccountingPaymentContextExtension& payments, Target& target) override;
    Responses sendRequest(ORVCAccountingPaymentContextExtension& payments, const Target& target,
                          const ORVCOFXBankAccountInfoRef& payerAccount, const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                          QString* transactionId, orv::Error* error) override;

private:
    QString m_paymentScheduleId;
};
