#pragma once
// What a report page's layout reads of the shown report definition: the definition behind
// key-value access, as the root primitive's represented object. It answers "reportName",
// "reportType" and "reportUniqueID"; "name" and "amount" answer nothing (rows of other tables
// bind those keys and must not find a report's values through a shared binding), and so does any
// other key, without a log.
#include "platform/KeyValueCoding.h"

#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"

class ORVReportDefinitionValue : public orv::KeyValueCoding {
public:
    explicit ORVReportDefinitionValue(ORVCAccountingReportDefinitionRef definition) : m_definition(std::move(definition)) {}
    // The value for the layout; an invalid value for no definition.
    static QVariant variantForDefinition(const ORVCAccountingReportDefinitionRef& definition);

    const ORVCAccountingReportDefinitionRef& definition() const { return m_definition; }
    QString className() const override { return QStringLiteral("ORVCAccountingReportDefinition"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }

private:
    ORVCAccountingReportDefinitionRef m_definition;
};
