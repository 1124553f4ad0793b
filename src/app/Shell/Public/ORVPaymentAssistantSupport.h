#pragma once
// What the bill-payment module lends the application's session factory for the makers of the
// payment assistants ("payment-add", "payment-add-transaction"): the rule of the earliest date a
// payment sent now can arrive (for a register line item to pay), and the clean-up that runs when
// such a session ends (what was not paid is undone, the context committed when a payment was
// scheduled); and, for the places that offer Pay Online, whether an account pays bills. The factory exists before the modules register; without the support its payment
// makers make no session. Main thread only.
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/Date.h"

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVDocument;

struct ORVPaymentAssistantSupport {
    // The earliest arrival of a payment of the line item sent now (in its context, on its queue);
    // none when its account pays no bills.
    std::function<std::optional<orv::Date>(const ORVCAccountingLineItem& lineItem)> earliestArrivalDate;
    // Runs when the session ends.
    ORVMAssistantSession::TerminationBlock cleanUp;
    // Whether the account can pay bills online: an active bill-payment service offers it (its
    // payment account neither pending nor withdrawn). Read in the context, on its queue.
    std::function<bool(ORVCAccountingContext& context, const QString& accountID)> accountPaysBills;

    explicit operator bool() const { return earliestArrivalDate && cleanUp; }
};

void orvSetPaymentAssistantSupport(ORVPaymentAssistantSupport support);
const ORVPaymentAssistantSupport& orvPaymentAssistantSupport();

// The payment makers' names in the factory's table.
namespace ORVPaymentAssistantMakers {
// (ORVDocument*, QString accountID)
inline const QString payment = QStringLiteral("sessionForPaymentWithDocument:account:");
// (ORVDocument*, QList<std::shared_ptr<ORVCAccountingLineItem>> lineItems)
inline const QString paymentOfLineItems = QStringLiteral("sessionForPaymentWithDocument:lineItems:");
} // namespace ORVPaymentAssistantMakers

// The key under which the "payment-add-transaction" maker keeps each handed-in line item's date
// before it moved it (line-item unique id -> date), for the clean-up.
inline const QString ORVPaymentOriginalLineItemDatesKey = QStringLiteral("paymentOriginalLineItemDates");
