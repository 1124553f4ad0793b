// The built program on a package made here (checking, rent and a phone bill due), headless with
// the review switch: the window's Post command sent as its toolbar item sends it pictures the
// reminders assistant's confirm screen on the window, with its sections and rows; with checking set
// up for bill payment, Pay Online on the first reminder brings the payment assistant over it. The
// pictures and dumps are kept for review.
#include "app/Schedules/ReminderBillPayment.h"

#include "Schedules/ORVSchedulesActions.h"
#include "Shell/Application/ORVApplication.h"
#include "Shell/ORVShellActions.h"

#include "app/Support/AppTestProgramRun.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A monthly schedule from checking to a new category, due from `start` on.
bool remindersProgramSchedule(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingPrimaryAccount>& checking,
                              const QString& title, const char* amount, const QDate& start, orv::Error* error)
{
    // The category takes the schedule's own title as its name, so the Rent schedule books to a
    // category that is also called Rent.
    const auto category = context.insertNewCategoryWithName(title, true, nullptr, true, {}, error);
    const auto extension = templateContextExtension(context);
    if (!category || !extension)
        return false;
    // The extension is dereferenced here, which is why it is checked for null above, together with
    // the category.
    ORVCAccountingScheduleVersions versions(*extension);
    // The schedule uses checking's currency and starts at midnight of the start day, so a start 20
    // days back is 20 whole calendar days before today, whatever the hour of the run.
    const auto set = versions.insertNewRecurringTransaction(checking->currency()->uniqueId(),
                                                            orv::Date::fromQDateTime(QDateTime(start, QTime(0, 0))), error);
    if (!set || !set->setAccount(checking, error))
        return false;
    // A template that already has a line gets that line filled in. A new one is inserted just when
    // there is none, so that no empty second line is left beside the filled one.
    const auto made = set->transactionTemplate();
    const orv::Decimal value = orv::Decimal::fromString(QString::fromLatin1(amount));
    const auto lines = made->orderedLineItems();
    const auto line = lines.isEmpty() ? made->insertNewLineItemTemplate() : lines.first();
    // The line carries the opposite sign of the template: with "-1200.00" the template's amount is
    // -1200 and the category line's is 1200. The chain stops at the first step that fails, and the
    // commit stands last so that a half-filled schedule is not committed.
    return made->setTitle(title, error) && line && line->setAccountID(category->uniqueId(), error)
        && line->setTransactionAmount(value.negated(), error) && made->setAmount(value, error)
        && set->recurringTransaction()->setIncludeInReminders(true, error) && versions.commitSchedules(set, error);
}

// The two schedules are dated to fall into different sections: Rent began 20 days ago and so has
// an overdue occurrence, while Phone first falls due in 5 days and belongs under Upcoming.
TEST(RemindersProgramTests, ThePostCommandShowsTheConfirmScreenWithItsSections)
{
    QTemporaryDir folder;
    // The start dates are counted from the real current day, so the test does not age: Rent stays
    // 20 days past and Phone 5 days ahead whenever it runs.
    const QDate today = QDate::currentDate();
    const QUrl package = apptest::writeProgramPackage(
        folder.path(), QStringLiteral("Reminders.tallora"), [&](ORVCAccountingContext& context, orv::Error* error) {
            const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
            const auto checking = context.insertNewPrimaryAccountOfClass(1001, QStringLiteral("Everyday Checking"), usd, true, {}, error);
            return checking && remindersProgramSchedule(context, checking, QStringLiteral("Rent"), "-1200.00", today.addDays(-20), error)
                && remindersProgramSchedule(context, checking, QStringLiteral("Phone"), "-60.00", today.addDays(5), error);
        });
    ASSERT_FALSE(package.isEmpty());
    // The command reaches the program through the environment. The variable is removed straight
    // after the run, before the first ASSERT that could leave the test, so a failed run does not
    // pass its command on to later tests in this process.
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVShellActions::postScheduledTransaction.toUtf8());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-post-reminders"), {package.toLocalFile()});
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    // These are plain substring checks, so they say nothing about the order of the rows. The
    // Upcoming heading is cut off before its date because that date moves with the current day.
    for (const char* line : {"Scheduled Transactions", "Post", "Skip", "Print Check", "Done", "section: Overdue",
                             "section: Upcoming (due on or before", "row: ", "Rent -1200", "Phone -60"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Schedules"), QStringLiteral("program-post-reminders")));
}

// The order inside the package matters: the Rent schedule is made first, and bill payment is then
// offered for the payee of the same name. A non-empty result from offerBillPayment counts as
// success, hence the negated isEmpty.
TEST(RemindersProgramTests, PayOnlineOnAReminderBringsThePaymentAssistantOverTheConfirmScreen)
{
    QTemporaryDir folder;
    const QDate today = QDate::currentDate();
    const QUrl package = apptest::writeProgramPackage(
        folder.path(), QStringLiteral("Reminders.tallora"), [&](ORVCAccountingContext& context, orv::Error* error) {
            const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
            const auto checking = context.insertNewPrimaryAccountOfClass(1001, QStringLiteral("Everyday Checking"), usd, true, {}, error);
            if (!checking || !remindersProgramSchedule(context, checking, QStringLiteral("Rent"), "-1200.00", today.addDays(-20), error))
                return false;
            // No payment is sent: the run ends on the payment's summary.
            return !reminderpaytest::offerBillPayment(context, checking->uniqueID(), QUrl(QStringLiteral("https://127.0.0.1:1/ofx")),
                                                      QStringLiteral("Rent"))
                        .isEmpty();
        });
    ASSERT_FALSE(package.isEmpty());
    // One command stands on each line and they build on each other: Post brings up the reminders,
    // the focus goes to the table, Home selects its first row, and Pay Online then acts on that
    // selection. Rent is the sole schedule here, so the first row is the one to pay.
    const QString commands = ORVShellActions::postScheduledTransaction + QStringLiteral("\nfocus:ORVMLayoutTableView\nkey:Home\n")
        + ORVSchedulesActions::billPayTransaction;
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, commands.toUtf8());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-post-pay-online"), {package.toLocalFile()});
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    // The texts tie the payment back to the schedule: the template's -1200.00 appears as a
    // positive $1,200.00, the payee is the reminder's title and the source is the account the
    // schedule was set on.
    for (const char* line : {"Review Your Payment", "Pay $1,200.00 to Rent", "From: Everyday Checking", "Send Payment"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Schedules"), QStringLiteral("program-post-pay-online")));
}

} // namespace
