#pragma once
// The row of the tag summary report: one tag name (tags whose names differ only in case share a
// row) with its amount and line items in the report period and the comparison period. Layouts
// read "displayTitle" ("#Travel"), "title", "amount", "amountText", "count", "comparisonAmount",
// "comparisonAmountText" and "comparisonCount". Amounts are as shown (spending negative).
#include "Reports/Public/ORVReportAmount.h"

#include "Layout/Primitives/ORVCLayoutRepresentedObjectEquivalence.h"
#include "platform/KeyValueCoding.h"

#include <QSet>
#include <QString>

#include <memory>

class ORVFNumberFormatter;

class ORVTagSpendingReportTagSummary : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    using Ref = std::shared_ptr<ORVTagSpendingReportTagSummary>;

    QString className() const override { return QStringLiteral("ORVTagSpendingReportTagSummary"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }

    // The tag's name as first delivered.
    QString title;
    ORVReportAmount amount{orv::Decimal(), {}};
    ORVReportAmount comparisonAmount{orv::Decimal(), {}};
    QSet<QString> lineItemIDs;
    QSet<QString> comparisonLineItemIDs;
    // Every tag the row stands for.
    QSet<QString> tagIDs;
    std::shared_ptr<ORVFNumberFormatter> amountFormatter;

    QString displayTitle() const { return QStringLiteral("#%1").arg(title); }
    // The distinct line items behind each amount.
    qint64 count() const { return lineItemIDs.size(); }
    qint64 comparisonCount() const { return comparisonLineItemIDs.size(); }
    // Rows of the same title.
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;
};
