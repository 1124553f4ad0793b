// The built program on a package made here (a savings account with one goal saving into it),
// headless with the review switch sending View > Goals to the window: the goals page lists the goal;
// picture and dump are kept for review. In the program's own window, deleting a goal is one named
// undo step of the document, and undoing it brings the goal back to the store.
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestProgramRun.h"

#include "Dashboards/Presenters/ORVGoalSummaryWrites.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVPageWriteAccess.h"

#include "Shell/Application/ORVApplication.h"
#include "Shell/ORVShellActions.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "Foundation/Amortization/ORVFAmortizationPlanSegment.h"
#include "platform/UndoManager.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fills the book of a new package; writeProgramPackage is handed this function, and
// goalProgramFillSavingAndDebt calls it first. A missing savings account, a missing goals
// extension or a refused insert gives false, with the reason in error where the failing call wrote
// one. The tests check the package URL for being empty before they go on.
bool goalProgramFill(ORVCAccountingContext& context, orv::Error* error)
{
    const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
    const auto savings = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassSavings, nullptr, QStringLiteral("Rainy Day"),
                                                                            false, usd, QString(), context.managedObjectContext(), error);
    const auto goals = goalContextExtension(context);
    if (!savings || !goals)
        return false;
    ORVFAmortizationPlanSegment segment;
    segment.setCurrentPrincipal(ORVFAmount(orv::Decimal::fromString(QStringLiteral("500"))));
    segment.setContribution(ORVFAmount(orv::Decimal::fromString(QStringLiteral("150"))));
    segment.setContributionFrequncy(ORVFDateRecurrencePeriod(orv::CalendarUnitMonth, 1));
    // The dates move with the day of the run, so the plan has been going for three months and has
    // 21 months left. Run on 10 May 2026 it covers 10 February 2026 to 10 February 2028. addMonths
    // falls back to the month's last day where needed: 31 May 2026 gives 28 February 2026.
    const QDate start = QDate::currentDate().addMonths(-3);
    const auto plan = ORVFAmortizationPlan::initWithStartDate(orv::Date::fromQDateTime(QDateTime(start, QTime(0, 0))), segment,
                                                              orv::Date::fromQDateTime(QDateTime(start.addYears(2), QTime(0, 0))));
    // The fourth argument takes the savings account and the fifth is empty here, while the debt
    // goal below passes its card there. The inserted goal is reduced to whether it exists.
    return bool(goals->insertNewGoalWithName(QStringLiteral("Summer Trip"), false, plan, {savings}, {}, QString(), error));
}

// A savings goal starting with 500 and a goal paying off 1,500 on a card by 300 a month.
bool goalProgramFillSavingAndDebt(ORVCAccountingContext& context, orv::Error* error)
{
    // The saving goal has to exist first, because the debt goal further down borrows its holding
    // accounts.
    if (!goalProgramFill(context, error))
        return false;
    const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
    const auto card = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassCreditCard, nullptr, QStringLiteral("Visa"), false,
                                                                         usd, QString(), context.managedObjectContext(), error);
    const auto goals = goalContextExtension(context);
    if (!card || !goals)
        return false;
    // value(0) gives a null pointer on an empty list instead of reading past it, and the null then
    // leads to an empty ID list. With the saving goal in place this finds Rainy Day, so both goals
    // share that account.
    const auto holding = goals->orderedAllGoals().value(0);
    const QStringList holdingIDs = holding ? holding->orederedHoldingAccountIDs() : QStringList();
    const auto accounts = context.accountBasesForIDs(holdingIDs);
    ORVFAmortizationPlanSegment payments;
    // A debt is a negative principal that positive contributions bring up to zero: -1500 plus five
    // payments of 300 is 0, which is why the plan below ends five months after its start.
    payments.setCurrentPrincipal(ORVFAmount(orv::Decimal::fromString(QStringLiteral("-1500"))));
    payments.setContribution(ORVFAmount(orv::Decimal::fromString(QStringLiteral("300"))));
    payments.setContributionFrequncy(ORVFDateRecurrencePeriod(orv::CalendarUnitMonth, 1));
    ORVFAmortizationPlanSegment nothing;
    nothing.setContribution(ORVFAmount(orv::Decimal()));
    nothing.setContributionFrequncy(ORVFDateRecurrencePeriod(orv::CalendarUnitMonth, 1));
    // The first of next month, so at the time of the run the debt goal has not begun and its graph
    // can open with "Not started". Run on 10 May 2026, the plan goes from 1 June to 1 November
    // 2026.
    const QDate first = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(1);
    const orv::Date end = orv::Date::fromQDateTime(QDateTime(first.addMonths(5), QTime(0, 0)));
    const auto plan = ORVFAmortizationPlan::initWithStartDate(orv::Date::fromQDateTime(QDateTime(first, QTime(0, 0))), payments, end);
    // From the end date on, the segment with a contribution of zero takes over, so the plan goes
    // on without payments after the debt has reached 0.
    plan->setPlanSegment(nothing, end, orv::Date::distantFuture(), false);
    return bool(goals->insertNewGoalWithName(QStringLiteral("Visa payoff"), false, plan, accounts, {card}, QString(), error));
}

// The goals' names as stored, read in a new context of the document's engine.
QStringList goalProgramStoredNames(ORVDocument& document)
{
    QStringList names;
    const auto context = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    // names is captured by reference, which holds because the call waits for the block to end
    // before the list is returned.
    context->performBlockAndWait([&] {
        for (const auto& goal : goalContextExtension(*context)->orderedAllGoals())
            names << goal->name();
    });
    return names;
}

} // namespace

TEST(GoalSummaryProgramTests, ViewGoalsListsTheDocumentsGoals)
{
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(folder.path(), QStringLiteral("Goals.tallora"), goalProgramFill, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVShellActions::showGoalsDisplayableItem.toUtf8());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-goals"), {package.toLocalFile()});
    // Cleared straight after the run and ahead of the assertions: a failing ASSERT leaves the test
    // at once, and the switch would otherwise stay in this process's environment for the tests
    // that follow.
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("pane 1: Goals [main]\n"))) << run.text.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("goals: 1\n"))) << run.text.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("goal: Summer Trip\n"))) << run.text.toStdString();
    EXPECT_FALSE(QImage(run.prefix + QStringLiteral(".png")).isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Dashboards"), QStringLiteral("program-goals")));
}

TEST(GoalSummaryProgramTests, ViewGoalsDrawsASavingGoalFromItsStartBalanceAndADebtAsWhatIsStillOwed)
{
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package =
        apptest::writeProgramPackage(folder.path(), QStringLiteral("Two Goals.tallora"), goalProgramFillSavingAndDebt, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVShellActions::showGoalsDisplayableItem.toUtf8());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-two-goals"), {package.toLocalFile()});
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("goals: 2\n"))) << run.text.toStdString();
    // The saving goal begins at its start balance; the debt is not started in the first column and
    // is paid off by the last.
    EXPECT_TRUE(run.text.contains(QRegularExpression(QStringLiteral("graph: Summer Trip: \\S+ \\d{4} \\$500\\.00 … "))))
        << run.text.toStdString();
    // The month and year are matched by shape, a word and four digits, because they change with
    // the day of the run. The closing line break ties "$0.00 still owed" to the last column.
    EXPECT_TRUE(run.text.contains(
        QRegularExpression(QStringLiteral("graph: Visa payoff: \\S+ \\d{4} Not started … \\S+ \\d{4} \\$0\\.00 still owed\n"))))
        << run.text.toStdString();
    EXPECT_FALSE(QImage(run.prefix + QStringLiteral(".png")).isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Dashboards"), QStringLiteral("program-goals-saving-and-debt")));
}

TEST(GoalSummaryProgramTests, DeletingAGoalIsOneNamedUndoStepOfTheDocument)
{
    apptest::AppHarness shell;
    orv::Error error;
    const QUrl package =
        apptest::writeProgramPackage(shell.folder.path(), QStringLiteral("Goal Deleting.tallora"), goalProgramFill, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.debugDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    QString goalID;
    const auto context = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    context->performBlockAndWait([&] { goalID = goalContextExtension(*context)->orderedAllGoals().value(0)->uniqueID(); });
    ASSERT_FALSE(goalID.isEmpty());
    const auto undo = document->undoManager();
    ASSERT_TRUE(undo);
    // Empties the stack of whatever the opening may have registered, so the step found by canUndo
    // below can be laid to the deletion.
    undo->removeAllActions();

    // A null error means success. The stored names are read in a fresh context afterwards, so they
    // show the engine's state and not goal objects loaded before.
    EXPECT_TRUE(ORVGoalSummaryWrites::deleteGoal(ORVPageWriteAccess(document, nullptr), goalID).isNull());
    EXPECT_TRUE(goalProgramStoredNames(*document).isEmpty()) << "the deletion reached the store";
    ASSERT_TRUE(undo->canUndo());
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Delete Goal"));
    // A single undo has to be enough: if the deletion were split over several steps, the goal's
    // name could still be missing from the list read next.
    undo->undo();
    EXPECT_EQ(goalProgramStoredNames(*document), QStringList{QStringLiteral("Summer Trip")}) << "undone, the goal is stored again";

    // An unknown ID is answered with an error in words, and the count of 1 shows that the goal
    // just restored was left alone.
    const orv::Error gone = ORVGoalSummaryWrites::deleteGoal(ORVPageWriteAccess(document, nullptr), QStringLiteral("no-such-goal"));
    EXPECT_EQ(gone.localizedDescription(), QStringLiteral("The goal no longer exists."));
    EXPECT_EQ(goalProgramStoredNames(*document).size(), 1);
}
