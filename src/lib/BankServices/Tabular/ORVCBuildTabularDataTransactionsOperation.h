#pragma once
// Turns the rows of an imported file into transactions by the role of each column. Runs on an
// operation queue; a cancelled build ends with the rows finished before it noticed.

#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/Tabular/ORVCTabularDataDocument.h"
#include "platform/Error.h"
#include "platform/Operation.h"

#include <QMutex>

#include <optional>

class ORV_BANK_SERVICES_EXPORT ORVCBuildTabularDataTransactionsOperation : public orv::Operation {
public:
    ORVCBuildTabularDataTransactionsOperation(const ORVCTabularRows& rows, const QList<int>& columnCodes, int dateFormatInferenceType,
                                              const ORVCTabularDataUniqueIDGeneratorRef& uniqueIDGenerator);

    const ORVCTabularRows& rows() const { return m_rows; }
    const QList<int>& columnCodes() const { return m_columnCodes; }
    int dateFormatInferenceType() const { return m_dateFormatInferenceType; }
    ORVCTabularDataUniqueIDGeneratorRef uniqueIDGenerator() const { return m_uniqueIDGenerator; }
    QList<ORVCTabularDataTransaction> transactions() const;
    orv::Error error() const;

    // The built transactions; absent with the operation's error when there are none.
    [[nodiscard]] std::optional<QList<ORVCTabularDataTransaction>> tabularDataTransactions(orv::Error* error) const;

protected:
    void main() override;

private:
    // Applies one cell to the row's transaction by its column role.
    void applyCell(ORVCTabularDataTransaction& transaction, int code, const QString& cell,
                   class ORVFDateFormatInferenceEngine& engine) const;

    const ORVCTabularRows m_rows;
    const QList<int> m_columnCodes;
    const int m_dateFormatInferenceType;
    const ORVCTabularDataUniqueIDGeneratorRef m_uniqueIDGenerator;
    mutable QMutex m_mutex;
    QList<ORVCTabularDataTransaction> m_transactions;
    orv::Error m_error;
};
