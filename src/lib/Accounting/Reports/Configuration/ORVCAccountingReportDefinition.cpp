/*
 * Reads, writes and copies a report definition through four keys that reading and writing share.
 * Strings pass through two small helpers that keep a null string distinct from an empty one, and
 * the nested configuration is copied whenever it arrives through the setter. The constructor and
 * both copying methods use that setter, so definitions made by them do not share a configuration
 * object.
 */
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"

namespace reportdefinition {

const QString NameKey = QStringLiteral("reportName");
const QString UniqueIDKey = QStringLiteral("reportUniqueID");
const QString TypeKey = QStringLiteral("reportType");
const QString ConfigurationKey = QStringLiteral("configuration");

// The exact type is tested because toString() would also convert other types: a stored number 12
// gives a null string here, not "12".
QString stringValue(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
}

// Tests isNull(), not isEmpty(): a null string becomes an invalid QVariant, while "" is still
// written as a string.
QVariant optionalString(const QString& text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

} // namespace reportdefinition

ORVCAccountingReportDefinition::ORVCAccountingReportDefinition(const QString& reportName, const QString& reportType,
                                                               const ORVCAccountingReportConfigurationRef& configuration)
    : m_reportName(reportName), m_reportType(reportType)
{
    setConfiguration(configuration);
}

// Sets the members directly: the configuration has just been decoded for this object, so the
// setter's copy is not needed.
std::shared_ptr<ORVCAccountingReportDefinition>
ORVCAccountingReportDefinition::initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader)
{
    auto definition = std::make_shared<ORVCAccountingReportDefinition>();
    definition->m_reportName = reportdefinition::stringValue(reader.decodeObjectForKey(reportdefinition::NameKey));
    definition->m_reportUniqueID = reportdefinition::stringValue(reader.decodeObjectForKey(reportdefinition::UniqueIDKey));
    definition->m_reportType = reportdefinition::stringValue(reader.decodeObjectForKey(reportdefinition::TypeKey));
    definition->m_configuration =
        orvcReportConfigurationFromValue<ORVCAccountingReportConfiguration>(reader.decodeObjectForKey(reportdefinition::ConfigurationKey));
    return definition;
}

void ORVCAccountingReportDefinition::encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const
{
    writer.encodeObjectForKey(reportdefinition::optionalString(m_reportName), reportdefinition::NameKey);
    writer.encodeObjectForKey(reportdefinition::optionalString(m_reportUniqueID), reportdefinition::UniqueIDKey);
    writer.encodeObjectForKey(reportdefinition::optionalString(m_reportType), reportdefinition::TypeKey);
    writer.encodeObjectForKey(orvcReportConfigurationValue(m_configuration), reportdefinition::ConfigurationKey);
}

// The virtual copyConfiguration() lets the concrete class make the copy. Null is accepted and
// clears the configuration.
void ORVCAccountingReportDefinition::setConfiguration(const ORVCAccountingReportConfigurationRef& configuration)
{
    m_configuration = configuration ? configuration->copyConfiguration() : nullptr;
}

std::shared_ptr<ORVCAccountingReportDefinition> ORVCAccountingReportDefinition::copy() const
{
    auto definition = std::make_shared<ORVCAccountingReportDefinition>();
    definition->setReportName(m_reportName);
    definition->setReportType(m_reportType);
    definition->setReportUniqueID(m_reportUniqueID);
    definition->setConfiguration(m_configuration);
    return definition;
}

// Differs from copy() only in leaving the unique id null.
std::shared_ptr<ORVCAccountingReportDefinition> ORVCAccountingReportDefinition::duplicateReportDefinition() const
{
    auto definition = std::make_shared<ORVCAccountingReportDefinition>();
    definition->setReportName(m_reportName);
    definition->setReportType(m_reportType);
    definition->setConfiguration(m_configuration);
    return definition;
}
