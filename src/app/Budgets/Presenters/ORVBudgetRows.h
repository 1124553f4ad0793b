#pragma once
// The rows the budget page binds to: one budget category (or one of the two uncategorized rows),
// one scheduled bill drawn as a bullet on a row's bar, one line of an envelope's history and one
// point of the comparison graph. Plain value holders: a consumer fills them on the calculation
// thread and hands them whole to the main thread after the run's last call, so nothing reads them
// meanwhile. Layouts read them by key ("representedObject.<key>"): the stored fields under their
// own names and the derived values below, recomputed on every read; a derived value's inputs are
// declared as its dependent keys, so bound views hear it change.
//
// "<amount>Text" reads an amount in the row's currency ("" for none); a category row also answers
// "disclosureText", "hasChildren" and "indentedName", a history line "dateText".
//
// Amounts are exact decimals; none is distinct from zero. A category row shows its own figures
// when expanded (`showChildren`) and its own plus its sub-categories' totals when collapsed.
//
// Across a reload a new category row keeps the layout row of the old one with the same account
// id (or, without one, the same name); a bill keeps its row by schedule and due date; a history
// line by line item (or by title and date). Graph points are matched by identity.
#include "Layout/Primitives/ORVCLayoutRepresentedObjectEquivalence.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVFDateFormatter;
class ORVFNumberFormatter;

// The row keys of the two uncategorized rows (a row whose account id is one of them has no account).
inline const QString ORVBudgetUncategorizedExpenseKey = QStringLiteral("\u2022:_NIL_EXPENSE");
inline const QString ORVBudgetUncategorizedIncomeKey = QStringLiteral("\u2022:_NIL_INCOME");

// What a budget bar needs of one bullet: whether it was paid, whether it went over budget and its
// position along the bar (0 at the left end, 1 at the right; it may lie outside).
class ORVBudgetBarBulletProtocol {
public:
    virtual ~ORVBudgetBarBulletProtocol();
    virtual bool paid() const = 0;
    virtual bool overBudget() const = 0;
    virtual double fractionalDate() const = 0;
};

// One expected scheduled transaction of a category in the period.
class ORVBudgetBillInfo : public orv::KeyValueCoding, public ORVBudgetBarBulletProtocol, public ORVCLayoutRepresentedObjectEquivalence {
public:
    QString className() const override { return QStringLiteral("ORVBudgetBillInfo"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    // The same schedule and due date (two missing due dates are equal).
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    bool paid() const override { return m_paid; }
    bool overBudget() const override { return m_overBudget; }
    double fractionalDate() const override { return m_fractionalDate; }
    void setPaid(bool paid) { m_paid = paid; }
    // Still to be posted or skipped: an unpaid bill reads "Due" only then, "Skipped" otherwise.
    bool due() const { return m_due; }
    void setDue(bool due) { m_due = due; }
    void setOverBudget(bool overBudget) { m_overBudget = overBudget; }
    void setFractionalDate(double fraction) { m_fractionalDate = fraction; }

    // The negated amount of a negative one; none otherwise.
    std::optional<orv::Decimal> creditAmount() const;
    // The amount when it is zero or positive; none otherwise.
    std::optional<orv::Decimal> debitAmount() const;
    std::optional<orv::Decimal> displayAmount() const;

    QString title;
    std::optional<orv::Decimal> amount;
    QString formattedAmountString;
    std::optional<orv::Date> dueDate;
    QString scheduleTemplateID;

private:
    bool m_paid = false;
    bool m_due = true;
    bool m_overBudget = false;
    double m_fractionalDate = 0;
};

using ORVBudgetBillInfoRef = std::shared_ptr<ORVBudgetBillInfo>;

// The row of one budget category.
class ORVBudgetDestinationAccountSummary : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    using Ref = std::shared_ptr<ORVBudgetDestinationAccountSummary>;

    QString className() const override { return QStringLiteral("ORVBudgetDestinationAccountSummary"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }
    // "showChildren" (announced, with the values that depend on it); other keys are refused.
    bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    // The same account id; or, when the other has none, the same name.
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    // Expands or collapses the row, announcing the change.
    void setShowChildren(bool show);

    QList<ORVBudgetBillInfoRef> displayBillInfos() const;
    QList<ORVBudgetBillInfoRef> displayFutureBillInfos() const;
    std::optional<orv::Decimal> displayEnvelopeAmount() const;
    bool isEnvelopeAmountNegative() const;
    bool isDisplayEnvelopeAmountNegative() const;
    bool isDisplayEnvelopeAmountZero() const;
    // The month of futureActivityDate as the locale abbreviates it ("Jun"); empty without one.
    QString displayFutureDateDescription() const;
    bool hasFutureExpectedAmount() const;
    bool showFutureExpectedAmount() const;
    orv::Decimal displayFutureExpectedAmount() const;
    std::optional<orv::Decimal> displayActualAmount() const;
    std::optional<orv::Decimal> totalExpectedAmount() const;
    std::optional<orv::Decimal> childrenTotalExpectedAmount() const;
    std::optional<orv::Decimal> displayExpectedAmount() const;
    std::optional<orv::Decimal> displayEnvelopeTargetAmount() const;
    // The budgeted amount the bar fills against (budget items only, bills not included).
    double progressMax() const;
    // What the bar is filled with: the spending no bill took, negated for an income row.
    double progressAmount() const;
    bool unexpected() const;
    bool hasAccount() const;
    bool isIncome() const { return !expense; }
    QSizeF indentationSize() const { return QSizeF(double(level) * 20.0, 0.0); }
    // The full name (or name) and the envelope amount ("Groceries $25.00"); the name alone without
    // an envelope amount.
    QString longTitle() const;

    QString name;
    QString fullName;
    QString accountID; // null for an uncategorized row
    bool showChildren = false;
    QString parentAccountID; // null at the top level
    bool expense = false;
    std::optional<orv::Decimal> expectedUnscheduledAmount;
    std::optional<orv::Decimal> expectedScheduledAmount;
    std::optional<orv::Decimal> futureExpectedUnscheduledAmount;
    std::optional<orv::Decimal> childrenTotalFutureExpectedUnscheduledAmount;
    std::optional<orv::Date> futureActivityDate;
    std::optional<orv::Date> futureActivityDateForChildren;
    std::optional<orv::Decimal> envelopeTargetAmount;
    std::optional<orv::Decimal> childrenEnvelopeTargetAmount;
    QList<ORVBudgetBillInfoRef> futureBillInfos;
    QList<ORVBudgetBillInfoRef> futureChildrenBillInfos;
    std::optional<orv::Decimal> childrenExpectedUnscheduledAmount;
    std::optional<orv::Decimal> childrenExpectedScheduledAmount;
    std::optional<orv::Decimal> actualAmount;
    std::optional<orv::Decimal> childrenActualAmount;
    std::optional<orv::Decimal> unmatchedAmount;
    std::optional<orv::Decimal> childrenUnmatchedAmount;
    std::optional<orv::Decimal> envelopeAmount;
    std::optional<orv::Decimal> childrenEnvelopeAmount;
    QList<Ref> children;
    quint64 level = 0;
    QColor color;
    QList<ORVBudgetBillInfoRef> billInfos;
    QList<ORVBudgetBillInfoRef> childrenBillInfos;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo;
    // The formatter of the row's currency; null without one.
    std::shared_ptr<ORVFNumberFormatter> amountFormatter() const;

    // The one month formatter of every row ("MMM" in the locale's form), made on first use.
    static const ORVFDateFormatter& monthFormatter();

private:
    // The own figure, plus the children's when collapsed and present; none when the own is none.
    std::optional<orv::Decimal> withChildren(const std::optional<orv::Decimal>& own, const std::optional<orv::Decimal>& ofChildren) const;
};

using ORVBudgetDestinationAccountSummaryRef = ORVBudgetDestinationAccountSummary::Ref;

// One line of an envelope's history.
class ORVBudgetCashFlowDetailsSummary : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    enum RowType : quint32 {
        LineItemRow = 0, // a line item of an account transaction
        MovedCashRow = 1, // cash moved into or out of the envelope
        BalanceRow = 2, // the start or end balance
    };

    QString className() const override { return QStringLiteral("ORVBudgetCashFlowDetailsSummary"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    // The same line item; or the same title and date (two missing dates are equal).
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    // None for a balance line, else the amount.
    std::optional<orv::Decimal> displayAmount() const;
    // The negated display amount when the amount is zero or negative; none otherwise.
    std::optional<orv::Decimal> inAmount() const;
    // The display amount when the amount is positive; none otherwise.
    std::optional<orv::Decimal> outAmount() const;

    std::optional<orv::Date> date;
    QString title;
    QString note;
    QString primaryAccountName;
    std::optional<qint64> checkNumber;
    std::optional<orv::Decimal> amount;
    std::optional<orv::Decimal> runningBalance;
    QString lineItemID;
    quint32 rowType = LineItemRow;
    quint32 sortPriority = 0;
    // The currency of the "<amount>Text" keys.
    std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo;
};

using ORVBudgetCashFlowDetailsSummaryRef = std::shared_ptr<ORVBudgetCashFlowDetailsSummary>;

// One point of a series of the comparison graph.
class ORVBudgetComparisonLineGraphItem : public orv::KeyValueCoding {
public:
    QString className() const override { return QStringLiteral("ORVBudgetComparisonLineGraphItem"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }

    std::optional<orv::Decimal> amount;
    std::optional<orv::Date> date;
};

using ORVBudgetComparisonLineGraphItemRef = std::shared_ptr<ORVBudgetComparisonLineGraphItem>;
