/*
 * Turns `edited` on and tells the observers at every call, not just the first.
 */
#include "ReportEditors/Public/ORVReportEditorPaneViewController.h"

ORVReportEditorPaneViewController::ORVReportEditorPaneViewController(QObject* parent, QString identifier)
    : ORVMViewController(parent), m_identifier(std::move(identifier))
{
}

ORVReportEditorPaneViewController::~ORVReportEditorPaneViewController() = default;

void ORVReportEditorPaneViewController::markEdited()
{
    // Set first, because editedDidChange reads `edited` for the value it passes on.
    m_edited = true;
    editedDidChange();
}
