/*
 * Connects layout elements, which hold the state, to Qt widgets that are lent to them only while
 * they are shown. An element takes a view, configures its widget from its own fields and then sets
 * the widget's back pointer; giving the view back clears that pointer first. Clicks travel from
 * the widget through the pointer to the element, which updates its value or sends its action. Push
 * buttons and radio buttons each have a pool, while an activity gets a fresh view each time.
 * Measuring works from a description of the look, so an element can be sized without its shown
 * widget.
 */
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"

#include "MacOSSupport/Controls/ORVMActivityIndicator.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include "Layout/Rows/ORVCLayoutRowPrimitive.h"
#include "Layout/Styles/ORVCLayoutXMLStyle.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
// Built on first use; the lambda is the recipe for a new view around a parentless radio widget.
ORVMLayoutViewPool& ORVMLayoutButtonPrimitivesRadioPool()
{
    static ORVMLayoutViewPool pool([] { return std::make_shared<ORVMLayoutWidgetView>(new ORVMLayoutRadioButtonWidget); });
    return pool;
}

// The process-wide pool of idle push buttons: the rows of a table give theirs back as they scroll
// away and take them again for the rows that come into view (a button is configured whole each
// time it is taken). A few screens of rows' worth are kept; the pool is emptied while the
// application object goes away, since widgets must not outlive it.
ORVMLayoutViewPool& ORVMLayoutButtonPrimitivesPushPool()
{
    constexpr qsizetype mostKept = 256;
    // The initialiser runs once, so the clean-up routine is registered once. The pool object
    // itself is never deleted; the routine only clears its views, while QCoreApplication is being
    // destroyed.
    static auto* pool = [] {
        qAddPostRoutine([] { ORVMLayoutButtonPrimitivesPushPool().clear(); });
        return new ORVMLayoutViewPool([] { return std::make_shared<ORVMLayoutWidgetView>(new ORVMLayoutButtonWidget); }, mostKept);
    }();
    return *pool;
}

// Gives null for a null view, for another kind of view and for a view around another kind of
// widget, so callers need a single test.
template <typename Widget>
Widget* ORVMLayoutButtonPrimitivesWidget(const ORVCLayoutNativeViewPtr& view)
{
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view.get());
    return widgetView ? dynamic_cast<Widget*>(widgetView->widget()) : nullptr;
}

// Measuring and configuring both ask this function and the next one, which keeps the measured look
// equal to the shown one. The comparison is exact and case-sensitive.
bool ORVMLayoutButtonPrimitivesIsFlat(const QString& borderStyle)
{
    return borderStyle == QLatin1String("none");
}

bool ORVMLayoutButtonPrimitivesIsCheckable(const QString& borderStyle)
{
    return borderStyle == QLatin1String("inline") || borderStyle == QLatin1String("disclosure");
}
} // namespace

ORVMLayoutButtonWidget::ORVMLayoutButtonWidget(QWidget* parent) : QPushButton(parent)
{
    // Connected once for the widget's whole life. The element is looked up at the time of the
    // click, so reuse from the pool needs no new connection, and a click without an element does
    // nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (button)
            (void)button->buttonClicked(this);
    });
}

void ORVMLayoutButtonWidget::setTitleShift(int pixels)
{
    if (pixels == m_titleShift)
        return;
    m_titleShift = pixels;
    update();
}

void ORVMLayoutButtonWidget::paintEvent(QPaintEvent* event)
{
    if (m_titleShift == 0)
        return QPushButton::paintEvent(event);
    // The widget set's push button drawn in its three parts, the title moved over.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    // Only this copy gets the moved rectangle; the bevel and the focus frame keep using the
    // unmoved option.
    QStyleOptionButton title = option;
    title.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).translated(m_titleShift, 0);
    painter.drawControl(QStyle::CE_PushButtonLabel, title);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies just the common base part, such as state and palette, since the two option types
        // differ; the rectangle is replaced next.
        focus.QStyleOption::operator=(option);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void ORVMLayoutButtonWidget::keyPressEvent(QKeyEvent* event)
{
    // The keypad modifier is masked out so that Enter on the number pad counts as plain; Shift,
    // Control or another modifier does not.
    const bool plainReturn =
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // A default or auto-default button already answers Return in QPushButton, so those go to the
    // base class. Accepting the event here keeps the parent from seeing the same key.
    if (plainReturn && isFlat() && isEnabled() && !autoDefault() && !isDefault()) {
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

ORVMLayoutRadioButtonWidget::ORVMLayoutRadioButtonWidget(QWidget* parent) : QRadioButton(parent)
{
    // Qt also refuses to uncheck the checked button of an auto-exclusive group, which would stop
    // configureWidget from turning a reused widget off.
    setAutoExclusive(false);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (radio)
            radio->buttonClicked(this);
    });
}

// ---- button ----

std::shared_ptr<ORVMLayoutButtonPrimitive> ORVMLayoutButtonPrimitive::buttonWithTitle(const QString& title, const QString& action)
{
    auto button = std::make_shared<ORVMLayoutButtonPrimitive>();
    button->borderStyle = QStringLiteral("normal");
    button->setText(title);
    button->buttonAction = action;
    return button;
}

ORVMLayoutButtonWidget* ORVMLayoutButtonPrimitive::buttonWidget() const
{
    // Null while no widget of this type is shown, so callers have to test the result.
    return dynamic_cast<ORVMLayoutButtonWidget*>(shownButton());
}

void ORVMLayoutButtonPrimitive::setState(qint64 state)
{
    if (state == m_state)
        return;
    // The number is kept as given, and any nonzero one shows as checked: 2 stays 2 in m_state.
    // While no widget is shown this is all that happens, and configureWidget applies the state
    // later. setChecked does not emit clicked, so no action is sent from here.
    m_state = state;
    if (QPushButton* widget = buttonWidget())
        widget->setChecked(state != 0);
}

QSizeF ORVMLayoutButtonPrimitive::buttonSizeFor(const QString& borderStyle, const QIcon& image, const std::optional<QString>& title,
                                                const QFont& font, const QString& imagePosition)
{
    // Has to be filled with the same choices that configureWidget makes; a setting that changes
    // the widget's size but is missing here would give a wrong measurement.
    ButtonLook look;
    look.kind = ButtonKind::PushButton;
    look.title = title.value_or(QString());
    look.font = font;
    look.flat = ORVMLayoutButtonPrimitivesIsFlat(borderStyle);
    look.checkable = ORVMLayoutButtonPrimitivesIsCheckable(borderStyle);
    look.image = image;
    look.trailingImage = imagePosition == QLatin1String("trailing");
    return sizeHintForLook(look);
}

void ORVMLayoutButtonPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    // Example: fitted 80 by 24, offered 60 by 30, minimum 70 by 0. The width is min(60, 80) = 60,
    // raised to 70; the height is min(30, 24) = 24. The result may therefore exceed the offer, but
    // only up to the minimum.
    const QSizeF fitted = buttonSizeFor(borderStyle, image, text(), font(), imagePosition);
    // A minimum size wins over the offered size.
    metrics.size = QSizeF(std::max(std::min(constraint.width(), fitted.width()), minimumSize.width()),
                          std::max(std::min(constraint.height(), fitted.height()), minimumSize.height()));
    // Both baselines lie at the full height, and the centres are half of the final size, not of
    // the fitted one: 35 and 12 in the example.
    metrics.topBaseline = metrics.size.height();
    metrics.bottomBaseline = metrics.size.height();
    metrics.weightedHorizontalCenter = metrics.size.width() / 2;
    metrics.weightedVerticalCenter = metrics.size.height() / 2;
}

bool ORVMLayoutButtonPrimitive::titleStandsAtRightEdge() const
{
    constexpr qint32 rightAlignment = 3;
    // Bordered buttons never shift their title, whatever their alignment says.
    if (!ORVMLayoutButtonPrimitivesIsFlat(borderStyle))
        return false;
    if (horizontalAligment() == rightAlignment || textAlignment == QLatin1String("right"))
        return true;
    // In a row, the cell says where its primitive stands (the row's own alignment, else its holder's,
    // when the cell says nothing).
    const auto row = std::dynamic_pointer_cast<ORVCLayoutRowPrimitive>(container());
    // Outside a row both pointers stay null. A non-null cell implies a row, which is why the last
    // line tests only the cell.
    const ORVCLayoutRowCellPtr cell = row ? row->rowCellForPrimitive(this) : nullptr;
    return cell && row->horizontalAligmentForCell(*cell) == rightAlignment;
}

void ORVMLayoutButtonPrimitive::configureWidget(QAbstractButton* button)
{
    ORVMLayoutToggleButtonPrimitive::configureWidget(button);
    // The cast is unchecked, so callers must pass a push button. It need not be an
    // ORVMLayoutButtonWidget: the title shift below is set only when it is one.
    auto* widget = static_cast<QPushButton*>(button);
    // The shift is written in both cases, 0 included, so a pooled widget does not keep that of its
    // previous element.
    if (auto* shown = dynamic_cast<ORVMLayoutButtonWidget*>(button))
        shown->setTitleShift(titleStandsAtRightEdge() ? int(borderlessHorizontalRoom / 2) : 0);
    widget->setIcon(image);
    // The border styles in the nearest look of the widget set: "none" is flat, the two toggling
    // styles are checkable.
    widget->setFlat(ORVMLayoutButtonPrimitivesIsFlat(borderStyle));
    // Must come before setChecked, which Qt ignores on a button that is not checkable.
    widget->setCheckable(ORVMLayoutButtonPrimitivesIsCheckable(borderStyle));
    // Right-to-left direction puts the icon after the title.
    widget->setLayoutDirection(imagePosition == QLatin1String("trailing") ? Qt::RightToLeft : Qt::LeftToRight);
    widget->setChecked(m_state != 0);
    // Without a style, or without a colour in it, the widget set's own text colour is used.
    const std::optional<QColor> color = style() ? style()->textColor() : std::nullopt;
    if (color) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::ButtonText, *color);
        widget->setPalette(palette);
    } else if (widget->testAttribute(Qt::WA_SetPalette)) {
        widget->setPalette(QPalette()); // a pooled widget drops the colour of the button it showed before
    }
}

// The back pointer is a plain pointer and does not keep this element alive, so the view has to go
// back through returnNSViewToCache before the element is destroyed. It is set last, after the
// widget is fully configured.
ORVCLayoutNativeViewPtr ORVMLayoutButtonPrimitive::useNSViewFromCache()
{
    std::shared_ptr<ORVMLayoutWidgetView> view = ORVMLayoutButtonPrimitivesPushPool().take();
    if (auto* widget = dynamic_cast<ORVMLayoutButtonWidget*>(view->widget())) {
        configureWidget(widget);
        widget->button = this;
    }
    return view;
}

void ORVMLayoutButtonPrimitive::returnNSViewToCache(const ORVCLayoutNativeViewPtr& view)
{
    auto* widget = ORVMLayoutButtonPrimitivesWidget<ORVMLayoutButtonWidget>(view);
    // A view of another kind is left alone and does not enter the pool.
    if (!widget)
        return;
    widget->button = nullptr;
    // A button taken away in the middle of a press would otherwise come back from the pool still
    // looking pressed.
    widget->setDown(false);
    ORVMLayoutButtonPrimitivesPushPool().give(view);
}

bool ORVMLayoutButtonPrimitive::buttonClicked(QObject* sender)
{
    // An empty action skips the sending and falls through to the beep, as does an action that
    // nobody takes.
    if (!buttonAction.isEmpty() && sendButtonAction(sender, buttonWidget()))
        return true;
    ORVMBeep();
    return false;
}

// Clearing "enabled" turns the button on rather than off; clearing "state" gives 0.
void ORVMLayoutButtonPrimitive::setNilValueForKey(const QString& key)
{
    if (key == QLatin1String("state"))
        setState(0);
    else if (key == QLatin1String("enabled"))
        setEnabled(true);
    else
        ORVCLayoutPrimitive::setNilValueForKey(key);
}

QVariant ORVMLayoutButtonPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("state"))
        return m_state;
    return ORVMLayoutToggleButtonPrimitive::valueForKey(key);
}

bool ORVMLayoutButtonPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("state")) {
        // An invalid or null value takes the clearing path and gives 0. toLongLong also gives 0
        // for text that is not a number, so such a value is accepted without an error.
        if (!value.isValid() || value.isNull())
            setNilValueForKey(key);
        else
            setState(value.toLongLong());
        return true;
    }
    return ORVMLayoutToggleButtonPrimitive::setValueForKey(value, key, error);
}

void ORVMLayoutButtonPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVMLayoutToggleButtonPrimitive::copyPropertiesTo(copy);
    // Relies on the copy being of this class, as makeEmptyCopy provides. The state is written
    // straight to the field, without the widget update in setState.
    auto& button = static_cast<ORVMLayoutButtonPrimitive&>(copy);
    button.response = response;
    button.image = image;
    button.borderStyle = borderStyle;
    button.textAlignment = textAlignment;
    button.imagePosition = imagePosition;
    button.minimumSize = minimumSize;
    button.m_state = m_state;
}

// ---- radio button ----

ORVMLayoutRadioButtonWidget* ORVMLayoutRadioButtonPrimitive::radioWidget() const
{
    return dynamic_cast<ORVMLayoutRadioButtonWidget*>(shownButton());
}

void ORVMLayoutRadioButtonPrimitive::setSelectedValue(const QVariant& value)
{
    m_selectedValue = value;
    updateNativeView();
}

void ORVMLayoutRadioButtonPrimitive::setValue(const QVariant& value)
{
    // Validity is compared as well, so going from no value to one that QVariant calls equal still
    // counts as a change.
    if (value == m_value && value.isValid() == m_value.isValid())
        return;
    m_value = value;
    updateNativeView();
}

bool ORVMLayoutRadioButtonPrimitive::isOn() const
{
    // Two invalid variants compare equal in Qt, so without the first tests a button with no
    // selectedValue would be on in a group with no value.
    return m_value.isValid() && !m_value.isNull() && m_value == m_selectedValue;
}

void ORVMLayoutRadioButtonPrimitive::buttonClicked(QObject* sender)
{
    // The value changes here first, then through the binding, and the action goes last so that its
    // receiver finds the new choice. On a button that is already on, setValue returns early
    // although the click has switched the widget off; the explicit updateNativeView below is what
    // corrects it. A failed binding write is not reported, and the local value stays.
    setValue(m_selectedValue);
    orv::Error error;
    (void)updateBoundLayoutProperty(QStringLiteral("value"), m_selectedValue, &error);
    // A radio button that is clicked while on stays on.
    updateNativeView();
    if (!buttonAction.isEmpty())
        (void)sendButtonAction(sender, radioWidget());
}

QSizeF ORVMLayoutRadioButtonPrimitive::radioButtonSizeForText(const QString& title, const QFont& font)
{
    ButtonLook look;
    look.kind = ButtonKind::RadioButton;
    look.title = title;
    look.font = font;
    return sizeHintForLook(look);
}

void ORVMLayoutRadioButtonPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    const QSizeF fitted = radioButtonSizeForText(buttonTitle(), font());
    // Unlike the push button there is no minimum: fitted 90 by 18 in an offer of 60 by 40 gives 60
    // by 18, with centres 30 and 9.
    metrics.size = QSizeF(std::min(constraint.width(), fitted.width()), std::min(constraint.height(), fitted.height()));
    // Fixed, whatever the font or the final height.
    metrics.topBaseline = 14.0;
    metrics.bottomBaseline = 14.0;
    metrics.weightedHorizontalCenter = metrics.size.width() / 2;
    metrics.weightedVerticalCenter = metrics.size.height() / 2;
}

void ORVMLayoutRadioButtonPrimitive::configureWidget(QAbstractButton* widget)
{
    ORVMLayoutToggleButtonPrimitive::configureWidget(widget);
    // setChecked does not emit clicked, so refreshing the widget cannot lead back into
    // buttonClicked.
    widget->setChecked(isOn());
}

ORVCLayoutNativeViewPtr ORVMLayoutRadioButtonPrimitive::useNSViewFromCache()
{
    std::shared_ptr<ORVMLayoutWidgetView> view = ORVMLayoutButtonPrimitivesRadioPool().take();
    if (auto* widget = dynamic_cast<ORVMLayoutRadioButtonWidget*>(view->widget())) {
        configureWidget(widget);
        // Set after configuring; returnNSViewToCache has to clear it before this element is
        // destroyed.
        widget->radio = this;
    }
    return view;
}

void ORVMLayoutRadioButtonPrimitive::returnNSViewToCache(const ORVCLayoutNativeViewPtr& view)
{
    auto* widget = ORVMLayoutButtonPrimitivesWidget<ORVMLayoutRadioButtonWidget>(view);
    if (!widget)
        return;
    // Cleared before the view is pooled, so an idle widget holds no pointer to an element.
    widget->radio = nullptr;
    ORVMLayoutButtonPrimitivesRadioPool().give(view);
}

QVariant ORVMLayoutRadioButtonPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("value"))
        return m_value;
    if (key == QLatin1String("selectedValue"))
        return m_selectedValue;
    return ORVMLayoutToggleButtonPrimitive::valueForKey(key);
}

bool ORVMLayoutRadioButtonPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    // An invalid value is stored as it is, because for a radio button it means that the group has
    // no choice.
    if (key == QLatin1String("value")) {
        setValue(value);
        return true;
    }
    if (key == QLatin1String("selectedValue")) {
        setSelectedValue(value);
        return true;
    }
    return ORVMLayoutToggleButtonPrimitive::setValueForKey(value, key, error);
}

void ORVMLayoutRadioButtonPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVMLayoutToggleButtonPrimitive::copyPropertiesTo(copy);
    auto& radio = static_cast<ORVMLayoutRadioButtonPrimitive&>(copy);
    // Fields are assigned directly, which avoids the view updates of the setters.
    radio.m_selectedValue = m_selectedValue;
    radio.m_value = m_value;
}

// ---- activity ----

ORVMLayoutActivityPrimitive::ORVMLayoutActivityPrimitive()
{
    setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
}

ORVCLayoutNativeViewPtr ORVMLayoutActivityPrimitive::useNSViewFromCache()
{
    // Not pooled: returning the view does nothing, and it goes when its last shared pointer does.
    // The indicator is not told about "large", which acts only through canonicalSize.
    return std::make_shared<ORVMLayoutWidgetView>(new ORVMActivityIndicator);
}

QVariant ORVMLayoutActivityPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("large"))
        return large;
    return ORVCLayoutPrimitive::valueForKey(key);
}

bool ORVMLayoutActivityPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("large")) {
        // toBool makes an invalid value false, and also the texts "false", "0" and the empty one;
        // other text counts as true.
        large = value.toBool();
        return true;
    }
    return ORVCLayoutPrimitive::setValueForKey(value, key, error);
}

void ORVMLayoutActivityPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    static_cast<ORVMLayoutActivityPrimitive&>(copy).large = large;
}
