/*
 * Runs the goal assistant from start to end around one writing context. begin makes the context,
 * fills or names the configuration on the context's queue, and then builds the session on both.
 * Whatever the run changes in the context waits there until end either commits it or drops it. A
 * run that begin returned therefore needs its end call, because nothing else here settles the
 * context.
 */
#include "Dashboards/Presenters/ORVGoalSummaryAssistant.h"

#include "Dashboards/Presenters/ORVGoalAssistantConfiguration.h"
#include "Dashboards/Presenters/ORVGoalAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVPageWriteAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalConfigurationRoot.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QCoreApplication>
#include <QSet>

namespace {

QString goalSummaryAssistantText(const char* text)
{
    return QCoreApplication::translate("ORVGoalSummaryAssistant", text);
}

// The edited goal's values, in the order the steps expect: the accounts resolved first, then the
// id, name, plan and configuration, then the accounts set.
bool goalSummaryFillFromGoal(ORVGoalAssistantConfiguration& configuration, ORVCAccountingContext& context, const QString& goalID)
{
    // A context without the goal extension is treated like an unknown id: the answer is false and
    // the configuration is left untouched.
    const auto goals = goalContextExtension(context);
    const ORVCAccountingGoalRef goal = goals ? goals->goalForID(goalID) : nullptr;
    if (!goal)
        return false;
    const auto holding = context.accountBasesForIDs(goal->orederedHoldingAccountIDs());
    const auto liability = context.accountBasesForIDs(goal->orederedLiabilityAccountIDs());
    configuration.goalID = goal->uniqueID();
    configuration.goalName = goal->name();
    configuration.goalPlan = goal->copyAmortizationPlan();
    configuration.setGoalConfiguration(goal->copyConfiguration());
    configuration.setHoldingAccounts(holding);
    configuration.setLiabilityAccounts(liability);
    // Called once both account lists are in place.
    configuration.updateGoalCurrency();
    return true;
}

} // namespace

QString ORVGoalSummaryAssistant::unusedGoalName(ORVCAccountingContext& context)
{
    // Names are compared trimmed and case-folded, so an existing " new goal" also blocks "New
    // Goal".
    QSet<QString> taken;
    if (const auto goals = goalContextExtension(context))
        for (const ORVCAccountingGoalRef& goal : goals->orderedAllGoals())
            if (goal)
                taken.insert(goal->name().trimmed().toCaseFolded());
    const QString base = goalSummaryAssistantText("New Goal");
    QString name = base;
    // Counting starts at 2 because the bare name stands for the first: with "New Goal" and "new
    // goal 2" taken, the result is "New Goal 3". The set is finite, so the loop ends.
    for (int number = 2; taken.contains(name.toCaseFolded()); ++number)
        name = QStringLiteral("%1 %2").arg(base).arg(number);
    return name;
}

std::optional<ORVGoalSummaryAssistant> ORVGoalSummaryAssistant::begin(ORVDocument* document, ORVCalculationEnvironment* environment,
                                                                      const QString& goalID, orv::Error* error)
{
    ORVGoalSummaryAssistant run;
    // The write access is kept in the run because end commits through the same object that made
    // the context.
    run.m_writeAccess.emplace(document, environment);
    run.m_editing = !goalID.isEmpty();
    run.m_context = run.m_writeAccess->makeWritingContext(error);
    if (!run.m_context)
        return std::nullopt;
    run.m_configuration = ORVGoalAssistantConfiguration::make(run.m_context);
    bool found = true;
    // The call waits for the block, so the captured references stay valid and the result is set
    // before it is tested below.
    run.m_context->performBlockAndWait([&] {
        if (run.m_editing)
            found = goalSummaryFillFromGoal(*run.m_configuration, *run.m_context, goalID);
        else
            run.m_configuration->goalName = unusedGoalName(*run.m_context);
    });
    // Only an edit can get here, as a new goal leaves the flag true. The context already exists by
    // now and has to be dropped before returning.
    if (!found) {
        // Removed since the page last looked: nothing to edit.
        run.m_context->discardChangesAndDetachFromParent();
        if (error)
            *error = orv::Error();
        return std::nullopt;
    }
    // The session receives the same configuration pointer the run keeps, so what the steps write
    // into it can be read through configuration().
    run.m_session =
        ORVAssistantSessionFactory::applicationOrFallback().sessionForGoalSetup(QVariant::fromValue(run.m_configuration), run.m_context);
    return run;
}

orv::Error ORVGoalSummaryAssistant::end(bool finished) const
{
    // Cancelling is no failure, so it answers a null error whether or not there was a context to
    // drop.
    if (!finished) {
        if (m_context)
            m_context->discardChangesAndDetachFromParent();
        return {};
    }
    // The name goes with the commit and follows how the run began, not whether anything was
    // changed. A default-constructed run has no write access and gets the refusal instead.
    const QString actionName = m_editing ? goalSummaryAssistantText("Edit Goal") : goalSummaryAssistantText("New Goal");
    // Nothing refused stays behind in the document's writing context.
    return m_writeAccess ? m_writeAccess->commitOrDiscard(m_context, actionName) : ORVDocumentAccess::refusal();
}
