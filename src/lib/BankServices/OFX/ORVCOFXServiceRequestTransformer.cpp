#include "BankServices/OFX/ORVCOFXServiceRequestTransformer.h"

#include "Foundation/XML/ORVFXMLWriter.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUuid>

namespace {

// Writes the elements of one request document through the Foundation writer: aggregates are
// closed; leaves are closed in XML and left open in SGML; each element ends its line.
class ORVCOFXRequestDocumentWriter {
public:
    ORVCOFXRequestDocumentWriter(bool xml, std::shared_ptr<QByteArray> output) : m_xml(xml), m_writer(std::move(output))
    {
        m_writer.setEncoding(xml ? ORVFUTF8StringEncoding : ORVFWindowsCP1252StringEncoding);
    }

    bool raw(const QByteArray& bytes) { return ok(m_writer.appendBytes(bytes.constData(), bytes.size()), {}); }

    bool begin(const QString& name)
    {
        return ok(m_writer.writeStartElementName(name) && m_writer.closeStartElementIfNeeded(), name) && lineEnd();
    }

    bool end()
    {
        const QString name = m_writer.openElements().value(m_writer.openElements().size() - 1);
        return ok(m_writer.writeEndElementForced(true), name) && lineEnd();
    }

    bool leaf(const QString& name, const QString& value)
    {
        if (!ok(m_writer.writeStartElementName(name) && m_writer.closeStartElementIfNeeded(), name))
            return false;
        if (!ok(m_writer.appendString(escaped(value), false), name))
            return false;
        if (m_xml) {
            if (!ok(m_writer.writeEndElementForced(true), name))
                return false;
        } else {
            QStringList open = m_writer.openElements();
            open.removeLast(); // an SGML leaf ends at the next tag
            m_writer.setOpenElements(open);
        }
        return lineEnd();
    }

    // Only when the value is not empty.
    bool optionalLeaf(const QString& name, const QString& value) { return value.isEmpty() || leaf(name, value); }

    const orv::Error& error() const { return m_error; }

private:
    bool lineEnd() { return ok(m_writer.appendBytes("\r\n", 2), {}); }

    bool ok(bool written, const QString& element)
    {
        if (!written && !m_error)
            m_error = orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteInapplicableStringEncodingError,
                                       QStringLiteral("The value of %1 holds a character that this bank's OFX version cannot carry.")
                                           .arg(element.isEmpty() ? QStringLiteral("the request") : element));
        return written;
    }

    // "&", "<" and ">" escaped; line breaks become one space (a leaf ends at the next tag, and a
    // line break would end it early in some servers); other control characters are dropped.
    static QString escaped(const QString& value)
    {
        QString text;
        text.reserve(value.size());
        bool inBreak = false;
        for (const QChar c : value) {
            if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
                if (!inBreak)
                    text.append(u' ');
                inBreak = true;
                continue;
            }
            inBreak = false;
            if (c == u'&')
                text.append(u"&amp;");
            else if (c == u'<')
                text.append(u"&lt;");
            else if (c == u'>')
                text.append(u"&gt;");
            else if (c.category() != QChar::Other_Control || c == u'\t')
                text.append(c);
        }
        return text.trimmed();
    }

    bool m_xml;
    ORVFXMLWriter m_writer;
    orv::Error m_error;
};

// A version's number with two-digit texts ("21") read as their hundreds ("210"); 0 when unreadable.
int ORVCOFXRequestVersionNumber(const QString& version)
{
    bool ok = false;
    const int number = version.trimmed().toInt(&ok);
    if (!ok || number <= 0)
        return 0;
    return number < 100 ? number * 10 : number;
}

const char* ORVCOFXBankAccountTypeText(qint32 type)
{
    switch (type) {
    case ORVCOFXBankAccountTypeChecking:
        return "CHECKING";
    case ORVCOFXBankAccountTypeSavings:
        return "SAVINGS";
    case ORVCOFXBankAccountTypeMoneyMarket:
        return "MONEYMRKT";
    case ORVCOFXBankAccountTypeCreditLine:
        return "CREDITLINE";
    default:
        return nullptr;
    }
}

} // namespace

ORVCOFXMessageRequest ORVCOFXMessageRequest::accountInformation()
{
    ORVCOFXMessageRequest request;
    request.kind = Kind::AccountInformation;
    return request;
}

ORVCOFXMessageRequest ORVCOFXMessageRequest::bankStatement(const ORVCOFXBankAccountInfo& account, std::optional<orv::Date> start)
{
    ORVCOFXMessageRequest request;
    request.kind = Kind::BankStatement;
    request.bankAccount = account;
    request.startDate = start;
    return request;
}

ORVCOFXMessageRequest ORVCOFXMessageRequest::creditCardStatement(const QString& accountNumber, const QString& accountKey,
                                                                 std::optional<orv::Date> start)
{
    ORVCOFXMessageRequest request;
    request.kind = Kind::CreditCardStatement;
    request.accountNumber = accountNumber;
    request.accountKey = accountKey;
    request.startDate = start;
    return request;
}

ORVCOFXMessageRequest ORVCOFXMessageRequest::investmentStatement(const QString& accountNumber, const QString& brokerId,
                                                                 std::optional<orv::Date> start)
{
    ORVCOFXMessageRequest request;
    request.kind = Kind::InvestmentStatement;
    request.accountNumber = accountNumber;
    request.brokerId = brokerId;
    request.startDate = start;
    return request;
}

ORVCOFXMessageRequest ORVCOFXMessageRequest::passwordChange(const QString& newPassword)
{
    ORVCOFXMessageRequest request;
    request.kind = Kind::PasswordChange;
    request.newPassword = newPassword;
    return request;
}

ORVCOFXServiceRequestTransformer::ORVCOFXServiceRequestTransformer(ORVCOFXUserCredentialsRef credentials, const QString& org,
                                                                   const QString& fid)
    : m_credentials(std::move(credentials)), m_org(org), m_fid(fid)
{
}

ORVCOFXServiceRequestTransformerRef
ORVCOFXServiceRequestTransformer::serviceRequestTransformerWithCredentials(ORVCOFXUserCredentialsRef credentials, const QString& org,
                                                                           const QString& fid)
{
    return std::make_shared<ORVCOFXServiceRequestTransformer>(std::move(credentials), org, fid);
}

bool ORVCOFXMessageRequest::isSynchronization() const
{
    return kind == Kind::PayeeSynchronization || kind == Kind::PaymentSynchronization || kind == Kind::PaymentModelSynchronization;
}

QString ORVCOFXServiceRequestTransformer::newIdentifier() const
{
    return m_identifierGenerator ? m_identifierGenerator() : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

qsizetype ORVCOFXServiceRequestTransformer::addSynchronization(ORVCOFXMessageRequest::Kind kind, const ORVCOFXBankAccountInfo& account,
                                                               qint32 option, const QString& token)
{
    const bool perAccount = kind != ORVCOFXMessageRequest::Kind::PayeeSynchronization;
    for (qsizetype index = 0; index < m_requests.size(); ++index) {
        const ORVCOFXMessageRequest& request = m_requests[index];
        if (request.kind != kind)
            continue;
        if (!perAccount
            || (request.bankAccount.accountNumber() == account.accountNumber()
                && request.bankAccount.routingNumber() == account.routingNumber()
                && request.bankAccount.accountType() == account.accountType()))
            return index;
    }
    ORVCOFXMessageRequest request;
    request.kind = kind;
    if (perAccount)
        request.bankAccount = account;
    request.syncOption = option;
    request.token = token;
    m_requests.append(request);
    return m_requests.size() - 1;
}

void ORVCOFXServiceRequestTransformer::addPaymentItem(ORVCOFXMessageRequest::Kind kind, const ORVCOFXBankAccountInfo& account,
                                                      qint32 option, const QString& token, const ORVCOFXPaymentItemRequest& item)
{
    m_requests[addSynchronization(kind, account, option, token)].paymentItems.append(item);
}

bool ORVCOFXServiceRequestTransformer::sendsClientUID() const
{
    return m_credentials && (m_credentials->status() & ORVCOFXUserCredentialsClientUIDRequiredStatus)
        && !m_credentials->clientuid().isEmpty();
}

bool ORVCOFXServiceRequestTransformer::writesXML() const
{
    return m_serviceVersion.trimmed().startsWith(u'2');
}

QString ORVCOFXServiceRequestTransformer::headerVersion() const
{
    const QString version = m_serviceVersion.trimmed();
    const int number = ORVCOFXRequestVersionNumber(version);
    if (writesXML()) {
        if (sendsClientUID() && number < 211)
            return QStringLiteral("211");
        return number < 200 ? QStringLiteral("200") : QString::number(number);
    }
    if (number == 0)
        return sendsClientUID() ? QStringLiteral("103") : QStringLiteral("102");
    if (sendsClientUID() && number < 103)
        return QStringLiteral("103");
    return QString::number(number);
}

QString ORVCOFXServiceRequestTransformer::dateString(const orv::Date& date)
{
    return date.toQDateTime().toUTC().toString(QStringLiteral("yyyyMMddHHmmss.zzz")) + QStringLiteral("[0:GMT]");
}

std::optional<QByteArray> ORVCOFXServiceRequestTransformer::serviceRequestData(orv::Error* error) const
{
    const bool xml = writesXML();
    const auto newIdentifier = [this] { return this->newIdentifier(); };
    const orv::Date now = m_clock ? m_clock() : orv::Date::now();

    auto output = std::make_shared<QByteArray>();
    ORVCOFXRequestDocumentWriter w(xml, output);
    const QByteArray version = headerVersion().toLatin1();
    const QByteArray fileId = newIdentifier().toLatin1();
    bool ok = xml ? w.raw("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n<?OFX OFXHEADER=\"200\" VERSION=\"" + version
                          + "\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"" + fileId + "\"?>\r\n")
                  : w.raw("OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:" + version
                          + "\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:"
                          + fileId + "\r\n\r\n");
    ok = ok && w.begin(QStringLiteral("OFX"));

    // Sign-on, with the password change that belongs to its message set.
    const ORVCOFXServiceRequestClientRef client = m_serviceClient
        ? m_serviceClient
        : ORVCOFXServiceRequestClient::serviceRequestClientForDescriptor(ORVCOFXServiceRequestClientOwnDescriptor);
    const bool anonymous = !m_credentials;
    ok = ok && w.begin(QStringLiteral("SIGNONMSGSRQV1")) && w.begin(QStringLiteral("SONRQ"))
        && w.leaf(QStringLiteral("DTCLIENT"), dateString(now))
        && w.leaf(QStringLiteral("USERID"), anonymous ? ORVCOFXAnonymousUser : m_credentials->userid())
        && w.leaf(QStringLiteral("USERPASS"), anonymous ? ORVCOFXAnonymousUser : m_credentials->userpass())
        && w.leaf(QStringLiteral("LANGUAGE"), QStringLiteral("ENG"));
    if (ok && (!m_org.isEmpty() || !m_fid.isEmpty()))
        ok = w.begin(QStringLiteral("FI")) && w.optionalLeaf(QStringLiteral("ORG"), m_org) && w.optionalLeaf(QStringLiteral("FID"), m_fid)
            && w.end();
    if (ok && client)
        ok = w.leaf(QStringLiteral("APPID"), client->identifier()) && w.leaf(QStringLiteral("APPVER"), client->version());
    if (ok && sendsClientUID())
        ok = w.leaf(QStringLiteral("CLIENTUID"), m_credentials->clientuid());
    ok = ok && w.end();
    for (const ORVCOFXMessageRequest& request : m_requests) {
        if (!ok || request.kind != ORVCOFXMessageRequest::Kind::PasswordChange)
            continue;
        ok = w.begin(QStringLiteral("PINCHTRNRQ")) && w.leaf(QStringLiteral("TRNUID"), newIdentifier())
            && w.begin(QStringLiteral("PINCHRQ"))
            && w.leaf(QStringLiteral("USERID"), anonymous ? ORVCOFXAnonymousUser : m_credentials->userid())
            && w.leaf(QStringLiteral("NEWUSERPASS"), request.newPassword) && w.end() && w.end();
    }
    ok = ok && w.end();

    const auto incTran = [&](const ORVCOFXMessageRequest& request) {
        return w.begin(QStringLiteral("INCTRAN"))
            && (!request.startDate || w.leaf(QStringLiteral("DTSTART"), dateString(*request.startDate)))
            && w.leaf(QStringLiteral("INCLUDE"), QStringLiteral("Y")) && w.end();
    };
    const auto bankAccount = [&](const QString& element, const ORVCOFXBankAccountInfo& account) {
        const char* type = ORVCOFXBankAccountTypeText(account.accountType());
        return w.begin(element) && w.leaf(QStringLiteral("BANKID"), account.routingNumber())
            && w.optionalLeaf(QStringLiteral("BRANCHID"), account.branchId()) && w.leaf(QStringLiteral("ACCTID"), account.accountNumber())
            && (!type || w.leaf(QStringLiteral("ACCTTYPE"), QString::fromLatin1(type)))
            && w.optionalLeaf(QStringLiteral("ACCTKEY"), account.accountKey()) && w.end();
    };
    const auto payeeAddress = [&](const ORVCOFXPayeeAddress& address) {
        return w.begin(QStringLiteral("PAYEE")) && w.leaf(QStringLiteral("NAME"), address.recipient())
            && w.leaf(QStringLiteral("ADDR1"), address.street1()) && w.optionalLeaf(QStringLiteral("ADDR2"), address.street2())
            && w.optionalLeaf(QStringLiteral("ADDR3"), address.street3()) && w.leaf(QStringLiteral("CITY"), address.city())
            && w.leaf(QStringLiteral("STATE"), address.state()) && w.leaf(QStringLiteral("POSTALCODE"), address.postalCode())
            && w.optionalLeaf(QStringLiteral("COUNTRY"), address.countryCode()) && w.leaf(QStringLiteral("PHONE"), address.phone())
            && w.end();
    };
    const auto paymentInfo = [&](const ORVCOFXPaymentInfo& info) {
        bool written = w.begin(QStringLiteral("PMTINFO"));
        if (written && info.payerBankAccount())
            written = bankAccount(QStringLiteral("BANKACCTFROM"), *info.payerBankAccount());
        if (written && info.transactionAmount())
            written = w.leaf(QStringLiteral("TRNAMT"), info.transactionAmount()->toString());
        written = written && w.optionalLeaf(QStringLiteral("PAYEEID"), info.payeeId());
        if (written && info.payeeAddress())
            written = payeeAddress(*info.payeeAddress());
        written = written && w.optionalLeaf(QStringLiteral("PAYEELSTID"), info.payeeListId());
        if (written && info.payeeBankAccount())
            written = bankAccount(QStringLiteral("BANKACCTTO"), *info.payeeBankAccount());
        written = written && w.optionalLeaf(QStringLiteral("PAYACCT"), info.accountNumber());
        if (written && info.paymentDueDate())
            written = w.leaf(QStringLiteral("DTDUE"), dateString(*info.paymentDueDate()));
        return written && w.optionalLeaf(QStringLiteral("MEMO"), info.memo())
            && w.optionalLeaf(QStringLiteral("BILLREFINFO"), info.billerReferenceInfo()) && w.end();
    };
    const auto payeeParts = [&](const ORVCOFXPaymentItemRequest& item) {
        bool written = !item.payeeAddress || payeeAddress(*item.payeeAddress);
        if (written && item.payeeBankAccount)
            written = bankAccount(QStringLiteral("BANKACCTTO"), *item.payeeBankAccount);
        for (const QString& number : item.accountNumbers)
            written = written && w.optionalLeaf(QStringLiteral("PAYACCT"), number);
        return written;
    };
    const auto recurrence = [&](const ORVCOFXPaymentItemRequest& item) {
        return w.begin(QStringLiteral("RECURRINST"))
            && (!item.totalPayments || w.leaf(QStringLiteral("NINSTS"), QString::number(*item.totalPayments)))
            && w.optionalLeaf(QStringLiteral("FREQ"), ORVCOFXPaymentCodes::paymentFrequencyText(item.frequency)) && w.end();
    };
    const auto amounts = [&](const ORVCOFXPaymentItemRequest& item) {
        return (!item.firstPaymentAmount || w.leaf(QStringLiteral("INITIALAMT"), item.firstPaymentAmount->toString()))
            && (!item.finalPaymentAmount || w.leaf(QStringLiteral("FINALAMT"), item.finalPaymentAmount->toString()));
    };
    const auto optionalPaymentInfo = [&](const ORVCOFXPaymentItemRequest& item) {
        return !item.paymentInfo || paymentInfo(*item.paymentInfo);
    };
    const auto pending = [](const ORVCOFXPaymentItemRequest& item) {
        return item.includePending ? QStringLiteral("Y") : QStringLiteral("N");
    };
    const auto writeItem = [&](const ORVCOFXPaymentItemRequest& item) {
        using ItemKind = ORVCOFXPaymentItemRequest::Kind;
        QString transaction;
        QString element;
        switch (item.kind) {
        case ItemKind::AddPayee:
            transaction = QStringLiteral("PAYEETRNRQ");
            element = QStringLiteral("PAYEERQ");
            break;
        case ItemKind::ModifyPayee:
            transaction = QStringLiteral("PAYEETRNRQ");
            element = QStringLiteral("PAYEEMODRQ");
            break;
        case ItemKind::DeletePayee:
            transaction = QStringLiteral("PAYEETRNRQ");
            element = QStringLiteral("PAYEEDELRQ");
            break;
        case ItemKind::AddPayment:
            transaction = QStringLiteral("PMTTRNRQ");
            element = QStringLiteral("PMTRQ");
            break;
        case ItemKind::ModifyPayment:
            transaction = QStringLiteral("PMTTRNRQ");
            element = QStringLiteral("PMTMODRQ");
            break;
        case ItemKind::CancelPayment:
            transaction = QStringLiteral("PMTTRNRQ");
            element = QStringLiteral("PMTCANCRQ");
            break;
        case ItemKind::AddPaymentModel:
            transaction = QStringLiteral("RECPMTTRNRQ");
            element = QStringLiteral("RECPMTRQ");
            break;
        case ItemKind::ModifyPaymentModel:
            transaction = QStringLiteral("RECPMTTRNRQ");
            element = QStringLiteral("RECPMTMODRQ");
            break;
        case ItemKind::CancelPaymentModel:
            transaction = QStringLiteral("RECPMTTRNRQ");
            element = QStringLiteral("RECPMTCANCRQ");
            break;
        }
        const QString transactionId = item.transactionId.isEmpty() ? newIdentifier() : item.transactionId;
        bool written = w.begin(transaction) && w.leaf(QStringLiteral("TRNUID"), transactionId) && w.begin(element);
        switch (item.kind) {
        case ItemKind::AddPayee:
            written = written && payeeParts(item);
            break;
        case ItemKind::ModifyPayee:
            written = written && w.leaf(QStringLiteral("PAYEELSTID"), item.payeeListId) && payeeParts(item);
            break;
        case ItemKind::DeletePayee:
            written = written && w.leaf(QStringLiteral("PAYEELSTID"), item.payeeListId);
            break;
        case ItemKind::AddPayment:
            written = written && optionalPaymentInfo(item);
            break;
        case ItemKind::ModifyPayment:
            written = written && w.leaf(QStringLiteral("SRVRTID"), item.serverId) && optionalPaymentInfo(item);
            break;
        case ItemKind::CancelPayment:
            written = written && w.leaf(QStringLiteral("SRVRTID"), item.serverId);
            break;
        case ItemKind::AddPaymentModel:
            written = written && recurrence(item) && optionalPaymentInfo(item) && amounts(item);
            break;
        case ItemKind::ModifyPaymentModel:
            written = written && w.leaf(QStringLiteral("RECSRVRTID"), item.serverId) && recurrence(item) && optionalPaymentInfo(item)
                && amounts(item) && w.leaf(QStringLiteral("MODPENDING"), pending(item));
            break;
        case ItemKind::CancelPaymentModel:
            written = written && w.leaf(QStringLiteral("RECSRVRTID"), item.serverId) && w.leaf(QStringLiteral("CANPENDING"), pending(item));
            break;
        }
        return written && w.end() && w.end();
    };
    const auto writeSynchronization = [&](const ORVCOFXMessageRequest& request) {
        using Kind = ORVCOFXMessageRequest::Kind;
        const QString element = request.kind == Kind::PayeeSynchronization ? QStringLiteral("PAYEESYNCRQ")
            : request.kind == Kind::PaymentSynchronization                 ? QStringLiteral("PMTSYNCRQ")
                                                                           : QStringLiteral("RECPMTSYNCRQ");
        bool written = w.begin(element);
        if (request.syncOption == ORVCOFXSyncOptionToken)
            written = written && w.leaf(QStringLiteral("TOKEN"), request.token.isEmpty() ? QStringLiteral("0") : request.token);
        else if (request.syncOption == ORVCOFXSyncOptionTokenOnly)
            written = written && w.leaf(QStringLiteral("TOKENONLY"), QStringLiteral("Y"));
        else
            written = written && w.leaf(QStringLiteral("REFRESH"), QStringLiteral("Y"));
        written = written && w.leaf(QStringLiteral("REJECTIFMISSING"), QStringLiteral("N"));
        if (written && request.kind != Kind::PayeeSynchronization)
            written = bankAccount(QStringLiteral("BANKACCTFROM"), request.bankAccount);
        for (const ORVCOFXPaymentItemRequest& item : request.paymentItems)
            written = written && writeItem(item);
        return written && w.end();
    };
    const auto writeRequest = [&](const ORVCOFXMessageRequest& request) {
        using Kind = ORVCOFXMessageRequest::Kind;
        switch (request.kind) {
        case Kind::AccountInformation:
            return w.begin(QStringLiteral("ACCTINFOTRNRQ")) && w.leaf(QStringLiteral("TRNUID"), newIdentifier())
                && w.begin(QStringLiteral("ACCTINFORQ")) && w.leaf(QStringLiteral("DTACCTUP"), QStringLiteral("19700101")) && w.end()
                && w.end();
        case Kind::BankStatement: {
            const ORVCOFXBankAccountInfo& account = request.bankAccount;
            const char* type = ORVCOFXBankAccountTypeText(account.accountType());
            return w.begin(QStringLiteral("STMTTRNRQ")) && w.leaf(QStringLiteral("TRNUID"), newIdentifier())
                && w.begin(QStringLiteral("STMTRQ")) && w.begin(QStringLiteral("BANKACCTFROM"))
                && w.leaf(QStringLiteral("BANKID"), account.routingNumber())
                && w.optionalLeaf(QStringLiteral("BRANCHID"), account.branchId())
                && w.leaf(QStringLiteral("ACCTID"), account.accountNumber())
                && (!type || w.leaf(QStringLiteral("ACCTTYPE"), QString::fromLatin1(type)))
                && w.optionalLeaf(QStringLiteral("ACCTKEY"), account.accountKey()) && w.end() && incTran(request) && w.end() && w.end();
        }
        case Kind::CreditCardStatement:
            return w.begin(QStringLiteral("CCSTMTTRNRQ")) && w.leaf(QStringLiteral("TRNUID"), newIdentifier())
                && w.begin(QStringLiteral("CCSTMTRQ")) && w.begin(QStringLiteral("CCACCTFROM"))
                && w.leaf(QStringLiteral("ACCTID"), request.accountNumber) && w.optionalLeaf(QStringLiteral("ACCTKEY"), request.accountKey)
                && w.end() && incTran(request) && w.end() && w.end();
        case Kind::InvestmentStatement:
            return w.begin(QStringLiteral("INVSTMTTRNRQ")) && w.leaf(QStringLiteral("TRNUID"), newIdentifier())
                && w.begin(QStringLiteral("INVSTMTRQ")) && w.begin(QStringLiteral("INVACCTFROM"))
                && w.leaf(QStringLiteral("BROKERID"), request.brokerId) && w.leaf(QStringLiteral("ACCTID"), request.accountNumber)
                && w.end() && incTran(request) && w.leaf(QStringLiteral("INCOO"), QStringLiteral("N")) && w.begin(QStringLiteral("INCPOS"))
                && w.leaf(QStringLiteral("INCLUDE"), QStringLiteral("Y")) && w.end()
                && w.leaf(QStringLiteral("INCBAL"), QStringLiteral("Y")) && w.end() && w.end();
        case Kind::Profile:
            return w.begin(QStringLiteral("PROFTRNRQ")) && w.leaf(QStringLiteral("TRNUID"), newIdentifier())
                && w.begin(QStringLiteral("PROFRQ")) && w.leaf(QStringLiteral("CLIENTROUTING"), QStringLiteral("MSGSET"))
                && w.leaf(QStringLiteral("DTPROFUP"), QStringLiteral("19700101")) && w.end() && w.end();
        case Kind::PasswordChange:
            return true; // written with the sign-on
        case Kind::PayeeSynchronization:
        case Kind::PaymentSynchronization:
        case Kind::PaymentModelSynchronization:
            return writeSynchronization(request);
        }
        return true;
    };

    // Message sets in the order the OFX standard gives them.
    using Kind = ORVCOFXMessageRequest::Kind;
    const QList<QPair<QString, QList<Kind>>> messageSets = {
        {QStringLiteral("SIGNUPMSGSRQV1"), {Kind::AccountInformation}},
        {QStringLiteral("BANKMSGSRQV1"), {Kind::BankStatement}},
        {QStringLiteral("CREDITCARDMSGSRQV1"), {Kind::CreditCardStatement}},
        {QStringLiteral("INVSTMTMSGSRQV1"), {Kind::InvestmentStatement}},
        {QStringLiteral("BILLPAYMSGSRQV1"), {Kind::PayeeSynchronization, Kind::PaymentSynchronization, Kind::PaymentModelSynchronization}},
        {QStringLiteral("PROFMSGSRQV1"), {Kind::Profile}},
    };
    for (const auto& [setName, kinds] : messageSets) {
        bool opened = false;
        for (const ORVCOFXMessageRequest& request : m_requests) {
            if (!ok || !kinds.contains(request.kind))
                continue;
            if (!opened)
                ok = w.begin(setName);
            opened = true;
            ok = ok && writeRequest(request);
        }
        if (ok && opened)
            ok = w.end();
    }
    ok = ok && w.end();

    if (!ok) {
        if (error)
            *error = w.error();
        return std::nullopt;
    }
    return *output;
}
