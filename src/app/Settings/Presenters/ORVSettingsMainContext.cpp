/*
 * Gets the engine's main-queue context and saves a settings page's edits, throwing them away when
 * the save fails.
 */
#include "Settings/Presenters/ORVSettingsMainContext.h"

#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"

std::shared_ptr<ORVCAccountingContext> orvSettingsMainContext(const std::shared_ptr<ORVCAccountingEngine>& engine)
{
    return engine ? engine->mainQueueContext() : nullptr;
}

bool orvSettingsCommit(const ORVDocumentAccess& access, const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error)
{
    if (!context)
        return orv::setError(error, ORVDocumentAccess::refusal());
    const orv::Error failure = access.commit(context);
    if (failure.isNull())
        return true;
    // From a child context the loop climbs to the root, so no refused edit stays pending in a
    // level above.
    for (auto level = context; level; level = level->parentAccountingContext())
        level->discardChanges();
    return orv::setError(error, failure);
}
