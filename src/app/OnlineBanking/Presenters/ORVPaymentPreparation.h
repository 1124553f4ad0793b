#pragma once
// The model side of the new-payment screens around the details: the paying accounts grouped by
// payment service with their set-up state, the choice and the local activation of a paying account,
// the payment records made for register line items the user asked to pay, and the rows of the
// summary before sending. Main thread, in the session's main-queue context.
#include "OnlineBanking/Public/ORVPaymentSessionData.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QList>
#include <QString>

namespace ORVPaymentPreparation {

// The status column's text: "setup required" without payment account information or with status
// 0 or 2, "pending" with 3, nothing otherwise (active). Not translated.
QString paymentStatusString(bool hasPaymentAccountInfo, qint64 status);

struct AccountRow {
    bool group = false;
    // The service's name for a group row, the account's name otherwise.
    QString title;
    QString accountID;
    QString status;
};
// For each payment service with at least one listed account: its title, then its accounts by name.
// An account whose register account no longer exists is left out.
QList<AccountRow> accountRows(ORVMAssistantSession& session);
// The account of the selected record's line item, else "selectedPaymentAccountID", when listed;
// else the first account row; empty without any.
QString preselectedAccountID(ORVMAssistantSession& session, const QList<AccountRow>& rows);
// Makes the account the paying one (also of the selected record's transaction): "continue" when
// its bill payment is active, else "activate-account".
QString chooseAccount(ORVMAssistantSession& session, const QString& accountID);
// Marks the chosen account's bill payment active in the session's context (the bank is not told).
void activateChosenAccount(ORVMAssistantSession& session);

// One record a selected line item, made or completed in turn; "continue" when all are ready,
// else "request-activation" or "request-payee" for the record left selected.
QString preparePaymentsForSelectedLineItems(ORVMAssistantSession& session);

struct SummaryRow {
    QString payee;
    QString address1;
    QString address2;
    QString account;
    QString amount;
    QString dueDate;
    QString withdrawalDate;
    QString memo;
};
QList<SummaryRow> summaryRows(ORVMAssistantSession& session);

} // namespace ORVPaymentPreparation
