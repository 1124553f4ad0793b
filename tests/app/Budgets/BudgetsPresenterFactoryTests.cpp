// The budgets' handler of the sidebar's budget items after start-up: which page each budget type
// opens (and its layout), the details items' names, the makers' refusals, and which items are
// edited in which editor.
#include "app/Budgets/BudgetTestBook.h"

#include "Budgets/Controllers/ORVBudgetEditorViewController.h"
#include "Budgets/Controllers/ORVBudgetSummaryViewController.h"
#include "Budgets/Controllers/ORVBudgetsPresenterFactory.h"
#include "ORVApplicationModules.h"
#include "SourceList/Controllers/ORVDocumentGroupViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListGroupEditorViewController.h"

#include "Shell/Public/ORVApplicationEnvironment.h"

namespace budgettest {

// Registers the application's modules on top of the budget book, so the tests reach the budgets'
// handler through the shared registry, as the running application does, instead of constructing it
// themselves.
class BudgetsPresenterFactoryTests : public Book {
protected:
    void SetUp() override
    {
        Book::SetUp();
        ORVApplicationEnvironment environment;
        ORVRegisterApplicationModules(environment);
    }
    ORVDisplayableItemPresenterFactory& registry() { return ORVDisplayableItemPresenterFactory::sharedFactory(); }
    // Builds a details item for a monthly rule with fixed March dates, so the tests vary only the
    // two ids. The result is a null item when either id is empty.
    ORVDisplayableItem details(const QString& budgetID, const QString& accountID)
    {
        return ORVBudgetPresenterFactory::makeDisplayableItemForBudgetDetails(budgetID, accountID, march(10), march(1),
                                                                              ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    }
    // The account is read inside the context's block, and the id is copied to a local that remains
    // valid after it.
    QString idOf(const AccountRef& account)
    {
        QString id;
        perform([&] { id = account->uniqueID(); });
        return id;
    }
};

TEST_F(BudgetsPresenterFactoryTests, BudgetItemsOpenTheBudgetPageWithTheirLayout)
{
    ORVDisplayableItem householdItem, envelopesItem;
    // The maker reads the budget objects, so it runs in their context. The items it returns are
    // used outside the block afterwards.
    perform([&] {
        householdItem = ORVBudgetPresenterFactory::makeDisplayableItemForBudget(household.get());
        envelopesItem = ORVBudgetPresenterFactory::makeDisplayableItemForBudget(envelopes.get());
    });
    struct Case {
        const char* name;
        ORVDisplayableItem item;
        const char* layout;
    };
    // Carries the same budget and properties as the household item and differs only in its type,
    // so it has to end up with the same layout.
    ORVDisplayableItem subtype(ORVBudgetSummaryDisplayableItemType + QStringLiteral(".special"), householdID,
                               householdItem.properties().value_or(QVariantMap()));
    const Case cases[] = {
        {"a budget", householdItem, "ORVBudget"},
        {"an envelope budget", envelopesItem, "ORVBudgetEnvelope"},
        {"a category's details", details(householdID, idOf(groceries)), "ORVBudgetDetails"},
        {"a subtype of the budget type", subtype, "ORVBudget"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // The registry holds the registered types; a subtype is the handler's to present.
        const QString registered =
            item.item.type().startsWith(ORVBudgetSummaryDisplayableItemType) ? ORVBudgetSummaryDisplayableItemType : item.item.type();
        // The lookup uses the registered type, but the handler is then given the item's full type,
        // so for the subtype this tests the handler and not the registry.
        const auto handler = registry().handlerForDisplayableItemType(registered);
        ASSERT_TRUE(std::dynamic_pointer_cast<ORVBudgetsPresenterFactory>(handler)) << "the budgets' handler holds";
        // The handler returns a plain pointer that the caller owns. `page` below only borrows it
        // and is valid as long as `made`.
        std::unique_ptr<ORVViewController> made(handler->makeContentViewControllerForDisplayableItemType(item.item.type()));
        auto* page = dynamic_cast<ORVBudgetSummaryViewController*>(made.get());
        ASSERT_TRUE(page);
        // Has to come before the layout is asked for: a plain budget and an envelope budget both
        // open this page, and the loaded item decides between "ORVBudget" and "ORVBudgetEnvelope".
        page->loadDataForDisplayableItem(item.item);
        EXPECT_EQ(page->primtiveFileName(), QString::fromLatin1(item.layout));
        EXPECT_FALSE(ORVLayoutViewController::layoutFilePath(page->primtiveFileName()).isEmpty()) << "the layout ships";
    }
    // The group goes through the registry itself, which shows that the budgets' handler has not
    // taken over the group's type.
    std::unique_ptr<ORVViewController> group(
        registry().makeContentViewControllerForDisplayableItemType(QStringLiteral("com.orvworks.tallora.displayable.group.budget")));
    EXPECT_TRUE(dynamic_cast<ORVDocumentGroupViewController*>(group.get())) << "the group keeps the group page";
}

TEST_F(BudgetsPresenterFactoryTests, DetailsItemsAreNamedByTheirCategory)
{
    const QString electricityID = idOf(electricity);
    // Asks the registry rather than the handler, inside the block because the name is looked up in
    // the document.
    const auto name = [&](const ORVDisplayableItem& item) {
        QString named;
        perform([&] { named = registry().displayNameForDisplayableItem(item, context); });
        return named;
    };
    EXPECT_EQ(name(details(householdID, electricityID)), QStringLiteral("Home:Electricity"));
    EXPECT_EQ(registry()
                  .handlerForDisplayableItemType(ORVBudgetDetailsDisplayableItemType)
                  ->iconBaseNameForDisplayableItem(details(householdID, electricityID), context),
              QStringLiteral("budget"));
    // A category that is gone has no name of its own; an item without its category a fallback.
    EXPECT_EQ(name(details(householdID, QStringLiteral("gone"))), QStringLiteral("Unknown Item"));
    // Built directly, since the maker refuses an item without a category. Its properties are
    // empty, which leads to the handler's own fallback name and not to the general "Unknown Item"
    // above.
    ORVDisplayableItem withoutCategory(ORVBudgetDetailsDisplayableItemType, QStringLiteral("x"), QVariantMap{});
    EXPECT_EQ(name(withoutCategory), QStringLiteral("Unknown Budgeted Account"));
    // Both ids are needed.
    EXPECT_TRUE(details(QString(), idOf(groceries)).isNull());
    EXPECT_TRUE(details(householdID, QString()).isNull());
    const ORVDisplayableItem made = details(householdID, idOf(groceries));
    // A details item is identified by its category, not by its budget.
    EXPECT_EQ(made.identifier(), idOf(groceries));
    // Five entries, as many as the maker has arguments. A further property changes this count.
    EXPECT_EQ(made.properties()->size(), 5);
    // The recurrence rule travels as bytes inside the item, so this checks that the page can read
    // back what the maker stored.
    EXPECT_TRUE(ORVBudgetPageState::ruleFromArchivedData(
        made.properties()->value(ORVDisplayableItemBudgetDetailsRecurrenceRuleDataKey).toByteArray()));
}

TEST_F(BudgetsPresenterFactoryTests, BudgetsAreRenamedInTheBudgetEditorAndDetailsNotAtAll)
{
    ORVDisplayableItem householdItem;
    perform([&] { householdItem = ORVBudgetPresenterFactory::makeDisplayableItemForBudget(household.get()); });
    // A budget can be renamed from the sidebar, whereas a details item takes its name from the
    // category and offers no editing.
    EXPECT_TRUE(registry().isDisplayableItemEditable(householdItem));
    EXPECT_FALSE(registry().isDisplayableItemEditable(details(householdID, idOf(groceries))));
    std::unique_ptr<ORVViewController> editor(registry().makeEditorViewControllerForDisplayableItem(householdItem, context));
    // Borrowed from `editor`, which owns the controller until the test ends.
    auto* budgetEditor = dynamic_cast<ORVBudgetEditorViewController*>(editor.get());
    ASSERT_TRUE(budgetEditor);
    // The editor has to be tied to the item's budget, not merely be of the right type.
    EXPECT_EQ(budgetEditor->budgetID(), householdID);
    const ORVDisplayableItem group(QStringLiteral("com.orvworks.tallora.displayable.group.budget"), QStringLiteral("g"), QVariantMap{});
    EXPECT_TRUE(registry().isDisplayableItemEditable(group));
    std::unique_ptr<ORVViewController> groupEditor(registry().makeEditorViewControllerForDisplayableItem(group, context));
    EXPECT_TRUE(dynamic_cast<ORVDocumentSourceListGroupEditorViewController*>(groupEditor.get())) << "the group in the group editor";
}

} // namespace budgettest
