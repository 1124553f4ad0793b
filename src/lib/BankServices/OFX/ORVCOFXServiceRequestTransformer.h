#pragma once
// The OFX request writer: sign-on credentials, the institution's ORG and FID, the client
// identity to present, the protocol version and a list of message requests; it answers the
// bytes of one request. A 1xx version (or none) writes OFX 1.x SGML in Windows-1252, a 2xx
// version OFX 2.x XML in UTF-8.
//
// Every value is escaped and loses its line breaks, so no value can add or end an element. A
// character that Windows-1252 cannot hold fails a 1.x request rather than being replaced.

#include "BankServices/OFX/ORVCOFXBankAccountInfo.h"
#include "BankServices/OFX/ORVCOFXPayment.h"
#include "BankServices/OFX/ORVCOFXServiceRequestClient.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "BankServices/ORVBankServicesExport.h"
#include "platform/Date.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// One bill-payment request inside a synchronisation request, with its own TRNUID.
struct ORVCOFXPaymentItemRequest {
    enum class Kind {
        AddPayee, // PAYEERQ
        ModifyPayee, // PAYEEMODRQ
        DeletePayee, // PAYEEDELRQ
        AddPayment, // PMTRQ
        ModifyPayment, // PMTMODRQ
        CancelPayment, // PMTCANCRQ
        AddPaymentModel, // RECPMTRQ
        ModifyPaymentModel, // RECPMTMODRQ
        CancelPaymentModel, // RECPMTCANCRQ
    };
    Kind kind = Kind::AddPayee;
    QString transactionId; // TRNUID
    QString payeeListId; // PAYEELSTID of a payee change or delete
    ORVCOFXPayeeAddressRef payeeAddress; // PAYEE of a payee request
    ORVCOFXBankAccountInfoRef payeeBankAccount; // BANKACCTTO of a payee request
    QStringList accountNumbers; // PAYACCT of a payee request, empty ones skipped
    QString serverId; // SRVRTID of a payment, RECSRVRTID of a model
    ORVCOFXPaymentInfoRef paymentInfo; // PMTINFO
    std::optional<qint64> totalPayments; // NINSTS
    qint32 frequency = ORVCOFXPaymentFrequencyNone; // FREQ
    std::optional<orv::Decimal> firstPaymentAmount; // INITIALAMT
    std::optional<orv::Decimal> finalPaymentAmount; // FINALAMT
    bool includePending = false; // MODPENDING or CANPENDING Y
};

// The synchronisation options of bill-payment requests.
enum ORVCOFXSyncOption : qint32 {
    ORVCOFXSyncOptionRefresh = 0, // REFRESH Y (also any number other than 1 and 2)
    ORVCOFXSyncOptionToken = 1, // TOKEN: the token held, "0" when none
    ORVCOFXSyncOptionTokenOnly = 2, // TOKENONLY Y
};

// One message request of a request document.
struct ORV_BANK_SERVICES_TESTS_EXPORT ORVCOFXMessageRequest {
    enum class Kind {
        Profile, // PROFRQ
        AccountInformation, // ACCTINFORQ
        BankStatement, // STMTRQ
        CreditCardStatement, // CCSTMTRQ
        InvestmentStatement, // INVSTMTRQ
        PasswordChange, // PINCHRQ
        PayeeSynchronization, // PAYEESYNCRQ
        PaymentSynchronization, // PMTSYNCRQ
        PaymentModelSynchronization, // RECPMTSYNCRQ
    };
    Kind kind = Kind::Profile;
    ORVCOFXBankAccountInfo bankAccount; // BANKACCTFROM of a bank statement
    QString accountNumber; // ACCTID of a credit-card or investment statement
    QString accountKey; // ACCTKEY of a credit-card statement
    QString brokerId; // BROKERID of an investment statement
    std::optional<orv::Date> startDate; // DTSTART of a statement's INCTRAN
    QString newPassword; // NEWUSERPASS of a password change
    qint32 syncOption = ORVCOFXSyncOptionRefresh; // of a synchronisation
    QString token; // TOKEN of a synchronisation with option 1
    QList<ORVCOFXPaymentItemRequest> paymentItems; // inside a synchronisation

    // Whether the request is a bill-payment synchronisation.
    bool isSynchronization() const;

    static ORVCOFXMessageRequest profile() { return {}; }
    static ORVCOFXMessageRequest accountInformation();
    static ORVCOFXMessageRequest bankStatement(const ORVCOFXBankAccountInfo& account, std::optional<orv::Date> start);
    static ORVCOFXMessageRequest creditCardStatement(const QString& accountNumber, const QString& accountKey,
                                                     std::optional<orv::Date> start);
    static ORVCOFXMessageRequest investmentStatement(const QString& accountNumber, const QString& brokerId, std::optional<orv::Date> start);
    static ORVCOFXMessageRequest passwordChange(const QString& newPassword);
};

// The anonymous sign-on of requests without credentials (profile reads).
inline const QString ORVCOFXAnonymousUser = QStringLiteral("anonymous00000000000000000000000");

class ORVCOFXServiceRequestTransformer;
using ORVCOFXServiceRequestTransformerRef = std::shared_ptr<ORVCOFXServiceRequestTransformer>;

class ORV_BANK_SERVICES_EXPORT ORVCOFXServiceRequestTransformer {
public:
    using Clock = std::function<orv::Date()>;
    using IdentifierGenerator = std::function<QString()>;

    ORVCOFXServiceRequestTransformer(ORVCOFXUserCredentialsRef credentials, const QString& org, const QString& fid);
    static ORVCOFXServiceRequestTransformerRef serviceRequestTransformerWithCredentials(ORVCOFXUserCredentialsRef credentials,
                                                                                        const QString& org, const QString& fid);

    // Shared with the caller: status bits set on them afterwards apply to the next request.
    const ORVCOFXUserCredentialsRef& credentials() const { return m_credentials; }
    void setCredentials(ORVCOFXUserCredentialsRef credentials) { m_credentials = std::move(credentials); }
    const QString& org() const { return m_org; }
    void setOrg(const QString& org) { m_org = org; }
    const QString& fid() const { return m_fid; }
    void setFid(const QString& fid) { m_fid = fid; }
    // The identity of APPID and APPVER; the program's own (descriptor 0) when none is set.
    const ORVCOFXServiceRequestClientRef& serviceClient() const { return m_serviceClient; }
    void setServiceClient(ORVCOFXServiceRequestClientRef client) { m_serviceClient = std::move(client); }
    // The OFX version of the connection ("102", "211", ...); null for none (102).
    const QString& serviceVersion() const { return m_serviceVersion; }
    void setServiceVersion(const QString& version) { m_serviceVersion = version; }

    const QList<ORVCOFXMessageRequest>& requests() const { return m_requests; }
    void addRequest(const ORVCOFXMessageRequest& request) { m_requests.append(request); }
    void removeAllRequests() { m_requests.clear(); }
    // The synchronisation request of the kind for the account (ignored for payee lists), added
    // with the option and token when there is none yet; a request already present for the same
    // account is reused as it is. Its index in requests().
    qsizetype addSynchronization(ORVCOFXMessageRequest::Kind kind, const ORVCOFXBankAccountInfo& account, qint32 option,
                                 const QString& token);
    // The item inside the synchronisation request above.
    void addPaymentItem(ORVCOFXMessageRequest::Kind kind, const ORVCOFXBankAccountInfo& account, qint32 option, const QString& token,
                        const ORVCOFXPaymentItemRequest& item);
    // A new TRNUID or NEWFILEUID (from the generator set for tests, else a new UUID).
    QString newIdentifier() const;

    // For tests: the clock of DTCLIENT and the generator of TRNUID and NEWFILEUID.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setIdentifierGenerator(IdentifierGenerator generator) { m_identifierGenerator = std::move(generator); }

    // Whether the sign-on carries CLIENTUID: status bit 2 set and a client UID present.
    bool sendsClientUID() const;
    // Whether the document is OFX 2.x XML (a version starting with "2").
    bool writesXML() const;
    // The VERSION of the header: the connection's version ("102" when none), raised to the first
    // version carrying CLIENTUID (103, 211) when CLIENTUID is sent.
    QString headerVersion() const;

    // The bytes of one request with a sign-on and every message request; none with an error
    // when a value cannot be written in the document's encoding.
    std::optional<QByteArray> serviceRequestData(orv::Error* error = nullptr) const;

    // "YYYYMMDDHHMMSS.XXX[0:GMT]".
    static QString dateString(const orv::Date& date);

private:
    ORVCOFXUserCredentialsRef m_credentials;
    QString m_org;
    QString m_fid;
    ORVCOFXServiceRequestClientRef m_serviceClient;
    QString m_serviceVersion;
    QList<ORVCOFXMessageRequest> m_requests;
    Clock m_clock;
    IdentifierGenerator m_identifierGenerator;
};
