/*
 * Turns an institution's connection data into a plain value and decides when two such values mean
 * the same server. Fetching builds the catalogue request from the connection id and base location,
 * runs it and converts the result, so a caller gets either a filled value or none.
 */
#include "Finance/Catalogue/ORVSCatalogueDocuments.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogRequest.h"

ORVSOFXConnectionInfo ORVSOFXConnectionInfo::withConnectionData(const ORVCBankServicesConnectionData& data)
{
    ORVSOFXConnectionInfo info;
    info.connectionId = data.connectionId();
    info.url = data.url();
    info.profileURL = data.profileURL();
    info.org = data.org();
    info.fid = data.fid();
    info.brokerId = data.brokerId();
    info.version = data.version();
    info.preferredServiceClient = data.preferredServiceClient();
    info.supportsPayment = data.supportsPayment();
    info.supportsAccountInfoMessage = data.supportsAccountInfoMessage();
    return info;
}

bool ORVSOFXConnectionInfo::isSameServerAs(const ORVSOFXConnectionInfo& other) const
{
    // The connection id and version take no part, so two documents with different ids but the same
    // addresses and identifiers match. A null and an empty string compare equal here.
    return profileURL == other.profileURL && url == other.url && fid == other.fid && org == other.org && brokerId == other.brokerId;
}

std::optional<ORVSOFXConnectionInfo> orvsFetchConnectionInfo(const QString& connectionId, const QUrl& base, orv::Error* error)
{
    const orv::URLRequest request = ORVCBankServicesCatalogRequest::connectionDataRequestWithId(connectionId, base);
    const ORVCBankServicesConnectionDataRef data = ORVCBankServicesCatalogRequest::fetchCatalogDataWithRequest(request, error);
    if (!data)
        return std::nullopt;
    return ORVSOFXConnectionInfo::withConnectionData(*data);
}
