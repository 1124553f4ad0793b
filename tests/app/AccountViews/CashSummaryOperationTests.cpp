// The calculations of the bank and card summaries over a small book, run to their end on the test
// thread with a recording consumer and a pinned clock: the month dates, bars, totals, scheduled
// transactions (type and sign rules), spending by category and by tag, message order,
// cancellation and an account that is gone.
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryOperations.h"
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryRun.h"
#include "app/Reports/ReportTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "Foundation/Amortization/ORVFAmortizationPlanSegment.h"
#include "Foundation/Recurrence/ORVFDateRecurrencePeriod.h"

#include <QDateTime>
#include <QMutex>
#include <gtest/gtest.h>

#include <mutex>

namespace {

// A date in the local zone, which the documents' calendar uses.
orv::Date cashSummaryLocal(int year, int month, int day, int hour = 12)
{
    // Noon puts a booking well inside its day, away from the midnights where months begin and end.
    // Cut-offs and schedule starts pass hour 0 to lie exactly on such a boundary.
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0)));
}

// Writes a missing amount as "nil", so that in a logged message it cannot be mistaken for an
// amount of zero.
QString cashSummaryText(const std::optional<orv::Decimal>& amount)
{
    return amount ? amount->toString() : QStringLiteral("nil");
}

// Converts back to local time before taking the day. Read in another zone, a local midnight could
// fall on the day before.
QString cashSummaryDay(const orv::Date& date)
{
    return date.toQDateTime().toLocalTime().date().toString(Qt::ISODate);
}

// Logs every message as text (under a lock: the consumer is called on the run's thread), can
// cancel the run at a chosen message.
class CashSummaryRecorder : public ORVPrimaryAccountBankSummaryAspectOperationConsumer,
                            public ORVPrimaryAccountCreditCardSummaryAspectOperationConsumer {
public:
    // Returns a copy made under the lock, so callers can walk through the list without holding it.
    QStringList log() const
    {
        std::lock_guard guard(mutex);
        return calls;
    }
    // The kind of a message is its first word, up to the first space. Every text passed to note()
    // has to begin with such a word, as matching() and cancelAt depend on it too.
    QStringList kinds() const
    {
        QStringList found;
        for (const QString& call : log())
            found.append(call.section(QLatin1Char(' '), 0, 0));
        return found;
    }
    // Gives whole messages in the order they arrived, so tests can compare the content and the
    // count at once.
    QStringList matching(const QString& kind) const
    {
        QStringList found;
        for (const QString& call : log())
            if (isKind(call, kind))
                found.append(call);
        return found;
    }
    // Cancels the run when a message of the kind arrives (its first).
    QString cancelAt;
    // These values are not covered by the lock. The tests read them only after run() has returned,
    // when no more messages come.
    QList<ORVPrimaryAccountBankAspectBarItem> bars;
    QList<ORVPrimaryAccountCreditCardAspectBarItem> cardBars;
    // Optional, so that a test can tell totals that never arrived from totals that are all zero.
    std::optional<ORVPrimaryAccountBankSummaryTotals> totals;
    std::optional<ORVPrimaryAccountCreditCardSummaryTotals> cardTotals;

    // Stores the bar before logging it, because note() may cancel the run. The bar that triggers
    // the cancellation is then still recorded.
    void processAccountBalance(ORVPrimaryAccountCashSummaryAspectOperationBase* operation,
                               const ORVPrimaryAccountBankAspectBarItem& bar) override
    {
        bars.append(bar);
        note(operation,
             QStringLiteral("bar %1 %2 %3").arg(cashSummaryDay(bar.startDate), bar.balance.toString(), cashSummaryText(bar.goalReserve)));
    }
    void processTotals(ORVPrimaryAccountCashSummaryAspectOperationBase* operation, const ORVPrimaryAccountBankSummaryTotals& value) override
    {
        totals = value;
        note(operation, QStringLiteral("totals"));
    }
    // Uses the same word, "bar", as the bank's message, and the card's totals share "totals"
    // likewise. One set of filters and cancel points thus serves both operations.
    void processAccountHighBalance(ORVPrimaryAccountCashSummaryAspectOperationBase* operation,
                                   const ORVPrimaryAccountCreditCardAspectBarItem& bar) override
    {
        cardBars.append(bar);
        note(operation,
             QStringLiteral("bar %1 %2 %3").arg(cashSummaryDay(bar.startDate), bar.highBalance.toString(), bar.lowBalance.toString()));
    }
    void processCreditCardTotals(ORVPrimaryAccountCashSummaryAspectOperationBase* operation,
                                 const ORVPrimaryAccountCreditCardSummaryTotals& value) override
    {
        cardTotals = value;
        note(operation, QStringLiteral("totals"));
    }
    void processUpcomingReminder(ORVPrimaryAccountCashSummaryAspectOperationBase* operation, const QString& title, const orv::Date& date,
                                 const std::optional<orv::Decimal>& amount, const std::shared_ptr<ORVCAccountingCurrencyInfo>&, qint64 type,
                                 const QString&) override
    {
        // The three texts are filled in by one call, so a percent sign in the title is not taken
        // for a placeholder there. The type goes in last, into the place that remains. Currency
        // and identifier are not logged.
        note(operation, QStringLiteral("reminder %1 %2 %3 %4").arg(title, cashSummaryDay(date), cashSummaryText(amount)).arg(type));
    }
    void processCategorySpending(ORVPrimaryAccountCashSummaryAspectOperationBase* operation, const std::optional<orv::Decimal>& amount,
                                 const QString& name, const QString&) override
    {
        note(operation, QStringLiteral("category %1 %2").arg(name, cashSummaryText(amount)));
    }
    void processTagSpending(ORVPrimaryAccountCashSummaryAspectOperationBase* operation, const std::optional<orv::Decimal>& amount,
                            const QString& name, const QString&) override
    {
        note(operation, QStringLiteral("tag %1 %2").arg(name, cashSummaryText(amount)));
    }
    void didFinish(ORVPrimaryAccountCashSummaryAspectOperationBase* operation, bool finished) override
    {
        note(operation, QStringLiteral("finish %1").arg(finished ? QStringLiteral("YES") : QStringLiteral("NO")));
    }

private:
    // The lock covers only the append. It is released before cancel() is called, since a message
    // arriving from within that call on the same thread would otherwise wait for itself on a mutex
    // that is not recursive.
    void note(ORVPrimaryAccountCashSummaryAspectOperationBase* operation, const QString& call)
    {
        {
            std::lock_guard guard(mutex);
            calls.append(call);
        }
        // Cancels from inside the consumer's callback, at an exact point of the run, so the
        // cancellation tests need no timing.
        if (!cancelAt.isEmpty() && isKind(call, cancelAt))
            operation->cancel();
    }
    // Compares the whole first word, so one kind cannot match another that merely starts with the
    // same letters.
    static bool isKind(const QString& call, const QString& kind) { return call.section(QLatin1Char(' '), 0, 0) == kind; }
    mutable std::mutex mutex;
    QStringList calls;
};

// The book of the summaries: checking with a year of bookings, a tagged and an untagged
// uncategorised spend, an excluded category, two schedules and a card.
struct CashSummaryBook {
    reporttest::Book book;
    ORVCAccountingAccountBaseRef fun;
    ORVCAccountingAccountBaseRef card;
    std::shared_ptr<ORVCAccountingTag> work;
    // Kept as plain text so that tests can name the accounts to an operation without touching
    // managed objects outside perform().
    QString funID, cardID;

    // The amounts on checking add up as follows: -150 + 1000 = 850 at the end of March, less 40,
    // 20, 10 and 25 in November = 755, less 30 on 20 December = 725. The expected balances in the
    // tests come from these figures, so changing one booking here changes many of them.
    CashSummaryBook()
    {
        auto& b = book;
        // Managed objects are created and changed inside perform(), on the context they belong to.
        b.perform([&] {
            orv::Error error;
            fun = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Fun"), false,
                                                                     nullptr, QString(), b.moc(), &error);
            card = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassCreditCard, nullptr, QStringLiteral("Card"), false,
                                                                      b.usd, QString(), b.moc(), &error);
            work = std::dynamic_pointer_cast<ORVCAccountingTag>(
                ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTag::EntityName, b.moc()));
            // The conditions are evaluated from left to right, so setName is only reached when all
            // three objects exist.
            EXPECT_TRUE(fun && card && work && work->setName(QStringLiteral("Work"), &error)) << error.debugDescription().toStdString();
            funID = fun->uniqueID();
            cardID = card->uniqueID();
        });
        const auto market = b.book(b.checking, b.groceries, "-150", cashSummaryLocal(2026, 3, 5), QStringLiteral("Market"));
        b.book(b.checking, b.salary, "1000", cashSummaryLocal(2026, 3, 10), QStringLiteral("Pay"));
        tag(b.book(b.checking, b.groceries, "-40", cashSummaryLocal(2026, 11, 20), QStringLiteral("Trip food")), {b.trip});
        // A null counterpart leaves this spend without a category. It can then appear in the tag
        // sums but in no category sum.
        tag(b.book(b.checking, {nullptr}, {"-20"}, cashSummaryLocal(2026, 11, 25), QStringLiteral("Trip cash")), {b.trip});
        tag(b.book(b.checking, b.groceries, "-10", cashSummaryLocal(2026, 11, 26), QStringLiteral("Both")), {b.trip, work});
        tag(b.book(b.checking, fun, "-25", cashSummaryLocal(2026, 11, 27), QStringLiteral("Cinema")), {b.trip});
        b.book(b.checking, b.groceries, "-30", cashSummaryLocal(2026, 12, 20), QStringLiteral("Later"));
        // Market is the only line item marked as cleared; the uncleared count and balance in the
        // bank test depend on that.
        b.perform([&] { EXPECT_TRUE(market->setCleared(true)); });
        // Saving is required: run() reads the book through a context of its own.
        EXPECT_TRUE(b.save());
    }

    // Tags every line item of the line item's transaction but the account's own.
    void tag(const ORVCAccountingLineItemRef& own, const QList<std::shared_ptr<ORVCAccountingTag>>& tags)
    {
        // The tags go on the category side of the transaction. The account's own line, passed in
        // as `own`, stays untagged.
        book.perform([&] {
            QList<orv::ManagedObjectRef> refs;
            for (const auto& one : tags)
                refs.append(one);
            for (const auto& line : own->transaction()->lineItems()) {
                if (line != own) {
                    EXPECT_TRUE(line->setTags(refs));
                }
            }
        });
    }

    // A monthly schedule posting the template into the account from the day, in reminders or not.
    void schedule(const ORVCAccountingAccountBaseRef& account, const ORVCAccountingAccountBaseRef& other, const char* amount,
                  const orv::Date& start, const QString& title, bool inReminders)
    {
        // A failing ASSERT leaves only this lambda, not schedule() itself, so the save below is
        // still attempted after a failure.
        book.perform([&] {
            orv::Error error;
            const auto extension = templateContextExtension(*book.context);
            ASSERT_TRUE(extension);
            ORVCAccountingScheduleVersions versions(*extension);
            const auto set = versions.insertNewRecurringTransaction(book.usdID, start, &error);
            ASSERT_TRUE(set) << error.debugDescription().toStdString();
            // The account is set before the template is edited, so the lines the template gains
            // are those of a transaction in this account.
            ASSERT_TRUE(set->setAccount(std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account), &error));
            const auto made = set->transactionTemplate();
            ASSERT_TRUE(made);
            ASSERT_TRUE(made->setTitle(title, &error));
            // Editing the template gave it its balancing line: that line books to the other account.
            const auto lines = made->orderedLineItems();
            // Uses the balancing line when there is one and inserts a line only when there is
            // none, so the template does not end up with two.
            const auto line = lines.isEmpty() ? made->insertNewLineItemTemplate() : lines.first();
            ASSERT_TRUE(line && line->setAccountID(other->uniqueID(), &error));
            // The line takes the opposite sign of the template's amount: -100 leaving the account
            // is +100 on the other side. Both are set so that the template balances.
            ASSERT_TRUE(line->setTransactionAmount(reporttest::dec(amount).negated(), &error));
            ASSERT_TRUE(made->setAmount(reporttest::dec(amount), &error));
            ASSERT_TRUE(set->recurringTransaction()->setIncludeInReminders(inReminders, &error));
            // Confirms that setting the amount has not added another balancing line. A second line
            // would book part of the amount elsewhere.
            ASSERT_EQ(made->orderedLineItems().size(), 1);
            // The edited set takes effect through this commit; the save after it then makes the
            // schedule visible to the context of a run.
            ASSERT_TRUE(versions.commitSchedules(set, &error)) << error.debugDescription().toStdString();
        });
        EXPECT_TRUE(book.save());
    }

    // Clock and context must be in place before start(). The clock makes "today" the given date,
    // and the new private-queue context sees only what was saved, so a test has to save its
    // changes first. The result is read right after start() returns: true for a run that went to
    // its end, false for a cancelled one.
    template <class Operation>
    QVariant run(const std::shared_ptr<Operation>& operation, const orv::Date& now)
    {
        operation->setClock([now] { return now; });
        operation->setParentContext(
            book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
        operation->start();
        return operation->operationResult();
    }

    // Reminders are listed up to 13 January 2027, about a month after the pinned clock. The date
    // of 1 January 2026 lets category spending reach back to the purchase in March. Without
    // `excluded`, no category is left out.
    std::shared_ptr<ORVPrimaryAccountBankSummaryAspectOperation> bank(const QString& accountID,
                                                                      const std::shared_ptr<CashSummaryRecorder>& recorder,
                                                                      std::optional<QSet<QString>> excluded = std::nullopt)
    {
        return std::make_shared<ORVPrimaryAccountBankSummaryAspectOperation>(accountID, cashSummaryLocal(2027, 1, 13, 0),
                                                                             std::move(excluded), cashSummaryLocal(2026, 1, 1, 0),
                                                                             cashSummaryLocal(2026, 11, 1, 0), recorder);
    }
};

// Lies after all the November bookings and before the schedules' dates and the spend later in
// December. The tests rely on this to tell past from future amounts.
const orv::Date cashSummaryNow = cashSummaryLocal(2026, 12, 12);

// 24 dates are the edges of 23 bars, each bar running from one date to the next. The last edge is
// the first start of a month that is not before now: on 12 December that is 1 January, but at
// midnight on 1 December it is that very moment, so November is the last bar.
TEST(CashSummaryOperationTests, MonthDatesRunFromTwentyTwoMonthsBackToTheNextMonth)
{
    struct Case {
        const char* name;
        orv::Date now;
        const char* first;
        const char* lastBarStart;
        const char* last;
    };
    const Case cases[] = {
        {"12 December 2026", cashSummaryLocal(2026, 12, 12), "2025-02-01", "2026-12-01", "2027-01-01"},
        {"midnight starting December", cashSummaryLocal(2026, 12, 1, 0), "2025-01-01", "2026-11-01", "2026-12-01"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // The account is empty and there is no consumer: the dates depend on the clock and the
        // calendar alone, and the operation is never started.
        ORVPrimaryAccountBankSummaryAspectOperation operation(QString(), item.now, std::nullopt, item.now, item.now, {});
        operation.setClock([&] { return item.now; });
        const QList<orv::Date> dates = operation.monthDates(orv::Calendar());
        ASSERT_EQ(dates.size(), 24) << "23 bars";
        EXPECT_EQ(cashSummaryDay(dates.first()), QString::fromLatin1(item.first));
        // Index 22 starts the last bar and index 23 ends it.
        EXPECT_EQ(cashSummaryDay(dates.at(22)), QString::fromLatin1(item.lastBarStart));
        EXPECT_EQ(cashSummaryDay(dates.last()), QString::fromLatin1(item.last));
    }
}

// One run over the whole book, checked message by message. The two schedules differ in whether
// they belong to the reminders, and Fun is passed as an excluded category.
TEST(CashSummaryOperationTests, BankRunSendsBarsTotalsRemindersAndSpendingInOrder)
{
    CashSummaryBook fixture;
    auto& b = fixture.book;
    fixture.schedule(b.checking, b.savings, "-100", cashSummaryLocal(2026, 12, 15, 0), QStringLiteral("Save"), true);
    fixture.schedule(b.checking, b.groceries, "-50", cashSummaryLocal(2026, 11, 15, 0), QStringLiteral("Box"), false);
    // A balance adjustment after today: in the balances, out of the uncleared and future totals.
    const auto adjustment = b.book(b.checking, b.groceries, "5", cashSummaryLocal(2026, 12, 28), QStringLiteral("Adjustment"));
    b.perform([&] { EXPECT_TRUE(adjustment->transaction()->setAdjustment(true)); });
    EXPECT_TRUE(b.save());
    const auto recorder = std::make_shared<CashSummaryRecorder>();
    // Excluding Fun removes the 25 of Cinema from the category messages and also from the sum of
    // the Trip tag, though it stays in every balance.
    EXPECT_EQ(fixture.run(fixture.bank(b.checkingID, recorder, QSet<QString>{fixture.funID}), cashSummaryNow), QVariant(true));

    // Order: 23 bars, the totals, the reminders, the spending, the end.
    QStringList kinds = recorder->kinds();
    // Keeps the first occurrence of each kind, so this compares the order in which the kinds first
    // appear.
    kinds.removeDuplicates();
    EXPECT_EQ(kinds, (QStringList{"bar", "totals", "reminder", "category", "tag", "finish"}));
    EXPECT_EQ(recorder->matching(QStringLiteral("bar")).size(), 23);
    ASSERT_GE(recorder->log().size(), 1) << "every call, the finish last";
    EXPECT_EQ(recorder->log().last(), QStringLiteral("finish YES"));

    // March's bar holds the balance at 1 April; the current month's is today's; no goal.
    ASSERT_EQ(recorder->bars.size(), 23);
    // Index 13 is 13 months after February 2025, so March 2026: -150 + 1000 = 850.
    EXPECT_EQ(recorder->bars.at(13).balance, reporttest::dec("850"));
    EXPECT_EQ(cashSummaryDay(recorder->bars.at(13).startDate), QStringLiteral("2026-03-01"));
    // 755 at today's date, less 30 on the 20th, plus 5 of the adjustment on the 28th = 730.
    EXPECT_EQ(recorder->bars.last().balance, reporttest::dec("730"))
        << "the December bar ends on 1 January, after the spend of the 20th and the adjustment";
    EXPECT_FALSE(recorder->bars.first().goalReserve);

    ASSERT_TRUE(recorder->totals);
    const auto& totals = *recorder->totals;
    EXPECT_EQ(totals.finalBalance, reporttest::dec("730"));
    // Stops at the pinned clock, so neither the spend of the 20th nor the adjustment of the 28th
    // is included.
    EXPECT_EQ(totals.todaysBalance, reporttest::dec("755"));
    // 1000 - 40 - 20 - 10 - 25 - 30 = 875, from six line items. Market is cleared and stays out.
    EXPECT_EQ(cashSummaryText(totals.unclearedBalance), QStringLiteral("875")) << "the adjustment is not uncleared";
    EXPECT_EQ(totals.numberOfUnclearedLineItems, 6u);
    // What remains of the final balance: 730 - 875 = -145, which is Market's -150 and the
    // adjustment's +5.
    EXPECT_EQ(cashSummaryText(totals.clearedBalance), QStringLiteral("-145"));
    EXPECT_EQ(cashSummaryText(totals.futureTransactionAmount), QStringLiteral("-30")) << "nor a future transaction";
    // Without a goal the totals carry a plain zero, while the bars above carry no reserve at all.
    EXPECT_EQ(totals.goalReserve, reporttest::dec("0"));

    // The overdue event of the schedule kept out of reminders is skipped, its next one listed;
    // a transfer out of checking is an expense at its own sign.
    QStringList reminders = recorder->matching(QStringLiteral("reminder"));
    // Sorted because the test makes no promise about the order of reminders that fall on the same
    // day.
    reminders.sort();
    EXPECT_EQ(reminders, (QStringList{"reminder Box 2026-12-15 -50 0", "reminder Save 2026-12-15 -100 0"}));
    // The excluded category sends nothing and its tagged spend is not in the tag sums; the
    // uncategorised spend counts for its tag only; a two-tag line item counts for both.
    EXPECT_EQ(recorder->matching(QStringLiteral("category")), (QStringList{"category Groceries 200"}));
    double trip = 0;
    double work = 0;
    // A tag may arrive in several messages, so its amounts are added up here: Trip gets 40 + 20 +
    // 10 = 70, Work the 10 it shares with Trip.
    for (const QString& call : recorder->matching(QStringLiteral("tag"))) {
        const QStringList parts = call.split(QLatin1Char(' '));
        (parts.at(1) == QStringLiteral("Trip") ? trip : work) += parts.at(2).toDouble();
    }
    EXPECT_EQ(trip, 70);
    EXPECT_EQ(work, 10);
}

// The schedule posts -100 into checking with savings on its other side. Seen from savings the same
// event must read +100, and its type changes from 0 to 1 because the amount now comes in.
TEST(CashSummaryOperationTests, ATransferFoundThroughItsSplitIsNegatedAndTypedBySign)
{
    CashSummaryBook fixture;
    auto& b = fixture.book;
    fixture.schedule(b.checking, b.savings, "-100", cashSummaryLocal(2026, 12, 15, 0), QStringLiteral("Save"), true);
    const auto recorder = std::make_shared<CashSummaryRecorder>();
    EXPECT_EQ(fixture.run(fixture.bank(b.savingsID, recorder), cashSummaryNow), QVariant(true));
    EXPECT_EQ(recorder->matching(QStringLiteral("reminder")), (QStringList{"reminder Save 2026-12-15 100 1"}));
}

// The expected reserves come from the goal itself, asked for the end dates of the recorded bars,
// and not from figures written out here. The test thus checks that the operation asks for the
// right dates and passes the answers on unchanged.
TEST(CashSummaryOperationTests, GoalReservesArePlannedSumsAndTheCurrentOneIsZeroWithoutPlans)
{
    CashSummaryBook fixture;
    auto& b = fixture.book;
    // Declared outside perform(), as it is filled in there and compared afterwards.
    QList<std::optional<orv::Decimal>> planned;
    b.perform([&] {
        const auto goals = goalContextExtension(*b.context);
        ASSERT_TRUE(goals);
        ORVFAmortizationPlanSegment segment;
        segment.setCurrentPrincipal(reporttest::dec("400"));
        segment.setContribution(reporttest::dec("0"));
        segment.setContributionFrequncy(ORVFDateRecurrencePeriod(orv::CalendarUnitMonth, 1));
        orv::Error error;
        const auto goal = goals->insertNewGoalWithName(
            QStringLiteral("Trip"), false, ORVFAmortizationPlan::initWithStartDate(cashSummaryLocal(2024, 1, 1, 0), segment, std::nullopt),
            {b.checking}, {}, QString(), &error);
        ASSERT_TRUE(goal) << error.debugDescription().toStdString();
    });
    // The goal must be saved before the run, which would otherwise find an account without one.
    EXPECT_TRUE(b.save());
    const auto recorder = std::make_shared<CashSummaryRecorder>();
    EXPECT_EQ(fixture.run(fixture.bank(b.checkingID, recorder), cashSummaryNow), QVariant(true));
    b.perform([&] {
        const auto goal = goalContextExtension(*b.context)->orderedGoalsForAccount(b.checking).value(0);
        ASSERT_TRUE(goal);
        QList<orv::Date> ends;
        // The reserve is compared at the end of each bar, the same moment at which the bar's
        // balance is taken.
        for (const auto& bar : recorder->bars)
            ends.append(bar.endDate);
        // If the goal gives no answer, the list stays empty and the size check below fails, before
        // anything is compared.
        planned = goal->plannedBalancesForAccount(b.checking, ends).value_or(QList<std::optional<orv::Decimal>>());
    });
    ASSERT_EQ(recorder->bars.size(), 23);
    ASSERT_EQ(planned.size(), 23);
    // Compared as text, so that a month without a planned amount, "nil", has to match a bar
    // without a reserve.
    for (qsizetype index = 0; index < planned.size(); ++index)
        EXPECT_EQ(cashSummaryText(recorder->bars.at(index).goalReserve), cashSummaryText(planned.at(index))) << index;
    EXPECT_TRUE(planned.last()) << "the plan covers the current month";
    ASSERT_TRUE(recorder->totals);
    // The totals repeat the reserve of the last bar, the current month.
    EXPECT_EQ(recorder->totals->goalReserve, *planned.last());
}

// Each round cancels at the first message of one kind and checks what still comes after it.
// Whatever the point, the totals are sent once, the last message is "finish NO" and the result is
// false.
TEST(CashSummaryOperationTests, CancellationAtEachCheckEndsWithFinishNo)
{
    for (const char* at : {"bar", "totals", "reminder", "category", "tag"}) {
        SCOPED_TRACE(at);
        // A fresh book for each round keeps one cancelled run from influencing the next.
        CashSummaryBook fixture;
        auto& b = fixture.book;
        // Two events due before the cut-off: 20 November (overdue) and 20 December.
        fixture.schedule(b.checking, b.groceries, "-50", cashSummaryLocal(2026, 11, 20, 0), QStringLiteral("Box"), true);
        const auto recorder = std::make_shared<CashSummaryRecorder>();
        recorder->cancelAt = QString::fromLatin1(at);
        EXPECT_EQ(fixture.run(fixture.bank(b.checkingID, recorder), cashSummaryNow), QVariant(false));
        ASSERT_GE(recorder->log().size(), 1) << "every call, the finish last";
        EXPECT_EQ(recorder->log().last(), QStringLiteral("finish NO"));
        EXPECT_EQ(recorder->matching(QStringLiteral("totals")).size(), 1) << "the totals are sent even after a cancelled bar";
        const QString kind = QString::fromLatin1(at);
        // Only a cancellation at a bar cuts the bars short: the first one is logged and the other
        // 22 are not sent.
        if (kind == QStringLiteral("bar")) {
            EXPECT_EQ(recorder->matching(QStringLiteral("bar")).size(), 1);
        }
        // At these three kinds the run is already cancelled during the reminders, so only one of
        // the two events is sent. At a category or tag message, both reminders have gone out
        // before.
        const bool beforeSpending = kind == QStringLiteral("bar") || kind == QStringLiteral("totals") || kind == QStringLiteral("reminder");
        EXPECT_EQ(recorder->matching(QStringLiteral("reminder")).size(), beforeSpending ? 1 : 2)
            << "a cancelled run stops after the reminder it is on";
        if (beforeSpending) {
            EXPECT_TRUE(recorder->matching(QStringLiteral("category")).isEmpty()) << "no spending after a cancellation";
        }
    }
}

// A missing account is not a failure: the result is true and the only message is the end, without
// bars or totals.
TEST(CashSummaryOperationTests, AnAccountThatIsGoneFinishesAtOnce)
{
    CashSummaryBook fixture;
    const auto recorder = std::make_shared<CashSummaryRecorder>();
    EXPECT_EQ(fixture.run(fixture.bank(QStringLiteral("no-such-account"), recorder), cashSummaryNow), QVariant(true));
    EXPECT_EQ(recorder->log(), (QStringList{"finish YES"}));
}

// The test drops its reference before the start, so the operation has to cope with a consumer that
// no longer exists. It must still run to its end and report true.
TEST(CashSummaryOperationTests, AConsumerThatIsGoneHearsNothing)
{
    CashSummaryBook fixture;
    auto recorder = std::make_shared<CashSummaryRecorder>();
    const auto operation = fixture.bank(fixture.book.checkingID, recorder);
    recorder.reset();
    EXPECT_EQ(fixture.run(operation, cashSummaryNow), QVariant(true));
}

// The opening balance takes part together with the running ones. High is the numerically smallest,
// low the largest: -500, -1200 and -300 give -1200 and -300. With no bookings in the month both
// equal the opening balance, and for a card paid down from -1000 the high is the opening balance
// itself.
TEST(CashSummaryOperationTests, CardMonthsRangeFromTheHighestToTheLowestDebt)
{
    struct Case {
        const char* name;
        const char* opening;
        QList<const char*> running;
        const char* high;
        const char* low;
    };
    const Case cases[] = {
        {"a month with a peak", "-500", {"-1200", "-300"}, "-1200", "-300"},
        {"a quiet month", "-500", {}, "-500", "-500"},
        {"paid down", "-1000", {"-200"}, "-1000", "-200"},
        {"in credit", "100", {"100", "150"}, "100", "150"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        QList<orv::Decimal> running;
        for (const char* value : item.running)
            running.append(reporttest::dec(value));
        // Called on the class without an operation or a book, so the cases need nothing but
        // amounts.
        const auto [high, low] =
            ORVPrimaryAccountCreditCardSummaryAspectOperation::highAndLowBalance(reporttest::dec(item.opening), running);
        EXPECT_EQ(high, reporttest::dec(item.high));
        EXPECT_EQ(low, reporttest::dec(item.low));
    }
}

// The card runs through -500 from 2024, -1200 after 5 March 2026 and -300 after the payment of 900
// on 20 March. The first run has no data from a bank, the second one has.
TEST(CashSummaryOperationTests, CardRunOpensItsFirstBarAtTheBalanceByItsStartAndDerivesTheCreditLeft)
{
    CashSummaryBook fixture;
    auto& b = fixture.book;
    // Before the first bar (January 2025 and earlier) the card owes 500; in March 2026 it peaks.
    b.book(fixture.card, b.groceries, "-500", cashSummaryLocal(2024, 12, 5), QStringLiteral("Old"));
    // The purchase takes the balance to -1200, and the payment that follows takes it to -300. As
    // the month opens at -500, neither end of March's range is its opening balance.
    b.book(fixture.card, b.groceries, "-700", cashSummaryLocal(2026, 3, 5), QStringLiteral("Sofa"));
    b.book(fixture.card, {b.checking}, {"900"}, cashSummaryLocal(2026, 3, 20), QStringLiteral("Payment"), b.transfer);
    b.perform([&] {
        const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(fixture.card);
        // The limit is stored as the account's threshold balance, with the negative sign of a
        // debt.
        ASSERT_TRUE(account && account->setThresholdBalance(reporttest::dec("-5000")));
    });
    EXPECT_TRUE(b.save());
    const auto recorder = std::make_shared<CashSummaryRecorder>();
    const auto operation = std::make_shared<ORVPrimaryAccountCreditCardSummaryAspectOperation>(
        fixture.cardID, cashSummaryLocal(2027, 1, 13, 0), std::nullopt, cashSummaryLocal(2026, 1, 1, 0), cashSummaryLocal(2026, 11, 1, 0),
        recorder);
    EXPECT_EQ(fixture.run(operation, cashSummaryNow), QVariant(true));
    ASSERT_EQ(recorder->cardBars.size(), 23);
    // The booking of December 2024 lies before the first bar, which starts in February 2025. It
    // must count in the opening balance; otherwise this bar would be at zero.
    EXPECT_EQ(recorder->cardBars.first().highBalance, reporttest::dec("-500")) << "the first bar opens at the balance by its start";
    EXPECT_EQ(recorder->cardBars.first().lowBalance, reporttest::dec("-500"));
    const auto& march = recorder->cardBars.at(13);
    EXPECT_EQ(march.highBalance, reporttest::dec("-1200"));
    EXPECT_EQ(march.lowBalance, reporttest::dec("-300"));
    EXPECT_EQ(recorder->cardBars.at(14).highBalance, reporttest::dec("-300")) << "April opens where March closed";

    ASSERT_TRUE(recorder->cardTotals);
    EXPECT_EQ(recorder->cardTotals->balances.finalBalance, reporttest::dec("-300"));
    EXPECT_EQ(cashSummaryText(recorder->cardTotals->creditLimit), QStringLiteral("-5000"));
    EXPECT_EQ(cashSummaryText(recorder->cardTotals->balances.thresholdBalance), QStringLiteral("-5000"))
        << "the limit is the threshold shown";
    // -300 - (-5000) = 4700: the limit less what is owed.
    EXPECT_EQ(cashSummaryText(recorder->cardTotals->availableCredit), QStringLiteral("4700"));
    // Both stay empty without a report from the bank, so the view can tell "unknown" from a
    // payment of zero.
    EXPECT_FALSE(recorder->cardTotals->nextPaymentDate) << "nothing was reported by a bank";
    EXPECT_FALSE(recorder->cardTotals->minimumPaymentAmount);

    // What the bank last reported and the card's rate reach the totals.
    b.perform([&] {
        orv::Error error;
        const auto online =
            ORVCAccountingImportBankServiceAccountInfo::insertNewImportBankServiceInfo(fixture.cardID, 1, 1, 1, QString(), b.moc(), &error);
        ASSERT_TRUE(online) << error.debugDescription().toStdString();
        EXPECT_TRUE(online->setNextPaymentMinimum(reporttest::dec("35")));
        EXPECT_TRUE(online->setNextPaymentDate(cashSummaryLocal(2027, 1, 5)));
        EXPECT_TRUE(std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(fixture.card)->setInterestRate(reporttest::dec("0.199")));
    });
    EXPECT_TRUE(b.save());
    // A new recorder and a new operation: the first recorder still holds the earlier messages, and
    // the new one sees the book as saved just above.
    const auto reported = std::make_shared<CashSummaryRecorder>();
    EXPECT_EQ(fixture.run(std::make_shared<ORVPrimaryAccountCreditCardSummaryAspectOperation>(
                              fixture.cardID, cashSummaryLocal(2027, 1, 13, 0), std::nullopt, cashSummaryLocal(2026, 1, 1, 0),
                              cashSummaryLocal(2026, 11, 1, 0), reported),
                          cashSummaryNow),
              QVariant(true));
    ASSERT_TRUE(reported->cardTotals);
    // Compares the exact moment, noon of 5 January, so the date must come through the save and the
    // run without being cut to a day.
    EXPECT_EQ(reported->cardTotals->nextPaymentDate, std::optional<orv::Date>(cashSummaryLocal(2027, 1, 5)));
    EXPECT_EQ(cashSummaryText(reported->cardTotals->minimumPaymentAmount), QStringLiteral("35"));
    EXPECT_EQ(cashSummaryText(reported->cardTotals->interestRate), QStringLiteral("0.199"));
}

} // namespace
