#include "OnlineBanking/Controllers/ORVIdentityLoginActions.h"

#include "OnlineBanking/Controllers/ORVIdentityLoginSteps.h"
#include "OnlineBanking/Controllers/ORVIdentityTransitions.h"
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/Presenters/ORVIdentityService.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

namespace {

using ORVIdentityStepSupport::text;

// What a finished sign-in hands back to the assistant that asked for it.
void identityLoginHandBack(ORVMAssistantSession& login, ORVMAssistantSession& caller)
{
    ORVAccountSetupSessionData(caller).setUsername(ORVAccountSetupSessionData(login).username());
    ORVIdentityService::setSessionToken(caller, ORVIdentityService::sessionToken(login));
}

} // namespace

namespace ORVIdentityLoginActions {

ORVMAssistantActionStep::SharedStepActions actions()
{
    return {{ORVOnlineBankingActions::performRunIdentityLoginSession,
             [](ORVMAssistantActionStep& step, const QVariant&) { performRunIdentityLoginSession(step); }},
            {ORVOnlineBankingActions::attemptDocumentLogInToAuthenticationServer,
             [](ORVMAssistantActionStep& step, const QVariant&) { attemptDocumentLogInToAuthenticationServer(step); }}};
}

void performRunIdentityLoginSession(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    const bool usable = ORVIdentityService::isUsable(ORVIdentityService::sessionToken(*session));
    if (usable || !ORVIdentityService::hasAuthenticationController(*session)) {
        if (usable)
            ORVIdentityStepSupport::advance(step, ORVIdentityTransitions::done);
        else
            runLoginSession(step);
        return;
    }
    ORVIdentityStepSupport::showProgress(step, text("Authenticating Tallora ID..."));
    ORVIdentityService::fetchStoredToken(*session, step.progressItem(), &step,
                                         [&step](const ORVIdentityService::TokenRef& token, const orv::Error&) {
                                             const auto current = step.session();
                                             if (!current)
                                                 return;
                                             if (!ORVIdentityService::isUsable(token)) {
                                                 runLoginSession(step);
                                                 return;
                                             }
                                             ORVIdentityService::setSessionToken(*current, token);
                                             ORVIdentityStepSupport::advance(step, ORVIdentityTransitions::done);
                                         });
}

void runLoginSession(ORVMAssistantStep& step)
{
    const auto caller = step.session();
    if (!caller)
        return;
    const ORVMAssistantSessionPtr login = ORVIdentityService::makeLoginSession(*caller);
    if (!login || !login->process() || !login->process()->jumpToStep(ORVIdentityTransitions::loginStep)) {
        // No sign-in assistant to show: say so and leave the step the way the user came.
        ORVIdentityStepSupport::showError(
            step, orv::Error::make(QStringLiteral("ORVMAssistantErrorDomain"), 0, text("Tallora ID sign-in is not available.")), [&step] {
                if (ORVMAssistantWindowController* controller = step.windowController())
                    controller->attemptBack(&step);
            });
        return;
    }
    const std::weak_ptr<ORVMAssistantSession> weakLogin = login;
    const std::weak_ptr<ORVMAssistantSession> weakCaller = caller;
    step.pushSession(login, QVariant(),
                     [weakLogin, weakCaller](ORVMAssistantSessionEndCode endCode, const std::optional<QString>&, const QVariant&) {
                         const auto ended = weakLogin.lock();
                         const auto calling = weakCaller.lock();
                         if (ended && calling && endCode == ORVMAssistantSessionEndCodeFinished)
                             identityLoginHandBack(*ended, *calling);
                         if (ended)
                             ORVAccountSetupSessionData(*ended).setPassword(QString());
                         return true;
                     });
}

void attemptDocumentLogInToAuthenticationServer(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    ORVIdentityStepSupport::showProgress(step, text("Authenticating Tallora ID..."));
    ORVIdentityService::fetchStoredToken(
        *session, step.progressItem(), &step, [&step](const ORVIdentityService::TokenRef& token, const orv::Error& error) {
            const bool failed = !error.isNull() || !token;
            ORVIdentityStepSupport::advance(step, failed ? ORVIdentityTransitions::failure : ORVIdentityTransitions::success);
        });
}

} // namespace ORVIdentityLoginActions
