// The overview's rows: their derived values, their pictures, and the layout's row identity (a
// reminder row by schedule and date, a tag row by tag, any other object by identity).
#include "Dashboards/ORVDashboardsModule.h"
#include "Dashboards/Presenters/ORVOverviewSummaryRows.h"

#include "Shell/Public/ORVApplicationEnvironment.h"

#include "Layout/Containers/ORVCLayoutStackMapPrimitive.h"
#include "Layout/Primitives/ORVCLayoutSpacerPrimitive.h"

#include <QDateTime>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Midnight of a day in March 2026; with the time fixed, two rows made for the same day have equal
// dates.
orv::Date overviewRowsDay(int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2026, 3, day), QTime(0, 0)));
}

// Sets only the schedule and the date, the two values by which a reminder's row is recognised
// again; each call makes a new object.
ORVOverviewSummaryUpcomingReminderSummaryRef overviewRowsReminder(const char* schedule, int day)
{
    auto row = std::make_shared<ORVOverviewSummaryUpcomingReminderSummary>();
    row->scheduleID = QString::fromLatin1(schedule);
    row->date = overviewRowsDay(day);
    return row;
}

// Only the tag's id is set, so rows made by two calls with the same text differ in nothing but
// their identity.
ORVOverviewTagSpendingSummaryRef overviewRowsTag(const char* tag)
{
    auto row = std::make_shared<ORVOverviewTagSpendingSummary>();
    row->tagID = QString::fromLatin1(tag);
    return row;
}

// The map takes its objects as variants; the rows are wrapped one by one and keep their order.
template <typename Row>
QVariantList overviewRowsObjects(const QList<std::shared_ptr<Row>>& rows)
{
    QVariantList objects;
    for (const auto& row : rows)
        objects.append(orv::variantFromObject(row));
    return objects;
}

// A bare spacer serves as the template: it asks nothing of the row it stands for, which leaves
// only the matching of rows to primitives to be tested.
std::shared_ptr<ORVCLayoutStackMapPrimitive> overviewRowsMap()
{
    auto map = std::make_shared<ORVCLayoutStackMapPrimitive>();
    map->setTemplatePrimitive(std::make_shared<ORVCLayoutSpacerPrimitive>());
    return map;
}

TEST(OverviewSummaryRowsTests, RemindersKeepTheirRowsForTheSameScheduleAndDate)
{
    const auto map = overviewRowsMap();
    map->setArrangedObjects(overviewRowsObjects(QList{overviewRowsReminder("S1", 10), overviewRowsReminder("S2", 12)}));
    // A copy of the list, to be compared with the primitives after the next assignment.
    const auto before = map->primitives();
    ASSERT_EQ(before.size(), 2);
    // New rows for the same schedules and dates: the same primitives, showing the new rows.
    const auto replacements = QList{overviewRowsReminder("S1", 10), overviewRowsReminder("S2", 12)};
    map->setArrangedObjects(overviewRowsObjects(replacements));
    ASSERT_EQ(map->primitives().size(), 2);
    EXPECT_EQ(map->primitives().at(0), before.at(0));
    EXPECT_EQ(map->primitives().at(1), before.at(1));
    // Keeping the primitive is only half of it: it must also point to the new row, or it would go
    // on showing the values of the old one.
    EXPECT_EQ(orv::objectFromVariant(map->primitives().at(0)->representedObject()), replacements.at(0));
    // Another date of the same schedule is another row.
    map->setArrangedObjects(overviewRowsObjects(QList{overviewRowsReminder("S1", 11)}));
    ASSERT_EQ(map->primitives().size(), 1);
    // S1 has moved from the 10th to the 11th, so the schedule alone is not enough to keep the row.
    EXPECT_NE(map->primitives().at(0), before.at(0));

    // Two missing dates are equal; a missing and a set date are not.
    auto undated = overviewRowsReminder("S3", 1);
    undated->date.reset();
    auto alsoUndated = overviewRowsReminder("S3", 1);
    alsoUndated->date.reset();
    EXPECT_TRUE(undated->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(alsoUndated)));
    EXPECT_FALSE(undated->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(overviewRowsReminder("S3", 1))));
    // The tag's id is the same text, "S3", yet a row of another type is never a match for a
    // reminder.
    EXPECT_FALSE(undated->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(overviewRowsTag("S3"))));
}

TEST(OverviewSummaryRowsTests, TagRowsAreKeptByTagAndOtherRowsByIdentity)
{
    const auto map = overviewRowsMap();
    map->setArrangedObjects(overviewRowsObjects(QList{overviewRowsTag("A")}));
    const auto before = map->primitives().value(0);
    map->setArrangedObjects(overviewRowsObjects(QList{overviewRowsTag("A")}));
    EXPECT_EQ(map->primitives().value(0), before) << "the same tag";
    map->setArrangedObjects(overviewRowsObjects(QList{overviewRowsTag("B")}));
    EXPECT_NE(map->primitives().value(0), before) << "another tag is rebuilt";

    // Rows without the interface are matched by identity, as before.
    const auto bar = std::make_shared<ORVOverviewSummaryNetWorthReportTimelineItem>();
    // The very same object is assigned twice, so its primitive stays; a second object with equal
    // contents gets another one.
    map->setArrangedObjects({orv::variantFromObject(bar)});
    const auto barRow = map->primitives().value(0);
    map->setArrangedObjects({orv::variantFromObject(bar)});
    EXPECT_EQ(map->primitives().value(0), barRow) << "the same object";
    map->setArrangedObjects({orv::variantFromObject(std::make_shared<ORVOverviewSummaryNetWorthReportTimelineItem>())});
    EXPECT_NE(map->primitives().value(0), barRow) << "an equal but other object";
}

TEST(OverviewSummaryRowsTests, DerivedValuesAndPictures)
{
    ORVApplicationEnvironment environment;
    ORVDashboardsModule::registerModule(environment);
    ORVOverviewSummaryNetWorthReportTimelineItem bar;
    bar.cashAsset = orv::Decimal::fromString(QStringLiteral("100"));
    bar.cashLiability = orv::Decimal::fromString(QStringLiteral("-30"));
    bar.securityAsset = orv::Decimal::fromString(QStringLiteral("5"));
    // Liabilities are held as negative amounts, so the net is a plain sum: 100 - 30 + 5 = 75.
    EXPECT_EQ(bar.netValue(), orv::Decimal::fromString(QStringLiteral("75"))) << "missing parts count as zero";

    ORVOverviewSummaryUpcomingReminderSummary reminder;
    QList<QRgb> centres;
    for (const qint32 type : {0, 1, 2}) {
        reminder.setCashFlowType(type);
        const QIcon picture = reminder.cashFlowImage();
        ASSERT_FALSE(picture.isNull()) << type;
        // One pixel, taken at the same spot of each picture, stands for the colour of its kind.
        centres.append(picture.pixmap(32, 32).toImage().pixel(6, 16));
    }
    // The loop has left the type at 2, so this is the name that belongs to the last of the three.
    EXPECT_EQ(reminder.cashFlowImageName(), QStringLiteral("scheduled-transfer"));
    ASSERT_EQ(centres.size(), 3);
    EXPECT_NE(centres.at(0), centres.at(1)) << "each kind its own colour";
    EXPECT_NE(centres.at(1), centres.at(2));
    // A type outside 0 to 2 has neither name nor picture; it does not fall back on one of the
    // known kinds.
    reminder.setCashFlowType(7);
    EXPECT_TRUE(reminder.cashFlowImageName().isNull());
    EXPECT_TRUE(reminder.cashFlowImage().isNull());

    ORVOverviewTagSpendingSummary tag;
    tag.appendLineItemIDs({QStringLiteral("L1"), QStringLiteral("L2")});
    // Read by its key name and not through the method, which shows that the count can also be
    // reached that way.
    EXPECT_EQ(tag.valueForKey(QStringLiteral("lineItemCount")).toULongLong(), 2u);
}

} // namespace
