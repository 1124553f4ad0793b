/*
 * Turns web addresses into displayable items and reads the addresses back out of them.
 * makeDisplayableItemForURL first checks the scheme and host, then uses the standardized address
 * as identifier, so paths such as "/x/../y" and "/y" on one host give the same identifier. URL and
 * homeSiteURL read the stored properties.
 */
#include "SourceList/Public/ORVWebItem.h"

namespace {

// "/a/b" becomes "/a", and "/a" becomes empty. An empty output stays empty, so surplus ".."
// segments cannot climb above the root.
void ORVWebItemDropLastSegment(QString& output)
{
    const qsizetype cut = output.lastIndexOf(QLatin1Char('/'));
    output.truncate(cut < 0 ? 0 : cut);
}

// The path with its "." and ".." segments resolved (RFC 3986, section 5.2.4).
QString ORVWebItemRemoveDotSegments(QString input)
{
    QString output;
    // Each pass shortens the input, so the loop ends. For "/a/b/../c", "/a" and "/b" move to the
    // output, "/../c" becomes "/c" and drops "/b", and the result is "/a/c".
    while (!input.isEmpty()) {
        if (input.startsWith(QLatin1String("../"))) {
            input.remove(0, 3);
        } else if (input.startsWith(QLatin1String("./"))) {
            input.remove(0, 2);
        } else if (input.startsWith(QLatin1String("/./"))) {
            input.replace(0, 3, QStringLiteral("/"));
        } else if (input == QLatin1String("/.")) {
            input = QStringLiteral("/");
        } else if (input.startsWith(QLatin1String("/../"))) {
            input.replace(0, 4, QStringLiteral("/"));
            ORVWebItemDropLastSegment(output);
        } else if (input == QLatin1String("/..")) {
            input = QStringLiteral("/");
            ORVWebItemDropLastSegment(output);
        } else if (input == QLatin1String(".") || input == QLatin1String("..")) {
            input.clear();
        } else {
            // The search starts after a leading slash; otherwise it would find that slash at 0 and
            // nothing would move.
            const qsizetype start = input.startsWith(QLatin1Char('/')) ? 1 : 0;
            qsizetype next = input.indexOf(QLatin1Char('/'), start);
            if (next < 0)
                next = input.size();
            output += input.left(next);
            input.remove(0, next);
        }
    }
    return output;
}

} // namespace

namespace ORVWebItem {

QUrl standardizedURL(const QUrl& url)
{
    QUrl standardized = url;
    // The path is handled in encoded form so that "%2F" is not taken for a separator. Tolerant
    // mode keeps such escapes, where the default decoded mode would encode the percent sign again.
    standardized.setPath(ORVWebItemRemoveDotSegments(url.path(QUrl::FullyEncoded)), QUrl::TolerantMode);
    return standardized;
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
    // An unusable home site counts as none: the address is then stored as given, while the
    // identifier is still the standardized one.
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
