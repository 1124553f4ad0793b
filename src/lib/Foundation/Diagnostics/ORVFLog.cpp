#include "Foundation/Diagnostics/ORVFLog.h"

#include <QDebug>

void ORVFLogLine(const QString& line)
{
    qInfo().noquote() << line;
}
