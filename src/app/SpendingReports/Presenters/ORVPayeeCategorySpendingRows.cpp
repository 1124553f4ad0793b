/*
 * Serves a category row's figures, texts and payee rows to layouts by key, and gathers the payee
 * rows while the report is calculated. Rows made by payeeRow go into a private hash and list,
 * whereas the "payees" key reads the separate list set by addPayees, so gathered rows show up only
 * once they are handed over there.
 */
#include "SpendingReports/Presenters/ORVPayeeCategorySpendingRows.h"

#include "Reports/Public/ORVCategorySpendingReportRows.h"

namespace {

QString payeeCategoryAmountText(const ORVReportAmount& amount, const std::shared_ptr<ORVFNumberFormatter>& formatter)
{
    return amount.isAvailable() ? orvCategorySpendingReportAmountText(amount.amount, formatter)
                                : orvCategorySpendingReportUnavailableText();
}

} // namespace

// The result is stored as accountID, so it must stay untranslated and differ between the sides for
// isUncategorized() and row matching to work.
QString ORVPayeeCategorySpendingSummary::uncategorizedKey(bool expense)
{
    return expense ? QStringLiteral("uncategorized expense") : QStringLiteral("uncategorized income");
}

QVariant ORVPayeeCategorySpendingSummary::valueForKey(const QString& key) const
{
    if (key == QLatin1String("name"))
        return m_name;
    if (key == QLatin1String("accountID"))
        return accountID;
    if (key == QLatin1String("amount"))
        return orvCategorySpendingReportAmountValue(amount.amount);
    if (key == QLatin1String("comparisonAmount"))
        return orvCategorySpendingReportAmountValue(comparisonAmount.amount);
    if (key == QLatin1String("count"))
        return count;
    if (key == QLatin1String("comparisonCount"))
        return comparisonCount;
    if (key == QLatin1String("debit"))
        return debit;
    if (key == QLatin1String("amountText"))
        return payeeCategoryAmountText(amount, amountFormatter);
    if (key == QLatin1String("comparisonAmountText"))
        return payeeCategoryAmountText(comparisonAmount, amountFormatter);
    if (key == QLatin1String("countText"))
        return QString::number(count);
    if (key == QLatin1String("comparisonCountText"))
        return QString::number(comparisonCount);
    if (key == QLatin1String("payees"))
        return orv::variantListFromObjects(payees);
    return {};
}

// An object of another class fails the cast and never matches; changed amounts or payees do not
// stop a match.
bool ORVPayeeCategorySpendingSummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto row = std::dynamic_pointer_cast<ORVPayeeCategorySpendingSummary>(orv::objectFromVariant(other));
    return row && row->accountID == accountID;
}

ORVPayeeCategorySpendingSummary::PayeeRef ORVPayeeCategorySpendingSummary::payeeRow(const QString& key,
                                                                                    const std::function<PayeeRef()>& make)
{
    // The reference points into the hash, so make must not add payees to this same summary: an
    // insertion could move the entry.
    PayeeRef& row = m_inProgressPayeeSummaries[key];
    if (!row) {
        row = make();
        // The hash has no order, so the list records first use: payees B, A, B give B, A, with
        // make called twice.
        m_payeesInOrder.append(row);
    }
    return row;
}
