#pragma once
// The page of a web item (a financial institution's site from the websites rows or an account's
// "show website"): the shell's browser, its reload button leading the pane's bar, the address in
// the middle and "Open in Browser" trailing; back and forward follow the page's own history.
#include "SourceList/Public/ORVDisplayableItemBarItemSource.h"
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"

#include "Shell/Public/ORVWebBrowserViewController.h"

#include <QPointer>

class ORVWebItemBrowserViewController : public ORVWebBrowserViewController,
                                        public ORVDisplayableItemContentViewController,
                                        public ORVDisplayableItemBarItemSource {
    Q_OBJECT
public:
    explicit ORVWebItemBrowserViewController(QObject* parent = nullptr);

    ORVDisplayableItem displayableItem() const override { return m_item; }
    // Loads the item's URL with its home site; an item without a URL is only kept.
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    // The page takes the keyboard.
    bool selectInitialFirstResponder() override;
    bool canNavigateBackward() const override { return ORVWebBrowserViewController::canNavigateBackward(); }
    bool canNavigateForward() const override { return ORVWebBrowserViewController::canNavigateForward(); }
    void navigateForward() override { ORVWebBrowserViewController::navigateForward(); }
    void navigateBackward() override { ORVWebBrowserViewController::navigateBackward(); }

    QList<ORVDisplayableItemBarItem*> leadingBarItems() const override;
    QList<ORVDisplayableItemBarItem*> centerBarItems() const override;
    QList<ORVDisplayableItemBarItem*> trailingBarItems() const override;

private:
    ORVDisplayableItemBarItem* barItemFor(QPointer<ORVDisplayableItemBarItem>& item, QWidget* view) const;

    ORVDisplayableItem m_item;
    mutable QPointer<ORVDisplayableItemBarItem> m_reloadBarItem;
    mutable QPointer<ORVDisplayableItemBarItem> m_urlBarItem;
    mutable QPointer<ORVDisplayableItemBarItem> m_openInBrowserBarItem;
};
