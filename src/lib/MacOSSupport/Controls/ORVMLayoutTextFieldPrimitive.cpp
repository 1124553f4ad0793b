/*
 * Shows and edits one value as text, moving it between a line edit and the primitive. Typing
 * reaches `textDidChange`, then `updateValueFromString`, which parses the text with the formatter
 * and writes it through the "value" binding. In the other direction a setter stores its value and
 * `configureWidget` rewrites the widget, unless `suppressUpdateNativeView` holds that back during
 * typing. Return and loss of focus first commit the text with `textShouldEndEditing` and then
 * report the end of editing. A secure field keeps its text in `m_secureText`, apart from the
 * value, the formatter and the binding.
 */
#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutControlCommand.h"
#include "MacOSSupport/Support/ORVMLayoutFonts.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Controls/ORVMLayoutDateField.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"

#include "Layout/Styles/ORVCLayoutXMLStyle.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPointer>

namespace {
ORVMLayoutTextField* ORVMLayoutTextFieldPrimitiveWidget(const ORVCLayoutNativeViewPtr& view)
{
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view.get());
    return widgetView ? dynamic_cast<ORVMLayoutTextField*>(widgetView->widget()) : nullptr;
}

// Plain fields have no frame; both bezels show the widget set's frame.
void ORVMLayoutTextFieldPrimitiveApplyBorder(QLineEdit* widget, int borderStyle)
{
    widget->setFrame(borderStyle == ORVMLayoutTextFieldPrimitive::Square || borderStyle == ORVMLayoutTextFieldPrimitive::Rounded);
}
} // namespace

ORVMLayoutTextField::ORVMLayoutTextField(QWidget* parent) : QLineEdit(parent)
{
    // `textEdited` comes from the user's edits and not from `setText`, so filling the widget from
    // the primitive does not loop back as typing.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (textFieldPrimitive)
            textFieldPrimitive->textDidChange(text);
    });
}

void ORVMLayoutTextField::keyPressEvent(QKeyEvent* event)
{
    const bool ends = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The test also commits: accepted text has been written to the value before `QLineEdit` sees
    // the key. When it is refused, `QLineEdit` never gets the key and so emits no `returnPressed`.
    if (ends && textFieldPrimitive && !textFieldPrimitive->textShouldEndEditing(text())) {
        event->accept(); // refused: the user stays in the field
        return;
    }
    QLineEdit::keyPressEvent(event);
    if (ends && textFieldPrimitive) {
        textFieldPrimitive->textDidEndEditing(this);
        // The pointer is tested again because the owner's answer to the end of editing may take
        // the field off screen, which clears it.
        if (textFieldPrimitive)
            textFieldPrimitive->returnPressed(this);
    }
}

void ORVMLayoutTextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!textFieldPrimitive)
        return;
    // The text is committed whenever the focus leaves, even for a menu or another window; in those
    // two cases just the notice of the end is held back.
    if (textFieldPrimitive->textShouldEndEditing(text())) {
        // A menu or another window taking the focus for a while does not end the editing.
        const bool passing = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
        if (!passing)
            textFieldPrimitive->textDidEndEditing(this);
        return;
    }
    // Refused: take the focus back once the change of focus is over.
    QPointer<ORVMLayoutTextField> self(this);
    // Queued, because taking the focus inside its own loss would interfere with the change still
    // in progress. By the time it runs the field may be deleted or hidden, hence both tests.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->isVisible())
                self->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

ORVMLayoutTextFieldOwner::~ORVMLayoutTextFieldOwner() = default;

ORVMLayoutTextFieldPrimitive::ORVMLayoutTextFieldPrimitive()
{
    // `textField` finds the loaded widget through this view info.
    setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
}

ORVMLayoutTextField* ORVMLayoutTextFieldPrimitive::textField() const
{
    // Null while no text field is loaded. Setters then merely store, and the next load applies
    // what they stored.
    return viewInfo() ? ORVMLayoutTextFieldPrimitiveWidget(viewInfo()->nativeView()) : nullptr;
}

void ORVMLayoutTextFieldPrimitive::setValue(const QVariant& value)
{
    if (secureTextEntry) // a password field has no value; its text is `secureText`
        return;
    // Validity is compared too, so that a change between no value and a value that compares equal
    // to it still counts.
    if (value == m_value && value.isValid() == m_value.isValid())
        return;
    m_value = value;
    // The value is stored even while updates are held back; just the rewriting of the widget is
    // skipped.
    if (!suppressUpdateNativeView)
        updateNativeView();
}

void ORVMLayoutTextFieldPrimitive::setPlaceholder(const QString& placeholder)
{
    if (placeholder == m_placeholder)
        return;
    m_placeholder = placeholder;
    // No new measurement is needed, as the placeholder plays no part in
    // `calculateContentSizeMetrics`.
    updateNativeView();
}

void ORVMLayoutTextFieldPrimitive::setFormatter(const ORVCLayoutFormatterPtr& formatter)
{
    if (formatter == m_formatter)
        return;
    m_formatter = formatter;
    updateNativeView();
    // Setters whose property can affect the measurement ask for a new size as well.
    setNeedsResizing(true);
}

QFont ORVMLayoutTextFieldPrimitive::font() const
{
    return ORVMLayoutControlFont(m_font, style());
}

void ORVMLayoutTextFieldPrimitive::setFont(const std::optional<QFont>& font)
{
    if (font == m_font)
        return;
    m_font = font;
    updateNativeView();
    setNeedsResizing(true);
}

void ORVMLayoutTextFieldPrimitive::setLength(quint64 length)
{
    if (length == m_length)
        return;
    // The length is used for measuring alone, so the widget needs no update.
    m_length = length;
    setNeedsResizing(true);
}

void ORVMLayoutTextFieldPrimitive::setBorderStyle(int style)
{
    if (style == m_borderStyle)
        return;
    m_borderStyle = style;
    updateNativeView();
    setNeedsResizing(true);
}

void ORVMLayoutTextFieldPrimitive::setTextAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    updateNativeView();
}

void ORVMLayoutTextFieldPrimitive::setEditable(bool editable)
{
    if (editable == m_editable)
        return;
    m_editable = editable;
    updateNativeView();
}

void ORVMLayoutTextFieldPrimitive::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    updateNativeView();
}

// Without a formatter just strings have a text: the number 5 gives none, and the widget then shows
// an empty field. A secure field gives none either, so its text cannot leave this way.
std::optional<QString> ORVMLayoutTextFieldPrimitive::stringValue() const
{
    if (secureTextEntry || !m_value.isValid() || m_value.isNull())
        return std::nullopt;
    if (m_formatter)
        return m_formatter->stringForObjectValue(m_value);
    if (m_value.typeId() == QMetaType::QString)
        return m_value.toString();
    return std::nullopt;
}

QString ORVMLayoutTextFieldPrimitive::accessibilityValue() const
{
    return secureTextEntry ? QString() : stringValue().value_or(QString());
}

QString ORVMLayoutTextFieldPrimitive::secureText() const
{
    return secureTextEntry ? m_secureText : QString();
}

void ORVMLayoutTextFieldPrimitive::setSecureText(const QString& text)
{
    if (!secureTextEntry || text == m_secureText)
        return;
    m_secureText = text;
    updateNativeView();
}

// Turns text into the value and writes it. No text gives a null value. Empty text gives a null
// value with a formatter, without asking it to parse, but an empty string without one. Text that
// fails to parse returns false before the binding is touched, so the old value stays; otherwise
// the result is that of the write.
bool ORVMLayoutTextFieldPrimitive::updateValueFromString(const std::optional<QString>& text, orv::Error* error)
{
    if (secureTextEntry) {
        // A password stays with the field: no formatter, no binding, no value.
        m_secureText = text.value_or(QString());
        return true;
    }
    QVariant value;
    if (!m_formatter || !text)
        value = text ? QVariant(*text) : QVariant();
    else if (!text->isEmpty() && !m_formatter->getObjectValue(&value, *text, error))
        return false;
    return updateBoundLayoutProperty(QStringLiteral("value"), value, error);
}

// Tells the owner once per round of editing, at the first change, and returns the owner for the
// notices that follow. It returns null when the owner does not take text field notices.
ORVMLayoutTextFieldOwner* ORVMLayoutTextFieldPrimitive::noteEditingBegun()
{
    auto* owner = dynamic_cast<ORVMLayoutTextFieldOwner*>(primitiveOwner().get());
    if (!m_textEditingBegun) {
        // Set before the owner is called, so a change made from within the notice does not
        // announce the beginning again. `textDidEndEditing` resets it.
        m_textEditingBegun = true;
        if (owner)
            owner->controlTextDidBeginEditing(this, textField());
    }
    return owner;
}

// For text the widget put in itself. Unlike `textDidChange` it writes the value even when
// `updatesContinuously` is off, and it then shows the text of the stored value. Refused text stays
// in the widget.
bool ORVMLayoutTextFieldPrimitive::widgetDidSetText(const QString& text, orv::Error* error)
{
    ORVMLayoutTextFieldOwner* owner = noteEditingBegun();
    // The widget already shows the text: it is not rewritten from the value it produced.
    suppressUpdateNativeView = true;
    const bool taken = updateValueFromString(text, error);
    suppressUpdateNativeView = false;
    // The value came back from the model through the binding: validation may have moved it.
    if (taken)
        (void)showValueTextIfDifferent();
    if (owner)
        owner->controlTextDidChange(this, textField());
    return taken;
}

// With `updatesContinuously` each keystroke writes the value: typing 12 sends "1" and then "12".
// Without it the value waits for `textShouldEndEditing`.
void ORVMLayoutTextFieldPrimitive::textDidChange(const QString& text)
{
    ORVMLayoutTextFieldOwner* owner = noteEditingBegun();
    if (secureTextEntry) {
        m_secureText = text;
    } else if (updatesContinuously) {
        // The text being typed is never rewritten from the value it produced.
        suppressUpdateNativeView = true;
        orv::Error error;
        (void)updateValueFromString(text, &error); // text that does not parse yet keeps the last good value
        suppressUpdateNativeView = false;
    }
    // The owner hears of every change, whether or not it made a value.
    if (owner)
        owner->controlTextDidChange(this, textField());
}

// Writes no value itself: both callers in the widget have committed the text with
// `textShouldEndEditing` before they come here.
void ORVMLayoutTextFieldPrimitive::textDidEndEditing(ORVMLayoutTextField* widget)
{
    m_textEditingBegun = false;
    // Typed text is never rewritten while it is typed, but once editing ends a date field shows the
    // date the model took. Other fields keep their text as typed.
    if (std::dynamic_pointer_cast<ORVMLayoutDateFormatter>(m_formatter))
        (void)showValueTextIfDifferent();
    if (auto* owner = dynamic_cast<ORVMLayoutTextFieldOwner*>(primitiveOwner().get()))
        owner->controlTextDidEndEditing(this, widget);
}

// Answers by trying the write, so a true result means the value has been stored, or the password
// kept. The error is dropped; callers learn just yes or no. Return followed by leaving the field
// runs it twice with the same text.
bool ORVMLayoutTextFieldPrimitive::textShouldEndEditing(const QString& text)
{
    orv::Error error;
    return updateValueFromString(text, &error);
}

// The primitive's owner is offered the action first. If it is no responder or does not perform it,
// the action goes to the router without a target. With no action set, Return just ends the
// editing.
void ORVMLayoutTextFieldPrimitive::returnPressed(ORVMLayoutTextField* widget)
{
    if (returnAction.isEmpty())
        return;
    const ORVMCommand command = orvmLayoutControlCommand(*this, widget);
    if (auto* owner = dynamic_cast<ORVMResponder*>(primitiveOwner().get()); owner && owner->performAction(returnAction, command))
        return;
    (void)ORVMActionRouter::sendAction(returnAction, nullptr, command, widget);
}

QSizeF ORVMLayoutTextFieldPrimitive::textFieldSizeForCharacterCount(quint64 count, const QFont& font, int borderStyle)
{
    // A field that is never shown supplies the style's own margins and height. For 10 characters
    // and an "M" 12 wide the width is the minimum plus 120.
    QLineEdit scratch;
    scratch.setFont(font);
    ORVMLayoutTextFieldPrimitiveApplyBorder(&scratch, borderStyle);
    double width = scratch.minimumSizeHint().width();
    if (count > 0)
        width += QFontMetricsF(font).horizontalAdvance(QString(qsizetype(count), QLatin1Char('M')));
    return QSizeF(width, scratch.sizeHint().height());
}

void ORVMLayoutTextFieldPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    // The call is virtual, so a subclass with more parts in its field measures them too.
    const QSizeF fitted = fieldSizeForCharacterCount(m_length, font(), m_borderStyle);
    // Without a length the field takes the whole width offered. With a length that needs 150 it is
    // 150 wide where 300 is offered and 100 where 100 is; the height is limited in the same way.
    metrics.size = QSizeF(std::min(m_length > 0 ? fitted.width() : constraint.width(), constraint.width()),
                          std::min(fitted.height(), constraint.height()));
    metrics.topBaseline = baselinePadding() + QFontMetricsF(font()).ascent();
    // There is a single line of text, so the first and the last baseline are the same.
    metrics.bottomBaseline = metrics.topBaseline;
    metrics.weightedHorizontalCenter = metrics.size.width() / 2;
    metrics.weightedVerticalCenter = metrics.size.height() / 2;
}

void ORVMLayoutTextFieldPrimitive::configureWidget(ORVMLayoutTextField* widget) const
{
    // The echo mode is set before the text, so a password is masked from the moment it is in the
    // widget.
    widget->setEchoMode(secureTextEntry ? QLineEdit::Password : QLineEdit::Normal);
    ORVMLayoutTextFieldPrimitiveApplyBorder(widget, m_borderStyle);
    // Each call replaces the whole text. A secure field therefore depends on `textDidChange`
    // storing every edit in `m_secureText`; otherwise changing the font, say, would lose what was
    // typed.
    widget->setText(secureTextEntry ? m_secureText : stringValue().value_or(QString()));
    widget->setPlaceholderText(m_placeholder);
    widget->setReadOnly(!m_editable);
    widget->setEnabled(m_enabled);
    widget->setFont(font());
    widget->setAlignment(m_alignment | Qt::AlignVCenter);
}

void ORVMLayoutTextFieldPrimitive::updateNativeView()
{
    if (ORVMLayoutTextField* widget = textField())
        configureWidget(widget);
}

bool ORVMLayoutTextFieldPrimitive::showValueTextIfDifferent()
{
    ORVMLayoutTextField* widget = textField();
    if (!widget || secureTextEntry)
        return false;
    const QString shown = stringValue().value_or(QString());
    // Equal text is left alone, because setting it again would move the cursor. The result tells
    // whether the widget was rewritten.
    if (widget->text() == shown)
        return false;
    widget->setText(shown);
    return true;
}

ORVCLayoutNativeViewPtr ORVMLayoutTextFieldPrimitive::useNSViewFromCache()
{
    // A new field each time: secure and plain fields never share a widget.
    ORVMLayoutTextField* widget = makeTextField();
    configureWidget(widget);
    // A plain pointer back to the primitive, in force until `returnNSViewToCache` clears it.
    widget->textFieldPrimitive = this;
    return std::make_shared<ORVMLayoutWidgetView>(widget);
}

ORVMLayoutTextField* ORVMLayoutTextFieldPrimitive::makeTextField() const
{
    // A date formatter brings the calendar and the stepping keys; a secure field stays secure.
    if (!secureTextEntry && std::dynamic_pointer_cast<ORVMLayoutDateFormatter>(m_formatter))
        return new ORVMLayoutDateTextField;
    return new ORVMLayoutTextField;
}

void ORVMLayoutTextFieldPrimitive::returnNSViewToCache(const ORVCLayoutNativeViewPtr& view)
{
    ORVMLayoutTextField* widget = ORVMLayoutTextFieldPrimitiveWidget(view);
    if (!widget)
        return;
    // From here on the widget's edits and key presses reach no primitive. Just the widget is
    // emptied below: `m_secureText` stays with the primitive and fills the next field.
    widget->textFieldPrimitive = nullptr;
    if (widget->echoMode() != QLineEdit::Normal)
        widget->clear(); // a password does not outlive its field's time on screen in the widget
}

// Null turns these three flags off; other keys are left to the base class.
void ORVMLayoutTextFieldPrimitive::setNilValueForKey(const QString& key)
{
    if (key == QLatin1String("editable"))
        setEditable(false);
    else if (key == QLatin1String("enabled"))
        setEnabled(false);
    else if (key == QLatin1String("updatesContinuously"))
        updatesContinuously = false;
    else
        ORVCLayoutPrimitive::setNilValueForKey(key);
}

QVariant ORVMLayoutTextFieldPrimitive::valueForKey(const QString& key) const
{
    // A secure field answers with no value, so readers by key do not get its text.
    if (key == QLatin1String("value"))
        return secureTextEntry ? QVariant() : m_value;
    if (key == QLatin1String("editable"))
        return m_editable;
    if (key == QLatin1String("enabled"))
        return m_enabled;
    if (key == QLatin1String("placeholder"))
        return m_placeholder;
    return ORVCLayoutPrimitive::valueForKey(key);
}

bool ORVMLayoutTextFieldPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    // For "value" null is passed on and empties the field, for the three flags it means off, and
    // for the placeholder it becomes an empty string.
    const bool nil = !value.isValid() || value.isNull();
    if (key == QLatin1String("value")) {
        if (!secureTextEntry) // no model text ever reaches a password field
            setValue(value);
        // True for a secure field as well: the value is ignored, but the key counts as handled.
        return true;
    }
    if (key == QLatin1String("editable") || key == QLatin1String("enabled") || key == QLatin1String("updatesContinuously")) {
        if (nil)
            setNilValueForKey(key);
        else if (key == QLatin1String("editable"))
            setEditable(value.toBool());
        else if (key == QLatin1String("enabled"))
            setEnabled(value.toBool());
        else
            updatesContinuously = value.toBool();
        return true;
    }
    if (key == QLatin1String("placeholder")) {
        setPlaceholder(value.toString());
        return true;
    }
    return ORVCLayoutPrimitive::setValueForKey(value, key, error);
}

void ORVMLayoutTextFieldPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    // The cast relies on the copy being a text field, as `makeEmptyCopy` provides. Members are
    // written directly, so no setter updates a widget or asks for a new size.
    auto& field = static_cast<ORVMLayoutTextFieldPrimitive&>(copy);
    field.m_value = secureTextEntry ? QVariant() : m_value;
    field.m_placeholder = m_placeholder;
    field.m_formatter = m_formatter;
    field.m_font = m_font;
    field.m_length = m_length;
    field.m_editable = m_editable;
    field.m_enabled = m_enabled;
    field.updatesContinuously = updatesContinuously;
    field.secureTextEntry = secureTextEntry;
    field.returnAction = returnAction; // a copy starts without the password
    field.m_borderStyle = m_borderStyle;
    field.m_alignment = m_alignment;
}
