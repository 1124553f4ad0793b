/*
 * Holds a menu button's title, icon, font, type, state and menu as plain values and pushes them
 * onto an ORVMMenuButton while one is on screen. A setter skips an equal value, stores a new one,
 * refreshes the button if the change shows there and asks for a new layout if the size may differ.
 * Measuring sets up a throwaway button with the same title and menu helpers, so it needs no view.
 * A view going off screen is kept with a copy of its menu values, and useNSViewFromCache() hands
 * it back with the current values applied. The key-based accessors at the end go through the same
 * setters.
 */
#include "MacOSSupport/Controls/ORVMLayoutMenuButtonPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutControlCommand.h"
#include "MacOSSupport/Support/ORVMLayoutFonts.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"

#include "Layout/Styles/ORVCLayoutXMLStyle.h"

#include <QApplication>

#include <utility>

namespace {
ORVMMenuButton* ORVMLayoutMenuButtonPrimitiveWidget(const ORVCLayoutNativeViewPtr& view)
{
    // dynamic_cast of a null pointer gives null, so an empty view, a view of another kind and a
    // widget of another class all end as null here.
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view.get());
    return widgetView ? dynamic_cast<ORVMMenuButton*>(widgetView->widget()) : nullptr;
}

bool ORVMLayoutMenuButtonPrimitiveIsNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}
} // namespace

ORVMLayoutMenuButtonPrimitive::ORVMLayoutMenuButtonPrimitive()
{
    setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
}

ORVMMenuButton* ORVMLayoutMenuButtonPrimitive::menuButton() const
{
    // Looked up afresh on each call because the view comes and goes with the layout. Callers must
    // test for null, which is the normal answer off screen.
    return viewInfo() ? ORVMLayoutMenuButtonPrimitiveWidget(viewInfo()->nativeView()) : nullptr;
}

QFont ORVMLayoutMenuButtonPrimitive::font() const
{
    return ORVMLayoutControlFont(m_font, style());
}

void ORVMLayoutMenuButtonPrimitive::setFont(const std::optional<QFont>& font)
{
    // The comparison is with the stored font, not with what font() resolves to. Setting the very
    // font that the style already gives is therefore still stored as the primitive's own.
    if (font == m_font)
        return;
    m_font = font;
    updateNativeView();
    setNeedsResizing(true);
}

void ORVMLayoutMenuButtonPrimitive::setText(const std::optional<QString>& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateNativeView();
    setNeedsResizing(true);
}

void ORVMLayoutMenuButtonPrimitive::setImage(const QIcon& image)
{
    // QIcon has no equality operator, so the cache key stands in for it. Copies of one icon share
    // a key and are skipped; the same picture loaded twice has two keys and counts as a change.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    updateNativeView();
    setNeedsResizing(true);
}

void ORVMLayoutMenuButtonPrimitive::setButtonType(int type)
{
    if (type == m_buttonType)
        return;
    m_buttonType = type;
    updateNativeView();
    setNeedsResizing(true);
}

void ORVMLayoutMenuButtonPrimitive::setMenu(const std::optional<ORVMMenuButtonMenu>& menu)
{
    if (menu == m_menu)
        return;
    m_menu = menu;
    // Only the menu is replaced; the other properties of the button are left alone. Off screen
    // nothing is applied, and useNSViewFromCache() later finds that m_offScreenMenu differs from
    // m_menu and builds the new one.
    if (ORVMMenuButton* button = menuButton())
        applyMenu(m_menu, button);
    setNeedsResizing(true);
}

std::optional<QStringList> ORVMLayoutMenuButtonPrimitive::items() const
{
    // No menu and an empty menu stay distinct: the first gives nullopt, the second an empty list.
    if (!m_menu)
        return std::nullopt;
    QStringList titles;
    for (const ORVMMenuButtonItem& item : *m_menu)
        titles.append(item.separator ? QStringLiteral("-") : item.title);
    return titles;
}

void ORVMLayoutMenuButtonPrimitive::setItems(const QStringList& items)
{
    setMenu(menuForItems(items));
}

void ORVMLayoutMenuButtonPrimitive::setState(qint64 state)
{
    if (state == m_state)
        return;
    // State plays no part in menuButtonSize(), so no resizing is asked for.
    m_state = state;
    updateNativeView();
}

void ORVMLayoutMenuButtonPrimitive::setAllowsMultipleSelection(bool allows)
{
    if (allows == m_allowsMultipleSelection)
        return;
    m_allowsMultipleSelection = allows;
    updateNativeView();
}

void ORVMLayoutMenuButtonPrimitive::setPreferredLength(quint64 length)
{
    if (length == m_preferredLength)
        return;
    // The length only sets a minimum width when measuring. The button itself has no such property,
    // so there is nothing to refresh.
    m_preferredLength = length;
    setNeedsResizing(true);
}

QList<qsizetype> ORVMLayoutMenuButtonPrimitive::selectedIndexes() const
{
    QList<qsizetype> indexes;
    ORVMMenuButton* button = menuButton();
    if (!button || !button->buttonMenu())
        return indexes;
    const QList<QAction*> items = button->buttonMenu()->actions();
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (items[index]->isChecked())
            indexes.append(index);
    }
    return indexes;
}

void ORVMLayoutMenuButtonPrimitive::setSelectedIndexes(const QList<qsizetype>& indexes)
{
    ORVMMenuButton* button = menuButton();
    if (!button || !button->buttonMenu())
        return;
    QList<QAction*> chosen;
    const QList<QAction*> items = button->buttonMenu()->actions();
    // Walking the button's items instead of the given indexes drops duplicates and positions out
    // of range, and keeps menu order. With three items, {2, 7, 2} chooses the third item once.
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (indexes.contains(index))
            chosen.append(items[index]);
    }
    button->setSelectedItems(chosen);
}

QAction* ORVMLayoutMenuButtonPrimitive::recentItemChange() const
{
    ORVMMenuButton* button = menuButton();
    return button ? button->recentItemChange() : nullptr;
}

void ORVMLayoutMenuButtonPrimitive::buttonClicked(QObject* sender)
{
    if (buttonAction.isEmpty())
        return;
    const ORVMCommand command = orvmLayoutControlCommand(*this, sender);
    // An owner that returns true ends the matter. An owner that declines, is missing or is no
    // ORVMResponder leaves the action to the router, with a null target and the button as the
    // starting point.
    if (auto* owner = dynamic_cast<ORVMResponder*>(primitiveOwner().get()); owner && owner->performAction(buttonAction, command))
        return;
    (void)ORVMActionRouter::sendAction(buttonAction, nullptr, command, menuButton());
}

ORVMMenuButtonMenu ORVMLayoutMenuButtonPrimitive::menuForItems(const QStringList& items)
{
    ORVMMenuButtonMenu menu;
    for (const QString& title : items) {
        ORVMMenuButtonItem item;
        // The inverse of items(): {"Open", "-", "Quit"} becomes two titled items around a
        // separator and reads back as the same list. A separator's own title stays empty.
        item.separator = title == QLatin1String("-");
        if (!item.separator)
            item.title = title;
        menu.append(item);
    }
    return menu;
}

void ORVMLayoutMenuButtonPrimitive::applyTitle(const std::optional<QString>& text, QPushButton* button)
{
    if (button)
        button->setText(text.value_or(QString()));
}

void ORVMLayoutMenuButtonPrimitive::applyMenu(const std::optional<ORVMMenuButtonMenu>& menu, ORVMMenuButton* button)
{
    // A fresh menu is made on each call, so the shown button and a scratch button never work on
    // the same one. Without stored values the button gets a null menu.
    if (button)
        button->setButtonMenu(menu ? ORVMMenuButton::makeMenu(*menu) : nullptr);
}

QSizeF ORVMLayoutMenuButtonPrimitive::menuButtonSize(int type, const std::optional<ORVMMenuButtonMenu>& menu, quint64 preferredLength,
                                                     const QFont& font, const QIcon& image, const std::optional<QString>& text)
{
    // The scratch button lives only for this call and is never shown. It is a widget all the same,
    // so measuring must happen on the GUI thread. Whatever changes the look of the shown button's
    // size has to be applied here too, or the layout reserves the wrong space.
    ORVMMenuButton scratch;
    scratch.applyType(type);
    applyTitle(text, &scratch);
    applyMenu(menu, &scratch);
    scratch.setFont(font);
    scratch.setIcon(image);
    const QSize fitted = scratch.sizeHint();
    double width = fitted.width();
    // The preferred length can widen the button but never narrow it. If the button fits in 80 and
    // a text field of that many characters needs 120, the width is 120; if the field needs 60, it
    // stays 80. The height is the button's own in both cases.
    if (preferredLength >= 1)
        width = std::max(
            width,
            ORVMLayoutTextFieldPrimitive::textFieldSizeForCharacterCount(preferredLength, font, ORVMLayoutTextFieldPrimitive::Square)
                .width());
    return QSizeF(width, fitted.height());
}

void ORVMLayoutMenuButtonPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    const QSizeF fitted = menuButtonSize(m_buttonType, m_menu, m_preferredLength, font(), m_image, m_text);
    // The constraint caps each dimension separately: a fitted 120 by 24 in a space of 100 by 40
    // gives 100 by 24.
    metrics.size = QSizeF(std::min(constraint.width(), fitted.width()), std::min(constraint.height(), fitted.height()));
    // Both baselines lie on the bottom edge, so baseline alignment lines the button up by its
    // bottom and not by its title.
    metrics.topBaseline = metrics.size.height();
    metrics.bottomBaseline = metrics.size.height();
    metrics.weightedHorizontalCenter = metrics.size.width() / 2;
    metrics.weightedVerticalCenter = metrics.size.height() / 2;
}

void ORVMLayoutMenuButtonPrimitive::configureButton(ORVMMenuButton* button, bool withMenu) const
{
    button->applyType(m_buttonType);
    applyTitle(m_text, button);
    // Applying the menu replaces the button's current one together with the selection in it. That
    // is why useNSViewFromCache() can ask to leave it out.
    if (withMenu)
        applyMenu(m_menu, button);
    button->setFont(font());
    button->setIcon(m_image);
    // Any state other than 0, negative ones included, shows as checked.
    button->setChecked(m_state != 0);
    button->setTextColor(style() ? style()->textColor() : std::nullopt);
    button->setAllowsMultipleSelection(m_allowsMultipleSelection);
}

void ORVMLayoutMenuButtonPrimitive::updateNativeView()
{
    if (ORVMMenuButton* button = menuButton())
        configureButton(button);
}

ORVCLayoutNativeViewPtr ORVMLayoutMenuButtonPrimitive::useNSViewFromCache()
{
    // Emptying the slot while taking the view out means that a second call cannot hand out the
    // same button again.
    ORVCLayoutNativeViewPtr view = std::exchange(m_offScreenView, nullptr);
    ORVMMenuButton* button = ORVMLayoutMenuButtonPrimitiveWidget(view);
    // The kept button keeps its menu while the items stay the ones it was made of.
    const bool sameMenu = button && m_offScreenMenu == m_menu;
    // Reset only after the comparison above, since it describes the menu of the kept button and
    // that button is now in use.
    m_offScreenMenu.reset();
    if (!button) {
        button = new ORVMMenuButton;
        view = std::make_shared<ORVMLayoutWidgetView>(button);
    }
    // Setters do not reach a button that is off screen, so a kept one may hold old values.
    // Everything but an unchanged menu is applied again here.
    configureButton(button, !sameMenu);
    // The button is also the context object, so the connection ends with it. Each pass through
    // here adds a connection, which returnNSViewToCache() has to remove.
    QObject::connect(button, &QAbstractButton::clicked, button, [this, button] { buttonClicked(button); });
    return view;
}

void ORVMLayoutMenuButtonPrimitive::returnNSViewToCache(const ORVCLayoutNativeViewPtr& view)
{
    // Kept with its menu for this primitive alone (its next time on screen); the link back is cut
    // meanwhile.
    if (ORVMMenuButton* button = ORVMLayoutMenuButtonPrimitiveWidget(view)) {
        // This drops every receiver of the signal, not just this primitive. If the old connection
        // stayed, the next useNSViewFromCache() would add a second one and a single click would
        // send the action twice.
        QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
        m_offScreenView = view;
        m_offScreenMenu = m_menu;
    }
}

void ORVMLayoutMenuButtonPrimitive::setNilValueForKey(const QString& key)
{
    // A null resets the property to the value it has in a new primitive. Other keys are left to
    // the base class.
    if (key == QLatin1String("state"))
        setState(0);
    else if (key == QLatin1String("allowsMultipleSelection"))
        setAllowsMultipleSelection(false);
    else if (key == QLatin1String("preferredLength"))
        setPreferredLength(0);
    else
        ORVCLayoutPrimitive::setNilValueForKey(key);
}

QVariant ORVMLayoutMenuButtonPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("state"))
        return m_state;
    if (key == QLatin1String("text"))
        return m_text ? QVariant(*m_text) : QVariant();
    if (key == QLatin1String("items")) {
        const std::optional<QStringList> titles = items();
        return titles ? QVariant(*titles) : QVariant();
    }
    if (key == QLatin1String("menu"))
        return m_menu ? QVariant::fromValue(*m_menu) : QVariant();
    if (key == QLatin1String("allowsMultipleSelection"))
        return m_allowsMultipleSelection;
    if (key == QLatin1String("preferredLength"))
        return m_preferredLength;
    return ORVCLayoutPrimitive::valueForKey(key);
}

bool ORVMLayoutMenuButtonPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    const bool nil = ORVMLayoutMenuButtonPrimitiveIsNull(value);
    if (key == QLatin1String("state") || key == QLatin1String("allowsMultipleSelection") || key == QLatin1String("preferredLength")) {
        // Null is sorted out before any conversion. A value that cannot be converted to a number
        // comes out of QVariant as 0.
        if (nil)
            setNilValueForKey(key);
        else if (key == QLatin1String("state"))
            setState(value.toLongLong());
        else if (key == QLatin1String("allowsMultipleSelection"))
            setAllowsMultipleSelection(value.toBool());
        else
            setPreferredLength(value.toULongLong());
        return true;
    }
    if (key == QLatin1String("text")) {
        setText(nil ? std::nullopt : std::optional<QString>(value.toString()));
        return true;
    }
    if (key == QLatin1String("items")) {
        // Null removes the menu, while an empty list leaves a menu without items. QVariant turns a
        // single string into a list of one title.
        if (nil)
            setMenu(std::nullopt);
        else
            setItems(value.toStringList());
        return true;
    }
    if (key == QLatin1String("menu")) {
        // A value of an unrelated type clears the menu just as null does, and the call still
        // answers true.
        setMenu(value.canConvert<ORVMMenuButtonMenu>() && !nil ? std::optional<ORVMMenuButtonMenu>(value.value<ORVMMenuButtonMenu>())
                                                               : std::nullopt);
        return true;
    }
    return ORVCLayoutPrimitive::setValueForKey(value, key, error);
}

void ORVMLayoutMenuButtonPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    // The cast relies on makeEmptyCopy(), which creates an object of this class.
    auto& button = static_cast<ORVMLayoutMenuButtonPrimitive&>(copy);
    // Fields are written directly, so no refresh or resizing is triggered on the copy. The
    // off-screen view and its menu values are left out on purpose of ownership: a widget belongs
    // to one primitive.
    button.m_font = m_font;
    button.m_text = m_text;
    button.m_image = m_image;
    button.m_menu = m_menu;
    button.buttonAction = buttonAction;
    button.m_buttonType = m_buttonType;
    button.m_state = m_state;
    button.m_allowsMultipleSelection = m_allowsMultipleSelection;
    button.m_preferredLength = m_preferredLength;
}
