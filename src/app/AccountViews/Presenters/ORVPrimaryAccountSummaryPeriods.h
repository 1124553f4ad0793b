#pragma once
// The periods a bank or card summary covers: the spending, reminders and tags periods (one month
// unless chosen otherwise) and the categories left out of its spending, the choices offered for
// the periods and the cut-off dates they give. The spending and tags periods end at the start of
// today and run one period back; the reminders period starts at the start of tomorrow and runs one
// period ahead. They are kept per account in the document's report settings.
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/Error.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVPersistedReportSettings;

struct ORVPrimaryAccountSummaryPeriods {
    ORVFDateRecurrenceRule spendingRule = oneMonth();
    ORVFDateRecurrenceRule remindersRule = oneMonth();
    ORVFDateRecurrenceRule tagsRule = oneMonth();
    // Unique IDs of the categories left out of the spending by category.
    QSet<QString> excludedSpendingAccountIDs;

    enum class Period {
        Spending,
        Reminders,
        Tags
    };
    // Sets a period from a choice of the pickers; a choice outside the five (a cleared selection)
    // leaves the period one month and stores none for it, so that it falls back to one month.
    void setRuleForChoice(Period period, qint64 index);
    ORVFDateRecurrenceRule& rule(Period period);

    // The account's stored periods and left-out categories; a period stored as none (or not
    // stored) is one month. Settings made for the account here are not saved.
    void restoreFromReportSettings(ORVPersistedReportSettings& settings, const QString& accountID);
    // Copies the periods and left-out categories into the account's entry of the settings.
    void storeInReportSettings(ORVPersistedReportSettings& settings, const QString& accountID) const;
    // Stages the account's entry in a writable context: reads the document's settings, stores
    // these values and stages the settings; the caller commits the context (through the
    // document's write bracket). False (and the error) when the settings cannot be read or
    // archived.
    bool stageForAccount(ORVCAccountingContext& writableContext, const QString& accountID, orv::Error* error) const;

    // "one week", "two weeks", "one month", "one quarter", "one year" (localised); empty for any
    // other frequency.
    static QString intervalDescription(const ORVFDateRecurrenceRule& rule);
    // The spending period's text, with the number of left-out categories when there are some.
    QString spendingIntervalDescription() const;
    // The index of the choice a rule shows as: 0 a week (and any unit not offered), 1 two weeks
    // (a week rule of another interval), 2 month, 3 quarter, 4 year (of any interval).
    static qint64 choiceForRule(const ORVFDateRecurrenceRule& rule);

    static ORVFDateRecurrenceRule oneMonth() { return ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1); }
    // "1 Week", "2 Weeks", "Month", "Quarter", "Year", localised.
    static QStringList choiceTitles();
    // The rule of a choice; none outside the five choices (a cleared selection).
    static std::optional<ORVFDateRecurrenceRule> ruleForChoice(qint64 index);

    // One period of the rule before the base date.
    static orv::Date cutoffBefore(const ORVFDateRecurrenceRule& rule, const orv::Date& base, const orv::Calendar& calendar);
    // One period of the rule after the base date.
    static orv::Date cutoffAfter(const ORVFDateRecurrenceRule& rule, const orv::Date& base, const orv::Calendar& calendar);

    orv::Date spendingCutoffDateForBaseDate(const orv::Date& base, const orv::Calendar& calendar) const
    {
        return cutoffBefore(spendingRule, base, calendar);
    }
    orv::Date tagSpendingCutoffDateForBaseDate(const orv::Date& base, const orv::Calendar& calendar) const
    {
        return cutoffBefore(tagsRule, base, calendar);
    }
    orv::Date remindersCutoffDateForBaseDate(const orv::Date& base, const orv::Calendar& calendar) const
    {
        return cutoffAfter(remindersRule, base, calendar);
    }

private:
    static unsigned bit(Period period) { return 1u << unsigned(period); }
    // Periods whose choice was cleared (one bit each): stored as none.
    unsigned m_clearedPeriods = 0;
};
