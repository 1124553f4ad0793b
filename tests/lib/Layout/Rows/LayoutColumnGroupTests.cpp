/*
 * Pins how a column group splits a given width among fixed, percent and fit columns, and when it
 * tells its participants that those widths are stale. Tables of columns go into a new group, and
 * the widths or column starts are read back and compared with hand-computed numbers. A fake
 * participant plays the row: the group asks it for content widths and calls it back on
 * invalidation. Widths are computed for the group width passed with each query, so the same group
 * can be asked about several widths.
 */
#include "Layout/Columns/ORVCLayoutColumnGroup.h"

#include <QHash>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers the group's questions from plain fields that a test fills in. The group is given a raw
// pointer, so the tests call removeParticipant while both objects are still alive.
class FakeParticipant : public ORVCLayoutColumnGroupParticipant {
public:
    int invalidations = 0;
    bool reports = true;
    // Keyed by column index. A column without an entry reads as 0, because QHash::value returns a
    // default-constructed double.
    QHash<quint64, double> used;
    QHash<quint64, double> whole; // what an amount in the column needs
    double columnGroupWholeWidthForColumnAtIndex(ORVCLayoutColumnGroup*, quint64 index) override { return whole.value(index); }
    void columnGroupDidInvalidateColumnWidths(ORVCLayoutColumnGroup*) override { ++invalidations; }
    bool reportsUsedWidths() const override { return reports; }
    ORVCLayoutColumnRange columnGroupColumSpanForColumnAtIndex(ORVCLayoutColumnGroup*, quint64 index) override { return {index, 1}; }
    double columnGroupUsedWidthForColumnAtIndex(ORVCLayoutColumnGroup*, quint64 index, double bound) override
    {
        return std::min(bound, used.value(index));
    }
};

// A maximum of 0 means no limit: percent columns built with the default still take the full share
// in the tables below.
ORVCLayoutColumnPtr column(qint32 type, double width, double minWidth = 0, double maxWidth = 0)
{
    auto c = std::make_shared<ORVCLayoutColumn>(type, width);
    c->setMinWidth(minWidth);
    c->setMaxWidth(maxWidth);
    return c;
}

QList<double> widths(ORVCLayoutColumnGroup& group, double groupWidth)
{
    QList<double> result;
    for (qsizetype i = 0; i < group.columnCount(); ++i)
        result.append(group.widthForColumnIndex(quint64(i), groupWidth));
    return result;
}

} // namespace

TEST(LayoutColumnGroup, WidthTables)
{
    using C = ORVCLayoutColumn;
    // The columns of one case are handed to one group only, so no width or limit carries over into
    // the next case.
    struct WidthCase {
        const char* name;
        QList<ORVCLayoutColumnPtr> columns;
        double padding;
        double groupWidth;
        QList<double> expected;
    };
    // Percent columns share what fixed columns and gaps leave: 310 - 100 - 2 * 5 = 200, so 100
    // each. Results are whole numbers that still add up, hence 33, 34, 33. In the clamped case the
    // weights 1, 1, 2 first give 25, 25, 50; the first is cut to 20, and the other 80 is split 1
    // to 2 into 27 and 53. A fixed 200 in a group of 100 leaves -100, which a percent column takes
    // unless its minimum of 30 holds it up.
    const WidthCase cases[] = {
        {"fixed and two percent", {column(C::Fixed, 100), column(C::Percent, 1), column(C::Percent, 1)}, 5, 310, {100, 100, 100}},
        {"thirds add up exactly", {column(C::Percent, 1), column(C::Percent, 1), column(C::Percent, 1)}, 0, 100, {33, 34, 33}},
        {"a clamped share is shared again",
         {column(C::Percent, 1, 0, 20), column(C::Percent, 1), column(C::Percent, 2)},
         0,
         100,
         {20, 27, 53}},
        {"fixed overflow leaves percent at zero or below", {column(C::Fixed, 200), column(C::Percent, 1)}, 0, 100, {200, -100}},
        {"a minimum holds a percent column up", {column(C::Fixed, 200), column(C::Percent, 1, 30)}, 0, 100, {200, 30}},
        {"fit without participants is invisible", {column(C::Fit, 0), column(C::Percent, 1)}, 0, 100, {0, 100}},
        {"zero weights: the first takes what is left, nothing divides by zero",
         {column(C::Percent, 0), column(C::Percent, 0)},
         0,
         100,
         {100, 0}},
    };
    for (const WidthCase& c : cases) {
        ORVCLayoutColumnGroup group;
        group.setColumns(c.columns);
        group.setColumnPadding(c.padding);
        EXPECT_EQ(widths(group, c.groupWidth), c.expected) << c.name;
    }
}

TEST(LayoutColumnGroup, FitColumnsTakeTheWidestReportedContent)
{
    ORVCLayoutColumnGroup group;
    auto fit = column(ORVCLayoutColumn::Fit, 0);
    group.setColumns({fit, column(ORVCLayoutColumn::Percent, 1)});
    FakeParticipant a;
    FakeParticipant b;
    // The widest content wins and is rounded up: 80.2 becomes 81, which leaves 300 - 81 = 219 for
    // the percent column.
    a.used.insert(0, 80.2);
    b.used.insert(0, 75);
    group.addParticipant(&a);
    group.addParticipant(&b);
    EXPECT_EQ(widths(group, 300), (QList<double>{81, 219}));
    // The limit is changed on the column itself after widths were read, so the group has to notice
    // and drop them: 60 and 300 - 60 = 240.
    fit->setMaxWidth(60);
    EXPECT_EQ(widths(group, 300), (QList<double>{60, 240}));
    // An index past the last column is answered with false.
    EXPECT_FALSE(group.isVisibleColumnAtIndex(5, 300));
    group.removeParticipant(&a);
    group.removeParticipant(&b);
}

// An amount in view never shows shortened: its column grows to it and the shared column (names)
// gives the width up; a column of no width stays hidden; an amount that grows later widens it.
TEST(LayoutColumnGroup, AmountsInViewWidenTheirColumnsAndNamesGiveWay)
{
    using C = ORVCLayoutColumn;
    struct WholeCase {
        const char* name;
        QList<ORVCLayoutColumnPtr> columns;
        QHash<quint64, double> whole;
        QList<double> expected;
    };
    // The needed width is rounded up, 90.4 to 91, and the percent column falls to 300 - 91 = 209.
    // It also beats the column's own maximum: 120 is granted although the limit is 80. A column of
    // width 0 is the exception and stays at 0.
    const WholeCase cases[] = {
        {"a fixed amount column grows", {column(C::Percent, 1, 72), column(C::Fixed, 76)}, {{1, 90.4}}, {209, 91}},
        {"an amount that fits changes nothing", {column(C::Percent, 1, 72), column(C::Fixed, 76)}, {{1, 60}}, {224, 76}},
        {"a shared column holds its amount", {column(C::Percent, 1), column(C::Percent, 1, 0, 80)}, {{1, 120}}, {180, 120}},
        {"a hidden column stays hidden", {column(C::Percent, 1), column(C::Fixed, 0)}, {{1, 50}}, {300, 0}},
    };
    for (const WholeCase& c : cases) {
        ORVCLayoutColumnGroup group;
        group.setColumns(c.columns);
        FakeParticipant row;
        row.whole = c.whole;
        group.addParticipant(&row);
        EXPECT_EQ(widths(group, 300), c.expected) << c.name;
        group.removeParticipant(&row);
    }

    ORVCLayoutColumnGroup group;
    group.setColumns({column(C::Percent, 1), column(C::Fixed, 76)});
    FakeParticipant row;
    group.addParticipant(&row);
    EXPECT_EQ(widths(group, 300), (QList<double>{224, 76}));
    // Adding the row may already have invalidated it, so only the increase from here on counts.
    const int before = row.invalidations;
    row.whole.insert(1, 100);
    // Changing the fake's data tells the group nothing; this call does. The range is a start index
    // and a length, here column 1 alone.
    group.participantDidChangeForColumnRange(&row, {1, 1});
    EXPECT_GT(row.invalidations, before) << "the rows are laid out again";
    EXPECT_EQ(widths(group, 300), (QList<double>{200, 100}));
    group.removeParticipant(&row);
}

TEST(LayoutColumnGroup, InvalidationReachesParticipantsOnceAndOnlyOnRealChanges)
{
    ORVCLayoutColumnGroup group;
    // The list is kept so that column 0 can be changed later through the same pointer the group
    // holds.
    const QList<ORVCLayoutColumnPtr> columns{column(ORVCLayoutColumn::Fixed, 50), column(ORVCLayoutColumn::Fit, 0)};
    group.setColumns(columns);
    FakeParticipant quiet;
    quiet.reports = false;
    group.addParticipant(&quiet);
    EXPECT_EQ(quiet.invalidations, 1) << "a new participant re-measures";
    (void)group.widthForColumnIndex(0, 100);
    // Widths are read before this step and after it on purpose. A group that is already stale does
    // not announce again, so without the reads a later step could leave the count unchanged for
    // the wrong reason.
    FakeParticipant reporting;
    group.addParticipant(&reporting);
    EXPECT_EQ(quiet.invalidations, 2) << "a reporting participant with fit columns invalidates the group";
    (void)group.widthForColumnIndex(0, 100);
    group.setColumns(group.columns());
    group.setColumnPadding(0);
    columns[0]->setWidth(50);
    EXPECT_EQ(quiet.invalidations, 2) << "unchanged values invalidate nothing";
    // The range covers column 0, which is fixed, as well as the fit column 1.
    group.participantDidChangeForColumnRange(&reporting, {0, 2});
    EXPECT_EQ(quiet.invalidations, 2) << "a change that is not wholly in fit columns";
    // No width is read between the two calls, so the second finds the group stale and the count
    // goes from 2 to 3, not 4.
    group.participantDidChangeForColumnRange(&reporting, {1, 1});
    group.participantDidChangeForColumnRange(&reporting, {1, 1});
    EXPECT_EQ(quiet.invalidations, 3) << "stale already: announced once";
    EXPECT_EQ(group.paddingForColumnAtIndex(0), 0);
    EXPECT_EQ(group.paddingForColumnAtIndex(2), 0);
    group.removeParticipant(&quiet);
    group.removeParticipant(&reporting);
}

TEST(LayoutColumnGroup, CopiesAreIndependent)
{
    ORVCLayoutColumnGroup group;
    group.setColumnPadding(4);
    group.setIdentifier(QStringLiteral("register"));
    group.setColumns({column(ORVCLayoutColumn::Percent, 2, 10, 90)});
    // Padding and columns are carried over and the identifier is not. The columns are cloned with
    // their limits, and each clone points back to the new group.
    const auto copy = ORVCLayoutColumnGroup::newColumnGroupFromColumnGroup(group);
    EXPECT_TRUE(copy->identifier().isEmpty());
    EXPECT_EQ(copy->columnPadding(), 4);
    // ASSERT ends the test here if the list is empty, before the lines below index into it.
    ASSERT_EQ(copy->columnCount(), 1);
    EXPECT_NE(copy->columns()[0], group.columns()[0]);
    EXPECT_EQ(copy->columns()[0]->maxWidth(), 90);
    EXPECT_EQ(copy->columns()[0]->columnGroup(), copy.get());
}

TEST(LayoutColumnGroup, ColumnStartsFollowTheWidthsPaddingAndColumns)
{
    using C = ORVCLayoutColumn;
    ORVCLayoutColumnGroup group;
    auto fixed = column(C::Fixed, 100);
    group.setColumns({fixed, column(C::Percent, 1), column(C::Percent, 3)});
    group.setColumnPadding(5);
    // The start of column i, for each step: what the widths and paddings before it add up to; the
    // index past the last column (and beyond) is the end of the last one.
    struct Step {
        // Steps run in order on one group, so each change builds on the ones before it.
        const char* name;
        std::function<void()> change;
        double groupWidth;
        QList<double> starts; // columns 0..3, then index 7
    };
    // At 310 the percent columns share 310 - 100 - 10 = 200 as 50 and 150, so the starts are 0,
    // 105 and 160 and the end is 310. The second step alters only the width asked for, which shows
    // that starts found for 310 are not reused for 410. In the last step 40 + 10 + 50 = 100 is the
    // end, returned for index 2 and beyond.
    const Step steps[] = {
        {"first widths", [] {}, 310, {0, 105, 160, 310, 310}},
        {"a wider group", [] {}, 410, {0, 105, 185, 410, 410}},
        {"a narrower fixed column", [&] { fixed->setWidth(60); }, 410, {0, 65, 155, 410, 410}},
        {"more padding", [&] { group.setColumnPadding(10); }, 410, {0, 70, 163, 410, 410}},
        {"another set of columns",
         [&] {
             group.setColumns({column(C::Fixed, 40), column(C::Fixed, 50)});
         },
         410,
         {0, 50, 100, 100, 100}},
    };
    for (const Step& step : steps) {
        step.change();
        const QList<double> indexes{0, 1, 2, 3, 7};
        QList<double> starts;
        for (const double index : indexes)
            starts.append(group.startOfColumnAtIndex(quint64(index), step.groupWidth));
        EXPECT_EQ(starts, step.starts) << step.name;
        // A start is the width of the range of columns before it plus the padding after that range.
        for (qsizetype i = 1; i < group.columnCount(); ++i)
            EXPECT_EQ(group.startOfColumnAtIndex(quint64(i), step.groupWidth),
                      group.widthForColumnRange({0, quint64(i)}, step.groupWidth) + group.columnPadding())
                << step.name << " column " << i;
    }
}
