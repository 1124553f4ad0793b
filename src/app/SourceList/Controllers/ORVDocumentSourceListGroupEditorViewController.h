#pragma once
// The inspector of a user group's row in the sidebar's rename popover (see
// ORVRenamePopoverViewController): the typed name goes into the group when the field's editing
// ends, and Save writes it into the document through its write bracket.
#include "SourceList/Presenters/ORVDocumentSourceListGroupEditing.h"

#include "SourceList/Public/ORVRenamePopoverViewController.h"

class ORVDocumentSourceListGroupEditorViewController : public ORVRenamePopoverViewController {
    Q_OBJECT
public:
    ORVDocumentSourceListGroupEditorViewController(const QString& groupID, const std::shared_ptr<ORVCAccountingContext>& context,
                                                   QObject* parent = nullptr);

    QString groupID() const { return m_editing.groupID(); }
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_editing.accountingContext(); }
    ORVDocumentSourceListGroupEditing& editing() { return m_editing; }

protected:
    QString currentName() override { return m_editing.name(); }
    bool canRename() override { return m_editing.accountingGroup() != nullptr; }
    bool takeName(const QString& name, orv::Error* error) override { return m_editing.setName(name, error); }
    orv::Error writeName() override;

private:
    ORVDocumentSourceListGroupEditing m_editing;
};
