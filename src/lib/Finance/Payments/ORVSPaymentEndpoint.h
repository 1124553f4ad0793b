#pragma once
// Where a bill-payment service's OFX server is and how to sign on to it: the institution
// catalogue's connection of the service's OFX source, or, for a service without one, the
// service's own stored URL, ORG and FID. Only a catalogue connection has a profile address, a
// preferred client, an OFX version and a word on whether it supports payments.

#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"
#include "BankServices/OFX/ORVCOFXServiceProfile.h"
#include "BankServices/OFX/ORVCOFXServiceRequestTransformer.h"
#include "Finance/Catalogue/ORVSCatalogueDocuments.h"

#include <QString>
#include <QUrl>

#include <optional>

struct ORVSPaymentEndpoint {
    QUrl url;
    QString org;
    QString fid;
    std::optional<ORVSOFXConnectionInfo> connection;

    static ORVSPaymentEndpoint ofConnection(const ORVSOFXConnectionInfo& connection);
    static ORVSPaymentEndpoint ofService(const ORVCAccountingOFXPaymentService& service);

    bool hasURL() const { return url.isValid() && !url.isEmpty(); }
    // The connection's profile address (empty for a service).
    QUrl profileURL() const { return connection ? connection->profileURL : QUrl(); }
    // A writer for ORG and FID with the credentials; a connection's preferred client and version.
    ORVCOFXServiceRequestTransformerRef makeWriter(ORVCOFXUserCredentialsRef credentials) const;
};

// The bill-payment message set of a profile (kind 8, version 1), or none.
ORVCOFXMessageSetVersionRef orvsBillPaymentMessageSet(const ORVCOFXServiceProfileRef& profile);

// What a profile's bill-payment message set tells a service: the days to withdraw (kept when the
// profile gives none), the default days to pay, whether users may add payees and, when asked,
// the synchronisation mode (0 lite, 1 full; kept when the profile names none).
void orvsApplyBillPaymentMessageSet(ORVCAccountingOFXPaymentService& service, const ORVCOFXMessageSetVersion& messageSet, bool syncMode);
