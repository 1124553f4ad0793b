#pragma once
// The rows in which the category spending reports collect what their calculation delivers: one
// row per category (with its child rows and tag rows) and one row per tag set under a category.
// Plain value holders: a consumer fills them on the calculation thread and hands them to the main
// thread only after the calculation's last call. Layouts read them by key ("name", "indentedName"
// (indented by level), "disclosureText" (an arrow for a row with children), "amount",
// "childrenAmount", "totalAmount", "displayAmount", "comparison…" (with their texts), "level", "showChildren",
// "expense", "accountID", "tagSummaries", "children", "title").
#include "Reports/Public/ORVReportAmount.h"

#include "Layout/Primitives/ORVCLayoutRepresentedObjectEquivalence.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVFNumberFormatter;

// The fixed keys under which consumers file the rows of uncategorised income and expense.
inline const QString ORVCategorySpendingReportUncategorizedIncomeKey = QStringLiteral("\u2022:_NIL_INCOME");
inline const QString ORVCategorySpendingReportUncategorizedExpenseKey = QStringLiteral("\u2022:_NIL_EXPENSE");

// The row of one tag set under a category.
class ORVCategorySpendingReportTagSummary : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    using Ref = std::shared_ptr<ORVCategorySpendingReportTagSummary>;

    QString className() const override { return QStringLiteral("ORVCategorySpendingReportTagSummary"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }

    QString title;
    std::optional<orv::Decimal> amount;
    std::optional<orv::Decimal> comparisonAmount;
    QSet<QString> lineItemIDs;
    QSet<QString> tagIDs;
    // Indentation depth in a table ("indentedTitle"), one deeper than its category.
    quint64 level = 0;
    // Formats the amount texts ("amountText"); none: the amount's plain text.
    std::shared_ptr<ORVFNumberFormatter> amountFormatter;

    // Another tag row of the same tag set.
    bool isEquivalentForLayoutTo(const ORVCategorySpendingReportTagSummary* other) const { return other && other->tagIDs == tagIDs; }
    // The same for the layout: a refresh keeps the table row of a tag set still shown.
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;
};

// The row of one category (or of uncategorised income or expense, without account id).
class ORVCategorySpendingReportDestinationAccountSummary : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    using Ref = std::shared_ptr<ORVCategorySpendingReportDestinationAccountSummary>;
    using TagRef = ORVCategorySpendingReportTagSummary::Ref;

    ORVCategorySpendingReportDestinationAccountSummary() = default;
    explicit ORVCategorySpendingReportDestinationAccountSummary(QString accountID) : accountID(std::move(accountID)) {}

    QString className() const override { return QStringLiteral("ORVCategorySpendingReportDestinationAccountSummary"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }

    bool showChildren = false;
    // Opens or closes the row, with the notices of the values that follow it.
    void setShowChildren(bool shown);
    QString parentAccountID; // null at the top
    QString accountID; // null for an uncategorised row
    bool expense = false;
    QString name;
    std::optional<orv::Decimal> amount;
    std::optional<orv::Decimal> childrenAmount;
    std::optional<orv::Decimal> comparisonAmount;
    std::optional<orv::Decimal> comparisonChildrenAmount;
    QList<Ref> children;
    // The currency pairs without a rate that made the own amount or the children's total
    // unavailable (none of them: the amount shows as "Unavailable" then), per period.
    QStringList missingCurrencyPairs;
    QStringList childrenMissingCurrencyPairs;
    QStringList comparisonMissingCurrencyPairs;
    QStringList comparisonChildrenMissingCurrencyPairs;
    quint64 level = 0;
    QColor color;
    // Formats the amount texts ("amountText", "displayAmountText", "totalAmountText"); none: the
    // amounts' plain text.
    std::shared_ptr<ORVFNumberFormatter> amountFormatter;

    // None until the first tag row is added.
    const std::optional<QList<TagRef>>& tagSummaries() const { return m_tagSummaries; }
    // Appends the tag row unless that very row is already there.
    void addTagSummary(const TagRef& tagSummary);

    // The own amount plus the children's when the row is collapsed (an expanded row lists them).
    std::optional<orv::Decimal> displayAmount() const;
    // The own amount plus the children's.
    std::optional<orv::Decimal> totalAmount() const;
    // The total as a report amount: unavailable (with its pairs) when the own amount or the
    // children's total could not be converted.
    ORVReportAmount reportTotal(bool comparison) const;
    std::optional<orv::Decimal> comparisonDisplayAmount() const;
    std::optional<orv::Decimal> comparisonTotalAmount() const;
    // The table's indentation: 20 points per level.
    QSizeF indentationSize() const { return QSizeF(double(level) * 20.0, 0.0); }

    // The row and its whole subtree take the colour.
    void setColor(const QColor& newColor, bool propagateToChildrenColor);

    // Another category row of the same account id (or both uncategorised).
    bool isEquivalentForLayoutTo(const ORVCategorySpendingReportDestinationAccountSummary* other) const
    {
        return other && other->accountID == accountID;
    }
    // The same for the layout: a refresh keeps the table row of a category still shown, so its
    // expanded state and the scroll position stay.
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

private:
    std::optional<QList<TagRef>> m_tagSummaries;
};

// The value of an optional amount for key-value access: invalid for none.
QVariant orvCategorySpendingReportAmountValue(const std::optional<orv::Decimal>& amount);
// The text beside a figure that could not be converted into the report currency.
QString orvCategorySpendingReportUnavailableText();
// The text of an optional amount through the formatter (its plain text without one); null for none.
QString orvCategorySpendingReportAmountText(const std::optional<orv::Decimal>& amount,
                                            const std::shared_ptr<ORVFNumberFormatter>& formatter);
// The rows a category table shows: the rows ordered by the key ("name", "comparisonTotalAmount",
// else the total amount), ascending or not, each followed by its children in the same order while
// it shows them; the rows' levels (and their tag rows') are set on the way from `depth`.
QList<ORVCategorySpendingReportDestinationAccountSummary::Ref>
orvCategorySpendingReportVisibleRows(const QList<ORVCategorySpendingReportDestinationAccountSummary::Ref>& rows, const QString& key,
                                     bool ascending, quint64 depth = 0);
