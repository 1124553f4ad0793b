#include "BankServices/Tabular/ORVCBuildTabularDataTransactionsOperation.h"

#include "Foundation/Formatters/ORVFDateFormatInferenceEngine.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"

ORVCBuildTabularDataTransactionsOperation::ORVCBuildTabularDataTransactionsOperation(
    const ORVCTabularRows& rows, const QList<int>& columnCodes, int dateFormatInferenceType,
    const ORVCTabularDataUniqueIDGeneratorRef& uniqueIDGenerator)
    : m_rows(rows), m_columnCodes(columnCodes), m_dateFormatInferenceType(dateFormatInferenceType),
      m_uniqueIDGenerator(uniqueIDGenerator ? uniqueIDGenerator : std::make_shared<ORVCQIFTransactionUniqueIdentifierGenerator>())
{
}

QList<ORVCTabularDataTransaction> ORVCBuildTabularDataTransactionsOperation::transactions() const
{
    QMutexLocker locker(&m_mutex);
    return m_transactions;
}

orv::Error ORVCBuildTabularDataTransactionsOperation::error() const
{
    QMutexLocker locker(&m_mutex);
    return m_error;
}

std::optional<QList<ORVCTabularDataTransaction>> ORVCBuildTabularDataTransactionsOperation::tabularDataTransactions(orv::Error* error) const
{
    QMutexLocker locker(&m_mutex);
    if (!m_transactions.isEmpty())
        return m_transactions;
    if (error)
        *error = m_error;
    return std::nullopt;
}

void ORVCBuildTabularDataTransactionsOperation::main()
{
    ORVFDateFormatInferenceEngine engine;
    QList<ORVCTabularDataTransaction> built;
    qsizetype rowNumber = 0;
    for (const QStringList& row : m_rows) {
        if (isCancelled())
            break;
        ORVCTabularDataTransaction transaction;
        transaction.setRowNumber(++rowNumber);
        for (qsizetype column = 0; column < row.size(); ++column) {
            // Cells beyond the list of roles are not imported.
            const int code = column < m_columnCodes.size() ? m_columnCodes.at(column) : ORVCTabularColumnDontImport;
            applyCell(transaction, code, row.at(column), engine);
            if (isCancelled())
                break;
        }
        QString description = transaction.payee();
        if (!transaction.memo().isEmpty())
            description = description.isEmpty() ? transaction.memo() : description + u' ' + transaction.memo();
        transaction.setSourceId(
            m_uniqueIDGenerator->generateUniqueIdentifierForDate(transaction.date(), transaction.amount(), description));
        built.append(transaction);
    }
    QMutexLocker locker(&m_mutex);
    m_transactions = built;
}

void ORVCBuildTabularDataTransactionsOperation::applyCell(ORVCTabularDataTransaction& transaction, int code, const QString& cell,
                                                          ORVFDateFormatInferenceEngine& engine) const
{
    switch (code) {
    case ORVCTabularColumnDate:
        transaction.setDateText(cell);
        transaction.setDate(engine.dateFromString(cell, m_dateFormatInferenceType));
        return;
    case ORVCTabularColumnPayee:
        transaction.setPayee(cell);
        return;
    case ORVCTabularColumnCategory:
        transaction.setCategoryName(cell);
        return;
    case ORVCTabularColumnNote:
        transaction.setMemo(cell);
        return;
    case ORVCTabularColumnNumber:
        transaction.setNumber(cell);
        return;
    case ORVCTabularColumnAmount:
    case ORVCTabularColumnAmountByFlippingValue:
    case ORVCTabularColumnWithdrawal:
    case ORVCTabularColumnDeposit: {
        const std::optional<orv::Decimal> read = orvfDecimalNumberWithFormattedString(cell);
        if (read)
            transaction.setHasReadableAmount(true);
        else if (!cell.trimmed().isEmpty() && transaction.unreadableAmountText().isNull())
            transaction.setUnreadableAmountText(cell.trimmed());
        orv::Decimal amount = read.value_or(orv::Decimal());
        const bool flip = code == ORVCTabularColumnAmountByFlippingValue || (code == ORVCTabularColumnWithdrawal && amount.sign() > 0)
            || (code == ORVCTabularColumnDeposit && amount.sign() < 0);
        if (flip)
            amount = amount.negated();
        // The first non-zero amount column of a row wins.
        if (!transaction.amount() || transaction.amount()->isZero())
            transaction.setAmount(amount);
        return;
    }
    default:
        return;
    }
}
