#include "BankServices/QIF/ORVCQIFSecurity.h"

const QStringList& ORVCQIFSecurity::securityTypeStrings()
{
    static const QStringList strings{QStringLiteral("Stock"),
                                     QStringLiteral("CD"),
                                     QStringLiteral("Bond"),
                                     QStringLiteral("Mutual Fund"),
                                     QStringLiteral("Emp. Stock Opt."),
                                     QStringLiteral("Option"),
                                     QStringLiteral("ESPP"),
                                     QStringLiteral("Market Index"),
                                     QStringLiteral("Other"),
                                     QStringLiteral("US Savings Bond"),
                                     QStringLiteral("ETF"),
                                     QStringLiteral("Money Market Fund"),
                                     QStringLiteral("Commodity"),
                                     QStringLiteral("Precious Metal")};
    return strings;
}

ORVCQIFSecurityType ORVCQIFSecurity::securityTypeForString(const QString& text)
{
    const QString wanted = text.trimmed();
    const QStringList& strings = securityTypeStrings();
    for (qsizetype index = 0; index < strings.size(); ++index)
        if (strings.at(index).compare(wanted, Qt::CaseInsensitive) == 0)
            return static_cast<ORVCQIFSecurityType>(index + 1);
    return ORVCQIFSecurityTypeNone;
}
