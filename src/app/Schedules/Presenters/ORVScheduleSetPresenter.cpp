/*
 * Edits one schedule set for the user interface: its repeat pattern, single schedules, end,
 * reminders and the lines of its transaction template. No copy of the model is kept; each call
 * reads the set or the template again, so a row number refers to the order at the moment of the
 * call. Changes go straight to the model, and failures are either handed back through the error
 * argument or logged by scheduleSetReport. Without a set, changes do nothing. changeRepeatPattern
 * is the one operation that undoes its own steps when it fails part way.
 */
#include "Schedules/Presenters/ORVScheduleSetPresenter.h"

#include "Schedules/Presenters/ORVScheduledTemplateEditorPresenter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <utility>

namespace {

// The context name and the source text together form the key of a translation, so changing either
// one makes the lookup fall back to the English text.
QString scheduleSetText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetScheduledTemplateDetailStep", text);
}

// The last argument completes the sentence "could not ...", so callers pass a verb phrase. It may
// be called after success too, when it logs nothing.
void scheduleSetReport(bool done, const orv::Error& error, const char* what)
{
    if (!done)
        ORVFLog(QStringLiteral("The scheduled transaction could not %1: %2"), QString::fromLatin1(what), error.debugDescription());
}

ORVScheduleSetPresenter::ScheduleRemoval& scheduleSetRemovalHook()
{
    // One hook serves all presenters, and it lasts until another is set. While it is empty, the
    // set removes its schedules itself.
    static ORVScheduleSetPresenter::ScheduleRemoval hook;
    return hook;
}

orv::Calendar scheduleSetCalendar(const ORVCAccountingScheduleSet& set)
{
    return set.accountingContext() ? set.accountingContext()->contextCalendar() : orv::Calendar();
}

// One schedule of a standard pattern: its unit and multiplier (0 keeps the multiplier as created).
struct PatternSchedule {
    qint64 interval;
    qint64 multiplier;
};

std::optional<PatternSchedule> patternSchedule(ORVScheduleSetPresenter::RepeatPattern pattern)
{
    switch (pattern) {
    case ORVScheduleSetPresenter::Weekly:
        return PatternSchedule{ORVCAccountingRepeatIntervalWeek, 0};
    case ORVScheduleSetPresenter::EveryTwoWeeks:
        return PatternSchedule{ORVCAccountingRepeatIntervalWeek, 2};
    // Both patterns share this shape. Twice a month is two monthly schedules, told apart from a
    // plain monthly one only by their number and start days.
    case ORVScheduleSetPresenter::TwiceAMonth:
    case ORVScheduleSetPresenter::Monthly:
        return PatternSchedule{ORVCAccountingRepeatIntervalMonth, 0};
    case ORVScheduleSetPresenter::EverySixMonths:
        return PatternSchedule{ORVCAccountingRepeatIntervalMonth, 6};
    case ORVScheduleSetPresenter::Quarterly:
        return PatternSchedule{ORVCAccountingRepeatIntervalQuarter, 1};
    case ORVScheduleSetPresenter::Yearly:
        return PatternSchedule{ORVCAccountingRepeatIntervalYear, 1};
    // Custom has no shape to build, and the resulting none is what makes changeRepeatPattern
    // refuse it.
    case ORVScheduleSetPresenter::Custom:
        break;
    }
    return std::nullopt;
}

ORVScheduleSetPresenter::RepeatPattern patternOfOneSchedule(const ORVCAccountingScheduledTemplateSelector& schedule)
{
    // The stored unit and multiplier must match exactly: one quarter is Quarterly, but three
    // months is Custom. Schedules made with multiplier 0 in patternSchedule read back as Weekly or
    // Monthly only if a new schedule starts with a multiplier of 1.
    const qint64 interval = schedule.repeatInterval();
    const qint64 multiplier = schedule.repeatMultiplier();
    if (interval == ORVCAccountingRepeatIntervalWeek)
        return multiplier == 1 ? ORVScheduleSetPresenter::Weekly
            : multiplier == 2  ? ORVScheduleSetPresenter::EveryTwoWeeks
                               : ORVScheduleSetPresenter::Custom;
    if (interval == ORVCAccountingRepeatIntervalMonth)
        return multiplier == 1 ? ORVScheduleSetPresenter::Monthly
            : multiplier == 6  ? ORVScheduleSetPresenter::EverySixMonths
                               : ORVScheduleSetPresenter::Custom;
    if (interval == ORVCAccountingRepeatIntervalQuarter && multiplier == 1)
        return ORVScheduleSetPresenter::Quarterly;
    if (interval == ORVCAccountingRepeatIntervalYear && multiplier == 1)
        return ORVScheduleSetPresenter::Yearly;
    return ORVScheduleSetPresenter::Custom;
}

bool isMonthlyOnDay(const orv::Calendar& calendar, const ORVCAccountingScheduledTemplateSelector& schedule, qint64 day)
{
    const auto start = schedule.startDate();
    // The day is taken in the given calendar, since the same instant can fall on different days in
    // different time zones. A schedule without a start date matches no day.
    return start && schedule.repeatInterval() == ORVCAccountingRepeatIntervalMonth && schedule.repeatMultiplier() == 1
        && calendar.component(orv::CalendarUnitDay, *start) == day;
}

// What a removed schedule needs to be made again.
struct ScheduleCopy {
    std::optional<orv::Date> start;
    qint64 interval;
    qint64 multiplier;
};

} // namespace

ORVScheduleSetPresenter::ORVScheduleSetPresenter(ScheduleSetRef scheduleSet, Clock clock)
    : m_scheduleSet(std::move(scheduleSet)), m_clock(std::move(clock))
{
}

std::shared_ptr<ORVCAccountingContext> ORVScheduleSetPresenter::accountingContext() const
{
    return m_scheduleSet ? m_scheduleSet->accountingContext() : nullptr;
}

orv::Date ORVScheduleSetPresenter::now() const
{
    return m_clock ? m_clock() : orv::Date::now();
}

QList<ORVScheduleSetPresenter::ScheduleRef> ORVScheduleSetPresenter::orderedSchedules() const
{
    return m_scheduleSet ? m_scheduleSet->orderedSchedules() : QList<ScheduleRef>();
}

void ORVScheduleSetPresenter::setScheduleRemovalHook(ScheduleRemoval removal)
{
    scheduleSetRemovalHook() = std::move(removal);
}

// ---- The repeat pattern ----

ORVScheduleSetPresenter::ReadPattern ORVScheduleSetPresenter::interpretSchedules(const std::optional<orv::Date>& shownDate) const
{
    const QList<ScheduleRef> schedules = orderedSchedules();
    // With no schedule, or with three or more, this stays the answer: Custom, with the date the
    // caller already shows.
    ReadPattern read{Custom, shownDate};
    if (schedules.size() == 2) {
        read.date = schedules.first()->startDate();
        const orv::Calendar calendar = scheduleSetCalendar(*m_scheduleSet);
        const auto& a = *schedules.at(0);
        const auto& b = *schedules.at(1);
        // The schedules may come in either order. The 1st and the 15th make twice a month, while
        // the 5th and the 20th stay Custom; in both cases the date is that of the first schedule
        // in order.
        if ((isMonthlyOnDay(calendar, a, 1) && isMonthlyOnDay(calendar, b, 15))
            || (isMonthlyOnDay(calendar, a, 15) && isMonthlyOnDay(calendar, b, 1)))
            read.pattern = TwiceAMonth;
    } else if (schedules.size() == 1) {
        read.date = schedules.first()->startDate();
        read.pattern = patternOfOneSchedule(*schedules.first());
    }
    return read;
}

bool ORVScheduleSetPresenter::addPatternSchedules(RepeatPattern pattern, std::optional<orv::Date>& date, QList<ScheduleRef>& added,
                                                  orv::Error* error)
{
    // A false result can leave schedules behind in the set. They are listed in the added argument,
    // and the caller has to remove them.
    const auto shape = patternSchedule(pattern);
    if (!shape)
        return false;
    QList<std::optional<orv::Date>> starts{date};
    if (pattern == TwiceAMonth) {
        const orv::Calendar calendar = scheduleSetCalendar(*m_scheduleSet);
        // The caller's date is replaced here. On 20 May the starts become 1 May and, 14 days
        // later, 15 May, which are the days interpretSchedules looks for.
        date = orvfDateByRoundingDateDownToCalendarUnit(calendar, now(), orv::CalendarUnitMonth);
        starts = {date, orvfDateByAddingInterval(calendar, 14, orv::CalendarUnitDay, date)};
    }
    for (const auto& start : starts) {
        const ScheduleRef schedule = m_scheduleSet->addSchedule(error);
        if (!schedule)
            return false;
        // Recorded before its values are set, so that a schedule whose setters fail is also taken
        // out again by the caller.
        added.append(schedule);
        // The setters stop at the first failure. A missing start date is not written, which leaves
        // the schedule with the start it was created with.
        if (!schedule->setRepeatInterval(shape->interval, error)
            || (shape->multiplier && !schedule->setRepeatMultiplier(shape->multiplier, error))
            || (start && !schedule->setStartDate(start, error)))
            return false;
    }
    return true;
}

bool ORVScheduleSetPresenter::removeSchedule(const ScheduleRef& schedule, orv::Error* error)
{
    // An installed hook replaces the set's own removal entirely, so it has to remove the schedule
    // itself and report whether that worked.
    const auto& hook = scheduleSetRemovalHook();
    return hook ? hook(*m_scheduleSet, schedule, error) : m_scheduleSet->removeSchedule(schedule, error);
}

bool ORVScheduleSetPresenter::changeRepeatPattern(RepeatPattern pattern, std::optional<orv::Date>& date, orv::Error* error)
{
    // Without a set or with Custom the result is false, with no error set and the date untouched.
    if (!m_scheduleSet || !patternSchedule(pattern))
        return false;
    // Read before anything is added, so that the list holds the old schedules only and the loop
    // below cannot remove a new one.
    const QList<ScheduleRef> old = orderedSchedules();
    const std::optional<orv::Date> oldDate = date;
    QList<ScheduleRef> added;
    orv::Error failure;
    // The new schedules come first and the old ones go afterwards, so the set is not left without
    // a schedule in between.
    bool complete = addPatternSchedules(pattern, date, added, &failure);
    QList<ScheduleCopy> removed;
    for (qsizetype i = 0; complete && i < old.size(); ++i) {
        // The values are read while the schedule still belongs to the set. If the first of two old
        // schedules goes and the second refuses, only the first is in the removed list and needs
        // to be made again.
        const ScheduleCopy copy{old.at(i)->startDate(), old.at(i)->repeatInterval(), old.at(i)->repeatMultiplier()};
        complete = removeSchedule(old.at(i), &failure);
        if (complete)
            removed.append(copy);
    }
    if (complete)
        return true;
    // Back to the old pattern: the new schedules go, the old ones already removed come back.
    for (const ScheduleRef& schedule : added) {
        // Each undo step has its own error, which is only logged. One failed step does not stop
        // the others, and the caller still receives the failure that started the undo.
        orv::Error undo;
        scheduleSetReport(m_scheduleSet->removeSchedule(schedule, &undo), undo, "remove a new schedule again");
    }
    for (const ScheduleCopy& copy : removed) {
        orv::Error undo;
        // A restored schedule is a new object with the old start, unit and multiplier; pointers to
        // the removed one do not lead to it.
        const ScheduleRef schedule = m_scheduleSet->addSchedule(&undo);
        scheduleSetReport(schedule && schedule->setRepeatInterval(copy.interval, &undo)
                              && schedule->setRepeatMultiplier(copy.multiplier, &undo) && schedule->setStartDate(copy.start, &undo),
                          undo, "restore a schedule");
    }
    // Twice a month may have replaced the date, so the caller gets back the one it passed in.
    date = oldDate;
    orv::setError(error, failure);
    return false;
}

// ---- The schedules step ----

QString ORVScheduleSetPresenter::scheduleRowText(const ORVCAccountingScheduledTemplateSelector& schedule)
{
    const auto start = schedule.startDate();
    const QString date = start
        ? ORVFDateFormatter::localizedStringFromDate(*start, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None)
        : scheduleSetText("No date");
    // A stored multiplier of 0 or less is treated as 1, which gives "every week" rather than
    // "every 0 weeks".
    const qint64 multiplier = std::max<qint64>(schedule.repeatMultiplier(), 1);
    const qint64 interval = schedule.repeatInterval();
    // A unit other than week, quarter or year is worded as months, both here and in the plural
    // texts.
    const char* one = interval == ORVCAccountingRepeatIntervalWeek ? "every week"
        : interval == ORVCAccountingRepeatIntervalQuarter          ? "every quarter"
        : interval == ORVCAccountingRepeatIntervalYear             ? "every year"
                                                                   : "every month";
    const char* several = interval == ORVCAccountingRepeatIntervalWeek ? "every %1 weeks"
        : interval == ORVCAccountingRepeatIntervalQuarter              ? "every %1 quarters"
        : interval == ORVCAccountingRepeatIntervalYear                 ? "every %1 years"
                                                                       : "every %1 months";
    const QString repeat = multiplier == 1 ? scheduleSetText(one) : scheduleSetText(several).arg(multiplier);
    // Both values are filled in with one call, so a percent sign within the date text would not be
    // taken for a placeholder. A result reads like "5/1/25, every 2 weeks".
    return scheduleSetText("%1, %2").arg(date, repeat);
}

QStringList ORVScheduleSetPresenter::scheduleRowTexts() const
{
    QStringList rows;
    for (const ScheduleRef& schedule : orderedSchedules())
        rows.append(scheduleRowText(*schedule));
    return rows;
}

bool ORVScheduleSetPresenter::addSchedule(orv::Error* error)
{
    const ScheduleRef schedule = m_scheduleSet ? m_scheduleSet->addSchedule(error) : nullptr;
    return schedule && schedule->setStartDate(now(), error);
}

bool ORVScheduleSetPresenter::removeSchedules(const QList<int>& rows, orv::Error* error)
{
    // Rows are turned into schedules before anything is removed, because each removal shifts the
    // rows behind it. Unknown and repeated rows are dropped: of three schedules, the rows 0, 0 and
    // 7 select just the first.
    const QList<ScheduleRef> current = orderedSchedules();
    QList<ScheduleRef> removing;
    for (const int row : rows)
        if (row >= 0 && row < current.size() && !removing.contains(current.at(row)))
            removing.append(current.at(row));
    // One schedule has to remain. A request for all of them is refused as a whole, without an
    // error: with two schedules, the rows 0 and 1 remove nothing.
    if (removing.isEmpty() || removing.size() >= current.size())
        return false;
    bool removed = false;
    for (const ScheduleRef& schedule : removing) {
        // The result tells whether the set changed, not whether all went well: if the second
        // removal fails, it is true although the error argument may be filled.
        if (!removeSchedule(schedule, error))
            return removed;
        removed = true;
    }
    return removed;
}

bool ORVScheduleSetPresenter::noEnd() const
{
    const auto posts = totalPosts();
    return !posts;
}

std::optional<qint64> ORVScheduleSetPresenter::totalPosts() const
{
    const auto posts = m_scheduleSet ? m_scheduleSet->numberOfPosts() : std::nullopt;
    // A stored count of zero or less reads as none, which noEnd takes as repeating without end.
    return posts && *posts > 0 ? posts : std::nullopt;
}

void ORVScheduleSetPresenter::setNoEnd(bool noEnd)
{
    // An unchanged choice returns early to protect the count: with 12 posts, switching to "has an
    // end" again keeps 12. Coming from no end, the count starts at 1.
    if (!m_scheduleSet || noEnd == this->noEnd())
        return;
    setTotalPosts(noEnd ? std::nullopt : std::optional<qint64>(1));
}

void ORVScheduleSetPresenter::setTotalPosts(const std::optional<qint64>& posts)
{
    if (!m_scheduleSet)
        return;
    // None stands for no end and must skip the validation, which is applied to actual counts only.
    const std::optional<qint64> total =
        posts ? std::optional<qint64>(ORVScheduledTemplateEditorPresenter::validateStopLimit(posts)) : std::nullopt;
    orv::Error error;
    scheduleSetReport(m_scheduleSet->setNumberOfPosts(total, &error), error, "set the number of posts");
}

bool ORVScheduleSetPresenter::shouldRemind() const
{
    const auto recurring = m_scheduleSet ? m_scheduleSet->recurringTransaction() : nullptr;
    return recurring && recurring->includeInReminders();
}

void ORVScheduleSetPresenter::setShouldRemind(bool remind)
{
    if (m_scheduleSet)
        ORVScheduledTemplateEditorPresenter::setRemindersOfRecurringTransaction(m_scheduleSet->recurringTransaction(), remind, now());
}

std::optional<qint64> ORVScheduleSetPresenter::remindDaysInAdvance() const
{
    const auto recurring = m_scheduleSet ? m_scheduleSet->recurringTransaction() : nullptr;
    return recurring ? recurring->remindDaysInAdvance() : std::nullopt;
}

void ORVScheduleSetPresenter::setRemindDaysInAdvance(const std::optional<qint64>& days)
{
    const auto recurring = m_scheduleSet ? m_scheduleSet->recurringTransaction() : nullptr;
    // The days can be changed only while reminders are on; otherwise the call is ignored without a
    // message.
    if (!recurring || !recurring->includeInReminders())
        return;
    orv::Error error;
    scheduleSetReport(recurring->setRemindDaysInAdvance(ORVScheduledTemplateEditorPresenter::validateRemindDaysInAdvance(days), &error),
                      error, "set the days in advance");
}

// ---- The line items step ----

bool ORVScheduleSetPresenter::removeLineItems(const QList<int>& rows, orv::Error* error)
{
    const auto transactionTemplate = m_scheduleSet ? m_scheduleSet->transactionTemplate() : nullptr;
    if (!transactionTemplate)
        return false;
    // As with the schedules, the rows are resolved to line objects first, so that a deletion
    // cannot shift the rows still to be handled.
    const auto lines = transactionTemplate->orderedLineItems();
    QList<std::shared_ptr<ORVCAccountingLineItemTemplate>> removing;
    for (const int row : rows)
        if (row >= 0 && row < lines.size() && !removing.contains(lines.at(row)))
            removing.append(lines.at(row));
    if (removing.isEmpty())
        return false;
    // The template has to keep a line, so selecting all of them deletes none, not even the first
    // ones.
    if (removing.size() >= lines.size()) {
        ORVFLog(QStringLiteral("All templates need at least 1 line item"));
        return false;
    }
    bool removed = false;
    for (const auto& line : removing) {
        if (!transactionTemplate->deleteLineItemTemplate(line, error))
            return removed;
        removed = true;
    }
    return removed;
}

QList<ORVScheduleSetPresenter::LineRow> ORVScheduleSetPresenter::lineRows() const
{
    QList<LineRow> rows;
    const auto transactionTemplate = m_scheduleSet ? m_scheduleSet->transactionTemplate() : nullptr;
    if (!transactionTemplate)
        return rows;
    for (const auto& line : transactionTemplate->orderedLineItems()) {
        const auto account = line->account();
        // A line without an account still gets a row, with an empty name. Rows therefore keep the
        // same positions as the template's lines, on which setLineAmount and setLineCategory rely.
        rows.append({account ? account->fullName() : QString(), ORVTemplateLineAmountColumns::forAmount(line->transactionAmount())});
    }
    return rows;
}

bool ORVScheduleSetPresenter::setLineAmount(int row, const std::optional<orv::Decimal>& amount, orv::Error* error)
{
    const auto transactionTemplate = m_scheduleSet ? m_scheduleSet->transactionTemplate() : nullptr;
    // The decltype only names the list's type and does not evaluate the call, so a null template
    // is not touched. It gives an empty list, for which the range check below refuses any row.
    const auto lines = transactionTemplate ? transactionTemplate->orderedLineItems() : decltype(transactionTemplate->orderedLineItems())();
    if (row < 0 || row >= lines.size())
        return false;
    return lines.at(row)->setTransactionAmount(amount, error);
}

bool ORVScheduleSetPresenter::setLineCategory(int row, const std::shared_ptr<ORVCAccountingAccountBase>& category, orv::Error* error)
{
    const auto transactionTemplate = m_scheduleSet ? m_scheduleSet->transactionTemplate() : nullptr;
    const auto lines = transactionTemplate ? transactionTemplate->orderedLineItems() : decltype(transactionTemplate->orderedLineItems())();
    if (row < 0 || row >= lines.size())
        return false;
    return lines.at(row)->setAccount(category, error);
}

bool ORVScheduleSetPresenter::addLineItem()
{
    const auto transactionTemplate = m_scheduleSet ? m_scheduleSet->transactionTemplate() : nullptr;
    return transactionTemplate && transactionTemplate->insertNewLineItemTemplate();
}

void ORVScheduleSetPresenter::removeEmptyLineItems()
{
    const auto transactionTemplate = m_scheduleSet ? m_scheduleSet->transactionTemplate() : nullptr;
    if (!transactionTemplate)
        return;
    auto lines = transactionTemplate->orderedLineItems();
    // The loop runs over a copy because the list itself shrinks with each deletion; its size tells
    // how many lines the template still has.
    for (const auto& line : QList(lines)) {
        const auto amount = line->transactionAmount();
        // A missing amount counts as empty just like zero. Of three empty lines the first two are
        // deleted and the third stays, because it is the last one left.
        if (lines.size() <= 1 || (amount && !amount->isZero()))
            continue;
        orv::Error error;
        const bool deleted = transactionTemplate->deleteLineItemTemplate(line, &error);
        scheduleSetReport(deleted, error, "remove an empty line");
        // A line that could not be deleted stays in the count, since the template still holds it.
        if (deleted)
            lines.removeOne(line);
    }
}

QString ORVScheduleSetPresenter::endEffectiveDateDescription(int editingMode) const
{
    // Without a last post date, and also without a set, the text says that the repetition is
    // indefinite. An editing mode outside the three known ones gives an empty text in both cases.
    const auto last = m_scheduleSet ? m_scheduleSet->lastPostDate() : std::nullopt;
    if (last) {
        const QString shortDate =
            ORVFDateFormatter::localizedStringFromDate(*last, ORVFDateFormatter::Style::Medium, ORVFDateFormatter::Style::None);
        switch (editingMode) {
        case ScheduledIncome:
            return scheduleSetText("This scheduled income will repeat until %1.").arg(shortDate);
        case Bill:
            return scheduleSetText("This bill will repeat until %1.").arg(shortDate);
        case AnyScheduledTransaction:
            return scheduleSetText("This scheduled transaction will repeat until %1.").arg(shortDate);
        default:
            return QString();
        }
    }
    switch (editingMode) {
    case ScheduledIncome:
        return scheduleSetText("This scheduled income will repeat indefinitely.");
    case Bill:
        return scheduleSetText("This bill will repeat indefinitely.");
    case AnyScheduledTransaction:
        return scheduleSetText("This scheduled transaction will repeat indefinitely.");
    default:
        return QString();
    }
}

// ---- Amounts ----

std::optional<orv::Decimal> ORVScheduleSetPresenter::shownAmount(const std::optional<orv::Decimal>& stored)
{
    if (!stored)
        return std::nullopt;
    // The sign is dropped for display, so -25 and 25 both show as 25; storedAmount needs to be
    // told the direction to put it back.
    return stored->isNegative() ? stored->negated() : *stored;
}

std::optional<orv::Decimal> ORVScheduleSetPresenter::storedAmount(const std::optional<orv::Decimal>& shown, bool creditsAccount)
{
    if (!shown)
        return std::nullopt;
    // Only a positive amount is turned around: for a crediting entry 25 is stored as -25, while a
    // typed -25 stays as it is and is not flipped to 25. Zero is stored unchanged.
    return creditsAccount && !shown->isNegative() && !shown->isZero() ? shown->negated() : *shown;
}

ORVTemplateLineAmountColumns ORVTemplateLineAmountColumns::forAmount(const std::optional<orv::Decimal>& amount)
{
    ORVTemplateLineAmountColumns columns;
    // The sign picks the column and the column shows no sign: -40 becomes a debit of 40, and 40 a
    // credit of 40. Zero or no amount leaves both columns empty.
    if (amount && amount->isNegative())
        columns.debit = amount->negated();
    else if (amount && !amount->isZero())
        columns.credit = *amount;
    return columns;
}

std::optional<orv::Decimal> ORVTemplateLineAmountColumns::amountForCredit(const std::optional<orv::Decimal>& credit)
{
    // The column decides the sign, not what was typed: both 40 and -40 entered as a credit give
    // 40.
    return credit ? std::optional<orv::Decimal>(credit->absolute()) : std::nullopt;
}

std::optional<orv::Decimal> ORVTemplateLineAmountColumns::amountForDebit(const std::optional<orv::Decimal>& debit)
{
    // The absolute value is taken before negating, so 40 and -40 entered as a debit both give -40.
    // An emptied field gives none rather than zero.
    return debit ? std::optional<orv::Decimal>(debit->absolute().negated()) : std::nullopt;
}
