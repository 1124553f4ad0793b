#pragma once
// The soft check in the words the record layer logs it: "Condition Failed: <condition> <message>",
// for conditions whose logged text is not the C++ expression tested.

#include "Foundation/Diagnostics/ORVFLog.h"

#include <QString>

inline void orvcSyncSoftCheckFailed(const char* condition, const QString& message)
{
    ORVFLogLine(QStringLiteral("Condition Failed: %1 %2").arg(QString::fromUtf8(condition), message));
}
