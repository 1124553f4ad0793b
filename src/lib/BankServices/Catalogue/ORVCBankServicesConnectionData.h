#pragma once
// A catalogue connection document: how to reach one institution's OFX server (its address, the
// address of its profile, ORG, FID, broker id, OFX version), the client identity it prefers and
// what it says it supports.

#include "BankServices/OFX/ORVCOFXServiceRequestClient.h"
#include "BankServices/ORVBankServicesExport.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseObject.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

// What a connection document says about account-information messages.
enum ORVCBankServicesAccountInfoMessageSupport : qint32 {
    ORVCBankServicesAccountInfoMessageNotStated = 0,
    ORVCBankServicesAccountInfoMessageUnsupported = 1,
    ORVCBankServicesAccountInfoMessageSupported = 2,
};

class ORV_BANK_SERVICES_EXPORT ORVCBankServicesConnectionData : public ORVCServiceResponseObject {
public:
    QString connectionId() const;
    // The OFX server; empty when the document names none or no valid address.
    QUrl url() const;
    // Where the server's profile is read; may be empty.
    QUrl profileURL() const;
    QString org() const;
    QString fid() const;
    QString brokerId() const;
    // The OFX version text of the server ("102", "211", ...).
    QString version() const;
    // The supported client named by "preferred-client", else the first supported client, made
    // by the OFX client's identity maker; none when no client has an APPID.
    ORVCOFXServiceRequestClientRef preferredServiceClient() const;
    // "supports-payment" read as a truth value (true/false, yes/no, y/n, 1/0 in any case);
    // absent when the document does not say or says something else.
    std::optional<bool> supportsPayment() const;
    // ORVCBankServicesAccountInfoMessageSupport: 0 not stated, 1 no, 2 yes.
    qint32 supportsAccountInfoMessage() const;
    // Stored as a truth value, so that it reads back as 1 or 2.
    void setSupportsAccountInfoMessage(bool supports);

    // Two connections are the same server when profile URL, URL, FID, ORG and broker id agree;
    // the other fields do not count.
    bool isEqualToConnectionData(const ORVCBankServicesConnectionData& other) const;
    bool operator==(const ORVCBankServicesConnectionData& other) const { return isEqualToConnectionData(other); }

    QString className() const override { return QStringLiteral("ORVCBankServicesConnectionData"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override { return std::make_shared<ORVCBankServicesConnectionData>(); }
};

using ORVCBankServicesConnectionDataRef = std::shared_ptr<ORVCBankServicesConnectionData>;
