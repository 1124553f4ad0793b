#pragma once
// One candidate pairing of recognition: a foreign transaction, a line item already in the import
// account and the score of the two (lower is better; the no-match score is never paired). The
// date of the line item's transaction is read once, when the pair is made, because assignment
// sorts by it again and again.

#include "Accounting/Import/ORVCAccountingImportObject.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"

#include <QList>
#include <QString>

#include <limits>
#include <memory>
#include <optional>

class ORVCAccountingLineItem;

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingImportMatchPair {
public:
    // The largest finite double: no real score comes near it (every real score is at most 1).
    static constexpr double noMatchScore = std::numeric_limits<double>::max();

    ORVCAccountingImportMatchPair() = default;
    ORVCAccountingImportMatchPair(ORVCAccountingImportObject transactionToImport, std::shared_ptr<ORVCAccountingLineItem> matchedLineItem,
                                  double matchScore);
    // With the date of the line item's transaction already read.
    ORVCAccountingImportMatchPair(ORVCAccountingImportObject transactionToImport, std::shared_ptr<ORVCAccountingLineItem> matchedLineItem,
                                  double matchScore, std::optional<orv::Date> matchedDate);

    const ORVCAccountingImportObject& transactionToImport() const { return m_transactionToImport; }
    void setTransactionToImport(const ORVCAccountingImportObject& transaction) { m_transactionToImport = transaction; }
    const std::shared_ptr<ORVCAccountingLineItem>& matchedLineItem() const { return m_matchedLineItem; }
    void setMatchedLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem);
    double matchScore() const { return m_matchScore; }
    void setMatchScore(double score) { m_matchScore = score; }
    // The date of the matched line item's transaction, as read when the line item was set.
    const std::optional<orv::Date>& matchedDate() const { return m_matchedDate; }

    // "<ORVCAccountingImportMatchPair: 0x…, import = <foreign date>, matched = <line item's
    // transaction date>, score = <score>>"; the foreign date is handed in, the pair cannot read it.
    QString description(const std::optional<orv::Date>& importDate) const;

private:
    ORVCAccountingImportObject m_transactionToImport;
    std::shared_ptr<ORVCAccountingLineItem> m_matchedLineItem;
    double m_matchScore = noMatchScore;
    std::optional<orv::Date> m_matchedDate;
};

using ORVCAccountingImportMatchPairs = QList<ORVCAccountingImportMatchPair>;
// One list of pairs per foreign transaction, each in ascending score.
using ORVCAccountingImportMap = QList<ORVCAccountingImportMatchPairs>;
