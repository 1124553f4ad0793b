/*
 * Tests how a payment schedule derives its end date and how a payment finds its schedule from a
 * stored id. The first two tests cover the date arithmetic: a frequency number selects a calendar
 * unit and a multiplier, and the end date is the start moved on by that step times the number of
 * payments. The last test follows one payment through a change of its schedule id and the undo of
 * it, while an observer counts the notifications. Store work runs in blocks handed to the book's
 * perform, so a failed ASSERT there leaves the block but not the test.
 */
#include "lib/Accounting/Payment/PaymentStoreTestSupport.h"

#include "platform/KeyValueObserving.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

using paymentstoretest::PaymentStoreBook;

TEST(PaymentSchedule, TheEndDateIsOneFullStepAfterTheLastPayment)
{
    struct Case {
        const char* name;
        qint64 frequency;
        std::optional<qint64> total;
        const char* start; // nullptr: none
        const char* expected; // nullptr: none
    };
    // Twice a month counts as 15 days, not as calendar half months: 4 payments from 1 March are 60
    // days, which gives 30 April. Month steps clamp to the length of the month: 31 January plus
    // three months is 30 April. Zero payments give the start date itself, while a missing total, a
    // missing start or an unknown frequency gives no date.
    const QList<Case> cases = {
        {"monthly, 12 payments", 0, 12, "2026-01-15", "2027-01-15"},
        {"twice a month, 4 payments", 4, 4, "2026-03-01", "2026-04-30"},
        {"quarterly, 1 payment", 6, 1, "2026-01-31", "2026-04-30"},
        {"weekly, 3 payments", 1, 3, "2026-03-02", "2026-03-23"},
        {"every two weeks, 2 payments", 2, 2, "2026-03-02", "2026-03-30"},
        {"every four weeks, 1 payment", 3, 1, "2026-03-02", "2026-03-30"},
        {"every two months, 3 payments", 5, 3, "2026-01-10", "2026-07-10"},
        {"twice a year, 2 payments", 7, 2, "2026-01-10", "2027-01-10"},
        {"yearly, 2 payments", 8, 2, "2026-02-28", "2028-02-28"},
        {"no total", 0, std::nullopt, "2026-01-15", nullptr},
        {"no payments", 0, 0, "2026-01-15", "2026-01-15"},
        {"no start", 0, 12, nullptr, nullptr},
        {"unknown frequency", 9, 12, "2026-01-15", nullptr},
        {"negative frequency", -1, 12, "2026-01-15", nullptr},
    };
    PaymentStoreBook book;
    book.perform([&] {
        const auto service = book.service(QStringLiteral("Bank"), QStringLiteral("s1"));
        const auto schedule = service->insertNewOFXPaymentScheduleWithId(QStringLiteral("S1"), nullptr);
        ASSERT_TRUE(schedule);
        // One schedule serves all the cases, so the frequency, the total and the start are set
        // anew in each round, also to nothing. Leaving one out would carry over the value of the
        // case before.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            schedule->setPaymentFrequency(c.frequency);
            schedule->setTotalPayments(c.total);
            schedule->setPaymentStartDate(c.start ? std::optional(book.day(c.start)) : std::nullopt);
            const auto end = schedule->paymentEndDate();
            if (c.expected) {
                ASSERT_TRUE(end);
                EXPECT_EQ(*end, book.day(c.expected));
            } else {
                EXPECT_FALSE(end);
            }
        }
    });
}

TEST(PaymentSchedule, AFrequencyOutsideTheTableWritesNoStep)
{
    // Values the lookup would not write for a known payment frequency, so the checks after the
    // failed call can tell untouched outputs from written ones.
    orv::CalendarUnit unit = orv::CalendarUnitEra;
    qint64 multiplier = -7;
    EXPECT_FALSE(ORVCAccountingOFXPaymentSchedule::calendarUnitForPaymentFrequency(9, &unit, &multiplier));
    EXPECT_EQ(unit, orv::CalendarUnitEra);
    EXPECT_EQ(multiplier, -7);
    EXPECT_TRUE(ORVCAccountingOFXPaymentSchedule::calendarUnitForPaymentFrequency(4, &unit, &multiplier));
    EXPECT_EQ(unit, orv::CalendarUnitDay);
    EXPECT_EQ(multiplier, 15);
}

namespace {

// Keeps one entry per notification, repeats included, so the size of the list is the number of
// notifications.
class PaymentScheduleRecorder : public orv::KeyValueObserver {
public:
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding*, const orv::KeyValueChange&, void*) override
    {
        keyPaths.append(keyPath);
    }
    QStringList keyPaths;
};

} // namespace

TEST(PaymentSchedule, APaymentsScheduleFollowsItsIdThroughUndo)
{
    PaymentStoreBook book;
    ORVCAccountingOFXPaymentRef payment;
    ORVCAccountingOFXPaymentScheduleRef first;
    ORVCAccountingOFXPaymentScheduleRef second;
    PaymentScheduleRecorder recorder;
    auto undo = std::make_shared<orv::UndoManager>();
    book.perform([&] {
        const auto service = book.service(QStringLiteral("Bank"), QStringLiteral("s1"));
        const auto other = book.service(QStringLiteral("Other"), QStringLiteral("s2"));
        first = service->insertNewOFXPaymentScheduleWithId(QStringLiteral("S1"), nullptr);
        second = service->insertNewOFXPaymentScheduleWithId(QStringLiteral("S2"), nullptr);
        // Another service's schedule of the same id is never the payment's.
        ASSERT_TRUE(other->insertNewOFXPaymentScheduleWithId(QStringLiteral("S3"), nullptr));
        payment = service->insertNewOFXPaymentWithId(QStringLiteral("P1"), nullptr);
        ASSERT_TRUE(first && second && payment);
        EXPECT_FALSE(payment->paymentSchedule());
        payment->setPaymentScheduleId(QStringLiteral("S3"));
        EXPECT_FALSE(payment->paymentSchedule());
        payment->setPaymentScheduleId(QStringLiteral("S1"));
        EXPECT_EQ(payment->paymentSchedule(), first);
        EXPECT_EQ(payment->status(), 0);
        payment->setStatus(ORVCAccountingOFXPayment::Processed);
        EXPECT_EQ(payment->status(), 2);
        orv::Error error;
        // Committed before the observer and the undo manager are attached: the recorder starts
        // empty, and the change to S2 is the step that undo takes back.
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
        payment->addObserver(&recorder, QStringLiteral("paymentSchedule"));
        book.moc()->setUndoManager(undo);
    });
    book.perform([&] {
        payment->setPaymentScheduleId(QStringLiteral("S2"));
        // The observed key is derived: writing the id must announce the schedule, exactly once.
        EXPECT_EQ(recorder.keyPaths, QStringList{QStringLiteral("paymentSchedule")});
        EXPECT_EQ(payment->paymentSchedule(), second);
    });
    book.perform([&] { book.moc()->undo(); });
    book.perform([&] {
        EXPECT_EQ(payment->paymentScheduleId(), QStringLiteral("S1"));
        // The undo restores the id without going through the test's setter call, and must still
        // announce the schedule a second time.
        EXPECT_EQ(recorder.keyPaths.size(), 2);
        EXPECT_EQ(payment->paymentSchedule(), first);
        // The recorder is declared after the payment and so is destroyed before it; it has to be
        // unregistered while both exist.
        payment->removeObserver(&recorder, QStringLiteral("paymentSchedule"));
        book.moc()->setUndoManager(nullptr);
    });
}
