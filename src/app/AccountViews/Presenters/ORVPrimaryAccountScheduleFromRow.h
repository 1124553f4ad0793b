#pragma once
// A scheduled transaction made from a register row, for the schedule assistant: a new recurring
// transaction in the row's transaction currency, effective from the first day of the current
// month, reminding a week ahead, whose template copies the transaction (title, type, each line
// item's transaction amount and account) and whose schedule starts on the transaction's date in
// the row's account; left checked out and uncommitted in the context it was made in (the page's
// table answers commit it through the document's door when the assistant finishes). Main thread.
#include "platform/Date.h"
#include "platform/Error.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORVApplicationEnvironment;
class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVCAccountingScheduleSet;
class ORVMAssistantSession;

namespace ORVPrimaryAccountScheduleFromRow {

struct MadeSchedule {
    std::shared_ptr<ORVCAccountingScheduleSet> scheduleSet;
    // 1 for money going out (a negative transaction amount), else 0.
    int editingMode = 0;
    QString transactionTypeID;
};

// Whether a schedule can be made from the rows: exactly one line item, whose transaction's type
// needs no security.
bool canMakeSchedule(const std::shared_ptr<ORVCAccountingContext>& context,
                     const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems);
// The set for the line item of the id in `context` (a writable context of its own); none with the
// reason in words when the line item is not there or a part of the set could not be made (what
// was made is discarded).
std::optional<MadeSchedule> makeSchedule(const std::shared_ptr<ORVCAccountingContext>& context, const QString& lineItemID, orv::Date now,
                                         orv::Error* error);
// The schedule assistant's session editing the made set: the application's factory (the shared one
// in the program), else one of `environment`, whose makers keep no state of their own.
std::shared_ptr<ORVMAssistantSession> makeEditingSession(const MadeSchedule& made, const ORVApplicationEnvironment& environment);
// After an assistant that did not finish: the set the session still holds is discarded from the
// context and let go of by the session.
void discardUnfinished(const std::shared_ptr<ORVCAccountingContext>& context, ORVMAssistantSession& session);

} // namespace ORVPrimaryAccountScheduleFromRow
