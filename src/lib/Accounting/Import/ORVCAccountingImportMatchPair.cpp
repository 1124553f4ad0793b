/*
 * Pairs a foreign transaction with a line item and keeps the transaction date beside the line
 * item. The shorter constructor and setMatchedLineItem read that date through the same helper,
 * while the longer constructor takes the caller's date as given. A later change of the
 * transaction's date does not show in the pair until the line item is set again.
 */
#include "Accounting/Import/ORVCAccountingImportMatchPair.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"

#include <QDateTime>

namespace {

std::optional<orv::Date> matchPairTransactionDate(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    // A null line item, one without a transaction and a transaction without a date all end as no
    // date.
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    return transaction ? transaction->date() : std::nullopt;
}

QString matchPairDateText(const std::optional<orv::Date>& date)
{
    // Printed in UTC, so the text does not depend on the machine's time zone; Qt::ISODate leaves
    // out milliseconds.
    return date ? date->toQDateTime().toUTC().toString(Qt::ISODate) : QStringLiteral("(null)");
}

} // namespace

// The date is read from the member because the parameter has already been moved from. This relies
// on m_matchedLineItem being declared before m_matchedDate.
ORVCAccountingImportMatchPair::ORVCAccountingImportMatchPair(ORVCAccountingImportObject transactionToImport,
                                                             std::shared_ptr<ORVCAccountingLineItem> matchedLineItem, double matchScore)
    : m_transactionToImport(std::move(transactionToImport)), m_matchedLineItem(std::move(matchedLineItem)), m_matchScore(matchScore),
      m_matchedDate(matchPairTransactionDate(m_matchedLineItem))
{
}

ORVCAccountingImportMatchPair::ORVCAccountingImportMatchPair(ORVCAccountingImportObject transactionToImport,
                                                             std::shared_ptr<ORVCAccountingLineItem> matchedLineItem, double matchScore,
                                                             std::optional<orv::Date> matchedDate)
    : m_transactionToImport(std::move(transactionToImport)), m_matchedLineItem(std::move(matchedLineItem)), m_matchScore(matchScore),
      m_matchedDate(std::move(matchedDate))
{
}

void ORVCAccountingImportMatchPair::setMatchedLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    m_matchedLineItem = lineItem;
    m_matchedDate = matchPairTransactionDate(lineItem);
}

QString ORVCAccountingImportMatchPair::description(const std::optional<orv::Date>& importDate) const
{
    // Six significant digits: an unset score prints as 1.79769e+308.
    return QStringLiteral("<ORVCAccountingImportMatchPair: %1, import = %2, matched = %3, score = %4>")
        .arg(QStringLiteral("0x%1").arg(quintptr(this), 0, 16), matchPairDateText(importDate), matchPairDateText(m_matchedDate),
             QString::number(m_matchScore, 'g', 6));
}
