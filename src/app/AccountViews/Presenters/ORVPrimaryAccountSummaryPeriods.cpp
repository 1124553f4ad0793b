/*
 * Holds the three period rules and the left-out categories of an account summary, turns them into
 * cut-off dates and texts, and moves them to and from the account's report settings. A picker
 * choice enters through setRuleForChoice, which also tracks in m_clearedPeriods whether the choice
 * was cleared. Storing uses those bits to write no rule for a cleared period, although the rule in
 * memory is one month. stageForAccount wraps the storing in a read and write-back of the whole
 * settings within a writable context and leaves the commit to its caller.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountSummaryPeriods.h"

#include "Reports/Public/ORVReportPeriodChoices.h"
#include "Shell/Public/ORVPersistedReportSettings.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"

#include <QCoreApplication>

QStringList ORVPrimaryAccountSummaryPeriods::choiceTitles()
{
    return ORVReportPeriodChoices::titles();
}

std::optional<ORVFDateRecurrenceRule> ORVPrimaryAccountSummaryPeriods::ruleForChoice(qint64 index)
{
    return ORVReportPeriodChoices::ruleForIndex(index);
}

// A rule of frequency and interval alone steps one interval of its unit from any date, so the
// period next to a date is that many units of the calendar (a quarter as three months).
orv::Date ORVPrimaryAccountSummaryPeriods::cutoffBefore(const ORVFDateRecurrenceRule& rule, const orv::Date& base,
                                                        const orv::Calendar& calendar)
{
    // The rule's frequency is used directly as a calendar unit. Two weeks back from 15 May is 1
    // May; if the calendar finds no date, the base itself comes back and the period is empty.
    return orvfDateByAddingInterval(calendar, -rule.interval(), orv::CalendarUnit(rule.frequency()), base).value_or(base);
}

orv::Date ORVPrimaryAccountSummaryPeriods::cutoffAfter(const ORVFDateRecurrenceRule& rule, const orv::Date& base,
                                                       const orv::Calendar& calendar)
{
    // The same step forwards: two weeks from 15 May is 29 May, again with the base as the
    // fallback.
    return orvfDateByAddingInterval(calendar, rule.interval(), orv::CalendarUnit(rule.frequency()), base).value_or(base);
}

// Replaces everything held before, so values of a previously shown account do not carry over, even
// when no entry can be had for this one.
void ORVPrimaryAccountSummaryPeriods::restoreFromReportSettings(ORVPersistedReportSettings& settings, const QString& accountID)
{
    const auto stored = settings.accountSettingsForAccountID(accountID, true);
    spendingRule = stored ? stored->spendingRecurrenceRule().value_or(oneMonth()) : oneMonth();
    remindersRule = stored ? stored->remindersRecurrenceRule().value_or(oneMonth()) : oneMonth();
    tagsRule = stored ? stored->tagsRecurrenceRule().value_or(oneMonth()) : oneMonth();
    excludedSpendingAccountIDs.clear();
    // A period stored as none is read as one month and its bit is cleared here, so storing again
    // without a new choice writes that month as a rule of its own.
    m_clearedPeriods = 0;
    if (stored)
        for (const QString& id : stored->excludedSpendingDestinationAccountIDs())
            excludedSpendingAccountIDs.insert(id);
}

void ORVPrimaryAccountSummaryPeriods::storeInReportSettings(ORVPersistedReportSettings& settings, const QString& accountID) const
{
    const auto stored = settings.accountSettingsForAccountID(accountID, true);
    if (!stored)
        return;
    // The bits are 1 for spending, 2 for reminders and 4 for tags. With m_clearedPeriods at 2,
    // only the reminders rule is stored as none and the other two keep their rules.
    const auto kept = [this](Period period, const ORVFDateRecurrenceRule& rule) {
        return (m_clearedPeriods & bit(period)) ? std::nullopt : std::optional<ORVFDateRecurrenceRule>(rule);
    };
    stored->setSpendingRecurrenceRule(kept(Period::Spending, spendingRule));
    stored->setRemindersRecurrenceRule(kept(Period::Reminders, remindersRule));
    stored->setTagsRecurrenceRule(kept(Period::Tags, tagsRule));
    // A QSet has no fixed iteration order, so the ids are copied to a list that can be sorted.
    QStringList excluded(excludedSpendingAccountIDs.cbegin(), excludedSpendingAccountIDs.cend());
    excluded.sort(); // a stable order, so that unchanged settings archive the same
    stored->setExcludedSpendingDestinationAccountIDs(excluded);
}

// Reading, changing and writing back happen in one block on the context. If the settings cannot be
// read, nothing is stored; if they cannot be set, the answer is false, with `error` passed to both
// calls.
bool ORVPrimaryAccountSummaryPeriods::stageForAccount(ORVCAccountingContext& writableContext, const QString& accountID,
                                                      orv::Error* error) const
{
    bool staged = false;
    writableContext.performBlockAndWait([&] {
        const auto settings = ORVAccountingContextUIState::persistedReportSettingsForWriting(writableContext, error);
        if (!settings)
            return;
        storeInReportSettings(*settings, accountID);
        staged = ORVAccountingContextUIState::setPersistedReportSettings(writableContext, *settings, error);
    });
    return staged;
}

QString ORVPrimaryAccountSummaryPeriods::intervalDescription(const ORVFDateRecurrenceRule& rule)
{
    // The three week units are treated alike, since a rule may carry any of them. For weeks,
    // interval 1 reads "one week" and any other "two weeks"; the larger units do not look at the
    // interval.
    switch (rule.frequency()) {
    case orv::CalendarUnitWeek:
    case orv::CalendarUnitWeekOfMonth:
    case orv::CalendarUnitWeekOfYear:
        return rule.interval() == 1 ? QCoreApplication::translate("ORVPrimaryAccountSummary", "one week")
                                    : QCoreApplication::translate("ORVPrimaryAccountSummary", "two weeks");
    case orv::CalendarUnitMonth:
        return QCoreApplication::translate("ORVPrimaryAccountSummary", "one month");
    case orv::CalendarUnitQuarter:
        return QCoreApplication::translate("ORVPrimaryAccountSummary", "one quarter");
    case orv::CalendarUnitYear:
        return QCoreApplication::translate("ORVPrimaryAccountSummary", "one year");
    default:
        return QString();
    }
}

QString ORVPrimaryAccountSummaryPeriods::spendingIntervalDescription() const
{
    const QString interval = intervalDescription(spendingRule);
    if (excludedSpendingAccountIDs.isEmpty())
        return interval;
    const qsizetype count = excludedSpendingAccountIDs.size();
    // With a monthly rule and two ids this gives "one month, 2 excluded categories", with one id
    // "one month, 1 excluded category". The numbered markers let a translation change the order.
    return QCoreApplication::translate("ORVPrimaryAccountSummary", "%1, %2 excluded %3")
        .arg(interval)
        .arg(count)
        .arg(count == 1 ? QCoreApplication::translate("ORVPrimaryAccountSummary", "category")
                        : QCoreApplication::translate("ORVPrimaryAccountSummary", "categories"));
}

// Groups the units as intervalDescription does and must stay in step with the order of the choice
// titles. A unit not offered falls back to 0 here, where intervalDescription gives an empty text.
qint64 ORVPrimaryAccountSummaryPeriods::choiceForRule(const ORVFDateRecurrenceRule& rule)
{
    switch (rule.frequency()) {
    case orv::CalendarUnitWeek:
    case orv::CalendarUnitWeekOfMonth:
    case orv::CalendarUnitWeekOfYear:
        return rule.interval() == 1 ? 0 : 1;
    case orv::CalendarUnitMonth:
        return 2;
    case orv::CalendarUnitQuarter:
        return 3;
    case orv::CalendarUnitYear:
        return 4;
    default:
        return 0;
    }
}

// Returns a reference into this object, so assigning through it changes the rule but not its bit
// in m_clearedPeriods; use setRuleForChoice when a choice is made.
ORVFDateRecurrenceRule& ORVPrimaryAccountSummaryPeriods::rule(Period period)
{
    switch (period) {
    case Period::Spending:
        return spendingRule;
    case Period::Reminders:
        return remindersRule;
    case Period::Tags:
        break;
    }
    // Tags is returned after the switch so that every path out of the function yields a reference.
    return tagsRule;
}

// The rule and its bit change together. Clearing the reminders choice sets the rule to one month
// and turns on bit 2; choosing a quarter later stores that rule and turns the bit off, leaving the
// other periods' bits alone.
void ORVPrimaryAccountSummaryPeriods::setRuleForChoice(Period period, qint64 index)
{
    const auto chosen = ruleForChoice(index);
    rule(period) = chosen.value_or(oneMonth());
    if (chosen)
        m_clearedPeriods &= ~bit(period);
    else
        m_clearedPeriods |= bit(period);
}
