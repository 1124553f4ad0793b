/*
 * Maps four action names to functions that an action step can run. Two of them push a nested
 * session built from the step's own session and take no transition; the other two work on the
 * session and advance the step at once. Nothing is kept between calls, since the state comes from
 * the step's session.
 */
#include "DocumentSetup/Controllers/ORVSyncSetupStepActions.h"

#include "DocumentSetup/ORVDocumentSetupActions.h"
#include "DocumentSetup/Presenters/ORVSyncBinding.h"
#include "DocumentSetup/Public/ORVSyncSessionData.h"

#include "Shell/Public/ORVAssistantStepAdvance.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

ORVMAssistantActionStep::SharedStepActions ORVSyncSetupStepActions::actions()
{
    namespace Names = ORVDocumentSetupActions;
    // Drops the data argument that the table's signature carries and the four functions do not
    // take.
    const auto entry = [](void (*action)(ORVMAssistantActionStep&)) {
        return [action](ORVMAssistantActionStep& step, const QVariant&) { action(step); };
    };
    return {
        {Names::runSyncSetupSession, entry(runSyncSetupSession)},
        {Names::runSyncOptionsSession, entry(runSyncOptionsSession)},
        {Names::removeSyncCache, entry(removeSyncCache)},
        {Names::testShouldCreateFromServer, entry(testShouldCreateFromServer)},
    };
}

void ORVSyncSetupStepActions::runSyncSetupSession(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    const ORVMAssistantSessionPtr nested = session ? ORVSyncSessions::makeSyncSetupSession(*session) : nullptr;
    if (!nested)
        return;
    // Set before the push, so that the nested steps find the flag when testShouldCreateFromServer
    // reads it.
    orvSetSessionCreatesDocumentFromServer(*nested, true);
    step.pushSession(nested, {});
}

void ORVSyncSetupStepActions::runSyncOptionsSession(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    const ORVMAssistantSessionPtr nested = session ? ORVSyncSessions::makeSyncOptionsSession(*session) : nullptr;
    if (nested)
        step.pushSession(nested, {});
}

void ORVSyncSetupStepActions::removeSyncCache(ORVMAssistantActionStep& step)
{
    if (const auto session = step.session())
        ORVSyncBinding::removeSyncCache(*session);
    // Advances with or without a session, so the process does not stop here.
    orvAdvanceAssistantStep(step, ORVDocumentSetupTransitions::continueOn);
}

void ORVSyncSetupStepActions::testShouldCreateFromServer(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    // Without a session the answer is "no".
    const bool fromServer = session && orvSessionCreatesDocumentFromServer(*session);
    orvAdvanceAssistantStep(step, fromServer ? ORVDocumentSetupTransitions::yes : ORVDocumentSetupTransitions::no);
}
