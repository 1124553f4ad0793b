#pragma once
// The service operations' plain value of an institution's OFX connection document, made from
// the connection data that the bank-service catalogue requests read, so that operations and
// their writers carry a copy that no one else changes.

#include "BankServices/Catalogue/ORVCBankServicesConnectionData.h"
#include "BankServices/OFX/ORVCOFXServiceRequestClient.h"
#include "Finance/ORVFinanceExport.h"
#include "platform/Error.h"

#include <QString>
#include <QUrl>

#include <optional>

// An institution's OFX connection document.
struct ORV_FINANCE_EXPORT ORVSOFXConnectionInfo {
    QString connectionId;
    QUrl url; // the OFX server
    QUrl profileURL; // where the server's profile is read; may be empty
    QString org;
    QString fid;
    QString brokerId;
    QString version; // the OFX version of the server ("102", "211", ...)
    // The client the document prefers, else its first supported client; may be none.
    ORVCOFXServiceRequestClientRef preferredServiceClient;
    std::optional<bool> supportsPayment;
    // 0 not stated, 1 no, 2 yes.
    qint32 supportsAccountInfoMessage = 0;

    // The values of a connection document.
    static ORVSOFXConnectionInfo withConnectionData(const ORVCBankServicesConnectionData& data);

    void setSupportsAccountInfoMessage(bool supports) { supportsAccountInfoMessage = supports ? 2 : 1; }
    // Two connections are the same server when profile URL, URL, FID, ORG and broker id agree.
    bool isSameServerAs(const ORVSOFXConnectionInfo& other) const;
};

// The connection document below the base location (ORVCBankServicesCatalogRequest's request and
// fetch), or none with the error.
ORV_FINANCE_TESTS_EXPORT std::optional<ORVSOFXConnectionInfo> orvsFetchConnectionInfo(const QString& connectionId, const QUrl& base,
                                                                                      orv::Error* error);
