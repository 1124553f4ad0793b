#pragma once
// The budgets' handler of the sidebar's budget items, taking over the source list's: a budget, an
// envelope budget and a category's budget details (and their subtypes) open the budget page; the
// budget group keeps the group page. Budgets are renamed in the budget editor popover, the group
// in the group editor; details items are not editable. Names and icons stay the base's.
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

class ORVBudgetsPresenterFactory : public ORVBudgetPresenterFactory {
public:
    // Registers one handler for the base's types, after the source list's (the later one holds).
    static void registerPresenterFactory();

    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    bool isDisplayableItemEditable(const ORVDisplayableItem& item) override;
    ORVViewController* makeEditorViewControllerForDisplayableItem(const ORVDisplayableItem& item,
                                                                  const ORVAccountingContextRef& context) override;
};
