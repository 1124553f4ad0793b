#pragma once
// The status of an OFX answer part (STATUS: CODE, SEVERITY, MESSAGE) and the transaction
// answers that carry one: a TRNUID with its status, and for statement answers the statement.

#include "BankServices/OFX/ORVCOFXPayment.h"
#include "BankServices/OFX/ORVCOFXStatement.h"
#include "BankServices/ORVBankServicesExport.h"
#include "platform/Error.h"

#include <QString>

#include <memory>
#include <optional>

struct ORV_BANK_SERVICES_EXPORT ORVCOFXStatus {
    std::optional<qint64> code; // empty when absent or unreadable
    QString severity; // INFO, WARN or ERROR as written; null when absent
    QString message; // null when absent

    bool isError() const;
    // An error of ORVCOFXServiceErrorDomain when the severity is ERROR (the code, or -100 when it
    // is 0 or absent, and the message); a null error otherwise.
    orv::Error error() const;
};

class ORVCOFXTransactionResponse {
public:
    virtual ~ORVCOFXTransactionResponse() = default;

    const QString& transactionId() const { return m_transactionId; } // TRNUID
    void setTransactionId(const QString& identifier) { m_transactionId = identifier; }
    const ORVCOFXStatus& status() const { return m_status; }
    void setStatus(const ORVCOFXStatus& status) { m_status = status; }
    // Null unless the status's severity is ERROR.
    orv::Error transactionError() const { return m_status.error(); }

private:
    QString m_transactionId;
    ORVCOFXStatus m_status;
};

using ORVCOFXTransactionResponseRef = std::shared_ptr<ORVCOFXTransactionResponse>;

// STMTTRNRS, CCSTMTTRNRS or INVSTMTTRNRS; the statement is none when the answer holds none.
class ORVCOFXStatementTransactionResponse : public ORVCOFXTransactionResponse {
public:
    const ORVCOFXStatementRef& statement() const { return m_statement; }
    void setStatement(const ORVCOFXStatementRef& statement) { m_statement = statement; }

private:
    ORVCOFXStatementRef m_statement;
};

using ORVCOFXStatementTransactionResponseRef = std::shared_ptr<ORVCOFXStatementTransactionResponse>;

// PAYEETRNRS: the payee added, modified or deleted; none when the answer holds none.
class ORVCOFXPayeeTransactionResponse : public ORVCOFXTransactionResponse {
public:
    const ORVCOFXPayeeRef& payee() const { return m_payee; }
    void setPayee(const ORVCOFXPayeeRef& payee) { m_payee = payee; }

private:
    ORVCOFXPayeeRef m_payee;
};

// PMTTRNRS: the payment added, modified or canceled; none when the answer holds none.
class ORVCOFXPaymentTransactionResponse : public ORVCOFXTransactionResponse {
public:
    const ORVCOFXPaymentRef& payment() const { return m_payment; }
    void setPayment(const ORVCOFXPaymentRef& payment) { m_payment = payment; }

private:
    ORVCOFXPaymentRef m_payment;
};

// RECPMTTRNRS: the payment model added, modified or canceled; none when the answer holds none.
class ORVCOFXPaymentModelTransactionResponse : public ORVCOFXTransactionResponse {
public:
    const ORVCOFXPaymentModelRef& paymentModel() const { return m_paymentModel; }
    void setPaymentModel(const ORVCOFXPaymentModelRef& model) { m_paymentModel = model; }

private:
    ORVCOFXPaymentModelRef m_paymentModel;
};

using ORVCOFXPayeeTransactionResponseRef = std::shared_ptr<ORVCOFXPayeeTransactionResponse>;
using ORVCOFXPaymentTransactionResponseRef = std::shared_ptr<ORVCOFXPaymentTransactionResponse>;
using ORVCOFXPaymentModelTransactionResponseRef = std::shared_ptr<ORVCOFXPaymentModelTransactionResponse>;
