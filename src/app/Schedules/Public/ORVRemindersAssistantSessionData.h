#pragma once
// The bookkeeping of the reminders assistant ("confirm-reminders"), shared by its fetch step and its
// confirm screen: which provisional line item stands for which scheduled event, the provisional
// line items still to be deleted when the assistant ends (every one not posted, in the order
// added), the posted and skipped ones, and the sections of the confirm screen: Overdue, Upcoming
// (due before the threshold) and Later, each made when its first line item arrives. Main thread.
//
// Also the two session values of the assistant, free functions over the session's data like the
// shell's session accessors: a setter given none removes the key.
#include "Accounting/Templates/Schedules/ORVCAccountingScheduledEvent.h"

#include "platform/Date.h"
#include "platform/KeyValueCoding.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingLineItem;
class ORVCAccountingTransaction;
class ORVMAssistantSession;

// One section of the confirm screen: its header's title and colour, its line items in the order added.
class ORVRemindersLineItemContainer : public orv::KeyValueCoding {
public:
    using LineItemRef = std::shared_ptr<ORVCAccountingLineItem>;

    ORVRemindersLineItemContainer(QString title, qint64 sortPriority, QColor color);
    QString className() const override { return QStringLiteral("ORVRemindersLineItemContainer"); }
    // "title" and "color", which the section header shows.
    QVariant valueForKey(const QString& key) const override;

    const QString& title() const { return m_title; }
    qint64 sortPriority() const { return m_sortPriority; }
    const QColor& color() const { return m_color; }
    const QList<LineItemRef>& lineItems() const { return m_lineItems; }
    void addLineItem(const LineItemRef& lineItem) { m_lineItems.append(lineItem); }
    // Removes every occurrence.
    void removeLineItem(const LineItemRef& lineItem) { m_lineItems.removeAll(lineItem); }

private:
    QString m_title;
    qint64 m_sortPriority = 0;
    QColor m_color;
    QList<LineItemRef> m_lineItems;
};
using ORVRemindersLineItemContainerRef = std::shared_ptr<ORVRemindersLineItemContainer>;

class ORVRemindersAssistantSessionData {
public:
    using LineItemRef = std::shared_ptr<ORVCAccountingLineItem>;
    using TransactionRef = std::shared_ptr<ORVCAccountingTransaction>;
    using Clock = std::function<orv::Date()>;

    // Sort priorities of the three sections.
    enum Section : qint64 {
        Overdue = 0,
        Upcoming = 1,
        Later = 2
    };

    // No threshold: every event after now is Upcoming. The clock says "now" when classifying
    // (the system clock when empty).
    explicit ORVRemindersAssistantSessionData(std::optional<orv::Date> upcomingThresholdDate, Clock clock = {});

    const std::optional<orv::Date>& upcomingThresholdDate() const { return m_upcomingThresholdDate; }

    // Records the line item for the event and files it in its section: due on or before now
    // Overdue; on or after the threshold Later; else Upcoming. The line item's transaction is
    // kept with it, so that it is deleted at the end even when the line item is gone by then.
    void addLineItem(const LineItemRef& lineItem, const ORVCAccountingScheduledEvent& event);
    // The event recorded for the line item's unique id; none for a line item never added.
    std::optional<ORVCAccountingScheduledEvent> scheduledEventForLineItem(const LineItemRef& lineItem) const;
    // The transaction the line item had when it was added (null for one never added).
    TransactionRef provisionalTransactionForLineItem(const LineItemRef& lineItem) const;

    // Posted: out of the clean-up list and of every section.
    void processPostedLineItem(const LineItemRef& lineItem);
    // Skipped: out of every section; it stays in the clean-up list.
    void processSkippedLineItem(const LineItemRef& lineItem);
    // A line item that is no longer in its context (a nested session deleted it) leaves the
    // sections and the clean-up list; answers whether it was anywhere.
    bool forgetLineItem(const LineItemRef& lineItem);

    const QList<LineItemRef>& cleanupLineItems() const { return m_cleanupLineItems; }
    const QList<LineItemRef>& postedLineItems() const { return m_postedLineItems; }
    const QList<LineItemRef>& skippedLineItems() const { return m_skippedLineItems; }
    // The sections made so far, sorted by priority on every read.
    const QList<ORVRemindersLineItemContainerRef>& lineItemContainers();
    // Every line item filed in a section now.
    QList<LineItemRef> lineItemsInSections() const;

    // The shared formatter of the titles' threshold: the localised template "EEE M d yyyy".
    static QString formattedThresholdDate(orv::Date date);

private:
    ORVRemindersLineItemContainerRef& containerForSection(Section section);

    std::optional<orv::Date> m_upcomingThresholdDate;
    Clock m_clock;
    QHash<QString, ORVCAccountingScheduledEvent> m_lineItemScheduledEventMap;
    QHash<QString, TransactionRef> m_provisionalTransactions;
    QList<LineItemRef> m_cleanupLineItems;
    QList<LineItemRef> m_postedLineItems;
    QList<LineItemRef> m_skippedLineItems;
    QList<ORVRemindersLineItemContainerRef> m_lineItemContainers;
    ORVRemindersLineItemContainerRef m_overdueContainer;
    ORVRemindersLineItemContainerRef m_upcomingContainer;
    ORVRemindersLineItemContainerRef m_futureContainer;
};
using ORVRemindersAssistantSessionDataRef = std::shared_ptr<ORVRemindersAssistantSessionData>;
Q_DECLARE_METATYPE(ORVRemindersAssistantSessionDataRef)

// The session keys ("remindersAssistantSessionData", "upcomingCutoffDate").
namespace ORVRemindersSessionDataKeys {
inline const QString remindersAssistantSessionData = QStringLiteral("remindersAssistantSessionData");
inline const QString upcomingCutoffDate = QStringLiteral("upcomingCutoffDate");
} // namespace ORVRemindersSessionDataKeys

ORVRemindersAssistantSessionDataRef orvSessionRemindersAssistantSessionData(const ORVMAssistantSession& session);
void orvSetSessionRemindersAssistantSessionData(ORVMAssistantSession& session, const ORVRemindersAssistantSessionDataRef& data);
std::optional<orv::Date> orvSessionUpcomingCutoffDate(const ORVMAssistantSession& session);
void orvSetSessionUpcomingCutoffDate(ORVMAssistantSession& session, const std::optional<orv::Date>& date);
