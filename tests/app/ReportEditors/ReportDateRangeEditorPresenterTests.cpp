// The dates editor without its widgets: the custom interval's arithmetic (offset to period and
// anchor and back), fixed dates, the anchors, the texts, the bar intervals a period allows, the
// refusals of the fields and of the commit, and the comparison period.
#include "app/ReportEditors/ReportDateRangeTestSupport.h"

#include "ReportEditors/Presenters/ORVNegateIntegerNumberTransformer.h"
#include "ReportEditors/Presenters/ORVReportComparisonDateRangePresenter.h"
#include "ReportEditors/Presenters/ORVReportDateRangeConfigurationEditorPresenter.h"
#include "ReportEditors/Presenters/ORVReportSemanticDateRanges.h"

#include <gtest/gtest.h>

using daterangetest::day;
using daterangetest::describe;
using daterangetest::pinnedCalendar;
using Presenter = ORVReportDateRangeConfigurationEditorPresenter;
using Summary = ORVReportDateRangeCustomIntervalSummary;
namespace Editing = ORVReportDateRangeEditing;

namespace {

// The default boundary, used wherever a test does not depend on the fiscal year. The fiscal year
// test further down brings its own.
const ORVCAccountingFiscalBoundary presenterJanuary;

// The configurations outlive the presenter, which is what makes reopening testable: open()
// replaces the presenter over the same stored objects, so whatever the new one shows was read back
// from them.
struct RangeEditorFixture {
    daterangetest::DateConfigurations dates;
    std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    std::unique_ptr<Presenter> presenter;

    // A type above lastBuiltType has no named period to apply, so the date configurations stay as
    // they were constructed. Tests that start from such a type write their own rule and then call
    // open() again, since the presenter made here has already loaded the earlier state.
    explicit RangeEditorFixture(qint64 type = ORVReportSemanticDateType::CurrentMonth, bool withBars = true)
    {
        bars->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
        if (type <= ORVReportSemanticDateType::lastBuiltType)
            ORVReportSemanticDateRanges::applySemanticDateType(type, *dates.dateRange, *dates.periodIndex, presenterJanuary);
        open(withBars);
    }
    void open(bool withBars = true)
    {
        // Without bars the presenter gets a null bar range. The named period has to be applied
        // before this point, because load() reads the configurations as they are at that moment.
        presenter =
            std::make_unique<Presenter>(dates.dateRange, dates.periodIndex, withBars ? bars : nullptr, pinnedCalendar(), presenterJanuary);
        presenter->load();
    }
    // A custom interval of n units counted back from today, moved by the offset.
    void chooseCountedBackInterval(qint64 unit, qint64 interval, qint64 offset)
    {
        presenter->chooseSemanticDateType(ORVReportSemanticDateType::CustomInterval);
        presenter->setFrequency(unit);
        presenter->setAnchorOption(Summary::CountedBackFromToday);
        // An ASSERT in a helper returns from the helper alone. If the interval were refused, the
        // offset would not be set and the calling test would go on to fail on its own
        // expectations.
        ASSERT_TRUE(presenter->setIntervalValue(QVariant::fromValue(interval), nullptr));
        presenter->setOffsetIndex(offset);
    }
};

} // namespace

// The editor speaks of one offset in units, while the configurations store a period index and an
// anchor index. The test checks the arithmetic both ways, then through a commit, then through a
// second presenter that has nothing but the stored values to go by.
TEST(ReportDateRangeEditorPresenterTests, AnOffsetIsAPeriodAndAnAnchorAndReopensAsTheSameOffset)
{
    // The rows follow offset = period × interval + anchor − interval, with the anchor between 1
    // and the interval. For -5 with an interval of 2: -2 × 2 + 1 − 2 = -5. For 3 with 2: 2 × 2 + 1
    // − 2 = 3. The period is the offset divided by the interval, rounded up, so -2.5 becomes -2
    // and 1.5 becomes 2.
    const struct {
        qint64 offset;
        qint64 interval;
        qint64 periodIndex;
        qint64 anchorIndex;
    } cases[] = {{-3, 1, -3, 1}, {3, 2, 2, 1}, {-4, 2, -2, 2}, {-5, 2, -2, 1}, {0, 3, 0, 3}, {4, 2, 2, 2}};
    for (const auto& expected : cases) {
        EXPECT_EQ(Editing::periodAndAnchorForOffset(expected.offset, expected.interval),
                  (Editing::PeriodAndAnchor{expected.periodIndex, expected.anchorIndex}))
            << expected.offset << " / " << expected.interval;
        // The inverse has to give back the very offset that was split, or an interval would shift
        // each time the editor is opened and saved.
        EXPECT_EQ(Editing::offsetForPeriod(expected.anchorIndex, expected.interval, expected.periodIndex), expected.offset);

        RangeEditorFixture editor;
        editor.chooseCountedBackInterval(Summary::Month, expected.interval, expected.offset);
        ASSERT_TRUE(editor.presenter->applyEdits(nullptr));
        EXPECT_EQ(editor.dates.periodIndex->periodIndex(), expected.periodIndex);
        EXPECT_EQ(editor.dates.dateRange->recurrenceRule()->anchorIndex(), expected.anchorIndex);
        // Counting back from today includes today, so the reference date is rounded up to the next
        // day. Aligned intervals leave this off.
        EXPECT_TRUE(editor.dates.dateRange->roundReferenceDateToNextDay());

        // A new presenter over the stored objects: the offset below is rebuilt from the period
        // index, the anchor index and the interval, not remembered from the edit.
        editor.open();
        EXPECT_EQ(editor.presenter->semanticDateType(), ORVReportSemanticDateType::CustomInterval);
        EXPECT_EQ(editor.presenter->offsetIndex(), expected.offset);
        EXPECT_EQ(editor.presenter->customIntervalSummary()->interval(), expected.interval);
    }
}

// The user names the first and last day, both included, while the stored range ends on the day
// after the last one. These checks hold the two forms apart by exactly one day.
TEST(ReportDateRangeEditorPresenterTests, FixedDatesAreADailyRuleEndingTheDayAfter)
{
    RangeEditorFixture editor;
    editor.presenter->chooseSemanticDateType(ORVReportSemanticDateType::CustomInterval);
    editor.presenter->setCustomOption(Summary::FixedStartAndEndDates);
    EXPECT_TRUE(editor.presenter->visibleSections() & Presenter::StartEndDatesSection);
    EXPECT_FALSE(editor.presenter->visibleSections() & Presenter::CustomDateIntervalSection);
    // Setting the current month's own first and last day is allowed: each date is checked against
    // the other one, not against what was there before.
    ASSERT_TRUE(editor.presenter->setCustomStartDate(day(2026, 3, 1), nullptr));
    ASSERT_TRUE(editor.presenter->setCustomEndDate(day(2026, 3, 31), nullptr));
    ASSERT_TRUE(editor.presenter->applyEdits(nullptr));

    const auto& rule = editor.dates.dateRange->recurrenceRule();
    EXPECT_EQ(rule->frequency(), qint64(orv::CalendarUnitDay));
    // 1 to 31 March with both ends included is 31 days. The reference date is 1 April and the
    // period index is -1, so the period shown is the 31 days that end at the reference date.
    EXPECT_EQ(rule->interval(), 31);
    EXPECT_EQ(editor.dates.periodIndex->periodIndex(), -1);
    EXPECT_TRUE(editor.dates.dateRange->useFixedStartEndDates());
    EXPECT_EQ(editor.dates.dateRange->referenceDate(), day(2026, 4, 1));
    EXPECT_EQ(describe(editor.dates.period()), describe({day(2026, 3, 1), day(2026, 4, 1)}));
    EXPECT_EQ(editor.presenter->currentRange(), Editing::rangeText({day(2026, 3, 1), day(2026, 4, 1)}, pinnedCalendar()));

    // Reopened, they show as fixed dates again.
    editor.open();
    EXPECT_EQ(editor.presenter->semanticDateType(), ORVReportSemanticDateType::CustomInterval);
    EXPECT_EQ(editor.presenter->customIntervalSummary()->customOption(), Summary::FixedStartAndEndDates);
    EXPECT_EQ(editor.presenter->customStartDate(), day(2026, 3, 1));
    // The stored end of 1 April comes back as 31 March; without taking that day off again, each
    // reopening would make the range a day longer.
    EXPECT_EQ(editor.presenter->customEndDate(), day(2026, 3, 31));
}

// A monthly rule that starts on the 12th fits none of the anchors the editor offers, so it opens
// as the two dates it works out to.
TEST(ReportDateRangeEditorPresenterTests, ARuleOnAnotherDayOpensAsFixedDates)
{
    RangeEditorFixture editor(ORVReportSemanticDateType::CustomInterval);
    // Today is 18 March, so period 0 of this rule runs from 12 March up to 12 April. The last day
    // shown is therefore 11 April.
    editor.dates.dateRange->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1, 0, false, {}, {12}, {}, {}, {}, {}));
    editor.dates.periodIndex->setPeriodIndex(0);
    editor.open();
    EXPECT_EQ(editor.presenter->semanticDateType(), ORVReportSemanticDateType::CustomInterval);
    // There is no commit before this check: loading such a rule already marks the stored range as
    // having fixed dates.
    EXPECT_TRUE(editor.dates.dateRange->useFixedStartEndDates());
    EXPECT_TRUE(editor.presenter->visibleSections() & Presenter::StartEndDatesSection);
    EXPECT_EQ(editor.presenter->customStartDate(), day(2026, 3, 12));
    EXPECT_EQ(editor.presenter->customEndDate(), day(2026, 4, 11));
}

// Two editors, two ways of tying an interval down: aligned intervals pin the rule to the first day
// of the month, while an interval ending on a date stores that date as the reference. In both the
// comparison index is written as one less than the period index.
TEST(ReportDateRangeEditorPresenterTests, TheAnchorsWriteAlignedOrFixedEndRules)
{
    RangeEditorFixture aligned;
    aligned.presenter->chooseSemanticDateType(ORVReportSemanticDateType::CustomInterval);
    aligned.presenter->setFrequency(Summary::Month);
    aligned.presenter->setAnchorOption(Summary::AlignedOnUnitStart);
    // The interval is passed as text, the form in which a field delivers it, and has to be read as
    // a number.
    ASSERT_TRUE(aligned.presenter->setIntervalValue(QStringLiteral("2"), nullptr));
    aligned.presenter->setOffsetIndex(-4);
    ASSERT_TRUE(aligned.presenter->applyEdits(nullptr));
    const auto& rule = aligned.dates.dateRange->recurrenceRule();
    EXPECT_EQ(rule->daysOfTheMonth(), (ORVFDateRecurrenceRule::NumberList{1}));
    // An offset of -4 months with an interval of 2 is period -2, and the comparison is the one
    // before it, -3.
    EXPECT_EQ(aligned.dates.periodIndex->periodIndex(), -2);
    EXPECT_EQ(aligned.dates.periodIndex->comparisonPeriodIndex(), -3);
    // An aligned period starts and ends on unit boundaries, so today's place in the month must not
    // push the reference date forward.
    EXPECT_FALSE(aligned.dates.dateRange->roundReferenceDateToNextDay());
    // Two whole months starting four months back: November and December.
    EXPECT_EQ(describe(aligned.dates.period()), describe({day(2025, 11, 1), day(2026, 1, 1)}));

    RangeEditorFixture fixedEnd;
    fixedEnd.presenter->chooseSemanticDateType(ORVReportSemanticDateType::CustomInterval);
    fixedEnd.presenter->setAnchorOption(Summary::EndingOnDate);
    EXPECT_TRUE(fixedEnd.presenter->visibleSections() & Presenter::FixedEndDateSection);
    // It starts as the last day of the period shown (March).
    EXPECT_EQ(fixedEnd.presenter->customIntervalSummary()->displayReferenceDate(), day(2026, 3, 31));
    // The date shown is the last day included. Choosing 14 February stores 15 February, and the
    // one month that ends there starts on 15 January.
    fixedEnd.presenter->setDisplayReferenceDate(day(2026, 2, 14));
    ASSERT_TRUE(fixedEnd.presenter->applyEdits(nullptr));
    EXPECT_EQ(fixedEnd.dates.dateRange->referenceDate(), day(2026, 2, 15));
    // The period that ends at the reference date has index -1; index 0 would be the one that
    // starts there.
    EXPECT_EQ(fixedEnd.dates.periodIndex->periodIndex(), -1);
    EXPECT_EQ(fixedEnd.dates.periodIndex->comparisonPeriodIndex(), -2);
    EXPECT_EQ(describe(fixedEnd.dates.period()), describe({day(2026, 1, 15), day(2026, 2, 15)}));
}

// These helpers are plain functions, checked here for each unit and for values outside the table,
// which must give an empty text or a fallback instead of failing.
TEST(ReportDateRangeEditorPresenterTests, TheOffsetAndAnchorTextsFollowTheUnit)
{
    // The suffix looks at the size of the offset and ignores its sign. Zero takes the plural like
    // 2 and -5; 1 and -1 take the singular.
    for (qint64 offset : {0, 2, -5})
        EXPECT_EQ(Editing::offsetSuffix(Summary::Week, offset), QStringLiteral("weeks ago")) << offset;
    for (qint64 offset : {1, -1})
        EXPECT_EQ(Editing::offsetSuffix(Summary::Week, offset), QStringLiteral("week ago")) << offset;
    const QStringList titles{QStringLiteral("Beginning of Day"), QStringLiteral("Start of Week"), QStringLiteral("Start of Month"),
                             QStringLiteral("Start of Quarter"), QStringLiteral("Start of Year")};
    // The unit is used directly as the index into the titles, so the units from Day to Year have
    // to stay numbered 0 to 4 in this order.
    for (qint64 unit = Summary::Day; unit <= Summary::Year; ++unit)
        EXPECT_EQ(Editing::anchorItemTitle(unit), titles.at(unit));
    EXPECT_TRUE(Editing::anchorItemTitle(Summary::OtherUnit).isEmpty());
    EXPECT_TRUE(Editing::offsetSuffix(Summary::OtherUnit, 2).isEmpty());
    EXPECT_EQ(Editing::comparisonSuffix(orv::CalendarUnitMonth), QStringLiteral("months ago"));
    EXPECT_EQ(Editing::frequencyFromDateRecurranceFrequency(orv::CalendarUnitWeekOfYear), Summary::Week);
    // Hours are a calendar unit the editor has no entry for, so they map to OtherUnit, which has
    // neither a title nor a suffix.
    EXPECT_EQ(Editing::frequencyFromDateRecurranceFrequency(orv::CalendarUnitHour), Summary::OtherUnit);
    // 7 lies outside the units 0 to 4; going back to a calendar unit, it falls back to months.
    EXPECT_EQ(Editing::dateRecurranceFrequencyFromFrequency(7), qint64(orv::CalendarUnitMonth));
    EXPECT_FALSE(Editing::fiscalYearStartMonthName(4, 15, pinnedCalendar()).isEmpty());
    // The check asks for the month's name within the text and leaves the rest of the wording open.
    EXPECT_TRUE(Editing::fiscalYearStartMonthName(4, 15, pinnedCalendar()).contains(QStringLiteral("April")));
}

// The allowed bar intervals depend on the report rule's unit and on the period's length. The test
// covers the lists for named periods, for fixed dates, and what becomes of a chosen interval when
// the list changes under it.
TEST(ReportDateRangeEditorPresenterTests, TheBarIntervalsSuitThePeriodAndKeepTheUsersChoice)
{
    RangeEditorFixture month(ORVReportSemanticDateType::CurrentMonth);
    EXPECT_EQ(month.presenter->barChartFrequencies(), (QList<qint64>{Summary::Day, Summary::Week}));
    RangeEditorFixture year(ORVReportSemanticDateType::CurrentYear);
    EXPECT_EQ(year.presenter->barChartFrequencies(), (QList<qint64>{Summary::Month, Summary::Quarter}));
    // The fixture stores monthly bars, and a year allows months, so the stored interval is kept.
    EXPECT_EQ(year.presenter->barChartFrequency(), Summary::Month);

    // Thirteen fixed days join the row after them.
    RangeEditorFixture thirteen;
    thirteen.presenter->chooseSemanticDateType(ORVReportSemanticDateType::CustomInterval);
    thirteen.presenter->setCustomOption(Summary::FixedStartAndEndDates);
    ASSERT_TRUE(thirteen.presenter->setCustomStartDate(day(2026, 3, 1), nullptr));
    // 1 to 13 March is thirteen days with both ends included; the length counts up to 14 March,
    // the day after the last one.
    ASSERT_TRUE(thirteen.presenter->setCustomEndDate(day(2026, 3, 13), nullptr));
    EXPECT_EQ(thirteen.presenter->barChartFrequencies(), (QList<qint64>{Summary::Day, Summary::Week}));

    // Week, chosen on a month, survives a rebuild while allowed and gives way when it is not.
    month.presenter->chooseBarChartFrequency(Summary::Week);
    month.presenter->chooseSemanticDateType(ORVReportSemanticDateType::PreviousMonth);
    EXPECT_EQ(month.presenter->barChartFrequency(), Summary::Week);
    month.presenter->chooseSemanticDateType(ORVReportSemanticDateType::CurrentYear);
    EXPECT_EQ(month.presenter->barChartFrequency(), Summary::Month);
    // The year could not use Week and showed Month, yet the next month goes back to Week. The
    // user's choice is remembered apart from the interval in use, so passing through a period that
    // does not allow it does not lose it.
    month.presenter->chooseSemanticDateType(ORVReportSemanticDateType::NextMonth);
    EXPECT_EQ(month.presenter->barChartFrequency(), Summary::Week);
    ASSERT_TRUE(month.presenter->applyEdits(nullptr));
    // The presenter works with its own unit numbers; the commit has to turn Week into the
    // calendar's week unit.
    EXPECT_EQ(month.bars->recurrenceRule()->frequency(), qint64(orv::CalendarUnitWeekOfYear));

    // The table's other rows, by the report rule's unit and the period's length.
    const auto allowed = [](qint64 unit, orv::Date start, orv::Date end) {
        return Editing::allowedFrequencies(unit, {start, end}, pinnedCalendar());
    };
    EXPECT_EQ(allowed(orv::CalendarUnitWeekOfYear, day(2026, 3, 1), day(2026, 3, 8)), (QList<qint64>{0}));
    EXPECT_EQ(allowed(orv::CalendarUnitDay, day(2026, 1, 1), day(2027, 1, 1)), (QList<qint64>{2, 3}));
    // Four years and one day leaves yearly bars alone, while the single year in the row above
    // still allows months and quarters.
    EXPECT_EQ(allowed(orv::CalendarUnitDay, day(2026, 1, 1), day(2030, 1, 2)), (QList<qint64>{4}));
    EXPECT_EQ(allowed(orv::CalendarUnitMonth, day(2026, 1, 1), day(2026, 3, 1)), (QList<qint64>{1, 2}));
    EXPECT_EQ(allowed(orv::CalendarUnitQuarter, day(2026, 1, 1), day(2027, 8, 1)), (QList<qint64>{3, 4}));
    // These are the same dates as in the quarterly row above, but a yearly rule also allows
    // months, so length alone does not decide the list.
    EXPECT_EQ(allowed(orv::CalendarUnitYear, day(2026, 1, 1), day(2027, 8, 1)), (QList<qint64>{2, 3, 4}));
    EXPECT_EQ(allowed(orv::CalendarUnitYear, day(2026, 1, 1), day(2031, 2, 1)), (QList<qint64>{4}));
    // A rule in a unit the table does not know gives an empty list, not a default.
    EXPECT_TRUE(allowed(orv::CalendarUnitHour, day(2026, 1, 1), day(2026, 2, 1)).isEmpty());
}

// When no bar interval suits the period, the commit must still succeed and must leave the stored
// bar rule as it is instead of writing a default over it.
TEST(ReportDateRangeEditorPresenterTests, WithoutAnAllowedBarIntervalTheBarRuleStays)
{
    RangeEditorFixture editor(ORVReportSemanticDateType::CustomInterval);
    // An interval of 0 spans no time, so there is no period to show: the range text becomes the
    // invalid one and the list of bar intervals is empty.
    editor.dates.dateRange->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 0));
    // Quarter differs from the fixture's monthly bars, so the last check can tell a rule that was
    // kept from one that was rewritten.
    editor.bars->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitQuarter, 1));
    editor.open();
    EXPECT_TRUE(editor.presenter->barChartFrequencies().isEmpty());
    EXPECT_EQ(editor.presenter->currentRange(), Editing::invalidRangeText());
    ASSERT_TRUE(editor.presenter->applyEdits(nullptr));
    EXPECT_EQ(editor.bars->recurrenceRule()->frequency(), qint64(orv::CalendarUnitQuarter));
}

// Refusals come at two levels. A field's setter turns down a bad value at once and keeps the old
// one; the commit turns down a state that the fields accepted one by one but that does not make a
// range.
TEST(ReportDateRangeEditorPresenterTests, FieldsAndTheCommitRefuseWhatCannotBe)
{
    RangeEditorFixture editor;
    editor.presenter->chooseSemanticDateType(ORVReportSemanticDateType::CustomInterval);
    editor.presenter->setCustomOption(Summary::FixedStartAndEndDates);

    orv::Error error;
    // Switching to fixed dates took over the current month, 1 to 31 March. 1 May is refused
    // because it lies after that end, and below 1 February because it lies before that start.
    EXPECT_FALSE(editor.presenter->setCustomStartDate(day(2026, 5, 1), &error));
    EXPECT_EQ(error.code(), 1024);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("The start date must be before the end date."));
    EXPECT_FALSE(editor.presenter->setCustomEndDate(day(2026, 2, 1), &error));
    EXPECT_EQ(error.code(), 2047);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("The end date must be after the start date."));
    // A refused date leaves the field's value alone, so the start is still the one taken from the
    // month.
    EXPECT_EQ(editor.presenter->customStartDate(), day(2026, 3, 1));

    // Zero and text that is no number share a suggestion; a negative number has its own. The code
    // and the description are the same for all three.
    const struct {
        QVariant value;
        const char* suggestion;
    } intervals[] = {{QVariant::fromValue<qint64>(0), "Please enter a number greater than zero."},
                     {QStringLiteral("-2"), "If time travel were that easy, I'd be long gone by now."},
                     {QStringLiteral("three"), "Please enter a number greater than zero."}};
    for (const auto& refused : intervals) {
        orv::Error intervalError;
        EXPECT_FALSE(editor.presenter->setIntervalValue(refused.value, &intervalError));
        EXPECT_EQ(intervalError.code(), 1024);
        EXPECT_EQ(intervalError.localizedDescription(), QStringLiteral("The interval must be at least 1"));
        EXPECT_EQ(intervalError.localizedRecoverySuggestion(), QString::fromUtf8(refused.suggestion));
    }
    EXPECT_EQ(editor.presenter->customIntervalSummary()->interval(), 1);
    // An empty value is accepted, unlike zero, and the interval stays at 1. A cleared field is
    // therefore no error.
    ASSERT_TRUE(editor.presenter->setIntervalValue(QVariant(), nullptr));
    EXPECT_EQ(editor.presenter->customIntervalSummary()->interval(), 1);

    // Fixed dates without a start: refused, and the range stays as it was.
    const auto before = editor.dates.dateRange->copy();
    const auto periodBefore = editor.dates.periodIndex->periodIndex();
    // A missing start is allowed in the field and caught at the commit, which has its own error
    // domain and code for it.
    ASSERT_TRUE(editor.presenter->setCustomStartDate(std::nullopt, nullptr));
    orv::Error commitError;
    EXPECT_FALSE(editor.presenter->applyEdits(&commitError));
    EXPECT_EQ(commitError.domain(), Editing::errorDomain);
    EXPECT_EQ(commitError.code(), 400);
    EXPECT_EQ(commitError.localizedDescription(), QStringLiteral("Choose a start and an end date."));
    // The commit must check before it writes: a refusal may leave neither the range nor the period
    // index half changed.
    EXPECT_TRUE(*editor.dates.dateRange == *before);
    EXPECT_EQ(editor.dates.periodIndex->periodIndex(), periodBefore);
}

// Reporting over all data hides the period but still needs a bar interval. The current year allows
// Month and Quarter; the last of them, Quarter, is taken although the stored bars are monthly.
TEST(ReportDateRangeEditorPresenterTests, ReportingOverAllDataKeepsOnlyItsSwitchAndTheLastBarInterval)
{
    daterangetest::DateConfigurations dates;
    ORVReportSemanticDateRanges::applySemanticDateType(ORVReportSemanticDateType::CurrentYear, *dates.dateRange, *dates.periodIndex,
                                                       presenterJanuary);
    const auto bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    bars->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    Presenter presenter(dates.dateRange, dates.periodIndex, bars, pinnedCalendar(), presenterJanuary);
    // Both settings are made before load(), so the sections and the bar interval already follow
    // them when the editor opens.
    presenter.setAllowHidingDateConfiguration(true);
    presenter.setReportAcrossEntireDateRange(true);
    presenter.load();
    EXPECT_EQ(presenter.visibleSections(), unsigned(Presenter::ReportOnAllDataSection));
    EXPECT_EQ(presenter.barChartFrequency(), Summary::Quarter);
    // No control has been touched yet: loading itself leaves the presenter marked as edited.
    EXPECT_TRUE(presenter.edited());

    presenter.setReportAcrossEntireDateRange(false);
    // With the switch off, the sections of a named period return. The custom interval's sections
    // stay hidden because the stored period is the current year, and the switch itself stays
    // visible so it can be turned on again.
    EXPECT_EQ(presenter.visibleSections(),
              unsigned(Presenter::ReportOnAllDataSection | Presenter::SemanticDateSection | Presenter::ActualReportDateRangeSection
                       | Presenter::BarChartIntervalSection));
}

// Looking at a range and saving it must not alter it, even for a rule that matches no named
// period.
TEST(ReportDateRangeEditorPresenterTests, OpeningAndCommittingUnchangedKeepsTheStoredRange)
{
    RangeEditorFixture editor(ORVReportSemanticDateType::CustomInterval);
    editor.dates.dateRange->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
    editor.dates.periodIndex->setPeriodIndex(0);
    // The copy is taken before open(), so a change made by loading would show up as well as one
    // made by the commit.
    const auto before = editor.dates.dateRange->copy();
    editor.open();
    EXPECT_EQ(editor.presenter->semanticDateType(), ORVReportSemanticDateType::CustomInterval);
    ASSERT_TRUE(editor.presenter->applyEdits(nullptr));
    EXPECT_TRUE(*editor.dates.dateRange == *before);
    EXPECT_EQ(editor.dates.periodIndex->periodIndex(), 0);
}

// Stored offsets are negative for the past, but the field reads "4 months ago". The transformer
// turns the sign in both directions.
TEST(ReportDateRangeEditorPresenterTests, TheOffsetShowsAsAPositiveCount)
{
    // The lookup below goes by name, so the transformer has to be registered first.
    ORVNegateIntegerNumberTransformer::registerTransformer();
    const auto transformer = ORVCLayoutValueTransformer::transformerNamed(ORVNegateIntegerNumberTransformer::name());
    ASSERT_TRUE(transformer);
    EXPECT_EQ(transformer->transformedValue(QVariant::fromValue<qint64>(-3)).toLongLong(), 3);
    QVariant back;
    // The field hands over text, so the way back parses as well as negates: "4" becomes -4, and
    // "four" is refused with an error.
    ASSERT_TRUE(transformer->reverseTransformedValue(QStringLiteral("4"), &back, nullptr));
    EXPECT_EQ(back.toLongLong(), -4);
    orv::Error error;
    EXPECT_FALSE(transformer->reverseTransformedValue(QStringLiteral("four"), &back, &error));
    EXPECT_FALSE(error.isNull());
    // No value in gives no value out; turning it into 0 would show an offset nobody chose.
    EXPECT_FALSE(transformer->transformedValue(QVariant()).isValid());
}

// ---- Comparison ----

TEST(ReportDateRangeEditorPresenterTests, TheComparisonOpensAsStoredAndCommitsItsCount)
{
    // The indexes are set after the named period, since applying a period writes to the index
    // configuration too and would replace them.
    const auto monthly = [](qint64 periodIndex, qint64 comparison) {
        daterangetest::DateConfigurations dates;
        ORVReportSemanticDateRanges::applySemanticDateType(ORVReportSemanticDateType::CurrentMonth, *dates.dateRange, *dates.periodIndex,
                                                           presenterJanuary);
        dates.periodIndex->setPeriodIndex(periodIndex);
        dates.periodIndex->setComparisonPeriodIndex(comparison);
        dates.periodIndex->setHasComparisonPeriod(true);
        return dates;
    };
    using Comparison = ORVReportComparisonDateRangePresenter;
    // With period 0 the count is the stored index without its sign: -4 opens as four periods ago.
    // With period 1 the stored -3 is not shown as a count of 3; it opens as the previous period
    // with a count of 1.
    const struct {
        qint64 periodIndex;
        qint64 stored;
        qint64 option;
        qint64 count;
    } opened[] = {{0, -1, Comparison::PreviousPeriod, 1}, {0, -4, Comparison::PeriodsAgo, 4}, {1, -3, Comparison::PreviousPeriod, 1}};
    for (const auto& expected : opened) {
        auto dates = monthly(expected.periodIndex, expected.stored);
        Comparison comparison(dates.dateRange, dates.periodIndex, pinnedCalendar());
        comparison.load();
        EXPECT_EQ(comparison.comparisonPeriodOption(), expected.option) << expected.stored;
        EXPECT_EQ(comparison.comparisonIndex(), expected.count) << expected.stored;
        EXPECT_EQ(comparison.frequencySuffix(), QStringLiteral("months ago"));
    }

    // March compared with two months ago is January; back to the previous period stores -1.
    auto dates = monthly(0, -1);
    Comparison comparison(dates.dateRange, dates.periodIndex, pinnedCalendar());
    comparison.load();
    // The option comes before the count, as in the pane, where the count's field appears once
    // periods ago is chosen.
    comparison.setComparisonPeriodOption(Comparison::PeriodsAgo);
    ASSERT_TRUE(comparison.setComparisonIndexValue(QStringLiteral("2"), nullptr));
    EXPECT_EQ(comparison.currentRange(), Editing::rangeText({day(2026, 1, 1), day(2026, 2, 1)}, pinnedCalendar()));
    // The count lives in the presenter until the commit, although the range text above already
    // follows it.
    EXPECT_EQ(dates.periodIndex->comparisonPeriodIndex(), -1) << "nothing is written before the commit";
    comparison.setComparisonPeriodOption(Comparison::PreviousPeriod);
    // Going back to the previous period drops the 2 and sets the count to 1 again, which is what
    // the commit further down stores as -1.
    EXPECT_EQ(comparison.comparisonIndex(), 1);

    // Off keeps the index; a count below 1 is refused in words.
    comparison.setCalculateComparisonData(false);
    for (const QVariant& refused : {QVariant(QStringLiteral("0")), QVariant(QStringLiteral("-2"))}) {
        orv::Error error;
        EXPECT_FALSE(comparison.setComparisonIndexValue(refused, &error));
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("The count must be at least 1"));
    }
    // A step is limited instead of refused: five down from 1 stays at 1, with no error.
    comparison.stepComparisonIndex(-5);
    EXPECT_EQ(comparison.comparisonIndex(), 1);
    ASSERT_TRUE(comparison.applyEdits(nullptr));
    // Only the flag records that the comparison is off. The index is still written, so turning it
    // on again finds a usable count.
    EXPECT_EQ(dates.periodIndex->comparisonPeriodIndex(), -1);
    EXPECT_FALSE(dates.periodIndex->hasComparisonPeriod());
    EXPECT_TRUE(comparison.edited());
}

TEST(ReportDateRangeEditorPresenterTests, LastThreeYearsCountBackFromTodayUnderAFiscalYearFromTheSixthOfApril)
{
    // Today is 18 March 2026; the fiscal year starts on 6 April, so this fiscal year began on
    // 6 April 2025.
    const ORVCAccountingFiscalBoundary april6(4, 6);
    // A missing anchor means the one the presenter derived from the named period when it loaded;
    // that derivation is what half of the rows test. The expected dates are the first day and the
    // day after the last.
    struct Case {
        const char* what;
        qint64 namedPeriod;
        std::optional<qint64> anchor;
        QList<orv::Date> expected;
    };
    // Counted back from today, the end is 19 March 2026, the day after today, and three years
    // earlier is 19 March 2023. Aligned on the fiscal year, the end is a 6 April: in 2026 when
    // this fiscal year is included, in 2025 when the period stops at its start.
    const Case cases[] = {
        {"from the past 12 months: the last three years end today",
         ORVReportSemanticDateType::YearToToday,
         std::nullopt,
         {day(2023, 3, 19), day(2026, 3, 19)}},
        {"counted back from today: they end today",
         ORVReportSemanticDateType::CurrentYear,
         Summary::CountedBackFromToday,
         {day(2023, 3, 19), day(2026, 3, 19)}},
        {"from this fiscal year: the three fiscal years ending with this one",
         ORVReportSemanticDateType::CurrentYear,
         std::nullopt,
         {day(2023, 4, 6), day(2026, 4, 6)}},
        {"aligned on the fiscal year, ending this year's start: the three whole fiscal years before it",
         ORVReportSemanticDateType::YearToToday,
         Summary::AlignedOnUnitStart,
         {day(2022, 4, 6), day(2025, 4, 6)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        daterangetest::DateConfigurations dates;
        // The same boundary goes to the stored period here and to the presenter below. With
        // January in either place the two would disagree about where a year begins.
        ORVReportSemanticDateRanges::applySemanticDateType(c.namedPeriod, *dates.dateRange, *dates.periodIndex, april6);
        Presenter presenter(dates.dateRange, dates.periodIndex, nullptr, pinnedCalendar(), april6);
        presenter.load();
        presenter.chooseSemanticDateType(ORVReportSemanticDateType::CustomInterval);
        presenter.setFrequency(Summary::Year);
        // Without a value the anchor is left untouched; setting a default here would hide what the
        // presenter chose by itself.
        if (c.anchor)
            presenter.setAnchorOption(*c.anchor);
        ASSERT_TRUE(presenter.setIntervalValue(QStringLiteral("3"), nullptr));
        ASSERT_TRUE(presenter.applyEdits(nullptr));
        EXPECT_EQ(describe(dates.period()), describe(c.expected));
        EXPECT_EQ(presenter.currentRange(), Editing::rangeText(c.expected, pinnedCalendar()));
        // Reopened, the same interval and offset show again.
        const qint64 offset = presenter.offsetIndex();
        // The second presenter reads the stored range that was just committed; its offset must
        // agree with the first one's.
        Presenter reopened(dates.dateRange, dates.periodIndex, nullptr, pinnedCalendar(), april6);
        reopened.load();
        EXPECT_EQ(reopened.offsetIndex(), offset);
        // The period is worked out once more after reopening, which would reveal a range that
        // loading had moved.
        EXPECT_EQ(describe(dates.period()), describe(c.expected));
    }
}
