#pragma once
// Bill-payment answers of the fake OFX server (OFX 1.x SGML), built element by element, and what the tests
// read from the requests it recorded.

#include "support/FakeOfxServer.h"

#include <QByteArray>
#include <QList>

namespace orvtest {

inline QByteArray billPaymentStatus(int code = 0, const QByteArray& message = {})
{
    return FakeOfxServer::statusAggregate(code, code ? "ERROR" : "INFO", message);
}

inline QByteArray billPaymentTransaction(const char* element, const QByteArray& trnuid, const QByteArray& body, int code = 0,
                                         const QByteArray& message = {})
{
    return QByteArray("<") + element + "><TRNUID>" + trnuid + billPaymentStatus(code, message) + body + "</" + element + ">";
}

inline const QByteArray billPaymentPayer = "<BANKACCTFROM><BANKID>021000021<ACCTID>000123456789<ACCTTYPE>CHECKING</BANKACCTFROM>";

inline QByteArray payeeSync(const QByteArray& token, const QByteArray& transactions = {})
{
    return "<PAYEESYNCRS><TOKEN>" + token + "<LOSTSYNC>N" + transactions + "</PAYEESYNCRS>";
}

inline QByteArray paymentSync(const QByteArray& token, const QByteArray& transactions = {})
{
    return "<PMTSYNCRS><TOKEN>" + token + "<LOSTSYNC>N" + billPaymentPayer + transactions + "</PMTSYNCRS>";
}

inline QByteArray paymentModelSync(const QByteArray& token, const QByteArray& transactions = {})
{
    return "<RECPMTSYNCRS><TOKEN>" + token + "<LOSTSYNC>N" + billPaymentPayer + transactions + "</RECPMTSYNCRS>";
}

// An added payee with a name.
inline QByteArray addedPayee(const QByteArray& listId, const QByteArray& name)
{
    return "<PAYEERS><PAYEELSTID>" + listId + "<PAYEE><NAME>" + name
        + "<ADDR1>1 Main St<CITY>Springfield<STATE>IL<POSTALCODE>62701<PHONE>5551234</PAYEE></PAYEERS>";
}

// An added payment of 125.00 due on 10 May 2024 with its processing status.
inline QByteArray addedPayment(const QByteArray& paymentId, const QByteArray& payeeListId, const QByteArray& status = "WILLPROCESSON")
{
    return "<PMTRS><SRVRTID>" + paymentId + "<PAYEELSTID>" + payeeListId + "<CURDEF>USD<PMTINFO>" + billPaymentPayer
        + "<TRNAMT>125.00<PAYEELSTID>" + payeeListId + "<PAYACCT>ACCT-9<DTDUE>20240510120000</PMTINFO><PMTPRCSTS><PMTPRCCODE>" + status
        + "<DTPMTPRC>20240508</PMTPRCSTS></PMTRS>";
}

inline QByteArray addedPaymentModel(const QByteArray& modelId, const QByteArray& payeeListId, const QByteArray& frequency = "MONTHLY")
{
    return "<RECPMTRS><RECSRVRTID>" + modelId + "<PAYEELSTID>" + payeeListId + "<CURDEF>USD<RECURRINST><FREQ>" + frequency
        + "</RECURRINST><PMTINFO>" + billPaymentPayer + "<TRNAMT>40.00<PAYEELSTID>" + payeeListId
        + "<PAYACCT>ACCT-9<DTDUE>20240601</PMTINFO></RECPMTRS>";
}

// The bill-payment requests the server recorded, without their line breaks (so that "<A><B>x"
// finds B's leaf right inside A).
inline QList<QByteArray> postedBillPaymentRequests(const FakeOfxServer& server)
{
    QList<QByteArray> found;
    for (QByteArray request : server.postedRequests()) {
        if (FakeOfxServer::kindOf(request) == FakeOfxServer::RequestKind::BillPayment)
            found.append(request.replace("\r", "").replace("\n", ""));
    }
    return found;
}

inline qsizetype countRequestsContaining(const QList<QByteArray>& requests, const QByteArray& text)
{
    qsizetype count = 0;
    for (const QByteArray& request : requests)
        count += request.contains(text) ? 1 : 0;
    return count;
}

} // namespace orvtest
