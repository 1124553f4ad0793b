/*
 * Builds Qt menus, items and separators from layout elements. Each builder creates its object
 * without a parent, then offers it to the parent builder when its element finishes, provided that
 * builder is an ORVMLayoutMenuTaking. The answer is kept in m_taken: true means the object has a
 * new owner, false leaves it to the builder's destructor. Menus take items and items take menus,
 * which is how submenus nest.
 */
#include "MacOSSupport/Controls/ORVMLayoutMenuBuilders.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"

namespace {
// Null when the parent is of a kind that takes no menus or items, so callers must check it.
ORVMLayoutMenuTaking* ORVMLayoutMenuBuildersTaker(const ORVCLayoutXMLObjectBuilder& builder)
{
    return dynamic_cast<ORVMLayoutMenuTaking*>(builder.parent());
}

// Hands an item to the parent; false when the parent takes none.
bool ORVMLayoutMenuBuildersHandOverItem(const ORVCLayoutXMLObjectBuilder& builder, QAction* item)
{
    ORVMLayoutMenuTaking* taker = ORVMLayoutMenuBuildersTaker(builder);
    return item && taker && taker->addMenuItem(item);
}
} // namespace

// ---- menu ----

ORVMLayoutMenuBuilder::~ORVMLayoutMenuBuilder()
{
    if (!m_taken)
        delete m_menu;
}

QVariant ORVMLayoutMenuBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes& attributes)
{
    m_menu = new QMenu(attributes.value(QStringLiteral("title")));
    ORVMActionRouter::validateOnShow(m_menu);
    return QVariant::fromValue(m_menu);
}

void ORVMLayoutMenuBuilder::builtObjectFinishedForElement(const QString&)
{
    ORVMLayoutMenuTaking* taker = ORVMLayoutMenuBuildersTaker(*this);
    m_taken = m_menu && taker && taker->addMenu(m_menu);
}

bool ORVMLayoutMenuBuilder::addMenuItem(QAction* item)
{
    if (!m_menu || !item)
        return false;
    // QMenu::addAction does not take ownership of an existing action; making the menu its parent
    // is what deletes the item with the menu.
    item->setParent(m_menu);
    m_menu->addAction(item);
    return true;
}

// ---- menu item ----

ORVMLayoutMenuItemBuilder::~ORVMLayoutMenuItemBuilder()
{
    if (!m_taken)
        delete m_item;
}

// Only the first character counts, and its case decides on Shift: "s" gives Ctrl+S and "S" gives
// Ctrl+Shift+S. A digit has no case, so "1" gives Ctrl+1. Qt reads Ctrl as the Command key on
// macOS.
QKeySequence ORVMLayoutMenuItemBuilder::keySequenceForKeyEquivalent(const QString& key)
{
    if (key.isEmpty())
        return {};
    const QChar character = key.at(0);
    const bool shifted = character.isUpper();
    return QKeySequence(QStringLiteral("Ctrl+") + (shifted ? QStringLiteral("Shift+") : QString()) + character.toUpper());
}

QVariant ORVMLayoutMenuItemBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes& attributes)
{
    const QString title = attributes.value(QStringLiteral("title"));
    // An item needs a title; without one no action is made and the element yields an invalid
    // value.
    if (title.isEmpty())
        return {};
    const QString action = attributes.value(QStringLiteral("action"));
    m_item = action.isEmpty() ? new QAction(title) : ORVMActionRouter::makeAction(action, title, nullptr);
    m_item->setShortcut(keySequenceForKeyEquivalent(attributes.value(QStringLiteral("key"))));
    return QVariant::fromValue(m_item);
}

void ORVMLayoutMenuItemBuilder::builtObjectFinishedForElement(const QString&)
{
    m_taken = ORVMLayoutMenuBuildersHandOverItem(*this, m_item);
}

// Returning true makes the submenu's builder give up ownership, so it may be returned only once
// the item is tied to the menu's lifetime. Without an item the menu stays with its builder.
bool ORVMLayoutMenuItemBuilder::addMenu(QMenu* menu)
{
    if (!m_item || !menu)
        return false;
    m_item->setMenu(menu);
    // The item owns its submenu (a menu widget cannot be a child of an action).
    QObject::connect(m_item, &QObject::destroyed, menu, &QObject::deleteLater);
    return true;
}

// ---- separator ----

ORVMLayoutMenuSeparatorBuilder::~ORVMLayoutMenuSeparatorBuilder()
{
    if (!m_taken)
        delete m_item;
}

QVariant ORVMLayoutMenuSeparatorBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    m_item = new QAction;
    m_item->setSeparator(true);
    return QVariant::fromValue(m_item);
}

// A separator is handed over just like an item, so the menu that takes it becomes its parent and
// deletes it.
void ORVMLayoutMenuSeparatorBuilder::builtObjectFinishedForElement(const QString&)
{
    m_taken = ORVMLayoutMenuBuildersHandOverItem(*this, m_item);
}
