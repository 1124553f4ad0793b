#pragma once
// The rows of the capital gains and income report: one container per investment account, one per
// security within it, and in each security its gain rows (sales and gains passed through by funds)
// and its income rows. The report's run builds them on the calculation thread and hands them to
// the main thread once, when it publishes; from then on they are read only, by the layout (by key)
// and by the export. So they are plain values without change notification.
//
// "<key>Text" is <key> formatted as the other investment reports do (dates as short dates, amounts
// with the run currency's formatter, set by the page).
//
// Row identity for the layout: accounts by account id, securities by security id, gain and income
// rows by line item id; an object of another class (or a missing id) matches nothing.
#include "Investments/Presenters/ORVInvestmentSecurityDetailRows.h"

// One gain row: a sale with its purchase side, or a gain a fund passed through (no dates, cost or
// proceeds). Also the run's record of the lot opened last, the purchase side of the next sales.
class ORVInvestmentCapGainsItemSummary : public ORVInvestmentSecurityDetailRow {
public:
    using Ref = std::shared_ptr<ORVInvestmentCapGainsItemSummary>;
    using Amount = ORVInvestmentSecurityDetailAmount;

    QString className() const override { return QStringLiteral("ORVInvestmentCapGainsItemSummary"); }
    QVariant valueForKey(const QString& key) const override;
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    std::optional<orv::Date> purchaseDate;
    Amount purchasedShares;
    std::optional<orv::Date> sellDate;
    Amount gain;
    Amount cost;
    Amount sharesSold;
    Amount proceeds;
    QString costPerShareDescription;
    QString proceedsPerShareDescription;
    bool longGain = false;
    QString passThroughDescription;
    bool passThrough = false;
    QString lineItemID;

    bool isLongGain() const { return longGain; }
    bool isPassThrough() const { return passThrough; }
    // "Long" or "Short" for a row with a gain; empty without one.
    QString termText() const;
    // The number of shares sold, as a positive count; empty without a sale.
    QString soldSharesText() const;
};

// One income row; incomeType is the income type code (1 dividend, 2 interest, 3 return of
// capital, 6 other, 0 unknown).
class ORVInvestmentCapGainsIncomeItemSummary : public ORVInvestmentSecurityDetailRow {
public:
    using Ref = std::shared_ptr<ORVInvestmentCapGainsIncomeItemSummary>;
    using Amount = ORVInvestmentSecurityDetailAmount;

    QString className() const override { return QStringLiteral("ORVInvestmentCapGainsIncomeItemSummary"); }
    QVariant valueForKey(const QString& key) const override;
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    qint32 incomeType = 0;
    std::optional<orv::Date> incomeDate;
    Amount incomeAmount;
    QString activityDescription;
    QString lineItemID;
};

// One security within an account: its rows and six totals.
class ORVInvestmentCapGainsSecurityContainer : public ORVInvestmentSecurityDetailRow {
public:
    using Ref = std::shared_ptr<ORVInvestmentCapGainsSecurityContainer>;

    QString className() const override { return QStringLiteral("ORVInvestmentCapGainsSecurityContainer"); }
    QVariant valueForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    QString name;
    QString symbol;
    QString securityID;
    orv::Decimal totalCapitalGainsShort;
    orv::Decimal totalCapitalGainsLong;
    orv::Decimal totalDividends;
    orv::Decimal totalInterest;
    orv::Decimal totalCapitalDistributions;
    orv::Decimal totalOther;

    // Calculation thread only, while the run collects.
    ORVInvestmentCapGainsItemSummary::Ref inProgressOpenLotCaptGainsItemSummary;
    QList<ORVInvestmentCapGainsItemSummary::Ref> inProgressCapGainsItemSummaries;
    QList<ORVInvestmentCapGainsIncomeItemSummary::Ref> inProgressCapGainsIncomeItemSummaries;

    // Published.
    QList<ORVInvestmentCapGainsItemSummary::Ref> capGainsItemSummaries;
    QList<ORVInvestmentCapGainsIncomeItemSummary::Ref> capGainsIncomeItemSummaries;

    bool hasCapGainsItemSummaries() const { return !capGainsItemSummaries.isEmpty(); }
    bool hasCapGainsIncomeItemSummaries() const { return !capGainsIncomeItemSummaries.isEmpty(); }
};

// One investment account: its listed securities and the sums of their totals.
class ORVInvestmentCapGainsReportAccountContainer : public ORVInvestmentSecurityDetailRow {
public:
    using Ref = std::shared_ptr<ORVInvestmentCapGainsReportAccountContainer>;

    QString className() const override { return QStringLiteral("ORVInvestmentCapGainsReportAccountContainer"); }
    QVariant valueForKey(const QString& key) const override;
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    QString name;
    QString accountID;
    orv::Decimal totalShortGains;
    orv::Decimal totalLongGains;
    orv::Decimal totalDividends;
    orv::Decimal totalInterest;
    orv::Decimal totalCapitalDistribution;
    orv::Decimal totalOther;

    // Calculation thread only, while the run collects: security id → container.
    QHash<QString, ORVInvestmentCapGainsSecurityContainer::Ref> inProgressSecuritySummaries;
    // Published, by name ignoring case.
    QList<ORVInvestmentCapGainsSecurityContainer::Ref> securitySummaries;
};
