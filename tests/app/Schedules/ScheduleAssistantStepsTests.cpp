// The scheduled-transaction assistant on its real window over the template test book (today
// Monday 15 June 2026 12:00, en_US): a new bill filled from its schedule set, its repeat pattern
// changed and Done committing the schedules; the schedules step and the line items step reached
// through their buttons and left through their own Back; a refused amount keeping the step.
// Pictures of each step land in the build folder.
#include "app/Schedules/TemplateTestBook.h"

#include "Schedules/ScheduleAssistant/ORVScheduleAssistantSteps.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Settings/Controllers/ORVCategoryEditorSheet.h"
#include "Settings/Public/ORVCategoryEditorController.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "TransactionEntry/Public/ORVTransactionTemplateEditorController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Controls/ORVMAutoCompleteTextField.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "platform/CalendarUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

// A named namespace: in a unity batch the helpers of other files stay out of the way.
namespace scheduleassistantstepstest {

namespace Keys = ORVAssistantSessionDataKeys;
using templatetest::dec;
using templatetest::local;

// A schedule as the tests compare it: unit, multiplier and start day.
struct Shape {
    // Interval holds one of the ORVCAccountingRepeatInterval values and multiplier says how many
    // of them lie between occurrences: every two weeks is the week unit with multiplier 2, monthly
    // is the month unit with 1.
    qint64 interval;
    qint64 multiplier;
    // The day is kept as ISO text such as 2026-04-20, without the time. A schedule with no start
    // date gives an empty string, so it still compares and prints.
    QString start;
    friend bool operator==(const Shape&, const Shape&) = default;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Shape. Without it a failed comparison would not print readable schedules.
void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << "{" << shape.interval << " x" << shape.multiplier << " from " << shape.start.toStdString() << "}";
}

// The order of the schedules is kept, so a comparison with an expected list also checks which
// schedule comes first.
QList<Shape> shapesOf(const QList<std::shared_ptr<ORVCAccountingScheduledTemplateSelector>>& schedules)
{
    QList<Shape> list;
    for (const auto& schedule : schedules)
        list.append(Shape{schedule->repeatInterval(), schedule->repeatMultiplier(),
                          schedule->startDate() ? schedule->startDate()->toQDateTime().date().toString(Qt::ISODate) : QString()});
    return list;
}

// A test calls makeSet, then start, then works on the step that detail() or current() returns. The
// set, the window and the end code are shared through the members, and a test whose Done has
// committed the set must raise committed so that TearDown leaves it alone.
class ScheduleAssistantStepsTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A default-constructed QLocale copies the current default, which TearDown puts back. The
        // US locale must be in place before the assistant is built, since the tests compare texts
        // such as "$2,500.00".
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        orvRegisterScheduleAssistant();
        // The pinned clock makes dates derived from today predictable: the twice-a-month test
        // expects 1 and 15 June 2026 because of it.
        orvSetScheduleAssistantClock([] { return templatetest::pinnedNow; });
        // The hook counts beeps in this fixture and captures this, so it must be taken out again
        // in TearDown before the fixture is gone.
        previousBeep = ORVMSetBeepHook([this] { ++beeps; });
        ASSERT_TRUE(book.open());
        // The register's kind of context: writable, on the main queue.
        orv::Error error;
        context = book.document().accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true, &error);
        ASSERT_TRUE(context) << error.debugDescription().toStdString();
        host.resize(700, 520);
    }
    // Things are taken down from the outside in: the window first, then the schedule set, then the
    // context and last the book. TearDown also runs after a SetUp that failed an ASSERT, so the
    // assistant and the set are tested before use.
    void TearDown() override
    {
        if (assistant && assistant->isWindowLoaded())
            assistant->window()->close();
        assistant.reset();
        // Objects released with deleteLater wait for an event loop that no longer runs here.
        // Sending their delete events now destroys them while the context and the book still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A set that was not committed is discarded while its context is alive, because versions()
        // works through that context. After a commit there is nothing to discard.
        if (set && !committed)
            (void)versions().discardSchedules(set);
        set.reset();
        context.reset();
        book.close();
        orvSetScheduleAssistantClock({});
        ORVMSetBeepHook(previousBeep);
        QLocale::setDefault(previousLocale);
    }

    // A new object is made on each call over the template extension of the shared context, so the
    // context must exist when this is called.
    ORVCAccountingScheduleVersions versions() { return ORVCAccountingScheduleVersions(*templateContextExtension(*context)); }
    // Gives the first account with exactly this name, or null when none matches. A failed lookup
    // is treated as an empty list and so also ends in null.
    std::shared_ptr<ORVCAccountingAccountBase> named(const QString& name) const
    {
        const auto all = ORVCAccountingAccountBase::orderedAccountsForAccoutsClasses({}, *context->managedObjectContext());
        for (const auto& one : all.value_or(QList<std::shared_ptr<ORVCAccountingAccountBase>>{}))
            if (one->name() == name)
                return one;
        return nullptr;
    }

    // A new scheduled transaction as the register makes one: "Cafe" from checking, monthly from
    // 20 April 2026, its lines (category and amount) under the template.
    void makeSet(const QList<templatetest::Line>& lines, qint64 baseType)
    {
        {
            orv::Error error;
            const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(named(apptest::SampleBook::checking));
            ASSERT_TRUE(checking);
            // The new set goes into the fixture's member instead of being returned, because
            // GoogleTest's ASSERT macros can be used just in functions returning void. Later steps
            // and TearDown read it from there.
            set = versions().insertNewRecurringTransaction(checking->currency()->uniqueId(), local(2026, 4, 20), &error);
            ASSERT_TRUE(set) << error.debugDescription().toStdString();
            ASSERT_TRUE(set->setAccount(checking, &error));
            const auto made = set->transactionTemplate();
            ASSERT_TRUE(made->setTitle(QStringLiteral("Cafe"), &error));
            ASSERT_TRUE(made->setTransactionType(transactionTypeForBaseType(*context, baseType), &error));
            ASSERT_TRUE(set->orderedSchedules().value(0)->setStartDate(local(2026, 4, 20), &error));
            // The lines are changed between beginEditing and the closing call, which recalculates
            // the transaction's amount from them. No amount is set on the template directly: lines
            // of 50, 30 and 20 are what the detail step later shows as $100.00.
            made->beginEditing();
            for (qsizetype index = 0; index < lines.size(); ++index) {
                const auto existing = made->orderedLineItems();
                // The first entry reuses a line the template already has, and the others are
                // inserted. Three entries therefore give three lines, not three plus an empty one.
                const auto line = index == 0 && !existing.isEmpty() ? existing.first() : made->insertNewLineItemTemplate();
                ASSERT_TRUE(line);
                ASSERT_TRUE(line->setAccount(named(lines[index].account), &error));
                ASSERT_TRUE(line->setTransactionAmount(dec(lines[index].amount), &error));
            }
            made->endEditingAndRecalculateTransactionAmount(true);
        }
    }
    // The session must hold its context, schedule set and editing mode before the window
    // controller is made from it. The mode decides the wording, for instance "Bill Setup" for Bill
    // and "Scheduled Transaction Setup" for ScheduledIncome.
    void start(int editingMode)
    {
        const ORVMAssistantSessionPtr session = orvSessionWithResourceNamed(QStringLiteral("orv-budget-scheduled-transaction-detail"));
        ASSERT_TRUE(session);
        orvSetSessionAccountingContext(*session, context);
        session->data().insert(Keys::scheduleSet, QVariant::fromValue(set));
        session->data().insert(Keys::editingMode, editingMode);
        session->data().insert(Keys::editingExistingTemplate, false);
        assistant = std::make_unique<ORVMAssistantWindowController>(session);
        // The callback stores the end code when the sheet finishes. Until then endCode stays -1,
        // which the tests read as "still open".
        assistant->beginSheetForWindow(&host, [this](int code) { endCode = code; });
        assistant->window()->resize(640, 480);
        // The first step is not taken as ready at once: events are processed until it is current
        // and has its presenter, so tests can use detail() without a null check after start.
        ASSERT_TRUE(apptest::processEventsUntil([&] { return detail() && detail()->presenter(); }));
    }
    // Null while there is no assistant or another step is current, which lets the tests use it
    // both to wait for the detail step and to check that it was not left.
    ORVBudgetScheduledTemplateDetailStep* detail() const
    {
        return assistant ? qobject_cast<ORVBudgetScheduledTemplateDetailStep*>(assistant->currentAssistantStep()) : nullptr;
    }
    // The same lookup for a step of any type. It gives null until that step is current, so waiting
    // for a non-null result is how the tests follow a change of step.
    template <typename Step>
    Step* current() const
    {
        return assistant ? qobject_cast<Step*>(assistant->currentAssistantStep()) : nullptr;
    }
    // A button is found by its exact text on the current screen, and a disabled one is treated as
    // absent. A non-null result therefore also shows that the button can be clicked.
    QPushButton* button(const QString& text) const
    {
        ORVMAssistantScreen* screen = assistant ? assistant->currentScreen() : nullptr;
        for (QPushButton* candidate : screen ? screen->buttons() : QList<QPushButton*>())
            if (candidate->text() == text && candidate->isEnabled())
                return candidate;
        return nullptr;
    }
    void render(const QString& name)
    {
        ASSERT_TRUE(assistant);
        EXPECT_FALSE(apptest::renderWidget(assistant->window(), QStringLiteral("Schedules/schedule-assistant-") + name).picture.isEmpty());
    }
    QList<Shape> shapes() const { return shapesOf(set->orderedSchedules()); }

    QLocale previousLocale;
    ORVMBeepHook previousBeep;
    int beeps = 0;
    templatetest::TemplateBook book;
    std::shared_ptr<ORVCAccountingContext> context;
    ORVCAccountingScheduleSetRef set;
    // Set by a test once Done has committed the set, so that clean-up does not discard it. A test
    // that builds several sets must lower it again between them.
    bool committed = false;
    // The parent window of the sheet. It is declared before the assistant, so it is also destroyed
    // after it.
    QWidget host;
    std::unique_ptr<ORVMAssistantWindowController> assistant;
    // -1 means that the sheet has not ended. Tests wait for it to change after Done, or check that
    // it did not when Done is refused.
    int endCode = -1;
};

TEST_F(ScheduleAssistantStepsTests, ANewBillShowsItsTransactionAndDoneCommitsTheMonthlySchedule)
{
    makeSet({{templatetest::TemplateBook::dining, "45.00"}}, ORVCAccountingBaseTypeWithdrawal);
    start(ORVScheduleSetPresenter::Bill);
    ORVBudgetScheduledTemplateDetailStep* step = detail();
    ORVScheduledTemplateDetailView* view = step->detailView();
    ASSERT_TRUE(view);
    EXPECT_EQ(assistant->screenTitle(), QStringLiteral("Bill Setup"));
    EXPECT_TRUE(button(QStringLiteral("Done With This Bill")));
    EXPECT_EQ(view->payeeField()->text(), QStringLiteral("Cafe"));
    EXPECT_EQ(view->sourceAccountPopUp()->currentText(), apptest::SampleBook::checking);
    EXPECT_EQ(view->transactionTypePopUp()->currentText(), QStringLiteral("Withdrawal"));
    EXPECT_EQ(view->amountField()->text(), QStringLiteral("$45.00"));
    EXPECT_EQ(view->categoryField()->text(), templatetest::TemplateBook::dining);
    EXPECT_EQ(view->shownRepeatPattern(), int(ORVScheduleSetPresenter::Monthly));
    EXPECT_EQ(view->dateField()->date(), QDate(2026, 4, 20));
    EXPECT_EQ(view->endEffectiveDateLabel()->text(), QStringLiteral("This bill will repeat indefinitely."));
    render(QStringLiteral("detail-bill"));

    // Every two weeks from the shown date, then monthly again; 60 typed and Done.
    emit view->repeatIntervalChanged(ORVScheduleSetPresenter::EveryTwoWeeks);
    // The change of pattern is written to the set at once, without Done: the single schedule
    // becomes two weeks apart and keeps its start of 20 April.
    EXPECT_EQ(shapes(), (QList<Shape>{{ORVCAccountingRepeatIntervalWeek, 2, QStringLiteral("2026-04-20")}}));
    emit view->repeatIntervalChanged(ORVScheduleSetPresenter::Monthly);
    EXPECT_EQ(view->shownRepeatPattern(), int(ORVScheduleSetPresenter::Monthly));
    // setText does not emit editingFinished, and click() does not move the focus, so Done itself
    // has to take up the typed 60. It is given without a currency sign and ends as 60 on the line.
    view->amountField()->setText(QStringLiteral("60"));
    QPushButton* done = button(QStringLiteral("Done With This Bill"));
    ASSERT_TRUE(done);
    done->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return endCode != -1; }));
    EXPECT_EQ(endCode, int(ORVMAssistantSessionEndCodeFinished));
    committed = true;
    // Committed into the session's context: one recurring transaction with one monthly schedule,
    // the withdrawal's line positive.
    const auto made = set->transactionTemplate();
    // The result is read through the template and its recurring transaction, not through the set's
    // own list, which shows that the schedules were attached to the transaction.
    ASSERT_TRUE(made && made->recurringTransaction());
    EXPECT_EQ(made->title(), QStringLiteral("Cafe"));
    ASSERT_EQ(made->orderedLineItems().size(), 1);
    EXPECT_EQ(made->orderedLineItems().first()->transactionAmount(), dec("60"));
    EXPECT_EQ(shapesOf(made->recurringTransaction()->scheduledTemplateSelectors()),
              (QList<Shape>{{ORVCAccountingRepeatIntervalMonth, 1, QStringLiteral("2026-04-20")}}));
}

// The sign depends on the kind of transaction: the salary line holds -2500.00 while the field
// shows $2,500.00, and a typed 100 is stored as -100. In the withdrawal test a typed 60 is stored
// as 60.
TEST_F(ScheduleAssistantStepsTests, ScheduledIncomeIsADepositAndItsAmountIsStoredNegativeOnTheLine)
{
    makeSet({{apptest::SampleBook::salary, "-2500.00"}}, ORVCAccountingBaseTypeDeposit);
    start(ORVScheduleSetPresenter::ScheduledIncome);
    ORVScheduledTemplateDetailView* view = detail()->detailView();
    EXPECT_EQ(assistant->screenTitle(), QStringLiteral("Scheduled Transaction Setup"));
    EXPECT_EQ(view->transactionTypePopUp()->currentText(), QStringLiteral("Deposit"));
    EXPECT_EQ(view->amountField()->text(), QStringLiteral("$2,500.00"));
    EXPECT_EQ(view->endEffectiveDateLabel()->text(), QStringLiteral("This scheduled income will repeat indefinitely."));
    emit view->repeatIntervalChanged(ORVScheduleSetPresenter::TwiceAMonth);
    // Twice a month starts on the first of the current month.
    EXPECT_EQ(view->dateField()->date(), QDate(2026, 6, 1));
    // One pattern becomes two schedules here, both monthly with multiplier 1, starting on the 1st
    // and the 15th. The original start of 20 April is replaced.
    EXPECT_EQ(shapes(),
              (QList<Shape>{{ORVCAccountingRepeatIntervalMonth, 1, QStringLiteral("2026-06-01")},
                            {ORVCAccountingRepeatIntervalMonth, 1, QStringLiteral("2026-06-15")}}));
    render(QStringLiteral("detail-income"));
    view->amountField()->setText(QStringLiteral("100"));
    ASSERT_TRUE(button(QStringLiteral("Done")));
    button(QStringLiteral("Done"))->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return endCode != -1; }));
    committed = true;
    ASSERT_GE(set->transactionTemplate()->orderedLineItems().size(), 1) << "the bill's line";
    EXPECT_EQ(set->transactionTemplate()->orderedLineItems().first()->transactionAmount(), dec("-100"));
}

// The text begins with digits on purpose: "12 apples" must be refused as a whole and not be read
// as 12.
TEST_F(ScheduleAssistantStepsTests, AnAmountThatReadsAsNoNumberKeepsTheStepAndTheButtonsBeep)
{
    makeSet({{templatetest::TemplateBook::dining, "45.00"}}, ORVCAccountingBaseTypeWithdrawal);
    start(ORVScheduleSetPresenter::Bill);
    ORVScheduledTemplateDetailView* view = detail()->detailView();
    view->amountField()->setText(QStringLiteral("12 apples"));
    button(QStringLiteral("Done With This Bill"))->click();
    // The end of a session can arrive through posted events, so they are let through before
    // checking that nothing ended. Checked right after the click, endCode could be -1 merely
    // because it was too early.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(endCode, -1);
    EXPECT_TRUE(detail());
    view->scheduleOptionsButton()->click();
    // The counter is not reset between the two clicks, so the 1 expected here is the total for
    // Done and Options together.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return beeps == 1; }));
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(detail()) << "still on the detail step";
}

TEST_F(ScheduleAssistantStepsTests, OptionsLeadToTheSchedulesAndBackShowsTheCustomPattern)
{
    makeSet({{templatetest::TemplateBook::dining, "45.00"}}, ORVCAccountingBaseTypeWithdrawal);
    start(ORVScheduleSetPresenter::Bill);
    detail()->detailView()->scheduleOptionsButton()->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return current<ORVBudgetTemplateSchedulesStep>() != nullptr; }));
    ORVTemplateSchedulesView* schedules = current<ORVBudgetTemplateSchedulesStep>()->schedulesView();
    ASSERT_TRUE(schedules);
    EXPECT_EQ(schedules->scheduleList()->count(), 1);
    EXPECT_EQ(schedules->scheduleList()->currentRow(), 0);
    EXPECT_TRUE(schedules->noEndCheck()->isChecked());
    // The second schedule is what changes the pattern: the bill was shown as monthly before, and
    // with the added one it comes back as Custom, on the page for custom schedules.
    schedules->addButton()->click();
    EXPECT_EQ(schedules->scheduleList()->count(), 2);
    schedules->remindCheck()->click();
    // The check box writes straight to the recurring transaction, so the value is already there
    // before Back is pressed.
    EXPECT_TRUE(set->recurringTransaction()->includeInReminders());
    render(QStringLiteral("schedules-reminders"));
    QPushButton* back = button(QStringLiteral("Back"));
    ASSERT_TRUE(back);
    back->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return detail() != nullptr; }));
    EXPECT_EQ(detail()->detailView()->shownRepeatPattern(), int(ORVScheduleSetPresenter::Custom));
    EXPECT_EQ(detail()->detailView()->shownSchedulesPage(), ORVScheduledTemplateDetailView::customSchedulesPage);
    // What was typed before Options… is still there.
    EXPECT_EQ(detail()->detailView()->payeeField()->text(), QStringLiteral("Cafe"));
    EXPECT_EQ(detail()->detailView()->categoryField()->text(), templatetest::TemplateBook::dining);
    render(QStringLiteral("detail-custom"));
}

// A payee and a category typed, then Options… or Split… and Back: both are still there, and the
// controllers follow the new screen's fields (a category typed afterwards is taken).
TEST_F(ScheduleAssistantStepsTests, PayeeAndCategoryStayAfterOptionsOrSplit)
{
    // Both ways run in one fixture, and start and makeSet overwrite its members. Each pass
    // therefore closes its window and discards its own set at the end, since TearDown would see
    // just the last one.
    for (const QString& way : {QStringLiteral("options"), QStringLiteral("split")}) {
        SCOPED_TRACE(way.toStdString());
        makeSet({{templatetest::TemplateBook::dining, "45.00"}}, ORVCAccountingBaseTypeWithdrawal);
        start(ORVScheduleSetPresenter::Bill);
        ORVScheduledTemplateDetailView* view = detail()->detailView();
        view->payeeField()->setText(QStringLiteral("Corner Bakery"));
        view->categoryField()->clear();
        // Key clicks are used so that the field sees typing, which setText would not report as an
        // edit. With no Return and no change of focus, editingFinished is then emitted by hand.
        QTest::keyClicks(view->categoryField(), apptest::SampleBook::groceries);
        emit view->categoryField()->editingFinished();
        if (way == QStringLiteral("options")) {
            view->scheduleOptionsButton()->click();
            ASSERT_TRUE(apptest::processEventsUntil([&] { return current<ORVBudgetTemplateSchedulesStep>() != nullptr; }));
        } else {
            view->splitsButton()->click();
            ASSERT_TRUE(apptest::processEventsUntil([&] { return current<ORVBudgetTemplateLineItemsStep>() != nullptr; }));
        }
        ASSERT_TRUE(button(QStringLiteral("Back")));
        button(QStringLiteral("Back"))->click();
        ASSERT_TRUE(apptest::processEventsUntil([&] { return detail() != nullptr && detail()->detailView() != nullptr; }));
        // The view is fetched again after Back because the step now has a new screen, and the
        // earlier pointer must not be used any more.
        view = detail()->detailView();
        EXPECT_EQ(view->payeeField()->text(), QStringLiteral("Corner Bakery"));
        EXPECT_EQ(view->categoryField()->text(), apptest::SampleBook::groceries);
        // Equal texts would not be enough: the controllers must hold the new fields themselves, or
        // later typing would go unnoticed.
        ASSERT_EQ(detail()->categoryEditorController()->categoryTextField(), view->categoryField());
        ASSERT_EQ(detail()->templatePickerController()->templateTextField(), view->payeeField());
        assistant->window()->close();
        assistant.reset();
        (void)versions().discardSchedules(set);
        set.reset();
    }
}

// A category typed that names nothing, taken with Return: the category sheet offers to make it and
// Done keeps the step until it names something; the sheet's Save makes it and the bill keeps it.
// Cancelled, the field keeps its text and Done still refuses: a bill is never kept without the
// category its field shows.
TEST_F(ScheduleAssistantStepsTests, ACategoryThatNamesNothingIsOfferedAndDoneWaitsForIt)
{
    for (const bool agreed : {true, false}) {
        SCOPED_TRACE(agreed ? "saved" : "cancelled");
        // The two passes need different names. Pet Care exists in the shared context once the
        // first pass has saved it, so typing it again would name a real category and no sheet
        // would be offered.
        const QString typed = agreed ? QStringLiteral("Pet Care") : QStringLiteral("Hobbies");
        makeSet({{templatetest::TemplateBook::dining, "45.00"}}, ORVCAccountingBaseTypeWithdrawal);
        start(ORVScheduleSetPresenter::Bill);
        ORVScheduledTemplateDetailView* view = detail()->detailView();
        ORVCategoryEditorController* categories = detail()->categoryEditorController();
        // This test depends on the keyboard focus and a real Return key, so the window is shown
        // and waited for instead of being driven hidden.
        assistant->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(assistant->window()));
        view->categoryField()->setFocus();
        view->categoryField()->clear();
        QTest::keyClicks(view->categoryField(), typed);
        QTest::keyClick(view->categoryField(), Qt::Key_Return);
        ASSERT_TRUE(apptest::processEventsUntil([&] { return categories->categoryEditorWindow() != nullptr; }));
        EXPECT_EQ(endCode, -1) << "Done waits for the category";
        ORVCategoryEditorSheet* sheet = categories->categoryEditorWindow();
        EXPECT_EQ(sheet->nameField()->text(), typed);
        render(agreed ? QStringLiteral("detail-new-category") : QStringLiteral("detail-new-category-offered"));
        if (agreed)
            sheet->saveButton()->click();
        else
            sheet->reject();
        ASSERT_TRUE(apptest::waitForPostedEvents());
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(view->categoryField()->text(), typed);
        const auto line = set->transactionTemplate()->orderedLineItems().value(0);
        ASSERT_TRUE(line);
        // After Save the line has the new category. After cancelling it still has Dining although
        // the field reads Hobbies, and that difference is why Done must refuse.
        EXPECT_EQ(line->account() ? line->account()->name() : QString(), agreed ? typed : templatetest::TemplateBook::dining);
        QPushButton* done = button(QStringLiteral("Done With This Bill"));
        ASSERT_TRUE(done);
        done->click();
        if (agreed) {
            ASSERT_TRUE(apptest::processEventsUntil([&] { return endCode != -1; }));
            EXPECT_EQ(endCode, int(ORVMAssistantSessionEndCodeFinished));
            committed = true;
        } else {
            ASSERT_TRUE(apptest::waitForPostedEvents());
            EXPECT_EQ(endCode, -1) << "a category its field does not name is never kept";
            // Done offered the sheet again.
            ASSERT_TRUE(apptest::processEventsUntil([&] { return categories->categoryEditorWindow() != nullptr; }));
            // The sheet offered a second time is dismissed before its window is closed, so that it
            // does not stay open into the clean-up.
            categories->categoryEditorWindow()->reject();
            ASSERT_TRUE(apptest::waitForPostedEvents());
        }
        assistant->window()->close();
        assistant.reset();
        // The set is discarded just in the cancelled pass; in the saved pass Done has committed
        // it.
        if (!committed)
            (void)versions().discardSchedules(set);
        set.reset();
        // Both values go back to their start for the next pass. A leftover committed would skip
        // the discarding of its set, and a leftover end code would make the check for a refused
        // Done fail.
        committed = false;
        endCode = -1;
    }
}

// Until the type is chosen by hand, it follows the category: an income category makes a deposit.
TEST_F(ScheduleAssistantStepsTests, TheTypeFollowsTheCategoryUntilTheUserChoosesOne)
{
    makeSet({{templatetest::TemplateBook::dining, "45.00"}}, ORVCAccountingBaseTypeWithdrawal);
    start(ORVScheduleSetPresenter::AnyScheduledTransaction);
    ORVScheduledTemplateDetailView* view = detail()->detailView();
    // Replaces the category as a user would, by typing and finishing the edit, since the type is
    // worked out from what the field then names.
    const auto choose = [&](const QString& category) {
        view->categoryField()->clear();
        QTest::keyClicks(view->categoryField(), category);
        emit view->categoryField()->editingFinished();
    };
    choose(apptest::SampleBook::salary);
    EXPECT_EQ(view->transactionTypePopUp()->currentText(), QStringLiteral("Deposit"));
    choose(apptest::SampleBook::groceries);
    EXPECT_EQ(view->transactionTypePopUp()->currentText(), QStringLiteral("Withdrawal"));
    // Chosen by hand, the type stays.
    const int deposit = view->transactionTypePopUp()->findText(QStringLiteral("Deposit"));
    ASSERT_GE(deposit, 0);
    // setCurrentIndex alone does not emit activated, which Qt keeps for a choice by the user. It
    // is emitted by hand so that the type counts as chosen.
    view->transactionTypePopUp()->setCurrentIndex(deposit);
    emit view->transactionTypePopUp()->activated(deposit);
    // An expense category follows on the manual choice: groceries turned the type to Withdrawal
    // above, so a type that stays Deposit shows that the category no longer decides.
    choose(templatetest::TemplateBook::dining);
    EXPECT_EQ(view->transactionTypePopUp()->currentText(), QStringLiteral("Deposit"));
}

TEST_F(ScheduleAssistantStepsTests, TheSplitButtonLeadsToTheLinesAndBackShowsTheirSentence)
{
    makeSet(
        {{templatetest::TemplateBook::dining, "50.00"}, {apptest::SampleBook::groceries, "30.00"}, {apptest::SampleBook::rent, "20.00"}},
        ORVCAccountingBaseTypeWithdrawal);
    start(ORVScheduleSetPresenter::Bill);
    ORVScheduledTemplateDetailView* view = detail()->detailView();
    EXPECT_EQ(view->shownSplitsPage(), ORVScheduledTemplateDetailView::splitsPage);
    // The sentence gives the sum and the number of lines: 50 + 30 + 20 is $100.00 across 3
    // categories.
    EXPECT_EQ(view->splitsDescriptionLabel()->text(), QStringLiteral("$100.00 split across 3 categories."));
    EXPECT_EQ(view->splitsButton()->text(), QStringLiteral("Edit..."));
    render(QStringLiteral("detail-splits"));
    view->splitsButton()->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return current<ORVBudgetTemplateLineItemsStep>() != nullptr; }));
    ORVTemplateLineItemsView* lines = current<ORVBudgetTemplateLineItemsStep>()->lineItemsView();
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->table()->rowCount(), 3);
    // 25 typed as a debit on the last line, and an empty line added that goes on leaving.
    lines->table()->item(2, ORVTemplateLineItemsView::DebitColumn)->setText(QStringLiteral("25"));
    ASSERT_GE(set->transactionTemplate()->orderedLineItems().size(), 3) << "the line typed in";
    // A debit is stored with a minus sign on the line, so 25 typed in the debit column replaces
    // the earlier 20.00 with -25.
    EXPECT_EQ(set->transactionTemplate()->orderedLineItems().at(2)->transactionAmount(), dec("-25"));
    lines->addButton()->click();
    EXPECT_EQ(lines->table()->rowCount(), 4);
    render(QStringLiteral("lineitems-debit"));
    button(QStringLiteral("Back"))->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return detail() != nullptr; }));
    EXPECT_EQ(set->transactionTemplate()->orderedLineItems().size(), 3);
    // The total now subtracts the debit: 50 + 30 - 25 is $55.00. The empty fourth line was dropped
    // on leaving and so does not count as a category.
    EXPECT_EQ(detail()->detailView()->splitsDescriptionLabel()->text(), QStringLiteral("$55.00 split across 3 categories."));
}

TEST_F(ScheduleAssistantStepsTests, TheCategoryCellOfALineTakesTheCategoryItsTextNames)
{
    makeSet({{templatetest::TemplateBook::dining, "50.00"}, {apptest::SampleBook::groceries, "30.00"}}, ORVCAccountingBaseTypeWithdrawal);
    start(ORVScheduleSetPresenter::Bill);
    detail()->detailView()->splitsButton()->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return current<ORVBudgetTemplateLineItemsStep>() != nullptr; }));
    QTableWidget* table = current<ORVBudgetTemplateLineItemsStep>()->lineItemsView()->table();
    QAbstractItemDelegate* cell = table->itemDelegateForColumn(ORVTemplateLineItemsView::CategoryColumn);
    ASSERT_TRUE(cell);
    const QModelIndex first = table->model()->index(0, ORVTemplateLineItemsView::CategoryColumn);
    struct Case {
        const char* typed;
        // The account name expected both on the stored line and in the cell after the edit, which
        // for an unknown name differs from what was typed.
        QString stored;
        int beeps;
    };
    // The order of the cases matters: the second expects Rent because the first has put it there,
    // showing that an unknown name leaves the line as it was and beeps once.
    for (const Case& entry : {Case{"Rent", apptest::SampleBook::rent, 0}, Case{"No Such Category", apptest::SampleBook::rent, 1}}) {
        SCOPED_TRACE(entry.typed);
        beeps = 0;
        // The delegate is driven directly, without opening an editor in the table. The editor has
        // the viewport as parent, but the unique_ptr deletes it at the end of the pass, and Qt
        // then removes it from its parent.
        std::unique_ptr<QWidget> editor(cell->createEditor(table->viewport(), QStyleOptionViewItem(), first));
        auto* field = qobject_cast<QLineEdit*>(editor.get());
        ASSERT_TRUE(field);
        field->clear();
        QTest::keyClicks(field, QString::fromUtf8(entry.typed));
        // This is the call by which a view hands over a finished edit. The cell must then show the
        // stored name again, so "No Such Category" does not remain in the table.
        cell->setModelData(field, table->model(), first);
        ASSERT_GE(set->transactionTemplate()->orderedLineItems().size(), 1) << "the line whose account is typed";
        const auto account = set->transactionTemplate()->orderedLineItems().first()->account();
        EXPECT_EQ(account ? account->name() : QString(), entry.stored);
        EXPECT_EQ(table->item(0, ORVTemplateLineItemsView::CategoryColumn)->text(), entry.stored);
        EXPECT_EQ(beeps, entry.beeps);
    }
}

} // namespace scheduleassistantstepstest
