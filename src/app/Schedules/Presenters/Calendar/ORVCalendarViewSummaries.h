#pragma once
// What the month calendar shows for a day: one posted transaction, security transaction or
// scheduled occurrence (`ORVCalendarViewTransactionSummary`), and the day's change in investment
// value (`ORVCalendarViewInvestmentValueSummary`). Plain values, key-value observable for the
// popovers' layouts: they hold no store object (the currency description and the scheduled event
// are values) and are read and changed on the main thread once handed there.
#include "Layout/Primitives/ORVCLayoutRepresentedObjectEquivalence.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <QRectF>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVCAccountingScheduledEvent;

class ORVCalendarViewTransactionSummary : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    // The kinds of summary.
    enum Type : qint64 {
        PostedLineItem = 0,
        ScheduledOccurrence = 1,
        SecurityTransaction = 2
    };

    QString className() const override { return QStringLiteral("ORVCalendarViewTransactionSummary"); }
    QVariant valueForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    // Two summaries are the same row when their identifiers are equal (and not null).
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    // The larger of the two flows (the inflow on a tie) in the currency's format, followed by "*"
    // when both flows are there; empty without an amount.
    QString amountDescription() const;
    bool canTakeAction() const { return m_actionTakenDescription.isNull(); }

    bool hasReminders() const { return m_reminders; }
    void setReminders(bool reminders) { m_reminders = reminders; }
    QString title;
    QString subtitle;
    const std::optional<orv::Decimal>& positiveAmount() const { return m_positiveAmount; }
    const std::optional<orv::Decimal>& negativeAmount() const { return m_negativeAmount; }
    void setPositiveAmount(const std::optional<orv::Decimal>& amount);
    void setNegativeAmount(const std::optional<orv::Decimal>& amount);
    orv::Date date;
    QString identifier;
    QString investmentTransactionTypeName;
    const QString& actionTakenDescription() const { return m_actionTakenDescription; }
    void setActionTakenDescription(const QString& description);
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo() const { return m_currencyInfo; }
    void setCurrencyInfo(std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo);
    const std::shared_ptr<ORVCAccountingScheduledEvent>& scheduledEvent() const { return m_scheduledEvent; }
    void setScheduledEvent(std::shared_ptr<ORVCAccountingScheduledEvent> event) { m_scheduledEvent = std::move(event); }
    qint64 type = PostedLineItem;
    // Where the calendar view last drew the summary (empty when not drawn).
    QRectF positionInView;

private:
    bool m_reminders = false;
    std::optional<orv::Decimal> m_positiveAmount;
    std::optional<orv::Decimal> m_negativeAmount;
    QString m_actionTakenDescription;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currencyInfo;
    std::shared_ptr<ORVCAccountingScheduledEvent> m_scheduledEvent;
};

class ORVCalendarViewInvestmentValueSummary : public orv::KeyValueCoding {
public:
    QString className() const override { return QStringLiteral("ORVCalendarViewInvestmentValueSummary"); }
    QVariant valueForKey(const QString& key) const override;

    QString title;
    std::optional<orv::Decimal> amountChange;
    // The change as a fraction of the week's starting value (0.05 for 5 %); none when that was 0.
    std::optional<orv::Decimal> fractionalAmountChange;
    QRectF positionInView;
};

using ORVCalendarViewTransactionSummaryRef = std::shared_ptr<ORVCalendarViewTransactionSummary>;
using ORVCalendarViewInvestmentValueSummaryRef = std::shared_ptr<ORVCalendarViewInvestmentValueSummary>;
