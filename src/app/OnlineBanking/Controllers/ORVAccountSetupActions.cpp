/*
 * Runs the action steps of the account set-up process: each one takes its input from the session,
 * does or starts its work and then moves the process along a named transition or back. The session
 * carries the results from one action to another, so the ids of created or imported accounts are
 * stored before the process advances to whatever reads them. The import, the payment sync and the
 * loan details end in callbacks, which get their step passed in or hold it weakly instead of
 * keeping the reference the action was called with.
 */
#include "OnlineBanking/Controllers/ORVAccountSetupActions.h"

#include "OnlineBanking/Controllers/ORVAccountSetupTransitions.h"
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVAccountOFXImport.h"
#include "OnlineBanking/Presenters/ORVAccountOFXSignIn.h"
#include "OnlineBanking/Presenters/ORVCreatedAccountsProcessing.h"
#include "OnlineBanking/Presenters/ORVManualAccountCreation.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>

namespace {

// A session without a process stays where it is, which spares the callers the check.
void accountSetupActionAdvance(ORVMAssistantSession& session, const QString& transition)
{
    if (session.process())
        session.process()->advanceWithTransition(transition);
}

} // namespace

// Ties each action name to its function. The second argument of a step action is dropped, as none
// of these functions takes one.
ORVMAssistantActionStep::SharedStepActions ORVAccountSetupActions::actions()
{
    return {
        {ORVOnlineBankingActions::createAccountInfoFromBankServiceSelectedSite,
         [](ORVMAssistantActionStep& step, const QVariant&) { createAccountInfoFromBankServiceSelectedSite(step); }},
        {ORVOnlineBankingActions::advanceBasedOnAccountInfoType,
         [](ORVMAssistantActionStep& step, const QVariant&) { advanceBasedOnAccountInfoType(step); }},
        {ORVOnlineBankingActions::createAccountFromConfiguration,
         [](ORVMAssistantActionStep& step, const QVariant&) { createAccountFromConfiguration(step); }},
        {ORVOnlineBankingActions::performImportSelectedOFXAccounts,
         [](ORVMAssistantActionStep& step, const QVariant&) { performImportSelectedOFXAccounts(step); }},
        {ORVOnlineBankingActions::sessionShouldPromptForAccountSetup,
         [](ORVMAssistantActionStep& step, const QVariant&) { sessionShouldPromptForAccountSetup(step); }},
        {ORVOnlineBankingActions::runPrepareForAccountSetup,
         [](ORVMAssistantActionStep& step, const QVariant&) { runPrepareForAccountSetup(step); }},
        {ORVOnlineBankingActions::runProcessCreatedAccountsSession,
         [](ORVMAssistantActionStep& step, const QVariant&) { runProcessCreatedAccountsSession(step); }},
    };
}

void ORVAccountSetupActions::createAccountInfoFromBankServiceSelectedSite(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    ORVAccountSetupSessionData data(*session);
    const auto site = ORVManualAccountCreation::catalogueSiteForId(data.selectedSiteId());
    // The configuration is handed over by reference: the call that picks the transition also fills
    // in the institution.
    accountSetupActionAdvance(*session, ORVManualAccountCreation::transitionForSite(site, *data.accountConfiguration()));
}

void ORVAccountSetupActions::advanceBasedOnAccountInfoType(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    const quint64 accountClass = ORVAccountSetupSessionData(*session).accountConfiguration()->accountClass();
    accountSetupActionAdvance(*session, ORVManualAccountCreation::transitionForAccountClass(accountClass));
}

void ORVAccountSetupActions::createAccountFromConfiguration(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    ORVAccountSetupSessionData data(*session);
    const ORVApplicationEnvironment& environment = ORVOnlineBankingModule::environment();
    // The creation gets its clock from the environment. The captured reference is to the module's
    // environment, and the creation object does not outlive this function.
    ORVManualAccountCreation creation([&environment] { return environment.now(); });
    orv::Error error;
    const std::optional<QString> accountID =
        creation.createAccount(*data.accountConfiguration(), orvSessionAccountingContext(*session), &error, data.securityFixups());
    if (accountID) {
        // Stored before advancing, because runProcessCreatedAccountsSession() takes its loans from
        // this list.
        data.setCreatedAccounts({*accountID});
        accountSetupActionAdvance(*session, QStringLiteral("success"));
        return;
    }
    // Nothing of the attempt is left: going forward again makes one account.
    if (ORVMAssistantWindowController* controller = step.windowController())
        controller->displayError(error, {});
    // The process goes back even when there is no window to show the error on.
    if (session->process())
        session->process()->back();
}

// Chains two operations on the same step: the import, and from its callback the payment sync for
// the ids just imported. The process moves on from the callbacks, so nothing after
// startOperation() may rely on a result.
void ORVAccountSetupActions::performImportSelectedOFXAccounts(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    const QString progressText = QCoreApplication::translate("Localizable", "Importing Direct Download Accounts...");
    const ORVFProgressItemRef item = step.progressItem();
    item->setMessage(progressText);
    step.displayProgressItem(item);
    step.startOperation(ORVAccountOFXImport::makeImport(*session, ORVOnlineBankingModule::environment().userDefaults()),
                        [progressText](ORVMAssistantStep* owner, const std::shared_ptr<orv::Operation>& import, bool finished) {
                            // Comes before the early returns, so that no outcome leaves the
                            // progress item on the screen.
                            owner->progressItem()->removeFromIndicator();
                            const auto session = owner->session();
                            // An import that did not run to its end neither advances the process
                            // nor takes it back.
                            if (!finished || !session)
                                return;
                            // Removed before the result is read, so that a failed import drops the
                            // credentials as well as a successful one.
                            ORVAccountOFXSignIn::removeCredentials(*session);
                            orv::Error error;
                            const std::optional<QStringList> ids = ORVAccountOFXImport::importedAccountIds(import, &error);
                            ORVMAssistantWindowController* controller = owner->windowController();
                            if (!ids) {
                                qInfo().noquote()
                                    << QStringLiteral("Error importing direct download accounts: %1").arg(error.localizedDescription());
                                // The process goes back from the error's callback and not at once,
                                // so the step does not change underneath the message. The callback
                                // holds the session itself, which keeps it alive until then.
                                if (controller)
                                    controller->displayError(error, [session](int) {
                                        if (session->process())
                                            session->process()->back();
                                    });
                                return;
                            }
                            qInfo().noquote() << QStringLiteral("Imported %1 direct download accounts").arg(ids->size());
                            ORVAccountSetupSessionData(*session).setCreatedAccounts(*ids);
                            // An import that succeeded without any account has nothing to sync and
                            // goes on directly; the empty list is already stored by then.
                            if (ids->isEmpty()) {
                                accountSetupActionAdvance(*session, ORVAccountSetupTransitions::success);
                                return;
                            }
                            // The item was taken off the indicator at the start of this callback
                            // and has to be shown again for the second operation.
                            owner->progressItem()->setMessage(progressText);
                            owner->displayProgressItem(owner->progressItem());
                            // The sync's outcome is left unread on purpose of the flow: the
                            // accounts are in place by now, so the process goes on with "success"
                            // either way.
                            owner->startOperation(ORVAccountOFXImport::makePaymentSync(*session, *ids),
                                                  [](ORVMAssistantStep* syncer, const std::shared_ptr<orv::Operation>&, bool) {
                                                      syncer->progressItem()->removeFromIndicator();
                                                      if (const auto synced = syncer->session())
                                                          accountSetupActionAdvance(*synced, ORVAccountSetupTransitions::success);
                                                  });
                        });
}

void ORVAccountSetupActions::sessionShouldPromptForAccountSetup(ORVMAssistantActionStep& step)
{
    if (const auto session = step.session())
        accountSetupActionAdvance(*session,
                                  ORVAccountSetupSessionData(*session).supportsBatchSetup() ? QStringLiteral("yes") : QStringLiteral("no"));
}

void ORVAccountSetupActions::runPrepareForAccountSetup(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    ORVAccountSetupSessionData data(*session);
    // Without this the next account would start from the configuration of the one before, and with
    // its allowed classes. The empty set lifts the restriction. The list of created accounts is
    // left as it is.
    data.setAccountConfiguration(nullptr);
    data.setAllowedAccountClasses({});
    accountSetupActionAdvance(*session, ORVAccountSetupTransitions::next);
}

void ORVAccountSetupActions::runProcessCreatedAccountsSession(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    // True from processCreatedAccounts() means that a loan assistant was pushed, and the end of
    // that assistant moves the parent on. Advancing here in that case too would send the process
    // on while the loan is still being filled in.
    if (session && !processCreatedAccounts(step, ORVAccountSetupSessionData(*session).createdAccounts()))
        accountSetupActionAdvance(*session, QStringLiteral("done"));
}

// Works through the loans by calling itself from the end of each assistant. With the ids [bank,
// loan A, loan B] the first call pushes A and keeps [bank, B]; when A finishes, the second call
// pushes B and keeps [bank]; when B finishes, no loan is found, the call gives false and the
// parent resumes.
bool ORVAccountSetupActions::processCreatedAccounts(ORVMAssistantActionStep& step, const QStringList& accountIDs)
{
    const auto session = step.session();
    const QString loan = session ? ORVCreatedAccountsProcessing::firstLoanAccount(*session, accountIDs) : QString();
    // The session is dereferenced only with a loan id in hand, and there is none without a
    // session.
    const ORVMAssistantSessionPtr details = loan.isEmpty() ? nullptr : ORVCreatedAccountsProcessing::loanDetailsSession(*session, loan);
    if (!details)
        return false;
    QStringList remaining = accountIDs;
    // Taking the loan out of the list is what ends the chain; it would be found again otherwise.
    // removeAll() also drops repeated copies of the id.
    remaining.removeAll(loan);
    // The step may be gone when the assistant ends, so the handler holds it weakly.
    const QPointer<ORVMAssistantActionStep> self(&step);
    // The handler's result decides about the parent: true lets it resume with the way the
    // assistant ended, false holds that back.
    return step.pushSession(details, QVariant(),
                            [self, remaining](ORVMAssistantSessionEndCode endCode, const std::optional<QString>&, const QVariant&) {
                                // The accounts are made by now: a cancelled loan's terms leave that
                                // loan (and any after it) without terms, and the parent goes on as
                                // after the last one, rather than throwing away every account it
                                // made. Back takes the parent back with it.
                                if (endCode == ORVMAssistantSessionEndCodeCancelled && self) {
                                    // The cancel is replaced by a normal finish with "done"; the
                                    // false that follows keeps the cancel itself from reaching the
                                    // parent.
                                    self->resumeStep(ORVMAssistantSessionEndCodeFinished, QStringLiteral("done"), QVariant());
                                    return false;
                                }
                                // Any other ending that is not a finish, such as back, is passed
                                // to the parent unchanged. The same happens when the step no
                                // longer exists.
                                if (endCode != ORVMAssistantSessionEndCodeFinished || !self)
                                    return true;
                                // The next loan's assistant follows; the parent waits for the last one.
                                return !processCreatedAccounts(*self, remaining);
                            });
}
