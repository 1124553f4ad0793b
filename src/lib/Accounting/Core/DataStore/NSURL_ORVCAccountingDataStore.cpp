/*
 * Builds the replacement place from the URL's path: /a/Books becomes /a/Books.temp/Books. Cleaning
 * the path first drops a trailing slash, which would leave the file name empty.
 */
#include "Accounting/Core/DataStore/NSURL_ORVCAccountingDataStore.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStorePaths.h"

#include <QFileInfo>

QUrl orvcItemReplacementURLWithParentName(const QUrl& url, const std::optional<QString>& name)
{
    const QString last = QFileInfo(QDir::cleanPath(orvcPath(url))).fileName();
    const QString parentName = name ? *name : QStringLiteral("%1.temp").arg(last);
    return orvcChildURL(orvcChildURL(orvcParentURL(url), parentName), last);
}
