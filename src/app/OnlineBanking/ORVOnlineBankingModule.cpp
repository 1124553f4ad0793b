#include "OnlineBanking/ORVOnlineBankingModule.h"

#include "OnlineBanking/Controllers/ORVAccountSetupActions.h"
#include "OnlineBanking/Controllers/ORVAccountSetupSteps.h"
#include "OnlineBanking/Public/ORVImportAccountSelectionStep.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include <mutex>

namespace {

ORVApplicationEnvironment& onlineBankingEnvironment()
{
    static ORVApplicationEnvironment environment;
    return environment;
}

template <typename Step>
void onlineBankingRegisterStep()
{
    const QString name = Step(QVariantMap()).className();
    if (!ORVMAssistantStep::hasStepClass(name))
        ORVMAssistantStep::registerStepClass(name, [](const QVariantMap& params) { return std::make_shared<Step>(params); });
}

} // namespace

void ORVOnlineBankingModule::registerModule(ORVApplicationEnvironment& environment)
{
    onlineBankingEnvironment() = environment;
    registerStepClasses();
    // A name another feature holds is refused and logged by the registration itself.
    (void)ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("the account-setup assistant"),
                                                             ORVAccountSetupActions::actions());
}

const ORVApplicationEnvironment& ORVOnlineBankingModule::environment()
{
    return onlineBankingEnvironment();
}

void ORVOnlineBankingModule::registerStepClasses()
{
    // The screens' texts and placeholders are layout elements.
    static std::once_flag layoutElements;
    std::call_once(layoutElements, [] { ORVMLayoutElements::initializeMacLayout(); });
    onlineBankingRegisterStep<ORVAccountSpecSelectionStep>();
    onlineBankingRegisterStep<ORVAccountManualInfoStep>();
    onlineBankingRegisterStep<ORVAccountManualBalanceStep>();
    onlineBankingRegisterStep<ORVAccountLinkToAssetOptionsStep>();
    onlineBankingRegisterStep<ORVAccountCollectAddressStep>();
}
