#include "Settings/Public/ORVCAccountingAccountBase_Display.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"

QString fullyQualifiedDisplayName(const ORVCAccountingAccountBase& account)
{
    if (account.accountKind() == ORVCAccountKindBalanceSheet)
        return QString(QChar(0x2022)) + account.name();
    return account.fullName();
}

QStringList fullyQualifiedDisplayNameKeyPaths()
{
    return {QStringLiteral("name"), QStringLiteral("fullName"), QStringLiteral("accountClass")};
}
