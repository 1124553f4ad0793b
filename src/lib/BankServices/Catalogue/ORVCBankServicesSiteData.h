#pragma once
// A catalogue site document: the site's id and name and the providers that serve it, each with
// the sources (one per account kind) it offers and the connection document of each source.

#include "BankServices/Catalogue/ORVCBankServicesSourceData.h"
#include "BankServices/ORVBankServicesExport.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseObject.h"

#include <QList>
#include <QString>

#include <memory>

class ORV_BANK_SERVICES_EXPORT ORVCBankServicesProviderData : public ORVCServiceResponseObject {
public:
    // The provider's kind: the exported provider constant ("OFX", "DIRECTACCESS", "WEBDOWNLOAD")
    // that equals the "type" text ignoring case, else that text as it is. A provider without a
    // type names its kind in "name".
    QString type() const;
    // The provider's sources in document order.
    QList<std::shared_ptr<ORVCBankServicesSourceData>> sources() const;

    QString className() const override { return QStringLiteral("ORVCBankServicesProviderData"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override { return std::make_shared<ORVCBankServicesProviderData>(); }
};

class ORV_BANK_SERVICES_EXPORT ORVCBankServicesSiteData : public ORVCServiceResponseObject {
public:
    QString siteId() const;
    QString name() const;
    // The site's providers in document order.
    QList<std::shared_ptr<ORVCBankServicesProviderData>> providers() const;

    QString className() const override { return QStringLiteral("ORVCBankServicesSiteData"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override { return std::make_shared<ORVCBankServicesSiteData>(); }
};

using ORVCBankServicesSiteDataRef = std::shared_ptr<ORVCBankServicesSiteData>;
