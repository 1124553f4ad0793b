#pragma once
// The base of the library's data-store extensions that keep their model in an SQLite store of
// their own: what every one of them did alike. The constructor registers the extension's entity
// classes (so the model binds them when it first loads; a registration must be safe to run again,
// as every extension object runs it), and each accounting context gets one context extension
// made by the given maker (none without one). The identity of the extension (model, version,
// store file, configuration, bundle) and its migrations stay with the subclass.

#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreExtension.h"
#include "Accounting/ORVAccountingExport.h"

#include <memory>

class ORV_ACCOUNTING_EXPORT ORVCAccountingModelExtension : public ORVCAccountingDataStoreExtension {
public:
    using EntityClassRegistration = void (*)();
    using ContextExtensionMaker =
        ORVCAccountingContextExtensionRef (*)(std::shared_ptr<ORVCAccountingDataStoreExtension> dataStoreExtension);

    ORVCAccountingModelExtension(const QString& extensionIdentifier, EntityClassRegistration registerEntityClasses,
                                 ContextExtensionMaker makeContextExtension);

    QString storeType() const override;
    void addContextExtenstionToAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) override;

    // The maker of a context extension class constructed from its data-store extension.
    template <typename ContextExtension>
    static ORVCAccountingContextExtensionRef contextExtensionOf(std::shared_ptr<ORVCAccountingDataStoreExtension> dataStoreExtension)
    {
        return std::make_shared<ContextExtension>(std::move(dataStoreExtension));
    }

private:
    const ContextExtensionMaker m_makeContextExtension;
};
