/*
 * Loads a web item's page in the inherited browser and offers the browser's own buttons and
 * address view as bar items. The bar items are made on first request and then reused; a change in
 * the page's history asks for the bar to be refreshed.
 */
#include "SourceList/Controllers/ORVWebItemBrowserViewController.h"

#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "SourceList/Public/ORVWebItem.h"

#include "Shell/Public/ORVPageView.h"

#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

ORVWebItemBrowserViewController::ORVWebItemBrowserViewController(QObject* parent) : ORVWebBrowserViewController(false, parent)
{
    // The pane's back and forward follow the page's history.
    connect(this, &ORVWebBrowserViewController::navigationStateChanged, this, [this] { barItemsDidChange(); });
}

void ORVWebItemBrowserViewController::loadDataForDisplayableItem(const ORVDisplayableItem& item)
{
    // Kept before loading starts, so displayableItem() already answers with the new item during
    // any signal that loading sends.
    m_item = item;
    setRepresentedObject(QVariant::fromValue(item));
    // Only web addresses are loaded: an item's URL comes from stored data.
    const QUrl url = ORVWebItem::URL(item);
    // A rejected address becomes an empty QUrl instead of skipping the call, so loadURL runs for
    // every item.
    loadURL(ORVWebItem::isWebURL(url) ? url : QUrl(), ORVWebItem::homeSiteURL(item));
}

bool ORVWebItemBrowserViewController::selectInitialFirstResponder()
{
    webView()->setFocus(Qt::OtherFocusReason);
    return true;
}

ORVDisplayableItemBarItem* ORVWebItemBrowserViewController::barItemFor(QPointer<ORVDisplayableItemBarItem>& item, QWidget* view) const
{
    // The QPointer turns null when its item is destroyed, so the next request builds a
    // replacement. While the item lives, the view argument is ignored.
    if (!item) {
        item = new ORVDisplayableItemBarItem(const_cast<ORVWebItemBrowserViewController*>(this));
        item->setView(view);
    }
    return item;
}

QList<ORVDisplayableItemBarItem*> ORVWebItemBrowserViewController::leadingBarItems() const
{
    auto* self = const_cast<ORVWebItemBrowserViewController*>(this);
    return {barItemFor(m_reloadBarItem, self->reloadButton())};
}

QList<ORVDisplayableItemBarItem*> ORVWebItemBrowserViewController::centerBarItems() const
{
    auto* self = const_cast<ORVWebItemBrowserViewController*>(this);
    return {barItemFor(m_urlBarItem, self->urlBarView())};
}

QList<ORVDisplayableItemBarItem*> ORVWebItemBrowserViewController::trailingBarItems() const
{
    auto* self = const_cast<ORVWebItemBrowserViewController*>(this);
    return {barItemFor(m_openInBrowserBarItem, self->openInBrowserButton())};
}
