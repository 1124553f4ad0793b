#pragma once
// Paying reminders online. A line item can be paid when its account pays bills (an active
// bill-payment service offers it, as the payment assistant's own account test reads it) and money
// leaves the account (a negative amount: the payment is its negation). The payment assistant for
// line items is the application's session factory's ("payment-add-transaction", working in a child
// of the line items' context, which it commits into that context once a payment was scheduled);
// afterwards its session tells which line items got a payment ("pendingPaymentIdsForLineItems").
// Main thread only.
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QList>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVDocument;

namespace ORVReminderPayments {

using LineItemRef = std::shared_ptr<ORVCAccountingLineItem>;

// Whether the account pays bills online; false while the bill-payment module lends no rule.
// In the context, on its queue.
bool accountPaysBills(ORVCAccountingContext& context, const QString& accountID);
// Whether the line item can be paid online (read in its own context).
bool canPayLineItem(const LineItemRef& lineItem);
// Whether at least one of them can: the assistant sets the others aside with a warning.
bool canPayAnyLineItem(const QList<LineItemRef>& lineItems);

// The payment assistant on the line items, for the document; none without a document, without
// line items or while the payment assistant is not offered.
ORVMAssistantSessionPtr makePaymentSession(ORVDocument* document, const QList<LineItemRef>& lineItems);
// The line items (of those given, in their order) the session scheduled a payment for.
QList<LineItemRef> lineItemsWithScheduledPayment(ORVMAssistantSession& session, const QList<LineItemRef>& lineItems);

} // namespace ORVReminderPayments
