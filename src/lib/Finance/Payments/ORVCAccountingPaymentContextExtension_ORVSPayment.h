#pragma once
// Folding a bill-payment server's answers into the document's bill-payment model: the payee list
// (PAYEESYNCRS), the payments of one payer account (PMTSYNCRS) and its payment models
// (RECPMTSYNCRS). Free functions over the payment context extension; call them on the queue of
// the context that owns the extension. Nothing here commits: the changes stay in that context.
//
// The three process functions share one walk: a transaction the server reports as failed is
// collected and otherwise ignored; every other one is applied; a failed model insertion stops the
// walk with its error and the answer's token is then not stored. Otherwise a non-empty list of
// failed transactions gives ORVSOFXPaymentErrorDomain code 1 (the list under
// ORVSOFXPaymentUnderlyingObjectsKey) and the token is stored unless it is "-1" (an answer
// without a token clears the stored one).

#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "BankServices/OFX/ORVCOFXPayment.h"
#include "BankServices/OFX/ORVCOFXSynchronizedResponse.h"
#include "BankServices/OFX/ORVCOFXTransactionResponse.h"
#include "Finance/ORVFinanceExport.h"
#include "platform/Date.h"
#include "platform/Error.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

inline const QString ORVSOFXPaymentErrorDomain = QStringLiteral("ORVSOFXPaymentErrorDomain");
// The transaction responses (QList<ORVCOFXTransactionResponseRef>) the server rejected.
inline const QString ORVSOFXPaymentUnderlyingObjectsKey = QStringLiteral("ORVSOFXPaymentUnderlyingObjectsKey");

enum : qint64 {
    // Some items of an answer carried the server's errors.
    ORVSOFXPaymentErrorItemsFailed = 1,
    // The answer to a payment add held no transaction with the TRNUID that was sent.
    ORVSOFXPaymentErrorNotConfirmed = 2,
};

// The name of the payee made for a payment or payment model whose payee the model does not know.
inline const QString ORVSUnknownPayeeName = QStringLiteral("UNKNOWN PAYEE");

Q_DECLARE_METATYPE(QList<ORVCOFXTransactionResponseRef>)

// The rejected transaction responses an error of code 1 lists (empty for any other error).
ORV_FINANCE_TESTS_EXPORT QList<ORVCOFXTransactionResponseRef> orvsPaymentErrorUnderlyingObjects(const orv::Error& error);

// ---- The entry points ----
// Payees: added and modified ones are updated or made (payee info, payee, OFX payee in the
// service), deleted ones leave their own service. Token: the service's payeeSyncToken.
[[nodiscard]] ORV_FINANCE_TESTS_EXPORT bool processPayeeSyncResponse(ORVCAccountingPaymentContextExtension& extension,
                                                                     const ORVCOFXPayeeSyncResponse& response,
                                                                     const ORVCAccountingOFXPaymentServiceRef& service,
                                                                     orv::Error* error = nullptr);
// Payments of the account: made or updated; the register transaction of the payment (its
// "ofxpayment" line-item source) moves to the processing date and takes the check number; its
// line item is deleted for statuses 3, 4 and 5. Token: the account's paymentSyncToken.
[[nodiscard]] ORV_FINANCE_TESTS_EXPORT bool processPaymentSyncResponse(ORVCAccountingPaymentContextExtension& extension,
                                                                       const ORVCOFXPaymentSyncResponse& response,
                                                                       const ORVCAccountingOFXPaymentAccountInfoRef& account,
                                                                       const orv::Date& syncDate, orv::Error* error = nullptr);
// Payment models of the account: schedules made, updated or removed. Token: the account's
// paymentScheduleSyncToken.
[[nodiscard]] ORV_FINANCE_TESTS_EXPORT bool processPaymentModelSyncResponse(ORVCAccountingPaymentContextExtension& extension,
                                                                            const ORVCOFXPaymentModelSyncResponse& response,
                                                                            const ORVCAccountingOFXPaymentAccountInfoRef& account,
                                                                            const orv::Date& syncDate, orv::Error* error = nullptr);

// ---- The steps ----
// Name and address from the address (all none without one), bank fields from the bank account
// (none without one).
void updatePayeeInfo(ORVCAccountingPayeeInfo& info, const ORVCOFXPayeeAddressRef& address, const ORVCOFXBankAccountInfoRef& bankAccount);
void updatePayeeInfo(ORVCAccountingPayeeInfo& info, const ORVCOFXPayee& response);
void updatePayeeInfo(ORVCAccountingPayeeInfo& info, const ORVCOFXPaymentInfo& response);
// Reconciles the account-number descriptors with the response's numbers (a kept number's
// descriptor stays as it is, a stale descriptor takes a new number and loses its name, then
// numbers are added or removed), then the payee info, the standard id, scope and processing days;
// a standard payee name replaces the info's name.
void updatePayee(ORVCAccountingOFXPayee& payee, const ORVCOFXPayee& response);
// An added payment or payment model describing its payee through its payment info.
void updatePayeeWithAddedPaymentResponse(ORVCAccountingOFXPayee& payee, const ORVCOFXScheduledPaymentBase& response);
[[nodiscard]] bool updatePayment(ORVCAccountingPaymentContextExtension& extension, const ORVCAccountingOFXPaymentRef& payment,
                                 const ORVCOFXPayment& response, const orv::Date& statusDate, orv::Error* error = nullptr);
// The status date is not used.
[[nodiscard]] bool updatePaymentSchedule(ORVCAccountingPaymentContextExtension& extension,
                                         const ORVCAccountingOFXPaymentScheduleRef& schedule, const ORVCOFXPaymentModel& response,
                                         const orv::Date& statusDate, orv::Error* error = nullptr);

// ---- Tables ----
// The model's payment status of an OFX processing status: the same numbers, 0 to 5.
qint64 orvsPaymentStatusForProcessingStatus(qint32 processingStatus);
// The schedule frequency (0 monthly ... 8 yearly) of an OFX FREQ number; 0 for none or any other.
qint64 orvsPaymentScheduleFrequencyForOFXFrequency(qint32 frequency);
// A check number text as its positive integer value ("0042" is 42); none when it is not one.
ORV_FINANCE_TESTS_EXPORT std::optional<qint64> orvsCheckNumberValue(const QString& text);
