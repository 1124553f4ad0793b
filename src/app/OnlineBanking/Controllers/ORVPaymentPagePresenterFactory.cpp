/*
 * Makes the page for the payments summary item and registers itself for that item type. A
 * requested type that does not conform to it gets a null pointer, so no page is made for it.
 */
#include "OnlineBanking/Controllers/ORVPaymentPagePresenterFactory.h"

#include "OnlineBanking/Controllers/ORVPaymentSummaryViewController.h"

ORVViewController* ORVPaymentPagePresenterFactory::makeContentViewControllerForDisplayableItemType(const QString& type)
{
    if (!ORVDisplayableItem::displayableItemTypeConformsToType(type, ORVPaymentSummaryDisplayableItemType))
        return nullptr;
    return new ORVPaymentSummaryViewController;
}

void ORVPaymentPagePresenterFactory::registerPresenterFactory()
{
    ORVDisplayableItemPresenterFactory::sharedFactory().registerFactoryHandler(std::make_shared<ORVPaymentPagePresenterFactory>(),
                                                                               ORVPaymentSummaryDisplayableItemType);
}
