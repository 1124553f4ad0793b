#include "SourceList/Public/ORVDisplayableItemBarItem.h"

#include "SourceList/Views/ORVBarButton.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include <QAction>
#include <QIcon>

ORVDisplayableItemBarItem::ORVDisplayableItemBarItem(QObject* parent) : QObject(parent) {}

ORVDisplayableItemBarItem::~ORVDisplayableItemBarItem()
{
    // A view no bar took goes with the item.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

void ORVDisplayableItemBarItem::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    emit hiddenChanged(hidden);
}

void ORVDisplayableItemBarItem::setView(QWidget* view)
{
    // Setting the same view again must not delete it, and a view that has a parent is left to that
    // parent.
    if (m_view && m_view != view && !m_view->parent())
        delete m_view.data();
    m_view = view;
}

ORVDisplayableItemBarItem* ORVDisplayableItemBarItem::buttonBarItemWithTitle(const QString& title, const QIcon& image,
                                                                             ORVMResponder* target, const QString& action, QObject* parent)
{
    Q_UNUSED(image);
    auto* item = new ORVDisplayableItemBarItem(parent);
    auto* button = new ORVBarButton(title);
    item->setView(button);
    auto* menuItem = new QAction(title, item);
    menuItem->setProperty(ORVMActionRouter::actionPropertyName, action);
    menuItem->setShortcut(QKeySequence());
    // The target is captured as a plain pointer, so it must outlive both the button and the menu
    // item.
    const auto send = [target, action](QObject* sender, QWidget* from) {
        (void)ORVMActionRouter::sendAction(action, target, ORVMCommand(sender), from);
    };
    QObject::connect(menuItem, &QAction::triggered, menuItem, [send, menuItem] { send(menuItem, nullptr); });
    QObject::connect(button, &QPushButton::clicked, button, [send, button] { send(button, button); });
    item->setMenuItems({menuItem});
    return item;
}
