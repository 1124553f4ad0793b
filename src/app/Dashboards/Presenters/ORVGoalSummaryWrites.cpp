/*
 * Words the confirmation for deleting a goal and carries the deletion out. deleteGoal hands a
 * block to the page's write access, which supplies the context in which goalWritesDelete looks the
 * goal up and deletes it. Only the id crosses into that block, so a goal removed while the
 * question stood open is found missing there and comes back as an error.
 */
#include "Dashboards/Presenters/ORVGoalSummaryWrites.h"

#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVPageWriteAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

QString goalWritesText(const char* text)
{
    return QCoreApplication::translate("ORVGoalSummaryWrites", text);
}

bool goalWritesDelete(ORVCAccountingContext& context, const QString& uniqueID, orv::Error* error)
{
    const auto goals = goalContextExtension(context);
    const ORVCAccountingGoalRef goal = goals ? goals->goalForID(uniqueID) : nullptr;
    if (!goal) {
        // The caller may pass no error pointer; the false result alone then tells of the failure.
        if (error)
            *error = orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError, goalWritesText("The goal no longer exists."));
        return false;
    }
    return goals->deleteGoal(goal, error);
}

} // namespace

QString ORVGoalSummaryWrites::deleteQuestion(const QString& goalName)
{
    return goalWritesText("Are you sure you want to delete the goal \u201C%1\u201D?").arg(goalName);
}

QString ORVGoalSummaryWrites::deleteInformativeText()
{
    return goalWritesText("This operation cannot be undone.");
}

QStringList ORVGoalSummaryWrites::deleteButtons()
{
    return {goalWritesText("Delete"), goalWritesText("Cancel")};
}

orv::Error ORVGoalSummaryWrites::deleteGoal(const ORVPageWriteAccess& access, const QString& uniqueID)
{
    // The block holds uniqueID by reference, so it must not be kept beyond this call.
    return access.write([&](ORVCAccountingContext& context, orv::Error* error) { return goalWritesDelete(context, uniqueID, error); },
                        goalWritesText("Delete Goal"));
}
