#include "BankServices/Catalogue/ORVCBankServicesSiteData.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "platform/KeyValueCoding.h"

#include <QVariantList>

namespace {

QString siteDataText(const QVariantMap& data, const QString& key)
{
    return data.value(key).toString().trimmed();
}

// The objects of a list entry of the parser (a lone member may come unwrapped) that are of the
// class asked for.
template <typename Object>
QList<std::shared_ptr<Object>> siteDataObjects(const QVariantMap& data, const QString& key)
{
    const QVariant value = data.value(key);
    const QVariantList members =
        value.typeId() == QMetaType::QVariantList ? value.toList() : (value.isValid() ? QVariantList{value} : QVariantList{});
    QList<std::shared_ptr<Object>> objects;
    for (const QVariant& member : members) {
        if (auto object = std::dynamic_pointer_cast<Object>(orv::objectFromVariant(member)))
            objects.append(std::move(object));
    }
    return objects;
}

} // namespace

QString ORVCBankServicesProviderData::type() const
{
    QString text = siteDataText(data(), QStringLiteral("type"));
    if (text.isEmpty())
        text = siteDataText(data(), QStringLiteral("name"));
    for (const QString& provider :
         {ORVCBankServicesOFXProvider, ORVCBankServicesDirectAccessProvider, ORVCBankServicesWebDownloadProvider}) {
        if (text.compare(provider, Qt::CaseInsensitive) == 0)
            return provider;
    }
    return text;
}

QList<std::shared_ptr<ORVCBankServicesSourceData>> ORVCBankServicesProviderData::sources() const
{
    return siteDataObjects<ORVCBankServicesSourceData>(data(), QStringLiteral("sources"));
}

QString ORVCBankServicesSiteData::siteId() const
{
    return siteDataText(data(), QStringLiteral("siteId"));
}

QString ORVCBankServicesSiteData::name() const
{
    return siteDataText(data(), QStringLiteral("name"));
}

QList<std::shared_ptr<ORVCBankServicesProviderData>> ORVCBankServicesSiteData::providers() const
{
    return siteDataObjects<ORVCBankServicesProviderData>(data(), QStringLiteral("providers"));
}
