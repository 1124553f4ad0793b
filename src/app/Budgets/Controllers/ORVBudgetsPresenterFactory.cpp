/*
 * Routes budget items to the budget page and the budget editor, and passes whatever it does not
 * claim to the source list's factory. Each override tests its own case first and falls through to
 * the base, so the base's answers stay in force for the group.
 */
#include "Budgets/Controllers/ORVBudgetsPresenterFactory.h"

#include "Budgets/Controllers/ORVBudgetEditorViewController.h"
#include "Budgets/Controllers/ORVBudgetSummaryViewController.h"

void ORVBudgetsPresenterFactory::registerPresenterFactory()
{
    const auto handler = std::make_shared<ORVBudgetsPresenterFactory>();
    for (const QString& type : registeredTypes())
        ORVDisplayableItemPresenterFactory::sharedFactory().registerFactoryHandler(handler, type);
}

ORVViewController* ORVBudgetsPresenterFactory::makeContentViewControllerForDisplayableItemType(const QString& type)
{
    // Conformance is tested, not equality, so a subtype of one of these three gets the page as
    // well.
    for (const QString& pageType :
         {ORVBudgetSummaryDisplayableItemType, ORVBudgetDetailsDisplayableItemType, ORVBudgetEnvelopeSummaryDisplayableItemType})
        if (ORVDisplayableItem::displayableItemTypeConformsToType(type, pageType))
            return new ORVBudgetSummaryViewController;
    return ORVBudgetPresenterFactory::makeContentViewControllerForDisplayableItemType(type);
}

bool ORVBudgetsPresenterFactory::isDisplayableItemEditable(const ORVDisplayableItem& item)
{
    return isDisplayableItemBudgetType(item) || ORVBudgetPresenterFactory::isDisplayableItemEditable(item);
}

ORVViewController* ORVBudgetsPresenterFactory::makeEditorViewControllerForDisplayableItem(const ORVDisplayableItem& item,
                                                                                          const ORVAccountingContextRef& context)
{
    // A budget item without a context also goes to the base, since the editor here is built from
    // both.
    if (!isDisplayableItemBudgetType(item) || !context)
        return ORVBudgetPresenterFactory::makeEditorViewControllerForDisplayableItem(item, context);
    return new ORVBudgetEditorViewController(budgetIDForDisplayableItem(item), context);
}
