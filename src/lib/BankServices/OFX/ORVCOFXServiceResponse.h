#pragma once
// A parsed OFX answer (a server's reply or an OFX file): the sign-on status, the statement
// answers in document order, the account list, the password-change answer and the securities.
// Statuses are data here: an answer whose sign-on failed reads without error.

#include "BankServices/OFX/ORVCOFXAccount.h"
#include "BankServices/OFX/ORVCOFXSynchronizedResponse.h"
#include "BankServices/OFX/ORVCOFXTransactionResponse.h"
#include "BankServices/ORVBankServicesExport.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <optional>

// The setting that bounds the bytes of an answer or file the reader accepts.
inline const QString ORVCOFXMaximumResponseSizeDefault = QStringLiteral("ORVCOFXMaximumResponseSize");
// The bound when the setting is not set: 64 MiB.
inline constexpr qint64 ORVCOFXDefaultMaximumResponseSize = 64LL * 1024 * 1024;

class ORVCOFXServiceResponseParser;

class ORV_BANK_SERVICES_EXPORT ORVCOFXServiceResponse {
public:
    // SONRS's STATUS.
    const ORVCOFXStatus& signonStatus() const { return m_signonStatus; }
    void setSignonStatus(const ORVCOFXStatus& status) { m_signonStatus = status; }
    const std::optional<orv::Date>& serverDate() const { return m_serverDate; } // DTSERVER
    void setServerDate(std::optional<orv::Date> date) { m_serverDate = date; }
    const QString& institutionOrg() const { return m_institutionOrg; } // FI's ORG
    void setInstitutionOrg(const QString& org) { m_institutionOrg = org; }
    const QString& institutionId() const { return m_institutionId; } // FI's FID
    void setInstitutionId(const QString& fid) { m_institutionId = fid; }

    // STMTTRNRS, CCSTMTTRNRS and INVSTMTTRNRS in document order.
    const QList<ORVCOFXStatementTransactionResponseRef>& statementTransactionResponses() const { return m_statementResponses; }
    void addStatementTransactionResponse(const ORVCOFXStatementTransactionResponseRef& response) { m_statementResponses.append(response); }
    // The account list (ACCTINFORS), in document order.
    const QList<ORVCOFXAccountRef>& accounts() const { return m_accounts; }
    void addAccount(const ORVCOFXAccountRef& account) { m_accounts.append(account); }
    // The answer to a password change (PINCHTRNRS); none when the answer holds none.
    const ORVCOFXTransactionResponseRef& passwordChangeResponse() const { return m_passwordChangeResponse; }
    void setPasswordChangeResponse(const ORVCOFXTransactionResponseRef& response) { m_passwordChangeResponse = response; }
    // The bill-payment synchronisation answers: payee-list, payment, payment-model and
    // payment-mail answers, in that order, each kind in document order.
    QList<ORVCOFXSynchronizedResponseRef> paymentSynchronizedResponses() const;
    void addPaymentSynchronizedResponse(const ORVCOFXSynchronizedResponseRef& response) { m_paymentSynchronizedResponses.append(response); }
    // The security list's entries, in document order.
    const QList<ORVCOFXInvestmentSecurityRef>& securities() const { return m_securities; }
    void setSecurities(const QList<ORVCOFXInvestmentSecurityRef>& securities) { m_securities = securities; }

    // The answer as UTF-8 XML: an OFX 1.x answer (a block of "OFXHEADER:" lines, blank lines
    // before it allowed) is decoded by its header's CHARSET (Windows-1252 when none) or
    // ENCODING UTF-8, its header dropped and its open leaf elements closed; an OFX 2.x answer
    // (XML declaration and OFX processing instruction) is decoded by its declaration and its
    // header dropped. Nothing with an error for anything else, for bytes that are not valid in
    // the declared encoding and for answers larger than the setting above allows.
    static std::optional<QByteArray> standardizeOFXResponse(const QByteArray& data, orv::Error* error = nullptr);
    static std::optional<QByteArray> standardizeOFXResponse(const QByteArray& data, qint64 maximumSize, orv::Error* error);
    // standardizeOFXResponse for the readers that walk the XML themselves (statuses, profiles): an
    // OFX 2.x answer that is no well-formed XML comes through the 1.x conversion when that gives
    // well-formed XML, as processOFX reads it.
    static std::optional<QByteArray> readableOFXXML(const QByteArray& data, orv::Error* error = nullptr);
    // The shared parser of normalised answers; it may be used from any thread.
    static const ORVCOFXServiceResponseParser& standardOFXParser();
    // The bound on answer sizes: the setting when it is positive, else the default.
    static qint64 maximumResponseSize();

private:
    ORVCOFXStatus m_signonStatus;
    std::optional<orv::Date> m_serverDate;
    QString m_institutionOrg;
    QString m_institutionId;
    QList<ORVCOFXStatementTransactionResponseRef> m_statementResponses;
    QList<ORVCOFXAccountRef> m_accounts;
    ORVCOFXTransactionResponseRef m_passwordChangeResponse;
    QList<ORVCOFXInvestmentSecurityRef> m_securities;
    QList<ORVCOFXSynchronizedResponseRef> m_paymentSynchronizedResponses;
};

using ORVCOFXServiceResponseRef = std::shared_ptr<ORVCOFXServiceResponse>;

// Reads normalised OFX (the output of standardizeOFXResponse) into a response. Each call reads
// with a parser of its own, so one instance serves every thread.
class ORV_BANK_SERVICES_EXPORT ORVCOFXServiceResponseParser {
public:
    // The response, or none with the reader's error (with line and column) for malformed XML, a
    // document type declaration, a root other than OFX or nesting deeper than 256 elements.
    // A response is only handed out when the whole document was read.
    ORVCOFXServiceResponseRef processXML(const QByteArray& xml, orv::Error* error = nullptr) const;
    // standardizeOFXResponse, then processXML. An OFX 2.x answer whose XML does not read (leaves
    // left open as the 1.x form writes them) is read again through the 1.x conversion; when that
    // fails too the error is the one of the read that came further (the first on a tie). A body
    // the XML reader cannot read is refused in words (ORVCOFXReadError.h). `readXML` receives the
    // XML that was read.
    ORVCOFXServiceResponseRef processOFX(const QByteArray& data, orv::Error* error = nullptr, QByteArray* readXML = nullptr) const;
};
