#pragma once
// The frame every bill-payment operation runs (single payments, payment schedules, payees): find
// what the request is about and its payment service, find the service's server (the catalogue
// connection of its OFX source, else the service's own URL, ORG and FID), get credentials, make
// the request writer, read the server's profile once, send one request wrapped in its
// synchronisation request, fold the answer into the model and commit when nothing went wrong.
// Each member states only its payer account or service, its credentials, its request and its
// folding.
//
// Without something to do (no payer account or service, an inactive service for an add, an
// account type that cannot pay, no server URL, no credentials, a refused credential question) an
// operation ends with neither result nor error. Once the request is sent the operation runs to its
// end (folding and commit), also when it is cancelled meanwhile.

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "BankServices/OFX/ORVCOFXServiceRequestConnection.h"
#include "Finance/Payments/ORVSPaymentEndpoint.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QMutex>
#include <QString>

#include <memory>
#include <optional>

class ORVFEncryptedStore;
class ORVSBankServicesController;
class ORVSOFXAuthChallengeResolving;
class ORVSOFXCredentialProvider;

// The values of one payment: the due date (DTDUE), the amount (TRNAMT), the payer's account
// number at the payee (PAYACCT), a memo and the biller's reference (BILLREFINFO).
class ORVSPaymentData {
public:
    ORVSPaymentData() = default;
    ORVSPaymentData(const std::optional<orv::Date>& paymentDate, const std::optional<orv::Decimal>& amount, const QString& accountNumber)
        : m_paymentDate(paymentDate), m_paymentAmount(amount), m_accountNumber(accountNumber)
    {
    }

    const std::optional<orv::Date>& paymentDate() const { return m_paymentDate; }
    void setPaymentDate(const std::optional<orv::Date>& date) { m_paymentDate = date; }
    const std::optional<orv::Decimal>& paymentAmount() const { return m_paymentAmount; }
    void setPaymentAmount(const std::optional<orv::Decimal>& amount) { m_paymentAmount = amount; }
    const QString& accountNumber() const { return m_accountNumber; }
    void setAccountNumber(const QString& number) { m_accountNumber = number; }
    const QString& memo() const { return m_memo; }
    void setMemo(const QString& memo) { m_memo = memo; }
    const QString& billerReferenceInfo() const { return m_billerReferenceInfo; }
    void setBillerReferenceInfo(const QString& info) { m_billerReferenceInfo = info; }

private:
    std::optional<orv::Date> m_paymentDate;
    std::optional<orv::Decimal> m_paymentAmount;
    QString m_accountNumber;
    QString m_memo;
    QString m_billerReferenceInfo;
};

class ORVSOFXPaymentOperation : public ORVCAccountingOperation {
public:
    ~ORVSOFXPaymentOperation() override;

    // The catalogue controller (the shared one when not set).
    void setBankServicesController(const std::shared_ptr<ORVSBankServicesController>& controller) { m_bankServicesController = controller; }

protected:
    explicit ORVSOFXPaymentOperation(const QString& className);

    // What a request is about: the paying account (none for payee requests) and the service whose
    // server is asked.
    struct Target {
        ORVCAccountingOFXPaymentAccountInfoRef payer;
        ORVCAccountingOFXPaymentServiceRef service;
    };
    using Responses = ORVCOFXServiceRequestConnection::PaymentResponses;

    // Step 1: false when there is nothing to do.
    virtual bool findTarget(ORVCAccountingPaymentContextExtension& payments, Target& target) = 0;
    // Step 5: the credentials for the server, or none.
    virtual ORVCOFXUserCredentialsRef credentialsForTarget(const Target& target, const QUrl& server) = 0;
    // Steps 9 and 10: sends the request; the payer's account object is none for payee requests.
    virtual Responses sendRequest(ORVCAccountingPaymentContextExtension& payments, const Target& target,
                                  const ORVCOFXBankAccountInfoRef& payerAccount, const QUrl& server,
                                  ORVCOFXServiceRequestTransformer& writer, QString* transactionId, orv::Error* error) = 0;
    // Step 11: folds the answer; may replace the error slot; answers the result.
    virtual QVariant foldResponses(ORVCAccountingPaymentContextExtension& payments, const Target& target,
                                   const QList<ORVCOFXSynchronizedResponseRef>& responses, const QString& transactionId,
                                   orv::Error& slot) = 0;
    // After the fold (payee requests forget refused credentials here).
    virtual void didFold(const Target&, const QUrl&, const orv::Error&) {}
    // After a successful commit (an add that the bank did not confirm says so here).
    virtual void didCommit(orv::Error&) {}
    // Payee requests read the profile whenever the connection names one, and test for a cancel
    // only then; the others read it only for credentials that have not seen it and test for a
    // cancel before sending.
    virtual bool readsProfileAlways() const { return false; }

    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    std::shared_ptr<ORVSBankServicesController> m_bankServicesController;
};

// The members that pay from an account (single payments and schedules): credentials come from the
// delegate through a credential provider of their own (no key store), and cancel releases a
// pending credential question.
class ORVSOFXPayerOperation : public ORVSOFXPaymentOperation {
public:
    ~ORVSOFXPayerOperation() override;

    std::shared_ptr<ORVSOFXAuthChallengeResolving> delegate() const { return m_delegate.lock(); }
    const std::shared_ptr<ORVSOFXCredentialProvider>& credentialProvider() const { return m_credentialProvider; }

    // Cancels; a thread waiting for the delegate's answer resumes without credentials.
    void cancel() override;

protected:
    ORVSOFXPayerOperation(const QString& className, const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate);
    ORVCOFXUserCredentialsRef credentialsForTarget(const Target& target, const QUrl& server) override;

    // Whether payments can be made from the payer's account type.
    static bool payerCanPay(const ORVCAccountingOFXPaymentAccountInfo& payer);
    // The payment account of the primary account with its service; false unless that service is
    // active.
    static bool targetOfPaymentAccount(ORVCAccountingPaymentContextExtension& payments, const QString& paymentAccountId, Target& target);
    // The payee part of a payment information from a stored payee: by id when it has a server
    // id, else by its info's address and bank account, with its list id.
    static ORVCOFXPaymentInfoRef paymentInfoForStoredPayee(const ORVCAccountingOFXPayeeRef& payee);
    // The values of the payment data and the payer's account.
    static void fillPaymentInfo(ORVCOFXPaymentInfo& info, const ORVSPaymentData& payment, const ORVCOFXBankAccountInfoRef& payerAccount);

private:
    std::weak_ptr<ORVSOFXAuthChallengeResolving> m_delegate;
    std::shared_ptr<ORVSOFXCredentialProvider> m_credentialProvider;
};
