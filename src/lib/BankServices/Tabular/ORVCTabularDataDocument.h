#pragma once
// What the file-import assistant keeps between its steps: the file's rows, the role of each
// column, the chosen date format and the built transactions.

#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/QIF/ORVCQIFTransactionUniqueIdentifierGenerator.h"
#include "BankServices/Tabular/ORVCTabularDataTransaction.h"

#include <QList>
#include <QStringList>

#include <memory>

// Column roles, one per column.
enum ORVCTabularColumnCode : int {
    ORVCTabularColumnDontImport = 0,
    ORVCTabularColumnDate = 1,
    ORVCTabularColumnPayee = 2,
    ORVCTabularColumnCategory = 3,
    ORVCTabularColumnNote = 4,
    ORVCTabularColumnAmount = 5,
    ORVCTabularColumnAmountByFlippingValue = 6,
    ORVCTabularColumnWithdrawal = 7,
    ORVCTabularColumnDeposit = 8,
    ORVCTabularColumnNumber = 9,
};

using ORVCTabularRows = QList<QStringList>;
using ORVCTabularDataUniqueIDGeneratorRef = std::shared_ptr<ORVCQIFTransactionUniqueIdentifierGenerator>;

class ORV_BANK_SERVICES_EXPORT ORVCTabularDataDocument {
public:
    const ORVCTabularRows& rows() const { return m_rows; }
    void setRows(const ORVCTabularRows& rows) { m_rows = rows; }
    const QList<int>& columnCodes() const { return m_columnCodes; }
    void setColumnCodes(const QList<int>& codes) { m_columnCodes = codes; }
    int dateFormatInferenceType() const { return m_dateFormatInferenceType; }
    void setDateFormatInferenceType(int type) { m_dateFormatInferenceType = type; }
    const QList<ORVCTabularDataTransaction>& tabularDataTransactions() const { return m_transactions; }
    void setTabularDataTransactions(const QList<ORVCTabularDataTransaction>& transactions) { m_transactions = transactions; }

    // Made on first read and then kept, so ids stay unique across every build of the document.
    ORVCTabularDataUniqueIDGeneratorRef uniqueIDGenerator();
    void setUniqueIDGenerator(const ORVCTabularDataUniqueIDGeneratorRef& generator) { m_uniqueIDGenerator = generator; }

    // The cells of every date column, row by row and left to right within a row.
    QStringList dateStrings() const;

private:
    ORVCTabularRows m_rows;
    QList<int> m_columnCodes;
    int m_dateFormatInferenceType = 0;
    QList<ORVCTabularDataTransaction> m_transactions;
    ORVCTabularDataUniqueIDGeneratorRef m_uniqueIDGenerator;
};
