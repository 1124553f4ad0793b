#pragma once
// Web items: the displayable items of web pages (type "ORVURLRequest"). Only http and https URLs
// make items; home sites arrive from catalogues, imports and sync, so any other scheme (a script,
// a local file) makes no item at all.
#include "SourceList/Public/ORVDisplayableItem.h"

#include <QUrl>

inline const QString ORVWebItemType = QStringLiteral("ORVURLRequest");
inline const QString ORVWebItemURLKey = QStringLiteral("ORVWebItemURLKey");
inline const QString ORVWebItemHomeSiteURLKey = QStringLiteral("ORVWebItemHomeSiteURLKey");

namespace ORVWebItem {

// The URL with its path's "." and ".." segments resolved and its scheme and host in lower case.
QUrl standardizedURL(const QUrl& url);
// Whether the URL may become a web item (absolute http or https with a host).
bool isWebURL(const QUrl& url);

// The item: identifier the standardised URL; "ORVWebItemURLKey" the standardised URL when a home
// site is given, the URL as given otherwise; "ORVWebItemHomeSiteURLKey" the standardised home
// site when one is given. None for a URL that is no web URL; a home site that is no web URL is
// left out.
std::optional<ORVDisplayableItem> makeDisplayableItemForURL(const QUrl& url, const QUrl& homeSiteURL = QUrl());

// "ORVWebItemURLKey", else the identifier; an empty URL when neither is there.
QUrl URL(const ORVDisplayableItem& item);
// "ORVWebItemHomeSiteURLKey"; an empty URL when missing.
QUrl homeSiteURL(const ORVDisplayableItem& item);

} // namespace ORVWebItem
