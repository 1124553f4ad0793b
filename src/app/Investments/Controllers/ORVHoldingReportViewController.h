#pragma once
// The editor shell of a holdings report: a report editor with no panes of its own that keeps the
// account summaries and every security summary across them. No report type maps to it, so it is
// registered nowhere and nothing in the program makes or fills it (docs/decisions/investments.md).
#include "Investments/Presenters/ORVHoldingReportSummaries.h"
#include "ReportEditors/Public/ORVReportEditorViewController.h"

class ORVHoldingReportViewController : public ORVReportEditorViewController {
    Q_OBJECT
public:
    explicit ORVHoldingReportViewController(const ORVCAccountingReportDefinitionRef& definition, QObject* parent = nullptr);
    ~ORVHoldingReportViewController() override;

    const QList<ORVHoldingReportAccountContainerSummary::Ref>& accountContainerSummaries() const { return m_accountContainerSummaries; }
    void setAccountContainerSummaries(QList<ORVHoldingReportAccountContainerSummary::Ref> summaries)
    {
        m_accountContainerSummaries = std::move(summaries);
    }
    const QList<ORVHoldingReportSecuritySummary::Ref>& allSecuritySummaries() const { return m_allSecuritySummaries; }
    void setAllSecuritySummaries(QList<ORVHoldingReportSecuritySummary::Ref> summaries) { m_allSecuritySummaries = std::move(summaries); }

private:
    QList<ORVHoldingReportAccountContainerSummary::Ref> m_accountContainerSummaries;
    QList<ORVHoldingReportSecuritySummary::Ref> m_allSecuritySummaries;
};
