#pragma once
// What a page that puts controls into its pane's bar answers: its leading, centre and trailing bar
// items (hidden ones included; the bar leaves those out). A page tells its pane when a list
// changed, and the pane rebuilds the bar.
#include <QList>

#include <functional>

class ORVDisplayableItemBarItem;

class ORVDisplayableItemBarItemSource {
public:
    virtual ~ORVDisplayableItemBarItemSource() = default;

    virtual QList<ORVDisplayableItemBarItem*> leadingBarItems() const { return {}; }
    virtual QList<ORVDisplayableItemBarItem*> centerBarItems() const { return {}; }
    virtual QList<ORVDisplayableItemBarItem*> trailingBarItems() const { return {}; }

    // Set by the pane while it shows the page's bar; empty when none does.
    void setBarItemsObserver(std::function<void()> observer) { m_barItemsObserver = std::move(observer); }

protected:
    // Pages call this after changing any of the three lists.
    void barItemsDidChange()
    {
        if (m_barItemsObserver)
            m_barItemsObserver();
    }

private:
    std::function<void()> m_barItemsObserver;
};
