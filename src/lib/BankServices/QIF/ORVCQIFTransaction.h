#pragma once
// The fields every QIF transaction carries, whatever the section it was read from.

#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

enum ORVCQIFTransactionStatus : qint32 {
    ORVCQIFTransactionStatusNone = 0,
    ORVCQIFTransactionStatusCleared = 1, // "C" or "*"
    ORVCQIFTransactionStatusReconciled = 2, // "R" or "X"
};

class ORVCQIFTransaction {
public:
    virtual ~ORVCQIFTransaction() = default;

    // The status of a QIF "C" line: "C" or "*" cleared, "R" or "X" reconciled, anything else none.
    static ORVCQIFTransactionStatus statusForString(const QString& text);

    ORVCQIFTransactionStatus status() const { return m_status; }
    void setStatus(ORVCQIFTransactionStatus status) { m_status = status; }
    std::optional<orv::Date> date() const { return m_date; }
    void setDate(std::optional<orv::Date> date) { m_date = date; }
    std::optional<orv::Decimal> amount() const { return m_amount; }
    void setAmount(std::optional<orv::Decimal> amount) { m_amount = amount; }
    QString payee() const { return m_payee; }
    void setPayee(const QString& payee) { m_payee = payee; }
    QString memo() const { return m_memo; }
    void setMemo(const QString& memo) { m_memo = memo; }
    QStringList addressLines() const { return m_addressLines; }
    void setAddressLines(const QStringList& lines) { m_addressLines = lines; }
    // The category or transfer account as the reader resolved it.
    QVariant category() const { return m_category; }
    void setCategory(const QVariant& category) { m_category = category; }
    QVariantList qifClasses() const { return m_qifClasses; }
    void setQifClasses(const QVariantList& classes) { m_qifClasses = classes; }
    QString uniqueIdentifier() const { return m_uniqueIdentifier; }
    void setUniqueIdentifier(const QString& identifier) { m_uniqueIdentifier = identifier; }
    // The texts of the "D" and of the amount's "T" (or "U") line as written (null without such a
    // line), so that a value that does not read can be named; the record's first line in the file
    // (0 when not read from a file).
    QString dateText() const { return m_dateText; }
    void setDateText(const QString& text) { m_dateText = text; }
    QString amountText() const { return m_amountText; }
    void setAmountText(const QString& text) { m_amountText = text; }
    qsizetype lineNumber() const { return m_lineNumber; }
    void setLineNumber(qsizetype line) { m_lineNumber = line; }

private:
    ORVCQIFTransactionStatus m_status = ORVCQIFTransactionStatusNone;
    std::optional<orv::Date> m_date;
    std::optional<orv::Decimal> m_amount;
    QString m_payee;
    QString m_memo;
    QStringList m_addressLines;
    QVariant m_category;
    QVariantList m_qifClasses;
    QString m_uniqueIdentifier;
    QString m_dateText;
    QString m_amountText;
    qsizetype m_lineNumber = 0;
};
