/*
 * Gives the shared rename popover its object names and messages for groups and passes its write
 * step to m_editing.
 */
#include "SourceList/Controllers/ORVDocumentSourceListGroupEditorViewController.h"

#include "Shell/Public/ORVDocumentAccess.h"

ORVDocumentSourceListGroupEditorViewController::ORVDocumentSourceListGroupEditorViewController(
    const QString& groupID, const std::shared_ptr<ORVCAccountingContext>& context, QObject* parent)
    : ORVRenamePopoverViewController({QStringLiteral("ORVDocumentSourceListGroupEditorView"), QStringLiteral("group-name"),
                                      QStringLiteral("group-error"), tr("The group could not be renamed."),
                                      tr("The group could not be saved: %1")},
                                     true, parent),
      m_editing(groupID, context)
{
}

orv::Error ORVDocumentSourceListGroupEditorViewController::writeName()
{
    // The document is looked up at the time of writing, so none is stored here alongside the
    // context.
    return m_editing.commit(ORVDocumentAccess(document()));
}
