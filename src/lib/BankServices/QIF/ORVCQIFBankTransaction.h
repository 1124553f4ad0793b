#pragma once
// A transaction of a bank, cash or credit-card section of a QIF file, with its splits and the
// transaction-type keyword of its "N" line.

#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/QIF/ORVCQIFBankTransactionSplitItem.h"
#include "BankServices/QIF/ORVCQIFTransaction.h"

#include <QHash>
#include <QList>

#include <memory>

enum ORVCQIFBankTransactionType : qint32 {
    ORVCQIFBankTransactionTypeNone = 0,
    ORVCQIFBankTransactionTypeDeposit = 1, // "DEP"
    ORVCQIFBankTransactionTypeWithdrawal = 2, // "WIDTH"
    ORVCQIFBankTransactionTypeTransfer = 3, // "TXFR"
    ORVCQIFBankTransactionTypeATM = 4, // "ATM"
    ORVCQIFBankTransactionTypeEFT = 5, // "EFT"
    ORVCQIFBankTransactionTypePrint = 6, // "PRINT"
    ORVCQIFBankTransactionTypeCheck = 7, // a numbered check; the number is transactionNumber
};

using ORVCQIFBankTransactionSplitItemRef = std::shared_ptr<ORVCQIFBankTransactionSplitItem>;

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCQIFBankTransaction : public ORVCQIFTransaction {
public:
    ORVCQIFBankTransactionType type() const { return m_type; }
    void setType(ORVCQIFBankTransactionType type) { m_type = type; }
    // The check number of an "N" line that held a number; invalid otherwise.
    QVariant transactionNumber() const { return m_transactionNumber; }
    void setTransactionNumber(const QVariant& number) { m_transactionNumber = number; }
    // The splits in file order; absent when the transaction has none.
    const std::optional<QList<ORVCQIFBankTransactionSplitItemRef>>& splitItems() const { return m_splitItems; }
    void setSplitItems(std::optional<QList<ORVCQIFBankTransactionSplitItemRef>> items) { m_splitItems = std::move(items); }

    // The six keywords in type order, "DEP" to "PRINT".
    static const QStringList& bankTransactionTypeStrings();
    // "TRANS" → "TXFR", "WITHD" and "DEBIT" → "WIDTH".
    static const QHash<QString, QString>& bankTransactionTypeSynonyms();
    // Upper-cased, synonyms folded, then looked up exactly (no trimming); 0 for anything else.
    static ORVCQIFBankTransactionType bankTransactionTypeForString(const QString& text);
    // The keyword of types 1 to 6; a null string for any other type.
    static QString stringForBankTransactionType(qint32 type);

private:
    ORVCQIFBankTransactionType m_type = ORVCQIFBankTransactionTypeNone;
    QVariant m_transactionNumber;
    std::optional<QList<ORVCQIFBankTransactionSplitItemRef>> m_splitItems;
};
