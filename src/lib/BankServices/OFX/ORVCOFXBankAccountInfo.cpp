#include "BankServices/OFX/ORVCOFXBankAccountInfo.h"

#include "BankServices/OFX/ORVCOFXCodes.h"

bool ORVCOFXBankAccountInfo::bankAccountTypeSupportsPayment(qint32 type)
{
    return type == ORVCOFXBankAccountTypeChecking || type == ORVCOFXBankAccountTypeSavings || type == ORVCOFXBankAccountTypeMoneyMarket;
}

qint32 ORVCOFXBankAccountInfo::bankAccountTypeFromString(const QString& text)
{
    return ORVCOFXCodes::bankAccountType(text);
}
