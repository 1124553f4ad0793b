#pragma once
// The bill-payment assistants' shared step actions that their states files name: whether the
// credentials of the payment to cancel are known, cancelling it at the bank, and sending the
// prepared payments. Registered once
// in the assistant framework's shared action table by the module.
//
// While an operation runs the assistant cannot be cancelled and shows no Back button; the bank's
// credential questions are answered from the session, or by the credentials prompt on the
// assistant's window, which the step's answerer shows.
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

namespace ORVPaymentActions {

ORVMAssistantActionStep::SharedStepActions actions();

// "cancel-payment" when the session holds the credentials of the canceled payment's service, else
// "collect-credentials".
void performTestPaymentHasCredentials(ORVMAssistantActionStep& step);
// Cancels the session's canceled payment at the bank behind "Canceling Payment": its outcome is a
// payment result; "present-error" when it failed, else "continue".
void performSubmitCancelSelectedPayment(ORVMAssistantActionStep& step);
// Sends every prepared payment behind "Submitting payment(s)", the last-prepared first, one at a
// time, then "continue" (also with no record). Ignored while another submission runs anywhere.
void performSubmitPayment(ORVMAssistantActionStep& step);
// A new payment: "present-no-accounts", "collect-info" (the paying account chosen and active) or
// "change-account".
void performTestPaymentsEnabled(ORVMAssistantActionStep& step);
// Paying register line items: "present-no-accounts", "present-warning" (some cannot be paid; the
// others are kept) or "continue".
void performTestPaymentsEnabledForSelectedLineItems(ORVMAssistantActionStep& step);
// One payment record a selected line item: "continue" when all are ready to send, else
// "request-activation" or "request-payee" for the record left selected.
void performPreparePaymentsForSelectedLineItems(ORVMAssistantActionStep& step);

} // namespace ORVPaymentActions
