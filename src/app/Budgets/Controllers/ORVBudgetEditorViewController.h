#pragma once
// The budget's editor in the sidebar's rename popover (see ORVRenamePopoverViewController): its
// name in a field, taken when Save is pressed and written into the document. The model work sits
// in `ORVBudgetEditing`.
#include "Budgets/Presenters/ORVBudgetEditing.h"

#include "SourceList/Public/ORVRenamePopoverViewController.h"

class ORVBudgetEditorViewController : public ORVRenamePopoverViewController {
    Q_OBJECT
public:
    ORVBudgetEditorViewController(const QString& budgetID, const std::shared_ptr<ORVCAccountingContext>& context,
                                  QObject* parent = nullptr);

    QString budgetID() const { return m_editing.budgetID(); }
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_editing.accountingContext(); }
    ORVBudgetEditing& editing() { return m_editing; }

protected:
    QString currentName() override { return m_editing.name(); }
    bool canRename() override { return m_editing.budget() != nullptr; }
    bool takeName(const QString& name, orv::Error* error) override { return m_editing.setName(name, error); }
    orv::Error writeName() override;

private:
    ORVBudgetEditing m_editing;
};
