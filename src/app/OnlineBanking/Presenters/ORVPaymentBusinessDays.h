#pragma once
// The business-day rules of bill payments, counting weekends only (no holidays): the earliest date
// a payment sent on a day reaches the payee, and the day the money leaves the paying account for
// a due date (the date the payment's transaction is given in the register). Dates are moved by
// whole calendar days of the given calendar (the session context's), the time of day kept.
#include "platform/Calendar.h"
#include "platform/Date.h"

class ORVCAccountingOFXPaymentService;

// The send date plus the processing days, skipping the weekends they span; a send date on a
// weekend counts from the Monday after.
orv::Date orvPaymentEarliestReceivedDate(const orv::Calendar& calendar, orv::Date sendDate, qint64 minimumProcessingDays);
// The rule with the service's processing days; the send date itself without a service.
orv::Date orvPaymentEarliestReceivedDate(const orv::Calendar& calendar, orv::Date sendDate, const ORVCAccountingOFXPaymentService* service);

// The due date less the service's processing days beyond its withdrawal offset, skipping
// weekends; a withdrawal is never later than the due date (an offset above the processing days
// counts as none) and never on a weekend. The due date itself without a service or with the
// offset -1.
orv::Date orvPaymentFundsWithdrawalDate(const orv::Calendar& calendar, orv::Date dueDate, qint64 minimumProcessingDays,
                                        qint64 withdrawalDaysOffset);
orv::Date orvPaymentFundsWithdrawalDate(const orv::Calendar& calendar, orv::Date dueDate, const ORVCAccountingOFXPaymentService* service);
