/*
 * Collects the calculation's calls into a tree of shared rows: the hash finds a row by key, while
 * the parents' child lists hold the same objects. A category has to be added before its tags, but
 * parents and children can come in either order. topLevelRows then gives the roots, and
 * filterOutEmptyAccounts can thin them out, changing the shared rows as it goes.
 */
#include "Reports/Public/ORVCategorySpendingReportTree.h"

QString ORVCategorySpendingReportTree::rowKey(const QString& accountID, bool expense)
{
    if (!accountID.isNull())
        return accountID;
    return expense ? ORVCategorySpendingReportUncategorizedExpenseKey : ORVCategorySpendingReportUncategorizedIncomeKey;
}

QList<ORVCategorySpendingReportTree::RowRef> ORVCategorySpendingReportTree::filterOutEmptyAccounts(const QList<RowRef>& rows)
{
    QList<RowRef> kept;
    for (const auto& row : rows) {
        if (!row)
            continue;
        // Children are filtered first, because a row's fate depends on what is left of them: a
        // parent at 0 stays if a child has -12, and goes if its only child is a childless row at
        // 0.
        const QList<RowRef> children = filterOutEmptyAccounts(row->children);
        if (children.isEmpty() && row->amount && row->amount->isZero())
            continue;
        row->children = children;
        kept.append(row);
    }
    return kept;
}

ORVCategorySpendingReportTree::RowRef ORVCategorySpendingReportTree::rowFor(const QString& key, const QString& accountID)
{
    // operator[] inserts an empty pointer for an unknown key, which marks the row as new, so each
    // key is appended once.
    auto& row = rowsByKey[key];
    if (!row) {
        row = std::make_shared<Row>(accountID);
        keys.append(key);
    }
    return row;
}

void ORVCategorySpendingReportTree::addDestinationAccount(const QString& accountID, const QString& name, const ORVReportAmount& amount,
                                                          const ORVReportAmount& childrenTotal, bool expense,
                                                          const QString& parentAccountID, bool comparison)
{
    // Held as a copy, not a reference into the hash, because making the parent's row below can
    // rehash it.
    const RowRef row = rowFor(rowKey(accountID, expense), accountID);
    // Both null, or equal strings, count as the same parent.
    const bool sameParent = (parentAccountID.isNull() && row->parentAccountID.isNull()) || parentAccountID == row->parentAccountID;
    if (!sameParent) {
        // Leaves the old parent before joining the new one, so the row is never listed under two
        // parents. With a null new parent it becomes a top-level row.
        if (!row->parentAccountID.isNull())
            if (const auto oldParent = rowsByKey.value(row->parentAccountID))
                oldParent->children.removeAll(row);
        row->parentAccountID = parentAccountID;
        if (!parentAccountID.isNull())
            rowFor(parentAccountID, parentAccountID)->children.append(row);
    }
    const auto negated = [](const ORVReportAmount& figure) {
        return figure.amount ? std::optional<orv::Decimal>(figure.amount->negated()) : std::nullopt;
    };
    // Writes only the fields of one period, so the other period's figures survive. A repeated call
    // for the same period replaces the figures and does not add to them.
    if (comparison) {
        row->comparisonAmount = negated(amount);
        row->comparisonChildrenAmount = negated(childrenTotal);
        row->comparisonMissingCurrencyPairs = amount.missingCurrencyPairs;
        row->comparisonChildrenMissingCurrencyPairs = childrenTotal.missingCurrencyPairs;
    } else {
        row->amount = negated(amount);
        row->childrenAmount = negated(childrenTotal);
        row->missingCurrencyPairs = amount.missingCurrencyPairs;
        row->childrenMissingCurrencyPairs = childrenTotal.missingCurrencyPairs;
    }
    row->expense = expense;
    row->name = name.isNull() ? (expense ? QStringLiteral("Uncategorized Expense") : QStringLiteral("Uncategorized Income")) : name;
}

bool ORVCategorySpendingReportTree::addTag(const QString& tagName, const std::optional<orv::Decimal>& amount, const QSet<QString>& tagIDs,
                                           const QSet<QString>& lineItemIDs, const QString& destinationAccountID, bool expense)
{
    // value() adds nothing to the hash for an unknown category, where operator[] would leave an
    // empty entry.
    const RowRef row = rowsByKey.value(rowKey(destinationAccountID, expense));
    if (!row)
        return false;
    for (const auto& existing : row->tagSummaries().value_or(QList<ORVCategorySpendingReportTagSummary::Ref>()))
        if (existing && existing->tagIDs == tagIDs)
            return true;
    auto tag = std::make_shared<ORVCategorySpendingReportTagSummary>();
    tag->title = QStringLiteral("#%1").arg(tagName);
    tag->amount = amount ? std::optional<orv::Decimal>(amount->negated()) : std::nullopt;
    tag->tagIDs = tagIDs;
    tag->lineItemIDs = lineItemIDs;
    row->addTagSummary(tag);
    return true;
}

QList<ORVCategorySpendingReportTree::RowRef> ORVCategorySpendingReportTree::topLevelRows() const
{
    QList<RowRef> topLevel;
    // Walks the key list because a QHash has no dependable order. A parent known only through its
    // children has no parent id yet, so it counts as top level.
    for (const auto& key : keys)
        if (const auto row = rowsByKey.value(key); row && row->parentAccountID.isNull())
            topLevel.append(row);
    return topLevel;
}
