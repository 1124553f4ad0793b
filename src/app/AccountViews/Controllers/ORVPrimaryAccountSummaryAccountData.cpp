/*
 * Sends change notices for the summary's keys in one batch, each will-change before the first
 * did-change, and lists the keys whose value has text, both in the order summaryKeys() gives.
 */
#include "AccountViews/Controllers/ORVPrimaryAccountSummaryAccountData.h"

void ORVPrimaryAccountSummaryAccountData::announce()
{
    for (const QString& key : summaryKeys())
        willChangeValueForKey(key);
    for (const QString& key : summaryKeys())
        didChangeValueForKey(key);
}

QStringList ORVPrimaryAccountSummaryAccountData::snapshotLines() const
{
    QStringList lines;
    for (const QString& key : summaryKeys()) {
        const QString text = valueForKey(key).toString();
        if (!text.isEmpty())
            lines.append(QStringLiteral("%1: %2").arg(key, QString(text).replace(QChar(QChar::LineSeparator), QStringLiteral(" | "))));
    }
    return lines;
}
