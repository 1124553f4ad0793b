/*
 * Decides which line items can be paid online, opens the payment assistant for them and reads back
 * what it scheduled. The paying rule and the availability of the assistant both come from
 * orvPaymentAssistantSupport, so without that support nothing is payable and no session is made.
 */
#include "Schedules/Presenters/ORVReminderPayments.h"

#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVPaymentAssistantSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"

#include <algorithm>

namespace ORVReminderPayments {

bool accountPaysBills(ORVCAccountingContext& context, const QString& accountID)
{
    const auto& rule = orvPaymentAssistantSupport().accountPaysBills;
    // The rule is a callable that may be empty, so it is tested before it is called.
    return rule && !accountID.isEmpty() && rule(context, accountID);
}

bool canPayLineItem(const LineItemRef& lineItem)
{
    const auto objects = lineItem ? lineItem->managedObjectContext() : nullptr;
    const auto context = objects ? ORVCAccountingContext::findAccountingContextForManagedObjectContext(*objects) : nullptr;
    if (!context)
        return false;
    bool payable = false;
    // The line item is read on its context's queue. Waiting for the block is what allows it to
    // write the local result by reference.
    context->performBlockAndWait([&] {
        const auto account = lineItem->account();
        // The account is tested first because its id is needed last. An amount of -50 can be paid;
        // 0 or 50 cannot.
        payable =
            account && !lineItem->isDeleted() && lineItem->accountAmount().isNegative() && accountPaysBills(*context, account->uniqueId());
    });
    return payable;
}

bool canPayAnyLineItem(const QList<LineItemRef>& lineItems)
{
    return std::any_of(lineItems.begin(), lineItems.end(), [](const LineItemRef& lineItem) { return canPayLineItem(lineItem); });
}

ORVMAssistantSessionPtr makePaymentSession(ORVDocument* document, const QList<LineItemRef>& lineItems)
{
    if (!document || lineItems.isEmpty() || !orvPaymentAssistantSupport())
        return nullptr;
    return ORVAssistantSessionFactory::applicationOrFallback().makeSession<ORVMAssistantSession, ORVDocument*, QList<LineItemRef>>(
        ORVPaymentAssistantMakers::paymentOfLineItems, document, lineItems);
}

QList<LineItemRef> lineItemsWithScheduledPayment(ORVMAssistantSession& session, const QList<LineItemRef>& lineItems)
{
    // Only the keys of the map count here. A session without this entry gives an empty map, and so
    // an empty result.
    const QVariantMap pending = session.data().value(ORVAssistantSessionDataKeys::pendingPaymentIdsForLineItems).toMap();
    QList<LineItemRef> paid;
    for (const LineItemRef& lineItem : lineItems)
        if (lineItem && pending.contains(lineItem->uniqueID()))
            paid.append(lineItem);
    return paid;
}

} // namespace ORVReminderPayments
