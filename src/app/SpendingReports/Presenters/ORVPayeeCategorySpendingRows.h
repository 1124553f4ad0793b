#pragma once
// The category row of the payee-by-category report: one category (or one of the two uncategorised
// sides) with its amounts as the report shows them (the engine's sign flipped), the transaction
// counts of its listed payees and the payee rows under it. Filled on the calculation thread and
// handed to the main thread once the calculation is over. Layouts read it by key ("name",
// "accountID", "amount", "comparisonAmount", "count", "comparisonCount", "debit", the texts
// "amountText", "comparisonAmountText", "countText", "comparisonCountText", and "payees").
#include "SpendingReports/Presenters/ORVPayeeSpendingRows.h"

#include <QHash>
#include <QList>

#include <functional>

class ORVPayeeCategorySpendingSummary : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    using Ref = std::shared_ptr<ORVPayeeCategorySpendingSummary>;
    using PayeeRef = ORVPayeeSpendingReportSummary::Ref;

    // The keys of the two uncategorised rows.
    static QString uncategorizedKey(bool expense);
    bool isUncategorized() const { return accountID == uncategorizedKey(true) || accountID == uncategorizedKey(false); }

    QString className() const override { return QStringLiteral("ORVPayeeCategorySpendingSummary"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }
    // Another category row of the same category: a refresh keeps its row in the layout.
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // Replaces the payee rows (it does not append).
    void addPayees(const QList<PayeeRef>& rows) { payees = rows; }
    // The payee row of the payee, made (with zero figures) on first use.
    PayeeRef payeeRow(const QString& key, const std::function<PayeeRef()>& make);
    // The rows being collected, in the order first met.
    const QList<PayeeRef>& payeesInProgress() const { return m_payeesInOrder; }

    ORVReportAmount amount{orv::Decimal(), {}};
    ORVReportAmount comparisonAmount{orv::Decimal(), {}};
    qint64 count = 0;
    qint64 comparisonCount = 0;
    bool debit = false;
    QString accountID;
    QList<PayeeRef> payees;
    std::shared_ptr<ORVFNumberFormatter> amountFormatter;

private:
    QString m_name;
    QHash<QString, PayeeRef> m_inProgressPayeeSummaries;
    QList<PayeeRef> m_payeesInOrder;
};
