/*
 * Renames one group in two stages. The group is resolved once in the editor's own context, where
 * setName tries the new name and leaves it uncommitted. commit then reads that name back, finds
 * the group again by id in the context the write bracket hands over, and sets it there. After a
 * successful write the editor's context drops its changes, so the same rename is not left pending.
 */
#include "SourceList/Presenters/ORVDocumentSourceListGroupEditing.h"

#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"

#include <QObject>

ORVDocumentSourceListGroupEditing::ORVDocumentSourceListGroupEditing(QString groupID, std::shared_ptr<ORVCAccountingContext> context)
    : m_groupID(std::move(groupID)), m_context(std::move(context))
{
}

std::shared_ptr<ORVCAccountingGroup> ORVDocumentSourceListGroupEditing::accountingGroup()
{
    // The flag is set before the lookup, so a failed one is not repeated: an id that resolves to
    // nothing stays null for the life of this object.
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

orv::Error ORVDocumentSourceListGroupEditing::commit(const ORVDocumentAccess& access)
{
    const auto edited = accountingGroup();
    // Without a context the group is null, so the first test returns before m_context is
    // dereferenced.
    if (!edited || !m_context->hasChanges())
        return {};
    const QString name = edited->name();
    const orv::Error error = access.write(
        [this, &name](ORVCAccountingContext& context, orv::Error* failure) {
            const auto groups = orvcGroupContextExtension(context);
            const auto group = groups ? groups->groupForID(m_groupID) : nullptr;
            if (!group) {
                orv::setError(failure,
                              orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError,
                                               QObject::tr("The group is no longer in the document.")));
                return false;
            }
            return group->name() == name || group->setName(name, failure);
        },
        QObject::tr("Rename Group"));
    // Saved: what the editor's context holds is in the document now.
    if (error.isNull())
        m_context->discardChanges();
    return error;
}
