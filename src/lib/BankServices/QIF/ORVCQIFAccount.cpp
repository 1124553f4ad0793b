#include "BankServices/QIF/ORVCQIFAccount.h"

void ORVCQIFAccount::addTransaction(const ORVCQIFTransactionRef& transaction)
{
    transaction->setUniqueIdentifier(
        m_generator.generateUniqueIdentifierForDate(transaction->date(), transaction->amount(), transaction->payee()));
    m_transactions.append(transaction);
}

const QStringList& ORVCQIFAccount::accountTypeStrings()
{
    static const QStringList strings{QStringLiteral("Bank"),    QStringLiteral("Cash"),   QStringLiteral("CCard"), QStringLiteral("Port"),
                                     QStringLiteral("Mutual"),  QStringLiteral("401(k)"), QStringLiteral("Oth A"), QStringLiteral("Oth L"),
                                     QStringLiteral("Invoice"), QStringLiteral("Tax"),    QStringLiteral("Bill")};
    return strings;
}

ORVCQIFAccountType ORVCQIFAccount::accountTypeForString(const QString& text)
{
    QString wanted = text.trimmed();
    if (wanted.compare(QStringLiteral("Invst"), Qt::CaseInsensitive) == 0)
        wanted = QStringLiteral("Port");
    else if (wanted.compare(QStringLiteral("401(K)/403(B)"), Qt::CaseInsensitive) == 0
             || wanted.compare(QStringLiteral("403(B)"), Qt::CaseInsensitive) == 0)
        wanted = QStringLiteral("401(k)");
    const QStringList& strings = accountTypeStrings();
    for (qsizetype index = 0; index < strings.size(); ++index)
        if (strings.at(index).compare(wanted, Qt::CaseInsensitive) == 0)
            return static_cast<ORVCQIFAccountType>(index + 1);
    return ORVCQIFAccountTypeUnknown;
}

bool ORVCQIFAccount::isInvestmentType(ORVCQIFAccountType type)
{
    return type == ORVCQIFAccountTypePortfolio || type == ORVCQIFAccountTypeMutual || type == ORVCQIFAccountType401k;
}
