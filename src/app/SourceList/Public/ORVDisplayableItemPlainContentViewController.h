#pragma once
// The minimal content view controller: an empty plain view; the item it shows is its represented
// object. Pages that need more derive from it (or from the layout view controller).
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"

#include "Shell/Public/ORVViewController.h"

class ORVDisplayableItemPlainContentViewController : public ORVViewController, public ORVDisplayableItemContentViewController {
    Q_OBJECT
public:
    explicit ORVDisplayableItemPlainContentViewController(QObject* parent = nullptr);

    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    bool selectInitialFirstResponder() override { return false; }
};
