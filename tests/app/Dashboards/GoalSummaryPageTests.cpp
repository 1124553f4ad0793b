// The goals page in a window on a report book: the goals by rank and name, the stacked graph's
// span and values read lazily after each refresh, deleting after the question (Cancel keeps the
// goal; a refusing store and a goal deleted meanwhile are shown in words), New Goal and Edit
// starting the goal assistant (a finished one saved or its failure shown, an edited debt goal
// starting on its accounts, a cancelled one changing nothing; both off without the assistant), the
// graph element's sizes, and pictures of the states.
#include "Dashboards/Controllers/ORVGoalAssistantGoalTypeSelection.h"
#include "Dashboards/Controllers/ORVGoalAssistantMultipurposeConfigurationStep.h"
#include "Dashboards/Controllers/ORVGoalSummaryViewController.h"
#include "Dashboards/ORVDashboardsModule.h"
#include "Dashboards/Presenters/ORVGoalAssistantConfiguration.h"
#include "Dashboards/Presenters/ORVGoalAssistantDebtPayoff.h"
#include "Dashboards/Presenters/ORVGoalAssistantSessionData.h"
#include "Dashboards/Presenters/ORVGoalSummaryWrites.h"
#include "Dashboards/Views/ORVGoalOverviewGraphPrimitive.h"
#include "Reports/ORVReportsModule.h"
#include "app/Reports/ReportTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestKeyboard.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"
#include "SourceList/Public/ORVSourceListPresenterFactories.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "Foundation/Amortization/ORVFAmortizationPlanSegment.h"
#include "Layout/Primitives/ORVCLayoutPrimitiveContainer.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using reporttest::monthStart;

// The goals page of a report book in a window on its engine.
struct GoalsWindow {
    // Declared before the window so that it outlives it: members are destroyed in reverse order,
    // and the window runs on this book's accounting engine.
    reporttest::Book book;
    std::unique_ptr<reporttest::EngineWindow> window;
    // A raw pointer, because the window owns the page once setContentViewController() has it.
    // After the window is reset the pointer must not be used, and a test that deletes the page
    // itself sets it to null.
    ORVGoalSummaryViewController* page = new ORVGoalSummaryViewController;
    // Counts goalsRefreshed signals. A test notes the number before it causes a refresh and hands
    // it to refreshed(), so a refresh that ran earlier is not taken for the new one.
    int refreshes = 0;

    GoalsWindow()
    {
        ORVApplicationEnvironment environment;
        ORVDashboardsModule::registerModule(environment);
        ORVReportsModule::registerModule(environment); // the graph's named colours
        window = std::make_unique<reporttest::EngineWindow>(book.document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(760, 620);
        // Connected before show(), whose refreshed(0) waits for this count to pass 0. The page is
        // also the context object, so the connection ends with the page, while the lambda writes
        // into this struct and needs it alive.
        QObject::connect(page, &ORVGoalSummaryViewController::goalsRefreshed, page, [this] { ++refreshes; });
    }
    // The window, and the page with it, goes while the counter that the page's signal writes to
    // still exists. By member order alone the counter would end first. After a test has reset the
    // window itself, this second reset does nothing.
    ~GoalsWindow() { window.reset(); }

    // Shown, refreshed and laid out: the layout pass that places the rows of a refresh comes
    // after it, when the event loop next turns.
    bool show()
    {
        window->window()->show();
        return refreshed(0);
    }
    bool refreshed(int after)
    {
        // Both conditions must hold at once: strictly more refreshes than `after`, and no layout
        // pending. With `after` at 1, the second refresh satisfies the first half, but the buttons
        // of its rows can be looked for only after the layout pass. The result is false if that
        // state never comes.
        return apptest::processEventsUntil([&] { return refreshes > after && laidOut(); });
    }
    // A page without a layout root counts as not laid out, so waiting on this before the first
    // build is allowed.
    bool laidOut() const { return page->layoutRootView() && !page->layoutRootView()->needsPrimitiveLayout(); }

    // A goal saving `monthly` a month into savings from `start` to `end` (none: open).
    QString goal(const char* name, const orv::Date& start, const std::optional<orv::Date>& end, const char* monthly,
                 const char* startBalance = "0")
    {
        // Filled inside the block, which has run by the time perform() returns. It stays empty
        // when the goal could not be made, so a caller that uses the id should not expect it to
        // name a goal then.
        QString id;
        book.perform([&] {
            ORVFAmortizationPlanSegment segment;
            segment.setCurrentPrincipal(ORVFAmount(orv::Decimal::fromString(QString::fromLatin1(startBalance))));
            segment.setContribution(ORVFAmount(orv::Decimal::fromString(QString::fromLatin1(monthly))));
            // One contribution every 1 month. With "150" on a start balance of "500", the graph
            // test reads 500 in January and 800 in March, which is 500 + 2 × 150.
            segment.setContributionFrequncy(ORVFDateRecurrencePeriod(orv::CalendarUnitMonth, 1));
            orv::Error error;
            const auto made =
                goalContextExtension(*book.context)
                    ->insertNewGoalWithName(QString::fromLatin1(name), false, ORVFAmortizationPlan::initWithStartDate(start, segment, end),
                                            {book.savings}, {}, QString(), &error);
            // EXPECT and not ASSERT, so the line after it still runs and has to test `made` again
            // before it reads the id.
            EXPECT_TRUE(made) << error.debugDescription().toStdString();
            id = made ? made->uniqueID() : QString();
        });
        EXPECT_TRUE(book.save());
        return id;
    }
    // A goal paying off `owed` on a new card by monthly payments from savings, the first on `first`.
    QString debtGoal(const char* name, const char* owed, const orv::Date& first, const char* payment)
    {
        QString id;
        ORVCAccountingAccountBaseRef card;
        book.perform([&] {
            orv::Error error;
            card = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassCreditCard, nullptr, QStringLiteral("Visa"), false,
                                                                      book.usd, QString(), book.moc(), &error);
            // An ASSERT inside the lambda returns from the lambda only. The function goes on with
            // a null card, so the failure reported first is the one to read.
            ASSERT_TRUE(card) << error.debugDescription().toStdString();
        });
        // The amount booked on the card is negative for a debt: an `owed` of "1500" is charged as
        // "-1500". The array is a named local because constData() points into it.
        const QByteArray charged = QByteArray("-") + QByteArray(owed);
        book.book(card, book.groceries, charged.constData(), reporttest::day(1, 10), QStringLiteral("Shopping"));
        book.perform([&] {
            const auto made = ORVGoalAssistantConfiguration::make(book.context);
            // The steps depend on each other in this order: the type is chosen on the
            // configuration, the debt presenter is made on it and loaded, the values are set,
            // writeConfiguration() puts them into the configuration, and storeGoal() makes the
            // goal from that. Values set after writeConfiguration() would come too late for the
            // stored goal.
            ASSERT_TRUE(ORVGoalAssistantGoalTypes::chooseGoalType(*made, 4));
            // Set after the type is chosen. The editing test below leaves this step out, and its
            // goal is stored as "Save For Purchase".
            made->goalName = QString::fromLatin1(name);
            ORVGoalAssistantDebtPayoff debt(made);
            // load() comes before the setters, so the account, balance, date and payment given
            // here are the last word before the configuration is written.
            debt.load();
            debt.setPayoffAccount(card);
            debt.setHoldingAccount(book.savings);
            debt.setPayoffBalance(ORVFAmount(orv::Decimal::fromString(QString::fromLatin1(owed))));
            // The first payment's date decides where the debt appears in the graph. With
            // monthStart(3) the columns for January and February hold 0 and the whole debt stands
            // in the March column.
            debt.setUserEnteredPaymentDate(first);
            debt.setPaymentAmount(ORVFAmount(orv::Decimal::fromString(QString::fromLatin1(payment))));
            orv::Error error;
            ASSERT_TRUE(debt.writeConfiguration(&error)) << error.debugDescription().toStdString();
            const auto stored = ORVGoalAssistantGoalTypes::storeGoal(*made, &error);
            ASSERT_TRUE(stored) << error.debugDescription().toStdString();
            id = stored->uniqueID();
        });
        EXPECT_TRUE(book.save());
        return id;
    }
    QStringList names() const
    {
        // What the page holds now, in the page's order, read from the "name" entry of each goal's
        // map. It can lag behind storedNames() until the page has refreshed, and the tests use
        // that difference.
        QStringList names;
        for (const QVariant& goal : page->goals())
            names << goal.toMap().value(QStringLiteral("name")).toString();
        return names;
    }
    QStringList storedNames()
    {
        QStringList names;
        // A new context for each call, so the names come from what was committed and not from
        // objects that the page or the book already holds. The block is waited for, which is why
        // it may fill a local by reference.
        const auto context = window->makeNewAccountingContext(orv::ConcurrencyType::MainQueue, false);
        context->performBlockAndWait([&] {
            for (const auto& goal : goalContextExtension(*context)->orderedAllGoals())
                names << goal->name();
        });
        return names;
    }
    // The page's buttons of the identifier, top to bottom.
    QList<ORVMLayoutButtonWidget*> buttons(const QString& identifier) const
    {
        QList<ORVMLayoutButtonWidget*> found;
        // `button` is tested before its identifier is read because a widget may have none. Hidden
        // widgets are left out, so before the window is shown the list is empty.
        for (auto* widget : page->view()->findChildren<ORVMLayoutButtonWidget*>())
            if (widget->button && widget->button->identifier() == identifier && widget->isVisible())
                found.append(widget);
        // findChildren() follows the object tree, not the screen, so the widgets are sorted by
        // their global y. Index 0 is then the button of the page's first goal: with Car listed
        // above Vacation, at(0) belongs to Car.
        std::sort(found.begin(), found.end(),
                  [](QWidget* a, QWidget* b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
        return found;
    }
    // The buttons of the identifier once `count` of them are on screen (what is there when they
    // never come, for the caller's count to fail on).
    QList<ORVMLayoutButtonWidget*> shownButtons(const QString& identifier, qsizetype count) const
    {
        // Waits for exactly `count`, so rows left over from an earlier state also keep it waiting.
        // The result of the wait is dropped and the list is read afresh, which gives the caller
        // the real number to compare.
        apptest::processEventsUntil([&] { return buttons(identifier).size() == count; });
        return buttons(identifier);
    }
    ORVGoalOverviewGraphPrimitive* graph() const
    {
        const auto root = page->heldRootPrimitive();
        // Null in three cases: no root yet, no element of that identifier, or an element of
        // another type. Tests assert on the pointer before they use it.
        return root ? dynamic_cast<ORVGoalOverviewGraphPrimitive*>(root->primitiveWithIdentifier(QStringLiteral("overview-graph")))
                    : nullptr;
    }
};

// Answers the page's alerts while it lives.
struct Answers {
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previous;
    // setShared() hands back the presenter it replaces, and the destructor puts that one back. The
    // restoring therefore happens also when an ASSERT leaves the test early. Several of these must
    // end in the reverse order of their making.
    Answers() { previous = ORVMSheetPresenter::setShared(presenter); }
    ~Answers() { ORVMSheetPresenter::setShared(previous); }
};

TEST(GoalSummaryPageTests, WithoutGoalsThePageMayMakeGoalsAndTheGraphIsEmpty)
{
    GoalsWindow goals;
    EXPECT_FALSE(goals.page->canCreateGoals()) << "not before the first refresh";
    ASSERT_TRUE(goals.show());
    EXPECT_TRUE(goals.page->goals().isEmpty());
    EXPECT_TRUE(goals.page->canCreateGoals());
    // A reference to the page's own values object. The next test keeps the same reference across a
    // refresh and reads the new numbers through it.
    auto& values = goals.page->values();
    EXPECT_EQ(values.numberOfGoals(), 0);
    EXPECT_EQ(values.numberOfColumns(), 0);
    EXPECT_FALSE(values.startDate());
    EXPECT_FALSE(values.endDate());
    ASSERT_TRUE(goals.graph());
    EXPECT_EQ(goals.graph()->maxSize(), QSizeF(4000, 260)) << "the page's own max-size";
    EXPECT_EQ(goals.graph()->minSize(), QSizeF(200, 120));
    ASSERT_TRUE(goals.graph()->graphView());
    EXPECT_TRUE(goals.graph()->dataSource()) << "the page answers the graph";
    EXPECT_TRUE(goals.page->graphPrimitives().contains(goals.graph()));
    apptest::renderWidget(goals.window->window(), QStringLiteral("Dashboards/goals-empty"));
}

TEST(GoalSummaryPageTests, GoalsAreListedAndStackedMonthByMonthOverTheSpanOfAll)
{
    GoalsWindow goals;
    // Vacation is made first on purpose for the check of names(): the expected order is Car,
    // Vacation, which the order of insertion would not give.
    goals.goal("Vacation", monthStart(1), monthStart(7), "100");
    goals.goal("Car", monthStart(4), monthStart(10), "200");
    ASSERT_TRUE(goals.show());
    EXPECT_EQ(goals.names(), (QStringList{QStringLiteral("Car"), QStringLiteral("Vacation")})) << "of one rank: by name";
    auto& values = goals.page->values();
    ASSERT_EQ(values.numberOfGoals(), 2);
    ASSERT_TRUE(values.startDate());
    EXPECT_EQ(*values.startDate(), monthStart(1)) << "the earliest start";
    const QList<orv::Date> dates = values.plottedDates();
    // January to October are ten month starts, so fewer than ten dates could not cover both goals.
    // The size is asserted because dates.at(1) and dates.at(size - 2) below would be out of range
    // on a short list.
    ASSERT_GE(dates.size(), 10);
    EXPECT_EQ(values.numberOfColumns(), dates.size());
    EXPECT_EQ(dates.at(1), monthStart(2)) << "one month apart";
    ASSERT_TRUE(values.endDate());
    EXPECT_GE(*values.endDate(), monthStart(10)) << "at least the latest end";
    EXPECT_GE(dates.last(), *values.endDate()) << "up to the first date on or after the span's end";
    // Together with the check before it, exactly one date lies on or after the end. Were the end 1
    // October, the last column would be October and the one before it September.
    EXPECT_LT(dates.at(dates.size() - 2), *values.endDate());
    // The car's plan gives nothing before April: 0 there, while the vacation's balance still grows.
    EXPECT_EQ(values.valueForGoal(0, 1), 0);
    // Row 1 is Vacation, and columns 5 and 1 are June and February, both inside its plan from
    // January to July.
    EXPECT_GT(values.valueForGoal(1, 5), values.valueForGoal(1, 1));
    // Column 8 is September, inside the car's plan from April to October, so the 0 found in
    // February comes from the plan not having started and not from a row that is empty throughout.
    EXPECT_GT(values.valueForGoal(0, 8), 0);
    EXPECT_EQ(values.valueForGoal(2, 0), 0) << "outside the rows";
    EXPECT_EQ(values.valueForGoal(0, dates.size()), 0) << "outside the columns";
    apptest::renderWidget(goals.window->window(), QStringLiteral("Dashboards/goals-two"));

    // A refresh takes a new goal and the graph reads its values again.
    const int before = goals.refreshes;
    // Boat runs from February to December. It leaves the earliest start at January but moves the
    // latest end from October to December, so the refresh has to work out the span again as well
    // as the rows.
    goals.goal("Boat", monthStart(2), monthStart(12), "50");
    // The goal was saved through the book's own context, and the page is asked to look again. The
    // count in `before` was taken ahead of this call, so the wait cannot miss the refresh.
    goals.page->setNeedsRefreshDataForViewIncludeChildren(true, true);
    ASSERT_TRUE(goals.refreshed(before));
    EXPECT_EQ(goals.names().size(), 3);
    EXPECT_EQ(values.numberOfGoals(), 3);
    EXPECT_GE(*values.endDate(), monthStart(12));
    apptest::renderWidget(goals.window->window(), QStringLiteral("Dashboards/goals-three"));
}

// What the graph draws of a goal, column by column, with its words.
TEST(GoalSummaryPageTests, TheGraphStartsAtTheStartBalanceAndDrawsADebtAsWhatIsStillOwed)
{
    GoalsWindow goals;
    goals.goal("Rainy Day", monthStart(1), monthStart(12), "150", "500");
    goals.debtGoal("Visa payoff", "1500", monthStart(3), "300");
    ASSERT_TRUE(goals.show());
    auto& values = goals.page->values();
    ASSERT_EQ(values.numberOfGoals(), 2);
    // The rows are asserted by name because everything below addresses the goals by number: 0 is
    // the saving goal and 1 the debt.
    ASSERT_EQ(values.nameForGoal(0), QStringLiteral("Rainy Day"));
    ASSERT_EQ(values.nameForGoal(1), QStringLiteral("Visa payoff"));
    EXPECT_FALSE(values.isDebtGoal(0));
    EXPECT_TRUE(values.isDebtGoal(1));
    // The loop over the saving goal reads up to column 10, so eleven columns must exist. With a
    // start in January and an end on 1 December there are twelve month starts.
    ASSERT_GE(values.numberOfColumns(), 11);
    ASSERT_EQ(values.plottedDates().value(2), monthStart(3));

    // Saving: the start balance on the plan's first day, then rising by the contributions.
    EXPECT_EQ(values.valueForGoal(0, 0), 500) << "the start balance, not 0";
    EXPECT_EQ(values.amountTextForGoal(0, 0), QStringLiteral("$500.00"));
    // Columns 1 to 10 are February to November, all before the plan's end on 1 December. A
    // contribution falls between any two of them, so the rise can be required to be strict.
    for (qint64 column = 1; column < 11; ++column)
        EXPECT_GT(values.valueForGoal(0, column), values.valueForGoal(0, column - 1)) << column;

    // Paying off: nothing before the plan starts, then the debt still owed, falling to nothing.
    EXPECT_EQ(values.valueForGoal(1, 0), 0);
    // A value of 0 has two meanings for a debt, and only the text tells them apart: "Not started"
    // before the plan begins and "$0.00 still owed" once it is paid off.
    EXPECT_EQ(values.amountTextForGoal(1, 0), QStringLiteral("Not started"));
    EXPECT_EQ(values.valueForGoal(1, 2), 1500) << "the whole debt on the first payment's date";
    EXPECT_EQ(values.amountTextForGoal(1, 2), QStringLiteral("$1,500.00 still owed"));
    // Not a strict comparison, because once the debt has reached 0 the following columns are
    // equal. Leaving interest aside, 1,500 at 300 a month is five payments, which ends well before
    // December.
    for (qint64 column = 3; column < values.numberOfColumns(); ++column)
        EXPECT_LE(values.valueForGoal(1, column), values.valueForGoal(1, column - 1)) << column;
    // April against May, strictly. A debt that stood still between payments' months would pass the
    // loop above but fail here.
    EXPECT_LT(values.valueForGoal(1, 4), values.valueForGoal(1, 3));
    EXPECT_EQ(values.valueForGoal(1, values.numberOfColumns() - 1), 0) << "paid off by the end";
    EXPECT_EQ(values.amountTextForGoal(1, values.numberOfColumns() - 1), QStringLiteral("$0.00 still owed"));

    // The columns' dates, month and year.
    EXPECT_EQ(values.dateLabelForColumn(0), QStringLiteral("Jan 2026"));
    EXPECT_EQ(values.dateLabelForColumn(2), QStringLiteral("Mar 2026"));
    EXPECT_TRUE(values.dateLabelForColumn(values.numberOfColumns()).isEmpty()) << "outside the columns";

    // The page's graph: a legend of both goals, dates under the columns, and a hover's words.
    ASSERT_TRUE(goals.graph());
    ORVGoalOverviewGraphView* view = goals.graph()->graphView();
    ASSERT_TRUE(view);
    const ORVGoalOverviewGraphGeometry geometry = view->computeGeometry();
    ASSERT_EQ(geometry.legend.size(), 2);
    EXPECT_EQ(geometry.legend[0].name, QStringLiteral("Rainy Day"));
    EXPECT_EQ(geometry.legend[1].name, QStringLiteral("Visa payoff"));
    ASSERT_FALSE(geometry.dateLabels.isEmpty());
    EXPECT_EQ(geometry.dateLabels.first().text, QStringLiteral("Jan 2026"));
    ASSERT_EQ(geometry.goalLines.size(), 2);
    // Index 2 is read from the lines next, so three points are needed. It is the March column, in
    // which both goals have a value.
    ASSERT_GT(geometry.goalLines[1].size(), 2);
    const QPointF saving = geometry.goalLines[0][2];
    const QPointF debt = geometry.goalLines[1][2];
    // The goals are stacked from the bottom up, so the saving goal's band in March lies between
    // the area's bottom and its line. The point halfway is inside it. Its text gives $800.00: 500
    // at the start and two contributions of 150.
    EXPECT_EQ(view->toolTipTextAt(QPointF(saving.x(), (saving.y() + geometry.area.bottom()) / 2)),
              QStringLiteral("Rainy Day\nMar 2026: $800.00"));
    // The debt's line is the top of the stack, at 800 + 1,500 = 2,300 in value, so halfway between
    // the two lines is inside the debt's band. The words still give the goal's own 1,500 and not
    // the sum.
    EXPECT_EQ(view->toolTipTextAt(QPointF(debt.x(), (debt.y() + saving.y()) / 2)),
              QStringLiteral("Visa payoff\nMar 2026: $1,500.00 still owed"));

    // The window with its frame at the size of a 1440 × 900 screen and at the document window's least.
    QWidget* window = goals.window->window();
    // resize() sets the size without the frame, so the frame's share is taken off first. With a
    // title bar 28 high and no side borders, 1440 × 900 would become 1440 × 872.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    for (const QSize size : {QSize(1440, 900), QSize(480, 320)}) {
        window->resize(size - frame);
        // A resize needs no new refresh, only the layout pass, so this waits on laidOut() alone. A
        // picture taken before it could show the elements at their old places.
        ASSERT_TRUE(apptest::processEventsUntil([&] { return goals.laidOut(); }));
        apptest::renderWidget(window, QStringLiteral("Dashboards/goals-saving-and-debt-%1x%2").arg(size.width()).arg(size.height()));
    }
}

TEST(GoalSummaryPageTests, DeletingAsksFirstAndCancelKeepsTheGoal)
{
    GoalsWindow goals;
    Answers answers;
    goals.goal("Vacation", monthStart(1), monthStart(7), "100");
    goals.goal("Car", monthStart(4), monthStart(10), "200");
    ASSERT_TRUE(goals.show());
    const auto deletes = goals.shownButtons(QStringLiteral("delete-goal"), 2);
    ASSERT_EQ(deletes.size(), 2);

    // The answer has to be in place before the click, because the question is asked and answered
    // inside click(): the alert is checked on the next line without a turn of the event loop. The
    // second button is Cancel, the first deletes.
    answers.presenter->alertAnswers = {NSAlertSecondButtonReturn};
    deletes.at(0)->click();
    ASSERT_EQ(answers.presenter->alerts.size(), 1);
    EXPECT_EQ(answers.presenter->alerts.first(), QStringLiteral("Are you sure you want to delete the goal \u201CCar\u201D?"));
    EXPECT_EQ(goals.storedNames().size(), 2) << "Cancel deletes nothing";

    // Noted before the click, since the delete that follows leads to a refresh and a number taken
    // later might already include it.
    const int before = goals.refreshes;
    answers.presenter->alertAnswers = {NSAlertFirstButtonReturn};
    // The buttons are looked up again and not taken from `deletes`, whose raw pointers are good
    // only as long as the page keeps those widgets.
    const auto stillTwo = goals.shownButtons(QStringLiteral("delete-goal"), 2);
    ASSERT_EQ(stillTwo.size(), 2) << "Cancel changes nothing on the page";
    stillTwo.at(0)->click();
    // The store is checked before the refresh is waited for: the goal is gone from the document
    // when click() returns, and the page's own list follows later.
    EXPECT_EQ(goals.storedNames(), QStringList{QStringLiteral("Vacation")});
    ASSERT_TRUE(goals.refreshed(before));
    EXPECT_EQ(goals.names(), QStringList{QStringLiteral("Vacation")});
    EXPECT_EQ(goals.page->values().numberOfGoals(), 1);
    EXPECT_TRUE(answers.presenter->errors.isEmpty());
}

TEST(GoalSummaryPageTests, AFailedDeleteIsShownInWordsAndTheGoalStays)
{
    GoalsWindow goals;
    Answers answers;
    const QString vacation = goals.goal("Vacation", monthStart(1), monthStart(7), "100");
    ASSERT_TRUE(goals.show());

    // Refuses commits made through the window, which is the way the page deletes. The goal above
    // was already saved through the book.
    goals.window->refuseCommits = true;
    answers.presenter->alertAnswers = {NSAlertFirstButtonReturn};
    const auto refused = goals.shownButtons(QStringLiteral("delete-goal"), 1);
    ASSERT_EQ(refused.size(), 1);
    refused.first()->click();
    // The presenter's errors add up over the test: 1 here and 2 after the second attempt, which is
    // why that one is read with last().
    ASSERT_EQ(answers.presenter->errors.size(), 1);
    EXPECT_FALSE(answers.presenter->errors.first().trimmed().isEmpty());
    EXPECT_EQ(goals.storedNames(), QStringList{QStringLiteral("Vacation")});

    // Deleted elsewhere since the page last looked: said so, nothing else changes.
    goals.window->refuseCommits = false;
    goals.book.perform([&] {
        const auto extension = goalContextExtension(*goals.book.context);
        EXPECT_TRUE(extension->deleteGoal(extension->goalForID(vacation)));
    });
    ASSERT_TRUE(goals.book.save());
    answers.presenter->alertAnswers = {NSAlertFirstButtonReturn};
    const auto stale = goals.shownButtons(QStringLiteral("delete-goal"), 1);
    ASSERT_EQ(stale.size(), 1) << "the page has not looked again";
    // The button still stands for a goal that is gone, so the page has to find out during the
    // delete. A refresh between the save and this click would remove the button, and the case
    // would no longer be tested.
    stale.first()->click();
    ASSERT_EQ(answers.presenter->errors.size(), 2);
    EXPECT_TRUE(answers.presenter->errors.last().startsWith(QStringLiteral("The goal no longer exists.")));
}

TEST(GoalSummaryPageTests, NewGoalAndEditAreOnWhileTheGoalAssistantShips)
{
    GoalsWindow goals;
    goals.goal("Vacation", monthStart(1), monthStart(7), "100");
    ASSERT_TRUE(goals.show());
    EXPECT_TRUE(goals.page->shouldAllowInsert());
    for (const QString& identifier : {QStringLiteral("new-goal"), QStringLiteral("edit-goal")}) {
        const auto shown = goals.shownButtons(identifier, 1);
        ASSERT_EQ(shown.size(), 1) << identifier.toStdString();
        // The buttons may turn on only as the event loop runs, so the enabled state is waited for.
        // The tests that click New Goal or Edit do the same first.
        EXPECT_TRUE(apptest::processEventsUntil([&] { return shown.first()->isEnabled(); })) << identifier.toStdString();
    }

    // Without the assistant's resources both are off rather than doing nothing.
    const QString shipped = orvAssistantResourceFolder();
    QTemporaryDir empty;
    // The folder is a setting shared by the whole process and is put back below. Between the two
    // calls there are only EXPECTs: an ASSERT that failed there would leave the test early and the
    // later tests without the assistant's resources.
    orvSetAssistantResourceFolder(empty.path());
    EXPECT_FALSE(goals.page->shouldAllowInsert());
    EXPECT_FALSE(goals.page->makeNewGoal());
    orvSetAssistantResourceFolder(shipped);
    EXPECT_FALSE(goals.page->goalAssistant());
}

// Drives the page's running assistant: chooses the type, then writes the savings screen's plan
// with the target typed.
bool goalPageFinishPurchase(ORVGoalSummaryViewController& page, const char* target)
{
    // Each step returns false as soon as the expected screen does not come, so a caller's ASSERT
    // stops there. A true result says that the last screen was accepted, not that the session is
    // over: callers still wait for goalAssistantEnded.
    ORVMAssistantWindowController* assistant = page.goalAssistant();
    if (!assistant || !apptest::processEventsUntil([&] { return assistant->currentAssistantStep() != nullptr; }))
        return false;
    auto* type = dynamic_cast<ORVGoalAssistantGoalTypeSelection*>(assistant->currentAssistantStep());
    if (!type)
        return false;
    type->setGoalType(2);
    if (!type->makeConfigurationAndContinue())
        return false;
    // The next screen arrives through the event loop, so its type is waited for. Taking
    // currentAssistantStep() at once might still give the type screen.
    if (!apptest::processEventsUntil(
            [&] { return dynamic_cast<ORVGoalAssistantMultipurposeConfigurationStep*>(assistant->currentAssistantStep()) != nullptr; }))
        return false;
    auto* savings = dynamic_cast<ORVGoalAssistantMultipurposeConfigurationStep*>(assistant->currentAssistantStep());
    orv::Error error;
    // The target is set as text under its key, as if typed. If the text is refused, the second
    // half is not run and the assistant stays on this screen.
    return savings->setValueForKey(QString::fromLatin1(target), QStringLiteral("userEnteredTargetBalanceText"), &error)
        && savings->updateConfigurationAndContinue();
}

TEST(GoalSummaryPageTests, NewGoalRunsTheAssistantAndAFinishedOneIsSavedOrItsFailureShown)
{
    GoalsWindow goals;
    Answers answers;
    ASSERT_TRUE(goals.show());
    // An optional, so that an end with any code, 0 included, differs from no end yet. It has to be
    // reset before the second run, or the wait there would be over at once.
    std::optional<int> ended;
    QObject::connect(goals.page, &ORVGoalSummaryViewController::goalAssistantEnded, goals.page, [&](int code) { ended = code; });

    // A failing save: the error on the page, the document as it was.
    goals.window->refuseCommits = true;
    const auto newGoal = goals.shownButtons(QStringLiteral("new-goal"), 1);
    ASSERT_EQ(newGoal.size(), 1);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return newGoal.first()->isEnabled(); }));
    newGoal.first()->click();
    ASSERT_TRUE(goals.page->goalAssistant()) << "New Goal starts the assistant";
    apptest::renderWidget(goals.page->goalAssistant()->window(), QStringLiteral("Dashboards/goal-assistant-type"));
    ASSERT_TRUE(goalPageFinishPurchase(*goals.page, "900"));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return ended.has_value(); }));
    // Finishing the assistant and saving the goal are separate: the session ends as finished
    // although the commit was refused, and only the presenter's error tells of the failure.
    EXPECT_EQ(*ended, int(ORVMAssistantSessionEndCodeFinished));
    ASSERT_EQ(answers.presenter->errors.size(), 1) << "the failed save in words on the page";
    EXPECT_TRUE(goals.storedNames().isEmpty());

    // Saved: the goal is in the document and on the page.
    goals.window->refuseCommits = false;
    ended.reset();
    const int before = goals.refreshes;
    ASSERT_TRUE(goals.page->makeNewGoal());
    ASSERT_TRUE(goalPageFinishPurchase(*goals.page, "900"));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return ended.has_value(); }));
    EXPECT_EQ(goals.storedNames(), QStringList{QStringLiteral("New Goal")}) << "the page's name for a new goal stays";
    ASSERT_TRUE(goals.refreshed(before));
    EXPECT_EQ(goals.names(), QStringList{QStringLiteral("New Goal")});
    // Still the one error of the first run, so the successful save added none.
    EXPECT_EQ(answers.presenter->errors.size(), 1);
}

TEST(GoalSummaryPageTests, EditingADebtGoalStartsOnItsAccountsAndCancellingChangesNothing)
{
    GoalsWindow goals;
    Answers answers;
    ORVGoalAssistantConfiguration::AccountRef card;
    QString debtID, cardID;
    goals.book.perform([&] {
        orv::Error error;
        card = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassCreditCard, nullptr, QStringLiteral("Visa"), false,
                                                                  goals.book.usd, QString(), goals.book.moc(), &error);
        ASSERT_TRUE(card) << error.debugDescription().toStdString();
        cardID = card->uniqueID();
    });
    goals.book.book(card, goals.book.groceries, "-1500", reporttest::day(1, 10), QStringLiteral("Shopping"));
    goals.book.perform([&] {
        const auto made = ORVGoalAssistantConfiguration::make(goals.book.context);
        ASSERT_TRUE(ORVGoalAssistantGoalTypes::chooseGoalType(*made, 4));
        // Only the holding account is given. The card is not named, nor are a balance or a
        // payment, yet the goal must end up on the card, as liabilityAccounts() is checked for
        // below; that comes from the debt presenter's load() and writeConfiguration().
        made->setHoldingAccounts({goals.book.savings});
        ORVGoalAssistantDebtPayoff debt(made);
        debt.load();
        orv::Error error;
        ASSERT_TRUE(debt.writeConfiguration(&error)) << error.debugDescription().toStdString();
        const auto stored = ORVGoalAssistantGoalTypes::storeGoal(*made, &error);
        ASSERT_TRUE(stored) << error.debugDescription().toStdString();
        debtID = stored->uniqueID();
    });
    ASSERT_TRUE(goals.book.save());
    ASSERT_TRUE(goals.show());
    std::optional<int> ended;
    QObject::connect(goals.page, &ORVGoalSummaryViewController::goalAssistantEnded, goals.page, [&](int code) { ended = code; });

    const auto edit = goals.shownButtons(QStringLiteral("edit-goal"), 1);
    ASSERT_EQ(edit.size(), 1);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return edit.first()->isEnabled(); }));
    edit.first()->click();
    ORVMAssistantWindowController* assistant = goals.page->goalAssistant();
    ASSERT_TRUE(assistant);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return assistant->currentAssistantStep() != nullptr; }));
    EXPECT_EQ(assistant->currentAssistantStep()->screenIdentifier(), QStringLiteral("debt")) << "straight to its own setup";
    const auto configuration = ORVGoalAssistantSessionData::goalConfiguration(*assistant->currentAssistantStep()->session());
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->goalID, debtID);
    // The accounts are read inside the block of the configuration's own context and compared by
    // uniqueID, since the book's objects belong to the book's context. An ASSERT that fails here
    // leaves the block only.
    configuration->accountingContext()->performBlockAndWait([&] {
        ASSERT_EQ(configuration->holdingAccounts().size(), 1);
        EXPECT_EQ(configuration->holdingAccounts().first()->uniqueID(), goals.book.savingsID);
        ASSERT_EQ(configuration->liabilityAccounts().size(), 1);
        EXPECT_EQ(configuration->liabilityAccounts().first()->uniqueID(), cardID);
        EXPECT_TRUE(configuration->goalPlan) << "a copy of its plan";
    });
    apptest::renderWidget(assistant->window(), QStringLiteral("Dashboards/goal-assistant-edit-debt"));
    assistant->attemptCancel(nullptr);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return ended.has_value(); }));
    EXPECT_EQ(*ended, int(ORVMAssistantSessionEndCodeCancelled));
    // One goal under its old name: cancelling neither removed it nor stored a second one from the
    // copied plan.
    EXPECT_EQ(goals.storedNames(), QStringList{QStringLiteral("Save For Purchase")});
    EXPECT_TRUE(answers.presenter->errors.isEmpty());

    // A goal deleted since the page looked: nothing starts, the page refreshes.
    goals.book.perform([&] {
        const auto extension = goalContextExtension(*goals.book.context);
        EXPECT_TRUE(extension->deleteGoal(extension->goalForID(debtID)));
    });
    ASSERT_TRUE(goals.book.save());
    const int before = goals.refreshes;
    // The map has the keys of a row in goals(), with the id of the goal just deleted. Calling
    // editGoal() directly gives its result, which a click on the button would not.
    EXPECT_FALSE(goals.page->editGoal(QVariantMap{{QStringLiteral("uniqueID"), debtID}, {QStringLiteral("name"), QStringLiteral("x")}}));
    EXPECT_FALSE(goals.page->goalAssistant());
    ASSERT_TRUE(goals.refreshed(before));
    EXPECT_TRUE(goals.names().isEmpty());
}

TEST(GoalSummaryPageTests, TheKeyboardReachesEveryGoalsDeleteAndSpaceAsks)
{
    GoalsWindow goals;
    Answers answers;
    goals.goal("Vacation", monthStart(1), monthStart(7), "100");
    goals.goal("Car", monthStart(4), monthStart(10), "200");
    ASSERT_TRUE(goals.show());
    // Qt reports a focus widget only in an active window. Without this the loop below could wait
    // in vain for the button to have the focus.
    goals.window->window()->activateWindow();
    const auto deletes = goals.shownButtons(QStringLiteral("delete-goal"), 2);
    ASSERT_EQ(deletes.size(), 2);
    deletes.first()->setFocus(Qt::TabFocusReason);
    // The page may still be choosing its first responder (New Goal, now that it is on): the
    // focus is given again until it stays.
    const bool focused = apptest::processEventsUntil([&] {
        if (QApplication::focusWidget() != deletes.first())
            deletes.first()->setFocus(Qt::TabFocusReason);
        return QApplication::focusWidget() == deletes.first();
    });
    ASSERT_TRUE(focused);
    apptest::expectTabRoundsWithin(goals.page->view());
    // Space on the focused Delete asks about that goal (answered Cancel: nothing goes).
    deletes.first()->setFocus(Qt::TabFocusReason);
    // No answer was scripted in this test, so the presenter's default applies. The two goals left
    // in the store show that it does not delete.
    QTest::keyClick(deletes.first(), Qt::Key_Space);
    ASSERT_EQ(answers.presenter->alerts.size(), 1);
    EXPECT_TRUE(answers.presenter->alerts.first().contains(QStringLiteral("\u201CCar\u201D")));
    EXPECT_EQ(goals.storedNames().size(), 2);
}

// Work the page started that ends only after the page is gone: a refresh whose pause is handed to
// the main thread once the window's queue has drained, and a goal assistant cancelled after its
// page went. Neither reaches the page, and the document is as it was.
TEST(GoalSummaryPageTests, RunsThatEndAfterThePageIsGoneReachNothingOfIt)
{
    GoalsWindow goals;
    goals.goal("Vacation", monthStart(1), monthStart(7), "100");
    ASSERT_TRUE(goals.show());

    // The refresh asked for now ends on the main thread after the window (and the page) went.
    goals.page->setNeedsRefreshDataForViewIncludeChildren(true, true);
    // Becomes null when the page is destroyed, which makes the ownership checkable. goals.page
    // itself is not cleared and must not be touched after the reset.
    const QPointer<ORVGoalSummaryViewController> page(goals.page);
    goals.window.reset();
    EXPECT_FALSE(page) << "the window took its page";
    ASSERT_TRUE(apptest::waitForPostedEvents());
    // Deferred deletions are not handled by merely processing events at this level, so they are
    // sent explicitly. Objects released with deleteLater() then go within the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The 1 is the refresh that show() waited for. The counter belongs to the struct, so it can be
    // read although page and window are gone.
    EXPECT_EQ(goals.refreshes, 1) << "no refresh ran on a page that is gone";
}

TEST(GoalSummaryPageTests, AnAssistantThatEndsAfterItsPageIsGoneChangesNothing)
{
    GoalsWindow goals;
    Answers answers;
    goals.goal("Vacation", monthStart(1), monthStart(7), "100");
    ASSERT_TRUE(goals.show());
    ASSERT_TRUE(goals.page->makeNewGoal());
    // A QPointer, because the assistant may be destroyed along with the page or later. It is
    // tested again before the cancel, so both outcomes are accepted.
    const QPointer<ORVMAssistantWindowController> assistant(goals.page->goalAssistant());
    ASSERT_TRUE(assistant);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return assistant && assistant->currentAssistantStep() != nullptr; }));

    // The page goes first; the assistant is cancelled afterwards, as a late end would come.
    delete goals.page;
    // Cleared so that nothing reaches the deleted page. The window stays, since the context for
    // the last check is made from it.
    goals.page = nullptr;
    if (assistant)
        assistant->attemptCancel(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto context = goals.window->makeNewAccountingContext(orv::ConcurrencyType::MainQueue, false);
    QStringList names;
    context->performBlockAndWait([&] {
        for (const auto& goal : goalContextExtension(*context)->orderedAllGoals())
            names << goal->name();
    });
    EXPECT_EQ(names, QStringList{QStringLiteral("Vacation")});
    EXPECT_TRUE(answers.presenter->errors.isEmpty());
}

TEST(GoalSummaryPageTests, TheGoalsItemMakesThisPage)
{
    ORVApplicationEnvironment environment;
    ORVDashboardsModule::registerModule(environment);
    // No window takes this page, so the unique_ptr owns what the factory made and deletes it at
    // the end of the test.
    std::unique_ptr<ORVViewController> made(
        ORVDisplayableItemPresenterFactory::sharedFactory().makeContentViewControllerForDisplayableItemType(
            ORVGoalSummaryDisplayableItemType));
    auto* page = dynamic_cast<ORVGoalSummaryViewController*>(made.get());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->displayableItem(), ORVGoalPresenterFactory::makeDisplayableItemForGoalSummary());
}

TEST(GoalSummaryPageTests, TheGraphElementMeasuresByItsMaximumAndDropsItsGraphWithItsSource)
{
    struct Case {
        const char* text;
        std::optional<QSizeF> size;
    };
    // A size is exactly two numbers around one colon, with spaces allowed: " 12.5 : 40 " gives
    // 12.5 × 40. One number, three numbers, letters and empty text give no size, which differs
    // from "300:0", a size whose height is 0.
    for (const Case& c : {Case{"300:0", QSizeF(300, 0)}, Case{" 12.5 : 40 ", QSizeF(12.5, 40)}, Case{"300", std::nullopt},
                          Case{"1:2:3", std::nullopt}, Case{"a:b", std::nullopt}, Case{"", std::nullopt}})
        EXPECT_EQ(ORVLayoutXMLGoalOverviewGraphBuilder::sizeFromAttribute(QString::fromLatin1(c.text)), c.size) << c.text;

    ORVGoalOverviewGraphPrimitive graph;
    graph.setMaxSize(QSizeF(300, 0));
    ORVCLayoutSizeMetrics metrics;
    // The offered width of 2000 is cut to the maximum of 300. The centre then follows as 300 / 2 =
    // 150, and the bottom baseline equals the height.
    graph.calculateContentSizeMetrics(metrics, QSizeF(2000, 2000));
    EXPECT_EQ(metrics.size, QSizeF(300, 1000)) << "a height of 0 has no maximum of its own";
    EXPECT_EQ(metrics.bottomBaseline, 1000);
    EXPECT_EQ(metrics.weightedHorizontalCenter, 150);
    // The same metrics object is filled again. Here the offer, 120 × 80, is smaller than the
    // maximum width and is taken as it is.
    graph.calculateContentSizeMetrics(metrics, QSizeF(120, 80));
    EXPECT_EQ(metrics.size, QSizeF(120, 80)) << "never more than offered";

    // These three are all that a source has to supply for the graph to be made. It answers 0
    // throughout, so the test is about the graph view coming and going and not about its drawing.
    struct Source : ORVGoalOverviewGraphViewDataSource {
        qint64 numberOfGoals(ORVGoalOverviewGraphView*) override { return 0; }
        qint64 numberOfColumns(ORVGoalOverviewGraphView*) override { return 0; }
        double valueForGoal(ORVGoalOverviewGraphView*, qint64, qint64) override { return 0; }
    };
    const auto source = std::make_shared<Source>();
    EXPECT_FALSE(graph.graphView());
    graph.setDataSource(source);
    ORVGoalOverviewGraphView* first = graph.graphView();
    ASSERT_TRUE(first);
    EXPECT_EQ(graph.dataSource(), source);
    // Taking the source away also drops the graph view, so `first` must not be used from here on.
    // Setting the same source again brings a graph view back.
    graph.setDataSource(nullptr);
    EXPECT_FALSE(graph.graphView());
    EXPECT_FALSE(graph.dataSource());
    graph.setDataSource(source);
    EXPECT_TRUE(graph.graphView());
}

} // namespace
