#pragma once
// The numbers of the checks printed for scheduled transactions, the one rule the reminders
// assistant and the calendar's reminder popover share. A transaction made from a template carries
// a check number only when the template's type is a check (or the user typed one in), yet a check
// needs its number on paper (the number field and the MICR line). Before a check is printed, each
// of the transactions still without a number gets its account's next free check number,
// consecutive across the transactions of one account, so that the printed check and the
// transaction it pays show the same number. On the line items' context queue.
#include "platform/Error.h"

#include <QList>

#include <memory>

class ORVCAccountingLineItem;

namespace ORVReminderCheckNumbers {

// Numbers the transactions of the line items that have no check number yet, in the given order;
// false with the error when a number could not be set (the ones set before stay set).
bool numberUnnumberedChecks(const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems, orv::Error* error = nullptr);

} // namespace ORVReminderCheckNumbers
