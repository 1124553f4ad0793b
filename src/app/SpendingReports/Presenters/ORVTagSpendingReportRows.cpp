/*
 * Serves a tag row's values to layouts by key and decides when two rows count as the same one.
 */
#include "SpendingReports/Presenters/ORVTagSpendingReportRows.h"

#include "SpendingReports/Presenters/ORVCategoryTransactionReportRows.h"

QVariant ORVTagSpendingReportTagSummary::valueForKey(const QString& key) const
{
    if (key == QLatin1String("title"))
        return title;
    if (key == QLatin1String("displayTitle"))
        return displayTitle();
    // An amount without a value gives an invalid variant, as an unknown key does at the end.
    if (key == QLatin1String("amount"))
        return amount.amount ? QVariant::fromValue(*amount.amount) : QVariant();
    if (key == QLatin1String("comparisonAmount"))
        return comparisonAmount.amount ? QVariant::fromValue(*comparisonAmount.amount) : QVariant();
    if (key == QLatin1String("amountText"))
        return orvCategoryTransactionReportAmountText(amount, amountFormatter);
    if (key == QLatin1String("comparisonAmountText"))
        return orvCategoryTransactionReportAmountText(comparisonAmount, amountFormatter);
    if (key == QLatin1String("count"))
        return count();
    if (key == QLatin1String("comparisonCount"))
        return comparisonCount();
    return {};
}

// Only the titles are compared, case included, so a row whose figures changed still matches its
// predecessor. Null or an object of another type fails the cast and gives false.
bool ORVTagSpendingReportTagSummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto row = std::dynamic_pointer_cast<ORVTagSpendingReportTagSummary>(orv::objectFromVariant(other));
    return row && row->title == title;
}
