/*
 * Reads and writes one schedule on behalf of a table row, turning the stored calendar unit into a
 * pop-up index and back. A setter stores only a usable, changed value, logs a failed store and
 * reports the edit to the schedule editor. The row keeps no copy of the values, so the getters
 * show what the schedule holds now. Without a schedule they fall back to no date, 0 and months.
 */
#include "Schedules/Presenters/ORVScheduledTemplateSelectorRepresentedObject.h"

#include "Schedules/Presenters/ORVScheduledTemplateEditorPresenter.h"

#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Diagnostics/ORVFLog.h"

#include "platform/CalendarUnit.h"

#include <array>

namespace {

// The pop-up's entries in order: weeks, months, quarters, years.
constexpr std::array<qint64, 4> scheduleRowUnits = {orv::CalendarUnitWeekOfYear, orv::CalendarUnitMonth, orv::CalendarUnitQuarter,
                                                    orv::CalendarUnitYear};

void scheduleRowReport(bool done, const orv::Error& error)
{
    if (!done)
        ORVFLog(QStringLiteral("A schedule row could not store its value: %1"), error.debugDescription());
}

} // namespace

ORVScheduledTemplateSelectorRepresentedObject::ORVScheduledTemplateSelectorRepresentedObject(
    ORVScheduledTemplateEditorPresenter* scheduleEditor, ScheduleRef schedule, qsizetype index)
    : m_scheduleEditor(scheduleEditor), m_schedule(std::move(schedule)), m_index(index)
{
}

void ORVScheduledTemplateSelectorRepresentedObject::markEdited() const
{
    // The QPointer turns null when the presenter is destroyed, so a row that outlives it just
    // stops reporting.
    if (m_scheduleEditor)
        m_scheduleEditor->scheduleRowDidChange();
}

std::optional<orv::Date> ORVScheduledTemplateSelectorRepresentedObject::startDate() const
{
    return m_schedule ? m_schedule->startDate() : std::nullopt;
}

void ORVScheduledTemplateSelectorRepresentedObject::setStartDate(const std::optional<orv::Date>& date)
{
    if (!m_schedule || !date || m_schedule->startDate() == date)
        return;
    orv::Error error;
    scheduleRowReport(m_schedule->setStartDate(date, &error), error);
    // Reached after a failed store too: the failure is only logged, and the popover still counts
    // as edited.
    markEdited();
}

qint64 ORVScheduledTemplateSelectorRepresentedObject::repeatMultiplier() const
{
    return m_schedule ? m_schedule->repeatMultiplier() : 0;
}

void ORVScheduledTemplateSelectorRepresentedObject::setRepeatMultiplier(qint64 multiplier)
{
    if (!m_schedule || multiplier == 0 || m_schedule->repeatMultiplier() == multiplier)
        return;
    orv::Error error;
    scheduleRowReport(m_schedule->setRepeatMultiplier(multiplier, &error), error);
    markEdited();
}

qint64 ORVScheduledTemplateSelectorRepresentedObject::validateRepeatMultiplier(const std::optional<qint64>& multiplier)
{
    // None, 0 and -3 all give 1, while 4 stays 4; setRepeatMultiplier by itself turns away only 0
    // and the value already stored.
    return multiplier && *multiplier >= 1 ? *multiplier : 1;
}

int ORVScheduledTemplateSelectorRepresentedObject::repeatInterval() const
{
    return popUpIndexForCalendarUnit(m_schedule ? m_schedule->repeatInterval() : qint64(orv::CalendarUnitMonth));
}

void ORVScheduledTemplateSelectorRepresentedObject::setRepeatInterval(int index)
{
    const std::optional<qint64> unit = calendarUnitForPopUpIndex(index);
    if (m_schedule && unit && m_schedule->repeatInterval() != *unit) {
        orv::Error error;
        scheduleRowReport(m_schedule->setRepeatInterval(*unit, &error), error);
    }
    markEdited();
}

int ORVScheduledTemplateSelectorRepresentedObject::popUpIndexForCalendarUnit(qint64 unit)
{
    // The position in scheduleRowUnits is the pop-up index, so reordering the array changes both
    // directions: the quarter unit gives 2, and index 2 gives the quarter unit.
    for (std::size_t index = 0; index < scheduleRowUnits.size(); ++index)
        if (scheduleRowUnits.at(index) == unit)
            return int(index);
    return 1;
}

std::optional<qint64> ORVScheduledTemplateSelectorRepresentedObject::calendarUnitForPopUpIndex(int index)
{
    // Tested before the cast, since a negative index would become a huge std::size_t and at()
    // would throw.
    if (index < 0 || index >= int(scheduleRowUnits.size()))
        return std::nullopt;
    return scheduleRowUnits.at(std::size_t(index));
}
