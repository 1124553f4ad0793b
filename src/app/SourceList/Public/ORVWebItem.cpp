#include "SourceList/Public/ORVWebItem.h"

namespace ORVWebItem {

QUrl standardizedURL(const QUrl& url)
{
    return url.adjusted(QUrl::NormalizePathSegments);
}

bool isWebURL(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

std::optional<ORVDisplayableItem> makeDisplayableItemForURL(const QUrl& url, const QUrl& homeSiteURL)
{
    if (!isWebURL(url))
        return std::nullopt;
    const QString standardized = standardizedURL(url).toString(QUrl::FullyEncoded);
    QVariantMap properties;
    if (isWebURL(homeSiteURL)) {
        properties.insert(ORVWebItemURLKey, standardized);
        properties.insert(ORVWebItemHomeSiteURLKey, standardizedURL(homeSiteURL).toString(QUrl::FullyEncoded));
    } else {
        properties.insert(ORVWebItemURLKey, url.toString(QUrl::FullyEncoded));
    }
    return ORVDisplayableItem(ORVWebItemType, standardized, properties);
}

QUrl URL(const ORVDisplayableItem& item)
{
    const QVariant stored = item.property(ORVWebItemURLKey);
    if (stored.isValid())
        return QUrl(stored.toString());
    return item.identifier().isNull() ? QUrl() : QUrl(item.identifier());
}

QUrl homeSiteURL(const ORVDisplayableItem& item)
{
    const QVariant stored = item.property(ORVWebItemHomeSiteURLKey);
    return stored.isValid() ? QUrl(stored.toString()) : QUrl();
}

} // namespace ORVWebItem
