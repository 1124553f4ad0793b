#pragma once
// A push button with a menu of checkable items. Pressing the part from its image to its right edge
// (the whole button when it has no image) pops the menu up under the button; choosing an item turns
// it on or off (with single selection every other item goes off), remembers it as the item changed
// last and makes the button send its click. Pressing the title part is an ordinary click. A click
// never switches an on button off: only its owner does. With a text colour the button is drawn as a
// coloured pill whose title and image turn white on hover or when on.
//
// The menu is shown with `popup()` (no nested event loop); a menu set while it is open waits until
// it closes.

#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QMenu>
#include <QMetaType>
#include <QPointer>
#include <QPushButton>
#include <QVariant>

#include <optional>

// One item of a menu button's menu, as a value: a separator, or a title with its on state and a tag
// for the owner.
struct ORVMMenuButtonItem {
    QString title;
    bool separator = false;
    bool on = false;
    QVariant tag;
    bool operator==(const ORVMMenuButtonItem& other) const
    {
        return title == other.title && separator == other.separator && on == other.on && tag == other.tag;
    }
};
using ORVMMenuButtonMenu = QList<ORVMMenuButtonItem>;
Q_DECLARE_METATYPE(ORVMMenuButtonMenu)

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMMenuButton : public QPushButton {
public:
    enum ButtonType {
        RoundedMomentary = 0,
        RecessedPushOnPushOff = 1
    };

    explicit ORVMMenuButton(QWidget* parent = nullptr);
    ~ORVMMenuButton() override;

    // A new menu (owned by the caller) from item values: separators and checkable items.
    static QMenu* makeMenu(const ORVMMenuButtonMenu& items);
    // The menu button's arrow: a downward chevron, black on clear so that it tints like any
    // template image. Layout files name it "ORVMMenuButtonArrow".
    static QIcon disclosureArrowImage();

    QMenu* buttonMenu() const { return m_menu; }
    // The button owns the menu from now on. While the menu is open the new one waits; otherwise the
    // old menu's items stop reaching the button, the new items are made checkable and reach it, and
    // the item changed last is forgotten.
    void setButtonMenu(QMenu* menu);
    QMenu* nextButtonMenu() const { return m_nextMenu; }
    bool isTrackingMenu() const { return m_trackingMenu; }

    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    const std::optional<QColor>& textColor() const { return m_textColor; }
    void setTextColor(const std::optional<QColor>& color);
    // Type 0 is a momentary button with its border always shown; type 1 a push-on/push-off button
    // whose border shows only while the mouse is over it; other types change nothing.
    void applyType(int type);
    bool bordersOnlyWhileMouseInside() const { return m_bordersOnlyWhileMouseInside; }
    bool isMouseInside() const { return m_mouseInside; }

    // ---- Selection: an item is on when it is checked ----
    void toggleItem(QAction* item);
    // Turns the item on (others off under single selection or for null, which also forgets the item
    // changed last).
    void selectItem(QAction* item);
    void deselectAllItems() { selectItem(nullptr); }
    QList<QAction*> selectedItems() const;
    // Clears, then selects each in turn (under single selection the last wins).
    void setSelectedItems(const QList<QAction*>& items);
    QAction* recentItemChange() const { return m_recentItemChange; }
    // What choosing an item does: toggles it, then clicks the button.
    void takeSelectionFromMenuItem(QAction* item);

    // The part that opens the menu, and the title and image rectangles.
    QRect menuArea() const;
    QRect titleRect() const;
    QRect imageRect() const;

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void nextCheckState() override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void adoptMenu(QMenu* menu);
    void releaseMenu(QMenu* menu);
    void menuDidClose();
    void paintPill(QPainter& painter);
    QColor titleColor() const;
    QPixmap imagePixmap() const;

    QPointer<QMenu> m_menu;
    QPointer<QMenu> m_nextMenu;
    QPointer<QAction> m_recentItemChange;
    std::optional<QColor> m_textColor;
    bool m_trackingMenu = false;
    bool m_menuPending = false; // a menu (or none) set while the menu was open
    bool m_allowsMultipleSelection = false;
    bool m_bordersOnlyWhileMouseInside = false;
    bool m_mouseInside = false;
};
