#include "ReportEditors/Public/ORVReportEditorViewController.h"

ORVReportEditorControllerDelegate::~ORVReportEditorControllerDelegate() = default;

ORVReportEditorViewController::ORVReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition, QObject* parent)
    : ORVViewController(parent)
    , m_reportDefinition(definition ? definition->copy() : nullptr)
{
}

ORVReportEditorViewController::~ORVReportEditorViewController() = default;

ORVCAccountingReportConfigurationRef ORVReportEditorViewController::configuration() const
{
    return m_reportDefinition ? m_reportDefinition->configuration() : nullptr;
}

void ORVReportEditorViewController::tellDelegateDidCommitChanges()
{
    if (m_delegate)
        m_delegate->reportEditorDidCommitChanges(this);
}

void ORVReportEditorViewController::tellDelegateDidCancelChanges()
{
    if (m_delegate)
        m_delegate->reportEditorDidCancelChanges(this);
}
