#include "BankServices/Catalogue/ORVCBankServicesCatalogRequest.h"

#include "BankServices/Catalogue/ORVCBankServicesSourceData.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseClassRegistry.h"

#include <mutex>

ORVCServiceResponseSchema ORVCBankServicesCatalogRequest::catalogRequestSchema()
{
    const QString array = QStringLiteral("NSMutableArray");
    return {{QStringLiteral("site-info"), QStringLiteral("ORVCBankServicesSiteData")},
            {QStringLiteral("site-info/providers"), array},
            {QStringLiteral("site-info/providers/provider"), QStringLiteral("ORVCBankServicesProviderData")},
            {QStringLiteral("site-info/providers/provider/sources"), array},
            {QStringLiteral("site-info/providers/provider/sources/source"), QStringLiteral("ORVCBankServicesSourceData")},
            {QStringLiteral("connection-info"), QStringLiteral("ORVCBankServicesConnectionData")},
            {QStringLiteral("connection-info/supported-clients"), array},
            {QStringLiteral("connection-info/supported-clients/client"), QStringLiteral("NSMutableDictionary")}};
}

std::unique_ptr<ORVCServiceResponseParser> ORVCBankServicesCatalogRequest::catalogRequestParser()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ORVCServiceResponseClassRegistry::registerObjectClass(QStringLiteral("ORVCBankServicesSiteData"),
                                                              [] { return std::make_shared<ORVCBankServicesSiteData>(); });
        ORVCServiceResponseClassRegistry::registerObjectClass(QStringLiteral("ORVCBankServicesProviderData"),
                                                              [] { return std::make_shared<ORVCBankServicesProviderData>(); });
        ORVCServiceResponseClassRegistry::registerObjectClass(QStringLiteral("ORVCBankServicesSourceData"),
                                                              [] { return std::make_shared<ORVCBankServicesSourceData>(); });
        ORVCServiceResponseClassRegistry::registerObjectClass(QStringLiteral("ORVCBankServicesConnectionData"),
                                                              [] { return std::make_shared<ORVCBankServicesConnectionData>(); });
    });
    return std::make_unique<ORVCServiceResponseParser>(catalogRequestSchema());
}
