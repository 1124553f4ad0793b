#pragma once
// What the user typed into a search field, the accounts to search and an optional amount range,
// turned into one predicate over "Transaction". Every word must match somewhere; a number word
// also matches amounts, shares and check numbers; "#word" looks for tags that begin with "word";
// an amount range matches by magnitude, so deposits and withdrawals alike. The words reach the
// store only as bound arguments of the predicate, never as predicate text.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Decimal.h"
#include "platform/predicate/Predicate.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;

class ORV_ACCOUNTING_EXPORT ORVCAccountingTransactionSearchSpecification {
public:
    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    // Empty: every active account.
    QSet<QString> accountIDs() const { return m_accountIDs; }
    void setAccountIDs(const QSet<QString>& ids) { m_accountIDs = ids; }
    std::optional<orv::Decimal> minimumAmount() const { return m_minimumAmount; }
    void setMinimumAmount(const std::optional<orv::Decimal>& amount) { m_minimumAmount = amount; }
    std::optional<orv::Decimal> maximumAmount() const { return m_maximumAmount; }
    void setMaximumAmount(const std::optional<orv::Decimal>& amount) { m_maximumAmount = amount; }

    // The primary account, else the category, of each id; ids that find neither are skipped.
    // On the context's queue.
    QList<std::shared_ptr<ORVCAccountingAccountBase>> accountsInContext(ORVCAccountingContext& context) const;
    // Computed anew at every call; none without words and amounts.
    std::optional<orv::Predicate> predicate() const;

private:
    QString m_text;
    QSet<QString> m_accountIDs;
    std::optional<orv::Decimal> m_minimumAmount;
    std::optional<orv::Decimal> m_maximumAmount;
};
