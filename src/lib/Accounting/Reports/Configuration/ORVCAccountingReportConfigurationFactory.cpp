/*
 * Looks up makers by configuration type and runs a coding pass for each conversion. Each
 * conversion makes its own read-writer that refers back to this factory, so frames and failures do
 * not carry over from one call to the next. What the calls share is the registry, which a
 * reader-writer lock guards. Writing takes the type string from the object, reading finds the
 * maker by that string, so a type has to be registered before its data can be read back.
 */
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"

#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationReadWriter.h"
#include "Foundation/Diagnostics/ORVFLog.h"

#include <mutex>

ORVCAccountingReportConfiguration::~ORVCAccountingReportConfiguration() = default;
ORVCAccountingReportConfigurationWriter::~ORVCAccountingReportConfigurationWriter() = default;
ORVCAccountingReportConfigurationReader::~ORVCAccountingReportConfigurationReader() = default;

// The copy holds just what the object writes and its maker reads back. An object whose type has no
// maker gives null.
ORVCAccountingReportConfigurationRef ORVCAccountingReportConfiguration::copyConfiguration() const
{
    const auto& factory = ORVCAccountingReportConfigurationFactory::sharedFactory();
    ORVCAccountingReportConfigurationReadWriter writer(factory);
    const QVariant form = writer.encodeReportConfiguration(*this);
    return factory.configurationForPropertyList(form);
}

ORVCAccountingReportConfigurationFactory::ORVCAccountingReportConfigurationFactory()
{
    orvcRegisterReportConfigurationClasses(*this);
}

ORVCAccountingReportConfigurationFactory& ORVCAccountingReportConfigurationFactory::sharedFactory()
{
    // Made once; a function-local static is initialised exactly once, also under concurrent first use.
    static ORVCAccountingReportConfigurationFactory factory;
    return factory;
}

void ORVCAccountingReportConfigurationFactory::registerReportConfigurationClass(const Maker& maker, const QString& configurationType)
{
    const std::unique_lock lock(m_mutex);
    if (maker)
        m_classRegistry.insert(configurationType, maker);
    else
        m_classRegistry.remove(configurationType);
}

ORVCAccountingReportConfigurationFactory::Maker
ORVCAccountingReportConfigurationFactory::classForReportConfigurationType(const QString& configurationType) const
{
    // The maker is returned as a copy, so the lock is gone before it runs. A maker that decodes
    // nested configurations comes back here on the same thread.
    const std::shared_lock lock(m_mutex);
    return m_classRegistry.value(configurationType);
}

QStringList ORVCAccountingReportConfigurationFactory::registeredConfigurationTypes() const
{
    const std::shared_lock lock(m_mutex);
    QStringList types = m_classRegistry.keys();
    // QHash gives its keys in no fixed order; sorting makes the answer repeatable.
    types.sort();
    return types;
}

QVariant ORVCAccountingReportConfigurationFactory::propertyListDataForRootObject(const QVariant& rootObject) const
{
    ORVCAccountingReportConfigurationReadWriter writer(*this);
    return writer.encodeObject(rootObject);
}

QVariant ORVCAccountingReportConfigurationFactory::rootObjectForPropertyListData(const QVariant& propertyList, orv::Error* error) const
{
    ORVCAccountingReportConfigurationReadWriter reader(*this);
    const QVariant root = reader.decodeObject(propertyList);
    // A type without a maker is logged by the pass but is no failure: the root is then invalid and
    // error stays untouched.
    if (reader.hasFailed()) {
        ORVFLog("Report configuration could not be read: %1", reader.failure().debugDescription());
        orv::setError(error, reader.failure());
        return {};
    }
    return root;
}

QVariant
ORVCAccountingReportConfigurationFactory::propertyListForConfiguration(const ORVCAccountingReportConfigurationRef& configuration) const
{
    return configuration ? propertyListDataForRootObject(QVariant::fromValue(configuration)) : QVariant();
}

ORVCAccountingReportConfigurationRef ORVCAccountingReportConfigurationFactory::configurationForPropertyList(const QVariant& propertyList,
                                                                                                            orv::Error* error) const
{
    const QVariant root = rootObjectForPropertyListData(propertyList, error);
    // A list, a plain map or a number is a readable root too, but gives null here.
    if (root.metaType() != QMetaType::fromType<ORVCAccountingReportConfigurationRef>())
        return nullptr;
    return root.value<ORVCAccountingReportConfigurationRef>();
}
