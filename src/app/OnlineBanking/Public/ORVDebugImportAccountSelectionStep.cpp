/*
 * Keeps the debug assistant's account specs in the session under keys of their own, with two local
 * helpers doing the reading and writing.
 */
#include "OnlineBanking/Public/ORVDebugImportAccountSelectionStep.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

namespace {

ORVImportAccountSpecList debugSpecs(const ORVMAssistantStep& step, const QString& key)
{
    // A step without a session, or a session without the key, gives an empty list.
    const auto session = step.session();
    return session ? session->data().value(key).value<ORVImportAccountSpecList>() : ORVImportAccountSpecList();
}

void setDebugSpecs(const ORVMAssistantStep& step, const QString& key, const ORVImportAccountSpecList& specs)
{
    // Without a session the specs are dropped silently. An empty list is stored as an entry, not
    // removed.
    if (const auto session = step.session())
        session->data().insert(key, QVariant::fromValue(specs));
}

} // namespace

ORVImportAccountSpecList ORVDebugSpecSelectionStep::accountSpecs() const
{
    return debugSpecs(*this, debugAccountSpecsKey);
}

void ORVDebugSpecSelectionStep::setAccountSpecs(const ORVImportAccountSpecList& specs)
{
    setDebugSpecs(*this, debugAccountSpecsKey, specs);
}

ORVImportAccountSpecList ORVDebugSpecSelectionStep::selectedAccountSpecs() const
{
    return debugSpecs(*this, debugSelectedAccountSpecsKey);
}

void ORVDebugSpecSelectionStep::setSelectedAccountSpecs(const ORVImportAccountSpecList& specs)
{
    setDebugSpecs(*this, debugSelectedAccountSpecsKey, specs);
}
