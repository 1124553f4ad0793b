// The shipped goal setup assistant in its window, started as the goals page starts it on a
// document (two checking accounts beside the book's, a hidden one, a savings account, a
// brokerage, an IRA, a 401K and two cards owing 1,500 and 12,000): for each goal type the walk
// through its screens with values typed as a user would, the Continue buttons clicked, the goal
// stored in the assistant's context and saved through the document's write bracket as one undo
// step; a refused store shown and one step back; the spouse's benefits off without a spouse;
// cancelling leaves the document as it was. Pictures of every screen are kept.
#include "Dashboards/Controllers/ORVGoalAssistantGoalTypeSelection.h"
#include "Dashboards/ORVDashboardsActions.h"
#include "Dashboards/ORVDashboardsModule.h"
#include "Dashboards/Presenters/ORVGoalAssistantConfiguration.h"
#include "Dashboards/Presenters/ORVGoalSummaryAssistant.h"
#include "app/Reports/ReportTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalConfigurationRoot.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "platform/UndoManager.h"

#include <QDialog>
#include <QMainWindow>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

using reporttest::dec;

// What a walk does on a screen before a forward button: set the step's keys as the screen's
// fields would, and the button to press at each visit (the last one again at later visits).
struct GoalWalkScreen {
    // Runs on each visit to the screen, inside the assistant's context and before the button is
    // pressed. It may be left empty: `walk` tests it first, so a screen can be passed without
    // typing.
    std::function<void(ORVMAssistantStep&)> fill;
    // Indexed by visit number. With one entry the same button is pressed at each visit, which is
    // why most screens in the scripts give only `fill`.
    QStringList buttons{QStringLiteral("Continue")};
};

// Each test gets a fresh book with the same accounts and a presenter that collects alerts instead
// of showing them. A test begins an assistant, passes it to `walk`, then calls `end` on it and
// reads the document through `storedIDs`, `newGoal` or `storedGoals`.
class GoalAssistantWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVApplicationEnvironment environment;
        ORVDashboardsModule::registerModule(environment);
        // The shared presenter outlives a single test, so the one replaced here is kept and put
        // back in `TearDown`.
        previous = ORVMSheetPresenter::setShared(presenter);
        // An `ASSERT` inside this block leaves only the block; `SetUp` goes on after it. The
        // failure is still recorded.
        book.perform([&] {
            joint = account(ORVCAccountClassChecking, "Joint Checking");
            const auto old = account(ORVCAccountClassChecking, "Old Checking");
            // Hidden, so that choices made by default are also tried with an account present that
            // the user no longer sees.
            ASSERT_TRUE(old->setHidden(true));
            account(ORVCAccountClassInvestment, "Brokerage");
            account(ORVCAccountClassIndividualRetirementAccount, "IRA");
            account(ORVCAccountClass401K, "401K");
            visa = account(ORVCAccountClassCreditCard, "Visa");
            amex = account(ORVCAccountClassCreditCard, "Amex");
            orv::Error error;
            // Only the Visa gets online account details with a next payment date; the Amex stays
            // without, so the two cards differ in more than the amount owed.
            const auto online = ORVCAccountingImportBankServiceAccountInfo::insertNewImportBankServiceInfo(visa->uniqueID(), 1, 1, 1,
                                                                                                           QString(), book.moc(), &error);
            ASSERT_TRUE(online) << error.debugDescription().toStdString();
            EXPECT_TRUE(online->setNextPaymentDate(reporttest::day(4, 1)));
        });
        // A purchase is booked as a negative amount on the card, so after these two lines the Visa
        // stands at -1,500 and the Amex at -12,000, which the debt goal takes as the sums to pay
        // off.
        book.book(visa, book.groceries, "-1500", reporttest::day(1, 10), QStringLiteral("Shopping"));
        book.book(amex, book.groceries, "-12000", reporttest::day(1, 12), QStringLiteral("Furniture"));
        ASSERT_TRUE(book.save());
        // Setting up the book leaves undo steps of its own. They are dropped after the save so
        // that an undo step found later comes from the assistant; the last fixture test relies on
        // `canUndo` being false here.
        book.document.undoManager()->removeAllActions();
    }
    void TearDown() override
    {
        // Restored before the deferred deletes run, so that whatever they trigger no longer
        // reaches this test's presenter.
        ORVMSheetPresenter::setShared(previous);
        // Steps and windows the assistants let go of are deleted before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ORVMAssistantStep::leakedStepsInSession(nullptr).isEmpty()) << "no step is left without its session";
    }

    // Must be called inside `book.perform`, as it inserts into the book's context. A failed insert
    // is reported but does not stop the test, and the result is then null.
    ORVGoalAssistantConfiguration::AccountRef account(ORVCAccountClass accountClass, const char* name)
    {
        orv::Error error;
        auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromLatin1(name), false, book.usd,
                                                                       QString(), book.moc(), &error);
        EXPECT_TRUE(made) << error.debugDescription().toStdString();
        return made;
    }

    // Runs the assistant of `run` in its window through the scripted screens; the screens shown,
    // in order. Stops at a screen the script does not know, or after the end.
    QStringList walk(const ORVGoalSummaryAssistant& run, const QHash<QString, GoalWalkScreen>& script, const QString& pictures,
                     std::optional<int>* ended)
    {
        // The assistant is a sheet on a window of the document, as the goals page shows it.
        QMainWindow host;
        // A fixed size, so the sheet's host is the same from run to run.
        host.resize(720, 520);
        host.show();
        // Declared after `host`, so it is destroyed before the window its sheet sits on.
        ORVMAssistantWindowController assistant(run.session());
        // `ended` is filled only by this callback, and every wait below also watches it, since the
        // sheet can close while events are processed. The caller must pass it empty: with a code
        // left from an earlier walk the loop would not run at all.
        assistant.beginSheetForWindow(&host, [ended](int code) { *ended = code; });
        QStringList shown;
        QHash<QString, int> visits;
        // The bound stops a walk that keeps returning to the same screens. The longest script
        // here, retirement, shows five: type, retirement, retirement-benefits, benefits and
        // retirement-benefits again.
        for (int screen = 0; screen < 16 && !*ended; ++screen) {
            // Between two screens there may be no current step for a while, so events are
            // processed until one appears or the sheet ends. A wait that runs out also leaves the
            // loop, and the assistant is then cancelled below.
            if (!apptest::processEventsUntil([&] { return *ended || assistant.currentAssistantStep(); }) || *ended)
                break;
            // Kept to compare after the click: a different pointer means the assistant has moved
            // on, the same one that it stayed.
            ORVMAssistantStep* step = assistant.currentAssistantStep();
            const QString identifier = step->screenIdentifier();
            // Recorded before the script is looked up, so a screen the script lacks is still the
            // last entry of the result and shows up in the caller's comparison.
            shown << identifier;
            const auto found = script.constFind(identifier);
            if (found == script.constEnd())
                break;
            // Values are set in the assistant's own context, and the call waits, so they are in
            // place before the screen is laid out, pictured and its button looked for.
            run.context()->performBlockAndWait([&] {
                if (found->fill)
                    found->fill(*step);
            });
            // The screen's body is laid out once the window has shown it.
            apptest::processEventsUntil([&] {
                // A step without a screen or without a body has nothing to lay out and passes at
                // once. Otherwise the root must be visible and have a width, or the layout below
                // would work on an empty area.
                QWidget* root = step->primitiveRootView();
                return !step->hasScreen() || !step->screen()->bodyPrimitive() || (root && root->isVisible() && root->width() > 0);
            });
            QCoreApplication::sendPostedEvents();
            // Values just typed can change the layout, so it is brought up to date by hand before
            // the picture is taken and the button pressed.
            if (ORVMLayoutRootView* root = step->primitiveRootView())
                root->updatePrimitiveLayoutIfNeeded();
            EXPECT_TRUE(apptest::waitForPostedEvents());
            // An empty `pictures` means none are taken. The name holds the screen but not the
            // visit, so a screen shown twice in one walk uses the same name both times.
            if (!pictures.isEmpty())
                apptest::renderWidget(assistant.window(), QStringLiteral("Dashboards/goal-assistant-%1-%2").arg(pictures, identifier));
            // Counted for each screen apart, starting at 0, so a nested assistant's screens do not
            // disturb the count of the screen that opened it.
            const int visit = visits[identifier]++;
            // With the buttons "Your Benefits…" and "Continue", visit 0 takes index 0, visit 1
            // takes index 1, and visit 2 takes min(2, 1) = 1, "Continue" again.
            const QString pressed = found->buttons.value(std::min<qsizetype>(visit, found->buttons.size() - 1));
            QPushButton* forward = nullptr;
            // Buttons are found by their text as a user would find them, and hidden ones are
            // passed over. If several visible ones carry the text, the last found is pressed.
            for (QPushButton* button : assistant.window()->findChildren<QPushButton*>())
                if (button->isVisible() && button->text() == pressed)
                    forward = button;
            // A disabled button counts as missing: clicking it would do nothing, and the wait
            // below would only run out without saying why.
            if (!forward || !forward->isEnabled()) {
                ADD_FAILURE() << "no enabled " << pressed.toStdString() << " on " << identifier.toStdString();
                break;
            }
            // Taken before the click, because a refusal is recognised by the list growing. Alerts
            // from earlier screens or rounds therefore do not count.
            const qsizetype alerts = presenter->alerts.size();
            forward->click();
            // A click has one of three outcomes: the sheet ends, another step becomes current, or
            // an alert appears. If none comes in time the walk gives up and cancels.
            if (!apptest::processEventsUntil(
                    [&] { return *ended || assistant.currentAssistantStep() != step || presenter->alerts.size() > alerts; }))
                break;
            // A refusal shown on the window leaves the assistant on this screen.
            if (!*ended && presenter->alerts.size() > alerts && assistant.currentAssistantStep() == step) {
                // The marker goes into the same list as the screens, so a test can check with one
                // comparison both that a refusal came and where it left the user.
                shown << QStringLiteral("(refused: back on %1)").arg(assistant.currentAssistantStep()->screenIdentifier());
                break;
            }
        }
        // Covers each way out of the loop with the sheet still open: unknown screen, missing
        // button, refusal or a wait that ran out. The caller then sees the cancelled code in
        // `ended`.
        if (!*ended)
            assistant.attemptCancel(nullptr);
        // The callback must have run before this returns, as the host window and the controller
        // are destroyed with the function.
        apptest::processEventsUntil([&] { return bool(*ended); });
        return shown;
    }

    // Goes through key-value coding, as the keys are the ones the screen's fields are bound to. A
    // rejected value fails the test with its key, but the walk goes on.
    static void set(ORVMAssistantStep& step, const char* key, const QVariant& value)
    {
        orv::Error error;
        EXPECT_TRUE(step.setValueForKey(value, QString::fromLatin1(key), &error)) << key << ": " << error.debugDescription().toStdString();
    }
    static GoalWalkScreen chooseType(unsigned goalType)
    {
        return {[goalType](ORVMAssistantStep& step) {
            // The screen holds a position in the list of offered types, not the type number, so
            // the number is translated. A type that is not offered gives -1.
            const qsizetype index = ORVGoalAssistantGoalTypeSelection::offeredGoalTypes().indexOf(goalType);
            set(step, "goalTypeIndex", qint64(index));
        }};
    }
    // Reads the document's context, not the assistant's, so a goal shows up here only once it has
    // been saved to the document.
    QStringList storedIDs()
    {
        QStringList ids;
        book.perform([&] {
            for (const auto& goal : goalContextExtension(*book.context)->orderedAllGoals())
                ids << goal->uniqueID();
        });
        return ids;
    }
    // The one goal stored since the ids were taken; null unless there is exactly one.
    ORVCAccountingGoalRef newGoal(const QStringList& before)
    {
        ORVCAccountingGoalRef found;
        // Counted as well as found, so that two new goals give null just as none does; a double
        // save cannot pass for a good one.
        int made = 0;
        book.perform([&] {
            for (const auto& goal : goalContextExtension(*book.context)->orderedAllGoals())
                if (!before.contains(goal->uniqueID())) {
                    found = goal;
                    ++made;
                }
        });
        return made == 1 ? found : nullptr;
    }
    qsizetype storedGoals()
    {
        qsizetype count = 0;
        book.perform([&] { count = goalContextExtension(*book.context)->orderedAllGoals().size(); });
        return count;
    }

    reporttest::Book book;
    // Shared with the presenter slot set in `SetUp`; the fixture keeps its own hold to read and
    // clear `alerts`.
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previous;
    ORVGoalAssistantConfiguration::AccountRef joint, visa, amex;
};

TEST_F(GoalAssistantWindowTest, ANewGoalOfEachSavingTypeIsWalkedThroughAndSavedAsOneUndoStep)
{
    // `shown` lists the screens expected in order, and `target` the balance planned for the plan's
    // last day. For education that is 0, not 12,000: the payments of -1,000 from the second screen
    // spend what was saved.
    const struct {
        const char* what;
        unsigned type;
        QHash<QString, GoalWalkScreen> screens;
        QStringList shown;
        const char* target;
    } runs[] = {
        {"Emergency Fund",
         1,
         {{QStringLiteral("reserve"), {[](ORVMAssistantStep& step) {
               set(step, "userEnteredTargetBalanceText", QStringLiteral("5000"));
               set(step, "userEnteredContributionAmountText", QStringLiteral("500"));
           }}}},
         {QStringLiteral("type"), QStringLiteral("reserve")},
         "5000"},
        {"Save For Purchase",
         2,
         {{QStringLiteral("purchase"), {[](ORVMAssistantStep& step) {
               set(step, "userEnteredStartingBalanceText", QStringLiteral("600"));
               set(step, "userEnteredTargetBalanceText", QStringLiteral("3000"));
           }}}},
         {QStringLiteral("type"), QStringLiteral("purchase")},
         "3000"},
        {"Save For Education",
         5,
         {{QStringLiteral("education"), {[](ORVMAssistantStep& step) {
               set(step, "userEnteredTargetBalanceText", QStringLiteral("12000"));
               set(step, "userEnteredContributionAmountText", QStringLiteral("500"));
           }}},
          {QStringLiteral("education-payments"),
           {[](ORVMAssistantStep& step) { set(step, "userEnteredContributionAmountText", QStringLiteral("-1000")); }}}},
         {QStringLiteral("type"), QStringLiteral("education"), QStringLiteral("education-payments")},
         "0"},
    };
    // Gathered over all runs, as the goals of earlier runs stay in the document and the next name
    // has to avoid them.
    QStringList names;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        // Taken anew in each run; otherwise `newGoal` would also count the goals saved by the runs
        // before and return null from the second run on.
        const QStringList before = storedIDs();
        orv::Error error;
        // The empty identifier asks for a new goal; passing a stored goal's identifier starts an
        // edit instead, as the naming test does.
        const auto started = ORVGoalSummaryAssistant::begin(&book.document, nullptr, QString(), &error);
        ASSERT_TRUE(started) << error.debugDescription().toStdString();
        QHash<QString, GoalWalkScreen> script = run.screens;
        // The type screen is the same for each run but for the number, so it is added here and not
        // repeated in the table.
        script.insert(QStringLiteral("type"), chooseType(run.type));
        std::optional<int> ended;
        const QStringList shown = walk(*started, script, QString::number(run.type), &ended);
        EXPECT_EQ(shown, run.shown);
        // Stops here if the sheet never ended, since the next line reads the value.
        ASSERT_TRUE(ended);
        EXPECT_EQ(*ended, int(ORVMAssistantSessionEndCodeFinished));
        // Finishing the sheet is not enough: the goal is still in the assistant's context until
        // `end(true)` carries it into the document. Only after this can `newGoal` find it.
        EXPECT_TRUE(started->end(true).isNull());
        EXPECT_EQ(book.document.undoManager()->undoActionName(), QStringLiteral("New Goal"));

        const auto goal = newGoal(before);
        ASSERT_TRUE(goal) << "saved to the document";
        book.perform([&] {
            EXPECT_TRUE(goal->name().startsWith(QStringLiteral("New Goal"))) << "the page's name, made unique";
            EXPECT_FALSE(names.contains(goal->name())) << goal->name().toStdString() << " was taken";
            names.append(goal->name());
            EXPECT_EQ(goal->goalType(), run.type);
            EXPECT_TRUE(goal->copyConfiguration()) << "stored beside the plan";
            const auto plan = goal->copyAmortizationPlan();
            ASSERT_TRUE(plan);
            ASSERT_TRUE(plan->planEndDate());
            // Asked of the plan itself, so the figures typed as text must have passed through the
            // configuration into the plan's segments to give this balance.
            EXPECT_EQ(plan->plannedBalanceOnDate(plan->planEndDate(), true, book.context->contextCalendar(), nullptr),
                      ORVFAmount(dec(run.target)))
                << "the plan ends on the target";
            // No script picks an account, so this checks the default: the book's own checking
            // account and not one of those added in `SetUp`.
            EXPECT_EQ(goal->orederedHoldingAccountIDs(), QStringList{book.checkingID}) << "the first banking account";
        });
    }
    // The exact names, where the check inside the loop only looked at how they begin: the number
    // starts at 2 for the second goal.
    EXPECT_EQ(names, (QStringList{QStringLiteral("New Goal"), QStringLiteral("New Goal 2"), QStringLiteral("New Goal 3")}));
    EXPECT_TRUE(presenter->alerts.isEmpty()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
}

TEST_F(GoalAssistantWindowTest, ADebtGoalPaysOffTheFirstCardFromTheFirstAccount)
{
    const QStringList before = storedIDs();
    orv::Error error;
    const auto started = ORVGoalSummaryAssistant::begin(&book.document, nullptr, QString(), &error);
    ASSERT_TRUE(started) << error.debugDescription().toStdString();
    std::optional<int> ended;
    // The debt script sets no value; it only reads the suggested payment. Card, account and
    // payment in the stored goal are therefore the screen's own defaults.
    const QStringList shown = walk(
        *started,
        {{QStringLiteral("type"), chooseType(4)},
         {QStringLiteral("debt"), {[](ORVMAssistantStep& step) {
              // Amex is offered first (by name); it owes 12,000: 500 a month for 24 months.
              EXPECT_EQ(step.valueForKey(QStringLiteral("placehoderPaymentAmountString")).toString().contains(QStringLiteral("500")), true);
          }}}},
        QStringLiteral("4"), &ended);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("type"), QStringLiteral("debt")}));
    ASSERT_TRUE(ended);
    EXPECT_EQ(*ended, int(ORVMAssistantSessionEndCodeFinished));
    EXPECT_TRUE(started->end(true).isNull());
    const auto goal = newGoal(before);
    ASSERT_TRUE(goal);
    book.perform([&] {
        EXPECT_EQ(goal->goalType(), 4u);
        // The Visa was created and booked first, so finding the Amex here shows that the order of
        // creation does not decide.
        EXPECT_EQ(goal->orederedLiabilityAccountIDs(), QStringList{amex->uniqueID()});
        EXPECT_EQ(goal->orederedHoldingAccountIDs(), QStringList{book.checkingID});
        const auto plan = goal->copyAmortizationPlan();
        ASSERT_TRUE(plan);
        ASSERT_EQ(plan->segments().size(), 2);
        // 12,000 / 24 = 500, the suggestion the screen showed, now stored as the first segment's
        // contribution although nobody typed it.
        EXPECT_EQ(plan->segments().first()->contribution(), ORVFAmount(dec("500")));
    });
}

// A goal is named on its setup screen: a new one keeps the name typed there, an edited one shows
// its name and takes a new one; a name of spaces keeps the one before.
TEST_F(GoalAssistantWindowTest, AGoalIsNamedOnItsSetupScreenAndRenamedWhenEdited)
{
    const QStringList before = storedIDs();
    orv::Error error;
    auto started = ORVGoalSummaryAssistant::begin(&book.document, nullptr, QString(), &error);
    ASSERT_TRUE(started) << error.debugDescription().toStdString();
    std::optional<int> ended;
    QStringList shown =
        walk(*started, {{QStringLiteral("type"), chooseType(2)}, {QStringLiteral("purchase"), {[](ORVMAssistantStep& step) {
                                                                      // The book has no goals yet, so the suggested name
                                                                      // carries no number.
                                                                      EXPECT_EQ(step.valueForKey(QStringLiteral("goalName")).toString(),
                                                                                QStringLiteral("New Goal"));
                                                                      set(step, "goalName", QStringLiteral("  New   Bicycle "));
                                                                      set(step, "userEnteredTargetBalanceText", QStringLiteral("900"));
                                                                  }}}},
             QStringLiteral("named"), &ended);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("type"), QStringLiteral("purchase")}));
    // Compares the optional as a whole, so a walk that never ended fails here without a value
    // being read.
    ASSERT_EQ(ended, std::optional<int>(int(ORVMAssistantSessionEndCodeFinished)));
    EXPECT_TRUE(started->end(true).isNull());
    const auto goal = newGoal(before);
    ASSERT_TRUE(goal);
    QString goalID;
    book.perform([&] {
        // Typed as "  New   Bicycle ": the spaces at the ends are gone and the run of three inside
        // has become one.
        EXPECT_EQ(goal->name(), QStringLiteral("New Bicycle"));
        goalID = goal->uniqueID();
    });

    // The order matters, as both edits work on the same goal: the first renames it to "Cargo
    // Bike", and the second types only spaces and must find that name still there.
    for (const auto& [typed, stored] : {std::pair{QStringLiteral("Cargo Bike"), QStringLiteral("Cargo Bike")},
                                        std::pair{QStringLiteral("   "), QStringLiteral("Cargo Bike")}}) {
        SCOPED_TRACE(typed.toStdString());
        started = ORVGoalSummaryAssistant::begin(&book.document, nullptr, goalID, &error);
        ASSERT_TRUE(started) << error.debugDescription().toStdString();
        // The code of the walk before is still in it, and `walk` would take the new assistant for
        // one already ended.
        ended.reset();
        // No "type" screen in this script: should an edit show it, the walk would stop there and
        // the comparison below would fail.
        shown = walk(*started, {{QStringLiteral("purchase"), {[typed](ORVMAssistantStep& step) {
                                     EXPECT_FALSE(step.valueForKey(QStringLiteral("goalName")).toString().isEmpty()) << "its name is shown";
                                     set(step, "goalName", typed);
                                 }}}},
                     QString(), &ended);
        EXPECT_EQ(shown, QStringList{QStringLiteral("purchase")}) << "an edit starts on its type's screen";
        ASSERT_EQ(ended, std::optional<int>(int(ORVMAssistantSessionEndCodeFinished)));
        EXPECT_TRUE(started->end(true).isNull());
        book.perform([&] { EXPECT_EQ(goal->name(), stored); });
    }
    // `before` was taken ahead of the first walk, so the one added is the bicycle, and the two
    // edits changed it in place.
    EXPECT_EQ(storedGoals(), before.size() + 1) << "renaming makes no new goal";
}

TEST_F(GoalAssistantWindowTest, ARetirementGoalTakesThePersonAndBenefitsAndAnIncompleteOneIsRefusedInWords)
{
    // Captured by reference in the script below, so one script serves both rounds: false gives the
    // incomplete walk, and setting it to true later the complete one.
    bool typed = false;
    bool spouseOff = false;
    const QHash<QString, GoalWalkScreen> script{
        {QStringLiteral("type"), chooseType(6)},
        {QStringLiteral("retirement"), {[&](ORVMAssistantStep& step) {
             if (!typed) {
                 // The first round clears the savings' date: the plan has no start, the store refuses.
                 set(step, "currentBalanceDate", QVariant());
                 // Nothing else is typed in this round, so the person keeps the values the
                 // assistant starts with.
                 return;
             }
             set(step, "personName", QStringLiteral("Alex"));
             set(step, "personDateOfBirth", QDateTime(QDate(1975, 5, 1), QTime(0, 0)));
             set(step, "personDateOfRetirement", QDateTime(QDate(2040, 5, 1), QTime(0, 0)));
             set(step, "personLifeExpectancyText", QStringLiteral("90"));
             set(step, "personIncomeText", QStringLiteral("80000"));
             set(step, "monthlySavingsText", QStringLiteral("1000"));
             set(step, "currentBalanceText", QStringLiteral("50000"));
         }}},
        {QStringLiteral("retirement-benefits"),
         {[&](ORVMAssistantStep& step) {
              // Read from the real button, since the script never presses it. The screen is
              // visited twice in a round, and the later reading stands.
              for (QPushButton* button : step.screen()->buttons())
                  if (button->text().startsWith(QStringLiteral("Spouse")))
                      spouseOff = !button->isEnabled();
          },
          {QStringLiteral("Your Benefits\u2026"), QStringLiteral("Continue")}}},
        {QStringLiteral("benefits"),
         {[](ORVMAssistantStep& step) {
              // Runs in both rounds, so the nested assistant must have a name to show even when
              // none was typed on the retirement screen.
              EXPECT_FALSE(step.valueForKey(QStringLiteral("personName")).toString().isEmpty());
              set(step, "hasSocialSecurityBenefit", true);
          },
          {QStringLiteral("Done")}}},
    };
    orv::Error error;
    const auto incomplete = ORVGoalSummaryAssistant::begin(&book.document, nullptr, QString(), &error);
    ASSERT_TRUE(incomplete) << error.debugDescription().toStdString();
    std::optional<int> ended;
    const QStringList refused = walk(*incomplete, script, QString(), &ended);
    // "retirement-benefits" comes twice because "Done" on the nested screen returns to it; only
    // the second visit presses "Continue" and reaches the store.
    EXPECT_EQ(refused,
              (QStringList{QStringLiteral("type"), QStringLiteral("retirement"), QStringLiteral("retirement-benefits"),
                           QStringLiteral("benefits"), QStringLiteral("retirement-benefits"),
                           QStringLiteral("(refused: back on retirement-benefits)")}))
        << "the store goes one step back";
    // An assertion, as the next line reads the first alert.
    ASSERT_EQ(presenter->alerts.size(), 1) << "the refusal in words on the assistant's window";
    EXPECT_FALSE(presenter->alerts.first().trimmed().isEmpty());
    ASSERT_TRUE(ended);
    // The refusal itself does not end the sheet; this code comes from the cancel at the end of
    // `walk`.
    EXPECT_EQ(*ended, int(ORVMAssistantSessionEndCodeCancelled)) << "then cancelled";
    EXPECT_TRUE(spouseOff) << "no spouse: their benefits are off";
    EXPECT_TRUE(incomplete->end(false).isNull());
    EXPECT_EQ(storedGoals(), 0) << "cancelled: nothing saved";

    typed = true;
    // Emptied so that the failure text below shows this round's alerts only.
    presenter->alerts.clear();
    const auto complete = ORVGoalSummaryAssistant::begin(&book.document, nullptr, QString(), &error);
    ASSERT_TRUE(complete);
    ended.reset();
    const QStringList shown = walk(*complete, script, QStringLiteral("6"), &ended);
    ASSERT_TRUE(ended) << shown.join(QStringLiteral(", ")).toStdString() << " "
                       << presenter->alerts.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(*ended, int(ORVMAssistantSessionEndCodeFinished));
    EXPECT_TRUE(complete->end(true).isNull());
    // An empty list will do, as the check above found no goal in the document before this round.
    const auto goal = newGoal({});
    ASSERT_TRUE(goal);
    book.perform([&] {
        // The cast gives null both when no configuration was stored and when it cannot be read by
        // key, so the assertion covers both.
        const auto household = std::dynamic_pointer_cast<orv::KeyValueCoding>(goal->copyConfiguration());
        ASSERT_TRUE(household) << "the configuration is stored";
        const orv::ObjectRef person = orv::objectFromVariant(household->valueForKey(QStringLiteral("person")));
        ASSERT_TRUE(person);
        EXPECT_EQ(person->valueForKey(QStringLiteral("name")).toString(), QStringLiteral("Alex"));
        // Set on the nested screen in its own step, so finding it on the stored person shows that
        // "Done" passed the change back to the outer assistant.
        EXPECT_TRUE(person->valueForKey(QStringLiteral("hasSocialSecurityBenefit")).toBool()) << "the nested assistant's choice";
        // The brokerage is an investment account too but is not taken by default, and neither are
        // the checking accounts.
        EXPECT_EQ(goal->orederedHoldingAccountIDs().size(), 2) << "the IRA and the 401K";
    });
}

TEST_F(GoalAssistantWindowTest, ARunThatDidNotFinishLeavesTheDocumentAsItWasAlsoAfterTheGoalWasStored)
{
    // The first run has an empty script, so `walk` stops at the type screen and cancels. The
    // second goes through to the end, and only the `end(false)` below discards its goal.
    const struct {
        const char* what;
        QHash<QString, GoalWalkScreen> script;
    } runs[] = {
        {"cancelled on the type screen", {}},
        {"the goal stored in the assistant's context",
         {{QStringLiteral("type"), chooseType(2)}, {QStringLiteral("purchase"), {[](ORVMAssistantStep& step) {
                                                        set(step, "userEnteredTargetBalanceText", QStringLiteral("900"));
                                                    }}}}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        const QStringList before = storedIDs();
        orv::Error error;
        const auto started = ORVGoalSummaryAssistant::begin(&book.document, nullptr, QString(), &error);
        ASSERT_TRUE(started) << error.debugDescription().toStdString();
        std::optional<int> ended;
        walk(*started, run.script, QString(), &ended);
        ASSERT_TRUE(ended);
        bool changed = false;
        // Must be read before `end`, while the assistant's context still holds what the run wrote,
        // and inside that context's block.
        started->context()->performBlockAndWait([&] { changed = started->context()->hasChanges(); });
        // Expected false for the cancelled run and true for the finished one. The second value
        // shows there was something to discard, without which the checks below would prove little.
        EXPECT_EQ(changed, *ended == ORVMAssistantSessionEndCodeFinished) << "the store action wrote into the assistant's context";
        EXPECT_TRUE(started->end(false).isNull());
        EXPECT_EQ(storedGoals(), 0);
        // Holds only because `SetUp` emptied the undo stack after building the book.
        EXPECT_FALSE(book.document.undoManager()->canUndo()) << "nothing reached the document";
    }
}

} // namespace

namespace {

// Steps and actions are looked up by name while an assistant runs, so a missing registration is
// not noticed when building. This needs no book and therefore stands outside the fixture.
TEST(GoalAssistantRegistrationTests, TheStepsAndActionsTheProcessNamesAreRegisteredByTheDashboards)
{
    ORVApplicationEnvironment environment;
    // Registers for itself, so the test also passes when run alone.
    ORVDashboardsModule::registerModule(environment);
    for (const char* name :
         {"ORVGoalAssistantGoalTypeSelection", "ORVGoalAssistantDebitPayoffStep", "ORVGoalAssistantMultipurposeConfigurationStep",
          "ORVGoalAssistantRetirementStep", "ORVGoalAssistantPersonBenefitsStep"})
        EXPECT_TRUE(ORVMAssistantStep::hasStepClass(QString::fromLatin1(name))) << name;
    // Each action must be registered under this feature text, so one that is present but
    // registered for something else fails as well.
    for (const QString& action :
         {ORVDashboardsActions::advanceToSpecificGoalSetup, ORVDashboardsActions::createOrUpdateGoalFromConfiguration,
          ORVDashboardsActions::runGoalPersonBenefitsSetup, ORVDashboardsActions::runGoalSpouseBenefitsSetup})
        EXPECT_EQ(ORVMAssistantActionStep::sharedStepActionFeature(action), QStringLiteral("the goal setup assistant"))
            << action.toStdString();
    // The assistants' descriptions are resources found by name: the main one, and the nested one
    // for a person's benefits.
    EXPECT_TRUE(orvHasAssistantResourceNamed(QStringLiteral("goal-setup")));
    EXPECT_TRUE(orvHasAssistantResourceNamed(QStringLiteral("goal-retirement-person-benefits")));
}

} // namespace
