/*
 * Lets buttons and pop-up menus be reached and worked by keyboard, turns stacked pages by sideways
 * scrolling, and sizes labels by their wrapped height. Both focusable controls swap between
 * StrongFocus and the policy they had at construction, and catch printable keys before the Qt base
 * class sees them. In the pop-up, each key extends a typed string that a restarted timer empties,
 * and a match goes through one routine that selects and reports it. The page controller keeps its
 * own index beside that of QStackedWidget.
 */
#include "MacOSSupport/Controls/ORVMKeyboardControls.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include <QKeyEvent>
#include <QWheelEvent>

// Tab and Shift-Tab need nothing here: QWidget::event moves the focus before keys reach the control.

namespace {
// Without the flag only the focus policy counts. With it, isVisibleTo asks whether the widget
// would show once its window does, so the answer can be true before the window opens.
bool ORVMKeyboardControlsCanBecomeKeyView(const QWidget* widget, bool flag)
{
    if (!flag)
        return widget->focusPolicy() & Qt::TabFocus;
    return widget->isEnabled() && widget->isVisibleTo(widget->window());
}
} // namespace

// ---- button ----

ORVMButton::ORVMButton(const QString& title, QWidget* parent) : QPushButton(title, parent), m_platformPolicy(focusPolicy()) {}

bool ORVMButton::canBecomeKeyView() const
{
    return ORVMKeyboardControlsCanBecomeKeyView(this, m_canBecomeKeyView);
}

void ORVMButton::setCanBecomeKeyView(bool flag)
{
    m_canBecomeKeyView = flag;
    // m_platformPolicy was read in the constructor, so clearing the flag brings back that policy,
    // not one set since.
    setFocusPolicy(flag ? Qt::StrongFocus : m_platformPolicy);
}

void ORVMButton::keyPressEvent(QKeyEvent* event)
{
    // click() fires at the press, where QPushButton would wait for the release of Space.
    if (event->text().startsWith(QLatin1Char(' '))) {
        click();
        event->accept();
        return;
    }
    // Return and Escape carry control characters, which are not printable, so they still reach
    // QPushButton.
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        event->accept(); // other letters do nothing
        return;
    }
    QPushButton::keyPressEvent(event);
}

// ---- pop-up button ----

ORVMPopupButton::ORVMPopupButton(QWidget* parent) : QComboBox(parent), m_platformPolicy(focusPolicy())
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(typeSelectInterval);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { clearTypedString(); });
}

bool ORVMPopupButton::canBecomeKeyView() const
{
    return ORVMKeyboardControlsCanBecomeKeyView(this, m_canBecomeKeyView);
}

void ORVMPopupButton::setCanBecomeKeyView(bool flag)
{
    m_canBecomeKeyView = flag;
    setFocusPolicy(flag ? Qt::StrongFocus : m_platformPolicy);
}

void ORVMPopupButton::clearTypedString()
{
    m_timer.stop();
    m_typedString.clear();
}

QString ORVMPopupButton::searchKey(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar character : decomposed) {
        // Compatibility decomposition splits "é" into "e" and a combining accent; with the accent
        // dropped and the case folded, "É" and "e" give the same key.
        if (character.category() != QChar::Mark_NonSpacing)
            key.append(character);
    }
    return key.toCaseFolded();
}

void ORVMPopupButton::updateValueWithTitle(const QString& title)
{
    const int index = findText(title, Qt::MatchExactly);
    if (index < 0)
        return;
    // currentIndex's notify signal carries the choice to its bindings.
    setCurrentIndex(index);
    // QComboBox emits activated only for a user's choice, so it is emitted by hand. The action
    // goes last, when the new index is in place.
    emit activated(index);
    if (!action.isEmpty())
        (void)ORVMActionRouter::sendAction(action, nullptr, ORVMCommand(this), this);
}

void ORVMPopupButton::insertText(const QString& text)
{
    if (text.startsWith(QLatin1Char(' '))) {
        clearTypedString();
        showPopup();
        return;
    }
    m_typedString.append(text);
    m_timer.start(); // half a second from this key
    // With "Blue" before "Brown", "b" selects "Blue"; an "r" within 500 ms makes "br" and selects
    // "Brown", while a later "r" searches for "r" alone.
    const QString typed = searchKey(m_typedString);
    for (int i = 0; i < count(); ++i) {
        if (!searchKey(itemText(i)).startsWith(typed))
            continue;
        // The first match ends the search even when it is already current; nothing is reported
        // then.
        if (i != currentIndex())
            updateValueWithTitle(itemText(i));
        return;
    }
}

void ORVMPopupButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        showPopup();
        event->accept();
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && (text.at(0).isPrint() || text.startsWith(QLatin1Char(' ')))) {
        insertText(text);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// ---- page controller ----

ORVMPageController::ORVMPageController(QWidget* parent) : QStackedWidget(parent) {}

void ORVMPageController::setArrangedObjects(const std::optional<QVariantList>& objects)
{
    m_arrangedObjects = objects;
}

void ORVMPageController::setSelectedIndex(int index)
{
    // The number is kept even when no such page exists, so a restore that runs before the pages
    // are added does not lose it.
    m_selectedIndex = index;
    if (index >= 0 && index < count())
        setCurrentIndex(index);
}

void ORVMPageController::orvEncodeUIStateProperties(QVariantMap& properties) const
{
    // Null writes no keys, and a restore without them changes nothing; an empty list is still
    // saved.
    if (!m_arrangedObjects)
        return;
    properties.insert(ArrangedObjectsKey, *m_arrangedObjects);
    properties.insert(SelectedIndexKey, m_selectedIndex);
}

void ORVMPageController::orvRestoreUIStateProperties(const QVariantMap& properties)
{
    if (!properties.contains(ArrangedObjectsKey))
        return;
    setArrangedObjects(properties.value(ArrangedObjectsKey).toList());
    setSelectedIndex(properties.value(SelectedIndexKey, 0).toInt());
}

void ORVMPageController::wheelEvent(QWheelEvent* event)
{
    const int sideways = event->angleDelta().x();
    // An ignored event goes on to the parent, so vertical scrolling still reaches a surrounding
    // scroll area.
    if (!swipeEnabled || sideways == 0) {
        event->ignore();
        return;
    }
    // A swipe to the left shows the next page.
    const int target = m_selectedIndex + (sideways < 0 ? 1 : -1);
    // On the last of three pages a left swipe gives target 3, which is refused, yet the event is
    // still accepted.
    if (target >= 0 && target < count())
        setSelectedIndex(target);
    event->accept();
}

// ---- wrapping text field ----

ORVMTextField::ORVMTextField(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void ORVMTextField::setWraps(bool wraps)
{
    setWordWrap(wraps);
    if (wraps) {
        QSizePolicy policy = sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    updateGeometry();
}

QSize ORVMTextField::sizeHint() const
{
    if (!wraps())
        return QLabel::sizeHint();
    if (width() == 0)
        return QSize(0, 0);
    int measured = width();
    // At width 300 with a preferred maximum of 200, the hint is 200 wide and as high as the text
    // needs at 200.
    if (preferredMaxLayoutWidth > 0 && preferredMaxLayoutWidth < measured)
        measured = preferredMaxLayoutWidth;
    return QSize(measured, heightForWidth(measured));
}

void ORVMTextField::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // The height follows the width.
    if (wraps() && event->size().width() != event->oldSize().width())
        updateGeometry();
}
