#pragma once
// What the net worth page collects from one run of the account value calculation and what it
// shows: one summary per source account (a row of an account table), one timeline item per bar
// period, one pie item per account class and side of the balance sheet; and the four account
// tables with their totals, total assets, liabilities and the net amount, formed once both passes
// over the accounts are over.
//
// The collection is a plain value: a run collects into its own copy on the calculation thread and
// the page takes the formed tables on the main thread.
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One source account: a row of an account table.
struct ORVAccountValueReportSourceAccountSummary {
    bool asset = false; // the cash balance at the period's end is not negative
    bool supportsSecurities = false;
    QString name;
    std::optional<orv::Decimal> cashAmount;
    std::optional<orv::Decimal> securitiesValue; // none for accounts without securities
    std::optional<orv::Decimal> comparisonCashAmount;
    std::optional<orv::Decimal> comparisonSecuritiesValue;
    QString accountID;

    // A repeating row keeps its place for the same account.
    bool isEquivalentForLayout(const ORVAccountValueReportSourceAccountSummary& other) const { return accountID == other.accountID; }
    bool operator==(const ORVAccountValueReportSourceAccountSummary& other) const = default;
};

// One bar period (the end exclusive) with the five totals of the calculation.
struct ORVAccountValueReportTimelineItem {
    orv::Date startDate;
    orv::Date endDate;
    orv::Decimal cashAsset;
    orv::Decimal realEstateAsset;
    orv::Decimal cashLiability;
    orv::Decimal securityAsset;
    orv::Decimal securityLiability;
    bool operator==(const ORVAccountValueReportTimelineItem& other) const = default;
};

// One pie slice: the accounts of one class on one side of the balance sheet.
struct ORVAccountValueReportPieChartItem {
    QString name; // the class's displayable name
    double fractionalAmount = 0; // share of total assets (or of total liabilities)
    orv::Decimal amount; // negative for liabilities
    QString colorName; // fixed when the item is made: the side's palette in turn
    QSet<QString> accountIDs;
    quint64 accountClass = 0;

    // A repeating legend row keeps its place for the same class name.
    bool isEquivalentForLayout(const ORVAccountValueReportPieChartItem& other) const { return name == other.name; }
};

// The order of one account table: by "name" or an amount key, ascending or not.
struct ORVAccountValueReportSort {
    QString key;
    bool ascending = false;

    // A click on a column: the same key turns the direction, another key sorts ascending by it.
    ORVAccountValueReportSort toggled(const QString& clickedKey) const;
    bool operator==(const ORVAccountValueReportSort& other) const = default;
};

// The sort keys of the tables.
namespace ORVAccountValueReportKeys {
inline const QString name = QStringLiteral("name");
inline const QString cashAmount = QStringLiteral("cashAmount");
inline const QString comparisonCashAmount = QStringLiteral("comparisonCashAmount");
inline const QString securitiesValue = QStringLiteral("securitiesValue");
inline const QString comparisonSecuritiesValue = QStringLiteral("comparisonSecuritiesValue");
} // namespace ORVAccountValueReportKeys

// The four tables' orders; each starts by its amount, largest first.
struct ORVAccountValueReportSorts {
    ORVAccountValueReportSort cashAssets{ORVAccountValueReportKeys::cashAmount, false};
    ORVAccountValueReportSort cashLiabilities{ORVAccountValueReportKeys::cashAmount, false};
    ORVAccountValueReportSort securityAssets{ORVAccountValueReportKeys::securitiesValue, false};
    ORVAccountValueReportSort securityLiabilities{ORVAccountValueReportKeys::securitiesValue, false};
};

// What the page shows once both passes over the accounts are over.
struct ORVAccountValueReportTables {
    QList<ORVAccountValueReportSourceAccountSummary> cashAssetAccounts;
    QList<ORVAccountValueReportSourceAccountSummary> cashLiabilityAccounts;
    QList<ORVAccountValueReportSourceAccountSummary> securityAssetAccounts;
    QList<ORVAccountValueReportSourceAccountSummary> securityLiabilityAccounts;
    orv::Decimal totalCashAssets, totalCashLiabilities, totalSecurityAssets, totalSecurityLiabilities;
    // A comparison total is none once one of its accounts has no comparison value.
    std::optional<orv::Decimal> comparisonTotalCashAssets, comparisonTotalCashLiabilities, comparisonTotalSecurityAssets,
        comparisonTotalSecurityLiabilities;
    orv::Decimal totalAssets, totalLiabilities, netAmount;
    std::optional<orv::Decimal> comparisonTotalAssets, comparisonTotalLiabilities, comparisonNetAmount;
    QList<ORVAccountValueReportPieChartItem> pieChartAssets; // the inner ring
    QList<ORVAccountValueReportPieChartItem> pieChartLiabilities; // the outer ring
    // The accounts left out for want of an exchange rate into the report currency: their pairs
    // ("AUD → USD", sorted), which the page names under the totals.
    QStringList missingCurrencyPairs;
};

// What one run collects.
class ORVAccountValueReportCollection {
public:
    // One account of either pass. The main pass also feeds the pie: positive amounts to the asset
    // item of the class, negative ones to the liability item; zero and missing amounts add nothing.
    void processAccount(const QString& accountID, const QString& name, const orv::Decimal& cashAmount,
                        const std::optional<orv::Decimal>& marketValue, quint64 accountClass, bool asset, bool supportsSecurities,
                        bool comparison);
    void processBarPeriod(const ORVAccountValueReportTimelineItem& item, bool comparison);
    // An account left out of a pass because its currency has no rate into the report's.
    void processMissingExchangeRates(const QStringList& missingCurrencyPairs);

    // The tables, totals and pie rings of what is collected, each table in its order.
    ORVAccountValueReportTables tables(const ORVAccountValueReportSorts& sorts) const;

    QList<ORVAccountValueReportSourceAccountSummary> summaries() const;
    const QList<ORVAccountValueReportTimelineItem>& timelineItems() const { return m_timelineItems; }
    const QList<ORVAccountValueReportTimelineItem>& comparisonTimelineItems() const { return m_comparisonTimelineItems; }

    // The palettes' colour names: "piechart-income1-color" … "-10-", "piechart-expense1-color" … .
    static QString paletteColorName(bool asset, qsizetype position);
    // A table sorted by the order (missing amounts first when ascending); names by locale.
    static QList<ORVAccountValueReportSourceAccountSummary> sorted(QList<ORVAccountValueReportSourceAccountSummary> accounts,
                                                                   const ORVAccountValueReportSort& sort);
    // The two legend columns of the asset items: the first n / 2 and the rest (none when empty).
    static std::pair<QList<ORVAccountValueReportPieChartItem>, QList<ORVAccountValueReportPieChartItem>>
    legendHalves(const QList<ORVAccountValueReportPieChartItem>& items);

private:
    struct PieSide {
        QList<quint64> order;
        QHash<quint64, ORVAccountValueReportPieChartItem> items;
        void add(bool asset, quint64 accountClass, const orv::Decimal& amount, const QString& accountID);
    };

    QList<QString> m_accountOrder;
    QHash<QString, ORVAccountValueReportSourceAccountSummary> m_accounts;
    PieSide m_assets;
    PieSide m_liabilities;
    QList<ORVAccountValueReportTimelineItem> m_timelineItems;
    QList<ORVAccountValueReportTimelineItem> m_comparisonTimelineItems;
    QStringList m_missingCurrencyPairs;
};
