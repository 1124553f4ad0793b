#pragma once
// The category tree a consumer of the category spending calculation builds from its calls: a row
// per category (and per uncategorised side, under its fixed key, named "Uncategorized Income" or
// "Uncategorized Expense"), a placeholder for a parent reported after its child, moves to a new
// parent, amounts with their signs flipped (income positive, spending negative) for the report
// or the comparison period, and one tag row ("#Name") per tag set of a reported category. Rows
// keep the order in which they were first met. A plain value: the consumer fills it on the
// calculation thread and hands it on after the calculation's last call.
#include "Reports/Public/ORVCategorySpendingReportRows.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct ORVCategorySpendingReportTree {
    using Row = ORVCategorySpendingReportDestinationAccountSummary;
    using RowRef = Row::Ref;

    QHash<QString, RowRef> rowsByKey;
    // The keys in the order their rows were made.
    QStringList keys;

    // The row key of a category: its account id, or the fixed key of its uncategorised side.
    static QString rowKey(const QString& accountID, bool expense);
    // Drops, recursively, the rows whose own amount is zero and whose children are all dropped;
    // a row without an own amount (only a parent, or only compared) is kept. A kept row's children
    // become its kept children.
    static QList<RowRef> filterOutEmptyAccounts(const QList<RowRef>& rows);

    // One call of the calculation for a category.
    // An unavailable amount is stored as none with its missing pairs.
    void addDestinationAccount(const QString& accountID, const QString& name, const ORVReportAmount& amount,
                               const ORVReportAmount& childrenTotal, bool expense, const QString& parentAccountID, bool comparison);
    // A tag set's row under its category, once per tag set; false (and nothing added) when the
    // category was not reported.
    bool addTag(const QString& tagName, const std::optional<orv::Decimal>& amount, const QSet<QString>& tagIDs,
                const QSet<QString>& lineItemIDs, const QString& destinationAccountID, bool expense);
    // The rows without a parent, in the order first met.
    QList<RowRef> topLevelRows() const;

private:
    RowRef rowFor(const QString& key, const QString& accountID);
};
