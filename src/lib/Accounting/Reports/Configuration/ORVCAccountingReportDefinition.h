#pragma once
// The portable description of one saved report: its name, report type, the unique id of the saved
// report it describes (null for a report not saved yet) and its configuration. Configuration type
// "ReportDescription". The configuration is copied on assignment; the getter hands out the stored
// object.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfiguration.h"

class ORV_ACCOUNTING_EXPORT ORVCAccountingReportDefinition : public ORVCAccountingReportConfiguration {
public:
    static QString classConfigurationType() { return QStringLiteral("ReportDescription"); }
    QString configurationType() const override { return classConfigurationType(); }

    ORVCAccountingReportDefinition() = default;
    ORVCAccountingReportDefinition(const QString& reportName, const QString& reportType,
                                   const ORVCAccountingReportConfigurationRef& configuration);

    static std::shared_ptr<ORVCAccountingReportDefinition>
    initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader);
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override;
    ORVCAccountingReportConfigurationRef copyConfiguration() const override { return copy(); }
    std::shared_ptr<ORVCAccountingReportDefinition> copy() const;
    // Same name, type and a copy of the configuration; no unique id, so saving it makes a new report.
    std::shared_ptr<ORVCAccountingReportDefinition> duplicateReportDefinition() const;

    const QString& reportName() const { return m_reportName; }
    void setReportName(const QString& name) { m_reportName = name; }
    const QString& reportType() const { return m_reportType; }
    void setReportType(const QString& type) { m_reportType = type; }
    const QString& reportUniqueID() const { return m_reportUniqueID; }
    void setReportUniqueID(const QString& uniqueID) { m_reportUniqueID = uniqueID; }
    const ORVCAccountingReportConfigurationRef& configuration() const { return m_configuration; }
    void setConfiguration(const ORVCAccountingReportConfigurationRef& configuration);

private:
    QString m_reportName;
    QString m_reportType;
    QString m_reportUniqueID;
    ORVCAccountingReportConfigurationRef m_configuration;
};

using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
