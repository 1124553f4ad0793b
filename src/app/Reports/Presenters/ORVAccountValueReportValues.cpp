/*
 * Collects the account and bar results of a net worth calculation and turns them into the tables,
 * totals and pie rings the page shows. processAccount stores amounts by account and feeds the two
 * pie sides as results come in; tables() then sorts, sums and works out shares from that state
 * without changing it, so it can be called again with another sort. Amounts are signed throughout:
 * the sign decides between asset and liability, and nets are plain sums. Missing comparison
 * amounts are carried along as missing, not as zero.
 */
#include "Reports/Presenters/ORVAccountValueReportValues.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"

#include <QCollator>

#include <algorithm>

namespace {

constexpr qsizetype accountValuePaletteSize = 10;

// A sum in which a missing part makes the whole missing from then on.
std::optional<orv::Decimal> accountValueAdding(const std::optional<orv::Decimal>& total, const std::optional<orv::Decimal>& value)
{
    if (!total || !value)
        return std::nullopt;
    return total->adding(*value);
}

// An unknown key gives a missing amount for every account, so a sort by it compares all rows as
// equal and leaves their order alone.
std::optional<orv::Decimal> accountValueAmountForKey(const ORVAccountValueReportSourceAccountSummary& summary, const QString& key)
{
    if (key == ORVAccountValueReportKeys::cashAmount)
        return summary.cashAmount;
    if (key == ORVAccountValueReportKeys::comparisonCashAmount)
        return summary.comparisonCashAmount;
    if (key == ORVAccountValueReportKeys::securitiesValue)
        return summary.securitiesValue;
    if (key == ORVAccountValueReportKeys::comparisonSecuritiesValue)
        return summary.comparisonSecuritiesValue;
    return std::nullopt;
}

// Negative, zero or positive as a is before, with or after b; a missing amount before any amount.
int accountValueCompareAmounts(const std::optional<orv::Decimal>& a, const std::optional<orv::Decimal>& b)
{
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    return a->compare(*b);
}

} // namespace

// A second click on the same column turns the direction round; another column starts ascending,
// whatever the last direction was.
ORVAccountValueReportSort ORVAccountValueReportSort::toggled(const QString& clickedKey) const
{
    if (clickedKey == key)
        return {key, !ascending};
    return {clickedKey, true};
}

// The number in the name runs from 1 to 10 and then repeats: position 1 gives 2, position 9 gives
// 10, position 10 gives 1 and position 11 gives 2 again.
QString ORVAccountValueReportCollection::paletteColorName(bool asset, qsizetype position)
{
    const qsizetype index = position % accountValuePaletteSize;
    return QStringLiteral("piechart-%1%2-color").arg(asset ? QStringLiteral("income") : QStringLiteral("expense")).arg(index + 1);
}

// Keeps one item per account class and adds to it on later calls. The order list records when a
// class was first seen, and the ring is later built in that order. The asset flag only chooses the
// colour family; the caller has already picked the side. An account that adds twice to a class is
// listed once.
void ORVAccountValueReportCollection::PieSide::add(bool asset, quint64 accountClass, const orv::Decimal& amount, const QString& accountID)
{
    auto found = items.find(accountClass);
    if (found == items.end()) {
        ORVAccountValueReportPieChartItem item;
        item.accountClass = accountClass;
        item.name =
            ORVCAccountingAccountBaseClassTables::displayableNameForAccountClass(ORVCAccountClass(accountClass)).value_or(QString());
        order.append(accountClass);
        // The insertion has to come before the colour is chosen, as the item count includes the
        // new item.
        found = items.insert(accountClass, item);
        // The palette's colour after the item count: the first item takes the second colour.
        found->colorName = paletteColorName(asset, items.size());
    }
    found->amount = found->amount.adding(amount);
    found->accountIDs.insert(accountID);
}

// Called once for an account's report period and once for its comparison period, in either order;
// the first call fixes name and flags, and later ones write amounts only. A repeated report period
// call would overwrite the summary but add to the pie sides again.
void ORVAccountValueReportCollection::processAccount(const QString& accountID, const QString& name, const orv::Decimal& cashAmount,
                                                     const std::optional<orv::Decimal>& marketValue, quint64 accountClass, bool asset,
                                                     bool supportsSecurities, bool comparison)
{
    auto found = m_accounts.find(accountID);
    if (found == m_accounts.end()) {
        ORVAccountValueReportSourceAccountSummary summary;
        summary.name = name;
        summary.asset = asset;
        summary.supportsSecurities = supportsSecurities;
        summary.accountID = accountID;
        m_accountOrder.append(accountID);
        found = m_accounts.insert(accountID, summary);
    }
    // Leaves before the pie sides are touched, so the rings show the report period alone.
    if (comparison) {
        found->comparisonCashAmount = cashAmount;
        found->comparisonSecuritiesValue = marketValue;
        return;
    }
    found->cashAmount = cashAmount;
    found->securitiesValue = marketValue;
    // Cash and holdings are placed separately by their own sign, not by the asset flag. An account
    // with -50 in cash and 400 in holdings adds -50 to the liabilities and 400 to the assets, both
    // under its class. Zero amounts are skipped and create no slice.
    for (const std::optional<orv::Decimal>& amount : {std::optional<orv::Decimal>(cashAmount), marketValue}) {
        if (!amount || amount->isZero())
            continue;
        if (amount->sign() > 0)
            m_assets.add(true, accountClass, *amount, accountID);
        else
            m_liabilities.add(false, accountClass, *amount, accountID);
    }
}

// The call order becomes the bar order, and the chart pairs the two lists by position, so both
// periods have to be delivered in the same sequence.
void ORVAccountValueReportCollection::processBarPeriod(const ORVAccountValueReportTimelineItem& item, bool comparison)
{
    (comparison ? m_comparisonTimelineItems : m_timelineItems).append(item);
}

QList<ORVAccountValueReportSourceAccountSummary> ORVAccountValueReportCollection::summaries() const
{
    QList<ORVAccountValueReportSourceAccountSummary> all;
    for (const QString& accountID : m_accountOrder)
        all.append(m_accounts.value(accountID));
    return all;
}

// Names compare without regard to case and with digits read as numbers, so "Account 2" comes
// before "Account 10". Descending order tests for greater instead of reversing the result, which
// together with the stable sort keeps equal rows in their incoming order in both directions.
QList<ORVAccountValueReportSourceAccountSummary>
ORVAccountValueReportCollection::sorted(QList<ORVAccountValueReportSourceAccountSummary> accounts, const ORVAccountValueReportSort& sort)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(accounts.begin(), accounts.end(), [&](const auto& a, const auto& b) {
        const int order = sort.key == ORVAccountValueReportKeys::name
            ? collator.compare(a.name, b.name)
            : accountValueCompareAmounts(accountValueAmountForKey(a, sort.key), accountValueAmountForKey(b, sort.key));
        return sort.ascending ? order < 0 : order > 0;
    });
    return accounts;
}

// May be called several times; the list stays a sorted union, so B, A followed by A, C gives A, B,
// C.
void ORVAccountValueReportCollection::processMissingExchangeRates(const QStringList& missingCurrencyPairs)
{
    m_missingCurrencyPairs += missingCurrencyPairs;
    m_missingCurrencyPairs.removeDuplicates();
    m_missingCurrencyPairs.sort();
}

ORVAccountValueReportTables ORVAccountValueReportCollection::tables(const ORVAccountValueReportSorts& sorts) const
{
    ORVAccountValueReportTables shown;
    shown.missingCurrencyPairs = m_missingCurrencyPairs;
    // The comparison sums must start at zero, not missing, because accountValueAdding never
    // recovers from a missing part: 100, missing, 50 gives missing and not 150. A table without
    // accounts therefore keeps a comparison total of zero.
    shown.comparisonTotalCashAssets = shown.comparisonTotalCashLiabilities = orv::Decimal();
    shown.comparisonTotalSecurityAssets = shown.comparisonTotalSecurityLiabilities = orv::Decimal();
    for (const auto& summary : summaries()) {
        // An investment account stands in one cash table and one security table.
        if (summary.cashAmount) {
            // The report period's sign picks the table, and the comparison amount follows it there
            // whatever its own sign. Cash of -20 now and 500 before counts under liabilities, with
            // 500 in their comparison total. Zero counts as an asset.
            const bool asset = summary.cashAmount->sign() >= 0;
            (asset ? shown.cashAssetAccounts : shown.cashLiabilityAccounts).append(summary);
            auto& total = asset ? shown.totalCashAssets : shown.totalCashLiabilities;
            total = total.adding(*summary.cashAmount);
            auto& comparison = asset ? shown.comparisonTotalCashAssets : shown.comparisonTotalCashLiabilities;
            comparison = accountValueAdding(comparison, summary.comparisonCashAmount);
        }
        if (summary.securitiesValue) {
            const bool asset = summary.securitiesValue->sign() >= 0;
            (asset ? shown.securityAssetAccounts : shown.securityLiabilityAccounts).append(summary);
            auto& total = asset ? shown.totalSecurityAssets : shown.totalSecurityLiabilities;
            total = total.adding(*summary.securitiesValue);
            auto& comparison = asset ? shown.comparisonTotalSecurityAssets : shown.comparisonTotalSecurityLiabilities;
            comparison = accountValueAdding(comparison, summary.comparisonSecuritiesValue);
        }
    }
    shown.cashAssetAccounts = sorted(shown.cashAssetAccounts, sorts.cashAssets);
    shown.cashLiabilityAccounts = sorted(shown.cashLiabilityAccounts, sorts.cashLiabilities);
    shown.securityAssetAccounts = sorted(shown.securityAssetAccounts, sorts.securityAssets);
    shown.securityLiabilityAccounts = sorted(shown.securityLiabilityAccounts, sorts.securityLiabilities);

    shown.totalAssets = shown.totalCashAssets.adding(shown.totalSecurityAssets);
    shown.totalLiabilities = shown.totalCashLiabilities.adding(shown.totalSecurityLiabilities);
    // Liabilities are negative, so adding them gives the net: 1000 and -300 make 700. The
    // comparison net below is missing as soon as one of its four parts is.
    shown.netAmount = shown.totalAssets.adding(shown.totalLiabilities);
    shown.comparisonTotalAssets = accountValueAdding(shown.comparisonTotalCashAssets, shown.comparisonTotalSecurityAssets);
    shown.comparisonTotalLiabilities = accountValueAdding(shown.comparisonTotalCashLiabilities, shown.comparisonTotalSecurityLiabilities);
    shown.comparisonNetAmount = accountValueAdding(shown.comparisonTotalAssets, shown.comparisonTotalLiabilities);

    // Shares of their side's total; an item exists only for a side whose total is not zero.
    const auto ring = [](const PieSide& side, const orv::Decimal& total) {
        QList<ORVAccountValueReportPieChartItem> items;
        const double divisor = total.toDouble();
        for (const quint64 accountClass : side.order) {
            auto item = side.items.value(accountClass);
            // Amount and total of a side have the same sign, so shares are positive on the
            // liability side too: -300 of -1200 is 0.25. The test guards the division against a
            // zero total.
            item.fractionalAmount = divisor != 0 ? item.amount.toDouble() / divisor : 0;
            items.append(item);
        }
        return items;
    };
    shown.pieChartAssets = ring(m_assets, shown.totalAssets);
    shown.pieChartLiabilities = ring(m_liabilities, shown.totalLiabilities);
    return shown;
}

// With an odd count the second half gets the extra item: 5 items split into 2 and 3, and a single
// one goes to the second half.
std::pair<QList<ORVAccountValueReportPieChartItem>, QList<ORVAccountValueReportPieChartItem>>
ORVAccountValueReportCollection::legendHalves(const QList<ORVAccountValueReportPieChartItem>& items)
{
    const qsizetype half = items.size() / 2;
    return {items.first(half), items.mid(half)};
}
