/*
 * Gives a layout keyed access to three values of a report definition; without a definition, both
 * the wrapping and the lookup answer an invalid QVariant.
 */
#include "Reports/Public/ORVReportDefinitionValue.h"

QVariant ORVReportDefinitionValue::variantForDefinition(const ORVCAccountingReportDefinitionRef& definition)
{
    if (!definition)
        return {};
    return orv::variantFromObject(std::make_shared<ORVReportDefinitionValue>(definition));
}

QVariant ORVReportDefinitionValue::valueForKey(const QString& key) const
{
    if (!m_definition)
        return {};
    if (key == QLatin1String("reportName"))
        return m_definition->reportName();
    if (key == QLatin1String("reportType"))
        return m_definition->reportType();
    // A null identifier is answered as an invalid value, so a binding finds nothing there.
    if (key == QLatin1String("reportUniqueID"))
        return m_definition->reportUniqueID().isNull() ? QVariant() : QVariant(m_definition->reportUniqueID());
    return {};
}
