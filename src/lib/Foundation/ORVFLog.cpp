/*
 * Writes a line through qInfo(), with noquote() keeping quotes and escapes out.
 */
#include "Foundation/ORVFLog.h"

#include <QDebug>

void ORVFLogLine(const QString& line)
{
    qInfo().noquote() << line;
}
