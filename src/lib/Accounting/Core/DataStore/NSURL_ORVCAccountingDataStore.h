#pragma once
// Places for items that are being replaced: for a URL P/L, the URL P/<name>/L. Without a name,
// the name is "<L>.temp".

#include "Accounting/ORVAccountingExport.h"

#include <QString>
#include <QUrl>

#include <optional>

ORV_ACCOUNTING_TESTS_EXPORT QUrl orvcItemReplacementURLWithParentName(const QUrl& url, const std::optional<QString>& name = std::nullopt);
