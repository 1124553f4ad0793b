#pragma once
// One row of the schedules popover's table: a schedule of the edited set, its number in the set
// (from 1), its start date, its multiplier ("every N") and the index of its interval in the
// pop-up (weeks 0, months 1, quarters 2, years 3; any other stored unit reads as months). Every
// change made through the row marks the popover edited. Main thread only, like the popover.
#include "platform/Date.h"

#include <QPointer>

#include <memory>
#include <optional>

class ORVCAccountingScheduledTemplateSelector;
class ORVScheduledTemplateEditorPresenter;

class ORVScheduledTemplateSelectorRepresentedObject {
public:
    using ScheduleRef = std::shared_ptr<ORVCAccountingScheduledTemplateSelector>;

    ORVScheduledTemplateSelectorRepresentedObject(ORVScheduledTemplateEditorPresenter* scheduleEditor, ScheduleRef schedule,
                                                  qsizetype index);

    ORVScheduledTemplateEditorPresenter* scheduleEditor() const { return m_scheduleEditor; }
    const ScheduleRef& schedule() const { return m_schedule; }
    qsizetype index() const { return m_index; }

    std::optional<orv::Date> startDate() const;
    // Stores a date that is set and differs.
    void setStartDate(const std::optional<orv::Date>& date);
    qint64 repeatMultiplier() const;
    // 0 is ignored; otherwise stored when it differs.
    void setRepeatMultiplier(qint64 multiplier);
    // None or below 1 becomes 1.
    static qint64 validateRepeatMultiplier(const std::optional<qint64>& multiplier);
    int repeatInterval() const;
    // An index outside 0 to 3 stores nothing (the popover is still marked edited).
    void setRepeatInterval(int index);

    // The pop-up's index of a stored calendar unit, and the unit of an index (none outside 0 to 3).
    static int popUpIndexForCalendarUnit(qint64 unit);
    static std::optional<qint64> calendarUnitForPopUpIndex(int index);

private:
    void markEdited() const;

    QPointer<ORVScheduledTemplateEditorPresenter> m_scheduleEditor;
    ScheduleRef m_schedule;
    qsizetype m_index = 0;
};

using ORVScheduledTemplateSelectorRepresentedObjectRef = std::shared_ptr<ORVScheduledTemplateSelectorRepresentedObject>;
