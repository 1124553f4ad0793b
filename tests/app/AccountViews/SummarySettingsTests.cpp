// An account summary's settings: kept per account in the document's report settings (unreadable
// settings are never overwritten by a save), restored as periods with one-month defaults, the
// cut-off dates of the choices and the spending popover's checklist and period.
#include "AccountViews/Controllers/ORVSpendingSummaryConfigurationViewController.h"
#include "AccountViews/Presenters/ORVPrimaryAccountSummaryPeriods.h"
#include "Shell/Public/ORVPersistedReportSettings.h"
#include "app/Reports/ReportTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

using reporttest::day;

// Checks an account summary's settings without showing a page: how periods and left-out categories
// are stored in a book, restored, turned into cut-off dates and texts, and edited in the spending
// popover's controller. ORVPrimaryAccountSummaryPeriods carries the values between these steps:
// setRuleForChoice fills it, stageForAccount writes it for one account and
// restoreFromReportSettings reads it back. Its choices are numbered 0 for one week, 1 for two
// weeks, 2 for one month, 3 for one quarter and 4 for one year. The calendar is fixed to UTC and
// en_US, so the dates do not depend on the machine's settings.
orv::Calendar summarySettingsCalendar()
{
    return orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_US"));
}

TEST(SummarySettingsTests, StoredSettingsThatCannotBeReadAreNeverOverwritten)
{
    reporttest::Book b;
    b.perform([&] {
        // Starts as true so that the check below proves the call sets the flag to false, and does
        // not just leave it alone when there is nothing to read.
        bool unreadable = true;
        EXPECT_TRUE(ORVAccountingContextUIState::persistedReportSettings(*b.context, &unreadable));
        EXPECT_FALSE(unreadable) << "no stored settings: new empty ones";
        b.context->addStoreAttributes({{ORVPersistedReportSettingsDataKey, QByteArray("not an archive")}});
        ASSERT_TRUE(b.context->commitStoreAttributes());

        // Reading and writing treat the same bytes differently. The read hands back empty settings
        // and raises the flag, which lets a reader go on with defaults; the call for writing
        // returns null with an error, so there is no object through which the old bytes could be
        // replaced.
        const auto read = ORVAccountingContextUIState::persistedReportSettings(*b.context, &unreadable);
        ASSERT_TRUE(read);
        EXPECT_TRUE(unreadable);
        EXPECT_TRUE(read->data().isEmpty());
        orv::Error error;
        EXPECT_FALSE(ORVAccountingContextUIState::persistedReportSettingsForWriting(*b.context, &error));
        EXPECT_FALSE(error.isNull());

        ORVPrimaryAccountSummaryPeriods periods;
        EXPECT_FALSE(periods.stageForAccount(*b.context, b.checkingID, &error));
        EXPECT_EQ(b.context->fetchStoreAttributes().value(ORVPersistedReportSettingsDataKey).toByteArray(), QByteArray("not an archive"));
    });
}

TEST(SummarySettingsTests, PeriodsAreRestoredWithOneMonthDefaultsAndSavedPerAccount)
{
    reporttest::Book b;
    b.perform([&] {
        ORVPersistedReportSettings empty;
        ORVPrimaryAccountSummaryPeriods periods;
        // A year and a stale category are planted first: restoring from empty settings has to
        // replace earlier values, not just fill a fresh object.
        periods.tagsRule = ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1);
        periods.excludedSpendingAccountIDs = {QStringLiteral("stale")};
        periods.restoreFromReportSettings(empty, b.checkingID);
        for (const auto& rule : {periods.spendingRule, periods.remindersRule, periods.tagsRule})
            EXPECT_EQ(rule, ORVPrimaryAccountSummaryPeriods::oneMonth());
        EXPECT_TRUE(periods.excludedSpendingAccountIDs.isEmpty());

        periods.setRuleForChoice(ORVPrimaryAccountSummaryPeriods::Period::Reminders, 3);
        periods.setRuleForChoice(ORVPrimaryAccountSummaryPeriods::Period::Tags, 1);
        periods.excludedSpendingAccountIDs = {b.groceriesID};
        orv::Error error;
        // The staged settings are read back from the same context without a commit in between.
        // Spending was not given a choice here, so the one month restored above is what gets
        // stored for it.
        ASSERT_TRUE(periods.stageForAccount(*b.context, b.checkingID, &error)) << error.debugDescription().toStdString();

        ORVPrimaryAccountSummaryPeriods restored;
        restored.restoreFromReportSettings(*ORVAccountingContextUIState::persistedReportSettings(*b.context), b.checkingID);
        EXPECT_EQ(restored.remindersRule, ORVFDateRecurrenceRule(orv::CalendarUnitQuarter, 1));
        EXPECT_EQ(restored.tagsRule, ORVFDateRecurrenceRule(orv::CalendarUnitWeekOfYear, 2));
        EXPECT_EQ(restored.spendingRule, ORVPrimaryAccountSummaryPeriods::oneMonth());
        EXPECT_EQ(restored.excludedSpendingAccountIDs, QSet<QString>{b.groceriesID});
        ORVPrimaryAccountSummaryPeriods other;
        other.restoreFromReportSettings(*ORVAccountingContextUIState::persistedReportSettings(*b.context), b.savingsID);
        EXPECT_EQ(other.remindersRule, ORVPrimaryAccountSummaryPeriods::oneMonth()) << "settings are per account";

        // A cleared choice stores no period: the account falls back to one month.
        restored.setRuleForChoice(ORVPrimaryAccountSummaryPeriods::Period::Reminders, -1);
        ASSERT_TRUE(restored.stageForAccount(*b.context, b.checkingID, &error));
        const auto stored =
            ORVAccountingContextUIState::persistedReportSettings(*b.context)->accountSettingsForAccountID(b.checkingID, false);
        ASSERT_TRUE(stored);
        // The rule is absent, not one month. The default is applied when settings are restored or
        // a date is computed, not when they are saved, and clearing one period leaves the tags
        // period as it was.
        EXPECT_FALSE(stored->remindersRecurrenceRule());
        EXPECT_EQ(stored->tagsRecurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitWeekOfYear, 2));
    });
}

TEST(SummarySettingsTests, CutoffDatesFollowTheChosenPeriods)
{
    const orv::Calendar calendar = summarySettingsCalendar();
    struct Case {
        ORVPrimaryAccountSummaryPeriods::Period period;
        qint64 choice;
        orv::Date base;
        orv::Date cutoff;
    };
    // Rounds down to the start of the day in the test's calendar, so that base dates and expected
    // cut-offs both lie on midnight and can be compared exactly.
    const auto midnight = [&](int month, int dayOfMonth) {
        return orvfDateByRoundingDateDownToCalendarUnit(calendar, day(month, dayOfMonth), orv::CalendarUnitDay).value();
    };
    const orv::Date march15 = midnight(3, 15);
    const orv::Date march16 = midnight(3, 16);
    // Tags and spending look back from the base date, reminders look ahead. Two weeks before 15
    // March is 1 March, two weeks after 16 March is 30 March, and a quarter after 16 March is 16
    // June. Choice -1 leaves no rule, and the cut-off then falls back to one month: 15 March
    // becomes 15 February.
    const Case cases[] = {
        {ORVPrimaryAccountSummaryPeriods::Period::Tags, 1, march15, midnight(3, 1)},
        {ORVPrimaryAccountSummaryPeriods::Period::Reminders, 1, march16, midnight(3, 30)},
        {ORVPrimaryAccountSummaryPeriods::Period::Spending, 3, march15,
         orvfDateByAddingInterval(calendar, -3, orv::CalendarUnitMonth, march15).value()},
        {ORVPrimaryAccountSummaryPeriods::Period::Reminders, 3, march16, midnight(6, 16)},
        {ORVPrimaryAccountSummaryPeriods::Period::Tags, 0, march15, midnight(3, 8)},
        {ORVPrimaryAccountSummaryPeriods::Period::Spending, -1, march15, midnight(2, 15)},
    };
    for (const Case& c : cases) {
        ORVPrimaryAccountSummaryPeriods periods;
        periods.setRuleForChoice(c.period, c.choice);
        // The three periods have a cut-off method each; the nested condition picks the one
        // belonging to the row, so one table covers them all.
        const orv::Date cutoff = c.period == ORVPrimaryAccountSummaryPeriods::Period::Spending
            ? periods.spendingCutoffDateForBaseDate(c.base, calendar)
            : c.period == ORVPrimaryAccountSummaryPeriods::Period::Tags ? periods.tagSpendingCutoffDateForBaseDate(c.base, calendar)
                                                                        : periods.remindersCutoffDateForBaseDate(c.base, calendar);
        EXPECT_EQ(cutoff, c.cutoff) << "choice " << c.choice << " of period " << int(c.period);
    }
}

TEST(SummarySettingsTests, PeriodTextsNameTheIntervalAndTheLeftOutCategories)
{
    ORVPrimaryAccountSummaryPeriods periods;
    EXPECT_EQ(periods.spendingIntervalDescription(), QStringLiteral("one month"));
    const QStringList expected{QStringLiteral("one week"), QStringLiteral("two weeks"), QStringLiteral("one month"),
                               QStringLiteral("one quarter"), QStringLiteral("one year")};
    for (qint64 choice = 0; choice < 5; ++choice) {
        // The five choices go both ways: from number to rule to text, and from the rule back to
        // the same number. Dereferencing the rule is possible because 0 to 4 each have one.
        EXPECT_EQ(ORVPrimaryAccountSummaryPeriods::intervalDescription(*ORVPrimaryAccountSummaryPeriods::ruleForChoice(choice)),
                  expected.at(choice));
        EXPECT_EQ(ORVPrimaryAccountSummaryPeriods::choiceForRule(*ORVPrimaryAccountSummaryPeriods::ruleForChoice(choice)), choice);
    }
    // A rule outside the five choices, such as one day, has an empty text rather than that of the
    // nearest choice.
    EXPECT_EQ(ORVPrimaryAccountSummaryPeriods::intervalDescription(ORVFDateRecurrenceRule(orv::CalendarUnitDay, 1)), QString());
    periods.excludedSpendingAccountIDs = {QStringLiteral("C1")};
    EXPECT_EQ(periods.spendingIntervalDescription(), QStringLiteral("one month, 1 excluded category"));
    periods.excludedSpendingAccountIDs.insert(QStringLiteral("C2"));
    EXPECT_EQ(periods.spendingIntervalDescription(), QStringLiteral("one month, 2 excluded categories"));
}

TEST(SummarySettingsTests, TheSpendingPopoverChecksCategoriesAndChoosesThePeriod)
{
    const QList<ORVSpendingSummaryConfigurationViewController::Account> categories{{QStringLiteral("Groceries"), QStringLiteral("G")},
                                                                                   {QStringLiteral("Rent"), QStringLiteral("R")},
                                                                                   {QStringLiteral("Salary"), QStringLiteral("S")}};
    // Six months shares its unit with a choice but not its count. The pop-up has to show something
    // and shows the month, while the rule itself is kept, so that merely opening the popover does
    // not shorten it.
    ORVSpendingSummaryConfigurationViewController controller(categories, {}, ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 6));
    controller.view();
    EXPECT_EQ(controller.dateInterval(), 2u) << "six months shows as a month";
    EXPECT_EQ(controller.reccurenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 6)) << "and stays until the period is changed";
    EXPECT_EQ(controller.selectionTextField()->text(), QStringLiteral("None selected"));

    controller.listWidget()->item(0)->setCheckState(Qt::Checked);
    controller.listWidget()->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(controller.excludedAccountIDs(), (QSet<QString>{QStringLiteral("G"), QStringLiteral("S")}));
    controller.listWidget()->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(controller.selectionTextField()->text(), QStringLiteral("3 selected"));

    // The three rows have been checked by hand, yet the first toggle still ends with three checked
    // and the second clears them. The toggle therefore does not simply invert what the list shows.
    controller.toggleAll();
    EXPECT_EQ(controller.excludedAccountIDs().size(), 3);
    controller.toggleAll();
    EXPECT_TRUE(controller.excludedAccountIDs().isEmpty()) << "toggled twice: nothing checked";
    EXPECT_EQ(controller.listWidget()->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(controller.selectionTextField()->text(), QStringLiteral("None selected"));

    controller.dateIntervalChanged(1);
    EXPECT_EQ(controller.reccurenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitWeekOfYear, 2));
    EXPECT_EQ(controller.intervalPopUp()->currentIndex(), 1);
    // 7 is not one of the choices. The rule becomes empty; the two weeks chosen just before are
    // not kept.
    controller.dateIntervalChanged(7);
    EXPECT_FALSE(controller.reccurenceRule());

    // The list is empty but one excluded ID is handed in, and it still counts as selected. The
    // count thus comes from the excluded IDs and not from checked rows, so an account that is no
    // longer listed is not dropped unnoticed.
    ORVSpendingSummaryConfigurationViewController twoWeeks({}, {QStringLiteral("gone")},
                                                           ORVFDateRecurrenceRule(orv::CalendarUnitWeekOfYear, 2));
    EXPECT_EQ(twoWeeks.dateInterval(), 1u);
    EXPECT_EQ(twoWeeks.selectionText(), QStringLiteral("1 selected"));
}

} // namespace
