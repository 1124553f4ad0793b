/*
 * Carries the account setup from its new accounts to their holdings, partners and addresses. Each
 * action takes the session from its step, does the model work through the Association functions on
 * the session's accounting context, and then either advances the process with a named transition
 * or pushes a further session. The actions share no variables: lists of remaining ids, the current
 * id and the chosen partners travel in ORVAccountSetupSessionData, so each value must be stored
 * before the transition that leads to its reader. Entries that may be abandoned are made in a
 * child context, which is dropped once its session has ended.
 */
#include "OnlineBanking/Controllers/ORVAccountAssociationActions.h"

#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/Presenters/ORVAccountAssociation.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVSecurityFixup.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QPointer>

#include <algorithm>

namespace Association = ORVAccountAssociation;

namespace {

// A session without a process simply stays where it is.
void associationAdvance(ORVMAssistantSession& session, const QString& transition)
{
    if (session.process())
        session.process()->advanceWithTransition(transition);
}

// Runs the completion in either case: handed to the window controller with the error, or called at
// once with 0 when the step or its window is gone. A caller that continues from the completion is
// therefore not left hanging.
void associationShowError(const QPointer<ORVMAssistantActionStep>& step, const orv::Error& error, std::function<void(int)> completion = {})
{
    ORVMAssistantWindowController* controller = step ? step->windowController() : nullptr;
    if (controller)
        controller->displayError(error, std::move(completion));
    else if (completion)
        completion(0);
}

// A QSet has no dependable order and may differ from run to run; sorting makes the stored list the
// same for the same ticks.
QStringList associationSortedIDs(const QSet<QString>& ids)
{
    QStringList sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

ORVMAssistantActionStep::SharedStepActions ORVAccountAssociationActions::actions()
{
    namespace Names = ORVOnlineBankingActions;
    // The table's entries take a step and a QVariant, while the actions take only the step. The
    // adapter drops the argument and holds the function pointer by value, so it outlives this
    // call.
    const auto wrap = [](void (*action)(ORVMAssistantActionStep&)) {
        return [action](ORVMAssistantActionStep& step, const QVariant&) { action(step); };
    };
    return {
        {Names::runFileImportSessionForAccountSetup, wrap(runFileImportSessionForAccountSetup)},
        {Names::runEnterSecurityHoldingsSession, wrap(runEnterSecurityHoldingsSession)},
        {Names::runCheckHasAssociatableAccounts, wrap(runCheckHasAssociatableAccounts)},
        {Names::runProcessAssociatableAccounts, wrap(runProcessAssociatableAccounts)},
        {Names::runAssociateAccountSession, wrap(runAssociateAccountSession)},
        {Names::runAssociateAccountsTogether, wrap(runAssociateAccountsTogether)},
        {Names::checkShouldCollectAddress, wrap(checkShouldCollectAddress)},
        {Names::runProcessAddressCollection, wrap(runProcessAddressCollection)},
        {Names::runCollectAddressSession, wrap(runCollectAddressSession)},
    };
}

void ORVAccountAssociationActions::runFileImportSessionForAccountSetup(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    // Without a stored URL the import gets an empty list, not a list with one empty URL.
    const QUrl file = ORVAccountSetupSessionData(*session).webConnectSourceFileURL();
    const ORVMAssistantSessionPtr import = Association::fileImportSession(*session, file.isEmpty() ? QList<QUrl>() : QList<QUrl>{file});
    if (import)
        step.pushSession(import, QVariant());
}

void ORVAccountAssociationActions::runEnterSecurityHoldingsSession(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    const Association::ContextRef parent = orvSessionAccountingContext(*session);
    orv::Error error;
    const Association::ContextRef child = Association::makeChildContext(parent, &error);
    // Both failures, no child context and no holdings session, end up as a null session and share
    // the branch below.
    const ORVMAssistantSessionPtr holdings = child ? Association::holdingsSession(*session, child) : nullptr;
    if (!holdings) {
        // The child may be null here, when making it was what failed.
        Association::dropChildContext(parent, child);
        // Without the holdings assistant (or a context for it) the account is made without lots.
        associationAdvance(*session, QStringLiteral("done"));
        return;
    }
    // The termination block is kept by the holdings session, so it holds the setup weakly and does
    // not prolong its life; the step is watched for the same reason, as it may be gone when the
    // block runs.
    const std::weak_ptr<ORVMAssistantSession> setup = session;
    const QPointer<ORVMAssistantActionStep> self(&step);
    holdings->addTerminationBlock([setup, self, parent, child](ORVMAssistantSessionEndCode endCode, ORVMAssistantSession* ended) {
        // Read from the ended session before anything is committed or dropped. They reach the
        // setup only after a successful commit, so the setup never lists fix-ups for entries that
        // were not saved into its context.
        const ORVSecurityFixupList fixups = ended ? orvSessionSecurityFixups(*ended) : ORVSecurityFixupList();
        // Only entries the user finished with count: a back or a cancel drops them with the child.
        // A finished entry keeps the securities made in it even without lots.
        if (endCode == ORVMAssistantSessionEndCodeFinished) {
            orv::Error failure;
            if (!Association::commitContext(child, &failure))
                associationShowError(self, failure);
            else if (const auto owner = setup.lock())
                orvSetSessionSecurityFixups(*owner, fixups);
        }
        // Reached for each end code. After a commit the entries are already in the parent;
        // otherwise they disappear with the child.
        Association::dropChildContext(parent, child);
    });
    // Pushed only after the block was added, so no end of the session can be missed.
    step.pushSession(holdings, QVariant());
}

void ORVAccountAssociationActions::runCheckHasAssociatableAccounts(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    ORVAccountSetupSessionData data(*session);
    const QStringList needing = Association::accountsNeedingPartner(orvSessionAccountingContext(*session), data.createdAccounts());
    // A setup started to make a partner (it inherited the account being linked) links nothing itself.
    if (needing.isEmpty() || !data.currentAccountIDToAssociate().isEmpty()) {
        associationAdvance(*session, QStringLiteral("done"));
        return;
    }
    // runProcessAssociatableAccounts() takes its ids from this list, so it is stored before the
    // advance.
    data.setRemainingAssociatableAccountIDs(needing);
    associationAdvance(*session, QStringLiteral("associate"));
}

void ORVAccountAssociationActions::runProcessAssociatableAccounts(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    ORVAccountSetupSessionData data(*session);
    QStringList remaining = data.remainingAssociatableAccountIDs();
    // Ends the loop, and also protects takeLast(), which must not be called on an empty list.
    if (remaining.isEmpty()) {
        associationAdvance(*session, QStringLiteral("done"));
        return;
    }
    // From the last to the first.
    data.setCurrentAccountIDToAssociate(remaining.takeLast());
    // One id leaves the list per pass: [A, B, C] makes C current and stores [A, B]. Three passes
    // answer "associate" and the fourth "done".
    data.setRemainingAssociatableAccountIDs(remaining);
    associationAdvance(*session, QStringLiteral("associate"));
}

void ORVAccountAssociationActions::runAssociateAccountSession(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    ORVAccountSetupSessionData data(*session);
    const QString accountID = data.currentAccountIDToAssociate();
    const Association::PartnerChoice choice =
        Association::partnerChoiceForClass(Association::accountClass(orvSessionAccountingContext(*session), accountID));
    // An unhandled class is only logged; the choice still goes on to the selection session.
    if (!choice.handled)
        ORVFLog("Crap, account type not handled!");
    const ORVMAssistantSessionPtr select = Association::selectExistingSession(*session, accountID, choice, data.associatedAccountIDs());
    if (!select)
        return;
    const std::weak_ptr<ORVMAssistantSession> setup = session;
    // The ticks are copied from the ended session into the setup, which are two different
    // sessions. If either is gone, the ids stored before stay in place.
    select->addTerminationBlock([setup](ORVMAssistantSessionEndCode, ORVMAssistantSession* ended) {
        const auto owner = setup.lock();
        if (owner && ended)
            ORVAccountSetupSessionData(*owner).setAssociatedAccountIDs(
                associationSortedIDs(ORVAccountSetupSessionData(*ended).selectedAccountIDs()));
    });
    // Answers true for each end code, as the address step does when it has nothing to hold back.
    step.pushSession(select, QVariant(), [](ORVMAssistantSessionEndCode, const std::optional<QString>&, const QVariant&) { return true; });
}

void ORVAccountAssociationActions::runAssociateAccountsTogether(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    ORVAccountSetupSessionData data(*session);
    const Association::LinkOutcome outcome =
        Association::linkAccounts(orvSessionAccountingContext(*session), data.currentAccountIDToAssociate(), data.associatedAccountIDs());
    // Three results are possible: nothing linked, which passes silently; linked and committed;
    // linked but not committed, the only one with an error to show.
    if (outcome.linked && !outcome.committed)
        associationShowError(QPointer<ORVMAssistantActionStep>(&step), outcome.error);
    associationAdvance(*session, QStringLiteral("done"));
}

void ORVAccountAssociationActions::checkShouldCollectAddress(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    ORVAccountSetupSessionData data(*session);
    const QStringList properties = Association::properties(orvSessionAccountingContext(*session), data.createdAccounts());
    // Stored even when empty, so that no list from an earlier pass remains.
    data.setRemainingAccountsThatNeedAddresses(properties);
    associationAdvance(*session, properties.isEmpty() ? QStringLiteral("no-collect") : QStringLiteral("collect"));
}

void ORVAccountAssociationActions::runProcessAddressCollection(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    // Only looks at the list; runCollectAddressSession() is what takes ids out of it. Two
    // properties thus give "collect" twice and then "done".
    const bool left = !ORVAccountSetupSessionData(*session).remainingAccountsThatNeedAddresses().isEmpty();
    associationAdvance(*session, left ? QStringLiteral("collect") : QStringLiteral("done"));
}

void ORVAccountAssociationActions::runCollectAddressSession(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    ORVAccountSetupSessionData data(*session);
    QStringList remaining = data.remainingAccountsThatNeedAddresses();
    if (remaining.isEmpty()) {
        associationAdvance(*session, QStringLiteral("done"));
        return;
    }
    const QString accountID = remaining.takeLast();
    // From [A, B] this pass takes B and stores [A] before the session opens, so the next run of
    // this action comes to A.
    data.setRemainingAccountsThatNeedAddresses(remaining);
    const Association::ContextRef parent = orvSessionAccountingContext(*session);
    orv::Error error;
    const Association::ContextRef child = Association::makeChildContext(parent, &error);
    const ORVMAssistantSessionPtr address = child ? Association::collectAddressSession(*session, accountID, child) : nullptr;
    // Covers a missing child context as well as a missing address session. The advance doesn't
    // wait for the message to be dismissed.
    if (!address) {
        associationShowError(QPointer<ORVMAssistantActionStep>(&step), error);
        associationAdvance(*session, QStringLiteral("done"));
        return;
    }
    const QPointer<ORVMAssistantActionStep> self(&step);
    step.pushSession(address, QVariant(),
                     [self, parent, child](ORVMAssistantSessionEndCode endCode, const std::optional<QString>&, const QVariant&) {
                         // Dropped first for each end code. After a finished entry the address is
                         // already in the parent, so nothing goes with the child; after a back or
                         // a cancel the child takes its changes along.
                         Association::dropChildContext(parent, child);
                         if (endCode != ORVMAssistantSessionEndCodeFinished)
                             return true;
                         // The address step committed its child into the setup's context.
                         orv::Error failure;
                         // The second of two commits: the address step moved the entry from the
                         // child to the parent, and this one passes it on from the parent.
                         if (Association::commitContext(parent, &failure))
                             return true;
                         // Shown, then back to the screen before the address: nothing is lost.
                         associationShowError(self, failure, [self](int) {
                             // Tested again because the step may be destroyed while the message is
                             // on screen.
                             if (self)
                                 self->resumeStep(ORVMAssistantSessionEndCodeBack, std::nullopt, QVariant());
                         });
                         // False holds the step where it is, as the completion above resumes it
                         // with a back. Returning true as well would let it go on past the failed
                         // commit.
                         return false;
                     });
}
