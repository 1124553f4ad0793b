// The bill-payment business-day rules in a UTC calendar, from the week of Thursday 1 January 2026
// (Thursday 1 ... Wednesday 7), at 10:30 so that the time of day is seen to be kept.
#include "OnlineBanking/Presenters/ORVPaymentBusinessDays.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

orv::Date businessDaysJanuary(int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, day), QTime(10, 30), QTimeZone::utc()));
}

QString businessDaysText(orv::Date date)
{
    return date.toQDateTime().toString(QStringLiteral("ddd yyyy-MM-dd hh:mm"));
}

const orv::Calendar& businessDaysUTC()
{
    static const orv::Calendar calendar(QStringLiteral("UTC"));
    return calendar;
}

} // namespace

TEST(PaymentBusinessDaysTests, TheEarliestArrivalSkipsWeekends)
{
    struct Case {
        int sendDay;
        qint64 processingDays;
        int arrivalDay;
    };
    const QList<Case> cases = {
        {1, 1, 2}, // Thursday, 1 → Friday
        {2, 1, 5}, // Friday, 1 → Monday
        {7, 3, 12}, // Wednesday, 3 → Monday
        {3, 0, 5}, // Saturday, 0 → Monday
        {4, 0, 5}, // Sunday, 0 → Monday
        {4, 5, 12}, // Sunday, 5 → the Monday eight days later
        {5, 5, 12}, // Monday, 5 → the next Monday
        {6, 4, 12}, // Tuesday, 4 → Monday
        {2, 6, 12}, // Friday, 6 → the Monday of the week after next
        {1, 0, 1}, // Thursday, 0 → the same day
    };
    for (const auto& c : cases) {
        const auto arrival = orvPaymentEarliestReceivedDate(businessDaysUTC(), businessDaysJanuary(c.sendDay), c.processingDays);
        EXPECT_EQ(businessDaysText(arrival), businessDaysText(businessDaysJanuary(c.arrivalDay)))
            << "sent " << businessDaysText(businessDaysJanuary(c.sendDay)).toStdString() << ", " << c.processingDays << " days";
    }
}

TEST(PaymentBusinessDaysTests, TheWithdrawalGoesBackOverWeekendsAndNeverPastTheDueDate)
{
    struct Case {
        int dueDay;
        qint64 processingDays;
        qint64 withdrawalOffset;
        int withdrawalDay; // of January; 0 and below count back into December
    };
    const QList<Case> cases = {
        {5, 1, 0, 2}, // Monday, k 1 → the Friday before
        {6, 2, 0, 2}, // Tuesday, 2 → Friday
        {7, 2, 0, 5}, // Wednesday, 2 → Monday
        {3, 0, 0, 2}, // Saturday, 0 → Friday
        {4, 0, 0, 2}, // Sunday, 0 → Friday
        {5, 0, 0, 5}, // Monday, 0 → Monday
        {7, 5, 3, 5}, // Wednesday, k 2 from processing 5 and offset 3 → Monday
        {2, 4, -1, 2}, // the offset -1 keeps the due date
        {2, 1, 3, 2}, // Friday, processing 1, offset 3: never after the due date
        {7, 0, 6, 7}, // Wednesday, processing 0, offset 6: that Wednesday
    };
    for (const auto& c : cases) {
        const auto due = businessDaysJanuary(c.dueDay);
        const auto withdrawal = orvPaymentFundsWithdrawalDate(businessDaysUTC(), due, c.processingDays, c.withdrawalOffset);
        EXPECT_EQ(businessDaysText(withdrawal), businessDaysText(businessDaysJanuary(c.withdrawalDay)))
            << "due " << businessDaysText(due).toStdString() << ", processing " << c.processingDays << ", offset " << c.withdrawalOffset;
        EXPECT_LE(withdrawal, due);
    }
}

TEST(PaymentBusinessDaysTests, WithoutAServiceTheDatesStay)
{
    const auto friday = businessDaysJanuary(2);
    EXPECT_EQ(orvPaymentEarliestReceivedDate(businessDaysUTC(), friday, static_cast<const ORVCAccountingOFXPaymentService*>(nullptr)),
              friday);
    EXPECT_EQ(orvPaymentFundsWithdrawalDate(businessDaysUTC(), friday, static_cast<const ORVCAccountingOFXPaymentService*>(nullptr)),
              friday);
}

TEST(PaymentBusinessDaysTests, AServiceGivesItsProcessingDaysAndWithdrawalOffset)
{
    ORVDocument document;
    orv::Error error;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
    const auto context = document.accountingContext();
    const auto friday = businessDaysJanuary(2);
    const auto wednesday = businessDaysJanuary(7);
    orv::Date arrival, withdrawal, unchanged;
    bool made = false;
    context->performBlockAndWait([&] {
        const auto extension = paymentContextExtension(*context);
        const auto service =
            extension ? extension->insertNewOFXPaymentServiceWithName(QStringLiteral("First Bank"), QStringLiteral("src")) : nullptr;
        if (!service)
            return;
        made = true;
        service->setMinimumCheckProcessingDays(3);
        service->setWithdrawalDaysOffset(1);
        arrival = orvPaymentEarliestReceivedDate(businessDaysUTC(), friday, service.get());
        withdrawal = orvPaymentFundsWithdrawalDate(businessDaysUTC(), wednesday, service.get());
        service->setWithdrawalDaysOffset(-1);
        unchanged = orvPaymentFundsWithdrawalDate(businessDaysUTC(), wednesday, service.get());
    });
    ASSERT_TRUE(made);
    EXPECT_EQ(businessDaysText(arrival), businessDaysText(businessDaysJanuary(7))) << "Friday plus 3 business days";
    EXPECT_EQ(businessDaysText(withdrawal), businessDaysText(businessDaysJanuary(5))) << "Wednesday less 2 business days";
    EXPECT_EQ(unchanged, wednesday);
}
