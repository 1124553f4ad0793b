// The scheduled-transaction assistant's model over the template test book (today Monday 15 June
// 2026 12:00, en_US): reading the repeat pattern from the schedules, replacing them all or nothing,
// the schedules step's removal, total and reminders, the repeat sentence by editing mode, and the
// signs of the detail step's amount and of the line items step's credit and debit columns.
#include "app/Schedules/TemplateTestBook.h"

#include "Schedules/Presenters/ORVScheduleSetPresenter.h"
#include "Schedules/Views/ORVTemplateLineItemsView.h"
#include "Schedules/Views/ORVTemplateSchedulesView.h"

#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "platform/CalendarUnit.h"

#include <QCheckBox>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using templatetest::local;
using templatetest::Repeat;

constexpr qint64 week = orv::CalendarUnitWeekOfYear;
constexpr qint64 month = orv::CalendarUnitMonth;

// The three properties that define a schedule here, copied out as plain values. Comparing values
// instead of references lets a test state the expected schedules as literals, even after the
// presenter has replaced the schedule objects.
struct ScheduleShape {
    qint64 interval;
    qint64 multiplier;
    orv::Date start;
    friend bool operator==(const ScheduleShape&, const ScheduleShape&) = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages instead of
// dumping bytes. Only the date is printed, so two shapes differing just in time of day look alike
// in the message yet compare unequal.
void PrintTo(const ScheduleShape& shape, std::ostream* out)
{
    *out << "{" << shape.interval << " x" << shape.multiplier << " from "
         << shape.start.toQDateTime().date().toString(Qt::ISODate).toStdString() << "}";
}

// Fixture holding one open book, one checked-out schedule set and the presenter over it.
// `checkOut` must run before `shapes` or `patternOf`, which use the presenter. Table-driven tests
// call `TearDown` and `SetUp` themselves between cases, so both must work repeatedly within one
// test.
class ScheduleSetPresenterTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default locale is process-wide, so the current one is saved before it is replaced.
        // The expected dates and sentences below are in US English form.
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(book.open());
    }
    void TearDown() override
    {
        // The hook is static and would otherwise stay in force for later tests, along with the
        // schedule reference its lambda captured.
        ORVScheduleSetPresenter::setScheduleRemovalHook({});
        // The checkout is discarded while the book is still open, since this needs its context.
        // `set` is null when no checkout took place.
        if (set)
            book.perform([&] { ASSERT_TRUE(versions().discardSchedules(set)); });
        // Nulling the set keeps a second `TearDown` from discarding it again. This happens after
        // each table-driven test: its last pass ends with `SetUp`, and the framework then tears
        // down once more with no new checkout.
        set.reset();
        book.close();
        QLocale::setDefault(previousLocale);
    }

    // Built anew on each call because reopening the book between cases can change the context. The
    // book must be open, as both the context and its extension are dereferenced.
    ORVCAccountingScheduleVersions versions() { return ORVCAccountingScheduleVersions(*templateContextExtension(*book.context())); }

    // A scheduled template "Bills" with the schedules (and lines), checked out as of today, and its model.
    ORVScheduleSetPresenter& checkOut(const QList<Repeat>& repeats,
                                      const QList<templatetest::Line>& lines = {{apptest::SampleBook::rent, "10.00"}},
                                      const char* amount = "-10.00")
    {
        // By default the template takes 10.00 out of checking with one matching rent line, so
        // tests about repeats need not mention amounts.
        const auto made = book.schedule(QStringLiteral("Bills"), apptest::SampleBook::checking, amount, lines, repeats);
        book.perform([&] {
            orv::Error error;
            set = versions().checkoutSchedules(made->recurringTransaction(), templatetest::pinnedNow, &error);
            EXPECT_TRUE(set) << error.debugDescription().toStdString();
        });
        // The presenter gets its clock as a function. Returning the pinned time keeps "today" at
        // 15 June 2026 whenever the tests run.
        presenter = std::make_unique<ORVScheduleSetPresenter>(set, [] { return templatetest::pinnedNow; });
        return *presenter;
    }
    // Reads the schedules inside `perform` and returns plain values, so the result can be compared
    // outside it. The order is the presenter's own, and a schedule without a start date appears
    // with a default date.
    QList<ScheduleShape> shapes()
    {
        QList<ScheduleShape> list;
        book.perform([&] {
            for (const auto& schedule : presenter->orderedSchedules())
                list.append({schedule->repeatInterval(), schedule->repeatMultiplier(), schedule->startDate().value_or(orv::Date())});
        });
        return list;
    }

    // `date` is the currently shown date, which the presenter takes into account when it reads the
    // schedules. Only the pattern is returned; the initial `Custom` is overwritten by the lambda.
    ORVScheduleSetPresenter::RepeatPattern patternOf(const std::optional<orv::Date>& date)
    {
        ORVScheduleSetPresenter::RepeatPattern pattern = ORVScheduleSetPresenter::Custom;
        book.perform([&] { pattern = presenter->interpretSchedules(date).pattern; });
        return pattern;
    }

    // Members are destroyed in reverse order, so the presenter and the set go before the book they
    // work on.
    templatetest::TemplateBook book;
    ORVCAccountingScheduleSetRef set;
    std::unique_ptr<ORVScheduleSetPresenter> presenter;
    QLocale previousLocale;
};

TEST_F(ScheduleSetPresenterTests, ThePatternIsReadFromTheSchedules)
{
    // None of the schedules below starts on this date, so finding it in a result proves that it
    // was passed through and not read from a schedule.
    const orv::Date shown = local(2026, 1, 9);
    struct Case {
        const char* name;
        QList<Repeat> repeats;
        ORVScheduleSetPresenter::RepeatPattern pattern;
        orv::Date date;
    };
    // A single schedule is matched by unit and multiplier together: monthly x3 is `Custom`
    // although it spans a quarter. A pair is `TwiceAMonth` only if both are monthly x1 and fall on
    // the 1st and the 15th, in either order. The 2nd and 16th, a weekly pair or a two-month pair
    // are all `Custom`. One or two schedules give the first one's start date, while three leave
    // the shown date as it was.
    const Case cases[] = {
        {"weekly x1", {{week, 1, local(2026, 4, 20)}}, ORVScheduleSetPresenter::Weekly, local(2026, 4, 20)},
        {"weekly x2", {{week, 2, local(2026, 4, 20)}}, ORVScheduleSetPresenter::EveryTwoWeeks, local(2026, 4, 20)},
        {"monthly x1", {{month, 1, local(2026, 4, 20)}}, ORVScheduleSetPresenter::Monthly, local(2026, 4, 20)},
        {"monthly x6", {{month, 6, local(2026, 4, 20)}}, ORVScheduleSetPresenter::EverySixMonths, local(2026, 4, 20)},
        {"quarterly", {{orv::CalendarUnitQuarter, 1, local(2026, 4, 20)}}, ORVScheduleSetPresenter::Quarterly, local(2026, 4, 20)},
        {"yearly", {{orv::CalendarUnitYear, 1, local(2026, 4, 20)}}, ORVScheduleSetPresenter::Yearly, local(2026, 4, 20)},
        {"monthly x3", {{month, 3, local(2026, 4, 20)}}, ORVScheduleSetPresenter::Custom, local(2026, 4, 20)},
        {"monthly on the 15th and the 1st",
         {{month, 1, local(2026, 4, 15)}, {month, 1, local(2026, 5, 1)}},
         ORVScheduleSetPresenter::TwiceAMonth,
         local(2026, 4, 15)},
        {"monthly on the 1st and the 15th",
         {{month, 1, local(2026, 4, 1)}, {month, 1, local(2026, 4, 15)}},
         ORVScheduleSetPresenter::TwiceAMonth,
         local(2026, 4, 1)},
        {"monthly on the 2nd and the 16th",
         {{month, 1, local(2026, 4, 2)}, {month, 1, local(2026, 4, 16)}},
         ORVScheduleSetPresenter::Custom,
         local(2026, 4, 2)},
        {"weekly on the 1st and the 15th",
         {{week, 1, local(2026, 4, 1)}, {week, 1, local(2026, 4, 15)}},
         ORVScheduleSetPresenter::Custom,
         local(2026, 4, 1)},
        {"every two months on the 1st and the 15th",
         {{month, 2, local(2026, 4, 1)}, {month, 2, local(2026, 4, 15)}},
         ORVScheduleSetPresenter::Custom,
         local(2026, 4, 1)},
        {"three schedules",
         {{month, 1, local(2026, 4, 1)}, {month, 1, local(2026, 4, 10)}, {month, 1, local(2026, 4, 20)}},
         ORVScheduleSetPresenter::Custom,
         shown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checkOut(c.repeats);
        ORVScheduleSetPresenter::ReadPattern read;
        book.perform([&] { read = presenter->interpretSchedules(shown); });
        EXPECT_EQ(read.pattern, c.pattern);
        EXPECT_EQ(read.date, std::optional<orv::Date>(c.date));
        // A fresh book for each case, so that the "Bills" template of one case is not still there
        // in the next.
        TearDown();
        SetUp();
    }
}

// The old date, 20 April, does not matter here. With today at 15 June, the pattern starts on 1
// June and makes two monthly schedules, for 1 and 15 June, and the April schedule is gone.
TEST_F(ScheduleSetPresenterTests, TwiceAMonthStartsOnTheFirstOfThisMonthAndReplacesTheOldSchedule)
{
    checkOut({{month, 1, local(2026, 4, 20)}});
    std::optional<orv::Date> date = local(2026, 4, 20);
    book.perform([&] {
        orv::Error error;
        // Within a lambda, a failed ASSERT returns from the lambda only, so the checks after
        // `perform` still run.
        ASSERT_TRUE(presenter->changeRepeatPattern(ORVScheduleSetPresenter::TwiceAMonth, date, &error))
            << error.debugDescription().toStdString();
    });
    // The date is an in-out argument: the presenter moves it to the start of the new pattern.
    EXPECT_EQ(date, std::optional<orv::Date>(local(2026, 6, 1)));
    EXPECT_EQ(shapes(), (QList<ScheduleShape>{{month, 1, local(2026, 6, 1)}, {month, 1, local(2026, 6, 15)}}));
    EXPECT_EQ(patternOf(date), ORVScheduleSetPresenter::TwiceAMonth);
}

// Unlike twice a month, this pattern keeps the shown date. The one new schedule starts on 4 May,
// not on the old schedule's 20 April, and the date argument comes back unchanged.
TEST_F(ScheduleSetPresenterTests, EveryTwoWeeksMakesOneScheduleOnTheShownDate)
{
    checkOut({{week, 1, local(2026, 4, 20)}});
    std::optional<orv::Date> date = local(2026, 5, 4);
    book.perform([&] { ASSERT_TRUE(presenter->changeRepeatPattern(ORVScheduleSetPresenter::EveryTwoWeeks, date)); });
    EXPECT_EQ(shapes(), (QList<ScheduleShape>{{week, 2, local(2026, 5, 4)}}));
    EXPECT_EQ(date, std::optional<orv::Date>(local(2026, 5, 4)));
}

TEST_F(ScheduleSetPresenterTests, AFailedRemovalLeavesTheOldPatternWhole)
{
    // Twice a month, of which the second schedule refuses to go: the first, already removed, comes
    // back, and neither new schedule stays.
    checkOut({{month, 1, local(2026, 4, 1)}, {month, 1, local(2026, 4, 15)}});
    // Taken before the hook is set, and already in date order: 1 April, then 15 April.
    const QList<ScheduleShape> before = shapes();
    ORVScheduleSetPresenter::ScheduleRef refused;
    book.perform([&] {
        ASSERT_EQ(presenter->orderedSchedules().size(), 2);
        refused = presenter->orderedSchedules().at(1);
    });
    // Checked again outside the lambda, because an ASSERT failing inside it would not end the test
    // and the hook would then never match a schedule.
    ASSERT_TRUE(refused);
    // Stands in for the removal step. It refuses only the second schedule, compared by reference,
    // and really removes any other, so the failure comes after part of the old pattern has already
    // gone.
    ORVScheduleSetPresenter::setScheduleRemovalHook(
        [refused](ORVCAccountingScheduleSet& scheduleSet, const ORVScheduleSetPresenter::ScheduleRef& schedule, orv::Error* error) {
            if (schedule == refused)
                return orv::setError(error, orv::Error::make(QStringLiteral("Test"), 7, QStringLiteral("The schedule is locked.")));
            return scheduleSet.removeSchedule(schedule, error);
        });
    std::optional<orv::Date> date = local(2026, 4, 1);
    orv::Error error;
    book.perform([&] { EXPECT_FALSE(presenter->changeRepeatPattern(ORVScheduleSetPresenter::Monthly, date, &error)); });
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("The schedule is locked."));
    // On failure the in-out date also keeps its value, so what is shown still matches the restored
    // schedules.
    EXPECT_EQ(date, std::optional<orv::Date>(local(2026, 4, 1)));
    QList<ScheduleShape> after = shapes();
    // Restored schedules need not come back in their former order, so they are sorted by start
    // date before the comparison.
    std::sort(after.begin(), after.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    EXPECT_EQ(after, before);
    EXPECT_EQ(patternOf(date), ORVScheduleSetPresenter::TwiceAMonth);
}

// A request that would leave no schedule is refused as a whole: rows 0, 1 and 2 of three keep all
// three instead of sparing one. Rows 0 and 2 leave one and succeed. An empty request returns false
// and changes nothing.
TEST_F(ScheduleSetPresenterTests, RemovingSchedulesKeepsAtLeastOne)
{
    const QList<Repeat> three{{month, 1, local(2026, 4, 1)}, {month, 1, local(2026, 4, 10)}, {month, 1, local(2026, 4, 20)}};
    struct Case {
        const char* name;
        QList<Repeat> repeats;
        // Zero-based positions in the list of schedules as it was before the removal.
        QList<int> rows;
        bool removed;
        qsizetype left;
    };
    const Case cases[] = {
        {"the only schedule", {{month, 1, local(2026, 4, 1)}}, {0}, false, 1},
        {"two of three", three, {0, 2}, true, 1},
        {"all three", three, {0, 1, 2}, false, 3},
        {"none", three, {}, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checkOut(c.repeats);
        book.perform([&] {
            EXPECT_EQ(presenter->removeSchedules(c.rows), c.removed);
            EXPECT_EQ(presenter->orderedSchedules().size(), c.left);
        });
        TearDown();
        SetUp();
    }
}

TEST_F(ScheduleSetPresenterTests, TheTotalOfPostsAndNoEnd)
{
    checkOut({{month, 1, local(2026, 7, 1)}});
    book.perform([&] {
        orv::Error error;
        // Written to the set directly, because the point is how the presenter reads a 0 that is
        // already stored.
        ASSERT_TRUE(set->setNumberOfPosts(0, &error));
        EXPECT_TRUE(presenter->noEnd()) << "a total of 0 reads as no end";
        EXPECT_EQ(presenter->totalPosts(), std::nullopt);
        presenter->setTotalPosts(6);
        EXPECT_FALSE(presenter->noEnd());
        EXPECT_EQ(set->numberOfPosts(), std::optional<qint64>(6));
        // Six monthly posts from 1 July fall in July, August, September, October, November and
        // December, so the last one is on 1 December. The first post counts towards the total.
        EXPECT_EQ(presenter->endEffectiveDateDescription(ORVScheduleSetPresenter::Bill),
                  QStringLiteral("This bill will repeat until Dec 1, 2026."));
        presenter->setNoEnd(true);
        // Choosing no end clears the stored number instead of writing 0, though either value reads
        // as no end.
        EXPECT_EQ(set->numberOfPosts(), std::nullopt);
        EXPECT_EQ(presenter->endEffectiveDateDescription(ORVScheduleSetPresenter::Bill),
                  QStringLiteral("This bill will repeat indefinitely."));
    });
}

// Three monthly posts from 1 July end on 1 September. The mode only changes the noun in the
// sentence, and a mode with no wording, such as 5, gives an empty string with or without an end.
TEST_F(ScheduleSetPresenterTests, TheRepeatSentenceFollowsTheEditingMode)
{
    checkOut({{month, 1, local(2026, 7, 1)}});
    struct Case {
        int mode;
        QString withEnd;
        QString withoutEnd;
    };
    const Case cases[] = {
        {0, QStringLiteral("This scheduled income will repeat until Sep 1, 2026."),
         QStringLiteral("This scheduled income will repeat indefinitely.")},
        {1, QStringLiteral("This bill will repeat until Sep 1, 2026."), QStringLiteral("This bill will repeat indefinitely.")},
        {2, QStringLiteral("This scheduled transaction will repeat until Sep 1, 2026."),
         QStringLiteral("This scheduled transaction will repeat indefinitely.")},
        {5, QString(), QString()},
    };
    book.perform([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.mode);
            // Set again on each pass because `setNoEnd(true)` cleared the total at the end of the
            // previous one.
            presenter->setTotalPosts(3);
            EXPECT_EQ(presenter->endEffectiveDateDescription(c.mode), c.withEnd);
            presenter->setNoEnd(true);
            EXPECT_EQ(presenter->endEffectiveDateDescription(c.mode), c.withoutEnd);
        }
    });
}

TEST_F(ScheduleSetPresenterTests, RemindersOnMoveAPastDueDateAndOffClearTheDaysInAdvance)
{
    struct Case {
        const char* name;
        orv::Date firstUnprocessed;
        orv::Date expected;
    };
    const Case cases[] = {
        // Monthly on the 1st: the first date from now on is 1 July.
        {"past", local(2026, 6, 1), local(2026, 7, 1)},
        {"future", local(2026, 7, 1), local(2026, 7, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checkOut({{month, 1, local(2026, 4, 1)}});
        book.perform([&] {
            const auto recurring = set->recurringTransaction();
            orv::Error error;
            // Reminders start switched off, so that `setShouldRemind(true)` below is a real change
            // from off to on.
            ASSERT_TRUE(recurring->setIncludeInReminders(false, &error));
            ORVCAccountingRecurringEvents events(recurring);
            ASSERT_TRUE(events.setFirstUnprocessedEventDate(c.firstUnprocessed, &error));
            presenter->setShouldRemind(true);
            EXPECT_TRUE(presenter->shouldRemind());
            // An unprocessed date of 1 June lies before today, 15 June, and moves to the
            // schedule's next date, 1 July. One already at 1 July stays, so switching reminders on
            // neither floods the user with old dates nor skips a coming one.
            EXPECT_EQ(recurring->firstUnprocessedEventDate(), std::optional<orv::Date>(c.expected))
                << recurring->firstUnprocessedEventDate().value_or(orv::Date()).toQDateTime().toString(Qt::ISODate).toStdString();
            // Negative days are raised to 0, so -3 is stored as 0 and not rejected or left unset.
            presenter->setRemindDaysInAdvance(-3);
            EXPECT_EQ(presenter->remindDaysInAdvance(), std::optional<qint64>(0));
            presenter->setRemindDaysInAdvance(5);
            EXPECT_EQ(presenter->remindDaysInAdvance(), std::optional<qint64>(5));
            presenter->setShouldRemind(false);
            EXPECT_FALSE(presenter->shouldRemind());
            // Switching off removes the value altogether. No value is distinct from 0, which means
            // a reminder with no days in advance.
            EXPECT_EQ(presenter->remindDaysInAdvance(), std::nullopt);
        });
        TearDown();
        SetUp();
    }
}

// Only switching reminders on may move a past date. Here they are already on and 1 May is overdue;
// building a presenter must leave it there, or merely opening the assistant would drop occurrences
// still waiting to be handled.
TEST_F(ScheduleSetPresenterTests, OpeningWithRemindersOnChangesNothing)
{
    checkOut({{month, 1, local(2026, 4, 1)}});
    book.perform([&] {
        const auto recurring = set->recurringTransaction();
        orv::Error error;
        ASSERT_TRUE(recurring->setIncludeInReminders(true, &error));
        ORVCAccountingRecurringEvents events(recurring);
        ASSERT_TRUE(events.setFirstUnprocessedEventDate(local(2026, 5, 1), &error));
        // A second presenter over the same set, since it is the construction that is being tested.
        ORVScheduleSetPresenter reopened(set, [] { return templatetest::pinnedNow; });
        EXPECT_TRUE(reopened.shouldRemind());
        EXPECT_EQ(recurring->firstUnprocessedEventDate(), std::optional<orv::Date>(local(2026, 5, 1)));
    });
}

TEST_F(ScheduleSetPresenterTests, TheSchedulesViewEditsTheSetAndKeepsOneSchedule)
{
    checkOut({{month, 1, local(2026, 4, 1)}, {week, 2, local(2026, 4, 20)}});
    // The view is created, used and destroyed inside `perform`, because its widgets read and write
    // the checked-out set directly.
    book.perform([&] {
        ORVTemplateSchedulesView view(*presenter);
        view.resize(460, 340);
        ASSERT_EQ(view.scheduleList()->count(), 2);
        // The row text joins the short US date with the repeat wording; a multiplier of 1 reads
        // "every month", without a number.
        EXPECT_EQ(view.scheduleList()->item(0)->text(), QStringLiteral("4/1/26, every month"));
        EXPECT_EQ(view.scheduleList()->item(1)->text(), QStringLiteral("4/20/26, every 2 weeks"));
        // No total has been stored for this template, which shows as a ticked box and a disabled
        // field.
        EXPECT_TRUE(view.noEndCheck()->isChecked());
        EXPECT_FALSE(view.totalPostsField()->isEnabled());

        view.scheduleList()->selectAll();
        view.removeSelectedSchedules();
        EXPECT_EQ(view.scheduleList()->count(), 2) << "every schedule selected: refused";

        // Unticked first, because the total field is disabled while there is no end. The values
        // reach the set and the presenter as soon as the widgets change, with no separate save
        // step.
        view.noEndCheck()->setChecked(false);
        view.totalPostsField()->setValue(12);
        EXPECT_EQ(set->numberOfPosts(), std::optional<qint64>(12));
        view.remindCheck()->setChecked(true);
        view.remindDaysField()->setValue(3);
        EXPECT_TRUE(presenter->shouldRemind());
        EXPECT_EQ(presenter->remindDaysInAdvance(), std::optional<qint64>(3));
        EXPECT_FALSE(apptest::renderWidget(&view, QStringLiteral("Schedules/scheduled-schedules-reminders")).picture.isEmpty());

        // Clearing first makes sure that only row 1, the two-week schedule, is selected. Had both
        // rows stayed selected, the removal would be refused again.
        view.scheduleList()->clearSelection();
        view.scheduleList()->item(1)->setSelected(true);
        view.removeSelectedSchedules();
        ASSERT_EQ(view.scheduleList()->count(), 1);
        EXPECT_EQ(view.scheduleList()->item(0)->text(), QStringLiteral("4/1/26, every month"));
        // With one schedule left the button is disabled, so the rule shows in the view as well as
        // in the refused removal.
        EXPECT_FALSE(view.removeButton()->isEnabled());
        view.addSchedule();
        EXPECT_EQ(view.scheduleList()->count(), 2);
        EXPECT_EQ(view.scheduleList()->item(1)->text(), QStringLiteral("6/15/26, every month")) << "a new schedule starts today";
    });
}

TEST_F(ScheduleSetPresenterTests, LineItemsKeepAtLeastOneAndEmptyOnesGoOnLeaving)
{
    // One line with an amount, one of 0 with an account, and one of 0 without an account. The last
    // two both count as empty for the cleanup.
    const QList<templatetest::Line> three{{apptest::SampleBook::rent, "40.00"}, {apptest::SampleBook::rent, "0"}, {QString(), "0"}};
    struct Case {
        const char* name;
        const char* amount; // the template's; its first line follows it
        QList<templatetest::Line> lines;
        QList<int> removing; // removed first; none for the cleanup alone
        // Expected result of `removeLineItems`. It is not checked when `removing` is empty, as the
        // call is then left out.
        bool removed;
        QList<orv::Decimal> left;
    };
    // The expected amounts are those left after both removal and cleanup. When removing all three
    // is refused, the cleanup still drops the two empty lines and 40 remains. When the first of
    // three is removed, only empty lines are left, and the cleanup keeps one of them, giving a
    // single 0.
    const Case cases[] = {
        {"40, 0 and empty: only 40 left on leaving", "-40.00", three, {}, false, {templatetest::dec("40")}},
        {"a single line of 0 stays", "0", {{apptest::SampleBook::rent, "0"}}, {}, false, {templatetest::dec("0")}},
        {"removing the only line is refused", "-10.00", {{apptest::SampleBook::rent, "10.00"}}, {0}, false, {templatetest::dec("10")}},
        {"removing all three is refused", "-40.00", three, {0, 1, 2}, false, {templatetest::dec("40")}},
        {"removing the first of three", "-40.00", three, {0}, true, {templatetest::dec("0")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checkOut({{month, 1, local(2026, 7, 1)}}, c.lines, c.amount);
        book.perform([&] {
            if (!c.removing.isEmpty()) {
                EXPECT_EQ(presenter->removeLineItems(c.removing), c.removed);
            }
            // Runs in each case, whether a removal succeeded, was refused or was not asked for,
            // and must leave at least one line.
            presenter->removeEmptyLineItems();
            QList<orv::Decimal> left;
            // Signs are dropped because this test is about which lines survive; a line without an
            // amount counts as 0.
            for (const auto& line : set->transactionTemplate()->orderedLineItems())
                left << line->transactionAmount().value_or(templatetest::dec("0")).absolute();
            QStringList shown;
            for (const auto& amount : left)
                shown << amount.toString();
            EXPECT_EQ(left, c.left) << shown.join(QLatin1Char(' ')).toStdString();
        });
        TearDown();
        SetUp();
    }
}

TEST_F(ScheduleSetPresenterTests, TheLineItemsViewShowsCreditsAndDebits)
{
    // The lines add up to 40 - 25 = 15, which the template's -15.00 balances.
    checkOut({{month, 1, local(2026, 7, 1)}}, {{apptest::SampleBook::rent, "40.00"}, {apptest::SampleBook::rent, "-25.00"}}, "-15.00");
    book.perform([&] {
        ORVTemplateLineItemsView view(*presenter);
        view.resize(460, 240);
        QTableWidget* table = view.table();
        ASSERT_EQ(table->rowCount(), 2);
        EXPECT_EQ(table->item(0, ORVTemplateLineItemsView::CreditColumn)->text(), QStringLiteral("40.00"));
        // A negative line appears in the debit column without its sign, and its credit cell stays
        // blank instead of showing 0.
        EXPECT_EQ(table->item(1, ORVTemplateLineItemsView::DebitColumn)->text(), QStringLiteral("25.00"));
        EXPECT_EQ(table->item(1, ORVTemplateLineItemsView::CreditColumn)->text(), QString());
        // Setting the text stands in for typing. The view reacts to the changed cell and stores
        // -30, so the column supplies the sign.
        table->item(1, ORVTemplateLineItemsView::DebitColumn)->setText(QStringLiteral("30"));
        // Guards the `at(1)` below, and shows that the edit changed the line in place without
        // adding another.
        ASSERT_EQ(set->transactionTemplate()->orderedLineItems().size(), 2);
        EXPECT_EQ(set->transactionTemplate()->orderedLineItems().at(1)->transactionAmount(), std::optional(templatetest::dec("-30")));
        // Refills the table from the template, so the picture shows the stored amount and not the
        // text just typed.
        view.reload();
        EXPECT_FALSE(apptest::renderWidget(&view, QStringLiteral("Schedules/scheduled-line-items-debit")).picture.isEmpty());
        table->selectAll();
        view.removeSelectedLines();
        EXPECT_EQ(table->rowCount(), 2) << "every line selected: refused";
    });
}

// Storing needs the type as well as the number: 100 becomes -100 for a deposit and stays 100 for a
// withdrawal. Showing drops the sign, so the type cannot be recovered from the shown amount. A
// missing amount stays missing both ways and does not turn into 0.
TEST(ScheduleSetAmountTests, TheShownAmountIsNeverNegativeAndTheStoredOneFollowsTheType)
{
    EXPECT_EQ(ORVScheduleSetPresenter::storedAmount(templatetest::dec("100"), true), std::optional(templatetest::dec("-100")))
        << "a deposit";
    EXPECT_EQ(ORVScheduleSetPresenter::storedAmount(templatetest::dec("100"), false), std::optional(templatetest::dec("100")))
        << "a withdrawal";
    EXPECT_EQ(ORVScheduleSetPresenter::storedAmount(std::nullopt, true), std::nullopt);
    EXPECT_EQ(ORVScheduleSetPresenter::shownAmount(templatetest::dec("-100")), std::optional(templatetest::dec("100")));
    EXPECT_EQ(ORVScheduleSetPresenter::shownAmount(templatetest::dec("45")), std::optional(templatetest::dec("45")));
    EXPECT_EQ(ORVScheduleSetPresenter::shownAmount(std::nullopt), std::nullopt);
}

TEST(ScheduleSetAmountTests, TheCreditAndDebitColumnsOfATemplateLine)
{
    const auto credit = ORVTemplateLineAmountColumns::forAmount(templatetest::dec("30"));
    EXPECT_EQ(credit.credit, std::optional(templatetest::dec("30")));
    EXPECT_EQ(credit.debit, std::nullopt);
    const auto debit = ORVTemplateLineAmountColumns::forAmount(templatetest::dec("-25"));
    EXPECT_EQ(debit.debit, std::optional(templatetest::dec("25")));
    EXPECT_EQ(debit.credit, std::nullopt);
    // Zero belongs to neither side, so both columns stay blank.
    const auto zero = ORVTemplateLineAmountColumns::forAmount(templatetest::dec("0"));
    EXPECT_EQ(zero.credit, std::nullopt);
    EXPECT_EQ(zero.debit, std::nullopt);
    EXPECT_EQ(ORVTemplateLineAmountColumns::amountForDebit(templatetest::dec("25")), std::optional(templatetest::dec("-25")));
    // A debit is forced negative, not just negated: 25 and -25 both give -25, so typing a minus
    // sign in the debit column does not turn the line into a credit.
    EXPECT_EQ(ORVTemplateLineAmountColumns::amountForDebit(templatetest::dec("-25")), std::optional(templatetest::dec("-25")));
    EXPECT_EQ(ORVTemplateLineAmountColumns::amountForCredit(templatetest::dec("30")), std::optional(templatetest::dec("30")));
    // An emptied cell gives no amount, which stays distinct from 0.
    EXPECT_EQ(ORVTemplateLineAmountColumns::amountForCredit(std::nullopt), std::nullopt);
}

} // namespace
