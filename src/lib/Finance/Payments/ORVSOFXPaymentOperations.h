#pragma once
// Single bill payments over OFX: add (PMTRQ), modify (PMTMODRQ) and cancel (PMTCANCRQ), each sent
// inside the payment synchronisation request of the paying account with its payment token. The
// answer's payments are folded into the model; the operation's own transaction decides its
// outcome: the server's error when it refused it, else (add) the new payment's id. An add whose
// answer holds no transaction with the TRNUID it sent commits the synchronisation data it got
// and ends with ORVSOFXPaymentErrorDomain code 2.

#include "BankServices/OFX/ORVCOFXPayment.h"
#include "Finance/ORVFinanceExport.h"
#include "Finance/Payments/ORVSOFXPaymentOperation.h"

class ORVSOFXSinglePaymentOperation : public ORVSOFXPayerOperation {
protected:
    using ORVSOFXPayerOperation::ORVSOFXPayerOperation;
    QVariant foldResponses(ORVCAccountingPaymentContextExtension& payments, const Target& target,
                           const QList<ORVCOFXSynchronizedResponseRef>& responses, const QString& transactionId, orv::Error& slot) override;
    // Add: the result is the confirmed payment's id.
    virtual bool answersPaymentId() const { return false; }
    // The service whose payee list an answer's payee responses update.
    ORVCAccountingOFXPaymentServiceRef m_payeeService;
    bool m_confirmed = false;
};

class ORV_FINANCE_EXPORT ORVSOFXPaymentAddOperation : public ORVSOFXSinglePaymentOperation {
public:
    ORVSOFXPaymentAddOperation(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate, const QString& paymentAccountId,
                               const QString& payeeListId, const ORVCOFXPayeeAddressRef& payeeAddress,
                               const ORVCOFXBankAccountInfoRef& payeeBankAccount, const ORVSPaymentData& payment);

    const QString& paymentAccountId() const { return m_paymentAccountId; }
    const QString& payeeListId() const { return m_payeeListId; }
    const ORVCOFXPayeeAddressRef& payeeAddress() const { return m_payeeAddress; }
    const ORVCOFXBankAccountInfoRef& payeeBankAccount() const { return m_payeeBankAccount; }
    const ORVSPaymentData& payment() const { return m_payment; }

    // After completion: the server's id of the new payment (null when none); the error.
    QString resultingPaymentID(orv::Error* error = nullptr) const;

protected:
    bool findTarget(ORVCAccountingPaymentContextExtension& payments, Target& target) override;
    Responses sendRequest(ORVCAccountingPaymentContextExtension& payments, const Target& target,
                          const ORVCOFXBankAccountInfoRef& payerAccount, const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                          QString* transactionId, orv::Error* error) override;
    bool answersPaymentId() const override { return true; }
    void didCommit(orv::Error& slot) override;

private:
    QString m_paymentAccountId;
    QString m_payeeListId;
    ORVCOFXPayeeAddressRef m_payeeAddress;
    ORVCOFXBankAccountInfoRef m_payeeBankAccount;
    ORVSPaymentData m_payment;
    bool m_sent = false;
};

class ORV_FINANCE_TESTS_EXPORT ORVSOFXPaymentModifyOperation : public ORVSOFXSinglePaymentOperation {
public:
    ORVSOFXPaymentModifyOperation(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate, const QString& paymentId,
                                  const ORVSPaymentData& modifiedPayment);
    const QString& paymentId() const { return m_paymentId; }
    const ORVSPaymentData& payment() const { return m_payment; }

protected:
    bool findTarget(ORVCAccountingPaymentContextExtension& payments, Target& target) override;
    Responses sendRequest(ORVCAccountingPaymentContextExtension& payments, const Target& target,
                          const ORVCOFXBankAccountInfoRef& payerAccount, const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                          QString* transactionId, orv::Error* error) override;

private:
    QString m_paymentId;
    ORVSPaymentData m_payment;
};

class ORV_FINANCE_EXPORT ORVSOFXPaymentCancelOperation : public ORVSOFXSinglePaymentOperation {
public:
    ORVSOFXPaymentCancelOperation(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate, const QString& paymentId);
    const QString& paymentId() const { return m_paymentId; }

protected:
    bool findTarget(ORVCAccountingPaymentContextExtension& payments, Target& target) override;
    Responses sendRequest(ORVCAccountingPaymentContextExtension& payments, const Target& target,
                          const ORVCOFXBankAccountInfoRef& payerAccount, const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                          QString* transactionId, orv::Error* error) override;

private:
    QString m_paymentId;
};
