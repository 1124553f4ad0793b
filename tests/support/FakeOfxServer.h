#pragma once
// A fake OFX server over the fake HTTP server's TLS mode (127.0.0.1, a free port). It tells the
// kinds of posted requests apart by plain text matching (never with the client's own reader, so
// faults of that reader cannot hide), answers from the real bank files of the test data folder
// or from small templates, records every posted request, and can be switched into failures.
//
// Tests that use it trust the test certificate authority (FakeHttpServer::trustTestAuthority).

#include "support/FakeHttpServer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QUrl>

#include <functional>

namespace orvtest {

class FakeOfxServer {
public:
    enum class RequestKind {
        SignonOnly,
        Profile,
        AccountInformation,
        BankStatement,
        CreditCardStatement,
        InvestmentStatement,
        PasswordChange,
        BillPayment
    };
    enum class Fault {
        None,
        WrongPassword, // sign-on refused with 15500
        Http500Html, // HTTP 500 with an HTML page
        Http400Ofx, // HTTP 400 carrying the OFX answer the request would have had
        Garbled, // HTTP 200 with bytes that are no OFX
        Silence, // the connection stays open without an answer
        SlowAnswer, // the right answer after slowAnswerMilliseconds
        Redirect, // 307 to another path of this server
    };

    // `testDataFolder` holds the real bank files (checking.ofx, fidelity.ofx, ...).
    explicit FakeOfxServer(const QString& testDataFolder);

    // Starts listening in TLS mode; false when that fails.
    bool start();
    // The OFX endpoint: "https://127.0.0.1:<port>/ofx".
    QUrl url() const;
    // Where the redirect fault points.
    QUrl redirectTarget() const;
    FakeHttpServer& http() { return m_http; }

    void setFault(Fault fault);
    void setSlowAnswerMilliseconds(int milliseconds);
    // Replaces the answer to one kind of request.
    void setAnswer(RequestKind kind, const QByteArray& answer);
    // Statement, account-list, profile and password-change answers carry this transaction status.
    void setTransactionStatus(int code, const QByteArray& severity, const QByteArray& message = {});

    // Sign-ons with this password are refused with 15500, answered with the real bank's refusal
    // "signon_fail.ofx" (the others answer as usual).
    void rejectPassword(const QByteArray& password);

    // Scripted bill-payment mode: each bill-payment request takes the next queued answer in
    // turn; with the queue empty it gets an answer without synchronisation responses. Each
    // "{TRNUID}" of a queued answer becomes the first TRNUID of the request it answers.
    void queueBillPaymentAnswer(const QByteArray& answer);

    // Told the kind of each posted request as it arrives, before it is answered, on the server's
    // thread (a test cancels its operation there while a request is under way).
    void setRequestObserver(std::function<void(RequestKind)> observer);

    // Every request posted to the endpoint, in order of arrival.
    QList<QByteArray> postedRequests() const;
    QList<RequestKind> postedKinds() const;
    // How many posted requests of that kind hold every one of the fragments (plain text, as
    // written: "<PAYEESYNCRQ>", "<REFRESH>Y", "<ACCTID>123").
    int postedCount(RequestKind kind, const QList<QByteArray>& fragments = {}) const;
    // When each arrived, in milliseconds of a steady clock started with the server.
    QList<qint64> postedArrivalMilliseconds() const;

    // A file of the test data folder, read in place ("missing test file" when it cannot be read).
    QByteArray sampleFile(const char* name) const;

    static RequestKind kindOf(const QByteArray& request);
    // The small answer templates (1.x SGML), with the given transaction status.
    static QByteArray signonAnswer(int code = 0, const QByteArray& severity = "INFO", const QByteArray& message = "SUCCESS");
    static QByteArray profileAnswer(const QByteArray& status = {});
    static QByteArray bankStatementAnswer(const QByteArray& status = {});
    static QByteArray creditCardStatementAnswer(const QByteArray& status = {});
    static QByteArray passwordChangeAnswer(const QByteArray& status = {});
    // A bill-payment answer with a good sign-on (or the given SONRS status) and the messages.
    static QByteArray billPaymentAnswer(const QByteArray& messages, const QByteArray& signonStatus = {});
    static QByteArray statusAggregate(int code, const QByteArray& severity, const QByteArray& message = {});

private:
    FakeResponse respond(const FakeRequest& request);
    QByteArray answerFor(RequestKind kind) const;

    FakeHttpServer m_http;
    QString m_testDataFolder;
    mutable QMutex m_mutex;
    Fault m_fault = Fault::None;
    int m_slowMilliseconds = 300;
    QHash<int, QByteArray> m_answers;
    QByteArray m_transactionStatus;
    QList<QByteArray> m_billPaymentScript;
    QList<QByteArray> m_rejectedPasswords;
    std::function<void(RequestKind)> m_requestObserver;
    QList<QByteArray> m_posted;
    QList<qint64> m_arrivals;
    QElapsedTimer m_clock;
};

} // namespace orvtest
