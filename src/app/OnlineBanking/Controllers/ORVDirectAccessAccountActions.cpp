/*
 * Runs the direct access work of the account set-up as operations started on an action step. The
 * perform functions build an operation from the session, start it and leave the rest to its
 * completion, which fetches the session again and moves the process on, or in the adds and the
 * import may show an error and step back. Completions first let go of what was held for the
 * operation and then test whether it finished. Objects the operation needs are held in shared
 * pointers captured by the completion, because the function that started it has returned by then.
 */
#include "OnlineBanking/Controllers/ORVDirectAccessAccountActions.h"

#include "OnlineBanking/Controllers/ORVAccountSetupTransitions.h"
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVDirectAccessAccountSetup.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "OnlineBanking/Public/ORVDebugImportAccountSelectionStep.h"
#include "OnlineBanking/Public/ORVImportAccountSelectionStep.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

namespace Setup = ORVDirectAccessAccountSetup;

// A session without a process is left as it is; the transition is simply not sent.
void directAccessActionAdvance(ORVMAssistantSession& session, const QString& transition)
{
    if (session.process())
        session.process()->advanceWithTransition(transition);
}

void directAccessActionShowProgress(ORVMAssistantStep& step, const QString& message)
{
    const ORVFProgressItemRef item = step.progressItem();
    item->setMessage(message);
    step.displayProgressItem(item);
}

// The error as a sheet on the assistant window, whose end steps the process back.
void directAccessActionShowErrorAndGoBack(ORVMAssistantStep& step, const std::shared_ptr<ORVMAssistantSession>& session,
                                          const orv::Error& error)
{
    // Held weakly, so that an error sheet left open does not keep the session alive. If the
    // session or its process is gone when the sheet ends, nothing happens.
    const std::weak_ptr<ORVMAssistantSession> weakSession = session;
    const auto back = [weakSession](int) {
        if (const auto shown = weakSession.lock(); shown && shown->process())
            shown->process()->back();
    };
    // Stepping back waits for the end of the error sheet. Without a window controller there is no
    // sheet to wait for, so it happens at once; the 0 is a dummy, as the argument is ignored.
    if (ORVMAssistantWindowController* controller = step.windowController())
        controller->displayError(error, back);
    else
        back(0);
}

// Both adds: the operation behind the progress, the coordinator held until the completion begins,
// the accounts found under `specsKey`, then the clean-up of what the assistant added.
void directAccessActionRunAdd(ORVMAssistantActionStep& step, const Setup::Add& add, const QString& specsKey)
{
    directAccessActionShowProgress(step, QStringLiteral("Preparing site information..."));
    // A shared holder lets the completion reset a member of the copy, which a value captured by a
    // non-mutable lambda would not allow.
    auto held = std::make_shared<Setup::Add>(add);
    step.startOperation(
        add.operation, [held, specsKey](ORVMAssistantStep* owner, const std::shared_ptr<orv::Operation>& operation, bool finished) {
            // Copied for the clean-up below, which needs the location and the token answer.
            const Setup::Add made = *held;
            held->asker.reset();
            owner->progressItem()->removeFromIndicator();
            const auto session = owner->session();
            // Tested after the progress is removed, so that an interrupted run clears its message
            // too. It then sends no transition and shows no error.
            if (!finished || !session)
                return;
            // The outcome is needed twice: createdItems goes to the clean-up whether or not
            // accounts were found, and found then decides the direction. The clean-up comes before
            // either move of the process.
            const Setup::AddOutcome outcome = Setup::finishAdd(operation, *session, specsKey);
            (void)Setup::addCleanUp(*session, outcome.createdItems, Setup::Add{nullptr, nullptr, made.location, made.tokenAnswer},
                                    ORVOnlineBankingModule::environment().userDefaults());
            if (outcome.found)
                directAccessActionAdvance(*session, ORVAccountSetupTransitions::success);
            else
                directAccessActionShowErrorAndGoBack(*owner, session, outcome.error);
        });
}

} // namespace

// Maps action names to the functions below. The handlers capture nothing and get the step on each
// call, so one table can serve many steps; the QVariant argument is not used.
ORVMAssistantActionStep::SharedStepActions ORVDirectAccessAccountActions::actions()
{
    namespace A = ORVOnlineBankingActions;
    return {
        {A::performAddDirectAccessAccountsForSelectedSources,
         [](ORVMAssistantActionStep& step, const QVariant&) { performAddDirectAccessAccountsForSelectedSources(step); }},
        {A::performAddDirectAccessAccountsForSelectedSite,
         [](ORVMAssistantActionStep& step, const QVariant&) { performAddDirectAccessAccountsForSelectedSite(step); }},
        {A::performImportSelectedDirectAccessAccounts,
         [](ORVMAssistantActionStep& step, const QVariant&) { performImportSelectedDirectAccessAccounts(step); }},
        {A::performPresentSiteLoginScreens, [](ORVMAssistantActionStep& step, const QVariant&) { performPresentSiteLoginScreens(step); }},
    };
}

void ORVDirectAccessAccountActions::performAddDirectAccessAccountsForSelectedSources(ORVMAssistantActionStep& step)
{
    // Without a session no operation is started and no transition is sent.
    const auto session = step.session();
    if (!session)
        return;
    ORVMAssistantWindowController* controller = step.windowController();
    // The bank's sign-in screens open over the window the assistant is attached to.
    QWidget* window = controller && controller->window() ? controller->window()->parentWidget() : nullptr;
    // The key decides where in the session the accounts found are put, so it has to be the one the
    // following selection step reads.
    directAccessActionRunAdd(
        step, Setup::makeAddForSelectedSources(*session, ORVOnlineBankingModule::environment().userDefaults(), window, controller),
        ORVAccountSpecSelectionStep::importAccountSpecsKey);
}

void ORVDirectAccessAccountActions::performAddDirectAccessAccountsForSelectedSite(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    // Differs from the add for selected sources in its operation, in passing no parent window, and
    // in the key, which keeps the debug results apart.
    directAccessActionRunAdd(
        step, Setup::makeAddForDebugSite(*session, ORVOnlineBankingModule::environment().userDefaults(), step.windowController()),
        ORVDebugSpecSelectionStep::debugAccountSpecsKey);
}

void ORVDirectAccessAccountActions::performImportSelectedDirectAccessAccounts(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    // A shared slot that itself holds a shared pointer. makeImport gets the slot's plain address,
    // so the completion captures the slot to keep that address valid while the import runs, and
    // empties it when the import ends.
    auto tokenAnswer = std::make_shared<std::shared_ptr<void>>();
    const auto import = Setup::makeImport(*session, ORVOnlineBankingModule::environment().userDefaults(), tokenAnswer.get());
    // No operation counts as success: the process goes on at once, without progress and without
    // setting the created accounts.
    if (!import) {
        directAccessActionAdvance(*session, ORVAccountSetupTransitions::success);
        return;
    }
    directAccessActionShowProgress(step, QCoreApplication::translate("Localizable", "Importing Direct Access Accounts..."));
    step.startOperation(import, [tokenAnswer](ORVMAssistantStep* owner, const std::shared_ptr<orv::Operation>& operation, bool finished) {
        tokenAnswer->reset();
        owner->progressItem()->removeFromIndicator();
        const auto session = owner->session();
        if (!finished || !session)
            return;
        orv::Error error;
        const std::optional<QStringList> ids = Setup::importedAccountIds(operation, &error);
        // A missing list means failure, whereas an empty one is a success: it logs 0 accounts and
        // the process goes on.
        if (!ids) {
            qCInfo(orvDirectAccessSetupLog).noquote()
                << QStringLiteral("Error importing direct access accounts: %1").arg(error.localizedDescription());
            directAccessActionShowErrorAndGoBack(*owner, session, error);
            return;
        }
        qCInfo(orvDirectAccessSetupLog).noquote() << QStringLiteral("Imported %1 direct access accounts").arg(ids->size());
        // Stored before the transition, so that the ids are in the session when the process moves
        // on.
        ORVAccountSetupSessionData(*session).setCreatedAccounts(*ids);
        directAccessActionAdvance(*session, ORVAccountSetupTransitions::success);
    });
}

void ORVDirectAccessAccountActions::performPresentSiteLoginScreens(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    const Setup::LoginTest walk = Setup::makeLoginTest(*session);
    // walk is a local and ends with this function; the captured holder keeps the coordinator alive
    // until the operation is over.
    auto coordinator = std::make_shared<std::shared_ptr<void>>(walk.coordinator);
    step.startOperation(walk.operation, [coordinator](ORVMAssistantStep* owner, const std::shared_ptr<orv::Operation>&, bool finished) {
        coordinator->reset();
        // The operation's own result is not looked at: having finished is enough for success. If
        // it did not finish, the process stays where it is.
        if (const auto session = owner->session(); finished && session)
            directAccessActionAdvance(*session, ORVAccountSetupTransitions::success);
    });
}
