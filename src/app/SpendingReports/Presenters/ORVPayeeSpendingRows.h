#pragma once
// The rows in which the payee lists collect what the payee spending calculation delivers: one row
// per payee with its amounts (as the report shows them: the engine's sign flipped) and its
// transaction counts for the report and the comparison period. ORVPayeeSpendingReportSummary is
// the payee reports' row, ORVCategorySpendingDetailsPayeeItem the category details report's.
// Plain value holders filled on the calculation thread and handed to the main thread once the
// calculation is over. Layouts read them by key ("title", "name", "amount", "comparisonAmount",
// "count", "comparisonCount", their texts "amountText", "comparisonAmountText", "countText",
// "comparisonCountText").
#include "Reports/Public/ORVReportAmount.h"

#include "Layout/Primitives/ORVCLayoutRepresentedObjectEquivalence.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <QColor>
#include <QString>

#include <memory>

class ORVCAccountingPayeeMatch;
class ORVFNumberFormatter;

// What both payee rows hold.
struct ORVPayeeSpendingFigures {
    QString title;
    // Unavailable (with the pairs without a rate) when a line item could not be converted.
    ORVReportAmount amount{orv::Decimal(), {}};
    ORVReportAmount comparisonAmount{orv::Decimal(), {}};
    quint64 count = 0;
    quint64 comparisonCount = 0;
    // The payee's identity (never null once the calculation filed the row).
    std::shared_ptr<const ORVCAccountingPayeeMatch> payeeSpecifier;
    QString uniqueID;
    // Formats the amount texts; none: the amounts' plain text.
    std::shared_ptr<ORVFNumberFormatter> amountFormatter;

    // The key-value answers of a payee row; invalid for another key.
    QVariant figureForKey(const QString& key) const;
    // Whether the other figures are of the same payee.
    bool hasSamePayee(const ORVPayeeSpendingFigures& other) const;
    // Copies the specifier (the calculation's is a reference into its group).
    void setPayeeSpecifier(const ORVCAccountingPayeeMatch& specifier);
};

class ORVPayeeSpendingReportSummary : public orv::KeyValueCoding,
                                      public ORVCLayoutRepresentedObjectEquivalence,
                                      public ORVPayeeSpendingFigures {
public:
    using Ref = std::shared_ptr<ORVPayeeSpendingReportSummary>;
    QString className() const override { return QStringLiteral("ORVPayeeSpendingReportSummary"); }
    QVariant valueForKey(const QString& key) const override { return figureForKey(key); }
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }
    // "name" answers the title, so that a sort by name orders payee rows and category rows alike.
    const QString& name() const { return title; }
    // Another payee summary of the same payee: a refresh keeps its row in the layout.
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;
};

class ORVCategorySpendingDetailsPayeeItem : public orv::KeyValueCoding,
                                            public ORVCLayoutRepresentedObjectEquivalence,
                                            public ORVPayeeSpendingFigures {
public:
    using Ref = std::shared_ptr<ORVCategorySpendingDetailsPayeeItem>;
    QString className() const override { return QStringLiteral("ORVCategorySpendingDetailsPayeeItem"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }
    // Declared for the layout; never set by the page.
    QColor color;
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;
};
