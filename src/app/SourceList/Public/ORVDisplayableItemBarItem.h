#pragma once
// One control of a presenter container's bar: the widget placed in the bar and the menu items that
// stand in for it in the overflow menu when the bar is too narrow.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class ORVMResponder;
class QAction;
class QIcon;
class QWidget;

class ORVDisplayableItemBarItem : public QObject {
    Q_OBJECT
public:
    explicit ORVDisplayableItemBarItem(QObject* parent = nullptr);
    ~ORVDisplayableItemBarItem() override;

    // A text button: the title in upper case, 10-point medium, its border only while hovered; one
    // menu item with the title as given. Both send `action` to the target, or along the action
    // chain when there is none. The image is not used: bar buttons show text only.
    static ORVDisplayableItemBarItem* buttonBarItemWithTitle(const QString& title, const QIcon& image, ORVMResponder* target,
                                                             const QString& action, QObject* parent = nullptr);

    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    bool groupMenuItems() const { return m_groupMenuItems; }
    void setGroupMenuItems(bool group) { m_groupMenuItems = group; }
    // Owned by the item until the bar takes it.
    QWidget* view() const { return m_view; }
    void setView(QWidget* view);
    const QList<QAction*>& menuItems() const { return m_menuItems; }
    void setMenuItems(const QList<QAction*>& items) { m_menuItems = items; }

signals:
    void hiddenChanged(bool hidden);

private:
    bool m_hidden = false;
    bool m_groupMenuItems = false;
    QPointer<QWidget> m_view;
    QList<QAction*> m_menuItems;
};
