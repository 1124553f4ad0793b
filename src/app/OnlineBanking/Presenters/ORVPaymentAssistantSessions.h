#pragma once
// The bill-payment assistants the Payments page opens, made by the makers the application's
// assistant session factory registers in the shared table: the cancel assistant of one scheduled
// payment and the new-payment assistant.
// Main thread only.
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QString>

class ORVDocument;

// The cancel assistant for the document's payment of that id; null when the document has no such
// payment or the factory makes no cancel assistant.
ORVMAssistantSessionPtr orvPaymentCancellationSession(ORVDocument* document, const QString& paymentId);

// Whether a new payment can be started: the factory makes its session and the program holds the
// assistant's resources.
bool orvPaymentCanMakeNewPaymentSession();
// The new-payment assistant paying from that account (none: the user chooses); null when it
// cannot be started.
ORVMAssistantSessionPtr orvPaymentNewPaymentSession(ORVDocument* document, const QString& accountID);
