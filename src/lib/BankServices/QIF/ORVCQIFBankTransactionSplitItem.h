#pragma once
// One split line group ("S", "E", "$") of a QIF bank transaction.

#include "platform/Decimal.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

class ORVCQIFBankTransactionSplitItem {
public:
    // The category or transfer account named by the "S" line, as the reader resolved it.
    QVariant category() const { return m_category; }
    void setCategory(const QVariant& category) { m_category = category; }
    QString memo() const { return m_memo; }
    void setMemo(const QString& memo) { m_memo = memo; }
    std::optional<orv::Decimal> amount() const { return m_amount; }
    void setAmount(std::optional<orv::Decimal> amount) { m_amount = amount; }
    QVariantList qifClasses() const { return m_qifClasses; }
    void setQifClasses(const QVariantList& classes) { m_qifClasses = classes; }

private:
    QVariant m_category;
    QString m_memo;
    std::optional<orv::Decimal> m_amount;
    QVariantList m_qifClasses;
};
