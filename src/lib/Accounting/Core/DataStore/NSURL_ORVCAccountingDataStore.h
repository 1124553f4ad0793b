#pragma once
// Places for items that are being replaced: for a URL P/L, the URL P/<name>/L. Without a name,
// the name is "<L>.temp".

#include <QString>
#include <QUrl>

#include <optional>

QUrl orvcItemReplacementURLWithParentName(const QUrl& url, const std::optional<QString>& name = std::nullopt);
