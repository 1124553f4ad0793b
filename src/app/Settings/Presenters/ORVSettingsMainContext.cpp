#include "Settings/Presenters/ORVSettingsMainContext.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"

std::shared_ptr<ORVCAccountingContext> orvSettingsMainContext(const std::shared_ptr<ORVCAccountingEngine>& engine)
{
    return engine ? engine->mainQueueContext() : nullptr;
}
