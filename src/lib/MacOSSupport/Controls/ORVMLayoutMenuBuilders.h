#pragma once
// Builders of the "menu", "menu-item" and "menu-separator" elements, which make widget menus and
// menu items for a parent element that takes them (a menu item takes a menu as its submenu; a menu
// takes items). A menu validates its items through the action router whenever it is about to show;
// an item's action goes along the action chain (items have no target). A menu or item whose parent
// takes none is dropped, and so is a "menu-item" without a title.
//
// Built objects are keyed as `QPointer<QMenu>` and `QPointer<QAction>`: the parent that takes one
// owns it, so a dropped one reads as null.

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

// A builder whose element takes menus or menu items from its children. Both answer whether the
// object was taken; the taker owns what it takes.
class ORVMLayoutMenuTaking {
public:
    virtual ~ORVMLayoutMenuTaking() = default;
    virtual bool addMenu(QMenu*) { return false; }
    virtual bool addMenuItem(QAction*) { return false; }
};

// "menu": "title" (absent is empty).
class ORVMLayoutMenuBuilder : public ORVCLayoutXMLObjectBuilder, public ORVMLayoutMenuTaking {
public:
    ~ORVMLayoutMenuBuilder() override;
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void builtObjectFinishedForElement(const QString& element) override;
    bool addMenuItem(QAction* item) override;

private:
    QPointer<QMenu> m_menu;
    bool m_taken = false;
};

// "menu-item": "title", "key" (the key equivalent: a letter with the command modifier, an
// upper-case letter adds shift) and "action".
class ORVMLayoutMenuItemBuilder : public ORVCLayoutXMLObjectBuilder, public ORVMLayoutMenuTaking {
public:
    ~ORVMLayoutMenuItemBuilder() override;
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void builtObjectFinishedForElement(const QString& element) override;
    bool addMenu(QMenu* menu) override;
    // The shortcut for a key equivalent; empty for an empty key.
    static QKeySequence keySequenceForKeyEquivalent(const QString& key);

private:
    QPointer<QAction> m_item;
    bool m_taken = false;
};

// "menu-separator": no attributes.
class ORVMLayoutMenuSeparatorBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    ~ORVMLayoutMenuSeparatorBuilder() override;
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void builtObjectFinishedForElement(const QString& element) override;

private:
    QPointer<QAction> m_item;
    bool m_taken = false;
};
