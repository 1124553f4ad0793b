/*
 * Stores the item in the controller's represented object as a QVariant; reading it back gives a
 * null item when that object holds anything else.
 */
#include "SourceList/Public/ORVDisplayableItemPlainContentViewController.h"

ORVDisplayableItemPlainContentViewController::ORVDisplayableItemPlainContentViewController(QObject* parent) : ORVViewController(parent) {}

ORVDisplayableItem ORVDisplayableItemPlainContentViewController::displayableItem() const
{
    return representedObject().value<ORVDisplayableItem>();
}

void ORVDisplayableItemPlainContentViewController::loadDataForDisplayableItem(const ORVDisplayableItem& item)
{
    setRepresentedObject(QVariant::fromValue(item));
}
