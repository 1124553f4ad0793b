/*
 * Answers layout keys for the payee rows and decides whether two rows stand for the same payee.
 * Both row classes share the figures' lookup and identity test; the category details row puts its
 * colour in front of the lookup. Identity rests on the payee specifier alone, so a row whose title
 * or amounts have changed still matches its predecessor.
 */
#include "SpendingReports/Presenters/ORVPayeeSpendingRows.h"

#include "Reports/Public/ORVCategorySpendingReportRows.h"

#include "Accounting/Reports/Payees/ORVCAccountingPayeeMatch.h"

namespace {

// Availability is tested first, so an amount that could not be converted shows the unavailable
// text rather than a figure.
QString payeeRowAmountText(const ORVReportAmount& amount, const std::shared_ptr<ORVFNumberFormatter>& formatter)
{
    return amount.isAvailable() ? orvCategorySpendingReportAmountText(amount.amount, formatter)
                                : orvCategorySpendingReportUnavailableText();
}

} // namespace

QVariant ORVPayeeSpendingFigures::figureForKey(const QString& key) const
{
    if (key == QLatin1String("title") || key == QLatin1String("name"))
        return title;
    // The value keys pass the optional amount on as it is; only the text keys choose a wording for
    // a missing one.
    if (key == QLatin1String("amount"))
        return orvCategorySpendingReportAmountValue(amount.amount);
    if (key == QLatin1String("comparisonAmount"))
        return orvCategorySpendingReportAmountValue(comparisonAmount.amount);
    if (key == QLatin1String("count"))
        return QVariant::fromValue(count);
    if (key == QLatin1String("comparisonCount"))
        return QVariant::fromValue(comparisonCount);
    if (key == QLatin1String("amountText"))
        return payeeRowAmountText(amount, amountFormatter);
    if (key == QLatin1String("comparisonAmountText"))
        return payeeRowAmountText(comparisonAmount, amountFormatter);
    if (key == QLatin1String("countText"))
        return QString::number(count);
    if (key == QLatin1String("comparisonCountText"))
        return QString::number(comparisonCount);
    if (key == QLatin1String("uniqueID"))
        return uniqueID;
    return {};
}

bool ORVPayeeSpendingFigures::hasSamePayee(const ORVPayeeSpendingFigures& other) const
{
    // Two rows that both lack a specifier do not match: without an identity there is nothing to
    // compare.
    return payeeSpecifier && other.payeeSpecifier && *payeeSpecifier == *other.payeeSpecifier;
}

void ORVPayeeSpendingFigures::setPayeeSpecifier(const ORVCAccountingPayeeMatch& specifier)
{
    // The new object is const, so copies of these figures can share it; replacing it in one row
    // leaves the others as they were.
    payeeSpecifier = std::make_shared<const ORVCAccountingPayeeMatch>(specifier);
}

bool ORVPayeeSpendingReportSummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    // The cast yields null for a row of another class, so a category details row never matches
    // here, even for the same payee.
    const auto row = std::dynamic_pointer_cast<ORVPayeeSpendingReportSummary>(orv::objectFromVariant(other));
    return row && hasSamePayee(*row);
}

QVariant ORVCategorySpendingDetailsPayeeItem::valueForKey(const QString& key) const
{
    // Must come before the shared lookup, which does not know this key and would answer an invalid
    // value.
    if (key == QLatin1String("color"))
        return color;
    return figureForKey(key);
}

bool ORVCategorySpendingDetailsPayeeItem::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto row = std::dynamic_pointer_cast<ORVCategorySpendingDetailsPayeeItem>(orv::objectFromVariant(other));
    return row && hasSamePayee(*row);
}
