/*
 * Plays an OFX bank over the HTTPS fake: every POST to /ofx reaches respond, which records the
 * body, classifies it by the tags it contains and picks an answer. The choice goes in a fixed
 * order: scripted bill payment answers, rejected passwords, the fault that is set, and then the
 * regular answer for the kind. Regular answers come from a test's override, a sample file or the
 * builders here. Tests change settings and read the log on their own thread while respond runs on
 * the server's, so both sides take m_mutex.
 */
#include "support/FakeOfxServer.h"

#include <QFile>

#include <algorithm>

namespace orvtest {

namespace {

// The blank line at the end closes the header block; the builders append "<OFX>" directly to it.
const QByteArray fakeOfxHeader = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
                                 "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n";

// Takes a complete STATUS aggregate and closes the signon message set, so other message sets can
// follow it directly.
QByteArray fakeOfxSignon(const QByteArray& status)
{
    return "<SIGNONMSGSRSV1><SONRS>" + status
        + "<DTSERVER>20240305120000.000[0:GMT]<LANGUAGE>ENG<FI><ORG>FAKEBANK<FID>1234</FI></SONRS></SIGNONMSGSRSV1>";
}

QByteArray fakeOfxOk()
{
    return FakeOfxServer::statusAggregate(0, "INFO", "SUCCESS");
}

} // namespace

FakeOfxServer::FakeOfxServer(const QString& testDataFolder) : m_testDataFolder(testDataFolder)
{
    // Arrival times are counted from construction, not from start().
    m_clock.start();
}

bool FakeOfxServer::start()
{
    // The route exists before the port opens, so even the first request finds it. One queued
    // handler is enough, because the last answer of a route is used again and again.
    m_http.answer("POST", QStringLiteral("/ofx"), [this](const FakeRequest& request) { return respond(request); });
    return m_http.startTls();
}

QUrl FakeOfxServer::url() const
{
    return m_http.url(QStringLiteral("/ofx"));
}
// start registers respond for /ofx only, so a request sent on to this path is not recorded among
// the posted ones.
QUrl FakeOfxServer::redirectTarget() const
{
    return m_http.url(QStringLiteral("/elsewhere"));
}

// The fault stays in force for all later requests until another is set; Fault::None restores the
// regular answers.
void FakeOfxServer::setFault(Fault fault)
{
    QMutexLocker locker(&m_mutex);
    m_fault = fault;
}

void FakeOfxServer::setSlowAnswerMilliseconds(int milliseconds)
{
    QMutexLocker locker(&m_mutex);
    m_slowMilliseconds = milliseconds;
}

// Replaces an earlier override for the same kind. It takes effect where answerFor is used, so
// faults such as WrongPassword or Garbled ignore it, and queued bill payment answers go first.
void FakeOfxServer::setAnswer(RequestKind kind, const QByteArray& answer)
{
    QMutexLocker locker(&m_mutex);
    m_answers.insert(int(kind), answer);
}

// Stored as a finished aggregate. answerFor puts it into profile, bank statement, credit card
// statement and password change answers; the signon status stays at success.
void FakeOfxServer::setTransactionStatus(int code, const QByteArray& severity, const QByteArray& message)
{
    QMutexLocker locker(&m_mutex);
    m_transactionStatus = statusAggregate(code, severity, message);
}

// Each answer is used once, in the order queued; when none is left, bill payments get the regular
// answer again.
void FakeOfxServer::queueBillPaymentAnswer(const QByteArray& answer)
{
    QMutexLocker locker(&m_mutex);
    m_billPaymentScript.append(answer);
}

QByteArray FakeOfxServer::billPaymentAnswer(const QByteArray& messages, const QByteArray& signonStatus)
{
    return fakeOfxHeader + "<OFX>" + fakeOfxSignon(signonStatus.isEmpty() ? fakeOfxOk() : signonStatus) + "<BILLPAYMSGSRSV1>" + messages
        + "</BILLPAYMSGSRSV1></OFX>\r\n";
}

QList<QByteArray> FakeOfxServer::postedRequests() const
{
    QMutexLocker locker(&m_mutex);
    return m_posted;
}

// Entries match postedRequests() by index, since respond appends to both lists under one lock.
QList<qint64> FakeOfxServer::postedArrivalMilliseconds() const
{
    QMutexLocker locker(&m_mutex);
    return m_arrivals;
}

QList<FakeOfxServer::RequestKind> FakeOfxServer::postedKinds() const
{
    QList<RequestKind> kinds;
    // Works on the copy postedRequests() returns, so the mutex is not held while the requests are
    // classified.
    for (const QByteArray& request : postedRequests())
        kinds.append(kindOf(request));
    return kinds;
}

int FakeOfxServer::postedCount(RequestKind kind, const QList<QByteArray>& fragments) const
{
    int count = 0;
    for (const QByteArray& request : postedRequests())
        if (kindOf(request) == kind
            && std::all_of(fragments.begin(), fragments.end(), [&](const QByteArray& fragment) { return request.contains(fragment); }))
            ++count;
    return count;
}

// The first tag found decides, so the order matters for a request that holds several. The opening
// "<" is part of each pattern, which keeps "<STMTRQ>" from matching inside "<CCSTMTRQ>". A request
// with none of the tags counts as a mere signon.
FakeOfxServer::RequestKind FakeOfxServer::kindOf(const QByteArray& request)
{
    if (request.contains("<PROFRQ>"))
        return RequestKind::Profile;
    if (request.contains("<ACCTINFORQ>"))
        return RequestKind::AccountInformation;
    if (request.contains("<CCSTMTRQ>"))
        return RequestKind::CreditCardStatement;
    if (request.contains("<INVSTMTRQ>"))
        return RequestKind::InvestmentStatement;
    if (request.contains("<STMTRQ>"))
        return RequestKind::BankStatement;
    if (request.contains("<BILLPAYMSGSRQV1>"))
        return RequestKind::BillPayment;
    if (request.contains("<PINCHRQ>"))
        return RequestKind::PasswordChange;
    return RequestKind::SignonOnly;
}

// Leaf elements have no closing tag, only the aggregate does: (0, "INFO", "SUCCESS") gives
// "<STATUS><CODE>0<SEVERITY>INFO<MESSAGE>SUCCESS</STATUS>". An empty message leaves the MESSAGE
// element out.
QByteArray FakeOfxServer::statusAggregate(int code, const QByteArray& severity, const QByteArray& message)
{
    QByteArray status = "<STATUS><CODE>" + QByteArray::number(code) + "<SEVERITY>" + severity;
    if (!message.isEmpty())
        status += "<MESSAGE>" + message;
    return status + "</STATUS>";
}

QByteArray FakeOfxServer::signonAnswer(int code, const QByteArray& severity, const QByteArray& message)
{
    return fakeOfxHeader + "<OFX>" + fakeOfxSignon(statusAggregate(code, severity, message)) + "</OFX>\r\n";
}

// An empty status means success. The profile spreads its message sets over two signon realms:
// signon and signup use REALM1, banking and bill payment REALM2. Of the two, only REALM2 asks for
// a client UID, so a client has to look up the realm of the message set it wants.
QByteArray FakeOfxServer::profileAnswer(const QByteArray& status)
{
    return fakeOfxHeader + "<OFX>" + fakeOfxSignon(fakeOfxOk()) + "<PROFMSGSRSV1><PROFTRNRS><TRNUID>1"
        + (status.isEmpty() ? fakeOfxOk() : status)
        + "<PROFRS><MSGSETLIST>"
          "<SIGNONMSGSET><SIGNONMSGSETV1><MSGSETCORE><VER>1<URL>https://bank.example/ofx<OFXSEC>NONE<TRANSPSEC>Y"
          "<SIGNONREALM>REALM1<LANGUAGE>ENG<SYNCMODE>FULL<RESPFILEER>N</MSGSETCORE></SIGNONMSGSETV1></SIGNONMSGSET>"
          "<SIGNUPMSGSET><SIGNUPMSGSETV1><MSGSETCORE><VER>1<URL>https://bank.example/ofx<OFXSEC>NONE<TRANSPSEC>Y"
          "<SIGNONREALM>REALM1<LANGUAGE>ENG<SYNCMODE>LITE<RESPFILEER>N</MSGSETCORE><OTHERENROLL><MESSAGE>Call us</OTHERENROLL>"
          "<CHGUSERINFO>N<AVAILACCTS>Y<CLIENTACTREQ>N</SIGNUPMSGSETV1></SIGNUPMSGSET>"
          "<BANKMSGSET><BANKMSGSETV1><MSGSETCORE><VER>1<URL>https://bank.example/ofx<OFXSEC>NONE<TRANSPSEC>Y"
          "<SIGNONREALM>REALM2<LANGUAGE>ENG<SYNCMODE>FULL<RESPFILEER>N</MSGSETCORE><CLOSINGAVAIL>N<XFERPROF><PROCENDTM>150000[0:GMT]"
          "<CANSCHED>N<CANRECUR>N<CANMODXFERS>N<CANMODMDLS>N<MODELWND>0<DAYSWITH>9<DFLTDAYSTOFUND>0</XFERPROF>"
          "<EMAILPROF><CANEMAIL>N<CANNOTIFY>N</EMAILPROF></BANKMSGSETV1></BANKMSGSET>"
          "<BILLPAYMSGSET><BILLPAYMSGSETV1><MSGSETCORE><VER>1<URL>https://bank.example/ofx<OFXSEC>NONE<TRANSPSEC>Y"
          "<SIGNONREALM>REALM2<LANGUAGE>ENG<SYNCMODE>LITE<RESPFILEER>N</MSGSETCORE><DAYSWITH>2<DFLTDAYSTOPAY>5"
          "<XFERDAYSWITH>0<XFERDFLTDAYSTOPAY>0<PROCDAYSOFF>SATURDAY<PROCDAYSOFF>SUNDAY<PROCENDTM>170000[0:GMT]"
          "<MODELWND>30<POSTPROCWND>90<STSVIAMODS>N<PMTBYADDR>Y<PMTBYXFER>N<PMTBYPAYEEID>N<CANADDPAYEE>Y"
          "<HASEXTDPMT>N<CANMODPMTS>Y<CANMODMDLS>Y<DIFFFIRSTPMT>N<DIFFLASTPMT>N</BILLPAYMSGSETV1></BILLPAYMSGSET>"
          "</MSGSETLIST><SIGNONINFOLIST>"
          "<SIGNONINFO><SIGNONREALM>REALM1<MIN>4<MAX>32<CHARTYPE>ALPHAORNUMERIC<CASESEN>N<SPECIAL>Y<SPACES>N"
          "<PINCH>Y<CHGPINFIRST>N<CLIENTUIDREQ>N</SIGNONINFO>"
          "<SIGNONINFO><SIGNONREALM>REALM2<MIN>4<MAX>32<CHARTYPE>ALPHAORNUMERIC<CASESEN>N<SPECIAL>Y<SPACES>N"
          "<PINCH>Y<CHGPINFIRST>N<CLIENTUIDREQ>Y</SIGNONINFO>"
          "</SIGNONINFOLIST><DTPROFUP>20240101<FINAME>Fake Bank<ADDR1>1 Main St<CITY>Town<STATE>CA<POSTALCODE>90000"
          "<COUNTRY>USA</PROFRS></PROFTRNRS></PROFMSGSRSV1></OFX>\r\n";
}

// The status replaces just the aggregate of the transaction; the statement follows whatever the
// code says. It describes a EUR savings account with one debit of 12.50, and answerFor uses it
// only once a transaction status has been set.
QByteArray FakeOfxServer::bankStatementAnswer(const QByteArray& status)
{
    return fakeOfxHeader + "<OFX>" + fakeOfxSignon(fakeOfxOk()) + "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1"
        + (status.isEmpty() ? fakeOfxOk() : status)
        + "<STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>021000021<ACCTID>000123456789<ACCTTYPE>SAVINGS</BANKACCTFROM>"
          "<BANKTRANLIST><DTSTART>20240201<DTEND>20240305<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240210<TRNAMT>-12.50"
          "<FITID>T1<NAME>Bakery</STMTTRN></BANKTRANLIST>"
          "<LEDGERBAL><BALAMT>1234.56<DTASOF>20240305</LEDGERBAL><AVAILBAL><BALAMT>1200.00<DTASOF>20240305</AVAILBAL>"
          "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
}

QByteArray FakeOfxServer::creditCardStatementAnswer(const QByteArray& status)
{
    return fakeOfxHeader + "<OFX>" + fakeOfxSignon(fakeOfxOk()) + "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><TRNUID>1"
        + (status.isEmpty() ? fakeOfxOk() : status)
        + "<CCSTMTRS><CURDEF>GBP<CCACCTFROM><ACCTID>4111111111111111</CCACCTFROM>"
          "<BANKTRANLIST><DTSTART>20240201<DTEND>20240305</BANKTRANLIST>"
          "<LEDGERBAL><BALAMT>-250.75<DTASOF>20240305</LEDGERBAL><AVAILBAL><BALAMT>4749.25<DTASOF>20240305</AVAILBAL>"
          "</CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>\r\n";
}

QByteArray FakeOfxServer::passwordChangeAnswer(const QByteArray& status)
{
    // Builds its own signon part instead of calling fakeOfxSignon, because the PINCHTRNRS element
    // belongs inside the signon message set, which that function already closes.
    return fakeOfxHeader + "<OFX><SIGNONMSGSRSV1><SONRS>" + fakeOfxOk()
        + "<DTSERVER>20240305120000<LANGUAGE>ENG</SONRS><PINCHTRNRS><TRNUID>1" + (status.isEmpty() ? fakeOfxOk() : status)
        + "<PINCHRS><USERID>jdoe</PINCHRS></PINCHTRNRS></SIGNONMSGSRSV1></OFX>\r\n";
}

QByteArray FakeOfxServer::answerFor(RequestKind kind) const
{
    // Called with the mutex held.
    if (m_answers.contains(int(kind)))
        return m_answers.value(int(kind));
    // Sample files are sent as they are, so kinds answered from one do not show the transaction
    // status. The bank statement therefore switches to its builder as soon as a status is set.
    const auto file = [this](const char* name) { return sampleFile(name); };
    const bool plain = m_transactionStatus.isEmpty();
    switch (kind) {
    case RequestKind::SignonOnly:
        return signonAnswer();
    case RequestKind::Profile:
        return profileAnswer(m_transactionStatus);
    case RequestKind::AccountInformation:
        return file("account_listing_aggregation.ofx");
    case RequestKind::BankStatement:
        return plain ? file("checking.ofx") : bankStatementAnswer(m_transactionStatus);
    case RequestKind::CreditCardStatement:
        return creditCardStatementAnswer(m_transactionStatus);
    case RequestKind::InvestmentStatement:
        return file("fidelity.ofx");
    case RequestKind::PasswordChange:
        return passwordChangeAnswer(m_transactionStatus);
    case RequestKind::BillPayment:
        return billPaymentAnswer({});
    }
    return {};
}

QByteArray FakeOfxServer::sampleFile(const char* name) const
{
    QFile sample(m_testDataFolder + u'/' + QString::fromLatin1(name));
    // A file that cannot be opened does not stop the server: the client receives this text as its
    // answer and fails to parse it, and the text names the cause.
    return sample.open(QIODevice::ReadOnly) ? sample.readAll() : QByteArray("missing test file");
}

// Passwords add up over calls. A match is answered with the failed signon sample before the fault
// is looked at, so it wins even over Silence.
void FakeOfxServer::rejectPassword(const QByteArray& password)
{
    QMutexLocker locker(&m_mutex);
    m_rejectedPasswords.append(password);
}

void FakeOfxServer::setRequestObserver(std::function<void(RequestKind)> observer)
{
    QMutexLocker locker(&m_mutex);
    m_requestObserver = std::move(observer);
}

FakeResponse FakeOfxServer::respond(const FakeRequest& request)
{
    std::function<void(RequestKind)> observer;
    {
        QMutexLocker locker(&m_mutex);
        // The observer is copied under the lock and called without it, so it may call the setters
        // of this class without deadlock. It runs on the server's thread before the request is
        // recorded, and what it sets already applies to this request.
        observer = m_requestObserver;
    }
    if (observer)
        observer(kindOf(request.body));
    QMutexLocker locker(&m_mutex);
    m_posted.append(request.body);
    m_arrivals.append(m_clock.elapsed());
    const RequestKind kind = kindOf(request.body);
    // With a fault set, the queue is left untouched and its answers wait until the fault is
    // cleared. Scripted answers are also given without checking the password.
    if (kind == RequestKind::BillPayment && m_fault == Fault::None && !m_billPaymentScript.isEmpty()) {
        // "{TRNUID}" in a scripted answer stands for the first TRNUID the request sent.
        QByteArray answer = m_billPaymentScript.takeFirst();
        const qsizetype at = request.body.indexOf("<TRNUID>");
        if (at >= 0) {
            // The 8 is the length of "<TRNUID>". The value runs up to the next tag or line end:
            // "<TRNUID>abc<" puts "abc" in place of every "{TRNUID}". If the request has no such
            // element, the placeholder stays in the answer.
            const qsizetype start = at + 8;
            qsizetype end = start;
            while (end < request.body.size() && request.body[end] != '<' && request.body[end] != '\r' && request.body[end] != '\n')
                ++end;
            answer.replace("{TRNUID}", request.body.mid(start, end - start));
        }
        FakeResponse response = FakeResponse::withStatus(200, answer);
        response.header("Content-Type", "application/x-ofx");
        return response;
    }
    const auto ofx = [](const QByteArray& body) {
        FakeResponse response = FakeResponse::withStatus(200, body);
        response.header("Content-Type", "application/x-ofx");
        return response;
    };
    for (const QByteArray& rejected : m_rejectedPasswords) {
        const QByteArray leaf = "<USERPASS>" + rejected;
        const qsizetype at = request.body.indexOf(leaf);
        // The character after the password must end the element. Rejecting "pass" thus leaves a
        // request with "password" alone, although its text starts the same way.
        if (at >= 0 && at + leaf.size() < request.body.size()
            && (request.body[at + leaf.size()] == '\r' || request.body[at + leaf.size()] == '<'))
            return ofx(sampleFile("signon_fail.ofx"));
    }
    switch (m_fault) {
    case Fault::None:
        return ofx(answerFor(kind));
    case Fault::WrongPassword:
        return ofx(signonAnswer(15500, "ERROR", "Your user id or password was not accepted."));
    case Fault::Http500Html: {
        FakeResponse response = FakeResponse::withStatus(500, "<html><body><h1>Internal Server Error</h1></body></html>");
        return response.header("Content-Type", "text/html");
    }
    case Fault::Http400Ofx: {
        // The body is the regular answer for the kind; only the HTTP status says that something
        // failed.
        FakeResponse response = ofx(answerFor(kind));
        response.status = 400;
        return response;
    }
    case Fault::Garbled:
        // Status and content type are those of a good answer, so the client can notice the problem
        // only by parsing the body.
        return ofx("\x1f\x8b\x08 this is not an OFX answer at all");
    case Fault::Silence: {
        FakeResponse response;
        response.neverAnswer = true;
        return response;
    }
    case Fault::SlowAnswer:
        // The delay is read now, under the lock; a later setSlowAnswerMilliseconds affects only
        // later requests. The wait itself takes place in the HTTP server's timer, after this mutex
        // is released.
        return ofx(answerFor(kind)).delayedBy(m_slowMilliseconds);
    case Fault::Redirect: {
        FakeResponse response = FakeResponse::withStatus(307);
        return response.header("Location", redirectTarget().toEncoded());
    }
    }
    return ofx(answerFor(kind));
}

} // namespace orvtest
