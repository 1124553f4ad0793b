#include "BankServices/QIF/ORVCQIFTransaction.h"

ORVCQIFTransactionStatus ORVCQIFTransaction::statusForString(const QString& text)
{
    const QString status = text.trimmed().toUpper();
    if (status == QLatin1String("C") || status == QLatin1String("*"))
        return ORVCQIFTransactionStatusCleared;
    if (status == QLatin1String("R") || status == QLatin1String("X"))
        return ORVCQIFTransactionStatusReconciled;
    return ORVCQIFTransactionStatusNone;
}
