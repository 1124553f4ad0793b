// The built program on a package made here (checking with a salary booked today and a monthly rent
// due today in the reminders), headless with the review switch choosing the sidebar row
// "Calendar": the month of today shows the day's two rows and its total, and the page's command
// for the due reminders opens the reminder popover over the grid; pictures and dumps are kept for
// review.
#include "Schedules/ORVSchedulesActions.h"
#include "Schedules/Presenters/Calendar/ORVPersistedCalendarSettings.h"
#include "Shell/Application/ORVApplication.h"
#include "app/Support/AppTestProgramRun.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds the book step by step and returns false at the first step that fails, so a half-made book
// is not reported as a good one. The tests below hand this function to writeProgramPackage. The
// figures fit together: 1000 in and 1200 due leave the day's total of -200 that the first test
// looks for, so changing an amount here means changing the expected texts too.
bool calendarProgramFill(ORVCAccountingContext& context, orv::Error* error)
{
    const auto moc = context.managedObjectContext();
    const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
    // The cast gives null both when the insertion gave nothing and when the account is of another
    // class, so the one check below covers the two cases before checking is dereferenced.
    const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
        ORVCAccountClassChecking, nullptr, QStringLiteral("Everyday Checking"), false, usd, QString(), moc, error));
    const auto rent = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Rent"),
                                                                         false, nullptr, QString(), moc, error);
    if (!checking || !rent)
        return false;
    const QDate today = QDate::currentDate();
    // A positive amount is money into checking. The time is taken from the local date of today,
    // the same source the tests use to find the day's line in the dump.
    const auto payday = insertNewTransactionOfType(*checking, nullptr, orv::Date::fromQDateTime(QDateTime(today, QTime(9, 0))),
                                                   orv::Decimal::fromString(QStringLiteral("1000")), error);
    // The inserted object is tested before it is asked for its transaction, so a failed insertion
    // ends in the return below and not in a null dereference.
    const auto transaction = payday ? payday->transaction() : nullptr;
    if (!transaction || !transaction->setTitle(QStringLiteral("Payday"), error))
        return false;
    const auto extension = templateContextExtension(context);
    if (!extension)
        return false;
    // The new schedule set is inserted and later committed through this same object, which works
    // on the context's template extension, so the extension has to be there first.
    ORVCAccountingScheduleVersions versions(*extension);
    // Starting at midnight today makes the rent due on the day the program runs, which puts it in
    // today's cell and among the due reminders.
    const auto set =
        versions.insertNewRecurringTransaction(usd->uniqueId(), orv::Date::fromQDateTime(QDateTime(today, QTime(0, 0))), error);
    if (!set || !set->setAccount(checking, error))
        return false;
    // A template that already has a line item gets its first one reused; an empty one gets a new
    // line. With no template the list stays empty and value(0) yields a null pointer, so the chain
    // below returns false without touching it.
    const auto made = set->transactionTemplate();
    const auto lines = made ? made->orderedLineItems() : QList<std::shared_ptr<ORVCAccountingLineItemTemplate>>();
    const auto line = lines.isEmpty() && made ? made->insertNewLineItemTemplate() : lines.value(0);
    // The && chain stops at the first setter that fails. The rent line carries +1200 and the
    // template itself -1200, the two sides of one payment that add up to zero. The commit stands
    // last so that title, amounts and the reminder flag are set when the schedule is committed.
    return made && line && made->setTitle(QStringLiteral("Rent"), error) && line->setAccountID(rent->uniqueID(), error)
        && line->setTransactionAmount(orv::Decimal::fromString(QStringLiteral("1200")), error)
        && made->setAmount(orv::Decimal::fromString(QStringLiteral("-1200")), error)
        && set->recurringTransaction()->setIncludeInReminders(true, error) && versions.commitSchedules(set, error);
}

// Rainy Day Savings beside checking, 200.00 moved into it today and 50.00 of interest there, with
// the stored calendar settings leaving savings out.
bool calendarProgramFillWithSavings(ORVCAccountingContext& context, orv::Error* error)
{
    // Starts from the same payday and rent, so the expected total here builds on the -200 of the
    // plain book.
    if (!calendarProgramFill(context, error))
        return false;
    const auto moc = context.managedObjectContext();
    const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
    const auto savings = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
        ORVCAccountClassSavings, nullptr, QStringLiteral("Rainy Day Savings"), false, usd, QString(), moc, error));
    // The first fill returns just a bool, so checking is found again by name. The text must match
    // the one used there; otherwise everyday stays null and the fill fails below.
    std::shared_ptr<ORVCAccountingPrimaryAccount> everyday;
    for (const auto& account : context.orderedActiveSourceAccounts())
        if (account && account->name() == QStringLiteral("Everyday Checking"))
            everyday = account;
    if (!savings || !everyday)
        return false;
    const orv::Date noon = orv::Date::fromQDateTime(QDateTime(QDate::currentDate(), QTime(12, 0)));
    // The transfer is booked from checking with -200, while the interest is booked on savings
    // itself and has no checking side. That gives one row that must stay and one that must vanish
    // when savings is excluded.
    const auto transfer = insertNewTransactionOfType(*everyday, nullptr, noon, orv::Decimal::fromString(QStringLiteral("-200")), error);
    const auto interest = insertNewTransactionOfType(*savings, nullptr, noon, orv::Decimal::fromString(QStringLiteral("50")), error);
    if (!transfer || !interest || !transfer->transaction()->setTitle(QStringLiteral("To savings"), error)
        || !interest->transaction()->setTitle(QStringLiteral("Interest"), error))
        return false;
    // The second line item turns the -200 into a transfer: one transaction with -200 in checking
    // and +200 in savings. The account is set before the amount, which is stated as an account
    // amount.
    const auto other = transfer->transaction()->insertNewLineItem();
    other->setAccount(savings);
    if (!other->setAccountAmount(orv::Decimal::fromString(QStringLiteral("200")), error))
        return false;
    // The exclusion is stored by the account's unique ID, so it can be written only after savings
    // has been inserted. It is part of the filled context, from which the program has to pick it
    // up.
    ORVPersistedCalendarSettings settings;
    settings.setExcludedSourceAccountIDs({savings->uniqueID()});
    setPersistedCalendarSettings(context, settings);
    return true;
}

} // namespace

TEST(CalendarProgramTests, ChoosingCalendarShowsTodaysTransactionsAndTotal)
{
    // The folder and its contents are deleted when this variable goes out of scope, so it has to
    // live until the program has run and its snapshot is kept.
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(folder.path(), QStringLiteral("Calendar.tallora"), calendarProgramFill, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-calendar"), {package.toLocalFile()}, QStringLiteral("Calendar"));
    // The exit code and the dump are asserted, not just expected, since the checks below would
    // merely repeat the same failure on a run that gave no text.
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QString& text = run.text;
    ASSERT_FALSE(text.isEmpty()) << run.standardError.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("pane 1: Calendar"))) << text.toStdString();
    // The month title is built with the default locale's standalone month name and the plain year,
    // for June 2026 in English "calendar: June 2026".
    const QDate today = QDate::currentDate();
    EXPECT_TRUE(text.contains(QStringLiteral("calendar: %1 %2").arg(QLocale().standaloneMonthName(today.month())).arg(today.year())))
        << text.toStdString();
    // Cuts out the one line of today: the first section call takes what follows "day <ISO date>:
    // ", the second ends it at the line break. If the label is absent the result is empty, and the
    // checks below fail.
    const QString day = text.section(QStringLiteral("day %1: ").arg(today.toString(Qt::ISODate)), 1, 1).section(QLatin1Char('\n'), 0, 0);
    // The total nets both rows, 1000.00 - 1200.00 = -200.00, so the reminder that is not yet
    // posted counts as well as the booked salary.
    EXPECT_TRUE(day.contains(QStringLiteral("Payday")) && day.contains(QStringLiteral("1,000.00")) && day.contains(QStringLiteral("Rent"))
                && day.contains(QStringLiteral("1,200.00")) && day.contains(QStringLiteral("total -$200.00")))
        << text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Schedules"), QStringLiteral("program-calendar")));
}

TEST(CalendarProgramTests, StoredSettingsLeaveTheExcludedAccountOut)
{
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package =
        apptest::writeProgramPackage(folder.path(), QStringLiteral("Calendar.tallora"), calendarProgramFillWithSavings, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-calendar-excluded"),
                                                                     {package.toLocalFile()}, QStringLiteral("Calendar"));
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QString& text = run.text;
    const QDate today = QDate::currentDate();
    const QString day = text.section(QStringLiteral("day %1: ").arg(today.toString(Qt::ISODate)), 1, 1).section(QLatin1Char('\n'), 0, 0);
    // The transfer counts only its checking side, and the savings' own interest is not shown.
    EXPECT_TRUE(day.contains(QStringLiteral("To savings -$200.00"))) << text.toStdString();
    // An empty day line would pass this check, so it relies on its neighbours, which need the
    // transfer and the total to be present in the same line.
    EXPECT_FALSE(day.contains(QStringLiteral("Interest"))) << text.toStdString();
    // 1000 - 1200 - 200 = -400. With savings counted, its +200 and +50 would bring the total to
    // -150.
    EXPECT_TRUE(day.contains(QStringLiteral("total -$400.00"))) << text.toStdString();
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Schedules"), QStringLiteral("program-calendar-excluded")));
}

TEST(CalendarProgramTests, TheDueRemindersCommandOpensTheReminderPopover)
{
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(folder.path(), QStringLiteral("Calendar.tallora"), calendarProgramFill, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    // The command is passed through the environment, so it has to be set before the program
    // starts. It comes after the package assertion, whose early return would otherwise leave it
    // set.
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVSchedulesActions::showDueReminders.toUtf8());
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-calendar-reminder"),
                                                                     {package.toLocalFile()}, QStringLiteral("Calendar"));
    // Unset before the next assertion: a failing ASSERT returns from the test at once, and the
    // variable would then reach the runs of later tests in this process.
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // Looks for the complaint about a command that found no taker, so that such a run is told
    // apart from one whose popover merely lacks a row.
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    // The popover's row: the rent with its amount and its actions.
    for (const char* line :
         {"label: Rent", "label: -$1,200.00", "button: Post", "button: Skip", "button: Print Check", "button: Pay Online", "button: Show"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Schedules"), QStringLiteral("program-calendar-reminder")));
}
