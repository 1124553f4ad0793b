#include "BankServices/Catalogue/ORVCBankServicesConnectionData.h"

#include <QVariantList>
#include <QVariantMap>

namespace {

QString connectionDataText(const QVariantMap& data, const QString& key)
{
    return data.value(key).toString().trimmed();
}

QUrl connectionDataURL(const QVariantMap& data, const QString& key)
{
    const QString text = connectionDataText(data, key);
    if (text.isEmpty())
        return {};
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

// A truth value of a document's text (or of a stored bool); none for other texts.
std::optional<bool> connectionDataTruthValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    if (text == u"true" || text == u"yes" || text == u"y" || text == u"1")
        return true;
    if (text == u"false" || text == u"no" || text == u"n" || text == u"0")
        return false;
    return std::nullopt;
}

} // namespace

QString ORVCBankServicesConnectionData::connectionId() const
{
    return connectionDataText(data(), QStringLiteral("connectionId"));
}

QUrl ORVCBankServicesConnectionData::url() const
{
    return connectionDataURL(data(), QStringLiteral("url"));
}

QUrl ORVCBankServicesConnectionData::profileURL() const
{
    return connectionDataURL(data(), QStringLiteral("profileUrl"));
}

QString ORVCBankServicesConnectionData::org() const
{
    return connectionDataText(data(), QStringLiteral("org"));
}

QString ORVCBankServicesConnectionData::fid() const
{
    return connectionDataText(data(), QStringLiteral("fid"));
}

QString ORVCBankServicesConnectionData::brokerId() const
{
    return connectionDataText(data(), QStringLiteral("brokerId"));
}

QString ORVCBankServicesConnectionData::version() const
{
    return connectionDataText(data(), QStringLiteral("version"));
}

ORVCOFXServiceRequestClientRef ORVCBankServicesConnectionData::preferredServiceClient() const
{
    const QString preferred = connectionDataText(data(), QStringLiteral("preferredClient"));
    const QVariant clients = data().value(QStringLiteral("supportedClients"));
    const QVariantList members =
        clients.typeId() == QMetaType::QVariantList ? clients.toList() : (clients.isValid() ? QVariantList{clients} : QVariantList{});
    ORVCOFXServiceRequestClientRef first;
    for (const QVariant& member : members) {
        const QVariantMap client = member.toMap();
        auto identity = ORVCOFXServiceRequestClient::serviceRequestClientWithName(connectionDataText(client, QStringLiteral("name")),
                                                                                  connectionDataText(client, QStringLiteral("appId")),
                                                                                  connectionDataText(client, QStringLiteral("appVersion")));
        if (!identity)
            continue;
        if (!preferred.isEmpty() && identity->name() == preferred)
            return identity;
        if (!first)
            first = std::move(identity);
    }
    return first;
}

std::optional<bool> ORVCBankServicesConnectionData::supportsPayment() const
{
    return connectionDataTruthValue(data().value(QStringLiteral("supportsPayment")));
}

qint32 ORVCBankServicesConnectionData::supportsAccountInfoMessage() const
{
    const std::optional<bool> supports = connectionDataTruthValue(data().value(QStringLiteral("supportsAccountInfoMessage")));
    if (!supports)
        return ORVCBankServicesAccountInfoMessageNotStated;
    return *supports ? ORVCBankServicesAccountInfoMessageSupported : ORVCBankServicesAccountInfoMessageUnsupported;
}

void ORVCBankServicesConnectionData::setSupportsAccountInfoMessage(bool supports)
{
    data().insert(QStringLiteral("supportsAccountInfoMessage"), supports);
}

bool ORVCBankServicesConnectionData::isEqualToConnectionData(const ORVCBankServicesConnectionData& other) const
{
    return profileURL() == other.profileURL() && url() == other.url() && fid() == other.fid() && org() == other.org()
        && brokerId() == other.brokerId();
}
