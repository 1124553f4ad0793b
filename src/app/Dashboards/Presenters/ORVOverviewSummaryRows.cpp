/*
 * Makes the overview's rows readable by key. Each valueForKey compares the key with the names its
 * row knows, wraps the matching value in a QVariant and passes an unknown key on to
 * orv::KeyValueCoding. Net value, cash-flow flags and image are worked out at each request instead
 * of being stored. The two mutators announce their keys around the change, and the layout
 * comparisons look at a row's identity, not its amounts.
 */
#include "Dashboards/Presenters/ORVOverviewSummaryRows.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

namespace {

// Unwraps the optional so that a missing amount becomes an invalid variant, while zero stays a
// valid one. Wrapping the optional itself would give a valid variant even when it is empty.
QVariant overviewRowsAmount(const std::optional<orv::Decimal>& amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

QVariant overviewRowsDate(const std::optional<orv::Date>& date)
{
    return date ? QVariant::fromValue(*date) : QVariant();
}

} // namespace

// ---- Net worth ----

QVariant ORVOverviewSummaryNetWorthReportTimelineItem::valueForKey(const QString& key) const
{
    if (key == QLatin1String("startDate"))
        return QVariant::fromValue(startDate);
    if (key == QLatin1String("endDate"))
        return QVariant::fromValue(endDate);
    if (key == QLatin1String("cashAsset"))
        return overviewRowsAmount(cashAsset);
    if (key == QLatin1String("realEstateAsset"))
        return overviewRowsAmount(realEstateAsset);
    if (key == QLatin1String("cashLiability"))
        return overviewRowsAmount(cashLiability);
    if (key == QLatin1String("securityAsset"))
        return overviewRowsAmount(securityAsset);
    if (key == QLatin1String("securityLiability"))
        return overviewRowsAmount(securityLiability);
    // Unlike the five parts, this key gives a valid variant even when no part has a value.
    if (key == QLatin1String("netValue"))
        return QVariant::fromValue(netValue());
    return orv::KeyValueCoding::valueForKey(key);
}

// A plain sum is enough because liabilities arrive negative, and a part without a value is left
// out. Cash 500, real estate 2000 and a cash liability of -300, with no security figures, give
// 2200.
orv::Decimal ORVOverviewSummaryNetWorthReportTimelineItem::netValue() const
{
    orv::Decimal sum;
    for (const auto& part : {cashAsset, realEstateAsset, cashLiability, securityAsset, securityLiability})
        if (part)
            sum = sum.adding(*part);
    return sum;
}

// ---- Income and expenses ----

QVariant ORVOverviewSummaryIncomeExpenseBarChartItem::valueForKey(const QString& key) const
{
    if (key == QLatin1String("startDate"))
        return QVariant::fromValue(startDate);
    if (key == QLatin1String("endDate"))
        return QVariant::fromValue(endDate);
    if (key == QLatin1String("income"))
        return overviewRowsAmount(income);
    if (key == QLatin1String("expense"))
        return overviewRowsAmount(expense);
    // The deltas are handed out as stored; nothing here derives them from income or expense, so
    // code that changes those must set the deltas as well.
    if (key == QLatin1String("incomeDelta"))
        return overviewRowsAmount(incomeDelta);
    if (key == QLatin1String("expenseDelta"))
        return overviewRowsAmount(expenseDelta);
    return orv::KeyValueCoding::valueForKey(key);
}

// ---- Budget points ----

QVariant ORVOverviewBudgetComparisonLineGraphItem::valueForKey(const QString& key) const
{
    if (key == QLatin1String("amount"))
        return overviewRowsAmount(amount);
    if (key == QLatin1String("date"))
        return QVariant::fromValue(date);
    return orv::KeyValueCoding::valueForKey(key);
}

// ---- Upcoming scheduled transactions ----

QVariant ORVOverviewSummaryUpcomingReminderSummary::valueForKey(const QString& key) const
{
    if (key == QLatin1String("date"))
        return overviewRowsDate(date);
    if (key == QLatin1String("amount"))
        return overviewRowsAmount(amount);
    if (key == QLatin1String("title"))
        return title;
    if (key == QLatin1String("scheduleID"))
        return scheduleID;
    if (key == QLatin1String("cashFlowType"))
        return m_cashFlowType;
    // A type without an image yields an invalid variant, so a reader can tell "no image" from an
    // icon.
    if (key == QLatin1String("cashFlowImage")) {
        const QIcon image = cashFlowImage();
        return image.isNull() ? QVariant() : QVariant::fromValue(image);
    }
    // The three flags are read off the one stored type, so at most one is true; a type other than
    // 0, 1 or 2 makes all of them false.
    if (key == QLatin1String("isExpense"))
        return m_cashFlowType == 0;
    if (key == QLatin1String("isIncome"))
        return m_cashFlowType == 1;
    if (key == QLatin1String("isTransfer"))
        return m_cashFlowType == 2;
    if (key == QLatin1String("dateText"))
        return dateText;
    if (key == QLatin1String("amountText"))
        return amountText;
    return orv::KeyValueCoding::valueForKey(key);
}

// One schedule can come up several times in the window, so the id alone would not tell its rows
// apart: the same scheduleID on 1 May and 1 June makes two different rows. A changed amount or
// title leaves a row equivalent, and an object of another class never is.
bool ORVOverviewSummaryUpcomingReminderSummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto reminder = std::dynamic_pointer_cast<ORVOverviewSummaryUpcomingReminderSummary>(orv::objectFromVariant(other));
    return reminder && reminder->scheduleID == scheduleID && reminder->date == date;
}

QString ORVOverviewSummaryUpcomingReminderSummary::cashFlowImageName() const
{
    switch (m_cashFlowType) {
    case 0:
        return QStringLiteral("scheduled-expense");
    case 1:
        return QStringLiteral("scheduled-income");
    case 2:
        return QStringLiteral("scheduled-transfer");
    // The string has to be null, not just empty, since cashFlowImage tests isNull before it asks
    // for an asset.
    default:
        return {};
    }
}

QIcon ORVOverviewSummaryUpcomingReminderSummary::cashFlowImage() const
{
    const QString name = cashFlowImageName();
    return name.isNull() ? QIcon() : ORVMAssets::imageNamed(name);
}

void ORVOverviewSummaryUpcomingReminderSummary::setCashFlowType(qint32 type)
{
    // The image follows from the type, so both keys are announced before the assignment and closed
    // after it, in reverse order. Setting the same type again notifies as well.
    willChangeValueForKey(QStringLiteral("cashFlowType"));
    willChangeValueForKey(QStringLiteral("cashFlowImage"));
    m_cashFlowType = type;
    didChangeValueForKey(QStringLiteral("cashFlowImage"));
    didChangeValueForKey(QStringLiteral("cashFlowType"));
}

// ---- Tags ----

QVariant ORVOverviewTagSpendingSummary::valueForKey(const QString& key) const
{
    if (key == QLatin1String("name"))
        return name;
    if (key == QLatin1String("amount"))
        return overviewRowsAmount(amount);
    if (key == QLatin1String("tagID"))
        return tagID;
    if (key == QLatin1String("lineItemIDs"))
        return m_lineItemIDs;
    if (key == QLatin1String("lineItemCount"))
        return lineItemCount();
    if (key == QLatin1String("amountText"))
        return amountText;
    return orv::KeyValueCoding::valueForKey(key);
}

// The tag's id alone decides, so a row stays equivalent when its name, amount or line items
// change.
bool ORVOverviewTagSpendingSummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto tag = std::dynamic_pointer_cast<ORVOverviewTagSpendingSummary>(orv::objectFromVariant(other));
    return tag && tag->tagID == tagID;
}

// Adds to the ids already held without removing duplicates: a, b followed by b gives a, b, b. The
// count is announced with the list because it changes too.
void ORVOverviewTagSpendingSummary::appendLineItemIDs(const QStringList& ids)
{
    willChangeValueForKey(QStringLiteral("lineItemIDs"));
    willChangeValueForKey(QStringLiteral("lineItemCount"));
    m_lineItemIDs.append(ids);
    didChangeValueForKey(QStringLiteral("lineItemCount"));
    didChangeValueForKey(QStringLiteral("lineItemIDs"));
}
