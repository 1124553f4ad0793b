// Editing from the budget page of the budget book ("now" 16 March 2026, 12:00): the budget item
// popover (how much and how often, twelve monthly amounts, the bills, the effective date, saving and
// its failure in words), the envelope popover (the proposal for an overdrawn envelope, the default
// source, the chooser, the move on the cash date and its failure), and the two assistants the page
// runs on its budget; with pictures of each.
#include "app/Budgets/BudgetTestBook.h"
#include "app/Reports/ReportTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestKeyboard.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Budgets/Controllers/ORVBudgetAccountItemEditorViewController.h"
#include "Budgets/Controllers/ORVBudgetAccountItemEnvelopeEditorViewController.h"
#include "Budgets/Controllers/ORVBudgetDistributeCashFlowStep.h"
#include "Budgets/Controllers/ORVBudgetSummaryViewController.h"
#include "Budgets/Presenters/ORVBudgetDistributionTableModel.h"
#include "Budgets/Presenters/ORVBudgetEnvelopeCashPresenter.h"
#include "Budgets/Presenters/ORVBudgetItemEditing.h"
#include "Budgets/Presenters/ORVBudgetSummaryResults.h"
#include "Budgets/Public/ORVBudgetAssistant.h"
#include "Budgets/Views/ORVBudgetBarPrimitive.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItemEditor.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include <QApplication>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace budgettest {

namespace {

// Makes one currency object on the first call and hands out the same shared pointer afterwards, so
// rows built at different moments agree on their currency by identity as well as by content. Its
// en_US locale is what gives texts such as "$25.00" and "-$25.00" in the popover tests.
std::shared_ptr<ORVCAccountingCurrencyInfo> editorTestDollars()
{
    static const auto made = std::make_shared<ORVCAccountingCurrencyInfo>(
        QStringLiteral("USD"), QStringLiteral("US Dollar"), QStringLiteral("$"), QStringLiteral("usd"), QStringLiteral("en_US"));
    return made;
}

// Builds a row by hand, without a book or an engine. A null balance leaves envelopeAmount unset,
// which is a different input from "0": the row then has no figure at all, and the code under test
// has to cope with that.
ORVBudgetDestinationAccountSummaryRef editorTestEnvelope(const char* name, const char* balance)
{
    auto row = std::make_shared<ORVBudgetDestinationAccountSummary>();
    row->name = QString::fromLatin1(name);
    // Derived from the name, so the name has to be set first: "Groceries" gets the ID
    // "id-Groceries". Two rows made with the same name would therefore share an account ID.
    row->accountID = QStringLiteral("id-") + row->name;
    row->currencyInfo = editorTestDollars();
    if (balance)
        row->envelopeAmount = dec(balance);
    return row;
}

// Flattens the chooser into one string so that a single comparison checks entries, order and
// grouping together. A QComboBox counts a separator as an item with empty text, and it is written
// here as "--": one expense and one income envelope give "Dining $700.00, --, Salary $500.00".
QString editorTestEntries(QComboBox* chooser)
{
    QStringList made;
    for (int index = 0; index < chooser->count(); ++index)
        made << (chooser->itemText(index).isEmpty() ? QStringLiteral("--") : chooser->itemText(index));
    return made.join(QStringLiteral(", "));
}

// Stands at the end of every chain and records where the page asked to go.
class EditorNavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    // The delegate in place is read in the initializer list, before the body installs this object,
    // so the old one is what gets remembered. The destructor puts it back; recorders therefore
    // have to be destroyed in the reverse order of their creation, which a local variable in a
    // test gives by itself.
    EditorNavigationRecorder() : m_previous(ORVMActionRouter::applicationDelegate()) { ORVMActionRouter::setApplicationDelegate(this); }
    ~EditorNavigationRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    QList<ORVDisplayableItem> items;
    // Answering true reports the request as handled. The item is kept in the list instead of being
    // opened, so a test can look at where the page wanted to go without another page being built.
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        items.append(item);
        return true;
    }

private:
    ORVMResponder* m_previous;
};

} // namespace

// ---- The envelope popover's choices, without a page ----

TEST(BudgetEnvelopeEditingTests, TheDefaultSourceIsTheIncomeOrExpenseEnvelopeThatCoversTheAmount)
{
    // The balances are chosen so that each amount in the table splits them differently: 250 is
    // covered by both Salary and Bonus, 400 by Salary alone of the two, 600 by Dining and Gifts
    // but not by Salary, and 900 by none of them.
    const auto salary = editorTestEnvelope("Salary", "500");
    const auto bonus = editorTestEnvelope("Bonus", "300");
    const auto groceries = editorTestEnvelope("Groceries", "50");
    const auto dining = editorTestEnvelope("Dining", "700");
    const auto gifts = editorTestEnvelope("Gifts", "800");
    const auto empty = editorTestEnvelope("Car", "0");
    struct Case {
        QList<ORVBudgetDestinationAccountSummaryRef> expense, income;
        const char* amount; // null: none
        ORVBudgetDestinationAccountSummaryRef expected;
    };
    // Covering the amount comes before holding cash. For 600 the choice among 50, 700 and 800 is
    // Gifts, the fullest that suffices; for 900 none suffices and the first envelope with cash,
    // Groceries with 50, is taken although Gifts holds more. An envelope at zero is no fallback,
    // so the last case expects a null pointer.
    const Case cases[] = {
        {{groceries}, {salary, bonus}, "400", salary},
        {{groceries}, {bonus, salary}, "250", salary}, // the most cash among those that cover it
        {{groceries, dining, gifts}, {}, "600", gifts},
        {{groceries, dining, gifts}, {}, "900", groceries}, // none covers it: the first with cash
        {{groceries, dining, gifts}, {salary}, "600", gifts}, // the income envelope falls short
        {{empty, dining}, {}, nullptr, dining}, // a missing amount counts as zero
        {{empty}, {}, "10", nullptr},
    };
    for (const Case& item : cases) {
        // The destination is an unrelated Rent row and the goals list is empty, so only the
        // expense and income lists influence the result.
        const ORVBudgetEnvelopeEditing editing(
            ORVBudgetAccountItemEnvelopeEditorDestionationSummary::forRow(editorTestEnvelope("Rent", "0")), item.expense, item.income, {},
            QStringLiteral("budget"), march(16));
        const auto chosen = editing.bestDefaultSourceAccountSummaryForAmount(item.amount ? std::optional(dec(item.amount)) : std::nullopt);
        // This compares shared pointers, not names or balances. The source has to be the very row
        // that was passed in, which works because the case table and the editing hold the same
        // objects.
        EXPECT_EQ(chosen, item.expected) << (item.amount ? item.amount : "none") << " → " << (chosen ? chosen->name.toStdString() : "none");
    }
}

// The proposal is the negated balance of an overdrawn envelope: -25 gives 25, and -25 + 25 ends at
// 0. A balance of 40, a balance of exactly 0 and a missing balance propose nothing, and the
// missing one counts as 0 in the final amount.
TEST(BudgetEnvelopeEditingTests, AnOverdrawnEnvelopeGetsWhatBringsItBackToZeroProposed)
{
    struct Case {
        const char* balance;
        const char* proposed; // null: none
        const char* finalWithout; // final amount without an adjustment
    };
    const Case cases[] = {{"-25", "25", "-25"}, {"40", nullptr, "40"}, {"0", nullptr, "0"}, {nullptr, nullptr, "0"}};
    for (const Case& item : cases) {
        const ORVBudgetEnvelopeEditing editing(
            ORVBudgetAccountItemEnvelopeEditorDestionationSummary::forRow(editorTestEnvelope("Groceries", item.balance)), {}, {}, {},
            QStringLiteral("budget"), march(16));
        EXPECT_EQ(text(editing.proposedAdjustmentAmount()), item.proposed ? QString::fromLatin1(item.proposed) : QStringLiteral("none"));
        EXPECT_EQ(text(editing.finalAmount(std::nullopt)), QString::fromLatin1(item.finalWithout));
        // Without a proposal this passes an empty adjustment again, so the expected value falls
        // back to the unadjusted final amount: 40 stays 40 and does not become 0.
        EXPECT_EQ(text(editing.finalAmount(editing.proposedAdjustmentAmount())),
                  item.proposed ? QStringLiteral("0") : QString::fromLatin1(item.finalWithout));
    }
}

// Shows the envelope editor in a real popover over a plain widget, with rows made by hand. Budget,
// engine and page are left out, so these tests cover the fields, the chooser and the moment at
// which the buttons appear, and no saving.
class BudgetEnvelopeEditorPopoverTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before a popover is presented, so that it opens without an animation and the tests
        // can read its state directly after show() without waiting.
        ORVMPopoverViewController::setAnimationDuration(0);
        host.resize(640, 480);
        host.show();
    }
    // The editor in a popover over the host, as the page shows it.
    ORVBudgetAccountItemEnvelopeEditorViewController* show(const ORVBudgetEnvelopeEditing& editing)
    {
        // The formatter comes from the same currency object the rows carry, so the amount fields
        // and the chooser's entries are written alike. The returned pointer is a plain one and is
        // valid only while the popover keeps its content; the tests use it without deleting it.
        auto* editor = new ORVBudgetAccountItemEnvelopeEditorViewController(editing, editorTestDollars()->formatter());
        popover = new ORVMPopoverViewController(editor, &host);
        popover->setContentViewInset(QMargins(12, 12, 12, 12));
        EXPECT_TRUE(popover->presentRelativeToRect(QRect(300, 40, 60, 20), &host, Qt::BottomEdge));
        return editor;
    }
    QWidget host;
    // A QPointer reads null once the controller has been destroyed. The tests assert it before
    // asking about the buttons, so a popover that closed by itself gives a failed test and not a
    // crash.
    QPointer<ORVMPopoverViewController> popover;
};

TEST_F(BudgetEnvelopeEditorPopoverTests, AnOverdrawnEnvelopeShowsTheProposalWithItsButtonsAtOnce)
{
    const auto groceries = editorTestEnvelope("Groceries", "-25");
    const auto dining = editorTestEnvelope("Dining", "700");
    const auto salary = editorTestEnvelope("Salary", "500");
    auto* editor = show(ORVBudgetEnvelopeEditing(ORVBudgetAccountItemEnvelopeEditorDestionationSummary::forRow(groceries), {dining},
                                                 {salary}, {}, QStringLiteral("budget"), march(16)));
    // The proposal is already the adjustment when the editor opens: the envelope stands at -25, so
    // 25 is filled in and the final amount beside it reads -25 + 25 = 0.
    EXPECT_EQ(text(editor->adjustmentAmount()), QStringLiteral("25"));
    EXPECT_EQ(editor->adjustmentTextField()->text(), QStringLiteral("$25.00"));
    EXPECT_EQ(editor->finalAmountTextField()->text(), QStringLiteral("$0.00"));
    EXPECT_EQ(editor->currentTextField()->text(), QStringLiteral("-$25.00"));
    // Dining holds 700 and Salary 500, and both cover the proposed 25, yet Salary is chosen. An
    // income envelope that suffices is preferred over a fuller expense envelope; having the most
    // cash decides only within a group.
    EXPECT_EQ(editor->popupButton()->currentText(), QStringLiteral("Salary $500.00"));
    // A proposed amount together with a chosen source is already a complete change, so it can be
    // saved without typing. That is why the popover shows its buttons here before the first edit.
    EXPECT_TRUE(editor->immediatelyShowEditButtons());
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->showButtons());
    // No goals: the expense envelopes first, one separator, the income envelopes.
    EXPECT_EQ(editorTestEntries(editor->popupButton()), QStringLiteral("Dining $700.00, --, Salary $500.00"));
    const auto files = apptest::renderWidget(popover->view()->window(), QStringLiteral("Budgets/envelope-editor-overdrawn"));
    EXPECT_FALSE(files.picture.isEmpty());
}

// The counterpart of the overdrawn case. With 40 in the envelope the adjustment stays empty rather
// than zero, and the final amount simply repeats the balance. A goal is added so that the chooser
// has three groups, with a separator between each two.
TEST_F(BudgetEnvelopeEditorPopoverTests, AnEnvelopeWithCashShowsNoProposalAndItsButtonsWithTheFirstEdit)
{
    const auto groceries = editorTestEnvelope("Groceries", "40");
    auto goal = std::make_shared<ORVBudgetGoalSummary>();
    goal->name = QStringLiteral("Vacation");
    goal->uniqueID = QStringLiteral("goal-vacation");
    goal->envelopeAmount = dec("150");
    auto* editor = show(ORVBudgetEnvelopeEditing(ORVBudgetAccountItemEnvelopeEditorDestionationSummary::forRow(groceries),
                                                 {editorTestEnvelope("Dining", "700")}, {editorTestEnvelope("Salary", "500")}, {goal},
                                                 QStringLiteral("budget"), march(16)));
    EXPECT_FALSE(editor->adjustmentAmount());
    EXPECT_EQ(editor->finalAmountTextField()->text(), QStringLiteral("$40.00"));
    EXPECT_FALSE(editor->immediatelyShowEditButtons()) << "a source is chosen, but no amount was proposed";
    ASSERT_TRUE(popover);
    EXPECT_FALSE(popover->showButtons());
    EXPECT_EQ(editorTestEntries(editor->popupButton()), QStringLiteral("Vacation $150.00, --, Dining $700.00, --, Salary $500.00"));
    editor->adjustmentTextField()->setFocus();
    // Typed key by key, because the popover is expected to react to the typing itself. No Return
    // follows: the buttons and the final amount, 40 + 30 = 70, have to be up to date while the
    // field is still being edited.
    QTest::keyClicks(editor->adjustmentTextField(), QStringLiteral("30"));
    EXPECT_TRUE(popover->showButtons());
    EXPECT_EQ(editor->finalAmountTextField()->text(), QStringLiteral("$70.00"));
}

// ---- The item popover's model, without a page ----

class BudgetItemEditingTests : public Book {
protected:
    std::unique_ptr<ORVBudgetItemEditing> begin(const AccountRef& account, const orv::Date& start = march(1))
    {
        QString accountID;
        // The account belongs to the book's context, so its ID is read inside perform. Only the
        // plain string leaves the block and goes on to the editing.
        perform([&] { accountID = account->uniqueID(); });
        orv::Error error;
        // A failure is reported here with the engine's error and then returned as a null pointer.
        // EXPECT does not stop the test, so callers still assert the result before they use it.
        auto editing = ORVBudgetItemEditing::begin(nullptr, &engine, householdID, accountID, start, &error);
        EXPECT_TRUE(editing) << error.debugDescription().toStdString();
        return editing;
    }
    void SetUp() override
    {
        Book::SetUp();
        // The environment gets its engine only after Book::SetUp, which makes the document. A call
        // to begin before this line would find an environment with a null engine.
        engine.engine = document.accountingEngine();
    }
    // A writable context of the book's engine, as a page's environment makes them.
    struct Environment : ORVCalculationEnvironment {
        std::shared_ptr<ORVCAccountingEngine> engine;
        // Operations are dropped and their completions are not called. A test of this fixture that
        // waited for a calculated figure would wait in vain; the item's model is expected to work
        // without any.
        void addCalculationOperation(const OperationPtr&, const ORVCalculationOwner&, Completion) override {}
        void cancelAllCalculationOperationsForOwner(const ORVCalculationOwner&) override {}
        // The block runs at once on the calling thread, since there is no queue here to pause.
        void pauseCalculationQueueWithBlock(std::function<void()> block) override { block(); }
        std::shared_ptr<ORVCAccountingContext> makeNewAccountingContext(orv::ConcurrencyType type, bool) override
        {
            // The caller's flag is ignored and true is passed on, so the contexts handed out here
            // are writable. The tests that read back what was stored pass false instead and ask
            // the engine directly.
            return engine->makeNewContextWithConcurrencyType(type, true);
        }
    } engine;
};

TEST_F(BudgetItemEditingTests, TheFrequencyFollowsTheItemBothWays)
{
    perform([&] {
        orv::Error error;
        // The amount is stored in the expense sign, so a budget of 300 for Dining is written as
        // -300. It repeats by the quarter, to give the test an item that does not start out
        // monthly like Groceries.
        ASSERT_TRUE(household->setBudgetItemWithAccountID(dining->uniqueID(), dec("-300"), std::nullopt,
                                                          ORVCAccountingBudgetIntervalQuarter, day(2026, 1, 1), std::nullopt, &error));
    });
    // Saved before the editing begins, because the editing works through contexts made from the
    // engine and not through the one perform has just changed.
    save();
    auto groceriesItem = begin(groceries);
    ASSERT_TRUE(groceriesItem);
    EXPECT_EQ(groceriesItem->frequency(), int(ORVBudgetItemEditing::Monthly));
    EXPECT_EQ(text(groceriesItem->amount()), QStringLiteral("400")) << "in the sign the user reads";
    auto diningItem = begin(dining);
    ASSERT_TRUE(diningItem);
    EXPECT_EQ(diningItem->frequency(), int(ORVBudgetItemEditing::Quarterly));

    struct Case {
        int frequency;
        bool changed;
        unsigned interval;
        bool irregular;
    };
    // The cases run in order on the same item, so each result depends on the row before. The item
    // starts out quarterly; the first Monthly is a change and the second is not. Irregular keeps
    // the month as its interval and is told apart by its flag alone. The refused 0 therefore
    // leaves month and irregular in place, and Quarterly afterwards has to clear the flag.
    const Case cases[] = {
        {ORVBudgetItemEditing::Monthly, true, ORVCAccountingBudgetIntervalMonth, false},
        {ORVBudgetItemEditing::Monthly, false, ORVCAccountingBudgetIntervalMonth, false},
        {ORVBudgetItemEditing::Weekly, true, ORVCAccountingBudgetIntervalWeek, false},
        {ORVBudgetItemEditing::Yearly, true, ORVCAccountingBudgetIntervalYear, false},
        {ORVBudgetItemEditing::Irregular, true, ORVCAccountingBudgetIntervalMonth, true},
        {0, false, ORVCAccountingBudgetIntervalMonth, true}, // not a frequency of the pop-up
        {ORVBudgetItemEditing::Quarterly, true, ORVCAccountingBudgetIntervalQuarter, false},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(diningItem->setFrequency(item.frequency), item.changed) << item.frequency;
        EXPECT_EQ(diningItem->budgetItemEditor().repeatInterval(), item.interval) << item.frequency;
        EXPECT_EQ(diningItem->budgetItemEditor().isIrregular(), item.irregular) << item.frequency;
        EXPECT_EQ(diningItem->isIrregularMonthlyVisible(), item.irregular) << item.frequency;
    }
}

// A field's tag is its month's index plus 10: 10 is January, 12 March and 21 December. The tests
// below change tags 12 and 21 and find the results at indexes 2 and 11 of the twelve amounts.
TEST_F(BudgetItemEditingTests, TheMonthlyFieldsTakeTagsTenToTwentyOneOnly)
{
    auto editing = begin(groceries);
    ASSERT_TRUE(editing);
    ASSERT_TRUE(editing->setFrequency(ORVBudgetItemEditing::Irregular));
    EXPECT_EQ(editing->irregularAmounts(), QList<orv::Decimal>(12, dec("400"))) << "twelve copies of the monthly amount";
    EXPECT_EQ(editing->monthLabels().mid(0, 3), (QStringList{QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar")}));
    EXPECT_EQ(editing->monthLabels().size(), 12);

    // An empty amount is accepted and means zero, not a missing month. The list has to keep its
    // twelve entries, because a month is found by its position alone.
    EXPECT_TRUE(editing->setIrregularAmountForTag(12, std::nullopt)) << "March cleared";
    EXPECT_TRUE(editing->setIrregularAmountForTag(21, dec("90")));
    // 9 and 22 lie directly outside the range on either side. A refused tag must change nothing,
    // which the untouched January below and the size of twelve confirm.
    for (const int refused : {9, 22, 1, 99, -3})
        EXPECT_FALSE(editing->setIrregularAmountForTag(refused, dec("5"))) << refused;
    const QList<orv::Decimal> amounts = editing->irregularAmounts();
    ASSERT_EQ(amounts.size(), 12);
    EXPECT_EQ(text(amounts.at(2)), QStringLiteral("0"));
    EXPECT_EQ(text(amounts.at(11)), QStringLiteral("90"));
    EXPECT_EQ(text(amounts.at(0)), QStringLiteral("400"));

    // commit returns an error object, and a null one means success.
    EXPECT_TRUE(editing->commit().isNull());
    QString groceriesID;
    // The ID is fetched first because the reader below is a different context. An account object
    // must not be carried from one context into another, while a string may.
    perform([&] { groceriesID = groceries->uniqueID(); });
    // A new context of the engine, so the amounts read below are the ones the commit stored and
    // not the values still held by the editing object.
    const auto reader = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    reader->performBlockAndWait([&] {
        const auto budget = ORVCAccountingBudget::budgetForId(householdID, *reader->managedObjectContext());
        ASSERT_TRUE(budget);
        const auto item = budget->budgetItemWithAccount(groceriesID, march(1), false);
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->isIrregular());
        const auto stored = item->irregularAmounts();
        ASSERT_TRUE(stored && stored->size() == 12);
        EXPECT_EQ(text(stored->at(2)), QStringLiteral("0"));
        EXPECT_EQ(text(stored->at(11)), QStringLiteral("-90")) << "stored in the expense sign";
    });
}

TEST_F(BudgetItemEditingTests, TheEffectiveDateIsTheStartOfTheShownPeriod)
{
    auto editing = begin(groceries);
    ASSERT_TRUE(editing);
    EXPECT_EQ(editing->effectiveDateDescription(), QStringLiteral("Changes will be effective from 3/1/26 forward."));
    EXPECT_EQ(editing->accountName(), QStringLiteral("Groceries"));
    orv::Error error;
    // An unknown account gives a null editing and an error that has words for the user. Both
    // count: the page decides by the pointer and can show the text.
    EXPECT_FALSE(ORVBudgetItemEditing::begin(nullptr, &engine, householdID, QStringLiteral("no-such-account"), march(1), &error));
    EXPECT_FALSE(error.localizedDescription().isEmpty());
}

// One category's editor after another: "Go to" stands in the same place whatever the bills beside
// it are called; a name too long for the room is shortened and shows whole in its tool tip.
TEST_F(BudgetItemEditingTests, GoToStaysInPlaceWhateverTheBillsAreCalled)
{
    // Makes a bill with a title and an already formatted amount; due date and schedule are the
    // same for each, so only the texts can move the layout. The character pointers are copied into
    // strings before the lambda returns, which is why a pointer into a temporary UTF-8 array may
    // be passed in.
    const auto bill = [](const char* title, const char* amount) {
        auto info = std::make_shared<ORVBudgetBillInfo>();
        info->title = QString::fromUtf8(title);
        info->formattedAmountString = QString::fromUtf8(amount);
        info->dueDate = march(15);
        info->scheduleTemplateID = QStringLiteral("schedule");
        return info;
    };
    const QString longName = QStringLiteral("Electricity, gas and water for the whole house, paid by the quarter");
    const struct {
        const AccountRef* category;
        QList<ORVBudgetBillInfoRef> bills;
        const char* picture;
    } cases[] = {
        {&home, {bill("Rent", "$1,200.00")}, "item-editor-short-bill"},
        {&dining, {bill(longName.toUtf8().constData(), "$80.00")}, "item-editor-long-bill"},
    };
    // Empty until the first editor has been measured. The short bill sets the reference and the
    // long one is compared with it, so the order of the two cases does not matter to the check.
    std::optional<QRect> first;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        ORVBudgetAccountItemEditorViewController editor(begin(*c.category), true, c.bills);
        QWidget* shown = editor.view();
        shown->show();
        // The layout is settled through posted events. Measured before they have run, the button
        // could still have its initial geometry and the comparison would say nothing.
        ASSERT_TRUE(apptest::waitForPostedEvents());
        const QList<QPushButton*> buttons = editor.billButtons();
        ASSERT_EQ(buttons.size(), 1);
        // Converted to the coordinates of the editor's view, because the button's own position is
        // relative to its direct parent. Only so can the places in two separate editors be
        // compared.
        const QRect place(buttons.front()->mapTo(shown, QPoint(0, 0)), buttons.front()->size());
        EXPECT_TRUE(shown->rect().contains(place)) << "the button is inside the editor";
        if (first)
            EXPECT_EQ(place.x(), first->x()) << "Go to moved from " << first->x() << " to " << place.x();
        else
            first = place;
        EXPECT_FALSE(apptest::renderWidget(shown, QStringLiteral("Budgets/%1").arg(QLatin1String(c.picture))).picture.isEmpty());
    }
    ORVBudgetAccountItemEditorViewController editor(begin(dining), true, {bill(longName.toUtf8().constData(), "$80.00")});
    QLabel* name = nullptr;
    // The label is looked for by its tool tip, since its visible text has been shortened and its
    // exact form depends on font and width. The check after the loop is only that the text differs
    // from the full name.
    for (QLabel* label : editor.view()->findChildren<QLabel*>())
        if (label->toolTip() == longName)
            name = label;
    ASSERT_TRUE(name) << "the long name is in its tool tip";
    EXPECT_NE(name->text(), longName);
}

// ---- On the page ----

class BudgetPageEditorsTests : public Book {
protected:
    void SetUp() override
    {
        // The order matters: the book comes first, the bar elements are registered before a page
        // can draw them, and the scripted presenter is in place before anything can raise an
        // alert. The replaced presenter is kept for TearDown.
        Book::SetUp();
        ORVBudgetBars::registerBarElements();
        ORVMPopoverViewController::setAnimationDuration(0);
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
    }
    void TearDown() override
    {
        // The runner goes first, because the tests' runners capture local variables by reference
        // that no longer exist here. The window with the page is closed next, while its document
        // and the scripted presenter are still there, and the book is taken down last.
        ORVBudgetSummaryViewController::setAssistantRunner({});
        window.reset();
        ORVMSheetPresenter::setShared(previousPresenter);
        Book::TearDown();
    }
    // Opens a budget in a new window with the clock held at the book's "now", and returns once its
    // first results are shown. A second call closes the earlier window, so page, editor and row
    // pointers taken before it must not be used again.
    ORVBudgetSummaryViewController* open(const ORVCAccountingBudgetRef& budget)
    {
        ORVDisplayableItem item;
        perform([&] { item = ORVBudgetPresenterFactory::makeDisplayableItemForBudget(budget.get()); });
        window.reset();
        window = std::make_unique<reporttest::EngineWindow>(document.accountingEngine());
        page = new ORVBudgetSummaryViewController;
        // Set before the item is loaded, because the period shown follows from the clock. With the
        // 16th of March as now, the page opens on March 2026 whatever the real date is.
        page->setClock([] { return bookNow; });
        page->loadDataForDisplayableItem(item);
        window->setContentViewController(page);
        window->window()->resize(860, 820);
        window->window()->show();
        EXPECT_TRUE(waitForResults());
        return page;
    }
    // Waits for a publication that arrives after this call and then for everything to come to
    // rest: no refresh under way and no operation pending in the window. Call it directly after
    // the step that starts a refresh, since a publication that came before the connection is not
    // counted and the wait would run out.
    bool waitForResults()
    {
        int published = 0;
        const auto connection =
            QObject::connect(page, &ORVBudgetSummaryViewController::resultsPublished, page, [&published] { ++published; });
        const bool done =
            apptest::processEventsUntil([&] { return published >= 1 && !page->refreshInProgress() && window->pendingOperations() == 0; });
        // The connection writes to a local counter through a reference, so it has to be cut before
        // the function returns. The page lives on and publishes again.
        QObject::disconnect(connection);
        return done;
    }
    ORVBudgetDestinationAccountSummaryRef row(const char* name)
    {
        // Searches the results the page holds at this moment. A missing name is recorded as a
        // failure and answered with an empty row instead of null, so that an expression such as
        // row("Groceries")->longTitle() does not crash the test run.
        for (const auto& each : page->page().results().allRows)
            if (each->name == QLatin1String(name))
                return each;
        ADD_FAILURE() << "no row " << name;
        return std::make_shared<ORVBudgetDestinationAccountSummary>();
    }
    QWidget* anchor() { return page->view(); }
    void picture(QWidget* shown, const char* name)
    {
        const auto files = apptest::renderWidget(shown, QStringLiteral("Budgets/%1").arg(QLatin1String(name)));
        EXPECT_FALSE(files.picture.isEmpty());
    }
    // The stored budgeted amount of the account in March (display sign), from a fresh read.
    QString storedMarchAmount(const AccountRef& account)
    {
        // Each call reads through a new context, so edits that are still open in a popover or in
        // an assistant's session do not show up here, only what was stored.
        const auto reader = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        QString found = QStringLiteral("none");
        QString accountID;
        perform([&] { accountID = account->uniqueID(); });
        reader->performBlockAndWait([&] {
            const auto budget = ORVCAccountingBudget::budgetForId(householdID, *reader->managedObjectContext());
            const auto item = budget ? budget->budgetItemWithAccount(accountID, march(1), false) : nullptr;
            // Expenses are stored negative, so a stored -450 is returned as "450". A missing
            // budget, item or amount leaves "none", which keeps "nothing budgeted" apart from a
            // budget of zero.
            if (item && item->amount())
                found = item->amount()->negated().toString();
        });
        return found;
    }
    // The lines of the envelope transactions of 16 March, from a fresh read.
    QString storedLinesOnSixteenth()
    {
        // Gives each transaction of the day as a bracketed list, for example "[Dining 30,
        // Groceries -30]", and an empty string when there is none. A transfer written twice shows
        // as two brackets, so comparing the whole string also checks the number of transactions.
        const auto reader = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        QStringList found;
        QString groceriesID, diningID;
        perform([&] {
            groceriesID = groceries->uniqueID();
            diningID = dining->uniqueID();
        });
        reader->performBlockAndWait([&] {
            const auto budget = ORVCAccountingBudget::budgetForId(envelopesID, *reader->managedObjectContext());
            const auto cashFlow = budget ? budget->cashFlowBudget() : nullptr;
            for (const auto& transaction :
                 cashFlow ? cashFlow->orderedCashFlowTransactions() : QList<ORVCAccountingCashFlowTransactionRef>()) {
                if (transaction->date() != march(16))
                    continue;
                QStringList lines;
                for (const auto& line : transaction->orderedCashFlowLineItems()) {
                    const auto envelope = line->cashFlowCategory();
                    const QString id = envelope ? envelope->accountID() : QString();
                    // An envelope other than these two is written as "?", so an unexpected
                    // counterpart spoils the comparison instead of going unnoticed.
                    lines << (id == groceriesID    ? QStringLiteral("Groceries ")
                                  : id == diningID ? QStringLiteral("Dining ")
                                                   : QStringLiteral("? "))
                            + text(line->amount());
                }
                // Sorted because the order of the lines within a transaction is not what these
                // tests are about.
                lines.sort();
                found << QStringLiteral("[%1]").arg(lines.join(QStringLiteral(", ")));
            }
        });
        return found.join(QStringLiteral(" "));
    }

    // Made together with the fixture, so SetUp can install it at once. It records alerts and
    // errors in lists and answers alerts from a script, which keeps a test from stopping at a
    // dialog.
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    std::unique_ptr<reporttest::EngineWindow> window;
    // A plain pointer that open() sets. The page is handed to the window as its content, so the
    // pointer is stale as soon as the window is reset.
    ORVBudgetSummaryViewController* page = nullptr;
};

TEST_F(BudgetPageEditorsTests, TheItemEditorChangesHowMuchAndHowOftenAndSavesIntoTheDocument)
{
    open(household);
    page->showBudgetItemEditor(row("Groceries"), anchor());
    auto* editor = page->budgetItemEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->frequency(), int(ORVBudgetItemEditing::Monthly));
    EXPECT_EQ(editor->amountField()->text(), QStringLiteral("$400.00"));
    EXPECT_TRUE(editor->previouslyBudgeted());
    EXPECT_TRUE(editor->effectiveDateDescriptionView()->isVisible());
    EXPECT_EQ(editor->effectiveDateDescriptionView()->text(), QStringLiteral("Changes will be effective from 3/1/26 forward."));
    EXPECT_FALSE(editor->scheduledTransactionsView()->isVisible()) << "Groceries has no bills";
    EXPECT_FALSE(page->editorPopover()->showButtons()) << "the buttons come with the first edit";

    editor->amountField()->setFocus();
    // Everything is selected first, so that the typed 450 replaces "$400.00" instead of being
    // added to it.
    editor->amountField()->selectAll();
    QTest::keyClicks(editor->amountField(), QStringLiteral("450"));
    EXPECT_TRUE(page->editorPopover()->showButtons());
    // Save while the field is still being typed in: the typed amount counts.
    page->editorPopover()->selectRightButton();
    EXPECT_FALSE(page->budgetItemEditor()) << "saved and closed";
    EXPECT_TRUE(presenter->errors.isEmpty()) << presenter->errors.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(storedMarchAmount(groceries), QStringLiteral("450"));
}

TEST_F(BudgetPageEditorsTests, TheItemEditorShowsTwelveMonthsAndTheBillsAndCancelWritesNothing)
{
    open(household);
    page->showBudgetItemEditor(row("Dining"), anchor());
    auto* editor = page->budgetItemEditor();
    ASSERT_TRUE(editor);
    editor->setFrequency(ORVBudgetItemEditing::Irregular);
    EXPECT_TRUE(editor->irregularFieldsView()->isVisible());
    EXPECT_FALSE(editor->effectiveDateDescriptionView()->isVisible());
    // The labels have tags of their own, 101 for January to 112 for December. The field of the
    // same month has the tag 91 lower: label 103 and field 12 are both March.
    EXPECT_EQ(editor->irregularLabel(101)->text(), QStringLiteral("Jan"));
    EXPECT_EQ(editor->irregularLabel(112)->text(), QStringLiteral("Dec"));
    EXPECT_EQ(editor->irregularField(12)->text(), QStringLiteral("$100.00"));
    EXPECT_FALSE(editor->irregularField(9));
    EXPECT_FALSE(editor->irregularField(22));
    EXPECT_TRUE(page->editorPopover()->showButtons());
    // Setting the text from code does not count as typing in Qt, so the change is reported by hand
    // on the next line. That call is what turns the emptied field into zero and writes it back as
    // "$0.00".
    editor->irregularField(12)->setText(QString());
    editor->irregularAmountFieldChanged(editor->irregularField(12));
    EXPECT_EQ(editor->irregularField(12)->text(), QStringLiteral("$0.00")) << "an emptied field shows zero";
    picture(page->editorPopover()->view()->window(), "item-editor-twelve-months");
    page->editorPopover()->selectLeftButton();
    EXPECT_FALSE(page->budgetItemEditor());
    // March was set to zero in the editor, and March is the month this reads, so a Cancel that let
    // anything through would show here as 0 instead of 100.
    EXPECT_EQ(storedMarchAmount(dining), QStringLiteral("100")) << "Cancel writes nothing";

    // Electricity is budgeted only by its bill: listed, one click from its scheduled transaction.
    EditorNavigationRecorder navigation;
    page->showBudgetItemEditor(row("Electricity"), anchor());
    editor = page->budgetItemEditor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->scheduledTransactionsView()->isVisible());
    ASSERT_EQ(editor->billButtons().size(), 1);
    picture(page->editorPopover()->view()->window(), "item-editor-with-bill");
    editor->billButtons().front()->click();
    ASSERT_EQ(navigation.items.size(), 1);
    // The identifier says which page is asked for and is the same whether or not a template is
    // selected; the selection travels in the item's properties. That is why the expected item can
    // be made without an ID and the properties are checked separately.
    EXPECT_EQ(navigation.items.front().identifier(),
              ORVTransactionTemplatePresenterFactory::makeDisplayableItemForTransactionTemplateSettingsWithSelectedIDs(std::nullopt)
                  .identifier());
    EXPECT_TRUE(navigation.items.front().properties().has_value() && !navigation.items.front().properties()->isEmpty())
        << "the template is selected";
}

TEST_F(BudgetPageEditorsTests, AFailedSaveIsShownInTheItemEditorWhichKeepsItsEdits)
{
    open(household);
    page->showBudgetItemEditor(row("Gifts"), anchor());
    auto* editor = page->budgetItemEditor();
    ASSERT_TRUE(editor);
    // Gifts has no budget in the shown period, so there is no earlier amount that a change could
    // take over from, and the line with the effective date stays hidden.
    EXPECT_FALSE(editor->previouslyBudgeted());
    EXPECT_FALSE(editor->effectiveDateDescriptionView()->isVisible()) << "nothing budgeted before June";
    page->editorPopover()->selectLeftButton();

    // A store that cannot be written: the error under the fields, the popover open with its edits.
    window->refuseCommits = true;
    page->showBudgetItemEditor(row("Groceries"), anchor());
    editor = page->budgetItemEditor();
    ASSERT_TRUE(editor);
    editor->amountField()->setText(QStringLiteral("75"));
    // The text was set from code, which the editor does not take for typing. Marking it edited
    // brings up the buttons, and with them the Save that is pressed next.
    editor->markEdited();
    page->editorPopover()->selectRightButton();
    ASSERT_TRUE(page->budgetItemEditor()) << "the popover stays";
    EXPECT_TRUE(editor->errorText().contains(QStringLiteral("could not be saved"))) << editor->errorText().toStdString();
    // Still the bare "75" and not "$75.00": after a failed save the field shows what was entered,
    // so the user can try again without typing it anew.
    EXPECT_EQ(editor->amountField()->text(), QStringLiteral("75"));
    picture(page->editorPopover()->view()->window(), "item-editor-save-failed");
    EXPECT_EQ(storedMarchAmount(groceries), QStringLiteral("400"));
}

// A budgeted amount reached by the keyboard shows the style's focus ring and opens its editor on
// Return as on Space.
TEST_F(BudgetPageEditorsTests, AFocusedAmountOpensItsEditorOnReturn)
{
    open(household);
    window->window()->activateWindow();
    // Tab from the page's first control to the groceries' budgeted amount, as a person would.
    const auto isAmount = [](QWidget* widget) {
        // The cast gives null for another kind of widget and also for null itself, so the test for
        // focus works even while nothing has the focus. Flat together with the exact amount
        // singles out the budgeted figure among the page's buttons.
        auto* button = dynamic_cast<ORVMLayoutButtonWidget*>(widget);
        return button && button->isFlat() && button->text() == QStringLiteral("$400.00");
    };
    // Activating a window takes effect through events, so the focus arrives some time later.
    // Pressing Tab before that would send the key to a null widget.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return page->view()->isAncestorOf(QApplication::focusWidget()); }))
        << apptest::keyboardWidgetName(QApplication::focusWidget()).toStdString();
    // Each Tab goes to whatever has the focus at that moment. The limit of 80 presses ends the
    // loop when the amount cannot be reached, and the assertion then names the widget where it
    // stopped.
    for (int press = 0; press < 80 && !isAmount(QApplication::focusWidget()); ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* amount = dynamic_cast<ORVMLayoutButtonWidget*>(QApplication::focusWidget());
    ASSERT_TRUE(isAmount(amount)) << "Tab reaches the amount; it stopped at "
                                  << apptest::keyboardWidgetName(QApplication::focusWidget()).toStdString();
    picture(window->window(), "budget-amount-focused");
    QTest::keyClick(amount, Qt::Key_Return);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return page->budgetItemEditor() != nullptr; })) << "Return opens the item's editor";
    // Sent to the focused widget, which is inside the popover by now. It also shows that the
    // editor took over the keyboard, because otherwise the key would go to the amount and the
    // popover would stay open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(apptest::processEventsUntil([&] { return !page->budgetItemEditor(); }));
}

TEST_F(BudgetPageEditorsTests, TabGoesRoundEveryControlOfTheItemPopoverAndEscapeCancelsIt)
{
    open(household);
    page->showBudgetItemEditor(row("Groceries"), anchor());
    auto* editor = page->budgetItemEditor();
    ASSERT_TRUE(editor);
    // Edited, so that its Cancel and Save buttons are among the controls.
    editor->markEdited();
    ASSERT_TRUE(page->editorPopover()->showButtons());
    // The check runs on the popover's frame and not on the editor's view, because the Cancel and
    // Save buttons belong to the frame around it and have to be part of the round.
    QWidget* frame = page->editorPopover()->popover() ? page->editorPopover()->popover()->popoverWidget() : nullptr;
    ASSERT_TRUE(frame);
    window->window()->activateWindow();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return frame->isAncestorOf(QApplication::focusWidget()); }))
        << "the popover takes the keyboard when it opens";
    {
        SCOPED_TRACE("the budget item popover");
        apptest::expectTabRoundsWithin(frame);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(apptest::processEventsUntil([&] { return !page->budgetItemEditor(); })) << "Escape closes the popover";
    // The editor was marked as edited before, so this is an Escape with a pending change, the case
    // in which a careless close could have saved.
    EXPECT_EQ(storedMarchAmount(groceries), QStringLiteral("400")) << "and saves nothing";
}

TEST_F(BudgetPageEditorsTests, ARowWithoutAccountOpensNoItemEditor)
{
    open(household);
    int beeps = 0;
    QObject::connect(page, &ORVBudgetSummaryViewController::beeped, page, [&beeps] { ++beeps; });
    // A row without an account ID, as for transactions without a category. There is no account
    // whose item could be edited, so the page answers with exactly one beep and no popover.
    auto uncategorized = std::make_shared<ORVBudgetDestinationAccountSummary>();
    page->showBudgetItemEditor(uncategorized, anchor());
    EXPECT_FALSE(page->budgetItemEditor());
    EXPECT_EQ(beeps, 1);
}

TEST_F(BudgetPageEditorsTests, TheEnvelopeEditorMovesCashOnTheCashDate)
{
    open(envelopes);
    page->showBudgetItemEnvelopeEditor(row("Dining"), anchor());
    auto* editor = page->envelopeEditor();
    ASSERT_TRUE(editor);
    // The move is dated on the cash date, the 16th, and not on the 1st, where the shown period
    // begins. The item editor differs here: its changes take effect from the start of the period.
    EXPECT_EQ(editor->editing().transactionDate(), march(16));
    for (const auto& each : editor->editing().expenseSummaries() + editor->editing().incomeSummaries()) {
        EXPECT_NE(each->name, QStringLiteral("Dining")) << "never its own counterpart";
        EXPECT_TRUE(each->hasAccount()) << "no uncategorized row";
    }
    // The chooser lists envelopes by their long title, which includes the balance, so the entry is
    // found through the current row and not through a fixed text.
    const int groceriesEntry = editor->popupButton()->findText(row("Groceries")->longTitle());
    ASSERT_GE(groceriesEntry, 0);
    editor->popupButton()->setCurrentIndex(groceriesEntry);
    editor->setAdjustmentAmount(dec("30"));
    editor->markEdited();
    // The first Save is made to fail and the same popover is then used for a second one. This
    // shows that the failed attempt left the amount and the source in place, and that it wrote
    // nothing on the way.
    window->refuseCommits = true;
    page->editorPopover()->selectRightButton();
    ASSERT_TRUE(page->envelopeEditor()) << "a failed commit keeps the popover";
    EXPECT_FALSE(editor->errorText().isEmpty());
    EXPECT_EQ(storedLinesOnSixteenth(), QString());
    window->refuseCommits = false;
    page->editorPopover()->selectRightButton();
    EXPECT_FALSE(page->envelopeEditor());
    // One bracket with two lines that add up to zero: what Dining gains, Groceries loses. A
    // remainder of the failed attempt would appear as a second bracket.
    EXPECT_EQ(storedLinesOnSixteenth(), QStringLiteral("[Dining 30, Groceries -30]"));

    // Cancel writes nothing.
    page->showBudgetItemEnvelopeEditor(row("Dining"), anchor());
    ASSERT_TRUE(page->envelopeEditor());
    page->envelopeEditor()->setAdjustmentAmount(dec("5"));
    page->editorPopover()->selectLeftButton();
    EXPECT_EQ(storedLinesOnSixteenth(), QStringLiteral("[Dining 30, Groceries -30]"));
}

TEST_F(BudgetPageEditorsTests, AFuturePeriodOpensNoEnvelopeEditorAndSaysWhy)
{
    open(envelopes);
    // Moves on to April, which begins after the "now" of 16 March. Cash cannot be moved on a date
    // that has not come, so the page shows its alert instead of the popover.
    page->incrementReportPeriod();
    ASSERT_TRUE(waitForResults());
    page->showBudgetItemEnvelopeEditor(row("Dining"), anchor());
    EXPECT_FALSE(page->envelopeEditor());
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("Invalid Date Range")});
    // The alert as a person sees it, over the page.
    presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    // Called directly, because what is of interest now is the message box itself. The first half
    // of the test has already shown that the page asks for it.
    page->showCannotAdjustEnvelopesDialog();
    QMessageBox* shown = nullptr;
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        for (QMessageBox* box : window->window()->findChildren<QMessageBox*>())
            if (box->isVisible() && box->text() == QStringLiteral("Invalid Date Range"))
                shown = box;
        return shown != nullptr;
    }));
    EXPECT_EQ(
        shown->informativeText(),
        QStringLiteral("We haven't perfected time travel yet. You cannot distribute cash or move money between envelopes in the future."));
    picture(shown, "invalid-date-range");
    // The box is closed by the test, so that it is not left open over the window when the fixture
    // is taken down.
    shown->reject();
}

TEST_F(BudgetPageEditorsTests, EditBudgetRunsTheAssistantOnThisBudgetAndKeepsWhatItFinished)
{
    open(household);
    ASSERT_TRUE(page->canEditBudget()) << "the assistant's resources and the display currency";
    ORVMAssistantWindowController* shown = nullptr;
    std::function<void(int)> end;
    // Stands in for showing the assistant: it keeps the controller and the function that reports
    // the end. The test then plays the user's part, working in the session and calling that
    // function with the end code of its choice.
    ORVBudgetSummaryViewController::setAssistantRunner([&](ORVMAssistantWindowController* assistant, std::function<void(int)> ended) {
        shown = assistant;
        end = std::move(ended);
    });
    page->editBudget();
    ASSERT_TRUE(shown && end);
    const auto session = shown->rootSession();
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->data().value(QStringLiteral("editingExistingBudget")).toBool());
    EXPECT_EQ(session->data().value(QStringLiteral("budgetID")).toString(), householdID);
    EXPECT_EQ(dayText(session->data().value(QStringLiteral("effectiveDate")).value<orv::Date>()), QStringLiteral("2026-03-01"));

    // The assistant's work: Dining to 120 in the session's context; finishing keeps it.
    QString diningID;
    perform([&] { diningID = dining->uniqueID(); });
    // The session has an accounting context of its own. What is changed there stays apart from the
    // document until the page hears that the assistant has finished.
    const auto context = orvSessionAccountingContext(*session);
    ASSERT_TRUE(context);
    context->performBlockAndWait([&] {
        const auto budget = ORVCAccountingBudget::budgetForId(householdID, *context->managedObjectContext());
        ASSERT_TRUE(budget);
        ORVCAccountingBudgetItemEditor editor(context);
        editor.beginEditingItemForAccountBase(context->accountBaseForId(diningID), march(1), budget);
        editor.setAmount(dec("120"));
        // This commits into the session's context only. The amount reaches the store through the
        // end code reported below, as the second run with 999 shows.
        ASSERT_TRUE(editor.commitEditing());
    });
    end(ORVMAssistantSessionEndCodeFinished);
    EXPECT_TRUE(presenter->errors.isEmpty()) << presenter->errors.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(storedMarchAmount(dining), QStringLiteral("120"));

    // Another run given up: nothing kept.
    shown = nullptr;
    page->editBudget();
    ASSERT_TRUE(shown && end);
    const auto second = orvSessionAccountingContext(*shown->rootSession());
    second->performBlockAndWait([&] {
        const auto budget = ORVCAccountingBudget::budgetForId(householdID, *second->managedObjectContext());
        ORVCAccountingBudgetItemEditor editor(second);
        editor.beginEditingItemForAccountBase(second->accountBaseForId(diningID), march(1), budget);
        editor.setAmount(dec("999"));
        ASSERT_TRUE(editor.commitEditing());
    });
    // An end code other than Finished makes the page drop the session's changes: 999 was committed
    // in the session, yet the store still has the 120 of the first run.
    end(0);
    EXPECT_EQ(storedMarchAmount(dining), QStringLiteral("120"));
}

TEST_F(BudgetPageEditorsTests, FillEnvelopesIsOnForABudgetWithEnvelopesAndOffForOneWithout)
{
    ASSERT_TRUE(orvHasAssistantResourceNamed(QStringLiteral("orv-budget-distribute-cash-flow"))) << "the module's own resources";
    open(envelopes);
    EXPECT_TRUE(page->canFillEnvelopes());
    // Opening the second budget closes the first window and moves the page pointer to the new
    // page, so both checks are written the same but ask different pages.
    open(household);
    EXPECT_FALSE(page->canFillEnvelopes()) << "no envelopes";
}

} // namespace budgettest

namespace budgettest {

// The distribution assistant's resources as a fixture of one step, in a folder of their own.
struct DistributionResources {
    QTemporaryDir folder;
    DistributionResources()
    {
        // The smallest process that can be started: a root step with one child, which is also its
        // first step. With no real screen involved, the test can look at the page's part alone,
        // that is the session data, the window size and what happens at the end.
        const QByteArray states = R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="main">
  <step id="main" firststep="distribute">
    <step id="distribute"/>
  </step>
</process>
)";
        for (const auto& [extension, content] : {std::pair{".states", states}, std::pair{".screens", QByteArray()}}) {
            QFile file(folder.filePath(QStringLiteral("orv-budget-distribute-cash-flow") + QLatin1String(extension)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Pointed at the folder only after both files are written, so that resources looked up
        // from here on are complete.
        orvSetAssistantResourceFolder(folder.path());
    }
    // The destructor's body runs before the members are destroyed, so the setting no longer names
    // the temporary folder when QTemporaryDir removes it.
    ~DistributionResources() { orvSetAssistantResourceFolder(QString()); }
};

TEST_F(BudgetPageEditorsTests, FillEnvelopesRunsTheDistributionInItsWindowAndKeepsWhatItFinished)
{
    // Made before the page is opened and kept for the whole test, because the page looks for the
    // assistant's resources both when it decides whether the command is available and when it runs
    // it.
    const DistributionResources resources;
    open(envelopes);
    ASSERT_TRUE(page->canFillEnvelopes());
    ORVMAssistantWindowController* shown = nullptr;
    std::function<void(int)> end;
    ORVBudgetSummaryViewController::setAssistantRunner([&](ORVMAssistantWindowController* assistant, std::function<void(int)> ended) {
        shown = assistant;
        end = std::move(ended);
    });
    page->fillEnvelopes();
    ASSERT_TRUE(shown && end);
    EXPECT_EQ(shown->window()->size(), QSize(600, 800));
    const auto session = shown->rootSession();
    EXPECT_EQ(session->data().value(QStringLiteral("budgetID")).toString(), envelopesID);
    EXPECT_EQ(dayText(session->data().value(QStringLiteral("effectiveDate")).value<orv::Date>()), QStringLiteral("2026-03-01"));

    // The distribution's work in the session's context: 30 from Groceries to Dining on the 16th.
    QString groceriesID, diningID;
    perform([&] {
        groceriesID = groceries->uniqueID();
        diningID = dining->uniqueID();
    });
    // Does the work of the distribution step by hand. It reads the controller through the captured
    // variable at the time of the call, so the second fill goes into the second session. An
    // assertion that fails in here leaves only the innermost lambda; the comparison of the stored
    // lines is what catches it in the test.
    const auto fill = [&](const char* amount) {
        const auto context = orvSessionAccountingContext(*shown->rootSession());
        ASSERT_TRUE(context);
        context->performBlockAndWait([&] {
            const auto budget = ORVCAccountingBudget::budgetForId(envelopesID, *context->managedObjectContext());
            ASSERT_TRUE(budget && budget->cashFlowBudget());
            const auto cashFlow = budget->cashFlowBudget();
            orv::Error error;
            ASSERT_TRUE(orvMoveAmountBetweenEnvelopes(cashFlow, dec(amount), cashFlow->findOrCreateCashFlowCategory(groceriesID, true),
                                                      cashFlow->findOrCreateCashFlowCategory(diningID, true), march(16), &error));
        });
    };
    fill("30");
    end(ORVMAssistantSessionEndCodeFinished);
    EXPECT_TRUE(presenter->errors.isEmpty()) << presenter->errors.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(storedLinesOnSixteenth(), QStringLiteral("[Dining 30, Groceries -30]"));

    shown = nullptr;
    page->fillEnvelopes();
    ASSERT_TRUE(shown && end);
    fill("70");
    // The 70 were moved within the session, but a session that did not finish is not kept. Had it
    // been, a second bracket would stand beside the transfer of 30.
    end(0);
    EXPECT_EQ(storedLinesOnSixteenth(), QStringLiteral("[Dining 30, Groceries -30]")) << "given up: nothing kept";

    // A future period: the envelope gate, no assistant.
    page->incrementReportPeriod();
    ASSERT_TRUE(waitForResults());
    // Cleared again, so that a null pointer after the call means the runner was not reached: the
    // date is checked before an assistant is made.
    shown = nullptr;
    page->fillEnvelopes();
    EXPECT_FALSE(shown);
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("Invalid Date Range")});
}

} // namespace budgettest

namespace budgettest {

// Fill Envelopes as a person meets it: the distribution assistant as a sheet over the page's
// window, its calculation run on the assistant's own calculation queue, its screen driven through
// its buttons, its table and its sheets.
class BudgetDistributionWindowTests : public BudgetPageEditorsTests {
protected:
    void SetUp() override
    {
        BudgetPageEditorsTests::SetUp();
        // Registration and clock have to be in place before an assistant is started. The assistant
        // has a clock of its own besides the page's, and both are held at the same "now", so that
        // period and transfer date agree.
        orvRegisterBudgetAssistant();
        orvSetBudgetAssistantClock([] { return bookNow; });
        ORVBudgetDistributeCashFlowStep::setCoinAnimationDuration(0);
    }
    void TearDown() override
    {
        // The pointer is null when the assistant has already gone, as after a finished run.
        // Otherwise it is deleted here, while the page's window it lies over still exists.
        if (assistant)
            delete assistant.data();
        // Objects marked with deleteLater are destroyed now, with window and document still there,
        // and not at some later event loop after the book has been taken down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        orvSetBudgetAssistantClock({});
        ORVBudgetDistributeCashFlowStep::setCoinAnimationDuration(400);
        BudgetPageEditorsTests::TearDown();
    }
    // The page of "Envelopes" with the distribution open over it, its figures counted.
    ORVBudgetDistributeCashFlowStep* start()
    {
        open(envelopes);
        // Shows the assistant as a sheet over the page's window. The end code is noted before it
        // is passed on, and passing it on is what makes the page keep or drop the session's
        // changes.
        ORVBudgetSummaryViewController::setAssistantRunner([this](ORVMAssistantWindowController* shown, std::function<void(int)> ended) {
            assistant = shown;
            shown->beginSheetForWindow(window->window(), [this, ended](int endCode) {
                endedWith = endCode;
                ended(endCode);
            });
        });
        page->fillEnvelopes();
        if (!assistant) {
            ADD_FAILURE() << "no assistant";
            return nullptr;
        }
        // The table exists before its figures do, so visible alone is not enough: the calculation
        // must have ended and there must be rows. The step is asked for anew on each round, since
        // the assistant reaches it only after its start.
        const bool counted = apptest::processEventsUntil([&] {
            auto* shown = step();
            return shown && shown->tableView() && shown->tableView()->isVisible() && !shown->isCalculating()
                && !shown->distribution().rows().isEmpty();
        });
        EXPECT_TRUE(counted) << "the month's calculation never finished";
        return counted ? step() : nullptr;
    }
    ORVBudgetDistributeCashFlowStep* step() const
    {
        // Null without an assistant and also while another kind of step is current. The helpers
        // below use the result without a check, so they may be called only after start() has
        // succeeded.
        return assistant ? qobject_cast<ORVBudgetDistributeCashFlowStep*>(assistant->currentAssistantStep()) : nullptr;
    }
    // "title adjustment" of each envelope row in table order ("title -" without one).
    QString adjustments() const
    {
        QStringList made;
        for (const auto& info : step()->distribution().destinationsInTableOrder())
            made << info->title + QLatin1Char(' ') + (info->adjustmentAmount ? info->adjustmentAmount->toString() : QStringLiteral("-"));
        return made.join(QStringLiteral(", "));
    }
    QString shownRows() const
    {
        QStringList made;
        // A row is either a heading, held as a plain string, or an envelope's record. Both are
        // listed, so the result shows which group an envelope stands in.
        for (const auto& row : step()->distribution().rows())
            made << (std::holds_alternative<QString>(row) ? std::get<QString>(row) : std::get<ORVDistributeCashFlowInfoRef>(row)->title);
        return made.join(QStringLiteral(", "));
    }
    int rowOf(const char* title) const
    {
        // Gives the row number in the table, with the headings counted: in the order at the start
        // Vacation is 1, Dining 3 and Rent 6. A heading has no record and is passed over, so
        // asking for "GOALS" gives -1, as does an unknown title. The number is out of date once
        // rows have been moved.
        const auto& rows = step()->distribution().rows();
        for (int row = 0; row < rows.size(); ++row)
            if (const auto info = ORVBudgetCashDistribution::infoAt(rows, row); info && info->title == QLatin1String(title))
                return row;
        return -1;
    }
    QLabel* label(const char* name) const { return step()->tableView()->window()->findChild<QLabel*>(QLatin1String(name)); }
    bool click(const QString& title)
    {
        // Looks among the buttons of the assistant's screen first and then for the step's own fill
        // button, which is found by its object name. A button that is disabled does not count, so
        // a click that a person could not make fails the test.
        ORVMAssistantScreen* screen = assistant ? assistant->currentScreen() : nullptr;
        for (QPushButton* button : screen ? screen->buttons() : QList<QPushButton*>())
            if (button->text() == title && button->isEnabled() && button->isVisible()) {
                // Returns directly after the click, because the click can change the screen and
                // with it the list that is being walked through.
                button->click();
                return true;
            }
        if (auto* fill = assistant ? assistant->window()->findChild<QPushButton*>(QStringLiteral("distributeCashButton")) : nullptr;
            fill && fill->text() == title && fill->isEnabled()) {
            fill->click();
            return true;
        }
        ADD_FAILURE() << "no button " << title.toStdString();
        return false;
    }
    // Types the amount into the row's Add cell as a person does: the cell chosen, the text typed,
    // and Return unless the typing is left open.
    void typeAdjustment(int row, const QString& amount, bool pressReturn = true)
    {
        QTableView* table = step()->tableView();
        const QModelIndex cell = table->model()->index(row, ORVBudgetDistributionTableModel::AdjustmentColumn);
        table->setFocus();
        table->setCurrentIndex(cell);
        table->edit(cell);
        QLineEdit* editor = nullptr;
        // The table creates the cell's editor as a child of its viewport. An editor from an
        // earlier cell may still be waiting there for its deletion, so only the visible one is
        // taken.
        for (QLineEdit* each : table->viewport()->findChildren<QLineEdit*>())
            if (each->isVisible())
                editor = each;
        ASSERT_TRUE(editor) << "no editor in the Add cell";
        editor->selectAll();
        QTest::keyClicks(editor, amount);
        // Leaves the cell in editing, with the amount not yet taken into the distribution. Tests
        // use this to press another button in the middle of typing.
        if (!pressReturn)
            return;
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_TRUE(apptest::processEventsUntil([&] { return !cell.data().toString().isEmpty(); })) << "the typed amount was not taken";
        EXPECT_EQ(step()->tableView(), table) << "Return stays in the table";
    }
    // The envelope transactions of "Envelopes" dated 16 March in the session's context.
    QString sessionLinesOnSixteenth() const { return linesOnSixteenth(orvSessionAccountingContext(*assistant->rootSession())); }
    QString linesOnSixteenth(const std::shared_ptr<ORVCAccountingContext>& in) const
    {
        // Works on the context it is given, so the same format serves for the session's unsaved
        // state and for a fresh read of the store. Unlike the page fixture's version it writes
        // every envelope with its account's full name.
        QStringList found;
        in->performBlockAndWait([&] {
            const auto budget = ORVCAccountingBudget::budgetForId(envelopesID, *in->managedObjectContext());
            const auto cashFlow = budget ? budget->cashFlowBudget() : nullptr;
            for (const auto& transaction :
                 cashFlow ? cashFlow->orderedCashFlowTransactions() : QList<ORVCAccountingCashFlowTransactionRef>()) {
                if (transaction->date() != march(16))
                    continue;
                QStringList lines;
                for (const auto& line : transaction->orderedCashFlowLineItems()) {
                    const auto envelope = line->cashFlowCategory();
                    const auto account = envelope ? in->accountBaseForId(envelope->accountID()) : nullptr;
                    // A goal's envelope has no account to take a name from, so an envelope without
                    // one is written as "Vacation", the goal of this book.
                    lines << (account ? account->fullName() : QStringLiteral("Vacation")) + QLatin1Char(' ') + text(line->amount());
                }
                lines.sort();
                found << QStringLiteral("[%1]").arg(lines.join(QStringLiteral(", ")));
            }
        });
        return found.join(QLatin1Char(' '));
    }
    // "name priority" of each envelope with a stored fill priority, highest first.
    QString storedPriorities(const std::shared_ptr<ORVCAccountingContext>& in) const
    {
        QList<std::pair<qint64, QString>> found;
        in->performBlockAndWait([&] {
            const auto budget = ORVCAccountingBudget::budgetForId(envelopesID, *in->managedObjectContext());
            const auto cashFlow = budget ? budget->cashFlowBudget() : nullptr;
            QList<ORVCAccountingCashFlowEnvelopeRef> all;
            if (cashFlow)
                all = cashFlow->orderedCashFlowCategories() + cashFlow->orderedCashFlowGoals();
            for (const auto& envelope : all) {
                if (!envelope->fillPriority())
                    continue;
                const auto account = in->accountBaseForId(envelope->accountID());
                found.append({*envelope->fillPriority(), account ? account->fullName() : QStringLiteral("Vacation")});
            }
        });
        // Compared by priority alone, from high to low, so the string reads in the order in which
        // the envelopes are filled.
        std::sort(found.begin(), found.end(), [](const auto& one, const auto& other) { return one.first > other.first; });
        QStringList made;
        for (const auto& [priority, name] : found)
            made << QStringLiteral("%1 %2").arg(name).arg(priority);
        return made.join(QStringLiteral(", "));
    }
    std::shared_ptr<ORVCAccountingContext> freshReader() const
    {
        // A new context for each call, so that what a test compares at the end comes from the
        // store and not from the objects of the assistant's session.
        return document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    }
    void pictureAssistant(const char* name)
    {
        // The labels' new texts are laid out first, as the window shows them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        picture(assistant->window(), name);
    }
    // Drags the rows as the table receives a drag of its own: the payload its model makes of
    // them, entering and moving over the top half of the row `before` (between it and the row
    // above; the end of the list past the last row), pictured there with the drop line, then
    // dropped. Whether the table took the drop.
    bool dragRows(const QList<int>& rows, int before, const char* pictureName)
    {
        QTableView* table = step()->tableView();
        QModelIndexList indexes;
        table->clearSelection();
        for (const int row : rows) {
            indexes << table->model()->index(row, ORVBudgetDistributionTableModel::TitleColumn);
            table->selectionModel()->select(indexes.last(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // mimeData hands its object over to the caller. The drag events below keep only a plain
        // pointer to it, so it has to live until the drop has been handled.
        std::unique_ptr<QMimeData> payload(table->model()->mimeData(indexes));
        if (!payload) {
            ADD_FAILURE() << "no drag of those rows";
            return false;
        }
        const int count = table->model()->rowCount();
        // For a place past the end there is no row to aim at, so the last row's rectangle is
        // shifted down by one row height and the pointer lands in the empty area below the list.
        const QRect target = before < count ? table->visualRect(table->model()->index(before, 1))
                                            : table->visualRect(table->model()->index(count - 1, 1)).translated(0, table->rowHeight(0));
        // Two pixels below the row's upper edge, near enough for the table to take it as "between
        // this row and the one above" and not as "onto this row".
        const QPoint point(target.center().x(), target.top() + 2);
        QWidget* viewport = table->viewport();
        QDragEnterEvent enter(point, Qt::MoveAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(point, Qt::MoveAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        // A refused move ends the drag with a leave event, as when the pointer goes away, so the
        // table does not keep a drag open that would disturb the next one.
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(viewport, &leave);
            return false;
        }
        if (pictureName)
            pictureAssistant(pictureName);
        QDropEvent drop(point, Qt::MoveAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }

    QPointer<ORVMAssistantWindowController> assistant;
    // Empty while the sheet is open. Having any value means the assistant has ended, which keeps a
    // run that was given up with 0 apart from one that is still going on.
    std::optional<int> endedWith;
};

TEST_F(BudgetDistributionWindowTests, FillPoursTheIncomeInADragReordersAndDoneWritesOneTransferDatedToday)
{
    ORVBudgetDistributeCashFlowStep* shown = start();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shownRows(), QStringLiteral("GOALS, Vacation, ENVELOPES, Dining, Groceries, Home:Electricity, Rent"));
    EXPECT_EQ(shown->totalCashInfoString(), QStringLiteral("$3,000.00 in income from 1 category"));
    EXPECT_EQ(shown->effectiveDateDescription(), QStringLiteral("Effective 3/16/26"));
    EXPECT_EQ(label("availableCashField")->text(), QStringLiteral("Available: $3,000.00"));
    const QAbstractItemModel* model = shown->tableView()->model();
    // The row number holds until the drag further down; the checks before and after the fill both
    // rely on it.
    const int rent = rowOf("Rent");
    EXPECT_EQ(model->index(rent, ORVBudgetDistributionTableModel::BudgetColumn).data().toString(), QStringLiteral("$1,200.00"));
    EXPECT_EQ(model->index(rent, ORVBudgetDistributionTableModel::EnvelopeColumn).data().toString(), QStringLiteral("-$1,200.00"));
    EXPECT_EQ(shown->tableView()->columnSpan(0, 0), model->columnCount()) << "a heading is a group row";
    EXPECT_EQ(shown->tableView()->columnSpan(rent, 0), 1);
    pictureAssistant("budget-distribution-before-fill");

    // Fill: first what each envelope lacks of its budget (Rent and Electricity are overdrawn),
    // then each budget in full while the cash lasts. A coin flies to every row each pass visits:
    // all five in the first, Vacation, Dining and Groceries in the second, whose cash ends there.
    QList<int> coins;
    // Connected before the first click, because the passes are reported during the fill and are
    // compared directly after it.
    QObject::connect(shown, &ORVBudgetDistributeCashFlowStep::coinsLaunched, shown, [&coins](int count) { coins << count; });
    ASSERT_NE(assistant->window()->findChild<QLabel*>(QStringLiteral("cashPileImageView")), nullptr);
    ASSERT_TRUE(click(QStringLiteral("Fill Envelopes")));
    EXPECT_EQ(coins, (QList<int>{5, 3}));
    // The five amounts add up to the income of 3,000. Rent stands at -1,200 with a budget of 1,200
    // and so lacks 2,400. Rent and Electricity get their 2,400 and 172 in the first pass alone, as
    // the second does not reach them; the remaining 428 go to Vacation, Dining and Groceries over
    // both passes.
    EXPECT_EQ(adjustments(), QStringLiteral("Vacation 100, Dining 100, Groceries 228, Home:Electricity 172, Rent 2400"));
    EXPECT_TRUE(apptest::processEventsUntil([&] {
        // Landed coins are removed with deleteLater, so the pending deletions are carried out
        // within the wait. Without this the labels could still be found although no coin is
        // flying.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shown->coinsInFlight() == 0 && assistant->window()->findChildren<QLabel*>(QStringLiteral("distributionCoin")).isEmpty();
    })) << "the coins are gone once they landed";
    // Nothing left to pour: a second fill changes nothing and sends no coin.
    coins.clear();
    ASSERT_TRUE(click(QStringLiteral("Fill Envelopes")));
    EXPECT_TRUE(coins.isEmpty());
    EXPECT_EQ(adjustments(), QStringLiteral("Vacation 100, Dining 100, Groceries 228, Home:Electricity 172, Rent 2400"));
    EXPECT_EQ(label("availableCashField")->text(), QStringLiteral("Available: $0.00"));
    EXPECT_EQ(label("distributedCashField")->text(), QStringLiteral("Distributed: $3,000.00"));
    EXPECT_EQ(model->index(rent, ORVBudgetDistributionTableModel::FinalColumn).data().toString(), QStringLiteral("$1,200.00"));
    pictureAssistant("budget-distribution-after-fill");

    // Among the goals, or onto the envelopes' heading, no envelope lands.
    EXPECT_FALSE(dragRows({rent}, rowOf("Vacation"), nullptr));
    // Row 2 is the heading itself, and a place above it is still the end of the goals. The first
    // place open to an envelope is row 3, directly below the heading.
    EXPECT_FALSE(dragRows({rent}, 2, nullptr)) << "above the envelopes' heading";
    EXPECT_EQ(shownRows(), QStringLiteral("GOALS, Vacation, ENVELOPES, Dining, Groceries, Home:Electricity, Rent"));
    // Rent dragged to the top of the envelopes, directly below their heading.
    ASSERT_TRUE(dragRows({rent}, rowOf("Dining"), "budget-distribution-drag"));
    EXPECT_EQ(shownRows(), QStringLiteral("GOALS, Vacation, ENVELOPES, Rent, Dining, Groceries, Home:Electricity"));
    EXPECT_EQ(shown->tableView()->columnSpan(2, 0), model->columnCount()) << "the headings stay group rows";

    ASSERT_TRUE(click(QStringLiteral("Done")));
    // Exactly the whole income is distributed and 0 is left, which does not count as over-filled.
    // The question comes only when more is given out than there is.
    EXPECT_TRUE(presenter->alerts.isEmpty()) << "nothing over-filled, nothing asked";
    ASSERT_TRUE(apptest::processEventsUntil([&] { return endedWith.has_value(); }));
    EXPECT_EQ(*endedWith, int(ORVMAssistantSessionEndCodeFinished));
    EXPECT_TRUE(presenter->errors.isEmpty()) << presenter->errors.join(QStringLiteral("; ")).toStdString();
    const auto reader = freshReader();
    // One transaction for the whole distribution: 100 + 228 + 172 + 2,400 + 100 = 3,000 comes in,
    // and Salary's line takes the same 3,000 out.
    EXPECT_EQ(linesOnSixteenth(reader),
              QStringLiteral("[Dining 100, Groceries 228, Home:Electricity 172, Rent 2400, Salary -3000, Vacation 100]"));
    // The priorities count down the table, from 5 for the first of five rows to 1 for the last.
    // Rent, dragged from the bottom to below the heading, therefore has 4. Salary only gives cash
    // and has no priority.
    EXPECT_EQ(storedPriorities(reader), QStringLiteral("Vacation 5, Rent 4, Dining 3, Groceries 2, Home:Electricity 1"))
        << "the order the table shows after the drag";
    // Each envelope's running cash flow agrees with its lines once stored.
    reader->performBlockAndWait([&] {
        const auto budget = ORVCAccountingBudget::budgetForId(envelopesID, *reader->managedObjectContext());
        ASSERT_TRUE(budget && budget->cashFlowBudget());
        for (const auto& envelope : budget->cashFlowBudget()->orderedCashFlowCategories()) {
            // Begins at zero, and a line without an amount adds nothing. The sum is compared with
            // the reserve asked for without a date, so lines of any date have to be in both
            // figures.
            orv::Decimal sum;
            for (const auto& line : envelope->orderedCashFlowLineItems())
                sum = sum.adding(line->amount().value_or(orv::Decimal()));
            EXPECT_EQ(text(envelope->cashReservedByDate(std::nullopt)), text(sum)) << envelope->accountID().toStdString();
        }
    });
}

TEST_F(BudgetDistributionWindowTests, TooMuchTypedAsksFirstAndIllFixItStaysWhileOKWritesIt)
{
    ORVBudgetDistributeCashFlowStep* shown = start();
    ASSERT_TRUE(shown);
    // Typed and finished with Return, so the amount is taken at once: 3,000 of income less 3,500
    // leaves -500, and the table accepts it without objection. The question comes only with Done.
    typeAdjustment(rowOf("Dining"), QStringLiteral("3500"));
    EXPECT_EQ(adjustments().toStdString(), "Vacation -, Dining 3500, Groceries -, Home:Electricity -, Rent -");
    EXPECT_EQ(label("availableCashField")->text().toStdString(), "Available: -$500.00");

    // The question as a person sees it over the assistant.
    presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    ASSERT_TRUE(click(QStringLiteral("Done")));
    QMessageBox* question = nullptr;
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        for (QMessageBox* box : assistant->window()->findChildren<QMessageBox*>())
            if (box->isVisible() && box->text() == QStringLiteral("Envelopes Over Filled"))
                question = box;
        return question != nullptr;
    }));
    EXPECT_EQ(question->informativeText(),
              QStringLiteral("You have distributed more cash to your envelopes than are available in "
                             "your income cash piles. Are you sure you want to continue?"));
    QStringList buttons;
    for (QAbstractButton* button : question->buttons())
        buttons << button->text();
    // Sorted because the order of a message box's buttons differs between platforms; only their
    // names matter here.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("I'll Fix It"), QStringLiteral("OK")}));
    picture(question, "budget-distribution-over-filled");
    QPushButton* fixIt = nullptr;
    for (QAbstractButton* button : question->buttons())
        if (button->text() == QStringLiteral("I'll Fix It"))
            fixIt = qobject_cast<QPushButton*>(button);
    ASSERT_TRUE(fixIt);
    fixIt->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !question->isVisible(); }));
    // The answer may be acted on only after the box has gone. Letting the posted events run gives
    // a wrong step forward the chance to happen before the checks that the same step is still
    // there.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(step(), shown) << "I'll Fix It stays";
    EXPECT_FALSE(endedWith);
    EXPECT_EQ(sessionLinesOnSixteenth(), QString()) << "nothing written";

    // An amount still being typed when Done is pressed is the one asked about and written. OK goes
    // on and writes more than the income gives; the income is drawn for what it holds.
    typeAdjustment(rowOf("Dining"), QStringLiteral("3600"), false);
    // Back to scripted answers: the next alert is not shown but answered with its first button,
    // OK. It is set before Done is clicked, since the answer is needed during that click.
    presenter->showWith.reset();
    presenter->alertAnswers = {NSAlertFirstButtonReturn};
    ASSERT_TRUE(click(QStringLiteral("Done")));
    // Two entries, one for each Done. The presenter records an alert whether it shows it as a box
    // or answers it from the script.
    EXPECT_EQ(presenter->alerts, (QStringList{QStringLiteral("Envelopes Over Filled"), QStringLiteral("Envelopes Over Filled")}));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return endedWith.has_value(); }));
    EXPECT_EQ(*endedWith, int(ORVMAssistantSessionEndCodeFinished));
    // The two lines do not balance: Dining receives the 3,600 the user insisted on, while Salary
    // gives its 3,000 and no more. The amount is 3,600 and not the earlier 3,500, so the open cell
    // was taken in before the writing.
    EXPECT_EQ(linesOnSixteenth(freshReader()).toStdString(), "[Dining 3600, Salary -3000]");
}

TEST_F(BudgetDistributionWindowTests, EnvelopesRemovedMeanwhileAreReportedAndNothingIsWritten)
{
    ORVBudgetDistributeCashFlowStep* shown = start();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(click(QStringLiteral("Fill Envelopes")));
    // Another window removes the envelopes while the distribution is open.
    const auto context = orvSessionAccountingContext(*assistant->rootSession());
    context->performBlockAndWait([&] {
        const auto budget = ORVCAccountingBudget::budgetForId(envelopesID, *context->managedObjectContext());
        ASSERT_TRUE(budget && budget->cashFlowBudget());
        orv::Error error;
        ASSERT_TRUE(budgetContextExtension(*context)->deleteCashFlowBudget(budget->cashFlowBudget(), &error))
            << error.debugDescription().toStdString();
    });
    ASSERT_TRUE(click(QStringLiteral("Done")));
    // The whole list is joined and compared, so this is also the check that there was just one
    // message: no question about over-filling comes before it.
    EXPECT_EQ(presenter->alerts.join(QStringLiteral("; ")).toStdString(), "The budget has no envelopes, so no cash was distributed.");
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(step(), shown) << "the step stays";
    EXPECT_FALSE(endedWith);
    context->performBlockAndWait([&] {
        const auto budget = ORVCAccountingBudget::budgetForId(envelopesID, *context->managedObjectContext());
        ASSERT_TRUE(budget);
        // Asked with false, so that the check itself does not make what it looks for. It shows
        // that Done did not answer the missing envelopes by creating an empty set of them.
        EXPECT_FALSE(budget->findOrCreateCashFlowBudget(false)) << "no envelope budget made again";
    });
}

} // namespace budgettest
