// Scheduled events: order, equality and hash, and the strict archive of missed events.

#include "lib/Accounting/Templates/Schedules/ScheduleTestSupport.h"

#include "platform/KeyedArchiver.h"

#include <gtest/gtest.h>

using scheduletest::day;

namespace {

using Event = ORVCAccountingScheduledEvent;

// Written under the event's class name with whatever fields a test gives it.
class EventTestsForgery final : public orv::KeyedCoding {
public:
    explicit EventTestsForgery(std::function<void(orv::KeyedArchiver&)> write) : m_write(std::move(write)) {}
    QString archivedClassName() const override { return ORVCAccountingScheduledEvent::ArchivedClassName; }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override { m_write(coder); }

private:
    std::function<void(orv::KeyedArchiver&)> m_write;
};

QByteArray eventTestsArchiveOf(const QVariant& root)
{
    orv::Error error;
    const QByteArray data = orv::KeyedArchiver::archivedData(root, orv::PropertyListFormat::Binary, &error);
    EXPECT_FALSE(data.isEmpty()) << error.debugDescription().toStdString();
    return data;
}

QVariant eventTestsForged(std::function<void(orv::KeyedArchiver&)> write)
{
    return QVariant::fromValue(orv::CodingRef(std::make_shared<EventTestsForgery>(std::move(write))));
}

TEST(ScheduledEvent, OrdersByDateThenHigherPriority)
{
    const Event early("a", day(2027, 1, 1), 0);
    const Event low("a", day(2027, 1, 2), 1);
    const Event high("b", day(2027, 1, 2), 5);
    const Event sameAsHigh("c", day(2027, 1, 2), 5);
    EXPECT_EQ(early.compare(high), -1);
    EXPECT_EQ(high.compare(low), -1);
    EXPECT_EQ(low.compare(high), 1);
    EXPECT_EQ(high.compare(sameAsHigh), 0);
    EXPECT_FALSE(high == sameAsHigh); // compare the same, yet different schedules

    ORVCAccountingScheduledEvents list{low, high, early};
    orvcSortScheduledEvents(list);
    EXPECT_EQ(list[0], early);
    EXPECT_EQ(list[1], high);
    EXPECT_EQ(list[2], low);
}

TEST(ScheduledEvent, EqualityAndHashFollowIdDateAndPriority)
{
    const Event one("s", day(2027, 3, 15), 2);
    EXPECT_EQ(one, Event("s", day(2027, 3, 15), 2));
    EXPECT_EQ(qHash(one), qHash(Event("s", day(2027, 3, 15), 2)));
    EXPECT_FALSE(one == Event("s", day(2027, 3, 15), 3));
    EXPECT_FALSE(one == Event("t", day(2027, 3, 15), 2));
    EXPECT_FALSE(one == Event("s", day(2027, 3, 16), 2));
    EXPECT_EQ(QSet<Event>({one, Event("s", day(2027, 3, 15), 2)}).size(), 1);
}

TEST(ScheduledEvent, ArchiveRoundTrip)
{
    const ORVCAccountingScheduledEvents events{Event("s1", day(2027, 1, 15), 0), Event("s2", day(2027, 2, 15), -4)};
    orv::Error error;
    const QByteArray archive = orvcArchivedScheduledEvents(events, &error);
    ASSERT_FALSE(archive.isEmpty()) << error.debugDescription().toStdString();
    const auto back = orvcUnarchivedScheduledEvents(archive, &error);
    ASSERT_TRUE(back) << error.debugDescription().toStdString();
    EXPECT_EQ(QSet<Event>(back->begin(), back->end()), QSet<Event>(events.begin(), events.end()));
    for (const auto& event : *back)
        EXPECT_TRUE(qHash(event) == qHash(events[0]) || qHash(event) == qHash(events[1]));
    const auto none = orvcUnarchivedScheduledEvents(QByteArray(), &error);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}

struct ScheduledEventMalformedCase {
    const char* name;
    std::function<QByteArray()> archive;
};

void PrintTo(const ScheduledEventMalformedCase& one, std::ostream* out)
{
    *out << one.name;
}

class ScheduledEventMalformedArchive : public ::testing::TestWithParam<ScheduledEventMalformedCase> {};

TEST_P(ScheduledEventMalformedArchive, IsRefusedWithAnError)
{
    orv::Error error;
    EXPECT_FALSE(orvcUnarchivedScheduledEvents(GetParam().archive(), &error));
    EXPECT_FALSE(error.isNull());
}

const QString eventTestsId = QStringLiteral("scheduleID");
const QString eventTestsDate = QStringLiteral("date");
const QString eventTestsPriority = QStringLiteral("priority");

INSTANTIATE_TEST_SUITE_P(
    Table, ScheduledEventMalformedArchive,
    ::testing::Values(
        ScheduledEventMalformedCase{"not an archive", [] { return QByteArray("bplist00 but nothing else"); }},
        ScheduledEventMalformedCase{"an array, not a set",
                                    [] {
                                        return eventTestsArchiveOf(QVariantList{
                                            QVariant::fromValue(orv::CodingRef(std::make_shared<Event>("s", day(2027, 1, 1), 0)))});
                                    }},
        ScheduledEventMalformedCase{
            "one event, not a set",
            [] { return eventTestsArchiveOf(QVariant::fromValue(orv::CodingRef(std::make_shared<Event>("s", day(2027, 1, 1), 0)))); }},
        ScheduledEventMalformedCase{"a set of strings",
                                    [] { return eventTestsArchiveOf(QVariant::fromValue(orv::KeyedArchiveSet{{QStringLiteral("s")}})); }},
        ScheduledEventMalformedCase{"no priority",
                                    [] {
                                        return eventTestsArchiveOf(
                                            QVariant::fromValue(orv::KeyedArchiveSet{{eventTestsForged([](orv::KeyedArchiver& coder) {
                                                coder.encodeObject(QStringLiteral("s"), eventTestsId);
                                                coder.encodeObject(QVariant::fromValue(day(2027, 1, 1)), eventTestsDate);
                                            })}}));
                                    }},
        ScheduledEventMalformedCase{"priority as a string object",
                                    [] {
                                        return eventTestsArchiveOf(
                                            QVariant::fromValue(orv::KeyedArchiveSet{{eventTestsForged([](orv::KeyedArchiver& coder) {
                                                coder.encodeObject(QStringLiteral("s"), eventTestsId);
                                                coder.encodeObject(QVariant::fromValue(day(2027, 1, 1)), eventTestsDate);
                                                coder.encodeObject(QStringLiteral("5"), eventTestsPriority);
                                            })}}));
                                    }},
        ScheduledEventMalformedCase{"schedule id as a number",
                                    [] {
                                        return eventTestsArchiveOf(
                                            QVariant::fromValue(orv::KeyedArchiveSet{{eventTestsForged([](orv::KeyedArchiver& coder) {
                                                coder.encodeInteger(7, eventTestsId);
                                                coder.encodeObject(QVariant::fromValue(day(2027, 1, 1)), eventTestsDate);
                                                coder.encodeInteger(0, eventTestsPriority);
                                            })}}));
                                    }},
        ScheduledEventMalformedCase{"date as a string", [] {
                                        return eventTestsArchiveOf(
                                            QVariant::fromValue(orv::KeyedArchiveSet{{eventTestsForged([](orv::KeyedArchiver& coder) {
                                                coder.encodeObject(QStringLiteral("s"), eventTestsId);
                                                coder.encodeObject(QStringLiteral("2027-01-01"), eventTestsDate);
                                                coder.encodeInteger(0, eventTestsPriority);
                                            })}}));
                                    }}));

// The control for the table above: the same writer with the three typed keys is read.
TEST(ScheduledEvent, ArchiveWithTheThreeTypedKeysIsRead)
{
    const QByteArray archive =
        eventTestsArchiveOf(QVariant::fromValue(orv::KeyedArchiveSet{{eventTestsForged([](orv::KeyedArchiver& coder) {
            coder.encodeObject(QStringLiteral("s"), eventTestsId);
            coder.encodeObject(QVariant::fromValue(day(2027, 1, 1)), eventTestsDate);
            coder.encodeInteger(3, eventTestsPriority);
        })}}));
    orv::Error error;
    const auto events = orvcUnarchivedScheduledEvents(archive, &error);
    ASSERT_TRUE(events) << error.debugDescription().toStdString();
    ASSERT_EQ(events->size(), 1);
    EXPECT_EQ(events->first(), Event("s", day(2027, 1, 1), 3));
}

} // namespace
