// The budget assistant's steps after the categories. The income and expense choices: what each
// button prepares (a schedule set or a budget item editor in a child context of the assistant's
// context), what finishing or leaving the detail assistant leaves in the assistant's context, the
// account a new bill or income posts in, editing a listed row, and the choice screens in the
// assistant's window with the way back to the lists. The unscheduled item's detail: frequency,
// twelve monthly amounts, last period's figure and Done's questions. The envelope cash: the rows of
// goals, expense and income envelopes, the cash summary of a new envelope budget's accounts (and
// its unavailability without an exchange rate), writing the typed cash for a new and an existing
// envelope budget, the removal of the envelopes, and typed amounts kept across a reload. With
// pictures.
#include "app/Budgets/BudgetTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Budgets/Controllers/ORVBudgetBudgetedItemsStep.h"
#include "Budgets/Controllers/ORVBudgetCashFlowExpensesStep.h"
#include "Budgets/Controllers/ORVBudgetOptionSteps.h"
#include "Budgets/Controllers/ORVBudgetUnscheduledDetailStep.h"
#include "Budgets/Presenters/ORVBudgetBudgetedItems.h"
#include "Budgets/Presenters/ORVBudgetNewItems.h"
#include "Budgets/Presenters/ORVBudgetUnscheduledDetail.h"
#include "Budgets/Public/ORVBudgetAssistant.h"
#include "Budgets/Public/ORVBudgetAssistantSessionData.h"
#include "Schedules/ScheduleAssistant/ORVScheduleAssistantSteps.h"
#include "Shell/Public/ORVAssistantActionButtonView.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItemEditor.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportDestinationAccount.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreenInfo.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

namespace budgettest {

namespace Data = ORVBudgetAssistantSessionData;
using Kind = ORVBudgetNewItems::ScheduledKind;

// A book session of the budget assistant with a queue of its own and the sheets answered by a
// scripted presenter.
class BudgetChoicesBook : public Book {
protected:
    // Prepares the book, registers both assistants, pins the schedule assistant's clock to bookNow
    // and swaps the shared sheet presenter for the scripted one. Clock and presenter are shared
    // beyond this fixture, so whatever is set here has to be put back in TearDown; the former
    // presenter is kept for that.
    void SetUp() override
    {
        Book::SetUp();
        orvRegisterBudgetAssistant();
        orvRegisterScheduleAssistant();
        orvSetScheduleAssistantClock([] { return bookNow; });
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        queue = std::make_shared<ORVCAccountingOperationQueue>(context);
        // February's figures the estimates read, and the category the income choices find for "wages".
        perform([&] {
            // Made below Salary, which gives it the full name "Salary:Wages" that the income tests
            // look for.
            wages = account(ORVCAccountClassIncomeCategory, "Wages", nullptr, salary);
            book(day(2026, 2, 10, 12), "Corner Market", {{visa, "-180.00"}, {groceries, "180.00"}});
            book(day(2026, 2, 25, 12), "Employer", {{checking, "3000"}, {salary, "-3000"}});
        });
        save();
    }
    // Takes things down in the order of their dependence: the window first, then the deletions it
    // has deferred while queue and context still exist, then the shared presenter and clock, the
    // queue, and the book last. The wages reference is let go inside perform(), as the other
    // accesses to the model are made there too.
    void TearDown() override
    {
        if (assistant)
            delete assistant.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ORVMSheetPresenter::setShared(previousPresenter);
        orvSetScheduleAssistantClock({});
        queue.reset();
        perform([&] { wages = nullptr; });
        Book::TearDown();
    }

    // Builds a session as the assistant would have it for an existing budget, effective 1 March
    // 2026, on the fixture's context and queue. The budget ID is not looked up here, so a test can
    // pass one that does not exist.
    ORVMAssistantSessionPtr session(const QString& budgetID)
    {
        ORVMAssistantSessionPtr made = orvSessionWithResourceNamed(QStringLiteral("orv-budget-setup"));
        orvSetSessionAccountingContext(*made, context);
        made->setOperationQueue(queue);
        Data::setBudgetID(*made, budgetID);
        Data::setEditingExistingBudget(*made, true);
        Data::setEffectiveDate(*made, march(1));
        return made;
    }
    // Inserts a dollar budget with the given accounts as its sources. An ASSERT inside the lambda
    // leaves just the lambda, so after a failed insertion the caller gets a null budget and the
    // test is marked as failed.
    ORVCAccountingBudgetRef budgetWithSources(const char* name, const QList<AccountRef>& sources)
    {
        ORVCAccountingBudgetRef budget;
        perform([&] {
            orv::Error error;
            budget = ORVCAccountingBudget::insertNewBudgetWithName(QString::fromLatin1(name), false, usd, ORVCAccountingFiscalBoundary(),
                                                                   QString(), moc(), &error);
            ASSERT_TRUE(budget) << error.debugDescription().toStdString();
            QSet<QString> ids;
            for (const auto& source : sources)
                ids.insert(source->uniqueID());
            budget->setIncludedSourceAccountIDs(ids);
        });
        return budget;
    }
    // The ID is read inside perform() and carried out as a string, which callers can then use
    // outside the block.
    QString idOf(const ORVCAccountingBudgetRef& budget)
    {
        QString id;
        perform([&] { id = budget->uniqueID(); });
        return id;
    }
    // Counts in the assistant's own context. Work in a child context does not show up here before
    // it is committed, so comparing this count and templateCount() before and after a step tells
    // whether anything has come over.
    int recurringTransactionCount()
    {
        int count = 0;
        perform([&] { count = int(templateContextExtension(*context)->orderedRecurringTransactions().size()); });
        return count;
    }
    int templateCount()
    {
        int count = 0;
        perform([&] { count = int(templateContextExtension(*context)->orderedTransactionTemplates().size()); });
        return count;
    }

    // Records the alerts and errors it is asked to show and replies with the answers a test has
    // put in. With showWith set, real sheets appear instead, which a test has to close itself.
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    std::shared_ptr<ORVCAccountingOperationQueue> queue;
    // A QPointer because the window can go away before TearDown, for instance when a test deletes
    // it; the helpers check it before use.
    QPointer<ORVMAssistantWindowController> assistant;
    AccountRef wages;
};

class BudgetItemChoicesTests : public BudgetChoicesBook {};

TEST_F(BudgetItemChoicesTests, EachScheduledChoicePreparesItsScheduleSetInAChildContext)
{
    const QString visaAndChecking = idOf(budgetWithSources("Cards First", {visa, checking}));
    const QString visaAlone = idOf(budgetWithSources("Card Only", {visa}));
    struct Case {
        const char* name;
        QString budgetID;
        Kind kind;
        QString descriptor;
        const char* account;
        const char* category; // empty: none
    };
    // The rows show how the posting account is chosen: Checking when the budget has it, even with
    // Visa beside it, and Visa when it is the one source. Salary and bonus share the wages
    // descriptor and so get the same category, while miscellaneous finds no match in this book and
    // leaves the category empty.
    const Case cases[] = {
        {"salary", householdID, Kind::Income, ORVBudgetNewItems::wagesDescriptor, "Checking", "Salary:Wages"},
        {"bonus", householdID, Kind::Income, ORVBudgetNewItems::wagesDescriptor, "Checking", "Salary:Wages"},
        {"miscellaneous without a match", householdID, Kind::Income, ORVBudgetNewItems::miscellaneousDescriptor, "Checking", ""},
        {"a bill on the household", householdID, Kind::Bill, QString(), "Checking", ""},
        {"a bill with Visa and Checking", visaAndChecking, Kind::Bill, QString(), "Checking", ""},
        {"a bill with Visa alone", visaAlone, Kind::Bill, QString(), "Visa", ""},
    };
    const int recurringBefore = recurringTransactionCount();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const ORVMAssistantSessionPtr made = session(each.budgetID);
        orv::Error error;
        const auto item = ORVBudgetNewItems::makeScheduledItem(*made, each.kind, each.descriptor, &error);
        ASSERT_TRUE(item.scheduleSet) << error.debugDescription().toStdString();
        const auto child = item.scheduleSet->accountingContext();
        ASSERT_TRUE(child);
        EXPECT_NE(child.get(), context.get()) << "made in a child context";
        // The set belongs to the child context, so its account, template and dates are read in
        // that context's block and not through perform(), which the other tests use for the
        // assistant's context.
        child->performBlockAndWait([&] {
            ASSERT_TRUE(item.scheduleSet->account());
            EXPECT_EQ(item.scheduleSet->account()->name(), QString::fromLatin1(each.account));
            EXPECT_EQ(item.scheduleSet->recurringTransaction()->remindDaysInAdvance(), std::optional<qint64>(7));
            const auto type = item.scheduleSet->transactionTemplate()->transactionType();
            ASSERT_TRUE(type);
            EXPECT_EQ(type->baseType(), 1) << "Deposit";
            EXPECT_EQ(item.scheduleSet->effectiveDateStart(), std::optional<orv::Date>(march(1)));
            EXPECT_EQ(item.category ? item.category->fullName() : QString(), QString::fromLatin1(each.category));
        });
        EXPECT_EQ(recurringTransactionCount(), recurringBefore) << "nothing in the assistant's context yet";
        ORVBudgetNewItems::discardScheduledItem(item.scheduleSet);
    }
}

TEST_F(BudgetItemChoicesTests, FinishingCommitsIntoTheAssistantsContextAndLeavingTheDetailLeavesNothing)
{
    const int recurringBefore = recurringTransactionCount();
    const int templatesBefore = templateCount();
    const ORVMAssistantSessionPtr made = session(householdID);
    QStringList reported;
    // A failure while a session is ending has no caller to return to, so it is handed to this
    // callback. The test collects the messages and expects none at the end.
    const auto report = [&](const orv::Error& failure) { reported << failure.localizedDescription(); };
    for (const auto endCode : {ORVMAssistantSessionEndCodeCancelled, ORVMAssistantSessionEndCodeBack}) {
        orv::Error error;
        const auto bill = ORVBudgetNewItems::scheduledItemSession(*made, Kind::Bill, QString(), report, &error);
        ASSERT_TRUE(bill) << error.debugDescription().toStdString();
        // The bill's session carries editing mode 1; the income session further down carries 0.
        EXPECT_EQ(Data::editingMode(*bill), 1);
        // Taken before the session ends, because the ending session drops its own reference and
        // the commit below still needs the set.
        const auto set = Data::scheduleSet(*bill);
        ASSERT_TRUE(set);
        bill->endSession(endCode);
        EXPECT_FALSE(Data::scheduleSet(*bill)) << "the ending session lets go of the set";
        // Even a commit of what is left of the child context brings nothing over.
        orv::Error commitError;
        EXPECT_TRUE(ORVBudgetNewItems::commitScheduledItem(set, &commitError)) << commitError.debugDescription().toStdString();
        EXPECT_EQ(recurringTransactionCount(), recurringBefore);
        EXPECT_EQ(templateCount(), templatesBefore);
    }
    // Salary finished: its schedule set lands in the assistant's context with the wages category
    // preset for the detail step.
    orv::Error error;
    const auto income = ORVBudgetNewItems::scheduledItemSession(*made, Kind::Income, ORVBudgetNewItems::wagesDescriptor, report, &error);
    ASSERT_TRUE(income) << error.debugDescription().toStdString();
    EXPECT_EQ(Data::editingMode(*income), 0);
    const auto preset = Data::selectedAccount(*income);
    ASSERT_TRUE(preset);
    context->performBlockAndWait([&] { EXPECT_EQ(preset->fullName(), QStringLiteral("Salary:Wages")); });
    // The detail step's Done merges the schedules into its context before the assistant ends.
    const auto incomeSet = Data::scheduleSet(*income);
    ASSERT_TRUE(incomeSet);
    incomeSet->accountingContext()->performBlockAndWait([&] {
        orv::Error commitError;
        EXPECT_TRUE(ORVCAccountingScheduleVersions(*templateContextExtension(*incomeSet->accountingContext()))
                        .commitSchedules(incomeSet, &commitError))
            << commitError.debugDescription().toStdString();
    });
    // Two steps bring the schedule over: commitSchedules has merged the set into its child
    // context, and ending as finished passes that on to the assistant's context. Hence one
    // recurring transaction more than at the start, while the two abandoned bills have added none.
    income->endSession(ORVMAssistantSessionEndCodeFinished);
    EXPECT_EQ(recurringTransactionCount(), recurringBefore + 1);

    // An unscheduled expense: the item reaches the budget only when the detail assistant finishes.
    QString carID;
    perform([&] { carID = car->uniqueID(); });
    // An empty result means there is no item, "none" an item without an amount. Keeping them apart
    // lets the cancelled round prove that no item was made, not just that no amount was set.
    const auto carItem = [&] {
        QString amount;
        perform([&] {
            if (const auto item = household->budgetItemWithAccount(carID, march(1), false))
                amount = item->amount() ? item->amount()->toString() : QStringLiteral("none");
        });
        return amount;
    };
    // Cancelled comes first, while Car has no item yet. In the other order the item written by the
    // finished round would still be there and the check for an empty result would fail.
    for (const auto endCode : {ORVMAssistantSessionEndCodeCancelled, ORVMAssistantSessionEndCodeFinished}) {
        const auto expense = ORVBudgetNewItems::unscheduledItemSession(*made, true, report, &error);
        ASSERT_TRUE(expense) << error.debugDescription().toStdString();
        EXPECT_TRUE(Data::isExpense(*expense));
        const auto child = ORVBudgetUnscheduledDetail::accountingContext(*expense);
        ASSERT_TRUE(child);
        EXPECT_NE(child.get(), context.get());
        // The account is looked up by ID in the child context instead of passing car itself, which
        // was made in the parent context.
        ORVBudgetUnscheduledDetail::setAccount(*expense, child->accountBaseForId(carID));
        ORVBudgetUnscheduledDetail::setAmount(*expense, dec("75"));
        expense->endSession(endCode);
        if (endCode == ORVMAssistantSessionEndCodeCancelled) {
            EXPECT_TRUE(carItem().isEmpty()) << "a cancelled detail writes nothing";
        }
    }
    // The editor keeps an expense's amount in the sign the user reads; the item holds the model's.
    EXPECT_EQ(carItem(), QStringLiteral("-75"));
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_F(BudgetItemChoicesTests, EditingARowWorksOnItsOwnChildContextAndWritesOnlyWhenFinished)
{
    const ORVMAssistantSessionPtr made = session(householdID);
    // Read once, before the edits, and used just to find the line of Rent and the item of
    // Groceries. The total does not come from this list: expected() works it out from the session
    // at each call and so follows the changes.
    const auto rows = ORVBudgetBudgetedItems::rows(*made, true);
    const auto find = [&](const QString& title) {
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.title == title; });
        // A title that is not listed gives an empty row, whose missing line or item the assertions
        // after the lookup catch.
        return found == rows.end() ? ORVBudgetBudgetedItems::Row() : *found;
    };
    const auto expected = [&] {
        return ORVBudgetBudgetedItems::totalDescription(*made, ORVBudgetBudgetedItems::total(*made, true)).toStdString();
    };
    // The start is Rent 1,200, Electricity 80, Dining 100 and Groceries 400, together 1,780. Rent
    // at 1,250 makes it 1,830, and Groceries at 500 makes it 1,930.
    ASSERT_EQ(expected(), "Expected for March 2026: $1,780.00");
    QStringList reported;
    const auto report = [&](const orv::Error& failure) { reported << failure.localizedDescription(); };

    // Rent: its schedules checked out on 1 March; left, nothing changes.
    const auto rentLine = find(QStringLiteral("Rent")).line;
    ASSERT_TRUE(rentLine);
    orv::Error error;
    auto edit = ORVBudgetNewItems::editScheduledLineSession(*made, rentLine, true, report, &error);
    ASSERT_TRUE(edit) << error.debugDescription().toStdString();
    edit->endSession(ORVMAssistantSessionEndCodeBack);
    EXPECT_EQ(expected(), "Expected for March 2026: $1,780.00");
    // Finished with 1,250: the schedule assistant commits its schedules, the end its child context.
    edit = ORVBudgetNewItems::editScheduledLineSession(*made, rentLine, true, report, &error);
    ASSERT_TRUE(edit);
    const auto set = Data::scheduleSet(*edit);
    ASSERT_TRUE(set);
    set->accountingContext()->performBlockAndWait([&] {
        // The change is framed by beginEditing and endEditingAndRecalculateTransactionAmount, so
        // that the transaction's own amount is worked out anew once the Rent line holds 1,250.
        set->transactionTemplate()->beginEditing();
        const auto lines = set->transactionTemplate()->orderedLineItems();
        ASSERT_FALSE(lines.isEmpty());
        orv::Error changeError;
        for (const auto& line : lines)
            if (line->account() && line->account()->name() == QStringLiteral("Rent")) {
                EXPECT_TRUE(line->setTransactionAmount(dec("1250"), &changeError)) << changeError.debugDescription().toStdString();
            }
        set->transactionTemplate()->endEditingAndRecalculateTransactionAmount(true);
        // The template has been changed directly here and not through the schedule assistant's
        // steps, so the set is marked as changed before it is committed.
        set->setHasUncommittedChanges(true);
        EXPECT_TRUE(ORVCAccountingScheduleVersions(*templateContextExtension(*set->accountingContext())).commitSchedules(set, &changeError))
            << changeError.debugDescription().toStdString();
    });
    edit->endSession(ORVMAssistantSessionEndCodeFinished);
    EXPECT_EQ(expected(), "Expected for March 2026: $1,830.00");

    // Groceries: an editor of its item from 1 March; only a finished detail writes.
    const auto groceriesItem = find(QStringLiteral("Groceries")).item;
    ASSERT_TRUE(groceriesItem);
    for (const auto endCode : {ORVMAssistantSessionEndCodeCancelled, ORVMAssistantSessionEndCodeFinished}) {
        auto itemEdit = ORVBudgetNewItems::editBudgetItemSession(*made, groceriesItem, true, report, &error);
        ASSERT_TRUE(itemEdit) << error.debugDescription().toStdString();
        EXPECT_EQ(ORVBudgetUnscheduledDetail::accountName(*itemEdit), QStringLiteral("Groceries"));
        // Adds 100 to what the editor shows at that moment. The cancelled round writes nothing, so
        // the second round starts from 400 again and ends at 500; had the first one written, the
        // total below would be 2,030 instead of 1,930.
        ORVBudgetUnscheduledDetail::setAmount(*itemEdit, ORVBudgetUnscheduledDetail::amount(*itemEdit) + dec("100"));
        itemEdit->endSession(endCode);
    }
    EXPECT_EQ(expected(), "Expected for March 2026: $1,930.00") << "Groceries 500 from March";
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_F(BudgetItemChoicesTests, TheCategoriesANewItemCouldUseAreTheSidesUnbudgetedOnesThenOtherAccounts)
{
    const ORVCAccountingBudgetRef checkingOnly = budgetWithSources("Checking Only", {checking});
    struct Case {
        const char* name;
        ORVCAccountingBudgetRef budget;
        bool expenses;
        QStringList names; // sorted
    };
    // Rent and Electricity are offered although schedules already plan for them: a budget item
    // takes a category off the list, a schedule does not. An account that is a source of the
    // budget is not offered either, which is why Savings and Visa appear just for the budget of
    // Checking alone.
    const Case cases[] = {
        // Groceries and Dining have items from January, Gifts one of zero: all budgeted already.
        {"the household's expenses",
         household,
         true,
         {QStringLiteral("Car"), QStringLiteral("Electricity"), QStringLiteral("Home"), QStringLiteral("Rent")}},
        {"the household's income", household, false, {QStringLiteral("Wages")}},
        // Savings and Visa are not its sources, so they can be planned for too.
        {"a budget of Checking alone",
         checkingOnly,
         false,
         {QStringLiteral("Salary"), QStringLiteral("Savings"), QStringLiteral("Visa"), QStringLiteral("Wages")}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QStringList names;
        perform([&] {
            for (const auto& account :
                 ORVBudgetUnscheduledDetail::categoriesAvailableForBudget(*each.budget, march(1), each.expenses, true))
                names << account->name();
        });
        // Sorting drops the order in which the categories are offered, so the table compares which
        // names there are and not their sequence.
        names.sort();
        EXPECT_EQ(names, each.names);
    }
}

TEST_F(BudgetItemChoicesTests, ABudgetThatIsGoneGivesNoDetailAssistantButAReason)
{
    const ORVMAssistantSessionPtr made = session(QStringLiteral("no-such-budget"));
    for (const bool scheduled : {true, false}) {
        SCOPED_TRACE(scheduled ? "scheduled" : "unscheduled");
        orv::Error error;
        // The callback is left empty because neither call gets as far as a session that could end
        // and report. The reason comes back through the error instead.
        const auto detail = scheduled ? ORVBudgetNewItems::scheduledItemSession(*made, Kind::Bill, QString(), {}, &error)
                                      : ORVBudgetNewItems::unscheduledItemSession(*made, true, {}, &error);
        EXPECT_FALSE(detail);
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("The budget is no longer there."));
    }
}

// The assistant's window over the household: the lists, their choices and the detail assistants.
class BudgetChoiceWindowTests : public BudgetChoicesBook {
protected:
    void start()
    {
        budgetSession = session(householdID);
        // This pointer does not own the window: it turns null if the window goes and deletes
        // nothing itself. TearDown deletes the window if it is still there.
        assistant = new ORVMAssistantWindowController(budgetSession);
        assistant->window()->resize(620, 560);
        assistant->window()->show();
    }
    // The placeholder keeps waits and failure messages working after the window has gone.
    QString title() const { return assistant ? assistant->screenTitle() : QStringLiteral("<no assistant>"); }
    // Screens change while events are processed, so each move is waited for by its title. On a
    // timeout the failure names the screen the assistant is stuck on, and the false result lets
    // the caller's assertion stop the test there.
    bool waitForTitle(const QString& wanted)
    {
        const bool reached = apptest::processEventsUntil([&] { return title() == wanted; });
        if (!reached)
            ADD_FAILURE() << "still on \"" << title().toStdString() << "\", not \"" << wanted.toStdString() << "\"";
        return reached;
    }
    // Takes a button with exactly this text on the current screen, provided it is enabled and
    // visible, so a greyed-out Continue counts as missing. It returns straight after the click,
    // because the click may replace the screen whose buttons are being walked through.
    bool click(const QString& text)
    {
        ORVMAssistantScreen* screen = assistant ? assistant->currentScreen() : nullptr;
        for (QPushButton* button : screen ? screen->buttons() : QList<QPushButton*>())
            if (button->text() == text && button->isEnabled() && button->isVisible()) {
                button->click();
                return true;
            }
        ADD_FAILURE() << "no button \"" << text.toStdString() << "\" on \"" << title().toStdString() << "\"";
        return false;
    }
    template <typename Step>
    Step* current() const
    {
        // Null when the current step is of another type, so the cast also tells which step is
        // showing. The tests call this again after moving between screens instead of keeping an
        // earlier pointer, since the step may have been replaced.
        return assistant ? qobject_cast<Step*>(assistant->currentAssistantStep()) : nullptr;
    }
    void render(const QString& name)
    {
        if (assistant)
            apptest::renderWidget(assistant->window(), QStringLiteral("Budgets/budget-assistant-") + name);
    }
    // Returns the headings as well as the items, in the order of the list, so an index found here
    // can be used as the table's row. On any other step the result is empty.
    QStringList listedTitles()
    {
        QStringList titles;
        if (auto* list = current<ORVBudgetBudgetedItemsStep>())
            for (const auto& row : list->scheduledTemplates())
                titles << row.title;
        return titles;
    }
    // Chooses the account and amount on the unscheduled detail and takes its Done.
    void finishUnscheduled(const AccountRef& account, const char* amount, const QString& done)
    {
        auto* detailStep = current<ORVBudgetUnscheduledDetailStep>();
        ASSERT_TRUE(detailStep && detailStep->detailView());
        QString id;
        perform([&] { id = account->uniqueID(); });
        // The account is taken from the context of the detail step's own session, which is the
        // child context its editor works on, and not from the test's context.
        const auto chosen = ORVBudgetUnscheduledDetail::accountingContext(*detailStep->session())->accountBaseForId(id);
        detailStep->categoryEditorController()->setSelectedCategory(chosen);
        // The editor is given the category and the step is then told about it in a call of its
        // own. Both are needed here, as no user is choosing in the field.
        detailStep->didSelectCategory(chosen);
        detailStep->detailView()->amountField()->setText(QString::fromLatin1(amount));
        // setText clears QLineEdit's modified flag. It is set again so that the amount counts as
        // typed.
        detailStep->detailView()->amountField()->setModified(true);
        // A failed assertion ends this helper and not the test that called it; the caller's next
        // wait for a title then stops the test.
        ASSERT_TRUE(click(done));
    }

    ORVMAssistantSessionPtr budgetSession;
};

TEST_F(BudgetChoiceWindowTests, EachSidesChoicesOpenTheirDetailAssistantsAndComeBackToTheList)
{
    start();
    ASSERT_TRUE(waitForTitle(QStringLiteral("Budget Name")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose Your Accounts")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose Your Categories")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    // The household has income, so its list shows first.
    ASSERT_TRUE(waitForTitle(QStringLiteral("Your Income")));
    auto* incomeList = current<ORVBudgetBudgetedItemsStep>();
    ASSERT_TRUE(incomeList && incomeList->itemsView());
    EXPECT_FALSE(incomeList->isExpense());
    incomeList->itemsView()->addButton()->click();
    ASSERT_TRUE(waitForTitle(QStringLiteral("Add Income")));
    auto* incomeChoices = current<ORVBudgetIncomeOptionsStep>();
    ASSERT_TRUE(incomeChoices);
    QStringList titles;
    for (ORVAssistantActionButtonView* button : {incomeChoices->salaryButtonView(), incomeChoices->bonusButtonView(),
                                                 incomeChoices->miscIncomeButtonView(), incomeChoices->otherIncomeButtonView()}) {
        ASSERT_TRUE(button);
        titles << button->title();
        EXPECT_FALSE(button->image().isNull()) << button->title().toStdString();
        EXPECT_FALSE(button->information().isEmpty()) << button->title().toStdString();
    }
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Salary"), QStringLiteral("Bonus"), QStringLiteral("Miscellaneous"),
                           QStringLiteral("Unscheduled Income")}));
    render(QStringLiteral("income-options"));

    // Salary opens the scheduled-transaction assistant with Wages on its main line; leaving it by
    // Back comes back to the choices and leaves no schedule behind.
    const int recurringBefore = recurringTransactionCount();
    incomeChoices->salaryButtonView()->click();
    // This step is waited for by its type and not by a title. The result is null if it does not
    // appear in time, which the assertion after it catches.
    auto* scheduled = [&]() -> ORVBudgetScheduledTemplateDetailStep* {
        apptest::processEventsUntil([&] { return current<ORVBudgetScheduledTemplateDetailStep>() != nullptr; });
        return current<ORVBudgetScheduledTemplateDetailStep>();
    }();
    ASSERT_TRUE(scheduled && scheduled->categoryEditorController());
    const auto category = scheduled->categoryEditorController()->selectedCategory();
    ASSERT_TRUE(category);
    perform([&] { EXPECT_EQ(category->fullName(), QStringLiteral("Salary:Wages")); });
    render(QStringLiteral("salary-detail"));
    // Back on the detail assistant's first screen leaves that assistant altogether, so the next
    // screen is the budget assistant's list of choices it was opened from.
    assistant->attemptBack(nullptr);
    ASSERT_TRUE(waitForTitle(QStringLiteral("Add Income")));
    EXPECT_EQ(recurringTransactionCount(), recurringBefore);

    // Unscheduled income finished: back on the list, which shows the new figure.
    incomeChoices = current<ORVBudgetIncomeOptionsStep>();
    ASSERT_TRUE(incomeChoices);
    incomeChoices->otherIncomeButtonView()->click();
    ASSERT_TRUE(waitForTitle(QStringLiteral("Unscheduled Income")));
    finishUnscheduled(salary, "3500", QStringLiteral("Done With This Income"));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Your Income")));
    incomeList = current<ORVBudgetBudgetedItemsStep>();
    ASSERT_TRUE(incomeList);
    // The 3,000 expected from Salary gives way to the 3,500 typed in. The two are not added up to
    // 6,500.
    EXPECT_EQ(incomeList->totalDescription(), QStringLiteral("Expected for March 2026: $3,500.00"));
    render(QStringLiteral("items-income-added"));

    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Your Bills and Expenses")));
    auto* expenseList = current<ORVBudgetBudgetedItemsStep>();
    ASSERT_TRUE(expenseList && expenseList->isExpense());
    EXPECT_FALSE(listedTitles().contains(QStringLiteral("Car")));
    expenseList->itemsView()->addButton()->click();
    ASSERT_TRUE(waitForTitle(QStringLiteral("Add a Bill or Expense")));
    auto* expenseChoices = current<ORVBudgetExpenseOptionsStep>();
    ASSERT_TRUE(expenseChoices && expenseChoices->billButtonView() && expenseChoices->expenseButtonView());
    EXPECT_EQ(expenseChoices->billButtonView()->title(), QStringLiteral("Add a Bill"));
    EXPECT_EQ(expenseChoices->expenseButtonView()->title(), QStringLiteral("Add an Expense"));
    render(QStringLiteral("expense-options"));
    expenseChoices->expenseButtonView()->click();
    ASSERT_TRUE(waitForTitle(QStringLiteral("Unscheduled Expense")));
    finishUnscheduled(car, "75", QStringLiteral("Done With This Expense"));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Your Bills and Expenses")));
    EXPECT_TRUE(listedTitles().contains(QStringLiteral("Car"))) << listedTitles().join(QLatin1Char(',')).toStdString();

    // Editing Rent opens its schedules as a bill on the effective date; Back changes nothing.
    expenseList = current<ORVBudgetBudgetedItemsStep>();
    ASSERT_TRUE(expenseList);
    const int rentRow = int(listedTitles().indexOf(QStringLiteral("Rent")));
    ASSERT_GE(rentRow, 0);
    expenseList->itemsView()->table()->selectRow(rentRow);
    // The edit button works on the selected row. It is checked first because click() on a disabled
    // button does nothing in Qt, and the wait below would then fail without saying why.
    ASSERT_TRUE(expenseList->itemsView()->editButton()->isEnabled());
    expenseList->itemsView()->editButton()->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return current<ORVBudgetScheduledTemplateDetailStep>() != nullptr; }));
    const auto editedSet = Data::scheduleSet(*current<ORVBudgetScheduledTemplateDetailStep>()->session());
    ASSERT_TRUE(editedSet);
    // Mode 1 is also what a new bill gets, so on its own it does not show that something is being
    // edited; the flag for an existing template on the next line does.
    EXPECT_EQ(Data::editingMode(*current<ORVBudgetScheduledTemplateDetailStep>()->session()), 1);
    EXPECT_TRUE(Data::editingExistingTemplate(*current<ORVBudgetScheduledTemplateDetailStep>()->session()));
    editedSet->accountingContext()->performBlockAndWait(
        [&] { EXPECT_EQ(editedSet->effectiveDateStart(), std::optional<orv::Date>(march(1))); });
    assistant->attemptBack(nullptr);
    ASSERT_TRUE(waitForTitle(QStringLiteral("Your Bills and Expenses")));
    expenseList = current<ORVBudgetBudgetedItemsStep>();
    ASSERT_TRUE(expenseList);
    // 1,200 + 80 + 100 + 400 is the household's 1,780, and Car's 75 makes 1,855. Rent counts with
    // its old amount, because Back has dropped the edit.
    EXPECT_EQ(expenseList->totalDescription(), QStringLiteral("Expected for March 2026: $1,855.00"))
        << "Rent and Electricity, Dining and Groceries, and Car's 75";
    EXPECT_TRUE(presenter->errors.isEmpty()) << presenter->errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(BudgetChoiceWindowTests, ASideWithNothingListedOpensItsChoicesAndBackShowsTheEmptyList)
{
    const ORVCAccountingBudgetRef fresh = [&] {
        ORVCAccountingBudgetRef made;
        perform([&] {
            orv::Error error;
            made = ORVCAccountingBudget::insertNewBudgetWithName(QStringLiteral("Fresh"), false, usd, ORVCAccountingFiscalBoundary(),
                                                                 QString(), moc(), &error);
            // A source without schedules: nothing is listed on either side.
            made->setIncludedSourceAccountIDs({savings->uniqueID()});
        });
        return made;
    }();
    // The session is made here and start() is not used, because start() opens the household, which
    // has items on both sides.
    budgetSession = session(idOf(fresh));
    assistant = new ORVMAssistantWindowController(budgetSession);
    assistant->window()->resize(620, 560);
    assistant->window()->show();
    ASSERT_TRUE(waitForTitle(QStringLiteral("Budget Name")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose Your Accounts")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose Your Categories")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    // The income side is empty, so the choices open straight after the categories. The list still
    // lies beneath them: Back shows it with its two headings and no items, and Continue leads on
    // to the expense side, which is empty too and opens its own choices.
    ASSERT_TRUE(waitForTitle(QStringLiteral("Add Income")));
    assistant->attemptBack(nullptr);
    ASSERT_TRUE(waitForTitle(QStringLiteral("Your Income")));
    EXPECT_EQ(listedTitles(), (QStringList{QStringLiteral("Scheduled Income"), QStringLiteral("Other Income")}));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Add a Bill or Expense")));
}

TEST_F(BudgetChoiceWindowTests, ATemplateALoanOwnsIsRefusedInTheModelsWordsAndNothingIsPushed)
{
    // Rent's schedule is the payment schedule of a loan.
    perform([&] {
        const AccountRef mortgage = account(ORVCAccountClassMortgage, "House Loan", usd);
        orv::Error error;
        // The loan's info is made for the mortgage account and then given Rent's recurring
        // transaction as its payment schedule. This link is what makes Rent's template belong to a
        // loan; the template itself is not changed.
        const auto info = loanContextExtension(*context)->findLoanAccountInfo(mortgage->uniqueID(), QString(), true, &error);
        ASSERT_TRUE(info) << error.debugDescription().toStdString();
        QString rentSchedule;
        for (const auto& recurring : templateContextExtension(*context)->orderedRecurringTransactions())
            for (const auto& selector : recurring->scheduledTemplateSelectors())
                if (selector->transactionTemplate() && selector->transactionTemplate()->title() == QStringLiteral("Rent"))
                    rentSchedule = recurring->uniqueID();
        ASSERT_FALSE(rentSchedule.isEmpty());
        ASSERT_TRUE(info->setPaymentRecurringTransactionID(rentSchedule, &error)) << error.debugDescription().toStdString();
    });
    start();
    for (const char* next : {"Choose Your Accounts", "Choose Your Categories", "Your Income", "Your Bills and Expenses"}) {
        ASSERT_TRUE(click(QStringLiteral("Continue"))) << next;
        ASSERT_TRUE(waitForTitle(QString::fromLatin1(next)));
    }
    auto* expenseList = current<ORVBudgetBudgetedItemsStep>();
    ASSERT_TRUE(expenseList && expenseList->itemsView());
    const int rentRow = int(listedTitles().indexOf(QStringLiteral("Rent")));
    ASSERT_GE(rentRow, 0);
    expenseList->itemsView()->table()->selectRow(rentRow);
    // From here on sheets really appear. The refusal becomes a QMessageBox below the assistant's
    // window, where the test can read both of its texts, take a picture and accept it.
    presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    expenseList->itemsView()->editButton()->click();
    QMessageBox* refusal = nullptr;
    // The box is waited for, as it need not be visible yet when the click returns. Hidden boxes
    // are passed over.
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        for (QMessageBox* box : assistant->window()->findChildren<QMessageBox*>())
            if (box->isVisible())
                refusal = box;
        return refusal != nullptr;
    }));
    EXPECT_EQ(refusal->text().toStdString(), "Transaction Template Not Editable");
    EXPECT_EQ(refusal->informativeText().toStdString(),
              "You can edit this template and schedule by editing the loan info for the account named, \"House Loan.\"");
    apptest::renderWidget(refusal, QStringLiteral("Budgets/budget-assistant-loan-template-refused"));
    refusal->accept();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    // The one session on the stack is the budget assistant's own; a detail assistant pushed on top
    // would make it two.
    EXPECT_EQ(assistant->sessionStack().size(), 1) << "nothing pushed";
    EXPECT_EQ(title().toStdString(), "Your Bills and Expenses");
}

TEST_F(BudgetChoiceWindowTests, AScheduleSetTheModelCannotMakeIsShownInWordsAndLeavesNothingBehind)
{
    // A document that lost its withdrawal types (a damaged file, or removed elsewhere): the model
    // makes no template for a new schedule.
    perform([&] {
        for (const auto& type : transactionTypesForBaseTypes(*context, {ORVCAccountingBaseTypeWithdrawal}))
            moc()->deleteObject(type);
    });
    // The counts are taken after the types have been deleted and before the window opens, so the
    // comparisons at the end cover just the walk through the assistant and the failed bill.
    const int recurringBefore = recurringTransactionCount();
    const int templatesBefore = templateCount();
    qsizetype insertedBefore = 0;
    // Counts the new objects of whatever kind that have not been saved. It would also show a
    // leftover part that is neither a recurring transaction nor a template and so would slip past
    // the other two counts.
    perform([&] { insertedBefore = moc()->insertedObjects().size(); });
    start();
    for (const char* next : {"Choose Your Accounts", "Choose Your Categories", "Your Income", "Your Bills and Expenses"}) {
        ASSERT_TRUE(click(QStringLiteral("Continue"))) << next;
        ASSERT_TRUE(waitForTitle(QString::fromLatin1(next)));
    }
    current<ORVBudgetBudgetedItemsStep>()->itemsView()->addButton()->click();
    ASSERT_TRUE(waitForTitle(QStringLiteral("Add a Bill or Expense")));
    auto* choices = current<ORVBudgetExpenseOptionsStep>();
    ASSERT_TRUE(choices && choices->billButtonView());
    choices->billButtonView()->click();
    // Waits for the alert and not for a title, since the screen is expected to stay the same and a
    // title could not show that the attempt is over.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !presenter->alerts.isEmpty(); }));
    EXPECT_EQ(presenter->alerts.join(QStringLiteral("; ")).toStdString(), "A template in that currency could not be made.");
    EXPECT_EQ(assistant->sessionStack().size(), 1) << "nothing pushed";
    EXPECT_EQ(title().toStdString(), "Add a Bill or Expense");
    EXPECT_EQ(recurringTransactionCount(), recurringBefore);
    EXPECT_EQ(templateCount(), templatesBefore);
    perform([&] { EXPECT_EQ(moc()->insertedObjects().size(), insertedBefore) << "nothing half-made in the assistant's context"; });
}

// ---- The unscheduled item's detail ----

class BudgetUnscheduledDetailTests : public BudgetChoicesBook {
protected:
    // The unscheduled-detail assistant of the side over the household, in a window of its own.
    ORVBudgetUnscheduledDetailStep* open(bool expense)
    {
        // Makes the detail session directly, with no budget assistant window under it, and returns
        // its step once that is showing. The result is null if the session could not be made or
        // the step did not appear in time, so callers assert it before going on.
        budgetSession = session(householdID);
        orv::Error error;
        detail = ORVBudgetNewItems::unscheduledItemSession(*budgetSession, expense, {}, &error);
        EXPECT_TRUE(detail) << error.debugDescription().toStdString();
        if (!detail)
            return nullptr;
        // What a push on top of the budget assistant hands the detail session.
        Data::setBudgetID(*detail, householdID);
        Data::setEffectiveDate(*detail, march(1));
        // The pointer is overwritten at each call, and TearDown deletes just the window it finds
        // there last. A test that opens several details therefore has to delete the earlier window
        // before it calls open() again.
        assistant = new ORVMAssistantWindowController(detail);
        assistant->window()->resize(620, 520);
        assistant->window()->show();
        apptest::processEventsUntil([&] { return step() != nullptr; });
        return step();
    }
    ORVBudgetUnscheduledDetailStep* step() const
    {
        // Null once the window has gone or another step is showing. The tests use that to notice
        // that Done has ended the assistant.
        return assistant ? qobject_cast<ORVBudgetUnscheduledDetailStep*>(assistant->currentAssistantStep()) : nullptr;
    }
    // Gives the same account as the detail's child context knows it, with the ID as the bridge
    // between the two. It needs open() to have succeeded, because it reads the detail session.
    AccountRef inChild(const AccountRef& account)
    {
        QString id;
        perform([&] { id = account->uniqueID(); });
        return ORVBudgetUnscheduledDetail::accountingContext(*detail)->accountBaseForId(id);
    }
    // Chooses the account as the category field does and waits for the estimate.
    void choose(const AccountRef& account)
    {
        const AccountRef chosen = inChild(account);
        step()->categoryEditorController()->setSelectedCategory(chosen);
        step()->didSelectCategory(chosen);
        waitForEstimate();
    }
    // The estimate comes back some time after the choice. Until isEstimating() is false, the
    // sentence and the figure may still belong to the category or frequency chosen before.
    void waitForEstimate()
    {
        EXPECT_TRUE(apptest::processEventsUntil([&] { return step() && !step()->isEstimating(); })) << "the estimate came back";
    }
    void render(const QString& name)
    {
        if (assistant)
            apptest::renderWidget(assistant->window(), QStringLiteral("Budgets/budget-unscheduled-detail-") + name);
    }
    QString doneTitle() const
    {
        ORVMAssistantScreen* screen = assistant ? assistant->currentScreen() : nullptr;
        for (QPushButton* button : screen ? screen->buttons() : QList<QPushButton*>())
            if (button->text().startsWith(QStringLiteral("Done")))
                return button->text();
        return {};
    }
    // The household's item of the account on 1 March, "amount" or empty.
    QString plannedOnFirstOfMarch(const AccountRef& account)
    {
        QString amount;
        perform([&] {
            if (const auto item = household->budgetItemWithAccount(account->uniqueID(), march(1), true))
                amount = item->amount() ? item->amount()->toString() : QStringLiteral("none");
        });
        return amount;
    }

    ORVMAssistantSessionPtr budgetSession;
    ORVMAssistantSessionPtr detail;
};

TEST_F(BudgetUnscheduledDetailTests, TheFrequencyAndTheTwelveMonthlyAmountsFollowTheEditor)
{
    ORVBudgetUnscheduledDetailStep* shown = open(true);
    ASSERT_TRUE(shown && shown->detailView());
    EXPECT_EQ(assistant->screenTitle(), QStringLiteral("Unscheduled Expense"));
    EXPECT_EQ(doneTitle(), QStringLiteral("Done With This Expense"));
    EXPECT_EQ(shown->informativeText(),
              QStringLiteral("This is for expenses you expect throughout a specific period, e.g. Groceries, Gasoline, Dining."));
    ORVBudgetUnscheduledDetailView* view = shown->detailView();
    // Set before the frequency changes: when twelve amounts are chosen, this single amount is what
    // each of the months starts with.
    ORVBudgetUnscheduledDetail::setAmount(*detail, dec("400"));
    struct Case {
        const char* name;
        int chosen;
        int frequency;
        bool irregular;
    };
    // 1 to 4 are kept as they are, -1 stands for twelve amounts, and 7, which is not offered, ends
    // up as -1 too. The order matters for what follows: the last row leaves the twelve fields
    // showing, and the checks after the loop read them.
    const Case cases[] = {
        {"quarterly", 3, 3, false}, {"monthly", 2, 2, false},         {"weekly", 1, 1, false},
        {"yearly", 4, 4, false},    {"twelve amounts", -1, -1, true}, {"a value not offered", 7, -1, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        shown->intervalPopupChanged(each.chosen);
        EXPECT_EQ(shown->frequency(), each.frequency);
        EXPECT_EQ(shown->isIrregularMonthlyVisible(), each.irregular);
        EXPECT_EQ(view->irregularPanel()->isVisible(), each.irregular);
        EXPECT_EQ(view->frequencyPopUp()->currentData().toInt(), each.frequency);
    }
    // Twelve fields under the short month names, each with the single amount.
    for (int tag = 1; tag <= 12; ++tag) {
        // Fields carry the tags 1 to 12 and their labels the same number plus 100, so May is field
        // 5 with label 105.
        EXPECT_EQ(view->irregularField(tag)->text(), QStringLiteral("$400.00")) << tag;
        EXPECT_FALSE(view->irregularLabel(100 + tag)->text().isEmpty()) << tag;
    }
    EXPECT_EQ(view->irregularLabel(101)->text(), QStringLiteral("Jan"));
    EXPECT_EQ(view->irregularLabel(112)->text(), QStringLiteral("Dec"));
    render(QStringLiteral("twelve-amounts"));
    const auto amounts = [&] {
        QStringList texts;
        for (const orv::Decimal& amount : ORVBudgetUnscheduledDetail::irregularAmounts(*detail))
            texts << amount.toString();
        return texts.join(QLatin1Char(' ')).toStdString();
    };
    // Tag 5 is the fifth amount of the year; the other eleven keep their 400, and the field shows
    // the typed 250 formatted as money.
    shown->irregularAmountFieldChanged(5, QStringLiteral("250"));
    EXPECT_EQ(amounts(), "400 400 400 400 250 400 400 400 400 400 400 400");
    EXPECT_EQ(view->irregularField(5)->text(), QStringLiteral("$250.00"));
    // An emptied field counts as an amount of zero. It does not bring back the 400 the month had
    // before.
    shown->irregularAmountFieldChanged(3, QString());
    EXPECT_EQ(amounts(), "400 400 0 400 250 400 400 400 400 400 400 400");
    EXPECT_EQ(view->irregularField(3)->text(), QStringLiteral("$0.00"));
    // Only the twelve fields' tags count: anything else would grow the year.
    shown->irregularAmountFieldChanged(13, QStringLiteral("99"));
    shown->irregularAmountFieldChanged(0, QStringLiteral("99"));
    EXPECT_EQ(amounts(), "400 400 0 400 250 400 400 400 400 400 400 400");
    // Back to one amount a month: the fields go.
    shown->intervalPopupChanged(2);
    EXPECT_FALSE(view->irregularPanel()->isVisible());
}

TEST_F(BudgetUnscheduledDetailTests, TheEstimateTellsWhatWentThroughTheCategoryInThePeriodBefore)
{
    ORVBudgetUnscheduledDetailStep* shown = open(true);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->estimatedAmountInfo().isEmpty()) << "nothing chosen yet";
    choose(groceries);
    // The effective date is 1 March, so the previous month is February with its one Groceries
    // booking of 180. What is spent on Groceries in March, 215.50 in this book, stays out of the
    // estimate.
    EXPECT_EQ(shown->estimatedAmountInfo(), QStringLiteral("You spent $180.00 in Groceries previous month."));
    EXPECT_EQ(text(shown->estimatedAmount()), QStringLiteral("180"));
    EXPECT_EQ(shown->detailView()->estimateLabel()->text(), shown->estimatedAmountInfo());
    render(QStringLiteral("estimate"));
    shown->intervalPopupChanged(4);
    waitForEstimate();
    // Going by the year takes in February as well and finds the same 180, since nothing else went
    // through Groceries in that time. Just the name of the period changes.
    EXPECT_EQ(shown->estimatedAmountInfo(), QStringLiteral("You spent $180.00 in Groceries previous year."));
    shown->intervalPopupChanged(2);
    choose(dining);
    EXPECT_EQ(shown->estimatedAmountInfo(), QStringLiteral("There was no activity in Dining during the previous month."));
    EXPECT_FALSE(shown->estimatedAmount());
    choose(salary);
    EXPECT_EQ(shown->estimatedAmountInfo(), QStringLiteral("You earned -$3,000.00 in Salary previous month."));

    // Groceries, then Dining before Groceries' estimate has come back: only Dining's sentence.
    queue->setSuspended(true);
    shown->didSelectCategory(inChild(groceries));
    shown->didSelectCategory(inChild(dining));
    queue->setSuspended(false);
    waitForEstimate();
    EXPECT_EQ(shown->estimatedAmountInfo(), QStringLiteral("There was no activity in Dining during the previous month."));
}

TEST_F(BudgetUnscheduledDetailTests, DoneAsksForACategoryAndWhenTheCategoryIsOfTheOtherSide)
{
    struct Case {
        const char* name;
        bool expenseSession;
        AccountRef account;
        int answer; // to the question, when one is asked
        const char* asked; // empty: nothing asked
        bool commits;
        const char* stored; // the item's amount on 1 March, empty: none
    };
    // An answer of 0 means that no reply is scripted. Salary accepted as income keeps the typed 50
    // as it is. Savings is neither an income nor an expense category, so nothing is asked and the
    // session's side decides the sign: 50 typed as an expense is stored as -50.
    const Case cases[] = {
        {"no category", true, nullptr, 0, "Category or Account Required", false, ""},
        {"an income category, cancelled", true, salary, NSAlertSecondButtonReturn, "Income Category Chosen", false, ""},
        {"an income category, budgeted as income", true, salary, NSAlertFirstButtonReturn, "Income Category Chosen", true, "50"},
        {"an expense category in an income session", false, car, NSAlertSecondButtonReturn, "Expense Category Chosen", false, ""},
        {"savings in an expense session", true, savings, 0, "", true, "-50"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // One presenter serves all rounds, so the alerts and answers of the round before are
        // cleared first. Otherwise the joined alerts compared below would include earlier
        // questions.
        presenter->alerts.clear();
        presenter->alertAnswers.clear();
        if (each.answer)
            presenter->alertAnswers = {each.answer};
        ORVBudgetUnscheduledDetailStep* shown = open(each.expenseSession);
        ASSERT_TRUE(shown);
        if (each.account)
            choose(each.account);
        shown->detailView()->amountField()->setText(QStringLiteral("50"));
        shown->detailView()->amountField()->setModified(true);
        // The later check compares with this value and not with an empty one, because the category
        // may already have an item in the household before the step is opened.
        const QString before = each.account ? plannedOnFirstOfMarch(each.account) : QString();
        // A pointer of its own to this round's window, so that it can be deleted at the end of the
        // round if the finished assistant has not gone away by itself.
        QPointer<ORVMAssistantWindowController> window = assistant;
        shown->commitChanges();
        EXPECT_EQ(presenter->alerts.join(QLatin1Char('|')), QString::fromLatin1(each.asked));
        if (!each.commits) {
            EXPECT_EQ(step(), shown) << "the step stays";
            if (each.account) {
                EXPECT_EQ(plannedOnFirstOfMarch(each.account), before) << "nothing written";
            }
            // A refused Done leaves the window open. It is deleted here because the next round's
            // open() overwrites the pointer to it.
            delete assistant.data();
            continue;
        }
        // "done" ends the assistant, whose end commits into the budget assistant's context.
        EXPECT_TRUE(apptest::processEventsUntil([&] { return step() == nullptr; }));
        EXPECT_EQ(plannedOnFirstOfMarch(each.account), QString::fromLatin1(each.stored));
        if (window)
            delete window.data();
    }
}

TEST_F(BudgetUnscheduledDetailTests, TheSideQuestionsAreSheetsOverTheAssistant)
{
    // Sheets are really shown in this test, so that the texts of their buttons can be read; the
    // test above answers the same questions by script and checks what is written.
    presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    struct Case {
        const char* name;
        bool expenseSession;
        AccountRef account;
        const char* question;
        const char* proceed;
    };
    const Case cases[] = {
        {"income category in an expense session", true, salary, "Income Category Chosen", "Budget as income"},
        {"expense category in an income session", false, car, "Expense Category Chosen", "Budget as expense"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        ORVBudgetUnscheduledDetailStep* shown = open(each.expenseSession);
        ASSERT_TRUE(shown);
        choose(each.account);
        shown->commitChanges();
        QMessageBox* question = nullptr;
        ASSERT_TRUE(apptest::processEventsUntil([&] {
            // Matched by its text as well as by being visible, so that another message box in the
            // window is not taken for the question.
            for (QMessageBox* box : assistant->window()->findChildren<QMessageBox*>())
                if (box->isVisible() && box->text() == QString::fromLatin1(each.question))
                    question = box;
            return question != nullptr;
        }));
        QStringList buttons;
        for (QAbstractButton* button : question->buttons())
            buttons << button->text();
        EXPECT_TRUE(buttons.contains(QString::fromLatin1(each.proceed))) << buttons.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(buttons.contains(QStringLiteral("Cancel")));
        apptest::renderWidget(question,
                              QStringLiteral("Budgets/budget-unscheduled-detail-")
                                  + (each.expenseSession ? QStringLiteral("income-chosen") : QStringLiteral("expense-chosen")));
        for (QAbstractButton* button : question->buttons())
            if (button->text() == QStringLiteral("Cancel")) {
                // The loop ends right after the click, because closing the question may take away
                // the very buttons being walked through.
                button->click();
                break;
            }
        ASSERT_TRUE(apptest::waitForPostedEvents());
        EXPECT_EQ(step(), shown) << "Cancel keeps the step";
        delete assistant.data();
    }
    presenter->showWith.reset();
}

// Savings is a plain account and no income or expense category, so the account does not tell which
// side its item belongs to. Both lists show it below their heading for unscheduled items, with the
// same amount of -50 on either side and no change of sign.
TEST_F(BudgetItemChoicesTests, ASavingsItemOfMinusFiftyIsListedOnBothSides)
{
    // Savings is planned for, not a source, of a budget of Checking.
    const ORVCAccountingBudgetRef checkingOnly = budgetWithSources("Checking Only", {checking});
    perform([&] {
        orv::Error error;
        EXPECT_TRUE(checkingOnly->setBudgetItemWithAccountID(savings->uniqueID(), dec("-50"), std::nullopt,
                                                             ORVCAccountingBudgetIntervalMonth, march(1), std::nullopt, &error))
            << error.debugDescription().toStdString();
    });
    const ORVMAssistantSessionPtr made = session(idOf(checkingOnly));
    for (const bool isExpense : {true, false}) {
        SCOPED_TRACE(isExpense ? "expenses" : "income");
        const auto rows = ORVBudgetBudgetedItems::rows(*made, isExpense);
        const QString other = isExpense ? QStringLiteral("Other Expenses") : QStringLiteral("Other Income");
        const auto heading =
            std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.isSeparator() && row.title == other; });
        const auto savingsRow =
            std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.title == QStringLiteral("Savings"); });
        ASSERT_NE(heading, rows.end());
        ASSERT_NE(savingsRow, rows.end());
        EXPECT_GT(savingsRow - rows.begin(), heading - rows.begin()) << "among the side's unscheduled items";
        EXPECT_EQ(savingsRow->amountText, QStringLiteral("-$50.00"));
    }
}

// ---- The envelope cash ----

class BudgetEnvelopeCashStepTests : public Book {
protected:
    // Pins the budget assistant's clock, not the schedule assistant's as the other fixture does,
    // since the step reads balances as of now and dates what it writes. The queue is the test's
    // own, and load() hands it to the session.
    void SetUp() override
    {
        Book::SetUp();
        orvRegisterBudgetAssistant();
        orvSetBudgetAssistantClock([] { return bookNow; });
        queue = std::make_shared<ORVCAccountingOperationQueue>(context);
        // Opening balances: Checking 2,500, Savings 1,000 and Visa -300 on 16 March.
        perform([&] {
            // The openings are not the balances themselves. The book's other bookings take 1,322
            // off Checking's 3,822 by 16 March, which leaves 2,500, and take Visa from -135 to
            // -300; Savings stays at 1,000. The line without an account balances the transaction
            // to zero.
            book(day(2026, 1, 2, 12), "Opening", {{checking, "3822"}, {nullptr, "-3822"}});
            book(day(2026, 1, 2, 12), "Opening", {{savings, "1000"}, {nullptr, "-1000"}});
            book(day(2026, 1, 2, 12), "Opening", {{visa, "-135"}, {nullptr, "135"}});
        });
        save();
    }
    // The step goes first, and the deletions it has deferred are delivered while queue and context
    // still exist. The empty clock undoes the one set in SetUp.
    void TearDown() override
    {
        step.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        orvSetBudgetAssistantClock({});
        queue.reset();
        Book::TearDown();
    }
    // The step over the budget in a session of the assistant, its rows built.
    ORVBudgetCashFlowExpensesStep* load(const QString& budgetID)
    {
        // Session and step are made at the first call and then kept, so a second call builds the
        // screen of the same step again. That is how a test can check that typed amounts survive a
        // reload. It also means that the budget ID counts just the first time.
        if (!made) {
            made = orvSessionWithResourceNamed(QStringLiteral("orv-budget-setup"));
            orvSetSessionAccountingContext(*made, context);
            made->setOperationQueue(queue);
            Data::setBudgetID(*made, budgetID);
            Data::setEditingExistingBudget(*made, true);
            Data::setEffectiveDate(*made, march(1));
        }
        if (!step) {
            step = std::make_shared<ORVBudgetCashFlowExpensesStep>(QVariantMap());
            step->setSession(made);
        }
        step->willBuildScreenWithInfo(nullptr);
        step->didLoadScreen();
        // The rows arrive after didLoadScreen() has returned, so they are waited for. Before that,
        // looking up a row by its title could find nothing.
        EXPECT_TRUE(apptest::processEventsUntil([&] { return !step->isLoading(); }));
        if (auto* view = step->cashFlowView()) {
            view->resize(620, 520);
            view->show();
        }
        return step.get();
    }
    // "title | expected | spent | cash" of each row, "[heading]" for a heading.
    static QStringList described(const QList<ORVCashFlowInfo>& rows)
    {
        QStringList lines;
        for (const ORVCashFlowInfo& row : rows)
            lines << (row.separatorRow ? QStringLiteral("[%1]").arg(row.title)
                                       : QStringLiteral("%1 | %2 | %3 | %4")
                                             .arg(row.title, text(row.expectedAmount), text(row.spentAmount), text(row.envelopeAmount)));
        return lines;
    }
    static std::string joined(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }
    // Headings are counted too, so the index is also the row in the table and the one
    // setEnvelopeAmount expects. -1 means that no row has the title.
    int rowOf(const QString& title) const
    {
        const auto& rows = step->cashFlowLineItems();
        for (int index = 0; index < rows.size(); ++index)
            if (rows.at(index).title == title)
                return index;
        return -1;
    }
    // The envelope transactions of the budget, "day: envelope amount, ..." sorted by envelope.
    QStringList transactionsOf(const ORVCAccountingBudgetRef& budget)
    {
        QStringList found;
        perform([&] {
            // With false the envelope budget is looked up and not made. A budget without one gives
            // null, and the result is an empty list.
            const auto cashFlow = budget->findOrCreateCashFlowBudget(false);
            if (!cashFlow)
                return;
            for (const auto& transaction : cashFlow->orderedCashFlowTransactions()) {
                QStringList lines;
                for (const auto& line : transaction->orderedCashFlowLineItems()) {
                    // An envelope's ID is that of its category's account or, for a goal, the
                    // goal's own, which the account lookup does not find; Vacation is recognised
                    // by comparing IDs. An ID that is neither is printed as it is, so it would
                    // show in a failed comparison.
                    const auto envelope = line->cashFlowCategory();
                    const QString id = envelope ? envelope->entityID() : QString();
                    const auto account = context->accountBaseForId(id);
                    const QString name =
                        account ? account->name() : (vacation && id == vacation->uniqueID() ? QStringLiteral("Vacation") : id);
                    lines << QStringLiteral("%1 %2").arg(name, text(line->amount()));
                }
                // Sorted because the order of the lines within a transaction is not what these
                // tests are about.
                lines.sort();
                found << dayText(transaction->date()) + QStringLiteral(": ") + lines.join(QStringLiteral(", "));
            }
        });
        return found;
    }

    std::shared_ptr<ORVCAccountingOperationQueue> queue;
    ORVMAssistantSessionPtr made;
    std::shared_ptr<ORVBudgetCashFlowExpensesStep> step;
};

TEST_F(BudgetEnvelopeCashStepTests, ANewEnvelopeBudgetListsItsEnvelopesWithTheAccountsCashAndWritesTheStartingCash)
{
    // Coffee: spent in March with nothing expected, so no row and no envelope.
    perform([&] {
        const AccountRef coffee = account(ORVCAccountClassExpenseCategory, "Coffee", nullptr);
        book(march(4, 12), "Cafe", {{visa, "-12.00"}, {coffee, "12.00"}});
    });
    ORVBudgetCashFlowExpensesStep* shown = load(householdID);
    EXPECT_FALSE(shown->editingExistingCashFlow());
    // Cash is Checking's 2,500 plus Savings' 1,000. The debt is Visa's -300 and the coffee's -12,
    // which leaves 3,500 - 312 = 3,188 available.
    EXPECT_EQ(text(shown->cashSummary().allCash), QStringLiteral("3500"));
    EXPECT_EQ(text(shown->cashSummary().allDebt), QStringLiteral("-312")) << "Visa with the coffee";
    EXPECT_EQ(text(shown->cashSummary().totalCashAvailable), QStringLiteral("3188"));
    EXPECT_EQ(shown->cashFlowView()->allCashField()->text(), QStringLiteral("$3,500.00"));
    EXPECT_EQ(shown->cashFlowView()->totalCashAvailableField()->text(), QStringLiteral("$3,188.00"));
    // Goals come first, then expenses, then income, with the expenses in the order of their full
    // names, so Electricity stands under H for Home. Spending beyond the plan does not remove a
    // row: Electricity shows 92 spent against 80 expected.
    EXPECT_EQ(joined(described(shown->cashFlowLineItems())),
              joined({QStringLiteral("[Goals]"), QStringLiteral("Vacation | 100 | none | 0"), QStringLiteral("[Expenses]"),
                      QStringLiteral("Dining | 100 | 45 | 0"), QStringLiteral("Groceries | 400 | 215.5 | 0"),
                      QStringLiteral("Home:Electricity | 80 | 92 | 0"), QStringLiteral("Rent | 1200 | 1200 | 0"),
                      QStringLiteral("[Income]"), QStringLiteral("Salary | 3000 | -3000 | 0")}));
    // Money received reads as received, not as a negative spending.
    const auto shownName = [&](const char* title) {
        const int row = rowOf(QString::fromLatin1(title));
        const auto* item = row >= 0 ? shown->cashFlowView()->table()->item(row, 0) : nullptr;
        return item ? item->text() : QStringLiteral("<no row>");
    };
    EXPECT_EQ(shownName("Salary"), QStringLiteral("Salary\nExpected for March: $3,000.00 \u00b7 Received: $3,000.00"));
    EXPECT_EQ(shownName("Groceries"), QStringLiteral("Groceries\nExpected for March: $400.00 \u00b7 Spent: $215.50"));
    // A goal has no spent amount, shown as "none" in the list above, so its second line ends after
    // the expected figure.
    EXPECT_EQ(shownName("Vacation"), QStringLiteral("Vacation\nExpected for March: $100.00"));
    EXPECT_EQ(shown->cashFlowView()->table()->rowHeight(0), ORVBudgetCashFlowExpensesView::headingRowHeight);
    EXPECT_EQ(shown->cashFlowView()->table()->rowHeight(1), ORVBudgetCashFlowExpensesView::rowHeight);
    apptest::renderWidget(shown->cashFlowView(), QStringLiteral("Budgets/budget-assistant-envelope-cash-new"));
    // Looking makes no envelope budget.
    perform([&] { EXPECT_FALSE(household->findOrCreateCashFlowBudget(false)); });

    // The starting cash is as of the budget's first day, the day it is written on.
    QString amountColumnTitle;
    // The cash column is found by the identifier in its header's user data and not by its
    // position, so the check does not depend on the order of the columns.
    QTableWidget* table = shown->cashFlowView()->table();
    for (int column = 0; column < table->columnCount(); ++column)
        if (table->horizontalHeaderItem(column)->data(Qt::UserRole).toString() == QStringLiteral("CashFlowAmount"))
            amountColumnTitle = table->horizontalHeaderItem(column)->toolTip();
    EXPECT_EQ(amountColumnTitle, QStringLiteral("Cash In Envelope as of Mar 1, 2026")) << "the medium date of a title";

    // Groceries typed 100: its envelope starts with just that. Nothing is made up from what was
    // spent: no cash for Coffee, none added to the typed amount, and the income envelope keeps the
    // month's income to distribute.
    shown->setEnvelopeAmount(rowOf(QStringLiteral("Groceries")), dec("100"));
    EXPECT_EQ(shown->amountToDistribute().toString(), QStringLiteral("100"));
    // A new envelope budget gets one transaction on the first day with a line for each of the six
    // envelopes, those at 0 included. Editing an existing one, in the next test, writes just the
    // changed envelopes.
    shown->doneWithEnvelopes();
    EXPECT_EQ(transactionsOf(household),
              QStringList{QStringLiteral("2026-03-01: Dining 0, Electricity 0, Groceries 100, Rent 0, Salary 0, Vacation 0")});
    // So the month's income stays in its envelope for Fill Envelopes to distribute.
    perform([&] {
        ORVCAccountingBudgetReport report(household);
        // The report covers March, from the 1st up to 1 April. The Salary envelope starts at 0 and
        // takes in the 3,000 received, and none of it has gone to other envelopes, so 3,000 is its
        // balance by 1 April.
        report.loadBudgetDataFromDate(march(1), day(2026, 4, 1));
        const auto node = report.nodeForAccountID(salary->uniqueID());
        ASSERT_TRUE(node);
        EXPECT_EQ(text(node->cashFlowBalanceByDate(day(2026, 4, 1), usd)), QStringLiteral("3000"));
    });
}

TEST_F(BudgetEnvelopeCashStepTests, EditingShowsTheCashAsOfNowAndWritesOnlyTheChangedEnvelopes)
{
    // Noted before the step is loaded, because the budget already has envelope transactions and
    // the test is after what Done adds to them.
    const QStringList before = transactionsOf(envelopes);
    ORVBudgetCashFlowExpensesStep* shown = load(envelopesID);
    EXPECT_TRUE(shown->editingExistingCashFlow());
    EXPECT_TRUE(shown->cashFlowView()->summaryGroup()->isHidden());
    EXPECT_FALSE(shown->cashFlowView()->deleteChoice()->isHidden());
    const int groceriesRow = rowOf(QStringLiteral("Groceries"));
    ASSERT_GE(groceriesRow, 0);
    // Copied out, since the reload further down builds the rows again. Typed amounts are totals
    // and not changes, so the test needs this balance to type 40 more than the envelope holds.
    const auto balance = shown->cashFlowLineItems().at(groceriesRow).envelopeAmount;
    ASSERT_TRUE(balance);
    apptest::renderWidget(shown->cashFlowView(), QStringLiteral("Budgets/budget-assistant-envelope-cash-editing"));
    // The cash column names the moment the balances are taken; the screen is titled for editing.
    QTableWidget* table = shown->cashFlowView()->table();
    QString amountColumnTitle;
    for (int column = 0; column < table->columnCount(); ++column)
        if (table->horizontalHeaderItem(column)->data(Qt::UserRole).toString() == QStringLiteral("CashFlowAmount"))
            amountColumnTitle = table->horizontalHeaderItem(column)->toolTip();
    EXPECT_EQ(amountColumnTitle, QStringLiteral("Cash In Envelope as of Mar 16, 2026"));
    {
        // load() passes no screen info, so the title is read from a second step over the same
        // session. It is gone again at the end of the block and does not touch the step under
        // test.
        const auto info = std::make_shared<ORVMAssistantScreenInfo>();
        ORVBudgetCashFlowExpensesStep titled{QVariantMap()};
        titled.setSession(made);
        titled.willBuildScreenWithInfo(info);
        EXPECT_EQ(info->title.value_or(QString()), QStringLiteral("Envelope Cash"));
    }

    // Typed amounts come back after a reload.
    shown->setEnvelopeAmount(groceriesRow, *balance + dec("40"));
    load(envelopesID);
    const int reloadedGroceriesRow = rowOf(QStringLiteral("Groceries"));
    ASSERT_GE(reloadedGroceriesRow, 0);
    EXPECT_EQ(text(shown->cashFlowLineItems().at(reloadedGroceriesRow).envelopeAmount), text(*balance + dec("40")));
    // An envelope is moved by the typed amount minus the balance it showed, nothing more.
    const int electricityRow = rowOf(QStringLiteral("Home:Electricity"));
    ASSERT_GE(electricityRow, 0);
    // The row keeps the balance it was loaded with beside the typed amount, and the difference
    // between the two is what gets written. For Electricity that is 30 - 0 = 30, for Groceries
    // (balance + 40) - balance = 40.
    ASSERT_EQ(text(shown->cashFlowLineItems().at(electricityRow).originalEnvelopeAmount), QStringLiteral("0"));
    shown->setEnvelopeAmount(electricityRow, dec("30"));
    shown->doneWithEnvelopes();
    // One occurrence is removed for each earlier transaction, so a repeated copy of an old one
    // would remain in the list and fail the check. What is left is a single transaction on 16
    // March, the day of the pinned clock.
    QStringList after = transactionsOf(envelopes);
    for (const QString& kept : before)
        after.removeOne(kept);
    EXPECT_EQ(after, QStringList{QStringLiteral("2026-03-16: Electricity 30, Groceries 40")}) << "untouched envelopes are not written";
}

TEST_F(BudgetEnvelopeCashStepTests, TheRemovalChoiceDeletesTheEnvelopeBudgetAndWritesNothingElse)
{
    ORVBudgetCashFlowExpensesStep* shown = load(envelopesID);
    // Typed on purpose before the removal is chosen: the removal wins, and the 999 is not written.
    shown->setEnvelopeAmount(rowOf(QStringLiteral("Groceries")), dec("999"));
    shown->cashFlowView()->deleteChoice()->setChecked(true);
    EXPECT_TRUE(shown->deleteCashFlow());
    shown->doneWithEnvelopes();
    perform([&] { EXPECT_FALSE(envelopes->findOrCreateCashFlowBudget(false)); });
}

TEST_F(BudgetEnvelopeCashStepTests, AnAccountWithoutAStoredRateMakesTheSummaryUnavailable)
{
    perform([&] {
        const AccountRef euros = account(ORVCAccountClassChecking, "Girokonto", eur);
        book(day(2026, 2, 1, 12), "Opening", {{euros, "500"}, {nullptr, "-500"}}, eur);
        // The euro account becomes one of the household's sources beside Checking. Its 500 cannot
        // be turned into dollars, as the book has no rate for it.
        QSet<QString> sources{checking->uniqueID(), euros->uniqueID()};
        household->setIncludedSourceAccountIDs(sources);
    });
    ORVBudgetCashFlowExpensesStep* shown = load(householdID);
    // The total is missing altogether and does not fall back to Checking's dollars alone, which
    // would look like a complete figure. The note names the pair of currencies that lacks a rate.
    EXPECT_FALSE(shown->cashSummary().totalCashAvailable);
    EXPECT_EQ(shown->cashFlowView()->allCashField()->text(), QStringLiteral("Unavailable"));
    EXPECT_EQ(shown->cashFlowView()->summaryNote()->text(), QStringLiteral("No exchange rate from EUR to USD"));
}

} // namespace budgettest
