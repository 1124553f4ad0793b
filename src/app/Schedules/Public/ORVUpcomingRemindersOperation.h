#pragma once
// Counts the document's upcoming reminders: every unprocessed occurrence of a recurring
// transaction that shows reminders and whose reminder period has begun (its date less the
// transaction's remind-in-advance days is now or earlier), looking from a year ago to a month
// ahead; a transaction with nothing unprocessed there counts its next occurrence once its reminder
// date has passed. The result is a non-negative integer; a cancelled count stops early with the
// part counted so far.
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"

#include "platform/Date.h"

#include <functional>

class ORVUpcomingRemindersOperation : public ORVCAccountingOperation {
public:
    ORVUpcomingRemindersOperation();

    // "Now" for the count; the system clock unless set (tests fix it).
    void setClock(std::function<orv::Date()> clock) { m_clock = std::move(clock); }

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    std::function<orv::Date()> m_clock;
};
