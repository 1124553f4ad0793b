#include "BankServices/QIF/ORVCQIFBankTransaction.h"

const QStringList& ORVCQIFBankTransaction::bankTransactionTypeStrings()
{
    static const QStringList strings{QStringLiteral("DEP"), QStringLiteral("WIDTH"), QStringLiteral("TXFR"),
                                     QStringLiteral("ATM"), QStringLiteral("EFT"),   QStringLiteral("PRINT")};
    return strings;
}

const QHash<QString, QString>& ORVCQIFBankTransaction::bankTransactionTypeSynonyms()
{
    static const QHash<QString, QString> synonyms{{QStringLiteral("TRANS"), QStringLiteral("TXFR")},
                                                  {QStringLiteral("WITHD"), QStringLiteral("WIDTH")},
                                                  {QStringLiteral("DEBIT"), QStringLiteral("WIDTH")}};
    return synonyms;
}

ORVCQIFBankTransactionType ORVCQIFBankTransaction::bankTransactionTypeForString(const QString& text)
{
    QString keyword = text.toUpper();
    keyword = bankTransactionTypeSynonyms().value(keyword, keyword);
    const qsizetype index = bankTransactionTypeStrings().indexOf(keyword);
    return index < 0 ? ORVCQIFBankTransactionTypeNone : static_cast<ORVCQIFBankTransactionType>(index + 1);
}

QString ORVCQIFBankTransaction::stringForBankTransactionType(qint32 type)
{
    if (type < ORVCQIFBankTransactionTypeDeposit || type > ORVCQIFBankTransactionTypePrint)
        return {};
    return bankTransactionTypeStrings().at(type - 1);
}
