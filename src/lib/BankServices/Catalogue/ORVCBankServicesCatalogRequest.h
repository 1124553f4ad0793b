#pragma once
// The catalogue's per-site and per-connection XML documents and the response objects their
// schema makes: a site's providers with their sources, and a connection's supported clients.

#include "ServiceAccount/ServiceResponse/ORVCServiceResponseObject.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseParser.h"

class ORVCBankServicesSiteData : public ORVCServiceResponseObject {
public:
    QString className() const override { return QStringLiteral("ORVCBankServicesSiteData"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override { return std::make_shared<ORVCBankServicesSiteData>(); }
};

class ORVCBankServicesProviderData : public ORVCServiceResponseObject {
public:
    QString className() const override { return QStringLiteral("ORVCBankServicesProviderData"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override { return std::make_shared<ORVCBankServicesProviderData>(); }
};

class ORVCBankServicesConnectionData : public ORVCServiceResponseObject {
public:
    QString className() const override { return QStringLiteral("ORVCBankServicesConnectionData"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override { return std::make_shared<ORVCBankServicesConnectionData>(); }
};

class ORVCBankServicesCatalogRequest {
public:
    static ORVCServiceResponseSchema catalogRequestSchema();
    // A parser holding that schema, its classes registered.
    static std::unique_ptr<ORVCServiceResponseParser> catalogRequestParser();
};
