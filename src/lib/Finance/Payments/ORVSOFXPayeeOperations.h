#pragma once
// The payee list a bank's bill-payment server keeps for a payment service: add (PAYEERQ), modify
// (PAYEEMODRQ) and delete (PAYEEDELRQ), each sent inside the payee synchronisation request with
// the service's payee token. Credentials come from the document's key store (those of any one
// of the service's payment accounts at its server), never from the user; credentials the server
// refuses (OFX status 15500) are removed from the store. The server's profile is read whenever
// the connection names one; a cancel is noticed only after that read and then ends the operation
// without a request and without a commit.

#include "BankServices/OFX/ORVCOFXPayment.h"
#include "Finance/ORVFinanceExport.h"
#include "Finance/Payments/ORVSOFXPaymentOperation.h"

#include <QStringList>

class ORVSOFXPayeeOperation : public ORVSOFXPaymentOperation {
public:
    const std::shared_ptr<ORVFEncryptedStore>& credentialStore() const { return m_credentialStore; }

protected:
    ORVSOFXPayeeOperation(const QString& className, const std::shared_ptr<ORVFEncryptedStore>& credentialStore);
    ORVCOFXUserCredentialsRef credentialsForTarget(const Target& target, const QUrl& server) override;
    QVariant foldResponses(ORVCAccountingPaymentContextExtension& payments, const Target& target,
                           const QList<ORVCOFXSynchronizedResponseRef>& responses, const QString& transactionId, orv::Error& slot) override;
    void didFold(const Target& target, const QUrl& server, const orv::Error& slot) override;
    bool readsProfileAlways() const override { return true; }
    // The service of a listed payee.
    static bool targetOfPayee(ORVCAccountingPaymentContextExtension& payments, const QString& payeeListId, Target& target);

private:
    std::shared_ptr<ORVFEncryptedStore> m_credentialStore;
    // The account key the credentials were read under.
    QString m_accountKey;
};

class ORV_FINANCE_TESTS_EXPORT ORVSOFXPayeeAddOperation : public ORVSOFXPayeeOperation {
public:
    // The service is named by its OFX source id.
    ORVSOFXPayeeAddOperation(const QString& paymentServiceID, const ORVCOFXPayeeAddressRef& payeeAddress,
                             const ORVCOFXBankAccountInfoRef& bankAccountInfo, const QStringList& accountNumbers,
                             const std::shared_ptr<ORVFEncryptedStore>& credentialStore);
    const QString& paymentServiceID() const { return m_paymentServiceID; }
    const ORVCOFXPayeeAddressRef& payeeAddress() const { return m_payeeAddress; }
    const ORVCOFXBankAccountInfoRef& payeeBankAccount() const { return m_payeeBankAccount; }
    const QStringList& payeeAccountNumbers() const { return m_payeeAccountNumbers; }

protected:
    bool findTarget(ORVCAccountingPaymentContextExtension& payments, Target& target) override;
    Responses sendRequest(ORVCAccountingPaymentContextExtension& payments, const Target& target,
                          const ORVCOFXBankAccountInfoRef& payerAccount, const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                          QString* transactionId, orv::Error* error) override;

private:
    QString m_paymentServiceID;
    ORVCOFXPayeeAddressRef m_payeeAddress;
    ORVCOFXBankAccountInfoRef m_payeeBankAccount;
    QStringList m_payeeAccountNumbers;
};

class ORV_FINANCE_TESTS_EXPORT ORVSOFXPayeeModifyOperation : public ORVSOFXPayeeOperation {
public:
    ORVSOFXPayeeModifyOperation(const QString& payeeListID, const ORVCOFXPayeeAddressRef& modifiedPayeeAddress,
                                const ORVCOFXBankAccountInfoRef& bankAccountInfo, const QStringList& accountNumbers,
                                const std::shared_ptr<ORVFEncryptedStore>& credentialStore);
    const QString& payeeListId() const { return m_payeeListId; }
    const ORVCOFXPayeeAddressRef& payeeAddress() const { return m_payeeAddress; }
    const ORVCOFXBankAccountInfoRef& payeeBankAccount() const { return m_payeeBankAccount; }
    const QStringList& payeeAccountNumbers() const { return m_payeeAccountNumbers; }

protected:
    bool findTarget(ORVCAccountingPaymentContextExtension& payments, Target& target) override;
    Responses sendRequest(ORVCAccountingPaymentContextExtension& payments, const Target& target,
                          const ORVCOFXBankAccountInfoRef& payerAccount, const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                          QString* transactionId, orv::Error* error) override;

private:
    QString m_payeeListId;
    ORVCOFXPayeeAddressRef m_payeeAddress;
    ORVCOFXBankAccountInfoRef m_payeeBankAccount;
    QStringList m_payeeAccountNumbers;
};

class ORV_FINANCE_TESTS_EXPORT ORVSOFXPayeeDeleteOperation : public ORVSOFXPayeeOperation {
public:
    ORVSOFXPayeeDeleteOperation(const QString& payeeListID, const std::shared_ptr<ORVFEncryptedStore>& credentialStore);
    const QString& payeeListId() const { return m_payeeListId; }

protected:
    bool findTarget(ORVCAccountingPaymentContextExtension& payments, Target& target) override;
    Responses sendRequest(ORVCAccountingPaymentContextExtension& payments, const Target& target,
                          const ORVCOFXBankAccountInfoRef& payerAccount, const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                          QString* transactionId, orv::Error* error) override;

private:
    QString m_payeeListId;
};
