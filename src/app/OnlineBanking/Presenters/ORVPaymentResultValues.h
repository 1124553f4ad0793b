#pragma once
// What the result screens of the bill-payment assistants show of the session's payment results:
// each result's status text, dates, payee and amount, whether every payment was scheduled, and
// which failed payments may be sent again. A payment whose outcome is unknown (the bank did not
// confirm it, or the connection broke during the exchange) is never sent again from here: the
// bank may have it. Main thread only, in the session's context.
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/Error.h"

#include <QList>
#include <QString>

class ORVPaymentResult;

struct ORVPaymentResultRow {
    QString payeeName;
    QString amountText;
    QString statusText;
    // Empty unless the bank has the payment.
    QString processingDateText;
    QString transactionDateText;
    bool scheduled = false;
};

namespace ORVPaymentResultValues {

// The error's description; else "Canceled" for a cancellation the bank confirmed, or the stored
// payment's status text; else the fallback naming the paying account's payment service ("your
// bank" without one). A payment that may have reached the bank says so.
QString statusString(ORVMAssistantSession& session, const ORVPaymentResult& result);
QList<ORVPaymentResultRow> rows(ORVMAssistantSession& session);
// Every result has a payment id (also with no result at all).
bool allScheduled(ORVMAssistantSession& session);
// Whether the failure shows that the bank has no payment (its refusal, a declined prompt, a
// failure before anything was sent), so that sending again cannot pay twice.
bool failureLeavesNoPayment(const orv::Error& error);
// Whether "Try Again" has a record it can send.
bool canTryAgain(ORVMAssistantSession& session);

} // namespace ORVPaymentResultValues
