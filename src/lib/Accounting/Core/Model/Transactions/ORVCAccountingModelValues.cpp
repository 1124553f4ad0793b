#include "Accounting/Core/Model/Transactions/ORVCAccountingModelValues.h"

#include "Foundation/Diagnostics/ORVFLog.h"

void orvcSoftCheck(bool holds, const char* condition, const QString& message)
{
    if (!holds)
        ORVFLogLine(QStringLiteral("Condition Failed: %1 %2").arg(QString::fromUtf8(condition), message));
}
