#pragma once
// The rows of the interval spending report: one row per category (or uncategorised side, or one of
// the three total rows), one cell per interval of the report period plus the row's total cell, and
// the printed pages of rows. Plain value holders: a run fills them on the calculation thread and
// hands them to the main thread after the calculation's last call.
//
// Layout keys of a row: "name", "indentedName", "disclosureText", "hasChildren", "showChildren",
// "level", "indentationSize", "expense", "accountID", "isTotalRow", "intervalSummaries",
// "intervalTotal", "children". Of a cell: "amount", "childrenAmount", "displayAmount",
// "displayAmountText", "intervalTitle", "startDate", "endDate", "showChildren",
// "accountSummaryAccountID", "backgroundColor", "useStackIndexColor", "isTotalCell". Of a page:
// "accountSummaries", "columnTitles", "columnTitleObjects".
#include "Reports/Public/ORVReportAmount.h"

#include "Layout/Primitives/ORVCLayoutRepresentedObjectEquivalence.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVFNumberFormatter;
class ORVCategoryIntervalSpendingReportDestinationAccountSummary;

// The ids of the three total rows; they name no category, so nothing toggles or opens them.
inline const QString ORVCategoryIntervalTotalExpensesID = QStringLiteral("total-expenses");
inline const QString ORVCategoryIntervalTotalIncomeID = QStringLiteral("total-income");
inline const QString ORVCategoryIntervalNetID = QStringLiteral("net");

// One cell: a row's figures in one interval, or (without dates) its total over all intervals.
class ORVCategorySpendingReportIntervalSummary : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    using Ref = std::shared_ptr<ORVCategorySpendingReportIntervalSummary>;
    using RowRef = std::shared_ptr<ORVCategoryIntervalSpendingReportDestinationAccountSummary>;

    QString className() const override { return QStringLiteral("ORVCategorySpendingReportIntervalSummary"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }

    // The row's own figure (none: no line items in the interval; unavailable: not convertible).
    std::optional<ORVReportAmount> amount;
    // The total of the row's descendants (never none for a category cell).
    std::optional<ORVReportAmount> childrenAmount;
    std::optional<orv::Date> startDate;
    std::optional<orv::Date> endDate;
    bool showChildren = false;
    QString accountSummaryAccountID;
    // The row the cell was first added to (a print page's copy shares the cell).
    std::weak_ptr<ORVCategoryIntervalSpendingReportDestinationAccountSummary> accountSummary;
    // The cell of a total row: it opens nothing.
    bool isTotalCell = false;
    // Formats "displayAmountText" (none: the plain text).
    std::shared_ptr<ORVFNumberFormatter> amountFormatter;

    // The own amount when expanded; own plus children when collapsed (a missing own amount counts
    // as nothing); none when neither is known; unavailable when a figure in it is.
    std::optional<ORVReportAmount> displayAmount() const;
    // The compact interval ("Jan 2026"), or "TOTAL" for a cell without dates.
    QString intervalTitle() const;
    // The text background for interval cells, the named total colour for total cells.
    QColor backgroundColor() const;
    bool useStackIndexColor() const { return startDate.has_value(); }
    QString displayAmountText() const;

    // A cell of the same row, interval and shown figure.
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;
};

// One row: a category with its cells and child rows.
class ORVCategoryIntervalSpendingReportDestinationAccountSummary : public orv::KeyValueCoding,
                                                                   public ORVCLayoutRepresentedObjectEquivalence {
public:
    using Ref = std::shared_ptr<ORVCategoryIntervalSpendingReportDestinationAccountSummary>;
    using CellRef = ORVCategorySpendingReportIntervalSummary::Ref;

    QString className() const override { return QStringLiteral("ORVCategoryIntervalSpendingReportDestinationAccountSummary"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }

    QString parentAccountID; // null at the top
    QString accountID; // null for an uncategorised row
    bool expense = false;
    QString name;
    QList<Ref> children;
    quint64 level = 0;
    // "TOTAL EXPENSES", "TOTAL INCOME" and "NET": never toggled, open nothing.
    bool isTotalRow = false;

    bool showChildren() const { return m_showChildren; }
    // Carries the flag to every cell of the row (its total cell too); nothing when unchanged.
    void setShowChildren(bool show);
    const QList<CellRef>& intervalSummaries() const { return m_intervalSummaries; }
    // Appends the cell and makes this row its owner.
    void addIntervalSummariesObject(const CellRef& cell);
    // A print page's copy takes the cells as they are (their owner stays).
    void setIntervalSummaries(const QList<CellRef>& cells) { m_intervalSummaries = cells; }
    // The sum of the cells' display amounts; none without a figure; unavailable when one is.
    std::optional<ORVReportAmount> intervalTotal() const;
    QSizeF indentationSize() const { return QSizeF(double(level) * 20.0, 0.0); }
    // A category that can be expanded (not uncategorised, not a total row, with children).
    bool canToggle() const { return !accountID.isNull() && !isTotalRow && !children.isEmpty(); }
    // A copy for a printed page: same ids, side, name and state, the given level and cells.
    Ref copyForPage(quint64 pageLevel, const QList<CellRef>& cells) const;

    // A row of the same category (or both uncategorised).
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

private:
    bool m_showChildren = false;
    QList<CellRef> m_intervalSummaries;
};

// A column's title as a layout object ("title"), for header rows.
class ORVCategoryIntervalColumnTitle : public orv::KeyValueCoding {
public:
    explicit ORVCategoryIntervalColumnTitle(QString title) : title(std::move(title)) {}
    QString className() const override { return QStringLiteral("ORVCategoryIntervalColumnTitle"); }
    QVariant valueForKey(const QString& key) const override { return key == QLatin1String("title") ? QVariant(title) : QVariant(); }
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }
    QString title;
};
// The titles as layout objects.
QVariantList orvCategoryIntervalColumnTitleObjects(const QStringList& titles);

// One printed page: its rows (holding only the page's cells) and the titles of those columns.
class ORVCategoryIntervalDestinationAccountSummaryContainer : public orv::KeyValueCoding {
public:
    using Ref = std::shared_ptr<ORVCategoryIntervalDestinationAccountSummaryContainer>;
    QString className() const override { return QStringLiteral("ORVCategoryIntervalDestinationAccountSummaryContainer"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }

    QList<ORVCategoryIntervalSpendingReportDestinationAccountSummary::Ref> accountSummaries;
    std::optional<QStringList> columnTitles;
};

// The name of the colour behind total cells, and its value now (light or dark).
inline const QString ORVCategoryIntervalTotalCellColorName = QStringLiteral("cash-summary-row-background");
QColor orvCategoryIntervalTotalCellColor();
// The text of a report amount through the formatter: empty for none, "Unavailable" when unavailable.
QString orvCategoryIntervalAmountText(const std::optional<ORVReportAmount>& amount, const std::shared_ptr<ORVFNumberFormatter>& formatter);
// Nil-tolerant addition: none adds nothing; unavailable makes the sum unavailable.
std::optional<ORVReportAmount> orvCategoryIntervalAdd(const std::optional<ORVReportAmount>& total,
                                                      const std::optional<ORVReportAmount>& amount);
