#include "OnlineBanking/ORVOnlineBankingModule.h"

#include "OnlineBanking/Public/ORVImportAccountSelectionStep.h"

void ORVOnlineBankingModule::registerModule(ORVApplicationEnvironment&)
{
    registerStepClasses();
}

void ORVOnlineBankingModule::registerStepClasses()
{
    const QString name = QStringLiteral("ORVAccountSpecSelectionStep");
    if (!ORVMAssistantStep::hasStepClass(name))
        ORVMAssistantStep::registerStepClass(name, [](const QVariantMap& params) {
            return std::make_shared<ORVAccountSpecSelectionStep>(params);
        });
}
