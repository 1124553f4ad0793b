#pragma once
// The calculation behind the month calendar, on the window's calculation queue in a read-only
// context. For every day of the grid it gathers the posted transactions of the included accounts,
// the scheduled occurrences that fall on the day (the unprocessed events of schedules in the
// reminders, and the events from today on of the others), the day's total balance projected with
// the scheduled amounts, and on the last day of each week row the week's change in investment
// value; each result goes to the consumer as soon as it is known.
//
// The included accounts are none given (every active source account) or a list, possibly empty
// (then nothing is included). Amounts of another currency follow the reports' currency rule: no
// stored rate is no rate, never a rate of 1. "Now" comes from the clock (the system's unless set).
// The result is 1 when the run reached its end, 0 when it was cancelled; no error is ever set.
#include "Schedules/Presenters/Calendar/ORVCalendarViewSummaryOperationConsumer.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"

#include <QSet>
#include <QStringList>

#include <functional>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCAccountingCurrency;
class ORVCAccountingScheduledEvent;
class ORVCAccountingScheduledTemplateSelector;

class ORVCalendarViewSummaryOperation : public ORVCAccountingOperation {
public:
    using Clock = std::function<orv::Date()>;

    ORVCalendarViewSummaryOperation(std::optional<QStringList> sourceAccountIDs, orv::Date startDate, orv::Date endDate,
                                    quint64 startOfWeek, QString currencyID);
    ~ORVCalendarViewSummaryOperation() override;

    void setConsumer(std::weak_ptr<ORVCalendarViewSummaryOperationConsumer> consumer) { m_consumer = std::move(consumer); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    const std::optional<QStringList>& sourceAccountIDs() const { return m_sourceAccountIDs; }
    const QString& currencyID() const { return m_currencyID; }
    const orv::Date& startDate() const { return m_startDate; }
    const orv::Date& endDate() const { return m_endDate; }
    quint64 startOfWeek() const { return m_startOfWeek; }

    // The positive and negative amounts of one scheduled event in the report currency, or false
    // when the event does not touch the included accounts (or its schedule is gone or has no
    // account). Amounts that cannot be converted are none, with the missing pairs.
    struct EventAmounts {
        std::optional<orv::Decimal> positiveAmount;
        std::optional<orv::Decimal> negativeAmount;
        QStringList missingCurrencyPairs;
    };
    bool getAmountsForScheduleEvent(const ORVCAccountingScheduledEvent& event, ORVCAccountingContext& context,
                                    const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts,
                                    const std::shared_ptr<ORVCAccountingCurrency>& currency, EventAmounts* amounts) const;

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    struct Run;
    // The amounts of an event of the schedule, the included accounts given by id.
    static bool amountsForSchedule(const ORVCAccountingScheduledTemplateSelector* schedule, const QSet<QString>& accountIDs,
                                   const std::shared_ptr<ORVCAccountingCurrency>& currency, EventAmounts* amounts);
    std::shared_ptr<ORVCalendarViewSummaryOperationConsumer> consumer() const { return m_consumer.lock(); }
    bool setUp(Run& run);
    bool readScheduledEvents(Run& run, const orv::Date& yearBack);
    void addToStartingScheduledSum(Run& run, const ORVCAccountingScheduledEvent& event) const;
    bool sendTransactions(Run& run);
    void sendTransactionsOfDay(Run& run, int day);
    void sendScheduledEventsOfDay(Run& run, int day);
    void readBalances(Run& run);
    bool sendDailyTotals(Run& run);
    QVariant finish(bool finished);

    std::optional<QStringList> m_sourceAccountIDs;
    orv::Date m_startDate;
    orv::Date m_endDate;
    quint64 m_startOfWeek = 1;
    QString m_currencyID;
    std::weak_ptr<ORVCalendarViewSummaryOperationConsumer> m_consumer;
    Clock m_clock;
};
