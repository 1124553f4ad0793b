#pragma once
// The status of an OFX answer part (STATUS: CODE, SEVERITY, MESSAGE) and the transaction
// answers that carry one: a TRNUID with its status, and for statement answers the statement.

#include "BankServices/OFX/ORVCOFXStatement.h"
#include "platform/Error.h"

#include <QString>

#include <memory>
#include <optional>

struct ORVCOFXStatus {
    std::optional<qint64> code; // empty when absent or unreadable
    QString severity;           // INFO, WARN or ERROR as written; null when absent
    QString message;            // null when absent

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
