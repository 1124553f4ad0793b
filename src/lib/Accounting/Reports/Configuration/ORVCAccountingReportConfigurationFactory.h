#pragma once
// The registry of configuration classes by configuration type, and the door to one coding pass.
//
// The shared factory is made once per process (safely, also when first used from several
// threads) with the fixed list of the system's configuration classes; afterwards it is only read.
// Encoding and decoding never throw and never report to the caller beyond a null answer: input
// that cannot be read decodes to nothing and is logged.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfiguration.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <shared_mutex>

class ORV_ACCOUNTING_EXPORT ORVCAccountingReportConfigurationFactory {
public:
    // Makes a configuration of one class from the reader's current frame; null when it cannot.
    using Maker = std::function<ORVCAccountingReportConfigurationRef(ORVCAccountingReportConfigurationReader&)>;

    // A factory holding every configuration class of the system.
    ORVCAccountingReportConfigurationFactory();
    ORVCAccountingReportConfigurationFactory(const ORVCAccountingReportConfigurationFactory&) = delete;
    ORVCAccountingReportConfigurationFactory& operator=(const ORVCAccountingReportConfigurationFactory&) = delete;

    static ORVCAccountingReportConfigurationFactory& sharedFactory();

    // Enters the class under the type, replacing an earlier entry of that type.
    void registerReportConfigurationClass(const Maker& maker, const QString& configurationType);
    template <typename T>
    void registerReportConfigurationClass()
    {
        registerReportConfigurationClass(
            [](ORVCAccountingReportConfigurationReader& reader) -> ORVCAccountingReportConfigurationRef {
                return T::initWithReportConfigurationReader(reader);
            },
            T::classConfigurationType());
    }
    // The maker registered for the type; empty when none is.
    Maker classForReportConfigurationType(const QString& configurationType) const;
    QStringList registeredConfigurationTypes() const;

    // The encoded property-list value of the object; invalid when it has no encoded form.
    QVariant propertyListDataForRootObject(const QVariant& rootObject) const;
    // The decoded object; invalid when nothing can be read (the reason is logged and, when asked,
    // handed out: malformed input, too deep a nesting, or a strict reader's refusal).
    QVariant rootObjectForPropertyListData(const QVariant& propertyList, orv::Error* error = nullptr) const;

    // Shortcuts for a configuration root.
    QVariant propertyListForConfiguration(const ORVCAccountingReportConfigurationRef& configuration) const;
    ORVCAccountingReportConfigurationRef configurationForPropertyList(const QVariant& propertyList, orv::Error* error = nullptr) const;

private:
    mutable std::shared_mutex m_mutex;
    QHash<QString, Maker> m_classRegistry;
};

// Registers the system's configuration classes (the one list of them).
void orvcRegisterReportConfigurationClasses(ORVCAccountingReportConfigurationFactory& factory);
