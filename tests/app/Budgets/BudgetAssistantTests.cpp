// The budget assistant: the session data its steps share (absent keys, none removing a key), the
// routing of a new and an existing budget and the way on after the categories, the categories'
// tree (the budget's lists, ticking with and without Alt, what leaving writes), and the whole
// assistant through the window's New Budget command on its real sheet: what the document holds
// afterwards, the sidebar's reveal, and cancelling at once on the introduction; with pictures.
#include "app/Budgets/BudgetTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestRender.h"

#include "Budgets/Controllers/ORVBudgetAssistantSteps.h"
#include "Budgets/Controllers/ORVBudgetBudgetedItemsStep.h"
#include "Budgets/Controllers/ORVBudgetOptionSteps.h"
#include "Budgets/Controllers/ORVBudgetSummaryViewController.h"
#include "Budgets/Controllers/ORVBudgetUnscheduledDetailStep.h"
#include "Budgets/Presenters/ORVBudgetAssistantPresenter.h"
#include "Budgets/Presenters/ORVBudgetSummaryResults.h"
#include "Budgets/Presenters/ORVBudgetUnscheduledDetail.h"
#include "Budgets/Public/ORVBudgetAssistantSessionData.h"
#include "Budgets/Views/ORVBudgetCategoriesView.h"
#include "Budgets/Views/ORVBudgetGeneralSettingsView.h"
#include "Budgets/Views/ORVBudgetSourceAccountsView.h"
#include "Budgets/Views/ORVBudgetUnscheduledDetailView.h"
#include "Schedules/ScheduleAssistant/ORVScheduleAssistantSteps.h"
#include "Schedules/Views/ORVScheduledTemplateDetailView.h"
#include "Shell/Application/ORVApplication.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "SourceList/Controllers/ORVDisplayableItemLayoutViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Controls/ORVMAutoCompleteTextField.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace budgettest {

namespace Data = ORVBudgetAssistantSessionData;
namespace Keys = ORVAssistantSessionDataKeys;

// All three parts run on one session, so their order matters. The getters are read while nothing
// has been written, the table then fills the session, and the removal checks at the end rely on
// values the table left behind, such as budgetID "B-1".
TEST(BudgetAssistantSessionDataTests, AbsentKeysAnswerNoneAndSettersStoreOrRemove)
{
    const ORVMAssistantSessionPtr session = orvSessionWithResourceNamed(QStringLiteral("orv-budget-setup"));
    ASSERT_TRUE(session);
    // The shared pointer above stays in scope for the whole test and keeps the session alive. The
    // lambdas in the table capture this reference, so it has to stay valid until the loop has run
    // them.
    ORVMAssistantSession& data = *session;
    // Absent: none, NO or 0.
    EXPECT_FALSE(Data::editingExistingBudget(data));
    EXPECT_FALSE(Data::isExpense(data));
    EXPECT_FALSE(Data::editingExistingTemplate(data));
    EXPECT_EQ(Data::editingMode(data), 0);
    EXPECT_TRUE(Data::budgetID(data).isNull());
    EXPECT_FALSE(Data::effectiveDate(data).has_value());
    EXPECT_FALSE(Data::scheduleSet(data));
    EXPECT_FALSE(Data::budgetItemEditor(data));
    EXPECT_FALSE(Data::selectedAccount(data));
    EXPECT_FALSE(Data::scheduledTemplateSourceAccount(data));

    // Booleans and integers always store a number, NO and 0 included.
    struct Case {
        const char* name;
        QString key;
        // The setter is kept as a closure and runs in the loop, not while the table is built. That
        // lets two rows for the same key, editingMode 0 and then 2, be checked one after the
        // other.
        std::function<void()> set;
        QVariant stored;
    };
    const Case cases[] = {
        {"editingExistingBudget NO", Keys::editingExistingBudget, [&] { Data::setEditingExistingBudget(data, false); }, QVariant(false)},
        {"isExpense YES", Keys::isExpense, [&] { Data::setIsExpense(data, true); }, QVariant(true)},
        {"editingMode 0", Keys::editingMode, [&] { Data::setEditingMode(data, 0); }, QVariant(0)},
        {"editingMode 2", Keys::editingMode, [&] { Data::setEditingMode(data, 2); }, QVariant(2)},
        {"editingExistingTemplate NO", Keys::editingExistingTemplate, [&] { Data::setEditingExistingTemplate(data, false); },
         QVariant(false)},
        {"budgetID", Keys::budgetID, [&] { Data::setBudgetID(data, QStringLiteral("B-1")); }, QVariant(QStringLiteral("B-1"))},
        {"preferredTransactionTypeID", Keys::preferredTransactionTypeID,
         [&] { Data::setPreferredTransactionTypeID(data, QStringLiteral("T-1")); }, QVariant(QStringLiteral("T-1"))},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        item.set();
        // The stored map is asked, not the getter, because the getter answers NO or 0 for an
        // absent key as well. Only the map can tell a stored false from a key that was never
        // written.
        ASSERT_TRUE(data.data().contains(item.key));
        EXPECT_EQ(data.data().value(item.key), item.stored);
    }
    EXPECT_TRUE(Data::isExpense(data));
    // The mode is 2 because the later of the two editingMode rows overwrote the 0. Swapping those
    // rows would change what is expected here.
    EXPECT_EQ(Data::editingMode(data), 2);
    EXPECT_EQ(Data::budgetID(data), QStringLiteral("B-1"));

    // None removes what was there.
    data.data().insert(Keys::scheduleSet, QVariant::fromValue(std::shared_ptr<ORVCAccountingScheduleSet>()));
    // The key was put into the map by hand with a null pointer as its value, so it is present
    // although it holds nothing. Without that insertion the check below would pass even if the
    // setter did nothing.
    Data::setScheduleSet(data, nullptr);
    EXPECT_FALSE(data.data().contains(Keys::scheduleSet));
    EXPECT_FALSE(Data::scheduleSet(data));
    // A null string counts as none for the id. The table stored "B-1" under this key, so the
    // removal has something to act on.
    Data::setBudgetID(data, QString());
    EXPECT_FALSE(data.data().contains(Keys::budgetID));
    // The date is stored and read back first, so that the nullopt that follows is seen to remove a
    // key that was there.
    Data::setEffectiveDate(data, march(1));
    EXPECT_EQ(dayText(Data::effectiveDate(data)), QStringLiteral("2026-03-01"));
    Data::setEffectiveDate(data, std::nullopt);
    EXPECT_FALSE(data.data().contains(Keys::effectiveDate));
}

class BudgetAssistantRoutingTests : public Book {
protected:
    // Makes a new session on each call, bound to the book's context. The id is stored without
    // being looked up, so a test can pass one that belongs to no budget, and the existing flag is
    // written in both cases, so false is stored and not left absent.
    ORVMAssistantSessionPtr session(const QString& budgetID, bool existing)
    {
        ORVMAssistantSessionPtr made = orvSessionWithResourceNamed(QStringLiteral("orv-budget-setup"));
        orvSetSessionAccountingContext(*made, context);
        Data::setBudgetID(*made, budgetID);
        Data::setEditingExistingBudget(*made, existing);
        return made;
    }
};

// The first screen depends on the existing flag, while the way on after the categories needs both
// that flag and a budget with envelopes. Both answers are strings naming a transition, compared
// literally.
TEST_F(BudgetAssistantRoutingTests, ANewBudgetStartsAtTheIntroductionAndOnlyAnExistingOneWithEnvelopesEditsTheirCash)
{
    struct Case {
        const char* name;
        QString budgetID;
        bool existing;
        QString first;
        QString afterCategories;
    };
    // The rows vary one condition at a time. The envelopes budget appears as new and as existing,
    // so only the flag differs: "next" for the new one, "edit-cash-flow" for the existing one. An
    // existing budget whose id finds nothing takes the plain "next" both times and does not fail.
    const Case cases[] = {
        {"a new budget", householdID, false, QStringLiteral("intro"), QStringLiteral("next")},
        {"a new budget, even with envelopes", envelopesID, false, QStringLiteral("intro"), QStringLiteral("next")},
        {"an existing budget without envelopes", householdID, true, QStringLiteral("next"), QStringLiteral("next")},
        {"an existing budget with envelopes", envelopesID, true, QStringLiteral("next"), QStringLiteral("edit-cash-flow")},
        {"an existing budget that is gone", QStringLiteral("no-such-budget"), true, QStringLiteral("next"), QStringLiteral("next")},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // A session of its own for each row, so nothing written for one row can decide the routing
        // of the next.
        const ORVMAssistantSessionPtr made = session(item.budgetID, item.existing);
        EXPECT_EQ(ORVBudgetAssistantPresenter::firstTransition(*made), item.first);
        EXPECT_EQ(ORVBudgetAssistantPresenter::cashFlowTransition(*made), item.afterCategories);
    }
}

class BudgetAssistantGeneralSettingsTests : public BudgetAssistantRoutingTests {
protected:
    // The name and currency screen as the step fills it, pictured.
    void picture(const ORVBudgetAssistantPresenter::GeneralSettings& settings, const QString& name, const QString& refusal = {},
                 const QString& typed = {})
    {
        ORVBudgetGeneralSettingsView view;
        // The values are matched by position, so their order has to follow the view's content
        // type. Whether the pop-up shows is worked out by showsCurrencyPopUp() and passed in as a
        // plain flag.
        view.setContent({settings.infoLabelText, settings.name, settings.currencies, settings.selectedCurrencyCode,
                         settings.showsCurrencyPopUp(), settings.currencyDescription, settings.effectiveDateDescription});
        // A null string, the default, leaves the budget's own name in the field. An empty string
        // that is not null would count as typed and clear the field. The text goes in after
        // setContent, which would otherwise put the budget's name over it.
        if (!typed.isNull())
            view.nameField()->setText(typed);
        view.showNameRefusal(refusal);
        view.resize(560, 300);
        apptest::renderWidget(&view, QStringLiteral("Budgets/budget-assistant-general-") + name);
    }
    // Reads the code inside the context's block and hands it out through the captured local, which
    // is why the block must have finished before perform returns. A missing budget or one without
    // a currency gives an empty string, so a comparison fails with a readable value and nothing is
    // dereferenced.
    QString currencyCode(const QString& budgetID)
    {
        QString code;
        perform([&] {
            const auto budget = budgetContextExtension(*context)->budgetWithId(budgetID);
            code = budget && budget->currency() ? budget->currency()->code() : QString();
        });
        return code;
    }
    // Inserts a budget called "My Budget" in US dollars and returns its id, or an empty string
    // when the insertion gave nothing. The name matters to the refusal test, whose "its own name"
    // row types exactly these words.
    QString newBudget()
    {
        QString id;
        perform([&] {
            const auto budget = budgetContextExtension(*context)->insertNewBudgetWithName(QStringLiteral("My Budget"), usdID, std::nullopt);
            id = budget ? budget->uniqueID() : QString();
        });
        return id;
    }
};

TEST_F(BudgetAssistantGeneralSettingsTests, ANewBudgetChoosesAmongSeveralCurrenciesAndAnExistingOneKeepsItsOwn)
{
    // With GBP the document holds three currencies, USD, EUR and GBP, which is what the size of 3
    // below counts. Having several is also what makes the pop-up appear for the new budget.
    perform([&] { ASSERT_TRUE(context->currencyForCurrencyCode(QStringLiteral("GBP"), true)); });
    const QString made = newBudget();
    ASSERT_FALSE(made.isEmpty());

    const ORVMAssistantSessionPtr fresh = session(made, false);
    const auto chosen = ORVBudgetAssistantPresenter::generalSettings(*fresh);
    // Stops here when the budget was not found, as the fields checked next describe that budget.
    ASSERT_TRUE(chosen.found);
    EXPECT_EQ(chosen.currencies.size(), 3);
    EXPECT_TRUE(chosen.showsCurrencyPopUp());
    EXPECT_EQ(chosen.title, QStringLiteral("Budget Name and Currency"));
    EXPECT_EQ(chosen.infoLabelText, QStringLiteral("Choose a name and currency for your budget."));
    EXPECT_TRUE(chosen.currencyDescription.isEmpty());
    EXPECT_TRUE(chosen.effectiveDateDescription.isEmpty());
    EXPECT_EQ(chosen.selectedCurrencyCode, QStringLiteral("USD"));
    picture(chosen, QStringLiteral("three-currencies"));
    orv::Error error;
    // The settings read above are a snapshot that still says USD. The effect of this write is
    // therefore read from the model through currencyCode and not from chosen.
    ASSERT_TRUE(ORVBudgetAssistantPresenter::writeGeneralSettings(*fresh, QStringLiteral("Home Budget"), QStringLiteral("EUR"), &error));
    EXPECT_EQ(currencyCode(made), QStringLiteral("EUR"));
    // A code the document does not have leaves the currency.
    ASSERT_TRUE(ORVBudgetAssistantPresenter::writeGeneralSettings(*fresh, QStringLiteral("Home Budget"), QStringLiteral("JPY"), &error));
    // Still EUR from the write before. An unknown code neither makes the write fail nor takes the
    // budget back to USD.
    EXPECT_EQ(currencyCode(made), QStringLiteral("EUR"));

    const ORVMAssistantSessionPtr revised = session(householdID, true);
    // The effective date has to be in the session before the settings are read, because the notice
    // about later changes quotes it: March 1, 2026 appears there as 3/1/26. The new budget's
    // session had no date, and its description was empty.
    Data::setEffectiveDate(*revised, march(1));
    const auto fixed = ORVBudgetAssistantPresenter::generalSettings(*revised);
    EXPECT_FALSE(fixed.showsCurrencyPopUp());
    EXPECT_TRUE(fixed.title.isEmpty());
    EXPECT_EQ(fixed.infoLabelText, QStringLiteral("Choose a name for your budget."));
    EXPECT_TRUE(fixed.currencyDescription.startsWith(QStringLiteral("This budget is in ")));
    EXPECT_TRUE(fixed.currencyDescription.endsWith(
        QStringLiteral(". You can change the currency used for calculations by going to View > Go To > Currencies.")));
    // The start and the end of the sentence are compared word for word, but of the currency's name
    // in the middle only "Dollar" is required, so the exact form of the name can vary.
    EXPECT_TRUE(fixed.currencyDescription.contains(QStringLiteral("Dollar"))) << fixed.currencyDescription.toStdString();
    EXPECT_EQ(fixed.effectiveDateDescription,
              QStringLiteral("Any changes you make to your expected income and expenses will affect your "
                             "budget from 3/1/26 forward. Previous budgeted amounts will not be affected."));
    picture(fixed, QStringLiteral("existing"));
    // The same code changed the new budget to EUR a few lines up. Here the write succeeds too, but
    // the existing flag in the session makes it leave the currency alone.
    ASSERT_TRUE(ORVBudgetAssistantPresenter::writeGeneralSettings(*revised, QStringLiteral("Household"), QStringLiteral("EUR"), &error));
    EXPECT_EQ(currencyCode(householdID), QStringLiteral("USD")) << "an existing budget keeps its currency";
}

TEST_F(BudgetAssistantGeneralSettingsTests, TheModelRefusesAnEmptyNameAndAnotherBudgetsNameIgnoringCase)
{
    const QString made = newBudget();
    const ORVMAssistantSessionPtr fresh = session(made, false);
    struct Case {
        const char* name;
        QString typed;
        int code; // 0: taken
    };
    // The order of the rows matters, since an accepted name is written at once. "My Budget" has to
    // come before "Holiday", because after that row it would no longer be the budget's own name.
    // The "envelopes" row differs from the other budget's name in case only.
    const Case cases[] = {
        {"empty", QString(), ORVCAccountingBudgetErrorNameEmpty},
        {"another budget's name in other letters", QStringLiteral("envelopes"), ORVCAccountingBudgetErrorNameInUse},
        {"its own name", QStringLiteral("My Budget"), 0},
        {"a new name", QStringLiteral("Holiday"), 0},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // The refusal is asked for first and the write is tried afterwards with the same name.
        // Both have to agree: a null error goes with a write that returns true, and a refusal goes
        // with a write that returns false and reports the same code.
        const orv::Error refusal = ORVBudgetAssistantPresenter::nameRefusal(*fresh, item.typed);
        EXPECT_EQ(refusal.isNull() ? 0 : int(refusal.code()), item.code);
        // Declared inside the loop, so a description left by an earlier refusal cannot satisfy the
        // check of a later row.
        orv::Error error;
        EXPECT_EQ(ORVBudgetAssistantPresenter::writeGeneralSettings(*fresh, item.typed, QString(), &error), item.code == 0);
        if (item.code != 0) {
            EXPECT_FALSE(error.localizedDescription().isEmpty());
            EXPECT_EQ(int(error.code()), item.code);
        }
    }
    // Only asks for the refusal, to have its text for the picture, and writes nothing. The name
    // checked at the end is therefore still the one from the last row of the table.
    const auto refused = ORVBudgetAssistantPresenter::nameRefusal(*fresh, QStringLiteral("envelopes"));
    picture(ORVBudgetAssistantPresenter::generalSettings(*fresh), QStringLiteral("name-in-use"), refused.localizedDescription(),
            QStringLiteral("envelopes"));
    perform([&] { EXPECT_EQ(budgetContextExtension(*context)->budgetWithId(made)->name(), QStringLiteral("Holiday")); });
}

class BudgetAssistantSourcesTests : public BudgetAssistantRoutingTests {
protected:
    // Reads the include list as the model holds it now. The budget is used without a check for
    // null, so the id passed must belong to a budget in the book. The same holds for the other
    // list helpers here.
    QSet<QString> included(const QString& budgetID)
    {
        QSet<QString> ids;
        perform([&] { ids = budgetContextExtension(*context)->budgetWithId(budgetID)->includedSourceAccountIDs(); });
        return ids;
    }
    QSet<QString> excluded(const QString& budgetID)
    {
        QSet<QString> ids;
        perform([&] { ids = budgetContextExtension(*context)->budgetWithId(budgetID)->excludedSourceAccountIDs(); });
        return ids;
    }
    // Replaces both lists directly on the model. This lets a test set up a budget with an include
    // and an exclude list at once, a state that writeSourceSelection does not produce in these
    // tests, where it fills one list and empties the other.
    void setLists(const QString& budgetID, const QSet<QString>& include, const QSet<QString>& exclude)
    {
        perform([&] {
            const auto budget = budgetContextExtension(*context)->budgetWithId(budgetID);
            budget->setIncludedSourceAccountIDs(include);
            budget->setExcludedSourceAccountIDs(exclude);
        });
    }
    // Keeps the order of the nodes, so the result can be compared with a sorted copy to check the
    // order of the rows. With tickedOnly it leaves out the nodes that are not selected.
    static QStringList titles(const ORVBudgetAssistantPresenter::SourceSelection& selection, bool tickedOnly = false)
    {
        QStringList names;
        for (const auto& node : selection.nodes)
            if (!tickedOnly || node.selected())
                names << node.title;
        return names;
    }
};

TEST_F(BudgetAssistantSourcesTests, TheRowsAndTheChoiceComeFromTheBudgetsLists)
{
    QString hiddenCash, checkingID, savingsID;
    perform([&] {
        const AccountRef cash = account(ORVCAccountClassCash, "Cash Jar", usd);
        const AccountRef old = account(ORVCAccountClassSavings, "Old Savings", usd);
        // Both accounts are hidden, but only Cash Jar ever goes into a list. Together they show
        // that being hidden keeps an account out of the rows unless the budget already includes
        // it.
        ASSERT_TRUE(cash->setHidden(true) && old->setHidden(true));
        // The ids are copied out as strings inside the block, so the table below can use them
        // without touching the accounts again.
        hiddenCash = cash->uniqueID();
        checkingID = checking->uniqueID();
        savingsID = savings->uniqueID();
    });
    const ORVMAssistantSessionPtr made = session(householdID, true);
    struct Case {
        const char* name;
        QSet<QString> include, exclude;
        int type;
        QStringList ticked;
        bool excludeDropped;
    };
    // The selection type is 0 without lists, 1 for an include list and 2 for an exclude list. With
    // both, the include list wins: Checking included and Savings excluded gives type 1 with only
    // Checking ticked.
    const Case cases[] = {
        {"no lists", {}, {}, 0, {}, false},
        {"an included hidden account", {hiddenCash}, {}, 1, {QStringLiteral("Cash Jar")}, false},
        {"an excluded account", {}, {savingsID}, 2, {QStringLiteral("Savings")}, false},
        {"both lists", {checkingID}, {savingsID}, 1, {QStringLiteral("Checking")}, true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Sets both lists for each row, so nothing from the row before remains, neither its lists
        // nor what reading the selection changed in them.
        setLists(householdID, item.include, item.exclude);
        const auto selection = ORVBudgetAssistantPresenter::sourceSelection(*made);
        EXPECT_EQ(selection.selectionType, item.type);
        EXPECT_EQ(titles(selection, true), item.ticked);
        EXPECT_FALSE(titles(selection).contains(QStringLiteral("Old Savings"))) << "a hidden account in no list is not offered";
        // Cash Jar is offered in exactly the one row whose include list names it, and is missing
        // in the other three.
        EXPECT_EQ(titles(selection).contains(QStringLiteral("Cash Jar")), item.include.contains(hiddenCash));
        QStringList sorted = titles(selection);
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(titles(selection), sorted);
        // It was reading the selection that emptied this list, as setLists had put Savings into it
        // just before. A call to sourceSelection can therefore change the budget as well as
        // describe it.
        if (item.excludeDropped) {
            EXPECT_TRUE(excluded(householdID).isEmpty());
        }
    }
}

TEST_F(BudgetAssistantSourcesTests, TickingAnAccountTheBudgetPlansForWarnsAndTheChoiceIsWritten)
{
    QString savingsID;
    perform([&] {
        savingsID = savings->uniqueID();
        orv::Error error;
        // A budget item of 50 a month on Checking, from January 1, 2026, makes Checking an account
        // the budget plans for. That is what sets it apart from Savings, which has no item and
        // gives no warning below.
        ASSERT_TRUE(household->setBudgetItemWithAccountID(checking->uniqueID(), dec("50"), std::nullopt, ORVCAccountingBudgetIntervalMonth,
                                                          day(2026, 1, 1), std::nullopt, &error));
    });
    const ORVMAssistantSessionPtr made = session(householdID, true);
    // Not const, because the test ticks the nodes in place and then hands the same list to the
    // presenter to be written.
    auto selection = ORVBudgetAssistantPresenter::sourceSelection(*made);
    // The lookup below falls back to the first node when a title is missing, so the list must not
    // be empty.
    ASSERT_FALSE(selection.nodes.isEmpty());
    // The return type is spelled out as a reference on purpose. A plain auto would return a copy,
    // and setSelected would then change that copy while the list written later stayed as it was.
    const auto row = [&](const char* title) -> ORVAccountSelectionNode& {
        for (auto& node : selection.nodes)
            if (node.title == QString::fromUtf8(title))
                return node;
        ADD_FAILURE() << title;
        return selection.nodes.first();
    };
    // The warning follows the tick and not the account alone: it appears when Checking is ticked
    // and both the flag and the message are gone once it is unticked.
    row("Checking").setSelected(true);
    EXPECT_TRUE(row("Checking").showAlert());
    EXPECT_EQ(row("Checking").alertMessage(), ORVAccountSelectionNode::warningText());
    row("Savings").setSelected(true);
    EXPECT_FALSE(row("Savings").showAlert());
    row("Checking").setSelected(false);
    EXPECT_FALSE(row("Checking").showAlert());
    EXPECT_TRUE(row("Checking").alertMessage().isEmpty());

    // At this point only Savings is ticked, since Checking was unticked again above. Type 2 puts
    // it into the exclude list and leaves the include list empty.
    ASSERT_TRUE(ORVBudgetAssistantPresenter::writeSourceSelection(*made, 2, selection.nodes));
    EXPECT_EQ(excluded(householdID), QSet<QString>{savingsID});
    EXPECT_TRUE(included(householdID).isEmpty());
    row("Savings").setSelected(false);
    // The switch to type 1 has to clear the exclude list from the write before, even though there
    // is nothing ticked to put into the include list.
    ASSERT_TRUE(ORVBudgetAssistantPresenter::writeSourceSelection(*made, 1, selection.nodes));
    EXPECT_TRUE(included(householdID).isEmpty()) << "type 1 without a tick stores an empty set";
    EXPECT_TRUE(excluded(householdID).isEmpty());

    // The step's table with a warning row, pictured.
    row("Checking").setSelected(true);
    ORVBudgetSourceAccountsView view;
    QList<ORVBudgetSourceAccountsView::Row> rows;
    // The rows are copied from the nodes after Checking was ticked again, so its alert message is
    // filled at this moment. Ticking a node later would not reach the rows already built.
    for (const auto& node : selection.nodes)
        rows.append({node.selected(), node.title, node.accountTypeName, node.missingFromDefaultSet, node.alertMessage()});
    view.setRows(rows);
    // The table is shown for a choice other than the default; with type 0 the picture would not
    // have the warning row in it.
    view.setSelectionType(1);
    view.resize(640, 380);
    apptest::renderWidget(&view, QStringLiteral("Budgets/budget-assistant-sources-warning"));
}

// The categories' tree as the step builds it: the group rows, the ticks of the budget's lists, the
// rules of ticking with and without Alt, and what leaving writes.
class BudgetAssistantCategoriesTests : public BudgetAssistantSourcesTests {
protected:
    using Tree = ORVCategorySelectionTreeModel;
    // Replaces the source of the Alt key for the life of the object. The source is set through a
    // static function and so is shared by all nodes, which is why the destructor puts the empty
    // one back: otherwise later tests would read a pointer to a local variable that is gone.
    struct AlternateKey {
        explicit AlternateKey(const bool* down)
        {
            // The pointer is captured and not its value, so the key is read anew each time it is
            // asked for. A test can flip its flag between two clicks, provided the flag is
            // declared before this object and outlives it.
            ORVBudgetCategoryNode::setAlternateKeySource([down] { return *down; });
        }
        ~AlternateKey() { ORVBudgetCategoryNode::setAlternateKeySource({}); }
    };

    void setDestinations(const QString& budgetID, const QSet<QString>& include, const QSet<QString>& exclude)
    {
        perform([&] {
            const auto budget = budgetContextExtension(*context)->budgetWithId(budgetID);
            budget->setIncludedDestinationAccountIDs(include);
            budget->setExcludedDestinationAccountIDs(exclude);
        });
    }
    // Both lists are read in the same block, so the pair describes one state of the budget.
    std::pair<QSet<QString>, QSet<QString>> destinations(const QString& budgetID)
    {
        std::pair<QSet<QString>, QSet<QString>> lists;
        perform([&] {
            const auto budget = budgetContextExtension(*context)->budgetWithId(budgetID);
            lists = {budget->includedDestinationAccountIDs(), budget->excludedDestinationAccountIDs()};
        });
        return lists;
    }
    QString idOf(const AccountRef& account)
    {
        QString id;
        perform([&] { id = account->uniqueID(); });
        return id;
    }
    // The top-level rows' titles, group rows in brackets.
    static QStringList topRows(const Tree& tree)
    {
        // Without a parent index, rowCount counts the top level only. Sub-categories such as
        // Electricity are left out, and the group rows come out as neighbours of their categories,
        // not as their parents.
        QStringList rows;
        for (int row = 0; row < tree.rowCount(); ++row) {
            const QModelIndex index = tree.index(row, 0);
            const QString title = index.data().toString();
            rows << (index.data(Tree::IsGroupRole).toBool() ? QStringLiteral("[%1]").arg(title) : title);
        }
        return rows;
    }
    // Collects the fully ticked rows in the order of the tree, so callers sort before comparing. A
    // parent shown as partly chosen is not among them.
    static QStringList ticked(const Tree& tree)
    {
        QStringList names;
        for (const ORVBudgetCategoryNode* node : tree.allNodes(true))
            names << node->accountName();
        return names;
    }
    // Finds the first row with this name. When there is none it records a failure and returns
    // null, and the helpers below test for that, so a misspelt name fails the test without
    // crashing it.
    static ORVBudgetCategoryNode* node(const Tree& tree, const char* name)
    {
        for (ORVBudgetCategoryNode* each : tree.allNodes())
            if (each->accountName() == QString::fromUtf8(name))
                return each;
        ADD_FAILURE() << "no row " << name;
        return nullptr;
    }
    // A click on a row's box, as the outline sends it.
    static bool click(Tree& tree, const char* name, Qt::CheckState state)
    {
        ORVBudgetCategoryNode* row = node(tree, name);
        // The change goes through the model's check-state role and not straight to the node, so
        // the tree's own rules apply. The result is false when the row is missing or when the tree
        // refuses the change, as it does for a box under a fully ticked parent.
        return row && tree.setData(tree.indexForNode(row), state, Qt::CheckStateRole);
    }
    static Qt::CheckState box(const Tree& tree, const char* name)
    {
        ORVBudgetCategoryNode* row = node(tree, name);
        return row ? Qt::CheckState(tree.indexForNode(row).data(Qt::CheckStateRole).toInt()) : Qt::Unchecked;
    }
    static bool boxEnabled(const Tree& tree, const char* name)
    {
        ORVBudgetCategoryNode* row = node(tree, name);
        return row && tree.flags(tree.indexForNode(row)).testFlag(Qt::ItemIsEnabled);
    }
};

TEST_F(BudgetAssistantCategoriesTests, TheTreeShowsTheBudgetsListsAndLeavesOutItsSources)
{
    // The ids are fetched before the table is built, since the table needs them as plain strings
    // outside the context's block.
    const QString groceriesID = idOf(groceries), electricityID = idOf(electricity), diningID = idOf(dining), checkingID = idOf(checking);
    const ORVMAssistantSessionPtr made = session(householdID, true);
    struct Case {
        const char* name;
        QSet<QString> sources, include, exclude;
        int type;
        QStringList ticked;
        bool accountsGroup;
    };
    // An empty source list means that every account is a source, which leaves no account to plan
    // for and so no Accounts group. Only the second row, with Checking as the single source, has
    // the group, and Savings is then listed in it.
    const Case cases[] = {
        {"no lists: every account is a source", {}, {}, {}, 0, {}, false},
        {"only Checking is a source", {checkingID}, {}, {}, 0, {}, true},
        {"an include list", {}, {groceriesID, electricityID}, {}, 1, {QStringLiteral("Electricity"), QStringLiteral("Groceries")}, false},
        {"an exclude list", {}, {}, {diningID}, 2, {QStringLiteral("Dining")}, false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        setLists(householdID, item.sources, {});
        setDestinations(householdID, item.include, item.exclude);
        Tree tree;
        // The call does two things: it fills the empty tree and returns the type of choice the
        // budget's lists stand for.
        EXPECT_EQ(ORVBudgetAssistantPresenter::fillDestinationTree(*made, tree), item.type);
        const QStringList rows = topRows(tree);
        // Guards the access to the first row and the positions compared below.
        ASSERT_GE(rows.size(), 2);
        EXPECT_EQ(rows.first(), QStringLiteral("[Expense Categories]"));
        EXPECT_TRUE(rows.contains(QStringLiteral("[Income Categories]")));
        // The list is flat, so the positions alone tell which group a category belongs to. Home
        // stands before the Income Categories row and Salary after it.
        EXPECT_LT(rows.indexOf(QStringLiteral("Home")), rows.indexOf(QStringLiteral("[Income Categories]")));
        EXPECT_GT(rows.indexOf(QStringLiteral("Salary")), rows.indexOf(QStringLiteral("[Income Categories]")));
        EXPECT_FALSE(rows.contains(QStringLiteral("Electricity"))) << "a sub-category hangs below its parent";
        EXPECT_EQ(rows.contains(QStringLiteral("[Accounts]")), item.accountsGroup);
        EXPECT_FALSE(rows.contains(QStringLiteral("Checking"))) << "a source is not something the budget plans";
        EXPECT_EQ(rows.contains(QStringLiteral("Savings")), item.accountsGroup);
        QStringList names = ticked(tree);
        names.sort();
        EXPECT_EQ(names, item.ticked);
        // A restored sub-category shows its parent as partly chosen without ticking the parent.
        EXPECT_EQ(box(tree, "Home"), item.include.contains(electricityID) ? Qt::PartiallyChecked : Qt::Unchecked);
    }
}

TEST_F(BudgetAssistantCategoriesTests, TickingFollowsTheTreesRulesAndOnlyFullyTickedRowsAreWritten)
{
    // The flag comes before the guard that points to it, so it is destroyed after the guard has
    // reset the key source.
    bool altDown = false;
    const AlternateKey alternate(&altDown);
    const ORVMAssistantSessionPtr made = session(householdID, true);
    Tree tree;
    ASSERT_EQ(ORVBudgetAssistantPresenter::fillDestinationTree(*made, tree), 0);

    // Alt up: the subtree follows and the sub-category's box is off.
    ASSERT_TRUE(click(tree, "Home", Qt::Checked));
    EXPECT_EQ(box(tree, "Electricity"), Qt::Checked);
    EXPECT_FALSE(boxEnabled(tree, "Electricity"));
    EXPECT_FALSE(click(tree, "Electricity", Qt::Unchecked)) << "a box under a fully ticked parent does not change";
    // Unticking the parent with Alt up clears the whole subtree and gives the sub-category its box
    // back, which returns the tree to its starting state for the next steps.
    ASSERT_TRUE(click(tree, "Home", Qt::Unchecked));
    EXPECT_EQ(box(tree, "Electricity"), Qt::Unchecked);
    EXPECT_TRUE(boxEnabled(tree, "Electricity"));

    // A sub-category alone turns its parent mixed, and clear again.
    ASSERT_TRUE(click(tree, "Electricity", Qt::Checked));
    EXPECT_EQ(box(tree, "Home"), Qt::PartiallyChecked);
    ASSERT_TRUE(click(tree, "Electricity", Qt::Unchecked));
    EXPECT_EQ(box(tree, "Home"), Qt::Unchecked);

    // Alt down: the parent alone.
    altDown = true;
    ASSERT_TRUE(click(tree, "Home", Qt::Checked));
    EXPECT_EQ(box(tree, "Electricity"), Qt::Unchecked);
    altDown = false;
    // Two clicks with Alt up bring the tree into a known state: the first clears the parent that
    // was ticked alone, the second ticks it together with Electricity. The untick with Alt down
    // then has a ticked sub-category to leave behind.
    ASSERT_TRUE(click(tree, "Home", Qt::Unchecked));
    ASSERT_TRUE(click(tree, "Home", Qt::Checked));
    altDown = true;
    ASSERT_TRUE(click(tree, "Home", Qt::Unchecked));
    EXPECT_EQ(box(tree, "Home"), Qt::PartiallyChecked) << "unticked above a ticked sub-category";
    EXPECT_EQ(box(tree, "Electricity"), Qt::Checked);
    altDown = false;

    // Leaving: a mixed parent is not written, a ticked sub-category counts by itself.
    ASSERT_TRUE(click(tree, "Groceries", Qt::Checked));
    // At this point Home is mixed while Electricity and Groceries are ticked. The set leaves Home
    // out, so writing a mixed parent by mistake would make the comparisons below fail.
    const QSet<QString> chosen{idOf(electricity), idOf(groceries)};
    struct Case {
        const char* name;
        int type;
        QSet<QString> include, exclude;
    };
    // The same ticks are written under three types. The default comes last, when the exclude list
    // still holds two ids, so the empty result shows that type 0 clears the lists and does not
    // just leave them as they were.
    const Case cases[] = {
        {"only the ticked rows", 1, chosen, {}},
        {"all but the ticked rows", 2, {}, chosen},
        {"the default categories", 0, {}, {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        ASSERT_TRUE(ORVBudgetAssistantPresenter::writeDestinationSelection(*made, item.type, tree));
        const auto [include, exclude] = destinations(householdID);
        EXPECT_EQ(include, item.include);
        EXPECT_EQ(exclude, item.exclude);
    }
}

TEST_F(BudgetAssistantCategoriesTests, TheOutlineHidesForTheDefaultCategoriesAndKeepsItsRowHeights)
{
    // Fuel gives Car a sub-category whose box can be switched off. It has to exist before the tree
    // is filled below.
    perform([&] { (void)account(ORVCAccountClassExpenseCategory, "Fuel", nullptr, car); });
    const ORVMAssistantSessionPtr made = session(householdID, true);
    ORVBudgetCategoriesView view;
    Tree tree;
    const int type = ORVBudgetAssistantPresenter::fillDestinationTree(*made, tree);
    view.setTree(&tree);
    view.setSelectionType(type);
    view.resize(620, 420);
    apptest::renderWidget(&view, QStringLiteral("Budgets/budget-assistant-categories-default"));
    EXPECT_TRUE(view.outline()->isHidden()) << "no destination list: the default categories";
    EXPECT_TRUE(view.choice(0)->isChecked());

    // A fully ticked parent with its boxes off, and a mixed one above its ticked sub-category.
    bool altDown = false;
    const AlternateKey alternate(&altDown);
    ASSERT_TRUE(click(tree, "Car", Qt::Checked));
    ASSERT_TRUE(click(tree, "Electricity", Qt::Checked));
    ASSERT_TRUE(click(tree, "Dining", Qt::Checked));
    // Clicking the choice, and not calling setSelectionType, checks that the view itself switches
    // to type 1 and brings the outline back. The ticks were made while it was hidden and have to
    // show now.
    view.choice(1)->click();
    EXPECT_EQ(view.selectionType(), 1);
    EXPECT_FALSE(view.outline()->isHidden());
    apptest::renderWidget(&view, QStringLiteral("Budgets/budget-assistant-categories-mixed"));
    EXPECT_EQ(box(tree, "Home"), Qt::PartiallyChecked);
    EXPECT_FALSE(boxEnabled(tree, "Fuel"));
    const QModelIndex group = tree.index(0, 0);
    ASSERT_TRUE(group.data(Tree::IsGroupRole).toBool());
    // A visual rectangle has a height only for a row that is laid out, so the heights are measured
    // after the outline was shown and rendered. For Electricity the check also needs Home to be
    // expanded, as a row under a collapsed parent has an empty rectangle.
    EXPECT_EQ(view.outline()->visualRect(group).height(), ORVBudgetCategoriesView::separatorRowHeight);
    EXPECT_EQ(view.outline()->visualRect(tree.indexForNode(node(tree, "Home"))).height(), ORVBudgetCategoriesView::nodeRowHeight);
    EXPECT_EQ(view.outline()->visualRect(tree.indexForNode(node(tree, "Electricity"))).height(), ORVBudgetCategoriesView::nodeRowHeight);
    // The tree was declared after the view and is destroyed before it, so it is taken out of the
    // view first.
    view.setTree(nullptr);
}

// The real assistant on a new document's window, through the window's New Budget command.
class BudgetAssistantWindowTests : public ::testing::Test {
protected:
    // Builds a document with two accounts and two expense categories, and gives the window a way
    // to make assistant sessions. The order matters: the document comes before its window, and
    // both before a test sends the command.
    void SetUp() override
    {
        orv::Error error;
        document = shell.controller().openNewDocumentWithConfiguration(nullptr, true, &error);
        ASSERT_TRUE(document) << error.debugDescription().toStdString();
        window = apptest::AppHarness::mainWindowController(document);
        ASSERT_TRUE(window);
        const auto main = document->accountingEngine()->mainQueueContext();
        main->performBlockAndWait([&] {
            const auto usd = main->currencyForCurrencyCode(QStringLiteral("USD"), true);
            const auto checking = main->insertNewPrimaryAccountOfClass(1001, QStringLiteral("Checking"), usd, true, {}, &error);
            const auto savings = main->insertNewPrimaryAccountOfClass(1002, QStringLiteral("Savings"), usd, true, {}, &error);
            const auto groceries = main->insertNewCategoryWithName(QStringLiteral("Groceries"), true, nullptr, true, {}, &error);
            const auto dining = main->insertNewCategoryWithName(QStringLiteral("Dining"), true, nullptr, true, {}, &error);
            ASSERT_TRUE(checking && savings && groceries && dining) << error.debugDescription().toStdString();
            // The ids are kept as members because the tests compare them with what another context
            // reads from the document later.
            checkingID = checking->uniqueID();
            groceriesID = groceries->uniqueID();
            diningID = dining->uniqueID();
            // A boundary of April 6 differs from the plain calendar year, so a finished budget
            // that carries month 4 and day 6 must have taken them from here.
            ORVAccountingContextUIState::setFiscalBoundary(*main, ORVCAccountingFiscalBoundary(4, 6));
        });
        ASSERT_TRUE(main->commitChanges(&error)) << error.debugDescription().toStdString();
        // The application's factory, as the program's window asks it.
        window->setAssistantSessionMaker([this](const ORVDocumentWindowController::AssistantRequest& request) {
            // The arguments are looked up by name. One that is missing gives an invalid variant,
            // which turns into an empty id, false or a default date, so a request that names no
            // existing budget is taken as one for a new budget.
            const QVariantMap& arguments = request.arguments;
            return ORVAssistantSessionFactory(shell.environment)
                .sessionForBudgetConfiguration(
                    arguments.value(QStringLiteral("budgetID")).toString(), arguments.value(QStringLiteral("exists")).toBool(),
                    arguments.value(QStringLiteral("effectiveDate")).value<orv::Date>(), request.context, request.queue);
        });
    }
    void TearDown() override
    {
        for (ORVDocument* open : shell.controller().documents())
            for (ORVDocumentWindowController* controller : open->windowControllers())
                controller->closeWindowAgreed();
        // Objects waiting for deleteLater are not reliably deleted by ordinary event processing
        // outside a running event loop. Sending these events here deletes them before the next
        // test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Asks first whether the command is enabled and only then sends it, so a failure tells a
    // command that is off from one that nobody handled. The assistant is then found as a child of
    // the window, which is why an earlier one must be gone before this is called again.
    bool start()
    {
        if (!apptest::AppHarness::validate(document, ORVShellActions::createNewBudget)) {
            ADD_FAILURE() << "New Budget is off; display currency \"" << document->displayCurrencyID().toStdString() << "\"";
            return false;
        }
        if (!apptest::AppHarness::send(document, ORVShellActions::createNewBudget)) {
            ADD_FAILURE() << "nobody took New Budget";
            return false;
        }
        assistant = window->findChild<ORVMAssistantWindowController*>();
        if (assistant)
            assistant->window()->resize(620, 460);
        return assistant != nullptr;
    }
    // Answers a placeholder when there is no assistant, so waiting for a title after it has closed
    // fails with a readable text and follows no null pointer.
    QString title() const { return assistant ? assistant->screenTitle() : QStringLiteral("<no assistant>"); }
    bool waitForTitle(const QString& wanted)
    {
        return apptest::processEventsUntil([&] { return title() == wanted; });
    }
    // Presses the button with exactly this text on the current screen, but only if it is enabled
    // and visible, as a person could. It returns false when there is none. The next screen comes
    // through events, so callers wait for its title afterwards.
    bool click(const QString& text)
    {
        ORVMAssistantScreen* screen = assistant ? assistant->currentScreen() : nullptr;
        for (QPushButton* button : screen ? screen->buttons() : QList<QPushButton*>())
            if (button->text() == text && button->isEnabled() && button->isVisible()) {
                button->click();
                return true;
            }
        return false;
    }
    bool waitForEnd()
    {
        // The end is seen through the guarded pointer, which turns null when the controller is
        // deleted. The deletion is a deferred one, so each round delivers those events before it
        // looks.
        return apptest::processEventsUntil([this] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return assistant.isNull();
        });
    }
    void render(const QString& name)
    {
        if (assistant)
            apptest::renderWidget(assistant->window(), QStringLiteral("Budgets/budget-assistant-") + name);
    }
    // The budgets' names as the document's store holds them.
    QStringList storedBudgets()
    {
        // A new context for each call, so the names come from what has been stored by now and not
        // from objects that another context still holds.
        const auto reader = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        QStringList names;
        reader->performBlockAndWait([&] {
            for (const auto& budget : budgetContextExtension(*reader)->orderedBudgets())
                names << budget->name();
        });
        return names;
    }

    // What the window's content shows now.
    QString shownItemIdentifier() const
    {
        // Gives an empty identifier when the window's content is of another kind or not there yet,
        // so it can be polled while the window is still changing.
        const auto* main = qobject_cast<ORVDocumentMainViewController*>(window->documentViewController());
        return main && main->contentViewController() ? main->contentViewController()->selectedDisplayableItem().identifier() : QString();
    }

    apptest::AppHarness shell;
    QString checkingID, groceriesID, diningID, budgetID;
    ORVDocument* document = nullptr;
    ORVDocumentMainWindowController* window = nullptr;
    // A guarded pointer, because the assistant deletes itself while a test still holds on to it.
    // The helpers above test it before use, and waitForEnd depends on it turning null.
    QPointer<ORVMAssistantWindowController> assistant;
};

TEST_F(BudgetAssistantWindowTests, FinishingStoresTheBudgetAndCancellingOnTheIntroductionLeavesNone)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForTitle(QStringLiteral("Create a Budget")));
    render(QStringLiteral("intro"));
    assistant->attemptCancel(nullptr);
    EXPECT_TRUE(shell.presenter->alerts.isEmpty()) << "nothing asked on the introduction";
    // The first assistant has to be gone before the second start, since start() looks for a child
    // of the window by its type and could find the old one.
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(storedBudgets().isEmpty());

    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForTitle(QStringLiteral("Create a Budget")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    // One currency: no pop-up, the screen's own title.
    ASSERT_TRUE(waitForTitle(QStringLiteral("Budget Name")));
    auto* step = qobject_cast<ORVBudgetGeneralSettingsStep*>(assistant->currentAssistantStep());
    ASSERT_TRUE(step && step->settingsView());
    ORVBudgetGeneralSettingsView* view = step->settingsView();
    EXPECT_EQ(view->instructionLabel()->text(), QStringLiteral("Choose a name for your budget."));
    EXPECT_TRUE(view->currencyPopUp()->isHidden());
    EXPECT_TRUE(view->currencyNoticeLabel()->isHidden());
    EXPECT_EQ(view->name(), QStringLiteral("My Budget"));
    render(QStringLiteral("general-one-currency"));
    // An empty name keeps the step with the reason under the field.
    view->nameField()->clear();
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    // The title stays the same when the name is refused, so the test waits for the label under the
    // field and then checks that the step has not moved on.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !view->nameRefusalLabel()->isHidden(); }));
    EXPECT_EQ(title(), QStringLiteral("Budget Name"));
    EXPECT_FALSE(view->nameRefusalLabel()->isHidden());
    EXPECT_EQ(view->nameRefusalLabel()->text(), QStringLiteral("A budget needs a name."));
    // The field is empty after the clear above, so typing gives exactly "Home Budget". This is the
    // name the stored budget is expected to have at the end.
    QTest::keyClicks(view->nameField(), QStringLiteral("Home Budget"));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose Your Accounts")));
    auto* sources = qobject_cast<ORVBudgetSourceAccountSelectionStep*>(assistant->currentAssistantStep());
    ASSERT_TRUE(sources && sources->sourceView());
    EXPECT_EQ(sources->selectionType(), 0);
    EXPECT_TRUE(sources->sourceView()->table()->isHidden());
    render(QStringLiteral("sources-default"));
    // Only Checking.
    sources->sourceView()->choice(1)->click();
    EXPECT_EQ(sources->selectionType(), 1);
    const auto& rows = sources->accountSelectionNodes();
    const auto checkingRow =
        std::find_if(rows.begin(), rows.end(), [](const auto& node) { return node.title == QStringLiteral("Checking"); });
    // Without the row the distance computed below would point past the end of the table.
    ASSERT_NE(checkingRow, rows.end());
    // The table's rows follow the order of the nodes, so the distance from the start of the list
    // is also the row number. Column 0 holds the box.
    sources->sourceView()->table()->item(int(checkingRow - rows.begin()), 0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose Your Categories")));
    // Only Groceries and Dining.
    auto* categories = qobject_cast<ORVBudgetDestinationAccountSelectionStep*>(assistant->currentAssistantStep());
    ASSERT_TRUE(categories && categories->categoriesView() && categories->categorySelectionTree());
    EXPECT_EQ(categories->selectionType(), 0);
    EXPECT_TRUE(categories->categoriesView()->outline()->isHidden());
    categories->categoriesView()->choice(1)->click();
    EXPECT_EQ(categories->selectionType(), 1);
    ORVCategorySelectionTreeModel* tree = categories->categorySelectionTree();
    for (const QString& name : {QStringLiteral("Groceries"), QStringLiteral("Dining")}) {
        // The list is kept in a local variable because the iterator found in it is used until the
        // end of the loop's body.
        const auto nodes = tree->allNodes();
        const auto row = std::find_if(nodes.begin(), nodes.end(), [&](const auto* node) { return node->accountName() == name; });
        ASSERT_NE(row, nodes.end()) << name.toStdString();
        // The outline's own way: the current row's box and the space bar.
        QTreeView* outline = categories->categoriesView()->outline();
        // The space bar acts on the current row of the view that receives the key, so the focus
        // and the current index are set first. The tick is then made by the outline and not by the
        // test calling the model.
        outline->setFocus();
        outline->setCurrentIndex(tree->indexForNode(*row));
        QTest::keyClick(outline, Qt::Key_Space);
        EXPECT_EQ((*row)->selected(), 1) << name.toStdString();
    }
    render(QStringLiteral("categories"));
    // Back writes the choice too, so coming on again shows the same ticks.
    assistant->attemptBack(nullptr);
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose Your Accounts")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose Your Categories")));
    // The step is fetched again after going back and forth, and the pointers taken before are not
    // used any more. What it shows now must come from the choice written on the way back.
    categories = qobject_cast<ORVBudgetDestinationAccountSelectionStep*>(assistant->currentAssistantStep());
    ASSERT_TRUE(categories && categories->categorySelectionTree());
    EXPECT_EQ(categories->selectionType(), 1);
    QStringList ticked;
    for (const auto* node : categories->categorySelectionTree()->allNodes(true))
        ticked << node->accountName();
    ticked.sort();
    EXPECT_EQ(ticked, (QStringList{QStringLiteral("Dining"), QStringLiteral("Groceries")}));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    // Nothing expected yet on either side: each opens its choices, and Back shows its empty list.
    ASSERT_TRUE(waitForTitle(QStringLiteral("Add Income")));
    assistant->attemptBack(nullptr);
    ASSERT_TRUE(waitForTitle(QStringLiteral("Your Income")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Add a Bill or Expense")));
    assistant->attemptBack(nullptr);
    ASSERT_TRUE(waitForTitle(QStringLiteral("Your Bills and Expenses")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    // Envelopes are offered; Done keeps the budget without them.
    ASSERT_TRUE(waitForTitle(QStringLiteral("Envelopes")));
    render(QStringLiteral("envelopes-intro"));
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(shell.presenter->errors.isEmpty());
    EXPECT_EQ(storedBudgets(), QStringList{QStringLiteral("Home Budget")});

    // What the document holds, and the sidebar shows the budget.
    const auto reader = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    reader->performBlockAndWait([&] {
        const auto budgets = budgetContextExtension(*reader)->orderedBudgets();
        ASSERT_EQ(budgets.size(), 1);
        const auto& budget = budgets.first();
        EXPECT_EQ(budget->includedSourceAccountIDs(), QSet<QString>{checkingID});
        EXPECT_TRUE(budget->excludedSourceAccountIDs().isEmpty());
        EXPECT_EQ(budget->includedDestinationAccountIDs(), (QSet<QString>{groceriesID, diningID}));
        EXPECT_TRUE(budget->excludedDestinationAccountIDs().isEmpty());
        // The boundary is the one stored in SetUp. It is checked for a value first, as the lines
        // below read through it.
        ASSERT_TRUE(budget->fiscalBoundary().has_value());
        EXPECT_EQ(budget->fiscalBoundary()->month(), 4u);
        EXPECT_EQ(budget->fiscalBoundary()->day(), 6u);
        const auto usd = reader->currencyForCurrencyCode(QStringLiteral("USD"), false);
        ASSERT_TRUE(usd && budget->currency());
        EXPECT_EQ(budget->currency()->uniqueId(), usd->uniqueId());
        budgetID = budget->uniqueID();
    });
    // The id was filled by the block above and has to be set before this wait, because an empty
    // string is contained in every identifier and the wait would end at once.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return shownItemIdentifier().contains(budgetID); }))
        << shownItemIdentifier().toStdString();
}

TEST_F(BudgetAssistantWindowTests, CancellingAfterTheIntroductionAsksFirst)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForTitle(QStringLiteral("Create a Budget")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Budget Name")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Choose Your Accounts")));
    // The answer is laid down before the cancel, because the alert is asked and answered while
    // attemptCancel runs: the next line already finds it in the list. The second button stands for
    // going on, the first for discarding.
    shell.presenter->alertAnswers = {NSAlertSecondButtonReturn};
    assistant->attemptCancel(nullptr);
    EXPECT_EQ(shell.presenter->alerts, QStringList{QStringLiteral("Are you sure you want to close the budget assistant?")});
    // Lets anything the cancel may have posted take effect first. Otherwise the assistant could
    // still be there merely because its closing had not been processed.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    ASSERT_TRUE(assistant) << "I'm Not Done keeps the assistant";
    EXPECT_EQ(title(), QStringLiteral("Choose Your Accounts"));
    shell.presenter->alertAnswers = {NSAlertFirstButtonReturn};
    assistant->attemptCancel(nullptr);
    ASSERT_TRUE(waitForEnd()) << "Discard Changes closes it";
    EXPECT_TRUE(storedBudgets().isEmpty()) << "the discarded budget is not kept";
}

// The whole road through the window's Add Budget: a salary, a bill and an unscheduled expense set
// up in the assistant's detail assistants, then the budget kept in the document and shown.
class BudgetAssistantRoadTests : public BudgetAssistantWindowTests {
protected:
    // The base set-up runs first, as it opens the document used here. It stored the April 6
    // boundary, which is replaced below for these tests only.
    void SetUp() override
    {
        BudgetAssistantWindowTests::SetUp();
        const auto main = document->accountingEngine()->mainQueueContext();
        orv::Error error;
        main->performBlockAndWait([&] {
            // The calendar's own months, so the assistant's month is the current one.
            ORVAccountingContextUIState::setFiscalBoundary(*main, ORVCAccountingFiscalBoundary());
            // The second argument separates the two: false makes Salary an income category, true
            // makes Rent an expense, like Groceries and Dining in the base set-up.
            const auto salary = main->insertNewCategoryWithName(QStringLiteral("Salary"), false, nullptr, true, {}, &error);
            const auto rent = main->insertNewCategoryWithName(QStringLiteral("Rent"), true, nullptr, true, {}, &error);
            ASSERT_TRUE(salary && rent) << error.debugDescription().toStdString();
        });
        ASSERT_TRUE(main->commitChanges(&error)) << error.debugDescription().toStdString();
    }
    template <typename Step>
    Step* waitForStep()
    {
        // Polls until the current step has the wanted type and returns null if that does not
        // happen in time. The income list and the expense list share a step type, so the tests
        // wait for the screen's title first and only then ask for the step.
        Step* found = nullptr;
        apptest::processEventsUntil([&] { return (found = assistant ? qobject_cast<Step*>(assistant->currentAssistantStep()) : nullptr); });
        return found;
    }
    // The scheduled-transaction assistant's screen filled as a person fills it, then its Done.
    void fillScheduled(const QString& payee, const QString& amount, const QString& category, const QDate& first)
    {
        auto* detail = waitForStep<ORVBudgetScheduledTemplateDetailStep>();
        ASSERT_TRUE(detail && detail->detailView());
        ORVScheduledTemplateDetailView* view = detail->detailView();
        view->payeeField()->setText(payee);
        view->amountField()->setText(amount);
        view->categoryField()->clear();
        // The category is typed key by key, because setText does not send the signals of an edit
        // by the user, which completion depends on. Typing does not end the edit either, so
        // editingFinished is sent by hand; normally it comes with Return or when the focus leaves.
        QTest::keyClicks(view->categoryField(), category);
        emit view->categoryField()->editingFinished();
        view->dateField()->setDate(first);
        // The pattern is not set by the test: the screen is expected to offer monthly by itself,
        // and the month's totals checked later rely on it.
        EXPECT_EQ(view->shownRepeatPattern(), int(ORVScheduleSetPresenter::Monthly));
        QPushButton* done = nullptr;
        // The button is found by how its text begins, since the words after "Done" can differ from
        // screen to screen.
        for (QPushButton* button : assistant->currentScreen()->buttons())
            if (button->text().startsWith(QStringLiteral("Done")) && button->isVisible())
                done = button;
        ASSERT_TRUE(done);
        done->click();
    }
    QString month(const orv::Date& date) const
    {
        // The day is taken in UTC. Midnight UTC on March 1 read in local time west of Greenwich
        // would still be February 28 and give the wrong month. The locale is fixed to US English,
        // so the text does not follow the machine's settings.
        return QLocale(QLocale::English, QLocale::UnitedStates).toString(date.toQDateTime().toUTC().date(), QStringLiteral("MMMM yyyy"));
    }
};

TEST_F(BudgetAssistantRoadTests, SalaryRentAndGroceriesSetUpInTheAssistantAreKeptInTheDocumentAndShownOnTheBudgetPage)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForTitle(QStringLiteral("Create a Budget")));
    // Each round presses Continue and waits for the screen named in the list, so the choices on
    // these screens stay as offered: the default name, accounts and categories.
    for (const char* next : {"Budget Name", "Choose Your Accounts", "Choose Your Categories", "Add Income"}) {
        ASSERT_TRUE(click(QStringLiteral("Continue"))) << next;
        ASSERT_TRUE(waitForTitle(QString::fromLatin1(next))) << "on " << title().toStdString();
    }
    // The expected dates and month names are worked out from the date the assistant itself chose,
    // so the test does not depend on the day it runs.
    const auto effective = Data::effectiveDate(*assistant->rootSession());
    ASSERT_TRUE(effective);
    const QDate first = effective->toQDateTime().toUTC().date();

    // Salary: 3,000 a month from the 25th, then back on the income list with its month's figure.
    auto* income = waitForStep<ORVBudgetIncomeOptionsStep>();
    ASSERT_TRUE(income && income->salaryButtonView());
    income->salaryButtonView()->click();
    fillScheduled(QStringLiteral("Employer"), QStringLiteral("3000"), QStringLiteral("Salary"), first.addDays(24));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Your Income")));
    auto* incomeList = waitForStep<ORVBudgetBudgetedItemsStep>();
    ASSERT_TRUE(incomeList);
    // A monthly payment starting on the 25th, 24 days after the first, falls once in the month,
    // whatever its length. The total is therefore one salary, 3,000.
    EXPECT_EQ(incomeList->totalDescription(), QStringLiteral("Expected for %1: $3,000.00").arg(month(*effective)));
    EXPECT_TRUE(shell.presenter->errors.isEmpty()) << shell.presenter->errors.join(QLatin1Char('\n')).toStdString();
    render(QStringLiteral("road-income"));

    // The expense side opens its choices; a bill of 1,200 from the first, then 400 a month of groceries.
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Add a Bill or Expense")));
    auto* expenses = waitForStep<ORVBudgetExpenseOptionsStep>();
    ASSERT_TRUE(expenses && expenses->billButtonView());
    expenses->billButtonView()->click();
    fillScheduled(QStringLiteral("Landlord"), QStringLiteral("1200"), QStringLiteral("Rent"), first);
    ASSERT_TRUE(waitForTitle(QStringLiteral("Your Bills and Expenses")));
    auto* expenseList = waitForStep<ORVBudgetBudgetedItemsStep>();
    ASSERT_TRUE(expenseList && expenseList->itemsView());
    // Adding from the list opens the choices once more, and the step is fetched anew below. This
    // time the expense button is pressed, not the bill, which leads to the unscheduled form.
    expenseList->itemsView()->addButton()->click();
    ASSERT_TRUE(waitForTitle(QStringLiteral("Add a Bill or Expense")));
    expenses = waitForStep<ORVBudgetExpenseOptionsStep>();
    ASSERT_TRUE(expenses && expenses->expenseButtonView());
    expenses->expenseButtonView()->click();
    ASSERT_TRUE(waitForTitle(QStringLiteral("Unscheduled Expense")));
    auto* unscheduled = waitForStep<ORVBudgetUnscheduledDetailStep>();
    ASSERT_TRUE(unscheduled && unscheduled->detailView());
    QTest::keyClicks(unscheduled->detailView()->categoryTextField(), QStringLiteral("Groceries"));
    emit unscheduled->detailView()->categoryTextField()->editingFinished();
    QTest::keyClicks(unscheduled->detailView()->amountField(), QStringLiteral("400"));
    // The frequency is left as the form offers it. Being monthly, the 400 counts in full in the
    // month's total.
    EXPECT_EQ(unscheduled->frequency(), ORVBudgetUnscheduledDetail::monthly);
    ASSERT_TRUE(click(QStringLiteral("Done With This Expense")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Your Bills and Expenses")));
    expenseList = waitForStep<ORVBudgetBudgetedItemsStep>();
    ASSERT_TRUE(expenseList);
    // The bill and the unscheduled expense add up: 1,200 + 400 = 1,600. The salary belongs to the
    // income list and is not counted here.
    EXPECT_EQ(expenseList->totalDescription(), QStringLiteral("Expected for %1: $1,600.00").arg(month(*effective)));
    render(QStringLiteral("road-expenses"));

    // Done on the envelope introduction finishes the assistant into the document.
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Envelopes")));
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(shell.presenter->errors.isEmpty()) << shell.presenter->errors.join(QLatin1Char('\n')).toStdString();
    // The steps show their failures as alerts of the assistant: none on the way.
    EXPECT_TRUE(shell.presenter->alerts.isEmpty()) << shell.presenter->alerts.join(QLatin1Char('\n')).toStdString();
    // The name field was left alone on this road, so the budget keeps the name it was offered
    // with.
    EXPECT_EQ(storedBudgets(), QStringList{QStringLiteral("My Budget")});

    const auto reader = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    reader->performBlockAndWait([&] {
        const auto budgets = budgetContextExtension(*reader)->orderedBudgets();
        ASSERT_EQ(budgets.size(), 1);
        budgetID = budgets.first()->uniqueID();
        const auto groceries = budgets.first()->budgetItemWithAccount(groceriesID, *effective, false);
        ASSERT_TRUE(groceries && groceries->amount());
        // The item holds -400, and negating it gives the 400 that was typed.
        EXPECT_EQ(groceries->amount()->negated().toString(), QStringLiteral("400")) << "stored in the expense sign";
        QStringList scheduled;
        // Each schedule is followed from its first selector to the transaction template and on to
        // the first line, and turned into one line of text. Missing parts become "?", so a gap
        // shows up in the comparison and is not followed as a null pointer.
        for (const auto& recurring : templateContextExtension(*reader)->orderedRecurringTransactions()) {
            const auto selectors = recurring->scheduledTemplateSelectors();
            const auto made = selectors.isEmpty() ? nullptr : selectors.first()->transactionTemplate();
            const auto lines = made ? made->orderedLineItems() : decltype(made->orderedLineItems())();
            scheduled << QStringLiteral("%1 %2 %3 from %4")
                             .arg(made ? made->title() : QStringLiteral("?"),
                                  lines.isEmpty() || !lines.first()->transactionAmount() ? QStringLiteral("?")
                                                                                         : lines.first()->transactionAmount()->toString(),
                                  lines.isEmpty() || !lines.first()->account() ? QStringLiteral("?") : lines.first()->account()->name(),
                                  dayText(selectors.isEmpty() ? std::nullopt : selectors.first()->effectiveDateStart()));
        }
        scheduled.sort();
        // The category lines have the opposite sign of the budget item: -3000 for the income, 1200
        // for the expense. Both start on the budget's effective date, the salary too, although its
        // first payment was entered for the 25th. Sorting makes the order of the schedules
        // irrelevant.
        EXPECT_EQ(scheduled,
                  (QStringList{QStringLiteral("Employer -3000 Salary from %1").arg(dayText(*effective)),
                               QStringLiteral("Landlord 1200 Rent from %1").arg(dayText(*effective))}));
    });

    // The window shows the new budget's page with the three.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shownItemIdentifier().contains(budgetID); }))
        << shownItemIdentifier().toStdString();
    // Looked up only after the window has switched to the budget, since the page belongs to the
    // content shown.
    auto* shownPage = window->findChild<ORVBudgetSummaryViewController*>();
    ASSERT_TRUE(shownPage);
    // Reads the page's rows anew on each call, so it can be polled while the results are still
    // being filled in.
    const auto listed = [&] {
        QStringList names;
        for (const auto& row : shownPage->page().results().allRows)
            names << row->name;
        names.sort();
        return names;
    };
    // Asks only that the three names are present, so further rows do not make the test fail.
    EXPECT_TRUE(apptest::processEventsUntil([&] {
        const QStringList names = listed();
        return names.contains(QStringLiteral("Rent")) && names.contains(QStringLiteral("Groceries"))
            && names.contains(QStringLiteral("Salary"));
    })) << listed().join(QStringLiteral(", ")).toStdString();
}

// The built program on a package of its own with the review switch's window command: the
// assistant's introduction over the window.
TEST(BudgetAssistantProgramTests, TheNewBudgetCommandShowsTheIntroductionOverTheWindow)
{
    // The folder is deleted with this object, so it has to stay in scope until the program has run
    // and its snapshot has been kept.
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(
        folder.path(), QStringLiteral("Budget Setup.tallora"),
        [](ORVCAccountingContext& context, orv::Error* failure) {
            const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
            // Reports success as a flag: a null account means the package could not be filled,
            // with the reason in the error passed in.
            return context.insertNewPrimaryAccountOfClass(1001, QStringLiteral("Checking"), usd, true, {}, failure) != nullptr;
        },
        &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    // The program is started as a child of this process and takes over its environment, so the
    // variable has to be set before the run.
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVShellActions::createNewBudget.toUtf8());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-new-budget"), {package.toLocalFile()});
    // Removed before the first check on the run, because a failing ASSERT leaves the test at once
    // and the variable would stay set for the tests after it in this process.
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // Checked apart from the exit code, so a command that no handler accepted is reported as such
    // and not only as a missing introduction.
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("Create a Budget"))) << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Budgets"), QStringLiteral("program-new-budget")));
}

} // namespace budgettest
