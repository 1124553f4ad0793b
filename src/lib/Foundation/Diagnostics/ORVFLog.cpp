/*
 * Logs lines at info level, without added quotation marks, under orvFoundationLog.
 */
#include "Foundation/Diagnostics/ORVFLog.h"

#include "Foundation/Diagnostics/ORVFLogCategory.h"

#include <QDebug>

void ORVFLogLine(const QString& line)
{
    qCInfo(orvFoundationLog).noquote() << line;
}
