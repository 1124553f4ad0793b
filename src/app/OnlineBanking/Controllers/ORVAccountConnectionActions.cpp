/*
 * Tests, refreshes, looks up and removes the online connection of the account selected in the
 * setup, and refreshes the bank catalogue. An action that has nothing to run advances the process
 * at once; otherwise it shows progress, starts the work and picks the transition in the
 * completion. Completions of startOperation() are handed the step, while the download and the
 * catalogue refresh take plain callbacks that must watch the step and the session themselves. Each
 * completion takes the progress down first, so that it disappears whatever the result was. Results
 * for later steps are left in the session's data.
 */
#include "OnlineBanking/Controllers/ORVAccountConnectionActions.h"

#include "OnlineBanking/Controllers/ORVAccountConnectionTransitions.h"
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVAccountConnection.h"
#include "OnlineBanking/Presenters/ORVAccountOFXSignIn.h"
#include "OnlineBanking/Presenters/ORVAccountSourceInfo.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVApplicationLogCategory.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QWidget>

namespace {

namespace Transitions = ORVAccountConnectionTransitions;

void connectionActionAdvance(ORVMAssistantSession& session, const QString& transition)
{
    if (session.process())
        session.process()->advanceWithTransition(transition);
}

// Every text goes through the one context "Localizable", so a message is found in the translations
// only under that context.
QString connectionActionText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

// The message is set before the item is displayed, so no earlier text shows up. The completions
// take the item down again through the step's progressItem().
void connectionActionShowProgress(ORVMAssistantStep& step, const QString& message)
{
    const ORVFProgressItemRef item = step.progressItem();
    item->setMessage(message);
    step.displayProgressItem(item);
}

// The document downloads into the account, then "verified".
void connectionActionDownloadAndAdvance(ORVMAssistantStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    connectionActionShowProgress(step, connectionActionText("Updating account information"));
    const QString accountID = ORVAccountSetupSessionData(*session).selectedPrimaryAccountID();
    // The callback belongs to neither the step nor the session, and either may be gone when it
    // runs. They are watched separately: a vanished step still lets the session advance, and a
    // vanished session still lets the progress be removed.
    const QPointer<ORVMAssistantStep> self(&step);
    const std::weak_ptr<ORVMAssistantSession> weakSession = session;
    // The callback receives no result, so "verified" follows once the download is over, however it
    // went; the credentials were accepted before it began.
    ORVAccountOFXSignIn::refreshAccounts(*session, {accountID}, nullptr, [self, weakSession] {
        if (self)
            self->progressItem()->removeFromIndicator();
        if (const auto refreshed = weakSession.lock())
            connectionActionAdvance(*refreshed, Transitions::verified);
    });
}

void connectionActionRefreshOFX(ORVMAssistantActionStep& step, const std::shared_ptr<orv::Operation>& check)
{
    connectionActionShowProgress(step, connectionActionText("Verifying credentials..."));
    step.startOperation(check, [](ORVMAssistantStep* owner, const std::shared_ptr<orv::Operation>& operation, bool finished) {
        // Comes before the test of finished, so an operation that was stopped doesn't leave its
        // progress on screen.
        owner->progressItem()->removeFromIndicator();
        const auto session = owner->session();
        // Without a finished operation there is no outcome to judge, so no transition is taken and
        // the process stays at this step.
        if (!finished || !session)
            return;
        switch (ORVAccountConnection::checkOutcome(operation)) {
        case ORVAccountConnection::CheckOutcome::Verified:
            // Puts up a new progress message of its own, which is why the one for the check had to
            // be removed first.
            connectionActionDownloadAndAdvance(*owner);
            return;
        // Refused credentials have a transition of their own, apart from the other rejections, so
        // that the states can lead to a different screen.
        case ORVAccountConnection::CheckOutcome::RejectedCredentials:
            connectionActionAdvance(*session, Transitions::rejectedOFXCredentials);
            return;
        case ORVAccountConnection::CheckOutcome::Rejected:
            connectionActionAdvance(*session, Transitions::rejectedOFX);
            return;
        }
    });
}

// The Direct Access counterpart of the OFX check. It differs in having an object that answers the
// bank's questions during the operation, and in an error that may have to be shown.
void connectionActionRefreshDirectAccess(ORVMAssistantActionStep& step, const ORVAccountConnection::DirectAccessRefresh& refresh)
{
    connectionActionShowProgress(step, connectionActionText("Verifying credentials..."));
    // The questions' answerer lives until the completion begins.
    auto asker = std::make_shared<std::shared_ptr<void>>(refresh.asker);
    step.startOperation(refresh.operation,
                        [asker](ORVMAssistantStep* owner, const std::shared_ptr<orv::Operation>& operation, bool finished) {
                            // The pointer is wrapped in a second shared pointer because the
                            // lambda's captures are const and the lambda may be copied. Resetting
                            // the inner one releases this hold for all copies at once, even if the
                            // operation keeps its completion longer.
                            asker->reset();
                            owner->progressItem()->removeFromIndicator();
                            const auto session = owner->session();
                            if (!finished || !session)
                                return;
                            // Filled in by directAccessOutcome(); it can stay null after a
                            // rejection, and then only the transition tells of it.
                            orv::Error shown;
                            switch (ORVAccountConnection::directAccessOutcome(operation, &shown)) {
                            case ORVAccountConnection::CheckOutcome::Verified:
                                connectionActionDownloadAndAdvance(*owner);
                                return;
                            case ORVAccountConnection::CheckOutcome::RejectedCredentials:
                                connectionActionAdvance(*session, Transitions::rejectedDirectAccessCredentials);
                                return;
                            case ORVAccountConnection::CheckOutcome::Rejected:
                                // The failure is told and the assistant goes on all the same.
                                if (!shown.isNull())
                                    if (ORVMAssistantWindowController* controller = owner->windowController())
                                        controller->displayError(shown, {});
                                // Taken right after the message is put up, without waiting for it
                                // to be closed.
                                connectionActionAdvance(*session, Transitions::rejectedDirectAccess);
                                return;
                            }
                        });
}

} // namespace

// Each lambda drops the QVariant that the table's signature brings along, since these actions take
// everything from the step and its session.
ORVMAssistantActionStep::SharedStepActions ORVAccountConnectionActions::actions()
{
    namespace A = ORVOnlineBankingActions;
    return {
        {A::performTestSelectedPrimaryAccountHasDownloadEnabled,
         [](ORVMAssistantActionStep& step, const QVariant&) { performTestSelectedPrimaryAccountHasDownloadEnabled(step); }},
        {A::performRefreshSelectedPrimaryAccount,
         [](ORVMAssistantActionStep& step, const QVariant&) { performRefreshSelectedPrimaryAccount(step); }},
        {A::performRetrieveSiteLoginInformationForSelectedAccount,
         [](ORVMAssistantActionStep& step, const QVariant&) { performRetrieveSiteLoginInformationForSelectedAccount(step); }},
        {A::performRemoveBankServicesInformationForSelectedAccount,
         [](ORVMAssistantActionStep& step, const QVariant&) { performRemoveBankServicesInformationForSelectedAccount(step); }},
        {A::performRefreshBankCatalog, [](ORVMAssistantActionStep& step, const QVariant&) { performRefreshBankCatalog(step); }},
    };
}

void ORVAccountConnectionActions::performTestSelectedPrimaryAccountHasDownloadEnabled(ORVMAssistantActionStep& step)
{
    // Answers at once from the session, with no operation and no progress.
    if (const auto session = step.session())
        connectionActionAdvance(*session, ORVAccountConnection::selectedAccountIsConnected(*session) ? Transitions::yes : Transitions::no);
}

void ORVAccountConnectionActions::performRefreshSelectedPrimaryAccount(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    // OFX is tried first, and Direct Access is considered only when there is no such check. With
    // neither, the account counts as verified and no download is started.
    if (const auto check = ORVAccountConnection::makeCredentialCheck(*session)) {
        connectionActionRefreshOFX(step, check);
        return;
    }
    ORVMAssistantWindowController* controller = step.windowController();
    // The bank's sign-in screens open over the window the assistant is attached to.
    QWidget* window = controller && controller->window() ? controller->window()->parentWidget() : nullptr;
    // A refresh without an operation means that Direct Access has nothing to do for this account,
    // and control falls through to the end.
    if (const auto refresh =
            ORVAccountConnection::makeDirectAccessRefresh(*session, ORVOnlineBankingModule::environment().userDefaults(), window);
        refresh.operation) {
        connectionActionRefreshDirectAccess(step, refresh);
        return;
    }
    // Nothing to check.
    connectionActionAdvance(*session, Transitions::verified);
}

void ORVAccountConnectionActions::performRetrieveSiteLoginInformationForSelectedAccount(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    // Filled in by the call below. The completion captures it by value, as this local is gone by
    // the time the lookup ends.
    QString providerType;
    const auto lookup = ORVAccountConnection::makeLoginInformationLookup(*session, &providerType);
    // No lookup could be made for the account, so the process takes the same "error" way as after
    // a lookup that fails.
    if (!lookup) {
        connectionActionAdvance(*session, Transitions::error);
        return;
    }
    connectionActionShowProgress(step, QStringLiteral("Retrieving Site Information..."));
    step.startOperation(lookup, [providerType](ORVMAssistantStep* owner, const std::shared_ptr<orv::Operation>& operation, bool finished) {
        owner->progressItem()->removeFromIndicator();
        const auto session = owner->session();
        if (!finished || !session)
            return;
        // Takes the result over into the session, so it must run before the advance to a login
        // screen. When it returns false no login transition is taken.
        if (!ORVAccountSourceLookup::finishForSource(operation, *session, providerType)) {
            connectionActionAdvance(*session, Transitions::error);
            return;
        }
        // Two ways only: OFX goes to its own login, and any other provider type goes to the Direct
        // Access login.
        connectionActionAdvance(*session,
                                providerType == ORVAccountSetupProvider::ofx ? Transitions::loginOFX : Transitions::loginDirectAccess);
    });
}

void ORVAccountConnectionActions::performRemoveBankServicesInformationForSelectedAccount(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    const auto removal = ORVAccountConnection::makeRemoval(*session);
    // No removal operation means there is nothing to take away, which counts as success.
    if (!removal) {
        connectionActionAdvance(*session, Transitions::success);
        return;
    }
    connectionActionShowProgress(step, connectionActionText("Removing connection information..."));
    step.startOperation(removal, [](ORVMAssistantStep* owner, const std::shared_ptr<orv::Operation>&, bool finished) {
        owner->progressItem()->removeFromIndicator();
        const auto session = owner->session();
        // Finishing is the only condition for "success"; the operation itself isn't examined here.
        // If it was stopped, the process stays at this step.
        if (finished && session)
            connectionActionAdvance(*session, Transitions::success);
    });
}

void ORVAccountConnectionActions::performRefreshBankCatalog(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    connectionActionShowProgress(step, QStringLiteral("Gathering List of Supported Financial Institutions..."));
    // Watched separately, as in the download: the progress is removed if the step is still there,
    // and the process advances if the session is.
    const QPointer<ORVMAssistantActionStep> self(&step);
    const std::weak_ptr<ORVMAssistantSession> weakSession = session;
    // A failed refresh does not stop the assistant: the site list works with the catalogue as it
    // is, and says why it is empty when it is.
    ORVAccountConnection::refreshCatalogue([self, weakSession](const orv::Error& error) {
        // The failure goes to the log here and into the session's data below, so that it is known
        // to later steps without a message interrupting the assistant.
        if (!error.isNull())
            qCWarning(orvApplicationLog).noquote()
                << QStringLiteral("An error occurred refreshing bank services catalog: %1").arg(error.localizedDescription());
        if (self)
            self->progressItem()->removeFromIndicator();
        if (const auto refreshed = weakSession.lock()) {
            // Stored before the advance, so that the next step can already read it. A successful
            // refresh stores an empty text, which clears the failure of an earlier attempt.
            ORVAccountSetupSessionData(*refreshed).setBankCatalogRefreshFailure(error.isNull() ? QString() : error.localizedDescription());
            connectionActionAdvance(*refreshed, Transitions::done);
        }
    });
}
