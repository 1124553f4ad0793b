#pragma once
// The synchronisation answers of bill payment: the payee list (PAYEESYNCRS), the payments of
// one payer account (PMTSYNCRS), its payment models (RECPMTSYNCRS) and its payment mail
// (PMTMAILSYNCRS). Each carries the TOKEN the next request sends and its transactions in
// document order; the kinds are told apart by class.

#include "BankServices/OFX/ORVCOFXTransactionResponse.h"

#include <QList>
#include <QString>

#include <memory>

class ORVCOFXSynchronizedResponse {
public:
    virtual ~ORVCOFXSynchronizedResponse() = default;

    // TOKEN; null when the answer holds none.
    const QString& token() const { return m_token; }
    void setToken(const QString& token) { m_token = token; }
    // The payer account of a payment, payment-model or mail synchronisation; none for payees.
    const ORVCOFXBankAccountInfoRef& bankAccount() const { return m_bankAccount; }
    void setBankAccount(const ORVCOFXBankAccountInfoRef& account) { m_bankAccount = account; }
    // Every transaction of the answer, in document order.
    const QList<ORVCOFXTransactionResponseRef>& transactions() const { return m_transactions; }
    void addTransaction(const ORVCOFXTransactionResponseRef& transaction) { m_transactions.append(transaction); }

protected:
    template <typename Kind>
    QList<std::shared_ptr<Kind>> transactionsOfKind() const
    {
        QList<std::shared_ptr<Kind>> found;
        for (const ORVCOFXTransactionResponseRef& transaction : m_transactions) {
            if (auto typed = std::dynamic_pointer_cast<Kind>(transaction))
                found.append(typed);
        }
        return found;
    }

private:
    QString m_token;
    ORVCOFXBankAccountInfoRef m_bankAccount;
    QList<ORVCOFXTransactionResponseRef> m_transactions;
};

class ORVCOFXPayeeSyncResponse : public ORVCOFXSynchronizedResponse {
public:
    QList<ORVCOFXPayeeTransactionResponseRef> payeeTransactions() const { return transactionsOfKind<ORVCOFXPayeeTransactionResponse>(); }
};

class ORVCOFXPaymentSyncResponse : public ORVCOFXSynchronizedResponse {
public:
    QList<ORVCOFXPaymentTransactionResponseRef> paymentTransactions() const
    {
        return transactionsOfKind<ORVCOFXPaymentTransactionResponse>();
    }
};

class ORVCOFXPaymentModelSyncResponse : public ORVCOFXSynchronizedResponse {
public:
    QList<ORVCOFXPaymentModelTransactionResponseRef> paymentModelTransactions() const
    {
        return transactionsOfKind<ORVCOFXPaymentModelTransactionResponse>();
    }
};

// PMTMAILSYNCRS: handed back as read (its token and each PMTMAILTRNRS's TRNUID and status);
// nothing in the program acts on payment mail.
class ORVCOFXPaymentMailSyncResponse : public ORVCOFXSynchronizedResponse {};

using ORVCOFXSynchronizedResponseRef = std::shared_ptr<ORVCOFXSynchronizedResponse>;
using ORVCOFXPayeeSyncResponseRef = std::shared_ptr<ORVCOFXPayeeSyncResponse>;
using ORVCOFXPaymentSyncResponseRef = std::shared_ptr<ORVCOFXPaymentSyncResponse>;
using ORVCOFXPaymentModelSyncResponseRef = std::shared_ptr<ORVCOFXPaymentModelSyncResponse>;
using ORVCOFXPaymentMailSyncResponseRef = std::shared_ptr<ORVCOFXPaymentMailSyncResponse>;
