#include "SourceList/Presenters/ORVDocumentSourceListGroupEditing.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"

ORVDocumentSourceListGroupEditing::ORVDocumentSourceListGroupEditing(QString groupID, std::shared_ptr<ORVCAccountingContext> context)
    : m_groupID(std::move(groupID))
    , m_context(std::move(context))
{
}

std::shared_ptr<ORVCAccountingGroup> ORVDocumentSourceListGroupEditing::accountingGroup()
{
    if (!m_lookedUp && m_context) {
        m_lookedUp = true;
        if (const auto groups = orvcGroupContextExtension(*m_context))
            m_group = groups->groupForID(m_groupID);
    }
    return m_group;
}

QString ORVDocumentSourceListGroupEditing::name()
{
    const auto group = accountingGroup();
    return group ? group->name() : QString();
}

bool ORVDocumentSourceListGroupEditing::setName(const QString& name, orv::Error* error)
{
    const auto group = accountingGroup();
    if (!group)
        return false;
    if (group->name() == name)
        return true;
    return group->setName(name, error);
}

bool ORVDocumentSourceListGroupEditing::commit(orv::Error* error)
{
    return m_context && m_context->commitChanges(error);
}
