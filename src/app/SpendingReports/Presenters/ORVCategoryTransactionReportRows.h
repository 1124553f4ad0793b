#pragma once
// The rows of the categorized transaction report and of the tag details report: one section per
// destination (a category, an account chosen as a destination, or a side's uncategorised line
// items) with its total, and one row per line item of the section. Plain value holders: a run
// fills them on the calculation thread and hands them to the main thread only after the
// calculation's last call. Amounts are as shown (the calculation's signs negated: spending
// negative, income positive).
//
// Layouts read a row by key: "date", "dateText", "checkNumber", "checkNumberText", "title",
// "note", "lineItemNote", "displayNote", "primaryAccountName", "amount", "amountText"; a section
// by "name", "amount", "amountText", "accountID", "expense", "lineItemSummaries".
#include "Reports/Public/ORVReportAmount.h"

#include "Layout/Primitives/ORVCLayoutRepresentedObjectEquivalence.h"
#include "platform/Date.h"
#include "platform/KeyValueCoding.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORVFNumberFormatter;

// The keys of the two uncategorised sections.
inline const QString ORVCategoryTransactionReportUncategorizedExpenseKey = QStringLiteral("uncategorized expense");
inline const QString ORVCategoryTransactionReportUncategorizedIncomeKey = QStringLiteral("uncategorized income");

// One line item of a section.
class ORVCategoryTransactionReportLineItemSummary : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    using Ref = std::shared_ptr<ORVCategoryTransactionReportLineItemSummary>;

    QString className() const override { return QStringLiteral("ORVCategoryTransactionReportLineItemSummary"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }

    std::optional<orv::Date> date;
    // The payee text.
    QString title;
    // The transaction's note; an empty note is none (null).
    QString note;
    // The category line item's memo.
    QString lineItemNote;
    std::optional<qint64> checkNumber;
    // The account of the transaction's line item in the report's source accounts.
    QString primaryAccountName;
    QString primaryAccountID;
    // The category line item and the transaction's line item in the source accounts.
    QString lineItemID;
    QString mainlineItemID;
    ORVReportAmount amount{orv::Decimal(), {}};
    // Formats "amountText"; none: the amount's plain text.
    std::shared_ptr<ORVFNumberFormatter> amountFormatter;

    // Note and memo: "note - memo" when both are there, else the one that is, else null.
    QString displayNote() const;
    // Rows of the same category line item.
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;
};

// One section: a destination with its rows.
class ORVCategoryTransactionReportDestinationAccountSummary : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    using Ref = std::shared_ptr<ORVCategoryTransactionReportDestinationAccountSummary>;
    using RowRef = ORVCategoryTransactionReportLineItemSummary::Ref;

    QString className() const override { return QStringLiteral("ORVCategoryTransactionReportDestinationAccountSummary"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }

    // The category's full name, or "Uncategorized Expenses" / "Uncategorized Income".
    QString name;
    ORVReportAmount amount{orv::Decimal(), {}};
    // The category's unique id, or the section key of an uncategorised section.
    QString accountID;
    bool expense = false;
    QList<RowRef> lineItemSummaries;
    std::shared_ptr<ORVFNumberFormatter> amountFormatter;

    void addLineItemSummary(const RowRef& row)
    {
        if (row)
            lineItemSummaries.append(row);
    }
    bool isUncategorized() const
    {
        return accountID == ORVCategoryTransactionReportUncategorizedExpenseKey
            || accountID == ORVCategoryTransactionReportUncategorizedIncomeKey;
    }
    // Sections of the same key.
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;
};

// The text of a report amount through the formatter: "Unavailable" when it could not be
// converted.
QString orvCategoryTransactionReportAmountText(const ORVReportAmount& amount, const std::shared_ptr<ORVFNumberFormatter>& formatter);
