#include "OnlineBanking/Controllers/ORVAccountSetupActions.h"

#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVManualAccountCreation.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

namespace {

void accountSetupActionAdvance(ORVMAssistantSession& session, const QString& transition)
{
    if (session.process())
        session.process()->advanceWithTransition(transition);
}

} // namespace

ORVMAssistantActionStep::SharedStepActions ORVAccountSetupActions::actions()
{
    return {
        {ORVOnlineBankingActions::createAccountInfoFromBankServiceSelectedSite,
         [](ORVMAssistantActionStep& step, const QVariant&) { createAccountInfoFromBankServiceSelectedSite(step); }},
        {ORVOnlineBankingActions::advanceBasedOnAccountInfoType,
         [](ORVMAssistantActionStep& step, const QVariant&) { advanceBasedOnAccountInfoType(step); }},
        {ORVOnlineBankingActions::createAccountFromConfiguration,
         [](ORVMAssistantActionStep& step, const QVariant&) { createAccountFromConfiguration(step); }},
    };
}

void ORVAccountSetupActions::createAccountInfoFromBankServiceSelectedSite(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    ORVAccountSetupSessionData data(*session);
    const auto site = ORVManualAccountCreation::catalogueSiteForId(data.selectedSiteId());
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
    ORVManualAccountCreation creation([&environment] { return environment.now(); });
    orv::Error error;
    const std::optional<QString> accountID =
        creation.createAccount(*data.accountConfiguration(), orvSessionAccountingContext(*session), &error, data.securityFixups());
    if (accountID) {
        data.setCreatedAccounts({*accountID});
        accountSetupActionAdvance(*session, QStringLiteral("success"));
        return;
    }
    // Nothing of the attempt is left: going forward again makes one account.
    if (ORVMAssistantWindowController* controller = step.windowController())
        controller->displayError(error, {});
    if (session->process())
        session->process()->back();
}
