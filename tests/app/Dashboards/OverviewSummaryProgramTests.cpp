// The built program on a package made here (checking and savings with a few transactions and a
// monthly scheduled payment), headless with the review switch choosing the sidebar row "Summary":
// the overview shows the net worth and its parts, its three charts and the scheduled payment; picture and dump are
// kept for review.
#include "app/Support/AppTestProgramRun.h"

#include "Dashboards/ORVDashboardsActions.h"
#include "Shell/Application/ORVApplication.h"

#include "Shell/Public/ORVDocument.h"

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
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fills the new book in order of dependence: the accounts and the category first, then the
// transactions on them, then the schedule that refers to both. It stops with false at the first
// step that fails, and the steps are given the same error to report through.
bool overviewProgramFill(ORVCAccountingContext& context, orv::Error* error)
{
    const auto moc = context.managedObjectContext();
    const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
    // A failed insertion gives null, and casting null gives null again, so the one test after the
    // three insertions covers both a failed insertion and an account of another kind.
    const auto make = [&](ORVCAccountClass accountClass, const char* name) {
        return std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
            accountClass, nullptr, QString::fromLatin1(name), false, usd, QString(), moc, error));
    };
    const auto checking = make(ORVCAccountClassChecking, "Daily Checking");
    const auto savings = make(ORVCAccountClassSavings, "Rainy Day");
    // The category is left as the base type, because only its id is needed, for the schedule's
    // line.
    const auto rent = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Rent"),
                                                                         false, nullptr, QString(), moc, error);
    if (!checking || !savings || !rent)
        return false;
    // All dates are counted from the real current day, so the transactions lie in the recent past
    // and the payment in the near future on whatever day the test runs.
    const QDate today = QDate::currentDate();
    const auto booked = [&](const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, int daysAgo, const char* amount) {
        // Noon keeps a transaction well inside its day, away from midnight on either side.
        const QDateTime when(today.addDays(-daysAgo), QTime(12, 0));
        return bool(insertNewTransactionOfType(*account, nullptr, orv::Date::fromQDateTime(when),
                                               orv::Decimal::fromString(QString::fromLatin1(amount)), error));
    };
    // Checking ends at 2,500 - 120.40 = 2,379.60 and savings at 8,000. Together that is the
    // 10,379.60 looked for in the program's output.
    if (!booked(checking, 20, "2500") || !booked(checking, 10, "-120.40") || !booked(savings, 30, "8000"))
        return false;
    // The rent, monthly from the day after tomorrow, in the reminders.
    const auto extension = templateContextExtension(context);
    if (!extension)
        return false;
    ORVCAccountingScheduleVersions versions(*extension);
    const auto set =
        versions.insertNewRecurringTransaction(usd->uniqueId(), orv::Date::fromQDateTime(QDateTime(today.addDays(2), QTime(0, 0))), error);
    // The set is tested before it is used, and it gets its account before its template is filled
    // in.
    if (!set || !set->setAccount(checking, error))
        return false;
    const auto made = set->transactionTemplate();
    const auto lines = made ? made->orderedLineItems() : QList<std::shared_ptr<ORVCAccountingLineItemTemplate>>();
    // The template's first line is used if there is one, and one is inserted if there is none.
    // Without a template the list is empty too, and value(0) then gives a null line instead of
    // reading past the end; the return below turns that into false.
    const auto line = lines.isEmpty() && made ? made->insertNewLineItemTemplate() : lines.value(0);
    // Evaluated from left to right and left at the first failure, so the schedules are committed
    // only once everything is set. The two amounts mirror each other: 1,200 on the Rent line,
    // -1,200 for the transaction as checking sees it. Without the reminders flag the payment would
    // not be asked for in the list of upcoming ones.
    return made && line && made->setTitle(QStringLiteral("Monthly Rent"), error) && line->setAccountID(rent->uniqueID(), error)
        && line->setTransactionAmount(orv::Decimal::fromString(QStringLiteral("1200")), error)
        && made->setAmount(orv::Decimal::fromString(QStringLiteral("-1200")), error)
        && set->recurringTransaction()->setIncludeInReminders(true, error) && versions.commitSchedules(set, error);
}

QUrl overviewProgramPackage(const QString& folder)
{
    orv::Error error;
    // The fill function above is handed over as a callback, to be run on the new package's
    // context. An empty URL means failure; the error is recorded here, and each test stops on the
    // empty URL itself.
    const QUrl url = apptest::writeProgramPackage(folder, QStringLiteral("Overview.tallora"), overviewProgramFill, &error);
    EXPECT_FALSE(url.isEmpty()) << error.debugDescription().toStdString();
    return url;
}

} // namespace

TEST(OverviewSummaryProgramTests, ChoosingSummaryShowsTheNetWorthItsChartsAndTheUpcomingPayment)
{
    // The package and the snapshot live in this folder, which is removed when the test ends.
    QTemporaryDir folder;
    const QUrl package = overviewProgramPackage(folder.path());
    ASSERT_FALSE(package.isEmpty());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-overview"), {package.toLocalFile()}, QStringLiteral("Summary"));
    // The exit code comes first: after a failed start the checks of the text would only hide the
    // program's own error output.
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // One row chosen: the picture of that row is the snapshot itself.
    const QString& prefix = run.prefix;
    const QString& text = run.text;
    ASSERT_FALSE(text.isEmpty()) << run.standardError.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("pane 1: Summary [main]\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("summary: overview\n"))) << text.toStdString();
    // 2,379.60 in checking and 8,000 saved, in the display currency's format.
    QString netWorth = text.section(QStringLiteral("net worth: "), 1, 1).section(QLatin1Char('\n'), 0, 0);
    // The order matters, since remove() changes the string in place. The first test pins the
    // decimal point; the second drops all but the digits, so "10,379.60" becomes "1037960"
    // whatever the currency sign and the grouping.
    EXPECT_TRUE(netWorth.contains(QStringLiteral("379.60"))
                && netWorth.remove(QRegularExpression(QStringLiteral("[^0-9]"))) == QStringLiteral("1037960"))
        << text.toStdString();
    // Both accounts hold cash and nothing else, so the two lines must agree to the letter. The net
    // worth is cut from the text anew, because the variable above has been reduced to its digits.
    EXPECT_EQ(text.section(QStringLiteral("cash: "), 1, 1).section(QLatin1Char('\n'), 0, 0),
              text.section(QStringLiteral("net worth: "), 1, 1).section(QLatin1Char('\n'), 0, 0));
    const QString upcoming = text.section(QStringLiteral("upcoming: "), 1, 1).section(QLatin1Char('\n'), 0, 0);
    // Only "200.00" is looked for, so the sign that groups the thousands of 1,200.00 does not
    // matter. The kind in brackets must close the line.
    EXPECT_TRUE(upcoming.contains(QStringLiteral("Monthly Rent")) && upcoming.contains(QStringLiteral("200.00"))
                && upcoming.endsWith(QStringLiteral("(scheduled-expense)")))
        << text.toStdString();
    // The three charts are in place: two years of net worth by month and a year of income and spending.
    EXPECT_TRUE(text.contains(QStringLiteral("charts: net worth 24 bars, income and spending 12 bars, budget 0 days\n")))
        << text.toStdString();
    // Loading the picture proves more than its presence: a file that cannot be decoded gives a
    // null image.
    EXPECT_FALSE(QImage(prefix + QStringLiteral(".png")).isNull());
    // Copied out of the temporary folder, which does not outlast the test.
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Dashboards"), QStringLiteral("program-overview")));
}

TEST(OverviewSummaryProgramTests, ConfigureOpensTheAccountPanesInTheProgramWindow)
{
    QTemporaryDir folder;
    const QUrl package = overviewProgramPackage(folder.path());
    ASSERT_FALSE(package.isEmpty());
    // Set in this process for the started program to inherit, so it has to come before the run.
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVDashboardsActions::configureSummary.toUtf8());
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-overview-configure"),
                                                                     {package.toLocalFile()}, QStringLiteral("Summary"));
    // Cleared straight after the run and before the first assertion, which could leave the test
    // early and pass the command on to the tests that follow.
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The popover's first pane (the net-worth accounts, every account by default) is in the window.
    EXPECT_TRUE(run.text.contains(QStringLiteral("label: Report on:\n"))) << run.text.toStdString();
    // The package stores no choice of accounts, so the pane has to describe the default.
    EXPECT_TRUE(run.text.contains(QStringLiteral("label: The report draws on every account.\n"))) << run.text.toStdString();
    EXPECT_FALSE(QImage(run.prefix + QStringLiteral(".png")).isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Dashboards"), QStringLiteral("program-overview-configure")));
}
