#pragma once
// A document for the bill-payment tests without servers: the import and payment extensions, a
// dollar currency, the transaction types and its root accounting context, with makers of the
// bill-payment objects and the answers the processing reads, built as object graphs.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
// The import header names the amount type without including it.
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
// (a separate block, so that sorting keeps the amount type first)
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "BankServices/OFX/ORVCOFXPayment.h"
#include "BankServices/OFX/ORVCOFXSynchronizedResponse.h"
#include "platform/store/ManagedObjectContext.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace orvtest {

class PaymentDocument {
public:
    PaymentDocument();
    ~PaymentDocument();
    PaymentDocument(const PaymentDocument&) = delete;
    PaymentDocument& operator=(const PaymentDocument&) = delete;

    bool ready() const { return m_ready; }
    void perform(const std::function<void()>& block) { context->performBlockAndWait(block); }
    ORVCAccountingPaymentContextExtension& payments() const { return *extension; }

    // Called inside perform.
    std::shared_ptr<ORVCAccountingPrimaryAccount> bankAccount(const QString& name);
    ORVCAccountingOFXPaymentServiceRef service(const QString& name, const QString& sourceId);
    ORVCAccountingOFXPaymentAccountInfoRef paymentAccount(const ORVCAccountingOFXPaymentServiceRef& service,
                                                          const std::shared_ptr<ORVCAccountingPrimaryAccount>& account,
                                                          const QString& type = QStringLiteral("CHECKING"));
    // An OFX payee of the service with a payee and info of that name.
    ORVCAccountingOFXPayeeRef payee(const ORVCAccountingOFXPaymentServiceRef& service, const QString& listId, const QString& name);
    // A register transaction of the account on the date whose line item has the "ofxpayment"
    // source of the payment id.
    std::shared_ptr<ORVCAccountingLineItem> paidLineItem(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account,
                                                         const QString& paymentId, const orv::Date& date);

    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> dataStore;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    ORVCAccountingContextRef context;
    ORVCAccountingCurrencyRef usd;
    ORVCAccountingPaymentContextExtensionRef extension;

private:
    bool m_ready = false;
};

// A UTC instant at noon.
orv::Date paymentDay(int year, int month, int day);

// Answers built as object graphs.
template <typename Kind>
std::shared_ptr<Kind> ofxPayee(const QString& listId, const QString& recipient, const QStringList& numbers = {})
{
    auto payee = std::make_shared<Kind>();
    payee->setPayeeListId(listId);
    if (!recipient.isNull()) {
        auto address = std::make_shared<ORVCOFXPayeeAddress>();
        address->setRecipient(recipient);
        address->setCity(QStringLiteral("Springfield"));
        payee->setPayeeAddress(address);
    }
    payee->setAccountNumbers(numbers);
    return payee;
}

template <typename Kind>
std::shared_ptr<Kind> ofxPayment(const QString& paymentId, qint32 status, const QString& payeeListId = {})
{
    auto payment = std::make_shared<Kind>();
    payment->setPaymentId(paymentId);
    payment->setProcessingStatus(status);
    payment->setPayeeListId(payeeListId);
    auto info = std::make_shared<ORVCOFXPaymentInfo>();
    info->setTransactionAmount(orv::Decimal(125));
    info->setPaymentDueDate(paymentDay(2024, 5, 10));
    info->setAccountNumber(QStringLiteral("ACCT-9"));
    info->setMemo(QStringLiteral("rent"));
    payment->setPaymentInfo(info);
    return payment;
}

template <typename Kind>
std::shared_ptr<Kind> ofxPaymentModel(const QString& modelId, qint32 frequency, const QString& payeeListId = {})
{
    auto model = std::make_shared<Kind>();
    model->setPaymentModelId(modelId);
    model->setPaymentFrequency(frequency);
    model->setPayeeListId(payeeListId);
    auto info = std::make_shared<ORVCOFXPaymentInfo>();
    info->setTransactionAmount(orv::Decimal(40));
    info->setPaymentDueDate(paymentDay(2024, 6, 1));
    model->setPaymentInfo(info);
    return model;
}

// A transaction of the answer; with an error code, its status is of severity ERROR.
ORVCOFXTransactionResponseRef payeeTransaction(const ORVCOFXPayeeRef& payee, int errorCode = 0, const QString& trnuid = {});
ORVCOFXTransactionResponseRef paymentTransaction(const ORVCOFXPaymentRef& payment, int errorCode = 0, const QString& trnuid = {});
ORVCOFXTransactionResponseRef paymentModelTransaction(const ORVCOFXPaymentModelRef& model, int errorCode = 0, const QString& trnuid = {});

template <typename Response>
std::shared_ptr<Response> syncResponse(const QString& token, const QList<ORVCOFXTransactionResponseRef>& transactions)
{
    auto response = std::make_shared<Response>();
    response->setToken(token);
    for (const auto& transaction : transactions)
        response->addTransaction(transaction);
    return response;
}

} // namespace orvtest
