#pragma once
// The overview's rows as the page keeps them for display: one net-worth period, one month of
// income and expenses, one point of the budget graph, one upcoming scheduled transaction and one
// tag of spending. Key-value coded for the layout ("representedObject.<key>"); texts are the
// display forms the page's formatters gave them ("" for none).
//
// The scheduled transaction's row and the tag's row keep their layout row when a refresh brings a
// new row for the same schedule and date, or the same tag; the other rows are matched by identity.
#include "Layout/Primitives/ORVCLayoutRepresentedObjectEquivalence.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <QIcon>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;

class ORVOverviewSummaryNetWorthReportTimelineItem : public orv::KeyValueCoding {
public:
    QString className() const override { return QStringLiteral("ORVOverviewSummaryNetWorthReportTimelineItem"); }
    QVariant valueForKey(const QString& key) const override;
    // The five parts added, a missing part counting as zero.
    orv::Decimal netValue() const;

    orv::Date startDate;
    orv::Date endDate;
    std::optional<orv::Decimal> cashAsset;
    std::optional<orv::Decimal> realEstateAsset;
    std::optional<orv::Decimal> cashLiability;
    std::optional<orv::Decimal> securityAsset;
    std::optional<orv::Decimal> securityLiability;
};

// Income positive, expense negative; the net goes to incomeDelta when positive, else (zero
// included) to expenseDelta.
class ORVOverviewSummaryIncomeExpenseBarChartItem : public orv::KeyValueCoding {
public:
    QString className() const override { return QStringLiteral("ORVOverviewSummaryIncomeExpenseBarChartItem"); }
    QVariant valueForKey(const QString& key) const override;

    orv::Date startDate;
    orv::Date endDate;
    std::optional<orv::Decimal> income;
    std::optional<orv::Decimal> expense;
    std::optional<orv::Decimal> incomeDelta;
    std::optional<orv::Decimal> expenseDelta;
};

// The running total up to and including the day that starts at `date`.
class ORVOverviewBudgetComparisonLineGraphItem : public orv::KeyValueCoding {
public:
    QString className() const override { return QStringLiteral("ORVOverviewBudgetComparisonLineGraphItem"); }
    QVariant valueForKey(const QString& key) const override;

    std::optional<orv::Decimal> amount;
    orv::Date date;
};

class ORVOverviewSummaryUpcomingReminderSummary : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    QString className() const override { return QStringLiteral("ORVOverviewSummaryUpcomingReminderSummary"); }
    QVariant valueForKey(const QString& key) const override;
    // The same schedule and date (two missing dates are equal).
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    // "scheduled-expense", "scheduled-income" or "scheduled-transfer" by the type; null otherwise.
    QString cashFlowImageName() const;
    // The named picture of cashFlowImageName (none for another type).
    QIcon cashFlowImage() const;
    // Changes the type, announcing cashFlowType and cashFlowImage.
    void setCashFlowType(qint32 type);
    qint32 cashFlowType() const { return m_cashFlowType; }

    std::optional<orv::Date> date;
    std::optional<orv::Decimal> amount;
    QString title;
    QString scheduleID;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currency;
    QString dateText;
    QString amountText;

private:
    qint32 m_cashFlowType = 0;
};

class ORVOverviewTagSpendingSummary : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    QString className() const override { return QStringLiteral("ORVOverviewTagSpendingSummary"); }
    QVariant valueForKey(const QString& key) const override;
    // The same tag.
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    quint64 lineItemCount() const { return quint64(m_lineItemIDs.size()); }
    const QStringList& lineItemIDs() const { return m_lineItemIDs; }
    // Appends the ids, announcing lineItemIDs and lineItemCount.
    void appendLineItemIDs(const QStringList& ids);

    QString name;
    std::optional<orv::Decimal> amount;
    QString tagID;
    QString amountText;

private:
    QStringList m_lineItemIDs;
};

using ORVOverviewSummaryNetWorthReportTimelineItemRef = std::shared_ptr<ORVOverviewSummaryNetWorthReportTimelineItem>;
using ORVOverviewSummaryIncomeExpenseBarChartItemRef = std::shared_ptr<ORVOverviewSummaryIncomeExpenseBarChartItem>;
using ORVOverviewBudgetComparisonLineGraphItemRef = std::shared_ptr<ORVOverviewBudgetComparisonLineGraphItem>;
using ORVOverviewSummaryUpcomingReminderSummaryRef = std::shared_ptr<ORVOverviewSummaryUpcomingReminderSummary>;
using ORVOverviewTagSpendingSummaryRef = std::shared_ptr<ORVOverviewTagSpendingSummary>;
