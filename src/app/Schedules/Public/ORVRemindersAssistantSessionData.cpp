/*
 * Sorts the provisional line items of the reminders assistant into the sections of the confirm
 * screen and keeps them traceable until the assistant ends. addLineItem() fills everything at
 * once: the clean-up list, two maps keyed by the line item's unique id, and a section container
 * that containerForSection() makes on first use. Posting, skipping and forgetting then change the
 * lists alone; the maps keep their entries, so the event and the transaction can still be looked
 * up afterwards. The free functions at the end keep this object, as a shared pointer, and the
 * cutoff date among the values of the assistant's session.
 */
#include "Schedules/Public/ORVRemindersAssistantSessionData.h"

#include "Shell/Public/ORVApplicationColors.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Foundation/Dates/NSDate_ORVFUtilityFunctions.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QCoreApplication>

#include <algorithm>
#include <mutex>

namespace {

const QString& remindersSessionDataOverdueColor = ORVApplicationColors::overdueSectionHeader;
const QString& remindersSessionDataUpcomingColor = ORVApplicationColors::upcomingSectionHeader;
const QString& remindersSessionDataLaterColor = ORVApplicationColors::laterSectionHeader;

QString remindersSessionDataText(const char* text)
{
    return QCoreApplication::translate("text", text);
}

} // namespace

// ---- Container ----

ORVRemindersLineItemContainer::ORVRemindersLineItemContainer(QString title, qint64 sortPriority, QColor color)
    : m_title(std::move(title)), m_sortPriority(sortPriority), m_color(std::move(color))
{
}

// Three keys are answered from the fields; any other key goes on to the base class's lookup.
QVariant ORVRemindersLineItemContainer::valueForKey(const QString& key) const
{
    if (key == QLatin1String("title"))
        return m_title;
    if (key == QLatin1String("color"))
        return m_color;
    if (key == QLatin1String("sortPriority"))
        return m_sortPriority;
    return orv::KeyValueCoding::valueForKey(key);
}

// ---- Session data ----

ORVRemindersAssistantSessionData::ORVRemindersAssistantSessionData(std::optional<orv::Date> upcomingThresholdDate, Clock clock)
    : m_upcomingThresholdDate(std::move(upcomingThresholdDate)), m_clock(std::move(clock))
{
}

QString ORVRemindersAssistantSessionData::formattedThresholdDate(orv::Date date)
{
    // One formatter for the process; the lock keeps its first setup single.
    static std::once_flag made;
    // Never deleted: the formatter lives as long as the process, so later calls skip the setup and
    // only format.
    static ORVFDateFormatter* formatter = nullptr;
    std::call_once(made, [] {
        formatter = new ORVFDateFormatter;
        formatter->setLocalizedDateFormatFromTemplate(remindersSessionDataText("EEE M d yyyy"));
    });
    return formatter->stringFromDate(date);
}

// Answers the member that holds the section's container, making it on first use. A new container
// is registered twice, in its own member and in m_lineItemContainers: posting, skipping and
// forgetting walk the list, so a container missing from it would keep line items that are already
// dealt with. The section's enum value doubles as the sort priority.
ORVRemindersLineItemContainerRef& ORVRemindersAssistantSessionData::containerForSection(Section section)
{
    ORVRemindersLineItemContainerRef& container =
        section == Overdue ? m_overdueContainer : (section == Upcoming ? m_upcomingContainer : m_futureContainer);
    if (container)
        return container;
    const QString threshold = m_upcomingThresholdDate ? formattedThresholdDate(*m_upcomingThresholdDate) : QString();
    QString title;
    QString color;
    switch (section) {
    case Overdue:
        title = remindersSessionDataText("Overdue");
        color = remindersSessionDataOverdueColor;
        break;
    case Upcoming:
        title = remindersSessionDataText("Upcoming (due on or before %1)").arg(threshold);
        color = remindersSessionDataUpcomingColor;
        break;
    case Later:
        title = remindersSessionDataText("Later (due after %1)").arg(threshold);
        color = remindersSessionDataLaterColor;
        break;
    }
    container = std::make_shared<ORVRemindersLineItemContainer>(title, section, ORVApplicationColors::namedColor(color));
    m_lineItemContainers.append(container);
    return container;
}

void ORVRemindersAssistantSessionData::addLineItem(const LineItemRef& lineItem, const ORVCAccountingScheduledEvent& event)
{
    if (!lineItem)
        return;
    m_cleanupLineItems.append(lineItem);
    // An id that is already present gets its event and transaction replaced, while the lists take
    // the line item a second time; the removeAll() calls later drop both entries.
    m_lineItemScheduledEventMap.insert(lineItem->uniqueID(), event);
    m_provisionalTransactions.insert(lineItem->uniqueID(), lineItem->transaction());
    const orv::Date now = m_clock ? m_clock() : orv::Date::now();
    // Overdue is tested first, so it wins even when the threshold lies in the past. With now at 10
    // March and the threshold at 20 March, an event of 8 March is Overdue, one of 15 March
    // Upcoming and one of 25 March Later; without a threshold the last one is Upcoming too.
    Section section = Upcoming;
    if (orvfIsOnOrBefore(event.date(), now))
        section = Overdue;
    else if (m_upcomingThresholdDate && !orvfIsAfter(*m_upcomingThresholdDate, event.date()))
        section = Later;
    containerForSection(section)->addLineItem(lineItem);
}

std::optional<ORVCAccountingScheduledEvent> ORVRemindersAssistantSessionData::scheduledEventForLineItem(const LineItemRef& lineItem) const
{
    if (!lineItem)
        return std::nullopt;
    const auto found = m_lineItemScheduledEventMap.constFind(lineItem->uniqueID());
    if (found == m_lineItemScheduledEventMap.constEnd())
        return std::nullopt;
    return *found;
}

ORVRemindersAssistantSessionData::TransactionRef
ORVRemindersAssistantSessionData::provisionalTransactionForLineItem(const LineItemRef& lineItem) const
{
    // QHash::value() gives a null pointer for an unknown id, so a null line item and one never
    // added look the same to the caller.
    return lineItem ? m_provisionalTransactions.value(lineItem->uniqueID()) : nullptr;
}

void ORVRemindersAssistantSessionData::processPostedLineItem(const LineItemRef& lineItem)
{
    if (!lineItem)
        return;
    // The lists compare shared pointers, so the same object is meant, not another one with an
    // equal id. The test keeps a second call from listing the line item twice.
    if (!m_postedLineItems.contains(lineItem))
        m_postedLineItems.append(lineItem);
    m_cleanupLineItems.removeAll(lineItem);
    for (const auto& container : std::as_const(m_lineItemContainers))
        container->removeLineItem(lineItem);
}

void ORVRemindersAssistantSessionData::processSkippedLineItem(const LineItemRef& lineItem)
{
    if (!lineItem)
        return;
    if (!m_skippedLineItems.contains(lineItem))
        m_skippedLineItems.append(lineItem);
    for (const auto& container : std::as_const(m_lineItemContainers))
        container->removeLineItem(lineItem);
}

bool ORVRemindersAssistantSessionData::forgetLineItem(const LineItemRef& lineItem)
{
    // The maps and the posted and skipped lists are not searched: a line item found only there
    // answers false.
    bool found = m_cleanupLineItems.removeAll(lineItem) > 0;
    for (const auto& container : std::as_const(m_lineItemContainers))
        if (container->lineItems().contains(lineItem)) {
            container->removeLineItem(lineItem);
            found = true;
        }
    return found;
}

const QList<ORVRemindersLineItemContainerRef>& ORVRemindersAssistantSessionData::lineItemContainers()
{
    // Containers are appended as their first line items arrive, so the list may stand as Later,
    // Overdue until this puts priority 0 before 2. The answer is the member itself, not a copy: a
    // section made by addLineItem() during a loop over it would invalidate that loop.
    std::stable_sort(m_lineItemContainers.begin(), m_lineItemContainers.end(),
                     [](const ORVRemindersLineItemContainerRef& a, const ORVRemindersLineItemContainerRef& b) {
                         return a->sortPriority() < b->sortPriority();
                     });
    return m_lineItemContainers;
}

QList<ORVRemindersAssistantSessionData::LineItemRef> ORVRemindersAssistantSessionData::lineItemsInSections() const
{
    // Follows the list's present order, which is the order of creation until lineItemContainers()
    // has sorted it. The result is a separate list, so callers may remove line items from the
    // sections while walking it.
    QList<LineItemRef> lineItems;
    for (const auto& container : m_lineItemContainers)
        lineItems.append(container->lineItems());
    return lineItems;
}

// ---- Session values ----

ORVRemindersAssistantSessionDataRef orvSessionRemindersAssistantSessionData(const ORVMAssistantSession& session)
{
    // The cast only serves to reach data(); value() inserts nothing, and an absent entry comes out
    // as a null pointer.
    return const_cast<ORVMAssistantSession&>(session)
        .data()
        .value(ORVRemindersSessionDataKeys::remindersAssistantSessionData)
        .value<ORVRemindersAssistantSessionDataRef>();
}

void orvSetSessionRemindersAssistantSessionData(ORVMAssistantSession& session, const ORVRemindersAssistantSessionDataRef& data)
{
    if (data)
        session.data().insert(ORVRemindersSessionDataKeys::remindersAssistantSessionData, QVariant::fromValue(data));
    else
        session.data().remove(ORVRemindersSessionDataKeys::remindersAssistantSessionData);
}

std::optional<orv::Date> orvSessionUpcomingCutoffDate(const ORVMAssistantSession& session)
{
    const QVariant value = const_cast<ORVMAssistantSession&>(session).data().value(ORVRemindersSessionDataKeys::upcomingCutoffDate);
    // Tells an absent date from a stored one: without the test, value() would hand back a
    // default-constructed date for a missing key.
    if (!value.canConvert<orv::Date>())
        return std::nullopt;
    return value.value<orv::Date>();
}

void orvSetSessionUpcomingCutoffDate(ORVMAssistantSession& session, const std::optional<orv::Date>& date)
{
    if (date)
        session.data().insert(ORVRemindersSessionDataKeys::upcomingCutoffDate, QVariant::fromValue(*date));
    else
        session.data().remove(ORVRemindersSessionDataKeys::upcomingCutoffDate);
}
