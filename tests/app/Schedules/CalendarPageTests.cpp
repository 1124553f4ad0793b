// The calendar of a small book, now pinned to Monday 15 June 2026 12:00 in New York (en_US):
// Everyday Checking and Rainy Day Savings in dollars; "Payday" +1,000.00 into checking on 1 June,
// "Grocer" -40.00 on 3 June, "To savings" 200.00 checking -> savings on 5 June, "Grocer" -10.00
// at exactly 10 June 00:00, and "Rent" -1,200.00 monthly on the 1st from checking, in the
// reminders and unprocessed since 1 May. The calculation's calls, the page in a window on the
// document's engine (titles, paging, opening a line item, printing) and its pictures.
#include "Schedules/Controllers/Calendar/ORVCalendarSummaryViewController.h"
#include "Schedules/ORVSchedulesModule.h"
#include "Schedules/Presenters/Calendar/ORVCalendarViewSummaryOperation.h"
#include "Schedules/Presenters/Calendar/ORVPersistedCalendarSettings.h"
#include "app/Reports/ChartTestPictures.h"
#include "app/Reports/ReportTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVPersistedReportSettings.h"

#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingStoredSettings.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingWindow.h"
#include "ImportExport/Public/ORVCheckPrintingController.h"
#include "Schedules/Presenters/Calendar/ORVCalendarReminderActions.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace {

using reporttest::dec;

// The same IANA name goes to ICU in CalendarPagePins and to Qt in the date helpers below, so both
// libraries place midnight at the same instant.
const char* const calendarPageZone = "America/New_York";

// Builds the instant from New York wall-clock time with the zone given explicitly, so it needs no
// pins and does not depend on the machine's zone. In June New York is four hours behind UTC:
// calendarPageDay(6, 10) is 04:00 UTC on 10 June. The hour comes before the year in the argument
// list, because the year seldom differs from 2026.
orv::Date calendarPageDay(int month, int day, int hour = 0, int year = 2026)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone(calendarPageZone)));
}

// Initialised before any test runs and so before any CalendarPagePins exists, which works because
// calendarPageDay names its zone. It is handed out through setClock, so that neither the
// calculation nor the page depends on the day the suite is run.
const orv::Date calendarPageNow = calendarPageDay(6, 15, 12);

// Converts back to New York before taking the date. In UTC, 21:00 in New York on 5 June is already
// 6 June, and the recorder would file the call under the wrong key.
QString calendarPageDayText(const orv::Date& date)
{
    return date.toQDateTime().toTimeZone(QTimeZone(calendarPageZone)).date().toString(QStringLiteral("d MMM"));
}

// The time zone and locale of New York for the test's life (the documents' calendars and the
// currency formats follow them).
class CalendarPagePins {
public:
    // The previous ICU zone, ICU locale and Qt locale are all captured while the members are
    // initialised, before the body changes any of them. m_savedLocale has no initialiser because a
    // default-constructed QLocale is already the current default.
    explicit CalendarPagePins(const char* locale = "en_US") : m_zone(icu::TimeZone::createDefault()), m_locale(icu::Locale::getDefault())
    {
        // adoptDefault takes ownership of the zone it is given, so nothing here deletes it.
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(calendarPageZone));
        // ICU functions do nothing when they are handed a status that already holds a failure, so
        // it has to start as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(locale), status);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    }
    ~CalendarPagePins()
    {
        // release() gives the saved zone to ICU, which owns its default from then on. Keeping it
        // in the unique_ptr as well would delete it twice.
        icu::TimeZone::adoptDefault(m_zone.release());
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_locale, status);
        QLocale::setDefault(m_savedLocale);
    }

private:
    // Held by pointer because createDefault returns a new zone that the caller owns. It is empty
    // once the destructor has handed it back.
    std::unique_ptr<icu::TimeZone> m_zone;
    icu::Locale m_locale;
    QLocale m_savedLocale;
};

// The book of the calendar.
struct CalendarBook {
    // Stands first so that zone and locale are set before the book is built and restored only
    // after the book is destroyed. Moved below it, the book would be created under the machine's
    // own defaults.
    CalendarPagePins pins;
    reporttest::Book book;
    // The expense category on the other side of the monthly schedule, made here and kept so that
    // schedule() can take its ID.
    ORVCAccountingAccountBaseRef rent;
    // Identifies the -40.00 line of 3 June, which the click test expects to find selected in the
    // register.
    QString grocerLineItemID;

    // Builds the figures the tests count with. Checking gets +1000, -40, -200 and -10, savings
    // gets +200, and Rent takes 1200 on each due day. Changing an amount or a date here changes
    // the expected totals throughout the tests.
    CalendarBook()
    {
        book.perform([&] {
            orv::Error error;
            EXPECT_TRUE(book.checking->setName(QStringLiteral("Everyday Checking"), &error));
            EXPECT_TRUE(book.savings->setName(QStringLiteral("Rainy Day Savings"), &error));
            rent = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Rent"),
                                                                      false, nullptr, QString(), book.moc(), &error);
            EXPECT_TRUE(rent) << error.debugDescription().toStdString();
        });
        book.book(book.checking, book.salary, "1000", calendarPageDay(6, 1, 9), QStringLiteral("Payday"));
        const auto grocer = book.book(book.checking, book.groceries, "-40", calendarPageDay(6, 3, 9), QStringLiteral("Grocer"));
        // The ID is read inside perform, like the other uses of the book's model objects in this
        // fixture, and copied out as a plain string that can be used anywhere.
        book.perform([&] { grocerLineItemID = grocer->uniqueID(); });
        // The amount is signed as the first account sees it: -200 leaves checking and the same 200
        // arrives in savings, so the sum over both accounts does not move.
        book.book(book.checking, book.savings, "-200", calendarPageDay(6, 5, 9), QStringLiteral("To savings"));
        // Dated at the very first instant of the day. A range test that is wrong at its edge would
        // put it on 9 June or count it on both days. The expected figures place it on 10 June
        // alone, where the total goes from -1440 to -1450.
        book.book(book.checking, book.groceries, "-10", calendarPageDay(6, 10), QStringLiteral("Grocer"));
        // Starts a month before June's grid on purpose: the occurrence of 1 May is overdue, so the
        // first day of the grid already stands at -1200 although nothing has been posted.
        schedule(book.checking, rent, "-1200", calendarPageDay(5, 1), QStringLiteral("Rent"), book.usd);
        // The calculation and the page work through the document's engine and not through this
        // book's context, so the changes are saved before either is started.
        EXPECT_TRUE(book.save());
    }

    // A monthly schedule from the account to the other (amount as the account sees it), first due
    // on the date, in the reminders.
    void schedule(const ORVCAccountingAccountBaseRef& account, const ORVCAccountingAccountBaseRef& other, const char* amount,
                  const orv::Date& start, const QString& title, const ORVCAccountingCurrencyRef& currency)
    {
        // An ASSERT inside this block returns from the lambda alone. The test is marked as failed,
        // but schedule() and its caller carry on.
        book.perform([&] {
            orv::Error error;
            const auto extension = templateContextExtension(*book.context);
            ASSERT_TRUE(extension);
            ORVCAccountingScheduleVersions versions(*extension);
            const auto set = versions.insertNewRecurringTransaction(currency->uniqueId(), start, &error);
            ASSERT_TRUE(set) << error.debugDescription().toStdString();
            // The base reference is narrowed because the schedule is set on a primary account. For
            // a category such as Rent the cast would give null.
            ASSERT_TRUE(set->setAccount(std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account), &error));
            const auto made = set->transactionTemplate();
            ASSERT_TRUE(made);
            ASSERT_TRUE(made->setTitle(title, &error));
            const auto lines = made->orderedLineItems();
            // A new template may come with a line already. Reusing it keeps the template at one
            // line, where adding another would leave an extra line that names no account.
            const auto line = lines.isEmpty() ? made->insertNewLineItemTemplate() : lines.first();
            ASSERT_TRUE(line && line->setAccountID(other->uniqueID(), &error));
            // The line belongs to the other account and so carries the opposite sign: for Rent the
            // template's amount is -1200 and the line's is +1200, which balances to zero.
            ASSERT_TRUE(line->setTransactionAmount(dec(amount).negated(), &error));
            ASSERT_TRUE(made->setAmount(dec(amount), &error));
            // This flag puts the occurrences among the reminders. It shows up as the recorder's "
            // reminder" suffix, and the popover tests need it to have rows to act on.
            ASSERT_TRUE(set->recurringTransaction()->setIncludeInReminders(true, &error));
            // Committed last, once account, title, line, amount and reminder flag are all in
            // place.
            ASSERT_TRUE(versions.commitSchedules(set, &error)) << error.debugDescription().toStdString();
        });
    }
};

// What a run told its consumer, one line a call.
class CalendarPageRecorder : public ORVCalendarViewSummaryOperationConsumer {
public:
    // Runs once, at the first transaction of any kind, on whichever thread delivers that
    // transaction. Set it before the run is queued.
    std::function<void(ORVCalendarViewSummaryOperation*)> onFirstTransaction;
    QStringList calls;
    QMap<QString, QStringList> summariesByDay;
    QMap<QString, QString> totalsByDay;
    // Guards the call list and both maps, which are filled from the calculation queue. The mutex
    // is not recursive and note() locks it, so a method must not hold it while calling note().
    std::mutex mutex;

    void calendarViewSummaryOperationWillBeginProcessing(ORVCalendarViewSummaryOperation*) override { note(QStringLiteral("begin")); }
    // A change without a fraction is written "none". In this book the weekly entry reads, for
    // example, "investment 6 Jun 0 none".
    void investmentValueChange(ORVCalendarViewSummaryOperation*, const orv::Decimal& change, const std::optional<orv::Decimal>& fraction,
                               const orv::Date& date) override
    {
        note(QStringLiteral("investment %1 %2 %3")
                 .arg(calendarPageDayText(date), change.toString(), fraction ? fraction->toString() : QStringLiteral("none")));
    }
    // Keeps an unavailable total apart from a total of zero: the first is stored as "none: " with
    // its reason, the second as "0".
    void totalBalance(ORVCalendarViewSummaryOperation*, const ORVCalendarTotal& total, const orv::Date& date) override
    {
        const QString text = total.amount ? total.amount->toString() : QStringLiteral("none: ") + total.unavailableReason();
        // Called before the lock below is taken, because note() locks the same mutex.
        note(QStringLiteral("total"));
        const std::lock_guard lock(mutex);
        totalsByDay.insert(calendarPageDayText(date), text);
    }
    void processSecurityTransaction(ORVCalendarViewSummaryOperation* operation,
                                    const ORVCalendarViewSummarySecurityTransaction& item) override
    {
        summary(operation, item.forDate, item.securityName + QLatin1Char(' ') + amounts(item.positiveAmount, item.negativeAmount));
    }
    // Written as title, other side and the two amounts, as in "Grocer (Groceries) 0/-40". Positive
    // and negative parts stay separate, so a transfer between two counted accounts shows both:
    // 200/-200.
    void processLineItem(ORVCalendarViewSummaryOperation* operation, const ORVCalendarViewSummaryLineItem& item) override
    {
        summary(operation, item.forDate,
                QStringLiteral("%1 (%2) %3").arg(item.title, item.categoryDescription, amounts(item.positiveAmount, item.negativeAmount)));
    }
    // Has the form of a posted line plus " reminder" when the schedule is in the reminders, so a
    // test can tell the two kinds apart in one list.
    void processRecurringTransaction(ORVCalendarViewSummaryOperation* operation,
                                     const ORVCalendarViewSummaryRecurringTransaction& item) override
    {
        summary(operation, item.forDate,
                QStringLiteral("%1 (%2) %3%4")
                    .arg(item.title, item.categoryDescription, amounts(item.positiveAmount, item.negativeAmount),
                         item.includeInReminders ? QStringLiteral(" reminder") : QString()));
    }
    void didFinishProcessingTransactions(ORVCalendarViewSummaryOperation*, bool finished) override
    {
        note(QStringLiteral("transactions %1").arg(finished ? "YES" : "NO"));
    }
    void didFinishProcessingDataFrom(ORVCalendarViewSummaryOperation*, const orv::Date&, const orv::Date&) override
    {
        note(QStringLiteral("day"));
    }
    void didFinishProcessing(ORVCalendarViewSummaryOperation*, bool finished) override
    {
        note(QStringLiteral("finished %1").arg(finished ? "YES" : "NO"));
    }

private:
    // "0" means there is nothing on that side, while "none" means the amount could not be given at
    // all, as for a euro schedule without an exchange rate (none/none).
    static QString amounts(const std::optional<orv::Decimal>& positive, const std::optional<orv::Decimal>& negative)
    {
        const auto text = [](const std::optional<orv::Decimal>& amount) { return amount ? amount->toString() : QStringLiteral("none"); };
        return text(positive) + QLatin1Char('/') + text(negative);
    }
    // Takes the lock itself, so callers must not hold it. Because equal neighbours collapse, the
    // six transactions of June's grid leave one "transaction", whereas the alternating "total" and
    // "day" stay visible for each of the 35 days.
    void note(const QString& call)
    {
        const std::lock_guard lock(mutex);
        // Runs of the same call are kept once: the order of the kinds is what is checked.
        if (calls.isEmpty() || calls.last() != call)
            calls.append(call);
    }
    void summary(ORVCalendarViewSummaryOperation* operation, const orv::Date& date, const QString& text)
    {
        note(QStringLiteral("transaction"));
        {
            // The lock ends with this block, before the callback below runs. A callback that
            // caused another recorder call on the same thread would otherwise deadlock.
            const std::lock_guard lock(mutex);
            summariesByDay[calendarPageDayText(date)].append(text);
        }
        // The callback is cleared after it has run, which is what makes it fire for the first
        // transaction only.
        if (onFirstTransaction) {
            onFirstTransaction(operation);
            onFirstTransaction = nullptr;
        }
    }
};

// Runs the calculation of June's grid (31 May to 4 July) over the accounts on the book's engine.
QVariant calendarPageRun(CalendarBook& fixture, const std::shared_ptr<CalendarPageRecorder>& recorder,
                         const std::optional<QStringList>& accountIDs = std::nullopt)
{
    // The end is the midnight after the last day: from 31 May to 5 July is 35 days, and 4 July is
    // the last one counted. Passing 4 July would drop a day.
    auto operation =
        std::make_shared<ORVCalendarViewSummaryOperation>(accountIDs, calendarPageDay(5, 31), calendarPageDay(7, 5), 1, fixture.book.usdID);
    // Consumer and clock are set before the operation is queued, since it may start as soon as the
    // queue has it and its first call, "begin", would be lost.
    operation->setConsumer(recorder);
    operation->setClock([] { return calendarPageNow; });
    const auto queue = fixture.book.document.accountingEngine()->makeNewCalculationQueue();
    queue->addOperation(operation);
    // Blocks until the run is over, so callers can read the recorder's lists and maps directly,
    // without taking its mutex.
    queue->waitUntilAllOperationsAreFinished();
    // The tests see 1 here after a complete run and 0 after a cancelled one.
    return operation->operationResult();
}

// Checks one full run in two ways: the exact order of the kinds of call, and then the transactions
// and totals of chosen days.
TEST(CalendarOperationTests, EveryDayOfTheGridGetsItsTransactionsAndItsProjectedTotal)
{
    CalendarBook fixture;
    const auto recorder = std::make_shared<CalendarPageRecorder>();
    EXPECT_EQ(calendarPageRun(fixture, recorder).toInt(), 1);
    // The transactions of every day first, then each day's investment change (Saturdays), total and end.
    QStringList expected{QStringLiteral("begin"), QStringLiteral("transaction"), QStringLiteral("transactions YES")};
    // Builds the expected order for 35 days from Sunday 31 May. The Saturdays are 6, 13, 20 and 27
    // June and 4 July, so five investment entries stand among the 35 pairs of "total" and "day".
    for (int index = 0; index < 35; ++index) {
        const QDate date = QDate(2026, 5, 31).addDays(index);
        if (date.dayOfWeek() == Qt::Saturday)
            expected.append(QStringLiteral("investment %1 0 none").arg(date.toString(QStringLiteral("d MMM"))));
        expected.append({QStringLiteral("total"), QStringLiteral("day")});
    }
    // A single end call follows the last day, separate from the "transactions YES" that closed the
    // first phase.
    expected.append(QStringLiteral("finished YES"));
    EXPECT_EQ(recorder->calls.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());
    struct Case {
        const char* day;
        QStringList summaries;
        const char* total;
    };
    // Each total carries on from the day before. 31 May holds the overdue rent, -1200. 1 June adds
    // 1000 and takes 1200, giving -1400; 3 June takes 40, giving -1440; the transfer of 5 June
    // changes nothing; 10 June gives -1450 and the July rent -2650. The bullet stands before the
    // name of an account, where a category has none.
    const Case cases[] = {
        {"31 May", {}, "-1200"},
        {"1 Jun", {"Payday (Salary) 1000/0", "Rent (Rent) 0/-1200 reminder"}, "-1400"},
        {"3 Jun", {"Grocer (Groceries) 0/-40"}, "-1440"},
        {"5 Jun", {"To savings (•Rainy Day Savings) 200/-200"}, "-1440"},
        {"10 Jun", {"Grocer (Groceries) 0/-10"}, "-1450"},
        {"1 Jul", {"Rent (Rent) 0/-1200 reminder"}, "-2650"},
        {"4 Jul", {}, "-2650"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        // A day without transactions has no entry in the map. value() then gives an empty list,
        // which equals the {} of 31 May and 4 July.
        EXPECT_EQ(recorder->summariesByDay.value(QString::fromUtf8(c.day)), c.summaries);
        EXPECT_EQ(recorder->totalsByDay.value(QString::fromUtf8(c.day)), QString::fromLatin1(c.total));
    }
    // The chosen days do not cover the whole grid; the count shows that each of the 35 days got a
    // total under a key of its own.
    EXPECT_EQ(recorder->totalsByDay.size(), 35);
}

// Tells apart the three forms of the account list: no list counts every account, a list counts its
// members, and an empty list counts none.
TEST(CalendarOperationTests, OnlyTheListedAccountsCount)
{
    CalendarBook fixture;
    const auto checkingOnly = std::make_shared<CalendarPageRecorder>();
    // With checking alone the transfer is no longer neutral. Up to 5 June: -1200 + 1000 - 1200 -
    // 40 - 200 = -1640, against -1440 when savings counts too.
    calendarPageRun(fixture, checkingOnly, QStringList{fixture.book.checkingID});
    // The receiving side is now 0, but the description still names the savings account although
    // that account is not counted.
    EXPECT_EQ(checkingOnly->summariesByDay.value(QStringLiteral("5 Jun")), QStringList{"To savings (•Rainy Day Savings) 0/-200"});
    EXPECT_EQ(checkingOnly->totalsByDay.value(QStringLiteral("5 Jun")), QStringLiteral("-1640"));

    const auto none = std::make_shared<CalendarPageRecorder>();
    // An empty QStringList is a value, unlike std::nullopt, so the run is asked for no accounts
    // and not for all of them.
    calendarPageRun(fixture, none, QStringList());
    EXPECT_TRUE(none->summariesByDay.isEmpty());
    // Days without accounts still get a total each. They come as "0" and not as unavailable.
    ASSERT_EQ(none->totalsByDay.size(), 35);
    for (const QString& total : none->totalsByDay)
        EXPECT_EQ(total, QStringLiteral("0"));
}

// Runs the same book twice, without and then with an exchange rate, so that the only difference
// between the two results is the conversion.
TEST(CalendarOperationTests, AForeignScheduleIsConvertedOrLeavesTheTotalsUnavailable)
{
    CalendarBook fixture;
    ORVCAccountingAccountBaseRef euroRent;
    fixture.book.perform([&] {
        orv::Error error;
        euroRent = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Euro rent"),
                                                                      false, nullptr, QString(), fixture.book.moc(), &error);
    });
    // Due monthly from 20 June, so a single occurrence falls in the grid; the next one, 20 July,
    // lies beyond its end.
    fixture.schedule(fixture.book.euros, euroRent, "-500", calendarPageDay(6, 20), QStringLiteral("Euro rent"), fixture.book.eur);
    ASSERT_TRUE(fixture.book.save());
    const auto unrated = std::make_shared<CalendarPageRecorder>();
    calendarPageRun(fixture, unrated);
    // The transaction is still listed on its day, only without amounts.
    EXPECT_EQ(unrated->summariesByDay.value(QStringLiteral("20 Jun")), QStringList{"Euro rent (Euro rent) none/none reminder"});
    // The day before is unaffected: the missing rate matters from the first amount that needs it.
    EXPECT_EQ(unrated->totalsByDay.value(QStringLiteral("19 Jun")), QStringLiteral("-1450"));
    EXPECT_EQ(unrated->totalsByDay.value(QStringLiteral("20 Jun")), QStringLiteral("none: No exchange rate from EUR to USD"));
    // Totals accumulate, so one amount that cannot be converted leaves the later days without a
    // total as well, down to the last day of the grid.
    EXPECT_EQ(unrated->totalsByDay.value(QStringLiteral("4 Jul")), QStringLiteral("none: No exchange rate from EUR to USD"));

    fixture.book.perform([&] {
        const auto rates = orvcExchangeRateContextExtension(*fixture.book.context);
        ASSERT_TRUE(rates);
        // One euro is 1.10 dollars, valid from 1 January and so before the due day. The 500 euros
        // become 550 dollars, and -1450 - 550 gives the -2000 expected below.
        ASSERT_TRUE(
            rates->setExchangeRate(dec("1.10"), fixture.book.eurID, fixture.book.usdID, std::nullopt, 0, true, calendarPageDay(1, 1)));
    });
    ASSERT_TRUE(fixture.book.save());
    // A fresh recorder for the second run, because summaries are appended and would otherwise mix
    // with those of the first.
    const auto rated = std::make_shared<CalendarPageRecorder>();
    calendarPageRun(fixture, rated);
    EXPECT_EQ(rated->summariesByDay.value(QStringLiteral("20 Jun")), QStringList{"Euro rent (Euro rent) 0/-550 reminder"});
    EXPECT_EQ(rated->totalsByDay.value(QStringLiteral("20 Jun")), QStringLiteral("-2000"));
}

// Cancels from inside the first transaction call, which lands in the middle of the first phase
// without any timing involved.
TEST(CalendarOperationTests, ACancelledRunSaysSoAndTotalsNothing)
{
    CalendarBook fixture;
    const auto recorder = std::make_shared<CalendarPageRecorder>();
    recorder->onFirstTransaction = [](ORVCalendarViewSummaryOperation* operation) { operation->cancel(); };
    EXPECT_EQ(calendarPageRun(fixture, recorder).toInt(), 0);
    // Both end calls still arrive and say NO, so a consumer can rely on them to clean up. The
    // single "transaction" does not prove that only one was delivered, since equal neighbours are
    // kept once.
    EXPECT_EQ(recorder->calls, (QStringList{"begin", "transaction", "transactions NO", "finished NO"}));
    EXPECT_TRUE(recorder->totalsByDay.isEmpty());
}

// ---- The page ----

// A window on the book's engine that records what it is asked to show.
class CalendarPageWindow : public reporttest::EngineWindow, public ORVDisplayableItemResponder {
public:
    using EngineWindow::EngineWindow;
    // Answers that the item was handled, and shows nothing itself. Tests compare the recorded item
    // with one made by the presenter factory.
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        shown.append(item);
        return true;
    }
    QList<ORVDisplayableItem> shown;
};

// Puts the page into a window over the calendar book with the pinned clock. Nothing is shown until
// show() is called, so a test can still change and save the book first.
struct CalendarPage {
    // Declared before the window, so the book and its engine are destroyed after the window that
    // works on them.
    CalendarBook fixture;
    std::unique_ptr<CalendarPageWindow> window;
    // A plain pointer for the tests' convenience, never deleted here. It must not be used once the
    // window is gone.
    ORVCalendarSummaryViewController* page = nullptr;
    // Counts the "day" results the page has published since it was made. A test compares it with
    // an earlier value to see that a new run has delivered.
    int days = 0;

    CalendarPage()
    {
        ORVApplicationEnvironment environment;
        ORVSchedulesModule::registerModule(environment);
        page = new ORVCalendarSummaryViewController;
        // Set before the page goes into its window, so no calculation or title can start from the
        // real date.
        page->setClock([] { return calendarPageNow; });
        window = std::make_unique<CalendarPageWindow>(fixture.book.document.accountingEngine());
        window->setContentViewController(page);
        // A fixed size keeps the pictures comparable and the number of rows that fit a day the
        // same from run to run.
        window->window()->resize(900, 680);
        // The page is also the context object, so the connection ends with it. The lambda writes
        // to this object's counter, which therefore has to outlive the page.
        QObject::connect(page, &ORVCalendarSummaryViewController::resultsPublished, page, [this](const QString& section) {
            if (section == QStringLiteral("day"))
                ++days;
        });
    }
    // Takes the window down first, while the counter and the book that its page may still touch
    // are alive.
    ~CalendarPage() { window.reset(); }

    // Shows the page (or refreshes it) and waits for every day of the grid.
    // Every day of the grid shown has its total and no calculation is left.
    bool finished()
    {
        return apptest::processEventsUntil([&] {
            const auto& totals = page->calendarView()->supplementalAmountsByDate();
            // An empty queue alone is not enough, because a refresh may not have queued its run
            // yet. The count asks for seven totals a week, 35 for June, and is tested before
            // firstKey(), which must not be called on an empty map. The first key guards against a
            // previous month whose grid has the same number of days.
            return window->pendingOperations() == 0 && totals.size() == page->calendarView()->numberOfVisibleWeeks() * 7
                && totals.firstKey() == page->calendarView()->startDate();
        });
    }
    // Returns the outcome of the wait and does not assert, so each test can stop at its own line
    // when the page never fills.
    bool show()
    {
        window->window()->show();
        // The pointer rests on the title, away from the grid.
        QTest::mouseMove(window->window(), QPoint(4, 4));
        return finished();
    }
    // The summary once the grid has drawn it.
    ORVCalendarViewTransactionSummaryRef drawn(const orv::Date& day, const QString& title) const
    {
        // A summary exists before it has a place on screen, and clicking or hovering needs that
        // place. The lookup is repeated on each round because a refresh may replace the summaries.
        apptest::processEventsUntil([&] {
            const auto found = summary(day, title);
            return found && !found->positionInView.isEmpty();
        });
        // Looked up once more after the wait, whatever its outcome. After a timeout this can be
        // null or have an empty rectangle, so a caller that uses the position has to check both.
        return summary(day, title);
    }
    // Days are keyed by their New York midnight, so pass a date without an hour. Of several
    // summaries with the same title on a day the first is returned; without a match the result is
    // null.
    ORVCalendarViewTransactionSummaryRef summary(const orv::Date& day, const QString& title) const
    {
        for (const auto& summary : page->calendarView()->transactionSummariesByDate().value(day))
            if (summary->title == title)
                return summary;
        return nullptr;
    }
    // Gives "none" both for a total that is unavailable and for a day with no entry. After
    // finished() has succeeded, a day of the grid has an entry, so there it means unavailable.
    QString total(const orv::Date& day) const
    {
        const auto total = page->calendarView()->supplementalAmountsByDate().value(day);
        return total.amount ? total.amount->toString() : QStringLiteral("none");
    }
};

// Follows the page from its opening month through hovering to paging, with a picture at each
// state.
TEST(CalendarPageTests, TheCurrentMonthOpensWithItsDaysAndPagesByMonth)
{
    CalendarPage calendar;
    ASSERT_TRUE(calendar.show());
    EXPECT_EQ(calendar.page->monthField()->text(), QStringLiteral("June"));
    EXPECT_EQ(calendar.page->yearField()->text(), QStringLiteral("2026"));
    EXPECT_EQ(calendar.total(calendarPageDay(6, 1)), QStringLiteral("-1400"));
    EXPECT_EQ(calendar.total(calendarPageDay(6, 5)), QStringLiteral("-1440"));
    ASSERT_TRUE(calendar.summary(calendarPageDay(6, 5), QStringLiteral("To savings")));
    // With both accounts counted the transfer is shown unsigned and with a star. When savings is
    // left out, as the settings tests do, the same transfer reads -$200.00.
    EXPECT_EQ(calendar.summary(calendarPageDay(6, 5), QStringLiteral("To savings"))->amountDescription(), QStringLiteral("$200.00*"));
    EXPECT_EQ(calendar.summary(calendarPageDay(6, 1), QStringLiteral("Rent"))->amountDescription(), QStringLiteral("-$1,200.00"));
    apptest::renderWidget(calendar.window->window(), QStringLiteral("Schedules/calendar-june"));
    {
        // The dark appearance lasts as long as this block, so the hover picture further down is
        // drawn in the normal one again.
        charttest::DarkAppearance dark;
        // The calendar draws with the dark palette once the change has reached it.
        ASSERT_TRUE(apptest::processEventsUntil([&] {
            return calendar.page->calendarView()->palette().color(QPalette::Window) == QApplication::palette().color(QPalette::Window);
        }));
        apptest::renderWidget(calendar.window->window(), QStringLiteral("Schedules/calendar-june-dark"));
    }

    // Hovering Rent on 1 June.
    const auto rent = calendar.drawn(calendarPageDay(6, 1), QStringLiteral("Rent"));
    // drawn() also returns after a timeout, and an empty rectangle would send the pointer to a
    // meaningless point.
    ASSERT_TRUE(rent && !rent->positionInView.isEmpty());
    // The summary's rectangle is in the calendar view's coordinates, so the pointer is moved
    // relative to that view and not to the window.
    QTest::mouseMove(calendar.page->calendarView(), rent->positionInView.center().toPoint());
    // Pictured once the pointer has entered the view (the row under it is drawn hovered).
    ASSERT_TRUE(apptest::processEventsUntil([&] { return calendar.page->calendarView()->underMouse(); }));
    apptest::renderWidget(calendar.window->window(), QStringLiteral("Schedules/calendar-hover-reminder"));

    // Three steps without waiting in between: July, August and back to July. Runs that were
    // overtaken must not leave their days in the grid that is finally shown.
    calendar.page->goForwardInTime();
    calendar.page->goForwardInTime();
    calendar.page->goBackwardInTime();
    ASSERT_TRUE(calendar.finished());
    EXPECT_EQ(calendar.page->monthField()->text(), QStringLiteral("July"));
    // Only July's grid: its first day is 28 June, and no June day before it is held.
    EXPECT_EQ(calendar.page->calendarView()->supplementalAmountsByDate().firstKey(), calendarPageDay(6, 28));
    EXPECT_TRUE(calendar.summary(calendarPageDay(7, 1), QStringLiteral("Rent")));
}

// Clicks the middle of the drawn row and compares the item the window was asked to show with the
// one the register's own factory makes.
TEST(CalendarPageTests, ClickingAPostedTransactionOpensItInItsRegister)
{
    CalendarPage calendar;
    ASSERT_TRUE(calendar.show());
    const auto grocer = calendar.drawn(calendarPageDay(6, 3), QStringLiteral("Grocer"));
    ASSERT_TRUE(grocer && !grocer->positionInView.isEmpty());
    QTest::mouseClick(calendar.page->calendarView(), Qt::LeftButton, {}, grocer->positionInView.center().toPoint());
    // Checked without a wait: the request reaches the window before mouseClick returns.
    ASSERT_EQ(calendar.window->shown.size(), 1);
    const ORVDisplayableItem& item = calendar.window->shown.first();
    // Made by the factory so that the test need not spell out property names. It asks for
    // checking's register with the line of 3 June selected, which tells it apart from the other
    // Grocer of 10 June.
    const ORVDisplayableItem expected = ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
        calendar.fixture.book.checkingID, ORVCAccountClassChecking, ORVPrimaryAccountPresenterFactory::RegisterMode,
        QStringList{calendar.fixture.grocerLineItemID}, std::nullopt, false);
    EXPECT_EQ(item.type(), expected.type());
    EXPECT_EQ(item.identifier(), calendar.fixture.book.checkingID);
    EXPECT_EQ(item.properties(), expected.properties());
}

// Prints through the page's own print operation into a PDF, then reads text and page count back
// with the Poppler command-line tools, which have to be installed.
TEST(CalendarPageTests, TheMonthPrintsInLandscapeOnOnePage)
{
    for (const char* locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        CalendarPage calendar;
        // Installed after the calendar, whose book carries en_US pins of its own, so the locale of
        // the loop wins. Destruction runs in reverse: these pins give back en_US, and the book's
        // pins then restore the defaults from before the test.
        CalendarPagePins pins(locale);
        ASSERT_TRUE(calendar.show());
        const bool german = QString::fromLatin1(locale) == QStringLiteral("de_DE");
        // Seven steps from June 2026 lead to January 2027. Its first day is a Friday in ISO week
        // 53 of 2026, so a title built from the week's year would print 2026.
        if (german) {
            // January 2027, whose first day lies in the last ISO week of 2026.
            for (int month = 0; month < 7; ++month)
                calendar.page->goForwardInTime();
            ASSERT_TRUE(calendar.finished());
            EXPECT_EQ(calendar.page->yearField()->text(), QStringLiteral("2027"));
        }
        if (!german) {
            // The copy belongs to the caller, hence the unique_ptr.
            std::unique_ptr<ORVCalendarView> copy(calendar.page->makePrintCopy(QSizeF(720, 540)));
            apptest::renderWidget(copy.get(), QStringLiteral("Schedules/calendar-print-copy"));
        }
        // The macro has to expand to a string literal, since it is joined with the path at compile
        // time.
        const QString folder = QStringLiteral(TALLORA_TEST_ARTEFACTS "/app/Schedules");
        QDir().mkpath(folder);
        // Printed into a folder of the test's own (another run of the suite prints the same
        // artefact meanwhile); the artefact is a copy made afterwards.
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const QString name = german ? QStringLiteral("calendar-print-de.pdf") : QStringLiteral("calendar-print.pdf");
        const QString pdf = scratch.filePath(name);
        // Runs on every way out of this round, including a failed ASSERT, so the PDF of a failing
        // run is kept too. Declared after the temporary folder, it acts before that folder is
        // deleted. The old file is removed first because QFile::copy does not overwrite.
        const auto keepArtefact = qScopeGuard([&] {
            QFile::remove(folder + QLatin1Char('/') + name);
            QFile::copy(pdf, folder + QLatin1Char('/') + name);
        });
        // The printer of the window's print command (the screen's resolution).
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        std::unique_ptr<ORVMLayoutPrintOperation> operation(calendar.page->printOperationWithSettings(&printer, nullptr));
        ASSERT_TRUE(operation);
        // Both panels are turned off, as nobody is there to answer or close them while the test
        // runs.
        operation->setShowsPrintPanel(false);
        operation->setShowsProgressPanel(false);
        orv::Error error;
        ASSERT_TRUE(operation->runOperation(&error)) << error.debugDescription().toStdString();
        // The test sets no orientation, so landscape here comes from the print operation.
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QProcess text;
        // The final "-" sends the text to standard output. If the tool cannot be started,
        // waitForFinished() returns false and the test stops at the next line.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished());
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        // pdftotext ends each page with a form feed, so exactly one of them means exactly one
        // page.
        EXPECT_EQ(printed.count(QLatin1Char('\f')), 1) << printed.toStdString();
        if (german) {
            // Accepts the month with or without its full stop, as locale data differ in that. What
            // matters is the year, 2027.
            EXPECT_TRUE(printed.contains(QStringLiteral("Jan. 2027")) || printed.contains(QStringLiteral("Jan 2027")))
                << printed.toStdString();
            // The words checked below are English. The artefact is still copied, because the guard
            // runs when the round is left this way.
            continue;
        }
        for (const char* expected : {"Jun 2026", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Jun 1", "Rent"})
            EXPECT_TRUE(printed.contains(QString::fromLatin1(expected))) << expected << "\n" << printed.toStdString();
        QProcess picture;
        // Makes a small PNG of the page straight in the artefact folder. With -singlefile the name
        // gets no page number and is calendar-print.png.
        picture.start(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-singlefile"), pdf,
                       folder + QStringLiteral("/calendar-print")});
        EXPECT_TRUE(picture.waitForFinished());
    }
}

// Shows how the page presents a day whose total cannot be worked out: the reason is in the tooltip
// over the total.
TEST(CalendarPageTests, AnUnavailableTotalIsADashWithItsReason)
{
    CalendarPage calendar;
    ORVCAccountingAccountBaseRef euroRent;
    calendar.fixture.book.perform([&] {
        orv::Error error;
        euroRent = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Euro rent"),
                                                                      false, nullptr, QString(), calendar.fixture.book.moc(), &error);
    });
    // The schedule is added and saved before the page is first shown, so its first run already
    // meets the euro amount without a rate.
    calendar.fixture.schedule(calendar.fixture.book.euros, euroRent, "-500", calendarPageDay(6, 17), QStringLiteral("Euro rent"),
                              calendar.fixture.book.eur);
    ASSERT_TRUE(calendar.fixture.book.save());
    ASSERT_TRUE(calendar.show());
    EXPECT_EQ(calendar.total(calendarPageDay(6, 17)), QStringLiteral("none"));
    // The tooltip is asked for 5 above the bottom edge of the cell, in the middle, which is where
    // the day's total answers.
    const QRectF cell = calendar.page->calendarView()->rectForDate(calendarPageDay(6, 17));
    EXPECT_EQ(calendar.page->calendarView()->toolTipAtPoint(QPointF(cell.center().x(), cell.bottom() - 5)),
              QStringLiteral("No exchange rate from EUR to USD"));
    apptest::renderWidget(calendar.window->window(), QStringLiteral("Schedules/calendar-unavailable-total"));
}

// ---- The accounts the calendar leaves out ----

TEST(CalendarSettingsTests, StoredSettingsAreReadStrictly)
{
    // First a round trip, which also keeps the order of the IDs, then three inputs that must give
    // no settings at all.
    ORVPersistedCalendarSettings settings;
    settings.setExcludedSourceAccountIDs({QStringLiteral("A"), QStringLiteral("B")});
    const auto back = ORVPersistedCalendarSettings::fromArchivedData(settings.archivedData());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->excludedSourceAccountIDs(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));

    // A damaged archive, an archive of another class, and one whose list holds something else.
    QByteArray damaged = settings.archivedData();
    // Half of a valid archive begins correctly and breaks off, which is harder to notice than
    // plain nonsense.
    damaged.truncate(damaged.size() / 2);
    EXPECT_FALSE(ORVPersistedCalendarSettings::fromArchivedData(damaged));
    // This archive is intact but holds settings of another report, so the class has to be checked
    // and not only the format.
    EXPECT_FALSE(ORVPersistedCalendarSettings::fromArchivedData(ORVPersistedReportSettings().archivedData()));
    ORVPersistedCalendarSettings numbers;
    // data() bypasses the typed setter and so allows a list of numbers under the right key. It is
    // refused as a whole, and the numbers are not turned into strings.
    numbers.data().insert(QStringLiteral("excludedSourceAccountIDs"), QVariantList{1, 2});
    EXPECT_FALSE(ORVPersistedCalendarSettings::fromArchivedData(numbers.archivedData()));
}

// Stores an exclusion before the page opens, then damages it, and follows the total of 5 June from
// -1640 to -1440.
TEST(CalendarSettingsTests, AnExcludedAccountLeavesTheCalendar)
{
    CalendarPage calendar;
    auto& book = calendar.fixture.book;
    book.perform([&] {
        ORVPersistedCalendarSettings settings;
        settings.setExcludedSourceAccountIDs({book.savingsID});
        setPersistedCalendarSettings(*book.context, settings);
        orv::Error error;
        // The settings live in the store's attributes and are committed by this call, separately
        // from the save() used for transactions and schedules.
        EXPECT_TRUE(book.context->commitStoreAttributes(&error)) << error.debugDescription().toStdString();
    });
    ASSERT_TRUE(calendar.show());
    EXPECT_EQ(calendar.page->excludedSourceAccountIDs, QStringList{book.savingsID});
    ASSERT_TRUE(calendar.summary(calendarPageDay(6, 5), QStringLiteral("To savings")));
    EXPECT_EQ(calendar.summary(calendarPageDay(6, 5), QStringLiteral("To savings"))->amountDescription(), QStringLiteral("-$200.00"));
    // Savings no longer offsets the transfer: -1200 + 1000 - 1200 - 40 - 200 = -1640.
    EXPECT_EQ(calendar.total(calendarPageDay(6, 5)), QStringLiteral("-1640"));

    // A damaged attribute reads as no settings: every account is back.
    book.perform([&] {
        // Written under the real key but past the settings class, since that class could not
        // produce such bytes.
        book.context->addStoreAttributes({{ORVPersistedCalendarSettingsKey, QByteArray("bplist00 broken")}});
        orv::Error error;
        EXPECT_TRUE(book.context->commitStoreAttributes(&error)) << error.debugDescription().toStdString();
    });
    // The test changed the attribute behind the page's back, so it asks for the refresh itself.
    calendar.page->setNeedsRefreshDataForViewIncludeChildren(false, true);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return calendar.page->excludedSourceAccountIDs.isEmpty(); }));
    // The settings are read before the refreshed run is queued, so the last run's totals stand until
    // the new run delivers: wait for that delivery, not only for an empty queue.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return calendar.total(calendarPageDay(6, 5)) == QStringLiteral("-1440"); }))
        << calendar.total(calendarPageDay(6, 5)).toStdString();
    // The total of 5 June alone may arrive before the later days do; this waits for the rest of
    // the grid, so the test does not end with a calculation running.
    ASSERT_TRUE(calendar.finished());
}

// The exclusion the document stores.
QStringList calendarPageStoredExclusion(CalendarBook& fixture)
{
    QStringList ids;
    // Reads the attribute through the book's context, not the page's own list, so a test can tell
    // what was stored from what the page currently shows. Where nothing has been stored the list
    // is empty.
    fixture.book.perform([&] { ids = persistedCalendarSettings(*fixture.book.context)->excludedSourceAccountIDs(); });
    ids.sort();
    return ids;
}

// Drives the list of accounts without the mouse: marks rows, closes the popover and checks what is
// stored and how the calendar changes.
TEST(CalendarSettingsTests, TheConfigurePopoverMarksTheAccountsLeftOut)
{
    CalendarPage calendar;
    ASSERT_TRUE(calendar.show());
    ASSERT_EQ(calendar.page->trailingBarItems().size(), 1);
    calendar.page->configureCalendar(nullptr);
    auto* configure = calendar.page->configureViewController();
    ASSERT_TRUE(configure);
    // Every visible account, none marked.
    QStringList titles;
    for (const auto& row : configure->accountSummaries())
        titles << row.title;
    // The rows are in order of title. The numbers used below depend on this: row 0 is the euro
    // account and row 3 is Rainy Day Savings.
    EXPECT_EQ(titles, (QStringList{"Euro Account", "Everyday Checking", "Pound Account", "Rainy Day Savings"}));
    (void)configure->view();
    EXPECT_EQ(configure->selectionTextField()->text(), QStringLiteral("None selected"));
    configure->view()->adjustSize();
    apptest::renderWidget(configure->view(), QStringLiteral("Schedules/calendar-configure-none"));
    for (int row : {0, 2, 3})
        configure->setRowSelected(row, true);
    EXPECT_EQ(configure->selectionTextField()->text(), QStringLiteral("3 selected"));
    apptest::renderWidget(configure->view(), QStringLiteral("Schedules/calendar-configure-three"));
    // With three of four rows marked this marks the rest; with all of them marked, the next call
    // clears them. A partial selection is completed and not inverted.
    configure->toggleAll();
    EXPECT_EQ(configure->excludedAccountIDs().size(), 4);
    configure->toggleAll();
    EXPECT_TRUE(configure->excludedAccountIDs().isEmpty());

    // Rainy Day Savings left out: the transfer counts its checking side only.
    configure->setRowSelected(3, true);
    // Marks take effect when the popover closes: this call stores the list and has the calendar
    // calculate again.
    calendar.page->calendarConfigureViewControllerWillClose(configure);
    EXPECT_EQ(calendarPageStoredExclusion(calendar.fixture), QStringList{calendar.fixture.book.savingsID});
    // The wait is for the changed total and not for finished(), which the previous run's totals
    // could still satisfy.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return calendar.total(calendarPageDay(6, 5)) == QStringLiteral("-1640"); }));
    EXPECT_EQ(calendar.summary(calendarPageDay(6, 5), QStringLiteral("To savings"))->amountDescription(), QStringLiteral("-$200.00"));

    // Every account left out: an empty calendar whose totals are 0.
    configure->toggleAll();
    calendar.page->calendarConfigureViewControllerWillClose(configure);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return calendar.total(calendarPageDay(6, 5)) == QStringLiteral("0"); }));
    ASSERT_TRUE(calendar.finished());
    // The transaction lists are empty while the totals are still there: finished() has just found
    // one for each day of the grid.
    EXPECT_TRUE(calendar.page->calendarView()->transactionSummariesByDate().isEmpty());
}

// Covers an excluded ID that has no row in the list, and so cannot be seen or unmarked by the
// user.
TEST(CalendarSettingsTests, ExclusionsOfHiddenAccountsStayUntilAMarkChanges)
{
    CalendarPage calendar;
    ASSERT_TRUE(calendar.show());
    // Set on the page directly, in place of a stored exclusion whose account no longer appears.
    calendar.page->excludedSourceAccountIDs = {QStringLiteral("GONE")};
    calendar.page->configureCalendar(nullptr);
    auto* configure = calendar.page->configureViewController();
    ASSERT_TRUE(configure);
    (void)configure->view();
    // The count includes the ID without a row, so it can be higher than the number of marked rows.
    EXPECT_EQ(configure->selectionTextField()->text(), QStringLiteral("1 selected"));
    // Closing without having touched a mark writes the list back as it was, with the hidden ID
    // still in it.
    calendar.page->calendarConfigureViewControllerWillClose(configure);
    EXPECT_EQ(calendarPageStoredExclusion(calendar.fixture), QStringList{QStringLiteral("GONE")});
    // Marking and unmarking the same row leaves no row marked, yet it counts as a change. The list
    // is then taken from the rows alone, and GONE drops out.
    configure->setRowSelected(0, true);
    configure->setRowSelected(0, false);
    calendar.page->calendarConfigureViewControllerWillClose(configure);
    EXPECT_TRUE(calendarPageStoredExclusion(calendar.fixture).isEmpty());
}

// A refused commit must reach the user as an alert and must leave neither the store nor the page
// with the new choice.
TEST(CalendarSettingsTests, AFailedCommitIsShownAndTheStoredChoiceKept)
{
    const auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    // The presenter is shared by the whole process; the previous one is kept so that later tests
    // get it back.
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    {
        // The block destroys the page and its window before the presenter is restored, so anything
        // they still present goes to the scripted one.
        CalendarPage calendar;
        ASSERT_TRUE(calendar.show());
        // Set only after the page is shown, so the refusal meets the commit of the settings and
        // nothing earlier.
        calendar.window->refuseCommits = true;
        calendar.page->configureCalendar(nullptr);
        auto* configure = calendar.page->configureViewController();
        ASSERT_TRUE(configure);
        // No mark was set before, so this single row makes a real change that has to be committed.
        configure->setRowSelected(3, true);
        calendar.page->calendarConfigureViewControllerWillClose(configure);
        EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("The calendar's accounts could not be saved.")});
        EXPECT_TRUE(calendarPageStoredExclusion(calendar.fixture).isEmpty());
        // The refresh reads the stored choice again.
        ASSERT_TRUE(apptest::processEventsUntil([&] { return calendar.page->excludedSourceAccountIDs.isEmpty(); }));
    }
    ORVMSheetPresenter::setShared(previous);
}

// ---- A day's transactions ----

TEST(CalendarPageTests, ADaysOverflowRowListsItsTransactionsInAPopover)
{
    CalendarPage calendar;
    QStringList ids;
    for (int index = 0; index < 5; ++index) {
        // Five purchases an hour apart, from 9:00 to 13:00, are more than a day's cell has room
        // for. The third is -12 where the others are -1, so its row can be told apart in the
        // picture.
        const auto line =
            calendar.fixture.book.book(calendar.fixture.book.checking, calendar.fixture.book.groceries, index == 2 ? "-12" : "-1",
                                       calendarPageDay(6, 12, 9 + index), QStringLiteral("Shop %1").arg(index + 1));
        calendar.fixture.book.perform([&] { ids << line->uniqueID(); });
    }
    ASSERT_EQ(ids.size(), 5);
    ASSERT_TRUE(calendar.fixture.book.save());
    ASSERT_TRUE(calendar.show());
    ORVCalendarView* view = calendar.page->calendarView();
    const orv::Date day = calendarPageDay(6, 12);
    // The overflow rectangle is empty until the view has drawn the day and found that its rows do
    // not fit, so the click has to wait for it.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !view->nonReminderOverflowRect(day).isEmpty(); }));

    // A day with reminders only opens nothing.
    calendar.page->calendarViewDidSelectTransactionSummary(view, nullptr, calendarPageDay(7, 1), QRectF(10, 10, 10, 10));
    EXPECT_FALSE(calendar.page->lineItemInspector());

    QTest::mouseClick(view, Qt::LeftButton, {}, view->nonReminderOverflowRect(day).center().toPoint());
    auto* inspector = calendar.page->lineItemInspector();
    ASSERT_TRUE(inspector);
    QStringList titles;
    for (const auto& summary : inspector->transactionSummaries())
        titles << summary->title;
    // The rows follow the time of day, not the amount. The lookup by row number further down
    // relies on this order.
    EXPECT_EQ(titles, (QStringList{"Shop 1", "Shop 2", "Shop 3", "Shop 4", "Shop 5"}));
    EXPECT_EQ(inspector->view()->width(), 300);
    // At least the height its content asks for, so that no row is cut off.
    EXPECT_GE(inspector->view()->height(), inspector->view()->sizeHint().height());
    apptest::renderWidget(inspector->view(), QStringLiteral("Schedules/calendar-line-item-popover"));

    // A second overflow click while it is shown opens nothing more.
    calendar.page->calendarViewDidSelectTransactionSummary(view, nullptr, day, view->nonReminderOverflowRect(day));
    // The same inspector as before: the second request neither replaced it nor opened another.
    EXPECT_EQ(calendar.page->lineItemInspector(), inspector);

    // Row 2 is the third purchase, "Shop 3", whose line ID was collected at index 2 above.
    inspector->showLineItem(2);
    ASSERT_EQ(calendar.window->shown.size(), 1);
    EXPECT_EQ(calendar.window->shown.first().properties(),
              ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
                  calendar.fixture.book.checkingID, ORVCAccountClassChecking, ORVPrimaryAccountPresenterFactory::RegisterMode,
                  QStringList{ids.at(2)}, std::nullopt, false)
                  .properties());
    // Once the popover begins to close a click opens nothing.
    inspector->popoverViewControllerWillClose(nullptr);
    inspector->showLineItem(1);
    // Still the one item from the first call.
    EXPECT_EQ(calendar.window->shown.size(), 1);
}

// ---- A reminder's popover ----

// The calendar with "Internet" -60.00 monthly on the 1st from checking also in the reminders, so
// that 1 June holds two reminders.
struct ReminderCalendar : CalendarPage {
    // Runs after the base class has built the page but before anything is shown, so the first
    // calculation already includes the second schedule.
    ReminderCalendar()
    {
        // Starts on 1 June, so unlike Rent it has no overdue occurrence in May.
        fixture.schedule(fixture.book.checking, fixture.book.groceries, "-60", calendarPageDay(6, 1), QStringLiteral("Internet"),
                         fixture.book.usd);
        EXPECT_TRUE(fixture.book.save());
    }
    // Opens the popover of 1 June's reminders (its overflow of reminders: every one of the day).
    ORVCalendarReminderInspectorViewController* openJuneFirst()
    {
        // The null summary asks for the whole day, as in the popover of transactions. The
        // rectangle is a made-up anchor, so nothing needs to have been drawn.
        page->calendarViewDidSelectReminderTransactionSummary(page->calendarView(), nullptr, calendarPageDay(6, 1),
                                                              QRectF(100, 100, 40, 16));
        // Null when no popover was opened, so callers check the result first.
        auto* inspector = page->reminderInspector();
        if (inspector)
            (void)inspector->view();
        return inspector;
    }
    // The row of the reminder with the title.
    static int rowOf(ORVCalendarReminderInspectorViewController* inspector, const QString& title)
    {
        // Lets tests name a reminder by its title instead of relying on the order of the rows. The
        // result is -1 when there is no such row and must be checked before it is used as an
        // index.
        for (int row = 0; row < inspector->transactionSummaries().size(); ++row)
            if (inspector->transactionSummaries().at(row)->title == title)
                return row;
        return -1;
    }
    // The stored transactions titled so, as "title d MMM amount-in-checking".
    QStringList stored(const QString& title)
    {
        QStringList found;
        // A new context reads what has been saved. Changes pending in the book's or the page's own
        // context would not prove that anything was written.
        const auto fresh =
            fixture.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        fresh->performBlockAndWait([&] {
            orv::FetchRequest request(ORVCAccountingTransaction::EntityName);
            // A failed fetch is treated as an empty list and so looks like "nothing stored".
            for (const auto& object :
                 fresh->managedObjectContext()->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>())) {
                const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object);
                if (!transaction || transaction->title() != title || !transaction->date())
                    continue;
                QString amount;
                // Takes the amount from the line that lies in checking, so an expense is negative:
                // posting Rent gives "Rent 1 Jun -1200". A transaction without a line there ends
                // in an empty amount.
                for (const auto& line : transaction->lineItems())
                    if (line->account() && line->account()->uniqueId() == fixture.book.checkingID)
                        amount = line->accountAmount().toString();
                found << QStringLiteral("%1 %2 %3").arg(title, calendarPageDayText(*transaction->date()), amount);
            }
        });
        return found;
    }
    // The days (1 April to 1 July) on which the stored schedule titled so is still due.
    QStringList dueDays(const QString& title)
    {
        QStringList days;
        // A new context again, so the days come from the saved schedule and not from objects the
        // page has changed.
        const auto fresh =
            fixture.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        fresh->performBlockAndWait([&] {
            for (const auto& recurring : templateContextExtension(*fresh)->orderedRecurringTransactions()) {
                const ORVCAccountingRecurringEvents events(recurring);
                const auto templates = events.allTransactionTemplates();
                // A schedule is recognised by the title of its first template; one without
                // templates is passed over.
                if (templates.isEmpty() || templates.first()->title() != title)
                    continue;
                // The end day itself is not returned: an untouched Rent gives 1 May and 1 June,
                // although it is also due on 1 July. Posted and skipped occurrences are absent.
                for (const auto& event : events.unprocessedScheduledEventsFromDate(calendarPageDay(4, 1), calendarPageDay(7, 1))
                                             .value_or(ORVCAccountingScheduledEvents()))
                    days << calendarPageDayText(event.date());
            }
        });
        return days;
    }
};

// Counts the beeps for the test's life.
struct ReminderBeeps {
    // Replaces the system beep by a counter, because for some refused actions the beep is the only
    // sign the user gets.
    int count = 0;
    ORVMBeepHook previous;
    ReminderBeeps()
    {
        // The hook captures this object, so it must stay where it is. Tests declare it before the
        // calendar, which keeps it alive until the page is gone.
        previous = ORVMSetBeepHook([this] { ++count; });
    }
    ~ReminderBeeps() { ORVMSetBeepHook(previous); }
};

// Posts both reminders of 1 June one after the other, which shows the popover staying open while
// something is left to do and closing after the last.
TEST(CalendarReminderTests, PostingAndSkippingWriteThroughTheDocument)
{
    ReminderCalendar calendar;
    ASSERT_TRUE(calendar.show());
    auto* inspector = calendar.openJuneFirst();
    ASSERT_TRUE(inspector);
    ASSERT_EQ(inspector->transactionSummaries().size(), 2);
    inspector->view()->resize(inspector->view()->width(), inspector->view()->sizeHint().height());
    apptest::renderWidget(inspector->view(), QStringLiteral("Schedules/calendar-reminder-popover-two-rows"));

    // Post on Rent: the transaction dated 1 June in checking, 1 June no longer due (1 May still),
    // the row says so and the popover stays open for Internet.
    inspector->postTransaction(ReminderCalendar::rowOf(inspector, QStringLiteral("Rent")));
    // The transaction bears the reminder's date, 1 June, and not the pinned today of 15 June.
    EXPECT_EQ(calendar.stored(QStringLiteral("Rent")), QStringList{QStringLiteral("Rent 1 Jun -1200")});
    // Posting settles this occurrence alone. The older one of 1 May stays due and is not swept
    // along.
    EXPECT_EQ(calendar.dueDays(QStringLiteral("Rent")), QStringList{QStringLiteral("1 May")});
    EXPECT_EQ(inspector->transactionSummaries().at(ReminderCalendar::rowOf(inspector, QStringLiteral("Rent")))->actionTakenDescription(),
              QStringLiteral("Posted"));
    EXPECT_EQ(calendar.page->reminderInspector(), inspector);
    EXPECT_EQ(inspector->remainingReminders(), 1);
    inspector->resizeToFitSummaries();
    apptest::renderWidget(inspector->view(), QStringLiteral("Schedules/calendar-reminder-popover-posted"));
    // The calendar reads the document again: Rent is posted on 1 June.
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        // The same title on the same day is no proof by itself, since the reminder looked alike;
        // the type shows that the entry is now a posted line.
        const auto rent = calendar.summary(calendarPageDay(6, 1), QStringLiteral("Rent"));
        return rent && rent->type == ORVCalendarViewTransactionSummary::PostedLineItem;
    }));

    // Post on Internet: nothing left to act on, the popover closes.
    inspector->postTransaction(ReminderCalendar::rowOf(inspector, QStringLiteral("Internet")));
    EXPECT_EQ(calendar.stored(QStringLiteral("Internet")), QStringList{QStringLiteral("Internet 1 Jun -60")});
    // The popover goes away through the event loop, not within the post call, so this has to wait.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !calendar.page->reminderInspector(); }));
}

TEST(CalendarReminderTests, SkippingMovesTheScheduleOnWithoutATransaction)
{
    ReminderCalendar calendar;
    ASSERT_TRUE(calendar.show());
    const auto rent = calendar.drawn(calendarPageDay(6, 1), QStringLiteral("Rent"));
    ASSERT_TRUE(rent);
    // A click on the reminder opens its popover alone.
    calendar.page->calendarViewDidSelectReminderTransactionSummary(calendar.page->calendarView(), rent, calendarPageDay(6, 1),
                                                                   rent->positionInView);
    auto* inspector = calendar.page->reminderInspector();
    ASSERT_TRUE(inspector);
    // Turns null when the inspector is deleted, which a plain pointer would not show.
    const QPointer<ORVCalendarReminderInspectorViewController> shownInspector(inspector);
    ASSERT_EQ(inspector->transactionSummaries().size(), 1);
    (void)inspector->view();
    inspector->resizeToFitSummaries();
    apptest::renderWidget(inspector->view(), QStringLiteral("Schedules/calendar-reminder-popover-one-row"));
    // The button is found by its object name, which is the name of the action including its colon.
    EXPECT_FALSE(inspector->view()->findChild<QWidget*>(QStringLiteral("payOnline:"))->isEnabled())
        << "Pay Online is off: no account of the book pays bills (and the page is in no document's window)";
    inspector->skipTransaction(0);
    EXPECT_TRUE(calendar.stored(QStringLiteral("Rent")).isEmpty());
    // The occurrence is used up just as if it had been posted, only without a transaction.
    EXPECT_EQ(calendar.dueDays(QStringLiteral("Rent")), QStringList{QStringLiteral("1 May")});
    // The test holds the same summary object that the popover lists, so the text set by the action
    // can be read here.
    EXPECT_EQ(rent->actionTakenDescription(), QStringLiteral("Skipped"));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !calendar.page->reminderInspector(); }));
    EXPECT_TRUE(apptest::processEventsUntil([&] {
        // Processing events by hand does not by itself carry out every deleteLater(), so the
        // deferred deletions are delivered explicitly on each round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !shownInspector;
    })) << "the closed popover's inspector goes with it";
    // Once closed, the day's reminders open a popover again: Internet alone now.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !calendar.summary(calendarPageDay(6, 1), QStringLiteral("Rent")); }));
    auto* again = calendar.openJuneFirst();
    ASSERT_TRUE(again);
    ASSERT_EQ(again->transactionSummaries().size(), 1);
    EXPECT_EQ(again->transactionSummaries().first()->title, QStringLiteral("Internet"));
}

// Has the window refuse the commit for both actions in turn, on the same open popover. The second
// action is only possible because the first left the row as it was.
TEST(CalendarReminderTests, ARefusedWriteIsShownInWordsAndTheRowStays)
{
    const auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    {
        ReminderCalendar calendar;
        ASSERT_TRUE(calendar.show());
        const auto rent = calendar.drawn(calendarPageDay(6, 1), QStringLiteral("Rent"));
        ASSERT_TRUE(rent);
        calendar.page->calendarViewDidSelectReminderTransactionSummary(calendar.page->calendarView(), rent, calendarPageDay(6, 1),
                                                                       rent->positionInView);
        auto* inspector = calendar.page->reminderInspector();
        ASSERT_TRUE(inspector);
        // Set after the popover is open, so that only the write of the action itself is refused.
        calendar.window->refuseCommits = true;
        for (const bool posting : {true, false}) {
            SCOPED_TRACE(posting ? "post" : "skip");
            // Emptied on each round, so exactly one alert belongs to each action.
            presenter->alerts.clear();
            posting ? inspector->postTransaction(0) : inspector->skipTransaction(0);
            EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("The scheduled transaction could not be saved.")});
            // A row that took a text such as "Posted" could not be acted on again, although
            // nothing had been written.
            EXPECT_TRUE(rent->canTakeAction()) << "no row text";
            EXPECT_EQ(inspector->remainingReminders(), 1);
            EXPECT_EQ(calendar.page->reminderInspector(), inspector) << "a one-row popover stays open";
        }
        // Checked in a fresh context after both attempts: no half-finished transaction was saved.
        EXPECT_TRUE(calendar.stored(QStringLiteral("Rent")).isEmpty());
    }
    ORVMSheetPresenter::setShared(previous);
}

// The popover holds a summary made before another window acted. Posting from it has to consult the
// document and not trust its own row.
TEST(CalendarReminderTests, AReminderPostedMeanwhileIsNotPostedTwice)
{
    ReminderBeeps beeps;
    ReminderCalendar calendar;
    ASSERT_TRUE(calendar.show());
    auto* inspector = calendar.openJuneFirst();
    ASSERT_TRUE(inspector);
    const int row = ReminderCalendar::rowOf(inspector, QStringLiteral("Rent"));
    // Another window posts it first.
    ASSERT_GE(row, 0);
    // Goes past the inspector and posts through the same window, so the document changes while the
    // row in the open popover knows nothing of it.
    ASSERT_EQ(ORVCalendarReminderActions::post({nullptr, calendar.window.get()}, *inspector->transactionSummaries().at(row)).outcome,
              ORVCalendarReminderActions::Outcome::Done);
    // Read before the second attempt, so that the comparison below looks for results published
    // after this point.
    const int daysBefore = calendar.days;
    inspector->postTransaction(row);
    // Still one transaction, not two.
    EXPECT_EQ(calendar.stored(QStringLiteral("Rent")), QStringList{QStringLiteral("Rent 1 Jun -1200")});
    EXPECT_EQ(beeps.count, 1);
    // The row does not claim to have been posted, since this popover posted nothing.
    EXPECT_TRUE(inspector->transactionSummaries().at(row)->canTakeAction());
    ASSERT_TRUE(apptest::processEventsUntil([&] { return calendar.days > daysBefore; })) << "the calendar refreshed";
}

// Uses a reminder whose schedule cannot be found, so making the transaction fails before there is
// anything to save.
TEST(CalendarReminderTests, AReminderThatYieldsNoTransactionBeepsAndReportsNothing)
{
    ReminderBeeps beeps;
    ReminderCalendar calendar;
    ASSERT_TRUE(calendar.show());
    // A summary whose schedule is not in the document: no transaction can be made from it.
    auto gone = std::make_shared<ORVCalendarViewTransactionSummary>();
    // Filled in by hand with just what the popover and its actions read; the same unknown ID goes
    // into the summary and its event.
    gone->type = ORVCalendarViewTransactionSummary::ScheduledOccurrence;
    gone->title = QStringLiteral("Gone");
    gone->identifier = QStringLiteral("NO-SUCH-SCHEDULE");
    gone->date = calendarPageDay(6, 2);
    gone->setScheduledEvent(std::make_shared<ORVCAccountingScheduledEvent>(gone->identifier, calendarPageDay(6, 2), 0));
    calendar.page->calendarViewDidSelectReminderTransactionSummary(calendar.page->calendarView(), gone, calendarPageDay(6, 2),
                                                                   QRectF(100, 100, 40, 16));
    auto* inspector = calendar.page->reminderInspector();
    ASSERT_TRUE(inspector);
    inspector->postTransaction(0);
    inspector->printCheck(0);
    // One beep for posting and one for the check.
    EXPECT_EQ(beeps.count, 2);
    EXPECT_TRUE(gone->canTakeAction());
    // Closing goes through the event loop, as in the other tests, so it is given the chance to
    // happen before the popover is checked.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(calendar.page->reminderInspector(), inspector) << "nothing reported, so the popover stays";
    EXPECT_TRUE(calendar.stored(QStringLiteral("Gone")).isEmpty());
}

// Follows the Show button from the reminder to the schedule's own page.
TEST(CalendarReminderTests, ShowOpensTheScheduleOnItsSettingsPage)
{
    CalendarPage calendar;
    ASSERT_TRUE(calendar.show());
    const auto rent = calendar.drawn(calendarPageDay(6, 1), QStringLiteral("Rent"));
    ASSERT_TRUE(rent);
    calendar.page->calendarViewDidSelectReminderTransactionSummary(calendar.page->calendarView(), rent, calendarPageDay(6, 1),
                                                                   rent->positionInView);
    auto* inspector = calendar.page->reminderInspector();
    ASSERT_TRUE(inspector);
    inspector->showReminder(0);
    ASSERT_EQ(calendar.window->shown.size(), 1);
    // The page is addressed by the ID of the transaction template, whereas the summary carries the
    // ID of the schedule. The selector leads from one to the other.
    QString templateID;
    calendar.fixture.book.perform([&] {
        templateID = templateContextExtension(*calendar.fixture.book.context)
                         ->scheduledTemplateSelectorForId(rent->identifier)
                         ->transactionTemplate()
                         ->uniqueID();
    });
    const ORVDisplayableItem expected =
        ORVTransactionTemplatePresenterFactory::makeDisplayableItemForTransactionTemplateSettingsWithSelectedIDs(QStringList{templateID});
    EXPECT_EQ(calendar.window->shown.first().type(), expected.type());
    EXPECT_EQ(calendar.window->shown.first().properties(), expected.properties());
    // The popover does not stay over the page shown instead.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return calendar.page->reminderInspector() == nullptr; })) << "Show closes the popover";
}

// Accepts the question of a first check setup and commits the setup sheet.
class ReminderCheckPresenter : public apptest::ScriptedPresenter {
public:
    void presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        // Set anew for each alert, so the first button is the answer however many questions come
        // up.
        alertAnswers = {NSAlertFirstButtonReturn};
        ScriptedPresenter::presentAlert(window, alert, std::move(completion));
    }
    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        // Other sheets are not check setups and go to the scripted presenter unchanged.
        auto* setup = qobject_cast<ORVCheckPrintingWindow*>(sheet);
        if (!setup) {
            ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
            return;
        }
        ++sheets;
        // Connected before commit(), which may finish the sheet at once; connected later, the
        // completion might never be called. The single-shot connection makes it run once, and the
        // copy in the lambda lives as long as the connection.
        QObject::connect(
            sheet, &QDialog::finished, sheet, [completion](int result) { completion(result); }, Qt::SingleShotConnection);
        setup->commit();
    }
    // Counts the setup sheets alone. Sheets passed on to the base class do not change it.
    int sheets = 0;
};

// Prints the same reminder twice: first with an account that still has to be set up for checks,
// then with the settings stored by the first run.
TEST(CalendarReminderTests, PrintCheckGoesToTheCheckPrinterAndSavesOnlyItsSetup)
{
    const auto presenter = std::make_shared<ReminderCheckPresenter>();
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    QTemporaryDir folder;
    int prints = 0;
    // The hook refers to the folder and the counter by reference, so it has to be removed before
    // they go out of scope, which happens at the end of the test.
    ORVCheckPrintingController::setCommandSetupHook([&](ORVCheckPrintingController& controller) {
        controller.setShowsPrintPanel(false);
        // The number rises with each print, giving check-1.pdf and check-2.pdf, so the second run
        // cannot pass by finding the first file.
        const QString pdf = folder.filePath(QStringLiteral("check-%1.pdf").arg(++prints));
        // This inner hook may run after the outer one has returned, so it holds the path by value.
        controller.setPrintSettingsHook([pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        });
    });
    {
        ReminderCalendar calendar;
        calendar.fixture.book.perform([&] {
            orv::Error error;
            const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(calendar.fixture.book.checking);
            ASSERT_TRUE(checking);
            // The bank details printed on the check. The account number is looked for in the
            // printed text further down.
            EXPECT_TRUE(checking->setBankRoutingNumber(QStringLiteral("121000358"), &error));
            EXPECT_TRUE(checking->setBankAccountNumber(QStringLiteral("987654321"), &error));
        });
        ASSERT_TRUE(calendar.fixture.book.save());
        ASSERT_TRUE(calendar.show());
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run == 1 ? "first setup" : "set up already");
            // Looked up again on each round, as a refresh may have replaced the summary and its
            // place in the grid.
            const auto rent = calendar.drawn(calendarPageDay(6, 1), QStringLiteral("Rent"));
            ASSERT_TRUE(rent);
            calendar.page->calendarViewDidSelectReminderTransactionSummary(calendar.page->calendarView(), rent, calendarPageDay(6, 1),
                                                                           rent->positionInView);
            auto* inspector = calendar.page->reminderInspector();
            ASSERT_TRUE(inspector);
            // Emptied here so that the check for the setup question sees this run's alerts only.
            presenter->alerts.clear();
            inspector->printCheck(0);
            // Rent's template is no check: its check takes checking's next free number, 1.
            const QString pdf = folder.filePath(QStringLiteral("check-%1.pdf").arg(run));
            // Printing is not finished when printCheck returns, so the test waits for the file. On
            // a timeout the alerts are shown, which tell what stopped it.
            ASSERT_TRUE(apptest::processEventsUntil([&] { return QFile::exists(pdf); })) << presenter->alerts.join(u'|').toStdString();
            EXPECT_FALSE(presenter->alerts.contains(QStringLiteral("Some information is missing.")));
            // The question comes in the first run and must not come in the second.
            EXPECT_EQ(presenter->alerts.contains(QStringLiteral("This account is not configured for check printing.")), run == 1);
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            ASSERT_TRUE(text.waitForFinished());
            const QString printed = QString::fromUtf8(text.readAllStandardOutput());
            // The MICR line ends in the check's number.
            EXPECT_TRUE(printed.contains(QStringLiteral("Rent")) && printed.contains(QStringLiteral("987654321\u2448 1")))
                << printed.toStdString();
            // The count runs over both rounds: still 1 after the second, so the setup sheet did
            // not open again.
            EXPECT_EQ(presenter->sheets, 1);
            ASSERT_TRUE(apptest::processEventsUntil([&] { return !calendar.page->reminderInspector(); })) << "printing closes the popover";
            EXPECT_TRUE(calendar.stored(QStringLiteral("Rent")).isEmpty()) << "no transaction saved";
            // Printing alone does not use up the occurrence. That is also why the second round
            // finds the same reminder and the same check number, 1, still free.
            EXPECT_EQ(calendar.dueDays(QStringLiteral("Rent")), (QStringList{QStringLiteral("1 May"), QStringLiteral("1 Jun")}))
                << "the reminder still due";
            // Read through a new context, so the attribute is known to be in the store and not
            // merely pending in the page's context.
            const auto fresh = calendar.fixture.book.document.accountingEngine()->makeNewContextWithConcurrencyType(
                orv::ConcurrencyType::MainQueue, false);
            QVariantMap attributes;
            fresh->performBlockAndWait([&] { attributes = fresh->fetchStoreAttributes(); });
            EXPECT_TRUE(attributes.contains(ORVCheckPrintingStoredSettings::storeAttributeKey)) << "the check settings saved";
        }
    }
    // Cleared after the calendar is gone and while the folder and the counter still exist, so no
    // later test prints through this hook.
    ORVCheckPrintingController::setCommandSetupHook({});
    ORVMSheetPresenter::setShared(previous);
}

} // namespace
