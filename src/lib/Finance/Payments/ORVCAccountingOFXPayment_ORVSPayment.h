#pragma once
// Display values of bill payments and payment schedules, and the OFX form of a stored payee's
// address and bank account (what the payment operations send). Free functions over the model
// objects; call them on the queue of the object's context.
//
// A payment's values are also readable by key ("paymentDescription", "statusStringValue",
// "dueDateStringValue", "transactionAmountStringValue", "canCancel") and declare the keys they
// depend on, so that observers of a value hear when those keys change.

#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"
#include "BankServices/OFX/ORVCOFXBankAccountInfo.h"
#include "BankServices/OFX/ORVCOFXPayment.h"
#include "Finance/ORVFinanceExport.h"

#include <QString>
#include <QStringList>

// ---- Payments ----
// "%@ (DUE: %@, STATUS: %@)" with the payee info's name, the short due date and the status text.
ORV_FINANCE_TESTS_EXPORT QString paymentDescription(const ORVCAccountingOFXPayment& payment);
// "None", "Processing", "Paid", "Insufficient Funds", "Failed", "Canceled" for 0 to 5; null otherwise.
ORV_FINANCE_EXPORT QString statusStringValue(const ORVCAccountingOFXPayment& payment);
// The due date in the short date style, without time; null without a due date.
ORV_FINANCE_EXPORT QString dueDateStringValue(const ORVCAccountingOFXPayment& payment);
// The amount in the payment's currency: that of its currency code (the document's, else the
// code's own currency information; nothing is added to the document), else that of the paying
// register account. Null without amount or currency.
ORV_FINANCE_EXPORT QString transactionAmountStringValue(const ORVCAccountingOFXPayment& payment);
// Only a payment still to be processed (status 1) can be cancelled.
ORV_FINANCE_TESTS_EXPORT bool canCancel(const ORVCAccountingOFXPayment& payment);
ORV_FINANCE_TESTS_EXPORT bool isScheduledPayment(const ORVCAccountingOFXPayment& payment);

QStringList keyPathsForValuesAffectingPaymentDescription();
QStringList keyPathsForValuesAffectingStatusStringValue();
QStringList keyPathsForValuesAffectingDueDateStringValue();
QStringList keyPathsForValuesAffectingTransactionAmountStringValue();
QStringList keyPathsForValuesAffectingCanCancel();
// Registers the keyed values above with the payment class (done when the library loads; again
// changes nothing).
void orvsRegisterPaymentDisplayValues();

// ---- Payment schedules ----
// "%@ (START: %@, FREQUENCY: %@)" with the payee info's name, the short start date and the frequency text.
ORV_FINANCE_TESTS_EXPORT QString paymentScheduleDescription(const ORVCAccountingOFXPaymentSchedule& schedule);
// "Monthy", "Weekly", ... "Annually" for 0 to 8, as they stand; null otherwise.
ORV_FINANCE_TESTS_EXPORT QString paymentFrequencyStringValue(const ORVCAccountingOFXPaymentSchedule& schedule);

// ---- Tables ----
// The text of a status number, as statusStringValue gives it (for rows read without objects).
ORV_FINANCE_EXPORT QString orvsPaymentStatusText(qint64 status);
QString orvsPaymentFrequencyText(qint64 frequency);

// ---- Payee infos ----
// Always an address, also when every field is empty.
ORV_FINANCE_EXPORT ORVCOFXPayeeAddressRef payeeAddress(const ORVCAccountingPayeeInfo& info);
// None without a bank account id.
ORV_FINANCE_TESTS_EXPORT ORVCOFXBankAccountInfoRef payeeBankAccount(const ORVCAccountingPayeeInfo& info);
